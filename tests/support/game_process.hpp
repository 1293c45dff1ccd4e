#pragma once

#include "support/test_paths.hpp"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace sky::test {

// The game's executable running beside the test, its output (standard error folded in) read a
// line at a time while it plays, so that a test can act at a moment of the game's own time.
class GameProcess {
public:
    // A guard against a game that hangs, not a measure of the game's time: no line within this
    // much wall time ends the reading.
    static constexpr int kLineWaitMillis = 120'000;

    // The arguments as the game receives them, unquoted.
    explicit GameProcess(const std::vector<std::string>& arguments) {
        int pipeEnds[2];
        if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
            throw std::runtime_error("no pipe for the game's output");
        }
        output_ = pipeEnds[0];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
        std::vector<std::string> all{skyvaleBinary()};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& a : all) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        const int spawned =
            posix_spawn(&pid_, skyvaleBinary(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeEnds[1]);
        if (spawned != 0) {
            pid_ = -1;
            throw std::runtime_error("could not start the game");
        }
    }

    ~GameProcess() {
        if (pid_ > 0) {
            kill();
        }
        close(output_);
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // The next line without its newline; nothing once the output has ended or no line came in
    // time.
    std::optional<std::string> nextLine() {
        for (;;) {
            if (const std::size_t end = buffer_.find('\n'); end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            pollfd ready{output_, POLLIN, 0};
            if (poll(&ready, 1, kLineWaitMillis) <= 0 || !readSome()) {
                return std::nullopt;
            }
        }
    }

    // SIGKILL, which no game code outlives: no handler, destructor or exit path runs after it.
    // Returns the wait status.
    int kill() {
        ::kill(pid_, SIGKILL);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return status;
    }

    // Once the game has ended: what it wrote that was not read yet.
    std::string rest() {
        while (readSome()) {
        }
        return std::exchange(buffer_, {});
    }

private:
    bool readSome() {
        char chunk[4096];
        ssize_t n = 0;
        do {
            n = read(output_, chunk, sizeof chunk);
        } while (n < 0 && errno == EINTR);
        if (n <= 0) {
            return false;
        }
        buffer_.append(chunk, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int output_ = -1;
    std::string buffer_;
};

} // namespace sky::test
