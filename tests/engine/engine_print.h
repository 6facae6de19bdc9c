// SPDX-License-Identifier: GPL-3.0-or-later
// The contract's outcomes and phases by name in the messages of a failed
// test, in place of their bytes.
#pragma once

#include <ostream>

#include "engine/enginehost.h"

// Writes an enumerator's name to the stream when GoogleTest prints one of these values; it finds
// PrintTo by argument-dependent lookup, so the overloads must stay in the namespace of their
// enums.
inline void PrintTo(TEngineOutcome Outcome, std::ostream* Out) {
    // Each case returns, so only a value without a case reaches the last line, which prints its
    // number.
    switch (Outcome) {
        case TEngineOutcome::Refused:
            *Out << "Refused";
            return;
        case TEngineOutcome::Found:
            *Out << "Found";
            return;
        case TEngineOutcome::Failed:
            *Out << "Failed";
            return;
        case TEngineOutcome::Aborted:
            *Out << "Aborted";
            return;
    }
    *Out << "TEngineOutcome(" << static_cast<int>(Outcome) << ")";
}

// A phase added to the enum needs its own case here, or it prints as a number, such as
// TEnginePhase(9).
inline void PrintTo(TEnginePhase Phase, std::ostream* Out) {
    switch (Phase) {
        case TEnginePhase::FactorBase:
            *Out << "FactorBase";
            return;
        case TEnginePhase::Sieve:
            *Out << "Sieve";
            return;
        case TEnginePhase::Elimination:
            *Out << "Elimination";
            return;
        case TEnginePhase::Extraction:
            *Out << "Extraction";
            return;
        case TEnginePhase::RhoWalk:
            *Out << "RhoWalk";
            return;
    }
    *Out << "TEnginePhase(" << static_cast<int>(Phase) << ")";
}
