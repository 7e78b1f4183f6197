// The document's commands on how the selected page objects are drawn: the line and fill
// colours the frame's palettes chose, the line style, the line ends and the border kind of
// text shapes, with the queries that check the palettes' current choices. The objects
// take the changes through their CDrawnObject side.
#include <array>

#include "document/doc_body.h"
#include "document/doc_commands.h"
#include "document/doc_frame.h"
#include "document/float_object.h"
#include "document/ql_doc.h"

namespace {

// The ends each line-end command sets. kPlain keeps an end that exists plain (1) and
// leaves a missing one (0) missing, so a closed shape never grows ends.
constexpr int kPlain = -1;
constexpr int kFirstLineEndCommand = 33371;
struct LineEnds {
    int start, end;
};
constexpr std::array<LineEnds, 20> kLineEndCommands = {{
    {kPlain, kPlain},
    {4, kPlain}, {2, kPlain}, {3, kPlain},
    {kPlain, 4}, {kPlain, 2}, {kPlain, 3}, {kPlain, 5},
    {4, 4}, {4, 2}, {4, 3}, {4, 5},
    {2, 4}, {2, 2}, {2, 3}, {2, 5},
    {3, 4}, {3, 2}, {3, 3}, {3, 5},
}};
// The largest start and end kinds the palette shows.
constexpr std::uint8_t kLastStartEnd = 4;
constexpr std::uint8_t kLastEndEnd = 5;

std::uint8_t EndFor(int wanted, std::uint8_t now)
{
    if (wanted != kPlain) return static_cast<std::uint8_t>(wanted);
    return now != 0 ? 1 : 0;
}

bool EndMatches(int wanted, std::uint8_t now)
{
    return wanted == kPlain ? now <= 1 : now == wanted;
}

} // namespace

std::vector<CDrawnObject*> CQlDoc::SelectedDrawnObjects() const
{
    std::vector<CDrawnObject*> drawn;
    for (int n = 0; n < GetSelectedObjectCount(); ++n)
        if (auto* object = dynamic_cast<CDrawnObject*>(m_body->GetSelectedObject(n))) drawn.push_back(object);
    return drawn;
}

bool CQlDoc::ApplyToDrawn(const std::function<bool(const CDrawnObject&)>& takes,
                          const std::function<void(CDrawnObject&)>& apply)
{
    if (!IsEditable()) return false;
    bool took = false;
    for (CDrawnObject* object : SelectedDrawnObjects()) {
        if (!takes(*object)) continue;
        // One snapshot, and only when something changes: an undo step that undoes nothing
        // would be a step the user has to press through.
        if (!took) PushUndoState();
        took = true;
        apply(*object);
    }
    if (!took) return false;
    SetModified();
    RequestRepaint();
    return true;
}

bool CQlDoc::ApplyLineColor()
{
    if (!m_frame) return false;
    const std::int32_t color = m_frame->GetLineColor();
    return ApplyToDrawn([](const CDrawnObject& o) { return o.TakesLineColor(); },
                        [color](CDrawnObject& o) { o.SetLineColor(color); });
}

bool CQlDoc::CanApplyLineColor() const
{
    for (const CDrawnObject* object : SelectedDrawnObjects())
        if (object->TakesLineColor()) return true;
    return false;
}

bool CQlDoc::ApplyFillColor()
{
    if (!m_frame) return false;
    const std::int32_t color = m_frame->GetFillColor();
    const auto pattern = static_cast<std::uint8_t>(m_frame->GetFillPattern());
    return ApplyToDrawn([](const CDrawnObject& o) { return o.TakesFill(); },
                        [color, pattern](CDrawnObject& o) { o.SetFill(color, pattern); });
}

std::uint8_t CQlDoc::GetFillPattern() const
{
    for (const CDrawnObject* object : SelectedDrawnObjects())
        if (object->TakesFill()) return object->GetFillPattern();
    return 0;
}

bool CQlDoc::SetLineStyle(std::uint8_t style)
{
    return ApplyToDrawn([](const CDrawnObject& o) { return o.HasLineStyle(); },
                        [style](CDrawnObject& o) { o.SetLineStyle(style); });
}

std::uint8_t CQlDoc::GetLineStyle() const
{
    for (const CDrawnObject* object : SelectedDrawnObjects())
        if (object->HasLineStyle()) return object->GetLineStyle();
    return 0;
}

bool CQlDoc::SetLineEnds(int commandId)
{
    const int row = commandId - kFirstLineEndCommand;
    if (row < 0 || row >= static_cast<int>(kLineEndCommands.size()) || GetSelectedObjectCount() == 0) return false;
    // The ends go on the first selected object only, and only when it is a shape.
    auto* first = dynamic_cast<CDrawnObject*>(m_body->GetSelectedObject(0));
    if (!first || !first->HasLineEnds()) return false;
    const LineEnds wanted = kLineEndCommands[static_cast<size_t>(row)];
    return ApplyToDrawn([first](const CDrawnObject& o) { return &o == first; },
                        [wanted](CDrawnObject& o) {
                            std::uint8_t start = 0, end = 0;
                            o.GetLineEnds(start, end);
                            o.SetLineEnds(EndFor(wanted.start, start), EndFor(wanted.end, end));
                        });
}

int CQlDoc::GetLineEnds(bool& hasStart, bool& hasEnd) const
{
    hasStart = hasEnd = false;
    if (GetSelectedObjectCount() != 1) return 0;
    const auto* shape = dynamic_cast<const CDrawnObject*>(m_body->GetSelectedObject(0));
    if (!shape || !shape->HasLineEnds()) return 0;
    std::uint8_t start = 0, end = 0;
    shape->GetLineEnds(start, end);
    hasStart = start != 0;
    hasEnd = end != 0;
    if ((start == 0 && end == 0) || start > kLastStartEnd || end > kLastEndEnd) return 0;
    for (size_t row = 0; row < kLineEndCommands.size(); ++row)
        if (EndMatches(kLineEndCommands[row].start, start) && EndMatches(kLineEndCommands[row].end, end))
            return kFirstLineEndCommand + static_cast<int>(row);
    return 0;
}

bool CQlDoc::SetTextBorder(std::uint8_t kind)
{
    return ApplyToDrawn([](const CDrawnObject& o) { return o.GetTextBorder() != 0; },
                        [kind](CDrawnObject& o) { o.SetTextBorder(kind); });
}

std::uint8_t CQlDoc::GetTextBorder() const
{
    for (const CDrawnObject* object : SelectedDrawnObjects())
        if (const std::uint8_t kind = object->GetTextBorder()) return kind;
    return 0;
}

const CDrawnObject* CQlDoc::GetPendingDrawnObject() const
{
    const CCreateTracker* tracker = PendingCreateTracker();
    return tracker ? dynamic_cast<const CDrawnObject*>(tracker->GetPrototype()) : nullptr;
}
