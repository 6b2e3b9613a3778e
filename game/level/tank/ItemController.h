#pragma once
// A collectible item of the tank phase, a coin or a magnet. It spins in place where its wall
// put it, is collected when the character's tank touches it, and is sent back to its pool once
// the character has passed it. A magnet starts the tank's magnet mode; while that runs, a coin
// within reach flies to the character by itself.

#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "game/core/CustomType.h"
#include "game/core/Layers.h"

namespace engine {
class Collider;
class MeshRenderer;
}  // namespace engine

namespace Orvanta {

class ItemController : public engine::Component {
public:
    /// A coin homes in on the character only from this close (horizontal distance).
    static constexpr float MagnetReach = 50.0f;
    /// A homing coin flies this fast, in world units per second.
    static constexpr float HomingSpeed = 100.0f;

    // Designer-set pointers: parts of this object's own hierarchy, made by its template
    // (game/scenes) and freed with the object; this component only points at them.
    float minRotatingSpeed = 150.0f;               // degrees per second
    float maxRotatingSpeed = 350.0f;               // degrees per second
    engine::MeshRenderer* meshRenderer = nullptr;  // its world box is the pickup box
    Orvanta::ItemType itemType = Orvanta::ItemType::COIN;
    // The riding character and its tank: the whole tank picks items up, so a coin that flies
    // to the character cannot slip between its frames past the figure.
    uint32_t playerLayerMask = Layers::PlayerMask | engine::LayerBit(Layers::Tank);

    Orvanta::ItemType ItemType() const { return itemType; }
    /// The spin drawn at start, degrees per second.
    float RotatingSpeed() const { return rotatingSpeed; }

    void Start() override;
    void Update() override;

    ItemController() { overlaps.reserve(4); }

    /// Adds the frames of `count` coins flying to the character at once to `frames`.
    void ReserveMoves(engine::Routine::FrameReserve& frames, std::size_t count) {
        frames.Add(count, [this] { return CRMoveToPlayer(); });
    }

private:
    /// Collects the item when something of the player's layers touches it.
    void TryCollect();
    engine::Routine CRMoveToPlayer();

    float rotatingSpeed = 0.0f;
    std::vector<engine::Collider*> overlaps;  // reused by every pickup test
};

/// The type its pool hands it out as.
inline ItemType PieceType(const ItemController& piece) {
    return piece.ItemType();
}

}  // namespace Orvanta
