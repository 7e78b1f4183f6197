/*
 * Reads a UTF-16 little-endian HTML stream one character at a time and returns only the table, tr
 * and td tags and their end tags, passing over everything else. CHtmlSource buffers the stream,
 * holds one put-back character and can rewind to the start. The shared scanners lower-case letters
 * and cap names at kHtmlMaxName characters. ReadHtmlTableTag loops to the next tag it knows; a td
 * reads its attributes into a list, and ApplySizes takes the last width and height from that list
 * into the table's size arrays.
 */
#include "objects/html_table_tags.h"

#include <algorithm>

#include "platform/file/file.h"

namespace {

constexpr std::size_t kBufferBytes = 65536;

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// To the next double quote, consumed; false at the end of the file.
bool SkipToQuote(CHtmlSource& in)
{
    char16_t c;
    while (in.Next(c))
        if (c == u'"') return true;
    return false;
}

// The letters of a double-quoted word, lower-cased; false at the end of the file.
bool ReadQuotedWord(CHtmlSource& in, std::u16string& word)
{
    word.clear();
    if (!SkipToQuote(in)) return false;
    char16_t c;
    while (in.Next(c)) {
        if (c == u'"') return true;
        // Only letters are kept, so a value of "Top" or "t-op" reads as "top"; the quotes
        // themselves are consumed.
        if (IsHtmlLetter(c) && word.size() < kHtmlMaxName) word.push_back(LowerHtmlLetter(c));
    }
    return false;
}

// The digits of a double-quoted value as a number (a unit or a per cent sign is passed
// over), held at the largest 16-bit value; 0 and false at the end of the file.
bool ReadQuotedNumber(CHtmlSource& in, std::uint16_t& value)
{
    value = 0;
    if (!SkipToQuote(in)) return false;
    std::uint32_t n = 0;
    char16_t c;
    while (in.Next(c)) {
        if (c == u'"') {
            value = static_cast<std::uint16_t>(std::min<std::uint32_t>(n, 0xFFFF));
            return true;
        }
        // Capping at 0x10000 keeps n * 10 from overflowing. For example, "70000" stops at 0x10000
        // and is stored as 0xFFFF, while "50%" reads as 50 because non-digits are skipped.
        if (IsDigit(c)) n = std::min<std::uint32_t>(n * 10 + (c - u'0'), 0x10000);
    }
    return false;
}

HtmlAttrType AttrTypeOf(const std::u16string& name)
{
    if (name == u"width") return HtmlAttrType::kWidth;
    if (name == u"height") return HtmlAttrType::kHeight;
    if (name == u"valign") return HtmlAttrType::kVAlign;
    if (name == u"align") return HtmlAttrType::kAlign;
    if (name == u"rowspan") return HtmlAttrType::kRowSpan;
    if (name == u"colspan") return HtmlAttrType::kColSpan;
    return HtmlAttrType::kUnknown;
}

} // namespace

// ---- the source ----

CHtmlSource::CHtmlSource(plat::Stream& in) : m_in(in), m_buffer(kBufferBytes) {}

bool CHtmlSource::Next(char16_t& c)
{
    // A put-back character comes before any buffered bytes. Only one is held, so a second PutBack
    // replaces the first.
    if (m_hasBack) {
        m_hasBack = false;
        c = m_back;
        return true;
    }
    if (m_end - m_pos < 2) {
        // An odd byte left over starts the next fill.
        const std::size_t kept = m_end - m_pos;
        // The leftover byte moves to index 0 so the pair it starts is completed by the first byte
        // of the new read.
        if (kept) m_buffer[0] = m_buffer[m_pos];
        m_end = kept + m_in.Read(m_buffer.data() + kept, m_buffer.size() - kept);
        m_pos = 0;
        // Fewer than two bytes after a fill means the stream has ended; a trailing odd byte is
        // never returned.
        if (m_end < 2) return false;
    }
    // The low byte comes first, so bytes 0x41 0x00 give u'A'.
    c = static_cast<char16_t>(m_buffer[m_pos] | m_buffer[m_pos + 1] << 8);
    m_pos += 2;
    return true;
}

void CHtmlSource::PutBack(char16_t c)
{
    m_hasBack = true;
    m_back = c;
}

void CHtmlSource::Rewind()
{
    // The buffer and any put-back character are dropped as well, so the next Next reads from byte
    // 0.
    m_in.Seek(0, plat::Stream::kBegin);
    m_pos = m_end = 0;
    m_hasBack = false;
}

// ---- shared scanning ----

bool IsHtmlLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

char16_t LowerHtmlLetter(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool ReadHtmlTagName(CHtmlSource& in, std::u16string& name, char16_t& ender)
{
    name.clear();
    char16_t c;
    do {
        // Anything before the first letter or slash is skipped, so "< td" still reads as "td".
        if (!in.Next(c)) return false;
    } while (!IsHtmlLetter(c) && c != u'/');
    for (;;) {
        // Past the cap, letters are still consumed but not stored, so an overlong name is cut
        // short rather than split.
        if (name.size() < kHtmlMaxName) name.push_back(LowerHtmlLetter(c));
        if (!in.Next(c)) return false;
        if (!IsHtmlLetter(c) && c != u'/') {
            // The ender has already been consumed; callers use it to know whether the tag closed
            // at once with '>'.
            ender = c;
            return true;
        }
    }
}

bool SkipHtmlToTagEnd(CHtmlSource& in)
{
    char16_t c;
    while (in.Next(c))
        if (c == u'>') return true;
    return false;
}

HtmlNameEnd ReadHtmlAttrName(CHtmlSource& in, std::u16string& name)
{
    name.clear();
    char16_t c;
    while (in.Next(c)) {
        if (c == u'>') return HtmlNameEnd::kTagEnd;
        if (c == u'=') return HtmlNameEnd::kEquals;
        if (IsHtmlLetter(c)) {
            if (name.size() < kHtmlMaxName) name.push_back(LowerHtmlLetter(c));
        } else if (c != u' ') {
            // Any character other than a letter or a space starts the name over, so "data-x="
            // reads as "x" and "row span" reads as "rowspan".
            name.clear();
        }
    }
    return HtmlNameEnd::kEndOfFile;
}

bool ReadHtmlEntity(CHtmlSource& in, std::u16string& name)
{
    name.clear();
    char16_t c;
    while (in.Next(c)) {
        if (c == u';') return true;
        if (IsHtmlLetter(c) && name.size() < kHtmlMaxName) name.push_back(LowerHtmlLetter(c));
    }
    return false;
}

// ---- tokens ----

std::uint16_t CHtmlAttrList::Last(HtmlAttrType type, std::uint16_t fallback) const
{
    // The search runs from the back, so the last occurrence wins: width="10" width="20" gives 20.
    for (auto it = m_attrs.rbegin(); it != m_attrs.rend(); ++it)
        if (it->type == type) return it->value;
    return fallback;
}

bool CHtmlTdTag::ReadAttributes(CHtmlSource& in)
{
    std::u16string name;
    std::u16string word;
    for (;;) {
        const HtmlNameEnd end = ReadHtmlAttrName(in, name);
        if (end == HtmlNameEnd::kEndOfFile) return false;
        if (end == HtmlNameEnd::kTagEnd) {
            // The list ends with a kEndOfTag entry once '>' is reached.
            m_attrs.Add(HtmlAttrType::kEndOfTag, 0);
            return true;
        }
        const HtmlAttrType type = AttrTypeOf(name);
        name.clear();
        std::uint16_t value = 0;
        bool read = false;
        switch (type) {
        case HtmlAttrType::kVAlign:
            read = ReadQuotedWord(in, word);
            // "top" is stored as 16, "bottom" as 64, and anything else, including a missing value,
            // as 32.
            value = word == u"top" ? 16 : word == u"bottom" ? 64 : 32;
            break;
        case HtmlAttrType::kAlign:
            // "justify" and anything unknown read as left.
            read = ReadQuotedWord(in, word);
            value = word == u"center" ? 3 : word == u"right" ? 2 : 1;
            break;
        case HtmlAttrType::kWidth:
        case HtmlAttrType::kHeight:
        case HtmlAttrType::kRowSpan:
        case HtmlAttrType::kColSpan:
            read = ReadQuotedNumber(in, value);
            break;
        default:
            // The value of an unrecognised attribute is still consumed, so its text is not read as
            // further attribute names.
            read = ReadQuotedWord(in, word);
            break;
        }
        // Reaching the end of the file inside a value fails the whole td.
        if (!read) return false;
        if (type != HtmlAttrType::kUnknown) m_attrs.Add(type, value);
    }
}

void CHtmlTdTag::ApplySizes(CHtmlTableSizes& sizes, int row, int column) const
{
    const std::uint16_t width = m_attrs.Last(HtmlAttrType::kWidth, 0);
    const std::uint16_t height = m_attrs.Last(HtmlAttrType::kHeight, 0);
    // Only a cell that spans one column sets its column's width, and only within kMaxColumns.
    if (width != 0 && GetColSpan() == 1 && column >= 0 && column < CHtmlTableSizes::kMaxColumns)
        sizes.widths[column] = width;
    if (height != 0 && GetRowSpan() == 1 && row >= 0 && row < CHtmlTableSizes::kMaxRows) {
        // The heights array grows on demand, and any rows added in between are set to 0.
        if (sizes.heights.size() <= static_cast<size_t>(row)) sizes.heights.resize(static_cast<size_t>(row) + 1, 0);
        sizes.heights[static_cast<size_t>(row)] = height;
    }
}

std::unique_ptr<CHtmlTag> ReadHtmlTableTag(CHtmlSource& in)
{
    std::u16string name;
    for (;;) {
        char16_t c;
        do {
            if (!in.Next(c)) return nullptr;
        } while (c != u'<');
        char16_t ender = 0;
        if (!ReadHtmlTagName(in, name, ender)) return nullptr;
        if (name == u"td") {
            // A td ended by ">" has no attributes: its content starts right after.
            auto td = std::make_unique<CHtmlTdTag>();
            // A failed attribute read means the file ended, so there is no tag to return.
            if (ender != u'>' && !td->ReadAttributes(in)) return nullptr;
            return td;
        }
        HtmlTagType type = HtmlTagType::kTable;
        bool known = true;
        if (name == u"table")
            type = HtmlTagType::kTable;
        else if (name == u"/table")
            type = HtmlTagType::kTableEnd;
        else if (name == u"tr")
            type = HtmlTagType::kRow;
        else if (name == u"/tr")
            type = HtmlTagType::kRowEnd;
        else if (name == u"/td")
            type = HtmlTagType::kCellEnd;
        else
            known = false;
        // For any other tag, the rest of it up to '>' is consumed. An unrecognised tag then loops
        // on to the next '<'.
        if (ender != u'>' && !SkipHtmlToTagEnd(in)) return nullptr;
        if (known) return std::make_unique<CHtmlTag>(type);
    }
}
