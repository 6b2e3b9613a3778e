#include "engine/scene/Routine.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"

namespace engine {

namespace {
// Size classes of 64 bytes up to 4 KiB; bigger frames go to the general heap.
constexpr std::size_t kClassSize = 64;
constexpr std::size_t kClasses = Routine::kFrameClasses;
// Free-list room made up front per size, so that the first frames given back need none.
constexpr std::size_t kFramesPerClass = 128;
// The size of the frame made last, for FrameReserve (frames are made on the main thread).
std::size_t gLastFrameSize = 0;

struct FramePool {
    FramePool() {
        for (auto& list : free) {
            list.reserve(kFramesPerClass);
        }
    }
    std::array<std::vector<void*>, kClasses> free;
    ~FramePool() {
        for (auto& list : free) {
            for (void* p : list) {
                ::operator delete(p);
            }
        }
    }
};

FramePool& Pool() {
    static FramePool pool;
    return pool;
}

std::size_t ClassOf(std::size_t size) {
    return (size + kClassSize - 1) / kClassSize;
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    gLastFrameSize = size;
    const std::size_t c = ClassOf(size);
    if (c < kClasses) {
        auto& list = Pool().free[c];
        if (!list.empty()) {
            void* p = list.back();
            list.pop_back();
            return p;
        }
        return ::operator new(c* kClassSize);
    }
    return ::operator new(size);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept {
    const std::size_t c = ClassOf(size);
    if (c < kClasses) {
        auto& list = Pool().free[c];
        // The free list only grows to the peak number of live frames of one size.
        try {
            list.push_back(p);
            return;
        } catch (...) {
        }
    }
    ::operator delete(p);
}

void Routine::FrameReserve::AddForLastFrame(std::size_t count) {
    const std::size_t c = ClassOf(gLastFrameSize);
    if (c < kClasses) {
        wanted_[c] += count;
    }
}

Routine::FrameReserve::~FrameReserve() {
    for (std::size_t c = 0; c < kClasses; ++c) {
        auto& list = Pool().free[c];
        try {
            // With room besides for the frames of other routines of the size that end at once.
            list.reserve(std::max(list.capacity(), wanted_[c] + kFramesPerClass));
            while (list.size() < wanted_[c]) {
                list.push_back(::operator new(c* kClassSize));
            }
        } catch (const std::bad_alloc&) {
            return;  // the rest are made when they are needed
        }
    }
}

void Routine::promise_type::unhandled_exception() {
    Log::Error("a timed routine threw an exception; it ends here");
    wait = WaitKind::None;
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = WaitKind::NextFrame;
    waitFrame = Time::FrameCount();
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
    wait = WaitKind::Seconds;
    waitFrame = Time::FrameCount();
    until = Time::TimeSinceStart() + w.seconds;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitRealSeconds w) {
    wait = WaitKind::RealSeconds;
    waitFrame = Time::FrameCount();
    until = Time::RealTimeSinceStart() + w.seconds;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitPhysicsStep) {
    wait = WaitKind::PhysicsStep;
    waitStep = Time::PhysicsStepCount();
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitEndOfFrame) {
    wait = WaitKind::EndOfFrame;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil&& w) {
    wait = WaitKind::Until;
    waitFrame = Time::FrameCount();
    predicate = std::move(w.predicate);
    return {};
}

bool Routine::promise_type::ChildAwaiter::await_suspend(Handle parentHandle) {
    promise_type& parent = parentHandle.promise();
    promise_type& c = child.handle_.promise();
    Scene* scene = Scene::Current();
    if (!scene || !parent.owner) {
        return false;
    }
    c.owner = parent.owner;
    c.parent = &parent;
    parent.wait = WaitKind::Child;
    scene->RegisterChild(child.handle_);
    scene->Resume(child.handle_);
    if (!child.handle_.done()) {
        return true;
    }
    // A child that finished without waiting lets the parent go on at once.
    scene->Unregister(child.handle_);
    if (parent.killed) {
        return true;
    }
    parent.wait = WaitKind::None;
    return false;
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) {
            handle_.destroy();
        }
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) {
        handle_.destroy();
    }
}

}  // namespace engine
