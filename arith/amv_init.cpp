// Errors, start-up and shut-down of unit Amv, and its private storage.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>
#include <string>
#include <utility>

#include "arith/amv_internal.h"

namespace arith::detail {

// Users of the work numbers:
//   Work0  NumMod (divisor copy), NumDiv (dividend copy), decimal conversion
//   Work1  no operation: the products, squares and long division keep their
//   Work2  limbs in arrays of their own on the stack. Both are still
//          allocated at start-up, in their place in the order below, so
//          that the unit's start-up asks for the same storage and fails
//          the same way when it cannot have it.
//   Work3  NumSubFrom, NumStrongTest (N - 1)
//   Work4  base of the powers; second operand of NumGcd; NumSqrt, NumJacobi
//   Work5  odd part of N - 1 in NumStrongTest; NumSqrt, NumJacobi
//   Work6  running power of NumStrongTest
PNumber Work0 = nullptr;
PNumber Work1 = nullptr;
PNumber Work2 = nullptr;
PNumber Work3 = nullptr;
PNumber Work4 = nullptr;
PNumber Work5 = nullptr;
PNumber Work6 = nullptr;
uint32_t* DecBuf = nullptr;

}  // namespace arith::detail

using namespace arith::detail;

EAmv::EAmv(uint16_t Code, uint16_t Kind)
    : EKvt("Amv  Erreur " + std::to_string(Code) + "-" + std::to_string(Kind)),
      Code(Code),
      Kind(Kind) {}

void AmvError(uint16_t Code, uint16_t Kind) {
    throw EAmv(Code, Kind);
}

namespace {

TAmvFatalHandler& FatalHandler() {
    static TAmvFatalHandler Handler;
    return Handler;
}

bool Initialised = false;

// The work storage, allocated in the documented order; numbers that exist
// already are kept.
void AllocateStorage() {
    for (PNumber* W : {&Work1, &Work2, &Work3, &Work4, &Work5, &Work6, &Work0}) {
        if (*W == nullptr) {
            NumNew(*W);
        }
    }
    if (DecBuf == nullptr) {
        DecBuf = new uint32_t[DecBufWords]();
    }
}

void AllocateOrDie() {
    try {
        AllocateStorage();
    } catch (const std::bad_alloc&) {
        AmvDone();
        AmvFatal("Mémoire insuffisante pour initialiser Amv.");
    }
}

// Like a unit's initialisation, the storage exists as soon as the library is
// loaded, so that no operation ever meets a missing work number. AmvInit
// still runs the rest of the start-up (exit procedure, random seeding).
struct TStorageAtLoad {
    TStorageAtLoad() { AllocateOrDie(); }
};
const TStorageAtLoad StorageAtLoad;

}  // namespace

void AmvSetFatalHandler(TAmvFatalHandler Handler) {
    FatalHandler() = std::move(Handler);
}

void AmvFatal(const std::string& Message) {
    const std::string Text = "Unité Amv\r\n" + Message + "\r\nArrêt du programme.";
    if (FatalHandler()) {
        FatalHandler()(Text);
    } else {
        std::cerr << '\a' << Text << std::endl;
    }
    std::exit(EXIT_FAILURE);
}

void AmvInit() {
    if (Initialised) {
        return;
    }
    AllocateOrDie();
    static bool ExitRegistered = false;
    if (!ExitRegistered) {
        std::atexit(AmvDone);
        ExitRegistered = true;
    }
    Initialised = true;
    RandSeedFromSystem();
    RandStir();
}

void AmvDone() {
    if (DecBuf != nullptr) {
        std::memset(DecBuf, 0, DecBufWords * sizeof(uint32_t));
        delete[] DecBuf;
        DecBuf = nullptr;
    }
    NumDispose(Work0);
    NumDispose(Work6);
    NumDispose(Work5);
    NumDispose(Work4);
    NumDispose(Work3);
    NumDispose(Work2);
    NumDispose(Work1);
    Initialised = false;
}
