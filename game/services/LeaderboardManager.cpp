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

// Lines of one reply named in a warning of their own; the rest are counted in one more.
constexpr int kWarnedLines = 3;
// Names of a name test logged beside the name looked for.
constexpr int kLoggedNames = 5;

bool ParseLevel(std::string_view text, int32_t& level) {
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, level);
    return !text.empty() && error == std::errc() && last == end;
}

engine::HttpClient* Http() {
    engine::App* app = engine::App::Current();
    return app ? &app->Http() : nullptr;
}

// Highest level first; equal levels in reply order.
struct Ranked {
    const std::vector<LeaderboardParams>* entries;
    const std::vector<size_t>* order;
    bool operator()(size_t a, size_t b) const {
        const int32_t la = (*entries)[a].Level();
        const int32_t lb = (*entries)[b].Level();
        return la != lb ? la > lb : (*order)[a] < (*order)[b];
    }
};

std::vector<size_t> Ranks(const std::vector<LeaderboardParams>& entries,
                          const std::vector<size_t>& order, size_t keep) {
    std::vector<size_t> ranks(entries.size());
    for (size_t i = 0; i < ranks.size(); ++i) {
        ranks[i] = i;
    }
    const Ranked ranked{&entries, &order};
    if (keep < ranks.size()) {
        std::nth_element(ranks.begin(), ranks.begin() + static_cast<std::ptrdiff_t>(keep),
                         ranks.end(), ranked);
        ranks.resize(keep);
    }
    std::sort(ranks.begin(), ranks.end(), ranked);
    return ranks;
}

}  // namespace

// Reads a reply line by line: the lines that are entries, and a count of those that are not.
class LeaderboardManager::LineReader {
public:
    explicit LineReader(std::string_view text) : text_(text) {}

    bool Done() const { return at_ >= text_.size(); }
    size_t At() const { return at_; }
    int Lines() const { return lines_; }
    int Skipped() const { return skipped_; }

    // The next entry, reading no further than byte `until`; false when none was found there.
    bool Next(size_t until, std::string_view& name, int32_t& level) {
        while (at_ < text_.size() && at_ < until) {
            size_t end = text_.find('\n', at_);
            end = end == std::string_view::npos ? text_.size() : end;
            std::string_view line = text_.substr(at_, end - at_);
            at_ = end + 1;
            // A board whose lines end in CRLF means the same lines.
            if (!line.empty() && line.back() == '\r') {
                line.remove_suffix(1);
            }
            if (line.empty()) {
                continue;
            }
            ++lines_;
            const size_t bar = line.find('|');
            std::string_view field;
            if (bar != std::string_view::npos) {
                field = line.substr(bar + 1);
                field = field.substr(0, field.find('|'));
            }
            if (bar == 0 || bar == std::string_view::npos || !ParseLevel(field, level)) {
                if (++skipped_ <= kWarnedLines) {
                    engine::Log::Warning(
                        "leaderboard: skipped a board line that is not \"name|level\"");
                }
                continue;
            }
            name = line.substr(0, bar);
            return true;
        }
        return false;
    }

    // One warning for the lines skipped past the few already named.
    void Summarise() const {
        if (skipped_ > kWarnedLines) {
            engine::Log::Warning("leaderboard: skipped " + std::to_string(skipped_ - kWarnedLines) +
                                 " more board lines that are not \"name|level\"");
        }
    }

private:
    std::string_view text_;
    size_t at_ = 0;
    int lines_ = 0;
    int skipped_ = 0;
};

// One reply being read: for a list the best entries so far (at most about twice the cut,
// pruned as it goes, so a board of half a million lines is never held or sorted whole), for a
// name test whether the name has turned up.
struct LeaderboardManager::Scan {
    std::string body;
    std::string nameWanted;
    LineReader reader{std::string_view()};
    std::vector<LeaderboardParams> entries;
    std::vector<size_t> order;  // each entry's place in the reply
    bool found = false;
    int logged = 0;
    std::function<void(Scan&)> onDone;
};

LeaderboardManager::LeaderboardManager() = default;
LeaderboardManager::~LeaderboardManager() = default;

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

bool LeaderboardManager::IsAllowedBoardAddress(std::string_view address) {
    const auto startsWith = [&address](std::string_view prefix) {
        if (address.size() < prefix.size()) {
            return false;
        }
        for (size_t i = 0; i < prefix.size(); ++i) {
            const char c = address[i];
            if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != prefix[i]) {
                return false;
            }
        }
        return true;
    };
    if (startsWith("https://")) {
        return true;
    }
    if (!startsWith("http://")) {
        return false;
    }
    std::string_view authority = address.substr(7);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    const size_t at = authority.rfind('@');
    const std::string_view host =
        at == std::string_view::npos ? authority : authority.substr(at + 1);
    if (host == "[::1]" || host.starts_with("[::1]:")) {
        return true;
    }
    const std::string_view name = host.substr(0, host.find(':'));
    if (name == "localhost") {
        return true;
    }
    // 127.a.b.c, each part a decimal number up to 255.
    if (!name.starts_with("127.")) {
        return false;
    }
    int parts = 0;
    size_t start = 0;
    while (start <= name.size()) {
        const size_t dot = std::min(name.find('.', start), name.size());
        int value = 0;
        const std::string_view part = name.substr(start, dot - start);
        const auto [last, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || error != std::errc() || last != part.data() + part.size() ||
            value > 255) {
            return false;
        }
        ++parts;
        start = dot + 1;
    }
    return parts == 4;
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
    if (!HasBoard()) {
        return;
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
    // The board will hold this level under the name; a list read before it has caught up
    // shows it anyway. A lost post is made good by the next completed level.
    const uint64_t id = ++postCount;
    posted = Posted{id, username, level};
    http->Get(url, [this, alive = alive, id, level](const engine::HttpResponse& response) {
        if (!*alive || response.succeeded) {
            return;
        }
        engine::Log::Warning("leaderboard: the post of level " + std::to_string(level) +
                             " failed (" + Redacted(response.error) + ")");
        if (posted && posted->id == id) {
            posted.reset();
        }
    });
}

bool LeaderboardManager::HasBoard() {
    if (!dreamloBaseAddress.empty()) {
        return true;
    }
    if (!saidNoBoard) {
        saidNoBoard = true;
        engine::Log::Warning(
            "leaderboard: no board is set (LEADERBOARD_URL); the board shows as unavailable");
    }
    return false;
}

void LeaderboardManager::RequestList(
    std::function<void(bool succeeded, const std::string& body)> onDone) {
    if (!HasBoard()) {
        // Answered as a failed read, a frame later like any answer, with no request sent.
        Invoke([onDone = std::move(onDone)] { onDone(false, std::string()); }, 0.0f);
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
        StartScan(body, std::string(), [this, callback](Scan& scan) {
            if (!callback) {
                return;
            }
            MergePosted(scan.entries, scan.order);
            // The cut stops after the entry at position maxUserAmount; -1 (or any count below
            // 1, which no position matches) keeps the whole board.
            const size_t keep =
                maxUserAmount >= 1 ? static_cast<size_t>(maxUserAmount) : scan.entries.size();
            std::vector<LeaderboardParams> list;
            for (const size_t i : Ranks(scan.entries, scan.order, keep)) {
                list.push_back(std::move(scan.entries[i]));
            }
            callback(list);
        });
    });
}

void LeaderboardManager::CheckUsernameExists(const std::string& username, ExistsCallback callback) {
    RequestList(
        [this, username, callback = std::move(callback)](bool succeeded, const std::string& body) {
            // Only a board that could not be read counts the name as taken; an empty answer is an
            // empty board, on which every name is free.
            if (!succeeded) {
                if (callback) {
                    callback(true);
                }
                return;
            }
            StartScan(body, username, [callback](Scan& scan) {
                // Lines, but not one entry among them: not a board, so nothing can be checked.
                const int lines = scan.reader.Lines();
                const bool noBoard = lines > 0 && lines == scan.reader.Skipped();
                if (callback) {
                    callback(scan.found || noBoard);
                }
            });
        });
}

void LeaderboardManager::StartScan(std::string body, std::string nameWanted,
                                   std::function<void(Scan& scan)> onDone) {
    auto scan = std::make_unique<Scan>();
    scan->body = std::move(body);
    scan->nameWanted = std::move(nameWanted);
    scan->reader = LineReader(scan->body);
    scan->onDone = std::move(onDone);
    scans.push_back(std::move(scan));
}

void LeaderboardManager::Update() {
    size_t budget = kSliceBytes;
    while (!scans.empty() && budget > 0) {
        Scan& scan = *scans.front();
        const size_t from = scan.reader.At();
        const bool nameTest = !scan.nameWanted.empty();
        // Only the best maxUserAmount are handed on: the rest are let go as they come.
        const size_t keep = maxUserAmount >= 1 ? static_cast<size_t>(maxUserAmount) : 0;
        std::string_view name;
        int32_t level = 0;
        while (!scan.found && scan.reader.Next(from + budget, name, level)) {
            if (nameTest) {
                if (scan.logged < kLoggedNames) {
                    ++scan.logged;
                    engine::Log::Info(std::string(name) + " " + scan.nameWanted);
                }
                scan.found = name == scan.nameWanted;
                continue;
            }
            LeaderboardParams& entry = scan.entries.emplace_back();
            entry.SetUsername(std::string(name));
            entry.SetLevel(level);
            scan.order.push_back(static_cast<size_t>(scan.reader.Lines()));
            if (keep > 0 && scan.entries.size() >= 2 * keep + 256) {
                std::vector<LeaderboardParams> best;
                std::vector<size_t> bestOrder;
                for (const size_t i : Ranks(scan.entries, scan.order, keep)) {
                    best.push_back(std::move(scan.entries[i]));
                    bestOrder.push_back(scan.order[i]);
                }
                scan.entries = std::move(best);
                scan.order = std::move(bestOrder);
            }
        }
        const size_t read = scan.reader.At() - from;
        budget = read >= budget ? 0 : budget - read;
        if (scan.found || scan.reader.Done()) {
            scan.reader.Summarise();
            // Taken off the queue first: the answer may ask for another read.
            std::unique_ptr<Scan> finished = std::move(scans.front());
            scans.pop_front();
            finished->onDone(*finished);
        }
    }
}

void LeaderboardManager::MergePosted(std::vector<LeaderboardParams>& entries,
                                     std::vector<size_t>& order) const {
    if (!posted) {
        return;
    }
    for (LeaderboardParams& entry : entries) {
        if (entry.Username() == posted->name) {
            entry.SetLevel(posted->level);
            return;
        }
    }
    LeaderboardParams& entry = entries.emplace_back();
    entry.SetUsername(posted->name);
    entry.SetLevel(posted->level);
    order.push_back(order.empty() ? 0 : *std::max_element(order.begin(), order.end()) + 1);
}

std::vector<LeaderboardParams> LeaderboardManager::ParseEntries(std::string_view reply) {
    std::vector<LeaderboardParams> entries;
    LineReader reader(reply);
    std::string_view name;
    int32_t level = 0;
    while (reader.Next(reply.size(), name, level)) {
        LeaderboardParams& entry = entries.emplace_back();
        entry.SetUsername(std::string(name));
        entry.SetLevel(level);
    }
    reader.Summarise();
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
