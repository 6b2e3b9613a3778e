#pragma once
// A wall of the tank phase. It stands across the lane with a health value shown by a bar and
// blocks the tank while it stands; bullets take its health, and at zero it bursts into bricks
// that physics throws about, opening the way. When it is set up it places a magnet (maybe) and
// coins at some of its item points. An empty wall is a gap: nothing shown, nothing to hit.
// The wall's object is the root of its hierarchy, so the pool can find it from its collider.

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "game/core/CustomType.h"
#include "game/core/Layers.h"

namespace engine {
class BoxCollider;
class Image;
class Rigidbody;
class SceneObject;
class Transform;
}  // namespace engine

namespace Orvanta {

class WallController : public engine::Component {
public:
    // Explosion of a burst wall, in the physics engine's terms.
    static constexpr float ExplosionForce = 3500.0f;  // newtons, for one physics step
    static constexpr float ExplosionRadius = 10.0f;   // world units
    static constexpr float ExplosionUpwardsModifier = 2.0f;

    // Designer-set pointers: parts of this object's own hierarchy, made by its template
    // (game/scenes) and freed with the object; this component only points at them.
    engine::SceneObject* canvasTrans = nullptr;   // the health bar's node
    engine::Image* healthSlider = nullptr;        // fill = health / maximum health
    engine::BoxCollider* wallCollider = nullptr;  // what bullets' rays and the tank meet
    // The riding character and its tank: a burst is centred on the bottom brick in line with
    // either.
    uint32_t playerLayerMask = Layers::PlayerMask | engine::LayerBit(Layers::Tank);
    std::vector<engine::Rigidbody*> brickRigidbodies;  // every brick, kinematic until the burst
    std::vector<engine::Transform*> bottomBrickTrans;  // the bottom row, in search order
    std::vector<engine::Transform*> itemPointTrans;    // where the wall's items go

    /// Sets the wall up from its record, after it was placed, faced forward and activated:
    /// an empty wall hides everything; any other gets full health and its items.
    void OnSetup(const WallParams& wallParams);
    /// A bullet reached the wall. Health falls by `damage` (never below 0, never up); at 0 the
    /// wall bursts. A wall already at 0 takes no notice.
    void TakeDamage(int32_t damage);

    /// Adds the frames of `count` walls bursting at once to `frames`, for walls built ahead.
    void ReserveBursts(engine::Routine::FrameReserve& frames, std::size_t count) {
        frames.Add(count, [this] { return CRBurst(); });
    }
    /// Makes room for its item bookkeeping (run ahead of play on walls a pool builds).
    void Awake() override { usedItemPoints.reserve(itemPointTrans.size()); }

    int32_t CurrentHealth() const { return currentHealth; }
    int32_t MaxHealth() const { return maxHealth; }

private:
    void ShowWall(bool show);
    void PlaceItem(ItemType itemType);
    engine::Routine CRBurst();

    int32_t currentHealth = 0;
    int32_t maxHealth = 0;
    std::vector<int32_t> usedItemPoints;  // reused by every setup
};

}  // namespace Orvanta
