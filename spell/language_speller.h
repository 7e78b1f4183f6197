// What the English and Russian spellers share: a standard list (absent when it could not
// be read), a user list written back when words were added, an ignore list kept in
// memory, and suggestions from the standard list only.
//
// The standard list is read when a word of its language is first checked or looked up,
// not when the library is loaded: a host that never checks a word of a language never
// holds its list, and starting costs no reading. Nothing else tells the difference: the
// load reports success either way, and a list that cannot be read is absent at its first
// use as it was at the load.
#pragma once
#include <atomic>
#include <memory>
#include <mutex>

#include "spell/speller.h"

template <class List>
class CLanguageSpeller : public CSpeller {
public:
    // Writes the user list when words were added since the load.
    ~CLanguageSpeller() override { Release(); }

    // Misspelt words only: the suggestions of a correct word stay as they were.
    int Suggest(plat::StringView word) override
    {
        if (Check(word)) return 0;
        m_suggestions.clear();
        Standard()->Suggest(word, m_suggestions); // Check is non-zero without a standard list
        return static_cast<int>(m_suggestions.size());
    }

    void AddWord(plat::StringView word) override
    {
        if (!m_user) return;
        m_user->Add(word);
        // Modified even when the list refused the word: rewriting it is then harmless.
        m_modified = 1;
    }

    void AddIgnore(plat::StringView word) override
    {
        if (m_ignore) m_ignore->Add(word);
    }

protected:
    // Reads the standard list at the path, ready for lookups; null when it cannot be read.
    virtual std::unique_ptr<List> ReadStandard(const plat::String& path) = 0;
    // The standard list is read from the path at its first use.
    void DeferStandard(plat::String path)
    {
        m_standardPath = std::move(path);
        m_standardRead.store(false);
    }
    // The standard list, read now when this is its first use; null without one.
    List* Standard()
    {
        if (!m_standardRead.load(std::memory_order_acquire)) {
            std::lock_guard<std::mutex> lock(m_standardLock);
            if (!m_standardRead.load(std::memory_order_relaxed)) {
                if (!m_standardPath.empty()) m_standard = ReadStandard(m_standardPath);
                m_standardRead.store(true, std::memory_order_release);
            }
        }
        return m_standard.get();
    }

    // Frees the lists, first saving a modified user list; a second load goes through
    // here too, so the words added in between are kept.
    void Release()
    {
        m_standard.reset();
        m_standardPath.clear();
        m_standardRead.store(true);
        // A failed write loses the words of this run; there is nobody left to tell.
        if (m_modified && m_user) m_user->Save();
        m_modified = 0;
        m_user.reset();
        m_ignore.reset();
        m_suggestions.clear();
    }

    std::unique_ptr<List> m_standard;
    plat::String m_standardPath;
    std::atomic<bool> m_standardRead{true};
    std::mutex m_standardLock;
    std::unique_ptr<List> m_user;
    std::unique_ptr<List> m_ignore;
    int m_modified = 0;
};
