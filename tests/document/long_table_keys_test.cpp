// PageDown and PageUp through a table laid out over pages, from the body's text and from a
// cell, in windows of several sizes: the view goes four fifths of its height at every
// press and the caret lands in it, in the table's rows on each of its pages, and comes
// back as many presses the other way; and a body selection that carries the table draws
// it as selected.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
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

// The views the page keys go through, each a canvas of its size over the desk.
struct Window {
    int width;
    int height;
};
constexpr Window kWindows[] = {{803, 810}, {1000, 1060}, {600, 420}, {400, 250}};

// Where the page keys start: the start or the end of the text, or a click in a row's cell.
struct Start {
    const char* from;
    int clickedRow; // -1: from the start (down) or the end (up) of the text
    bool down;
};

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
    // The line boxes of the body's text and of the cells on the desk (pixels, top and
    // bottom).
    std::vector<std::pair<int, int>> LineBoxes()
    {
        std::vector<std::pair<int, int>> boxes;
        auto add = [&](const CTextFlow& text) {
            for (int i = 0; i < text.GetCount(); ++i) {
                const std::int64_t top = LineTop(text, i);
                boxes.emplace_back(doc.TwipsToPixels(int(top)),
                                   doc.TwipsToPixels(int(top + text.GetItem(i)->GetLineHeight())));
            }
        };
        add(Body());
        for (const CTableObject* piece : Pieces()) piece->GetGrid()->ForEachCell(add);
        return boxes;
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
    // The view: a canvas of the window's size over the whole desk, at its top, keeping a
    // caret the canvas's margins from its edges.
    void ShowIn(const Window& size)
    {
        window.m_clientSize = plat::Size(size.width, size.height);
        window.m_caretArea = plat::Rect(32, 32, size.width - 64, size.height - 64);
        const plat::Size desk = doc.GetTotalExtent();
        window.m_deskSize = plat::Size(doc.TwipsToPixels(desk.cx), doc.TwipsToPixels(desk.cy));
        window.m_scroll = plat::Point();
    }
    // The caret at the start or the end of the text or in the row's cell, and the view
    // over it: at the desk's top, or the caret halfway down.
    void StartAt(const Start& start)
    {
        // Out of a cell being edited first: the keys would go to its table.
        Body().DeselectAll();
        doc.GetFormatState()->SetFocusObject(&Body());
        if (start.clickedRow >= 0) ClickRow(start.clickedRow);
        else if (start.down) Body().OnKeyCtrlHome(false);
        else Body().OnKeyCtrlEnd(false);
        const int bottom = window.m_deskSize->cy - window.m_clientSize.cy;
        window.m_scroll.y = start.clickedRow < 0 && start.down ? 0 : std::clamp(CaretOnDesk() - window.m_clientSize.cy / 2, 0, bottom);
    }
    // The top of the caret's item on the desk, pixels.
    int CaretOnDesk()
    {
        const CTextFlow& focus = *doc.GetFormatState()->GetFocusObject();
        return doc.TwipsToPixels(focus.GetItemPagePos(focus.GetCaretPos()).y);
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

// PageDown from the start of the text or a cell near the table's top, PageUp from the end
// or a cell near its foot, in windows of several sizes: each press moves the view four
// fifths of its height (each view overlaps the one before) until the desk's end stops it,
// and the caret lands in the new view, so that every line of the text and of the cells on
// the way is shown whole in some view; where the view stops the caret goes to the last
// (first) place.
TEST_F(LongTableKeys, PageKeysMoveTheViewFourFifthsAndTheCaretInIt)
{
    const Start starts[] = {
        {"the start of the text", -1, true},
        {"a cell of row 6", 6, true},
        {"the end of the text", -1, false},
        {"a cell of row 79", 79, false},
    };
    const std::vector<std::pair<int, int>> lines = LineBoxes();
    for (const Window& size : kWindows) {
        ShowIn(size);
        const int distance = doc.PixelsToTwips(size.height * 4 / 5), move = doc.TwipsToPixels(distance);
        for (const Start& start : starts) {
            SCOPED_TRACE(std::string(start.from) + (start.down ? ", down" : ", up") + ", a window of " +
                         std::to_string(size.width) + " x " + std::to_string(size.height));
            StartAt(start);
            ASSERT_EQ(Now().row, start.clickedRow);
            const int way = start.down ? 1 : -1;
            std::vector<int> views = {window.m_scroll.y};
            const int end = start.down ? Body().GetCount() - 1 : 0;
            for (int press = 0; doc.GetFormatState()->GetFocusObject() != &Body() || Body().GetCaretPos().m_index != end;
                 ++press) {
                ASSERT_LT(press, 200) << "the caret never reaches the end";
                if (start.down) Body().MoveDownBy(false, distance);
                else Body().MoveUpBy(false, distance);
                const int view = window.m_scroll.y;
                const std::string at = "press " + std::to_string(press) + " from the view at " + std::to_string(views.back());
                views.push_back(view);
                // Where the view stops at the desk's end the caret goes to the end.
                if (view - views[views.size() - 2] != way * move) {
                    EXPECT_EQ(view, start.down ? window.m_deskSize->cy - size.height : 0) << at;
                    EXPECT_EQ(doc.GetFormatState()->GetFocusObject(), &Body()) << at;
                    EXPECT_EQ(Body().GetCaretPos().m_index, end) << at;
                    break;
                }
                // Past the text's end the caret goes to it and the view follows it there.
                if (doc.GetFormatState()->GetFocusObject() == &Body() && Body().GetCaretPos().m_index == end) break;
                const int caret = CaretOnDesk();
                EXPECT_GE(caret, view) << at;
                EXPECT_LT(caret, view + size.height) << at;
            }
            EXPECT_EQ(doc.GetFormatState()->GetFocusObject(), &Body());
            EXPECT_EQ(Body().GetCaretPos().m_index, start.down ? Body().GetCount() - 1 : 0) << "the caret at the end";
            // The lines from the first view on that way.
            for (const auto& [top, bottom] : lines) {
                if (start.down ? top < views.front() : bottom > views.front() + size.height) continue;
                EXPECT_TRUE(std::any_of(views.begin(), views.end(),
                                        [&](int view) { return view <= top && bottom <= view + size.height; }))
                    << "the line at " << top << " is shown in no view";
            }
        }
    }
}

// k PageDowns then k PageUps, and k PageUps then k PageDowns, from the text and from a cell,
// short of the desk's ends: the caret comes back to where it was, in the same text.
TEST_F(LongTableKeys, PageKeysThereAndBackReturnTheCaret)
{
    const Start starts[] = {
        {"the start of the text", -1, true},
        {"a cell of row 6", 6, true},
        {"a cell of row 40", 40, true},
        {"a cell of row 79", 79, false},
        {"the end of the text", -1, false},
    };
    for (const Window& size : kWindows) {
        ShowIn(size);
        const int distance = doc.PixelsToTwips(size.height * 4 / 5);
        for (const Start& start : starts) {
            StartAt(start);
            const CTextFlow* text = doc.GetFormatState()->GetFocusObject();
            const CTextPos caret = text->GetCaretPos();
            for (const int k : {1, 2, 3}) {
                SCOPED_TRACE(std::string(start.from) + ", " + std::to_string(k) + (start.down ? " down" : " up") +
                             " and back, a window of " + std::to_string(size.width) + " x " + std::to_string(size.height));
                const int view = window.m_scroll.y;
                for (int press = 0; press < k; ++press)
                    start.down ? Body().MoveDownBy(false, distance) : Body().MoveUpBy(false, distance);
                // An end reached there leaves nothing to come back to.
                if (std::abs(window.m_scroll.y - view) != k * doc.TwipsToPixels(distance)) break;
                for (int press = 0; press < k; ++press)
                    start.down ? Body().MoveUpBy(false, distance) : Body().MoveDownBy(false, distance);
                EXPECT_EQ(window.m_scroll.y, view);
                EXPECT_EQ(doc.GetFormatState()->GetFocusObject(), text);
                EXPECT_EQ(doc.GetFormatState()->GetFocusObject()->GetCaretPos(), caret);
            }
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
