#pragma once
// The autoplay bot's visit to the leaderboard, made once after the first completed level when
// it was given a player name: from the end screen it goes home, presses the leaderboard
// button, types the name into the real input field when the name form is up, confirms, waits
// for the list (or the services-unavailable panel, or the form's error) and closes the view.
// What the view showed at the end goes into the report.

#include <chrono>
#include <optional>
#include <string>

#include "game/bot/RunReport.h"

namespace engine {
class RectTransform;
}

namespace Orvanta {

class AutoplayScreens;

class AutoplayLeaderboard {
public:
    /// The name to choose; empty: the bot never visits the board.
    std::string playerName;

    /// True when the board is still to be visited after a level that ended with `completed`.
    bool DueAfter(bool completed) const {
        return !playerName.empty() && !done && !visiting && completed;
    }
    /// True from DueAfter() until the visit is over.
    bool Visiting() const { return visiting; }
    void BeginVisit() { visiting = true; }
    /// One frame of the visit, on the menus; taps go through `screens`. False once it is over.
    bool Work(AutoplayScreens& screens);
    /// What the view showed, once the visit is over.
    const std::optional<LeaderboardOutcome>& Outcome() const { return outcome; }

private:
    enum class Step : int { OpenBoard, FocusField, TypeName, Confirm, Answer, Close };
    /// The view's element named `name`, when the view is up.
    static const engine::RectTransform* ViewElement(const char* name);
    void Record(const char* panel, int rank, int entries);

    Step step = Step::OpenBoard;
    bool visiting = false;
    bool done = false;
    std::optional<LeaderboardOutcome> outcome;
    std::chrono::steady_clock::time_point waitingSince;
};

}  // namespace Orvanta
