#include "document/doc_body.h"

#include <numeric>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <memory>
#include <numeric>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "document/doc_context.h"
#include "document/doc_header.h"
#include "document/float_object.h"
#include "document/format_state.h"
#include "document/line_layout.h"
#include "document/page_object_list.h"
#include "document/table_build_target.h"
#include "document/table_pages.h"
#include "document/text_item.h"
#include "document/units.h"
#include "platform/base/saturate.h"
#include "platform/file/file.h"

namespace {

// Line-spacing code of a new body's paragraphs.
constexpr std::uint8_t kBodySpacing = 2;
constexpr int kDeskMargin = CDocContext::kDeskMargin;


} // namespace

struct CDocBody::StandingObject {
    plat::Rect bounds;
    std::uint8_t anchorState;
    AnchorName anchorName;
    std::int32_t anchorOffset;
    // Where the paragraph end of that name stands (INT32_MIN: none does).
    std::int32_t endTop;
    std::int32_t endLeft;
    bool operator==(const StandingObject&) const = default;
};

// The paragraph ends anchoring reads: every one in flow order, and every one by name (the
// first of a name wins). Their places are read when they are used, so the index holds
// for as long as no paragraph end comes into the body or leaves it.
struct CDocBody::ParaEndIndex {
    std::uint64_t edits = 0; // the body's paragraph-end edits when it was gathered
    std::vector<const CParaEndItem*> ends;
    std::unordered_map<String, const CParaEndItem*> byName;
    // Changes whenever byName drops an end or gives a name another one, and differs
    // between indexes: an end looked up under an unchanged stamp is still the one.
    std::uint64_t stamp = NewStamp();

    void Restamp() { stamp = NewStamp(); }
    static std::uint64_t NewStamp()
    {
        static std::atomic<std::uint64_t> next{0};
        return ++next;
    }
};

CDocBody::CDocBody(CDocContext* doc)
    : CTextFlow(doc, nullptr, kNodeBody), m_regionCursor(m_regions.end()),
      m_objects(std::make_unique<CPageObjectList>(doc, this))
{
    CParaFormat para = GetRunningParaFormat();
    para.m_align = kAlignJustify;
    para.m_spacing = kBodySpacing;
    SetRunningParaFormat(para);
    if (CFormatState* state = doc ? doc->GetFormatState() : nullptr) state->SetFocusObject(this);
    AppendFinalParaEnd();
    SetSelection(CTextPos(0, m_name), CTextPos(0, m_name));

    SetGeometryFromDocument();
    BuildPageRegions();
    RelayoutWhole();
}

void CDocBody::SetGeometryFromDocument()
{
    const CDocContext* doc = GetDoc();
    const plat::Rect m = doc ? doc->GetMargins() : CDocHeader::NewDocument().GetMargins();
    const plat::Size paper = doc ? doc->GetPaperSize() : CDocHeader::NewDocument().GetPaperSize();
    SetPageGeometry(m.left, m.top, m.right, m.bottom, paper.cx, paper.cy);
}

CDocBody::~CDocBody()
{
    ClearRegions();
    m_objects->RemoveAll();
    m_objects.reset();
}

// ---- page frames and free regions ----

void CDocBody::SetPageGeometry(int marginLeft, int marginTop, int marginRight, int marginBottom, int paperWidth,
                               int paperHeight)
{
    const std::int64_t ml = MmToTwips(marginLeft);
    const std::int64_t mt = MmToTwips(marginTop);
    const std::int64_t mr = MmToTwips(marginRight);
    const std::int64_t mb = MmToTwips(marginBottom);
    m_paperWidth = MmToTwips(paperWidth);
    m_paperHeight = MmToTwips(paperHeight);
    const std::int64_t w = m_paperWidth;
    const std::int64_t h = m_paperHeight;
    const std::int32_t left = plat::SaturateI32(ml + kDeskMargin);
    const std::int32_t right = plat::SaturateI32(w - mr + kDeskMargin);
    for (int i = 0; i < kMaxPages; ++i) {
        const std::int64_t pageTop = i * (h + kDeskMargin) + kDeskMargin;
        m_frames[static_cast<size_t>(i)] =
            CPageRegion(plat::Rect(left, plat::SaturateI32(pageTop + mt), right, plat::SaturateI32(pageTop + h - mb)), i);
    }
    // The regions and the layout stand on the old frames until they are built again.
    m_regionsBuilt = false;
    m_layoutWhole = false;
    const std::int64_t overflowTop = kMaxPages * (h + kDeskMargin) + kDeskMargin + mt;
    m_frames[kOverflowFrame] =
        CPageRegion(plat::Rect(left, plat::SaturateI32(overflowTop), right, kOverflowBottom), kOverflowFrame);
    m_framesInOrder = ComputeFramesInOrder();
}

plat::Rect CDocBody::GetPageRect(int i) const
{
    const std::int64_t top = std::int64_t(i) * (m_paperHeight + kDeskMargin) + kDeskMargin;
    return plat::Rect(kDeskMargin, plat::SaturateI32(top), plat::SaturateI32(std::int64_t(m_paperWidth) + kDeskMargin),
                      plat::SaturateI32(top + m_paperHeight));
}

void CDocBody::ClearRegions()
{
    m_regions.clear();
    m_regionsStamp = NewRegionsStamp();
    m_regionCursor = m_regions.end();
    m_regionsBuilt = false;
    m_layoutWhole = false;
}

bool CDocBody::FramesInOrder() const
{
    return m_framesInOrder;
}

bool CDocBody::ComputeFramesInOrder() const
{
    // Each frame tall enough for any line's half gap, and below the one before it: then a
    // line's top tells the frame it lies in, and a box meets a run of frames in a row.
    for (int i = 0; i <= kOverflowFrame; ++i) {
        const plat::Rect& r = m_frames[static_cast<size_t>(i)].m_rect;
        if (std::int64_t(r.bottom) - r.top <= kMinRegionHeight) return false;
        if (i > 0 && r.top <= m_frames[static_cast<size_t>(i - 1)].m_rect.bottom) return false;
    }
    return true;
}

template <class Visit>
void CDocBody::ForFramesMeeting(const plat::Rect& box, bool inOrder, Visit visit) const
{
    int i = 0;
    if (inOrder) {
        // The first frame whose bottom lies below the box's top.
        int hi = kOverflowFrame + 1;
        while (i < hi) {
            const int mid = i + (hi - i) / 2;
            if (m_frames[static_cast<size_t>(mid)].m_rect.bottom <= box.top) i = mid + 1;
            else hi = mid;
        }
    }
    for (; i <= kOverflowFrame; ++i) {
        const plat::Rect& frame = m_frames[static_cast<size_t>(i)].m_rect;
        if (inOrder && frame.top >= box.bottom) break;
        if (!frame.Intersect(box).IsEmpty()) visit(i);
    }
}

void CDocBody::CutRegions(std::vector<plat::Rect>& rects, const plat::Rect& o, int wrap) const
{
    // A frame cut by many objects holds many fragments: they are cut as plain rectangles
    // in a row, each replaced in its place by its fragments (top, left, right, bottom),
    // which this object does not cut again; later objects cut them.
    // A fragment is cut from where its sides stood before they were held off the objects
    // they face: one whose side ends within the gap of this object is cut by it too, so the
    // text keeps the gap from every object beside it, and its pieces are held off those
    // objects once, as it was. The text beside an object is as wide whatever stands above or
    // below it: an object put below the lines before its paragraph end leaves them as they
    // ran, and has one place to rest.
    const plat::Rect& frame = m_frames[0].m_rect;
    std::vector<plat::Rect> out;
    out.reserve(rects.size() + 4);
    auto keep = [&](int l, int t, int rt, int b) {
        plat::Rect piece(l, t, rt, b);
        if (FitRegion(piece)) out.push_back(piece);
    };
    for (const plat::Rect& fragment : rects) {
        plat::Rect r = fragment;
        if (r.left != frame.left) r.left -= kRegionGap;
        if (r.right != frame.right) r.right += kRegionGap;
        const plat::Rect in = r.Intersect(o);
        if (in.IsEmpty()) {
            out.push_back(fragment);
            continue;
        }
        if (r.top != in.top && r.left != r.right) keep(r.left, r.top, r.right, in.top);
        if (in.top != in.bottom && r.left != in.left && (wrap == kWrapLeft || wrap == kWrapBoth))
            keep(r.left, in.top, in.left, in.bottom);
        if (in.top != in.bottom && in.right != r.right && (wrap == kWrapRight || wrap == kWrapBoth))
            keep(in.right, in.top, r.right, in.bottom);
        if (in.bottom != r.bottom && r.left != r.right) keep(r.left, in.bottom, r.right, r.bottom);
    }
    rects.swap(out);
}

void CDocBody::PutFrameRegions(int frame, const std::vector<plat::Rect>& rects, RegionList::iterator at)
{
    m_regionsStamp = NewRegionsStamp();
    for (const plat::Rect& r : rects) m_regions.insert(at, std::make_unique<CPageRegion>(r, frame));
}

void CDocBody::BuildRegionsOfFrames(const std::vector<bool>* only)
{
    // A frame's fragments lie inside it, so each frame is cut by the objects that meet it,
    // in the order of their places, on its own: the list comes out as cutting every region
    // by every object would leave it, for the cost of the frames each object meets.
    const bool inOrder = FramesInOrder();
    std::vector<std::pair<int, int>> cuts; // (frame, object), by frame and then place
    std::vector<RegionSource> sources;
    sources.reserve(static_cast<size_t>(m_objects->GetCount()));
    for (int k = 0; k < m_objects->GetCount(); ++k) {
        sources.push_back({RegionBox(k), m_objects->GetObject(k)->m_wrapMode});
        ForFramesMeeting(sources.back().bounds, inOrder, [&](int frame) {
            if (!only || (*only)[static_cast<size_t>(frame)]) cuts.emplace_back(frame, k);
        });
    }
    std::stable_sort(cuts.begin(), cuts.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        return sources[static_cast<size_t>(a.second)].CutsBefore(sources[static_cast<size_t>(b.second)]);
    });

    auto at = m_regions.begin();
    auto cut = cuts.begin();
    for (int i = 0; i <= kOverflowFrame; ++i) {
        if (only && !(*only)[static_cast<size_t>(i)]) continue;
        // The frame's old regions make way for the new ones in their place.
        while (at != m_regions.end() && (*at)->m_page < i) ++at;
        while (at != m_regions.end() && (*at)->m_page == i) at = m_regions.erase(at);
        m_regionsStamp = NewRegionsStamp();
        std::vector<plat::Rect> rects{m_frames[static_cast<size_t>(i)].m_rect};
        for (; cut != cuts.end() && cut->first == i; ++cut) {
            const RegionSource& source = sources[static_cast<size_t>(cut->second)];
            CutRegions(rects, source.bounds, source.wrap);
        }
        PutFrameRegions(i, rects, at);
    }
    m_regionCursor = m_regions.begin();
    m_regionSources = std::move(sources);
    m_regionsBuilt = true;
    m_underTop.clear();
}

void CDocBody::BuildPageRegions()
{
    m_regions.clear();
    m_regionsStamp = NewRegionsStamp();
    BuildRegionsOfFrames(nullptr);
    m_layoutWhole = false;
}

void CDocBody::UpdatePageRegions()
{
    int first = 0;
    int last = 0;
    if (!RebuildChangedRegions(first, last)) {
        BuildPageRegions();
        return;
    }
    m_layoutWhole = false;
}

bool CDocBody::RebuildChangedRegions(int& first, int& last, std::vector<plat::Rect>* firstBefore)
{
    // Only a list that is what the last build left, over frames that are in order, is
    // mended frame by frame; and only for objects that kept their wrap modes. A frame
    // that no changed place in the stacking order meets, before or now, is cut by the
    // same boxes in the same order as at the last build: objects added on top or taken
    // from the top change the frames they meet and no others.
    const int count = m_objects->GetCount();
    const int built = static_cast<int>(m_regionSources.size());
    if (!m_regionsBuilt || !FramesInOrder()) return false;
    std::vector<bool> changed(kOverflowFrame + 1, false);
    first = kOverflowFrame + 1;
    last = -1;
    auto mark = [&](int frame) {
        changed[static_cast<size_t>(frame)] = true;
        first = std::min(first, frame);
        last = std::max(last, frame);
    };
    bool onlyAdded = count >= built; // objects came on top and none else changed
    int moved = 0;                   // how many kept objects changed their boxes
    bool topBoxMoved = false;
    for (int k = 0; k < std::min(count, built); ++k) {
        const CFloatObject* object = m_objects->GetObject(k);
        const RegionSource& was = m_regionSources[static_cast<size_t>(k)];
        if (object->m_wrapMode != was.wrap) return false;
        const plat::Rect box = RegionBox(k);
        if (box == was.bounds) continue;
        onlyAdded = false;
        ++moved;
        topBoxMoved = k == count - 1;
        ForFramesMeeting(was.bounds, true, mark);
        ForFramesMeeting(box, true, mark);
    }
    // The object on top moved alone: its frames are cut again from what lay under it.
    const bool topMoved = count == built && moved == 1 && count > 0 && !m_underTop.empty() && topBoxMoved &&
                          CutLastWhereTheyStand(count - 1);
    onlyAdded = onlyAdded && CutLastWhereTheyStand(built);
    for (int k = built; k < count; ++k) ForFramesMeeting(RegionBox(k), true, mark);
    for (int k = count; k < built; ++k) ForFramesMeeting(m_regionSources[static_cast<size_t>(k)].bounds, true, mark);
    if (last >= 0) {
        if (firstBefore) *firstBefore = RegionsOfFrame(first);
        if (onlyAdded) {
            CutRegionsByAdded(built);
        } else if (topMoved) {
            for (const auto& [frame, rects] : m_underTop) {
                auto at = m_regions.end();
                TakeFrameRegions(frame, at);
                PutFrameRegions(frame, rects, at);
            }
            m_underTop.clear();
            m_regionSources.pop_back();
            CutRegionsByAdded(count - 1);
        } else {
            BuildRegionsOfFrames(&changed);
        }
    }
    m_regionCursor = m_regions.begin();
    return true;
}

CDocBody::RegionList::iterator CDocBody::FirstRegionOf(int frame)
{
    // The list runs by frame: a frame in its later half (where an import or a paste at
    // the end places its objects) is looked for from the end.
    if (!m_regions.empty() && frame > m_regions.back()->m_page / 2) {
        auto at = m_regions.end();
        while (at != m_regions.begin() && (*std::prev(at))->m_page >= frame) --at;
        return at;
    }
    auto at = m_regions.begin();
    while (at != m_regions.end() && (*at)->m_page < frame) ++at;
    return at;
}

CDocBody::RegionList CDocBody::TakeFrameRegions(int frame, RegionList::iterator& at)
{
    const auto begin = FirstRegionOf(frame);
    at = begin;
    while (at != m_regions.end() && (*at)->m_page == frame) ++at;
    RegionList taken;
    taken.splice(taken.end(), m_regions, begin, at);
    m_regionsStamp = NewRegionsStamp();
    return taken;
}

CDocBody::RegionList::iterator CDocBody::FirstRegionFrom(std::int64_t y)
{
    // The first frame whose bottom reaches y.
    int frame = 0;
    for (int hi = kOverflowFrame + 1; frame < hi;) {
        const int mid = frame + (hi - frame) / 2;
        if (m_frames[static_cast<size_t>(mid)].m_rect.bottom < y) frame = mid + 1;
        else hi = mid;
    }
    return FirstRegionOf(frame);
}

void CDocBody::CutRegionsByAdded(int from)
{
    // Objects on top of the stacking order that cut their frames last where they stand: the
    // regions of the frames they meet are cut by them, as a build would cut them after all
    // the others.
    // What the top one cut is kept, so that moving it alone starts again from there.
    const int count = m_objects->GetCount();
    m_underTop.clear();
    for (int k = from; k < count; ++k) {
        const RegionSource source{RegionBox(k), m_objects->GetObject(k)->m_wrapMode};
        ForFramesMeeting(source.bounds, true, [&](int frame) {
            auto at = m_regions.end();
            std::vector<plat::Rect> rects;
            for (const auto& r : TakeFrameRegions(frame, at)) rects.push_back(r->m_rect);
            if (k == count - 1) m_underTop.emplace_back(frame, rects);
            CutRegions(rects, source.bounds, source.wrap);
            PutFrameRegions(frame, rects, at);
        });
        m_regionSources.push_back(source);
    }
}

bool CDocBody::RegionSource::CutsBefore(const RegionSource& other) const
{
    return std::tie(bounds.top, bounds.left, bounds.bottom, bounds.right, wrap) <
           std::tie(other.bounds.top, other.bounds.left, other.bounds.bottom, other.bounds.right, other.wrap);
}

bool CDocBody::CutLastWhereTheyStand(int from) const
{
    const int count = m_objects->GetCount();
    auto sourceOf = [&](int k) {
        return k < from ? m_regionSources[static_cast<size_t>(k)]
                        : RegionSource{RegionBox(k), m_objects->GetObject(k)->m_wrapMode};
    };
    for (int k = from; k < count; ++k) {
        const RegionSource source = sourceOf(k);
        int first = kOverflowFrame + 1, last = -1;
        ForFramesMeeting(source.bounds, true, [&](int frame) {
            first = std::min(first, frame);
            last = std::max(last, frame);
        });
        for (int j = 0; j < k; ++j) {
            const RegionSource other = sourceOf(j);
            if (!source.CutsBefore(other)) continue;
            bool shared = false;
            ForFramesMeeting(other.bounds, true, [&](int frame) { shared = shared || (frame >= first && frame <= last); });
            if (shared) return false;
        }
    }
    return true;
}

std::vector<plat::Rect> CDocBody::RegionsOfFrame(int frame) const
{
    std::vector<plat::Rect> rects;
    for (const auto& region : m_regions) {
        if (region->m_page < frame) continue;
        if (region->m_page > frame) break;
        rects.push_back(region->m_rect);
    }
    return rects;
}

CDocBody::KeptLines CDocBody::FirstChangedLine(int frame, const std::vector<plat::Rect>& before) const
{
    // The frame's regions now and at the last layout agree up to a first pair that
    // differs. Text poured into the regions before that pair lies as it did; so do the
    // lines of its old region that fit the new one too, when the two share their top and
    // sides (a line is broken by the width alone).
    const std::vector<plat::Rect> after = RegionsOfFrame(frame);
    const int frameTop = m_frames[static_cast<size_t>(frame)].m_rect.top;
    const KeptLines none{frameTop, frameTop};
    std::size_t p = 0;
    while (p < before.size() && p < after.size() && before[p] == after[p]) ++p;
    if (p >= before.size()) return none; // what followed those regions went on to later frames
    const plat::Rect& was = before[p];
    KeptLines kept{was.top, was.top};
    if (p < after.size() && after[p].top == was.top && after[p].left == was.left && after[p].right == was.right)
        kept.bottom = std::min(was.bottom, after[p].bottom);
    // The text of the regions after `was` follows it and must count as changed: only
    // when they lie below what is kept (a region beside another object may begin higher).
    for (std::size_t k = p + 1; k < before.size(); ++k)
        if (before[k].top < kept.bottom) return none;
    return kept;
}

bool CDocBody::FitRegion(plat::Rect& r) const
{
    if (std::int64_t(r.right) - r.left <= kMinRegionWidth || std::int64_t(r.bottom) - r.top <= kMinRegionHeight)
        return false;
    // Every frame has the same sides; a side that is not the frame's faces an object.
    const plat::Rect& frame = m_frames[0].m_rect;
    if (r.left != frame.left) r.left += kRegionGap;
    if (r.right != frame.right) r.right -= kRegionGap;
    return true;
}

void CDocBody::InsertRegion(CPageRegion* after, std::unique_ptr<CPageRegion> region)
{
    auto it = m_regions.end();
    if (after) {
        it = std::find_if(m_regions.begin(), m_regions.end(), [after](const auto& r) { return r.get() == after; });
        if (it == m_regions.end()) return; // not one of ours
    }
    m_regionsBuilt = false;
    m_layoutWhole = false;
    if (!FitRegion(region->m_rect)) return;
    m_regionsStamp = NewRegionsStamp();
    if (it == m_regions.end()) m_regions.push_back(std::move(region));
    else m_regions.insert(std::next(it), std::move(region));
}

CPageRegion* CDocBody::GetFirstRegion()
{
    m_regionCursor = m_regions.begin();
    return m_regionCursor == m_regions.end() ? nullptr : m_regionCursor->get();
}

CPageRegion* CDocBody::GetNextRegion()
{
    if (m_regionCursor == m_regions.end()) return nullptr;
    ++m_regionCursor;
    return m_regionCursor == m_regions.end() ? nullptr : m_regionCursor->get();
}

// ---- pages ----

bool CDocBody::PageCountChanged()
{
    const bool changed = m_pageCount != m_prevPageCount;
    m_prevPageCount = m_pageCount;
    return changed;
}

void CDocBody::RecalcPageCount()
{
    int count = kMaxPages;
    if (GetCount() > 0) {
        // The page of the frame that holds the last line. A line outside every frame (not
        // laid out yet, above the first) counts the page it lies on, and one below the
        // last page's text lies in the overflow and counts all 500. Its place is read with
        // its pending move rather than by applying the moves of all the text before it.
        const int y = PlacedLineTop(GetCount() - 1);
        for (int i = 0; i < kMaxPages; ++i) {
            if (y <= m_frames[static_cast<size_t>(i)].m_rect.bottom) {
                count = i > 0 && y <= GetPageRect(i - 1).bottom ? i : i + 1;
                break;
            }
        }
    }
    // Page tops go down the desk as the page number grows, unless a paper height below
    // -200 twips (from a damaged file) turns them round: then each is tried in turn.
    const bool topsGrow = std::int64_t(m_paperHeight) + kDeskMargin >= 0;
    // An object needs the pages above the first page top at or below its bottom; one
    // ending on the last page needs all 500, and one reaching further adds nothing.
    if (topsGrow) {
        // Then the pages an object needs grow with its bottom: the lowest bottom that does
        // not reach past the last page decides, found once for all the objects.
        const int lastTop = GetPageRect(kMaxPages).top;
        std::optional<int> lowest;
        for (int k = 0; k < m_objects->GetCount(); ++k) {
            const int bottom = m_objects->GetObject(k)->m_bounds.bottom;
            if (bottom <= lastTop && (!lowest || bottom > *lowest)) lowest = bottom;
        }
        if (lowest) {
            int lo = 0, hi = kMaxPages; // the first page top at or below it
            while (lo < hi) {
                const int mid = lo + (hi - lo) / 2;
                if (*lowest > GetPageRect(mid).top) lo = mid + 1;
                else hi = mid;
            }
            count = std::max(count, std::max(lo, 1));
        }
        m_pageCount = static_cast<std::uint16_t>(std::clamp(count, 1, kMaxPages));
        return;
    }
    for (int k = 0; k < m_objects->GetCount(); ++k) {
        const int bottom = m_objects->GetObject(k)->m_bounds.bottom;
        int j = 0;
        while (j <= kMaxPages && bottom > GetPageRect(j).top) ++j;
        if (j <= kMaxPages) count = std::max(count, std::max(j, 1));
    }
    m_pageCount = static_cast<std::uint16_t>(std::clamp(count, 1, kMaxPages));
}

int CDocBody::GetContentBottom() const
{
    std::int64_t bottom = 0;
    if (const CTextItem* last = GetCount() > 0 ? StoredItemAt(GetCount() - 1) : nullptr) {
        int until = 0;
        bottom = std::int64_t(last->GetTop()) + PendingMoveAt(GetCount() - 1, until) + last->GetHeight() + kRegionGap;
    }
    for (int k = 0; k < m_objects->GetCount(); ++k)
        bottom = std::max<std::int64_t>(bottom, m_objects->GetObject(k)->m_bounds.bottom);
    return plat::SaturateI32(bottom);
}

// ---- anchoring ----

const CDocBody::ParaEndIndex& CDocBody::IndexParaEnds() const
{
    static_assert(kFirstParaEndType == kItemParaPageBreak && kLastParaEndType == kItemParaEnd);
    if (m_paraEnds && m_paraEnds->edits == GetParaEndEdits()) return *m_paraEnds;
    // One paragraph end typed or taken away (Enter, a backspace over one) is put into the
    // index or taken out of it.
    if (m_paraEnds && m_paraEnds->edits + 1 == GetParaEndEdits() && UpdateParaEnds(*m_paraEnds)) {
        m_paraEnds->edits = GetParaEndEdits();
        return *m_paraEnds;
    }
    auto index = std::make_unique<ParaEndIndex>();
    index->edits = GetParaEndEdits();
    if (m_paraEnds) {
        // About as many as the last time.
        index->ends.reserve(m_paraEnds->ends.size() + 1);
        index->byName.reserve(m_paraEnds->byName.size() + 1);
    }
    for (int i = 0; i < GetCount(); ++i) {
        // The type field first: a dynamic_cast on each of a million items costs more than
        // the rest of a keystroke.
        if (const CParaEndItem* end = IndexedParaEnd(i)) {
            index->ends.push_back(end);
            index->byName.emplace(end->GetName(), end);
        }
    }
    m_paraEnds = std::move(index);
    return *m_paraEnds;
}

const CParaEndItem* CDocBody::IndexedParaEnd(int i) const
{
    if (!IsParaEndType(ItemAt(i)->GetNodeType())) return nullptr;
    return dynamic_cast<const CParaEndItem*>(ItemAt(i));
}

bool CDocBody::UpdateParaEnds(ParaEndIndex& index) const
{
    const ParaEdit& edit = GetLastParaEndEdit();
    if (!edit.node) return false;
    auto position = [&index](const CDocNode* node) {
        return std::find(index.ends.begin(), index.ends.end(), node) - index.ends.begin();
    };
    const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(index.ends.size());
    if (!edit.added) {
        // Only its address is left to compare.
        const std::ptrdiff_t at = position(edit.node);
        if (at == count) return true; // it was not one the index holds
        index.ends.erase(index.ends.begin() + at);
        for (auto it = index.byName.begin(); it != index.byName.end(); ++it) {
            if (it->second != edit.node) continue;
            index.Restamp();
            // The next paragraph end of that name, if any, is now the first.
            const String name = it->first;
            index.byName.erase(it);
            for (const CParaEndItem* end : index.ends) {
                if (end->GetName() == name) {
                    index.byName.emplace(name, end);
                    break;
                }
            }
            break;
        }
        return true;
    }
    // Where it came in, unless other items came or went before it since.
    if (edit.index < 0 || edit.index >= GetCount() || ItemAt(edit.index) != edit.node) return false;
    const CParaEndItem* added = IndexedParaEnd(edit.index);
    if (!added) return true;
    // It goes after the paragraph end before it, looked for back to the start of a long
    // paragraph at most.
    constexpr int kLongestWalk = 1 << 14;
    std::ptrdiff_t at = 0;
    for (int i = edit.index - 1; i >= 0; --i) {
        if (edit.index - i > kLongestWalk) return false;
        if (const CParaEndItem* before = IndexedParaEnd(i)) {
            at = position(before);
            if (at == count) return false;
            ++at;
            break;
        }
    }
    index.ends.insert(index.ends.begin() + at, added);
    const auto [named, fresh] = index.byName.emplace(added->GetName(), added);
    if (!fresh && position(named->second) > at) { // the first of a name
        named->second = added;
        index.Restamp();
    }
    return true;
}

void CDocBody::IndexInsertedParaEnds(int from, int to) const
{
    // Only an index that lacks exactly the paragraph ends of this run is brought up to
    // date; any other is gathered afresh when it is next read.
    if (!m_paraEnds || from < 0 || to > GetCount()) return;
    std::vector<const CParaEndItem*> added;
    for (int i = from; i < to; ++i)
        if (const CParaEndItem* end = IndexedParaEnd(i)) added.push_back(end);
    ParaEndIndex& index = *m_paraEnds;
    if (added.empty() || index.edits + added.size() != GetParaEndEdits()) return;
    // They go after the paragraph end before the run, looked for back to the start of a
    // long paragraph at most.
    constexpr int kLongestWalk = 1 << 14;
    auto at = index.ends.begin();
    for (int i = from - 1; i >= 0; --i) {
        if (from - i > kLongestWalk) return;
        if (const CParaEndItem* before = IndexedParaEnd(i)) {
            at = std::find(index.ends.begin(), index.ends.end(), before);
            if (at == index.ends.end()) return;
            ++at;
            break;
        }
    }
    const std::ptrdiff_t first = at - index.ends.begin();
    index.ends.insert(at, added.begin(), added.end());
    for (std::size_t k = 0; k < added.size(); ++k) {
        const auto [named, fresh] = index.byName.emplace(added[k]->GetName(), added[k]);
        if (fresh) continue;
        // The first of a name is the one the index holds by it.
        const std::ptrdiff_t held =
            std::find(index.ends.begin(), index.ends.end(), named->second) - index.ends.begin();
        if (held > first + static_cast<std::ptrdiff_t>(k)) {
            named->second = added[k];
            index.Restamp();
        }
    }
    index.edits = GetParaEndEdits();
}

namespace {

// The pieces of a table as they stand in the body's list, from `first` on. With `aside`,
// the rows pass between them for a while only: a piece that goes waits there, and comes
// back as the next piece made, with its place and anchor.
class CListedPieces : public CTablePieceRun {
public:
    CListedPieces(CPageObjectList& list, int first, int count,
                  std::vector<std::unique_ptr<CFloatObject>>* aside = nullptr)
        : m_list(list), m_first(first), m_count(count), m_aside(aside)
    {
    }
    int Count() const override { return m_count; }
    CFloatObject& Piece(int i) const override { return *m_list.GetObject(m_first + i); }
    void Insert(int i, std::unique_ptr<CFloatObject> piece) override
    {
        if (m_aside && !m_aside->empty()) {
            piece = std::move(m_aside->back());
            m_aside->pop_back();
        }
        piece->m_goesOn = i > 0;
        m_made.push_back(piece.get());
        m_list.InsertObject(m_first + i, std::move(piece));
        ++m_count;
    }
    void Erase(int i) override
    {
        CFloatObject* piece = &Piece(i);
        std::erase(m_made, piece);
        CDocContext* doc = m_list.GetDoc();
        if (CFormatState* state = doc ? doc->GetFormatState() : nullptr; state && state->m_trackedObject == piece)
            state->m_trackedObject = nullptr;
        if (m_aside)
            m_aside->emplace_back(static_cast<CFloatObject*>(m_list.Detach(m_first + i).release()));
        else
            m_list.RemoveAt(m_first + i);
        --m_count;
    }
    // Whether the piece was made while the rows passed between the pieces.
    bool Made(const CFloatObject& piece) const { return std::ranges::find(m_made, &piece) != m_made.end(); }

private:
    std::vector<const CFloatObject*> m_made;
    CPageObjectList& m_list;
    int m_first;
    int m_count;
    std::vector<std::unique_ptr<CFloatObject>>* m_aside;
};

// Where an object stands once it has moved: where it still has to move, or where it is.
plat::Rect BoxGoneTo(const CFloatObject& object)
{
    plat::Rect box = object.m_bounds;
    if (object.m_anchorState == kAnchorMustMove && !object.m_anchorName.empty())
        box.Offset(0, plat::SaturateI32(std::int64_t(object.m_targetTop) - box.top));
    return box;
}

// Whether the paragraph end stands in the region.
bool Holds(const plat::Rect& r, const CParaEndItem& end)
{
    return r.top <= end.GetTop() && end.GetTop() < r.bottom && r.left <= end.GetLeft() && end.GetLeft() <= r.right;
}

} // namespace

void CDocBody::UpdateAnchors()
{
    // Runs after every keystroke's layout: without objects there is nothing to index.
    if (m_objects->GetCount() == 0) return;
    // The index reaches the paragraph ends by address, not through the list: their places
    // must be whole.
    ApplyPendingMoves();
    const ParaEndIndex& index = IndexParaEnds();
    // How the objects stand is noted only where a run can go round: in the layouts that
    // settle and in the retries of an edit's layout. The first pass of an edit begins its
    // run, and most (a keystroke's) move nothing: they pay for no note.
    const bool noted = m_runSettles || m_anchorRetry > 0;
    std::vector<StandingObject> standing;
    if (noted) standing = Standing(index);
    // As the objects stood at a pass of this run that moved some: the text lies as it did
    // then, and the pass would move them the same way again. It deals no rows, which would
    // change the pieces' boxes at once.
    const bool goesRound = m_runSettles && std::ranges::find(m_runMoves, standing) != m_runMoves.end();
    const bool dealRows = std::exchange(m_dealRows, m_dealRows && !goesRound);
    const bool dealAll = std::exchange(m_dealAllTables, false) && !goesRound;
    const std::uint64_t attachments = m_attachments;
    for (int k = 0; k < m_objects->GetCount(); ++k) {
        CFloatObject& object = *m_objects->GetObject(k);
        // The pieces a table goes on in, as they stood before its anchor changes (a table
        // anchored afresh takes a new name, which the pieces take from it).
        const int end = object.IsTable() ? PiecesEnd(k) : k + 1;
        // Where the table went before: its pieces go on from there.
        const int wentTo = BoxGoneTo(object).top;
        if (object.m_anchorState == kAnchorNone) {
            // An object is attached where it was put (drawn, pasted, dragged, opened).
            if (object.m_followsNoneAt != object.m_bounds) AttachWhereItStands(object, index);
        } else {
            CheckAnchor(object, index, k);
        }
        // The pieces a table goes on in follow it.
        if (object.IsTable()) {
            const int piecesEnd = UpdatePieces(k, end, dealAll, wentTo);
            // A table whose rows were dealt from the top of a page's text, up the pages
            // from its paragraph end (an offset taken where the end stood far below it),
            // stays there with its end below it: an opened file anchors an object to an
            // end above it only. With no end above it left, it and its pieces follow none,
            // as in that file.
            if (StandsAboveItsEnd(k, piecesEnd) && !EndToAttach(object, index))
                AnchorAfresh(k, piecesEnd, index, true);
            k = piecesEnd - 1;
        }
    }
    m_dealRows = dealRows;
    if (goesRound) StopGoingRound(index);
    if (m_attachments != attachments) ReattachWhereCut(index);
    const bool toMove = HasObjectToMove();
    if (!goesRound && noted && toMove) m_runMoves.push_back(std::move(standing));
    // Read only when the next layout finds objects to move, as this pass leaves them.
    if (toMove) m_passLeft = Standing(index);
    else m_passLeft.clear();
}

void CDocBody::AttachWhereItStands(CFloatObject& object, const ParaEndIndex& index)
{
    AttachAnchor(object, index);
    if (object.m_anchorState == kAnchorNone) object.m_followsNoneAt = object.m_bounds;
}

void CDocBody::ReattachWhereCut(const ParaEndIndex& index)
{
    // An object the pass attached took the last end whose text its place leaves alone as
    // the objects after it in the list stood then: not attached yet, standing as fixed ones
    // do (every object of a file just opened is attached so), following an end the edit
    // took away, or following the ends they were to be stopped going round from. The
    // objects checked before it in the pass saw it so too. One of those that came to follow
    // the same end or a later one no longer shapes the text before the others' ends, one
    // that came to follow an earlier end now does: an object may cut that text then, a
    // table in pieces as any other (a whole layout would move it). It follows an end whose
    // text it leaves alone with every object attached, where it stands, rather than move at
    // the next layout (a file opened would not stay as it was saved, a layout stopped would
    // go on). A few rounds: an object attached afresh changes what the others' ends see.
    for (int round = 0; round < kReattachRounds; ++round) {
        bool changed = false;
        for (int k = 0; k < m_objects->GetCount(); ++k) {
            CFloatObject& object = *m_objects->GetObject(k);
            const int end = object.IsTable() ? PiecesEnd(k) : k + 1;
            const int first = std::exchange(k, end - 1);
            if (object.m_anchorState != kAnchorAttached) continue;
            const CParaEndItem* at = AnchorEnd(object, index);
            const int top = object.m_bounds.top;
            if (!at || CachedTopClear(object, first, *at, top) == top) continue;
            const AnchorName was = object.m_anchorName;
            AnchorAfresh(first, end, index, true);
            changed = changed || object.m_anchorName != was;
        }
        if (!changed) break;
    }
}

std::vector<CDocBody::StandingObject> CDocBody::Standing(const ParaEndIndex& index) const
{
    std::vector<StandingObject> standing;
    standing.reserve(static_cast<size_t>(m_objects->GetCount()));
    for (int k = 0; k < m_objects->GetCount(); ++k) {
        const CFloatObject& object = *m_objects->GetObject(k);
        const auto end = object.m_anchorName.empty() ? index.byName.end() : index.byName.find(object.m_anchorName.Get());
        const bool found = end != index.byName.end();
        standing.push_back({object.m_bounds, object.m_anchorState, object.m_anchorName, object.m_anchorOffset,
                            found ? end->second->GetTop() : INT32_MIN, found ? end->second->GetLeft() : INT32_MIN});
    }
    return standing;
}

bool CDocBody::StandsAboveItsEnd(int first, int end) const
{
    const CFloatObject& table = *m_objects->GetObject(first);
    if (table.m_anchorState != kAnchorAttached || !table.m_anchorEnd || table.m_anchorEnd->GetTop() < table.m_bounds.top)
        return false;
    for (int k = first + 1; k < end; ++k)
        if (m_objects->GetObject(k)->m_anchorState == kAnchorMustMove) return false;
    return true;
}

void CDocBody::AnchorAfresh(int first, int end, const ParaEndIndex& index, bool always)
{
    CFloatObject& object = *m_objects->GetObject(first);
    if (always || object.m_anchorState == kAnchorMustMove) AttachAnchor(object, index);
    if (!object.IsTable()) return;
    // Its pieces keep their places to it and take its anchor; when it follows none, they
    // follow none either.
    FollowFirstPiece(first, end, object.m_bounds.top);
    for (int i = first + 1; i < end; ++i) {
        CFloatObject& piece = *m_objects->GetObject(i);
        if (piece.m_anchorState == kAnchorMustMove) AttachAnchor(piece, index);
    }
}

bool CDocBody::GoesOnFrom(int k) const
{
    if (k <= 0 || k >= m_objects->GetCount()) return false;
    return m_objects->GetObject(k)->m_goesOn && m_objects->GetObject(k - 1)->IsTable();
}

bool CDocBody::GoesOnNextPage(int k) const
{
    return GoesOnFrom(k + 1) && m_objects->GetObject(k + 1)->m_bounds.top > m_objects->GetObject(k)->m_bounds.bottom;
}

void CDocBody::LinkPiecesByPlaces(int from)
{
    for (int k = std::max(from, 0); k < m_objects->GetCount(); ++k) {
        CFloatObject& object = *m_objects->GetObject(k);
        object.m_goesOn = k > from && PlaceLinkOf(object, *m_objects->GetObject(k - 1)) != PieceLink::kNone;
    }
}

int CDocBody::PiecesEnd(int first) const
{
    int end = first + 1;
    while (GoesOnFrom(end)) ++end;
    return end;
}

bool CDocBody::RowsReachOverNextPiece(int first, int end) const
{
    for (int k = first + 1; k < end; ++k) {
        const plat::Rect& before = m_objects->GetObject(k - 1)->m_bounds;
        // Its rows end within its box: a piece below the box is below them.
        if (before.bottom <= m_objects->GetObject(k)->m_bounds.top) continue;
        const std::int64_t rowsEnd = std::int64_t(before.top) + RowsHeight(*m_objects->GetObject(k - 1));
        const int page = PageGoneOnFrom(before.top);
        const bool pastPage = page >= 0 && rowsEnd > m_frames[static_cast<size_t>(page)].m_rect.bottom;
        if (!pastPage && rowsEnd > m_objects->GetObject(k)->m_bounds.top) return true;
    }
    return false;
}

int CDocBody::UpdatePieces(int first, int end, bool dealAll, int wentTo)
{
    CFloatObject& table = *m_objects->GetObject(first);
    const bool anchored = table.m_anchorState != kAnchorNone && !table.m_anchorName.empty() && table.m_anchorEnd;
    // Rows grown since they were dealt (a file may keep them so) reach over the piece going
    // on below them on their page: dealt again, the pieces after them go down.
    if (end - first > 1 && RowsReachOverNextPiece(first, end)) table.m_rowsDue = true;
    if (anchored && !dealAll && table.m_anchorState == kAnchorMustMove && table.m_targetTop == table.m_dealtFrom &&
        table.m_bounds.top == table.m_dealtTop) {
        // Dealt from there already (a table that starts the page after its paragraph's).
        table.m_anchorState = kAnchorAttached;
        table.m_targetTop = 0;
        table.m_rowsDue = false;
    } else if (anchored && (dealAll || table.m_rowsDue || table.m_anchorState == kAnchorMustMove)) {
        if (m_dealRows) return DealPieces(first, end, wentTo);
        // Dealt at a later pass that deals rows (the next layout's first), as the table still
        // has to move: until then it goes where it went, its pieces with it, so that they
        // still go on from each other there (a shift by part of a page would part them from
        // the page tops they were dealt to).
        table.m_rowsDue = true;
        if (table.m_anchorState == kAnchorMustMove) table.m_targetTop = wentTo;
    }
    FollowFirstPiece(first, end, wentTo);
    return end;
}

int CDocBody::DealPieces(int first, int end, int wentTo)
{
    CListedPieces run(*m_objects, first, end - first);
    CFloatObject& table = run.Piece(0);
    table.m_rowsDue = false;
    const std::vector<int> heights = RowHeightsOfPieces(run, 0, run.Count());
    const CTableBuildTarget* build = table.GetTableRows();
    if (heights.empty() || !build) {
        FollowFirstPiece(first, end, wentTo);
        return end;
    }
    const std::vector<int> own = build->GetRowHeights();
    const std::int64_t margins =
        std::max<std::int64_t>(0, table.m_height - std::accumulate(own.begin(), own.end(), std::int64_t(0)));
    const std::int64_t top = table.m_anchorState == kAnchorMustMove ? table.m_targetTop : table.m_bounds.top;
    CTableDeal deal = DealTableRows(*this, heights, margins, top, build->GetMaxRows());
    table.m_dealtFrom = plat::SaturateI32(top);
    table.m_dealtTop = deal.pieces.empty() ? INT32_MIN : plat::SaturateI32(deal.pieces.front().top);
    std::vector<int> rows;
    bool same = static_cast<int>(deal.pieces.size()) == run.Count();
    for (std::size_t i = 0; i < deal.pieces.size(); ++i) {
        rows.push_back(deal.pieces[i].rows);
        if (!same) continue;
        const CFloatObject& piece = run.Piece(static_cast<int>(i));
        const CTableBuildTarget* rowsOf = piece.GetTableRows();
        same = piece.m_bounds.top == deal.pieces[i].top && rowsOf && rowsOf->CountRows() == deal.pieces[i].rows;
    }
    if (same) {
        // Where the rows already stand: nothing moves.
        if (table.m_anchorState == kAnchorMustMove) {
            table.m_anchorState = kAnchorAttached;
            table.m_targetTop = 0;
        }
        FollowFirstPiece(first, end, wentTo);
        return end;
    }
    // The pieces that stay are known by themselves: the sharing may drop one in the middle
    // and make one at the end, which then stands where another stood before.
    std::vector<std::pair<const CFloatObject*, plat::Rect>> before;
    for (int i = 0; i < run.Count(); ++i) before.emplace_back(&run.Piece(i), run.Piece(i).m_bounds);
    if (!ShareRows(run, rows)) {
        // Rows that cannot pass between the pieces (a cell's column grew in one of them)
        // stay in theirs: the pieces go where pieces holding them are placed from the
        // table's top, each going on at the top of a page as dealt ones do, not by how far
        // the first moved (which would leave a piece part of the way down its page).
        std::vector<int> counts;
        for (int i = 0; i < run.Count(); ++i) counts.push_back(run.Piece(i).GetTableRows()->CountRows());
        deal = PlaceTableRows(*this, heights, counts, margins, top, build->GetMaxRows());
        if (static_cast<int>(deal.pieces.size()) != run.Count()) {
            FollowFirstPiece(first, end, wentTo);
            return end;
        }
        table.m_dealtTop = plat::SaturateI32(deal.pieces.front().top);
    }
    const int left = table.m_bounds.left;
    for (int i = 0; i < run.Count(); ++i) {
        CFloatObject& piece = run.Piece(i);
        const int target = plat::SaturateI32(deal.pieces[static_cast<size_t>(i)].top);
        const bool made = run.Made(piece);
        // A new piece stands where it goes; every piece that changed moves (by nothing, when
        // only its rows changed), so that the text is laid out again around it.
        if (made) piece.PlaceBox(left, target, piece.m_width, piece.m_height);
        if (i > 0) CopyAnchor(piece, table, target);
        const auto was = std::ranges::find(before, &piece, &std::pair<const CFloatObject*, plat::Rect>::first);
        const bool changed = made || was == before.end() || piece.m_bounds != was->second || piece.m_bounds.top != target;
        piece.m_anchorState = changed ? kAnchorMustMove : kAnchorAttached;
        piece.m_targetTop = target;
    }
    return first + run.Count();
}

std::function<void()> CDocBody::ReadObjectPlaces(plat::Archive& ar, int kept,
                                                const std::function<void(plat::Archive&, CFloatObject&)>& readKept)
{
    using plat::ArchiveException;
    using Places = std::vector<CPageObjectList::PlaceRecord>;
    // Each object of the list against its record; a table's pieces, whose rows may have
    // passed between them since, against the records that hold as many rows: the shortest
    // runs of tables of its columns, in the list and in the record, that hold as many. The
    // runs are found by the rows alone, not by the links the pieces hold (m_goesOn): a run
    // by the links is the whole table, whose rows cannot always pass back between its
    // pieces as the record has them.
    struct Unit {
        int first, end;     // in the list
        int from, to;       // in the record
    };
    // The units as far as the records go: false when they end before the list does.
    auto match = [this](const Places& places, std::vector<Unit>& units) {
        const int count = m_objects->GetCount(), size = static_cast<int>(places.size());
        int i = 0, j = 0;
        while (i < count) {
            if (j >= size) return false;
            const CFloatObject& object = *m_objects->GetObject(i);
            if (places[static_cast<size_t>(j)].type != object.GetNodeType())
                throw ArchiveException(ArchiveException::kBadClass, "undo object type");
            const CTableBuildTarget* table = object.GetTableRows();
            if (!table) {
                units.push_back({i, i + 1, j, j + 1});
                ++i;
                ++j;
                continue;
            }
            auto recordedRows = [&](int k) {
                const std::int32_t r = places[static_cast<size_t>(k)].rows;
                if (r < 0 || r > table->GetMaxRows()) throw ArchiveException(ArchiveException::kBadIndex, "undo table rows");
                return r;
            };
            int end = i + 1, to = j + 1;
            std::int64_t rows = table->CountRows(), recorded = recordedRows(j);
            while (rows != recorded) {
                if (rows < recorded) {
                    const CFloatObject* next = end < count ? m_objects->GetObject(end) : nullptr;
                    if (!next || next->GetNodeType() != object.GetNodeType() || !table->SharesColumnsWith(*next))
                        throw ArchiveException(ArchiveException::kBadIndex, "undo table rows");
                    rows += next->GetTableRows()->CountRows();
                    ++end;
                } else {
                    if (to >= size) return false;
                    if (places[static_cast<size_t>(to)].type != object.GetNodeType())
                        throw ArchiveException(ArchiveException::kBadIndex, "undo table rows");
                    const std::int32_t r = recordedRows(to);
                    if (r < 1) throw ArchiveException(ArchiveException::kBadIndex, "undo table rows");
                    recorded += r;
                    ++to;
                }
            }
            units.push_back({i, end, j, to});
            i = end;
            j = to;
        }
        if (j != size) throw ArchiveException(ArchiveException::kBadIndex, "undo object count");
        return true;
    };
    // The object of the list the kept entry stands for, found as the entries before it are
    // matched: in the unit that holds the entry, as far into it.
    int keptAt = -1;
    // Pieces made for the record's rows while its part is read, the kept one among them:
    // they wait aside and come back when the places are put back, the first made first.
    auto aside = std::make_shared<std::vector<std::unique_ptr<CFloatObject>>>();
    auto places = std::make_shared<Places>(m_objects->ReadPlaces(ar, kept, [&](plat::Archive& in, const Places& read) {
        std::vector<Unit> before;
        match(read, before);
        Unit unit{0, 0, 0, 0};
        if (!before.empty()) {
            const Unit& last = before.back();
            unit = last.to > kept ? last : Unit{last.end, last.end, last.to, last.to};
        }
        keptAt = unit.first + kept - unit.from;
        // A later layout may have dealt the table's rows into other pieces than the record
        // has them: the pieces up to the kept one take the record's rows while its part is
        // read against it, and their own again after, so that the part's record meets the
        // piece it was taken of and nothing changes yet.
        std::vector<int> recorded, held;
        std::vector<const CFloatObject*> run;
        std::int64_t want = 0, have = 0;
        for (int k = unit.from; k <= kept; ++k) {
            recorded.push_back(read[static_cast<size_t>(k)].rows);
            want += recorded.back();
        }
        const CFloatObject* head = m_objects->GetObject(unit.first);
        const CTableBuildTarget* table = head ? head->GetTableRows() : nullptr;
        for (int i = unit.first; table && have < want && i < m_objects->GetCount(); ++i) {
            const CFloatObject* piece = m_objects->GetObject(i);
            if (piece->GetNodeType() != head->GetNodeType() || (i > unit.first && !table->SharesColumnsWith(*piece)))
                break;
            run.push_back(piece);
            held.push_back(piece->GetTableRows()->CountRows());
            have += held.back();
        }
        const bool moved = table && have >= want &&
                           !(held.size() >= recorded.size() && std::equal(recorded.begin(), recorded.end(), held.begin()));
        auto readPart = [&] {
            CFloatObject* object = m_objects->GetObject(keptAt);
            if (!object) throw ArchiveException(ArchiveException::kBadIndex, "undo object");
            readKept(in, *object);
        };
        if (!moved) {
            readPart();
            return;
        }
        std::vector<int> shared = recorded;
        if (have > want) shared.push_back(static_cast<int>(have - want));
        CListedPieces pieces(*m_objects, unit.first, static_cast<int>(run.size()), aside.get());
        if (!ShareRows(pieces, shared)) throw ArchiveException(ArchiveException::kBadIndex, "undo table rows");
        std::vector<const CFloatObject*> made;
        for (int i = static_cast<int>(run.size()); i < pieces.Count(); ++i) made.push_back(&pieces.Piece(i));
        // The pieces must come back themselves (a piece that went waits aside): the part
        // read holds on to its piece, and the redo record takes their places.
        auto shareBack = [&] {
            bool same = ShareRows(pieces, held) && pieces.Count() == static_cast<int>(run.size());
            for (int i = 0; same && i < pieces.Count(); ++i) same = &pieces.Piece(i) == run[static_cast<size_t>(i)];
            if (!same) throw ArchiveException(ArchiveException::kBadIndex, "undo table rows");
            std::ranges::sort(*aside, std::ranges::greater(), [&](const std::unique_ptr<CFloatObject>& piece) {
                return std::ranges::find(made, piece.get()) - made.begin();
            });
        };
        try {
            // The kept piece stands where it stood, or is one made for the record's rows.
            const int at = keptAt - unit.first;
            if (at >= pieces.Count() ||
                (at < static_cast<int>(run.size()) && m_objects->GetObject(keptAt) != run[static_cast<size_t>(at)]))
                throw ArchiveException(ArchiveException::kBadIndex, "undo object");
            readPart();
        } catch (...) {
            shareBack();
            throw;
        }
        shareBack();
    }));
    auto units = std::make_shared<std::vector<Unit>>();
    match(*places, *units);
    bool keptMatched = kept < 0;
    for (const Unit& unit : *units) {
        if (kept < unit.from || kept >= unit.to) continue;
        // The part an undo step keeps is in one of the pieces, which together hold as many
        // rows as the record's. Putting the places back passes the rows between them as the
        // part was read against them, the pieces up to the kept one alike (pieces are made
        // or dropped after it only), so that it stays that piece, with the rows its record has.
        if (keptAt != unit.first + kept - unit.from) throw ArchiveException(ArchiveException::kBadIndex, "undo object");
        keptMatched = true;
    }
    if (!keptMatched) throw ArchiveException(ArchiveException::kBadIndex, "undo object");
    return [this, places, units, aside, kept] {
        // From the last, so that pieces made or dropped leave the places before them as they are.
        for (auto unit = units->rbegin(); unit != units->rend(); ++unit) {
            if (unit->to - unit->from > 1 || unit->end - unit->first > 1) {
                std::vector<int> rows;
                for (int k = unit->from; k < unit->to; ++k) rows.push_back((*places)[static_cast<size_t>(k)].rows);
                const bool keeps = kept >= unit->from && kept < unit->to;
                CListedPieces run(*m_objects, unit->first, unit->end - unit->first, keeps ? aside.get() : nullptr);
                ShareRows(run, rows);
            }
            for (int k = unit->from; k < unit->to; ++k) {
                CFloatObject* object = m_objects->GetObject(unit->first + k - unit->from);
                if (!object) break;
                const plat::Rect box = (*places)[static_cast<size_t>(k)].base.bounds;
                object->TakeBaseRecord((*places)[static_cast<size_t>(k)].base, kArchiveUndo);
                object->RecalcLayout();
                // The object is the one the record was taken of, moved: its box is the one
                // recorded, which for a turned picture is that of its corners, not the one
                // its size gives.
                object->m_bounds = box;
            }
        }
    };
}

void CDocBody::CopyAnchor(CFloatObject& piece, const CFloatObject& table, std::int64_t top)
{
    piece.m_anchorName = table.m_anchorName;
    piece.m_anchorEnd = table.m_anchorEnd;
    piece.m_anchorEndStamp = table.m_anchorEndStamp;
    // The table's look-up holds for the piece as long as it held for the table.
    piece.m_anchorEndNameChanges = piece.m_anchorName.Changes() -
                                   (table.m_anchorEndNameChanges == table.m_anchorName.Changes() ? 0 : 1);
    piece.m_anchorOffset = table.m_anchorEnd ? plat::SaturateI32(top - table.m_anchorEnd->GetTop()) : 0;
}

void CDocBody::FollowFirstPiece(int first, int end, int wentTo)
{
    // The pieces after the first keep their places to it: they move with it. A table still
    // to move takes them from where they go (where its rows were dealt), as far as its own
    // place to go changed.
    const CFloatObject& table = *m_objects->GetObject(first);
    const bool anchored = table.m_anchorState != kAnchorNone && !table.m_anchorName.empty() && table.m_anchorEnd;
    const bool moves = table.m_anchorState == kAnchorMustMove;
    const std::int64_t shift = moves ? std::int64_t(table.m_targetTop) - wentTo : 0;
    for (int k = first + 1; k < end; ++k) {
        CFloatObject& piece = *m_objects->GetObject(k);
        const std::int64_t top = std::int64_t(moves ? BoxGoneTo(piece).top : piece.m_bounds.top) + shift;
        if (!anchored) {
            // A table that follows no paragraph end stands where it is, its pieces with it:
            // none follows an end of its own, which text cut away could take from under it.
            piece.DropAnchor();
            continue;
        }
        CopyAnchor(piece, table, top);
        if (top == piece.m_bounds.top) {
            piece.m_anchorState = kAnchorAttached;
        } else {
            piece.m_anchorState = kAnchorMustMove;
            piece.m_targetTop = plat::SaturateI32(top);
        }
    }
}

CDocBody::PieceLink CDocBody::PlaceLinkOf(const CFloatObject& piece, const CFloatObject& before) const
{
    if (!before.IsTable() || !piece.IsTable()) return PieceLink::kNone;
    const plat::Rect& p = piece.m_bounds;
    const plat::Rect& b = before.m_bounds;
    if (p.left != b.left) return PieceLink::kNone;
    if (p.top > b.top && p.top <= b.bottom) {
        // Directly below: where the rows of the one before end (its top rule on their bottom
        // rule), or at its box's bottom. Higher up it stands over those rows: a table of its
        // own drawn or pasted there. Only a piece at the top of a page's text, or on a page
        // after the one the rows before begin on (they ran past their page, and it went on
        // below them there), may stand over them: a row grown in its cell since the rows
        // were dealt reaches it there.
        if (std::int64_t(p.top) >= std::int64_t(b.top) + RowsHeight(before) || p.top == NextTextTop(p.top - 1) ||
            p.top >= NextTextTop(b.top))
            return PieceLink::kBelow;
        return PieceLink::kNone;
    }
    const int page = PageGoneOnFrom(b.bottom);
    if (p.top <= b.bottom || page < 0 || page + 1 >= kMaxPages ||
        p.top != m_frames[static_cast<size_t>(page + 1)].m_rect.top)
        return PieceLink::kNone;
    // Only where its first row had no room below the one before (a table of its own may
    // stand at the top of a page below another of the same columns).
    const CTableBuildTarget* rows = piece.GetTableRows();
    const std::int64_t first = rows ? rows->GetFirstRowHeight() : 0;
    if (std::int64_t(b.bottom) + first <= m_frames[static_cast<size_t>(page)].m_rect.bottom) return PieceLink::kNone;
    return PieceLink::kNextPage;
}

std::int64_t CDocBody::RowsHeight(const CFloatObject& table)
{
    const CTableBuildTarget* rows = table.GetTableRows();
    if (!rows) return 0;
    const std::vector<int> heights = rows->GetRowHeights();
    return std::accumulate(heights.begin(), heights.end(), std::int64_t(0));
}

int CDocBody::PageReaching(std::int64_t y) const
{
    // Pages stand at equal steps down the desk whatever their frames do: the page is
    // worked out, and searched for only where a step's sum saturated.
    auto reaches = [&](int i) { return GetPageRect(i).bottom >= y; };
    const std::int64_t step = std::int64_t(m_paperHeight) + kDeskMargin;
    if (step > 0) {
        const std::int64_t past = y - (std::int64_t(kDeskMargin) + m_paperHeight);
        const std::int64_t i = past <= 0 ? 0 : (past + step - 1) / step;
        if (i >= kMaxPages) {
            if (!reaches(kMaxPages - 1)) return kMaxPages;
        } else if (reaches(static_cast<int>(i)) && (i == 0 || !reaches(static_cast<int>(i) - 1))) {
            return static_cast<int>(i);
        }
    }
    return FirstPageWhere(reaches, reaches);
}

int CDocBody::PageGoneOnFrom(int y) const
{
    // As the rows are dealt: a row that runs past its page's text, into the gap or the next
    // page's top margin, has the rows after it go on at the top of that next page's text.
    auto below = [&](int i) { return m_frames[static_cast<size_t>(i)].m_rect.top > y; };
    return FirstPageWhere(below, below) - 1;
}

int CDocBody::NextTextTop(int y) const
{
    const int i = PageGoneOnFrom(y) + 1;
    return i < kMaxPages ? m_frames[static_cast<size_t>(i)].m_rect.top : y;
}

int CDocBody::IndexOfObject(const CFloatObject& object) const
{
    for (int k = 0; k < m_objects->GetCount(); ++k)
        if (m_objects->GetObject(k) == &object) return k;
    return -1;
}

int CDocBody::EndOrdinal(const CParaEndItem& end) const
{
    // The ends are numbered afresh, in the items themselves, once the index changed.
    const ParaEndIndex& index = IndexParaEnds();
    EndNumbering& n = m_endNumbering;
    if (n.numbering == 0 || n.stamp != index.stamp || n.edits != index.edits || n.count != index.ends.size()) {
        static std::atomic<std::uint64_t> next{0};
        n = {++next, index.stamp, index.edits, index.ends.size()};
        for (size_t i = 0; i < index.ends.size(); ++i) index.ends[i]->SetFlowOrdinal(n.numbering, static_cast<int>(i));
    }
    return end.FlowOrdinal(n.numbering);
}

const CParaEndItem* CDocBody::AnchorEnd(CFloatObject& object, const ParaEndIndex& index) const
{
    // The end found last time is taken while the index has given no name another end since
    // (a long import checks its objects thousands of times); one looked up is kept.
    if (object.m_anchorEndStamp == index.stamp && object.m_anchorEnd &&
        object.m_anchorEndNameChanges == object.m_anchorName.Changes())
        return object.m_anchorEnd;
    const auto found = index.byName.find(object.m_anchorName.Get());
    if (found == index.byName.end()) return nullptr;
    object.m_anchorEnd = found->second;
    object.m_anchorEndStamp = index.stamp;
    object.m_anchorEndNameChanges = object.m_anchorName.Changes();
    return object.m_anchorEnd;
}

int CDocBody::AnchorOrdinal(CFloatObject& object) const
{
    if (object.m_anchorState == kAnchorNone || object.m_anchorName.empty()) return -1;
    const CParaEndItem* end = AnchorEnd(object, IndexParaEnds());
    return end ? EndOrdinal(*end) : -1;
}

const std::vector<int>& CDocBody::ObjectsCutting(int frame) const
{
    // Gathered for every frame at once, after each cut of the regions (objects added or
    // taken away since are counted too); only the frames some object met are emptied.
    FrameObjects& f = m_frameObjects;
    if (f.stamp != m_regionsStamp || f.count != m_objects->GetCount() || f.of.empty()) {
        f.of.resize(static_cast<size_t>(kOverflowFrame) + 1);
        for (const int met : f.met) f.of[static_cast<size_t>(met)].clear();
        f.met.clear();
        std::vector<RegionSource> sources;
        sources.reserve(static_cast<size_t>(m_objects->GetCount()));
        const bool inOrder = FramesInOrder();
        for (int k = 0; k < m_objects->GetCount(); ++k) {
            sources.push_back({RegionBox(k), m_objects->GetObject(k)->m_wrapMode});
            ForFramesMeeting(sources.back().bounds, inOrder, [&](int met) {
                std::vector<int>& list = f.of[static_cast<size_t>(met)];
                if (list.empty()) f.met.push_back(met);
                list.push_back(k);
            });
        }
        for (const int met : f.met)
            if (f.of[static_cast<size_t>(met)].size() > 1)
                std::stable_sort(f.of[static_cast<size_t>(met)].begin(), f.of[static_cast<size_t>(met)].end(), [&](int a, int b) {
                return sources[static_cast<size_t>(a)].CutsBefore(sources[static_cast<size_t>(b)]);
            });
        f.stamp = m_regionsStamp;
        f.count = m_objects->GetCount();
    }
    return f.of[static_cast<size_t>(frame)];
}

std::vector<plat::Rect> CDocBody::RegionsBeforeEnd(int frame, int skip, const CParaEndItem& end,
                                                   const plat::Rect* skipAt) const
{
    // The frame cut as the last build cuts it, by the objects the text up to the end flows
    // around: those that follow an end before it or none; with `skipAt`, by the skipped
    // object too, standing there, in its turn among them by the places. (The ends' order is
    // looked up only where another object meets the frame.)
    std::vector<plat::Rect> rects{m_frames[static_cast<size_t>(frame)].m_rect};
    std::optional<RegionSource> own;
    if (skipAt) own = RegionSource{*skipAt, m_objects->GetObject(skip)->m_wrapMode};
    std::optional<int> ordinal;
    for (const int k : ObjectsCutting(frame)) {
        if (k == skip) continue;
        if (!ordinal) ordinal = EndOrdinal(end);
        if (AnchorOrdinal(*m_objects->GetObject(k)) >= *ordinal) continue;
        const RegionSource source{RegionBox(k), m_objects->GetObject(k)->m_wrapMode};
        if (own && own->CutsBefore(source)) {
            CutRegions(rects, own->bounds, own->wrap);
            own.reset();
        }
        CutRegions(rects, source.bounds, source.wrap);
    }
    if (own) CutRegions(rects, own->bounds, own->wrap);
    return rects;
}

bool CDocBody::CutsBeforeAnObjectOfAnEarlierEnd(int frame, int skip, const CParaEndItem& end, const plat::Rect& box) const
{
    const RegionSource own{box, m_objects->GetObject(skip)->m_wrapMode};
    std::optional<int> ordinal;
    for (const int k : ObjectsCutting(frame)) {
        if (k == skip) continue;
        const RegionSource source{RegionBox(k), m_objects->GetObject(k)->m_wrapMode};
        if (!own.CutsBefore(source)) continue;
        if (!ordinal) ordinal = EndOrdinal(end);
        if (AnchorOrdinal(*m_objects->GetObject(k)) < *ordinal) return true;
    }
    return false;
}

int CDocBody::CachedTopClear(CFloatObject& object, int k, const CParaEndItem& end, int top) const
{
    // Every layout checks every object: a keystroke that moves no object and no end finds
    // each where it found it last time.
    CFloatObject::ClearFinding& f = object.m_clear;
    if (f.regions == m_regionsStamp && f.ends == GetParaEndEdits() && f.renamings == AnchorName::AllRenamings() &&
        f.box == object.m_bounds && f.end == &end && f.endTop == end.GetTop() && f.endLeft == end.GetLeft() &&
        f.endLineTop == end.GetLineTop() && f.from == top)
        return f.top;
    const int clear = TopClearOfTextBefore(k >= 0 ? k : IndexOfObject(object), end, top);
    f = {m_regionsStamp, GetParaEndEdits(), AnchorName::AllRenamings(), object.m_bounds, &end, end.GetTop(), end.GetLeft(),
         end.GetLineTop(), top, clear};
    return clear;
}

int CDocBody::TopClearOfTextBefore(int k, const CParaEndItem& end, int top) const
{
    // An object following a paragraph end leaves alone the text that comes before that end:
    // it cuts none of the regions the text runs through to reach it (a column it would cut
    // short sends lines on into the next, the end with them), nor its end's line. The text
    // up to an end then lies where the objects of the ends before it put it, whatever stood
    // below: each end, and the objects following it, have one place, however the layout came
    // to them (a cut pasted back puts everything back where it was, a file opened again
    // lays out as it was saved). Where its offset would cut such a region, the object stands
    // just below it.
    const int frame = PageReaching(end.GetLineTop());
    if (k < 0 || frame >= kMaxPages) return top;
    const plat::Rect& fr = m_frames[static_cast<size_t>(frame)].m_rect;
    // Below the end's line with the half gap a line needs below it to fit in a region.
    const std::int64_t line = std::int64_t(end.GetLineTop()) + end.GetLineHeight() + LineGap(end.GetParaFormat().m_spacing) / 2;
    // Begun before the end's page, it would stand over text before the end there, or be
    // sent on to a page's text above it.
    if (top < fr.top) top = plat::SaturateI32(std::max<std::int64_t>(top, line));
    if (top >= fr.bottom) return top;
    // No other object on the page: the text before the end fills the frame down to it.
    const std::vector<int>& cutting = ObjectsCutting(frame);
    if (std::ranges::all_of(cutting, [k](int i) { return i == k; })) {
        plat::Rect box = m_objects->GetObject(k)->m_bounds;
        box.Offset(0, plat::SaturateI32(std::int64_t(top) - box.top));
        if (Holds(fr, end) && top < line && !fr.Intersect(box).IsEmpty()) top = plat::SaturateI32(line);
        return top;
    }
    const std::vector<plat::Rect> regions = RegionsBeforeEnd(frame, k, end);
    const auto at = std::ranges::find_if(regions, [&](const plat::Rect& r) { return Holds(r, end); });
    if (at == regions.end()) return top;
    // As CutRegions has it: a region's side held off an object still meets it within the gap.
    auto cuts = [&](plat::Rect r, const plat::Rect& box) {
        if (r.left != fr.left) r.left -= kRegionGap;
        if (r.right != fr.right) r.right += kRegionGap;
        return !r.Intersect(box).IsEmpty();
    };
    const size_t a = static_cast<size_t>(at - regions.begin());
    plat::Rect box = m_objects->GetObject(k)->m_bounds;
    for (bool moved = true; moved;) {
        box.Offset(0, plat::SaturateI32(std::int64_t(top) - box.top));
        moved = false;
        for (auto r = regions.begin(); r != at; ++r)
            if (r->bottom > top && cuts(*r, box)) top = r->bottom, moved = true;
        if (top < line && cuts(*at, box)) top = plat::SaturateI32(line), moved = true;
        if (moved) continue;
        // Cut in its turn by its place, it may cut a piece of text area before an object of
        // an earlier end has parted it, and take from it what that object would have left
        // beside it (one that lets no text beside it takes the whole width of the piece):
        // the text must find every region up to its end's line as it was. Cut after all of
        // them, it takes only what the checks above see.
        if (!CutsBeforeAnObjectOfAnEarlierEnd(frame, k, end, box)) break;
        const std::vector<plat::Rect> with = RegionsBeforeEnd(frame, k, end, &box);
        for (size_t i = 0; i <= a; ++i) {
            const plat::Rect& was = regions[i];
            const bool kept = i < with.size() && (i < a ? with[i] == was
                                                        : with[i].left == was.left && with[i].right == was.right &&
                                                              with[i].top == was.top &&
                                                              with[i].bottom >= std::min<std::int64_t>(line, was.bottom));
            if (kept) continue;
            if (was.bottom > top) top = was.bottom, moved = true;
            break;
        }
    }
    return top;
}

int CDocBody::AnchoredTop(int y, std::int32_t offset, int height) const
{
    const int t = plat::SaturateI32(std::int64_t(y) + offset);
    const int b = plat::SaturateI32(std::int64_t(t) + height);
    // Anywhere on one page, its margins too (where a user may have put it), it keeps its
    // offset: an object that stood in a page's bottom margin, followed its end up the page
    // while text above was cut, and came back down with the text pasted back, must stand
    // where it stood, not at the next page's text. Only a place running past a page's sheet
    // sends it on.
    const int page = PageReaching(t);
    if (page < kMaxPages && GetPageRect(page).top <= t && GetPageRect(page).bottom >= b) return t;
    return NextTextTop(t);
}

plat::Rect CDocBody::RegionBox(int k) const
{
    const CFloatObject& object = *m_objects->GetObject(k);
    plat::Rect box = object.m_bounds;
    if (GoesOnNextPage(k)) {
        // The rest of the page is the table's: the text after it goes on below its last piece.
        const int page = PageGoneOnFrom(box.bottom);
        if (page >= 0) box.bottom = std::max(box.bottom, m_frames[static_cast<size_t>(page)].m_rect.bottom);
    }
    return box;
}

void CDocBody::AttachAnchor(CFloatObject& object, const CTextItem* stop)
{
    ApplyPendingMoves();
    AttachAnchor(object, IndexParaEnds(), stop);
}

void CDocBody::CheckAnchor(CFloatObject& object)
{
    ApplyPendingMoves();
    CheckAnchor(object, IndexParaEnds());
}

void CDocBody::AttachAnchor(CFloatObject& object, const ParaEndIndex& index, const CTextItem* stop)
{
    const CParaEndItem* found = EndToAttach(object, index, stop);
    if (!found) {
        // It follows no paragraph now: the one it followed before must not carry it along
        // when that paragraph is cut or copied.
        object.DropAnchor();
        return;
    }
    const int top = object.m_bounds.top;
    ++m_attachments;
    object.m_anchorState = kAnchorAttached;
    object.m_followsNoneAt.reset();
    object.m_anchorName = found->GetName();
    // The index holds the first end of a name by it, which need not be this one.
    if (const auto named = index.byName.find(object.m_anchorName.Get()); named != index.byName.end()) {
        object.m_anchorEnd = named->second;
        object.m_anchorEndStamp = index.stamp;
        object.m_anchorEndNameChanges = object.m_anchorName.Changes();
    }
    object.m_targetTop = top;
    object.m_anchorOffset = plat::SaturateI32(std::int64_t(top) - found->GetTop());
}

const CParaEndItem* CDocBody::EndToAttach(const CFloatObject& object, const ParaEndIndex& index,
                                          const CTextItem* stop) const
{
    // The last laid-out paragraph end above the object's top, in flow order, whose text the
    // object at its place leaves alone (TopClearOfTextBefore): following it, the object
    // stays where it is. Not one at its top: that line stands beside the object.
    const int top = object.m_bounds.top;
    std::vector<const CParaEndItem*> above;
    for (const CParaEndItem* end : index.ends) {
        if (end == stop) break;
        const int y = end->GetTop();
        if (y == 0) continue; // not laid out yet
        if (y >= top) break;
        above.push_back(end);
    }
    const int k = IndexOfObject(object);
    const int page = PageReaching(top);
    for (auto end = above.rbegin(); end != above.rend(); ++end)
        if (PageReaching((*end)->GetLineTop()) != page || TopClearOfTextBefore(k, **end, top) == top) return *end;
    return nullptr;
}

std::uint64_t CDocBody::NewRegionsStamp()
{
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

void CDocBody::SettleObjects()
{
    // Each whole layout goes on with the run the edit began, settling for up to its passes,
    // also inside the operation that asks for it.
    constexpr int kRounds = kSettlingAnchorPasses / kEditAnchorPasses + 1;
    const bool settling = std::exchange(m_settling, true);
    for (int round = 0; round < kRounds && HasObjectToMove(); ++round) RelayoutWhole();
    m_settling = settling;
}

void CDocBody::NoteEdit()
{
    m_runMoves.clear();
    m_editedInRun = true;
    m_runSettles = false;
}

void CDocBody::NoteLayoutRun()
{
    const LayoutRunInputs now{GetCount(), GetParaEndEdits()};
    // The objects as the last anchor pass left them: none was moved or anchored since but
    // by the moves it asked for, still to be made.
    auto asLeft = [this] {
        ApplyPendingMoves();
        return Standing(IndexParaEnds()) == m_passLeft;
    };
    if (!m_editedInRun && now == m_runInputs && HasObjectToMove() && asLeft()) {
        // Another layout of an operation (a cut, a paste) is part of its edit, whose later
        // steps may still bring the objects' paragraphs back: the run goes on, and only
        // layouts asked for outside one settle.
        m_runSettles = !GetDoc() || !GetDoc()->InOperation() || m_settling;
        return;
    }
    m_runInputs = now;
    m_runMoves.clear();
    m_editedInRun = false;
    m_runSettles = false;
}

void CDocBody::StopGoingRound(const ParaEndIndex& index)
{
    for (int k = 0; k < m_objects->GetCount(); ++k) {
        CFloatObject& object = *m_objects->GetObject(k);
        const int end = object.IsTable() ? PiecesEnd(k) : k + 1;
        bool moves = false;
        for (int i = k; i < end; ++i) moves = moves || m_objects->GetObject(i)->m_anchorState == kAnchorMustMove;
        if (!moves) {
            k = end - 1;
            continue;
        }
        // Anchored afresh where it stands, or to none when no end is above it.
        AnchorAfresh(k, end, index, false);
        k = end - 1;
    }
}

void CDocBody::CheckAnchor(CFloatObject& object, const ParaEndIndex& index, int k)
{
    // Every layout checks every object.
    const CParaEndItem* end = AnchorEnd(object, index);
    if (!end) {
        // The paragraph is gone: attach afresh where the object stands.
        object.DropAnchor();
        AttachWhereItStands(object, index);
        return;
    }
    const int y = end->GetTop();
    const int top = object.m_bounds.top;
    // At its offset, or below it clear of the text before its end: it stays, over a page's
    // bottom too where it was put so.
    const int clear = CachedTopClear(object, k, *end, plat::SaturateI32(std::int64_t(y) + object.m_anchorOffset));
    if (clear == top) return;
    // A table goes with its paragraph, and its rows are dealt over the pages from there
    // (DealPieces) rather than the whole table jumping past a page end: a table is read
    // down its rows, and the text after it must stay after its last one. Any other object
    // stands where its paragraph's place alone puts it, whatever it stood at before, so
    // that text taken away and put back brings it back where it was.
    const int target = object.IsTable() ? clear : AnchoredTop(y, plat::SaturateI32(std::int64_t(clear) - y), object.m_bounds.Height());
    if (target == top) return;
    object.m_anchorState = kAnchorMustMove;
    object.m_targetTop = target;
}

template <class Holds, class Exact>
int CDocBody::FirstPageWhere(Holds holds, Exact exact) const
{
    if (!m_framesInOrder) {
        for (int i = 0; i < kMaxPages; ++i)
            if (exact(i)) return i;
        return kMaxPages;
    }
    // Frames in order go down the desk with their pages: `holds` holds from some page on.
    int i = 0;
    for (int hi = kMaxPages; i < hi;) {
        const int mid = i + (hi - i) / 2;
        if (holds(mid)) hi = mid;
        else i = mid + 1;
    }
    return i < kMaxPages && exact(i) ? i : kMaxPages;
}

bool CDocBody::HasObjectToMove() const
{
    for (int k = 0; k < m_objects->GetCount(); ++k)
        if (m_objects->GetObject(k)->m_anchorState == kAnchorMustMove) return true;
    return false;
}

bool CDocBody::MoveAnchoredObjects()
{
    bool moved = false;
    for (int k = 0; k < m_objects->GetCount(); ++k) {
        CFloatObject& object = *m_objects->GetObject(k);
        if (object.m_anchorState != kAnchorMustMove) continue;
        moved = true;
        int dy = 0;
        if (!object.m_anchorName.empty()) {
            dy = plat::SaturateI32(std::int64_t(object.m_targetTop) - object.m_bounds.top);
            object.m_anchorState = kAnchorAttached;
        } else {
            object.m_anchorState = kAnchorNone;
        }
        object.Offset(0, dy);
        object.m_targetTop = 0;
    }
    return moved;
}

void CDocBody::RelayoutAfterMoves(int retry)
{
    MoveAnchoredObjects();
    RelayoutChangedRegions(retry);
}

void CDocBody::RelayoutChangedRegions(int retry)
{
    // The text before the first line whose regions change lies where it is. With the
    // layout what a whole one gives, and the regions mended where the objects left or
    // reached a page, the layout starts again from the paragraph that runs into that line,
    // and no paragraph may find itself in place before the last such page is behind.
    int first = 0;
    int last = 0;
    std::vector<plat::Rect> firstBefore;
    if (!m_layoutWhole || !RebuildChangedRegions(first, last, &firstBefore)) {
        BuildPageRegions();
        Relayout(1, retry);
        return;
    }
    const int count = GetCount();
    KeptLines kept{m_frames[0].m_rect.top, m_frames[0].m_rect.top};
    if (last < 0) first = last = 0; // no region changed: the first page shows it
    else kept = FirstChangedLine(first, firstBefore);
    // An item at or before the first one whose line does not stand where it is, found by
    // halving rather than by walking a long document from its start. The layout fills
    // the regions page by page and the frames are in order, so from that item on every
    // item lies below what is kept: halving never ends past it (it may end before it,
    // among the lines of a region beside an object, which are then laid out again). A
    // line takes half its gap below it; the largest gap is assumed.
    const std::int64_t halfGap = LineGap(kSpacingMax) / 2;
    int i = 0;
    for (int hi = count; i < hi;) {
        const int mid = i + (hi - i) / 2;
        const CTextItem& item = *ItemAt(mid);
        const std::int64_t lineEnd = std::int64_t(item.GetLineTop()) + item.GetLineHeight() + halfGap;
        if (item.GetLineTop() < kept.top || lineEnd <= kept.bottom) i = mid + 1;
        else hi = mid;
    }
    auto paragraphStart = [this](int index) {
        while (index > 0 && !IsParaEndType(ItemAt(index - 1)->GetNodeType())) --index;
        return index;
    };
    int start = paragraphStart(i); // the paragraph start before that item
    // A paragraph that begins on the changed page itself starts from the page's first
    // region: the one before it is laid out again instead.
    if (start == i && start > 0) start = paragraphStart(start - 1);
    int end = count;
    if (last < kOverflowFrame) {
        const int lastBottom = m_frames[static_cast<size_t>(last)].m_rect.bottom;
        while (i < count && ItemAt(i)->GetLineTop() <= lastBottom) ++i;
        if (i < count) end = ExtendToBoundary(ParagraphEndAfter(std::max(i - 1, start)));
    }
    m_movedRange = {start, end};
    Relayout(0, retry);
}

bool CDocBody::LastLineInOverflow() const
{
    return GetCount() > 0 && PlacedLineTop(GetCount() - 1) >= m_frames[kOverflowFrame].m_rect.top;
}

// ---- the page objects ----

int CDocBody::GetObjectCount() const
{
    return m_objects->GetCount();
}

CFloatObject* CDocBody::GetObject(int index) const
{
    return m_objects->GetObject(index);
}

CFloatObject* CDocBody::AddObject(std::unique_ptr<CFloatObject> object)
{
    CFloatObject* added = m_objects->AddObject(std::move(object));
    // An object that comes (or goes) is an edit: the layouts after it are a new run.
    m_editedInRun = true;
    // The cell position and range are kept once for the document: a table made afresh
    // (drawn, inserted, pasted, imported) starts at its first cell with no range, rather
    // than with the cells the last table had selected. A restored snapshot sets its own.
    CFormatState* state = GetDoc() ? GetDoc()->GetFormatState() : nullptr;
    if (added && added->IsTable() && state) state->m_currentCell = state->m_rangeEndCell = CCellPos(0, 0);
    return added;
}

std::unique_ptr<CFloatObject> CDocBody::RemoveObject(CFloatObject* object)
{
    // The first piece of a table going alone leaves the next one to begin the table; any
    // other piece going leaves the one after it going on from the piece before.
    const int k = IndexOfObject(*object);
    if (k >= 0 && !object->m_goesOn && GoesOnFrom(k + 1)) m_objects->GetObject(k + 1)->m_goesOn = false;
    std::unique_ptr<CDocNode> node = m_objects->Remove(object);
    m_editedInRun = true;
    return std::unique_ptr<CFloatObject>(static_cast<CFloatObject*>(node.release()));
}

void CDocBody::Reappend(CFloatObject& object)
{
    const int k = IndexOfObject(object);
    if (k < 0) return;
    const auto [first, last] = PieceRun(k);
    std::vector<std::unique_ptr<CDocNode>> run;
    for (int i = first; i <= last; ++i) run.push_back(m_objects->Detach(first));
    for (std::unique_ptr<CDocNode>& node : run) {
        std::unique_ptr<CFloatObject> piece(static_cast<CFloatObject*>(node.release()));
        piece->m_layer = object.m_layer;
        m_objects->AddObject(std::move(piece));
    }
}

void CDocBody::DeleteAllObjects()
{
    m_objects->RemoveAll();
    m_editedInRun = true;
}

int CDocBody::GetSelectedCount() const
{
    return m_objects->CountSelected();
}

CFloatObject* CDocBody::GetSelectedObject(int n) const
{
    return m_objects->GetSelected(n);
}

void CDocBody::DeselectAll()
{
    m_objects->ClearSelection();
}

std::pair<int, int> CDocBody::PieceRun(int k) const
{
    int first = k;
    while (GoesOnFrom(first)) --first;
    return {first, PiecesEnd(first) - 1};
}

std::vector<CFloatObject*> CDocBody::PiecesOf(const CFloatObject& table) const
{
    std::vector<CFloatObject*> pieces;
    int k = 0;
    while (k < m_objects->GetCount() && m_objects->GetObject(k) != &table) ++k;
    if (k == m_objects->GetCount()) return pieces;
    const auto [first, last] = PieceRun(k);
    for (int i = first; i <= last; ++i) pieces.push_back(m_objects->GetObject(i));
    return pieces;
}

bool CDocBody::TakeTableSize(CFloatObject& piece, plat::Size size, const std::vector<CFloatObject*>& pieces)
{
    if (size.cx == piece.m_width && size.cy == piece.m_height) return false;
    const bool rowsChanged = size.cy != piece.m_height;
    piece.m_width = size.cx;
    piece.m_height = size.cy;
    piece.RecalcLayout();
    if (rowsChanged && piece.IsTable()) DealRowsAgain(pieces);
    BuildPageRegions();
    RelayoutWhole();
    return true;
}

void CDocBody::DealRowsAgain(const std::vector<CFloatObject*>& pieces)
{
    if (pieces.empty()) return;
    int first = 0;
    while (first < m_objects->GetCount() && m_objects->GetObject(first) != pieces.front()) ++first;
    const int end = first + static_cast<int>(pieces.size());
    if (end > m_objects->GetCount()) return;
    for (int i = first; i < end; ++i)
        if (m_objects->GetObject(i) != pieces[static_cast<size_t>(i - first)]) return;
    CFloatObject& table = *pieces.front();
    if (table.m_anchorState == kAnchorNone || table.m_anchorName.empty() || !table.m_anchorEnd) return;
    // Dealt from where the table stands (or is to move to), as the anchor pass deals a table
    // that moves; the pieces then go where the rows were dealt, so that the next pass finds
    // them going on from each other there.
    DealPieces(first, end, table.m_anchorState == kAnchorMustMove ? table.m_targetTop : table.m_bounds.top);
    MoveAnchoredObjects();
}
