/*
 * Holds a chart's settings, its data rows and its series columns, and turns them into a
 * CChartRenderer that draws the picture. The constructor fills in sample data. Load replaces
 * everything from an archive, and Save writes the same fields in the same order. After each of
 * these, BuildRenderer rebuilds the renderer from the visible rows and columns, so a change to the
 * fields reaches the picture only once it runs again. Draw renders into an off-screen bitmap at
 * screen resolution and copies that to the target, and WriteHtmlData writes the visible data into
 * an HTML comment.
 */
#include "charts/chart_model.h"

#include <algorithm>

#include "document/html_export.h"
#include "platform/file/archive_records.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/raster_ops.h"

namespace {

// Default series colours, handed out in order by GetDefaultColor and wrapping after the last
// entry.
constexpr plat::ColorRef kSeriesColors[] = {
    0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0x3399FF, 0x9933FF, 0xCC0099, 0xFFFF00, 0xFFB1C7, 0xB1E2FF,
    0xFFFF8E, 0x00C000, 0x003250, 0xC0C000, 0xC00000, 0x6BC6FF, 0x800000, 0x000080, 0x6B8FFF,
};
constexpr int kSeriesColorCount = static_cast<int>(std::size(kSeriesColors));

constexpr char16_t kDefaultTitle[] = u"销售状况(单位：万元)";
// Each sample row below carries one value per entry here, so each entry becomes one sample column.
constexpr const char16_t* kSampleSeries[] = {u"第一季度", u"第二季度", u"第三季度", u"第四季度"};
struct SampleRow {
    const char16_t* name;
    std::int32_t values[4];
};
// Three regions, each with a figure for every quarter.
constexpr SampleRow kSampleRows[] = {
    {u"东部", {20, 40, 35, 45}},
    {u"西部", {15, 24, 35, 40}},
    {u"北部", {32, 48, 55, 33}},
};

// The smallest a record of a row or column can be: an empty name (one byte), the flags and
// counts that follow it.
constexpr std::uint64_t kMinRowRecord = 1 + 1 + 4;
// A column record holds its name, then a four-byte colour, then a one-byte flag.
constexpr std::uint64_t kMinColumnRecord = 1 + 4 + 1;

// The screen's vertical resolution: charts are rendered at it whatever the target is.
constexpr int kScreenLogPixelsY = plat::kScreenDpi;
// Rendered at least this many pixels along one side, so that small boxes stay legible
// when stretched down.
constexpr int kMinRenderSide = 100;
// Each side of the target counts as at least this many screen pixels before the picture is sized.
constexpr int kMinTargetSide = 10;

// A name as the data comment carries it: "--" would end the comment.
String CommentSafe(const String& name)
{
    String out;
    out.reserve(name.size());
    for (char16_t c : name) {
        // A space goes between two adjacent dashes, so a--b becomes a- -b and --- becomes - - -,
        // and no two dashes stay side by side.
        if (c == u'-' && !out.empty() && out.back() == u'-') out += u' ';
        out += c;
    }
    return out;
}

} // namespace

// Maps a stored angle code to a label angle in degrees: code 3 gives 270, and any code outside
// 0..4 gives 0.
int ChartLabelAngle(int code)
{
    static constexpr int kAngles[] = {0, 45, 90, 270, 315};
    return code >= 0 && code < static_cast<int>(std::size(kAngles)) ? kAngles[code] : 0;
}

// The model starts out holding sample data and a renderer built from it.
CChartModel::CChartModel(CDocContext* doc, CDocNode* parent) : CDocNode(parent, kNodePlain), m_doc(doc)
{
    SetSampleData();
}

CChartModel::~CChartModel()
{
    Clear();
}

// Wraps the index over the colour table, so index 21 gives entry 2. A negative index leaves a
// remainder of 0 or below and takes the first entry.
plat::ColorRef CChartModel::GetDefaultColor(int index)
{
    const int i = index % kSeriesColorCount;
    return kSeriesColors[i < 0 ? 0 : i];
}

void CChartModel::SetSampleData()
{
    // Clear runs first so that earlier rows and columns are dropped rather than added to.
    Clear();
    m_kind = kChartBars;
    m_title = kDefaultTitle;
    m_showTitle = 1;
    m_labelAngleCode = 0;
    m_reserved = 0;
    m_showLegend = 1;
    m_orientation = kChartVertical;
    m_minimum = 0;
    // The scale runs from 0 to 70 in steps of 10, which covers the largest sample value, 55.
    m_maximum = 70;
    m_step = 10;
    for (int i = 0; i < static_cast<int>(std::size(kSampleSeries)); ++i)
        AddColumn(std::make_unique<CChartColumn>(kSampleSeries[i], GetDefaultColor(i)));
    for (const SampleRow& r : kSampleRows) {
        auto row = std::make_unique<CChartRow>(r.name);
        for (std::int32_t v : r.values) row->AddValue(v);
        AddRow(std::move(row));
    }
    // The renderer is built only here, after all the data it copies is in place.
    BuildRenderer();
}

void CChartModel::ClearRows()
{
    while (!m_rows.empty()) m_rows.pop_back();
}

void CChartModel::ClearColumns()
{
    while (!m_columns.empty()) m_columns.pop_back();
}

void CChartModel::Clear()
{
    ClearRows();
    ClearColumns();
    // With no renderer, Draw draws nothing until BuildRenderer runs again.
    m_renderer.reset();
}

void CChartModel::Load(plat::Archive& ar, int /*mode*/)
{
    using plat::ArchiveException;
    // Every field goes into a local and is checked first. The members are replaced only when all
    // reads and checks pass, so a throw leaves the model as it was.
    const std::uint8_t kind = ar.ReadU8();
    // A kind outside the known kinds is refused before anything else is read.
    if (kind >= kChartKindCount) throw ArchiveException(ArchiveException::kBadSchema, "chart kind");
    String title = ar.ReadString();
    const std::uint8_t showTitle = ar.ReadU8();
    const std::uint8_t labelAngleCode = ar.ReadU8();
    const std::uint8_t reserved = ar.ReadU8();
    const std::uint8_t showLegend = ar.ReadU8();
    const std::uint8_t orientation = ar.ReadU8();
    const std::int32_t minimum = ar.ReadI32();
    const std::int32_t maximum = ar.ReadI32();
    const std::int32_t step = ar.ReadI32();
    // Rows and columns come through ReadOwnedRecords, which is given the smallest record size and
    // the most records allowed.
    auto rows = plat::ReadOwnedRecords<CChartRow>(
        ar, kMinRowRecord, "chart row count", [] { return std::make_unique<CChartRow>(); }, kMaxChartRows);
    auto columns = plat::ReadOwnedRecords<CChartColumn>(
        ar, kMinColumnRecord, "chart column count", [] { return std::make_unique<CChartColumn>(); },
        kMaxChartColumns);
    // Value j of every row belongs to column j: a row short of values is damaged.
    for (const auto& row : rows)
        if (row->GetValueCount() < static_cast<int>(columns.size()))
            throw ArchiveException(ArchiveException::kBadIndex, "chart row shorter than the columns");

    // Nothing reads the archive from here on, so the assignments below happen only for a fully
    // read record.
    Clear();
    m_kind = kind;
    m_title = std::move(title);
    m_showTitle = showTitle;
    m_labelAngleCode = labelAngleCode;
    m_reserved = reserved;
    m_showLegend = showLegend;
    m_orientation = orientation;
    m_minimum = minimum;
    m_maximum = maximum;
    m_step = step;
    m_rows = std::move(rows);
    m_columns = std::move(columns);
    BuildRenderer();
}

void CChartModel::Save(plat::Archive& ar, int mode) const
{
    // Fields go out in the order Load reads them, with each count before its records and the rows
    // before the columns.
    ar.WriteU8(m_kind);
    ar.WriteString(m_title);
    ar.WriteU8(m_showTitle);
    ar.WriteU8(m_labelAngleCode);
    ar.WriteU8(m_reserved);
    ar.WriteU8(m_showLegend);
    ar.WriteU8(m_orientation);
    ar.WriteI32(m_minimum);
    ar.WriteI32(m_maximum);
    ar.WriteI32(m_step);
    ar.WriteI32(GetRowCount());
    // The mode is passed through unchanged; the row and column records ignore it.
    for (const auto& row : m_rows) row->Save(ar, mode);
    ar.WriteI32(GetColumnCount());
    for (const auto& column : m_columns) column->Save(ar, mode);
}

void CChartModel::BuildRenderer()
{
    // Each call makes a new renderer and discards the previous one along with everything set on
    // it.
    m_renderer = std::make_unique<CChartRenderer>(m_kind);
    // The title is passed only when the flag is exactly 1 and the title is not empty; any other
    // stored flag value hides it.
    if (m_showTitle == 1 && !m_title.empty()) m_renderer->SetTitle(m_title);
    m_renderer->SetOrientation(m_orientation);
    m_renderer->SetLabelAngle(ChartLabelAngle(m_labelAngleCode));
    m_renderer->SetScale(m_minimum, m_maximum, m_step);
    m_renderer->SetDepthRatio(0.1);

    String longestCategory;
    // Only visible rows take part. On a tie in length, the earlier row keeps its place as the
    // longest category.
    for (const auto& row : m_rows) {
        if (!row->m_visible) continue;
        if (row->m_name.size() > longestCategory.size()) longestCategory = row->m_name;
        auto group = std::make_unique<CChartGroup>(row->m_name);
        // Values are keyed by the column's own index j, and hidden columns are left unset.
        for (int j = 0; j < GetColumnCount(); ++j) {
            // A row short of values only comes from a caller's mistake: the missing ones are 0.
            if (m_columns[static_cast<size_t>(j)]->m_visible)
                group->SetValue(j, j < row->GetValueCount() ? row->GetValue(j) : 0);
        }
        m_renderer->AddGroup(std::move(group));
    }
    // series counts only visible columns, so the second visible column gets colour and legend slot
    // 1 whatever its own index is.
    int series = 0;
    for (const auto& column : m_columns) {
        if (!column->m_visible) continue;
        // Legend names are added only when the flag is exactly 1, but colours are always added.
        if (m_showLegend == 1) m_renderer->AddLegendName(series, column->m_name);
        m_renderer->AddColor(series, column->m_color);
        ++series;
    }
    // The scale end with more characters sizes the scale labels: a minimum of -100 and a maximum
    // of 70 give -100, and equal lengths take the maximum.
    const String minText = plat::Format(u"%d", m_minimum), maxText = plat::Format(u"%d", m_maximum);
    m_renderer->SetLongestCategoryLabel(longestCategory);
    m_renderer->SetLongestScaleLabel(minText.size() > maxText.size() ? minText : maxText);
}

void CChartModel::Draw(plat::Dc& dc, int left, int top, int right, int bottom, int mode) const
{
    // Without a renderer nothing is drawn, not even the frame.
    if (!m_renderer) return;
    // The target's vertical resolution, held to at least 1 so that the division below is defined.
    const int target = std::max(1, dc.LogPixelsY());
    // Beyond the largest bitmap side nothing can be rendered anyway.
    auto screenSide = [target](std::int64_t side) {
        // A target length becomes screen pixels, computed in 64 bits and held between
        // kMinTargetSide and the largest bitmap side. A target at twice the screen's resolution
        // halves a side.
        return static_cast<int>(std::clamp<std::int64_t>(side * kScreenLogPixelsY / target, kMinTargetSide,
                                                         plat::Bitmap::kMaxSide));
    };
    const int w = screenSide(std::int64_t(right) - left), h = screenSide(std::int64_t(bottom) - top);
    // k is the smallest multiple that brings at least one side to kMinRenderSide: a 30 by 20 box
    // gives k = 4 and a 120 by 80 picture.
    int k = 1;
    while (k * w < kMinRenderSide && k * h < kMinRenderSide) ++k;

    plat::MemoryDc screen;
    const std::unique_ptr<plat::Bitmap> picture = plat::Bitmap::Create(k * w, k * h);
    // If the bitmap cannot be made, no picture is copied and only the frame is drawn.
    if (picture) {
        screen.Select(picture.get());
        // A white background, which TransparentBlt below leaves out.
        picture->Fill(plat::Rgb(255, 255, 255));
        screen.SetBkMode(plat::kTransparent);
        screen.SetTextAlign(plat::kTaLeft | plat::kTaTop);
        m_renderer->Draw(screen, plat::Rect(0, 0, k * w, k * h));

        // The target's own size in its units, not the screen-scaled size.
        const int width = right - left, height = bottom - top;
        // The other modes resize the picture to the target first; a picture already of the
        // target's size (a box of 100 pixels or more on a screen) is used as it is.
        std::unique_ptr<plat::Bitmap> sized;
        plat::MemoryDc resize(&dc);
        const plat::Dc* copy = &screen;
        if (mode != kChartDrawStretch && (k * w != width || k * h != height)) {
            sized = plat::Bitmap::Create(width, height);
            if (sized) {
                resize.Select(sized.get());
                plat::StretchBlt(resize, 0, 0, width, height, &screen, 0, 0, k * w, k * h, plat::kSrcCopy);
            }
            // When the resized bitmap cannot be made, copy is null and the picture is skipped.
            copy = sized ? &resize : nullptr;
        }
        // Stretch mode scales the screen picture straight into the target. Opaque mode copies the
        // resized picture as it is, and any other mode copies it with white left out so that the
        // background shows through.
        if (mode == kChartDrawStretch)
            plat::StretchBlt(dc, left, top, width, height, &screen, 0, 0, k * w, k * h, plat::kSrcCopy);
        else if (copy && mode == kChartDrawOpaque)
            plat::BitBlt(dc, left, top, width, height, copy, 0, 0, plat::kSrcCopy);
        else if (copy)
            plat::TransparentBlt(dc, left, top, width, height, *copy, 0, 0, width, height, plat::Rgb(255, 255, 255));
    }
    // The frame is drawn even when the picture was skipped. It runs along right - 1 and bottom - 1
    // so that it stays inside the box.
    if (mode != kChartDrawNoFrame) {
        const plat::Pen pen(plat::kPenSolid, 1, plat::Rgb(0, 0, 0));
        const plat::Pen* previous = dc.Select(&pen);
        const plat::Point frame[] = {{left, top}, {left, bottom - 1}, {right - 1, bottom - 1}, {right - 1, top}, {left, top}};
        dc.Polyline(frame);
        // The previous pen goes back into the context before the local pen goes out of scope.
        dc.Select(previous);
    }
}

void CChartModel::WriteHtmlData(plat::Stream& out, const plat::String& pictureName) const
{
    // Hidden rows and columns are left out of the counts, the names and the values alike.
    std::vector<const CChartRow*> rows;
    for (const auto& r : m_rows)
        if (r->m_visible) rows.push_back(r.get());
    std::vector<int> columns;
    for (int j = 0; j < GetColumnCount(); ++j)
        if (m_columns[static_cast<size_t>(j)]->m_visible) columns.push_back(j);

    // The picture name is written as given, followed by .jpg, and opens the comment that the last
    // line closes.
    WriteStringW(out, plat::Format(u"<!--chart&&%s.jpg \n", pictureName));
    WriteStringW(out, plat::Format(u"%%rowscount:%d;colscount:%d%%\n", static_cast<int>(rows.size()),
                                   static_cast<int>(columns.size())));
    // The separators are appended on their own: GCC 12 at -O3 takes a char16_t literal +
    // String for an overlapping copy (-Wrestrict) that it is not.
    String names = u"%%";
    for (size_t k = 0; k < columns.size(); ++k) {
        if (k) names += u';';
        // Each name passes through CommentSafe so that it cannot end the comment early.
        names += CommentSafe(m_columns[static_cast<size_t>(columns[k])]->m_name);
    }
    WriteStringW(out, names + u"%%\n");
    names = u"%%";
    for (size_t k = 0; k < rows.size(); ++k) {
        if (k) names += u';';
        names += CommentSafe(rows[k]->m_name);
    }
    WriteStringW(out, names + u"%%\n");
    // Values run row by row, each row's visible columns in order, all joined by colons: rows of
    // 20, 40 and 15, 24 give 20:40:15:24.
    String values = u"%%";
    bool first = true;
    for (const CChartRow* row : rows) {
        for (int j : columns) {
            // A damaged record may leave a row short; its missing values count as 0.
            const std::int32_t v = j < row->GetValueCount() ? row->GetValue(j) : 0;
            if (!first) values += u':';
            values += plat::Format(u"%d", static_cast<int>(v));
            first = false;
        }
    }
    WriteStringW(out, values + u"%%\n");
    WriteStringW(out, u"-->\n");
}
