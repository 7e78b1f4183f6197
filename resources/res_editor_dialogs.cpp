/*
 * Builds the templates of the editor's own dialogs in memory and files them by id in the module's
 * table: find, replace, document settings, character font, date insertion, print, the About box,
 * and the two spelling dialogs. Small helpers wrap res_detail::Item with a window class and a
 * default style, so each template reads as a list of controls with rectangles in dialog units.
 * Within a template, kGroup is set on the first control of each run, such as a radio set or the
 * control right after one. AddEditorDialogTemplates is the only function outside the anonymous
 * namespace and must run before these ids are looked up.
 */
#include "resources/res_editor_dialogs.h"

#include "platform/ui/button.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/edit.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_box.h"
#include "platform/ui/static_control.h"
#include "resources/res_dialog_items.h"

namespace {

using plat::DialogItemTemplate;
using plat::DialogTemplate;
using plat::Rect;
using res_detail::Item;
using res_detail::Label;

using res_detail::kFace;
using res_detail::kTab;
// Style sets shared by the templates: a bordered edit that scrolls horizontally, a drop-down list
// with a scroll bar, an auto radio button and an auto check box all carry kTab. The owner-drawn
// button carries no kTab, so it is not a tab stop unless a caller adds kTab, as the two colour
// buttons of the settings dialog do.
constexpr unsigned kGroup = plat::kWsGroup;
constexpr unsigned kTextEdit = plat::kEsAutoHScroll | plat::kWsBorder | kTab;
constexpr unsigned kDropList = plat::kCbsDropDownList | plat::kWsVScroll | kTab;
constexpr unsigned kRadio = plat::kBsAutoRadioButton | kTab;
constexpr unsigned kCheck = plat::kBsAutoCheckBox | kTab;
constexpr unsigned kOwnerButton = plat::kBsOwnerDraw;

// A group box is given kIdStatic rather than a control id, so code cannot address it by id, and it
// has no tab stop.
DialogItemTemplate GroupBox(plat::StringView text, Rect rect)
{
    return Item(plat::kButtonClass, plat::kIdStatic, text, rect, plat::kBsGroupBox);
}

// A style passed in replaces the default as a whole rather than adding to it, so an override must
// carry kTab itself if the button is to stay a tab stop. kRadio and kCheck already include kTab.
DialogItemTemplate Button(int id, plat::StringView text, Rect rect, unsigned style = plat::kBsPushButton | kTab)
{
    return Item(plat::kButtonClass, id, text, rect, style);
}

// Edits start with empty text; any value is set by code at run time.
DialogItemTemplate Edit(int id, Rect rect, unsigned style = kTextEdit)
{
    return Item(plat::kEditClass, id, u"", rect, style);
}

// For the drop-downs, the rectangle's height is much larger than the row the control sits in. For
// example, the paper list at Rect(13, 19, 154, 140) is 121 units tall while the next row starts at
// 36.
DialogItemTemplate Combo(int id, Rect rect, unsigned style = kDropList)
{
    return Item(plat::kComboBoxClass, id, u"", rect, style);
}

// A single row: the search edit runs from x 7 to 160 and the find button from 167 to 222, both
// spanning y 7 to 21. The find button is the default push button, and the close button below it
// carries kIdCancel.
DialogTemplate FindTemplate()
{
    return DialogTemplate{kIddFind, u"查找", plat::Size(230, 42), kFace, 9,
        {
            Edit(kIdcFindText, Rect(7, 7, 160, 21)),
            Button(kIdcFindNext, u"查找", Rect(167, 7, 222, 21), plat::kBsDefPushButton | kTab),
            Button(plat::kIdCancel, u"关闭", Rect(167, 25, 222, 39)),
        }};
}

// The labels sit in x 7–35 and the edits in 37–170. The four buttons are stacked in the column
// 177–233 with tops 17 units apart (7, 24, 41, 58), so the last one ends at 72, inside the height
// of 78.
DialogTemplate ReplaceTemplate()
{
    return DialogTemplate{kIddReplace, u"替换", plat::Size(240, 78), kFace, 9,
        {
            Label(u"查找:", Rect(7, 9, 35, 19)),
            Edit(kIdcReplaceFindText, Rect(37, 7, 170, 21)),
            Label(u"替换:", Rect(7, 27, 35, 37)),
            Edit(kIdcReplaceText, Rect(37, 25, 170, 39)),
            Button(kIdcReplaceFindNext, u"查找", Rect(177, 7, 233, 21), plat::kBsDefPushButton | kTab),
            Button(kIdcReplaceOne, u"替换", Rect(177, 24, 233, 38)),
            Button(kIdcReplaceAll, u"全部替换", Rect(177, 41, 233, 55)),
            Button(plat::kIdCancel, u"关闭", Rect(177, 58, 233, 72)),
        }};
}

// Page size on the left above the page number, the running head on the right above the
// colours and the preview.
DialogTemplate DocSettingsTemplate()
{
    // Holds the same flags as kTextEdit; it is used for the six size and margin edits.
    const unsigned kSizeEdit = plat::kEsAutoHScroll | plat::kWsBorder | kTab;
    // Item order decides which control starts each group. The OK button carries kGroup and comes
    // first, ahead of Cancel and the preview. The paper list starts a new group. The portrait
    // radio starts the orientation pair, and the width edit, also marked kGroup, closes that pair.
    // Likewise the page-number radios are closed by the kGroup on the "first page" check box, and
    // the header radios are closed by the header face list. Adding a control between a radio set
    // and its closer would place the new control inside that set.
    return DialogTemplate{kIddDocSettings, u"文件设置", plat::Size(330, 248), kFace, 9,
        {
            Button(plat::kIdOk, u"确认", Rect(272, 118, 322, 132), plat::kBsDefPushButton | kTab | kGroup),
            Button(plat::kIdCancel, u"取消", Rect(272, 138, 322, 152)),
            Item(plat::kButtonClass, kIdcSettingsPreview, u"Preview", Rect(166, 158, 322, 241), kOwnerButton),
            GroupBox(u"页面尺寸", Rect(7, 7, 160, 112)),
            Combo(kIdcPaperList, Rect(13, 19, 154, 140), kDropList | kGroup),
            Button(kIdcPortrait, u"纵向", Rect(13, 36, 60, 46), kRadio | kGroup),
            Button(kIdcLandscape, u"横向", Rect(70, 36, 117, 46), kRadio),
            Label(u"页面宽度:", Rect(13, 54, 50, 64)),
            Edit(kIdcPaperWidth, Rect(52, 52, 80, 64), kSizeEdit | kGroup),
            Label(u"页面高度:", Rect(86, 54, 122, 64)),
            Edit(kIdcPaperHeight, Rect(124, 52, 152, 64), kSizeEdit),
            Label(u"左边距:", Rect(13, 70, 50, 80)),
            Edit(kIdcMarginLeft, Rect(52, 68, 80, 80), kSizeEdit),
            Label(u"右边距:", Rect(86, 70, 122, 80)),
            Edit(kIdcMarginRight, Rect(124, 68, 152, 80), kSizeEdit),
            Label(u"上边距:", Rect(13, 86, 50, 96)),
            Edit(kIdcMarginTop, Rect(52, 84, 80, 96), kSizeEdit),
            Label(u"下边距:", Rect(86, 86, 122, 96)),
            Edit(kIdcMarginBottom, Rect(124, 84, 152, 96), kSizeEdit),
            Label(u"(毫米)", Rect(124, 99, 154, 109)),
            GroupBox(u"页码设置", Rect(7, 116, 160, 196)),
            Button(kIdcPageNumberNone, u"无页码", Rect(13, 128, 50, 138), kRadio | kGroup),
            Button(kIdcPageNumberOfPages, u"共x页·第x页", Rect(52, 128, 112, 138), kRadio),
            Button(kIdcPageNumberOnly, u"第x页", Rect(114, 128, 156, 138), kRadio),
            Button(kIdcPageNumberOnFirst, u"首页打印页码", Rect(13, 142, 100, 152), kCheck | kGroup),
            Label(u"页码字体:", Rect(13, 158, 50, 168)),
            Combo(kIdcPageNumberFace, Rect(52, 156, 154, 240)),
            Label(u"页码字号:", Rect(13, 176, 50, 186)),
            Combo(kIdcPageNumberSize, Rect(52, 174, 154, 260)),
            GroupBox(u"眉文设置", Rect(166, 7, 322, 112)),
            Button(kIdcHeaderNone, u"无眉文", Rect(172, 19, 212, 29), kRadio | kGroup),
            Button(kIdcHeaderSingle, u"单眉文线", Rect(214, 19, 264, 29), kRadio),
            Button(kIdcHeaderDouble, u"双眉文线", Rect(266, 19, 316, 29), kRadio),
            Label(u"眉文字体:", Rect(172, 36, 209, 46)),
            Combo(kIdcHeaderFace, Rect(211, 34, 316, 120), kDropList | kGroup),
            Label(u"眉文字号:", Rect(172, 54, 209, 64)),
            Combo(kIdcHeaderSize, Rect(211, 52, 316, 140)),
            Label(u"眉文:", Rect(172, 72, 209, 82)),
            Edit(kIdcHeaderText, Rect(211, 70, 316, 82)),
            Button(kIdcHeaderOnFirst, u"首页打印眉文", Rect(172, 90, 260, 100), kCheck),
            Label(u"缺省文本颜色:", Rect(166, 120, 222, 130)),
            Item(plat::kButtonClass, kIdcDefaultTextColor, u"TextColor", Rect(224, 118, 264, 130), kOwnerButton | kTab),
            Label(u"缺省填充颜色:", Rect(166, 138, 222, 148)),
            Item(plat::kButtonClass, kIdcDefaultFillColor, u"FillColor", Rect(224, 136, 264, 148), kOwnerButton | kTab),
        }};
}

// Uses font size 10 where most templates use 9. Only the Western face list carries kCbsSort; the
// Chinese face list keeps the order in which items are added. The preview is an owner-drawn button
// with no tab stop, placed inside its group box (7–233 by 114–163).
DialogTemplate CharFontTemplate()
{
    return DialogTemplate{kIddCharFont, u"字体", plat::Size(240, 170), kFace, 10,
        {
            Button(plat::kIdOk, u"确定", Rect(160, 7, 233, 21), plat::kBsDefPushButton | kTab),
            Button(plat::kIdCancel, u"取消", Rect(160, 25, 233, 39)),
            Label(u"中文字体:", Rect(7, 9, 45, 19)),
            Combo(kIdcFontChinese, Rect(47, 7, 150, 120), kDropList | kGroup),
            Label(u"英文字体:", Rect(7, 27, 45, 37)),
            Combo(kIdcFontWestern, Rect(47, 25, 150, 140), kDropList | plat::kCbsSort),
            Label(u"字号:", Rect(7, 45, 45, 55)),
            Combo(kIdcFontSize, Rect(47, 43, 150, 160)),
            GroupBox(u"字体效果", Rect(7, 62, 150, 110)),
            Button(kIdcFontBold, u"粗体", Rect(13, 74, 60, 84), kCheck),
            Button(kIdcFontItalic, u"斜体", Rect(70, 74, 117, 84), kCheck),
            Button(kIdcFontUnderline, u"单下划线", Rect(13, 92, 58, 102), kCheck),
            Button(kIdcFontDoubleUnderline, u"双下划线", Rect(60, 92, 105, 102), kCheck),
            Button(kIdcFontDotted, u"点线", Rect(107, 92, 145, 102), kCheck),
            GroupBox(u"字体预览", Rect(7, 114, 233, 163)),
            Item(plat::kButtonClass, kIdcFontPreview, u"", Rect(13, 125, 227, 157), kOwnerButton),
        }};
}

// Four radio buttons, kIdcDateFormatFirst to kIdcDateFormatFirst + 3 (3501 to 3504, which equals
// kIdcDateFormatLast), stacked 18 units apart with empty captions in the template. The kGroup on
// the insert button ends the radio set, so arrow keys cycle through the four formats only.
DialogTemplate InsertDateTemplate()
{
    return DialogTemplate{kIddInsertDate, u"插入日期", plat::Size(172, 100), kFace, 10,
        {
            GroupBox(u"日期格式", Rect(7, 7, 110, 93)),
            Button(kIdcDateFormatFirst, u"", Rect(13, 19, 104, 31), kRadio | kGroup),
            Button(kIdcDateFormatFirst + 1, u"", Rect(13, 37, 104, 49), kRadio),
            Button(kIdcDateFormatFirst + 2, u"", Rect(13, 55, 104, 67), kRadio),
            Button(kIdcDateFormatFirst + 3, u"", Rect(13, 73, 104, 85), kRadio),
            Button(plat::kIdOk, u"插入", Rect(118, 7, 165, 21), plat::kBsDefPushButton | kTab | kGroup),
            Button(plat::kIdCancel, u"取消", Rect(118, 25, 165, 39)),
        }};
}

// The destination above the range and copies; the file name serves "PDF 文件" alone.
DialogTemplate PrintTemplate()
{
    // The kGroup on the "from" edit ends the all/range radio pair, so the edits that follow are
    // not part of it. The copies edit sits below the range group box (which ends at y 100), and
    // the OK and Cancel buttons take the right column from x 187 to 233.
    return DialogTemplate{kIddPrint, u"打印", plat::Size(240, 150), kFace, 9,
        {
            Label(u"打印机:", Rect(7, 9, 45, 19)),
            Combo(kIdcPrintDestination, Rect(47, 7, 180, 100), kDropList | kGroup),
            Label(u"文件名:", Rect(7, 27, 45, 37)),
            Edit(kIdcPrintFileName, Rect(47, 25, 180, 37)),
            GroupBox(u"打印范围", Rect(7, 44, 180, 100)),
            Button(kIdcPrintAll, u"全部", Rect(13, 56, 80, 66), kRadio | kGroup),
            Button(kIdcPrintRange, u"页码范围", Rect(13, 72, 80, 82), kRadio),
            Label(u"从:", Rect(84, 72, 96, 82)),
            Edit(kIdcPrintFrom, Rect(98, 70, 128, 82), kTextEdit | kGroup),
            Label(u"到:", Rect(134, 72, 146, 82)),
            Edit(kIdcPrintTo, Rect(148, 70, 176, 82)),
            Label(u"份数:", Rect(7, 110, 45, 120)),
            Edit(kIdcPrintCopies, Rect(47, 108, 80, 120)),
            Button(plat::kIdOk, u"确定", Rect(187, 7, 233, 21), plat::kBsDefPushButton | kTab | kGroup),
            Button(plat::kIdCancel, u"取消", Rect(187, 25, 233, 39)),
        }};
}

// The texts the build and the project give are filled in when the box opens.
DialogTemplate AboutTemplate()
{
    // Only the OK button can close the box. The icon is an owner-drawn button with no tab stop.
    // The two link items use kLinkStaticClass instead of a standard class.
    return DialogTemplate{kIddAbout, u"关于 Quiln", plat::Size(220, 108), kFace, 9,
        {
            Item(plat::kButtonClass, kIdcAboutIcon, u"", Rect(10, 10, 32, 32), kOwnerButton),
            Item(plat::kStaticClass, kIdcAboutName, u"Quiln", Rect(40, 10, 210, 20), plat::kSsLeft),
            Item(plat::kStaticClass, kIdcAboutMaker, u"", Rect(40, 24, 210, 34), plat::kSsLeft),
            Item(plat::kStaticClass, kIdcAboutCopyright, u"", Rect(40, 38, 210, 48), plat::kSsLeft),
            Label(u"公司网址：", Rect(40, 54, 80, 64)),
            Item(kLinkStaticClass, kIdcAboutWebLink, u"", Rect(82, 54, 210, 64), plat::kSsLeft),
            Label(u"交流信箱：", Rect(40, 70, 80, 80)),
            Item(kLinkStaticClass, kIdcAboutMailLink, u"", Rect(82, 70, 210, 80), plat::kSsLeft),
            Button(plat::kIdOk, u"确定", Rect(85, 88, 135, 102), plat::kBsDefPushButton | kTab),
        }};
}

// The error or word over the suggestions on the left, the replacement and the buttons
// on the right; the word dialog has two more buttons.
DialogTemplate SpellTemplate(int id, bool word)
{
    // A report-style list view that allows one selection at a time, with a border and a tab stop.
    constexpr unsigned kSuggestionList = plat::kLvsReport | plat::kLvsSingleSel | plat::kLvsShowSelAlways |
                                         plat::kWsBorder | kTab;
    // The height depends on the variant: 150 for the word dialog and 118 for the sentence dialog.
    // Both variants share the text line, the suggestion list on the left, and the replacement edit
    // with the replace and ignore buttons on the right, at tops 44 and 62.
    DialogTemplate t{id, u"拼写检查", plat::Size(250, word ? 150 : 118), kFace, 9,
        {
            Item(plat::kStaticClass, kIdcSpellText, u"", Rect(7, 7, 243, 19), plat::kSsLeft),
            Item(plat::kListViewClass, kIdcSpellSuggestions, u"", Rect(7, 24, 140, 110), kSuggestionList),
            Edit(kIdcSpellReplacement, Rect(147, 24, 243, 38)),
            Button(kIdcSpellReplace, u"替换", Rect(175, 44, 243, 58), plat::kBsDefPushButton | kTab),
            Button(kIdcSpellIgnore, u"忽略", Rect(175, 62, 243, 76)),
        }};
    // The word dialog adds "ignore all" and "add" at tops 80 and 98, continuing the column's
    // 18-unit step.
    if (word) {
        t.items.push_back(Button(kIdcSpellIgnoreAll, u"全部忽略", Rect(175, 80, 243, 94)));
        t.items.push_back(Button(kIdcSpellAdd, u"添加", Rect(175, 98, 243, 112)));
    }
    // The exit button is appended last so it follows whichever buttons exist. In the word dialog
    // it spans y 116–130 of 150; in the sentence dialog it takes the slot the word dialog gives
    // "ignore all", y 80–94 of 118.
    t.items.push_back(Button(plat::kIdCancel, u"退出", Rect(175, word ? 116 : 80, 243, word ? 130 : 94)));
    return t;
}

} // namespace

// Uses operator[] and assignment, so an entry already in the table under one of these ids is
// replaced. The two spelling templates come from one builder that receives the same id as their
// key, so each template's own id matches its entry.
void AddEditorDialogTemplates(std::map<int, plat::DialogTemplate>& table)
{
    table[kIddFind] = FindTemplate();
    table[kIddReplace] = ReplaceTemplate();
    table[kIddDocSettings] = DocSettingsTemplate();
    table[kIddCharFont] = CharFontTemplate();
    table[kIddInsertDate] = InsertDateTemplate();
    table[kIddAbout] = AboutTemplate();
    table[kIddPrint] = PrintTemplate();
    table[kIddSpellSentence] = SpellTemplate(kIddSpellSentence, false);
    table[kIddSpellWord] = SpellTemplate(kIddSpellWord, true);
}
