// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of the program KVT and its start before the windows.
// The program takes no arguments of its own but --version and --help,
// which answer on the terminal without opening a window; the toolkit's own
// options pass through.
#pragma once

#include <optional>

// Exit codes besides 0.
constexpr int KvtNoWindows = 1;     // the windows could not open: no display
constexpr int KvtOutputFailed = 3;  // --help or --version could not be written

// Prints the answer and returns the exit code when the command line asks
// for --version or --help (KvtOutputFailed, with a French message on
// standard error, when standard output cannot be written); nothing when
// the program should open its windows.
std::optional<int> AnswerCommandLine(int Argc, char** Argv);

// What the start has to say on standard error before the windows open: a
// value of KVT_THREADS that the sieve cannot use.
void WarnAboutTheEnvironment();

// While the application object connects to the display, the toolkit's
// messages are held back; when it can open no display and would end the
// program with its own English message, a French message says why and the
// program ends with KvtNoWindows. Call Hold before the application object
// is made and Release once it is.
void HoldToolkitMessagesWhileStarting();
void ReleaseToolkitMessages();

// The toolkit's names of the program (the application object must exist):
// the package's name names the user's data folder (~/.local/share/kvt50)
// and the windows' class, and the desktop entry's name ties the windows to
// the menu entry and its icon.
void SetProgramIdentity();
