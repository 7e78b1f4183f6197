/*
 * Tests of the image object inside a shown document: insertion and sharing of store entries,
 * export of the file's own bytes, handle drags with undo and redo, the native record, handles at
 * the integer limits, save and reopen, pasting, and turned or mirrored drawing. The ImageObject
 * fixture owns one ShownDoc, d, and points the image class's Shift query at g_shift for the whole
 * test. Drags go through the document body as mouse presses, drags and releases. Results are read
 * back through d.Image and the document's image store.
 */
#include <climits>
#include <cmath>
#include <gtest/gtest.h>

#include "document/format_state.h"
#include "document/plane_geometry.h"
#include "document/render_context.h"
#include "document/statistics.h"
#include "media/media_store.h"
#include "document/point_list.h"
#include "platform/file/archive.h"
#include "platform/file/file.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/dc.h"
#include "tests/media/image_object_support.h"

using namespace imagetest;

namespace {

// The Shift state the image reads during a drag. Only the drag cases set it, and each one clears
// it again right after its drag.
bool g_shift = false;
bool Shift() { return g_shift; }

class ImageObject : public ::testing::Test {
protected:
    // Installed before each test body, so the resize rule depends only on g_shift.
    void SetUp() override { CImageObject::SetShiftQuery(&Shift); }
    // Runs even after a failed assertion inside a drag, so no later test starts with Shift pressed
    // or with the query still installed.
    void TearDown() override
    {
        g_shift = false;
        CImageObject::SetShiftQuery(nullptr);
    }
    // A drag of one handle to (x, y) twips, through the body as the mouse does it.
    void Drag(CImageObject& image, std::uint8_t handle, int x, int y)
    {
        CPointList handles;
        image.GetHandles(handles);
        // Maps a handle code to its node in the handle list: 33 to 0, 35 to 1, 92 to 2, and any
        // other code (the cases use 40) to 3.
        const CPointNode h = handles.GetNodeAt(handle == 33 ? 0 : handle == 35 ? 1 : handle == 92 ? 2 : 3);
        CDocBody& body = d.Body();
        // The press returns the code of the handle it hit. The assertion proves that the press
        // landed on the handle that was asked for.
        const std::uint8_t code = body.OnLButtonDown(h.m_x, h.m_y, false);
        ASSERT_EQ(code, handle);
        // The hit code is stored as the format state's table zone. The turned drawing case sets
        // the same field before TrackTo to choose which handle moves.
        d.doc.GetFormatState()->m_tableZone = code;
        body.OnMouseDrag(x, y);
        body.OnLButtonUp(x, y);
    }
    ShownDoc d;
};

} // namespace

TEST_F(ImageObject, AnInsertedImageHasItsBoxAsCornersAndAnswersAsAPicture)
{
    // The 40 × 20 pixel picture is placed at 1440 × 720 twips.
    CImageObject& image = d.Insert(TwoColours());
    const plat::Rect b = image.m_bounds;
    EXPECT_EQ(image.m_width, 1440);
    EXPECT_EQ(image.m_height, 720);
    // Corner order: P0 is top-left, P1 is bottom-left, P2 is top-right and P3 is bottom-right. The
    // mirror points start on P0 and P3.
    const auto& p = image.GetCorners();
    EXPECT_EQ(p[0], plat::Point(b.left, b.top));
    EXPECT_EQ(p[1], plat::Point(b.left, b.top + 720));
    EXPECT_EQ(p[2], plat::Point(b.left + 1440, b.top));
    EXPECT_EQ(p[3], plat::Point(b.left + 1440, b.top + 720));
    EXPECT_EQ(image.GetAngle(), 0.0);
    EXPECT_EQ(image.GetMirror1(), p[0]);
    EXPECT_EQ(image.GetMirror2(), p[3]);
    EXPECT_EQ(image.GetNaturalSize(), plat::Size(40, 20));
    EXPECT_TRUE(image.IsImage());
    EXPECT_EQ(image.GetExportKind(), 2);
    CStatistics stats;
    image.CountStatistics(stats);
    EXPECT_EQ(stats[CStatistics::kImages], 1);

    // Inserting the same file again shares the entry (de-duplication).
    d.Insert(TwoColours());
    EXPECT_EQ(d.doc.GetImageStore().GetCount(), 1);
    // A path that does not exist inserts nothing and yields 0.
    EXPECT_EQ(d.doc.InsertImage(u"/no/such/picture.bmp", u"", 0, 0, 0, 0), 0);
}

TEST_F(ImageObject, ExportsKeepTheExtensionAndTheBytesOfTheFile)
{
    const std::string png = Picture("upper.PNG", "-size 30x10 xc:green");
    CImageObject& image = d.Insert(png);
    // The file's extension is kept with its case, and the export writes the stored bytes
    // unchanged.
    EXPECT_EQ(image.GetExportExt(), u".PNG");
    const std::string out = (Scratch() / "exported.PNG").string();
    ASSERT_TRUE(image.ExportFile(plat::Utf8ToUtf16(out)));
    EXPECT_EQ(Bytes(out), Bytes(png));
    // Without a store entry: the base's JPEG rendering.
    image.m_key = u"not-a-key";
    EXPECT_EQ(image.GetExportExt(), u".jpg");
}

TEST_F(ImageObject, DragsResizeAndTurnAndEachIsUndoneAndRedone)
{
    struct Case {
        const char* name;
        std::string picture;
        bool shift;
        std::uint8_t handle;
        int dx, dy; // the target, from P0 (twips)
        int width, height;
        plat::Size bounds; // the box's size afterwards
    };
    // A 2:1 picture, so the proportional cases can show which side decides.
    const std::string twoToOne = Picture("200x100.bmp", "-size 200x100 xc:red -type TrueColor");
    const Case cases[] = {
        // P2 straight up above P0: a quarter turn; the box is H wide and W high.
        {"turn", twoToOne, false, 92, 0, -5000, 1440, 720, {720, 1440}},
        // P3 onto P0: no side under 100 twips (the proportional rule then widens it).
        {"minimum", twoToOne, false, 40, 10, 10, 200, 100, {200, 100}},
        {"minimum free", twoToOne, true, 40, -500, -500, 100, 100, {100, 100}},
        // P3 to 3000 x 1000: the smaller side decides, 2000 x 1000; with Shift, freely.
        {"proportional", twoToOne, false, 40, 3000, 1000, 2000, 1000, {2000, 1000}},
        {"free", twoToOne, true, 40, 3000, 1000, 3000, 1000, {3000, 1000}},
    };
    // Every object is first removed, so each case starts with a single fresh image and d.Image()
    // is that image.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        while (d.Body().GetObjectCount() > 0) d.Body().RemoveObject(d.Body().GetObject(0));
        CImageObject& image = d.Insert(c.picture);
        const plat::Point p0 = image.GetCorners()[0];
        const auto before = image.GetCorners();
        // Shift is held only for the drag itself.
        g_shift = c.shift;
        Drag(image, c.handle, p0.x + c.dx, p0.y + c.dy);
        g_shift = false;
        // The image is fetched again after the drag, because the undoable drag may have replaced
        // the object.
        CImageObject& dragged = d.Image();
        EXPECT_EQ(dragged.m_width, c.width);
        EXPECT_EQ(dragged.m_height, c.height);
        // Every drag keeps P0 where it was.
        EXPECT_EQ(dragged.GetCorners()[0], p0);
        EXPECT_EQ(dragged.m_bounds.Width(), c.bounds.cx);
        EXPECT_EQ(dragged.m_bounds.Height(), c.bounds.cy);
        if (c.handle == 92) {
            EXPECT_NEAR(dragged.GetAngle(), kHalfPi, 1e-6);
            // After the quarter turn, P2 sits straight above P0 at a distance of the 1440-twip
            // width.
            EXPECT_EQ(dragged.GetCorners()[2], plat::Point(p0.x, p0.y - 1440));
        }
        const auto after = dragged.GetCorners();
        ASSERT_EQ(d.Body().GetObjectCount(), 1);
        // Undo must restore the old corners without adding or dropping an object. Redo must bring
        // back the dragged corners.
        d.doc.EditUndo();
        ASSERT_EQ(d.Body().GetObjectCount(), 1);
        EXPECT_EQ(d.Image().GetCorners(), before);
        d.doc.EditRedo();
        EXPECT_EQ(d.Image().GetCorners(), after);
        d.Body().DeselectAll();
    }
}

TEST_F(ImageObject, TheNativeRecordEndsWithSixteenZerosThatInsertingSkips)
{
    CImageObject& image = d.Insert(TwoColours());
    plat::MemFile file;
    {
        // The braces end the storing archive before the memory file's bytes are read.
        plat::Archive ar(file, plat::Archive::kStore);
        image.Save(ar, kArchiveFile, 0, 0);
    }
    const auto& bytes = file.Data();
    ASSERT_GE(bytes.size(), 16u);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - 16, bytes.end()), std::vector<std::uint8_t>(16, 0));
    // Both load modes read the same bytes, and each must end on the sixteen zeros.
    for (int mode : {kArchiveFile, kArchiveInsert}) {
        SCOPED_TRACE(mode);
        plat::MemFile in(bytes);
        plat::Archive ar(in, plat::Archive::kLoad);
        CImageObject copy(&d.doc, nullptr);
        copy.Load(ar, mode);
        // Load only reads the record. The picture is decoded in OnLoaded.
        EXPECT_EQ(copy.GetPicture().GetLoadCount(), 0) << "the record alone decodes nothing";
        copy.OnLoaded();
        EXPECT_EQ(copy.GetCorners(), image.GetCorners());
        EXPECT_EQ(copy.m_key, image.m_key);
        EXPECT_EQ(copy.GetNaturalSize(), plat::Size(40, 20));
        // Any further read throws, which shows that Load consumed the trailing zeros too.
        EXPECT_THROW(ar.ReadU8(), plat::ArchiveException) << "the record was read to its end";
    }
}

// Corners a file or a move left at the ends of the integers: the handles are drawn and
// hit-tested without their edges overflowing.
TEST_F(ImageObject, HandlesAtTheEndsOfTheIntegersDrawAndHitTest)
{
    for (const int far : {INT_MAX, INT_MIN}) {
        SCOPED_TRACE(far);
        CImageObject& image = d.Insert(TwoColours());
        // Twice, so that every corner stops at the end.
        image.OffsetOutline(far, far);
        image.OffsetOutline(far, far);
        image.SetSelected(true);
        auto bitmap = plat::Bitmap::Create(40, 40);
        plat::MemoryDc dc;
        dc.Select(bitmap.get());
        image.DrawSelection(dc, 1.0, 0, 0);
        CPointList handles;
        image.GetHandles(handles);
        // One twip inside the saturated corner: INT_MAX - 1, or INT_MIN itself.
        const int inside = far > 0 ? far - 1 : far;
        EXPECT_EQ(image.HitTest(inside, inside, handles), CImageObject::kHitP0);
        // The origin is far from every handle, so it hits nothing (0).
        EXPECT_EQ(image.HitTest(0, 0, handles), 0);
    }
}

TEST_F(ImageObject, ImagesSaveAndReopenThroughTheImageStore)
{
    d.Insert(TwoColours());
    d.Body().DeselectAll();
    // The second picture is a PNG at an explicit place and size, so the two reopened images can be
    // told apart.
    d.Insert(TwoColours("png"), 1440, 2000, 900, 300);
    const std::string path = (Scratch() / "two images.qln").string();
    ASSERT_EQ(d.doc.FileSave(plat::Utf8ToUtf16(path)), 1);

    ShownDoc other;
    ASSERT_EQ(other.doc.FileOpen(plat::Utf8ToUtf16(path), false), 1);
    ASSERT_EQ(other.Body().GetObjectCount(), 2);
    EXPECT_EQ(other.doc.GetImageStore().GetCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(other.Image(i).GetCorners(), d.Image(i).GetCorners());
        EXPECT_EQ(other.Image(i).GetNaturalSize(), plat::Size(40, 20));
        EXPECT_EQ(other.Image(i).GetExportExt(), d.Image(i).GetExportExt());
        // Opening decodes each picture exactly once, even though two pictures are present.
        EXPECT_EQ(other.Image(i).GetPicture().GetLoadCount(), 1) << "each picture is decoded once on opening";
    }
}

TEST_F(ImageObject, PastingIntoAnotherDocumentAddsTheFilePastingHereSharesIt)
{
    d.Insert(TwoColours());
    ASSERT_TRUE(d.doc.EditCopy());
    ShownDoc other;
    // Both documents share the process's headless clipboard through their views: hand the
    // block over.
    other.window.m_clipboard = d.window.m_clipboard;
    ASSERT_TRUE(other.doc.EditPaste());
    ASSERT_EQ(other.Body().GetObjectCount(), 1);
    const plat::String key = other.Image().m_key;
    EXPECT_FALSE(other.doc.GetImageStore().GetInfo(key).IsEmpty());
    EXPECT_EQ(other.doc.GetImageStore().GetCount(), 1);
    // Pasting into another document copies the picture into that document's own store file.
    EXPECT_NE(other.doc.GetImageStore().GetFilePath(key), d.doc.GetImageStore().GetFilePath(d.Image().m_key));
    EXPECT_EQ(other.Image().GetNaturalSize(), plat::Size(40, 20));
    EXPECT_EQ(other.Image().GetPicture().GetLoadCount(), 1) << "a pasted picture is decoded once";

    // Pasting back into the source document reuses the existing entry under the same key.
    ASSERT_TRUE(d.doc.EditPaste());
    ASSERT_EQ(d.Body().GetObjectCount(), 2);
    EXPECT_EQ(d.Image(1).m_key, d.Image(0).m_key);
    EXPECT_EQ(d.doc.GetImageStore().GetCount(), 1);
}

TEST_F(ImageObject, TurnedAndMirroredPicturesAreDrawnWhiteKeyed)
{
    // Colours are packed as 0x00BBGGRR, so red is 0x0000FF and blue is 0xFF0000.
    constexpr plat::ColorRef kPage = 0x00FF00; // green, so that white shows as keyed out
    constexpr plat::ColorRef kRed = 0x0000FF, kBlue = 0xFF0000;
    struct Probe {
        int x, y; // pixels at zoom 1 from the box's top-left
        plat::ColorRef colour;
    };
    struct Case {
        const char* name;
        bool turn, mirror;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"plain", false, false, {{2, 2, kRed}, {37, 17, kBlue}, {9, 9, kPage}}},
        {"mirrored", false, true, {{2, 2, kBlue}, {37, 17, kRed}, {30, 9, kPage}}},
        // A quarter turn counter-clockwise: the left (red) half ends at the bottom.
        {"turned", true, false, {{2, 37, kRed}, {17, 2, kBlue}}},
    };
    for (double zoom : {1.0, 2.0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (zoom == 1.0 ? " 100%" : " 200%"));
            CImageObject image(&d.doc, nullptr);
            CNewObjectSource source;
            source.path = plat::Utf8ToUtf16(TwoColours());
            ASSERT_TRUE(image.TakeSource(source));
            // 40 x 20 pixels at 100 %, P0 at 600 twips down so that a quarter turn stays
            // on the bitmap with its box at the top.
            image.m_width = 600;
            image.m_height = 300;
            image.m_bounds = plat::Rect(0, 600, 600, 900);
            // The box is placed first, so its corners match the width, height and bounds set
            // above.
            image.OnPlaced();
            // Swapping the two mirror points mirrors the picture left to right.
            if (c.mirror) image.SetMirrorPoints(image.GetMirror2(), image.GetMirror1());
            if (c.turn) {
                // Choosing P2 and tracking far upward turns the box a quarter. The box then moves
                // up so that its top is 0.
                d.doc.GetFormatState()->m_tableZone = CImageObject::kHitP2;
                image.TrackTo(0, -5000);
                ASSERT_EQ(image.m_bounds.top, 0);
            }
            auto bitmap = plat::Bitmap::Create(200, 200);
            bitmap->Fill(kPage);
            plat::MemoryDc dc;
            dc.Select(bitmap.get());
            // An unturned box starts 600 twips down. Drawing with that offset subtracted (40
            // pixels at 100 %, 80 at 200 %) puts its top on row 0.
            const int y0 = c.turn ? 0 : -TwipsToPixels(dc, zoom, 600);
            {
                CRenderContext rc(&d.doc, dc);
                image.Draw(dc, zoom, 0, y0, 1, rc);
                // The render context's state is restored before the bitmap is probed.
                rc.Restore(dc);
            }
            for (const Probe& p : c.probes)
                EXPECT_EQ(bitmap->GetPixel(int(p.x * zoom), int(p.y * zoom)), p.colour) << p.x << "," << p.y;
        }
    }
}
