// The automation interface through the dispatch interface, by name, as a host calls it: the
// members a host sees, and the members at work on a main frame in a host window.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "control/object_kinds.h"
#include "control/quiln_ctrl.h"
#include "control/quiln_ctrl_members.h"
#include "control/quiln_typelib.h"
#include "io/rtf/rtf_importer.h"
#include "document/doc_body.h"
#include "document/format_state.h"
#include "document/ql_doc.h"
#include "objects/table_object.h"
#include "platform/com/dispatch.h"
#include "tests/control/automation_support.h"
#include "tests/editor/main_frame_support.h"

namespace {

using plat::Variant;
using autotest::AutomationTest;

// Every member of _DQuiln with its id, parameters and result, as the interface is published
// (the first line break only opens the list).
constexpr char kPublishedMembers[] = R"(
1 FileNew() BOOL
2 FileOpen(string filePath, long bReadOnly) BOOL
3 FileOpenMsWord(string filePath, long bReadOnly) BOOL
4 FileOpenRTF(string filePath, long bReadOnly) BOOL
5 FileOpenText(string filePath, long bReadOnly) BOOL
6 FileSave(string filePath) BOOL
7 SetAutoSave(string savePath, long saveTime) BOOL
8 GetAutoSave() long
9 IsFileModified() BOOL
10 FileSetup() BOOL
11 HasFilePassword() BOOL
12 SetFilePassword() BOOL
13 SetFileAuthor(long authorID, string authorName) BOOL
14 FileAuthorInfo() void
15 CanFilePrint() BOOL
16 FilePrint() void
17 FilePrintPreview() void
18 IsFilePrinting() BOOL
19 OpenReference(string filePath) BOOL
20 OpenReferenceMsWord(string filePath) BOOL
21 OpenReferenceRTF(string filePath) BOOL
22 OpenReferenceText(string filePath) BOOL
23 CloseReference() long
24 CanShowReference() BOOL
25 ShowReference(long bShow) BOOL
26 IsShowReference() BOOL
27 CanEditUndo() BOOL
28 EditUndo() BOOL
29 CanEditRedo() BOOL
30 EditRedo() BOOL
31 CanEditCut() BOOL
32 EditCut() BOOL
33 CanEditCopy() BOOL
34 EditCopy() BOOL
35 CanEditPaste() BOOL
36 EditPaste() BOOL
37 CanEditDelete() BOOL
38 EditDelete() BOOL
39 CanEditSelectAll() BOOL
40 EditSelectAll() BOOL
41 CanEditFind() BOOL
42 EditFind() BOOL
43 CanEditReplace() BOOL
44 EditReplace() BOOL
45 CanBasebar() BOOL
46 IsBasebarVisible() BOOL
47 ShowBasebar(long bShow) BOOL
48 CanExtbar() BOOL
49 IsExtbarVisible() BOOL
50 ShowExtbar(long bShow) BOOL
51 SetGraphBarMode(long bMini) void
52 CanRulerbar() BOOL
53 IsRulerbarVisible() BOOL
54 ShowRulerbar(long bShow) BOOL
55 CanDispRatio() BOOL
56 GetDispRatio() long
57 SetDispRatio(long iRatio) BOOL
58 CanDispEditStatus() BOOL
59 IsDispEditStatus() BOOL
60 SetDispEditStatus(long bShow) BOOL
61 CanDispMarkStatus() BOOL
62 IsDispMarkStatus() BOOL
63 SetDispMarkStatus(long bShow) BOOL
64 CanInsertImage() BOOL
65 InsertImage(string fileName, string imageMark, long x, long y, long cx, long cy) BOOL
66 CanInsertVideo() BOOL
67 InsertVideo(string videoName, string imageName, string videoMark, long x, long y, long cx, long cy) BOOL
68 CanInsertAudio() BOOL
69 InsertAudio(string fileName, string audioMark, long x, long y, long cx, long cy) BOOL
70 CanInsertChart() BOOL
71 InsertChart() BOOL
72 CanInsertTable() BOOL
73 InsertTable() BOOL
74 CanInsertText() BOOL
75 InsertText() BOOL
76 CanInsertNewPage() BOOL
77 InsertNewPage() BOOL
78 CanInsertString() BOOL
79 InsertString(string lpString) BOOL
80 CanInsertDate() BOOL
81 InsertDate(string pDateStr) BOOL
82 CanInsertCharext() BOOL
83 InsertCharext(short charCode) BOOL
84 CanInsertMark() BOOL
85 InsertMark(string pMarkStr) BOOL
86 CanCharAttr() BOOL
87 CharAttr() BOOL
88 GetChFont() string
89 SetChFont(string fontName) BOOL
90 GetAscFont() string
91 SetAscFont(string fontName) BOOL
92 GetFontSize() long
93 SetFontSize(long fontSize) BOOL
94 GetCharBold() long
95 SetCharBold(long bBold) BOOL
96 GetCharItalic() long
97 SetCharItalic(long bItalic) BOOL
98 GetCharUnderline() long
99 SetCharUnderline(long bUnderline) BOOL
100 GetCharPos() long
101 SetCharPos(long charPos) BOOL
102 GetCharColor() long
103 SetCharColor(long dwColor) BOOL
104 CharColorMore() BOOL
105 GetParaFormat() long
106 SetParaFormat(long paraFormat) BOOL
107 GetParaGap() long
108 SetParaGap(long paraGap) BOOL
109 CanBlockAttr() BOOL
110 BlockAttr() BOOL
111 BlockPosUp() BOOL
112 BlockPosDown() BOOL
113 BlockPosFirst() BOOL
114 BlockPosLast() BOOL
115 CanTableInsertRow() BOOL
116 TableInsertRow() BOOL
117 CanTableInsertCol() BOOL
118 TableInsertCol() BOOL
119 CanTableDeleteRow() BOOL
120 TableDeleteRow() BOOL
121 CanTableDeleteCol() BOOL
122 TableDeleteCol() BOOL
123 CanTableMerge() BOOL
124 TableMerge() BOOL
125 CanTableSeparate() BOOL
126 TableSeparate() BOOL
127 CanTableUDFormat() BOOL
128 GetTableUDFormat() long
129 SetTableUDFormat(long udFormat) BOOL
130 UserDictionary() void
131 CanSpellCheck() BOOL
132 SetSpellCheck(string dllPath) BOOL
133 SpellCheck() BOOL
134 RussianConvert(short nMode) BOOL
135 CanRussianConvert() BOOL
136 FileStatistics() void
139 AppendQuiln(string fileName) BOOL
140 AppendMsWord(string fileName) BOOL
141 AppendRTF(string fileName) BOOL
142 AppendText(string fileName) BOOL
143 AppendImage(string fileName) BOOL
144 AppendVideo(string fileName) BOOL
145 AppendAudio(string fileName) BOOL
146 AppendTable(string fileName) BOOL
147 ExportTotal() long
148 ExportType(long nExport) long
149 ExportExt(long nExport) string
150 ExportMark(long nExport) string
151 ExportFile(long nExport, string fileName) BOOL
152 ExportFileTitle(string fileName) BOOL
153 ExportHTML(string filePath) BOOL
154 ExportEHTML(string fileName, string listName) BOOL
155 ExportPDF(string filePath) BOOL
156 ExportRTF(string filePath) BOOL
157 ExportDoc(string filePath) BOOL
158 StatisticsChinese() long
159 StatisticsAscii() long
160 StatisticsSpace() long
161 StatisticsSymbol() long
162 StatisticsPara() long
163 StatisticsPage() long
164 StatisticsAudio() long
165 StatisticsVideo() long
166 StatisticsImage() long
167 StatisticsChart() long
168 StatisticsTable() long
169 StatisticsGraph() long
170 StatisticsWord() long
)";

// Builds one line per member, in the order of info.members, from plat::DescribeMember converted to
// UTF-8, each line ending in a newline. The text must match kPublishedMembers character for
// character, so a member's order, id, parameter names and result type are all checked at once.
std::string Describe(const plat::InterfaceInfo& info)
{
    std::string out;
    for (const plat::MemberInfo& member : info.members)
        out += plat::Utf16ToUtf8(plat::DescribeMember(member)) + "\n";
    return out;
}

// The same published text is expected from three places: the control's member table, the one class
// of the type library, and the automation object over a caller's frame. The ids jump from 136 to
// 139, so the comparison also holds 137 and 138 unused.
TEST(AutomationTypeInfo, ListsExactlyThePublishedMembers)
{
    // Adding 1 to the array skips its first character, the line break after R"(, so the expected
    // text starts at "1 FileNew". It still ends with the newline after the last member, as
    // Describe's output does.
    EXPECT_EQ(Describe(CQuilnCtrl::Members().Info()), kPublishedMembers + 1);
    EXPECT_EQ(CQuilnCtrl::Members().Info().name, u"_DQuiln");
    // The dispatch interface is not marked as a source; the event interface in the next test is
    // marked as one.
    EXPECT_FALSE(CQuilnCtrl::Members().Info().source);
    // The type library describes the control class with the same interface.
    const quiln::TypeLibrary& library = quiln::QuilnTypeLib();
    // Exactly one class is expected, so classes[0] is the control's class.
    ASSERT_EQ(library.classes.size(), 1u);
    ASSERT_NE(library.classes[0]->defaultInterface, nullptr);
    EXPECT_EQ(Describe(*library.classes[0]->defaultInterface), kPublishedMembers + 1);
    // A dispatch object over a frame of the caller's answers the same interface.
    EXPECT_EQ(Describe(CQuilnAutomation::Members().Info()), kPublishedMembers + 1);
    // The automation object answers under the control's interface id, so a host can drive either
    // one through the same interface.
    EXPECT_EQ(CQuilnAutomation::Members().Info().iid, CQuilnCtrl::Members().Info().iid);
}

// The class's default source is a separate interface named _DQuilnEvents with no members. Its iid
// must differ from the dispatch interface's, so a host cannot confuse the two.
TEST(AutomationTypeInfo, EventInterfaceHasNoMembers)
{
    const quiln::TypeLibrary& library = quiln::QuilnTypeLib();
    ASSERT_EQ(library.classes.size(), 1u);
    const plat::InterfaceInfo* events = library.classes[0]->defaultSource;
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(events->name, u"_DQuilnEvents");
    EXPECT_TRUE(events->source);
    EXPECT_TRUE(events->members.empty());
    EXPECT_NE(events->iid, CQuilnCtrl::Members().Info().iid);
}

// An argument of the parameter's type, for calls that only look at the result.
Variant AnyArgument(plat::VarType type)
{
    // The value itself does not matter, because ExpectRefusals expects the refusal whatever is
    // passed. It only has to match the parameter types that occur in the list: string, short
    // (kI2), and long for the rest.
    switch (type) {
    case plat::VarType::kBStr: return Variant::Str(u"x");
    case plat::VarType::kI2: return Variant::Short(1);
    default: return Variant::Long(1);
    }
}

// The refusal value of a result type.
Variant Refusal(plat::VarType type)
{
    // BOOL results refuse with false, long with 0 and string with an empty string. Every other
    // result type, in practice the void members such as FileAuthorInfo, expects an empty Variant.
    switch (type) {
    case plat::VarType::kBool: return Variant::Bool(false);
    case plat::VarType::kI4: return Variant::Long(0);
    case plat::VarType::kBStr: return Variant::Str(u"");
    default: return Variant();
    }
}

// Calls every member but those skipped and expects each to return its refusal value.
void ExpectRefusals(plat::Dispatch& object, const std::vector<plat::String>& skipped)
{
    // Walks CQuilnAutomation's members, which the first test proves identical to the control's.
    // Skipping is by exact name.
    for (const plat::MemberInfo& member : CQuilnAutomation::Members().Info().members) {
        if (std::find(skipped.begin(), skipped.end(), member.name) != skipped.end()) continue;
        // Names the member in any failure message, so a broken member is found without rerunning
        // the test.
        SCOPED_TRACE(plat::Utf16ToUtf8(member.name));
        std::vector<Variant> args;
        for (const plat::ParamInfo& param : member.params)
            args.push_back(AnyArgument(param.type));
        Variant result;
        // A refusal shows in the result, never in the HRESULT, which must be S_OK for every
        // member. Being an ASSERT inside a void helper, a failure here ends ExpectRefusals only;
        // the calling test goes on.
        ASSERT_EQ(object.Invoke(member.id, plat::kInvokeMethod, args, &result), plat::S_OK);
        // The zoom reads 100 when refused.
        EXPECT_EQ(result, member.name == u"GetDispRatio" ? Variant::Long(100) : Refusal(member.result));
    }
}

// With a null frame there is nothing to act on, so every member with no exception must refuse.
TEST(AutomationWithoutFrame, EveryMemberRefuses)
{
    CQuilnAutomation* object = new CQuilnAutomation(nullptr);
    ExpectRefusals(*object, {});
    // The object is given up through Release, as a dispatch object is, not with delete.
    object->Release();
}

// The control itself: no frame before its window exists and after it is destroyed.
class AutomationOfTheControl : public uitest::UiTest {
protected:
    // The visible top-level window that the control's window is created inside.
    uitest::TestWindow m_host{"host"};
};

// One control object is checked in three states: before its window exists, while it exists, and
// after DestroyControl. Only the middle state may act, and the same dispatch pointer is used
// throughout.
TEST_F(AutomationOfTheControl, MembersWorkOnlyWhileTheWindowExists)
{
    ASSERT_TRUE(m_host.Create(nullptr, plat::Rect{0, 0, 800, 600}, plat::kWsVisible));
    CQuilnCtrl* control = CQuilnCtrl::CreateObject();
    plat::Dispatch* object = nullptr;
    // QueryInterface adds a reference to the control, which is balanced by object->Release() near
    // the end.
    ASSERT_EQ(control->QueryInterface(plat::Dispatch::Iid(), reinterpret_cast<void**>(&object)), plat::S_OK);
    {
        SCOPED_TRACE("before the window");
        ExpectRefusals(*object, {});
    }
    // The control fills the host's client area; before this call it has no frame.
    ASSERT_TRUE(control->CreateControl(&m_host, m_host.GetClientRect()));
    // Lets the window's creation messages run before any member is called on it.
    plat::PumpMessages();
    std::vector<plat::DispId> ids;
    // GetIDsOfNames takes the member name followed by its parameter names and returns one id for
    // each. The first, 79, is InsertString's published id.
    ASSERT_EQ(object->GetIDsOfNames({u"InsertString", u"lpString"}, &ids), plat::S_OK);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0], 79);
    Variant result;
    ASSERT_EQ(object->Invoke(ids[0], plat::kInvokeMethod, {Variant::Str(u"in the control")}, &result), plat::S_OK);
    EXPECT_EQ(result, Variant::Bool(true));
    // "in the control" has 14 characters, and the body of the main document reports 15 items after
    // the insert.
    EXPECT_EQ(control->GetMainFrame()->GetMainDoc()->GetBody()->GetCount(), 15);
    ASSERT_EQ(object->GetIDsOfNames({u"StatisticsWord"}, &ids), plat::S_OK);
    ASSERT_EQ(object->Invoke(ids[0], plat::kInvokeMethod, {}, &result), plat::S_OK);
    // The same text counts as three words: in, the, control.
    EXPECT_EQ(result, Variant::Long(3));
    control->DestroyControl();
    // Lets the destruction messages run, so the frame is gone before the refusals are checked
    // again.
    plat::PumpMessages();
    {
        SCOPED_TRACE("after the window");
        ExpectRefusals(*object, {});
    }
    // Two Releases: one for the QueryInterface reference, one for the object that CreateObject
    // made.
    object->Release();
    control->Release();
    m_host.Destroy();
}

TEST_F(AutomationTest, InsertStringTypesIntoTheMainDocument)
{
    // FileNew leaves a document that reads as unmodified until the first edit.
    EXPECT_TRUE(CallBool(u"FileNew"));
    EXPECT_FALSE(CallBool(u"IsFileModified"));
    EXPECT_TRUE(CallBool(u"CanInsertString"));
    EXPECT_TRUE(CallBool(u"InsertString", {Variant::Str(u"Quiln")}));
    EXPECT_EQ(Text(), "Quiln");
    EXPECT_TRUE(CallBool(u"IsFileModified"));
    // Names are found without regard to case, and arguments convert to the parameter's type.
    EXPECT_TRUE(CallBool(u"insertstring", {Variant::Long(42)}));
    // The long 42 arrives as the text "42" and is appended at the caret.
    EXPECT_EQ(Text(), "Quiln42");
    EXPECT_TRUE(CallBool(u"FileNew"));
    // A second FileNew discards the text without asking.
    EXPECT_EQ(Text(), "");
}

TEST_F(AutomationTest, FontSizeTakesOnlyTheSizesOfTheSizeTable)
{
    // 240 is a size the table takes, so the cases start from a known size.
    ASSERT_TRUE(CallBool(u"SetFontSize", {Variant::Long(240)}));
    // Each case pairs a size with whether the setter must take it. Membership in the table
    // decides, not a range: 200 lies between the taken 105 and 1920 and is refused, and 158 is
    // taken while 160 is refused.
    ExpectTaken(u"SetFontSize", u"GetFontSize", 240,
                {{210, true},
                 {200, false},
                 {105, true},
                 {104, false},
                 {1920, true},
                 {1921, false},
                 {0, false},
                 {-210, false},
                 {158, true},
                 {160, false}});
}

TEST_F(AutomationTest, ZoomTakesOnlyTheZoomTable)
{
    // A fresh frame shows at zoom 100.
    EXPECT_EQ(CallLong(u"GetDispRatio"), 100);
    // Taken zooms here are 25, 50, 75, 125, 150 and 200. Values between them, such as 99 and 110,
    // are refused, as are 0 and negatives.
    ExpectTaken(u"SetDispRatio", u"GetDispRatio", 100,
                {{150, true},
                 {110, false},
                 {200, true},
                 {25, true},
                 {0, false},
                 {99, false},
                 {75, true},
                 {125, true},
                 {50, true},
                 {-100, false}});
    // The last value taken among the cases is 50, since -100 after it is refused, and the document
    // holds it as the factor 0.5.
    EXPECT_DOUBLE_EQ(doc().GetZoom(), 0.5);
}

TEST_F(AutomationTest, SaveAndOpenRoundTrip)
{
    // SavedDocument leaves the main document empty, so the Text() that follows tells whether
    // FileOpen really loaded the file.
    const plat::String path = SavedDocument("round.qln", u"saved text");
    EXPECT_EQ(Text(), "");
    // A second argument of 0 opens for editing.
    EXPECT_TRUE(CallBool(u"FileOpen", {Variant::Str(path), Variant::Long(0)}));
    EXPECT_EQ(Text(), "saved text");
    EXPECT_FALSE(CallBool(u"IsFileModified"));
    EXPECT_TRUE(CallBool(u"InsertString", {Variant::Str(u"!")}));
    EXPECT_TRUE(CallBool(u"IsFileModified"));
    EXPECT_TRUE(CallBool(u"FileSave", {Variant::Str(path)}));
    // Saving to the open path clears the modified state.
    EXPECT_FALSE(CallBool(u"IsFileModified"));
    // A folder that does not exist cannot be written to.
    EXPECT_FALSE(CallBool(u"FileSave", {Variant::Str(PathOf("missing/x.qln"))}));
}

TEST_F(AutomationTest, ReadOnlyOpeningRefusesEdits)
{
    const plat::String path = SavedDocument("readonly.qln", u"fixed");
    ASSERT_TRUE(CallBool(u"SetDispRatio", {Variant::Long(200)}));
    // A second argument of 1 opens read-only, which the document itself then reports.
    ASSERT_TRUE(CallBool(u"FileOpen", {Variant::Str(path), Variant::Long(1)}));
    ASSERT_TRUE(doc().IsReadOnly());
    EXPECT_EQ(Text(), "fixed");
    // Every tested Can member answers false on a read-only document, including the zoom's.
    for (const char16_t* can : {u"CanInsertString", u"CanEditSelectAll", u"CanCharAttr", u"CanDispRatio"}) {
        EXPECT_FALSE(CallBool(can)) << plat::Utf16ToUtf8(can);
    }
    EXPECT_FALSE(CallBool(u"InsertString", {Variant::Str(u"more")}));
    EXPECT_FALSE(CallBool(u"SetFontSize", {Variant::Long(210)}));
    // The refused save writes nothing at all, as the next line checks.
    EXPECT_FALSE(CallBool(u"FileSave", {Variant::Str(PathOf("copy.qln"))}));
    EXPECT_FALSE(std::filesystem::exists(Folder() / "copy.qln"));
    EXPECT_FALSE(CallBool(u"IsFileModified"));
    // The zoom reads 100, although 200 was set before the opening.
    EXPECT_EQ(CallLong(u"GetDispRatio"), 100);
    // "fixed" has five ASCII characters, yet the count reads 0, the refusal value of a long.
    EXPECT_EQ(CallLong(u"StatisticsAscii"), 0);
    EXPECT_EQ(Text(), "fixed");
    // A read-only document may still be printed.
    EXPECT_TRUE(CallBool(u"CanFilePrint"));
}

TEST_F(AutomationTest, OpeningARefusedFileReportsIt)
{
    // The file is first written whole, so the only damage is the truncation that follows.
    const plat::String path = SavedDocument("damaged.qln", u"some text to lose");
    // The file cut short inside its body.
    const auto size = std::filesystem::file_size(Folder() / "damaged.qln");
    std::filesystem::resize_file(Folder() / "damaged.qln", size / 2);
    EXPECT_TRUE(CallBool(u"InsertString", {Variant::Str(u"before")}));
    // The failed open is reported as false rather than keeping the text "before".
    EXPECT_FALSE(CallBool(u"FileOpen", {Variant::Str(path), Variant::Long(0)}));
    // The reader leaves a new empty document, which takes edits.
    EXPECT_EQ(Text(), "");
    EXPECT_TRUE(CallBool(u"InsertString", {Variant::Str(u"after")}));
    EXPECT_EQ(Text(), "after");

    // Not a document at all.
    std::ofstream(Folder() / "text.qln") << "plainly not a document";
    EXPECT_FALSE(CallBool(u"FileOpen", {Variant::Str(PathOf("text.qln")), Variant::Long(0)}));
    // A file that is not there leaves the document as it was.
    EXPECT_TRUE(CallBool(u"InsertString", {Variant::Str(u"kept")}));
    // Both the main open and the reference open refuse a path with no file.
    EXPECT_FALSE(CallBool(u"FileOpen", {Variant::Str(PathOf("absent.qln")), Variant::Long(0)}));
    EXPECT_FALSE(CallBool(u"OpenReference", {Variant::Str(PathOf("absent.qln"))}));
}

TEST_F(AutomationTest, StatisticsCountAKnownText)
{
    ASSERT_TRUE(CallBool(u"FileNew"));
    // By the expected counts: 10 ASCII letters (Hello, world), 2 spaces, 2 symbols (the comma and
    // the ideographic full stop) and 2 Chinese characters. There is no paragraph end, since none
    // was typed, and everything stays on one page.
    ASSERT_TRUE(CallBool(u"InsertString", {Variant::Str(u"Hello, world 你好。")}));
    const struct {
        const char16_t* member;
        std::int32_t count;
    } cases[] = {
        {u"StatisticsChinese", 2}, {u"StatisticsAscii", 10}, {u"StatisticsSpace", 2}, {u"StatisticsSymbol", 2},
        {u"StatisticsPara", 0},    {u"StatisticsPage", 1},   {u"StatisticsAudio", 0}, {u"StatisticsVideo", 0},
        {u"StatisticsImage", 0},   {u"StatisticsChart", 0},  {u"StatisticsTable", 0}, {u"StatisticsGraph", 0},
        {u"StatisticsWord", 2},
    };
    // Every statistics member is checked, including those for objects that must read 0 in plain
    // text.
    for (const auto& c : cases)
        EXPECT_EQ(CallLong(c.member), c.count) << plat::Utf16ToUtf8(c.member);
}

TEST_F(AutomationTest, ReferenceOpenedBeforeTheFirstIdleTickStaysShown)
{
    const plat::String path = SavedDocument("reference.qln", u"to look at");
    // With no reference open, CloseReference answers 0 and showing one is not possible.
    EXPECT_EQ(CallLong(u"CloseReference"), 0);
    EXPECT_FALSE(CallBool(u"CanShowReference"));
    // Opening a reference also shows it at once.
    EXPECT_TRUE(CallBool(u"OpenReference", {Variant::Str(path)}));
    EXPECT_TRUE(CallBool(u"IsShowReference"));
    // Three idle periods give the frame's idle handling time to run. The reference must still be
    // shown afterwards.
    Run(CQlMain::kIdlePeriodMs * 3);
    EXPECT_TRUE(CallBool(u"IsShowReference"));
    EXPECT_TRUE(CallBool(u"CanShowReference"));
    // Showing what is shown changes nothing.
    EXPECT_FALSE(CallBool(u"ShowReference", {Variant::Long(1)}));
    // Hiding a shown reference is a change, so it answers true.
    EXPECT_TRUE(CallBool(u"ShowReference", {Variant::Long(0)}));
    EXPECT_FALSE(CallBool(u"IsShowReference"));
    // Closing answers 0 here as well, and afterwards there is nothing left to show.
    EXPECT_EQ(CallLong(u"CloseReference"), 0);
    EXPECT_FALSE(CallBool(u"CanShowReference"));
}

TEST_F(AutomationTest, CanTwinsGateTheirActions)
{
    ASSERT_TRUE(CallBool(u"FileNew"));
    // A new document has no undo step, and EditUndo refuses just as its Can twin does.
    EXPECT_FALSE(CallBool(u"CanEditUndo"));
    EXPECT_FALSE(CallBool(u"EditUndo"));
    ASSERT_TRUE(CallBool(u"InsertString", {Variant::Str(u"undo me")}));
    EXPECT_TRUE(CallBool(u"CanEditUndo"));
    // Undo removes the whole inserted string in one step, and redo brings it back in one.
    EXPECT_TRUE(CallBool(u"EditUndo"));
    EXPECT_EQ(Text(), "");
    EXPECT_TRUE(CallBool(u"CanEditRedo"));
    EXPECT_TRUE(CallBool(u"EditRedo"));
    EXPECT_EQ(Text(), "undo me");
    // Ranges are checked after the tests and before the action.
    EXPECT_FALSE(CallBool(u"SetCharUnderline", {Variant::Long(4)}));
    EXPECT_TRUE(CallBool(u"SetCharUnderline", {Variant::Long(2)}));
    EXPECT_EQ(CallLong(u"GetCharUnderline"), 2);
    EXPECT_FALSE(CallBool(u"SetParaFormat", {Variant::Long(5)}));
    EXPECT_FALSE(CallBool(u"SetCharPos", {Variant::Long(3)}));
    EXPECT_FALSE(CallBool(u"SetParaGap", {Variant::Long(0)}));
}

TEST_F(AutomationTest, AuthorsRevisionsAndAnnotations)
{
    ASSERT_TRUE(CallBool(u"FileNew"));
    // With only this author known, the document has no revisions to display.
    EXPECT_TRUE(CallBool(u"SetFileAuthor", {Variant::Long(1), Variant::Str(u"First")}));
    // One author: no revisions to show.
    EXPECT_FALSE(CallBool(u"CanDispEditStatus"));
    EXPECT_FALSE(CallBool(u"IsDispEditStatus"));
    ASSERT_TRUE(CallBool(u"InsertString", {Variant::Str(u"first words")}));
    const plat::String path = PathOf("authors.qln");
    ASSERT_TRUE(CallBool(u"FileSave", {Variant::Str(path)}));
    // The next editor of the file is another author.
    ASSERT_TRUE(CallBool(u"FileOpen", {Variant::Str(path), Variant::Long(0)}));
    EXPECT_TRUE(CallBool(u"SetFileAuthor", {Variant::Long(2), Variant::Str(u"Second")}));
    // A second author on the reopened file makes the revisions displayable, and they are shown at
    // once.
    EXPECT_TRUE(CallBool(u"CanDispEditStatus"));
    EXPECT_TRUE(CallBool(u"IsDispEditStatus"));
    EXPECT_TRUE(CallBool(u"SetDispEditStatus", {Variant::Long(0)}));
    EXPECT_FALSE(CallBool(u"IsDispEditStatus"));
    // The same author again: the revisions go.
    EXPECT_TRUE(CallBool(u"SetFileAuthor", {Variant::Long(1), Variant::Str(u"First")}));
    EXPECT_FALSE(CallBool(u"CanDispEditStatus"));

    // The annotation display toggles on its own, apart from the revision display.
    EXPECT_TRUE(CallBool(u"SetDispMarkStatus", {Variant::Long(1)}));
    EXPECT_TRUE(CallBool(u"IsDispMarkStatus"));
    EXPECT_TRUE(CallBool(u"SetDispMarkStatus", {Variant::Long(0)}));
    EXPECT_FALSE(CallBool(u"IsDispMarkStatus"));
    // Inserting an annotation counts as a change to the document.
    EXPECT_TRUE(CallBool(u"InsertMark", {Variant::Str(u"a note")}));
    EXPECT_TRUE(CallBool(u"IsFileModified"));
}

TEST_F(AutomationTest, ExportsTheDocument)
{
    ASSERT_TRUE(CallBool(u"InsertString", {Variant::Str(u"to paper")}));
    // One export is reported for this document.
    EXPECT_EQ(CallLong(u"ExportTotal"), 1);
    const plat::String pdf = PathOf("out.pdf");
    ASSERT_TRUE(CallBool(u"ExportPDF", {Variant::Str(pdf)}));
    std::ifstream in(Folder() / "out.pdf", std::ios::binary);
    std::string head(5, '\0');
    in.read(head.data(), 5);
    // A PDF file starts with the five bytes "%PDF-", so this checks that a real PDF was written
    // and not merely some file.
    EXPECT_EQ(head, "%PDF-");
    // As with FileSave, a missing folder is not created and the export refuses.
    EXPECT_FALSE(CallBool(u"ExportPDF", {Variant::Str(PathOf("missing/out.pdf"))}));
}

TEST_F(AutomationTest, RtfAndTextFilesOpenAndAppend)
{
    // The control registers its RTF reader when the library starts; the fixture's clean-up
    // takes readers away between tests.
    RegisterRtfImporter();
    // Paragraph ends as line breaks.
    auto Paragraphs = [this] {
        // Text() gives each paragraph end as a '\0' character, which the lambda turns into '\n'
        // for readable expectations.
        std::string text = Text();
        std::replace(text.begin(), text.end(), '\0', '\n');
        return text;
    };
    const std::filesystem::path rtf = Folder() / "letter.rtf";
    // An RTF with a bold group, a plain run and one \par. It is expected to read as two
    // paragraphs, "bold text" and "second".
    std::ofstream(rtf) << "{\\rtf1{\\b bold} text\\par second}";
    const std::filesystem::path txt = Folder() / "notes.txt";
    // The file's CRLF must come back as one paragraph end, followed by the one character the
    // expectations below show.
    std::ofstream(txt) << "plain\r\n\xb0\xa1";
    const plat::String rtfPath = PathOf("letter.rtf");
    const plat::String txtPath = PathOf("notes.txt");

    EXPECT_TRUE(CallBool(u"FileOpenRTF", {Variant::Str(rtfPath), Variant::Long(0)}));
    EXPECT_EQ(Paragraphs(), "bold text\nsecond");
    // Appending adds the text file's paragraphs after the open ones and marks the document
    // modified.
    EXPECT_TRUE(CallBool(u"AppendText", {Variant::Str(txtPath)}));
    EXPECT_EQ(Paragraphs(), "bold text\nsecond\nplain\n啊");
    EXPECT_TRUE(CallBool(u"IsFileModified"));
    // Opening replaces the document and starts it unmodified.
    EXPECT_TRUE(CallBool(u"FileOpenText", {Variant::Str(txtPath), Variant::Long(0)}));
    EXPECT_EQ(Paragraphs(), "plain\n啊");
    EXPECT_FALSE(CallBool(u"IsFileModified"));
    EXPECT_TRUE(CallBool(u"AppendRTF", {Variant::Str(rtfPath)}));
    EXPECT_EQ(Paragraphs(), "plain\n啊\nbold text\nsecond");
    // A path that names no readable regular file is refused, the open document kept.
    std::filesystem::create_directory(Folder() / "folder");
    // A named pipe is a path that exists but is no regular file.
    ASSERT_EQ(::mkfifo((Folder() / "pipe.rtf").c_str(), 0600), 0);
    // A missing file, a directory, an empty path and a pipe are each refused, and the text opened
    // before stays as it was.
    for (const plat::String& path : {PathOf("missing.rtf"), PathOf("folder"), plat::String(), PathOf("pipe.rtf")}) {
        SCOPED_TRACE(plat::Utf16ToUtf8(path));
        EXPECT_FALSE(CallBool(u"FileOpenRTF", {Variant::Str(path), Variant::Long(0)}));
        EXPECT_EQ(Paragraphs(), "plain\n啊\nbold text\nsecond");
    }
    EXPECT_FALSE(CallBool(u"FileOpenText", {Variant::Str(PathOf("missing.txt")), Variant::Long(0)}));
    // The native open hands an RTF file to the RTF reader too.
    EXPECT_TRUE(CallBool(u"FileOpen", {Variant::Str(rtfPath), Variant::Long(1)}));
    EXPECT_EQ(Paragraphs(), "bold text\nsecond");
    // The 1 passed to FileOpen makes the RTF document read-only, as with the native format.
    EXPECT_TRUE(doc().IsReadOnly());
    // Both appends are refused on the read-only document.
    EXPECT_FALSE(CallBool(u"AppendRTF", {Variant::Str(rtfPath)}));
    EXPECT_FALSE(CallBool(u"AppendText", {Variant::Str(txtPath)}));
    // The reference opens still succeed, since they do not edit the main document.
    EXPECT_TRUE(CallBool(u"OpenReferenceRTF", {Variant::Str(rtfPath)}));
    EXPECT_TRUE(CallBool(u"OpenReferenceText", {Variant::Str(txtPath)}));
    EXPECT_TRUE(CallBool(u"IsShowReference"));
}

// Tab in a table's cell goes to the next cell (Shift+Tab to the one before) and types
// nothing there: the character the key brings after it is no text while a table has the
// caret. The move is no undo step. A table drawn with the mouse and one read from RTF.
TEST_F(AutomationTest, TabInATableCellMovesToTheNextCellAndTypesNothing)
{
    // What the control registers when the library starts.
    RegisterObjectKinds();
    RegisterRtfImporter();
    // The same steps run on a table drawn with the mouse and on one read from RTF.
    enum class Made { kDrawn, kImported };
    for (Made made : {Made::kDrawn, Made::kImported}) {
        SCOPED_TRACE(made == Made::kDrawn ? "drawn" : "imported");
        ASSERT_TRUE(CallBool(u"FileNew"));
        if (made == Made::kDrawn) {
            // BeginInsertTable puts the document into table drawing, which the press, move and
            // release below complete.
            ASSERT_NE(doc().BeginInsertTable(), nullptr);
            // The mouse's points are the document's pixels.
            const plat::Rect text = doc().TwipsToPixelsRect(doc().GetPageTextRect(0));
            // The drag starts 20 pixels inside the page's text area and spans 270 by 100 pixels.
            const plat::Point from(text.left + 20, text.top + 20);
            doc().CreatePress(from);
            doc().CreateMove(from + plat::Point(270, 100));
            doc().CreateRelease(from + plat::Point(270, 100));
        } else {
            // Two rows of two cells (a, b and c, d) with right edges at 2000 and 4000 twips, then
            // a paragraph after the table.
            std::ofstream(Folder() / "table.rtf") << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}"
                                                     "\\trowd\\cellx2000\\cellx4000\\intbl a\\cell b\\cell\\row"
                                                     "\\trowd\\cellx2000\\cellx4000\\intbl c\\cell d\\cell\\row"
                                                     "\\pard after\\par}";
            ASSERT_TRUE(CallBool(u"FileOpenRTF", {Variant::Str(PathOf("table.rtf")), Variant::Long(0)}));
        }
        CTableObject* table = nullptr;
        // The first table object among the body's objects is used.
        for (int k = 0; k < body().GetObjectCount() && !table; ++k)
            table = dynamic_cast<CTableObject*>(body().GetObject(k));
        ASSERT_NE(table, nullptr);
        CTableGrid& grid = *table->GetGrid();
        // Tab needs a second cell in the row to move to.
        ASSERT_GE(grid.GetColumns(), 2);
        // A click in the first cell gives it the caret.
        const plat::Rect first = grid.GetCell(0, 0)->GetRect();
        // The cell's rectangle is added to the table's bounds, so it is taken as relative to them.
        // The centre of the sum, in twips, is turned into the pixels that mouse events use.
        const plat::Point inFirst(doc().TwipsToPixels(table->m_bounds.left + (first.left + first.right) / 2),
                                  doc().TwipsToPixels(table->m_bounds.top + (first.top + first.bottom) / 2));
        doc().OnLButtonDown(inFirst, 0);
        doc().OnLButtonUp(inFirst);
        // The click must give the caret to cell (0, 0) itself, or Tab would act outside the table.
        ASSERT_EQ(doc().GetFormatState()->GetFocusObject(), grid.GetCell(0, 0));
        auto cellText = [&](int row, int column) {
            const CTableCell& cell = *grid.GetCell(row, column);
            std::u16string out;
            // The cell's last item is left out of its text; only the items before it are joined.
            for (int i = 0; i + 1 < cell.GetCount(); ++i) out += cell.GetItem(i)->GetCode();
            return plat::Utf16ToUtf8(out);
        };
        // The second cell's text, the undo top and the undo count are saved before the key, so
        // anything the Tab typed or recorded shows as a difference.
        const std::string second = cellText(0, 1);
        const CUndoStack& undo = doc().GetUndoStack();
        const int top = undo.Top(), count = undo.Count();

        // The key goes to the window that has focus, so the canvas must have it.
        plat::SetFocus(&canvas());
        // PressKey sends the key, and the pump delivers it together with the character message
        // that follows it.
        plat::PressKey(plat::kVkTab);
        plat::PumpMessages();
        EXPECT_EQ(doc().GetFormatState()->m_currentCell, CCellPos(0, 1));
        EXPECT_EQ(doc().GetFormatState()->GetFocusObject(), grid.GetCell(0, 1));
        EXPECT_EQ(cellText(0, 1), second) << "the Tab typed nothing";
        EXPECT_EQ(undo.Top(), top) << "the move is no step";
        EXPECT_EQ(undo.Count(), count);
        plat::TypeText(u"x");
        plat::PumpMessages();
        EXPECT_EQ(cellText(0, 1), "x" + second) << "the text typed next stands at the cell's start";
        // Typing adds exactly one undo step.
        EXPECT_EQ(undo.Top(), top + 1);

        // Shift+Tab goes back to cell (0, 0) without touching the second cell and without a new
        // undo step.
        plat::PressKey(plat::kVkTab, plat::kModShift);
        plat::PumpMessages();
        EXPECT_EQ(doc().GetFormatState()->m_currentCell, CCellPos(0, 0));
        EXPECT_EQ(cellText(0, 1), "x" + second);
        // A drawn table starts empty, while the imported one keeps its "a".
        EXPECT_EQ(cellText(0, 0), made == Made::kDrawn ? "" : "a");
        EXPECT_EQ(undo.Top(), top + 1);
        // The Tab moves were no steps, so this one undo reaches the typing.
        doc().EditUndo();
        EXPECT_EQ(cellText(0, 1), second) << "one undo takes the typing back";
    }
}

TEST_F(AutomationTest, PrintingRefusesEveryTestedMember)
{
    // A document with text can print and take strings before printing begins.
    ASSERT_TRUE(CallBool(u"InsertString", {Variant::Str(u"on paper")}));
    ASSERT_TRUE(CallBool(u"CanFilePrint"));
    ASSERT_TRUE(CallBool(u"CanInsertString"));
    // Marks the main view as printing. From here members must refuse until it is cleared.
    frame().GetMainView()->SetPrinting(true);
    EXPECT_TRUE(CallBool(u"IsFilePrinting"));
    // The members without a test of their own in the published interface.
    const std::vector<plat::String> untested = {
        u"GetAutoSave",         u"IsFileModified",   u"FileAuthorInfo",    u"IsFilePrinting", u"OpenReference",
        u"OpenReferenceMsWord", u"OpenReferenceRTF", u"OpenReferenceText", u"CloseReference", u"CanShowReference",
        u"ShowReference",       u"IsShowReference",  u"SetGraphBarMode",   u"UserDictionary", u"FileStatistics"};
    // Every published member outside the list must give its refusal value while printing, the
    // test's fixture object being the caller.
    ExpectRefusals(*m_object, untested);
    // None of the refused calls changed the text.
    EXPECT_EQ(Text(), "on paper");
    // Once printing ends, editing is available again.
    frame().GetMainView()->SetPrinting(false);
    EXPECT_TRUE(CallBool(u"CanInsertString"));
}

} // namespace
