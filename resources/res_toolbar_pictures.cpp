// The pictures of the toolbar buttons, 16 x 15 each, one per command. A bar's image strip
// is made from its button list (res_toolbars.h), so a command on two bars shows the same
// picture on both.
#include <array>
#include <string_view>
#include <vector>

#include "resources/res_bitmaps.h"
#include "resources/res_pictures.h"
#include "resources/res_toolbars.h"

namespace res_detail {
namespace {

// The 16 colours of button pictures, in the order of the standard 16-colour table:
//   # black   m maroon   g green    o olive    n navy     p purple   t teal     . light grey
//   + grey    R red      G lime     Y yellow   B blue     M fuchsia  C aqua     w white
// Black, grey, light grey and white follow the button colours when a strip is loaded
// with LoadSysColorBitmap; light grey is the background.
constexpr PaletteEntry kStandard16[] = {
    {'#', plat::Rgb(0, 0, 0)},       {'m', plat::Rgb(128, 0, 0)},   {'g', plat::Rgb(0, 128, 0)},
    {'o', plat::Rgb(128, 128, 0)},   {'n', plat::Rgb(0, 0, 128)},   {'p', plat::Rgb(128, 0, 128)},
    {'t', plat::Rgb(0, 128, 128)},   {'.', plat::Rgb(192, 192, 192)}, {'+', plat::Rgb(128, 128, 128)},
    {'R', plat::Rgb(255, 0, 0)},     {'G', plat::Rgb(0, 255, 0)},   {'Y', plat::Rgb(255, 255, 0)},
    {'B', plat::Rgb(0, 0, 255)},     {'M', plat::Rgb(255, 0, 255)}, {'C', plat::Rgb(0, 255, 255)},
    {'w', plat::Rgb(255, 255, 255)},
};

// A button picture, 16 x 15.
template <std::size_t N>
consteval PixelArt ButtonArt(const char (&rows)[N])
{
    // Passes the fixed size 16 by 15 to MakeArt, so each picture literal is 15 rows of 16
    // characters, 240 in all; N is the literal's length including its terminator and is left for
    // MakeArt. Because the function is consteval, every call must be a constant expression, so
    // each kPrint, kUndo and so on is built while compiling and no picture is parsed at run time.
    // Each character is one of the keys of kStandard16 or kOnWhite16, depending on which palette
    // the picture is later paired with.
    return MakeArt<16, 15>(rows);
}

// One row of the command-to-picture table that PictureOf searches. MakeStrips is the only caller
// here: a bar's strip takes, for each of its commands, the picture found through this table.
// Because lookup goes by command, a command on two bars gets the same tile on both.
struct ButtonPicture {
    // Matched exactly against a toolbar command by PictureOf. Zero is never looked up, because
    // MakeStrips skips zero commands before calling PictureOf.
    std::uint16_t command;
    // Points at one of the namespace-scope constexpr pictures above, so the pointer stays valid
    // for the whole run and can be stored in strips without copying the picture.
    const PixelArt* art;
};

// Print.
constexpr PixelArt kPrint = ButtonArt(
    "................"
    "....wwwwwwww...."
    "....w......w...."
    "....w.####.w...."
    "....w......w...."
    "....w.####.w...."
    "..##wwwwwwww##.."
    ".#............#."
    ".#wwwwwwwwwwww#."
    ".#ww.......GGw#."
    ".#wwwwwwwwwwww#."
    ".##############."
    "..#..........#.."
    "..############.."
    "................");

// Print preview: a page under a magnifier.
constexpr PixelArt kPrintPreview = ButtonArt(
    "................"
    ".#########......"
    ".#wwwwwww#......"
    ".#w#####w#......"
    ".#wwwwwww#......"
    ".#w##ww####....."
    ".#wwww#CCCC#...."
    ".#w##w#CwCC#...."
    ".#wwww#CCCC#...."
    ".#w###w####....."
    ".#wwwwwww#.##..."
    ".#w####ww#..##.."
    ".#########...##."
    "..............#."
    "................");

// Undo: an arrow turning back to the left.
constexpr PixelArt kUndo = ButtonArt(
    "................"
    "................"
    ".....#.........."
    "....##.........."
    "...##########..."
    "..############.."
    "...##.......###."
    "....#........##."
    ".............##."
    ".............##."
    "............###."
    "..........####.."
    "......######...."
    "................"
    "................");

// Redo: the undo arrow mirrored.
constexpr PixelArt kRedo = ButtonArt(
    "................"
    "................"
    "..........#....."
    "..........##...."
    "...##########..."
    "..############.."
    ".###.......##..."
    ".##........#...."
    ".##............."
    ".##............."
    ".###............"
    "..####.........."
    "....######......"
    "................"
    "................");

// Cut: open scissors.
constexpr PixelArt kCut = ButtonArt(
    "................"
    "...#......#....."
    "...#......#....."
    "...#......#....."
    "...##....##....."
    "....#....#......"
    "....##..##......"
    ".....#..#......."
    "......##........"
    "......##........"
    "....nn#.nnn....."
    "...n..n.n..n...."
    "...n..n.n..n...."
    "...n..n.n..n...."
    "....nn...nn.....");

// Copy: two pages.
constexpr PixelArt kCopy = ButtonArt(
    "................"
    ".#######........"
    ".#wwwww#........"
    ".#w###w#........"
    ".#wwwww#........"
    ".#ww#########..."
    ".#ww#wwwwwww#..."
    ".#w##w#####w#..."
    ".#ww#wwwwwww#..."
    ".####w#####w#..."
    "....#wwwwwww#..."
    "....#w#####w#..."
    "....#wwwwwww#..."
    "....#########..."
    "................");

// Paste: a page over a clipboard.
constexpr PixelArt kPaste = ButtonArt(
    "................"
    "....######......"
    ".####wwww####..."
    ".#oo#....#oo#..."
    ".#oo######oo#..."
    ".#oooooooooo#..."
    ".#ooooo########."
    ".#ooooo#wwwwww#."
    ".#ooooo#w####w#."
    ".#ooooo#wwwwww#."
    ".#ooooo#w####w#."
    ".#ooooo#wwwwww#."
    ".#ooooo#w###ww#."
    ".#######wwwwww#."
    ".......########.");

// Find: binoculars.
constexpr PixelArt kFind = ButtonArt(
    "................"
    "..####...####..."
    "..#++#...#++#..."
    ".######.######.."
    ".#+ww#####+ww#.."
    ".#+ww#+#+#+ww#.."
    ".#++++#+#++++#.."
    ".######.######.."
    ".#++++#.#++++#.."
    ".#++++#.#++++#.."
    ".#++++#.#++++#.."
    ".######.######.."
    "................"
    "................"
    "................");

// Zoom: a magnifier with a plus.
constexpr PixelArt kZoom = ButtonArt(
    "................"
    "....####........"
    "...#wwww#......."
    "..#ww#www#......"
    ".#www#wwww#....."
    ".#w#####ww#....."
    ".#www#wwww#....."
    ".#www#wwww#....."
    "..#wwwwww#......"
    "...#wwww##......"
    "....#####.#....."
    ".........#+#...."
    "..........#+#..."
    "...........#+#.."
    "............##..");

// View: a window with a ruler and a bar.
constexpr PixelArt kViewOptions = ButtonArt(
    "................"
    ".##############."
    ".#nnnnnnnnnnnn#."
    ".#wwwwwwwwwwww#."
    ".#w+w+w+w+w+ww#."
    ".#wwwwwwwwwwww#."
    ".#w########www#."
    ".#wwwwwwwwwwww#."
    ".#w######wwwww#."
    ".#wwwwwwwwwwww#."
    ".#w#########ww#."
    ".#wwwwwwwwwwww#."
    ".#++++++++++++#."
    ".##############."
    "................");

// Chinese font: a character written with strokes.
constexpr PixelArt kChineseFont = ButtonArt(
    "................"
    ".......#........"
    ".......#........"
    "..###########..."
    "..#....#....#..."
    "..#....#....#..."
    "..#....#....#..."
    "..###########..."
    ".......#........"
    ".......#........"
    ".......#........"
    ".......#........"
    ".......#........"
    ".......#........"
    "................");

// Western font: the letters Aa.
constexpr PixelArt kWesternFont = ButtonArt(
    "................"
    "................"
    "....#..........."
    "...###.........."
    "...#.#.........."
    "..##.##........."
    "..#...#...###..."
    "..#####......#.."
    ".##...##..####.."
    ".#.....#.#...#.."
    "###...###.####.."
    "................"
    "................"
    "................"
    "................");

// Font size: a big and a small A.
constexpr PixelArt kFontSize = ButtonArt(
    "................"
    "....#..........."
    "...###.........."
    "...###.........."
    "..##.##........."
    "..##.##........."
    ".##...##........"
    ".#######....#..."
    ".##...##...###.."
    "##.....##..#.#.."
    "##.....##.#####."
    "###...####.#...#"
    "................"
    "................"
    "................");

// Bold: B.
constexpr PixelArt kBold = ButtonArt(
    "................"
    "................"
    "................"
    "...#######......"
    "....##...##....."
    "....##...##....."
    "....##...##....."
    "....######......"
    "....##...##....."
    "....##...##....."
    "....##...##....."
    "...#######......"
    "................"
    "................"
    "................");

// Italic: I.
constexpr PixelArt kItalic = ButtonArt(
    "................"
    "................"
    "................"
    "......#####....."
    ".......##......."
    ".......##......."
    "......##........"
    "......##........"
    "......##........"
    ".....##........."
    ".....##........."
    "....#####......."
    "................"
    "................"
    "................");

// Underline: U over a line.
constexpr PixelArt kUnderline = ButtonArt(
    "................"
    "................"
    "................"
    "...###..###....."
    "....#....#......"
    "....#....#......"
    "....#....#......"
    "....#....#......"
    "....#....#......"
    "....#....#......"
    ".....####......."
    "................"
    "...########....."
    "................"
    "................");

// Character colour: A over a colour stripe.
constexpr PixelArt kCharColor = ButtonArt(
    "................"
    "................"
    ".......#........"
    "......###......."
    "......###......."
    ".....#.###......"
    ".....#.###......"
    "....#...###....."
    "....#######....."
    "...#.....###...."
    "..###...#####..."
    "................"
    ".RRRRRRRRRRRRRR."
    ".RRRRRRRRRRRRRR."
    "................");

// Paragraph alignment: lines flush left.
constexpr PixelArt kAlign = ButtonArt(
    "................"
    "................"
    ".##########....."
    "................"
    ".##############."
    "................"
    ".#########......"
    "................"
    ".#############.."
    "................"
    ".##########....."
    "................"
    ".##############."
    "................"
    "................");

// Line spacing: lines with a double arrow.
constexpr PixelArt kLineSpacing = ButtonArt(
    "................"
    "....#..........."
    "...###..######.."
    "..#####........."
    "....#...######.."
    "....#..........."
    "....#...######.."
    "....#..........."
    "....#...######.."
    "....#..........."
    "..#####.######.."
    "...###.........."
    "....#...######.."
    "................"
    "................");

// Decrease indent: an arrow to the left beside lines.
constexpr PixelArt kDecreaseIndent = ButtonArt(
    "................"
    ".#############.."
    "................"
    "......########.."
    "...#............"
    "..##..########.."
    ".###............"
    "..##..########.."
    "...#............"
    "......########.."
    "................"
    ".#############.."
    "................"
    "................"
    "................");

// Increase indent: an arrow to the right beside lines.
constexpr PixelArt kIncreaseIndent = ButtonArt(
    "................"
    ".#############.."
    "................"
    "......########.."
    ".#.............."
    ".##...########.."
    ".###............"
    ".##...########.."
    ".#.............."
    "......########.."
    "................"
    ".#############.."
    "................"
    "................"
    "................");

// Spelling: ABC over a tick.
constexpr PixelArt kSpelling = ButtonArt(
    "................"
    "..#...###...##.."
    ".#.#..#..#.#..#."
    ".#.#..###..#...."
    ".###..#..#.#...."
    ".#.#..#..#.#..#."
    ".#.#..###...##.."
    "................"
    "...........g...."
    "..........gg...."
    "..g......gg....."
    "..gg....gg......"
    "...gg..gg......."
    "....gggg........"
    ".....gg.........");

// Revisions and notes: a page with a note and a pencil.
constexpr PixelArt kRevisions = ButtonArt(
    "................"
    ".#########......"
    ".#wwwwwww##....."
    ".#w#####w#w#...."
    ".#wwwwwww####..."
    ".#w#RRRRRR#w#..."
    ".#wwwwwwww#w#..."
    ".#w####wwYY#w#.."
    ".#wwwwwwYYR#w#.."
    ".#w####YYR#ww#.."
    ".#wwwwYYR#www#.."
    ".#www#YR#wwww#.."
    ".#www##.#wwww#.."
    ".#############.."
    "................");

// Common shapes: a triangle, a circle and a square.
constexpr PixelArt kShapes = ButtonArt(
    "................"
    ".....#.........."
    "....#Y#........."
    "...#YYY#........"
    "..#YYYYY#......."
    ".#########......"
    "..........###..."
    ".........#CCC#.."
    ".######.#CCCCC#."
    ".#BBBB#.#CCCCC#."
    ".#BBBB#.#CCCCC#."
    ".#BBBB#..#CCC#.."
    ".#BBBB#...###..."
    ".######........."
    "................");

// Line: a straight diagonal line.
constexpr PixelArt kLine = ButtonArt(
    "................"
    "..............#."
    ".............#.."
    "............#..."
    "...........#...."
    "..........#....."
    ".........#......"
    "........#......."
    ".......#........"
    "......#........."
    ".....#.........."
    "....#..........."
    "...#............"
    "..#............."
    ".#..............");

// Arrow: a diagonal line with a head.
constexpr PixelArt kArrow = ButtonArt(
    "................"
    "..........#####."
    "...........####."
    "............###."
    "...........#.##."
    "..........#...#."
    ".........#......"
    "........#......."
    ".......#........"
    "......#........."
    ".....#.........."
    "....#..........."
    "...#............"
    "..#............."
    ".#..............");

// Rectangle.
constexpr PixelArt kRectangle = ButtonArt(
    "................"
    "................"
    "................"
    ".##############."
    ".#............#."
    ".#............#."
    ".#............#."
    ".#............#."
    ".#............#."
    ".#............#."
    ".#............#."
    ".##############."
    "................"
    "................"
    "................");

// Ellipse.
constexpr PixelArt kEllipse = ButtonArt(
    "................"
    "................"
    ".....######....."
    "...##......##..."
    "..#..........#.."
    ".#............#."
    ".#............#."
    ".#............#."
    ".#............#."
    ".#............#."
    "..#..........#.."
    "...##......##..."
    ".....######....."
    "................"
    "................");

// Text box: a frame holding the letter A.
constexpr PixelArt kTextBox = ButtonArt(
    "................"
    ".##############."
    ".#wwwwwwwwwwww#."
    ".#wwwww##wwwww#."
    ".#wwwww##wwwww#."
    ".#wwww####wwww#."
    ".#wwww#ww#wwww#."
    ".#www##ww##www#."
    ".#www######www#."
    ".#ww##wwww##ww#."
    ".#ww##wwww##ww#."
    ".#wwwwwwwwwwww#."
    ".#wwwwwwwwwwww#."
    ".##############."
    "................");

// Text border: lines inside a dashed frame.
constexpr PixelArt kTextBorder = ButtonArt(
    "................"
    ".##.##.##.##.##."
    "................"
    ".#............#."
    ".#..########..#."
    "................"
    ".#..########..#."
    ".#............#."
    "....########...."
    ".#............#."
    ".#..######....#."
    "................"
    ".#............#."
    ".##.##.##.##.##."
    "................");

// Line colour: a pen over a colour stripe.
constexpr PixelArt kLineColor = ButtonArt(
    "................"
    "...........##..."
    "..........#ww#.."
    ".........#ww#..."
    "........#ww#...."
    ".......#ww#....."
    "......#ww#......"
    ".....#ww#......."
    "....#ww#........"
    "...##w#........."
    "...###.........."
    "...#............"
    "................"
    ".BBBBBBBBBBBBBB."
    ".BBBBBBBBBBBBBB.");

// Fill: a tipped paint bucket over a colour stripe.
constexpr PixelArt kFill = ButtonArt(
    "................"
    "......#........."
    ".....#.#........"
    "....#.w.#......."
    "...#.www.#......"
    "..#.wwwww.#....."
    ".#.wwwwwww.#...."
    "..#.wwwwww.#Y..."
    "...#.wwww.#.YY.."
    "....#.ww.#..YY.."
    ".....#..#...YY.."
    "......##.....Y.."
    "................"
    ".YYYYYYYYYYYYYY."
    ".YYYYYYYYYYYYYY.");

// Line style: lines of several widths and dashes.
constexpr PixelArt kLineStyle = ButtonArt(
    "................"
    "................"
    ".##############."
    "................"
    ".##############."
    ".##############."
    "................"
    ".###.###.###.##."
    "................"
    ".#.#.#.#.#.#.#.."
    "................"
    ".##############."
    ".##############."
    ".##############."
    "................");

// Line ends: a line with an arrow head and a round end.
constexpr PixelArt kLineEnds = ButtonArt(
    "................"
    "................"
    "................"
    "...........#...."
    "...........##..."
    "...##......###.."
    "..####.#########"
    "..####.#########"
    "...##......###.."
    "...........##..."
    "...........#...."
    "................"
    "................"
    "................"
    "................");

// Picture: a framed landscape.
constexpr PixelArt kPicture = ButtonArt(
    "................"
    ".##############."
    ".#CCCCCCCCCCCC#."
    ".#CCCCCCCCYYCC#."
    ".#CCCCCCCYYYYC#."
    ".#CCCCCCCCYYCC#."
    ".#CCCCgCCCCCCC#."
    ".#CCCgggCCCCCC#."
    ".#CCgggggCCgCC#."
    ".#Cggggggggggg#."
    ".#gggggggggggg#."
    ".#gggggggggggg#."
    ".#gggggggggggg#."
    ".##############."
    "................");

// Video: a strip of film.
constexpr PixelArt kVideo = ButtonArt(
    "................"
    ".##############."
    ".#w#w#w#w#w#w##."
    ".##############."
    ".#nnnnn##nnnnn#."
    ".#nCCCn##nCCCn#."
    ".#nCCCn##nCCCn#."
    ".#nggggn#nggggn."
    ".#nnnnn##nnnnn#."
    ".##############."
    ".#w#w#w#w#w#w##."
    ".##############."
    "................"
    "................"
    "................");

// Audio: a loudspeaker with sound waves.
constexpr PixelArt kAudio = ButtonArt(
    "................"
    "........#......."
    ".......##...#..."
    "......#+#....#.."
    ".....#w+#..#..#."
    ".####ww+#...#.#."
    ".#wwwww+#.#.#..#"
    ".#wwwww+#.#.#..#"
    ".#wwwww+#...#.#."
    ".####ww+#..#..#."
    ".....#w+#....#.."
    "......#+#...#..."
    ".......##......."
    "........#......."
    "................");

// Chart: bars on axes.
constexpr PixelArt kChart = ButtonArt(
    "................"
    ".#.............."
    ".#..........RR.."
    ".#..........RR.."
    ".#......BB..RR.."
    ".#......BB..RR.."
    ".#......BB..RR.."
    ".#..gg..BB..RR.."
    ".#..gg..BB..RR.."
    ".#..gg..BB..RR.."
    ".#..gg..BB..RR.."
    ".#..gg..BB..RR.."
    ".##############."
    "................"
    "................");

// Date: a calendar page.
constexpr PixelArt kDate = ButtonArt(
    "................"
    ".##############."
    ".#RRRRRRRRRRRR#."
    ".#RRRRRRRRRRRR#."
    ".##############."
    ".#wwwwwwwwwwww#."
    ".#w#w#w#w#w#ww#."
    ".#wwwwwwwwwwww#."
    ".#w#w#w#w#w#ww#."
    ".#wwwwwwwwwwww#."
    ".#w#w#wRRw#www#."
    ".#wwwwwRRwwwww#."
    ".#wwwwwwwwwwww#."
    ".##############."
    "................");

// Common symbols: Omega.
constexpr PixelArt kSymbols = ButtonArt(
    "................"
    "................"
    ".....#####......"
    "....##...##....."
    "...##.....##...."
    "...##.....##...."
    "...##.....##...."
    "...##.....##...."
    "....##...##....."
    ".....#...#......"
    "..####...####..."
    "................"
    "................"
    "................"
    "................");

// Table: a grid with a header row.
constexpr PixelArt kTable = ButtonArt(
    "................"
    ".##############."
    ".#nnnnnnnnnnnn#."
    ".#nnnnnnnnnnnn#."
    ".##############."
    ".#www#wwww#www#."
    ".#www#wwww#www#."
    ".##############."
    ".#www#wwww#www#."
    ".#www#wwww#www#."
    ".##############."
    ".#www#wwww#www#."
    ".#www#wwww#www#."
    ".##############."
    "................");

// Insert row: a table with a new row marked by an arrow.
constexpr PixelArt kInsertRow = ButtonArt(
    "................"
    ".###########...."
    ".#www#wwwww#...."
    ".###########...."
    ".#GGGGGGGGG#..#."
    ".#GGGGGGGGG#.##."
    ".###########.##."
    ".#www#wwwww#..#."
    ".###########...."
    ".#www#wwwww#...."
    ".###########...."
    "................"
    "................"
    "................"
    "................");

// Insert column: a table with a new column marked by an arrow.
constexpr PixelArt kInsertColumn = ButtonArt(
    "................"
    ".....###........"
    "......#........."
    ".#############.."
    ".#ww#GGG#wwww#.."
    ".#ww#GGG#wwww#.."
    ".#ww#GGG#wwww#.."
    ".#############.."
    ".#ww#GGG#wwww#.."
    ".#ww#GGG#wwww#.."
    ".#############.."
    ".#ww#GGG#wwww#.."
    ".#ww#GGG#wwww#.."
    ".#############.."
    "................");

// Delete row: a table with a row crossed out.
constexpr PixelArt kDeleteRow = ButtonArt(
    "................"
    ".###########...."
    ".#www#wwwww#...."
    ".###########...."
    ".#www#wwwww#R..R"
    ".#www#wwwww#.RR."
    ".#www#wwwww#.RR."
    ".#www#wwwww#R..R"
    ".###########...."
    ".#www#wwwww#...."
    ".###########...."
    "................"
    "................"
    "................"
    "................");

// Delete column: a table with a column crossed out.
constexpr PixelArt kDeleteColumn = ButtonArt(
    "................"
    "....R..R........"
    ".....RR........."
    ".....RR........."
    "....R..R........"
    ".###########...."
    ".#ww#www#ww#...."
    ".#ww#www#ww#...."
    ".###########...."
    ".#ww#www#ww#...."
    ".#ww#www#ww#...."
    ".###########...."
    ".#ww#www#ww#...."
    ".###########...."
    "................");

// Merge cells: two cells joined into one by arrows.
constexpr PixelArt kMergeCells = ButtonArt(
    "................"
    ".##############."
    ".#wwwwwwwwwwww#."
    ".#wwwwwwwwwwww#."
    ".#wwwwwwwwwwww#."
    ".##############."
    "................"
    ".##############."
    ".#www#w##w#www#."
    ".#ww##w##w##ww#."
    ".#w###w##w###w#."
    ".#ww##w##w##ww#."
    ".#www#w##w#www#."
    ".##############."
    "................");

// Split cells: one cell parted by arrows.
constexpr PixelArt kSplitCells = ButtonArt(
    "................"
    ".##############."
    ".#wwwwwwwwwwww#."
    ".#wwwwwwwwwwww#."
    ".#wwwwwwwwwwww#."
    ".##############."
    "................"
    ".######..######."
    ".#w##w#..#w##w#."
    ".##ww##..##ww##."
    ".###ww#..#ww###."
    ".##ww##..##ww##."
    ".#w##w#..#w##w#."
    ".######..######."
    "................");

// Vertical alignment in cells: lines held in the middle of a cell.
constexpr PixelArt kCellAlign = ButtonArt(
    "................"
    ".##############."
    ".#wwwwwwwwwwww#."
    ".#wwwwwwwwwwww#."
    ".#wwwwwwwwwwww#."
    ".#ww########ww#."
    ".#wwwwwwwwwwww#."
    ".#ww########ww#."
    ".#wwwwwwwwwwww#."
    ".#ww########ww#."
    ".#wwwwwwwwwwww#."
    ".#wwwwwwwwwwww#."
    ".#wwwwwwwwwwww#."
    ".##############."
    "................");

// Object properties: a window of settings with check boxes.
constexpr PixelArt kProperties = ButtonArt(
    "................"
    ".#############.."
    ".#nnnnnnnnnnn#.."
    ".#############.."
    ".#wwwwwwwwwww#.."
    ".#w###wwwwwww#.."
    ".#w#g#w#####w#.."
    ".#w###wwwwwww#.."
    ".#wwwwwwwwwww#.."
    ".#w###wwwwwww#.."
    ".#w#w#w####ww#.."
    ".#w###wwwwwww#.."
    ".#wwwwwwwwwww#.."
    ".#############.."
    "................");

// Table borders: a box divided in four, heavy outer lines.
constexpr PixelArt kBorders = ButtonArt(
    "................"
    ".##############."
    ".##############."
    ".##....++....##."
    ".##....++....##."
    ".##....++....##."
    ".##....++....##."
    ".##++++++++++##."
    ".##....++....##."
    ".##....++....##."
    ".##....++....##."
    ".##....++....##."
    ".##############."
    ".##############."
    "................");

// About: a question mark in a balloon.
constexpr PixelArt kAbout = ButtonArt(
    "................"
    "....########...."
    "...#wwwwwwww#..."
    "..#www####www#.."
    "..#ww##ww##ww#.."
    "..#wwwwww##ww#.."
    "..#wwwww##www#.."
    "..#wwww##wwww#.."
    "..#wwwwwwwwww#.."
    "..#wwww##wwww#.."
    "...#wwwwwwww#..."
    "....#######....."
    ".....#w#........"
    "......##........"
    "................");

// PictureOf scans these entries from the top and returns the first match, so if a command appeared
// twice the later entry would never be used. The order here has no effect on the strips: a strip's
// tiles follow the order of its bar's command list, not the order of this table. A toolbar command
// with no entry here makes MakeStrips give that bar an empty strip, so any command added to a bar
// needs a row here too.
constexpr ButtonPicture kButtonPictures[] = {
    {57607, &kPrint},
    {57609, &kPrintPreview},
    {57643, &kUndo},
    {57644, &kRedo},
    {57635, &kCut},
    {57634, &kCopy},
    {57637, &kPaste},
    {32787, &kFind},
    {35037, &kZoom},
    {35020, &kViewOptions},
    {35061, &kChineseFont},
    {35062, &kWesternFont},
    {35063, &kFontSize},
    {35065, &kBold},
    {35066, &kItalic},
    {35067, &kUnderline},
    {35071, &kCharColor},
    {35080, &kAlign},
    {35085, &kLineSpacing},
    {35093, &kDecreaseIndent},
    {35092, &kIncreaseIndent},
    {37900, &kSpelling},
    {32770, &kRevisions},
    {32800, &kShapes},
    {32802, &kLine},
    {32803, &kArrow},
    {32841, &kRectangle},
    {32849, &kEllipse},
    {33271, &kTextBox},
    {33300, &kTextBorder},
    {33274, &kLineColor},
    {33276, &kFill},
    {33330, &kLineStyle},
    {33370, &kLineEnds},
    {35041, &kPicture},
    {35042, &kVideo},
    {35043, &kAudio},
    {35046, &kChart},
    {32784, &kDate},
    {32783, &kSymbols},
    {35044, &kTable},
    {37801, &kInsertRow},
    {37802, &kInsertColumn},
    {37803, &kDeleteRow},
    {37804, &kDeleteColumn},
    {37807, &kMergeCells},
    {37808, &kSplitCells},
    {37810, &kCellAlign},
    {35055, &kProperties},
    {37814, &kBorders},
    {32774, &kAbout},
};


// ---- the pictures of the drop-down menus and of the buttons that follow the format ----
// Drawn on white, so that a picture ANDed onto a button face keeps the face around its ink.
// Where a toolbar picture shows the same thing, the menu picture is that picture.

// The standard colours with white for the background.
constexpr PaletteEntry kOnWhite16[] = {
    {'#', plat::Rgb(0, 0, 0)},       {'m', plat::Rgb(128, 0, 0)},   {'g', plat::Rgb(0, 128, 0)},
    {'o', plat::Rgb(128, 128, 0)},   {'n', plat::Rgb(0, 0, 128)},   {'p', plat::Rgb(128, 0, 128)},
    {'t', plat::Rgb(0, 128, 128)},   {'.', plat::Rgb(255, 255, 255)}, {'+', plat::Rgb(128, 128, 128)},
    {'R', plat::Rgb(255, 0, 0)},     {'G', plat::Rgb(0, 255, 0)},   {'Y', plat::Rgb(255, 255, 0)},
    {'B', plat::Rgb(0, 0, 255)},     {'M', plat::Rgb(255, 0, 255)}, {'C', plat::Rgb(0, 255, 255)},
    {'w', plat::Rgb(255, 255, 255)},
};

// Double underline.
constexpr PixelArt kUnderlineDouble = ButtonArt(
    "................"
    "................"
    "................"
    "...###..###....."
    "....#....#......"
    "....#....#......"
    "....#....#......"
    "....#....#......"
    "....#....#......"
    ".....####......."
    "................"
    "...########....."
    "................"
    "...########....."
    "................");

// Dotted underline.
constexpr PixelArt kUnderlineDotted = ButtonArt(
    "................"
    "................"
    "................"
    "...###..###....."
    "....#....#......"
    "....#....#......"
    "....#....#......"
    "....#....#......"
    "....#....#......"
    "....#....#......"
    ".....####......."
    "................"
    "...#.#.#.#......"
    "................"
    "................");

// Justified: every line full.
constexpr PixelArt kAlignJustify = ButtonArt(
    "................"
    "................"
    ".##############."
    "................"
    ".##############."
    "................"
    ".##############."
    "................"
    ".##############."
    "................"
    ".##############."
    "................"
    ".##############."
    "................"
    "................");

// Centred lines.
constexpr PixelArt kAlignCentre = ButtonArt(
    "................"
    "................"
    "...##########..."
    "................"
    ".##############."
    "................"
    "....########...."
    "................"
    "..############.."
    "................"
    "...##########..."
    "................"
    ".##############."
    "................"
    "................");

// Lines flush right.
constexpr PixelArt kAlignRight = ButtonArt(
    "................"
    "................"
    ".....##########."
    "................"
    ".##############."
    "................"
    "......#########."
    "................"
    "..#############."
    "................"
    ".....##########."
    "................"
    ".##############."
    "................"
    "................");

// Line spacing: lines closer or farther apart beside the double arrow. A quarter line.
constexpr PixelArt kSpacingQuarter = ButtonArt(
    "................"
    "....#..........."
    "...###.........."
    "..#####.######.."
    "....#...######.."
    "....#...######.."
    "....#...######.."
    "....#...######.."
    "....#...######.."
    "....#...######.."
    "..#####.######.."
    "...###.........."
    "....#..........."
    "................"
    "................");

// Half a line.
constexpr PixelArt kSpacingHalf = ButtonArt(
    "................"
    "....#..........."
    "...###.........."
    "..#####.######.."
    "....#..........."
    "....#...######.."
    "....#..........."
    "....#...######.."
    "....#..........."
    "....#...######.."
    "..#####........."
    "...###..######.."
    "....#..........."
    "................"
    "................");

// Three quarters of a line.
constexpr PixelArt kSpacingThreeQuarters = ButtonArt(
    "................"
    "....#..........."
    "...###..######.."
    "..#####........."
    "....#..........."
    "....#...######.."
    "....#..........."
    "....#..........."
    "....#...######.."
    "....#..........."
    "..#####........."
    "...###..######.."
    "....#..........."
    "................"
    "................");

// One and a half lines.
constexpr PixelArt kSpacingOneAndHalf = ButtonArt(
    "................"
    "....#...######.."
    "...###.........."
    "..#####........."
    "....#..........."
    "....#..........."
    "....#...######.."
    "....#..........."
    "....#..........."
    "....#..........."
    "..#####........."
    "...###..######.."
    "....#..........."
    "................"
    "................");

// Cell text at the top of the cell.
constexpr PixelArt kCellTop = ButtonArt(
    "................"
    ".##############."
    ".#wwwwwwwwwwww#."
    ".#ww########ww#."
    ".#wwwwwwwwwwww#."
    ".#ww########ww#."
    ".#wwwwwwwwwwww#."
    ".#ww########ww#."
    ".#wwwwwwwwwwww#."
    ".#wwwwwwwwwwww#."
    ".#wwwwwwwwwwww#."
    ".#wwwwwwwwwwww#."
    ".#wwwwwwwwwwww#."
    ".##############."
    "................");

// Cell text at the bottom of the cell.
constexpr PixelArt kCellBottom = ButtonArt(
    "................"
    ".##############."
    ".#wwwwwwwwwwww#."
    ".#wwwwwwwwwwww#."
    ".#wwwwwwwwwwww#."
    ".#wwwwwwwwwwww#."
    ".#wwwwwwwwwwww#."
    ".#wwwwwwwwwwww#."
    ".#ww########ww#."
    ".#wwwwwwwwwwww#."
    ".#ww########ww#."
    ".#wwwwwwwwwwww#."
    ".#ww########ww#."
    ".##############."
    "................");

// The line styles of the line-style menu: a line across a 64 x 12 picture, drawn from its
// dash pattern ('#' ink, '.' gap, repeated along the line) and its thickness.
constexpr int kLineStyleWidth = 64;
// The line-style pictures are 64 by 12. LineStyleRows therefore holds 64 × 12 = 768 pixel
// characters plus one terminator, 769 in all, laid out row after row like the 16 by 15 literals.
constexpr int kLineStyleHeight = 12;
using LineStyleRows = std::array<char, kLineStyleWidth * kLineStyleHeight + 1>;

// Builds, while compiling, the rows of one line-style picture. It centres a band of thickness rows
// vertically and runs it across the picture with a 2-pixel margin at each end. Along the band it
// repeats the dash pattern from column 2 on. The result has the same row-after-row layout as the
// hand-drawn literals, so it can be wrapped into a PixelArt by LineStylePicture.
consteval LineStyleRows LineStyleArt(std::string_view pattern, int thickness)
{
    // Starts from a zero-filled array. Every pixel is then written by the loops below, and only
    // the last element is left for the terminator.
    LineStyleRows rows{};
    // Centres the band, rounding down. For thickness 1, top is (12 − 1) / 2 = 5, so only row 5 is
    // inked. For thickness 3, top is 9 / 2 = 4, giving rows 4 to 6. For thickness 8, top is 2,
    // giving rows 2 to 9. A thickness of 0 inks nothing. A thickness of 12 or more inks every row,
    // since the loop never leaves rows 0 to 11.
    const int top = (kLineStyleHeight - thickness) / 2;
    // Visits every pixel once, in row-major order. Every position from 0 to 767 is written, as
    // either '#' or '.'.
    for (int y = 0; y < kLineStyleHeight; ++y)
        for (int x = 0; x < kLineStyleWidth; ++x) {
            // A pixel is on the line when it lies inside the band's rows and inside columns 2 to
            // 61. That is 60 columns, leaving two background columns at each side, as the 16-pixel
            // pictures leave one.
            const bool onLine = y >= top && y < top + thickness && x >= 2 && x < kLineStyleWidth - 2;
            // The pattern is indexed from the start of the line, not from the picture's edge, and
            // wraps with modulo. For "######..." (9 long), x = 2 uses index 0 and is ink, x = 8
            // uses index 6 and is a gap, and x = 11 wraps to index 0 and is ink again. An empty
            // pattern would mean taking a remainder by zero, which is not a constant expression,
            // so such a call fails to compile.
            const bool ink = onLine && pattern[static_cast<std::size_t>(x - 2) % pattern.size()] == '#';
            // Row-major position: for example, y = 5 and x = 2 go to 5 × 64 + 2 = 322. Only '#'
            // and '.' are written, both keys of the palettes, so these pictures draw black on the
            // palette's background colour.
            rows[static_cast<std::size_t>(y * kLineStyleWidth + x)] = ink ? '#' : '.';
        }
    // Index 768 is the one element the loops never touch. Writing the terminator there keeps the
    // rows a string of exactly 768 pixel characters, like a literal passed to ButtonArt.
    rows.back() = '\0';
    // Returned by value into the constexpr objects below. Those namespace-scope objects are what
    // LineStylePicture later points into.
    return rows;
}

// The thinnest solid line: one row, with the single-character pattern inking every column from 2
// to 61.
constexpr LineStyleRows kLineSolid0 = LineStyleArt("#", 1);
// Dashes of six inked pixels and three gaps, repeating every 9 columns along the line.
constexpr LineStyleRows kLineDash = LineStyleArt("######...", 1);
// Alternating ink and gap, so every other column from column 2 on is inked.
constexpr LineStyleRows kLineDot = LineStyleArt("#.", 1);
// A dash of six, a gap of two, a dot, and a gap of two. The cycle is 11 columns long.
constexpr LineStyleRows kLineDashDot = LineStyleArt("######..#..", 1);
// Like the dash-dot cycle with one more dot and gap added, giving a cycle of 14 columns.
constexpr LineStyleRows kLineDashDotDot = LineStyleArt("######..#..#..", 1);
// Solid lines of thickness 2 to 8, in that order: kLineSolid[i] has thickness i + 2, so
// kLineSolid[6] is an 8-row band covering rows 2 to 9.
constexpr LineStyleRows kLineSolid[7] = {
    LineStyleArt("#", 2), LineStyleArt("#", 3), LineStyleArt("#", 4), LineStyleArt("#", 5),
    LineStyleArt("#", 6), LineStyleArt("#", 7), LineStyleArt("#", 8),
};

// Wraps one set of generated rows as a picture of width kLineStyleWidth and height
// kLineStyleHeight. It stores a pointer to the rows rather than a copy, so the rows passed in must
// outlive the picture. Every caller here passes a namespace-scope constexpr array, which lasts for
// the whole run.
constexpr PixelArt LineStylePicture(const LineStyleRows& rows)
{
    // The braces fill PixelArt with the width, the height and the row data, in the order the code
    // passes them here.
    return {kLineStyleWidth, kLineStyleHeight, rows.data()};
}
// Indices 0 to 4 are the thin patterned lines in the order solid, dash, dot, dash-dot,
// dash-dot-dot. Indices 5 to 11 are kLineSolid[0] to kLineSolid[6], which are thickness 2 to 8.
// kMenuArt refers to these pictures by index, so reordering this array changes which picture each
// menu name shows.
constexpr PixelArt kLineStylePictures[12] = {
    LineStylePicture(kLineSolid0),  LineStylePicture(kLineDash),     LineStylePicture(kLineDot),
    LineStylePicture(kLineDashDot), LineStylePicture(kLineDashDotDot), LineStylePicture(kLineSolid[0]),
    LineStylePicture(kLineSolid[1]), LineStylePicture(kLineSolid[2]), LineStylePicture(kLineSolid[3]),
    LineStylePicture(kLineSolid[4]), LineStylePicture(kLineSolid[5]), LineStylePicture(kLineSolid[6]),
};

// Pairs a resource name with one picture for MenuPictures. Each entry becomes a one-tile picture
// resource, unlike the toolbar strips, which hold many tiles.
struct NamedArt {
    // Views a u"" literal, which has static storage, so the view stays valid after MenuPictures
    // hands it on.
    std::u16string_view name;
    // Points at a constexpr picture from this file. Several entries reuse a toolbar picture, such
    // as kUnderline, kAlign or kFill.
    const PixelArt* art;
};

// Every entry is drawn with kOnWhite16 in MenuPictures. So pictures shared with the toolbar, such
// as kUnderline, kLineSpacing, kAlign, kCellAlign, kCharColor, kLineColor and kFill, get a white
// '.' background here instead of the light grey they have on the toolbar. The resource order
// follows this array.
constexpr NamedArt kMenuArt[] = {
    {u"IDB_UNDERLINE_UL", &kUnderline},
    {u"IDB_UNDERLINE_DUL", &kUnderlineDouble},
    {u"IDB_UNDERLINE_DOT", &kUnderlineDotted},
    {u"IDB_ROWGAP_T25", &kSpacingQuarter},
    {u"IDB_ROWGAP_T50", &kSpacingHalf},
    {u"IDB_ROWGAP_T75", &kSpacingThreeQuarters},
    {u"IDB_ROWGAP_T100", &kLineSpacing},
    {u"IDB_ROWGAP_T150", &kSpacingOneAndHalf},
    {u"IDB_ROWFORMAT_TBOTH", &kAlignJustify},
    {u"IDB_ROWFORMAT_TLEFT", &kAlign},
    {u"IDB_ROWFORMAT_TCENTER", &kAlignCentre},
    {u"IDB_ROWFORMAT_TRIGHT", &kAlignRight},
    {u"IDB_TABLE_TUP", &kCellTop},
    {u"IDB_TABLE_TMIDDLE", &kCellAlign},
    {u"IDB_TABLE_TDOWN", &kCellBottom},
    {u"IDB_CHAR_COLOR", &kCharColor},
    {u"IDB_GRAPH_COLOR", &kLineColor},
    {u"IDB_GRAPH_FILLCOLOR", &kFill},
    {u"IDB_LNSTYLE_SOLID0", &kLineStylePictures[0]},
    {u"IDB_LNSTYLE_DASH", &kLineStylePictures[1]},
    {u"IDB_LNSTYLE_DOT", &kLineStylePictures[2]},
    {u"IDB_LNSTYLE_DASHDOT", &kLineStylePictures[3]},
    {u"IDB_LNSTYLE_DASHDOTDOT", &kLineStylePictures[4]},
    {u"IDB_LNSTYLE_SOLID1", &kLineStylePictures[5]},
    {u"IDB_LNSTYLE_SOLID2", &kLineStylePictures[6]},
    {u"IDB_LNSTYLE_SOLID3", &kLineStylePictures[7]},
    {u"IDB_LNSTYLE_SOLID4", &kLineStylePictures[8]},
    {u"IDB_LNSTYLE_SOLID5", &kLineStylePictures[9]},
    {u"IDB_LNSTYLE_SOLID6", &kLineStylePictures[10]},
    {u"IDB_LNSTYLE_SOLID7", &kLineStylePictures[11]},
};

// Finds the picture for a toolbar command by a linear scan of kButtonPictures, stopping at the
// first entry with an equal command. A search is needed because strip building goes by command,
// not by table position.
const PixelArt* PictureOf(std::uint16_t command)
{
    // The table is small and the scan runs only when the strips are first built, so a plain loop
    // is enough.
    for (const ButtonPicture& b : kButtonPictures)
        if (b.command == command) return b.art;
    // No entry for this command. MakeStrips treats this as a reason to leave the whole bar's strip
    // empty.
    return nullptr;
}

// The tile list for one toolbar resource, built once by MakeStrips and kept for the life of the
// program by ToolbarStrips.
struct Strip {
    // The name ResourceIdName gives for the bar's id. It becomes the name of the picture resource
    // for this strip.
    plat::String name;
    // One picture pointer per non-zero command, in the bar's button order. For a bar with commands
    // {A, 0, B}, the tiles are [picture of A, picture of B], so B's picture sits at tile 1 even
    // though B is the third entry. The list is empty when any command lacks a picture.
    std::vector<const PixelArt*> tiles;
};

// The strips of every toolbar resource; a button without a picture leaves its bar without
// a strip (the tests of the tables catch it).
std::vector<Strip> MakeStrips()
{
    // Filled in the same order as ToolbarResources, one strip per bar, because every bar is
    // appended, even when its tiles end up empty.
    std::vector<Strip> strips;
    // Walks every toolbar resource, so each bar gets exactly one strip.
    for (const ToolbarResource& bar : ToolbarResources()) {
        // The tiles start empty and are appended below in the bar's command order.
        Strip strip{ResourceIdName(bar.id), {}};
        // Each command of the bar is turned into at most one tile.
        for (std::uint16_t command : bar.commands) {
            // A zero command gets no picture and takes no slot, so the tile indices count only the
            // non-zero commands before it.
            if (command == 0) continue;
            // Looks up the shared picture, so a command that sits on two bars gets the same art in
            // both strips.
            const PixelArt* art = PictureOf(command);
            // One missing picture voids the whole strip rather than leaving a gap. A gap would
            // shift every later tile away from its button.
            if (!art) {
                // Drops the tiles already gathered, so a partly built strip is never returned.
                strip.tiles.clear();
                // Stops at the first missing picture. The strip is still appended below, with no
                // tiles, so strips keep matching bars one for one.
                break;
            }
            // Appends the picture as the next tile, so tile order follows command order.
            strip.tiles.push_back(art);
        }
        // Moves the strip in, including a strip left empty, so the strip count always equals the
        // number of toolbar resources.
        strips.push_back(std::move(strip));
    }
    // Returned by value; ToolbarStrips copies it once into storage that is never freed.
    return strips;
}

} // namespace

// Returns one picture resource per toolbar resource, each named after its bar, drawn with
// kStandard16, and holding that bar's tiles. Both vectors are built on the first call and reused
// by every later call, so the span stays valid for the rest of the program.
std::span<const PictureResource> ToolbarStrips()
{
    // Function-local statics are initialised once, and that first initialisation is guarded
    // against concurrent calls, so MakeStrips runs a single time. The heap copy is never deleted,
    // so the names and tile lists it holds stay alive even while other statics are being destroyed
    // at exit. It is declared before resources because the lambda below reads it.
    static const std::vector<Strip>* strips = new std::vector<Strip>(MakeStrips());
    // Built after strips and from it, so each PictureResource takes its name and tiles from a
    // Strip that is never freed.
    static const std::vector<PictureResource>* resources = [] {
        // Allocated and never deleted, so the span returned below never dangles, including at
        // exit.
        auto* out = new std::vector<PictureResource>;
        // Pairs each strip with kStandard16, whose light grey '.' is the background. A strip left
        // empty by MakeStrips still produces an entry, so the output's positions match
        // ToolbarResources.
        for (const Strip& s : *strips) out->push_back({s.name, kStandard16, s.tiles});
        // The lambda runs only once, during the one-time initialisation of the static.
        return out;
    }();
    // Converts the vector to a span over its elements. Since the vector is never resized or freed
    // after this, the span stays valid.
    return *resources;
}

// Returns one single-tile picture resource per kMenuArt entry, in that order, each using the
// white-background palette. Like ToolbarStrips, it builds the list once and returns a span over
// storage that is never freed.
std::span<const PictureResource> MenuPictures()
{
    // Initialised once on the first call, with the same one-time guard as the statics in
    // ToolbarStrips.
    static const std::vector<PictureResource>* resources = [] {
        // Never deleted, so every span this function returns points to live storage.
        auto* out = new std::vector<PictureResource>;
        // The one-element span views the art member of the kMenuArt entry itself, which has static
        // storage, so the tile list needs no storage of its own. kOnWhite16 maps '.' to white, so
        // a shared picture shows on white here.
        for (const NamedArt& a : kMenuArt) out->push_back({a.name, kOnWhite16, std::span<const PixelArt* const>(&a.art, 1)});
        // Runs only during the first call's initialisation.
        return out;
    }();
    // The span covers all entries, one per kMenuArt row.
    return *resources;
}

} // namespace res_detail
