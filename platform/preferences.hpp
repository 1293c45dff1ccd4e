#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sky {

// All saved progress: text keys (case-sensitive) holding an int or a float, kept in memory and
// written to <folder>/prefs.sqlite only by commit(), which the frame loop calls every frame.
// Other stores of the data folder (the local achievements) take another file name and the same
// care.
//
// Only a file proven damaged (it fails the full integrity check, holds anything but the game's
// own table, or is no file at all) is kept under a dated name, and the store starts afresh with
// one line on stderr. When the surroundings fail instead (a full disk, a read-only file, folder
// or filesystem, another program's lock, a journal that cannot be opened) the file stays where it
// is, the store holds what it could read, and writes wait in memory for a commit that works.
class Preferences {
public:
    static constexpr const char* kProgressFile = "prefs.sqlite";

    // Throws std::runtime_error only when `folder` is not a folder.
    explicit Preferences(const std::filesystem::path& folder, const char* fileName = kProgressFile);
    ~Preferences(); // finalCommit(), unless it was called, with its answer on stderr
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // A key that is absent, or that holds the other type, reads as 0.
    int GetInt(const std::string& key) const;
    float GetFloat(const std::string& key) const;
    // The type of the last write is the key's type.
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);

    // Writes every change since the last commit in one transaction; does nothing when nothing
    // changed. A failed write stays pending for the next call and is reported once on stderr,
    // until a commit works again.
    void commit();
    // The last commit of a run: waits a while for another program's lock. Returns what could not
    // be saved and why, or nothing when everything is saved.
    std::optional<std::string> finalCommit();
    // True while changes wait because the last commit could not write them.
    bool savingBlocked() const;
    // Why the file could not be read, when it could not: the store then holds none of its values,
    // and never writes over them.
    const std::optional<std::string>& readFailure() const;

    struct Entry {
        std::string key;
        bool isFloat;
        int intValue;
        float floatValue;

        // The shortest decimal text that reads back as the same value.
        std::string valueText() const;
    };
    // Every key in byte order, pending changes included.
    std::vector<Entry> entries() const;
    std::filesystem::path file() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace sky
