# SPDX-License-Identifier: GPL-3.0-or-later
# CTest names each test as GoogleTest does, NO_PRETTY_VALUES keeping out the
# printed parameter (raw bytes for most cases); every parameterised test
# names its cases (tests/test_names.h), and the test
# TestNamesTest.EveryNameIsReadable keeps it so.

# kvt_add_tests(<library> [ENV_GUI]): one test program per test_*.cpp file
# of the calling folder, linked with GoogleTest, GMP and <library>.
function(kvt_add_tests library)
    file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
    foreach(source IN LISTS test_sources)
        get_filename_component(name ${source} NAME_WE)
        get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
        set(target ${folder}_${name})
        add_executable(${target} ${source})
        target_link_libraries(${target} PRIVATE ${library} GTest::gtest GTest::gtest_main
                              PkgConfig::GMP)
        set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                              ${CMAKE_BINARY_DIR}/tests)
        gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
                             PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endforeach()
endfunction()

# The shared Qt main of the widget test programs, compiled once for all of
# them.
add_library(kvt_widget_test_main OBJECT ${PROJECT_SOURCE_DIR}/tests/uikit/widget_test_main.cpp)
target_link_libraries(kvt_widget_test_main PUBLIC kvt_arith Qt6::Widgets GTest::gtest)

# kvt_add_widget_tests(<target> SOURCES <files...> LIBRARIES <libraries...>):
# one widget test program with the shared Qt main, run offscreen by CTest.
# KVT_HELP_DOCUMENT names the help document of the sources.
function(kvt_add_widget_tests target)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE kvt_widget_test_main ${ARG_LIBRARIES} kvt_arith
                          Qt6::Widgets Qt6::Test GTest::gtest)
    target_compile_definitions(${target} PRIVATE KVT_HELP_DOCUMENT="${KVT_HELP_DOCUMENT}")
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
                         PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
endfunction()
