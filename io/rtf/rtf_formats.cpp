// Formats to the import sink: a run's character format before its text (faces, the size
// snapped to the editor's sizes, raised or lowered, bold and italic (a double-byte run's as
// its associated format says), the underline's kind, colour, revision marks) and a
// paragraph's indents, alignment and line spacing at its end. The page's size and margins
// go to the sink from the dispatch. Sections and columns, styles, spacing before and after
// paragraphs, tab stops, paragraph borders and shading, highlighting and character spacing
// are ignored.
#include "io/rtf/rtf_reader.h"

#include <algorithm>
#include <iterator>

#include "document/import_sink.h"
#include "io/rtf/rtf_reader_internal.h"

using rtfread::ClampNumber;

namespace {

// The sizes in twips the editor offers; a size snaps to the nearest below the midpoint.
constexpr std::uint16_t kFontSizes[] = {105, 120, 140, 158, 180, 210, 240, 280, 315, 360, 420,
                                        480, 560, 630, 720, 840, 960, 1120, 1260, 1440, 1680, 1920};

} // namespace

std::uint16_t CRtfReader::SnapFontSize(std::int64_t size)
{
    for (size_t k = 0; k + 1 < std::size(kFontSizes); ++k)
        if (size < (kFontSizes[k] + kFontSizes[k + 1]) / 2) return kFontSizes[k];
    return kFontSizes[std::size(kFontSizes) - 1];
}

void CRtfReader::HandRunFormat()
{
    if (!m_inFootnotePass) {
        m_tailGroup = m_group;
        m_tailOpen = true;
    }
    if (m_formatSent) return;
    m_formatSent = true;
    const CRtfGroupState& g = m_group;
    if (const CRtfReaderFont* font = CurrentFont())
        ImportSetFontNames(font->chineseFace, font->westernFace);
    else
        ImportSetFontNames(u"宋体", u"Times New Roman");
    ImportSetFontSize(g.size);
    ImportSetCharPosition(g.position);
    ImportSetBold(static_cast<std::uint8_t>(g.RunBold() != 0));
    ImportSetItalic(static_cast<std::uint8_t>(g.RunItalic() != 0));
    ImportSetUnderline(static_cast<std::uint8_t>(std::clamp(g.underline, 0, 3)));
    ImportSetColor(g.color);
    if (g.revised || g.deleted || m_revisionSent) {
        const std::int16_t inserted = g.revised ? RevisionRecord(g.revisionAuthor) : 0;
        const std::int16_t deleted = g.deleted ? RevisionRecord(g.deletionAuthor >= 0 ? g.deletionAuthor : g.revisionAuthor) : 0;
        ImportSetRevision(inserted, deleted);
        m_revisionSent = inserted != 0 || deleted != 0;
    }
}

void CRtfReader::SendParaFormat(const CRtfGroupState& g)
{
    const std::int32_t first = ClampNumber(std::int64_t(g.leftIndent) + g.firstIndent);
    const std::uint8_t spacing =
        m_ownWriter ? kImportLineSpacing : ImportLineSpacingCode(g.size, g.lineSpacing, g.lineMultiple);
    ImportSetParaFormat(first, g.leftIndent, g.rightIndent, g.alignment, spacing);
}

void CRtfReader::EndParagraph(bool pageBreak)
{
    SendParaFormat(m_group);
    m_formatSent = false;
    // In our own files a paragraph that gave its indents ends in the sink's default format,
    // as they have always read; any other ends in the format of its text (so an empty line
    // is as high as the text around it).
    if (!m_paraChanged || !m_ownWriter) HandRunFormat();
    m_paraChanged = false;
    m_tailOpen = false;
    if (pageBreak)
        ImportEndPage();
    else
        ImportEndParagraph();
}
