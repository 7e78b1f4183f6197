/*
 * Runs an open or save dialog built from a fixed template: a folder list, a file list, a name
 * field and a filter choice, with an optional child template shown as a panel below them.
 * OnInitDialog fills the filter choice, splits the initial name into folder and file, lists that
 * folder and builds the panel. FillLists rebuilds both lists from m_folder and the chosen filter
 * each time the folder or the filter changes. Row picks and OK resolve names against m_folder
 * through FullPath; OnOK either enters a folder or stores m_pathName and lets OnFileNameOK decide
 * whether the dialog ends.
 */
#include "platform/ui/file_dialog.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/ui/button.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/edit.h"
#include "platform/ui/list_box.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/static_control.h"

namespace plat {

namespace {

namespace fs = std::filesystem;

// Folds only ASCII capitals, so letters outside A-Z compare exactly.
char16_t FoldCase(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// '*' any run, '?' one character; letters without regard to case.
bool MatchPattern(StringView name, StringView pattern)
{
    // starP and starN remember the last '*' and the name position it was tried at, so a failed
    // match retries with the star taking one more character.
    size_t n = 0, p = 0, starP = StringView::npos, starN = 0;
    while (n < name.size()) {
        // Worked example: name "Clip.AVI", pattern "*.avi". The star first takes nothing, '.'
        // fails against 'C', and the star grows until n is 4; then ".AVI" matches ".avi" letter by
        // letter and p ends at 5, the pattern's size.
        if (p < pattern.size() && (pattern[p] == u'?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (starP != StringView::npos) {
            // Backtrack: restart just after the star, with the star swallowing one more name
            // character.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    // Trailing stars have already been skipped, so "abc*" matches "abc".
    return p == pattern.size();
}

// std::filesystem works on UTF-8 here, so every UTF-16 path is converted first.
fs::path PathOf(StringView s) { return fs::path(Utf16ToUtf8(s)); }

bool IsFolder(StringView path)
{
    // The error_code overload makes a missing or unreadable path give false rather than throw.
    std::error_code ec;
    return fs::is_directory(PathOf(path), ec);
}

String CurrentFolder()
{
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    // A current folder that cannot be read falls back to the root.
    return ec ? String(u"/") : Utf8ToUtf16(cwd.string());
}

// The child template's controls as a panel: what they tell their parent goes on to the file
// dialog, so that the derived dialog handles them with its own.
class FilePanel : public Dialog {
public:
    FilePanel(const DialogTemplate& tpl, FileDialog& owner) : Dialog(tpl, nullptr), m_owner(owner) {}
    ~FilePanel() override { Destroy(); }

protected:
    bool OnInitDialog() override { return false; }
    LResult WindowProc(unsigned message, WParam wParam, LParam lParam) override
    {
        switch (message) {
        case kWmCommand:
        case kWmDrawItem:
        case kWmHScroll:
        case kWmVScroll:
        case kWmNotify:
            // The owner's answer is returned to the panel control, so replies such as owner-draw
            // results reach it unchanged.
            return SendMessage(&m_owner, message, wParam, lParam);
        default:
            return Dialog::WindowProc(message, wParam, lParam);
        }
    }

private:
    FileDialog& m_owner;
};

// The standard controls, in dialog units.
DialogTemplate StandardTemplate(bool open)
{
    // kLbsSort keeps both lists sorted, whatever order the directory iteration yields.
    constexpr unsigned kList = kLbsNotify | kLbsSort | kLbsHasStrings | kWsVScroll | kWsTabStop;
    return DialogTemplate{0, open ? u"打开" : u"另存为", Size(280, 150), u"宋体", 9,
        {
            TemplateItem(kStaticClass, kIdStatic, u"查找范围:", 7, 6, 40, 10, kSsLeft),
            TemplateItem(kStaticClass, FileDialog::kIdcFolderPath, u"", 50, 6, 222, 10, kSsLeft),
            TemplateItem(kListBoxClass, FileDialog::kIdcFolders, u"", 7, 20, 100, 90, kList),
            TemplateItem(kListBoxClass, FileDialog::kIdcFiles, u"", 112, 20, 160, 90, kList),
            TemplateItem(kStaticClass, kIdStatic, u"文件名:", 7, 116, 40, 10, kSsLeft),
            TemplateItem(kEditClass, FileDialog::kIdcFileName, u"", 50, 114, 160, 12, kEsAutoHScroll | kWsTabStop),
            TemplateItem(kStaticClass, kIdStatic, u"文件类型:", 7, 132, 40, 10, kSsLeft),
            TemplateItem(kComboBoxClass, FileDialog::kIdcFilter, u"", 50, 130, 160, 80, kCbsDropDownList | kWsTabStop),
            TemplateItem(kButtonClass, kIdOk, open ? u"打开" : u"保存", 220, 113, 52, 14, kBsDefPushButton | kWsTabStop),
            TemplateItem(kButtonClass, kIdCancel, u"取消", 220, 130, 52, 14, kBsPushButton | kWsTabStop),
        }};
}

} // namespace

std::vector<FileFilter> ParseFilterList(StringView list)
{
    std::vector<String> parts;
    size_t at = 0;
    // A zero character where a new part would start ends the list. For "Video\0*.avi\0\0" the
    // parts are "Video" and "*.avi", and the second zero stops the loop.
    while (at < list.size() && list[at] != u'\0') {
        const size_t end = list.find(u'\0', at);
        if (end == StringView::npos) {
            // A last part with no terminating zero is still taken.
            parts.emplace_back(list.substr(at));
            break;
        }
        parts.emplace_back(list.substr(at, end - at));
        at = end + 1;
    }
    std::vector<FileFilter> filters;
    // Parts are paired in order; an odd last part (a display text without patterns) is dropped.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) filters.push_back({parts[i], parts[i + 1]});
    return filters;
}

bool MatchesFilter(StringView name, StringView patterns)
{
    size_t at = 0;
    // The <= lets an empty last segment, as after a trailing ';', be looked at; it matches
    // nothing, and at moves past the size to end the loop.
    while (at <= patterns.size()) {
        size_t end = patterns.find(u';', at);
        if (end == StringView::npos) end = patterns.size();
        StringView one = patterns.substr(at, end - at);
        while (!one.empty() && one.front() == u' ') one.remove_prefix(1);
        // "*.*" stands for every file, with or without an extension.
        if (one == u"*.*" || (!one.empty() && MatchPattern(name, one))) return true;
        at = end + 1;
    }
    return false;
}

bool IsAddress(StringView name)
{
    const size_t colon = name.find(u':');
    // A colon at 0 or 1 is refused, so a drive letter such as "C:" is not an address.
    if (colon == StringView::npos || colon < 2) return false;
    auto letter = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    if (!letter(name[0])) return false;
    for (size_t i = 1; i < colon; ++i) {
        const char16_t c = name[i];
        if (!letter(c) && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'-' && c != u'.') return false;
    }
    return true;
}

FileDialog::FileDialog(bool open, StringView defaultExt, StringView fileName, unsigned flags, StringView filter,
                       Window* parent)
    : Dialog(StandardTemplate(open), parent), m_open(open), m_defaultExt(defaultExt), m_initialName(fileName),
      m_flags(flags | kOfnExplorer), m_filters(ParseFilterList(filter))
{
}

FileDialog::~FileDialog()
{
    // The dialog's window is destroyed before the panel object is released; FilePanel's destructor
    // then destroys its own window.
    Destroy();
    m_panel.reset();
}

void FileDialog::SetFilterList(StringView list) { m_filters = ParseFilterList(list); }

void FileDialog::SetTitle(StringView title) { MutableTemplate().title = String(title); }

void FileDialog::SetChildTemplate(const DialogTemplate& tpl)
{
    m_childTemplate = std::make_unique<DialogTemplate>(tpl);
    // Setting the flag here lets OnInitDialog's check pass without the caller adding it.
    m_flags |= kOfnEnableTemplate;
}

bool FileDialog::OnInitDialog()
{
    Dialog::OnInitDialog();
    if (auto* combo = GetItem<ComboBox>(kIdcFilter)) {
        combo->ResetContent();
        for (const FileFilter& f : m_filters) combo->AddString(f.display);
        // With no filters the index is -1, and FillLists then lists every file.
        m_filterIndex = m_filters.empty() ? -1 : 0;
        combo->SetCurSel(m_filterIndex);
    }
    String folder = CurrentFolder();
    String name = m_initialName;
    if (const size_t slash = m_initialName.rfind(u'/'); slash != String::npos) {
        // For "/clip.avi" the folder is "/" and the name "clip.avi"; for "/a/b.avi" it is "/a" and
        // "b.avi".
        folder = slash == 0 ? String(u"/") : m_initialName.substr(0, slash);
        name = m_initialName.substr(slash + 1);
    }
    // When the folder cannot be entered, the lists are still filled from the folder kept before.
    if (!SetFolder(folder)) FillLists();
    SetDlgItemText(kIdcFileName, name);
    // The child template's panel sits below the standard controls; the dialog grows to hold it.
    m_panel.reset();
    if (m_childTemplate && (m_flags & kOfnEnableTemplate)) {
        const Rect standard = GetClientRect();
        m_panel = std::make_unique<FilePanel>(*m_childTemplate, *this);
        // The panel is placed at the bottom of the standard controls' client area.
        if (m_panel->CreateChildDialog(*this, Point(0, standard.bottom))) {
            const Rect panel = m_panel->GetRect();
            Rect r = GetRect();
            // The dialog becomes as wide as the wider of the two and as tall as both together.
            r.right = r.left + std::max(standard.Width(), panel.Width());
            r.bottom = r.top + standard.Height() + panel.Height();
            MoveWindow(r);
        } else {
            // A panel that fails to be created is dropped, and the dialog keeps its size.
            m_panel.reset();
        }
    }
    return true;
}

bool FileDialog::SetFolder(StringView folder)
{
    // Trailing slashes are trimmed but a lone "/" stays: "/home/" becomes "/home", "//" becomes
    // "/".
    String path(folder);
    while (path.size() > 1 && path.back() == u'/') path.pop_back();
    if (path.empty() || !IsFolder(path)) return false;
    m_folder = path;
    FillLists();
    return true;
}

void FileDialog::FillLists()
{
    SetDlgItemText(kIdcFolderPath, m_folder);
    auto* folders = GetItem<ListBox>(kIdcFolders);
    auto* files = GetItem<ListBox>(kIdcFiles);
    if (!folders || !files) return;
    folders->ResetContent();
    files->ResetContent();
    // ".." is added by hand, as the loop below skips every name starting with '.'; the root has no
    // parent.
    if (m_folder != u"/") folders->AddString(u"..");
    // An index out of range, including -1, falls back to "*.*".
    const String patterns = m_filterIndex >= 0 && m_filterIndex < static_cast<int>(m_filters.size())
                                ? m_filters[m_filterIndex].patterns
                                : String(u"*.*");
    std::error_code ec;
    // An error opening or advancing the iteration ends the listing silently, leaving what was
    // already added.
    for (fs::directory_iterator it(PathOf(m_folder), ec), end; !ec && it != end; it.increment(ec)) {
        const String name = Utf8ToUtf16(it->path().filename().string());
        if (name.empty() || name[0] == u'.') continue;
        std::error_code kindError;
        // Folders are listed whatever the filter; entries whose kind cannot be read are skipped.
        if (it->is_directory(kindError)) folders->AddString(name);
        else if (it->is_regular_file(kindError) && MatchesFilter(name, patterns)) files->AddString(name);
    }
}

String FileDialog::FullPath(StringView name) const
{
    // A name starting with '/' is taken as a full path already.
    if (!name.empty() && name[0] == u'/') return String(name);
    if (name == u"..") {
        const size_t slash = m_folder.rfind(u'/');
        // The parent of "/a" is "/", of "/a/b" is "/a".
        return slash == 0 || slash == String::npos ? String(u"/") : m_folder.substr(0, slash);
    }
    // Appended in place: GCC 12 at -O3 takes u"/" + String(name) for an overlapping copy
    // (-Wrestrict) that it is not.
    String path = m_folder;
    // At the root no separator is added, so "x" becomes "/x" rather than "//x".
    if (path != u"/") path += u'/';
    return path.append(name);
}

bool FileDialog::PickFile(StringView name)
{
    // Goes through the file list's own selection, so the dialog reacts as it would to a user's
    // click.
    return ChooseRow(kIdcFiles, name);
}

bool FileDialog::ConfirmName(StringView name)
{
    // The name reaches OnOK only through the field, as if typed.
    if (!TypeInto(kIdcFileName, name)) return false;
    return PressButton(kIdOk);
}

void FileDialog::OnOK()
{
    String name = GetDlgItemText(kIdcFileName);
    while (!name.empty() && name.back() == u' ') name.pop_back();
    while (!name.empty() && name.front() == u' ') name.erase(0, 1);
    // An empty or all-space name leaves the dialog open, unchanged.
    if (name.empty()) return;
    // Only local files are opened: an address is never handed on to be fetched.
    if (IsAddress(name)) return;
    String path = FullPath(name);
    if (IsFolder(path)) {
        // A folder name enters that folder and clears the field; the dialog stays open.
        SetFolder(path);
        SetDlgItemText(kIdcFileName, u"");
        return;
    }
    if (!m_defaultExt.empty() && path.rfind(u'.') <= path.rfind(u'/')) path += u"." + m_defaultExt;
    // With kOfnFileMustExist, a missing file leaves the dialog open without a message.
    if ((m_flags & kOfnFileMustExist) && !fs::exists(PathOf(path))) return;
    // Set before OnFileNameOK so an override can read it through GetPathName.
    m_pathName = path;
    if (OnFileNameOK()) return;
    EndDialog(kIdOk);
}

bool FileDialog::OnCommand(unsigned id, unsigned code, Window* control)
{
    switch (static_cast<int>(id)) {
    case kIdcFiles:
        if (code == kLbnSelChange) {
            const auto* files = GetItem<ListBox>(kIdcFiles);
            // An empty text is taken as no usable selection, and nothing changes.
            const String name = files->GetText(files->GetCurSel());
            if (name.empty()) return true;
            SetDlgItemText(kIdcFileName, name);
            m_pathName = FullPath(name);
            OnFileNameChange();
        } else if (code == kLbnDblClk) {
            // The field already holds the row's name from the selection change, so OK confirms
            // that file.
            PressButton(kIdOk);
        }
        return true;
    case kIdcFolders:
        if (code == kLbnDblClk) {
            const auto* folders = GetItem<ListBox>(kIdcFolders);
            const String name = folders->GetText(folders->GetCurSel());
            // ".." resolves to the parent through FullPath.
            if (!name.empty()) SetFolder(FullPath(name));
        }
        return true;
    case kIdcFilter:
        if (code == kCbnSelChange) {
            m_filterIndex = GetItem<ComboBox>(kIdcFilter)->GetCurSel();
            FillLists();
        }
        return true;
    default:
        // Other ids, including those of the child panel's controls forwarded by FilePanel, go to
        // the base handler.
        return Dialog::OnCommand(id, code, control);
    }
}

} // namespace plat
