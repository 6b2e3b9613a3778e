#pragma once
// The online leaderboard client: posts the player's level under the chosen user name, fetches
// the board (best level first, cut to the best maxUserAmount), tests whether the board can be
// reached and whether a name is taken. Requests are plain GETs of the board service's text
// protocol; every answer comes back once, on the main thread, in a later frame. A reply is read
// a slice a frame, so even the longest one the client takes costs no frame more than a sliver.
// The private (write) code never reaches a log line: a logged address shows "***" in its place.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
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

    LeaderboardManager();
    ~LeaderboardManager() override;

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
    /// Posts the saved user name with the saved level. Its answer is only logged when it failed;
    /// until then a list read meanwhile shows the posted level, as the board will.
    void SetPlayerLeaderboardData();
    /// True when the board could be read.
    void CheckConnectedToDreamloServices(ConnectedCallback callback);
    /// The board, best first and cut; empty when it is empty or could not be read.
    void GetPlayerLeaderboardData(ListCallback callback);
    /// True when an entry's name equals `username` exactly (case-sensitive), and when the
    /// board could not be read, so that no name is taken on a board nobody can check.
    void CheckUsernameExists(const std::string& username, ExistsCallback callback);

    /// Bytes of a reply read in one frame.
    static constexpr std::size_t kSliceBytes = 64 * 1024;

    /// The entries of a list answer in reply order. Empty pieces between line feeds are
    /// dropped, and so is a carriage return before a line feed; a line without a second field,
    /// whose second field is not a decimal integer or whose name is empty is skipped (the first
    /// few with a warning each, the rest counted in one).
    static std::vector<LeaderboardParams> ParseEntries(std::string_view reply);
    /// `entries` sorted highest level first (equal levels keep their order) and cut after the
    /// first `maxUserAmount` (all of them for -1).
    static std::vector<LeaderboardParams> SortAndCut(std::vector<LeaderboardParams> entries,
                                                     int32_t maxUserAmount);
    /// True for a board address the private code may travel to: any https address, and a
    /// plain http one only on this machine (127.0.0.0/8, localhost, [::1]).
    static bool IsAllowedBoardAddress(std::string_view address);
    /// `text` with the private code replaced by "***", for anything that is logged.
    std::string Redacted(std::string text) const;

    void Awake() override;
    /// Reads the next slice of the replies waiting to be read.
    void Update() override;
    void OnDestroy() override;

private:
    class LineReader;
    struct Scan;
    /// Reads `body` a slice a frame as a list (`nameWanted` empty) or a name test, then hands
    /// the scan to `onDone`.
    void StartScan(std::string body, std::string nameWanted,
                   std::function<void(Scan& scan)> onDone);
    /// `entries` with the last post's level for its name, as the board will have it.
    void MergePosted(std::vector<LeaderboardParams>& entries, std::vector<size_t>& order) const;

    /// The list request the three board operations share: `onDone` gets whether it succeeded
    /// (a 2xx answer) and the body.
    void RequestList(std::function<void(bool succeeded, const std::string& body)> onDone);
    /// False, said once in the log, when no board is set: nothing is sent anywhere then.
    bool HasBoard();
    bool saidNoBoard = false;

    // Answers that arrive after the manager is gone are dropped.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    // The last post not known to have failed: the board holds it, or soon will.
    struct Posted {
        uint64_t id = 0;
        std::string name;
        int32_t level = 0;
    };
    std::optional<Posted> posted;
    uint64_t postCount = 0;
    // Replies being read, oldest first.
    std::deque<std::unique_ptr<Scan>> scans;
};

}  // namespace Orvanta
