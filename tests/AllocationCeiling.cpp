// Replaces the global operator new and delete of the test program with
// malloc and free (every form, so that the sanitizer sees matching pairs),
// watched by AllocationCeiling.
#include "AllocationCeiling.h"

#include <cstdlib>
#include <new>

namespace {

thread_local size_t ceiling = 0;  // 0: no ceiling stands
thread_local size_t largest = 0;

void* Allocate(size_t bytes)
{
    if (ceiling != 0) {
        if (bytes > largest) largest = bytes;
        if (bytes > ceiling) return nullptr;
    }
    return std::malloc(bytes == 0 ? 1 : bytes);
}

void* AllocateOrThrow(size_t bytes)
{
    void* p = Allocate(bytes);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

}  // namespace

AllocationCeiling::AllocationCeiling(size_t bytes)
{
    ceiling = bytes;
    largest = 0;
}
AllocationCeiling::~AllocationCeiling() { ceiling = 0; }
size_t AllocationCeiling::LargestRequest() const { return largest; }

void* operator new(size_t bytes) { return AllocateOrThrow(bytes); }
void* operator new[](size_t bytes) { return AllocateOrThrow(bytes); }
void* operator new(size_t bytes, const std::nothrow_t&) noexcept { return Allocate(bytes); }
void* operator new[](size_t bytes, const std::nothrow_t&) noexcept { return Allocate(bytes); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
