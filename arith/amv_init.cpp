// Errors, start-up and shut-down of unit Amv.
#include <string>

#include "amv_internal.h"

EAmv::EAmv(uint16_t Code, uint16_t Kind)
    : EKvt("Amv  Erreur " + std::to_string(Code) + "-" + std::to_string(Kind)),
      Code(Code),
      Kind(Kind) {}

void AmvError(uint16_t Code, uint16_t Kind) { throw EAmv(Code, Kind); }
