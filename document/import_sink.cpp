#include "document/import_sink.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "document/author_list.h"
#include "document/char_format.h"
#include "document/doc_body.h"
#include "document/doc_commands.h"
#include "document/doc_header.h"
#include "document/float_object.h"
#include "document/ql_doc.h"
#include "document/table_pages.h"
#include "document/text_item.h"
#include "document/text_limit.h"
#include "media/image_cache.h"
#include "platform/base/saturate.h"
#include "platform/base/system.h"

namespace {

using NodeVector = std::vector<std::unique_ptr<CDocNode>>;

// Gap between the insertion paragraph and a pasted table or picture.
constexpr int kBelowInsertionGap = 210;
// Text area an imported page setup must leave, in millimetres.
constexpr std::int32_t kMinTextAreaMm = 10;

struct PageGeometry {
    plat::Rect margins;
    plat::Size paper;
    bool operator==(const PageGeometry&) const = default;
};

class CImportSink {
public:
    void Prepare(CQlDoc& doc, ImportMode mode);
    void Reset();
    void Flush();

    int InsertPos()
    {
        if (m_cell || m_cellJoined) return m_insertPos;
        CloseTextRun();
        return m_insertPos + static_cast<int>(m_pending.size());
    }

    CCharFormat& CharFormat() { return m_charFormat; }
    CParaFormat& ParaFormat() { return m_paraFormat; }
    bool HasTarget() const { return m_doc != nullptr; }
    CQlDoc* Target() const { return m_doc; }

    // Text and paragraph ends go to the current cell or the body, through the gathered run.
    void AddText(plat::StringView text);
    void AddTextInFormat(plat::StringView text, const CCharFormat& format);
    void EndParagraph(bool pageBreak = false);
    void KeepLastParaFormat();

    void SetHeaderField(std::int32_t CDocHeader::*field, std::int32_t twips, bool paper);

    bool BeginTable(int rows, int columns, std::span<const std::int32_t> widths);
    void MergeRowCells(int row, std::span<const std::uint8_t> flags);
    void SetTableCell(int row, int column, std::uint8_t alignment, std::uint8_t verticalAlignment, bool mergeUp);
    void SetCellBorders(int row, int firstColumn, int lastColumn, std::span<const CWrittenBorder, 4> borders);
    void SetRowPadding(int twips)
    {
        if (m_tableBuild) m_tableBuild->SetRowPadding(twips);
    }
    void EndTable();
    // The current cell's text is all sent.
    void EndCell();
    bool InsertPicture(std::string_view path, std::int32_t width, std::int32_t height, std::uint8_t wrapMode,
                       std::int32_t xOffset);

    void PlaceAtParagraphStart(bool lineTop) { m_placeAtLineTop = lineTop; }

    bool m_wholeRelayout = false;
    // Kept through Reset, for the document to read once the reader is done.
    bool m_overflowed = false;

private:
    // Text past the room the document's limit leaves: nothing more is taken.
    bool Overflows(std::int64_t more);
    // The gathered text becomes items of the target container.
    void CloseTextRun();
    CNamedContainer* TargetContainer() const;
    // Before a table or picture is placed: the page frames from the header, the regions,
    // and the lines of what was added since the last such relayout (or all of them).
    void RelayoutForPlacement();
    int PlacementTop() const;
    // Adds a placed table or picture to the body.
    void AddPlaced(std::unique_ptr<CFloatObject> object);
    void DropTable();

    CQlDoc* m_doc = nullptr;
    int m_insertPos = 0;
    CCharFormat m_charFormat;
    CParaFormat m_paraFormat;
    bool m_pageSetupLocked = false;
    bool m_placeBelowInsertion = false;
    bool m_placeAtLineTop = false;
    std::int32_t m_previousBottom = 0;
    // The last piece of the table placed last, while nothing else was placed after it (the
    // body owns it), and the body index where the read went on after it.
    CFloatObject* m_lastTable = nullptr;
    int m_afterLastTable = 0;

    // The table in progress and the cell its text goes to.
    std::unique_ptr<CFloatObject> m_table;
    CTableBuildTarget* m_tableBuild = nullptr;
    int m_tableRows = 0;
    int m_tableColumns = 0;
    // The rule segments the cells' borders give, row boundary by row boundary and row by
    // row; empty while none was given.
    std::vector<CBorderLine> m_horizontalRules;
    std::vector<CBorderLine> m_verticalRules;
    // Pictures met in the table's cells, in the order of the cells: a cell holds text only,
    // so they stand directly below the table once it is placed.
    std::vector<std::unique_ptr<CFloatObject>> m_cellPictures;
    CTextFlow* m_cell = nullptr;
    int m_cellPos = 0;
    // The current cell was joined to the one above: its text has nowhere to go and is
    // dropped (never put into the body at the table's place).
    bool m_cellJoined = false;

    // The gathered run: text in one format not yet made into items, and made items not yet
    // inserted (all of them go in at the container's position).
    plat::String m_text;
    std::int64_t m_textItems = 0; // the items m_text makes
    std::optional<CCharFormat> m_textFormat;
    NodeVector m_pending;

    // The body index from which text has not been laid out yet, and the page geometry of
    // the last layout.
    int m_layoutFrom = 0;
    std::optional<PageGeometry> m_laidOutGeometry;
    // A placement of this import set the body's frames in that geometry and built its
    // regions: later ones only mend the regions where objects came since.
    bool m_framesSet = false;

    // The items the document's text limit still lets the read add.
    std::int64_t m_textRoom = 0;
};

CImportSink& Sink()
{
    static CImportSink sink;
    return sink;
}

PageGeometry HeaderGeometry(const CDocHeader& h)
{
    return {h.GetMargins(), h.GetPaperSize()};
}

void CImportSink::Prepare(CQlDoc& doc, ImportMode mode)
{
    Reset();
    m_doc = &doc;
    m_overflowed = false;
    m_textRoom = GetTextLimit() - doc.CountTextItems();
    m_charFormat = CCharFormat(&doc);
    m_paraFormat = CParaFormat();
    m_placeAtLineTop = false;
    CDocBody& body = *doc.GetBody();
    switch (mode) {
    case ImportMode::kOpen:
        m_insertPos = 0;
        m_pageSetupLocked = false;
        m_placeBelowInsertion = false;
        break;
    case ImportMode::kAppend:
        m_insertPos = body.GetEndPos().m_index;
        m_pageSetupLocked = true;
        m_placeBelowInsertion = false;
        break;
    case ImportMode::kPaste:
        m_insertPos = body.GetCaretPos().m_index;
        m_pageSetupLocked = true;
        m_placeBelowInsertion = true;
        m_previousBottom = 0;
        break;
    }
    m_layoutFrom = m_insertPos;
    // The body is laid out in the document's geometry; a page setup that changes it asks
    // for a whole layout.
    m_laidOutGeometry = HeaderGeometry(*doc.GetHeader());
}

void CImportSink::Reset()
{
    // Gathered text belongs to the document it was meant for, never to the next one.
    m_text.clear();
    m_textItems = 0;
    m_textFormat.reset();
    m_pending.clear();
    DropTable();
    m_doc = nullptr;
    m_lastTable = nullptr;
    m_laidOutGeometry.reset();
    m_framesSet = false;
}

void CImportSink::DropTable()
{
    m_table.reset();
    m_tableBuild = nullptr;
    m_cell = nullptr;
    m_cellPos = 0;
    m_cellJoined = false;
    m_tableRows = m_tableColumns = 0;
    m_horizontalRules.clear();
    m_verticalRules.clear();
    m_cellPictures.clear();
}

CNamedContainer* CImportSink::TargetContainer() const
{
    if (m_cellJoined) return nullptr;
    if (m_cell) return m_cell;
    return m_doc ? m_doc->GetBody() : nullptr;
}

bool CImportSink::Overflows(std::int64_t more)
{
    if (m_overflowed) return true;
    if (m_textItems + static_cast<std::int64_t>(m_pending.size()) + more <= m_textRoom) return false;
    ShowTextLimitMessage();
    m_overflowed = true;
    m_text.clear();
    m_textItems = 0;
    m_textFormat.reset();
    m_pending.clear();
    return true;
}

void CImportSink::CloseTextRun()
{
    if (m_text.empty()) return;
    if (CNamedContainer* target = TargetContainer()) {
        const std::size_t before = m_pending.size();
        target->MakeStringItems(m_pending, m_text, *m_textFormat);
        // Text is made as if typed now; the revision marks of the file read are kept.
        const CCharFormat& f = *m_textFormat;
        if (f.m_insertedBy != 0 || f.m_deletedBy != 0)
            for (std::size_t k = before; k < m_pending.size(); ++k)
                if (auto* item = dynamic_cast<CTextItem*>(m_pending[k].get()); item && !IsParaEndType(item->GetNodeType())) item->SetFormat(f);
    }
    m_text.clear();
    m_textItems = 0;
}

void CImportSink::Flush()
{
    CloseTextRun();
    CNamedContainer* target = TargetContainer();
    if (!target || m_pending.empty()) {
        m_pending.clear();
        return;
    }
    int& pos = m_cell ? m_cellPos : m_insertPos;
    pos = std::clamp(pos, 0, target->GetCount());
    m_textRoom -= static_cast<std::int64_t>(m_pending.size());
    target->InsertMadeItems(pos, m_pending);
}

void CImportSink::AddTextInFormat(plat::StringView text, const CCharFormat& format)
{
    if (!m_doc || text.empty()) return;
    const std::int64_t items = CNamedContainer::CountStringItems(text);
    if (Overflows(items)) return;
    if (m_textFormat && !(*m_textFormat == format)) CloseTextRun();
    if (m_text.empty()) m_textFormat = format;
    m_text.append(text.begin(), text.end());
    m_textItems += items;
}

void CImportSink::AddText(plat::StringView text)
{
    // Cut at the first zero, as the container's insertion is.
    const auto zero = std::find(text.begin(), text.end(), u'\0');
    text = text.substr(0, static_cast<size_t>(zero - text.begin()));
    if (text.empty()) return;
    if (text.front() == u'\t') {
        CCharFormat tabbed(m_charFormat);
        tabbed.m_westernFace = u"Times New Roman";
        AddTextInFormat(text, tabbed);
    } else {
        AddTextInFormat(text, m_charFormat);
    }
}

void CImportSink::EndParagraph(bool pageBreak)
{
    CNamedContainer* target = TargetContainer();
    if (!target || Overflows(1)) return;
    CloseTextRun();
    if (pageBreak && !m_cell) {
        auto end = std::make_unique<CParaEndItem>(target, kItemParaPageBreak);
        end->SetFormat(m_charFormat);
        end->SetParaFormat(m_paraFormat);
        m_pending.push_back(std::move(end));
        return;
    }
    const std::size_t before = m_pending.size();
    target->MakeStringItems(m_pending, u"\r", m_charFormat);
    if (m_pending.size() > before)
        if (auto* end = dynamic_cast<CParaEndItem*>(m_pending.back().get())) end->SetParaFormat(m_paraFormat);
}

void CImportSink::KeepLastParaFormat()
{
    Flush();
    CNamedContainer* target = TargetContainer();
    if (!target || m_cell) return;
    // Only the end of the whole body or cell: text read into the middle of a paragraph
    // leaves that paragraph's format alone.
    const int last = target->GetCount() - 1;
    if (m_insertPos != last) return;
    if (auto* end = dynamic_cast<CParaEndItem*>(target->GetItem(last))) end->SetParaFormat(m_paraFormat);
}

void CImportSink::SetHeaderField(std::int32_t CDocHeader::*field, std::int32_t twips, bool paper)
{
    if (!m_doc || m_pageSetupLocked) return;
    CDocHeader& header = *m_doc->GetHeader();
    const std::int32_t mm = static_cast<std::int32_t>(std::int64_t(twips) * 254 / 14400);
    // Values the header's own record would refuse, or that leave no text area, are not
    // taken: the page stays as it was.
    if (mm < (paper ? 1 : 0) || mm > CDocHeader::kMaxPaperMm) return;
    const std::int32_t old = header.*field;
    header.*field = mm;
    if (header.m_paperWidth - header.m_marginLeft - header.m_marginRight < kMinTextAreaMm ||
        header.m_paperHeight - header.m_marginTop - header.m_marginBottom < kMinTextAreaMm)
        header.*field = old;
}

void CImportSink::RelayoutForPlacement()
{
    Flush();
    CDocBody& body = *m_doc->GetBody();
    const CDocHeader& h = *m_doc->GetHeader();
    const PageGeometry geometry = HeaderGeometry(h);
    if (m_framesSet && !m_wholeRelayout && m_laidOutGeometry == geometry) {
        // Building every page's regions again for each object would make a long import's
        // placements cost the square of its objects.
        body.UpdatePageRegions();
    } else {
        body.SetPageGeometry(h.m_marginLeft, h.m_marginTop, h.m_marginRight, h.m_marginBottom, h.m_paperWidth,
                             h.m_paperHeight);
        body.BuildPageRegions();
        m_framesSet = true;
    }
    const int end = std::min(m_insertPos, body.GetCount() - 1);
    if (m_wholeRelayout || m_laidOutGeometry != geometry || m_layoutFrom <= 0) {
        body.RelayoutWhole();
    } else if (m_layoutFrom < end) {
        // A partial relayout over the items added since the last one: it places lines from
        // two paragraphs before them and stops where the text after them lands in place.
        body.IndexInsertedParaEnds(m_layoutFrom, m_insertPos);
        CTextPos caret, anchor;
        body.GetSelectionPositions(caret, anchor);
        body.SetSelection(CTextPos(end, body.GetName()), CTextPos(m_layoutFrom, body.GetName()));
        body.RelayoutAroundEdit();
        body.SetSelection(caret, anchor);
    }
    m_laidOutGeometry = geometry;
    m_layoutFrom = m_insertPos;
}

int CImportSink::PlacementTop() const
{
    CDocBody& body = *m_doc->GetBody();
    if (!m_placeBelowInsertion) {
        const CTextItem* at = body.GetItem(m_insertPos);
        const CTextItem* before = m_insertPos > 0 ? body.GetItem(m_insertPos - 1) : nullptr;
        if (!m_placeAtLineTop || !at || (before && !IsParaEndType(before->GetNodeType())))
            return body.GetContentBottom();
        // The line the paragraph begins on, below the objects placed before.
        std::int64_t top = at->GetLineTop();
        for (int k = 0; k < body.GetObjectCount(); ++k)
            top = std::max<std::int64_t>(top, body.GetObject(k)->m_bounds.bottom);
        return plat::SaturateI32(top);
    }
    int top = 0;
    if (const CTextItem* item = body.GetItem(m_insertPos))
        top = plat::SaturateI32(std::int64_t(item->GetTop()) + item->GetHeight() + kBelowInsertionGap);
    return std::max(top, m_previousBottom);
}

bool CImportSink::BeginTable(int rows, int columns, std::span<const std::int32_t> widths)
{
    if (!m_doc || m_overflowed) return false;
    // A single cell is no table, unless it is the next row of the table placed last, with
    // nothing between them: the row past those a table holds of a one-column table.
    const bool goesOn = m_lastTable && InsertPos() == m_afterLastTable;
    if (rows < 1 || columns < 1 || rows > kImportMaxTableRows || columns > kImportMaxTableColumns ||
        (rows == 1 && columns == 1 && !goesOn) || widths.size() < static_cast<size_t>(columns))
        return false;
    // The table is made and its grid built before the old one goes, so that a refusal
    // leaves the state as it was.
    std::unique_ptr<CFloatObject> table = m_doc->MakeObject(kNodeTable, CNewObjectSource());
    auto* build = dynamic_cast<CTableBuildTarget*>(table.get());
    if (!build || !build->BeginGrid(rows, columns, widths.first(static_cast<size_t>(columns)))) return false;
    Flush();
    DropTable();
    m_table = std::move(table);
    m_tableBuild = build;
    m_tableRows = rows;
    m_tableColumns = columns;
    return true;
}

void CImportSink::MergeRowCells(int row, std::span<const std::uint8_t> flags)
{
    if (!m_tableBuild || row < 0 || row >= m_tableRows) return;
    if (flags.size() > static_cast<size_t>(m_tableColumns)) flags = flags.first(static_cast<size_t>(m_tableColumns));
    m_tableBuild->MergeRowCells(row, flags);
}

void CImportSink::EndCell()
{
    Flush();
    // The cell's last paragraph ends in the format of its text, as a paragraph of the body
    // does, so that its last line is as high as that text.
    if (m_cell && !m_overflowed)
        if (CTextItem* end = m_cell->GetItem(m_cell->GetCount() - 1); end && IsParaEndType(end->GetNodeType()))
            end->SetFormat(m_charFormat);
}

void CImportSink::SetTableCell(int row, int column, std::uint8_t alignment, std::uint8_t verticalAlignment,
                               bool mergeUp)
{
    if (!m_tableBuild || row < 0 || row >= m_tableRows || column < 0 || column >= m_tableColumns) return;
    EndCell();
    m_cell = m_tableBuild->SetCell(row, column, alignment, verticalAlignment, mergeUp);
    m_cellJoined = m_cell == nullptr;
    m_cellPos = 0;
}

void CImportSink::SetCellBorders(int row, int firstColumn, int lastColumn, std::span<const CWrittenBorder, 4> borders)
{
    if (!m_tableBuild || row < 0 || row >= m_tableRows || firstColumn < 0 || lastColumn <= firstColumn ||
        lastColumn > m_tableColumns)
        return;
    const size_t columns = static_cast<size_t>(m_tableColumns);
    if (m_horizontalRules.empty()) {
        m_horizontalRules.assign((static_cast<size_t>(m_tableRows) + 1) * columns, CBorderLine(kLineNone, kLineAutoColor));
        m_verticalRules.assign(static_cast<size_t>(m_tableRows) * (columns + 1), CBorderLine(kLineNone, kLineAutoColor));
    }
    const auto put = [](CBorderLine& segment, const CWrittenBorder& border) {
        const CBorderLine line(border.LineStyle(), border.colour);
        if (line.m_style != kLineNone) segment = line;
    };
    const size_t r = static_cast<size_t>(row);
    for (size_t c = static_cast<size_t>(firstColumn); c < static_cast<size_t>(lastColumn); ++c) {
        put(m_horizontalRules[r * columns + c], borders[0]);
        put(m_horizontalRules[(r + 1) * columns + c], borders[2]);
    }
    put(m_verticalRules[r * (columns + 1) + static_cast<size_t>(firstColumn)], borders[1]);
    put(m_verticalRules[r * (columns + 1) + static_cast<size_t>(lastColumn)], borders[3]);
}

// The page whose text area, or the gap below it, holds y.
int PageAt(CQlDoc& doc, std::int64_t y)
{
    const std::int64_t firstTop = doc.GetPageRect(0).top;
    const std::int64_t pitch = std::max<std::int64_t>(1, std::int64_t(doc.GetPageRect(1).top) - firstTop);
    return static_cast<int>(std::clamp<std::int64_t>((y - firstTop) / pitch, 0, CDocBody::kMaxPages - 1));
}

// Where an object `height` high that would start at y stands: there when it fits in the rest
// of that page's text area (or starts at its top), else at the top of the next one's.
std::int64_t PageTopFor(CQlDoc& doc, std::int64_t y, std::int64_t height)
{
    const int page = PageAt(doc, y);
    const plat::Rect area = doc.GetPageTextRect(page);
    y = std::max<std::int64_t>(y, area.top);
    if (y + height <= area.bottom || y == area.top || page + 1 >= CDocBody::kMaxPages) return y;
    return doc.GetPageTextRect(page + 1).top;
}

// A table piece's last row grows so that the piece reaches `bottom` (its page's text bottom):
// the rest of the page is the table's, and the text after it goes on below.
void GrowPieceTo(CFloatObject& piece, std::int64_t bottom)
{
    auto* grid = dynamic_cast<CTableBuildTarget*>(&piece);
    const std::int64_t growth = bottom - piece.m_bounds.bottom;
    if (!grid || growth <= 0) return;
    const std::int64_t height = piece.m_bounds.Height() + growth;
    grid->GrowLastRow(static_cast<int>(std::min<std::int64_t>(growth, INT32_MAX)));
    piece.PlaceBox(piece.m_bounds.left, piece.m_bounds.top, piece.m_width, height);
}

void CImportSink::EndTable()
{
    if (!m_table) return;
    // The last cell's text goes in before the cell stops being current.
    EndCell();
    m_cell = nullptr;
    m_cellJoined = false;
    m_cellPos = 0;
    if (m_tableBuild && !m_horizontalRules.empty()) m_tableBuild->SetRules(m_horizontalRules, m_verticalRules);
    RelayoutForPlacement();
    // Every cell is laid out now that all hold their text, so that all paint at once.
    const plat::Size size = m_tableBuild ? m_tableBuild->EndGrid() : plat::Size();
    std::unique_ptr<CFloatObject> table = std::move(m_table);
    std::vector<std::unique_ptr<CFloatObject>> pictures = std::move(m_cellPictures);
    DropTable();

    const std::int64_t width = std::max(1, size.cx);
    const plat::Rect page = m_doc->GetPageRect(0);
    const std::int64_t left = std::int64_t(page.left) + (std::int64_t(page.Width()) - width) / 2;
    const auto add = [this](std::unique_ptr<CFloatObject> piece) {
        if (auto* insertable = dynamic_cast<CInsertableObject*>(piece.get())) insertable->OnPlaced();
        m_previousBottom = piece->m_bounds.bottom;
        m_lastTable = piece.get();
        m_afterLastTable = m_insertPos;
        AddPlaced(std::move(piece));
    };
    // The paragraph end before the table, where the read goes on after it.
    CTextItem* before = m_placeBelowInsertion || m_insertPos < 1 ? nullptr : m_doc->GetBody()->GetItem(m_insertPos - 1);
    const auto movedOn = [before] {
        // The text after a table that starts on the next page goes on below it there, never
        // in the rest of the page the table left (before it in reading order): the paragraph
        // before the table ends with a page break, as the table does in the file's program.
        if (before && before->GetNodeType() == kItemParaEnd) before->SetNodeType(kItemParaPageBreak);
    };
    // Nothing between it and the table before it: the file's program shows them as one.
    CFloatObject* above = m_lastTable;
    m_lastTable = nullptr;
    PlaceTableOnPages(*m_doc, std::move(table), size, left, PlacementTop(), add, movedOn, above);
    // The cells' pictures one below the other under the table's last piece, each at the
    // left the file gave it; the text after the table goes on below them.
    for (std::unique_ptr<CFloatObject>& picture : pictures) {
        const std::int64_t top = PageTopFor(*m_doc, m_previousBottom, picture->m_height);
        const int leftPage = PageAt(*m_doc, m_previousBottom);
        if (!m_placeBelowInsertion && PageAt(*m_doc, top) > leftPage) {
            // It goes on to the next page, where the text read after the table goes on below
            // it: none of that text fills the rest of the page it leaves. When the paragraph
            // before the table ends on that page, it ends with a page break, as before a table
            // that starts on the next page; else the table's last piece reaches the page's
            // text bottom, as a piece that ends a page does. (A paste's pictures stand below
            // the document's own text.)
            if (before && PageAt(*m_doc, before->GetTop()) == leftPage) movedOn();
            else if (m_lastTable) GrowPieceTo(*m_lastTable, m_doc->GetPageTextRect(leftPage).bottom);
        }
        m_lastTable = nullptr;
        picture->PlaceBox(picture->m_bounds.left, top, picture->m_width, picture->m_height);
        dynamic_cast<CInsertableObject&>(*picture).OnPlaced();
        m_previousBottom = picture->m_bounds.bottom;
        AddPlaced(std::move(picture));
    }
}

std::int64_t SumOf(const std::vector<int>& heights)
{
    std::int64_t sum = 0;
    for (int h : heights) sum += h;
    return sum;
}

void CImportSink::AddPlaced(std::unique_ptr<CFloatObject> object)
{
    CDocBody& body = *m_doc->GetBody();
    CFloatObject& placed = *object;
    body.AddObject(std::move(object));
    // Anchored at once to a paragraph the read has finished: the paragraph end where the
    // read goes on moves down with everything it adds, and would carry the object along.
    if (m_placeAtLineTop && !m_placeBelowInsertion) body.AttachAnchor(placed, body.GetItem(m_insertPos));
}

// Whether the path names a file directly inside the process's private temporary folder.
bool InPrivateTempDir(const plat::String& path)
{
    const plat::String dir = plat::TempDir();
    if (dir.empty() || path.size() <= dir.size() || path.compare(0, dir.size(), dir) != 0) return false;
    const plat::StringView rest = plat::StringView(path).substr(dir.size());
    return rest.find(u'/') == plat::StringView::npos && rest != u"." && rest != u"..";
}

bool CImportSink::InsertPicture(std::string_view path8, std::int32_t width, std::int32_t height,
                                std::uint8_t wrapMode, std::int32_t xOffset)
{
    if (!m_doc) return false;
    // A picture in a table's cell waits for the table to be placed.
    const bool inTable = m_table != nullptr;
    if (!inTable) RelayoutForPlacement();
    const plat::String path = plat::Cp936ToUtf16(path8);
    CNewObjectSource source;
    source.path = path;
    source.noDeduplication = true;
    // A picture whose kind is missing or whose file does not read is not placed; the file
    // is still cleaned up below.
    if (std::unique_ptr<CFloatObject> picture = m_overflowed ? nullptr : m_doc->MakeObject(kNodeImage, source)) {
        picture->m_wrapMode = std::min<std::uint8_t>(wrapMode, kWrapBoth);
        const std::int64_t w = std::clamp<std::int64_t>(width, 1, CFloatObject::kMaxCoord);
        const plat::Rect margins = m_doc->GetMargins();
        const int area = m_doc->GetTextAreaSize().cx;
        const std::int64_t marginLeft = std::int64_t(margins.left) * 1440 * 10 / 254;
        const std::int64_t offset = xOffset == kImportCentred       ? (std::int64_t(area) - w) / 2
                                    : xOffset == kImportRightAligned ? std::int64_t(area) - w
                                                                     : xOffset;
        if (inTable) {
            // Nothing flows beside it, so that the text after the table stays below it.
            picture->m_wrapMode = kWrapNone;
            picture->PlaceBox(marginLeft + offset, 0, w, height);
            m_cellPictures.push_back(std::move(picture));
        } else {
            m_lastTable = nullptr;
            picture->PlaceBox(marginLeft + offset, PlacementTop(), w, height);
            dynamic_cast<CInsertableObject&>(*picture).OnPlaced();
            m_previousBottom = picture->m_bounds.bottom;
            AddPlaced(std::move(picture));
        }
    }
    // Only a reader's own picture file is ever deleted.
    if (!InPrivateTempDir(path)) return false;
    return std::remove(plat::Utf16ToUtf8(path).c_str()) == 0;
}

std::uint8_t ClampUnderline(std::uint8_t u)
{
    return u > 3 ? 1 : u;
}

} // namespace

void PlaceTableOnPages(CQlDoc& doc, std::unique_ptr<CFloatObject> table, plat::Size size, std::int64_t left,
                       std::int64_t top, const std::function<void(std::unique_ptr<CFloatObject>)>& add,
                       const std::function<void()>& movedOn, CFloatObject* above)
{
    auto* grid = dynamic_cast<CTableBuildTarget*>(table.get());
    if (!grid || grid->CountRows() == 0) {
        const plat::Rect area = doc.GetPageTextRect(PageAt(doc, top));
        table->PlaceBox(left, std::max<std::int64_t>(top, area.top), std::max(1, size.cx), size.cy);
        add(std::move(table));
        return;
    }
    // Whatever of the height is not rows (the table's margins) goes with every piece.
    const std::int64_t margins = std::max<std::int64_t>(0, size.cy - SumOf(grid->GetRowHeights()));
    // The file's rows past those a table holds come as tables of their own: all of them are
    // the table's rows, dealt over the pages as one.
    CTablePieceVector run;
    std::vector<std::unique_ptr<CFloatObject>> following = grid->TakeFollowingTables();
    run.pieces.push_back(std::move(table));
    for (std::unique_ptr<CFloatObject>& next : following) run.pieces.push_back(std::move(next));
    // Tables of other columns cannot share rows: each such stretch is dealt on its own,
    // going on from the one before.
    // The table above is read only while it is still the last object: a layout since it was
    // placed may have dealt its rows into fewer pieces, dropping the one it was. Joined to
    // it, this one goes on from it.
    const CDocBody& body = *doc.GetBody();
    const bool aboveLast = above && body.GetObjectCount() > 0 && body.GetObject(body.GetObjectCount() - 1) == above;
    bool joins = aboveLast && grid && std::int64_t(above->m_bounds.bottom) == top;
    const bool goesOn = joins;
    std::size_t from = 0;
    while (from < run.pieces.size()) {
        std::size_t to = from + 1;
        while (to < run.pieces.size() && SharesColumns(*run.pieces[from], *run.pieces[to])) ++to;
        CTablePieceVector stretch;
        for (std::size_t k = from; k < to; ++k) stretch.pieces.push_back(std::move(run.pieces[k]));
        const std::vector<int> heights = RowHeightsOfPieces(stretch, 0, stretch.Count());
        const CTableDeal deal =
            DealTableRows(*doc.GetBody(), heights, margins, top, grid->GetMaxRows(), joins);
        if (deal.movedOn && from == 0 && movedOn) movedOn();
        std::vector<int> rows;
        for (const CTablePiecePlace& place : deal.pieces) rows.push_back(place.rows);
        ShareRows(stretch, rows);
        for (std::size_t k = 0; k < stretch.pieces.size(); ++k) {
            CFloatObject& piece = *stretch.pieces[k];
            const std::int64_t pieceTop = k < deal.pieces.size() ? deal.pieces[k].top : top;
            const auto& rowsOf = dynamic_cast<const CTableBuildTarget&>(piece);
            const std::int64_t width = std::max(1, from == 0 ? size.cx : piece.m_width);
            piece.PlaceBox(left, pieceTop, width, margins + SumOf(rowsOf.GetRowHeights()));
            piece.m_goesOn = from > 0 || k > 0 || goesOn;
            top = piece.m_bounds.bottom;
            add(std::move(stretch.pieces[k]));
        }
        joins = true;
        from = to;
    }
}

void PrepareImportSink(CQlDoc& doc, ImportMode mode)
{
    Sink().Prepare(doc, mode);
}

bool TakeImportOverflow()
{
    return std::exchange(Sink().m_overflowed, false);
}

void ImportFlush()
{
    Sink().Flush();
}

int GetImportInsertPos()
{
    return Sink().InsertPos();
}

void ResetImportSink()
{
    Sink().Reset();
}

void SetImportWholeRelayout(bool whole)
{
    Sink().m_wholeRelayout = whole;
}

void ImportSetFontNames(plat::StringView chineseFace, plat::StringView westernFace)
{
    CCharFormat& f = Sink().CharFormat();
    f.m_chineseFace = chineseFace == westernFace ? plat::String(u"宋体") : plat::String(chineseFace);
    f.m_westernFace = plat::String(westernFace);
}

void ImportSetFonts(plat::StringView chineseFace, plat::StringView westernFace, std::uint16_t size, std::uint8_t bold,
                    std::uint8_t italic, std::uint8_t underline, std::int32_t color, std::uint8_t position)
{
    ImportSetFontNames(chineseFace, westernFace);
    CCharFormat& f = Sink().CharFormat();
    f.m_size = size;
    f.m_bold = bold ? 1 : 0;
    f.m_italic = italic ? 1 : 0;
    f.m_underline = ClampUnderline(underline);
    f.m_color = color;
    f.m_position = position > 2 ? 0 : position;
}

void ImportSetFontSize(std::uint16_t size)
{
    Sink().CharFormat().m_size = size;
}

void ImportSetBold(std::uint8_t bold)
{
    Sink().CharFormat().m_bold = bold ? 1 : 0;
}

void ImportSetItalic(std::uint8_t italic)
{
    Sink().CharFormat().m_italic = italic ? 1 : 0;
}

void ImportSetUnderline(std::uint8_t underline)
{
    Sink().CharFormat().m_underline = ClampUnderline(underline);
}

void ImportSetColor(std::int32_t color)
{
    Sink().CharFormat().m_color = color;
}

void ImportSetCharPosition(std::uint8_t position)
{
    Sink().CharFormat().m_position = position > 2 ? 0 : position;
}

void ImportSetParaFormat(std::int32_t firstIndent, std::int32_t leftIndent, std::int32_t rightIndent,
                         std::uint8_t alignment, std::uint8_t spacing)
{
    CImportSink& sink = Sink();
    CParaFormat& p = sink.ParaFormat();
    p.m_firstIndent = firstIndent;
    p.m_leftIndent = leftIndent;
    p.m_rightIndent = rightIndent;
    p.m_align = alignment;
    p.m_spacing = std::min(spacing, kSpacingMax);
    CDocContext* doc = sink.CharFormat().GetDoc();
    sink.CharFormat() = CCharFormat(doc);
}

std::uint8_t ImportLineSpacingCode(std::uint16_t size, std::int32_t lineSpacing, bool multiple)
{
    // A line of single spacing is about 1.15 times the font's size.
    const std::int64_t single = std::int64_t(size) * 115 / 100;
    std::int64_t gap = 0;
    if (lineSpacing > 0 && multiple)
        gap = (std::int64_t(lineSpacing) - 240) * single / 240;
    else if (lineSpacing != 0)
        gap = std::abs(std::int64_t(lineSpacing)) - single;
    std::uint8_t code = 0;
    for (std::uint8_t k = 1; k <= kSpacingMax; ++k)
        if (std::abs(kLineSpacingGap[k] - gap) < std::abs(kLineSpacingGap[code] - gap)) code = k;
    return code;
}

void ImportSetLineSpacing(std::uint8_t spacing)
{
    Sink().ParaFormat().m_spacing = std::min(spacing, kSpacingMax);
}

void ImportPlaceAtParagraphStart(bool lineTop)
{
    Sink().PlaceAtParagraphStart(lineTop);
}

void ImportEndParagraph()
{
    Sink().EndParagraph();
}

void ImportKeepLastParaFormat()
{
    Sink().KeepLastParaFormat();
}

int ImportAddAuthor(std::int32_t id, plat::StringView name)
{
    CQlDoc* doc = Sink().Target();
    if (!doc) return -1;
    CAuthorList& authors = doc->GetAuthors();
    // Record 0 stands for the text's original author, whose text carries no revision.
    if (authors.GetCount() == 0) authors.Append(0, plat::String());
    if (authors.GetCount() >= INT16_MAX) return -1;
    authors.Append(id, plat::String(name));
    return authors.GetLastIndex();
}

void ImportSetRevision(std::int16_t insertedBy, std::int16_t deletedBy)
{
    CCharFormat& f = Sink().CharFormat();
    f.m_insertedBy = insertedBy;
    f.m_deletedBy = deletedBy;
}

void ImportEndPage()
{
    Sink().EndParagraph(true);
}

void ImportInsertText(plat::StringView text)
{
    Sink().AddText(text);
}

void ImportInsertTextA(std::string_view text)
{
    const auto zero = text.find('\0');
    ImportInsertText(plat::Cp936ToUtf16(text.substr(0, zero)));
}

void ImportInsertFieldText(std::string_view text)
{
    ImportInsertTextA(text);
}

void ImportInsertDate()
{
    const std::time_t now = static_cast<std::time_t>(plat::Now());
    std::tm tm{};
    localtime_r(&now, &tm);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d年%d月%d日", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    ImportInsertText(plat::Utf8ToUtf16(buffer));
}

void ImportPageSetup(std::int32_t paperWidth, std::int32_t paperHeight, std::int32_t left, std::int32_t right,
                     std::int32_t top, std::int32_t bottom)
{
    ImportPaperWidth(paperWidth);
    ImportPaperHeight(paperHeight);
    ImportMarginLeft(left);
    ImportMarginRight(right);
    ImportMarginTop(top);
    ImportMarginBottom(bottom);
}

void ImportPaperWidth(std::int32_t twips)
{
    Sink().SetHeaderField(&CDocHeader::m_paperWidth, twips, true);
}

void ImportPaperHeight(std::int32_t twips)
{
    Sink().SetHeaderField(&CDocHeader::m_paperHeight, twips, true);
}

void ImportMarginLeft(std::int32_t twips)
{
    Sink().SetHeaderField(&CDocHeader::m_marginLeft, twips, false);
}

void ImportMarginRight(std::int32_t twips)
{
    Sink().SetHeaderField(&CDocHeader::m_marginRight, twips, false);
}

void ImportMarginTop(std::int32_t twips)
{
    Sink().SetHeaderField(&CDocHeader::m_marginTop, twips, false);
}

void ImportMarginBottom(std::int32_t twips)
{
    Sink().SetHeaderField(&CDocHeader::m_marginBottom, twips, false);
}

bool ImportBeginTable(int rows, int columns, std::span<const std::int32_t> widths)
{
    return Sink().BeginTable(rows, columns, widths);
}

void ImportMergeRowCells(int row, std::span<const std::uint8_t> flags)
{
    Sink().MergeRowCells(row, flags);
}

void ImportSetTableCell(int row, int column, std::uint8_t alignment, std::uint8_t verticalAlignment,
                        std::uint8_t mergeUp)
{
    Sink().SetTableCell(row, column, alignment, verticalAlignment, mergeUp != 0);
}

void ImportSetCellBorders(int row, int firstColumn, int lastColumn, std::span<const CWrittenBorder, 4> borders)
{
    Sink().SetCellBorders(row, firstColumn, lastColumn, borders);
}

void ImportSetRowPadding(int twips)
{
    Sink().SetRowPadding(twips);
}

void ImportEndTable()
{
    Sink().EndTable();
}

bool ImportInsertPicture(std::string_view path, std::int32_t width, std::int32_t height, std::uint8_t wrapMode,
                         std::int32_t xOffset)
{
    return Sink().InsertPicture(path, width, height, wrapMode, xOffset);
}

void ImportInsertPictureFile(std::string_view path, std::int32_t width, std::int32_t height, std::int32_t xOffset)
{
    if (width == 0 || height == 0) {
        CImageCache cache;
        cache.Load(plat::Cp936ToUtf16(path));
        const plat::Size pixels = cache.GetSize();
        cache.Release();
        width = static_cast<std::int32_t>(std::int64_t(pixels.cx) * 1440 / 96);
        height = static_cast<std::int32_t>(std::int64_t(pixels.cy) * 1440 / 96);
    }
    ImportInsertPicture(path, width, height, kWrapBoth, xOffset);
}
