// Footnotes: each \footnote leaves its raised mark "(n)" in the text, and its text comes
// after the body, read again from where it stands at its own size. Automatic note numbers
// (\chftn) are ignored, and end notes come in as footnotes.
#include "io/rtf/rtf_reader.h"

#include <cstdio>
#include <string>

#include "document/import_sink.h"

namespace {

constexpr std::uint16_t kFootnoteNumberSize = 158;

// A footnote's number as the text shows it: "(n)".
std::string FootnoteMark(int number)
{
    char mark[16];
    std::snprintf(mark, sizeof mark, "(%d)", number);
    return mark;
}

} // namespace

int CRtfReader::ReadFootnote()
{
    if (m_footnotes.count >= CRtfFootnoteTable::kMaxEntries) return SkipGroup(0);
    CRtfFootnoteTable::Entry& entry = m_footnotes.entries[static_cast<size_t>(m_footnotes.count)];
    entry = CRtfFootnoteTable::Entry();
    entry.start = GetInputPos();
    const int startTop = m_stack.Top();
    bool sizeSet = false;
    // The end of the input (or a word or group the reader stops at) ends the footnote there,
    // and the import: the text read so far still follows the body.
    int result = 1;
    for (bool open = true; open && result;) {
        const int c = ReadChar();
        if (c == 0) {
            result = 0;
        } else if (c == '\\') {
            Word w;
            result = ReadControlWord(w);
            if (result && w.Is("fs") && !sizeSet) {
                entry.size = SnapFontSize(std::int64_t(w.number) * 10);
                sizeSet = true;
            }
        } else if (c == '{') {
            result = PushGroup();
        } else if (c == '}') {
            result = PopGroup();
            open = m_stack.Top() >= startTop;
        }
    }
    const int number = m_footnotes.count + 1;
    HandRunFormat();
    ImportSetCharPosition(1);
    ImportInsertTextA(FootnoteMark(number));
    ImportSetCharPosition(0);
    m_formatSent = false;
    // Before the closing brace, or at the point the reading stopped.
    entry.end = GetInputPos() - result;
    ++m_footnotes.count;
    return result;
}

int CRtfReader::ImportFootnotes()
{
    m_inFootnotePass = true;
    for (int i = 0; i < m_footnotes.count; ++i) ImportFootnote(i);
    m_inFootnotePass = false;
    return 1;
}

void CRtfReader::ImportFootnote(int index)
{
    const CRtfFootnoteTable::Entry& entry = m_footnotes.entries[static_cast<size_t>(index)];
    SetInputPos(entry.start);
    // The footnote's text starts from the default format at the footnote's own size.
    m_group = CRtfGroupState();
    m_group.size = entry.size;
    m_formatSent = false;
    m_hexHigh = -1;
    ImportEndParagraph();
    bool firstBrace = true;
    while (GetInputPos() < entry.end) {
        const int c = ReadChar();
        if (c == 0) break;
        if (c == '\\') {
            if (!DoControlWord()) break;
            m_group.size = entry.size;
            m_group.position = 0;
        } else if (c == '{') {
            PushGroup();
            if (firstBrace) {
                firstBrace = false;
                m_group.position = 0;
                m_group.size = kFootnoteNumberSize;
                m_formatSent = false;
                HandRunFormat();
                ImportInsertTextA(FootnoteMark(index + 1));
                m_group.size = entry.size;
                m_formatSent = false;
            }
        } else if (c == '}') {
            PopGroup();
        } else {
            ReadInnerByte(c);
        }
    }
}
