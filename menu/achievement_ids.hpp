#pragma once

namespace sky {

// The identifiers the game-services provider issued for this game's fourteen achievements, the
// one place they are written. The local provider accepts any; a store build puts its own
// console's values here.
struct AchievementIds {
    static constexpr const char* achievement_treasure_hunter_2 = "skyvale_treasure_hunter_2";
    static constexpr const char* achievement_treasure_hunter_3 = "skyvale_treasure_hunter_3";
    static constexpr const char* achievement_stage_1 = "skyvale_stage_1";
    static constexpr const char* achievement_finish_the_collection =
        "skyvale_finish_the_collection";
    static constexpr const char* achievement_stage_2 = "skyvale_stage_2";
    static constexpr const char* achievement_flames_collector_2 = "skyvale_flames_collector_2";
    static constexpr const char* achievement_flames_collector_3 = "skyvale_flames_collector_3";
    static constexpr const char* achievement_killer_3 = "skyvale_killer_3";
    static constexpr const char* achievement_killer_1 = "skyvale_killer_1";
    static constexpr const char* achievement_killer_2 = "skyvale_killer_2";
    static constexpr const char* achievement_first_step = "skyvale_first_step";
    static constexpr const char* achievement_flames_collector_1 = "skyvale_flames_collector_1";
    static constexpr const char* achievement_50_of_the_collection = "skyvale_50_of_the_collection";
    static constexpr const char* achievement_treasure_hunter_1 = "skyvale_treasure_hunter_1";
};

} // namespace sky
