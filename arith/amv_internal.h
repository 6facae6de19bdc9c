// Private working storage of unit Amv, shared by its source files only.
#pragma once

#include <cstdint>

#include "arith/amv.h"

namespace arith::detail {

// Work numbers, allocated once at start-up (the table of their users is in
// amv_init.cpp). An operation never hands a callee a work number that the
// callee uses itself.
extern PNumber Work0;
extern PNumber Work1;
extern PNumber Work2;
extern PNumber Work3;
extern PNumber Work4;
extern PNumber Work5;
extern PNumber Work6;

// Decimal buffer: DecBuf[0] is the count, DecBuf[1..23] groups of nine
// digits, least significant first.
constexpr int DecBufWords = 24;
extern uint32_t* DecBuf;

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
