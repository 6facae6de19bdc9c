// The block sources: in line on the calling thread, or on worker threads
// that share nothing writable with each other or with the collector but
// their slots, each handed over under the source's lock.
#include "qsblocksource.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace Kvtqs {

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
    TInlineSource(const TQSState& S, const TSieveOptions& Options)
        : FState(S), FOptions(Options), FSieve(S) {}

    const TBlockCandidates& Next() override {
        SieveAndScan(FState, FOptions, FSieve, FNext++, FOut);
        return FOut;
    }

private:
    const TQSState& FState;
    const TSieveOptions& FOptions;
    TBlockSieve FSieve;
    TBlockCandidates FOut;
    uint32_t FNext = 0;
};

class TThreadedSource : public TBlockSource {
public:
    TThreadedSource(const TQSState& S, const TSieveOptions& Options, unsigned Threads,
                    uint32_t Blocks)
        : FState(S), FOptions(Options), FBlocks(Blocks), FSlots(2 * Threads) {
        // The workers' sieve arrays are made here, so that a lack of memory
        // is the calling thread's error.
        FSieves.reserve(Threads);
        for (unsigned t = 0; t < Threads; ++t) {
            FSieves.emplace_back(S);
        }
        FWorkers.reserve(Threads);
        for (unsigned t = 0; t < Threads; ++t) {
            FWorkers.emplace_back([this, t](std::stop_token Stop) { Work(Stop, FSieves[t]); });
        }
    }

    ~TThreadedSource() override {
        for (std::jthread& Worker : FWorkers) {
            Worker.request_stop();
        }
        FWorkers.clear();  // joins
    }

    const TBlockCandidates& Next() override {
        std::unique_lock Lock(FLock);
        if (FTaken > 0) {
            // The collector is done with the block it took last.
            FSlots[(FTaken - 1) % FSlots.size()].Ready = false;
            FReleased = FTaken;
            FWorkWaiting.notify_all();
        }
        TSlot& Slot = FSlots[FTaken % FSlots.size()];
        FBlockReady.wait(Lock, [&] { return Slot.Ready; });
        ++FTaken;
        if (Slot.Error) {
            std::rethrow_exception(Slot.Error);
        }
        return Slot.Candidates;
    }

private:
    struct TSlot {
        TBlockCandidates Candidates;
        std::exception_ptr Error;
        bool Ready = false;
    };

    void Work(std::stop_token Stop, TBlockSieve& Sieve) {
        for (;;) {
            uint32_t Index;
            {
                std::unique_lock Lock(FLock);
                // A block is claimed once the slot it will fill is free.
                const bool Claimed = FWorkWaiting.wait(Lock, Stop, [&] {
                    return FClaimed < FBlocks && FClaimed < FReleased + FSlots.size();
                });
                if (!Claimed) {
                    return;
                }
                Index = FClaimed++;
            }
            TSlot& Slot = FSlots[Index % FSlots.size()];
            Slot.Error = nullptr;
            try {
                SieveAndScan(FState, FOptions, Sieve, Index, Slot.Candidates);
            } catch (...) {
                Slot.Error = std::current_exception();
            }
            std::lock_guard Lock(FLock);
            Slot.Ready = true;
            FBlockReady.notify_all();
        }
    }

    const TQSState& FState;
    const TSieveOptions& FOptions;
    const uint32_t FBlocks;
    std::vector<TSlot> FSlots;  // block b fills slot b mod the slot count
    std::vector<TBlockSieve> FSieves;
    std::mutex FLock;
    std::condition_variable_any FWorkWaiting;
    std::condition_variable_any FBlockReady;
    uint32_t FClaimed = 0;               // blocks given to a worker
    uint32_t FReleased = 0;              // blocks the collector is done with
    uint32_t FTaken = 0;                 // blocks the collector has taken
    std::vector<std::jthread> FWorkers;  // last: stopped and joined first
};

}  // namespace

std::unique_ptr<TBlockSource> MakeBlockSource(const TQSState& S, const TSieveOptions& Options,
                                              uint32_t Blocks) {
    const unsigned Threads = std::min<uint32_t>(Options.Threads, Blocks);
    if (Threads <= 1) {
        return std::make_unique<TInlineSource>(S, Options);
    }
    return std::make_unique<TThreadedSource>(S, Options, Threads, Blocks);
}

}  // namespace Kvtqs
