// The document's undo and redo: snapshots pushed before each edit, restored newest first.
#include <memory>

#include "document/doc_body.h"
#include "document/format_state.h"
#include "document/ql_doc.h"
#include "document/undo_stack.h"
#include "platform/file/archive.h"
#include "platform/file/file.h"

namespace {

// Reads the range start, end name and object scope of a snapshot, the part it keeps named as
// it stands now: its object by its index in the body's list, the part by its key there.
void ReadSnapshotRange(CDocBody& body, plat::MemFile& file, std::int32_t& start, plat::String& endName,
                       undo_range::ObjectScope& scope)
{
    file.Seek(0, plat::Stream::kBegin);
    {
        plat::Archive ar(file, plat::Archive::kLoad);
        undo_range::ReadUndoRangeHeader(ar, start, endName, scope);
    }
    if (!scope.KeepsPart()) return;
    file.Seek(0, plat::Stream::kBegin);
    plat::Archive ar(file, plat::Archive::kLoad);
    scope = undo_range::FindKeptObject(body, ar);
}

// Runs a restore: false when its snapshot did not read, which leaves the document as it
// was (RestoreSnapshot changes nothing before the whole record has read).
template <class Restore>
bool ReadsBack(const Restore& restore)
{
    try {
        restore();
        return true;
    } catch (const plat::ArchiveException&) {
    } catch (const plat::FileException&) {
    }
    return false;
}

} // namespace

void CQlDoc::PushUndoState(int p, int q)
{
    PushTakenUndoState(TakeUndoState(p, q));
}

void CQlDoc::PushTextEditUndoState(const CTextFlow& text)
{
    if (!m_body) return;
    PushTakenUndoState(TakeScopedUndoState(-1, -1, undo_range::GetTextEditScope(*m_body, text)));
}

std::unique_ptr<plat::MemFile> CQlDoc::TakeUndoState(int p, int q)
{
    return TakeScopedUndoState(p, q, undo_range::ObjectScope());
}

std::unique_ptr<plat::MemFile> CQlDoc::TakeScopedUndoState(int p, int q, const undo_range::ObjectScope& scope)
{
    if (!m_body || !m_formatState) return nullptr;
    auto file = std::make_unique<plat::MemFile>();
    {
        plat::Archive ar(*file, plat::Archive::kStore);
        undo_range::SaveUndoRange(*m_body, ar, p, q, scope);
        m_formatState->Save(ar, kArchiveUndo);
        ar.Flush();
    }
    return file;
}

void CQlDoc::PushTakenUndoState(std::unique_ptr<plat::MemFile> snapshot)
{
    if (!snapshot) return;
    m_undo.Push(std::move(snapshot));
    if (m_body) m_body->NoteEdit();
}

void CQlDoc::SaveRedoState()
{
    plat::MemFile* top = m_undo.At(m_undo.Top());
    if (!top || !m_body || !m_formatState) return;
    std::int32_t start = 0;
    plat::String endName;
    undo_range::ObjectScope scope;
    ReadSnapshotRange(*m_body, *top, start, endName, scope);
    auto file = std::make_unique<plat::MemFile>();
    {
        plat::Archive ar(*file, plat::Archive::kStore);
        undo_range::WriteUndoRange(*m_body, ar, start, endName, scope);
        m_formatState->Save(ar, kArchiveUndo);
        ar.Flush();
    }
    m_undo.PutRedo(std::move(file));
}

void CQlDoc::RestoreSnapshot(plat::MemFile& file)
{
    if (!m_body || !m_formatState) return;
    file.Seek(0, plat::Stream::kBegin);
    plat::Archive ar(file, plat::Archive::kLoad);

    m_body->NoteEdit();
    CTextFlow* oldFocus = m_formatState->GetFocusObject();
    // The snapshot's format state is read before anything changes, so that a record that
    // does not read leaves the document as it was.
    CFormatState loaded(this);
    loaded.m_zoom = m_formatState->m_zoom;
    m_formatState->SetFocusObject(nullptr);
    try {
        undo_range::RestoreUndoRange(*m_body, ar, [&](plat::Archive& tail) {
            loaded.Load(tail, kArchiveUndo);
            // Spelling records point into the items and object flows about to go; the
            // next check marks the words again.
            m_spellErrors.RemoveAll();
        });
    } catch (...) {
        m_formatState->SetFocusObject(oldFocus);
        throw;
    }
    // The zoom of the snapshot comes back with the formats and the cells.
    m_formatState->m_charFormat = loaded.m_charFormat;
    m_formatState->m_paraFormat = loaded.m_paraFormat;
    m_formatState->m_currentCell = loaded.m_currentCell;
    m_formatState->m_rangeEndCell = loaded.m_rangeEndCell;
    m_formatState->m_zoom = loaded.m_zoom;
    SetModified();
    RequestRepaint();
    ScrollToCaret();
}

bool CQlDoc::EditUndo()
{
    COperationScope operation(*this);
    if (!CanUndo()) return false;
    const int step = m_undo.Top();
    if (!ReadsBack([&] {
            SaveRedoState();
            RestoreSnapshot(*m_undo.At(step));
        })) {
        // Every earlier state is reached only through this one.
        m_undo.DropThrough(step);
        return false;
    }
    m_undo.SetTop(step - 1);
    return true;
}

bool CQlDoc::TakeBackLastStep()
{
    if (!CanUndo()) return false;
    const int step = m_undo.Top();
    if (!ReadsBack([&] { RestoreSnapshot(*m_undo.At(step)); })) {
        m_undo.DropThrough(step);
        return false;
    }
    // No redo is kept: the step is gone as if it had never been made.
    m_undo.DropFrom(step);
    return true;
}

bool CQlDoc::EditRedo()
{
    COperationScope operation(*this);
    if (!CanRedo()) return false;
    const int step = m_undo.Top() + 1;
    if (!ReadsBack([&] { RestoreSnapshot(*m_undo.RedoAt(step)); })) {
        // Every later state is reached only through this one.
        m_undo.DropFrom(step);
        return false;
    }
    m_undo.Redone();
    return true;
}
