/*
 * LateUpdate places two marks for a living player: a shadow found by a ray cast straight down, and
 * a glow found by a box probe at the landing point the player predicts. Either sprite is switched
 * off through Hide when a link in its chain is missing, and on again only once it has been placed.
 * PlaceHighlight's two probes share the overlaps buffer, so the tile is read from it before the
 * obstacle test refills it.
 */
#include "game/level/run/LandingGuide.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "game/level/run/GroundController.h"
#include "game/level/run/PlayerController.h"
#include "game/level/run/PoolManager.h"

namespace Orvanta {

namespace {

constexpr glm::vec3 kDown{0.0f, -1.0f, 0.0f};
constexpr glm::quat kNoRotation{1.0f, 0.0f, 0.0f, 0.0f};
constexpr float kRayStartAbove = 0.5f;  // above the character's feet, so a tile it stands on counts
constexpr float kRayLength = 60.0f;
// The same probe the character lands with, and a taller one for what stands on the tile.
constexpr glm::vec3 kGroundProbeHalfExtents{0.25f, 0.5f, 0.25f};
constexpr glm::vec3 kObstacleProbeHalfExtents{0.5f, 1.0f, 0.5f};
constexpr std::size_t kProbeCapacity = 16;
constexpr float kPulsePerSecond = 3.0f;  // the glow breathes so it reads as a mark, not a tile

const PlayerController* LivingPlayer() {
    const PlayerController* player = PlayerController::Instance();
    return player && player->PlayerState() == PlayerState::Player_Living ? player : nullptr;
}

}  // namespace

void LandingGuide::Hide(engine::SpriteRenderer* sprite) {
    if (sprite && sprite->Object().ActiveSelf()) {
        sprite->Object().SetActive(false);
    }
}

void LandingGuide::Awake() {
    // More than a tile and what stands on it ever meet one probe.
    overlaps.reserve(kProbeCapacity);
}

void LandingGuide::LateUpdate() {
    PlaceShadow();
    PlaceHighlight();
}

void LandingGuide::PlaceShadow() {
    const PlayerController* player = LivingPlayer();
    engine::RaycastHit hit;
    if (!shadow || !player ||
        !engine::PhysicsWorld::Instance().Raycast(
            player->GetTransform().Position() - kDown * kRayStartAbove, kDown, kRayLength,
            groundLayerMask, hit)) {
        Hide(shadow);
        return;
    }
    // The ray starts half a unit above the feet, so a hit can lie higher than them; that counts as
    // height zero. With the default values, 3.75 units up gives a high of 0.5, a width of 1.3 and
    // an alpha of 0.4.
    const float height = std::max(0.0f, player->GetTransform().Position().y - hit.point.y);
    const float high = std::min(1.0f, height / kHighAbove);
    const float size = shadowSize + (shadowSizeHigh - shadowSize) * high;
    glm::vec4 color = shadowColor;
    color.a = shadowAlpha + (shadowAlphaHigh - shadowAlpha) * high;
    shadow->size = {size, size};
    shadow->SetColor(color);
    shadow->GetTransform().SetPosition(hit.point - kDown * kShadowLift);
    if (!shadow->Object().ActiveSelf()) {
        shadow->Object().SetActive(true);
    }
}

void LandingGuide::PlaceHighlight() {
    // Cleared first, so that no early exit leaves last frame's tile for HighlightedTile to report.
    highlightedTile = nullptr;
    const PlayerController* player = LivingPlayer();
    const PoolManager* pool = PoolManager::Instance();
    const std::optional<glm::vec3> landing = player ? player->LandingPoint() : std::nullopt;
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Instance();
    if (highlight && pool && landing &&
        physics.OverlapBox(*landing, kGroundProbeHalfExtents, kNoRotation, groundLayerMask,
                           overlaps) > 0) {
        highlightedTile = pool->Grounds().FindOwner(overlaps.front()->Object());
    }
    // A tile is found only when highlight is set, so the sprite needs no null test below.
    if (!highlightedTile) {
        Hide(highlight);
        return;
    }
    const glm::vec3 top = highlightedTile->GetTransform().Position();
    // The box is centred one half-height above the tile's position, so it spans from there to two
    // units up.
    const bool deadly =
        physics.OverlapBox(top - kDown * kObstacleProbeHalfExtents.y, kObstacleProbeHalfExtents,
                           kNoRotation, obstacleLayerMask, overlaps) > 0;
    glm::vec4 color = deadly ? deadlyColor : safeColor;
    const auto phase = static_cast<float>(engine::Time::TimeSinceStart() * kPulsePerSecond);
    // The factor swings between 0.5 and 1, so the default safe alpha of 0.8 moves between 0.4 and
    // 0.8.
    color.a *= 0.75f + 0.25f * std::sin(phase * 6.2831853f);
    highlight->SetColor(color);
    highlight->GetTransform().SetPosition(top - kDown * kHighlightLift);
    if (!highlight->Object().ActiveSelf()) {
        highlight->Object().SetActive(true);
    }
}

}  // namespace Orvanta
