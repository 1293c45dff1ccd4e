#pragma once

#include "support/store_files.hpp"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <unistd.h>

namespace sky::test {

// Surroundings imposed on the store for a while and lifted when the object goes.
class Surroundings {
public:
    virtual ~Surroundings() = default;
};

// No file of this process may grow beyond `bytes`, as on a disk with that much room left: a
// write past it fails (SIGXFSZ ignored) instead of ending the process.
class FileSizeLimit : public Surroundings {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = old_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() override {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

// Gives `path` the mode `mode` for a while.
class PermissionsForAWhile {
public:
    PermissionsForAWhile(std::filesystem::path path, std::filesystem::perms mode)
        : path_(std::move(path)), old_(std::filesystem::status(path_).permissions()) {
        std::filesystem::permissions(path_, mode);
    }
    ~PermissionsForAWhile() { std::filesystem::permissions(path_, old_); }
    PermissionsForAWhile(const PermissionsForAWhile&) = delete;
    PermissionsForAWhile& operator=(const PermissionsForAWhile&) = delete;

private:
    std::filesystem::path path_;
    std::filesystem::perms old_;
};

// The mode of `path` binds this process for a while. Modes do not bind root, so a test running
// as root acts as the unprivileged user "nobody" meanwhile (and can then make no files of its
// own).
class ModeForAWhile : public Surroundings {
public:
    ModeForAWhile(std::filesystem::path path, std::filesystem::perms mode)
        : permissions_(std::move(path), mode) {
        if (geteuid() == 0) {
            const passwd* nobody = getpwnam("nobody");
            actingAsNobody_ = nobody && seteuid(nobody->pw_uid) == 0;
            EXPECT_TRUE(actingAsNobody_) << "a test as root needs the user nobody";
        }
    }
    ~ModeForAWhile() override {
        if (actingAsNobody_) {
            EXPECT_EQ(seteuid(0), 0);
        }
    }

private:
    PermissionsForAWhile permissions_;
    bool actingAsNobody_ = false;
};

// Another program's write lock on the store.
class LockedStore : public Surroundings {
public:
    explicit LockedStore(const std::filesystem::path& file) : lock_(file) {
        EXPECT_TRUE(lock_.locked());
    }

private:
    WriteLock lock_;
};

// Something in the way of one of the store's companion files.
class FolderInTheWay : public Surroundings {
public:
    explicit FolderInTheWay(std::filesystem::path path) : path_(std::move(path)) {
        std::filesystem::create_directory(path_);
    }
    ~FolderInTheWay() override { std::filesystem::remove(path_); }

private:
    std::filesystem::path path_;
};

} // namespace sky::test
