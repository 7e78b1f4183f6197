// The rows, values and columns of a chart's data table, with their records in the chart
// record. A row is one category group (one pie a row), a column one coloured series;
// value j of a row belongs to column j.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/base/geometry.h"
#include "platform/base/strings.h"
#include "platform/file/archive.h"

using plat::String;

// The most rows, columns and values a row that a chart record may hold: far more than the
// properties dialog ever makes, so only a damaged record meets them.
constexpr std::int32_t kMaxChartRows = 1000;
constexpr std::int32_t kMaxChartColumns = 1000;
constexpr std::int32_t kMaxChartRowValues = 1000;

class CChartValue {
public:
    explicit CChartValue(std::int32_t value = 0) : m_value(value) {}
    std::int32_t m_value;
};

class CChartRow {
public:
    CChartRow() = default;
    explicit CChartRow(String name, bool visible = true) : m_name(std::move(name)), m_visible(visible ? 1 : 0) {}
    virtual ~CChartRow() = default;

    int GetValueCount() const { return static_cast<int>(m_values.size()); }
    // Callers pass only indexes below the count.
    std::int32_t GetValue(int index) const { return m_values[static_cast<size_t>(index)].m_value; }
    void AddValue(std::int32_t value) { m_values.emplace_back(value); }
    void ClearValues() { m_values.clear(); }

    // Name, visible flag, value count and values. The mode is that of the record around
    // it and changes nothing here. Load refuses (the archive's error) a value count
    // outside 0..kMaxChartRowValues and leaves the row as it was.
    void Load(plat::Archive& ar, int mode = 1);
    void Save(plat::Archive& ar, int mode = 1) const;

    String m_name;
    std::uint8_t m_visible = 1;
    std::vector<CChartValue> m_values;
};

class CChartColumn {
public:
    CChartColumn() = default;
    CChartColumn(String name, plat::ColorRef color, bool visible = true)
        : m_name(std::move(name)), m_color(color), m_visible(visible ? 1 : 0) {}

    void Load(plat::Archive& ar, int mode = 1);
    void Save(plat::Archive& ar, int mode = 1) const;

    String m_name;
    plat::ColorRef m_color = 0;
    std::uint8_t m_visible = 1;
};
