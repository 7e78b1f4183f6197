// The frame's insertion operations, shared by the bars' buttons and the control's
// members: a picture, a video or sound clip, a date and a character. Each takes what the
// caller gives or, given nothing, asks the user first (the media open dialogs, the date
// dialog, the common-symbols palette), then hands the result to the main document.
#include <cctype>

#include "document/ql_doc.h"
#include "editor/bitmap_palette.h"
#include "editor/insert_date_dlg.h"
#include "editor/ql_main.h"
#include "editor/toolbar_ex.h"
#include "media/audio_player_wnd.h"
#include "media/image_cache.h"
#include "media/media_open_dlgs.h"
#include "media/video_player_wnd.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/focus.h"
#include "platform/ui/message_box.h"

namespace {

// The open dialogs for pictures, clips and sounds all use these flags: the read-only box is hidden
// and only an existing file can be chosen.
constexpr unsigned kOpenFlags = plat::kOfnHideReadOnly | plat::kOfnFileMustExist;

// The common-symbols palette: 10 x 2 cells of 32 x 28 pixels.
constexpr int kSymbolColumns = 10;
constexpr int kSymbolRows = 2;
constexpr int kSymbolCellWidth = 32;
constexpr int kSymbolCellHeight = 28;
struct SymbolCell {
    unsigned id;
    const char16_t* picture;
};
constexpr SymbolCell kSymbolCells[kSymbolRows][kSymbolColumns] = {
    {{40001, u"IDB_MATHLRTB_A2"}, {40002, u"IDB_MATHLRTB_A3"}, {40003, u"IDB_MATHLRTB_A4"},
     {40004, u"IDB_MATHLRTB_B0"}, {40005, u"IDB_MATHLRTB_B1"}, {40006, u"IDB_MATHLRTB_B2"},
     {40007, u"IDB_MATHLRTB_B3"}, {35073, u"IDB_CHAR_POSUP"}, {35074, u"IDB_CHAR_POSDOWN"},
     {35075, u"IDB_CHAR_POSNORMAL"}},
    {{40008, u"IDB_MATHLRTB_M2"}, {40009, u"IDB_MATHLRTB_M3"}, {40010, u"IDB_MATHLRTB_REGISTER"},
     {40011, u"IDB_MATHLRTB_REGISTERUP"}, {40012, u"IDB_MATHLRTB_COPYRIGHT"}, {40013, u"IDB_MATHLRTB_TRADEMARK"},
     {40014, u"IDB_MATHLRTB_PERTHOUSAND"}, {40015, u"IDB_MATHLRTB_DEGREE"}, {40016, u"IDB_MATHLRTB_MINUTE"},
     {40017, u"IDB_MATHLRTB_SECOND"}},
};
// Where the palette opens over the bottom bar's symbols button.
constexpr int kSymbolPaletteLeftShift = 350;
constexpr int kSymbolPaletteRise = 93;

// The last `count` characters of the name, upper-cased (ASCII).
plat::String Ending(const plat::String& name, size_t count)
{
    // A name shorter than count gives an empty ending, which matches none of the extensions it is
    // compared with.
    plat::String end = name.size() >= count ? name.substr(name.size() - count) : plat::String();
    for (char16_t& c : end)
        if (c < 0x80) c = static_cast<char16_t>(std::toupper(static_cast<int>(c)));
    return end;
}

} // namespace

// Returns 1 only when the document took the picture. An empty name opens the picture dialog, and a
// cancelled dialog leaves the name empty, so the result is 0. Without a main document it returns
// at once and the focus is not moved.
int CQlMain::InsertPicture(plat::String fileName, const plat::String& mark, int x, int y, int cx, int cy)
{
    CQlDoc* doc = GetMainDoc();
    if (!doc) return 0;
    if (fileName.empty()) {
        // The dialog's path replaces the empty name, so the same size check and trial load follow
        // for both sources.
        CResImageLoad open(true, u"", u"", kOpenFlags, u"", this);
        if (open.DoModal() == plat::kIdOk) fileName = open.GetPathName();
    }
    int result = 0;
    if (!fileName.empty() && doc->MediaFileFits(fileName)) {
        // Only a picture that loads goes in: a damaged file leaves the document as it was.
        CImageCache probe;
        if (probe.Load(fileName) != 0) {
            // The trial copy is only a check and is released before the document loads the file
            // itself.
            probe.Release();
            result = doc->InsertImage(fileName, mark, x, y, cx, cy) != 0 ? 1 : 0;
        }
    }
    // The focus goes back to the control on every path that had a document, whether or not
    // anything was inserted.
    FocusControl();
    return result;
}

// A given name is routed by its extension; with no name the clip dialog chooses both the file and
// its kind. Returns 1 when the document accepted the clip, 0 for an unknown extension, a refused
// clip or a cancelled dialog.
int CQlMain::InsertVideo(const plat::String& videoName, const plat::String& imageName, const plat::String& mark,
                         int x, int y, int cx, int cy)
{
    CQlDoc* doc = GetMainDoc();
    if (!doc) return 0;
    int result = 0;
    if (!videoName.empty()) {
        const plat::String four = Ending(videoName, 4);
        // These four kinds need their size and length probed before they go in; the others are
        // handed to the document as they are.
        if (four == u".AVI" || four == u".MOV" || four == u".MPG" || four == u".DAT")
            result = InsertProbedVideo(*doc, videoName, imageName, mark, x, y, cx, cy);
        else if (four == u".WMV")
            result = doc->InsertWmv(videoName, imageName, mark, x, y, cx, cy) != 0 ? 1 : 0;
        else if (four == u".SWF")
            result = doc->InsertFlash(videoName, imageName, mark, x, y, cx, cy) != 0 ? 1 : 0;
        else if (Ending(videoName, 3) == u".RM")
            result = doc->InsertRealMedia(videoName, imageName, mark, x, y, cx, cy) != 0 ? 1 : 0;
    } else {
        CResVideoLoad open(true, u"", u"", kOpenFlags, u"", this);
        if (open.DoModal() == plat::kIdOk) {
            const plat::String path = open.GetPathName();
            switch (open.m_mediaKind) {
            // The dialog's preview player already holds the clip, so its size and length are read
            // there instead of opening the file a second time.
            case kVideoKindMci: {
                const plat::Size size = open.m_preview.GetVideoSize();
                const int length = open.m_preview.GetLength();
                // The preview is closed before the document is given the clip.
                open.m_preview.Close();
                // A dialog-chosen clip has no picture and no mark, and its place and size are all
                // 0.
                result = doc->InsertVideo(path, size.cx, size.cy, length, u"", u"", 0, 0, 0, 0) != 0 ? 1 : 0;
                break;
            }
            case kVideoKindRealMedia: result = doc->InsertRealMedia(path, u"", u"", 0, 0, 0, 0) != 0 ? 1 : 0; break;
            case kVideoKindWmv: result = doc->InsertWmv(path, u"", u"", 0, 0, 0, 0) != 0 ? 1 : 0; break;
            case kVideoKindFlash: result = doc->InsertFlash(path, u"", u"", 0, 0, 0, 0) != 0 ? 1 : 0; break;
            // Any other media kind inserts nothing and leaves the result at 0.
            default: break;
            }
        }
    }
    FocusControl();
    return result;
}

// Used for the four extensions that need probing; returns 1 only when the clip passes the
// document's size check, opens in the player and is accepted by the document.
int CQlMain::InsertProbedVideo(CQlDoc& doc, const plat::String& videoName, const plat::String& imageName,
                               const plat::String& mark, int x, int y, int cx, int cy)
{
    // Our video player tells the clip's own size and length; a clip it cannot open is
    // refused.
    if (!doc.MediaFileFits(videoName)) return 0;
    CVideoPlayerWnd probe;
    // A hidden 1 x 1 player at 0,0 is enough to read the clip's size and length.
    if (!probe.Open(videoName, this, 0, 0, 1, 1, 0, 0)) return 0;
    const plat::Size size = probe.GetVideoSize();
    const int length = probe.GetLength();
    // The player is closed before insertion, so only the length and size it reported are kept.
    probe.Close();
    return doc.InsertVideo(videoName, size.cx, size.cy, length, imageName, mark, x, y, cx, cy) != 0 ? 1 : 0;
}

int CQlMain::InsertAudio(const plat::String& fileName, const plat::String& mark, int x, int y, int cx, int cy)
{
    CQlDoc* doc = GetMainDoc();
    if (!doc) return 0;
    int result = 0;
    if (!fileName.empty() && doc->MediaFileFits(fileName)) {
        CAudioPlayerWnd probe;
        // The sound's length comes from a probe player's last position; a file the player cannot
        // open inserts nothing.
        if (probe.Open(fileName, this, plat::Rect(0, 0, 10, 10), 0, 0)) {
            const int length = probe.GetLastPosition();
            probe.Close();
            result = doc->InsertAudio(fileName, length, mark, x, y, cx, cy) != 0 ? 1 : 0;
        }
    } else {
        CResAudioLoad open(true, u"", u"", kOpenFlags, u"", this);
        if (open.DoModal() == plat::kIdOk) {
            // The length is read from the dialog before its preview is closed.
            const int length = open.m_lastPosition;
            open.m_preview.Close();
            // A dialog-chosen sound gets no mark and 0 for its place and size.
            result = doc->InsertAudio(open.GetPathName(), length, u"", 0, 0, 0, 0) != 0 ? 1 : 0;
        }
    }
    FocusControl();
    return result;
}

// A read-only document refuses the date and returns 0.
int CQlMain::InsertDate(const plat::String& text)
{
    CQlDoc* doc = GetMainDoc();
    if (!doc || doc->IsReadOnly()) return 0;
    int result = 0;
    if (!text.empty())
        result = doc->InsertString(text) ? 1 : 0;
    else
        result = RunInsertDateDialog(*doc, this) == plat::kIdOk ? 1 : 0;
    FocusControl();
    return result;
}

// Returns 1 whenever the document accepts editing, even when the palette opens and nothing is
// chosen, and unlike the other insertions it does not move the focus.
int CQlMain::InsertSymbol(std::int32_t code)
{
    CQlDoc* doc = GetMainDoc();
    if (!doc || doc->IsReadOnly()) return 0;
    // Only the low 16 bits are the character; none opens the palette.
    const auto character = static_cast<char16_t>(code & 0xFFFF);
    if (character != 0)
        doc->InsertChar(character);
    else
        OnInsertSymbolPalette();
    return 1;
}

void CQlMain::OnInsertSymbolPalette()
{
    CQlDoc* doc = GetMainDoc();
    if (!doc || doc->IsReadOnly()) return;
    // A grid of kSymbolColumns by kSymbolRows cells of kSymbolCellWidth by kSymbolCellHeight
    // pixels, owned by this frame.
    CBitmapPalette palette(this, kSymbolColumns, kSymbolRows, kSymbolCellWidth, kSymbolCellHeight, this);
    // Filled row by row, so each cell carries the id and picture stored at the same row and column
    // of kSymbolCells.
    for (int row = 0; row < kSymbolRows; ++row)
        for (int column = 0; column < kSymbolColumns; ++column)
            palette.SetCellAt(this, kSymbolCells[row][column].id, kSymbolCells[row][column].picture, column, row,
                              false, false);
    // Above the bottom bar's button, further left over the full bar's wider row.
    plat::Point at(0, 0);
    CToolBarEx* bar = GetExtensionBar();
    // Without the bar, or when the button's rectangle is not found, the palette opens at 0,0.
    if (const std::optional<plat::Rect> button = bar ? bar->GetButtonScreenRect(kCmdSymbolPalette) : std::nullopt)
        at = plat::Point(IsShortBar() ? 0 : button->left - kSymbolPaletteLeftShift, button->top - kSymbolPaletteRise);
    palette.ShowAt(at.x, at.y);
}

void CQlMain::FocusControl()
{
    // Without a parent window nothing takes the focus.
    if (plat::Window* control = GetParentWnd()) plat::SetFocus(control);
}
