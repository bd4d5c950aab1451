/*
 * Replaces the global operator new and delete for the test executable, so that while a
 * FailingAllocations lives, any request of at least the set size from a thread other than the
 * constructing one throws std::bad_alloc. The constructor stores that thread and size in shared
 * atomics. The destructor resets the size to 0, which switches failing off.
 */
#include "tests/support/failing_allocations_win.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> failFrom{0};  // 0: nothing fails
std::atomic<DWORD> sparedThread{0};

}  // namespace

FailingAllocations::FailingAllocations(std::size_t from) {
    sparedThread = GetCurrentThreadId();
    failFrom = from;
}

FailingAllocations::~FailingAllocations() { failFrom = 0; }

void* operator new(std::size_t size) {
    const std::size_t from = failFrom.load(std::memory_order_relaxed);
    if (from != 0 && size >= from && GetCurrentThreadId() != sparedThread) throw std::bad_alloc();
    for (;;) {
        // A zero-byte request still gets its own block by asking malloc for one byte; when malloc
        // fails, the installed new handler runs and the loop retries, until no handler is left.
        if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) throw std::bad_alloc();
        handler();
    }
}

void* operator new[](std::size_t size) { return operator new(size); }

void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
