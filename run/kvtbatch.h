// SPDX-License-Identifier: GPL-3.0-or-later
// kvt-batch: the factorisation run without a window, for scripts and
// measurements. Every number gets the report that the editor would show.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "engine/factorengine.h"
#include "qs/qsengine.h"
#include "run/batchtext.h"
#include "run/completerun.h"
#include "run/factorizationrun.h"

// Exit codes.
constexpr int BatchComplete = 0;      // every number fully reported
constexpr int BatchEngineFailed = 1;  // some engine found no factor
constexpr int BatchBadArgument = 2;   // an argument could not be used
constexpr int BatchStreamFailed = 3;  // standard output or input failed: the run stopped

struct TBatchOptions {
    TFactorMethod Method = fmRho;
    uint16_t RhoBoundIndex = 1;  // 1 = 1024, 2 = 2048, 3 = 4096, 4 = 8192
    bool RhoBoundGiven = false;  // --bound given: the complete run's rho pass takes it
    uint16_t Bases = 20;
    // The factor base size as given, which each sieve settles by its own
    // bounds: 0 automatic, else 1 to 9999 (9999 for more digits).
    uint16_t BaseSize = 0;
    unsigned Threads = 0;  // threads of either sieve; 0 for QSDefaultThreads()
    bool Help = false;
    bool Version = false;
    std::vector<std::string> Numbers;  // as given, in order

    // The classic sieve's size: 0 automatic, else 70 to 3400.
    uint16_t QSBaseSize() const { return BaseSize == 0 ? 0 : QSSettleBaseSize(BaseSize, 0); }
};

// Reads the options; a bad option or option value is reported in French in
// Error and gives false. Options and numbers may come in any order; after
// "--" every argument is a number.
bool ParseBatchOptions(const std::vector<std::string>& Args, TBatchOptions& Options,
                       std::string& Error);

// The engine that a run of the options uses, started at once; none for
// the complete factorisation, which has its own.
std::unique_ptr<TFactorEngine> MakeBatchEngine(const TBatchOptions& Options);
// The complete factorisation's engine with the options' settings: --bound
// for its rho pass (else the pass's budget by size), --base-size and
// --threads for its sieve.
std::unique_ptr<TCompleteFactorizer> MakeCompleteEngine(const TBatchOptions& Options);

// The whole program: reports on Out, messages on Err, numbers from In when
// none is given in Args, one line at a time: each is factored and its
// report written and flushed before the next line is read. An error of
// In's or Out's stream buffer (TFdInputBuffer, TFdOutputBuffer), or an Out
// that takes less than it is given, stops the run with BatchStreamFailed.
// Returns the exit code.
int RunBatch(const std::vector<std::string>& Args, std::istream& In, std::ostream& Out,
             std::ostream& Err);

// The French text of --help.
std::string BatchUsage();

// The line of --version: the program's name and version.
std::string BatchVersion();
