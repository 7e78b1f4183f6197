/*
 * Builds the program's bitmap resources from pixel art held as text, where each character is a key
 * into a palette and a picture is one or more tiles laid side by side. EncodeDib turns a picture
 * into a 4-bit device-independent bitmap: a 40-byte info header, a colour table, then bottom-up
 * rows. FindBitmapResource encodes each name once and caches the bytes, and LoadResBitmap caches
 * the decoded bitmaps. ReadDibLayout checks a DIB's header and sizes and finds its bits, and
 * Render blits those bits onto a new bitmap. LoadSysColorBitmap swaps the greys in a copy of the
 * colour table for the current button colours before rendering.
 */
#include "resources/res_bitmaps.h"

#include <algorithm>
#include <array>
#include <map>

#include "platform/base/byte_order.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/sys_colors.h"
#include "resources/res_pictures.h"

namespace {

using res_detail::PaletteEntry;
using res_detail::PictureResource;
using res_detail::PixelArt;

// The paragraph mark shown with formatting marks on: a return arrow, drawn bottom-aligned
// on the baseline after the last character of a paragraph.
constexpr PixelArt kEndPar = {9, 11,
                              "........."
                              "......#.."
                              "......#.."
                              "......#.."
                              "......#.."
                              "..#...#.."
                              ".##...#.."
                              "#######.."
                              ".##......"
                              "..#......"
                              "........."};
// EncodeDib stores each key as its position in this palette, so every character used in the art
// must be listed here or the whole encoding comes out empty.
constexpr PaletteEntry kEndParPalette[] = {{'.', plat::Rgb(255, 255, 255)}, {'#', plat::Rgb(64, 64, 160)}};

// The face of a pressed (checked) button: white and light grey pixels in turn, tiled by a
// pattern brush.
constexpr PixelArt kPatternSelect = {8, 8,
                                     "w.w.w.w."
                                     ".w.w.w.w"
                                     "w.w.w.w."
                                     ".w.w.w.w"
                                     "w.w.w.w."
                                     ".w.w.w.w"
                                     "w.w.w.w."
                                     ".w.w.w.w"};
// Only two keys alternate, so any 8-pixel tiling keeps the checkerboard unbroken across tile
// seams.
constexpr PaletteEntry kPatternPalette[] = {{'.', plat::Rgb(192, 192, 192)}, {'w', plat::Rgb(255, 255, 255)}};

// The ruler's indent markers, 9 pixels wide so that each centres on its position: the
// first-line marker points down from the top of the ruler, the left and right markers point
// up, and the box under the left marker moves the first-line and left indents together.
// Green is transparent.
constexpr PixelArt kIndentFirst = res_detail::MakeArt<9, 6>(
                                   "#########"
                                   "#.......#"
                                   "g#.....#g"
                                   "gg#...#gg"
                                   "ggg#.#ggg"
                                   "gggg#gggg");
constexpr PixelArt kIndentUp = res_detail::MakeArt<9, 7>(
                                "gggg#gggg"
                                "ggg#.#ggg"
                                "gg#...#gg"
                                "g#.....#g"
                                "#.......#"
                                "#.......#"
                                "#########");
constexpr PixelArt kIndentBoth = res_detail::MakeArt<9, 5>(
                                  "#########"
                                  "#.......#"
                                  "#.......#"
                                  "#.......#"
                                  "#########");
// Order fixes the colour indexes: green is index 0, black 1 and light grey 2.
constexpr PaletteEntry kIndentPalette[] = {
    {'g', plat::Rgb(0, 255, 0)}, {'#', plat::Rgb(0, 0, 0)}, {'.', plat::Rgb(192, 192, 192)}};

// The chart dialog's check images (resource 141): a cross for a hidden row or column, a
// tick for a shown one; white is the mask colour.
constexpr PixelArt kCheckCross = res_detail::MakeArt<16, 16>(
    "wwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwww"
    "wwrrwwwwwwwwrrww"
    "wwrrrwwwwwwrrrww"
    "wwwrrrwwwwrrrwww"
    "wwwwrrrwwrrrwwww"
    "wwwwwrrrrrrwwwww"
    "wwwwwwrrrrwwwwww"
    "wwwwwwrrrrwwwwww"
    "wwwwwrrrrrrwwwww"
    "wwwwrrrwwrrrwwww"
    "wwwrrrwwwwrrrwww"
    "wwrrrwwwwwwrrrww"
    "wwrrwwwwwwwwrrww"
    "wwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwww");
constexpr PixelArt kCheckTick = res_detail::MakeArt<16, 16>(
    "wwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwggw"
    "wwwwwwwwwwwwgggw"
    "wwwwwwwwwwwgggww"
    "wwwwwwwwwwgggwww"
    "wwwwwwwwwgggwwww"
    "wggwwwwwgggwwwww"
    "wgggwwwgggwwwwww"
    "wwgggwgggwwwwwww"
    "wwwgggggwwwwwwww"
    "wwwwgggwwwwwwwww"
    "wwwwwgwwwwwwwwww"
    "wwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwww"
    "wwwwwwwwwwwwwwww");
constexpr PaletteEntry kCheckPalette[] = {
    {'w', plat::Rgb(255, 255, 255)}, {'r', plat::Rgb(192, 0, 0)}, {'g', plat::Rgb(0, 128, 0)}};

// Each list is a picture's tiles from left to right; the check picture is 32 by 16, with the cross
// in columns 0 to 15 and the tick in 16 to 31.
constexpr const PixelArt* kEndParTiles[] = {&kEndPar};
constexpr const PixelArt* kIndentFirstTiles[] = {&kIndentFirst};
constexpr const PixelArt* kIndentUpTiles[] = {&kIndentUp};
constexpr const PixelArt* kIndentBothTiles[] = {&kIndentBoth};
constexpr const PixelArt* kPatternTiles[] = {&kPatternSelect};
constexpr const PixelArt* kCheckTiles[] = {&kCheckCross, &kCheckTick};

// IDB_INDENTLEFT and IDB_INDENTRIGHT share the same up-pointing art; FindPicture searches this
// table before any other.
constexpr PictureResource kSinglePictures[] = {
    {u"IDB_ENDPAR", kEndParPalette, kEndParTiles},
    {u"IDB_PATTERN_SELECT", kPatternPalette, kPatternTiles},
    {u"IDB_INDENT", kIndentPalette, kIndentFirstTiles},
    {u"IDB_INDENTLEFT", kIndentPalette, kIndentUpTiles},
    {u"IDB_INDENTBOTH", kIndentPalette, kIndentBothTiles},
    {u"IDB_INDENTRIGHT", kIndentPalette, kIndentUpTiles},
    {u"#141", kCheckPalette, kCheckTiles},
};

// Searches the tables in a fixed order and returns the first entry with the name, so a name
// repeated in a later table is never found there; null when no table has it.
const PictureResource* FindPicture(plat::StringView name)
{
    for (const PictureResource& p : kSinglePictures)
        if (p.name == name) return &p;
    for (const PictureResource& p : res_detail::ToolbarStrips())
        if (p.name == name) return &p;
    for (const PictureResource& p : res_detail::MenuPictures())
        if (p.name == name) return &p;
    for (const PictureResource& p : res_detail::WrapButtonPictures())
        if (p.name == name) return &p;
    for (const PictureResource& p : res_detail::ShapePictures())
        if (p.name == name) return &p;
    for (const PictureResource& p : res_detail::VideoButtonPictures())
        if (p.name == name) return &p;
    for (const PictureResource& p : res_detail::ClipPlaceholderPictures())
        if (p.name == name) return &p;
    return nullptr;
}

// The sizes of the BITMAPINFOHEADER and BITMAPCOREHEADER structures, which tell the two header
// layouts apart. At 4 bits per pixel, two pixels share a byte and the colour table holds at most
// 16 entries.
constexpr int kInfoHeaderSize = 40;
constexpr int kCoreHeaderSize = 12;
constexpr int kPictureBitCount = 4;

// Callers check the span's length first, since these readers do no bounds check of their own.
std::uint32_t ReadU32(std::span<const std::uint8_t> b, std::size_t at) { return plat::LoadU32(&b[at]); }
unsigned ReadU16(std::span<const std::uint8_t> b, std::size_t at) { return plat::LoadU16(&b[at]); }

// The colour-table length a depth implies when the header gives none; 0 for 24 and 32 bits, which
// carry no table.
int CountForBits(int bitCount)
{
    return bitCount == 1 ? 2 : bitCount == 4 ? 16 : bitCount == 8 ? 256 : 0;
}

// Black, grey, light grey and white, and the button colours they stand for.
struct SysColorMap {
    plat::ColorRef picture;
    int sysColor;
};
// LoadSysColorBitmap replaces only exact matches of these four colours; every other colour is
// kept.
constexpr SysColorMap kButtonGreys[] = {
    {plat::Rgb(0, 0, 0), plat::kColorBtnText},
    {plat::Rgb(128, 128, 128), plat::kColorBtnShadow},
    {plat::Rgb(192, 192, 192), plat::kColorBtnFace},
    {plat::Rgb(255, 255, 255), plat::kColorBtnHighlight},
};

} // namespace

namespace res_detail {

// Width is the sum of the tiles' widths times the scale, and all tiles must share one height. For
// the check picture at scale 1, width is 32, so each row takes (32*4+31)/32*4 = 16 bytes. Its 16
// rows take 256 bytes, and its 3-entry table takes 12 bytes, for 40+12+256 = 308 bytes in all.
// Returns an empty vector on a bad scale, on mismatched heights, on an empty or oversized palette,
// or on an unknown key.
std::vector<std::uint8_t> EncodeDib(const PictureResource& picture)
{
    const int scale = picture.scale;
    if (scale < 1) return {};
    int width = 0;
    const int artHeight = picture.tiles.empty() ? 0 : picture.tiles.front()->height;
    for (const PixelArt* tile : picture.tiles) {
        if (tile->height != artHeight) return {};
        width += tile->width * scale;
    }
    const int height = artHeight * scale;
    const std::size_t entries = picture.palette.size();
    if (width <= 0 || height <= 0 || entries == 0 || entries > 16) return {};
    const std::int64_t rowBytes = ((std::int64_t(width) * kPictureBitCount + 31) / 32) * 4;
    const std::size_t tableBytes = entries * 4;
    const std::size_t bitsBytes = static_cast<std::size_t>(rowBytes * height);
    std::vector<std::uint8_t> out(kInfoHeaderSize + tableBytes + bitsBytes, 0);
    // Offsets follow the info header: size, width, a positive (bottom-up) height, one plane, bit
    // count, image size and colours used. Compression at 16 and the other fields stay zero from
    // the buffer's fill.
    plat::StoreU32(&out[0], kInfoHeaderSize);
    plat::StoreU32(&out[4], static_cast<std::uint32_t>(width));
    plat::StoreU32(&out[8], static_cast<std::uint32_t>(height));
    plat::StoreU16(&out[12], 1);
    plat::StoreU16(&out[14], kPictureBitCount);
    plat::StoreU32(&out[20], static_cast<std::uint32_t>(bitsBytes));
    plat::StoreU32(&out[32], static_cast<std::uint32_t>(entries));
    // Entries are written blue, green, red, and the fourth byte stays zero.
    for (std::size_t i = 0; i < entries; ++i) {
        const plat::ColorRef c = picture.palette[i].color;
        std::uint8_t* e = &out[kInfoHeaderSize + i * 4];
        e[0] = static_cast<std::uint8_t>(plat::BValue(c));
        e[1] = static_cast<std::uint8_t>(plat::GValue(c));
        e[2] = static_cast<std::uint8_t>(plat::RValue(c));
    }
    std::uint8_t* bits = &out[kInfoHeaderSize + tableBytes];
    int left = 0;
    for (const PixelArt* tile : picture.tiles) {
        for (int y = 0; y < height; ++y) {
            // A positive height means the file keeps rows bottom up, so art row y lands at file
            // row height-1-y.
            std::uint8_t* row = bits + rowBytes * (height - 1 - y); // bottom row first
            for (int x = 0; x < tile->width * scale; ++x) {
                // Dividing by the scale turns each art pixel into a scale by scale block; at scale
                // 2, x = 5 reads art column 2.
                const char key = tile->rows[(y / scale) * tile->width + x / scale];
                const auto hit = std::find_if(picture.palette.begin(), picture.palette.end(),
                                              [key](const PaletteEntry& e) { return e.key == key; });
                if (hit == picture.palette.end()) return {};
                const auto index = static_cast<std::uint8_t>(hit - picture.palette.begin());
                const int px = left + x;
                // An even pixel takes the high nibble; for example, pixel 9 goes into the low
                // nibble of byte 4. ORing depends on the buffer starting out zeroed.
                row[px / 2] |= (px % 2 == 0) ? static_cast<std::uint8_t>(index << 4) : index;
            }
        }
        // Moves the next tile's first column just right of this one.
        left += tile->width * scale;
    }
    return out;
}

} // namespace res_detail

// For example, id 141 becomes "#141", the name of the check picture.
plat::String ResourceIdName(int id)
{
    return plat::Format(u"#%d", id);
}

// Encoded bytes live for the program's whole run in a map whose entries are never erased, so the
// returned spans stay valid. An unknown name returns an empty span and is not stored, but a
// picture that fails to encode is stored as an empty vector. IDB_RESCOLOR comes from
// EncodeColorField instead of the pixel-art tables.
std::span<const std::uint8_t> FindBitmapResource(plat::StringView name)
{
    // std::less<> lets find take the StringView without building a String.
    static auto* made = new std::map<plat::String, std::vector<std::uint8_t>, std::less<>>;
    auto it = made->find(name);
    if (it != made->end()) return it->second;
    if (name == u"IDB_RESCOLOR") return made->emplace(plat::String(name), res_detail::EncodeColorField()).first->second;
    const PictureResource* picture = FindPicture(name);
    if (!picture) return {};
    return made->emplace(plat::String(name), res_detail::EncodeDib(*picture)).first->second;
}

// A decode that fails is stored as null, so later calls return null without trying again; bitmaps
// that load are owned by the cache and must not be deleted by callers.
const plat::Bitmap* LoadResBitmap(plat::StringView name)
{
    static auto* loaded = new std::map<plat::String, std::unique_ptr<plat::Bitmap>, std::less<>>;
    auto it = loaded->find(name);
    if (it != loaded->end()) return it->second.get();
    const std::span<const std::uint8_t> bytes = FindBitmapResource(name);
    if (bytes.empty()) return nullptr;
    return loaded->emplace(plat::String(name), DibToBitmap(bytes)).first->second.get();
}

// Accepts only uncompressed 40-byte or 12-byte headers. For these it works out the colour table's
// length, the bits' offset and the row stride, and checks that every row fits in the bytes.
std::optional<DibLayout> ReadDibLayout(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 4) return std::nullopt;
    DibLayout d;
    d.headerSize = static_cast<int>(ReadU32(bytes, 0));
    if (d.headerSize == kInfoHeaderSize && bytes.size() >= kInfoHeaderSize) {
        d.width = static_cast<std::int32_t>(ReadU32(bytes, 4));
        d.height = static_cast<std::int32_t>(ReadU32(bytes, 8));
        d.bitCount = static_cast<int>(ReadU16(bytes, 14));
        if (ReadU32(bytes, 16) != 0) return std::nullopt; // compressed bits are not read
        const std::uint32_t used = ReadU32(bytes, 32);
        // The table is never longer than 256 entries, the most any accepted depth can index.
        if (used > 256) return std::nullopt;
        d.colorsUsed = static_cast<int>(used);
        // Zero colours used means the depth's full count, for example 16 at 4 bits.
        d.tableEntries = used != 0 ? d.colorsUsed : CountForBits(d.bitCount);
        d.entrySize = 4;
    } else if (d.headerSize == kCoreHeaderSize && bytes.size() >= kCoreHeaderSize) {
        d.width = static_cast<int>(ReadU16(bytes, 4));
        d.height = static_cast<int>(ReadU16(bytes, 6));
        d.bitCount = static_cast<int>(ReadU16(bytes, 10));
        d.tableEntries = CountForBits(d.bitCount);
        d.entrySize = 3;
    } else {
        return std::nullopt;
    }
    const bool knownDepth = d.bitCount == 1 || d.bitCount == 4 || d.bitCount == 8 || d.bitCount == 24 ||
                            d.bitCount == 32;
    // A negative height marks top-down rows; zero, or a side beyond the bitmap limit, is refused.
    if (!knownDepth || d.width <= 0 || d.height == 0 || d.width > plat::Bitmap::kMaxSide ||
        d.height < -plat::Bitmap::kMaxSide || d.height > plat::Bitmap::kMaxSide)
        return std::nullopt;
    const std::size_t tableBytes = static_cast<std::size_t>(d.tableEntries) * d.entrySize;
    d.bitsOffset = static_cast<std::size_t>(d.headerSize) + tableBytes;
    d.rowBytes = ((std::int64_t(d.width) * d.bitCount + 31) / 32) * 4;
    const std::int64_t rows = d.height < 0 ? -std::int64_t(d.height) : d.height;
    // The offset already counts the colour table, so this one check covers the table as well as
    // the bits. For the 9 by 11 paragraph mark, the offset is 40+8 = 48, and (9*4+31)/32*4 = 8
    // bytes per row for 11 rows needs 88 more bytes.
    if (d.bitsOffset > bytes.size() || std::int64_t(bytes.size() - d.bitsOffset) < d.rowBytes * rows)
        return std::nullopt;
    // Every table becomes four bytes per entry in blue, green, red order with a zero fourth byte,
    // whichever header it came from.
    d.table.assign(static_cast<std::size_t>(d.tableEntries) * 4, 0);
    for (int i = 0; i < d.tableEntries; ++i)
        std::copy_n(&bytes[d.headerSize + std::size_t(i) * d.entrySize], 3, &d.table[std::size_t(i) * 4]);
    return d;
}

// The view points into both bytes and this layout's table, so both must outlive it.
plat::DibView DibLayout::View(std::span<const std::uint8_t> bytes) const
{
    plat::DibView v;
    v.width = width;
    v.height = height;
    v.bitCount = bitCount;
    v.rowBytes = rowBytes;
    v.bits = bytes.data() + bitsOffset;
    v.palette = table.data();
    v.paletteEntries = tableEntries;
    return v;
}

namespace {

// Source and destination are the same size, so StretchDib only copies; null when the bitmap cannot
// be made or the blit fails.
std::unique_ptr<plat::Bitmap> Render(const DibLayout& layout, const plat::DibView& view)
{
    const int height = layout.height < 0 ? -layout.height : layout.height;
    auto bmp = plat::Bitmap::Create(layout.width, height);
    if (!bmp) return nullptr;
    plat::MemoryDc dc;
    dc.Select(bmp.get());
    if (!plat::StretchDib(dc, 0, 0, layout.width, height, view, 0, 0, layout.width, height, plat::kSrcCopy))
        return nullptr;
    // Selecting nothing detaches the bitmap from the dc before it is handed out.
    dc.Select(static_cast<plat::Bitmap*>(nullptr));
    return bmp;
}

} // namespace

std::unique_ptr<plat::Bitmap> DibToBitmap(std::span<const std::uint8_t> bytes)
{
    const std::optional<DibLayout> layout = ReadDibLayout(bytes);
    if (!layout) return nullptr;
    return Render(*layout, layout->View(bytes));
}

// The recoloured table belongs to this call's own layout, so the cached resource bytes stay as
// they were; each call returns a new bitmap the caller owns. Pictures without a table, or with
// more than 16 entries, give null. When monochrome is set, black becomes the button-text colour
// and the other three greys become white.
std::unique_ptr<plat::Bitmap> LoadSysColorBitmap(plat::StringView name, bool monochrome)
{
    const std::span<const std::uint8_t> bytes = FindBitmapResource(name);
    std::optional<DibLayout> layout = ReadDibLayout(bytes);
    if (!layout || layout->tableEntries == 0 || layout->tableEntries > 16) return nullptr;
    for (int i = 0; i < layout->tableEntries; ++i) {
        std::uint8_t* e = &layout->table[std::size_t(i) * 4];
        // Table entries are stored blue first, so the bytes are read back in reverse to make the
        // colour.
        const plat::ColorRef c = plat::Rgb(e[2], e[1], e[0]);
        for (const SysColorMap& grey : kButtonGreys) {
            if (c != grey.picture) continue;
            const bool black = grey.sysColor == plat::kColorBtnText;
            const plat::ColorRef now = monochrome && !black ? plat::Rgb(255, 255, 255)
                                                            : plat::GetSysColor(grey.sysColor);
            e[0] = static_cast<std::uint8_t>(plat::BValue(now));
            e[1] = static_cast<std::uint8_t>(plat::GValue(now));
            e[2] = static_cast<std::uint8_t>(plat::RValue(now));
            // Stops at the first match, so the replacement colour is never compared again with the
            // other greys.
            break;
        }
    }
    return Render(*layout, layout->View(bytes));
}

std::unique_ptr<plat::Bitmap> LoadSysColorBitmap(int id, bool monochrome)
{
    return LoadSysColorBitmap(ResourceIdName(id), monochrome);
}
