/*
 * Builds the achievements screen from the UI kit's parts and hands its builder to the local
 * provider. useAchievementsScreen only stores buildAchievementsScreen in the provider's screen
 * member; the widgets are made when that is called with a panel. The builder lays a shade, a title
 * and one row per entry of a fixed table, then returns a back button that has no action yet. A row
 * asks the services for its unlock date while it is being built, so a row already standing does
 * not change when its achievement is earned later.
 */
#include "scenes/achievements_screen.hpp"

#include "menu/achievement_ids.hpp"
#include "platform/button.hpp"
#include "platform/game_object.hpp"
#include "platform/image.hpp"
#include "platform/local_game_services.hpp"
#include "platform/rect_transform.hpp"
#include "platform/sprite_library.hpp"
#include "platform/text.hpp"
#include "platform/world.hpp"
#include "scenes/ui_kit.hpp"

#include <array>
#include <string>

namespace sky::scenes {
namespace {

using ui::Place;
using Ids = AchievementIds;

// The fixed words of one row. The id is what the services are asked about and also goes into the
// names of the row's objects, so no two entries may share one.
struct Entry {
    const char* id;
    const char* title;
    const char* description;
};

// In the order of their saved flags, so each chain's steps read from easy to hard.
constexpr std::array<Entry, 14> kEntries{{
    {Ids::achievement_first_step, "First step", "Buy your first card"},
    {Ids::achievement_50_of_the_collection, "Half the collection", "Own 5 cards"},
    {Ids::achievement_finish_the_collection, "The whole collection", "Own all 10 cards"},
    {Ids::achievement_flames_collector_1, "Flame finder", "Collect a flame"},
    {Ids::achievement_treasure_hunter_1, "Treasure hunter", "Open a chest"},
    {Ids::achievement_killer_1, "Monster slayer", "Defeat 25 enemies"},
    {Ids::achievement_flames_collector_2, "Flame collector", "Collect 25 flames"},
    {Ids::achievement_treasure_hunter_2, "Treasure seeker", "Open 25 chests"},
    {Ids::achievement_killer_2, "Monster hunter", "Defeat 100 enemies"},
    {Ids::achievement_flames_collector_3, "Flame keeper", "Collect 50 flames"},
    {Ids::achievement_treasure_hunter_3, "Treasure master", "Open 50 chests"},
    {Ids::achievement_killer_3, "Legend of Skyvale", "Defeat 500 enemies"},
    {Ids::achievement_stage_1, "Meadow crossed", "Open the last level of stage 1"},
    {Ids::achievement_stage_2, "Dusk conquered", "Open the last level of stage 2"},
}};

constexpr const char* kMenuSheet = "sprites/menu";
constexpr Color kShade{0.07f, 0.05f, 0.14f, 0.94f};
// An earned row has a gold title and a date in this colour; a locked one has its title in this
// colour and a dim "Locked". The description is dim in both.
constexpr Color kInk{0.96f, 0.93f, 0.85f, 1.0f};
constexpr Color kDim{0.66f, 0.62f, 0.74f, 1.0f};
constexpr Color kGold{1.0f, 0.78f, 0.24f, 1.0f};

// Anchors are fractions of the parent with y counted downwards: 0 is the top edge.
constexpr Vec2 kTopLeft{0.0f, 0.0f};
constexpr Vec2 kTop{0.5f, 0.0f};
constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr float kMargin = 40.0f;
constexpr float kRound = 84.0f;
constexpr float kTitlePoints = 56.0f;

// Two columns of seven rows under the title.
constexpr int kRows = 7;
constexpr float kFirstRowY = 148.0f;
constexpr float kRowHeight = 80.0f;
// The columns stand 300 to either side of the middle, 600 apart, so rows 560 wide leave 40 between
// them.
constexpr float kColumnX = 300.0f;
constexpr float kRowWidth = 560.0f;
constexpr float kPicture = 64.0f;
constexpr float kGap = 14.0f; // between a row's picture and its words
// Added to the point size to get the height of a line's box: 30 points make 36, 18 points make 24.
constexpr float kLinePadding = 6.0f;
constexpr Vec2 kLeftMiddle{0.0f, 0.5f};
constexpr float kNamePoints = 30.0f;
constexpr float kLinePoints = 18.0f;
// Where each line's middle sits, down from the row's middle.
constexpr float kTitleY = -20.0f;
constexpr float kDescriptionY = 6.0f;
// A box 24 high around 26 ends at 38, just inside half the row's height of 80.
constexpr float kDateY = 26.0f;

Sprite art(World& world, const std::string& frame) {
    return world.sprites().sprite(kMenuSheet, frame);
}

// Words start past the picture, at 64 + 14 = 78 from the row's left edge, which leaves 560 - 78 =
// 482 for them.
Text& line(GameObject& row, const std::string& name, const std::string& words, float y,
           float points, Color colour) {
    Text& t = ui::label(row, name, words,
                        {kLeftMiddle,
                         {kPicture + kGap, y},
                         {kRowWidth - kPicture - kGap, points + kLinePadding},
                         kLeftMiddle},
                        points);
    t.align = TextDraw::Align::Left;
    t.color = colour;
    return t;
}

// The index alone decides the place, filling the left column downwards before the right: index 7
// heads the right column and 13 ends it at y = 148 + 6 * 80 = 628. A fifteenth entry would count
// as column 2, which gets the right column's x too and would cover index 7, so a longer table
// needs more rows.
void addRow(GameObject& panel, const Entry& entry, int index, const LocalGameServices& services) {
    World& world = panel.world();
    const int column = index / kRows;
    const int rowInColumn = index % kRows;
    const float x = (column == 0 ? -1.0f : 1.0f) * kColumnX;
    const float y = kFirstRowY + kRowHeight * static_cast<float>(rowInColumn);
    const std::string name = std::string("Achievement ") + entry.id;
    GameObject& place = ui::group(panel, name);
    RectTransform::place(*place.getComponent<RectTransform>(), kTop, {x, y},
                         {kRowWidth, kRowHeight});

    // Zero means not earned yet. Any other value is a date, and dateText is called only for those.
    const int unlockedOn = services.unlockedOn(entry.id);
    const bool earned = unlockedOn != 0;
    ui::image(place, name + " picture",
              art(world, earned ? "achievement_unlocked" : "achievement_locked"),
              {kLeftMiddle, {}, {kPicture, kPicture}, kLeftMiddle})
        .raycastTarget = false;
    line(place, name + " title", entry.title, kTitleY, kNamePoints, earned ? kGold : kInk);
    line(place, name + " description", entry.description, kDescriptionY, kLinePoints, kDim);
    line(place, name + " date",
         earned ? "Unlocked " + LocalGameServices::dateText(unlockedOn) : std::string("Locked"),
         kDateY, kLinePoints, earned ? kInk : kDim);
}

} // namespace

Button& buildAchievementsScreen(GameObject& panel, const LocalGameServices& services) {
    World& world = panel.world();
    // A picture over the whole screen: no finger reaches the menu under it.
    ui::fill(panel, "Achievements shade", kShade);
    GameObject& safe = ui::safeArea(world, panel);
    ui::label(safe, "Achievements title", "Achievements", {kTop, {0.0f, 70.0f}, {900.0f, 70.0f}},
              kTitlePoints)
        .color = kGold;
    for (std::size_t i = 0; i < kEntries.size(); ++i) {
        addRow(safe, kEntries[i], static_cast<int>(i), services);
    }
    // The pivot {0, 0} puts the button's own top left corner 40 in from both edges of the safe
    // area. The null action leaves the wiring to the caller.
    Button& close =
        ui::button(safe, LocalGameServices::kCloseName, art(world, "button_round"),
                   {kTopLeft, {kMargin, kMargin}, {kRound, kRound}, {0.0f, 0.0f}}, nullptr);
    close.hitPadding = ui::kTouchPadding;
    // The icon takes no touches itself, so a press on the arrow goes to the button under it.
    ui::image(close.gameObject(), std::string(LocalGameServices::kCloseName) + " icon",
              art(world, "icon_back"), {kCentre, {}, {kRound * 0.6f, kRound * 0.6f}})
        .raycastTarget = false;
    return close;
}

// dynamic_cast gives null for a null pointer as well as for a provider of another type, and in
// both cases nothing changes.
void useAchievementsScreen(World& world) {
    // Only the local provider draws its screen in the game's style; a store's SDK has its own.
    if (auto* local = dynamic_cast<LocalGameServices*>(world.games())) {
        local->screen = buildAchievementsScreen;
    }
}

} // namespace sky::scenes
