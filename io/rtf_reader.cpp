#include "io/rtf_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "document/char_format.h"
#include "document/doc_importer.h"
#include "document/import_sink.h"
#include "platform/base/byte_order.h"
#include "platform/base/system.h"
#include "platform/gfx/font_families.h"

namespace {

constexpr int kMaxWordLetters = 255;
constexpr int kMaxNumberDigits = 256;
constexpr std::size_t kMaxFaceBytes = 255;
constexpr std::uint16_t kFootnoteNumberSize = 158;
// A table the scan takes: fewer boundaries than this. A longer table than one holds comes
// in as consecutive tables of kImportMaxTableRows rows (the last one of what is left).
constexpr std::size_t kScanMaxBoundaries = 20;

// The sizes in twips the editor offers; a size snaps to the nearest below the midpoint.
constexpr std::uint16_t kFontSizes[] = {105, 120, 140, 158, 180, 210, 240, 280, 315, 360, 420,
                                        480, 560, 630, 720, 840, 960, 1120, 1260, 1440, 1680, 1920};

// The side of a cell border word: \clbrdrt top (0), l left (1), b bottom (2), r right (3);
// -1 for any other word.
int CellBorderSide(std::string_view name)
{
    if (name.size() != 7 || !name.starts_with("clbrdr")) return -1;
    switch (name[6]) {
    case 't': return 0;
    case 'l': return 1;
    case 'b': return 2;
    case 'r': return 3;
    default: return -1;
    }
}

// A border word after a \clbrdr word: its style, width or colour goes into the border.
// False for a word that starts a border of something else (a paragraph's or a row's).
bool TakeBorderWord(std::string_view name, std::int32_t number, const std::vector<std::uint32_t>& colours,
                    CWrittenBorder& border)
{
    using K = CWrittenBorder;
    if (name == "box" || name.starts_with("trbrdr") || name == "brdrt" || name == "brdrb" || name == "brdrl" ||
        name == "brdrr" || name == "brdrbtw" || name == "brdrbar")
        return false;
    if (name == "brdrw") {
        border.width = number;
    } else if (name == "brdrcf") {
        border.colour = number >= 0 && static_cast<size_t>(number) < colours.size()
                            ? static_cast<std::int32_t>(colours[static_cast<size_t>(number)])
                            : kLineAutoColor;
    } else if (name != "brdrsp" && name != "brdrart") {
        static constexpr std::pair<std::string_view, K::Kind> kKinds[] = {
            {"brdrnone", K::kNone},     {"brdrnil", K::kNone},       {"brdrtbl", K::kNone},
            {"brdrth", K::kThick},      {"brdrdb", K::kDouble},      {"brdrtriple", K::kDouble},
            {"brdrdot", K::kDot},       {"brdrdash", K::kDash},      {"brdrdashsm", K::kDash},
            {"brdrdashd", K::kDashDot}, {"brdrdashdd", K::kDashDotDot}, {"brdrdashdotstr", K::kDashDot},
        };
        // Every other style (single, hairline, shadowed, the thick-and-thin kinds, ...) is a
        // solid line of its width.
        border.kind = K::kSingle;
        for (const auto& [word, kind] : kKinds)
            if (name == word) border.kind = kind;
    }
    return true;
}

bool IsLetter(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

int HexValue(int c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A footnote's number as the text shows it: "(n)".
std::string FootnoteMark(int number)
{
    char mark[16];
    std::snprintf(mark, sizeof mark, "(%d)", number);
    return mark;
}

std::int32_t ClampNumber(std::int64_t v)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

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

// A byte that is no part of a code page 936 pair: the single-byte character the writers
// escape as \'hh (Latin-1, and 0x99 for the trade mark sign).
char16_t SingleByteChar(int byte)
{
    return byte == 0x99 ? u'\u2122' : static_cast<char16_t>(byte);
}

// A device-independent bitmap in RTF is its info header, colours and bits; the picture
// readers want the file header before them.
constexpr std::size_t kBmpFileHeaderBytes = 14;
constexpr std::size_t kBmpInfoHeaderBytes = 40;

// Fills the file header at the front of `head`, whose info header (after it) holds the
// `have` first bytes of the bitmap. False when those bytes are no info header.
bool CompleteBmpFileHeader(std::array<std::uint8_t, kBmpFileHeaderBytes + kBmpInfoHeaderBytes>& head, std::size_t have,
                           long fileBytes)
{
    const std::uint8_t* info = head.data() + kBmpFileHeaderBytes;
    if (have < 12 || fileBytes < 0) return false;
    const std::uint32_t infoBytes = plat::LoadU32(info);
    const bool core = infoBytes == 12;
    if (!core && (infoBytes < kBmpInfoHeaderBytes || have < kBmpInfoHeaderBytes || infoBytes > 1024)) return false;
    const std::uint32_t bits = plat::LoadU16(info + (core ? 10 : 14));
    std::uint64_t colors = core ? 0 : plat::LoadU32(info + 32);
    if (bits <= 8 && (colors == 0 || colors > (1u << bits))) colors = 1u << bits;
    std::uint64_t offset = kBmpFileHeaderBytes + infoBytes + colors * (core ? 3 : 4);
    // The three colour masks of a 40-byte header stand after it.
    if (!core && infoBytes == kBmpInfoHeaderBytes && plat::LoadU32(info + 16) == 3) offset += 12;
    if (offset > static_cast<std::uint64_t>(fileBytes)) return false;
    plat::StoreU16(head.data(), 0x4D42);  // "BM"
    plat::StoreU32(head.data() + 2, static_cast<std::uint32_t>(std::min<long>(fileBytes, INT32_MAX)));
    plat::StoreU32(head.data() + 6, 0);
    plat::StoreU32(head.data() + 10, static_cast<std::uint32_t>(offset));
    return true;
}

// A bullet as symbol fonts place it (byte 0xB7, or its private-use code) is the bullet.
constexpr char16_t kSymbolBullet = 0xF0B7;
constexpr char16_t kBullet = 0x2022;

} // namespace

// ---- groups and fonts ----

int CodePageOfCharset(std::int32_t charset)
{
    switch (charset) {
    case 2: return kSymbolCodePage;
    // The Mac charsets: Roman, the CJK ones as their Windows code pages (which iconv knows
    // and whose byte pairs they share), Cyrillic.
    case 77: return 10000;
    case 78: return 932;
    case 79: return 949;
    case 80: return 936;
    case 81: return 950;
    case 89: return 10007;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return 0;  // 0 ANSI and 1 default: the document's
    }
}

bool CRtfGroupStack::Push(const CRtfGroupState& state)
{
    if (Top() + 1 >= kCapacity) return false;
    m_states.push_back(state);
    return true;
}

bool CRtfGroupStack::Pop(CRtfGroupState& state)
{
    if (m_states.empty()) return false;
    state = m_states.back();
    m_states.pop_back();
    return true;
}

const CRtfReaderFont* CRtfReaderFontList::FindFont(std::int32_t number) const
{
    for (const auto& f : m_fonts)
        if (f->number == number) return f.get();
    return nullptr;
}

CRtfReader::CRtfReader() = default;

CRtfReader::~CRtfReader()
{
    if (m_file) std::fclose(m_file);
}

std::uint16_t CRtfReader::SnapFontSize(std::int64_t size)
{
    for (size_t k = 0; k + 1 < std::size(kFontSizes); ++k)
        if (size < (kFontSizes[k] + kFontSizes[k + 1]) / 2) return kFontSizes[k];
    return kFontSizes[std::size(kFontSizes) - 1];
}

// ---- reading ----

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
    if (result) FinishBody();
    std::fclose(m_file);
    m_file = nullptr;
    ImportFlush();
    return result;
}

void CRtfReader::FinishBody()
{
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
    if (result) FinishBody();
    ImportFlush();
    return result;
}

int CRtfReader::ReadRawChar()
{
    // 0 is the end of the input. A NUL byte in the file carries nothing in RTF (a 7-bit
    // text, and no byte of a code page 936 pair is 0): it is passed over, so that a stray
    // one does not end the import early.
    if (m_file) {
        for (;;) {
            unsigned char b = 0;
            if (std::fread(&b, 1, 1, m_file) != 1) return 0;
            if (b != 0) return b;
        }
    }
    while (m_pos < m_length) {
        const std::uint8_t b = m_data[m_pos++];
        if (b != 0) return b;
    }
    return 0;
}

int CRtfReader::ReadChar()
{
    int c;
    do c = ReadRawChar();
    while (c == '\r' || c == '\n');
    return c;
}

void CRtfReader::UngetChar(int b)
{
    if (m_file) {
        std::ungetc(b, m_file);
    } else if (m_pos > 0) {
        --m_pos;
    }
}

long CRtfReader::GetInputPos() const
{
    return m_file ? std::ftell(m_file) : static_cast<long>(m_pos);
}

void CRtfReader::SetInputPos(long pos)
{
    if (m_file)
        std::fseek(m_file, pos, SEEK_SET);
    else
        m_pos = std::min(static_cast<std::size_t>(std::max(pos, 0L)), m_length);
}

bool CRtfReader::ReadControlWord(Word& word)
{
    word = Word();
    int c = ReadRawChar();
    if (c == 0) return false;
    if (!IsLetter(c)) {
        word.name.assign(1, static_cast<char>(c));
        return true;
    }
    while (IsLetter(c)) {
        word.name.push_back(static_cast<char>(c));
        if (static_cast<int>(word.name.size()) >= kMaxWordLetters) return false;
        c = ReadRawChar();
    }
    bool negative = false;
    if (c == '-') {
        negative = true;
        c = ReadRawChar();
    }
    std::int64_t value = 0;
    int digits = 0;
    while (c >= '0' && c <= '9') {
        if (++digits > kMaxNumberDigits) return false;
        value = std::min<std::int64_t>(value * 10 + (c - '0'), std::int64_t(1) << 40);
        c = ReadRawChar();
    }
    if (c == 0) return false;
    if (digits > 0) {
        word.hasNumber = true;
        word.number = ClampNumber(negative ? -value : value);
    }
    if (c != ' ' && c != '\r' && c != '\n') UngetChar(c);
    return true;
}

int CRtfReader::ReadToken(Word& word, int& byte, bool skipBlanks)
{
    int c = ReadChar();
    if (skipBlanks)
        while (c == ' ') c = ReadChar();
    if (c == 0) return kTokenFail;
    if (c == '{') return kTokenOpen;
    if (c == '}') return kTokenClose;
    if (c == '\\') {
        const int next = ReadRawChar();
        if (next == 0) return kTokenFail;
        UngetChar(next);
        if (next == '\'') return kTokenQuote;
        return ReadControlWord(word) ? kTokenWord : kTokenFail;
    }
    byte = c;
    return kTokenByte;
}

int CRtfReader::SkipGroup(int consumeClose)
{
    int depth = 1;
    for (;;) {
        const int c = ReadRawChar();
        if (c == 0) return 0;
        if (c == '\\') {
            const int next = ReadRawChar();
            if (next == 0) return 0;
            if (!IsLetter(next)) continue;  // an escaped brace or backslash
            UngetChar(next);
            Word word;
            if (!ReadControlWord(word)) return 0;
            if (word.Is("bin") && word.number > 0) SkipBytes(word.number);
            continue;
        }
        if (c == '{') ++depth;
        if (c == '}' && --depth == 0) {
            if (!consumeClose) UngetChar(c);
            return 1;
        }
    }
}

std::size_t CRtfReader::ReadBinary(std::uint8_t* to, std::size_t n)
{
    if (m_file) return std::fread(to, 1, n, m_file);
    const std::size_t got = std::min(n, m_length - m_pos);
    std::memcpy(to, m_data + m_pos, got);
    m_pos += got;
    return got;
}

void CRtfReader::SkipBytes(std::int64_t n)
{
    if (n <= 0) return;
    if (m_file) {
        std::fseek(m_file, static_cast<long>(std::min<std::int64_t>(n, LONG_MAX)), SEEK_CUR);
    } else {
        m_pos += static_cast<std::size_t>(std::min<std::int64_t>(n, static_cast<std::int64_t>(m_length - m_pos)));
    }
}

bool CRtfReader::PushGroup()
{
    if (!m_stack.Push(m_group)) return false;
    m_group.readMode = CRtfGroupState::ReadMode::kNormal;
    return true;
}

bool CRtfReader::PopGroup()
{
    m_formatSent = false;
    return m_stack.Pop(m_group);
}

const CRtfReaderFont* CRtfReader::CurrentFont() const
{
    return m_group.font ? m_group.font : m_fonts.FindFont(m_defaultFont);
}

int CRtfReader::CurrentCodePage() const
{
    const CRtfReaderFont* font = CurrentFont();
    return font && font->codePage != 0 ? font->codePage : m_codePage;
}

bool CRtfReader::IsLeadByte(int codePage, int byte)
{
    switch (codePage) {
    case 936: return byte >= 0xA1 && byte <= 0xFE;  // the pairs our own files hold
    case 932: return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 949:
    case 950:
    case 1361: return byte >= 0x81 && byte <= 0xFE;
    default: return false;
    }
}

char16_t CRtfReader::DecodeByte(int codePage, int byte)
{
    if (codePage == kSymbolCodePage) {
        if (byte == 0xB7) return kBullet;
        codePage = 1252;
    }
    if (codePage == 936) return SingleByteChar(byte);
    if (IsLeadByte(codePage, 0xA1)) {
        const char one = static_cast<char>(byte);
        const plat::String decoded = plat::CodePageToUtf16(codePage, std::string_view(&one, 1));
        return decoded.size() == 1 && decoded[0] != 0xFFFD ? decoded[0] : SingleByteChar(byte);
    }
    if (codePage != m_tableCodePage) {
        std::string bytes;
        for (int b = 0x80; b <= 0xFF; ++b) bytes.push_back(static_cast<char>(b));
        const plat::String decoded = plat::CodePageToUtf16(codePage, bytes);
        for (size_t k = 0; k < m_byteTable.size(); ++k)
            m_byteTable[k] = decoded.size() == m_byteTable.size() ? decoded[k] : SingleByteChar(0x80 + static_cast<int>(k));
        m_tableCodePage = codePage;
    }
    return m_byteTable[static_cast<size_t>(byte - 0x80)];
}

bool CRtfReader::IsSkippedDestination(const std::string& n)
{
    // Asked for every control word of the file: the names are kept sorted and halved.
    static constexpr std::string_view kSkipped[] = {
        "aftnsep", "aftnsepc", "annotation", "atnauthor", "atnid", "colorschememapping", "comment", "datastore",
        "docvar", "fchars", "filetbl", "fldinst", "footer", "footerf", "footerl", "footerr", "ftnsep", "ftnsepc",
        "header", "headerf", "headerl", "headerr", "info", "latentstyles", "lchars", "listoverridetable",
        "listtable",
        // The text for readers that cannot flatten nested tables, which this one does.
        "nonesttables", "pgdsctbl", "pn", "pntxta", "pntxtb", "private", "rsidtbl", "stylesheet", "tc", "template",
        "themedata", "txe", "userprops", "xe", "xmlnstbl"};
    static_assert(std::ranges::is_sorted(kSkipped));
    return std::ranges::binary_search(kSkipped, std::string_view(n));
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
        } else if (m_group.readMode == CRtfGroupState::ReadMode::kNormal) {
            PutChar(c);
        } else if (!TakeHexDigit(c)) {
            return 0;
        }
    }
    return result;
}

bool CRtfReader::TakeHexDigit(int byte)
{
    const int v = HexValue(byte);
    if (v < 0) {
        // Inside a table or a footnote a bad digit drops the byte and ends the escape.
        m_hexHigh = -1;
        m_group.readMode = CRtfGroupState::ReadMode::kNormal;
        return false;
    }
    if (m_hexHigh < 0) {
        m_hexHigh = v;
    } else {
        m_group.readMode = CRtfGroupState::ReadMode::kNormal;
        PutChar(m_hexHigh * 16 + v);
        m_hexHigh = -1;
    }
    return true;
}

int CRtfReader::DoControlWord()
{
    Word word;
    if (!ReadControlWord(word)) return 0;
    return DispatchControlWord(word);
}

// ---- the character path ----

void CRtfReader::PutChar(int byte)
{
    byte &= 0xFF;
    if (m_unicodeSkipLeft > 0) {
        --m_unicodeSkipLeft;
        return;
    }
    if (byte < 32 && byte != 8 && byte != 9 && byte != 10 && byte != 13) return;
    if (m_group.hidden) return;
    HandRunFormat();
    // Outside code page 936 as our own files write it, second bytes run down to 0x40.
    const bool trailBelow80 = !m_noLeadPending && m_leadCodePage != 936 && byte >= 0x40;
    if (byte < 0x80 && !trailBelow80) {
        // A lead byte cannot pair with a single-byte character: it was one itself.
        FlushLoneByte();
        const char16_t code = static_cast<char16_t>(byte);
        ImportInsertText(plat::StringView(&code, 1));
        return;
    }
    const int codePage = CurrentCodePage();
    if (m_noLeadPending) {
        if (IsLeadByte(codePage, byte)) {
            m_leadByte = byte;
            m_leadCodePage = codePage;
            m_noLeadPending = false;
        } else {
            PutUnicode(DecodeByte(codePage, byte));
        }
        return;
    }
    const char pair[2] = {static_cast<char>(m_leadByte), static_cast<char>(byte)};
    m_noLeadPending = true;
    if (m_leadCodePage == 936) {
        ImportInsertTextA(std::string_view(pair, 2));
        return;
    }
    const plat::String text = plat::CodePageToUtf16(m_leadCodePage, std::string_view(pair, 2));
    ImportInsertText(text);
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
    ImportSetBold(static_cast<std::uint8_t>(g.bold != 0));
    ImportSetItalic(static_cast<std::uint8_t>(g.italic != 0));
    ImportSetUnderline(static_cast<std::uint8_t>(std::clamp(g.underline, 0, 3)));
    ImportSetColor(g.color);
    if (g.revised || g.deleted || m_revisionSent) {
        const std::int16_t inserted = g.revised ? RevisionRecord(g.revisionAuthor) : 0;
        const std::int16_t deleted = g.deleted ? RevisionRecord(g.deletionAuthor >= 0 ? g.deletionAuthor : g.revisionAuthor) : 0;
        ImportSetRevision(inserted, deleted);
        m_revisionSent = inserted != 0 || deleted != 0;
    }
}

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

void CRtfReader::PutUnicode(char16_t code)
{
    if (code < 32 && code != 9) return;
    m_noLeadPending = true;
    if (m_group.hidden) return;
    if (code == kSymbolBullet) code = kBullet;
    HandRunFormat();
    ImportInsertText(plat::StringView(&code, 1));
}

void CRtfReader::FlushLoneByte()
{
    if (m_noLeadPending) return;
    PutUnicode(DecodeByte(m_leadCodePage == 936 ? 936 : 1252, m_leadByte));
}

void CRtfReader::PutText(const char* cp936)
{
    m_noLeadPending = true;
    if (m_group.hidden) return;
    HandRunFormat();
    ImportInsertTextA(cp936);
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

// ---- the dispatch ----

int CRtfReader::DispatchControlWord(const Word& w)
{
    const std::string& n = w.name;
    if (n.empty()) return 1;
    const std::int32_t num = w.number;
    if (n[0] != '\'') {
        FlushLoneByte();
        m_formatSent = false;
    }
    CRtfGroupState& g = m_group;
    if (IsSkippedDestination(n)) return SkipGroup(0);
    switch (n[0]) {
    case '\'':
        m_group.readMode = CRtfGroupState::ReadMode::kHex;
        m_hexHigh = -1;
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
        }
        return 1;
    case 'b':
        if (w.Is("b")) g.bold = w.hasNumber ? num : 1;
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
    case 'i':
        if (w.Is("i")) g.italic = w.hasNumber ? num : 1;
        return 1;
    case 'l':
        if (w.Is("lquote")) PutText("\xA1\xAE");
        else if (w.Is("ldblquote")) PutText("\xA1\xB0");
        else if (w.Is("li")) {
            g.leftIndent = num;
            m_paraChanged = true;
        } else if (w.Is("line")) {
            EndParagraph();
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
            g.bold = g.italic = g.underline = g.color = 0;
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

// ---- font and colour tables ----

int CRtfReader::ReadFontTable()
{
    int c = ReadChar();
    if (c == '\\') {
        // Entries without braces, each ended by its semicolon; the last may end with the
        // table's closing brace, which the main loop needs back.
        for (;;) {
            UngetChar(c);
            bool tableClosed = false;
            if (!ReadFontEntry(&tableClosed)) return 0;
            if (tableClosed) {
                UngetChar('}');
                return 1;
            }
            do c = ReadChar();
            while (c == ' ');
            if (c == 0) return 0;
            if (c == '}') {
                UngetChar(c);
                return 1;
            }
            if (c != '\\') return SkipGroup(0);
        }
    }
    for (;;) {
        while (c != '{' && c != '}') {
            if (c == 0) return 0;
            c = ReadChar();
        }
        if (c == '}') {
            UngetChar(c);
            return 1;
        }
        // An entry that cannot be read is passed over whole; the table reads on.
        const long entryStart = GetInputPos();
        if (!ReadFontEntry()) {
            SetInputPos(entryStart);
            if (!SkipGroup(1)) return 0;
        }
        c = ReadChar();
    }
}

bool CRtfReader::ReadFontEntry(bool* tableClosed)
{
    auto font = std::make_unique<CRtfReaderFont>();
    Word word;
    int byte = 0;
    // Words that name a theme font (\flomajor and the like) may stand before \f.
    int token = ReadToken(word, byte, true);
    while (token == kTokenWord && !word.Is("f") && word.name.size() > 1 && word.name[0] == 'f') token = ReadToken(word, byte, true);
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
    // braces ends at its semicolon; a closing brace instead ends the table.
    if (tableClosed) {
        *tableClosed = closed;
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
    for (;;) {
        int c = ReadChar();
        while (c == ' ') c = ReadChar();
        if (c == 0) return 0;
        if (c == '}') {
            UngetChar(c);
            return 1;
        }
        if (c == ';') {
            m_colors.push_back(0);
            continue;
        }
        if (c != '\\') return 0;
        bool seen[3] = {false, false, false};
        std::uint32_t rgb[3] = {0, 0, 0};
        for (;;) {
            Word word;
            if (!ReadControlWord(word)) return 0;
            int k = word.Is("red") ? 0 : word.Is("green") ? 1 : word.Is("blue") ? 2 : -1;
            // Theme colours, tints and shades stand beside the components: passed over.
            if (k >= 0) {
                if (seen[k] || !word.hasNumber) return 0;
                seen[k] = true;
                rgb[k] = static_cast<std::uint32_t>(std::clamp(word.number, 0, 255));
            }
            c = ReadChar();
            while (c == ' ') c = ReadChar();
            if (c == ';') break;
            if (c != '\\') return 0;
        }
        if (!(seen[0] && seen[1] && seen[2])) return 0;
        m_colors.push_back(rgb[0] | rgb[1] << 8 | rgb[2] << 16);
    }
}

// ---- objects and pictures ----

int CRtfReader::ReadObject()
{
    int depth = 1;
    bool taken = false;
    for (;;) {
        Word word;
        int byte = 0;
        const int token = ReadToken(word, byte, false);
        if (token == kTokenFail) return 0;
        if (token == kTokenOpen) {
            ++depth;
            if (!PushGroup()) return 0;
        } else if (token == kTokenClose) {
            --depth;
            if (!PopGroup()) return 0;
            // The object ends with its own group; what follows it in the enclosing group
            // is read as usual.
            if (depth <= 0) return 1;
        } else if (token == kTokenWord && word.Is("pict") && !taken) {
            taken = true;
            if (!ReadPicture(false, 0, 0, 0, 0)) return 0;
        } else if (token == kTokenQuote) {
            ReadRawChar(); // the quote; its digits pass as bytes
        }
    }
}

int CRtfReader::ReadPicture(bool fromShape, std::int32_t width, std::int32_t height, std::uint8_t wrapMode,
                            std::int32_t xOffset)
{
    std::int32_t picw = 0, pich = 0, goalWidth = 0, goalHeight = 0, scaleX = 100, scaleY = 100;
    int type = 0;
    bool taken = false;
    // The data, hexadecimal from the byte given or binary of the length given.
    auto takeData = [&](std::int64_t binaryBytes) {
        PictureBox box;
        if (!fromShape) {
            width = picw;
            height = pich;
            box = DisplayBox(type, picw, pich, goalWidth, goalHeight, scaleX, scaleY);
        }
        taken = true;
        return WritePictureFile(type, fromShape, width, height, wrapMode, xOffset, box, binaryBytes);
    };
    // Binary data: a picture of a known type is taken from it, any other passed over.
    auto takeBinary = [&](const Word& bin) {
        const std::int64_t length = std::max(bin.number, 0);
        if (!taken) return takeData(length) >= 0;
        SkipBytes(length);
        return true;
    };
    for (;;) {
        const int c = ReadChar();
        if (c == 0) return 0;
        if (c == '\\') {
            Word word;
            if (!ReadControlWord(word)) return 0;
            if (word.Is("pngblip")) type = 1;
            else if (word.Is("jpegblip")) type = 2;
            else if (word.Is("wmetafile")) type = 4;
            else if (word.Is("emfblip")) type = 5;
            else if (word.Is("dibitmap")) type = 6;
            else if (word.Is("picw")) picw = word.number;
            else if (word.Is("pich")) pich = word.number;
            else if (word.Is("picwgoal")) goalWidth = word.number;
            else if (word.Is("pichgoal")) goalHeight = word.number;
            else if (word.Is("picscalex") && word.number > 0) scaleX = word.number;
            else if (word.Is("picscaley") && word.number > 0) scaleY = word.number;
            else if (word.Is("bin") && !takeBinary(word)) return 0;
        } else if (c == '{') {
            // A group of its own: passed over, unless it holds the binary data.
            const int next = ReadChar();
            if (next == 0) return 0;
            if (next == '}') continue;
            if (next == '\\') {
                Word word;
                if (!ReadControlWord(word)) return 0;
                if (word.Is("bin") && !takeBinary(word)) return 0;
            } else {
                UngetChar(next);
            }
            if (!SkipGroup(1)) return 0;
        } else if (c == '}') {
            if (!taken) return 0;
            UngetChar(c);
            return 1;
        } else if (!taken) {
            UngetChar(c);
            const int written = takeData(-1);
            if (written < 0) return 0;
            if (written == 0 && !SkipGroup(0)) return 0;
        }
    }
}

CRtfReader::PictureBox CRtfReader::DisplayBox(int type, std::int32_t picw, std::int32_t pich, std::int32_t goalWidth,
                                               std::int32_t goalHeight, std::int32_t scaleX, std::int32_t scaleY) const
{
    PictureBox box;
    std::int64_t w = 0, h = 0;
    if (goalWidth > 0 && goalHeight > 0) {
        w = goalWidth;
        h = goalHeight;
    } else if (picw > 0 && pich > 0) {
        // Metafiles give their extent in hundredths of a millimetre, bitmaps in pixels.
        const bool metafile = type == 4 || type == 5;
        w = metafile ? std::int64_t(picw) * 1440 / 2540 : std::int64_t(picw) * 1440 / 96;
        h = metafile ? std::int64_t(pich) * 1440 / 2540 : std::int64_t(pich) * 1440 / 96;
    }
    box.width = ClampNumber(w * scaleX / 100);
    box.height = ClampNumber(h * scaleY / 100);
    if (box.width <= 0 || box.height <= 0) box.width = box.height = 0;
    // The picture stands where its paragraph's alignment puts it.
    box.xOffset = m_group.alignment == 3 ? kImportCentred : m_group.alignment == 2 ? kImportRightAligned : 0;
    return box;
}

int CRtfReader::WritePictureFile(int type, bool fromShape, std::int32_t width, std::int32_t height,
                                 std::uint8_t wrapMode, std::int32_t xOffset, const PictureBox& box,
                                 std::int64_t binaryBytes)
{
    // A device-independent bitmap is the bare info header and bits, which the BMP reader takes.
    const char* ext = type == 1   ? ".png"
                      : type == 2 ? ".jpg"
                      : type == 4 ? ".wmf"
                      : type == 5 ? ".emf"
                      : type == 6 ? ".bmp"
                                  : nullptr;
    const std::string path = ext ? plat::TempDirUtf8() + plat::Utf16ToUtf8(plat::NewGuid()) + ext : std::string();
    std::FILE* out = ext ? std::fopen(path.c_str(), "w+b") : nullptr;
    if (!out) {
        // Binary data is passed over here, so that its bytes are never read as RTF.
        if (binaryBytes > 0) SkipBytes(binaryBytes);
        return 0;
    }
    // A picture that cannot be finished is closed and its file removed.
    auto fail = [&](int result) {
        std::fclose(out);
        std::remove(path.c_str());
        return result;
    };
    // A metafile's extent in hundredths of a millimetre becomes its placeable header; one
    // the file gives none keeps the size its own window gives it.
    if (type == 4 && width > 0 && height > 0) {
        const auto w16 = static_cast<std::uint16_t>(width), h16 = static_cast<std::uint16_t>(height);
        const std::uint8_t header[22] = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0,
                                         static_cast<std::uint8_t>(w16), static_cast<std::uint8_t>(w16 >> 8),
                                         static_cast<std::uint8_t>(h16), static_cast<std::uint8_t>(h16 >> 8),
                                         0xEC, 0x09, 0, 0, 0, 0, 0, 0};
        if (std::fwrite(header, 1, sizeof header, out) != sizeof header) return fail(0);
    }
    // A bitmap's file header, written once the data's start says where its bits begin.
    std::array<std::uint8_t, kBmpFileHeaderBytes + kBmpInfoHeaderBytes> bmpHead{};
    std::size_t bmpHeadUsed = 0;
    if (type == 6 && std::fwrite(bmpHead.data(), 1, kBmpFileHeaderBytes, out) != kBmpFileHeaderBytes) return fail(0);
    auto put = [&](const std::uint8_t* bytes, std::size_t n) {
        if (type == 6)
            for (std::size_t k = 0; k < n && bmpHeadUsed < kBmpInfoHeaderBytes; ++k)
                bmpHead[kBmpFileHeaderBytes + bmpHeadUsed++] = bytes[k];
        return std::fwrite(bytes, 1, n, out) == n;
    };
    std::uint8_t buffer[4096];
    if (binaryBytes >= 0) {
        // The payload as it stands, read whole even when it cannot be written; a file cut
        // short ends the import.
        bool written = true;
        while (binaryBytes > 0) {
            const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(binaryBytes, sizeof buffer));
            const std::size_t got = ReadBinary(buffer, want);
            if (got == 0) return fail(-1);
            if (written && !put(buffer, got)) written = false;
            binaryBytes -= static_cast<std::int64_t>(got);
        }
        if (!written) return fail(0);
    } else {
        std::size_t used = 0;
        int high = -1;
        for (;;) {
            const int c = ReadChar();
            if (c == 0) return fail(-1);
            if (c == '}') {
                UngetChar(c);
                break;
            }
            const int v = HexValue(c);
            if (v < 0) continue;
            if (high < 0) {
                high = v;
                continue;
            }
            buffer[used++] = static_cast<std::uint8_t>(high * 16 + v);
            high = -1;
            if (used == sizeof buffer) {
                if (!put(buffer, used)) return fail(0);
                used = 0;
            }
        }
        if (high >= 0) return fail(-1);
        if (used && !put(buffer, used)) return fail(0);
    }
    if (type == 6) {
        const long fileBytes = std::ftell(out);
        if (!CompleteBmpFileHeader(bmpHead, bmpHeadUsed, fileBytes) || std::fseek(out, 0, SEEK_SET) != 0 ||
            std::fwrite(bmpHead.data(), 1, kBmpFileHeaderBytes, out) != kBmpFileHeaderBytes)
            return fail(0);
    }
    std::fclose(out);
    m_shppictTaken = true;
    const std::string path936 = plat::Utf16ToCp936(plat::Utf8ToUtf16(path));
    if (fromShape)
        ImportInsertPicture(path936, width, height, wrapMode, xOffset);
    else
        ImportInsertPictureFile(path936, box.width, box.height, box.xOffset);
    return 1;
}

int CRtfReader::ReadShape()
{
    std::int32_t left = 0, top = 0, right = 0, bottom = 0, wrapKind = 0, wrapSide = 0;
    bool done = false;
    const int startTop = m_stack.Top();
    for (;;) {
        if (done && m_stack.Top() < startTop) return 1;
        const int c = ReadChar();
        if (c == 0) return 0;
        if (c == '\\') {
            if (done) {
                if (!SkipGroup(0)) return 0;
                continue;
            }
            Word w;
            if (!ReadControlWord(w)) return 0;
            if (w.Is("shpleft")) left = w.number;
            else if (w.Is("shptop")) top = w.number;
            else if (w.Is("shpright")) right = w.number;
            else if (w.Is("shpbottom")) bottom = w.number;
            else if (w.Is("shpwr")) wrapKind = w.number;
            else if (w.Is("shpwrk")) wrapSide = w.number;
            else if (w.Is("pict")) {
                const std::uint8_t wrap = wrapKind < 2 ? 0 : wrapSide == 1 ? 1 : wrapSide == 2 ? 2 : 3;
                ReadPicture(true, ClampNumber(std::int64_t(right) - left), ClampNumber(std::int64_t(bottom) - top), wrap,
                            left);
                done = true;
            } else if (w.Is("sn")) {
                if (!SkipGroup(0)) return 0;
            } else if (w.Is("sv")) {
                int b;
                do b = ReadChar();
                while (b != 0 && b != '\\' && b != '{' && b != '}');
                if (b == 0) return 0;
                UngetChar(b);
            } else if (w.Is("shprslt")) {
                done = true;
            }
        } else if (c == '{') {
            if (done) {
                if (!SkipGroup(1)) return 0;
            } else if (!PushGroup()) {
                return 0;
            }
        } else if (c == '}') {
            if (!PopGroup()) return 0;
        }
    }
}

// ---- tables ----

int CRtfReader::ScanTable()
{
    const long start = GetInputPos();
    const int startTop = m_stack.Top();
    // The scan opens and closes groups of its own; the real reading does them again.
    const CRtfGroupStack savedStack = m_stack;
    const CRtfGroupState savedGroup = m_group;
    auto refuse = [&] {
        SetInputPos(start);
        m_stack = savedStack;
        m_group = savedGroup;
        return 0;
    };
    m_table = std::make_unique<CRtfTableState>();
    CRtfTableState& t = *m_table;
    m_nestedRows = 0;
    int k = 0;
    // A cell's paragraphs are left-aligned unless \qc, \qr or \qj says otherwise.
    std::uint8_t alignment = 1;
    bool pardSeen = false, intblSeen = false;
    auto currentRow = [&]() -> CRtfTableRow* {
        return t.currentRow >= 0 && t.currentRow < CRtfTableState::kMaxRows ? &t.row[static_cast<size_t>(t.currentRow)]
                                                                             : nullptr;
    };
    // What \cellx and the cell words before it say of a cell (not its text's alignment).
    auto setDefinition = [](CRtfTableCell& cell, const CRtfTableCell& from) {
        cell.verticalAlignment = from.verticalAlignment;
        cell.mergeUp = from.mergeUp;
        cell.mergeLeft = from.mergeLeft;
        cell.left = from.left;
        cell.right = from.right;
        cell.borders = from.borders;
    };
    // The cell border the \brdr words describe (0-3, top, left, bottom, right), -1 when
    // they describe another (a row's or a paragraph's).
    int borderSide = -1;
    auto cellAt = [&](int index) -> CRtfTableCell* {
        CRtfTableRow* row = currentRow();
        return row && index >= 0 && index < CRtfTableRow::kMaxCells ? &row->cells[static_cast<size_t>(index)] : nullptr;
    };
    // The table ends where the text after its last row begins: at the group, paragraph end
    // or character that follows a \pard without \intbl.
    auto finish = [&](long endPos) {
        t.endPos = endPos;
        refuse();
        // A table with no row or no cell boundary has no grid to build.
        const bool accepted = t.rows > 0 && t.rows <= kImportMaxTableRows && t.boundaries.size() < kScanMaxBoundaries &&
                              t.boundaries.size() > 1;
        return accepted ? 1 : 0;
    };
    for (;;) {
        const long at = GetInputPos();
        const int c = ReadChar();
        if (c == 0) return refuse();
        const bool outside = pardSeen && !intblSeen;
        if (c == '\\') {
            Word w;
            if (!ReadControlWord(w)) return refuse();
            if (outside && t.rows > 0 &&
                (w.Is("par") || w.Is("'") || w.Is("u") || w.Is("tab") || w.Is("line") || w.Is("page") || w.Is("sect")))
                return finish(at);
            if (w.Is("cellx")) {
                auto& b = t.boundaries;
                if (static_cast<int>(b.size()) < CRtfTableState::kMaxBoundaries) {
                    auto at = std::lower_bound(b.begin(), b.end(), w.number);
                    if (at == b.end() || *at != w.number) b.insert(at, w.number);
                }
                if (CRtfTableCell* cell = cellAt(k)) cell->right = w.number;
                if (CRtfTableCell* cell = cellAt(k + 1)) cell->left = w.number;
                if (k < CRtfTableRow::kMaxCells) ++k;
                borderSide = -1;
            } else if (const int side = CellBorderSide(w.name); side >= 0) {
                borderSide = side;
                if (CRtfTableCell* cell = cellAt(k)) cell->borders[static_cast<size_t>(side)] = CWrittenBorder();
            } else if (w.name.starts_with("brdr") || w.name.starts_with("trbrdr") || w.Is("box")) {
                CRtfTableCell* cell = borderSide >= 0 ? cellAt(k) : nullptr;
                if (!cell || !TakeBorderWord(w.name, w.number, m_colors, cell->borders[static_cast<size_t>(borderSide)]))
                    borderSide = -1;
            } else if (w.Is("clvmrg")) {
                if (CRtfTableCell* cell = cellAt(k)) cell->mergeUp = 1;
            } else if (w.Is("clmrg")) {
                if (CRtfTableCell* cell = cellAt(k)) cell->mergeLeft = true;
            } else if (w.Is("ql") || w.Is("qc") || w.Is("qr") || w.Is("qj")) {
                alignment = w.Is("ql") ? 1 : w.Is("qc") ? 3 : w.Is("qr") ? 2 : 4;
            } else if (w.Is("clvertalt") || w.Is("clvertalc") || w.Is("clvertalb")) {
                if (CRtfTableCell* cell = cellAt(k)) cell->verticalAlignment = w.Is("clvertalt") ? 16 : w.Is("clvertalc") ? 32 : 64;
            } else if (w.Is("cell")) {
                if (t.currentRow >= 0 && t.currentRow < CRtfTableState::kMaxRows && t.currentCell >= 0 &&
                    t.currentCell < CRtfTableRow::kMaxCells) {
                    CRtfTableRow& row = t.row[static_cast<size_t>(t.currentRow)];
                    row.cells[static_cast<size_t>(t.currentCell)].alignment = alignment;
                    ++row.cellCount;
                }
                if (t.currentCell < CRtfTableRow::kMaxCells) ++t.currentCell;
            } else if (w.Is("pard")) {
                pardSeen = true;
                alignment = 1;
            } else if (w.Is("intbl")) {
                intblSeen = true;
            } else if (w.Is("trowd")) {
                borderSide = -1;
                if (m_nestedRows < INT32_MAX) ++m_nestedRows;
                // A row's own properties (written before its cells, or again before its
                // \row as some writers do) give its cells from the first.
                if (m_stack.Top() == startTop) {
                    k = 0;
                    if (CRtfTableRow* row = currentRow())
                        for (CRtfTableCell& cell : row->cells) setDefinition(cell, CRtfTableCell());
                }
            } else if (w.Is("irow")) {
                k = 0;
                t.currentRow = w.number;
                t.currentCell = 0;
            } else if (w.Is("row")) {
                k = 0;
                pardSeen = intblSeen = false;
                if (t.rows < INT32_MAX) ++t.rows;
                if (t.currentRow < CRtfTableState::kMaxRows) ++t.currentRow;
                // A row without properties of its own has the cells of the row before it.
                if (t.currentRow > 0 && t.currentRow < CRtfTableState::kMaxRows)
                    for (int j = 0; j < CRtfTableRow::kMaxCells; ++j)
                        setDefinition(t.row[static_cast<size_t>(t.currentRow)].cells[static_cast<size_t>(j)],
                                      t.row[static_cast<size_t>(t.currentRow - 1)].cells[static_cast<size_t>(j)]);
                t.currentCell = 0;
                m_nestedRows = 0;
                // The rows a table holds end it here; the next row's \trowd starts the next
                // table. So no scan reads further than one table's rows, however long the
                // file's table is.
                if (t.rows >= kImportMaxTableRows) return finish(GetInputPos());
            }
        } else if (c == '{') {
            // Cell text may sit in a group of its own, with or without a \pard of its own
            // (\intbl {A}\cell, {{\pard\intbl A\par}\cell}): only a paragraph outside the
            // table ends it.
            if (outside) {
                UngetChar(c);
                return finish(GetInputPos());
            }
            if (!PushGroup()) return refuse();
        } else if (c == '}') {
            // The group that holds the table closes after its last row: the table ends there
            // (the file's closing brace, with nothing after it, would otherwise end the scan
            // at the end of the input and refuse the table).
            if (outside && t.rows > 0) return finish(at);
            if (!PopGroup()) return refuse();
        } else if (outside && t.rows > 0 && c != ' ') {
            return finish(at);
        }
    }
}

void CRtfReader::SendRowMerges(int row)
{
    const CRtfTableState& t = *m_table;
    if (row < 0 || row >= CRtfTableState::kMaxRows) return;
    const CRtfTableRow& r = t.row[static_cast<size_t>(row)];
    std::vector<std::uint8_t> flags;
    for (size_t j = 0; j + 1 < t.boundaries.size(); ++j) {
        // A boundary where no cell starts, or only cells joined to their left neighbour
        // (some writers give several of those the same boundary), starts no cell.
        bool starts = false;
        for (int i = 0; i < CRtfTableRow::kMaxCells && !starts; ++i) {
            const CRtfTableCell& cell = r.cells[static_cast<size_t>(i)];
            starts = cell.left == t.boundaries[j] && (!cell.mergeLeft || i == 0);
        }
        flags.push_back(starts ? 0 : 1);
    }
    ImportMergeRowCells(row, flags);
}

void CRtfReader::SendBorders()
{
    const CRtfTableState& t = *m_table;
    const auto boundary = [&](std::int32_t x) {
        const auto at = std::lower_bound(t.boundaries.begin(), t.boundaries.end(), x);
        return at != t.boundaries.end() && *at == x ? static_cast<int>(at - t.boundaries.begin()) : -1;
    };
    for (int r = 0; r < std::min(t.rows, CRtfTableState::kMaxRows); ++r)
        for (const CRtfTableCell& cell : t.row[static_cast<size_t>(r)].cells) {
            const int first = boundary(cell.left), last = boundary(cell.right);
            // Cells the row does not define have no boundary of their own.
            if (first >= 0 && last > first) ImportSetCellBorders(r, first, last, cell.borders);
        }
}

int CRtfReader::BuildTable()
{
    const CRtfTableState& t = *m_table;
    std::vector<std::int32_t> widths;
    for (size_t j = 0; j + 1 < t.boundaries.size(); ++j)
        widths.push_back(ClampNumber(std::int64_t(t.boundaries[j + 1]) - t.boundaries[j]));
    const bool built = ImportBeginTable(t.rows, static_cast<int>(widths.size()), widths);
    // This program's own files have always come in with a single thin line on every
    // segment, as its tables are made; the rules of other writers' tables are as written.
    if (!m_ownWriter) SendBorders();
    // Other writers' rows are as high as their text: they pad a row by its rules alone.
    if (!m_ownWriter) ImportSetRowPadding(0);
    SendRowMerges(0);
    const CRtfTableCell& first = t.row[0].cells[0];
    ImportSetTableCell(0, 0, first.alignment, first.verticalAlignment, first.mergeUp);

    int row = 0, f = 0;
    bool ended = false;
    m_hexHigh = -1;
    while (GetInputPos() < t.endPos) {
        const int c = ReadChar();
        if (c == 0) break;
        if (c == '\\') {
            Word w;
            if (!ReadControlWord(w)) return 0;
            // A table the document refused (a single cell) reads as text: its cells apart,
            // each row a paragraph, as a table the scan refuses.
            if (!built && (w.Is("cell") || w.Is("row"))) {
                if (w.Is("cell")) PutChar('\t');
                else EndParagraph();
                continue;
            }
            if (w.Is("trowd") || w.Is("row")) continue;
            if (!w.Is("cell")) {
                if (!DispatchControlWord(w)) return 0;
                continue;
            }
            if (ended) continue;
            ++f;
            const int cellsInRow = row < CRtfTableState::kMaxRows ? t.row[static_cast<size_t>(row)].cellCount : 0;
            if (f >= cellsInRow) {
                ++row;
                f = 0;
                if (row >= t.rows || row >= CRtfTableState::kMaxRows) {
                    ImportEndTable();
                    ended = true;
                    continue;
                }
                SendRowMerges(row);
            }
            const CRtfTableRow& r = t.row[static_cast<size_t>(row)];
            const CRtfTableCell& cell = r.cells[static_cast<size_t>(std::min(f, CRtfTableRow::kMaxCells - 1))];
            // The column whose boundary the cell starts at (the first one when none is).
            int column = 0;
            for (size_t j = 0; j + 1 < t.boundaries.size(); ++j)
                if (t.boundaries[j] == cell.left) {
                    column = static_cast<int>(j);
                    break;
                }
            // The text of a cell joined to its left neighbour (mostly none) goes on in that
            // neighbour, which stays current.
            if (cell.mergeLeft && f > 0) continue;
            ImportSetTableCell(row, column, cell.alignment, cell.verticalAlignment, cell.mergeUp);
        } else if (c == '{') {
            if (!PushGroup()) return 0;
        } else if (c == '}') {
            if (!PopGroup()) return 0;
        } else {
            ReadInnerByte(c);
        }
    }
    // A table whose rows never all closed is still placed, so no table stays in progress.
    if (!ended) ImportEndTable();
    return 1;
}

void CRtfReader::ReadInnerByte(int byte)
{
    if (m_group.readMode == CRtfGroupState::ReadMode::kHex)
        TakeHexDigit(byte);
    else
        PutChar(byte);
}

// ---- footnotes ----

int CRtfReader::ReadFootnote()
{
    if (m_footnotes.count >= CRtfFootnoteTable::kMaxEntries) return SkipGroup(0);
    CRtfFootnoteTable::Entry& entry = m_footnotes.entries[static_cast<size_t>(m_footnotes.count)];
    entry = CRtfFootnoteTable::Entry();
    entry.start = GetInputPos();
    const int startTop = m_stack.Top();
    bool sizeSet = false;
    for (;;) {
        const int c = ReadChar();
        if (c == 0) return 0;
        if (c == '\\') {
            Word w;
            if (!ReadControlWord(w)) return 0;
            if (w.Is("fs") && !sizeSet) {
                entry.size = SnapFontSize(std::int64_t(w.number) * 10);
                sizeSet = true;
            }
        } else if (c == '{') {
            if (!PushGroup()) return 0;
        } else if (c == '}') {
            if (!PopGroup()) return 0;
            if (m_stack.Top() < startTop) break;
        }
    }
    const int number = m_footnotes.count + 1;
    HandRunFormat();
    ImportSetCharPosition(1);
    ImportInsertTextA(FootnoteMark(number));
    ImportSetCharPosition(0);
    m_formatSent = false;
    entry.end = GetInputPos() - 1;
    ++m_footnotes.count;
    return 1;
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
