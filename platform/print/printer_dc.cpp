/*
 * Sizes and manages the bitmap that a printer's pages render into. RenderDpiFor lowers the
 * destination's resolution until the whole paper fits the pixel cap. The constructor converts the
 * paper and the printable area from hundredths of a millimetre to pixels at that resolution and
 * reports the printable size to the DC. StartPage, TakePage and ReusePage hand the one page bitmap
 * out and back between pages.
 */
#include "platform/print/printer_dc.h"

#include <algorithm>
#include <cmath>

namespace plat {

namespace {

constexpr long long kHundredthsPerInch = 2540;

// A4's 21000 hundredths of a millimetre at 300 dpi gives 21000 * 300 / 2540 = 2480 pixels,
// truncated.
long long PixelsOf(long long hundredths, int dpi) { return hundredths * dpi / kHundredthsPerInch; }

} // namespace

int RenderDpiFor(Size paper, int dpi)
{
    int d = std::clamp(dpi, 1, kMaxRenderDpi);
    const auto area = [&](int r) { return PixelsOf(paper.cx, r) * PixelsOf(paper.cy, r); };
    if (area(d) > kMaxPageBitmapPixels) {
        // Scales by the square root of the excess because area grows with the square of the
        // resolution, then steps down one at a time to absorb truncation.
        d = std::max(1, static_cast<int>(d * std::sqrt(static_cast<double>(kMaxPageBitmapPixels) / area(d))));
        while (d > 1 && area(d) > kMaxPageBitmapPixels) --d;
    }
    return d;
}

PrinterDc::PrinterDc(const PrintDestination& dest)
    : MemoryDc(std::make_unique<Dc>(RenderDpiFor(dest.paper, dest.dpi), RenderDpiFor(dest.paper, dest.dpi)).get()),
      m_dest(dest),
      m_dpi(RenderDpiFor(dest.paper, dest.dpi)),
      m_pixels(static_cast<int>(PixelsOf(dest.paper.cx, m_dpi)), static_cast<int>(PixelsOf(dest.paper.cy, m_dpi))),
      m_origin(static_cast<int>(PixelsOf(dest.printable.left, m_dpi)), static_cast<int>(PixelsOf(dest.printable.top, m_dpi)))
{
    DeviceSize size;
    // Integer division truncates to whole millimetres.
    size.widthMm = (dest.printable.right - dest.printable.left) / 100;
    size.heightMm = (dest.printable.bottom - dest.printable.top) / 100;
    size.widthPx = static_cast<int>(PixelsOf(dest.printable.right - dest.printable.left, m_dpi));
    size.heightPx = static_cast<int>(PixelsOf(dest.printable.bottom - dest.printable.top, m_dpi));
    size.numColors = dest.color ? -1 : 2;
    SetDeviceSize(size);
    StartPage();
}

void PrinterDc::StartPage()
{
    // A bitmap kept from the last page or handed back by ReusePage is reused; only a missing one
    // is allocated, and if that allocation fails the DC stays invalid.
    if (!m_page) m_page = Bitmap::Create(m_pixels.cx, m_pixels.cy);
    if (!m_page) return;
    m_page->Fill(Rgb(255, 255, 255));
    Select(m_page.get());
    SetMapMode(kMmText);
    SetWindowOrg(0, 0);
    // Shifting the viewport makes logical (0,0) the printable area's corner, while the bitmap
    // still covers the whole paper.
    SetViewportOrg(m_origin.x, m_origin.y);
}

std::unique_ptr<Bitmap> PrinterDc::TakePage()
{
    // Deselects the bitmap before giving it away, so the DC does not draw into a bitmap it no
    // longer holds; StartPage then makes or reuses another.
    Select(static_cast<Bitmap*>(nullptr));
    return std::move(m_page);
}

void PrinterDc::ReusePage(std::unique_ptr<Bitmap> page)
{
    // A bitmap of another size, or one offered while the DC still has its own, is dropped.
    if (!m_page && page && page->Width() == m_pixels.cx && page->Height() == m_pixels.cy) m_page = std::move(page);
}

} // namespace plat
