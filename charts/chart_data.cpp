/*
 * Reads and writes a chart row (name, visible flag, value count, then the values) and a chart
 * column (name, colour, visible flag), using the same field order in both directions.
 */
#include "charts/chart_data.h"

void CChartRow::Load(plat::Archive& ar, int /*mode*/)
{
    String name = ar.ReadString();
    const std::uint8_t visible = ar.ReadU8();
    const std::int32_t count = ar.ReadI32();
    if (count < 0 || count > kMaxChartRowValues)
        throw plat::ArchiveException(plat::ArchiveException::kBadIndex, "chart row value count");
    // Asks the archive for the count's bytes, four per value, before anything is reserved.
    ar.Require(static_cast<std::uint64_t>(count) * 4);
    std::vector<CChartValue> values;
    values.reserve(static_cast<size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) values.emplace_back(ar.ReadI32());
    m_name = std::move(name);
    m_visible = visible;
    m_values = std::move(values);
}

void CChartRow::Save(plat::Archive& ar, int /*mode*/) const
{
    ar.WriteString(m_name);
    ar.WriteU8(m_visible);
    // The count goes out as a 32-bit integer and each value as 4 bytes, matching what Load reads
    // and asks for.
    ar.WriteI32(static_cast<std::int32_t>(m_values.size()));
    for (const CChartValue& v : m_values) ar.WriteI32(v.m_value);
}

void CChartColumn::Load(plat::Archive& ar, int /*mode*/)
{
    String name = ar.ReadString();
    const plat::ColorRef color = ar.ReadU32();
    m_visible = ar.ReadU8();
    m_name = std::move(name);
    m_color = color;
}

void CChartColumn::Save(plat::Archive& ar, int /*mode*/) const
{
    ar.WriteString(m_name);
    ar.WriteU32(m_color);
    ar.WriteU8(m_visible);
}
