/*
 * Computes the least scroll that brings a span into view, and a headless view that counts canvas
 * requests and keeps the clipboard as a map of bytes by format name, usable only while open.
 */
#include "document/doc_view.h"

#include <algorithm>

int LeastScroll(int from, int to, int position, int length)
{
    // A span longer than the view, or starting before it, shows its start: from=100, to=200,
    // position=150, length=300 returns 100.
    if (to - from > length || from < position) return from;
    // A span ending past the view brings its far edge in: from=500, to=600, position=0, length=300
    // returns 300.
    if (to > position + length) return to - length;
    return position;
}

void CHeadlessDocView::ScrollToRect(const plat::Rect& rect)
{
    m_shownRects.push_back(rect);
    const plat::Point to(LeastScroll(rect.left, rect.right, m_scroll.x, m_clientSize.cx),
                         LeastScroll(rect.top, rect.bottom, m_scroll.y, m_clientSize.cy));
    if (!m_deskSize) {
        m_scroll = plat::Point(std::max(to.x, 0), std::max(to.y, 0));
        return;
    }
    // With a desk 2000 wide and a client 1024 wide, x is held to 0..976; a desk narrower than the
    // client pins it at 0.
    m_scroll = plat::Point(std::clamp(to.x, 0, std::max(0, m_deskSize->cx - m_clientSize.cx)),
                           std::clamp(to.y, 0, std::max(0, m_deskSize->cy - m_clientSize.cy)));
}

void CHeadlessDocView::RepaintCanvas()
{
    ++m_repaints;
    if (m_onRepaint) m_onRepaint();
}

void CHeadlessDocView::ScrollToCaret()
{
    ++m_caretScrolls;
    if (m_onScrollToCaret) m_onScrollToCaret();
}

void CHeadlessDocView::SetHitCursor(std::uint8_t hitCode)
{
    ++m_cursorChanges;
    m_cursorCode = hitCode;
}

bool CHeadlessDocView::OpenClipboard()
{
    // A second open before CloseClipboard fails, as does one while another window holds it.
    if (m_clipboardHeldElsewhere || m_clipboardOpen) return false;
    m_clipboardOpen = true;
    return true;
}

bool CHeadlessDocView::IsClipboardFormatAvailable(plat::StringView formatName)
{
    return m_clipboard.count(plat::String(formatName)) != 0;
}

bool CHeadlessDocView::EmptyClipboard()
{
    if (!m_clipboardOpen) return false;
    m_clipboard.clear();
    return true;
}

bool CHeadlessDocView::SetClipboardData(plat::StringView formatName, std::vector<std::uint8_t> bytes)
{
    if (!m_clipboardOpen) return false;
    m_clipboard[plat::String(formatName)] = std::move(bytes);
    return true;
}

std::optional<std::vector<std::uint8_t>> CHeadlessDocView::GetClipboardData(plat::StringView formatName)
{
    if (!m_clipboardOpen) return std::nullopt;
    auto it = m_clipboard.find(plat::String(formatName));
    if (it == m_clipboard.end()) return std::nullopt;
    return it->second;
}
