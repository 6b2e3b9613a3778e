#pragma once
// Short bursts of small meshes flying out of a point: debris, sparks, coins. Particles live in
// world space (moving the emitter does not drag the ones already out), are simulated in Update
// (so headless tests can count them) and are drawn as meshes picked at random from a list, all
// with the system's material. The particle store is sized once; playing never allocates.

#include <cstdint>
#include <random>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace engine {

/// A value drawn uniformly between two ends (equal ends give a constant).
struct FloatRange {
    float min = 0.0f;
    float max = 0.0f;
};

struct ParticleBurst {
    float time = 0.0f;  // seconds after the start of each cycle
    int count = 10;
};

struct ColorKey {
    float time = 0.0f;  // 0 = birth, 1 = death
    glm::vec4 color{1.0f};
};

struct FloatKey {
    float time = 0.0f;  // 0 = birth, 1 = death
    float value = 1.0f;
};

enum class EmitterShape : int {
    Sphere,      // from inside a ball, flying outwards in every direction
    Hemisphere,  // the upper half (local +y) of the ball
    Cone,        // from a disc of `radius` in the local x-z plane, within `coneAngle` of local +y
};

struct ParticleSettings {
    float duration = 1.0f;  // seconds of one emission cycle
    bool looping = false;
    bool playOnEnable = false;  // start playing whenever the object becomes active
    int maxParticles = 256;     // particles beyond this are not emitted
    float rateOverTime = 0.0f;  // particles per second while emitting
    std::vector<ParticleBurst> bursts;
    FloatRange startLifetime{1.0f, 1.0f};  // seconds
    FloatRange startSpeed{5.0f, 5.0f};     // units per second
    FloatRange startSize{0.2f, 0.2f};      // uniform scale of the particle mesh
    FloatRange angularSpeed{0.0f, 0.0f};   // degrees per second about a random axis
    bool randomRotation = true;            // start at a random orientation
    float gravityModifier = 0.0f;          // times 9.81 units/s^2 downwards
    glm::vec4 startColor{1.0f};
    std::vector<ColorKey> colorOverLifetime;  // multiplies startColor; empty = constant
    std::vector<FloatKey> sizeOverLifetime;   // multiplies the size; empty = constant
    EmitterShape shape = EmitterShape::Sphere;
    float radius = 0.5f;      // units
    float coneAngle = 25.0f;  // degrees
};

class ParticleSystem : public Component {
public:
    ParticleSystem();
    ~ParticleSystem() override;

    /// Designer settings; change them before Play (maxParticles is read when playing starts).
    ParticleSettings settings;

    /// Starts a cycle from time 0 (continues when already playing).
    void Play();
    /// Stops emitting; particles already out live on.
    void Stop();
    /// Removes every particle at once.
    void Clear();
    /// Emits `count` particles now (bounded by maxParticles).
    void Emit(int count);
    /// Playing: emitting, or a finished cycle whose particles are still alive.
    bool IsPlaying() const { return playing_; }
    int ParticleCount() const { return count_; }

    /// The meshes particles are drawn with (one picked at random per particle); a small cube
    /// when the list is empty.
    void SetMeshes(std::vector<MeshRef> meshes);
    const std::vector<MeshRef>& Meshes() const { return meshes_; }
    void SetMaterial(MaterialRef material) { material_ = std::move(material); }
    const MaterialRef& GetMaterial() const { return material_; }

    /// One live particle as the renderer reads it.
    struct Particle {
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 spinAxis{0.0f, 1.0f, 0.0f};
        float spinSpeed = 0.0f;  // radians per second
        float age = 0.0f;
        float lifetime = 1.0f;
        float size = 1.0f;
        uint32_t mesh = 0;
    };
    const Particle* Particles() const { return particles_.data(); }
    /// Colour and size multiplier of a particle now.
    glm::vec4 ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

    /// Enabled systems on active objects (for the renderer).
    static const std::vector<ParticleSystem*>& All() { return Registry(); }

    /// Sizes the particle store, so that the first Play of an effect built ahead allocates
    /// nothing.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    static std::vector<ParticleSystem*>& Registry();
    float Draw(const FloatRange& r);
    void EmitOne();
    void Reserve();

    std::vector<Particle> particles_;  // the first count_ are alive
    int count_ = 0;
    std::vector<MeshRef> meshes_;
    MaterialRef material_;
    std::minstd_rand rng_;
    float cycleTime_ = 0.0f;
    float rateCarry_ = 0.0f;
    bool playing_ = false;
    bool emitting_ = false;
};

}  // namespace engine
