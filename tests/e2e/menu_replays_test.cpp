#include "support/event_lines.hpp"
#include "support/run_command.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace sky {
namespace {

using test::eventLines;
using test::replayFile;
using test::runSkyvale;
using test::TempFolder;

// A player's first session on a fresh install, driven only by named taps and play input: the
// start screen, stage 1, level 0 played to the win, back to the menu; then coins are set from
// outside and card 3 is bought in the shop.
TEST(MenuReplayTest, AFreshInstallPlaysTheFirstLevelFromTheMenuAndBuysACard) {
    TempFolder data;
    const std::string dir = " --data-dir " + data.quoted();
    const auto get = [&](const std::string& key) {
        return runSkyvale("prefs" + dir + " get '" + key + "'").out;
    };

    const auto run = runSkyvale("--replay " + replayFile("menu-level-0") + dir + " --events -");
    ASSERT_EQ(run.status, 0) << run.out;
    const auto events = eventLines(run.out);
    std::vector<std::string> path;
    bool won = false;
    bool backInMenu = false;
    nlohmann::json levelZeroShown;
    for (const auto& e : events) {
        const std::string name = e["event"];
        if (name == "screen") {
            path.push_back(e["name"]);
        } else if (name == "level_started") {
            path.push_back("level " + std::to_string(e["level"].get<int>()));
        } else if (name == "win") {
            won = true;
        } else if (name == "scene_loaded" && won && e["scene"] == "Menu") {
            backInMenu = true;
        } else if (name == "level_shown" && backInMenu && e["level"] == 0) {
            levelZeroShown = e;
        }
    }
    EXPECT_EQ(path, (std::vector<std::string>{"stage", "level", "level 0"}));
    ASSERT_TRUE(won);
    ASSERT_TRUE(backInMenu);
    EXPECT_EQ(levelZeroShown.value("flames", -1), 3) << "the flames taken show on its button";
    EXPECT_EQ(levelZeroShown.value("chests", -1), 3);
    EXPECT_EQ(get("1"), "1\n") << "level 1 is unlocked";
    EXPECT_EQ(get("FirstRun 5"), "1\n");

    ASSERT_EQ(runSkyvale("prefs" + dir + " set Coins 1500").status, 0);
    const auto shop = runSkyvale("--replay " + replayFile("menu-buy-card") + dir + " --events -");
    ASSERT_EQ(shop.status, 0) << shop.out;
    EXPECT_EQ(get("Card 3"), "1\n");
    EXPECT_EQ(get("Total cards"), "1\n");
    EXPECT_EQ(get("Coins"), "500\n");
}

// A replay's tap lands where the button is drawn: buttons faded out, not up or covered take
// nothing, so no video plays, no reward is paid, nothing is reset and the sound stays on.
TEST(MenuReplayTest, TapsOnButtonsNotShownDoNothing) {
    TempFolder data;
    const std::string dir = " --data-dir " + data.quoted();
    const auto run = runSkyvale("--replay " + replayFile("menu-hidden-taps") + dir + " --events -");
    ASSERT_EQ(run.status, 0) << run.out;
    std::vector<std::string> screens;
    std::vector<std::string> others;
    for (const auto& e : eventLines(run.out)) {
        const std::string name = e["event"];
        if (name == "screen") {
            screens.push_back(e["name"]);
        } else if (!screens.empty() &&
                   (name == "reset" || name == "setting" || name == "reward_paid" ||
                    (name == "ad_shown" && e["kind"] == "rewarded"))) {
            others.push_back(e.dump());
        }
    }
    EXPECT_EQ(screens, (std::vector<std::string>{"stage", "menu", "setting"}));
    EXPECT_EQ(others, std::vector<std::string>{});
    EXPECT_EQ(runSkyvale("prefs" + dir + " get Coins").out, "0\n");
    EXPECT_EQ(runSkyvale("prefs" + dir + " get Sound").out, "1\n");
}

// A session recorded with the demo player plays back as it was played: the demo player presses
// nothing once the level is won, where a replayed jump would press the win screen's Next.
TEST(MenuReplayTest, ARecordingWithTheDemoPlayerPlaysBackAsItWasPlayed) {
    TempFolder data;
    const auto scenesAfterTheWin = [](const std::string& output) {
        std::vector<std::string> loads;
        bool won = false;
        for (const auto& e : eventLines(output)) {
            won = won || e["event"] == "win";
            if (won && e["event"] == "scene_loaded") {
                loads.push_back(e["scene"]);
            }
        }
        return loads;
    };
    const auto live = runSkyvale("--replay " + replayFile("menu-level-0-taps") +
                                 " --autoplay --max-seconds 34 --data-dir " + data.quoted("live") +
                                 " --record " + data.quoted("demo.rpl") + " --events -");
    ASSERT_EQ(live.status, 0) << live.out;
    EXPECT_EQ(scenesAfterTheWin(live.out), std::vector<std::string>{"Menu"});
    const auto played = runSkyvale("--replay " + data.quoted("demo.rpl") + " --data-dir " +
                                   data.quoted("played") + " --events -");
    ASSERT_EQ(played.status, 0) << played.out;
    EXPECT_EQ(scenesAfterTheWin(played.out), std::vector<std::string>{"Menu"});
}

// The hand-written menu taps with the demo player at the controls, as menu-level-0.rpl was made:
// it wins level 0, and the advert that comes up over the win screen it closes itself, so that the
// last tap leads back to the menu.
TEST(MenuReplayTest, TheDemoPlayerClosesTheWinAdvertOnItsOwn) {
    TempFolder data;
    const auto run =
        runSkyvale("--replay " + replayFile("menu-level-0-taps") +
                   " --autoplay --max-seconds 34 --data-dir " + data.quoted() + " --events -");
    ASSERT_EQ(run.status, 0) << run.out;
    std::vector<std::string> path;
    for (const auto& e : eventLines(run.out)) {
        const std::string name = e["event"];
        if (name == "win" || name == "ad_shown" || name == "ad_closed") {
            path.push_back(name + (e.contains("kind") ? " " + e["kind"].get<std::string>() : ""));
        } else if (name == "scene_loaded" && !path.empty()) {
            path.push_back("scene " + e["scene"].get<std::string>());
        }
    }
    EXPECT_EQ(path, (std::vector<std::string>{"win", "ad_shown interstitial",
                                              "ad_closed interstitial", "scene Menu"}));
}

// The start screen's video button: while the video has the screen the menu's buttons under it
// take no tap, from the very frame it comes up; it pays 100 coins, and once it is closed the menu
// takes its taps again.
TEST(MenuReplayTest, TheRewardedVideoHoldsTheMenuUntilItIsClosed) {
    TempFolder data;
    const std::string dir = " --data-dir " + data.quoted();
    const auto run =
        runSkyvale("--replay " + replayFile("menu-rewarded-video") + dir + " --events -");
    ASSERT_EQ(run.status, 0) << run.out;
    std::vector<std::string> path;
    for (const auto& e : eventLines(run.out)) {
        const std::string name = e["event"];
        if (name == "ad_shown" || name == "ad_closed") {
            path.push_back(name + " " + e["kind"].get<std::string>());
        } else if (name == "reward_paid" || name == "screen") {
            path.push_back(name + (name == "screen" ? " " + e["name"].get<std::string>() : ""));
        }
    }
    EXPECT_EQ(path, (std::vector<std::string>{"ad_shown rewarded", "reward_paid",
                                              "ad_closed rewarded", "screen cards"}));
    EXPECT_EQ(runSkyvale("prefs" + dir + " get Coins").out, "100\n");
}

} // namespace
} // namespace sky
