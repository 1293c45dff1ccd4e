#include "platform/preferences.hpp"
#include "platform/preferences_fixture.hpp"

#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace sky {
namespace {

namespace fs = std::filesystem;

using test::caseName;
using test::FileSizeLimit;
using test::FolderInTheWay;
using test::lineCount;
using test::LockedStore;
using test::ModeForAWhile;
using test::PreferencesFolder;
using test::readBytes;
using test::Surroundings;
using test::writeBytes;
using ::testing::HasSubstr;

// Less room than the 32 KB index that reading a journaled store sets up beside it.
constexpr rlim_t kNearlyFullDisk = 16 * 1024;
constexpr int kBlockedFrames = 5;

// Surroundings that keep the store from being written, for the folder of a test.
struct SurroundingsCase {
    const char* name;
    std::unique_ptr<Surroundings> (*impose)(const fs::path& folder);
};

void PrintTo(const SurroundingsCase& c, std::ostream* out) {
    *out << c.name;
}

const SurroundingsCase kSurroundings[] = {
    {"LockedByAnotherProgram",
     [](const fs::path& folder) -> std::unique_ptr<Surroundings> {
         return std::make_unique<LockedStore>(folder / test::kStoreName);
     }},
    {"DiskNearlyFull",
     [](const fs::path&) -> std::unique_ptr<Surroundings> {
         return std::make_unique<FileSizeLimit>(kNearlyFullDisk);
     }},
    {"ReadOnlyFolder",
     [](const fs::path& folder) -> std::unique_ptr<Surroundings> {
         return std::make_unique<ModeForAWhile>(folder, fs::perms(0555));
     }},
    {"ReadOnlyFile",
     [](const fs::path& folder) -> std::unique_ptr<Surroundings> {
         return std::make_unique<ModeForAWhile>(folder / test::kStoreName, fs::perms(0444));
     }},
    {"JournalCannotBeOpened",
     [](const fs::path& folder) -> std::unique_ptr<Surroundings> {
         return std::make_unique<FolderInTheWay>(folder / "prefs.sqlite-wal");
     }},
    {"JournalIndexCannotBeWritten",
     [](const fs::path& folder) -> std::unique_ptr<Surroundings> {
         return std::make_unique<FolderInTheWay>(folder / "prefs.sqlite-shm");
     }},
};

class PreferencesSurroundings : public PreferencesFolder,
                                public testing::WithParamInterface<SurroundingsCase> {
protected:
    // A store the game saved and closed: coins 5, volume 0.5.
    void makeGoodStore() {
        Preferences prefs(folder_);
        prefs.SetInt("coins", 5);
        prefs.SetFloat("volume", 0.5f);
    }
};

// Frame by frame: while the surroundings refuse, every commit tries again and fails, the file
// stays as it was and is not set aside; the first commit after they give way saves it all.
TEST_P(PreferencesSurroundings, TheStoreStaysAndItsWritesWaitForACommitThatWorks) {
    makeGoodStore();
    const std::string before = readBytes(store());
    std::optional<Preferences> prefs;
    testing::internal::CaptureStderr();
    {
        const std::unique_ptr<Surroundings> imposed = GetParam().impose(folder_);
        prefs.emplace(folder_);
        EXPECT_FALSE(prefs->readFailure());
        EXPECT_EQ(prefs->GetInt("coins"), 5);
        EXPECT_EQ(prefs->GetFloat("volume"), 0.5f);
        prefs->SetInt("coins", 6);
        for (int frame = 0; frame < kBlockedFrames; ++frame) {
            prefs->commit();
            EXPECT_TRUE(prefs->savingBlocked()) << "frame " << frame;
        }
        prefs->SetInt("level", 2);
        prefs->commit();
        EXPECT_TRUE(prefs->savingBlocked());
        EXPECT_EQ(readBytes(store()), before);
        EXPECT_TRUE(keptCopies().empty());
    }
    prefs->commit();
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(prefs->savingBlocked());
    EXPECT_EQ(lineCount(message), 1u) << message;
    EXPECT_THAT(message, HasSubstr("progress cannot be saved right now")) << message;

    // Read through a second store while the first is open, so its closing commit cannot help.
    const Preferences other(folder_);
    EXPECT_EQ(other.GetInt("coins"), 6);
    EXPECT_EQ(other.GetInt("level"), 2);
    EXPECT_EQ(other.GetFloat("volume"), 0.5f);
    EXPECT_TRUE(keptCopies().empty());
}

TEST_P(PreferencesSurroundings, AFinalCommitThatFailsNamesWhatWasNotSaved) {
    makeGoodStore();
    std::optional<std::string> unsaved;
    {
        const std::unique_ptr<Surroundings> imposed = GetParam().impose(folder_);
        testing::internal::CaptureStderr();
        {
            Preferences prefs(folder_);
            prefs.SetInt("coins", 6);
            prefs.SetFloat("volume", 0.25f);
            unsaved = prefs.finalCommit();
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the caller reports it";
    }
    ASSERT_TRUE(unsaved);
    EXPECT_THAT(*unsaved, HasSubstr("coins = 6"));
    EXPECT_THAT(*unsaved, HasSubstr("volume = 0.25"));
    EXPECT_THAT(*unsaved, HasSubstr(store().string()));

    const Preferences reopened(folder_);
    EXPECT_EQ(reopened.GetInt("coins"), 5);
    EXPECT_EQ(reopened.GetFloat("volume"), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, PreferencesSurroundings, testing::ValuesIn(kSurroundings),
                         caseName<SurroundingsCase>);

// A store that cannot even be made starts as a fresh install in memory; the file that the failed
// start leaves behind is no damage to a later start.
TEST_F(PreferencesFolder, AFreshStoreOnAFullDiskSavesOnceThereIsRoom) {
    constexpr rlim_t kNoRoom = 1024;
    std::optional<Preferences> prefs;
    testing::internal::CaptureStderr();
    {
        const FileSizeLimit full(kNoRoom);
        prefs.emplace(folder_);
        prefs->SetInt("coins", 1);
        prefs->commit();
        EXPECT_TRUE(prefs->savingBlocked());
        {
            Preferences again(folder_);
            EXPECT_TRUE(again.entries().empty());
            again.SetInt("coins", 2);
            const std::optional<std::string> unsaved = again.finalCommit();
            ASSERT_TRUE(unsaved);
            EXPECT_THAT(*unsaved, HasSubstr("coins = 2"));
        }
    }
    prefs->commit();
    EXPECT_FALSE(prefs->savingBlocked());
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_EQ(message.find("unusable"), std::string::npos) << message;
    EXPECT_TRUE(keptCopies().empty());
    EXPECT_EQ(Preferences(folder_).GetInt("coins"), 1);
}

// A file whose values could not be read may hold progress this run never saw: nothing the run
// holds is ever written over it, however long it plays on.
TEST_F(PreferencesFolder, AStoreThatCannotBeReadIsNeverWrittenOver) {
    {
        Preferences prefs(folder_);
        prefs.SetInt("coins", 950);
    }
    const std::string before = readBytes(store());
    std::optional<Preferences> prefs;
    {
        const ModeForAWhile unreadable(store(), fs::perms::none);
        prefs.emplace(folder_);
    }
    ASSERT_TRUE(prefs->readFailure());
    EXPECT_TRUE(prefs->entries().empty());
    prefs->SetInt("coins", 0);
    testing::internal::CaptureStderr();
    for (int frame = 0; frame < kBlockedFrames; ++frame) {
        prefs->commit();
        EXPECT_TRUE(prefs->savingBlocked()) << "frame " << frame;
    }
    const std::optional<std::string> unsaved = prefs->finalCommit();
    EXPECT_EQ(lineCount(testing::internal::GetCapturedStderr()), 1u);
    ASSERT_TRUE(unsaved);
    EXPECT_THAT(*unsaved, HasSubstr("could not be read"));
    prefs.reset();
    EXPECT_EQ(readBytes(store()), before);
    EXPECT_EQ(Preferences(folder_).GetInt("coins"), 950);
}

// A damaged file in a folder that takes no changes stays until it can be moved aside; the fresh
// store then takes its place with everything written meanwhile.
TEST_F(PreferencesFolder, ADamagedFileIsMovedAsideOnceTheFolderAllowsIt) {
    const std::string garbage(4096, 'x');
    writeBytes(store(), garbage);
    std::optional<Preferences> prefs;
    testing::internal::CaptureStderr();
    {
        const ModeForAWhile readOnly(folder_, fs::perms(0555));
        prefs.emplace(folder_);
        EXPECT_TRUE(prefs->entries().empty());
        prefs->SetInt("coins", 1);
        prefs->commit();
        EXPECT_TRUE(prefs->savingBlocked());
        EXPECT_TRUE(keptCopies().empty());
    }
    prefs->SetFloat("volume", 0.5f);
    prefs->commit();
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(prefs->savingBlocked());
    EXPECT_THAT(message, HasSubstr("cannot be moved aside"));

    const std::vector<fs::path> kept = keptCopies();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(readBytes(kept[0]), garbage);
    EXPECT_THAT(message, HasSubstr(kept[0].string()));
    const Preferences other(folder_);
    EXPECT_EQ(other.GetInt("coins"), 1);
    EXPECT_EQ(other.GetFloat("volume"), 0.5f);
}

} // namespace
} // namespace sky
