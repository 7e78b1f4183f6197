// "内容溢出!" (the content runs past the 500th page) is shown once for each operation that
// runs into the overflow, however many layouts the operation takes: an open of a long RTF
// or native file, a paste of text with objects, a keystroke at the limit, an append.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "control/object_kinds.h"
#include "document/doc_body.h"
#include "io/rtf/rtf_importer.h"
#include "platform/base/system.h"
#include "platform/ui/message_box.h"
#include "tests/document/test_object.h"
#include "tests/support/headless_windows.h"

namespace {

// Pages that hold one short line each: 30 x 20 mm with 5 mm margins.
constexpr plat::Rect kTinyMargins{5, 5, 5, 5};
constexpr plat::Size kTinyPaper{30, 20};

int OverflowBoxes()
{
    int n = 0;
    for (const plat::MessageBoxRecord& r : plat::GetMessageBoxLog())
        if (r.text == u"内容溢出!") ++n;
    return n;
}

// An RTF of `paragraphs` one-line paragraphs on the tiny page, then `tables` small tables
// each after a paragraph of its own.
std::string TinyRtf(int paragraphs, int tables)
{
    // Margins first: a paper the default margins leave no room on is refused.
    std::string rtf = "{\\rtf1\\margl283\\margr283\\margt283\\margb283\\paperw1701\\paperh1134\n";
    for (int i = 0; i < paragraphs; ++i) rtf += "p\\par\n";
    for (int t = 0; t < tables; ++t)
        rtf += "t\\par\\trowd\\cellx500\\cellx1000\\pard\\intbl a\\cell b\\cell\\row\n\\pard{after}\\par\n";
    return rtf + "end}";
}

std::string WriteFile(const std::string& name, const std::string& bytes)
{
    const std::string path = plat::TempDirUtf8() + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

class OverflowWarning : public testing::Test {
protected:
    static void SetUpTestSuite() { RegisterRtfImporter(); }
    void SetUp() override
    {
        RegisterObjectKinds();
        // The tests' boxes in place of the drawn shapes.
        kind.emplace();
        // The host answers every box; the log keeps what was shown.
        plat::SetMessageBoxHandler([](const plat::MessageBoxRecord&) { return plat::kIdOk; });
    }
    void TearDown() override
    {
        plat::SetMessageBoxHandler(nullptr);
        plat::ClearMessageBoxLog();
        kind.reset();
        UnregisterDocObjects();
    }

    // A document on the tiny page with `lines` one-line paragraphs, laid out.
    static void TinyLines(CQlDoc& doc, int lines)
    {
        doc.Reset();
        doc.SetPageSettings(kTinyMargins, kTinyPaper);
        CDocBody& body = *doc.GetBody();
        body.SetPageGeometry(kTinyMargins.left, kTinyMargins.top, kTinyMargins.right, kTinyMargins.bottom,
                             kTinyPaper.cx, kTinyPaper.cy);
        std::u16string text;
        for (int i = 0; i < lines; ++i) text += u"页\r";
        body.SetCaret(body.GetEndPos());
        body.InsertItemsAtCaret(text);
        body.BuildPageRegions();
        body.RelayoutWhole();
    }
    // The test kind's boxes below the last `count` paragraph ends before the final one.
    static void BoxesBelowLastParagraphs(CQlDoc& doc, int count)
    {
        CDocBody& body = *doc.GetBody();
        int placed = 0;
        for (int i = body.GetCount() - 2; i >= 0 && placed < count; --i) {
            if (!IsParaEndType(body.GetItem(i)->GetNodeType())) continue;
            const int top = body.GetItem(i)->GetTop() + 150;
            body.AddObject(objtest::NewObject(&doc, 400, top, 300, 100, kWrapBoth));
            ++placed;
        }
        body.BuildPageRegions();
        body.RelayoutWhole();
    }

    std::optional<objtest::ScopedTestKind> kind;
};

TEST_F(OverflowWarning, EachOperationThatOverflowsSaysSoOnce)
{
    struct Row {
        const char* operation;
        // Makes the document ready, untimed by the count; then runs the operation.
        std::function<void(CQlDoc&)> prepare;
        std::function<bool(CQlDoc&)> run;
    };
    const std::string longRtf = WriteFile("overflow-long.rtf", TinyRtf(1010, 4));
    const std::string appended = WriteFile("overflow-appended.rtf", TinyRtf(10, 4));
    const std::string native = plat::TempDirUtf8() + "overflow-long.qln";
    std::vector<std::uint8_t> block;

    const std::vector<Row> rows = {
        {"open of a long RTF", [](CQlDoc& d) { d.Reset(); },
         [&](CQlDoc& d) { return d.FileOpen(plat::Utf8ToUtf16(longRtf), false) == 1; }},
        {"open of a long native file with objects",
         [&](CQlDoc& d) {
             TinyLines(d, 520);
             BoxesBelowLastParagraphs(d, 6);
             ASSERT_EQ(d.FileSave(plat::Utf8ToUtf16(native)), 1);
             d.Reset();
         },
         [&](CQlDoc& d) { return d.FileOpen(plat::Utf8ToUtf16(native), false) == 1; }},
        {"paste of text with objects at the end",
         [&](CQlDoc& d) {
             TinyLines(d, 30);
             BoxesBelowLastParagraphs(d, 8);
             CDocBody& copied = *d.GetBody();
             copied.SetSelection(copied.GetEndPos(), copied.GetStartPos());
             block = copied.CopyTextBlock(true);
             TinyLines(d, 490);
             d.GetBody()->SetCaret(d.GetBody()->GetEndPos());
         },
         [&](CQlDoc& d) { return d.InsertArchiveBlock(block, kArchiveClipboard, true); }},
        {"a keystroke at the limit",
         [](CQlDoc& d) {
             TinyLines(d, 499);
             d.GetBody()->SetCaret(d.GetBody()->GetEndPos());
         },
         [](CQlDoc& d) {
             d.InsertChar(u'\r');
             return true;
         }},
        {"append of an RTF with tables",
         [](CQlDoc& d) { TinyLines(d, 496); },
         [&](CQlDoc& d) { return d.AppendRtf(plat::Utf8ToUtf16(appended)) == 1; }},
    };
    for (const Row& row : rows) {
        CHeadlessWindows window;
        CQlDoc doc{&window, &window};
        row.prepare(doc);
        plat::ClearMessageBoxLog();
        ASSERT_TRUE(row.run(doc)) << row.operation;
        EXPECT_EQ(doc.GetPageCount(), CDocBody::kMaxPages) << row.operation;
        EXPECT_EQ(OverflowBoxes(), 1) << row.operation;
        // The next operation that overflows says so again.
        plat::ClearMessageBoxLog();
        CDocBody& body = *doc.GetBody();
        body.SetCaret(body.GetEndPos());
        doc.InsertChar(u'x');
        EXPECT_EQ(OverflowBoxes(), 1) << "a keystroke after " << row.operation;
    }
    for (const std::string& path : {longRtf, appended, native}) std::remove(path.c_str());
}

} // namespace
