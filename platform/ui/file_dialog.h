// The open-file dialog: a folder list, a file list filtered by the dialog's filter list, a
// file-name field and the filter choice, with OK ("打开") and Cancel. A dialog that shows
// more about the chosen file adds a child template: its controls are made as a panel below
// the standard ones, and their notifications (commands, owner drawing, scrolling) reach the
// file dialog itself, so one class handles both.
//
// What the user does and what the dialog tells its class:
// - picking a row of the file list puts the name into the field and calls OnFileNameChange;
// - a double click on a folder (or SetFolder) shows that folder's files;
// - OK takes the name in the field: a folder is entered, an address ("http:", "rtsp:", any
//   scheme) is refused, as only local files are opened; otherwise OnFileNameOK decides
//   (false accepts and the dialog ends with OK, true keeps it open).
// The dialog runs on the modal-run service like every dialog: the answerer sees it as the
// run's window (DialogOf), sets its folder, picks a file or types a name, and presses OK.
#pragma once
#include <memory>
#include <vector>

#include "platform/ui/dialog.h"

namespace plat {

// Open-file flags, with their Windows values.
enum OpenFileFlag : unsigned {
    kOfnReadOnly = 0x00000001,
    kOfnOverwritePrompt = 0x00000002,
    kOfnHideReadOnly = 0x00000004,
    kOfnEnableTemplate = 0x00000040,
    kOfnFileMustExist = 0x00001000,
    kOfnExplorer = 0x00080000,
};

// One entry of a filter list: what the choice shows, and its patterns ("*.avi;*.mov").
struct FileFilter {
    String display;
    String patterns;
};
// A filter list as the platform stores it: display text and patterns one after the other,
// each ended by a zero character, the list ended by another. Pairs cut short are dropped.
std::vector<FileFilter> ParseFilterList(StringView list);
// Whether a file name matches one of the ';'-separated patterns ('*' and '?', letters
// compared without regard to case).
bool MatchesFilter(StringView name, StringView patterns);
// A name that is an address rather than a file: letters, digits, '+', '-' or '.' after a
// letter, two or more of them, then ':' ("http:", "rtsp:"). "C:" is not one.
bool IsAddress(StringView name);

class FileDialog : public Dialog {
public:
    enum ControlId : int {
        kIdcFolderPath = 0x0440, // the folder shown
        kIdcFiles = 0x0460,
        kIdcFolders = 0x0461,
        kIdcFilter = 0x0470,
        kIdcFileName = 0x0480,
    };

    // open: an open dialog (a save dialog otherwise); defaultExt is added to a typed name
    // without an extension; fileName fills the field; filter is a filter list (may be empty).
    FileDialog(bool open, StringView defaultExt, StringView fileName, unsigned flags, StringView filter,
               Window* parent);
    ~FileDialog() override;

    bool IsOpenDialog() const { return m_open; }
    unsigned GetFlags() const { return m_flags; }
    const std::vector<FileFilter>& GetFilters() const { return m_filters; }

    // The full path of the file picked or confirmed; empty before.
    const String& GetPathName() const { return m_pathName; }
    const String& GetFolder() const { return m_folder; }
    // Shows the folder's subfolders and matching files; false (nothing changes) when it is
    // not a folder that can be read.
    bool SetFolder(StringView folder);
    // The user's pick of a file of the list; false when the list holds no such name.
    bool PickFile(StringView name);
    // The user types a name into the field and presses OK.
    bool ConfirmName(StringView name);

    // The panel of the child template's controls; null without a child template or before
    // the dialog is made.
    Dialog* GetChildPanel() const { return m_panel.get(); }

protected:
    // What a derived dialog sets in its constructor: its own filter list and title, and its
    // child template (with kOfnEnableTemplate).
    void SetFilterList(StringView list);
    void SetTitle(StringView title);
    void SetChildTemplate(const DialogTemplate& tpl);
    void AddFlags(unsigned flags) { m_flags |= flags; }

    // The standard set-up (lists, field, panel); a derived dialog calls it first.
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(unsigned id, unsigned code, Window* control) override;

    // Another file was picked: GetPathName holds it.
    virtual void OnFileNameChange() {}
    // The user confirmed GetPathName: false accepts, true keeps the dialog open.
    virtual bool OnFileNameOK() { return false; }

private:
    void FillLists();
    String FullPath(StringView name) const;

    bool m_open;
    String m_defaultExt;
    String m_initialName;
    unsigned m_flags;
    std::vector<FileFilter> m_filters;
    int m_filterIndex = 0;
    String m_folder;
    String m_pathName;
    std::unique_ptr<DialogTemplate> m_childTemplate;
    std::unique_ptr<Dialog> m_panel;
};

} // namespace plat
