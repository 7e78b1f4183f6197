/*
 * Runs the document settings dialog over a copy of the page settings and default colours held in
 * m_values, which every handler updates before it calls SyncControls or RepaintPreview. On open,
 * the face, size and paper lists are filled and the controls are matched to the values. Paper and
 * margin edits are read, corrected and shown again when they lose the focus, and corrected once
 * more on OK. The owner-drawn preview scales the page from millimetres to the control and draws
 * the margin marks, the page number and the running head. RunDocSettingsDialog copies the values
 * back only on OK, and InstallDocSettingsDialog registers it with CQlDoc.
 */
#include "editor/doc_settings_dlg.h"

#include <algorithm>
#include <array>

#include "document/doc_header.h"
#include "document/render_context.h"
#include "document/units.h"
#include "editor/font_faces.h"
#include "platform/gfx/pen_brush.h"
#include "platform/ui/button.h"
#include "platform/ui/message_box.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/edit.h"
#include "resources/res_dialogs.h"
#include "resources/res_dib.h"
#include "resources/res_editor_dialogs.h"

namespace {

constexpr plat::ColorRef kGrey = 0x808080;
constexpr plat::ColorRef kSettingsWhite = 0xFFFFFF;
constexpr char16_t kDefaultFace[] = u"宋体";
// The preview's measures: the margin marks' arms in millimetres, and in twips the header
// rules' thicknesses and the gaps above the text area and between the rule and the text.
constexpr int kMarkArm = 8;
constexpr int kThinRule = 26;
constexpr int kThickRule = 52;
constexpr int kHeaderGap = 52;

// Width goes in the high 16 bits and height in the low 16, so a 200×287 paper packs to 200 << 16 |
// 287 = 13107487. Bits above 16 are masked off, which is why SyncControls range-checks a size
// before comparing.
std::uintptr_t PaperData(int width, int height)
{
    return static_cast<std::uintptr_t>((static_cast<std::uint32_t>(width) & 0xFFFF) << 16 |
                                       (static_cast<std::uint32_t>(height) & 0xFFFF));
}

// Same order as the field arrays in ReadAndValidateSizes and ShowSizes: entry k of each belongs
// together, so reordering one alone mixes the fields up.
constexpr int kPaperEdits[] = {kIdcPaperWidth, kIdcPaperHeight, kIdcMarginLeft,
                               kIdcMarginRight, kIdcMarginTop, kIdcMarginBottom};

// Millimetres (and twips through millimetres) in proportion to the page drawn: `pixels`
// wide for `millimetres` of paper.
struct PreviewScale {
    int pixels;
    int millimetres;
    // Truncates: with 100 pixels for 200 mm, Mm(25) gives 12.
    int Mm(double mm) const { return TruncToInt(mm * pixels / millimetres); }
    int Twips(int twips) const { return Mm(twips * kMmPerTwip); }
};

// A font of the face at the size in twips, on the scale; weight 400, character set 1.
plat::Font PreviewFont(const plat::String& face, int size, const PreviewScale& scale)
{
    plat::FontDesc d;
    d.face = face;
    // At least one pixel, so a scale that shrinks the size to nothing still yields a font.
    d.height = -std::max(1, scale.Twips(size));
    d.weight = plat::kFwNormal;
    d.charSet = plat::kDefaultCharSet;
    return plat::Font(d);
}

// Fills `rows` rows of pixels, upward from just above `bottom`, from left to right.
void FillRows(plat::Dc& dc, int left, int right, int bottom, int rows)
{
    // Starts at k = 1, so the row at `bottom` itself stays clear: bottom 50 with 2 rows draws y =
    // 49 and 48.
    for (int k = 1; k <= rows; ++k) {
        dc.MoveTo(left, bottom - k);
        dc.LineTo(right, bottom - k);
    }
}

} // namespace

CDocSettingsDlg::CDocSettingsDlg(CQlDoc* doc, plat::Window* parent, std::vector<plat::FontFamilyRecord> families)
    : plat::Dialog(DialogTemplateOf(kIddDocSettings), parent), m_doc(doc), m_families(std::move(families))
{
}

// ---- opening ----

bool CDocSettingsDlg::OnInitDialog()
{
    // The base's focus answer is kept and returned once the lists are filled.
    const bool focusFirst = plat::Dialog::OnInitDialog();
    // Both face lists offer the same faces, the Chinese list only.
    const std::vector<plat::String> faces = FrameFontLists(m_families).chinese;
    FillFaces(kIdcPageNumberFace, faces, m_values.page.pageNumberFace);
    FillFaces(kIdcHeaderFace, faces, m_values.page.headerFace);
    FillSizes(kIdcPageNumberSize, m_values.page.pageNumberSize);
    FillSizes(kIdcHeaderSize, m_values.page.headerSize);
    if (auto* papers = GetItem<plat::ComboBox>(kIdcPaperList)) {
        papers->SetDroppedWidth(kPaperListWidth);
        // Rows are added in kPapers order, and SyncControls and ApplyPaper take a row as the
        // kPapers index.
        for (const Paper& p : kPapers) papers->SetItemData(papers->AddString(p.name), PaperData(p.width, p.height));
    }
    // After the lists are filled, so the paper list has rows to select.
    SyncControls();
    return focusFirst;
}

void CDocSettingsDlg::FillFaces(int id, const std::vector<plat::String>& faces, const plat::String& face)
{
    auto* combo = GetItem<plat::ComboBox>(id);
    if (!combo) return;
    for (const plat::String& f : faces) combo->AddString(f);
    int index = FindFont(faces, face);
    // When neither face is listed, the index stays negative and is passed on as it is.
    if (index < 0) index = FindFont(faces, kDefaultFace);
    combo->SetCurSel(index);
}

void CDocSettingsDlg::FillSizes(int id, std::int32_t size)
{
    auto* combo = GetItem<plat::ComboBox>(id);
    if (!combo) return;
    // The row of the document's size wins; otherwise the row of kFallbackSize; otherwise -1.
    int selected = -1, fallback = -1;
    for (const CTypeSize& s : kChineseTypeSizes) {
        const int row = combo->AddString(s.name);
        // The twips ride in the item data, so OnCommand reads the size back without the table.
        combo->SetItemData(row, static_cast<std::uintptr_t>(s.twips));
        if (s.twips == size) selected = row;
        if (s.twips == kFallbackSize) fallback = row;
    }
    combo->SetCurSel(selected >= 0 ? selected : fallback);
}

void CDocSettingsDlg::DoDataExchange(plat::DataExchange& dx)
{
    CPageSettings& page = m_values.page;
    plat::DdxText(dx, kIdcPaperWidth, page.paper.cx);
    plat::DdxText(dx, kIdcPaperHeight, page.paper.cy);
    plat::DdxText(dx, kIdcMarginLeft, page.margins.left);
    plat::DdxText(dx, kIdcMarginRight, page.margins.right);
    plat::DdxText(dx, kIdcMarginTop, page.margins.top);
    plat::DdxText(dx, kIdcMarginBottom, page.margins.bottom);
    // The page keeps these flags as 0 or 1 while DDX works on button states, so each flag is
    // converted both ways, and a load also rewrites any nonzero flag as 1.
    for (auto [id, flag] : {std::pair{kIdcPageNumberOnFirst, &page.pageNumberOnFirst},
                            std::pair{kIdcHeaderOnFirst, &page.headerOnFirst}}) {
        int checked = *flag ? plat::kBstChecked : plat::kBstUnchecked;
        plat::DdxCheck(dx, id, checked);
        *flag = checked == plat::kBstChecked ? 1 : 0;
    }
    plat::DdxText(dx, kIdcHeaderText, page.headerText);
}

// ---- keeping the controls in step ----

int CDocSettingsDlg::FindPaper(int width, int height, bool& landscape)
{
    const std::uintptr_t portrait = PaperData(width, height);
    const std::uintptr_t turned = PaperData(height, width);
    // Each real paper is tried both ways round; 287×200 matches A4 turned and sets landscape. The
    // custom entry is never compared.
    for (int i = 0; i < kCustomPaper; ++i) {
        const std::uintptr_t data = PaperData(kPapers[i].width, kPapers[i].height);
        if (data == portrait || data == turned) {
            landscape = data != portrait;
            return i;
        }
    }
    landscape = false;
    return kCustomPaper;
}

void CDocSettingsDlg::SyncControls()
{
    auto enable = [this](int id, bool on) {
        if (plat::Control* c = GetDlgItem(id)) c->EnableWindow(on);
    };
    const CPageSettings& page = m_values.page;
    // The radio checked is the first id plus the style, which needs the ids to be consecutive in
    // style order; the header radios work the same way.
    CheckRadioButton(kIdcPageNumberNone, kIdcPageNumberOnly, kIdcPageNumberNone + page.pageNumberStyle);
    enable(kIdcPageNumberOnFirst, page.pageNumberStyle != CDocHeader::kNoPageNumber);
    CheckRadioButton(kIdcHeaderNone, kIdcHeaderDouble, kIdcHeaderNone + page.headerRule);
    const bool header = page.headerRule != CDocHeader::kNoHeader;
    for (int id : {kIdcHeaderOnFirst, kIdcHeaderFace, kIdcHeaderSize, kIdcHeaderText}) enable(id, header);

    // Sizes and papers compare in the 16 bits each half of an item's data has: sizes
    // beyond them match no paper.
    bool landscape = false;
    const plat::Size size = page.paper;
    const bool fits = size.cx >= 0 && size.cx <= 0xFFFF && size.cy >= 0 && size.cy <= 0xFFFF;
    const int paper = fits ? FindPaper(size.cx, size.cy, landscape) : kCustomPaper;
    if (auto* papers = GetItem<plat::ComboBox>(kIdcPaperList)) papers->SetCurSel(paper);
    const bool custom = paper == kCustomPaper;
    // A custom paper leaves the orientation radios as they were, only disabled.
    if (!custom) CheckRadioButton(kIdcPortrait, kIdcLandscape, landscape ? kIdcLandscape : kIdcPortrait);
    enable(kIdcPortrait, !custom);
    enable(kIdcLandscape, !custom);
}

void CDocSettingsDlg::ValidateSizes()
{
    plat::Rect& margins = m_values.page.margins;
    for (std::int32_t* margin : {&margins.left, &margins.right, &margins.top, &margins.bottom}) {
        // For example, −3 becomes 5 and 60 becomes 20; values from 0 to 50 are kept.
        if (*margin < 0) *margin = kLowMarginFix;
        if (*margin > kHighMargin) *margin = kHighMarginFix;
    }
    auto grow = [](std::int32_t& size, int first, int second) {
        const int least = first + second + kLeastText;
        // Margins of 10 and 10 need 40, so a 30 mm paper grows to 40; growth stops at
        // kMostGrownPaper.
        if (size < least) size = std::min(least, kMostGrownPaper);
    };
    grow(m_values.page.paper.cx, margins.left, margins.right);
    grow(m_values.page.paper.cy, margins.top, margins.bottom);
}

void CDocSettingsDlg::ReadAndValidateSizes()
{
    CPageSettings& page = m_values.page;
    std::int32_t* fields[] = {&page.paper.cx,       &page.paper.cy,     &page.margins.left,
                              &page.margins.right, &page.margins.top, &page.margins.bottom};
    for (size_t k = 0; k < std::size(kPaperEdits); ++k)
        if (const std::optional<int> v = GetDlgItemInt(kPaperEdits[k])) *fields[k] = *v;
    // Corrected first, then shown, so the edits display the numbers that are kept.
    ValidateSizes();
    ShowSizes();
}

void CDocSettingsDlg::ShowSizes()
{
    const CPageSettings& page = m_values.page;
    const std::int32_t fields[] = {page.paper.cx,       page.paper.cy,     page.margins.left,
                                   page.margins.right, page.margins.top, page.margins.bottom};
    for (size_t k = 0; k < std::size(kPaperEdits); ++k)
        if (GetDlgItemInt(kPaperEdits[k]) != fields[k]) SetDlgItemInt(kPaperEdits[k], fields[k]);
}

void CDocSettingsDlg::OnPaperSizeKillFocus()
{
    ReadAndValidateSizes();
    // A new width or height can match a different paper or turn one, so the list and radios
    // follow.
    SyncControls();
    RepaintPreview();
}

void CDocSettingsDlg::OnMarginKillFocus()
{
    ReadAndValidateSizes();
    RepaintPreview();
}

void CDocSettingsDlg::OnPaperSelected()
{
    auto* papers = GetItem<plat::ComboBox>(kIdcPaperList);
    const int selected = papers ? papers->GetCurSel() : -1;
    if (selected < 0) return;
    if (selected == kCustomPaper) {
        // Custom keeps the size typed; there is nothing to turn.
        for (int id : {kIdcPortrait, kIdcLandscape})
            if (plat::Control* c = GetDlgItem(id)) c->EnableWindow(false);
        return;
    }
    // Anything but a checked portrait button counts as landscape.
    ApplyPaper(IsDlgButtonChecked(kIdcPortrait) != plat::kBstChecked);
}

void CDocSettingsDlg::ApplyPaper(bool landscape)
{
    auto* papers = GetItem<plat::ComboBox>(kIdcPaperList);
    const int selected = papers ? papers->GetCurSel() : -1;
    // No selection or the custom entry leaves the size alone.
    if (selected < 0 || selected >= kCustomPaper) return;
    const Paper& p = kPapers[selected];
    m_values.page.paper = landscape ? plat::Size(p.height, p.width) : plat::Size(p.width, p.height);
    ShowSizes();
    SyncControls();
    RepaintPreview();
}

void CDocSettingsDlg::OnColour(int id, plat::ColorRef& colour)
{
    const ColorPickerDialog& picker = CQlDoc::GetColorPickerDialog();
    const plat::Control* button = GetDlgItem(id);
    // Nothing happens without an installed picker, a document to take the palette from, and the
    // button.
    if (!picker || !m_doc || !button) return;
    const plat::Rect at = button->GetWindowRect();
    plat::ColorRef chosen = colour;
    // The defaults are what the automatic colours stand for: they are never automatic.
    if (picker(this, m_doc->GetPalette(), ColorPickerAutomatic::kHide,
               plat::Point(at.left - kPickerLeftShift, at.bottom), chosen) != plat::kIdOk)
        return;
    // Reached only on OK, so a cancelled picker leaves the colour unchanged.
    colour = chosen;
    // The button is owner-drawn, so invalidating it repaints its swatch in OnDrawItem.
    if (plat::Control* c = GetDlgItem(id)) c->Invalidate();
    RepaintPreview();
}

void CDocSettingsDlg::RepaintPreview()
{
    if (plat::Control* c = GetDlgItem(kIdcSettingsPreview)) c->Invalidate();
}

bool CDocSettingsDlg::OnCommand(unsigned id, unsigned code, plat::Window* control)
{
    const int ctl = static_cast<int>(id);
    if (code == plat::kEnKillFocus) {
        if (ctl == kIdcPaperWidth || ctl == kIdcPaperHeight) {
            OnPaperSizeKillFocus();
            return true;
        }
        // Relies on the four margin ids running from left to bottom with no other id between.
        if (ctl >= kIdcMarginLeft && ctl <= kIdcMarginBottom) {
            OnMarginKillFocus();
            return true;
        }
    }
    if (ctl == kIdcHeaderText && code == plat::kEnChange) {
        // Read on every change, so the preview follows the typing; the sizes wait for the focus to
        // leave.
        m_values.page.headerText = GetDlgItemText(kIdcHeaderText);
        RepaintPreview();
        return true;
    }
    if (code == plat::kCbnSelChange) {
        auto* combo = GetItem<plat::ComboBox>(ctl);
        const int row = combo ? combo->GetCurSel() : -1;
        switch (ctl) {
        case kIdcPaperList:
            OnPaperSelected();
            return true;
        case kIdcPageNumberFace:
        case kIdcHeaderFace:
            // The face is stored by name, not by row.
            if (row >= 0) (ctl == kIdcHeaderFace ? m_values.page.headerFace : m_values.page.pageNumberFace) =
                              combo->GetLBText(row);
            RepaintPreview();
            return true;
        case kIdcPageNumberSize:
        case kIdcHeaderSize:
            if (row >= 0)
                (ctl == kIdcHeaderSize ? m_values.page.headerSize : m_values.page.pageNumberSize) =
                    static_cast<std::int32_t>(combo->GetItemData(row));
            RepaintPreview();
            return true;
        default:
            break;
        }
    }
    // Every notification other than a click goes to the base.
    if (code != plat::kBnClicked) return plat::Dialog::OnCommand(id, code, control);
    switch (ctl) {
    case kIdcPortrait:
    case kIdcLandscape:
        ApplyPaper(ctl == kIdcLandscape);
        return true;
    case kIdcPageNumberNone:
    case kIdcPageNumberOfPages:
    case kIdcPageNumberOnly:
        // The style is the radio's offset from the first id, as in SyncControls.
        m_values.page.pageNumberStyle = static_cast<std::uint8_t>(ctl - kIdcPageNumberNone);
        SyncControls();
        RepaintPreview();
        return true;
    case kIdcHeaderNone:
    case kIdcHeaderSingle:
    case kIdcHeaderDouble:
        m_values.page.headerRule = static_cast<std::uint8_t>(ctl - kIdcHeaderNone);
        SyncControls();
        RepaintPreview();
        return true;
    case kIdcPageNumberOnFirst:
        // Read straight from the button, not through DDX.
        m_values.page.pageNumberOnFirst = IsDlgButtonChecked(ctl) == plat::kBstChecked ? 1 : 0;
        return true;
    case kIdcHeaderOnFirst:
        m_values.page.headerOnFirst = IsDlgButtonChecked(ctl) == plat::kBstChecked ? 1 : 0;
        return true;
    case kIdcDefaultTextColor:
        OnColour(ctl, m_values.defaultTextColor);
        return true;
    case kIdcDefaultFillColor:
        OnColour(ctl, m_values.defaultFillColor);
        return true;
    default:
        return plat::Dialog::OnCommand(id, code, control);
    }
}

void CDocSettingsDlg::OnOK()
{
    // A size typed just before OK is corrected as leaving its edit would have: the dialog
    // never gives back margins or a paper the rules refuse.
    if (!UpdateData(true)) return;
    ValidateSizes();
    EndDialog(plat::kIdOk);
}

// ---- drawing ----

void CDocSettingsDlg::OnDrawItem(plat::DrawItem& item)
{
    plat::Dc& dc = *item.dc;
    if (item.ctlId == kIdcDefaultTextColor || item.ctlId == kIdcDefaultFillColor) {
        DrawRaisedButton(dc, item.rect);
        // The two-pixel inset leaves the raised border visible around the colour.
        const plat::Rect inside(item.rect.left + 2, item.rect.top + 2, item.rect.right - 2, item.rect.bottom - 2);
        const plat::ColorRef colour =
            item.ctlId == kIdcDefaultTextColor ? m_values.defaultTextColor : m_values.defaultFillColor;
        // Only the low 24 bits pick the colour.
        dc.FillRect(inside, plat::Brush::Solid(colour & 0xFFFFFF));
        return;
    }
    if (item.ctlId == kIdcSettingsPreview) DrawPreview(dc, item.rect);
}

void CDocSettingsDlg::DrawPreview(plat::Dc& dc, plat::Rect area) const
{
    // The one-pixel inset below leaves this grey as a frame around the page.
    dc.FillRect(area, plat::Brush::Solid(kGrey));
    area = plat::Rect(area.left + 1, area.top + 1, area.right - 1, area.bottom - 1);
    const CPageSettings& page = m_values.page;
    const int width = page.paper.cx, height = page.paper.cy;
    if (width <= 0 || height <= 0 || area.Width() <= 0 || area.Height() <= 0) return;

    // The page at 1 pixel a millimetre when it fits, else as large as fits, proportions kept.
    int pageWidth = width, pageHeight = height;
    if (area.Width() < width || area.Height() < height) {
        // The aspect ratios are compared by cross-multiplying in 64 bits. For an area of 100×200
        // and paper of 200×287, 100·287 = 28700 < 200·200 = 40000, so the page is 100 wide and
        // 287·100/200 = 143 high.
        const bool fullWidth = std::int64_t(area.Width()) * height < std::int64_t(area.Height()) * width;
        pageWidth = fullWidth ? area.Width() : TruncToInt(double(width) * area.Height() / height);
        pageHeight = fullWidth ? TruncToInt(double(height) * area.Width() / width) : area.Height();
    }
    // The page is centred in the area.
    const int pageLeft = area.left + (area.Width() - pageWidth) / 2;
    const int pageTop = area.top + (area.Height() - pageHeight) / 2;
    dc.FillRect(plat::Rect(pageLeft, pageTop, pageLeft + pageWidth, pageTop + pageHeight), plat::Brush::Solid(kSettingsWhite));

    // When the page fits unscaled, pixels equal millimetres and Mm is the identity.
    const PreviewScale scale{pageWidth, width};
    const int left = pageLeft + scale.Mm(page.margins.left);
    const int right = pageLeft + scale.Mm(width - page.margins.right);
    const int top = pageTop + scale.Mm(page.margins.top);
    const int bottom = pageTop + scale.Mm(height - page.margins.bottom);

    // An L at each corner of the text area, its arms pointing away from it.
    const plat::Pen markPen(plat::kPenSolid, 1, kGrey);
    const plat::Pen* oldPen = dc.Select(&markPen);
    const int arm = scale.Mm(kMarkArm);
    // Each entry is a corner and the outward direction: the top-left L reaches up and left, away
    // from the text.
    for (const auto& [x, y, dx, dy] : {std::array{left, top, -1, -1}, std::array{right, top, 1, -1},
                                       std::array{left, bottom, -1, 1}, std::array{right, bottom, 1, 1}}) {
        dc.MoveTo(x, y + dy * arm);
        dc.LineTo(x, y);
        dc.LineTo(x + dx * arm, y);
    }

    // The default text colour, resolved through CColorRef for the document, inks the text and the
    // rules.
    const plat::ColorRef ink =
        CColorRef(m_doc).Resolve(static_cast<std::int32_t>(m_values.defaultTextColor & 0xFFFFFF));
    const int oldMode = dc.SetBkMode(plat::kTransparent);
    const plat::ColorRef oldColour = dc.SetTextColor(ink);
    // Top alignment makes each y below the top of its text.
    const unsigned oldAlign = dc.SetTextAlign(plat::kTaLeft | plat::kTaTop);
    auto centred = [&](const plat::String& text, int y) {
        const plat::Size extent = dc.GetTextExtent(text);
        dc.TextOut(left + (right - left - extent.cx) / 2, y, text);
    };

    if (page.pageNumberStyle != CDocHeader::kNoPageNumber) {
        const plat::Font font = PreviewFont(page.pageNumberFace, page.pageNumberSize, scale);
        const plat::Font* oldFont = dc.Select(&font);
        const int textHeight = dc.GetTextMetrics().height;
        // The page number sits a quarter of its text height below the text area.
        centred(page.pageNumberStyle == CDocHeader::kPageOfPages ? u"共 5 页·第 2 页" : u"第 2 页", bottom + textHeight / 4);
        dc.Select(oldFont);
    }

    if (page.headerRule != CDocHeader::kNoHeader) {
        const plat::Pen rulePen(plat::kPenSolid, 1, ink);
        dc.Select(&rulePen);
        const int thin = std::max(1, scale.Twips(kThinRule));
        // The lowest rule's rows start kHeaderGap above the text area.
        int upperEdge = top - scale.Twips(kHeaderGap);
        FillRows(dc, left, right, upperEdge, thin);
        upperEdge -= thin;
        if (page.headerRule == CDocHeader::kDoubleRule) {
            const int thick = std::max(2, scale.Twips(kThickRule));
            // A double rule is the thin line, a gap as tall as the thin line, and a thick line
            // above it; upperEdge ends at the thick line's top.
            FillRows(dc, left, right, upperEdge - thin, thick);
            upperEdge -= thin + thick;
        }
        // rulePen is destroyed at the end of this block, so another pen is selected before it
        // goes.
        dc.Select(&markPen);
        if (!page.headerText.empty()) {
            const plat::Font font = PreviewFont(page.headerFace, page.headerSize, scale);
            const plat::Font* oldFont = dc.Select(&font);
            const int textHeight = dc.GetTextMetrics().height;
            // The head's bottom sits kHeaderGap above the topmost rule.
            centred(page.headerText, upperEdge - scale.Twips(kHeaderGap) - textHeight);
            dc.Select(oldFont);
        }
    }
    // The text settings and then the pen are put back as they were before drawing.
    dc.SetTextAlign(oldAlign);
    dc.SetTextColor(oldColour);
    dc.SetBkMode(oldMode);
    dc.Select(oldPen);
}

// ---- running it ----

int RunDocSettingsDialog(CQlDoc& doc, CDocSettingsValues& values, plat::Window* parent)
{
    // The dialog enumerates the screen's font families for its face lists.
    CDocSettingsDlg dlg(&doc, parent);
    dlg.m_values = values;
    const int answer = dlg.DoModal();
    // Values the dialog edited come back only on OK; any other answer leaves the caller's values
    // untouched.
    if (answer == plat::kIdOk) values = dlg.m_values;
    return answer;
}

void InstallDocSettingsDialog(std::function<CQlDoc*()> paletteOf, plat::Window* parent)
{
    // The document is asked for each time the dialog runs; with none, the dialog is not shown and
    // Cancel is returned.
    CQlDoc::SetSettingsDialog([paletteOf = std::move(paletteOf), parent](CDocSettingsValues& values) {
        CQlDoc* doc = paletteOf ? paletteOf() : nullptr;
        return doc ? RunDocSettingsDialog(*doc, values, parent) : plat::kIdCancel;
    });
}
