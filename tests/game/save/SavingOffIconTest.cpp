// The mark that saving is off, as the player meets it on the home screen: absent while the
// store writes, there from the frame after a write fails (a full disk), gone again once a
// write works, with one line in the log saying so.

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Preferences.h"
#include "engine/scene/SceneObject.h"
#include "game/save/PlayerDataHandler.h"
#include "tests/support/MenuGame.h"

namespace Orvanta {
namespace {

using orvanta_test::MenuGame;

TEST(SavingOffIconTest, TheHomeScreenShowsTheMarkOnlyWhileSavingIsOff) {
    MenuGame game("Home");
    game.h.Step(2);
    engine::SceneObject* holder = game.h.Scene().Find("SavingOff");
    ASSERT_NE(holder, nullptr);
    engine::SceneObject* mark = holder->FindChild("Mark");
    ASSERT_NE(mark, nullptr);
    EXPECT_FALSE(mark->ActiveSelf()) << "saving works";

    // The disk fills up: a large write fails, and the player's next change stays in memory.
    engine::Preferences& store = engine::Preferences::Instance();
    store.LimitPagesForTesting(4);
    store.SetString("filler", std::string(200'000, 'f'));
    PlayerDataHandler::UpdateSoundState(true);
    game.h.Step();
    EXPECT_TRUE(mark->ActiveSelf()) << "saving is off";

    // Room again: the next change writes everything, and the mark goes.
    store.LimitPagesForTesting(1'000'000);
    PlayerDataHandler::UpdateMusicState(true);
    game.h.Step();
    EXPECT_FALSE(mark->ActiveSelf()) << "saving is back";
    int back = 0;
    for (const std::string& line : game.h.LogLines()) {
        back += line.find("saving is back on") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(back, 1);
}

}  // namespace
}  // namespace Orvanta
