// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/threadsetting.h"

#include "qs/qsengine.h"
#include "run/batchtext.h"

// Uses the same parser as the --threads option, so a value is warned about exactly when
// QSParseThreads gives 0; the null test comes first because an unset variable needs no warning.
std::string ThreadVariableWarning(const char* Value, unsigned Default) {
    if (Value == nullptr || QSParseThreads(Value) != 0) {
        return "";
    }
    std::string Text = "KVT_THREADS vaut ";
    Text.append(BatchQuoted(Value))
        .append(", qui n'est pas un nombre de fils d'exécution de 1 à ")
        .append(std::to_string(QSMaxThreads))
        .append(" : le crible quadratique en utilise ")
        .append(std::to_string(Default))
        .append(", un par processeur disponible.");
    return Text;
}
