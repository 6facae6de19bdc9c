// SPDX-License-Identifier: GPL-3.0-or-later
// Sizes of a run chosen from the bit length of N.
#include <cmath>

#include "qs/qsengine.h"

TQSSizeCoefficients QSSizeCoefficients() {
    // The quadratic through (33, 70), (60, 250) and (129, 1835): 27 and 96
    // are the distances from 33, 2511 = 60^2 - 33^2, 15552 = 129^2 - 33^2,
    // 180 and 1765 the rises from 70.
    TQSSizeCoefficients C;
    C.FSizeA = (27.0L * 1765.0L - 96.0L * 180.0L) / (27.0L * 15552.0L - 96.0L * 2511.0L);
    C.FSizeB = (180.0L - 2511.0L * C.FSizeA) / 27.0L;
    C.FSizeC = 70.0L - 33.0L * C.FSizeB - 1089.0L * C.FSizeA;
    return C;
}

uint16_t QSAutoBaseSize(uint16_t Bits) {
    static const TQSSizeCoefficients C = QSSizeCoefficients();
    const long double b = Bits;
    // Rounded half to even, then kept in 16 bits like the size field.
    const long long r = std::llrint(b * (b * C.FSizeA + C.FSizeB) + C.FSizeC);
    const uint16_t Size = static_cast<uint16_t>(r);
    if (Size < 70) {
        return 70;
    }
    if (Size > 3400) {
        return 3400;
    }
    return Size;
}

long double QSThresholdFactor(uint16_t Bits) {
    if (Bits <= 140) {
        return 0.875L;
    }
    if (Bits <= 150) {
        return 0.85L;
    }
    if (Bits <= 162) {
        return 0.825L;
    }
    return 0.815L;
}

uint16_t QSSettleBaseSize(uint16_t FBaseSize, uint16_t Bits) {
    if (FBaseSize == 0) {
        return QSAutoBaseSize(Bits);
    }
    if (FBaseSize < 70) {
        return 70;
    }
    if (FBaseSize > 3400) {
        return 3400;
    }
    return FBaseSize;
}

uint16_t QSBlockPairs(uint16_t Bits) {
    if (Bits < 40) {
        return 1;
    }
    if (Bits < 48) {
        return 7;
    }
    if (Bits < 62) {
        return 31;
    }
    return 65535;
}
