#pragma once
// The engine's lists of live pieces (renderers, effects, canvases, bodies) start with room for a
// level's worth, so that pieces switching on in play never make a list grow.

#include <cstddef>
#include <vector>

namespace engine {

/// Room for the live pieces of one kind in a busy level.
inline constexpr std::size_t kRoomForLivePieces = 1024;

/// An empty vector with room for `count` elements.
template <typename T>
std::vector<T> ReservedVector(std::size_t count = kRoomForLivePieces) {
    std::vector<T> list;
    list.reserve(count);
    return list;
}

}  // namespace engine
