/*
 * Turns parsed JSON objects into advertising settings and answers with an empty string on success
 * or one message that names the place of the error. Each read function builds a Reader over one
 * object, asks it for the fields by key and ends with Finish, which has to come last because it
 * judges unknown fields by the keys asked for until then. A field that is absent leaves its target
 * as it was. Lists of rules nest: the outer Reader calls the rule function for each element, and
 * that function builds a Reader of its own.
 */
#include "game/others/AdConfiguration.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace Orvanta {

namespace {

using Json = nlohmann::ordered_json;

// The order is part of the meaning: Position casts the index of the matching name straight to
// engine::AdPosition.
constexpr std::array<std::string_view, 7> kPositionNames = {
    "Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight", "Center"};

// An empty path adds no dot, so a top-level field is named alone, while "rules[0]" and "delay"
// give "rules[0].delay".
std::string JoinPath(std::string_view path, std::string_view field) {
    std::string result(path);
    if (!result.empty()) {
        result += '.';
    }
    result += field;
    return result;
}

std::string Describe(const Json& value) {
    if (value.is_number() || value.is_boolean()) {
        return value.dump();
    }
    if (value.is_string()) {
        // The replace handler keeps dump from throwing on invalid UTF-8, so a bad text can still
        // be reported.
        std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
        // The limit counts bytes of the dumped form, quotes and escapes included: 38 plain
        // characters are shown, 39 become "a text".
        return text.size() > 40 ? "a text" : text;
    }
    return std::string(value.is_array() ? "a list" : value.is_object() ? "an object" : "null");
}

template <std::size_t N>
std::string NameList(const std::array<std::string_view, N>& names) {
    std::string list;
    for (std::string_view name : names) {
        if (!list.empty()) {
            list += ", ";
        }
        list += name;
    }
    return list;
}

// Reads the members of one object; the first wrong value wins, and a member nobody asked for
// is reported once everything else is right, so a misspelt field cannot fall back unnoticed.
class Reader {
public:
    // Keeps a reference to the object, which must outlive the reader; the path is copied.
    Reader(const Json& object, std::string_view path) : object_(object), path_(path) {
        if (!object.is_object()) {
            error_ = (path_.empty() ? std::string("top level") : path_) +
                     ": must be an object (got " + Describe(object) + ")";
        }
    }

    void Int(const char* key, int32_t& out) {
        const Json* value = Find(key);
        if (!value) {
            return;
        }
        // A number written as 3.0 is refused here. Unsigned values are compared as uint64_t, since
        // a huge one read as int64_t could turn negative and get past the upper limit. 2147483648
        // stops here, -1 at the next test.
        if (!value->is_number_integer() ||
            (value->is_number_unsigned() ? value->get<uint64_t>() > uint64_t{INT32_MAX}
                                         : value->get<int64_t>() > INT32_MAX)) {
            Fail(key, "must be a whole number of 0 or more (got " + Describe(*value) + ")");
            return;
        }
        if (value->get<int64_t>() < 0) {
            Fail(key, "must be 0 or more (got " + Describe(*value) + ")");
            return;
        }
        out = static_cast<int32_t>(value->get<int64_t>());
    }

    void Seconds(const char* key, float& out) {
        const Json* value = Find(key);
        if (!value) {
            return;
        }
        // Written as a negated comparison so that NaN fails too. 1e39 is refused because it does
        // not fit a float.
        if (!value->is_number() ||
            !(std::fabs(value->get<double>()) <= std::numeric_limits<float>::max())) {
            Fail(key, "must be a number of seconds (got " + Describe(*value) + ")");
            return;
        }
        if (value->get<double>() < 0.0) {
            Fail(key, "must be 0 or more (got " + Describe(*value) + ")");
            return;
        }
        out = value->get<float>();
    }

    template <typename E>
    void Enum(const char* key, E& out) {
        const Json* value = Find(key);
        if (!value) {
            return;
        }
        std::optional<E> member;
        if (value->is_string()) {
            member = EnumFromName<E>(value->get<std::string>());
        }
        if (!member) {
            Fail(key, "must be one of " + NameList(EnumNames<E>::names) + " (got " +
                          Describe(*value) + ")");
            return;
        }
        out = *member;
    }

    void Position(const char* key, engine::AdPosition& out) {
        const Json* value = Find(key);
        if (!value) {
            return;
        }
        // A value that is not a string skips the loop and reaches the same failure as an unknown
        // name; get<std::string> would throw on it.
        for (std::size_t i = 0; value->is_string() && i < kPositionNames.size(); ++i) {
            if (value->get<std::string>() == kPositionNames[i]) {
                out = static_cast<engine::AdPosition>(i);
                return;
            }
        }
        Fail(key, "must be one of " + NameList(kPositionNames) + " (got " + Describe(*value) + ")");
    }

    template <typename E>
    void EnumList(const char* key, std::vector<E>& out) {
        const Json* value = Find(key);
        if (!value) {
            return;
        }
        if (!value->is_array()) {
            Fail(key, "must be a list (got " + Describe(*value) + ")");
            return;
        }
        // Gathered apart so that a bad element leaves the target list untouched. A good list
        // replaces the old one, even when it is empty.
        std::vector<E> items;
        for (std::size_t i = 0; i < value->size(); ++i) {
            const Json& item = (*value)[i];
            std::optional<E> member;
            if (item.is_string()) {
                member = EnumFromName<E>(item.get<std::string>());
            }
            if (!member) {
                // Set directly because Fail cannot add the element's index to the path.
                error_ = JoinPath(path_, key) + "[" + std::to_string(i) + "]: must be one of " +
                         NameList(EnumNames<E>::names) + " (got " + Describe(item) + ")";
                return;
            }
            items.push_back(*member);
        }
        out = std::move(items);
    }

    void Rules(const char* key, std::vector<InterstitialAdConfiguration>& out) {
        const Json* value = Find(key);
        if (!value) {
            return;
        }
        if (!value->is_array()) {
            Fail(key, "must be a list (got " + Describe(*value) + ")");
            return;
        }
        // Elements start from the struct's defaults, so a field missing in a rule does not inherit
        // from the rule previously at that index.
        std::vector<InterstitialAdConfiguration> rules(value->size());
        for (std::size_t i = 0; i < value->size(); ++i) {
            const std::string itemPath = JoinPath(path_, key) + "[" + std::to_string(i) + "]";
            // The nested message already carries the full path, such as
            // "listInterstitialAdConfiguration[2].delayTimeWhenShowingAd", and is kept unchanged.
            std::string error = ReadInterstitialAdConfiguration((*value)[i], itemPath, rules[i]);
            if (!error.empty()) {
                error_ = std::move(error);
                return;
            }
        }
        out = std::move(rules);
    }

    std::string Finish() const {
        if (!error_.empty()) {
            return error_;
        }
        for (const auto& member : object_.items()) {
            const std::string& key = member.key();
            // Keys that start with "//" serve as notes inside the JSON and are never reported.
            if (key.starts_with("//")) {
                continue;
            }
            bool known = false;
            for (std::string_view k : known_) {
                known = known || k == key;
            }
            if (!known) {
                return JoinPath(path_, key) + ": unknown field";
            }
        }
        return {};
    }

private:
    // Returns null for an absent key and also after any error, which turns later reads into no-ops
    // and preserves the first message. A JSON null counts as present, so the caller's type check
    // rejects it.
    const Json* Find(const char* key) {
        // Stored as a view, so the key's characters must outlive the reader; the callers pass
        // literals.
        known_.emplace_back(key);
        if (!error_.empty()) {
            return nullptr;
        }
        const auto it = object_.find(key);
        return it == object_.end() ? nullptr : &*it;
    }

    void Fail(const char* key, const std::string& rule) {
        error_ = JoinPath(path_, key) + ": " + rule;
    }

    const Json& object_;
    std::string path_;
    std::string error_;
    std::vector<std::string_view> known_;
};

}  // namespace

// Fields are written to the target as they are read, so after an error it may be partly filled;
// Rules then drops its whole temporary list.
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
    // Starting from the current values keeps those the JSON omits, and working on a copy means a
    // failed read changes nothing in the target.
    AdsSceneData data = out;
    Reader r(object, "");
    r.Enum("bannerAdType", data.bannerAdType);
    r.Seconds("delayTimeWhenShowingBannerAd", data.delayTimeWhenShowingBannerAd);
    r.Rules("listInterstitialAdConfiguration", data.listInterstitialAdConfiguration);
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
