// An exclusive lock on a lock file of its own, for writers that replace a file: the file
// they replace changes at every write, so a lock on it would not hold the next writer
// back. The lock is flock(2)'s: the kernel drops it when its holder ends, however it
// ends, so nobody has to judge from process ids whether a holder is still alive.
#pragma once
#include <string>

namespace plat {

class ExclusiveFileLock {
public:
    // Waits for the lock on the file at lockPath, made (mode 0600) when missing. A path
    // that is not a regular file (a FIFO, a device) is refused without waiting on it.
    explicit ExclusiveFileLock(const std::string& lockPath);
    ~ExclusiveFileLock();
    ExclusiveFileLock(const ExclusiveFileLock&) = delete;
    ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;
    bool Held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace plat
