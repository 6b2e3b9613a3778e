#pragma once
// The online leaderboard client: posts the player's level under the chosen user name, fetches
// the board (best level first, cut to the best maxUserAmount), tests whether the board can be
// reached and whether a name is taken. Requests are plain GETs of the board service's text
// protocol; every answer comes back once, on the main thread, in a later frame. The private
// (write) code never reaches a log line: a logged address shows "***" in its place.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

namespace Orvanta {

/// One entry of the board: a user name and the level reached.
class LeaderboardParams {
public:
    const std::string& Username() const { return username; }
    int32_t Level() const { return level; }
    void SetUsername(std::string value) { username = std::move(value); }
    void SetLevel(int32_t value) { level = value; }

private:
    std::string username;
    int32_t level = 0;
};

/// Orders entries highest level first.
class LeaderboardComparer {
public:
    /// 1 when x's level is lower than y's, -1 when higher, 0 when equal.
    static int Compare(const LeaderboardParams& x, const LeaderboardParams& y);
};

class LeaderboardManager : public engine::Component {
public:
    using ConnectedCallback = std::function<void(bool connected)>;
    using ListCallback = std::function<void(const std::vector<LeaderboardParams>& list)>;
    using ExistsCallback = std::function<void(bool exists)>;

    // Designer-set; the address and both codes come from the settings LEADERBOARD_URL,
    // LEADERBOARD_PRIVATE_CODE and LEADERBOARD_PUBLIC_CODE.
    int32_t maxUserAmount = 100;  // best entries handed on; -1 = all
    std::string leaderboardPrivateCode;
    std::string leaderboardPublicCode;
    std::string dreamloBaseAddress;  // scheme, host and "/lb/", ending with a slash

    /// The base address with the private code: where levels are posted.
    std::string SetLeaderboardDataUrl() const;
    /// The base address with the public code: where the board is read.
    std::string GetLeaderboardDataUrl() const;

    /// True when a user name is saved.
    bool IsSetUsername() const;
    /// Posts the saved user name with the saved level; the answer is not read, but board reads
    /// asked for before it ended go after it.
    void SetPlayerLeaderboardData();
    /// True when the board could be read.
    void CheckConnectedToDreamloServices(ConnectedCallback callback);
    /// The board, best first and cut; empty when it is empty or could not be read.
    void GetPlayerLeaderboardData(ListCallback callback);
    /// True when an entry's name equals `username` exactly (case-sensitive), and when the
    /// board could not be read, so that no name is taken on a board nobody can check.
    void CheckUsernameExists(const std::string& username, ExistsCallback callback);

    /// The entries of a list answer in reply order. Empty pieces between line feeds are
    /// dropped; a line without a second field, whose second field is not a decimal integer or
    /// whose name is empty is skipped with one warning.
    static std::vector<LeaderboardParams> ParseEntries(std::string_view reply);
    /// `entries` sorted highest level first (equal levels keep their order) and cut after the
    /// first `maxUserAmount` (all of them for -1).
    static std::vector<LeaderboardParams> SortAndCut(std::vector<LeaderboardParams> entries,
                                                     int32_t maxUserAmount);
    /// `text` with the private code replaced by "***", for anything that is logged.
    std::string Redacted(std::string text) const;

    void Awake() override;
    void OnDestroy() override;

private:
    /// The list request the three board operations share: `onDone` gets whether it succeeded
    /// (a 2xx answer) and the body.
    void RequestList(std::function<void(bool succeeded, const std::string& body)> onDone);

    // Answers that arrive after the manager is gone are dropped.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    // Posts not yet ended, and the board reads that wait for them.
    int postsInFlight = 0;
    std::vector<std::function<void()>> readsAfterPosts;
};

}  // namespace Orvanta
