// The document's colour, line-style, line-end and border commands on selected shapes and
// text shapes: what each takes, that each change is one undo step, and that a command
// nothing selected takes leaves no step behind.
#include <gtest/gtest.h>

#include <functional>

#include "objects/drawing_kinds.h"
#include "objects/text_shape.h"
#include "tests/document/doc_object_support.h"
#include "tests/objects/shape_test_support.h"

namespace {

using plat::Point;

// The window's current line and fill colours that the commands apply; the two values differ, so a
// row can tell which of them a field took.
constexpr std::int32_t kRed = 0x0000FF;
constexpr std::int32_t kGreen = 0x00FF00;

// The helpers are public for the rows of the tables.
class DrawingCommands : public testing::Test {
public:
    // Drawing kinds are registered before each test and the document objects are unregistered
    // after it, so each test starts from the same set of kinds.
    void SetUp() override { RegisterDrawingKinds(); }
    void TearDown() override { UnregisterDocObjects(); }
    // Both accessors reach through `shown`, so each row's FileNew and each undo are seen by every
    // helper without keeping any pointer.
    CQlDoc& doc() { return shown.doc; }
    CDocBody& body() { return shown.Body(); }

    CShapeObject* Shape(std::uint16_t code, int startEnd = -1, int endEnd = -1)
    {
        // Each new object goes 1800 to the right of the last, by the body's object count: the
        // first at x = 1500, the second at 3300, the third at 5100, so no two overlap.
        const int x = 1500 + 1800 * body().GetObjectCount();
        return shapetest::AddShape(doc(), {code, {Point(x, 1500), Point(x + 1200, 2400)}, 2, startEnd, endEnd, 2});
    }
    CTextShapeObject* TextShape(std::uint8_t kind)
    {
        const int x = 1500 + 1800 * body().GetObjectCount();
        // The text shape's bounds, size and border kind are set before GetTextRect is read, so the
        // frame made from that rect fits the shape as sized; AddNewObject takes the object and
        // returns the one the document holds.
        auto s = std::make_unique<CTextShapeObject>(&doc(), nullptr);
        s->m_bounds = plat::Rect(x, 3000, x + 1500, 4500);
        s->SetSize(1500, 1500);
        s->m_borderKind = kind;
        const plat::Rect r = s->GetTextRect();
        s->CreateFrame(r.Width(), r.Height(), 3);
        s->AlignTextFrame();
        return static_cast<CTextShapeObject*>(doc().AddNewObject(std::move(s)));
    }
    // The objects as they are now (an undo makes them again from its snapshot).
    CShapeObject* ShapeAt(int i) { return dynamic_cast<CShapeObject*>(body().GetObject(i)); }
    // dynamic_cast gives null when the object at `i` is of the other kind, so each row reads only
    // the indices it built as that kind.
    CTextShapeObject* TextShapeAt(int i) { return dynamic_cast<CTextShapeObject*>(body().GetObject(i)); }
    void SelectAll()
    {
        // Every object is selected, so each command sees all that the row's `build` made.
        for (int i = 0; i < body().GetObjectCount(); ++i) body().GetObject(i)->SetSelected(true);
    }

    // Holds the document and the window whose colours and fill pattern the commands take; the loop
    // sets them for each row.
    doctest::ShownDoc shown;
};

// Each row builds its objects (all selected), runs the command, checks what it did and
// whether it left an undo step; an undo puts back what `before` saw.
TEST_F(DrawingCommands, EachCommandTakesWhatItsObjectsHaveAndUndoes)
{
    using Fields = std::function<std::vector<int>(DrawingCommands&)>;
    // A row is one command case: `fields` reads the same values before the command, after it and
    // after the undo.
    struct Row {
        const char* name;
        std::function<void(DrawingCommands&)> build;
        std::function<bool(CQlDoc&)> command;
        Fields fields;
        std::vector<int> after; // empty: nothing may change and no undo step is left
    } const rows[] = {
        {"line colour skips a text shape without a border",
         [](DrawingCommands& t) {
             // Of the two text shapes, only the second takes kRed; the first keeps kAutoLineColor,
             // as the expected row shows.
             t.TextShape(1);
             t.TextShape(2);
             t.Shape(0x1101);
         },
         [](CQlDoc& d) { return d.ApplyLineColor(); },
         [](DrawingCommands& t) {
             return std::vector<int>{t.TextShapeAt(0)->m_lineColor, t.TextShapeAt(1)->m_lineColor,
                                     t.ShapeAt(2)->m_lineColor};
         },
         {CTextShapeObject::kAutoLineColor, kRed, kRed}},
        {"line colour with only a borderless text shape", [](DrawingCommands& t) { t.TextShape(1); },
         [](CQlDoc& d) { return d.ApplyLineColor(); },
         [](DrawingCommands& t) { return std::vector<int>{t.TextShapeAt(0)->m_lineColor}; }, {}},
        {"fill goes to text shapes and fillable shapes",
         [](DrawingCommands& t) {
             // The text shape and the 0x1201 shape take kGreen and pattern 7 from the window,
             // while the 0x1101 shape keeps kAutoFillColor.
             t.TextShape(2);
             t.Shape(0x1201);
             t.Shape(0x1101);
         },
         [](CQlDoc& d) { return d.ApplyFillColor(); },
         [](DrawingCommands& t) {
             return std::vector<int>{t.TextShapeAt(0)->m_fillColor, t.TextShapeAt(0)->m_fillPattern,
                                     t.ShapeAt(1)->m_fillColor, t.ShapeAt(1)->m_fillStyle,
                                     t.ShapeAt(2)->m_fillColor};
         },
         {kGreen, 7, kGreen, 7, CShapeObject::kAutoFillColor}},
        {"fill with only a line selected", [](DrawingCommands& t) { t.Shape(0x1101); },
         [](CQlDoc& d) { return d.ApplyFillColor(); },
         [](DrawingCommands& t) { return std::vector<int>{t.ShapeAt(0)->m_fillColor}; }, {}},
        {"line style skips the ring, which has none",
         [](DrawingCommands& t) {
             // The first shape keeps style 2 and only the second takes 9.
             t.Shape(0x1211);
             t.Shape(0x1201);
         },
         [](CQlDoc& d) { return d.SetLineStyle(9); },
         [](DrawingCommands& t) { return std::vector<int>{t.ShapeAt(0)->m_lineStyle, t.ShapeAt(1)->m_lineStyle}; },
         {2, 9}},
        {"line style with only a text shape", [](DrawingCommands& t) { t.TextShape(2); },
         [](CQlDoc& d) { return d.SetLineStyle(9); },
         [](DrawingCommands& t) { return std::vector<int>{t.TextShapeAt(0)->m_borderKind}; }, {}},
        {"33378 on a closed shape sets only the end", [](DrawingCommands& t) { t.Shape(0x1201, 0, 0); },
         [](CQlDoc& d) { return d.SetLineEnds(33378); },
         [](DrawingCommands& t) {
             // Both ends start at 0, and only the end becomes 5.
             return std::vector<int>{t.ShapeAt(0)->m_startLineEnd, t.ShapeAt(0)->m_endLineEnd};
         },
         {0, 5}},
        {"33372 keeps an end plainly", [](DrawingCommands& t) { t.Shape(0x1101, 2, 5); },
         [](CQlDoc& d) { return d.SetLineEnds(33372); },
         [](DrawingCommands& t) {
             return std::vector<int>{t.ShapeAt(0)->m_startLineEnd, t.ShapeAt(0)->m_endLineEnd};
         },
         {4, 1}},
        {"line ends go to the first selected object only",
         [](DrawingCommands& t) {
             // Both lines start with ends 1 and 1, and only the first takes the new pair 3 and 5.
             t.Shape(0x1101, 1, 1);
             t.Shape(0x1101, 1, 1);
         },
         [](CQlDoc& d) { return d.SetLineEnds(33390); },
         [](DrawingCommands& t) {
             return std::vector<int>{t.ShapeAt(0)->m_startLineEnd, t.ShapeAt(0)->m_endLineEnd,
                                     t.ShapeAt(1)->m_startLineEnd, t.ShapeAt(1)->m_endLineEnd};
         },
         {3, 5, 1, 1}},
        {"line ends when the first is a text shape",
         [](DrawingCommands& t) {
             // With a text shape first, the command takes nothing and leaves the line after it
             // unchanged too.
             t.TextShape(2);
             t.Shape(0x1101, 1, 1);
         },
         [](CQlDoc& d) { return d.SetLineEnds(33379); },
         [](DrawingCommands& t) { return std::vector<int>{t.ShapeAt(1)->m_startLineEnd}; }, {}},
        {"border kind 22", [](DrawingCommands& t) { t.TextShape(2); }, [](CQlDoc& d) { return d.SetTextBorder(22); },
         [](DrawingCommands& t) { return std::vector<int>{t.TextShapeAt(0)->m_borderKind}; }, {22}},
        {"border kind 23 on a text shape and not on a shape",
         [](DrawingCommands& t) {
             // The shape comes first, so the border change is read from the text shape at index 1.
             t.Shape(0x1201);
             t.TextShape(6);
         },
         [](CQlDoc& d) { return d.SetTextBorder(23); },
         [](DrawingCommands& t) { return std::vector<int>{t.TextShapeAt(1)->m_borderKind}; }, {23}},
        {"two text shapes and no table take the vertical alignment",
         [](DrawingCommands& t) {
             t.TextShape(2);
             t.TextShape(12);
         },
         [](CQlDoc& d) { return d.SetTableUDFormat(kAlignTop); },
         [](DrawingCommands& t) {
             // Each comparison is stored as 1 or 0 in the int vector, so 1 means the text starts
             // at the top of its text rect.
             return std::vector<int>{t.TextShapeAt(0)->m_verticalAlign, t.TextShapeAt(1)->m_verticalAlign,
                                     t.TextShapeAt(0)->m_textOrigin.y == t.TextShapeAt(0)->GetTextRect().top,
                                     t.TextShapeAt(1)->m_textOrigin.y == t.TextShapeAt(1)->GetTextRect().top};
         },
         {kAlignTop, kAlignTop, 1, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from a new document, so objects and undo steps from earlier rows can't
        // leak in.
        doc().FileNew();
        // The window's choices are set after FileNew and before `build`, so every row's command
        // takes the same colours and pattern.
        shown.window.m_lineColor = kRed;
        shown.window.m_fillColor = kGreen;
        shown.window.m_fillPattern = 7;
        row.build(*this);
        SelectAll();
        // Clearing undo and the modified flag after building and selecting means the checks below
        // see only what the command did.
        doc().ClearUndo();
        doc().SetModified(false);
        const std::vector<int> before = row.fields(*this);
        const bool took = row.command(doc());
        if (row.after.empty()) {
            EXPECT_FALSE(took);
            // A command that took nothing must leave every field as `before` saw it.
            EXPECT_EQ(row.fields(*this), before);
            EXPECT_FALSE(doc().CanUndo()) << "no step that undoes nothing";
            EXPECT_FALSE(doc().IsModified());
            continue;
        }
        EXPECT_TRUE(took);
        EXPECT_EQ(row.fields(*this), row.after);
        EXPECT_TRUE(doc().IsModified());
        // After the undo, `fields` looks the objects up again, since the undo remakes them from
        // its snapshot.
        doc().EditUndo();
        EXPECT_EQ(row.fields(*this), before) << "undone";
        // No second step may remain, so the command was exactly one undo step.
        EXPECT_FALSE(doc().CanUndo()) << "one step";
    }
}

TEST_F(DrawingCommands, QueriesGiveTheCurrentChoiceOfThePalettes)
{
    struct Row {
        const char* name;
        int start, end; // -1: a text shape instead of a line
        int lineEnds;
        bool hasStart, hasEnd;
    } const rows[] = {
        {"default ends", 1, 1, 33371, true, true},
        {"arrow start, square end", 4, 5, 33382, true, true},
        {"dot start, plain end", 3, 1, 33374, true, true},
        {"plain start, circle end", 1, 2, 33376, true, true},
        {"closed shape", 0, 0, 0, false, false},
        {"start only", 2, 0, 33373, true, false},
        {"a start beyond the palette", 5, 1, 0, true, true},
        {"an end beyond the palette", 1, 6, 0, true, true},
        {"a text shape", -1, -1, 0, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        doc().FileNew();
        // A negative start builds a text shape in place of a 0x1101 line.
        if (row.start < 0)
            TextShape(2);
        else
            Shape(0x1101, row.start, row.end);
        SelectAll();
        // The flags start as the opposite of what the row expects, so a query that never writes
        // them fails the checks below.
        bool hasStart = !row.hasStart, hasEnd = !row.hasEnd;
        EXPECT_EQ(doc().GetLineEnds(hasStart, hasEnd), row.lineEnds);
        EXPECT_EQ(hasStart, row.hasStart);
        EXPECT_EQ(hasEnd, row.hasEnd);
    }
    // Two selected shapes: no line-end choice; the style, fill and border come from the
    // first object that has each.
    doc().FileNew();
    Shape(0x1101, 1, 1);
    // The fill pattern is set on the object the helper returns, after it has been added.
    TextShape(7)->m_fillPattern = 4;
    Shape(0x1201)->m_lineStyle = 11;
    SelectAll();
    bool hasStart = true, hasEnd = true;
    // Three objects are selected, so there is no line-end choice, and both flags come back false.
    EXPECT_EQ(doc().GetLineEnds(hasStart, hasEnd), 0);
    EXPECT_FALSE(hasStart || hasEnd);
    // The style 2 comes from the first line, not from the 11 of the later shape; the pattern 4 and
    // border 7 come from the text shape.
    EXPECT_EQ(doc().GetLineStyle(), 2);
    EXPECT_EQ(doc().GetFillPattern(), 4);
    EXPECT_EQ(doc().GetTextBorder(), 7);
    EXPECT_TRUE(doc().CanApplyLineColor());
    // With nothing selected, every query gives 0 and the line colour can't be applied.
    body().DeselectAll();
    EXPECT_EQ(doc().GetLineStyle(), 0);
    EXPECT_EQ(doc().GetFillPattern(), 0);
    EXPECT_EQ(doc().GetTextBorder(), 0);
    EXPECT_FALSE(doc().CanApplyLineColor());
}

} // namespace
