// SPDX-License-Identifier: GPL-3.0-or-later
// The multiple-polynomial sieve window "Crible quadratique multipolynôme":
// the size of the factor base is chosen here, the run is started, watched,
// abandoned and acknowledged here, and the four phases show their progress
// and times, as in the classic sieve's window (the sieve windows' common
// part, uikit/sieveform.h); the sieve's box counts polynomials.
//
// The window is the engine's host: the engine (siqs/siqsengine.h) reports
// through TSiqsHost and reads the abort request from it. Factorize (the
// engine windows' common run) drives one run on the single instance that
// start-up creates; the window is hidden between runs.
#pragma once

#include <cstdint>

#include "siqs/siqsengine.h"
#include "uikit/sieveform.h"

class TSiqsForm : public TSieveForm, public TSiqsHost {
    Q_OBJECT
public:
    // Parent: the main window, disabled during each run (none by default).
    explicit TSiqsForm(QWidget* Parent = nullptr);

    // The factor base size asked for by the last run that reached its end
    // (0 before the first); lasts until the program ends.
    static uint16_t LastBaseSize;

    const TSiqsEngine& Engine() const { return FEngine; }

    // The sieve's first figure: the polynomials sieved.
    QLabel* PolyLabel;
    QLabel* PolyEdit;

    // What the sieve reports of its own progress.
    void ShowPolynomialProgress(uint32_t Polynomials, int32_t Missing) override;

private:
    // The window's part of a run.
    bool Accepts(const TNumber* Value) override;
    TEngineOutcome Compute(const TNumber* Value, PNumber P, PNumber Q, int32_t& Duration) override;

    TSiqsEngine FEngine;
};
