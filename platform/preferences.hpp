#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace sky {

// All saved progress: text keys (case-sensitive) holding an int or a float, kept in memory and
// written to <folder>/prefs.sqlite only by commit(), which the frame loop calls every frame.
class Preferences {
public:
    // A damaged or unreadable file is kept under a dated name and the game starts afresh, with
    // one line on stderr. Throws std::runtime_error only when no fresh store can be made.
    explicit Preferences(const std::filesystem::path& folder);
    ~Preferences(); // commits what is pending
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // A key that is absent, or that holds the other type, reads as 0.
    int GetInt(const std::string& key) const;
    float GetFloat(const std::string& key) const;
    // The type of the last write is the key's type.
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);

    // Writes every change since the last commit in one transaction; does nothing when nothing
    // changed. A failed write stays pending for the next call and is reported once.
    void commit();

    struct Entry {
        std::string key;
        bool isFloat;
        int intValue;
        float floatValue;
    };
    // Every key in byte order, pending changes included.
    std::vector<Entry> entries() const;
    std::filesystem::path file() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace sky
