/*
 * Lays out and draws text inside a rectangle. DrawText first removes '&' prefixes, remembering
 * which character to underline as a position in the stripped text. Unless kDtSingleLine is set, it
 * then splits the text at CR, LF or CRLF and hands each paragraph to LineBreaker. LineBreaker
 * wraps paragraphs by measuring them with the DC and records each line's underline position
 * relative to that line. With kDtCalcRect the lines are only measured; otherwise each one is
 * clipped, aligned, shortened with an ellipsis if asked, drawn, and underlined.
 */
#include "platform/gfx/draw_text.h"

#include <cairo.h>

#include <algorithm>
#include <vector>

#include "platform/gfx/dc.h"
#include "platform/gfx/path_state.h"
#include "platform/gfx/pen_brush.h"

namespace plat {

namespace {

constexpr char16_t kEllipsis[] = u"...";

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c < 0xDC00; }

// Length in code units of the character at i (a surrogate pair counts as one character).
std::size_t CharLength(StringView s, std::size_t i)
{
    // An unpaired surrogate, or a high surrogate in the last position, counts as one unit.
    return IsHighSurrogate(s[i]) && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000 ? 2 : 1;
}

// Ideographs and the other wide scripts break between any two characters.
bool IsWide(char16_t c) { return (c >= 0x2E80 && c < 0xA000) || (c >= 0xAC00 && c < 0xD7A4) || (c >= 0xF900 && c < 0xFB00) || (c >= 0xFF00 && c < 0xFFF0); }

// One line to draw: its text and the position of its underlined character (npos: none).
struct Line {
    String text;
    // The position is relative to this line's text, not to the whole string.
    std::size_t underline = String::npos;
};

// The text as shown, with '&' prefixes taken out; the underlined character's position.
String StripPrefixes(StringView text, std::size_t* underline)
{
    String out;
    out.reserve(text.size());
    *underline = String::npos;
    // A single '&' records the position the next kept character will take; a later one overwrites
    // it, so "&File &Edit" shows "File Edit" with position 5, the 'E'.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            out += text[i];
            continue;
        }
        if (i + 1 >= text.size()) break; // a lone '&' at the end shows nothing
        if (text[i + 1] == u'&') {
            out += u'&';
            ++i;
            continue;
        }
        *underline = out.size();
    }
    return out;
}

class LineBreaker {
public:
    LineBreaker(const Dc& dc, int width, bool wordBreak) : m_dc(dc), m_width(width), m_wordBreak(wordBreak) {}

    // Adds the lines of one paragraph (text between line ends), starting at `offset` of
    // the whole text.
    void AddParagraph(StringView para, std::size_t offset, std::size_t underline)
    {
        // Without word breaking, each paragraph becomes exactly one line, however wide. An empty
        // paragraph still yields an empty line, so a blank line keeps its height.
        if (!m_wordBreak || para.empty()) {
            Emit(para, offset, underline);
            return;
        }
        std::size_t start = 0;
        while (start < para.size()) {
            const std::size_t end = BreakAfter(para, start);
            std::size_t shown = end;
            while (shown > start && para[shown - 1] == u' ') --shown; // spaces at a break vanish
            // offset + start keeps the underline position in whole-text terms. The next line
            // starts after the dropped spaces.
            Emit(para.substr(start, shown - start), offset + start, underline);
            start = end;
        }
    }

    std::vector<Line>& Lines() { return m_lines; }

private:
    int Width(StringView s) const { return m_dc.GetTextExtent(s).cx; }

    // Where the line that starts at `start` ends: after the last break opportunity that
    // still fits, or after the first one when even that word is too wide.
    std::size_t BreakAfter(StringView para, std::size_t start) const
    {
        // End of the longest candidate seen so far that fitted.
        std::size_t lastFit = String::npos;
        std::size_t i = start;
        while (i < para.size()) {
            std::size_t next = i + CharLength(para, i);
            while (next < para.size() && para[next] == u' ') ++next; // spaces stay with what they follow
            // A break may follow a run of spaces or the paragraph's end, or fall on either side of
            // a wide character.
            const bool opportunity = next >= para.size() || para[next - 1] == u' ' || IsWide(para[next - 1]) ||
                                     IsWide(para[next]);
            if (opportunity) {
                const StringView candidate = para.substr(start, next - start);
                std::size_t trimmed = candidate.size();
                while (trimmed > 0 && candidate[trimmed - 1] == u' ') --trimmed;
                // Trailing spaces do not count toward the width. Returning the first opportunity
                // when nothing fits makes every line take at least one word, so the loop always
                // advances.
                if (Width(candidate.substr(0, trimmed)) > m_width) return lastFit != String::npos ? lastFit : next;
                lastFit = next;
            }
            i = next;
        }
        return para.size();
    }

    void Emit(StringView text, std::size_t offset, std::size_t underline)
    {
        Line line{String(text), String::npos};
        // An underline falling outside this line's range, including on spaces trimmed at a break,
        // is dropped.
        if (underline != String::npos && underline >= offset && underline < offset + text.size())
            line.underline = underline - offset;
        m_lines.push_back(std::move(line));
    }

    const Dc& m_dc;
    int m_width;
    bool m_wordBreak;
    std::vector<Line> m_lines;
};

// Cuts the line so that it and the ellipsis fit the width.
void EndWithEllipsis(const Dc& dc, Line& line, int width)
{
    const int ellipsis = dc.GetTextExtent(kEllipsis).cx;
    std::size_t keep = 0;
    for (std::size_t i = 0; i < line.text.size();) {
        const std::size_t next = i + CharLength(line.text, i);
        // keep only ever ends on a character boundary, so a surrogate pair is never split. If even
        // the first character overflows, only "..." remains.
        if (dc.GetTextExtent(StringView(line.text).substr(0, next)).cx + ellipsis > width) break;
        keep = next;
        i = next;
    }
    line.text.resize(keep);
    line.text += kEllipsis;
    // An underlined character that was cut off loses its underline.
    if (line.underline != String::npos && line.underline >= keep) line.underline = String::npos;
}

} // namespace

int DrawText(Dc& dc, StringView text, Rect& rect, unsigned format)
{
    // Empty text measures as a zero-sized rectangle at the same top-left.
    if (text.empty()) {
        if (format & kDtCalcRect) {
            rect.right = rect.left;
            rect.bottom = rect.top;
        }
        return 0;
    }
    std::size_t underline = String::npos;
    // With kDtNoPrefix the underline stays npos, so nothing is underlined.
    const String shown = (format & kDtNoPrefix) ? String(text) : StripPrefixes(text, &underline);

    // Word breaking applies only to multi-line text.
    LineBreaker breaker(dc, rect.Width(), (format & kDtWordBreak) && !(format & kDtSingleLine));
    if (format & kDtSingleLine) {
        breaker.AddParagraph(shown, 0, underline);
    } else {
        std::size_t start = 0;
        // i == size acts as a final line end, so the last paragraph is emitted. "a\r\nb" gives "a"
        // at offset 0 and "b" at offset 3; text ending in a line end adds an empty last line.
        for (std::size_t i = 0; i <= shown.size(); ++i) {
            if (i < shown.size() && shown[i] != u'\r' && shown[i] != u'\n') continue;
            breaker.AddParagraph(StringView(shown).substr(start, i - start), start, underline);
            if (i + 1 < shown.size() && shown[i] == u'\r' && shown[i + 1] == u'\n') ++i;
            start = i + 1;
        }
    }
    std::vector<Line>& lines = breaker.Lines();
    const int lineHeight = dc.GetTextMetrics().height;
    const int total = lineHeight * static_cast<int>(lines.size());

    if (format & kDtCalcRect) {
        int widest = 0;
        for (const Line& line : lines) widest = std::max(widest, dc.GetTextExtent(line.text).cx);
        rect.right = rect.left + widest;
        rect.bottom = rect.top + total;
        return total;
    }

    int y = rect.top;
    // Vertical centring applies only to a single line. With height 20 and line height 14, y = top
    // + 3.
    if ((format & kDtSingleLine) && (format & kDtVCenter)) y = rect.top + (rect.Height() - lineHeight) / 2;

    cairo_t* cr = gfx_detail::DcPaint::Cairo(dc);
    // Without a Cairo context nothing is drawn, but the height is still returned.
    if (!cr) return total;
    cairo_save(cr);
    if (!(format & kDtNoClip)) {
        const double l = gfx_detail::DcPaint::DevX(dc, rect.left), r = gfx_detail::DcPaint::DevX(dc, rect.right);
        const double t = gfx_detail::DcPaint::DevY(dc, rect.top), b = gfx_detail::DcPaint::DevY(dc, rect.bottom);
        // The clip uses device coordinates; min and abs keep the rectangle valid if the mapping
        // flips an axis.
        cairo_rectangle(cr, std::min(l, r), std::min(t, b), std::abs(r - l), std::abs(b - t));
        cairo_clip(cr);
    }
    // TextOut is given each line's top-left corner, so the DC's alignment is set to match and
    // restored afterwards.
    const unsigned oldAlign = dc.SetTextAlign(kTaLeft | kTaTop);
    const int ascent = dc.GetTextMetrics().ascent;
    for (Line& line : lines) {
        int width = dc.GetTextExtent(line.text).cx;
        if ((format & kDtEndEllipsis) && width > rect.Width()) {
            EndWithEllipsis(dc, line, rect.Width());
            width = dc.GetTextExtent(line.text).cx;
        }
        int x = rect.left;
        if (format & kDtCenter) x = rect.left + (rect.Width() - width) / 2;
        else if (format & kDtRight) x = rect.right - width;
        dc.TextOut(x, y, line.text);
        if (line.underline != String::npos) {
            const StringView s(line.text);
            const int from = x + dc.GetTextExtent(s.substr(0, line.underline)).cx;
            const int to = x + dc.GetTextExtent(s.substr(0, line.underline + CharLength(s, line.underline))).cx;
            // The underline is one pixel high, one pixel below the baseline, in the text colour,
            // spanning the character's advance.
            dc.FillRect(Rect(from, y + ascent + 1, to, y + ascent + 2), Brush::Solid(dc.GetTextColor()));
        }
        y += lineHeight;
    }
    dc.SetTextAlign(oldAlign);
    // Restoring the Cairo state also removes the clip.
    cairo_restore(cr);
    return total;
}

} // namespace plat
