// SPDX-License-Identifier: GPL-3.0-or-later
// How many threads sieve: the processors the process may run on by default,
// or a count given as text (KVT_THREADS, kvt-batch --threads).
#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <thread>

#include "sieve/sievethreads.h"

namespace {

// The processors of the process's affinity mask, or 0 when the system does
// not say. The mask is sized for the processors the system may have, so
// that a machine of more than 1024 is read whole.
unsigned AffinityProcessors() {
    for (int Processors = 1024; Processors <= (1 << 20); Processors *= 4) {
        cpu_set_t* Set = CPU_ALLOC(Processors);
        if (Set == nullptr) {
            return 0;
        }
        const size_t Size = CPU_ALLOC_SIZE(Processors);
        CPU_ZERO_S(Size, Set);
        const int Status = sched_getaffinity(0, Size, Set);
        const int Count = Status == 0 ? CPU_COUNT_S(Size, Set) : 0;
        CPU_FREE(Set);
        if (Status == 0) {
            return static_cast<unsigned>(Count);
        }
        if (errno != EINVAL) {
            return 0;
        }
    }
    return 0;
}

}  // namespace

unsigned QSDefaultThreads() {
    unsigned Processors = AffinityProcessors();
    if (Processors == 0) {
        Processors = std::thread::hardware_concurrency();
    }
    return std::clamp(Processors, 1u, QSMaxThreads);
}

unsigned QSParseThreads(const std::string& Text) {
    if (Text.empty() || Text.size() > 4 ||
        Text.find_first_not_of("0123456789") != std::string::npos) {
        return 0;
    }
    const unsigned long Value = std::stoul(Text);
    return Value >= 1 && Value <= QSMaxThreads ? static_cast<unsigned>(Value) : 0;
}

unsigned QSEnvironmentThreads() {
    const char* Text = std::getenv("KVT_THREADS");
    const unsigned Threads = Text != nullptr ? QSParseThreads(Text) : 0;
    return Threads != 0 ? Threads : QSDefaultThreads();
}
