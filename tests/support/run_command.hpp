#pragma once

#include "support/test_paths.hpp"

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>

namespace sky::test {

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
    return runShell(std::string("'") + skyvaleBinary() + "' " + arguments);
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
        return "'" + (name.empty() ? path_ : path_ / name).string() + "'";
    }

private:
    std::filesystem::path path_;
};

} // namespace sky::test
