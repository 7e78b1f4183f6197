// The reader's entry points: a file or a clipboard block read whole by the main loop, which
// hands control words to the dispatch and text bytes to the character path; then the end
// of the body (its last paragraph's format, the footnotes) and the sink's flush.
#include "io/rtf/rtf_reader.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "document/doc_importer.h"
#include "document/import_sink.h"

CRtfReader::CRtfReader() = default;

CRtfReader::~CRtfReader()
{
    if (m_file) std::fclose(m_file);
}

bool CRtfReader::IsOwnHead(std::string_view start)
{
    // Written as a text file the line ends in CR LF, on the clipboard in LF.
    return start.size() > kOwnRtfHead.size() && start.substr(0, kOwnRtfHead.size()) == kOwnRtfHead &&
           (start[kOwnRtfHead.size()] == '\r' || start[kOwnRtfHead.size()] == '\n');
}

int CRtfReader::ReadFile(const std::string& path)
{
    m_file = std::fopen(path.c_str(), "r");
    if (!m_file) return 0;
    char head[kOwnRtfHead.size() + 1];
    m_ownWriter = IsOwnHead(std::string_view(head, std::fread(head, 1, sizeof head, m_file)));
    std::rewind(m_file);
    ImportPlaceAtParagraphStart(!m_ownWriter);
    ImportPageSetup(12240, 15840, 1800, 1800, 1440, 1440);
    const int result = Parse();
    FinishBody();
    std::fclose(m_file);
    m_file = nullptr;
    ImportFlush();
    return result;
}

void CRtfReader::FinishBody()
{
    // Also after a stop (the input cut inside a picture, say): nothing read before it is
    // dropped, the footnotes marked in the text included.
    if (m_tailOpen) {
        // The file's last paragraph has no \par: its text keeps the format it was written
        // in, not the one the closing brace gives back (footnotes after the body end it
        // in that format).
        SendParaFormat(m_tailGroup);
        if (m_footnotes.count == 0) ImportKeepLastParaFormat();
    }
    ImportFootnotes();
}

int CRtfReader::ReadBuffer(const std::uint8_t* data, std::size_t length)
{
    m_data = data;
    m_length = data ? length : 0;
    m_pos = 0;
    m_ownWriter = IsOwnHead(std::string_view(reinterpret_cast<const char*>(m_data), std::min(m_length, kOwnRtfHead.size() + 1)));
    ImportPlaceAtParagraphStart(!m_ownWriter);
    const int result = Parse();
    FinishBody();
    ImportFlush();
    return result;
}

int CRtfReader::Parse()
{
    const int startTop = m_stack.Top();
    int result = 1;
    while (result) {
        if (m_stack.Top() < startTop) break;
        const int c = ReadChar();
        if (c == 0) break;
        if (c == '\\') {
            result = DoControlWord();
        } else if (c == '{') {
            if (!PushGroup()) return 0;
        } else if (c == '}') {
            FlushLoneByte();
            if (!PopGroup()) return 0;
        } else {
            ReadInnerByte(c);
        }
    }
    return result;
}
