// SPDX-License-Identifier: GPL-3.0-or-later
#include "sieve/sieveerror.h"

// Must always throw: declared [[noreturn]], so returning normally would be undefined behaviour.
void QSError(uint16_t Code, uint16_t Kind) {
    throw EQS(Code, Kind);
}
