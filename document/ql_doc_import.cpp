// Files of other formats, read by the readers registered with RegisterDocImporter: the
// document's steps around an open or an append, the read itself the reader's.
#include <new>

#include "document/doc_body.h"
#include "document/doc_header.h"
#include "document/doc_importer.h"
#include "document/doc_frame.h"
#include "document/doc_view.h"
#include "document/float_object.h"
#include "document/format_state.h"
#include "document/import_sink.h"
#include "document/ql_doc.h"
#include "document/text_limit.h"
#include "platform/file/archive.h"
#include "platform/file/file.h"

namespace {

// A reader's look at its whole input before the document changes; faults refuse it.
bool PrepareImporter(CDocImporter& importer, plat::Stream& in)
{
    try {
        return importer.PrepareImport(in);
    } catch (const plat::FileException&) {
    } catch (const std::bad_alloc&) {
    }
    return false;
}

// Reads a reader's input as the native reader's: archive, file and memory faults refuse it,
// and so does text past the document's limit (the sink has shown why).
bool RunImporter(CDocImporter& importer, CQlDoc& doc, plat::Stream& in, ImportMode mode)
{
    TakeImportOverflow();
    bool accepted = false;
    try {
        accepted = importer.Import(doc, in, mode);
    } catch (const plat::ArchiveException&) {
    } catch (const plat::FileException&) {
    } catch (const std::bad_alloc&) {
    }
    return !TakeImportOverflow() && accepted;
}

} // namespace

CDocImporter* CQlDoc::SniffImporter(plat::Stream& in)
{
    std::uint8_t head[CDocImporter::kSniffBytes];
    const std::size_t n = in.Read(head, sizeof head);
    in.Seek(0, plat::Stream::kBegin);
    return FindDocImporter(std::span<const std::uint8_t>(head, n));
}

int CQlDoc::OpenImported(CDocImporter& importer, plat::Stream& in, bool readOnly)
{
    COperationScope operation(*this);
    // A file refused before the reset leaves the document as it was.
    if (!PrepareImporter(importer, in)) return 0;
    if (m_frame) m_frame->StopIdleTimer();
    Reset();
    m_readOnly = readOnly ? 1 : 0;
    const bool accepted = RunImporter(importer, *this, in, ImportMode::kOpen);
    if (!accepted) {
        // What a refused file had added before its fault goes with a second reset.
        Reset();
        m_readOnly = readOnly ? 1 : 0;
    }
    const CTextPos start = m_body->GetStartPos();
    m_body->SetSelection(start, start);
    // The reader may have set the page up: the frames follow the header.
    const CDocHeader& h = *m_header;
    m_body->SetPageGeometry(h.m_marginLeft, h.m_marginTop, h.m_marginRight, h.m_marginBottom, h.m_paperWidth,
                            h.m_paperHeight);
    PullBackWideObjects();
    // The rows of each table are dealt over the pages once more as one table, the tables a
    // reader split its rows into (past the rows one holds) among them.
    m_body->DealTablesAgain();
    m_body->BuildPageRegions();
    m_body->RelayoutWhole();
    return FinishOpen(accepted);
}

int CQlDoc::AppendImported(const plat::String& path)
{
    if (!IsEditable()) return 0;
    plat::File file;
    if (!file.TryOpen(path, plat::File::kRead)) return 0;
    CDocImporter* importer = SniffImporter(file);
    if (!importer) return 0;
    return AppendThrough(*importer, file);
}

void CQlDoc::PauseAppendTimers()
{
    if (m_frame) {
        m_frame->StopIdleTimer();
        m_frame->PauseAutosaveTimer();
    }
}

void CQlDoc::RestartAppendTimers()
{
    if (m_frame) {
        m_frame->StartIdleTimer();
        m_frame->RestartAutosaveTimer();
    }
}

int CQlDoc::FinishAppend(AppendCaret caret)
{
    if (caret == AppendCaret::kToStart) {
        const CTextPos start = m_body->GetStartPos();
        m_body->SetSelection(start, start);
    }
    m_body->BuildPageRegions();
    m_body->RelayoutWhole();
    RestartAppendTimers();
    ScrollToCaret();
    RequestRepaint();
    SetModified(true);
    return 1;
}

int CQlDoc::AppendThrough(CDocImporter& importer, plat::Stream& in)
{
    COperationScope operation(*this);
    if (!PrepareImporter(importer, in)) return 0;
    PauseAppendTimers();
    // The appended text starts a paragraph of its own after the body's last one.
    GoToBodyEnd();
    const int countBefore = m_body->GetCount();
    const int objectsBefore = m_body->GetObjectCount();
    m_body->InsertItemsAtCaret(u"\r");
    m_body->SetSelection(m_body->GetEndPos(), m_body->GetEndPos());
    if (!RunImporter(importer, *this, in, ImportMode::kAppend)) {
        // What the refused read added goes, with the paragraph end made for it: the text
        // before the final paragraph end, and the objects after the old ones.
        if (m_body->GetCount() > countBefore) m_body->RemoveRange(countBefore - 1, m_body->GetCount() - 1);
        while (m_body->GetObjectCount() > objectsBefore)
            m_body->RemoveObject(m_body->GetObject(m_body->GetObjectCount() - 1));
        m_body->SetSelection(m_body->GetEndPos(), m_body->GetEndPos());
        m_body->BuildPageRegions();
        m_body->RelayoutWhole();
        RestartAppendTimers();
        RequestRepaint();
        return 0;
    }
    PullBackWideObjects();
    return FinishAppend();
}

void CQlDoc::GoToBodyEnd()
{
    const CTextPos end = m_body->GetEndPos();
    m_body->SetSelection(end, end);
    m_body->DeselectAll();
    if (m_formatState) m_formatState->SetFocusObject(m_body.get());
}

// ---- RTF and text files ----

int CQlDoc::OpenRtf(const plat::String& path, bool readOnly)
{
    CDocImporter* rtf = FindDocImporterByName(kRtfFormatName);
    if (!rtf) return 0;
    // A path that names no readable regular file is refused as the native open refuses it:
    // the document stays as it was.
    plat::File file;
    if (!file.TryOpen(path, plat::File::kRead)) return 0;
    return OpenImported(*rtf, file, readOnly);
}

int CQlDoc::AppendRtf(const plat::String& path)
{
    CDocImporter* rtf = FindDocImporterByName(kRtfFormatName);
    if (!rtf || !IsEditable()) return 0;
    plat::File file;
    if (file.TryOpen(path, plat::File::kRead)) return AppendThrough(*rtf, file);
    plat::MemFile nothing;
    return AppendThrough(*rtf, nothing);
}

namespace {
// Bytes 2 to 4 of an RTF file, "{\rtf".
bool LooksLikeRtf(plat::File& file)
{
    char head[5] = {};
    const std::size_t n = file.Read(head, sizeof head);
    file.Seek(0, plat::Stream::kBegin);
    return n == sizeof head && head[2] == 'r' && head[3] == 't' && head[4] == 'f';
}
} // namespace

int CQlDoc::OpenMsWord(const plat::String& path, bool readOnly)
{
    plat::File file;
    if (!file.TryOpen(path, plat::File::kRead)) return 0;
    if (LooksLikeRtf(file)) {
        file.Close();
        return OpenRtf(path, readOnly);
    }
    CDocImporter* word = FindDocImporterByName(kWordFormatName);
    if (!word) return 0;
    return OpenImported(*word, file, readOnly);
}

int CQlDoc::AppendMsWord(const plat::String& path)
{
    if (!IsEditable()) return 0;
    plat::File file;
    if (!file.TryOpen(path, plat::File::kRead)) return 0;
    if (LooksLikeRtf(file)) {
        file.Close();
        return AppendRtf(path);
    }
    CDocImporter* word = FindDocImporterByName(kWordFormatName);
    if (!word) return 0;
    return AppendThrough(*word, file);
}

bool CQlDoc::PasteRtf()
{
    COperationScope operation(*this);
    if (!CanPasteRtf()) return false;
    CDocImporter* rtf = FindDocImporterByName(kRtfFormatName);
    std::optional<std::vector<std::uint8_t>> data;
    if (m_view && m_view->OpenClipboard()) {
        data = m_view->GetClipboardData(kRtfClipboardFormat);
        m_view->CloseClipboard();
    }
    if (!data) return false;
    if (m_frame) m_frame->ShowWaitCursor(true);
    PushUndoState();
    // RTF always goes into the body, in place of its selection.
    m_formatState->SetFocusObject(m_body.get());
    if (m_body->HasSelection()) m_body->DeleteSelection();
    // The reader inserts everything it reads at the caret, one item after the other.
    const int caret = m_body->GetCaretPos().m_index;
    const int countBefore = m_body->GetCount();
    plat::MemFile in(*data);
    const bool accepted = RunImporter(*rtf, *this, in, ImportMode::kPaste);
    if (m_frame) m_frame->ShowWaitCursor(false);
    if (!accepted && TakeBackLastStep()) return false;
    // The caret stands after the pasted text, as after any paste, so that the next keys
    // follow it.
    m_body->SetCaret(CTextPos(caret + m_body->GetCount() - countBefore, m_body->GetName()));
    m_body->BuildPageRegions();
    m_body->RelayoutWhole();
    FinishTextCommand(*m_body, true, true);
    RequestRepaint();
    return true;
}

namespace {

// A text file's characters: UTF-16LE after its 0xFF 0xFE mark, else code page 936.
plat::String DecodeTextFile(plat::File& file)
{
    std::string bytes;
    char buffer[65536];
    for (std::size_t n; (n = file.Read(buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
        plat::String text;
        text.reserve((bytes.size() - 2) / 2);
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                 static_cast<unsigned char>(bytes[i + 1]) << 8));
        return text;
    }
    return plat::Cp936ToUtf16(bytes);
}

} // namespace

int CQlDoc::OpenText(const plat::String& path, bool readOnly)
{
    COperationScope operation(*this);
    plat::File file;
    if (!file.TryOpen(path, plat::File::kRead)) return 0;
    const plat::String text = DecodeTextFile(file);
    // Text past the limit is refused before the document goes: it stays as it was.
    if (!FitsTextLimit(1, CNamedContainer::CountStringItems(text))) {
        ShowTextLimitMessage();
        return 0;
    }
    if (m_frame) m_frame->StopIdleTimer();
    Reset();
    m_readOnly = readOnly ? 1 : 0;
    GoToBodyEnd();
    m_body->InsertItemsAtCaret(text);
    const CTextPos start = m_body->GetStartPos();
    m_body->SetSelection(start, start);
    m_body->BuildPageRegions();
    m_body->RelayoutWhole();
    return FinishOpen(true);
}

int CQlDoc::AppendText(const plat::String& path)
{
    COperationScope operation(*this);
    if (!IsEditable()) return 0;
    plat::File file;
    if (!file.TryOpen(path, plat::File::kRead)) return 0;
    const plat::String text = DecodeTextFile(file);
    // The paragraph end that starts the appended text counts too.
    if (!RoomForText(CNamedContainer::CountStringItems(text) + 1)) return 0;
    PauseAppendTimers();
    ClearUndo();
    GoToBodyEnd();
    m_body->InsertItemsAtCaret(u"\r");
    m_body->SetSelection(m_body->GetEndPos(), m_body->GetEndPos());
    m_body->InsertItemsAtCaret(text);
    return FinishAppend();
}
