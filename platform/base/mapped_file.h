// A regular file mapped read-only into memory: its pages are read from the file when they
// are first touched and can be dropped again by the system, so a large file that is read
// in a few places costs only those pages.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Maps the whole file at the path (anything but a non-empty regular file is refused).
    // False with errno set, ENOENT when there is no such file; a file mapped before is
    // unmapped either way.
    bool Open(const std::string& path);
    // Tells the system the file is read here and there, so that a touch reads only its own
    // page and not the pages after it: what the process holds stays near what it reads.
    void ExpectScatteredReads() const;
    const std::uint8_t* Data() const { return m_data; }
    std::size_t Size() const { return m_size; }

private:
    void Close();

    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
};

} // namespace plat
