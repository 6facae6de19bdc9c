// SPDX-License-Identifier: GPL-3.0-or-later
// The quadratic sieve window "Crible quadratique": the size of the factor
// base is chosen here, the run is started, watched, abandoned and
// acknowledged here, and the four phases show their progress and times
// (the sieve windows' common part, uikit/sieveform.h).
//
// The window is the engine's host: the engine (qsengine.h) reports through
// TQSHost and reads the abort request from it. Factorize (the engine
// windows' common run) drives one run on the single instance that start-up
// creates; the window is hidden between runs.
#pragma once

#include <cstdint>

#include "qs/qsengine.h"
#include "uikit/sieveform.h"

class TQSForm : public TSieveForm, public TQSHost {
    Q_OBJECT
public:
    // Parent: the main window, disabled during each run (none by default).
    explicit TQSForm(QWidget* Parent = nullptr);

    // The factor base size asked for by the last run that reached its end
    // (0 before the first); lasts until the program ends.
    static uint16_t LastBaseSize;

    // The sieve's first figure: the groups of eight block pairs sieved.
    QLabel* BlockLabel;
    QLabel* BlockEdit;

    // What the sieve reports of its own progress.
    void ShowSieveProgress(uint16_t Blocks, int32_t Delta) override;

private:
    // The window's part of a run.
    bool Accepts(const TNumber* Value) override;
    TEngineOutcome Compute(const TNumber* Value, PNumber P, PNumber Q, int32_t& Duration) override;

    TQSEngine FEngine;
};
