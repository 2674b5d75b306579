#include "FailingTaskMemory.h"

#include <cstdlib>

namespace {

// Negative: no failure planned. The tests set it on one thread.
int allocationsBeforeFailure = -1;

}  // namespace

// The core's contract (compat/ComMemory.h): a distinct block even for 0
// bytes, null when none can be had.
void* CoTaskMemAlloc(std::size_t size)
{
    if (allocationsBeforeFailure == 0) return nullptr;
    if (allocationsBeforeFailure > 0) --allocationsBeforeFailure;
    return std::malloc(size == 0 ? 1 : size);
}

void CoTaskMemFree(void* block) { std::free(block); }

void CoTaskMemFailAfter(int successes) { allocationsBeforeFailure = successes < 0 ? -1 : successes; }
