// A ceiling on single allocations for the tests of this program: while an
// AllocationCeiling lives, an operator new asking for more than its bytes
// throws std::bad_alloc at once (without touching memory), and the largest
// request is recorded. Shows that a reader checks a length read from a file
// before it allocates that length.
#pragma once

#include <cstddef>

class AllocationCeiling {
public:
    explicit AllocationCeiling(size_t bytes);
    ~AllocationCeiling();
    AllocationCeiling(const AllocationCeiling&) = delete;
    AllocationCeiling& operator=(const AllocationCeiling&) = delete;

    // The largest single request made on this thread while the ceiling stood,
    // refused or not.
    size_t LargestRequest() const;
};
