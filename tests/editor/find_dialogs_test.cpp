// The find and replace dialogs answered by the modal-run service: which buttons are enabled
// as text is typed and found, where a replacement leaves the search, replacing everything
// across pages, and search texts as long as the edits take.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "document/doc_body.h"
#include "document/named_container.h"
#include "editor/find_dialogs.h"
#include "platform/ui/edit.h"
#include "resources/res_editor_dialogs.h"
#include "tests/editor/editor_test_support.h"

namespace {

using Act = std::function<void(plat::Dialog&)>;

class FindDialogsTest : public edtest::EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The questions at the end of the document are answered "否"; each box is kept.
        plat::SetMessageBoxHandler([](const plat::MessageBoxRecord& box) {
            return (box.style & plat::kMbButtonsMask) == plat::kMbYesNo ? plat::kIdNo : plat::kIdOk;
        });
    }
    // The body holds the text (paragraphs split at '\n'), the caret at its start.
    void Write(const plat::String& text)
    {
        m_doc.InsertString(text);
        CDocBody& body = *m_doc.GetBody();
        body.SetCaret(CTextPos(0, body.GetName()));
    }
    plat::String BodyText() const
    {
        const CDocBody& body = *m_doc.GetBody();
        return body.GetText(0, body.GetCount() - 1);
    }
    plat::String Selected() const { return m_doc.GetBody()->GetSelectedText(); }
    // Runs the dialog with `act` working it; it then ends with "关闭" unless `act` ended it.
    int Run(plat::Dialog& dialog, const Act& act)
    {
        plat::AnswerNextModal([act](const plat::ModalRecord& run) -> std::optional<int> {
            plat::Dialog* d = plat::DialogOf(run);
            if (!d) return plat::kIdCancel;
            act(*d);
            if (!d->IsEnded()) d->PressButton(plat::kIdCancel);
            return std::nullopt;
        });
        return dialog.DoModal();
    }
};

bool Enabled(const plat::Dialog& d, int id)
{
    return d.IsDlgItemEnabled(id);
}

} // namespace

TEST_F(FindDialogsTest, FindButtonsWaitForText)
{
    struct Case {
        const char* what;
        bool replace;
        const char16_t* initial;
        std::vector<int> buttons;  // the find buttons
        bool atOpen, afterTyping, afterClearing;
    };
    const Case cases[] = {
        {"find, empty", false, u"", {kIdcFindNext}, false, true, false},
        {"find, last text", false, u"ab", {kIdcFindNext}, true, true, false},
        {"replace, empty", true, u"", {kIdcReplaceFindNext, kIdcReplaceAll}, false, true, false},
        {"replace, last text", true, u"ab", {kIdcReplaceFindNext, kIdcReplaceAll}, true, true, false},
    };
    Write(u"ab ab");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFindDlg find(&m_doc, c.initial);
        CReplaceDlg replace(&m_doc, c.initial, u"");
        plat::Dialog& dialog = c.replace ? static_cast<plat::Dialog&>(replace) : find;
        const int edit = c.replace ? kIdcReplaceFindText : kIdcFindText;
        Run(dialog, [&](plat::Dialog& d) {
            EXPECT_EQ(d.GetDlgItemText(edit), c.initial);
            for (int id : c.buttons) EXPECT_EQ(Enabled(d, id), c.atOpen) << id;
            EXPECT_TRUE(d.TypeInto(edit, u"b"));
            for (int id : c.buttons) EXPECT_EQ(Enabled(d, id), c.afterTyping) << id;
            d.SetDlgItemText(edit, u"");
            for (int id : c.buttons) EXPECT_EQ(Enabled(d, id), c.afterClearing) << id;
            // Nothing is there to replace before a find.
            if (c.replace) {
                EXPECT_FALSE(Enabled(d, kIdcReplaceOne));
            }
        });
    }
}

TEST_F(FindDialogsTest, FindGoesOnFromTheLastMatch)
{
    Write(u"xab yab zab");
    std::vector<int> starts;
    CFindDlg dlg(&m_doc, u"ab");
    Run(dlg, [&](plat::Dialog& d) {
        for (int k = 0; k < 4; ++k) {
            d.PressButton(kIdcFindNext);
            int start = -1, end = -1;
            m_doc.GetBody()->GetSelectionRange(start, end);
            starts.push_back(start);
        }
    });
    // The fourth find reaches the end, is asked whether to start again, and is told no.
    EXPECT_EQ(starts, (std::vector<int>{1, 5, 9, 9}));
    EXPECT_EQ(Boxes(), (std::vector<plat::String>{u"已查找到文档结束，是否从开始继续查找"}));
    EXPECT_EQ(dlg.m_state.m_replaceMode, 0);
}

TEST_F(FindDialogsTest, TypingAFindTextDisablesReplaceUntilTheNextFind)
{
    Write(u"one two one two");
    CReplaceDlg dlg(&m_doc, u"one", u"1");
    std::vector<bool> replaceEnabled;
    Run(dlg, [&](plat::Dialog& d) {
        auto note = [&] { replaceEnabled.push_back(Enabled(d, kIdcReplaceOne)); };
        note();                                   // at open
        d.PressButton(kIdcReplaceFindNext);
        note();                                   // "one" found
        d.TypeInto(kIdcReplaceFindText, u"two");
        note();                                   // typed
        d.TypeInto(kIdcReplaceText, u"2");
        note();                                   // the replacement edit changes nothing
        d.PressButton(kIdcReplaceFindNext);
        note();                                   // "two" found
        EXPECT_EQ(Selected(), u"two");
        d.TypeInto(kIdcReplaceFindText, u"three");
        d.PressButton(kIdcReplaceFindNext);
        note();                                   // "three" is nowhere
    });
    EXPECT_EQ(replaceEnabled, (std::vector<bool>{false, true, false, false, true, false}));
    EXPECT_EQ(dlg.m_state.m_replaceMode, 1);
    EXPECT_EQ(dlg.m_searchText, u"three");
    EXPECT_EQ(dlg.m_replaceText, u"2");
}

TEST_F(FindDialogsTest, ReplaceContinuesBehindTheReplacement)
{
    struct Case {
        const char* what;
        const char16_t* text;
        const char16_t* find;
        const char16_t* replacement;
        int presses;               // "替换" clicks after the first find
        const char16_t* result;
        bool replaceLeftEnabled;
    };
    const Case cases[] = {
        // A replacement holding the search text is not searched again.
        {"longer", u"ab ab ab", u"ab", u"abab", 3, u"abab abab abab", false},
        {"longer, two of three", u"ab ab ab", u"ab", u"abab", 2, u"abab abab ab", true},
        {"shorter", u"abc abc", u"abc", u"x", 2, u"x x", false},
        {"empty replacement removes the match", u"a-b-c", u"-", u"", 2, u"abc", false},
        {"adjacent matches", u"aaaa", u"aa", u"b", 2, u"bb", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_doc.FileNew();
        Write(c.text);
        CReplaceDlg dlg(&m_doc, c.find, c.replacement);
        bool replaceEnabled = false;
        Run(dlg, [&](plat::Dialog& d) {
            d.PressButton(kIdcReplaceFindNext);
            for (int k = 0; k < c.presses; ++k) EXPECT_TRUE(d.PressButton(kIdcReplaceOne)) << k;
            replaceEnabled = Enabled(d, kIdcReplaceOne);
        });
        EXPECT_EQ(plat::Utf16ToUtf8(BodyText()), plat::Utf16ToUtf8(c.result));
        EXPECT_EQ(replaceEnabled, c.replaceLeftEnabled);
        // Each replacement is one step back.
        for (int k = 0; k < c.presses; ++k) m_doc.EditUndo();
        EXPECT_EQ(plat::Utf16ToUtf8(BodyText()), plat::Utf16ToUtf8(c.text));
    }
}

TEST_F(FindDialogsTest, ReplaceAllReachesEveryPageAndDisablesReplace)
{
    m_doc.InsertString(u"cat dog");
    m_doc.InsertNewPage();
    m_doc.InsertString(u"dog cat");
    CDocBody& body = *m_doc.GetBody();
    body.SetCaret(CTextPos(0, body.GetName()));
    ASSERT_EQ(m_doc.GetPageCount(), 2);
    CReplaceDlg dlg(&m_doc, u"cat", u"lion");
    bool afterFind = false, afterAll = true;
    Run(dlg, [&](plat::Dialog& d) {
        d.PressButton(kIdcReplaceFindNext);
        afterFind = Enabled(d, kIdcReplaceOne);
        d.PressButton(kIdcReplaceAll);
        afterAll = Enabled(d, kIdcReplaceOne);
    });
    EXPECT_TRUE(afterFind);
    EXPECT_FALSE(afterAll);
    const plat::String text = BodyText();
    EXPECT_EQ(text.find(u"cat"), plat::String::npos) << plat::Utf16ToUtf8(text);
    EXPECT_NE(text.find(u"lion dog"), plat::String::npos);
    EXPECT_NE(text.find(u"dog lion"), plat::String::npos);
    EXPECT_EQ(m_doc.GetPageCount(), 2);
    EXPECT_EQ(Boxes(), (std::vector<plat::String>{u"替换完成。"}));
    // One step takes every replacement back.
    m_doc.EditUndo();
    EXPECT_EQ(BodyText().find(u"lion"), plat::String::npos);
}

TEST_F(FindDialogsTest, LongSearchTextsAreSearchedWhole)
{
    // Two runs that agree in their first 1022 characters; only the second ends in "b".
    const plat::String common(kFindTextLimit - 1, u'a');
    Write(common + u"c " + common + u"b");
    const plat::String wanted = common + u"b";
    ASSERT_EQ(wanted.size(), size_t(kFindTextLimit));
    struct Case {
        const char* what;
        bool replace;
        plat::String typed;        // typed into the search edit
        plat::String expectedText; // what the edit and the search hold
        int expectedStart;         // of the match, -1 none
    };
    const Case cases[] = {
        {"find, 1023 units", false, wanted, wanted, kFindTextLimit + 1},
        {"replace, 1023 units", true, wanted, wanted, kFindTextLimit + 1},
        {"find, typed past the limit", false, wanted + u"zzz", wanted, kFindTextLimit + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDocBody& body = *m_doc.GetBody();
        body.SetCaret(CTextPos(0, body.GetName()));
        CFindDlg find(&m_doc, u"");
        CReplaceDlg replace(&m_doc, u"", u"");
        plat::Dialog& dialog = c.replace ? static_cast<plat::Dialog&>(replace) : find;
        const int edit = c.replace ? kIdcReplaceFindText : kIdcFindText;
        const int button = c.replace ? kIdcReplaceFindNext : kIdcFindNext;
        plat::String shown;
        Run(dialog, [&](plat::Dialog& d) {
            d.TypeInto(edit, c.typed);
            shown = d.GetDlgItemText(edit);
            d.PressButton(button);
        });
        EXPECT_EQ(shown, c.expectedText);
        const CFindState& state = c.replace ? replace.m_state : find.m_state;
        EXPECT_EQ(state.m_findText, c.expectedText);
        int start = -1, end = -1;
        body.GetSelectionRange(start, end);
        EXPECT_EQ(start, c.expectedStart);
        EXPECT_EQ(end - start, kFindTextLimit);
    }
    // A last text longer than the edits take opens cut to what they hold.
    CFindDlg longer(&m_doc, wanted + u"zzz");
    EXPECT_EQ(longer.m_searchText, wanted);
}
