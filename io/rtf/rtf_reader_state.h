// What the RTF reader keeps while it reads: the format each group saves at its opening
// brace, the font table, a table's rows as the scan ahead finds them and where the
// footnotes stand in the input.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "document/table_values.h"
#include "platform/base/strings.h"

struct CRtfReaderFont;

// What a group saves at its opening brace and gives back at its closing one.
struct CRtfGroupState {
    // The next two bytes are the hexadecimal digits of a \'hh byte.
    enum class ReadMode : std::uint8_t { kNormal, kHex };
    ReadMode readMode = ReadMode::kNormal;
    // The \uc value.
    std::int32_t unicodeSkip = 1;

    // Character format. Without \fs the text is 12 points.
    std::int32_t bold = 0;
    std::int32_t italic = 0;
    // The text after \dbch is double-byte (Chinese), after \loch or \hich single-byte. A
    // double-byte run is bold and italic as \b and \i say, or as \ab and \ai say where they
    // stand after its \dbch (the associated format LibreOffice writes for its Chinese text);
    // after \rtlch they are the right-to-left text's, which is not read.
    bool doubleByte = false;
    bool rightToLeftWords = false;
    std::int32_t doubleByteBold = 0;
    std::int32_t doubleByteItalic = 0;
    std::int32_t underline = 0;
    std::int32_t color = 0;
    std::uint16_t size = 240;
    std::uint8_t position = 0;  // 0 normal, 1 superscript, 2 subscript
    bool hidden = false;
    // Revision marks: \revised and \deleted text, by the authors \revauth and \revauthdel
    // name in the file's table of authors.
    bool revised = false;
    bool deleted = false;
    std::int32_t revisionAuthor = 0;
    std::int32_t deletionAuthor = -1;  // -1: the \revauth author
    // Inside the properties of a nested row (\*\nesttableprops): its \trowd starts no table.
    // Some writers put the nested row's text in that group too, so it is read, not skipped.
    bool nestedRowProps = false;
    // The font chosen by \f; none: the default font (\deff).
    const CRtfReaderFont* font = nullptr;

    // Paragraph format: indents in twips, alignment 1 left, 2 right, 3 centre, 4 justify.
    std::int32_t firstIndent = 0;
    std::int32_t leftIndent = 0;
    std::int32_t rightIndent = 0;
    std::uint8_t alignment = 1;
    // Line spacing (\sl, twips): 0 single, above 0 at least that much, below 0 exactly that
    // much; with \slmult1 a multiple of single spacing, in 240ths.
    std::int32_t lineSpacing = 0;
    bool lineMultiple = false;

    // The bold and italic of the run's characters.
    std::int32_t RunBold() const { return doubleByte ? doubleByteBold : bold; }
    std::int32_t RunItalic() const { return doubleByte ? doubleByteItalic : italic; }
};

// The open groups, at most kCapacity, so deep nesting can never grow memory without bound.
class CRtfGroupStack {
public:
    static constexpr int kCapacity = 2048;
    bool Push(const CRtfGroupState& state);
    bool Pop(CRtfGroupState& state);
    int Top() const { return static_cast<int>(m_states.size()) - 1; }

private:
    std::vector<CRtfGroupState> m_states;
};

struct CRtfReaderFont {
    std::int32_t number = 0;
    std::int32_t family = 0;  // 0 fnil .. 7 fbidi
    std::int32_t charset = 0;
    // The charset's code page, 0 for the document's.
    int codePage = 0;
    std::array<std::uint8_t, 10> panose{};
    plat::String chineseFace;
    plat::String westernFace;
};

class CRtfReaderFontList {
public:
    void Add(std::unique_ptr<CRtfReaderFont> font) { m_fonts.push_back(std::move(font)); }
    // The first font of the number, or null.
    const CRtfReaderFont* FindFont(std::int32_t number) const;
    int GetCount() const { return static_cast<int>(m_fonts.size()); }

private:
    std::vector<std::unique_ptr<CRtfReaderFont>> m_fonts;
};

// A table's cells as the scan ahead found them.
struct CRtfTableCell {
    std::uint8_t alignment = 4;           // 1 left, 2 right, 3 centre, 4 justify
    std::uint8_t verticalAlignment = 32;  // 16 top, 32 middle, 64 bottom
    std::uint8_t mergeUp = 0;
    // Joined to the cell on its left (\clmrg): its column goes to that cell.
    bool mergeLeft = false;
    std::int32_t left = 0;                // twips
    std::int32_t right = 0;               // its \cellx
    // Top, left, bottom, right, as \clbrdrt and the \brdr words after it give them: none
    // until a style word names one.
    std::array<CWrittenBorder, 4> borders{};
};

// A row's padding above or below its cells' text: \trpaddt or \trpaddb, which counts only
// in the unit its \trpaddft or \trpaddfb names (3, twips; 0 says to ignore it).
struct CRtfRowPadding {
    static constexpr std::int32_t kTwipsUnit = 3;
    std::int32_t value = 0;
    std::int32_t unit = 0;
    std::int32_t Twips() const { return unit == kTwipsUnit ? std::max<std::int32_t>(value, 0) : 0; }
    bool IsGiven() const { return unit == kTwipsUnit; }
};

struct CRtfTableRow {
    static constexpr int kMaxCells = 100;
    std::array<CRtfTableCell, kMaxCells> cells{};
    int cellCount = 0;  // \cell words seen in the row
    CRtfRowPadding paddingTop, paddingBottom;
};

struct CRtfTableState {
    static constexpr int kMaxRows = 100;
    static constexpr int kMaxBoundaries = 99;
    int rows = 0;
    int currentRow = 0;
    int currentCell = 0;
    std::array<CRtfTableRow, kMaxRows> row{};
    std::vector<std::int32_t> boundaries{0};
    long endPos = 0;
    // The highest row a scan moved to: the rows a new scan finds used.
    int highestRow = 0;
    // As new, for the next scan.
    void Clear();
};

// What a refused table scan read, so that a scan from a \trowd it passed is decided
// without reading those bytes again: a scan's answer depends on nothing but the bytes from
// its start and the depth of the groups open there.
struct CRtfScanRecord {
    // Where the scan stopped.
    enum class End : std::uint8_t {
        kNone,      // nothing recorded
        kInput,     // at the end of the input, or at a word or brace that cannot be read, no row read
        kOutside,   // where the text after the table begins, or after its last row
        kOther,     // reading on past the rows a table takes, at a row whose scan takes a table
    };
    struct RowStart {
        long pos = 0;           // just after the \trowd
        int top = 0;            // the group stack's top there
        int rowsBefore = 0;     // \row words read before it
        int refusedNested = -1; // a scan from here is refused: the nested-row count it leaves
    };
    std::vector<RowStart> rowStarts;
    End end = End::kNone;
};

struct CRtfFootnoteTable {
    static constexpr int kMaxEntries = 100;
    struct Entry {
        long start = 0;
        long end = 0;
        std::uint16_t size = 180;
    };
    std::array<Entry, kMaxEntries> entries{};
    int count = 0;
};
