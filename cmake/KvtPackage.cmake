# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package of the program, made by `cpack -G DEB` in the build
# folder (scripts/package.sh): what `cmake --install` installs, under /usr,
# with the dependencies that dpkg-shlibdeps reads from the programs' shared
# libraries.
set(KVT_MAINTAINER "KVT 50 <kvt50@example.org>" CACHE STRING
    "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${KVT_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_HOMEPAGE_URL ${KVT_HOMEPAGE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "factorisation d'entiers d'au plus 50 chiffres")
set(CPACK_PACKAGE_DESCRIPTION
    "KVT 50 factorise les entiers d'au plus 50 chiffres décimaux par la\n"
    "rho-méthode de Pollard, par le crible quadratique ou par le crible\n"
    "quadratique multipolynôme, ou les décompose entièrement en facteurs\n"
    "premiers en choisissant lui-même la méthode, et écrit en français tout\n"
    "ce qu'il trouve : description et verdict de primalité du nombre, petits\n"
    "facteurs premiers, puissance parfaite, les facteurs trouvés et la durée\n"
    "du calcul. La commande kvt-batch fait la même factorisation sans\n"
    "fenêtre.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KVT_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The toolkit's own dialogs (files, printing) and the key names of the
# menus speak French with Qt's translations, which must therefore be there
# whatever else is installed; "Courier New" of the editor and of the print
# is its metric twin Liberation Mono.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-liberation")

# The package's Debian documents, in share/doc/kvt50: the copyright in the
# machine-readable format (the project's licence, GPL-3.0-or-later), and
# the changelog, whose first entry is the project's version.
set(KVT_DEBIAN_DIR ${PROJECT_SOURCE_DIR}/packaging/debian)
file(STRINGS ${KVT_DEBIAN_DIR}/changelog KVT_CHANGELOG_HEAD LIMIT_COUNT 1)
string(REGEX MATCH "^([^ ]+) \\(([^)]+)\\)" KVT_CHANGELOG_ENTRY "${KVT_CHANGELOG_HEAD}")
if(NOT CMAKE_MATCH_1 STREQUAL KVT_PACKAGE_NAME OR NOT CMAKE_MATCH_2 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "packaging/debian/changelog commence par « ${KVT_CHANGELOG_HEAD} » : "
            "sa première entrée doit être celle de ${KVT_PACKAGE_NAME} (${PROJECT_VERSION})")
endif()
set(KVT_DEBIAN_BUILD_DIR ${PROJECT_BINARY_DIR}/packaging)
configure_file(${KVT_DEBIAN_DIR}/copyright.in ${KVT_DEBIAN_BUILD_DIR}/copyright @ONLY)
configure_file(${KVT_DEBIAN_DIR}/changelog ${KVT_DEBIAN_BUILD_DIR}/changelog COPYONLY)
find_program(KVT_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${KVT_DEBIAN_BUILD_DIR}/changelog.gz
                   COMMAND ${KVT_GZIP} -9 -n -k -f changelog
                   DEPENDS ${KVT_DEBIAN_BUILD_DIR}/changelog
                   WORKING_DIRECTORY ${KVT_DEBIAN_BUILD_DIR}
                   COMMENT "Changelog du paquet")
add_custom_target(kvt_changelog ALL DEPENDS ${KVT_DEBIAN_BUILD_DIR}/changelog.gz)
install(FILES ${KVT_DEBIAN_BUILD_DIR}/copyright ${KVT_DEBIAN_BUILD_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${KVT_PACKAGE_NAME})

include(CPack)
