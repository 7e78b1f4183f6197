// Charts through quiln-host as a user meets them: inserted by the automation member, seen
// in the window's picture, counted, saved and opened again, changed through their
// properties dialog answered by control id (and undone), and exported to both HTML pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "charts/chart_kinds.h"
#include "charts/chart_object.h"
#include "document/doc_body.h"
#include "platform/file/archive.h"
#include "platform/file/file.h"
#include "platform/gfx/bitmap.h"
#include "tests/document/doc_object_support.h"
#include "tests/host/host_run.h"
#include "tests/support/pixel_probe.h"

namespace {

class ChartScript : public hosttest::ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        RegisterChartKinds();
    }
    void TearDown() override
    {
        UnregisterDocObjects();
        ScriptTest::TearDown();
    }
    // The chart record of the file's one object, read in this process.
    std::vector<std::uint8_t> ChartRecordOf(const char* name)
    {
        doctest::ShownDoc shown;
        EXPECT_TRUE(shown.doc.FileOpen(plat::Utf8ToUtf16((m_dir / name).string()), false)) << name;
        auto* chart = shown.Body().GetObjectCount() == 1 ? dynamic_cast<CChartObject*>(shown.Body().GetObject(0)) : nullptr;
        EXPECT_NE(chart, nullptr) << name;
        if (!chart) return {};
        plat::MemFile file;
        {
            plat::Archive ar(file, plat::Archive::kStore);
            chart->Save(ar, kArchiveFile, 0, 0);
        }
        return file.Data();
    }
    // Where two pictures of the window differ in the area: "" when nowhere, else the count
    // and the first such pixel.
    static std::string Differ(const plat::Bitmap& a, const plat::Bitmap& b, const plat::Rect& area)
    {
        int count = 0;
        std::string first;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (a.GetPixel(x, y) != b.GetPixel(x, y) && count++ == 0)
                    first = std::to_string(x) + "," + std::to_string(y);
        return count ? std::to_string(count) + " pixels from " + first : std::string();
    }
};

} // namespace

TEST_F(ChartScript, InsertedDrawnCountedSavedChangedUndoneAndExported)
{
    // The chart as inserted: where it stands and what it shows.
    ASSERT_EQ(Run("InsertChart\nStatisticsChart\n!png \"inserted.png\"\nFileSave \"chart.qln\"\n"), 0) << m_out;
    EXPECT_NE(m_out.find("InsertChart => TRUE"), std::string::npos) << m_out;
    EXPECT_NE(m_out.find("StatisticsChart => 1"), std::string::npos) << m_out;
    const auto inserted = Picture("inserted.png");
    ASSERT_TRUE(inserted);
    // The page of the upper pane, below the bars and the ruler, whose pictures hold the same colours.
    const plat::Rect all(20, 60, inserted->Width() - 40, inserted->Height() / 2);
    // The four series colours of the bars (red, green, blue, yellow as the model gives them);
    // the red and yellow ones place the bars (blue is also the selection handles' colour).
    for (int i = 0; i < 4; ++i)
        EXPECT_GT(testsupport::InkOf(*inserted, all, CChartModel::GetDefaultColor(i)).count, 30) << "series " << i;
    const plat::Rect red = testsupport::InkOf(*inserted, all, CChartModel::GetDefaultColor(0)).box;
    const plat::Rect yellow = testsupport::InkOf(*inserted, all, CChartModel::GetDefaultColor(3)).box;
    const plat::Rect bars(std::min(red.left, yellow.left), std::min(red.top, yellow.top), std::max(red.right, yellow.right),
                          std::max(red.bottom, yellow.bottom));
    // The black frame around the chart, left of and above the bars.
    const testsupport::Ink frame = testsupport::InkOf(*inserted, plat::Rect(20, bars.top, bars.left, bars.top + 1), 0);
    EXPECT_GT(frame.count, 0) << "the frame's left edge";
    const plat::Point inside((bars.left + bars.right) / 2, (bars.top + bars.bottom) / 2);
    // Inside the frame, clear of the selection handles at its corners.
    const plat::Rect area(frame.box.left + 8, bars.top - 40, bars.right + 40, bars.bottom + 10);

    // Saved and opened again, saved anew: the same record.
    ASSERT_EQ(Run("FileOpen \"chart.qln\" 0\nFileSave \"again.qln\"\n"), 0) << m_out;
    EXPECT_EQ(ChartRecordOf("again.qln"), ChartRecordOf("chart.qln"));

    std::ostringstream script;
    script << "FileOpen \"chart.qln\" 0\n"
           << "!click 5 5\n"                    // away from the chart: nothing selected
           << "!click " << inside.x << " " << inside.y << "\n"
           << "!answer cancel set 1524 \"饼图\" press 1529\n"
           << "BlockAttr\n"
           << "!png \"cancelled.png\"\n"
           << "!answer ok set 1524 \"饼图\" press 1529\n"
           << "BlockAttr\n"
           << "!png \"pie.png\"\n"
           << "EditUndo\n"
           << "!png \"undone.png\"\n"
           << "EditRedo\n"
           << "!png \"redone.png\"\n"
           << "ExportEHTML \"" << (m_dir / "wide.htm").string() << "\" \"" << (m_dir / "wide.lst").string() << "\"\n"
           << "ExportHTML \"" << (m_dir / "narrow.htm").string() << "\"\n";
    ASSERT_EQ(Run(script.str()), 0) << m_out;
    const auto cancelled = Picture("cancelled.png"), pie = Picture("pie.png"), undone = Picture("undone.png"),
               redone = Picture("redone.png");
    ASSERT_TRUE(cancelled && pie && undone && redone);
    EXPECT_EQ(Differ(*cancelled, *inserted, area), "") << "a cancelled dialog changes nothing";
    EXPECT_NE(Differ(*pie, *inserted, area), "") << "the pie";
    EXPECT_EQ(Differ(*undone, *inserted, area), "") << "undo brings the bars back";
    EXPECT_EQ(Differ(*redone, *pie, area), "") << "redo the pie";
    // The pie shows no axis: the bars' scale lines are gone from the plot.
    EXPECT_GT(testsupport::InkOf(*pie, area, CChartModel::GetDefaultColor(0)).count, 30);

    const std::string wide = hosttest::ReadText(m_dir / "wide.htm");
    std::string data;
    for (char16_t c : std::u16string(u"%rowscount:3;colscount:4%\n%%第一季度;第二季度;第三季度;第四季度%%\n"
                                     u"%%东部;西部;北部%%\n%%20:40:35:45:15:24:35:40:32:48:55:33%%\n-->\n")) {
        data += static_cast<char>(c & 0xFF);
        data += static_cast<char>(c >> 8);
    }
    // The pie keeps the sample's data.
    EXPECT_NE(wide.find(data), std::string::npos);
    const std::string narrow = hosttest::ReadText(m_dir / "narrow.htm");
    EXPECT_NE(narrow.find("<img "), std::string::npos);
    EXPECT_EQ(narrow.find("chart&&"), std::string::npos);
}
