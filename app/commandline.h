// The command line of the program KVT. The program takes no arguments of
// its own but --version and --help, which answer on the terminal without
// opening a window; the toolkit's own options pass through.
#pragma once

#include <optional>

// Prints the answer and returns the exit code when the command line asks
// for --version or --help; nothing when the program should open its
// windows.
std::optional<int> AnswerCommandLine(int Argc, char** Argv);

// The toolkit's names of the program (the application object must exist):
// the package's name names the user's data folder (~/.local/share/kvt50)
// and the windows' class, and the desktop entry's name ties the windows to
// the menu entry and its icon.
void SetProgramIdentity();
