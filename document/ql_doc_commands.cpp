// The document's commands on text: typing, page breaks, symbols, annotations, Cyrillic
// case, and the character and paragraph formats (on the focus text or on the cells of the
// selected table).
#include <algorithm>
#include <memory>

#include "document/doc_body.h"
#include "document/doc_commands.h"
#include "document/float_object.h"
#include "document/format_state.h"
#include "document/ql_doc.h"
#include "document/text_flow.h"
#include "document/text_item.h"
#include "document/text_limit.h"
#include "platform/base/system.h"

namespace {

// Text the model takes: Tab, line feed, carriage return and every code from the space on
// except DEL. Esc and the other control codes are keys, not text.
bool IsTextCode(char16_t c)
{
    // Example: Tab (0x09) passes, Esc (0x1B) fails because it is below 0x20 and is none of the
    // three named codes, DEL (0x7F) fails on the last test, and the space (0x20) and every code
    // above it except DEL pass, including non-ASCII ones.
    return c == u'\t' || c == u'\n' || c == u'\r' || (c >= 0x20 && c != 0x7F);
}

// Values for one field: a default format with the field set.
template <class Set>
CCharFormat With(Set set)
{
    // Starts from a default format and lets the lambda set one field; the caller passes the
    // matching field kind alongside this value to ApplyCharFormatField.
    CCharFormat v;
    set(v);
    return v;
}

} // namespace

CTextFlow* CQlDoc::GetFocusText() const
{
    // The format state's focus object when there is one, otherwise the body, so with no format
    // state or no focus set every text command acts on the body.
    CTextFlow* focus = m_formatState ? m_formatState->GetFocusObject() : nullptr;
    return focus ? focus : m_body.get();
}

void CQlDoc::FinishTextCommand(CTextFlow& text, bool charFormat, bool paraFormat)
{
    // The format state is dereferenced whenever either flag is set, so it must exist then.
    // Commands that change a single paragraph field copy that field themselves and pass false
    // here, so the rest of the stored paragraph format is kept.
    if (charFormat) m_formatState->m_charFormat = text.GetRunningCharFormat();
    if (paraFormat) m_formatState->m_paraFormat = text.GetRunningParaFormat();
    RefreshFocusContainer(&text);
    SetModified(true);
    ScrollToCaret();
}

void CQlDoc::InsertChar(char16_t code)
{
    // The single code goes through the same filter as a typed string, so a control code such as
    // Esc inserts nothing and the call returns false.
    InsertString(plat::StringView(&code, 1));
}

plat::String CQlDoc::TypedText(plat::StringView text)
{
    // The string ends at a NUL, as the model reads it.
    plat::String typed;
    // Example: "a", Esc, "b", NUL, "c" gives "ab": Esc is dropped, and the NUL ends the read, so
    // "c" is never reached.
    for (char16_t c : text) {
        if (c == 0) break;
        if (IsTextCode(c)) typed.push_back(c);
    }
    return typed;
}

bool CQlDoc::InsertString(plat::StringView text)
{
    COperationScope operation(*this);
    if (!IsEditable()) return false;
    const plat::String typed = TypedText(text);
    // Nothing to insert: the selection stays, and so do the history and the flag.
    if (typed.empty()) return false;
    // The limit is tested on the filtered string before any undo step, so a refused insert leaves
    // the history and the modified flag as they were.
    if (!RoomForText(CNamedContainer::CountStringItems(typed))) return false;
    CTextFlow* focus = GetFocusText();
    const CKeyBand band(*this);
    // Typing changes the focus text alone: in a table's cell the step keeps that cell.
    PushTextEditUndoState(*focus);
    focus->InsertItemsAtCaret(typed);
    focus->SetCaret(focus->GetCaretPos());
    FinishTextCommand(*focus, true, true);
    return true;
}

std::int64_t CQlDoc::CountTextItems() const
{
    if (!m_body) return 0;
    // The body's own items plus, for each object on the body, the items that object counts; the
    // 64-bit sum keeps many large objects from overflowing an int.
    std::int64_t count = m_body->GetCount();
    for (int k = 0; k < m_body->GetObjectCount(); ++k) count += m_body->GetObject(k)->CountTextItems();
    return count;
}

std::int64_t CQlDoc::CountBlockText(const CNamedContainer::CTextBlock& block)
{
    std::int64_t count = static_cast<std::int64_t>(block.items.size());
    // Entries whose object is not a CFloatObject add nothing to the count.
    for (const CNamedContainer::CTextBlock::Object& entry : block.objects)
        if (const auto* object = dynamic_cast<const CFloatObject*>(entry.object.get())) count += object->CountTextItems();
    return count;
}

bool CQlDoc::RoomForText(std::int64_t added) const
{
    // The message is shown here on refusal, so callers only need to return.
    if (FitsTextLimit(CountTextItems(), added)) return true;
    ShowTextLimitMessage();
    return false;
}

bool CQlDoc::TakeBackPastTextLimit()
{
    // Tests the document as it now stands, with 0 as the base and the whole count as the addition;
    // the caller must have pushed an undo step before its change, since that step is what is taken
    // back. Returns true when it was.
    if (FitsTextLimit(0, CountTextItems())) return false;
    TakeBackLastStep();
    ShowTextLimitMessage();
    RequestRepaint();
    return true;
}

void CQlDoc::InsertNewPage()
{
    COperationScope operation(*this);
    // A page break is one item, hence room for exactly one.
    if (!IsEditable() || !RoomForText(1)) return;
    CTextFlow* focus = GetFocusText();
    PushUndoState();
    focus->InsertPageBreak();
    FinishTextCommand(*focus, true, true);
}

void CQlDoc::InsertSymbol(int commandId)
{
    if (!IsEditable() || commandId < kSymbolFirst || commandId > kSymbolLast || !RoomForText(1)) return;
    CTextFlow* focus = GetFocusText();
    PushUndoState();
    focus->InsertSymbol(commandId);
    // Neither running format is refreshed: the stored character and paragraph formats stay as they
    // were.
    FinishTextCommand(*focus, false, false);
}

int CQlDoc::InsertAnnotation(const plat::String& text)
{
    if (!IsEditable()) return 0;
    // Without a selection the annotation is anchored by an item of its own.
    if (!GetFocusText()->HasSelection() && !RoomForText(1)) return 0;
    const CAuthor* author = m_authors.GetAt(m_curAuthor);
    const auto now = static_cast<std::int32_t>(plat::Now());
    const int number = m_annotations.InsertAnnotation(m_curAuthor, author ? author->m_name : plat::String(), now, text);
    // The annotation list is filled before the undo step; a number of 0 means it was refused and
    // the document is left untouched.
    if (number == 0) return 0;
    CTextFlow* focus = GetFocusText();
    PushUndoState();
    if (focus->HasSelection()) {
        int start, end;
        focus->GetSelectionRange(start, end);
        // Half-open range: items from start up to but not including end take the number, and
        // anchors already there keep their own.
        for (int i = start; i < end; ++i) {
            CTextItem* item = focus->GetItem(i);
            if (!item || item->GetNodeType() == kItemAnchor) continue;
            CCharFormat f(item->GetFormat());
            f.m_annotation = static_cast<std::int16_t>(number);
            item->SetFormat(f);
        }
    } else {
        auto anchor = std::make_unique<CAnchorItem>(focus);
        // The anchor takes the running character format, stamped as inserted by the current
        // author, not deleted, and carrying the annotation's number.
        CCharFormat f(focus->GetRunningCharFormat());
        f.m_insertedBy = m_curAuthor;
        f.m_deletedBy = 0;
        f.m_annotation = static_cast<std::int16_t>(number);
        anchor->SetFormat(f);
        anchor->SetTime(now);
        // Example: with 5 items, a caret at index 7 clamps to 4 and one at -1 clamps to 0; the
        // anchor is inserted there.
        const int at = std::clamp(focus->GetCaretPos().m_index, 0, focus->GetCount() - 1);
        focus->InsertItem(at, std::move(anchor));
        // The caret lands just past the new anchor, in the same named flow, so with at 4 it moves
        // to 5.
        focus->SetCaret(CTextPos(at + 1, focus->GetName()));
        focus->RelayoutAroundEdit();
        RefreshFocusContainer(focus);
    }
    SetModified(true);
    ScrollToCaret();
    return number;
}

int CQlDoc::RussianConvert(int mode)
{
    if (!IsEditable()) return 0;
    PushUndoState();
    if (SelectionAcceptsText()) {
        GetFocusText()->ConvertCyrillic(mode, false);
    } else {
        // Walks the selected objects by index and stops at the first null one.
        for (int n = 0; CFloatObject* object = m_body->GetSelectedObject(n); ++n) object->ConvertCyrillic(mode);
    }
    RequestRepaint();
    return 1;
}

bool CQlDoc::CanRussianConvert() const
{
    if (!m_body) return false;
    // With text focus, the command is enabled only by a selection; otherwise any selected object
    // that bears text is enough.
    if (SelectionAcceptsText()) return GetFocusText()->HasSelection();
    for (int n = 0; const CFloatObject* object = m_body->GetSelectedObject(n); ++n)
        if (object->IsTextBearing()) return true;
    return false;
}

// ---- character formats ----

int CQlDoc::GetSelectedObjectCount() const
{
    return m_body ? m_body->GetSelectedCount() : 0;
}

CCellFormatTarget* CQlDoc::GetSelectedTableGrid() const
{
    // A table grid exists only for exactly one selected object that is a table and hosts a grid;
    // otherwise the format commands fall back to the focus text.
    if (GetSelectedObjectCount() != 1) return nullptr;
    CFloatObject* object = m_body->GetSelectedObject(0);
    if (!object->IsTable()) return nullptr;
    auto* host = dynamic_cast<CTextHostObject*>(object);
    return host ? host->GetTableGrid() : nullptr;
}

void CQlDoc::SyncTableSize(CFloatObject& table, CCellFormatTarget& grid, std::vector<CFloatObject*> pieces)
{
    // An empty list means the caller has none to hand, so the body's current pieces of this table
    // are used.
    if (pieces.empty()) pieces = m_body->PiecesOf(table);
    TakeTableSize(table, grid.GetTotalSize(), pieces);
    SetModified(true);
    RequestRepaint();
}

bool CQlDoc::TakeTableSize(CFloatObject& table, plat::Size size, const std::vector<CFloatObject*>& pieces)
{
    // When the body refuses the size, nothing else changes and the selection stays.
    if (!m_body->TakeTableSize(table, size, pieces)) return false;
    // The cell being edited may have passed to another piece: that piece is the selected
    // table, and the cell its current cell.
    const CTextFlow* focus = m_formatState ? m_formatState->GetFocusObject() : nullptr;
    if (!focus || pieces.empty()) return true;
    // Looks up the pieces again after the resize, since the edited cell may now sit in a different
    // piece from the one selected.
    for (CFloatObject* piece : m_body->PiecesOf(*pieces.front())) {
        auto* host = dynamic_cast<CTextHostObject*>(piece);
        CCellFormatTarget* cells = host ? host->GetTableGrid() : nullptr;
        if (!cells || !cells->HoldsCellText(*focus)) continue;
        // The selection moves only when the cell's piece is not already selected, so a correct
        // selection is not reset.
        if (!piece->IsSelected()) {
            m_body->DeselectAll();
            piece->SetSelected(true);
            cells->SelectCellText(*focus);
        }
        break;
    }
    return true;
}

void CQlDoc::ApplyCharFormatField(int kind, const CCharFormat& values)
{
    // The kind is checked before the undo step is pushed, so an out-of-range kind leaves no empty
    // step.
    if (!IsEditable() || kind < kFieldChineseFace || kind > kFieldPosition) return;
    PushUndoState();
    // With a single table selected, its cells take the format and its pieces take the grid's new
    // total size; the running formats are not refreshed on this path.
    if (CCellFormatTarget* grid = GetSelectedTableGrid()) {
        grid->SetCharFormat(kind, values);
        SyncTableSize(*m_body->GetSelectedObject(0), *grid);
        return;
    }
    CTextFlow* focus = GetFocusText();
    focus->SetCharFormat(kind, values);
    FinishTextCommand(*focus, true, false);
}

void CQlDoc::SetChFont(const plat::String& face)
{
    ApplyCharFormatField(kFieldChineseFace, With([&](CCharFormat& v) { v.m_chineseFace = face; }));
}

void CQlDoc::SetAscFont(const plat::String& face)
{
    ApplyCharFormatField(kFieldWesternFace, With([&](CCharFormat& v) { v.m_westernFace = face; }));
}

void CQlDoc::SetFontSize(std::int32_t size)
{
    // A size the format cannot hold is refused rather than wrapped.
    if (size < 1 || size > 0xFFFF) return;
    ApplyCharFormatField(kFieldSize, With([&](CCharFormat& v) { v.m_size = static_cast<std::uint16_t>(size); }));
}

void CQlDoc::SetCharBold(std::int32_t bold)
{
    // Any non-zero value becomes 1.
    ApplyCharFormatField(kFieldBold, With([&](CCharFormat& v) { v.m_bold = bold != 0 ? 1 : 0; }));
}

void CQlDoc::SetCharItalic(std::int32_t italic)
{
    ApplyCharFormatField(kFieldItalic, With([&](CCharFormat& v) { v.m_italic = italic != 0 ? 1 : 0; }));
}

void CQlDoc::SetCharUnderline(std::int32_t underline)
{
    // Underline styles 0 to 3 only; any other value is ignored without an undo step.
    if (underline < 0 || underline > 3) return;
    ApplyCharFormatField(kFieldUnderline,
                         With([&](CCharFormat& v) { v.m_underline = static_cast<std::uint8_t>(underline); }));
}

void CQlDoc::SetCharColor(std::int32_t color)
{
    ApplyCharFormatField(kFieldColor, With([&](CCharFormat& v) { v.m_color = color; }));
}

void CQlDoc::SetCharPos(std::int32_t position)
{
    // Positions 0 to 2 only.
    if (position < 0 || position > 2) return;
    ApplyCharFormatField(kFieldPosition,
                         With([&](CCharFormat& v) { v.m_position = static_cast<std::uint8_t>(position); }));
}

void CQlDoc::CharAttrDialog(const plat::String& chineseFace, const plat::String& westernFace, std::int32_t size,
                            std::int32_t bold, std::int32_t italic, std::int32_t underline)
{
    // Every value is checked first, so one bad value refuses the whole dialog instead of applying
    // only some of its fields.
    if (!IsEditable() || size < 1 || size > 0xFFFF || underline < 0 || underline > 3) return;
    CCharFormat v;
    v.m_chineseFace = chineseFace;
    v.m_westernFace = westernFace;
    v.m_size = static_cast<std::uint16_t>(size);
    v.m_bold = bold != 0 ? 1 : 0;
    v.m_italic = italic != 0 ? 1 : 0;
    v.m_underline = static_cast<std::uint8_t>(underline);
    constexpr int kinds[] = {kFieldChineseFace, kFieldWesternFace, kFieldSize, kFieldBold, kFieldItalic,
                             kFieldUnderline};
    // All six fields are applied from one format value under a single undo step.
    PushUndoState();
    if (CCellFormatTarget* grid = GetSelectedTableGrid()) {
        for (int kind : kinds) grid->SetCharFormat(kind, v);
        SyncTableSize(*m_body->GetSelectedObject(0), *grid);
        return;
    }
    CTextFlow* focus = GetFocusText();
    for (int kind : kinds) focus->SetCharFormat(kind, v);
    FinishTextCommand(*focus, true, false);
}

// ---- paragraph formats ----

void CQlDoc::SetParaFormat(std::uint8_t alignment)
{
    // Alignments 1 to 4 are accepted; 0 and anything above 4 are refused before the undo step.
    if (!IsEditable() || alignment < 1 || alignment > 4) return;
    PushUndoState();
    if (CCellFormatTarget* grid = GetSelectedTableGrid()) {
        grid->SetAlignment(alignment);
        SyncTableSize(*m_body->GetSelectedObject(0), *grid);
        return;
    }
    CTextFlow* focus = GetFocusText();
    focus->SetAlignment(alignment);
    // Only the alignment field is copied into the stored paragraph format, and FinishTextCommand
    // is then called with false so the other stored fields stay.
    m_formatState->m_paraFormat.m_align = focus->GetRunningParaFormat().m_align;
    FinishTextCommand(*focus, false, false);
}

void CQlDoc::SetParaGap(std::uint8_t spacing)
{
    // The spacing is unsigned, so only the upper bound of 5 needs a test.
    if (!IsEditable() || spacing > 5) return;
    PushUndoState();
    if (CCellFormatTarget* grid = GetSelectedTableGrid()) {
        grid->SetLineSpacing(spacing);
        SyncTableSize(*m_body->GetSelectedObject(0), *grid);
        return;
    }
    CTextFlow* focus = GetFocusText();
    focus->SetLineSpacing(spacing);
    m_formatState->m_paraFormat.m_spacing = focus->GetRunningParaFormat().m_spacing;
    FinishTextCommand(*focus, false, false);
}

void CQlDoc::SetParaIndents(std::int32_t first, std::int32_t left, std::int32_t right)
{
    if (!IsEditable()) return;
    PushUndoState();
    // Indents go to the focus text alone; a selected table's grid is not consulted here.
    CTextFlow* focus = GetFocusText();
    focus->SetIndents(first, left, right);
    const CParaFormat& p = focus->GetRunningParaFormat();
    // All three indent fields are copied back from the running format, so the stored values are
    // the ones the text actually took.
    m_formatState->m_paraFormat.m_firstIndent = p.m_firstIndent;
    m_formatState->m_paraFormat.m_leftIndent = p.m_leftIndent;
    m_formatState->m_paraFormat.m_rightIndent = p.m_rightIndent;
    FinishTextCommand(*focus, false, false);
}
