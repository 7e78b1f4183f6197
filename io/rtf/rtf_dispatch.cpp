// The dispatch: every control word of the body, by its first letter. Format words change
// the open group's state, symbol words put their character, and the words that open a
// destination hand it to its reader (\fonttbl, \colortbl, \revtbl, \pict, \object, \shp,
// \trowd, \footnote). Destinations without body text are skipped whole: headers and
// footers, the style sheet, the list tables (a \listtext group is read as the text it
// holds, so list numbers come in as written), field instructions (a field's result is
// read as text), annotations, the document's information and every starred group not
// named here. A destination word (or \*) names a destination only where it opens its
// group; written anywhere else it is passed over alone. Words not named here are ignored.
#include "io/rtf/rtf_reader.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "document/import_sink.h"
#include "io/rtf/rtf_reader_internal.h"
#include "platform/base/strings.h"

using rtfread::kBullet;

CRtfReader::Destination CRtfReader::DestinationOf(const std::string& n)
{
    // Asked for every control word of the file: the names are kept sorted and halved.
    using enum Destination;
    static constexpr std::pair<std::string_view, Destination> kDestinations[] = {
        // The star before a destination this reader may not know.
        {"*", kRead},
        {"aftnsep", kSkipped}, {"aftnsepc", kSkipped}, {"annotation", kSkipped}, {"atnauthor", kSkipped},
        {"atnid", kSkipped}, {"colorschememapping", kSkipped}, {"colortbl", kRead}, {"comment", kSkipped},
        {"datastore", kSkipped}, {"docvar", kSkipped}, {"fchars", kSkipped}, {"filetbl", kSkipped},
        {"fldinst", kSkipped}, {"fonttbl", kRead}, {"footer", kSkipped}, {"footerf", kSkipped},
        {"footerl", kSkipped}, {"footerr", kSkipped}, {"footnote", kRead}, {"ftnsep", kSkipped},
        {"ftnsepc", kSkipped}, {"header", kSkipped}, {"headerf", kSkipped}, {"headerl", kSkipped},
        {"headerr", kSkipped}, {"info", kSkipped}, {"latentstyles", kSkipped}, {"lchars", kSkipped},
        {"listoverridetable", kSkipped}, {"listtable", kSkipped},
        // The text for readers that cannot flatten nested tables, which this one does.
        {"nonesttables", kSkipped},
        {"nonshppict", kRead}, {"object", kRead}, {"pgdsctbl", kSkipped}, {"pict", kRead}, {"pn", kSkipped},
        {"pntxta", kSkipped}, {"pntxtb", kSkipped}, {"private", kSkipped}, {"revtbl", kRead},
        {"rsidtbl", kSkipped}, {"shp", kRead}, {"stylesheet", kSkipped}, {"tc", kSkipped}, {"template", kSkipped},
        {"themedata", kSkipped}, {"txe", kSkipped}, {"userprops", kSkipped}, {"xe", kSkipped},
        {"xmlnstbl", kSkipped}};
    static_assert(std::ranges::is_sorted(kDestinations, {}, &std::pair<std::string_view, Destination>::first));
    const auto at = std::ranges::lower_bound(kDestinations, std::string_view(n), {},
                                             &std::pair<std::string_view, Destination>::first);
    return at != std::end(kDestinations) && at->first == n ? at->second : kNone;
}

int CRtfReader::DoControlWord()
{
    Word word;
    if (!ReadControlWord(word)) return 0;
    return DispatchControlWord(word);
}

int CRtfReader::DispatchControlWord(const Word& w)
{
    const std::string& n = w.name;
    if (n.empty()) return 1;
    const std::int32_t num = w.number;
    if (n[0] != '\'') {
        FlushLoneByte();
        m_formatSent = false;
    }
    // A word ends an escape its digits did not finish.
    EndHexEscape();
    CRtfGroupState& g = m_group;
    if (const Destination destination = DestinationOf(n); destination != Destination::kNone) {
        // Written without its opening brace, the word opens nothing: the group it stands in,
        // and everything after it, read on.
        if (!w.opensGroup) return 1;
        if (destination == Destination::kSkipped) return SkipGroup(0);
    }
    switch (n[0]) {
    case '\'':
        m_group.readMode = CRtfGroupState::ReadMode::kHex;
        return 1;
    case '*': {
        Word next;
        if (!ReadControlWord(next)) return 0;
        if (next.Is("\\")) {
            if (!ReadControlWord(next)) return 0;
            // A picture's drawing-object form is read (its metafile twin is then passed
            // over); every other starred group is skipped whole.
            if (next.Is("shppict")) {
                m_shppictTaken = false;
                return 1;
            }
            if (next.Is("revtbl")) return ReadRevisionTable();
            if (next.Is("nesttableprops")) {
                m_group.nestedRowProps = true;
                return 1;
            }
            return SkipGroup(0);
        }
        return 1;
    }
    case '\\':
    case '{':
    case '}':
        PutChar(n[0]);
        return 1;
    case '_':
        PutChar('-');
        return 1;
    case '\n':
    case '\r':
        // A backslash at the end of a line ends the paragraph, as \par does.
        EndParagraph();
        return 1;
    case 'a':
        if (w.Is("ansicpg")) {
            // The Mac CJK code pages read as their Windows counterparts.
            const int codePage = num == 10001 ? 932 : num == 10002 ? 950 : num == 10003 ? 949 : num == 10008 ? 936 : num;
            m_codePage = plat::IsKnownCodePage(codePage) ? codePage : 1252;
        } else if ((w.Is("ab") || w.Is("ai")) && g.doubleByte && !g.rightToLeftWords) {
            (w.Is("ab") ? g.doubleByteBold : g.doubleByteItalic) = w.hasNumber ? num : 1;
        }
        return 1;
    case 'b':
        if (w.Is("b")) g.bold = g.doubleByteBold = w.hasNumber ? num : 1;
        else if (w.Is("bullet")) PutUnicode(kBullet);
        else if (w.Is("bin")) SkipBytes(num);
        return 1;
    case 'c':
        if (w.Is("colortbl")) return ReadColorTable();
        if (w.Is("cf")) g.color = num >= 0 && num < static_cast<std::int32_t>(m_colors.size())
                                      ? static_cast<std::int32_t>(m_colors[static_cast<size_t>(num)])
                                      : 0;
        // A row that did not become a table: its cells stay apart, separated by tabs.
        else if (w.Is("cell")) PutChar('\t');
        return 1;
    case 'd':
        if (w.Is("deff")) m_defaultFont = num;
        else if (w.Is("deleted")) g.deleted = !w.hasNumber || num != 0;
        else if (w.Is("dbch")) {
            g.doubleByte = true;
            g.rightToLeftWords = false;
        }
        return 1;
    case 'e':
        if (w.Is("emdash")) PutText("\xA3\xAD");
        else if (w.Is("endash")) PutChar('-');
        else if (w.Is("emspace") || w.Is("enspace")) PutChar(' ');
        return 1;
    case 'f':
        if (w.Is("fonttbl")) return ReadFontTable();
        if (w.Is("f")) {
            if (const CRtfReaderFont* font = m_fonts.FindFont(num)) g.font = font;
        } else if (w.Is("fs")) {
            g.size = SnapFontSize(std::int64_t(num) * 10);
        } else if (w.Is("fi")) {
            g.firstIndent = num;
            m_paraChanged = true;
        } else if (w.Is("footnote")) {
            return m_inFootnotePass ? 1 : ReadFootnote();
        }
        return 1;
    case 'h':
        if (w.Is("hich")) g.doubleByte = g.rightToLeftWords = false;
        return 1;
    case 'i':
        if (w.Is("i")) g.italic = g.doubleByteItalic = w.hasNumber ? num : 1;
        return 1;
    case 'l':
        if (w.Is("lquote")) PutText("\xA1\xAE");
        else if (w.Is("ldblquote")) PutText("\xA1\xB0");
        else if (w.Is("li")) {
            g.leftIndent = num;
            m_paraChanged = true;
        } else if (w.Is("line")) {
            EndParagraph();
        } else if (w.Is("loch")) {
            g.doubleByte = g.rightToLeftWords = false;
        } else if (w.Is("ltrch")) {
            g.rightToLeftWords = false;
        }
        return 1;
    case 'm':
        if (w.Is("mac")) m_codePage = 10000;
        if (w.Is("margl")) ImportMarginLeft(num);
        else if (w.Is("margr")) ImportMarginRight(num);
        else if (w.Is("margt")) ImportMarginTop(num);
        else if (w.Is("margb")) ImportMarginBottom(num);
        return 1;
    case 'n':
        // The end of a raised or lowered run: the text after it is on the line again.
        if (w.Is("nosupersub")) g.position = 0;
        else if (w.Is("nestcell")) PutChar('\t');
        else if (w.Is("nestrow")) EndParagraph();
        else if (w.Is("nonshppict")) {
            // The metafile twin of a picture already read from its drawing-object form.
            const bool taken = std::exchange(m_shppictTaken, false);
            if (taken) return SkipGroup(0);
        }
        return 1;
    case 'o':
        if (w.Is("object")) return ReadObject();
        return 1;
    case 'p':
        if (w.Is("par")) {
            EndParagraph();
        } else if (w.Is("plain")) {
            // The character format back to its defaults, in the default font.
            const CRtfGroupState defaults;
            g.bold = g.italic = g.doubleByteBold = g.doubleByteItalic = g.underline = g.color = 0;
            g.size = defaults.size;
            g.position = 0;
            g.hidden = false;
            g.font = nullptr;
        } else if (w.Is("pard")) {
            g.firstIndent = g.leftIndent = g.rightIndent = 0;
            g.alignment = 1;
            g.lineSpacing = 0;
            g.lineMultiple = false;
            m_paraChanged = false;
        } else if (w.Is("page")) {
            EndParagraph(true);
        } else if (w.Is("pc")) {
            m_codePage = 437;
        } else if (w.Is("pca")) {
            m_codePage = 850;
        } else if (w.Is("pict")) {
            return ReadPicture(false, 0, 0, 0, 0);
        } else if (w.Is("paperw")) {
            ImportPaperWidth(num);
        } else if (w.Is("paperh")) {
            ImportPaperHeight(num);
        }
        return 1;
    case 'q':
        if (w.Is("ql")) g.alignment = 1;
        else if (w.Is("qc")) g.alignment = 3;
        else if (w.Is("qr")) g.alignment = 2;
        else if (w.Is("qj")) g.alignment = 4;
        return 1;
    case 'r':
        if (w.Is("rquote")) PutText("\xA1\xAF");
        else if (w.Is("rdblquote")) PutText("\xA1\xB1");
        else if (w.Is("row")) EndParagraph();
        else if (w.Is("revtbl")) return ReadRevisionTable();
        else if (w.Is("revised")) g.revised = !w.hasNumber || num != 0;
        else if (w.Is("revauth")) g.revisionAuthor = num;
        else if (w.Is("revauthdel")) g.deletionAuthor = num;
        else if (w.Is("rtlch")) g.rightToLeftWords = true;
        else if (w.Is("ri")) {
            g.rightIndent = num;
            m_paraChanged = true;
        }
        return 1;
    case 's':
        if (w.Is("shp")) return ReadShape();
        if (w.Is("super")) g.position = 1;
        else if (w.Is("sub")) g.position = 2;
        else if (w.Is("sect")) EndParagraph();
        else if (w.Is("sl")) g.lineSpacing = num;
        else if (w.Is("slmult")) g.lineMultiple = num != 0;
        return 1;
    case 't':
        if (w.Is("tab")) PutChar('\t');
        else if (w.Is("trowd")) {
            if (m_nestedRows > 0) {
                --m_nestedRows;
                return 1;
            }
            if (g.nestedRowProps) return 1;
            return ScanTable() ? BuildTable() : 1;
        }
        return 1;
    case 'u':
        if (w.Is("ul")) g.underline = w.hasNumber && num == 0 ? 0 : 1;
        else if (w.Is("uld") || w.Is("uldash") || w.Is("uldashd") || w.Is("uldashdd")) g.underline = 3;
        else if (w.Is("uldb") || w.Is("ulwave") || w.Is("ulth") || w.Is("ulthd") || w.Is("ulthdash") ||
                 w.Is("ulthdashd") || w.Is("ulthdashdd") || w.Is("ulthldash") || w.Is("ululdbwave"))
            g.underline = 2;
        else if (w.Is("ulldash") || w.Is("ulw")) g.underline = 1;
        else if (w.Is("ulnone")) g.underline = 0;
        else if (w.Is("uc")) m_group.unicodeSkip = num;
        else if (w.Is("u") && w.hasNumber) {
            // A signed 16-bit code; the stand-in characters after it are skipped.
            PutUnicode(static_cast<char16_t>(num & 0xFFFF));
            m_unicodeSkipLeft = std::max(m_group.unicodeSkip, 0);
        }
        return 1;
    case 'v':
        if (w.Is("v")) g.hidden = !w.hasNumber || num != 0;
        return 1;
    default:
        return 1;
    }
}
