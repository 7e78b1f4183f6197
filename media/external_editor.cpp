/*
 * Answers and performs outside edits of pictures, sounds and videos. The constructor binds all
 * eight library functions or none. Each public method then forwards to its slot through Call, or
 * falls back to a paint program found on PATH or to the advanced image editor named in the local
 * machine's registry. The registry answers are cached for the process in one static record that
 * ResetRegistryAnswers clears. MakeStoreEditCopy and EditStoreCopy wrap an edit around a temporary
 * copy of a store entry.
 */
#include "media/external_editor.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <unistd.h>

#include "document/names.h"
#include "media/external_player.h"
#include "media/media_store.h"
#include "platform/com/registry.h"
#include "platform/file/file_ops.h"

const char16_t CExternalEditor::kLibraryName[] = u"libMorvex.so";
const char16_t CExternalEditor::kAdvancedEditorKey[] = u"SoftWare\\Adobe\\Photoshop";
const char16_t CExternalEditor::kAdvancedEditorProgram[] = u"photoshop.exe";

namespace {

// In the order of the slots.
constexpr const char* kExports[] = {"CanEditImage", "EditImage", "CanEditImageAdv", "EditImageAdv",
                                    "CanEditAudio", "EditAudio", "CanEditVideo",    "EditVideo"};
// Simple paint programs first.
constexpr const char* kPaintPrograms[] = {"kolourpaint", "pinta", "gimp", "krita"};

bool IsPlainPictureExt(plat::StringView ext)
{
    plat::String upper(ext);
    for (char16_t& c : upper)
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    // Only ASCII letters are upper-cased and the match is exact, so ".jpg" passes but ".jpeg" does
    // not.
    return upper == u".BMP" || upper == u".DIB" || upper == u".GIF" || upper == u".JPG";
}

struct RegistryAnswers {
    std::optional<bool> installed;
    std::optional<plat::String> path;
};
RegistryAnswers& Answers()
{
    // An empty optional means the question has not been asked yet; a false answer or an empty path
    // is remembered too.
    static RegistryAnswers answers;
    return answers;
}

} // namespace

CExternalEditor::CExternalEditor()
{
    // When the library fails to load, every slot stays null and m_bound stays false, so each
    // method takes its fallback.
    if (!m_library.Load(MediaProgramFolder() + u"/" + kLibraryName)) return;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        m_exports[slot] = m_library.Function<Export>(kExports[slot]);
        if (!m_exports[slot]) {
            // A library that lacks any of them is as good as none.
            m_library.Free();
            m_exports.fill(nullptr);
            return;
        }
    }
    m_bound = true;
}

int CExternalEditor::Call(Slot slot, plat::StringView argument) const
{
    const plat::String text(argument); // zero-terminated for the library
    // This is reached only when m_bound is true, so the slot is never null.
    return m_exports[slot](text.c_str());
}

bool CExternalEditor::CanEditImage(plat::StringView ext) const
{
    return m_bound ? Call(kCanEditImage, ext) != 0 : IsPlainPictureExt(ext);
}

int CExternalEditor::EditImage(const plat::String& path) const
{
    if (m_bound) return Call(kEditImage, path);
    const plat::String program = FindPaintProgram();
    if (program.empty()) return 0;
    // Waits for the paint program to end. Because the program is passed as a bare name, any
    // running copy of it is ended first (CExternalPlayer::RunProgram).
    return CExternalPlayer().RunProgram(program, path, true) ? 1 : 0;
}

bool CExternalEditor::CanEditImageAdv(plat::StringView ext) const
{
    // Unbound, the advanced edit needs both the registered editor and one of the four plain
    // formats.
    return m_bound ? Call(kCanEditImageAdv, ext) != 0 : IsPhotoshopInstalled() && IsPlainPictureExt(ext);
}

int CExternalEditor::EditImageAdv(const plat::String& path) const
{
    if (m_bound) return Call(kEditImageAdv, path);
    // Named with its folder: no running copy of it is ended.
    return CExternalPlayer().RunProgram(GetPhotoshopPath() + kAdvancedEditorProgram, path, false) ? 1 : 0;
}

bool CExternalEditor::CanEditAudio(plat::StringView ext) const
{
    return m_bound && Call(kCanEditAudio, ext) != 0;
}

int CExternalEditor::EditAudio(const plat::String& path) const
{
    return m_bound ? Call(kEditAudio, path) : 0;
}

bool CExternalEditor::CanEditVideo(plat::StringView ext) const
{
    return m_bound && Call(kCanEditVideo, ext) != 0;
}

int CExternalEditor::EditVideo(const plat::String& path) const
{
    return m_bound ? Call(kEditVideo, path) : 0;
}

plat::String CExternalEditor::FindPaintProgram()
{
    const char* path = std::getenv("PATH");
    if (!path) return plat::String();
    const std::string dirs(path);
    // Program order outranks PATH order: a program listed earlier wins anywhere on PATH over a
    // later one in an earlier folder.
    for (const char* name : kPaintPrograms) {
        std::size_t start = 0;
        // Using <= lets a trailing colon yield one last empty entry. Empty entries mean the
        // current folder, so "/usr/bin::/bin" is searched as /usr/bin, then ., then /bin.
        while (start <= dirs.size()) {
            const std::size_t end = std::min(dirs.find(':', start), dirs.size());
            const std::string dir = dirs.substr(start, end - start);
            const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
            // The bare name is returned, not the folder it was found in.
            if (::access(candidate.c_str(), X_OK) == 0) return plat::Utf8ToUtf16(name);
            start = end + 1;
        }
    }
    return plat::String();
}

bool CExternalEditor::IsPhotoshopInstalled()
{
    RegistryAnswers& a = Answers();
    if (!a.installed) {
        std::vector<plat::String> names;
        // The editor counts as installed when its key can be enumerated; its subkeys are not
        // examined.
        a.installed = plat::EnumSubkeys(plat::Hive::kLocalMachine, kAdvancedEditorKey, &names) == plat::RegStatus::kOk;
    }
    return *a.installed;
}

plat::String CExternalEditor::GetPhotoshopPath()
{
    RegistryAnswers& a = Answers();
    if (a.path) return *a.path;
    // The empty answer is stored first, so a failed search is not repeated.
    a.path = plat::String();
    if (!IsPhotoshopInstalled()) return *a.path;
    std::vector<plat::String> versions;
    plat::EnumSubkeys(plat::Hive::kLocalMachine, kAdvancedEditorKey, &versions);
    for (const plat::String& version : versions) {
        const plat::String key = plat::String(kAdvancedEditorKey) + u"\\" + version + u"\\ApplicationPath";
        plat::RegValue value;
        if (plat::QueryValue(plat::Hive::kLocalMachine, key, u"", &value) == plat::RegStatus::kOk &&
            value.type == plat::RegType::kString) {
            // The first version subkey with a string ApplicationPath wins, cut to 1023 characters.
            a.path = value.text.substr(0, 1023);
            break;
        }
    }
    return *a.path;
}

void CExternalEditor::ResetRegistryAnswers()
{
    Answers() = RegistryAnswers();
}

plat::String MakeStoreEditCopy(const CMediaStoreEntry& entry, const char16_t* name)
{
    // For example, the name "Video" and an ".avi" entry give Video, then a new GUID, then .avi, in
    // the temporary folder.
    const plat::String path = GetTempDir() + name + NewGuidString() + entry.GetInfo().GetExt();
    plat::CopyFile(entry.GetFilePath(), path, false, plat::FileDurability::kScratch);
    return path;
}

int EditStoreCopy(CMediaStoreEntry& entry, const char16_t* name, const std::function<int(const plat::String&)>& edit)
{
    const plat::String copy = MakeStoreEditCopy(entry, name);
    const int result = edit(copy);
    const plat::String working = entry.GetFilePath();
    // The copy goes back even when edit reports failure and is then deleted; a failed delete is
    // ignored.
    plat::CopyFile(copy, working, false, plat::FileDurability::kScratch);
    std::error_code ignored;
    std::filesystem::remove(plat::Utf16ToUtf8(copy), ignored);
    entry.GetInfo().UpdateStatus(working);
    return result;
}
