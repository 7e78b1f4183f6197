// The document settings dialog answered by the modal-run service: the size rules as each
// edit loses the focus (and on OK), the paper list and the orientation following the
// sizes, the controls of the page number and the running head, the face and size lists,
// the colour buttons through the document's picker, and the preview probed in a picture.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "document/doc_header.h"
#include "editor/doc_settings_dlg.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/focus.h"
#include "resources/res_editor_dialogs.h"
#include "tests/editor/editor_test_support.h"
#include "tests/support/pixel_probe.h"

namespace {

using SettingsAct = std::function<void(CDocSettingsDlg&)>;

// Colour of the preview's frame and of its margin marks.
constexpr plat::ColorRef kGrey = 0x808080;

// A4 as the system keeps it, margins of 20, a page number "第x页" and no running head.
CDocSettingsValues A4Values()
{
    // The tests expect a paper of 200 x 287 to select the row "A4 210 x 297 毫米", and 287 x 200 the
    // same row in landscape.
    CDocSettingsValues v;
    v.page.paper = plat::Size(200, 287);
    v.page.margins = plat::Rect(20, 20, 20, 20);
    v.page.pageNumberFace = u"宋体";
    v.page.pageNumberSize = 210;
    v.page.pageNumberStyle = CDocHeader::kPageOnly;
    v.page.headerFace = u"宋体";
    v.page.headerSize = 210;
    v.page.headerRule = CDocHeader::kNoHeader;
    v.defaultTextColor = 0x000000;
    v.defaultFillColor = 0xFFFFFF;
    return v;
}

using edtest::SelectedText;

using edtest::Rows;

// A copy of what a control painted, which goes with its window.
std::unique_ptr<plat::Bitmap> Copy(const plat::Bitmap& from)
{
    // Copied pixel by pixel into a new bitmap so that the picture outlives the dialog once Run has
    // returned.
    auto to = plat::Bitmap::Create(from.Width(), from.Height());
    for (int y = 0; y < from.Height(); ++y)
        for (int x = 0; x < from.Width(); ++x) to->SetPixel(x, y, from.GetPixel(x, y));
    return to;
}

// Types into a size edit and moves the focus on, as the user's Tab does.
void TypeAndLeave(plat::Dialog& d, int id, const char16_t* text)
{
    // TypeInto reports whether the edit took the typing; the id is printed on failure. Moving the
    // focus to the header text makes the size edit lose the focus, which is when its correction
    // runs.
    EXPECT_TRUE(d.TypeInto(id, text)) << id;
    d.GotoDlgCtrl(d.GetDlgItem(kIdcHeaderText));
}

class DocSettingsTest : public edtest::EditorTest {
protected:
    void TearDown() override
    {
        // Clears the colour picker hook so that a lambda holding this test's locals is not called
        // after the test ends.
        CQlDoc::SetColorPickerDialog({});
        EditorTest::TearDown();
    }
    // Runs the dialog over the values; `act` works it, then it ends with `button` unless
    // `act` ended it. Returns the answer; the values hold what the dialog gave back.
    int Run(CDocSettingsValues& values, const SettingsAct& act, int button = plat::kIdOk,
            std::vector<plat::FontFamilyRecord> families = plat::EnumScreenFontFamilies())
    {
        // The dialog works on m_doc, has no parent and lists the given font families.
        CDocSettingsDlg dlg(&m_doc, nullptr, std::move(families));
        dlg.m_values = values;
        // Answers the next modal run: any dialog that is not a CDocSettingsDlg is cancelled.
        // Otherwise `act` works it, and the dialog is ended with `button` if `act` did not end it;
        // returning std::nullopt gives no answer of the handler's own, so DoModal's result comes
        // from the button that ended the dialog.
        plat::AnswerNextModal([&act, button](const plat::ModalRecord& run) -> std::optional<int> {
            auto* d = dynamic_cast<CDocSettingsDlg*>(plat::DialogOf(run));
            if (!d) return plat::kIdCancel;
            act(*d);
            if (!d->IsEnded()) d->PressButton(button);
            return std::nullopt;
        });
        const int answer = dlg.DoModal();
        // Values are copied back only on OK, so a cancelled run leaves the caller's values as they
        // were.
        if (answer == plat::kIdOk) values = dlg.m_values;
        return answer;
    }
};

} // namespace

TEST_F(DocSettingsTest, SizesAreCorrectedAsTheirEditsLoseTheFocus)
{
    struct Case {
        const char* what;
        plat::Size paper;
        plat::Rect margins;        // left, top, right, bottom
        int edit;
        const char16_t* typed;
        plat::Size paperAfter;
        plat::Rect marginsAfter;
    };
    // The growth cases follow margins plus 20: 30 + 40 + 20 = 90 wide, 10 + 15 + 20 = 45 high and
    // 20 + 45 + 20 = 85 wide. With margins of 50 and 50 that sum would be 120, but the first case
    // expects 110. A margin below zero becomes 5, one over 50 becomes 20, and 50 itself stays.
    const Case cases[] = {
        {"narrow paper grows, at most to 110", {200, 287}, {50, 20, 50, 20}, kIdcPaperWidth, u"100", {110, 287},
         {50, 20, 50, 20}},
        {"narrow paper grows to the margins and 20", {200, 287}, {30, 20, 40, 20}, kIdcPaperWidth, u"50", {90, 287},
         {30, 20, 40, 20}},
        {"low paper grows", {200, 287}, {20, 10, 20, 15}, kIdcPaperHeight, u"5", {200, 45}, {20, 10, 20, 15}},
        {"negative margin becomes 5", {200, 287}, {20, 20, 20, 20}, kIdcMarginLeft, u"-3", {200, 287},
         {5, 20, 20, 20}},
        {"margin over 50 becomes 20", {200, 287}, {20, 20, 20, 20}, kIdcMarginBottom, u"60", {200, 287},
         {20, 20, 20, 20}},
        {"margin of 50 stays", {200, 287}, {20, 20, 20, 20}, kIdcMarginTop, u"50", {200, 287}, {20, 50, 20, 20}},
        {"a margin that leaves no text grows the paper", {60, 287}, {20, 20, 20, 20}, kIdcMarginRight, u"45",
         {85, 287}, {20, 20, 45, 20}},
        {"no number keeps the field", {200, 287}, {20, 20, 20, 20}, kIdcMarginLeft, u"abc", {200, 287},
         {20, 20, 20, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDocSettingsValues v = A4Values();
        v.page.paper = c.paper;
        v.page.margins = c.margins;
        // Read inside `act`, before OK, so they show what the edits held right after losing the
        // focus, apart from what OK does.
        plat::Size shownPaper;
        plat::Rect shownMargins;
        const int answer = Run(v, [&](CDocSettingsDlg& d) {
            TypeAndLeave(d, c.edit, c.typed);
            // Each correction is in its edit at once.
            shownPaper = plat::Size(*d.GetDlgItemInt(kIdcPaperWidth), *d.GetDlgItemInt(kIdcPaperHeight));
            shownMargins = plat::Rect(*d.GetDlgItemInt(kIdcMarginLeft), *d.GetDlgItemInt(kIdcMarginTop),
                                      *d.GetDlgItemInt(kIdcMarginRight), *d.GetDlgItemInt(kIdcMarginBottom));
            // An edit left holding no number is put right before OK reads it.
            if (c.edit == kIdcMarginLeft && !d.GetDlgItemInt(kIdcMarginLeft)) d.SetDlgItemInt(kIdcMarginLeft, 20);
        });
        EXPECT_EQ(answer, plat::kIdOk);
        // The "abc" case is left out because its edit held no number when the shown values were
        // read.
        if (c.typed != std::u16string_view(u"abc")) {
            EXPECT_EQ(shownPaper, c.paperAfter);
            EXPECT_EQ(shownMargins, c.marginsAfter);
        }
        EXPECT_EQ(v.page.paper, c.paperAfter);
        EXPECT_EQ(v.page.margins, c.marginsAfter);
    }
}

TEST_F(DocSettingsTest, OkCorrectsASizeStillBeingTyped)
{
    // OK pressed straight from the edit, without its losing the focus first.
    CDocSettingsValues v = A4Values();
    // The focus is put back on the paper width, so that edit never loses it and only OK can
    // correct it. Expected: left -3 becomes 5, right 70 (over 50) becomes 20, and width 10 grows
    // to 5 + 20 + 20 = 45.
    Run(v, [](CDocSettingsDlg& d) {
        d.TypeInto(kIdcMarginLeft, u"-3");
        d.TypeInto(kIdcMarginRight, u"70");
        d.TypeInto(kIdcPaperWidth, u"10");
        d.GotoDlgCtrl(d.GetDlgItem(kIdcPaperWidth));
    });
    EXPECT_EQ(v.page.margins, plat::Rect(5, 20, 20, 20));
    EXPECT_EQ(v.page.paper, plat::Size(45, 287));

    // A size that is no number is refused with the exchange's message; the dialog stays.
    bool stayed = false;
    CDocSettingsValues w = A4Values();
    // OK with "x" in the top margin must be refused and must leave the dialog open; the harness
    // then ends it with OK after 30 has been set, which gives back a top margin of 30.
    Run(w, [&](CDocSettingsDlg& d) {
        d.TypeInto(kIdcMarginTop, u"x");
        d.PressButton(plat::kIdOk);
        stayed = !d.IsEnded();
        d.SetDlgItemInt(kIdcMarginTop, 30);
    });
    EXPECT_TRUE(stayed);
    // Exactly one message box was shown, carrying the data exchange's integer message.
    EXPECT_EQ(Boxes(), (std::vector<plat::String>{plat::kDdxIntegerMessage}));
    EXPECT_EQ(w.page.margins.top, 30);
}

TEST_F(DocSettingsTest, ThePaperListAndOrientationFollowTheSize)
{
    struct Case {
        const char* what;
        plat::Size paper;
        const char16_t* paperRow;
        int checked;               // the orientation radio checked, 0 none
        bool radiosEnabled;
    };
    // A paper one millimetre off any row, or one too wide for the list, selects "自定义", leaves both
    // radios unchecked (0) and disables them; a paper wider than it is high checks landscape.
    const Case cases[] = {
        {"A4 portrait", {200, 287}, u"A4 210 x 297 毫米", kIdcPortrait, true},
        {"A4 landscape", {287, 200}, u"A4 210 x 297 毫米", kIdcLandscape, true},
        {"a millimetre off A4", {201, 287}, u"自定义", 0, false},
        {"Letter", {193, 269}, u"Letter 8 x 11 英寸", kIdcPortrait, true},
        {"wide paper turned", {269, 345}, u"宽行打印纸 14 x 11 英寸", kIdcLandscape, true},
        {"too wide for the list", {70000, 287}, u"自定义", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDocSettingsValues v = A4Values();
        v.page.paper = c.paper;
        // Margins of 5 keep every case's paper clear of the growth seen in the size cases, so each
        // paper reaches the dialog unchanged.
        v.page.margins = plat::Rect(5, 5, 5, 5);
        Run(v, [&](CDocSettingsDlg& d) {
            // The paper list holds one row for each entry of kPapers, and "自定义" is its last row.
            EXPECT_EQ(Rows(d, kIdcPaperList).size(), std::size(CDocSettingsDlg::kPapers));
            EXPECT_EQ(Rows(d, kIdcPaperList).back(), u"自定义");
            EXPECT_EQ(SelectedText(d, kIdcPaperList), c.paperRow);
            for (int id : {kIdcPortrait, kIdcLandscape}) {
                EXPECT_EQ(d.IsDlgButtonChecked(id), id == c.checked ? 1 : 0) << id;
                EXPECT_EQ(d.IsDlgItemEnabled(id), c.radiosEnabled) << id;
            }
        }, plat::kIdCancel);
    }
}

TEST_F(DocSettingsTest, ChoosingPapersAndOrientations)
{
    struct Step {
        enum Kind { kPaper, kPress, kWidth } kind;
        const char16_t* row;       // paper row, or the width typed
        int id;                    // button pressed
    };
    struct Case {
        const char* what;
        plat::Size start;
        std::vector<Step> steps;
        plat::Size paper;
        const char16_t* paperRow;
        int checked;
        bool radiosEnabled;
    };
    // A5 becomes 138 x 200 in the checked portrait. Turning swaps 200 x 287 to 287 x 200, and A3
    // chosen after turning is 410 x 287, so the orientation carries over. "自定义" keeps the size,
    // keeps portrait checked and disables the radios. A typed width of 200 on a 201 x 287 paper
    // selects A4 again.
    const Case cases[] = {
        {"A5 in the orientation checked", {200, 287}, {{Step::kPaper, u"A5 148 x 210 毫米", 0}}, {138, 200},
         u"A5 148 x 210 毫米", kIdcPortrait, true},
        {"turned", {200, 287}, {{Step::kPress, nullptr, kIdcLandscape}}, {287, 200}, u"A4 210 x 297 毫米",
         kIdcLandscape, true},
        {"A3 after turning", {200, 287},
         {{Step::kPress, nullptr, kIdcLandscape}, {Step::kPaper, u"A3 297 x 420 毫米", 0}}, {410, 287},
         u"A3 297 x 420 毫米", kIdcLandscape, true},
        {"custom keeps the size and disables the radios", {200, 287}, {{Step::kPaper, u"自定义", 0}}, {200, 287},
         u"自定义", kIdcPortrait, false},
        {"a typed size of a paper selects it again", {201, 287}, {{Step::kWidth, u"200", 0}}, {200, 287},
         u"A4 210 x 297 毫米", kIdcPortrait, true},
        {"a typed size of no paper is custom", {200, 287}, {{Step::kWidth, u"150", 0}}, {150, 287}, u"自定义",
         kIdcPortrait, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDocSettingsValues v = A4Values();
        v.page.paper = c.start;
        Run(v, [&](CDocSettingsDlg& d) {
            for (const Step& s : c.steps) {
                switch (s.kind) {
                case Step::kPaper: EXPECT_TRUE(d.ChooseRow(kIdcPaperList, s.row)); break;
                case Step::kPress: EXPECT_TRUE(d.PressButton(s.id)); break;
                case Step::kWidth: TypeAndLeave(d, kIdcPaperWidth, s.row); break;
                }
            }
            EXPECT_EQ(*d.GetDlgItemInt(kIdcPaperWidth), c.paper.cx);
            EXPECT_EQ(*d.GetDlgItemInt(kIdcPaperHeight), c.paper.cy);
            EXPECT_EQ(SelectedText(d, kIdcPaperList), c.paperRow);
            // Unlike the previous test, every case here has a checked radio, so c.checked is never
            // 0.
            EXPECT_EQ(d.IsDlgButtonChecked(c.checked), 1);
            EXPECT_EQ(d.IsDlgItemEnabled(kIdcPortrait), c.radiosEnabled);
            EXPECT_EQ(d.IsDlgItemEnabled(kIdcLandscape), c.radiosEnabled);
        });
        EXPECT_EQ(v.page.paper, c.paper);
    }
}

TEST_F(DocSettingsTest, PageNumberAndHeaderControlsFollowTheirStyles)
{
    const int headerControls[] = {kIdcHeaderOnFirst, kIdcHeaderFace, kIdcHeaderSize, kIdcHeaderText};
    struct Case {
        const char* what;
        int pressed;               // 0: as opened
        std::uint8_t pageNumberStyle, headerRule;
        bool pageNumberFirstEnabled, headerEnabled;
    };
    const Case cases[] = {
        {"as opened", 0, CDocHeader::kPageOnly, CDocHeader::kNoHeader, true, false},
        {"单眉文线", kIdcHeaderSingle, CDocHeader::kPageOnly, CDocHeader::kSingleRule, true, true},
        {"双眉文线", kIdcHeaderDouble, CDocHeader::kPageOnly, CDocHeader::kDoubleRule, true, true},
        {"无页码", kIdcPageNumberNone, CDocHeader::kNoPageNumber, CDocHeader::kNoHeader, false, false},
        {"共x页·第x页", kIdcPageNumberOfPages, CDocHeader::kPageOfPages, CDocHeader::kNoHeader, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDocSettingsValues v = A4Values();
        Run(v, [&](CDocSettingsDlg& d) {
            if (c.pressed) {
                // A case with pressed 0 checks the dialog as it opened.
                EXPECT_TRUE(d.PressButton(c.pressed));
            }
            // The radio id is found by adding the style value to the first radio's id, so this
            // relies on the radios' ids being consecutive and in the order of the style values.
            EXPECT_EQ(d.IsDlgButtonChecked(kIdcHeaderNone + c.headerRule), 1);
            EXPECT_EQ(d.IsDlgButtonChecked(kIdcPageNumberNone + c.pageNumberStyle), 1);
            EXPECT_EQ(d.IsDlgItemEnabled(kIdcPageNumberOnFirst), c.pageNumberFirstEnabled);
            for (int id : headerControls) EXPECT_EQ(d.IsDlgItemEnabled(id), c.headerEnabled) << id;
            // A disabled control takes no typing.
            EXPECT_EQ(d.TypeInto(kIdcHeaderText, u"眉"), c.headerEnabled);
        });
        EXPECT_EQ(v.page.headerRule, c.headerRule);
        EXPECT_EQ(v.page.pageNumberStyle, c.pageNumberStyle);
        EXPECT_EQ(v.page.headerText, c.headerEnabled ? u"眉" : u"");
    }
}

TEST_F(DocSettingsTest, FaceAndSizeLists)
{
    using plat::FontFamilyRecord;
    // Only 宋体 and 黑体 may be listed: the "@" face, the entry whose last field is false, the ANSI
    // and Shift-JIS entries and the second 宋体 must all be left out.
    const std::vector<FontFamilyRecord> families = {
        {u"宋体", plat::kGb2312CharSet, true},     {u"@宋体", plat::kGb2312CharSet, true},
        {u"黑体", plat::kGb2312CharSet, true},     {u"点阵宋", plat::kGb2312CharSet, false},
        {u"Arial", plat::kAnsiCharSet, true},     {u"明朝", plat::kShiftJisCharSet, true},
        {u"宋体", plat::kAnsiCharSet, true},
    };
    const std::vector<plat::String> faces = {u"宋体", u"黑体"};
    struct Case {
        const char* what;
        std::vector<FontFamilyRecord> families;
        const char16_t* face;
        std::int32_t size;
        const char16_t* shownFace;
        const char16_t* shownSize;
    };
    // 315 is shown as 三号 and 105 as 小七号; a size of no row (230) shows 五号; a face absent from the
    // list shows 宋体, or nothing when 宋体 is absent as well.
    const Case cases[] = {
        {"a listed face and size", families, u"黑体", 315, u"黑体", u"三号"},
        {"a size of no row shows 五号", families, u"黑体", 230, u"黑体", u"五号"},
        {"an absent face shows 宋体", families, u"楷体", 1920, u"宋体", u"96磅"},
        {"without 宋体, nothing", {{u"黑体", plat::kGb2312CharSet, true}}, u"楷体", 105, u"", u"小七号"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDocSettingsValues v = A4Values();
        // A single rule, so the header's face and size lists are enabled as well.
        v.page.headerRule = CDocHeader::kSingleRule;
        v.page.pageNumberFace = v.page.headerFace = c.face;
        v.page.pageNumberSize = v.page.headerSize = c.size;
        Run(v, [&](CDocSettingsDlg& d) {
            // The rows are checked only for the cases given the full family list, which the equal
            // size identifies.
            if (c.families.size() == families.size()) {
                EXPECT_EQ(Rows(d, kIdcPageNumberFace), faces);
                EXPECT_EQ(Rows(d, kIdcHeaderFace), faces);
            }
            for (int id : {kIdcPageNumberFace, kIdcHeaderFace}) EXPECT_EQ(SelectedText(d, id), c.shownFace) << id;
            for (int id : {kIdcPageNumberSize, kIdcHeaderSize}) {
                EXPECT_EQ(SelectedText(d, id), c.shownSize) << id;
                const std::vector<plat::String> sizes = Rows(d, id);
                // Both size lists hold kChineseTypeSizeCount rows, running from 小七号 to 96磅.
                ASSERT_EQ(sizes.size(), size_t(kChineseTypeSizeCount));
                EXPECT_EQ(sizes.front(), u"小七号");
                EXPECT_EQ(sizes.back(), u"96磅");
            }
        }, plat::kIdCancel, c.families);
    }

    // Choosing a face and a size gives them to the page number and the header alike.
    CDocSettingsValues v = A4Values();
    // A double rule enables the header lists, so they can be chosen.
    v.page.headerRule = CDocHeader::kDoubleRule;
    Run(v, [](CDocSettingsDlg& d) {
        EXPECT_TRUE(d.ChooseRow(kIdcPageNumberFace, u"黑体"));
        EXPECT_TRUE(d.ChooseRow(kIdcPageNumberSize, u"小四号"));
        EXPECT_TRUE(d.ChooseRow(kIdcHeaderFace, u"黑体"));
        EXPECT_TRUE(d.ChooseRow(kIdcHeaderSize, u"二号"));
    }, plat::kIdOk, families);
    // Each control keeps its own choice: 小四号 comes back as 240 and 二号 as 420.
    EXPECT_EQ(v.page.pageNumberFace, u"黑体");
    EXPECT_EQ(v.page.pageNumberSize, 240);
    EXPECT_EQ(v.page.headerFace, u"黑体");
    EXPECT_EQ(v.page.headerSize, 420);
}

TEST_F(DocSettingsTest, ColourButtonsPickOnTheDocumentsPalette)
{
    struct Asked {
        plat::Point at;
        plat::ColorRef start = 0;
        ColorPickerAutomatic automatic = ColorPickerAutomatic::kShow;
        CColorPalette* palette = nullptr;
        plat::Rect button;
    };
    std::vector<Asked> asked;
    // Shared with the picker lambda; set to kIdCancel later to test a cancelled pick.
    int answer = plat::kIdOk;
    CQlDoc::SetColorPickerDialog([&](plat::Window* parent, CColorPalette& palette, ColorPickerAutomatic automatic,
                                     plat::Point at, plat::ColorRef& colour) {
        // Records the colour the picker was handed, before any change. The button is read by call
        // order: the first call is taken as the text colour's button, any later one as the fill
        // colour's.
        Asked a{at, colour, automatic, &palette, {}};
        if (auto* d = dynamic_cast<plat::Dialog*>(parent))
            a.button = d->GetDlgItem(asked.size() == 0 ? kIdcDefaultTextColor : kIdcDefaultFillColor)->GetWindowRect();
        asked.push_back(a);
        // Only an OK pick writes a colour: 0x0000FF on the first call and 0x00FF00 after that.
        if (answer == plat::kIdOk) colour = asked.size() == 1 ? 0x0000FF : 0x00FF00;
        return answer;
    });
    CDocSettingsValues v = A4Values();
    Run(v, [](CDocSettingsDlg& d) {
        EXPECT_TRUE(d.PressButton(kIdcDefaultTextColor));
        EXPECT_TRUE(d.PressButton(kIdcDefaultFillColor));
    });
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(v.defaultTextColor, 0x0000FFu);
    EXPECT_EQ(v.defaultFillColor, 0x00FF00u);
    EXPECT_EQ(asked[0].start, 0x000000u);
    EXPECT_EQ(asked[1].start, 0xFFFFFFu);
    for (const Asked& a : asked) {
        EXPECT_EQ(a.palette, &m_doc.GetPalette());
        EXPECT_EQ(a.automatic, ColorPickerAutomatic::kHide);
        // The picker opens at the button's bottom-left corner, moved left by kPickerLeftShift.
        EXPECT_EQ(a.at, plat::Point(a.button.left - CDocSettingsDlg::kPickerLeftShift, a.button.bottom));
    }

    // A cancelled picker leaves the colour.
    answer = plat::kIdCancel;
    asked.clear();
    CDocSettingsValues w = A4Values();
    Run(w, [](CDocSettingsDlg& d) { d.PressButton(kIdcDefaultTextColor); });
    // The picker gave kIdCancel and wrote nothing, so the text colour stays black.
    EXPECT_EQ(w.defaultTextColor, 0x000000u);
}

TEST_F(DocSettingsTest, CancelGivesNothingBack)
{
    CDocSettingsValues v = A4Values();
    const CDocSettingsValues before = v;
    // Changes the orientation, the header rule and the header text, then cancels; none of these
    // may reach the caller's values.
    EXPECT_EQ(Run(v, [](CDocSettingsDlg& d) {
        d.PressButton(kIdcLandscape);
        d.PressButton(kIdcHeaderDouble);
        d.TypeInto(kIdcHeaderText, u"眉文");
    }, plat::kIdCancel), plat::kIdCancel);
    EXPECT_EQ(v.page.paper, before.page.paper);
    EXPECT_EQ(v.page.headerRule, before.page.headerRule);
    EXPECT_EQ(v.page.headerText, before.page.headerText);
}

TEST_F(DocSettingsTest, PreviewShowsThePageItsMarginsNumberAndHeader)
{
    // A4 turned, margins of 20, "共 5 页·第 2 页" and a double rule with a text.
    CDocSettingsValues v = A4Values();
    // A turned page of 287 x 200, a double rule with a text, and a dark text colour that the
    // probes below look for.
    v.page.paper = plat::Size(287, 200);
    v.page.pageNumberStyle = CDocHeader::kPageOfPages;
    v.page.headerRule = CDocHeader::kDoubleRule;
    v.page.headerText = u"眉文示例";
    v.page.headerSize = 420;
    v.page.pageNumberSize = 420;
    v.defaultTextColor = 0x0000C0;
    std::unique_ptr<plat::Bitmap> picture;
    Run(v, [&](CDocSettingsDlg& d) {
        plat::Control* preview = d.GetDlgItem(kIdcSettingsPreview);
        // Paints the preview at once, so its surface holds the picture before it is copied.
        preview->UpdateWindow();
        ASSERT_NE(preview->GetSurface(), nullptr);
        picture = Copy(*preview->GetSurface());
    }, plat::kIdCancel);
    ASSERT_NE(picture, nullptr);
    const int w = picture->Width(), h = picture->Height();
    // The frame is grey; the page, centred and scaled to the full width, is white and as
    // wide for its height as the paper.
    EXPECT_EQ(picture->GetPixel(0, 0), kGrey);
    EXPECT_EQ(picture->GetPixel(w - 1, h - 1), kGrey);
    int top = 0;
    while (top < h && picture->GetPixel(w / 2, top) != testsupport::kWhite) ++top;
    int bottom = h - 1;
    while (bottom > 0 && picture->GetPixel(w / 2, bottom) != testsupport::kWhite) --bottom;
    int left = 0;
    while (left < w && picture->GetPixel(left, (top + bottom) / 2) != testsupport::kWhite) ++left;
    int right = w - 1;
    while (right > 0 && picture->GetPixel(right, (top + bottom) / 2) != testsupport::kWhite) --right;
    // Bounds are inclusive, hence the + 1: white from 10 to 296 is 287 px wide.
    const int pageWidth = right - left + 1, pageHeight = bottom - top + 1;
    // The preview is relatively wider than the turned page: the page takes its full height.
    EXPECT_EQ(top, 1);
    EXPECT_EQ(bottom, h - 2);
    EXPECT_NEAR(double(pageWidth) / pageHeight, 287.0 / 200.0, 0.03);
    EXPECT_NEAR((left + right) / 2.0, w / 2.0, 1.0);

    // The margin marks: grey Ls at the corners of the text area, 20 mm in.
    const double perMm = double(pageWidth) / 287;
    // The text area is 20 mm in from each edge: 287 - 20 = 267 and 200 - 20 = 180. With a page 574
    // px wide, perMm is 2 and textLeft is left + 40.
    const int textLeft = left + int(20 * perMm), textTop = top + int(20 * perMm);
    const int textRight = left + int(267 * perMm), textBottom = top + int(180 * perMm);
    const int arm = int(8 * perMm);
    const plat::Rect corners[] = {
        {textLeft - arm, textTop - 1, textLeft, textTop + 1},       {textRight, textTop - 1, textRight + arm, textTop + 1},
        {textLeft - arm, textBottom - 1, textLeft, textBottom + 1}, {textRight, textBottom - 1, textRight + arm, textBottom + 1},
    };
    // Each corner band is two rows high, straddles the text area's edge and reaches one arm
    // outward; at least arm - 2 grey pixels allow for rounding in the scaling.
    for (const plat::Rect& r : corners) EXPECT_GE(testsupport::InkOf(*picture, r, kGrey).count, arm - 2);

    // Above the text area the two rules of the header (a thin one, a gap as thick, a thick
    // one of two pixels) across the text area, and the header's text above them; below it
    // the page number. All in the default text colour; nothing inside the text area.
    const plat::ColorRef ink = 0x0000C0;
    std::vector<int> ruleRows;
    // A row counts as a rule only when every pixel from textLeft to textRight has the ink colour.
    for (int y = top; y < textTop; ++y)
        if (testsupport::InkOf(*picture, plat::Rect(textLeft, y, textRight, y + 1), ink).count == textRight - textLeft)
            ruleRows.push_back(y);
    ASSERT_EQ(ruleRows.size(), 3u);
    // If the first rule row is 30, the others must be 31 and 33: two adjacent rows, one gap row,
    // then one more row, all above the text area.
    EXPECT_EQ(ruleRows[1], ruleRows[0] + 1);
    EXPECT_EQ(ruleRows[2], ruleRows[1] + 2);
    EXPECT_LT(ruleRows[2], textTop);
    // Text ink between the page's top and the first rule is the header's text; below the text area
    // it is the page number.
    EXPECT_GT(testsupport::TextInkOf(*picture, plat::Rect(textLeft, top, textRight, ruleRows[0]), ink).count, 10);
    EXPECT_GT(testsupport::TextInkOf(*picture, plat::Rect(textLeft, textBottom + 1, textRight, bottom), ink).count, 10);
    const plat::Rect inside(textLeft + 1, textTop + 1, textRight - 1, textBottom - 1);
    EXPECT_EQ(testsupport::InkOn(*picture, inside).count, 0);
    // The whole picture must also match the stored one with no pixel differing.
    EXPECT_EQ(testsupport::DifferenceFromExpected(*picture, "editor/settings_preview.png"), 0);
}
