// The user dictionaries as several processes of one user write them: each write takes the
// folder's lock, merges the words on disk with its own and replaces the file through its
// links; a file that cannot be read is kept aside before anything new is written; a
// dictionary path that is not a regular file is never replaced.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "spell/english_dictionary.h"
#include "spell/speller.h"
#include "spell/english_speller.h"
#include "spell/russian_speller.h"
#include "spell/russian_word_list.h"
#include "tests/spell/spell_test_support.h"
#include "tests/support/odd_targets.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using plat::String;

// One language's user dictionary: its file, how a speller is made, and how a word list
// is read back from the file.
struct Language {
    const char* what;
    const char* file;
    std::function<std::unique_ptr<CSpeller>()> speller;
    // Word n of a writer's own, distinct between writers and words.
    std::function<String(int writer, int n)> word;
    // Whether the file at the path holds the word.
    std::function<bool(const String& path, const String& word)> holds;
};

String EnglishWord(int writer, int n)
{
    String w(1, static_cast<char16_t>(u'a' + writer));
    for (int k = 0; k < 3; ++k, n /= 26) w += static_cast<char16_t>(u'a' + n % 26);
    return w;
}

String RussianWord(int writer, int n)
{
    String w(1, static_cast<char16_t>(u'б' + writer));
    for (int k = 0; k < 2; ++k, n /= 32) w += static_cast<char16_t>(u'а' + n % 32);
    return w;
}

const Language kLanguages[] = {
    {"English", "QlUser.dic", [] { return std::make_unique<CEnglishSpeller>(); }, EnglishWord,
     [](const String& path, const String& word) {
         CEnglishDictionary d;
         return d.Open(path) == kDictOk && d.Find(word) != 0;
     }},
    {"Russian", "QlRussiaUser.dic", [] { return std::make_unique<CRussianSpeller>(); }, RussianWord,
     [](const String& path, const String& word) {
         CRussianWordList list;
         return list.Load(path) == 1 && list.Contains(word);
     }},
};

class UserDictionaries : public testing::Test {
protected:
    void SetUp() override { m_dir = spelltest::FreshTestFolder(); }
    String Folder() const { return plat::Utf8ToUtf16(m_dir.string()); }
    String PathOf(const char* name) const { return plat::Utf8ToUtf16((m_dir / name).string()); }
    // Loads the folder, adds the words and unloads, which writes the user dictionary.
    void AddWords(const Language& language, const std::vector<String>& words) const
    {
        const std::unique_ptr<CSpeller> speller = language.speller();
        speller->Load(Folder());
        for (const String& w : words) speller->AddWord(w);
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(m_dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path m_dir;
};

} // namespace

// Two processes load the same folder, then each adds its own 1,000 words and unloads. The
// second to write finds the first's words on disk and keeps them with its own.
TEST_F(UserDictionaries, TwoProcessesAddingWordsKeepAllOfThem)
{
    const int kWords = 1000;
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(language.what);
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        std::vector<testsupport::ChildProcess> writers;
        for (int writer = 0; writer < 2; ++writer) {
            writers.push_back(testsupport::ForkWithPipe([&](int toParent) {
                ::close(go[1]);
                const std::unique_ptr<CSpeller> speller = language.speller();
                speller->Load(Folder());
                // Both have read the folder before either writes.
                char mark = 0;
                if (::write(toParent, "r", 1) != 1 || ::read(go[0], &mark, 1) != 1) return 3;
                for (int n = 0; n < kWords; ++n) speller->AddWord(language.word(writer, n));
                return 0;
            }));
            ASSERT_GT(writers.back().pid, 0);
        }
        ::close(go[0]);
        for (const auto& w : writers) {
            char mark = 0;
            EXPECT_EQ(::read(w.fromChild, &mark, 1), 1);
            ::close(w.fromChild);
        }
        ASSERT_EQ(::write(go[1], "gg", 2), 2);
        ::close(go[1]);
        for (const auto& w : writers) {
            int status = 0;
            ASSERT_EQ(::waitpid(w.pid, &status, 0), w.pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        int kept = 0;
        const String path = PathOf(language.file);
        if (language.file == std::string("QlUser.dic")) {
            CEnglishDictionary d;
            ASSERT_EQ(d.Open(path), kDictOk);
            for (int writer = 0; writer < 2; ++writer)
                for (int n = 0; n < kWords; ++n) kept += d.Find(language.word(writer, n)) != 0;
            EXPECT_EQ(d.Records().size(), 2u * kWords) << "each word once";
        } else {
            CRussianWordList list;
            ASSERT_EQ(list.Load(path), 1);
            for (int writer = 0; writer < 2; ++writer)
                for (int n = 0; n < kWords; ++n) kept += list.Contains(language.word(writer, n));
            EXPECT_EQ(list.Count(), 2u * kWords) << "each word once";
        }
        EXPECT_EQ(kept, 2 * kWords);
    }
}

// A user dictionary that is a link stays one: the file it names gets the words.
TEST_F(UserDictionaries, LinkedDictionaryStaysALink)
{
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(language.what);
        const fs::path real = m_dir / "elsewhere" / language.file;
        fs::create_directories(real.parent_path());
        fs::create_symlink(real, m_dir / language.file);
        AddWords(language, {language.word(0, 1)});
        AddWords(language, {language.word(0, 2)});
        EXPECT_TRUE(fs::is_symlink(m_dir / language.file));
        EXPECT_EQ(fs::read_symlink(m_dir / language.file), real);
        const String realPath = plat::Utf8ToUtf16(real.string());
        EXPECT_TRUE(language.holds(realPath, language.word(0, 1)));
        EXPECT_TRUE(language.holds(realPath, language.word(0, 2)));
    }
}

// A user dictionary that cannot be read (a damaged header, a file too large to hold) is
// renamed NAME.bad-YYYYMMDD with all its bytes before the new words are written; the
// words added are kept in a new file.
TEST_F(UserDictionaries, UnreadableDictionaryIsKeptAsideAndTheWordIsAdded)
{
    struct Case {
        const char* what;
        const Language& language;
        std::function<void(const fs::path&)> damage;
    } cases[] = {
        {"English, one header byte damaged", kLanguages[0],
         [](const fs::path& file) {
             CEnglishDictionary d;
             d.CreateEmpty();
             for (int n = 0; n < 500; ++n) d.Add(EnglishWord(2, n));
             ASSERT_EQ(d.WriteTo(plat::Utf8ToUtf16(file.string())), kDictOk);
             std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(2);
             f.put('\x7F'); // inside the file's tag
         }},
        {"Russian, too large to hold", kLanguages[1],
         [](const fs::path& file) {
             std::ofstream(file).close();
             fs::resize_file(file, kRussianMaxFileBytes + 2); // sparse: nothing on the disk
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        const fs::path file = m_dir / c.language.file;
        c.damage(file);
        // The large file is compared by its size (reading it whole would be slow).
        const auto size = fs::file_size(file);
        const std::string damaged = size < (1u << 20) ? spelltest::ReadFileBytes(file) : std::string();
        AddWords(c.language, {c.language.word(0, 7)});

        std::vector<std::string> aside;
        for (const std::string& name : Names())
            if (name.rfind(std::string(c.language.file) + ".bad-", 0) == 0) aside.push_back(name);
        ASSERT_EQ(aside.size(), 1u);
        const std::string date = aside[0].substr(std::string(c.language.file).size() + 5);
        EXPECT_EQ(date.size(), 8u);
        EXPECT_EQ(date.find_first_not_of("0123456789"), std::string::npos) << date;
        EXPECT_EQ(fs::file_size(m_dir / aside[0]), size) << "the unreadable file is kept whole";
        if (!damaged.empty()) {
            EXPECT_EQ(spelltest::ReadFileBytes(m_dir / aside[0]), damaged) << "the unreadable file is kept whole";
        }
        EXPECT_TRUE(c.language.holds(PathOf(c.language.file), c.language.word(0, 7)));

        // Kept aside once: the next write merges with the new file as usual.
        AddWords(c.language, {c.language.word(0, 8)});
        EXPECT_TRUE(c.language.holds(PathOf(c.language.file), c.language.word(0, 7)));
        EXPECT_TRUE(c.language.holds(PathOf(c.language.file), c.language.word(0, 8)));
        EXPECT_EQ(Names().size(), 3u) << "the dictionary, the one kept aside and the lock file";
    }
}

// A user dictionary path that is not a regular file is neither waited on when read nor
// replaced when written.
TEST_F(UserDictionaries, DictionaryThatIsNotARegularFileIsLeftAlone)
{
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(language.what);
        for (const testsupport::OddTarget& kind : testsupport::OddTargets()) {
            SCOPED_TRACE(kind.what);
            fs::remove_all(m_dir);
            fs::create_directories(m_dir);
            const std::string target = (m_dir / language.file).string();
            ASSERT_TRUE(testsupport::MakeOddTarget(kind.kind, target));
            const auto before = testsupport::OddTargetState(kind.kind, target);
            const auto names = Names();
            AddWords(language, {language.word(0, 3)});
            EXPECT_EQ(testsupport::OddTargetState(kind.kind, target), before);
            std::vector<std::string> after = Names();
            std::erase(after, "QlUser.lock");
            EXPECT_EQ(after, names) << "nothing left beside it";
        }
    }
}

// Only an installation's own folder, <prefix>/lib/quiln, is kept clear of user words; a
// build's folder or one merely named alike is not.
TEST(UserDictionaryFolder, AnInstallationsFolderIsKnownByItsPlace)
{
    const struct {
        const char16_t* folder;
        bool installed;
    } rows[] = {
        {u"/usr/lib/quiln", true},
        {u"/opt/x/lib/quiln//", true},
        {u"/home/me/quiln/build/bin", false},
        {u"/usr/lib/quilnx", false},
        {u"lib/quiln", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(IsInstalledModuleFolder(row.folder), row.installed) << plat::Utf16ToUtf8(row.folder);
}
