// "IDB_VIDEOPLAY", "IDB_VIDEOSTOP", "IDB_VIDEOHOME" and "IDB_VIDEOEND": the play, stop,
// to-start and to-end pictures of the video dialogs' buttons, 18 x 21 on the button face.
#include "resources/res_pictures.h"

namespace res_detail {
namespace {

// Builds the four video-button pictures as rows of characters and lists them under their resource
// names for VideoButtonPictures. The letters in the rows are looked up in this palette: '.' is the
// grey button face, and 'g', 'r' and 'b' give the green, red and blue of the symbols. Every
// picture is 18 columns by 21 rows. Each picture is the single tile of its resource, and all four
// resources share this palette.
constexpr PaletteEntry kVideoPalette[] = {{'.', plat::Rgb(192, 192, 192)},
                                          {'g', plat::Rgb(0, 128, 0)},
                                          {'r', plat::Rgb(128, 0, 0)},
                                          {'b', plat::Rgb(0, 0, 128)}};

// A green triangle pointing right, eleven rows tall and widest in its middle row. Each row string
// holds exactly the 18 columns.
constexpr PixelArt kVideoPlay = MakeArt<18, 21>(
    ".................."
    ".................."
    ".................."
    ".................."
    ".................."
    ".....gg..........."
    ".....ggg.........."
    ".....ggggg........"
    ".....gggggg......."
    ".....gggggggg....."
    ".....ggggggggg...."
    ".....gggggggg....."
    ".....gggggg......."
    ".....ggggg........"
    ".....ggg.........."
    ".....gg..........."
    ".................."
    ".................."
    ".................."
    ".................."
    "..................");
// A red block of 10 columns by 11 rows, with four grey columns on either side of it.
constexpr PixelArt kVideoStop = MakeArt<18, 21>(
    ".................."
    ".................."
    ".................."
    ".................."
    ".................."
    "....rrrrrrrrrr...."
    "....rrrrrrrrrr...."
    "....rrrrrrrrrr...."
    "....rrrrrrrrrr...."
    "....rrrrrrrrrr...."
    "....rrrrrrrrrr...."
    "....rrrrrrrrrr...."
    "....rrrrrrrrrr...."
    "....rrrrrrrrrr...."
    "....rrrrrrrrrr...."
    "....rrrrrrrrrr...."
    ".................."
    ".................."
    ".................."
    ".................."
    "..................");
// A blue bar near the left edge with a triangle pointing left at it. The bar reaches one row above
// and one row below the triangle.
constexpr PixelArt kVideoHome = MakeArt<18, 21>(
    ".................."
    ".................."
    ".................."
    ".................."
    "...bb............."
    "...bb.......bb...."
    "...bb......bbb...."
    "...bb....bbbbb...."
    "...bb...bbbbbb...."
    "...bb.bbbbbbbb...."
    "...bbbbbbbbbbb...."
    "...bb.bbbbbbbb...."
    "...bb...bbbbbb...."
    "...bb....bbbbb...."
    "...bb......bbb...."
    "...bb.......bb...."
    "...bb............."
    ".................."
    ".................."
    ".................."
    "..................");
// The mirror of the to-start picture: a triangle pointing right at a bar near the right edge.
constexpr PixelArt kVideoEnd = MakeArt<18, 21>(
    ".................."
    ".................."
    ".................."
    ".................."
    ".............bb..."
    "....bb.......bb..."
    "....bbb......bb..."
    "....bbbbb....bb..."
    "....bbbbbb...bb..."
    "....bbbbbbbb.bb..."
    "....bbbbbbbbbbb..."
    "....bbbbbbbb.bb..."
    "....bbbbbb...bb..."
    "....bbbbb....bb..."
    "....bbb......bb..."
    "....bb.......bb..."
    ".............bb..."
    ".................."
    ".................."
    ".................."
    "..................");

// Each resource below gets a list that holds its one picture.
constexpr const PixelArt* kPlayTiles[] = {&kVideoPlay};
constexpr const PixelArt* kStopTiles[] = {&kVideoStop};
constexpr const PixelArt* kHomeTiles[] = {&kVideoHome};
constexpr const PixelArt* kEndTiles[] = {&kVideoEnd};

constexpr PictureResource kVideoPictures[] = {
    {u"IDB_VIDEOPLAY", kVideoPalette, kPlayTiles},
    {u"IDB_VIDEOSTOP", kVideoPalette, kStopTiles},
    {u"IDB_VIDEOHOME", kVideoPalette, kHomeTiles},
    {u"IDB_VIDEOEND", kVideoPalette, kEndTiles},
};

} // namespace

// Returns a view of the static table, so the entries stay valid for the whole run.
std::span<const PictureResource> VideoButtonPictures() { return kVideoPictures; }

} // namespace res_detail
