#pragma once

#include "support/test_paths.hpp"

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <sys/wait.h>

namespace sky::test {

// Quotes a word for the shell (the tests' paths hold no single quote).
inline std::string shellQuoted(std::string_view word) {
    std::string quoted;
    quoted.reserve(word.size() + 2);
    quoted += '\'';
    quoted += word;
    quoted += '\'';
    return quoted;
}

struct CommandResult {
    int status;
    std::string out;
};

// Runs a shell command line, with its standard error folded into the output.
inline CommandResult runShell(const std::string& line) {
    const std::string command = line + " 2>&1";
    CommandResult result{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return result;
    }
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        result.out.append(buffer, n);
    }
    const int raw = pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

// Runs the game's executable with the given arguments (already quoted for the shell).
inline CommandResult runSkyvale(const std::string& arguments) {
    return runShell(shellQuoted(skyvaleBinary()) + " " + arguments);
}

// The same under a guard for a run that might never end: past the wall-clock seconds it is
// stopped, and the status is timeout's 124.
inline CommandResult runSkyvaleWithin(int seconds, const std::string& arguments) {
    return runShell("timeout " + std::to_string(seconds) + " " + shellQuoted(skyvaleBinary()) +
                    " " + arguments);
}

// A fresh folder that is removed with the object.
class TempFolder {
public:
    TempFolder() {
        std::random_device seed;
        path_ = std::filesystem::temp_directory_path() / ("skyvale-test-" + std::to_string(seed()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string quoted(const std::string& name = "") const {
        return shellQuoted((name.empty() ? path_ : path_ / name).string());
    }

private:
    std::filesystem::path path_;
};

} // namespace sky::test
