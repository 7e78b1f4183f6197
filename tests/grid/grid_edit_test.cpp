// Editing a grid cell in place: how the edit starts, how each way of ending it commits or
// keeps the old text, and the edit style that follows the cell's alignment.
#include <gtest/gtest.h>

#include <algorithm>

#include "grid/grid_inplace_edit.h"
#include "grid/grid_title_tip.h"
#include "platform/gfx/draw_text.h"
#include "platform/ui/edit.h"
#include "platform/ui/focus.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/message_queue.h"
#include "tests/grid/grid_test_support.h"
#include "tests/support/pixel_probe.h"

using gridtest::GridTest;

namespace {

// A grid that refuses the text "bad".
class CheckingGrid : public CGridCtrl {
public:
    using CGridCtrl::CGridCtrl;
    // Turns down "bad" before the base check and otherwise defers to CGridCtrl; the "the grid
    // refuses" case types 'B' then "ad" to reach it.
    bool ValidateEdit(int row, int col, plat::StringView text) override
    {
        return text != u"bad" && CGridCtrl::ValidateEdit(row, col, text);
    }
};

// Fixture with a windowed grid, keyboard helpers that wait for the grid to handle their input, and
// a count of the notifications the owner received.
class GridEditTest : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        ResetGrid();
    }
    // A fresh grid with (3, 3) "old" focused and (3, 4) "next".
    void ResetGrid()
    {
        m_grid.reset();
        // An 8 x 6 CheckingGrid with one fixed row and column, created as a child window of the
        // owner, since the in-place edit needs a window to live in.
        m_grid = std::make_unique<CheckingGrid>(8, 6, 1, 1);
        ASSERT_TRUE(m_grid->Create(plat::Rect(10, 10, 314, 214), &m_owner, 1511, plat::kWsChild | plat::kWsVisible));
        Uniform(*m_grid, 50, 20);
        m_grid->SetItemText(3, 3, u"old");
        m_grid->SetItemText(3, 4, u"next");
        // Focus cell and keyboard focus are both set so that keys pressed go to (3, 3).
        m_grid->SetFocusCell(3, 3);
        plat::SetFocus(m_grid.get());
    }
    void TearDown() override
    {
        m_grid.reset();
        GridTest::TearDown();
    }
    // Queues the key and pumps messages, so the grid has handled it before Press returns.
    static void Press(int key, unsigned mods = 0)
    {
        plat::PressKey(key, mods);
        plat::PumpMessages();
    }
    static void Type(const char16_t* text)
    {
        plat::TypeText(text);
        plat::PumpMessages();
    }
    // Counts how often the owner recorded this notification code for this cell.
    int Sent(int code, int row, int col) const
    {
        return static_cast<int>(std::count(m_owner.sent.begin(), m_owner.sent.end(), gridtest::Sent{code, row, col}));
    }
    std::unique_ptr<CheckingGrid> m_grid;
};

} // namespace

TEST_F(GridEditTest, EachWayOfEndingCommitsOrKeepsTheText)
{
    struct Row {
        const char* name;
        std::function<void()> start; // opens the edit on (3, 3)
        const char16_t* typed;                    // typed into the open edit
        std::function<void()> end;
        plat::LResult ownerAnswer; // to the end-of-edit notification
        const char16_t* text;      // of (3, 3) afterwards
        bool committed;            // the end-of-edit notification went to the owner
    } rows[] = {
        {"a character replaces, Enter commits", [] { Press('A'); }, u"bc",
         [] { Press(plat::kVkReturn); }, 0, u"abc", true},
        {"F2 keeps the text and appends", [] { Press(plat::kVkF1 + 1); }, u"er",
         [] { Press(plat::kVkReturn); }, 0, u"older", true},
        {"Esc cancels", [] { Press('X'); }, u"yz", [] { Press(plat::kVkEscape); }, 0,
         u"old", false},
        {"the grid refuses", [] { Press('B'); }, u"ad", [] { Press(plat::kVkReturn); }, 0,
         u"old", false},
        {"the owner refuses", [] { Press('N'); }, u"ew", [] { Press(plat::kVkReturn); },
         -1, u"old", true},
        {"losing the focus commits", [] { Press('Q'); }, u"",
         [this] { plat::SetFocus(&m_owner); plat::PumpMessages(); }, 0, u"q", true},
        {"a right click in the grid commits", [] { Press('R'); }, u"ed",
         [this] {
             // A right-button release at a point of the grid's client area, posted through the
             // owner.
             plat::PostMouseInput(m_owner, plat::kWmRButtonUp, m_grid->ClientToScreen(plat::Point(260, 150)));
             plat::PumpMessages();
         },
         0, u"red", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ResetGrid();
        // The owner answers the end-of-edit notification with ownerAnswer; -1 refuses, so in that
        // case the notification is sent yet the text stays "old".
        m_owner.answerCode = kLvnEndLabelEdit;
        m_owner.answer = r.ownerAnswer;
        r.start();
        ASSERT_TRUE(m_grid->IsItemEditing(3, 3));
        plat::Window* edit = m_grid->GetCell(3, 3)->GetEditWnd();
        ASSERT_NE(edit, nullptr);
        // The open edit takes the keyboard focus, so Type writes into it.
        EXPECT_EQ(plat::GetFocus(), edit);
        Type(r.typed);
        // Cleared after typing, so only notifications sent by the ending step are counted.
        m_owner.sent.clear();
        r.end();
        EXPECT_EQ(m_grid->GetItemText(3, 3), r.text);
        // Committing sends exactly one notification; Esc and the grid's own refusal send none.
        EXPECT_EQ(Sent(kLvnEndLabelEdit, 3, 3), r.committed ? 1 : 0);
        // After every way of ending, the edit window is gone and the focus stays on (3, 3).
        EXPECT_FALSE(m_grid->IsItemEditing(3, 3));
        EXPECT_EQ(m_grid->GetCell(3, 3)->GetEditWnd(), nullptr);
        EXPECT_EQ(m_grid->GetFocusCell(), CGridPos(3, 3));
    }
}

TEST_F(GridEditTest, TabCommitsAndEditsTheNextCell)
{
    // A letter key opens the edit and replaces the text, so "a" is what Tab commits.
    Press('A');
    Press(plat::kVkTab);
    EXPECT_EQ(m_grid->GetItemText(3, 3), u"a");
    EXPECT_FALSE(m_grid->IsItemEditing(3, 3));
    // Tab commits, moves the focus one column right and opens the edit there with its existing
    // text.
    EXPECT_EQ(m_grid->GetFocusCell(), CGridPos(3, 4));
    ASSERT_TRUE(m_grid->IsItemEditing(3, 4));
    auto* edit = dynamic_cast<plat::Edit*>(m_grid->GetCell(3, 4)->GetEditWnd());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetWindowText(), u"next");
    EXPECT_EQ(edit->GetSelStart(), 0); // Tab selects the whole text without typing
    EXPECT_EQ(edit->GetSelEnd(), 4);
    // Esc in the second edit keeps "next" and closes it.
    Press(plat::kVkEscape);
    EXPECT_EQ(m_grid->GetItemText(3, 4), u"next");
    EXPECT_FALSE(m_grid->IsItemEditing(3, 4));
}

TEST_F(GridEditTest, TheEditTakesTheCellsAlignment)
{
    struct Row {
        std::uint32_t format;
        unsigned style;
    } rows[] = {{plat::kDtLeft, plat::kEsLeft}, {plat::kDtCenter, plat::kEsCenter}, {plat::kDtRight, plat::kEsRight}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.format);
        m_grid->SetItemFormat(3, 3, r.format);
        // F2 opens the edit keeping the text, so each pass tests the style of a fresh edit.
        Press(plat::kVkF1 + 1);
        ASSERT_TRUE(m_grid->IsItemEditing(3, 3));
        plat::Window* edit = m_grid->GetCell(3, 3)->GetEditWnd();
        // Only the centre and right bits of the edit's style are compared with the expected style.
        EXPECT_EQ(edit->GetStyle() & (plat::kEsCenter | plat::kEsRight), r.style);
        plat::Rect cell;
        ASSERT_TRUE(m_grid->GetCellRect(3, 3, cell));
        // The edit's left edge is at the cell's left edge, in screen coordinates.
        EXPECT_EQ(edit->GetWindowRect().left, m_grid->ClientToScreen(plat::Point(cell.left, cell.top)).x);
        // Esc closes the edit before the next format is set.
        Press(plat::kVkEscape);
        EXPECT_FALSE(m_grid->IsItemEditing(3, 3));
    }
}

TEST_F(GridEditTest, ACellWhoseEditCannotOpenIsNotLeftEditing)
{
    // A grid without a window cannot hold the edit's window.
    CGridCtrl detached(4, 4, 1, 1);
    CGridCellBase* cell = detached.GetCell(2, 2);
    ASSERT_NE(cell, nullptr);
    // Edit returns false here, and the checks below show it leaves no editing state and no edit
    // window behind.
    EXPECT_FALSE(cell->Edit(2, 2, plat::Rect(0, 0, 50, 20), plat::Point(-1, -1), kInPlaceEditId, 'a'));
    EXPECT_FALSE(detached.IsItemEditing(2, 2));
    EXPECT_EQ(cell->GetEditWnd(), nullptr);
}

namespace {

// The grid's picture with the pictures of the windows over it (its children, the title
// tip) laid where they are.
std::unique_ptr<plat::Bitmap> Composed(CGridCtrl& grid, std::initializer_list<plat::Window*> children)
{
    // Invalidate then update, so the surface holds the grid's current picture rather than an old
    // one.
    grid.Invalidate();
    grid.UpdateWindow();
    const plat::Bitmap& base = *grid.GetSurface();
    auto out = plat::Bitmap::Create(base.Width(), base.Height());
    for (int y = 0; y < base.Height(); ++y)
        for (int x = 0; x < base.Width(); ++x) out->SetPixel(x, y, base.GetPixel(x, y));
    for (plat::Window* child : children) {
        child->Invalidate();
        child->UpdateWindow();
        const plat::Bitmap* surface = child->GetSurface();
        // A child without a surface adds nothing to the picture.
        if (!surface) continue;
        // The child's top-left corner in the grid's client coordinates, where its pixels are laid.
        const plat::Point at = grid.ScreenToClient(child->ClientToScreen(plat::Point(0, 0)));
        // Child pixels past the right or bottom edge of the grid's picture are left out.
        for (int y = 0; y < surface->Height(); ++y)
            for (int x = 0; x < surface->Width(); ++x)
                if (at.x + x < out->Width() && at.y + y < out->Height())
                    out->SetPixel(at.x + x, at.y + y, surface->GetPixel(x, y));
    }
    return out;
}

} // namespace

TEST_F(GridEditTest, PicturesOfAnOpenEditATitleTipAndAResizedColumn)
{
    // The grid-line colour the pixel checks below look for.
    constexpr plat::ColorRef kGridLine = plat::Rgb(0xC0, 0xC0, 0xC0);
    m_grid->SetItemFormat(3, 3, plat::kDtRight);
    Press(plat::kVkF1 + 1);
    plat::Window* edit = m_grid->GetCell(3, 3)->GetEditWnd();
    ASSERT_NE(edit, nullptr);
    auto picture = Composed(*m_grid, {edit});
    // The whole picture is compared with a stored image, then single pixels are checked so a
    // failure shows which part is wrong.
    EXPECT_EQ(testsupport::DifferenceFromExpected(*picture, "grid/inplace_edit.png"), 0);
    // The edit lies over cell (3, 3) at (150, 60); its frame is drawn in the focus colour
    // on its client edge, and its right-aligned text ends near its right side.
    const plat::Point at = m_grid->ScreenToClient(edit->ClientToScreen(plat::Point(0, 0)));
    const int width = edit->GetClientRect().right;
    // A pixel on the edit's left edge, 8 pixels down, is in the highlight colour of its frame.
    EXPECT_EQ(picture->GetPixel(at.x, at.y + 8), plat::look::kHighlight);
    bool inkNearRight = false, inkNearLeft = false;
    // Scans rows 2..15 of the edit: text ink within 16 pixels of its right side and none in pixels
    // 2..11 from its left, as right alignment gives.
    for (int y = at.y + 2; y < at.y + 16; ++y) {
        for (int x = at.x + width - 16; x < at.x + width - 2; ++x) inkNearRight |= picture->GetPixel(x, y) == plat::look::kText;
        for (int x = at.x + 2; x < at.x + 12; ++x) inkNearLeft |= picture->GetPixel(x, y) == plat::look::kText;
    }
    EXPECT_TRUE(inkNearRight);
    EXPECT_FALSE(inkNearLeft);
    // Esc closes the edit before the column drag starts.
    Press(plat::kVkEscape);

    // Column 2's right edge dragged from x 149 to 179: its grid line moves to x 178.
    plat::PostMouseInput(m_owner, plat::kWmMouseMove, m_grid->ClientToScreen(plat::Point(149, 10)));
    // The pointer is moved onto the edge first, then pressed, dragged 30 pixels right and
    // released.
    plat::PostMouseInput(m_owner, plat::kWmLButtonDown, m_grid->ClientToScreen(plat::Point(149, 10)), plat::kMkLButton);
    plat::PostMouseInput(m_owner, plat::kWmMouseMove, m_grid->ClientToScreen(plat::Point(179, 10)), plat::kMkLButton);
    plat::PostMouseInput(m_owner, plat::kWmLButtonUp, m_grid->ClientToScreen(plat::Point(179, 10)));
    plat::PumpMessages();
    // The 30-pixel drag leaves column 2 79 pixels wide, with its line at x 178.
    ASSERT_EQ(m_grid->GetColumnWidth(2), 79);
    auto resized = Composed(*m_grid, {});
    EXPECT_EQ(testsupport::DifferenceFromExpected(*resized, "grid/column_resized.png"), 0);
    EXPECT_EQ(resized->GetPixel(178, 50), kGridLine);
    // The old line at x 149 is gone, and the next column's line has moved to x 228, 50 pixels
    // further.
    EXPECT_NE(resized->GetPixel(149, 50), kGridLine);
    EXPECT_EQ(resized->GetPixel(228, 50), kGridLine);

    // The mouse resting on cell (5, 2), whose text is cut, shows the title tip over it.
    m_grid->SetItemText(5, 2, u"the whole of a long text");
    // The mouse rests at (120, 110), inside cell (5, 2), with no button held.
    plat::PostMouseInput(m_owner, plat::kWmMouseMove, m_grid->ClientToScreen(plat::Point(120, 110)));
    plat::PumpMessages();
    CGridTitleTip* tip = m_grid->GetTitleTip();
    ASSERT_TRUE(tip && tip->IsWindowVisible());
    auto tipped = Composed(*m_grid, {tip});
    EXPECT_EQ(testsupport::DifferenceFromExpected(*tipped, "grid/title_tip.png"), 0);
    // The tip starts at the cell's left edge (x 100) and runs past the cell's right edge
    // (x 178) with the text inked beyond it, on the tip's background.
    const plat::Point tipAt = m_grid->ScreenToClient(tip->ClientToScreen(plat::Point(0, 0)));
    const int tipRight = tipAt.x + tip->GetClientRect().right;
    // The tip reaches past x 190, beyond the cell's right edge at x 178.
    EXPECT_GT(tipRight, 190);
    bool inkPastCell = false;
    for (int y = tipAt.y; y < tipAt.y + tip->GetClientRect().bottom; ++y)
        for (int x = 180; x < tipRight; ++x) inkPastCell |= tipped->GetPixel(x, y) == plat::GetSysColor(plat::kColorWindowText);
    EXPECT_TRUE(inkPastCell);
    // The tip's last column, one pixel down from its top, is drawn in the tip's background colour.
    EXPECT_EQ(tipped->GetPixel(tipRight - 1, tipAt.y + 1), plat::GetSysColor(plat::kColorInfoBk));
}
