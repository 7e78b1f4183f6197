// The text flow's export writers: the HTML paragraph, run, character and space pieces in
// both variants, and the RTF collecting passes, run formats and space items. The body
// writers (doc_body_html.cpp, doc_body_rtf.cpp), the page objects' wrapped writers and the
// table cells put them together.
#include <algorithm>
#include <cstdio>
#include <string>

#include "document/html_export.h"
#include "document/render_context.h"
#include "document/rtf_tables.h"
#include "document/text_flow.h"
#include "document/text_item.h"
#include "document/units.h"
#include "platform/file/file.h"

namespace {

// The two forms each HTML writer comes in. The 8-bit one goes through the code page conversion.
// The UTF-16 one goes out as two bytes per code unit, low byte first (see WriteStringW).
enum class HtmlVariant { k8Bit, kUtf16 };

// Markup text in the variant's encoding.
void PutHtml(plat::Stream& out, HtmlVariant variant, plat::StringView text)
{
    if (variant == HtmlVariant::kUtf16)
        WriteStringW(out, text);
    else
        WriteCp936(out, text);
}

// These code units get handling of their own. The ideographic space marks a wide space item. The
// trademark and degree signs take their own paths in WriteRtfRunFormat.
constexpr char16_t kIdeographicSpace = 0x3000;
constexpr char16_t kTrademark = 0x2122;
constexpr char16_t kDegree = 0x00B0;
// The charset number written with every Chinese face in the RTF font table. Western faces get
// charset 0 instead.
constexpr int kExportChineseCharset = 134;
// After a hex-escaped character, WriteRtfRunFormat records this face in the run state. The next
// character's face then compares unequal to it and writes its own font reference.
const plat::String kTimesNewRoman = u"Times New Roman";

// Codes below this are written in the Western face, the others in the Chinese one.
constexpr char16_t kWesternFaceLimit = 0x500;

// These are the items the paragraph height scan passes over.
bool IsAnchorOrDeleted(const CTextItem& item)
{
    return item.GetNodeType() == kItemAnchor || item.IsDeleted();
}

// The face a run of the HTML page shows the item in: a character below the limit in the
// Western face, anything else (paragraph ends included) in the Chinese one.
const plat::String& HtmlFaceOf(const CTextItem& item)
{
    const CCharFormat& f = item.GetFormat();
    // A worked case: code 0x41 takes the Western face, while 0x4E2D takes the Chinese one. A
    // paragraph end is not IsChar, so it takes the Chinese face too.
    return item.IsChar() && item.GetCode() < kWesternFaceLimit ? f.m_westernFace : f.m_chineseFace;
}

// A space item is written as the space it holds. Its laid-out width says nothing of which
// space that is: a blank of a wide Western face (Courier New) is wider than half its
// height, and writing it as an ideographic space would change the text.
bool IsWideSpace(const CTextItem& item)
{
    return item.GetCode() == kIdeographicSpace;
}

// Writes the opening div of a paragraph. It carries alignment, a line height in pixels and indents
// converted from twips. The UTF-16 form quotes the style attribute with double quotes, the 8-bit
// form with single ones.
void OpenParagraph(const CTextFlow& flow, plat::Stream& out, HtmlVariant variant, const plat::Dc& dc,
                   const CParaFormatHtmlState& para, int firstItem)
{
    // Indexed by m_align. Index 0, and any value above kAlignMax, writes no alignment at all.
    static constexpr const char16_t* kAlign[] = {u"", u"text-align:left;", u"text-align:right;",
                                                 u"text-align:center;", u"text-align:justify;"};
    const bool wide = variant == HtmlVariant::kUtf16;
    plat::String align = para.m_align <= kAlignMax ? kAlign[para.m_align] : u"";
    if (wide && !align.empty()) align += u' ';

    // The tallest character of the paragraph from the item on, deleted ones and anchors
    // passed over, up to the first paragraph end that stays.
    int height = 0;
    // The first item's size is a floor even when that item is an anchor or deleted. When GetItem
    // gives no item, the height starts at 0.
    if (const CTextItem* first = flow.GetItem(firstItem)) height = first->GetFormat().m_size;
    // A negative firstItem is raised to 0, so the scan still starts at the flow's beginning.
    for (int i = std::max(firstItem, 0); i < flow.GetCount(); ++i) {
        const CTextItem& item = *flow.GetItem(i);
        if (IsAnchorOrDeleted(item)) continue;
        height = std::max<int>(height, item.GetFormat().m_size);
        // The paragraph end is measured before the break, so its own size can set the height.
        if (IsParaEndType(item.GetNodeType())) break;
    }
    // Spacing values above kSpacingMax add no gap. The gap is added in the same units as m_size,
    // before the conversion to pixels.
    if (para.m_spacing <= kSpacingMax) height += kLineSpacingGap[para.m_spacing];
    const plat::String lineHeight =
        plat::Format(wide ? u"line-height:%dpx; " : u"line-height:%dpx;", TwipsToPixels(dc, 1.0, height));

    // The first-line indent is written relative to the left margin. For example, first at 60px and
    // left at 40px give text-indent:20px and margin-left:40px.
    const int first = TwipsToPixels(dc, 1.0, para.m_firstIndent);
    const int left = TwipsToPixels(dc, 1.0, para.m_leftIndent);
    const int right = TwipsToPixels(dc, 1.0, para.m_rightIndent);
    PutHtml(out, variant,
        plat::Format(wide ? u"<div style=\"%s %s text-indent:%dpx; margin-left:%dpx; margin-right:%dpx\">\n"
                          : u"<div style='%s %s text-indent:%dpx; margin-left:%dpx; margin-right:%dpx'>\n",
                     align, lineHeight, first - left, left, right));
}

// Stores the item's face, size, styles and resolved color in run, so UpdateRun can compare later
// items against them. It then opens a span with b, i and u tags inside it as the flags ask.
void OpenRun(const CTextFlow& flow, plat::Stream& out, HtmlVariant variant, const CTextItem& item,
             CHtmlRunState& run)
{
    const CCharFormat& f = item.GetFormat();
    run.m_face = HtmlFaceOf(item);
    run.m_size = f.m_size;
    run.m_bold = f.m_bold != 0;
    run.m_italic = f.m_italic != 0;
    run.m_underline = f.m_underline;
    run.m_color = CColorRef(flow.GetDoc()).ResolveBGR(f.m_color);
    const bool wide = variant == HtmlVariant::kUtf16;
    // m_size is in twentieths of a point: 240 gives font-size:12.00pt.
    const double points = run.m_size * 0.05;
    // A resolved color of 0 writes no color property.
    if (run.m_color != 0)
        PutHtml(out, variant,
            plat::Format(wide ? u"<span style=\"font-family:%s; font-size:%.2fpt; color:#%06x\">"
                              : u"<span style='font-family:%s; font-size:%.2fpt; color:#%06x'>",
                         run.m_face, points, run.m_color));
    else
        PutHtml(out, variant,
            plat::Format(wide ? u"<span style=\"font-family:%s; font-size:%.2fpt\">"
                              : u"<span style='font-family:%s; font-size:%.2fpt'>",
                         run.m_face, points));
    if (run.m_bold) PutHtml(out, variant, u"<b>");
    if (run.m_italic) PutHtml(out, variant, u"<i>");
    if (run.m_underline != 0) PutHtml(out, variant, u"<u>");
}

// Closes the style tags from run's flags and then clears those flags. Face, size and color stay in
// run until OpenRun overwrites them.
void CloseRun(plat::Stream& out, HtmlVariant variant, CHtmlRunState& run)
{
    if (run.m_bold) PutHtml(out, variant, u"</b>");
    if (run.m_italic) PutHtml(out, variant, u"</i>");
    if (run.m_underline != 0) PutHtml(out, variant, u"</u>");
    run.m_bold = run.m_italic = false;
    run.m_underline = 0;
    PutHtml(out, variant, u"</span>");
}

bool RunDiffers(const CTextFlow& flow, const CTextItem& item, const CHtmlRunState& run)
{
    const CCharFormat& f = item.GetFormat();
    // This uses the same face rule and color resolution as OpenRun. So two items with one format
    // still split the run when only one of them lies below the Western face limit.
    return HtmlFaceOf(item) != run.m_face || (f.m_bold != 0) != run.m_bold || (f.m_italic != 0) != run.m_italic ||
           f.m_underline != run.m_underline || f.m_size != run.m_size ||
           CColorRef(flow.GetDoc()).ResolveBGR(f.m_color) != run.m_color;
}

void UpdateRun(const CTextFlow& flow, plat::Stream& out, HtmlVariant variant, const CTextItem& item,
               CHtmlRunState& run)
{
    // With an unchanged format the open span goes on and nothing is written.
    if (!RunDiffers(flow, item, run)) return;
    CloseRun(out, variant, run);
    OpenRun(flow, out, variant, item, run);
}

void WriteChar(plat::Stream& out, HtmlVariant variant, const CTextItem& item)
{
    // Position 1 wraps the character in sup and 2 in sub. Any other value writes it bare.
    const std::uint8_t position = item.GetFormat().m_position;
    if (position == 1) PutHtml(out, variant, u"<sup>");
    if (position == 2) PutHtml(out, variant, u"<sub>");
    const char16_t c = item.GetCode();
    // Only &, < and > are escaped. The character is always written as element text, never inside
    // an attribute.
    if (c == u'&')
        PutHtml(out, variant, u"&amp;");
    else if (c == u'<')
        PutHtml(out, variant, u"&lt;");
    else if (c == u'>')
        PutHtml(out, variant, u"&gt;");
    else if (variant == HtmlVariant::kUtf16)
        WriteStringW(out, plat::StringView(&c, 1));
    else if (c < 128) {
        // Below 128 the code unit is written as its own single byte, without conversion.
        const char b = static_cast<char>(c);
        out.Write(&b, 1);
    } else {
        bool lost = false;
        const std::string bytes = plat::Utf16ToCp936(plat::StringView(&c, 1), &lost);
        // A character the code page lacks goes out as a character reference; its closing
        // semicolon keeps a following digit from joining the number.
        if (lost)
            WriteAscii(out, "&#" + std::to_string(int(c)) + ";");
        else
            out.Write(bytes.data(), bytes.size());
    }
    if (position == 1) PutHtml(out, variant, u"</sup>");
    if (position == 2) PutHtml(out, variant, u"</sub>");
}

} // namespace

// ---- shared pieces ----

size_t WriteStringW(plat::Stream& out, plat::StringView text)
{
    // Two bytes per code unit, low byte first. The return value counts code units, not bytes.
    std::string bytes;
    bytes.resize(text.size() * 2);
    for (size_t i = 0; i < text.size(); ++i) {
        bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    out.Write(bytes.data(), bytes.size());
    return text.size();
}

void WriteAscii(plat::Stream& out, std::string_view text)
{
    out.Write(text.data(), text.size());
}

void WriteCp936(plat::Stream& out, plat::StringView text)
{
    // Converts without checking for lost characters, unlike WriteChar, which writes those as
    // character references.
    const std::string bytes = plat::Utf16ToCp936(text);
    out.Write(bytes.data(), bytes.size());
}

void HtmlCloseRun(plat::Stream& out, CHtmlRunState& run)
{
    // The 8-bit close only. The UTF-16 close is CTextFlow::HtmlCloseRunW.
    CloseRun(out, HtmlVariant::k8Bit, run);
}

plat::String HtmlObjectName(const plat::String& baseName, int n)
{
    // Zero-padded to four digits: base "page" and n 7 give "page-0007". Values of n above 9999
    // simply get more digits.
    return plat::Format(u"%s-%04d", baseName, n);
}

// ---- HTML ----

void CTextFlow::HtmlOpenParagraph(plat::Stream& out, const plat::Dc& dc, const CParaFormatHtmlState& para,
                                  int firstItem) const
{
    OpenParagraph(*this, out, HtmlVariant::k8Bit, dc, para, firstItem);
}

void CTextFlow::HtmlOpenParagraphW(plat::Stream& out, const plat::Dc& dc, const CParaFormatHtmlState& para,
                                   int firstItem) const
{
    OpenParagraph(*this, out, HtmlVariant::kUtf16, dc, para, firstItem);
}

void CTextFlow::HtmlCloseParagraph(plat::Stream& out)
{
    WriteAscii(out, "</div>\n");
}

void CTextFlow::HtmlCloseParagraphW(plat::Stream& out)
{
    WriteStringW(out, u"</div>\n");
}

void CTextFlow::HtmlOpenRun(plat::Stream& out, const CTextItem& item, CHtmlRunState& run) const
{
    OpenRun(*this, out, HtmlVariant::k8Bit, item, run);
}

void CTextFlow::HtmlOpenRunW(plat::Stream& out, const CTextItem& item, CHtmlRunState& run) const
{
    OpenRun(*this, out, HtmlVariant::kUtf16, item, run);
}

void CTextFlow::HtmlUpdateRun(plat::Stream& out, const CTextItem& item, CHtmlRunState& run) const
{
    UpdateRun(*this, out, HtmlVariant::k8Bit, item, run);
}

void CTextFlow::HtmlUpdateRunW(plat::Stream& out, const CTextItem& item, CHtmlRunState& run) const
{
    UpdateRun(*this, out, HtmlVariant::kUtf16, item, run);
}

void CTextFlow::HtmlCloseRunW(plat::Stream& out, CHtmlRunState& run)
{
    CloseRun(out, HtmlVariant::kUtf16, run);
}

void CTextFlow::HtmlWriteChar(plat::Stream& out, const CTextItem& item)
{
    WriteChar(out, HtmlVariant::k8Bit, item);
}

void CTextFlow::HtmlWriteCharW(plat::Stream& out, const CTextItem& item)
{
    WriteChar(out, HtmlVariant::kUtf16, item);
}

void CTextFlow::HtmlWriteSpaceItem(plat::Stream& out, const CTextItem& item)
{
    // The 8-bit form writes the wide space's byte pair directly, bypassing the code page
    // conversion.
    WriteAscii(out, IsWideSpace(item) ? "\xA1\xA1" : " ");
}

void CTextFlow::HtmlWriteSpaceItemW(plat::Stream& out, const CTextItem& item)
{
    const char16_t c = IsWideSpace(item) ? kIdeographicSpace : u' ';
    WriteStringW(out, plat::StringView(&c, 1));
}

// ---- RTF ----

void CTextFlow::GetRtfFontOfItem(const CTextItem& item, plat::String& face, int& charset)
{
    const CCharFormat& f = item.GetFormat();
    const char16_t c = item.GetCode();
    // Codes at or above the limit take the Chinese face and charset. Below it the Western face is
    // used, with kExportChineseCharset kept for codes 0x401 to 0x45F. For example, 0x410 gives the
    // Western face with kExportChineseCharset, while 0x41 gives it with 0.
    if (c >= kWesternFaceLimit) {
        face = f.m_chineseFace;
        charset = kExportChineseCharset;
    } else {
        face = f.m_westernFace;
        charset = c >= 0x401 && c <= 0x45F ? kExportChineseCharset : 0;
    }
}

// Fills the font table with pairs the run writer will later refer to. Spaces and the types from
// kItemWesternClose to kItemFullStop add the Western face with charset 0. Western items add the
// pair GetRtfFontOfItem gives, and CJK types add the Chinese face.
void CTextFlow::CollectRtfFonts(plat::Stream&, CRtfFontTable& fonts)
{
    // Runs of items share their format: a pair already added is not looked up again.
    CFormatPool::Handle last = 0;
    std::uint16_t lastType = 0;
    bool lastCyrillic = false;
    for (int i = 0; i < GetCount(); ++i) {
        const CTextItem& item = *ItemAt(i);
        const std::uint16_t type = item.GetNodeType();
        const bool cyrillic = item.GetCode() >= 0x401 && item.GetCode() <= 0x45F;
        // The check i > 0 keeps the first item from matching the zeroed start values. The code
        // range is part of the key because it changes the charset GetRtfFontOfItem returns for the
        // same format.
        if (i > 0 && item.FormatHandle() == last && type == lastType && cyrillic == lastCyrillic) continue;
        last = item.FormatHandle();
        lastType = type;
        lastCyrillic = cyrillic;
        const CCharFormat& f = item.GetFormat();
        if (type == kItemSpace || (type >= kItemWesternClose && type <= kItemFullStop)) {
            fonts.AddFont(f.m_westernFace, 0);
        } else if (type == kItemWestern) {
            plat::String face;
            int charset = 0;
            GetRtfFontOfItem(item, face, charset);
            fonts.AddFont(face, charset);
        } else if (type >= kItemCjk && type <= kItemCjkClose) {
            fonts.AddFont(f.m_chineseFace, kExportChineseCharset);
        }
    }
}

// Adds one color each time the format handle changes among items of types kItemSpace to
// kItemCjkClose, with kItemUnused excluded. A handle seen earlier, but not just before, hands
// AddColor its color again.
void CTextFlow::CollectRtfColors(plat::Stream&, CRtfColorTable& colors)
{
    const CColorRef resolver(GetDoc());
    CFormatPool::Handle last = 0;
    bool any = false;
    for (int i = 0; i < GetCount(); ++i) {
        const CTextItem& item = *ItemAt(i);
        const std::uint16_t type = item.GetNodeType();
        if (type < kItemSpace || type > kItemCjkClose || type == kItemUnused) continue;
        // The flag any plays the part of i > 0 in CollectRtfFonts. It is set only by an item that
        // passed the type filter.
        if (any && item.FormatHandle() == last) continue;
        any = true;
        last = item.FormatHandle();
        colors.AddColor(resolver.Resolve(item.GetFormat().m_color));
    }
}

// Writes the control words that bring the RTF state from run to the item's format. On a new
// paragraph it writes font, color and size, resets bold, italic and underline outright, and
// returns without writing the character. Otherwise it writes only what differs from run and then
// the character.
void CTextFlow::WriteRtfRunFormat(plat::Stream& out, const CRtfFontTable& fonts, const CRtfColorTable& colors,
                                  const CTextItem& item, CRtfRunState& run, bool newParagraph) const
{
    const CCharFormat& f = item.GetFormat();
    const plat::ColorRef color = CColorRef(GetDoc()).Resolve(f.m_color);
    plat::String face;
    int charset = 0;
    GetRtfFontOfItem(item, face, charset);
    if (newParagraph) {
        run.m_face = face;
        run.m_charset = charset;
        fonts.WriteFontRef(out, face, charset);
        run.m_color = color;
        colors.WriteColorRef(out, color);
        run.m_size = f.m_size;
        // RTF's \fs takes half-points while m_size holds twentieths of a point, hence the division
        // by 10: 240 gives \fs24.
        WriteAscii(out, "\\fs" + std::to_string(f.m_size / 10));
        WriteAscii(out, " \\b0 \\i0 \\ul0 ");
        run.m_bold = run.m_italic = false;
        run.m_underline = 0;
        return;
    }

    bool changed = false;
    if (face != run.m_face || charset != run.m_charset) {
        fonts.WriteFontRef(out, face, charset);
        run.m_face = face;
        run.m_charset = charset;
        changed = true;
    }
    if (color != run.m_color) {
        colors.WriteColorRef(out, color);
        run.m_color = color;
        changed = true;
    }
    if (f.m_size != run.m_size) {
        WriteAscii(out, "\\fs" + std::to_string(f.m_size / 10));
        run.m_size = f.m_size;
        changed = true;
    }
    if ((f.m_bold != 0) != run.m_bold) {
        run.m_bold = f.m_bold != 0;
        WriteAscii(out, run.m_bold ? "\\b" : "\\b0");
        changed = true;
    }
    if ((f.m_italic != 0) != run.m_italic) {
        run.m_italic = f.m_italic != 0;
        WriteAscii(out, run.m_italic ? "\\i" : "\\i0");
        changed = true;
    }
    if (f.m_underline != run.m_underline) {
        static constexpr const char* kUnderline[] = {"\\ul0", "\\ul", "\\uldb", "\\uld"};
        // Underline values above kUnderlineMax write no control word but are still stored. A later
        // item with the same value therefore writes nothing either.
        if (f.m_underline <= kUnderlineMax) WriteAscii(out, kUnderline[f.m_underline]);
        run.m_underline = f.m_underline;
        changed = true;
    }
    // The blank ends the last control word before the text. \super and \sub already end with their
    // own blank.
    if (f.m_position == 1)
        WriteAscii(out, "\\super ");
    else if (f.m_position == 2)
        WriteAscii(out, "\\sub ");
    else if (changed)
        WriteAscii(out, " ");

    const char16_t c = item.GetCode();
    if (c < 128) {
        // A backslash or brace gets a backslash before it. Otherwise a reader would take it for a
        // control word or a group.
        if (c == u'\\' || c == u'{' || c == u'}') WriteAscii(out, "\\");
        const char b = static_cast<char>(c);
        out.Write(&b, 1);
    } else {
        bool lost = false;
        const std::string bytes = plat::Utf16ToCp936(plat::StringView(&c, 1), &lost);
        if (!lost) {
            // A degree sign that converts is written in the Chinese face. The font is switched and
            // recorded in run before its bytes go out.
            if (c == kDegree && run.m_face != f.m_chineseFace) {
                fonts.WriteFontRef(out, f.m_chineseFace, kExportChineseCharset);
                WriteAscii(out, " ");
                run.m_face = f.m_chineseFace;
                run.m_charset = kExportChineseCharset;
            }
            // A trail byte that reads as a backslash or a brace is escaped, so that no
            // reader takes it for a control word or a group.
            std::string text;
            // The first byte is written as it is; only the bytes after it are checked.
            for (size_t k = 0; k < bytes.size(); ++k) {
                const char b = bytes[k];
                if (k > 0 && (b == '\\' || b == '{' || b == '}'))
                    text += "\\'" + std::string(b == '\\' ? "5c" : b == '{' ? "7b" : "7d");
                else
                    text += b;
            }
            out.Write(text.data(), text.size());
        } else if (c <= 0xFF || c == kTrademark) {
            char hex[8];
            std::snprintf(hex, sizeof(hex), "%x", c == kTrademark ? 0x99 : int(c));
            // The blank ends the font word, so that a digit after it cannot join its number.
            WriteAscii(out, std::string("\\lang1033\\f0\\'") + hex + "\\lang2052\\f0 ");
            run.m_face = kTimesNewRoman;
        } else {
            // No code page form: a Unicode word, with "?" for readers that skip it.
            WriteAscii(out, "\\u" + std::to_string(static_cast<std::int16_t>(c)) + "?");
        }
    }
    // Superscript and subscript are switched off after each such character. Every positioned
    // character therefore carries its own \super or \sub.
    if (f.m_position == 1 || f.m_position == 2) WriteAscii(out, "\\nosupersub ");
}

// Switches the font only when face or charset differ from run. A wide space uses the Chinese face
// with its charset; any other space uses the Western face with 0. Only face and charset change in
// run, so the next WriteRtfRunFormat call still compares size, color and styles against the last
// character written.
void CTextFlow::WriteRtfSpaceItem(plat::Stream& out, const CRtfFontTable& fonts, const CTextItem& item,
                                  CRtfRunState& run)
{
    const CCharFormat& f = item.GetFormat();
    const bool wide = IsWideSpace(item);
    const plat::String& face = wide ? f.m_chineseFace : f.m_westernFace;
    const int charset = wide ? kExportChineseCharset : 0;
    if (face != run.m_face || charset != run.m_charset) {
        fonts.WriteFontRef(out, face, charset);
        WriteAscii(out, " ");
        run.m_face = face;
        run.m_charset = charset;
    }
    WriteAscii(out, wide ? "\xA1\xA1" : " ");
}
