// "IDB_REALAUDIO", "IDB_FLASH" and "IDB_WMVVIDEO": the pictures a streaming clip shows while
// it has no poster, 200 x 150, drawn at a fifth of that and enlarged pixel for pixel.
#include "resources/res_pictures.h"

namespace res_detail {
namespace {

// The one palette all three pictures share, pairing each character used in the art below with its
// colour. The pictures use different letters: the RealAudio art uses k, b, y and w, the Flash art
// k, r, R and w, and the video art k, g, n and w. Every character any row uses has an entry here.
constexpr PaletteEntry kClipPalette[] = {{'k', plat::Rgb(0, 0, 0)},       {'w', plat::Rgb(255, 255, 255)},
                                         {'b', plat::Rgb(16, 32, 96)},    {'y', plat::Rgb(240, 200, 32)},
                                         {'r', plat::Rgb(160, 24, 24)},   {'R', plat::Rgb(208, 48, 40)},
                                         {'g', plat::Rgb(64, 64, 64)},    {'n', plat::Rgb(24, 72, 136)}};

// The thirty strings of forty characters, one per row from the top, are joined into a single
// literal that MakeArt reads as 40 x 30. An edited row has to keep exactly forty characters, or
// every later pixel shifts along. A ring of 'k' frames the picture on all four sides.
constexpr PixelArt kRealAudioArt = MakeArt<40, 30>(
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk"
    "kbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbk"
    "kbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbk"
    "kbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbk"
    "kbbbbbbbbbbbbbbbbbbbbbbbbwbbbbbbbbbbbbbk"
    "kbbbbbbbbbbbbybbbbbbbbbbbwwbbbbbbbbbbbbk"
    "kbbbbbbbbbyyyyyyybbbbbbbbbwbbbbbbbbbbbbk"
    "kbbbbbbbyyyyyyyyyyybbbbwbbbwbbbbbbbbbbbk"
    "kbbbbbbyyyyyyyyyyyyybbbwwbbwbbbbbbbbbbbk"
    "kbbbbbbyyyyyybyyyyyybbbbwbbwwbbbbbbbbbbk"
    "kbbbbbyyyyybbbbbyyyyybbbwbbbwbbbbbbbbbbk"
    "kbbbbbyyyybbbbbbbyyyybbbwbbbwbbbbbbbbbbk"
    "kbbbbbyyyybbbbbbbyyyybbbwwbbwbbbbbbbbbbk"
    "kbbbbyyyybbbbbbbbbyyyybbwwbbwbbbbbbbbbbk"
    "kbbbbbyyyybbbbbbbyyyybbbwwbbwbbbbbbbbbbk"
    "kbbbbbyyyybbbbbbbyyyybbbwbbbwbbbbbbbbbbk"
    "kbbbbbyyyyybbbbbyyyyybbbwbbbwbbbbbbbbbbk"
    "kbbbbbbyyyyyybyyyyyybbbbwbbwwbbbbbbbbbbk"
    "kbbbbbbyyyyyyyyyyyyybbbwwbbwbbbbbbbbbbbk"
    "kbbbbbbbyyyyyyyyyyybbbbwbbbwbbbbbbbbbbbk"
    "kbbbbbbbbbyyyyyyybbbbbbbbbwbbbbbbbbbbbbk"
    "kbbbbbbbbbbbbybbbbbbbbbbbwwbbbbbbbbbbbbk"
    "kbbbbbbbwwwwwbwbbbwbbbbbbwbbbbbbbbbbbbbk"
    "kbbbbbbbwbbbwbwwbwwbbbbbbbbbbbbbbbbbbbbk"
    "kbbbbbbbwwwwwbwbwbwbbbbbbbbbbbbbbbbbbbbk"
    "kbbbbbbbwbwbbbwbbbwbbbbbbbbbbbbbbbbbbbbk"
    "kbbbbbbbwbbwwbwbbbwbbbbbbbbbbbbbbbbbbbbk"
    "kbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbk"
    "kbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbk"
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk");
// This art uses the same layout as the RealAudio art. A dark 'r' ground surrounds a brighter 'R'
// panel covering columns 8 to 31 of rows 4 to 25, and the white marks sit inside that panel.
constexpr PixelArt kFlashArt = MakeArt<40, 30>(
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk"
    "krrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrk"
    "krrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrk"
    "krrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrk"
    "krrrrrrrRRRRRRRRRRRRRRRRRRRRRRRRrrrrrrrk"
    "krrrrrrrRRRRRRRRRRRRRRRRRRRRRRRRrrrrrrrk"
    "krrrrrrrRRRRRRRRRRRRRRRRRRRRRRRRrrrrrrrk"
    "krrrrrrrRRRRRRRRRRwwwwwRRRRRRRRRrrrrrrrk"
    "krrrrrrrRRRRRRRRRwwRRRwwRRRRRRRRrrrrrrrk"
    "krrrrrrrRRRRRRRRRwwRRRRRRRRRRRRRrrrrrrrk"
    "krrrrrrrRRRRRRRRRwwRRRRRRRRRRRRRrrrrrrrk"
    "krrrrrrrRRRRRRwwwwwwwwwRRRRRRRRRrrrrrrrk"
    "krrrrrrrRRRRRRRRRwwRRRRRRRRRRRRRrrrrrrrk"
    "krrrrrrrRRRRRRRRRwwRRRRRRRRRRRRRrrrrrrrk"
    "krrrrrrrRRRRRRRRRwwRRRRRRRRRRRRRrrrrrrrk"
    "krrrrrrrRRRRRRRRRwwRRRRRRRRRRRRRrrrrrrrk"
    "krrrrrrrRRRRRRRRRwwRRRRRRRRRRRRRrrrrrrrk"
    "krrrrrrrRRRRRRRRRwwRRRRRRRRRRRRRrrrrrrrk"
    "krrrrrrrRRRRRRRRRwwRRRRRRRRRRRRRrrrrrrrk"
    "krrrrrrrRRRRRRRRRwwRRRRRRRRRRRRRrrrrrrrk"
    "krrrrrrrRRRRRRRRwwwwRRRRRRRRRRRRrrrrrrrk"
    "krrrrrrrRRRRRRRRRRRRRRRRRRRRRRRRrrrrrrrk"
    "krrrrrrrRRRRRRRRRRRRRRRRRRRRRRRRrrrrrrrk"
    "krrrrrrrRRRRRRRRRRRRRRRRRRRRRRRRrrrrrrrk"
    "krrrrrrrRRRRRRRRRRRRRRRRRRRRRRRRrrrrrrrk"
    "krrrrrrrRRRRRRRRRRRRRRRRRRRRRRRRrrrrrrrk"
    "krrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrk"
    "krrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrk"
    "krrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrk"
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk");
// The black frame is wider here. Rows 2-3 and 26-27 carry paired 'ww' marks above and below a grey
// band, and the 'n' area inside the grey covers columns 4 to 35 of rows 7 to 22.
constexpr PixelArt kWmvVideoArt = MakeArt<40, 30>(
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk"
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk"
    "kkkwwkkkwwkkkwwkkkwwkkkwwkkkwwkkkwwkkkkk"
    "kkkwwkkkwwkkkwwkkkwwkkkwwkkkwwkkkwwkkkkk"
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk"
    "kggggggggggggggggggggggggggggggggggggggk"
    "kggggggggggggggggggggggggggggggggggggggk"
    "kgggnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnngggk"
    "kgggnnnnnnnnnnnnwnnnnnnnnnnnnnnnnnnngggk"
    "kgggnnnnnnnnnnnnwwnnnnnnnnnnnnnnnnnngggk"
    "kgggnnnnnnnnnnnnwwwnnnnnnnnnnnnnnnnngggk"
    "kgggnnnnnnnnnnnnwwwwnnnnnnnnnnnnnnnngggk"
    "kgggnnnnnnnnnnnnwwwwwnnnnnnnnnnnnnnngggk"
    "kgggnnnnnnnnnnnnwwwwwwnnnnnnnnnnnnnngggk"
    "kgggnnnnnnnnnnnnwwwwwwwnnnnnnnnnnnnngggk"
    "kgggnnnnnnnnnnnnwwwwwwwwnnnnnnnnnnnngggk"
    "kgggnnnnnnnnnnnnwwwwwwwnnnnnnnnnnnnngggk"
    "kgggnnnnnnnnnnnnwwwwwwnnnnnnnnnnnnnngggk"
    "kgggnnnnnnnnnnnnwwwwwnnnnnnnnnnnnnnngggk"
    "kgggnnnnnnnnnnnnwwwwnnnnnnnnnnnnnnnngggk"
    "kgggnnnnnnnnnnnnwwwnnnnnnnnnnnnnnnnngggk"
    "kgggnnnnnnnnnnnnwwnnnnnnnnnnnnnnnnnngggk"
    "kgggnnnnnnnnnnnnwnnnnnnnnnnnnnnnnnnngggk"
    "kggggggggggggggggggggggggggggggggggggggk"
    "kggggggggggggggggggggggggggggggggggggggk"
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk"
    "kkkwwkkkwwkkkwwkkkwwkkkwwkkkwwkkkwwkkkkk"
    "kkkwwkkkwwkkkwwkkkwwkkkwwkkkwwkkkwwkkkkk"
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk"
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk");

// Each picture is a single tile, so each list holds one pointer. The arts are namespace-scope
// constants, so these pointers stay valid for the whole run.
constexpr const PixelArt* kRealAudioTiles[] = {&kRealAudioArt};
constexpr const PixelArt* kFlashTiles[] = {&kFlashArt};
constexpr const PixelArt* kWmvVideoTiles[] = {&kWmvVideoArt};

// Each art pixel becomes a 5 x 5 block: 40 x 5 = 200 across and 30 x 5 = 150 down. Every entry
// below takes this one factor, so changing it resizes all three pictures together.
constexpr int kEnlarge = 5;

// Each entry ties a resource name to the shared palette, its one-tile list and the enlargement.
constexpr PictureResource kClipPictures[] = {
    {u"IDB_REALAUDIO", kClipPalette, kRealAudioTiles, kEnlarge},
    {u"IDB_FLASH", kClipPalette, kFlashTiles, kEnlarge},
    {u"IDB_WMVVIDEO", kClipPalette, kWmvVideoTiles, kEnlarge},
};

} // namespace

// The span views a static array, so it stays valid for the whole run. Entries come in the order
// written above.
std::span<const PictureResource> ClipPlaceholderPictures() { return kClipPictures; }

} // namespace res_detail
