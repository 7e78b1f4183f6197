// The character path: text bytes become characters in the code page of the current font's
// charset or else the document's (\ansicpg, \mac, \pc, \pca), two-byte characters are
// paired from their lead and second bytes, and \uN characters go out with their stand-ins
// skipped. Control characters other than tabs and line ends, and hidden text (\v), are
// dropped.
#include "io/rtf/rtf_reader.h"

#include <string>
#include <string_view>

#include "document/import_sink.h"
#include "io/rtf/rtf_reader_internal.h"
#include "platform/base/strings.h"

using rtfread::kBullet;
using rtfread::kSymbolBullet;

namespace {

// A byte that is no part of a code page 936 pair: the single-byte character the writers
// escape as \'hh (Latin-1, and 0x99 for the trade mark sign).
char16_t SingleByteChar(int byte)
{
    return byte == 0x99 ? u'\u2122' : static_cast<char16_t>(byte);
}

} // namespace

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
