/*
 * Loads, searches, extends and saves a word list stored as a fixed-size header followed by
 * fixed-size records, with strings in UTF-16LE fields. Read keeps the header bytes, decodes every
 * whole record into m_records, and builds the letter index and the sorted flag that FindInRecords
 * relies on. Words given to Add go to m_added, which is searched one by one. Encode writes both
 * lists behind the header in case-insensitive order. Save runs Encode inside
 * RewriteUserDictionary, with MergeFrom taking in the words now on disk, and then reopens the file
 * so the added words join the loaded ones.
 */
#include "spell/english_dictionary.h"

#include <algorithm>
#include <unordered_set>
#include <cstring>
#include <ctime>
#include <new>

#include "platform/base/byte_order.h"
#include "platform/base/system.h"
#include "spell/dictionary_io.h"
#include "spell/spell_distance.h"

namespace {

// Header fields (byte offsets and sizes).
constexpr std::size_t kTagOffset = 0;
constexpr std::size_t kTagBytes = 40;
constexpr std::size_t kNameOffset = 40;
constexpr std::size_t kNameBytes = 100;
constexpr std::size_t kCreatedOffset = 140;
constexpr std::size_t kWrittenOffset = 164;
constexpr std::size_t kDateBytes = 24;
constexpr std::size_t kLanguageOffset = 188;
constexpr std::size_t kLanguageBytes = 40;
constexpr std::size_t kMustBeZeroOffset = 228;
// Read checks a tag both at offset 0 and here, and a header that Encode builds gets kOurTag at
// both places. Read also refuses a file whose 32-bit value at kMustBeZeroOffset is not 0.
constexpr std::size_t kSecondTagOffset = 732;

// Record fields.
constexpr std::size_t kRecordKeyOffset = 38;
// After the word at offset 0, a record holds the key at 38 and the reserved text at 56, then two
// 32-bit values: the capitals flag at 76 and the length at 80.
constexpr std::size_t kRecordReservedOffset = 56;
constexpr std::size_t kRecordFlagOffset = 76;
constexpr std::size_t kRecordLengthOffset = 80;

constexpr char16_t kOldTag[] = u"DEVUDAZU 1.0";
constexpr char16_t kOurTag[] = u"Quiln";
constexpr char16_t kLanguage[] = u"English (US)";

// Reads a UTF-16LE field of `units` units into out (which holds units + 1); returns the
// units before the first 0.
int ReadField(const std::uint8_t* p, int units, char16_t* out)
{
    // length stays at units when no 0 is found, and units after the first 0 are still copied. With
    // units 4 and a field of a, b, 0, c, out holds a, b, 0, c, 0, and 2 is returned.
    int length = units;
    for (int k = 0; k < units; ++k) {
        out[k] = static_cast<char16_t>(plat::LoadU16(p + 2 * k));
        if (out[k] == 0 && length == units) length = k;
    }
    out[units] = 0;
    return length;
}

// Writes the string and its 0 into a field of `bytes` bytes, cut to fit.
void WriteField(std::uint8_t* p, std::size_t bytes, plat::StringView s)
{
    // An odd byte count loses its last byte, and a string that fills all the units gets no 0: with
    // 10 bytes, a 5-unit string takes the whole field. Bytes past the 0 are left as they were.
    const std::size_t units = bytes / 2;
    std::size_t k = 0;
    for (; k < s.size() && k < units; ++k) {
        p[2 * k] = std::uint8_t(s[k]);
        p[2 * k + 1] = std::uint8_t(s[k] >> 8);
    }
    if (k < units) { p[2 * k] = 0; p[2 * k + 1] = 0; }
}

plat::StringView FieldString(const std::uint8_t* p, std::size_t bytes, char16_t* scratch)
{
    const int units = static_cast<int>(bytes / 2);
    return plat::StringView(scratch, static_cast<std::size_t>(ReadField(p, units, scratch)));
}

bool IsAcceptedTag(const std::uint8_t* p)
{
    char16_t scratch[kTagBytes / 2 + 1];
    const plat::StringView tag = FieldString(p, kTagBytes, scratch);
    return tag == kOldTag || tag == kOurTag;
}

char16_t FoldCase(char16_t c)
{
    // Only ASCII A-Z are folded; every other code unit compares as it is.
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
}

// Order of the records: code units with A-Z taken as a-z.
int CompareNoCase(plat::StringView a, plat::StringView b)
{
    // Folded units decide first; when one word is a prefix of the other, the shorter comes first.
    // For example, "apple" sorts before "Apply", since e comes before y once A is folded.
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t k = 0; k < n; ++k) {
        const char16_t x = FoldCase(a[k]);
        const char16_t y = FoldCase(b[k]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Orders by raw code unit, so capitals come before small letters, and reduces the result to -1, 0
// or 1.
int CompareExact(plat::StringView a, plat::StringView b)
{
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The letter-index key of a word: its first character with a-z upper-cased.
char16_t IndexKey(plat::StringView w)
{
    const char16_t c = w.empty() ? char16_t(0) : w[0];
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
}

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

plat::String TodayText()
{
    const std::time_t now = static_cast<std::time_t>(plat::Now());
    std::tm local {};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%m-%d-%Y", &local);
    return plat::AsciiToUtf16(text);
}

// wordUnits counts the word up to its first 0. The letter mask is not stored in the file and is
// worked out again from the word.
void DecodeRecord(const std::uint8_t* p, EnglishRecord& r)
{
    r.wordUnits = static_cast<std::uint8_t>(ReadField(p, kEnglishWordUnits, r.word));
    ReadField(p + kRecordKeyOffset, kEnglishKeyUnits, r.key);
    ReadField(p + kRecordReservedOffset, kEnglishReservedUnits, r.reserved);
    r.hasCapitals = plat::LoadI32(p + kRecordFlagOffset);
    r.length = plat::LoadI32(p + kRecordLengthOffset);
    r.letterMask = orthon::LetterMask(r.Word(), [](char16_t c) { return unsigned(c); });
}

// Zeros, then the flag, the length and each string up to its 0.
void EncodeRecord(const EnglishRecord& r, std::uint8_t* p)
{
    // Zeroing first makes the rest of every field 0, since WriteField writes at most one 0 after
    // the text.
    std::memset(p, 0, kEnglishRecordBytes);
    plat::StoreI32(p + kRecordFlagOffset, r.hasCapitals);
    plat::StoreI32(p + kRecordLengthOffset, r.length);
    WriteField(p, kEnglishWordUnits * 2, r.Word());
    WriteField(p + kRecordKeyOffset, kEnglishKeyUnits * 2, r.Key());
    WriteField(p + kRecordReservedOffset, kEnglishReservedUnits * 2,
               plat::StringView(r.reserved, std::char_traits<char16_t>::length(r.reserved)));
}

} // namespace

plat::StringView EnglishRecord::Key() const
{
    return plat::StringView(key, std::char_traits<char16_t>::length(key));
}

CEnglishDictionary::CEnglishDictionary() = default;

// Swapping with empty vectors frees their storage, not just their elements. An empty list counts
// as sorted.
void CEnglishDictionary::Clear()
{
    m_header.fill(0);
    m_letterIndex.fill(0);
    std::vector<EnglishRecord>().swap(m_records);
    std::vector<EnglishRecord>().swap(m_added);
    m_sorted = true;
    m_suggestIndex.reset();
}

int CEnglishDictionary::Open(const plat::String& path)
{
    // The path is kept even when the read fails, so a later Save writes to it. A file over
    // kEnglishMaxFileBytes is reported as out of memory.
    m_path = path;
    Clear();
    orthon::FileBytes bytes;
    switch (orthon::ReadWholeFile(path, bytes, kEnglishMaxFileBytes)) {
    case orthon::FileReadResult::kRead: break;
    case orthon::FileReadResult::kCannotOpen: return kDictCannotOpen;
    case orthon::FileReadResult::kTooLarge: return kDictOutOfMemory;
    }
    return Read(bytes.data.get(), bytes.size);
}

int CEnglishDictionary::Read(const std::uint8_t* data, std::size_t size)
{
    Clear();
    if (size < kEnglishHeaderBytes) return kDictBadHeader;
    // Only whole records count: a file of the header, two records and 5 more bytes gives n = 2,
    // and the 5 bytes are ignored.
    const std::size_t n = (size - kEnglishHeaderBytes) / kEnglishRecordBytes;
    try {
        m_records.reserve(n + 1);
        // The large-page hint comes after reserve and before resize, so it is given before the
        // records are first written.
        orthon::PreferLargePages(m_records.data(), m_records.capacity() * sizeof(EnglishRecord));
        m_records.resize(n);
    } catch (const std::bad_alloc&) {
        Clear();
        return kDictOutOfMemory;
    }
    // Both tags must be accepted and the must-be-zero value must be 0; the header bytes are then
    // kept whole so that Encode can write them back.
    if (!IsAcceptedTag(data + kTagOffset) || !IsAcceptedTag(data + kSecondTagOffset)
        || plat::LoadI32(data + kMustBeZeroOffset) != 0) {
        Clear();
        return kDictBadHeader;
    }
    std::memcpy(m_header.data(), data, kEnglishHeaderBytes);
    const std::uint8_t* p = data + kEnglishHeaderBytes;
    for (std::size_t i = 0; i < n; ++i, p += kEnglishRecordBytes) DecodeRecord(p, m_records[i]);
    BuildLetterIndex();
    return kDictOk;
}

void CEnglishDictionary::BuildLetterIndex()
{
    // Each key gets the position where it first appears, and only when it is larger than the key
    // before it. Keys never seen stay 0, so their search starts at the first record. For example,
    // the words apple, Banana, bat set A to 0 and B to 1.
    m_letterIndex.fill(0);
    char16_t previous = 0;
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        const char16_t key = IndexKey(m_records[i].Word());
        if (key < kEnglishLetterIndexSize && key > previous)
            m_letterIndex[key] = static_cast<std::int32_t>(i);
        previous = key;
    }
    m_sorted = true;
    // m_sorted turns false at the first pair out of case-insensitive order, and FindInRecords then
    // walks instead of using lower_bound.
    for (std::size_t i = 1; i < m_records.size() && m_sorted; ++i)
        m_sorted = CompareNoCase(m_records[i - 1].Word(), m_records[i].Word()) <= 0;
}

int CEnglishDictionary::CreateEmpty()
{
    Clear();
    return kDictOk;
}

int CEnglishDictionary::Find(plat::StringView word) const
{
    // The lookup copies the word into a buffer of 50 units: a longer word is not found.
    if (word.size() > static_cast<std::size_t>(kEnglishMaxLookupUnits)) return 0;
    const plat::StringView w = CutAtSpace(word);
    return (FindInRecords(w) || FindInAdded(w)) ? 1 : 0;
}

bool CEnglishDictionary::FindInRecords(plat::StringView w) const
{
    // A record with capitals accepts the word exactly, or a word that differs only by
    // capitals where the record has small letters at the first difference; a record
    // without capitals accepts the word in any case.
    const char16_t key = IndexKey(w);
    const std::size_t start = key < kEnglishLetterIndexSize
        ? static_cast<std::size_t>(m_letterIndex[key]) : 0;
    const std::size_t n = m_records.size();
    if (m_sorted) {
        // The records equal to the word without regard to case lie together; the walk
        // would reach them all and stop right after them.
        auto it = std::lower_bound(m_records.begin() + static_cast<std::ptrdiff_t>(start),
                                   m_records.end(), w,
                                   [](const EnglishRecord& r, plat::StringView x) {
                                       return CompareNoCase(r.Word(), x) < 0;
                                   });
        // A record with capitals is accepted when its exact form is not below the word. A record
        // for Paris accepts PARIS, since a is above A at the first difference, but not paris,
        // since P is below p.
        for (; it != m_records.end() && CompareNoCase(it->Word(), w) == 0; ++it)
            if (!it->hasCapitals || CompareExact(it->Word(), w) >= 0) return true;
        return false;
    }
    // Unsorted records are walked from the index position. A record with capitals whose exact form
    // is below the word is skipped, and the walk stops at the first record that folds above the
    // word.
    for (std::size_t pos = start; pos < n; ++pos) {
        const EnglishRecord& r = m_records[pos];
        if (r.hasCapitals) {
            const int exact = CompareExact(r.Word(), w);
            if (exact == 0) return true;
            if (exact < 0) continue;
        }
        const int folded = CompareNoCase(r.Word(), w);
        if (folded == 0) return true;
        if (folded > 0) return false;
    }
    return false;
}

bool CEnglishDictionary::FindInAdded(plat::StringView w) const
{
    // Unlike the loaded records, an added word with capitals matches only the exact same word.
    for (const EnglishRecord& r : m_added) {
        if (r.hasCapitals ? CompareExact(r.Word(), w) == 0 : CompareNoCase(r.Word(), w) == 0)
            return true;
    }
    return false;
}

int CEnglishDictionary::Add(plat::StringView word)
{
    // Blanks at both ends are cut before the length check, so padding does not count toward
    // kEnglishMaxWordChars.
    std::size_t first = 0;
    std::size_t last = word.size();
    while (first < last && IsBlank(word[first])) ++first;
    while (last > first && IsBlank(word[last - 1])) --last;
    const plat::StringView w = word.substr(first, last - first);
    if (w.size() > static_cast<std::size_t>(kEnglishMaxWordChars)) return kDictWordTooLong;
    try {
        EnglishRecord r;
        std::copy(w.begin(), w.end(), r.word);
        const auto zero = w.find(char16_t(0));
        // wordUnits stops at an embedded 0 while length keeps the whole trimmed size; only ASCII
        // capitals set hasCapitals.
        r.wordUnits = static_cast<std::uint8_t>(zero == plat::StringView::npos ? w.size() : zero);
        r.hasCapitals = std::any_of(w.begin(), w.end(),
                                    [](char16_t c) { return c >= u'A' && c <= u'Z'; }) ? 1 : 0;
        r.length = static_cast<std::int32_t>(w.size());
        const plat::String key = PhoneticKey(w, kPhoneticKeyCodes);
        std::copy(key.begin(), key.end(), r.key);
        r.letterMask = orthon::LetterMask(r.Word(), [](char16_t c) { return unsigned(c); });
        // Added words are neither sorted nor checked for duplicates.
        m_added.push_back(r);
    } catch (const std::bad_alloc&) {
        return kDictOutOfMemory;
    }
    return kDictOk;
}

int CEnglishDictionary::Encode(std::vector<std::uint8_t>& file)
{
    try {
        std::vector<const EnglishRecord*> collected;
        collected.reserve(m_added.size() + m_records.size() + 1);
        // Added records go in first, and the stable sort keeps that order among equal words, so an
        // added word comes before a loaded one that matches it without case. Loaded records with
        // an empty word are dropped.
        for (const EnglishRecord& r : m_added) collected.push_back(&r);
        for (const EnglishRecord& r : m_records)
            if (r.wordUnits > 0) collected.push_back(&r);
        std::stable_sort(collected.begin(), collected.end(),
                         [](const EnglishRecord* a, const EnglishRecord* b) {
                             return CompareNoCase(a->Word(), b->Word()) < 0;
                         });

        const plat::String today = TodayText();
        // An all-zero header, as after Clear or CreateEmpty, is built fresh. A header read from a
        // file keeps everything except its written date, which every Encode sets.
        if (std::all_of(m_header.begin(), m_header.end(), [](std::uint8_t b) { return b == 0; })) {
            WriteField(&m_header[kTagOffset], kTagBytes, kOurTag);
            WriteField(&m_header[kNameOffset], kNameBytes, kOurTag);
            WriteField(&m_header[kSecondTagOffset], kTagBytes, kOurTag);
            WriteField(&m_header[kCreatedOffset], kDateBytes, today);
            WriteField(&m_header[kLanguageOffset], kLanguageBytes, kLanguage);
            plat::StoreI32(&m_header[kMustBeZeroOffset], 0);
        }
        WriteField(&m_header[kWrittenOffset], kDateBytes, today);

        // With n collected words, the file takes kEnglishHeaderBytes + n * kEnglishRecordBytes
        // bytes.
        file.resize(kEnglishHeaderBytes + collected.size() * kEnglishRecordBytes);
        std::memcpy(file.data(), m_header.data(), kEnglishHeaderBytes);
        std::uint8_t* p = file.data() + kEnglishHeaderBytes;
        for (const EnglishRecord* r : collected) {
            EncodeRecord(*r, p);
            p += kEnglishRecordBytes;
        }
    } catch (const std::bad_alloc&) {
        return kDictOutOfMemory;
    }
    return kDictOk;
}

// Replaces the file with this dictionary alone, without the lock or the merge that Save uses.
int CEnglishDictionary::WriteTo(const plat::String& path)
{
    std::vector<std::uint8_t> file;
    const int encoded = Encode(file);
    if (encoded != kDictOk) return encoded;
    return orthon::ReplaceFile(path, file.data(), file.size()) ? kDictOk : kDictCannotOpen;
}

orthon::DiskMerge CEnglishDictionary::MergeFrom(const std::uint8_t* data, std::size_t size)
{
    CEnglishDictionary disk;
    // The disk copy is read into a temporary dictionary. A bad header makes the caller move the
    // file aside; any other failure writes nothing.
    switch (disk.Read(data, size)) {
    case kDictOk: break;
    case kDictBadHeader: return orthon::DiskMerge::kNotADictionary;
    default: return orthon::DiskMerge::kFailed;
    }
    try {
        std::unordered_set<plat::String> own;
        for (const EnglishRecord& r : m_records) own.emplace(r.Word());
        for (const EnglishRecord& r : m_added) own.emplace(r.Word());
        // Words are compared by exact text, so a disk word that differs only by case from one held
        // here is still added.
        for (const EnglishRecord& r : disk.m_records)
            if (r.wordUnits > 0 && own.emplace(r.Word()).second) m_added.push_back(r);
    } catch (const std::bad_alloc&) {
        return orthon::DiskMerge::kFailed;
    }
    return orthon::DiskMerge::kMerged;
}



int CEnglishDictionary::Save()
{
    // encoded keeps Encode's result, so an out-of-memory failure is reported as such rather than
    // as kDictCannotOpen.
    int encoded = kDictOk;
    const bool written = orthon::RewriteUserDictionary(
        m_path, kEnglishMaxFileBytes, [this](const std::uint8_t* data, std::size_t size) { return MergeFrom(data, size); },
        [this, &encoded](std::vector<std::uint8_t>& file) { return (encoded = Encode(file)) == kDictOk; });
    const int result = written ? kDictOk : encoded != kDictOk ? encoded : kDictCannotOpen;
    // Reading the written file back merges the added records into the sorted ones; a
    // failed write keeps what is in memory.
    if (result == kDictOk) Open(plat::String(m_path));
    return result;
}
