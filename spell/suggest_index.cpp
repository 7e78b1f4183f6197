/*
 * Builds and maps the letter index and gives the hash helpers for bucket tables. Build hands each
 * record's signature and length to Arrange, which ranks the 32 classes by how many records hold
 * them, packs each record into an 8-byte slot and sorts the slots by pattern, then length, then
 * record number. Map instead points the same views at sections that Sections wrote, after checking
 * that their sizes agree and that the table ranks each class once. Abandon empties either kind,
 * and lookups then find no slots.
 */
#include "spell/suggest_index.h"

#include <algorithm>
#include <array>

#include "spell/prebuilt_file.h"

namespace orthon {

// The smallest power of two from 256 up that reaches n, capped at 2^24: n = 1000 doubles 256 to
// 512 to 1024.
std::uint32_t BucketCountFor(std::size_t n)
{
    std::uint32_t buckets = 256;
    while (buckets < n && buckets < (std::uint32_t(1) << 24)) buckets *= 2;
    return buckets;
}

std::uint32_t HashUnits(plat::StringView s)
{
    std::uint64_t h = 1469598103934665603ull; // FNV-1a
    for (char16_t c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    // Folding the halves together lets the high bits reach the low bits that BucketTable masks for
    // its key.
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

void LetterNeighbourIndex::Build(std::vector<LetterSignature> signatures, std::vector<std::int32_t> lengths)
{
    // An index that would be partial or mismatched is left empty instead.
    if (signatures.size() > kMaxRecords || lengths.size() != signatures.size()) {
        Abandon();
        return;
    }
    Arrange(std::move(signatures), std::move(lengths), nullptr);
}

bool LetterNeighbourIndex::Abandon()
{
    // Swapping with empty vectors releases their memory, which clear would keep. Returning false
    // lets a builder end with return Abandon(), and the views end up with a count of 0.
    Slots().swap(m_slots);
    std::vector<std::uint32_t>().swap(m_groups);
    std::vector<std::uint64_t>().swap(m_occupied);
    m_patternBits = 0;
    ViewOwnStorage();
    return false;
}

void LetterNeighbourIndex::ViewOwnStorage()
{
    m_groupsAt = m_groups.data();
    m_occupiedAt = m_occupied.data();
    m_slotsAt = m_slots.data();
    m_slotCount = m_slots.size();
}

std::vector<std::span<const std::uint8_t>> LetterNeighbourIndex::Sections(std::vector<std::uint32_t>& parameters) const
{
    parameters.assign(1, static_cast<std::uint32_t>(m_patternBits));
    for (const auto& table : m_byteToRank) parameters.insert(parameters.end(), table, table + 256);
    // An empty index gives zero group words and zero occupied words, which is exactly what Map
    // accepts when there are no slots.
    const std::size_t patterns = m_slotCount == 0 ? 0 : std::size_t(1) << m_patternBits;
    return {SectionOf(parameters.data(), parameters.size()), SectionOf(m_groupsAt, patterns == 0 ? 0 : patterns + 1),
            SectionOf(m_occupiedAt, (patterns + 63) / 64), SectionOf(m_slotsAt, m_slotCount)};
}

bool LetterNeighbourIndex::Map(std::span<const std::uint32_t> parameters, std::span<const std::uint32_t> groups,
                               std::span<const std::uint64_t> occupied, std::span<const std::uint8_t> slots)
{
    Abandon();
    // The parameters are one pattern width plus four byte tables of 256 entries each, and each
    // slot is 8 bytes.
    if (parameters.size() != 1 + 4 * 256 || slots.size() % sizeof(Slot) != 0) return false;
    const std::size_t count = slots.size() / sizeof(Slot);
    if (count == 0) return groups.empty() && occupied.empty();
    const std::uint32_t bits = parameters[0];
    if (bits < 8 || bits > 20) return false;
    const std::size_t patterns = std::size_t(1) << bits;
    if (groups.size() != patterns + 1 || occupied.size() != (patterns + 63) / 64) return false;
    // The table gives each of the 32 classes a rank of its own, and a byte the ranks of its
    // bits.
    std::uint32_t ranks = 0;
    // Each entry must be the OR of its single-bit entries, and the 32 single-bit entries must be
    // distinct single bits. Then RankOf only renames classes, one to one.
    for (int byte = 0; byte < 4; ++byte) {
        const std::uint32_t* table = parameters.data() + 1 + byte * 256;
        for (int v = 0; v < 256; ++v) {
            std::uint32_t expected = 0;
            for (int b = 0; b < 8; ++b)
                if (v & (1 << b)) expected |= table[1 << b];
            if (table[v] != expected) return false;
        }
        for (int b = 0; b < 8; ++b) {
            const std::uint32_t rank = table[1 << b];
            if (!std::has_single_bit(rank) || (ranks & rank) != 0) return false;
            ranks |= rank;
        }
    }
    m_patternBits = static_cast<int>(bits);
    for (int byte = 0; byte < 4; ++byte)
        for (int v = 0; v < 256; ++v) m_byteToRank[byte][v] = parameters[1 + byte * 256 + v];
    m_groupsAt = groups.data();
    m_occupiedAt = occupied.data();
    // Nothing is copied: from here on, lookups read the caller's sections in place.
    m_slotsAt = reinterpret_cast<const Slot*>(slots.data());
    m_slotCount = count;
    return true;
}

bool LetterNeighbourIndex::Arrange(std::vector<LetterSignature> signatures, std::vector<std::int32_t> lengths,
                                   const std::atomic<bool>* stop)
{
    const std::size_t n = signatures.size();
    // The most common classes split the records best; a larger table pays only for many
    // records.
    std::array<std::size_t, 32> counts {};
    for (const LetterSignature& s : signatures)
        for (std::uint32_t m = s.once; m != 0; m &= m - 1) ++counts[std::countr_zero(m)];
    std::array<int, 32> order {};
    for (int b = 0; b < 32; ++b) order[b] = b;
    // A stable sort keeps tied classes in class order. The most common class gets rank bit 0, so
    // it lands in the pattern's lowest bit.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return counts[a] > counts[b]; });
    // Unless clamped, the number of patterns lies between n and 2n: 150000 records give 18 bits
    // and 1000 give 10, while 100 are raised to 8.
    m_patternBits = std::clamp(static_cast<int>(std::bit_width(n)), 8, 18);

    std::uint32_t bitToRank[32] = {};
    // Each table maps a byte of class bits to the OR of their ranks, so RankOf needs only four
    // lookups.
    for (int r = 0; r < 32; ++r) bitToRank[order[r]] = std::uint32_t(1) << r;
    for (int byte = 0; byte < 4; ++byte)
        for (std::uint32_t v = 0; v < 256; ++v) {
            std::uint32_t p = 0;
            for (int b = 0; b < 8; ++b)
                if (v & (1u << b)) p |= bitToRank[byte * 8 + b];
            m_byteToRank[byte][v] = p;
        }

    // Each slot with its pattern while they are ordered.
    struct Keyed {
        std::uint32_t pattern;
        Slot slot;
    };
    const std::uint32_t patternMask = (std::uint32_t(1) << m_patternBits) - 1;
    std::vector<Keyed, UninitialisedAllocator<Keyed>> keyed(n);
    for (std::size_t k = 0; k < n; ++k) {
        // Checking only every 65536 records keeps the atomic load out of most iterations.
        if ((k & 0xFFFF) == 0 && Stopped(stop)) return Abandon();
        const std::uint32_t once = RankOf(signatures[k].once);
        const std::uint32_t twice = RankOf(signatures[k].twice);
        // The length goes in the 8 bits above the 24-bit record number. rest keeps 12 classes past
        // the pattern above 20 twice-held ranks, the same layout ForEachNear builds for the word.
        keyed[k] = Keyed {once & patternMask,
                          Slot {static_cast<std::uint32_t>(k) | (SlotLength(lengths[k]) << kIdBits),
                                (((once >> m_patternBits) & kRestOnceMask) << kTwiceBits) | (twice & kTwiceMask)}};
    }
    // The inputs are owned here, so freeing them now lowers peak memory while both keyed buffers
    // exist.
    std::vector<LetterSignature>().swap(signatures);
    std::vector<std::int32_t>().swap(lengths);

    // A stable radix sort by length, then by pattern, low half then high half: each pass
    // writes to few enough places at once for the caches, and each group ends up ordered by
    // length, in record order within a length.
    const int lowBits = (m_patternBits + 1) / 2;
    // The sort goes least significant digit first. With 18 pattern bits the digits are 8, 9 and 9,
    // so no pass has more than 512 buckets.
    const int digitBits[3] = {8, lowBits, m_patternBits - lowBits};
    auto digitOf = [&](int pass, const Keyed& s) -> std::uint32_t {
        if (pass == 0) return s.slot.idLength >> kIdBits;
        const int shift = pass == 1 ? 0 : lowBits;
        return (s.pattern >> shift) & ((std::uint32_t(1) << digitBits[pass]) - 1);
    };
    {
        std::vector<Keyed, UninitialisedAllocator<Keyed>> other(n);
        for (int pass = 0; pass < 3; ++pass) {
            if (Stopped(stop)) return Abandon();
            std::vector<std::uint32_t> next((std::size_t(1) << digitBits[pass]) + 1, 0);
            for (const Keyed& s : keyed) ++next[digitOf(pass, s) + 1];
            // Counts sit one digit up, so the running sum leaves next[d] at the first position of
            // digit d.
            for (std::size_t d = 1; d < next.size(); ++d) next[d] += next[d - 1];
            for (std::size_t k = 0; k < n; ++k) {
                if ((k & 0xFFFF) == 0 && Stopped(stop)) return Abandon();
                const Keyed& s = keyed[k];
                other[next[digitOf(pass, s)]++] = s;
            }
            keyed.swap(other);
        }
    }

    // The slots are in pattern order: each group's start follows from one walk.
    const std::size_t groups = std::size_t(1) << m_patternBits;
    m_groups.assign(groups + 1, 0);
    m_slots.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        ++m_groups[keyed[k].pattern + 1];
        m_slots[k] = keyed[k].slot;
    }
    m_occupied.assign((groups + 63) / 64, 0);
    for (std::size_t p = 0; p < groups; ++p) {
        // This is tested before the sum is added, while m_groups[p + 1] is still the count of
        // pattern p. Afterwards it holds a start, and m_groups[groups] ends at n.
        if (m_groups[p + 1] != 0) m_occupied[p >> 6] |= std::uint64_t(1) << (p & 63);
        m_groups[p + 1] += m_groups[p];
    }
    ViewOwnStorage();
    return true;
}

// The total includes the 4 KB rank table inside the object. A mapped index owns no vectors, so its
// sections count for nothing here.
std::size_t LetterNeighbourIndex::MemoryBytes() const
{
    return sizeof(*this) + m_groups.capacity() * sizeof(std::uint32_t) + m_occupied.capacity() * sizeof(std::uint64_t)
        + m_slots.capacity() * sizeof(Slot);
}

} // namespace orthon
