// The pieces of the HTML table reader (table_html_import.cpp): the file as UTF-16LE code
// units read one at a time, the tokens of the table's structure (table, tr, td and their
// ends), a td's attributes, and the stack of open table and tr tokens. The reader knows
// only the markup the table's own UTF-16 writer produces; every other tag is skipped.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {
class Stream;
}

// A stream's bytes as UTF-16LE code units, read one at a time through a buffer, with one
// unit that can be put back. An odd last byte is no unit.
class CHtmlSource {
public:
    explicit CHtmlSource(plat::Stream& in);
    // False at the end of the stream.
    bool Next(char16_t& c);
    // The unit just read is read again next.
    void PutBack(char16_t c);
    // Back to the first unit.
    void Rewind();

private:
    plat::Stream& m_in;
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    bool m_hasBack = false;
    char16_t m_back = 0;
};

// The structure tokens, by their 16-bit codes.
enum class HtmlTagType : std::uint16_t {
    kTable = 1,
    kTableEnd = 2,
    kRow = 3,
    kRowEnd = 4,
    kCell = 5,
    kCellEnd = 6,
};

class CHtmlTag {
public:
    explicit CHtmlTag(HtmlTagType type) : m_type(type) {}
    virtual ~CHtmlTag() = default;
    HtmlTagType GetType() const { return m_type; }

private:
    HtmlTagType m_type;
};

enum class HtmlAttrType : std::uint16_t {
    kUnknown = 0,
    kEndOfTag = 1,
    kWidth = 2,
    kHeight = 3,
    kVAlign = 4,
    kAlign = 5,
    kRowSpan = 6,
    kColSpan = 7,
};

struct CHtmlAttr {
    HtmlAttrType type = HtmlAttrType::kUnknown;
    std::uint16_t value = 0;
};

// A td's attributes in the order they were read.
class CHtmlAttrList {
public:
    void Add(HtmlAttrType type, std::uint16_t value) { m_attrs.push_back({type, value}); }
    // The value of the last attribute of the type, or the default when there is none.
    std::uint16_t Last(HtmlAttrType type, std::uint16_t fallback) const;

private:
    std::vector<CHtmlAttr> m_attrs;
};

// The column widths (pixels) and row heights (pixels) a table's td tags give, 0 where none
// is given, and the table's counts.
// The counts of a file's table and the sizes its td tags give, in pixels. A table longer
// than a grid holds (kMaxGridRows) is read as consecutive grids of its rows.
struct CHtmlTableSizes {
    static constexpr int kMaxGridRows = 60;
    static constexpr int kMaxRows = 100 * kMaxGridRows;
    static constexpr int kMaxColumns = 20;
    int widths[kMaxColumns] = {};
    std::vector<int> heights; // one a row read so far
    int rows = 0;
    int columns = 0;
};

class CHtmlTdTag : public CHtmlTag {
public:
    CHtmlTdTag() : CHtmlTag(HtmlTagType::kCell) {}
    // Reads name="value" pairs up to the tag's ">"; false at the end of the file.
    bool ReadAttributes(CHtmlSource& in);
    std::uint16_t GetRowSpan() const { return m_attrs.Last(HtmlAttrType::kRowSpan, 1); }
    std::uint16_t GetColSpan() const { return m_attrs.Last(HtmlAttrType::kColSpan, 1); }
    // 1 left, 2 right, 3 centre.
    std::uint16_t GetAlign() const { return m_attrs.Last(HtmlAttrType::kAlign, 1); }
    // 16 top, 32 middle, 64 bottom.
    std::uint16_t GetVAlign() const { return m_attrs.Last(HtmlAttrType::kVAlign, 32); }
    // A width of a cell one column wide becomes its column's, a height of a cell one row
    // high its row's (a later cell overwrites an earlier one); (row, column) is the cell's
    // place in the grid.
    void ApplySizes(CHtmlTableSizes& sizes, int row, int column) const;

private:
    CHtmlAttrList m_attrs;
};

// The open table and tr tokens; what is left goes with the stack.
class CHtmlTagStack {
public:
    void Push(std::unique_ptr<CHtmlTag> tag) { m_tags.push_back(std::move(tag)); }
    // Deletes the top token.
    void Pop()
    {
        if (!m_tags.empty()) m_tags.pop_back();
    }
    bool IsEmpty() const { return m_tags.empty(); }
    // Whether the top token is of the type (false when empty).
    bool TopIs(HtmlTagType type) const { return !m_tags.empty() && m_tags.back()->GetType() == type; }

private:
    std::vector<std::unique_ptr<CHtmlTag>> m_tags;
};

// The next table, tr, td (with its attributes read), /td, /tr or /table tag; every other
// tag and all text between tags is skipped. Null at the end of the file.
std::unique_ptr<CHtmlTag> ReadHtmlTableTag(CHtmlSource& in);

// Shared by the reader's pieces: ASCII letters and their lower case.
// Longer tag, attribute and style names match nothing the readers know; they are cut here.
inline constexpr std::size_t kHtmlMaxName = 16;
bool IsHtmlLetter(char16_t c);
char16_t LowerHtmlLetter(char16_t c);
// Reads "<"'s tag name (letters and "/", lower-cased) after skipping to its first letter or
// "/"; `ender` gets the unit that ended it. False at the end of the file.
bool ReadHtmlTagName(CHtmlSource& in, std::u16string& name, char16_t& ender);
// Skips to the next ">" (consumed); false at the end of the file.
bool SkipHtmlToTagEnd(CHtmlSource& in);
// An attribute's name inside a tag: letters (lower-cased) with spaces ignored; any other
// unit drops what was collected. Ends at "=" (a name), at the tag's ">" or at the end of
// the file; "=" and ">" are consumed.
enum class HtmlNameEnd { kEquals, kTagEnd, kEndOfFile };
HtmlNameEnd ReadHtmlAttrName(CHtmlSource& in, std::u16string& name);
// After "&": the letters up to the next ";" (consumed), lower-cased; false at the end of
// the file.
bool ReadHtmlEntity(CHtmlSource& in, std::u16string& name);
