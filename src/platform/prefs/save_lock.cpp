/*
 * Turns the outcome of opening and flocking a file into a state and a reason, and ties the lock to
 * one open descriptor. Moves pass that descriptor on, so a single object closes it, and closing it
 * is the unlock.
 */
#include "platform/prefs/save_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace engine {
namespace {

// Returns -1 with errno still set by the last open, which `Take` turns into the reason.
int OpenLockFile(const std::string& path) {
    int fd = -1;
    do {
        fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
    } while (fd < 0 && errno == EINTR);
    // A read-only folder may still hold the lock file of an earlier run, and
    // flock works on a descriptor opened for reading.
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    return fd;
}

}  // namespace

SaveLock SaveLock::Take(const std::string& savePath) {
    SaveLock lock;
    lock.path_ = savePath + ".lock";
    lock.fd_ = OpenLockFile(lock.path_);
    if (lock.fd_ < 0) {
        lock.reason_ = std::strerror(errno);
        return lock;
    }
    int result = -1;
    do {
        result = flock(lock.fd_, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        lock.state_ = State::Held;
        return lock;
    }
    // errno is read here and on the next line, before `Release`, whose close may overwrite it.
    const bool held = errno == EWOULDBLOCK;
    lock.reason_ = held ? "held by another process" : std::strerror(errno);
    lock.state_ = held ? State::InUse : State::Unavailable;
    lock.Release();
    return lock;
}

SaveLock::~SaveLock() { Release(); }

// The source is left with -1, so its destructor cannot close the descriptor this object now owns.
SaveLock::SaveLock(SaveLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      state_(std::exchange(other.state_, State::Unavailable)),
      path_(std::move(other.path_)),
      reason_(std::move(other.reason_)) {}

SaveLock& SaveLock::operator=(SaveLock&& other) noexcept {
    if (this == &other) return *this;
    // Overwriting `fd_` without this would leak the old descriptor and keep its lock held.
    Release();
    fd_ = std::exchange(other.fd_, -1);
    state_ = std::exchange(other.state_, State::Unavailable);
    path_ = std::move(other.path_);
    reason_ = std::move(other.reason_);
    return *this;
}

void SaveLock::Release() {
    if (fd_ >= 0) close(fd_);  // closing the last descriptor drops the flock
    fd_ = -1;
}

}  // namespace engine
