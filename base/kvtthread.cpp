// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/kvtthread.h"

#include <sys/mman.h>
#include <unistd.h>

#include <new>
#include <system_error>
#include <utility>

// Maps one block for the guard page and the stack, starts a thread on it whose entry, Run, calls
// FBody through the object's own address, and unmaps the block in the destructor once the join has
// returned.
TWorkerThread::TWorkerThread(std::function<void()> Body, size_t StackBytes)
    : FBody(std::move(Body)) {
    const size_t Page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // Rounds up to whole pages: with pages of 4096 bytes, a request of 5000 gives 8192, and 262144
    // stays as it is.
    const size_t Stack = (StackBytes + Page - 1) / Page * Page;
    FMappingBytes = Stack + Page;
    FMapping = mmap(nullptr, FMappingBytes, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (FMapping == MAP_FAILED) {
        FMapping = nullptr;
        throw std::bad_alloc();
    }
    // The stack grows down: a write past its end meets the guard page.
    mprotect(FMapping, Page, PROT_NONE);
    pthread_attr_t Attributes;
    int Status = pthread_attr_init(&Attributes);
    if (Status == 0) {
        Status = pthread_attr_setstack(&Attributes, static_cast<char*>(FMapping) + Page, Stack);
        if (Status == 0) {
            Status = pthread_create(&FThread, &Attributes, &TWorkerThread::Run, this);
        }
        pthread_attr_destroy(&Attributes);
    }
    if (Status != 0) {
        // The destructor does not run for an object whose constructor throws, so the block has to
        // be given back here.
        munmap(FMapping, FMappingBytes);
        throw std::system_error(Status, std::generic_category(), "pthread_create");
    }
}

TWorkerThread::~TWorkerThread() {
    // The join must come first: until the thread has ended it still runs on the block and uses
    // FBody.
    pthread_join(FThread, nullptr);
    munmap(FMapping, FMappingBytes);
}

void* TWorkerThread::Run(void* Self) {
    static_cast<TWorkerThread*>(Self)->FBody();
    return nullptr;
}
