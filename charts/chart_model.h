// The content of a chart object: a small table of integer values (rows are the category
// groups, columns the coloured series) with its display settings. The model owns its rows,
// its columns and one renderer that it rebuilds from the visible rows and columns after
// every change; it saves and loads itself as the chart record of the native file and
// draws itself into any device context by rendering off screen at screen resolution.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "charts/chart_data.h"
#include "charts/chart_renderer.h"
#include "document/doc_node.h"

class CDocContext;
namespace plat {
class Dc;
class Stream;
}

// How Draw puts the rendered chart on the target.
enum ChartDrawMode : int {
    kChartDrawStretch = 2,     // stretched straight onto the target
    kChartDrawOpaque = 3,      // resized, then copied whole
    kChartDrawTransparent = 1, // resized, then copied with white left out (any other mode)
    kChartDrawNoFrame = 4,     // as the transparent copy, without the black frame
};

class CChartModel : public CDocNode {
public:
    // A node of type 0 under the chart object, filled with the sample data.
    CChartModel(CDocContext* doc, CDocNode* parent);
    ~CChartModel() override;

    CDocContext* GetDoc() const override { return m_doc; }

    // Every field to its default, the four sample series and three sample rows, then a
    // fresh renderer.
    void SetSampleData();

    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    CChartRow* GetRow(int index) const { return m_rows[static_cast<size_t>(index)].get(); }
    void AddRow(std::unique_ptr<CChartRow> row) { m_rows.push_back(std::move(row)); }
    void ClearRows();
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    CChartColumn* GetColumn(int index) const { return m_columns[static_cast<size_t>(index)].get(); }
    void AddColumn(std::unique_ptr<CChartColumn> column) { m_columns.push_back(std::move(column)); }
    void ClearColumns();
    // Rows, columns and the renderer.
    void Clear();

    // The chart record, the same in every archive mode. Load checks the record whole
    // before it takes it: counts above kMaxChartRows, kMaxChartColumns or
    // kMaxChartRowValues, a row holding fewer values than there are columns, a kind
    // outside 0..7 or a record cut short raise the archive's error and leave the model as
    // it was.
    void Load(plat::Archive& ar, int mode);
    void Save(plat::Archive& ar, int mode) const;

    // A new renderer from the settings and the visible rows and columns.
    void BuildRenderer();
    // Drawing lays the renderer out afresh, so a drawn model hands it out to be drawn.
    CChartRenderer* GetRenderer() const { return m_renderer.get(); }

    // Renders the chart off screen at the screen's resolution (at least 100 pixels along
    // one side, in whole multiples) and puts it into the rectangle by the mode; every mode
    // but kChartDrawNoFrame then draws a one-pixel black frame around it.
    void Draw(plat::Dc& dc, int left, int top, int right, int bottom, int mode) const;

    // The chart data as an HTML comment in UTF-16 after the picture named NAME.jpg: the
    // counts, names and values of the visible rows and columns. A name's "--" is written
    // as "- -", so that no name can end the comment early.
    void WriteHtmlData(plat::Stream& out, const plat::String& pictureName) const;

    static plat::ColorRef GetDefaultColor(int index);

    std::uint8_t m_kind = kChartBars;
    String m_title;
    std::uint8_t m_showTitle = 1;
    std::uint8_t m_labelAngleCode = 0;
    std::uint8_t m_reserved = 0; // kept in the record, used by nothing
    std::uint8_t m_showLegend = 1;
    std::uint8_t m_orientation = kChartVertical;
    std::int32_t m_minimum = 0;
    std::int32_t m_maximum = 70;
    std::int32_t m_step = 10;

private:
    CDocContext* m_doc; // not owned
    std::vector<std::unique_ptr<CChartRow>> m_rows;
    std::vector<std::unique_ptr<CChartColumn>> m_columns;
    std::unique_ptr<CChartRenderer> m_renderer;
};

// Degrees of a label angle code: 0, 45, 90, 270 or 315; any other code is 0.
int ChartLabelAngle(int code);
