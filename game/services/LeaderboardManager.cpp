#include "game/services/LeaderboardManager.h"

#include <algorithm>
#include <charconv>
#include <system_error>
#include <utility>

#include "engine/app/App.h"
#include "engine/platform/Http.h"
#include "engine/platform/Log.h"
#include "game/save/PlayerDataHandler.h"

namespace Orvanta {

namespace {

// The pieces of `text` between `separator`s; empty pieces are kept only when asked for.
std::vector<std::string_view> Split(std::string_view text, char separator, bool keepEmpty) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view piece = text.substr(start, end - start);
        if (keepEmpty || !piece.empty()) {
            pieces.push_back(piece);
        }
        start = end + 1;
    }
    return pieces;
}

bool ParseLevel(std::string_view text, int32_t& level) {
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, level);
    return !text.empty() && error == std::errc() && last == end;
}

engine::HttpClient* Http() {
    engine::App* app = engine::App::Current();
    return app ? &app->Http() : nullptr;
}

}  // namespace

int LeaderboardComparer::Compare(const LeaderboardParams& x, const LeaderboardParams& y) {
    if (x.Level() < y.Level()) {
        return 1;
    }
    return x.Level() > y.Level() ? -1 : 0;
}

std::string LeaderboardManager::SetLeaderboardDataUrl() const {
    return dreamloBaseAddress + leaderboardPrivateCode;
}

std::string LeaderboardManager::GetLeaderboardDataUrl() const {
    return dreamloBaseAddress + leaderboardPublicCode;
}

std::string LeaderboardManager::Redacted(std::string text) const {
    if (leaderboardPrivateCode.empty()) {
        return text;
    }
    for (size_t at = text.find(leaderboardPrivateCode); at != std::string::npos;
         at = text.find(leaderboardPrivateCode, at + 3)) {
        text.replace(at, leaderboardPrivateCode.size(), "***");
    }
    return text;
}

bool LeaderboardManager::IsSetUsername() const {
    return !PlayerDataHandler::GetUserName().empty();
}

void LeaderboardManager::SetPlayerLeaderboardData() {
    const std::string username = PlayerDataHandler::GetUserName();
    if (username.empty()) {
        return;  // nothing to post under
    }
    const int32_t level = PlayerDataHandler::GetCurrentLevel();
    const std::string url = SetLeaderboardDataUrl() + "/add-pipe/" +
                            engine::HttpClient::EscapePathSegment(username) + "/" +
                            std::to_string(level);
    engine::Log::Info("leaderboard: posting level " + std::to_string(level) + " to " +
                      Redacted(url));
    engine::HttpClient* http = Http();
    if (!http) {
        return;
    }
    // Sent and forgotten: its answer is not read, and a lost post is made good by the next
    // completed level. Only its end is awaited, by the board reads asked for meanwhile.
    ++postsInFlight;
    http->Get(url, [this, alive = alive](const engine::HttpResponse&) {
        if (!*alive || --postsInFlight > 0) {
            return;
        }
        std::vector<std::function<void()>> waiting = std::move(readsAfterPosts);
        readsAfterPosts.clear();
        for (const auto& read : waiting) {
            read();
        }
    });
}

void LeaderboardManager::RequestList(
    std::function<void(bool succeeded, const std::string& body)> onDone) {
    // A read asked for while a post is out goes after it, so the player who has just chosen a
    // name finds it on the list shown next.
    if (postsInFlight > 0) {
        readsAfterPosts.push_back(
            [this, onDone = std::move(onDone)]() mutable { RequestList(std::move(onDone)); });
        return;
    }
    engine::HttpClient* http = Http();
    if (!http) {
        engine::Log::Error("leaderboard: no frame loop to run the request on");
        return;
    }
    http->Get(GetLeaderboardDataUrl() + "/pipe",
              [this, alive = alive, onDone = std::move(onDone)](const engine::HttpResponse& r) {
                  if (!*alive) {
                      return;
                  }
                  if (!r.succeeded) {
                      engine::Log::Warning("leaderboard: the board could not be read (" +
                                           Redacted(r.error) + ")");
                  }
                  onDone(r.succeeded, r.succeeded ? r.body : std::string());
              });
}

void LeaderboardManager::CheckConnectedToDreamloServices(ConnectedCallback callback) {
    RequestList([callback = std::move(callback)](bool succeeded, const std::string&) {
        if (callback) {
            callback(succeeded);
        }
    });
}

void LeaderboardManager::GetPlayerLeaderboardData(ListCallback callback) {
    RequestList([this, callback = std::move(callback)](bool, const std::string& body) {
        if (callback) {
            callback(SortAndCut(ParseEntries(body), maxUserAmount));
        }
    });
}

void LeaderboardManager::CheckUsernameExists(const std::string& username, ExistsCallback callback) {
    RequestList(
        [username, callback = std::move(callback)](bool succeeded, const std::string& body) {
            if (!callback) {
                return;
            }
            // Only a board that could not be read counts the name as taken; an empty answer is an
            // empty board, on which every name is free.
            if (!succeeded) {
                callback(true);
                return;
            }
            const bool anyLine = !Split(body, '\n', false).empty();
            const std::vector<LeaderboardParams> entries = ParseEntries(body);
            if (anyLine && entries.empty()) {
                // Lines, but not one entry among them: not a board, so nothing can be checked.
                callback(true);
                return;
            }
            for (const LeaderboardParams& entry : entries) {
                engine::Log::Info(entry.Username() + " " + username);
                if (entry.Username() == username) {
                    callback(true);
                    return;
                }
            }
            callback(false);
        });
}

std::vector<LeaderboardParams> LeaderboardManager::ParseEntries(std::string_view reply) {
    std::vector<LeaderboardParams> entries;
    for (const std::string_view line : Split(reply, '\n', false)) {
        const std::vector<std::string_view> fields = Split(line, '|', true);
        int32_t level = 0;
        if (fields.size() < 2 || fields[0].empty() || !ParseLevel(fields[1], level)) {
            engine::Log::Warning("leaderboard: skipped a board line that is not \"name|level\"");
            continue;
        }
        LeaderboardParams& entry = entries.emplace_back();
        entry.SetUsername(std::string(fields[0]));
        entry.SetLevel(level);
    }
    return entries;
}

std::vector<LeaderboardParams> LeaderboardManager::SortAndCut(
    std::vector<LeaderboardParams> entries, int32_t maxUserAmount) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const LeaderboardParams& x, const LeaderboardParams& y) {
                         return LeaderboardComparer::Compare(x, y) < 0;
                     });
    // The cut stops after the entry at position maxUserAmount; -1 (or any count below 1,
    // which no position matches) keeps the whole board.
    if (maxUserAmount >= 1 && entries.size() > static_cast<size_t>(maxUserAmount)) {
        entries.resize(static_cast<size_t>(maxUserAmount));
    }
    return entries;
}

void LeaderboardManager::Awake() {
    // The client joins the loop's systems now, while the scene is built: the first request
    // may come from a press, which the loop hands out while it steps its systems, and a system
    // added then would change the list being walked.
    Http();
}

void LeaderboardManager::OnDestroy() {
    *alive = false;
}

}  // namespace Orvanta
