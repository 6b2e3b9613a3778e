#pragma once
// The physics layers the game puts its objects on, and the masks its queries use. The
// character finds tiles and obstacles by layer at the end of every bounce, the tank finds walls
// and the finish line the same way, so a piece on the wrong layer is simply never met.

#include <cstdint>

#include "engine/physics/PhysicsWorld.h"

namespace Orvanta::Layers {

inline constexpr int Default = 0;
inline constexpr int Ground = 8;    // ground tiles (the object that carries the tile's collider)
inline constexpr int Obstacle = 9;  // spikes, fire, ice and saws
inline constexpr int Wall = 10;     // the walls of the tank phase
inline constexpr int Item = 11;     // coins and magnets
inline constexpr int Player = 12;   // the character
inline constexpr int Tank = 13;     // the tank
inline constexpr int Finish = 14;   // the finish line

inline constexpr uint32_t GroundMask = engine::LayerBit(Ground);
inline constexpr uint32_t ObstacleMask = engine::LayerBit(Obstacle);
inline constexpr uint32_t WallMask = engine::LayerBit(Wall);
inline constexpr uint32_t ItemMask = engine::LayerBit(Item);
inline constexpr uint32_t PlayerMask = engine::LayerBit(Player);
inline constexpr uint32_t FinishMask = engine::LayerBit(Finish);

}  // namespace Orvanta::Layers
