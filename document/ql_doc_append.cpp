// Appends of another native file and of objects (pictures, clips, HTML tables) after what
// the document holds; the appends of text-like files are in ql_doc_import.cpp.
#include <algorithm>
#include <cctype>
#include <new>

#include "document/annotation.h"
#include "document/author_list.h"
#include "document/color_palette.h"
#include "document/doc_body.h"
#include "document/doc_commands.h"
#include "document/doc_header.h"
#include "document/doc_importer.h"
#include "document/float_object.h"
#include "document/format_state.h"
#include "document/import_sink.h"
#include "document/page_object_list.h"
#include "document/ql_doc.h"
#include "platform/base/saturate.h"
#include "platform/file/archive.h"
#include "platform/file/file.h"
#include "platform/media/clip_probe.h"

namespace {

// ASCII lower case of the text's start or end, for the scheme and the extension tests.
plat::String Lower(plat::StringView text)
{
    plat::String out(text);
    for (char16_t& c : out)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return out;
}

bool IsHttpAddress(plat::StringView source)
{
    return Lower(source.substr(0, 5)) == u"http:";
}

plat::String Extension(plat::StringView source)
{
    const std::size_t dot = source.rfind(u'.');
    const std::size_t slash = source.find_last_of(u"/\\");
    if (dot == plat::StringView::npos || (slash != plat::StringView::npos && slash > dot)) return {};
    return Lower(source.substr(dot));
}

bool FileOpens(const plat::String& path)
{
    plat::File file;
    return file.TryOpen(path, plat::File::kRead);
}

} // namespace

int CQlDoc::AppendQuiln(const plat::String& path)
{
    COperationScope operation(*this);
    if (!IsEditable()) return 0;
    PauseAppendTimers();
    plat::File file;
    if (!file.TryOpen(path, plat::File::kRead)) {
        RestartAppendTimers();
        return 0;
    }
    bool read = false;
    // What a damaged file had added before its fault is taken back through this step.
    bool snapshot = false;
    try {
        plat::Archive ar(file, plat::Archive::kLoad);
        CDocHeader header(this);
        if (header.Load(ar)) {
            PushUndoState();
            snapshot = true;
            m_appendingHeader = &header;
            m_imageStore.Load(ar, true);
            m_videoStore.Load(ar, true);
            m_audioStore.Load(ar, true);
            // The file's palette, authors and annotations are read past: this document keeps its own.
            CColorPalette palette;
            palette.Load(ar);
            CAuthorList authors;
            authors.Load(ar);
            CAnnotationList annotations;
            annotations.Load(ar);
            // The appended objects land on the pages after the existing ones.
            const plat::Rect next = GetPageRect(m_body->GetPageCount());
            const int dx = next.left - kDeskMargin, dy = next.top - kDeskMargin;
            const CTextPos end = m_body->GetEndPos();
            m_body->SetSelection(end, end);
            m_body->DeselectAll();
            if (m_formatState) m_formatState->SetFocusObject(m_body.get());
            m_body->Load(ar, kArchiveInsert, dx, dy);
            m_appendingHeader = nullptr;
            read = true;
            // The old final paragraph end became a page break: the appended file starts on
            // the page after the old last one, where its objects were moved to. It stays:
            // a delete forward there would join the appended text to the old last
            // paragraph (which then gives its paragraph format to the appended first one)
            // while the objects follow their paragraphs back up, and into a body that was
            // empty it would delete the file's first character.
            const CTextPos start = m_body->GetStartPos();
            m_body->SetSelection(start, start);
            PullBackWideObjects();
            m_body->BuildPageRegions();
            m_body->RelayoutWhole();
            ClearUndo();
        }
    } catch (const plat::ArchiveException&) {
    } catch (const plat::FileException&) {
    } catch (const std::bad_alloc&) {
    }
    m_appendingHeader = nullptr;
    if (!read) {
        if (snapshot) {
            TakeBackLastStep();
            ClearUndo();
        }
        RestartAppendTimers();
        RequestRepaint();
        return 0;
    }
    const CTextPos start = m_body->GetStartPos();
    m_body->SetSelection(start, start);
    RestartAppendTimers();
    ScrollToCaret();
    RequestRepaint();
    SetModified(true);
    return 1;
}

int CQlDoc::AppendObject(std::unique_ptr<CFloatObject> object, AppendSize size)
{
    if (!object || !RoomForText(object->CountTextItems())) {
        RestartAppendTimers();
        return 0;
    }
    ClearUndo();
    m_body->DeselectAll();
    if (m_formatState) m_formatState->SetFocusObject(m_body.get());
    // The natural size in screen pixels, as twips at zoom 1.0.
    const plat::Size natural = object->GetNaturalSize();
    std::int64_t w = std::max(natural.cx, 1) * std::int64_t(15), h = std::max(natural.cy, 1) * std::int64_t(15);
    if (size == AppendSize::kOwn) {
        w = object->m_width;
        h = object->m_height;
    } else if (size == AppendSize::kFitHalfPaper) {
        const plat::Size paper = GetPaperSizeTwips();
        const std::int64_t boxW = std::max(paper.cx / 2, 1), boxH = std::max(paper.cy / 2, 1);
        if (w > boxW || h > boxH) {
            if (h * boxW < w * boxH) {
                h = std::max<std::int64_t>(1, h * boxW / w);
                w = boxW;
            } else {
                w = std::max<std::int64_t>(1, w * boxH / h);
                h = boxH;
            }
        }
    }
    const auto place = [this](std::unique_ptr<CFloatObject> piece) {
        piece->m_wrapMode = 0;
        dynamic_cast<CInsertableObject&>(*piece).OnPlaced();
        m_body->AddObject(std::move(piece));
    };
    const std::int64_t left = GetPageTextRect(0).left, top = m_body->GetContentBottom();
    if (size == AppendSize::kOwn && dynamic_cast<CTableBuildTarget*>(object.get())) {
        PlaceTableOnPages(*this, std::move(object), plat::Size(plat::SaturateI32(w), plat::SaturateI32(h)), left, top, place);
    } else {
        object->PlaceBox(left, top, plat::SaturateI32(w), plat::SaturateI32(h));
        place(std::move(object));
    }
    // The object appends leave the caret where it was.
    return FinishAppend(AppendCaret::kStays);
}

int CQlDoc::AppendImage(const plat::String& path)
{
    COperationScope operation(*this);
    if (!IsEditable()) return 0;
    PauseAppendTimers();
    CNewObjectSource source;
    source.path = path;
    std::unique_ptr<CFloatObject> object =
        MediaFileFits(path) && FileOpens(path) ? MakeObject(kNodeImage, source) : nullptr;
    return AppendObject(std::move(object), AppendSize::kFitHalfPaper);
}

int CQlDoc::AppendVideo(const plat::String& path)
{
    COperationScope operation(*this);
    if (!IsEditable()) return 0;
    PauseAppendTimers();
    const bool address = IsHttpAddress(path);
    const plat::String extension = Extension(path);
    CNewObjectSource source;
    source.path = path;
    source.insertFlag = 0;
    std::unique_ptr<CFloatObject> object;
    if (address || (MediaFileFits(path) && FileOpens(path))) {
        if (extension == u".avi" || extension == u".mov" || extension == u".mpg" || extension == u".dat") {
            // Only a local clip is measured: nothing fetches an address.
            const plat::ClipInfo clip = address ? plat::ClipInfo() : plat::ProbeClip(path);
            if (clip.kind == plat::ClipKind::kVideo && clip.hasVideo) {
                source.natural = plat::Size(clip.width, clip.height);
                source.clipLength = clip.frameCount;
                object = MakeObject(kNodeVideo, source);
            }
        } else if (extension == u".wmv") {
            object = MakeObject(kNodeWmv, source);
        } else if (extension == u".swf") {
            object = MakeObject(kNodeFlash, source);
        } else if (extension == u".rm") {
            object = MakeObject(kNodeRealMedia, source);
        }
    }
    if (object) object->OnLoaded();
    return AppendObject(std::move(object), AppendSize::kNatural);
}

int CQlDoc::AppendAudio(const plat::String& path)
{
    COperationScope operation(*this);
    if (!IsEditable()) return 0;
    PauseAppendTimers();
    std::unique_ptr<CFloatObject> object;
    if (!IsHttpAddress(path) && MediaFileFits(path) && FileOpens(path)) {
        const plat::ClipInfo clip = plat::ProbeClip(path);
        if (clip.kind == plat::ClipKind::kSound || clip.kind == plat::ClipKind::kMidi || clip.hasSound) {
            CNewObjectSource source;
            source.path = path;
            // The player's last position: the length less one millisecond.
            source.clipLength = std::max(clip.durationMs - 1, 0);
            source.insertFlag = 0;
            object = MakeObject(kNodeAudio, source);
        }
    }
    if (object) object->OnLoaded();
    return AppendObject(std::move(object), AppendSize::kNatural);
}

int CQlDoc::AppendTable(const plat::String& path)
{
    COperationScope operation(*this);
    if (!IsEditable()) return 0;
    PauseAppendTimers();
    // The table kind reads the grid from the file; a table it refuses is not made.
    CNewObjectSource source;
    source.path = path;
    std::unique_ptr<CFloatObject> object = FileOpens(path) ? MakeObject(kNodeTable, source) : nullptr;
    return AppendObject(std::move(object), AppendSize::kOwn);
}
