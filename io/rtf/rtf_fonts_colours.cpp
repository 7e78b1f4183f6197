// The font table (entries in braces or without them: number, family, charset, panose and
// name, the face chosen by the face rule below; an entry it cannot read is passed over,
// a stray word before an entry's \f alone) and the colour table (\red, \green,
// \blue; an entry it cannot read is the automatic colour). A font's alternative name and
// theme words, and theme colours, tints and shades are passed over.
#include "io/rtf/rtf_reader.h"

#include <algorithm>
#include <memory>
#include <string>

#include "io/rtf/rtf_reader_internal.h"
#include "platform/base/strings.h"
#include "platform/gfx/font_families.h"

using rtfread::kMaxFaceBytes;

namespace {

// The face rule: a Chinese font names the Chinese face; any other names the Western face,
// with a trailing "Cyr" (any case) and the blanks before it taken off.
void ApplyFaceRule(CRtfReaderFont& font, const std::string& name, int documentCodePage, bool ownWriter)
{
    const int codePage = font.codePage != 0 && font.codePage != kSymbolCodePage ? font.codePage : documentCodePage;
    const plat::String face = plat::CodePageToUtf16(codePage, name);
    if (font.charset == 134) {
        font.chineseFace = face;
        font.westernFace = u"Times New Roman";
        return;
    }
    font.chineseFace = u"宋体";
    plat::String western = face;
    if (western.size() >= 3) {
        const plat::String tail = western.substr(western.size() - 3);
        auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
        if (lower(tail[0]) == u'c' && lower(tail[1]) == u'y' && lower(tail[2]) == u'r') {
            western.resize(western.size() - 3);
            while (!western.empty() && western.back() == u' ') western.pop_back();
        }
    }
    // A face this machine does not have draws in a face of the kind the table names
    // (\froman .. \fdecor); a symbol face keeps its name whatever its kind, and so does
    // every face of this program's own files, which name the faces their user chose.
    const plat::FaceKind kind = !ownWriter && font.family >= 1 && font.family <= 5 && font.charset != 2
                                    ? static_cast<plat::FaceKind>(font.family)
                                    : plat::FaceKind::kAny;
    font.westernFace = plat::FaceForKind(western, kind);
}

} // namespace

const CRtfReaderFont* CRtfReaderFontList::FindFont(std::int32_t number) const
{
    for (const auto& f : m_fonts)
        if (f->number == number) return f.get();
    return nullptr;
}

const CRtfReaderFont* CRtfReader::CurrentFont() const
{
    return m_group.font ? m_group.font : m_fonts.FindFont(m_defaultFont);
}

int CRtfReader::ReadFontTable()
{
    // Entries in braces and entries without them (each ended by its semicolon, the last
    // perhaps by the table's closing brace, which the main loop needs back), as they come.
    // An entry that cannot be read is passed over whole and the table reads on; bytes
    // between entries are passed over.
    for (;;) {
        const int c = ReadChar();
        if (c == 0) return 0;
        if (c == '}') {
            UngetChar(c);
            return 1;
        }
        if (c != '{' && c != '\\') continue;
        const bool braced = c == '{';
        if (!braced) UngetChar(c);
        const long entryStart = GetInputPos();
        if (ReadFontEntry(braced)) continue;
        SetInputPos(entryStart);
        if (!(braced ? SkipGroup(1) : SkipFontEntry())) return 0;
    }
}

int CRtfReader::SkipFontEntry()
{
    for (;;) {
        const int c = ReadRawChar();
        if (c == 0) return 0;
        if (c == ';') return 1;
        if (c == '{' || c == '}') {
            UngetChar(c);
            return 1;
        }
        // An escaped byte (a brace or a semicolon among them) is no end.
        if (c == '\\' && ReadRawChar() == 0) return 0;
    }
}

bool CRtfReader::ReadFontEntry(bool braced)
{
    auto font = std::make_unique<CRtfReaderFont>();
    Word word;
    int byte = 0;
    // Words before \f (a theme font's \flomajor and the like, or a stray \par or \row)
    // are passed over: a stray word loses only itself.
    int token = ReadToken(word, byte, true);
    while (token == kTokenWord && !word.Is("f")) token = ReadToken(word, byte, true);
    if (token != kTokenWord || !word.Is("f")) return false;
    font->number = word.number;

    // The family keyword, if the second token is one.
    static const char* const kFamilies[] = {"fnil", "froman", "fswiss", "fmodern", "fscript", "fdecor", "ftech", "fbidi"};
    int depth = 0;
    bool haveNameByte = false;
    token = ReadToken(word, byte, true);
    if (token == kTokenWord) {
        for (int k = 0; k < 8; ++k)
            if (word.Is(kFamilies[k])) font->family = k;
        if (word.Is("fcharset")) font->charset = word.number;
    } else if (token == kTokenByte || token == kTokenQuote) {
        haveNameByte = true;
    } else if (token == kTokenOpen) {
        ++depth;
    } else if (token == kTokenClose) {
        --depth;
    } else {
        return false;
    }
    while (!haveNameByte) {
        if (depth < 0) return false;
        token = ReadToken(word, byte, true);
        if (token == kTokenFail) return false;
        if (token == kTokenOpen) {
            ++depth;
        } else if (token == kTokenClose) {
            --depth;
        } else if (token == kTokenWord) {
            for (int k = 0; k < 8; ++k)
                if (word.Is(kFamilies[k])) font->family = k;
            if (word.Is("fcharset")) {
                font->charset = word.number;
            } else if (word.Is("panose")) {
                const int d = ReadRawChar();
                if (d == 0) return false;
                if (d >= '0' && d <= '9') UngetChar(d);
                for (int k = 0; k < 20; ++k) {
                    const int p = ReadRawChar();
                    if (p == 0) return false;
                    if (k % 2 == 1) font->panose[static_cast<size_t>(k / 2)] = static_cast<std::uint8_t>(p);
                }
            }
        } else if (depth == 0) {
            haveNameByte = true;
        }
    }
    if (depth < 0) return false;

    // The name, from the byte that ended the tokens (a quote token left its quote in the
    // input after the backslash).
    std::string name;
    int c = token == kTokenQuote ? '\\' : byte;
    bool closed = false;
    for (;;) {
        if (c == 0) return false;
        if (c == ';') break;
        if (c == '}') {
            closed = true;
            break;
        }
        if (c == '{') {
            ++depth;
            break;
        }
        if (c == '\\') {
            const int q = ReadRawChar();
            if (q == '\'') {
                auto lowerHex = [](int h) { return (h >= '0' && h <= '9') ? h - '0' : (h >= 'a' && h <= 'f') ? h - 'a' + 10 : -1; };
                const int h1 = lowerHex(ReadRawChar());
                const int h2 = lowerHex(ReadRawChar());
                if (h1 < 0 || h2 < 0) return false;
                if (name.size() < kMaxFaceBytes) name.push_back(static_cast<char>(h1 * 16 + h2));
            } else {
                if (q == 0) return false;
                UngetChar(q);
            }
        } else if (name.size() < kMaxFaceBytes) {
            name.push_back(static_cast<char>(c));
        }
        c = ReadChar();
    }
    // The rest of the entry, up to and including its closing brace. An entry without
    // braces ends at its semicolon; a closing brace instead ends the table, which takes it.
    if (!braced) {
        if (closed) UngetChar('}');
        // A group that ended the name is passed over.
        for (int d = closed ? 0 : depth; d > 0;) {
            const int r = ReadRawChar();
            if (r == 0) return false;
            if (r == '{') ++d;
            if (r == '}') --d;
        }
    } else if (!closed) {
        int d = depth;
        for (;;) {
            const int r = ReadRawChar();
            if (r == 0) return false;
            if (r == '{') ++d;
            if (r == '}' && --d < 0) break;
        }
    }
    font->codePage = CodePageOfCharset(font->charset);
    ApplyFaceRule(*font, name, m_codePage, m_ownWriter);
    m_fonts.Add(std::move(font));
    return true;
}

int CRtfReader::ReadColorTable()
{
    // An entry that cannot be read (a component missing or given twice, or a character
    // where a word belongs) is the automatic colour, so the entries after it keep their
    // indexes; only the end of the input ends the table early.
    struct Entry {
        bool seen[3] = {false, false, false};
        std::uint32_t rgb[3] = {0, 0, 0};
        bool opened = false;
        bool damaged = false;
    } entry;
    auto endEntry = [&] {
        const bool whole = entry.seen[0] && entry.seen[1] && entry.seen[2] && !entry.damaged;
        m_colors.push_back(whole ? entry.rgb[0] | entry.rgb[1] << 8 | entry.rgb[2] << 16 : 0);
        entry = Entry();
    };
    for (;;) {
        const int c = ReadChar();
        if (c == 0) return 0;
        if (c == ' ') continue;
        if (c == ';') {
            endEntry();
            continue;
        }
        if (c == '}') {
            // The last entry may end with the table instead of its semicolon.
            if (entry.opened) endEntry();
            UngetChar(c);
            return 1;
        }
        entry.opened = true;
        if (c == '{') {
            entry.damaged = true;
            if (!SkipGroup(1)) return 0;
            continue;
        }
        if (c != '\\') {
            entry.damaged = true;
            continue;
        }
        Word word;
        if (!ReadControlWord(word)) return 0;
        // Theme colours, tints and shades stand beside the components: passed over.
        const int k = word.Is("red") ? 0 : word.Is("green") ? 1 : word.Is("blue") ? 2 : -1;
        if (k < 0) continue;
        if (entry.seen[k] || !word.hasNumber) entry.damaged = true;
        entry.seen[k] = true;
        entry.rgb[k] = static_cast<std::uint32_t>(std::clamp(word.number, 0, 255));
    }
}
