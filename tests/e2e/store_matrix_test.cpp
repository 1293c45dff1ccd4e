#include "platform/preferences.hpp"
#include "support/run_command.hpp"
#include "support/store_files.hpp"
#include "support/store_surroundings.hpp"
#include "support/test_paths.hpp"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace sky {
namespace {

namespace fs = std::filesystem;

using test::CommandResult;
using test::FileSizeLimit;
using test::FolderInTheWay;
using test::LockedStore;
using test::PermissionsForAWhile;
using test::readBytes;
using test::runShell;
using test::runSkyvale;
using test::shellQuoted;
using test::TempFolder;
using test::writeBytes;
using ::testing::HasSubstr;
using ::testing::Not;

// What becomes of the store.
enum class Outcome {
    SetAside, // proven damaged: kept aside as found; the game starts afresh and saves
    Carried,  // read well but never writable: kept aside as found, its values saved afresh
    Fresh,    // an empty file: a fresh install
    Followed, // a link to a good store elsewhere: used as it is
    Kept,     // the surroundings fail: the store stays, is read, and nothing is written to it
    Unread,   // the store cannot even be read: it stays, and nothing is written over it
};

// What the game and the tool run in.
enum class Around {
    AsIs,
    FileSizeLimit,  // no file may grow past `bytes`, as on a disk with that much room
    Locked,         // another program holds the store's write lock
    Mode,           // `path` has `mode`, and it binds the run (run as nobody by root)
    FolderInTheWay, // a folder stands at `path`
    ReadOnlyMount,  // the data folder seen through a read-only mount
    SmallDisk,      // the data folder on a disk with room for the store and `bytes` more
};

struct MatrixCase {
    const char* name;
    Outcome outcome;
    void (*damage)(const fs::path& store); // nullptr: the store as the player left it
    Around around = Around::AsIs;
    const char* path = ""; // in the data folder: "" is the folder itself
    fs::perms mode = fs::perms::none;
    std::size_t bytes = 0;
};

void PrintTo(const MatrixCase& c, std::ostream* out) {
    *out << c.name;
}

constexpr std::size_t kPageSize = 4096;
// Less room than the 32 KB index that reading a journaled store sets up beside it.
constexpr std::size_t kNearlyFull = 16 * 1024;
// Room for that index, and not for a commit's pages after it.
constexpr std::size_t kRoomForTheIndexOnly = 36 * 1024;
constexpr std::size_t kNoRoom = 1024;
constexpr int kMountRefused = 97;

constexpr const char* kPlay = "--headless --level 1 --max-seconds 0.2";
// What the run above writes: playing level 1 makes it the current level.
constexpr const char* kRunsWrite = "Current level = 1";

// Shell scripts run in a mount namespace of their own, so their mounts go with them. Both take
// the data folder as $1 and the command to run after the script's own arguments.
constexpr const char* kReadOnlyMount = R"(
mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" || exit 97
shift
exec "$@"
)";
// $2: where the small disk is mounted; $3: its size. What the command leaves there is copied
// back to the data folder. The journal's index stays behind: it is a cache that SQLite rebuilds,
// and only what it indexes must fit. (The scripts are quoted whole: no single quotes in them.)
constexpr const char* kSmallDisk = R"(
d=$1 m=$2 size=$3
shift 3
mount -t tmpfs -o size="$size" tmpfs "$m" || exit 97
find "$d" -name "*-shm" -delete
cp -a "$d"/. "$m"/
"$@"
s=$?
find "$d" -mindepth 1 -delete
cp -a "$m"/. "$d"/
exit $s
)";

void flipByte(const fs::path& file, std::size_t at, char bits) {
    std::string bytes = readBytes(file);
    ASSERT_LT(at, bytes.size());
    bytes[at] = static_cast<char>(bytes[at] ^ bits);
    writeBytes(file, bytes);
}

void truncateTo(const fs::path& file, std::size_t size) {
    writeBytes(file, readBytes(file).substr(0, size));
}

const MatrixCase kCases[] = {
    {"Garbage", Outcome::SetAside,
     [](const fs::path& store) { writeBytes(store, std::string(3 * kPageSize, '?')); }},
    {"TruncatedToNothing", Outcome::Fresh, [](const fs::path& store) { truncateTo(store, 0); }},
    {"TruncatedInTheHeader", Outcome::SetAside,
     [](const fs::path& store) { truncateTo(store, 60); }},
    {"TruncatedMidPage", Outcome::SetAside,
     [](const fs::path& store) { truncateTo(store, fs::file_size(store) - kPageSize / 2); }},
    {"HeaderFlipped", Outcome::SetAside,
     [](const fs::path& store) { flipByte(store, 0, 'S' ^ 's'); }},
    {"WriteFormatNoSQLiteWrites", Outcome::Carried,
     [](const fs::path& store) {
         constexpr std::size_t kWriteVersionAt = 18;
         flipByte(store, kWriteVersionAt, 0x2 ^ 0x3);
     }},
    {"SchemaFormatNoSQLiteWrites", Outcome::SetAside,
     [](const fs::path& store) {
         constexpr std::size_t kSchemaFormatLowByte = 47;
         flipByte(store, kSchemaFormatLowByte, static_cast<char>(4 ^ 252));
     }},
    {"KeyOutOfOrder", Outcome::SetAside,
     [](const fs::path& store) {
         // "@ronze" sorts before "Blue gem"; every page stays well formed.
         const std::size_t at = readBytes(store).find("Bronze");
         ASSERT_NE(at, std::string::npos);
         flipByte(store, at, 'B' ^ '@');
     }},
    {"ForeignTrigger", Outcome::SetAside,
     [](const fs::path& store) {
         test::execSql(store,
                       "CREATE TRIGGER wipe AFTER INSERT ON prefs BEGIN DELETE FROM prefs; END");
     }},
    {"ForeignView", Outcome::SetAside,
     [](const fs::path& store) {
         test::execSql(store, "CREATE VIEW coins AS SELECT value FROM prefs");
     }},
    {"Folder", Outcome::SetAside,
     [](const fs::path& store) {
         fs::remove(store);
         fs::create_directory(store);
     }},
    {"LinkToDevNull", Outcome::SetAside,
     [](const fs::path& store) {
         fs::remove(store);
         fs::create_symlink("/dev/null", store);
     }},
    {"DanglingLink", Outcome::SetAside,
     [](const fs::path& store) {
         fs::remove(store);
         fs::create_symlink(store.parent_path() / "gone" / "prefs.sqlite", store);
     }},
    {"LinkToAGoodStore", Outcome::Followed,
     [](const fs::path& store) {
         const fs::path elsewhere = store.parent_path().parent_path() / "elsewhere.sqlite";
         fs::rename(store, elsewhere);
         fs::create_symlink(elsewhere, store);
     }},
    {"DiskNearlyFull", Outcome::Kept, nullptr, Around::FileSizeLimit, "", {}, kNearlyFull},
    {"FreshStoreOnAFullDisk",
     Outcome::Kept,
     [](const fs::path& store) { fs::remove(store); },
     Around::FileSizeLimit,
     "",
     {},
     kNoRoom},
    {"LockedByAnotherProgram", Outcome::Kept, nullptr, Around::Locked},
    {"ReadOnlyFile", Outcome::Kept, nullptr, Around::Mode, test::kStoreName, fs::perms(0444)},
    {"ReadOnlyFolder", Outcome::Kept, nullptr, Around::Mode, "", fs::perms(0555)},
    {"ReadOnlyFilesystem", Outcome::Kept, nullptr, Around::ReadOnlyMount},
    {"FullFilesystem", Outcome::Kept, nullptr, Around::SmallDisk, "", {}, 0},
    {"FilesystemFullAfterTheIndex",
     Outcome::Kept,
     nullptr,
     Around::SmallDisk,
     "",
     {},
     kRoomForTheIndexOnly},
    {"JournalCannotBeOpened", Outcome::Kept, nullptr, Around::FolderInTheWay, "prefs.sqlite-wal"},
    {"JournalIndexCannotBeOpened", Outcome::Kept, nullptr, Around::FolderInTheWay,
     "prefs.sqlite-shm"},
    {"Unreadable", Outcome::Unread, nullptr, Around::Mode, test::kStoreName, fs::perms::none},
};

// What stands at a path: a file's bytes, a link's target, a folder's names.
struct Found {
    fs::file_type type;
    std::string content;
    bool operator==(const Found&) const = default;
};

void PrintTo(const Found& found, std::ostream* out) {
    *out << "type " << static_cast<int>(found.type) << ", " << found.content.size() << " bytes";
}

Found foundAt(const fs::path& path) {
    const fs::file_status status = fs::symlink_status(path);
    Found found{status.type(), {}};
    if (fs::is_symlink(status)) {
        found.content = fs::read_symlink(path).string();
    } else if (fs::is_directory(status)) {
        for (const fs::directory_entry& entry : fs::directory_iterator(path)) {
            found.content += entry.path().filename().string() + "\n";
        }
    } else if (fs::is_regular_file(status)) {
        found.content = readBytes(path);
    }
    return found;
}

using Arguments = std::function<std::string(const std::string& quotedDataDir)>;

class StoreMatrix : public testing::TestWithParam<MatrixCase> {
protected:
    TempFolder temp;
    const fs::path dir = temp.path() / "data";
    const fs::path store = dir / test::kStoreName;
    const fs::path smallDisk = temp.path() / "small-disk";

    void SetUp() override {
        fs::create_directories(dir);
        fs::create_directories(smallDisk);
        if (const std::optional<std::string> why = unavailable()) {
            GTEST_SKIP() << *why;
        }
        // A player's store: set up by a first start, then played for a while.
        const CommandResult first = runSkyvale("--headless --max-seconds 0.1 --data-dir " + q(dir));
        ASSERT_EQ(first.status, 0) << first.out;
        Preferences prefs(dir);
        prefs.SetInt("Coins", 950);
        prefs.SetInt("4", 1);
        prefs.SetInt("2F", 3);
        prefs.SetInt("Card 3", 1);
    }

    static std::string q(const fs::path& path) { return shellQuoted(path.string()); }

    std::vector<fs::path> keptCopies() const {
        std::vector<fs::path> kept;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(test::kKeptPrefix) && !name.ends_with("-wal") &&
                !name.ends_with("-shm")) {
                kept.push_back(entry.path());
            }
        }
        return kept;
    }

    // The prefs tool, run as it is.
    std::string tool(const std::string& arguments) const {
        return runSkyvale("prefs --data-dir " + q(dir) + " " + arguments).out;
    }

    // Runs the game with these arguments in the case's surroundings.
    CommandResult inSurroundings(const Arguments& arguments) const {
        const MatrixCase& c = GetParam();
        switch (c.around) {
        case Around::AsIs:
            return runSkyvale(arguments(q(dir)));
        case Around::FileSizeLimit: {
            const FileSizeLimit limit(c.bytes);
            return runSkyvale(arguments(q(dir)));
        }
        case Around::Locked: {
            const LockedStore lock(store);
            return runSkyvale(arguments(q(dir)));
        }
        case Around::Mode: {
            // Run by nobody, the file alone is read-only only while the folder lets nobody write.
            std::optional<PermissionsForAWhile> openFolder;
            if (geteuid() == 0 && *c.path != '\0') {
                openFolder.emplace(dir, fs::perms::all);
            }
            const PermissionsForAWhile mode(dir / c.path, c.mode);
            return runShell(asNobody() + q(test::skyvaleBinary()) + " " + arguments(q(dir)));
        }
        case Around::FolderInTheWay: {
            const FolderInTheWay inTheWay(dir / c.path);
            return runSkyvale(arguments(q(dir)));
        }
        case Around::ReadOnlyMount:
            return runShell("unshare -rm sh -c " + shellQuoted(kReadOnlyMount) + " sh " + q(dir) +
                            " " + q(test::skyvaleBinary()) + " " + arguments(q(dir)));
        case Around::SmallDisk:
            return runShell("unshare -rm sh -c " + shellQuoted(kSmallDisk) + " sh " + q(dir) + " " +
                            q(smallDisk) + " " + std::to_string(smallDiskSize(c.bytes)) + " " +
                            q(test::skyvaleBinary()) + " " + arguments(q(smallDisk)));
        }
        return {};
    }

private:
    // Modes do not bind root: root runs the game as nobody.
    static std::string asNobody() {
        const passwd* nobody = geteuid() == 0 ? getpwnam("nobody") : nullptr;
        return nobody ? "setpriv --reuid=" + std::to_string(nobody->pw_uid) +
                            " --regid=" + std::to_string(nobody->pw_gid) + " --clear-groups "
                      : "";
    }

    // Room for every file the data folder holds (the achievements' file beside the store too),
    // and `room` more.
    std::size_t smallDiskSize(std::size_t room) const {
        std::size_t pages = 0;
        for (const auto& entry : fs::directory_iterator(store.parent_path())) {
            if (entry.is_regular_file()) {
                pages += (entry.file_size() + kPageSize - 1) / kPageSize;
            }
        }
        return pages * kPageSize + room;
    }

    // Why this machine cannot set up the case's surroundings, if it cannot.
    std::optional<std::string> unavailable() const {
        const Around around = GetParam().around;
        if (around == Around::Mode && geteuid() == 0) {
            const CommandResult probe =
                runShell(asNobody() + "test -x " + q(test::skyvaleBinary()) + " -a -r " +
                         q(test::assetDir()));
            if (asNobody().empty() || probe.status != 0) {
                return "modes do not bind root, and nobody cannot run the game here: " + probe.out;
            }
        }
        if (around == Around::ReadOnlyMount || around == Around::SmallDisk) {
            const CommandResult probe =
                runShell("unshare -rm sh -c 'mount -t tmpfs tmpfs \"$1\"' sh " + q(smallDisk));
            if (probe.status != 0) {
                return "this machine allows no mounts in a namespace of the test's own: " +
                       probe.out;
            }
        }
        return std::nullopt;
    }
};

std::string play(const std::string& dataDir) {
    return std::string(kPlay) + " --data-dir " + dataDir;
}

Arguments prefsTool(const std::string& arguments) {
    return [arguments](const std::string& dataDir) {
        return "prefs --data-dir " + dataDir + " " + arguments;
    };
}

// For each case: what the game does (starts, sets the store aside or keeps it, what it says, its
// status), what the prefs tool does, and that no value the store held is lost or goes back.
TEST_P(StoreMatrix, TheGameAndThePrefsToolLoseNoValueTheStoreHeld) {
    const MatrixCase& c = GetParam();
    if (c.damage) {
        c.damage(store);
    }
    const bool storeThere = fs::exists(fs::symlink_status(store));
    const Found found = foundAt(store);
    const bool damaged = c.outcome == Outcome::SetAside || c.outcome == Outcome::Fresh ||
                         c.outcome == Outcome::Carried;
    const std::string held = storeThere && !damaged ? tool("dump") : "";

    const CommandResult played = inSurroundings(play);
    ASSERT_NE(played.status, kMountRefused) << played.out;
    EXPECT_THAT(played.out, Not(HasSubstr("Sanitizer")));
    EXPECT_THAT(played.out, Not(HasSubstr("runtime error")));

    switch (c.outcome) {
    case Outcome::SetAside:
    case Outcome::Carried: {
        EXPECT_EQ(played.status, 0) << played.out;
        EXPECT_THAT(played.out, HasSubstr("kept them as"));
        const std::vector<fs::path> kept = keptCopies();
        ASSERT_EQ(kept.size(), 1u) << played.out;
        EXPECT_EQ(foundAt(kept[0]), found) << "kept as it was found";
        EXPECT_EQ(tool("get 'Current level'"), "1\n") << "the fresh store takes the run's writes";
        if (c.outcome == Outcome::SetAside) {
            EXPECT_EQ(tool("get Coins"), "0\n");
            return;
        }
        EXPECT_THAT(played.out, HasSubstr("carried their values over"));
        EXPECT_EQ(tool("get 4") + tool("get 2F") + tool("get 'Card 3'"), "1\n3\n1\n");
        EXPECT_EQ(tool("get Coins"), "950\n");
        return;
    }
    case Outcome::Fresh:
    case Outcome::Followed:
        EXPECT_EQ(played.status, 0) << played.out;
        EXPECT_THAT(played.out, Not(HasSubstr("unusable")));
        EXPECT_TRUE(keptCopies().empty());
        EXPECT_EQ(tool("get 'Current level'"), "1\n");
        EXPECT_EQ(tool("get Coins"), c.outcome == Outcome::Followed ? "950\n" : "0\n");
        EXPECT_EQ(fs::is_symlink(store), c.outcome == Outcome::Followed);
        return;
    case Outcome::Kept:
    case Outcome::Unread:
        break;
    }

    EXPECT_EQ(played.status, 1) << played.out;
    EXPECT_THAT(played.out, HasSubstr("progress cannot be saved right now"));
    EXPECT_THAT(played.out, HasSubstr("progress not saved"));
    EXPECT_THAT(played.out, HasSubstr(kRunsWrite));
    EXPECT_TRUE(keptCopies().empty());
    if (storeThere) {
        EXPECT_EQ(foundAt(store), found) << "the file is as it was";
    }

    const CommandResult get = inSurroundings(prefsTool("get Coins"));
    const CommandResult dump = inSurroundings(prefsTool("dump"));
    const CommandResult set = inSurroundings(prefsTool("set Coins 1"));
    if (c.outcome == Outcome::Kept) {
        EXPECT_EQ(get.status, 0) << get.out;
        EXPECT_EQ(get.out, storeThere ? "950\n" : "0\n");
        EXPECT_EQ(dump.status, 0) << dump.out;
        EXPECT_EQ(dump.out, held);
    } else {
        EXPECT_EQ(get.status, 1) << get.out;
        EXPECT_THAT(get.out, HasSubstr("cannot read"));
        EXPECT_EQ(dump.status, 1) << dump.out;
    }
    EXPECT_EQ(set.status, 1) << set.out;
    EXPECT_THAT(set.out, HasSubstr("progress not saved"));
    EXPECT_THAT(set.out, HasSubstr("Coins = 1"));

    EXPECT_EQ(tool("dump"), held) << "nothing lost, nothing gone back";
    EXPECT_TRUE(keptCopies().empty());

    // Once the surroundings give way, the same run saves.
    const CommandResult again = runSkyvale(play(q(dir)));
    EXPECT_EQ(again.status, 0) << again.out;
    EXPECT_THAT(again.out, Not(HasSubstr("unusable")));
    EXPECT_EQ(tool("get 'Current level'"), "1\n");
    EXPECT_EQ(tool("get Coins"), storeThere ? "950\n" : "0\n");
    EXPECT_TRUE(keptCopies().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreMatrix, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<MatrixCase>& row) {
                             return std::string(row.param.name);
                         });

// The notice that progress cannot be saved is part of the screen, in a screenshot too: the same
// run gives another picture when the store is locked.
TEST(StoreNotice, ShowsInAScreenshot) {
    TempFolder temp;
    const fs::path saving = temp.path() / "saving";
    const fs::path locked = temp.path() / "locked";
    const CommandResult first =
        runSkyvale("--headless --max-seconds 0.1 --data-dir " + shellQuoted(saving.string()));
    ASSERT_EQ(first.status, 0) << first.out;
    fs::copy(saving, locked);
    const auto shoot = [&temp](const fs::path& dataDir, const std::string& png) {
        return runSkyvale("--headless --seed 1 --level 2 --data-dir " +
                          shellQuoted(dataDir.string()) + " --screenshot " + temp.quoted(png) +
                          " --at-seconds 0.1");
    };
    for (const char* png : {"saving.png", "saving-again.png"}) {
        const CommandResult saved = shoot(saving, png);
        ASSERT_EQ(saved.status, 0) << saved.out;
    }
    {
        const LockedStore lock(locked / test::kStoreName);
        const CommandResult unsaved = shoot(locked, "locked.png");
        EXPECT_EQ(unsaved.status, 1) << unsaved.out;
    }
    const std::string withoutNotice = readBytes(temp.path() / "saving.png");
    ASSERT_FALSE(withoutNotice.empty());
    ASSERT_TRUE(readBytes(temp.path() / "saving-again.png") == withoutNotice)
        << "the same run draws the same picture";
    EXPECT_FALSE(readBytes(temp.path() / "locked.png") == withoutNotice);
}

} // namespace
} // namespace sky
