/*
 * Implements an edit control whose text is the window text and whose selection runs between an
 * anchor and a caret offset. Every change goes through ReplaceSel, which applies the length limit
 * and sends the notifications; this covers typing, Backspace, Delete and paste. LineStarts splits
 * multi-line text at "\r\n" for painting, caret placement, hit testing and Home/End. PlaceCaret
 * moves the caret only while the control has the focus, since the caret exists from WM_SETFOCUS to
 * WM_KILLFOCUS.
 */
#include "platform/ui/edit.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/ui/clipboard.h"
#include "platform/ui/focus.h"
#include "platform/ui/keyboard.h"

namespace plat {

namespace {
// Pixels between the control's edge and the text: on the left, on the right, and above the first
// line.
constexpr int kEditMargin = 3;
} // namespace

void Edit::SetLimitText(int limit) { m_limit = limit <= 0 ? kEditLargestLimit : limit; }

void Edit::SetSel(int start, int end)
{
    const int n = static_cast<int>(GetWindowText().size());
    if (start < 0) {
        m_anchor = m_caret;
    } else {
        // Example: on "hello", SetSel(2, -1) selects 2..5 with the caret at 5. A start past the
        // text is clamped to its length.
        if (end < 0 || end > n) end = n;
        m_anchor = std::min(start, n);
        m_caret = end;
    }
    PlaceCaret();
    Invalidate();
}

String Edit::DisplayText() const
{
    // One '*' per UTF-16 unit, so offsets into the shown text match offsets into the real text.
    if (GetStyle() & kEsPassword) return String(GetWindowText().size(), kPasswordChar);
    return GetWindowText();
}

void Edit::ReplaceSel(StringView text)
{
    String insert(text);
    if (!IsMultiline()) {
        // A single line keeps what comes before the first line break.
        const size_t brk = insert.find_first_of(u"\r\n");
        if (brk != String::npos) insert.resize(brk);
    }
    const String& current = GetWindowText();
    const int start = GetSelStart(), end = GetSelEnd();
    // Room is what the limit leaves once the selection is gone. It is computed in signed 64 bits,
    // so text already longer than the limit gives a negative room. Example: limit 10, 8
    // characters, 2 selected gives room 4, so "abcdef" becomes "abcd" and EN_MAXTEXT follows
    // EN_CHANGE.
    const std::int64_t room = std::int64_t(m_limit) - (std::int64_t(current.size()) - (end - start));
    bool cut = false;
    if (!insert.empty() && std::int64_t(insert.size()) > room) {
        insert.resize(static_cast<size_t>(std::max<std::int64_t>(room, 0)));
        cut = true;
    }
    // Nothing changes and no EN_CHANGE is sent when nothing is inserted and nothing was selected.
    // A typed character fully cut at the limit still sends EN_MAXTEXT.
    if (!insert.empty() || start != end) {
        String next = current.substr(0, start) + insert + current.substr(end);
        SetWindowText(next);
        m_anchor = m_caret = start + static_cast<int>(insert.size());
        PlaceCaret();
        Invalidate();
        NotifyParent(kEnChange);
    }
    if (cut) NotifyParent(kEnMaxText);
}

void Edit::OnTextSet()
{
    m_anchor = m_caret = 0;
    PlaceCaret();
    // A multi-line edit does not report text set by its owner.
    if (!IsMultiline()) NotifyParent(kEnChange);
}

void Edit::DeleteRange(int start, int end)
{
    if (start == end || !IsEditable()) return;
    m_anchor = start;
    m_caret = end;
    ReplaceSel(StringView());
}

void Edit::TypeChar(char16_t c)
{
    if (!IsEditable()) return;
    if (c == 8) {
        if (GetSelStart() != GetSelEnd()) DeleteRange(GetSelStart(), GetSelEnd());
        else if (m_caret > 0) {
            const String& t = GetWindowText();
            int from = m_caret - 1;
            // Backspace after a line break removes the whole "\r\n": in "a\r\nb" with the caret at
            // 3, from moves from 2 to 1.
            if (from > 0 && t[from] == u'\n' && t[from - 1] == u'\r') --from;
            DeleteRange(from, m_caret);
        }
        return;
    }
    if (c == 13) {
        if (IsMultiline()) ReplaceSel(u"\r\n");
        return;
    }
    // Other control characters and DEL are dropped, as is a non-digit in a kEsNumber edit.
    if (c < 32 || c == 127) return;
    if ((GetStyle() & kEsNumber) && (c < u'0' || c > u'9')) return;
    const char16_t s[1] = {c};
    ReplaceSel(StringView(s, 1));
}

void Edit::MoveCaret(int to, bool extend)
{
    const int n = static_cast<int>(GetWindowText().size());
    m_caret = std::clamp(to, 0, n);
    // Extending keeps the anchor, so Shift with an arrow key, or a mouse drag, grows the selection
    // from where it began.
    if (!extend) m_anchor = m_caret;
    PlaceCaret();
    Invalidate();
}

std::vector<int> Edit::LineStarts() const
{
    std::vector<int> starts{0};
    if (!IsMultiline()) return starts;
    const String& t = GetWindowText();
    for (size_t i = 0; i + 1 < t.size(); ++i)
        if (t[i] == u'\r' && t[i + 1] == u'\n') starts.push_back(static_cast<int>(i + 2));
    return starts;
}

int Edit::OffsetAt(Point p) const
{
    std::unique_ptr<Dc> dc = GetDc();
    dc->Select(GetFont());
    const int lineHeight = std::max(1, dc->GetTextMetrics().height);
    const String shown = DisplayText();
    const std::vector<int> starts = LineStarts();
    // A point above the first line or below the last lands on that line: with 16-pixel lines, y =
    // 40 gives (40 - 3) / 16 = 2.
    const int line = std::clamp((p.y - kEditMargin) / lineHeight, 0, static_cast<int>(starts.size()) - 1);
    const int from = starts[line];
    int to = line + 1 < static_cast<int>(starts.size()) ? starts[line + 1] - 2 : static_cast<int>(shown.size());
    int best = from, bestDist = 1 << 30;
    const int left = LineLeft(*dc, StringView(shown).substr(from, to - from));
    // Every offset of the line is tried, its end included, and the one whose prefix width is
    // nearest x wins. On a tie the earlier offset stays.
    for (int i = from; i <= to; ++i) {
        const int x = left + dc->GetTextExtent(StringView(shown).substr(from, i - from)).cx;
        if (std::abs(x - p.x) < bestDist) {
            bestDist = std::abs(x - p.x);
            best = i;
        }
    }
    return best;
}

int Edit::LineLeft(Dc& dc, StringView line) const
{
    const unsigned align = GetStyle() & (kEsCenter | kEsRight);
    // Example: a client right edge of 100 leaves room 94, and a 40-pixel line gives spare 54. A
    // centred line then starts at 3 + 27 = 30, a right-aligned one at 57. A line wider than the
    // room gets spare 0.
    if (align == kEsLeft) return kEditMargin;
    const int room = GetClientRect().right - 2 * kEditMargin;
    const int spare = std::max(0, room - dc.GetTextExtent(line).cx);
    return kEditMargin + (align == kEsCenter ? spare / 2 : spare);
}

void Edit::PlaceCaret()
{
    if (!IsFocused()) return;
    std::unique_ptr<Dc> dc = GetDc();
    dc->Select(GetFont());
    const String shown = DisplayText();
    const std::vector<int> starts = LineStarts();
    int line = 0;
    while (line + 1 < static_cast<int>(starts.size()) && starts[line + 1] <= m_caret) ++line;
    const int lineEnd =
        line + 1 < static_cast<int>(starts.size()) ? starts[line + 1] - 2 : static_cast<int>(shown.size());
    const int left = LineLeft(*dc, StringView(shown).substr(starts[line], lineEnd - starts[line]));
    const int x = left + dc->GetTextExtent(StringView(shown).substr(starts[line], m_caret - starts[line])).cx;
    // Measured on DisplayText, so in a password edit the caret sits after the right number of '*'.
    SetCaretPos(Point(x, kEditMargin + line * dc->GetTextMetrics().height));
}

unsigned Edit::DlgCode(int virtualKey) const
{
    unsigned code = kDlgcHasSetSel | kDlgcWantChars | kDlgcWantArrows;
    // Only a multi-line kEsWantReturn edit claims Enter; elsewhere Enter stays with the dialog's
    // default button.
    if (IsMultiline() && (GetStyle() & kEsWantReturn) && virtualKey == kVkReturn) code |= kDlgcWantAllKeys;
    return code;
}

LResult Edit::WindowProc(unsigned message, WParam wParam, LParam lParam)
{
    switch (message) {
    case kEmGetSel: return GetSelStart() | (GetSelEnd() << 16);
    case kEmSetSel: SetSel(static_cast<int>(wParam), static_cast<int>(lParam)); return 0;
    case kEmReplaceSel:
        // lParam points to a StringView; a null lParam does nothing.
        if (lParam) ReplaceSel(*reinterpret_cast<const StringView*>(lParam));
        return 0;
    case kEmLimitText: SetLimitText(static_cast<int>(wParam)); return 0;
    case kEmGetLimitText: return m_limit;
    case kWmChar: TypeChar(static_cast<char16_t>(wParam)); return 0;
    case kWmPaste:
        if (IsEditable()) PasteClipboardText();
        return 0;
    case kWmKeyDown: {
        const bool shift = (HeldModifiers() & kModShift) != 0;
        // The caret's line, used by Home and End; Left and Right move one UTF-16 unit.
        const std::vector<int> starts = LineStarts();
        int line = 0;
        while (line + 1 < static_cast<int>(starts.size()) && starts[line + 1] <= m_caret) ++line;
        const int lineEnd = line + 1 < static_cast<int>(starts.size()) ? starts[line + 1] - 2
                                                                     : static_cast<int>(GetWindowText().size());
        switch (static_cast<int>(wParam)) {
        case kVkLeft: MoveCaret(m_caret - 1, shift); break;
        case kVkRight: MoveCaret(m_caret + 1, shift); break;
        case kVkHome: MoveCaret(starts[line], shift); break;
        case kVkEnd: MoveCaret(lineEnd, shift); break;
        // Without a selection, Delete removes the one unit after the caret. At the end of the text
        // the range is empty and nothing happens.
        case kVkDelete:
            if (GetSelStart() != GetSelEnd()) DeleteRange(GetSelStart(), GetSelEnd());
            else DeleteRange(m_caret, std::min<int>(m_caret + 1, static_cast<int>(GetWindowText().size())));
            break;
        default: break;
        }
        return 0;
    }
    case kWmLButtonDown:
        SetFocus(this);
        // Shift-click extends the selection. Capture lets the following mouse moves drag the
        // selection out until the button is released.
        MoveCaret(OffsetAt(PointFromLParam(lParam)), (wParam & kMkShift) != 0);
        SetCapture(this);
        return 0;
    case kWmMouseMove:
        if (GetCapture() == this) MoveCaret(OffsetAt(PointFromLParam(lParam)), true);
        return 0;
    case kWmLButtonUp:
        if (GetCapture() == this) ReleaseCapture();
        return 0;
    case kWmSetFocus: {
        // The base handler runs first. Then the caret is made one pixel wide and a line high,
        // placed at the caret offset and shown.
        Control::WindowProc(message, wParam, lParam);
        std::unique_ptr<Dc> dc = GetDc();
        dc->Select(GetFont());
        CreateCaret(this, 1, dc->GetTextMetrics().height);
        PlaceCaret();
        ShowCaret(this);
        NotifyParent(kEnSetFocus);
        return 0;
    }
    case kWmKillFocus:
        Control::WindowProc(message, wParam, lParam);
        if (GetCaretState().owner == this) DestroyCaret();
        NotifyParent(kEnKillFocus);
        return 0;
    case kWmSetCursor:
        SetCursor(kIdcIBeam);
        return 1;
    default:
        return Control::WindowProc(message, wParam, lParam);
    }
}

void Edit::Paint(Dc& dc)
{
    const Rect client = GetClientRect();
    FillSolid(dc, client, IsEditable() ? look::kWindow : look::kFace);
    DrawFrame(dc, client, IsFocused() ? look::kHighlight : look::kBorder);
    const String shown = DisplayText();
    const int lineHeight = dc.GetTextMetrics().height;
    const std::vector<int> starts = LineStarts();
    const int selStart = GetSelStart(), selEnd = GetSelEnd();
    for (size_t line = 0; line < starts.size(); ++line) {
        const int from = starts[line];
        const int to = line + 1 < starts.size() ? starts[line + 1] - 2 : static_cast<int>(shown.size());
        const StringView text = StringView(shown).substr(from, to - from);
        const int y = kEditMargin + static_cast<int>(line) * lineHeight;
        if (y >= client.bottom) break;
        const int left = LineLeft(dc, text);
        dc.TextOut(left, y, text);
        // The selection, shown while the edit has the focus.
        const int a = std::max(selStart, from), b = std::min(selEnd, to);
        if (IsFocused() && a < b) {
            const int x0 = left + dc.GetTextExtent(text.substr(0, a - from)).cx;
            const int x1 = left + dc.GetTextExtent(text.substr(0, b - from)).cx;
            FillSolid(dc, Rect(x0, y, x1, y + lineHeight), look::kHighlight);
            const ColorRef old = dc.SetTextColor(look::kHighlightText);
            dc.TextOut(x0, y, text.substr(a - from, b - a));
            dc.SetTextColor(old);
        }
    }
}

void Edit::PasteClipboardText()
{
    if (!OpenClipboard(this)) return;
    std::optional<std::vector<std::uint8_t>> unicode = GetClipboardData(kCfUnicodeText);
    // CF_TEXT is read only when there is no Unicode text. The clipboard is closed before the text
    // is converted and inserted.
    std::optional<std::vector<std::uint8_t>> text = unicode ? std::nullopt : GetClipboardData(kCfText);
    CloseClipboard();
    String pasted;
    if (unicode) {
        pasted = UnicodeTextFromBytes(*unicode);
    } else if (text) {
        // Within the block, up to its first zero byte.
        const auto end = std::find(text->begin(), text->end(), std::uint8_t{0});
        pasted = Cp936ToUtf16(std::string_view(reinterpret_cast<const char*>(text->data()),
                                               static_cast<size_t>(end - text->begin())));
    } else {
        return;
    }
    // One line only, as a single-line edit holds.
    if (!IsMultiline()) pasted = pasted.substr(0, std::min(pasted.find(u'\r'), pasted.find(u'\n')));
    ReplaceSel(pasted);
}

} // namespace plat
