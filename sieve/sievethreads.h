// SPDX-License-Identifier: GPL-3.0-or-later
// How many threads the sieves use: the processors the process may run on by
// default, or a count given as text (KVT_THREADS, kvt-batch --threads). Both
// sieves take the same count.
#pragma once

#include <string>

constexpr unsigned QSMaxThreads = 1024;

// The processors the process may run on (its affinity mask, as taskset sets
// it; the machine's hardware concurrency when the system does not say), 1
// to QSMaxThreads.
unsigned QSDefaultThreads();
// A thread count written in decimal digits, 1 to QSMaxThreads; 0 for any
// other text.
unsigned QSParseThreads(const std::string& Text);
// The count in the environment variable KVT_THREADS when it is one, else
// QSDefaultThreads() (the window's choice).
unsigned QSEnvironmentThreads();
