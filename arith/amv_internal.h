// SPDX-License-Identifier: GPL-3.0-or-later
// The private state of unit Amv (its random generator) and its helpers,
// shared by its source files only.
#pragma once

#include <cstdint>

#include "arith/amv.h"

namespace arith::detail {

// Random generator state, S0..S3, and the seeding call counter.
extern uint32_t RandState[4];
extern uint32_t RandCallCounter;

// Pointer position source for the seeding (may be empty).
TPointerPosition CurrentPointerPosition();

// Lowers X's count past its zero top limbs.
inline void DropZeroTop(PNumber X) {
    uint32_t n = X->Count;
    while (n > 0 && X->Limbs[n - 1] == 0) {
        --n;
    }
    X->Count = n;
}

}  // namespace arith::detail
