// The Russian list made ahead and mapped: it answers as the list it was made from, takes
// words like any list, and a damaged or foreign file is refused whole (the speller then has
// no standard list) or, when the damage lies inside its sections, read without harm.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/base/strings.h"
#include "spell/russian_speller.h"
#include "spell/russian_word_list.h"
#include "tests/spell/spell_test_support.h"

namespace {

namespace fs = std::filesystem;
using plat::String;
using Bytes = std::vector<std::uint8_t>;
using spelltest::U;
using Prebuilt = CRussianWordList::Prebuilt;

// More words than one block of the packed words holds.
const char* const kWords[] = {"мир",    "дом",    "привет", "Пётр",   "словарь", "слова",  "словарь", "ёжик",
                              "малоко", "молоко", "сабака", "собака", "дорога",  "дороги", "Москва",  "телефон",
                              "окно",   "стол",   "книга",  "ручка",  "берег",   "город",  "река",    "поле",
                              "лес",    "гора",   "море",   "небо",   "звезда",  "луна",   "солнце",  "ветер"};
// Words asked of every list. They include misspellings, a word in capitals, a word spelt without
// ё, a word not in the list and the empty word, and ExpectSameAsSource compares the answers for
// each one.
const char* const kAsked[] = {"прривет", "СЛОВАРЬ", "славарь", "ежик", "москва", "малако", "дарога", "кот", ""};

// The header's fields and the sections, as the file's layout puts them.
constexpr std::size_t kVersionAt = 8;
// Byte offsets of header fields. The bytes before kVersionAt tell what kind of file this is:
// flipping one bit of byte 0 gets the file refused as "another kind of file".
constexpr std::size_t kByteOrderAt = 12;
constexpr std::size_t kSectionCountAt = 16;
constexpr std::size_t kFileSizeAt = 24;
// Indexes into the header's table of section entries. kSections is the count the header must
// state, so writing kSections - 1 into the count field is refused.
constexpr std::size_t kParameters = 0, kLetters = 1, kBlocks = 2, kText = 3, kHash = 4, kIndexParameters = 5,
                      kGroups = 6, kSlots = 8, kSections = 9;
// The entry table starts at byte 32, with 16 bytes per section: an 8-byte offset, then an 8-byte
// size. For example, EntryAt(kSections) = 32 + 16 * 9 = 176 is the end of the table, which is the
// length used by the "header only" case.
std::size_t EntryAt(std::size_t section) { return 32 + 16 * section; }

// Reads through memcpy, so any byte offset works whatever its alignment, in host byte order. It
// does no bounds check: the caller keeps at + sizeof(T) within b.
template <class T>
T Get(const Bytes& b, std::size_t at)
{
    T v;
    std::memcpy(&v, b.data() + at, sizeof v);
    return v;
}
// Writes through memcpy, the counterpart of Get, with the same rule that the field must lie inside
// b.
template <class T>
void Set(Bytes& b, std::size_t at, T v)
{
    std::memcpy(b.data() + at, &v, sizeof v);
}
// The first 8 bytes of a section's entry hold its offset from the start of the file.
std::size_t OffsetOf(const Bytes& b, std::size_t section) { return Get<std::uint64_t>(b, EntryAt(section)); }
// The second 8 bytes of the entry hold the section's size in bytes.
std::size_t SizeOf(const Bytes& b, std::size_t section) { return Get<std::uint64_t>(b, EntryAt(section) + 8); }

// Each test starts from a fresh folder, builds m_source from kWords and writes it as QlRussia.idx.
// It keeps the file's bytes in m_file so that each case can damage its own copy.
class PrebuiltRussianList : public testing::Test {
protected:
    void SetUp() override
    {
        m_dir = spelltest::FreshTestFolder();
        for (const char* w : kWords) m_source.Add(U(w));
        // The list is written before any word is looked up, so the file covers exactly kWords,
        // including the duplicate.
        ASSERT_TRUE(m_source.SavePrebuilt(PathOf("QlRussia.idx")));
        const std::string bytes = spelltest::ReadFileBytes(m_dir / "QlRussia.idx");
        m_file.assign(bytes.begin(), bytes.end());
        // Makes sure the whole entry table lies in the file, so Get and Set on any entry stay
        // inside m_file.
        ASSERT_GT(m_file.size(), EntryAt(kSections));
    }
    // Converts to the UTF-16 String that the list's path arguments take.
    String PathOf(const char* name) const { return plat::Utf8ToUtf16((m_dir / name).string()); }
    // The file is truncated first, so a shorter damaged copy leaves no tail of an earlier, longer
    // one.
    void Write(const char* name, const Bytes& b) const
    {
        std::ofstream(m_dir / name, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    // Compares words in order by index, then Contains and Suggest for every asked word. The ASSERT
    // on Count stops the test before Word(k) could be asked for an index past the end of the list.
    void ExpectSameAsSource(const CRussianWordList& list) const
    {
        ASSERT_EQ(list.Count(), m_source.Count());
        for (std::size_t k = 0; k < list.Count(); ++k) EXPECT_EQ(list.Word(k), m_source.Word(k)) << k;
        for (const char* w : kAsked) {
            EXPECT_EQ(list.Contains(U(w)), m_source.Contains(U(w))) << w;
            std::vector<String> got, expected;
            list.Suggest(U(w), got);
            m_source.Suggest(U(w), expected);
            EXPECT_EQ(got, expected) << w;
        }
    }

    fs::path m_dir;
    CRussianWordList m_source;
    Bytes m_file;
};

// The same file is read two ways: mapped from its path with LoadPrebuilt, and from bytes in memory
// with ReadPrebuilt. Both must answer exactly as m_source does.
TEST_F(PrebuiltRussianList, MappedAndCopiedListsAnswerAsTheirSource)
{
    CRussianWordList mapped;
    ASSERT_EQ(mapped.LoadPrebuilt(PathOf("QlRussia.idx")), Prebuilt::kRead);
    EXPECT_EQ(mapped.Path(), PathOf("QlRussia.idx"));
    ExpectSameAsSource(mapped);
    CRussianWordList copied;
    ASSERT_EQ(copied.ReadPrebuilt(m_file.data(), m_file.size()), Prebuilt::kRead);
    ExpectSameAsSource(copied);
    // Suggestions were not empty for all: the comparison compared something.
    std::vector<String> list;
    mapped.Suggest(U("славарь"), list);
    // There are two entries because kWords holds "словарь" twice, and the list keeps duplicates
    // and suggests each of them.
    EXPECT_EQ(list, (std::vector<String>{U("словарь"), U("словарь")}));
}

// A mapped list must still take new words. Once it has, its plain word-list file must be byte for
// byte the one written by a source that took the same word.
TEST_F(PrebuiltRussianList, MappedListTakesWordsAndWritesThemAll)
{
    CRussianWordList mapped;
    ASSERT_EQ(mapped.LoadPrebuilt(PathOf("QlRussia.idx")), Prebuilt::kRead);
    mapped.Add(U("кошка"));
    m_source.Add(U("кошка"));
    // The word was added in lower case and is asked in capitals: the Russian list looks words up
    // without regard to case.
    EXPECT_TRUE(mapped.Contains(U("КОШКА")));
    ExpectSameAsSource(mapped);
    std::vector<String> list;
    mapped.Suggest(U("кошкка"), list);
    EXPECT_EQ(list, std::vector<String>{U("кошка")});
    ASSERT_TRUE(mapped.SaveTo(PathOf("mapped.dic")));
    ASSERT_TRUE(m_source.SaveTo(PathOf("source.dic")));
    EXPECT_EQ(spelltest::ReadFileBytes(m_dir / "mapped.dic"), spelltest::ReadFileBytes(m_dir / "source.dic"));
}

TEST_F(PrebuiltRussianList, ListsWrittenAfterTheyChangedReadBackWhole)
{
    // The source's index was made when it was first written: the word added since is not
    // in it, and the file written now must still cover it.
    m_source.Add(U("кошка"));
    ASSERT_TRUE(m_source.SavePrebuilt(PathOf("grown.idx")));
    CRussianWordList grown;
    ASSERT_EQ(grown.LoadPrebuilt(PathOf("grown.idx")), Prebuilt::kRead);
    ExpectSameAsSource(grown);
    std::vector<String> list;
    grown.Suggest(U("кошкка"), list);
    EXPECT_EQ(list, std::vector<String>{U("кошка")});
    // A mapped list written again makes the same file.
    ASSERT_TRUE(grown.SavePrebuilt(PathOf("again.idx")));
    CRussianWordList again;
    ASSERT_EQ(again.LoadPrebuilt(PathOf("again.idx")), Prebuilt::kRead);
    ExpectSameAsSource(again);
    // Writing from a mapped list reproduces the file it was mapped from, down to the byte.
    EXPECT_EQ(spelltest::ReadFileBytes(m_dir / "again.idx"), spelltest::ReadFileBytes(m_dir / "grown.idx"));
}

// Each case damages one copy of m_file. The bytes must be refused both in memory and from a file
// on disk.
TEST_F(PrebuiltRussianList, DamagedOrForeignFilesAreRefused)
{
    // The first 4 bytes of the parameters section hold the word count, and the next 4 hold the
    // hash slot width. The cases below write word counts that are one more and one fewer than
    // this.
    const std::size_t words = m_source.Count();
    const std::pair<const char*, std::function<void(Bytes&)>> cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }},
        {"half a header", [](Bytes& b) { b.resize(20); }},
        {"header only", [](Bytes& b) { b.resize(EntryAt(kSections)); }},
        {"last byte cut", [](Bytes& b) { b.pop_back(); }},
        {"cut in half", [](Bytes& b) { b.resize(b.size() / 2); }},
        {"longer than it says", [](Bytes& b) { b.insert(b.end(), 8, 0); }},
        {"another kind of file", [](Bytes& b) { b[0] ^= 0x20; }},
        {"another version", [](Bytes& b) { Set<std::uint32_t>(b, kVersionAt, Get<std::uint32_t>(b, kVersionAt) + 1); }},
        {"other byte order", [](Bytes& b) { Set<std::uint32_t>(b, kByteOrderAt, 0x04030201); }},
        {"fewer sections", [](Bytes& b) { Set<std::uint32_t>(b, kSectionCountAt, kSections - 1); }},
        {"size field wrong", [](Bytes& b) { Set<std::uint64_t>(b, kFileSizeAt, b.size() - 8); }},
        {"section beyond the end", [](Bytes& b) { Set<std::uint64_t>(b, EntryAt(kBlocks), b.size() + 8); }},
        {"section inside the header", [](Bytes& b) { Set<std::uint64_t>(b, EntryAt(kLetters), 8); }},
        {"section running past the end", [](Bytes& b) { Set<std::uint64_t>(b, EntryAt(kSlots) + 8, b.size()); }},
        {"section size wrapping around", [](Bytes& b) { Set<std::uint64_t>(b, EntryAt(kText) + 8, ~std::uint64_t(0)); }},
        {"section out of line", [](Bytes& b) { Set<std::uint64_t>(b, EntryAt(kHash), OffsetOf(b, kHash) + 4); }},
        {"a word more than the list holds",
         [&](Bytes& b) { Set<std::uint32_t>(b, OffsetOf(b, kParameters), std::uint32_t(words + 1)); }},
        {"a word fewer, as many blocks",
         [&](Bytes& b) { Set<std::uint32_t>(b, OffsetOf(b, kParameters), std::uint32_t(words - 1)); }},
        {"hash slots of another width",
         [](Bytes& b) { Set<std::uint32_t>(b, OffsetOf(b, kParameters) + 4, Get<std::uint32_t>(b, OffsetOf(b, kParameters) + 4) + 1); }},
        {"a 0 among the letters", [](Bytes& b) { Set<std::uint16_t>(b, OffsetOf(b, kLetters) + 2, 0); }},
        {"text short of the last block's end",
         [](Bytes& b) { Set<std::uint64_t>(b, EntryAt(kText) + 8, SizeOf(b, kText) - 1); }},
        {"blocks out of order", [](Bytes& b) { Set<std::uint32_t>(b, OffsetOf(b, kBlocks) + 4, 0xFFFF); }},
        {"a block start missing", [](Bytes& b) { Set<std::uint64_t>(b, EntryAt(kBlocks) + 8, SizeOf(b, kBlocks) - 4); }},
        {"hash ending inside a slot", [](Bytes& b) { Set<std::uint64_t>(b, EntryAt(kHash) + 8, SizeOf(b, kHash) - 1); }},
        {"hash with no free slot",
         [&](Bytes& b) { Set<std::uint64_t>(b, EntryAt(kHash) + 8, 3 * words); }},
        {"index too wide", [](Bytes& b) { Set<std::uint32_t>(b, OffsetOf(b, kIndexParameters), 30); }},
        {"two classes of one rank",
         [](Bytes& b) { Set<std::uint32_t>(b, OffsetOf(b, kIndexParameters) + 4 * 2, Get<std::uint32_t>(b, OffsetOf(b, kIndexParameters) + 4 * 3)); }},
        {"a byte ranked apart from its bits",
         [](Bytes& b) { Set<std::uint32_t>(b, OffsetOf(b, kIndexParameters) + 4 * 4, 1); }},
        {"groups short", [](Bytes& b) { Set<std::uint64_t>(b, EntryAt(kGroups) + 8, SizeOf(b, kGroups) - 4); }},
        {"a word missing from the index",
         [](Bytes& b) { Set<std::uint64_t>(b, EntryAt(kSlots) + 8, SizeOf(b, kSlots) - 8); }},
    };
    // Every case works on a fresh copy, so no damage is carried over from one case to the next.
    for (const auto& [name, damage] : cases) {
        SCOPED_TRACE(name);
        Bytes b = m_file;
        damage(b);
        CRussianWordList copied;
        EXPECT_EQ(copied.ReadPrebuilt(b.data(), b.size()), Prebuilt::kRefused);
        Write("damaged.idx", b);
        CRussianWordList mapped;
        mapped.Add(U("мир")); // a refused file leaves an empty list, not the old words
        EXPECT_EQ(mapped.LoadPrebuilt(PathOf("damaged.idx")), Prebuilt::kRefused);
        // A refused load also removes the word added before it: Count, Contains and Suggest all
        // see an empty list.
        EXPECT_EQ(mapped.Count(), 0u);
        EXPECT_FALSE(mapped.Contains(U("мир")));
        std::vector<String> list;
        mapped.Suggest(U("прривет"), list);
        EXPECT_TRUE(list.empty());
    }
    // A missing file gets its own result, kMissing, while a directory at that path counts as
    // refused.
    CRussianWordList absent;
    EXPECT_EQ(absent.LoadPrebuilt(PathOf("absent.idx")), Prebuilt::kMissing);
    fs::create_directory(m_dir / "folder.idx");
    EXPECT_EQ(absent.LoadPrebuilt(PathOf("folder.idx")), Prebuilt::kRefused);
}

// The damage here keeps the header and every section size valid, so ReadPrebuilt accepts the file.
// The answers are not compared; the calls only have to return, and each suggestion must fit within
// kMaxSuggestionUnits.
TEST_F(PrebuiltRussianList, DamageInsideTheSectionsDoesNoHarm)
{
    // Sections whose sizes fit but whose values lead anywhere: lookups and suggestions stay
    // within the file and end.
    const std::pair<const char*, std::function<void(Bytes&)>> cases[] = {
        {"hash full of strangers",
         [](Bytes& b) { std::memset(b.data() + OffsetOf(b, kHash), 0xEE, SizeOf(b, kHash)); }},
        {"hash naming words beyond the list",
         [](Bytes& b) { std::memset(b.data() + OffsetOf(b, kHash), 0x7F, SizeOf(b, kHash)); }},
        {"text of letters the list lacks",
         [](Bytes& b) { std::memset(b.data() + OffsetOf(b, kText), 0xC7, SizeOf(b, kText)); }},
        {"text without word ends",
         [](Bytes& b) { std::memset(b.data() + OffsetOf(b, kText), 0x01, SizeOf(b, kText)); }},
        {"text of word ends only",
         [](Bytes& b) { std::memset(b.data() + OffsetOf(b, kText), 0x00, SizeOf(b, kText)); }},
        {"index slots naming no word",
         [](Bytes& b) { std::memset(b.data() + OffsetOf(b, kSlots), 0x5A, SizeOf(b, kSlots)); }},
        {"groups out of order",
         [](Bytes& b) { std::memset(b.data() + OffsetOf(b, kGroups), 0xC3, SizeOf(b, kGroups) / 2); }},
    };
    for (const auto& [name, damage] : cases) {
        SCOPED_TRACE(name);
        Bytes b = m_file;
        damage(b);
        CRussianWordList list;
        ASSERT_EQ(list.ReadPrebuilt(b.data(), b.size()), Prebuilt::kRead);
        for (const char* w : kAsked) {
            list.Contains(U(w));
            std::vector<String> out;
            list.Suggest(U(w), out);
            // The scan is asked as well and appends to the same vector, so its suggestions pass
            // the length check too.
            list.SuggestByScan(U(w), out);
            for (const String& s : out) EXPECT_LE(s.size(), std::size_t(kMaxSuggestionUnits));
        }
        // Taking a word copies what can be read of the words, and the list then works.
        list.Add(U("кошка"));
        EXPECT_TRUE(list.Contains(U("кошка")));
    }
}

// The folder holds both a prebuilt QlRussia.idx and a QlRussia.dic with different words, so the
// answers show which file the speller read.
TEST_F(PrebuiltRussianList, SpellerPrefersTheMadeListAndHasNoneWhenItIsDamaged)
{
    // The word list beside it holds other words: which one the speller uses shows.
    CRussianWordList other;
    other.Add(U("кошка"));
    ASSERT_TRUE(other.SaveTo(PathOf("QlRussia.dic")));
    const String folder = plat::Utf8ToUtf16(m_dir.string());
    {
        CRussianSpeller speller;
        speller.Load(folder);
        EXPECT_EQ(speller.Check(U("привет")), 1);
        EXPECT_EQ(speller.Check(U("кошка")), 0);
        // Suggest returns the number of suggestions: the duplicated "словарь" counts twice, as in
        // the mapped test.
        EXPECT_EQ(speller.Suggest(U("славарь")), 2);
    }
    Bytes cut = m_file;
    // Cutting 16 bytes makes the file shorter than its size field says, so it is refused. The
    // speller then has no standard list rather than falling back to the .dic beside it.
    cut.resize(cut.size() - 16);
    Write("QlRussia.idx", cut);
    {
        // No standard list: every word passes and nothing is suggested.
        CRussianSpeller speller;
        speller.Load(folder);
        EXPECT_EQ(speller.Check(U("славарь")), 1);
        EXPECT_EQ(speller.Suggest(U("славарь")), 0);
    }
    // With the .idx gone, the speller reads QlRussia.dic: only "кошка" is known, and "привет" is
    // now misspelt.
    fs::remove(m_dir / "QlRussia.idx");
    {
        CRussianSpeller speller;
        speller.Load(folder);
        EXPECT_EQ(speller.Check(U("кошка")), 1);
        EXPECT_EQ(speller.Check(U("привет")), 0);
    }
}

} // namespace
