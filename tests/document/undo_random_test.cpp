// A long seeded day of editing: typing, Enter and joins at random places, objects drawn
// and moved with the mouse, typing into them, undo and redo. A model keeps the state
// after each step that can be undone; every undo and redo must bring back the state the
// model holds for it, and after every step the layout must keep its rules and equal a
// whole relayout of the body. Every so many steps the document is saved and opened again:
// its file must read back into the same layout.
#include <gtest/gtest.h>

#include <random>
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
#include "tests/document/doc_object_support.h"
#include "tests/document/undo_support.h"

namespace {

// What an undo must bring back: the body's text, and each object's kind, size and box.
// The boxes count only where the layout had settled: after a layout that left objects to
// follow their paragraphs (at most three extra layouts follow an edit), the next layout,
// the undo's own among them, goes on moving them.
struct DayState {
    struct Object {
        std::uint16_t type;
        int width, height;
        plat::Rect box;
    };
    plat::String text;
    std::vector<Object> objects;
    bool settled = true;
};

std::string Describe(const DayState& s)
{
    std::string out = std::to_string(s.text.size()) + " characters" + (s.settled ? ":" : " (objects to move):");
    for (const DayState::Object& o : s.objects)
        out += " " + std::to_string(o.type) + "@(" + std::to_string(o.box.left) + "," + std::to_string(o.box.top) +
               "," + std::to_string(o.box.right) + "," + std::to_string(o.box.bottom) + ")";
    return out;
}

// Empty when the document's state is the one expected, else both.
std::string Differs(const DayState& actual, const DayState& expected)
{
    bool same = actual.text == expected.text && actual.objects.size() == expected.objects.size();
    for (size_t k = 0; same && k < actual.objects.size(); ++k) {
        const DayState::Object& a = actual.objects[k];
        const DayState::Object& e = expected.objects[k];
        same = a.type == e.type && a.width == e.width && a.height == e.height && (!expected.settled || a.box == e.box);
    }
    return same ? std::string() : Describe(actual) + "\nexpected " + Describe(expected);
}

class UndoDay {
public:
    explicit UndoDay(unsigned seed) : m_random(seed) {}

    // Steps between two checks that the document's file reads back as it stands.
    static constexpr int kReopenEvery = 50;

    // Runs the steps; the first fault ends the day with a failure naming its step.
    void Run(int steps)
    {
        m_states.push_back(State());
        for (m_step = 0; m_step < steps && !testing::Test::HasFatalFailure(); ++m_step) {
            const int top = Stack().Top();
            const plat::MemFile* topStep = Stack().At(top);
            const std::string what = Act();
            SCOPED_TRACE("step " + std::to_string(m_step) + ": " + what);
            if (what == "undo" || what == "redo") {
                ASSERT_EQ(Differs(State(), m_states[m_at]), "");
            } else if (Stack().Top() != top || Stack().At(Stack().Top()) != topStep) {
                // The step can be undone: the state after it is the model's newest.
                m_states.resize(m_at + 1);
                m_states.push_back(State());
                if (m_states.size() > CUndoStack::kMaxUndo + 1) m_states.erase(m_states.begin());
                m_at = m_states.size() - 1;
            } else {
                ASSERT_EQ(Differs(State(), m_states[m_at]), "") << "a step that cannot be undone changed the document";
            }
            ASSERT_EQ(m_doc.CanUndo(), m_at > 0);
            ASSERT_EQ(m_doc.CanRedo(), m_at + 1 < m_states.size());
            CheckLayout();
            if ((m_step + 1) % kReopenEvery == 0) CheckReopened();
        }
    }
    int Undone() const { return m_undone; }
    int Objects() const { return Body().GetObjectCount(); }
    int Paragraphs() const
    {
        int n = 0;
        for (int i = 0; i < Body().GetCount(); ++i) n += IsParaEndType(Body().GetItem(i)->GetNodeType());
        return n;
    }

private:
    CDocBody& Body() const { return *m_doc.GetBody(); }
    const CUndoStack& Stack() const { return m_doc.GetUndoStack(); }
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    DayState State() const
    {
        DayState s;
        s.text = Body().GetText(0, Body().GetCount());
        for (int k = 0; k < Body().GetObjectCount(); ++k) {
            const CFloatObject& o = *Body().GetObject(k);
            s.objects.push_back({o.GetNodeType(), o.m_width, o.m_height, o.m_bounds});
        }
        s.settled = !Body().HasObjectToMove();
        return s;
    }

    // The body takes the keys, its caret at the item.
    void FocusBody(int at)
    {
        Body().DeselectAll();
        m_doc.GetFormatState()->SetFocusObject(&Body());
        Body().SetCaret(CTextPos(at, Body().GetName()));
    }

    // One step; what it was.
    std::string Act()
    {
        static const char16_t kLetters[] = u"abcxyz 中文字，";
        if (m_undoRun > 0) {
            --m_undoRun;
            return Undo();
        }
        if (m_redoRun > 0) {
            --m_redoRun;
            return Redo();
        }
        const int roll = Pick(100);
        if (roll < 40) {
            // A word: a key, or a few as InsertString types them.
            FocusBody(Pick(Body().GetCount()));
            plat::String word;
            for (int n = 1 + Pick(3) * Pick(4); n > 0; --n)
                word.push_back(kLetters[Pick(static_cast<int>(std::size(kLetters)) - 1)]);
            if (word.size() == 1) m_doc.InsertChar(word[0]);
            else m_doc.InsertString(word);
            return "type";
        }
        if (roll < 52) {
            FocusBody(Pick(Body().GetCount()));
            m_doc.InsertChar(u'\r');
            return "Enter";
        }
        if (roll < 57) {
            // Backspace at a paragraph's start joins it to the one before.
            std::vector<int> starts;
            for (int i = 1; i < Body().GetCount(); ++i)
                if (IsParaEndType(Body().GetItem(i - 1)->GetNodeType())) starts.push_back(i);
            if (starts.empty()) return "nothing to join";
            FocusBody(starts[static_cast<size_t>(Pick(static_cast<int>(starts.size())))]);
            m_doc.Backspace();
            return "join";
        }
        if (roll < 61) return Draw();
        if (roll < 67) return Move();
        if (roll < 71) return TypeInObject();
        if (roll < 87) {
            // A run of undos, often redone in part: U U R R, U U U R, ...
            m_undoRun = Pick(4);
            m_redoRun = Pick(2) ? Pick(m_undoRun + 2) : 0;
            return Undo();
        }
        return Redo();
    }

    std::string Undo()
    {
        if (!m_doc.CanUndo()) return "nothing to undo";
        EXPECT_TRUE(m_doc.EditUndo());
        --m_at;
        ++m_undone;
        return "undo";
    }

    std::string Redo()
    {
        if (!m_doc.CanRedo()) return "nothing to redo";
        EXPECT_TRUE(m_doc.EditRedo());
        ++m_at;
        return "redo";
    }

    // A box of pixels on the first two pages that keeps clear of every object.
    bool FreeBox(int width, int height, plat::Rect& box)
    {
        const int page = Pick(2);
        const int left = 80 + Pick(600 - width), top = page * 1098 + 80 + Pick(900 - height);
        box = plat::Rect(left, top, left + width, top + height);
        const plat::Rect twips(box.left * 15 - 300, box.top * 15 - 300, box.right * 15 + 300, box.bottom * 15 + 300);
        for (int k = 0; k < Body().GetObjectCount(); ++k)
            if (!twips.Intersect(Body().GetObject(k)->m_bounds).IsEmpty()) return false;
        return true;
    }

    // A short table, a text shape, a rectangle or an ellipse dragged out with the mouse.
    std::string Draw()
    {
        plat::Rect box;
        if (!FreeBox(120, 60, box)) return "no room to draw";
        const int kind = Pick(4);
        CCreationTool* tool = kind == 0   ? m_doc.BeginInsertTable()
                              : kind == 1 ? m_doc.BeginInsertText()
                                          : m_doc.BeginInsertShape(kind == 2 ? 0x1201 : 0x1209);
        EXPECT_NE(tool, nullptr);
        const plat::Point from(box.left, box.top), to(box.right, box.bottom);
        EXPECT_EQ(m_doc.CreatePress(from), CQlDoc::CreateMouse::kCapture);
        m_doc.CreateMove(to);
        EXPECT_EQ(m_doc.CreateRelease(to), CQlDoc::CreateMouse::kRelease);
        static const char* const kNames[] = {"draw a table", "draw a text shape", "draw a rectangle",
                                             "draw an ellipse"};
        return kNames[kind];
    }

    // A drawn shape pressed on its outline (the middle of its left side) and dragged to a
    // free place.
    std::string Move()
    {
        std::vector<CFloatObject*> shapes;
        for (int k = 0; k < Body().GetObjectCount(); ++k)
            if (Body().GetObject(k)->GetNodeType() == kNodeShape) shapes.push_back(Body().GetObject(k));
        if (shapes.empty()) return "nothing to move";
        CFloatObject* shape = shapes[static_cast<size_t>(Pick(static_cast<int>(shapes.size())))];
        const plat::Rect r = shape->m_bounds;
        plat::Rect box;
        if (!FreeBox(r.Width() / 15 + 1, r.Height() / 15 + 1, box)) return "no room to move to";
        const plat::Point from(r.left / 15, (r.top + r.bottom) / 30);
        const plat::Point to(from.x + box.left - r.left / 15, from.y + box.top - r.top / 15);
        CFormatState& state = *m_doc.GetFormatState();
        m_doc.OnLButtonDown(from, 0);
        state.m_dragActive = 1;
        m_doc.OnMouseMove(to);
        state.m_dragActive = 0;
        m_doc.OnLButtonUp(to);
        return "move a shape";
    }

    // A few letters into a text shape's text or a table's first cell, clicked into.
    std::string TypeInObject()
    {
        std::vector<CFloatObject*> hosts;
        for (int k = 0; k < Body().GetObjectCount(); ++k) {
            CFloatObject* o = Body().GetObject(k);
            // Tables stay short: they grow with their text.
            if (o->IsTextShape() || (o->IsTable() && o->m_height < 2400)) hosts.push_back(o);
        }
        if (hosts.empty()) return "nothing to type into";
        CFloatObject* host = hosts[static_cast<size_t>(Pick(static_cast<int>(hosts.size())))];
        const plat::Rect r = host->m_bounds;
        const plat::Point at((r.left + r.right) / 30, host->IsTable() ? r.top / 15 + 5 : (r.top + r.bottom) / 30);
        m_doc.OnLButtonDown(at, 0);
        m_doc.OnLButtonUp(at);
        m_doc.InsertChar(u"pq字"[Pick(3)]);
        return host->IsTable() ? "type in a cell" : "type in a text shape";
    }

    void CheckLayout()
    {
        const std::vector<std::string> faults = CheckLayoutInvariants(Body());
        ASSERT_TRUE(faults.empty()) << faults.front();
        // Objects still waiting to follow their paragraphs move at the next layout.
        if (Body().HasObjectToMove()) return;
        const CLayoutSnapshot once = TakeLayoutSnapshot(Body());
        Body().RelayoutWhole();
        ASSERT_EQ(DiffLayouts(TakeLayoutSnapshot(Body()), once), "")
            << "the step's layout (right) differs from a whole relayout (left)";
    }

    // The file saved now opens into the layout the document has (a save changes no state
    // the model holds).
    void CheckReopened()
    {
        if (Body().HasObjectToMove()) return; // the layout has not settled
        ASSERT_EQ(undotest::ReopenedLayoutDifference(m_doc), "") << "the document (left) and its file opened again";
    }

    doctest::ShownDoc m_shown;
    CQlDoc& m_doc = m_shown.doc;
    std::mt19937 m_random;
    std::vector<DayState> m_states;
    size_t m_at = 0;
    int m_step = 0;
    int m_undone = 0;
    // Undos and redos still to come in a run.
    int m_undoRun = 0;
    int m_redoRun = 0;
};

class UndoRandomDay : public testing::Test {
protected:
    void SetUp() override { RegisterObjectKinds(); }
    void TearDown() override { UnregisterDocObjects(); }
};

TEST_F(UndoRandomDay, EveryUndoAndRedoBringsBackTheModelsState)
{
    for (unsigned seed : {11u, 29u, 47u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        UndoDay day(seed);
        day.Run(1000);
        if (HasFatalFailure()) return;
        // The day did what it is for: a text of many paragraphs, objects, many undos.
        EXPECT_GT(day.Paragraphs(), 10);
        EXPECT_GT(day.Objects(), 3);
        EXPECT_GT(day.Undone(), 100);
    }
}

} // namespace
