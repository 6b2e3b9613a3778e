#include "game/services/AdConfiguration.h"

#include <array>
#include <cmath>
#include <limits>

#include "game/core/ConfigurationJson.h"

namespace Orvanta {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::array<std::string_view, 7> kPositionNames = {
    "Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight", "Center"};

// The level records' reader with the ad data's own field kinds: counts and delays, which are
// never negative, and the banner's place on the screen.
class Reader : public JsonObjectReader {
public:
    Reader(const Json& object, std::string_view path)
        : JsonObjectReader(object, path, "top level") {}

    void Int(const char* key, int32_t& out) {
        const Json* value = Find(key, false);
        if (!value) {
            return;
        }
        if (!value->is_number_integer() ||
            (value->is_number_unsigned() ? value->get<uint64_t>() > uint64_t{INT32_MAX}
                                         : value->get<int64_t>() > INT32_MAX)) {
            Fail(key, "must be a whole number of 0 or more (got " + DescribeJson(*value) + ")");
            return;
        }
        if (value->get<int64_t>() < 0) {
            Fail(key, "must be 0 or more (got " + DescribeJson(*value) + ")");
            return;
        }
        out = static_cast<int32_t>(value->get<int64_t>());
    }

    void Seconds(const char* key, float& out) {
        const Json* value = Find(key, false);
        if (!value) {
            return;
        }
        if (!value->is_number() ||
            !(std::fabs(value->get<double>()) <= std::numeric_limits<float>::max())) {
            Fail(key, "must be a number of seconds (got " + DescribeJson(*value) + ")");
            return;
        }
        if (value->get<double>() < 0.0) {
            Fail(key, "must be 0 or more (got " + DescribeJson(*value) + ")");
            return;
        }
        out = value->get<float>();
    }

    void Position(const char* key, engine::AdPosition& out) {
        const Json* value = Find(key, false);
        if (!value) {
            return;
        }
        for (std::size_t i = 0; value->is_string() && i < kPositionNames.size(); ++i) {
            if (value->get<std::string>() == kPositionNames[i]) {
                out = static_cast<engine::AdPosition>(i);
                return;
            }
        }
        Fail(key,
             "must be one of " + JoinNames(kPositionNames) + " (got " + DescribeJson(*value) + ")");
    }

    template <typename E>
    void EnumList(const char* key, std::vector<E>& out) {
        List(key, out, ReadEnumValue<E>);
    }
};

}  // namespace

std::string ReadInterstitialAdConfiguration(const Json& object, std::string_view path,
                                            InterstitialAdConfiguration& out) {
    Reader r(object, path);
    r.Enum("ingameStateWhenShowingAd", out.ingameStateWhenShowingAd);
    r.Int("ingameStateAmountWhenShowingAd", out.ingameStateAmountWhenShowingAd);
    r.Seconds("delayTimeWhenShowingAd", out.delayTimeWhenShowingAd);
    r.EnumList("listInterstitialAdType", out.listInterstitialAdType);
    return r.Finish();
}

std::string ReadAdsSceneData(const Json& object, AdsSceneData& out) {
    AdsSceneData data = out;
    Reader r(object, "");
    r.Enum("bannerAdType", data.bannerAdType);
    r.Seconds("delayTimeWhenShowingBannerAd", data.delayTimeWhenShowingBannerAd);
    r.List("listInterstitialAdConfiguration", data.listInterstitialAdConfiguration,
           ReadInterstitialAdConfiguration);
    r.Seconds("delayTimeWhenShowingRewardedAd", data.delayTimeWhenShowingRewardedAd);
    r.Seconds("delayTimeWhenRewardingCoins", data.delayTimeWhenRewardingCoins);
    r.EnumList("listRewardedAdType", data.listRewardedAdType);
    r.Position("bannerPosition", data.bannerPosition);
    std::string error = r.Finish();
    if (error.empty()) {
        out = std::move(data);
    }
    return error;
}

}  // namespace Orvanta
