#include "game/bot/BotProfile.h"

#include <array>

namespace Orvanta {

namespace {

using Buying = BotProfile::Buying;

// The players the game is tuned for. A casual player notices a new platform a quarter to
// nearly half a second after the bounce starts, picks the best tile every other time and comes
// down within a metre of where it aimed (a tile is 3.5 wide); a novice misses by nearly twice
// that, drags more slowly and never touches the upgrades. Drag speeds are those of a thumb:
// about two screen widths a second for the expert, one and a third for the casual player and
// one for the novice.
constexpr std::array<BotProfile, 3> kProfiles{{
    {"expert", 0.0f, 0.0f, 1.0f, 0.0f, 0.034f, Buying::MostDamage},
    {"casual", 0.25f, 0.4f, 0.5f, 1.0f, 0.022f, Buying::WidestThenRate},
    {"novice", 0.25f, 0.4f, 0.5f, 1.8f, 0.016f, Buying::WidestOnly},
}};

}  // namespace

const BotProfile* FindBotProfile(std::string_view name) {
    for (const BotProfile& profile : kProfiles) {
        if (profile.name == name) {
            return &profile;
        }
    }
    return nullptr;
}

std::span<const BotProfile> BotProfiles() {
    return kProfiles;
}

const BotProfile& DefaultBotProfile() {
    return kProfiles[0];
}

float BotDice::Between(float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(engine_);
}

bool BotDice::Chance(float p) {
    return Between(0.0f, 1.0f) < p;
}

std::size_t BotDice::Index(std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(engine_);
}

}  // namespace Orvanta
