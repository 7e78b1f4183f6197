// The chart properties dialog (template 7186, "图表属性"): the chart's data table in an
// embedded grid (row 0 the column letters with their check images, column 0 the row
// numbers with theirs, row 1 the column names over their colours, column 1 the row names),
// its kind and orientation, label angle, title, legend, scale range and the object's wrap
// mode, with a live preview. OK is enabled only after a preview succeeded; any change of a
// setting, of the table's shape or of a colour disables it again. Nothing reaches the model
// before OK.
#pragma once
#include <cstdint>
#include <memory>

#include "charts/chart_model.h"
#include "platform/base/strings.h"
#include "platform/ui/dialog.h"
#include "platform/ui/image_list.h"
#include "resources/res_wrap_buttons.h"

class CDocContext;
class CGridCtrl;

// A value cell's number: leading white space and a sign, then the digits up to the first
// other character (none: 0), clamped to the 32-bit range; an empty cell counts as `step`.
std::int32_t ParseChartValue(plat::StringView text, std::int32_t step);

class CChartPropDlg : public plat::Dialog {
public:
    // Check images: 0 marks a hidden row or column, 1 a shown one.
    static constexpr int kImageHidden = 0;
    static constexpr int kImageShown = 1;
    static constexpr int kInsertedColumnWidth = 50;

    CChartPropDlg(CDocContext* doc, CChartModel* model, plat::Window* parent = nullptr);
    ~CChartPropDlg() override;

    // Set by the chart object before the dialog runs; read back after OK.
    int m_wrapMode = 0;

    // What a test (or an answerer) reaches in the open dialog.
    CGridCtrl* GetGrid() const { return m_grid.get(); }
    // The model the preview draws from; null while the preview is blank.
    const CChartModel* GetPreview() const { return m_preview.get(); }
    bool IsDirty() const { return m_dirty != 0; }

    // The buttons' and notifications' handlers.
    void OnPreview();
    void OnInsertRow();
    void OnInsertColumn();
    void OnDeleteRow();
    void OnDeleteColumn();
    void OnColumnColour();
    void OnGridClick(int row, int col);
    void SelectCell(int row, int col);
    void SetDirty(bool dirty);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnCommand(unsigned id, unsigned code, plat::Window* control) override;
    void OnDrawItem(plat::DrawItem& item) override;
    void OnOK() override;
    void OnCancel() override;
    plat::LResult WindowProc(unsigned message, plat::WParam wParam, plat::LParam lParam) override;
    // Enter and Esc go to the focused control (the grid's in-place edit) and never close the
    // dialog.
    bool PreTranslateMessage(plat::Message& message) override;

private:
    void FillGrid();
    void RenumberRows();
    void RelabelColumns();
    int VisibleRows() const;
    int VisibleColumns() const;
    // Kind, orientation and label angle from the two combos.
    void ReadCombos();
    // Step, minimum and maximum corrected as the chart needs them.
    void CorrectRange(int visibleColumns);
    // The grid's rows and columns into the model (names, colours, flags, values); returns
    // the largest value, or for stacked kinds the largest sum of a row's ticked values, over
    // the rows shown (every row when withHiddenRows).
    std::int64_t FillModel(CChartModel& target, bool withHiddenRows) const;
    // The settings into the model, the maximum raised to what the values need.
    void StoreSettings(CChartModel& target, std::int64_t needed);
    plat::ColorRef ColumnColour(int col) const;

    CDocContext* m_doc;  // not owned
    CChartModel* m_model; // not owned
    std::unique_ptr<CGridCtrl> m_grid;
    plat::ImageList m_checkImages{16, 16};
    CWrapButtons m_wrapButtons;
    // The preview's own model under a node of its own, or none while blank.
    CDocNode m_previewParent;
    std::unique_ptr<CChartModel> m_preview;

    int m_typeIndex = 0;
    int m_angleIndex = 0;
    int m_showLegend = 0;
    int m_showTitle = 0;
    int m_maximum = 0;
    int m_minimum = 0;
    int m_step = 0;
    plat::String m_title;
    std::uint8_t m_kind = 0;
    std::uint8_t m_labelAngleCode = 0;
    std::uint8_t m_orientation = 0;
    int m_currentRow = 0;
    int m_currentColumn = 0;
    int m_dirty = 0;
};
