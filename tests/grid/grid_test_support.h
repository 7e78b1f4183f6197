// A grid control in a test window: the owner records every notification the grid sends
// (code, row and column, or the range of a cache hint), and the fixture starts each test
// from a clean UI thread with a registry of its own (the wheel setting is read from it).
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "grid/grid_ctrl.h"
#include "platform/base/system.h"
#include "platform/gfx/sys_colors.h"
#include "tests/platform/ui_test_window.h"

namespace gridtest {

// One WM_NOTIFY or WM_COMMAND the owner got.
struct Sent {
    int code = 0;      // notification code; 0 for WM_COMMAND
    int row = -1;      // cell notifications
    int col = -1;
    CGridRange range{}; // cache hints
    bool operator==(const Sent&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Sent& s)
{
    return os << "{" << s.code << " " << s.row << "," << s.col << " [" << s.range.minRow << "," << s.range.minCol
              << "," << s.range.maxRow << "," << s.range.maxCol << "]}";
}

class OwnerWindow : public plat::Window {
public:
    ~OwnerWindow() override { Destroy(); }
    std::vector<Sent> sent;
    // The answer to give a notification of this code (0 otherwise).
    int answerCode = 0;
    plat::LResult answer = 0;
    // Fills virtual mode's display requests.
    std::function<void(GRIDITEM&)> fill;

protected:
    plat::LResult WindowProc(unsigned message, plat::WParam wParam, plat::LParam lParam) override
    {
        if (message == plat::kWmNotify) {
            const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
            Sent s;
            s.code = header->code;
            if (header->code == kLvnOdCacheHint) {
                s.range = reinterpret_cast<const NMGRIDCACHEHINT*>(lParam)->range;
            } else if (header->code == kLvnGetDispInfo) {
                auto* info = reinterpret_cast<GRIDDISPINFO*>(lParam);
                s.row = info->item.row;
                s.col = info->item.col;
                if (fill) fill(info->item);
            } else {
                s.row = reinterpret_cast<const NMGRIDCELL*>(lParam)->row;
                s.col = reinterpret_cast<const NMGRIDCELL*>(lParam)->column;
            }
            sent.push_back(s);
            return header->code == answerCode ? answer : 0;
        }
        if (message == plat::kWmCommand) sent.push_back(Sent{});
        return DefWindowProc(message, wParam, lParam);
    }
};

class GridTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Each test program runs beside the others: its registry lives in its own temp folder.
        m_registry = std::filesystem::path(plat::TempDirUtf8()) / "grid_registry";
        std::filesystem::remove_all(m_registry);
        ::setenv("QUILN_REGISTRY_DIR", m_registry.c_str(), 1);
        plat::ResetSysColors();
        ASSERT_TRUE(m_owner.Create(nullptr, plat::Rect(0, 0, 500, 400), plat::kWsVisible));
    }
    void TearDown() override
    {
        m_owner.Destroy();
        ::unsetenv("QUILN_REGISTRY_DIR");
        std::filesystem::remove_all(m_registry);
        plat::ResetSysColors();
        UiTest::TearDown();
    }

    // A grid window in the owner whose client area is width × height before scroll bars
    // (the sunken edge takes two pixels on each side).
    std::unique_ptr<CGridCtrl> MakeGrid(int rows, int cols, int fixedRows, int fixedCols, int width = 300,
                                        int height = 200)
    {
        auto grid = std::make_unique<CGridCtrl>(rows, cols, fixedRows, fixedCols);
        EXPECT_TRUE(grid->Create(plat::Rect(10, 10, 10 + width + 4, 10 + height + 4), &m_owner, 1511,
                                 plat::kWsChild | plat::kWsVisible));
        return grid;
    }

    // Every row `height` and every column `width` pixels.
    static void Uniform(CGridCtrl& grid, int width, int height)
    {
        for (int c = 0; c < grid.GetColumnCount(); ++c) grid.SetColumnWidth(c, width);
        for (int r = 0; r < grid.GetRowCount(); ++r) grid.SetRowHeight(r, height);
    }

    std::filesystem::path m_registry;
    OwnerWindow m_owner;
};

} // namespace gridtest
