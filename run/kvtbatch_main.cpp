// SPDX-License-Identifier: GPL-3.0-or-later
#include <unistd.h>

#include <iostream>

#include "run/fdstream.h"
#include "run/kvtbatch.h"

int main(int argc, char** argv) {
    std::vector<std::string> Args(argv + 1, argv + argc);
    // Standard input and output on the descriptors themselves, so that a
    // read or a write that fails says why.
    TFdInputBuffer InBuffer(STDIN_FILENO);
    TFdOutputBuffer OutBuffer(STDOUT_FILENO);
    std::istream In(&InBuffer);
    std::ostream Out(&OutBuffer);
    return RunBatch(Args, In, Out, std::cerr);
}
