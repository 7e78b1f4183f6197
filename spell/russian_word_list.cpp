/*
 * Keeps a Russian word list in one of two forms and answers lookups and suggestions that ignore
 * case. Read from a word file, the words lie in one buffer of 0-ended units with start offsets,
 * letter masks and an open-address hash of word numbers. From a prebuilt file they are packed
 * words with a hash of 3-byte slots and a mapped suggestion index, all used where they lie. Adding
 * a word first turns a prebuilt list into own storage, the only form that grows. Suggestions
 * narrow candidates through the letter index, built on a background thread or when first needed,
 * and visit every word while no index is ready.
 */
#include "spell/russian_word_list.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <thread>

#include "platform/base/byte_order.h"
#include "spell/dictionary_io.h"
#include "spell/packed_words.h"
#include "spell/prebuilt_file.h"
#include "spell/spell_distance.h"
#include "spell/speller.h"
#include "spell/suggest_index.h"

namespace {

// The prebuilt list: its kind, version and sections: the word count and the hash slots'
// index width, the packed words' sections, the hash, the letter index's sections.
constexpr char kPrebuiltMagic[9] = "OrthRuIx";
constexpr std::uint32_t kPrebuiltVersion = 2;
enum PrebuiltSection : std::size_t { kParameters, kWords, kHash = kWords + orthon::PackedWords::kSections, kLetterIndex };
// The section count the prebuilt file must declare; a file with another count is refused on
// opening.
constexpr std::size_t kPrebuiltSections = kLetterIndex + orthon::LetterNeighbourIndex::kSections;

std::uint64_t FoldedHash(plat::StringView w)
{
    std::uint64_t h = 1469598103934665603ull; // FNV-1a
    for (char16_t c : w) {
        // Folding each unit first gives a word and its capitalised form the same hash.
        h ^= CRussianWordList::FoldCyrillic(c);
        h *= 1099511628211ull;
    }
    // The last step mixes high bits into the low ones that the own table's mask keeps.
    return h ^ (h >> 29);
}

unsigned RussianLetterBit(char16_t c)
{
    // Capitals fold first, so а and А give 0 and я gives 31; ё gives 33, and a unit below а wraps
    // to a large number, so callers bound the result (AdoptFileUnits takes it & 31).
    return static_cast<unsigned>(CRussianWordList::FoldCyrillic(c) - 0x430);
}

// A prebuilt list's hash slots are 3 bytes: a word's number + 1 in the low bits (as many as
// the word count needs) and, above them, bits of its hash, so that a search rarely reads a
// word it passes.
constexpr int kPackedSlotBytes = 3;
constexpr int kPackedSlotBits = 8 * kPackedSlotBytes;

std::uint32_t HashTag(std::uint64_t h, int indexBits)
{
    // With 17 index bits, 24 - 17 = 7 tag bits remain: mask 0x7F over bits 32 and up of the hash,
    // shifted above the index.
    const std::uint32_t tagMask = (std::uint32_t(1) << (kPackedSlotBits - indexBits)) - 1;
    return (static_cast<std::uint32_t>(h >> 32) & tagMask) << indexBits;
}

// The slot a search starts at: the low half of the hash scaled to the table.
std::size_t HomeSlot(std::uint64_t h, std::size_t slots)
{
    // Multiplying the 32-bit low half by the slot count and keeping the top 32 bits spreads it
    // over 0..slots-1 with no division and no power-of-two table: half 0x80000000 of 100 slots
    // gives slot 50.
    return static_cast<std::size_t>(((h & 0xFFFFFFFFu) * slots) >> 32);
}

std::uint32_t PackedSlot(const std::uint8_t* slots, std::size_t s)
{
    const std::uint8_t* p = slots + kPackedSlotBytes * s;
    // The slot's bytes are read low byte first, the order SavePrebuilt writes them in.
    return p[0] | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16);
}

} // namespace

struct CRussianWordList::SuggestIndex {
    orthon::LetterNeighbourIndex letters; // the first letters.Size() entries
};

CRussianWordList::CRussianWordList()
{
    // The list starts in the empty own form with a 16-slot table, so every lookup has a table to
    // probe.
    Clear();
}

char16_t CRussianWordList::FoldCyrillic(char16_t c)
{
    // А..Я (U+0410..U+042F) become а..я by adding 32, and Ё becomes ё; every other unit, Latin
    // capitals included, is left as it is.
    if (c >= 0x0410 && c <= 0x042F) return static_cast<char16_t>(c + 32);
    if (c == 0x0401) return 0x0451;
    return c;
}

bool CRussianWordList::SameLetter(char16_t a, char16_t b)
{
    return FoldCyrillic(a) == FoldCyrillic(b);
}

bool CRussianWordList::EqualFolded(plat::StringView a, plat::StringView b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (!SameLetter(a[k], b[k])) return false;
    return true;
}

int CRussianWordList::Distance(plat::StringView word, plat::StringView entry)
{
    // The distance treats a capital and its small letter as the same letter.
    return orthon::AlignmentDistance(word, entry, [](char16_t x, char16_t y) { return SameLetter(x, y); });
}

bool CRussianWordList::IsCloseSpelling(plat::StringView word, std::int64_t wordLength,
                                       plat::StringView entry, std::int64_t entryLength)
{
    return orthon::IsCloseSpellingWith(word, wordLength, entry, entryLength, [](char16_t x, char16_t y) { return SameLetter(x, y); });
}

void CRussianWordList::Clear()
{
    // The builder goes first: resetting it stops and joins its thread, which reads the words about
    // to be freed.
    m_builder.reset();
    m_suggestIndex.reset();
    m_prebuilt.reset();
    m_packed.reset();
    m_packedSlotsAt = nullptr;
    m_slotIndexBits = 0;
    decltype(m_units)().swap(m_units);
    // One start of 0 makes a count of 0 and lets OwnWord read starts[index + 1].
    m_starts.assign(1, 0);
    std::vector<std::uint32_t>().swap(m_masks);
    ViewOwnStorage();
    Rehash(16);
}

void CRussianWordList::ViewOwnStorage()
{
    m_unitsAt = m_units.data();
    m_unitCount = m_units.size();
    m_startsAt = m_starts.data();
    m_count = m_starts.size() - 1;
    m_masksAt = m_masks.data();
    m_slotsAt = m_slots.get();
}

plat::String CRussianWordList::Word(std::size_t index) const
{
    plat::String w;
    // A packed word is rebuilt from its block, so in either form the word is copied into w.
    if (m_packed) m_packed->Word(index, w);
    else w.assign(OwnWord(index));
    return w;
}

template <class Visit>
void CRussianWordList::ForEachWord(Visit visit) const
{
    if (!m_packed) {
        for (std::size_t k = 0; k < m_count; ++k) visit(k, OwnWord(k));
        return;
    }
    orthon::PackedWords::Reader reader(*m_packed);
    // One Reader takes the packed words in order, each from the one before it in its block rather
    // than from the block's start.
    for (std::size_t k = 0; k < m_count; ++k) visit(k, reader.At(k));
}

plat::StringView CRussianWordList::OwnWord(std::size_t index) const
{
    // A prebuilt list's starts are only checked here: a damaged one gives empty words.
    if (index >= m_count) return {};
    const std::uint32_t start = m_startsAt[index];
    const std::uint32_t end = m_startsAt[index + 1];
    // A start past its end, or an end past the units, gives an empty word; end - start - 1 leaves
    // out the 0 that ends the word.
    if (end <= start || end > m_unitCount) return {};
    return plat::StringView(m_unitsAt + start, end - start - 1);
}

int CRussianWordList::Load(const plat::String& path)
{
    m_path = path;
    orthon::WholeFile file;
    // When the file cannot be read, the list is left as it was, with only the path changed.
    if (file.Open(path, kRussianMaxFileBytes) != orthon::FileReadResult::kRead) return 0;
    // The file's bytes go straight into the word storage and are converted there.
    decltype(m_units) units;
    // Rounded up to whole units; an odd last byte is dropped when the bytes read are halved below.
    units.resize((file.Size() + 1) / 2);
    std::size_t got = 0;
    if (!file.ReadAll(units.data(), got)) return 0;
    units.resize(got / 2);
    // The storage is cleared only after the read succeeded, and the units read take its place.
    Clear();
    m_units.swap(units);
    AdoptFileUnits();
    return 1;
}

CRussianWordList::Prebuilt CRussianWordList::LoadPrebuilt(const plat::String& path)
{
    // The path is kept before Clear, so a refused or missing file leaves an empty list that still
    // keeps the path.
    m_path = path;
    Clear();
    auto file = std::make_shared<orthon::PrebuiltFile>();
    switch (file->Open(path, kPrebuiltMagic, kPrebuiltVersion, kPrebuiltSections)) {
    case orthon::PrebuiltFile::Opened::kOpened: break;
    case orthon::PrebuiltFile::Opened::kMissing: return Prebuilt::kMissing;
    case orthon::PrebuiltFile::Opened::kRefused: return Prebuilt::kRefused;
    }
    // A header that passes may still hold sections that do not fit together, and AdoptPrebuilt
    // refuses those too.
    return AdoptPrebuilt(std::move(file)) ? Prebuilt::kRead : Prebuilt::kRefused;
}

CRussianWordList::Prebuilt CRussianWordList::ReadPrebuilt(const std::uint8_t* data, std::size_t size)
{
    Clear();
    auto file = std::make_shared<orthon::PrebuiltFile>();
    if (file->Read(data, size, kPrebuiltMagic, kPrebuiltVersion, kPrebuiltSections)
        != orthon::PrebuiltFile::Opened::kOpened)
        return Prebuilt::kRefused;
    return AdoptPrebuilt(std::move(file)) ? Prebuilt::kRead : Prebuilt::kRefused;
}

bool CRussianWordList::AdoptPrebuilt(std::shared_ptr<orthon::PrebuiltFile> file)
{
    const auto parameters = file->Section<std::uint32_t>(kParameters);
    // Two values: the word count and the index width of the hash slots.
    if (parameters.size() != 2) return false;
    const std::size_t count = parameters[0];
    const int indexBits = static_cast<int>(parameters[1]);
    const auto hash = file->Section<std::uint8_t>(kHash);
    // 100000 words need bit_width 17 index bits, which leaves 7 tag bits, and at least 100001
    // slots of 3 bytes; a hash section that is no whole number of slots is refused.
    const std::size_t slots = hash.size() / kPackedSlotBytes;
    // The slots name every word in their width, and the hash needs a free slot to end a
    // search in.
    if (indexBits != static_cast<int>(std::bit_width(count)) || indexBits > kPackedSlotBits
        || hash.size() % kPackedSlotBytes != 0 || slots < 16 || slots <= count || slots > UINT32_MAX)
        return false;
    // The packed words must be exactly count words and the letter index must list the same count,
    // so that a word number from either names the same word.
    auto packed = std::make_shared<orthon::PackedWords>();
    if (!packed->Map(count, file->Section<char16_t>(kWords), file->Section<std::uint32_t>(kWords + 1),
                     file->Section<std::uint8_t>(kWords + 2)))
        return false;
    auto index = std::make_shared<SuggestIndex>();
    if (!index->letters.Map(file->Section<std::uint32_t>(kLetterIndex), file->Section<std::uint32_t>(kLetterIndex + 1),
                            file->Section<std::uint64_t>(kLetterIndex + 2),
                            file->Section<std::uint8_t>(kLetterIndex + 3))
        || index->letters.Size() != count)
        return false;
    // Nothing is set until every check has passed, so a refused file leaves the empty own form
    // Clear made; the own views are nulled because the packed form reads only through m_packed and
    // the 3-byte slots.
    m_unitsAt = nullptr;
    m_unitCount = 0;
    m_startsAt = nullptr;
    m_masksAt = nullptr;
    m_count = count;
    m_slotsAt = nullptr;
    m_packedSlotsAt = hash.data();
    m_slotCount = slots;
    m_slotIndexBits = indexBits;
    // Every word counts as entered in the table.
    m_hashed = m_count;
    m_packed = std::move(packed);
    m_suggestIndex = std::move(index);
    // The file is held with the views, keeping the mapped bytes alive for them.
    m_prebuilt = std::move(file);
    return true;
}

bool CRussianWordList::SavePrebuilt(const plat::String& path) const
{
    // Waits for a background build and may build the own index here.
    PrepareSuggestions();
    try {
        // The file's index covers every word: words added since the list's own was made join it.
        std::shared_ptr<const SuggestIndex> index = m_suggestIndex;
        if (!m_packed && (!index || index->letters.Size() != m_count))
            index = BuildSuggestIndex(m_unitsAt, m_startsAt, m_count, nullptr);
        // There is no index when its build ran out of memory.
        if (!index || index->letters.Size() != m_count) return false;
        orthon::PackedWords packed;
        std::unique_ptr<orthon::PackedWords::Reader> reader;
        if (m_packed) reader = std::make_unique<orthon::PackedWords::Reader>(*m_packed);
        // Packing reads the words in order, through one Reader for a packed list, and fails past
        // 255 distinct units.
        if (!packed.Pack(m_count, [&](std::size_t k) { return reader ? reader->At(k) : OwnWord(k); })) return false;
        // The hash over the folded words, the first of equal ones entered, filled up to
        // eight tenths.
        const int indexBits = std::bit_width(m_count);
        // The index part of a 3-byte slot must hold word number + 1, so the list can have at most
        // 2^24 - 1 words.
        if (indexBits > kPackedSlotBits) return false;
        // A quarter more slots than words, plus one and at least 16: 1000 words take 1251 slots,
        // so a free slot always ends a search.
        const std::size_t slotCount = std::max<std::size_t>(16, m_count + m_count / 4 + 1);
        std::vector<std::uint8_t> slots(slotCount * kPackedSlotBytes, 0);
        const std::uint32_t indexMask = (std::uint32_t(1) << indexBits) - 1;
        ForEachWord([&](std::size_t k, plat::StringView w) {
            const std::uint64_t h = FoldedHash(w);
            const std::uint32_t tag = HashTag(h, indexBits);
            // Linear probing from the home slot, wrapping at the end.
            for (std::size_t s = HomeSlot(h, slotCount);; s = s + 1 == slotCount ? 0 : s + 1) {
                const std::uint32_t held = PackedSlot(slots.data(), s);
                if (held == 0) {
                    const std::uint32_t slot = tag | static_cast<std::uint32_t>(k + 1);
                    for (int b = 0; b < kPackedSlotBytes; ++b)
                        slots[kPackedSlotBytes * s + b] = static_cast<std::uint8_t>(slot >> (8 * b));
                    return;
                }
                // Only a slot with the same tag can hold an equal folded word, so only then is its
                // word read and compared.
                if ((held & ~indexMask) == tag) {
                    plat::String other;
                    // The slot's word is read from the new packed list, whose word numbers match
                    // k.
                    packed.Word((held & indexMask) - 1, other);
                    if (EqualFolded(other, w)) return;
                }
            }
        });
        // The sections are written in PrebuiltSection order, which AdoptPrebuilt reads back by
        // number.
        const std::uint32_t parameters[2] = {static_cast<std::uint32_t>(m_count), static_cast<std::uint32_t>(indexBits)};
        std::vector<std::span<const std::uint8_t>> sections = {orthon::SectionOf(parameters, 2)};
        for (const auto& section : packed.Sections()) sections.push_back(section);
        sections.push_back(orthon::SectionOf(slots.data(), slots.size()));
        std::vector<std::uint32_t> indexParameters;
        // indexParameters is declared outside the loop, so it lives until Write returns.
        for (const auto& section : index->letters.Sections(indexParameters)) sections.push_back(section);
        return orthon::PrebuiltFile::Write(path, kPrebuiltMagic, kPrebuiltVersion, sections);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void CRussianWordList::OwnWords()
{
    // An own list is already in the form that grows.
    if (!m_prebuilt) return;
    decltype(m_units) units;
    std::vector<std::uint32_t> starts(1, 0);
    std::vector<std::uint32_t> masks;
    starts.reserve(m_count + 1);
    masks.reserve(m_count);
    // Words are copied with their masks in their order, so word numbers stay the same.
    ForEachWord([&](std::size_t, plat::StringView w) {
        units.insert(units.end(), w.begin(), w.end());
        units.push_back(0);
        starts.push_back(static_cast<std::uint32_t>(units.size()));
        masks.push_back(orthon::LetterMask(w, RussianLetterBit));
    });
    std::size_t slots = 16;
    while (slots < 2 * m_count) slots *= 2;
    // The copies are complete before the prebuilt form is released.
    m_suggestIndex.reset();
    m_prebuilt.reset();
    m_packed.reset();
    m_packedSlotsAt = nullptr;
    m_slotIndexBits = 0;
    m_units.swap(units);
    m_starts.swap(starts);
    m_masks.swap(masks);
    ViewOwnStorage();
    Rehash(slots);
}

void CRussianWordList::Read(const std::uint8_t* data, std::size_t size)
{
    Clear();
    try {
        // Half the bytes in units; an odd last byte is dropped.
        m_units.resize(size / 2);
    } catch (const std::bad_alloc&) {
        Clear();
        return;
    }
    if (!m_units.empty()) std::memcpy(m_units.data(), data, m_units.size() * 2);
    AdoptFileUnits();
}

void CRussianWordList::AdoptFileUnits()
{
    // The file is little-endian.
    if constexpr (std::endian::native == std::endian::big)
        for (char16_t& c : m_units) c = static_cast<char16_t>((c >> 8) | (c << 8));
    // Only complete words are kept: find the last 0 unit.
    std::size_t end = m_units.size();
    while (end > 0 && m_units[end - 1] != 0) --end;
    // Units "да\0не" keep "да\0": a last word without its 0 is dropped.
    m_units.resize(end);
    try {
        std::size_t words = 0;
        // Counting the 0 units first lets the starts and masks be reserved once.
        for (std::size_t k = 0; k < end; ++k) words += m_units[k] == 0;
        m_starts.reserve(words + 1);
        orthon::PreferLargePages(m_starts.data(), m_starts.capacity() * sizeof(std::uint32_t));
        m_masks.reserve(words);
        orthon::PreferLargePages(m_masks.data(), m_masks.capacity() * sizeof(std::uint32_t));
        std::uint32_t mask = 0;
        for (std::size_t k = 0; k < end; ++k) {
            const char16_t c = m_units[k];
            if (c != 0) {
                // & 31 keeps the bit below 32: ё (33) shares bit 1 with б, and units outside
                // Cyrillic land on some bit as well.
                mask |= std::uint32_t(1) << (RussianLetterBit(c) & 31);
                continue;
            }
            // Each 0 ends a word, so the next word starts after it; the last start pushed is the
            // units' end.
            m_starts.push_back(static_cast<std::uint32_t>(k + 1));
            m_masks.push_back(mask);
            mask = 0;
        }
        ViewOwnStorage();
        std::size_t slots = 16;
        while (slots < 2 * Count()) slots *= 2;
        Rehash(slots);
    } catch (const std::bad_alloc&) {
        // Too big to hold: an empty list rather than half of one.
        Clear();
    }
}

void CRussianWordList::Rehash(std::size_t slots)
{
    // May throw: the old table stays usable.
    std::unique_ptr<std::uint32_t[], FreeSlots> fresh(static_cast<std::uint32_t*>(std::calloc(slots, sizeof(std::uint32_t))));
    if (!fresh) throw std::bad_alloc();
    orthon::PreferLargePages(fresh.get(), slots * sizeof(std::uint32_t));
    // The old table is dropped only once the new one exists.
    m_slots = std::move(fresh);
    m_slotCount = slots;
    m_slotsAt = m_slots.get();
    m_hashed = 0;
    // The table size must be a power of two for this mask to select a slot.
    const std::size_t mask = slots - 1;
    const std::size_t n = Count();
    // The table is far larger than the caches: ask for each word's slot a little ahead,
    // keeping the slots asked for in a ring.
    constexpr std::size_t kAhead = 16;
    std::uint32_t ahead[kAhead];
    auto homeOf = [&](std::size_t k) { return static_cast<std::uint32_t>(FoldedHash(OwnWord(k)) & mask); };
    // The ring starts with the first 16 home slots; each step takes home k and replaces it with
    // home k+16 after asking for that slot.
    for (std::size_t k = 0; k < n && k < kAhead; ++k) ahead[k] = homeOf(k);
    for (std::size_t k = 0; k < n; ++k) {
        const std::uint32_t home = ahead[k % kAhead];
        if (k + kAhead < n) {
            const std::uint32_t next = homeOf(k + kAhead);
            __builtin_prefetch(&m_slots[next]);
            ahead[k % kAhead] = next;
        }
        IndexWord(static_cast<std::uint32_t>(k), home);
    }
}

void CRussianWordList::IndexWord(std::uint32_t index)
{
    IndexWord(index, FoldedHash(OwnWord(index)) & (m_slotCount - 1));
}

void CRussianWordList::IndexWord(std::uint32_t index, std::size_t home)
{
    const plat::StringView w = OwnWord(index);
    const std::size_t mask = m_slotCount - 1;
    // Linear probing wraps through the mask; the callers keep the table at most half full, so a
    // free slot ends every walk.
    for (std::size_t s = home;; s = (s + 1) & mask) {
        const std::uint32_t held = m_slots[s];
        if (held == 0) {
            // Word number + 1 is stored, since 0 marks a free slot.
            m_slots[s] = index + 1;
            ++m_hashed;
            return;
        }
        // A word equal up to case to one already entered is not entered again, and m_hashed counts
        // only entered words.
        if (EqualFolded(OwnWord(held - 1), w)) return;
    }
}

bool CRussianWordList::Contains(plat::StringView word) const
{
    if (m_packed) return PackedContains(word);
    const std::size_t mask = m_slotCount - 1;
    // A damaged prebuilt table may have no free slot: every slot is tried at most once.
    for (std::size_t s = FoldedHash(word) & mask, tried = 0; tried < m_slotCount; s = (s + 1) & mask, ++tried) {
        const std::uint32_t held = m_slotsAt[s];
        // A free slot ends the search, because the word would have been entered there or earlier.
        if (held == 0) return false;
        if (EqualFolded(OwnWord(held - 1), word)) return true;
    }
    return false;
}

bool CRussianWordList::PackedContains(plat::StringView word) const
{
    const std::uint64_t h = FoldedHash(word);
    const std::uint32_t tag = HashTag(h, m_slotIndexBits);
    const std::uint32_t indexMask = (std::uint32_t(1) << m_slotIndexBits) - 1;
    plat::String held;
    // A damaged table may have no free slot: every slot is tried at most once.
    for (std::size_t s = HomeSlot(h, m_slotCount), tried = 0; tried < m_slotCount;
         s = s + 1 == m_slotCount ? 0 : s + 1, ++tried) {
        const std::uint32_t slot = PackedSlot(m_packedSlotsAt, s);
        if (slot == 0) return false;
        // A different tag skips the slot without reading its word.
        if ((slot & ~indexMask) != tag) continue;
        m_packed->Word(std::size_t(slot & indexMask) - 1, held); // a number beyond the list reads as empty
        if (EqualFolded(held, word)) return true;
    }
    return false;
}

void CRussianWordList::Append(plat::StringView word)
{
    // Offsets are 32-bit: a list that would outgrow them takes no more words.
    if (m_units.size() + word.size() + 1 > UINT32_MAX) throw std::bad_alloc();
    // The mask is pushed first and popped if the units or the start cannot grow, which keeps the
    // three arrays in step.
    m_masks.push_back(orthon::LetterMask(word, RussianLetterBit));
    try {
        m_units.insert(m_units.end(), word.begin(), word.end());
        m_units.push_back(0);
        m_starts.push_back(static_cast<std::uint32_t>(m_units.size()));
    } catch (const std::bad_alloc&) {
        m_masks.pop_back();
        // The units go back to the last start, dropping a partly inserted word.
        m_units.resize(m_starts.back());
        ViewOwnStorage();
        throw;
    }
    ViewOwnStorage();
}

void CRussianWordList::Add(plat::StringView word)
{
    // A background build reads the words: let it finish before they move.
    AdoptBuiltIndex(true);
    // A 0 inside the word would split it in two on the next read.
    const plat::StringView w = word.substr(0, word.find(char16_t(0)));
    try {
        // A prebuilt list turns into own storage before it grows; an own list stays as it is.
        OwnWords();
        Append(w);
        // The table doubles once it would be more than half full: with 16 slots and 7 words
        // entered, 2*8 = 16 is not above 16 and the word is just entered; at 8 entered it doubles
        // to 32.
        if (2 * (m_hashed + 1) > m_slotCount) Rehash(2 * m_slotCount);
        else IndexWord(static_cast<std::uint32_t>(Count() - 1));
    } catch (const std::bad_alloc&) {
    }
}

bool CRussianWordList::Offers(plat::StringView word, std::uint32_t wordMask, plat::StringView entry,
                              std::uint32_t entryMask, bool lettersChecked)
{
    const auto len = static_cast<std::int64_t>(word.size());
    const auto entryLength = static_cast<std::int64_t>(entry.size());
    // Cheap checks first: each only skips entries the distance would refuse, and no entry
    // longer than the caller's buffer is offered.
    if (!orthon::LengthsAllowClose(len, entryLength) || entryLength > kMaxSuggestionUnits) return false;
    // lettersChecked is true for index candidates, whose letters the index has already compared,
    // so their mask of 0 is not used.
    return (lettersChecked || orthon::MasksAllowClose(wordMask, entryMask, len))
        && IsCloseSpelling(word, len, entry, entryLength);
}

std::shared_ptr<const CRussianWordList::SuggestIndex> CRussianWordList::BuildSuggestIndex(
    const char16_t* units, const std::uint32_t* starts, std::size_t n, const std::atomic<bool>* stop)
{
    auto index = std::make_shared<CRussianWordList::SuggestIndex>();
    const bool built = index->letters.Build(
        n,
        [&](std::size_t k, orthon::LetterSignature& signature, std::int32_t& length) {
            // The build reads straight from the own units and starts, so they must stay in place
            // while a background build runs; Add waits for it first.
            const plat::StringView w(units + starts[k], starts[k + 1] - starts[k] - 1);
            signature = orthon::SignatureOf(w, RussianLetterBit);
            // A length beyond INT32_MAX is capped to fit the index's 32-bit length.
            length = static_cast<std::int32_t>(std::min<std::size_t>(w.size(), INT32_MAX));
        },
        stop);
    // A stopped or failed build gives no index.
    if (!built) return nullptr;
    return index;
}

struct CRussianWordList::IndexBuilder {
    std::atomic<bool> stop {false};
    // Set by the thread once index holds what it made (nothing when it ran out of memory).
    std::atomic<bool> done {false};
    std::shared_ptr<const SuggestIndex> index;
    std::thread thread;
};

void CRussianWordList::StopBuilder::operator()(IndexBuilder* builder) const
{
    // Relaxed order is enough here: the join below orders the thread's work before the delete.
    builder->stop.store(true, std::memory_order_relaxed);
    if (builder->thread.joinable()) builder->thread.join();
    delete builder;
}

void CRussianWordList::PrepareSuggestionsInBackground() const
{
    // At most one build at a time, and none once an index exists.
    if (m_builder || m_suggestIndex) return;
    std::unique_ptr<IndexBuilder, StopBuilder> builder(new IndexBuilder);
    IndexBuilder* b = builder.get();
    // The thread is given the pointers and the count as they are now, not the list.
    const char16_t* units = m_unitsAt;
    const std::uint32_t* starts = m_startsAt;
    const std::size_t n = Count();
    try {
        // The lambda holds b, which the builder owns; deleting the builder joins the thread first.
        b->thread = std::thread([b, units, starts, n] {
            try {
                b->index = BuildSuggestIndex(units, starts, n, &b->stop);
            } catch (const std::bad_alloc&) {
            }
            // done is set even when the build failed, so AdoptBuiltIndex can join the thread and
            // drop the builder.
            b->done.store(true, std::memory_order_release);
        });
    } catch (const std::system_error&) {
        return; // no thread: the first suggestion builds the index
    }
    m_builder = std::move(builder);
}

void CRussianWordList::AdoptBuiltIndex(bool wait) const
{
    // Without waiting, an unfinished build is left running; with waiting, the join blocks until it
    // ends.
    if (!m_builder || (!wait && !m_builder->done.load(std::memory_order_acquire))) return;
    m_builder->thread.join();
    // A failed build keeps whatever index there was before.
    if (m_builder->index) m_suggestIndex = std::move(m_builder->index);
    m_builder.reset();
}

void CRussianWordList::PrepareSuggestions() const
{
    AdoptBuiltIndex(true);
    // Of 100000 indexed words with 30000 added, 30000 <= max(4096, 130000/4 = 32500), so the index
    // stays; with 40000 added, 40000 > 35000 and it is rebuilt.
    const std::size_t n = Count();
    // Words added since the index was made are visited one by one; many of them make a new one.
    if (m_suggestIndex && n - m_suggestIndex->letters.Size() <= std::max<std::size_t>(4096, n / 4)) return;
    // When the build fails, m_suggestIndex is null and Suggest visits every word instead.
    m_suggestIndex = BuildSuggestIndex(m_unitsAt, m_startsAt, n, nullptr);
}

std::size_t CRussianWordList::SuggestionIndexBytes() const
{
    return m_suggestIndex ? sizeof(SuggestIndex) + m_suggestIndex->letters.MemoryBytes() : 0;
}

void CRussianWordList::Suggest(plat::StringView word, std::vector<plat::String>& out) const
{
    const auto len = static_cast<std::int64_t>(word.size());
    // Words of three letters or fewer are never spelled close to anything.
    if (!orthon::LengthsAllowClose(len, len)) return;
    // While the index is being built in the background, every entry is visited.
    AdoptBuiltIndex(false);
    // A build still running is not waited for; the scan answers at once.
    if (m_builder) {
        SuggestByScan(word, out);
        return;
    }
    // May build the index here, on the calling thread.
    PrepareSuggestions();
    if (!m_suggestIndex) {
        SuggestByScan(word, out);
        return;
    }
    const std::uint32_t mask = orthon::LetterMask(word, RussianLetterBit);
    std::vector<std::uint32_t> candidates;
    // The index is asked for entries within 2 * AllowedEdits of the word's letter signature and
    // with lengths len-3 to len+3, capped at kMaxSuggestionUnits.
    m_suggestIndex->letters.ForEachNear(orthon::SignatureOf(word, RussianLetterBit), 2 * orthon::AllowedEdits(len),
                                        len - 3, std::min<std::int64_t>(len + 3, kMaxSuggestionUnits),
                                        [&](std::uint32_t k) {
                                            if (k < m_count) candidates.push_back(k); // a damaged prebuilt index
                                        });
    // Sorting puts candidates in list order, which lets the Reader read each from the one before
    // and gives suggestions in list order.
    std::sort(candidates.begin(), candidates.end());
    const std::size_t n = candidates.size();
    if (m_packed) {
        // Candidates that share a block are read one after the other.
        orthon::PackedWords::Reader reader(*m_packed);
        for (std::uint32_t k : candidates) {
            const plat::StringView w = reader.At(k);
            // Each candidate still goes through the length and distance checks.
            if (Offers(word, mask, w, 0, true)) out.emplace_back(w);
        }
    } else {
        // The candidates lie far apart in the list: ask for their places and then their
        // letters a few ahead.
        constexpr std::size_t kStartsAhead = 16;
        constexpr std::size_t kUnitsAhead = 8;
        for (std::size_t c = 0; c < n; ++c) {
            // Starts are asked for 16 candidates ahead and a word's units 8 ahead, by which time
            // their start has been asked for.
            if (c + kStartsAhead < n) orthon::Prefetch(&m_startsAt[candidates[c + kStartsAhead]]);
            if (c + kUnitsAhead < n) orthon::Prefetch(m_unitsAt + m_startsAt[candidates[c + kUnitsAhead]]);
            const std::uint32_t k = candidates[c];
            if (Offers(word, mask, OwnWord(k), 0, true)) out.emplace_back(OwnWord(k));
        }
    }
    // Words added since the index was made, which are the list's own.
    for (std::size_t k = m_suggestIndex->letters.Size(); k < Count(); ++k)
        if (Offers(word, mask, OwnWord(k), m_masksAt[k])) out.emplace_back(OwnWord(k));
}

void CRussianWordList::SuggestByScan(plat::StringView word, std::vector<plat::String>& out) const
{
    const std::uint32_t mask = orthon::LetterMask(word, RussianLetterBit);
    ForEachWord([&](std::size_t k, plat::StringView w) {
        // A packed list keeps no masks, so each word's mask is made as it is read.
        const std::uint32_t entryMask = m_packed ? orthon::LetterMask(w, RussianLetterBit) : m_masksAt[k];
        if (Offers(word, mask, w, entryMask)) out.emplace_back(w);
    });
}

bool CRussianWordList::Save()
{
    // The merge step adds every word of the given bytes that the list lacks, so the rewrite keeps
    // them alongside the words added here.
    return orthon::RewriteUserDictionary(
        m_path, kRussianMaxFileBytes,
        [this](const std::uint8_t* data, std::size_t size) {
            try {
                CRussianWordList disk;
                // Read turns the bytes into a separate list and drops an incomplete last word.
                disk.Read(data, size);
                for (std::size_t k = 0; k < disk.Count(); ++k)
                    if (!Contains(disk.Word(k))) Add(disk.Word(k));
            } catch (const std::bad_alloc&) {
                return orthon::DiskMerge::kFailed;
            }
            return orthon::DiskMerge::kMerged;
        },
        [this](std::vector<std::uint8_t>& bytes) { return Encode(bytes); });
}

bool CRussianWordList::SaveTo(const plat::String& path) const
{
    std::vector<std::uint8_t> bytes;
    // The list is encoded in full before the file is replaced.
    return Encode(bytes) && orthon::ReplaceFile(path, bytes.data(), bytes.size());
}

bool CRussianWordList::Encode(std::vector<std::uint8_t>& bytes) const
{
    try {
        bytes.clear();
        // Two bytes a unit; for a packed list the text's byte count only estimates the word units.
        bytes.reserve(m_packed ? m_packed->TextBytes() * 2 : m_unitCount * 2);
        ForEachWord([&](std::size_t, plat::StringView w) {
            for (char16_t c : w) {
                // Low byte first, the little-endian order AdoptFileUnits reads, with a 0 unit
                // after each word.
                bytes.push_back(static_cast<std::uint8_t>(c));
                bytes.push_back(static_cast<std::uint8_t>(c >> 8));
            }
            bytes.push_back(0);
            bytes.push_back(0);
        });
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}
