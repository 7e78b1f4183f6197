// The grid's model: counts and fixed counts, sizes, cell storage and item access, the
// modified flag and the sort column, the prototypes, virtual mode, and positions outside
// the table in every item call.
#include <climits>

#include "platform/com/registry.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/draw_text.h"
#include "platform/ui/dialog_template.h"
#include "tests/grid/grid_test_support.h"

namespace {

using gridtest::GridTest;
using gridtest::Sent;
using plat::Rect;

// The four counts held as one value, so each step checks the grid's whole shape in a single
// EXPECT_EQ; the defaulted operator== compares field by field.
struct Counts {
    int rows, cols, fixedRows, fixedCols;
    bool operator==(const Counts&) const = default;
};

// Prints a Counts as, for example, "5x4 fixed 1x1", so a failed comparison shows both shapes in a
// readable form.
std::ostream& operator<<(std::ostream& os, const Counts& c)
{
    return os << c.rows << "x" << c.cols << " fixed " << c.fixedRows << "x" << c.fixedCols;
}

// Reads the counts in the order rows, columns, fixed rows, fixed columns, the same order as the
// Counts fields and the grid constructor's arguments.
Counts CountsOf(const CGridCtrl& g)
{
    return {g.GetRowCount(), g.GetColumnCount(), g.GetFixedRowCount(), g.GetFixedColumnCount()};
}

// Every stored cell's fixed bits agree with the fixed counts, and the size arrays and
// rows hold exactly the counts.
void ExpectConsistent(const CGridCtrl& g)
{
    // Each cell's three fixed bits must come from its position alone. With 1 fixed row and 1 fixed
    // column, cell (0,2) wants kGvisFixed|kGvisFixedRow, (2,0) wants kGvisFixed|kGvisFixedCol, and
    // (0,0) gets all three because the shared kGvisFixed bit is ORed twice.
    for (int r = 0; r < g.GetRowCount(); ++r) {
        EXPECT_GE(g.GetRowHeight(r), 0);
        for (int c = 0; c < g.GetColumnCount(); ++c) {
            const CGridCellBase* cell = g.GetCell(r, c);
            // An ASSERT in a void helper returns only from this helper, so the calling test goes
            // on to its next step after a missing cell.
            ASSERT_NE(cell, nullptr) << r << "," << c;
            const std::uint32_t want = (r < g.GetFixedRowCount() ? kGvisFixed | kGvisFixedRow : 0) |
                                       (c < g.GetFixedColumnCount() ? kGvisFixed | kGvisFixedCol : 0);
            EXPECT_EQ(cell->GetState() & (kGvisFixed | kGvisFixedRow | kGvisFixedCol), want) << r << "," << c;
        }
    }
    // The index one past the last row or column must read -1. A size array longer than the count
    // would return a real size here.
    EXPECT_EQ(g.GetRowHeight(g.GetRowCount()), -1);
    EXPECT_EQ(g.GetColumnWidth(g.GetColumnCount()), -1);
    EXPECT_LE(g.GetFixedRowCount(), g.GetRowCount());
    EXPECT_LE(g.GetFixedColumnCount(), g.GetColumnCount());
}

// Each step calls one setter on the same grid, then checks its return value, all four counts and
// cell consistency. Each expected Counts is therefore the previous one changed by that one call.
TEST_F(GridTest, CountsAndFixedCountsStayInsideEachOther)
{
    CGridCtrl grid(5, 4, 1, 1);
    EXPECT_EQ(CountsOf(grid), (Counts{5, 4, 1, 1}));
    ExpectConsistent(grid);
    // Selects which of the four setters a step calls.
    enum Op { kRows, kCols, kFixedRows, kFixedCols };
    struct Step {
        Op op;
        int n;
        bool ok;
        Counts after;
    } steps[] = {
        {kFixedRows, 2, true, {5, 4, 2, 1}},
        {kFixedCols, 3, true, {5, 4, 2, 3}},
        {kFixedRows, 7, true, {7, 4, 7, 3}},   // the band cannot outgrow the table: rows follow
        {kRows, 3, true, {3, 4, 3, 3}},        // fewer rows than the band: the band shrinks
        {kCols, 2, true, {3, 2, 3, 2}},
        {kFixedRows, 1, true, {3, 2, 1, 2}},
        {kFixedCols, 0, true, {3, 2, 1, 0}},
        {kCols, 6, true, {3, 6, 1, 0}},
        {kRows, -1, false, {3, 6, 1, 0}},      // a negative count is refused
        {kFixedCols, -2, false, {3, 6, 1, 0}},
        {kRows, 0, true, {0, 6, 0, 0}},
        {kRows, 2, true, {2, 6, 0, 0}},
    };
    // Trace: fixed rows 7 on a 5-row grid gives 7 rows. SetRowCount(3) then pulls the fixed rows
    // down to 3, and the 3 fixed columns stay because 4 columns remain. SetColumnCount(2) then
    // cuts the fixed columns to 2.
    for (const Step& s : steps) {
        bool ok = false;
        switch (s.op) {
        case kRows: ok = grid.SetRowCount(s.n); break;
        case kCols: ok = grid.SetColumnCount(s.n); break;
        case kFixedRows: ok = grid.SetFixedRowCount(s.n); break;
        case kFixedCols: ok = grid.SetFixedColumnCount(s.n); break;
        }
        // The op is printed as its enum number, so a failure names both the setter and the count.
        EXPECT_EQ(ok, s.ok) << s.op << " " << s.n;
        EXPECT_EQ(CountsOf(grid), s.after) << s.op << " " << s.n;
        ExpectConsistent(grid);
    }
}

// Sizes set before Create are dropped in favour of the normal prototype's size. After Create, a
// size of 0 hides a row or column but keeps it, and it adds nothing to the totals.
TEST_F(GridTest, SizesHideWithZeroAndCreationResetsThemToThePrototype)
{
    CGridCtrl grid(4, 3, 1, 1);
    EXPECT_TRUE(grid.SetColumnWidth(1, 77));
    EXPECT_TRUE(grid.SetRowHeight(2, 33));
    ASSERT_TRUE(grid.Create(Rect(0, 0, 200, 100), &m_owner, 7, plat::kWsChild | plat::kWsVisible));
    const CGridDefaultCell* def = grid.GetDefaultCell(false, false);
    EXPECT_EQ(grid.GetColumnWidth(1), def->GetWidth()) << "widths set before the window are replaced";
    EXPECT_EQ(grid.GetRowHeight(2), def->GetHeight());

    // readBack is what the getter returns after the call. An index outside the table reads -1, for
    // example column 3 of a 3-column grid. A refused negative size leaves the prototype's size in
    // place.
    struct Row {
        bool column;
        int index, size;
        bool ok;
        int readBack;
    } rows[] = {
        {true, 1, 0, true, 0},   {true, 2, 25, true, 25},  {true, 3, 10, false, -1}, {true, -1, 10, false, -1},
        {true, 0, -5, false, def->GetWidth()},
        {false, 2, 0, true, 0},  {false, 0, 18, true, 18}, {false, 4, 10, false, -1}, {false, 1, -1, false, def->GetHeight()},
    };
    // The rows run in order on one grid, and the totals checked afterwards depend on all of them.
    for (const Row& r : rows) {
        const bool ok = r.column ? grid.SetColumnWidth(r.index, r.size) : grid.SetRowHeight(r.index, r.size);
        EXPECT_EQ(ok, r.ok) << r.column << " " << r.index;
        EXPECT_EQ(r.column ? grid.GetColumnWidth(r.index) : grid.GetRowHeight(r.index), r.readBack);
    }
    // The fixed width is column 0's width, still the prototype's because -5 was refused. The fixed
    // height is row 0, which was set to 18.
    EXPECT_EQ(grid.GetFixedColumnWidth(), def->GetWidth());
    EXPECT_EQ(grid.GetFixedRowHeight(), 18);
    // Width: column 0 at the prototype width, plus hidden column 1 (0), plus column 2 (25).
    // Height: 18, plus row 1 at the default, plus hidden row 2 (0), plus row 3 at the default.
    EXPECT_EQ(grid.GetTotalWidth(), def->GetWidth() + 0 + 25);
    EXPECT_EQ(grid.GetTotalHeight(), 18 + def->GetHeight() + 0 + def->GetHeight());
}

TEST_F(GridTest, ItemsAreSetAndReadBack)
{
    // In this 4 x 4 grid, row 0 and column 0 form the fixed band. The items below touch both fixed
    // and ordinary cells.
    auto grid = MakeGrid(4, 4, 1, 1);
    EXPECT_TRUE(grid->SetItemText(0, 2, u"标题"));
    EXPECT_TRUE(grid->SetItemText(2, 2, u"12"));
    EXPECT_TRUE(grid->SetItemImage(1, 0, 3));
    EXPECT_TRUE(grid->SetItemBkColour(2, 3, plat::Rgb(1, 2, 3)));
    EXPECT_TRUE(grid->SetItemFgColour(2, 3, plat::Rgb(4, 5, 6)));
    EXPECT_TRUE(grid->SetItemFormat(3, 3, plat::kDtRight | plat::kDtSingleLine));
    EXPECT_TRUE(grid->SetItemData(3, 1, 42));
    EXPECT_TRUE(grid->SetItemState(1, 1, kGvisReadOnly));

    EXPECT_EQ(grid->GetItemText(0, 2), u"标题");
    EXPECT_EQ(grid->GetItemText(2, 2), u"12");
    EXPECT_EQ(grid->GetItemText(2, 1), u"");
    EXPECT_EQ(grid->GetItemImage(1, 0), 3);
    EXPECT_EQ(grid->GetItemImage(1, 1), -1);
    EXPECT_EQ(grid->GetItemBkColour(2, 3), plat::Rgb(1, 2, 3));
    EXPECT_EQ(grid->GetItemFgColour(2, 3), plat::Rgb(4, 5, 6));
    EXPECT_EQ(grid->GetItemBkColour(2, 2), kGridDefaultColour) << "a cell left at the default says so";
    EXPECT_EQ(grid->GetItemFormat(3, 3), plat::kDtRight | plat::kDtSingleLine);
    // A cell whose format was never set reports the normal prototype's format.
    EXPECT_EQ(grid->GetItemFormat(3, 2), grid->GetDefaultCell(false, false)->GetFormat());
    EXPECT_EQ(grid->GetItemData(3, 1), 42);
    // The state set here reads back exactly, with no modified bit added. Compare (0,2), which
    // gains kGvisModified because its text was set.
    EXPECT_EQ(grid->GetItemState(1, 1), kGvisReadOnly);
    EXPECT_FALSE(grid->IsCellEditable(1, 1));
    EXPECT_TRUE(grid->IsCellEditable(2, 2));
    EXPECT_EQ(grid->GetItemState(0, 2), kGvisFixed | kGvisFixedRow | kGvisModified) << "its text was set";
    // No text was set on (2,0) or (0,0), so they carry only the fixed bits that their position
    // gives them.
    EXPECT_EQ(grid->GetItemState(2, 0), kGvisFixed | kGvisFixedCol);
    EXPECT_EQ(grid->GetItemState(0, 0), kGvisFixed | kGvisFixedRow | kGvisFixedCol);
    // The grid-wide switch turns off editing for a cell that is editable on its own.
    grid->SetEditable(false);
    EXPECT_FALSE(grid->IsCellEditable(2, 2));
}

TEST_F(GridTest, ModifiedMarksCellsAndAChangeInTheSortColumnClearsTheSort)
{
    auto grid = MakeGrid(4, 4, 1, 1);
    // Clearing first means each step's expectations reflect only what the steps themselves did.
    grid->SetModified(false);
    EXPECT_FALSE(grid->GetModified());

    // gridModified is the grid-wide flag. modifiedCells lists exactly the cells that must be
    // marked, and sortColumn is the expected column, where -1 means no sort.
    struct Step {
        const char* what;
        std::function<void(CGridCtrl&)> act;
        bool gridModified;
        std::vector<CGridPos> modifiedCells;
        int sortColumn;
    } steps[] = {
        {"sort by 2", [](CGridCtrl& g) { g.SetSortColumn(2); }, false, {}, 2},
        {"text elsewhere", [](CGridCtrl& g) { g.SetItemText(1, 3, u"a"); }, true, {{1, 3}}, 2},
        {"fixed cell text", [](CGridCtrl& g) { g.SetItemText(0, 1, u"h"); }, true, {{1, 3}, {0, 1}}, 2},
        {"text in the sort column", [](CGridCtrl& g) { g.SetItemText(2, 2, u"b"); }, true, {{1, 3}, {0, 1}, {2, 2}}, -1},
        {"one cell unmarked", [](CGridCtrl& g) { g.SetModified(false, 1, 3); }, true, {{0, 1}, {2, 2}}, -1},
        {"sort again", [](CGridCtrl& g) { g.SetSortColumn(3); }, true, {{0, 1}, {2, 2}}, 3},
        {"one cell marked", [](CGridCtrl& g) { g.SetModified(true, 3, 1); }, true, {{0, 1}, {2, 2}, {3, 1}}, 3},
        {"all cleared", [](CGridCtrl& g) { g.SetModified(false); }, false, {}, -1},
        {"outside the table", [](CGridCtrl& g) { g.SetModified(true, 9, 3); }, false, {}, -1},
        {"a count", [](CGridCtrl& g) { g.SetColumnCount(5); }, true, {}, -1},
    };
    // The steps add up on one grid. The full scan after each step also catches any cell marked
    // that should not be. A count change sets the grid flag without marking any cell, and
    // SetModified(false) with no position clears every cell mark and the sort column as well.
    for (const Step& s : steps) {
        s.act(*grid);
        EXPECT_EQ(grid->GetModified(), s.gridModified) << s.what;
        EXPECT_EQ(grid->GetSortColumn(), s.sortColumn) << s.what;
        for (int r = 0; r < grid->GetRowCount(); ++r)
            for (int c = 0; c < grid->GetColumnCount(); ++c) {
                // std::find needs CGridPos to compare with ==.
                const bool want = std::find(s.modifiedCells.begin(), s.modifiedCells.end(), CGridPos(r, c)) !=
                                  s.modifiedCells.end();
                EXPECT_EQ(grid->GetCell(r, c)->IsModified(), want) << s.what << " " << r << "," << c;
            }
    }
}

TEST_F(GridTest, PrototypesStandInForDefaultsAndAreNeverEditable)
{
    auto grid = MakeGrid(3, 3, 1, 1);
    // Each row pairs a cell of the 3 x 3 grid with the prototype chosen by its fixed row and fixed
    // column. Any cell in the fixed band takes button face as its background; only the ordinary
    // cell takes the window colour.
    struct Row {
        int row, col;
        bool fixedRow, fixedCol;
        plat::ColorRef back;
    } rows[] = {
        {0, 0, true, true, plat::GetSysColor(plat::kColorBtnFace)},
        {0, 1, true, false, plat::GetSysColor(plat::kColorBtnFace)},
        {1, 0, false, true, plat::GetSysColor(plat::kColorBtnFace)},
        {1, 1, false, false, plat::GetSysColor(plat::kColorWindow)},
    };
    // A cell that never set its format, margin or font reads them through its prototype. SetState
    // on a prototype is ignored, and it stays at kGvisReadOnly.
    for (const Row& r : rows) {
        CGridDefaultCell* def = grid->GetDefaultCell(r.fixedRow, r.fixedCol);
        CGridCellBase* cell = grid->GetCell(r.row, r.col);
        EXPECT_EQ(cell->GetDefaultCell(), def) << r.row << "," << r.col;
        EXPECT_EQ(def->GetBackClr(), r.back);
        EXPECT_EQ(def->GetTextClr(), plat::GetSysColor(plat::kColorWindowText));
        EXPECT_EQ(def->GetFormat(), plat::kDtSingleLine | plat::kDtVCenter | plat::kDtNoPrefix | plat::kDtEndEllipsis);
        EXPECT_EQ(cell->GetFormat(), def->GetFormat());
        EXPECT_EQ(cell->GetMargin(), def->GetMargin());
        EXPECT_EQ(cell->GetFontObject(), def->GetFontObject());
        EXPECT_EQ(*cell->GetFont(), plat::DefaultGuiFont()->Desc()) << "the message font";
        EXPECT_TRUE(def->GetState() & kGvisReadOnly);
        def->SetState(kGvisSelected);
        EXPECT_EQ(def->GetState(), kGvisReadOnly) << "a prototype keeps no state";
    }
    // A change to a prototype shows in every cell that leaves the value to it.
    grid->GetDefaultCell(false, false)->SetMargin(9);
    // Cell (2,2) never set a margin, so it shows the prototype's new 9. Cell (2,1) set its own
    // margin, and that value wins.
    EXPECT_EQ(grid->GetCell(2, 2)->GetMargin(), 9u);
    grid->GetCell(2, 1)->SetMargin(1);
    EXPECT_EQ(grid->GetCell(2, 1)->GetMargin(), 1u);

    // Measured in the message font: a space, " XXXXXXXXXXXX " and 3/2 of its height.
    plat::Dc screen;
    // The prototype is as wide as the sample string and 3/2 as tall. For example, a sample 16
    // pixels high gives a height of 24.
    screen.Select(plat::DefaultGuiFont());
    const plat::Size sample = screen.GetTextExtent(u" XXXXXXXXXXXX ");
    const CGridDefaultCell* normal = grid->GetDefaultCell(false, false);
    EXPECT_EQ(normal->GetWidth(), sample.cx);
    EXPECT_EQ(normal->GetHeight(), sample.cy * 3 / 2);
    // Empty text gives the prototype's size, not the size of nothing.
    EXPECT_EQ(grid->GetTextExtent(1, 1, u""), plat::Size(sample.cx, sample.cy * 3 / 2)) << "no text: the prototype's size";
    const plat::Size text = grid->GetTextExtent(1, 2, u"123");
    const int margin = static_cast<int>(grid->GetCell(1, 2)->GetMargin());
    // Text size grows by four margins across and two margins down. For "123" at 18 pixels wide
    // with margin 4, that is 34 wide and the text height plus 8.
    EXPECT_EQ(text, plat::Size(screen.GetTextExtent(u"123").cx + 4 * margin, sample.cy + 2 * margin));
    // A position outside the 3 x 3 table gives an empty size.
    EXPECT_EQ(grid->GetTextExtent(5, 5, u"123"), plat::Size());
}

// SetFont copies the font into all four prototypes and works out their size again from it. The
// margin becomes the width of one space in the new font.
TEST_F(GridTest, TheControlsFontBecomesThePrototypesFont)
{
    auto grid = MakeGrid(3, 3, 1, 1);
    plat::FontDesc desc;
    desc.face = u"Arial";
    desc.height = -20;
    const plat::Font font(desc);
    // Painting first clears any pending update, so NeedsPaint afterwards shows that SetFont itself
    // asked for a repaint.
    grid->UpdateWindow();
    grid->SetFont(&font);
    EXPECT_TRUE(grid->NeedsPaint());
    plat::Dc screen;
    screen.Select(&font);
    const plat::Size sample = screen.GetTextExtent(u" XXXXXXXXXXXX ");
    for (bool fixedRow : {false, true})
        for (bool fixedCol : {false, true}) {
            const CGridDefaultCell* def = grid->GetDefaultCell(fixedRow, fixedCol);
            EXPECT_EQ(*def->GetFont(), desc);
            EXPECT_EQ(def->GetWidth(), sample.cx);
            EXPECT_EQ(def->GetHeight(), sample.cy * 3 / 2);
            EXPECT_EQ(def->GetMargin(), static_cast<std::uint32_t>(screen.GetTextExtent(u" ").cx));
        }
    // A cell with no font of its own now resolves to the new font through its prototype.
    EXPECT_EQ(grid->GetCell(2, 2)->GetFontObject()->Desc(), desc);
}

// CopyFrom takes text, image, data, state, format, background, font and margin. A text colour
// never set on the source stays kGridDefaultColour and is not turned into a concrete colour.
TEST_F(GridTest, CopyFromKeepsDefaultColoursAndOwnFonts)
{
    CGridCell a, b;
    plat::FontDesc font;
    font.face = u"Arial";
    font.height = -20;
    a.SetText(u"x");
    a.SetImage(2);
    a.SetData(5);
    a.SetState(kGvisSelected);
    a.SetFormat(plat::kDtCenter);
    a.SetBackClr(plat::Rgb(9, 9, 9));
    a.SetFont(&font);
    a.SetMargin(4);
    b.CopyFrom(a);
    EXPECT_EQ(b.GetText(), u"x");
    EXPECT_EQ(b.GetImage(), 2);
    EXPECT_EQ(b.GetData(), 5);
    EXPECT_EQ(b.GetState(), kGvisSelected);
    EXPECT_EQ(b.GetFormat(), plat::kDtCenter);
    EXPECT_EQ(b.GetTextClr(), kGridDefaultColour);
    EXPECT_EQ(b.GetBackClr(), plat::Rgb(9, 9, 9));
    // The copy holds the font as its own, not as a default taken from a prototype.
    ASSERT_FALSE(b.IsDefaultFont());
    EXPECT_EQ(*b.GetFont(), font);
    EXPECT_EQ(b.GetFontObject()->Desc(), font);
    EXPECT_EQ(b.GetMargin(), 4u);
    // Reset returns the cell to no image (-1), no state, empty text and the default font.
    b.Reset();
    EXPECT_TRUE(b.IsDefaultFont());
    EXPECT_EQ(b.GetImage(), -1);
    EXPECT_EQ(b.GetState(), 0u);
    EXPECT_EQ(b.GetText(), u"");
}

TEST_F(GridTest, VirtualModeStoresNothingAndAsksForEveryCell)
{
    // 1000 by 5 cells in a 200 x 100 window. Uniform makes every cell 50 wide and 20 high, which
    // sets the visible counts derived below.
    auto grid = MakeGrid(1000, 5, 1, 1, 200, 100);
    grid->SetVirtualMode(true);
    Uniform(*grid, 50, 20);
    EXPECT_EQ(CountsOf(*grid), (Counts{1000, 5, 1, 1}));
    // The owner answers each display request with text row*10+col, so (37,3) reads "373".
    m_owner.fill = [](GRIDITEM& item) { item.text = plat::Utf8ToUtf16(std::to_string(item.row * 10 + item.col)); };
    EXPECT_EQ(grid->GetItemText(37, 3), u"373");
    // In virtual mode the text always comes from the owner, so storing is refused and the old
    // answer returns.
    EXPECT_FALSE(grid->SetItemText(37, 3, u"x")) << "nothing is stored";
    EXPECT_EQ(grid->GetItemText(37, 3), u"373");
    // The fixed bits still come from the position. This read was the last request, a display query
    // for (0,0).
    EXPECT_EQ(grid->GetCell(0, 0)->GetState(), kGvisFixed | kGvisFixedRow | kGvisFixedCol);
    EXPECT_EQ(m_owner.sent.back(), (Sent{kLvnGetDispInfo, 0, 0, {}}));

    // Painting reads the visible cells between two cache hints.
    m_owner.sent.clear();
    grid->Invalidate();
    grid->UpdateWindow();
    // At least an opening hint, one display request and a closing hint.
    ASSERT_GE(m_owner.sent.size(), 3u);
    // 80 pixels under the header row hold rows 1-4; 150 right of the band columns 1-3.
    const CGridRange visible(1, 1, 4, 3);
    // Hints carry -1 for row and column. The first names the visible range, and the closing one
    // carries an empty range.
    EXPECT_EQ(m_owner.sent.front(), (Sent{kLvnOdCacheHint, -1, -1, visible}));
    EXPECT_EQ(m_owner.sent.back(), (Sent{kLvnOdCacheHint, -1, -1, CGridRange()}));
    for (std::size_t i = 1; i + 1 < m_owner.sent.size(); ++i) {
        EXPECT_EQ(m_owner.sent[i].code, kLvnGetDispInfo);
        EXPECT_LE(m_owner.sent[i].row, visible.maxRow) << "only visible cells are asked for";
    }

    // A callback answers instead of the owner.
    m_owner.sent.clear();
    // The callback receives its param back, here a colour, and answers in place of the owner. That
    // is why no messages reach the owner.
    grid->SetCallbackFunc([](GRIDDISPINFO* info, std::intptr_t param) {
        info->item.text = u"cb";
        info->item.backColour = static_cast<plat::ColorRef>(param);
        return true;
    }, plat::Rgb(1, 2, 3));
    EXPECT_EQ(grid->GetItemText(500, 2), u"cb");
    EXPECT_EQ(grid->GetItemBkColour(500, 2), plat::Rgb(1, 2, 3));
    EXPECT_TRUE(m_owner.sent.empty());
}

TEST_F(GridTest, PositionsOutsideTheTableAreRefusedEverywhere)
{
    for (bool virtualMode : {false, true}) {
        auto grid = MakeGrid(4, 3, 1, 1);
        grid->SetVirtualMode(virtualMode);
        // These are positions just past each edge of the 4 x 3 table, negative indices, the int
        // extremes, and 65536 on each axis.
        const CGridPos outside[] = {{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {-1, -1}, {4, 3},
                                    {INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}, {65536, 0}, {0, 65536}};
        for (const CGridPos& p : outside) {
            SCOPED_TRACE(testing::Message() << p.row << "," << p.col << (virtualMode ? " virtual" : ""));
            EXPECT_EQ(grid->GetCell(p.row, p.col), nullptr);
            EXPECT_FALSE(grid->SetItemText(p.row, p.col, u"x"));
            EXPECT_EQ(grid->GetItemText(p.row, p.col), u"");
            EXPECT_FALSE(grid->SetItemImage(p.row, p.col, 1));
            EXPECT_EQ(grid->GetItemImage(p.row, p.col), -1);
            EXPECT_FALSE(grid->SetItemState(p.row, p.col, kGvisSelected));
            EXPECT_EQ(grid->GetItemState(p.row, p.col), 0u);
            EXPECT_FALSE(grid->SetItemFormat(p.row, p.col, 1));
            EXPECT_FALSE(grid->SetItemBkColour(p.row, p.col, 1));
            EXPECT_EQ(grid->GetItemBkColour(p.row, p.col), 0u);
            EXPECT_FALSE(grid->SetItemFgColour(p.row, p.col, 1));
            EXPECT_FALSE(grid->SetItemData(p.row, p.col, 1));
            EXPECT_FALSE(grid->IsItemEditing(p.row, p.col));
            EXPECT_FALSE(grid->IsCellEditable(p.row, p.col));
            EXPECT_FALSE(grid->IsCellSelected(p.row, p.col));
            EXPECT_EQ(grid->GetTextExtent(p.row, p.col, u"x"), plat::Size());
            // A row inside the table (as in {0,-1}) only reads back its own height; a row outside
            // must read -1.
            EXPECT_EQ(grid->GetRowHeight(p.row), p.row >= 0 && p.row < 4 ? grid->GetRowHeight(p.row) : -1);
            // For a row inside the table -1 is passed instead, so each position still tests a
            // refused index.
            EXPECT_FALSE(grid->SetRowHeight(p.row < 0 || p.row >= 4 ? p.row : -1, 5));
            EXPECT_FALSE(grid->SetColumnWidth(p.col < 0 || p.col >= 3 ? p.col : -1, 5));
            EXPECT_FALSE(grid->RedrawCell(p.row, p.col));
            EXPECT_FALSE(grid->PaintCell(p.row, p.col));
            EXPECT_FALSE(grid->IsCellVisible(p.row, p.col));
            Rect r;
            EXPECT_FALSE(grid->GetCellRect(p.row, p.col, r));
            plat::Point o;
            EXPECT_FALSE(grid->GetCellOrigin(p.row, p.col, o));
            grid->SetModified(true, p.row, p.col);
            EXPECT_FALSE(grid->CommitCellText(p.row, p.col, u"y"));
            // SetFocusCell returns the previous focus. An outside position leaves the focus
            // unchanged.
            const CGridPos before = grid->GetFocusCell();
            EXPECT_EQ(grid->SetFocusCell(p), before);
            EXPECT_EQ(grid->GetFocusCell(), before) << "only a cell of the table takes the focus";
            grid->SelectCells(p);
            grid->SelectRows(p);
            grid->SelectColumns(p);
            grid->SetSelectedRange(p.row, p.col, p.row, p.col);
            // None of the selection calls selected anything. The range reads rows 4 to -1 and
            // columns 3 to -1, a minimum past its maximum.
            EXPECT_EQ(grid->GetSelectedCellRange(), CGridRange(4, 3, -1, -1));
            // Validation accepts the text even at a position outside the table.
            EXPECT_EQ(grid->ValidateEdit(p.row, p.col, u"z"), true);
        }
    }
}

TEST_F(GridTest, TheWheelSettingComesFromTheDesktopKey)
{
    struct Row {
        const char16_t* value; // null: no value
        int lines;
    } rows[] = {{nullptr, 3}, {u"5", 5}, {u"-1", -1}, {u" 12", 12}, {u"many", 0}};
    for (const Row& r : rows) {
        // The value is deleted before each row so that the previous row's setting cannot carry
        // over.
        plat::DeleteValue(plat::Hive::kCurrentUser, u"Control Panel\\Desktop", u"WheelScrollLines");
        if (r.value) {
            ASSERT_EQ(plat::SetValue(plat::Hive::kCurrentUser, u"Control Panel\\Desktop", u"WheelScrollLines",
                                     plat::RegValue::Text(r.value)),
                      plat::RegStatus::kOk);
        }
        // The static reader and a newly built control agree on the number of lines.
        EXPECT_EQ(CGridCtrl::ReadWheelScrollLines(), r.lines);
        EXPECT_EQ(CGridCtrl().GetWheelScrollLines(), r.lines);
    }
}

TEST_F(GridTest, ATemplateNamesTheGridByItsClassAndDefaultsHold)
{
    // The class must be registered before MakeControl can build a grid from its class name, as a
    // dialog template would.
    ASSERT_TRUE(CGridCtrl::RegisterWindowClass());
    std::unique_ptr<plat::Control> control = plat::MakeControl(kGridCtrlClassName);
    auto* grid = dynamic_cast<CGridCtrl*>(control.get());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(CountsOf(*grid), (Counts{0, 0, 0, 0}));
    EXPECT_EQ(grid->GetGridLines(), kGvlBoth);
    EXPECT_EQ(grid->GetGridLineColour(), plat::Rgb(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(grid->GetOutsideColour(), plat::GetSysColor(plat::kColorBtnShadow));
    EXPECT_EQ(grid->GetFocusCell(), CGridPos());
    EXPECT_EQ(grid->GetSortColumn(), -1);
    EXPECT_TRUE(grid->IsEditable());
    EXPECT_TRUE(grid->IsSelectable());
    EXPECT_TRUE(grid->GetAllowDraw());
    EXPECT_FALSE(grid->GetListMode());
    EXPECT_FALSE(grid->GetVirtualMode());
    // After Create the dialog code asks for arrows, characters and Tab. SetWantsTab(false) drops
    // only the Tab bit.
    ASSERT_TRUE(grid->Create(Rect(0, 0, 100, 50), &m_owner, 3, plat::kWsChild | plat::kWsVisible));
    EXPECT_TRUE(grid->GetExStyle() & plat::kWsExClientEdge) << "the grid sits in a sunken edge";
    EXPECT_EQ(plat::SendMessage(grid, plat::kWmGetDlgCode, 0, 0),
              plat::kDlgcWantArrows | plat::kDlgcWantChars | plat::kDlgcWantTab);
    grid->SetWantsTab(false);
    EXPECT_EQ(plat::SendMessage(grid, plat::kWmGetDlgCode, 0, 0), plat::kDlgcWantArrows | plat::kDlgcWantChars);
}

TEST_F(GridTest, PrototypeColoursFollowAColourSchemeChange)
{
    auto grid = MakeGrid(2, 2, 1, 1);
    // This prototype's text colour no longer matches the system colour, so the scheme change must
    // leave it alone.
    grid->GetDefaultCell(true, false)->SetTextClr(plat::Rgb(7, 7, 7)); // an owner's own colour stays
    plat::SetSysColor(plat::kColorWindowText, plat::Rgb(10, 20, 30));
    plat::SetSysColor(plat::kColorWindow, plat::Rgb(40, 50, 60));
    plat::SetSysColor(plat::kColorBtnShadow, plat::Rgb(70, 80, 90));
    // Only on this message do the prototypes take up the new system colours; the outside colour
    // follows the button shadow colour.
    plat::SendMessage(grid.get(), plat::kWmSysColorChange);
    EXPECT_EQ(grid->GetDefaultCell(false, false)->GetTextClr(), plat::Rgb(10, 20, 30));
    EXPECT_EQ(grid->GetDefaultCell(false, false)->GetBackClr(), plat::Rgb(40, 50, 60));
    EXPECT_EQ(grid->GetDefaultCell(true, true)->GetTextClr(), plat::Rgb(10, 20, 30));
    EXPECT_EQ(grid->GetDefaultCell(true, false)->GetTextClr(), plat::Rgb(7, 7, 7));
    EXPECT_EQ(grid->GetDefaultCell(false, true)->GetBackClr(), plat::GetSysColor(plat::kColorBtnFace));
    EXPECT_EQ(grid->GetOutsideColour(), plat::Rgb(70, 80, 90));
}

} // namespace
