// A list of words held one byte a letter and sharing prefixes, for a list made ahead and
// used where it lies. The list's own letters are numbered 1..255 (0 ends a word); the
// words go in blocks of 16, each word as the number of its first letters it shares with
// the word before it in its block, then its other letters and a 0.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/base/strings.h"

namespace orthon {

class PackedWords {
public:
    static constexpr std::size_t kBlockWords = 16;
    // The sections of a prebuilt file: the letters, where each block starts (and the
    // text's end), the text.
    static constexpr std::size_t kSections = 3;

    PackedWords() = default;
    // The views would lead into the other list's storage.
    PackedWords(const PackedWords&) = delete;
    PackedWords& operator=(const PackedWords&) = delete;

    // Packs n words, wordOf(k) giving word k. False, leaving the list empty, when they hold
    // more than 255 different units.
    template <class WordOf>
    bool Pack(std::size_t n, WordOf wordOf)
    {
        Clear();
        m_ownBlocks.clear(); // the empty list's one start
        std::vector<std::uint8_t> codeOf(65536, 0);
        for (std::size_t k = 0; k < n; ++k)
            for (char16_t c : wordOf(k))
                if (codeOf[c] == 0) {
                    if (m_ownLetters.size() == 255) return Clear();
                    m_ownLetters.push_back(c);
                    codeOf[c] = static_cast<std::uint8_t>(m_ownLetters.size());
                }
        plat::String previous;
        for (std::size_t k = 0; k < n; ++k) {
            const plat::StringView w = wordOf(k);
            if (k % kBlockWords == 0) {
                m_ownBlocks.push_back(static_cast<std::uint32_t>(m_ownText.size()));
                previous.clear();
            }
            std::size_t shared = 0;
            while (shared < 255 && shared < w.size() && shared < previous.size() && w[shared] == previous[shared])
                ++shared;
            m_ownText.push_back(static_cast<std::uint8_t>(shared));
            for (std::size_t c = shared; c < w.size(); ++c) m_ownText.push_back(codeOf[w[c]]);
            m_ownText.push_back(0);
            previous.assign(w);
        }
        m_ownBlocks.push_back(static_cast<std::uint32_t>(m_ownText.size()));
        if (m_ownText.size() > UINT32_MAX) return Clear();
        m_count = n;
        ViewOwnStorage();
        return true;
    }

    std::vector<std::span<const std::uint8_t>> Sections() const;
    // Uses those sections where they lie (they must outlive the list) as a list of `count`
    // words. False, leaving the list empty, when they do not fit together: the blocks
    // must start in order inside the text and the last end with it. Damage inside the text
    // gives other words, never a read outside it.
    bool Map(std::size_t count, std::span<const char16_t> letters, std::span<const std::uint32_t> blocks,
             std::span<const std::uint8_t> text);

    std::size_t Count() const { return m_count; }
    std::size_t TextBytes() const { return m_textSize; }
    // Word k into out (empty beyond the list).
    void Word(std::size_t k, plat::String& out) const;

    // Reads words in increasing order, each after the last it read where they share a block.
    class Reader {
    public:
        explicit Reader(const PackedWords& words) : m_words(words) {}
        // Word k, valid until the next call.
        plat::StringView At(std::size_t k);

    private:
        const PackedWords& m_words;
        std::size_t m_last = SIZE_MAX; // the word in m_word; the position is after it
        std::size_t m_position = 0;
        std::size_t m_end = 0;
        plat::String m_word;
    };

private:
    bool Clear();
    void ViewOwnStorage();
    void ViewLetters(std::span<const char16_t> letters);

    std::vector<char16_t> m_ownLetters;
    std::vector<std::uint32_t> m_ownBlocks;
    std::vector<std::uint8_t> m_ownText;
    // What reading uses: the storage above, or the sections of a prebuilt file. A code
    // beyond the letters reads as U+FFFD.
    char16_t m_letters[256] = {};
    const std::uint32_t* m_blocksAt = nullptr;
    std::size_t m_blockCount = 0; // the starts, the text's end included
    const std::uint8_t* m_textAt = nullptr;
    std::size_t m_textSize = 0;
    std::size_t m_count = 0;
};

} // namespace orthon
