/*
 * CRasterImage keeps a picture as one block in device-independent bitmap layout: a header, a
 * palette of 2, 16 or 256 entries for indexed depths, then rows padded to four bytes, with Row(0)
 * holding the bottom line of the picture. Beside the block it may own an alpha plane and a
 * selection plane of one byte per pixel, stored in the same row order. Reading goes through
 * ReadFrom: a codec object decodes into its own buffers, and this image takes them over only when
 * that succeeds. Writing goes through WriteTo: the codec borrows these buffers without owning
 * them, so any change it makes to the pixels or palette shows here too. Codecs check SizeAllowed
 * and DecodeBudgetLeft before calling Allocate, and every palette and pixel accessor returns
 * nothing, or does nothing, while there is no block.
 */
#include "media/raster_image.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "media/bmp_codec.h"
#include "media/gif_codec.h"
#include "media/icon_codec.h"
#include "platform/base/byte_order.h"
#include "platform/base/regular_file.h"
#include "media/image_stream.h"
#include "media/jpeg_codec.h"
#include "media/pcx_codec.h"
#include "media/png_codec.h"
#include "media/tga_codec.h"
#include "platform/file/replacing_file.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/raster_ops.h"

namespace {

constexpr char kUnsupported[] = "Unsupported operation for this format";
// The resolution a new or reset image reports until a codec or caller sets another one.
constexpr int kDefaultDpi = 72;

// Maps any requested depth to one the block stores: 2 becomes 4, 16 or 32 become 24, and 0 or a
// negative depth becomes 1.
int RoundBitCount(int bitCount)
{
    if (bitCount <= 1) return 1;
    if (bitCount <= 4) return 4;
    if (bitCount <= 8) return 8;
    return 24;
}

// Rows are padded to a multiple of 32 bits. Width 10 at 24 bits is 240 bits, and (240 + 31) / 32 =
// 8 words, so 32 bytes; width 10 at 1 bit is (10 + 31) / 32 = 1 word, so 4 bytes.
std::int64_t RowBytesFor(std::int64_t width, int bitCount)
{
    return ((width * bitCount + 31) / 32) * 4;
}

// Zero bytes, or more than size_t can hold, yields nullptr without allocating. Zeroed memory means
// a new palette starts black with reserved bytes 0 and a new picture starts as index 0 everywhere.
std::uint8_t* AllocZeroed(std::uint64_t bytes)
{
    if (bytes == 0 || bytes > SIZE_MAX) return nullptr;
    return static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(bytes), 1));
}

} // namespace

// Store and Load use the same fixed offsets, with the last field ending at byte 40, so a header
// written by one reads back through the other.
void DibHeader::Store(std::uint8_t* out) const
{
    plat::StoreU32(out, size);
    plat::StoreI32(out + 4, width);
    plat::StoreI32(out + 8, height);
    plat::StoreU16(out + 12, planes);
    plat::StoreU16(out + 14, bitCount);
    plat::StoreU32(out + 16, compression);
    plat::StoreU32(out + 20, imageSize);
    plat::StoreI32(out + 24, xPelsPerMeter);
    plat::StoreI32(out + 28, yPelsPerMeter);
    plat::StoreU32(out + 32, colorsUsed);
    plat::StoreU32(out + 36, colorsImportant);
}

// The values are taken as found; nothing here checks them against the size limits.
DibHeader DibHeader::Load(const std::uint8_t* in)
{
    DibHeader h;
    h.size = plat::LoadU32(in);
    h.width = plat::LoadI32(in + 4);
    h.height = plat::LoadI32(in + 8);
    h.planes = plat::LoadU16(in + 12);
    h.bitCount = plat::LoadU16(in + 14);
    h.compression = plat::LoadU32(in + 16);
    h.imageSize = plat::LoadU32(in + 20);
    h.xPelsPerMeter = plat::LoadI32(in + 24);
    h.yPelsPerMeter = plat::LoadI32(in + 28);
    h.colorsUsed = plat::LoadU32(in + 32);
    h.colorsImportant = plat::LoadU32(in + 36);
    return h;
}

// ---------------------------------------------------------------------------------------
// Construction and life

CRasterImage::CRasterImage(std::uint32_t format)
{
    // ResetSettings puts the format back to BMP, so the requested format is set afterwards.
    ResetSettings();
    m_format = format;
}

CRasterImage::CRasterImage(const plat::String& path, std::uint32_t format) : CRasterImage(format)
{
    // The constructor does not report whether the load worked; LoadFile's result is dropped.
    LoadFile(path, format);
}

CRasterImage::CRasterImage(const CRasterImage& source, bool copyPixels, bool copySelection, bool copyAlpha)
    : CRasterImage(source.m_format)
{
    CopyFrom(source, copyPixels, copySelection, copyAlpha);
}

CRasterImage::~CRasterImage() = default;

// Only settings are reset; buffers are left alone, which is why TakeOver calls FreeBuffers on the
// other image before this.
void CRasterImage::ResetSettings()
{
    m_header = DibHeader();
    m_rowBytes = 0;
    m_format = kFormatBmp;
    m_colorType = 0;
    m_lastError.clear();
    m_transparentIndex = -1;
    m_transparentColor = ColorQuad();
    m_jpegQuality = kDefaultJpegQuality;
    m_frameIndex = 0;
    m_frameCount = 0;
    m_frameDelay = 0;
    m_selectionBox = SelectionBox();
    m_alphaMax = 255;
    m_paletteAlpha = false;
    m_enabled = true;
    m_frameLeft = 0;
    m_frameTop = 0;
    SetHorizontalDpi(kDefaultDpi);
    SetVerticalDpi(kDefaultDpi);
}

// Everything except the header and the buffers is copied. TakeOver and BorrowFrom copy the header
// themselves, and CopyFrom copies only its resolution fields.
void CRasterImage::CopySettings(const CRasterImage& other)
{
    m_rowBytes = other.m_rowBytes;
    m_format = other.m_format;
    m_colorType = other.m_colorType;
    m_lastError = other.m_lastError;
    m_transparentIndex = other.m_transparentIndex;
    m_transparentColor = other.m_transparentColor;
    m_jpegQuality = other.m_jpegQuality;
    m_frameIndex = other.m_frameIndex;
    m_frameCount = other.m_frameCount;
    m_frameDelay = other.m_frameDelay;
    m_xDpi = other.m_xDpi;
    m_yDpi = other.m_yDpi;
    m_selectionBox = other.m_selectionBox;
    m_alphaMax = other.m_alphaMax;
    m_paletteAlpha = other.m_paletteAlpha;
    m_enabled = other.m_enabled;
    m_frameLeft = other.m_frameLeft;
    m_frameTop = other.m_frameTop;
}

// Owned stores are released and borrowed pointers are just forgotten, so a borrower calling this
// leaves its lender's buffers intact. Clearing m_owner ends the borrow.
void CRasterImage::FreeBuffers()
{
    m_dibStore.reset();
    m_selectionStore.reset();
    m_alphaStore.reset();
    m_dib = m_bits = m_selection = m_alpha = nullptr;
    m_owner = nullptr;
}

// Messages longer than kMaxErrorChars are cut, which is why the PNG codec sizes its message buffer
// at kMaxErrorChars + 1.
void CRasterImage::SetLastError(std::string_view text)
{
    m_lastError.assign(text.substr(0, kMaxErrorChars));
}

// The rows are counted at the rounded depth, and a full 256-entry palette is added at every depth,
// so this check is never looser than the block Allocate actually makes.
bool CRasterImage::SizeAllowed(std::int64_t width, std::int64_t height, int bitCount)
{
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return false;
    std::uint64_t bytes = std::uint64_t(RowBytesFor(width, RoundBitCount(bitCount))) * std::uint64_t(height);
    return bytes + DibHeader::kBytes + 256 * 4 <= kMaxDibBytes;
}

// For example, 100 × 50 at 8 bits with alpha gives header + 1024 bytes of palette + 5000 bytes of
// rows + 5000 bytes of alpha. Sides out of range give 0, which DecodeBudgetLeft reads as a
// refusal.
std::uint64_t CRasterImage::PictureBytes(std::int64_t width, std::int64_t height, int bitCount, bool withAlpha)
{
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return 0;
    bitCount = RoundBitCount(bitCount);
    const std::uint64_t colors = bitCount <= 8 ? (1u << bitCount) : 0;
    const std::uint64_t rows = std::uint64_t(RowBytesFor(width, bitCount)) * std::uint64_t(height);
    const std::uint64_t alpha = withAlpha ? std::uint64_t(width) * std::uint64_t(height) : 0;
    return DibHeader::kBytes + colors * 4 + rows + alpha;
}

// The work is checked first and the picture is then compared with what remains, so neither
// subtraction can wrap. A picture and work that exactly fill kMaxDecodeBytes also return 0, and
// the PNG reader treats 0 as a refusal.
std::uint64_t CRasterImage::DecodeBudgetLeft(std::int64_t width, std::int64_t height, int bitCount, bool withAlpha,
                                             std::uint64_t workBytes)
{
    const std::uint64_t picture = PictureBytes(width, height, bitCount, withAlpha);
    if (picture == 0 || !SizeAllowed(width, height, bitCount) || workBytes > kMaxDecodeBytes ||
        picture > kMaxDecodeBytes - workBytes)
        return 0;
    return kMaxDecodeBytes - workBytes - picture;
}

// ---------------------------------------------------------------------------------------
// Geometry and buffers

std::uint8_t* CRasterImage::Allocate(std::int32_t width, std::int32_t height, int bitCount, std::uint32_t format)
{
    // Every buffer is freed first, so a refused size or a failed allocation leaves the image with
    // no block at all.
    FreeBuffers();
    bitCount = RoundBitCount(bitCount);
    if (!SizeAllowed(width, height, bitCount)) return nullptr;
    std::int32_t rowBytes = static_cast<std::int32_t>(RowBytesFor(width, bitCount));
    // Indexed depths always get the full palette: 2 entries for 1 bit, 16 for 4 bits and 256 for 8
    // bits. 24-bit pictures get none.
    std::uint32_t colors = bitCount <= 8 ? (1u << bitCount) : 0;
    std::uint64_t imageSize = std::uint64_t(rowBytes) * std::uint64_t(height);
    Buffer block(AllocZeroed(DibHeader::kBytes + colors * 4 + imageSize));
    if (!block) return nullptr;

    m_header.size = DibHeader::kBytes;
    m_header.width = width;
    m_header.height = height;
    m_header.planes = 1;
    m_header.bitCount = static_cast<std::uint16_t>(bitCount);
    m_header.compression = 0;
    m_header.imageSize = static_cast<std::uint32_t>(imageSize);
    m_header.colorsUsed = colors;
    m_header.colorsImportant = 0;
    m_rowBytes = rowBytes;
    m_colorType = bitCount <= 8 ? kColorIndexed : kColorTrue;
    m_format = format;

    m_dibStore = std::move(block);
    m_dib = m_dibStore.get();
    // The selection and alpha are dropped after the new header is in place, so the empty selection
    // box and the 24-bit colour type follow the new picture.
    DropSelection();
    DropAlpha();
    m_header.Store(m_dib);
    // The pixels start after the header and the palette; PaletteAddress depends on colorsUsed
    // having been set above.
    m_bits = m_dib + DibHeader::kBytes + PaletteBytes();
    return m_dib;
}

// A null result stands for both "no block" and "24-bit picture", and the pixel code uses it as its
// test for an indexed picture.
std::uint8_t* CRasterImage::PaletteAddress() const
{
    if (!m_dib || m_header.colorsUsed == 0) return nullptr;
    return m_dib + DibHeader::kBytes;
}

bool CRasterImage::Contains(std::int64_t x, std::int64_t y) const
{
    return x >= 0 && x < m_header.width && y >= 0 && y < m_header.height;
}

// Lines of a file are read into Row(h − 1 − line), so Row(0) holds the bottom line.
std::uint8_t* CRasterImage::Row(std::int32_t y) const
{
    if (!m_dib || y < 0 || y >= m_header.height) return nullptr;
    return m_bits + std::size_t(y) * std::size_t(m_rowBytes);
}

// A copy onto itself is ignored. A source without pixels leaves this image empty, and if Allocate
// fails the settings are still copied but no block exists. Without copyPixels, only the palette is
// copied, clamped to 256 entries, and the pixels stay zero.
void CRasterImage::CopyFrom(const CRasterImage& source, bool copyPixels, bool copySelection, bool copyAlpha)
{
    if (&source == this) return;
    CopySettings(source);
    m_header.xPelsPerMeter = source.m_header.xPelsPerMeter;
    m_header.yPelsPerMeter = source.m_header.yPelsPerMeter;
    if (!source.m_dib) {
        FreeBuffers();
        return;
    }
    if (!Allocate(source.Width(), source.Height(), source.BitCount(), source.m_format)) return;
    // Allocate resets the colour type; the alpha plane copied below restores it.
    if (copyPixels) {
        std::memcpy(m_dib, source.m_dib, static_cast<std::size_t>(DibBytes()));
    } else if (std::uint8_t* palette = PaletteAddress()) {
        std::memcpy(palette, source.PaletteAddress(), std::min<std::uint32_t>(PaletteBytes(), 256 * 4));
    }
    // The selection and alpha planes both hold one byte per pixel.
    std::size_t plane = std::size_t(Width()) * std::size_t(Height());
    // If allocating the selection fails, m_selection stays null while the box is still copied.
    if (copySelection && source.m_selection) {
        m_selectionStore.reset(AllocZeroed(plane));
        m_selection = m_selectionStore.get();
        if (m_selection) std::memcpy(m_selection, source.m_selection, plane);
        m_selectionBox = source.m_selectionBox;
    }
    // CreateAlpha also sets the colour type back to true colour with alpha for 24-bit pictures.
    if (copyAlpha && source.m_alpha && CreateAlpha()) std::memcpy(m_alpha, source.m_alpha, plane);
}

// Ownership of the stores moves here along with the raw pointers and the lender link, so an image
// that was only borrowing hands that borrow on. The other image ends up empty, with default
// settings: format BMP and no error text.
void CRasterImage::TakeOver(CRasterImage& other)
{
    if (&other == this) return;
    FreeBuffers();
    m_header = other.m_header;
    CopySettings(other);
    m_dibStore = std::move(other.m_dibStore);
    m_selectionStore = std::move(other.m_selectionStore);
    m_alphaStore = std::move(other.m_alphaStore);
    m_dib = other.m_dib;
    m_bits = other.m_bits;
    m_selection = other.m_selection;
    m_alpha = other.m_alpha;
    m_owner = other.m_owner;
    other.FreeBuffers();
    other.ResetSettings();
}

// The other image's buffers are shared here without being owned, and m_owner records the lender.
// The lender must keep those buffers alive while this image uses them. Pixel and palette writes
// land in the lender's block, while CreateAlpha here makes a new plane that belongs to this image
// only.
void CRasterImage::BorrowFrom(CRasterImage& other)
{
    if (&other == this) return;
    FreeBuffers();
    m_header = other.m_header;
    CopySettings(other);
    m_dib = other.m_dib;
    m_bits = other.m_bits;
    m_selection = other.m_selection;
    m_alpha = other.m_alpha;
    m_owner = &other;
}

// Each 32-bit word supplies its low byte as blue, the next as green and the third as red; the top
// byte is dropped. The stride must be a multiple of 4 and cover the width. The first input row
// becomes Row(height − 1), the top line. The image is freed first, so a failure leaves it empty
// with LastError set.
bool CRasterImage::FromPixels(std::int32_t width, std::int32_t height, const std::uint32_t* pixels,
                              std::size_t strideBytes)
{
    FreeBuffers();
    if (!pixels || width < 1 || height < 1 || strideBytes / 4 < std::size_t(width) || strideBytes % 4 != 0) {
        SetLastError("Bad bitmap");
        return false;
    }
    if (!Allocate(width, height, 24, kFormatBmp)) {
        SetLastError("Can't allocate memory");
        return false;
    }
    for (std::int32_t r = 0; r < height; ++r) {
        const std::uint32_t* in = pixels + std::size_t(r) * (strideBytes / 4);
        std::uint8_t* out = Row(height - 1 - r);
        // Each pixel but the last is stored as its whole word, three bytes on from the one
        // before: the next pixel overwrites the fourth byte. A page at a printer's
        // resolution is tens of millions of pixels.
        std::int32_t x = 0;
        // The last pixel is always written byte by byte: a four-byte store at 3 × (width − 1)
        // would end one byte past 3 × width, which goes beyond the padding when 3 × width is a
        // multiple of four, as with width 4 and its 12-byte rows. On big-endian hosts every pixel
        // takes this byte-by-byte path.
        if constexpr (std::endian::native == std::endian::little)
            for (; x < width - 1; ++x, out += 3) std::memcpy(out, &in[x], 4);
        for (; x < width; ++x, out += 3) {
            const std::uint32_t p = in[x];
            out[0] = static_cast<std::uint8_t>(p);
            out[1] = static_cast<std::uint8_t>(p >> 8);
            out[2] = static_cast<std::uint8_t>(p >> 16);
        }
    }
    return true;
}

// The stride is measured as the distance from row 0 to row 1; a one-row bitmap is taken to have 4
// × width bytes per row.
std::size_t BitmapStrideBytes(const plat::Bitmap& bitmap)
{
    return bitmap.Height() > 1 ? static_cast<std::size_t>(reinterpret_cast<const std::uint8_t*>(bitmap.Row(1)) -
                                                          reinterpret_cast<const std::uint8_t*>(bitmap.Row(0)))
                               : std::size_t(bitmap.Width()) * 4;
}

// A null bitmap empties the image and returns false without setting an error text.
bool CRasterImage::FromBitmap(const plat::Bitmap* bitmap)
{
    if (!bitmap) {
        FreeBuffers();
        return false;
    }
    return FromPixels(bitmap->Width(), bitmap->Height(), bitmap->Row(0), BitmapStrideBytes(*bitmap));
}

// 39.37 is inches per meter, and the result is rounded to the nearest integer: 72 dpi gives
// 2834.6, stored as 2835; 96 dpi gives 3779.5, stored as 3780.
void CRasterImage::SetHorizontalDpi(std::int32_t dpi)
{
    m_xDpi = dpi;
    m_header.xPelsPerMeter = static_cast<std::int32_t>(std::floor(dpi * 39.37007874015748 + 0.5));
}

void CRasterImage::SetVerticalDpi(std::int32_t dpi)
{
    m_yDpi = dpi;
    m_header.yPelsPerMeter = static_cast<std::int32_t>(std::floor(dpi * 39.37007874015748 + 0.5));
}

// ---------------------------------------------------------------------------------------
// Palette

ColorQuad CRasterImage::PaletteEntryAt(std::uint32_t index) const
{
    // Entries are stored in the order blue, green, red, reserved. An index past colorsUsed, or no
    // palette, gives an all-zero quad.
    const std::uint8_t* palette = PaletteAddress();
    if (!palette || index >= m_header.colorsUsed) return ColorQuad();
    const std::uint8_t* e = palette + index * 4;
    return ColorQuad{e[0], e[1], e[2], e[3]};
}

bool CRasterImage::PaletteRgbAt(std::uint32_t index, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue) const
{
    const std::uint8_t* palette = PaletteAddress();
    if (!palette || index >= m_header.colorsUsed) return false;
    const std::uint8_t* e = palette + index * 4;
    blue = e[0];
    green = e[1];
    red = e[2];
    return true;
}

// The fourth byte goes into the reserved slot, which the PNG reader and writer use for per-entry
// alpha.
void CRasterImage::PutPaletteColor(std::uint32_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                   std::uint8_t fourth)
{
    PutPaletteEntry(index, ColorQuad{blue, green, red, fourth});
}

void CRasterImage::PutPaletteEntry(std::uint32_t index, ColorQuad entry)
{
    std::uint8_t* palette = PaletteAddress();
    if (!palette || index >= m_header.colorsUsed) return;
    std::uint8_t* e = palette + index * 4;
    e[0] = entry.blue;
    e[1] = entry.green;
    e[2] = entry.red;
    e[3] = entry.reserved;
}

// A missing green channel reuses red and a missing blue channel reuses green, so red alone gives a
// grey palette. The count is clamped to the palette size, and reserved bytes are left unchanged.
void CRasterImage::LoadPaletteChannels(std::uint32_t count, const std::uint8_t* red, const std::uint8_t* green,
                                       const std::uint8_t* blue)
{
    std::uint8_t* palette = PaletteAddress();
    if (!palette || !red) return;
    if (!green) green = red;
    if (!blue) blue = green;
    count = std::min(count, m_header.colorsUsed);
    for (std::uint32_t i = 0; i < count; ++i) {
        palette[i * 4] = blue[i];
        palette[i * 4 + 1] = green[i];
        palette[i * 4 + 2] = red[i];
    }
}

// The triplets arrive as red, green, blue and are stored reversed; reserved bytes are left
// unchanged and the count is clamped to colorsUsed.
void CRasterImage::LoadPaletteTriplets(const std::uint8_t* rgb, std::uint32_t count)
{
    std::uint8_t* palette = PaletteAddress();
    if (!palette || !rgb) return;
    count = std::min(count, m_header.colorsUsed);
    for (std::uint32_t i = 0; i < count; ++i) {
        palette[i * 4] = rgb[i * 3 + 2];
        palette[i * 4 + 1] = rgb[i * 3 + 1];
        palette[i * 4 + 2] = rgb[i * 3];
    }
}

// The quads are copied as they are, so they must already be in blue, green, red, reserved order;
// the copy is clamped to the palette size.
void CRasterImage::LoadPaletteQuads(const std::uint8_t* entries, std::uint32_t count)
{
    std::uint8_t* palette = PaletteAddress();
    if (!palette || !entries) return;
    std::uint64_t bytes = std::min<std::uint64_t>(std::uint64_t(count) * 4, PaletteBytes());
    std::memcpy(palette, entries, static_cast<std::size_t>(bytes));
}

// The step is 255 / (n − 1): 2 colours give 0 and 255, 16 colours give steps of 17 from 0 to 255,
// and 256 colours give every value from 0 to 255.
void CRasterImage::MakeGreyRamp()
{
    std::uint8_t* palette = PaletteAddress();
    if (!palette || m_header.colorsUsed < 2) return;
    std::uint32_t step = 255 / (m_header.colorsUsed - 1);
    for (std::uint32_t i = 0; i < m_header.colorsUsed; ++i) {
        std::uint8_t v = static_cast<std::uint8_t>(i * step);
        palette[i * 4] = palette[i * 4 + 1] = palette[i * 4 + 2] = v;
    }
}

// A palette passes only if every entry i is exactly (i, i, i). The 16-colour ramp from
// MakeGreyRamp does not pass, because its entry 1 is 17.
bool CRasterImage::HasGreyRamp() const
{
    const std::uint8_t* palette = PaletteAddress();
    if (!palette) return false;
    for (std::uint32_t i = 0; i < m_header.colorsUsed; ++i) {
        const std::uint8_t* e = palette + i * 4;
        if (e[0] != i || e[1] != i || e[2] != i) return false;
    }
    return true;
}

// The palette counts as having alpha when any entry's reserved byte is non-zero.
bool CRasterImage::PaletteHasAlpha() const
{
    const std::uint8_t* palette = PaletteAddress();
    if (!palette) return false;
    for (std::uint32_t i = 0; i < m_header.colorsUsed; ++i)
        if (palette[i * 4 + 3] != 0) return true;
    return false;
}

// The distance is squared RGB distance. The starting best of 200000 is above the largest possible,
// 3 × 255² = 195075, so entry 0 is always taken at first. An exact match returns at once, and a
// tie keeps the lower index.
std::uint8_t CRasterImage::NearestPaletteIndex(ColorQuad color) const
{
    const std::uint8_t* palette = PaletteAddress();
    if (!palette) return 0;
    long best = 200000;
    std::uint8_t found = 0;
    for (std::uint32_t i = 0; i < m_header.colorsUsed; ++i) {
        const std::uint8_t* e = palette + i * 4;
        long db = long(e[0]) - color.blue, dg = long(e[1]) - color.green, dr = long(e[2]) - color.red;
        long d = dr * dr + dg * dg + db * db;
        if (d == 0) return static_cast<std::uint8_t>(i);
        if (d < best) {
            best = d;
            found = static_cast<std::uint8_t>(i);
        }
    }
    return found;
}

// The two entries are exchanged and every pixel that uses either index is renumbered, so the
// picture looks the same. In a borrowed block this changes the lender's pixels too.
void CRasterImage::ExchangePaletteEntries(std::uint8_t a, std::uint8_t b)
{
    if (!PaletteAddress() || a >= m_header.colorsUsed || b >= m_header.colorsUsed || a == b) return;
    ColorQuad ea = PaletteEntryAt(a), eb = PaletteEntryAt(b);
    PutPaletteEntry(a, eb);
    PutPaletteEntry(b, ea);
    for (std::int32_t y = 0; y < Height(); ++y) {
        if (BitCount() == 8) {
            std::uint8_t* row = Row(y);
            for (std::int32_t x = 0; x < Width(); ++x) {
                if (row[x] == a) row[x] = b;
                else if (row[x] == b) row[x] = a;
            }
            continue;
        }
        for (std::int32_t x = 0; x < Width(); ++x) {
            std::uint8_t i = PixelIndexAt(x, y);
            if (i == a) PutPixelIndex(x, y, b);
            else if (i == b) PutPixelIndex(x, y, a);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Pixels

std::uint8_t CRasterImage::PixelIndexAt(std::int64_t x, std::int64_t y) const
{
    // Outside the picture, the key index is returned, or 0 when there is none. At 4 bits the high
    // nibble is the left pixel; at 1 bit the top bit is.
    if (!PaletteAddress()) return 0;
    if (!Contains(x, y)) return m_transparentIndex != -1 ? static_cast<std::uint8_t>(m_transparentIndex) : 0;
    const std::uint8_t* row = Row(static_cast<std::int32_t>(y));
    switch (BitCount()) {
    case 8: return row[x];
    case 4: return (x & 1) ? (row[x / 2] & 0x0F) : (row[x / 2] >> 4);
    default: return (row[x / 8] >> (7 - (x & 7))) & 1;
    }
}

void CRasterImage::PutPixelIndex(std::int64_t x, std::int64_t y, std::uint8_t index)
{
    if (!PaletteAddress() || !Contains(x, y)) return;
    std::uint8_t* row = Row(static_cast<std::int32_t>(y));
    switch (BitCount()) {
    case 8: row[x] = index; break;
    case 4: {
        std::uint8_t& b = row[x / 2];
        if (x & 1) b = static_cast<std::uint8_t>((b & 0xF0) | (index & 0x0F));
        else b = static_cast<std::uint8_t>((b & 0x0F) | (index << 4));
        break;
    }
    default: {
        std::uint8_t& b = row[x / 8];
        std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (x & 7));
        b = (index & 1) ? (b | bit) : (b & ~bit);
        break;
    }
    }
}

// For a 24-bit picture, the reserved byte is taken from the key colour, so comparing a pixel with
// TransparentColor() compares only the three channels. Outside the picture the key colour is
// returned.
ColorQuad CRasterImage::PixelColorAt(std::int64_t x, std::int64_t y) const
{
    if (!m_dib || !Contains(x, y)) return TransparentColor();
    if (PaletteAddress()) return PaletteEntryAt(PixelIndexAt(x, y));
    const std::uint8_t* p = Row(static_cast<std::int32_t>(y)) + x * 3;
    return ColorQuad{p[0], p[1], p[2], m_transparentColor.reserved};
}

// On an indexed picture, the colour is mapped to its nearest palette entry; the palette itself
// never changes here.
void CRasterImage::PutPixelColor(std::int64_t x, std::int64_t y, ColorQuad color)
{
    if (!m_dib || !Contains(x, y)) return;
    if (PaletteAddress()) {
        PutPixelIndex(x, y, NearestPaletteIndex(color));
        return;
    }
    std::uint8_t* p = Row(static_cast<std::int32_t>(y)) + x * 3;
    p[0] = color.blue;
    p[1] = color.green;
    p[2] = color.red;
}

// The reserved byte of the result is 0.
ColorQuad CRasterImage::QuadFromColorRef(plat::ColorRef color)
{
    return ColorQuad{static_cast<std::uint8_t>(plat::BValue(color)), static_cast<std::uint8_t>(plat::GValue(color)),
                     static_cast<std::uint8_t>(plat::RValue(color)), 0};
}

void CRasterImage::PutPixelColorRef(std::int64_t x, std::int64_t y, plat::ColorRef color)
{
    PutPixelColor(x, y, QuadFromColorRef(color));
}

// Only 24-bit rows are changed. The length is clamped to the row size, and a partial pixel left at
// the end stays as it is.
void CRasterImage::SwapRedBlue(std::uint8_t* row, std::size_t length) const
{
    if (!row || BitCount() != 24) return;
    length = std::min<std::size_t>(length, std::size_t(m_rowBytes));
    for (std::size_t i = 0; i + 3 <= length; i += 3) std::swap(row[i], row[i + 2]);
}

// An indexed picture with a key index reports that palette entry; otherwise the stored key colour
// is reported.
ColorQuad CRasterImage::TransparentColor() const
{
    if (BitCount() < 24 && m_transparentIndex >= 0 && PaletteAddress())
        return PaletteEntryAt(static_cast<std::uint32_t>(m_transparentIndex));
    return m_transparentColor;
}

// The copy starts with zeroed pixels, and the 4-bit and 1-bit cases OR their bits into it, which
// depends on that zero start. The selection is not carried over, and TakeOver then replaces this
// image's buffers with the copy's.
bool CRasterImage::MirrorHorizontally()
{
    if (!m_dib) return false;
    // The palette and alpha are copied here; the alpha is mirrored afterwards in the copy.
    CRasterImage copy(*this, false, false, true);
    if (!copy.m_dib) return false;
    const std::int32_t w = Width();
    for (std::int32_t y = 0; y < Height(); ++y) {
        const std::uint8_t* in = Row(y);
        std::uint8_t* out = copy.Row(y);
        if (BitCount() == 8) {
            for (std::int32_t x = 0; x < w; ++x) out[x] = in[w - 1 - x];
        } else if (BitCount() == 24) {
            for (std::int32_t x = 0; x < w; ++x) std::memcpy(out + 3 * x, in + 3 * (w - 1 - x), 3);
        } else if (BitCount() == 4) {
            for (std::int32_t x = 0; x < w; ++x) {
                const std::int32_t from = w - 1 - x;
                std::uint8_t v = (from & 1) ? (in[from / 2] & 0x0F) : (in[from / 2] >> 4);
                out[x / 2] |= (x & 1) ? v : static_cast<std::uint8_t>(v << 4);
            }
        } else {
            for (std::int32_t x = 0; x < w; ++x) {
                const std::int32_t from = w - 1 - x;
                if ((in[from / 8] >> (7 - (from & 7))) & 1) out[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
            }
        }
    }
    copy.MirrorAlpha();
    TakeOver(copy);
    return true;
}

namespace {
// Where one colour channel sits in a packed pixel, and how to bring it to 8 bits.
struct ChannelMask {
    std::uint32_t mask = 0;
    int low = 0;  // lowest set bit
    int bits = 0; // span from the lowest to the highest set bit
    explicit ChannelMask(std::uint32_t m) : mask(m)
    {
        // An empty mask returns here before the bit-count builtins, which are undefined for 0;
        // such a channel then always extracts as 0.
        if (!m) return;
        low = __builtin_ctz(m);
        bits = 32 - __builtin_clz(m) - low;
    }
    std::uint8_t Extract(std::uint32_t pixel) const
    {
        if (!bits) return 0;
        std::uint32_t v = (pixel & mask) >> low;
        v = bits > 8 ? v >> (bits - 8) : v << (8 - bits);
        return static_cast<std::uint8_t>(v);
    }
};
} // namespace

// The source rows are in the same order as this block's rows: source row y goes to Row(y). A
// 16-bit source row is padded to 4 bytes, so width 3 takes (3 + 1) / 2 × 4 = 8 bytes. For 32-bit
// sources the masks are ignored, and bytes 0, 1 and 2 are taken as blue, green and red.
void CRasterImage::ExpandPackedPixels(const std::uint8_t* source, std::uint32_t redMask, std::uint32_t greenMask,
                                      std::uint32_t blueMask, int bitCount)
{
    if (!m_dib || !source || BitCount() != 24 || (bitCount != 16 && bitCount != 32)) return;
    const std::size_t w = std::size_t(Width());
    const std::size_t sourceRow = bitCount == 16 ? ((w + 1) / 2) * 4 : w * 4;
    // Masks are taken over the pixel's own width; for the 5-5-5 and 5-6-5 layouts this
    // gives each channel's bits moved to the top of its byte.
    const std::uint32_t width16 = bitCount == 16 ? 0xFFFFu : 0xFFFFFFFFu;
    ChannelMask red(redMask & width16), green(greenMask & width16), blue(blueMask & width16);
    for (std::int32_t y = Height() - 1; y >= 0; --y) {
        const std::uint8_t* in = source + std::size_t(y) * sourceRow;
        std::uint8_t* out = Row(y);
        for (std::size_t x = w; x-- > 0;) {
            std::uint8_t b, g, r;
            if (bitCount == 32) {
                b = in[x * 4];
                g = in[x * 4 + 1];
                r = in[x * 4 + 2];
            } else {
                std::uint32_t p = plat::LoadU16(in + x * 2);
                b = blue.Extract(p);
                g = green.Extract(p);
                r = red.Extract(p);
            }
            out[x * 3] = b;
            out[x * 3 + 1] = g;
            out[x * 3 + 2] = r;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Alpha plane and selection

bool CRasterImage::CreateAlpha()
{
    // Any existing plane is replaced by a zeroed one, so every pixel starts at alpha 0. Plane row
    // y pairs with Row(y).
    DropAlpha();
    if (!m_dib) return false;
    m_alphaStore.reset(AllocZeroed(std::uint64_t(Width()) * std::uint64_t(Height())));
    m_alpha = m_alphaStore.get();
    if (!m_alpha) return false;
    if (BitCount() == 24) m_colorType = kColorTrueAlpha;
    return true;
}

void CRasterImage::DropAlpha()
{
    m_alphaStore.reset();
    m_alpha = nullptr;
    if (BitCount() == 24) m_colorType = kColorTrue;
}

void CRasterImage::FillAlpha(std::uint8_t level)
{
    if (m_alpha) std::memset(m_alpha, level, std::size_t(Width()) * std::size_t(Height()));
}

void CRasterImage::PutAlpha(std::int64_t x, std::int64_t y, std::uint8_t level)
{
    // The index is computed in 64 bits, in the same row order as the block.
    if (m_alpha && Contains(x, y)) m_alpha[x + y * Width()] = level;
}

std::uint8_t CRasterImage::AlphaAt(std::int64_t x, std::int64_t y) const
{
    return m_alpha && Contains(x, y) ? m_alpha[x + y * Width()] : 0;
}

// Each row is reversed in place; there is no plane-wide reordering.
bool CRasterImage::MirrorAlpha()
{
    if (!m_alpha) return false;
    for (std::int32_t y = 0; y < Height(); ++y) {
        std::uint8_t* row = m_alpha + std::size_t(y) * std::size_t(Width());
        std::reverse(row, row + Width());
    }
    return true;
}

// The empty box puts left at the width and right at 0, so left lies past right and the box spans
// no column.
void CRasterImage::DropSelection()
{
    m_selectionStore.reset();
    m_selection = nullptr;
    m_selectionBox.left = static_cast<std::uint32_t>(std::max(Width(), 0));
    m_selectionBox.top = 0;
    m_selectionBox.right = 0;
    m_selectionBox.bottom = static_cast<std::uint32_t>(std::max(Height(), 0));
}

// ---------------------------------------------------------------------------------------
// Drawing

plat::DibView CRasterImage::View() const
{
    // The view points into the block without owning it, so it is valid only while the block lives.
    // Without a block the view is left as default-constructed.
    plat::DibView view;
    if (!m_dib) return view;
    view.width = Width();
    view.height = Height();
    view.bitCount = BitCount();
    view.rowBytes = m_rowBytes;
    view.bits = m_bits;
    view.palette = PaletteAddress();
    view.paletteEntries = static_cast<int>(m_header.colorsUsed);
    return view;
}

// It returns 0 when nothing could be drawn and 1 otherwise, including when the target rectangle is
// not visible. A negative cx or cy means the picture's own width or height.
int CRasterImage::Paint(plat::Dc* dc, std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy) const
{
    if (!m_dib || !dc || cx == 0 || cy == 0 || !m_enabled) return 0;
    const std::int32_t w = Width(), h = Height();
    if (cx < 0) cx = w;
    if (cy < 0) cy = h;
    const plat::DibView view = View();
    if (m_transparentIndex == -1) {
        plat::StretchDib(*dc, x, y, cx, cy, view, 0, 0, w, h, plat::kSrcCopy);
        return 1;
    }
    // The rectangle's right and bottom are summed in 64 bits so that a large x + cx cannot
    // overflow int32.
    if (!plat::RectVisible(*dc, plat::Rect(x, y, static_cast<std::int32_t>(std::int64_t(x) + cx),
                                           static_cast<std::int32_t>(std::int64_t(y) + cy))))
        return 1;

    // The picture 1:1 and a mask that is 1 where it has the key colour; then picture XOR,
    // mask AND, picture XOR: key-coloured pixels leave the destination as it was.
    auto colour = plat::Bitmap::Create(w, h);
    auto mask = plat::Bitmap::CreateMonochrome(w, h);
    if (!colour || !mask) return 0;
    plat::MemoryDc colourDc(dc), maskDc(dc);
    colourDc.Select(colour.get());
    maskDc.Select(mask.get());
    plat::StretchDib(colourDc, 0, 0, w, h, view, 0, 0, w, h, plat::kSrcCopy);
    // The key for a 24-bit picture is the stored colour; for an indexed picture it is the palette
    // entry at the key index.
    const ColorQuad key = BitCount() == 24 ? m_transparentColor
                                           : PaletteEntryAt(static_cast<std::uint32_t>(m_transparentIndex));
    colourDc.SetBkColor(plat::Rgb(key.red, key.green, key.blue));
    plat::BitBlt(maskDc, 0, 0, w, h, &colourDc, 0, 0, plat::kSrcCopy);
    // The mask must reach the destination as black and white whatever colours its text
    // and background are set to; they are put back afterwards.
    const plat::ColorRef oldText = dc->SetTextColor(plat::Rgb(0, 0, 0));
    const plat::ColorRef oldBk = dc->SetBkColor(plat::Rgb(255, 255, 255));
    plat::StretchBlt(*dc, x, y, cx, cy, &colourDc, 0, 0, w, h, plat::kSrcInvert);
    plat::StretchBlt(*dc, x, y, cx, cy, &maskDc, 0, 0, w, h, plat::kSrcAnd);
    plat::StretchBlt(*dc, x, y, cx, cy, &colourDc, 0, 0, w, h, plat::kSrcInvert);
    dc->SetTextColor(oldText);
    dc->SetBkColor(oldBk);
    return 1;
}

// ---------------------------------------------------------------------------------------
// Files, memory and streams

bool CRasterImage::LoadFile(const plat::String& path, std::uint32_t format)
{
    // A file that cannot be opened returns false without an error text. The stream sits in an
    // inner scope so it is destroyed before the file is closed.
    std::FILE* file = plat::OpenRegularFileForReading(plat::Utf16ToUtf8(path));
    if (!file) return false;
    bool ok;
    {
        CRasterImageFile stream(file);
        ok = ReadFrom(stream, format);
    }
    std::fclose(file);
    return ok;
}

// The narrow path is converted from code page 936 before the file is opened.
bool CRasterImage::LoadFile(std::string_view path936, std::uint32_t format)
{
    return LoadFile(plat::Cp936ToUtf16(path936), format);
}

// The replacing file is committed only after the codec succeeds. A target that cannot be opened
// returns false without an error text.
bool CRasterImage::SaveFile(const plat::String& path, std::uint32_t format, plat::FileDurability durability)
{
    // Written beside the target and renamed over it, so a refused save keeps the old file.
    plat::ReplacingFile out;
    if (!out.Open(path)) return false;
    bool ok;
    {
        CRasterImageFile stream(out.Stdio());
        ok = WriteTo(stream, format);
    }
    return ok && out.Commit(durability);
}

// An empty buffer still goes to the codec, which reports the failure itself; a non-empty buffer
// the stream could not take is refused here.
bool CRasterImage::LoadMemory(const std::uint8_t* data, std::size_t size, std::uint32_t format)
{
    CRasterImageFile stream(data, size);
    if (size > 0 && !stream.IsOpen()) {
        SetLastError("Can't allocate memory");
        return false;
    }
    return ReadFrom(stream, format);
}

// On failure, out is left as it was.
bool CRasterImage::SaveMemory(std::vector<std::uint8_t>& out, std::uint32_t format)
{
    CRasterImageFile stream(CRasterImageFile::kMemory);
    if (!WriteTo(stream, format)) return false;
    out.assign(stream.Data(), stream.Data() + stream.Size());
    return true;
}

namespace {
// The codec decodes into its own buffers, so a failed read leaves this image's pixels and settings
// as they were, apart from LastError. A successful read takes the codec's format, key and frame
// settings along with the pixels.
template <class Codec>
bool ReadWith(CRasterImage& image, CRasterImageFile& stream, Codec& codec, std::string& error)
{
    if (codec.Read(stream)) {
        image.TakeOver(codec);
        return true;
    }
    error = codec.LastError();
    return false;
}
} // namespace

// The format is chosen by the caller; nothing here examines the data to guess it.
bool CRasterImage::ReadFrom(CRasterImageFile& stream, std::uint32_t format)
{
    std::string error;
    bool ok;
    switch (format) {
    case kFormatBmp: { CBmpCodec codec; ok = ReadWith(*this, stream, codec, error); break; }
    case kFormatJpeg: { CJpegCodec codec; ok = ReadWith(*this, stream, codec, error); break; }
    case kFormatPng: { CPngCodec codec; ok = ReadWith(*this, stream, codec, error); break; }
    // The GIF and icon readers take the frame to read from this image.
    case kFormatGif: { CGifCodec codec; codec.SetFrameIndex(m_frameIndex); ok = ReadWith(*this, stream, codec, error); break; }
    case kFormatIco: { CIconCodec codec; codec.SetFrameIndex(m_frameIndex); ok = ReadWith(*this, stream, codec, error); break; }
    case kFormatTga: { CTgaCodec codec; ok = ReadWith(*this, stream, codec, error); break; }
    case kFormatPcx: { CPcxCodec codec; ok = ReadWith(*this, stream, codec, error); break; }
    default: ok = false; error = kUnsupported; break;
    }
    if (!ok) SetLastError(error);
    return ok;
}

// The codec borrows this image's buffers, with m_owner pointing here. That is how the PNG writer
// passes a renumbered key index back after it exchanges palette entries in the shared block.
bool CRasterImage::WriteTo(CRasterImageFile& stream, std::uint32_t format)
{
    auto writeWith = [&](auto& codec) {
        codec.BorrowFrom(*this);
        bool ok = codec.Write(stream);
        if (!ok) SetLastError(codec.LastError());
        return ok;
    };
    switch (format) {
    case kFormatBmp: { CBmpCodec codec; return writeWith(codec); }
    case kFormatJpeg: { CJpegCodec codec; return writeWith(codec); }
    case kFormatPng: { CPngCodec codec; return writeWith(codec); }
    case kFormatGif: { CGifCodec codec; return writeWith(codec); }
    case kFormatIco: { CIconCodec codec; return writeWith(codec); }
    case kFormatTga: { CTgaCodec codec; return writeWith(codec); }
    // PCX files are read only.
    default: SetLastError(kUnsupported); return false;
    }
}
