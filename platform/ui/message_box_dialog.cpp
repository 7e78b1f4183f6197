/*
 * Builds a message box as a dialog. The content's text, optional icon and buttons are measured in
 * pixels with the box's font and converted into a dialog template in dialog units. The constructor
 * recomputes the same layout to place the text and icon, which are painted by hand. A button press
 * ends the dialog with that button's id. Enter and Esc map to the default and escape buttons, and
 * do nothing when those are zero. Painting draws the wrapped text and a stroked icon, then
 * restores the text colour and background mode it changed.
 */
#include "platform/ui/message_box_dialog.h"

#include <algorithm>

#include "platform/gfx/dc.h"
#include "platform/gfx/draw_text.h"
#include "platform/gfx/pen_brush.h"
#include "platform/ui/button.h"
#include "platform/ui/control.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"

namespace plat {

namespace {

// The box's measures, in pixels.
constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kIconGap = 12;
constexpr int kButtonHeight = 23;
constexpr int kButtonLeastWidth = 75;
constexpr int kButtonPadding = 24;
constexpr int kButtonGap = 8;
constexpr int kTextToButtons = 18;
constexpr int kLeastWidth = 200;
constexpr char16_t kBoxFace[] = u"宋体";
constexpr int kBoxPoints = 9;

// Where everything of a box goes, in pixels of the box's client area.
struct BoxLayout {
    Size client;
    Rect icon;
    Rect text;
    std::vector<Rect> buttons;
};

BoxLayout LayOut(const MessageBoxContent& box, const Font& font)
{
    MemoryDc dc;
    dc.Select(&font);
    // kDtCalcRect fills in measured with the wrapped text's extent instead of drawing; the width
    // limit is what makes long text wrap.
    Rect measured(0, 0, kMessageBoxTextWidth, 0);
    if (!box.text.empty()) DrawText(dc, box.text, measured, kDtCalcRect | kDtWordBreak | kDtNoPrefix);
    const int lineHeight = dc.GetTextMetrics().height;
    // Empty text still reserves one line's height and a width of 1, so the text row never
    // collapses.
    const int textWidth = std::max(measured.Width(), 1);
    const int textHeight = std::max(measured.Height(), lineHeight);
    const bool icon = box.icon != MessageBoxContent::Icon::kNone;

    BoxLayout layout;
    // With an icon, the text starts after the icon column.
    const int textLeft = kMargin + (icon ? kIconSize + kIconGap : 0);
    const int contentHeight = std::max(textHeight, icon ? kIconSize : 0);
    if (icon) layout.icon = Rect(kMargin, kMargin, kMargin + kIconSize, kMargin + kIconSize);
    // Text shorter than the icon is centred on it vertically. E.g. 16-pixel text beside the
    // 32-pixel icon: top = 12 + (32 - 16) / 2 = 20.
    const int textTop = kMargin + (contentHeight - textHeight) / 2;
    layout.text = Rect(textLeft, textTop, textLeft + textWidth, textTop + textHeight);

    std::vector<int> widths;
    int buttonsWidth = 0;
    for (const MessageBoxContent::Button& b : box.buttons) {
        // Each button fits its label plus padding, but is never narrower than 75 pixels.
        widths.push_back(std::max(kButtonLeastWidth, dc.GetTextExtent(b.label).cx + kButtonPadding));
        buttonsWidth += widths.back();
    }
    // Gaps go only between buttons, so zero or one button adds none.
    buttonsWidth += kButtonGap * std::max(0, static_cast<int>(widths.size()) - 1);
    // The box takes the widest of the text, the button row and the least width. E.g. two 75-pixel
    // buttons: 75 * 2 + 8 = 158, plus margins 182, so the 200 minimum wins unless the text is
    // wider.
    const int width = std::max({layout.text.right + kMargin, buttonsWidth + 2 * kMargin, kLeastWidth});
    const int buttonsTop = kMargin + contentHeight + kTextToButtons;
    // The button row is centred. E.g. width 200 and a 158-pixel row put the first button at x 21.
    int left = (width - buttonsWidth) / 2;
    for (const int w : widths) {
        layout.buttons.push_back(Rect(left, buttonsTop, left + w, buttonsTop + kButtonHeight));
        left += w + kButtonGap;
    }
    layout.client = Size(width, buttonsTop + kButtonHeight + kMargin);
    return layout;
}

// Pixels in dialog units of the base units, rounded up so that they map back to at least
// as many pixels.
Rect ToDialogUnits(const Rect& px, Size base)
{
    // A dialog unit is a quarter of the base width and an eighth of the base height; rounding up
    // means mapping back never loses a pixel. E.g. base width 7, 100 px: (400 + 6) / 7 = 58 units,
    // and 58 * 7 / 4 = 101 px.
    auto x = [&](int v) { return (v * 4 + base.cx - 1) / base.cx; };
    auto y = [&](int v) { return (v * 8 + base.cy - 1) / base.cy; };
    return Rect(x(px.left), y(px.top), x(px.right), y(px.bottom));
}

DialogTemplate BoxTemplate(const MessageBoxContent& box)
{
    DialogTemplate tpl;
    tpl.title = box.caption;
    tpl.fontFace = kBoxFace;
    tpl.fontPoints = kBoxPoints;
    const Font font = DialogFont(tpl);
    const Size base = DialogBaseUnits(font);
    const BoxLayout layout = LayOut(box, font);
    // Only the client size goes into the template size, as its right and bottom.
    const Rect size = ToDialogUnits(Rect(0, 0, layout.client.cx, layout.client.cy), base);
    tpl.size = Size(size.right, size.bottom);
    for (std::size_t i = 0; i < box.buttons.size(); ++i) {
        const MessageBoxContent::Button& b = box.buttons[i];
        // Only the button whose id equals the default gets the default push style.
        const unsigned kind = b.id == box.defaultButton ? kBsDefPushButton : kBsPushButton;
        tpl.items.push_back(DialogItemTemplate{kButtonClass, b.id, b.label, ToDialogUnits(layout.buttons[i], base),
                                               kind | kWsTabStop, 0});
    }
    return tpl;
}

} // namespace

// The base Dialog is built from the template before m_box is set, so LayOut runs again here with
// the dialog's font to place the text and icon.
MessageBoxDialog::MessageBoxDialog(const MessageBoxContent& box) : Dialog(BoxTemplate(box)), m_box(box)
{
    const BoxLayout layout = LayOut(m_box, GetDialogFont());
    m_iconRect = layout.icon;
    m_textRect = layout.text;
}

bool MessageBoxDialog::OnInitDialog()
{
    // The default button has the focus, so that Enter and Space press it.
    Control* first = GetDlgItem(m_box.defaultButton);
    // Without a control of the default id, the first control gets the focus.
    if (!first && !GetControls().empty()) first = GetControls().front();
    GotoDlgCtrl(first);
    return false;
}

bool MessageBoxDialog::OnCommand(unsigned id, unsigned code, Window*)
{
    // Only button clicks are handled here.
    if (code != kBnClicked) return false;
    const int pressed = static_cast<int>(id);
    // Any button listed in the content ends the box with its own id, whatever that id is.
    const bool ours = std::any_of(m_box.buttons.begin(), m_box.buttons.end(),
                                  [pressed](const MessageBoxContent::Button& b) { return b.id == pressed; });
    if (ours) {
        EndDialog(pressed);
        return true;
    }
    // Esc and closing the window ask for Cancel: the escape button answers it, if any.
    if (pressed == kIdCancel) {
        OnCancel();
        return true;
    }
    return false;
}

// The buttons end the box themselves; Enter without a button of IDOK presses the default.
void MessageBoxDialog::OnOK()
{
    // A zero default button makes Enter do nothing.
    if (m_box.defaultButton) EndDialog(m_box.defaultButton);
}

void MessageBoxDialog::OnCancel()
{
    // With no escape button, Esc and closing the window do nothing.
    if (m_box.escapeButton) EndDialog(m_box.escapeButton);
}

LResult MessageBoxDialog::WindowProc(unsigned message, WParam wParam, LParam lParam)
{
    // WM_PAINT is handled entirely here and never reaches Dialog's own handling.
    if (message == kWmPaint) {
        PaintDc dc(*this);
        PaintBox(dc);
        return 0;
    }
    return Dialog::WindowProc(message, wParam, lParam);
}

void MessageBoxDialog::PaintBox(Dc& dc)
{
    // The dialog's font is selected so the drawing matches the measured layout.
    dc.Select(&GetDialogFont());
    const ColorRef oldColor = dc.SetTextColor(look::kText);
    const int oldMode = dc.SetBkMode(kTransparent);
    if (!m_box.text.empty()) {
        // DrawText may change the rectangle it is given, as LayOut's measuring relies on, so a
        // copy keeps m_textRect intact.
        Rect text = m_textRect;
        DrawText(dc, m_box.text, text, kDtWordBreak | kDtNoPrefix);
    }
    // The icon rectangle is set only when the box has an icon, so an empty one means none.
    if (!m_iconRect.IsEmpty()) {
        // A round sign (red for an error, blue to inform or ask) or a yellow triangle (a
        // warning), with its mark drawn in strokes.
        const Rect r = m_iconRect;
        const int cx = (r.left + r.right) / 2;
        const bool warning = m_box.icon == MessageBoxContent::Icon::kWarning;
        const bool error = m_box.icon == MessageBoxContent::Icon::kError;
        // Information and question share the blue fill.
        const ColorRef fill = warning ? Rgb(250, 200, 30) : error ? Rgb(210, 40, 40) : Rgb(40, 100, 200);
        const ColorRef ink = warning ? look::kText : Rgb(255, 255, 255);
        const Brush sign = Brush::Solid(fill);
        // Round signs are edged in their fill colour; only the triangle gets a darker edge.
        const Pen edge(kPenSolid, 1, warning ? Rgb(160, 120, 0) : fill);
        const Brush* oldBrush = dc.Select(&sign);
        const Pen* oldPen = dc.Select(&edge);
        if (warning) {
            const Point corners[3] = {Point(cx, r.top + 1), Point(r.right - 1, r.bottom - 2), Point(r.left + 1, r.bottom - 2)};
            dc.Polygon(corners);
        } else {
            dc.Ellipse(r.left, r.top, r.right, r.bottom);
        }
        // Marks are 3-pixel strokes, and their dots are filled in the same ink.
        const Pen mark(kPenSolid, 3, ink);
        const Brush dot = Brush::Solid(ink);
        dc.Select(&mark);
        dc.Select(&dot);
        switch (m_box.icon) {
        case MessageBoxContent::Icon::kError:
            dc.MoveTo(r.left + 10, r.top + 10);
            dc.LineTo(r.right - 10, r.bottom - 10);
            dc.MoveTo(r.right - 10, r.top + 10);
            dc.LineTo(r.left + 10, r.bottom - 10);
            break;
        case MessageBoxContent::Icon::kWarning:
            dc.MoveTo(cx, r.top + 11);
            dc.LineTo(cx, r.bottom - 12);
            dc.Ellipse(cx - 2, r.bottom - 9, cx + 2, r.bottom - 5);
            break;
        case MessageBoxContent::Icon::kInformation:
            dc.Ellipse(cx - 2, r.top + 7, cx + 3, r.top + 12);
            dc.MoveTo(cx, r.top + 15);
            dc.LineTo(cx, r.bottom - 7);
            break;
        case MessageBoxContent::Icon::kQuestion:
            dc.MoveTo(cx - 5, r.top + 11);
            dc.LineTo(cx - 2, r.top + 8);
            dc.LineTo(cx + 3, r.top + 8);
            dc.LineTo(cx + 6, r.top + 12);
            dc.LineTo(cx, r.top + 17);
            dc.LineTo(cx, r.bottom - 12);
            dc.Ellipse(cx - 2, r.bottom - 9, cx + 3, r.bottom - 5);
            break;
        case MessageBoxContent::Icon::kNone: break;
        }
        // The pen and brush in place before the icon are restored.
        dc.Select(oldPen);
        dc.Select(oldBrush);
    }
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColor);
}

} // namespace plat
