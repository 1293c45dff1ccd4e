#include "platform/data_folder.hpp"
#include "platform/preferences.hpp"
#include "platform/preferences_set_aside.hpp"

#include <algorithm>
#include <bit>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace sky {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStoreName = "prefs.sqlite";
constexpr const char* kKeptPrefix = "prefs.sqlite.damaged-";

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

std::uint32_t bitsOf(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

std::size_t lineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Runs SQL on the store through a connection of its own, as another program would.
void execSql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int result = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(result, SQLITE_OK) << message;
}

// Holds the store's write lock from another connection, as a second copy of the game would.
class WriteLock {
public:
    explicit WriteLock(const fs::path& file) {
        sqlite3_open(file.string().c_str(), &db_);
        locked_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~WriteLock() { sqlite3_close(db_); }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

    bool locked() const { return locked_; }
    void release() { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }

private:
    sqlite3* db_ = nullptr;
    bool locked_ = false;
};

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        setenv(name, value.c_str(), 1);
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
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Every test gets a folder of its own, removed afterwards.
class PreferencesFolder : public testing::Test {
protected:
    void SetUp() override {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        std::replace(name.begin(), name.end(), '/', '_');
        folder_ =
            fs::temp_directory_path() / ("skyvale-prefs-" + std::to_string(getpid()) + "-" + name);
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    fs::path store() const { return folder_ / kStoreName; }

    std::vector<fs::path> keptCopies() const {
        std::vector<fs::path> kept;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
            const std::string name = entry.path().filename().string();
            const bool companion = name.ends_with("-wal") || name.ends_with("-shm");
            if (name.starts_with(kKeptPrefix) && !companion) {
                kept.push_back(entry.path());
            }
        }
        return kept;
    }

    fs::path folder_;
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
    EXPECT_TRUE(prefs.entries().empty());
}

TEST_F(PreferencesStore, IntAndFloatAreKeptApart) {
    {
        Preferences prefs(folder_);
        prefs.SetInt("coins", 7);
        EXPECT_EQ(prefs.GetInt("coins"), 7);
        EXPECT_EQ(bitsOf(prefs.GetFloat("coins")), bitsOf(0.0f));

        prefs.SetFloat("coins", 1.5f);
        EXPECT_EQ(prefs.GetInt("coins"), 0);
        EXPECT_EQ(prefs.GetFloat("coins"), 1.5f);

        // Same bits, other type: still a change to save.
        prefs.SetInt("zero", 0);
        prefs.commit();
        prefs.SetFloat("zero", 0.0f);
    }
    Preferences reopened(folder_);
    EXPECT_EQ(reopened.GetInt("coins"), 0);
    EXPECT_EQ(reopened.GetFloat("coins"), 1.5f);
    const std::vector<Preferences::Entry> entries = reopened.entries();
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
        for (std::size_t i = 0; i < keys.size(); ++i) {
            prefs.SetInt(keys[i], static_cast<int>(i) + 1);
        }
    }
    Preferences reopened(folder_);
    const std::vector<Preferences::Entry> entries = reopened.entries();
    ASSERT_EQ(entries.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(entries[i].key, keys[i]);
        EXPECT_EQ(reopened.GetInt(keys[i]), static_cast<int>(i) + 1) << keys[i];
    }
}

TEST_F(PreferencesStore, EntriesIncludePendingChangesWithTheirTypes) {
    Preferences prefs(folder_);
    prefs.SetFloat("b", 0.5f);
    prefs.SetInt("a", -3);
    const std::vector<Preferences::Entry> entries = prefs.entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].key, "a");
    EXPECT_FALSE(entries[0].isFloat);
    EXPECT_EQ(entries[0].intValue, -3);
    EXPECT_EQ(entries[0].floatValue, 0.0f);
    EXPECT_EQ(entries[1].key, "b");
    EXPECT_TRUE(entries[1].isFloat);
    EXPECT_EQ(entries[1].intValue, 0);
    EXPECT_EQ(entries[1].floatValue, 0.5f);
}

TEST_F(PreferencesStore, ClosingCommitsWhatIsPending) {
    {
        Preferences prefs(folder_);
        prefs.SetInt("level", 4);
    }
    EXPECT_EQ(Preferences(folder_).GetInt("level"), 4);
}

TEST_F(PreferencesStore, ThrowsWhenNoStoreCanBeMade) {
    EXPECT_THROW(Preferences(folder_ / "missing"), std::runtime_error);
    writeBytes(folder_ / "plain-file", "x");
    EXPECT_THROW(Preferences(folder_ / "plain-file"), std::runtime_error);
}

TEST_F(PreferencesStore, MissingOrEmptyFileIsAFreshInstall) {
    for (const bool emptyFile : {false, true}) {
        SCOPED_TRACE(emptyFile ? "empty file" : "missing file");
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
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(keptCopies().empty());
        EXPECT_EQ(Preferences(folder_).GetInt("coins"), 1);
    }
}

// Names parameterized cases after the `name` of their table row.
template <typename Case> std::string caseName(const testing::TestParamInfo<Case>& test) {
    return test.param.name;
}

// A store the game wrote, then changed behind its back.
void makeStore(const fs::path& file, const std::string& tamper) {
    {
        Preferences prefs(file.parent_path());
        prefs.SetInt("coins", 5);
        prefs.SetFloat("volume", 0.5f);
    }
    execSql(file, tamper);
}

struct DamageCase {
    const char* name;
    void (*make)(const fs::path& file);
};

void PrintTo(const DamageCase& damage, std::ostream* out) {
    *out << damage.name;
}

class PreferencesDamage : public PreferencesFolder,
                          public testing::WithParamInterface<DamageCase> {};

TEST_P(PreferencesDamage, FileIsKeptAsFoundAndTheStoreStartsAfresh) {
    GetParam().make(store());
    const std::string damaged = readBytes(store());

    testing::internal::CaptureStderr();
    {
        Preferences prefs(folder_);
        EXPECT_TRUE(prefs.entries().empty());
        prefs.SetInt("fresh", 1);
    }
    const std::string message = testing::internal::GetCapturedStderr();

    const std::vector<fs::path> kept = keptCopies();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(readBytes(kept[0]), damaged);
    EXPECT_EQ(lineCount(message), 1u) << message;
    EXPECT_NE(message.find(kept[0].string()), std::string::npos) << message;

    testing::internal::CaptureStderr();
    EXPECT_EQ(Preferences(folder_).GetInt("fresh"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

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
                       makeStore(file, "UPDATE prefs SET value = 1099511627776");
                   }},
        DamageCase{
            "TextValue",
            [](const fs::path& file) { makeStore(file, "UPDATE prefs SET value = 'lots'"); }},
        DamageCase{"CorruptPage",
                   [](const fs::path& file) {
                       makeStore(file, "PRAGMA journal_mode=DELETE");
                       {
                           Preferences prefs(file.parent_path());
                           for (int i = 0; i < 400; ++i) {
                               prefs.SetInt("a long key to fill several pages " + std::to_string(i),
                                            i);
                           }
                       }
                       std::string bytes = readBytes(file);
                       constexpr std::size_t kPageSize = 4096;
                       ASSERT_GT(bytes.size(), 3 * kPageSize);
                       std::fill_n(bytes.begin() + 2 * kPageSize, kPageSize, '\xff');
                       writeBytes(file, bytes);
                   }}),
    caseName<DamageCase>);

TEST_F(PreferencesFolder, CompanionsFollowTheKeptFile) {
    writeBytes(store(), std::string(4096, 'x'));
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
    const ScopedEnv utc("TZ", "UTC");
    const std::time_t when = 1798006500; // 2026-12-23 06:15:00 UTC
    const std::string base = (folder_ / "prefs.sqlite.damaged-20261223-061500").string();
    const std::vector<std::string> expected = {base, base + "-2", base + "-3"};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        writeBytes(store(), "copy " + std::to_string(i));
        EXPECT_EQ(setAsideDamaged(store(), when), fs::path(expected[i]));
    }
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(readBytes(expected[i]), "copy " + std::to_string(i));
    }
    EXPECT_FALSE(fs::exists(store()));
}

TEST_F(PreferencesDurability, KillAfterCommitKeepsOnlyWhatWasCommitted) {
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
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
        std::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    Preferences reopened(folder_);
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
    EXPECT_EQ(prefs.GetInt("coins"), 2);
    EXPECT_EQ(Preferences(folder_).GetInt("coins"), 1);

    lock.release();
    testing::internal::CaptureStderr();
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
    EXPECT_EQ(dataFolder(chosen), chosen);
}

TEST_F(PreferencesDataFolder, OverrideBlockedByAFileThrows) {
    writeBytes(folder_ / "plain-file", "x");
    EXPECT_THROW(dataFolder(folder_ / "plain-file"), std::runtime_error);
    EXPECT_THROW(dataFolder(folder_ / "plain-file" / "below"), std::runtime_error);
}

TEST_F(PreferencesDataFolder, DefaultIsTheFolderUnderTheXdgDataHome) {
    const ScopedEnv dataHome("XDG_DATA_HOME", (folder_ / "data").string());
    fs::create_directories(folder_ / "data");
    const fs::path folder = dataFolder(std::nullopt);
    EXPECT_EQ(folder, folder_ / "data" / "Skyvale" / "skyvale");
    EXPECT_TRUE(fs::is_directory(folder));
}

} // namespace
} // namespace sky
