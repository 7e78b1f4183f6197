// The tokenizer: the input (a file or a buffer) byte by byte, groups and the state each one
// saves, control words with their numbers, the digits of \'hh bytes in hex read mode (an
// escape that is not two digits is passed over, at most itself and its two characters) and
// \bin data taken or passed over byte for byte. NUL bytes carry nothing and are passed
// over, and so are line ends in the text (after a backslash one is a word, a paragraph
// end). The \uN characters are words like any other, for the dispatch.
#include "io/rtf/rtf_reader.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>

#include "io/rtf/rtf_reader_internal.h"

using rtfread::ClampNumber;
using rtfread::HexValue;
using rtfread::IsLetter;

namespace {

constexpr int kMaxWordLetters = 255;
constexpr int kMaxNumberDigits = 256;

} // namespace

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
    word.opensGroup = std::exchange(m_groupOpened, false);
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
    if (digits > 0) {
        word.hasNumber = true;
        word.number = ClampNumber(negative ? -value : value);
    }
    // The end of the input ends the word too (a file cut right after its last \row).
    if (c != 0 && c != ' ' && c != '\r' && c != '\n') UngetChar(c);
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

bool CRtfReader::BinaryEndsGroup(std::int64_t n)
{
    const long start = GetInputPos();
    // A count past the end of the input reads no byte there (a file's read finds none).
    const bool skipped = m_file ? n <= LONG_MAX - start && std::fseek(m_file, static_cast<long>(n), SEEK_CUR) == 0
                                : n <= static_cast<std::int64_t>(m_length - m_pos);
    bool ends = false;
    if (skipped) {
        if (!m_file) m_pos += static_cast<std::size_t>(n);
        int c = ReadChar();
        while (c == ' ') c = ReadChar();
        ends = c == '}';
    }
    SetInputPos(start);
    return ends;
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
    // A brace ends an escape its digits did not finish: the group after it is not hex.
    EndHexEscape();
    m_groupOpened = true;
    return m_stack.Push(m_group);
}

bool CRtfReader::PopGroup()
{
    m_formatSent = false;
    m_groupOpened = false;
    return m_stack.Pop(m_group);
}

void CRtfReader::TakeHexDigit(int byte)
{
    const int v = HexValue(byte);
    if (m_hexHigh < 0) {
        m_hexHigh = v >= 0 ? v : kHexDamaged;
        return;
    }
    // A damaged escape loses its two characters alone; the text reads on after them.
    if (m_hexHigh != kHexDamaged && v >= 0) PutChar(m_hexHigh * 16 + v);
    EndHexEscape();
}

void CRtfReader::EndHexEscape()
{
    m_group.readMode = CRtfGroupState::ReadMode::kNormal;
    m_hexHigh = -1;
}

void CRtfReader::ReadInnerByte(int byte)
{
    // A star without its backslash ("{*\themedata", as some writers damage "{\*\") still
    // lets the word after it open the group.
    if (byte != '*') m_groupOpened = false;
    if (m_group.readMode == CRtfGroupState::ReadMode::kHex)
        TakeHexDigit(byte);
    else
        PutChar(byte);
}
