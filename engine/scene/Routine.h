#pragma once
// Timed routines: C++20 coroutines owned by a component. A routine is started with
// Component::StartRoutine and runs at once, inside that call, up to its first wait. Waits:
//   co_await NextFrame{};          resumes next frame, after Update
//   co_await WaitSeconds{s};       game time; the first frame at which s has passed (>= 1 frame)
//   co_await WaitRealSeconds{s};   wall-clock time
//   co_await WaitPhysicsStep{};    right after the next physics step
//   co_await WaitEndOfFrame{};     after this frame's LateUpdate and drawing
//   co_await WaitUntil{pred};      from the next frame, the first frame pred() is true
//   co_await CRChild();            starts the child at once and resumes when it finishes
// Deactivating the owner's object ends its routines for good; reactivating does not resume them.

#include <array>
#include <cstddef>
#include <functional>
#include <utility>

#include "engine/scene/Coroutine.h"

namespace engine {

class Component;

struct NextFrame {};
struct WaitSeconds {
    double seconds;
};
struct WaitRealSeconds {
    double seconds;
};
struct WaitPhysicsStep {};
struct WaitEndOfFrame {};
/// The predicate must not own anything: capture references or plain pointers, not shared
/// pointers or strings. GCC 12 destroys the temporaries of a co_await expression a second time
/// when a routine is ended while it waits there, so an owning capture would be released twice.
/// (The wait itself moves the predicate out, so the WaitUntil is empty by then.)
struct WaitUntil {
    std::function<bool()> predicate;
};

enum class WaitKind {
    None,
    NextFrame,
    Seconds,
    RealSeconds,
    PhysicsStep,
    EndOfFrame,
    Until,
    Child
};

class Routine {
public:
    /// Frames of up to kFrameClasses × 64 bytes are kept on free lists, one per 64-byte class.
    static constexpr std::size_t kFrameClasses = 64;
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0.0;       // Seconds/RealSeconds: due time
        long long waitFrame = 0;  // frame in which the wait began
        long long waitStep = 0;   // physics steps done when the wait began
        std::function<bool()> predicate;
        promise_type* parent = nullptr;
        Component* owner = nullptr;
        bool killed = false;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitSeconds w);
        std::suspend_always await_transform(WaitRealSeconds w);
        std::suspend_always await_transform(WaitPhysicsStep);
        std::suspend_always await_transform(WaitEndOfFrame);
        std::suspend_always await_transform(WaitUntil&& w);

        struct ChildAwaiter;
        ChildAwaiter await_transform(Routine&& child);

        // Frames come from a small free list so that routines started every frame do not reach
        // the general heap once the list is warm.
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// Frames made ahead for routines that will run together (those of pooled pieces), so that
    /// they start without reaching the heap. Add each routine, made but not started by `make`,
    /// with how many of it may run at once; when the reserve ends, the free frames of each size
    /// cover the sum of what was added for that size. Frames are only ever added, so a reserve
    /// made again for the next level asks for nothing new.
    class FrameReserve {
    public:
        FrameReserve() = default;
        ~FrameReserve();
        FrameReserve(const FrameReserve&) = delete;
        FrameReserve& operator=(const FrameReserve&) = delete;

        template <typename Make>
        void Add(std::size_t count, Make make) {
            const Routine sample = make();
            AddForLastFrame(count);
        }

    private:
        void AddForLastFrame(std::size_t count);
        std::array<std::size_t, kFrameClasses> wanted_{};
    };

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }
    /// Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle Release() { return std::exchange(handle_, {}); }

private:
    friend struct promise_type::ChildAwaiter;
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

/// Awaiting a child routine: the child starts at once; the parent resumes when it finishes.
struct Routine::promise_type::ChildAwaiter {
    Routine child;
    bool await_ready() const noexcept { return !child.handle_ || child.handle_.done(); }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
};

inline Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine&& child) {
    return ChildAwaiter{std::move(child)};
}

/// Identifies a started routine so it can be stopped; 0 means "not started".
using RoutineId = unsigned long long;

}  // namespace engine
