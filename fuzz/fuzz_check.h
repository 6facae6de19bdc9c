// SPDX-License-Identifier: GPL-3.0-or-later
// The check of the fuzz targets: a wrong answer ends the run like a
// crash, so that libFuzzer keeps the input that shows it.
#pragma once

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(Condition, What)                                                                \
    do {                                                                                           \
        if (!(Condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: check failed: %s (%s)\n", __FILE__, __LINE__, #Condition, \
                         What);                                                                    \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)
