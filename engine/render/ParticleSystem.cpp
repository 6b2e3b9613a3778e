/*
 * Simulates particles in a preallocated array whose first count_ entries are alive. Play resets
 * the cycle and turns emission on; Update then ages and moves the live particles, removes the dead
 * ones and emits new ones from bursts and a steady rate. emitting_ says that new particles are
 * still coming, while playing_ stays true until the last one has died. The renderer reads the live
 * range and asks ColorOf and SizeOf for each particle's current look.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/scene/Random.h"
#include "engine/scene/ReservedVector.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
constexpr float kGravity = 9.81f;
// Shortest cycle we run: a zero duration would otherwise spin the emission loop forever.
constexpr float kMinDuration = 1e-3f;

// Piecewise linear curve lookup; the keys must be sorted by time. Before the first key and after
// the last one, the nearest key's value holds. With value 0 at time 0 and value 1 at time 0.5, t =
// 0.25 gives f = 0.5 and the result 0.5.
template <typename Key, typename Value>
Value Evaluate(const std::vector<Key>& keys, float t, Value Key::*field, Value constant) {
    if (keys.empty()) {
        return constant;
    }
    if (t <= keys.front().time) {
        return keys.front().*field;
    }
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const Key& a = keys[i - 1];
            const Key& b = keys[i];
            const float span = b.time - a.time;
            const float f = span > 0.0f ? (t - a.time) / span : 1.0f;
            return a.*field + (b.*field - a.*field) * f;
        }
    }
    return keys.back().*field;
}
}  // namespace

std::vector<ParticleSystem*>& ParticleSystem::Registry() {
    static std::vector<ParticleSystem*> list = ReservedVector<ParticleSystem*>();
    return list;
}

ParticleSystem::ParticleSystem()
    // Seeded from the engine's source so a run with a fixed seed replays its effects too.
    : material_(MakeMaterial("Particle")), rng_(Random::EffectSeed()) {
    material_->castShadows = false;
}

ParticleSystem::~ParticleSystem() {
    std::erase(Registry(), this);
}

void ParticleSystem::Awake() {
    Reserve();
}

void ParticleSystem::OnEnable() {
    Registry().push_back(this);
    if (settings.playOnEnable) {
        Play();
    }
}

void ParticleSystem::OnDisable() {
    std::erase(Registry(), this);
    // A switched-off effect takes its particles with it; the next activation starts clean.
    count_ = 0;
    playing_ = false;
    emitting_ = false;
}

void ParticleSystem::Reserve() {
    const auto wanted = static_cast<std::size_t>(std::max(0, settings.maxParticles));
    if (particles_.size() != wanted) {
        particles_.resize(wanted);
        // Shrinking the store cuts off the live particles at its end, so the count has to come
        // down with it.
        count_ = std::min(count_, static_cast<int>(wanted));
    }
}

void ParticleSystem::Play() {
    // Only a running emission blocks a restart: a system that has stopped emitting starts a new
    // cycle here and keeps the particles still in flight.
    if (emitting_) {
        return;
    }
    Reserve();
    cycleTime_ = 0.0f;
    rateCarry_ = 0.0f;
    playing_ = true;
    emitting_ = true;
}

void ParticleSystem::Stop() {
    emitting_ = false;
    playing_ = count_ > 0;
}

void ParticleSystem::Clear() {
    count_ = 0;
    playing_ = emitting_;
}

void ParticleSystem::SetMeshes(std::vector<MeshRef> meshes) {
    meshes_ = std::move(meshes);
}

float ParticleSystem::Draw(const FloatRange& r) {
    return r.min + (r.max - r.min) * std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_);
}

void ParticleSystem::Emit(int count) {
    Reserve();
    for (int i = 0; i < count && count_ < static_cast<int>(particles_.size()); ++i) {
        EmitOne();
    }
    if (count_ > 0) {
        playing_ = true;
    }
}

void ParticleSystem::EmitOne() {
    auto unit = [this] {
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        // Rejection sampling: points of the cube that fall outside the unit ball are drawn again,
        // which makes the directions uniform. Vectors close to zero are refused too, since their
        // direction would be mostly rounding error.
        for (;;) {
            const glm::vec3 v(u(rng_), u(rng_), u(rng_));
            const float len2 = glm::dot(v, v);
            if (len2 > 1e-4f && len2 <= 1.0f) {
                return v / std::sqrt(len2);
            }
        }
    };
    std::uniform_real_distribution<float> u01(0.0f, 1.0f);
    const ParticleSettings& s = settings;
    glm::vec3 localPos(0.0f);
    glm::vec3 localDir(0.0f, 1.0f, 0.0f);
    switch (s.shape) {
        case EmitterShape::Sphere:
        case EmitterShape::Hemisphere:
            localDir = unit();
            if (s.shape == EmitterShape::Hemisphere) {
                localDir.y = std::abs(localDir.y);
            }
            // The cube root spreads the points evenly through the ball's volume: a draw of 0.125
            // lands at half the radius, which encloses an eighth of the volume.
            localPos = localDir * (s.radius * std::cbrt(u01(rng_)));
            break;
        case EmitterShape::Cone: {
            // The square root does the same for a disc: a draw of 0.25 lands at half the radius,
            // which encloses a quarter of the area.
            const float r = s.radius * std::sqrt(u01(rng_));
            const float a = glm::two_pi<float>() * u01(rng_);
            localPos = glm::vec3(r * std::cos(a), 0.0f, r * std::sin(a));
            const float tilt = glm::radians(s.coneAngle) * std::sqrt(u01(rng_));
            const float b = glm::two_pi<float>() * u01(rng_);
            localDir = glm::vec3(std::cos(b) * std::sin(tilt), std::cos(tilt),
                                 std::sin(b) * std::sin(tilt));
            break;
        }
    }
    const Transform& t = GetTransform();
    const glm::quat rot = t.Rotation();
    Particle& p = particles_[static_cast<std::size_t>(count_++)];
    p.position = t.Position() + rot * localPos;
    p.velocity = rot * localDir * Draw(s.startSpeed);
    p.rotation = s.randomRotation ? glm::angleAxis(glm::two_pi<float>() * u01(rng_), unit()) : rot;
    p.spinAxis = unit();
    p.spinSpeed = glm::radians(Draw(s.angularSpeed));
    p.age = 0.0f;
    p.lifetime = std::max(1e-3f, Draw(s.startLifetime));
    p.size = Draw(s.startSize);
    p.mesh = meshes_.empty() ? 0u : static_cast<uint32_t>(rng_() % meshes_.size());
}

void ParticleSystem::Update() {
    if (!playing_) {
        return;
    }
    const float dt = Time::DeltaTime();
    const float fall = kGravity * settings.gravityModifier * dt;
    for (int i = 0; i < count_;) {
        Particle& p = particles_[static_cast<std::size_t>(i)];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last live particle fills the gap and i stays where it is, so the moved one is
            // still updated in this frame. The order of particles is not kept.
            p = particles_[static_cast<std::size_t>(--count_)];
            continue;
        }
        p.velocity.y -= fall;
        p.position += p.velocity * dt;
        if (p.spinSpeed != 0.0f) {
            p.rotation = glm::angleAxis(p.spinSpeed * dt, p.spinAxis) * p.rotation;
        }
        ++i;
    }

    // Emission, split at cycle ends so a looping burst fires once per cycle even in a long frame.
    const float duration = std::max(kMinDuration, settings.duration);
    // Emission runs after the movement loop, so a new particle keeps age 0 and its birth position
    // until the next Update.
    float remaining = dt;
    while (emitting_ && remaining > 0.0f) {
        const float step = std::min(remaining, duration - cycleTime_);
        const float from = cycleTime_;
        const float to = cycleTime_ + step;
        for (const ParticleBurst& b : settings.bursts) {
            const float at = std::max(0.0f, b.time);
            // The interval is half open, so a burst on the border of two steps fires in one of
            // them only. A burst timed at or past the duration is not reached.
            if (at >= from && at < to) {
                Emit(b.count);
            }
        }
        // Fractions of a particle carry over. At 10 per second and steps of 0.016 s each step adds
        // 0.16, so from an empty carry the first particle comes on the seventh step, with 0.12
        // left over.
        rateCarry_ += settings.rateOverTime * step;
        const int n = static_cast<int>(rateCarry_);
        rateCarry_ -= static_cast<float>(n);
        Emit(n);
        cycleTime_ = to;
        remaining -= step;
        if (cycleTime_ >= duration) {
            cycleTime_ = 0.0f;
            emitting_ = settings.looping;
        }
    }
    if (!emitting_ && count_ == 0) {
        playing_ = false;
    }
}

glm::vec4 ParticleSystem::ColorOf(const Particle& p) const {
    const float t = p.age / p.lifetime;
    return settings.startColor *
           Evaluate(settings.colorOverLifetime, t, &ColorKey::color, glm::vec4(1.0f));
}

float ParticleSystem::SizeOf(const Particle& p) const {
    return p.size * Evaluate(settings.sizeOverLifetime, p.age / p.lifetime, &FloatKey::value, 1.0f);
}

}  // namespace engine
