#pragma once
// Counts the program's heap allocations, so a benchmark or the autoplay report can show how
// many a frame makes. The global operator new and delete are replaced by ones that count and
// hand the memory to malloc and free, which is all a sanitizer needs to keep watching.

#include <cstdint>

namespace engine {

class AllocationCounter {
public:
    /// Allocations made through operator new since the program started (all threads).
    static uint64_t Count();
};

}  // namespace engine
