// A table in a document: saved and opened again, painted, typed into, and formatted
// through the document's commands on a selected table.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "document/doc_body.h"
#include "document/page_object_list.h"
#include "document/render_context.h"
#include "document/table_build_target.h"
#include "document/text_item.h"
#include "platform/file/archive.h"
#include "platform/file/file.h"
#include "tests/objects/table_support.h"
#include "tests/support/pixel_probe.h"

using namespace tabletest;

namespace {

class TableInDocument : public TableTest {
protected:
    static std::vector<std::uint8_t> ObjectRecord(CFloatObject& o)
    {
        plat::MemFile mem;
        plat::Archive ar(mem, plat::Archive::kStore);
        o.Save(ar, kArchiveFile, 0, 0);
        ar.Close();
        return mem.Detach();
    }
};

TEST_F(TableInDocument, ADocumentHoldingATableSavesAndOpensEqual)
{
    CTableObject& t = AddTable(3, 3);
    for (char16_t c : std::u16string(u"表格 text")) doc.InsertChar(c);
    Select(CCellPos(1, 1), CCellPos(2, 2));
    t.GetGrid()->MergeCells();
    t.GetGrid()->GetHorizontalLine(3, 0)->m_style = kLineSolid6;
    t.TakeGridSize();
    const auto path = std::filesystem::temp_directory_path() / ("quiln_table_" + std::to_string(::getpid()) + ".qln");
    const plat::String file = plat::Utf8ToUtf16(path.string());
    ASSERT_EQ(doc.FileSave(file), 1);

    doctest::ShownDoc again;
    ASSERT_EQ(again.doc.FileOpen(file, false), 1);
    std::filesystem::remove(path);
    ASSERT_EQ(again.Body().GetObjectCount(), 1);
    auto* opened = dynamic_cast<CTableObject*>(again.Body().GetObject(0));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->m_wrapMode, kWrapNone);
    EXPECT_EQ(opened->m_layer, 3);
    EXPECT_TRUE(GridIsSound(*opened->GetGrid()));
    EXPECT_EQ(Text(*opened->GetGrid()->GetCell(0, 0)), u"表格 text");
    t.SetSelected(false);
    CTableCell* first = t.GetGrid()->GetCell(0, 0);
    first->SetCaret(first->GetStartPos()); // a file keeps no caret
    EXPECT_EQ(ObjectRecord(*opened), ObjectRecord(t));
}

TEST_F(TableInDocument, TypingIntoACellRefitsTheTable)
{
    CTableObject& t = AddTable(3, 3);
    const int before = t.m_height;
    doc.InsertChar(u'x');
    EXPECT_EQ(Text(*t.GetGrid()->GetCell(0, 0)), u"x");
    for (int i = 0; i < 6; ++i) doc.InsertChar(u'\r');
    EXPECT_GT(t.m_height, before);
    EXPECT_EQ(t.m_height, t.GetGrid()->GetTotalHeight());
    EXPECT_TRUE(GridIsSound(*t.GetGrid()));
    doc.EditUndo();
    EXPECT_EQ(doc.GetBody()->GetObjectCount(), 1);
}

TEST_F(TableInDocument, FormatCommandsReachTheCellsOfTheSelectedTable)
{
    CTableObject& t = AddTable(3, 3);
    CTableGrid& g = *t.GetGrid();
    for (auto [r, c] : {std::pair{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 2}}) Type(r, c, u"abc");
    g.GetCell(0, 1)->SetCaret(CTextPos(1, g.GetCell(0, 1)->GetName()));
    ASSERT_EQ(doc.GetSelectedTableGrid(), &g);

    Select(CCellPos(0, 0), CCellPos(1, 1));
    doc.SetCharBold(1);
    for (auto [r, c] : {std::pair{0, 0}, {0, 1}, {1, 0}, {1, 1}}) {
        const CTableCell& cell = *g.GetCell(r, c);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(cell.GetItem(i)->GetFormat().m_bold, 1) << r << c << i;
    }
    EXPECT_EQ(g.GetCell(2, 2)->GetItem(0)->GetFormat().m_bold, 0);
    EXPECT_EQ(g.GetCell(0, 1)->GetCaretPos().m_index, 1); // the cell's own caret stays

    Select(CCellPos(2, 2));
    doc.SetParaFormat(kAlignCentre);
    EXPECT_EQ(g.GetCell(2, 2)->GetRunningParaFormat().m_align, kAlignCentre);
    EXPECT_EQ(g.GetCell(1, 1)->GetRunningParaFormat().m_align, kAlignLeft);
    const CTextItem* first = g.GetCell(2, 2)->GetItem(0);
    EXPECT_GT(first->GetLeft(), 100); // centred in an 820-twip frame

    // The table takes the grid's size after a command that grew it.
    doc.SetFontSize(1000);
    EXPECT_EQ(t.m_height, g.GetTotalHeight());
    EXPECT_GT(t.m_height, 1410);
}

// Typing keeps only the edited cell (with every cell's place) for undo. Undo and redo
// bring back exactly the records of the objects as they were, whether the keystroke left
// the grid alone, grew the cell's row or widened its column, and the table stays the
// same object.
TEST_F(TableInDocument, TypingInACellUndoesAndRedoesToTheSameRecords)
{
    for (int i = 0; i < 6; ++i) doc.InsertString(u"正文段落 body text\r");
    CTableObject& t = AddTable(4, 3);
    for (auto [r, c] : {std::pair{0, 0}, {0, 2}, {1, 0}, {3, 1}, {3, 2}}) Type(r, c, u"格 x");
    MergeRange(CCellPos(1, 1), CCellPos(2, 2));
    // A second object below the table, whose place follows the text when the table grows.
    auto below = std::make_unique<CTableObject>(&doc, nullptr);
    below->CreateGrid(1, 2);
    below->m_bounds = plat::Rect(2000, 9000, 2000 + below->m_width, 9000 + below->m_height);
    below->RecalcLayout();
    doc.GetBody()->AddObject(std::move(below));
    doc.GetBody()->BuildPageRegions();
    doc.GetBody()->RelayoutWhole();
    Select(CCellPos(2, 2));
    Grid().ActivateCurrentCell();

    auto objects = [&] {
        plat::MemFile mem;
        plat::Archive ar(mem, plat::Archive::kStore);
        doc.GetBody()->GetObjectList().Save(ar, kArchiveUndo);
        ar.Close();
        return mem.Detach();
    };
    // Plain letters, paragraph ends that grow the row, then characters too wide for the
    // column, which widen it.
    const plat::String typed = u"ab\r\r\r\r宽字 c";
    const size_t wideFrom = 6;
    std::vector<std::vector<std::uint8_t>> states{objects()};
    const int height = t.m_height, width = t.m_width;
    for (size_t k = 0; k < typed.size(); ++k) {
        if (k == wideFrom) {
            CTableCell& cell = *Grid().GetCell(2, 2);
            CCharFormat wide = cell.GetRunningCharFormat();
            wide.m_size = 1800;
            cell.SetRunningCharFormat(wide);
            states.back() = objects();
        }
        doc.InsertChar(typed[k]);
        states.push_back(objects());
    }
    ASSERT_GT(t.m_height, height);
    ASSERT_GT(t.m_width, width);
    const std::vector<std::uint8_t> typedState = states.back();

    for (size_t k = typed.size(); k-- > 0;) {
        doc.EditUndo();
        ASSERT_EQ(objects(), states[k]) << "undo back to " << k;
        EXPECT_EQ(doc.GetBody()->GetObject(0), &t) << "the table stays itself";
    }
    EXPECT_EQ(t.m_height, height);
    EXPECT_TRUE(GridIsSound(*t.GetGrid()));
    for (size_t k = 1; k <= typed.size(); ++k) {
        doc.EditRedo();
        ASSERT_EQ(objects(), states[k]) << "redo to " << k;
    }
    EXPECT_EQ(objects(), typedState);

    // Half undone, then a keystroke in another cell (whose text the activation selected):
    // undoing it lands on the same state again, and nothing is left to redo.
    for (int k = 0; k < 10; ++k) doc.EditUndo();
    EXPECT_EQ(objects(), states[typed.size() - 10]);
    State().m_currentCell = CCellPos(0, 0);
    State().m_rangeEndCell = CCellPos(0, 0);
    Grid().ActivateCurrentCell();
    const std::vector<std::uint8_t> branch = objects();
    doc.InsertChar(u'z');
    EXPECT_EQ(Text(*Grid().GetCell(0, 0)), u"z");
    EXPECT_FALSE(doc.CanRedo());
    doc.EditUndo();
    EXPECT_EQ(objects(), branch);
}

// A cell's undo record that no longer fits the grid (a row added by hand, with no undo
// step of its own) is refused: the table stays as it is, and the step goes.
TEST_F(TableInDocument, ACellUndoRecordThatNoLongerFitsIsRefused)
{
    CTableObject& t = AddTable(2, 2);
    doc.InsertChar(u'q');
    Grid().InsertRow();
    t.TakeGridSize();
    EXPECT_FALSE(doc.EditUndo());
    EXPECT_EQ(doc.GetBody()->GetObject(0), &t);
    EXPECT_EQ(Grid().GetRows(), 3);
    EXPECT_EQ(Text(*Grid().GetCell(0, 0)), u"q");
    EXPECT_FALSE(doc.CanUndo());
}

// A table appended over several pages stands in pieces, one table each. Typing, Backspace
// and Delete in a cell of the middle piece, or in the body's text above the table, keep
// that text and every piece's place for undo, not the pieces: each step's record is
// smaller than a page of them. Undo and redo bring back the same text, pieces and places,
// and every piece stays the same object. (A forward delete in a cell leaves the cell's
// frame as high as its text, which no record holds, so that step comes back to the same
// texts and places.)
TEST_F(TableInDocument, TypingBesideTheOtherPiecesOfALongTableUndoesWithoutThem)
{
    const auto path = std::filesystem::temp_directory_path() / ("quiln_pieces_" + std::to_string(::getpid()) + ".htm");
    {
        std::u16string html = u"\xFEFF<table>";
        for (int r = 0; r < 90; ++r) {
            const std::u16string name = plat::Utf8ToUtf16(std::to_string(r));
            html += u"<tr><td width=\"160\" height=\"30\">行" + name + u" 左边的文字</td><td width=\"240\">" + name +
                    u" right 右边</td></tr>";
        }
        html += u"</table>";
        std::ofstream out(path, std::ios::binary);
        for (char16_t c : html) out.put(static_cast<char>(c & 0xFF)).put(static_cast<char>(c >> 8));
    }
    auto record = [](CFloatObject& o) {
        plat::MemFile mem;
        plat::Archive ar(mem, plat::Archive::kStore);
        o.Save(ar, kArchiveUndo, 0, 0);
        ar.Close();
        return mem.Detach();
    };
    // The cell where the typing in a cell goes, the middle one of the middle piece as the
    // table was appended: found by its row over the pieces, as the row it grows deals the
    // rows over the pages again.
    int middleRow = 0;
    auto middleCell = [&]() -> CTableCell& {
        CDocBody& body = *doc.GetBody();
        int row = middleRow;
        for (int k = 0;; ++k) {
            CTableGrid& grid = *dynamic_cast<CTableObject&>(*body.GetObject(k)).GetGrid();
            if (row < grid.GetRows() || k + 1 == body.GetObjectCount())
                return *grid.GetCell(std::min(row, grid.GetRows() - 1), 1);
            row -= grid.GetRows();
        }
    };
    struct State {
        plat::String body;
        plat::String cell;
        std::vector<CFloatObject*> objects;
        std::vector<plat::Rect> places;
        std::vector<std::vector<std::uint8_t>> records;
        bool operator==(const State&) const = default;
    };
    auto state = [&] {
        CDocBody& body = *doc.GetBody();
        State s{body.GetText(0, body.GetCount()), Text(middleCell()), {}, {}, {}};
        for (int k = 0; k < body.GetObjectCount(); ++k) {
            s.objects.push_back(body.GetObject(k));
            s.places.push_back(body.GetObject(k)->m_bounds);
            s.records.push_back(record(*body.GetObject(k)));
        }
        return s;
    };
    // Where the typing goes: the caret in the text, which takes the focus.
    const struct {
        const char* name;
        std::function<CTextFlow&(TableInDocument&)> enter;
    } cases[] = {
        {"a cell of the middle piece",
         [&](TableInDocument& f) -> CTextFlow& {
             f.acting = dynamic_cast<CTableObject*>(f.doc.GetBody()->GetObject(1));
             f.acting->SetSelected(true);
             f.Select(CCellPos(f.Grid().GetRows() / 2, 1));
             f.Grid().ActivateCurrentCell();
             middleCell().SetCaret(CTextPos(2, middleCell().GetName()));
             return middleCell();
         }},
        {"the body above the table",
         [](TableInDocument& f) -> CTextFlow& {
             CDocBody& body = *f.doc.GetBody();
             f.State().SetFocusObject(&body);
             body.SetCaret(CTextPos(2, body.GetName()));
             return body;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.Reset();
        doc.InsertString(u"表格之前的正文 text before\r");
        ASSERT_EQ(doc.AppendTable(plat::Utf8ToUtf16(path.string())), 1);
        CDocBody& body = *doc.GetBody();
        ASSERT_GE(body.GetObjectCount(), 3);
        middleRow =
            body.GetObject(0)->GetTableRows()->CountRows() + body.GetObject(1)->GetTableRows()->CountRows() / 2;
        const CTextFlow& text = c.enter(*this);
        ASSERT_EQ(doc.GetFormatState()->GetFocusObject(), &text);
        const bool inCell = &text != &body;
        const plat::String before = text.GetText(0, text.GetCount() - 1);
        size_t largest = 0;
        for (int k = 0; k < body.GetObjectCount(); ++k) largest = std::max(largest, record(*body.GetObject(k)).size());

        // Letters, then paragraph ends that grow the cell's row and its piece or move the
        // pieces below the body's text, a Backspace (\b) among them, and a Delete (\x7F).
        const plat::String keys = u"abc\b\r\r\r\r\r\r\r\r\r\r\r\b字x\x7F";
        std::vector<State> states{state()};
        for (char16_t ch : keys) {
            if (ch == u'\b') doc.Backspace();
            else if (ch == u'\x7F') doc.EditDelete();
            else doc.InsertChar(ch);
            const plat::MemFile* step = doc.GetUndoStack().At(doc.GetUndoStack().Top());
            ASSERT_NE(step, nullptr);
            EXPECT_LT(step->GetLength(), largest) << "the step holds a piece";
            states.push_back(state());
        }
        // The Delete took the character after the typing.
        const plat::String typed = u"ab\n\n\n\n\n\n\n\n\n\n字x";
        EXPECT_EQ(inCell ? states.back().cell : states.back().body, before.substr(0, 2) + typed + before.substr(3));
        EXPECT_NE(states.back().places, states.front().places) << "the pieces neither grew nor moved";

        // The state after step `k`, after an undo or a redo brought it back.
        auto expectBack = [&](size_t k, const char* how) {
            const State now = state();
            if (inCell && k == keys.size()) {
                EXPECT_EQ(now.cell, states[k].cell);
                EXPECT_EQ(now.body, states[k].body);
                EXPECT_EQ(now.objects, states[k].objects);
                EXPECT_EQ(now.places, states[k].places);
            } else {
                EXPECT_EQ(now, states[k]) << how << k;
            }
        };
        for (size_t k = keys.size(); k-- > 0;) {
            doc.EditUndo();
            expectBack(k, "undo back to ");
        }
        for (int k = 0; k < body.GetObjectCount(); ++k)
            EXPECT_TRUE(GridIsSound(*dynamic_cast<CTableObject&>(*body.GetObject(k)).GetGrid()));
        for (size_t k = 1; k <= keys.size(); ++k) {
            doc.EditRedo();
            expectBack(k, "redo to ");
        }
    }
    std::filesystem::remove(path);
}

TEST_F(TableInDocument, PaintingDrawsNoRuleInsideAMergedCellAndSkipsStyle1)
{
    Make(3, 3);
    Select(CCellPos(0, 0), CCellPos(1, 0));
    Grid().MergeCells();
    Grid().GetHorizontalLine(3, 2)->m_style = kLineNone;
    testsupport::Canvas canvas(220, 120);
    {
        CRenderContext rc(&doc, canvas.dc);
        table->Draw(canvas.dc, 1.0, 0, 0, 1, rc);
        rc.Restore(canvas.dc);
    }
    if (const char* out = std::getenv("QUILN_TABLE_PNG")) canvas.bitmap->SavePng(plat::Utf8ToUtf16(out));
    // 15 twips to the pixel: columns at x 7, 67, 127, 187; rows at y 7, 33/34, 60, 87. The
    // probes keep clear of the paragraph marks at the cells' left.
    using testsupport::InkOn;
    EXPECT_EQ(InkOn(*canvas.bitmap, plat::Rect(20, 30, 64, 38)).count, 0) << "rule inside the merged cell";
    EXPECT_GT(InkOn(*canvas.bitmap, plat::Rect(80, 30, 124, 38)).count, 40) << "rule between rows 0 and 1";
    EXPECT_GT(InkOn(*canvas.bitmap, plat::Rect(80, 84, 124, 90)).count, 40) << "bottom rule, column 1";
    EXPECT_EQ(InkOn(*canvas.bitmap, plat::Rect(140, 84, 184, 90)).count, 0) << "bottom rule of style 1";
    EXPECT_GT(InkOn(*canvas.bitmap, plat::Rect(4, 10, 10, 80)).count, 40) << "left edge";
}

// Only what meets the DC's box is drawn of a long table: a window of it painted on its own
// (as one page of a table running over many) equals those rows of the whole table painted
// at once, on the screen pass and the full one, also where a cell's text runs past its row
// (a cell filled without refitting, as an imported table's are).
TEST_F(TableInDocument, AWindowOfALongTablePaintsAsTheWholeTableDoesThere)
{
    Make(3, 2, {1500, 1800});
    std::u16string text;
    for (int k = 0; k < 12; ++k) text += u"表格中的长文字 Long text wraps in the cell, 逐行排列。\r";
    Type(0, 0, text);
    Type(1, 1, text.substr(0, text.size() / 2));
    // Past its row: the row keeps its height.
    CTableCell* spill = Grid().GetCell(2, 0);
    spill->InsertItemsAtCaret(text);
    spill->Relayout(1, 0);
    ASSERT_GT(spill->m_textHeight, spill->m_cellHeight * 4);
    Grid().UpdateTotalSize();
    const int width = 250;
    const int height = (std::max(Grid().GetTotalHeight(), spill->m_textY + spill->m_textHeight) + 1440) / 15;
    for (const int pass : {1, 3}) {
        SCOPED_TRACE("pass " + std::to_string(pass));
        testsupport::Canvas whole(width, height);
        {
            CRenderContext rc(&doc, whole.dc);
            table->Draw(whole.dc, 1.0, 0, 0, pass, rc);
            rc.Restore(whole.dc);
        }
        // Rows near a window's edges are left out: the DC itself leaves out glyphs whose
        // baseline lies off its bitmap, whose tops may reach into it.
        constexpr int kWindow = 200, kEdge = 24;
        for (const int top : {0, 140, height / 2 + 7, height - kWindow}) {
            SCOPED_TRACE("window at " + std::to_string(top));
            testsupport::Canvas window(width, kWindow);
            CRenderContext rc(&doc, window.dc);
            table->Draw(window.dc, 1.0, 0, -top, pass, rc);
            rc.Restore(window.dc);
            int differing = 0, inked = 0;
            for (int y = kEdge; y < kWindow - kEdge; ++y)
                for (int x = 0; x < width; ++x) {
                    differing += window.At(x, y) != whole.At(x, top + y);
                    inked += window.At(x, y) != testsupport::kWhite;
                }
            EXPECT_EQ(differing, 0);
            EXPECT_GT(inked, 100) << "the window shows part of the table";
        }
    }
}

} // namespace
