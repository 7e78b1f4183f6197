// The templates of the editor's own dialogs: find and replace, the document settings, the
// font and date dialogs and the About box.
#pragma once
#include <map>

#include "platform/ui/dialog_template.h"

enum ResEditorDialogId : int {
    kIddInsertDate = 225,
    kIddCharFont = 2350,
    kIddAbout = 7100,
    kIddDocSettings = 7161,
    kIddFind = 7162,
    kIddReplace = 7170,
    kIddPrint = 7185,
    kIddSpellSentence = 7181,
    kIddSpellWord = 7182,
};

enum ResEditorControlId : int {
    // find (7162) and replace (7170)
    kIdcFindText = 1065,
    kIdcFindNext = 1066,
    kIdcReplaceFindText = 1067,
    kIdcReplaceFindNext = 1068,
    kIdcReplaceOne = 1069,
    kIdcReplaceAll = 1070,
    kIdcReplaceText = 1071,
    // document settings (7161)
    kIdcSettingsPreview = 3401,
    kIdcPaperWidth = 3402,
    kIdcPaperHeight = 3403,
    kIdcMarginLeft = 3404,
    kIdcMarginRight = 3405,
    kIdcMarginTop = 3406,
    kIdcMarginBottom = 3407,
    kIdcPageNumberNone = 3408, // … 3410: the three page-number styles
    kIdcPageNumberOfPages = 3409,
    kIdcPageNumberOnly = 3410,
    kIdcPageNumberOnFirst = 3411,
    kIdcHeaderNone = 3412,     // … 3414: no header, single rule, double rule
    kIdcHeaderSingle = 3413,
    kIdcHeaderDouble = 3414,
    kIdcHeaderFace = 3415,
    kIdcHeaderSize = 3416,
    kIdcHeaderOnFirst = 3417,
    kIdcPageNumberFace = 3418,
    kIdcPageNumberSize = 3419,
    kIdcDefaultTextColor = 3420,
    kIdcDefaultFillColor = 3421,
    kIdcHeaderText = 3422,
    kIdcPaperList = 3423,
    kIdcPortrait = 3424,
    kIdcLandscape = 3425,
    // font (2350)
    kIdcFontChinese = 2351,
    kIdcFontWestern = 2352,
    kIdcFontSize = 2353,
    kIdcFontBold = 2354,
    kIdcFontItalic = 2355,
    kIdcFontUnderline = 2357,
    kIdcFontDoubleUnderline = 2358,
    kIdcFontDotted = 2359,
    kIdcFontPreview = 2360,
    // date (225): the four formats
    kIdcDateFormatFirst = 3501,
    kIdcDateFormatLast = 3504,
    // print (7185)
    kIdcPrintAll = 1056,
    kIdcPrintRange = 1058,
    kIdcPrintDestination = 1139,
    kIdcPrintFrom = 1152,
    kIdcPrintTo = 1153,
    kIdcPrintCopies = 1154,
    kIdcPrintFileName = 1155,
    // spelling (7181 sentence, 7182 word)
    kIdcSpellSuggestions = 1420,
    kIdcSpellText = 1421,
    kIdcSpellReplacement = 1422,
    kIdcSpellReplace = 1423,
    kIdcSpellIgnore = 1424,
    kIdcSpellAdd = 1425,
    kIdcSpellIgnoreAll = 1426,
    // About (7100)
    kIdcAboutMailLink = 9020,
    kIdcAboutWebLink = 9022,
    kIdcAboutName = 9030,      // name and version
    kIdcAboutMaker = 9031,
    kIdcAboutCopyright = 9032,
    kIdcAboutIcon = 9033,      // the product's icon, drawn by the box
};

// The class of the About box's two links (a static shown as a link), which the editor
// registers.
inline constexpr char16_t kLinkStaticClass[] = u"QuilnLinkStatic";

// The longest text the search and replacement edits take, in UTF-16 units.
constexpr int kFindTextLimit = 1023;

// Adds the templates to the module's table.
void AddEditorDialogTemplates(std::map<int, plat::DialogTemplate>& table);
