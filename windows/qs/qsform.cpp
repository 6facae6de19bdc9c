// SPDX-License-Identifier: GPL-3.0-or-later
// The window's layout and its part of one run: the engine with the size
// asked for and the threads, the sieve's figures.
#include "windows/qs/qsform.h"

#include "sieve/sievethreads.h"

uint16_t TQSForm::LastBaseSize = 0;

namespace {

constexpr int QSHelpContext = 31000;

}  // namespace

TQSForm::TQSForm(QWidget* Parent)
    : TSieveForm(Parent, QSHelpContext, QStringLiteral("Crible quadratique"), LastBaseSize,
                 {280, QStringLiteral("Bloc"), 30, 52, 9}) {
    setObjectName(QStringLiteral("QSForm"));
    BlockLabel = FigureLabel;
    BlockEdit = FigureEdit;
}

bool TQSForm::Accepts(const TNumber* Value) {
    return QSBitsAccepted(NumBitLength(Value));
}

TEngineOutcome TQSForm::Compute(const TNumber* Value, PNumber P, PNumber Q, int32_t& Duration) {
    // The engine calls RunStarted before its first phase, then the phases
    // report through the host methods. KVT_THREADS may set how many threads
    // sieve; one a processor that the program may run on by default.
    FEngine.SetBaseSize(BaseSize());
    FEngine.SetThreads(QSEnvironmentThreads());
    const TEngineOutcome Outcome = FEngine.Run(Value, P, Q, Duration, *this);
    SetSettledBaseSize(FEngine.SettledBaseSize());
    return Outcome;
}

void TQSForm::ShowSieveProgress(uint16_t Blocks, int32_t Delta) {
    ShowSieveFigures(Blocks, Delta);
}
