// SPDX-License-Identifier: GPL-3.0-or-later
// A worker thread on a stack of its own size, which it gives back to the
// system when it is joined.
//
// The system's threads take a stack of the size of the process's stack
// limit (8 MB as a rule) and keep it for a later thread once joined, so
// that under a limit of the address space a few idle stacks can leave the
// calling thread short of memory after its workers are gone. A worker of
// the sieve needs little stack; its stack is mapped here and unmapped at
// the join.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>

class TWorkerThread {
public:
    static constexpr size_t DefaultStackBytes = size_t(256) << 10;

    // Starts Body on a new thread. Body must not let an error out. Raises
    // std::bad_alloc when the stack cannot be mapped, std::system_error
    // when the system gives no more threads.
    explicit TWorkerThread(std::function<void()> Body, size_t StackBytes = DefaultStackBytes);
    // Waits for the thread to end, then frees its stack.
    ~TWorkerThread();

    TWorkerThread(const TWorkerThread&) = delete;
    TWorkerThread& operator=(const TWorkerThread&) = delete;

private:
    static void* Run(void* Self);

    std::function<void()> FBody;
    void* FMapping = nullptr;  // the stack and the guard page below it
    size_t FMappingBytes = 0;
    pthread_t FThread{};
};
