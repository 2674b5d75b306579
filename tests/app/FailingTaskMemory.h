// Task memory that fails on request, for the tests of the out-of-memory
// paths. FailingTaskMemory.cpp defines CoTaskMemAlloc and CoTaskMemFree
// (compat/ComMemory.h) in place of the core's: a test program that links it
// gets these for every caller, the core's own code included.
#pragma once

#include "compat/ComMemory.h"

// The next `successes` allocations succeed and every later one fails, until
// called again with a negative count, which lets all succeed again.
void CoTaskMemFailAfter(int successes);
