// Drawing a table with the mouse through the page canvas: while the drag goes on, the
// canvas shows the lattice of the table the drag would make; on release the table is made
// and the lattice is gone.
#include <gtest/gtest.h>

#include "document/format_state.h"
#include "objects/drawing_kinds.h"
#include "objects/table_cell.h"
#include "objects/table_object.h"
#include "objects/text_shape.h"
#include "platform/gfx/bitmap.h"
#include "tests/editor/editor_support.h"

namespace {

class TablePreview : public edtest::PaneTest {
protected:
    static void SetUpTestSuite() { RegisterDrawingKinds(); }

    void Mouse(unsigned message, plat::Point client, unsigned keys)
    {
        plat::PostMouseInput(m_frameWindow, message, canvas().ClientToScreen(client), keys);
        plat::PumpMessages();
    }
    bool Ink(plat::Point client) const
    {
        return canvas().GetSurface()->GetPixel(client.x, client.y) != CQlCanvas::kPageColor;
    }
    // Draws an object with the tool `begin` starts, by a drag on the canvas from `press`
    // by `drag` (client pixels); the object made, null when none was.
    CFloatObject* Draw(CCreationTool* (CQlDoc::*begin)(), plat::Point press, plat::Point drag)
    {
        const int objects = body().GetObjectCount();
        if (!(doc().*begin)()) return nullptr;
        Mouse(plat::kWmLButtonDown, press, plat::kMkLButton);
        Mouse(plat::kWmMouseMove, press + drag, plat::kMkLButton);
        Mouse(plat::kWmLButtonUp, press + drag, 0);
        if (body().GetObjectCount() != objects + 1) return nullptr;
        return body().GetObject(objects);
    }
    CTableObject* DrawTable(plat::Point press, plat::Point drag)
    {
        return dynamic_cast<CTableObject*>(Draw(&CQlDoc::BeginInsertTable, press, drag));
    }
    void Click(plat::Point client)
    {
        Mouse(plat::kWmLButtonDown, client, plat::kMkLButton);
        Mouse(plat::kWmLButtonUp, client, 0);
    }
    // The object's box on the canvas, in client pixels.
    plat::Rect OnCanvas(const CFloatObject& o) const
    {
        plat::Rect r = doc().TwipsToPixelsRect(o.m_bounds);
        const plat::Point s = canvas().GetScrollOffset();
        r.Offset(-s.x, -s.y);
        return r;
    }
    // The top-left corner of page 0's text area on the canvas.
    plat::Point TextCorner() const
    {
        const plat::Rect t = doc().TwipsToPixelsRect(doc().GetPageTextRect(0));
        const plat::Point s = canvas().GetScrollOffset();
        return plat::Point(t.left - s.x, t.top - s.y);
    }
};

TEST_F(TablePreview, TheDragShowsTheLatticeOfTheTableItMakesAndReleaseRemovesIt)
{
    struct Case {
        const char* what;
        unsigned zoomCommand;
        plat::Point drag; // pixels from the press
        int rows, columns;
    };
    const Case cases[] = {
        // 3000 x 1500 twips.
        {"100 %", kCmdZoom100, {200, 100}, 3, 3},
        // 1800 twips high; the width counts as the least drag, 100 pixels.
        {"one column", kCmdZoom100, {40, 120}, 4, 1},
        // 1125 x 750 twips: too small for two of either, so the lattice of 3 x 3 reaches
        // past the dragged rectangle.
        {"a small drag at 200 %", kCmdZoomFirst, {150, 50}, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::SendMessage(m_view.get(), plat::kWmCommand, c.zoomCommand);
        m_view->ScrollToPosition(plat::Point());
        plat::PumpMessages();
        const int objects = body().GetObjectCount();
        ASSERT_NE(doc().BeginInsertTable(), nullptr);
        const plat::Point press = TextCorner() + plat::Point(30, 30);
        const plat::Point to = press + c.drag;
        auto y = [&](int row) { return press.y + doc().TwipsToPixels(row * kDefaultRowHeight); };
        auto x = [&](int column) { return press.x + doc().TwipsToPixels(column * kDefaultColumnWidth); };
        // Mid-row and mid-column points of the lattice, where no line of it passes.
        auto midY = [&](int row) { return (y(row) + y(row + 1)) / 2; };
        auto midX = [&](int column) { return (x(column) + x(column + 1)) / 2; };

        Mouse(plat::kWmLButtonDown, press, plat::kMkLButton);
        Mouse(plat::kWmMouseMove, to, plat::kMkLButton);
        for (int row = 1; row < c.rows; ++row) {
            SCOPED_TRACE(testing::Message() << "row line " << row);
            EXPECT_TRUE(Ink({midX(0), y(row)}));
            EXPECT_TRUE(Ink({midX(c.columns - 1), y(row)}));
            EXPECT_FALSE(Ink({midX(0), y(row) + 3}));
        }
        for (int column = 1; column < c.columns; ++column) {
            SCOPED_TRACE(testing::Message() << "column line " << column);
            EXPECT_TRUE(Ink({x(column), midY(0)}));
            EXPECT_TRUE(Ink({x(column), midY(c.rows - 1)}));
            EXPECT_FALSE(Ink({x(column) + 3, midY(0)}));
        }
        // The lattice ends at its last row and column.
        EXPECT_TRUE(Ink({midX(0), y(c.rows)}));
        EXPECT_FALSE(Ink({midX(0), y(c.rows) + 5}));
        EXPECT_TRUE(Ink({x(c.columns), midY(0)}));
        EXPECT_FALSE(Ink({x(c.columns) + 5, midY(0)}));

        Mouse(plat::kWmLButtonUp, to, 0);
        ASSERT_EQ(body().GetObjectCount(), objects + 1);
        auto* table = dynamic_cast<CTableObject*>(body().GetObject(objects));
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->GetGrid()->GetRows(), c.rows);
        EXPECT_EQ(table->GetGrid()->GetColumns(), c.columns);
        // The table's own rules stand inside its margins, off the lattice's lines.
        for (int row = 1; row < c.rows; ++row) EXPECT_FALSE(Ink({midX(0), y(row)})) << "row line " << row;
        for (int column = 1; column < c.columns; ++column)
            EXPECT_FALSE(Ink({x(column), midY(0)})) << "column line " << column;
        // The next case draws where this table stands.
        doc().EditUndo();
        ASSERT_EQ(body().GetObjectCount(), objects);
    }
}

// A table drawn after a table whose cells were all selected and which was then deleted
// starts at its first cell with nothing selected: nothing is there to delete, and a
// Delete leaves the new table whole.
TEST_F(TablePreview, ANewTableStartsWithoutTheLastTablesCellSelection)
{
    const plat::Point press = TextCorner() + plat::Point(30, 30);
    CTableObject* first = DrawTable(press, {200, 100});
    ASSERT_NE(first, nullptr);
    // Every cell selected, as the table's handle or a drag over its cells leaves it.
    CFormatState& state = *doc().GetFormatState();
    state.m_currentCell = CCellPos(0, 0);
    state.m_rangeEndCell = CCellPos(first->GetGrid()->GetRows() - 1, first->GetGrid()->GetColumns() - 1);
    state.SetFocusObject(nullptr);
    ASSERT_TRUE(doc().CanDelete());
    doc().EditDelete();
    ASSERT_EQ(body().GetObjectCount(), 0) << "the whole table selected goes";

    CTableObject* second = DrawTable(press, {200, 100});
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(state.m_currentCell, CCellPos(0, 0));
    EXPECT_EQ(state.m_rangeEndCell, CCellPos(0, 0));
    EXPECT_FALSE(second->GetGrid()->HasCellRange());
    EXPECT_FALSE(doc().CanDelete());
    doc().EditDelete();
    ASSERT_EQ(body().GetObjectCount(), 1);
    EXPECT_EQ(body().GetObject(0)->GetNodeType(), kNodeTable);
    auto* kept = static_cast<CTableObject*>(body().GetObject(0));
    EXPECT_EQ(kept->GetGrid()->GetRows(), 3);
    EXPECT_EQ(kept->GetGrid()->GetColumns(), 3);
}

// A table drawn near the end of the first page, where it pushes text on, or reaching past
// the bottom of the view: the view follows it (its whole box in view) and a click at its
// centre goes into one of its cells.
TEST_F(TablePreview, ATableDrawnNearThePagesEndStaysInViewAndTakesAClickInACell)
{
    struct Case {
        const char* what;
        int lines;      // of text in the body
        int fromBottom; // the press, pixels above the bottom of the first page's text area
        bool viewEdge;  // the press instead just above the canvas's bottom edge
    };
    const Case cases[] = {
        {"over text that runs on to the next pages", 120, 40, false},
        {"at the end of a full first page", 60, 20, false},
        {"a short text, the table reaching below the view", 3, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc().FileNew();
        std::u16string text;
        for (int i = 0; i < c.lines; ++i) text += u"line of text\n";
        Fill(text);
        const plat::Rect page = doc().TwipsToPixelsRect(doc().GetPageTextRect(0));
        const int height = RectSize(canvas().GetClientRect()).cy;
        // The first page's text end shows in the lower part of the view.
        m_view->ScrollToPosition(plat::Point(0, std::max(0, page.bottom - height + 60) / m_view->GetDivisor()));
        plat::PumpMessages();
        const plat::Point s = canvas().GetScrollOffset();
        const int pages = doc().GetPageCount();
        const plat::Point press(page.left - s.x + 30,
                                c.viewEdge ? height - 15 : page.bottom - s.y - c.fromBottom);
        CTableObject* table = DrawTable(press, {200, 10});
        ASSERT_NE(table, nullptr);
        plat::PumpMessages();
        SCOPED_TRACE(testing::Message() << "pages " << pages << " -> " << doc().GetPageCount());
        const plat::Rect box = OnCanvas(*table);
        const plat::Rect view = canvas().GetClientRect();
        EXPECT_EQ(box.Intersect(view), box) << "the table's box on the canvas " << box.left << "," << box.top << ","
                                            << box.right << "," << box.bottom;
        Click(plat::Point((box.left + box.right) / 2, (box.top + box.bottom) / 2));
        const auto* cell = dynamic_cast<const CTableCell*>(doc().GetFormatState()->GetFocusObject());
        ASSERT_NE(cell, nullptr) << "the click went into the text";
        EXPECT_EQ(cell->GetGrid(), table->GetGrid());
    }
}

// An object drawn in the view's lower part over a text that fills the first page, the view
// scrolled to the text's end: the room it takes pushes the last lines on to a new page,
// and the view stays where it was, so the object shows where it was drawn and a click at
// the point where the drag began goes into it.
TEST_F(TablePreview, AnObjectThatAddsAPageShowsWhereItWasDrawn)
{
    struct Case {
        const char* what;
        CCreationTool* (CQlDoc::*begin)();
        plat::Point drag;
    };
    const Case cases[] = {
        // Text runs above and below a table only.
        {"table", &CQlDoc::BeginInsertTable, {300, 150}},
        // Text may run beside a text shape, where this one leaves too little room.
        {"text shape", &CQlDoc::BeginInsertText, {480, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc().FileNew();
        std::u16string text;
        // One word a paragraph, wider than the room the text shape leaves beside it.
        for (int i = 0; i < 36; ++i) text += u"paragraphoftext\r";
        Fill(text, static_cast<int>(text.size()));
        canvas().ScrollToCaret();
        plat::PumpMessages();
        const plat::Point scrolled = canvas().GetScrollOffset();
        ASSERT_GT(scrolled.y, 0) << "the text's end lies below the first screen";
        const int pages = doc().GetPageCount();
        const plat::Point press(TextCorner().x + 30, 270);
        CFloatObject* made = Draw(c.begin, press, c.drag);
        ASSERT_NE(made, nullptr);
        plat::PumpMessages();
        ASSERT_GT(doc().GetPageCount(), pages) << "the object adds a page";
        EXPECT_EQ(canvas().GetScrollOffset(), scrolled) << "the view stays";
        const plat::Rect box = OnCanvas(*made);
        EXPECT_NEAR(box.top, press.y, 1);
        EXPECT_NEAR(box.left, press.x, 1);

        // A click just inside where the drag began (past the table's move handle).
        doc().GetFormatState()->SetFocusObject(nullptr);
        Click(press + plat::Point(15, 10));
        const CTextFlow* focus = doc().GetFocusText();
        ASSERT_NE(focus, &body()) << "the click went into the text";
        if (auto* table = dynamic_cast<CTableObject*>(made)) {
            const auto* cell = dynamic_cast<const CTableCell*>(focus);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->GetGrid(), table->GetGrid());
        } else {
            EXPECT_EQ(focus, static_cast<CTextShapeObject*>(made)->GetFrame());
        }
    }
}

} // namespace
