// Where the RTF of an export and of a copy puts the page objects: documents opened from RTF,
// each with one object followed by text on its page or not (a table ending its page or the
// document, a table laid out over pages, a picture at a page's foot), written and read
// back. The text, the objects among it and the rows of each table come back in their
// order, a table over pages as one table, and a copy carries the objects its cut takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "control/object_kinds.h"
#include "document/doc_commands.h"
#include "document/float_object.h"
#include "document/table_build_target.h"
#include "io/rtf/rtf_importer.h"
#include "platform/ui/clipboard.h"
#include "tests/document/html_rtf_export_support.h"
#include "tests/document/test_object.h"
#include "tests/io/pdf_support.h"

using namespace exporttest;

namespace {

std::string Paragraph(const std::string& text)
{
    return "\\pard\\plain\\f0\\fs24 " + text + "\\par\n";
}

std::string Rows(int count)
{
    std::string s;
    for (int r = 0; r < count; ++r) {
        s += "\\trowd\\trgaph108\\cellx3000\\cellx6000\\pard\\plain\\intbl\\f0\\fs24 ";
        s.append("a").append(std::to_string(r)).append("\\cell b").append(std::to_string(r)).append("\\cell \\row\n");
    }
    return s;
}

std::string Fillers(int from, int count)
{
    std::string s;
    for (int k = from; k < from + count; ++k) s += Paragraph("Filler " + std::to_string(k) + ".");
    return s;
}

// A4 with 1-inch margins.
std::string Document(const std::string& body)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}"
           "\\paperw11906\\paperh16838\\margl1800\\margr1800\\margt1440\\margb1440\n" +
           body + "}";
}

// The rows of the table that object k begins, its pieces included.
int TableRows(CDocBody& body, int k)
{
    int rows = 0;
    do {
        if (auto* table = dynamic_cast<CTableBuildTarget*>(body.GetObject(k))) rows += table->CountRows();
        ++k;
    } while (k < body.GetObjectCount() && body.GetObject(k)->m_goesOn && body.GetObject(k - 1)->IsTable());
    return rows;
}

// The document as it stands, top to bottom: each paragraph with text, and each object (a
// table with its pieces) where its top is, as "table <rows>" or "picture".
std::vector<std::string> ReadingOrder(CDocBody& body)
{
    struct Placed {
        int top;
        std::string what;
    };
    std::vector<Placed> placed;
    std::u16string text;
    int top = 0;
    for (int i = 0; i < body.GetCount(); ++i) {
        const CTextItem& item = *body.GetItem(i);
        if (item.IsDeleted() || item.GetNodeType() == kItemAnchor) continue;
        if (IsParaEndType(item.GetNodeType())) {
            if (!text.empty()) placed.push_back({top, plat::Utf16ToUtf8(text)});
            text.clear();
            continue;
        }
        if (text.empty()) top = item.GetTop();
        text += item.GetNodeType() == kItemSpace ? u' ' : item.GetCode();
    }
    for (int k = 0; k < body.GetObjectCount(); ++k) {
        const CFloatObject& object = *body.GetObject(k);
        if (object.m_goesOn && k > 0 && body.GetObject(k - 1)->IsTable()) continue;
        placed.push_back({object.m_bounds.top,
                          object.IsTable() ? "table " + std::to_string(TableRows(body, k)) : "picture"});
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.top < b.top; });
    std::vector<std::string> order;
    for (const Placed& p : placed) order.push_back(p.what);
    return order;
}

int CountTables(CDocBody& body)
{
    int tables = 0;
    for (int k = 0; k < body.GetObjectCount(); ++k)
        if (body.GetObject(k)->IsTable() && !(body.GetObject(k)->m_goesOn && k > 0 && body.GetObject(k - 1)->IsTable()))
            ++tables;
    return tables;
}

// The index of the first item below the object's top-left corner or level with it and to
// its right; the count when none.
int FirstItemAfter(CDocBody& body, const CFloatObject& object)
{
    const auto after = [&](const CTextItem& item) {
        return item.GetTop() > object.m_bounds.top ||
               (item.GetTop() == object.m_bounds.top && item.GetLeft() > object.m_bounds.left);
    };
    int i = 0;
    while (i < body.GetCount() && !after(*body.GetItem(i))) ++i;
    return i;
}

std::string TextOf(CDocBody& body, int from, int to)
{
    std::u16string text;
    for (int i = from; i < to; ++i) text += body.GetItem(i)->GetNodeType() == kItemSpace ? u' ' : body.GetItem(i)->GetCode();
    return plat::Utf16ToUtf8(text);
}

class RtfObjectPlaces : public testing::Test {
protected:
    static void SetUpTestSuite() { RegisterRtfImporter(); }
    void SetUp() override
    {
        RegisterObjectKinds();
        m_dir = pdftest::Dir("rtf-places");
    }
    void TearDown() override { UnregisterDocObjects(); }

    void Open(ExportDoc& d, const std::string& rtf, const std::string& name)
    {
        const std::string path = m_dir + name;
        testsupport::WriteFile(path, std::vector<std::uint8_t>(rtf.begin(), rtf.end()));
        ASSERT_EQ(d.doc.OpenRtf(pdftest::U(path), false), 1);
    }

    // The RTF written by the export, and put on the clipboard by a copy of the selection.
    std::string Exported(ExportDoc& d)
    {
        const std::string path = m_dir + "export.rtf";
        EXPECT_EQ(d.doc.ExportRtf(pdftest::U(path)), 1);
        return pdftest::Text(testsupport::ReadFile(path));
    }
    std::string Copied(ExportDoc& d)
    {
        d.window.m_clipboard.clear();
        EXPECT_TRUE(d.doc.EditCopy());
        const auto rtf = d.window.m_clipboard.find(kRtfClipboardFormat);
        return rtf == d.window.m_clipboard.end() ? std::string() : pdftest::Text(rtf->second);
    }

    // "Before.", a table of five rows that ends the first page, and "After." too tall for
    // the room left below it: filler paragraphs above take the room the table leaves.
    std::string TableEndingItsPage()
    {
        ExportDoc probe;
        Open(probe, Document(Fillers(0, 2) + Paragraph("Before.") + Rows(5)), "probe.rtf");
        CDocBody& body = probe.Body();
        if (body.GetObjectCount() != 1) return {};
        int second = 0;
        while (!IsParaEndType(body.GetItem(second)->GetNodeType())) ++second;
        const int pitch = body.GetItem(second + 1)->GetTop() - body.GetItem(0)->GetTop();
        const int room = body.GetPageFrame(0).m_rect.bottom - body.GetObject(0)->m_bounds.bottom;
        return Document(Fillers(0, 2 + room / pitch) + Paragraph("Before.") + Rows(5) +
                        "\\pard\\plain\\f0\\fs96 After.\\par\n");
    }

    std::string m_dir;
};

TEST_F(RtfObjectPlaces, ExportedAndCopiedObjectsStandWhereTheyStood)
{
    struct Case {
        const char* name;
        std::string rtf;
        // A picture is added at the foot of the first page.
        bool picture;
        // The first item the object stands before is on a later page than the object.
        bool followedOnLaterPage;
        // Read back, it takes as many pages (our own files read with wider line spacing:
        // only where the paragraphs leave room for it).
        bool samePages;
    };
    const Case cases[] = {
        {"a table followed on its page", Document(Paragraph("Before.") + Rows(5) + Paragraph("After.")), false, false,
         true},
        {"a table ending its page", TableEndingItsPage(), false, true, false},
        {"a table ending the document", Document(Paragraph("Before.") + Rows(5) + "\\pard\\par\n"), false, false, true},
        {"a table over two pages",
         Document(Paragraph("Title") + Paragraph("Text above the table.") + Rows(60) +
                  Paragraph("Text after the table.")),
         false, true, true},
        {"a picture at a page's foot", Document(Fillers(0, 60)), true, true, false},
    };
    objtest::ScopedTestKind pictures;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExportDoc d;
        Open(d, c.rtf, "original.rtf");
        CDocBody& body = d.Body();
        if (c.picture) {
            const plat::Rect frame = body.GetPageFrame(0).m_rect;
            body.AddObject(objtest::NewObject(&d.doc, frame.left + 1000, frame.bottom - 900, 1500, 800, kWrapNone));
            body.BuildPageRegions();
            body.RelayoutWhole();
            for (int k = 0; k < 8 && body.HasObjectToMove(); ++k) body.RelayoutWhole();
        }
        ASSERT_GE(body.GetObjectCount(), 1);
        const CFloatObject& object = *body.GetObject(0);
        const int pageBottom = body.GetPageFrame(0).m_rect.bottom;
        const int next = FirstItemAfter(body, object);
        ASSERT_LT(next, body.GetCount());
        ASSERT_EQ(body.GetItem(next)->GetTop() >= pageBottom, c.followedOnLaterPage);
        ASSERT_LT(object.m_bounds.top, pageBottom);
        const std::vector<std::string> order = ReadingOrder(body);
        const int pages = d.doc.GetPageCount();

        // The export opened again: the same order and pages, and as many tables; a table's
        // rows one after the other, with no paragraph between them.
        const std::string file = Exported(d);
        const size_t firstRow = file.find("\\trowd"), lastRow = file.rfind("\\row");
        if (firstRow != std::string::npos) {
            EXPECT_EQ(file.substr(firstRow, lastRow - firstRow).find("{\\par}"), std::string::npos);
        }
        ExportDoc back;
        Open(back, file, "back.rtf");
        EXPECT_EQ(ReadingOrder(back.Body()), order);
        if (c.samePages) {
            EXPECT_EQ(back.doc.GetPageCount(), pages);
        }
        EXPECT_EQ(CountTables(back.Body()), CountTables(body));

        // The copy of the whole text, and of the paragraph whose end carries the object (the
        // object its last thing): each offers RTF holding what it carries, in its order.
        int end = 0;
        while (end < body.GetCount() &&
               !(IsParaEndType(body.GetItem(end)->GetNodeType()) &&
                 static_cast<const CParaEndItem*>(body.GetItem(end))->GetName() == object.m_anchorName))
            ++end;
        ASSERT_LT(end, body.GetCount());
        int start = end;
        while (start > 0 && !IsParaEndType(body.GetItem(start - 1)->GetNodeType())) --start;
        const auto paragraph = std::find(order.begin(), order.end(), TextOf(body, start, end));
        ASSERT_LT(paragraph + 1, order.end());
        const struct {
            const char* name;
            int from, to;
            std::vector<std::string> order;
        } selections[] = {
            {"all", 0, body.GetCount() - 1, order},
            {"the paragraph the object follows", start, end + 1, {*paragraph, *(paragraph + 1)}},
        };
        for (const auto& s : selections) {
            SCOPED_TRACE(s.name);
            body.SetSelection(CTextPos(s.to, body.GetName()), CTextPos(s.from, body.GetName()));
            ExportDoc pasted;
            Open(pasted, Copied(d), "copied.rtf");
            EXPECT_EQ(ReadingOrder(pasted.Body()), s.order);
        }
    }
}

} // namespace
