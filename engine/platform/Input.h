#pragma once
// The primary pointer: the left mouse button or the first finger. Screen positions are in
// window pixels with the origin at the bottom-left corner (y grows upwards), like the
// camera's screen space. Events are queued by the backend (or a test) and applied at the
// start of the next frame, so a press and release inside one frame are both seen. While a
// full-screen overlay from outside the game (an advertisement) has captured the pointer, the
// game and its UI see it released; the overlay reads the Raw* values.

#include <vector>

#include <glm/vec2.hpp>

namespace engine {

class Input {
public:
    /// Pressed during this frame.
    static bool PointerDown() { return down_ && !captured_; }
    /// Held (pressed now, whether or not it went down this frame).
    static bool PointerHeld() { return held_ && !captured_; }
    /// Released during this frame.
    static bool PointerUp() { return up_ && !captured_; }
    static glm::vec2 PointerPosition() { return position_; }

    /// An overlay takes the pointer from the game (true) or gives it back (false).
    static void SetCaptured(bool captured) { captured_ = captured; }
    static bool Captured() { return captured_; }
    /// The pointer as it is, captured or not: for the overlay that captured it.
    static bool RawPointerDown() { return down_; }
    static bool RawPointerUp() { return up_; }

    enum class EventKind { Down, Move, Up };
    /// Queues a pointer event for the next frame.
    static void Queue(EventKind kind, glm::vec2 position);
    /// Applies the queued events; called once per frame by the App loop.
    static void BeginFrame();
    /// Forgets everything (between tests).
    static void Reset();

private:
    struct Event {
        EventKind kind;
        glm::vec2 position;
    };
    static inline std::vector<Event> queue_;
    static inline bool down_ = false;
    static inline bool held_ = false;
    static inline bool up_ = false;
    static inline bool captured_ = false;
    static inline glm::vec2 position_{0.0f};
};

/// The drawable size the game lays itself out for (pixels).
/// The window's drawable size in pixels, and the part of it the game plays in: a portrait area
/// between 9:16 and 9:21 (width to height) centred in the window. A wider window (a landscape
/// one, a tablet, a desktop browser) gets an area as tall as the window; a taller one an area
/// as wide as it. The 3D view and the UI live in the area; the backdrop fills the rest.
class Screen {
public:
    static constexpr float kWidestPlayAspect = 9.0f / 16.0f;
    static constexpr float kNarrowestPlayAspect = 9.0f / 21.0f;

    /// A rectangle in window pixels, origin at the bottom-left.
    struct Area {
        glm::vec2 min{0.0f};
        glm::vec2 size{0.0f};
        bool operator==(const Area&) const = default;
    };
    /// The play area of a window of this size (whole pixels).
    static Area PlayAreaFor(int width, int height);

    static int Width() { return width_; }
    static int Height() { return height_; }
    static const Area& PlayArea() { return playArea_; }
    static void SetSize(int width, int height) {
        width_ = width;
        height_ = height;
        playArea_ = PlayAreaFor(width, height);
    }

private:
    static inline int width_ = 720;
    static inline int height_ = 1280;
    static inline Area playArea_{{0.0f, 0.0f}, {720.0f, 1280.0f}};
};

}  // namespace engine
