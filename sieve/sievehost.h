// SPDX-License-Identifier: GPL-3.0-or-later
// What both quadratic sieves report to their hosts from the pieces they
// share, besides the common part of the engines' contract: the factor
// base's progress, the elimination's bar and the trials of the factor
// extraction. Each sieve's own host derives from this one (virtually) and
// adds the report of its own sieve's progress.
#pragma once

#include <cstdint>

#include "engine/enginehost.h"

namespace sieve {

// Bit lengths both sieves accept: 33 to 167, every value of up to 50
// digits that reaches them.
constexpr bool SieveBitsAccepted(int Bits) {
    return Bits >= 33 && Bits <= 167;
}

// The phases of a round of both sieves, in order, as their hosts are told
// of them; later rounds begin again at the sieve.
constexpr TEnginePhase SievePhases[] = {TEnginePhase::FactorBase, TEnginePhase::Sieve,
                                        TEnginePhase::Elimination, TEnginePhase::Extraction};

class TSieveHost : public virtual TEngineHost {
public:
    // The factor base's progress: 0 at its start, 1 once its primes are
    // chosen, every 64th prime index while their roots are computed, and
    // finally the number of primes in the base. No messages go through.
    virtual void ShowBaseProgress(uint32_t Value) = 0;

    // The elimination's progress: its columns as it starts, a step of 16
    // columns every 16 columns, and the end. No messages go through.
    virtual void SetProgressMax(int Max) = 0;
    virtual void StepProgress() = 0;
    virtual void FillProgress() = 0;

    // A trial of the factor extraction begins: Trial counts from 1, Trials
    // is the number of dependencies. Messages go through after it, and the
    // abort request is read.
    virtual void ShowTrial(uint16_t Trial, uint16_t Trials) = 0;
};

}  // namespace sieve
