// Targets that are not regular files, for the tests of every writer: a FIFO, devices
// (made with mknod, so only when running as root), a socket, a folder and a link to a
// FIFO, each made fresh at a path of a private folder. A writer must refuse them and
// leave the node as it was.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

enum class OddKind { kFifo, kCharDevice, kBlockDevice, kSocket, kFolder, kLinkToFifo };

struct OddTarget {
    OddKind kind;
    const char* what;
};

// The kinds this process can make: devices need root.
inline std::vector<OddTarget> OddTargets()
{
    std::vector<OddTarget> kinds = {{OddKind::kFifo, "FIFO"},
                                    {OddKind::kSocket, "socket"},
                                    {OddKind::kFolder, "folder"},
                                    {OddKind::kLinkToFifo, "link to a FIFO"}};
    if (::geteuid() == 0) {
        kinds.push_back({OddKind::kCharDevice, "character device"});
        kinds.push_back({OddKind::kBlockDevice, "block device"});
    }
    return kinds;
}

// What stands at a path, as the checks compare it.
struct NodeState {
    bool exists = false;
    mode_t type = 0;
    dev_t rdev = 0;
    ino_t ino = 0;
    bool operator==(const NodeState&) const = default;
};

inline NodeState StateOf(const std::string& path)
{
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0) return NodeState();
    return NodeState{true, st.st_mode & S_IFMT, st.st_rdev, st.st_ino};
}

// Makes the node at `path` (and, for a link, the FIFO it names beside it); false when it
// cannot. The system's null device and the first loop device are the numbers used: a
// writer that opened them anyway would do no harm.
inline bool MakeOddTarget(OddKind kind, const std::string& path)
{
    switch (kind) {
    case OddKind::kFifo: return ::mkfifo(path.c_str(), 0666) == 0;
    case OddKind::kCharDevice: return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    case OddKind::kBlockDevice: return ::mknod(path.c_str(), S_IFBLK | 0666, makedev(7, 0)) == 0;
    case OddKind::kFolder: return ::mkdir(path.c_str(), 0700) == 0;
    case OddKind::kLinkToFifo: {
        const std::string fifo = path + ".fifo";
        return ::mkfifo(fifo.c_str(), 0666) == 0 && ::symlink(fifo.c_str(), path.c_str()) == 0;
    }
    case OddKind::kSocket: {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.size() >= sizeof(address.sun_path)) return false;
        path.copy(address.sun_path, path.size());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
        if (fd >= 0) ::close(fd);
        return bound;
    }
    }
    return false;
}

// The node and what a link leads to, as they stand.
inline std::vector<NodeState> OddTargetState(OddKind kind, const std::string& path)
{
    std::vector<NodeState> state{StateOf(path)};
    if (kind == OddKind::kLinkToFifo) state.push_back(StateOf(path + ".fifo"));
    return state;
}

} // namespace testsupport
