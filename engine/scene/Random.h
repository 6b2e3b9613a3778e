#pragma once
// The one random source of the engine. Integer draws include the minimum and exclude the
// maximum; float draws include both ends. Seeded from the clock unless a seed is given, so a
// run started with --seed N can be replayed.

#include <cstdint>
#include <random>

#include <glm/vec3.hpp>

namespace engine {

class Random {
public:
    static void Seed(uint64_t seed);
    static void SeedFromClock();
    /// The seed in use (the clock's, unless Seed was called).
    static uint64_t CurrentSeed();

    /// Uniform integer in [min, max); returns min when max <= min.
    static int32_t Range(int32_t min, int32_t max);
    /// Uniform float in [min, max].
    static float Range(float min, float max);
    /// Uniform float in [0, 1].
    static float Value();
    /// Uniform point inside the unit sphere.
    static glm::vec3 InsideUnitSphere();

    /// A seed for a visual effect's own generator. It comes from a stream apart from the draws
    /// above (and follows the same seed), so effects made ahead of time or played any number of
    /// times never change what the game itself draws.
    static uint32_t EffectSeed();

private:
    static std::mt19937_64& Engine();
    static std::mt19937_64& EffectEngine();
    static inline uint64_t seed_ = 0;
};

}  // namespace engine
