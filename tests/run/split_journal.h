// SPDX-License-Identifier: GPL-3.0-or-later
// A journal of the complete engine's steps for the tests that drive it
// without its report: the method of each split, in order, and the count of
// steps (splits and powers).
#pragma once

#include <cstdint>
#include <vector>

#include "run/completeengine.h"

class TRecordingJournal : public TSplitJournal {
public:
    void ValueSplit(const TNumber*, const TNumber*, const TNumber*, TSplitMethod Method,
                    int32_t) override {
        Methods.push_back(Method);
        ++Splits;
    }
    void PowerFound(const TNumber*, const TNumber*, uint16_t, int32_t) override { ++Splits; }

    std::vector<TSplitMethod> Methods;  // of the splits, powers left out
    int Splits = 0;                     // splits and powers
};
