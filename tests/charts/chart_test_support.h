// What the chart tests share: a model under a parent node of the test, records as bytes,
// a chart rendered into a bitmap, and the comparison with an expected picture.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "charts/chart_model.h"
#include "charts/chart_renderer.h"
#include "platform/file/archive.h"
#include "platform/file/file.h"
#include "tests/support/pixel_probe.h"

namespace charttest {

using Bytes = std::vector<std::uint8_t>;

// A model hung under a plain node, as the chart object will hold it.
struct ModelFixture {
    CDocNode parent;
    CChartModel model{nullptr, &parent};
};

inline Bytes Record(const CChartModel& m, int mode)
{
    plat::MemFile mem;
    plat::Archive ar(mem, plat::Archive::kStore);
    m.Save(ar, mode);
    ar.Close();
    return mem.Detach();
}

inline void LoadRecord(CChartModel& m, const Bytes& bytes, int mode)
{
    plat::MemFile mem(bytes);
    plat::Archive ar(mem, plat::Archive::kLoad);
    m.Load(ar, mode);
}

// The model's renderer drawn straight into a white bitmap of the size.
inline std::unique_ptr<plat::Bitmap> Render(const CChartModel& m, int w, int h)
{
    testsupport::Canvas c(w, h);
    c.dc.SetBkMode(plat::kTransparent);
    m.GetRenderer()->Draw(c.dc, plat::Rect(0, 0, w, h));
    return std::move(c.bitmap);
}

// Compares with the picture under tests/fixtures/charts (QUILN_WRITE_EXPECTED=1 writes it
// afresh, to be looked at once): at most 1 % of the pixels may differ.
inline void ExpectPicture(const plat::Bitmap& got, const std::string& name)
{
    const char* root = std::getenv("QUILN_FIXTURES");
    ASSERT_NE(root, nullptr);
    const std::filesystem::path path = std::filesystem::path(root) / "charts" / name;
    if (std::getenv("QUILN_WRITE_EXPECTED")) {
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(got.SavePng(plat::Utf8ToUtf16(path.string())));
    }
    const std::unique_ptr<plat::Bitmap> want = plat::Bitmap::LoadPng(plat::Utf8ToUtf16(path.string()));
    ASSERT_NE(want, nullptr) << path;
    ASSERT_EQ(got.GetSize(), want->GetSize());
    EXPECT_LE(testsupport::DifferingBeyond(got, *want, 24), got.Width() * got.Height() / 100) << name;
}

} // namespace charttest
