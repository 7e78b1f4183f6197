// The font and date dialogs answered by the modal-run service: the face and size lists,
// the underline boxes, the preview's underlines probed, a format applied as one undo step;
// the date's four formats on a pinned clock and the text inserted.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "document/doc_body.h"
#include "document/format_state.h"
#include "document/units.h"
#include "editor/char_font_dlg.h"
#include "editor/insert_date_dlg.h"
#include "platform/base/system.h"
#include "platform/ui/combo_box.h"
#include "resources/res_editor_dialogs.h"
#include "tests/editor/editor_test_support.h"
#include "tests/support/pixel_probe.h"

namespace {

using plat::FontFamilyRecord;

using edtest::Rows;

using edtest::SelectedText;

// Answers the next dialog: `act` works it, then it ends with `button` unless it ended.
template <class Dlg>
void AnswerWith(std::function<void(Dlg&)> act, int button = plat::kIdOk)
{
    // The handler is registered now but runs only once a later DoModal starts, so `act` and
    // `button` are captured by value. It calls `act` only when the run's dialog is a `Dlg`; any
    // other run, or one with no dialog, is answered `kIdCancel` untouched.
    plat::AnswerNextModal([act, button](const plat::ModalRecord& run) -> std::optional<int> {
        // `dynamic_cast` on a null pointer gives null, so a missing dialog and a dialog of another
        // type both take the cancel path below.
        auto* d = dynamic_cast<Dlg*>(plat::DialogOf(run));
        if (!d) return plat::kIdCancel;
        act(*d);
        // Pressing `button` is skipped when `act` already ended the dialog, so a test can close it
        // itself. The default `kIdOk` lets the dialog write its choices back, and callers pass
        // `kIdCancel` to test the path that discards them.
        if (!d->IsEnded()) d->PressButton(button);
        return std::nullopt;
    });
}

// The extent of the text in the face at the size in twips, as the preview sets its fonts.
plat::Size Measure(plat::Dc& dc, const char16_t* face, int twips, plat::StringView text)
{
    plat::FontDesc d;
    d.face = face;
    // The height comes from the twips through the device context, the same conversion the preview
    // uses, so measured extents line up pixel for pixel with what `DrawPreview` drew.
    d.height = TwipsToPixels(dc, 1.0, twips);
    d.charSet = plat::kDefaultCharSet;
    const plat::Font font(d);
    // The old font is put back before returning because `font` is a local destroyed at the end of
    // this function and must not stay selected in `dc`.
    const plat::Font* old = dc.Select(&font);
    const plat::Size s = dc.GetTextExtent(text);
    dc.Select(old);
    return s;
}

// Adds nothing to `EditorTest`, so each test gets a fresh document and a cleared modal service.
class FontDialogTest : public edtest::EditorTest {};

} // namespace

TEST_F(FontDialogTest, FaceListsLeaveOutVerticalAndSymbolFaces)
{
    // The Chinese list is expected to hold only 宋体 and 黑体, dropping the '@' face, the record with
    // `false` in its last field and the Shift-JIS face. The Western list is expected to keep four
    // of its records and drop the rest.
    const std::vector<FontFamilyRecord> families = {
        {u"宋体", plat::kGb2312CharSet, true},        {u"@宋体", plat::kGb2312CharSet, true},
        {u"黑体", plat::kGb2312CharSet, true},        {u"点阵宋", plat::kGb2312CharSet, false},
        {u"Times New Roman", plat::kAnsiCharSet, true}, {u"@Arial", plat::kAnsiCharSet, true},
        {u"Arial", plat::kAnsiCharSet, true},         {u"Sym Phonetic", plat::kAnsiCharSet, true},
        {u"sym codeext 8", plat::kSymbolCharSet, true}, {u"SYM Syllabary", plat::kDefaultCharSet, true},
        {u"Sym CodeExt D", plat::kSymbolCharSet, true}, {u"Courier New", plat::kDefaultCharSet, true},
        {u"明朝", plat::kShiftJisCharSet, true},
    };
    struct Case {
        const char* what;
        const char16_t* chinese;
        const char16_t* western;
        // `SelectedText` returns an empty string when the combo has no current row, which is how
        // "none selected" is checked.
        const char16_t* shownChinese; // "" none selected
        const char16_t* shownWestern;
    };
    // In the second case neither face is in its list, so neither combo selects anything. In the
    // third, "arial" differs from "Arial" only in case and still selects nothing.
    const Case cases[] = {
        {"listed faces", u"黑体", u"Arial", u"黑体", u"Arial"},
        {"a vertical face is not there to select", u"@宋体", u"Sym Phonetic", u"", u""},
        {"names compare exactly", u"宋体", u"arial", u"宋体", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCharFontDlg dlg(nullptr, families);
        dlg.m_format.m_chineseFace = c.chinese;
        dlg.m_format.m_westernFace = c.western;
        // The dialog is ended with `kIdCancel`, which `DoModal` returns, so the test checks only
        // what it shows.
        AnswerWith<CCharFontDlg>([&](CCharFontDlg& d) {
            EXPECT_EQ(Rows(d, kIdcFontChinese), (std::vector<plat::String>{u"宋体", u"黑体"}));
            // The Western list sorts its own rows.
            EXPECT_EQ(Rows(d, kIdcFontWestern),
                      (std::vector<plat::String>{u"Arial", u"Courier New", u"Sym CodeExt D", u"Times New Roman"}));
            EXPECT_EQ(SelectedText(d, kIdcFontChinese), c.shownChinese);
            EXPECT_EQ(SelectedText(d, kIdcFontWestern), c.shownWestern);
        }, plat::kIdCancel);
        EXPECT_EQ(dlg.DoModal(), plat::kIdCancel);
    }
}

TEST_F(FontDialogTest, SizesRunFromTheLargestAndAnUnknownSizeShowsTheFirst)
{
    struct Case {
        std::uint16_t size;
        const char16_t* shown;
    };
    // Sizes are twips, twenty to a point: 210 is 10.5 points, 五号; 105 is 小七号; 1920 is 96 points,
    // 96磅. 230 and 0 match no row and fall back to the first row, which is also 96磅.
    const Case cases[] = {{230, u"96磅"}, {210, u"五号"}, {105, u"小七号"}, {1920, u"96磅"}, {0, u"96磅"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        CCharFontDlg dlg(nullptr, {});
        dlg.m_format.m_size = c.size;
        std::vector<plat::String> rows;
        AnswerWith<CCharFontDlg>([&](CCharFontDlg& d) {
            rows = Rows(d, kIdcFontSize);
            EXPECT_EQ(SelectedText(d, kIdcFontSize), c.shown);
        }, plat::kIdCancel);
        dlg.DoModal();
        // The list holds every Chinese type size, largest first, so its ends are 96磅 and 小七号.
        ASSERT_EQ(rows.size(), size_t(kChineseTypeSizeCount));
        EXPECT_EQ(rows.front(), u"96磅");
        EXPECT_EQ(rows.back(), u"小七号");
        // Cancelled, the size stays what it was.
        EXPECT_EQ(dlg.m_format.m_size, c.size);
    }
}

TEST_F(FontDialogTest, UnderlineBoxesSetOneKindOrNone)
{
    struct Case {
        const char* what;
        std::uint8_t start;
        std::vector<int> clicks;
        std::uint8_t kind;
    };
    // Kinds are 1 single, 2 double and 3 dotted, in the order of `boxes`. Clicking the box of the
    // kind in force clears it to 0, and clicking another box switches to that kind. So double,
    // dotted, dotted ends at 0.
    const Case cases[] = {
        {"单下划线", 0, {kIdcFontUnderline}, 1},
        {"单下划线 twice", 0, {kIdcFontUnderline, kIdcFontUnderline}, 0},
        {"one box, then another", 0, {kIdcFontUnderline, kIdcFontDoubleUnderline}, 2},
        {"点线 twice after 双下划线", 0, {kIdcFontDoubleUnderline, kIdcFontDotted, kIdcFontDotted}, 0},
        {"the kind in force, clicked", 2, {kIdcFontDoubleUnderline}, 0},
        {"another kind than in force", 3, {kIdcFontUnderline}, 1},
    };
    const int boxes[] = {kIdcFontUnderline, kIdcFontDoubleUnderline, kIdcFontDotted};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCharFontDlg dlg(nullptr, {});
        dlg.m_format.m_underline = c.start;
        AnswerWith<CCharFontDlg>([&](CCharFontDlg& d) {
            for (int id : c.clicks) EXPECT_TRUE(d.PressButton(id));
            // Box k is expected checked exactly when the kind is k + 1, so at most one box is ever
            // checked.
            for (int k = 0; k < 3; ++k) EXPECT_EQ(d.IsDlgButtonChecked(boxes[k]), c.kind == k + 1 ? 1 : 0) << boxes[k];
        });
        EXPECT_EQ(dlg.DoModal(), plat::kIdOk);
        EXPECT_EQ(dlg.m_format.m_underline, c.kind);
    }
}

TEST_F(FontDialogTest, DoubleUnderlineRunsUnderEachPartAsWideAsItsText)
{
    const plat::Size area(320, 60);
    struct Case {
        const char* what;
        std::uint8_t kind;
        // Offsets are from the underline row computed below: a double line is two full rows one
        // pixel apart.
        std::vector<int> lineRows;  // rows of full lines, relative to the first
    };
    const Case cases[] = {
        {"single", 1, {0}},
        {"double", 2, {0, 2}},
        {"none", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCharFontDlg dlg(nullptr, {});
        dlg.m_format.m_chineseFace = u"宋体";
        dlg.m_format.m_westernFace = u"Times New Roman";
        dlg.m_format.m_size = 420;
        dlg.m_format.m_underline = c.kind;
        // The canvas starts red, so finding white at (0, 0) proves the preview filled its whole
        // area.
        testsupport::Canvas canvas(area.cx, area.cy, testsupport::kRed);
        dlg.DrawPreview(canvas.dc, plat::Rect(0, 0, area.cx, area.cy));

        // The parts measured here, with fonts of the same description.
        const plat::Size chinese = Measure(canvas.dc, u"宋体", 420, u"通用文档");
        const plat::Size western = Measure(canvas.dc, u"Times New Roman", 420, u"Quiln");
        // Both parts sit side by side, centred. With widths 100 and 60, left is (320 - 160) / 2 =
        // 80 and right is 240.
        const int left = (area.cx - chinese.cx - western.cx) / 2;
        const int right = left + chinese.cx + western.cx;
        // The text is centred vertically, and the underline starts `kUnderlineGap` rows below its
        // bottom.
        const int underline = (area.cy - chinese.cy) / 2 + chinese.cy + CCharFontDlg::kUnderlineGap;

        EXPECT_EQ(canvas.At(0, 0), testsupport::kWhite); // filled white
        std::vector<int> rows;
        for (int y = 0; y < area.cy; ++y) {
            const testsupport::Ink ink = testsupport::InkOf(*canvas.bitmap, plat::Rect(0, y, area.cx, y + 1), testsupport::kBlack);
            // A row counts as a line only when it has at least as many black pixels as the Chinese
            // part is wide, which keeps glyph rows out of the count.
            if (ink.count < chinese.cx) continue;
            rows.push_back(y - underline);
            // Both parts' lines join: from the first part's left to the second's right.
            EXPECT_EQ(ink.box.left, left);
            EXPECT_EQ(ink.box.right, right);
            // The black count equalling the span means the line is unbroken across both parts.
            EXPECT_EQ(ink.count, right - left);
        }
        EXPECT_EQ(rows, c.lineRows);
    }
}

TEST_F(FontDialogTest, DottedUnderlineIsADotUnderEachPart)
{
    CCharFontDlg dlg(nullptr, {});
    dlg.m_format.m_chineseFace = u"宋体";
    dlg.m_format.m_westernFace = u"Arial";
    dlg.m_format.m_size = 420;
    dlg.m_format.m_underline = 3;
    // Only black pixels are counted below, so the canvas's starting colour does not matter here.
    testsupport::Canvas canvas(320, 60);
    dlg.DrawPreview(canvas.dc, plat::Rect(0, 0, 320, 60));
    const plat::Size chinese = Measure(canvas.dc, u"宋体", 420, u"通用文档");
    const plat::Size western = Measure(canvas.dc, u"Arial", 420, u"Quiln");
    const int left = (320 - chinese.cx - western.cx) / 2;
    const int underline = (60 - chinese.cy) / 2 + chinese.cy + CCharFontDlg::kUnderlineGap;
    // A dot of 2 by 2 pixels (96 dots an inch / 48) centred under each part, nothing else.
    const plat::Rect dots[] = {
        {left + (chinese.cx - 2) / 2, underline, left + (chinese.cx - 2) / 2 + 2, underline + 2},
        {left + chinese.cx + (western.cx - 2) / 2, underline, left + chinese.cx + (western.cx - 2) / 2 + 2, underline + 2},
    };
    for (const plat::Rect& dot : dots) EXPECT_EQ(testsupport::InkOf(*canvas.bitmap, dot, testsupport::kBlack).count, 4);
    // From three rows above the underline to the bottom, exactly 8 black pixels are expected, the
    // two dots' 4 each, so no line is drawn besides them.
    EXPECT_EQ(testsupport::InkOf(*canvas.bitmap, plat::Rect(0, underline - 3, 320, 60), testsupport::kBlack).count, 8);
}

TEST_F(FontDialogTest, OkAppliesTheFormatAsOneUndoStep)
{
    m_doc.InsertString(u"通用 text");
    CDocBody& body = *m_doc.GetBody();
    // Selects every item but the body's last, with the later position given first; the loops below
    // skip that last item too.
    body.SetSelection(CTextPos(body.GetCount() - 1, body.GetName()), CTextPos(0, body.GetName()));
    AnswerWith<CCharFontDlg>([](CCharFontDlg& d) {
        EXPECT_TRUE(d.ChooseRow(kIdcFontChinese, u"黑体"));
        EXPECT_TRUE(d.ChooseRow(kIdcFontWestern, u"Arial"));
        // 三号 is 15.75 points, stored as 315 twips, checked below.
        EXPECT_TRUE(d.ChooseRow(kIdcFontSize, u"三号"));
        EXPECT_TRUE(d.PressButton(kIdcFontBold));
        EXPECT_TRUE(d.PressButton(kIdcFontItalic));
        EXPECT_TRUE(d.PressButton(kIdcFontDoubleUnderline));
    });
    EXPECT_EQ(RunCharFontDialog(m_doc), plat::kIdOk);
    auto formatAt = [&](int i) { return body.GetItem(i)->GetFormat(); };
    for (int i = 0; i < body.GetCount() - 1; ++i) {
        SCOPED_TRACE(i);
        const CCharFormat f = formatAt(i);
        EXPECT_EQ(f.m_chineseFace, u"黑体");
        EXPECT_EQ(f.m_westernFace, u"Arial");
        EXPECT_EQ(f.m_size, 315);
        EXPECT_EQ(f.m_bold, 1);
        EXPECT_EQ(f.m_italic, 1);
        EXPECT_EQ(f.m_underline, 2);
    }
    // A single undo brings back the new document's format: 五号 (210), not bold, no underline.
    m_doc.EditUndo();
    for (int i = 0; i < body.GetCount() - 1; ++i) {
        const CCharFormat f = formatAt(i);
        EXPECT_EQ(f.m_size, 210) << i;
        EXPECT_EQ(f.m_bold, 0) << i;
        EXPECT_EQ(f.m_underline, 0) << i;
    }

    // Cancelled, nothing changes and no step is taken.
    AnswerWith<CCharFontDlg>([](CCharFontDlg& d) { d.PressButton(kIdcFontBold); }, plat::kIdCancel);
    EXPECT_EQ(RunCharFontDialog(m_doc), plat::kIdCancel);
    EXPECT_EQ(formatAt(0).m_bold, 0);
}

// ---- the date dialog ----

namespace {

class DateDialogTest : public edtest::UtcTest {
protected:
    // The clock is pinned after the time zone is set to UTC, so dates format the same on every
    // machine.
    void SetUp() override
    {
        UtcTest::SetUp();
        plat::SetManualClock(kFifthOfMarch2004);
    }
    void TearDown() override
    {
        // Tear-down runs in reverse order: the clock source is cleared before the base restores
        // TZ.
        plat::SetClockSource({});
        UtcTest::TearDown();
    }
    // 5 March 2004, 10:00 UTC.
    static constexpr std::int64_t kFifthOfMarch2004 = 1078480800000LL;
    // One day in milliseconds, the unit of the pinned clock.
    static constexpr std::int64_t kDay = 24 * 3600 * 1000LL;
};

} // namespace

TEST_F(DateDialogTest, RadiosShowTodayInFourFormatsAndTheClickedOneIsInserted)
{
    struct Case {
        int clicked;               // 0: none
        int format;
        const char16_t* inserted;
    };
    // Format n is the radio `kIdcDateFormatFirst + n - 1`. With no click, format 1 stays checked
    // and is used.
    const Case cases[] = {
        {0, 1, u"2004年3月5日"},
        {kIdcDateFormatFirst + 1, 2, u"2004年3月"},
        {kIdcDateFormatFirst + 2, 3, u"2004-3-5"},
        {kIdcDateFormatFirst + 3, 4, u"2004/3/5"},
    };
    const std::vector<plat::String> captions = {u"2004年3月5日", u"2004年3月", u"2004-3-5", u"2004/3/5"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        m_doc.FileNew();
        std::vector<plat::String> shown;
        std::vector<int> checkedAtOpen, checkedAfter;
        AnswerWith<CInsertDateDlg>([&](CInsertDateDlg& d) {
            EXPECT_EQ(d.GetDlgItemText(plat::kIdOk), u"插入");
            // Reads every radio's caption and check state before any click.
            for (int id = kIdcDateFormatFirst; id <= kIdcDateFormatLast; ++id) {
                shown.push_back(d.GetDlgItemText(id));
                checkedAtOpen.push_back(d.IsDlgButtonChecked(id));
            }
            if (c.clicked) {
                EXPECT_TRUE(d.PressButton(c.clicked));
            }
            for (int id = kIdcDateFormatFirst; id <= kIdcDateFormatLast; ++id) checkedAfter.push_back(d.IsDlgButtonChecked(id));
        });
        EXPECT_EQ(RunInsertDateDialog(m_doc), plat::kIdOk);
        EXPECT_EQ(shown, captions);
        EXPECT_EQ(checkedAtOpen, (std::vector<int>{1, 0, 0, 0}));
        std::vector<int> only(4, 0);
        // After the click, exactly one radio is expected checked, the one for the case's format.
        only[c.format - 1] = 1;
        EXPECT_EQ(checkedAfter, only);
        const CDocBody& body = *m_doc.GetBody();
        EXPECT_EQ(body.GetText(0, body.GetCount() - 1), c.inserted);
    }
}

TEST_F(DateDialogTest, TheDateInsertedIsThatOfThePress)
{
    plat::String caption;
    AnswerWith<CInsertDateDlg>([&](CInsertDateDlg& d) {
        caption = d.GetDlgItemText(kIdcDateFormatFirst + 2);
        d.PressButton(kIdcDateFormatFirst + 2);
        // The captions were built at open from 5 March. The clock moves a day before the OK press,
        // and the inserted text reads 6 March, so the date is taken at the press, not reused from
        // the caption.
        plat::AdvanceManualClock(kDay);
    });
    RunInsertDateDialog(m_doc);
    EXPECT_EQ(caption, u"2004-3-5");
    const CDocBody& body = *m_doc.GetBody();
    EXPECT_EQ(body.GetText(0, body.GetCount() - 1), u"2004-3-6");

    // Cancelled, nothing goes in.
    AnswerWith<CInsertDateDlg>([](CInsertDateDlg&) {}, plat::kIdCancel);
    // Cancelling leaves the body as it was, still holding 2004-3-6.
    EXPECT_EQ(RunInsertDateDialog(m_doc), plat::kIdCancel);
    EXPECT_EQ(body.GetText(0, body.GetCount() - 1), u"2004-3-6");
    // A format outside the four gives nothing.
    EXPECT_EQ(CInsertDateDlg::FormatDate(5, kFifthOfMarch2004), u"");
}
