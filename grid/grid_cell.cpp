/*
 * Draws, prints and measures grid cells, with the defaults they fall back to. CGridCell holds a
 * cell's own values. Its getters fall back to the grid's CGridDefaultCell prototype, chosen by the
 * cell's fixed-row and fixed-column bits, wherever a value is left at kGridDefaultValue,
 * kGridDefaultColour or no font. Draw and PrintCell resolve the colours, fill the background and
 * draw the fixed-cell edges, the image and (on screen) the sort arrow, then the text. A
 * DcStateKeeper puts the DC back afterwards. GetTextExtent and GetCellExtent turn the same values
 * into the size the grid needs for a cell.
 */
#include "grid/grid_cell.h"

#include <algorithm>
#include <optional>

#include "grid/grid_ctrl.h"
#include "grid/grid_inplace_edit.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/draw_edge.h"
#include "platform/gfx/draw_text.h"
#include "platform/gfx/pen_brush.h"
#include "platform/gfx/sys_colors.h"
#include "platform/ui/focus.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/image_list.h"

using plat::Dc;
using plat::Rect;
using plat::Size;

namespace {

// What a cell changes on a DC while drawing, put back when it is done.
class DcStateKeeper {
public:
    // MoveTo returns the previous current position, so the constructor reads it by moving to the
    // origin, and the body moves straight back.
    explicit DcStateKeeper(Dc& dc)
        : m_dc(dc), m_text(dc.GetTextColor()), m_bk(dc.GetBkColor()), m_mode(dc.GetBkMode()),
          m_font(dc.CurrentFont()), m_pen(dc.CurrentPen()), m_current(dc.MoveTo(0, 0))
    {
        dc.MoveTo(m_current.x, m_current.y);
    }
    ~DcStateKeeper()
    {
        m_dc.SetTextColor(m_text);
        m_dc.SetBkColor(m_bk);
        m_dc.SetBkMode(m_mode);
        // A DC may report no selected font or pen; only what was there is selected again.
        if (m_font) m_dc.Select(m_font);
        if (m_pen) m_dc.Select(m_pen);
        m_dc.MoveTo(m_current.x, m_current.y);
    }
    DcStateKeeper(const DcStateKeeper&) = delete;
    DcStateKeeper& operator=(const DcStateKeeper&) = delete;

private:
    Dc& m_dc;
    plat::ColorRef m_text, m_bk;
    int m_mode;
    const plat::Font* m_font;
    const plat::Pen* m_pen;
    plat::Point m_current;
};

void FillCell(Dc& dc, const Rect& rect, plat::ColorRef colour)
{
    dc.FillRect(rect, plat::Brush::Solid(colour));
}

// A polyline of one-pixel lines in a colour; the last point is left out, as lines do.
void Lines(Dc& dc, plat::ColorRef colour, std::initializer_list<plat::Point> points)
{
    const plat::Pen pen(plat::kPenSolid, 0, colour);
    const plat::Pen* old = dc.Select(&pen);
    // Callers pass at least two points; the first only sets the start position.
    auto it = points.begin();
    dc.MoveTo(it->x, it->y);
    for (++it; it != points.end(); ++it) dc.LineTo(it->x, it->y);
    dc.Select(old);
}

// The image's size when the cell has one to draw: an index, a list and that image in it.
bool CellImageSize(const CGridCellBase& cell, Size* size)
{
    const CGridCtrl* grid = cell.GetGrid();
    const plat::ImageList* images = grid ? grid->GetImageList() : nullptr;
    // A negative image index, a missing grid or a missing image list all mean no image, and an
    // index the list cannot describe counts the same.
    if (cell.GetImage() < 0 || !images) return false;
    plat::ImageInfo info;
    if (!images->GetImageInfo(cell.GetImage(), &info)) return false;
    *size = Size(info.image.Width(), info.image.Height());
    return true;
}

// The raised look of a fixed cell on the screen and on paper: a light line along the top
// and left, a dark one along the right and bottom of the inclusive rectangle.
void DrawFixedEdges(Dc& dc, const Rect& rect)
{
    Lines(dc, plat::GetSysColor(plat::kColorBtnHighlight),
          {{rect.right, rect.top}, {rect.left, rect.top}, {rect.left, rect.bottom}});
    Lines(dc, plat::GetSysColor(plat::kColor3dDkShadow),
          {{rect.right, rect.top}, {rect.right, rect.bottom}, {rect.left, rect.bottom}});
}

// A colour as a printer without colour prints it: each component by its grey weight.
plat::ColorRef GreyWeighted(plat::ColorRef colour)
{
    // Each component is scaled on its own, not summed. For example, Rgb(200, 100, 50) becomes
    // Rgb(60, 59, 5).
    const auto scaled = [](int component, double weight) { return static_cast<int>(component * weight); };
    return plat::Rgb(scaled(plat::RValue(colour), 0.30), scaled(plat::GValue(colour), 0.59),
                     scaled(plat::BValue(colour), 0.11));
}

// A null font is not upright; only an escapement of exactly 900 or -900 counts.
bool IsUpright90(const plat::FontDesc* font)
{
    return font && (font->escapement == 900 || font->escapement == -900);
}

} // namespace

// ---- CGridCellBase ----

CGridDefaultCell* CGridCellBase::GetDefaultCell() const
{
    const CGridCtrl* grid = GetGrid();
    if (!grid) return nullptr;
    const std::uint32_t state = GetState();
    // The two state bits pick among the grid's prototypes, so a cell with both fixed bits gets the
    // one for both.
    return grid->GetDefaultCell(state & kGvisFixedRow, state & kGvisFixedCol);
}

void CGridCellBase::CopyFrom(const CGridCellBase& other)
{
    // Copying a cell onto itself would be harmless but is skipped.
    if (&other == this) return;
    SetGrid(other.GetGrid());
    SetText(other.GetText());
    SetImage(other.GetImage());
    SetData(other.GetData());
    SetState(other.GetState());
    SetFormat(other.GetFormat());
    SetTextClr(other.GetTextClr());
    SetBackClr(other.GetBackClr());
    // A cell that inherits its font passes null, so the copy keeps inheriting from its prototype
    // instead of keeping a private copy of today's default font.
    SetFont(other.IsDefaultFont() ? nullptr : other.GetFont());
    SetMargin(other.GetMargin());
}

bool CGridCellBase::OnSetCursor()
{
    plat::SetCursor(plat::kIdcArrow);
    return true;
}

bool CGridCellBase::Draw(Dc* dc, int row, int col, Rect rect, bool erase)
{
    CGridCtrl* grid = GetGrid();
    if (!grid || !dc || rect.Width() <= 0 || rect.Height() <= 0) return false;
    // Declared before any change to the DC, so every early return below still restores it.
    DcStateKeeper keep(*dc);
    dc->SetBkMode(plat::kTransparent);
    const CGridDefaultCell* def = GetDefaultCell();
    if (!def) return false;

    // A background colour of the cell's own is always painted, even when the caller asked for no
    // erase.
    plat::ColorRef textColour = GetTextClr() == kGridDefaultColour ? def->GetTextClr() : GetTextClr();
    plat::ColorRef backColour = GetBackClr();
    if (backColour == kGridDefaultColour) backColour = def->GetBackClr();
    else erase = true;
    const bool gridLines = grid->GetGridLines() != kGvlNone;

    // Rectangles here are inclusive; a fill covers right and bottom by growing one pixel.
    if (IsFocused() || IsDropHighlighted()) {
        // A focused or drop-highlighted cell that is also selected takes the highlight colours and
        // is always filled.
        if (IsSelected()) {
            backColour = plat::GetSysColor(plat::kColorHighlight);
            textColour = plat::GetSysColor(plat::kColorHighlightText);
            erase = true;
        }
        // Example: an inclusive rect (0,0)-(10,10) grows to (0,0)-(11,11) for the fill. With grid
        // lines it shrinks back before the frame, so the frame stays inside the lines. Without
        // grid lines the frame takes the full cell and only then shrinks.
        rect.right++;
        rect.bottom++;
        if (erase) FillCell(*dc, rect, backColour);
        if (gridLines) {
            rect.right--;
            rect.bottom--;
        }
        if (grid->GetFrameFocusCell()) plat::DrawFrame(*dc, rect, textColour);
        if (!gridLines) {
            rect.right--;
            rect.bottom--;
        }
        dc->SetTextColor(textColour);
        // Keeps the text one pixel clear of the focus frame on the top, right and bottom.
        rect.top++;
        rect.right--;
        rect.bottom--;
    } else if (IsSelected()) {
        FillCell(*dc, Rect(rect.left, rect.top, rect.right + 1, rect.bottom + 1), plat::GetSysColor(plat::kColorHighlight));
        dc->SetTextColor(plat::GetSysColor(plat::kColorHighlightText));
    } else {
        if (erase) FillCell(*dc, Rect(rect.left, rect.top, rect.right + 1, rect.bottom + 1), backColour);
        dc->SetTextColor(textColour);
    }

    if (IsFixed() && gridLines) {
        const CGridPos focus = grid->GetFocusCell();
        // When the grid asks for it, the headers in the focus cell's row or column are drawn
        // sunken instead of raised.
        if (grid->GetHighlightFocusHeaders() && grid->IsValid(focus) && (focus.row == row || focus.col == col)) {
            plat::DrawEdge(*dc, Rect(rect.left, rect.top, rect.right + 1, rect.bottom + 1), plat::kBdrSunkenInner,
                           plat::kBfRect);
        } else {
            DrawFixedEdges(*dc, rect);
        }
        // The text and image start inside the one-pixel edges.
        rect.Inflate(-1, -1);
    }

    // The font is selected after the fill and edges; DcStateKeeper puts the old one back.
    if (const plat::Font* font = GetFontObject()) dc->Select(font);
    const int margin = static_cast<int>(GetMargin());
    // Margins narrow only the left and right; the image sits at the top of the rectangle.
    rect.left += margin;
    rect.right -= margin;

    Size image;
    if (CellImageSize(*this, &image)) {
        // The room is checked against the width before the margins were taken off. For example, a
        // 16-pixel image needs a rectangle at least 17 wide and 17 high.
        if (rect.Width() + 2 * margin >= image.cx + 1 && rect.Height() + 2 * margin >= image.cy + 1)
            grid->GetImageList()->Draw(*dc, GetImage(), plat::Point(rect.left, rect.top));
    }

    // Only row 0 of the sort column shows the arrow.
    if (row == 0 && col == grid->GetSortColumn()) {
        // The arrow's size follows the font: the height of "M" less 4, and never more than the
        // cell height less 4.
        int s = dc->GetTextExtent(u"M").cy - 4;
        if (s >= rect.Height()) s = rect.Height() - 4;
        const bool centred = GetFont() && GetFont()->escapement == 900;
        if (s + rect.left < rect.right + 2 * margin) {
            // In an upright font the arrow is centred across the cell; otherwise it sits at the
            // right edge, two pixels above the bottom.
            const int x = centred ? (rect.right - s + rect.left) / 2 : rect.right - s;
            const int y = rect.bottom - s - 2;
            const plat::ColorRef light = plat::GetSysColor(plat::kColorBtnHighlight);
            const plat::ColorRef shade = plat::GetSysColor(plat::kColorBtnShadow);
            if (grid->GetSortAscending()) {
                // Ascending has its point at the top, descending at the bottom. The light copy is
                // drawn one pixel down and right of the shadow copy for a raised look.
                Lines(*dc, light, {{x + 1, y + s + 1}, {x + s / 2 + 1, y + 1}, {x + s + 1, y + s + 1}, {x + 1, y + s + 1}});
                Lines(*dc, shade, {{x, y + s}, {x + s / 2, y}, {x + s, y + s}, {x, y + s}});
            } else {
                Lines(*dc, light, {{x + 1, y + 1}, {x + s / 2 + 1, y + s + 1}, {x + s + 1, y + 1}, {x + 1, y + 1}});
                Lines(*dc, shade, {{x, y}, {x + s / 2, y + s}, {x + s, y}, {x, y}});
            }
            // The text loses the arrow's width only when the arrow sits at the right.
            if (!centred) rect.right -= s;
        }
    }

    // Moves the left edge past the image.
    GetTextRect(rect);
    plat::DrawText(*dc, GetText(), rect, GetFormat() | plat::kDtNoPrefix);
    return true;
}

bool CGridCellBase::PrintCell(Dc* dc, int /*row*/, int /*col*/, Rect rect)
{
    CGridCtrl* grid = GetGrid();
    if (!grid || !dc || rect.Width() <= 0 || rect.Height() <= 0) return false;
    DcStateKeeper keep(*dc);
    dc->SetBkMode(plat::kTransparent);

    // Without colour printing the text is black and nothing is filled.
    plat::ColorRef textColour = plat::Rgb(0, 0, 0);
    if (grid->GetPrintColours()) {
        const CGridDefaultCell* def = GetDefaultCell();
        if (!def) return false;
        // A fixed cell always has its band's fill; a normal one only a fill of its own
        // that differs from the grid's.
        std::optional<plat::ColorRef> fill;
        if (IsFixed()) fill = GetBackClr() == kGridDefaultColour ? def->GetBackClr() : GetBackClr();
        else if (GetBackClr() != kGridDefaultColour && GetBackClr() != def->GetBackClr()) fill = GetBackClr();
        textColour = GetTextClr() == kGridDefaultColour ? def->GetTextClr() : GetTextClr();
        // A DC with exactly two colours is taken as a printer without colour.
        const bool twoColours = dc->GetDeviceCaps(plat::kNumColors) == 2;
        if (twoColours && !fill) textColour = GreyWeighted(textColour);
        if (fill) FillCell(*dc, Rect(rect.left, rect.top, rect.right + 1, rect.bottom + 1), *fill);
    }
    dc->SetTextColor(textColour);
    if (const plat::Font* font = GetFontObject()) dc->Select(font);

    if (IsFixed() && grid->GetGridLines() != kGvlNone) {
        DrawFixedEdges(*dc, rect);
        rect.Inflate(-1, -1);
    }
    const int margin = static_cast<int>(GetMargin());
    rect.left += margin;
    rect.right -= margin;
    Size image;
    if (CellImageSize(*this, &image)) {
        grid->GetImageList()->Draw(*dc, GetImage(), plat::Point(rect.left, rect.top));
        // Unlike Draw, the image always prints and the text starts one margin past it.
        rect.left += image.cx + margin;
    }
    plat::DrawText(*dc, GetText(), rect, GetFormat() | plat::kDtNoPrefix);
    return true;
}

bool CGridCellBase::GetTextRect(Rect& rect)
{
    Size image;
    // The text starts past the image by one margin plus one pixel; without an image the rectangle
    // is left as it is.
    if (CellImageSize(*this, &image)) rect.left += static_cast<int>(GetMargin()) + image.cx + 1;
    return true;
}

Size CGridCellBase::GetTextExtent(plat::StringView text, Dc* dc)
{
    const CGridDefaultCell* def = GetDefaultCell();
    // A DC borrowed from the grid window lives in own until the function returns.
    std::unique_ptr<Dc> own;
    if (!dc && GetGrid() && GetGrid()->IsCreated()) {
        own = GetGrid()->GetDc();
        dc = own.get();
    }
    // Empty text, or no DC to measure with, gives the prototype's width and height, or zero
    // without a prototype.
    if (text.empty() || !dc) return def ? Size(def->GetWidth(), def->GetHeight()) : Size();

    const plat::Font* oldFont = nullptr;
    if (const plat::Font* font = GetFontObject()) oldFont = dc->Select(font);
    const std::uint32_t format = GetFormat();
    Size size;
    if ((format & plat::kDtWordBreak) && !(format & plat::kDtSingleLine)) {
        // The widest line sets the width in which the text is broken and measured.
        int widest = 0;
        // Running to start == size also measures the empty line after a final line feed; the step
        // past the last line ends the loop.
        for (std::size_t start = 0; start <= text.size();) {
            std::size_t end = text.find(u'\n', start);
            if (end == plat::StringView::npos) end = text.size();
            widest = std::max(widest, dc->GetTextExtent(text.substr(start, end - start)).cx);
            start = end + 1;
        }
        Rect r(0, 0, widest + 1, 0);
        plat::DrawText(*dc, text, r, format | plat::kDtCalcRect);
        size = Size(r.Width(), r.Height());
    } else {
        size = dc->GetTextExtent(text);
    }
    // Only the font selected here is restored; the caller's DC is otherwise unchanged.
    if (oldFont) dc->Select(oldFont);
    const int margin = static_cast<int>(GetMargin());
    // Our fonts have no overhang: synthesised bold is part of the advances.
    size.cx += 4 * margin;
    size.cy += 2 * margin;
    // For text turned upright the width and height swap.
    if (IsUpright90(GetFont())) size = Size(size.cy, size.cx + 4 * margin);
    return size;
}

Size CGridCellBase::GetCellExtent(Dc* dc)
{
    Size size = GetTextExtent(GetText(), dc);
    Size image;
    // The image widens the cell by its width plus one, and the cell is at least one pixel taller
    // than it.
    if (CellImageSize(*this, &image)) {
        size.cx += image.cx + 1;
        size.cy = std::max(size.cy, image.cy + 1);
    }
    return size;
}

// ---- CGridCell ----

CGridCell::CGridCell()
{
    // The qualified call runs this class's Reset directly, not through the virtual table.
    CGridCell::Reset();
}

CGridCell::~CGridCell() = default;

void CGridCell::Reset()
{
    // The base clears the state bits; every own value returns to its default marker, so the
    // getters fall back to the prototype.
    CGridCellBase::Reset();
    m_text.clear();
    m_image = -1;
    m_format = kGridDefaultValue;
    m_margin = kGridDefaultValue;
    m_textColour = kGridDefaultColour;
    m_backColour = kGridDefaultColour;
    m_font.reset();
    m_fontObject.reset();
    m_editing = false;
    m_editWnd = nullptr;
    m_grid = nullptr;
}

bool CGridCell::Edit(int row, int col, plat::Rect rect, plat::Point /*point*/, unsigned id, unsigned key)
{
    if (m_editing) {
        // A repeated edit while one is open forwards the key to the open window as a typed
        // character.
        if (m_editWnd) plat::SendMessage(m_editWnd, plat::kWmChar, plat::WParam(key), 0);
        return true;
    }
    if (!m_grid) return false;
    const std::uint32_t format = GetFormat();
    // Right alignment wins over centring, and anything else is left-aligned.
    const unsigned align = (format & plat::kDtRight) ? plat::kEsRight : (format & plat::kDtCenter) ? plat::kEsCenter : plat::kEsLeft;
    m_editing = true;
    m_editWnd = m_grid->OpenInPlaceEdit(rect, align, static_cast<int>(id), row, col, GetText(), key);
    // Without an edit window no end of editing would ever come: the cell is not edited.
    if (!m_editWnd) m_editing = false;
    return m_editing;
}

void CGridCell::EndEdit()
{
    // Only an in-place edit window of the grid's own kind is told to end; OnEndEdit clears the
    // editing state.
    if (auto* edit = dynamic_cast<CGridInPlaceEdit*>(m_editWnd)) edit->EndEdit();
}

void CGridCell::SetFont(const plat::FontDesc* font)
{
    // The cached font object always goes, so GetFontObject rebuilds it from the new description.
    m_fontObject.reset();
    if (!font) {
        m_font.reset();
        return;
    }
    m_font = std::make_unique<plat::FontDesc>(*font);
}

std::uint32_t CGridCell::GetFormat() const
{
    const CGridDefaultCell* def = GetDefaultCell();
    // The test for this prototype itself stops a prototype from asking itself, which would never
    // return.
    if (m_format != kGridDefaultValue || !def || def == this) return m_format;
    return def->GetFormat();
}

std::uint32_t CGridCell::GetMargin() const
{
    const CGridDefaultCell* def = GetDefaultCell();
    if (m_margin != kGridDefaultValue || !def || def == this) return m_margin;
    return def->GetMargin();
}

const plat::FontDesc* CGridCell::GetFont() const
{
    // An own font wins; otherwise the prototype's, unless this is the prototype.
    if (m_font) return m_font.get();
    const CGridDefaultCell* def = GetDefaultCell();
    return def && def != this ? def->GetFont() : nullptr;
}

const plat::Font* CGridCell::GetFontObject() const
{
    if (!m_font) {
        const CGridDefaultCell* def = GetDefaultCell();
        return def && def != this ? def->GetFontObject() : nullptr;
    }
    // Built on first use; the member is mutable so a const getter can fill it.
    if (!m_fontObject) m_fontObject = std::make_unique<plat::Font>(*m_font);
    return m_fontObject.get();
}

// ---- CGridDefaultCell ----

CGridDefaultCell::CGridDefaultCell()
{
    m_textColour = kGridDefaultColour;
    m_backColour = kGridDefaultColour;
    // A prototype has a real format, not the default marker, so the cells that inherit it end up
    // with a value.
    m_format = plat::kDtSingleLine | plat::kDtVCenter | plat::kDtLeft | plat::kDtNoPrefix | plat::kDtEndEllipsis;
    // The desktop's message font.
    const plat::FontDesc message = plat::DefaultGuiFont()->Desc();
    // The qualified call runs this class's SetFont, which also measures the margin and size.
    CGridDefaultCell::SetFont(&message);
}

CGridDefaultCell::~CGridDefaultCell() = default;

void CGridDefaultCell::SetFont(const plat::FontDesc* font)
{
    // A null font is ignored, so a prototype always keeps a font.
    if (!font) return;
    m_font = std::make_unique<plat::FontDesc>(*font);
    m_fontObject = std::make_unique<plat::Font>(*font);
    // Measured on the screen, which can always measure.
    Dc screen;
    screen.Select(m_fontObject.get());
    SetMargin(static_cast<std::uint32_t>(screen.GetTextExtent(u" ").cx));
    const Size sample = screen.GetTextExtent(u" XXXXXXXXXXXX ");
    m_width = sample.cx;
    // Integer arithmetic: a text height of 15 gives a row height of 22.
    m_height = sample.cy * 3 / 2;
}
