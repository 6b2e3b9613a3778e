/*
 * Fits a play area into a window of a given size and folds queued pointer events into per-frame
 * state. Queue only appends; BeginFrame replays the backlog in order and empties it, so an event
 * queued mid-frame shows up at the next call.
 */
#include "engine/platform/Input.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

namespace engine {

Screen::Area Screen::PlayAreaFor(int width, int height) {
    const float w = static_cast<float>(std::max(0, width));
    const float h = static_cast<float>(std::max(0, height));
    if (w <= 0.0f || h <= 0.0f) {
        return {{0.0f, 0.0f}, {w, h}};
    }
    glm::vec2 size{w, h};
    // A 1920x1080 window is wider than 9:16, so the width becomes round(607.5) = 608 and the area
    // starts at x = 656.
    if (w > h * kWidestPlayAspect) {
        size.x = std::round(h * kWidestPlayAspect);
    } else if (w < h * kNarrowestPlayAspect) {
        size.y = std::round(w / kNarrowestPlayAspect);
    }
    // Whole pixels, so the area's edges do not blur.
    return {glm::floor((glm::vec2(w, h) - size) * 0.5f), size};
}

void Input::Queue(EventKind kind, glm::vec2 position) {
    queue_.push_back({kind, position});
}

void Input::BeginFrame() {
    down_ = false;
    up_ = false;
    for (const Event& e : queue_) {
        position_ = e.position;
        switch (e.kind) {
            case EventKind::Down:
                // A second Down while already held is not a new press.
                if (!held_) {
                    down_ = true;
                }
                held_ = true;
                break;
            case EventKind::Move:
                break;
            case EventKind::Up:
                if (held_) {
                    up_ = true;
                }
                held_ = false;
                break;
        }
    }
    queue_.clear();
}

void Input::Reset() {
    queue_.clear();
    down_ = held_ = up_ = captured_ = false;
    position_ = glm::vec2(0.0f);
}

}  // namespace engine
