// SPDX-License-Identifier: GPL-3.0-or-later
// The scanned blocks handed to the sieve's collector, one after the other
// in the pair order. With one thread each block is sieved and scanned on
// the calling thread when it is asked for; with n, n - 1 worker threads
// and the calling thread sieve and scan the blocks ahead of the collector,
// each into a slot of its own, and the collector takes the slots strictly
// in order. The calling thread sieves whenever the block it needs next is
// not ready, rather than wait for it.
#pragma once

#include <cstdint>
#include <memory>

#include "qs/qsinternal.h"

namespace qs::detail {

class TBlockSource {
public:
    virtual ~TBlockSource() = default;
    // The candidates of the next block in the pair order, valid until the
    // next call. An error met while that block was sieved or scanned is
    // raised here, as the same error the calling thread would have met.
    virtual const TBlockCandidates& Next() = 0;
};

// The source for the blocks First .. End - 1 of the state's sieve; the
// calling thread's alone when the system refuses to start the workers. Its
// destructor stops the workers (after the block each is busy with) and
// waits for them.
std::unique_ptr<TBlockSource> MakeBlockSource(const TQSState& State, const TSieveOptions& Options,
                                              uint32_t First, uint32_t End);

}  // namespace qs::detail
