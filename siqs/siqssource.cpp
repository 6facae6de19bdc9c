// SPDX-License-Identifier: GPL-3.0-or-later
// The units handed to the collector, one after the other in their order:
// sieved in line on the calling thread, or by worker threads that claim
// them in order, each into a slot of its own. The calling thread sieves too,
// a polynomial at a time, whenever the unit it needs next is not ready, so
// that n threads are n - 1 workers and the collector. Each worker makes its
// sieve on its own thread and runs on a small stack of its own
// (TWorkerThread); one short of memory gives its unit back and ends.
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
#include <new>
#include <system_error>

#include "base/kvtthread.h"
#include "siqs/siqsinternal.h"

namespace siqs::detail {

bool UnitA(TSiqsState& S, uint32_t Unit, TPolyA& Out) {
    while (S.AValues.size() <= Unit) {
        // The room first: a lack of memory then changes nothing, and the
        // value is not lost between the generator and the list.
        if (S.AValues.size() == S.AValues.capacity()) {
            S.AValues.reserve(2 * S.AValues.size() + 16);
        }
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

// The end of a unit's sieve.
enum class TFill {
    Complete,       // every polynomial sieved, or an error kept for the collector
    ShortOfMemory,  // given back: another thread sieves it
    Stopped,        // the source stops: given back too
};

class TThreadedSource : public TUnitSource {
public:
    TThreadedSource(TSiqsState& S, const TSieveOptions& Options, unsigned Workers, uint32_t First)
        : FState(S), FOptions(Options), FClaimed(First), FTaken(First) {
        // Two slots for each thread and a few more: the collector falls
        // behind while it finishes a unit of its own or the costly rows of
        // a round's end, and the workers go on meanwhile instead of waiting
        // for a slot (measured: 5-10 % less time at 8 and 15 threads than
        // with one slot a thread); a worker that the system holds back
        // holds the others back only once they are that far ahead. The
        // units sieved ahead are lost when the round stops, but they are
        // claimed after every unit the round needs, so they delay none.
        FSlots = std::vector<TSlot>(2 * Workers + 4);
        FWorkers.reserve(Workers);
        try {
            for (unsigned t = 0; t < Workers; ++t) {
                FWorkers.push_back(std::make_unique<TWorkerThread>([this] { Work(); }));
            }
        } catch (const std::system_error&) {
            // The system gives no more threads: those started and the
            // calling thread do the work.
        } catch (const std::bad_alloc&) {
            // No stack for another thread: the same.
        } catch (...) {
            StopWorkers();
            throw;
        }
    }

    ~TThreadedSource() override { StopWorkers(); }

    const TUnitResult* Next() override {
        std::unique_lock Lock(FMutex);
        if (FHolding) {
            // The collector is done with the unit it took last: its slot
            // comes free for a later one, which one waiting worker claims.
            FHolding = false;
            ++FTaken;
            if (FIdleWorkers > 0) {
                Lock.unlock();
                FRoom.notify_one();
                Lock.lock();
            }
        }
        for (;;) {
            if (FExhaustedAt == FTaken) {
                return nullptr;
            }
            TSlot& Slot = SlotOf(FTaken);
            if (Slot.Done && Slot.Result.Unit == FTaken) {
                if (Slot.GivenBack) {
                    // The calling thread sieves it, after its own unit under
                    // way, which it gives back.
                    if (FOwn != nullptr) {
                        GiveBack(*FOwn);
                        FOwn = nullptr;
                    }
                    Slot.GivenBack = false;
                    Slot.Done = false;
                    Slot.Retry = true;
                    Slot.Result.Clear(FTaken);
                    FOwn = &Slot;
                    Lock.unlock();
                    StartOwn();
                    Lock.lock();
                    continue;
                }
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
                const TStep Step = SieveOwn();
                Lock.lock();
                if (Step == TStep::Done) {
                    FOwn->Done = true;
                    FOwn = nullptr;
                } else if (Step == TStep::ShortOfMemory && !FOwn->Retry) {
                    // Short for a unit of its own: given back to itself.
                    GiveBack(*FOwn);
                    FOwn = nullptr;
                } else if (Step == TStep::ShortOfMemory) {
                    // Short for a unit given back: the workers stop (their
                    // units given back in turn), and the calling thread tries
                    // once more alone; a lack of memory then is the run's.
                    Lock.unlock();
                    StopWorkers();
                    Lock.lock();
                    FAlone = true;
                    FOwn->Result.Clear(FOwn->Result.Unit);
                    Lock.unlock();
                    StartOwn();
                    Lock.lock();
                }
                continue;
            }
            FCollectorWaits = true;
            FUnitDone.wait(Lock);
            FCollectorWaits = false;
        }
    }

private:
    static constexpr uint32_t NoUnit = ~0u;

    struct alignas(64) TSlot {
        TUnitResult Result;
        TPolyA A;
        bool Done = false;       // the thread that sieves it has finished with it
        bool GivenBack = false;  // done without its relations: the collector sieves it
        bool Retry = false;      // the collector sieves it, given back
    };

    enum class TStep { More, Done, ShortOfMemory };

    TSlot& SlotOf(uint32_t Unit) { return FSlots[Unit % FSlots.size()]; }

    // Under the lock.
    void GiveBack(TSlot& Slot) {
        Slot.Done = true;
        Slot.GivenBack = true;
    }

    // Under the lock: the next unit with its value of a, or nil when the
    // generator has none left.
    TSlot* Claim() {
        TSlot& Slot = SlotOf(FClaimed);
        if (!UnitA(FState, FClaimed, Slot.A)) {
            FExhaustedAt = FClaimed;
            FRoom.notify_all();
            FUnitDone.notify_all();
            return nullptr;
        }
        Slot.Done = false;
        Slot.GivenBack = false;
        Slot.Retry = false;
        Slot.Result.Clear(FClaimed);
        ++FClaimed;
        return &Slot;
    }

    // A worker short of memory, for its sieve or for a unit, gives its unit
    // back and ends; the others, and at last the calling thread, do its
    // share, with the same results.
    void Work() {
        std::unique_ptr<TPolySieve> Sieve;
        try {
            Sieve = std::make_unique<TPolySieve>(FState.Shared);
        } catch (...) {
            return;
        }
        std::unique_lock Lock(FMutex);
        for (;;) {
            ++FIdleWorkers;
            FRoom.wait(Lock, [this] {
                return FStop.load() || FExhaustedAt != NoUnit || FClaimed < FTaken + FSlots.size();
            });
            --FIdleWorkers;
            if (FStop.load() || FExhaustedAt != NoUnit) {
                return;
            }
            TSlot* Slot = nullptr;
            try {
                Slot = Claim();
            } catch (...) {
                // No memory for the next value of a: the worker ends
                // with no unit claimed, and whoever claims it next gets
                // the same value.
                return;
            }
            if (Slot == nullptr) {
                return;
            }
            Lock.unlock();
            const TFill End = Fill(*Sieve, *Slot);
            Lock.lock();
            Slot->Done = true;
            Slot->GivenBack = End != TFill::Complete;
            // The collector waits for one unit only: the next it takes.
            if (FCollectorWaits && Slot->Result.Unit == FTaken) {
                Lock.unlock();
                FUnitDone.notify_one();
                Lock.lock();
            }
            if (End != TFill::Complete) {
                return;
            }
        }
    }

    // The whole unit of the slot, on a worker.
    TFill Fill(TPolySieve& Sieve, TSlot& Slot) {
        try {
            const uint32_t Unit = Slot.Result.Unit;
            if (FOptions.BeforeUnit) {
                FOptions.BeforeUnit(Unit);
            }
            Sieve.StartUnit(Slot.A, Unit, Slot.Result);
            while (Sieve.SieveNext(Slot.Result)) {
                if (FStop.load(std::memory_order_relaxed)) {
                    return TFill::Stopped;
                }
            }
        } catch (const std::bad_alloc&) {
            return TFill::ShortOfMemory;
        } catch (...) {
            Slot.Result.Error = std::current_exception();
        }
        return TFill::Complete;
    }

    // The start of the calling thread's own unit (FOwn); its errors are
    // kept for the collector, a lack of memory for SieveOwn to report.
    void StartOwn() {
        FOwnShort = false;
        try {
            if (FOwnSieve == nullptr) {
                FOwnSieve = std::make_unique<TPolySieve>(FState.Shared);
            }
            const uint32_t Unit = FOwn->Result.Unit;
            if (FOptions.BeforeUnit) {
                FOptions.BeforeUnit(Unit);
            }
            FOwnSieve->StartUnit(FOwn->A, Unit, FOwn->Result);
        } catch (const std::bad_alloc&) {
            Short();
        } catch (...) {
            FOwn->Result.Error = std::current_exception();
        }
    }

    // One polynomial of the own unit.
    TStep SieveOwn() {
        if (FOwnShort) {
            return TStep::ShortOfMemory;
        }
        if (FOwn->Result.Error) {
            return TStep::Done;
        }
        try {
            return FOwnSieve->SieveNext(FOwn->Result) ? TStep::More : TStep::Done;
        } catch (const std::bad_alloc&) {
            Short();
        } catch (...) {
            FOwn->Result.Error = std::current_exception();
            return TStep::Done;
        }
        return FOwnShort ? TStep::ShortOfMemory : TStep::Done;
    }

    // The calling thread short of memory: Next gives the unit back, or
    // stops the workers and tries again alone; alone, the lack of memory is
    // the unit's error.
    void Short() {
        if (FAlone) {
            FOwn->Result.Error = std::current_exception();
        } else {
            FOwnShort = true;
        }
    }

    // Every worker ends after the polynomial it is busy with, giving its
    // unit back, and is joined.
    void StopWorkers() {
        {
            std::lock_guard Lock(FMutex);
            FStop.store(true);
        }
        FRoom.notify_all();
        FWorkers.clear();
    }

    TSiqsState& FState;
    const TSieveOptions& FOptions;
    std::mutex FMutex;
    // The workers wait for room in the slots, the collector for the unit
    // it takes next; each side wakes the other only when it waits.
    std::condition_variable FRoom, FUnitDone;
    unsigned FIdleWorkers = 0;
    bool FCollectorWaits = false;
    std::vector<TSlot> FSlots;  // unit u fills slot u mod the slot count
    uint32_t FClaimed;          // the next unit to claim
    uint32_t FTaken;            // the next unit the collector takes
    uint32_t FExhaustedAt = NoUnit;
    bool FHolding = false;  // the collector holds the slot of FTaken
    std::atomic<bool> FStop{false};
    // The calling thread's unit under way, its sieve, and whether it ran
    // short of memory; whether it sieves alone since.
    TSlot* FOwn = nullptr;
    std::unique_ptr<TPolySieve> FOwnSieve;
    bool FOwnShort = false;
    bool FAlone = false;
    std::vector<std::unique_ptr<TWorkerThread>> FWorkers;  // last: joined first
};

}  // namespace

std::unique_ptr<TUnitSource> MakeUnitSource(TSiqsState& S, const TSieveOptions& Options,
                                            unsigned Threads, uint32_t First) {
    if (Threads > 1) {
        return std::make_unique<TThreadedSource>(S, Options, Threads - 1, First);
    }
    return std::make_unique<TInlineSource>(S, Options, First);
}

}  // namespace siqs::detail
