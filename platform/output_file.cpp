#include "platform/output_file.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sky {
namespace {

constexpr mode_t kNewFileMode = 0666;

std::string lastErrorText() {
    return std::strerror(errno);
}

// A write of no bytes still reaches the device behind the file: /dev/full refuses it, while a
// file or a terminal takes it and nothing is written.
std::optional<std::string> refusesWrites(int fd) {
    if (::write(fd, "", 0) < 0) {
        return lastErrorText();
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> outputProblem(const std::string& path) {
    struct stat found {};
    if (::stat(path.c_str(), &found) == 0 && (S_ISFIFO(found.st_mode) || S_ISSOCK(found.st_mode))) {
        // Opening and closing a pipe would hand its reader an end of file before the run began.
        return std::nullopt;
    }
    bool created = false;
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
        created = fd >= 0;
    }
    if (fd < 0) {
        return lastErrorText();
    }
    std::optional<std::string> problem = refusesWrites(fd);
    ::close(fd);
    if (created) {
        ::unlink(path.c_str());
    }
    return problem;
}

std::optional<std::string> standardOutputProblem() {
    return refusesWrites(STDOUT_FILENO);
}

} // namespace sky
