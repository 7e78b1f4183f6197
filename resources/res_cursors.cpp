/*
 * Builds the module's mouse cursors from 16 x 16 character drawings, each with its hot spot. Each
 * drawing is turned into two monochrome bitmaps through the shared DIB encoder: an image and a
 * mask, read from the same characters through two palettes. FindResCursor builds a cursor the
 * first time its id is asked for and keeps it for the rest of the run, so later calls return the
 * same pointer. Ids missing from the table give null and are not remembered.
 */
#include "resources/res_cursors.h"

#include <map>
#include <memory>

#include "resources/res_bitmaps.h"
#include "resources/res_pictures.h"

namespace {

using res_detail::PaletteEntry;
using res_detail::PictureResource;
using res_detail::MakeArt;
using res_detail::PixelArt;

// A cursor picture, 16 x 16: '#' black, 'w' white, '.' transparent.
template <std::size_t N>
consteval PixelArt CursorArt(const char (&rows)[N])
{
    // Fixes the size at 16 x 16, so each drawing is sixteen rows of sixteen characters. Being
    // consteval, the call is evaluated at compile time.
    return MakeArt<16, 16>(rows);
}

// Ties a cursor id to its drawing and to the point in the 16 x 16 cell that marks the pointer's
// position.
struct CursorPicture {
    int id;
    // Given as column then row, counted from 0 at the top left. For example, {11, 7} is the tip of
    // the right-pointing arrow at column 11 of row 7.
    plat::Point hotSpot;
    // Points at one of the constant drawings above, which live for the whole run.
    const PixelArt* art;
};

// The text area of a text shape: an I-beam.
constexpr PixelArt kTextAreaCursor = CursorArt(
    ".....##.##......"
    ".......#........"
    ".......#........"
    ".......#........"
    ".......#........"
    ".......#........"
    ".......#........"
    ".......#........"
    ".......#........"
    ".......#........"
    ".......#........"
    ".......#........"
    ".......#........"
    ".......#........"
    ".....##.##......"
    "................");

// A vertex or an adjusting point of a shape: a cross through a small square.
constexpr PixelArt kVertexCursor = CursorArt(
    ".......#........"
    ".......#........"
    ".......#........"
    ".......#........"
    ".......#........"
    ".....#####......"
    ".....#www#......"
    "######www######."
    ".....#www#......"
    ".....#####......"
    ".......#........"
    ".......#........"
    ".......#........"
    ".......#........"
    ".......#........"
    "................");

// A column boundary of a table: two upright lines with arrows to either side.
constexpr PixelArt kColumnBoundaryCursor = CursorArt(
    "......#.#......."
    "......#.#......."
    "......#.#......."
    "......#.#......."
    "......#.#......."
    "..#...#.#...#..."
    ".##...#.#...##.."
    "#######.#######."
    ".##...#.#...##.."
    "..#...#.#...#..."
    "......#.#......."
    "......#.#......."
    "......#.#......."
    "......#.#......."
    "......#.#......."
    "................");

// A row boundary of a table: two lines with arrows up and down.
constexpr PixelArt kRowBoundaryCursor = CursorArt(
    ".......#........"
    "......###......."
    ".....#####......"
    ".......#........"
    ".......#........"
    ".......#........"
    "###############."
    "................"
    "###############."
    ".......#........"
    ".......#........"
    ".......#........"
    ".....#####......"
    "......###......."
    ".......#........"
    "................");

// Rotating: an arrow around a circle.
constexpr PixelArt kRotateCursor = CursorArt(
    "................"
    "......####......"
    "....##....##...."
    "...#........#..."
    "..#..........#.."
    "..#..........#.."
    "#####........#.."
    ".###.........#.."
    "..#..........#.."
    "............#..."
    "...........#...."
    ".........##....."
    "......###......."
    "................"
    "................"
    "................");

// The bottom margin of a table: an arrow up.
constexpr PixelArt kBottomMarginCursor = CursorArt(
    "................"
    "................"
    "................"
    "................"
    ".......#........"
    ".....#####......"
    "....#######....."
    "...#########...."
    "......###......."
    "......###......."
    "......###......."
    "......###......."
    "......###......."
    "......###......."
    "......###......."
    "......###.......");

// The top margin of a table: an arrow down.
constexpr PixelArt kTopMarginCursor = CursorArt(
    "......###......."
    "......###......."
    "......###......."
    "......###......."
    "......###......."
    "......###......."
    "......###......."
    "......###......."
    "...#########...."
    "....#######....."
    ".....#####......"
    ".......#........"
    "................"
    "................"
    "................"
    "................");

// The left margin of a table: an arrow to the right.
constexpr PixelArt kLeftMarginCursor = CursorArt(
    "................"
    "................"
    "................"
    "........#......."
    "........##......"
    "........###....."
    "###########....."
    "############...."
    "###########....."
    "........###....."
    "........##......"
    "........#......."
    "................"
    "................"
    "................"
    "................");

// The right margin of a table: an arrow to the left.
constexpr PixelArt kRightMarginCursor = CursorArt(
    "................"
    "................"
    "................"
    ".......#........"
    "......##........"
    ".....###........"
    ".....###########"
    "....############"
    ".....###########"
    ".....###........"
    "......##........"
    ".......#........"
    "................"
    "................"
    "................"
    "................");

// The move handle of a text shape: arrows four ways.
constexpr PixelArt kMoveCursor = CursorArt(
    ".......#........"
    "......###......."
    ".....#####......"
    ".......#........"
    ".......#........"
    "..#....#....#..."
    ".##....#....##.."
    "###############."
    ".##....#....##.."
    "..#....#....#..."
    ".......#........"
    ".......#........"
    ".....#####......"
    "......###......."
    ".......#........"
    "................");

// Symmetric drawings use the centre {7, 7}. The four margin arrows put the hot spot on their tip:
// the bottom margin's upward arrow has its tip at column 7 of row 4, hence {7, 4}. Each id should
// appear once, because the lookup stops at the first match.
constexpr CursorPicture kCursorPictures[] = {
    {7050, {7, 7}, &kTextAreaCursor},
    {7053, {7, 7}, &kVertexCursor},
    {7055, {7, 7}, &kColumnBoundaryCursor},
    {7056, {7, 7}, &kRowBoundaryCursor},
    {7057, {7, 7}, &kRotateCursor},
    {7058, {7, 4}, &kBottomMarginCursor},
    {7059, {7, 11}, &kTopMarginCursor},
    {7060, {11, 7}, &kLeftMarginCursor},
    {7061, {4, 7}, &kRightMarginCursor},
    {7063, {7, 7}, &kMoveCursor},
};

constexpr plat::ColorRef kCursorBlack = plat::Rgb(0, 0, 0);
constexpr plat::ColorRef kCursorWhite = plat::Rgb(255, 255, 255);
// In the image only 'w' is white. Transparent '.' pixels are black, like the drawn '#' pixels.
constexpr PaletteEntry kImagePalette[] = {{'.', kCursorBlack}, {'#', kCursorBlack}, {'w', kCursorWhite}};
// The mask is white only where the drawing is transparent and black wherever it draws. Paired with
// an image that is black under '.', this is the common monochrome cursor layout, which leaves the
// screen unchanged under transparent pixels.
constexpr PaletteEntry kMaskPalette[] = {{'.', kCursorWhite}, {'#', kCursorBlack}, {'w', kCursorBlack}};

// Encodes the drawing as a one-tile, unnamed picture with no enlargement given, then turns that
// encoding into a bitmap. The caller owns the result.
std::unique_ptr<plat::Bitmap> Make(const PixelArt& art, std::span<const PaletteEntry> palette)
{
    // The local tile list only has to outlive the full expression below, where the picture is
    // encoded.
    const PixelArt* tiles[] = {&art};
    return DibToBitmap(res_detail::EncodeDib(PictureResource{u"", palette, tiles}));
}

// Keeps a cursor together with the two bitmaps its raw pointers refer to, so those pointers stay
// valid as long as the map entry lives.
struct MadeCursor {
    ResCursor cursor;
    std::unique_ptr<plat::Bitmap> image;
    std::unique_ptr<plat::Bitmap> mask;
};

} // namespace

const ResCursor* FindResCursor(int id)
{
    // Allocated once and never freed, so cached cursors outlive every caller. Map nodes do not
    // move when others are inserted, so pointers handed out earlier stay valid.
    static auto* made = new std::map<int, MadeCursor>;
    if (auto it = made->find(id); it != made->end()) return &it->second.cursor;
    // A linear scan over the ten entries. An unknown id falls through to null without adding
    // anything to the map, so it is searched again on each call.
    for (const CursorPicture& p : kCursorPictures) {
        if (p.id != id) continue;
        // Creates the map entry first so the bitmaps are stored where they will stay. The cursor
        // is filled in last because it takes pointers to those bitmaps.
        MadeCursor& m = (*made)[id];
        m.image = Make(*p.art, kImagePalette);
        m.mask = Make(*p.art, kMaskPalette);
        m.cursor = ResCursor{id, p.hotSpot, m.image.get(), m.mask.get()};
        return &m.cursor;
    }
    return nullptr;
}
