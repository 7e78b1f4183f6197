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
// How a list level counts: its number format and the number it starts at.
struct WordLevelFormat {
    int format = 0;
    int start = 1;
};

// The counters of the lists of one import (at most 128 lists of 32 levels; numbers past
// them go on in decimal without a record) and the text of each numbered paragraph.
class CWordListCounters {
public:
    static constexpr std::size_t kMaxLists = 128;
    static constexpr int kMaxLevels = 32;
    // The number text of a paragraph of the list at the 0-based level, with two blanks
    // after it, as code page 936; a bullet gives "●" and two blanks. `numberText` is the
    // level's template: a character below 9 stands for the number of that level (in that
    // level's format from `levels`, decimal where `levels` has none), any other is itself.
    std::string Next(std::uint32_t listId, int level, const std::vector<WordLevelFormat>& levels,
                     const std::u16string& numberText);

private:
    struct List {
        std::uint32_t id = 0;
        // The number each level showed last; 0 before it showed one.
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
