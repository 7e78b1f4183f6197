/*
 * Maps a whole file read-only through a descriptor that is closed as soon as the mapping exists.
 * Open unmaps any earlier mapping first, and Close resets the pointer and size so later calls see
 * nothing mapped.
 */
#include "platform/base/mapped_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/regular_file.h"

namespace plat {

MappedFile::~MappedFile()
{
    Close();
}

void MappedFile::Close()
{
    // The length unmapped is the size recorded by Open, which is the whole file.
    if (m_data) ::munmap(const_cast<std::uint8_t*>(m_data), m_size);
    m_data = nullptr;
    m_size = 0;
}

void MappedFile::ExpectScatteredReads() const
{
    if (m_data) ::madvise(const_cast<std::uint8_t*>(m_data), m_size, MADV_RANDOM);
}

bool MappedFile::Open(const std::string& path)
{
    Close();
    const int fd = OpenRegularFile(path, O_RDONLY);
    if (fd < 0) return false;
    struct stat st{};
    int err = 0;
    void* data = MAP_FAILED;
    if (::fstat(fd, &st) != 0) err = errno;
    else if (st.st_size <= 0) err = EINVAL;
    else {
        data = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (data == MAP_FAILED) err = errno;
    }
    // The mapping keeps the file's pages reachable without the descriptor.
    ::close(fd);
    // The error was kept in err because close may change errno before it is reported.
    if (err) {
        errno = err;
        return false;
    }
    m_data = static_cast<const std::uint8_t*>(data);
    m_size = static_cast<std::size_t>(st.st_size);
    return true;
}

} // namespace plat
