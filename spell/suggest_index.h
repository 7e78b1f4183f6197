// Indexes that let suggestions visit only the records that can be proposed: records by a
// hash of a string (phonetic keys, consonant skeletons), and records by their letters, so
// that a lookup finds every record whose letters are near enough to a word's for a close
// spelling. Callers apply their own tests to what is found, in record order.
#pragma once
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <utility>
#include <vector>

#include "platform/base/strings.h"
#include "spell/dictionary_io.h"

namespace orthon {

// An allocator that leaves the elements a resize adds uninitialised, for storage a read
// fills right after, and asks for large pages for large blocks.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    T* allocate(std::size_t n)
    {
        T* p = std::allocator<T>::allocate(n);
        PreferLargePages(p, n * sizeof(T));
        return p;
    }
    template <class U>
    void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) { ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...); }
};


// Which letter classes a word holds, and which it holds twice or more. Classes come from
// a speller's bit function, under which letters its distance takes as equal share a bit.
struct LetterSignature {
    std::uint32_t once = 0;
    std::uint32_t twice = 0;
};

template <class BitOf>
LetterSignature SignatureOf(plat::StringView w, BitOf bitOf)
{
    LetterSignature s;
    for (char16_t c : w) {
        const std::uint32_t bit = std::uint32_t(1) << (bitOf(c) & 31);
        s.twice |= s.once & bit;
        s.once |= bit;
    }
    return s;
}

// Set bits of v. Without a bit-count instruction in the target, std::popcount is a
// library call per slot of a walk.
inline int CountBits(std::uint64_t v)
{
    v = v - ((v >> 1) & 0x5555555555555555ull);
    v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
    v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>((v * 0x0101010101010101ull) >> 56);
}

// A lower bound on the letters of two words that an alignment leaves unmatched: a class
// held by one word and not the other leaves one letter unmatched, a class held twice by
// one and at most once by the other one more. The greedy distance passes at most two
// unmatched letters per unit of cost, so a close spelling within e edits has a bound of
// at most 2e.
inline int UnmatchedLetters(const LetterSignature& a, const LetterSignature& b)
{
    // Both counts at once, in the halves of one 64-bit word.
    return CountBits((std::uint64_t(a.once ^ b.once) << 32) | (a.twice ^ b.twice));
}

// Asks for the cache line at p ahead of its use.
inline void Prefetch(const void* p)
{
#if defined(__GNUC__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

// Numbers 0..n-1 grouped by a key below a power of two; each group in increasing order.
class BucketTable {
public:
    template <class KeyOf>
    void Build(std::size_t n, std::uint32_t buckets, KeyOf keyOf)
    {
        m_mask = buckets - 1;
        m_starts.assign(std::size_t(buckets) + 1, 0);
        std::vector<std::uint32_t> keys(n);
        for (std::size_t k = 0; k < n; ++k) {
            keys[k] = static_cast<std::uint32_t>(keyOf(k)) & m_mask;
            ++m_starts[keys[k] + 1];
        }
        for (std::size_t b = 0; b < buckets; ++b) m_starts[b + 1] += m_starts[b];
        m_items.resize(n);
        std::vector<std::uint32_t> next(m_starts.begin(), m_starts.end() - 1);
        for (std::size_t k = 0; k < n; ++k) m_items[next[keys[k]]++] = static_cast<std::uint32_t>(k);
    }

    std::span<const std::uint32_t> Bucket(std::uint32_t key) const
    {
        if (m_starts.empty()) return {};
        key &= m_mask;
        return std::span<const std::uint32_t>(m_items.data() + m_starts[key], m_starts[key + 1] - m_starts[key]);
    }
    std::size_t MemoryBytes() const { return (m_starts.capacity() + m_items.capacity()) * sizeof(std::uint32_t); }

private:
    std::uint32_t m_mask = 0;
    std::vector<std::uint32_t> m_starts;
    std::vector<std::uint32_t> m_items;
};

// A power of two near n, for hash buckets.
std::uint32_t BucketCountFor(std::size_t n);
std::uint32_t HashUnits(plat::StringView s);

// Records by their letter signatures. The classes are ranked by how many records hold
// them; the records are grouped by which of the most common classes they hold (a pattern
// of up to 20 bits); a lookup visits the groups whose pattern differs from the word's in
// at most `radius` bits and, within them, the records whose length and signature allow
// it. A record takes 8 bytes: its number, its length, the next 12 classes it holds and
// which of the 20 most common it holds twice; classes beyond those are not compared,
// which only lets a few more records through.
class LetterNeighbourIndex {
public:
    // Record numbers are held in 24 bits: an index of more records holds none of them, and
    // its callers visit every record.
    static constexpr std::size_t kMaxRecords = std::size_t(1) << 24;

    LetterNeighbourIndex() = default;
    // The views would lead into the other index's storage.
    LetterNeighbourIndex(const LetterNeighbourIndex&) = delete;
    LetterNeighbourIndex& operator=(const LetterNeighbourIndex&) = delete;

    // The index as sections of a prebuilt file: its parameters (the pattern width and the
    // byte-to-rank table, put in `parameters`), the groups' starts, the occupied patterns
    // and the slots. They lead into the index and `parameters`.
    static constexpr std::size_t kSections = 4;
    std::vector<std::span<const std::uint8_t>> Sections(std::vector<std::uint32_t>& parameters) const;
    // Uses those sections where they lie (they must outlive the index). False, leaving the
    // index empty, when their sizes do not fit together or the rank table is no ranking of
    // the classes. Slots that are out of order or name records beyond the caller's are not
    // found here: lookups stay within the groups, and callers skip records they lack.
    bool Map(std::span<const std::uint32_t> parameters, std::span<const std::uint32_t> groups,
             std::span<const std::uint64_t> occupied, std::span<const std::uint8_t> slots);
    // lengths are the records' lengths as their tests use them.
    void Build(std::vector<LetterSignature> signatures, std::vector<std::int32_t> lengths);
    // The same with recordOf(k, signature, length) giving record k's, once each, in record
    // order. False, leaving the index empty, when *stop turns true on the way.
    template <class RecordOf>
    bool Build(std::size_t n, RecordOf recordOf, const std::atomic<bool>* stop = nullptr)
    {
        if (n > kMaxRecords) {
            Abandon();
            return true;
        }
        std::vector<LetterSignature> signatures(n);
        std::vector<std::int32_t> lengths(n);
        for (std::size_t k = 0; k < n; ++k) {
            if ((k & 0xFFFF) == 0 && Stopped(stop)) return Abandon();
            recordOf(k, signatures[k], lengths[k]);
        }
        return Arrange(std::move(signatures), std::move(lengths), stop);
    }
    std::size_t Size() const { return m_slotCount; }
    std::size_t MemoryBytes() const;

    // Calls visit(record) for every record of length minLength..maxLength with
    // UnmatchedLetters(signature, word) <= radius, and possibly for a few others of that
    // length range; in no particular order.
    template <class Visit>
    void ForEachNear(const LetterSignature& word, int radius, std::int64_t minLength, std::int64_t maxLength,
                     Visit visit) const
    {
        if (m_slotCount == 0 || radius < 0 || minLength > maxLength) return;
        const std::uint32_t lo = SlotLength(minLength);
        const std::uint32_t hi = SlotLength(maxLength);
        const std::uint32_t patternMask = (std::uint32_t(1) << m_patternBits) - 1;
        const std::uint32_t once = RankOf(word.once);
        const std::uint32_t pattern = once & patternMask;
        // The word as a slot holds it: the classes after the pattern, and those held twice.
        const std::uint32_t wordRest = (((once >> m_patternBits) & kRestOnceMask) << kTwiceBits)
            | (RankOf(word.twice) & kTwiceMask);
        auto visitGroup = [&](std::uint32_t p) {
            const std::uint64_t inPattern = std::uint64_t(p ^ pattern) << 32;
            const std::uint32_t end = std::min<std::uint32_t>(m_groupsAt[p + 1], static_cast<std::uint32_t>(m_slotCount));
            for (std::uint32_t slot = m_groupsAt[p]; slot < end; ++slot) {
                const Slot& s = m_slotsAt[slot];
                const std::uint32_t length = s.idLength >> kIdBits;
                if (length > hi) break; // a group is ordered by length
                if (length < lo) continue;
                if (CountBits(inPattern | (s.rest ^ wordRest)) > radius) continue;
                visit(s.idLength & kIdMask);
            }
        };
        // Every pattern within `radius` bits, each once: flip bits in increasing order.
        std::vector<std::uint32_t> patterns;
        std::size_t within = 0;
        for (std::size_t k = 0, ways = 1; k <= static_cast<std::size_t>(radius) && k <= std::size_t(m_patternBits); ++k) {
            within += ways;
            ways = ways * (std::size_t(m_patternBits) - k) / (k + 1);
        }
        patterns.reserve(within);
        auto walk = [&](auto&& self, std::uint32_t p, int fromBit, int budget) -> void {
            if ((m_occupiedAt[p >> 6] >> (p & 63)) & 1) patterns.push_back(p);
            if (budget == 0) return;
            for (int b = fromBit; b < m_patternBits; ++b) self(self, p ^ (std::uint32_t(1) << b), b + 1, budget - 1);
        };
        walk(walk, pattern, 0, radius);
        // The groups lie far apart: ask for a group's start, and later for its first slots,
        // some groups before they are visited, so that the reads overlap.
        constexpr std::size_t kStartsAhead = 48;
        constexpr std::size_t kSlotsAhead = 24;
        const std::size_t n = patterns.size();
        for (std::size_t k = 0; k < n && k < kStartsAhead; ++k) Prefetch(&m_groupsAt[patterns[k]]);
        for (std::size_t k = 0; k < n; ++k) {
            if (k + kStartsAhead < n) Prefetch(&m_groupsAt[patterns[k + kStartsAhead]]);
            if (k + kSlotsAhead < n) Prefetch(m_slotsAt + m_groupsAt[patterns[k + kSlotsAhead]]);
            visitGroup(patterns[k]);
        }
    }

private:
    static constexpr int kIdBits = 24;
    static constexpr std::uint32_t kIdMask = (std::uint32_t(1) << kIdBits) - 1;
    static constexpr int kTwiceBits = 20;
    static constexpr std::uint32_t kTwiceMask = (std::uint32_t(1) << kTwiceBits) - 1;
    static constexpr std::uint32_t kRestOnceMask = (std::uint32_t(1) << (32 - kTwiceBits)) - 1;

    static bool Stopped(const std::atomic<bool>* stop) { return stop && stop->load(std::memory_order_relaxed); }
    bool Abandon();
    // Points the views lookups read at the index's own storage.
    void ViewOwnStorage();
    // Ranks the classes, makes the slots and orders them by pattern and, within a
    // pattern, by length.
    bool Arrange(std::vector<LetterSignature> signatures, std::vector<std::int32_t> lengths,
                 const std::atomic<bool>* stop);
    // A length as a slot holds it: clamping to -128..127 keeps the order of lengths, so a
    // length range stays exact inside it and only widens outside it.
    static std::uint32_t SlotLength(std::int64_t n)
    {
        return static_cast<std::uint32_t>((n < -128 ? -128 : (n > 127 ? 127 : n)) + 128);
    }
    // A set of classes as the set of their ranks.
    std::uint32_t RankOf(std::uint32_t classes) const
    {
        return m_byteToRank[0][classes & 0xFF] | m_byteToRank[1][(classes >> 8) & 0xFF]
            | m_byteToRank[2][(classes >> 16) & 0xFF] | m_byteToRank[3][classes >> 24];
    }

    int m_patternBits = 0;
    std::uint32_t m_byteToRank[4][256] = {};
    // One record: its number in the low 24 bits and its clamped length + 128 above; the
    // classes it holds after the pattern's (12 bits) above those it holds twice (20 bits).
    struct Slot {
        std::uint32_t idLength;
        std::uint32_t rest;
    };
    std::vector<std::uint32_t> m_groups; // start slot of each pattern, and the end
    // A bit for each pattern that has records: small enough to stay near at hand while a
    // walk passes over the many empty groups.
    std::vector<std::uint64_t> m_occupied;
    using Slots = std::vector<Slot, UninitialisedAllocator<Slot>>;
    Slots m_slots;                       // by pattern, by length within a group, then in record order
    // What lookups read: the storage above, or a prebuilt file's sections.
    const std::uint32_t* m_groupsAt = nullptr;
    const std::uint64_t* m_occupiedAt = nullptr;
    const Slot* m_slotsAt = nullptr;
    std::size_t m_slotCount = 0;
};

} // namespace orthon
