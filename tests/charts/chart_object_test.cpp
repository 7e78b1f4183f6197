// The chart object in a shown document: inserted with the sample chart, drawn, counted,
// kept by every archive mode and the native file, resized by its corners, changed through
// its properties dialog (with undo), and written to the UTF-16 HTML page with its data.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "charts/chart_kinds.h"
#include "charts/chart_object.h"
#include "charts/chart_prop_dlg.h"
#include "document/doc_body.h"
#include "document/format_state.h"
#include "document/object_handles.h"
#include "document/page_object_list.h"
#include "document/ql_doc.h"
#include "document/statistics.h"
#include "document/point_list.h"
#include "platform/base/system.h"
#include "platform/file/archive.h"
#include "platform/file/file.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/raster_ops.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/modal.h"
#include "resources/res_dialogs.h"
#include "tests/charts/chart_test_support.h"
#include "tests/support/fuzz_seeds.h"
#include "tests/support/headless_windows.h"
#include "tests/support/pixel_probe.h"

namespace {

namespace fs = std::filesystem;
using Record = std::vector<std::uint8_t>;

// The directory is created under the system temp folder when missing; its existing contents are
// kept.
fs::path Scratch()
{
    const fs::path dir = fs::path(plat::TempDirUtf8()) / "chart-object-tests";
    fs::create_directories(dir);
    return dir;
}

std::string FileBytes(const fs::path& path)
{
    // A file that cannot be opened gives an empty string, because the stream iterator reads
    // nothing.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// UTF-16LE bytes of ASCII and Chinese text, as the UTF-16 page holds them.
std::string Utf16Bytes(const plat::String& text)
{
    // Each UTF-16 unit is written low byte first, one unit at a time, as the wide page stores
    // text.
    std::string out;
    for (char16_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

// The archive lives in its own scope, so it is destroyed before Data() takes the bytes.
Record SaveRecord(CFloatObject& object, int mode)
{
    plat::MemFile file;
    {
        plat::Archive ar(file, plat::Archive::kStore);
        object.Save(ar, mode, 0, 0);
    }
    return file.Data();
}

struct ShownDoc {
    // The chart kinds are registered before Reset. The destructor unregisters the document objects
    // so no registration is left for the next test.
    ShownDoc()
    {
        RegisterChartKinds();
        doc.Reset();
    }
    ~ShownDoc() { UnregisterDocObjects(); }
    CDocBody& Body() const { return *doc.GetBody(); }
    // The window is declared before doc, so it is constructed first, and doc receives a built
    // window for both of its parameters.
    CHeadlessWindows window;
    CQlDoc doc{&window, &window};
};

class ChartObjects : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Clearing the queued answers and the handler keeps an answer this test did not use from
        // reaching a later test.
        plat::ClearModalAnswers();
        plat::SetModalHandler({});
    }
    CChartObject& Insert()
    {
        // InsertChart returns 1 and appends the chart as the body's last object, which is the one
        // returned.
        EXPECT_EQ(d.doc.InsertChart(), 1);
        return dynamic_cast<CChartObject&>(*d.Body().GetObject(d.Body().GetObjectCount() - 1));
    }
    // The next dialog is the chart's: the steps run on it, then the button ends it.
    static void AnswerChartDialog(std::function<void(CChartPropDlg&)> steps, int button)
    {
        plat::AnswerNextModal([steps, button](const plat::ModalRecord& run) -> std::optional<int> {
            auto* dlg = dynamic_cast<CChartPropDlg*>(plat::DialogOf(run));
            // Any modal that is not the chart's dialog gets no answer from this callback.
            if (!dlg) return std::nullopt;
            steps(*dlg);
            dlg->PressButton(button);
            // The pressed button is also returned as the modal's result.
            return button;
        });
    }
    ShownDoc d;
};

} // namespace

TEST_F(ChartObjects, InsertChartPlacesTheSampleChartDrawnWithItsSeriesColours)
{
    CChartObject& chart = Insert();
    EXPECT_TRUE(chart.IsChart());
    EXPECT_EQ(chart.m_wrapMode, kWrapNone);
    EXPECT_EQ(chart.m_layer, 3);
    ASSERT_NE(chart.GetModel(), nullptr);
    EXPECT_EQ(chart.GetModel()->GetRowCount(), 3);
    EXPECT_EQ(chart.GetModel()->GetColumnCount(), 4);
    EXPECT_GE(chart.m_width, 200);
    EXPECT_GE(chart.m_height, 200);

    const plat::Rect b = chart.m_bounds;
    // The picture must show more than 20 pixels of each of the four series colours and the black
    // frame halfway down its left edge.
    std::unique_ptr<plat::Bitmap> shot = chart.RenderBitmap(b.Width() / 15 + 1, b.Height() / 15 + 1, 3);
    ASSERT_TRUE(shot);
    const plat::Rect all(0, 0, shot->Width(), shot->Height());
    for (int i = 0; i < 4; ++i)
        EXPECT_GT(testsupport::InkOf(*shot, all, CChartModel::GetDefaultColor(i)).count, 20) << "series " << i;
    EXPECT_EQ(shot->GetPixel(0, shot->Height() / 2), plat::Rgb(0, 0, 0)) << "the frame";

    CStatistics stats;
    // Every object adds to one shared statistics record; the single chart must count once.
    for (int i = 0; i < d.Body().GetObjectCount(); ++i) d.Body().GetObject(i)->CountStatistics(stats);
    EXPECT_EQ(stats[CStatistics::kCharts], 1);
}

// The sample chart turned into pies at the size InsertChart gives it and at half of it:
// three pies of a visible size side by side, in their slots of the plot area, with no two
// labels on each other, and at the inserted size every label shown and inside the picture
// (at half size the labels alone are wider than the plot: those with no room are left out).
TEST_F(ChartObjects, SamplePiesAtTheInsertedSizeAndAtHalfAreVisibleWithTheirLabelsApart)
{
    CChartObject& chart = Insert();
    CChartModel& m = *chart.GetModel();
    const int width = d.doc.TwipsToPixels(chart.m_width), height = d.doc.TwipsToPixels(chart.m_height);
    // The sheet holds four pictures: pies on the left and 3-D pies on the right, inserted size on
    // top and half size below. That is why it is twice as wide and one and a half times as tall.
    testsupport::Canvas sheet(2 * width, height + height / 2);
    for (int kind : {kChartPie, kChart3DPie}) {
        m.m_kind = std::uint8_t(kind);
        m.BuildRenderer();
        for (int scale : {2, 1}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << (scale == 2 ? " inserted size" : " half size"));
            // scale 2 gives the inserted size and scale 1 gives half of it.
            const int w = width * scale / 2, h = height * scale / 2;
            testsupport::Canvas canvas(w, h);
            canvas.dc.SetBkMode(plat::kTransparent);
            CChartRenderer& r = *m.GetRenderer();
            r.Draw(canvas.dc, plat::Rect(0, 0, w, h));
            const plat::Rect plot = r.GetPlotArea();
            // The plot area is split into three equal slots, one for each sample row's pie.
            const int slot = plot.Width() / 3;
            for (int k = 0; k < 3; ++k) {
                const plat::Rect inSlot(plot.left + k * slot, 0, plot.left + (k + 1) * slot, h);
                testsupport::Ink pie;
                // A pie's box is the union of the boxes of every series colour found in its slot;
                // colours with no ink are skipped.
                for (int j = 0; j < 4; ++j) {
                    const testsupport::Ink ink = testsupport::InkOf(*canvas.bitmap, inSlot, CChartModel::GetDefaultColor(j));
                    if (ink.count == 0) continue;
                    pie.box = pie.count == 0 ? ink.box : pie.box.Union(ink.box);
                    pie.count += ink.count;
                }
                // A pie, not a dot: at least a quarter of its slot across.
                EXPECT_GE(pie.box.Width(), slot / 4) << "pie " << k;
                EXPECT_GE(pie.box.Height(), slot / 5) << "pie " << k;
            }
            const std::vector<plat::Rect>& labels = r.GetPieLabelBoxes();
            if (scale == 2) {
                // At the inserted size all labels show: 3 pies times 4 series gives 12 boxes, and
                // each must lie inside the picture.
                ASSERT_EQ(labels.size(), 12u);
            } else {
                // At half size, labels with no room are dropped, so only a floor of three is
                // checked.
                EXPECT_GE(labels.size(), 3u);
            }
            for (size_t i = 0; i < labels.size(); ++i) {
                if (scale == 2) {
                    EXPECT_EQ(labels[i].Intersect(plat::Rect(0, 0, w, h)), labels[i]) << "label " << i;
                }
                // Every pair of label boxes is checked, and no two may overlap.
                for (size_t j = 0; j < i; ++j)
                    EXPECT_TRUE(labels[i].Intersect(labels[j]).IsEmpty()) << "labels " << j << " and " << i;
            }
            // The inserted size goes to the top row of the sheet and half size below it; pies go
            // to the left and 3-D pies to the right.
            const int x = kind == kChartPie ? 0 : width, y = scale == 2 ? 0 : height;
            plat::BitBlt(sheet.dc, x, y, w, h, &canvas.dc, 0, 0, plat::kSrcCopy);
        }
    }
    charttest::ExpectPicture(*sheet.bitmap, "inserted_pies.png");
}

TEST_F(ChartObjects, TheRecordRoundTripsInEveryModeAndThroughTheNativeFile)
{
    CChartObject& chart = Insert();
    // Wrap mode, caption, kind, title, a hidden row and a custom colour are all changed, so the
    // record carries values other than the defaults.
    chart.m_wrapMode = kWrapRight;
    chart.SetCaption(u"销售图");
    chart.RecalcLayout();
    CChartModel& m = *chart.GetModel();
    m.m_kind = kChart3DPie;
    m.m_title = u"年度";
    m.GetRow(1)->m_visible = 0;
    m.GetColumn(2)->m_color = plat::Rgb(1, 2, 3);
    m.BuildRenderer();

    for (int mode : {kArchiveFile, kArchiveUndo, kArchiveClipboard}) {
        const Record bytes = SaveRecord(chart, mode);
        plat::MemFile in(bytes);
        plat::Archive ar(in, plat::Archive::kLoad);
        CChartObject copy(&d.doc, nullptr);
        copy.Load(ar, mode);
        // A further read must throw, which shows that Load consumed the record to its last byte.
        EXPECT_THROW(ar.ReadU8(), plat::ArchiveException) << "read to its end, mode " << mode;
        EXPECT_EQ(SaveRecord(copy, mode), bytes) << "mode " << mode;
        EXPECT_EQ(copy.m_layer, 3);
        EXPECT_EQ(copy.GetCaption(), u"销售图");
    }

    // A chart part cut short is refused and leaves the object as it was.
    {
        Record bytes = SaveRecord(chart, kArchiveFile);
        // Dropping the last three bytes cuts the chart part short.
        bytes.resize(bytes.size() - 3);
        plat::MemFile in(bytes);
        plat::Archive ar(in, plat::Archive::kLoad);
        CChartObject other(&d.doc, nullptr);
        // TakeSource gives the object contents whose record can be compared after the failed load.
        ASSERT_TRUE(other.TakeSource(CNewObjectSource()));
        const Record before = SaveRecord(other, kArchiveFile);
        EXPECT_THROW(other.Load(ar, kArchiveFile), plat::ArchiveException);
        // The refused load must leave the object's saved record unchanged.
        EXPECT_EQ(SaveRecord(other, kArchiveFile), before);
    }

    const fs::path path = Scratch() / "chart.qln";
    // FileSave and FileOpen return 1 on success. The reopened document must hold the one chart
    // with the same record and bounds.
    ASSERT_EQ(d.doc.FileSave(plat::Utf8ToUtf16(path.string())), 1);
    ShownDoc other;
    ASSERT_EQ(other.doc.FileOpen(plat::Utf8ToUtf16(path.string()), false), 1);
    ASSERT_EQ(other.Body().GetObjectCount(), 1);
    auto& back = dynamic_cast<CChartObject&>(*other.Body().GetObject(0));
    EXPECT_EQ(SaveRecord(back, kArchiveFile), SaveRecord(chart, kArchiveFile));
    EXPECT_EQ(back.m_bounds, chart.m_bounds);

    // Seeds are written only when QUILN_WRITE_SEEDS is set, so ordinary runs leave the seed
    // folders alone.
    if (std::getenv("QUILN_WRITE_SEEDS")) {
        const std::string file = FileBytes(path);
        testsupport::WriteSeed("fuzz_native_file", "chart", Record(file.begin(), file.end()));
        for (int mode : {1, 2, 3, 4}) {
            plat::MemFile mem;
            {
                plat::Archive ar(mem, plat::Archive::kStore);
                // Seed mode 4 saves the list with archive mode 1, so it differs from the mode-1
                // seed only in its prefix byte.
                d.Body().GetObjectList().Save(ar, mode == 4 ? 1 : mode);
                ar.Flush();
            }
            Record bytes = mem.Data();
            // The page-object fuzz target reads the mode from its first byte's low bits.
            bytes.insert(bytes.begin(), static_cast<std::uint8_t>(mode - 1));
            testsupport::WriteSeed("fuzz_page_objects", "chart-mode" + std::to_string(mode), bytes);
        }
    }
    // Only the scratch file is removed; any seeds written above stay.
    fs::remove(path);
}

TEST_F(ChartObjects, CornersResizeNoSmallerThan200TwipsAndEachDragIsUndone)
{
    Insert();
    // The chart is looked up afresh from the body each time instead of being held by reference
    // across drags, undo and redo.
    auto chartOf = [this]() -> CChartObject& { return dynamic_cast<CChartObject&>(*d.Body().GetObject(0)); };
    // The box for each drag, with a caption below it, laid out as the body keeps it.
    auto place = [&] {
        CChartObject& chart = chartOf();
        chart.SetCaption(u"图一");
        // The box is placed at left 3000 and top 4000, 3000 wide and 2000 tall, so both its right
        // and bottom edges are at 6000.
        chart.PlaceBox(3000, 4000, 3000, 2000);
        chart.DropAnchor();
        chart.SetSelected(true);
        d.Body().BuildPageRegions();
        d.Body().RelayoutWhole();
        // Undo is cleared, so each drag's undo step is the only one.
        d.doc.ClearUndo();
    };
    place();
    {
        // The caption below the chart is part of the object.
        CChartObject& chart = chartOf();
        const plat::Rect b = chart.m_bounds;
        CPointList handles;
        chart.GetHandles(handles);
        ASSERT_EQ(handles.GetCount(), 4);
        // The bounds reach below the chart's own height because they include the caption.
        ASSERT_GT(b.bottom, b.top + chart.m_height);
        EXPECT_EQ(chart.HitTest(b.left + 1500, b.top + chart.m_height + 60, handles), CChartObject::kHitBody);
        // A point 30 twips outside a corner still hits that corner's handle; 500 twips past the
        // right edge hits nothing.
        EXPECT_EQ(chart.HitTest(b.left + 30, b.top - 30, handles), kHitTopLeft);
        EXPECT_EQ(chart.HitTest(b.right + 30, b.bottom + 30, handles), kHitBottomRight);
        EXPECT_EQ(chart.HitTest(b.right + 500, b.top, handles), 0);
    }

    struct Case {
        std::uint8_t handle;
        int x, y;
        int left, top, width, height; // the chart's box afterwards
    } cases[] = {
        {kHitBottomRight, 1000, 9000, 3000, 4000, 200, 5000}, // left of the chart: 200 wide
        {kHitTopLeft, 2500, -500, 2500, 200, 3500, 5800},     // above the page: the top at 200
        {kHitTopLeft, 2500, 7000, 2500, 5800, 3500, 200},     // below the bottom: bottom - 200
        {kHitTopRight, 8000, 3000, 3000, 3000, 5000, 3000},
    };
    // Bottom-right dragged to x 1000, left of the chart, clamps the width to 200, and the height
    // becomes 9000 - 4000 = 5000. Top-left dragged to y -500 clamps the top at 200, giving height
    // 6000 - 200 = 5800 and width 6000 - 2500 = 3500. Top-left dragged below the bottom gives top
    // 6000 - 200 = 5800 and height 200. Top-right dragged to (8000,3000) gives width 5000 and
    // height 3000.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.handle));
        place();
        const Record before = SaveRecord(chartOf(), kArchiveFile);
        const plat::Rect b = chartOf().m_bounds;
        // The pressed point is the handle's own corner of the current bounds.
        const plat::Point corner(c.handle == kHitTopLeft || c.handle == kHitBottomLeft ? b.left : b.right,
                                 c.handle == kHitTopLeft || c.handle == kHitTopRight ? b.top : b.bottom);
        // As the document's press does: the body's hit code is kept for the drag.
        d.doc.GetFormatState()->m_tableZone = d.Body().OnLButtonDown(corner.x, corner.y, false);
        // The body's press returns the hit code of the corner handle, which must match the case's
        // handle.
        EXPECT_EQ(d.doc.GetFormatState()->m_tableZone, c.handle);
        d.Body().OnMouseDrag(c.x, c.y);
        d.Body().OnLButtonUp(c.x, c.y);
        const CChartObject& chart = chartOf();
        // Left, top, width and height are packed into a Rect so that one comparison covers the
        // whole box.
        EXPECT_EQ(plat::Rect(chart.m_bounds.left, chart.m_bounds.top, chart.m_width, chart.m_height),
                  plat::Rect(c.left, c.top, c.width, c.height));
        const Record after = SaveRecord(chartOf(), kArchiveFile);
        // Each drag is one undo step: undo restores the record from before the drag, and redo
        // restores the one from after it.
        ASSERT_TRUE(d.doc.CanUndo());
        d.doc.EditUndo();
        EXPECT_EQ(SaveRecord(chartOf(), kArchiveFile), before);
        d.doc.EditRedo();
        EXPECT_EQ(SaveRecord(chartOf(), kArchiveFile), after);
    }
}

TEST_F(ChartObjects, PropertiesTakeThePieUndoBringsTheOldChartBackAndCancelChangesNothing)
{
    Insert();
    d.doc.ClearUndo();
    auto chartOf = [this]() -> CChartObject& { return dynamic_cast<CChartObject&>(*d.Body().GetObject(0)); };
    const Record bars = SaveRecord(chartOf(), kArchiveFile);

    // Cancelled, after the settings were changed in the dialog.
    AnswerChartDialog([](CChartPropDlg& dlg) {
        EXPECT_TRUE(dlg.ChooseRow(kIdcChartType, u"饼图"));
        EXPECT_TRUE(dlg.PressButton(kIdcChartPreviewButton));
    }, plat::kIdCancel);
    // ShowProperties returns 0 on cancel. The choices made in the dialog, preview included, leave
    // the chart and the undo stack untouched.
    EXPECT_EQ(chartOf().ShowProperties(), 0);
    EXPECT_EQ(SaveRecord(chartOf(), kArchiveFile), bars);
    EXPECT_FALSE(d.doc.CanUndo()) << "a cancelled dialog leaves no undo step";

    AnswerChartDialog([](CChartPropDlg& dlg) {
        EXPECT_TRUE(dlg.ChooseRow(kIdcChartType, u"饼图"));
        // The button two past kIdcChartWrapNone is the one whose effect is checked below as
        // kWrapRight.
        EXPECT_TRUE(dlg.PressButton(kIdcChartWrapNone + 2));
        EXPECT_TRUE(dlg.PressButton(kIdcChartPreviewButton));
    }, plat::kIdOk);
    // On OK, ShowProperties returns 1, and both the chart kind and the wrap mode are applied.
    EXPECT_EQ(chartOf().ShowProperties(), 1);
    EXPECT_EQ(chartOf().GetModel()->m_kind, kChartPie);
    EXPECT_EQ(chartOf().m_wrapMode, kWrapRight);
    const Record pie = SaveRecord(chartOf(), kArchiveFile);
    EXPECT_NE(pie, bars);

    // The whole dialog change is one undo step, and undo restores the bars record exactly.
    d.doc.EditUndo();
    EXPECT_EQ(SaveRecord(chartOf(), kArchiveFile), bars) << "undo brings the bars back";
    d.doc.EditRedo();
    EXPECT_EQ(SaveRecord(chartOf(), kArchiveFile), pie);
}

TEST_F(ChartObjects, TheUtf16PageCarriesTheChartDataAndThe8BitPageOnlyThePicture)
{
    Insert();
    const fs::path dir = Scratch() / "html";
    fs::remove_all(dir);
    fs::create_directories(dir);
    // ExportEHtml writes the UTF-16 page and a list file, and returns 1 on success.
    ASSERT_EQ(d.doc.ExportEHtml(plat::Utf8ToUtf16((dir / "wide.htm").string()),
                                plat::Utf8ToUtf16((dir / "wide.lst").string())),
              1);
    const std::string wide = FileBytes(dir / "wide.htm");
    // The data block holds the row and column counts, then the column names, the row names, all
    // twelve values row by row, and the comment end.
    const std::string data = Utf16Bytes(u"%rowscount:3;colscount:4%\n"
                                        u"%%第一季度;第二季度;第三季度;第四季度%%\n"
                                        u"%%东部;西部;北部%%\n"
                                        u"%%20:40:35:45:15:24:35:40:32:48:55:33%%\n"
                                        u"-->\n");
    // Searching with UTF-16 bytes finds the text inside the wide page.
    const size_t comment = wide.find(Utf16Bytes(u"<!--chart&&"));
    ASSERT_NE(comment, std::string::npos);
    // rfind from the comment's position finds the picture line that comes before it.
    const size_t img = wide.rfind(Utf16Bytes(u"<img "), comment);
    ASSERT_NE(img, std::string::npos) << "the picture line comes first";
    const size_t lineEnd = wide.find(Utf16Bytes(u"\n"), comment);
    ASSERT_NE(lineEnd, std::string::npos);
    // lineEnd + 2 skips the two bytes of the UTF-16 newline, so the data starts on the next line.
    EXPECT_EQ(wide.substr(lineEnd + 2, data.size()), data);
    // The comment names the picture the line shows.
    const std::string head = wide.substr(comment, lineEnd - comment);
    EXPECT_NE(head.find(Utf16Bytes(u".jpg ")), std::string::npos);

    ASSERT_EQ(d.doc.ExportHtml(plat::Utf8ToUtf16((dir / "narrow.htm").string())), 1);
    const std::string narrow = FileBytes(dir / "narrow.htm");
    EXPECT_NE(narrow.find("<img "), std::string::npos);
    // The 8-bit page keeps the picture but carries neither the comment nor the data.
    EXPECT_EQ(narrow.find("chart&&"), std::string::npos);
    EXPECT_EQ(narrow.find("rowscount"), std::string::npos);
}

TEST(ChartModelHtml, NamesCannotEndTheCommentAndOnlyVisibleLinesAreWritten)
{
    CDocNode parent;
    // A model built directly with a null first argument still holds the sample chart.
    CChartModel m(nullptr, &parent);
    m.GetRow(0)->m_name = u"a--b";
    m.GetRow(1)->m_visible = 0;
    m.GetColumn(0)->m_name = u"---";
    m.GetColumn(3)->m_visible = 0;
    plat::MemFile out;
    m.WriteHtmlData(out, u"pic");
    const std::vector<std::uint8_t> bytes = out.Data();
    const std::string got(bytes.begin(), bytes.end());
    // Each "--" is broken apart, so "a--b" becomes "a- -b" and "---" becomes "- - -", and no name
    // can close the comment early. Hidden row 1 and column 3 are left out of the counts, names and
    // values, leaving 2 by 3 values: 20:40:35 and 32:48:55.
    EXPECT_EQ(got, Utf16Bytes(u"<!--chart&&pic.jpg \n"
                              u"%rowscount:2;colscount:3%\n"
                              u"%%- - -;第二季度;第三季度%%\n"
                              u"%%a- -b;北部%%\n"
                              u"%%20:40:35:32:48:55%%\n"
                              u"-->\n"));
}
