/*
 * Replaces the global operator new and delete so that each request for heap memory through them
 * first adds one to a shared counter. The throwing forms of new pass their result through OrThrow,
 * while the nothrow forms hand a null pointer back as it is. Memory from malloc and from
 * posix_memalign may both go to free, so the delete forms need not know which one served the
 * request.
 */
#include "engine/platform/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialized, so it is ready before static constructors in other files start to
// allocate.
std::atomic<uint64_t> gAllocations{0};

void* Allocate(std::size_t size) {
    // Counted before malloc, so a failed request counts too. Relaxed order is enough: no increment
    // is lost, and the number guards no other memory.
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    // A zero-sized request still needs a pointer of its own.
    return std::malloc(size == 0 ? 1 : size);
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    const auto align = static_cast<std::size_t>(alignment);
    void* p = nullptr;
    // posix_memalign wants a multiple of the pointer size, so an alignment of 4 is raised to 8 on
    // a 64-bit platform.
    if (posix_memalign(&p, align < sizeof(void*) ? sizeof(void*) : align, size == 0 ? 1 : size) !=
        0) {
        return nullptr;
    }
    return p;
}

void* OrThrow(void* p) {
    if (!p) {
        throw std::bad_alloc();
    }
    return p;
}

}  // namespace

namespace engine {

// Deletes leave the number alone, so the allocations of a stretch of code are the difference
// between two readings.
uint64_t AllocationCounter::Count() {
    return gAllocations.load(std::memory_order_relaxed);
}

}  // namespace engine

void* operator new(std::size_t size) {
    return OrThrow(Allocate(size));
}
void* operator new[](std::size_t size) {
    return OrThrow(Allocate(size));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return OrThrow(AllocateAligned(size, alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return OrThrow(AllocateAligned(size, alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, alignment);
}

void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
