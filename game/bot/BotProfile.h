#pragma once
// The kinds of player the autoplay bot can be. `expert` is the bot as it always played: it
// reacts at once, aims at the best tile it can reach and spends its points where they do the
// most damage. The others play the way people new to the game do: they see a new platform a
// moment late, often go for any tile that looks safe, miss the middle of it and drag slower,
// and spend their points the obvious way. Every number of every profile is in the one table in
// BotProfile.cpp (and in the README), so that tuning the game against them means reading one
// place.

#include <cstdint>
#include <random>
#include <span>
#include <string_view>

namespace Orvanta {

struct BotProfile {
    /// How the points are spent on the upgrade panel.
    enum class Buying : int32_t {
        MostDamage,      // weighs every pattern and upgrade for the most damage on a wall
        WidestThenRate,  // the widest pattern affordable, then fire rate, power, distance
        WidestOnly,      // the widest pattern affordable, nothing else
    };

    std::string_view name;
    /// Seconds between a new platform (the start of an arc) and the first touch of it; a new
    /// delay is drawn from [min, max] for every arc, and the tank waits as long before it
    /// turns towards a new coin.
    float reactionMinSeconds = 0.0f;
    float reactionMaxSeconds = 0.0f;
    /// Probability that an arc aims at the best reachable tile; otherwise at a random tile
    /// without an obstacle (or the best one when there is none).
    float bestTileChance = 1.0f;
    /// World units: the aim lands anywhere within this far of the tile's middle (sideways).
    float missWorldUnits = 0.0f;
    /// The finger's top speed in a drag, as a share of the screen width per frame.
    float dragStepShare = 0.034f;
    Buying buying = Buying::MostDamage;

    /// Whether it plays with delays and misses at all (only `expert` does not).
    bool Hesitates() const { return reactionMaxSeconds > 0.0f; }
};

/// The profile named `name`, or nullptr.
const BotProfile* FindBotProfile(std::string_view name);
/// Every profile, `expert` first.
std::span<const BotProfile> BotProfiles();
/// The profile the bot plays when none is asked for.
const BotProfile& DefaultBotProfile();

/// The bot's own dice. They are seeded from the game's seed but kept apart from the game's
/// random source, so the track a seed builds is the same whoever plays it, and a seeded run
/// replays.
class BotDice {
public:
    explicit BotDice(uint64_t seed) : engine_(seed) {}
    /// Uniform in [lo, hi].
    float Between(float lo, float hi);
    /// True with probability p.
    bool Chance(float p);
    /// Uniform index in [0, count); count must be above 0.
    std::size_t Index(std::size_t count);

private:
    std::mt19937_64 engine_;
};

}  // namespace Orvanta
