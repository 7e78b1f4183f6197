// A printer's device context: a memory DC at the resolution a page renders at, over a
// bitmap of the whole paper (white), its origin at the printable area's corner. It answers
// the printable area's size (HORZSIZE, VERTSIZE in mm; HORZRES, VERTRES in pixels), the
// resolution and NUMCOLORS (2 without colour, -1 with).
//
// Pages render at most at 300 dpi, and a page bitmap never exceeds 20 million pixels (A3
// at 300 dpi): larger paper renders at a lower resolution.
#pragma once
#include <memory>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/dc.h"
#include "platform/print/printers.h"

namespace plat {

constexpr int kMaxRenderDpi = 300;
constexpr long long kMaxPageBitmapPixels = 20'000'000;

// The resolution a page of this paper (hundredths of mm) renders at for a printer of `dpi`.
int RenderDpiFor(Size paper, int dpi);

class PrinterDc : public MemoryDc {
public:
    explicit PrinterDc(const PrintDestination& dest);
    PrinterDc(const PrinterDc&) = delete;
    PrinterDc& operator=(const PrinterDc&) = delete;

    const PrintDestination& Destination() const { return m_dest; }
    // Clears the paper to white and the state (map mode, origins) for the next page.
    void StartPage();
    // The page as drawn; the DC draws into a fresh bitmap afterwards.
    std::unique_ptr<Bitmap> TakePage();
    // A page taken before, done with: the next page is drawn into it when it is of the
    // paper's size and the DC has no bitmap of its own yet.
    void ReusePage(std::unique_ptr<Bitmap> page);
    // Whether the paper's bitmap could be made.
    bool IsValid() const { return m_page != nullptr; }

private:
    PrintDestination m_dest;
    int m_dpi;
    Size m_pixels;     // the paper
    Point m_origin;    // the printable area's corner
    std::unique_ptr<Bitmap> m_page;
};

} // namespace plat
