#include "media/wmf_picture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "media/bmp_codec.h"
#include "media/image_stream.h"
#include "media/metafile_module.h"
#include "media/metafile_playback.h"
#include "platform/base/byte_order.h"

namespace {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::size_t kPlaceableBytes = 22;
constexpr std::size_t kWmfHeaderBytes = 18;
// A metafile without the placeable header has no physical size: its window extent is
// taken at this many units to the inch.
constexpr std::uint16_t kUnitsPerInchWithoutPlaceable = 1440;
constexpr std::uint16_t kSetWindowExt = 0x020C;

std::int16_t Signed16(const std::uint8_t* at) { return static_cast<std::int16_t>(plat::LoadU16(at)); }

constexpr std::uint16_t kSetWindowOrg = 0x020B;

// The window of a metafile: the first SETWINDOWORG and SETWINDOWEXT records' origin and
// extent, found by walking the records after the 18-byte header at `headerAt`; false when
// no extent comes before the end record or the end of the data (the origin is 0, 0 unless
// set).
bool WindowFrame(const std::vector<std::uint8_t>& data, std::size_t headerAt, std::int32_t& left, std::int32_t& top,
                 std::int32_t& wide, std::int32_t& high)
{
    bool origin = false;
    std::size_t at = headerAt + kWmfHeaderBytes;
    left = top = 0;
    while (data.size() - at >= 6) {
        const std::uint64_t bytes = std::uint64_t(plat::LoadU32(data.data() + at)) * 2;
        const std::uint16_t function = plat::LoadU16(data.data() + at + 4);
        if (bytes < 6 || bytes > data.size() - at || function == 0) return false;
        if (function == kSetWindowOrg && bytes >= 10 && !origin) {
            top = Signed16(data.data() + at + 6);
            left = Signed16(data.data() + at + 8);
            origin = true;
        } else if (function == kSetWindowExt && bytes >= 10) {
            high = std::abs(std::int32_t(Signed16(data.data() + at + 6)));
            wide = std::abs(std::int32_t(Signed16(data.data() + at + 8)));
            return true;
        }
        at += static_cast<std::size_t>(bytes);
    }
    return false;
}

// The placeable header libwmf reads a metafile's frame and units from: the window at
// 1440 units to the inch for one that has none. Empty when the window's far corner is
// past the header's 16-bit coordinates.
std::vector<std::uint8_t> PlaceableHeader(std::int32_t left, std::int32_t top, std::int32_t wide, std::int32_t high)
{
    if (left + wide > INT16_MAX || top + high > INT16_MAX) return {};
    std::vector<std::uint8_t> h(kPlaceableBytes, 0);
    plat::StoreU32(h.data(), kPlaceableKey);
    const std::int32_t corners[] = {left, top, left + wide, top + high};
    for (int i = 0; i < 4; ++i) plat::StoreU16(h.data() + 6 + 2 * i, static_cast<std::uint16_t>(corners[i]));
    plat::StoreU16(h.data() + 14, kUnitsPerInchWithoutPlaceable);
    std::uint16_t checksum = 0;
    for (std::size_t i = 0; i < 20; i += 2) checksum ^= plat::LoadU16(h.data() + i);
    plat::StoreU16(h.data() + 20, checksum);
    return h;
}

// The bitmap records libwmf's drawing leaves out.
constexpr std::uint16_t kDibBitBlt = 0x0940;
constexpr std::uint16_t kDibStretchBlt = 0x0B41;
constexpr std::uint16_t kSetDibToDev = 0x0D33;
constexpr std::uint16_t kStretchDib = 0x0F43;

// One bitmap record: where its bitmap goes (logical units; a negative extent mirrors),
// which part of the bitmap (pixels, y from the top or from the bottom row), how it is
// combined, and the bitmap's bytes (info header, colours, bits).
struct BitmapBlit {
    std::int32_t destX = 0, destY = 0, destWide = 0, destHigh = 0;
    std::int32_t srcX = 0, srcY = 0, srcWide = 0, srcHigh = 0;
    bool srcFromBottom = false;
    std::uint32_t rop = 0x00CC0020; // SRCCOPY
    const std::uint8_t* dib = nullptr;
    std::size_t dibBytes = 0;
};

// The record's blit, when it is a bitmap record that carries its bitmap.
bool ReadBlit(std::uint16_t function, const std::uint8_t* params, std::size_t bytes, BitmapBlit& b)
{
    auto word = [&](int k) { return static_cast<std::int32_t>(Signed16(params + 2 * k)); };
    auto rop = [&] { return std::uint32_t(plat::LoadU16(params)) | std::uint32_t(plat::LoadU16(params + 2)) << 16; };
    std::size_t words = 0;
    switch (function) {
    case kDibStretchBlt: // rop, srcH, srcW, ySrc, xSrc, destH, destW, yDest, xDest
        words = 10;
        if (bytes < words * 2) return false;
        b = {word(9), word(8), word(7), word(6), word(5), word(4), word(3), word(2), false, rop()};
        break;
    case kStretchDib: // rop, usage, srcH, srcW, ySrc, xSrc, destH, destW, yDest, xDest
        words = 11;
        if (bytes < words * 2) return false;
        b = {word(10), word(9), word(8), word(7), word(6), word(5), word(4), word(3), true, rop()};
        break;
    case kDibBitBlt: // rop, ySrc, xSrc, height, width, yDest, xDest
        words = 8;
        if (bytes < words * 2) return false;
        b = {word(7), word(6), word(5), word(4), word(3), word(2), word(5), word(4), false, rop()};
        break;
    case kSetDibToDev: // usage, scans, startScan, yDib, xDib, height, width, yDest, xDest
        words = 9;
        if (bytes < words * 2) return false;
        b = {word(8), word(7), word(6), word(5), word(4), word(3), word(6), word(5), true};
        break;
    default:
        return false;
    }
    // The record without a bitmap (its info header at least) draws with the brush: left
    // to libwmf.
    if (bytes - words * 2 < 40) return false;
    b.dib = params + words * 2;
    b.dibBytes = bytes - words * 2;
    return b.srcWide > 0 && b.srcHigh > 0 && b.destWide != 0 && b.destHigh != 0;
}

// Draws one blit into the played pixels; the frame (left, top, wide, high, logical units)
// covers width × height pixels.
void DrawBlit(const BitmapBlit& b, double left, double top, double wide, double high, int width, int height,
              std::uint32_t* out)
{
    CBmpCodec bmp;
    CRasterImageFile stream(b.dib, b.dibBytes);
    if (!bmp.Read(stream)) return;
    const std::int64_t bw = bmp.Width(), bh = std::abs(bmp.Height());
    if (bw <= 0 || bh <= 0) return;
    const double sx = width / wide, sy = height / high;
    double x0 = (b.destX - left) * sx, x1 = (b.destX + b.destWide - left) * sx;
    double y0 = (b.destY - top) * sy, y1 = (b.destY + b.destHigh - top) * sy;
    const bool mirrorX = x1 < x0, mirrorY = y1 < y0;
    if (mirrorX) std::swap(x0, x1);
    if (mirrorY) std::swap(y0, y1);
    // The source's top row, counted from the bitmap's top.
    const std::int64_t srcTop = b.srcFromBottom ? bh - b.srcY - b.srcHigh : b.srcY;
    const int px0 = std::max(0, static_cast<int>(std::lround(x0))), px1 = std::min(width, static_cast<int>(std::lround(x1)));
    const int py0 = std::max(0, static_cast<int>(std::lround(y0))), py1 = std::min(height, static_cast<int>(std::lround(y1)));
    for (int py = py0; py < py1; ++py) {
        double v = (py + 0.5 - y0) / (y1 - y0);
        if (mirrorY) v = 1 - v;
        const std::int64_t row = srcTop + std::min<std::int64_t>(b.srcHigh - 1, static_cast<std::int64_t>(v * b.srcHigh));
        if (row < 0 || row >= bh) continue;
        for (int px = px0; px < px1; ++px) {
            double u = (px + 0.5 - x0) / (x1 - x0);
            if (mirrorX) u = 1 - u;
            const std::int64_t col = b.srcX + std::min<std::int64_t>(b.srcWide - 1, static_cast<std::int64_t>(u * b.srcWide));
            if (col < 0 || col >= bw) continue;
            const ColorQuad q = bmp.PixelColorAt(col, bh - 1 - row); // the codec counts rows from the bottom
            const std::uint32_t src = std::uint32_t(q.red) << 16 | std::uint32_t(q.green) << 8 | q.blue;
            std::uint32_t& dst = out[std::size_t(py) * std::size_t(width) + std::size_t(px)];
            switch (b.rop) {
            case 0x00CC0020: dst = src; break;                        // SRCCOPY
            case 0x00330008: dst = ~src & 0xFFFFFF; break;            // NOTSRCCOPY
            case 0x008800C6: dst &= src; break;                       // SRCAND
            case 0x00EE0086: dst |= src; break;                       // SRCPAINT
            case 0x00660046: dst = (dst ^ src) & 0xFFFFFF; break;     // SRCINVERT
            default: return;                                          // others are libwmf's
            }
        }
    }
}

// Takes the bitmap records (those that carry their bitmap) out of a metafile with its
// placeable header into `blits`, in their order; what is left is libwmf's to play, which
// draws them as black boxes or takes seconds over them.
std::vector<std::uint8_t> TakeBitmapRecords(const std::vector<std::uint8_t>& data, std::vector<BitmapBlit>& blits)
{
    if (data.size() < kPlaceableBytes + kWmfHeaderBytes) return data;
    const std::uint8_t* p = data.data();
    std::vector<std::uint8_t> rest(data.begin(), data.begin() + kPlaceableBytes + kWmfHeaderBytes);
    std::size_t at = kPlaceableBytes + kWmfHeaderBytes;
    while (data.size() - at >= 6) {
        const std::uint64_t bytes = std::uint64_t(plat::LoadU32(p + at)) * 2;
        const std::uint16_t function = plat::LoadU16(p + at + 4);
        if (bytes < 6 || bytes > data.size() - at || function == 0) break;
        BitmapBlit blit;
        if (ReadBlit(function, p + at + 6, static_cast<std::size_t>(bytes) - 6, blit))
            blits.push_back(blit);
        else
            rest.insert(rest.end(), p + at, p + at + bytes);
        at += static_cast<std::size_t>(bytes);
    }
    // The end record and whatever follows it stay as they were.
    rest.insert(rest.end(), data.begin() + static_cast<std::ptrdiff_t>(at), data.end());
    // The header's size of the whole metafile, in words.
    plat::StoreU32(rest.data() + kPlaceableBytes + 6, static_cast<std::uint32_t>((rest.size() - kPlaceableBytes) / 2));
    return rest;
}

// Draws the blits over what libwmf played, in the frame of the placeable header.
void DrawBlits(const std::vector<std::uint8_t>& data, const std::vector<BitmapBlit>& blits, int width, int height,
               std::uint32_t* out)
{
    const std::uint8_t* p = data.data();
    const double left = Signed16(p + 6), top = Signed16(p + 8);
    const double wide = Signed16(p + 10) - left, high = Signed16(p + 12) - top;
    if (wide <= 0 || high <= 0) return;
    for (const BitmapBlit& blit : blits) DrawBlit(blit, left, top, wide, high, width, height, out);
}

// Plays the metafile into width × height pixels laid on white (0x00RRGGBB), its bitmap
// records drawn over what the module's player drew; run in the playing's child process.
bool PlayHere(const QuilnMetafileTable& module, const std::vector<std::uint8_t>& data, double pointsWide,
              double pointsHigh, int width, int height, std::uint32_t* out)
{
    std::vector<BitmapBlit> blits; // pointing into `data`
    const std::vector<std::uint8_t> played = TakeBitmapRecords(data, blits);
    if (module.playWmf(played.data(), played.size(), pointsWide, pointsHigh, width, height, out) != 1) return false;
    DrawBlits(data, blits, width, height, out);
    return true;
}

} // namespace

std::unique_ptr<CPictureFile> LoadWmfPicture(std::vector<std::uint8_t> data)
{
    const bool placeable = data.size() >= 4 && plat::LoadU32(data.data()) == kPlaceableKey;
    const std::size_t headerAt = placeable ? kPlaceableBytes : 0;
    if (data.size() < headerAt + kWmfHeaderBytes) return nullptr;
    // The metafile header proper: memory or disk type, nine words long.
    const std::uint16_t type = plat::LoadU16(data.data() + headerAt);
    const std::uint16_t headerWords = plat::LoadU16(data.data() + headerAt + 2);
    if ((type != 1 && type != 2) || headerWords != 9) return nullptr;

    // The picture's frame: the placeable header's, else the window at 1440 units to the inch.
    std::int32_t wide = 0, high = 0;
    std::uint16_t unitsPerInch = kUnitsPerInchWithoutPlaceable;
    std::int32_t windowLeft = 0, windowTop = 0, windowWide = 0, windowHigh = 0;
    const bool window = WindowFrame(data, headerAt, windowLeft, windowTop, windowWide, windowHigh) && windowWide != 0 &&
                        windowHigh != 0;
    if (placeable) {
        const std::uint8_t* p = data.data();
        wide = std::abs(std::int32_t(Signed16(p + 10)) - Signed16(p + 6));
        high = std::abs(std::int32_t(Signed16(p + 12)) - Signed16(p + 8));
        unitsPerInch = plat::LoadU16(p + 14);
    } else if (window) {
        wide = windowWide;
        high = windowHigh;
    }
    if (wide == 0 || high == 0 || unitsPerInch == 0) return nullptr;
    if (window) {
        // The window is what the records draw in, whatever frame the header gives (a
        // writer's frame is often in other units than the records'): it is played onto the
        // whole frame, as the same metafile behind a placeable header of its window.
        std::vector<std::uint8_t> header = PlaceableHeader(windowLeft, windowTop, windowWide, windowHigh);
        if (header.empty()) return nullptr;
        data.erase(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(headerAt));
        data.insert(data.begin(), header.begin(), header.end());
    }

    const auto himetric = [&](std::int32_t units) {
        return static_cast<std::int32_t>((std::int64_t(units) * 2540 + unitsPerInch / 2) / unitsPerInch);
    };
    const plat::Size natural = ClampMetafileSize(himetric(wide), himetric(high));
    const double pointsWide = window ? windowWide * 72.0 / kUnitsPerInchWithoutPlaceable : wide * 72.0 / unitsPerInch;
    const double pointsHigh = window ? windowHigh * 72.0 / kUnitsPerInchWithoutPlaceable : high * 72.0 / unitsPerInch;
    // Bound here, before the playing's child is forked.
    const QuilnMetafileTable* module = MetafileModule();
    if (!module) return nullptr;
    auto picture = std::make_unique<CPlayedMetafile>(
        CPictureFile::Kind::kMetafile, natural.cx, natural.cy,
        [module, data = std::move(data), pointsWide, pointsHigh](std::uint32_t* pixels, int width, int height) {
            return PlayHere(*module, data, pointsWide, pointsHigh, width, height, pixels);
        });
    if (!picture->Prepare()) return nullptr;
    return picture;
}
