#pragma once
// The wordless first-time hints of the platform run, each shown once per player and kept in the
// saved record: a ghost finger that drags to and fro on the first bounces until the player's
// first drag (and again while a revived figure waits for a touch), and a short call-out over
// the first ×, ÷ and Reverse tile and the first obstacle of each kind as it comes into view:
// what the tile does to the points now ("×2  5 → 10"), or a warning over the obstacle.

#include <cstdint>

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"

namespace engine {
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace Orvanta {

class OnboardingHints : public engine::Component {
public:
    /// Seconds a call-out stays up.
    static constexpr float kCalloutSeconds = 2.2f;
    /// A thing comes into view this far ahead of the figure (world units): two platforms.
    static constexpr float kViewAhead = 25.0f;
    /// A press that moves this far sideways (pixels) is the player's first drag.
    static constexpr float kDragPixels = 12.0f;
    /// One sweep of the ghost finger across and back, seconds, and how far it goes either way
    /// from the middle (canvas units).
    static constexpr float kGhostPeriod = 1.6f;
    static constexpr float kGhostReach = 240.0f;

    // Designer-set. The call-out and the finger lie in `area`, which covers the canvas; the
    // call-out's pivot is the tip of its pointer.
    engine::RectTransform* area = nullptr;
    engine::RectTransform* ghostFingerTrans = nullptr;
    engine::RectTransform* calloutTrans = nullptr;
    engine::Text* calloutText = nullptr;              // what a tile does, for the tiles' call-outs
    engine::RectTransform* calloutWarning = nullptr;  // shown instead for an obstacle

    /// The hint (Onboarding::...) whose call-out is up now, 0 when none.
    int32_t CalloutHint() const { return calloutHint; }
    bool GhostFingerShown() const;

    /// Reads which hints the player has met (at every show of the HUD).
    void OnEnable() override;
    void Update() override;

private:
    /// The first thing ahead whose kind has no call-out yet: its hint and where it is.
    int32_t FindNewKind(const engine::Transform*& thing) const;
    void ShowCallout(int32_t hint, const engine::Transform& thing);
    void PlaceCallout();
    void WatchForFirstDrag();
    void StepGhostFinger(bool shown, float dt);

    int32_t seen = 0;  // hints already shown, as in the saved record
    int32_t calloutHint = 0;
    const engine::Transform* calloutThing = nullptr;
    float calloutLeft = 0.0f;
    float ghostPhase = 0.0f;
    bool pressing = false;
    glm::vec2 pressedAt{0.0f};
};

}  // namespace Orvanta
