// The block sources: in line on the calling thread, or on worker threads
// that share nothing writable with each other or with the collector but
// their slots, each handed over through its own atomic counter.
#include "qs/qsblocksource.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace qs::detail {

namespace {

void SieveAndScan(const TQSState& S, const TSieveOptions& Options, TBlockSieve& Sieve,
                  uint32_t Index, TBlockCandidates& Out) {
    if (Options.BeforeBlock) {
        Options.BeforeBlock(Index);
    }
    const TBlockRef Block = BlockAt(S, Index);
    SieveBlock(S, Sieve, Block.Offset);
    ScanBlock(S, Sieve, Block, Out);
}

class TInlineSource : public TBlockSource {
public:
    TInlineSource(const TQSState& S, const TSieveOptions& Options, uint32_t First)
        : FState(S), FOptions(Options), FSieve(S), FNext(First) {}

    const TBlockCandidates& Next() override {
        SieveAndScan(FState, FOptions, FSieve, FNext++, FOut);
        return FOut;
    }

private:
    const TQSState& FState;
    const TSieveOptions& FOptions;
    TBlockSieve FSieve;
    TBlockCandidates FOut;
    uint32_t FNext;
};

// Workers, and the calling thread between the blocks it collects, claim
// runs of consecutive blocks and fill the slot of each block once the
// collector has released the block that used that slot before.
// Every hand-over is one atomic store and load; a side that is ahead waits
// (a futex), and is woken only when it can go on.
class TThreadedSource : public TBlockSource {
public:
    TThreadedSource(const TQSState& S, const TSieveOptions& Options, unsigned Workers,
                    uint32_t First, uint32_t End)
        : FState(S),
          FOptions(Options),
          FBlocks(End),
          FSlots(8 * RunLength * (Workers + 1)),
          FClaimed(First),
          FReleased(First),
          FTaken(First),
          FNotified(First),
          FOwnSieve(S) {
        // The workers' sieve arrays are made here, so that a lack of memory
        // is the calling thread's error.
        FSieves.reserve(Workers);
        for (unsigned t = 0; t < Workers; ++t) {
            FSieves.emplace_back(S);
        }
        FWorkers.reserve(Workers);
        try {
            for (unsigned t = 0; t < Workers; ++t) {
                FWorkers.emplace_back([this, t] { Work(FSieves[t]); });
            }
        } catch (const std::system_error&) {
            // The system gives no more threads: those started do the work,
            // or, when there are none, the calling thread (MakeBlockSource).
            if (FWorkers.empty()) {
                throw;
            }
        } catch (...) {
            Stop();
            throw;
        }
    }

    ~TThreadedSource() override { Stop(); }

    const TBlockCandidates& Next() override {
        if (FTaken > 0) {
            Release(FTaken);
        }
        TSlot& Slot = FSlots[FTaken % FSlots.size()];
        const uint32_t Wanted = FTaken + 1;
        // Rather than wait, the calling thread sieves blocks of its own,
        // one at a time, so that it sees the block it needs soon after it
        // is ready.
        while (Slot.Filled.load(std::memory_order_acquire) != Wanted && SieveOwnBlock()) {
        }
        if (Slot.Filled.load(std::memory_order_acquire) != Wanted) {
            // The worker of this block wakes the collector only when it
            // reads here that the collector waits for that block.
            FWanted.store(Wanted);
            for (uint32_t v = Slot.Filled.load(); v != Wanted; v = Slot.Filled.load()) {
                Slot.Filled.wait(v);
            }
            FWanted.store(0, std::memory_order_relaxed);
        }
        ++FTaken;
        if (Slot.Error) {
            std::rethrow_exception(Slot.Error);
        }
        return Slot.Candidates;
    }

private:
    static constexpr uint32_t RunLength = 16;  // blocks claimed at once

    struct alignas(64) TSlot {
        TBlockCandidates Candidates;
        std::exception_ptr Error;
        std::atomic<uint32_t> Filled{0};  // 1 + the index of the block it holds
    };

    void Work(TBlockSieve& Sieve) {
        for (;;) {
            const uint32_t First = FClaimed.fetch_add(RunLength);
            if (First >= FBlocks) {
                return;
            }
            const uint32_t Last = std::min(First + RunLength, FBlocks);
            for (uint32_t Index = First; Index < Last; ++Index) {
                if (!WaitForSlot(Index)) {
                    return;
                }
                Fill(Sieve, Index);
            }
        }
    }

    // The collector is done with the blocks before Taken. Workers waiting for
    // a slot are woken once half the slots have come free since the last
    // time: each wake-up costs every waiting worker and the collector a
    // system call, and the block the collector waits for is never one that
    // waits for a slot.
    void Release(uint32_t Taken) {
        FReleased.store(Taken, std::memory_order_release);
        if (Taken - FNotified >= FSlots.size() / 2) {
            FNotified = Taken;
            FReleased.notify_all();
        }
    }

    // The calling thread's share of the sieving: the next block of the run
    // it has claimed, or of a new run when it has none left. False when
    // there is nothing it may sieve now: no block left to claim, or its
    // next block's slot still in use. Its blocks go through the slots like
    // the workers' (an error is raised when the block is taken, in order),
    // and the block it needs next is always one it may sieve.
    bool SieveOwnBlock() {
        const uint32_t Slots = static_cast<uint32_t>(FSlots.size());
        if (FOwnNext == FOwnEnd) {
            // A run only when there is one left and its slots are free, so
            // that its blocks are not held back from the collector for long.
            const uint32_t Claimed = FClaimed.load(std::memory_order_relaxed);
            if (Claimed >= FBlocks || Claimed + RunLength > FTaken + Slots) {
                return false;
            }
            FOwnNext = FClaimed.fetch_add(RunLength);
            FOwnEnd = std::min(FOwnNext + RunLength, FBlocks);
            if (FOwnNext >= FBlocks) {
                FOwnNext = FOwnEnd = 0;
                return false;
            }
        }
        if (FOwnNext >= FTaken + Slots) {
            return false;
        }
        Fill(FOwnSieve, FOwnNext++);
        return true;
    }

    // Every worker ends after the block it is busy with, and is joined.
    void Stop() {
        // Workers waiting for a slot see the window open, then the stop.
        FStop.store(true);
        FReleased.store(FBlocks);
        FReleased.notify_all();
        FWorkers.clear();
    }

    // False when the source is stopping.
    bool WaitForSlot(uint32_t Index) {
        const uint32_t Slots = static_cast<uint32_t>(FSlots.size());
        for (uint32_t r = FReleased.load(std::memory_order_acquire); Index >= r + Slots;
             r = FReleased.load(std::memory_order_acquire)) {
            FReleased.wait(r, std::memory_order_acquire);
        }
        return !FStop.load();
    }

    void Fill(TBlockSieve& Sieve, uint32_t Index) {
        TSlot& Slot = FSlots[Index % FSlots.size()];
        Slot.Error = nullptr;
        try {
            SieveAndScan(FState, FOptions, Sieve, Index, Slot.Candidates);
        } catch (...) {
            Slot.Error = std::current_exception();
        }
        Slot.Filled.store(Index + 1);
        if (FWanted.load() == Index + 1) {
            Slot.Filled.notify_one();
        }
    }

    const TQSState& FState;
    const TSieveOptions& FOptions;
    const uint32_t FBlocks;
    std::vector<TSlot> FSlots;  // block b fills slot b mod the slot count
    std::vector<TBlockSieve> FSieves;
    std::atomic<uint32_t> FClaimed;   // blocks given to a thread, First on
    std::atomic<uint32_t> FReleased;  // blocks the collector is done with
    std::atomic<bool> FStop{false};
    std::atomic<uint32_t> FWanted{0};    // 1 + the block the collector waits for, or 0
    uint32_t FTaken;                     // blocks the collector has taken
    uint32_t FNotified;                  // FReleased when the workers were last woken
    TBlockSieve FOwnSieve;               // the calling thread's own sieve
    uint32_t FOwnNext = 0, FOwnEnd = 0;  // its run's blocks not yet sieved
    std::vector<std::jthread> FWorkers;  // last: joined first
};

}  // namespace

std::unique_ptr<TBlockSource> MakeBlockSource(const TQSState& S, const TSieveOptions& Options,
                                              uint32_t First, uint32_t End) {
    const unsigned Threads = std::min<uint32_t>(Options.Threads, End > First ? End - First : 0);
    if (Threads > 1) {
        try {
            // The calling thread is one of the threads: it sieves too.
            return std::make_unique<TThreadedSource>(S, Options, Threads - 1, First, End);
        } catch (const std::system_error&) {
            // Not one worker could start: the calling thread sieves alone,
            // with the same result.
        }
    }
    return std::make_unique<TInlineSource>(S, Options, First);
}

}  // namespace qs::detail
