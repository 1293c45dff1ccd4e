#include "platform/preferences.hpp"

#include "platform/preferences_set_aside.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <set>
#include <sqlite3.h>
#include <stdexcept>

namespace sky {
namespace {

namespace fs = std::filesystem;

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
// Companions that may hold commits the file itself does not have yet.
constexpr std::array<const char*, 2> kJournalSuffixes{"-wal", "-journal"};
// Room for the text of any float; std::to_chars needs no more.
constexpr std::size_t kFloatTextCapacity = 32;

constexpr const char* kTableName = "prefs";
// Floats are kept as their bit pattern: a REAL column would turn -0.0 into 0 and NaN into NULL.
// The schema must hold this statement exactly, and nothing else.
constexpr const char* kCreateTable = "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, "
                                     "kind INTEGER NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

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
    SqlError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
    // The bytes are no database of ours; every other failure lies around the file. A record
    // longer than SQLite takes is one the file claims, as no store of the game writes one.
    bool damage() const {
        const int primary = code_ & kPrimaryCodeMask;
        return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT ||
               primary == SQLITE_TOOBIG;
    }
    // Failures that leave the connection as good as it was: a lock, or no room yet.
    bool passing() const {
        const int primary = code_ & kPrimaryCodeMask;
        return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_FULL;
    }

private:
    int code_;
};

// Why a file cannot serve as the store.
struct Problem {
    bool damage; // proven damaged; otherwise its surroundings failed and it stays in place
    std::string reason;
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

// Opens without touching the file beyond what reading needs; throws SqlError.
Db openDb(const std::string& name, int flags) {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    Db db(raw);
    if (opened != SQLITE_OK) {
        throw SqlError(opened, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(opened));
    }
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, kPatientBusyMillis);
    // Closing would otherwise fold the journal into the file or delete a journal it cannot read.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return db;
}

// Why the schema is not the game's own table alone; nothing when it is, or when it is empty.
std::optional<std::string> foreignSchema(sqlite3* db) {
    // A trigger, a view or an index would run or answer in ways the store never asked for.
    const Statement schema = prepare(db, "SELECT type, name, sql FROM sqlite_master");
    while (step(db, schema.get())) {
        const std::string type = columnText(schema.get(), 0);
        const std::string name = columnText(schema.get(), 1);
        if (type != "table" || name != kTableName) {
            return "the schema holds a " + type + " \"" + name + "\"";
        }
        if (columnText(schema.get(), 2) != kCreateTable) {
            return std::string("the prefs table has the wrong shape");
        }
    }
    return std::nullopt;
}

// Whether the file is an intact store of ours, or an empty database. Reads no values.
std::optional<Problem> checkStore(sqlite3* db) {
    try {
        // The schema first: the integrity check would have to run the collations, checks or
        // modules that a foreign one names.
        if (std::optional<std::string> foreign = foreignSchema(db)) {
            return Problem{true, *foreign};
        }
        // The full check: the quick one takes keys that are out of order, so misread.
        std::string check = queryText(db, "PRAGMA integrity_check");
        if (check != "ok") {
            std::replace(check.begin(), check.end(), '\n', ' ');
            return Problem{true, "integrity check: " + check};
        }
        const sqlite3_int64 version = queryInt(db, "PRAGMA user_version");
        const sqlite3_int64 tables = queryInt(db, "SELECT count(*) FROM sqlite_master");
        if (version == 0 && tables == 0) {
            return std::nullopt; // an empty database, as an interrupted first start leaves it
        }
        if (version != kFormatVersion) {
            return Problem{true, "unknown format version " + std::to_string(version)};
        }
        if (tables == 0) {
            return Problem{true, "there is no prefs table"};
        }
        return std::nullopt;
    } catch (const SqlError& error) {
        return Problem{error.damage(), error.what()};
    }
}

// The file as it lies on disk, read without locks or journal: a URI with the path escaped.
std::string immutableUri(const fs::path& file) {
    constexpr const char* kHexDigits = "0123456789ABCDEF";
    constexpr int kNibbleBits = 4;
    constexpr unsigned kNibbleMask = 0xf;
    std::string uri = "file:";
    for (const char c : file.string()) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += c;
        } else {
            uri += '%';
            uri += kHexDigits[byte >> kNibbleBits];
            uri += kHexDigits[byte & kNibbleMask];
        }
    }
    return uri + "?immutable=1";
}

// True when no companion holds commits that are not in the file itself.
bool journalIsEmpty(const fs::path& file) {
    std::error_code error;
    const fs::path resolved = fs::canonical(file, error);
    for (const char* suffix : kJournalSuffixes) {
        fs::path journal = error ? file : resolved;
        journal += suffix;
        std::error_code ignored;
        if (fs::is_regular_file(journal, ignored) && fs::file_size(journal, ignored) > 0) {
            return false;
        }
    }
    return true;
}

// Marks in the file's header that no SQLite writes, read before SQLite makes anything of them.
struct FormatMarks {
    int writeVersion = 0;           // above 2: SQLite reads the file and never writes it
    std::uint32_t schemaFormat = 0; // above 4: SQLite reads nothing of it
};

FormatMarks formatMarks(const fs::path& file) {
    constexpr std::size_t kWriteVersionAt = 18;
    constexpr std::size_t kSchemaFormatAt = 44;
    constexpr std::size_t kMarksEnd = kSchemaFormatAt + 4;
    constexpr int kBitsInAByte = 8;
    std::array<char, kMarksEnd> header{};
    std::ifstream in(file, std::ios::binary);
    if (!in.read(header.data(), header.size())) {
        return {}; // too short for SQLite to take as a database at all
    }
    FormatMarks marks;
    marks.writeVersion = static_cast<unsigned char>(header[kWriteVersionAt]);
    for (std::size_t i = kSchemaFormatAt; i < kMarksEnd; ++i) {
        marks.schemaFormat =
            (marks.schemaFormat << kBitsInAByte) | static_cast<unsigned char>(header[i]);
    }
    return marks;
}

constexpr int kNewestWriteVersion = 2; // 1: rollback journal, 2: WAL
constexpr std::uint32_t kNewestSchemaFormat = 4;

// What is at the store's path.
struct Found {
    enum class Kind { Nothing, File, NotAFile, Unknown };
    Kind kind;
    std::string reason;
};

Found look(const fs::path& file) {
    std::error_code error;
    const fs::file_status link = fs::symlink_status(file, error);
    if (link.type() == fs::file_type::not_found) {
        return {Found::Kind::Nothing, {}};
    }
    if (error) {
        return {Found::Kind::Unknown, error.message()};
    }
    const fs::file_status target = fs::status(file, error);
    if (fs::is_regular_file(target)) {
        return {Found::Kind::File, {}};
    }
    const bool missing = target.type() == fs::file_type::not_found ||
                         error == std::errc::too_many_symbolic_link_levels;
    if (error && !missing) {
        return {Found::Kind::Unknown, error.message()};
    }
    if (fs::is_symlink(link)) {
        const fs::path to = fs::read_symlink(file, error);
        return {Found::Kind::NotAFile, "it is a link to " + to.string() + ", which is " +
                                           (missing ? "missing" : "not a plain file")};
    }
    return {Found::Kind::NotAFile,
            fs::is_directory(target) ? "it is a folder" : "it is not a plain file"};
}

} // namespace

struct Preferences::Impl {
    struct Value {
        bool isFloat = false;
        std::int32_t bits = 0; // the int itself, or the float's bit pattern
        bool operator==(const Value&) const = default;
    };

    fs::path file;
    // A connection ready to write, or none until connect() makes one.
    Db db;
    Statement upsert;
    std::map<std::string, Value> values;
    std::set<std::string> dirty;
    std::optional<std::string> readFailure;
    // Why the file must move aside before a fresh store can take its place.
    std::optional<std::string> awaitingSetAside;
    // Why the last attempt to write failed; cleared once one works.
    std::optional<std::string> saveFailure;
    bool failureReported = false;
    // Whether the values read from a file set aside go on into the fresh one.
    bool valuesCarried = false;
    int busyMillis = kCommitBusyMillis;
    bool finished = false;

    void open();
    std::optional<Problem> read(const std::string& name, int flags);
    std::optional<Problem> load(sqlite3* source);
    void setAside(const std::string& reason);
    const char* afterwards() const;
    bool moveAsideIfDue();
    bool connect();
    void openForWrites();
    void prepareForWrites();
    bool save();
    void set(const std::string& key, Value value);
    void write(const std::string& key, const Value& value);
    const Value* find(const std::string& key) const;
};

// Nothing is written to the file before it has passed every check, so a kept copy is as it was
// found, and a file left in place is as it was.
void Preferences::Impl::open() {
    const Found found = look(file);
    switch (found.kind) {
    case Found::Kind::Nothing:
        return;
    case Found::Kind::NotAFile:
        setAside(found.reason);
        return;
    case Found::Kind::Unknown:
        readFailure = found.reason;
        return;
    case Found::Kind::File:
        break;
    }
    if (const std::uint32_t format = formatMarks(file).schemaFormat; format > kNewestSchemaFormat) {
        // SQLite answers it with the general error that failures around a file give too.
        setAside("its header marks schema format " + std::to_string(format) +
                 ", which no SQLite writes");
        return;
    }
    std::optional<Problem> problem = read(file.string(), SQLITE_OPEN_READWRITE);
    if (problem && !problem->damage && journalIsEmpty(file)) {
        // Reading in the usual way needs a writable file and folder and room for the journal's
        // index; with no journal to fold in, the file alone holds every commit.
        problem = read(immutableUri(file), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    }
    if (!problem) {
        if (const int version = formatMarks(file).writeVersion; version > kNewestWriteVersion) {
            // SQLite reads such a file but never writes it: its values move to a fresh one.
            db.reset();
            valuesCarried = true;
            setAside("its header marks write format " + std::to_string(version) +
                     ", which no SQLite writes");
        }
        return;
    }
    if (problem->damage) {
        setAside(problem->reason);
    } else {
        readFailure = problem->reason;
    }
}

// Fills the values and keeps a connection that can write; on a problem, leaves both empty.
std::optional<Problem> Preferences::Impl::read(const std::string& name, int flags) {
    try {
        Db opened = openDb(name, flags);
        const bool readOnly = sqlite3_db_readonly(opened.get(), "main") != 0;
        if (readOnly && (flags & SQLITE_OPEN_READWRITE) && journalIsEmpty(file)) {
            // Reading it the usual way would make a journal and its index beside it, read-only
            // like the file, and they would refuse writes after the file takes them again.
            return Problem{false, "the file is read-only"};
        }
        std::optional<Problem> problem = checkStore(opened.get());
        if (!problem) {
            problem = load(opened.get());
        }
        if (problem) {
            values.clear();
            return problem;
        }
        if (!readOnly) {
            db = std::move(opened);
        }
        return std::nullopt;
    } catch (const SqlError& error) {
        return Problem{error.damage(), error.what()};
    }
}

std::optional<Problem> Preferences::Impl::load(sqlite3* source) {
    try {
        if (queryInt(source, "SELECT count(*) FROM sqlite_master") == 0) {
            return std::nullopt;
        }
        const Statement rows = prepare(source, "SELECT key, kind, value FROM prefs");
        while (step(source, rows.get())) {
            if (sqlite3_column_type(rows.get(), 0) != SQLITE_TEXT ||
                sqlite3_column_type(rows.get(), 1) != SQLITE_INTEGER ||
                sqlite3_column_type(rows.get(), 2) != SQLITE_INTEGER) {
                return Problem{true, "a row holds the wrong type"};
            }
            const sqlite3_int64 kind = sqlite3_column_int64(rows.get(), 1);
            const sqlite3_int64 value = sqlite3_column_int64(rows.get(), 2);
            if ((kind != kKindInt && kind != kKindFloat) ||
                value < std::numeric_limits<std::int32_t>::min() ||
                value > std::numeric_limits<std::int32_t>::max()) {
                return Problem{true, "a row is out of range"};
            }
            values.emplace(columnText(rows.get(), 0),
                           Value{kind == kKindFloat, static_cast<std::int32_t>(value)});
        }
        return std::nullopt;
    } catch (const SqlError& error) {
        return Problem{error.damage(), error.what()};
    }
}

const char* Preferences::Impl::afterwards() const {
    return valuesCarried ? "carried their values over" : "started afresh";
}

void Preferences::Impl::setAside(const std::string& reason) {
    awaitingSetAside = reason;
    if (!moveAsideIfDue()) {
        std::cerr << "Skyvale: the preferences in " << file.string() << " are unusable (" << reason
                  << "), and " << *saveFailure << "; " << afterwards() << '\n';
    }
}

bool Preferences::Impl::moveAsideIfDue() {
    if (!awaitingSetAside) {
        return true;
    }
    try {
        const fs::path kept = setAsideDamaged(file, std::time(nullptr));
        std::cerr << "Skyvale: the preferences in " << file.string() << " were unusable ("
                  << *awaitingSetAside << "); kept them as " << kept.string() << " and "
                  << afterwards() << '\n';
        awaitingSetAside.reset();
        return true;
    } catch (const fs::filesystem_error& error) {
        saveFailure = "the unusable file cannot be moved aside (" + error.code().message() + ")";
        return false;
    }
}

// Makes the file ready to take writes; a failure leaves its reason in saveFailure.
bool Preferences::Impl::connect() {
    if (upsert) {
        return true;
    }
    if (readFailure) {
        // What this run holds is not what the file holds: writing it would undo saved progress.
        saveFailure = "the file could not be read: " + *readFailure;
        return false;
    }
    if (!moveAsideIfDue()) {
        return false;
    }
    try {
        if (!db) {
            openForWrites();
        }
        prepareForWrites();
        return true;
    } catch (const SqlError& error) {
        upsert.reset();
        db.reset();
        saveFailure = error.what();
        return false;
    }
}

// A fresh connection to a file that may have changed since it was read: it is checked again.
void Preferences::Impl::openForWrites() {
    Db opened = openDb(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (sqlite3_db_readonly(opened.get(), "main") != 0) {
        throw SqlError(SQLITE_READONLY, "the file is read-only");
    }
    if (const std::optional<Problem> problem = checkStore(opened.get())) {
        throw SqlError(SQLITE_CANTOPEN, problem->reason);
    }
    db = std::move(opened);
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
        // A new file holds nothing yet: everything the store holds is news to it.
        for (const auto& [key, value] : values) {
            dirty.insert(key);
        }
    }
    upsert = prepare(raw, kUpsert);
    sqlite3_busy_timeout(raw, busyMillis);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
}

// Writes what is pending in one transaction; true when it is all saved.
bool Preferences::Impl::save() {
    if (dirty.empty()) {
        return true;
    }
    if (!connect()) {
        return false;
    }
    sqlite3* raw = db.get();
    try {
        run(raw, "BEGIN IMMEDIATE");
        for (const std::string& key : dirty) {
            write(key, values.at(key));
        }
        run(raw, "COMMIT");
    } catch (const SqlError& failure) {
        sqlite3_reset(upsert.get());
        if (!sqlite3_get_autocommit(raw)) {
            sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        if (!failure.passing()) {
            // The file may have become read-only or gone: the next try opens it afresh.
            upsert.reset();
            db.reset();
        }
        saveFailure = failure.what();
        return false;
    }
    dirty.clear();
    saveFailure.reset();
    failureReported = false;
    return true;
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

Preferences::Preferences(const fs::path& folder, const char* fileName)
    : impl_(std::make_unique<Impl>()) {
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        throw std::runtime_error("the data folder " + folder.string() + " is not a folder");
    }
    Impl& store = *impl_;
    store.file = folder / fileName;
    store.open();
    // A file that cannot take writes yet is tried again by every commit.
    store.connect();
}

Preferences::~Preferences() {
    if (!impl_->finished) {
        if (const std::optional<std::string> unsaved = finalCommit()) {
            std::cerr << "Skyvale: " << *unsaved << '\n';
        }
    }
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
    if (store.save() || store.failureReported) {
        return;
    }
    std::cerr << "Skyvale: progress cannot be saved right now (" << store.file.string() << ": "
              << *store.saveFailure << "); playing on, and trying again every frame\n";
    store.failureReported = true;
}

std::optional<std::string> Preferences::finalCommit() {
    Impl& store = *impl_;
    store.finished = true;
    // There is no next frame to try again in.
    store.busyMillis = kPatientBusyMillis;
    if (store.db) {
        sqlite3_busy_timeout(store.db.get(), store.busyMillis);
    }
    if (store.save()) {
        return std::nullopt;
    }
    std::string unsaved;
    for (const Entry& entry : entries()) {
        if (store.dirty.contains(entry.key)) {
            unsaved += (unsaved.empty() ? "" : ", ") + entry.key + " = " + entry.valueText();
        }
    }
    return "progress not saved to " + store.file.string() + " (" + *store.saveFailure +
           "): " + unsaved;
}

bool Preferences::savingBlocked() const {
    return !impl_->dirty.empty() && impl_->saveFailure.has_value();
}

const std::optional<std::string>& Preferences::readFailure() const {
    return impl_->readFailure;
}

std::string Preferences::Entry::valueText() const {
    if (!isFloat) {
        return std::to_string(intValue);
    }
    std::array<char, kFloatTextCapacity> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), floatValue);
    return std::string(buffer.data(), result.ptr);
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
