/*
 * Builds the templates of the colour palette pop-ups, the pattern palette, the colour picker and
 * an empty bitmap palette, and files them by id in the module's table. The standard colour cells
 * are small owner-drawn buttons placed on a grid computed from the cell constants. Their ids run
 * on from kIdcColorCellFirst, and the picker continues those ids with a row of custom cells. Every
 * template here has an empty caption. The picker adds owner-drawn hue/saturation and luminance
 * fields plus numeric edits for the HSL and RGB values.
 */
#include "resources/res_palette_dialogs.h"

#include "platform/ui/button.h"
#include "platform/ui/edit.h"
#include "platform/ui/static_control.h"
#include "resources/res_dialog_items.h"

namespace {

using plat::DialogItemTemplate;
using plat::DialogTemplate;
using plat::Rect;
using res_detail::Item;

using res_detail::kFace;
// Each cell is 9 units square and placed every 11 units, leaving a 2-unit gap. The 179 standard
// cells are four full rows of 37 plus one row of 31. The last standard cell (i = 178) lands at
// column 30, row 4, so its box starts at x 332 and y 46. The custom row's top of 57 is where a
// sixth row would start (2 + 5 × 11).
constexpr int kCellSize = 9;
constexpr int kCellPitch = 11;
constexpr int kCellOrigin = 2;
constexpr int kCellsPerRow = 37;
constexpr int kStandardCells = 179;
constexpr int kCustomCells = 31;
constexpr int kCustomRowTop = 57;

// Takes a width and height instead of right and bottom edges, and converts them to the Rect that
// Item expects.
DialogItemTemplate PaletteButton(int id, plat::StringView text, int x, int y, int w, int h, unsigned style = plat::kBsPushButton)
{
    return Item(plat::kButtonClass, id, text, Rect(x, y, x + w, y + h), style);
}

DialogItemTemplate Cell(int id, int x, int y)
{
    return PaletteButton(id, u"", x, y, kCellSize, kCellSize, plat::kBsOwnerDraw);
}

// The 179 standard cells: four rows of 37, then 31.
void AddStandardCells(DialogTemplate& t)
{
    // Cell i goes to column i % 37 and row i / 37. For example, i = 40 gives column 3, row 1, at
    // (35, 13).
    for (int i = 0; i < kStandardCells; ++i)
        t.items.push_back(Cell(kIdcColorCellFirst + i, kCellOrigin + (i % kCellsPerRow) * kCellPitch,
                               kCellOrigin + (i / kCellsPerRow) * kCellPitch));
}

DialogTemplate Palette(int id, plat::Size size)
{
    DialogTemplate t{id, u"", size, kFace, 9, {}};
    AddStandardCells(t);
    // The automatic-colour button starts at x 343, just right of the last cell column, which ends
    // at 332 + 9 = 341, and on the same row as the short last row (y 46).
    t.items.push_back(PaletteButton(kIdcAutomatic, u"自动颜色", 343, 46, 64, 12));
    return t;
}

DialogTemplate PatternPalette()
{
    DialogTemplate t = Palette(kIddColorPatternPalette, plat::Size(530, 60));
    static constexpr const char16_t* kNames[] = {u"NULL", u"SOLID", u"HORZ", u"VERT",
                                                 u"CROSS", u"FDIAG", u"BDIAG", u"DIAG"};
    // Eight owner-drawn pattern buttons, 24 units square, in two rows of four every 28 units. The
    // x positions are 416, 444, 472 and 500, so the right edge is 524, inside the width of 530.
    // The rows start at y 3 and 31, so the bottom edge is 55, inside the height of 60.
    for (int i = 0; i < 8; ++i)
        t.items.push_back(PaletteButton(kIdcPatternFirst + i, kNames[i], 416 + (i % 4) * 28, 3 + (i / 4) * 28, 24, 24,
                                 plat::kBsOwnerDraw));
    return t;
}

DialogItemTemplate Label(plat::StringView text, int x, int y, int w, int h)
{
    return Item(plat::kStaticClass, plat::kIdStatic, text, Rect(x, y, x + w, y + h), plat::kSsLeft);
}

DialogItemTemplate NumberEdit(int id, int x, int y)
{
    // A 24 × 12 numeric edit. Unlike the edits of the editor dialogs, it has no border flag.
    return Item(plat::kEditClass, id, u"", Rect(x, y, x + 24, y + 12), plat::kEsNumber | plat::kWsTabStop);
}

DialogTemplate Picker()
{
    DialogTemplate t{kIddColorPicker, u"", plat::Size(562, 126), kFace, 9, {}};
    AddStandardCells(t);
    for (int i = 0; i < kCustomCells; ++i)
        t.items.push_back(Cell(kIdcColorCellFirst + kStandardCells + i, kCellOrigin + i * kCellPitch, kCustomRowTop));
    t.items.push_back(PaletteButton(kIdcAutomatic, u"文本", 344, 47, 19, 16));
    t.items.push_back(PaletteButton(kIdcPickerFill, u"填充", 366, 47, 19, 16));
    t.items.push_back(PaletteButton(kIdcPickerExpand, u"颜色", 388, 47, 19, 16));
    // Disabled, so that their clicks reach the dialog, which drags over them.
    t.items.push_back(PaletteButton(kIdcPickerHueSat, u"HueSat", 414, 1, 118, 118, plat::kBsOwnerDraw | plat::kWsDisabled));
    t.items.push_back(PaletteButton(kIdcPickerLum, u"Lum", 537, 1, 21, 118, plat::kBsOwnerDraw | plat::kWsDisabled));
    t.items.push_back(Label(u"色度", 2, 72, 24, 10));
    t.items.push_back(NumberEdit(kIdcPickerHue, 30, 70));
    t.items.push_back(Label(u"饱和度", 2, 88, 28, 10));
    t.items.push_back(NumberEdit(kIdcPickerSat, 30, 86));
    t.items.push_back(Label(u"亮度", 2, 104, 24, 10));
    t.items.push_back(NumberEdit(kIdcPickerLumEdit, 30, 102));
    t.items.push_back(Label(u"红色", 62, 72, 20, 10));
    t.items.push_back(NumberEdit(kIdcPickerRed, 84, 70));
    t.items.push_back(Label(u"绿色", 62, 88, 20, 10));
    t.items.push_back(NumberEdit(kIdcPickerGreen, 84, 86));
    t.items.push_back(Label(u"蓝色", 62, 104, 20, 10));
    t.items.push_back(NumberEdit(kIdcPickerBlue, 84, 102));
    // The preview is disabled like the two fields above.
    t.items.push_back(PaletteButton(kIdcPickerPreview, u"", 116, 70, 45, 45, plat::kBsOwnerDraw | plat::kWsDisabled));
    t.items.push_back(Label(u"操作提示：\n    按<ESC>键取消；按<RETURN>键返回；或按<添加>按钮。", 168, 72, 240, 24));
    return t;
}

} // namespace

void AddPaletteDialogTemplates(std::map<int, plat::DialogTemplate>& table)
{
    table[kIddColorPalette] = Palette(kIddColorPalette, plat::Size(410, 60));
    table[kIddColorPatternPalette] = PatternPalette();
    table[kIddColorPicker] = Picker();
    // The bitmap palette has no items in its template.
    table[kIddBitmapPalette] = DialogTemplate{kIddBitmapPalette, u"", plat::Size(187, 100), kFace, 9, {}};
}
