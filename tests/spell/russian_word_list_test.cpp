// The Russian word list: the file form, folding of capitals, the lookup hash, and
// suggestions in list order.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/base/strings.h"
#include "platform/base/system.h"
#include "spell/russian_word_list.h"
#include "spell/spell_distance.h"
#include "tests/spell/spell_test_support.h"

namespace {

namespace fs = std::filesystem;
using plat::String;
using Bytes = std::vector<std::uint8_t>;

using spelltest::U;

// Words as the file holds them: UTF-16LE, each ended by a 0 unit.
Bytes WordListOf(std::initializer_list<const char*> words)
{
    // Each UTF-16 unit is written low byte first, so 0x043C becomes 0x3C, 0x04. The two zero bytes
    // after a word end it, which makes an empty word just two zeros.
    Bytes b;
    for (const char* w : words) {
        for (char16_t c : U(w)) {
            b.push_back(static_cast<std::uint8_t>(c));
            b.push_back(static_cast<std::uint8_t>(c >> 8));
        }
        b.push_back(0);
        b.push_back(0);
    }
    return b;
}

// Read gets the raw bytes and their count. Returning the list by value needs CRussianWordList to
// be copyable or movable.
CRussianWordList ListOf(const Bytes& b)
{
    CRussianWordList list;
    list.Read(b.data(), b.size());
    return list;
}

// Gives the words in list order, in UTF-8, so a failed comparison prints readable text.
std::vector<std::string> Words(const CRussianWordList& list)
{
    std::vector<std::string> out;
    for (std::size_t k = 0; k < list.Count(); ++k) out.push_back(plat::Utf16ToUtf8(list.Word(k)));
    return out;
}

// The cases show that only the basic capitals (0x0410 to 0x042F) and Ё (0x0401) fold. Other
// capitals of the block, such as 0x0402 and 0x040F, stay as they are, and lower case and Latin
// letters pass through unchanged. Е folds to е, never to ё, so folding keeps е and ё apart.
TEST(RussianFolding, FoldsBasicCapitalsAndYoOnly)
{
    struct Case {
        char16_t from;
        char16_t to;
    } cases[] = {
        {0x0410, 0x0430}, {0x042F, 0x044F}, {0x0401, 0x0451}, {0x0402, 0x0402}, {0x040F, 0x040F},
        {0x0430, 0x0430}, {0x0451, 0x0451}, {u'A', u'A'}, {0x0415, 0x0435},
    };
    for (const Case& c : cases) EXPECT_EQ(CRussianWordList::FoldCyrillic(c.from), c.to) << int(c.from);
}

TEST(RussianWordList, ContainsIgnoresCaseByFolding)
{
    struct Case {
        const char* list;
        const char* word;
        bool found;
    } cases[] = {
        {"мир", "МИР", true}, {"мир", "Мир", true}, {"мир", "мир", true}, {"МИР", "мир", true},
        {"мир", "ми", false}, {"мир", "мира", false},
        {"ёж", "ЁЖ", true}, {"ёж", "Ёж", true}, {"ёж", "еж", false}, {"ЁЖ", "ёж", true},
    };
    for (const Case& c : cases) {
        // The tested entry sits between "дом" and "кот", so it is found by lookup rather than by
        // being first or last. Folding applies both to the stored word and to the query, while
        // prefixes, longer forms and е for ё never match.
        EXPECT_EQ(ListOf(WordListOf({"дом", c.list, "кот"})).Contains(U(c.word)), c.found)
            << c.list << " / " << c.word;
    }
}

TEST(RussianWordList, ReadsCompleteWordsOnly)
{
    Bytes b = WordListOf({"мир", "", "дом"});
    EXPECT_EQ(Words(ListOf(b)), (std::vector<std::string>{"мир", "", "дом"}));
    // An unfinished last word and an odd last byte are dropped.
    Bytes unfinished = b;
    // Five bytes with no closing zero unit: two whole units and a stray byte. Only words ended by
    // a zero unit are kept.
    for (std::uint8_t x : {0x3a, 0x04, 0x3e, 0x04, 0x42}) unfinished.push_back(x);
    EXPECT_EQ(Words(ListOf(unfinished)), (std::vector<std::string>{"мир", "", "дом"}));
    Bytes odd = b;
    odd.push_back(0x11);
    EXPECT_EQ(Words(ListOf(odd)), (std::vector<std::string>{"мир", "", "дом"}));
    // Empty input, and a single unit with no terminator, both give an empty list.
    EXPECT_TRUE(Words(ListOf(Bytes())).empty());
    EXPECT_TRUE(Words(ListOf(Bytes{0x3c, 0x04})).empty());
}

TEST(RussianWordList, LookupHashAgreesWithAScanAsTheListGrows)
{
    std::mt19937 rng(5);
    // Few letters mixing cases and е/ё make random words collide often, so both hits and misses
    // get checked. Lengths start at 0, so the empty word is included.
    auto randomWord = [&] { return spelltest::RandomWord(rng, u"аАбБёЁе", 0, 5); };
    CRussianWordList list;
    // Starts from an empty list before the words are added one by one.
    list.Read(nullptr, 0);
    for (int k = 0; k < 400; ++k) {
        list.Add(randomWord()); // grows the table several times
        const String w = randomWord();
        bool scanned = false;
        // The reference answer: a plain scan comparing folded words one at a time, which Contains
        // must match.
        for (std::size_t i = 0; i < list.Count() && !scanned; ++i)
            scanned = CRussianWordList::EqualFolded(list.Word(i), w);
        ASSERT_EQ(list.Contains(w), scanned) << plat::Utf16ToUtf8(w);
    }
}

TEST(RussianWordList, SuggestsCloseWordsInListOrder)
{
    const CRussianWordList list = ListOf(WordListOf({"кот", "кота", "коты", "скот", "котёнок", "рот", "кит",
                                                  "работа", "робота", "роботам", "забота", "раб"}));
    auto suggest = [&](const char* w) {
        std::vector<String> out;
        list.Suggest(U(w), out);
        std::vector<std::string> utf8;
        for (const String& s : out) utf8.push_back(plat::Utf16ToUtf8(s));
        return utf8;
    };
    // Three letters: never.
    EXPECT_TRUE(suggest("кот").empty());
    EXPECT_TRUE(suggest("кат").empty());
    // Four letters: one edit; the entry's length may differ by up to three.
    EXPECT_EQ(suggest("коте"), (std::vector<std::string>{"кот", "кота", "коты"}));
    // Capitals in the query are folded before comparing, but entries come back as stored.
    EXPECT_EQ(suggest("КОТЕ"), (std::vector<std::string>{"кот", "кота", "коты"}));
    // Five letters and more: two edits.
    EXPECT_EQ(suggest("рабта"), (std::vector<std::string>{"работа", "робота", "забота", "раб"}));
}

TEST(RussianWordList, NoSuggestionLongerThanTheCallersBuffer)
{
    const String fits(255, u'ж');
    const String tooLong(256, u'ж');
    CRussianWordList list;
    list.Add(tooLong);
    list.Add(fits);
    std::vector<String> out;
    // A 254-letter query is one insertion from the 255-letter entry and two from the 256-letter
    // one. Both are within two edits, so only the length limit keeps the longer one out, while
    // Contains still finds it.
    list.Suggest(String(254, u'ж'), out);
    EXPECT_EQ(out, std::vector<String>{fits});
    EXPECT_TRUE(list.Contains(tooLong));
}

TEST(RussianWordList, LetterBoundNeverSkipsACloseEntry)
{
    std::mt19937 rng(3);
    const std::u16string_view letters = u"абвгдАБВЁё";
    auto randomWord = [&] { return spelltest::RandomWord(rng, letters, 3, 8); };
    // A letter's index is its offset from а after folding: а and А give 0, д gives 4, and ё and Ё
    // give 0x21.
    auto bit = [](char16_t c) { return unsigned(CRussianWordList::FoldCyrillic(c) - 0x430); };
    int close = 0;
    for (int n = 0; n < 20000; ++n) {
        const String a = randomWord();
        String b = a;
        // One letter is replaced, possibly by itself, and on odd n another is inserted, so pairs
        // are zero to two edits apart.
        b[std::uniform_int_distribution<size_t>(0, b.size() - 1)(rng)] = letters[n % 10];
        if (n % 2) b.insert(b.begin() + static_cast<std::ptrdiff_t>(n % b.size()), letters[n % 7]);
        const auto la = static_cast<std::int64_t>(a.size());
        const auto lb = static_cast<std::int64_t>(b.size());
        // For every pair the quick check accepts, the true distance must be within the allowed
        // edits and the letter masks must not reject it.
        if (!CRussianWordList::IsCloseSpelling(a, la, b, lb)) continue;
        ++close;
        ASSERT_LE(CRussianWordList::Distance(a, b), orthon::AllowedEdits(la));
        ASSERT_TRUE(orthon::MasksAllowClose(orthon::LetterMask(a, bit), orthon::LetterMask(b, bit), la));
    }
    // Makes sure the sample really exercised many close pairs.
    EXPECT_GT(close, 5000);
}

class RussianFiles : public testing::Test {
protected:
    // Each test starts with an empty folder named after it.
    void SetUp() override { m_dir = spelltest::FreshTestFolder(); }
    String PathOf(const char* name) const { return plat::Utf8ToUtf16((m_dir / name).string()); }
    Bytes ReadFile(const char* name)
    {
        const std::string bytes = spelltest::ReadFileBytes(m_dir / name);
        return Bytes(bytes.begin(), bytes.end());
    }
    fs::path m_dir;
};

TEST_F(RussianFiles, SavesEveryWordInOrderWithRepeats)
{
    const Bytes original = WordListOf({"мир", "дом"});
    // The temporary stream is flushed and closed at the end of this statement.
    std::ofstream(m_dir / "QlRussiaUser.dic", std::ios::binary)
        .write(reinterpret_cast<const char*>(original.data()), static_cast<std::streamsize>(original.size()));
    CRussianWordList list;
    // Load returns 1 on success and records the path that Save writes back to.
    ASSERT_EQ(list.Load(PathOf("QlRussiaUser.dic")), 1);
    list.Add(U("кот"));
    list.Add(U("кот"));
    ASSERT_TRUE(list.Save());
    // Save writes in list order, and the repeated "кот" stays, so Add keeps duplicates.
    EXPECT_EQ(ReadFile("QlRussiaUser.dic"), WordListOf({"мир", "дом", "кот", "кот"}));
}

TEST_F(RussianFiles, MissingFileKeepsThePathAndTheWords)
{
    CRussianWordList list;
    list.Add(U("мир"));
    // A missing file makes Load return 0 but keeps both the path and the words already added.
    EXPECT_EQ(list.Load(PathOf("absent.dic")), 0);
    EXPECT_EQ(list.Path(), PathOf("absent.dic"));
    EXPECT_TRUE(list.Contains(U("мир")));
    // The first save creates it.
    ASSERT_TRUE(list.Save());
    EXPECT_EQ(ReadFile("absent.dic"), WordListOf({"мир"}));
    // SaveTo fails when the target's folder does not exist.
    EXPECT_FALSE(list.SaveTo(PathOf("missing/list.dic")));
}

TEST_F(RussianFiles, OversizedFileIsNotRead)
{
    std::ofstream(m_dir / "huge.dic").close();
    // The file is two bytes over kRussianMaxFileBytes, so Load returns 0 and the earlier words
    // remain.
    fs::resize_file(m_dir / "huge.dic", kRussianMaxFileBytes + 2); // sparse: nothing on the disk
    CRussianWordList list;
    list.Add(U("мир"));
    EXPECT_EQ(list.Load(PathOf("huge.dic")), 0);
    EXPECT_TRUE(list.Contains(U("мир")));
}

TEST_F(RussianFiles, EmptyFileLoadsAsAnEmptyList)
{
    std::ofstream(m_dir / "empty.dic").close();
    CRussianWordList list;
    list.Add(U("мир"));
    // Unlike a missing or oversized file, an empty file loads successfully and replaces the
    // earlier words with none.
    EXPECT_EQ(list.Load(PathOf("empty.dic")), 1);
    EXPECT_EQ(list.Count(), 0u);
}

} // namespace
