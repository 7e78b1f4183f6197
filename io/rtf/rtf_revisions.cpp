// Revisions: the table of authors (\revtbl, one "name;" group each) and the document's
// author record of each, added when a revision first names it. Control words inside an
// entry and the revisions' dates (\revdttm, \revdttmdel) are ignored.
#include "io/rtf/rtf_reader.h"

#include <algorithm>
#include <string>

#include "document/import_sink.h"
#include "io/rtf/rtf_reader_internal.h"
#include "platform/base/strings.h"

using rtfread::HexValue;
using rtfread::IsLetter;
using rtfread::kMaxFaceBytes;

std::int16_t CRtfReader::RevisionRecord(std::int32_t author)
{
    // An author the table does not name is still someone other than the original author.
    constexpr int kMaxAuthors = 256;
    if (author < 0 || author >= kMaxAuthors) author = 0;
    const size_t k = static_cast<size_t>(author);
    if (m_revisionRecords.size() <= k) m_revisionRecords.resize(k + 1, 0);
    if (m_revisionRecords[k] == 0) {
        const plat::String name = k < m_revisionAuthors.size() ? m_revisionAuthors[k] : plat::String(u"Unknown");
        // Ids that differ from the original author's 0, so the document sees its revisions.
        const int record = ImportAddAuthor(author + 1, name);
        m_revisionRecords[k] = static_cast<std::int16_t>(std::max(record, 0));
    }
    return m_revisionRecords[k];
}

int CRtfReader::ReadRevisionTable()
{
    constexpr size_t kMaxAuthors = 256;
    for (;;) {
        int c = ReadChar();
        if (c == 0) return 0;
        if (c == '}') {
            UngetChar(c);
            return 1;
        }
        if (c != '{') continue;
        std::string name;
        int depth = 1;
        while (depth > 0) {
            c = ReadChar();
            if (c == 0) return 0;
            if (c == '{') {
                ++depth;
            } else if (c == '}') {
                --depth;
            } else if (c == '\\') {
                const int q = ReadRawChar();
                if (q == '\'') {
                    const int h1 = HexValue(ReadRawChar()), h2 = HexValue(ReadRawChar());
                    if (h1 >= 0 && h2 >= 0 && name.size() < kMaxFaceBytes) name.push_back(static_cast<char>(h1 * 16 + h2));
                } else if (IsLetter(q)) {
                    UngetChar(q);
                    Word word;
                    if (!ReadControlWord(word)) return 0;
                } else if (q == 0) {
                    return 0;
                } else if (name.size() < kMaxFaceBytes) {
                    name.push_back(static_cast<char>(q));
                }
            } else if (c != ';' && name.size() < kMaxFaceBytes) {
                name.push_back(static_cast<char>(c));
            }
        }
        if (m_revisionAuthors.size() < kMaxAuthors) m_revisionAuthors.push_back(plat::CodePageToUtf16(m_codePage, name));
    }
}
