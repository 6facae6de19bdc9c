# SPDX-License-Identifier: GPL-3.0-or-later
# cmake [-DKVT_TREE=<folder>] -P cmake/KvtCheckIncludes.cmake
#
# Reads every #include "..." of the sources of the tree (the repository
# unless KVT_TREE names another) and fails, naming each offending line, when
# one of them goes against the stack of folders of KvtLayers.cmake:
# - an include names no folder of the stack ("amv.h" for "arith/amv.h");
# - a file includes from a folder above its own, or from the other folder of
#   its own layer;
# - a folder below the widget kit includes a header of Qt;
# - the program includes a header of tests/ or fuzz/.
# A file of tests/<folder>/, bench/<folder>/ or fuzz/<folder>/ counts as a
# file of <folder>, and so do the helpers of tests/<folder>/ that it
# includes; the files directly in tests/, bench/ or fuzz/ are helpers for
# all of them and include no header of the program.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/KvtLayers.cmake)
if(NOT DEFINED KVT_TREE)
    get_filename_component(KVT_TREE ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
endif()

set(kvt_mirrors tests bench fuzz)
set(kvt_toolkit_free base arith report engine sieve rho qs siqs run)

set(sources)
foreach(top IN LISTS KVT_FOLDERS kvt_mirrors)
    file(GLOB_RECURSE found RELATIVE ${KVT_TREE} ${KVT_TREE}/${top}/*.h ${KVT_TREE}/${top}/*.cpp)
    list(APPEND sources ${found})
endforeach()
list(REMOVE_DUPLICATES sources)
list(SORT sources)

# The folder whose rule a source follows, "" for the helpers at the top of
# tests/, bench/ and fuzz/; and whether it belongs to those three.
function(kvt_rule_of path folder_var mirror_var)
    set(mirror FALSE)
    if(path MATCHES "^(tests|bench|fuzz)/(.*)$")
        set(mirror TRUE)
        set(path ${CMAKE_MATCH_2})
    endif()
    kvt_folder_of("${path}" folder)
    set(${folder_var} "${folder}" PARENT_SCOPE)
    set(${mirror_var} ${mirror} PARENT_SCOPE)
endfunction()

set(failures 0)
function(kvt_report source line text)
    message("${source}:${line}: ${text}")
    math(EXPR count "${failures} + 1")
    set(failures ${count} PARENT_SCOPE)
endfunction()

foreach(source IN LISTS sources)
    kvt_rule_of(${source} user user_is_mirror)
    file(STRINGS ${KVT_TREE}/${source} lines)
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<(Q[A-Za-z]*)")
            if(user IN_LIST kvt_toolkit_free)
                kvt_report(${source} ${number} "<${CMAKE_MATCH_1}>: ${user}/ is free of Qt")
            endif()
            continue()
        endif()
        if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
            continue()
        endif()
        set(header ${CMAKE_MATCH_1})
        kvt_rule_of(${header} used used_is_mirror)
        if(used_is_mirror AND NOT user_is_mirror)
            kvt_report(${source} ${number} "\"${header}\": the program includes no test helper")
        elseif(used_is_mirror AND header MATCHES "^fuzz/" AND NOT source MATCHES "^fuzz/")
            kvt_report(${source} ${number} "\"${header}\": only the fuzz targets include fuzz/")
        elseif(used_is_mirror AND used STREQUAL "")
            # A helper for all of tests/, bench/ and fuzz/.
        elseif(used STREQUAL "")
            kvt_report(${source} ${number} "\"${header}\" names no folder of the stack")
        elseif(user STREQUAL "")
            kvt_report(${source} ${number}
                       "\"${header}\": the helpers of every folder include nothing of ${used}/")
        else()
            kvt_may_use(${user} ${used} allowed)
            if(NOT allowed)
                if(KVT_LAYER_${used} EQUAL KVT_LAYER_${user})
                    set(where "beside")
                else()
                    set(where "above")
                endif()
                kvt_report(${source} ${number} "\"${header}\": ${used}/ stands ${where} ${user}/")
            endif()
        endif()
    endforeach()
endforeach()

list(LENGTH sources count)
if(failures GREATER 0)
    message(FATAL_ERROR "${failures} includes against the stack of folders (cmake/KvtLayers.cmake)")
endif()
message("The includes of the ${count} sources keep to the stack of folders.")
