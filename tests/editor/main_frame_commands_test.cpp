// The main frame's commands: string table and tooltips, and the command and update
// handlers run through a real frame over a control window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/doc_body.h"
#include "document/float_object.h"
#include "document/format_state.h"
#include "document/ql_doc.h"
#include "document/spell_check_ui.h"
#include "document/statistics.h"
#include "document/text_item.h"
#include "editor/count_dialogs.h"
#include "editor/font_name_combo.h"
#include "editor/ql_canvas.h"
#include "editor/ql_main.h"
#include "editor/ql_view.h"
#include "editor/toolbar_ex.h"
#include "editor/toolbar_images.h"
#include "editor/bitmap_palette.h"
#include "editor/color_palette_dlg.h"
#include "editor/color_picker_dlg.h"
#include "objects/drawing_kinds.h"
#include "objects/shape_object.h"
#include "objects/table_cell.h"
#include "objects/table_object.h"
#include "platform/print/printers.h"
#include "objects/text_shape.h"
#include "platform/gfx/bitmap.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/focus.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/list_view.h"
#include "platform/ui/menu.h"
#include "platform/ui/message_box.h"
#include "platform/ui/modal.h"
#include "platform/ui/timer.h"
#include "platform/ui/toolbar.h"
#include "resources/res_dialogs.h"
#include "resources/res_editor_dialogs.h"
#include "resources/res_strings.h"
#include "tests/editor/main_frame_support.h"

namespace {

TEST(CommandStrings, TextsAndTooltips)
{
    struct Row {
        unsigned id;
        const char16_t* text;
        const char16_t* tooltip;
    } const rows[] = {
        {32770, u"修订与批注\n修订与批注", u"修订与批注"},
        {32774, u"关于《Quiln》版本信息\n《Quiln》版本信息", u"《Quiln》版本信息"},
        {32787, u"查找/替换指定的正文\n查找/替换", u"查找/替换"},
        {35020, u"显示或隐藏标尺、工具栏、参考文档、拼写检查\n显隐标尺、工具栏、参考文档、拼写检查",
         u"显隐标尺、工具栏、参考文档、拼写检查"},
        {35055, u"设置图片、影片、声音、图形、表格排版属性\n对象属性", u"对象属性"},
        {37814, u"边框线\n设置表格边框线", u"设置表格边框线"},
        {57609, u"显示整页\n打印预览", u"打印预览"},
        {57643, u"撤消最后一步操作\n撤消", u"撤消"},
        {57644, u"重新执行先前已撤消的操作\n重新执行", u"重新执行"},
        // Ids without a string: between two that have one, below and above the table,
        // and a command that has handlers but no string.
        {32772, u"", u""},
        {0, u"", u""},
        {99999, u"", u""},
        {35011, u"", u""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(LoadResString(row.id), row.text);
        EXPECT_EQ(LoadTooltip(row.id), row.tooltip);
    }
}

TEST(CommandStrings, TooltipIsTheTextAfterTheFirstLineBreak)
{
    EXPECT_EQ(GetTooltipText(u"status\ntip"), u"tip");
    EXPECT_EQ(GetTooltipText(u"no break"), u"no break");
    EXPECT_EQ(GetTooltipText(u"a\nb\nc"), u"b\nc");
    EXPECT_EQ(GetTooltipText(u"trailing\n"), u"");
}

// A selected page object that takes neither text nor formats.
class PlainObject : public CFloatObject {
public:
    // Passes kNodeImage as the node type to CFloatObject. Its only override is the export
    // extension. Once selected, the tests treat it as an object that takes neither text nor
    // formats.
    explicit PlainObject(CDocContext* doc) : CFloatObject(doc, nullptr, kNodeImage) {}
    plat::String GetExportExt() const override { return u".png"; }
};

// A pending creation of a given node type.
class PendingTool : public CCreationTool {
public:
    // The creation type is fixed when the tool is made. Installed as the creation tracker, it lets
    // the creation-tool buttons be checked with no real insertion under way.
    explicit PendingTool(std::uint16_t type) : m_type(type) {}
    std::uint16_t GetCreateType() const override { return m_type; }

private:
    std::uint16_t m_type;
};

// The frame over a control window, its main document holding "Hello world" with "Hello"
// selected. The helpers are public for the command table's rows.
class FrameCommandsTest : public frametest::MainFrameTest {
public:
    // Every test starts from the same point: "Hello world" with the first five characters
    // selected, an empty undo history and an unmodified document.
    void SetUp() override
    {
        MainFrameTest::SetUp();
        Reset();
    }

    using MainFrameTest::body;
    using MainFrameTest::canvas;
    using MainFrameTest::doc;
    using MainFrameTest::frame;
    using MainFrameTest::Text;
    // The tests read paragraph formats and the current character format here after a command, not
    // from the text items.
    CFormatState& state() const { return *doc().GetFormatState(); }
    // Restores the real printer list and drops the frame's cached printer answers. Without this,
    // one test's fake printer list would still decide whether the next test's print items are
    // enabled.
    void TearDown() override
    {
        plat::SetPrintDestinationsForTest(std::nullopt);
        CQlMain::ForgetPrinterAnswers();
        MainFrameTest::TearDown();
    }
    // The printers are "PDF 文件" alone, or none; the frame asks again.
    static void OnePrinter()
    {
        // A single destination: the file destination, marked as a file and as the default.
        plat::PrintDestination file;
        file.name = plat::kPdfFileDestination;
        file.isFile = true;
        file.isDefault = true;
        plat::SetPrintDestinationsForTest(std::vector<plat::PrintDestination>{file});
        // The answers are forgotten after the list is set. The print test shows why: a cached
        // answer stays in force even after a printer appears.
        CQlMain::ForgetPrinterAnswers();
    }
    // Counts every dialog run in the modal log whose caption is the print caption. Callers clear
    // the log first, so the count covers only the command under test.
    static int PrintDialogsRun()
    {
        int count = 0;
        for (const plat::ModalRecord& run : plat::GetModalLog())
            if (run.kind == plat::ModalKind::kDialog && run.caption == u"打印") ++count;
        return count;
    }
    // Index 0 is the first character of "Hello". Index 5 is the space after it, just outside the
    // default selection.
    const CCharFormat& CharAt(int index) const { return body().GetItem(index)->GetFormat(); }

    // A new main document holding the text with the first `selected` characters selected.
    void Reset(plat::StringView text = u"Hello world", int selected = 5)
    {
        // FileNew empties the document before the caret is placed at the body's start and the text
        // goes in.
        doc().FileNew();
        body().SetCaret(CTextPos(0, body().GetName()));
        body().InsertItemsAtCaret(text);
        body().RelayoutWhole();
        Select(0, selected);
        // The undo history and the modified flag are cleared after the insertion. The typed text
        // is then neither an undo step nor a change, so the "undo" row sees only the step its own
        // prepare makes.
        doc().ClearUndo();
        doc().SetModified(false);
        // Handles messages queued while the document was rebuilt, so they cannot land in the
        // middle of a test's first check.
        plat::PumpMessages();
    }
    void Select(int from, int to)
    {
        // Making the body the focus object sends the text commands to the body text, not to an
        // object selected earlier.
        body().SetSelection(CTextPos(to, body().GetName()), CTextPos(from, body().GetName()));
        state().SetFocusObject(&body());
    }

    // A synchronous WM_COMMAND with the id in the low word and notification code 0. The handler
    // has finished by the time this returns.
    void Send(unsigned id) { plat::SendMessage(m_frame.get(), plat::kWmCommand, plat::MakeWParam(id, 0), 0); }
    // The item's state as the update handlers give it; nullopt fields when none set them.
    plat::CommandUi Update(unsigned id)
    {
        // RouteUpdate passes the CommandUi through the frame's update handlers. Any field no
        // handler touched stays nullopt.
        plat::CommandUi ui(id);
        m_frame->RouteUpdate(ui);
        return ui;
    }
    // An item that no handler disables counts as enabled. Checked treats an unset check as 0, that
    // is, unchecked.
    bool Enabled(unsigned id) { return Update(id).Enabled().value_or(true); }
    bool Checked(unsigned id) { return Update(id).Checked().value_or(0) != 0; }

    // Runs the command that opens a popup and returns the menu as it was tracked (items
    // after the update handlers ran) and where; the popup is cancelled.
    struct Tracked {
        std::vector<std::string> rows;
        plat::Point at;
    };
    Tracked TrackPopup(unsigned id)
    {
        // Queues one answer for the next modal run. The answer ignores anything that is not a
        // popup menu with a menu attached and returns nullopt for it.
        Tracked out;
        plat::AnswerNextModal([&](const plat::ModalRecord& run) -> std::optional<int> {
            if (run.kind != plat::ModalKind::kPopupMenu || !run.menu) return std::nullopt;
            // Records where the popup opened and lists its items as their update handlers left
            // them: "-" for a separator, otherwise "id text" with " (grey)" and " (checked)" added
            // when those flags are set.
            out.at = run.point;
            for (int i = 0; i < run.menu->GetItemCount(); ++i) {
                const plat::Menu::Item* item = run.menu->GetItem(i);
                if (item->flags & plat::kMfSeparator) {
                    out.rows.push_back("-");
                    continue;
                }
                std::string row = std::to_string(item->id) + " " + plat::Utf16ToUtf8(item->text);
                if (item->flags & plat::kMfGrayed) row += " (grey)";
                if (item->flags & plat::kMfChecked) row += " (checked)";
                out.rows.push_back(row);
            }
            // Answering 0 chooses no item, so the popup closes without running a command.
            return 0;
        });
        // If the command opens no popup, the answer never runs and rows stays empty. The read-only
        // popup checks rely on exactly that.
        Send(id);
        return out;
    }
};

// Each command on an editable and on a read-only main document: whether its item is
// enabled and whether the command acts.
struct CommandCase {
    const char* name;
    unsigned id;
    std::function<void(FrameCommandsTest&)> prepare; // before the document turns read-only
    std::function<bool(FrameCommandsTest&)> acted;   // null: the command is not sent
    std::optional<bool> enabledEditable;             // nullopt: the update gives no state
    std::optional<bool> enabledReadOnly;
    // True only for rows that must still act on a read-only document (copy, select all, spelling
    // marks, print and preview). For every other row, acted must stay false once the document is
    // read-only.
    bool actsReadOnly = false;
};

using T = FrameCommandsTest;

// A function-local static that is built once and shared by the loop below. The two trailing
// optionals of each row are the editable state and then the read-only state.
const std::vector<CommandCase>& CommandCases()
{
    static const std::vector<CommandCase> cases = {
        {"undo", 57643, [](T& t) { t.doc().SetCharBold(1); },
         [](T& t) { return t.CharAt(0).m_bold == 0; }, true, false},
        {"redo", 57644,
         [](T& t) {
             // Makes and undoes a bold step so that redo has a step to repeat.
             t.doc().SetCharBold(1);
             t.doc().EditUndo();
         },
         [](T& t) { return t.CharAt(0).m_bold == 1; }, true, false},
        {"delete", 35010, {}, [](T& t) { return t.Text() == " world"; }, true, false},
        {"cut", 57635, [](T&) { plat::ResetClipboard(); }, [](T& t) { return t.Text() == " world"; }, true, false},
        {"copy", 57634, [](T&) { plat::ResetClipboard(); },
         [](T&) { return plat::IsClipboardFormatAvailable(plat::kCfUnicodeText); }, true, true, true},
        {"paste", 57637,
         [](T&) {
             // Leaves plain Unicode text "Bye" as the only clipboard content. Paste then replaces
             // the selected "Hello" and gives "Bye world".
             plat::ResetClipboard();
             plat::OpenClipboard(nullptr);
             plat::SetClipboardData(plat::kCfUnicodeText, plat::UnicodeTextToBytes(u"Bye"));
             plat::CloseClipboard();
         },
         [](T& t) { return t.Text() == "Bye world"; }, true, false},
        {"select all", 35011, [](T& t) { t.Select(3, 3); },
         [](T& t) { return t.body().HasSelection() && t.body().GetCaretPos().m_index != 3; }, true, true, true},
        {"find", 57636, {}, {}, true, true},
        {"replace", 57641, {}, {}, true, false},
        {"find popup", 32787, {}, {}, true, true},
        {"bold", 35065, {}, [](T& t) { return t.CharAt(0).m_bold == 1 && t.CharAt(5).m_bold == 0; }, true, false},
        {"italic", 35066, {}, [](T& t) { return t.CharAt(4).m_italic == 1; }, true, false},
        {"underline button", 35067, {}, [](T& t) { return t.CharAt(0).m_underline == 1; }, true, false},
        {"double underline", 35069, {}, [](T& t) { return t.CharAt(0).m_underline == 2; }, true, false},
        {"character colour", 35071, [](T& t) { t.frame().SetCharColor(0x0000FF); },
         [](T& t) { return t.CharAt(0).m_color == 0x0000FF; }, true, false},
        {"superscript", 35073, {}, [](T& t) { return t.CharAt(0).m_position == 1; }, std::nullopt, std::nullopt},
        {"symbol", 40001, {}, [](T& t) { return t.Text() != "Hello world"; }, std::nullopt, std::nullopt},
        {"centre", 35083, {}, [](T& t) { return t.state().m_paraFormat.m_align == 3; }, true, false},
        {"right", 35084, {}, [](T& t) { return t.state().m_paraFormat.m_align == 2; }, true, false},
        {"one-and-a-half spacing", 35090, {}, [](T& t) { return t.state().m_paraFormat.m_spacing == 5; }, true,
         false},
        {"increase indent", 35092, {}, [](T& t) { return t.state().m_paraFormat.m_leftIndent > 0; }, true, false},
        {"decrease indent", 35093, [](T& t) { t.doc().SetParaIndents(840, 840, 0); },
         [](T& t) { return t.state().m_paraFormat.m_leftIndent == 420; }, true, false},
        {"ruler", 35022, {}, [](T& t) { return !t.frame().GetMainView()->IsRulerShown(); }, true, false},
        {"format bar", 35021, {}, [](T& t) { return !t.frame().GetFormatBar()->IsWindowVisible(); }, true, false},
        {"extension bar", 35023, {}, [](T& t) { return !t.frame().GetExtensionBar()->IsWindowVisible(); }, true,
         false},
        {"spelling marks", 37911, {}, [](T& t) { return t.frame().IsSpellMarks(); }, std::nullopt, std::nullopt,
         true},
        {"show revisions", 32771, [](T& t) { t.doc().SetHasRevisions(true); },
         [](T& t) { return !t.doc().IsRevisionsShown(); }, true, false},
        {"show annotations", 32772, {}, [](T& t) { return !t.doc().IsAnnotationsShown(); }, std::nullopt,
         std::nullopt},
        {"zoom combo", 35037, [](T& t) { t.frame().GetZoomCombo()->SetCurSel(0); },
         [](T& t) { return t.doc().GetZoom() == 2.0; }, std::nullopt, std::nullopt},
        {"size combo", 35063,
         [](T& t) {
             // Picks the size item by its data, 420, not by a fixed index, so the row does not
             // depend on the order of the list.
             plat::ComboBox& sizes = *t.frame().GetSizeCombo();
             for (int i = 0; i < sizes.GetCount(); ++i)
                 if (sizes.GetItemData(i) == 420) sizes.SetCurSel(i);
         },
         [](T& t) { return t.CharAt(0).m_size == 420 && t.CharAt(5).m_size != 420; }, std::nullopt, std::nullopt},
        // Print and preview, a read-only document too, with "PDF 文件" the default printer.
        {"print", 57607,
         [](T&) {
             // The modal log is cleared after the printer is set, so PrintDialogsRun counts only
             // the dialogs that the print command itself opens.
             T::OnePrinter();
             plat::ClearModalLog();
         },
         [](T&) { return T::PrintDialogsRun() > 0; }, true, true, true},
        {"print preview", 57609, [](T&) { T::OnePrinter(); },
         [](T& t) {
             // Open once sent; closed again for the next row.
             const bool open = t.frame().GetMainView()->GetPreview() != nullptr;
             t.frame().GetMainView()->ClosePreview();
             return open;
         },
         true, true, true},
    };
    // The same vector with its lambdas is returned on every call.
    return cases;
}

TEST_F(FrameCommandsTest, EachCommandOnAnEditableAndAReadOnlyDocument)
{
    // Each row runs twice, first on an editable document and then on a read-only one. Every run
    // starts again from Reset.
    for (const CommandCase& c : CommandCases()) {
        for (const bool readOnly : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (readOnly ? " (read-only)" : " (editable)"));
            Reset();
            // The bars, the ruler, the revisions and the annotations are shown, and the spelling
            // marks turned off, before each run. The toggle rows then always start from the same
            // side and their acted checks see a real change.
            frame().GetFormatBar()->ShowWindow(plat::kSwShow);
            frame().GetExtensionBar()->ShowWindow(plat::kSwShow);
            frame().GetMainView()->ShowRuler(true);
            frame().SetSpellMarks(false);
            doc().SetRevisionsShown(true);
            doc().SetAnnotationsShown(true);
            // prepare runs before the document becomes read-only, so it can still edit, for
            // example make the bold step that undo needs.
            if (c.prepare) c.prepare(*this);
            doc().SetReadOnly(readOnly);
            const plat::CommandUi ui = Update(c.id);
            const std::optional<bool> expected = readOnly ? c.enabledReadOnly : c.enabledEditable;
            // Compared as optionals: a nullopt row demands that no update handler set the enabled
            // state at all.
            EXPECT_EQ(ui.Enabled(), expected);
            if (!c.acted) continue;
            // acted must be false before the command. Otherwise a row whose condition already held
            // would pass without the command doing anything.
            ASSERT_FALSE(c.acted(*this)) << "so before the command";
            Send(c.id);
            plat::PumpMessages();
            // Expects a change on the editable run, and on the read-only run only for rows marked
            // actsReadOnly. For example, "cut" on a read-only document leaves "Hello world", so
            // acted stays false as required.
            EXPECT_EQ(c.acted(*this), !readOnly || c.actsReadOnly);
        }
    }
}

TEST_F(FrameCommandsTest, PrintCommandsAskForAPrinterOnceEachAndNeedABody)
{
    // Each command caches its own printer answer until CQlMain::ForgetPrinterAnswers is called.
    // This test walks through that caching.
    const unsigned print = 57607, preview = 57609;
    // An empty destination list, with the cached answers dropped so that the next update asks
    // again.
    const auto noPrinter = [] {
        plat::SetPrintDestinationsForTest(std::vector<plat::PrintDestination>{});
        CQlMain::ForgetPrinterAnswers();
    };
    // Without a printer both stay disabled, even once one appears.
    noPrinter();
    EXPECT_FALSE(Enabled(print));
    EXPECT_FALSE(Enabled(preview));
    plat::PrintDestination file;
    file.name = plat::kPdfFileDestination;
    file.isFile = true;
    file.isDefault = true;
    plat::SetPrintDestinationsForTest(std::vector<plat::PrintDestination>{file});
    // Still disabled although a printer now exists: both commands were answered while none
    // existed, and the answer stays.
    EXPECT_FALSE(Enabled(print));
    EXPECT_FALSE(Enabled(preview));
    // Each command keeps its own answer: preview, first asked once the printer is there,
    // finds it.
    noPrinter();
    EXPECT_FALSE(Enabled(print));
    plat::SetPrintDestinationsForTest(std::vector<plat::PrintDestination>{file});
    EXPECT_TRUE(Enabled(preview));
    EXPECT_FALSE(Enabled(print));
    // With a printer: enabled while the body holds something.
    OnePrinter();
    EXPECT_TRUE(Enabled(print));
    EXPECT_TRUE(Enabled(preview));
    // An empty body turns both items off even though a printer exists.
    Reset(u"", 0);
    EXPECT_FALSE(Enabled(print));
    EXPECT_FALSE(Enabled(preview));
}

TEST_F(FrameCommandsTest, OnlyAChoiceInAComboIsItsCommand)
{
    plat::ComboBox& sizes = *frame().GetSizeCombo();
    int big = -1;
    for (int i = 0; i < sizes.GetCount(); ++i)
        if (sizes.GetItemData(i) == 420) big = i;
    // The test depends on an item with data 420. Asserting first stops a missing item from being
    // passed on as index -1.
    ASSERT_GE(big, 0);
    sizes.SetCurSel(big);
    // Builds the WM_COMMAND a combo sends: the size combo's command id in the low word, the
    // notification code in the high word, and the combo itself as lParam.
    const auto notify = [&](unsigned code) {
        plat::SendMessage(m_frame.get(), plat::kWmCommand, plat::MakeWParam(CQlMain::kCmdSizeCombo, code),
                          reinterpret_cast<plat::LParam>(&sizes));
    };
    // Dropping the list down and closing it again must not apply the size. The checks after the
    // combo's own round trip show the text still at 210 with no undo step.
    notify(plat::kCbnDropDown);
    notify(plat::kCbnCloseUp);
    // The same from the combo itself, through the bar it sits on.
    sizes.ShowDropDown(true);
    sizes.ShowDropDown(false);
    plat::PumpMessages();
    EXPECT_EQ(CharAt(0).m_size, 210);
    EXPECT_FALSE(doc().CanUndo());
    // Only a selection change applies the size. "Hello" becomes 420, while the space at index 5
    // keeps 210 because it lies outside the selection.
    notify(plat::kCbnSelChange);
    EXPECT_EQ(CharAt(0).m_size, 420);
    EXPECT_EQ(CharAt(5).m_size, 210) << "the selection only";
}

TEST_F(FrameCommandsTest, BarTooltipsAreTheCommandStringsAfterTheLineBreak)
{
    for (const auto& [id, text] : std::vector<std::pair<int, plat::String>>{
             {57643, u"撤消"}, {32787, u"查找/替换"}, {35011, u""}}) {
        // Made with its text rather than given it after: GCC 12 at -O3 takes a short
        // literal assigned to the text for a read past its end (-Wstringop-overread).
        plat::ToolTipTextRequest request{.header = {.idFrom = id, .code = plat::kTtnNeedText}, .text = u"stale"};
        // A return of 1 means the frame handled the notification. For 35011, which has no string,
        // the text becomes empty, so "stale" never survives.
        EXPECT_EQ(plat::SendMessage(m_frame.get(), plat::kWmNotify, 0, reinterpret_cast<plat::LParam>(&request)), 1);
        EXPECT_EQ(request.text, text) << id;
    }
}

TEST_F(FrameCommandsTest, TheIdleTickGivesTheBarButtonsTheirState)
{
    // Reads the style bits of a format-bar button found by its command id.
    CToolBarEx& bar = *frame().GetFormatBar();
    const auto style = [&bar](unsigned id) { return bar.GetButtonStyle(bar.CommandToIndex(static_cast<int>(id))); };
    // Masks for the disabled and checked bits of a button style.
    constexpr unsigned kDisabled = 0x40000;
    constexpr unsigned kChecked = 0x10000;
    // Bold applied by command. The button styles are read only after the clock moves one idle
    // period and messages are pumped, so the idle update has run first.
    Send(35065);
    plat::AdvanceClock(CQlMain::kIdlePeriodMs);
    plat::PumpMessages();
    // The bold step makes undo available. Redo stays disabled because nothing has been undone.
    EXPECT_EQ(style(35065) & (kDisabled | kChecked), kChecked) << "bold, checked";
    EXPECT_EQ(style(57643) & kDisabled, 0u) << "undo";
    EXPECT_EQ(style(57644) & kDisabled, kDisabled) << "redo";

    // After read-only is set, another idle tick must disable bold, undo, the alignment button,
    // increase indent and the two popup buttons. The find popup stays enabled.
    doc().SetReadOnly(true);
    plat::AdvanceClock(CQlMain::kIdlePeriodMs);
    plat::PumpMessages();
    for (const unsigned id : {35065u, 57643u, 35080u, 35092u, 32770u, 35020u})
        EXPECT_EQ(style(id) & kDisabled, kDisabled) << id;
    EXPECT_EQ(style(32787) & kDisabled, 0u) << "find stays";
}

TEST_F(FrameCommandsTest, ReferenceSelectAllFollowsTheMainDocumentsReadOnlyFlag)
{
    CQlDoc& reference = *frame().GetReferenceDoc();
    CDocBody& text = *reference.GetBody();
    // Puts text into the reference document so that select-all has something to select.
    text.SetCaret(CTextPos(0, text.GetName()));
    text.InsertItemsAtCaret(u"reference");
    EXPECT_TRUE(Enabled(35013));
    Send(35013);
    EXPECT_TRUE(text.HasSelection());

    // Moving the caret back to 0 drops the selection. A selection seen afterwards could only come
    // from the command.
    text.SetCaret(CTextPos(0, text.GetName()));
    doc().SetReadOnly(true);
    // Although the command acts on the reference document, the main document's read-only flag
    // disables it and stops it from acting.
    EXPECT_FALSE(Enabled(35013));
    Send(35013);
    EXPECT_FALSE(text.HasSelection());
}

TEST_F(FrameCommandsTest, ChoosingTheUnderlineKindInForceRemovesTheUnderline)
{
    for (const unsigned id : {35068u, 35069u, 35070u}) {
        SCOPED_TRACE(id);
        // For 35068, 35069 and 35070 the kinds are 1, 2 and 3, matching the m_underline value each
        // command sets.
        const std::uint8_t kind = static_cast<std::uint8_t>(id - 35067);
        Reset();
        EXPECT_FALSE(Checked(id));
        // Sending the same kind twice first sets it and then removes it. The underline button
        // 35067 is checked for any nonzero kind.
        Send(id);
        EXPECT_EQ(CharAt(0).m_underline, kind);
        EXPECT_TRUE(Checked(id));
        EXPECT_TRUE(Checked(35067)) << "the underline button shows any kind";
        Send(id);
        EXPECT_EQ(CharAt(0).m_underline, 0);
        EXPECT_FALSE(Checked(id));
        EXPECT_FALSE(Checked(35067));
    }
    // The button itself switches any kind off, and single underline on.
    Reset();
    // Sets kind 3 first. The button then clears any kind to 0, and a second press sets single
    // underline, 1.
    Send(35070);
    Send(35067);
    EXPECT_EQ(CharAt(0).m_underline, 0);
    Send(35067);
    EXPECT_EQ(CharAt(0).m_underline, 1);
}

TEST_F(FrameCommandsTest, IndentStepsStayInsideTheTextAreaAndAboveZero)
{
    // One indent step is twice the current character size: a size of 210 gives a step of 420.
    const int width = doc().GetTextAreaSize().cx;
    const int step = 2 * state().m_charFormat.m_size;
    ASSERT_GT(step, 0);
    // A right indent that leaves exactly three steps: the third would touch the edge.
    const int right = width - 3 * step;
    doc().SetParaIndents(0, 0, right);
    std::vector<int> lefts;
    for (int i = 0; i < 4; ++i) {
        Send(35092);
        const CParaFormat& para = state().m_paraFormat;
        // Both indents must stay strictly inside the room the right indent leaves. The right
        // indent itself must not change.
        EXPECT_LT(para.m_firstIndent, width - right);
        EXPECT_LT(para.m_leftIndent, width - right);
        EXPECT_EQ(para.m_rightIndent, right);
        lefts.push_back(para.m_leftIndent);
    }
    // Four increases give step, 2 × step, then stay at 2 × step. The third and fourth would reach
    // the edge.
    EXPECT_EQ(lefts, (std::vector<int>{step, 2 * step, 2 * step, 2 * step}));
    // The first-line indent stops by itself where it would pass the edge.
    doc().SetParaIndents(2 * step, 0, right);
    Send(35092);
    EXPECT_EQ(state().m_paraFormat.m_firstIndent, 2 * step);
    EXPECT_EQ(state().m_paraFormat.m_leftIndent, step);

    // Four decreases from a first-line indent of 2 × step and a left indent of step give step, 0,
    // 0, 0 for the first line, and the left goes to 0 with it.
    std::vector<int> firsts;
    for (int i = 0; i < 4; ++i) {
        Send(35093);
        firsts.push_back(state().m_paraFormat.m_firstIndent);
    }
    EXPECT_EQ(firsts, (std::vector<int>{step, 0, 0, 0}));
    EXPECT_EQ(state().m_paraFormat.m_leftIndent, 0);
    // Half a step from 0: the decrease clamps at 0 instead of going negative.
    doc().SetParaIndents(step / 2, 0, 0);
    Send(35093);
    EXPECT_EQ(state().m_paraFormat.m_firstIndent, 0) << "a part step ends at 0, not below";
}

TEST_F(FrameCommandsTest, IndentCommandsAreDisabledWhileAnObjectIsSelected)
{
    EXPECT_TRUE(Enabled(35092));
    // An object is added and selected in the body. The indent commands then no longer apply,
    // although the text selection is still there.
    auto object = std::make_unique<PlainObject>(&doc());
    object->m_bounds = plat::Rect(0, 3000, 1000, 4000);
    object->SetSelected(true);
    body().AddObject(std::move(object));
    EXPECT_FALSE(Enabled(35092));
    EXPECT_FALSE(Enabled(35093));
}

TEST_F(FrameCommandsTest, PlacementCommandsActOnTheSelectedObject)
{
    // The placement commands form one contiguous range of ids, from kCmdMoveUpLayer to
    // kCmdObjectProperties. With no object selected, every one of them is disabled.
    for (unsigned id = kCmdMoveUpLayer; id <= kCmdObjectProperties; ++id) EXPECT_FALSE(Enabled(id)) << id;
    auto made = std::make_unique<PlainObject>(&doc());
    made->m_bounds = plat::Rect(0, 3000, 1000, 4000);
    made->SetSelected(true);
    CFloatObject* object = body().AddObject(std::move(made));
    for (unsigned id = kCmdMoveUpLayer; id <= kCmdObjectProperties; ++id) EXPECT_TRUE(Enabled(id)) << id;
    struct Step {
        unsigned id;
        int layer;
    };
    // Layers after each step in turn: to the top 4, down one 3, to the bottom 0, up one 1.
    for (const Step& step : {Step{kCmdMoveToTop, 4}, Step{kCmdMoveDownLayer, 3}, Step{kCmdMoveToBottom, 0},
                             Step{kCmdMoveUpLayer, 1}}) {
        Send(step.id);
        EXPECT_EQ(object->m_layer, step.layer) << step.id;
    }
    // The placement steps count as changes to the document.
    EXPECT_TRUE(doc().IsModified());
    // A read-only document: the items are disabled and the commands do nothing.
    doc().SetReadOnly(true);
    EXPECT_FALSE(Enabled(kCmdMoveToTop));
    // On a read-only document, move-to-top leaves the layer at 1, where the last step put it.
    Send(kCmdMoveToTop);
    EXPECT_EQ(object->m_layer, 1);
}

// "ab cd|  ef gh": a0 b1 _2 c3 d4 |5 _6 _7 e8 f9 _10 g11 h12, the final end at 13.
TEST_F(FrameCommandsTest, WordCountShowsThePositionAndParagraphRowsThenFocusesTheView)
{
    // Thirteen characters with one paragraph break, plus the final end, make 14 items. The
    // assertion pins that before any position is used.
    Reset(u"ab cd\r  ef gh", 0);
    ASSERT_EQ(body().GetCount(), 14);
    SetCaret(10);
    // Installs the frame's word-count dialog so that command 37920 has a dialog to show.
    InstallWordCountDialog(m_frame.get());
    const auto send = [this] {
        std::vector<std::vector<std::string>> rows;
        // Answers only the word-count dialog. It copies every list row cell by cell as UTF-8
        // strings, presses OK, and returns nullopt so that the pressed button closes the dialog.
        plat::AnswerNextModal([&rows](const plat::ModalRecord& run) -> std::optional<int> {
            plat::Dialog* d = plat::DialogOf(run);
            if (!d || d->GetTemplate().id != kIddTextCount) return std::nullopt;
            const auto* list = d->GetItem<plat::ListView>(kIdcTextCountList);
            for (int row = 0; list && row < list->GetItemCount(); ++row) {
                rows.emplace_back();
                for (int column = 0; column < list->GetColumnCount(); ++column)
                    rows.back().push_back(plat::Utf16ToUtf8(list->GetItemText(row, column)));
            }
            d->PressButton(plat::kIdOk);
            return std::nullopt;
        });
        // The focus goes to the host before each send. The focus check afterwards then proves that
        // the command moved it.
        plat::SetFocus(&m_host);
        Send(37920);
        plat::PumpMessages();
        // Drops the answer when no dialog took it, as on the read-only document, so it cannot
        // answer a later modal run.
        plat::ClearModalAnswers();
        return rows;
    };
    using Rows = std::vector<std::vector<std::string>>;
    EXPECT_TRUE(Enabled(37920));
    // With only a caret, the dialog shows two rows: the position and the paragraph. A selection
    // replaces them with a single row.
    EXPECT_EQ(send(), (Rows{{"当前位置", "0", "6", "3", "1", "0", "1"}, {"当前段落", "0", "4", "2", "1", "0", "0"}}));
    // The main view takes the focus and passes it on to the window that takes the page's keys.
    EXPECT_EQ(plat::GetFocus(), frame().GetMainView()->GetControlWindow()) << "the main view has the focus afterwards";

    Select(3, 9);
    EXPECT_EQ(send(), (Rows{{"当前选择", "0", "3", "2", "0", "0", "1"}})) << "c, d, the end, two spaces, e";

    // Refused while the document is read-only, and while a selected object takes no text.
    doc().SetReadOnly(true);
    EXPECT_FALSE(Enabled(37920));
    // No dialog opens on a read-only document, so the collected rows stay empty.
    EXPECT_EQ(send(), Rows{});
    doc().SetReadOnly(false);
    auto object = std::make_unique<PlainObject>(&doc());
    object->m_bounds = plat::Rect(0, 3000, 1000, 4000);
    object->SetSelected(true);
    body().AddObject(std::move(object));
    EXPECT_FALSE(Enabled(37920));
    // Sets the word-count dialog to an empty one, so tests that run later do not reach the dialog
    // installed above.
    SetWordCountDialog({});
}

TEST_F(FrameCommandsTest, BoldTogglesAndItsCheckFollowsTheCaret)
{
    EXPECT_FALSE(Checked(35065));
    // Bold applies to the selected "Hello". Its check follows the format at the caret.
    Send(35065);
    EXPECT_EQ(CharAt(0).m_bold, 1);
    EXPECT_TRUE(Checked(35065));
    // The canvas takes the keys, so the key presses move the body caret.
    plat::SetFocus(&canvas());
    // Into the plain word, then back into the bold one.
    plat::PressKey(plat::kVkEnd);
    plat::PumpMessages();
    EXPECT_FALSE(Checked(35065));
    // Home and then two steps right put the caret at 2, inside the bold "Hello", and the check
    // comes back.
    plat::PressKey(plat::kVkHome);
    plat::PressKey(plat::kVkRight);
    plat::PressKey(plat::kVkRight);
    plat::PumpMessages();
    EXPECT_TRUE(Checked(35065));
    // Bold again over the whole selection takes it off.
    Select(0, 5);
    Send(35065);
    EXPECT_EQ(CharAt(0).m_bold, 0);
    EXPECT_FALSE(Checked(35065));
}

TEST_F(FrameCommandsTest, FormatCommandsAndTheCombosFollowWhetherTheSelectionTakesFormats)
{
    // Enabled state of the Chinese font, Western font and size combos, in that order.
    const auto combosEnabled = [this] {
        return std::vector<bool>{frame().GetChineseFontCombo()->IsWindowEnabled(),
                                 frame().GetWesternFontCombo()->IsWindowEnabled(),
                                 frame().GetSizeCombo()->IsWindowEnabled()};
    };
    EXPECT_TRUE(Enabled(35065));
    EXPECT_EQ(combosEnabled(), std::vector<bool>(3, true));
    auto object = std::make_unique<PlainObject>(&doc());
    object->m_bounds = plat::Rect(0, 3000, 1000, 4000);
    object->SetSelected(true);
    body().AddObject(std::move(object));
    // The assertion makes sure the selected object really refuses formats before the disabled
    // items are checked.
    ASSERT_FALSE(doc().SelectionAcceptsFormat());
    for (const unsigned id : {35065u, 35066u, 35067u, 35068u, 35071u, 35080u, 35083u, 35085u, 35089u}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Enabled(id));
    }
    EXPECT_EQ(combosEnabled(), std::vector<bool>(3, false));
    // With the object deselected, a read-only document keeps bold and all three combos disabled
    // for its own reason.
    body().DeselectAll();
    doc().SetReadOnly(true);
    EXPECT_FALSE(Enabled(35065));
    EXPECT_EQ(combosEnabled(), std::vector<bool>(3, false));
}

TEST_F(FrameCommandsTest, AlignmentAndSpacingItemsAreCheckedByTheCodeInForce)
{
    struct Row {
        unsigned id;
        bool alignment;
        std::uint8_t code;
    } const rows[] = {
        {35081, true, 4}, {35082, true, 1}, {35083, true, 3}, {35084, true, 2},
        {35086, false, 1}, {35087, false, 2}, {35088, false, 3}, {35089, false, 4}, {35090, false, 5},
    };
    // Each command sets its code. Within its own group (alignment or spacing), only its item is
    // then checked. The items of the other group are not compared against it.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        Send(row.id);
        const CParaFormat& para = state().m_paraFormat;
        EXPECT_EQ(row.alignment ? para.m_align : para.m_spacing, row.code);
        for (const Row& other : rows)
            if (other.alignment == row.alignment) {
                EXPECT_EQ(Checked(other.id), other.id == row.id) << other.id;
            }
    }
    // The buttons apply the code in force again, to a new selection.
    Select(6, 11);
    Send(35080);
    Send(35085);
    EXPECT_EQ(state().m_paraFormat.m_align, 2);
    EXPECT_EQ(state().m_paraFormat.m_spacing, 5);
}

TEST_F(FrameCommandsTest, CreationToolButtonsAreCheckedWhileTheirKindIsPending)
{
    const unsigned tools[] = {35041, 35042, 35043, 35046, 35044, 33271};
    const std::uint16_t types[] = {kNodeImage, kNodeVideo, kNodeAudio, kNodeChart, kNodeTable, kNodeTextShape};
    // tools[k] goes with types[k]. While type k is pending, only button k is checked.
    for (size_t k = 0; k < std::size(types); ++k) {
        SCOPED_TRACE(tools[k]);
        state().SetCreationTracker(std::make_unique<PendingTool>(types[k]));
        for (size_t j = 0; j < std::size(tools); ++j) EXPECT_EQ(Checked(tools[j]), j == k) << tools[j];
    }
    // With no creation pending, every tool is enabled. A read-only document disables them all.
    state().DeleteCreationTracker();
    for (const unsigned id : tools) EXPECT_TRUE(Enabled(id)) << id;
    doc().SetReadOnly(true);
    for (const unsigned id : tools) EXPECT_FALSE(Enabled(id));
}

TEST_F(FrameCommandsTest, ReferencePaneItemNeedsAnOpenReference)
{
    frame().ShowReferencePane(false);
    // With no reference document open, the pane item is both disabled and unchecked.
    EXPECT_FALSE(Enabled(35024));
    EXPECT_FALSE(Checked(35024));
    frame().SetReferenceOpen(true);
    EXPECT_TRUE(Enabled(35024));
    // The item shows and hides the pane, and its check follows the pane.
    Send(35024);
    EXPECT_TRUE(frame().IsReferencePaneShown());
    EXPECT_TRUE(Checked(35024));
    // The pane's item does not follow the main document's read-only flag.
    doc().SetReadOnly(true);
    EXPECT_TRUE(Enabled(35024));
    Send(35024);
    EXPECT_FALSE(frame().IsReferencePaneShown());
}

TEST_F(FrameCommandsTest, PopupsShowTheStateAndOpenUnderTheirButton)
{
    // Fixes the view state, so the view popup shows a checked ruler, an unchecked extension bar, a
    // grey reference item and unchecked spelling marks.
    frame().ShowReferencePane(false);
    frame().GetFormatBar()->ShowWindow(plat::kSwShow);
    frame().GetExtensionBar()->ShowWindow(plat::kSwHide);
    frame().GetMainView()->ShowRuler(true);
    frame().SetSpellMarks(false);
    const Tracked view = TrackPopup(35020);
    EXPECT_EQ(view.rows, (std::vector<std::string>{"35022 标尺 (checked)", "-", "35023 扩展工具栏", "-",
                                                   "35024 参考文档 (grey)", "-", "37911 拼写检查"}));
    CToolBarEx& bar = *frame().GetFormatBar();
    plat::Rect button;
    // The popup opens at the bottom-left corner of its button, converted to screen coordinates.
    bar.GetItemRect(bar.CommandToIndex(35020), button);
    EXPECT_EQ(view.at, bar.ClientToScreen(plat::Point(button.left, button.bottom)));

    // With no revisions, the revisions item is grey. With annotations hidden, the next item offers
    // to show them.
    doc().SetHasRevisions(false);
    doc().SetRevisionsShown(true);
    doc().SetAnnotationsShown(false);
    const Tracked revisions = TrackPopup(32770);
    EXPECT_EQ(revisions.rows,
              (std::vector<std::string>{"32771 隐藏修订 (grey)", "-", "32772 显示批注", "-", "32773 插入批注"}));

    const Tracked find = TrackPopup(32787);
    EXPECT_EQ(find.rows, (std::vector<std::string>{"57636 查找", "-", "57641 替换"}));
    // The find popup opens on a read-only document too, with replace grayed; the other two
    // do not open. With the format bar hidden the popup opens at the origin.
    doc().SetReadOnly(true);
    frame().GetFormatBar()->ShowWindow(plat::kSwHide);
    const Tracked readOnlyFind = TrackPopup(32787);
    EXPECT_EQ(readOnlyFind.rows, (std::vector<std::string>{"57636 查找", "-", "57641 替换 (grey)"}));
    EXPECT_EQ(readOnlyFind.at, plat::Point(0, 0));
    // The view popup and the revisions popup stay closed on a read-only document, so no rows are
    // recorded.
    EXPECT_TRUE(TrackPopup(35020).rows.empty());
    EXPECT_TRUE(TrackPopup(32770).rows.empty());
}

TEST_F(FrameCommandsTest, ZoomComboSendsTheZoomCommandOfItsItem)
{
    plat::ComboBox& zoom = *frame().GetZoomCombo();
    // The seven items map in order onto the zooms below, from the largest to the smallest.
    ASSERT_EQ(zoom.GetCount(), 7);
    const double zooms[] = {2.0, 1.5, 1.25, 1.0, 0.75, 0.5, 0.25};
    // Walks from the last item to the first, so every send moves the zoom to a new value.
    for (int i = 6; i >= 0; --i) {
        zoom.SetCurSel(i);
        Send(CQlMain::kCmdZoomCombo);
        EXPECT_EQ(doc().GetZoom(), zooms[i]) << i;
    }
    // After a zoom is chosen, the keyboard focus goes back to the host control.
    EXPECT_EQ(plat::GetFocus(), &m_host) << "the keyboard goes back to the control";
}

// The sentence checker's dialogs, answering nothing: a run that finds no error never asks.
class NoDialogs : public CSpellCheckUi {
public:
    // Counts every question and answers with an exit code at once. Any run that reaches a dialog
    // therefore stops and leaves a nonzero count.
    int AskWord(const plat::String&, const std::vector<plat::String>&, plat::Point&, plat::String&) override
    {
        ++asked;
        return kWordExit;
    }
    int AskSentence(const plat::String&, const std::vector<plat::String>&, plat::Point&, plat::String&) override
    {
        ++asked;
        return kSentenceExit;
    }
    int asked = 0;
};

TEST_F(FrameCommandsTest, SpellCheckRunsWithTheInstalledDialogs)
{
    ASSERT_NE(frame().GetSpellCheckUi(), nullptr) << "the frame's own dialogs from its creation";
    // With no dialogs installed, the spell check cannot ask anything. Its item is disabled and
    // sending it shows no message box.
    frame().SetSpellCheckUi(nullptr);
    EXPECT_FALSE(Enabled(37900)) << "nothing to ask the user with";
    Send(37900);
    EXPECT_TRUE(plat::GetMessageBoxLog().empty());

    NoDialogs dialogs;
    frame().SetSpellCheckUi(&dialogs);
    EXPECT_TRUE(Enabled(37900));
    // No checker library at the path: the run finds nothing and says so.
    frame().SetSentenceCheckerPath(u"/nonexistent/checker.so");
    Send(37900);
    ASSERT_EQ(plat::GetMessageBoxLog().size(), 1u);
    EXPECT_EQ(plat::GetMessageBoxLog()[0].text, u"拼写检查完成。");
    EXPECT_EQ(dialogs.asked, 0);

    // Clearing the modal log also empties the message-box log. The read-only check below relies on
    // that to see that nothing new was shown.
    plat::ClearModalLog();
    doc().SetReadOnly(true);
    EXPECT_FALSE(Enabled(37900));
    Send(37900);
    EXPECT_TRUE(plat::GetMessageBoxLog().empty());
    // Detaches the local NoDialogs before it goes out of scope, so the frame keeps no pointer to
    // it.
    frame().SetSpellCheckUi(nullptr);
}

// The table commands reach the selected table: the split and the border dialogs run from
// their items, which are disabled without a table; each is undone.
TEST_F(FrameCommandsTest, TableCommandsRunOnTheSelectedTable)
{
    // The table kind must be registered before CTableObject objects are added to the body. It is
    // unregistered at the end.
    RegisterTableKind();
    struct Case {
        const char* what;
        unsigned id;
        std::function<void(plat::Dialog&)> answer; // null: no dialog
        std::function<bool(const CTableGrid&)> done;
    };
    // Each row's done check is false on a fresh 2 × 2 grid. Splitting into 2 columns gives 3.
    // Deleting a column leaves 1 × 2. Bottom alignment stores 64.
    const Case cases[] = {
        {"split", 37808, [](plat::Dialog& d) { EXPECT_TRUE(d.ChooseRow(kIdcSplitColumns, u"2")); },
         [](const CTableGrid& g) { return g.GetColumns() == 3; }},
        {"borders", 37814,
         [](plat::Dialog& d) {
             EXPECT_TRUE(d.PressButton(kIdcBorderTop));
             EXPECT_TRUE(d.ChooseRow(kIdcBorderStyleList, u"LNSTYLE_NONE"));
         },
         [](const CTableGrid& g) { return g.GetHorizontalLine(0, 0)->m_style == kLineNone; }},
        {"insert row", 37801, {}, [](const CTableGrid& g) { return g.GetRows() == 3; }},
        {"delete column", 37804, {}, [](const CTableGrid& g) { return g.GetColumns() == 1 && g.GetRows() == 2; }},
        {"bottom alignment", 37813, {}, [](const CTableGrid& g) { return g.GetCell(0, 0)->m_verticalAlign == 64; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        EXPECT_FALSE(Enabled(c.id)) << "no table selected";
        auto made = std::make_unique<CTableObject>(&doc(), nullptr);
        // A 2 × 2 grid at (2000, 3000), sized by the table's own width and height and laid out
        // before it is selected.
        made->CreateGrid(2, 2);
        made->m_bounds = plat::Rect(2000, 3000, 2000 + made->m_width, 3000 + made->m_height);
        made->RecalcLayout();
        made->SetSelected(true);
        auto* table = static_cast<CTableObject*>(body().AddObject(std::move(made)));
        // The current cell and the range end are both (0, 0), so the commands work on a single
        // cell.
        state().m_currentCell = state().m_rangeEndCell = CCellPos(0, 0);
        EXPECT_TRUE(Enabled(c.id));
        if (c.answer) {
            // A run that is not a dialog is cancelled. Otherwise the row's choices are made, OK is
            // pressed, and nullopt leaves the result to the button.
            plat::AnswerNextModal([answer = c.answer](const plat::ModalRecord& run) -> std::optional<int> {
                plat::Dialog* d = plat::DialogOf(run);
                if (!d) return plat::kIdCancel;
                answer(*d);
                d->PressButton(plat::kIdOk);
                return std::nullopt;
            });
        }
        Send(c.id);
        // No answer left pending shows the dialog really opened. Rows without a dialog queue
        // nothing, so the check passes for them too.
        EXPECT_EQ(plat::PendingModalAnswers(), 0u);
        EXPECT_TRUE(c.done(*table->GetGrid()));
        EXPECT_TRUE(doc().CanUndo());
        doc().SetReadOnly(true);
        EXPECT_FALSE(Enabled(c.id)) << "read-only";
        doc().SetReadOnly(false);
        // After the undo, the grid is read through the body's only object and must be back to 2 ×
        // 2 with the row's change gone.
        doc().EditUndo();
        ASSERT_EQ(body().GetObjectCount(), 1);
        const CTableGrid& back = *static_cast<CTableObject*>(body().GetObject(0))->GetGrid();
        EXPECT_EQ(back.GetRows(), 2) << "undone";
        EXPECT_EQ(back.GetColumns(), 2) << "undone";
        EXPECT_FALSE(c.done(back)) << "undone";
    }
    // Clears any unused answer and removes the registered kinds, so later tests start without
    // them.
    plat::ClearModalAnswers();
    UnregisterDocObjects();
}

// The frame's spelling engine marks "recieve" while the marks are on.
class FrameSpellingTest : public FrameCommandsTest {
protected:
    void SetUp() override
    {
        FrameCommandsTest::SetUp();
        // The marks depend on a bound spelling engine. The text has no selection, and the focus
        // goes to the canvas, which paints the marks.
        ASSERT_TRUE(frame().GetSpellEngine().IsBound()) << "the spelling library of bin/";
        Reset(u"I recieve it", 0);
        plat::SetFocus(&canvas());
    }
    // Item 4 is "c" (I, space, r, e, c), a letter inside "recieve", so its mark stands for the
    // word's.
    bool WordMarked() const { return body().GetItem(4)->GetMisspelt() != nullptr; }
    void Paint()
    {
        // Asks the canvas for a repaint and pumps messages so the paint runs.
        canvas().RequestRepaint();
        plat::PumpMessages();
    }
};

TEST_F(FrameSpellingTest, MarksToggleClearsTheMarksAndRepaints)
{
    // Turning the marks on sets the flag and requests a paint. The mark itself appears only once
    // the paint runs.
    Send(37911);
    EXPECT_TRUE(frame().IsSpellMarks());
    EXPECT_TRUE(Checked(37911));
    EXPECT_TRUE(canvas().NeedsPaint());
    plat::PumpMessages();
    EXPECT_TRUE(WordMarked()) << "marked by the paint";

    // Turning the marks off clears them at once and requests a repaint. The repaint after that
    // must not bring them back.
    Send(37911);
    EXPECT_FALSE(frame().IsSpellMarks());
    EXPECT_FALSE(Checked(37911));
    EXPECT_FALSE(WordMarked());
    EXPECT_TRUE(canvas().NeedsPaint());
    Paint();
    EXPECT_FALSE(WordMarked()) << "no marks come back while the flag is off";
}

TEST_F(FrameSpellingTest, ASuggestionReplacesTheWordAsOneUndoStep)
{
    Send(37911);
    plat::PumpMessages();
    ASSERT_TRUE(WordMarked());
    const CTextItem* item = body().GetItem(4);
    // The centre of item 4, converted from twips to pixels.
    const plat::Point desk(doc().TwipsToPixels(item->GetLeft() + item->GetDrawnWidth() / 2),
                           doc().TwipsToPixels(item->GetTop() + item->GetHeight() / 2));
    // Subtracting the scroll offset turns the point into canvas client coordinates, which are then
    // taken to screen for the right-click.
    const plat::Point offset = canvas().GetScrollOffset();
    // Answers the context popup with the command of its "receive" item. If that item is missing,
    // the answer is 0 and nothing is chosen.
    plat::AnswerNextModal([](const plat::ModalRecord& run) -> std::optional<int> {
        if (run.kind != plat::ModalKind::kPopupMenu || !run.menu) return std::nullopt;
        return static_cast<int>(run.menu->FindCommand(u"receive").value_or(0));
    });
    plat::PostMouseInput(m_host, plat::kWmRButtonDown,
                         canvas().ClientToScreen(plat::Point(desk.x - offset.x, desk.y - offset.y)));
    plat::PumpMessages();
    EXPECT_EQ(Text(), "I receive it");
    EXPECT_EQ(frame().GetCursorSet().GetLastCode(), 1);
    // A single undo brings back "recieve", and nothing is left to undo: the replacement was one
    // step.
    doc().EditUndo();
    EXPECT_EQ(Text(), "I recieve it");
    EXPECT_FALSE(doc().CanUndo()) << "one step";
}

// ---- the drawing, dialog and palette commands ----

// The frame over documents in the states the commands' items follow; drawn objects are
// real shapes and text shapes.
class FrameDrawingTest : public FrameCommandsTest {
public:
    void SetUp() override
    {
        FrameCommandsTest::SetUp();
        // The drawing kinds must be registered before real shapes and text shapes go into the
        // body. TearDown undoes this and clears unused answers before the base teardown.
        RegisterDrawingKinds();
    }
    void TearDown() override
    {
        plat::ClearModalAnswers();
        UnregisterDocObjects();
        FrameCommandsTest::TearDown();
    }
    // The start and end line ends go to the shape through its source. The two points span the 1200
    // × 900 bounds.
    CShapeObject* AddShape(std::uint16_t code, int startEnd = 1, int endEnd = 1)
    {
        auto shape = std::make_unique<CShapeObject>(&doc(), nullptr, code);
        CNewObjectSource source;
        source.shapeCode = code;
        source.startLineEnd = static_cast<std::int16_t>(startEnd);
        source.endLineEnd = static_cast<std::int16_t>(endEnd);
        shape->TakeSource(source);
        shape->GetPoints().AddPoint(0, 0);
        shape->GetPoints().AddPoint(1200, 900);
        // Each new object sits 1500 further right than the previous one (the first at x 1500, the
        // second at 3000), so several objects do not overlap.
        const int x = 1500 + 1500 * body().GetObjectCount();
        shape->m_bounds = plat::Rect(x, 3000, x + 1200, 3900);
        shape->SetSelected(true);
        return static_cast<CShapeObject*>(body().AddObject(std::move(shape)));
    }
    // Returns null when the object at that index is not a shape.
    CShapeObject* ShapeOf(int index) const { return dynamic_cast<CShapeObject*>(body().GetObject(index)); }
    // A 1200 × 1200 text shape with border kind `kind`, 2 by default. Its text frame is built to
    // the text rectangle and aligned before the shape is selected.
    CTextShapeObject* AddTextShape(std::uint8_t kind = 2)
    {
        auto made = std::make_unique<CTextShapeObject>(&doc(), nullptr);
        const int x = 1500 + 1500 * body().GetObjectCount();
        made->m_bounds = plat::Rect(x, 3000, x + 1200, 4200);
        made->SetSize(1200, 1200);
        made->m_borderKind = kind;
        const plat::Rect r = made->GetTextRect();
        made->CreateFrame(r.Width(), r.Height(), 3);
        made->AlignTextFrame();
        made->SetSelected(true);
        return static_cast<CTextShapeObject*>(body().AddObject(std::move(made)));
    }
    // A selected 2 × 2 table whose cell (0, 0) has the caret, or with the whole grid as
    // the selected cell range (no focus text, as a range selection leaves it).
    CTableObject* AddTable(bool range)
    {
        auto made = std::make_unique<CTableObject>(&doc(), nullptr);
        made->CreateGrid(2, 2);
        made->m_bounds = plat::Rect(2000, 3000, 2000 + made->m_width, 3000 + made->m_height);
        made->RecalcLayout();
        made->SetSelected(true);
        auto* table = static_cast<CTableObject*>(body().AddObject(std::move(made)));
        // A range clears the focus object, as the range case described above needs. A single cell
        // activates the current cell instead.
        state().m_currentCell = CCellPos(0, 0);
        state().m_rangeEndCell = range ? CCellPos(1, 1) : CCellPos(0, 0);
        if (range) state().SetFocusObject(nullptr);
        else table->GetGrid()->ActivateCurrentCell();
        return table;
    }
    // The reference pane open on a document of its own text.
    void OpenReference()
    {
        // Places "reference" in the reference document with all nine characters selected, then
        // marks the reference as open.
        CDocBody& text = *frame().GetReferenceDoc()->GetBody();
        text.SetCaret(CTextPos(0, text.GetName()));
        text.InsertItemsAtCaret(u"reference");
        text.RelayoutWhole();
        text.SetSelection(CTextPos(9, text.GetName()), CTextPos(0, text.GetName()));
        frame().SetReferenceOpen(true);
    }
    void CloseReference()
    {
        // Empties the reference document and marks it closed, so reference items are off unless a
        // state opens it again.
        frame().GetReferenceDoc()->FileNew();
        frame().SetReferenceOpen(false);
    }
    // Runs the command with the next modal run answered by `answer` (the dialog, or the
    // popup menu's run); fails when nothing ran.
    void SendAnswered(unsigned id, std::function<int(const plat::ModalRecord&)> answer)
    {
        // ran shows whether the queued answer met any modal run at all.
        bool ran = false;
        plat::AnswerNextModal([&](const plat::ModalRecord& run) -> std::optional<int> {
            ran = true;
            return answer(run);
        });
        Send(id);
        plat::PumpMessages();
        EXPECT_TRUE(ran) << id << " showed nothing";
        // Drops the answer if nothing took it, so it cannot answer the next command.
        plat::ClearModalAnswers();
    }
};

// The document states of the update table, in its columns' order.
struct DocState {
    const char* name;
    std::function<void(FrameDrawingTest&)> make;
};

const std::vector<DocState>& DocStates()
{
    // The order must match the columns of the enabled strings below. Each make works on top of
    // Reset's default selection, which is why "selection" does nothing.
    static const std::vector<DocState> states = {
        {"empty", [](FrameDrawingTest& t) { t.Reset(u"", 0); }},
        {"caret", [](FrameDrawingTest& t) { t.Select(3, 3); }},
        {"selection", [](FrameDrawingTest&) {}},
        {"rectangle", [](FrameDrawingTest& t) { t.AddShape(0x1201, 0, 0); }},
        {"line", [](FrameDrawingTest& t) { t.AddShape(0x1101); }},
        {"several objects",
         [](FrameDrawingTest& t) {
             t.AddShape(0x1101);
             t.AddTextShape();
         }},
        {"text shape", [](FrameDrawingTest& t) { t.AddTextShape(); }},
        {"borderless text shape", [](FrameDrawingTest& t) { t.AddTextShape(1); }},
        {"text shape edited", [](FrameDrawingTest& t) { t.AddTextShape()->OnDrawn(); }},
        {"a cell", [](FrameDrawingTest& t) { t.AddTable(false); }},
        {"a cell range", [](FrameDrawingTest& t) { t.AddTable(true); }},
        {"pending tool", [](FrameDrawingTest& t) { t.doc().BeginInsertShapeCommand(32841); }},
        {"read-only", [](FrameDrawingTest& t) { t.doc().SetReadOnly(true); }},
        {"read-only with a line",
         [](FrameDrawingTest& t) {
             t.AddShape(0x1101);
             t.doc().SetReadOnly(true);
         }},
        {"a reference open", [](FrameDrawingTest& t) { t.OpenReference(); }},
    };
    return states;
}

// For each command, '1' where its item is enabled in the state of that column, '0' where
// it is disabled.
TEST_F(FrameDrawingTest, ItemsAreEnabledByTheDocumentState)
{
    // One character per state, in the order of DocStates(). For example, "line ends" is
    // 000010000000000, so it is enabled only in the fifth state, a selected line.
    struct Row {
        unsigned id;
        const char* name;
        const char* enabled; // empty, caret, selection, rectangle, line, several, text shape,
                             // borderless, text shape edited, a cell, a cell range, pending,
                             // read-only, read-only with a line, a reference open
    } const rows[] = {
        {33274, "line colour", "000111101000000"},
        {33276, "fill colour", "000101111000000"},
        {33330, "line style", "000111000000000"},
        {33370, "line ends", "000010000000000"},
        {33300, "text border", "000001111000000"},
        {35060, "font", "111000001111001"},
        {35072, "character colour picker", "111000001111001"},
        {32784, "date", "111000001101001"},
        {32783, "symbols", "111000001101001"},
        {35041, "insert picture", "111111111111001"},
        {35043, "insert sound", "111111111111001"},
        {57641, "replace", "011000001101001"},
        {57636, "find", "011000001101101"},
        {37810, "vertical alignment again", "000001111110000"},
        {57634, "copy", "001111110011111"},
        {35012, "copy from the reference", "000000000000001"},
        {35013, "select all of the reference", "000000000000001"},
        {35024, "reference pane", "000000000000001"},
    };
    const std::vector<DocState>& states = DocStates();
    for (const Row& row : rows) {
        // Checks the string length first. A missing digit would otherwise shift every later column
        // onto the wrong state.
        ASSERT_EQ(std::strlen(row.enabled), states.size()) << row.name;
        for (size_t k = 0; k < states.size(); ++k) {
            SCOPED_TRACE(std::string(row.name) + " in the state " + states[k].name);
            // Every cell of the table starts from Reset with the reference closed, so no state
            // leaks into the next one.
            Reset();
            CloseReference();
            states[k].make(*this);
            EXPECT_EQ(Enabled(row.id), row.enabled[k] == '1');
        }
    }
}

// ---- the spelling dialogs ----

// Answers the next spelling dialog: records its text, suggestions, replacement and
// position, lets `act` work on it, then presses the button.
struct SpellDialogSeen {
    std::string text;
    std::vector<std::string> suggestions;
    std::string replacement;
    plat::Point at;
    bool replaceEnabled = false;
};

void AnswerSpellDialog(int templateId, int button, std::vector<SpellDialogSeen>& seen,
                       std::function<void(plat::Dialog&)> act = {})
{
    // Answers only a dialog with the given template and returns nullopt for anything else. seen is
    // captured by reference and must outlive the run.
    plat::AnswerNextModal([templateId, button, &seen, act](const plat::ModalRecord& run) -> std::optional<int> {
        plat::Dialog* d = plat::DialogOf(run);
        if (!d || d->GetTemplate().id != templateId) return std::nullopt;
        SpellDialogSeen one;
        // The text and suggestions are read before act, while the replacement and Replace's
        // enabled state are read after it, so they reflect what act did.
        one.text = plat::Utf16ToUtf8(d->GetDlgItemText(kIdcSpellText));
        const auto* list = d->GetItem<plat::ListView>(kIdcSpellSuggestions);
        for (int row = 0; list && row < list->GetItemCount(); ++row)
            one.suggestions.push_back(plat::Utf16ToUtf8(list->GetItemText(row, 0)));
        one.at = plat::Point(d->GetWindowRect().left, d->GetWindowRect().top);
        if (act) act(*d);
        one.replacement = plat::Utf16ToUtf8(d->GetDlgItemText(kIdcSpellReplacement));
        one.replaceEnabled = d->GetDlgItem(kIdcSpellReplace)->IsWindowEnabled();
        seen.push_back(one);
        // The pressed button closes the dialog. Returning nullopt leaves the result to that
        // button.
        EXPECT_TRUE(d->PressButton(button));
        return std::nullopt;
    });
}

TEST_F(FrameCommandsTest, SentenceCheckAsksAtTheRememberedPositionAndReplaces)
{
    // One paragraph a run: the findings of a run after a replacement are dropped.
    Reset(u"teh cat\rI recieve it\rteh mail", 0);
    // Points the sentence checker at the test checker library.
    frame().SetSentenceCheckerPath(plat::Utf8ToUtf16(SPELLING_TEST_CHECKER));
    std::vector<SpellDialogSeen> seen;
    // The first dialog is moved before its Replace; the next ones open where it was left.
    const plat::Point moved(140, 90);
    // The three answers take the dialogs in order. The first moves its dialog to (140, 90) and
    // then presses Replace, the second ignores, and the third empties the replacement and cancels.
    AnswerSpellDialog(kIddSpellSentence, kIdcSpellReplace, seen, [moved](plat::Dialog& d) {
        const plat::Rect r = d.GetWindowRect();
        d.MoveWindow(plat::Rect(moved.x, moved.y, moved.x + r.Width(), moved.y + r.Height()));
    });
    AnswerSpellDialog(kIddSpellSentence, kIdcSpellIgnore, seen);
    AnswerSpellDialog(kIddSpellSentence, plat::kIdCancel, seen, [](plat::Dialog& d) {
        d.SetDlgItemText(kIdcSpellReplacement, u"");
    });
    Send(37900);
    plat::PumpMessages();
    plat::ClearModalAnswers();
    ASSERT_EQ(seen.size(), 3u) << Text();
    EXPECT_EQ(seen[0].text, "teh");
    EXPECT_EQ(seen[0].suggestions, (std::vector<std::string>{"the", "ten"}));
    EXPECT_EQ(seen[0].replacement, "the") << "the first suggestion is chosen";
    EXPECT_TRUE(seen[0].replaceEnabled);
    EXPECT_EQ(seen[1].text, "recieve");
    EXPECT_EQ(seen[1].at, moved) << "where the first was left";
    EXPECT_EQ(seen[2].at, moved);
    EXPECT_FALSE(seen[2].replaceEnabled) << "no replacement, no Replace";
    // Text() shows paragraph ends as zeros.
    EXPECT_EQ(Text(), std::string("the cat\0I recieve it\0teh mail", 29));
    EXPECT_TRUE(plat::GetMessageBoxLog().empty()) << "Exit shows no completion message";

    // A text without errors: nothing asked, the completion message.
    Reset(u"a clean text", 0);
    plat::ClearModalLog();
    Send(37900);
    ASSERT_EQ(plat::GetMessageBoxLog().size(), 1u);
    EXPECT_EQ(plat::GetMessageBoxLog()[0].text, u"拼写检查完成。");
}

TEST_F(FrameSpellingTest, WordCheckShowsTheLibrarysSuggestionsInTheWordDialog)
{
    struct Row {
        const char* name;
        int button;
        std::function<void(plat::Dialog&)> act;
        const char* text; // afterwards
        size_t dialogs;
    } const rows[] = {
        {"replace with a chosen suggestion", kIdcSpellReplace,
         [](plat::Dialog& d) {
             auto* list = d.GetItem<plat::ListView>(kIdcSpellSuggestions);
             for (int row = 0; row < list->GetItemCount(); ++row)
                 if (list->GetItemText(row, 0) == u"receive")
                     list->SetItemState(row, plat::kLvisSelected, plat::kLvisSelected);
         },
         "I recieve it recieve", 0},
        {"ignore once", kIdcSpellIgnore, {}, "I recieve it recieve", 2},
        // Last: the word stays ignored for the rest of the session.
        {"ignore all", kIdcSpellIgnoreAll, {}, "I recieve it recieve", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts over with two copies of the misspelt word. The second answer only ends
        // the run if a second dialog appears.
        Reset(u"I recieve it recieve", 0);
        std::vector<SpellDialogSeen> seen;
        AnswerSpellDialog(kIddSpellWord, row.button, seen, row.act);
        // A second dialog, if the check goes on to the second word, ends the run.
        AnswerSpellDialog(kIddSpellWord, plat::kIdCancel, seen);
        // Runs the word check directly with the frame's own dialogs, not through a command.
        doc().SpellCheckWords(*frame().GetSpellCheckUi());
        plat::PumpMessages();
        plat::ClearModalAnswers();
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen[0].text, "recieve");
        EXPECT_NE(std::find(seen[0].suggestions.begin(), seen[0].suggestions.end(), "receive"),
                  seen[0].suggestions.end());
        // Replace is checked by its first nine characters only. The other rows compare the whole
        // text and the number of dialogs.
        if (row.button == kIdcSpellReplace) {
            EXPECT_EQ(seen[0].replacement, "receive") << "the chosen suggestion fills the edit";
            EXPECT_EQ(Text().substr(0, 9), "I receive");
        } else {
            EXPECT_EQ(Text(), row.text);
            EXPECT_EQ(seen.size(), row.dialogs) << "ignore all skips the second one";
        }
    }
}

// The palettes a command opens: their grid, the cells' commands, the pressed cell and
// where they open; a cell chosen sends its command to the frame.
struct PaletteSeen {
    int columns = 0, rows = 0;
    std::vector<unsigned> ids; // row by row, 0 for an empty cell
    unsigned pressed = 0;
    plat::Point at;
};

// Counts columns along row 0 and rows down column 0 until GetCell returns null, so the grid must
// be a full rectangle. ids runs row by row at index row × columns + column.
PaletteSeen SeePalette(const CBitmapPalette& palette)
{
    PaletteSeen seen;
    while (palette.GetCell(seen.columns, 0)) ++seen.columns;
    while (palette.GetCell(0, seen.rows)) ++seen.rows;
    for (int row = 0; row < seen.rows; ++row)
        for (int column = 0; column < seen.columns; ++column) {
            const CBitmapCell* cell = palette.GetCell(column, row);
            seen.ids.push_back(cell->IsEmpty() ? 0 : cell->m_id);
            // pressed holds the id of the last selected cell found.
            if (cell->m_selected) seen.pressed = cell->m_id;
        }
    const plat::Rect rect = palette.GetWindowRect();
    seen.at = plat::Point(rect.left, rect.top);
    return seen;
}

TEST_F(FrameDrawingTest, PalettesShowTheChoicesAndTheCurrentOnePressed)
{
    // The full extension bar is shown and laid out, so the palette buttons have real rectangles to
    // open beside.
    frame().SetShortBar(false);
    CToolBarEx& bar = *frame().GetFullExtensionBar();
    bar.ShowWindow(plat::kSwShow);
    frame().RecalcLayout();
    // The top-left corner of a button of the full bar, in screen coordinates.
    const auto buttonTop = [&bar](unsigned id) {
        plat::Rect item;
        bar.GetItemRect(bar.CommandToIndex(static_cast<int>(id)), item);
        return bar.ClientToScreen(plat::Point(item.left, item.top));
    };
    // Opens the palette of `id`, looks at it and chooses the cell of `choose` (0: none).
    const auto open = [this](unsigned id, unsigned choose) {
        PaletteSeen seen;
        // A run that is not a CBitmapPalette is answered with 0. Otherwise the grid is recorded,
        // and the cell whose id is `choose` is clicked when `choose` is nonzero.
        SendAnswered(id, [&seen, choose](const plat::ModalRecord& run) {
            auto* palette = dynamic_cast<CBitmapPalette*>(plat::DialogOf(run));
            if (!palette) return 0;
            seen = SeePalette(*palette);
            for (int row = 0; row < seen.rows; ++row)
                for (int column = 0; column < seen.columns; ++column)
                    if (choose && palette->GetCell(column, row)->m_id == choose) palette->GetCell(column, row)->Click();
            return 0;
        });
        return seen;
    };

    // A line with both ends: five rows, the plain ends pressed; 33382 sets arrow and square.
    CShapeObject* line = AddShape(0x1101, 1, 1);
    // With both ends set, the palette has 4 columns and 5 rows, and choosing 33382 sets the start
    // end to 4 and the end end to 5.
    PaletteSeen ends = open(33370, 33382);
    EXPECT_EQ(ends.columns, 4);
    EXPECT_EQ(ends.rows, 5);
    EXPECT_EQ(ends.pressed, 33371u);
    EXPECT_EQ(ends.ids.front(), 33371u);
    EXPECT_EQ(ends.ids.back(), 33390u);
    // Each palette opens straight above its button, with its top that many pixels above the
    // button's top.
    EXPECT_EQ(ends.at, buttonTop(33370) - plat::Point(0, 192));
    EXPECT_EQ(line->m_startLineEnd, 4);
    EXPECT_EQ(line->m_endLineEnd, 5);
    // A line with a start end only: the start row alone.
    line->m_startLineEnd = 2;
    line->m_endLineEnd = 0;
    ends = open(33370, 0);
    EXPECT_EQ(ends.rows, 1);
    EXPECT_EQ(ends.ids, (std::vector<unsigned>{33371, 33372, 33373, 33374}));
    EXPECT_EQ(ends.pressed, 33373u);
    EXPECT_EQ(ends.at, buttonTop(33370) - plat::Point(0, 48));

    // A text shape of kind 6: the 4 x 6 border palette with its rounded cell pressed.
    Reset();
    CTextShapeObject* text = AddTextShape(6);
    const PaletteSeen borders = open(33300, 33317);
    EXPECT_EQ(borders.columns, 4);
    EXPECT_EQ(borders.rows, 6);
    EXPECT_EQ(borders.pressed, 33306u);
    // ids[4 * 3] is the first cell of row 3 in a four-column grid.
    EXPECT_EQ(borders.ids[4 * 3], 33312u) << "the ellipses' row before the circles'";
    EXPECT_EQ(borders.at, buttonTop(33300) - plat::Point(0, 254));
    EXPECT_EQ(text->m_borderKind, 17);

    // The symbols palette: 10 x 2, nothing pressed; the superscript cell raises the selection.
    Reset();
    const PaletteSeen symbols = open(32783, 35073);
    EXPECT_EQ(symbols.columns, 10);
    EXPECT_EQ(symbols.rows, 2);
    EXPECT_EQ(symbols.pressed, 0u);
    // In a ten-column grid, ids[7] is row 0, column 7, and ids[10] is the first cell of row 1.
    EXPECT_EQ(symbols.ids[7], 35073u);
    EXPECT_EQ(symbols.ids[10], 40008u);
    EXPECT_EQ(CharAt(0).m_position, 1);
    EXPECT_EQ(CharAt(5).m_position, 0);
    // InsertSymbol without a character (only the low 16 bits count) opens it too.
    PaletteSeen again;
    bool opened = false;
    plat::AnswerNextModal([&opened](const plat::ModalRecord& run) -> std::optional<int> {
        opened = dynamic_cast<CBitmapPalette*>(plat::DialogOf(run)) != nullptr;
        return 0;
    });
    // 65536 has zero in its low 16 bits, so there is no character to insert. The palette opens,
    // and the call still returns 1.
    EXPECT_EQ(frame().InsertSymbol(65536), 1);
    EXPECT_TRUE(opened);
    // A run answered with a cell's command chooses that cell (a host's scripted answer).
    plat::AnswerNextModal(35074);
    EXPECT_EQ(frame().InsertSymbol(0), 1);
    EXPECT_EQ(CharAt(0).m_position, 2);
    // A character in the low 16 bits is inserted directly, with no palette, and replaces the
    // selected "Hello".
    EXPECT_EQ(frame().InsertSymbol(0x4E2D), 1);
    EXPECT_EQ(Text(), "\xe4\xb8\xad world") << "the character in place of the selection";
}

TEST_F(FrameDrawingTest, ColourPalettesAndTheLineStyleMenuApplyTheirChoice)
{
    frame().SetShortBar(false);
    frame().GetFullExtensionBar()->ShowWindow(plat::kSwShow);
    CShapeObject* rectangle = AddShape(0x1201, 0, 0);
    // Sets the colour and answers OK. Both the frame's line colour and the selected rectangle take
    // it.
    SendAnswered(33275, [](const plat::ModalRecord& run) {
        auto* palette = dynamic_cast<CColorPaletteDlg*>(plat::DialogOf(run));
        if (!palette) return plat::kIdCancel;
        palette->m_color = 0x123456;
        return plat::kIdOk;
    });
    EXPECT_EQ(frame().GetLineColor(), 0x123456);
    EXPECT_EQ(rectangle->m_lineColor, 0x123456);
    // The fill palette starts from the frame's default pattern. The chosen colour and pattern go
    // to the rectangle.
    SendAnswered(33277, [](const plat::ModalRecord& run) {
        auto* palette = dynamic_cast<CColorPatternPaletteDlg*>(plat::DialogOf(run));
        if (!palette) return plat::kIdCancel;
        EXPECT_EQ(palette->m_pattern, CQlMain::kDefaultFillPattern) << "starts with the frame's pattern";
        palette->m_color = 0x00AA00;
        palette->m_pattern = 5;
        return plat::kIdOk;
    });
    EXPECT_EQ(frame().GetFillPattern(), 5);
    EXPECT_EQ(rectangle->m_fillColor, 0x00AA00);
    EXPECT_EQ(rectangle->m_fillStyle, 5);
    // A cancelled palette keeps the colour.
    SendAnswered(33275, [](const plat::ModalRecord&) { return plat::kIdCancel; });
    EXPECT_EQ(frame().GetLineColor(), 0x123456);
    // One undo reverts only the last applied choice, the fill, and the fill style returns to 1.
    doc().EditUndo();
    EXPECT_EQ(ShapeOf(0)->m_fillStyle, 1) << "each applied choice is one step";

    // The line-style menu checks the style in force; an item sets its style.
    std::vector<unsigned> checked;
    // Records the checked items of the line-style menu and chooses 33339, which sets line style
    // 10.
    SendAnswered(33330, [&checked](const plat::ModalRecord& run) {
        for (int i = 0; run.menu && i < run.menu->GetItemCount(); ++i)
            if (run.menu->GetItem(i)->flags & plat::kMfChecked) checked.push_back(run.menu->GetItem(i)->id);
        return 33339;
    });
    EXPECT_EQ(checked, std::vector<unsigned>{33331});
    EXPECT_EQ(ShapeOf(0)->m_lineStyle, 10);
    // The line-colour button applies the frame's colour again, and takes no step without
    // an object that takes it.
    body().DeselectAll();
    doc().ClearUndo();
    Send(33274);
    EXPECT_FALSE(doc().CanUndo());
}

TEST_F(FrameDrawingTest, CreationButtonsOfLinesAndShapesFollowThePendingShape)
{
    struct Row {
        unsigned command;             // the creation command sent
        std::vector<unsigned> checks; // buttons checked while it is pending
    } const rows[] = {
        {32802, {32802}}, {32803, {32803}}, {32841, {32841}}, {32849, {32849}}, {32842, {}},
    };
    // Each creation command is sent on a fresh document. 32842 leaves all four buttons unchecked.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        Reset();
        Send(row.command);
        for (const unsigned id : {32802u, 32803u, 32841u, 32849u}) {
            const bool on = std::find(row.checks.begin(), row.checks.end(), id) != row.checks.end();
            EXPECT_EQ(Checked(id), on) << id;
        }
    }
    doc().SetReadOnly(true);
    EXPECT_FALSE(Enabled(32849));
}

TEST_F(FrameDrawingTest, DialogCommandsApplyWhatTheAnswersChose)
{
    // Find, then replace starting with the text find was left with.
    Reset(u"Hello world, world", 0);
    // Find types "world" and cancels. Replace then opens with "world" already in its find field.
    SendAnswered(57636, [](const plat::ModalRecord& run) {
        plat::Dialog* d = plat::DialogOf(run);
        if (!d) return plat::kIdCancel;
        d->TypeInto(kIdcFindText, u"world");
        d->PressButton(plat::kIdCancel);
        return plat::kIdCancel;
    });
    std::string offered;
    SendAnswered(57641, [&offered](const plat::ModalRecord& run) {
        plat::Dialog* d = plat::DialogOf(run);
        if (!d) return plat::kIdCancel;
        offered = plat::Utf16ToUtf8(d->GetDlgItemText(kIdcReplaceFindText));
        d->TypeInto(kIdcReplaceText, u"there");
        // Replace all turns both occurrences of "world" into "there".
        d->PressButton(kIdcReplaceAll);
        return plat::kIdCancel;
    });
    EXPECT_EQ(offered, "world");
    EXPECT_EQ(Text(), "Hello there, there");
    std::string replacement;
    SendAnswered(57641, [&replacement](const plat::ModalRecord& run) {
        plat::Dialog* d = plat::DialogOf(run);
        if (d) replacement = plat::Utf16ToUtf8(d->GetDlgItemText(kIdcReplaceText));
        return plat::kIdCancel;
    });
    EXPECT_EQ(replacement, "there") << "the replacement carries over too";
    // Read-only: find opens, replace does not.
    doc().SetReadOnly(true);
    // The size of the modal log shows that replace opens nothing on a read-only document, while
    // find still opens.
    const std::size_t before = plat::GetModalLog().size();
    Send(57641);
    EXPECT_EQ(plat::GetModalLog().size(), before);
    EXPECT_EQ(Text(), "Hello there, there");
    SendAnswered(57636, [](const plat::ModalRecord&) { return plat::kIdCancel; });
    doc().SetReadOnly(false);

    // The font dialog's bold and the picker's colour go to the selection.
    Select(0, 5);
    // Bold pressed in the font dialog goes only to the selected "Hello": index 6, in "world",
    // stays plain.
    SendAnswered(35060, [](const plat::ModalRecord& run) {
        plat::Dialog* d = plat::DialogOf(run);
        if (!d) return plat::kIdCancel;
        d->PressButton(kIdcFontBold);
        d->PressButton(plat::kIdOk);
        return plat::kIdOk;
    });
    EXPECT_EQ(CharAt(0).m_bold, 1);
    EXPECT_EQ(CharAt(6).m_bold, 0);
    // The picker's colour becomes the frame's character colour and goes to the selection.
    SendAnswered(35072, [](const plat::ModalRecord& run) {
        auto* picker = dynamic_cast<CColorPickerDlg*>(plat::DialogOf(run));
        if (!picker) return plat::kIdCancel;
        picker->m_color = 0x0000C0;
        return plat::kIdOk;
    });
    EXPECT_EQ(frame().GetCharColor(), 0x0000C0);
    EXPECT_EQ(CharAt(4).m_color, 0x0000C0);

    // The date dialog's second format: year and month, no day.
    Select(0, 0);
    SendAnswered(32784, [](const plat::ModalRecord& run) {
        plat::Dialog* d = plat::DialogOf(run);
        if (!d) return plat::kIdCancel;
        // The second format button, kIdcDateFormatFirst + 1, followed by OK, inserts the date in
        // that format at the caret.
        d->PressButton(kIdcDateFormatFirst + 1);
        d->PressButton(plat::kIdOk);
        return plat::kIdOk;
    });
    const std::string dated = Text();
    EXPECT_NE(dated.find("\xe5\xb9\xb4"), std::string::npos) << dated;   // 年
    EXPECT_NE(dated.find("\xe6\x9c\x88"), std::string::npos) << dated;   // 月
    EXPECT_EQ(dated.find("\xe6\x97\xa5"), std::string::npos) << dated;   // no 日

    std::string about;
    // The about command's dialog is read only for its template title.
    SendAnswered(32774, [&about](const plat::ModalRecord& run) {
        if (plat::Dialog* d = plat::DialogOf(run)) about = plat::Utf16ToUtf8(d->GetTemplate().title);
        return plat::kIdOk;
    });
    EXPECT_EQ(about, "关于 Quiln");
}

// InsertDate without a text asks with the date dialog; the date that goes in is that of
// the moment "插入" is pressed, even when the day changed while the dialog stood open.
TEST_F(FrameCommandsTest, InsertDateTakesTheDayOfThePress)
{
    // Saves TZ and switches to UTC, so the local day the date dialog shows does not depend on the
    // machine's time zone. TZ is restored at the end.
    const char* oldTz = std::getenv("TZ");
    const std::string savedTz = oldTz ? oldTz : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // 31 December 1999, 23:59:30 UTC.
    plat::SetManualClock(946684770000LL);
    // The manual clock stands 30 seconds before midnight, so the 60-second wait below crosses into
    // the next day.
    Reset(u"", 0);
    std::string shown;
    plat::AnswerNextModal([&shown](const plat::ModalRecord& run) -> std::optional<int> {
        plat::Dialog* d = plat::DialogOf(run);
        if (!d) return plat::kIdCancel;
        // The third format's text is read before the wait, so it still shows the earlier day.
        shown = plat::Utf16ToUtf8(d->GetDlgItemText(kIdcDateFormatFirst + 2));
        d->PressButton(kIdcDateFormatFirst + 2);
        // The user waits a minute, past midnight, before pressing.
        plat::AdvanceManualClock(60 * 1000);
        d->PressButton(plat::kIdOk);
        return std::nullopt;
    });
    // InsertDate with an empty text asks through the date dialog and returns 1 once a date has
    // gone in.
    EXPECT_EQ(frame().InsertDate(u""), 1);
    EXPECT_EQ(shown, "1999-12-31");
    EXPECT_EQ(Text(), "2000-1-1");
    // Puts back the saved TZ, or removes it if there was none, and calls tzset so the change takes
    // effect.
    if (oldTz) ::setenv("TZ", savedTz.c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
}

// The cell-alignment button, its drop-down's check and its repeat command all read one
// alignment: the selected table's current cell, or the selected text shape. After a text
// shape was aligned, a table cell aligned otherwise shows and repeats its own.
TEST_F(FrameDrawingTest, TheCellAlignmentButtonAndItsRepeatFollowTheSelection)
{
    const struct {
        std::uint8_t code;
        unsigned command;
        const char16_t* picture;
    } aligns[] = {
        {kAlignTop, 37811, u"IDB_TABLE_TUP"},
        {kAlignMiddle, 37812, u"IDB_TABLE_TMIDDLE"},
        {kAlignBottom, 37813, u"IDB_TABLE_TDOWN"},
    };
    // The code the button's picture and the drop-down's checked item show; 0 when they
    // disagree or show none of the three.
    auto shown = [&]() -> std::uint8_t {
        // Updates the button picture and copies it at image 13 or 24, depending on whether the
        // short bar is in use.
        frame().GetToolbarImages().UpdateCellAlignButton(37810);
        CToolBarEx& bar = *frame().GetExtensionBar();
        const std::unique_ptr<plat::Bitmap> face = bar.CopyImage(frame().IsShortBar() ? 13 : 24);
        unsigned checked = 0;
        // Records which item of the drop-down is checked, and answers 0 so the drop-down closes.
        plat::AnswerNextModal([&](const plat::ModalRecord& run) -> std::optional<int> {
            for (int i = 0; run.menu && i < run.menu->GetItemCount(); ++i)
                if (run.menu->GetItem(i)->flags & plat::kMfChecked) checked = run.menu->GetItem(i)->id;
            return 0;
        });
        bar.OnDropDown(37810, plat::Rect(10, 10, 30, 30));
        plat::ClearModalAnswers();
        for (const auto& a : aligns) {
            const std::unique_ptr<plat::Bitmap> want = CToolbarImages::MakeMenuPicture(a.picture);
            // Compares the face with each alignment's picture pixel by pixel. A match counts only
            // when the checked item is the same alignment.
            bool same = face && want && face->GetSize() == want->GetSize();
            for (int y = 0; same && y < want->Height(); ++y)
                for (int x = 0; same && x < want->Width(); ++x) same = face->GetPixel(x, y) == want->GetPixel(x, y);
            if (same) return checked == a.command ? a.code : 0;
        }
        return 0;
    };
    for (const auto& shape : aligns) {
        // The cell takes the next alignment in turn (top to middle, middle to bottom, bottom to
        // top), so the shape and the cell always differ.
        const auto& cell = aligns[(&shape - aligns + 1) % 3];
        SCOPED_TRACE(testing::Message() << "shape " << int(shape.code) << ", cell " << int(cell.code));
        Reset();
        EXPECT_EQ(doc().GetTableUDFormat(), 0) << "nothing selected";
        CTextShapeObject* text = AddTextShape();
        Send(shape.command);
        EXPECT_EQ(text->GetVerticalAlign(), shape.code);
        EXPECT_EQ(doc().GetTableUDFormat(), shape.code);
        EXPECT_EQ(shown(), shape.code);

        body().DeselectAll();
        CTableObject* table = AddTable(false);
        // Aligning the cell directly, not by command, must still change what the button shows.
        table->GetGrid()->GetCell(0, 0)->m_verticalAlign = cell.code;
        EXPECT_EQ(doc().GetTableUDFormat(), cell.code);
        EXPECT_EQ(shown(), cell.code);
        // The repeat spreads what the button shows over the range.
        state().m_rangeEndCell = CCellPos(1, 1);
        state().SetFocusObject(nullptr);
        Send(37810);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c) EXPECT_EQ(table->GetGrid()->GetCell(r, c)->m_verticalAlign, cell.code);
        EXPECT_EQ(text->GetVerticalAlign(), shape.code) << "the text shape was not selected";

        // With nothing selected, there is no alignment to show and nothing to format.
        body().DeselectAll();
        EXPECT_EQ(doc().GetTableUDFormat(), 0);
        EXPECT_FALSE(doc().CanTableUDFormat());
    }
}

// The drop-down menus of the alignment, cell-alignment and underline buttons draw their
// items as the pictures of their choices.
TEST_F(FrameDrawingTest, DropDownItemsShowTheirPictures)
{
    struct Row {
        unsigned button;
        std::vector<unsigned> items;
    } const rows[] = {
        {35080, {35081, 35082, 35083, 35084}},
        {37810, {37811, 37812, 37813}},
        {35067, {35068, 35069, 35070}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        // Uses the format bar when it has the button, and the extension bar otherwise.
        CToolBarEx* bar = frame().GetFormatBar()->CommandToIndex(static_cast<int>(row.button)) >= 0
                              ? frame().GetFormatBar()
                              : frame().GetExtensionBar();
        std::vector<const plat::Bitmap*> pictures;
        std::vector<unsigned> ids;
        plat::AnswerNextModal([&](const plat::ModalRecord& run) -> std::optional<int> {
            for (int i = 0; run.menu && i < run.menu->GetItemCount(); ++i) {
                ids.push_back(run.menu->GetItem(i)->id);
                pictures.push_back(run.menu->GetItem(i)->bitmap);
            }
            return 0;
        });
        bar->OnDropDown(static_cast<int>(row.button), plat::Rect(10, 10, 30, 30));
        plat::ClearModalAnswers();
        ASSERT_EQ(ids, row.items);
        for (size_t i = 0; i < pictures.size(); ++i) {
            ASSERT_NE(pictures[i], nullptr) << ids[i];
            // Each item's bitmap is the very picture that CToolbarImages keeps for that id.
            EXPECT_EQ(pictures[i], frame().GetToolbarImages().GetDropDownPicture(ids[i]));
            // Drawn: the resource's dark strokes on the face colour.
            int dark = 0;
            for (int y = 0; y < pictures[i]->Height(); ++y)
                for (int x = 0; x < pictures[i]->Width(); ++x)
                    if ((pictures[i]->GetPixel(x, y) & 0xFFFFFF) < 0x404040) ++dark;
            EXPECT_GT(dark, 4) << ids[i];
        }
        // The pictures differ from item to item.
        for (size_t i = 1; i < pictures.size(); ++i) EXPECT_NE(pictures[i], pictures[0]);
    }
}

} // namespace
