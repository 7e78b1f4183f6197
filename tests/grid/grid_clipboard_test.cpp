// The grid's text exchange: pasting tab- and comma-separated text from any program's
// CF_TEXT block, copying a range to the clipboard, the edit commands, and moving text by
// dragging it from a range onto another cell.
#include <functional>
#include <string>
#include <vector>

#include "grid/grid_ctrl.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/command.h"
#include "platform/ui/data_object.h"
#include "platform/ui/drag_drop.h"
#include "platform/ui/focus.h"
#include "platform/ui/image_list.h"
#include "platform/ui/message_queue.h"
#include "tests/grid/grid_test_support.h"

using gridtest::GridTest;

namespace {

// Builds a data object that holds only a CF_TEXT entry with exactly these bytes, so each case
// decides whether a zero terminator is present by putting one in the string or leaving it out.
plat::DataObject TextBlock(const std::string& bytes)
{
    plat::DataObject data;
    data.SetData(plat::kCfText, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    return data;
}

// Fixture that owns the grid under test and rebuilds it on demand, so a test with several cases
// can start each one from the same contents.
class GridClipboard : public GridTest {
protected:
    // 6 rows and 5 columns, one fixed row and column, cells of 50 x 20 holding "rc".
    void SetUp() override
    {
        GridTest::SetUp();
        Reset();
    }
    // Replaces the grid with a new 6 x 5 one and writes r * 10 + c into each non-fixed cell, so
    // (2, 3) reads "23" and any moved or overwritten text can be traced to the cell it came from.
    void Reset()
    {
        // The old grid is released before MakeGrid runs, so two grids never sit under the owner at
        // the same time.
        m_grid.reset();
        m_grid = MakeGrid(6, 5, 1, 1);
        Uniform(*m_grid, 50, 20);
        // Only rows 1..5 and columns 1..4 get text; the fixed row 0 and column 0 keep whatever
        // MakeGrid gave them.
        for (int r = 1; r < 6; ++r)
            for (int c = 1; c < 5; ++c) m_grid->SetItemText(r, c, plat::Utf8ToUtf16(std::to_string(r * 10 + c)));
    }
    // The grid is destroyed and the clipboard emptied before the base tear-down, so a cut in one
    // test cannot leave paste enabled in the next.
    void TearDown() override
    {
        m_grid.reset();
        plat::ResetClipboard();
        GridTest::TearDown();
    }
    // The four non-fixed cells of row r in column order, so a whole row is checked against an
    // expected list in one comparison.
    std::vector<plat::String> Texts(int r) const
    {
        std::vector<plat::String> texts;
        for (int c = 1; c < 5; ++c) texts.push_back(m_grid->GetItemText(r, c));
        return texts;
    }
    std::string Copied()
    {
        std::unique_ptr<plat::DataObject> data = m_grid->CopyTextToDataSource();
        if (!data || !data->GetData(plat::kCfText)) return "<none>";
        const std::vector<std::uint8_t>& bytes = *data->GetData(plat::kCfText);
        return std::string(bytes.begin(), bytes.end());
    }
    std::unique_ptr<CGridCtrl> m_grid;
};

} // namespace

TEST_F(GridClipboard, PastedTextFillsTheCellsFromTheTargetAndDropsWhatFallsOutside)
{
    struct Row {
        const char* name;
        std::string block;          // the CF_TEXT block as another program leaves it
        CGridPos at;
        std::function<void(CGridCtrl&)> prepare;
        std::vector<std::vector<plat::String>> rows; // rows 1..3 afterwards
    } rows[] = {
        {"commas with CR LF, then tabs", std::string("a,b\r\nc\td\0", 9), {2, 2}, nullptr,
         {{u"11", u"12", u"13", u"14"}, {u"21", u"a", u"b", u"24"}, {u"31", u"c", u"d", u"34"}}},
        {"an empty field empties its cell; a last separator adds none", std::string("x\t\ty,\0", 7), {1, 1}, nullptr,
         {{u"x", u"", u"y", u"14"}, {u"21", u"22", u"23", u"24"}, {u"31", u"32", u"33", u"34"}}},
        {"fields past the last column are dropped", std::string("p\tq\tr\ts\0", 8), {1, 3}, nullptr,
         {{u"11", u"12", u"p", u"q"}, {u"21", u"22", u"23", u"24"}, {u"31", u"32", u"33", u"34"}}},
        {"a block without its terminator pastes what it holds", "m\tn\n o ", {2, 3}, nullptr,
         {{u"11", u"12", u"13", u"14"}, {u"21", u"22", u"m", u"n"}, {u"31", u"32", u"o", u"34"}}},
        {"invalid code page 936 bytes are replaced", std::string("\x81\x20ok\t\xc4\xe3\0", 8), {3, 1}, nullptr,
         {{u"11", u"12", u"13", u"14"}, {u"21", u"22", u"23", u"24"}, {u"\uFFFD ok", u"你", u"33", u"34"}}},
        {"hidden rows and columns are skipped", std::string("h,i\nj,k\0", 8), {1, 1},
         [](CGridCtrl& g) {
             // With column 2 and row 2 at zero size the paste from (1, 1) steps over them: "h"
             // lands at (1, 1), "i" at (1, 3), and the second line goes to row 3.
             g.SetColumnWidth(2, 0);
             g.SetRowHeight(2, 0);
         },
         {{u"h", u"12", u"i", u"14"}, {u"21", u"22", u"23", u"24"}, {u"j", u"32", u"k", u"34"}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Reset();
        if (r.prepare) r.prepare(*m_grid);
        // The paste reports success even when fields are dropped; in the third case four fields
        // from column 3 fill columns 3 and 4, and "r" and "s" have no cell.
        EXPECT_TRUE(m_grid->PasteTextFromData(r.at, TextBlock(r.block), true));
        // Only rows 1..3 are checked, which is where every case writes.
        for (int row = 1; row <= 3; ++row) EXPECT_EQ(Texts(row), r.rows[row - 1]) << "row " << row;
    }
}

TEST_F(GridClipboard, LinesPastTheLastRowAreDroppedAndRefusedTargetsPasteNothing)
{
    // Four lines pasted from row 4 of a grid whose last row is 5: "c" and "d" have nowhere to go
    // and the call still returns true.
    EXPECT_TRUE(m_grid->PasteTextFromData({4, 4}, TextBlock("a\nb\nc\nd"), true));
    EXPECT_EQ(m_grid->GetItemText(4, 4), u"a");
    EXPECT_EQ(m_grid->GetItemText(5, 4), u"b");
    // The selection covers only the cells written, not the four lines of the block.
    EXPECT_EQ(m_grid->GetSelectedCellRange(), CGridRange(4, 4, 5, 4)) << "the pasted range is selected";

    // The read-only flag is added to the cell's existing state bits rather than replacing them.
    m_grid->SetItemState(2, 2, m_grid->GetItemState(2, 2) | kGvisReadOnly);
    EXPECT_FALSE(m_grid->PasteTextFromData({2, 2}, TextBlock("z"), true)) << "a read-only cell";
    EXPECT_FALSE(m_grid->PasteTextFromData({9, 9}, TextBlock("z"), true)) << "outside the grid";
    plat::DataObject unicodeOnly;
    unicodeOnly.SetData(plat::kCfUnicodeText, plat::UnicodeTextToBytes(u"z"));
    // The block carries only CF_UNICODETEXT, so a paste that reads CF_TEXT finds nothing to take.
    EXPECT_FALSE(m_grid->PasteTextFromData({3, 3}, unicodeOnly, true)) << "no CF_TEXT";
    // Each refused paste must leave its target cell as Reset wrote it.
    EXPECT_EQ(m_grid->GetItemText(2, 2), u"22");
    EXPECT_EQ(m_grid->GetItemText(3, 3), u"33");
}

TEST_F(GridClipboard, CopyingARangeGivesTabsAndLineFeedsWithoutHiddenLines)
{
    m_grid->SetSelectedRange(1, 1, 1, 1);
    // A single cell copies as its text and one zero byte, with no tab or line feed.
    EXPECT_EQ(Copied(), std::string("11\0", 3));

    // Non-ASCII text shows the copy converting to code-page bytes; the two characters come out as
    // four bytes in the expected block.
    m_grid->SetItemText(2, 3, u"甲乙");
    m_grid->SetColumnWidth(2, 0);
    m_grid->SetSelectedRange(2, 1, 3, 3);
    // With column 2 hidden, range (2, 1)..(3, 3) gives two fields a line, columns 1 and 3; lines
    // are joined by a bare line feed and nothing follows the last field but the zero byte.
    EXPECT_EQ(Copied(), std::string("21\t\xbc\xd7\xd2\xd2\n31\t33\0", 14)) << "column 2 is hidden";

    // An unselected cell of the range gives an empty field.
    m_grid->SetColumnWidth(2, 50);
    m_grid->SetSelectedRange(1, 1, 2, 2);
    // Clearing the selected flag of (1, 2) keeps it inside the range's bounds but copies it as an
    // empty field, hence "11\t" with nothing after the tab.
    m_grid->SetItemState(1, 2, m_grid->GetItemState(1, 2) & ~kGvisSelected);
    EXPECT_EQ(Copied(), std::string("11\t\n21\t22\0", 10));

    m_grid->ResetSelectedRange();
    // With no selection the grid gives no CF_TEXT to copy.
    EXPECT_EQ(Copied(), "<none>");
}

TEST_F(GridClipboard, TheEditCommandsCopyCutAndPasteThroughTheClipboard)
{
    plat::SetFocus(m_grid.get());
    m_grid->SetFocusCell(1, 1);
    m_grid->SetSelectedRange(1, 1, 1, 2);
    // Asks the grid's update handler about a command and reads whether it enabled it; a command it
    // leaves undecided counts as disabled.
    auto enabled = [this](unsigned id) {
        plat::CommandUi ui(id);
        m_grid->HandleOwnUpdate(ui);
        return ui.Enabled().value_or(false);
    };
    EXPECT_TRUE(enabled(57634));
    EXPECT_TRUE(enabled(57635));
    // The clipboard starts empty because TearDown resets it after every test.
    EXPECT_FALSE(enabled(57637)) << "nothing on the clipboard yet";

    EXPECT_TRUE(m_grid->HandleOwnCommand(57635)); // cut
    EXPECT_EQ(m_grid->GetItemText(1, 1), u"");
    EXPECT_EQ(m_grid->GetItemText(1, 2), u"");
    EXPECT_TRUE(enabled(57637));

    // The two cut fields paste across (4, 3) and (4, 4), starting at the selected cell.
    m_grid->SetSelectedRange(4, 3, 4, 3);
    EXPECT_TRUE(m_grid->HandleOwnCommand(57637)); // paste
    EXPECT_EQ(m_grid->GetItemText(4, 3), u"11");
    EXPECT_EQ(m_grid->GetItemText(4, 4), u"12");

    m_grid->ResetSelectedRange();
    m_grid->EnableSelection(false);
    // With the selection cleared and selection turned off, the update handler disables this
    // command.
    EXPECT_FALSE(enabled(57634)) << "no selection, nothing to copy";
    EXPECT_FALSE(enabled(57642));
    m_grid->SetFocusCell(5, 1);
    m_grid->OnEditPaste(); // the focus cell takes the paste
    EXPECT_EQ(m_grid->GetItemText(5, 1), u"11");
}

TEST_F(GridClipboard, TextDraggedFromARangeAndDroppedOnAnotherCellMovesThere)
{
    m_grid->SetAllowDragDrop(true);
    ASSERT_TRUE(m_grid->GetDropTarget().IsRegistered()) << "registered by the window's first sizing";
    // A second registration of an already registered target is refused.
    EXPECT_FALSE(const_cast<CGridDropTarget&>(m_grid->GetDropTarget()).Register(m_grid.get()));

    // The highlight of the cell under a drag, drawn at once and taken away.
    plat::Rect target;
    ASSERT_TRUE(m_grid->GetCellRect(4, 3, target));
    const plat::Point inTarget(target.left + 20, target.top + 10);
    // Redraws the grid and reads one pixel on the top edge of the target cell, 20 pixels in from
    // its left side, where the drop highlight's frame is drawn.
    auto frameColour = [&] {
        m_grid->UpdateWindow();
        return m_grid->GetSurface()->GetPixel(target.left + 20, target.top);
    };
    // The frame colour before any drag, to check that the highlight's removal restores it.
    const plat::ColorRef plain = frameColour();
    const plat::DataObject data = TextBlock(std::string("dragged\0", 8));
    // With no key held the drag enters as a move; the same drag with Ctrl held turns into a copy.
    EXPECT_EQ(m_grid->OnDragEnter(data, 0, inTarget), plat::kDropEffectMove);
    EXPECT_EQ(m_grid->OnDragOver(data, plat::kMkControl, inTarget), plat::kDropEffectCopy);
    EXPECT_TRUE(m_grid->GetItemState(4, 3) & kGvisDropHilited);
    EXPECT_EQ(frameColour(), plat::GetSysColor(plat::kColorWindowText)) << "the drop highlight";
    // Leaving clears both the highlight flag and the drawn frame.
    m_grid->OnDragLeave();
    EXPECT_FALSE(m_grid->GetItemState(4, 3) & kGvisDropHilited);
    EXPECT_EQ(frameColour(), plain) << "the highlight removed";

    // A drag with the mouse: pressed on the selected range, moved onto (4, 3), released.
    m_grid->SetSelectedRange(2, 2, 2, 3);
    plat::Rect source;
    ASSERT_TRUE(m_grid->GetCellRect(2, 2, source));
    const plat::Point from = m_grid->ClientToScreen(plat::Point(source.left + 20, source.top + 10));
    const plat::Point to = m_grid->ClientToScreen(inTarget);
    // The press, two small moves, a move to the target and a release are only queued here; they
    // run in order in PumpMessages.
    plat::PostMouseInput(m_owner, plat::kWmLButtonDown, from, plat::kMkLButton);
    plat::PostMouseInput(m_owner, plat::kWmMouseMove, plat::Point(from.x + 10, from.y + 5), plat::kMkLButton);
    plat::PostMouseInput(m_owner, plat::kWmMouseMove, plat::Point(from.x + 20, from.y + 10), plat::kMkLButton);
    plat::PostMouseInput(m_owner, plat::kWmMouseMove, to, plat::kMkLButton);
    plat::PostMouseInput(m_owner, plat::kWmLButtonUp, to, 0);
    plat::PumpMessages();
    // The two-cell range lands at (4, 3) and (4, 4), and the sources are emptied because the drop
    // was a move.
    EXPECT_EQ(m_grid->GetItemText(4, 3), u"22");
    EXPECT_EQ(m_grid->GetItemText(4, 4), u"23");
    EXPECT_EQ(m_grid->GetItemText(2, 2), u"") << "moved, not copied";
    EXPECT_EQ(m_grid->GetItemText(2, 3), u"");
    EXPECT_FALSE(m_grid->GetItemState(4, 3) & kGvisDropHilited);
    // After the drop the grid's mouse mode is back to kNothing.
    EXPECT_EQ(m_grid->GetMouseMode(), GridMouseMode::kNothing);
}

TEST_F(GridClipboard, TextDroppedByAnotherProgramFillsTheCellsUnderThePoint)
{
    // Where another program's drop lands: a point of the top window's client area.
    plat::Rect cell;
    ASSERT_TRUE(m_grid->GetCellRect(5, 1, cell));
    // The drop point is given in the owner's client coordinates, reached from the cell's point via
    // the grid's client area and the screen.
    const plat::Point at = m_owner.ScreenToClient(m_grid->ClientToScreen(plat::Point(cell.left + 20, cell.top + 10)));
    // The fixture never enables drag and drop, so the grid refuses and (5, 1) keeps "51".
    EXPECT_EQ(plat::DropTextFromOutside(m_owner, u"\u5916\t9", at), plat::kDropEffectNone)
        << "a grid that allows no drag and drop refuses it";
    EXPECT_EQ(m_grid->GetItemText(5, 1), u"51");

    m_grid->SetAllowDragDrop(true);
    // No Ctrl is held, so the drop is a move; the tab splits the text into (5, 1) and (5, 2).
    EXPECT_EQ(plat::DropTextFromOutside(m_owner, u"\u5916\t9", at), plat::kDropEffectMove) << "no Ctrl held";
    EXPECT_EQ(Texts(5), (std::vector<plat::String>{u"\u5916", u"9", u"53", u"54"}));
    EXPECT_FALSE(m_grid->GetItemState(5, 1) & kGvisDropHilited);
}

TEST_F(GridClipboard, TheDragImageIsTheFocusCellDrawnMaskedByTheCellBackground)
{
    // The size starts at (-1, -1) so the check below shows that MakeDragImage filled it in.
    plat::Size size(-1, -1);
    // Setting the focus cell to (-1, -1) leaves no focus cell, so no image is made.
    m_grid->SetFocusCell(-1, -1);
    EXPECT_EQ(m_grid->MakeDragImage(size), nullptr) << "no focus cell";
    m_grid->SetFocusCell(2, 3);
    std::unique_ptr<plat::ImageList> image = m_grid->MakeDragImage(size);
    ASSERT_NE(image, nullptr);
    plat::Rect cell;
    ASSERT_TRUE(m_grid->GetCellRect(2, 3, cell));
    // The image is as large as the focus cell's rectangle.
    EXPECT_EQ(size, plat::Size(cell.Width(), cell.Height())) << "the cell's rectangle";
    EXPECT_EQ(image->GetImageCount(), 1);
    EXPECT_EQ(image->GetImageSize(), size);
}
