// Undo and redo of every kind of page object, back and forth in the orders that once left
// a step unreadable: typing, then the object inserted, then undo, redo and new edits. At
// each step the document's RTF export and its objects equal the state the model expects
// (the state recorded after the original edit).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "control/object_kinds.h"
#include "document/doc_body.h"
#include "document/float_object.h"
#include "document/format_state.h"
#include "document/ql_doc.h"
#include "platform/base/system.h"
#include "platform/gfx/bitmap.h"
#include "tests/document/doc_object_support.h"
#include "tests/document/undo_support.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

// What the model compares: the RTF the document exports and its objects' kinds.
struct DocState {
    std::string rtf;
    std::vector<std::uint16_t> objects;
    bool operator==(const DocState&) const = default;
};

void PrintTo(const DocState& s, std::ostream* os)
{
    *os << s.objects.size() << " objects, RTF of " << s.rtf.size() << " bytes";
}

class UndoObjects : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterObjectKinds();
        m_dir = plat::MakePrivateTempDir(plat::TempDirUtf8());
        const std::unique_ptr<plat::Bitmap> picture = plat::Bitmap::Create(24, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 24; ++x) picture->SetPixel(x, y, x < 12 ? plat::Rgb(200, 40, 0) : plat::Rgb(0, 80, 200));
        ASSERT_TRUE(picture->SavePng(Path("picture.png")));
    }
    void TearDown() override
    {
        fs::remove_all(m_dir);
        UnregisterDocObjects();
    }
    plat::String Path(const char* name) const { return plat::Utf8ToUtf16((m_dir / name).string()); }

    DocState State(CQlDoc& doc)
    {
        DocState s;
        const plat::String path = Path("state.rtf");
        EXPECT_EQ(doc.ExportRtf(path), 1);
        const testsupport::Bytes rtf = testsupport::ReadFile(plat::Utf16ToUtf8(path));
        s.rtf.assign(rtf.begin(), rtf.end());
        const CDocBody& body = *doc.GetBody();
        for (int k = 0; k < body.GetObjectCount(); ++k) s.objects.push_back(body.GetObject(k)->GetNodeType());
        return s;
    }

    fs::path m_dir;
};

// A drag of the pending creation tool from one point to another (document pixels).
bool Drag(CQlDoc& doc, CCreationTool* tool, plat::Point from, plat::Point to)
{
    if (!tool || doc.CreatePress(from) != CQlDoc::CreateMouse::kCapture) return false;
    doc.CreateMove(to);
    return doc.CreateRelease(to) == CQlDoc::CreateMouse::kRelease;
}

TEST_F(UndoObjects, EveryKindBackAndForth)
{
    // Each inserts its object; n counts the objects of the kind inserted before, so that
    // a second one stands elsewhere.
    using Insert = std::function<bool(CQlDoc&, int n)>;
    auto drawn = [](std::function<CCreationTool*(CQlDoc&)> begin) {
        return [begin](CQlDoc& doc, int n) {
            return Drag(doc, begin(doc), plat::Point(100 + 60 * n, 160 + 90 * n), plat::Point(260 + 60 * n, 220 + 90 * n));
        };
    };
    auto shape = [&](std::uint16_t code) { return drawn([code](CQlDoc& doc) { return doc.BeginInsertShape(code); }); };
    struct Kind {
        const char* name;
        Insert insert;
    } kinds[] = {
        {"table", drawn([](CQlDoc& doc) { return doc.BeginInsertTable(); })},
        {"text shape", drawn([](CQlDoc& doc) { return doc.BeginInsertText(); })},
        {"line", shape(0x1101)},
        {"rectangle", shape(0x1201)},
        {"block arrow", shape(0x1305)},
        {"star", shape(0x140B)},
        {"flow-chart symbol", shape(0x1503)},
        {"picture",
         [&](CQlDoc& doc, int) { return doc.InsertImage(Path("picture.png"), u"图", 0, 0, 0, 0) == 1; }},
        {"chart", [](CQlDoc& doc, int) { return doc.InsertChart() == 1; }},
        {"clip",
         [](CQlDoc& doc, int n) {
             return doc.InsertVideo(u"http://clips.example/a.avi", 320, 240, 50, u"", u"片", 1440, 3000 + 2500 * n,
                                    3000, 2000) == 1;
         }},
    };
    // Over the history: "abc" typed, then the object inserted. 'U' undo, 'R' redo, 'N' a
    // new edit: the object inserted once more.
    const char* sequences[] = {"UURRUU", "URUR", "UNUURRUU", "UUNURUR"};
    for (const Kind& kind : kinds) {
        for (const char* sequence : sequences) {
            SCOPED_TRACE(std::string(kind.name) + " " + sequence);
            doctest::ShownDoc d;
            CQlDoc& doc = d.doc;
            std::vector<DocState> states{State(doc)};
            ASSERT_TRUE(doc.InsertString(u"abc"));
            states.push_back(State(doc));
            ASSERT_TRUE(kind.insert(doc, 0));
            states.push_back(State(doc));
            ASSERT_EQ(states.back().objects.size(), 1u);
            int inserted = 1;
            undotest::PlaySequence<DocState>(
                doc, sequence, states, [&] { return State(doc); },
                [&] { ASSERT_TRUE(kind.insert(doc, inserted++)); });
        }
    }
}

// An undo of a text edit puts back the places of the objects the edit moved. A picture's
// corners must come back with its box: its file keeps the corners, and it reads back
// where they are, in the document's layout as it stood. A turned picture's box is that
// of its corners.
TEST_F(UndoObjects, APictureThatFollowedItsParagraphBackReadsBackWhereItStands)
{
    for (const bool turned : {false, true}) {
        SCOPED_TRACE(turned ? "turned" : "as placed");
        doctest::ShownDoc d;
        CQlDoc& doc = d.doc;
        ASSERT_TRUE(doc.InsertString(u"first\rsecond"));
        ASSERT_EQ(doc.InsertImage(Path("picture.png"), u"", 0, 0, 0, 0), 1);
        if (turned) {
            // The selected picture's top-right handle dragged down.
            const plat::Rect r = d.Body().GetObject(0)->m_bounds;
            const plat::Point from(r.right / 15, r.top / 15), to(r.right / 15, r.top / 15 + 8);
            doc.OnLButtonDown(from, 0);
            doc.GetFormatState()->m_dragActive = 1;
            doc.OnMouseMove(to);
            doc.GetFormatState()->m_dragActive = 0;
            doc.OnLButtonUp(to);
            ASSERT_GT(d.Body().GetObject(0)->m_bounds.Height(), r.Height());
        }
        const plat::Rect placed = d.Body().GetObject(0)->m_bounds;
        // Enter at the start: the picture follows its paragraph down a line, then comes back.
        d.Body().DeselectAll();
        doc.GetFormatState()->SetFocusObject(&d.Body());
        d.Body().SetCaret(CTextPos(0, d.Body().GetName()));
        doc.InsertChar(u'\r');
        ASSERT_GT(d.Body().GetObject(0)->m_bounds.top, placed.top);
        ASSERT_TRUE(doc.EditUndo());
        ASSERT_EQ(d.Body().GetObject(0)->m_bounds, placed);
        EXPECT_EQ(undotest::ReopenedLayoutDifference(doc), "");
        // And forth again.
        ASSERT_TRUE(doc.EditRedo());
        EXPECT_EQ(undotest::ReopenedLayoutDifference(doc), "");
    }
}

// A click within reach of a drawn table's row or column boundary moves the boundary to the
// click, which Undo takes back as a step of its own: typing in a cell after it, then two
// undos, gives the table's size back, and Redo moves the boundary again.
TEST_F(UndoObjects, ATableBoundaryMovedByAClickIsUndoneAsAStep)
{
    struct Case {
        const char* what;
        int dx, dy; // the click from the table's corner, in twips: 30 beyond a boundary
    } cases[] = {
        {"column boundary", 105 + 900 + 30, 105 + 200},
        {"row boundary", 105 + 450, 105 + 400 + 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doctest::ShownDoc d;
        CQlDoc& doc = d.doc;
        ASSERT_TRUE(Drag(doc, doc.BeginInsertTable(), plat::Point(100, 160), plat::Point(260, 220)));
        const CFloatObject& table = *d.Body().GetObject(0);
        const plat::Size drawn(table.m_width, table.m_height);
        const int steps = doc.GetUndoStack().Top();
        const plat::Point at((table.m_bounds.left + c.dx) / 15, (table.m_bounds.top + c.dy) / 15);
        doc.OnLButtonDown(at, 0);
        doc.OnLButtonUp(at);
        const plat::Size moved(table.m_width, table.m_height);
        ASSERT_NE(moved, drawn) << "the boundary went to the click";
        ASSERT_EQ(doc.GetUndoStack().Top(), steps + 1);
        d.Body().DeselectAll();
        doc.GetFormatState()->SetFocusObject(&d.Body());
        ASSERT_TRUE(doc.InsertString(u"after"));
        ASSERT_TRUE(doc.EditUndo());
        EXPECT_EQ(plat::Size(d.Body().GetObject(0)->m_width, d.Body().GetObject(0)->m_height), moved);
        ASSERT_TRUE(doc.EditUndo());
        EXPECT_EQ(plat::Size(d.Body().GetObject(0)->m_width, d.Body().GetObject(0)->m_height), drawn);
        ASSERT_TRUE(doc.EditRedo());
        EXPECT_EQ(plat::Size(d.Body().GetObject(0)->m_width, d.Body().GetObject(0)->m_height), moved);
    }
}

} // namespace
