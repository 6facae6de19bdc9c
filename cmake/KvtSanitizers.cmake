# SPDX-License-Identifier: GPL-3.0-or-later
# KVT_SANITIZE: every target of the build is compiled and linked with
# AddressSanitizer (with its leak checker) and UndefinedBehaviorSanitizer.
# Any finding ends the program that makes it, so that the test showing it
# fails. ./test.sh --sanitize builds this way in build-sanitize/.
option(KVT_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

# The build type of the sanitized builds: optimised enough for the sieve's
# tests, with the line tables that the reports need, and much quicker to
# build than -O2 -g.
set(CMAKE_CXX_FLAGS_SANITIZE "-O1 -g1" CACHE STRING "Flags of the Sanitize build type")

if(KVT_SANITIZE OR KVT_BUILD_FUZZ)
    set(KVT_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all
        -fno-omit-frame-pointer)
    add_compile_options(${KVT_SANITIZER_FLAGS})
    add_link_options(${KVT_SANITIZER_FLAGS})
endif()

# KVT_TSAN: every target is compiled and linked with ThreadSanitizer
# instead, for the sieve's worker threads (scripts/ci-tsan.sh).
option(KVT_TSAN "Build with ThreadSanitizer" OFF)
if(KVT_TSAN)
    if(KVT_SANITIZE OR KVT_BUILD_FUZZ)
        message(FATAL_ERROR "KVT_TSAN excludes KVT_SANITIZE and KVT_BUILD_FUZZ.")
    endif()
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

# KVT_BUILD_FUZZ: the code under test also carries libFuzzer's coverage
# instrumentation; the fuzz targets of fuzz/ add libFuzzer's own main.
if(KVT_BUILD_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "The fuzz targets need Clang: configure with -DCMAKE_CXX_COMPILER=clang++.")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
