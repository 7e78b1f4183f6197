// PageDown and PageUp through a table laid out over pages, from the body's text and from a
// cell: the caret goes a page key's distance at every press and stops in the table's rows
// on each of its pages; and a body selection that carries the table draws it as selected.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "control/object_kinds.h"
#include "document/doc_body.h"
#include "document/float_object.h"
#include "document/format_state.h"
#include "document/ql_doc.h"
#include "document/text_item.h"
#include "io/rtf/rtf_importer.h"
#include "objects/table_cell.h"
#include "objects/table_grid.h"
#include "objects/table_object.h"
#include "platform/base/system.h"
#include "tests/support/headless_windows.h"
#include "tests/support/pixel_probe.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Canvas;

// A4: two paragraphs, a table of 81 rows of four cells "r<row>c<column>" over two pages,
// then enough paragraphs for a third page.
std::string LongTableRtf()
{
    std::string s = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}"
                    "\\paperw11906\\paperh16838\\margl1800\\margr1800\\margt1440\\margb1440\n"
                    "\\pard\\plain\\f0\\fs24 Title\\par\\pard\\plain\\f0\\fs24 Text above the table.\\par\n";
    for (int r = 0; r < 81; ++r) {
        s += "\\trowd\\trgaph108\\cellx2075\\cellx4150\\cellx6225\\cellx8300\\pard\\plain\\intbl\\f0\\fs24 ";
        // Appended piece by piece: GCC 12 at -O3 takes "r" + std::to_string(r) for a copy
        // larger than any object (-Wstringop-overflow).
        for (int c = 0; c < 4; ++c) s.append("r").append(std::to_string(r)).append("c").append(std::to_string(c)).append("\\cell ");
        s += "\\row\n";
    }
    s += "\\pard\\plain\\f0\\fs24 Text after the table.\\par\n";
    for (int k = 0; k < 60; ++k) s += "\\pard\\plain\\f0\\fs24 Paragraph " + std::to_string(k) + ".\\par\n";
    return s + "}";
}

// Where the caret is: the row of the cell that holds it (-1 in the body's text) and its
// line's top on the desk.
struct Place {
    int row = -1;
    std::int64_t lineTop = 0;
};

class LongTableKeys : public testing::Test {
protected:
    static void SetUpTestSuite() { RegisterRtfImporter(); }
    void SetUp() override
    {
        RegisterObjectKinds();
        m_dir = plat::MakePrivateTempDir(plat::TempDirUtf8());
        const fs::path file = fs::path(m_dir) / "table.rtf";
        std::ofstream(file, std::ios::binary) << LongTableRtf();
        ASSERT_EQ(doc.OpenRtf(plat::Utf8ToUtf16(file.string()), false), 1);
        ASSERT_EQ(Pieces().size(), 2u);
        ASSERT_GE(doc.GetPageCount(), 3);
    }
    void TearDown() override
    {
        UnregisterDocObjects();
        fs::remove_all(m_dir);
    }

    CDocBody& Body() { return *doc.GetBody(); }
    std::vector<CTableObject*> Pieces()
    {
        std::vector<CTableObject*> pieces;
        for (int k = 0; k < Body().GetObjectCount(); ++k)
            if (auto* table = dynamic_cast<CTableObject*>(Body().GetObject(k))) pieces.push_back(table);
        return pieces;
    }
    // The piece and the cell of column 2 in the row, by its text.
    const CTableCell* CellOfRow(int row, const CTableObject** piece = nullptr)
    {
        const std::u16string text = plat::Utf8ToUtf16(std::string("r").append(std::to_string(row)).append("c2"));
        for (const CTableObject* table : Pieces()) {
            const CTableGrid& grid = *table->GetGrid();
            for (int r = 0; r < grid.GetRows(); ++r) {
                const CTableCell* cell = grid.GetCell(r, 2);
                if (cell->GetText(0, cell->GetCount() - 1) != text) continue;
                if (piece) *piece = table;
                return cell;
            }
        }
        ADD_FAILURE() << "no row " << row;
        return nullptr;
    }
    // A click in the middle of the row's cell of column 2.
    void ClickRow(int row)
    {
        const CTableObject* piece = nullptr;
        const CTableCell* cell = CellOfRow(row, &piece);
        ASSERT_NE(cell, nullptr);
        const int x = piece->m_bounds.left + cell->m_x + cell->m_cellWidth / 2;
        const int y = piece->m_bounds.top + cell->m_y + cell->m_cellHeight / 2;
        Body().OnLButtonDown(x, y, false);
        Body().OnLButtonUp(x, y);
    }
    // The top of the line of an item of the body or a cell, on the desk.
    static std::int64_t LineTop(const CTextFlow& text, int index)
    {
        const CTextItem& item = *text.GetItem(index);
        return std::int64_t(text.GetItemPagePos(CTextPos(index, text.GetName())).y) - item.GetTop() + item.GetLineTop();
    }
    // The tops of every line of the body's text and of the cells, in order.
    std::vector<std::int64_t> LineTops()
    {
        std::vector<std::int64_t> tops;
        for (int i = 0; i < Body().GetCount(); ++i) tops.push_back(LineTop(Body(), i));
        for (const CTableObject* piece : Pieces())
            piece->GetGrid()->ForEachCell([&](const CTableCell& cell) {
                for (int i = 0; i < cell.GetCount(); ++i) tops.push_back(LineTop(cell, i));
            });
        std::sort(tops.begin(), tops.end());
        return tops;
    }
    Place Now()
    {
        const CTextFlow& focus = *doc.GetFormatState()->GetFocusObject();
        Place place{-1, LineTop(focus, focus.GetCaretPos().m_index)};
        if (&focus != &Body()) {
            const std::string text = plat::Utf16ToUtf8(focus.GetText(0, focus.GetCount() - 1));
            place.row = std::stoi(text.substr(1));
        }
        return place;
    }
    int PageOf(std::int64_t y) const
    {
        const int first = doc.GetPageRect(0).top, pitch = doc.GetPageRect(1).top - first;
        return static_cast<int>((y - first) / pitch);
    }

    CHeadlessWindows window;
    CQlDoc doc{&window, &window};
    std::string m_dir;
};

// From the start of the text or a cell near the table's top down to the end, and from the
// end or a cell near its foot up to the start, by the move of a view of 600 and of 250
// pixels: every press moves the caret that way and asks the view to follow it, to the line
// at the point or, where none stands there (between two pages' text), on to the first past
// it, never over a line of the text or of a cell; the rows it stops in come in order, and
// it stops in the table on both its pages.
TEST_F(LongTableKeys, PageDownAndPageUpStopInTheRowsOnEveryPage)
{
    struct Row {
        const char* from;
        int clickedRow; // -1: from the start (down) or the end (up) of the text
        bool down;
    };
    const Row rows[] = {
        {"the start of the text", -1, true},
        {"a cell of row 6", 6, true},
        {"the end of the text", -1, false},
        {"a cell of row 79", 79, false},
    };
    const std::vector<std::int64_t> tops = LineTops();
    for (const int pixels : {600, 250}) {
        const int distance = doc.PixelsToTwips(pixels * 4 / 5);
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.from) + (row.down ? ", down" : ", up") + ", a view of " +
                         std::to_string(pixels) + " pixels");
            if (row.clickedRow >= 0) ClickRow(row.clickedRow);
            else if (row.down) Body().OnKeyCtrlHome(false);
            else Body().OnKeyCtrlEnd(false);
            Place was = Now();
            ASSERT_EQ(was.row, row.clickedRow);
            const int way = row.down ? 1 : -1;
            const std::int64_t end = Body().GetItem(row.down ? Body().GetCount() - 1 : 0)->GetLineTop();
            std::vector<int> piecePages; // the pages of the pieces the caret stopped in
            if (was.row >= 0) piecePages.push_back(PageOf(was.lineTop));
            for (int press = 0; was.lineTop != end; ++press) {
                ASSERT_LT(press, 200) << "the caret never reaches the end";
                const int scrolls = window.m_caretScrolls;
                if (row.down) Body().MoveDownBy(false, distance);
                else Body().MoveUpBy(false, distance);
                const Place now = Now();
                const std::string at = "press " + std::to_string(press) + " from " + std::to_string(was.lineTop) +
                                       (was.row >= 0 ? " in row " + std::to_string(was.row) : " in the text");
                ASSERT_GT((now.lineTop - was.lineTop) * way, 0) << at;
                const std::int64_t point = was.lineTop + way * distance;
                const auto [low, high] = std::minmax(point, now.lineTop);
                const auto passed = std::upper_bound(tops.begin(), tops.end(), low);
                EXPECT_TRUE(passed == tops.end() || *passed >= high)
                    << at << ": the line at " << *passed << " stands between the point " << point << " and the caret";
                EXPECT_GT(window.m_caretScrolls, scrolls) << at;
                if (now.row >= 0 && was.row >= 0) {
                    EXPECT_GT((now.row - was.row) * way, 0) << at;
                }
                if (now.row >= 0 && (piecePages.empty() || piecePages.back() != PageOf(now.lineTop)))
                    piecePages.push_back(PageOf(now.lineTop));
                was = now;
            }
            std::vector<int> tablePages;
            for (const CTableObject* piece : Pieces()) tablePages.push_back(PageOf(piece->m_bounds.top));
            if (!row.down) std::reverse(tablePages.begin(), tablePages.end());
            EXPECT_EQ(piecePages, tablePages) << "the pages the caret stopped in the table on";
            EXPECT_EQ(was.row, -1) << "the caret ends in the text";
        }
    }
}

// Shift+Up from the text after the table up into the text above it, and Shift+PageDown from
// the start over the table: the table goes with the selection and is drawn as selected, each
// of its pieces inverted; a selection that leaves it out leaves it as it is.
TEST_F(LongTableKeys, ASelectionThatCarriesTheTableDrawsItSelected)
{
    struct Row {
        const char* selection;
        void (*select)(CDocBody& body, int distance, int tableTop);
        bool carries;
    };
    const Row rows[] = {
        {"Shift+Up from the text after the table into the text above it",
         [](CDocBody& body, int, int tableTop) {
             body.OnKeyCtrlEnd(false);
             for (int k = 0; k < 100 && body.GetItem(body.GetCaretPos().m_index)->GetLineTop() > tableTop; ++k)
                 body.OnKeyUp(true);
         },
         true},
        {"Shift+PageDown from the start",
         [](CDocBody& body, int distance, int) {
             body.OnKeyCtrlHome(false);
             body.MoveDownBy(true, distance);
         },
         true},
        {"Shift+Down over the title",
         [](CDocBody& body, int, int) {
             body.OnKeyCtrlHome(false);
             body.OnKeyDown(true);
         },
         false},
    };
    const int distance = doc.PixelsToTwips(480);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.selection);
        row.select(Body(), distance, Pieces().front()->m_bounds.top);
        ASSERT_TRUE(Body().HasSelection());
        ASSERT_EQ(!Body().GetSelectionObjects().empty(), row.carries);
        for (const CTableObject* piece : Pieces()) {
            // The piece's middle drawn alone at zoom 1, where its box inverted is black.
            const plat::Rect& box = piece->m_bounds;
            const int x = doc.TwipsToPixels((box.left + box.right) / 2), y = doc.TwipsToPixels((box.top + box.bottom) / 2);
            Canvas c(40, 40);
            Body().DrawCaret(c.dc, 1.0, 20 - x, 20 - y);
            EXPECT_EQ(c.At(20, 20), row.carries ? testsupport::kBlack : testsupport::kWhite)
                << "the piece on page " << PageOf(box.top);
        }
    }
}

} // namespace
