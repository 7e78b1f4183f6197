// The Word reader: the reader program run on files LibreOffice saves as Word at test time,
// the checks of the stream it sends back, its list numbers, and the isolation that keeps a
// crash, hang or runaway of the decoding library from reaching the document.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "control/object_kinds.h"
#include "document/doc_body.h"
#include "document/layout_dump.h"
#include "document/ql_doc.h"
#include "io/rtf/rtf_importer.h"
#include "io/word/word_calls.h"
#include "io/word/word_importer.h"
#include "io/word/word_numbers.h"
#include "objects/table_cell.h"
#include "objects/table_object.h"
#include "platform/base/system.h"
#include "platform/ui/message_box.h"
#include "tests/io/rtf_support.h"
#include "tests/io/table_rules.h"
#include "tests/io/word_documents.h"
#include "tests/support/fixture_walk.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::FixtureKind;

// The made files, once for the whole program (and shared with the host's tests).
const fs::path& MadeRoot()
{
    static const fs::path root = [] {
        std::string error;
        const fs::path made = worddocs::SharedWordFixtures(QUILN_BINARY_DIR, QUILN_CONVERT, error);
        if (!error.empty()) ADD_FAILURE() << error;
        return made;
    }();
    return root;
}

// The real kinds and both readers, with limits short enough for the tests' hang files.
class WordImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterObjectKinds();
        RegisterRtfImporter();
        plat::ProgramLimits limits = CWordImporter::DefaultLimits();
        limits.cpuTime = 5s;
        limits.addressSpace = std::uint64_t(512) << 20;
        limits.wait = 20s;
        RegisterWordImporter().SetLimits(limits);
        plat::ClearMessageBoxLog();
        m_doc.Reset();
    }
    void TearDown() override
    {
        RegisterWordImporter().SetLimits(CWordImporter::DefaultLimits());
        ::unsetenv("QUILN_WORD_READER_FAULT");
    }
    // A document holding a text of its own, to see that a refusal leaves it.
    void Keep()
    {
        m_doc.GetBody()->InsertItemsAtCaret(u"keep me");
    }
    std::string Text() { return rtftest::BodyText(m_doc); }
    int Open(const fs::path& file) { return m_doc.OpenMsWord(plat::Utf8ToUtf16(file.string()), false); }
    static std::size_t TempCount()
    {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(plat::TempDirUtf8()), fs::directory_iterator()));
    }
    static plat::String LastMessage()
    {
        const auto log = plat::GetMessageBoxLog();
        return log.empty() ? plat::String() : log.back().text;
    }

    CQlDoc m_doc;
};

// Every made and committed file: pass opens with text, fail is refused with the document
// untouched, hang finishes either way; none leaves a file of the read behind.
TEST_F(WordImport, FixturesPassFailAndFinish)
{
    const auto check = [this](const fs::path& file, FixtureKind kind) {
        m_doc.Reset();
        Keep();
        plat::ClearMessageBoxLog();
        const std::size_t before = TempCount();
        const int result = Open(file);
        if (kind == FixtureKind::kPass) {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(Text().find("keep me"), std::string::npos);
            EXPECT_GT(m_doc.GetBody()->GetCount(), 10);
        }
        if (kind == FixtureKind::kFail) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(Text(), "keep me");
            const plat::String expected = file.filename().string().find("encrypted") != std::string::npos
                                              ? plat::Utf8ToUtf16(file.string()) + u"文件有密码保护，打开失败。"
                                              : plat::String(u"非法文件");
            EXPECT_EQ(LastMessage(), expected);
        }
        if (kind == FixtureKind::kHang && result == 0) {
            EXPECT_EQ(Text(), "keep me");
        }
        // Pictures the document took stay as its image store's working copies only.
        EXPECT_EQ(TempCount(), before + static_cast<std::size_t>(m_doc.GetImageStore().GetCount()));
    };
    testsupport::WalkFixturesUnder(MadeRoot(), "doc", 30s, check);
    testsupport::WalkFixtures("doc", 30s, check);
}

// Faults of the reader program, asked for by its test switch: the host goes on, the
// document is as it was, and the user is told the file is not valid.
TEST_F(WordImport, ACrashHangOrRunawayOfTheReaderLeavesTheDocument)
{
    plat::ProgramLimits limits = CWordImporter::DefaultLimits();
    limits.cpuTime = 1s;
    limits.addressSpace = std::uint64_t(256) << 20;
    limits.wait = 10s;
    RegisterWordImporter().SetLimits(limits);
    const fs::path file = MadeRoot() / "doc" / "pass" / "listed.doc";
    for (const char* fault : {"crash", "hang", "memory", "garbage"}) {
        SCOPED_TRACE(fault);
        ::setenv("QUILN_WORD_READER_FAULT", fault, 1);
        m_doc.Reset();
        Keep();
        plat::ClearMessageBoxLog();
        const std::size_t before = TempCount();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Open(file), 0);
        EXPECT_EQ(m_doc.AppendMsWord(plat::Utf8ToUtf16(file.string())), 0);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 15s);
        EXPECT_EQ(Text(), "keep me");
        EXPECT_EQ(LastMessage(), u"非法文件");
        EXPECT_EQ(TempCount(), before);
    }
}

// The features file: list numbers of three kinds and two levels, the fields, the
// no-break space, the footnote's marks and text, and the table merged both ways.
TEST_F(WordImport, ListsFieldsFootnotesAndMergedTableComeIn)
{
    // The TIME field inserts the date of the process's clock, pinned here.
    const std::int64_t pinned = 1700000000000;
    plat::SetManualClock(pinned);
    ASSERT_EQ(Open(MadeRoot() / "doc" / "pass" / "features.doc"), 1);
    plat::SetClockSource({});
    const std::string text = Text();
    const std::time_t seconds = pinned / 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    const std::string date = std::to_string(local.tm_year + 1900) + "年" + std::to_string(local.tm_mon + 1) + "月" +
                             std::to_string(local.tm_mday) + "日";
    struct Row {
        const char* what;
        std::string expected;
    } const rows[] = {
        {"level 1", "1.  top one"},
        {"level 2 shows both numbers, with its own suffix", "1.1.  nested one"},
        {"level 2 goes on", "1.2.  nested two"},
        {"level 1 goes on after level 2", "2.  top two"},
        {"bullet", "●  bullet 1"},
        {"Chinese counting", "二十一.  汉字 21"},
        {"Roman past twelve", "ⅩⅢ.  roman 13"},
        {"TIME inserts the date, not its result", "time " + date + " end"},
        {"HYPERLINK inserts the address", "link http://example.com/page end"},
        {"HYPERLINK \\l inserts its text; PAGEREF nothing", "mark inner text page  end"},
        {"no-break space as a blank, the footnote mark", "space here(1)"},
        {"footnote text after the body, the tab after its mark kept", "(1)    脚注 note"},
    };
    for (const Row& r : rows) EXPECT_NE(text.find(r.expected), std::string::npos) << r.what << " in:\n" << text;
    EXPECT_EQ(text.find("12:00"), std::string::npos);
    // The footnote's own mark at size 158, not raised.
    const std::size_t noteAt = plat::Utf8ToUtf16(text).find(u"(1)    脚注");
    ASSERT_NE(noteAt, plat::String::npos);
    const CCharFormat& mark = m_doc.GetBody()->GetItem(static_cast<int>(noteAt))->GetFormat();
    EXPECT_EQ(mark.m_size, 158);
    // Row 0: "wide" over columns 0-1, "tall" in column 2 joined by the cell below it.
    const auto tables = rtftest::ObjectsOf<CTableObject>(m_doc);
    ASSERT_EQ(tables.size(), 1u);
    const CTableGrid* grid = tables[0]->GetGrid();
    ASSERT_EQ(grid->GetRows(), 2);
    ASSERT_EQ(grid->GetColumns(), 3);
    const auto cellText = [&](int r, int c) {
        CTableCell* cell = grid->GetCell(r, c);
        return plat::Utf16ToUtf8(cell->GetText(0, cell->GetCount()));
    };
    EXPECT_NE(cellText(0, 0).find("wide"), std::string::npos);
    EXPECT_NE(cellText(0, 2).find("tall"), std::string::npos);
    EXPECT_NE(cellText(1, 1).find("c2"), std::string::npos);
    EXPECT_EQ(grid->GetCell(0, 1), grid->GetCell(0, 0));
    EXPECT_EQ(grid->GetCell(1, 2), grid->GetCell(0, 2));
    EXPECT_EQ(grid->GetCell(0, 0)->m_endCol, 1);
    EXPECT_EQ(grid->GetCell(0, 2)->m_endRow, 1);
}

// The sample: formats, the table, pictures as images, laid out as the dump looked at once
// and committed (QUILN_LAYOUT_DUMP_OUT writes the new one for review).
TEST_F(WordImport, SampleOpensAsItsCommittedLayout)
{
    ASSERT_EQ(Open(MadeRoot() / "doc" / "pass" / "sample.doc"), 1);
    CDocBody& body = *m_doc.GetBody();
    int pictures = 0;
    for (int k = 0; k < body.GetObjectCount(); ++k) pictures += body.GetObject(k)->GetNodeType() == kNodeImage;
    EXPECT_EQ(pictures, 3);
    EXPECT_EQ(rtftest::ObjectsOf<CTableObject>(m_doc).size(), 1u);
    const std::string text = Text();
    for (const char* part : {"标题 Title", "bold", "right aligned", "(2)    second note 第二"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    const std::string dump = DumpLayout(body);
    if (const char* out = std::getenv("QUILN_LAYOUT_DUMP_OUT")) std::ofstream(std::string(out) + "/word_sample.txt") << dump;
    const char* root = std::getenv("QUILN_FIXTURES");
    ASSERT_NE(root, nullptr);
    std::ifstream in(fs::path(root) / "layout" / "word_sample.txt");
    ASSERT_TRUE(in.good()) << "no expected dump word_sample.txt";
    EXPECT_EQ(dump, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

// Appends keep what is there and add a paragraph of their own; an RTF file given to the
// Word open goes to the RTF reader; FileOpen recognises a Word file by its signature.
TEST_F(WordImport, AppendsRtfSniffingAndFileOpen)
{
    const fs::path listed = MadeRoot() / "doc" / "pass" / "listed.doc";
    Keep();
    ASSERT_EQ(m_doc.AppendMsWord(plat::Utf8ToUtf16(listed.string())), 1);
    const std::string appended = Text();
    EXPECT_EQ(appended.rfind("keep me\n", 0), 0u) << appended;
    EXPECT_NE(appended.find("after the list"), std::string::npos);

    const fs::path rtf = fs::path(plat::TempDirUtf8()) / "named.doc";
    std::ofstream(rtf) << "{\\rtf1 rtf inside}";
    EXPECT_EQ(m_doc.OpenMsWord(plat::Utf8ToUtf16(rtf.string()), false), 1);
    EXPECT_EQ(Text(), "rtf inside");
    fs::remove(rtf);

    EXPECT_EQ(m_doc.FileOpen(plat::Utf8ToUtf16(listed.string()), false), 1);
    EXPECT_NE(Text().find("first item"), std::string::npos);
    EXPECT_EQ(m_doc.OpenMsWord(u"/no/such/file.doc", false), 0);
}

// The same paragraphs saved as RTF and as Word read alike: each spacing to the same code
// (single stays single, double is not doubled again), and the pages laid out the same.
TEST_F(WordImport, LineSpacingReadsAsFromRtf)
{
    const fs::path dir = MadeRoot() / "spacing";
    std::string error;
    const std::vector<std::pair<std::string, std::string>> documents = {{"spacing", worddocs::SpacingDocument()}};
    // A folder for each format: a conversion is made again only when its source changed.
    ASSERT_TRUE(madedocs::MakeConvertedFiles(dir / "rtf", documents, "rtf", error)) << error;
    ASSERT_TRUE(madedocs::MakeConvertedFiles(dir / "doc", documents, "doc", error)) << error;

    const auto read = [this](const fs::path& file, std::string& dump) {
        std::vector<int> codes;
        m_doc.Reset();
        EXPECT_EQ(Open(file), 1) << file;
        for (const CParaEndItem* end : rtftest::ParaEnds(m_doc)) codes.push_back(end->GetParaFormat().m_spacing);
        m_doc.GetBody()->RelayoutWhole();
        dump = DumpLayout(*m_doc.GetBody());
        if (const char* out = std::getenv("QUILN_LAYOUT_DUMP_OUT")) std::ofstream(std::string(out) + "/" + file.filename().string() + ".txt") << dump;
        return codes;
    };
    std::string fromRtf, fromWord;
    const std::vector<int> rtfCodes = read(dir / "rtf" / "spacing.rtf", fromRtf);
    const std::vector<int> wordCodes = read(dir / "doc" / "spacing.doc", fromWord);

    // Spacing is read against the size of a paragraph's mark, 12 points here: a single line
    // of 276 twips; the codes' gaps are 0, 52, 105, 157, 210 and 315 twips.
    struct Row {
        const char* name;
        int code;
    } const rows[] = {
        {"single", 0}, {"1.5 lines", 3}, {"double", 5}, {"130 %", 2}, {"at least 0.5 cm", 0}, {"exactly 0.6 cm", 1},
    };
    ASSERT_GE(wordCodes.size(), std::size(rows));
    ASSERT_GE(rtfCodes.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(wordCodes[i], rows[i].code);
        EXPECT_EQ(rtfCodes[i], rows[i].code);
    }
    EXPECT_EQ(wordCodes, rtfCodes);
    // The first line where the pages differ, rather than the whole dumps.
    std::istringstream word(fromWord), rtf(fromRtf);
    std::string w, r;
    for (int line = 1;; ++line) {
        const bool moreWord = static_cast<bool>(std::getline(word, w));
        const bool moreRtf = static_cast<bool>(std::getline(rtf, r));
        if (!moreWord && !moreRtf) break;
        if (w != r) {
            ADD_FAILURE() << "line " << line << " of the layout differs:\n  Word: " << w << "\n  RTF:  " << r;
            break;
        }
        w.clear();
        r.clear();
    }
}

// Faces the machine lacks take a face of the kind the font table gives them, from a Word
// file's family bits as from an RTF file's family words.
TEST_F(WordImport, UnknownFacesKeepTheirKindAsFromRtf)
{
    const fs::path dir = MadeRoot() / "faces";
    std::string error;
    const std::vector<std::pair<std::string, std::string>> documents = {{"faces", worddocs::UnknownFacesDocument()}};
    ASSERT_TRUE(madedocs::MakeConvertedFiles(dir / "rtf", documents, "rtf", error)) << error;
    ASSERT_TRUE(madedocs::MakeConvertedFiles(dir / "doc", documents, "doc", error)) << error;
    for (const fs::path& file : {dir / "rtf" / "faces.rtf", dir / "doc" / "faces.doc"}) {
        SCOPED_TRACE(file.string());
        m_doc.Reset();
        ASSERT_EQ(Open(file), 1);
        // Each word is found by its capital, which no other word holds.
        for (const auto& [word, face] : {std::pair{"R", u"Liberation Serif"}, std::pair{"S", u"Liberation Sans"},
                                         std::pair{"M", u"Liberation Mono"}}) {
            const CCharFormat* format = rtftest::FormatOf(m_doc, word);
            ASSERT_NE(format, nullptr) << word;
            EXPECT_EQ(format->m_westernFace, face) << word;
        }
    }
}

TEST(WordListNumbers, FormatsAndLevels)
{
    struct Row {
        int format;
        int counter;
        const char* utf8;
    } const rows[] = {
        {0, 0, "1"},         {0, 9, "10"},          {0, 150, "99"},        {kWordFormatUpperRoman, 0, "Ⅰ"},
        {kWordFormatUpperRoman, 11, "Ⅻ"}, {kWordFormatUpperRoman, 12, "ⅩⅢ"}, {kWordFormatUpperRoman, 19, "ⅩⅩ"},
        {kWordFormatLowerRoman, 9, "ⅹ"},   {kWordFormatLowerRoman, 10, "ⅹⅰ"}, {kWordFormatUpperLetter, 0, "A"},
        {kWordFormatLowerLetter, 25, "z"}, {kWordFormatLowerLetter, 26, "27"}, {kWordFormatChinese, 9, "十"},
        {kWordFormatChinese, 10, "十一"},  {kWordFormatChineseCounting, 20, "二十一"}, {kWordFormatChinese, 29, "三十"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(plat::Cp936ToUtf16(FormatListNumber(r.format, r.counter)), plat::Utf8ToUtf16(r.utf8))
            << r.format << " " << r.counter;

    // Two lists counted apart; a third level; lists past the last record go on in decimal.
    CWordListCounters lists;
    const std::vector<WordLevelFormat> decimal(3);
    const std::u16string one(u"\0.", 2), two(u"\0.\1", 3), three(u"\0.\1.\2", 5);
    EXPECT_EQ(lists.Next(1, 0, decimal, one), "1.  ");
    EXPECT_EQ(lists.Next(1, 1, decimal, two), "1.1  ");
    EXPECT_EQ(lists.Next(1, 2, decimal, three), "1.1.1  ");
    EXPECT_EQ(lists.Next(1, 0, decimal, one), "2.  ");
    EXPECT_EQ(lists.Next(1, 1, decimal, two), "2.1  ");
    EXPECT_EQ(lists.Next(2, 0, {{kWordFormatBullet, 1}}, one), "\xA1\xF1  ");
    // A template that names only its own level shows only its number ("a." under "1.");
    // every number is in its own level's format; a level starts where its record says.
    CWordListCounters own;
    const std::vector<WordLevelFormat> outline = {{0, 1}, {kWordFormatLowerLetter, 1}, {kWordFormatLowerRoman, 1}};
    const std::u16string alone(u"\1.", 2), nested(u"\0.\1)", 4), deepest(u"(\2)", 3);
    EXPECT_EQ(own.Next(7, 0, outline, one), "1.  ");
    EXPECT_EQ(own.Next(7, 1, outline, alone), "a.  ");
    EXPECT_EQ(own.Next(7, 1, outline, nested), "1.b)  ");
    EXPECT_EQ(plat::Cp936ToUtf16(own.Next(7, 2, outline, deepest)), u"(ⅰ)  ");
    EXPECT_EQ(own.Next(7, 0, outline, one), "2.  ");
    EXPECT_EQ(own.Next(7, 1, outline, alone), "a.  ");
    CWordListCounters started;
    EXPECT_EQ(started.Next(9, 0, {{0, 7}}, one), "7.  ");
    EXPECT_EQ(started.Next(9, 0, {{0, 7}}, one), "8.  ");
    // A bullet takes no record: lists 1 and 3-129 fill the 128; 130-199 and 500 share the
    // decimal numbers past them.
    for (std::uint32_t id = 3; id < 200; ++id) lists.Next(id, 0, {{kWordFormatUpperRoman, 1}}, one);
    EXPECT_EQ(lists.Next(500, 0, {{kWordFormatUpperRoman, 1}}, one), "71.  ");
}

// The editor takes the reader's stream whole or not at all.
TEST(WordCalls, TheStreamIsCheckedWhole)
{
    const std::string folder = plat::TempDirUtf8() + "word-calls-test/";
    fs::create_directories(folder);
    std::ofstream(folder + "p1.png") << "x";
    fs::create_symlink("/etc/passwd", folder + "link.png");

    const auto written = [](const std::function<void(CWordCallWriter&)>& write) {
        CWordCallWriter w;
        write(w);
        return w.Take();
    };
    const auto ended = [&](const std::function<void(CWordCallWriter&)>& write) {
        return written([&](CWordCallWriter& w) {
            write(w);
            w.End(WordOutcome::kDecoded);
        });
    };
    struct Row {
        const char* what;
        std::vector<std::uint8_t> stream;
        bool taken;
    };
    std::vector<std::uint8_t> extra = ended([](CWordCallWriter& w) { w.EndParagraph(); });
    extra.push_back(0);
    std::vector<std::uint8_t> longer = ended([](CWordCallWriter& w) { w.EndParagraph(); });
    longer[1] = 200;
    std::vector<std::uint8_t> unknown = ended([](CWordCallWriter& w) { w.EndParagraph(); });
    unknown[0] = 99;
    const std::vector<Row> rows = {
        {"text, formats, a table and a picture", ended([](CWordCallWriter& w) {
             w.PageSetup(12240, 15840, 1800, 1800, 1440, 1440);
             w.SetFonts(u"宋体", u"Arial", 210, 1, 0, 2, 0xFF, 1, 2);
             w.InsertText(u'a');
             w.BeginTable(2, {1000, 2000});
             w.MergeRowCells(0, {0, 1});
             w.SetCellBorders(0, 0, 2, {CWrittenBorder{CWrittenBorder::kDouble, 10, 0xFF}, {}, {}, {}});
             w.SetTableCell(1, 1, 1, 32, 1);
             w.EndTable();
             w.InsertPicture("p1.png", 100, 100, 3, 0);
         }),
         true},
        {"no end", written([](CWordCallWriter& w) { w.EndParagraph(); }), false},
        {"bytes after the end", extra, false},
        {"a record longer than the stream", longer, false},
        {"an unknown call", unknown, false},
        {"a cell outside a table", ended([](CWordCallWriter& w) { w.SetTableCell(0, 0, 1, 16, 0); }), false},
        {"a cell past the last column", ended([](CWordCallWriter& w) {
             w.BeginTable(2, {1000, 2000});
             w.SetTableCell(0, 2, 1, 16, 0);
             w.EndTable();
         }), false},
        {"merge flags not one a column", ended([](CWordCallWriter& w) {
             w.BeginTable(2, {1000, 2000});
             w.MergeRowCells(0, {0});
             w.EndTable();
         }), false},
        {"a table of 60 rows", ended([](CWordCallWriter& w) {
             w.BeginTable(60, {1000, 2000});
             w.EndTable();
         }), false},
        {"a table without its end", ended([](CWordCallWriter& w) { w.BeginTable(2, {1000, 2000}); }), false},
        {"a picture outside the folder", ended([](CWordCallWriter& w) { w.InsertPictureFile("../p1.png", 0, 0); }), false},
        {"a picture that is a link", ended([](CWordCallWriter& w) { w.InsertPictureFile("link.png", 0, 0); }), false},
        {"a picture that is missing", ended([](CWordCallWriter& w) { w.InsertPictureFile("p2.png", 0, 0); }), false},
        {"a size out of range", ended([](CWordCallWriter& w) { w.SetFontSize(5000); }), false},
        {"a face kind out of range", ended([](CWordCallWriter& w) { w.SetFonts(u"宋体", u"Arial", 210, 0, 0, 0, 0, 0, 8); }),
         false},
        {"an unknown alignment", ended([](CWordCallWriter& w) { w.SetParaFormat(0, 0, 0, 9, 0, 1); }), false},
        {"borders past the last column", ended([](CWordCallWriter& w) {
             w.BeginTable(2, {1000, 2000});
             w.SetCellBorders(0, 1, 3, {});
             w.EndTable();
         }), false},
        {"borders outside a table", ended([](CWordCallWriter& w) { w.SetCellBorders(0, 0, 1, {}); }), false},
        {"an unknown border kind", ended([](CWordCallWriter& w) {
             w.BeginTable(2, {1000, 2000});
             w.SetCellBorders(0, 0, 1, {CWrittenBorder{CWrittenBorder::kKinds, 10, 0}, {}, {}, {}});
             w.EndTable();
         }), false},
        {"a border colour out of range", ended([](CWordCallWriter& w) {
             w.BeginTable(2, {1000, 2000});
             w.SetCellBorders(0, 0, 1, {CWrittenBorder{CWrittenBorder::kSingle, 10, 0x1000000}, {}, {}, {}});
             w.EndTable();
         }), false},
        {"an unknown vertical alignment", ended([](CWordCallWriter& w) {
             w.BeginTable(2, {1000, 2000});
             w.SetTableCell(0, 0, 1, 17, 0);
             w.EndTable();
         }), false},
    };
    for (const Row& r : rows) {
        std::string why;
        const auto calls = ReadWordCalls(r.stream, folder, &why);
        EXPECT_EQ(calls.has_value(), r.taken) << r.what << ": " << why;
        if (!r.taken) {
            EXPECT_NE(why.find("Invalid Word reader stream: "), std::string::npos) << r.what;
        }
    }
    const auto good = ReadWordCalls(rows[0].stream, folder);
    ASSERT_TRUE(good);
    EXPECT_EQ(good->calls.back().bytes, folder + "p1.png");
    fs::remove_all(folder);
}

} // namespace
namespace {

// A Word file's cell borders come in as the RTF reader reads the same table: on the segments
// of their cells' sides, the nearest line kind in their colour, none where no cell gives one.
TEST_F(WordImport, CellBordersBecomeTheRulesAsFromRtf)
{
    const fs::path dir = MadeRoot() / "borders";
    std::string error;
    const std::string rtf =
        "{\\rtf1\\ansi{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}"
        "\\trowd\\clbrdrt\\brdrs\\brdrw10 \\clbrdrl\\brdrs\\brdrw10 \\clbrdrb\\brdrs\\brdrw10 \\clbrdrr\\brdrs\\brdrw10 "
        "\\cellx3000\\cellx6000\\pard\\intbl A1\\cell B1\\cell\\row"
        "\\trowd\\clbrdrb\\brdrdot\\brdrw10\\brdrcf2 \\cellx3000\\clbrdrb\\brdrdb\\brdrw10 \\cellx6000"
        "\\pard\\intbl A2\\cell B2\\cell\\row\\pard after\\par}";
    ASSERT_TRUE(madedocs::MakeConvertedFiles(dir, {{"borders.rtf", rtf}}, "doc", error)) << error;
    for (const fs::path& file : {dir / "borders.rtf", dir / "borders.doc"}) {
        SCOPED_TRACE(file.string());
        m_doc.Reset();
        ASSERT_EQ(Open(file), 1);
        const auto tables = rtftest::ObjectsOf<CTableObject>(m_doc);
        ASSERT_EQ(tables.size(), 1u);
        const CTableGrid& grid = *tables[0]->GetGrid();
        EXPECT_EQ(tablerules::RuleStyles(grid), "h:s-/s-/.2 v:ss-/---");
        EXPECT_EQ(grid.GetHorizontalLine(2, 0)->m_colour, static_cast<std::int32_t>(plat::Rgb(255, 0, 0)));
    }
}

} // namespace
