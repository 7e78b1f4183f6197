// Print preview: a window over the frame's client area that draws the pages through the
// print cycle's hooks (begin, each page on a printer DC of the default destination, end),
// with a bar of buttons: next and previous page, one or two pages, zoom in and out, and
// close. Under the bar the pages lie on a desk with scroll bars, each page drawn at the
// resolution it is shown at (fitted to the desk, at its size, or twice that), so that what
// the page holds down to a one-pixel rule shows. A page larger than the desk scrolls with
// the bars, the wheel and the keys (arrows, Page Up and Down, Home and End). The frame's
// other windows are hidden while it is open and shown again when it closes; close posts
// 0xE300 to the frame, whose route ends the preview.
#pragma once
#include <map>
#include <memory>
#include <vector>

#include "editor/print_job.h"
#include "platform/print/printer_dc.h"
#include "platform/ui/button.h"
#include "platform/ui/window.h"

class CPrintPreviewWnd : public plat::Window {
public:
    // The preview bar's commands.
    static constexpr unsigned kCmdClose = 0xE300;
    static constexpr unsigned kCmdNext = 0xE301;
    static constexpr unsigned kCmdPrev = 0xE302;
    static constexpr unsigned kCmdNumPage = 0xE304;
    static constexpr unsigned kCmdZoomIn = 0xE305;
    static constexpr unsigned kCmdZoomOut = 0xE306;
    // The bar along the top and its buttons, left to right from x = kButtonGap, each
    // kButtonWidth wide: next, previous, one/two pages, zoom in, zoom out, close.
    static constexpr int kBarHeight = 30;
    static constexpr int kButtonWidth = 64;
    static constexpr int kButtonHeight = 22;
    static constexpr int kButtonGap = 4;
    static constexpr int kMargin = 8; // desk around the pages
    static constexpr int kMaxZoom = 2; // 0 fits the pages; 1 shows them at their size, 2 twice
    static constexpr plat::ColorRef kDeskColor = plat::Rgb(128, 128, 128);
    // Scrolling steps in pixels: an arrow key or a scroll bar's arrow, and a notch of the wheel.
    static constexpr int kLineStep = 20;
    static constexpr int kWheelStep = 3 * kLineStep;

    explicit CPrintPreviewWnd(CPrintHooks& hooks);
    ~CPrintPreviewWnd() override;

    // Prepares and begins the job on the default destination and opens over the frame's
    // client area; false (nothing shown) when there is no destination.
    bool Start(plat::Window* frame);
    // Ends the job and shows the frame's windows again.
    void End();

    int GetPage() const { return m_page; }         // the first page shown, from 1
    int GetPageCount() const { return m_info.maxPage; }
    bool IsTwoPages() const { return m_twoPages; }
    int GetZoom() const { return m_zoom; }
    // The resolution the pages are drawn at for the zoom and the desk's size.
    int GetPageDpi() const;
    // The window under the bar that shows the pages, scrolls and takes the keys and the wheel.
    plat::Window* GetDesk() const;
    // Where page slot 0 or 1 is drawn (the desk's client coordinates, as scrolled); empty
    // when the slot shows none.
    plat::Rect PageRect(int slot) const;
    // The picture of a page as the hooks drew it (the whole paper at GetPageDpi), made on
    // first use; only the pages shown are kept.
    const plat::Bitmap* PagePicture(int page);
    void OnPreviewCommand(unsigned id);

protected:
    plat::LResult WindowProc(unsigned message, plat::WParam wParam, plat::LParam lParam) override;

private:
    class Desk;
    friend class Desk;

    void PaintBar(plat::Dc& dc);
    void PaintDesk(plat::Dc& dc);
    void PlaceDesk();
    // The pages' size and the bars that follow from it; the scroll positions are kept in range.
    void UpdateScrollBars();
    void ScrollTo(int bar, int position);
    void OnDeskScroll(int bar, unsigned code, int thumbPos);
    bool OnDeskKey(unsigned key);
    plat::Size PaperPixels(int dpi) const;
    // The desk's size with no scroll bars, and the space one page has on it.
    plat::Size DeskArea() const;
    // The paper at the given resolution, a printer DC of it.
    bool UseDpi(int dpi);

    CPrintHooks& m_hooks;
    plat::Window* m_frame = nullptr;
    plat::PrintInfo m_info;
    std::unique_ptr<plat::PrinterDc> m_dc;
    std::map<int, std::unique_ptr<plat::Bitmap>> m_pictures;
    std::vector<std::unique_ptr<plat::Button>> m_buttons;
    std::unique_ptr<Desk> m_desk;
    std::vector<plat::Window*> m_hidden; // the frame's windows the preview hid
    int m_page = 1;
    bool m_twoPages = false;
    int m_zoom = 0;
    bool m_begun = false;
};
