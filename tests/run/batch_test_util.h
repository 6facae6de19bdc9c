// SPDX-License-Identifier: GPL-3.0-or-later
// kvt-batch run in the test's own process: its exit code, what it wrote on
// standard output and on standard error.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "run/kvtbatch.h"

struct TBatchResult {
    int Code;
    std::string Out;
    std::string Err;
};

// RunBatch on Args, with Input as its standard input.
inline TBatchResult Batch(const std::vector<std::string>& Args, const std::string& Input = "") {
    std::istringstream In(Input);
    std::ostringstream Out;
    std::ostringstream Err;
    const int Code = RunBatch(Args, In, Out, Err);
    return {Code, Out.str(), Err.str()};
}
