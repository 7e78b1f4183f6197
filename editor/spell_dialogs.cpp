/*
 * Runs the modal dialogs of a spell-check pass, one for a word and one for a sentence. The shared
 * base shows the text, lists the suggestions, copies a chosen suggestion into the replacement edit
 * and enables Replace only while that edit holds text. Each subclass maps its button ids to the
 * check's answer codes through ResultOf, and any other id is -1 and is left to the base dialog.
 * Every answer, Cancel included, goes through Finish, which records the dialog's position and the
 * replacement text before closing. CSpellDialogs builds one dialog per question and returns the
 * answer along with that replacement.
 */
#include "editor/spell_dialogs.h"

#include "platform/ui/button.h"
#include "platform/ui/edit.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_box.h"
#include "resources/res_dialogs.h"
#include "resources/res_editor_dialogs.h"

CSpellDialogBase::CSpellDialogBase(int templateId, const plat::String& text,
                                   const std::vector<plat::String>& suggestions, plat::Point& position,
                                   plat::Window* parent)
    : plat::Dialog(DialogTemplateOf(templateId), parent), m_text(text), m_suggestions(suggestions),
      m_position(position)
{
}

bool CSpellDialogBase::OnInitDialog()
{
    plat::Dialog::OnInitDialog();
    // (0, 0) stands for no remembered place, and the dialog then stays where its template puts it.
    if (m_position != plat::Point(0, 0)) {
        const plat::Rect now = GetWindowRect();
        // Only moves the dialog: the size and the z-order stay as they were.
        SetWindowPos(plat::Rect(m_position.x, m_position.y, m_position.x + now.Width(), m_position.y + now.Height()),
                     plat::kSwpNoSize | plat::kSwpNoZOrder);
    }
    SetDlgItemText(kIdcSpellText, m_text);
    if (auto* list = GetItem<plat::ListView>(kIdcSpellSuggestions)) {
        list->SetExtendedStyle(plat::kLvsExFullRowSelect | plat::kLvsExGridLines);
        list->InsertColumn(0, u"相关词汇", kColumnWidth);
        for (const plat::String& suggestion : m_suggestions)
            list->InsertItem(list->GetItemCount(), suggestion.substr(0, kMaxSuggestionLength));
        // The first suggestion is the likely one: chosen, and in the edit.
        if (!m_suggestions.empty()) list->SetItemState(0, plat::kLvisSelected | plat::kLvisFocused,
                                                       plat::kLvisSelected | plat::kLvisFocused);
    }
    // Set after the list, so the edit ends with the first suggestion in full, or empty when there
    // are none.
    SetDlgItemText(kIdcSpellReplacement, m_suggestions.empty() ? plat::String() : m_suggestions.front());
    // Run after the edit is filled, so Replace starts enabled exactly when there is a first
    // suggestion.
    EnableReplace();
    return true;
}

plat::LResult CSpellDialogBase::WindowProc(unsigned message, plat::WParam wParam, plat::LParam lParam)
{
    if (message == plat::kWmNotify) {
        const auto* info = reinterpret_cast<const plat::ListViewNotifyInfo*>(lParam);
        if (info && info->hdr.idFrom == kIdcSpellSuggestions && info->hdr.code == plat::kLvnItemChanged &&
            (info->newState & plat::kLvisSelected) && info->item >= 0) {
            const auto* list = GetItem<plat::ListView>(kIdcSpellSuggestions);
            // Copies the list's text, which may be the cut form of the suggestion.
            SetDlgItemText(kIdcSpellReplacement, list->GetItemText(info->item, 0));
            return 0;
        }
    }
    return plat::Dialog::WindowProc(message, wParam, lParam);
}

bool CSpellDialogBase::OnCommand(unsigned id, unsigned code, plat::Window* control)
{
    if (id == kIdcSpellReplacement && code == plat::kEnChange) {
        EnableReplace();
        return true;
    }
    // Any button that maps to an answer ends the dialog with it; Cancel is left to the base
    // handling and OnCancel.
    if (id != plat::kIdCancel && code == plat::kBnClicked && ResultOf(id) >= 0) {
        Finish(ResultOf(id));
        return true;
    }
    return plat::Dialog::OnCommand(id, code, control);
}

void CSpellDialogBase::OnCancel()
{
    // Closing by Cancel or Escape gives the dialog's exit answer and still records the position
    // and the replacement.
    Finish(ResultOf(plat::kIdCancel));
}

void CSpellDialogBase::Finish(int result)
{
    // The next error of the run opens where the user left this one.
    const plat::Rect rect = GetWindowRect();
    // Read before EndDialog, while the window and its edit still exist.
    m_position = plat::Point(rect.left, rect.top);
    m_replacement = GetDlgItemText(kIdcSpellReplacement);
    EndDialog(result);
}

void CSpellDialogBase::EnableReplace()
{
    // An empty replacement disables Replace, and any text enables it.
    if (plat::Control* replace = GetDlgItem(kIdcSpellReplace))
        replace->EnableWindow(!GetDlgItemText(kIdcSpellReplacement).empty());
}

CSpellSentenceDlg::CSpellSentenceDlg(const plat::String& text, const std::vector<plat::String>& suggestions,
                                     plat::Point& position, plat::Window* parent)
    : CSpellDialogBase(kIddSpellSentence, text, suggestions, position, parent)
{
}

int CSpellSentenceDlg::ResultOf(unsigned id) const
{
    switch (id) {
    case plat::kIdCancel: return CSpellCheckUi::kSentenceExit;
    case kIdcSpellIgnore: return CSpellCheckUi::kSentenceIgnore;
    case kIdcSpellReplace: return CSpellCheckUi::kSentenceReplace;
    // Returns -1 for a button that is no answer; the sentence dialog has no Add or Ignore All.
    default: return -1;
    }
}

CSpellWordDlg::CSpellWordDlg(const plat::String& word, const std::vector<plat::String>& suggestions,
                             plat::Point& position, plat::Window* parent)
    : CSpellDialogBase(kIddSpellWord, word, suggestions, position, parent)
{
}

int CSpellWordDlg::ResultOf(unsigned id) const
{
    switch (id) {
    case plat::kIdCancel: return CSpellCheckUi::kWordExit;
    case kIdcSpellAdd: return CSpellCheckUi::kWordAdd;
    case kIdcSpellIgnore: return CSpellCheckUi::kWordIgnore;
    case kIdcSpellIgnoreAll: return CSpellCheckUi::kWordIgnoreAll;
    case kIdcSpellReplace: return CSpellCheckUi::kWordReplace;
    default: return -1;
    }
}

int CSpellDialogs::AskWord(const plat::String& word, const std::vector<plat::String>& suggestions,
                           plat::Point& dialogPos, plat::String& replacement)
{
    CSpellWordDlg dialog(word, suggestions, dialogPos, m_parent);
    const int answer = dialog.DoModal();
    // The replacement is handed back whatever the answer, an exit included.
    replacement = dialog.m_replacement;
    return answer;
}

int CSpellDialogs::AskSentence(const plat::String& text, const std::vector<plat::String>& suggestions,
                               plat::Point& dialogPos, plat::String& replacement)
{
    CSpellSentenceDlg dialog(text, suggestions, dialogPos, m_parent);
    const int answer = dialog.DoModal();
    replacement = dialog.m_replacement;
    return answer;
}
