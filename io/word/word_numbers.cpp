/*
 * Builds the text of Word list numbers in code page 936 for the reader program. FormatListNumber
 * turns one counter into a numeral in a level's format; CWordListCounters::Next keeps every list's
 * per-level counters across an import, advances the paragraph's level and fills the level's
 * template with the numbers of that level and the ones above it. Both pass any UTF-16 text through
 * WordToCp936, which converts character by character so that one character without a code page 936
 * form drops alone. Next relies on being called once per numbered paragraph in document order,
 * since m_lastId and m_lastLevels carry the previous paragraph's list into the next.
 */
#include "io/word/word_numbers.h"

#include <algorithm>
#include <iconv.h>

namespace {

// Full-width Roman numerals Ⅰ-Ⅻ (A2F1-A2FC) and small ⅰ-ⅹ (A2A1-A2AA) in code page 936.
std::string UpperRoman(int unit)
{
    // Callers pass unit 1 to 12, giving the second bytes F1 to FC.
    return {'\xA2', static_cast<char>(0xF1 + unit - 1)};
}
std::string LowerRoman(int unit)
{
    // Callers pass unit 1 to 10, giving the second bytes A1 to AA.
    return {'\xA2', static_cast<char>(0xA1 + unit - 1)};
}

// Past the single numerals: one ten a ten, then the unit's numeral (none for a multiple of ten).
std::string RomanTens(int m, std::string (*numeral)(int))
{
    std::string s;
    // For example 23 gives the numeral for 10 twice, then the one for 3; 99 gives nine tens and a
    // 9.
    for (int i = 0; i < m / 10; ++i) s += numeral(10);
    if (m % 10 != 0) s += numeral(m % 10);
    return s;
}

std::string ChineseNumber(int m)
{
    std::u16string text;
    const char16_t digits[] = u"\0一二三四五六七八九十";
    // m is 1 to 99 here, so the empty first entry is not reached; 7 gives a single digit, 14 gives
    // ten then four, 23 gives two, ten, three, and 30 ends on ten.
    if (m <= 10) text.push_back(digits[m]);
    else if (m < 20) {
        text.push_back(digits[10]);
        text.push_back(digits[m - 10]);
    } else {
        text.push_back(digits[m / 10]);
        text.push_back(digits[10]);
        if (m % 10 != 0) text.push_back(digits[m % 10]);
    }
    return WordToCp936(text);
}

} // namespace

std::string WordToCp936(const std::u16string& text)
{
    std::string out;
    iconv_t cd = ::iconv_open("CP936", "UTF-16LE");
    // When the converter cannot be opened, all text comes out empty.
    if (cd == reinterpret_cast<iconv_t>(-1)) return out;
    for (char16_t c : text) {
        // Each character is fed as its two little-endian bytes, matching the UTF-16LE source
        // encoding.
        char in[2] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
        char buffer[8];
        char* src = in;
        char* dst = buffer;
        std::size_t inLeft = 2, outLeft = sizeof buffer;
        // A character that fails to convert adds nothing; the reset after it clears any state the
        // failure left, so the next character converts on its own.
        if (::iconv(cd, &src, &inLeft, &dst, &outLeft) != static_cast<std::size_t>(-1))
            out.append(buffer, sizeof buffer - outLeft);
        ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    ::iconv_close(cd);
    return out;
}

std::string FormatListNumber(int format, int counter)
{
    // Counter 0 shows 1; a negative counter also shows 1, and every shown number is capped at 99.
    const int shown = std::max(counter, 0) + 1;
    const int m = std::min(shown, 99);
    switch (format) {
    case kWordFormatUpperRoman:
        // For example counter 13 shows 14: past the twelve single numerals it becomes ten followed
        // by four.
        return m <= 12 ? UpperRoman(m) : RomanTens(m, UpperRoman);
    case kWordFormatLowerRoman:
        return m <= 10 ? LowerRoman(m) : RomanTens(m, LowerRoman);
    case kWordFormatUpperLetter:
    case kWordFormatLowerLetter:
        // Past the 26th letter the numbers go on in decimal.
        if (counter >= 0 && counter <= 25)
            return std::string(1, static_cast<char>((format == kWordFormatUpperLetter ? 'A' : 'a') + counter));
        // Counter 26 or above, or negative, falls through to the decimal of the capped number, so
        // counter 26 gives "27".
        break;
    case kWordFormatChinese:
    case kWordFormatChineseCounting:
        return ChineseNumber(m);
    default:
        break;
    }
    // Decimal for the plain format and for every format not handled above; counter 4 gives "5".
    return std::to_string(m);
}

CWordListCounters::List* CWordListCounters::Find(std::uint32_t listId)
{
    for (List& l : m_lists)
        if (l.id == listId) return &l;
    // A new list id gets a record only while fewer than 128 exist; the caller counts the rest in
    // its overflow list.
    if (m_lists.size() >= kMaxLists) return nullptr;
    m_lists.push_back(List{listId, {}});
    return &m_lists.back();
}

std::string CWordListCounters::Next(std::uint32_t listId, int level, const std::vector<WordLevelFormat>& levels,
                                    const std::u16string& numberText)
{
    static const std::string kBlanks = "  ";
    const auto levelFormat = [&](int k) {
        return k >= 0 && static_cast<std::size_t>(k) < levels.size() ? levels[static_cast<std::size_t>(k)] : WordLevelFormat{};
    };
    // A bullet level shows the same mark each time and changes no counter and not the remembered
    // last list.
    if (levelFormat(level).format == kWordFormatBullet) return "\xA1\xF1" + kBlanks;
    List* list = Find(listId);
    // Beyond the records and levels the numbers go on in decimal, counted apart.
    const bool recorded = list && level >= 0 && level < kMaxLevels;
    if (!list) list = &m_overflow;
    level = std::clamp(level, 0, kMaxLevels - 1);
    const int levelCount = level + 1;
    // Going deeper than the previous paragraph, this list takes the previous list's counters for
    // the shared upper levels, and the newly opened levels start from 0.
    if (levelCount > m_lastLevels) {
        // A deeper level continues from the numbers of the paragraph before it.
        List* last = nullptr;
        for (List& l : m_lists)
            if (l.id == m_lastId) last = &l;
        if (last && last != list)
            for (int i = 0; i < m_lastLevels && i < kMaxLevels; ++i) list->counters[i] = last->counters[i];
        for (int i = m_lastLevels; i < levelCount; ++i) list->counters[i] = 0;
    }
    const auto startOf = [&](int k) { return recorded ? std::max(levelFormat(k).start, 0) : 1; };
    int& own = list->counters[level];
    // A level that showed a number goes up by one; one that has not starts at its format's start,
    // which is never below 0.
    own = own > 0 ? own + 1 : startOf(level);
    // The levels below this one start again.
    for (int i = level + 1; i < kMaxLevels; ++i) list->counters[i] = 0;

    std::u16string text;
    std::string out;
    const auto flush = [&] {
        out += WordToCp936(text);
        text.clear();
    };
    // Characters 9 and above are the template's literal text and are gathered to be converted in
    // one piece.
    for (char16_t c : numberText) {
        if (c >= 9) {
            text.push_back(c);
            continue;
        }
        const int k = c;
        if (k > level) continue; // a deeper level has no number here
        flush();
        // A placeholder for an upper level that has not counted yet shows that level's start; for
        // example counters 2 and 1 with the template 0, '.', 1 give "2.1".
        const int shown = list->counters[k] > 0 ? list->counters[k] : startOf(k);
        out += FormatListNumber(recorded ? levelFormat(k).format : 0, shown - 1);
    }
    flush();
    // Only numbered, non-bullet paragraphs update what the next paragraph compares its depth with.
    m_lastId = listId;
    m_lastLevels = levelCount;
    return out + kBlanks;
}
