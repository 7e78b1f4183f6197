/*
 * Turns a page body's layout into text, comparable values and a list of faults. CollectLines
 * rebuilds lines from the items' placed geometry, and DumpLayout and CheckLayoutInvariants both
 * start from it. DumpLayout reads the body's regions before anything else, which moves the body's
 * region cursor, then prints the objects, then each page from the first to the last that has
 * lines, and the overflow frame last. TakeLayoutSnapshot copies the same geometry into plain
 * values in body order, and DiffLayouts compares two such copies index by index.
 */
#include "document/layout_dump.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "document/doc_body.h"
#include "document/float_object.h"
#include "document/named_container.h"
#include "document/page_object_list.h"
#include "document/text_item.h"

// Four ints of at most 11 characters each, plus the seven punctuation marks, need 52 bytes with
// the terminator, so 96 always holds the text.
std::string RectText(const plat::Rect& r)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%d,%d)-(%d,%d)", r.left, r.top, r.right, r.bottom);
    return buf;
}

namespace {

// Types not listed here, including any added later, print as "item".
const char* TypeName(std::uint16_t t)
{
    switch (t) {
    case kItemParaPageBreak: return "page-end";
    case kItemFinalParaEnd: return "final-end";
    case kItemParaEnd: return "para-end";
    case kItemSpace: return "space";
    case kItemWestern: return "latin";
    case kItemWesternClose: return "close";
    case kItemWesternOpen: return "open";
    case kItemDigit: return "digit";
    case kItemFullStop: return "stop";
    case kItemCjk: return "cjk";
    case kItemCjkSymbol: return "cjk-symbol";
    case kItemCurrency: return "currency";
    case kItemCjkOpen: return "cjk-open";
    case kItemCjkClose: return "cjk-close";
    case kItemAnchor: return "anchor";
    default: return "item";
    }
}

std::string ItemText(int index, const CTextItem& item)
{
    // Each item line is indented four spaces so it sits under its "  line" heading in DumpLayout.
    std::string out = "    " + std::to_string(index) + " " + TypeName(item.GetNodeType());
    const char16_t code = item.GetCode();
    // A code point is printed only for character items with a nonzero code; the quoted glyph is
    // added only above 0x20, so spaces and control codes show as U+ values alone.
    if (item.IsChar() && code != 0) {
        char buf[16];
        std::snprintf(buf, sizeof buf, " U+%04X", static_cast<unsigned>(code));
        out += buf;
        if (code > 0x20) out += " '" + plat::Utf16ToUtf8(plat::String(1, code)) + "'";
    }
    char buf[128];
    std::snprintf(buf, sizeof buf, " at (%d,%d) %dx%d drawn %d", item.GetLeft(), item.GetTop(), item.GetWidth(),
                  item.GetHeight(), item.GetDrawnWidth());
    out += buf;
    if (item.IsDeleted()) out += " deleted";
    return out;
}

// Edges are inclusive: a line whose box runs exactly along the text area's edge still counts as
// held.
bool Holds(const plat::Rect& outer, const plat::Rect& inner)
{
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

// Positive-area overlap; rectangles that only touch do not overlap.
bool Overlaps(const plat::Rect& a, const plat::Rect& b)
{
    // For example, (0,0)-(10,10) and (10,0)-(20,10) give max left 10 and min right 10; 10 < 10
    // fails, so they do not overlap.
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// The page (0-499) whose sheet a line top lies on or above; 500 for the overflow.
int PageOfLine(const CDocBody& body, int lineTop)
{
    // The overflow frame is tested first. After that a line belongs to the first page whose bottom
    // lies below its top, so a top in the gap between two sheets goes to the later page: with page
    // 0 ending at 1000, a top of 1000 goes to page 1.
    if (lineTop >= body.GetPageFrame(CDocBody::kOverflowFrame).m_rect.top) return CDocBody::kOverflowFrame;
    for (int i = 0; i < CDocBody::kMaxPages; ++i)
        if (lineTop < body.GetPageRect(i).bottom) return i;
    return CDocBody::kOverflowFrame;
}

// Returns the first paragraph end whose name matches, or -1. An empty name returns -1 at once, so
// unnamed paragraph ends never match.
int AnchorItem(const CDocBody& body, const plat::String& name)
{
    if (name.empty()) return -1;
    for (int i = 0; i < body.GetCount(); ++i) {
        const auto* end = dynamic_cast<const CParaEndItem*>(body.GetItem(i));
        if (end && end->GetName() == name) return i;
    }
    return -1;
}

struct Region {
    plat::Rect rect;
    int page;
};

// The walk advances the body's region cursor, which is why the body is not const here or in
// DumpLayout.
std::vector<Region> Regions(CDocBody& body)
{
    std::vector<Region> out;
    for (const CPageRegion* r = body.GetFirstRegion(); r; r = body.GetNextRegion()) out.push_back({r->m_rect, r->m_page});
    return out;
}

} // namespace

// nextLeft is the right edge (left plus drawn width) of the item before, kept in 64 bits. An item
// joins the current line only with the same line top, the same line height and a left edge equal
// to nextLeft. Otherwise it starts a new line. For example, items at left 0 with width 100 and at
// left 100 with width 50 make one line from 0 to 150. A third item on the same top but at left
// 200, such as text resumed past an object, starts a new line.
std::vector<CLaidOutLine> CollectLines(const CNamedContainer& box)
{
    std::vector<CLaidOutLine> lines;
    std::int64_t nextLeft = 0;
    for (int i = 0; i < box.GetCount(); ++i) {
        const CTextItem* item = box.GetItem(i);
        const int lineTop = item->GetLineTop();
        const std::int64_t right = std::int64_t(item->GetLeft()) + item->GetDrawnWidth();
        if (!lines.empty()) {
            CLaidOutLine& line = lines.back();
            if (line.box.top == lineTop && line.box.bottom - line.box.top == item->GetLineHeight() &&
                item->GetLeft() == nextLeft) {
                line.to = i + 1;
                line.box.right = static_cast<int>(std::max<std::int64_t>(line.box.right, right));
                nextLeft = right;
                continue;
            }
        }
        CLaidOutLine line;
        line.from = i;
        line.to = i + 1;
        line.box = plat::Rect(item->GetLeft(), lineTop, static_cast<int>(right), lineTop + item->GetLineHeight());
        lines.push_back(line);
        nextLeft = right;
    }
    return lines;
}

std::string DumpLayout(CDocBody& body)
{
    // The regions are read once, up front, so the region cursor is walked a single time.
    const std::vector<Region> regions = Regions(body);
    const std::vector<CLaidOutLine> lines = CollectLines(body);
    std::string out = "pages " + std::to_string(body.GetPageCount()) + ", items " + std::to_string(body.GetCount()) +
                      ", lines " + std::to_string(lines.size()) + ", regions " + std::to_string(regions.size()) +
                      ", objects " + std::to_string(body.GetObjectCount()) + "\n";
    for (int k = 0; k < body.GetObjectCount(); ++k) {
        const CFloatObject& o = *body.GetObject(k);
        out += "object " + std::to_string(k) + " type " + std::to_string(o.GetNodeType()) + " wrap " +
               std::to_string(o.m_wrapMode) + " layer " + std::to_string(o.m_layer) + " bounds " +
               RectText(o.m_bounds) + " anchor " + std::to_string(o.m_anchorState);
        const int end = AnchorItem(body, o.m_anchorName);
        if (end >= 0) out += " to item " + std::to_string(end) + " offset " + std::to_string(o.m_anchorOffset);
        out += "\n";
    }

    // Lines on pages past the counted pages still widen the range, so they are printed. Overflow
    // lines are left out here because PageOfLine gives them the overflow frame, not a real page.
    int lastPage = body.GetPageCount() - 1;
    for (const CLaidOutLine& line : lines)
        if (int page = PageOfLine(body, line.box.top); page < CDocBody::kMaxPages) lastPage = std::max(lastPage, page);
    // The pass where page equals kOverflowFrame prints the overflow frame, and only when it has
    // lines. Real pages up to lastPage print even when empty.
    for (int page = 0; page <= CDocBody::kMaxPages; ++page) {
        const bool overflow = page == CDocBody::kOverflowFrame;
        if (page > lastPage && !overflow) continue;
        std::vector<Region> here;
        for (const Region& r : regions)
            if (r.page == page) here.push_back(r);
        // Lines of a later page that come first in the flow (text beside an object runs
        // down one side, then the other) are found by page, not by order.
        std::vector<const CLaidOutLine*> pageLines;
        for (const CLaidOutLine& line : lines)
            if (PageOfLine(body, line.box.top) == page) pageLines.push_back(&line);
        if (overflow && pageLines.empty()) continue;
        out += overflow ? std::string("overflow") : "page " + std::to_string(page + 1);
        out += " text " + RectText(body.GetPageFrame(page).m_rect) + "\n";
        // The overflow frame's regions are not listed.
        if (!overflow)
            for (size_t k = 0; k < here.size(); ++k)
                out += "  region " + std::to_string(k) + " " + RectText(here[k].rect) + "\n";
        for (const CLaidOutLine* line : pageLines) {
            out += "  line " + RectText(line->box) + " items " + std::to_string(line->from) + "-" +
                   std::to_string(line->to - 1);
            // The index given is the first of this page's regions that wholly holds the line,
            // counted within this page's list.
            int in = -1;
            for (size_t k = 0; k < here.size() && in < 0; ++k)
                if (Holds(here[k].rect, line->box)) in = static_cast<int>(k);
            out += in >= 0 ? " in region " + std::to_string(in) : std::string(" outside the regions");
            out += "\n";
            for (int i = line->from; i < line->to; ++i) out += ItemText(i, *body.GetItem(i)) + "\n";
        }
    }
    return out;
}

CLayoutSnapshot TakeLayoutSnapshot(const CDocBody& body)
{
    CLayoutSnapshot s;
    s.pageCount = body.GetPageCount();
    // Items keep body order, so DiffLayouts can compare them index by index.
    s.items.reserve(static_cast<size_t>(body.GetCount()));
    for (int i = 0; i < body.GetCount(); ++i) {
        const CTextItem& t = *body.GetItem(i);
        s.items.push_back({t.GetNodeType(), t.GetLeft(), t.GetTop(), t.GetWidth(), t.GetHeight(), t.GetLineTop(),
                           t.GetLineHeight(), t.GetDrawnWidth()});
    }
    for (int k = 0; k < body.GetObjectCount(); ++k) {
        const CFloatObject& o = *body.GetObject(k);
        s.objects.push_back({o.m_bounds, o.m_anchorState, o.m_anchorOffset});
    }
    return s;
}

std::string DiffLayouts(const CLayoutSnapshot& expected, const CLayoutSnapshot& actual, int maxReported)
{
    std::string out;
    int reported = 0;
    // Every difference is counted but only the first maxReported are written. With the default of
    // 8 and 11 differences, the output has 8 lines and then "... 3 more".
    auto report = [&](const std::string& line) {
        if (reported++ < maxReported) out += line + "\n";
    };
    if (expected.pageCount != actual.pageCount)
        report("pages " + std::to_string(expected.pageCount) + " vs " + std::to_string(actual.pageCount));
    // A count mismatch is reported, and then only the common prefix is compared item by item.
    if (expected.items.size() != actual.items.size())
        report("items " + std::to_string(expected.items.size()) + " vs " + std::to_string(actual.items.size()));
    auto itemText = [](const CLayoutSnapshot::Item& i) {
        char buf[160];
        // The type is printed in hex, not by the names TypeName uses.
        std::snprintf(buf, sizeof buf, "%04X (%d,%d) %dx%d line %d+%d drawn %d", i.type, i.left, i.top, i.width,
                      i.height, i.lineTop, i.lineHeight, i.drawnWidth);
        return std::string(buf);
    };
    for (size_t i = 0; i < std::min(expected.items.size(), actual.items.size()); ++i)
        if (!(expected.items[i] == actual.items[i]))
            report("item " + std::to_string(i) + ": " + itemText(expected.items[i]) + " vs " + itemText(actual.items[i]));
    if (expected.objects.size() != actual.objects.size())
        report("objects " + std::to_string(expected.objects.size()) + " vs " + std::to_string(actual.objects.size()));
    for (size_t k = 0; k < std::min(expected.objects.size(), actual.objects.size()); ++k) {
        const auto& a = expected.objects[k];
        const auto& b = actual.objects[k];
        if (!(a == b))
            report("object " + std::to_string(k) + ": " + RectText(a.bounds) + " anchor " +
                   std::to_string(a.anchorState) + " offset " + std::to_string(a.anchorOffset) + " vs " +
                   RectText(b.bounds) + " anchor " + std::to_string(b.anchorState) + " offset " +
                   std::to_string(b.anchorOffset));
    }
    if (reported > maxReported) out += "... " + std::to_string(reported - maxReported) + " more\n";
    return out;
}

std::vector<std::string> CheckLayoutInvariants(CDocBody& body)
{
    std::vector<std::string> faults;
    const std::vector<CLaidOutLine> lines = CollectLines(body);
    std::vector<plat::Rect> wrapAreas;
    for (int k = 0; k < body.GetObjectCount(); ++k) {
        plat::Rect area = body.GetObject(k)->m_bounds;
        // Wrap areas are widened only to the sides; their top and bottom stay the object's own.
        area.left -= CDocBody::kRegionGap;
        area.right += CDocBody::kRegionGap;
        wrapAreas.push_back(area);
    }
    auto lineText = [&](const CLaidOutLine& line) {
        return "line of items " + std::to_string(line.from) + "-" + std::to_string(line.to - 1) + " " +
               RectText(line.box);
    };
    std::vector<std::vector<const CLaidOutLine*>> byPage(CDocBody::kMaxPages);
    for (const CLaidOutLine& line : lines) {
        const int page = PageOfLine(body, line.box.top);
        // Overflow lines have no text area and are not checked.
        if (page >= CDocBody::kMaxPages) continue;
        const plat::Rect& text = body.GetPageFrame(page).m_rect;
        if (!Holds(text, line.box))
            faults.push_back(lineText(line) + " crosses the text area " + RectText(text) + " of page " +
                             std::to_string(page + 1));
        // An object shapes the text it meets: one wholly in a margin holds no line off.
        for (size_t k = 0; k < wrapAreas.size(); ++k)
            if (Overlaps(line.box, wrapAreas[k]) && Overlaps(body.GetObject(static_cast<int>(k))->m_bounds, text))
                faults.push_back(lineText(line) + " overlaps the wrap area " + RectText(wrapAreas[k]) + " of object " +
                                 std::to_string(k));
        // Each line is tested only against the earlier lines of its page, so every overlapping
        // pair is reported once, by the later line.
        for (const CLaidOutLine* other : byPage[static_cast<size_t>(page)])
            if (Overlaps(line.box, other->box)) faults.push_back(lineText(line) + " overlaps the " + lineText(*other));
        // The pointers stay valid because lines is never resized after CollectLines fills it.
        byPage[static_cast<size_t>(page)].push_back(&line);
    }
    return faults;
}
