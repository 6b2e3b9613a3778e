/*
 * Turns the advertising JSON into the configuration records, checking ranges and names through
 * ConfigReader and returning its error text. ReadAdsSceneData reads the whole object and uses
 * ReadInterstitialAdConfiguration for each entry of the rule list.
 */
#include "game/services/AdConfiguration.h"

#include <array>

#include "game/core/ConfigReader.h"

namespace Orvanta {

namespace {

using Json = nlohmann::ordered_json;

// Seconds; a longer wait would look like an advertisement that never comes.
constexpr float kLongestDelay = 60.0f;

constexpr std::array<std::string_view, 7> kPositionNames = {
    "Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight", "Center"};

}  // namespace

std::string ReadInterstitialAdConfiguration(const Json& object, std::string_view path,
                                            InterstitialAdConfiguration& out) {
    // The path given by the caller places the messages of this rule within the whole document.
    ConfigReader r(object, path);
    r.Enum("ingameStateWhenShowingAd", out.ingameStateWhenShowingAd);
    r.Int("ingameStateAmountWhenShowingAd", out.ingameStateAmountWhenShowingAd, 0, 1000);
    r.Float("delayTimeWhenShowingAd", out.delayTimeWhenShowingAd, 0.0f, kLongestDelay);
    r.EnumList("listInterstitialAdType", out.listInterstitialAdType);
    return r.Finish();
}

std::string ReadAdsSceneData(const Json& object, AdsSceneData& out) {
    // Works on a copy that starts from the caller's values: a field left out keeps its value, and
    // an error in a later field cannot leave `out` half changed.
    AdsSceneData data = out;
    ConfigReader r(object, "");
    r.Enum("bannerAdType", data.bannerAdType);
    r.Float("delayTimeWhenShowingBannerAd", data.delayTimeWhenShowingBannerAd, 0.0f, kLongestDelay);
    r.List("listInterstitialAdConfiguration", data.listInterstitialAdConfiguration,
           ReadInterstitialAdConfiguration);
    r.Float("delayTimeWhenShowingRewardedAd", data.delayTimeWhenShowingRewardedAd, 0.0f,
            kLongestDelay);
    r.Float("delayTimeWhenRewardingCoins", data.delayTimeWhenRewardingCoins, 0.0f, kLongestDelay);
    r.EnumList("listRewardedAdType", data.listRewardedAdType);
    r.OneOf("bannerPosition", data.bannerPosition, kPositionNames);
    std::string error = r.Finish();
    // The finished copy replaces `out` only when no field failed.
    if (error.empty()) {
        out = std::move(data);
    }
    return error;
}

}  // namespace Orvanta
