// SPDX-License-Identifier: GPL-3.0-or-later
// The French text of an error, as the window's error report and kvt-batch
// both show it.
#pragma once

#include <exception>
#include <string>

// The program's own message for its errors (they are French), "Mémoire
// insuffisante." for lack of memory, "Erreur inconnue." for what is not an
// exception of the standard library.
std::string ErrorMessage(const std::exception_ptr& Error);
