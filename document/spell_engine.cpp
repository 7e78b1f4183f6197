/*
 * Binds the spelling library's seven exports by name and forwards word checks, suggestions and
 * added words to it. While unbound, every word counts as correct and has no suggestions. Beside
 * this, an edit distance that ignores case trims a long suggestion list to its nearest entries.
 */
#include "document/spell_engine.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "document/names.h"

bool CSpellEngine::Load()
{
    return Load(GetModuleDir());
}

bool CSpellEngine::Load(const plat::String& folder)
{
    // Any library already bound is released first, so a second Load never leaves two sets of
    // dictionaries open.
    Unload();
    if (!m_module.Load(folder + u"/" + kSpellLibraryName)) return false;
    m_loadSpellCheck = m_module.Function<OrthonLoadSpellCheckFn>("LoadSpellCheck");
    m_releaseSpellCheck = m_module.Function<OrthonReleaseSpellCheckFn>("ReleaseSpellCheck");
    m_checkWord = m_module.Function<OrthonCheckWordFn>("CheckWord");
    m_findWord = m_module.Function<OrthonFindWordFn>("FindWord");
    m_getWord = m_module.Function<OrthonGetWordFn>("GetWord");
    m_addWord = m_module.Function<OrthonAddWordFn>("AddWord");
    m_addIgnore = m_module.Function<OrthonAddIgnoreFn>("AddIgnore");
    // The && chain calls LoadSpellCheck only once every export has resolved, so dictionaries are
    // never opened through a partly bound module.
    m_bound = m_loadSpellCheck && m_releaseSpellCheck && m_checkWord && m_findWord && m_getWord && m_addWord &&
              m_addIgnore && m_loadSpellCheck(folder.c_str()) != 0;
    // The function pointers stay set, but every call through them first checks m_bound.
    if (!m_bound) m_module.Free();
    return m_bound;
}

void CSpellEngine::Unload()
{
    if (m_bound) m_releaseSpellCheck();
    m_bound = false;
    m_module.Free();
}

int CSpellEngine::IsCorrect(const plat::String& word) const
{
    if (!m_bound) return 1;
    return m_checkWord(word.c_str()) != 0 ? 1 : 0;
}

int CSpellEngine::GetSuggestions(const plat::String& word, std::vector<plat::String>& list)
{
    if (!m_bound) return 1;
    // A count above kMaxSuggestions is cut to it; a count of zero or less returns 1 before the
    // clear, leaving the caller's list as it was.
    const int count = std::min(m_findWord(word.c_str()), kMaxSuggestions);
    if (count <= 0) return 1;
    list.clear();
    for (int i = 0; i < count; ++i) {
        std::array<char16_t, kSuggestionUnits> buffer{};
        // A suggestion the library fails to give is skipped, so the list can end up shorter than
        // count.
        if (!m_getWord(i, buffer.data())) continue;
        // The text ends at its 0, or at the buffer's end should the library leave none.
        const auto end = std::find(buffer.begin(), buffer.end(), u'\0');
        list.emplace_back(buffer.begin(), end);
    }
    return 0;
}

void CSpellEngine::AddWord(const plat::String& word)
{
    if (m_bound) m_addWord(word.c_str());
}

void CSpellEngine::AddIgnore(const plat::String& word)
{
    if (m_bound) m_addIgnore(word.c_str());
}

namespace {

// Latin and Cyrillic capitals as their small letters: the words a speller is asked about.
char16_t SmallLetter(char16_t c)
{
    // Each case adds the distance to the small letter: 32 for A–Z and U+0410–U+042F, 80 for
    // U+0400–U+040F.
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
    if (c >= 0x0410 && c <= 0x042F) return static_cast<char16_t>(c + 32);
    if (c >= 0x0400 && c <= 0x040F) return static_cast<char16_t>(c + 80);
    return c;
}

} // namespace

int CSpellEngine::EditDistance(plat::StringView a, plat::StringView b)
{
    // Three rows of the table: the one before the previous is where a swap comes from.
    const std::size_t n = b.size();
    std::vector<int> before(n + 1), previous(n + 1), row(n + 1);
    std::iota(previous.begin(), previous.end(), 0);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        row[0] = static_cast<int>(i);
        const char16_t x = SmallLetter(a[i - 1]);
        for (std::size_t j = 1; j <= n; ++j) {
            const char16_t y = SmallLetter(b[j - 1]);
            int d = std::min({previous[j] + 1, row[j - 1] + 1, previous[j - 1] + (x == y ? 0 : 1)});
            // This is a swap of neighbours. For "ab" against "ba", at i = j = 2 this gives
            // before[0] + 1 = 1 rather than 2.
            if (i > 1 && j > 1 && x == SmallLetter(b[j - 2]) && SmallLetter(a[i - 2]) == y)
                d = std::min(d, before[j - 2] + 1);
            row[j] = d;
        }
        // The three rows rotate without copying: previous becomes this row, and before becomes the
        // old previous.
        before.swap(previous);
        previous.swap(row);
    }
    return previous[n];
}

void CSpellEngine::KeepNearest(plat::StringView word, std::vector<plat::String>& list, std::size_t room)
{
    if (list.size() <= room) return;
    std::vector<std::pair<int, std::size_t>> order;
    order.reserve(list.size());
    for (std::size_t k = 0; k < list.size(); ++k) order.emplace_back(EditDistance(word, list[k]), k);
    // Pairs compare by distance and then by place in the list: equals keep their order.
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(room), order.end());
    std::vector<plat::String> nearest;
    nearest.reserve(room);
    for (std::size_t k = 0; k < room; ++k) nearest.push_back(std::move(list[order[k].second]));
    list.swap(nearest);
}
