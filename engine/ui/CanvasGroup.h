#pragma once
// Opacity and input switches for a whole subtree of UI: its alpha multiplies every element
// below it (nested groups multiply too), and it can make its controls non-interactable or let
// presses fall through.

#include "engine/scene/Component.h"

namespace engine {

class CanvasGroup : public Component {
public:
    /// Opacity, 0 transparent to 1 opaque (set values are limited to that range).
    float Alpha() const { return alpha_; }
    void SetAlpha(float alpha);

    /// False makes every control below non-interactable.
    bool interactable = true;
    /// False lets presses pass through everything below.
    bool blocksRaycasts = true;

private:
    float alpha_ = 1.0f;
};

}  // namespace engine
