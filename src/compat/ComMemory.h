// Task memory: blocks one COM party allocates and another frees, such as the
// strings an enumerator hands out.
//
// On Windows these are ole32's, shared with the shell. Elsewhere ComMemory.cpp
// holds these two functions and nothing else, so that a test program may
// define both itself (tests/app/FailingTaskMemory.h) and the library's
// object is then never linked in.
#pragma once

#ifdef _WIN32
#include <objbase.h>
#else
#include <cstddef>

// A block of `size` bytes (a distinct block even for 0), or null when none
// can be had.
void* CoTaskMemAlloc(std::size_t size);

// Frees a block from CoTaskMemAlloc; null is ignored.
void CoTaskMemFree(void* block);
#endif
