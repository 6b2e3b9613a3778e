#include "engine/scene/Random.h"

#include <chrono>

namespace engine {

std::mt19937_64& Random::Engine() {
    static std::mt19937_64 engine = [] {
        seed_ = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        return std::mt19937_64(seed_);
    }();
    return engine;
}

namespace {
// Keeps the effect stream apart from the game's stream under the same seed.
constexpr uint64_t kEffectStreamSalt = 0x9e3779b97f4a7c15ULL;
}  // namespace

std::mt19937_64& Random::EffectEngine() {
    static std::mt19937_64 engine(CurrentSeed() ^ kEffectStreamSalt);
    return engine;
}

void Random::Seed(uint64_t seed) {
    Engine().seed(seed);
    seed_ = seed;
    EffectEngine().seed(seed ^ kEffectStreamSalt);
}

void Random::SeedFromClock() {
    Seed(static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
}

uint64_t Random::CurrentSeed() {
    Engine();
    return seed_;
}

int32_t Random::Range(int32_t min, int32_t max) {
    if (max <= min) {
        return min;
    }
    // Drawn by hand rather than with std::uniform_int_distribution so that a seed gives the same
    // sequence with every standard library.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t draw;
    do {
        draw = Engine()();
    } while (draw >= limit);
    return static_cast<int32_t>(min + static_cast<int64_t>(draw % span));
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 reach both 0 and 1 exactly.
    const uint64_t bits = Engine()() >> 40;
    return static_cast<float>(static_cast<double>(bits) / 16777215.0);
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

glm::vec3 Random::InsideUnitSphere() {
    for (;;) {
        glm::vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) {
            return p;
        }
    }
}

uint32_t Random::EffectSeed() {
    // Above 0: a linear congruential generator stays at 0 once seeded with it.
    return static_cast<uint32_t>(EffectEngine()() % 0x7ffffffeULL) + 1u;
}

}  // namespace engine
