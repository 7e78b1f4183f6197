// The HTML table reader: the first table of a UTF-16LE file, as the table's own UTF-16
// writer produces it, read into an empty grid in two passes. The checking pass counts
// rows and columns, collects the widths and heights the td tags give and refuses any
// structure the grid cannot hold; the building pass lays the grid out and reads each
// cell's formatted text. Both passes place each td with the same placer, so every cell
// the building pass makes lies where the check found room for it.
#include <algorithm>
#include <array>
#include <new>

#include "document/float_object.h"
#include "document/text_limit.h"
#include "document/units.h"
#include "objects/html_table_tags.h"
#include "objects/table_cell.h"
#include "objects/table_grid.h"
#include "platform/file/file.h"

namespace {

constexpr char16_t kByteOrderMark = 0xFEFF;
// From this code on a character is set in the span's face as its Chinese face.
constexpr char16_t kChineseFaceFrom = 1280;
// A face name longer than this is cut.
constexpr std::size_t kMaxFaceLength = 255;

// The highest row a row height makes, so the grid's record carries it.
constexpr int kMaxRowHeight = (CFloatObject::kMaxCoord - 2 * kTableMargin) / kMaxTableRows;

static_assert(CHtmlTableSizes::kMaxGridRows == kMaxTableRows && CHtmlTableSizes::kMaxColumns == kMaxTableColumns);

// Which slots of the file's table the cells read so far cover.
class CHtmlCellPlacer {
public:
    // The first column from `column` on of the row that no cell covers.
    int FreeColumn(int row, int column) const
    {
        while (column < kMaxTableColumns && Taken(row, column)) ++column;
        return column;
    }
    // Whether the rectangle lies inside the table's limits and no cell covers any of it.
    bool IsFree(int row, int column, int rows, int columns) const
    {
        if (row < 0 || column < 0 || rows < 1 || columns < 1 || row + rows > CHtmlTableSizes::kMaxRows ||
            column + columns > kMaxTableColumns)
            return false;
        for (int r = row; r < row + rows; ++r)
            for (int c = column; c < column + columns; ++c)
                if (Taken(r, c)) return false;
        return true;
    }
    void Take(int row, int column, int rows, int columns)
    {
        if (m_taken.size() < static_cast<size_t>(row + rows)) m_taken.resize(static_cast<size_t>(row + rows));
        for (int r = row; r < row + rows; ++r)
            for (int c = column; c < column + columns; ++c) m_taken[static_cast<size_t>(r)][static_cast<size_t>(c)] = true;
    }
    bool IsRowFull(int row, int columns) const { return FreeColumn(row, 0) >= columns; }

private:
    bool Taken(int row, int column) const
    {
        return static_cast<size_t>(row) < m_taken.size() && m_taken[static_cast<size_t>(row)][static_cast<size_t>(column)];
    }
    std::vector<std::array<bool, kMaxTableColumns>> m_taken;
};

// The size in twips a font-size of the span gives: the largest of the editor's sizes not
// above it; below the smallest or from the largest on, none (the size stays).
int SnapSpanSize(int twips)
{
    if (twips < kChineseTypeSizes[0].twips || twips >= kChineseTypeSizes[kChineseTypeSizeCount - 1].twips) return -1;
    int size = kChineseTypeSizes[0].twips;
    for (const CTypeSize& s : kChineseTypeSizes)
        if (s.twips <= twips) size = s.twips;
    return size;
}

int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// A font-size value: digits and one decimal point, read exactly as tenths, hundredths...
// of a point and returned as twips kept to 16 bits. The unit that ended it is put back.
int ReadPointSize(CHtmlSource& in)
{
    constexpr std::int64_t kMaxMantissa = 1'000'000'000'000;
    std::int64_t mantissa = 0, scale = 1;
    bool point = false, more = true;
    char16_t c;
    while ((more = in.Next(c)) && ((c >= u'0' && c <= u'9') || c == u'.')) {
        if (c == u'.') {
            // A second point ends the number's digits.
            if (point) scale = 0;
            point = true;
            continue;
        }
        if (scale == 0 || mantissa >= kMaxMantissa) continue;
        mantissa = mantissa * 10 + (c - u'0');
        if (point) scale *= 10;
    }
    if (more) in.PutBack(c);
    if (scale == 0) scale = 1;
    const std::int64_t twips = mantissa * 20 / scale;
    return static_cast<std::uint16_t>(std::min<std::int64_t>(twips, 0x7FFFFFFF));
}

// A quoted value of another attribute of a span, passed over within the tag: a ">" stays
// for the tag's end. False when the tag or the file ended first.
bool SkipSpanValue(CHtmlSource& in)
{
    for (int quotes = 0; quotes < 2;) {
        char16_t c;
        if (!in.Next(c)) return false;
        if (c == u'>') {
            in.PutBack(c);
            return false;
        }
        if (c == u'"') ++quotes;
    }
    return true;
}

} // namespace

// ---- the grid ----

bool CTableGrid::ImportHtml(const plat::String& path, int first, int* tableRows, std::int64_t* room)
{
    try {
        plat::File file;
        if (!file.TryOpen(path, plat::File::kRead)) return false;
        return ImportHtml(file, first, tableRows, room);
    } catch (const plat::FileException&) {
    } catch (const std::bad_alloc&) {
    }
    ClearAll();
    m_rows = m_columns = 0;
    m_totalWidth = m_totalHeight = 0;
    return false;
}

bool CTableGrid::ImportHtml(plat::Stream& in, int first, int* tableRows, std::int64_t* room)
{
    CHtmlSource source(in);
    CHtmlTableSizes sizes;
    if (!ScanHtmlTable(source, sizes)) return false;
    std::int64_t ownRoom = GetTextLimit();
    if (tableRows) *tableRows = sizes.rows;
    if (BuildHtmlTable(source, sizes, first, room ? *room : ownRoom)) return true;
    ClearAll();
    m_rows = m_columns = 0;
    m_totalWidth = m_totalHeight = 0;
    return false;
}

bool CTableGrid::ScanHtmlTable(CHtmlSource& in, CHtmlTableSizes& sizes)
{
    sizes = CHtmlTableSizes();
    char16_t mark = 0;
    if (!in.Next(mark) || mark != kByteOrderMark) return false;
    CHtmlTagStack stack;
    CHtmlCellPlacer placer;
    int column = 0;     // where the row's next cell goes
    int rowsSpanned = 0; // the rows the cells so far reach down to
    while (std::unique_ptr<CHtmlTag> tag = ReadHtmlTableTag(in)) {
        switch (tag->GetType()) {
        case HtmlTagType::kTable:
            // A second table inside the first never closes the first.
            if (!stack.IsEmpty()) return false;
            stack.Push(std::move(tag));
            break;
        case HtmlTagType::kRow:
            if (!stack.TopIs(HtmlTagType::kTable) || sizes.rows == CHtmlTableSizes::kMaxRows) return false;
            stack.Push(std::move(tag));
            column = 0;
            break;
        case HtmlTagType::kCell: {
            if (!stack.TopIs(HtmlTagType::kRow)) return false;
            const auto& td = static_cast<const CHtmlTdTag&>(*tag);
            const int rowSpan = td.GetRowSpan(), colSpan = td.GetColSpan();
            column = placer.FreeColumn(sizes.rows, column);
            // The first row may reach 19 columns; every later one ends where it ended.
            const int columnEnd = sizes.rows == 0 ? kMaxTableColumns - 1 : sizes.columns;
            if (rowSpan == 0 || colSpan == 0 || column + colSpan > columnEnd ||
                !placer.IsFree(sizes.rows, column, rowSpan, colSpan))
                return false;
            placer.Take(sizes.rows, column, rowSpan, colSpan);
            rowsSpanned = std::max(rowsSpanned, sizes.rows + rowSpan);
            td.ApplySizes(sizes, sizes.rows, column);
            column += colSpan;
            if (!CTableCell::SkipHtmlContent(in)) return false;
            break;
        }
        case HtmlTagType::kRowEnd:
            if (!stack.TopIs(HtmlTagType::kRow)) return false;
            stack.Pop();
            if (sizes.rows == 0) sizes.columns = column;
            // Rows spanned from above count; a slot no cell covers would be a hole.
            if (sizes.columns == 0 || !placer.IsRowFull(sizes.rows, sizes.columns)) return false;
            ++sizes.rows;
            sizes.heights.resize(static_cast<size_t>(sizes.rows), 0);
            break;
        case HtmlTagType::kTableEnd:
            if (!stack.TopIs(HtmlTagType::kTable)) return false;
            stack.Pop();
            return sizes.rows > 0 && rowsSpanned <= sizes.rows;
        case HtmlTagType::kCellEnd:
            return false;
        }
    }
    return false;
}

bool CTableGrid::BuildHtmlTable(CHtmlSource& in, const CHtmlTableSizes& sizes, int first, std::int64_t& room)
{
    in.Rewind();
    char16_t mark = 0;
    const int count = std::min(sizes.rows - first, kMaxTableRows);
    if (!in.Next(mark) || mark != kByteOrderMark || first < 0 || count < 1 || sizes.rows > CHtmlTableSizes::kMaxRows ||
        static_cast<int>(sizes.heights.size()) < sizes.rows || sizes.columns < 1 || sizes.columns > kMaxTableColumns)
        return false;
    ClearAll();
    m_rows = count;
    m_columns = sizes.columns;
    const int end = first + count;

    // Pixels on the desktop at zoom 1.0; a column or row given no size takes the default.
    const plat::Dc desktop;
    std::vector<int> left(static_cast<size_t>(m_columns) + 1, kTableMargin);
    std::vector<int> top(static_cast<size_t>(m_rows) + 1, kTableMargin);
    for (int c = 0; c < m_columns; ++c) {
        const int px = sizes.widths[c];
        const int width = px == 0 ? kDefaultColumnWidth : FitColumnWidth(PixelsToTwips(desktop, 1.0, px));
        left[c + 1] = left[c] + width;
    }
    for (int r = 0; r < m_rows; ++r) {
        const int px = sizes.heights[static_cast<size_t>(first + r)];
        const int height =
            px == 0 ? kDefaultRowHeight : std::clamp(PixelsToTwips(desktop, 1.0, px), kMinSplitRowHeight, kMaxRowHeight);
        top[r + 1] = top[r] + height;
    }
    m_totalWidth = left[m_columns] + kTableMargin;
    m_totalHeight = top[m_rows] + kTableMargin;
    EnsureBorderLines();

    // The grid holds rows first .. end - 1 of the file's table; the placer places every
    // cell of the file, so that columns come out as in the check.
    const auto sliceIsFull = [&](const CHtmlCellPlacer& placer) {
        for (int r = first; r < end; ++r)
            if (!placer.IsRowFull(r, m_columns)) return false;
        return true;
    };
    CHtmlTagStack stack;
    CHtmlCellPlacer placer;
    int row = 0, column = 0;
    while (std::unique_ptr<CHtmlTag> tag = ReadHtmlTableTag(in)) {
        switch (tag->GetType()) {
        case HtmlTagType::kTable:
        case HtmlTagType::kRow:
            if (tag->GetType() == HtmlTagType::kRow) column = 0;
            stack.Push(std::move(tag));
            break;
        case HtmlTagType::kRowEnd:
            stack.Pop();
            if (++row == end) return sliceIsFull(placer);
            break;
        case HtmlTagType::kTableEnd:
            stack.Pop();
            return sliceIsFull(placer);
        case HtmlTagType::kCell: {
            const auto& td = static_cast<const CHtmlTdTag&>(*tag);
            const int rowSpan = td.GetRowSpan(), colSpan = td.GetColSpan();
            if (row >= sizes.rows) return false;
            column = placer.FreeColumn(row, column);
            if (!placer.IsFree(row, column, rowSpan, colSpan) || row + rowSpan > sizes.rows ||
                column + colSpan > m_columns)
                return false;
            placer.Take(row, column, rowSpan, colSpan);
            // The cell's rows in this grid: a cell joined down from the grid before is cut at
            // its top (its text stays there), one that goes on into the next at its bottom.
            const int from = std::max(row, first), to = std::min(row + rowSpan, end);
            if (from >= to) {
                if (!CTableCell::SkipHtmlContent(in)) return false;
                column += colSpan;
                break;
            }
            auto* cell = new CTableCell(m_doc, this, from - first, column, to - first - 1, column + colSpan - 1,
                                        left[column], top[from - first], left[column + colSpan] - left[column],
                                        top[to - first] - top[from - first]);
            PlaceCell(cell);
            const bool more = row < first ? CTableCell::SkipHtmlContent(in) : cell->ReadHtmlContent(in, room);
            CParaFormat para = cell->GetRunningParaFormat();
            para.m_align = static_cast<std::uint8_t>(td.GetAlign());
            cell->SetRunningParaFormat(para);
            cell->m_verticalAlign = static_cast<std::uint8_t>(td.GetVAlign());
            cell->Relayout(1, 0);
            column += colSpan;
            if (!more) return false;
            break;
        }
        case HtmlTagType::kCellEnd:
            break;
        }
    }
    return false;
}

// ---- cells ----

bool CTableCell::SkipHtmlContent(CHtmlSource& in)
{
    std::u16string name;
    char16_t c;
    while (in.Next(c)) {
        if (c == u'<') {
            char16_t ender = 0;
            if (!ReadHtmlTagName(in, name, ender)) return false;
            if (ender != u'>' && !SkipHtmlToTagEnd(in)) return false;
            if (name == u"/td") return true;
        } else if (c == u'&') {
            if (!ReadHtmlEntity(in, name)) return false;
        }
    }
    return false;
}

namespace {

// The text of a cell as it is read: runs of one format gathered and inserted a run at a
// time before the cell's final paragraph end, within the room the document leaves.
class CCellTextWriter {
public:
    CCellTextWriter(CTableCell& cell, std::int64_t& room)
        : m_cell(cell), m_room(room), m_index(cell.GetCount() - 1), m_format(cell.GetDoc())
    {
    }
    ~CCellTextWriter() { Flush(); }
    void Put(char16_t code, const CCharFormat& format)
    {
        if (m_room <= 0) return;
        if (!m_run.empty() && m_format.Differs(format)) Flush();
        if (m_run.empty()) m_format = format;
        m_run.push_back(code);
        --m_room;
    }
    void Flush()
    {
        if (m_run.empty()) return;
        m_cell.InsertString(m_index, m_run, m_format);
        m_run.clear();
    }

private:
    CTableCell& m_cell;
    std::int64_t& m_room;
    int m_index;
    plat::String m_run;
    CCharFormat m_format;
};

} // namespace

bool CTableCell::ReadHtmlContent(CHtmlSource& in, std::int64_t& room)
{
    const CCharFormat& running = GetRunningCharFormat();
    CCharFormat working = running;
    // The span's face is set on each character for its script; until a span gives one,
    // each character keeps the cell's face of its script.
    plat::String spanFace;
    std::uint16_t spanSize = running.m_size;
    std::int32_t spanColor = running.m_color;
    CCellTextWriter text(*this, room);
    const auto insert = [&](char16_t code) {
        CCharFormat f = working;
        if (!spanFace.empty()) (code >= kChineseFaceFrom ? f.m_chineseFace : f.m_westernFace) = spanFace;
        f.m_size = spanSize;
        f.m_color = spanColor;
        text.Put(code, f);
    };

    std::u16string name;
    char16_t c;
    while (in.Next(c)) {
        if (c == u'<') {
            char16_t ender = 0;
            if (!ReadHtmlTagName(in, name, ender)) return false;
            if (name == u"/td") {
                if (ender != u'>' && !SkipHtmlToTagEnd(in)) return false;
                return true;
            }
            if (name == u"span" && ender != u'>') ReadSpanAttributes(in, spanFace, spanSize, spanColor);
            if (ender != u'>' && !SkipHtmlToTagEnd(in)) return false;
            if (name == u"b" || name == u"/b")
                working.m_bold = name == u"b";
            else if (name == u"i" || name == u"/i")
                working.m_italic = name == u"i";
            else if (name == u"u" || name == u"/u")
                working.m_underline = name == u"u" ? 1 : 0;
            else if (name == u"sup")
                working.m_position = 1;
            else if (name == u"sub")
                working.m_position = 2;
            else if (name == u"/sup" || name == u"/sub")
                working.m_position = 0;
            else if (name == u"div")
                text.Put(u'\n', working);
            else if (name == u"/span")
                working = running;
        } else if (c == u'&') {
            if (!ReadHtmlEntity(in, name)) return false;
            if (name == u"lt")
                insert(u'<');
            else if (name == u"gt")
                insert(u'>');
            else if (name == u"amp")
                insert(u'&');
        } else if (c >= 32) {
            insert(c);
        }
    }
    return false;
}

void CTableCell::ReadSpanAttributes(CHtmlSource& in, plat::String& face, std::uint16_t& size, std::int32_t& color)
{
    std::u16string name;
    for (;;) {
        const HtmlNameEnd end = ReadHtmlAttrName(in, name);
        if (end == HtmlNameEnd::kTagEnd) in.PutBack(u'>');
        if (end != HtmlNameEnd::kEquals) return;
        if (name == u"style") {
            ReadSpanStyle(in, face, size, color);
            return;
        }
        if (!SkipSpanValue(in)) return;
    }
}

void CTableCell::ReadSpanStyle(CHtmlSource& in, plat::String& face, std::uint16_t& size, std::int32_t& color)
{
    color = 0;
    char16_t c;
    // Everything of the style stays inside its tag: a ">" ends it and is left for the
    // tag's end, so the building pass sees the tags the check saw.
    const auto next = [&](char16_t& unit) {
        if (!in.Next(unit)) return false;
        if (unit == u'>') {
            in.PutBack(unit);
            return false;
        }
        return true;
    };
    do {
        if (!next(c)) return;
    } while (c != u'"');
    std::u16string name;
    for (;;) {
        do {
            if (!next(c) || c == u'"') return;
        } while (!IsHtmlLetter(c));
        name.clear();
        while (IsHtmlLetter(c) || c == u'-') {
            if (name.size() < kHtmlMaxName) name.push_back(LowerHtmlLetter(c));
            if (!next(c)) return;
        }
        if (c == u'"') return;
        if (c != u':') continue;
        if (name == u"font-family") {
            plat::String value;
            bool ended = false;
            for (;;) {
                if (!next(c)) {
                    ended = true;
                    break;
                }
                if (c == u';') break;
                if (c == u'"') {
                    ended = true;
                    break;
                }
                if (value.size() < kMaxFaceLength) value.push_back(c);
            }
            face = value;
            if (ended) return;
        } else if (name == u"font-size") {
            const int snapped = SnapSpanSize(ReadPointSize(in));
            if (snapped > 0) size = static_cast<std::uint16_t>(snapped);
        } else if (name == u"color") {
            // "#rrggbb": the hexadecimal digits among the next seven units.
            int digits[6] = {};
            int count = 0;
            for (int k = 0; k < 7; ++k) {
                if (!next(c)) return;
                const int d = HexDigit(c);
                if (d >= 0 && count < 7) {
                    if (count < 6) digits[count] = d;
                    ++count;
                }
            }
            if (count == 6)
                color = (digits[0] * 16 + digits[1]) | (digits[2] * 16 + digits[3]) << 8 |
                        (digits[4] * 16 + digits[5]) << 16;
        }
    }
}
