// The page body's navigation keys: they belong to the selected floating objects when
// there are any (nudged and restacked through their own key slots), else to the text that
// holds the caret.
#include <cstdint>
#include <optional>
#include <vector>

#include "document/doc_body.h"
#include "document/doc_context.h"
#include "document/float_object.h"
#include "document/format_state.h"
#include "document/text_item.h"
#include "platform/base/saturate.h"

namespace {

using ObjectKey = void (CFloatObject::*)(bool);
using TextKey = void (CTextFlow::*)(bool);

// True when the selected objects took the key.
bool RouteKey(CDocBody& body, bool shift, ObjectKey objectKey, TextKey textKey)
{
    CDocContext* doc = body.GetDoc();
    const int selected = body.GetSelectedCount();
    if (selected > 0) {
        // Nudging and restacking are edits; a document that may not change keeps its
        // objects where they are (its keys only move carets).
        if (doc && (doc->IsReadOnly() || doc->IsReferencePane())) return true;
        // Restacking appends an object to the end of the list, which reorders the
        // selection as it is walked: act on the objects selected when the key came, once
        // each.
        std::vector<CFloatObject*> objects;
        objects.reserve(static_cast<size_t>(selected));
        for (int n = 0; n < selected; ++n) objects.push_back(body.GetSelectedObject(n));
        for (CFloatObject* object : objects) (object->*objectKey)(shift);
        if (doc) doc->ScrollToCaret();
        return true;
    }
    if (!textKey) return false;
    const CFormatState* state = doc ? doc->GetFormatState() : nullptr;
    CTextFlow* focus = state ? state->GetFocusObject() : &body;
    if (focus) (focus->*textKey)(shift);
    return false;
}

// The move from the caret's line by `distance` (down when positive) in a flow whose pages
// `pageOf` tells: to the line nearest the point on the point's page, when no line holds
// the point and that page is not the caret's.
template <class PageOf>
std::int64_t PageMove(const CTextFlow& flow, std::int64_t distance, PageOf pageOf)
{
    const int caret = flow.GetCaretPos().m_index;
    const CTextItem* c = flow.GetItem(caret);
    if (!c || distance == 0) return distance;
    const std::int64_t from = c->GetLineTop(), y = from + distance;
    const int page = pageOf(y);
    if (page == pageOf(from)) return distance;
    const int way = distance > 0 ? 1 : -1;
    std::optional<std::int64_t> nearest, gap;
    for (int i = caret + way; i >= 0 && i < flow.GetCount(); i += way) {
        const CTextItem* item = flow.GetItem(i);
        const std::int64_t top = item->GetLineTop(), bottom = top + item->GetLineHeight();
        const int at = pageOf(top);
        if (way > 0 ? at > page : at < page) break;
        if (at != page) continue;
        if (y >= top && y < bottom) return distance;
        const std::int64_t off = y < top ? top - y : y - bottom;
        if (!gap || off < *gap) {
            gap = off;
            nearest = top;
        }
    }
    return nearest ? *nearest - from : distance;
}

} // namespace

bool CDocBody::OnKeyTab(bool shift)
{
    return RouteKey(*this, shift, &CFloatObject::OnKeyTab, nullptr);
}

void CDocBody::OnKeyCtrlHome(bool shift)
{
    RouteKey(*this, shift, &CFloatObject::OnKeyCtrlHome, &CTextFlow::MoveToStart);
}

void CDocBody::OnKeyCtrlEnd(bool shift)
{
    RouteKey(*this, shift, &CFloatObject::OnKeyCtrlEnd, &CTextFlow::MoveToEnd);
}

void CDocBody::OnKeyHome(bool shift)
{
    RouteKey(*this, shift, &CFloatObject::OnKeyHome, &CTextFlow::MoveToLineStart);
}

void CDocBody::OnKeyEnd(bool shift)
{
    RouteKey(*this, shift, &CFloatObject::OnKeyEnd, &CTextFlow::MoveToLineEnd);
}

void CDocBody::OnKeyLeft(bool shift)
{
    RouteKey(*this, shift, &CFloatObject::OnKeyLeft, &CTextFlow::MoveLeft);
}

void CDocBody::OnKeyRight(bool shift)
{
    RouteKey(*this, shift, &CFloatObject::OnKeyRight, &CTextFlow::MoveRight);
}

void CDocBody::OnKeyUp(bool shift)
{
    RouteKey(*this, shift, &CFloatObject::OnKeyUp, &CTextFlow::MoveUp);
}

void CDocBody::OnKeyDown(bool shift)
{
    RouteKey(*this, shift, &CFloatObject::OnKeyDown, &CTextFlow::MoveDown);
}

void CDocBody::MoveUpBy(bool extend, int distance)
{
    const auto pageOf = [this](std::int64_t y) { return PageReaching(y); };
    CTextFlow::MoveUpBy(extend, plat::SaturateI32(-PageMove(*this, -std::int64_t(distance), pageOf)));
}

void CDocBody::MoveDownBy(bool extend, int distance)
{
    const auto pageOf = [this](std::int64_t y) { return PageReaching(y); };
    CTextFlow::MoveDownBy(extend, plat::SaturateI32(PageMove(*this, distance, pageOf)));
}
