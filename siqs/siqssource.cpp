// SPDX-License-Identifier: GPL-3.0-or-later
// The units handed to the collector, one after the other in their order:
// sieved in line on the calling thread, or by worker threads that claim
// them in order, each into a slot of its own. The calling thread sieves too,
// a polynomial at a time, whenever the unit it needs next is not ready, so
// that n threads are n - 1 workers and the collector.
//
// Why the results do not depend on the threads: a unit's relations depend
// only on its value of a and on the shared part of the state, fixed during
// the sieve; the values of a are generated in the order of the units,
// under the source's lock, whoever asks first; and the collector takes the
// slots strictly in order.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "siqs/siqsinternal.h"

namespace siqs::detail {

bool UnitA(TSiqsState& S, uint32_t Unit, TPolyA& Out) {
    while (S.AValues.size() <= Unit) {
        TPolyA A;
        if (!S.Generator.Next(S.Shared.Base, A)) {
            return false;
        }
        S.AValues.push_back(A);
    }
    Out = S.AValues[Unit];
    return true;
}

namespace {

class TInlineSource : public TUnitSource {
public:
    TInlineSource(TSiqsState& S, const TSieveOptions& Options, uint32_t First)
        : FState(S), FOptions(Options), FSieve(S.Shared), FNext(First) {}

    const TUnitResult* Next() override {
        if (!UnitA(FState, FNext, FA)) {
            return nullptr;
        }
        if (FOptions.BeforeUnit) {
            FOptions.BeforeUnit(FNext);
        }
        FSieve.StartUnit(FA, FNext, FOut);
        while (FSieve.SieveNext(FOut)) {
        }
        ++FNext;
        return &FOut;
    }

private:
    TSiqsState& FState;
    const TSieveOptions& FOptions;
    TPolySieve FSieve;
    TUnitResult FOut;
    TPolyA FA;
    uint32_t FNext;
};

class TThreadedSource : public TUnitSource {
public:
    TThreadedSource(TSiqsState& S, const TSieveOptions& Options, unsigned Workers, uint32_t First)
        : FState(S),
          FOptions(Options),
          FSlots(2 * (Workers + 1) + 2),
          FClaimed(First),
          FTaken(First) {
        FWorkers.reserve(Workers);
        try {
            for (unsigned t = 0; t < Workers; ++t) {
                FWorkers.emplace_back([this] { Work(); });
            }
        } catch (const std::system_error&) {
            // The system gives no more threads: those started and the
            // calling thread do the work.
        } catch (...) {
            Stop();
            throw;
        }
    }

    ~TThreadedSource() override { Stop(); }

    const TUnitResult* Next() override {
        std::unique_lock Lock(FMutex);
        if (FHolding) {
            // The collector is done with the unit it took last: its slot
            // comes free for a later one.
            FHolding = false;
            ++FTaken;
            FChanged.notify_all();
        }
        for (;;) {
            if (FError) {
                std::rethrow_exception(FError);
            }
            if (FExhaustedAt == FTaken) {
                return nullptr;
            }
            TSlot& Slot = SlotOf(FTaken);
            if (Slot.Done && Slot.Result.Unit == FTaken) {
                FHolding = true;
                if (Slot.Result.Error) {
                    std::rethrow_exception(Slot.Result.Error);
                }
                return &Slot.Result;
            }
            if (FOwn == nullptr && FClaimed < FTaken + FSlots.size() && FExhaustedAt == NoUnit) {
                FOwn = Claim();
                if (FOwn != nullptr) {
                    Lock.unlock();
                    StartOwn();
                    Lock.lock();
                }
                continue;
            }
            if (FOwn != nullptr) {
                // A polynomial of the calling thread's own unit, then a look
                // at the slot it waits for.
                Lock.unlock();
                const bool More = SieveOwn();
                Lock.lock();
                if (!More) {
                    FOwn->Done = true;
                    FOwn = nullptr;
                }
                continue;
            }
            FChanged.wait(Lock);
        }
    }

private:
    static constexpr uint32_t NoUnit = ~0u;

    struct TSlot {
        TUnitResult Result;
        TPolyA A;
        bool Done = false;
    };

    TSlot& SlotOf(uint32_t Unit) { return FSlots[Unit % FSlots.size()]; }

    // Under the lock: the next unit with its value of a, or nil when the
    // generator has none left.
    TSlot* Claim() {
        TSlot& Slot = SlotOf(FClaimed);
        if (!UnitA(FState, FClaimed, Slot.A)) {
            FExhaustedAt = FClaimed;
            FChanged.notify_all();
            return nullptr;
        }
        Slot.Done = false;
        Slot.Result.Clear(FClaimed);
        ++FClaimed;
        return &Slot;
    }

    void Work() {
        std::unique_ptr<TPolySieve> Sieve;
        try {
            Sieve = std::make_unique<TPolySieve>(FState.Shared);
        } catch (...) {
            std::lock_guard Lock(FMutex);
            if (!FError) {
                FError = std::current_exception();
            }
            FChanged.notify_all();
            return;
        }
        for (;;) {
            TSlot* Slot = nullptr;
            {
                std::unique_lock Lock(FMutex);
                FChanged.wait(Lock, [this] {
                    return FStop.load() || FExhaustedAt != NoUnit ||
                           FClaimed < FTaken + FSlots.size();
                });
                if (FStop.load() || FExhaustedAt != NoUnit) {
                    return;
                }
                Slot = Claim();
                if (Slot == nullptr) {
                    return;
                }
            }
            Fill(*Sieve, *Slot);
            std::lock_guard Lock(FMutex);
            Slot->Done = true;
            FChanged.notify_all();
        }
    }

    // The whole unit of the slot; an error is kept for the collector.
    void Fill(TPolySieve& Sieve, TSlot& Slot) {
        try {
            const uint32_t Unit = Slot.Result.Unit;
            if (FOptions.BeforeUnit) {
                FOptions.BeforeUnit(Unit);
            }
            Sieve.StartUnit(Slot.A, Unit, Slot.Result);
            while (!FStop.load(std::memory_order_relaxed) && Sieve.SieveNext(Slot.Result)) {
            }
        } catch (...) {
            Slot.Result.Error = std::current_exception();
        }
    }

    void StartOwn() {
        try {
            if (FOwnSieve == nullptr) {
                FOwnSieve = std::make_unique<TPolySieve>(FState.Shared);
            }
            const uint32_t Unit = FOwn->Result.Unit;
            if (FOptions.BeforeUnit) {
                FOptions.BeforeUnit(Unit);
            }
            FOwnSieve->StartUnit(FOwn->A, Unit, FOwn->Result);
        } catch (...) {
            FOwn->Result.Error = std::current_exception();
        }
    }

    // One polynomial of the own unit; false once it is complete.
    bool SieveOwn() {
        if (FOwn->Result.Error) {
            return false;
        }
        try {
            return FOwnSieve->SieveNext(FOwn->Result);
        } catch (...) {
            FOwn->Result.Error = std::current_exception();
            return false;
        }
    }

    // Every worker ends after the polynomial it is busy with, and is joined.
    void Stop() {
        {
            std::lock_guard Lock(FMutex);
            FStop.store(true);
            FChanged.notify_all();
        }
        FWorkers.clear();
    }

    TSiqsState& FState;
    const TSieveOptions& FOptions;
    std::mutex FMutex;
    std::condition_variable FChanged;
    std::vector<TSlot> FSlots;  // unit u fills slot u mod the slot count
    uint32_t FClaimed;          // the next unit to claim
    uint32_t FTaken;            // the next unit the collector takes
    uint32_t FExhaustedAt = NoUnit;
    bool FHolding = false;  // the collector holds the slot of FTaken
    std::exception_ptr FError;
    std::atomic<bool> FStop{false};
    TSlot* FOwn = nullptr;  // the calling thread's unit under way
    std::unique_ptr<TPolySieve> FOwnSieve;
    std::vector<std::jthread> FWorkers;  // last: joined first
};

}  // namespace

std::unique_ptr<TUnitSource> MakeUnitSource(TSiqsState& S, const TSieveOptions& Options,
                                            uint32_t First) {
    if (Options.Threads > 1) {
        return std::make_unique<TThreadedSource>(S, Options, Options.Threads - 1, First);
    }
    return std::make_unique<TInlineSource>(S, Options, First);
}

}  // namespace siqs::detail
