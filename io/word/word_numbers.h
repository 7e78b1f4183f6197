// List numbers of the Word reader: the number of a counter in each numbering format and
// the prefix and suffix a level's number text puts around it. Code page 936 text.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Number format codes of Word's list levels that change the text.
inline constexpr int kWordFormatUpperRoman = 1;
inline constexpr int kWordFormatLowerRoman = 2;
inline constexpr int kWordFormatUpperLetter = 3;
inline constexpr int kWordFormatLowerLetter = 4;
inline constexpr int kWordFormatChinese = 11;
inline constexpr int kWordFormatChineseCounting = 39;
inline constexpr int kWordFormatBullet = 23;

// The number shown for counter n (n + 1) in the format, as code page 936 text.
std::string FormatListNumber(int format, int counter);
// The prefix (the number text up to the level-1 placeholder, character 0) and the suffix
// (the one character after it when at most one follows, "." when more do, nothing when
// the placeholder ends the text).
void WordLevelAffixes(const std::u16string& numberText, std::u16string& prefix, std::u16string& suffix);

// The counters of the lists of one import (at most 128 lists of 32 levels; numbers past
// them go on in decimal without a record) and the text of each numbered paragraph.
class CWordListCounters {
public:
    static constexpr std::size_t kMaxLists = 128;
    static constexpr int kMaxLevels = 32;
    // The number text of a paragraph of the list at the 0-based level, with two blanks
    // after it, as code page 936; a bullet gives "●" and two blanks.
    std::string Next(std::uint32_t listId, int level, int format, const std::u16string& numberText);

private:
    struct List {
        std::uint32_t id = 0;
        int counters[kMaxLevels] = {};
    };
    List* Find(std::uint32_t listId);
    std::vector<List> m_lists;
    List m_overflow; // the numbers of lists past the last record
    std::uint32_t m_lastId = 0;
    int m_lastLevels = 0;
};

// UTF-16 to code page 936; characters it has not are dropped.
std::string WordToCp936(const std::u16string& text);
