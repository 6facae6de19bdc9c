// SPDX-License-Identifier: GPL-3.0-or-later
// The block sources: in line on the calling thread, or on worker threads
// that share nothing writable with each other or with the collector but
// their slots, each handed over through its own atomic counter.
//
// Lack of memory is the one error that depends on the thread that meets
// it: a worker short of memory gives its blocks back and ends, and the
// threads that are left sieve them, down to the calling thread alone. Only
// when the calling thread alone cannot sieve a block is the lack of memory
// the sieve's error, as it would have been with one thread.
#include "qs/qsblocksource.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <vector>

#include "base/kvtthread.h"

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
//
// Each worker makes its sieve arrays on its own thread, so that they lie
// in memory of its own and no cache line that it writes at every block is
// written by another thread; its stack is a small one of its own
// (TWorkerThread), freed when it is joined. A worker that cannot make them, or that runs
// short of memory on a block, drops the error, frees its arrays, marks
// that block and the rest of its run as given back, and ends. The
// collector sieves a block given back when it takes it; when the calling
// thread is short of memory too, it stops every worker, so that their
// memory is free, and sieves the rest of the blocks alone.
class TThreadedSource : public TBlockSource {
public:
    // The workers start, make their sieves and wait while the slots are
    // made for as many threads as did start.
    TThreadedSource(const TQSState& S, const TSieveOptions& Options, unsigned Workers,
                    uint32_t First, uint32_t End)
        : FState(S),
          FOptions(Options),
          FBlocks(End),
          FClaimed(First),
          FReleased(First),
          FTaken(First),
          FNotified(First),
          FOwnSieve(std::make_unique<TBlockSieve>(S)) {
        FWorkers.reserve(Workers);
        for (unsigned t = 0; t < Workers; ++t) {
            try {
                FWorkers.push_back(std::make_unique<TWorkerThread>([this] { Work(); }));
            } catch (const std::system_error&) {
                break;  // the system gives no more threads: those started do the work
            } catch (const std::bad_alloc&) {
                break;
            }
        }
        try {
            FSlots = std::vector<TSlot>(8 * RunLength * (FWorkers.size() + 1));
        } catch (...) {
            Stop();
            throw;
        }
        FGo.store(true, std::memory_order_release);
        FGo.notify_all();
    }

    ~TThreadedSource() override { Stop(); }

    bool HasWorkers() const { return !FWorkers.empty(); }

    const TBlockCandidates& Next() override {
        if (FTaken > 0) {
            Release(FTaken);
        }
        const uint32_t Index = FTaken;
        TSlot& Slot = SlotOf(Index);
        if (!FAlone) {
            WaitUntilFilled(Slot, Index + 1);
        } else if (Slot.Filled.load(std::memory_order_relaxed) != Index + 1) {
            // A block that no worker filled before they were stopped.
            Slot.Error = nullptr;
            Slot.GivenBack = true;
        }
        ++FTaken;
        if (Slot.GivenBack) {
            SieveGivenBack(Slot, Index);
        }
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
        bool GivenBack = false;           // its thread ran short of memory on it
        std::atomic<uint32_t> Filled{0};  // 1 + the index of the block it holds
    };

    TSlot& SlotOf(uint32_t Index) { return FSlots[Index % FSlots.size()]; }

    void Work() {
        std::optional<TBlockSieve> Sieve;
        try {
            Sieve.emplace(FState);
        } catch (const std::bad_alloc&) {
        }
        FGo.wait(false, std::memory_order_acquire);
        if (!Sieve || FStop.load()) {
            return;  // nothing claimed
        }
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
                if (!Fill(*Sieve, Index)) {
                    Sieve.reset();
                    GiveBack(Index + 1, Last);
                    return;
                }
            }
        }
    }

    // The blocks First .. End - 1, claimed by a worker that ends, left to
    // the collector: each is marked as its slot comes free.
    void GiveBack(uint32_t First, uint32_t End) {
        for (uint32_t Index = First; Index < End; ++Index) {
            if (!WaitForSlot(Index)) {
                return;
            }
            TSlot& Slot = SlotOf(Index);
            Slot.Error = nullptr;
            Slot.GivenBack = true;
            Publish(Slot, Index);
        }
    }

    // The collector waits for the block Wanted - 1, sieving blocks of its
    // own rather than wait, one at a time, so that it sees the block it
    // needs soon after it is ready.
    void WaitUntilFilled(TSlot& Slot, uint32_t Wanted) {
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
    }

    // A block given back, sieved on the calling thread. When that thread
    // too is short of memory, every worker is stopped and it tries once
    // more alone; an error then is the sieve's own.
    void SieveGivenBack(TSlot& Slot, uint32_t Index) {
        Slot.GivenBack = false;
        if (!FAlone) {
            try {
                SieveAndScan(FState, FOptions, *FOwnSieve, Index, Slot.Candidates);
                return;
            } catch (const std::bad_alloc&) {
                Stop();
                FAlone = true;
            }
        }
        SieveAndScan(FState, FOptions, *FOwnSieve, Index, Slot.Candidates);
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
    // the workers' (an error is raised when the block is taken, in order,
    // and a block it is short of memory for is given back to itself), and
    // the block it needs next is always one it may sieve: when every worker
    // has ended, it sieves every block.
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
        Fill(*FOwnSieve, FOwnNext++);
        return true;
    }

    // Every worker ends after the block it is busy with, and is joined.
    void Stop() {
        // Workers waiting for a slot see the window open, then the stop;
        // those waiting to start see the stop.
        FStop.store(true);
        FReleased.store(FBlocks);
        FReleased.notify_all();
        FGo.store(true);
        FGo.notify_all();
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

    // Sieves and scans the block into its slot. False when the thread ran
    // short of memory: the block is then given back, and the error dropped
    // (an error kept per block by many threads short of memory would use up
    // the memory the runtime keeps for raising errors).
    bool Fill(TBlockSieve& Sieve, uint32_t Index) {
        TSlot& Slot = SlotOf(Index);
        Slot.Error = nullptr;
        bool Short = false;
        try {
            SieveAndScan(FState, FOptions, Sieve, Index, Slot.Candidates);
        } catch (const std::bad_alloc&) {
            Short = true;
        } catch (...) {
            Slot.Error = std::current_exception();
        }
        Slot.GivenBack = Short;
        Publish(Slot, Index);
        return !Short;
    }

    // The slot is the collector's from here on: the filler reads nothing of
    // it after the store.
    void Publish(TSlot& Slot, uint32_t Index) {
        Slot.Filled.store(Index + 1);
        if (FWanted.load() == Index + 1) {
            Slot.Filled.notify_one();
        }
    }

    const TQSState& FState;
    const TSieveOptions& FOptions;
    const uint32_t FBlocks;
    std::vector<TSlot> FSlots;  // block b fills slot b mod the slot count
    // Written by the workers, by the collector, and by the collector alone:
    // each on cache lines of its own.
    alignas(64) std::atomic<uint32_t> FClaimed;   // blocks given to a thread, First on
    alignas(64) std::atomic<uint32_t> FReleased;  // blocks the collector is done with
    std::atomic<bool> FStop{false};
    std::atomic<bool> FGo{false};            // the slots are made: the workers may claim blocks
    std::atomic<uint32_t> FWanted{0};        // 1 + the block the collector waits for, or 0
    alignas(64) uint32_t FTaken;             // blocks the collector has taken
    uint32_t FNotified;                      // FReleased when the workers were last woken
    uint32_t FOwnNext = 0, FOwnEnd = 0;      // its run's blocks not yet sieved
    bool FAlone = false;                     // the workers stopped: the collector sieves the rest
    std::unique_ptr<TBlockSieve> FOwnSieve;  // the calling thread's own sieve
    std::vector<std::unique_ptr<TWorkerThread>> FWorkers;  // last: joined first
};

}  // namespace

std::unique_ptr<TBlockSource> MakeBlockSource(const TQSState& S, const TSieveOptions& Options,
                                              uint32_t First, uint32_t End) {
    const unsigned Threads = std::min<uint32_t>(Options.Threads, End > First ? End - First : 0);
    // The calling thread is one of the threads: it sieves too. Fewer
    // threads when there is not the memory for the slots of so many, and
    // the calling thread alone when not one worker could start; the result
    // is the same.
    for (unsigned Workers = Threads > 1 ? Threads - 1 : 0; Workers > 0; Workers /= 2) {
        try {
            auto Source = std::make_unique<TThreadedSource>(S, Options, Workers, First, End);
            if (Source->HasWorkers()) {
                return Source;
            }
            break;
        } catch (const std::bad_alloc&) {
        }
    }
    return std::make_unique<TInlineSource>(S, Options, First);
}

}  // namespace qs::detail
