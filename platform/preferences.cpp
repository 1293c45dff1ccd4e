#include "platform/preferences.hpp"

#include "platform/preferences_set_aside.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <ctime>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <sqlite3.h>
#include <stdexcept>

namespace sky {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "prefs.sqlite";
// PRAGMA user_version of the layout below; a file with another one is not ours to read.
constexpr int kFormatVersion = 1;
constexpr int kKindInt = 0;
constexpr int kKindFloat = 1;
// Another copy of the game may be mid-commit while this one opens or closes the file.
constexpr int kPatientBusyMillis = 1000;
// Once open, a locked file fails the commit at once instead of stalling the frame.
constexpr int kCommitBusyMillis = 0;
// Extended result codes carry the primary code in their low byte.
constexpr int kPrimaryCodeMask = 0xff;

// Floats are kept as their bit pattern: a REAL column would turn -0.0 into 0 and NaN into NULL.
constexpr const char* kCreateTable = "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, "
                                     "kind INTEGER NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

struct ColumnShape {
    const char* name;
    const char* type;
    int primaryKey;
};
constexpr std::array<ColumnShape, 3> kColumns{{
    {"key", "TEXT", 1},
    {"kind", "INTEGER", 0},
    {"value", "INTEGER", 0},
}};
// Columns of PRAGMA table_info.
constexpr int kInfoName = 1;
constexpr int kInfoType = 2;
constexpr int kInfoPrimaryKey = 5;

struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

class SqlError : public std::runtime_error {
public:
    SqlError(int code, const char* message) : std::runtime_error(message), code_(code) {}
    // Another connection holds the file: the store is fine, only busy.
    bool busy() const {
        const int primary = code_ & kPrimaryCodeMask;
        return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
    }

private:
    int code_;
};

[[noreturn]] void fail(sqlite3* db) {
    throw SqlError(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
}

Statement prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
        fail(db);
    }
    return Statement(raw);
}

// True while there is a row to read.
bool step(sqlite3* db, sqlite3_stmt* statement) {
    const int result = sqlite3_step(statement);
    if (result == SQLITE_ROW) {
        return true;
    }
    if (result != SQLITE_DONE) {
        fail(db);
    }
    return false;
}

void run(sqlite3* db, const char* sql) {
    const Statement statement = prepare(db, sql);
    while (step(db, statement.get())) {
    }
}

std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text,
                              static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                : std::string();
}

// The first column of the first row.
std::string queryText(sqlite3* db, const char* sql) {
    const Statement statement = prepare(db, sql);
    return step(db, statement.get()) ? columnText(statement.get(), 0) : std::string();
}

sqlite3_int64 queryInt(sqlite3* db, const char* sql) {
    const Statement statement = prepare(db, sql);
    return step(db, statement.get()) ? sqlite3_column_int64(statement.get(), 0) : 0;
}

bool hasExpectedShape(sqlite3* db) {
    const Statement info = prepare(db, "PRAGMA table_info(prefs)");
    std::size_t count = 0;
    while (step(db, info.get())) {
        if (count == kColumns.size()) {
            return false;
        }
        const ColumnShape& want = kColumns[count++];
        if (columnText(info.get(), kInfoName) != want.name ||
            columnText(info.get(), kInfoType) != want.type ||
            sqlite3_column_int(info.get(), kInfoPrimaryKey) != want.primaryKey) {
            return false;
        }
    }
    return count == kColumns.size();
}

} // namespace

struct Preferences::Impl {
    struct Value {
        bool isFloat = false;
        std::int32_t bits = 0; // the int itself, or the float's bit pattern
        bool operator==(const Value&) const = default;
    };

    fs::path file;
    Db db;
    Statement upsert;
    std::map<std::string, Value> values;
    std::set<std::string> dirty;
    bool failureReported = false;

    std::optional<std::string> openExisting();
    std::optional<std::string> load();
    void openFresh();
    void prepareForWrites();
    void set(const std::string& key, Value value);
    void write(const std::string& key, const Value& value);
    const Value* find(const std::string& key) const;
};

// Why the file on disk cannot be the store; nothing once it is open and loaded. Nothing is
// written to the file before it has passed every check, so a kept copy is as it was found.
std::optional<std::string> Preferences::Impl::openExisting() {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(file.string().c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    db.reset(raw);
    if (opened != SQLITE_OK) {
        return std::string(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(opened));
    }
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, kPatientBusyMillis);
    // Closing would otherwise fold the journal into the file or delete a journal it cannot read.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    try {
        std::string check = queryText(raw, "PRAGMA quick_check");
        if (check != "ok") {
            std::replace(check.begin(), check.end(), '\n', ' ');
            return "integrity check: " + check;
        }
        const sqlite3_int64 version = queryInt(raw, "PRAGMA user_version");
        const sqlite3_int64 tables = queryInt(raw, "SELECT count(*) FROM sqlite_master");
        if (version == 0 && tables == 0) {
            return std::nullopt; // an empty database, as an interrupted first start leaves it
        }
        if (version != kFormatVersion) {
            return "unknown format version " + std::to_string(version);
        }
        if (!hasExpectedShape(raw)) {
            return std::string("the prefs table has the wrong shape");
        }
        return load();
    } catch (const SqlError& error) {
        if (error.busy()) {
            throw std::runtime_error("the preferences file " + file.string() +
                                     " is in use by another program");
        }
        return std::string(error.what());
    }
}

std::optional<std::string> Preferences::Impl::load() {
    const Statement rows = prepare(db.get(), "SELECT key, kind, value FROM prefs");
    while (step(db.get(), rows.get())) {
        if (sqlite3_column_type(rows.get(), 0) != SQLITE_TEXT ||
            sqlite3_column_type(rows.get(), 1) != SQLITE_INTEGER ||
            sqlite3_column_type(rows.get(), 2) != SQLITE_INTEGER) {
            return std::string("a row holds the wrong type");
        }
        const sqlite3_int64 kind = sqlite3_column_int64(rows.get(), 1);
        const sqlite3_int64 value = sqlite3_column_int64(rows.get(), 2);
        if ((kind != kKindInt && kind != kKindFloat) ||
            value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max()) {
            return std::string("a row is out of range");
        }
        values.emplace(columnText(rows.get(), 0),
                       Value{kind == kKindFloat, static_cast<std::int32_t>(value)});
    }
    return std::nullopt;
}

void Preferences::Impl::openFresh() {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(file.string().c_str(), &raw,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db.reset(raw);
    if (opened != SQLITE_OK) {
        throw SqlError(opened, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(opened));
    }
    sqlite3_extended_result_codes(raw, 1);
}

void Preferences::Impl::prepareForWrites() {
    sqlite3* raw = db.get();
    // A killed process loses no commit in WAL mode; NORMAL syncing risks only the last
    // commits on a power cut, and spares the disk a sync every frame.
    run(raw, "PRAGMA journal_mode=WAL");
    run(raw, "PRAGMA synchronous=NORMAL");
    if (queryInt(raw, "SELECT count(*) FROM sqlite_master") == 0) {
        run(raw, "BEGIN IMMEDIATE");
        run(raw, kCreateTable);
        run(raw, ("PRAGMA user_version=" + std::to_string(kFormatVersion)).c_str());
        run(raw, "COMMIT");
    }
    upsert = prepare(raw, kUpsert);
    sqlite3_busy_timeout(raw, kCommitBusyMillis);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
}

void Preferences::Impl::set(const std::string& key, Value value) {
    const auto [slot, added] = values.try_emplace(key, value);
    if (!added) {
        if (slot->second == value) {
            return;
        }
        slot->second = value;
    }
    dirty.insert(key);
}

void Preferences::Impl::write(const std::string& key, const Value& value) {
    sqlite3_stmt* statement = upsert.get();
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(statement, 2, value.isFloat ? kKindFloat : kKindInt);
    sqlite3_bind_int(statement, 3, value.bits);
    step(db.get(), statement);
    sqlite3_reset(statement);
}

const Preferences::Impl::Value* Preferences::Impl::find(const std::string& key) const {
    const auto found = values.find(key);
    return found == values.end() ? nullptr : &found->second;
}

Preferences::Preferences(const fs::path& folder) : impl_(std::make_unique<Impl>()) {
    Impl& store = *impl_;
    store.file = folder / kFileName;
    std::error_code error;
    if (fs::exists(store.file, error)) {
        if (const std::optional<std::string> damage = store.openExisting()) {
            store.db.reset();
            store.values.clear();
            const fs::path kept = setAsideDamaged(store.file, std::time(nullptr));
            std::cerr << "Skyvale: the preferences in " << store.file.string() << " were unusable ("
                      << *damage << "); kept them as " << kept.string() << " and started afresh\n";
        }
    }
    try {
        if (!store.db) {
            store.openFresh();
        }
        store.prepareForWrites();
    } catch (const SqlError& failure) {
        throw std::runtime_error("cannot create the preferences store " + store.file.string() +
                                 ": " + failure.what());
    }
}

Preferences::~Preferences() {
    // The last commit has no next frame to retry in, so it may wait for the lock.
    sqlite3_busy_timeout(impl_->db.get(), kPatientBusyMillis);
    commit();
}

int Preferences::GetInt(const std::string& key) const {
    const Impl::Value* value = impl_->find(key);
    return value && !value->isFloat ? value->bits : 0;
}

float Preferences::GetFloat(const std::string& key) const {
    const Impl::Value* value = impl_->find(key);
    return value && value->isFloat ? std::bit_cast<float>(value->bits) : 0.0f;
}

void Preferences::SetInt(const std::string& key, int value) {
    impl_->set(key, Impl::Value{false, value});
}

void Preferences::SetFloat(const std::string& key, float value) {
    impl_->set(key, Impl::Value{true, std::bit_cast<std::int32_t>(value)});
}

void Preferences::commit() {
    Impl& store = *impl_;
    if (store.dirty.empty()) {
        return;
    }
    sqlite3* db = store.db.get();
    try {
        run(db, "BEGIN IMMEDIATE");
        for (const std::string& key : store.dirty) {
            store.write(key, store.values.at(key));
        }
        run(db, "COMMIT");
    } catch (const SqlError& failure) {
        sqlite3_reset(store.upsert.get());
        if (!sqlite3_get_autocommit(db)) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        if (!store.failureReported) {
            std::cerr << "Skyvale: could not save the preferences to " << store.file.string()
                      << " (" << failure.what() << "); will keep trying\n";
            store.failureReported = true;
        }
        return;
    }
    store.dirty.clear();
    store.failureReported = false;
}

std::vector<Preferences::Entry> Preferences::entries() const {
    std::vector<Entry> all;
    all.reserve(impl_->values.size());
    for (const auto& [key, value] : impl_->values) {
        all.push_back(Entry{key, value.isFloat, value.isFloat ? 0 : value.bits,
                            value.isFloat ? std::bit_cast<float>(value.bits) : 0.0f});
    }
    return all;
}

fs::path Preferences::file() const {
    return impl_->file;
}

} // namespace sky
