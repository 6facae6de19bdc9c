// SPDX-License-Identifier: GPL-3.0-or-later
// Errors, start-up and shut-down of unit Amv.
#include <cstdlib>
#include <iostream>
#include <new>
#include <string>
#include <utility>

#include "arith/amv.h"

void AmvError(uint16_t Code, uint16_t Kind) {
    throw EAmv(Code, Kind);
}

namespace {

TAmvFatalHandler& FatalHandler() {
    static TAmvFatalHandler Handler;
    return Handler;
}

bool Initialised = false;

// What the unit's start-up has always asked of the heap: seven numbers and
// a buffer of 24 words. The operations keep their temporaries on the stack,
// so start-up gives it back at once; asking for it keeps the one place
// where a program too short of memory stops, with the unit's fatal
// message, before any window exists.
constexpr int StartUpNumbers = 7;
constexpr int StartUpBufferWords = 24;

// Where the buffer passes, so that the compiler keeps its allocation.
uint32_t* volatile StartUpBuffer = nullptr;

void CheckStartUpMemory() {
    PNumber Numbers[StartUpNumbers] = {};
    auto GiveBack = [&Numbers] {
        delete[] StartUpBuffer;
        StartUpBuffer = nullptr;
        for (PNumber& X : Numbers) {
            NumDispose(X);
        }
    };
    try {
        for (PNumber& X : Numbers) {
            NumNew(X);
        }
        StartUpBuffer = new uint32_t[StartUpBufferWords]();
    } catch (const std::bad_alloc&) {
        GiveBack();
        AmvFatal("Mémoire insuffisante pour initialiser Amv.");
    }
    GiveBack();
}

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
    CheckStartUpMemory();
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
    Initialised = false;
}
