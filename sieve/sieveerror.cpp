// SPDX-License-Identifier: GPL-3.0-or-later
#include "sieve/sieveerror.h"

#include <string>

EQS::EQS(uint16_t Code, uint16_t Kind)
    : EKvt("Crible  Erreur " + std::to_string(Code) + "-" + std::to_string(Kind)),
      Code(Code),
      Kind(Kind) {}

void QSError(uint16_t Code, uint16_t Kind) {
    throw EQS(Code, Kind);
}
