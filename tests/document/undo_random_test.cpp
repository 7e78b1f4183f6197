// A long seeded day of editing, from a new document and from long tables laid out over
// pages as the RTF and Word readers bring them in (pictures and text shapes beside them):
// typing, Enter, pastes and Backspace above, in the cells of and below a table, and in
// text shapes; cuts and copies of ranges that hold a table's anchor; PageDown, PageUp,
// Down and Up; objects drawn and moved with the mouse; undo and redo in bursts. A model
// keeps the state after each step that can be undone; every undo and redo must bring back
// the state the model holds for it, and after every step the layout must keep its rules
// and equal a whole relayout of the body. At checkpoints, undoing everything gives the
// start back, a cut pasted back in place changes nothing, and the saved file opened again
// lays out as the document does; the day then goes on in the document opened again.
//
// QUILN_RANDOM_DAY_STEPS and QUILN_RANDOM_DAY_SEEDS (seeds with commas between) make a
// longer day than the test command's (bench/random_day.sh).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>
#include <tuple>
#include <sstream>
#include <string>
#include <vector>

#include "control/object_kinds.h"
#include "document/doc_body.h"
#include "document/float_object.h"
#include "document/format_state.h"
#include "document/layout_dump.h"
#include "document/ql_doc.h"
#include "document/text_item.h"
#include "document/undo_stack.h"
#include "io/rtf/rtf_importer.h"
#include "io/word/word_importer.h"
#include "objects/table_cell.h"
#include "objects/table_object.h"
#include "objects/text_shape.h"
#include "platform/base/system.h"
#include "tests/document/doc_object_support.h"
#include "tests/support/dump_difference.h"
#include "tests/document/undo_support.h"
#include "tests/io/made_documents.h"

namespace {

using testsupport::FirstDifference;

namespace fs = std::filesystem;

// A long table between paragraphs on A4: twelve paragraphs of two lines before it, a
// floating picture at the right of the paragraph `pictureAt` (from 10 on, it reaches down
// beside the table's first rows), a table of two narrow columns over several pages, and
// paragraphs after it, one holding a picture in its text.
std::string LongTableDayRtf(int pictureAt)
{
    const std::string png = "89504e470d0a1a0a0000000d49484452000000080000000408020000003cafe9a70000001249444154789c63f8cfc0"
                            "80156117254b02005a5e1fe11e4284280000000049454e44ae426082";
    std::string s = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}"
                    "\\paperw11906\\paperh16838\\margl1800\\margr1800\\margt1440\\margb1440\n";
    for (int k = 0; k < 12; ++k) {
        s += "\\pard\\plain\\f0\\fs24 ";
        if (k == pictureAt)
            s += "{\\shp{\\*\\shpinst\\shpleft6400\\shptop0\\shpright8200\\shpbottom2600\\shpwr2\\shpwrk0"
                 "{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picw8\\pich4\\picwgoal1800\\pichgoal2600 " + png + "}}}}}";
        s += "before " + std::to_string(k) + " and the words of a paragraph that runs over two lines of the page,"
             " above a long table\\par\n";
    }
    for (int r = 0; r < 130; ++r) {
        const std::string name = std::string("r").append(std::to_string(r));
        s += "\\trowd\\trgaph108\\trleft0\\cellx1800\\cellx3600\\pard\\plain\\intbl\\f0\\fs24 " + name + "c0\\cell " +
             name + "c1\\cell\\row\n";
    }
    for (int k = 0; k < 8; ++k) {
        s += "\\pard\\plain\\f0\\fs24 after " + std::to_string(k);
        if (k == 2) s += " {\\pict\\pngblip\\picw8\\pich4\\picwgoal1200\\pichgoal600 " + png + "}";
        s += " and the words of a paragraph below the table\\par\n";
    }
    return s + "}";
}

// The day's long-table file and LibreOffice's Word file of it, made once per build folder.
fs::path MadeDayFile(const char* name)
{
    static const fs::path dir = [] {
        const fs::path made = fs::current_path() / "made-fixtures" / "random-day";
        std::string error;
        if (!madedocs::MakeConvertedFiles(made,
                                          {{"picture-above.rtf", LongTableDayRtf(6)},
                                           {"picture-beside.rtf", LongTableDayRtf(10)}},
                                          "doc", error))
            ADD_FAILURE() << error;
        return made;
    }();
    return dir / name;
}

// A document a day starts from: a new one, or a file opened by its reader; the steps and
// the number of seeds of the test command's day.
struct DayDocument {
    const char* name;
    const char* file;
    int steps;
    int seeds;
};
const DayDocument kDayDocuments[] = {
    {"NewDocument", nullptr, 500, 2},
    {"LongTableFromRtf", "picture-above.rtf", 150, 1},
    {"LongTableFromWord", "picture-above.doc", 150, 1},
    {"LongTableBesideAPictureFromRtf", "picture-beside.rtf", 150, 1},
    {"LongTableBesideAPictureFromWord", "picture-beside.doc", 150, 1},
};

// What an undo must bring back: the body's text, and each object's kind, size, box and
// text (a table's cells one after the other). The boxes count only where the layout had
// settled: after a layout that left objects to follow their paragraphs (at most three
// extra layouts follow an edit), the next layout, the undo's own among them, goes on
// moving them.
struct DayState {
    struct Object {
        std::uint16_t type;
        int width, height;
        plat::Rect box;
        plat::String text;
    };
    plat::String text;
    std::vector<Object> objects;
    bool settled = true;
};

// Where two texts part: the character's number and what each holds from there; empty
// when they are equal.
std::string TextDifference(const plat::String& actual, const plat::String& expected)
{
    if (actual == expected) return "";
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    return "from character " + std::to_string(at) + " of " + std::to_string(actual.size()) + " (expected " +
           std::to_string(expected.size()) + "): \"" + plat::Utf16ToUtf8(actual.substr(at, 30)) + "\", expected \"" +
           plat::Utf16ToUtf8(expected.substr(at, 30)) + "\"";
}

std::string Describe(const DayState::Object& o)
{
    return std::to_string(o.type) + " " + std::to_string(o.width) + "x" + std::to_string(o.height) + " at (" +
           std::to_string(o.box.left) + "," + std::to_string(o.box.top) + "," + std::to_string(o.box.right) + "," +
           std::to_string(o.box.bottom) + ")";
}

// The tables that follow one another in the list as one, holding their rows in order (the
// text of their cells), of no height.
DayState TablesJoined(DayState state)
{
    std::vector<DayState::Object> joined;
    for (DayState::Object& o : state.objects) {
        if (o.type == kNodeTable && !joined.empty() && joined.back().type == kNodeTable) {
            joined.back().text += o.text;
            continue;
        }
        joined.push_back(std::move(o));
        if (joined.back().type == kNodeTable) joined.back().height = 0;
    }
    state.objects = std::move(joined);
    return state;
}

std::string DiffersObjectByObject(const DayState& actual, const DayState& expected)
{
    if (actual.text != expected.text) return "the text differs " + TextDifference(actual.text, expected.text);
    if (actual.objects.size() != expected.objects.size())
        return std::to_string(actual.objects.size()) + " objects, expected " + std::to_string(expected.objects.size());
    for (size_t k = 0; k < actual.objects.size(); ++k) {
        const DayState::Object& a = actual.objects[k];
        const DayState::Object& e = expected.objects[k];
        if (a.type != e.type || a.width != e.width || a.height != e.height || (expected.settled && a.box != e.box))
            return "object " + std::to_string(k) + ": " + Describe(a) + ", expected " + Describe(e) +
                   (actual.settled ? "" : " (objects to move)");
        if (a.text != e.text) return "object " + std::to_string(k) + "'s text differs " + TextDifference(a.text, e.text);
    }
    return "";
}

// Empty when the document's state is the one expected, else the first difference. Where
// the layout had not settled, the next one goes on moving the objects, and deals the rows
// of a table that moves over the pages again: its pieces come and go and hold other rows,
// and the tables count by the rows they hold.
std::string Differs(const DayState& actual, const DayState& expected)
{
    if (expected.settled) return DiffersObjectByObject(actual, expected);
    return DiffersObjectByObject(TablesJoined(actual), TablesJoined(expected));
}

// A paste puts the objects it brings on top of the stacking order: objects cut and pasted
// back stand where they stood, in another order. The state and the dump with the objects
// in the order of their places (and, for objects in the same box, as a table pasted over
// its copy stands, of their texts).
DayState InOrderOfPlaces(DayState state)
{
    std::stable_sort(state.objects.begin(), state.objects.end(), [](const auto& a, const auto& b) {
        return std::tie(a.box.top, a.box.left, a.type, a.box.bottom, a.box.right, a.text) <
               std::tie(b.box.top, b.box.left, b.type, b.box.bottom, b.box.right, b.text);
    });
    return state;
}

plat::String FlowText(const CTextFlow& flow)
{
    return flow.GetText(0, flow.GetCount());
}

class UndoDay {
public:
    UndoDay(unsigned seed, const DayDocument& start) : m_random(seed), m_dir(plat::MakePrivateTempDir(plat::TempDirUtf8()))
    {
        if (start.file) Open(MadeDayFile(start.file));
    }
    ~UndoDay() { fs::remove_all(m_dir); }

    // Runs the steps; the first fault ends the day with a failure naming its step.
    void Run(int steps)
    {
        Begin();
        for (m_step = 0; m_step < steps && !testing::Test::HasFatalFailure(); ++m_step) {
            SCOPED_TRACE("step " + std::to_string(m_step));
            const std::string what = Act();
            SCOPED_TRACE(what);
            if (testing::Test::HasFatalFailure()) return;
            Record();
            if (testing::Test::HasFatalFailure()) return;
            ASSERT_EQ(m_doc->CanUndo(), m_at > 0);
            ASSERT_EQ(m_doc->CanRedo(), m_at + 1 < m_states.size());
            CheckLayout();
            // A checkpoint waits for a burst's end, and for the objects to settle as the
            // layouts after an edit settle them. Settling moves objects and deals a table's
            // rows over its pieces again, and nothing else: the settled document must hold
            // the model's text and objects, and the model takes their places from it.
            if (m_step >= m_nextCheckpoint && m_undoRun == 0 && m_redoRun == 0) {
                m_doc->SettleLayout();
                const DayState settled = State();
                ASSERT_EQ(Differs(settled, m_states[m_at]), "") << "settling the layout changed the document";
                m_states[m_at] = settled;
                if (Body().HasObjectToMove()) continue;
                m_nextCheckpoint = m_step + kCheckpointEvery;
                Checkpoint();
            }
        }
    }
    int Undone() const { return m_undone; }
    int Checkpoints() const { return m_checkpoints; }
    int Drawn() const { return m_drawn; }
    int Enters() const { return m_enters; }

    // Fewer steps than the undo stack holds, so that undoing everything reaches the start.
    static constexpr int kCheckpointEvery = 80;
    // The longest run of undos and redos (UndoBurst), which a checkpoint waits for.
    static constexpr int kLongestBurst = 60;

private:
    // Layouts a checkpoint's paste waits for its objects to settle.
    static constexpr int kSettlingLayouts = 4;

    CDocBody& Body() const { return *m_doc->GetBody(); }
    const CUndoStack& Stack() const { return m_doc->GetUndoStack(); }
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    template <class T>
    T& PickOf(std::vector<T>& v) { return v[static_cast<size_t>(Pick(static_cast<int>(v.size())))]; }

    void Open(const fs::path& file)
    {
        const plat::String path = plat::Utf8ToUtf16(file.string());
        ASSERT_EQ(file.extension() == ".doc" ? m_doc->OpenMsWord(path, false) : m_doc->OpenRtf(path, false), 1) << file;
        ASSERT_GT(Tables().size(), 2u) << "the table should be laid out over pages";
        // Text shapes beside the second and third pieces, with a few words in them; the
        // day starts from the file saved with them and opened again.
        for (size_t k : {1u, 2u}) {
            const plat::Rect piece = Tables()[k]->m_bounds;
            const int left = (piece.right + 400) / 15, top = (piece.top + 600) / 15;
            DrawObject(1, plat::Rect(left, top, left + 110, top + 70));
            ASSERT_TRUE(Body().GetObject(Body().GetObjectCount() - 1)->IsTextShape());
            ClickInto(*Body().GetObject(Body().GetObjectCount() - 1));
            m_doc->InsertString(u"beside 旁边");
        }
        SCOPED_TRACE("the file opened, saved with text shapes beside it and opened again");
        ReopenSaved();
    }

    // The model's start: the document as it is now.
    void Begin()
    {
        m_states.assign(1, State());
        m_at = 0;
        m_trimmed = false;
        m_startDump = DumpLayout(Body());
        Mark();
    }

    // A table's cells one after the other, or a text shape's text.
    static plat::String ObjectText(const CFloatObject& o)
    {
        plat::String text;
        if (const auto* table = dynamic_cast<const CTableObject*>(&o); table && table->GetGrid()) {
            const CTableGrid& grid = *table->GetGrid();
            for (int r = 0; r < grid.GetRows(); ++r)
                for (int c = 0; c < grid.GetColumns(); ++c) text += FlowText(*grid.GetCell(r, c)) + u'|';
        } else if (const auto* shape = dynamic_cast<const CTextShapeObject*>(&o); shape && shape->GetFrame()) {
            text = FlowText(*shape->GetFrame());
        }
        return text;
    }

    DayState State() const
    {
        DayState s;
        s.text = FlowText(Body());
        for (int k = 0; k < Body().GetObjectCount(); ++k) {
            const CFloatObject& o = *Body().GetObject(k);
            s.objects.push_back({o.GetNodeType(), o.m_width, o.m_height, o.m_bounds, ObjectText(o)});
        }
        s.settled = !Body().HasObjectToMove();
        return s;
    }

    // The undo stack as the model last saw it.
    void Mark()
    {
        m_lastTop = Stack().Top();
        m_lastStep = Stack().At(m_lastTop);
    }

    // After an action: one that can be undone makes the state after it the model's newest;
    // any other must leave the document as the model holds it.
    void Record()
    {
        if (Stack().Top() != m_lastTop || Stack().At(Stack().Top()) != m_lastStep) {
            m_states.resize(m_at + 1);
            m_states.push_back(State());
            if (m_states.size() > CUndoStack::kMaxUndo + 1) {
                m_states.erase(m_states.begin());
                m_trimmed = true;
            }
            m_at = m_states.size() - 1;
        } else {
            ASSERT_EQ(Differs(State(), m_states[m_at]), "") << "a step that cannot be undone changed the document";
        }
        Mark();
    }

    // One step; what it was.
    std::string Act()
    {
        if (m_undoRun > 0) {
            --m_undoRun;
            return Undo();
        }
        if (m_redoRun > 0) {
            --m_redoRun;
            return Redo();
        }
        // What a day is made of, by how often each comes in a hundred steps.
        static const struct {
            int weight;
            std::string (UndoDay::*act)();
        } kStepKinds[] = {
            {25, &UndoDay::Type}, {14, &UndoDay::Enter}, {5, &UndoDay::BackspaceKey}, {4, &UndoDay::Paste},
            {2, &UndoDay::Copy},  {2, &UndoDay::Cut},    {6, &UndoDay::MoveCaret},    {4, &UndoDay::Draw},
            {2, &UndoDay::DrawOnATablesPage}, {5, &UndoDay::Move}, {1, &UndoDay::DeleteObject},
            {16, &UndoDay::UndoBurst}, {14, &UndoDay::Redo},
        };
        int roll = Pick(100);
        for (const auto& kind : kStepKinds) {
            if (roll < kind.weight) return (this->*kind.act)();
            roll -= kind.weight;
        }
        return "nothing";
    }

    // ---- places ----

    std::vector<CFloatObject*> ObjectsWhere(bool (CFloatObject::*is)() const) const
    {
        std::vector<CFloatObject*> found;
        for (int k = 0; k < Body().GetObjectCount(); ++k)
            if ((Body().GetObject(k)->*is)()) found.push_back(Body().GetObject(k));
        return found;
    }
    std::vector<CFloatObject*> Tables() const { return ObjectsWhere(&CFloatObject::IsTable); }

    // The index of the paragraph end an object is anchored to, or -1.
    int AnchorIndex(const CFloatObject& object) const
    {
        if (object.m_anchorState == kAnchorNone) return -1;
        for (int i = 0; i < Body().GetCount(); ++i)
            if (const auto* end = dynamic_cast<const CParaEndItem*>(Body().GetItem(i));
                end && end->GetName() == object.m_anchorName)
                return i;
        return -1;
    }

    // The body takes the keys, its caret at the item.
    void FocusBody(int at)
    {
        Body().DeselectAll();
        m_doc->GetFormatState()->SetFocusObject(&Body());
        Body().SetCaret(CTextPos(at, Body().GetName()));
    }

    // A click in the object's text: a text shape's middle, or the middle of one of a
    // table's cells.
    void ClickInto(const CFloatObject& object)
    {
        const plat::Rect r = object.m_bounds;
        plat::Point at((r.left + r.right) / 30, (r.top + r.bottom) / 30);
        if (const auto* table = dynamic_cast<const CTableObject*>(&object); table && table->GetGrid()) {
            const std::vector<int> rows = table->GetGrid()->GetRowHeights(), columns = table->GetGrid()->GetColumnWidths();
            const int row = Pick(static_cast<int>(rows.size()));
            int y = r.top + kTableMargin, x = r.left + kTableMargin;
            for (int k = 0; k < row; ++k) y += rows[static_cast<size_t>(k)];
            const int column = Pick(static_cast<int>(columns.size()));
            for (int k = 0; k < column; ++k) x += columns[static_cast<size_t>(k)];
            at = plat::Point((x + columns[static_cast<size_t>(column)] / 2) / 15, (y + rows[static_cast<size_t>(row)] / 2) / 15);
        }
        m_doc->OnLButtonDown(at, 0);
        m_doc->OnLButtonUp(at);
    }

    // An item of the body: half the time near a table's anchor, above or below it.
    std::string BodyPlace(int& at)
    {
        std::vector<CFloatObject*> tables = Tables();
        const int anchor = tables.empty() || Pick(2) ? -1 : AnchorIndex(*PickOf(tables));
        if (anchor < 0) {
            at = Pick(Body().GetCount());
            return "in the text";
        }
        at = std::clamp(anchor - 300 + Pick(600), 0, Body().GetCount() - 1);
        return at <= anchor ? "above a table" : "below a table";
    }

    // Where the next key goes, focused: the body's text, a table's cell or a text shape's
    // text; what it is.
    std::string Place()
    {
        const int roll = Pick(8);
        std::vector<CFloatObject*> hosts;
        if (roll < 3) hosts = ObjectsWhere(roll < 2 ? &CFloatObject::IsTable : &CFloatObject::IsTextShape);
        if (!hosts.empty()) {
            CFloatObject& host = *PickOf(hosts);
            // The click lays out objects still to move, which may drop the piece clicked.
            const std::string where = host.IsTable() ? "in a cell" : "in a text shape";
            ClickInto(host);
            // Another object standing over the point takes the click: near a table's row or
            // column boundary the click moves it, a step of its own.
            Record();
            return where;
        }
        int at = 0;
        const std::string where = BodyPlace(at);
        FocusBody(at);
        return where;
    }

    // ---- steps ----

    // A word: a key, or a few as InsertString types them.
    std::string Type()
    {
        static const char16_t kLetters[] = u"abcxyz 中文字，";
        const std::string where = Place();
        plat::String word;
        for (int n = 1 + Pick(3) * Pick(4); n > 0; --n)
            word.push_back(kLetters[Pick(static_cast<int>(std::size(kLetters)) - 1)]);
        if (word.size() == 1) m_doc->InsertChar(word[0]);
        else m_doc->InsertString(word);
        return "type " + where;
    }

    std::string Enter()
    {
        const std::string where = Place();
        m_doc->InsertChar(u'\r');
        ++m_enters;
        return "Enter " + where;
    }

    // Backspace; in the body, at a paragraph's start half the time, which joins it to the
    // one before.
    std::string BackspaceKey()
    {
        std::string where = Place();
        if (m_doc->GetFormatState()->GetFocusObject() == &Body() && Pick(2)) {
            int at = Body().GetCaretPos().m_index;
            while (at > 0 && !IsParaEndType(Body().GetItem(at - 1)->GetNodeType())) --at;
            FocusBody(at);
            where = "at a paragraph's start " + where;
        }
        if (!m_doc->CanBackspace()) return "nothing to take back " + where;
        m_doc->Backspace();
        return "Backspace " + where;
    }

    std::string Paste()
    {
        const std::string where = Place();
        if (!m_doc->CanEditPaste()) return "nothing to paste " + where;
        m_doc->EditPaste();
        return "paste " + where;
    }

    // A range of the body from above a table's anchor to below it (without a table, any
    // range), selected.
    void SelectAcrossAnAnchor()
    {
        std::vector<CFloatObject*> tables = Tables();
        const int anchor = tables.empty() ? -1 : AnchorIndex(*PickOf(tables));
        const int count = Body().GetCount();
        int from = Pick(count), to = from + 1 + Pick(60);
        if (anchor >= 0) {
            const int spread = std::clamp(count / 8, 1, 200);
            from = std::max(0, anchor - Pick(spread));
            to = anchor + 1 + Pick(spread);
        }
        to = std::min(to, count - 1);
        // The final paragraph end is never selected: a range ends before it.
        if (from >= to) from = std::max(0, to - 1 - Pick(20));
        FocusBody(from);
        Body().SetSelection(CTextPos(to, Body().GetName()), CTextPos(from, Body().GetName()));
    }

    std::string Copy()
    {
        SelectAcrossAnAnchor();
        m_doc->EditCopy();
        return "copy across an anchor";
    }

    std::string Cut()
    {
        SelectAcrossAnAnchor();
        m_doc->EditCut();
        return "cut across an anchor";
    }

    // PageDown, PageUp, Down or Up from a place in the body: the caret goes to a line
    // further that way whenever there is one, through a table that stands between.
    std::string MoveCaret()
    {
        static const char* const kKeys[] = {"PageDown", "PageUp", "Down", "Up"};
        const int key = Pick(4);
        int at = 0;
        const std::string where = BodyPlace(at);
        FocusBody(at);
        const int lineTop = Body().GetItem(at)->GetLineTop();
        const int down = key % 2 == 0 ? 1 : -1;
        // A line wholly past the caret's that way (not one beside it, a little higher or
        // lower, which the keys pass over).
        const int lineBottom = lineTop + Body().GetItem(at)->GetLineHeight();
        bool further = false;
        for (int i = 0; i < Body().GetCount() && !further; ++i) {
            const CTextItem& item = *Body().GetItem(i);
            further = down > 0 ? item.GetLineTop() >= lineBottom : item.GetLineTop() + item.GetLineHeight() <= lineTop;
        }
        // Two thirds of a page, as the view's page keys move.
        constexpr int kPageMove = 10000;
        switch (key) {
        case 0: Body().MoveDownBy(false, kPageMove); break;
        case 1: Body().MoveUpBy(false, kPageMove); break;
        case 2: Body().OnKeyDown(false); break;
        default: Body().OnKeyUp(false); break;
        }
        const std::string what = std::string(kKeys[key]) + " " + where + " from item " + std::to_string(at);
        // The caret's line on the desk: the page keys take it into the cells of a table too.
        const CTextFlow& focus = *m_doc->GetFormatState()->GetFocusObject();
        const CTextPos caret = focus.GetCaretPos();
        const CTextItem& item = *focus.GetItem(caret.m_index);
        const int now = focus.GetItemPagePos(caret).y - item.GetTop() + item.GetLineTop();
        if (further) {
            EXPECT_GT((now - lineTop) * down, 0) << what << ": the caret went from line " << lineTop << " to " << now;
        }
        return what;
    }

    std::string Undo()
    {
        if (!m_doc->CanUndo()) return "nothing to undo";
        EXPECT_TRUE(m_doc->EditUndo());
        --m_at;
        ++m_undone;
        ExpectModelsState();
        return "undo";
    }

    std::string Redo()
    {
        if (!m_doc->CanRedo()) return "nothing to redo";
        EXPECT_TRUE(m_doc->EditRedo());
        ++m_at;
        ExpectModelsState();
        return "redo";
    }

    // After an undo or a redo: the state the model holds for the step it went to.
    void ExpectModelsState()
    {
        ASSERT_EQ(Differs(State(), m_states[m_at]), "") << "after an undo or a redo";
        Mark();
    }

    // A run of undos, often redone in part, now and then a deep one: U U R R, U U U R, ...
    std::string UndoBurst()
    {
        m_undoRun = Pick(6) == 0 ? Pick(kLongestBurst / 2) : Pick(4);
        m_redoRun = Pick(2) ? Pick(m_undoRun + 2) : 0;
        return Undo();
    }

    // A box of pixels on the first two pages that keeps clear of every object: a few
    // places tried, as the long tables leave little room.
    bool FreeBox(int width, int height, plat::Rect& box)
    {
        for (int attempt = 0; attempt < 20; ++attempt) {
            const int page = Pick(2);
            const int left = 80 + Pick(600 - width), top = page * 1098 + 80 + Pick(900 - height);
            box = plat::Rect(left, top, left + width, top + height);
            const plat::Rect twips(box.left * 15 - 300, box.top * 15 - 300, box.right * 15 + 300, box.bottom * 15 + 300);
            bool clear = true;
            for (int k = 0; k < Body().GetObjectCount() && clear; ++k)
                clear = twips.Intersect(Body().GetObject(k)->m_bounds).IsEmpty();
            if (clear) return true;
        }
        return false;
    }

    // A short table, a text shape, a rectangle or an ellipse (kind 0-3) dragged out with
    // the mouse over the box of pixels.
    void DrawObject(int kind, const plat::Rect& box)
    {
        CCreationTool* tool = kind == 0   ? m_doc->BeginInsertTable()
                              : kind == 1 ? m_doc->BeginInsertText()
                                          : m_doc->BeginInsertShape(kind == 2 ? 0x1201 : 0x1209);
        EXPECT_NE(tool, nullptr);
        const plat::Point from(box.left, box.top), to(box.right, box.bottom);
        EXPECT_EQ(m_doc->CreatePress(from), CQlDoc::CreateMouse::kCapture);
        m_doc->CreateMove(to);
        EXPECT_EQ(m_doc->CreateRelease(to), CQlDoc::CreateMouse::kRelease);
    }

    static constexpr const char* kDrawnKinds[] = {"draw a table", "draw a text shape", "draw a rectangle",
                                                  "draw an ellipse"};

    std::string Draw()
    {
        plat::Rect box;
        if (!FreeBox(120, 60, box)) return "no room to draw";
        const TableRows rows = HeldRows();
        const int kind = Pick(4);
        DrawObject(kind, box);
        ++m_drawn;
        ExpectRowsKept(rows);
        return kDrawnKinds[kind];
    }

    // An object drawn anywhere on a page that a piece of a table stands on, over its text,
    // the table or other objects.
    std::string DrawOnATablesPage()
    {
        std::vector<CFloatObject*> tables = Tables();
        if (tables.empty()) return Draw();
        const int page = PageOf(PickOf(tables)->m_bounds.top);
        const plat::Rect sheet = Body().GetPageRect(page);
        const int width = 40 + Pick(120), height = 20 + Pick(80);
        const int left = sheet.left / 15 + Pick(sheet.Width() / 15 - width);
        const int top = sheet.top / 15 + Pick(sheet.Height() / 15 - height);
        const TableRows rows = HeldRows();
        const int kind = Pick(4);
        DrawObject(kind, plat::Rect(left, top, left + width, top + height));
        ++m_drawn;
        ExpectRowsKept(rows);
        return std::string(kDrawnKinds[kind]) + " on page " + std::to_string(page + 1);
    }

    // An object other than a table (drawn, or a picture) selected and deleted.
    std::string DeleteObject()
    {
        std::vector<CFloatObject*> objects;
        for (int k = 0; k < Body().GetObjectCount(); ++k)
            if (!Body().GetObject(k)->IsTable()) objects.push_back(Body().GetObject(k));
        if (objects.empty()) return "nothing to delete";
        CFloatObject& object = *PickOf(objects);
        FocusBody(0);
        object.SetSelected(true);
        const TableRows rows = HeldRows();
        m_doc->EditDelete();
        ExpectRowsKept(rows);
        return "delete an object";
    }

    // The rows of the tables the document holds, each table's pieces one after the other:
    // the tables by their first pieces, and their cells' text.
    struct TableRows {
        std::vector<const CFloatObject*> tables;
        plat::String text;
    };
    TableRows HeldRows() const
    {
        TableRows rows;
        for (int k = 0; k < Body().GetObjectCount(); ++k)
            if (Body().GetObject(k)->IsTable() && !Body().GetObject(k)->m_goesOn) rows.tables.push_back(Body().GetObject(k));
        rows.text = RowsOf(rows.tables);
        return rows;
    }
    plat::String RowsOf(const std::vector<const CFloatObject*>& tables) const
    {
        plat::String text;
        for (const CFloatObject* table : tables)
            for (const CFloatObject* piece : Body().PiecesOf(*table)) text += ObjectText(*piece);
        return text;
    }
    // A step that changes no cell leaves every table's rows in their order, each once.
    void ExpectRowsKept(const TableRows& before) const
    {
        ASSERT_EQ(TextDifference(RowsOf(before.tables), before.text), "") << "the tables' rows";
    }

    // A drawn shape pressed on its outline (the middle of its left side) and dragged to a
    // free place.
    std::string Move()
    {
        const TableRows rows = HeldRows();
        const std::string moved = MoveAShape();
        ExpectRowsKept(rows);
        return moved;
    }

    std::string MoveAShape()
    {
        std::vector<CFloatObject*> shapes;
        for (int k = 0; k < Body().GetObjectCount(); ++k)
            if (Body().GetObject(k)->GetNodeType() == kNodeShape) shapes.push_back(Body().GetObject(k));
        if (shapes.empty()) return "nothing to move";
        const plat::Rect r = PickOf(shapes)->m_bounds;
        plat::Rect box;
        if (!FreeBox(r.Width() / 15 + 1, r.Height() / 15 + 1, box)) return "no room to move to";
        const plat::Point from(r.left / 15, (r.top + r.bottom) / 30);
        const plat::Point to(from.x + box.left - r.left / 15, from.y + box.top - r.top / 15);
        CFormatState& state = *m_doc->GetFormatState();
        m_doc->OnLButtonDown(from, 0);
        state.m_dragActive = 1;
        m_doc->OnMouseMove(to);
        state.m_dragActive = 0;
        m_doc->OnLButtonUp(to);
        return "move a shape";
    }

    // ---- checks ----

    void CheckLayout()
    {
        const std::vector<std::string> faults = CheckLayoutInvariants(Body());
        ASSERT_TRUE(faults.empty()) << faults.front();
        ExpectPiecesInTurn();
        if (testing::Test::HasFatalFailure()) return;
        // Objects still waiting to follow their paragraphs move at the next layout.
        if (Body().HasObjectToMove()) return;
        const CLayoutSnapshot once = TakeLayoutSnapshot(Body());
        Body().RelayoutWhole();
        ASSERT_EQ(DiffLayouts(TakeLayoutSnapshot(Body()), once), "")
            << "the step's layout (right) differs from a whole relayout (left)";
    }

    // The pieces of a table laid out over pages (the tables the body holds as one, one after
    // the other in the stacking order) stand down the pages in the order of their rows: the
    // rows of each begin below the last row of the one before (a piece directly below another
    // has its rules on that one's), and no piece's rows are drawn over another's on any page.
    void ExpectPiecesInTurn()
    {
        const int count = Body().GetObjectCount();
        for (int first = 0; first < count; ++first) {
            if (!Body().GetObject(first)->IsTable()) continue;
            const int end = first + static_cast<int>(Body().PiecesOf(*Body().GetObject(first)).size());
            for (int k = first + 1; k < end; ++k) {
                const plat::Rect piece = RowsOf(k), before = RowsOf(k - 1);
                ASSERT_EQ(Body().GetObject(k)->m_bounds.left, Body().GetObject(first)->m_bounds.left)
                    << "piece " << k << " of the table at " << first << " stands apart from it";
                // A row that grew while its cell was typed in stays in its piece until its
                // table next moves, even past its page's text and over the rows the next
                // page begins with; a row taller than a page runs past it too. The pieces
                // after such a piece stand where they were dealt.
                if (RunsPastItsPage(before)) continue;
                ASSERT_GE(piece.top, before.bottom) << "the rows of piece " << k << " " << RectText(piece)
                                                    << " begin above the last row of the one before " << RectText(before);
                for (int j = first; j < k; ++j) {
                    if (RunsPastItsPage(RowsOf(j))) continue;
                    ASSERT_FALSE(OverlapOnAPage(RowsOf(j), piece))
                        << "the rows of pieces " << j << " " << RectText(RowsOf(j)) << " and " << k << " " << RectText(piece)
                        << " of one table are drawn over each other on a page";
                }
            }
            first = end - 1;
        }
    }

    // The page whose sheet, or the gap below it, holds y.
    int PageOf(int y) const
    {
        int page = 0;
        while (page + 1 < Body().GetPageCount() && y >= Body().GetPageRect(page).bottom) ++page;
        return page;
    }

    // Where the rows of table k stand: its box without its margins above and below them.
    plat::Rect RowsOf(int k) const
    {
        plat::Rect rows = Body().GetObject(k)->m_bounds;
        if (const auto* table = dynamic_cast<const CTableObject*>(Body().GetObject(k)); table && table->GetGrid()) {
            const std::vector<int> heights = table->GetGrid()->GetRowHeights();
            rows.top += kTableMargin;
            rows.bottom = rows.top + std::accumulate(heights.begin(), heights.end(), 0);
        }
        return rows;
    }

    // Whether rows standing there reach below the text of the page they begin on.
    bool RunsPastItsPage(const plat::Rect& rows) const
    {
        for (int page = 0; page < Body().GetPageCount(); ++page)
            if (rows.top < Body().GetPageRect(page).bottom) return rows.bottom > Body().GetPageFrame(page).m_rect.bottom;
        return false;
    }

    // Whether the two boxes share some of a page's sheet.
    bool OverlapOnAPage(const plat::Rect& a, const plat::Rect& b) const
    {
        for (int page = 0; page < Body().GetPageCount(); ++page) {
            const plat::Rect sheet = Body().GetPageRect(page);
            if (!a.Intersect(sheet).Intersect(b.Intersect(sheet)).IsEmpty()) return true;
        }
        return false;
    }

    void Checkpoint()
    {
        ++m_checkpoints;
        SCOPED_TRACE("checkpoint " + std::to_string(m_checkpoints));
        ExpectUndoingEverythingGivesTheStart();
        if (testing::Test::HasFatalFailure()) return;
        ExpectCutPastedBackChangesNothing();
        if (testing::Test::HasFatalFailure()) return;
        ReopenSaved();
        if (!testing::Test::HasFatalFailure()) Begin();
    }

    // Every step undone brings back the start's layout, and redone, the layout the
    // checkpoint began with.
    void ExpectUndoingEverythingGivesTheStart()
    {
        if (m_trimmed) return;
        const std::string now = DumpLayout(Body());
        const size_t steps = m_at;
        for (; m_at > 0; --m_at) {
            ASSERT_TRUE(m_doc->EditUndo());
            ASSERT_EQ(Differs(State(), m_states[m_at - 1]), "") << "undoing step " << m_at << " of " << steps;
        }
        if (m_states[0].settled && !Body().HasObjectToMove()) {
            ASSERT_EQ(FirstDifference(m_startDump, DumpLayout(Body())), "") << "after undoing " << steps << " steps";
        }
        for (; m_at < steps; ++m_at) {
            ASSERT_TRUE(m_doc->EditRedo());
            ASSERT_EQ(Differs(State(), m_states[m_at + 1]), "") << "redoing step " << m_at + 1 << " of " << steps;
        }
        if (!Body().HasObjectToMove()) {
            ASSERT_EQ(FirstDifference(now, DumpLayout(Body())), "") << "after redoing " << steps << " steps";
        }
        Mark();
    }

    // A range across a table's anchor cut and pasted back where it was leaves the text and
    // the layout as they were.
    void ExpectCutPastedBackChangesNothing()
    {
        // A row that grew while its cell was typed in stays in its piece, into the bottom
        // margin, until its table next moves; the cut moves the tables below the range and
        // the paste deals the rows of those it brings back. The tables are dealt as they
        // stand first, as any move would deal them.
        Body().DealTablesAgain();
        Body().RelayoutWhole();
        for (int k = 0; k < kSettlingLayouts && Body().HasObjectToMove(); ++k) Body().RelayoutWhole();
        ASSERT_FALSE(Body().HasObjectToMove()) << "the tables dealt again never settle";
        SelectAcrossAnAnchor();
        int from = 0, to = 0;
        Body().GetSelectionRange(from, to);
        const std::string range = "items " + std::to_string(from) + "-" + std::to_string(to);
        if (!m_doc->CanCut()) return;
        const DayState before = State();
        const std::string dump = DumpLayout(Body());
        ASSERT_TRUE(m_doc->EditCut()) << range;
        Record();
        FocusBody(from);
        ASSERT_TRUE(m_doc->EditPaste()) << range;
        Record();
        // Objects the paste left to follow their paragraphs go on moving at the layouts
        // after it, as after any edit: their places count once they have settled.
        for (int k = 0; k < kSettlingLayouts && Body().HasObjectToMove(); ++k) Body().RelayoutWhole();
        ASSERT_FALSE(Body().HasObjectToMove()) << "a cut of " << range << " pasted back: the objects never settle";
        ASSERT_EQ(Differs(InOrderOfPlaces(State()), InOrderOfPlaces(before)), "")
            << "a cut of " << range << " pasted back";
        ASSERT_EQ(FirstDifference(undotest::ObjectLinesInOrder(dump), undotest::ObjectLinesInOrder(DumpLayout(Body()))), "")
            << "a cut of " << range << " pasted back";
    }

    // The document saved and opened again in a new document lays out as it does and holds
    // the same; the day goes on in the new one.
    void ReopenSaved()
    {
        const fs::path file = fs::path(m_dir) / "day.qln";
        ASSERT_EQ(m_doc->FileSave(plat::Utf8ToUtf16(file.string())), 1);
        auto reopened = std::make_unique<doctest::ShownDoc>();
        ASSERT_EQ(reopened->doc.FileOpen(plat::Utf8ToUtf16(file.string()), false), 1);
        const DayState saved = State();
        if (saved.settled) {
            // A native file keeps no anchors: the opened one anchors each object afresh where
            // it stands. A table of its own that stands where a next piece of the table before
            // it would is written before that table (the stacking order of the two, which do
            // not meet, is all that changes).
            ASSERT_EQ(FirstDifference(undotest::ObjectLinesInOrder(undotest::WithoutAnchors(DumpLayout(Body()))),
                                      undotest::ObjectLinesInOrder(undotest::WithoutAnchors(DumpLayout(reopened->Body())))),
                      "")
                << "the saved file (right) opened again lays out otherwise than the document (left)";
        }
        std::swap(m_shown, reopened);
        m_doc = &m_shown->doc;
        ASSERT_EQ(Differs(InOrderOfPlaces(State()), InOrderOfPlaces(saved)), "") << "the saved file opened again";
    }

    std::unique_ptr<doctest::ShownDoc> m_shown = std::make_unique<doctest::ShownDoc>();
    CQlDoc* m_doc = &m_shown->doc;
    std::mt19937 m_random;
    std::string m_dir;
    // The model: the states the undo stack holds, the one it stands at, and the layout of
    // the first; whether the stack has let its oldest steps go.
    std::vector<DayState> m_states;
    size_t m_at = 0;
    bool m_trimmed = false;
    std::string m_startDump;
    int m_lastTop = -1;
    const plat::MemFile* m_lastStep = nullptr;
    int m_step = 0;
    int m_nextCheckpoint = kCheckpointEvery;
    int m_checkpoints = 0;
    int m_undone = 0;
    int m_drawn = 0;
    int m_enters = 0;
    // Undos and redos still to come in a run.
    int m_undoRun = 0;
    int m_redoRun = 0;
};

// The steps and seeds of the day: the test command's, or the environment's.
int DaySteps(int standard)
{
    const char* steps = std::getenv("QUILN_RANDOM_DAY_STEPS");
    return steps ? std::atoi(steps) : standard;
}

std::vector<unsigned> DaySeeds(int standard)
{
    std::vector<unsigned> seeds;
    if (const char* list = std::getenv("QUILN_RANDOM_DAY_SEEDS")) {
        std::istringstream in(list);
        for (std::string seed; std::getline(in, seed, ',');) seeds.push_back(static_cast<unsigned>(std::stoul(seed)));
    }
    static const unsigned kSeeds[] = {11u, 29u, 47u};
    if (seeds.empty()) seeds.assign(kSeeds, kSeeds + std::clamp(standard, 1, 3));
    return seeds;
}

void PrintTo(const DayDocument& document, std::ostream* out)
{
    *out << document.name;
}

class UndoRandomDay : public testing::TestWithParam<DayDocument> {
protected:
    void SetUp() override
    {
        RegisterObjectKinds();
        RegisterRtfImporter();
        RegisterWordImporter();
    }
    void TearDown() override { UnregisterDocObjects(); }
};

TEST_P(UndoRandomDay, EveryUndoAndRedoBringsBackTheModelsState)
{
    const int steps = DaySteps(GetParam().steps);
    for (unsigned seed : DaySeeds(GetParam().seeds)) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        UndoDay day(seed, GetParam());
        if (HasFatalFailure()) return;
        day.Run(steps);
        if (HasFatalFailure()) return;
        // The day did what it is for: many paragraphs made, objects drawn, many undos, and
        // a checkpoint as often as it comes due once a burst of undos ends.
        EXPECT_GT(day.Enters(), steps / 50);
        EXPECT_GT(day.Drawn(), 0);
        EXPECT_GT(day.Undone(), steps / 10);
        EXPECT_GE(day.Checkpoints(), steps / (UndoDay::kCheckpointEvery + UndoDay::kLongestBurst));
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, UndoRandomDay, testing::ValuesIn(kDayDocuments),
                         [](const testing::TestParamInfo<DayDocument>& info) { return info.param.name; });

} // namespace
