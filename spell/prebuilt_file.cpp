/*
 * Opens, checks and writes the section files its header describes. Open maps a file and Read
 * copies bytes into 8-byte-aligned memory; both hand the bytes to Check, which fills the section
 * views only when the header and every section entry fit. The mapping or copy becomes the holder
 * only after Check accepts it, so a refused file leaves neither sections nor held bytes. Write
 * lays out the header and sections with the layout and alignment Check demands, then passes the
 * whole buffer to ReplaceFile.
 */
#include "spell/prebuilt_file.h"

#include <cerrno>
#include <cstring>

#include "platform/base/mapped_file.h"
#include "spell/dictionary_io.h"

namespace orthon {

namespace {

constexpr std::uint32_t kByteOrderMark = 0x01020304;
// Magic 8 bytes, three 32-bit values and 4 zero bytes make 24, then the 64-bit size ends at 32.
constexpr std::size_t kFixedHeaderBytes = 32;
// Each section entry is a 64-bit offset followed by a 64-bit size.
constexpr std::size_t kSectionEntryBytes = 16;
constexpr std::size_t kSectionAlignment = 8;

template <class T>
T ValueAt(const std::uint8_t* p)
{
    // memcpy reads a value at any byte position, aligned or not, in native byte order.
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T>
void Put(std::vector<std::uint8_t>& out, T v)
{
    // Appends the value's bytes in native order, which the byte order mark lets a reader check.
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
    out.insert(out.end(), p, p + sizeof v);
}

} // namespace

PrebuiltFile::Opened PrebuiltFile::Open(const plat::String& path, const char (&magic)[9], std::uint32_t version,
                                        std::size_t sections)
{
    m_holder.reset();
    m_sections.clear();
    auto mapped = std::make_shared<plat::MappedFile>();
    // Only ENOENT counts as missing; any other failure to map is refused.
    if (!mapped->Open(plat::Utf16ToUtf8(path))) return errno == ENOENT ? Opened::kMissing : Opened::kRefused;
    // Lookups and suggestions read a few places far apart.
    mapped->ExpectScatteredReads();
    const Opened opened = Check(mapped->Data(), mapped->Size(), magic, version, sections);
    // The mapping is kept only when the header checks; otherwise it is released on return.
    if (opened == Opened::kOpened) m_holder = std::move(mapped);
    return opened;
}

PrebuiltFile::Opened PrebuiltFile::Read(const std::uint8_t* data, std::size_t size, const char (&magic)[9],
                                        std::uint32_t version, std::size_t sections)
{
    m_holder.reset();
    m_sections.clear();
    // Held in 64-bit units, so that the sections are as aligned as in a mapping.
    std::shared_ptr<std::uint64_t[]> copy(new std::uint64_t[size / 8 + 1]);
    if (size > 0) std::memcpy(copy.get(), data, size);
    const Opened opened = Check(reinterpret_cast<const std::uint8_t*>(copy.get()), size, magic, version, sections);
    if (opened == Opened::kOpened) m_holder = std::move(copy);
    return opened;
}

PrebuiltFile::Opened PrebuiltFile::Check(const std::uint8_t* data, std::size_t size, const char (&magic)[9],
                                         std::uint32_t version, std::size_t sections)
{
    // With 9 sections, 32 + 9*16 = 176 header bytes come before any section may start.
    const std::size_t headerBytes = kFixedHeaderBytes + sections * kSectionEntryBytes;
    // The size at offset 24 must equal the bytes given, so a cut or extended file is refused; the
    // mark at offset 12 differs when the file was written in the other byte order.
    if (size < headerBytes || std::memcmp(data, magic, 8) != 0 || ValueAt<std::uint32_t>(data + 8) != version
        || ValueAt<std::uint32_t>(data + 12) != kByteOrderMark || ValueAt<std::uint32_t>(data + 16) != sections
        || ValueAt<std::uint64_t>(data + 24) != size)
        return Opened::kRefused;
    std::vector<std::span<const std::uint8_t>> found;
    found.reserve(sections);
    for (std::size_t k = 0; k < sections; ++k) {
        const std::uint8_t* entry = data + kFixedHeaderBytes + k * kSectionEntryBytes;
        const auto offset = ValueAt<std::uint64_t>(entry);
        const auto bytes = ValueAt<std::uint64_t>(entry + 8);
        // Since offset <= size is checked first, bytes is compared with size - offset, where
        // offset + bytes could overflow; no section may overlap the header, and an empty one at
        // the file's end passes.
        if (offset < headerBytes || offset > size || bytes > size - offset || offset % kSectionAlignment != 0)
            return Opened::kRefused;
        found.emplace_back(data + offset, static_cast<std::size_t>(bytes));
    }
    // The sections are published only once every entry has passed.
    m_sections = std::move(found);
    return Opened::kOpened;
}

bool PrebuiltFile::Write(const plat::String& path, const char (&magic)[9], std::uint32_t version,
                         const std::vector<std::span<const std::uint8_t>>& sections)
{
    std::vector<std::uint8_t> out;
    const std::size_t headerBytes = kFixedHeaderBytes + sections.size() * kSectionEntryBytes;
    // Rounds up to a multiple of 8: 13 becomes 16 and 16 stays 16.
    auto aligned = [](std::size_t n) { return (n + kSectionAlignment - 1) / kSectionAlignment * kSectionAlignment; };
    // Each section starts where the previous one ended, rounded up: with 3 sections the header is
    // 80 bytes, and a first section of 10 bytes puts the second at 96.
    std::size_t total = aligned(headerBytes);
    std::vector<std::uint64_t> offsets;
    for (const auto& s : sections) {
        offsets.push_back(total);
        total = aligned(total + s.size());
    }
    out.insert(out.end(), magic, magic + 8);
    Put<std::uint32_t>(out, version);
    Put<std::uint32_t>(out, kByteOrderMark);
    Put<std::uint32_t>(out, static_cast<std::uint32_t>(sections.size()));
    // The 4 zero bytes between the 32-bit values and the 64-bit size.
    Put<std::uint32_t>(out, 0);
    // The total includes the last section's padding, and Check compares it with the file's size.
    Put<std::uint64_t>(out, total);
    for (std::size_t k = 0; k < sections.size(); ++k) {
        Put<std::uint64_t>(out, offsets[k]);
        Put<std::uint64_t>(out, sections[k].size());
    }
    out.reserve(total);
    for (std::size_t k = 0; k < sections.size(); ++k) {
        // Zero padding up to the section's offset; out already holds the header, and the offsets
        // only grow.
        out.resize(offsets[k], 0);
        out.insert(out.end(), sections[k].begin(), sections[k].end());
    }
    // Pads after the last section up to the multiple of 8 recorded as the file's size.
    out.resize(total, 0);
    return ReplaceFile(path, out.data(), out.size());
}

} // namespace orthon
