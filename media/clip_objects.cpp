#include "media/clip_objects.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <memory>

#include "document/doc_context.h"
#include "document/doc_frame.h"
#include "document/format_state.h"
#include "document/html_export.h"
#include "document/names.h"
#include "document/render_context.h"
#include "document/statistics.h"
#include "document/units.h"
#include "media/audio_dlgs.h"
#include "media/clip_play_rule.h"
#include "media/external_player.h"
#include "media/external_editor.h"
#include "media/jpeg_file_saver.h"
#include "media/media_store.h"
#include "document/object_handles.h"
#include "media/video_dlgs.h"
#include "media/video_player_wnd.h"
#include "objects/object_prop_dlg.h"
#include "document/point_list.h"
#include "platform/base/saturate.h"
#include "platform/file/archive.h"
#include "platform/file/file_ops.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/pen_brush.h"
#include "platform/ui/dialog.h"
#include "platform/ui/focus.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"
#include "resources/res_dib.h"

namespace {

// Files of version 1.0 carry four reserved int32 where later files keep the poster key;
// sound clip records carry them in files of every version.
constexpr int kClipReservedBytes = 16;
constexpr int kVersionOneZero = 0x100;

void SkipReserved(plat::Archive& ar)
{
    for (int i = 0; i < kClipReservedBytes; ++i) ar.ReadU8();
}

// A record's clip values: a negative size or length reads as 0, the range lies within
// 0..length.
void ClampRange(std::int32_t& length, std::int32_t& start, std::int32_t& end)
{
    length = std::max(length, 0);
    start = std::clamp(start, 0, length);
    end = std::clamp(end, 0, length);
}

// Whether the source can be stored: an address the store keeps as a link (its scheme,
// in any case, among the schemes given), or a local file that is there.
bool IsStorableClip(const plat::String& source, std::initializer_list<const char16_t*> linkSchemes)
{
    if (source.empty()) return false;
    plat::String head = source.substr(0, 5);
    for (char16_t& c : head)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    for (const char16_t* scheme : linkSchemes)
        if (head == scheme) return true;
    std::error_code ec;
    return std::filesystem::is_regular_file(plat::Utf16ToUtf8(source), ec);
}

// A scratch JPEG for a poster on its way into the image store.
plat::String NewPosterScratchPath()
{
    return GetTempDir() + u"Video" + NewGuidString() + u".jpg";
}

// The JPEG joins the image store (de-duplicated) and the scratch file goes; its key, empty
// when it could not join.
plat::String TakePosterFile(CDocContext& doc, const plat::String& jpeg)
{
    plat::String key = doc.GetImageStore().AddFile(jpeg, 1);
    std::error_code ignored;
    std::filesystem::remove(plat::Utf16ToUtf8(jpeg), ignored);
    return key;
}

// The longest side of a poster, in pixels: a frame is scaled to the poster in the child
// that decodes it, so a clip of any size crosses to the host as a picture of at most
// 16 MB, well within the picture budget, and is drawn stretched to its box.
constexpr int kMaxPosterSide = 2048;

// The poster's own size: the clip's, scaled down (its aspect kept) to fit within the box
// (in pixels; no bound when empty) and within kMaxPosterSide a side.
plat::Size PosterSize(plat::Size clip, plat::Size box)
{
    double scale = 1.0;
    const auto fit = [&scale, &clip](int width, int height) {
        if (width <= 0 || height <= 0) return;
        scale = std::min({scale, double(width) / std::max(clip.cx, 1), double(height) / std::max(clip.cy, 1)});
    };
    fit(box.cx, box.cy);
    fit(kMaxPosterSide, kMaxPosterSide);
    return plat::Size(std::max(1, static_cast<int>(clip.cx * scale)), std::max(1, static_cast<int>(clip.cy * scale)));
}

// Frame `frame` of the local clip by our player, at the poster's size for a clip of
// width x height shown in the box (pixels), into the image store; empty when the player
// could not give the frame.
plat::String GrabPosterFrame(CDocContext& doc, const plat::String& clip, int width, int height, int frame,
                             plat::Size box = plat::Size())
{
    const plat::Size poster = PosterSize(plat::Size(width, height), box);
    std::unique_ptr<plat::Bitmap> picture;
    {
        CVideoPlayerWnd player;
        picture = player.GrabFrame(clip, poster.cx, poster.cy, frame);
        player.Close();
    }
    if (!picture) return plat::String();
    const plat::String jpeg = NewPosterScratchPath();
    if (!CJpegFileSaver(plat::FileDurability::kScratch).SaveBitmap(jpeg, picture.get())) {
        std::error_code ignored;
        std::filesystem::remove(plat::Utf16ToUtf8(jpeg), ignored);
        return plat::String();
    }
    return TakePosterFile(doc, jpeg);
}

// The poster's picture from the image store into the cache (left empty without a file).
void LoadPoster(CDocContext* doc, const plat::String& key, CImageCache& poster)
{
    poster.Release();
    if (!doc || key.empty()) return;
    const plat::String path = doc->GetImageStore().GetFilePath(key);
    if (!path.empty()) poster.Load(path);
}

} // namespace

// ---- what both clips share ----

CMediaStore* CClipObject::Store() const
{
    if (!m_doc) return nullptr;
    if (IsAudio()) return &m_doc->GetAudioStore();
    return &m_doc->GetVideoStore();
}

bool CClipObject::TakeClip(const CNewObjectSource& source, plat::String* posterKey)
{
    if (!m_doc) return false;
    // A local clip that is not there inserts nothing.
    if (IsAudio()) {
        if (!IsStorableClip(source.path, {u"http:"})) return false;
        m_key = m_doc->GetAudioStore().AddFile(source.path);
    } else {
        if (!IsStorableClip(source.path, {u"http:", u"rtsp:"})) return false;
        m_key = m_doc->GetVideoStore().AddFile(source.path);
    }
    if (posterKey && !source.poster.empty()) *posterKey = m_doc->GetImageStore().AddFile(source.poster, 1);
    return true;
}

CMediaStoreEntry* CClipObject::Entry() const
{
    CMediaStore* store = Store();
    return store && !m_key.empty() ? store->Find(m_key) : nullptr;
}

plat::String CClipObject::ClipPath() const
{
    CMediaStore* store = Store();
    return store && !m_key.empty() ? store->GetFilePath(m_key) : plat::String();
}

plat::String CClipObject::ClipTitle() const
{
    const CMediaStoreEntry* entry = Entry();
    if (entry && entry->GetInfo().IsLink()) return entry->GetInfo().GetUrl();
    if (entry && !entry->GetInfo().GetSourcePath().empty()) return ClipFileName(entry->GetInfo().GetSourcePath());
    if (!GetCaption().empty()) return GetCaption();
    // The working copy's name is made up: its extension alone says what it is.
    return plat::String(GetNodeType() == kNodeAudio ? u"声音" : u"影片") + CMediaFileInfo::ExtensionOf(ClipPath());
}

void CClipObject::OnPlaced()
{
    m_anchorState = kAnchorNone;
}

plat::Rect CClipObject::PictureArea(const plat::Dc& dc, double zoom, int x0, int y0) const
{
    const std::int64_t spare = std::int64_t(m_bounds.right) - m_bounds.left - m_width;
    const int left = plat::SaturateI32(std::int64_t(m_bounds.left) + spare / 2);
    const int x = x0 + TwipsToPixels(dc, zoom, left);
    const int y = y0 + TwipsToPixels(dc, zoom, m_bounds.top);
    return plat::Rect(x, y, x + TwipsToPixels(dc, zoom, m_width), y + TwipsToPixels(dc, zoom, m_height));
}

void CClipObject::GetHandles(CPointList& handles)
{
    AddCornerHandles(m_bounds, handles);
}

std::uint8_t CClipObject::HitTest(int x, int y, CPointList& handles)
{
    if (const std::uint8_t code = HitHandle(handles, kHandleHalf, x, y)) return code;
    return PointInRect(m_bounds, x, y) ? BodyCode() : 0;
}

std::uint8_t CClipObject::BeginTrack(int x, int y, bool /*shift*/, CPointList& handles)
{
    const std::uint8_t code = HitTest(x, y, handles);
    if (code != 0 && m_doc && m_doc->GetFormatState()) m_doc->GetFormatState()->m_trackedObject = this;
    return code;
}

void CClipObject::TrackTo(int x, int y)
{
    const CFormatState* state = m_doc ? m_doc->GetFormatState() : nullptr;
    const std::uint8_t code = state ? state->m_tableZone : 0;
    const std::int64_t paperWidth = m_doc ? MmToTwips(m_doc->GetPaperSize().cx) : 0;
    const CornerDragBox box = DragCorner(code, x, y, paperWidth, m_bounds.left, m_bounds.top, m_width, m_height, kMinSide);
    std::int64_t l = box.left, t = box.top, r = box.right, b = box.bottom;
    // The aspect of the natural size holds; a clip without one (a width or height of 0)
    // stretches freely.
    const plat::Size natural = GetNaturalSize();
    const std::int64_t nw = natural.cx, nh = natural.cy;
    if (nw > 0 && nh > 0) {
        const std::int64_t w = r - l, h = b - t;
        if (double(h) / double(nh) > double(w) / double(nw)) {
            if (code == kHitTopLeft || code == kHitTopRight) t = b - w * nh / nw;
            else b = t + w * nh / nw;
        } else {
            if (code == kHitTopLeft) l = r - h * nw / nh;
            else r = l + h * nw / nh;
        }
    }
    PlaceBox(l, t, r - l, b - t);
    if (DragDropsAnchor()) m_anchorState = kAnchorNone;
}

void CClipObject::DrawSelection(plat::Dc& dc, double zoom, int x0, int y0)
{
    CPointList handles;
    GetHandles(handles);
    DrawHandleSquares(m_doc, dc, zoom, x0, y0, handles, kHandleHalf);
}

int CClipObject::GetExportKind() const
{
    const CMediaStoreEntry* entry = Entry();
    if (!entry) return CFloatObject::GetExportKind();
    // A link of any kind exports its address: copying from an address would write nothing.
    if (entry->GetInfo().IsRtspLink()) return 6;
    return entry->GetInfo().IsHttpLink() ? 7 : LocalExportKind();
}

plat::String CClipObject::GetExportExt() const
{
    const CMediaStoreEntry* entry = Entry();
    if (!entry) return CFloatObject::GetExportExt();
    return entry->GetInfo().IsLink() ? plat::String(u".txt") : entry->GetInfo().GetExt();
}

bool CClipObject::ExportFile(const plat::String& path)
{
    const CMediaStoreEntry* entry = Entry();
    if (!entry) return CFloatObject::ExportFile(path);
    if (!entry->GetInfo().IsLink()) return plat::CopyFile(entry->GetFilePath(), path, false);
    // The address, as the text of the file and nothing else.
    const std::string address = plat::Utf16ToCp936(entry->GetInfo().GetUrl());
    std::FILE* file = std::fopen(plat::Utf16ToUtf8(path).c_str(), "w+");
    if (!file) return false;
    const bool written = std::fwrite(address.data(), 1, address.size(), file) == address.size();
    return std::fclose(file) == 0 && written;
}

plat::Rect CClipObject::PlayerRectOnScreen() const
{
    if (!m_doc) return plat::Rect();
    const std::int64_t band = std::max<std::int64_t>(0, std::int64_t(m_bounds.bottom) - m_bounds.top - m_height);
    plat::Rect r = m_doc->TwipsToPixelsRect(m_bounds);
    const plat::Point scroll = m_doc->GetScrollPosition();
    r.Offset(-scroll.x, -scroll.y);
    r.bottom -= m_doc->TwipsToPixels(plat::SaturateI32(band));
    const plat::Window* canvas = m_doc->GetDialogParent();
    return canvas ? canvas->ClientToScreen(r) : r;
}

void CClipObject::FocusCanvas() const
{
    if (plat::Window* canvas = m_doc ? m_doc->GetDialogParent() : nullptr) plat::SetFocus(canvas);
}

int CClipObject::EditExternally()
{
    CMediaStoreEntry* entry = Entry();
    if (!entry || !entry->IsLocal()) return 0;
    ReleaseContent();
    const int result = EditStoreCopy(*entry, EditCopyName(), [this](const plat::String& copy) { return RunEditor(copy); });
    OnLoaded();
    return result;
}

plat::String CClipObject::RekeyFromClipboard(const plat::String& key, const plat::String& path) const
{
    CMediaStore* store = Store();
    if (!store || !store->GetInfo(key).IsEmpty() || path.empty()) return key;
    // Copied from another document: the clip joins this document's store.
    if (IsAudio()) return m_doc->GetAudioStore().AddFile(path);
    return m_doc->GetVideoStore().AddFile(path);
}

// ---- the video clip ----

CVideoObject::CVideoObject(CDocContext* doc, CDocNode* parent) : CClipObject(doc, parent, kNodeVideo) {}

CVideoObject::~CVideoObject()
{
    m_poster.Release();
}

bool CVideoObject::TakeSource(const CNewObjectSource& source)
{
    if (!m_doc) return false;
    m_naturalWidth = std::max(source.natural.cx, 0);
    m_naturalHeight = std::max(source.natural.cy, 0);
    m_length = std::max(source.clipLength, 0);
    m_startFrame = 0;
    m_endFrame = m_length;
    m_insertFlag = source.insertFlag;
    return TakeClip(source, &m_posterKey);
}

void CVideoObject::Load(plat::Archive& ar, int mode)
{
    LoadBase(ar, mode);
    plat::String key = ar.ReadString();
    std::int32_t width = ar.ReadI32();
    std::int32_t height = ar.ReadI32();
    std::int32_t length = ar.ReadI32();
    std::int32_t start = ar.ReadI32();
    std::int32_t end = ar.ReadI32();
    const std::int32_t insertFlag = ar.ReadI32();
    plat::String posterKey;
    plat::String clipPath;
    if (mode == kArchiveUndo) {
        posterKey = ar.ReadString();
    } else if (mode == kArchiveClipboard) {
        clipPath = ar.ReadString();
    } else if (m_doc && m_doc->GetFileVersion() == kVersionOneZero) {
        SkipReserved(ar);
    } else {
        posterKey = ar.ReadString();
    }

    // Read whole: now the object takes it.
    if (mode == kArchiveClipboard) key = RekeyFromClipboard(key, clipPath);
    ClampRange(length, start, end);
    m_key = std::move(key);
    m_naturalWidth = std::max(width, 0);
    m_naturalHeight = std::max(height, 0);
    m_length = length;
    m_startFrame = start;
    m_endFrame = end;
    m_insertFlag = insertFlag;
    m_posterKey = std::move(posterKey);
    // The poster is grabbed or loaded by OnLoaded, which whoever loads the record calls
    // once it is read: a list refused after this record would otherwise have grabbed a
    // poster into the store for nothing, and every open would decode it twice.
}

void CVideoObject::Save(plat::Archive& ar, int mode, int dx, int dy)
{
    SaveBase(ar, mode, dx, dy);
    ar.WriteString(m_key);
    ar.WriteI32(m_naturalWidth);
    ar.WriteI32(m_naturalHeight);
    ar.WriteI32(m_length);
    ar.WriteI32(m_startFrame);
    ar.WriteI32(m_endFrame);
    ar.WriteI32(m_insertFlag);
    if (mode == kArchiveFile || mode == kArchiveUndo) ar.WriteString(m_posterKey);
    else if (mode == kArchiveClipboard) ar.WriteString(ClipPath());
}

void CVideoObject::PrepareItems()
{
    if (!m_doc) return;
    m_doc->GetVideoStore().MarkUsed(m_key);
    if (!m_posterKey.empty()) m_doc->GetImageStore().MarkUsed(m_posterKey);
}

bool CVideoObject::GrabPoster()
{
    const CMediaStoreEntry* entry = Entry();
    // Our player never fetches an address: a linked clip has no poster.
    if (!m_doc || !entry || !entry->IsLocal()) return false;
    // A placed clip's poster is at most its box at zoom 1 on the 96-dpi desktop.
    constexpr int kTwipsPerPixel = kTwipsPerInch / 96;
    const plat::Size box(m_width / kTwipsPerPixel, m_height / kTwipsPerPixel);
    m_posterKey = GrabPosterFrame(*m_doc, entry->GetFilePath(), m_naturalWidth, m_naturalHeight, m_startFrame, box);
    return !m_posterKey.empty();
}

int CVideoObject::OnLoaded()
{
    m_poster.Release();
    if (m_posterKey.empty()) GrabPoster();
    LoadPoster(m_doc, m_posterKey, m_poster);
    return 1;
}

void CVideoObject::Draw(plat::Dc& dc, double zoom, int x0, int y0, int pass, CRenderContext& rc)
{
    if (m_poster.HasPicture()) {
        const plat::Rect area = PictureArea(dc, zoom, x0, y0);
        m_poster.DrawTransparent(dc, area.left, area.top, area.Width(), area.Height(), 0.0);
    }
    CFloatObject::Draw(dc, zoom, x0, y0, pass, rc);
}

void CVideoObject::CountStatistics(CStatistics& stats) const
{
    stats[CStatistics::kVideo] += 1;
}

int CVideoObject::ShowProperties()
{
    CVideoPropDlg dialog(1, m_doc ? m_doc->GetDialogParent() : nullptr);
    dialog.m_clipPath = ClipPath();
    dialog.m_startFrame = m_startFrame;
    dialog.m_endFrame = m_endFrame;
    dialog.m_note = m_caption;
    dialog.m_wrapMode = m_wrapMode;
    if (dialog.DoModal() != plat::kIdOk) {
        FocusCanvas();
        return 0;
    }
    if (m_doc) m_doc->PushUndoState();
    m_endFrame = std::clamp(dialog.m_endFrame, 0, m_length);
    SetCaption(dialog.m_note);
    m_wrapMode = static_cast<std::uint8_t>(std::clamp(dialog.m_wrapMode, 0, 3));
    const std::int32_t start = std::clamp(dialog.m_startFrame, 0, m_length);
    if (start != m_startFrame) {
        // The poster shows the start of the range.
        m_startFrame = start;
        m_posterKey.clear();
        OnLoaded();
    }
    RecalcLayout();
    AfterBoxChange();
    return 1;
}

int CVideoObject::Play()
{
    const plat::Rect r = PlayerRectOnScreen();
    CVideoPlayDlg dialog(r.left, r.top, r.right, r.bottom, r.left, r.bottom, m_doc ? m_doc->GetDialogParent() : nullptr);
    dialog.m_clipPath = ClipPath();
    dialog.m_title = ClipTitle();
    dialog.m_startFrame = m_startFrame;
    dialog.m_endFrame = m_endFrame;
    dialog.DoModal();
    FocusCanvas();
    return 1;
}

int CVideoObject::RunEditor(const plat::String& copy)
{
    return CExternalEditor().EditVideo(copy);
}

// ---- the sound clip ----

CAudioObject::CAudioObject(CDocContext* doc, CDocNode* parent) : CClipObject(doc, parent, kNodeAudio) {}

bool CAudioObject::TakeSource(const CNewObjectSource& source)
{
    if (!m_doc) return false;
    m_length = std::max(source.clipLength, 0);
    m_startMs = 0;
    m_endMs = m_length;
    return TakeClip(source, nullptr);
}

void CAudioObject::Load(plat::Archive& ar, int mode)
{
    LoadBase(ar, mode);
    plat::String key = ar.ReadString();
    std::int32_t length = ar.ReadI32();
    std::int32_t start = ar.ReadI32();
    std::int32_t end = ar.ReadI32();
    if (mode == kArchiveFile || mode == kArchiveInsert) SkipReserved(ar);
    if (mode == kArchiveClipboard) key = RekeyFromClipboard(key, ar.ReadString());
    ClampRange(length, start, end);
    m_key = std::move(key);
    m_length = length;
    m_startMs = start;
    m_endMs = end;
}

void CAudioObject::Save(plat::Archive& ar, int mode, int dx, int dy)
{
    SaveBase(ar, mode, dx, dy);
    ar.WriteString(m_key);
    ar.WriteI32(m_length);
    ar.WriteI32(m_startMs);
    ar.WriteI32(m_endMs);
    if (mode == kArchiveFile) {
        for (int i = 0; i < kClipReservedBytes; ++i) ar.WriteU8(0);
    } else if (mode == kArchiveClipboard) {
        ar.WriteString(ClipPath());
    }
}

void CAudioObject::PrepareItems()
{
    if (m_doc) m_doc->GetAudioStore().MarkUsed(m_key);
}

void CAudioObject::Draw(plat::Dc& dc, double zoom, int x0, int y0, int pass, CRenderContext& rc)
{
    const plat::Rect area = PictureArea(dc, zoom, x0, y0);
    dc.StretchBitmap(area.left, area.top, area.Width(), area.Height(), AudioClipPicture());
    CFloatObject::Draw(dc, zoom, x0, y0, pass, rc);
}

void CAudioObject::CountStatistics(CStatistics& stats) const
{
    stats[CStatistics::kAudio] += 1;
}

int CAudioObject::ShowProperties()
{
    CAudioPropDlg dialog(m_doc ? m_doc->GetDialogParent() : nullptr);
    dialog.m_clipPath = ClipPath();
    dialog.m_startMs = m_startMs;
    dialog.m_endMs = m_endMs;
    dialog.m_note = m_caption;
    dialog.m_wrapMode = m_wrapMode;
    if (dialog.DoModal() != plat::kIdOk) {
        FocusCanvas();
        return 0;
    }
    if (m_doc) m_doc->PushUndoState();
    m_startMs = std::clamp(dialog.m_startMs, 0, m_length);
    m_endMs = std::clamp(dialog.m_endMs, 0, m_length);
    SetCaption(dialog.m_note);
    m_wrapMode = static_cast<std::uint8_t>(std::clamp(dialog.m_wrapMode, 0, 3));
    RecalcLayout();
    AfterBoxChange();
    return 1;
}

int CAudioObject::Play()
{
    const plat::Rect r = PlayerRectOnScreen();
    CAudioPlayDlg dialog(r.left, r.bottom, m_doc ? m_doc->GetDialogParent() : nullptr);
    dialog.m_clipPath = ClipPath();
    dialog.m_title = ClipTitle();
    dialog.m_startMs = m_startMs;
    dialog.m_endMs = m_endMs;
    dialog.DoModal();
    FocusCanvas();
    return 1;
}

int CAudioObject::RunEditor(const plat::String& copy)
{
    return CExternalEditor().EditAudio(copy);
}

const plat::Bitmap& AudioClipPicture()
{
    static const std::unique_ptr<plat::Bitmap> picture = [] {
        const int side = CAudioObject::kPictureSide;
        std::unique_ptr<plat::Bitmap> bitmap = plat::Bitmap::Create(side, side);
        plat::MemoryDc dc;
        plat::Bitmap* previous = dc.Select(bitmap.get());
        // A light panel with a dark frame, and a loudspeaker with two sound waves.
        dc.FillRect(plat::Rect(0, 0, side, side), plat::Brush::Solid(plat::Rgb(0, 0, 0)));
        dc.FillRect(plat::Rect(2, 2, side - 2, side - 2), plat::Brush::Solid(plat::Rgb(224, 232, 240)));
        const plat::Pen outline(plat::kPenSolid, 3, plat::Rgb(32, 48, 96));
        const plat::Brush body = plat::Brush::Solid(plat::Rgb(48, 80, 160));
        const plat::Pen* oldPen = dc.Select(&outline);
        const plat::Brush* oldBrush = dc.Select(&body);
        const plat::Point speaker[] = {{18, 38}, {36, 38}, {58, 18}, {58, 82}, {36, 62}, {18, 62}};
        dc.Polygon(speaker);
                const plat::Point inner[] = {{66, 38}, {72, 50}, {66, 62}};
        const plat::Point outer[] = {{76, 28}, {86, 50}, {76, 72}};
        dc.Polyline(inner);
        dc.Polyline(outer);
        dc.Select(oldPen);
        dc.Select(oldBrush);
        dc.Select(previous);
        return bitmap;
    }();
    return *picture;
}

// ---- the clips of the companion player's kinds ----

CStreamClipObject::~CStreamClipObject()
{
    m_poster.Release();
}

bool CStreamClipObject::TakeSource(const CNewObjectSource& source)
{
    return TakeClip(source, &m_posterKey);
}

void CStreamClipObject::Load(plat::Archive& ar, int mode)
{
    LoadBase(ar, mode);
    plat::String key = ar.ReadString();
    plat::String posterKey;
    if (mode == kArchiveClipboard) {
        const plat::String clipPath = ar.ReadString();
        posterKey = ar.ReadString();
        key = RekeyFromClipboard(key, clipPath);
    } else if (mode == kArchiveUndo) {
        posterKey = ar.ReadString();
    } else if (mode == kArchiveFile || mode == kArchiveInsert) {
        if (m_doc && m_doc->GetFileVersion() == kVersionOneZero) SkipReserved(ar);
        else posterKey = ar.ReadString();
    }
    m_key = std::move(key);
    m_posterKey = std::move(posterKey);
    // As the video's: OnLoaded, called by whoever loads the record, makes or loads the poster.
}

void CStreamClipObject::Save(plat::Archive& ar, int mode, int dx, int dy)
{
    SaveBase(ar, mode, dx, dy);
    ar.WriteString(m_key);
    if (mode == kArchiveClipboard) ar.WriteString(ClipPath());
    if (mode >= kArchiveFile && mode <= kArchiveInsert) ar.WriteString(m_posterKey);
}

void CStreamClipObject::PrepareItems()
{
    if (!m_doc) return;
    m_doc->GetVideoStore().MarkUsed(m_key);
    if (!m_posterKey.empty()) m_doc->GetImageStore().MarkUsed(m_posterKey);
}

bool CStreamClipObject::AskCompanionForPoster(const plat::String& media)
{
    // Asked only of an installed companion: without one the wait would hold every open,
    // undo and paste of the clip for nothing.
    if (!CompanionInstalled()) return false;
    const plat::String jpeg = NewPosterScratchPath();
    CExternalPlayer player;
    player.WriteRequest(CExternalPlayer::kPoster, media, jpeg);
    player.LaunchCompanion(media);
    CDocFrame* frame = m_doc->GetFrame();
    const bool ready = player.WaitForPoster([frame](bool show) {
        if (frame) frame->ShowWaitCursor(show);
    });
    if (ready) {
        m_posterKey = TakePosterFile(*m_doc, jpeg);
    } else {
        std::error_code ignored;
        std::filesystem::remove(plat::Utf16ToUtf8(jpeg), ignored);
    }
    return !m_posterKey.empty();
}

bool CStreamClipObject::MakePoster()
{
    const CMediaStoreEntry* entry = Entry();
    if (!m_doc || !entry) return false;
    if (entry->IsLocal()) {
        m_posterKey = GrabPosterFrame(*m_doc, entry->GetFilePath(), kNaturalWidth, kNaturalHeight, 0);
        if (!m_posterKey.empty()) return true;
    }
    return AskCompanionForPoster(entry->GetFilePath());
}

int CStreamClipObject::OnLoaded()
{
    m_poster.Release();
    if (m_posterKey.empty()) {
        // No idle updates fall due while the poster is being made.
        CDocFrame* frame = m_doc ? m_doc->GetFrame() : nullptr;
        if (frame) frame->StopIdleTimer();
        MakePoster();
        if (frame) frame->StartIdleTimer();
    }
    LoadPoster(m_doc, m_posterKey, m_poster);
    return 1;
}

void CStreamClipObject::Draw(plat::Dc& dc, double zoom, int x0, int y0, int pass, CRenderContext& rc)
{
    const plat::Rect area = PictureArea(dc, zoom, x0, y0);
    if (m_poster.HasPicture()) {
        m_poster.DrawTransparent(dc, area.left, area.top, area.Width(), area.Height(), 0.0);
    } else {
        // No poster, or one whose picture is not in this document's store.
        CResDib placeholder;
        if (placeholder.Load(PlaceholderName())) placeholder.Draw(dc, area.left, area.top, area.Width(), area.Height());
    }
    CFloatObject::Draw(dc, zoom, x0, y0, pass, rc);
}

void CStreamClipObject::CountStatistics(CStatistics& stats) const
{
    stats[CStatistics::kVideo] += 1;
}

int CStreamClipObject::ShowProperties()
{
    CObjectPropDlg dialog(m_doc ? m_doc->GetDialogParent() : nullptr);
    dialog.m_noteEditable = 1;
    return RunWrapProperties(*this, dialog, true);
}

int CStreamClipObject::Play()
{
    PlayClipByRule(ClipPath(), PlayerRectOnScreen(), m_doc ? m_doc->GetDialogParent() : nullptr, false,
                   ClipTitle());
    FocusCanvas();
    return 1;
}

CRealMediaObject::CRealMediaObject(CDocContext* doc, CDocNode* parent)
    : CStreamClipObject(doc, parent, kNodeRealMedia)
{
}

CFlashObject::CFlashObject(CDocContext* doc, CDocNode* parent) : CStreamClipObject(doc, parent, kNodeFlash) {}

CWmvObject::CWmvObject(CDocContext* doc, CDocNode* parent) : CStreamClipObject(doc, parent, kNodeWmv) {}

// ---- the embedded players of an HTML page ----

namespace {

// Text inside an attribute value: a quote or an angle bracket in an address or a path
// would otherwise end the attribute and turn what follows into markup. A percent sign is
// left as it is.
plat::String AttributeText(plat::StringView text)
{
    plat::String out;
    out.reserve(text.size());
    for (const char16_t c : text) {
        switch (c) {
        case u'&': out += u"&amp;"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        case u'"': out += u"&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

plat::String Num(int value)
{
    return plat::Utf8ToUtf16(std::to_string(value));
}

// An attribute's value: bare on the 8-bit page, quoted on the UTF-16 one.
plat::String Value(const plat::String& text, bool wide)
{
    return wide ? u"\"" + text + u"\"" : text;
}

// The end of a param element: ">" on the 8-bit page, "/>" on the UTF-16 one.
const char16_t* ParamEnd(bool wide)
{
    return wide ? u"/>\n" : u">\n";
}

constexpr char16_t kFlashCab[] = u"http://download.flashplayer.example/pub/shockwave/cabs/flash/swflash.cab";
constexpr char16_t kFlashVersion[] = u"#version=6,0,29,0";
constexpr char16_t kFlashPage[] = u"http://www.flashplayer.example/go/getflashplayer";

} // namespace

plat::String CClipObject::HtmlFragment(const HtmlValues& v, bool wide) const
{
    const bool audio = IsAudio();
    // These values are quoted on both pages.
    const auto param = [wide](const char16_t* head, const char16_t* value) {
        return plat::String(head) + value + ParamEnd(wide);
    };
    plat::String out = u"<object id=\"MSMediaPlayer\"  classid=\"CLSID:22d6f312-b0f6-11d0-94ab-0080c74c7e95\"  "
                       u"standby=\"Loading Microsoft Media Player components...\" type=\"application/x-oleobject\" "
                       u"width=" +
                       Value(Num(v.width), wide) + u" height=" + Value(Num(v.height), wide) + u" align=" +
                       Value(v.align, wide) + u">\n";
    out += u"<param name=\"FileName\" value=\"" + v.source + u"\"" + ParamEnd(wide);
    out += param(u"<param name=\"AutoStart\" VALUE=", u"\"False\"");
    out += param(u"<param name=\"AutoSize\" value=", u"\"0\"");
    out += param(u"<param name=\"ShowPositionControls\" value=", u"\"0\"");
    out += param(u"<param name=\"ShowControls\" value=", audio ? u"\"1\"" : u"\"0\"");
    out += param(u"<param name=\"ShowDisplay\" value=", u"\"0\"");
    out += param(u"<param name=\"ShowStatusBar\" value=", audio ? u"\"1\"" : u"\"0\"");
    out += param(u"<param Name=\"AnimationAtStart\" Value=", u"\"false\"");
    out += param(u"<param Name=\"TransparentAtStart\" Value=", u"\"false\"");
    out += u"</object>\n";
    return out;
}

plat::String CRealMediaObject::HtmlFragment(const HtmlValues& v, bool wide) const
{
    const plat::String W = Num(v.width);
    const auto param = [wide](const char16_t* name, const plat::String& value) {
        return u"<PARAM NAME=\"" + plat::String(name) + u"\" VALUE=" + Value(value, wide) + ParamEnd(wide);
    };
    constexpr char16_t kClassId[] = u"clsid:CFCDAA03-8BE4-11cf-B84B-0020AFBBCCFA";
    plat::String out = u"<table width=" + Value(W, wide) + u" height=" + Value(Num(v.height + 20), wide) +
                       u" align=" + Value(v.align, wide) + u">\n";
    out += u"<tr>\n";
    out += (wide ? u"<object classid=" : u"<OBJECT classid=") + Value(kClassId, wide) + u" name=" +
           Value(u"player", wide) + u" width=" + Value(W, wide) + u" height=" + Value(Num(v.height), wide) + u">\n";
    out += param(u"AUTOSTART", u"0");
    out += param(u"SHUFFLE", u"0");
    out += param(u"PREFETCH", u"0");
    out += param(u"NOLABELS", u"0");
    out += param(u"SRC", v.source);
    out += param(u"CONTROLS", u"ImageWindow");
    out += param(u"CONSOLE", v.name);
    out += param(u"LOOP", u"0");
    out += param(u"NUMLOOP", u"1");
    out += param(u"CENTER", u"0");
    out += param(u"MAINTAINASPECT", u"1");
    out += param(u"BACKGROUNDCOLOR", u"#ffffff");
    out += u"</OBJECT><BR>\n";
    out += u"<OBJECT classid=" + Value(kClassId, wide) + u" name=" + Value(u"control", wide) + u" width=" +
           Value(W, wide) + u" height=" + Value(u"20", wide) + u">\n";
    out += param(u"CONTROLS", u"ControlPanel");
    out += param(u"CONSOLE", v.name);
    out += u"</OBJECT>\n";
    out += u"</tr>\n";
    out += u"</table>\n";
    return out;
}

plat::String CFlashObject::HtmlFragment(const HtmlValues& v, bool wide) const
{
    plat::String out = u"<object classid=" + Value(u"clsid:D27CDB6E-AE6D-11cf-96B8-444553540000", wide) + u" \n";
    out += wide ? u"codeBase=\"" + plat::String(kFlashCab) + kFlashVersion + u" \" \n"
                : u"codeBase=" + plat::String(kFlashCab) + kFlashVersion + u" \n";
    out += u"width=" + Value(Num(v.width), wide) + u" height=" + Value(Num(v.height), wide) + u" align=" +
           Value(v.align, wide) + u">\n";
    out += u"<param name=\"movie\" value=\"" + v.source + u"\"" + ParamEnd(wide);
    out += plat::String(u"<param name=\"quality\" VALUE=\"high\"") + ParamEnd(wide);
    out += u"<embed src=\"" + v.source + u"\" quality=\"high\" \n";
    out += u"pluginspage=\"" + plat::String(kFlashPage) + u"\" \n";
    out += u"type=\"application/x-shockwave-flash\" \n";
    // The embed ends without a line end: the object's end follows on the same line.
    out += u"width=" + Num(v.width) + u" height=" + Num(v.height) + u"></embed>";
    out += u"</object>\n";
    return out;
}

bool CClipObject::HtmlValuesFor(const plat::String& folderPath, const plat::String& folderRef,
                                const plat::String& name, bool rightAligned, HtmlValues& values,
                                plat::String& exported) const
{
    const CMediaStoreEntry* entry = Entry();
    if (!entry) return false;
    const plat::Dc desktop;
    const plat::Rect px =
        TwipsToPixelsRect(desktop, 1.0, m_bounds.left, m_bounds.top, m_bounds.right, m_bounds.bottom);
    values.width = px.right - px.left;
    values.height = px.bottom - px.top;
    values.align = rightAligned ? u"right" : u"left";
    values.name = AttributeText(name);
    const CMediaFileInfo& info = entry->GetInfo();
    if (info.IsLink()) {
        // A link is played from its address and not copied.
        values.source = AttributeText(info.GetUrl());
        exported = info.GetUrl();
    } else {
        const plat::String file = name + HtmlCopyExt(info.GetExt());
        exported = folderPath + u"/" + file;
        // A copy that fails leaves the page naming it, as a picture that cannot be had.
        plat::CopyFile(entry->GetFilePath(), exported, false);
        values.source = AttributeText(folderRef + u"/" + file);
    }
    return true;
}

int CClipObject::WriteHtml(plat::Stream& out, const plat::String& folderPath, const plat::String& folderRef,
                           const plat::String& name, bool rightAligned)
{
    HtmlValues values;
    plat::String exported;
    if (!HtmlValuesFor(folderPath, folderRef, name, rightAligned, values, exported))
        return CFloatObject::WriteHtml(out, folderPath, folderRef, name, rightAligned);
    WriteCp936(out, HtmlFragment(values, false));
    return 1;
}

int CClipObject::WriteHtmlW(plat::Stream& out, const plat::String& folderPath, const plat::String& folderRef,
                            const plat::String& name, bool rightAligned)
{
    HtmlValues values;
    plat::String exported;
    if (!HtmlValuesFor(folderPath, folderRef, name, rightAligned, values, exported))
        return CFloatObject::WriteHtmlW(out, folderPath, folderRef, name, rightAligned);
    m_exportName = exported;
    WriteStringW(out, HtmlFragment(values, true));
    return 1;
}
