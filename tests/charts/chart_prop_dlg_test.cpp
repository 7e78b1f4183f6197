// The chart properties dialog run modally over a model, answered by a test: the preview's
// scale and blanking, the values read from cells edited in place, the names stored for
// empty cells, the colour button, and Enter and Esc kept inside the grid's edit.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "charts/chart_model.h"
#include "charts/chart_prop_dlg.h"
#include "document/ql_doc.h"
#include "grid/grid_ctrl.h"
#include "platform/ui/dialog.h"
#include "platform/ui/focus.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/modal.h"
#include "resources/res_dialogs.h"
#include "tests/support/headless_windows.h"

namespace {

using Steps = std::function<void(CChartPropDlg&)>;

// Types the text into the cell through its in-place edit, ended by Enter (an empty text:
// the old one deleted after F2).
void EditCell(CChartPropDlg& dlg, int row, int col, plat::StringView text)
{
    // Grid row r and column c stand for model row r-2 and column c-2. Row 1 holds the column names
    // and column 1 the row names, so cell (4, 5) is value 3 of model row 2.
    CGridCtrl& grid = *dlg.GetGrid();
    grid.SetFocusCell(row, col);
    plat::SetFocus(&grid);
    if (text.empty()) {
        // This key opens the edit on the old text. The Backspace count is read before the first
        // key, so it is the length of the stored text.
        plat::PressKey(plat::kVkF1 + 1);
        plat::PumpMessages();
        for (size_t i = grid.GetItemText(row, col).size(); i > 0; --i) plat::PressKey(plat::kVkBack);
    } else {
        for (char16_t c : text) {
            plat::TypeText(plat::StringView(&c, 1));
            plat::PumpMessages();
        }
    }
    // The edit must be open before Enter, whether typing the first character or the key above
    // opened it; Enter is what commits the text.
    EXPECT_TRUE(grid.IsItemEditing(row, col));
    plat::PressKey(plat::kVkReturn);
    plat::PumpMessages();
    EXPECT_FALSE(grid.IsItemEditing(row, col));
    // An empty text must leave the cell empty, not restore the old value.
    EXPECT_EQ(grid.GetItemText(row, col), text);
}

// A click on a header cell toggles its row's or column's check image.
void Toggle(CChartPropDlg& dlg, int row, int col)
{
    // This calls the dialog's click handler directly, with no mouse position. Row 0 with a row
    // number toggles that row; column 0 with a column number toggles that column.
    dlg.OnGridClick(row, col);
}

// Each test gets its own headless document, parent node and model, so values that OK writes back
// never leak into another test.
class ChartDialog : public ::testing::Test {
protected:
    void TearDown() override
    {
        // These reset the global modal answers and the colour picker hook, so a later test never
        // meets an answer or picker set here.
        plat::ClearModalAnswers();
        plat::SetModalHandler({});
        CQlDoc::SetColorPickerDialog({});
    }
    // Runs the dialog over the model; the steps run in it, then the button ends it (when
    // it is still open and the button enabled). Returns DoModal's result.
    int Run(const Steps& steps, int button = plat::kIdOk)
    {
        // The answer declines any modal that is not a chart properties dialog by returning no
        // value. It runs the steps inside the open dialog, before DoModal returns.
        plat::AnswerNextModal([&](const plat::ModalRecord& run) -> std::optional<int> {
            auto* dlg = dynamic_cast<CChartPropDlg*>(plat::DialogOf(run));
            if (!dlg) return std::nullopt;
            steps(*dlg);
            if (!dlg->IsEnded()) dlg->PressButton(button);
            // A disabled button leaves the dialog open, and the run is then reported as kIdCancel.
            // That is how the blank rows below see that OK could not be pressed.
            return dlg->IsEnded() ? std::optional<int>(dlg->GetResult()) : std::optional<int>(plat::kIdCancel);
        });
        // The dialog is built over the fixture's model, which the checks read after DoModal
        // returns.
        CChartPropDlg dialog(&d.doc, &model);
        return dialog.DoModal();
    }
    struct Doc {
        CHeadlessWindows window;
        CQlDoc doc{&window, &window};
        Doc() { doc.Reset(); }
    } d;
    CDocNode parent;
    CChartModel model{nullptr, &parent};
};

} // namespace

TEST_F(ChartDialog, PreviewAndApplyFollowTheTableAndTheRange)
{
    struct Row {
        const char* name;
        Steps steps;
        bool blank;          // the preview is blank and OK disabled at the end
        int previewMaximum;  // the preview's scale maximum (when not blank)
        std::function<void(const CChartModel&)> stored; // the model after OK (none: unchanged)
    };
    // This types both bounds into their boxes, then presses Preview so the preview is rebuilt from
    // them.
    auto setRange = [](CChartPropDlg& dlg, const char16_t* min, const char16_t* max) {
        EXPECT_TRUE(dlg.TypeInto(kIdcChartMinimum, min));
        EXPECT_TRUE(dlg.TypeInto(kIdcChartMaximum, max));
        EXPECT_TRUE(dlg.PressButton(kIdcChartPreviewButton));
    };
    const Row rows[] = {
        {"all rows hidden", [](CChartPropDlg& g) { for (int r : {2, 3, 4}) Toggle(g, r, 0); }, true, 0, nullptr},
        {"all columns hidden", [](CChartPropDlg& g) { for (int c : {2, 3, 4, 5}) Toggle(g, 0, c); }, true, 0, nullptr},
        {"one row and one column",
         [](CChartPropDlg& g) {
             for (int r : {3, 4}) Toggle(g, r, 0);
             for (int c : {3, 4, 5}) Toggle(g, 0, c);
         },
         true, 0, nullptr},
        {"minimum 50 over maximum 10 with four columns", [&](CChartPropDlg& g) { setRange(g, u"50", u"10"); }, false, 90,
         [](const CChartModel& m) {
             EXPECT_EQ(m.m_minimum, 50);
             EXPECT_EQ(m.m_maximum, 90);
         }},
        {"a larger value raises it",
         [&](CChartPropDlg& g) {
             // Cell (2, 2) is value 0 of model row 0.
             EditCell(g, 2, 2, u"120");
             setRange(g, u"50", u"10");
         },
         false, 120, [](const CChartModel& m) { EXPECT_EQ(m.m_maximum, 120); }},
        {"stacked kinds take the largest row sum",
         [&](CChartPropDlg& g) {
             EXPECT_TRUE(g.ChooseRow(kIdcChartType, u"累计柱形图"));
             setRange(g, u"50", u"10");
         },
         false, 168,
         [](const CChartModel& m) {
             EXPECT_EQ(m.m_kind, kChartStackedBars);
             EXPECT_EQ(m.m_maximum, 168);
         }},
        {"an empty cell counts as the step, digits before letters count",
         [](CChartPropDlg& g) {
             // The row expects the emptied cell to read as 10 in the preview and in the stored
             // model alike.
             EditCell(g, 2, 2, u"");
             EditCell(g, 2, 3, u"12ab");
             EditCell(g, 2, 4, u"ab");
             EXPECT_TRUE(g.PressButton(kIdcChartPreviewButton));
             const CChartModel* p = g.GetPreview();
             ASSERT_NE(p, nullptr);
             EXPECT_EQ(p->GetRow(0)->GetValue(0), 10);
         },
         false, 70,
         [](const CChartModel& m) {
             EXPECT_EQ(m.GetRow(0)->GetValue(0), 10);
             EXPECT_EQ(m.GetRow(0)->GetValue(1), 12);
             EXPECT_EQ(m.GetRow(0)->GetValue(2), 0);
         }},
        {"a hidden row above the maximum raises only the stored one",
         [](CChartPropDlg& g) {
             // Grid row 3 is model row 1. It is edited first and then hidden, so the preview keeps
             // 70 while the stored maximum follows the hidden 500.
             EditCell(g, 3, 2, u"500");
             Toggle(g, 3, 0);
         },
         false, 70,
         [](const CChartModel& m) {
             EXPECT_EQ(m.m_maximum, 500);
             EXPECT_EQ(m.GetRow(1)->m_visible, 0);
             EXPECT_EQ(m.GetRow(1)->GetValue(0), 500);
         }},
        {"empty names become their number and letter",
         [](CChartPropDlg& g) {
             EditCell(g, 2, 1, u"");
             EditCell(g, 1, 3, u"");
         },
         false, 70,
         [](const CChartModel& m) {
             EXPECT_EQ(m.GetRow(0)->m_name, u"1");
             EXPECT_EQ(m.GetColumn(1)->m_name, u"B");
             // Column 0 keeps its name, showing that only the emptied column name was replaced.
             EXPECT_EQ(m.GetColumn(0)->m_name, u"第一季度");
         }},
        {"a value beyond 32 bits is clamped",
         [](CChartPropDlg& g) { EditCell(g, 4, 5, u"99999999999999999999999"); }, false, 70,
         [](const CChartModel& m) {
             // The overlong digits clamp to the largest 32-bit int, and the stored maximum rises
             // with them.
             EXPECT_EQ(m.GetRow(2)->GetValue(3), 2147483647);
             EXPECT_EQ(m.m_maximum, 2147483647);
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row starts again from the sample data, because the OK of the previous row wrote
        // into the model.
        model.SetSampleData();
        bool blank = false;
        int previewMaximum = -1;
        const int result = Run([&](CChartPropDlg& dlg) {
            r.steps(dlg);
            // The maximum is recorded only for a current preview with OK enabled. A non-blank row
            // that ends dirty leaves -1 and fails, so every such row must end with the preview up
            // to date.
            if (!dlg.IsDirty() && dlg.IsDlgItemEnabled(plat::kIdOk) && dlg.GetPreview()) {
                previewMaximum = dlg.GetPreview()->GetRenderer()->GetMaximum();
            } else {
                // The row counts as blank only when both the preview is gone and OK is disabled.
                blank = dlg.GetPreview() == nullptr && !dlg.IsDlgItemEnabled(plat::kIdOk);
            }
        });
        EXPECT_EQ(blank, r.blank);
        if (r.blank) {
            // OK was disabled, so Run's button press could not end the dialog and the result comes
            // back as kIdCancel.
            EXPECT_EQ(result, plat::kIdCancel) << "OK could not be pressed";
            continue;
        }
        EXPECT_EQ(previewMaximum, r.previewMaximum);
        EXPECT_EQ(result, plat::kIdOk);
        if (r.stored) r.stored(model);
        // After OK the model's renderer must carry the stored maximum, not the one it had before
        // the dialog.
        EXPECT_EQ(model.GetRenderer()->GetMaximum(), model.m_maximum) << "the renderer was built anew";
    }
}

TEST_F(ChartDialog, EnterAndEscEndTheCellEditButNotTheDialog)
{
    const int result = Run([](CChartPropDlg& dlg) {
        CGridCtrl& grid = *dlg.GetGrid();
        grid.SetFocusCell(3, 3);
        plat::SetFocus(&grid);
        // Typing a character into the focused cell opens its in-place edit.
        plat::TypeText(u"7");
        plat::PumpMessages();
        ASSERT_TRUE(grid.IsItemEditing(3, 3));
        // Esc abandons the edit and restores the old 24 in the cell; the dialog stays open.
        plat::PressKey(plat::kVkEscape);
        plat::PumpMessages();
        EXPECT_FALSE(grid.IsItemEditing(3, 3));
        EXPECT_EQ(grid.GetItemText(3, 3), u"24");
        EXPECT_FALSE(dlg.IsEnded());
        EditCell(dlg, 3, 3, u"77");
        EXPECT_FALSE(dlg.IsEnded());
        // A cell edit alone leaves OK as it was; Preview shows the new value.
        EXPECT_TRUE(dlg.PressButton(kIdcChartPreviewButton));
        EXPECT_EQ(dlg.GetPreview()->GetRow(1)->GetValue(1), 77);
    }, plat::kIdCancel);
    EXPECT_EQ(result, plat::kIdCancel);
    EXPECT_EQ(model.GetRow(1)->GetValue(1), 24) << "nothing reaches the model before OK";
}

TEST_F(ChartDialog, TheColourButtonGivesTheCurrentColumnItsColour)
{
    // The picker hook returns a fixed colour with kIdOk and shows no dialog.
    CQlDoc::SetColorPickerDialog([](plat::Window*, CColorPalette&, ColorPickerAutomatic, plat::Point,
                                    plat::ColorRef& colour) {
        colour = plat::Rgb(10, 200, 30);
        return plat::kIdOk;
    });
    const int result = Run([](CChartPropDlg& dlg) {
        // A click on the name cell of model column 1 makes it the current column, which enables
        // the colour button.
        dlg.OnGridClick(1, 3);
        EXPECT_TRUE(dlg.IsDlgItemEnabled(kIdcChartColor));
        EXPECT_TRUE(dlg.PressButton(kIdcChartColor));
        ASSERT_NE(dlg.GetPreview(), nullptr);
        EXPECT_EQ(dlg.GetPreview()->GetColumn(1)->m_color, plat::Rgb(10, 200, 30));
        EXPECT_EQ(dlg.GetPreview()->GetRenderer()->GetColor(1), plat::Rgb(10, 200, 30));
    });
    EXPECT_EQ(result, plat::kIdOk);
    // OK writes the new colour into column 1 only, and column 0 keeps its default.
    EXPECT_EQ(model.GetColumn(1)->m_color, plat::Rgb(10, 200, 30));
    EXPECT_EQ(model.GetColumn(0)->m_color, CChartModel::GetDefaultColor(0));
}
