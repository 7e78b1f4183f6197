/*
 * Draws onto a bitmap through Cairo, with the device model of GDI-style code: a map mode, a window
 * and viewport origin, selected pens, brushes and fonts, and colours for text and background. Dc
 * keeps all of this in State behind m_s. Logical coordinates go through DevX and DevY, which
 * saturate them to ±kMaxDeviceCoord. Shapes are drawn with antialiasing off, and lines of a
 * one-pixel pen are set pixel by pixel. Text goes through a font instance that is realised lazily
 * for the current mapping and dropped whenever the font's pixel height could change. Drawing does
 * nothing until SetTarget gives a bitmap. While DcPaint's path state records, MoveTo and LineTo
 * store segments instead of drawing. DcRaster and DcPaint expose the surface, the context and the
 * mapping to the other gfx code.
 */
#include "platform/gfx/dc.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/font_engine.h"
#include "platform/gfx/path_state.h"
#include "platform/gfx/raster_access.h"
#include "platform/gfx/surface_access.h"
#include "platform/base/saturate.h"

namespace plat {

using gfx_detail::FontInstance;
using gfx_detail::GlyphInfo;
using gfx_detail::MulDivRound;

namespace {

// In the twips mode a logical unit is 1/1440 inch, so 1440 units span dpi pixels.
constexpr int kTwipsPerInch = 1440;
// Device coordinates are kept well inside what Cairo's fixed-point rasteriser handles.
constexpr std::int64_t kMaxDeviceCoord = 1 << 22;

// a * b / c rounded half away from zero, for a divisor of either sign (not 0).
std::int64_t MulDivSigned(std::int64_t a, std::int64_t b, std::int64_t c)
{
    // Negating both b and c keeps the sign of the quotient and hands MulDivRound a positive
    // divisor: (10, 3, -4) becomes (10, -3, 4), which is -7.5 and rounds to -8.
    return c < 0 ? MulDivRound(a, -b, -c) : MulDivRound(a, b, c);
}


void SetSource(cairo_t* cr, ColorRef c)
{
    // ColorRef channels run from 0 to 255, and Cairo's run from 0 to 1.
    cairo_set_source_rgb(cr, RValue(c) / 255.0, GValue(c) / 255.0, BValue(c) / 255.0);
}

// Where text of the advance `total` starts along its baseline from the reference point,
// and where the baseline lies below it, by the text alignment.
double AlignedStartX(unsigned align, std::int64_t total)
{
    // Halved with integer division before the conversion, so a total of 101 starts at -50.
    if ((align & kTaCenter) == kTaCenter) return -static_cast<double>(total / 2);
    if (align & kTaRight) return -static_cast<double>(total);
    return 0;
}

double AlignedBaseY(unsigned align, const gfx_detail::PixelMetrics& m)
{
    // Baseline alignment puts the baseline on the reference point, and bottom puts it the descent
    // above the reference point. Otherwise (top) it lies the ascent below.
    if ((align & kTaBaseline) == kTaBaseline) return 0;
    if (align & kTaBottom) return -m.descent;
    return m.ascent;
}

// Glyphs of the non-antialiased quality stay aliased; every other quality is drawn with
// greyscale antialiasing. Hinting and whole-pixel metrics stay as the DC set them.
void SetTextQuality(cairo_t* cr, std::uint8_t quality)
{
    // The options are read from the context, so the hinting that SetTarget chose carries over and
    // only the antialiasing changes.
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_get_font_options(cr, fo);
    cairo_font_options_set_antialias(fo, quality == kNonAntialiasedQuality ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, fo);
    cairo_font_options_destroy(fo);
}

// UTF-16 to code points; a surrogate that is not part of a pair stands for itself.
std::vector<char32_t> Decode(StringView text)
{
    std::vector<char32_t> out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A high surrogate followed by a low one makes one code point: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            out.push_back(0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            // Units outside the surrogate range, and surrogates without a partner, pass through
            // unchanged.
            out.push_back(c);
        }
    }
    return out;
}

bool HatchHit(HatchStyle h, int x, int y)
{
    // x and y are positions in the 8×8 tile. The backward diagonal, for example, sets the pixels
    // where x + y == 7, from (7,0) to (0,7).
    switch (h) {
    case kHatchHorizontal: return y == 0;
    case kHatchVertical: return x == 0;
    case kHatchFDiagonal: return x == y;
    case kHatchBDiagonal: return x + y == 7;
    case kHatchCross: return x == 0 || y == 0;
    case kHatchDiagCross: return x == y || x + y == 7;
    }
    // A value outside the listed styles draws as horizontal hatching.
    return y == 0;
}

// The dash pattern of a styled cosmetic pen, in device pixels.
std::span<const double> DashesFor(PenStyle style)
{
    // Lengths alternate between on and off, starting with on. ThinPolyline counts them one pixel
    // per step, and Cairo measures them along the stroke.
    static constexpr double kDash[] = {18, 6};
    static constexpr double kDot[] = {3, 3};
    static constexpr double kDashDot[] = {9, 6, 3, 6};
    static constexpr double kDashDotDot[] = {9, 3, 3, 3, 3, 3};
    switch (style) {
    case kPenDash: return kDash;
    case kPenDot: return kDot;
    case kPenDashDot: return kDashDot;
    case kPenDashDotDot: return kDashDotDot;
    // Solid, null and any other style get no dashes, so they are drawn solid.
    default: return {};
    }
}

// These stock objects live at file scope, so the pointers that StockPen hands out, and that a DC
// keeps as its selection, stay valid for the whole run.
const Pen kStockBlackPen(kPenSolid, 0, Rgb(0, 0, 0));
const Pen kStockWhitePen(kPenSolid, 0, Rgb(255, 255, 255));
const Pen kStockNullPen(kPenNull, 0, 0);
constexpr Brush kStockBlackBrush = Brush::Solid(Rgb(0, 0, 0));
constexpr Brush kStockWhiteBrush = Brush::Solid(Rgb(255, 255, 255));
constexpr Brush kStockNullBrush = Brush::Null();

} // namespace

const Pen* StockPen(StockObject which)
{
    // An object that is not a pen gives nullptr, and StockBrush does the same for an object that
    // is not a brush.
    switch (which) {
    case StockObject::kBlackPen: return &kStockBlackPen;
    case StockObject::kWhitePen: return &kStockWhitePen;
    case StockObject::kNullPen: return &kStockNullPen;
    default: return nullptr;
    }
}

const Brush* StockBrush(StockObject which)
{
    switch (which) {
    case StockObject::kBlackBrush: return &kStockBlackBrush;
    case StockObject::kWhiteBrush: return &kStockWhiteBrush;
    case StockObject::kNullBrush: return &kStockNullBrush;
    default: return nullptr;
    }
}

// State starts with the stock black pen, the white brush, black text on an opaque white
// background, top-left alignment and the text map mode.
struct Dc::State {
    int dpiX = kScreenDpi;
    int dpiY = kScreenDpi;
    int mapMode = kMmText;

    const Font* font = nullptr;
    FontDesc fontDesc;
    std::shared_ptr<const gfx_detail::ResolvedFace> faces;
    // Reset whenever the font, the map mode or an extent changes, since each of these changes the
    // font's height in pixels.
    mutable std::shared_ptr<const FontInstance> instance; // realised for the map mode, on demand

    const Pen* pen = &kStockBlackPen;
    // The DC draws with this copy, so it uses the pen's values as they were when the pen was
    // selected.
    Pen penValue = kStockBlackPen;
    const Brush* brush = &kStockWhiteBrush;
    Brush brushValue = kStockWhiteBrush;

    ColorRef textColor = Rgb(0, 0, 0);
    ColorRef bkColor = Rgb(255, 255, 255);
    int bkMode = kOpaque;
    unsigned textAlign = kTaLeft | kTaTop;
    Point current;
    Point windowOrg;
    Point viewportOrg;               // device pixels
    Size windowExt{1, 1};            // the anisotropic mode's extents
    Size viewportExt{1, 1};
    DeviceSize device;
    // Only narrows what GetClipBox reports.
    std::optional<Rect> clipLimit; // device pixels; none: the whole bitmap

    Bitmap* target = nullptr;
    cairo_surface_t* surface = nullptr; // our reference: drawing survives a deleted bitmap
    cairo_t* cr = nullptr;

    ~State() { Detach(); }

    void Detach()
    {
        // The context is destroyed before the surface it draws on, and then this DC's reference to
        // the surface is dropped.
        if (cr) cairo_destroy(cr);
        if (surface) cairo_surface_destroy(surface);
        cr = nullptr;
        surface = nullptr;
    }

    // Pixel access goes through the surface, which this DC keeps alive.
    int Width() const { return surface ? cairo_image_surface_get_width(surface) : 0; }
    int Height() const { return surface ? cairo_image_surface_get_height(surface) : 0; }
    std::uint32_t* Row(int y, bool write) const { return gfx_detail::SurfaceRow(surface, y, write); }

    // Logical units to device pixels along each axis: device = (logical - window origin)
    // x num / den + viewport origin. A negative ratio on y (the twips mode) runs upward.
    std::int64_t NumX() const
    {
        // In the twips mode one unit is dpi/1440 pixels, and in the text mode one unit is one
        // pixel. The anisotropic mode uses the ratio of the viewport extent to the window extent.
        return mapMode == kMmTwips ? dpiX : mapMode == kMmAnisotropic ? viewportExt.cx : 1;
    }
    std::int64_t DenX() const
    {
        return mapMode == kMmTwips ? kTwipsPerInch : mapMode == kMmAnisotropic ? windowExt.cx : 1;
    }
    std::int64_t NumY() const
    {
        // The negative numerator in the twips mode makes logical y grow upward on the device.
        return mapMode == kMmTwips ? -dpiY : mapMode == kMmAnisotropic ? viewportExt.cy : 1;
    }
    std::int64_t DenY() const
    {
        return mapMode == kMmTwips ? kTwipsPerInch : mapMode == kMmAnisotropic ? windowExt.cy : 1;
    }
    static std::int64_t Abs(std::int64_t v) { return v < 0 ? -v : v; }
    // Whether logical y grows upward on the device.
    bool YUp() const { return (NumY() < 0) != (DenY() < 0); }
    std::int32_t DevX(std::int64_t x) const
    {
        // In the twips mode at 96 dpi with both origins at 0, x = 720 maps to 720 × 96 / 1440 = 48
        // pixels, and y = 720 maps to -48.
        const std::int64_t d = MulDivSigned(x - windowOrg.x, NumX(), DenX()) + viewportOrg.x;
        // Saturating, rather than wrapping, keeps far-off points on the right side of the bitmap
        // and within what the rasteriser handles.
        return plat::SaturateI32(d, -kMaxDeviceCoord, kMaxDeviceCoord);
    }
    std::int32_t DevY(std::int64_t y) const
    {
        const std::int64_t d = MulDivSigned(y - windowOrg.y, NumY(), DenY()) + viewportOrg.y;
        return plat::SaturateI32(d, -kMaxDeviceCoord, kMaxDeviceCoord);
    }
    std::int32_t DevLenX(std::int64_t v) const
    {
        // Lengths use the ratio's absolute value, so an axis that runs upward does not flip their
        // sign: 240 twips at 96 dpi come to 16 pixels.
        return plat::SaturateI32(MulDivRound(v, Abs(NumX()), Abs(DenX())), -kMaxDeviceCoord, kMaxDeviceCoord);
    }
    std::int32_t DevLenY(std::int64_t v) const
    {
        return plat::SaturateI32(MulDivRound(v, Abs(NumY()), Abs(DenY())), -kMaxDeviceCoord, kMaxDeviceCoord);
    }
    std::int32_t LogLenX(std::int64_t px) const
    {
        // This is the inverse of DevLenX, which turns pixels back into logical units; only the
        // int32 range limits it.
        return plat::SaturateI32(MulDivRound(px, Abs(DenX()), Abs(NumX())), INT32_MIN, INT32_MAX);
    }
    std::int32_t LogLenY(std::int64_t px) const
    {
        return plat::SaturateI32(MulDivRound(px, Abs(DenY()), Abs(NumY())), INT32_MIN, INT32_MAX);
    }
    // Whether logical lengths are device pixels.
    bool Scaled() const { return mapMode != kMmText; }

    const FontInstance* Instance() const
    {
        // Realised on the first use after a reset, and then kept until the next reset.
        if (!instance && faces) {
            std::int64_t h = fontDesc.height;
            if (Scaled() && h != 0) {
                // The height is scaled by its magnitude with its sign restored, and is never
                // allowed to reach 0. A height of -240 twips at 96 dpi becomes -16.
                const std::int64_t px = std::max<std::int64_t>(1, DevLenY(h < 0 ? -h : h));
                h = h < 0 ? -px : px;
            }
            // Keeps the size asked of the font engine within four times kMaxPpem either way.
            h = std::clamp<std::int64_t>(h, -gfx_detail::kMaxPpem * 4, gfx_detail::kMaxPpem * 4);
            instance = gfx_detail::FontEngine::Get().Instance(faces, static_cast<int>(h), dpiY);
        }
        return instance.get();
    }

    void SetFont(const Font* f)
    {
        font = f;
        fontDesc = f->Desc();
        faces = f->Resolved();
        // The old instance belongs to the previous font.
        instance.reset();
    }

    // The pen's width in device pixels; at least one.
    int PenWidth() const { return std::max(1, DevLenX(penValue.Width())); }

    // Fills the current path (kept) with the brush.
    void FillWithBrush(const Brush& b)
    {
        // A null brush leaves the path in place for the pen.
        if (b.Style() == BrushStyle::kNull) return;
        if (b.Style() == BrushStyle::kSolid) {
            SetSource(cr, b.Color());
            // The path is preserved, so the caller can stroke it or clear it afterwards.
            cairo_fill_preserve(cr);
            return;
        }
        if (b.Style() == BrushStyle::kPattern) {
            const Bitmap* bitmap = b.PatternBitmap();
            // A pattern brush without a usable bitmap fills nothing.
            if (!bitmap || bitmap->Width() <= 0 || bitmap->Height() <= 0) return;
            FillWithTile(bitmap->Width(), bitmap->Height(), [bitmap](int x, int y) {
                // The tile is ARGB32, so each bitmap pixel, 0x00RRGGBB, is given full alpha to
                // make it opaque.
                return 0xFF000000u | ColorToPixel(bitmap->GetPixel(x, y));
            });
            return;
        }
        // Premultiplied ARGB: opaque pixels carry alpha 0xFF, gaps are fully transparent.
        const std::uint32_t on = 0xFF000000u | ColorToPixel(b.Color());
        // In the transparent mode the gaps are fully transparent, so what lies beneath shows
        // between the hatch lines.
        const std::uint32_t off = bkMode == kOpaque ? 0xFF000000u | ColorToPixel(bkColor) : 0;
        FillWithTile(8, 8, [&](int x, int y) { return HatchHit(b.Hatch(), x, y) ? on : off; });
    }

    // Fills the current path (kept) with a tile of the pixels repeated from the device
    // origin.
    template <class PixelAt>
    void FillWithTile(int width, int height, PixelAt pixelAt)
    {
        // For a surface that failed, Cairo returns no data, and the loop below is skipped.
        cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        // Cairo needs a flush before its pixels are written directly, and mark_dirty afterwards.
        cairo_surface_flush(tile);
        unsigned char* data = cairo_image_surface_get_data(tile);
        const int stride = cairo_image_surface_get_stride(tile);
        for (int y = 0; y < height && data; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
            for (int x = 0; x < width; ++x) row[x] = pixelAt(x, y);
        }
        cairo_surface_mark_dirty(tile);
        cairo_pattern_t* pat = cairo_pattern_create_for_surface(tile);
        // The tile repeats across the whole plane, and nearest filtering keeps its pixels sharp.
        cairo_pattern_set_extend(pat, CAIRO_EXTEND_REPEAT);
        cairo_pattern_set_filter(pat, CAIRO_FILTER_NEAREST);
        cairo_set_source(cr, pat);
        cairo_fill_preserve(cr);
        // cairo_set_source keeps its own reference to the pattern, so releasing these two here
        // leaves the source in place.
        cairo_pattern_destroy(pat);
        cairo_surface_destroy(tile);
    }

    // Strokes the current path with the pen and clears it.
    void StrokeWithPen()
    {
        const PenStyle style = penValue.Style();
        // The path is still cleared, so the next shape does not inherit it.
        if (style == kPenNull) {
            cairo_new_path(cr);
            return;
        }
        const int w = PenWidth();
        // Styles are for thin pens only; a wide pen draws solid with round ends and joins.
        const std::span<const double> dashes = penValue.Width() <= 1 ? DashesFor(style) : std::span<const double>();
        cairo_set_line_width(cr, w);
        // Pens wider than one pixel get round caps and joins. A one-pixel pen gets butt caps and
        // miter joins, which stay on whole pixels.
        cairo_set_line_cap(cr, w > 1 ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr, w > 1 ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
        // In the opaque mode, the whole path is first stroked solid in the background colour, so
        // the gaps between dashes show the background.
        if (!dashes.empty() && bkMode == kOpaque) {
            cairo_set_dash(cr, nullptr, 0, 0);
            SetSource(cr, bkColor);
            cairo_stroke_preserve(cr);
        }
        // An empty span switches dashing off, so the stroke is solid.
        cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
        SetSource(cr, penValue.Color());
        cairo_stroke(cr);
        // Resetting the dashes keeps them out of any later stroke on this context.
        cairo_set_dash(cr, nullptr, 0, 0);
    }

    // Where a path is laid for the pen: through pixel centres for odd widths, on pixel
    // edges for even ones, so the stroke covers whole pixels.
    double PenOffset() const { return PenWidth() % 2 ? 0.5 : 0.0; }

    // A pen one device pixel wide draws its lines pixel by pixel, as a cosmetic pen does:
    // the first pixel of every line is drawn and the last left out, also on diagonals,
    // which a stroked path would leave half covered.
    bool ThinPen() const { return penValue.Style() != kPenNull && PenWidth() == 1; }

    // The points (device pixels) joined by thin lines; the pen's pattern runs on from one
    // line to the next.
    void ThinPolyline(std::span<const Point> points)
    {
        if (!surface || points.size() < 2) return;
        // Styles are for pens of width 0 or 1 only (a wider pen that comes to one pixel draws solid).
        const std::span<const double> dashes = penValue.Width() <= 1 ? DashesFor(penValue.Style()) : std::span<const double>();
        // The length of one cycle of the pattern: 24 pixels for both the dash and the dash-dot
        // pattern.
        double period = 0;
        for (double d : dashes) period += d;
        const std::uint32_t ink = ColorToPixel(penValue.Color());
        const std::uint32_t gap = ColorToPixel(bkColor);
        const bool fillGaps = bkMode == kOpaque;
        const std::int64_t w = Width(), h = Height();
        // The pixels are written directly below, so the surface is flushed first and marked dirty
        // at the end.
        cairo_surface_flush(surface);
        unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        // The phase is carried from one line to the next, so the pattern continues around corners.
        std::int64_t phase = 0; // pixels of the pattern used so far
        auto on = [&](std::int64_t step) {
            if (period <= 0) return true;
            // With the dash pattern {18, 6}, step 20 falls 2 pixels into the second entry, which
            // is a gap, so the pixel is not inked.
            double at = static_cast<double>(step % static_cast<std::int64_t>(period));
            for (std::size_t i = 0; i < dashes.size(); ++i) {
                if (at < dashes[i]) return i % 2 == 0;
                at -= dashes[i];
            }
            return true;
        };
        for (std::size_t k = 1; k < points.size(); ++k) {
            std::int64_t x = points[k - 1].x, y = points[k - 1].y;
            const std::int64_t x1 = points[k].x, y1 = points[k].y;
            const std::int64_t dx = x1 > x ? x1 - x : x - x1, dy = y1 > y ? y1 - y : y - y1;
            const std::int64_t sx = x1 > x ? 1 : -1, sy = y1 > y ? 1 : -1;
            // One pixel per step along the longer axis, with the end point left out. From (0,0) to
            // (3,1) this sets (0,0), (1,0) and (2,1), but not (3,1).
            const std::int64_t steps = std::max(dx, dy);
            // A line wholly to one side of the bitmap only moves the pattern on.
            if ((x < 0 && x1 < 0) || (y < 0 && y1 < 0) || (x >= w && x1 >= w) || (y >= h && y1 >= h)) {
                // Points come through DevX and DevY, so steps are bounded by the ±kMaxDeviceCoord
                // range.
                phase += steps;
                continue;
            }
            // Bresenham's error term decides when the shorter axis also moves.
            std::int64_t err = dx - dy;
            for (std::int64_t i = 0; i < steps; ++i) {
                const bool inked = on(phase++);
                // Pixels outside the bitmap are skipped but still use up the pattern. In the
                // opaque mode gap pixels take the background colour.
                if ((inked || fillGaps) && x >= 0 && y >= 0 && x < w && y < h)
                    reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = inked ? ink : gap;
                const std::int64_t e2 = 2 * err;
                if (e2 > -dy) {
                    err -= dy;
                    x += sx;
                }
                if (e2 < dx) {
                    err += dx;
                    y += sy;
                }
            }
        }
        cairo_surface_mark_dirty(surface);
    }

    // Normalised because an axis that runs upward, or a reversed logical rectangle, gives left
    // above right or top below bottom.
    Rect DevRect(int l, int t, int r, int b) const
    {
        Rect d(DevX(l), DevY(t), DevX(r), DevY(b));
        d.Normalize();
        return d;
    }
};

// A DPI that is zero or negative falls back to the screen DPI.
Dc::Dc(int dpiX, int dpiY) : m_s(std::make_unique<State>())
{
    m_s->dpiX = dpiX > 0 ? dpiX : kScreenDpi;
    m_s->dpiY = dpiY > 0 ? dpiY : kScreenDpi;
    // The default GUI font is selected from the start, so text calls have a font before any
    // Select.
    m_s->SetFont(DefaultGuiFont());
}

Dc::~Dc() = default;

int Dc::GetDeviceCaps(int index) const
{
    const DeviceSize& d = m_s->device;
    // An index not listed here reports 0. The sizes are whatever SetDeviceSize last gave.
    switch (index) {
    case kLogPixelsX: return m_s->dpiX;
    case kLogPixelsY: return m_s->dpiY;
    case kHorzSize: return d.widthMm;
    case kVertSize: return d.heightMm;
    case kHorzRes: return d.widthPx;
    case kVertRes: return d.heightPx;
    case kNumColors: return d.numColors;
    default: return 0;
    }
}

void Dc::SetDeviceSize(const DeviceSize& size) { m_s->device = size; }

int Dc::LogPixelsX() const { return m_s->dpiX; }
int Dc::LogPixelsY() const { return m_s->dpiY; }

int Dc::SetMapMode(int mode)
{
    // An unsupported mode returns 0 and leaves the current mode as it is.
    if (mode != kMmText && mode != kMmTwips && mode != kMmAnisotropic) return 0;
    const int old = m_s->mapMode;
    if (mode != old) {
        m_s->mapMode = mode;
        m_s->instance.reset(); // the font's height is in logical units
    }
    return old;
}

int Dc::GetMapMode() const { return m_s->mapMode; }

const Font* Dc::Select(const Font* font)
{
    // A null object is refused: the call returns nullptr and the selection stays as it is. The pen
    // and brush overloads below work the same way.
    if (!font) return nullptr;
    const Font* old = m_s->font;
    m_s->SetFont(font);
    return old;
}

const Pen* Dc::Select(const Pen* pen)
{
    if (!pen) return nullptr;
    const Pen* old = m_s->pen;
    m_s->pen = pen;
    // The DC keeps a copy of the pen's values as well as the pointer that it hands back later.
    m_s->penValue = *pen;
    return old;
}

const Brush* Dc::Select(const Brush* brush)
{
    if (!brush) return nullptr;
    const Brush* old = m_s->brush;
    m_s->brush = brush;
    m_s->brushValue = *brush;
    return old;
}

const Font* Dc::CurrentFont() const { return m_s->font; }
const Pen* Dc::CurrentPen() const { return m_s->pen; }
const Brush* Dc::CurrentBrush() const { return m_s->brush; }

ColorRef Dc::SetTextColor(ColorRef color)
{
    // The high byte is dropped, and the previous colour is returned.
    return std::exchange(m_s->textColor, color & 0xFFFFFF);
}
ColorRef Dc::GetTextColor() const { return m_s->textColor; }

ColorRef Dc::SetBkColor(ColorRef color)
{
    return std::exchange(m_s->bkColor, color & 0xFFFFFF);
}
ColorRef Dc::GetBkColor() const { return m_s->bkColor; }

int Dc::SetBkMode(int mode)
{
    // Any other mode returns 0 and leaves the mode unchanged.
    if (mode != kTransparent && mode != kOpaque) return 0;
    return std::exchange(m_s->bkMode, mode);
}
int Dc::GetBkMode() const { return m_s->bkMode; }

unsigned Dc::SetTextAlign(unsigned align)
{
    // Only the bits in kTaCenter and kTaBaseline are kept; the previous alignment is returned.
    return std::exchange(m_s->textAlign, align & (kTaCenter | kTaBaseline));
}
unsigned Dc::GetTextAlign() const { return m_s->textAlign; }

TextMetrics Dc::GetTextMetrics() const
{
    TextMetrics tm;
    const FontDesc& d = m_s->fontDesc;
    // A weight of zero or less reports as normal.
    tm.weight = d.weight <= 0 ? kFwNormal : d.weight;
    tm.italic = d.italic;
    tm.underlined = d.underline;
    tm.struckOut = d.strikeOut;
    tm.charSet = d.charSet;
    const FontInstance* inst = m_s->Instance();
    // Without a realised font, only the fields taken from the font description are filled.
    if (!inst) return tm;
    const auto& m = inst->Metrics();
    // The instance's metrics are in pixels, so they are turned back into logical units.
    tm.height = m_s->LogLenY(m.height);
    tm.ascent = m_s->LogLenY(m.ascent);
    tm.descent = m_s->LogLenY(m.descent);
    tm.internalLeading = m_s->LogLenY(m.internalLeading);
    tm.externalLeading = m_s->LogLenY(m.externalLeading);
    tm.aveCharWidth = m_s->LogLenX(m.aveCharWidth);
    tm.maxCharWidth = m_s->LogLenX(m.maxCharWidth);
    return tm;
}

bool Dc::GetCharWidth(unsigned first, unsigned last, int* widths) const
{
    // widths must hold last - first + 1 entries: 95 for the range 32 to 126. A range of more than
    // 65536 entries is refused.
    if (!widths || last < first || last - first >= 65536) return false;
    const FontInstance* inst = m_s->Instance();
    if (!inst) {
        // Without a realised font, the call still succeeds, and every width is 0.
        std::fill(widths, widths + (last - first + 1), 0);
        return true;
    }
    inst->Advances(first, last, widths);
    // In the text mode, pixels are already logical units.
    if (m_s->Scaled())
        for (unsigned i = 0; i <= last - first; ++i) widths[i] = m_s->LogLenX(widths[i]);
    return true;
}

Size Dc::GetTextExtent(StringView text) const
{
    const FontInstance* inst = m_s->Instance();
    if (!inst) return Size();
    std::int64_t width = 0;
    // Surrogate pairs are decoded first, so each pair counts as one glyph.
    for (char32_t c : Decode(text)) width += inst->Glyph(c).advance;
    return Size(m_s->LogLenX(width), m_s->LogLenY(inst->Metrics().height));
}

void Dc::TextOut(int x, int y, StringView text)
{
    State& s = *m_s;
    const FontInstance* inst = s.Instance();
    // Nothing is drawn without a target, a font or any text.
    if (!s.cr || !inst || text.empty()) return;
    const auto& m = inst->Metrics();

    std::vector<GlyphInfo> glyphs;
    std::int64_t total = 0;
    for (char32_t c : Decode(text)) {
        glyphs.push_back(inst->Glyph(c));
        total += glyphs.back().advance;
    }
    // Clamped, so that the advance of a very long string stays inside the coordinate range.
    total = std::min<std::int64_t>(total, kMaxDeviceCoord);

    // Text is laid out in its own frame: x along the baseline from the reference point,
    // y downward from the baseline.
    const double startX = AlignedStartX(s.textAlign, total);
    const double baseY = AlignedBaseY(s.textAlign, m);

    cairo_t* cr = s.cr;
    // The save and restore confine the translation, the rotation and the text quality to this
    // call.
    cairo_save(cr);
    SetTextQuality(cr, s.fontDesc.quality);
    // From here on, coordinates are in the text's own frame, with the origin at the device
    // position of the reference point.
    cairo_translate(cr, s.DevX(x), s.DevY(y));
    const int esc = s.fontDesc.escapement % 3600;
    // Escapement is in tenths of a degree and turns the text counter-clockwise. 900 rotates by
    // -π/2 in Cairo's downward y, so the text runs upward.
    if (esc != 0) cairo_rotate(cr, -esc * std::numbers::pi / 1800.0);

    if (s.bkMode == kOpaque) {
        // The opaque box runs from the ascent above the baseline, for the font's full height, and
        // spans the whole advance.
        cairo_rectangle(cr, startX, baseY - m.ascent, static_cast<double>(total), m.height);
        SetSource(cr, s.bkColor);
        cairo_fill(cr);
    }

    SetSource(cr, s.textColor);
    std::vector<cairo_glyph_t> run;
    double pen = startX;
    // Consecutive glyphs from the same face are drawn in one call, and a fallback face starts a
    // new run.
    for (std::size_t i = 0; i < glyphs.size();) {
        const std::uint16_t face = glyphs[i].face;
        run.clear();
        for (; i < glyphs.size() && glyphs[i].face == face; ++i) {
            run.push_back(cairo_glyph_t{glyphs[i].glyph, pen, baseY});
            pen += glyphs[i].advance;
        }
        inst->DrawGlyphs(cr, face, run, FontInstance::Compositing::kAllAtOnce);
    }
    if (s.fontDesc.underline) {
        // The underline and the strike-out are filled with the text colour that is still the
        // source.
        cairo_rectangle(cr, startX, baseY + m.underlineTop, static_cast<double>(total), m.underlineThickness);
        cairo_fill(cr);
    }
    if (s.fontDesc.strikeOut) {
        cairo_rectangle(cr, startX, baseY + m.strikeTop, static_cast<double>(total), m.strikeThickness);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void Dc::TextOutEach(std::span<const Point> origins, StringView codes)
{
    State& s = *m_s;
    const FontInstance* inst = s.Instance();
    // Only as many characters as there are both origins and code units are drawn.
    const std::size_t n = std::min(origins.size(), codes.size());
    if (!s.cr || !inst || n == 0) return;
    // A filled cell, an underline, a strike-out or a turned font is drawn a character at a
    // time, exactly as TextOut draws it.
    if (s.bkMode == kOpaque || s.fontDesc.underline || s.fontDesc.strikeOut || s.fontDesc.escapement % 3600 != 0) {
        // Each call gets a single UTF-16 unit, so a surrogate pair is drawn as two lone units.
        for (std::size_t i = 0; i < n; ++i) TextOut(origins[i].x, origins[i].y, codes.substr(i, 1));
        return;
    }
    const auto& m = inst->Metrics();
    const double baseY = AlignedBaseY(s.textAlign, m);

    cairo_t* cr = s.cr;
    cairo_save(cr);
    SetTextQuality(cr, s.fontDesc.quality);
    SetSource(cr, s.textColor);
    std::vector<cairo_glyph_t> run;
    run.reserve(n);
    std::uint16_t runFace = 0;
    auto flush = [&] {
        if (run.empty()) return;
        // A glyph a call: Cairo composites glyphs that overlap in one call through one
        // mask, which antialiased edges would show; one at a time, each lies over the
        // last as separate text-outs put it.
        inst->DrawGlyphs(cr, runFace, run, FontInstance::Compositing::kOneByOne);
        run.clear();
    };
    for (std::size_t i = 0; i < n; ++i) {
        // A lone unit, surrogates included, stands for itself, as TextOut decodes it.
        const GlyphInfo g = inst->Glyph(codes[i]);
        // Each character is aligned by its own advance: a centred character 9 pixels wide starts
        // at -4.
        const double startX = AlignedStartX(s.textAlign, std::min<std::int64_t>(g.advance, kMaxDeviceCoord));
        // A change of face ends the run, so each DrawGlyphs call gets the glyphs of a single face.
        if (!run.empty() && g.face != runFace) flush();
        runFace = g.face;
        // Without rotation, the text frame's downward y matches the device's, so positions are
        // device coordinates plus the alignment offsets.
        run.push_back(cairo_glyph_t{g.glyph, s.DevX(origins[i].x) + startX, s.DevY(origins[i].y) + baseY});
    }
    flush();
    cairo_restore(cr);
}

Point Dc::MoveTo(int x, int y)
{
    // While the path records, the point is stored in device coordinates. The logical current point
    // still moves.
    if (m_path && m_path->recording)
        m_path->segments.push_back({gfx_detail::PathSegment::Kind::kMove, double(m_s->DevX(x)), double(m_s->DevY(y))});
    return std::exchange(m_s->current, Point(x, y));
}

void Dc::LineTo(int x, int y)
{
    State& s = *m_s;
    // The current point moves even when nothing is drawn, so a later LineTo starts from here.
    const Point from = std::exchange(s.current, Point(x, y));
    if (m_path && m_path->recording) {
        m_path->segments.push_back({gfx_detail::PathSegment::Kind::kLine, double(s.DevX(x)), double(s.DevY(y))});
        return;
    }
    if (!s.cr) return;
    // A one-pixel pen sets pixels itself, which leaves the end point out as a cosmetic pen does.
    if (s.ThinPen()) {
        const Point line[] = {Point(s.DevX(from.x), s.DevY(from.y)), Point(s.DevX(x), s.DevY(y))};
        s.ThinPolyline(line);
        return;
    }
    // With a pen 3 pixels wide at y = 10, the line lies at 10.5 and covers rows 9 to 11.
    const double o = s.PenOffset();
    cairo_move_to(s.cr, s.DevX(from.x) + o, s.DevY(from.y) + o);
    cairo_line_to(s.cr, s.DevX(x) + o, s.DevY(y) + o);
    s.StrokeWithPen();
}

void Dc::Rectangle(int left, int top, int right, int bottom)
{
    State& s = *m_s;
    if (!s.cr) return;
    const Rect d = s.DevRect(left, top, right, bottom);
    if (d.IsEmpty()) return;
    // The brush fills the whole rectangle in device pixels.
    cairo_rectangle(s.cr, d.left, d.top, d.Width(), d.Height());
    s.FillWithBrush(s.brushValue);
    // The fill kept its path, and the path is cleared here before the outline is laid.
    cairo_new_path(s.cr);
    const double o = s.PenOffset();
    // The outline is inset to run through the outermost pixels: for (0,0,10,10) and a one-pixel
    // pen it lies from 0.5 to 9.5, which covers columns 0 and 9.
    cairo_rectangle(s.cr, d.left + o, d.top + o, d.Width() - 1, d.Height() - 1);
    s.StrokeWithPen();
}

void Dc::Ellipse(int left, int top, int right, int bottom)
{
    // When the path state takes the ellipse, nothing is drawn here.
    if (RecordEllipse(left, top, right, bottom)) return;
    State& s = *m_s;
    if (!s.cr) return;
    const Rect d = s.DevRect(left, top, right, bottom);
    if (d.IsEmpty()) return;
    const double cx = (d.left + d.right) / 2.0;
    const double cy = (d.top + d.bottom) / 2.0;
    auto ellipse = [&](double rx, double ry) {
        cairo_new_path(s.cr);
        // A zero radius leaves a flat ellipse, which is drawn as a line through the centre.
        if (rx <= 0 || ry <= 0) {
            cairo_move_to(s.cr, cx - rx, cy - ry);
            cairo_line_to(s.cr, cx + rx, cy + ry);
            return;
        }
        // The scale is undone before the stroke, so the path stays in device space and the pen
        // keeps its width instead of being stretched by the radii.
        cairo_save(s.cr);
        cairo_translate(s.cr, cx, cy);
        cairo_scale(s.cr, rx, ry);
        cairo_arc(s.cr, 0, 0, 1, 0, 2 * std::numbers::pi);
        cairo_close_path(s.cr);
        cairo_restore(s.cr);
    };
    ellipse(d.Width() / 2.0, d.Height() / 2.0);
    s.FillWithBrush(s.brushValue);
    // The pen runs through the centres of the outermost pixels.
    ellipse(d.Width() / 2.0 - 0.5, d.Height() / 2.0 - 0.5);
    s.StrokeWithPen();
}

void Dc::Polyline(std::span<const Point> points)
{
    State& s = *m_s;
    if (!s.cr || points.size() < 2) return;
    // A one-pixel pen draws all the segments in one pass, so the dash pattern continues from one
    // to the next.
    if (s.ThinPen()) {
        std::vector<Point> device;
        device.reserve(points.size());
        for (const Point& p : points) device.emplace_back(s.DevX(p.x), s.DevY(p.y));
        s.ThinPolyline(device);
        return;
    }
    const double o = s.PenOffset();
    cairo_move_to(s.cr, s.DevX(points[0].x) + o, s.DevY(points[0].y) + o);
    for (std::size_t i = 1; i < points.size(); ++i)
        cairo_line_to(s.cr, s.DevX(points[i].x) + o, s.DevY(points[i].y) + o);
    s.StrokeWithPen();
}

void Dc::Polygon(std::span<const Point> points)
{
    State& s = *m_s;
    if (!s.cr || points.size() < 2) return;
    // The path is laid twice: once for the brush, and once at the pen's offset for the outline.
    auto path = [&](double o) {
        cairo_new_path(s.cr);
        cairo_move_to(s.cr, s.DevX(points[0].x) + o, s.DevY(points[0].y) + o);
        for (std::size_t i = 1; i < points.size(); ++i)
            cairo_line_to(s.cr, s.DevX(points[i].x) + o, s.DevY(points[i].y) + o);
        cairo_close_path(s.cr);
    };
    // The fill is laid through pixel centres.
    path(0.5);
    // The even-odd rule stays set on the context after this call.
    cairo_set_fill_rule(s.cr, CAIRO_FILL_RULE_EVEN_ODD);
    s.FillWithBrush(s.brushValue);
    path(s.PenOffset());
    s.StrokeWithPen();
}

// Fills with the brush passed in rather than the selected one, and draws no outline.
void Dc::FillRect(const Rect& rect, const Brush& brush)
{
    State& s = *m_s;
    if (!s.cr) return;
    const Rect d = s.DevRect(rect.left, rect.top, rect.right, rect.bottom);
    if (d.IsEmpty()) return;
    cairo_rectangle(s.cr, d.left, d.top, d.Width(), d.Height());
    s.FillWithBrush(brush);
    cairo_new_path(s.cr);
}

void Dc::InvertRect(const Rect& rect)
{
    State& s = *m_s;
    if (!s.surface) return;
    // Clipped to the bitmap, so only existing pixels are touched.
    const Rect d = s.DevRect(rect.left, rect.top, rect.right, rect.bottom).Intersect(Rect(0, 0, s.Width(), s.Height()));
    for (int y = d.top; y < d.bottom; ++y) {
        std::uint32_t* row = s.Row(y, true);
        // Flips each colour channel and leaves the top byte alone: white 0xFFFFFF becomes 0.
        for (int x = d.left; x < d.right; ++x) row[x] ^= 0x00FFFFFF;
    }
}

void Dc::StretchBitmap(int x, int y, int width, int height, const Bitmap& source)
{
    State& s = *m_s;
    if (!s.surface || width <= 0 || height <= 0) return;
    // The height is measured downward on the device, so it is subtracted in logical units when y
    // runs upward.
    Rect d(s.DevX(x), s.DevY(y), s.DevX(static_cast<std::int64_t>(x) + width),
           s.DevY(static_cast<std::int64_t>(y) + (s.YUp() ? -static_cast<std::int64_t>(height) : height)));
    d.Normalize();
    const Rect clip = d.Intersect(Rect(0, 0, s.Width(), s.Height()));
    if (clip.IsEmpty()) return;
    const std::int64_t sw = source.Width(), sh = source.Height();
    const std::int64_t dw = d.Width(), dh = d.Height();
    // Copy the source rows first: the source may be the bitmap being drawn on.
    std::vector<std::uint32_t> src(static_cast<std::size_t>(sw * sh));
    for (int sy = 0; sy < sh; ++sy) std::copy_n(source.Row(sy), sw, src.begin() + sy * sw);
    for (int dy = clip.top; dy < clip.bottom; ++dy) {
        // Nearest-neighbour sampling at pixel centres: with 4 destination rows and 2 source rows,
        // offsets 0 to 3 read source rows 0, 0, 1 and 1.
        const std::int64_t sy = ((dy - d.top) * 2 + 1) * sh / (2 * dh);
        std::uint32_t* row = s.Row(dy, true);
        for (int dx = clip.left; dx < clip.right; ++dx) {
            const std::int64_t sx = ((dx - d.left) * 2 + 1) * sw / (2 * dw);
            row[dx] = src[static_cast<std::size_t>(sy * sw + sx)];
        }
    }
}

ColorRef Dc::GetPixel(int x, int y) const
{
    const State& s = *m_s;
    const int dx = s.DevX(x), dy = s.DevY(y);
    // Points outside the bitmap, or a DC without a target, read as kInvalidColor.
    if (!s.surface || dx < 0 || dy < 0 || dx >= s.Width() || dy >= s.Height()) return kInvalidColor;
    return PixelToColor(s.Row(dy, false)[dx]);
}

ColorRef Dc::SetPixel(int x, int y, ColorRef color)
{
    State& s = *m_s;
    const int dx = s.DevX(x), dy = s.DevY(y);
    if (!s.surface || dx < 0 || dy < 0 || dx >= s.Width() || dy >= s.Height()) return kInvalidColor;
    s.Row(dy, true)[dx] = ColorToPixel(color);
    // Returns the colour that was set, without its high byte.
    return color & 0xFFFFFF;
}

bool Dc::GetClipBox(Rect& box) const
{
    const State& s = *m_s;
    box = Rect();
    if (!s.surface) return false;
    Rect device(0, 0, s.Width(), s.Height());
    // A limit set by LimitClipBox narrows the box; an empty result reports false.
    if (s.clipLimit) device = device.Intersect(*s.clipLimit);
    if (device.IsEmpty()) return false;
    // Device pixels back to logical units: the inverse of DevX and DevY.
    auto logX = [&](int px) {
        // In the twips mode at 96 dpi, pixel 96 maps back to 96 × 1440 / 96 = 1440 twips.
        return static_cast<int>(MulDivSigned(px - s.viewportOrg.x, s.DenX(), s.NumX()) + s.windowOrg.x);
    };
    auto logY = [&](int py) {
        return static_cast<int>(MulDivSigned(py - s.viewportOrg.y, s.DenY(), s.NumY()) + s.windowOrg.y);
    };
    box = Rect(logX(device.left), logY(device.top), logX(device.right), logY(device.bottom));
    box.Normalize();
    return true;
}

Point Dc::SetWindowOrg(int x, int y)
{
    return std::exchange(m_s->windowOrg, Point(x, y));
}

Point Dc::GetWindowOrg() const { return m_s->windowOrg; }

Point Dc::SetViewportOrg(int x, int y)
{
    return std::exchange(m_s->viewportOrg, Point(x, y));
}

Point Dc::GetViewportOrg() const { return m_s->viewportOrg; }

Size Dc::SetWindowExt(int cx, int cy)
{
    const Size old = m_s->windowExt;
    // Extents only apply in the anisotropic mode. A zero extent is refused, since it would be a
    // divisor in the mapping or its inverse.
    if (m_s->mapMode != kMmAnisotropic || cx == 0 || cy == 0) return old;
    m_s->windowExt = Size(cx, cy);
    // The font's pixel height depends on the extents.
    m_s->instance.reset();
    return old;
}

Size Dc::SetViewportExt(int cx, int cy)
{
    const Size old = m_s->viewportExt;
    if (m_s->mapMode != kMmAnisotropic || cx == 0 || cy == 0) return old;
    m_s->viewportExt = Size(cx, cy);
    m_s->instance.reset();
    return old;
}

Size Dc::GetWindowExt() const { return m_s->windowExt; }
Size Dc::GetViewportExt() const { return m_s->viewportExt; }

void Dc::LimitClipBox(const Rect& deviceBox)
{
    // Replaces any earlier limit instead of intersecting with it.
    m_s->clipLimit = deviceBox;
}

Bitmap* Dc::SetTarget(Bitmap* bitmap)
{
    State& s = *m_s;
    Bitmap* old = s.target;
    // Detach releases the previous bitmap's context and surface before the new ones are taken. A
    // null bitmap leaves the DC without a target.
    s.Detach();
    s.target = bitmap;
    if (bitmap) {
        // The DC holds its own reference, so the surface outlives a bitmap that is deleted while
        // still selected.
        s.surface = cairo_surface_reference(bitmap->m_surface);
        s.cr = cairo_create(s.surface);
        // Shapes are drawn without antialiasing, so they cover whole pixels. TextOut turns
        // antialiasing back on for text unless the font asks for none.
        cairo_set_antialias(s.cr, CAIRO_ANTIALIAS_NONE);
        cairo_font_options_t* fo = cairo_font_options_create();
        cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_NONE);
        cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_FULL);
        cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
        cairo_set_font_options(s.cr, fo);
        cairo_font_options_destroy(fo);
    }
    return old;
}

Bitmap* Dc::Target() const { return m_s->target; }

// Takes the DPI of the compatible DC, or the screen DPI when there is none.
MemoryDc::MemoryDc(const Dc* compatible)
    : Dc(compatible ? compatible->LogPixelsX() : kScreenDpi, compatible ? compatible->LogPixelsY() : kScreenDpi) {}

Bitmap* MemoryDc::Select(Bitmap* bitmap)
{
    return SetTarget(bitmap);
}

cairo_surface_t* gfx_detail::DcRaster::Surface(const Dc& dc)
{
    // Null while no bitmap is selected.
    return dc.m_s->surface;
}

Rect gfx_detail::DcRaster::DeviceBox(const Dc& dc, int x, int y, int width, int height)
{
    const Dc::State& s = *dc.m_s;
    // The box is not normalised, so it keeps the direction of an axis that runs upward.
    const std::int64_t down = s.YUp() ? -static_cast<std::int64_t>(height) : height;
    return Rect(s.DevX(x), s.DevY(y), s.DevX(static_cast<std::int64_t>(x) + width),
                s.DevY(static_cast<std::int64_t>(y) + down));
}

gfx_detail::PathState& gfx_detail::DcPaint::Path(Dc& dc)
{
    // The path state is created on first use and kept for the life of the DC.
    if (!dc.m_path) dc.m_path = std::make_unique<PathState>();
    return *dc.m_path;
}

const gfx_detail::PathState* gfx_detail::DcPaint::PathIfAny(const Dc& dc) { return dc.m_path.get(); }
cairo_t* gfx_detail::DcPaint::Cairo(Dc& dc) { return dc.m_s->cr; }
double gfx_detail::DcPaint::DevX(const Dc& dc, int x) { return dc.m_s->DevX(x); }
double gfx_detail::DcPaint::DevY(const Dc& dc, int y) { return dc.m_s->DevY(y); }
Point& gfx_detail::DcPaint::Current(Dc& dc) { return dc.m_s->current; }
double gfx_detail::DcPaint::PenOffset(const Dc& dc) { return dc.m_s->PenOffset(); }

void gfx_detail::DcPaint::Fill(Dc& dc, bool winding)
{
    Dc::State& s = *dc.m_s;
    if (!s.cr) return;
    // The path is kept after the fill, for a stroke or a clear to follow.
    cairo_set_fill_rule(s.cr, winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    s.FillWithBrush(s.brushValue);
}

void gfx_detail::DcPaint::Stroke(Dc& dc)
{
    // StrokeWithPen also clears the path.
    if (dc.m_s->cr) dc.m_s->StrokeWithPen();
}

} // namespace plat
