/*
 * Opens or creates the lock file, then blocks in flock until the exclusive lock is granted,
 * retrying when a signal interrupts the wait; any other failure leaves the object not held.
 */
#include "platform/base/file_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/base/regular_file.h"

namespace plat {

ExclusiveFileLock::ExclusiveFileLock(const std::string& lockPath)
{
    m_fd = OpenRegularFile(lockPath, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0) return;
    while (::flock(m_fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            ::close(m_fd);
            m_fd = -1;
            return;
        }
    }
}

ExclusiveFileLock::~ExclusiveFileLock()
{
    if (m_fd >= 0) ::close(m_fd); // closing releases the lock
}

} // namespace plat
