# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DKVT_BUILD=<build folder> -P cmake/KvtCheckTestNames.cmake
# cmake -DKVT_NAMES=<file> -P cmake/KvtCheckTestNames.cmake
#
# Fails, naming each one, when a test of the build folder (as `ctest -N`
# lists them), or a name of the file (one a line), is not a name that
# `ctest -R` can be given back:
# - a name with anything but letters, digits and "_./": the raw bytes
#   of a parameter ("56-byte object <F0-40 ...>"), which change from build
#   to build, or a printed value after a "#";
# - a case of a parameterised test named by its index alone ("/3"): its
#   INSTANTIATE_TEST_SUITE_P lacks a name generator (tests/test_names.h).
cmake_minimum_required(VERSION 3.25)

if(DEFINED KVT_NAMES)
    file(STRINGS ${KVT_NAMES} names)
else()
    execute_process(COMMAND ${CMAKE_CTEST_COMMAND} -N WORKING_DIRECTORY ${KVT_BUILD}
                    OUTPUT_VARIABLE listing ERROR_QUIET RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "ctest -N failed in ${KVT_BUILD}: ${status}")
    endif()
    # One name a line, after "Test #<n>: ".
    string(REPLACE ";" "\\;" listing "${listing}")
    string(REPLACE "\n" ";" lines "${listing}")
    set(names)
    foreach(line IN LISTS lines)
        if(line MATCHES "^ *Test +#[0-9]+: (.*)$")
            list(APPEND names "${CMAKE_MATCH_1}")
        endif()
    endforeach()
endif()

list(LENGTH names count)
if(count EQUAL 0)
    message(FATAL_ERROR "No test names found.")
endif()

set(faults 0)
foreach(name IN LISTS names)
    if(NOT name MATCHES "^[A-Za-z0-9_./]+$")
        message("${name}: not only letters, digits and \"_./\" (raw bytes or a printed value)")
        math(EXPR faults "${faults} + 1")
    elseif(name MATCHES "/[0-9]+$")
        message("${name}: a case named by its index; give INSTANTIATE_TEST_SUITE_P a name generator")
        math(EXPR faults "${faults} + 1")
    endif()
endforeach()
if(faults GREATER 0)
    message(FATAL_ERROR "${faults} of ${count} test names cannot be given back to ctest -R")
endif()
message("The ${count} test names are readable and stable.")
