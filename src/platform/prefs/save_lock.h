#pragma once
// One game per save. Two games writing one save each keep their own copy of
// the values in memory and overwrite each other's progress at every commit,
// so a second game on a save in use is turned away before it reads anything.
//
// The lock is an exclusive flock on "<save>.lock", beside the save. The
// kernel drops it when the process ends in any way, a crash included, so no
// lock outlives its game; the empty lock file stays and is harmless. A
// separate file keeps the lock clear of SQLite's own locks on the save and
// keeps it in place while a damaged save is moved aside.

#include <string>

namespace engine {

class SaveLock {
public:
    enum class State {
        Held,         ///< this process holds the lock until the object goes
        InUse,        ///< another process holds it
        Unavailable,  ///< no lock file could be made or opened (a read-only folder)
    };

    /// Tries once, without waiting, to take the lock of the save at `savePath`.
    static SaveLock Take(const std::string& savePath);

    SaveLock() = default;
    ~SaveLock();
    SaveLock(SaveLock&& other) noexcept;
    SaveLock& operator=(SaveLock&& other) noexcept;
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

    State state() const { return state_; }
    /// The lock file's path.
    const std::string& path() const { return path_; }
    /// Why the lock is not held (the system's words); empty when it is.
    const std::string& reason() const { return reason_; }

private:
    void Release();

    int fd_ = -1;
    State state_ = State::Unavailable;
    std::string path_;
    std::string reason_;
};

}  // namespace engine
