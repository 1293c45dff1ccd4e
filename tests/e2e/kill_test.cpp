#include "support/event_lines.hpp"
#include "support/game_process.hpp"
#include "support/run_command.hpp"
#include "support/stored_prefs.hpp"

#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace sky {
namespace {

using test::eventLines;
using test::GameProcess;
using test::runSkyvale;
using test::TempFolder;

using Values = std::map<std::string, std::string>; // as `prefs dump` shows them

// The normal run kills a handful of games; these ask for more, or for another plan of kills.
constexpr const char* kKillsVariable = "SKYVALE_KILLS";
constexpr const char* kSeedVariable = "SKYVALE_KILL_SEED";
constexpr std::uint64_t kDefaultKills = 6;
constexpr std::uint64_t kDefaultSeed = 1;
// Every replay wins well inside this much game time; the demo player, with most seeds.
constexpr const char* kGameSeconds = "120";
// A kill at a random moment comes with the first line at or after a frame up to this one, which
// is before the earliest win of any start, so such a line always comes.
constexpr int kLatestKillFrame = 1400;
// It then waits up to this long, to land inside a frame or a commit as well as between frames.
constexpr int kLongestPauseMicros = 2000;
// The attempt's coins start again at 0 and each start names its level; the rest only grows.
const std::set<std::string> kMayGoDown = {"tempCoins", "Current level"};
// The lifetime counters and the events that raise them by one.
constexpr std::pair<const char*, const char*> kCounters[] = {
    {"flame", "flames"}, {"chest_opened", "chests"}, {"enemy_killed", "Killed enemies"}};
constexpr std::string_view kIntType = "int\t";

struct Start {
    const char* name;
    std::vector<std::string> arguments;
    bool seeded; // a replay brings its own seed
};

// Ways into a level that win it, each played on the same store one after another.
std::vector<Start> starts() {
    return {
        {"the level-0 replay", {"--replay", test::replayPath("level-0")}, false},
        {"the menu replay", {"--replay", test::replayPath("menu-level-0")}, false},
        {"autoplay on level 0", {"--headless", "--autoplay", "--level", "0"}, true},
        {"autoplay on level 1", {"--headless", "--autoplay", "--level", "1"}, true},
        {"autoplay on level 2", {"--headless", "--autoplay", "--level", "2"}, true},
    };
}

struct Kill {
    std::size_t start = 0;
    bool atWin = false;     // the instant the win line appears
    int frame = 0;          // otherwise with the first line at or after this frame
    int pauseMicros = 0;    // and this long after it
    std::uint64_t seed = 0; // the game's random generator, for a start that takes one
};

std::uint64_t fromEnvironment(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    if (!text) {
        return fallback;
    }
    const std::string_view digits(text);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        ADD_FAILURE() << name << " takes a whole number, not '" << digits << "'";
        return fallback;
    }
    return value;
}

// Every other kill waits for the win; the rest fall at random frames.
std::vector<Kill> planKills(std::uint64_t count, std::uint64_t seed, std::size_t startCount) {
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<std::size_t> start(0, startCount - 1);
    std::uniform_int_distribution<int> frame(0, kLatestKillFrame);
    std::uniform_int_distribution<int> pause(0, kLongestPauseMicros);
    std::vector<Kill> plan;
    for (std::uint64_t i = 0; i < count; ++i) {
        Kill kill;
        kill.start = start(random);
        kill.atWin = i % 2 == 1;
        kill.frame = frame(random);
        kill.pauseMicros = kill.atWin ? 0 : pause(random);
        kill.seed = random();
        plan.push_back(kill);
    }
    return plan;
}

std::string describe(const Kill& kill, const Start& start) {
    std::ostringstream text;
    text << start.name;
    if (start.seeded) {
        text << " with --seed " << kill.seed;
    }
    text << ", killed ";
    if (kill.atWin) {
        text << "the instant the win line appeared";
    } else {
        text << kill.pauseMicros << " us after the first line at or after frame " << kill.frame;
    }
    return text.str();
}

bool isTrigger(const Kill& kill, const nlohmann::json& event) {
    return kill.atWin ? event["event"] == "win" : event["frame"].get<int>() >= kill.frame;
}

struct Played {
    std::vector<nlohmann::json> seen; // every event line the game wrote
    bool killed = false; // false: the demo player won nothing, so the game ended on its own
};

// Plays until the kill's moment and kills the game there.
Played playAndKill(const Kill& kill, const Start& start, const TempFolder& data) {
    std::vector<std::string> arguments = start.arguments;
    if (start.seeded) {
        arguments.insert(arguments.end(), {"--seed", std::to_string(kill.seed)});
    }
    arguments.insert(arguments.end(), {"--max-seconds", kGameSeconds, "--data-dir",
                                       data.path().string(), "--events", "-"});
    GameProcess game(arguments);
    Played played;
    std::vector<nlohmann::json>& seen = played.seen;
    bool triggered = false;
    while (!triggered) {
        const std::optional<std::string> line = game.nextLine();
        if (!line) {
            // The demo player loses a level with some seeds; a replay always wins.
            if (!kill.atWin || !start.seeded) {
                ADD_FAILURE() << "the game stopped before its kill moment";
            }
            // A game that has exited keeps its own status through the kill; a hung one does not.
            const int status = game.kill();
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "a game that won nothing ends cleanly as its time runs out";
            return played;
        }
        for (const nlohmann::json& event : eventLines(*line)) {
            seen.push_back(event);
            triggered = triggered || isTrigger(kill, event);
        }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(kill.pauseMicros));
    const int status = game.kill();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the game had ended before the kill";
    for (const nlohmann::json& event : eventLines(game.rest())) {
        seen.push_back(event);
    }
    played.killed = true;
    return played;
}

// A line of `prefs dump`: key, type and value; anything else is the store complaining.
bool isDumpLine(const std::string& line) {
    const std::size_t first = line.find('\t');
    const std::size_t second = line.find('\t', first + 1);
    if (first == std::string::npos || second == std::string::npos ||
        line.find('\t', second + 1) != std::string::npos) {
        return false;
    }
    const std::string type = line.substr(first + 1, second - first - 1);
    return type == "int" || type == "float";
}

// The store after a kill: it opens as it was left, with nothing set aside and nothing said.
Values storeAfterKill(const TempFolder& data) {
    const test::CommandResult dump = runSkyvale("prefs --data-dir " + data.quoted() + " dump");
    EXPECT_EQ(dump.status, 0) << dump.out;
    std::istringstream lines(dump.out);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_TRUE(isDumpLine(line)) << "the store's dump says: " << line;
    }
    for (const auto& entry : std::filesystem::directory_iterator(data.path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find("damaged"), std::string::npos) << "the store was set aside as " << name;
    }
    return test::dumpedValues(dump.out);
}

// An int key's value; 0 for a key never written, as the game reads it.
long long number(const Values& values, const std::string& key) {
    const auto found = values.find(key);
    if (found == values.end()) {
        return 0;
    }
    EXPECT_TRUE(found->second.starts_with(kIntType)) << key << " is " << found->second;
    return std::stoll(found->second.substr(kIntType.size()));
}

std::size_t countOf(const std::vector<nlohmann::json>& seen, const std::string& name) {
    std::size_t count = 0;
    for (const nlohmann::json& event : seen) {
        count += event["event"] == name ? 1 : 0;
    }
    return count;
}

// What an event line showed as done is in the store.
void expectSeenIsSaved(const std::vector<nlohmann::json>& seen, const Values& before,
                       const Values& now) {
    for (const nlohmann::json& event : seen) {
        if (event["event"] == "win") {
            const int level = event["level"].get<int>();
            const std::string key = std::to_string(level);
            EXPECT_EQ(number(now, std::to_string(level + 1)), 1)
                << "the win of level " << level << " unlocks the next one";
            EXPECT_GE(number(now, key + "F"), event["flames"].get<int>()) << "level " << level;
            EXPECT_GE(number(now, key + "C"), event["chests"].get<int>()) << "level " << level;
            EXPECT_GE(number(now, "Coins"), event["coins"].get<int>()) << "banked at the win";
        } else if (event["event"] == "enemy_killed") {
            EXPECT_EQ(number(now, "Enemy " + std::to_string(event["index"].get<int>())), 1);
        }
    }
    for (const auto& [name, key] : kCounters) {
        EXPECT_GE(number(now, key),
                  number(before, key) + static_cast<long long>(countOf(seen, name)))
            << key << " counts every " << name << " line";
    }
}

void expectNothingWentBack(const Values& before, const Values& now) {
    for (const auto& [key, value] : before) {
        const auto found = now.find(key);
        if (found == now.end()) {
            ADD_FAILURE() << key << " is gone; it was " << value;
            continue;
        }
        if (kMayGoDown.contains(key)) {
            continue;
        }
        if (value.starts_with(kIntType)) {
            EXPECT_GE(number(now, key), number(before, key)) << key;
        } else {
            EXPECT_EQ(found->second, value) << key;
        }
    }
}

// The real game, killed again and again on one store, at random moments of its own time and at
// the instant it reports a win: each time, the store opens as it was, holds everything the game
// had reported and has lost nothing it held after the kill before.
TEST(KillTest, EveryReportedEventIsSavedAndNoValueGoesBack) {
    const std::uint64_t count = fromEnvironment(kKillsVariable, kDefaultKills);
    const std::uint64_t seed = fromEnvironment(kSeedVariable, kDefaultSeed);
    const std::vector<Start> all = starts();
    const std::vector<Kill> plan = planKills(count, seed, all.size());
    TempFolder data;
    Values before;
    std::uint64_t kills = 0;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const Kill& kill = plan[i];
        SCOPED_TRACE("kill " + std::to_string(i + 1) + " of " + std::to_string(count) + " (" +
                     kSeedVariable + "=" + std::to_string(seed) +
                     " repeats the plan): " + describe(kill, all[kill.start]));
        const Played played = playAndKill(kill, all[kill.start], data);
        kills += played.killed ? 1 : 0;
        const Values now = storeAfterKill(data);
        expectSeenIsSaved(played.seen, before, now);
        expectNothingWentBack(before, now);
        if (::testing::Test::HasFailure()) {
            return;
        }
        before = now;
    }
    std::cout << "killed " << kills << " of " << plan.size()
              << " games; the rest were demo players that won nothing before the time ran out\n";
}

} // namespace
} // namespace sky
