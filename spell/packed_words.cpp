/*
 * Holds a list of words that share prefixes, either in its own vectors filled by Pack or over
 * sections of a prebuilt file that Map has checked. Both ways end by pointing the same read views
 * at the storage: the letter table, the block starts and the text. Reading goes through Reader,
 * which walks a block from its start and rebuilds each word from the shared count of the one
 * before. Word makes a one-off Reader, so a run of increasing reads costs less through one Reader
 * kept across calls. Clear, and a Map that refuses its sections, leave the views on empty own
 * storage with a count of 0.
 */
#include "spell/packed_words.h"

#include <algorithm>

#include "spell/prebuilt_file.h"

namespace orthon {

// Swapping with empty vectors frees their memory, not only their size; returning false lets Pack
// fail with return Clear().
bool PackedWords::Clear()
{
    std::vector<char16_t>().swap(m_ownLetters);
    std::vector<std::uint32_t>().swap(m_ownBlocks);
    std::vector<std::uint8_t>().swap(m_ownText);
    m_count = 0;
    ViewOwnStorage();
    return false;
}

void PackedWords::ViewLetters(std::span<const char16_t> letters)
{
    // Code k+1 stands for letters[k] and code 0 for the end mark; a longer run is cut at 255, the
    // most a one-byte code after 0 can name.
    std::fill(std::begin(m_letters), std::end(m_letters), char16_t(0xFFFD));
    m_letters[0] = 0;
    for (std::size_t k = 0; k < letters.size() && k < 255; ++k) m_letters[k + 1] = letters[k];
}

void PackedWords::ViewOwnStorage()
{
    ViewLetters(m_ownLetters);
    // A list of 0 words still has one start, equal to the text's size 0, which is the same shape
    // Map demands of a mapped empty list.
    if (m_ownBlocks.empty()) m_ownBlocks.assign(1, 0);
    m_blocksAt = m_ownBlocks.data();
    m_blockCount = m_ownBlocks.size();
    m_textAt = m_ownText.data();
    m_textSize = m_ownText.size();
}

std::vector<std::span<const std::uint8_t>> PackedWords::Sections() const
{
    // Returned in the order Map takes them: letters, block starts with the text's end, text.
    return {SectionOf(m_ownLetters.data(), m_ownLetters.size()), SectionOf(m_blocksAt, m_blockCount),
            SectionOf(m_textAt, m_textSize)};
}

bool PackedWords::Map(std::size_t count, std::span<const char16_t> letters, std::span<const std::uint32_t> blocks,
                      std::span<const std::uint8_t> text)
{
    Clear();
    // One start per block plus the text's end: 33 words take (33+15)/16+1 = 4 starts, 0 words take
    // 1.
    const std::size_t blockCount = (count + kBlockWords - 1) / kBlockWords + 1;
    // A letter 0 would read as a word's end; sorted starts that begin at 0 and end at the text's
    // size keep every block inside the text, which At relies on.
    if (letters.size() > 255 || blocks.size() != blockCount || blocks.front() != 0 || blocks.back() != text.size()
        || std::find(letters.begin(), letters.end(), char16_t(0)) != letters.end()
        || !std::is_sorted(blocks.begin(), blocks.end()))
        return false;
    ViewLetters(letters);
    m_blocksAt = blocks.data();
    m_blockCount = blocks.size();
    m_textAt = text.data();
    m_textSize = text.size();
    m_count = count;
    return true;
}

void PackedWords::Word(std::size_t k, plat::String& out) const
{
    Reader reader(*this);
    out.assign(reader.At(k));
}

plat::StringView PackedWords::Reader::At(std::size_t k)
{
    if (k >= m_words.m_count) return {};
    const std::size_t block = k / kBlockWords;
    // Within a block a word is read after the one before it.
    if (m_last == SIZE_MAX || m_last > k || m_last / kBlockWords != block) {
        // The starts were checked in order when mapped: a block lies inside the text.
        m_position = m_words.m_blocksAt[block];
        // The next block's start bounds the walk, so reading never crosses into another block's
        // words.
        m_end = m_words.m_blocksAt[block + 1];
        m_last = block * kBlockWords - 1; // wraps for block 0, and the first step unwraps it
        m_word.clear();
    }
    const std::uint8_t* text = m_words.m_textAt;
    while (m_last != k) {
        ++m_last;
        // A block whose text runs out before its 16 words gives empty words for the rest rather
        // than reading past m_end.
        if (m_position >= m_end) {
            m_word.clear();
            continue;
        }
        // The shared count is clamped to the previous word's length: after "кот", a byte 2 then
        // the letters "ма" give "ко" + "ма" = "кома", and a damaged 9 would share only 3.
        const std::size_t shared = std::min<std::size_t>(text[m_position++], m_word.size());
        std::size_t end = m_position;
        while (end < m_end && text[end] != 0) ++end;
        // Resizing keeps the shared first letters of the previous word in place and makes room for
        // the new tail.
        m_word.resize(shared + (end - m_position));
        char16_t* out = m_word.data() + shared;
        for (; m_position < end; ++m_position) *out++ = m_words.m_letters[text[m_position]];
        // A block's text ending without a 0 is taken as ending at m_end.
        if (m_position < m_end) ++m_position; // the word's 0
    }
    return m_word;
}

} // namespace orthon
