/*
 * Turns document-building calls into a byte stream of records and parses such a stream back,
 * checking each record as it goes. Each record is one op byte, then a four-byte little-endian
 * payload length, then the payload. The writer reserves the length as zero and patches it in
 * Finish. Single UTF-16 units are buffered and packed into insert-text records. The parser reads
 * records in order, checks each payload against per-op ranges and tracks the open table, so table
 * calls must fall between a begin and an end. It stops at the end record, which must be the last
 * bytes of the stream.
 */
#include "io/word/word_calls.h"

#include <sys/stat.h>
#include <unistd.h>

#include "document/import_sink.h"

// ---- writing ----

void CWordCallWriter::U16(std::uint16_t v)
{
    // Little-endian: 0x1234 is written as 34 then 12.
    m_out.push_back(static_cast<std::uint8_t>(v));
    m_out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void CWordCallWriter::I32(std::int32_t v)
{
    // Shifting the unsigned copy keeps negative values well defined, so -1 becomes FF FF FF FF.
    const auto u = static_cast<std::uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8) m_out.push_back(static_cast<std::uint8_t>(u >> shift));
}

void CWordCallWriter::Text16(const plat::String& s)
{
    // A 16-bit count of UTF-16 units comes first, the form GetText16 reads back.
    U16(static_cast<std::uint16_t>(s.size()));
    for (char16_t c : s) U16(c);
}

void CWordCallWriter::Begin(WordOp op)
{
    // Buffered characters go out before the new record so they keep their place in the stream.
    if (op != WordOp::kInsertText) FlushText();
    // Finish patches the zero length written here, so each Begin must be matched by a Finish
    // before the next Begin.
    m_recordStart = m_out.size();
    U8(static_cast<std::uint8_t>(op));
    I32(0);
}

void CWordCallWriter::Finish()
{
    // The 5 header bytes are excluded: SetFontSize adds 7 bytes (op, 4 length, 2 size), giving a
    // length of 2.
    const auto length = static_cast<std::uint32_t>(m_out.size() - m_recordStart - 5);
    for (int i = 0; i < 4; ++i) m_out[m_recordStart + 1 + i] = static_cast<std::uint8_t>(length >> (8 * i));
}

void CWordCallWriter::FlushText()
{
    // An empty buffer writes no record, so there are never zero-length text records.
    if (m_text.empty()) return;
    m_recordStart = m_out.size();
    U8(static_cast<std::uint8_t>(WordOp::kInsertText));
    I32(0);
    // No count prefix: the parser takes the payload length as the text, 2 bytes per unit.
    for (char16_t c : m_text) U16(c);
    Finish();
    m_text.clear();
}

void CWordCallWriter::PageSetup(std::int32_t paperWidth, std::int32_t paperHeight, std::int32_t left,
                                std::int32_t right, std::int32_t top, std::int32_t bottom)
{
    Begin(WordOp::kPageSetup);
    // The six values go in this order, matching the parser's six 32-bit reads and range checks.
    for (std::int32_t v : {paperWidth, paperHeight, left, right, top, bottom}) I32(v);
    Finish();
}

void CWordCallWriter::SetParaFormat(std::int32_t firstIndent, std::int32_t leftIndent, std::int32_t rightIndent,
                                    std::uint8_t alignment, std::int32_t lineSpacing, std::uint8_t multiple)
{
    Begin(WordOp::kSetParaFormat);
    I32(firstIndent);
    I32(leftIndent);
    I32(rightIndent);
    U8(alignment);
    I32(lineSpacing);
    U8(multiple);
    Finish();
}

void CWordCallWriter::EndParagraph()
{
    Begin(WordOp::kEndParagraph);
    Finish();
}

void CWordCallWriter::SetFonts(const plat::String& chineseFace, const plat::String& westernFace, std::uint16_t size,
                               std::uint8_t bold, std::uint8_t italic, std::uint8_t underline, std::int32_t color,
                               std::uint8_t position, std::uint8_t westernKind)
{
    Begin(WordOp::kSetFonts);
    // Face names are cut to kWordMaxFaceChars because the parser rejects longer ones.
    Text16(chineseFace.substr(0, kWordMaxFaceChars));
    Text16(westernFace.substr(0, kWordMaxFaceChars));
    U16(size);
    U8(bold);
    U8(italic);
    U8(underline);
    I32(color);
    U8(position);
    U8(westernKind);
    Finish();
}

void CWordCallWriter::SetFontSize(std::uint16_t size)
{
    Begin(WordOp::kSetFontSize);
    U16(size);
    Finish();
}

void CWordCallWriter::SetCharPosition(std::uint8_t position)
{
    Begin(WordOp::kSetCharPosition);
    U8(position);
    Finish();
}

void CWordCallWriter::InsertText(char16_t c)
{
    // Flushing at the limit means no text record ever holds more than kWordMaxTextUnits units,
    // which the parser requires.
    if (m_text.size() >= kWordMaxTextUnits) FlushText();
    m_text.push_back(c);
}

void CWordCallWriter::InsertTextA(const std::string& text)
{
    Begin(WordOp::kInsertTextA);
    // Bytes past kWordMaxTextUnits are dropped. There is no count, so the parser takes the rest of
    // the payload as the text.
    m_out.insert(m_out.end(), text.begin(), text.begin() + std::min(text.size(), kWordMaxTextUnits));
    Finish();
}

void CWordCallWriter::InsertFieldText(const std::string& text)
{
    Begin(WordOp::kInsertFieldText);
    m_out.insert(m_out.end(), text.begin(), text.begin() + std::min(text.size(), kWordMaxTextUnits));
    Finish();
}

void CWordCallWriter::InsertDate()
{
    Begin(WordOp::kInsertDate);
    Finish();
}

void CWordCallWriter::InsertPictureFile(const std::string& name, std::int32_t width, std::int32_t height)
{
    Begin(WordOp::kInsertPictureFile);
    I32(width);
    I32(height);
    // The name has no count and comes last, so the parser reads it as the rest of the payload.
    m_out.insert(m_out.end(), name.begin(), name.end());
    Finish();
}

void CWordCallWriter::InsertPicture(const std::string& name, std::int32_t width, std::int32_t height,
                                    std::uint8_t wrapMode, std::int32_t xOffset)
{
    Begin(WordOp::kInsertPicture);
    I32(width);
    I32(height);
    U8(wrapMode);
    I32(xOffset);
    m_out.insert(m_out.end(), name.begin(), name.end());
    Finish();
}

void CWordCallWriter::BeginTable(int rows, const std::vector<std::int32_t>& widths)
{
    Begin(WordOp::kBeginTable);
    // Rows and the column count are 16-bit, followed by one 32-bit width per column.
    U16(static_cast<std::uint16_t>(rows));
    U16(static_cast<std::uint16_t>(widths.size()));
    for (std::int32_t w : widths) I32(w);
    Finish();
}

void CWordCallWriter::MergeRowCells(int row, const std::vector<std::uint8_t>& flags)
{
    Begin(WordOp::kMergeRowCells);
    U16(static_cast<std::uint16_t>(row));
    // One flag byte per column with no count; the parser demands exactly the open table's column
    // count.
    m_out.insert(m_out.end(), flags.begin(), flags.end());
    Finish();
}

void CWordCallWriter::SetTableCell(int row, int column, std::uint8_t alignment, std::uint8_t verticalAlignment,
                                   std::uint8_t mergeUp)
{
    Begin(WordOp::kSetTableCell);
    U16(static_cast<std::uint16_t>(row));
    U16(static_cast<std::uint16_t>(column));
    U8(alignment);
    U8(verticalAlignment);
    U8(mergeUp);
    Finish();
}

void CWordCallWriter::SetCellBorders(int row, int first, int last, const std::array<CWrittenBorder, 4>& borders)
{
    Begin(WordOp::kSetCellBorders);
    U16(static_cast<std::uint16_t>(row));
    U16(static_cast<std::uint16_t>(first));
    U16(static_cast<std::uint16_t>(last));
    // Each side takes 9 bytes (kind, width, colour), the four groups the parser reads at indexes 3
    // to 14.
    for (const CWrittenBorder& b : borders) {
        U8(b.kind);
        I32(b.width);
        I32(b.colour);
    }
    Finish();
}

void CWordCallWriter::EndTable()
{
    Begin(WordOp::kEndTable);
    Finish();
}

void CWordCallWriter::End(WordOutcome outcome)
{
    Begin(WordOp::kEnd);
    U8(static_cast<std::uint8_t>(outcome));
    Finish();
}

std::vector<std::uint8_t> CWordCallWriter::Take()
{
    // Flushing first makes sure trailing buffered characters are part of the returned stream.
    FlushText();
    std::vector<std::uint8_t> out;
    // Swapping leaves the writer's buffer empty, ready for further records.
    out.swap(m_out);
    return out;
}

// Only encoded records are written. Characters still in the text buffer stay there for a later
// record. Partial writes resume where they stopped, and a zero or negative result ends the loop.
void CWordCallWriter::FlushTo(int fd, std::size_t threshold)
{
    if (m_out.size() < threshold) return;
    const std::vector<std::uint8_t> out = [this] {
        std::vector<std::uint8_t> o;
        o.swap(m_out);
        return o;
    }();
    for (std::size_t done = 0; done < out.size();) {
        const ssize_t n = ::write(fd, out.data() + done, out.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// ---- reading ----

namespace {

// Checks one stream record by record: m_at is the cursor in the shared stream and m_end bounds the
// payload of the current record.
class CWordCallParser {
public:
    CWordCallParser(const std::vector<std::uint8_t>& stream, const std::string& folder)
        : m_stream(stream), m_folder(folder)
    {
    }
    std::optional<WordCalls> Parse();
    const char* Why() const { return m_why; }

private:
    // Returning false lets callers write either return Fail(...) or ok || Fail(...).
    bool Fail(const char* why)
    {
        m_why = why;
        return false;
    }
    bool ReadRecord(WordCalls& out, bool& ended);
    bool CheckCall(WordCall& call);
    // Cursor over one record's payload.
    bool Take(std::size_t n) { return m_at + n <= m_end ? (m_at += n, true) : false; }
    std::uint8_t U8() { return m_stream[m_at - 1]; }
    bool GetU8(std::int32_t& v)
    {
        if (!Take(1)) return false;
        v = m_stream[m_at - 1];
        return true;
    }
    bool GetU16(std::int32_t& v)
    {
        if (!Take(2)) return false;
        // Little-endian, as written by U16.
        v = m_stream[m_at - 2] | m_stream[m_at - 1] << 8;
        return true;
    }
    bool GetI32(std::int32_t& v)
    {
        if (!Take(4)) return false;
        std::uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(m_stream[m_at - 4 + i]) << (8 * i);
        v = static_cast<std::int32_t>(u);
        return true;
    }
    bool GetText16(plat::String& s, std::size_t max)
    {
        std::int32_t n = 0;
        // The count is capped by max before any text bytes are taken, and Take keeps them within
        // the payload.
        if (!GetU16(n) || static_cast<std::size_t>(n) > max || !Take(2 * static_cast<std::size_t>(n))) return false;
        const std::size_t start = m_at - 2 * static_cast<std::size_t>(n);
        for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i)
            s.push_back(static_cast<char16_t>(m_stream[start + 2 * i] | m_stream[start + 2 * i + 1] << 8));
        return true;
    }
    bool Numbers(WordCall& call, std::initializer_list<char> kinds)
    {
        for (char kind : kinds) {
            std::int32_t v = 0;
            // 'b' reads one byte, 'w' two, anything else four. Values are appended in order, so
            // indexes into numbers follow the kinds.
            const bool ok = kind == 'b' ? GetU8(v) : kind == 'w' ? GetU16(v) : GetI32(v);
            if (!ok) return false;
            call.numbers.push_back(v);
        }
        return true;
    }
    bool RestAsBytes(std::string& out, std::size_t max)
    {
        // Takes every remaining payload byte. An empty rest is accepted, and more than max bytes
        // is rejected.
        if (m_end - m_at > max) return false;
        out.assign(m_stream.begin() + static_cast<std::ptrdiff_t>(m_at), m_stream.begin() + static_cast<std::ptrdiff_t>(m_end));
        m_at = m_end;
        return true;
    }
    bool PicturePath(std::string& name);

    const std::vector<std::uint8_t>& m_stream;
    const std::string& m_folder;
    std::size_t m_at = 0;
    std::size_t m_end = 0;
    const char* m_why = "";
    // The table being built: its rows and columns, 0 outside one.
    int m_tableRows = 0;
    int m_tableColumns = 0;
};

// Both bounds are inclusive.
bool InRange(std::int32_t v, std::int32_t low, std::int32_t high)
{
    return v >= low && v <= high;
}

bool CWordCallParser::PicturePath(std::string& name)
{
    // A leading dot rules out hidden names, "." and "..". The allowed characters exclude '/', so
    // the name stays one component of m_folder.
    if (!RestAsBytes(name, kWordMaxPictureName) || name.empty() || name[0] == '.')
        return Fail("a picture name that is not a plain file name");
    for (char c : name) {
        const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
                           c == '.' || c == '_';
        if (!plain) return Fail("a picture name that is not a plain file name");
    }
    // The name is appended directly to m_folder, so the folder string must supply any separator.
    // The resolved path replaces the name in the call.
    name = m_folder + name;
    struct stat st{};
    // lstat does not follow symbolic links, so a link fails S_ISREG even if it points at a regular
    // file.
    if (::lstat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return Fail("a picture that is not a file of the import");
    return true;
}

bool CWordCallParser::CheckCall(WordCall& call)
{
    // A reference, so after each Numbers call n sees the values just appended.
    const auto& n = call.numbers;
    switch (call.op) {
    case WordOp::kPageSetup:
        if (!Numbers(call, {'i', 'i', 'i', 'i', 'i', 'i'})) return Fail("a short page setup");
        for (std::int32_t v : n)
            if (!InRange(v, 0, kWordMaxTwips)) return Fail("a page size out of range");
        return true;
    case WordOp::kSetParaFormat:
        if (!Numbers(call, {'i', 'i', 'i', 'b', 'i', 'b'})) return Fail("a short paragraph format");
        for (int i = 0; i < 3; ++i)
            if (!InRange(n[i], -kWordMaxTwips, kWordMaxTwips)) return Fail("an indent out of range");
        if (!InRange(n[4], -kWordMaxTwips, kWordMaxTwips) || n[5] > 1) return Fail("a line spacing out of range");
        // Alignment must be 1 to 4. Index 5 is the multiple flag, which may only be 0 or 1.
        return InRange(n[3], 1, 4) || Fail("an unknown alignment");
    case WordOp::kEndParagraph:
    case WordOp::kInsertDate:
        return true;
    case WordOp::kSetFonts:
        if (!GetText16(call.text, kWordMaxFaceChars) || !GetText16(call.text2, kWordMaxFaceChars) ||
            !Numbers(call, {'w', 'b', 'b', 'b', 'i', 'b', 'b'}))
            return Fail("a short character format");
        // Size 1 to 1920; bold and italic 0 or 1; underline up to 3; position up to 2; the last
        // value up to 7. The colour at index 4 is not checked.
        if (!InRange(n[0], 1, 1920) || n[1] > 1 || n[2] > 1 || n[3] > 3 || n[5] > 2 || n[6] > 7)
            return Fail("a character format out of range");
        return true;
    case WordOp::kSetFontSize:
        if (!Numbers(call, {'w'})) return Fail("a short size");
        return InRange(n[0], 1, 1920) || Fail("a size out of range");
    case WordOp::kSetCharPosition:
        if (!Numbers(call, {'b'})) return Fail("a short position");
        return n[0] <= 2 || Fail("an unknown position");
    case WordOp::kInsertText: {
        // The whole payload is the text: it must be an even number of bytes and at most
        // kWordMaxTextUnits units.
        const std::size_t bytes = m_end - m_at;
        if (bytes % 2 != 0 || bytes / 2 > kWordMaxTextUnits) return Fail("a text of odd or too many bytes");
        for (; m_at < m_end; m_at += 2) call.text.push_back(static_cast<char16_t>(m_stream[m_at] | m_stream[m_at + 1] << 8));
        return true;
    }
    case WordOp::kInsertTextA:
    case WordOp::kInsertFieldText:
        return RestAsBytes(call.bytes, kWordMaxTextUnits) || Fail("a text too long");
    case WordOp::kInsertPictureFile:
        if (!Numbers(call, {'i', 'i'})) return Fail("a short picture");
        if (!InRange(n[0], 0, kWordMaxTwips) || !InRange(n[1], 0, kWordMaxTwips)) return Fail("a picture size out of range");
        return PicturePath(call.bytes);
    case WordOp::kInsertPicture:
        if (!Numbers(call, {'i', 'i', 'b', 'i'})) return Fail("a short picture");
        if (!InRange(n[0], 0, kWordMaxTwips) || !InRange(n[1], 0, kWordMaxTwips) || !InRange(n[2], 1, 3) ||
            !InRange(n[3], -kWordMaxTwips, kWordMaxTwips))
            return Fail("a picture placement out of range");
        return PicturePath(call.bytes);
    case WordOp::kBeginTable: {
        std::int32_t rows = 0, columns = 0;
        // Tables cannot nest, since only one row and column count is tracked.
        if (m_tableRows != 0) return Fail("a table inside a table");
        if (!GetU16(rows) || !GetU16(columns)) return Fail("a short table");
        // A single-cell table is rejected along with sizes beyond the import limits.
        if (!InRange(rows, 1, kImportMaxTableRows) || !InRange(columns, 1, kImportMaxTableColumns) ||
            (rows == 1 && columns == 1))
            return Fail("a table of a size the editor does not take");
        // numbers holds rows, columns, then the widths: 3 rows of 2 columns gives {3, 2, w0, w1}.
        call.numbers = {rows, columns};
        for (int i = 0; i < columns; ++i) {
            std::int32_t w = 0;
            if (!GetI32(w)) return Fail("a short table");
            if (!InRange(w, 0, kWordMaxTwips)) return Fail("a column width out of range");
            call.numbers.push_back(w);
        }
        m_tableRows = rows;
        m_tableColumns = columns;
        return true;
    }
    case WordOp::kMergeRowCells: {
        std::int32_t row = 0;
        if (m_tableRows == 0) return Fail("a merge outside a table");
        if (!GetU16(row) || row >= m_tableRows) return Fail("a merge of a row outside the table");
        // Exactly one flag byte per column must remain, and each is stored as 0 or 1.
        if (m_end - m_at != static_cast<std::size_t>(m_tableColumns)) return Fail("merge flags not one per column");
        call.numbers.push_back(row);
        for (; m_at < m_end; ++m_at) call.numbers.push_back(m_stream[m_at] != 0);
        return true;
    }
    case WordOp::kSetTableCell:
        if (m_tableRows == 0) return Fail("a cell outside a table");
        if (!Numbers(call, {'w', 'w', 'b', 'b', 'b'})) return Fail("a short cell");
        // 16-bit reads cannot be negative, so only the upper bounds need checking.
        if (n[0] >= m_tableRows || n[1] >= m_tableColumns) return Fail("a cell outside the table");
        // Vertical alignment accepts only 16, 32 or 64.
        if (!InRange(n[2], 1, 4) || (n[3] != 16 && n[3] != 32 && n[3] != 64) || n[4] > 1)
            return Fail("a cell format out of range");
        return true;
    case WordOp::kSetCellBorders:
        if (m_tableRows == 0) return Fail("borders outside a table");
        if (!Numbers(call, {'w', 'w', 'w', 'b', 'i', 'i', 'b', 'i', 'i', 'b', 'i', 'i', 'b', 'i', 'i'}))
            return Fail("short borders");
        // Columns first up to last form a half-open range: with 4 columns, first 0 and last 4
        // covers every cell of the row.
        if (n[0] >= m_tableRows || n[1] >= n[2] || n[2] > m_tableColumns) return Fail("borders outside the table");
        for (std::size_t side = 0; side < 4; ++side) {
            // Each side's kind, width and colour sit three apart, starting at index 3.
            const std::int32_t kind = n[3 + 3 * side], width = n[4 + 3 * side], colour = n[5 + 3 * side];
            if (kind >= CWrittenBorder::kKinds || !InRange(width, 0, kWordMaxTwips) ||
                (colour != kLineAutoColor && !InRange(colour, 0, 0xFFFFFF)))
                return Fail("a border out of range");
        }
        return true;
    case WordOp::kEndTable:
        if (m_tableRows == 0) return Fail("a table end without its begin");
        // Closing the table lets a later BeginTable pass the nesting check.
        m_tableRows = m_tableColumns = 0;
        return true;
    case WordOp::kEnd:
        if (!Numbers(call, {'b'}) || n[0] > 2) return Fail("an unknown outcome");
        return true;
    }
    // Reached for any op in the accepted span that has no case above.
    return Fail("an unknown call");
}

bool CWordCallParser::ReadRecord(WordCalls& out, bool& ended)
{
    // Even an empty record needs its 5 header bytes.
    if (m_stream.size() - m_at < 5) return Fail("a record cut short");
    WordCall call;
    const std::uint8_t op = m_stream[m_at];
    // Op values outside this span are rejected before the payload is read.
    if (op < static_cast<std::uint8_t>(WordOp::kPageSetup) || op > static_cast<std::uint8_t>(WordOp::kSetCellBorders))
        return Fail("an unknown call");
    call.op = static_cast<WordOp>(op);
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i) length |= static_cast<std::uint32_t>(m_stream[m_at + 1 + i]) << (8 * i);
    m_at += 5;
    // Comparing against the remaining bytes, not m_at plus length, keeps the check free of
    // overflow.
    if (length > m_stream.size() - m_at) return Fail("a record longer than the stream");
    m_end = m_at + length;
    if (!CheckCall(call)) return false;
    // Every payload byte must be consumed, so a record cannot carry extra data.
    if (m_at != m_end) return Fail("a record longer than its call");
    // The end record is not stored as a call. Its outcome goes into out.outcome instead.
    if (call.op == WordOp::kEnd) {
        ended = true;
        out.outcome = static_cast<WordOutcome>(call.numbers[0]);
        return true;
    }
    out.calls.push_back(std::move(call));
    return true;
}

std::optional<WordCalls> CWordCallParser::Parse()
{
    WordCalls out;
    bool ended = false;
    while (!ended) {
        if (!ReadRecord(out, ended)) return std::nullopt;
    }
    // The end record must be the last record in the stream.
    if (m_at != m_stream.size()) {
        Fail("bytes after the end");
        return std::nullopt;
    }
    // An unfinished table is the sink's to drop; a reader never leaves one.
    if (m_tableRows != 0) {
        Fail("a table without its end");
        return std::nullopt;
    }
    return out;
}

} // namespace

std::optional<WordCalls> ReadWordCalls(const std::vector<std::uint8_t>& stream, const std::string& folder,
                                       std::string* why)
{
    CWordCallParser parser(stream, folder);
    std::optional<WordCalls> calls = parser.Parse();
    // The reason is only filled in on failure and only when the caller passes a string.
    if (!calls && why) *why = std::string("Invalid Word reader stream: ") + parser.Why();
    return calls;
}
