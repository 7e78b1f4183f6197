// The spelling dialogs (7181 for a finding of the sentence checker, 7182 for a misspelt
// word): the error over a list of suggestions "相关词汇", a replacement edit that a
// suggestion's choice fills, and the buttons that give the user's answer. A run over a
// document keeps the dialog where the user left it: each opens at the remembered position
// (unless it is (0, 0)) and every button stores its position back.
#pragma once
#include <vector>

#include "document/spell_check_ui.h"
#include "platform/ui/dialog.h"

class CSpellDialogBase : public plat::Dialog {
public:
    // The list's one column and the longest text an item shows.
    static constexpr int kColumnWidth = 180;
    static constexpr size_t kMaxSuggestionLength = 63;

    // The text and the suggestions are shown; position is read at opening and written by
    // every button.
    CSpellDialogBase(int templateId, const plat::String& text, const std::vector<plat::String>& suggestions,
                     plat::Point& position, plat::Window* parent);

    plat::String m_replacement;

protected:
    bool OnInitDialog() override;
    bool OnCommand(unsigned id, unsigned code, plat::Window* control) override;
    void OnCancel() override;
    plat::LResult WindowProc(unsigned message, plat::WParam wParam, plat::LParam lParam) override;
    // The dialog's answer for a button; -1 for what is not one of its buttons.
    virtual int ResultOf(unsigned id) const = 0;

private:
    void Finish(int result);
    void EnableReplace();

    plat::String m_text;
    std::vector<plat::String> m_suggestions;
    plat::Point& m_position;
};

class CSpellSentenceDlg : public CSpellDialogBase {
public:
    CSpellSentenceDlg(const plat::String& text, const std::vector<plat::String>& suggestions, plat::Point& position,
                      plat::Window* parent = nullptr);

protected:
    int ResultOf(unsigned id) const override;
};

class CSpellWordDlg : public CSpellDialogBase {
public:
    CSpellWordDlg(const plat::String& word, const std::vector<plat::String>& suggestions, plat::Point& position,
                  plat::Window* parent = nullptr);

protected:
    int ResultOf(unsigned id) const override;
};

// The two dialogs as the document's checks ask the user, over a parent window.
class CSpellDialogs : public CSpellCheckUi {
public:
    explicit CSpellDialogs(plat::Window* parent) : m_parent(parent) {}
    int AskWord(const plat::String& word, const std::vector<plat::String>& suggestions, plat::Point& dialogPos,
                plat::String& replacement) override;
    int AskSentence(const plat::String& text, const std::vector<plat::String>& suggestions, plat::Point& dialogPos,
                    plat::String& replacement) override;

private:
    plat::Window* m_parent;
};
