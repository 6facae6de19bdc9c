// SPDX-License-Identifier: GPL-3.0-or-later
// What the program says of a thread count it was given and cannot use.
#pragma once

#include <string>

// The French warning for the value of KVT_THREADS (nullptr when it is not
// set) when the sieve cannot use it, naming the value and what the sieve
// uses instead (Default threads, one per processor the program may run
// on); an empty text when the value is a count the sieve uses, or unset.
std::string ThreadVariableWarning(const char* Value, unsigned Default);
