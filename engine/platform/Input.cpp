#include "engine/platform/Input.h"

namespace engine {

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
