/*
 * Checks how sprite sheets written as JSON become named sprites, and how clearly a bad sheet is
 * reported. Most tests use a library without a device, where rects, pivots and sizes are worked
 * out but no texture exists; the last one gives it a real device and a PNG, so that frames are
 * also held against the image's size. Sheets arrive either as data through addSheet or as files
 * read on first use. Failures are caught as text, which must name the sheet or image and, where
 * there is one, the field or frame.
 */
#include "platform/asset_files.hpp"
#include "platform/png_file.hpp"
#include "platform/render_device.hpp"
#include "platform/sprite_library.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/world.hpp"

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace sky {
namespace {

namespace fs = std::filesystem;

// Holds both ways to write a frame: a bare rect that takes the sheet's pivot, and an object with a
// pivot of its own. The grid adds walk_0 to walk_11 in rows of five, so its 12 cells fill rows at
// y = 32, 40 and 48, the last with two cells.
const nlohmann::json kHeroSheet = R"({
    "image": "sprites/hero.png",
    "pixelsPerUnit": 16,
    "pivot": [0.5, 0.0],
    "frames": {
        "idle_0": [0, 0, 16, 24],
        "roll_0": {"rect": [16, 0, 32, 16], "pivot": [0.25, 0.5]}
    },
    "grid": [{"prefix": "walk_", "y": 32, "w": 8, "h": 8, "count": 12, "columns": 5}]
})"_json;

// A folder of its own per test, reached from the asset root the way the game names assets.
class AssetFolder {
public:
    // Clears the folder first, because a run that was cut short leaves its files behind and they
    // would be read as this test's own.
    explicit AssetFolder(const std::string& name) : path_(fs::temp_directory_path() / name) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~AssetFolder() { fs::remove_all(path_); }

    fs::path file(const std::string& name) const { return path_ / name; }
    // Gives the path from the asset root to this folder, since the library looks names up from
    // that root. It may climb out of the root with parent steps.
    std::string asset(const std::string& name) const {
        return fs::relative(path_ / name, fs::path(assetPath(""))).string();
    }
    void write(const std::string& name, const nlohmann::json& data) const {
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement and can be read straight away.
        std::ofstream(file(name)) << data.dump();
    }

private:
    fs::path path_;
};

// Catches runtime errors only. The JSON library's own exceptions are not of that type, so one that
// reached this point unwrapped would fail the test instead of passing for a proper message.
std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    // Contains none of the parts the tests look for, so an action that wrongly succeeds fails its
    // check too.
    return "no error";
}

class SpriteLibraryTest : public ::testing::Test {
protected:
    SpriteLibrary library{nullptr};

    void SetUp() override { library.addSheet("sprites/hero", kHeroSheet); }
};

TEST_F(SpriteLibraryTest, HeadlessSpritesKeepRectsPivotsAndSizes) {
    const Sprite idle = library.sprite("sprites/hero", "idle_0");
    // The sprite is not valid for drawing, yet its geometry is complete, so game logic can rely on
    // sizes without a device.
    EXPECT_EQ(idle.texture.value, 0u);
    EXPECT_FALSE(idle.valid());
    EXPECT_EQ((std::array{idle.x, idle.y, idle.w, idle.h}), (std::array{0, 0, 16, 24}));
    EXPECT_EQ(idle.pivot, (Vec2{0.5f, 0.0f}));
    // Pixels over pixelsPerUnit: 16 / 16 = 1 wide and 24 / 16 = 1.5 high.
    EXPECT_EQ(idle.worldSize(), (Vec2{1.0f, 1.5f}));

    const Sprite roll = library.sprite("sprites/hero", "roll_0");
    EXPECT_EQ(roll.pivot, (Vec2{0.25f, 0.5f}));
    EXPECT_EQ(roll.worldSize(), (Vec2{2.0f, 1.0f}));

    World world;
    GameObject& hero = world.createObject("hero");
    hero.transform().setPosition({10.0f, 2.0f});
    auto& renderer = hero.addComponent<SpriteRenderer>();
    renderer.sprite = idle;
    const Rect box = renderer.bounds();
    // The pivot is the point that sits on the object's position. Half of the width of 1 lies left
    // of x = 10, giving 9.5, and a pivot height of 0 puts the box's y at the object's own 2.
    EXPECT_EQ((std::array{box.x, box.y, box.w, box.h}), (std::array{9.5f, 2.0f, 1.0f, 1.5f}));
}

TEST_F(SpriteLibraryTest, GridFramesComeInNumberOrderWrappingRows) {
    const std::vector<Sprite> walk = library.frames("sprites/hero", "walk_");
    ASSERT_EQ(walk.size(), 12u);
    constexpr int kColumns = 5;
    constexpr int kCell = 8;
    // Twelve frames are enough to tell number order from text order, which would put walk_10 right
    // after walk_1. Frame 7, for example, is in column 2 of row 1: x = 16, y = 40.
    for (int i = 0; i < 12; ++i) {
        const Sprite& s = walk[static_cast<std::size_t>(i)];
        EXPECT_EQ(s.x, (i % kColumns) * kCell) << i;
        EXPECT_EQ(s.y, 32 + (i / kColumns) * kCell) << i;
        EXPECT_EQ(s.pivot, (Vec2{0.5f, 0.0f})) << i;
    }
    EXPECT_TRUE(library.hasFrame("sprites/hero", "walk_11"));
    EXPECT_FALSE(library.hasFrame("sprites/hero", "walk_12"));
    EXPECT_FALSE(library.hasSheet("sprites/nobody"));
}

// One way to spoil the hero sheet, with the pieces of text that must all appear in the resulting
// error.
struct SheetError {
    const char* name;
    std::function<void(nlohmann::json&)> edit; // applied to a copy of the hero sheet
    std::vector<std::string> mentions;
};

TEST_F(SpriteLibraryTest, BrokenSheetsNameTheFileAndTheField) {
    // In the case of the very wide grid, cell 0 ends at 2000000000, which an int can hold, while
    // cell 1 would end at 4000000000; the error therefore names cell 1.
    const std::vector<SheetError> cases = {
        {"no image", [](nlohmann::json& j) { j.erase("image"); }, {"image", "missing"}},
        {"short rect",
         [](nlohmann::json& j) {
             j["frames"]["idle_0"] = {0, 0, 16};
         },
         {"frames.idle_0", "[x, y, w, h]"}},
        {"fractional rect",
         [](nlohmann::json& j) {
             // Cutting off the fraction would give a usable width of 16, so the value has to be
             // refused, not rounded.
             j["frames"]["idle_0"] = {0, 0, 16.5, 16};
         },
         {"frames.idle_0[2]", "whole number"}},
        {"empty rect",
         [](nlohmann::json& j) {
             j["frames"]["idle_0"] = {0, 0, 0, 16};
         },
         {"frames.idle_0"}},
        {"scale as text",
         [](nlohmann::json& j) { j["pixelsPerUnit"] = "16"; },
         {"pixelsPerUnit", "number"}},
        {"pivot of one number", [](nlohmann::json& j) { j["pivot"] = {0.5}; }, {"pivot"}},
        {"grid of no frames",
         [](nlohmann::json& j) { j["grid"][0]["count"] = 0; },
         {"grid[0].count"}},
        {"grid of too many frames",
         [](nlohmann::json& j) { j["grid"][0]["count"] = 2000000000; },
         {"grid[0].count", "expected 1 to 1024"}},
        {"grid reaching beyond any image",
         [](nlohmann::json& j) { j["grid"][0]["w"] = 2000000000; },
         {"grid[0]", "cell 1 lies beyond any image"}},
        {"rect beyond an int",
         [](nlohmann::json& j) {
             // This is 2^32 + 16. Narrowed to 32 bits it would turn into a harmless 16, so the
             // range must be checked on the full value.
             j["frames"]["idle_0"] = {0, 0, 4294967312u, 16};
         },
         {"frames.idle_0[2]", "out of range: 4294967312"}},
        {"scale beyond a float",
         [](nlohmann::json& j) { j["pixelsPerUnit"] = -1e39; },
         {"pixelsPerUnit", "out of range"}},
        {"name used twice",
         [](nlohmann::json& j) {
             // The grid already makes a walk_3, so the clash is between the two sections and not
             // within one.
             j["frames"]["walk_3"] = {0, 0, 8, 8};
         },
         {"walk_3", "twice"}},
        {"nothing in it",
         [](nlohmann::json& j) {
             // Both sections have to go, since either one alone still provides frames.
             j.erase("frames");
             j.erase("grid");
         },
         {"no frames"}},
    };
    for (const SheetError& c : cases) {
        // A fresh copy for each case keeps one fault from hiding the next.
        nlohmann::json data = kHeroSheet;
        c.edit(data);
        const std::string error = errorOf([&] { library.addSheet("sprites/broken", data); });
        for (const std::string& part : c.mentions) {
            EXPECT_NE(error.find(part), std::string::npos) << c.name << ": " << error;
        }
        EXPECT_NE(error.find("sprites/broken.json"), std::string::npos) << c.name << ": " << error;
    }
}

TEST_F(SpriteLibraryTest, MissingSheetsAndFramesNameTheFileAndTheFrame) {
    // Asking for a whole run of frames reports the first one it would need: the prefix fall_ is
    // named as fall_0.
    const std::vector<std::pair<std::function<void()>, std::vector<std::string>>> cases = {
        {[&] { library.sprite("sprites/hero", "jump_0"); }, {"sprites/hero.json", "jump_0"}},
        {[&] { library.frames("sprites/hero", "fall_"); }, {"sprites/hero.json", "fall_0"}},
        {[&] { library.sprite("sprites/nobody", "idle_0"); }, {"sprites/nobody.json", "idle_0"}},
        {[&] { library.frames("sprites/nobody", "run_"); }, {"sprites/nobody.json", "run_0"}},
    };
    for (const auto& [action, mentions] : cases) {
        const std::string error = errorOf(action);
        for (const std::string& part : mentions) {
            EXPECT_NE(error.find(part), std::string::npos) << error;
        }
    }
}

TEST_F(SpriteLibraryTest, SheetFilesAreReadOnceThroughTheAssetFolder) {
    const AssetFolder folder("skyvale_sprite_library_read_once");
    folder.write("hero.json", kHeroSheet);
    const std::string sheet = folder.asset("hero");
    // The sheet was never added by hand, so this question is what finds and reads the file.
    ASSERT_TRUE(library.hasSheet(sheet));
    EXPECT_EQ(library.sprite(sheet, "idle_0").h, 24);

    nlohmann::json changed = kHeroSheet;
    changed["frames"]["idle_0"] = {0, 0, 16, 8};
    folder.write("hero.json", changed);
    // The file now says 8, and the answer is still 24: once read, a sheet is kept and later
    // changes on disk are not seen.
    EXPECT_EQ(library.sprite(sheet, "idle_0").h, 24);

    std::ofstream(folder.file("broken.json")) << "{\"image\": ";
    // A file that is there but cannot be parsed is an error, unlike an absent sheet, for which
    // hasSheet answers false.
    const std::string error = errorOf([&] { library.hasSheet(folder.asset("broken")); });
    EXPECT_NE(error.find("broken.json"), std::string::npos) << error;

    // 1e400 is too large even for a double, so the parser itself stops before any field is looked
    // at. The library has to put the file's name in front of the parser's message.
    std::ofstream(folder.file("huge.json")) << R"({"image": "huge.png", "pivot": [1e400, 0]})";
    const std::string huge = errorOf([&] { library.hasSheet(folder.asset("huge")); });
    EXPECT_NE(huge.find("huge.json: [json.exception.out_of_range.406] number overflow"),
              std::string::npos)
        << huge;
}

TEST_F(SpriteLibraryTest, WithADeviceFramesUseTheSheetTextureAndStayInsideIt) {
    const AssetFolder folder("skyvale_sprite_library_device");
    constexpr int kImageWidth = 32;
    constexpr int kImageHeight = 16;
    ASSERT_TRUE(savePng(folder.file("hero.png").string(), kImageWidth, kImageHeight,
                        std::vector<std::uint32_t>(kImageWidth * kImageHeight, 0xFF0000FFu)));
    std::unique_ptr<RenderDevice> device = RenderDevice::createOffscreen(64, 64);
    ASSERT_NE(device, nullptr) << RenderDevice::lastError();
    // Declared after the device whose pointer it holds, so it is destroyed first.
    SpriteLibrary drawn(device.get());

    // Leaves out pixelsPerUnit and pivot, which a sheet may do. In these braces, a list of pairs
    // that each begin with a string becomes a JSON object, while the four numbers become an array.
    nlohmann::json sheet = {{"image", folder.asset("hero.png")},
                            {"frames", {{"left", {0, 0, 16, 16}}, {"right", {16, 0, 16, 16}}}}};
    drawn.addSheet("hero", sheet);
    const Sprite left = drawn.sprite("hero", "left");
    EXPECT_TRUE(left.valid());
    // Both frames are cut from one image and share its texture.
    EXPECT_EQ(drawn.sprite("hero", "right").texture, left.texture);

    // Starts at 16 and is 17 wide, so it ends at 33, one pixel past the image's width of 32. Only
    // a library that has loaded the image can notice this.
    sheet["frames"]["wide"] = {16, 0, 17, 16};
    std::string error = errorOf([&] { drawn.addSheet("wide", sheet); });
    EXPECT_NE(error.find("frames.wide"), std::string::npos) << error;
    EXPECT_NE(error.find("hero.png"), std::string::npos) << error;

    sheet["image"] = folder.asset("missing.png");
    error = errorOf([&] { drawn.addSheet("missing", sheet); });
    EXPECT_NE(error.find("missing.png"), std::string::npos) << error;
}

} // namespace
} // namespace sky
