// Print preview: a window over the frame's client area that draws the pages through the
// print cycle's hooks (begin, each page on a printer DC of the default destination at the
// screen's resolution, end), with a bar of buttons: next and previous page, one or two
// pages, zoom in and out, and close. The frame's other windows are hidden while it is open
// and shown again when it closes; close posts 0xE300 to the frame, whose route ends the
// preview.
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
    // Where page slot 0 or 1 is drawn (client coordinates); empty when the slot shows none.
    plat::Rect PageRect(int slot) const;
    // The picture of a page as the hooks drew it (the whole paper), made on first use.
    const plat::Bitmap* PagePicture(int page);
    void OnPreviewCommand(unsigned id);

protected:
    plat::LResult WindowProc(unsigned message, plat::WParam wParam, plat::LParam lParam) override;

private:
    void PaintPreview(plat::Dc& dc);
    plat::Size PaperPixels() const;

    CPrintHooks& m_hooks;
    plat::Window* m_frame = nullptr;
    plat::PrintInfo m_info;
    std::unique_ptr<plat::PrinterDc> m_dc;
    std::map<int, std::unique_ptr<plat::Bitmap>> m_pictures;
    std::vector<std::unique_ptr<plat::Button>> m_buttons;
    std::vector<plat::Window*> m_hidden; // the frame's windows the preview hid
    int m_page = 1;
    bool m_twoPages = false;
    int m_zoom = 0;
    bool m_begun = false;
};
