// The in-place edit of a grid cell.
#include "grid/grid_inplace_edit.h"

#include <algorithm>

#include "grid/grid_ctrl.h"
#include "platform/gfx/dc.h"
#include "platform/ui/focus.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/message_queue.h"

namespace {

// One edit ends at a time in the process: the end-of-edit notification can start the
// next edit, whose own ending must not run inside this one.
bool g_ending = false;

} // namespace

// Only an edit opened by a mouse click keeps arrow keys inside the text; from any other first key,
// the arrows leave the edit.
CGridInPlaceEdit::CGridInPlaceEdit(int row, int col, plat::StringView initialText, unsigned firstKey)
    : m_row(row), m_col(col), m_initialText(initialText), m_firstKey(firstKey),
      m_exitOnArrows(firstKey != plat::kVkLButton)
{
}

CGridInPlaceEdit::~CGridInPlaceEdit() { Destroy(); }

bool CGridInPlaceEdit::Open(CGridCtrl& grid, const plat::Rect& rect, unsigned alignStyle, int id)
{
    m_grid = &grid;
    m_rect = rect;
    const unsigned style =
        plat::kWsChild | plat::kWsVisible | plat::kWsBorder | plat::kEsAutoHScroll | alignStyle;
    if (!Create(&grid, rect, style, id)) return false;
    SetFont(grid.GetFont());
    SetText(m_initialText);
    plat::SetFocus(this);
    const int length = static_cast<int>(m_initialText.size());
    const unsigned key = m_firstKey;
    // After a click or Return, the selection starts after the last character and the text is kept.
    if (key == plat::kVkLButton || key == plat::kVkReturn) {
        SetSel(length, -1);
    } else if (key == plat::kVkBack) {
        SetSel(length, -1);
        // Backspace is posted back as a character, so it deletes the last character once the edit
        // runs.
        plat::PostMessage(this, plat::kWmChar, plat::WParam(key), 0);
    } else if (key == plat::kVkTab || (key >= 32 && key <= 40)) {
        SetSel(0, -1);
    } else {
        // The typed character replaces the whole text.
        SetSel(0, -1);
        // The first key is posted back as a character and replaces the selected text.
        plat::PostMessage(this, plat::kWmChar, plat::WParam(key), 0);
    }
    return true;
}

// Asking for all keys lets Tab, Return and Escape reach WindowProc here.
unsigned CGridInPlaceEdit::DlgCode(int /*virtualKey*/) const { return plat::kDlgcWantAllKeys; }

void CGridInPlaceEdit::LeaveWith(unsigned key)
{
    m_lastKey = key;
    // Moving focus to the grid is what ends the edit, through the kill-focus case in WindowProc,
    // which calls EndEdit.
    if (m_grid) plat::SetFocus(m_grid);
}

void CGridInPlaceEdit::GrowToText()
{
    std::unique_ptr<plat::Dc> dc = GetDc();
    if (!dc || !m_grid) return;
    dc->Select(GetFont());
    const int width = dc->GetTextExtent(GetWindowText() + u"  ").cx;
    // The box only grows. For example, with left 100, right 180 and a text width of 120, right
    // becomes the smaller of 220 and the grid's client right.
    if (width <= m_rect.right - m_rect.left) return;
    m_rect.right = std::min(m_rect.left + width, m_grid->GetClientRect().right);
    MoveWindow(m_rect);
}

plat::LResult CGridInPlaceEdit::WindowProc(unsigned message, plat::WParam wParam, plat::LParam lParam)
{
    switch (message) {
    case plat::kWmKeyDown: {
        const int key = static_cast<int>(wParam);
        const bool navigation = key == plat::kVkPrior || key == plat::kVkNext ||
                                (key >= plat::kVkLeft && key <= plat::kVkDown);
        // Without the arrow exit, only Control with a navigation key leaves; a plain arrow falls
        // through and moves the caret.
        if (navigation && (m_exitOnArrows || plat::IsKeyDown(plat::kVkControl))) {
            LeaveWith(static_cast<unsigned>(key));
            return 0;
        }
        break;
    }
    case plat::kWmChar: {
        const auto ch = static_cast<char16_t>(wParam);
        if (ch == plat::kVkTab || ch == plat::kVkReturn) {
            LeaveWith(ch);
            return 0;
        }
        if (ch == plat::kVkEscape) {
            // Escape restores the starting text before leaving, so the notification reports the
            // text unchanged.
            SetText(m_initialText);
            LeaveWith(ch);
            return 0;
        }
        // The character is applied first, so GrowToText measures the new text.
        const plat::LResult result = Edit::WindowProc(message, wParam, lParam);
        GrowToText();
        return result;
    }
    case plat::kWmKillFocus: {
        const plat::LResult result = Edit::WindowProc(message, wParam, lParam);
        EndEdit();
        return result;
    }
    default:
        break;
    }
    return Edit::WindowProc(message, wParam, lParam);
}

void CGridInPlaceEdit::EndEdit()
{
    // Calling EndEdit again during the notification, or after the window is gone, does nothing.
    if (g_ending || !IsCreated()) return;
    g_ending = true;
    GRIDDISPINFO info;
    info.hdr.from = this;
    info.hdr.idFrom = GetId();
    info.hdr.code = kLvnEndLabelEdit;
    info.item.row = m_row;
    info.item.col = m_col;
    info.item.mask = 5;
    info.item.text = GetWindowText();
    // The key recorded by LeaveWith travels in the data field.
    info.item.data = static_cast<std::intptr_t>(m_lastKey);
    info.item.image = 0;
    info.item.backColour = info.item.textColour = 0;
    if (plat::Window* target = GetParent())
        plat::SendMessage(target, plat::kWmNotify, plat::WParam(GetId()), reinterpret_cast<plat::LParam>(&info));
    // The notification handler may already have destroyed the window, so it is checked again.
    if (IsCreated()) Destroy();
    g_ending = false;
}
