/*
 * Checks the preferences store mostly by what it leaves on disk: values set through one
 * Preferences object are read back through another on the same folder. Damage tests spoil the file
 * first, open it, and compare the kept copy byte for byte with what was there. Durability tests
 * hold a competing write lock or kill a child process, so that a commit fails or pending changes
 * are lost at a known point. Standard error is captured around opens and commits because how many
 * lines a store prints is part of what is tested, and a capture has to be collected before the
 * next one starts.
 */
#include "platform/data_folder.hpp"
#include "platform/preferences.hpp"
#include "platform/preferences_fixture.hpp"
#include "platform/preferences_set_aside.hpp"
#include "support/test_paths.hpp"

#include <algorithm>
#include <bit>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace sky {
namespace {

namespace fs = std::filesystem;

using test::caseName;
using test::execSql;
using test::lineCount;
using test::PreferencesFolder;
using test::readBytes;
using test::writeBytes;
using test::WriteLock;

// Floats are compared by their bits where == is too weak or too strict: it takes -0.0f for 0.0f,
// whose bits are 0x80000000 and 0, and it finds a NaN unequal to itself.
std::uint32_t bitsOf(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        // The old value is copied before setenv, which may invalidate the pointer from getenv. An
        // empty optional means the variable was not set, which is different from being set to an
        // empty text.
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        setenv(name, value.c_str(), 1);
        // The C library keeps the time zone it read earlier, so a change of TZ has to be
        // announced, here and again when the old value is restored.
        tzset();
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
        tzset();
    }
    // A copy would restore the old value a second time, perhaps over a later change.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

using PreferencesStore = PreferencesFolder;
using PreferencesDurability = PreferencesFolder;
using PreferencesDataFolder = PreferencesFolder;

TEST_F(PreferencesStore, AbsentKeysReadZeroAndReadingCreatesNothing) {
    testing::internal::CaptureStderr();
    Preferences prefs(folder_);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(prefs.file(), store());
    EXPECT_TRUE(fs::exists(store()));

    EXPECT_EQ(prefs.GetInt("missing"), 0);
    EXPECT_EQ(bitsOf(prefs.GetFloat("missing")), bitsOf(0.0f));
    // Reading a missing key gives zero without adding an entry for it. The file itself is already
    // there from opening the store.
    EXPECT_TRUE(prefs.entries().empty());
}

TEST_F(PreferencesStore, IntAndFloatAreKeptApart) {
    {
        Preferences prefs(folder_);
        prefs.SetInt("coins", 7);
        EXPECT_EQ(prefs.GetInt("coins"), 7);
        EXPECT_EQ(bitsOf(prefs.GetFloat("coins")), bitsOf(0.0f));

        // A key holds one value of one type, so setting the float replaces the int and GetInt
        // falls back to 0.
        prefs.SetFloat("coins", 1.5f);
        EXPECT_EQ(prefs.GetInt("coins"), 0);
        EXPECT_EQ(prefs.GetFloat("coins"), 1.5f);

        // Same bits, other type: still a change to save.
        prefs.SetInt("zero", 0);
        // Puts the int 0 into the file first. Without this commit the two calls would be one
        // pending change, and a comparison with the saved value by bits alone, 0 against 0, would
        // go unnoticed.
        prefs.commit();
        prefs.SetFloat("zero", 0.0f);
    }
    Preferences reopened(folder_);
    EXPECT_EQ(reopened.GetInt("coins"), 0);
    EXPECT_EQ(reopened.GetFloat("coins"), 1.5f);
    const std::vector<Preferences::Entry> entries = reopened.entries();
    // Four calls on two keys leave two entries: a change of type replaces the row and adds none.
    // "coins" sorts first, so "zero" is at index 1.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].key, "zero");
    EXPECT_TRUE(entries[1].isFloat);
}

TEST_F(PreferencesStore, ValuesSurviveReopeningBitForBit) {
    const std::vector<std::pair<std::string, int>> ints = {
        {"zero", 0},
        {"minusOne", -1},
        {"min", std::numeric_limits<int>::min()},
        {"max", std::numeric_limits<int>::max()},
    };
    // Values that a detour through decimal text or a plain comparison could spoil: 0.6f has no
    // exact binary form, denorm_min has only its lowest bit set, and the NaN carries payload bits
    // that must come back unchanged.
    const std::vector<std::pair<std::string, float>> floats = {
        {"volume", 0.75f},
        {"music", 0.6f},
        {"negativeZero", -0.0f},
        {"tiny", std::numeric_limits<float>::denorm_min()},
        {"huge", std::numeric_limits<float>::max()},
        {"infinity", -std::numeric_limits<float>::infinity()},
        {"nanWithPayload", std::bit_cast<float>(0x7fc12345u)},
    };
    {
        Preferences prefs(folder_);
        for (const auto& [key, value] : ints) {
            prefs.SetInt(key, value);
        }
        for (const auto& [key, value] : floats) {
            prefs.SetFloat(key, value);
        }
        prefs.commit();
    }
    Preferences reopened(folder_);
    for (const auto& [key, value] : ints) {
        EXPECT_EQ(reopened.GetInt(key), value) << key;
        // The getter of the other type must give zero and not the stored bits seen as a float;
        // those of -1 would be a NaN.
        EXPECT_EQ(bitsOf(reopened.GetFloat(key)), bitsOf(0.0f)) << key;
    }
    for (const auto& [key, value] : floats) {
        EXPECT_EQ(bitsOf(reopened.GetFloat(key)), bitsOf(value)) << key;
        EXPECT_EQ(reopened.GetInt(key), 0) << key;
    }
}

TEST_F(PreferencesStore, KeysAreStoredLiterallyAndListedInByteOrder) {
    // Listed in byte order: capitals before small letters, UTF-8 after ASCII.
    const std::vector<std::string> keys = {
        "",
        " leading blank",
        "B",
        "Case",
        "a b c",
        "case",
        std::string("nul\0inside", 10),
        "quote's \"double\"",
        "x'); DROP TABLE prefs;--",
        "z",
        "\xc3\xa9t\xc3\xa9",
    };
    {
        Preferences prefs(folder_);
        // Values start at 1, so that even the first key, the empty one, differs from the 0 an
        // absent key reads as.
        for (std::size_t i = 0; i < keys.size(); ++i) {
            prefs.SetInt(keys[i], static_cast<int>(i) + 1);
        }
    }
    Preferences reopened(folder_);
    const std::vector<Preferences::Entry> entries = reopened.entries();
    ASSERT_EQ(entries.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The comparison covers the whole string, so a key cut at its nul, 3 of the 10 characters
        // of "nul\0inside", would fail here.
        EXPECT_EQ(entries[i].key, keys[i]);
        EXPECT_EQ(reopened.GetInt(keys[i]), static_cast<int>(i) + 1) << keys[i];
    }
}

TEST_F(PreferencesStore, EntriesIncludePendingChangesWithTheirTypes) {
    Preferences prefs(folder_);
    // "b" is set before "a", so the order below comes from sorting and not from the order of the
    // calls. Nothing is committed before the entries are read.
    prefs.SetFloat("b", 0.5f);
    prefs.SetInt("a", -3);
    const std::vector<Preferences::Entry> entries = prefs.entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].key, "a");
    EXPECT_FALSE(entries[0].isFloat);
    EXPECT_EQ(entries[0].intValue, -3);
    // The field of the type an entry does not have reads zero.
    EXPECT_EQ(entries[0].floatValue, 0.0f);
    EXPECT_EQ(entries[1].key, "b");
    EXPECT_TRUE(entries[1].isFloat);
    EXPECT_EQ(entries[1].intValue, 0);
    EXPECT_EQ(entries[1].floatValue, 0.5f);
}

TEST_F(PreferencesStore, ClosingCommitsWhatIsPending) {
    {
        Preferences prefs(folder_);
        // There is no call to commit: the destructor at the closing brace has to write the value.
        prefs.SetInt("level", 4);
    }
    EXPECT_EQ(Preferences(folder_).GetInt("level"), 4);
}

TEST_F(PreferencesStore, ThrowsWhenNoStoreCanBeMade) {
    // Preferences does not create its folder. A missing folder, or a plain file in its place,
    // makes the constructor throw, unlike a full disk, where it goes on in memory.
    EXPECT_THROW(Preferences(folder_ / "missing"), std::runtime_error);
    writeBytes(folder_ / "plain-file", "x");
    EXPECT_THROW(Preferences(folder_ / "plain-file"), std::runtime_error);
}

TEST_F(PreferencesStore, MissingOrEmptyFileIsAFreshInstall) {
    for (const bool emptyFile : {false, true}) {
        SCOPED_TRACE(emptyFile ? "empty file" : "missing file");
        // The second round would otherwise find the store that the first one wrote. Removing a
        // file that is not there is no error.
        fs::remove(store());
        if (emptyFile) {
            writeBytes(store(), "");
        }
        testing::internal::CaptureStderr();
        {
            Preferences prefs(folder_);
            EXPECT_TRUE(prefs.entries().empty());
            prefs.SetInt("coins", 1);
        }
        // An empty file holds nothing to rescue, so it is neither reported nor set aside.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(keptCopies().empty());
        EXPECT_EQ(Preferences(folder_).GetInt("coins"), 1);
    }
}

// SQLite's default page size in bytes, used to aim damage at a chosen page.
constexpr std::size_t kPageSize = 4096;
// A byte of "SQLite format 3" at the start of every database.
constexpr std::size_t kMagicByte = 3;

// A store the game wrote, then changed behind its back.
void makeStore(const fs::path& file, const std::string& tamper) {
    {
        Preferences prefs(file.parent_path());
        prefs.SetInt("coins", 5);
        prefs.SetFloat("volume", 0.5f);
    }
    // Runs after the inner block has closed the store, so the values are committed and no
    // connection of the game is open when the SQL changes them.
    execSql(file, tamper);
}

// A store over several pages, all in the file itself.
void makeManyKeys(const fs::path& file) {
    makeStore(file, "PRAGMA journal_mode=DELETE");
    Preferences prefs(file.parent_path());
    // The key texts alone come to 14,290 bytes, more than three pages of 4096. The corrupted page
    // case asserts that size before it overwrites the third page.
    for (int i = 0; i < 400; ++i) {
        prefs.SetInt("a long key to fill several pages " + std::to_string(i), i);
    }
}

// One way to spoil a store. A plain function pointer takes only lambdas without captures, so the
// path is all a case has to work with, and it must leave a file there.
struct DamageCase {
    const char* name;
    void (*make)(const fs::path& file);
};

// Lets GoogleTest show a case by its name instead of dumping the bytes of the struct.
void PrintTo(const DamageCase& damage, std::ostream* out) {
    *out << damage.name;
}

class PreferencesDamage : public PreferencesFolder,
                          public testing::WithParamInterface<DamageCase> {};

TEST_P(PreferencesDamage, FileIsKeptAsFoundAndTheStoreStartsAfresh) {
    GetParam().make(store());
    // Read after the damage is done and before the store is opened, since opening moves the file
    // away.
    const std::string damaged = readBytes(store());

    const std::string message = openAfresh();

    const std::vector<fs::path> kept = keptCopies();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(readBytes(kept[0]), damaged);
    EXPECT_EQ(lineCount(message), 1u) << message;
    EXPECT_NE(message.find(kept[0].string()), std::string::npos) << message;

    // The second opening must be silent and find the value openAfresh wrote, which shows that the
    // replacement is a sound store and that the damage is not reported again.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Preferences(folder_).GetInt("fresh"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// The cases run from files SQLite cannot read at all to well formed databases whose version,
// schema or rows are not what the store writes. They share one outcome: a kept copy, one message
// and a fresh store.
INSTANTIATE_TEST_SUITE_P(
    Files, PreferencesDamage,
    testing::Values(
        DamageCase{"Garbage",
                   [](const fs::path& file) {
                       std::string garbage;
                       for (int i = 0; i < 200; ++i) {
                           garbage += "this is no database " + std::to_string(i) + "\n";
                       }
                       writeBytes(file, garbage);
                   }},
        DamageCase{"WrongTableShape",
                   [](const fs::path& file) {
                       // The table has the right name but other columns, so finding a table called
                       // prefs is not enough to accept a file.
                       execSql(file, "CREATE TABLE prefs(name TEXT, score INTEGER);"
                                     "INSERT INTO prefs VALUES('coins', 5)");
                   }},
        DamageCase{"OtherProgramsDatabase",
                   [](const fs::path& file) { execSql(file, "CREATE TABLE notes(text TEXT)"); }},
        DamageCase{"UnknownFormatVersion",
                   [](const fs::path& file) { makeStore(file, "PRAGMA user_version=99"); }},
        DamageCase{"UnknownKind",
                   [](const fs::path& file) { makeStore(file, "UPDATE prefs SET kind = 7"); }},
        DamageCase{"ValueBeyond32Bits",
                   [](const fs::path& file) {
                       // This is 2 to the power of 40, which fits SQLite's 64-bit integers but not
                       // an int. Its low 32 bits are all zero, so a plain cut would read it as a
                       // believable 0.
                       makeStore(file, "UPDATE prefs SET value = 1099511627776");
                   }},
        DamageCase{
            "TextValue",
            [](const fs::path& file) { makeStore(file, "UPDATE prefs SET value = 'lots'"); }},
        DamageCase{"CorruptPage",
                   [](const fs::path& file) {
                       makeManyKeys(file);
                       std::string bytes = readBytes(file);
                       // Makes sure the page overwritten next lies inside the file. The assertion
                       // leaves only this lambda, not the test that called it.
                       ASSERT_GT(bytes.size(), 3 * kPageSize);
                       // Overwrites bytes 8192 to 12287, the third page. The first page, with the
                       // header and the schema, stays intact, so the file still looks like a
                       // database when it is opened.
                       std::fill_n(bytes.begin() + 2 * kPageSize, kPageSize, '\xff');
                       writeBytes(file, bytes);
                   }},
        DamageCase{"Truncated",
                   [](const fs::path& file) {
                       makeManyKeys(file);
                       const std::string bytes = readBytes(file);
                       // Cuts 2048 bytes, so the file ends in the middle of a page.
                       writeBytes(file, bytes.substr(0, bytes.size() - kPageSize / 2));
                   }},
        DamageCase{"HeaderFlipped",
                   [](const fs::path& file) {
                       // The statement changes nothing; it only fills the tamper argument, as the
                       // damage follows below.
                       makeStore(file, "SELECT 1");
                       std::string bytes = readBytes(file);
                       // Byte 3 is the 'i' of "SQLite"; flipping its lowest bit makes it 'h', and
                       // the file no longer starts as a database does.
                       bytes[kMagicByte] ^= 1;
                       writeBytes(file, bytes);
                   }},
        DamageCase{"KeyOutOfOrder",
                   [](const fs::path& file) {
                       {
                           Preferences prefs(file.parent_path());
                           for (const char* key : {"Blue gem", "Bronze", "Coins", "Silver"}) {
                               prefs.SetInt(key, 1);
                           }
                       }
                       // "@ronze" sorts before "Blue gem": a row out of order that leaves
                       // every page well formed, so only the full check sees it.
                       std::string bytes = readBytes(file);
                       const std::size_t at = bytes.find("Bronze");
                       ASSERT_NE(at, std::string::npos);
                       // 'B' is 0x42 and '@' is 0x40, so this flips the single bit 0x02 and leaves
                       // the length of the key as it was.
                       bytes[at] ^= 'B' ^ '@';
                       writeBytes(file, bytes);
                   }},
        DamageCase{"ForeignTrigger",
                   [](const fs::path& file) {
                       // With this trigger the table would accept a new row and then empty itself,
                       // so the store would seem to save and lose everything.
                       makeStore(file, "CREATE TRIGGER wipe AFTER INSERT ON prefs "
                                       "BEGIN DELETE FROM prefs; END");
                   }},
        DamageCase{"ForeignView",
                   [](const fs::path& file) {
                       // A view changes no stored value, yet the file is still refused: the schema
                       // may hold nothing the store did not put there.
                       makeStore(file, "CREATE VIEW coins AS SELECT value FROM prefs");
                   }},
        DamageCase{
            "ForeignIndex",
            [](const fs::path& file) { makeStore(file, "CREATE INDEX by_value ON prefs(value)"); }},
        DamageCase{"ForeignTable",
                   [](const fs::path& file) { makeStore(file, "CREATE TABLE notes(text TEXT)"); }},
        DamageCase{"KeysWithoutCase",
                   [](const fs::path& file) {
                       // Same columns, but "Coins" and "coins" would be one key.
                       execSql(file, "CREATE TABLE prefs(key TEXT COLLATE NOCASE PRIMARY KEY "
                                     "NOT NULL, kind INTEGER NOT NULL, value INTEGER NOT NULL) "
                                     "WITHOUT ROWID; PRAGMA user_version=1;"
                                     "INSERT INTO prefs VALUES('coins', 0, 5)");
                   }}),
    caseName<DamageCase>);

// Whatever stands where the file should be is moved aside as it is, not opened or followed.
TEST_F(PreferencesFolder, WhatIsNoFileIsMovedAsideAsItIs) {
    struct Case {
        const char* name;
        fs::path linkTarget; // empty for a folder
    };
    const Case cases[] = {
        {"folder", {}},
        {"link to a device", "/dev/null"},
        {"dangling link", folder_ / "gone" / "prefs.sqlite"},
        {"link to itself", store()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder, or the copy kept for the case before would be
        // counted too.
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
            fs::remove_all(entry.path());
        }
        if (c.linkTarget.empty()) {
            fs::create_directory(store());
            writeBytes(store() / "note", "kept");
        } else {
            fs::create_symlink(c.linkTarget, store());
        }
        const std::string message = openAfresh();

        const std::vector<fs::path> kept = keptCopies();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(lineCount(message), 1u) << message;
        EXPECT_NE(message.find(kept[0].string()), std::string::npos) << message;
        if (c.linkTarget.empty()) {
            EXPECT_EQ(readBytes(kept[0] / "note"), "kept");
        } else {
            // Reads where the kept link itself points, which also works when the target is missing
            // or is the link's own former path.
            EXPECT_EQ(fs::read_symlink(kept[0]), c.linkTarget);
        }
        EXPECT_FALSE(fs::exists(folder_ / "gone")) << "the link was not followed";
        // symlink_status looks at the entry without following it, so a link to a regular file
        // would not pass.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(store())));
        EXPECT_EQ(Preferences(folder_).GetInt("fresh"), 1);
    }
}

// Keys and values as the game's own store holds them, over more than one page.
void makeGameLikeStore(const fs::path& folder) {
    constexpr int kNumbered = 30;
    Preferences prefs(folder);
    // Six keys for each of 30 numbers, with the eight named ones below, make 188 rows.
    for (int k = 0; k < kNumbered; ++k) {
        const std::string n = std::to_string(k);
        for (const std::string& key : {n, n + "F", n + "C", "Card " + n, "AC " + n, "Enemy " + n}) {
            prefs.SetInt(key, k % 2);
        }
    }
    for (const char* key : {"Coins", "Blue gem", "Bronze", "Green gem", "Red gem", "Silver"}) {
        // The length of the key serves as its value, such as 5 for "Coins" and 8 for "Blue gem".
        prefs.SetInt(key, static_cast<int>(std::string(key).size()));
    }
    prefs.SetFloat("Throw potion rate", 0.6f);
    prefs.SetFloat("Invincibility", 0.75f);
}

// What SQLite alone makes of a file: its full check, and every row as (key, kind, value).
struct SqliteReading {
    std::string check;
    std::vector<std::tuple<std::string, int, int>> rows;
};

SqliteReading readWithSqlite(const fs::path& file) {
    // This text stays if the file does not open or the check gives no row, so a failure at either
    // step can never pass for "ok".
    SqliteReading reading{"cannot open", {}};
    sqlite3* db = nullptr;
    // With immutable=1 SQLite takes no locks and neither looks for nor creates a journal beside
    // the file, so reading leaves the probe as it is. The option is part of a URI, hence the
    // second flag.
    if (sqlite3_open_v2(("file:" + file.string() + "?immutable=1").c_str(), &db,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        sqlite3_stmt* check = nullptr;
        // A sound file gives the single row "ok" and a damaged one a row for each problem, so the
        // first row is enough to tell them apart.
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
            sqlite3_step(check) == SQLITE_ROW) {
            reading.check = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        }
        sqlite3_finalize(check);
        sqlite3_stmt* rows = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs ORDER BY key", -1, &rows,
                               nullptr) == SQLITE_OK) {
            // The loop ends on an error as well as after the last row, so a damaged file may give
            // only the rows before the fault.
            while (sqlite3_step(rows) == SQLITE_ROW) {
                // The length comes from SQLite and not from a search for the nul, so keys with a
                // nul inside stay whole.
                reading.rows.emplace_back(
                    std::string(reinterpret_cast<const char*>(sqlite3_column_text(rows, 0)),
                                static_cast<std::size_t>(sqlite3_column_bytes(rows, 0))),
                    sqlite3_column_int(rows, 1), sqlite3_column_int(rows, 2));
            }
        }
        // Finalizing a null statement does nothing, so this also holds when the statement could
        // not be prepared.
        sqlite3_finalize(rows);
    }
    // Needed after a failed open too, because SQLite usually hands out a handle even then.
    sqlite3_close(db);
    return reading;
}

// Brings entries into the form of the table's rows: kind 0 with the int, or kind 1 with the bits
// of the float as an int. 0.5f becomes (key, 1, 1056964608), and comparing ints keeps NaN and
// negative zero exact.
std::vector<std::tuple<std::string, int, int>> rowsOf(const std::vector<Preferences::Entry>& all) {
    std::vector<std::tuple<std::string, int, int>> rows;
    for (const Preferences::Entry& e : all) {
        rows.emplace_back(e.key, e.isFloat ? 1 : 0,
                          e.isFloat ? std::bit_cast<int>(e.floatValue) : e.intValue);
    }
    return rows;
}

// One bit flipped at a time, at places spread over the whole file: the store either keeps the
// file aside as it found it (carrying its values over when they read well), or leaves an unreadable
// file untouched, or holds exactly what SQLite's own full check passes.
TEST_F(PreferencesFolder, AFlippedBitIsSetAsideOrLeftUnreadOrPassesTheFullCheck) {
    constexpr int kFlips = 400;
    constexpr std::size_t kStride = 2741; // shares no factor with a file of whole pages
    constexpr int kBitsInAByte = 8;
    // Lies beside the test's folder and not in it, because every round empties the folder.
    const fs::path probe = folder_.string() + "-probe";
    makeGameLikeStore(folder_);
    const std::string good = readBytes(store());
    ASSERT_GE(good.size(), 2 * kPageSize);

    for (int i = 0; i < kFlips; ++i) {
        // Steps through the file and wraps round at its end: with 8192 bytes the first four rounds
        // would hit bytes 0, 2741, 5482 and 31. The bit moves on by one each round and starts over
        // after eight.
        const std::size_t at = (static_cast<std::size_t>(i) * kStride) % good.size();
        std::string flipped = good;
        flipped[at] = static_cast<char>(flipped[at] ^ (1 << (i % kBitsInAByte)));
        SCOPED_TRACE("byte " + std::to_string(at) + ", bit " + std::to_string(i % kBitsInAByte));
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
            fs::remove_all(entry.path());
        }
        writeBytes(store(), flipped);
        // SQLite judges this second copy, since the store may move or change its own file once it
        // is opened.
        writeBytes(probe, flipped);

        std::vector<Preferences::Entry> read;
        bool unread = false;
        testing::internal::CaptureStderr();
        {
            Preferences prefs(folder_);
            read = prefs.entries();
            // Both the entries and the failure are taken while the store is open; the files are
            // looked at only after it has closed.
            unread = prefs.readFailure().has_value();
        }
        const bool carried = testing::internal::GetCapturedStderr().find(
                                 "carried their values over") != std::string::npos;

        const std::vector<fs::path> kept = keptCopies();
        if (!kept.empty()) {
            EXPECT_EQ(readBytes(kept[0]), flipped);
            if (carried) {
                // Readable but never writable: what it held goes on in a fresh file.
                EXPECT_EQ(rowsOf(read), readWithSqlite(probe).rows);
                // The values must also be in the fresh file, not just in the memory of the store
                // that carried them over.
                EXPECT_EQ(rowsOf(Preferences(folder_).entries()), rowsOf(read));
            } else {
                EXPECT_TRUE(read.empty());
            }
        } else if (unread) {
            // A failure to read is no proof of damage, so the file must keep its bytes, and its
            // values must not be offered in part.
            EXPECT_EQ(readBytes(store()), flipped);
            EXPECT_TRUE(read.empty());
        } else {
            // No copy and no failure means the store accepted the flipped file. That is right only
            // if SQLite finds no fault and reads the same rows, as when the flip hit a byte that
            // is not in use.
            const SqliteReading sqlite = readWithSqlite(probe);
            EXPECT_EQ(sqlite.check, "ok");
            EXPECT_EQ(rowsOf(read), sqlite.rows);
        }
    }
    fs::remove(probe);
}

// The stores the fuzzer found faults with, kept among its seeds: each is either read or set aside,
// and the store that opens takes a write that reads back after reopening.
TEST_F(PreferencesFolder, EveryStoreTheFuzzerFoundTakesWritesOnceOpened) {
    const fs::path seeds = fs::path(test::sourceDir()) / "tests" / "fuzz" / "seeds" / "store";
    for (const fs::directory_entry& seed : fs::directory_iterator(seeds)) {
        SCOPED_TRACE(seed.path().filename().string());
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
            fs::remove_all(entry.path());
        }
        fs::copy_file(seed.path(), store());
        testing::internal::CaptureStderr();
        {
            Preferences prefs(folder_);
            prefs.SetInt("Probe", 7);
            // An empty result means that nothing was left unsaved.
            EXPECT_EQ(prefs.finalCommit(), std::nullopt);
        }
        EXPECT_EQ(Preferences(folder_).GetInt("Probe"), 7);
        // The text is dropped because a seed may or may not be set aside, but the capture has to
        // end before the next round starts another.
        testing::internal::GetCapturedStderr();
    }
}

TEST_F(PreferencesFolder, CompanionsFollowTheKeptFile) {
    writeBytes(store(), std::string(4096, 'x'));
    // Under the store's name an old journal would sit beside the fresh file, and the kept file
    // would be parted from changes that may be only in its journal.
    writeBytes(folder_ / "prefs.sqlite-wal", "old journal");
    writeBytes(folder_ / "prefs.sqlite-shm", "old index");
    testing::internal::CaptureStderr();
    { Preferences prefs(folder_); }
    testing::internal::GetCapturedStderr();

    const std::vector<fs::path> kept = keptCopies();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(readBytes(kept[0]), std::string(4096, 'x'));
    EXPECT_EQ(readBytes(kept[0].string() + "-wal"), "old journal");
    // The index is SQLite's cache of the journal and is rebuilt on reading; only its move matters.
    EXPECT_TRUE(fs::exists(kept[0].string() + "-shm"));
}

TEST_F(PreferencesFolder, KeptNamesCarryTheTimeAndNeverReplaceAnEarlierCopy) {
    // Fixes the time zone, so the name expected below holds on a machine set to another one.
    const ScopedEnv utc("TZ", "UTC");
    const std::time_t when = 1798006500; // 2026-12-23 06:15:00 UTC
    const std::string base = (folder_ / "prefs.sqlite.damaged-20261223-061500").string();
    const std::vector<std::string> expected = {base, base + "-2", base + "-3"};
    // The same time is passed in every round, so the second and third copies meet a name already
    // taken and get "-2" and "-3".
    for (std::size_t i = 0; i < expected.size(); ++i) {
        writeBytes(store(), "copy " + std::to_string(i));
        EXPECT_EQ(setAsideDamaged(store(), when), fs::path(expected[i]));
    }
    // Read only after all three moves, so a later copy that replaced an earlier one would show.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(readBytes(expected[i]), "copy " + std::to_string(i));
    }
    EXPECT_FALSE(fs::exists(store()));
}

TEST_F(PreferencesDurability, KillAfterCommitKeepsOnlyWhatWasCommitted) {
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Declared outside the try block so that it is still alive when the signal comes. Inside,
        // it would be destroyed at the end of the block, and its closing commit would save the
        // changes meant to be lost.
        std::optional<Preferences> prefs;
        try {
            prefs.emplace(folder_);
            prefs->SetInt("kept", 1);
            prefs->SetFloat("volume", 0.6f);
            prefs->commit();
            prefs->SetInt("kept", 2);
            prefs->SetInt("lost", 3);
        } catch (...) {
            // The parent finds nothing saved and fails.
        }
        // SIGKILL cannot be caught and runs no destructors, so what is pending is never written.
        // It also keeps the child from returning into the test runner.
        std::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Makes sure the child died by the signal; after a normal exit the checks below would prove
    // nothing.
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    Preferences reopened(folder_);
    // The 1 was committed, while the 2 set afterwards was pending and died with the process.
    EXPECT_EQ(reopened.GetInt("kept"), 1);
    EXPECT_EQ(bitsOf(reopened.GetFloat("volume")), bitsOf(0.6f));
    EXPECT_EQ(reopened.GetInt("lost"), 0);
    EXPECT_EQ(reopened.entries().size(), 2u);
}

TEST_F(PreferencesDurability, FailedCommitStaysPendingAndIsReportedOnce) {
    Preferences prefs(folder_);
    prefs.SetInt("coins", 1);
    prefs.commit();

    WriteLock lock(store());
    ASSERT_TRUE(lock.locked());
    prefs.SetInt("coins", 2);
    testing::internal::CaptureStderr();
    prefs.commit();
    prefs.SetInt("level", 3);
    prefs.commit();
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_EQ(lineCount(message), 1u) << message;
    // The failed commit keeps the new value in memory, while the file still gives the old one to a
    // second store, which can read under the write lock.
    EXPECT_EQ(prefs.GetInt("coins"), 2);
    EXPECT_EQ(Preferences(folder_).GetInt("coins"), 1);

    lock.release();
    testing::internal::CaptureStderr();
    // Nothing new was set since the failure, so this commit has to write both waiting changes,
    // coins and level.
    prefs.commit();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Read through a second store while the first is open, so its closing commit cannot help.
    const Preferences other(folder_);
    EXPECT_EQ(other.GetInt("coins"), 2);
    EXPECT_EQ(other.GetInt("level"), 3);

    // A later failure, after saving worked again, is news and is reported.
    WriteLock again(store());
    ASSERT_TRUE(again.locked());
    prefs.SetInt("coins", 4);
    testing::internal::CaptureStderr();
    prefs.commit();
    EXPECT_EQ(lineCount(testing::internal::GetCapturedStderr()), 1u);
    again.release();
}

// A step to run on a store that has just committed. It must leave nothing pending, or the commit
// under the lock would have something to write.
struct IdleCase {
    const char* name;
    void (*before)(Preferences& prefs);
};

void PrintTo(const IdleCase& idle, std::ostream* out) {
    *out << idle.name;
}

class PreferencesIdleCommit : public PreferencesFolder,
                              public testing::WithParamInterface<IdleCase> {};

// Under another writer's lock any write would fail and say so; an idle commit must stay quiet.
TEST_P(PreferencesIdleCommit, DoesNotTouchTheFile) {
    Preferences prefs(folder_);
    prefs.SetInt("coins", 1);
    prefs.SetFloat("volume", 0.5f);
    prefs.commit();
    GetParam().before(prefs);
    const fs::path wal = folder_ / "prefs.sqlite-wal";
    // Both files are compared because a committed change can sit in the journal before it reaches
    // the main file; looking at one alone could miss a write.
    const std::string storeBefore = readBytes(store());
    const std::string walBefore = readBytes(wal);

    WriteLock lock(store());
    ASSERT_TRUE(lock.locked());
    testing::internal::CaptureStderr();
    prefs.commit();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    lock.release();
    EXPECT_EQ(readBytes(store()), storeBefore);
    EXPECT_EQ(readBytes(wal), walBefore);
}

// Covers three ways to have nothing to save: no call at all, values equal to the saved ones, and a
// change that an earlier commit has already written.
INSTANTIATE_TEST_SUITE_P(Cases, PreferencesIdleCommit,
                         testing::Values(IdleCase{"NothingSet", [](Preferences&) {}},
                                         IdleCase{"SameValuesSetAgain",
                                                  [](Preferences& prefs) {
                                                      prefs.SetInt("coins", 1);
                                                      prefs.SetFloat("volume", 0.5f);
                                                  }},
                                         IdleCase{"AlreadyCommitted",
                                                  [](Preferences& prefs) {
                                                      prefs.SetInt("coins", 9);
                                                      prefs.commit();
                                                  }}),
                         caseName<IdleCase>);

TEST_F(PreferencesDataFolder, OverrideIsCreatedWithItsParents) {
    const fs::path chosen = folder_ / "saves" / "slot";
    EXPECT_EQ(dataFolder(chosen), chosen);
    EXPECT_TRUE(fs::is_directory(chosen));
    // The folder exists by now, and asking for it again must give the same path and no error.
    EXPECT_EQ(dataFolder(chosen), chosen);
}

TEST_F(PreferencesDataFolder, OverrideBlockedByAFileThrows) {
    writeBytes(folder_ / "plain-file", "x");
    EXPECT_THROW(dataFolder(folder_ / "plain-file"), std::runtime_error);
    // Here the file stands in place of a parent, so the folders below it cannot be created either.
    EXPECT_THROW(dataFolder(folder_ / "plain-file" / "below"), std::runtime_error);
}

TEST_F(PreferencesDataFolder, DefaultIsTheFolderUnderTheXdgDataHome) {
    // Points the variable into the test's folder, so the default is created there and not among
    // the user's own data.
    const ScopedEnv dataHome("XDG_DATA_HOME", (folder_ / "data").string());
    fs::create_directories(folder_ / "data");
    const fs::path folder = dataFolder(std::nullopt);
    EXPECT_EQ(folder, folder_ / "data" / "Skyvale" / "skyvale");
    EXPECT_TRUE(fs::is_directory(folder));
}

} // namespace
} // namespace sky
