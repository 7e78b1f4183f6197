// Every dialog, message box and menu the control and its frame open gives the keys back to
// the page: each is opened as a host or a user opens it (a member, a command from the bars
// or menus, a click), confirmed and then cancelled with the answers a host queues, and the
// text typed next through the control's window lands in the document.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "control/quiln_ctrl.h"
#include "document/doc_body.h"
#include "document/ql_doc.h"
#include "document/text_flow.h"
#include "document/text_item.h"
#include "editor/ql_main.h"
#include "platform/base/system.h"
#include "platform/com/dispatch.h"
#include "platform/com/unknown.h"
#include "platform/print/printers.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/message.h"
#include "platform/ui/message_box.h"
#include "platform/ui/modal.h"
#include "resources/res_dialogs.h"
#include "resources/res_editor_dialogs.h"
#include "tests/control/answer_steps.h"
#include "tests/platform/ui_test_window.h"

namespace {

// Commands of the frame's bars and menus.
constexpr unsigned kFocusCmdAbout = 32774;
constexpr unsigned kFocusCmdInsertAnnotation = 32773;
constexpr unsigned kFocusCmdSymbolPalette = 32783;
constexpr unsigned kFocusCmdInsertDate = 32784;
constexpr unsigned kFocusCmdFindPopup = 32787;
constexpr unsigned kFocusCmdFind = 57636;
constexpr unsigned kFocusCmdSelectAll = 35011;
constexpr unsigned kFocusCmdWordCount = 37920;
constexpr unsigned kFocusCmdLineColorPalette = 33275;
constexpr unsigned kFocusCmdTableBorders = 37814;

using answersteps::Set;
using answersteps::Text;

// Every test gets a control built in an 800 by 600 host, its dispatch interface for calling
// members by name, a private temporary folder for written files, and one print destination that
// writes to a file. TearDown undoes these steps in reverse order.
class DialogFocus : public uitest::UiTest {
public:
    void SetUp() override
    {
        UiTest::SetUp();
        // The folder is deleted with everything in it in TearDown, so the files rows write there
        // (printed.pdf, locked.qln, plain.qln) do not outlive the test.
        m_folder = plat::MakePrivateTempDir(plat::TempDirUtf8());
        UsePdfFile();
        m_control = CQuilnCtrl::CreateObject();
        // The control must exist in its host before QueryInterface. The pump then runs the
        // messages that creation posted, so the frame is there before any row calls into it.
        ASSERT_EQ(m_control->CreateInHost(800, 600), plat::S_OK);
        ASSERT_EQ(m_control->QueryInterface(plat::Dispatch::Iid(), m_dispatch.Slot()), plat::S_OK);
        m_control->Pump(nullptr);
    }
    void TearDown() override
    {
        // Drops the reference QueryInterface added before the control's window is destroyed and
        // the control released.
        m_dispatch.Reset();
        m_control->DestroyInHost();
        m_control->Release();
        // Nullopt gives later tests the machine's own print destinations again.
        plat::SetPrintDestinationsForTest(std::nullopt);
        std::filesystem::remove_all(m_folder);
        UiTest::TearDown();
    }

    // The only printer is "PDF 文件", whatever the machine has.
    static void UsePdfFile()
    {
        // A file destination marked as default, so a print dialog asks for a file name rather than
        // a device.
        plat::PrintDestination file;
        file.name = plat::kPdfFileDestination;
        file.isFile = true;
        file.isDefault = true;
        plat::SetPrintDestinationsForTest(std::vector<plat::PrintDestination>{file});
    }

    // Dereferences the frame unchecked; valid only while the control's window exists.
    CQlMain& Frame() const { return *m_control->GetMainFrame(); }
    CQlDoc& Doc() const { return *Frame().GetMainDoc(); }

    // A member called by name as a host calls it.
    void Call(const char16_t* name, std::vector<plat::Variant> args = {})
    {
        std::vector<plat::DispId> ids;
        // One name yields one id; ids.at(0) throws if none came back. A failed ASSERT here returns
        // only from Call, not from the test.
        ASSERT_EQ(m_dispatch->GetIDsOfNames({name}, &ids), plat::S_OK) << plat::Utf16ToUtf8(name);
        plat::Variant result;
        EXPECT_EQ(m_dispatch->Invoke(ids.at(0), plat::kInvokeMethod, args, &result), plat::S_OK)
            << plat::Utf16ToUtf8(name);
        // Runs what the member posted (layout, follow-up messages) before the next step looks at
        // the document.
        m_control->Pump(nullptr);
    }
    // A command as the frame's menus and bars send it.
    void Command(unsigned id)
    {
        // The low word is the command id and the high word is 0, as a menu item or bar button
        // sends it.
        plat::SendMessage(&Frame(), plat::kWmCommand, plat::MakeWParam(id, 0), 0);
        m_control->Pump(nullptr);
    }
    // The mouse over the host window's client area, as the window system reports it.
    void Mouse(std::initializer_list<std::pair<unsigned, std::uint32_t>> messages, int x, int y)
    {
        // Coordinates are in the host's client area; the flags carry the buttons held while each
        // message arrives.
        for (const auto& [message, flags] : messages) m_control->MouseInput(message, x, y, flags, 0);
        m_control->Pump(nullptr);
    }
    void Click(int x, int y)
    {
        Mouse({{plat::kWmMouseMove, 0}, {plat::kWmLButtonDown, plat::kMkLButton}, {plat::kWmLButtonUp, 0}}, x, y);
    }
    void RightClick(int x, int y)
    {
        Mouse({{plat::kWmMouseMove, 0}, {plat::kWmRButtonDown, plat::kMkRButton}, {plat::kWmRButtonUp, 0}}, x, y);
    }
    void Drag(int x1, int y1, int x2, int y2)
    {
        // Split into two batches so the messages between press and release run before the release.
        // The move carries kMkLButton because the button is still held.
        Mouse({{plat::kWmMouseMove, 0}, {plat::kWmLButtonDown, plat::kMkLButton}}, x1, y1);
        Mouse({{plat::kWmMouseMove, plat::kMkLButton}, {plat::kWmLButtonUp, 0}}, x2, y2);
    }
    // The next run is answered as a host answers it: the steps, then the button.
    void Answer(int answer, const std::vector<answersteps::Step>& steps)
    {
        // Queues one answer for the next modal run: the steps fill its controls first, then the
        // button ends it. Several queued answers are used in the order they were queued.
        ASSERT_EQ(answersteps::Queue(*m_control, answer, steps, 0), plat::S_OK);
    }
    // The text that holds the caret (the body, a cell, a text shape's text).
    std::u16string FocusText() const
    {
        std::u16string text;
        // No focus text (a null flow) gives an empty string. Otherwise each item contributes its
        // one code unit.
        if (const CTextFlow* flow = Doc().GetFocusText())
            for (int i = 0; i < flow->GetCount(); ++i) text += flow->GetItem(i)->GetCode();
        return text;
    }
    std::string Path(const char* name) const { return (m_folder / name).string(); }
    static std::string Fixture(const char* name)
    {
        // QUILN_FIXTURES overrides the fixture root; without it the path is relative to the
        // working directory.
        const char* root = std::getenv("QUILN_FIXTURES");
        return std::string(root ? root : "tests/fixtures") + "/" + name;
    }

    CQuilnCtrl* m_control = nullptr;
    plat::Ref<plat::Dispatch> m_dispatch;
    std::filesystem::path m_folder;
};


TEST_F(DialogFocus, TypingReachesThePageAfterEveryDialogConfirmedOrCancelled)
{
    using Action = std::function<void(DialogFocus&)>;
    using plat::ModalKind;
    // The print row types this path into the file-name field, so a confirmed print writes inside
    // the temporary folder.
    const plat::String pdf = plat::Utf8ToUtf16(Path("printed.pdf"));
    struct Row {
        const char* what;
        ModalKind kind;
        const char16_t* shown; // the dialog's title or the box's text; null: untitled
        Action prepare;        // may be null
        Action open;
        std::vector<answersteps::Step> okSteps;
        // For a popup menu the ok answer is the command id of the item chosen, and a cancel of 0
        // chooses none.
        int ok = plat::kIdOk;
        int cancel = plat::kIdCancel;
        std::optional<int> then = std::nullopt; // answers the dialog that a confirmed run opens
        // The object the dialog is about stays selected, so that typed text goes nowhere: a
        // key must reach it (Delete takes it away) before text reaches the body.
        bool objectSelected = false;
    };
    // Name and arguments are captured by value, so the Action still holds them after the temporary
    // vector is gone.
    auto member = [](const char16_t* name, std::vector<plat::Variant> args = {}) -> Action {
        return [name, args](DialogFocus& t) { t.Call(name, args); };
    };
    auto command = [](unsigned id) -> Action { return [id](DialogFocus& t) { t.Command(id); }; };
    // The same password in both fields. Rows that need a protected document reuse it in their
    // prepare step.
    const std::vector<answersteps::Step> protect{Set(kIdcProtectPassword, u"abc"), Set(kIdcProtectConfirm, u"abc")};
    // A text shape and a table drawn on the page, left selected.
    const Action textShape = [](DialogFocus& t) {
        // The drag from (120, 300) to (320, 360) draws the shape that InsertText armed, and the
        // shape stays selected.
        t.Call(u"InsertText");
        t.Drag(120, 300, 320, 360);
    };
    const Action table = [](DialogFocus& t) {
        t.Call(u"InsertTable");
        t.Drag(120, 300, 420, 380);
    };
    const Action image = member(u"InsertImage", {plat::Variant::Str(plat::Utf8ToUtf16(Fixture("images/pass/plasma.jpg"))),
                                                 plat::Variant::Str(u""), plat::Variant::Long(0), plat::Variant::Long(0),
                                                 plat::Variant::Long(0), plat::Variant::Long(0)});
    // In each row the open action runs once with the row's ok answer and once with its cancel
    // answer.
    const Row rows[] = {
        {"document settings", ModalKind::kDialog, u"文件设置", nullptr, member(u"FileSetup"), {}},
        {"password", ModalKind::kDialog, u"文件保护", nullptr, member(u"SetFilePassword"), protect},
        {"password removed", ModalKind::kDialog, u"解除文件保护",
         [protect](DialogFocus& t) {
             // Protecting the document first makes the second SetFilePassword open the unprotect
             // dialog instead.
             t.Answer(plat::kIdOk, protect);
             t.Call(u"SetFilePassword");
         },
         member(u"SetFilePassword"), {Set(kIdcUnprotectPassword, u"abc")}},
        {"author list", ModalKind::kDialog, u"作者信息", nullptr, member(u"FileAuthorInfo"), {}},
        {"print", ModalKind::kDialog, u"打印", nullptr, member(u"FilePrint"), {Set(kIdcPrintFileName, pdf.c_str())}},
        {"print with no printer", ModalKind::kMessageBox, u"没有可用的打印机。",
         [](DialogFocus&) { plat::SetPrintDestinationsForTest(std::vector<plat::PrintDestination>{}); },
         member(u"FilePrint"), {}},
        {"find", ModalKind::kDialog, u"查找", nullptr, member(u"EditFind"), {Set(kIdcFindText, u"起始")}},
        {"replace", ModalKind::kDialog, u"替换", nullptr, member(u"EditReplace"),
         {Set(kIdcReplaceFindText, u"起始"), Set(kIdcReplaceText, u"开头")}},
        {"font", ModalKind::kDialog, u"字体", nullptr, member(u"CharAttr"), {}},
        {"colour picker", ModalKind::kDialog, nullptr, nullptr, member(u"CharColorMore"), {}},
        {"statistics", ModalKind::kDialog, u"字数统计", nullptr, member(u"FileStatistics"), {}},
        {"word count", ModalKind::kDialog, u"字数统计", nullptr, command(kFocusCmdWordCount), {}},
        {"date", ModalKind::kDialog, u"插入日期", nullptr, command(kFocusCmdInsertDate), {}},
        {"symbol palette", ModalKind::kDialog, nullptr, nullptr, command(kFocusCmdSymbolPalette), {}},
        {"annotation", ModalKind::kDialog, u"编辑批注", nullptr, command(kFocusCmdInsertAnnotation), {Text(u"批注")}},
        {"about", ModalKind::kDialog, u"关于 Quiln", nullptr, command(kFocusCmdAbout), {}},
        {"spelling", ModalKind::kDialog, u"拼写检查",
         [](DialogFocus& t) {
             t.Call(u"SetSpellCheck", {plat::Variant::Str(plat::Utf8ToUtf16(SPELLING_TEST_CHECKER))});
             t.Call(u"InsertString", {plat::Variant::Str(u" teh")});
             // Ctrl+Home puts the caret at the document's start before the check begins.
             t.m_control->PressKey(plat::kVkHome, plat::kModCtrl);
         },
         member(u"SpellCheck"), {}},
        {"find menu", ModalKind::kPopupMenu, nullptr, nullptr, command(kFocusCmdFindPopup), {},
         static_cast<int>(kFocusCmdFind), 0, plat::kIdCancel},
        {"page menu", ModalKind::kPopupMenu, nullptr, nullptr, [](DialogFocus& t) { t.RightClick(300, 200); }, {},
         static_cast<int>(kFocusCmdSelectAll), 0},
        {"object properties", ModalKind::kDialog, u"对象属性", textShape, member(u"BlockAttr"), {}},
        {"line colour palette", ModalKind::kDialog, nullptr, textShape, command(kFocusCmdLineColorPalette), {}},
        {"chart properties", ModalKind::kDialog, u"图表属性", member(u"InsertChart"), member(u"BlockAttr"), {},
         plat::kIdOk, plat::kIdCancel, std::nullopt, true},
        {"image properties", ModalKind::kDialog, u"图象属性", image, member(u"BlockAttr"), {}, plat::kIdOk,
         plat::kIdCancel, std::nullopt, true},
        {"table cell split", ModalKind::kDialog, u"拆分单元", table, member(u"TableSeparate"), {}},
        {"table borders", ModalKind::kDialog, nullptr, table, command(kFocusCmdTableBorders), {}},
        {"table properties", ModalKind::kDialog, u"表格属性", table, member(u"BlockAttr"), {}},
        {"password to open", ModalKind::kDialog, u"文件口令",
         [protect](DialogFocus& t) {
             t.Answer(plat::kIdOk, protect);
             t.Call(u"SetFilePassword");
             // Saved while protected, so the FileOpen below has to ask for the password.
             t.Call(u"FileSave", {plat::Variant::Str(plat::Utf8ToUtf16(t.Path("locked.qln")))});
         },
         [](DialogFocus& t) {
             t.Call(u"FileOpen", {plat::Variant::Str(plat::Utf8ToUtf16(t.Path("locked.qln"))), plat::Variant::Long(0)});
         },
         {Set(kIdcPassword, u"abc")}},
        {"a file that cannot be read", ModalKind::kMessageBox, u"非法文件",
         [](DialogFocus& t) { std::ofstream(t.Path("plain.qln")) << "not a document"; },
         [](DialogFocus& t) {
             // A text file is not a document, so opening it shows a message box. Both answers are
             // kIdOk because the box is answered with OK either way.
             t.Call(u"FileOpen", {plat::Variant::Str(plat::Utf8ToUtf16(t.Path("plain.qln"))), plat::Variant::Long(0)});
         },
         {}, plat::kIdOk, plat::kIdOk},
        {"a line asked for", ModalKind::kDialog, u"另存为", nullptr,
         [](DialogFocus& t) {
             char16_t line[64];
             std::int32_t length = 0;
             // The counts are the lengths of the three strings: 3, 4 and 5 code units. The answer
             // is written into a buffer of 64.
             t.m_control->AskLine(u"另存为", 3, u"文件名:", 4, u"a.qln", 5, line, 64, &length);
         },
         {}},
        {"control properties", ModalKind::kDialog, u"Quiln Control 属性", nullptr,
         [](DialogFocus& t) { t.m_control->DoVerb(CQuilnCtrl::kVerbShowProperties); }, {}},
    };
    // Each row runs twice on a fresh document: once confirmed, once cancelled.
    for (const Row& row : rows) {
        for (const bool confirm : {true, false}) {
            SCOPED_TRACE(std::string(row.what) + (confirm ? ", confirmed" : ", cancelled"));
            // Restores the one destination because the no-printer row empties the list. The
            // inserted text gives find and replace a word to act on.
            UsePdfFile();
            Call(u"FileNew");
            Call(u"InsertString", {plat::Variant::Str(u"起始")});
            // Where the keys are while the user types on the page.
            plat::SetFocus(m_control);
            if (row.prepare) row.prepare(*this);
            // Cleared after prepare, so the log's first record is the run that open causes, not
            // one that prepare opened.
            plat::ClearModalLog();
            Answer(confirm ? row.ok : row.cancel, confirm ? row.okSteps : std::vector<answersteps::Step>{});
            // Queued after the main answer, so it answers the dialog that the confirmed run opens
            // next.
            if (confirm && row.then) Answer(*row.then, {});
            row.open(*this);
            // Zero pending means every queued answer was used. The clear throws away any leftover
            // so it cannot answer a later row.
            EXPECT_EQ(plat::PendingModalAnswers(), 0u) << "nothing opened";
            plat::ClearModalAnswers();
            const std::vector<plat::ModalRecord> log = plat::GetModalLog();
            ASSERT_FALSE(log.empty());
            const plat::ModalRecord& run = log.front();
            EXPECT_TRUE(run.kind == row.kind && run.answered);
            if (row.shown) {
                // A message box is matched by its text, every other run by its caption.
                EXPECT_EQ(run.kind == ModalKind::kMessageBox ? run.text : run.caption, row.shown);
            }
            if (row.objectSelected) {
                // The selected object is removed by Delete, so the count drops by exactly one only
                // if the key reached the page.
                const int objects = Doc().GetBody()->GetObjectCount();
                EXPECT_EQ(m_control->PressKey(plat::kVkDelete, 0), plat::S_OK) << "the keys went nowhere";
                m_control->Pump(nullptr);
                EXPECT_EQ(Doc().GetBody()->GetObjectCount(), objects - 1) << "the key did not reach the page";
            }
            // One character typed through the control's window. It is looked for in whatever text
            // holds the caret: the body, a cell or a shape's text.
            EXPECT_EQ(m_control->TypeText(u"键", 1), plat::S_OK) << "the keys went nowhere";
            m_control->Pump(nullptr);
            EXPECT_NE(FocusText().find(u'键'), std::u16string::npos) << plat::Utf16ToUtf8(FocusText());
        }
    }
}

} // namespace
