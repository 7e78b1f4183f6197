/*
 * Runs the font dialog over a copy of a character format and hands the result to the document.
 * RunCharFontDialog loads m_format from the document's format state. OnInitDialog fills the face
 * and size lists from it and ticks the effect boxes. Each change in the dialog edits m_format,
 * re-ticks the boxes and repaints the owner-drawn preview. DrawPreview measures the Chinese and
 * Western samples in fonts built from m_format, centres them side by side and draws the chosen
 * underline under each. Only an OK answer passes the format to CharAttrDialog.
 */
#include "editor/char_font_dlg.h"

#include <algorithm>

#include "document/format_state.h"
#include "document/ql_doc.h"
#include "document/units.h"
#include "editor/font_faces.h"
#include "platform/gfx/pen_brush.h"
#include "platform/ui/button.h"
#include "platform/ui/message_box.h"
#include "platform/ui/combo_box.h"
#include "resources/res_dialogs.h"
#include "resources/res_editor_dialogs.h"

namespace {

constexpr plat::ColorRef kFontBlack = 0x000000;
constexpr plat::ColorRef kFontWhite = 0xFFFFFF;

// The underline boxes and the kinds they stand for.
struct UnderlineBox {
    int id;
    std::uint8_t kind;
};
// The kind is the value kept in m_underline; 0, which no box has, means no underline.
constexpr UnderlineBox kUnderlineBoxes[] = {
    {kIdcFontUnderline, 1}, {kIdcFontDoubleUnderline, 2}, {kIdcFontDotted, 3}};

// Only the face, the pixel height, bold and italic go into the font; the underline is drawn
// separately.
plat::Font SampleFont(const plat::String& face, int height, const CCharFormat& f)
{
    plat::FontDesc d;
    d.face = face;
    d.height = height;
    d.weight = f.m_bold ? plat::kFwBold : plat::kFwNormal;
    d.italic = f.m_italic != 0;
    d.charSet = plat::kDefaultCharSet;
    return plat::Font(d);
}

} // namespace

CCharFontDlg::CCharFontDlg(plat::Window* parent, std::vector<plat::FontFamilyRecord> families)
    : plat::Dialog(DialogTemplateOf(kIddCharFont), parent), m_families(std::move(families))
{
}

bool CCharFontDlg::OnInitDialog()
{
    const bool focusFirst = plat::Dialog::OnInitDialog();
    // The family list given at construction is split into the faces the two boxes list.
    const FontFaceLists faces = DialogFontLists(m_families);
    auto fill = [this](int id, const std::vector<plat::String>& names, const plat::String& face) {
        auto* combo = GetItem<plat::ComboBox>(id);
        if (!combo) return;
        for (const plat::String& name : names) combo->AddString(name);
        // A face not in the list leaves it without a selection.
        combo->SetCurSel(combo->FindStringExact(face));
    };
    fill(kIdcFontChinese, faces.chinese, m_format.m_chineseFace);
    fill(kIdcFontWestern, faces.western, m_format.m_westernFace);
    if (auto* sizes = GetItem<plat::ComboBox>(kIdcFontSize)) {
        int selected = 0;
        // Sizes are added from the last table entry to the first. Each row keeps its twips as item
        // data, read back when it is chosen.
        for (int k = kChineseTypeSizeCount - 1; k >= 0; --k) {
            const int row = sizes->AddString(kChineseTypeSizes[k].name);
            sizes->SetItemData(row, static_cast<std::uintptr_t>(kChineseTypeSizes[k].twips));
            // A size not in the table leaves row 0 selected.
            if (kChineseTypeSizes[k].twips == m_format.m_size) selected = row;
        }
        sizes->SetCurSel(selected);
    }
    CheckEffects();
    return focusFirst;
}

void CCharFontDlg::CheckEffects()
{
    CheckDlgButton(kIdcFontBold, m_format.m_bold ? plat::kBstChecked : plat::kBstUnchecked);
    CheckDlgButton(kIdcFontItalic, m_format.m_italic ? plat::kBstChecked : plat::kBstUnchecked);
    for (const UnderlineBox& box : kUnderlineBoxes)
        CheckDlgButton(box.id, m_format.m_underline == box.kind ? plat::kBstChecked : plat::kBstUnchecked);
}

void CCharFontDlg::RepaintPreview()
{
    if (plat::Control* c = GetDlgItem(kIdcFontPreview)) c->Invalidate();
}

bool CCharFontDlg::OnCommand(unsigned id, unsigned code, plat::Window* control)
{
    const int ctl = static_cast<int>(id);
    if (code == plat::kCbnSelChange && (ctl == kIdcFontChinese || ctl == kIdcFontWestern || ctl == kIdcFontSize)) {
        auto* combo = GetItem<plat::ComboBox>(ctl);
        const int row = combo ? combo->GetCurSel() : -1;
        // With no row selected nothing changes, yet the message counts as handled.
        if (row < 0) return true;
        if (ctl == kIdcFontChinese) m_format.m_chineseFace = combo->GetLBText(row);
        else if (ctl == kIdcFontWestern) m_format.m_westernFace = combo->GetLBText(row);
        else m_format.m_size = static_cast<std::uint16_t>(combo->GetItemData(row));
        RepaintPreview();
        return true;
    }
    if (code != plat::kBnClicked) return plat::Dialog::OnCommand(id, code, control);
    if (ctl == kIdcFontBold || ctl == kIdcFontItalic) {
        std::uint8_t& flag = ctl == kIdcFontBold ? m_format.m_bold : m_format.m_italic;
        // Bold and italic toggle between 0 and 1 in the format, not from the box's own check
        // state.
        flag = flag ? 0 : 1;
        CheckEffects();
        RepaintPreview();
        return true;
    }
    for (const UnderlineBox& box : kUnderlineBoxes) {
        if (box.id != ctl) continue;
        // The box of the kind in force takes the underline off again.
        m_format.m_underline = m_format.m_underline == box.kind ? 0 : box.kind;
        CheckEffects();
        RepaintPreview();
        return true;
    }
    return plat::Dialog::OnCommand(id, code, control);
}

void CCharFontDlg::OnDrawItem(plat::DrawItem& item)
{
    if (item.ctlId == kIdcFontPreview) DrawPreview(*item.dc, item.rect);
}

void CCharFontDlg::DrawPreview(plat::Dc& dc, const plat::Rect& rect) const
{
    dc.FillRect(rect, plat::Brush::Solid(kFontWhite));
    // The size in twips becomes a pixel height for this device.
    const int height = TwipsToPixels(dc, 1.0, m_format.m_size);
    const plat::Font chinese = SampleFont(m_format.m_chineseFace, height, m_format);
    const plat::Font western = SampleFont(m_format.m_westernFace, height, m_format);
    const plat::Font* oldFont = dc.Select(&chinese);
    const plat::Size chineseSize = dc.GetTextExtent(kChineseSample);
    dc.Select(&western);
    const plat::Size westernSize = dc.GetTextExtent(kWesternSample);

    // Centres both samples together: a 200-wide rectangle with samples 80 and 60 wide starts them
    // at 30.
    const int left = rect.left + (rect.Width() - chineseSize.cx - westernSize.cx) / 2;
    const int top = rect.top + (rect.Height() - chineseSize.cy) / 2;
    // Mode, alignment and colour are saved here and restored at the end.
    const int oldMode = dc.SetBkMode(plat::kTransparent);
    const unsigned oldAlign = dc.SetTextAlign(plat::kTaLeft | plat::kTaTop);
    const plat::ColorRef oldColour = dc.SetTextColor(kFontBlack);
    dc.Select(&chinese);
    dc.TextOut(left, top, kChineseSample);
    dc.Select(&western);
    dc.TextOut(left + chineseSize.cx, top, kWesternSample);
    dc.Select(oldFont);

    // Under each part, across its own width.
    const int y = top + chineseSize.cy + kUnderlineGap;
    const plat::Pen pen(plat::kPenSolid, 1, kFontBlack);
    const plat::Pen* oldPen = dc.Select(&pen);
    // The dot is a forty-eighth of the vertical resolution, at least one pixel: 96 gives 2.
    const int dot = std::max(1, dc.LogPixelsY() / 48);
    const std::pair<int, int> parts[] = {{left, chineseSize.cx}, {left + chineseSize.cx, westernSize.cx}};
    for (const auto& [from, width] : parts) {
        switch (m_format.m_underline) {
        case 2:
            dc.MoveTo(from, y + kDoubleLineGap);
            dc.LineTo(from + width, y + kDoubleLineGap);
            // Double draws its second line kDoubleLineGap lower, then falls through to draw the
            // single line as well.
            [[fallthrough]];
        case 1:
            dc.MoveTo(from, y);
            dc.LineTo(from + width, y);
            break;
        case 3: {
            // Kind 3 draws one square dot centred under each part, not a line.
            const int x = from + (width - dot) / 2;
            dc.FillRect(plat::Rect(x, y, x + dot, y + dot), plat::Brush::Solid(kFontBlack));
            break;
        }
        default:
            break;
        }
    }
    dc.Select(oldPen);
    dc.SetTextColor(oldColour);
    dc.SetTextAlign(oldAlign);
    dc.SetBkMode(oldMode);
}

int RunCharFontDialog(CQlDoc& doc, plat::Window* parent)
{
    const CFormatState* state = doc.GetFormatState();
    // Without a format state the dialog never opens and the call answers cancel.
    if (!state) return plat::kIdCancel;
    CCharFontDlg dlg(parent);
    dlg.m_format = state->m_charFormat;
    const int answer = dlg.DoModal();
    if (answer == plat::kIdOk) {
        const CCharFormat& f = dlg.m_format;
        // Every field goes to the document together, changed or not.
        doc.CharAttrDialog(f.m_chineseFace, f.m_westernFace, f.m_size, f.m_bold, f.m_italic, f.m_underline);
    }
    return answer;
}
