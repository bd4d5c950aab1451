// Running out of memory on purpose: while a FailingAllocations lives, every
// allocation through operator new of `from` bytes or more made on another
// thread than the one that made it throws std::bad_alloc, as a machine out
// of memory would. The test executable replaces the global operator new for
// this (failing_allocations_win.cpp); without one alive it allocates as
// always.
#pragma once

#include <cstddef>

class FailingAllocations {
public:
    explicit FailingAllocations(std::size_t from);
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;
};
