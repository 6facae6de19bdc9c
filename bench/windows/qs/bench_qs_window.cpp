// SPDX-License-Identifier: GPL-3.0-or-later
// The sieve in its window against the sieve without one.
//
//   build/bin/bench_qs_window                    the two 50-digit numbers below
//   build/bin/bench_qs_window --runs 5 --threads 8 N ...
//
// Needs a display, ideally a real X server with a window manager, since
// that is where painting costs: for example, on a display of its own,
//   Xvfb :65 -screen 0 1024x768x24 & DISPLAY=:65 openbox &
//   DISPLAY=:65 build/bin/bench_qs_window
// For each number, --runs times (3 by default), one run in the window
// "Crible quadratique" (OK pressed as soon as the window is ready, and
// again at the end) and one as kvt-batch runs it, with no window; the same
// number of sieving threads for both (--threads, all of the machine's by
// default). Printed: the median [fastest-slowest] of the engine's own
// duration (the sum of its phases, what the report writes), for each, and
// the window's median over the headless one.
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "arith/amv.h"
#include "run/batchengines.h"
#include "windows/qs/qsform.h"

namespace {

struct TTimes {
    std::vector<int32_t> Ms;
    int32_t Median() const {
        std::vector<int32_t> T = Ms;
        std::sort(T.begin(), T.end());
        return T[T.size() / 2];
    }
    std::string Text() const {
        char Buffer[64];
        std::snprintf(Buffer, sizeof Buffer, "%d [%d-%d]", Median(),
                      *std::min_element(Ms.begin(), Ms.end()),
                      *std::max_element(Ms.begin(), Ms.end()));
        return Buffer;
    }
};

// One run in the window; the engine's duration, or -1 without a factor.
int32_t InTheWindow(TQSForm& Form, const TNumber* Value) {
    TNumberHolder P, Q;
    NumSetWord(0, P);
    NumSetWord(0, Q);
    int32_t Duration = 0;
    QTimer Press;
    Press.setInterval(1);
    QObject::connect(&Press, &QTimer::timeout, [&Form] {
        if (Form.isVisible() && Form.OKBtn->isVisible() && !Form.OKClicked()) {
            Form.OKBtn->click();
        }
    });
    Press.start();
    Form.Factorize(Value, P, Q, Duration);
    return NumIsZero(P) ? -1 : Duration;
}

int32_t WithoutAWindow(const TNumber* Value, unsigned Threads) {
    TNumberHolder P, Q;
    NumSetWord(0, P);
    NumSetWord(0, Q);
    int32_t Duration = 0;
    TQSBatchEngine Engine(0, Threads);
    Engine.Factorize(Value, P, Q, Duration);
    return NumIsZero(P) ? -1 : Duration;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication App(argc, argv);
    AmvInit();
    int Runs = 3;
    unsigned Threads = QSDefaultThreads();
    std::vector<std::string> Numbers;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            Runs = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
            Threads = std::max(1u, QSParseThreads(argv[++i]));
        } else if (argv[i][0] == '-') {
            std::fprintf(stderr,
                         "bench_qs_window [--runs N] [--threads N] [N ...]: unknown option %s\n",
                         argv[i]);
            return 2;
        } else {
            Numbers.push_back(argv[i]);
        }
    }
    if (Numbers.empty()) {
        Numbers = {"7530069261222125472232291609980696159386674907327",
                   "99999999999999999999995560000000000000000000039483"};
    }
    // The window reads its thread count from the environment.
    setenv("KVT_THREADS", std::to_string(Threads).c_str(), 1);
    std::printf("platform %s, %u threads, median [fastest-slowest] of %d runs, ms\n",
                qPrintable(QApplication::platformName()), Threads, Runs);
    std::printf("%-52s %-20s %-20s %s\n", "N", "window", "headless", "window/headless");
    TQSForm Form;
    for (const std::string& N : Numbers) {
        TNumberHolder Value;
        try {
            NumFromStr(N, Value);
        } catch (const EAmv&) {
            std::fprintf(stderr, "not a decimal number: %s\n", N.c_str());
            return 2;
        }
        TTimes Window, Headless;
        for (int r = 0; r < Runs; ++r) {
            Window.Ms.push_back(InTheWindow(Form, Value));
            Headless.Ms.push_back(WithoutAWindow(Value, Threads));
        }
        std::printf("%-52s %-20s %-20s %.2f\n", N.c_str(), Window.Text().c_str(),
                    Headless.Text().c_str(),
                    double(Window.Median()) / std::max(1, Headless.Median()));
        std::fflush(stdout);
    }
    return 0;
}
