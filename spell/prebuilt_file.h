// Files made at build time to be used where they lie: a header naming the kind of file, then
// sections of fixed-size values, each at an offset the header gives. A file is mapped
// read-only, so a process holds only the pages it touches. Opening checks the header, the
// file's size and that every section lies within the file, aligned for its values; what the
// sections hold is for their reader to check where it uses them.
//
// Layout (native byte order, which the header records): magic (8 bytes), version, byte
// order mark 0x01020304, section count (32-bit each), 4 bytes of 0, the file's size
// (64-bit), then per section its offset and its size in bytes (64-bit each). Sections
// start at multiples of 8.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/base/strings.h"

namespace orthon {

class PrebuiltFile {
public:
    // What opening a file made of it.
    enum class Opened { kOpened, kMissing, kRefused };

    // Maps the file at the path. kMissing when there is no such file, kRefused when it is
    // no file of this kind, version and section count, or its sections leave it.
    Opened Open(const plat::String& path, const char (&magic)[9], std::uint32_t version, std::size_t sections);
    // The same over a copy of bytes in memory.
    Opened Read(const std::uint8_t* data, std::size_t size, const char (&magic)[9], std::uint32_t version,
                std::size_t sections);

    // Section k as values of T; empty when its size is no whole number of them.
    template <class T>
    std::span<const T> Section(std::size_t k) const
    {
        if (k >= m_sections.size() || m_sections[k].size() % sizeof(T) != 0) return {};
        return std::span<const T>(reinterpret_cast<const T*>(m_sections[k].data()), m_sections[k].size() / sizeof(T));
    }

    // Writes a file of sections to the path, replacing it only once complete. False on failure.
    static bool Write(const plat::String& path, const char (&magic)[9], std::uint32_t version,
                      const std::vector<std::span<const std::uint8_t>>& sections);

private:
    Opened Check(const std::uint8_t* data, std::size_t size, const char (&magic)[9], std::uint32_t version,
                 std::size_t sections);

    // Whatever holds the bytes (the mapping or the copy), released with the object.
    std::shared_ptr<const void> m_holder;
    std::vector<std::span<const std::uint8_t>> m_sections;
};

// The bytes of a run of values, as a section.
template <class T>
std::span<const std::uint8_t> SectionOf(const T* values, std::size_t count)
{
    return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(values), count * sizeof(T));
}

} // namespace orthon
