// What a document asks of the view that shows it: the control's window and the page
// canvas (repaints, scrolling, the caret brought into view, the canvas's size, the mouse
// cursor over it) and the clipboard, opened for the view's window. The editor's view
// implements it; a document without a screen (a test, a headless host) uses
// CHeadlessDocView, which carries the requests out in memory and counts them.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/base/geometry.h"
#include "platform/base/strings.h"

namespace plat {
class Window;
}

// The private clipboard formats of the document's blocks, by their registered names.
constexpr char16_t kPageClipboardFormat[] = u"QUILN-PAGE-CLIPBOARD";
constexpr char16_t kTextClipboardFormat[] = u"QUILN-TEXT-CLIPBOARD";
constexpr char16_t kBlockClipboardFormat[] = u"QUILN-BLOCK-CLIPBOARD";
constexpr char16_t kUnitClipboardFormat[] = u"QUILN-UNIT-CLIPBOARD";
// Plain text for other programs: UTF-16 code units, NUL-terminated.
constexpr char16_t kUnicodeTextClipboardFormat[] = u"CF_UNICODETEXT";
// RTF in code page 936, written on copy and read on paste.
constexpr char16_t kRtfClipboardFormat[] = u"Rich Text Format";
// A bitmap from another program: a device-independent bitmap (information header, colour
// table, rows), pasted as a picture.
constexpr char16_t kBitmapClipboardFormat[] = u"CF_BITMAP";
// Pictures exchanged with other programs as the bytes of a PNG or JPEG file: pasted as
// pictures, and a copy of objects leaves a PNG picture of them.
constexpr char16_t kPngClipboardFormat[] = u"PNG";
constexpr char16_t kJpegClipboardFormat[] = u"JFIF";

// Where a view `length` long at `position` goes along one axis for [from, to) to be in it,
// as little as it can: to the near edge, or to the far edge when the near one would go out
// of view; a span longer than the view shows its start.
int LeastScroll(int from, int to, int position, int length);

class CDocView {
public:
    virtual ~CDocView() = default;

    // ---- windows ----
    // The control's window and the page canvas; null when there is no such window.
    virtual plat::Window* GetControlWindow() = 0;
    virtual plat::Window* GetCanvas() = 0;
    // The canvas paints again.
    virtual void RepaintCanvas() = 0;
    // Whether the canvas paints a key typed into the text as the band of lines it changed
    // (CQlDoc::GetChangedBand): the document notes that band only then.
    virtual bool PaintsChangedBands() { return false; }
    // The canvas scrolls the focus text's caret into view (and repaints).
    virtual void ScrollToCaret() = 0;
    // The canvas's client area and its scroll position, in pixels.
    virtual plat::Size GetCanvasClientSize() = 0;
    virtual plat::Point GetScrollPosition() = 0;
    // The canvas scrolls as little as it can for the rectangle (pixels on the desk) to be
    // in view (LeastScroll along each axis); one taller or wider than the view shows its
    // top or left edge.
    virtual void ScrollToRect(const plat::Rect& rect) = 0;
    // The part of the canvas (client pixels) where a caret stands without the canvas
    // scrolling to bring it into view.
    virtual plat::Rect GetCaretArea() { return plat::Rect(0, 0, GetCanvasClientSize().cx, GetCanvasClientSize().cy); }
    // A document just opened: the view scrolls back to the desk's top left, and takes zoom
    // 1.0 as its zoom command does.
    virtual void ResetScroll() = 0;
    virtual void ResetZoom() = 0;
    // The canvas shows the mouse cursor that goes with a hit code.
    virtual void SetHitCursor(std::uint8_t hitCode) = 0;

    // ---- the clipboard ----
    // False when another window holds it open.
    virtual bool OpenClipboard() = 0;
    virtual void CloseClipboard() = 0;
    // Whether the clipboard holds data in the format registered under the name.
    virtual bool IsClipboardFormatAvailable(plat::StringView formatName) = 0;
    // Empties the open clipboard; false when it could not.
    virtual bool EmptyClipboard() = 0;
    // Puts the bytes on the open clipboard under the format's name, replacing what the
    // format held; false when the clipboard is not open or refused them.
    virtual bool SetClipboardData(plat::StringView formatName, std::vector<std::uint8_t> bytes) = 0;
    // The bytes held under the format's name on the open clipboard; nothing when the
    // clipboard is not open or holds no such format.
    virtual std::optional<std::vector<std::uint8_t>> GetClipboardData(plat::StringView formatName) = 0;
};

// A view without a screen: requests are counted, the cursor remembered, the canvas has a
// fixed size, and the clipboard is a map from format names to bytes.
class CHeadlessDocView : public CDocView {
public:
    CHeadlessDocView() = default;
    CHeadlessDocView(const CHeadlessDocView&) = delete;
    CHeadlessDocView& operator=(const CHeadlessDocView&) = delete;

    plat::Window* GetControlWindow() override { return nullptr; }
    plat::Window* GetCanvas() override { return nullptr; }
    void RepaintCanvas() override;
    bool PaintsChangedBands() override { return m_paintsBands; }
    void ScrollToCaret() override;
    plat::Size GetCanvasClientSize() override { return m_clientSize; }
    plat::Point GetScrollPosition() override { return m_scroll; }
    // Kept, and scrolled to in memory (within the desk when a test gave its size).
    void ScrollToRect(const plat::Rect& rect) override;
    plat::Rect GetCaretArea() override { return m_caretArea ? *m_caretArea : CDocView::GetCaretArea(); }
    void ResetScroll() override
    {
        ++m_scrollResets;
        m_scroll = plat::Point();
    }
    void ResetZoom() override { ++m_zoomResets; }
    void SetHitCursor(std::uint8_t hitCode) override;
    bool OpenClipboard() override;
    void CloseClipboard() override { m_clipboardOpen = false; }
    bool IsClipboardFormatAvailable(plat::StringView formatName) override;
    bool EmptyClipboard() override;
    bool SetClipboardData(plat::StringView formatName, std::vector<std::uint8_t> bytes) override;
    std::optional<std::vector<std::uint8_t>> GetClipboardData(plat::StringView formatName) override;

    // Whether it stands for a canvas that paints bands.
    bool m_paintsBands = false;
    // What arrived.
    int m_repaints = 0;
    int m_caretScrolls = 0;
    // A canvas of 1024 x 768 pixels scrolled to the desk's top left, until a test says
    // otherwise; the rectangles it was asked to show, oldest first. Without the desk's
    // size (pixels) the scroll has no end below.
    plat::Size m_clientSize{1024, 768};
    plat::Point m_scroll;
    std::optional<plat::Size> m_deskSize;
    // Where it keeps a caret (client pixels), when not the whole canvas.
    std::optional<plat::Rect> m_caretArea;
    std::vector<plat::Rect> m_shownRects;
    int m_scrollResets = 0;
    int m_zoomResets = 0;
    int m_cursorChanges = 0;
    std::uint8_t m_cursorCode = 0;
    // Observers of the two canvas requests, for tests that act on them.
    std::function<void()> m_onRepaint;
    std::function<void()> m_onScrollToCaret;

    // The clipboard: its data by format name, whether it is open, and whether another
    // window holds it (OpenClipboard then fails).
    std::map<plat::String, std::vector<std::uint8_t>> m_clipboard;
    bool m_clipboardOpen = false;
    bool m_clipboardHeldElsewhere = false;
};
