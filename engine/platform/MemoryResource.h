#pragma once
// Lookups whose nodes come from memory taken once (std::pmr's monotonic arena and pool), so a
// lookup that grows mid-level costs no heap allocation. The web toolchain's libc++ 13 has no
// <memory_resource>; there the same names make plain lookups on the heap, which the browser
// build can afford (allocation-free frames are a goal the desktop's benchmarks check).

#include <cstddef>
#include <unordered_map>

#if __has_include(<memory_resource>)
#include <memory_resource>

namespace engine::pmr {

using std::pmr::monotonic_buffer_resource;
using std::pmr::unsynchronized_pool_resource;
template <typename Key, typename Value>
using unordered_map = std::pmr::unordered_map<Key, Value>;

}  // namespace engine::pmr

#else

namespace engine::pmr {

class monotonic_buffer_resource {
public:
    explicit monotonic_buffer_resource(std::size_t) {}
};

class unsynchronized_pool_resource {
public:
    explicit unsynchronized_pool_resource(monotonic_buffer_resource*) {}
};

template <typename Key, typename Value>
class unordered_map : public std::unordered_map<Key, Value> {
public:
    explicit unordered_map(unsynchronized_pool_resource*) {}
};

}  // namespace engine::pmr

#endif
