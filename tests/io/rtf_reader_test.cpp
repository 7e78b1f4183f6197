// The RTF reader: control words, the character path, fonts, colours, paragraphs, and the
// pictures, shapes, tables and footnotes it builds through the import sink.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>

#include "document/doc_importer.h"
#include "io/rtf/rtf_importer.h"
#include "tests/support/cpu_clock.h"
#include "io/rtf/rtf_reader.h"
#include "media/image_cache.h"
#include "platform/base/system.h"
#include "tests/io/rtf_support.h"

using namespace rtftest;

namespace {

// Each row: the RTF, the result, the body's text, and what else it must give.
struct Case {
    const char* name;
    std::string rtf;
    int result;
    std::string text;
    std::function<void(CQlDoc&)> check;
};

// A literal with its NUL bytes.
template <std::size_t N>
std::string Raw(const char (&text)[N])
{
    return std::string(text, N - 1);
}

// The format of the body's final paragraph end (the one ParaEnds leaves out).
CParaFormat LastParaFormat(CQlDoc& doc)
{
    const CDocBody& body = *doc.GetBody();
    const auto* last = dynamic_cast<const CParaEndItem*>(body.GetItem(body.GetCount() - 1));
    EXPECT_NE(last, nullptr);
    return last ? last->GetParaFormat() : CParaFormat();
}

class RtfReaderTest : public ::testing::Test {
protected:
    void SetUp() override { doc.Reset(); }
    void TearDown() override { ResetImportSink(); }

    int Read(const std::string& rtf, ImportMode mode = ImportMode::kOpen)
    {
        PrepareImportSink(doc, mode);
        CRtfReader reader;
        return reader.ReadBuffer(reinterpret_cast<const std::uint8_t*>(rtf.data()), rtf.size());
    }

    // Each case read into a fresh document.
    void ReadCases(std::span<const Case> cases)
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            doc.Reset();
            EXPECT_EQ(Read(c.rtf), c.result);
            EXPECT_EQ(BodyText(doc), c.text);
            if (c.check) c.check(doc);
        }
    }

    CFakeKinds kinds;
    CQlDoc doc;
};


TEST_F(RtfReaderTest, ControlWordsAndTheCharacterPath)
{
    const Case cases[] = {
        {"ansicpg other than 936 reads on", "{\\rtf1\\ansi\\ansicpg1252 hello}", 1, "hello", {}},
        {"ansicpg 936 reads on", "{\\rtf1\\ansi\\ansicpg936 hello}", 1, "hello", {}},
        {"a closing brace ends bold", "{\\rtf1{\\b bold}plain}", 1, "boldplain",
         [](CQlDoc& d) {
             EXPECT_EQ(FormatOf(d, "b")->m_bold, 1);
             EXPECT_EQ(FormatOf(d, "p")->m_bold, 0);
         }},
        {"an opening brace keeps bold", "{\\rtf1\\b{bold}}", 1, "bold",
         [](CQlDoc& d) { EXPECT_EQ(FormatOf(d, "b")->m_bold, 1); }},
        {"a code page 936 pair", "{\\rtf1\\'b0\\'a1}", 1, "啊", {}},
        // A byte that finds no second byte of a pair was a single-byte character, as the
        // writer escapes the Latin-1 characters code page 936 lacks.
        {"a lone lead byte at a brace", "{\\rtf1{\\'b0}x}", 1, "°x", {}},
        {"a lone lead byte before a single byte", "{\\rtf1\\'b0x}", 1, "°x", {}},
        {"single bytes the writer escapes", "{\\rtf1\\lang1033\\f0\\'a9\\lang2052\\f0 x\\'99\\'a0y}", 1,
         "©x™\u00A0y", {}},
        {"Cyrillic with charset 204", "{\\rtf1{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial Cyr;}}\\f0 \\'c0\\'a8\\'b8}", 1,
         "АЁё",
         [](CQlDoc& d) {
             EXPECT_EQ(FormatOf(d, "А")->m_westernFace, u"Arial");
             EXPECT_EQ(FormatOf(d, "А")->m_chineseFace, u"宋体");
         }},
        {"sizes snap", "{\\rtf1\\fs21 a\\fs200 b\\fs15 c}", 1, "abc",
         [](CQlDoc& d) {
             EXPECT_EQ(FormatOf(d, "a")->m_size, 210);
             EXPECT_EQ(FormatOf(d, "b")->m_size, 1920);
             EXPECT_EQ(FormatOf(d, "c")->m_size, 158);
         }},
        {"colour table and an index beyond it", "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\cf1 a\\cf9 b\\cf0 c}", 1,
         "abc",
         [](CQlDoc& d) {
             EXPECT_EQ(FormatOf(d, "a")->m_color, 0x0000FF);
             EXPECT_EQ(FormatOf(d, "b")->m_color, 0);
             EXPECT_EQ(FormatOf(d, "c")->m_color, 0);
         }},
        {"theme words in a colour table are passed over",
         "{\\rtf1{\\colortbl;\\caccentone\\ctint255\\cshade191\\red47\\green84\\blue150;}\\cf1 x}", 1, "x",
         [](CQlDoc& d) { EXPECT_EQ(FormatOf(d, "x")->m_color, 0x96542F); }},
        {"indents before a paragraph end", "{\\rtf1\\fi-420\\li420\\qc x\\par y}", 1, "x\ny",
         [](CQlDoc& d) {
             auto ends = ParaEnds(d);
             ASSERT_EQ(ends.size(), 1u);
             EXPECT_EQ(ends[0]->GetParaFormat().m_firstIndent, 0);
             EXPECT_EQ(ends[0]->GetParaFormat().m_leftIndent, 420);
             EXPECT_EQ(ends[0]->GetParaFormat().m_align, 3);
         }},
        // A file ending without \\par: the closing brace gives back the default format,
        // which the last paragraph must not take.
        {"a last paragraph without par keeps its format", "{\\rtf1 a\\par\\pard\\qc\\li567\\fi-200 b}", 1, "a\nb",
         [](CQlDoc& d) {
             const CParaFormat& first = ParaEnds(d).at(0)->GetParaFormat();
             EXPECT_EQ(first.m_align, 1);
             EXPECT_EQ(first.m_leftIndent, 0);
             const CParaFormat last = LastParaFormat(d);
             EXPECT_EQ(last.m_align, 3);
             EXPECT_EQ(last.m_leftIndent, 567);
             EXPECT_EQ(last.m_firstIndent, 367);
         }},
        {"a last paragraph in a group keeps its format", "{\\rtf1 a\\par{\\pard\\qr b}}", 1, "a\nb",
         [](CQlDoc& d) { EXPECT_EQ(LastParaFormat(d).m_align, 2); }},
        {"face rules", "{\\rtf1{\\fonttbl{\\f0\\froman\\fcharset204 Times New Roman Cyr;}{\\f1\\fnil\\fcharset134 \\'ba\\'da\\'cc\\'e5;}}"
                       "\\f0 a\\f1 b}",
         1, "ab",
         [](CQlDoc& d) {
             EXPECT_EQ(FormatOf(d, "a")->m_westernFace, u"Times New Roman");
             EXPECT_EQ(FormatOf(d, "a")->m_chineseFace, u"宋体");
             EXPECT_EQ(FormatOf(d, "b")->m_westernFace, u"Times New Roman");
             EXPECT_EQ(FormatOf(d, "b")->m_chineseFace, u"黑体");
         }},
        // A face this machine knows keeps its name (fonts.conf draws Times serif and
        // Cambria in its metric twin); one it does not know takes the face of its kind.
        {"faces by their kind",
         "{\\rtf1{\\fonttbl{\\f0\\froman Times;}{\\f1\\froman Cambria;}{\\f2\\fswiss Unknownface;}{\\f3\\froman Noname;}"
         "{\\f4\\fmodern\\fcharset0 Nomono;}{\\f5\\fnil Nokind;}{\\f6\\fbidi \\froman\\fcharset204 Noname Cyr;}"
         "{\\f7\\ftech\\fcharset2 Nosymbol;}}\\f0 a\\f1 b\\f2 c\\f3 d\\f4 e\\f5 f\\f6 g\\f7 h}",
         1, "abcdefgh",
         [](CQlDoc& d) {
             const std::pair<const char*, const char16_t*> faces[] = {
                 {"a", u"Times"},           {"b", u"Cambria"},          {"c", u"Liberation Sans"},
                 {"d", u"Liberation Serif"}, {"e", u"Liberation Mono"}, {"f", u"Nokind"},
                 {"g", u"Liberation Serif"}, {"h", u"Nosymbol"}};
             for (const auto& [text, face] : faces) EXPECT_EQ(FormatOf(d, text)->m_westernFace, face) << text;
         }},
        // Our own files and clipboard blocks name the faces their user chose, installed or not.
        {"our own files keep every face", std::string(kOwnRtfHead) + "\r\n{\\fonttbl{\\f0\\fswiss Arial Black;}}\\f0 a}", 1, "a",
         [](CQlDoc& d) { EXPECT_EQ(FormatOf(d, "a")->m_westernFace, u"Arial Black"); }},
        {"a face name is kept to 255 bytes", "{\\rtf1{\\fonttbl{\\f0 " + std::string(2000, 'N') + ";}}\\f0 a}", 1, "a",
         [](CQlDoc& d) { EXPECT_EQ(FormatOf(d, "a")->m_westernFace.size(), 255u); }},
        {"starred groups, info, headers and footers are skipped",
         "{\\rtf1{\\*\\bkmkstart x}{\\info{\\title t}}a{\\headerl h}{\\header no}{\\footerf f}b}", 1, "ab", {}},
        // Some writers drop the star's backslash: the star is text, the group still skipped.
        {"a destination after a star without its backslash", "{\\rtf1 a{*\\themedata 504b}b}", 1, "a*b", {}},
        {"\\u gives its character and skips the substitutes of \\uc",
         "{\\rtf1 a\\u3585?b\\uc2\\u21834\\'b0\\'a1c\\u-3??d}", 1, "aกb啊c\uFFFDd", {}},
        {"control symbols, a backslash before a line end ends the paragraph",
         "{\\rtf1 a\\\\\\{\\}\\_\\~\\-b\\\nc\\\r\nd}", 1, "a\\{}-b\nc\nd", {}},
        {"quotes and dashes", "{\\rtf1\\lquote\\rquote\\ldblquote\\rdblquote\\emdash\\endash}", 1, "‘’“”－-", {}},
        {"underline kinds", "{\\rtf1\\ul a\\ul0 b\\uldb c\\uld d\\ulnone e}", 1, "abcde",
         [](CQlDoc& d) {
             EXPECT_EQ(FormatOf(d, "a")->m_underline, 1);
             EXPECT_EQ(FormatOf(d, "b")->m_underline, 0);
             EXPECT_EQ(FormatOf(d, "c")->m_underline, 2);
             EXPECT_EQ(FormatOf(d, "d")->m_underline, 3);
             EXPECT_EQ(FormatOf(d, "e")->m_underline, 0);
         }},
        {"super and sub", "{\\rtf1\\super a\\sub b}", 1, "ab",
         [](CQlDoc& d) {
             EXPECT_EQ(FormatOf(d, "a")->m_position, 1);
             EXPECT_EQ(FormatOf(d, "b")->m_position, 2);
         }},
        {"more closing braces than opening ones stop", "{\\rtf1 a}}b", 0, "a", {}},
        {"a control word of 255 letters stops", "{\\rtf1 a\\" + std::string(255, 'x') + " b}", 0, "a", {}},
        {"a number of 257 digits stops", "{\\rtf1 a\\fs" + std::string(257, '1') + " b}", 0, "a", {}},
        // A NUL byte is no end of the input: the text around it, inside a word and
        // between groups, all arrives.
        {"NUL bytes are passed over", std::string("{\\rtf1 be\0fore\\par\0{\\b af\0ter}}", 31), 1,
         "before\nafter", [](CQlDoc& d) { EXPECT_EQ(FormatOf(d, "a")->m_bold, 1); }},
        {"a huge number is clamped", "{\\rtf1\\fs99999999999 a\\cf-99999999999 b}", 1, "ab",
         [](CQlDoc& d) { EXPECT_EQ(FormatOf(d, "a")->m_size, 1920); }},
    };
    ReadCases(cases);
}

// What other programs write: code pages, formats that end with their group, destinations
// that hold no body text, breaks, list numbers and the defaults of a file that says little.
TEST_F(RtfReaderTest, TextOfOtherProgramsComesInWhole)
{
    const Case cases[] = {
        {"code page 1252 with accents and curly quotes",
         "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\\f0 caf\\'e9 \\'93quoted\\'94 na\\'efve\\'85}", 1,
         "café “quoted” naïve…", [](CQlDoc& d) { EXPECT_EQ(FormatOf(d, "é")->m_westernFace, u"Arial"); }},
        {"bytes next to each other are single characters in 1252",
         "{\\rtf1\\ansi\\ansicpg1252 \\'e9\\'e8\\'e0}", 1, "éèà", {}},
        {"Mac Roman", "{\\rtf1\\mac\\ansicpg10000 caf\\'8e \\'d2q\\'d3 \\'d5}", 1, "café “q” ’", {}},
        {"\\mac without a code page", "{\\rtf1\\mac \\'8e}", 1, "é", {}},
        {"a font's charset holds over the document's code page",
         "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial Cyr;}}\\f0 \\'e9\\f1 \\'cf\\'f0\\'e8{\\f0 \\'e9}\\'e8}",
         1, "éПриéи", {}},
        {"a font's two-byte code page", "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f1\\fcharset128 MS Gothic;}}\\f1 \\'82\\'a0\\'97\\'76x}", 1,
         "あ要x", {}},
        {"Mac Japanese as the document's code page and as a font's charset",
         "{\\rtf1\\mac\\ansicpg10001{\\fonttbl\\f0\\fswiss\\fcharset77 Helvetica;\\f1\\fnil\\fcharset78 HiraKakuPro-W3;}"
         "\\f0 \\'83\\'56 \\f1 \\'83\\'56\\'83\\'93}",
         1, "ÉV シン", {}},
        {"a code page iconv does not know reads as 1252", "{\\rtf1\\ansi\\ansicpg4242 \\'e9}", 1, "é", {}},
        {"a symbol font's bullet", "{\\rtf1{\\fonttbl{\\f2\\fcharset2 Symbol;}}{\\f2 \\'b7}\\u-3913 ?x}", 1, "••x", {}},
        {"bold, italic, size and font end with their group",
         "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier;}}\\f0{\\b\\i\\fs40\\f1\\ul\\super a}b}", 1, "ab",
         [](CQlDoc& d) {
             const CCharFormat& a = *FormatOf(d, "a");
             EXPECT_EQ(a.m_bold, 1);
             EXPECT_EQ(a.m_size, 420);
             EXPECT_EQ(a.m_westernFace, u"Courier");
             const CCharFormat& b = *FormatOf(d, "b");
             EXPECT_EQ(b.m_bold, 0);
             EXPECT_EQ(b.m_italic, 0);
             EXPECT_EQ(b.m_underline, 0);
             EXPECT_EQ(b.m_position, 0);
             EXPECT_EQ(b.m_size, 240);
             EXPECT_EQ(b.m_westernFace, u"Arial");
         }},
        {"plain resets the character format to the default font",
         "{\\rtf1\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier;}}\\f1\\b\\fs40 a\\plain b}", 1, "ab",
         [](CQlDoc& d) {
             EXPECT_EQ(FormatOf(d, "b")->m_bold, 0);
             EXPECT_EQ(FormatOf(d, "b")->m_size, 240);
             EXPECT_EQ(FormatOf(d, "b")->m_westernFace, u"Arial");
         }},
        {"a binary payload with braces is passed over",
         std::string("{\\rtf1 a{\\*\\blob\\bin5 {}\\\0}x}b\\bin3 {{{c}", 41), 1, "abc", {}},
        {"headers, hidden text and field instructions stay out of the body",
         "{\\rtf1 a{\\header h}{\\footerl f}{\\v hidden}{\\field{\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}"
         "{\\*\\fldinst PAGE}b\\v c\\v0 d}",
         1, "alinkbd", {}},
        {"style, list and revision tables stay out of the body",
         "{\\rtf1{\\stylesheet{\\s1 Heading;}}{\\*\\listtable{\\list x}}{\\listoverridetable{\\listoverride y}}{\\revtbl{Unknown;}}a}",
         1, "a", {}},
        {"a font table with theme fonts, panose, alternatives and nested groups",
         "{\\rtf1{\\fonttbl{\\flomajor\\f31500\\fbidi \\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}Times New Roman"
         "{\\*\\falt Times};}{\\f1\\fcharset204{\\*\\fname Arial;}Arial Cyr;}{\\fbogus}{\\f2 Courier;}}\\f31500 x\\f2 y}",
         1, "xy",
         [](CQlDoc& d) {
             EXPECT_EQ(FormatOf(d, "x")->m_westernFace, u"Times New Roman");
             EXPECT_EQ(FormatOf(d, "y")->m_westernFace, u"Courier");
         }},
        {"page is a page break, sect and line end paragraphs", "{\\rtf1 a\\page b\\sect c\\line d}", 1, "a\nb\nc\nd",
         [](CQlDoc& d) {
             CDocBody& body = *d.GetBody();
             EXPECT_EQ(body.GetItem(1)->GetNodeType(), kItemParaPageBreak);
             EXPECT_EQ(body.GetItem(3)->GetNodeType(), kItemParaEnd);
             d.GetBody()->RelayoutWhole();
             EXPECT_EQ(d.GetPageCount(), 2);
             // The text after the break stands on the second page.
             const plat::Rect second = d.GetPageRect(1);
             EXPECT_GE(body.GetItem(2)->GetTop(), second.top);
             EXPECT_LT(body.GetItem(2)->GetTop(), second.bottom);
         }},
        {"list numbers and bullets come in",
         "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}{\\listtext\\pard\\plain 1.\\tab}First\\par"
         "{\\listtext\\f1 \\'b7\\tab}Second\\par{\\pntext 2)\\tab}Third\\par{\\*\\pn\\pnlvlbody{\\pntxtb x}}}",
         1, "1.    First\n•    Second\n2)    Third\n", {}},
        {"without sizes and alignments text is 12 points and left-aligned",
         "{\\rtf1 a\\par\\qc b\\par\\pard c\\par\\li200\\par}", 1, "a\nb\nc\n\n",
         [](CQlDoc& d) {
             EXPECT_EQ(FormatOf(d, "a")->m_size, 240);
             auto ends = ParaEnds(d);
             ASSERT_EQ(ends.size(), 4u);
             // An empty indented paragraph is as high as the text around it.
             EXPECT_EQ(ends[3]->GetFormat().m_size, 240);
             EXPECT_EQ(ends[0]->GetParaFormat().m_align, 1);
             EXPECT_EQ(ends[1]->GetParaFormat().m_align, 3);
             EXPECT_EQ(ends[2]->GetParaFormat().m_align, 1);
         }},
    };
    ReadCases(cases);
}

// A stray control word in a font table, with its entries in braces or without them: at the
// table's start, before an entry's \f, as an entry of its own and before the table's closing
// brace, it loses only itself. Both fonts and every letter come in, as LibreOffice keeps
// them (without braces the reader used to give up the whole file).
TEST_F(RtfReaderTest, AStrayWordInAFontTableLosesOnlyItself)
{
    const std::string words[] = {"\\par", "\\row", "\\uc1", "\\lang1033", "\\cell", "\\tab", "\\page", "\\*"};
    std::vector<std::string> names, rtfs;
    for (const std::string& w : words) {
        names.push_back("without braces, " + w);
        rtfs.push_back("{\\rtf1{\\fonttbl" + w + "\\f0\\fnil Alpha;" + w + "\\f1\\fnil Beta;" + w + "}");
        names.push_back("in braces, " + w);
        rtfs.push_back("{\\rtf1{\\fonttbl" + w + "{\\f0\\fnil Alpha;}{" + w + "\\f1\\fnil Beta;}{" + w + "}" + w + "}");
    }
    std::vector<Case> cases;
    for (std::size_t k = 0; k < names.size(); ++k)
        cases.push_back({names[k].c_str(), rtfs[k] + "\\f0 aaa\\f1 bbb\\par more}", 1, "aaabbb\nmore", [](CQlDoc& d) {
                             for (const auto& [ch, face] : {std::pair{"a", u"Alpha"}, std::pair{"b", u"Beta"}}) {
                                 const CCharFormat* f = FormatOf(d, ch);
                                 ASSERT_NE(f, nullptr) << ch;
                                 EXPECT_EQ(f->m_westernFace, face) << ch;
                             }
                         }});
    ReadCases(cases);
}

// Revision marks come in as the model's inserted and deleted text, under author records
// added to the document's list with the names of the file's table of authors.
TEST_F(RtfReaderTest, RevisionsComeInWithTheirAuthors)
{
    ASSERT_EQ(Read("{\\rtf1{\\*\\revtbl{Unknown;}{Alice;}{Bob;}}a{\\deleted\\revauthdel1 x}{\\revised\\revauth2 y}"
                   "{\\revised\\deleted\\revauth2\\revauthdel1 z}b}"),
              1);
    // The body's text leaves deleted text out; the items are there with their marks.
    EXPECT_EQ(BodyText(doc), "ayb");
    const CAuthorList& authors = doc.GetAuthors();
    auto nameOf = [&](int record) { return record > 0 && record < authors.GetCount() ? authors.GetAt(record)->m_name : u"-"; };
    const CCharFormat& x = *FormatOf(doc, "x");
    EXPECT_EQ(x.m_insertedBy, 0);
    EXPECT_EQ(nameOf(x.m_deletedBy), u"Alice");
    const CCharFormat& y = *FormatOf(doc, "y");
    EXPECT_EQ(nameOf(y.m_insertedBy), u"Bob");
    EXPECT_EQ(y.m_deletedBy, 0);
    const CCharFormat& z = *FormatOf(doc, "z");
    EXPECT_EQ(nameOf(z.m_insertedBy), u"Bob");
    EXPECT_EQ(nameOf(z.m_deletedBy), u"Alice");
    for (const char* plain : {"a", "b"}) {
        EXPECT_EQ(FormatOf(doc, plain)->m_insertedBy, 0) << plain;
        EXPECT_EQ(FormatOf(doc, plain)->m_deletedBy, 0) << plain;
    }
    EXPECT_FALSE(authors.IsSingleAuthor());
}

TEST_F(RtfReaderTest, SnapsSizesToTheEditorsSizes)
{
    const std::pair<int, int> rows[] = {{0, 105}, {111, 105}, {112, 120}, {150, 158}, {210, 210}, {1799, 1680},
                                        {1800, 1920}, {5000, 1920}, {-5, 105}};
    for (auto [size, snapped] : rows) EXPECT_EQ(CRtfReader::SnapFontSize(size), snapped) << size;
}

std::vector<std::uint8_t> Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The fake picture reads its file at once, before the sink deletes it.
struct PictureFile {
    std::string ext;
    std::vector<std::uint8_t> bytes;
};

TEST_F(RtfReaderTest, PicturesAreWrittenToTheTemporaryFolderAndPlaced)
{
    std::vector<PictureFile> seen;
    struct Row {
        const char* name;
        std::string rtf;
        int result;
        std::string text;
        std::vector<std::string> exts;
    } const rows[] = {
        {"png", "{\\rtf1{\\pict\\pngblip\\picw10\\pich10 89504e47}z}", 1, "z", {".png"}},
        {"jpeg and emf", "{\\rtf1{\\pict\\jpegblip ffd8}{\\pict\\emfblip 0100}}", 1, "", {".jpg", ".emf"}},
        {"wmetafile8 with its header", "{\\rtf1{\\pict\\wmetafile8\\picw300\\pich200 0102}}", 1, "", {".wmf"}},
        {"a bitmap too short for its header skipped", "{\\rtf1{\\pict\\dibitmap0\\picw3 0102}after}", 1, "after", {}},
        {"device-dependent bitmap skipped", "{\\rtf1{\\pict\\wbitmap0\\picw3 0102}after}", 1, "after", {}},
        {"binary data", Raw("{\\rtf1{\\pict\\pngblip\\bin4 \x89P}\0}after}"), 1, "after", {".png"}},
        {"binary data in a group of its own", Raw("{\\rtf1{\\pict\\pngblip {\\bin2 }{}\r\n}after}"), 1, "after", {".png"}},
        {"binary data of a type not taken", "{\\rtf1{\\pict\\wbitmap0\\bin3 {{{}after}", 1, "after", {}},
        {"binary data cut off stops", "{\\rtf1{\\pict\\pngblip\\bin9 ab", 0, "", {}},
        {"shppict read, its nonshppict twin skipped",
         "{\\rtf1{\\*\\shppict{\\pict\\pngblip 89504e47}}{\\nonshppict{\\pict\\wmetafile8\\picw10\\pich10 0102}}z}", 1,
         "z", {".png"}},
        {"nonshppict read alone", "{\\rtf1{\\nonshppict{\\pict\\wmetafile8\\picw10\\pich10 0102}}z}", 1, "z", {".wmf"}},
        {"object takes its first picture",
         "{\\rtf1{\\object\\objemb{\\*\\objdata 0102}{\\result{\\pict\\pngblip 89504e47}{\\pict\\pngblip 89}}}z}", 1,
         "z", {".png"}},
        {"an empty picture stops", "{\\rtf1{\\pict\\pngblip}z}", 0, "", {}},
        {"a picture cut off stops", "{\\rtf1{\\pict\\pngblip 8950", 0, "", {}},
        // Data that is no picture drops the picture, and only it: the group's rest is passed
        // over as its braces say.
        {"one digit short", "{\\rtf1{\\pict\\pngblip 89504}z{y}\\par x}", 1, "zy\nx", {}},
        {"a character that is no digit passed over", "{\\rtf1{\\pict\\pngblip 8950 x-y 4e47}z}", 1, "z", {".png"}},
        {"a digit changed into one that is none", "{\\rtf1{\\pict\\pngblip 8950g e47}z{y}}", 1, "zy", {}},
        {"a word in the data", "{\\rtf1{\\pict\\pngblip 8950\\par 4e47}z{y}}", 1, "zy", {}},
        {"a group in the data", "{\\rtf1{\\pict\\pngblip 8950{\\b 4e}47}z{y}}", 1, "zy", {}},
        {"an escaped brace in the data", "{\\rtf1{\\pict\\pngblip 8950\\}4e47}z{y}}", 1, "zy", {}},
        {"binary count past the group", "{\\rtf1{\\pict\\pngblip\\bin9 ab}after\\par more{x}}", 1, "after\nmorex", {}},
        {"binary count past the group, in a group of its own", "{\\rtf1{\\pict\\pngblip{\\bin5 ab}}after{x}}", 1,
         "afterx", {}},
        {"binary count past the input", "{\\rtf1{\\pict\\pngblip\\bin99 ab}after{x}}", 1, "afterx", {}},
        {"binary count past the group of a type not taken", "{\\rtf1{\\pict\\wbitmap0\\bin9 ab}after{x}}", 1, "afterx", {}},
        {"a group cut short in a picture one digit short", "{\\rtf1 a{\\pict\\pngblip 895", 0, "a", {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        doc.Reset();
        const auto before = std::distance(std::filesystem::directory_iterator(plat::TempDirUtf8()),
                                          std::filesystem::directory_iterator());
        EXPECT_EQ(Read(r.rtf), r.result);
        EXPECT_EQ(BodyText(doc), r.text);
        auto pictures = ObjectsOf<CFakePicture>(doc);
        ASSERT_EQ(pictures.size(), r.exts.size());
        for (size_t k = 0; k < pictures.size(); ++k) {
            const plat::String& path = pictures[k]->m_source.path;
            EXPECT_EQ(plat::Utf16ToUtf8(path.substr(path.size() - 4)), r.exts[k]);
            EXPECT_TRUE(pictures[k]->m_source.noDeduplication);
        }
        // Every picture file is gone again, placed or not.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(plat::TempDirUtf8()),
                                std::filesystem::directory_iterator()),
                  before);
    }
}

// A picture kind that keeps its file's bytes, to see what the reader wrote.
class CKeepingPicture : public CFakePicture {
public:
    using CFakePicture::CFakePicture;
    bool TakeSource(const CNewObjectSource& source) override
    {
        m_bytes = Bytes(plat::Utf16ToUtf8(source.path));
        CImageCache decoded;
        if (decoded.Load(source.path)) m_decodedSize = decoded.GetSize();
        decoded.Release();
        return CFakePicture::TakeSource(source);
    }
    std::vector<std::uint8_t> m_bytes;
    plat::Size m_decodedSize;
};

TEST_F(RtfReaderTest, PictureFilesHoldTheDecodedBytes)
{
    const DocObjectMaker old = RegisterDocObject(kNodeImage, [](CDocContext* d, CDocNode* p) -> std::unique_ptr<CFloatObject> {
        return std::make_unique<CKeepingPicture>(d, p);
    });
    // A DIB of 2 x 1 pixels (24 bits: a red and a blue one), with its 40-byte info header.
    const std::string dib = "28000000" "02000000" "01000000" "0100" "1800" "00000000" "08000000"
                            "00000000" "00000000" "00000000" "00000000" "0000ff" "ff0000" "0000";
    const std::string rtf = "{\\rtf1{\\pict\\pngblip\\picw10\\pich10 89 50\n4e47}{\\pict\\wmetafile8\\picw300\\pich200 0102}" +
                            Raw("{\\pict\\jpegblip\\bin3 \xff}\0}") + "{\\pict\\dibitmap0\\picw2\\pich1 " + dib + "}}";
    Read(rtf);
    RegisterDocObject(kNodeImage, old);
    auto pictures = ObjectsOf<CKeepingPicture>(doc);
    ASSERT_EQ(pictures.size(), 4u);
    EXPECT_EQ(pictures[0]->m_bytes, (std::vector<std::uint8_t>{0x89, 0x50, 0x4e, 0x47}));
    const std::vector<std::uint8_t> wmf{0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 0x2C, 0x01, 0xC8, 0x00,
                                        0xEC, 0x09, 0, 0, 0, 0, 0, 0, 0x01, 0x02};
    EXPECT_EQ(pictures[1]->m_bytes, wmf);
    // Binary data is taken byte for byte, braces and NUL included.
    EXPECT_EQ(pictures[2]->m_bytes, (std::vector<std::uint8_t>{0xff, '}', 0}));
    // The bitmap's file is one the picture reader takes, at its own size.
    EXPECT_EQ(pictures[3]->m_bytes.size(), 14u + 48u);
    EXPECT_EQ(pictures[3]->m_decodedSize, plat::Size(2, 1));
    const plat::Rect& b = pictures[3]->m_bounds;
    EXPECT_EQ(b.right - b.left, 30);
    EXPECT_EQ(b.bottom - b.top, 15);
}

TEST_F(RtfReaderTest, AShapeGivesItsPictureItsBoxAndWrap)
{
    ASSERT_EQ(Read("{\\rtf1{\\shp{\\*\\shpinst\\shpleft1000\\shptop0\\shpright4000\\shpbottom2000\\shpwr2\\shpwrk1"
                   "{\\sp{\\sn pib}{\\sv {\\pict\\pngblip 89504e47}}}}{\\shprslt{\\pict\\pngblip 89}}}after}"),
              1);
    auto pictures = ObjectsOf<CFakePicture>(doc);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0]->m_width, 3000);
    EXPECT_EQ(pictures[0]->m_height, 2000);
    EXPECT_EQ(pictures[0]->m_wrapMode, 1);
    const int marginLeft = doc.GetPageTextRect(0).left - doc.GetPageRect(0).left;
    EXPECT_EQ(pictures[0]->m_bounds.left, marginLeft + 1000);
    EXPECT_EQ(BodyText(doc), "after");
}

// After an append, an object sticking out beyond the paper's right edge (more than the
// desk's 200 twips) comes back: one narrower than the paper by its right edge to the paper's,
// one as wide or wider to a left edge of 200 twips.
TEST_F(RtfReaderTest, AnAppendPullsBackObjectsStickingOutOnTheRight)
{
    RegisterRtfImporter();
    doc.GetBody()->InsertItemsAtCaret(u"before");
    const int paper = doc.GetPaperSizeTwips().cx;
    const auto shape = [](int left, int right) {
        return "{\\shp{\\*\\shpinst\\shpleft" + std::to_string(left) + "\\shptop0\\shpright" + std::to_string(right) +
               "\\shpbottom1000\\shpwr3{\\sp{\\sn pib}{\\sv {\\pict\\pngblip 89504e47}}}}}";
    };
    const std::string path = plat::TempDirUtf8() + "sticking_out.rtf";
    std::ofstream(path) << "{\\rtf1 " + shape(paper, paper + 3000) + shape(0, paper + 1000) + shape(100, 1100) + "after}";
    ASSERT_EQ(doc.AppendRtf(plat::Utf8ToUtf16(path)), 1);
    std::filesystem::remove(path);
    auto pictures = ObjectsOf<CFakePicture>(doc);
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(pictures[0]->m_bounds.right - pictures[0]->m_bounds.left, 3000);
    EXPECT_EQ(pictures[0]->m_bounds.right, paper + 200);
    EXPECT_EQ(pictures[1]->m_bounds.left, 200);
    EXPECT_EQ(pictures[1]->m_bounds.right - pictures[1]->m_bounds.left, paper + 1000);
    // One within the paper stays where the reader put it.
    const int marginLeft = doc.GetPageTextRect(0).left - doc.GetPageRect(0).left;
    EXPECT_EQ(pictures[2]->m_bounds.left, marginLeft + 100);
    EXPECT_EQ(BodyText(doc), "before\nafter");
}

// A picture in the text takes its size from its goals (or its own extent) and stands where
// its paragraph's alignment puts it.
TEST_F(RtfReaderTest, PicturesTakeTheirGoalSizeAndTheParagraphsAlignment)
{
    const int marginLeft = doc.GetPageTextRect(0).left - doc.GetPageRect(0).left;
    const int area = doc.GetPageTextRect(0).right - doc.GetPageTextRect(0).left;
    struct Row {
        const char* name;
        std::string rtf;
        int width, height;
        int left;  // -1: centred, -2: against the right edge
    } const rows[] = {
        {"drawing-object PNG with goals, right-aligned",
         "{\\rtf1\\pard\\qr{\\*\\shppict{\\pict\\pngblip\\picw240\\pich120\\picwgoal3600\\pichgoal1800 89504e47}}"
         "{\\nonshppict{\\pict\\wmetafile8\\picw100\\pich50 0102}}\\par}",
         3600, 1800, -2},
        {"PNG without goals in pixels, left", "{\\rtf1{\\pict\\pngblip\\picw240\\pich120 89504e47}}", 3600, 1800, 0},
        {"scaled goals, centred", "{\\rtf1\\qc{\\pict\\jpegblip\\picscalex50\\picscaley200\\picwgoal2000\\pichgoal1000 ffd8}}",
         1000, 2000, -1},
        {"metafile from goals", "{\\rtf1{\\pict\\wmetafile8\\picw2540\\pich1270\\picwgoal720\\pichgoal360 0102}}", 720, 360, 0},
        {"metafile extent in hundredths of a millimetre", "{\\rtf1{\\pict\\emfblip\\picw2540\\pich1270 0102}}", 1440, 720, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        doc.Reset();
        ASSERT_EQ(Read(r.rtf), 1);
        auto pictures = ObjectsOf<CFakePicture>(doc);
        ASSERT_EQ(pictures.size(), 1u);
        const plat::Rect& b = pictures[0]->m_bounds;
        EXPECT_EQ(b.right - b.left, r.width);
        EXPECT_EQ(b.bottom - b.top, r.height);
        const int left = r.left == -1 ? marginLeft + (area - r.width) / 2 : r.left == -2 ? marginLeft + area - r.width : marginLeft;
        EXPECT_EQ(b.left, left);
    }
}

std::string TableRows(int rows, int columns = 2)
{
    std::string rtf;
    for (int r = 0; r < rows; ++r)
        rtf += columns == 1 ? "\\trowd\\cellx5000\\pard\\intbl a\\cell\\row\n"
                            : "\\trowd\\cellx2000\\cellx5000\\pard\\intbl a\\cell b\\cell\\row\n";
    return rtf;
}

TEST_F(RtfReaderTest, TablesAreScannedThenBuiltCellByCell)
{
    ASSERT_EQ(Read("{\\rtf1\\trowd\\cellx2000\\clvmrg\\clvertalb\\cellx5000\\pard\\intbl\\qc a\\cell b\\cell\\row\n"
                   "\\trowd\\cellx2000\\cellx5000\\pard\\intbl c\\cell {\\b d}\\cell\\row\n"
                   "\\trowd\\cellx5000\\pard\\intbl e\\cell\\row\\pard{after}}"),
              1);
    auto tables = ObjectsOf<CFakeTable>(doc);
    ASSERT_EQ(tables.size(), 1u);
    const CFakeTable& t = *tables[0];
    EXPECT_EQ(t.m_rows, 3);
    EXPECT_EQ(t.m_columns, 2);
    // The grid was told that all its cells hold their text, so that it lays them all out.
    EXPECT_TRUE(t.m_ended);
    EXPECT_EQ(t.m_widths, (std::vector<std::int32_t>{2000, 3000}));
    ASSERT_EQ(t.m_merges.size(), 3u);
    EXPECT_EQ(t.m_merges[0].flags, (std::vector<std::uint8_t>{0, 0}));
    EXPECT_EQ(t.m_merges[2].row, 2);
    EXPECT_EQ(t.m_merges[2].flags, (std::vector<std::uint8_t>{0, 1}));
    ASSERT_EQ(t.m_cellCalls.size(), 5u);
    EXPECT_EQ(t.m_cellCalls[1].row, 0);
    EXPECT_EQ(t.m_cellCalls[1].column, 1);
    EXPECT_TRUE(t.m_cellCalls[1].mergeUp);
    EXPECT_EQ(t.m_cellCalls[1].verticalAlignment, 64);
    EXPECT_EQ(t.m_cellCalls[0].alignment, 3);
    EXPECT_EQ(t.m_cellCalls[4].row, 2);
    EXPECT_EQ(t.m_cellCalls[4].column, 0);
    EXPECT_EQ(plat::Utf16ToUtf8(t.CellText(0, 0)), "a");
    EXPECT_EQ(plat::Utf16ToUtf8(t.CellText(1, 1)), "d");
    EXPECT_EQ(plat::Utf16ToUtf8(t.CellText(2, 0)), "e");
    EXPECT_EQ(BodyText(doc), "after");

    // Cells joined across (\clmgf, \clmrg) keep their boundaries; the joined one's column
    // goes to the first, which holds the text of both.
    doc.Reset();
    ASSERT_EQ(Read("{\\rtf1\\trowd\\clmgf\\cellx2000\\clmrg\\cellx4000\\cellx6000\\pard\\intbl wide\\cell more\\cell c\\cell\\row\n"
                   "\\trowd\\cellx2000\\cellx4000\\cellx6000\\pard\\intbl a\\cell b\\cell c\\cell\\row\\pard{after}}"),
              1);
    tables = ObjectsOf<CFakeTable>(doc);
    ASSERT_EQ(tables.size(), 1u);
    const CFakeTable& joined = *tables[0];
    EXPECT_EQ(joined.m_columns, 3);
    ASSERT_EQ(joined.m_merges.size(), 2u);
    EXPECT_EQ(joined.m_merges[0].flags, (std::vector<std::uint8_t>{0, 1, 0}));
    EXPECT_EQ(joined.m_merges[1].flags, (std::vector<std::uint8_t>{0, 0, 0}));
    std::vector<std::pair<int, int>> made;
    for (const auto& call : joined.m_cellCalls) made.emplace_back(call.row, call.column);
    EXPECT_EQ(made, (std::vector<std::pair<int, int>>{{0, 0}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}));
    EXPECT_EQ(plat::Utf16ToUtf8(joined.CellText(0, 0)), "widemore");
    EXPECT_EQ(plat::Utf16ToUtf8(joined.CellText(0, 2)), "c");
    EXPECT_EQ(plat::Utf16ToUtf8(joined.CellText(1, 1)), "b");
}

// How other writers end and repeat their rows: the table ends where the text after it
// begins (with or without a group), a row without properties of its own has the cells of
// the row before it, properties written again before \row give the same cells, cell text
// stands in groups of whatever kind, and the text some writers put inside a nested row's
// properties comes in.
TEST_F(RtfReaderTest, TablesOfOtherWritersEndAndRepeatTheirRows)
{
    struct Row {
        const char* name;
        std::string rtf;
        int rows;
        std::vector<std::pair<std::pair<int, int>, const char*>> cells;
        std::string text;
    } const rows[] = {
        {"the paragraph after the last row ends the table",
         "{\\rtf1\\trowd\\cellx2000\\cellx4000\\pard\\intbl a\\cell b\\cell\\row\\pard after\\par more{x}}", 1,
         {{{0, 0}, "a"}, {{0, 1}, "b"}}, "after\nmorex"},
        {"a row without properties has the cells of the row before",
         "{\\rtf1\\trowd\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl a\\cell b\\cell c\\cell\\row"
         "\\pard\\intbl d\\cell e\\cell f\\cell\\row\\pard{x}}",
         2, {{{1, 0}, "d"}, {{1, 1}, "e"}, {{1, 2}, "f"}}, "x"},
        {"properties again before the row's end",
         "{\\rtf1\\trowd\\cellx2000\\cellx4000\\pard\\intbl a\\cell b\\cell\\trowd\\cellx2000\\cellx4000\\row"
         "\\pard\\intbl c\\cell d\\cell\\trowd\\cellx2000\\cellx4000\\row\\pard{x}}",
         2, {{{0, 1}, "b"}, {{1, 0}, "c"}, {{1, 1}, "d"}}, "x"},
        {"cells joined to their left on the boundary before them",
         "{\\rtf1\\trowd\\clmgf\\cellx1000\\clmrg\\cellx1000\\clmrg\\cellx1000\\clmgf\\cellx2000\\clmrg\\cellx2000"
         "\\pard\\intbl a\\cell\\cell\\cell b\\cell\\cell\\row\\trowd\\cellx1000\\cellx2000\\pard\\intbl c\\cell d\\cell\\row\\pard{x}}",
         2, {{{0, 0}, "a"}, {{0, 1}, "b"}, {{1, 1}, "d"}}, "x"},
        {"cell text in a group with no \\pard at the cell's level",
         "{\\rtf1\\trowd\\cellx2000\\cellx4000 \\intbl {A}\\cell \\intbl {B}\\cell \\row\n"
         "\\trowd\\cellx2000\\cellx4000 \\intbl {C}\\cell \\intbl {D}\\cell \\row\\pard{x}}",
         2, {{{0, 0}, "A"}, {{0, 1}, "B"}, {{1, 0}, "C"}, {{1, 1}, "D"}}, "x"},
        {"each cell's paragraph in a group, \\cell after its brace, each row in a group",
         "{\\rtf1{\\trowd\\cellx2000\\cellx4000\\intbl{{{\\pard\\intbl A}\\cell}{{\\pard\\intbl B}\\cell}}\\intbl\\row}\n"
         "{\\trowd\\cellx2000\\cellx4000\\intbl{{{\\pard\\intbl C}\\cell}{{\\pard\\intbl D}\\cell}}\\intbl\\row}"
         "{\\pard x\\par}}",
         2, {{{0, 0}, "A"}, {{0, 1}, "B"}, {{1, 0}, "C"}, {{1, 1}, "D"}}, "x\n"},
        {"\\cell after a group with \\intbl after it, no \\pard between cells",
         "{\\rtf1\\pard\\trowd\\cellx2000\\cellx4000 {A}\\intbl\\cell {{B}}\\intbl\\cell\\row\\pard\\par{x}}", 1,
         {{{0, 0}, "A"}, {{0, 1}, "B"}}, "\nx"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        doc.Reset();
        ASSERT_EQ(Read(r.rtf), 1);
        auto tables = ObjectsOf<CFakeTable>(doc);
        ASSERT_EQ(tables.size(), 1u);
        EXPECT_EQ(tables[0]->m_rows, r.rows);
        for (const auto& [at, text] : r.cells)
            EXPECT_EQ(plat::Utf16ToUtf8(tables[0]->CellText(at.first, at.second)), text) << at.first << "," << at.second;
        EXPECT_EQ(BodyText(doc), r.text);
        // Without \qc, \qr or \qj a cell's text is left-aligned.
        EXPECT_EQ(tables[0]->m_cellCalls[0].alignment, 1);
        // Every column of the first row starts a cell of its own.
        ASSERT_FALSE(tables[0]->m_merges.empty());
        EXPECT_EQ(tables[0]->m_merges[0].flags, std::vector<std::uint8_t>(static_cast<size_t>(tables[0]->m_columns), 0));
    }
    doc.Reset();
    ASSERT_EQ(Read("{\\rtf1 a{\\*\\nesttableprops\\trowd\\cellx100 x\\nestcell y\\nestcell\\nestrow}b}"), 1);
    EXPECT_TRUE(ObjectsOf<CFakeTable>(doc).empty());
    EXPECT_EQ(BodyText(doc), "ax    y    \nb");
}

// However a table's last row is followed, it closes the table: by the file's closing brace,
// the end of the input, a destination, a section's end (the row after it a table of its
// own), a paragraph, or a row's properties before that paragraph (the table after it is a
// table too). Each comes in as a table with every letter in its cells, as LibreOffice reads
// them.
TEST_F(RtfReaderTest, ATablesLastRowClosesItWhateverFollows)
{
    const std::string rows = "{\\rtf1 before\\par\\trowd\\cellx2000\\cellx4000\\pard\\intbl a1\\cell b1\\cell\\row\n"
                             "\\trowd\\cellx2000\\cellx4000\\pard\\intbl a2\\cell b2\\cell\\row";
    const std::string next = "\\trowd\\cellx3000\\cellx6000\\pard\\intbl c1\\cell d1\\cell\\row";
    using Cells = std::vector<std::string>;
    const Cells first = {"a1", "b1", "a2", "b2"};
    struct Row {
        const char* name;
        std::string rtf;
        std::vector<Cells> tables; // each table's cells, row by row
        std::string text;
    } const cases[] = {
        {"the file's closing brace", rows + "\n}", {first}, "before\n"},
        {"the end of the input", rows, {first}, "before\n"},
        {"a destination, then the closing brace", rows + "{\\*\\bkmkend t}}", {first}, "before\n"},
        {"a section's end", rows + "\\sect" + next + "\\pard after\\par}", {first, {"c1", "d1"}}, "before\n\nafter\n"},
        {"a paragraph", rows + "\\pard\\par}", {first}, "before\n\n"},
        {"a row's properties, then a paragraph", rows + "\\trowd\\pard after\\par" + next + "\\pard{x}}",
         {first, {"c1", "d1"}}, "before\nafter\nx"},
    };
    for (const Row& r : cases) {
        SCOPED_TRACE(r.name);
        doc.Reset();
        EXPECT_EQ(Read(r.rtf), 1);
        std::vector<Cells> tables;
        for (const CFakeTable* t : ObjectsOf<CFakeTable>(doc)) {
            Cells cells;
            for (int row = 0; row < t->m_rows; ++row)
                for (int k = 0; k < t->m_columns; ++k) cells.push_back(plat::Utf16ToUtf8(t->CellText(row, k)));
            tables.push_back(cells);
        }
        EXPECT_EQ(tables, r.tables);
        EXPECT_EQ(BodyText(doc), r.text);
    }
}

// Rows that a table scan refuses come in as paragraphs, about as fast as the same words
// as paragraphs: a refused scan is not started again over the rows it read. Rows that never
// end (\trowd and \row with no cell between), and rows whose boundaries take more values
// than a table takes within the rows it holds. Best of a few runs each, in the processor time
// the reading takes, so that other work on the machine weighs on neither.
TEST_F(RtfReaderTest, RefusedRowsReadAboutAsFastAsParagraphs)
{
    constexpr int kRows = 3000;
    // Two cells whose first boundary takes 30 values in turn; the last row alone has more
    // boundaries than a table takes, so that the rows before the end of the input make no
    // table of their own either.
    auto boundaries = [](int k) {
        std::string words;
        if (k == kRows - 1)
            for (int b = 1; b <= 20; ++b) words += "\\cellx" + std::to_string(b * 250);
        return words + "\\cellx" + std::to_string(1000 + k % 30 * 10) + "\\cellx5000";
    };
    struct Row {
        const char* what;
        std::function<std::string(int)> row;       // the k-th row
        std::function<std::string(int)> paragraph; // its words as a paragraph
    } const rows[] = {
        {"rows without end", [](int) { return std::string("\\trowd\\row "); },
         [](int) { return std::string("\\pard\\par "); }},
        {"rows with too many boundaries",
         [&](int k) { return "\\trowd" + boundaries(k) + "\\pard\\intbl a\\cell b\\cell\\row "; },
         [&](int k) { return "\\pard" + boundaries(k) + " a\\tab b\\tab\\par "; }},
    };
    using Clock = testsupport::ThreadCpuClock;
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::string rtf = "{\\rtf1 ", paragraphs = "{\\rtf1 ";
        for (int k = 0; k < kRows; ++k) {
            rtf += r.row(k);
            paragraphs += r.paragraph(k);
        }
        rtf += "}";
        paragraphs += "}";
        auto timed = [&](const std::string& text, Clock::duration& best) {
            doc.Reset();
            const Clock::time_point start = Clock::now();
            EXPECT_EQ(Read(text), 1);
            best = std::min(best, Clock::now() - start);
            EXPECT_TRUE(ObjectsOf<CFakeTable>(doc).empty());
            return BodyText(doc);
        };
        Clock::duration rowsTime = Clock::duration::max(), paragraphsTime = Clock::duration::max();
        for (int run = 0; run < 4; ++run) {
            const std::string fromRows = timed(rtf, rowsTime);
            EXPECT_EQ(fromRows, timed(paragraphs, paragraphsTime));
            EXPECT_EQ(std::count(fromRows.begin(), fromRows.end(), '\n'), kRows);
        }
        std::cout << r.what << ": " << ms(rowsTime) << " ms, paragraphs " << ms(paragraphsTime) << " ms\n";
        EXPECT_LE(rowsTime, 2 * paragraphsTime) << ms(rowsTime) << " ms against " << ms(paragraphsTime) << " ms";
    }
}

// Rows read as text after a refused scan, and a table after them, come in as the scans
// from each row would have them: the first rows as paragraphs, the scan that reaches the
// table's boundaries within a table's rows builds it from its own start.
TEST_F(RtfReaderTest, RowsAfterARefusedScanComeInAsTheirOwnScansSay)
{
    std::string rtf = "{\\rtf1 ";
    for (int k = 0; k < 70; ++k) rtf += "\\trowd\\row ";
    rtf += "\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row"
           "\\trowd\\cellx1000\\cellx2000\\pard\\intbl c\\cell d\\cell\\row\\pard after\\par}";
    ASSERT_EQ(Read(rtf), 1);
    // The first twelve rows' scans reach a table's rows before any boundary; the next one
    // takes the empty rows up to the table's first row (the document lays them out as two
    // tables on two pages), and the table's last row is a table of its own.
    EXPECT_EQ(BodyText(doc), std::string(12, '\n') + "after\n");
    const auto tables = ObjectsOf<CFakeTable>(doc);
    ASSERT_GE(tables.size(), 2u);
    int rows = 0;
    for (std::size_t k = 0; k + 1 < tables.size(); ++k) rows += tables[k]->m_rows;
    EXPECT_EQ(rows, kImportMaxTableRows);
    const CFakeTable& last = *tables.back();
    EXPECT_EQ(last.m_rows, 1);
    EXPECT_EQ(last.m_columns, 2);
    EXPECT_EQ(plat::Utf16ToUtf8(last.CellText(0, 0)), "c");
    EXPECT_EQ(plat::Utf16ToUtf8(last.CellText(0, 1)), "d");
}

// Line spacing: none is single (no gap), \sl with \slmult1 a multiple of the line, \sl
// alone at least and a negative \sl exactly that much, each to the nearest code (12-point
// text: a line of 276 twips). The files this program writes keep code 4 as they always have.
TEST_F(RtfReaderTest, LineSpacingBecomesTheNearestCode)
{
    struct Row {
        const char* name;
        std::string rtf;
        std::vector<int> codes;
    } const rows[] = {
        {"single", "{\\rtf1 a\\par}", {0}},
        {"double", "{\\rtf1\\sl480\\slmult1 a\\par}", {5}},
        {"one and a half", "{\\rtf1\\sl360\\slmult1 a\\par}", {3}},
        {"exactly 20 points", "{\\rtf1\\sl-400 a\\par}", {2}},
        {"at least less than a line", "{\\rtf1\\sl240 a\\par}", {0}},
        {"pard goes back to single", "{\\rtf1\\sl480\\slmult1 a\\par\\pard b\\par}", {5, 0}},
        {"our own file", std::string(kOwnRtfHead) + "\r\n\\ql\\fi0\\li0\\ri0\\sl315\r\n a\r\n\\par\r\n\\pard b\\par}", {4, 4}},
        {"our own clipboard block", std::string(kOwnRtfHead) + "\n\\sl315\n a\n\\par}", {4}},
        {"a head like ours without its line end",
         "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052{\\fonttbl{\\f0 Arial;}}\\sl315 a\\par}", {1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        doc.Reset();
        ASSERT_EQ(Read(r.rtf), 1);
        std::vector<int> codes;
        for (const CParaEndItem* end : ParaEnds(doc)) codes.push_back(end->GetParaFormat().m_spacing);
        EXPECT_EQ(codes, r.codes);
    }
}

// A table or picture at the start of a paragraph stands where the paragraph begins, below
// the text before it, and the text after it never stands above it; it stays there while
// the rest of the file comes in (it is not carried down with the paragraph the read goes
// on in).
TEST_F(RtfReaderTest, ObjectsAtAParagraphStartStandWhereItBegins)
{
    ASSERT_EQ(Read("{\\rtf1 before\\par\\trowd\\cellx2000\\cellx4000\\pard\\intbl A\\cell B\\cell\\row\\pard{after}\\par "
                   "more\\par{\\pict\\pngblip\\picw96\\pich48 89504e47}\\par last\\par x\\par y\\par z\\par}"),
              1);
    doc.GetBody()->RelayoutWhole();
    auto tables = ObjectsOf<CFakeTable>(doc);
    auto pictures = ObjectsOf<CFakePicture>(doc);
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_EQ(pictures.size(), 1u);
    CDocBody& body = *doc.GetBody();
    const plat::String all = body.GetText(0, body.GetCount());
    auto item = [&](const char* word) { return body.GetItem(static_cast<int>(all.find(plat::Utf8ToUtf16(word)))); };
    auto lineBottom = [](const CTextItem* i) { return i->GetLineTop() + i->GetLineHeight(); };
    struct Stand {
        const char* name;
        const CFloatObject* object;
        const char* before;
        const char* after;
    } const stands[] = {{"table", tables[0], "before", "after"}, {"picture", pictures[0], "more", "last"}};
    for (const Stand& s : stands) {
        SCOPED_TRACE(s.name);
        const plat::Rect& b = s.object->m_bounds;
        EXPECT_GE(b.top, lineBottom(item(s.before)));
        // No more than a line below the text before it.
        EXPECT_LT(b.top, lineBottom(item(s.before)) + item(s.before)->GetLineHeight());
        EXPECT_GE(item(s.after)->GetLineTop(), b.top);
    }
}

// A cell holds text only: the pictures of a table's cells stand directly below the table,
// one below the other in the order of the cells and at the left the file gives them, the
// table whole above them with the cells' text in its cells, and the text after the table
// below them all, none of it beside them.
TEST_F(RtfReaderTest, PicturesInCellsStandBelowTheTableInTheOrderOfTheCells)
{
    const int marginLeft = doc.GetPageTextRect(0).left - doc.GetPageRect(0).left;
    ASSERT_EQ(Read("{\\rtf1 before\\par\\trowd\\cellx6000\\cellx12000\\pard\\intbl A\\cell"
                   "{\\pict\\pngblip\\picw96\\pich48 89504e47}\\cell\\row"
                   "\\trowd\\cellx6000\\cellx12000\\pard\\intbl\\qc{\\pict\\pngblip\\picw48\\pich96 89504e47}B\\cell C\\cell\\row"
                   "\\pard after\\par next\\par}"),
              1);
    doc.GetBody()->BuildPageRegions();
    doc.GetBody()->RelayoutWhole();
    auto tables = ObjectsOf<CFakeTable>(doc);
    auto pictures = ObjectsOf<CFakePicture>(doc);
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(tables[0]->m_rows, 2);
    EXPECT_EQ(plat::Utf16ToUtf8(tables[0]->CellText(0, 0)), "A");
    EXPECT_EQ(plat::Utf16ToUtf8(tables[0]->CellText(0, 1)), "");
    EXPECT_EQ(plat::Utf16ToUtf8(tables[0]->CellText(1, 0)), "B");
    EXPECT_EQ(BodyText(doc), "before\nafter\nnext\n");
    const plat::Rect& table = tables[0]->m_bounds;
    // The first cell's picture (96 x 48 pixels) first, right below the table.
    const CFakePicture& first = *pictures[0];
    const CFakePicture& second = *pictures[1];
    EXPECT_EQ(first.m_bounds.Width(), 1440);
    EXPECT_EQ(second.m_bounds.Width(), 720);
    EXPECT_EQ(first.m_bounds.top, table.bottom);
    EXPECT_EQ(second.m_bounds.top, first.m_bounds.bottom);
    EXPECT_EQ(first.m_bounds.left, marginLeft);
    const int area = doc.GetPageTextRect(0).Width();
    EXPECT_EQ(second.m_bounds.left, marginLeft + (area - 720) / 2);
    for (const CFakePicture* picture : pictures) {
        EXPECT_TRUE(picture->m_placed);
        EXPECT_EQ(picture->m_wrapMode, kWrapNone);
    }
    // The text after the table is below both pictures (the table is wider than the text
    // area, so that no text stands beside the tests' table, which lets text flow round it).
    CDocBody& body = *doc.GetBody();
    const plat::String all = body.GetText(0, body.GetCount());
    const CTextItem* after = body.GetItem(static_cast<int>(all.find(u"after")));
    EXPECT_GE(after->GetLineTop(), second.m_bounds.bottom);
    const CTextItem* before = body.GetItem(0);
    EXPECT_LE(before->GetLineTop() + before->GetLineHeight(), table.top);

    // A picture that does not fit in the rest of the table's page starts the next page's
    // text area, whole.
    doc.Reset();
    std::string lines;
    for (int k = 0; k < 40; ++k) lines += "x\\par ";
    ASSERT_EQ(Read("{\\rtf1 " + lines + "\\trowd\\cellx6000\\cellx12000\\pard\\intbl A\\cell"
                   "{\\pict\\pngblip\\picw96\\pich480 89504e47}\\cell\\row\\pard after\\par}"),
              1);
    tables = ObjectsOf<CFakeTable>(doc);
    pictures = ObjectsOf<CFakePicture>(doc);
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_EQ(pictures.size(), 1u);
    ASSERT_LT(tables[0]->m_bounds.bottom, doc.GetPageTextRect(0).bottom);
    ASSERT_GT(tables[0]->m_bounds.bottom + 7200, doc.GetPageTextRect(0).bottom);
    EXPECT_EQ(pictures[0]->m_bounds.top, doc.GetPageTextRect(1).top);
    EXPECT_EQ(pictures[0]->m_bounds.Height(), 7200);
}

TEST_F(RtfReaderTest, RefusedTablesAreReadAsText)
{
    struct Row {
        const char* name;
        std::string rtf;
        int tableRows; // the rows of all the tables made (a long one goes on in several)
    } const rows[] = {
        {"one row without cellx", "{\\rtf1\\trowd\\pard\\intbl a\\cell\\row\\pard{x}}", 0},
        {"rows without cellx", "{\\rtf1\\trowd\\pard\\intbl a\\cell\\row\\trowd\\pard\\intbl a\\cell\\row\\pard{x}}", 0},
        // The rows past the 59 a table holds go on in the next table, none as text.
        {"60 rows", "{\\rtf1" + TableRows(60) + "\\pard{x}}", 60},
        {"61 rows", "{\\rtf1" + TableRows(61) + "\\pard{x}}", 61},
        {"59 rows", "{\\rtf1" + TableRows(59) + "\\pard{x}}", 59},
        {"200 rows", "{\\rtf1" + TableRows(200) + "\\pard{x}}", 200},
        // A one-column table's row past the 59 is a single cell, which goes on from the
        // table above it; alone, or after text, a single cell is no table.
        {"60 rows of one column", "{\\rtf1" + TableRows(60, 1) + "\\pard{x}}", 60},
        {"119 rows of one column", "{\\rtf1" + TableRows(119, 1) + "\\pard{x}}", 119},
        {"a single cell", "{\\rtf1" + TableRows(1, 1) + "\\pard{x}}", 0},
        {"rows beyond the scan's table", "{\\rtf1\\trowd\\irow500\\cellx2000\\cellx4000\\pard\\intbl a\\cell b\\cell\\row\\pard{x}}", 1},
        {"a table cut off", "{\\rtf1\\trowd\\cellx2000\\cellx4000\\pard\\intbl a\\cell", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        doc.Reset();
        Read(r.rtf);
        int tableRows = 0;
        for (const CFakeTable* t : ObjectsOf<CFakeTable>(doc)) tableRows += t->m_rows;
        EXPECT_EQ(tableRows, r.tableRows);
        if (r.tableRows > 1) {
            EXPECT_EQ(BodyText(doc), "x");
        }
    }
    // A single cell after a table and text does not go on from that table.
    doc.Reset();
    Read("{\\rtf1" + TableRows(2) + "\\pard y\\par" + TableRows(1, 1) + "\\pard{x}}");
    const std::vector<CFakeTable*> tables = ObjectsOf<CFakeTable>(doc);
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0]->m_rows, 2);
    // A row that is no table keeps its cells apart (a tab becomes four spaces) and ends
    // its paragraph.
    const std::pair<std::string, std::string> texts[] = {
        {"{\\rtf1\\trowd\\pard\\intbl a\\cell\\row\\pard{x}}", "a    \nx"},
        {"{\\rtf1\\trowd\\pard\\intbl A1\\cell B1\\cell\\row\\trowd\\pard\\intbl A2\\cell B2\\cell\\row\\pard{x}}",
         "A1    B1    \nA2    B2    \nx"},
        {"{\\rtf1 a\\nestcell b\\nestrow{\\nonesttables fallback\\par}c}", "a    b\nc"},
        // A single cell, which the document refuses as a table.
        {"{\\rtf1\\trowd\\cellx5000\\pard\\intbl a\\cell\\row\\pard{x}}", "a    \nx"},
        {"{\\rtf1 y\\par\\trowd\\cellx5000\\pard\\intbl a\\cell\\row\\pard{x}}", "y\na    \nx"},
    };
    for (const auto& [rtf, text] : texts) {
        doc.Reset();
        Read(rtf);
        EXPECT_EQ(BodyText(doc), text) << rtf;
    }
}

// LibreOffice gives its Chinese text's bold and italic as the associated format of the
// double-byte run (\dbch\ab, \dbch\ai): they count there as \b and \i do, and nowhere else.
TEST_F(RtfReaderTest, ADoubleByteRunTakesItsAssociatedBoldAndItalic)
{
    // Whether the first character `ch` is bold and italic.
    auto styles = [](CQlDoc& d, const char* ch) {
        const CCharFormat* f = FormatOf(d, ch);
        return f ? std::pair<int, int>(f->m_bold, f->m_italic) : std::pair<int, int>(-1, -1);
    };
    using Styles = std::pair<int, int>;
    const Case cases[] = {
        {"LibreOffice's bold and italic Chinese", "{\\rtf1{\\dbch\\af5\\ab\\ai \\'d6\\'d0}\\'ce\\'c4}", 1, "中文",
         [&](CQlDoc& d) {
             EXPECT_EQ(styles(d, "中"), Styles(1, 1));
             EXPECT_EQ(styles(d, "文"), Styles(0, 0));
         }},
        {"the off forms", "{\\rtf1\\b\\i{\\dbch\\ab0\\ai0 \\'d6\\'d0}\\'ce\\'c4}", 1, "中文",
         [&](CQlDoc& d) {
             EXPECT_EQ(styles(d, "中"), Styles(0, 0));
             EXPECT_EQ(styles(d, "文"), Styles(1, 1));
         }},
        {"single-byte runs after it keep their own", "{\\rtf1\\dbch\\ab \\'d6\\'d0\\loch x\\hich y\\dbch\\'ce\\'c4}", 1,
         "中xy文",
         [&](CQlDoc& d) {
             EXPECT_EQ(styles(d, "中"), Styles(1, 0));
             EXPECT_EQ(styles(d, "x"), Styles(0, 0));
             EXPECT_EQ(styles(d, "y"), Styles(0, 0));
             EXPECT_EQ(styles(d, "文"), Styles(1, 0));
         }},
        {"outside a double-byte run they make nothing bold", "{\\rtf1{\\ab\\ai a}{\\loch\\ab b}{\\hich\\ai c}d}", 1, "abcd",
         [&](CQlDoc& d) {
             for (const char* ch : {"a", "b", "c", "d"}) EXPECT_EQ(styles(d, ch), Styles(0, 0)) << ch;
         }},
        // Word writes the right-to-left text's format after \rtlch, and \b and \i for the
        // rest.
        {"after rtlch they are the right-to-left text's",
         "{\\rtf1{\\dbch\\rtlch\\fcs1\\ab\\ai\\af0 \\ltrch\\fcs0 \\'d6\\'d0}{\\rtlch\\fcs1 \\ab\\af0 \\ltrch\\fcs0 \\b "
         "\\hich\\af0\\dbch\\af13\\loch\\f0 w}}",
         1, "中w",
         [&](CQlDoc& d) {
             EXPECT_EQ(styles(d, "中"), Styles(0, 0));
             EXPECT_EQ(styles(d, "w"), Styles(1, 0));
         }},
        {"b and i hold in a double-byte run", "{\\rtf1{\\dbch\\b\\i \\'d6\\'d0}}", 1, "中",
         [&](CQlDoc& d) { EXPECT_EQ(styles(d, "中"), Styles(1, 1)); }},
        {"plain ends them", "{\\rtf1\\dbch\\ab\\ai \\'d6\\'d0\\plain\\dbch \\'ce\\'c4}", 1, "中文",
         [&](CQlDoc& d) { EXPECT_EQ(styles(d, "文"), Styles(0, 0)); }},
        {"they end with their group", "{\\rtf1\\dbch{\\ab\\ai \\'d6\\'d0}\\'ce\\'c4}", 1, "中文",
         [&](CQlDoc& d) {
             EXPECT_EQ(styles(d, "中"), Styles(1, 1));
             EXPECT_EQ(styles(d, "文"), Styles(0, 0));
         }},
    };
    ReadCases(cases);

    // In a cell as in the body.
    doc.Reset();
    ASSERT_EQ(Read("{\\rtf1\\trowd\\cellx2000\\cellx4000\\pard\\intbl{\\dbch\\ab \\'d6\\'d0}\\cell x\\cell\\row\\pard after}"), 1);
    const auto tables = ObjectsOf<CFakeTable>(doc);
    ASSERT_EQ(tables.size(), 1u);
    const CTextFlow& cell = *tables[0]->m_cells[0];
    ASSERT_GT(cell.GetCount(), 0);
    EXPECT_EQ(cell.GetItem(0)->GetFormat().m_bold, 1);
}

// A damaged colour-table entry or \' escape loses itself alone, as a damaged picture does:
// the entry is the automatic colour (the indexes after it stay), the escape puts nothing
// (at most itself and its two characters), and every other letter comes in, in the body,
// in a cell and after a row's definition.
TEST_F(RtfReaderTest, DamageLosesItselfAlone)
{
    // A field of the format of the first character `ch`; -1 when there is none.
    auto field = [](CQlDoc& d, const char* ch, auto member) {
        const CCharFormat* f = FormatOf(d, ch);
        return f ? static_cast<int>(f->*member) : -1;
    };
    // Colour 1 damaged, 2 blue; the text after the table reads whole.
    auto colours = [](const char* entry) {
        return std::string("{\\rtf1{\\colortbl;") + entry + ";\\red0\\green0\\blue255;}\\cf1 a\\cf2 b\\par c}";
    };
    auto colourCheck = [&](CQlDoc& d) {
        EXPECT_EQ(field(d, "a", &CCharFormat::m_color), 0);
        EXPECT_EQ(field(d, "b", &CCharFormat::m_color), 0xFF0000);
    };
    const Case cases[] = {
        {"a colour entry with too few components", colours("\\red255\\green0"), 1, "ab\nc", colourCheck},
        {"a doubled component", colours("\\red255\\green0\\green9\\blue0"), 1, "ab\nc", colourCheck},
        {"an unknown word in place of one", colours("\\red128\\green128\\Elue192"), 1, "ab\nc", colourCheck},
        {"a component without its number", colours("\\red\\green0\\blue0"), 1, "ab\nc", colourCheck},
        {"a stray character", colours("\\red255\\green0x\\blue0"), 1, "ab\nc", colourCheck},
        {"a group in an entry", colours("\\red255{\\x}\\green0\\blue0"), 1, "ab\nc", colourCheck},
        {"the last entry without its semicolon", "{\\rtf1{\\colortbl;\\red255\\green0\\blue0}\\cf1 a}", 1, "a",
         [&](CQlDoc& d) { EXPECT_EQ(field(d, "a", &CCharFormat::m_color), 0x0000FF); }},
        {"a broken escape in the text", "{\\rtf1 ab\\'lpcd\\par ef}", 1, "abcd\nef", {}},
        {"a second character that is no digit", "{\\rtf1 ab\\'4pcd}", 1, "abcd", {}},
        {"an escape cut by a word", "{\\rtf1 ab\\'4\\b cd}", 1, "abcd",
         [&](CQlDoc& d) {
             EXPECT_EQ(field(d, "b", &CCharFormat::m_bold), 0);
             EXPECT_EQ(field(d, "c", &CCharFormat::m_bold), 1);
         }},
        {"an escape cut by a group", "{\\rtf1 ab\\'4{\\i cd}e{f\\'l}g}", 1, "abcdefg",
         [&](CQlDoc& d) {
             EXPECT_EQ(field(d, "c", &CCharFormat::m_italic), 1);
             EXPECT_EQ(field(d, "e", &CCharFormat::m_italic), 0);
         }},
        {"a code page 936 pair after it", "{\\rtf1 a\\'lp\\'b0\\'a1b}", 1, "a啊b", {}},
        // The end of the input inside a group ends it there: what was read before stays,
        // a footnote's text after the body too.
        {"a file cut inside a picture after a footnote", "{\\rtf1 a{\\footnote {note}}b{\\pict\\pngblip 8950", 0,
         "a(1)b\n(1)note", {}},
        {"a file cut inside a footnote", "{\\rtf1 a\\par b{\\footnote {\\fs24 no", 0, "a\nb(1)\n(1)no", {}},
    };
    ReadCases(cases);

    // The letters of the tables' cells (row by row) and of the body after them.
    auto letters = [this] {
        std::string all;
        for (const CFakeTable* t : ObjectsOf<CFakeTable>(doc))
            for (int r = 0; r < t->m_rows; ++r)
                for (int k = 0; k < t->m_columns; ++k) all += plat::Utf16ToUtf8(t->CellText(r, k));
        all += BodyText(doc);
        std::erase_if(all, [](char ch) { return ch < 'a' || ch > 'z'; });
        return all;
    };

    // Every letter comes in; the cells are as given where the table stands whole.
    struct TableCase {
        const char* name;
        std::string rtf;
        std::string letters;
        std::vector<std::string> cells;
    } const tableCases[] = {
        {"in a cell", "{\\rtf1\\trowd\\cellx2000\\cellx4000\\pard\\intbl a\\'lpb\\cell c\\cell\\row\\pard after\\par more}",
         "abcaftermore", {"ab", "c"}},
        {"in a row's definition",
         "{\\rtf1\\trowd\\trgaph108\\'lp\\cellx2000\\cellx4000\\pard\\intbl a\\cell b\\cell\\row\\pard after\\par more}",
         "abaftermore", {"a", "b"}},
        {"in the second row's definition",
         "{\\rtf1\\trowd\\cellx2000\\cellx4000\\pard\\intbl a\\cell b\\cell\\row"
         "\\trowd\\'lp\\cellx2000\\cellx4000\\pard\\intbl c\\cell d\\cell\\row\\pard after\\par more}",
         "abcdaftermore", {"a", "b", "c", "d"}},
        // The text after a paragraph ends the first table; the row after it is read as text.
        {"in a row's definition after a paragraph",
         "{\\rtf1\\trowd\\cellx2000\\cellx4000\\pard\\intbl a\\cell b\\cell\\row"
         "\\pard\\trowd\\'lp\\cellx2000\\cellx4000\\pard\\intbl c\\cell d\\cell\\row\\pard after\\par more}",
         "abcdaftermore", {"a", "b"}},
    };
    for (const TableCase& c : tableCases) {
        SCOPED_TRACE(c.name);
        doc.Reset();
        EXPECT_EQ(Read(c.rtf), 1);
        const auto tables = ObjectsOf<CFakeTable>(doc);
        ASSERT_EQ(tables.size(), 1u);
        const CFakeTable& t = *tables[0];
        std::vector<std::string> cells;
        for (int r = 0; r < t.m_rows; ++r)
            for (int k = 0; k < t.m_columns; ++k) cells.push_back(plat::Utf16ToUtf8(t.CellText(r, k)));
        EXPECT_EQ(cells, c.cells);
        EXPECT_EQ(letters(), c.letters);
    }

    // A destination word without its opening brace, in a paragraph or in place of a cell's
    // \cell, opens nothing: every letter of the text, the rows after it and the text after
    // the table comes in.
    struct Place {
        const char* name;
        std::string rtf;
        std::string letters;
    } const places[] = {
        {"in a paragraph", "{\\rtf1\\pard alpha bravo\\par\n\\pard charlie WORD delta\\par\n\\pard echo foxtrot\\par}",
         "alphabravocharliedeltaechofoxtrot"},
        {"in a cell",
         "{\\rtf1\\pard before\\par\n"
         "\\trowd\\cellx2000\\cellx4000\\pard\\intbl alpha\\cell bravo\\cell\\row\n"
         "\\trowd\\cellx2000\\cellx4000\\pard\\intbl charlie WORD\n\\pard\\intbl delta\\cell\\row\n"
         "\\trowd\\cellx2000\\cellx4000\\pard\\intbl echo\\cell foxtrot\\cell\\row\n"
         "\\pard after\\par more\\par}",
         "alphabravocharliedeltaechofoxtrotbeforeaftermore"},
    };
    for (const char* word : {"\\shp", "\\object", "\\pict", "\\fonttbl", "\\footnote", "\\stylesheet", "\\info",
                             "\\listtable", "\\fldinst", "\\*\\themedata"}) {
        for (const Place& p : places) {
            SCOPED_TRACE(std::string(word) + " " + p.name);
            std::string rtf = p.rtf;
            rtf.replace(rtf.find("WORD"), 4, word);
            doc.Reset();
            EXPECT_EQ(Read(rtf), 1);
            EXPECT_EQ(letters(), p.letters);
        }
    }
}

TEST_F(RtfReaderTest, FootnotesAreMarkedAndFollowTheBody)
{
    ASSERT_EQ(Read("{\\rtf1 a{\\footnote {x}}b{\\footnote {\\fs24 y}}c}"), 1);
    EXPECT_EQ(BodyText(doc), "a(1)b(2)c\n(1)x\n(2)y");
    EXPECT_EQ(FormatOf(doc, "(", 0)->m_position, 1);
    EXPECT_EQ(FormatOf(doc, "(", 1)->m_position, 1);
    EXPECT_EQ(FormatOf(doc, "(", 2)->m_position, 0);
    EXPECT_EQ(FormatOf(doc, "(", 2)->m_size, 158);
    EXPECT_EQ(FormatOf(doc, "x")->m_size, 180);
    EXPECT_EQ(FormatOf(doc, "y")->m_size, 240);
}

TEST_F(RtfReaderTest, ReadFileSendsThePageSetupAndAMissingFileNothing)
{
    CRtfReader missing;
    PrepareImportSink(doc, ImportMode::kOpen);
    const CDocHeader before = *doc.GetHeader();
    EXPECT_EQ(missing.ReadFile("/nonexistent/file.rtf"), 0);
    EXPECT_EQ(doc.GetHeader()->GetPaperSize(), before.GetPaperSize());

    const std::string path = plat::TempDirUtf8() + "reader_file.rtf";
    std::ofstream(path) << "{\\rtf1\\paperw11906\\paperh16838 file\\par {\\footnote {n}}}";
    CRtfReader reader;
    EXPECT_EQ(reader.ReadFile(path), 1);
    std::filesystem::remove(path);
    EXPECT_EQ(doc.GetHeader()->GetPaperSize(), plat::Size(210, 297));
    EXPECT_EQ(doc.GetHeader()->m_marginLeft, 31);
    EXPECT_EQ(BodyText(doc), "file\n(1)\n(1)n");
}

} // namespace
