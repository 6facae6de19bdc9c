// SPDX-License-Identifier: GPL-3.0-or-later
// The window's layout and its part of one run: the engine with the size
// asked for and the threads, the sieve's figures.
#include "windows/siqs/siqsform.h"

#include "sieve/sievethreads.h"

uint16_t TSiqsForm::LastBaseSize = 0;

namespace {

constexpr int SiqsHelpContext = 32000;

}  // namespace

TSiqsForm::TSiqsForm(QWidget* Parent)
    : TSieveForm(Parent, SiqsHelpContext, QStringLiteral("Crible quadratique multipolynôme"),
                 LastBaseSize, {360, QStringLiteral("Polynômes"), 66, 70, 49}) {
    setObjectName(QStringLiteral("SiqsForm"));
    PolyLabel = FigureLabel;
    PolyEdit = FigureEdit;
}

bool TSiqsForm::Accepts(const TNumber* Value) {
    return SiqsBitsAccepted(NumBitLength(Value));
}

TEngineOutcome TSiqsForm::Compute(const TNumber* Value, PNumber P, PNumber Q, int32_t& Duration) {
    // KVT_THREADS may set how many threads sieve, as for the classic
    // sieve's window; one a processor that the program may run on by
    // default.
    FEngine.SetBaseSize(BaseSize());
    FEngine.SetThreads(QSEnvironmentThreads());
    const TEngineOutcome Outcome = FEngine.Run(Value, P, Q, Duration, *this);
    SetSettledBaseSize(FEngine.SettledBaseSize());
    return Outcome;
}

void TSiqsForm::ShowPolynomialProgress(uint32_t Polynomials, int32_t Missing) {
    ShowSieveFigures(Polynomials, Missing);
}
