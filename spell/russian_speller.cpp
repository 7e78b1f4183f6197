#include "spell/russian_speller.h"

int CRussianSpeller::Load(const plat::String& folder)
{
    Release();
    // Without a folder there are no files (an empty one is not the file system's root).
    if (folder.empty()) return 1;

    DeferStandard(plat::Format(u"%s/QlRussia.dic", folder));
    // A missing user file leaves an empty list that keeps the path for the first save.
    m_user = std::make_unique<CRussianWordList>();
    m_user->Load(plat::Format(u"%s/QlRussiaUser.dic", UserDictionaryFolder(folder)));
    m_ignore = std::make_unique<CRussianWordList>();
    return 1;
}

int CRussianSpeller::Check(plat::StringView word)
{
    // No separate all-capitals rule: the folding covers capitals.
    if (m_ignore && m_ignore->Contains(word)) return 1;
    if (m_user && m_user->Contains(word)) return 1;
    const CRussianWordList* standard = Standard();
    if (!standard) return 1;
    return standard->Contains(word) ? 1 : 0;
}

std::unique_ptr<CRussianWordList> CRussianSpeller::ReadStandard(const plat::String& path)
{
    auto list = std::make_unique<CRussianWordList>();
    // The list made ahead beside the word list is used where it lies, suggestion index and
    // all; a damaged one leaves the list absent, as a damaged word list does. Without
    // one, the word list is read and indexed here.
    const plat::String prebuilt = path.substr(0, path.rfind(u'.')) + u".idx";
    switch (list->LoadPrebuilt(prebuilt)) {
    case CRussianWordList::Prebuilt::kRead: return list;
    case CRussianWordList::Prebuilt::kRefused: return nullptr;
    case CRussianWordList::Prebuilt::kMissing: break;
    }
    if (!list->Load(path)) return nullptr;
    // The suggestion index is made on a thread of its own: suggestions asked for before
    // it is ready visit every word, as they would without it.
    list->PrepareSuggestionsInBackground();
    return list;
}
