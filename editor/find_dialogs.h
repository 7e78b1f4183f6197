// The find dialog (7162) and the replace dialog (7170). Both edit a CFindState that starts
// at the caret when they open, and leave the matching and replacing to the document:
// each find goes on from the last match. The texts take at most kFindTextLimit units and
// are searched whole.
#pragma once
#include "document/find_state.h"
#include "platform/ui/dialog.h"

class CQlDoc;

class CFindDlg : public plat::Dialog {
public:
    // The document is not owned; the text is what the edit shows first.
    CFindDlg(CQlDoc* doc, plat::StringView searchText, plat::Window* parent = nullptr);

    plat::String m_searchText;
    CQlDoc* m_doc;
    CFindState m_state;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnCommand(unsigned id, unsigned code, plat::Window* control) override;
};

class CReplaceDlg : public plat::Dialog {
public:
    CReplaceDlg(CQlDoc* doc, plat::StringView searchText, plat::StringView replaceText,
                plat::Window* parent = nullptr);

    plat::String m_searchText;
    plat::String m_replaceText;
    CQlDoc* m_doc;
    CFindState m_state;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnCommand(unsigned id, unsigned code, plat::Window* control) override;

private:
    void FindNext();
    void ReplaceOne();
    void EnableFindButtons(bool on);
};
