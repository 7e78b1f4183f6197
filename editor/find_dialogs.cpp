#include "editor/find_dialogs.h"

#include "document/ql_doc.h"
#include "document/text_flow.h"
#include "platform/ui/button.h"
#include "platform/ui/message_box.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/edit.h"
#include "resources/res_dialogs.h"
#include "resources/res_editor_dialogs.h"

namespace {

// A text longer than the edits take is cut, so that the edit, the field and the search
// all hold the same text.
plat::String Fitted(plat::StringView text)
{
    return plat::String(text.substr(0, kFindTextLimit));
}

void ExchangeSearchText(plat::DataExchange& dx, int id, plat::String& value)
{
    plat::DdxText(dx, id, value);
    plat::DdvMaxChars(dx, id, value, kFindTextLimit);
}

void Enable(plat::Dialog& d, int id, bool on)
{
    if (plat::Control* c = d.GetDlgItem(id)) c->EnableWindow(on);
}

// A new search starts at the caret: the body when no text has the focus.
void StartState(CQlDoc* doc, CFindState& state, int replaceMode)
{
    if (doc) doc->GetFindStart(state);
    state.m_replaceMode = replaceMode;
}

} // namespace

// ---- find ----

CFindDlg::CFindDlg(CQlDoc* doc, plat::StringView searchText, plat::Window* parent)
    : plat::Dialog(DialogTemplateOf(kIddFind), parent), m_searchText(Fitted(searchText)), m_doc(doc)
{
}

void CFindDlg::DoDataExchange(plat::DataExchange& dx)
{
    ExchangeSearchText(dx, kIdcFindText, m_searchText);
}

bool CFindDlg::OnInitDialog()
{
    const bool focusFirst = plat::Dialog::OnInitDialog();
    Enable(*this, kIdcFindNext, !m_searchText.empty());
    StartState(m_doc, m_state, 0);
    m_state.m_findText = m_searchText;
    return focusFirst;
}

bool CFindDlg::OnCommand(unsigned id, unsigned code, plat::Window* control)
{
    if (id == kIdcFindText && code == plat::kEnChange) {
        m_searchText = GetDlgItemText(kIdcFindText);
        Enable(*this, kIdcFindNext, !m_searchText.empty());
        m_state.m_findText = m_searchText;
        return true;
    }
    if (id == kIdcFindNext && code == plat::kBnClicked) {
        if (m_doc && !m_searchText.empty()) m_doc->FindNext(m_state);
        return true;
    }
    return plat::Dialog::OnCommand(id, code, control);
}

// ---- replace ----

CReplaceDlg::CReplaceDlg(CQlDoc* doc, plat::StringView searchText, plat::StringView replaceText,
                         plat::Window* parent)
    : plat::Dialog(DialogTemplateOf(kIddReplace), parent), m_searchText(Fitted(searchText)),
      m_replaceText(Fitted(replaceText)), m_doc(doc)
{
}

void CReplaceDlg::DoDataExchange(plat::DataExchange& dx)
{
    ExchangeSearchText(dx, kIdcReplaceFindText, m_searchText);
    ExchangeSearchText(dx, kIdcReplaceText, m_replaceText);
}

bool CReplaceDlg::OnInitDialog()
{
    const bool focusFirst = plat::Dialog::OnInitDialog();
    EnableFindButtons(!m_searchText.empty());
    // Nothing is selected to replace until a find succeeds.
    Enable(*this, kIdcReplaceOne, false);
    StartState(m_doc, m_state, 1);
    m_state.m_findText = m_searchText;
    m_state.m_replaceText = m_replaceText;
    return focusFirst;
}

void CReplaceDlg::EnableFindButtons(bool on)
{
    Enable(*this, kIdcReplaceFindNext, on);
    Enable(*this, kIdcReplaceAll, on);
}

bool CReplaceDlg::OnCommand(unsigned id, unsigned code, plat::Window* control)
{
    // Each edit is read alone: while the dialog opens, the edit loaded first must not take
    // the other's field before it was loaded.
    if (id == kIdcReplaceFindText && code == plat::kEnChange) {
        m_searchText = GetDlgItemText(kIdcReplaceFindText);
        EnableFindButtons(!m_searchText.empty());
        // The selection no longer is a match of the text.
        Enable(*this, kIdcReplaceOne, false);
        m_state.m_findText = m_searchText;
        return true;
    }
    if (id == kIdcReplaceText && code == plat::kEnChange) {
        m_replaceText = GetDlgItemText(kIdcReplaceText);
        m_state.m_replaceText = m_replaceText;
        return true;
    }
    if (code == plat::kBnClicked) {
        switch (id) {
        case kIdcReplaceFindNext:
            FindNext();
            return true;
        case kIdcReplaceOne:
            ReplaceOne();
            return true;
        case kIdcReplaceAll:
            if (m_doc && !m_searchText.empty()) m_doc->ReplaceAll(m_state);
            Enable(*this, kIdcReplaceOne, false);
            return true;
        default:
            break;
        }
    }
    return plat::Dialog::OnCommand(id, code, control);
}

void CReplaceDlg::FindNext()
{
    const bool found = m_doc && !m_searchText.empty() && m_doc->FindNext(m_state);
    // Only a match just found is there to be replaced: after a failed find the selection
    // is whatever the last replacement left.
    Enable(*this, kIdcReplaceOne, found);
}

void CReplaceDlg::ReplaceOne()
{
    if (!m_doc) return;
    CTextFlow* flow = m_state.m_flow;
    const int before = flow ? flow->GetCount() : 0;
    // An empty replacement removes the match; InsertString would leave it in place.
    bool replaced = false;
    if (!m_replaceText.empty()) {
        replaced = m_doc->InsertString(m_replaceText);
    } else if (m_doc->CanDelete()) {
        m_doc->EditDelete();
        replaced = true;
    }
    // The search goes on behind the replaced text: the match's flow grew by the difference
    // (by the whole replacement where the match is kept, marked as deleted).
    if (replaced && flow && m_doc->GetFocusText() == flow) m_state.m_pos += flow->GetCount() - before;
    else if (replaced) m_state.m_pos += static_cast<int>(m_replaceText.size()) - static_cast<int>(m_searchText.size());
    FindNext();
}
