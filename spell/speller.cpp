#include "spell/speller.h"

#include <algorithm>

#include "platform/base/system.h"

bool IsInstalledModuleFolder(const plat::String& folder)
{
    plat::String trimmed = folder;
    while (trimmed.size() > 1 && trimmed.back() == u'/') trimmed.pop_back();
    constexpr plat::StringView kInstalled = u"/lib/quiln";
    return trimmed.size() >= kInstalled.size() && trimmed.ends_with(kInstalled);
}

plat::String UserDictionaryFolder(const plat::String& folder)
{
    const bool installed = IsInstalledModuleFolder(folder);
    if (!installed && plat::FolderIsWritable(plat::Utf16ToUtf8(folder))) return folder;
    const std::string own = plat::UserDataDir();
    // Without a folder of the user's, the words of a folder outside an installation go
    // where they always went (and are lost there if it stays unwritable, as before); an
    // installation's folder is never written, and its words are lost instead.
    if (!plat::MakeFolders(own) && !installed) return folder;
    return plat::Utf8ToUtf16(own);
}

int CSpeller::Load(const plat::String&)
{
    return 1;
}

int CSpeller::Check(plat::StringView)
{
    return 0;
}

int CSpeller::Suggest(plat::StringView)
{
    m_suggestions.clear();
    m_suggestions.emplace_back(u"??");
    return 1;
}

void CSpeller::AddWord(plat::StringView)
{
}

void CSpeller::AddIgnore(plat::StringView)
{
}

int CSpeller::GetSuggestion(int index, char16_t* buffer) const
{
    if (!buffer || index < 0 || static_cast<size_t>(index) >= m_suggestions.size()) return 0;
    const plat::String& s = m_suggestions[static_cast<size_t>(index)];
    // Suggestions are filtered to fit when they are made; this only guards the buffer.
    if (s.size() > static_cast<size_t>(kMaxSuggestionUnits)) return 0;
    std::copy(s.begin(), s.end(), buffer);
    buffer[s.size()] = 0;
    return 1;
}
