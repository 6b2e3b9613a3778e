#pragma once
// The designer's advertising data: the interstitial rules (show one at every n-th entry into a
// level state) and the values data/config/ads.json gives the advertising policy and its network
// adapter. Read with the designer-data reader (ConfigReader.h): fields by their record names, enum
// values by member name, members starting with "//" are comments, unknown members are errors, and
// every reader returns "" or one message "<field path>: <rule>".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/AdsSdk.h"
#include "game/core/CustomType.h"

namespace Orvanta {

/// One interstitial rule; each rule counts on its own.
struct InterstitialAdConfiguration {
    /// The state whose entry is counted.
    IngameState ingameStateWhenShowingAd = IngameState::Ingame_CompleteLevel;
    /// An interstitial is due at every this-many-th entry (0 never fires).
    int32_t ingameStateAmountWhenShowingAd = 1;
    /// Game seconds between the decision and the showing.
    float delayTimeWhenShowingAd = 2.0f;
    /// Networks to try, in order.
    std::vector<InterstitialAdType> listInterstitialAdType;

    IngameState IngameStateWhenShowingAd() const { return ingameStateWhenShowingAd; }
    int32_t IngameStateAmountWhenShowingAd() const { return ingameStateAmountWhenShowingAd; }
    float DelayTimeWhenShowingAd() const { return delayTimeWhenShowingAd; }
    const std::vector<InterstitialAdType>& ListInterstitialAdType() const {
        return listInterstitialAdType;
    }
};

/// The advertising policy's designer-set values.
struct AdManagerConfiguration {
    BannerAdType bannerAdType = BannerAdType::NONE;  // only ADMOB shows a banner
    float delayTimeWhenShowingBannerAd = 0.5f;       // game seconds before the banner loads
    std::vector<InterstitialAdConfiguration> listInterstitialAdConfiguration;
    float delayTimeWhenShowingRewardedAd = 0.25f;  // real seconds before a rewarded shows
    float delayTimeWhenRewardingCoins = 0.5f;      // game seconds before a coin reward counts
    std::vector<RewardedAdType> listRewardedAdType;
};

/// The network adapter's designer-set values.
struct AdmobConfiguration {
    engine::AdPosition bannerPosition = engine::AdPosition::Bottom;
};

/// Everything ads.json sets, with the defaults a scene without the file would have; the only
/// place these defaults are written.
struct AdsSceneData : AdManagerConfiguration, AdmobConfiguration {};

/// All fields optional. ingameStateAmountWhenShowingAd and delayTimeWhenShowingAd must be 0 or
/// more.
std::string ReadInterstitialAdConfiguration(const nlohmann::ordered_json& object,
                                            std::string_view path,
                                            InterstitialAdConfiguration& out);
/// The whole ads.json object. All fields optional; delays must be 0 or more; bannerPosition is
/// one of Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center. On failure `out` is
/// left unchanged.
std::string ReadAdsSceneData(const nlohmann::ordered_json& object, AdsSceneData& out);

}  // namespace Orvanta
