// The members of `_DQuiln` and their table.
#include "control/quiln_ctrl_members.h"

#include "control/quiln_ctrl.h"
#include "control/quiln_typelib.h"

#include <algorithm>

#include "document/author_list.h"
#include "document/char_format.h"
#include "document/doc_body.h"
#include "document/doc_header.h"
#include "document/doc_view.h"
#include "document/format_state.h"
#include "document/ql_doc.h"
#include "document/render_context.h"
#include "document/statistics.h"
#include "document/units.h"
#include "editor/author_list_dialog.h"
#include "editor/count_dialogs.h"
#include "editor/font_name_combo.h"
#include "editor/password_dialogs.h"
#include "editor/ql_canvas.h"
#include "editor/ql_main.h"
#include "editor/ql_view.h"
#include "editor/toolbar_ex.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/focus.h"
#include "platform/ui/message.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"

namespace {

// Commands the members send, the same the menus and bars send (print and preview are the
// view's, ql_view.h).
constexpr unsigned kCmdEditFind = 57636;
constexpr unsigned kCmdEditPaste = 57637;
constexpr unsigned kCmdEditReplace = 57641;
constexpr unsigned kCmdInsertTextShape = 33271;
constexpr unsigned kCmdInsertTable = 35044;
constexpr unsigned kCmdInsertChart = 35046;
constexpr unsigned kCmdCharAttr = 35060;
constexpr unsigned kCmdCharColorMore = 35072;
constexpr unsigned kCmdSpellCheck = 37900;

// The zoom percentages of commands 35030-35036, in command order.
constexpr std::int32_t kZoomPercents[] = {200, 150, 125, 100, 75, 50, 25};

// The one refusal value: a Bool holding 0. It is the same 0 that a test answering no or an
// operation reporting failure gives, so a host cannot tell a refusal from a failed operation by
// the result alone.
CQuilnMembers::Bool Refused() { return CQuilnMembers::Bool(0); }

} // namespace

// ---- the tests ----

CQlMain* CQuilnMembers::Frame() const
{
    // The frame counts only when it has both its main view and its main document. Every other test
    // starts here, so a frame that lacks either is treated as no frame at all. m_frame is null
    // before the control's window exists and after it is destroyed.
    CQlMain* frame = m_frame;
    return frame && frame->GetMainView() && frame->GetMainDoc() ? frame : nullptr;
}

// Frame plus a second condition: the main view must not be printing. The open, new-file and
// reference members stop here rather than at Editable, so they still work on a read-only document.
CQlMain* CQuilnMembers::Printable() const
{
    CQlMain* frame = Frame();
    return frame && !frame->GetMainView()->IsPrinting() ? frame : nullptr;
}

// The strictest test, built on Printable: a frame, not printing, and a document that is not
// read-only. The result is the main document or null. Members whose Can test passed call
// Editable()-> again without checking, because that test already went through here.
CQlDoc* CQuilnMembers::Editable() const
{
    CQlMain* frame = Printable();
    if (!frame) return nullptr;
    CQlDoc* doc = frame->GetMainDoc();
    return doc->IsReadOnly() ? nullptr : doc;
}

// Gives the focus to the frame's parent window, and only when a frame passes Frame and has a
// parent. With neither, it does nothing.
void CQuilnMembers::FocusControl() const
{
    if (CQlMain* frame = Frame(); frame && frame->GetParentWnd()) plat::SetFocus(frame->GetParentWnd());
}

// A synchronous command message: the id goes in wParam and 0 in lParam. The frame routes it as it
// would a menu command. Callers send only after a test that required the frame has passed.
void CQuilnMembers::SendToFrame(unsigned id) const { plat::SendMessage(Frame(), plat::kWmCommand, id, 0); }

// Dereferences Frame() straight away, so it may run only after a test that required the frame has
// passed. FilePrint and SetDispRatio call it that way.
void CQuilnMembers::SendToView(unsigned id) const
{
    plat::SendMessage(Frame()->GetMainView(), plat::kWmCommand, id, 0);
}

// Runs a const document test only on an editable document. For example, CanEditUndo answers false
// on a read-only document even when it has steps to undo, and false while the view prints.
CQuilnMembers::Bool CQuilnMembers::Test(bool (CQlDoc::*test)() const) const
{
    const CQlDoc* doc = Editable();
    return doc && (doc->*test)();
}

// Runs a document action that returns nothing, and only after its test passed. The result is 1
// whenever the action ran, so it never reports whether the action changed anything. Editable() is
// dereferenced without a check because `can` came from a test built on Editable.
CQuilnMembers::Bool CQuilnMembers::Gate(Bool can, void (CQlDoc::*action)())
{
    if (!can.value) return Refused();
    (Editable()->*action)();
    return 1;
}

// The order of the two checks matters. Frame() is read only when `can` passed, and every `can`
// passed in comes from a test that needs the frame. The result is 1 when the command was sent, not
// whether its handler succeeded.
CQuilnMembers::Bool CQuilnMembers::SendIf(Bool can, unsigned id)
{
    // A command nothing in the frame takes yet would do nothing: refused, not reported as done.
    if (!can.value || !Frame()->CanRouteCommand(id)) return Refused();
    // The command goes to the frame, not the view, so it is routed just as the frame's own menus
    // and bars route it.
    SendToFrame(id);
    return 1;
}

// ---- files and the reference pane ----

CQuilnMembers::Bool CQuilnMembers::FileNew()
{
    // Needs only Printable, so a new document can replace a read-only one. It is refused only
    // while printing.
    CQlMain* frame = Printable();
    if (!frame) return Refused();
    frame->GetMainDoc()->FileNew();
    // The scroll is reset after the document was replaced, whether or not the new document was
    // made.
    frame->GetMainView()->ResetScroll();
    return 1;
}

// The open routine is passed as a pointer to a CQlDoc member, so the four FileOpen variants share
// these checks. Any nonzero readOnly means true: 2 opens read-only just as 1 does. The int the
// open returns becomes the result unchanged.
CQuilnMembers::Bool CQuilnMembers::OpenMain(const Str& path, Long readOnly, DocOpen open)
{
    CQlMain* frame = Printable();
    if (!frame) return Refused();
    // A file that cannot be read or is refused leaves the document as it was or a new
    // empty one, as each open says (ql_doc.h); the caller learns of it from the result.
    const int read = (frame->GetMainDoc()->*open)(path, readOnly != 0);
    // Runs even when the read failed, since the document may still have been replaced by a new
    // empty one.
    frame->GetMainView()->ResetScroll();
    return read;
}

CQuilnMembers::Bool CQuilnMembers::FileOpen(const Str& filePath, Long bReadOnly)
{
    return OpenMain(filePath, bReadOnly, &CQlDoc::FileOpen);
}

CQuilnMembers::Bool CQuilnMembers::FileOpenMsWord(const Str& filePath, Long bReadOnly)
{
    return OpenMain(filePath, bReadOnly, &CQlDoc::OpenMsWord);
}
CQuilnMembers::Bool CQuilnMembers::FileOpenRTF(const Str& filePath, Long bReadOnly)
{
    return OpenMain(filePath, bReadOnly, &CQlDoc::OpenRtf);
}
CQuilnMembers::Bool CQuilnMembers::FileOpenText(const Str& filePath, Long bReadOnly)
{
    return OpenMain(filePath, bReadOnly, &CQlDoc::OpenText);
}

CQuilnMembers::Bool CQuilnMembers::FileSave(const Str& filePath)
{
    // Read-only or printing gives 0, the same value as a save that failed.
    CQlDoc* doc = Editable();
    return doc ? doc->FileSave(filePath) : 0;
}

CQuilnMembers::Bool CQuilnMembers::SetAutoSave(const Str& savePath, Long saveTime)
{
    // Editable is only a gate here, and its result is dropped. The path and time go to the frame
    // unchecked, and the result is the frame's answer.
    return Editable() ? Frame()->SetAutoSave(savePath, saveTime) : 0;
}

CQuilnMembers::Long CQuilnMembers::GetAutoSave()
{
    // Needs only the frame. It answers for read-only documents and during printing too, and gives
    // 0 when there is no frame.
    CQlMain* frame = Frame();
    return frame ? frame->GetAutoSaveSeconds() : 0;
}

CQuilnMembers::Bool CQuilnMembers::IsFileModified()
{
    CQlMain* frame = Frame();
    if (!frame) return Refused();
    const CQlDoc* doc = frame->GetMainDoc();
    // A read-only document is never reported as modified, whatever its own modified flag says.
    return !doc->IsReadOnly() && doc->IsModified();
}

CQuilnMembers::Bool CQuilnMembers::FileSetup()
{
    CQlDoc* doc = Editable();
    if (!doc) return Refused();
    // Returns 1 whatever the setup did. FileSetup's own outcome is not passed on.
    doc->FileSetup();
    return 1;
}

CQuilnMembers::Bool CQuilnMembers::HasFilePassword()
{
    CQlDoc* doc = Editable();
    // False on a read-only document even when it carries a password, and false when the document
    // has no header.
    return doc && doc->GetHeader() && doc->GetHeader()->HasPassword();
}

// Toggles: it removes the password when one is set, and otherwise asks for a new one. Each dialog
// gets the frame as its parent and the main view. The result is 1 whatever the user answered,
// because the dialogs' outcomes are not read.
CQuilnMembers::Bool CQuilnMembers::SetFilePassword()
{
    CQlDoc* doc = Editable();
    if (!doc || !doc->GetHeader()) return Refused();
    CDocHeader& header = *doc->GetHeader();
    CQlMain* frame = Frame();
    if (header.HasPassword())
        RemovePasswordDialog(header, frame, frame->GetMainView());
    else
        SetPasswordDialog(header, frame, frame->GetMainView());
    return 1;
}

CQuilnMembers::Bool CQuilnMembers::SetFileAuthor(Long authorID, const Str& authorName)
{
    CQlDoc* doc = Editable();
    if (!doc) return Refused();
    // The id and name are recorded as the last author. Whether the list now holds more than one
    // author decides both revision flags.
    CAuthorList& authors = doc->GetAuthors();
    authors.SetLastAuthor(authorID, authorName);
    // With one author, revisions are switched off and hidden. With several, they are switched on
    // and shown, and every object in the body is recalculated so the marks appear. A single author
    // needs no recalculation.
    const bool several = !authors.IsSingleAuthor();
    doc->SetHasRevisions(several);
    doc->SetRevisionsShown(several);
    if (several && doc->GetBody()) doc->GetBody()->RecalcAllObjects();
    return 1;
}

void CQuilnMembers::FileAuthorInfo()
{
    // Needs only the frame, so the list can be viewed on a read-only document or while printing.
    // The dialog's parent is the frame's parent window.
    CQlMain* frame = Frame();
    if (!frame) return;
    ShowAuthorListDialog(frame->GetMainDoc()->GetAuthors(), frame, frame->GetParentWnd());
}

CQuilnMembers::Bool CQuilnMembers::CanFilePrint()
{
    // Refused while printing. Otherwise a document is printable when its body exists and either
    // holds text or holds objects. For example, a body with no text but one picture is printable,
    // and an empty body with no objects is not.
    CQlMain* frame = Printable();
    if (!frame) return Refused();
    const CDocBody* body = frame->GetMainDoc()->GetBody();
    return body && (!body->IsEmpty() || body->GetObjectCount() != 0);
}

void CQuilnMembers::FilePrint()
{
    // A silent no-op when CanFilePrint refuses. Unlike FilePrintPreview, this goes straight to the
    // view.
    if (CanFilePrint().value) SendToView(kCmdFilePrint);
}

void CQuilnMembers::FilePrintPreview()
{
    // Through the frame, which passes it on to the main view after noting the bars the
    // preview will hide (sent to the view alone, the bars would come back as the last
    // preview left them).
    if (CanFilePrint().value) SendToFrame(kCmdFilePrintPreview);
}

CQuilnMembers::Bool CQuilnMembers::IsFilePrinting()
{
    // Reads the flag directly, not through Printable, which would refuse exactly when it is true.
    CQlMain* frame = Frame();
    return frame && frame->GetMainView()->IsPrinting();
}

CQuilnMembers::Bool CQuilnMembers::OpenInReference(const Str& path, DocOpen open)
{
    // Not while the main document prints.
    CQlMain* frame = Printable();
    // The pane needs both its document and its view. The pane is shown before the file is read,
    // and the reference document is always opened read-write (the false).
    if (!frame || !frame->GetReferenceDoc() || !frame->GetReferenceView()) return Refused();
    frame->ShowReferencePane(true);
    const int read = (frame->GetReferenceDoc()->*open)(path, false);
    frame->GetReferenceView()->ResetScroll();
    // The pane is marked open even when the read failed, so CloseReference will still run its
    // cleanup. The result is the open's own answer.
    frame->SetReferenceOpen(true);
    FocusControl();
    return read;
}

CQuilnMembers::Bool CQuilnMembers::OpenReference(const Str& filePath) { return OpenInReference(filePath, &CQlDoc::FileOpen); }
CQuilnMembers::Bool CQuilnMembers::OpenReferenceMsWord(const Str& filePath)
{
    return OpenInReference(filePath, &CQlDoc::OpenMsWord);
}
CQuilnMembers::Bool CQuilnMembers::OpenReferenceRTF(const Str& filePath)
{
    return OpenInReference(filePath, &CQlDoc::OpenRtf);
}
CQuilnMembers::Bool CQuilnMembers::OpenReferenceText(const Str& filePath)
{
    return OpenInReference(filePath, &CQlDoc::OpenText);
}

CQuilnMembers::Long CQuilnMembers::CloseReference()
{
    // Without an open reference it returns 0 and leaves everything as it is. Otherwise the main
    // document's reference paste count is read and reset to 0, the pane is hidden and marked
    // closed, and that count is the result.
    CQlMain* frame = Frame();
    if (!frame || !frame->IsReferenceOpen()) return 0;
    CQlDoc* doc = frame->GetMainDoc();
    const Long pasted = doc->GetReferencePasteCount();
    doc->SetReferencePasteCount(0);
    frame->ShowReferencePane(false);
    frame->SetReferenceOpen(false);
    // The clipboard is emptied only when it holds the block format, so a copy made in another
    // program stays. A clipboard that cannot be opened is left alone, and the close still returns
    // the count.
    if (plat::OpenClipboard(frame)) {
        const unsigned blocks = plat::RegisterClipboardFormat(kBlockClipboardFormat);
        if (plat::IsClipboardFormatAvailable(blocks)) plat::EmptyClipboard();
        plat::CloseClipboard();
    }
    return pasted;
}

CQuilnMembers::Bool CQuilnMembers::CanShowReference()
{
    // Whether the pane can be shown depends only on a reference being open. Being read-only or
    // printing does not matter.
    CQlMain* frame = Frame();
    return frame && frame->IsReferenceOpen();
}

CQuilnMembers::Bool CQuilnMembers::ShowReference(Long bShow)
{
    CQlMain* frame = Frame();
    // Does not check CanShowReference first. The frame's ShowReferencePane decides and its answer
    // is the result, and any nonzero bShow means show.
    return frame ? frame->ShowReferencePane(bShow != 0) : 0;
}

CQuilnMembers::Bool CQuilnMembers::IsShowReference()
{
    CQlMain* frame = Frame();
    // Whether the pane is on screen, which can be false while a reference is open.
    return frame && frame->IsReferencePaneShown();
}

// ---- editing ----

CQuilnMembers::Bool CQuilnMembers::CanEditUndo() { return Test(&CQlDoc::CanUndo); }

// A step whose snapshot did not read is not reported as done (the document stays as it was).
CQuilnMembers::Bool CQuilnMembers::EditUndo() { return CanEditUndo().value && Editable()->EditUndo(); }

CQuilnMembers::Bool CQuilnMembers::CanEditRedo() { return Test(&CQlDoc::CanRedo); }

// The && keeps Editable() from being dereferenced unless the test proved it non-null. The result
// then carries EditRedo's own answer.
CQuilnMembers::Bool CQuilnMembers::EditRedo() { return CanEditRedo().value && Editable()->EditRedo(); }

CQuilnMembers::Bool CQuilnMembers::CanEditCut() { return Test(&CQlDoc::CanCut); }

// A cut or copy the clipboard refused is not reported as done (the cut then deletes nothing).
CQuilnMembers::Bool CQuilnMembers::EditCut() { return CanEditCut().value && Editable()->EditCut(); }

CQuilnMembers::Bool CQuilnMembers::CanEditCopy() { return Test(&CQlDoc::CanCopy); }

CQuilnMembers::Bool CQuilnMembers::EditCopy() { return CanEditCopy().value && Editable()->EditCopy(); }

CQuilnMembers::Bool CQuilnMembers::CanEditPaste()
{
    // The frame's paste command and its enable test: the canvas's own test leaves out the
    // page and RTF formats, and would refuse RTF alone (another program's copy, or the
    // objects a new document's reset left as their RTF).
    return Test(&CQlDoc::CanEditPaste);
}

// Paste goes through the frame's command rather than a document call, and SendIf refuses it when
// nothing in the frame routes that command.
CQuilnMembers::Bool CQuilnMembers::EditPaste() { return SendIf(CanEditPaste(), kCmdEditPaste); }

CQuilnMembers::Bool CQuilnMembers::CanEditDelete() { return Test(&CQlDoc::CanDelete); }

// Returns 1 whenever the delete ran, since CQlDoc::EditDelete reports nothing.
CQuilnMembers::Bool CQuilnMembers::EditDelete() { return Gate(CanEditDelete(), &CQlDoc::EditDelete); }

CQuilnMembers::Bool CQuilnMembers::CanEditSelectAll() { return Test(&CQlDoc::CanSelectAll); }

// Returns 1 whenever select-all ran.
CQuilnMembers::Bool CQuilnMembers::EditSelectAll() { return Gate(CanEditSelectAll(), &CQlDoc::EditSelectAll); }

CQuilnMembers::Bool CQuilnMembers::CanEditFind() { return Test(&CQlDoc::CanFind); }

// The find and replace dialogs are the frame's, reached by its commands.
CQuilnMembers::Bool CQuilnMembers::EditFind() { return SendIf(CanEditFind(), kCmdEditFind); }

CQuilnMembers::Bool CQuilnMembers::CanEditReplace() { return Test(&CQlDoc::CanReplace); }

CQuilnMembers::Bool CQuilnMembers::EditReplace() { return SendIf(CanEditReplace(), kCmdEditReplace); }

// ---- bars, ruler, zoom and display ----

// The E test alone: the bars, the ruler, the zoom, the annotation marks and the media
// insertions share it; CanBasebar and the creation tools answer the same.
CQuilnMembers::Bool CQuilnMembers::CanExtbar() { return Editable() != nullptr; }
// All eleven tests in this group come down to Editable: none looks at the bars, the view or the
// selection.
CQuilnMembers::Bool CQuilnMembers::CanBasebar() { return CanExtbar(); }
CQuilnMembers::Bool CQuilnMembers::CanRulerbar() { return CanExtbar(); }
CQuilnMembers::Bool CQuilnMembers::CanDispRatio() { return CanExtbar(); }
CQuilnMembers::Bool CQuilnMembers::CanDispMarkStatus() { return CanExtbar(); }
CQuilnMembers::Bool CQuilnMembers::CanInsertImage() { return CanExtbar(); }
CQuilnMembers::Bool CQuilnMembers::CanInsertVideo() { return CanExtbar(); }
CQuilnMembers::Bool CQuilnMembers::CanInsertAudio() { return CanExtbar(); }
// Chart, table and text-shape insertion go through CanBasebar, which answers what CanExtbar does.
CQuilnMembers::Bool CQuilnMembers::CanInsertChart() { return CanBasebar(); }
CQuilnMembers::Bool CQuilnMembers::CanInsertTable() { return CanBasebar(); }
CQuilnMembers::Bool CQuilnMembers::CanInsertText() { return CanBasebar(); }

CQuilnMembers::Bool CQuilnMembers::IsBasebarVisible()
{
    // Refused on a read-only or printing document, even though the bar's visibility could be read
    // then. A missing bar counts as not visible.
    if (!CanBasebar().value) return Refused();
    const CToolBarEx* bar = Frame()->GetFormatBar();
    return bar && bar->IsWindowVisible();
}

CQuilnMembers::Bool CQuilnMembers::ShowBasebar(Long bShow)
{
    if (!CanBasebar().value) return Refused();
    CQlMain* frame = Frame();
    // Any nonzero bShow shows the bar. The layout is recalculated so the view takes up or gives
    // back the bar's space. The result is 1 even when the frame has no format bar.
    if (CToolBarEx* bar = frame->GetFormatBar()) bar->ShowWindow(bShow ? plat::kSwShow : plat::kSwHide);
    frame->RecalcLayout();
    return 1;
}

CQuilnMembers::Bool CQuilnMembers::IsExtbarVisible()
{
    if (!CanExtbar().value) return Refused();
    const CToolBarEx* bar = Frame()->GetExtensionBar();
    return bar && bar->IsWindowVisible();
}

CQuilnMembers::Bool CQuilnMembers::ShowExtbar(Long bShow)
{
    if (!CanExtbar().value) return Refused();
    CQlMain* frame = Frame();
    // Works as ShowBasebar does, but on whichever extension bar the frame currently answers with.
    if (CToolBarEx* bar = frame->GetExtensionBar()) bar->ShowWindow(bShow ? plat::kSwShow : plat::kSwHide);
    frame->RecalcLayout();
    return 1;
}

void CQuilnMembers::SetGraphBarMode(Long bMini)
{
    // Needs only the frame. It is not gated on Editable like the other bar members.
    CQlMain* frame = Frame();
    if (!frame) return;
    // The short mode is set first, so that GetExtensionBar below answers for the new mode. The bar
    // of the other mode is hidden.
    frame->SetShortBar(bMini != 0);
    CToolBarEx* other = bMini ? frame->GetFullExtensionBar() : frame->GetShortExtensionBar();
    if (other) other->ShowWindow(plat::kSwHide);
    // The current bar is shown even if ShowExtbar(0) had hidden it before.
    if (CToolBarEx* bar = frame->GetExtensionBar()) bar->ShowWindow(plat::kSwShow);
    frame->RecalcLayout();
}

CQuilnMembers::Bool CQuilnMembers::IsRulerbarVisible()
{
    // False both when refused and when the ruler is hidden. Unlike IsBasebarVisible, it does not
    // return a separate refusal.
    return CanRulerbar().value && Frame()->GetMainView()->IsRulerShown();
}

CQuilnMembers::Bool CQuilnMembers::ShowRulerbar(Long bShow)
{
    if (!CanRulerbar().value) return Refused();
    // Any nonzero bShow shows the ruler. The view handles the layout itself, so no RecalcLayout is
    // needed here.
    Frame()->GetMainView()->ShowRuler(bShow != 0);
    return 1;
}

CQuilnMembers::Long CQuilnMembers::GetDispRatio()
{
    // A refused read answers 100, not 0, so a host sees the normal zoom while nothing is editable.
    if (!CanDispRatio().value) return 100;
    // The document's zoom factor times 100, with any fraction dropped: a zoom of 1.25 gives 125.
    return static_cast<Long>(Editable()->GetZoom() * 100);
}

CQuilnMembers::Bool CQuilnMembers::SetDispRatio(Long iRatio)
{
    if (!CanDispRatio().value) return Refused();
    // Only the seven listed percentages are accepted. A ratio such as 80 is refused rather than
    // rounded to the nearest entry.
    const auto* found = std::find(std::begin(kZoomPercents), std::end(kZoomPercents), iRatio);
    if (found == std::end(kZoomPercents)) return Refused();
    // The command is the first zoom command plus the position in kZoomPercents. For example, 75 is
    // at index 4, so the command is kCmdZoomFirst + 4. It goes to the view, which owns zoom.
    SendToView(kCmdZoomFirst + static_cast<unsigned>(found - std::begin(kZoomPercents)));
    return 1;
}

// Available only when the document has revisions, which SetFileAuthor turns on once there are
// several authors.
CQuilnMembers::Bool CQuilnMembers::CanDispEditStatus() { return Test(&CQlDoc::HasRevisions); }

CQuilnMembers::Bool CQuilnMembers::IsDispEditStatus()
{
    // False both when refused and when revisions are hidden.
    return CanDispEditStatus().value && Editable()->IsRevisionsShown();
}

CQuilnMembers::Bool CQuilnMembers::SetDispEditStatus(Long bShow)
{
    if (!CanDispEditStatus().value) return Refused();
    CQlDoc* doc = Editable();
    // Any nonzero bShow shows revisions. Objects are recalculated because shown revision marks
    // change the layout. The canvas is then repainted and scrolled to the caret, so the caret
    // stays in view after the layout has moved.
    doc->SetRevisionsShown(bShow != 0);
    if (doc->GetBody()) doc->GetBody()->RecalcAllObjects();
    CQlCanvas* canvas = Frame()->GetMainView()->GetCanvas();
    canvas->RequestRepaint();
    canvas->ScrollToCaret();
    return 1;
}

CQuilnMembers::Bool CQuilnMembers::IsDispMarkStatus()
{
    return CanDispMarkStatus().value && Editable()->IsAnnotationsShown();
}

CQuilnMembers::Bool CQuilnMembers::SetDispMarkStatus(Long bShow)
{
    if (!CanDispMarkStatus().value) return Refused();
    // Annotation marks only need a repaint. No objects are recalculated, unlike with revisions.
    Editable()->SetAnnotationsShown(bShow != 0);
    Frame()->GetMainView()->GetCanvas()->RequestRepaint();
    return 1;
}

// ---- insertion ----

// The frame's insertion operations: an empty name asks with the media open dialog.
CQuilnMembers::Bool CQuilnMembers::InsertImage(const Str& fileName, const Str& imageMark, Long x, Long y, Long cx,
                                               Long cy)
{
    if (!CanInsertImage().value) return Refused();
    // The position and size are passed to the frame unchecked, and the frame's answer is the
    // result.
    return Frame()->InsertPicture(fileName, imageMark, x, y, cx, cy);
}

CQuilnMembers::Bool CQuilnMembers::InsertVideo(const Str& videoName, const Str& imageName, const Str& videoMark,
                                               Long x, Long y, Long cx, Long cy)
{
    if (!CanInsertVideo().value) return Refused();
    // The video, its image and its mark go on together, and the result is the frame's answer.
    return Frame()->InsertVideo(videoName, imageName, videoMark, x, y, cx, cy);
}

CQuilnMembers::Bool CQuilnMembers::InsertAudio(const Str& fileName, const Str& audioMark, Long x, Long y, Long cx,
                                               Long cy)
{
    if (!CanInsertAudio().value) return Refused();
    // Audio follows the same path as pictures: gated by Editable, with the frame's answer as the
    // result.
    return Frame()->InsertAudio(fileName, audioMark, x, y, cx, cy);
}

// The chart, table and text-shape insertions run as frame commands, which ask for whatever they
// need themselves.
CQuilnMembers::Bool CQuilnMembers::InsertChart() { return SendIf(CanInsertChart(), kCmdInsertChart); }

CQuilnMembers::Bool CQuilnMembers::InsertTable() { return SendIf(CanInsertTable(), kCmdInsertTable); }

CQuilnMembers::Bool CQuilnMembers::InsertText() { return SendIf(CanInsertText(), kCmdInsertTextShape); }

// The shared test for text insertion: the document must be editable and its selection must accept
// text.
CQuilnMembers::Bool CQuilnMembers::AcceptsText() { return Test(&CQlDoc::SelectionAcceptsText); }

CQuilnMembers::Bool CQuilnMembers::CanInsertNewPage() { return AcceptsText(); }
// CanInsertString chains through CanInsertNewPage, and both come down to AcceptsText.
CQuilnMembers::Bool CQuilnMembers::CanInsertString() { return CanInsertNewPage(); }
CQuilnMembers::Bool CQuilnMembers::CanInsertDate() { return AcceptsText(); }
CQuilnMembers::Bool CQuilnMembers::CanInsertCharext() { return AcceptsText(); }
CQuilnMembers::Bool CQuilnMembers::CanInsertMark() { return AcceptsText(); }

// Returns 1 whenever the page break was inserted, since InsertNewPage reports nothing.
CQuilnMembers::Bool CQuilnMembers::InsertNewPage() { return Gate(CanInsertNewPage(), &CQlDoc::InsertNewPage); }

CQuilnMembers::Bool CQuilnMembers::InsertString(const Str& lpString)
{
    // Gated by the new-page test, which is the same AcceptsText that CanInsertString answers.
    if (!CanInsertNewPage().value) return Refused();
    // A string with nothing to type in it is no refusal; text the document's limit
    // refuses is.
    return Editable()->InsertString(lpString) || CQlDoc::TypedText(lpString).empty();
}

// An empty date asks with the date dialog; character 0 opens the symbols palette.
CQuilnMembers::Bool CQuilnMembers::InsertDate(const Str& pDateStr)
{
    if (!CanInsertDate().value) return Refused();
    // The date string goes to the frame, and its answer is the result.
    return Frame()->InsertDate(pDateStr);
}

CQuilnMembers::Bool CQuilnMembers::InsertCharext(Short charCode)
{
    if (!CanInsertCharext().value) return Refused();
    // The Short is read back as an unsigned 16-bit code, so codes above 32767 that arrive negative
    // are restored: -20000 becomes 45536.
    return Frame()->InsertSymbol(static_cast<std::uint16_t>(charCode));
}

CQuilnMembers::Bool CQuilnMembers::InsertMark(const Str& pMarkStr)
{
    if (!CanInsertMark().value) return Refused();
    // Returns 1 whenever the annotation was inserted, since InsertAnnotation reports nothing.
    Editable()->InsertAnnotation(pMarkStr);
    return 1;
}

// ---- character and paragraph format ----

CQuilnMembers::Bool CQuilnMembers::CanCharAttr()
{
    // The shared test for every character and paragraph member: editable, with a format state, and
    // a selection that accepts format. Getters answer 0 or an empty string when it fails, and
    // setters refuse.
    CQlDoc* doc = Editable();
    return doc && doc->GetFormatState() && doc->SelectionAcceptsFormat();
}

CQuilnMembers::Bool CQuilnMembers::CharAttr() { return SendIf(CanCharAttr(), kCmdCharAttr); }

CQuilnMembers::Str CQuilnMembers::GetChFont()
{
    // Reads the cached format state of the selection, not the text itself.
    return CanCharAttr().value ? Editable()->GetFormatState()->m_charFormat.m_chineseFace : Str();
}

CQuilnMembers::Str CQuilnMembers::GetAscFont()
{
    return CanCharAttr().value ? Editable()->GetFormatState()->m_charFormat.m_westernFace : Str();
}

CQuilnMembers::Bool CQuilnMembers::SetChFont(const Str& fontName)
{
    if (!CanCharAttr().value) return Refused();
    const CFontNameCombo* combo = Frame()->GetChineseFontCombo();
    // Only a name the Chinese font combo lists is accepted. A missing combo or an unlisted name is
    // refused, so the document never gets a face the combo cannot show.
    if (!combo || combo->FindFont(fontName) < 0) return Refused();
    Editable()->SetChFont(fontName);
    return 1;
}

CQuilnMembers::Bool CQuilnMembers::SetAscFont(const Str& fontName)
{
    if (!CanCharAttr().value) return Refused();
    const CFontNameCombo* combo = Frame()->GetWesternFontCombo();
    // The same check against the Western font combo.
    if (!combo || combo->FindFont(fontName) < 0) return Refused();
    Editable()->SetAscFont(fontName);
    return 1;
}

CQuilnMembers::Long CQuilnMembers::GetFontSize()
{
    // The size as the format state stores it, in the same units SetFontSize compares against the
    // twips of kChineseTypeSizes.
    return CanCharAttr().value ? Editable()->GetFormatState()->m_charFormat.m_size : 0;
}

CQuilnMembers::Bool CQuilnMembers::SetFontSize(Long fontSize)
{
    if (!CanCharAttr().value) return Refused();
    // The size must equal the twips of one entry exactly. A value between two entries is refused,
    // not rounded.
    const bool listed = std::any_of(std::begin(kChineseTypeSizes), std::end(kChineseTypeSizes),
                                    [fontSize](const CTypeSize& size) { return size.twips == fontSize; });
    if (!listed) return Refused();
    Editable()->SetFontSize(fontSize);
    return 1;
}

CQuilnMembers::Long CQuilnMembers::GetCharBold()
{
    return CanCharAttr().value ? Editable()->GetFormatState()->m_charFormat.m_bold : 0;
}

CQuilnMembers::Bool CQuilnMembers::SetCharBold(Long bBold)
{
    if (!CanCharAttr().value) return Refused();
    // bBold is passed on unchecked, so any value reaches the document.
    Editable()->SetCharBold(bBold);
    return 1;
}

CQuilnMembers::Long CQuilnMembers::GetCharItalic()
{
    return CanCharAttr().value ? Editable()->GetFormatState()->m_charFormat.m_italic : 0;
}

CQuilnMembers::Bool CQuilnMembers::SetCharItalic(Long bItalic)
{
    if (!CanCharAttr().value) return Refused();
    // bItalic is passed on unchecked.
    Editable()->SetCharItalic(bItalic);
    return 1;
}

CQuilnMembers::Long CQuilnMembers::GetCharUnderline()
{
    return CanCharAttr().value ? Editable()->GetFormatState()->m_charFormat.m_underline : 0;
}

CQuilnMembers::Bool CQuilnMembers::SetCharUnderline(Long bUnderline)
{
    // Only 0 to 3 are accepted. For example, 4 or -1 is refused before the document sees it.
    if (!CanCharAttr().value || bUnderline < 0 || bUnderline > 3) return Refused();
    Editable()->SetCharUnderline(bUnderline);
    return 1;
}

CQuilnMembers::Long CQuilnMembers::GetCharPos()
{
    return CanCharAttr().value ? Editable()->GetFormatState()->m_charFormat.m_position : 0;
}

CQuilnMembers::Bool CQuilnMembers::SetCharPos(Long charPos)
{
    // Only 0 to 2 are accepted.
    if (!CanCharAttr().value || charPos < 0 || charPos > 2) return Refused();
    Editable()->SetCharPos(charPos);
    return 1;
}

CQuilnMembers::Long CQuilnMembers::GetCharColor()
{
    if (!CanCharAttr().value) return 0;
    CQlDoc* doc = Editable();
    // The stored color is resolved against the document through CColorRef before it is returned,
    // so the host gets an RGB value rather than the stored reference.
    return static_cast<Long>(CColorRef(doc).Resolve(doc->GetFormatState()->m_charFormat.m_color));
}

CQuilnMembers::Bool CQuilnMembers::SetCharColor(Long dwColor)
{
    if (!CanCharAttr().value) return Refused();
    // Only the low 24 bits are kept: 0xFF0000FF becomes 0x0000FF, so a high byte the host sets is
    // dropped.
    Editable()->SetCharColor(dwColor & 0xFFFFFF);
    return 1;
}

// The color dialog runs as a frame command, under the same format test.
CQuilnMembers::Bool CQuilnMembers::CharColorMore() { return SendIf(CanCharAttr(), kCmdCharColorMore); }

CQuilnMembers::Long CQuilnMembers::GetParaFormat()
{
    return CanCharAttr().value ? Editable()->GetFormatState()->m_paraFormat.m_align : 0;
}

CQuilnMembers::Bool CQuilnMembers::SetParaFormat(Long paraFormat)
{
    // The range is checked before narrowing to 8 bits, so the cast cannot truncate. Values 0 and 5
    // are refused.
    if (!CanCharAttr().value || paraFormat < 1 || paraFormat > 4) return Refused();
    Editable()->SetParaFormat(static_cast<std::uint8_t>(paraFormat));
    return 1;
}

CQuilnMembers::Long CQuilnMembers::GetParaGap()
{
    return CanCharAttr().value ? Editable()->GetFormatState()->m_paraFormat.m_spacing : 0;
}

CQuilnMembers::Bool CQuilnMembers::SetParaGap(Long paraGap)
{
    // 1 to 5 pass, and the check comes before the 8-bit cast.
    if (!CanCharAttr().value || paraGap < 1 || paraGap > 5) return Refused();
    Editable()->SetParaGap(static_cast<std::uint8_t>(paraGap));
    return 1;
}

// ---- floating objects and tables ----

CQuilnMembers::Bool CQuilnMembers::CanBlockAttr()
{
    // Any object selection passes. The five block members below go through Gate, so each returns 1
    // whenever it ran.
    CQlDoc* doc = Editable();
    return doc && doc->GetSelectedObjectCount() > 0;
}

CQuilnMembers::Bool CQuilnMembers::BlockAttr() { return Gate(CanBlockAttr(), &CQlDoc::BlockAttr); }
CQuilnMembers::Bool CQuilnMembers::BlockPosUp() { return Gate(CanBlockAttr(), &CQlDoc::BlockPosUp); }
CQuilnMembers::Bool CQuilnMembers::BlockPosDown() { return Gate(CanBlockAttr(), &CQlDoc::BlockPosDown); }
CQuilnMembers::Bool CQuilnMembers::BlockPosFirst() { return Gate(CanBlockAttr(), &CQlDoc::BlockPosFirst); }
CQuilnMembers::Bool CQuilnMembers::BlockPosLast() { return Gate(CanBlockAttr(), &CQlDoc::BlockPosLast); }

// The table commands on the selected table; the split asks for its counts in its dialog.
namespace {

// The command runs after its test passed; its own answer is the result.
CQuilnMembers::Bool RunIf(CQuilnMembers::Bool can, CQlDoc* doc, bool (CQlDoc::*command)())
{
    // Both arguments are evaluated before the call, so Editable() may already be null when the
    // test failed. The && order keeps a null doc from being used. The table command's own bool
    // becomes 1 or 0.
    return can.value && doc && (doc->*command)() ? 1 : 0;
}

} // namespace

CQuilnMembers::Bool CQuilnMembers::CanTableInsertRow() { return Test(&CQlDoc::CanTableInsertRow); }
CQuilnMembers::Bool CQuilnMembers::TableInsertRow() { return RunIf(CanTableInsertRow(), Editable(), &CQlDoc::TableInsertRow); }
CQuilnMembers::Bool CQuilnMembers::CanTableInsertCol() { return Test(&CQlDoc::CanTableInsertCol); }
CQuilnMembers::Bool CQuilnMembers::TableInsertCol() { return RunIf(CanTableInsertCol(), Editable(), &CQlDoc::TableInsertCol); }
CQuilnMembers::Bool CQuilnMembers::CanTableDeleteRow() { return Test(&CQlDoc::CanTableDeleteRow); }
CQuilnMembers::Bool CQuilnMembers::TableDeleteRow() { return RunIf(CanTableDeleteRow(), Editable(), &CQlDoc::TableDeleteRow); }
CQuilnMembers::Bool CQuilnMembers::CanTableDeleteCol() { return Test(&CQlDoc::CanTableDeleteCol); }
CQuilnMembers::Bool CQuilnMembers::TableDeleteCol() { return RunIf(CanTableDeleteCol(), Editable(), &CQlDoc::TableDeleteCol); }
CQuilnMembers::Bool CQuilnMembers::CanTableMerge() { return Test(&CQlDoc::CanTableMerge); }
CQuilnMembers::Bool CQuilnMembers::TableMerge() { return RunIf(CanTableMerge(), Editable(), &CQlDoc::TableMerge); }
CQuilnMembers::Bool CQuilnMembers::CanTableSeparate() { return Test(&CQlDoc::CanTableSeparate); }
CQuilnMembers::Bool CQuilnMembers::TableSeparate() { return RunIf(CanTableSeparate(), Editable(), &CQlDoc::TableSeparate); }
CQuilnMembers::Bool CQuilnMembers::CanTableUDFormat() { return Test(&CQlDoc::CanTableUDFormat); }
CQuilnMembers::Long CQuilnMembers::GetTableUDFormat()
{
    // No CanTableUDFormat test. It answers whatever the editable document reports, and 0 when
    // nothing is editable.
    const CQlDoc* doc = Editable();
    return doc ? doc->GetTableUDFormat() : 0;
}
CQuilnMembers::Bool CQuilnMembers::SetTableUDFormat(Long udFormat)
{
    CQlDoc* doc = Editable();
    // Only the three vertical alignments are accepted. A document that cannot apply one is refused
    // too, with the same 0.
    if (!doc || (udFormat != kAlignTop && udFormat != kAlignMiddle && udFormat != kAlignBottom)) return Refused();
    return doc->SetTableUDFormat(static_cast<std::uint8_t>(udFormat)) ? 1 : Refused();
}

// ---- spelling and statistics ----

void CQuilnMembers::UserDictionary() {}

// Answers exactly what CanEditReplace does, through the same document test.
CQuilnMembers::Bool CQuilnMembers::CanSpellCheck() { return Test(&CQlDoc::CanReplace); }

CQuilnMembers::Bool CQuilnMembers::SetSpellCheck(const Str& dllPath)
{
    if (!CanSpellCheck().value) return Refused();
    // Only the path is stored on the frame. Nothing here loads or checks it.
    Frame()->SetSentenceCheckerPath(dllPath);
    return 1;
}

CQuilnMembers::Bool CQuilnMembers::SpellCheck() { return SendIf(CanSpellCheck(), kCmdSpellCheck); }

CQuilnMembers::Bool CQuilnMembers::CanRussianConvert() { return Test(&CQlDoc::CanRussianConvert); }

CQuilnMembers::Bool CQuilnMembers::RussianConvert(Short nMode)
{
    // Modes 1 to 3 only. The result is the document's own answer.
    if (!CanRussianConvert().value || nMode < 1 || nMode > 3) return Refused();
    return Editable()->RussianConvert(nMode);
}

void CQuilnMembers::FileStatistics()
{
    CQlMain* frame = Frame();
    // Needs only the frame and a body, so it works on read-only documents and while printing.
    // Unlike Count, it does not settle the layout before counting.
    if (!frame || !frame->GetMainDoc()->GetBody()) return;
    CStatistics stats;
    frame->GetMainDoc()->GetBody()->CountStatistics(stats);
    RunObjectCountDialog(stats, frame);
}

// ---- append and export ----

CQuilnMembers::Bool CQuilnMembers::AppendQuiln(const Str& fileName)
{
    // Each append goes through AppendMain with the matching CQlDoc routine, and the routine's int
    // becomes the result.
    return AppendMain(fileName, &CQlDoc::AppendQuiln);
}
CQuilnMembers::Bool CQuilnMembers::AppendMsWord(const Str& fileName)
{
    return AppendMain(fileName, &CQlDoc::AppendMsWord);
}
CQuilnMembers::Bool CQuilnMembers::AppendMain(const Str& path, int (CQlDoc::*append)(const plat::String& path))
{
    // An edit: refused while the document is read-only or being printed.
    CQlDoc* doc = Editable();
    if (!doc) return Refused();
    // The append's int is returned as the result unchanged.
    return (doc->*append)(path);
}
CQuilnMembers::Bool CQuilnMembers::AppendRTF(const Str& fileName) { return AppendMain(fileName, &CQlDoc::AppendRtf); }
CQuilnMembers::Bool CQuilnMembers::AppendText(const Str& fileName) { return AppendMain(fileName, &CQlDoc::AppendText); }
CQuilnMembers::Bool CQuilnMembers::AppendImage(const Str& fileName) { return AppendMain(fileName, &CQlDoc::AppendImage); }
CQuilnMembers::Bool CQuilnMembers::AppendVideo(const Str& fileName) { return AppendMain(fileName, &CQlDoc::AppendVideo); }
CQuilnMembers::Bool CQuilnMembers::AppendAudio(const Str& fileName) { return AppendMain(fileName, &CQlDoc::AppendAudio); }
CQuilnMembers::Bool CQuilnMembers::AppendTable(const Str& fileName) { return AppendMain(fileName, &CQlDoc::AppendTable); }

CQuilnMembers::Long CQuilnMembers::ExportTotal()
{
    CQlDoc* doc = Editable();
    // Exports are gated like edits: refused on read-only documents and while printing. That holds
    // for every export member below.
    return doc ? doc->ExportTotal() : 0;
}

CQuilnMembers::Long CQuilnMembers::ExportType(Long nExport)
{
    CQlDoc* doc = Editable();
    // nExport is passed to the document unchecked, so the range is the document's to enforce.
    return doc ? doc->ExportType(nExport) : 0;
}

CQuilnMembers::Str CQuilnMembers::ExportExt(Long nExport)
{
    CQlDoc* doc = Editable();
    return doc ? doc->ExportExt(nExport) : Str();
}

CQuilnMembers::Str CQuilnMembers::ExportMark(Long nExport)
{
    CQlDoc* doc = Editable();
    return doc ? doc->ExportMark(nExport) : Str();
}

CQuilnMembers::Bool CQuilnMembers::ExportFile(Long nExport, const Str& fileName)
{
    CQlDoc* doc = Editable();
    // The index and file name go to the document together. Refused and failed both give 0.
    return doc ? doc->ExportFile(nExport, fileName) : 0;
}

CQuilnMembers::Bool CQuilnMembers::ExportFileTitle(const Str& fileName)
{
    CQlDoc* doc = Editable();
    return doc ? doc->ExportFileTitle(fileName) : 0;
}

CQuilnMembers::Bool CQuilnMembers::ExportHTML(const Str& filePath)
{
    CQlDoc* doc = Editable();
    return doc ? doc->ExportHtml(filePath) : 0;
}

CQuilnMembers::Bool CQuilnMembers::ExportEHTML(const Str& fileName, const Str& listName)
{
    CQlDoc* doc = Editable();
    return doc ? doc->ExportEHtml(fileName, listName) : 0;
}

CQuilnMembers::Bool CQuilnMembers::ExportPDF(const Str& filePath)
{
    CQlDoc* doc = Editable();
    return doc ? doc->ExportPdf(filePath) : 0;
}

CQuilnMembers::Bool CQuilnMembers::ExportRTF(const Str& filePath)
{
    CQlDoc* doc = Editable();
    return doc ? doc->ExportRtf(filePath) : 0;
}

// The same RTF export under a second name: both ids reach ExportRtf.
CQuilnMembers::Bool CQuilnMembers::ExportDoc(const Str& filePath) { return ExportRTF(filePath); }

// ---- counting ----

CQuilnMembers::Long CQuilnMembers::Count(int counter)
{
    // An editable document with a body is required. Otherwise every count answers 0, not a
    // refusal.
    CQlDoc* doc = Editable();
    if (!doc || !doc->GetBody()) return 0;
    // The layout is settled first, so counts that depend on it, such as pages, come from a
    // finished layout.
    doc->SettleLayout();
    CStatistics stats;
    doc->GetBody()->CountStatistics(stats);
    // The int is cast back to the counter. The callers below pass only CStatistics constants.
    return stats[static_cast<CStatistics::Counter>(counter)];
}

// Each count settles the layout and counts the whole body again, with nothing cached between
// calls. StatisticsAscii reads kLetters and StatisticsGraph reads kGraphics.
CQuilnMembers::Long CQuilnMembers::StatisticsChinese() { return Count(CStatistics::kChinese); }
CQuilnMembers::Long CQuilnMembers::StatisticsAscii() { return Count(CStatistics::kLetters); }
CQuilnMembers::Long CQuilnMembers::StatisticsSpace() { return Count(CStatistics::kSpaces); }
CQuilnMembers::Long CQuilnMembers::StatisticsSymbol() { return Count(CStatistics::kSymbols); }
CQuilnMembers::Long CQuilnMembers::StatisticsPara() { return Count(CStatistics::kParagraphs); }
CQuilnMembers::Long CQuilnMembers::StatisticsPage() { return Count(CStatistics::kPages); }
CQuilnMembers::Long CQuilnMembers::StatisticsAudio() { return Count(CStatistics::kAudio); }
CQuilnMembers::Long CQuilnMembers::StatisticsVideo() { return Count(CStatistics::kVideo); }
CQuilnMembers::Long CQuilnMembers::StatisticsImage() { return Count(CStatistics::kImages); }
CQuilnMembers::Long CQuilnMembers::StatisticsChart() { return Count(CStatistics::kCharts); }
CQuilnMembers::Long CQuilnMembers::StatisticsTable() { return Count(CStatistics::kTables); }
CQuilnMembers::Long CQuilnMembers::StatisticsGraph() { return Count(CStatistics::kGraphics); }
CQuilnMembers::Long CQuilnMembers::StatisticsWord() { return Count(CStatistics::kWords); }

// ---- the table ----

std::vector<plat::DispatchTable::Entry> QuilnMemberEntries(std::function<CQlMain*(void* self)> frameOf)
{
    using A = CQuilnMembers;
    using plat::Method;
    // Each entry binds a dispatch id and a name to a member, plus the parameter names for named
    // arguments. The ids run 1 to 136 and then 139 to 170, so no entry has id 137 or 138.
    std::vector<plat::DispatchTable::Entry> entries{
        Method(1, u"FileNew", &A::FileNew),
        Method(2, u"FileOpen", &A::FileOpen, {u"filePath", u"bReadOnly"}),
        Method(3, u"FileOpenMsWord", &A::FileOpenMsWord, {u"filePath", u"bReadOnly"}),
        Method(4, u"FileOpenRTF", &A::FileOpenRTF, {u"filePath", u"bReadOnly"}),
        Method(5, u"FileOpenText", &A::FileOpenText, {u"filePath", u"bReadOnly"}),
        Method(6, u"FileSave", &A::FileSave, {u"filePath"}),
        Method(7, u"SetAutoSave", &A::SetAutoSave, {u"savePath", u"saveTime"}),
        Method(8, u"GetAutoSave", &A::GetAutoSave),
        Method(9, u"IsFileModified", &A::IsFileModified),
        Method(10, u"FileSetup", &A::FileSetup),
        Method(11, u"HasFilePassword", &A::HasFilePassword),
        Method(12, u"SetFilePassword", &A::SetFilePassword),
        Method(13, u"SetFileAuthor", &A::SetFileAuthor, {u"authorID", u"authorName"}),
        Method(14, u"FileAuthorInfo", &A::FileAuthorInfo),
        Method(15, u"CanFilePrint", &A::CanFilePrint),
        Method(16, u"FilePrint", &A::FilePrint),
        Method(17, u"FilePrintPreview", &A::FilePrintPreview),
        Method(18, u"IsFilePrinting", &A::IsFilePrinting),
        Method(19, u"OpenReference", &A::OpenReference, {u"filePath"}),
        Method(20, u"OpenReferenceMsWord", &A::OpenReferenceMsWord, {u"filePath"}),
        Method(21, u"OpenReferenceRTF", &A::OpenReferenceRTF, {u"filePath"}),
        Method(22, u"OpenReferenceText", &A::OpenReferenceText, {u"filePath"}),
        Method(23, u"CloseReference", &A::CloseReference),
        Method(24, u"CanShowReference", &A::CanShowReference),
        Method(25, u"ShowReference", &A::ShowReference, {u"bShow"}),
        Method(26, u"IsShowReference", &A::IsShowReference),
        Method(27, u"CanEditUndo", &A::CanEditUndo),
        Method(28, u"EditUndo", &A::EditUndo),
        Method(29, u"CanEditRedo", &A::CanEditRedo),
        Method(30, u"EditRedo", &A::EditRedo),
        Method(31, u"CanEditCut", &A::CanEditCut),
        Method(32, u"EditCut", &A::EditCut),
        Method(33, u"CanEditCopy", &A::CanEditCopy),
        Method(34, u"EditCopy", &A::EditCopy),
        Method(35, u"CanEditPaste", &A::CanEditPaste),
        Method(36, u"EditPaste", &A::EditPaste),
        Method(37, u"CanEditDelete", &A::CanEditDelete),
        Method(38, u"EditDelete", &A::EditDelete),
        Method(39, u"CanEditSelectAll", &A::CanEditSelectAll),
        Method(40, u"EditSelectAll", &A::EditSelectAll),
        Method(41, u"CanEditFind", &A::CanEditFind),
        Method(42, u"EditFind", &A::EditFind),
        Method(43, u"CanEditReplace", &A::CanEditReplace),
        Method(44, u"EditReplace", &A::EditReplace),
        Method(45, u"CanBasebar", &A::CanBasebar),
        Method(46, u"IsBasebarVisible", &A::IsBasebarVisible),
        Method(47, u"ShowBasebar", &A::ShowBasebar, {u"bShow"}),
        Method(48, u"CanExtbar", &A::CanExtbar),
        Method(49, u"IsExtbarVisible", &A::IsExtbarVisible),
        Method(50, u"ShowExtbar", &A::ShowExtbar, {u"bShow"}),
        Method(51, u"SetGraphBarMode", &A::SetGraphBarMode, {u"bMini"}),
        Method(52, u"CanRulerbar", &A::CanRulerbar),
        Method(53, u"IsRulerbarVisible", &A::IsRulerbarVisible),
        Method(54, u"ShowRulerbar", &A::ShowRulerbar, {u"bShow"}),
        Method(55, u"CanDispRatio", &A::CanDispRatio),
        Method(56, u"GetDispRatio", &A::GetDispRatio),
        Method(57, u"SetDispRatio", &A::SetDispRatio, {u"iRatio"}),
        Method(58, u"CanDispEditStatus", &A::CanDispEditStatus),
        Method(59, u"IsDispEditStatus", &A::IsDispEditStatus),
        Method(60, u"SetDispEditStatus", &A::SetDispEditStatus, {u"bShow"}),
        Method(61, u"CanDispMarkStatus", &A::CanDispMarkStatus),
        Method(62, u"IsDispMarkStatus", &A::IsDispMarkStatus),
        Method(63, u"SetDispMarkStatus", &A::SetDispMarkStatus, {u"bShow"}),
        Method(64, u"CanInsertImage", &A::CanInsertImage),
        Method(65, u"InsertImage", &A::InsertImage, {u"fileName", u"imageMark", u"x", u"y", u"cx", u"cy"}),
        Method(66, u"CanInsertVideo", &A::CanInsertVideo),
        Method(67, u"InsertVideo", &A::InsertVideo,
               {u"videoName", u"imageName", u"videoMark", u"x", u"y", u"cx", u"cy"}),
        Method(68, u"CanInsertAudio", &A::CanInsertAudio),
        Method(69, u"InsertAudio", &A::InsertAudio, {u"fileName", u"audioMark", u"x", u"y", u"cx", u"cy"}),
        Method(70, u"CanInsertChart", &A::CanInsertChart),
        Method(71, u"InsertChart", &A::InsertChart),
        Method(72, u"CanInsertTable", &A::CanInsertTable),
        Method(73, u"InsertTable", &A::InsertTable),
        Method(74, u"CanInsertText", &A::CanInsertText),
        Method(75, u"InsertText", &A::InsertText),
        Method(76, u"CanInsertNewPage", &A::CanInsertNewPage),
        Method(77, u"InsertNewPage", &A::InsertNewPage),
        Method(78, u"CanInsertString", &A::CanInsertString),
        Method(79, u"InsertString", &A::InsertString, {u"lpString"}),
        Method(80, u"CanInsertDate", &A::CanInsertDate),
        Method(81, u"InsertDate", &A::InsertDate, {u"pDateStr"}),
        Method(82, u"CanInsertCharext", &A::CanInsertCharext),
        Method(83, u"InsertCharext", &A::InsertCharext, {u"charCode"}),
        Method(84, u"CanInsertMark", &A::CanInsertMark),
        Method(85, u"InsertMark", &A::InsertMark, {u"pMarkStr"}),
        Method(86, u"CanCharAttr", &A::CanCharAttr),
        Method(87, u"CharAttr", &A::CharAttr),
        Method(88, u"GetChFont", &A::GetChFont),
        Method(89, u"SetChFont", &A::SetChFont, {u"fontName"}),
        Method(90, u"GetAscFont", &A::GetAscFont),
        Method(91, u"SetAscFont", &A::SetAscFont, {u"fontName"}),
        Method(92, u"GetFontSize", &A::GetFontSize),
        Method(93, u"SetFontSize", &A::SetFontSize, {u"fontSize"}),
        Method(94, u"GetCharBold", &A::GetCharBold),
        Method(95, u"SetCharBold", &A::SetCharBold, {u"bBold"}),
        Method(96, u"GetCharItalic", &A::GetCharItalic),
        Method(97, u"SetCharItalic", &A::SetCharItalic, {u"bItalic"}),
        Method(98, u"GetCharUnderline", &A::GetCharUnderline),
        Method(99, u"SetCharUnderline", &A::SetCharUnderline, {u"bUnderline"}),
        Method(100, u"GetCharPos", &A::GetCharPos),
        Method(101, u"SetCharPos", &A::SetCharPos, {u"charPos"}),
        Method(102, u"GetCharColor", &A::GetCharColor),
        Method(103, u"SetCharColor", &A::SetCharColor, {u"dwColor"}),
        Method(104, u"CharColorMore", &A::CharColorMore),
        Method(105, u"GetParaFormat", &A::GetParaFormat),
        Method(106, u"SetParaFormat", &A::SetParaFormat, {u"paraFormat"}),
        Method(107, u"GetParaGap", &A::GetParaGap),
        Method(108, u"SetParaGap", &A::SetParaGap, {u"paraGap"}),
        Method(109, u"CanBlockAttr", &A::CanBlockAttr),
        Method(110, u"BlockAttr", &A::BlockAttr),
        Method(111, u"BlockPosUp", &A::BlockPosUp),
        Method(112, u"BlockPosDown", &A::BlockPosDown),
        Method(113, u"BlockPosFirst", &A::BlockPosFirst),
        Method(114, u"BlockPosLast", &A::BlockPosLast),
        Method(115, u"CanTableInsertRow", &A::CanTableInsertRow),
        Method(116, u"TableInsertRow", &A::TableInsertRow),
        Method(117, u"CanTableInsertCol", &A::CanTableInsertCol),
        Method(118, u"TableInsertCol", &A::TableInsertCol),
        Method(119, u"CanTableDeleteRow", &A::CanTableDeleteRow),
        Method(120, u"TableDeleteRow", &A::TableDeleteRow),
        Method(121, u"CanTableDeleteCol", &A::CanTableDeleteCol),
        Method(122, u"TableDeleteCol", &A::TableDeleteCol),
        Method(123, u"CanTableMerge", &A::CanTableMerge),
        Method(124, u"TableMerge", &A::TableMerge),
        Method(125, u"CanTableSeparate", &A::CanTableSeparate),
        Method(126, u"TableSeparate", &A::TableSeparate),
        Method(127, u"CanTableUDFormat", &A::CanTableUDFormat),
        Method(128, u"GetTableUDFormat", &A::GetTableUDFormat),
        Method(129, u"SetTableUDFormat", &A::SetTableUDFormat, {u"udFormat"}),
        Method(130, u"UserDictionary", &A::UserDictionary),
        Method(131, u"CanSpellCheck", &A::CanSpellCheck),
        Method(132, u"SetSpellCheck", &A::SetSpellCheck, {u"dllPath"}),
        Method(133, u"SpellCheck", &A::SpellCheck),
        Method(134, u"RussianConvert", &A::RussianConvert, {u"nMode"}),
        Method(135, u"CanRussianConvert", &A::CanRussianConvert),
        Method(136, u"FileStatistics", &A::FileStatistics),
        Method(139, u"AppendQuiln", &A::AppendQuiln, {u"fileName"}),
        Method(140, u"AppendMsWord", &A::AppendMsWord, {u"fileName"}),
        Method(141, u"AppendRTF", &A::AppendRTF, {u"fileName"}),
        Method(142, u"AppendText", &A::AppendText, {u"fileName"}),
        Method(143, u"AppendImage", &A::AppendImage, {u"fileName"}),
        Method(144, u"AppendVideo", &A::AppendVideo, {u"fileName"}),
        Method(145, u"AppendAudio", &A::AppendAudio, {u"fileName"}),
        Method(146, u"AppendTable", &A::AppendTable, {u"fileName"}),
        Method(147, u"ExportTotal", &A::ExportTotal),
        Method(148, u"ExportType", &A::ExportType, {u"nExport"}),
        Method(149, u"ExportExt", &A::ExportExt, {u"nExport"}),
        Method(150, u"ExportMark", &A::ExportMark, {u"nExport"}),
        Method(151, u"ExportFile", &A::ExportFile, {u"nExport", u"fileName"}),
        Method(152, u"ExportFileTitle", &A::ExportFileTitle, {u"fileName"}),
        Method(153, u"ExportHTML", &A::ExportHTML, {u"filePath"}),
        Method(154, u"ExportEHTML", &A::ExportEHTML, {u"fileName", u"listName"}),
        Method(155, u"ExportPDF", &A::ExportPDF, {u"filePath"}),
        Method(156, u"ExportRTF", &A::ExportRTF, {u"filePath"}),
        Method(157, u"ExportDoc", &A::ExportDoc, {u"filePath"}),
        Method(158, u"StatisticsChinese", &A::StatisticsChinese),
        Method(159, u"StatisticsAscii", &A::StatisticsAscii),
        Method(160, u"StatisticsSpace", &A::StatisticsSpace),
        Method(161, u"StatisticsSymbol", &A::StatisticsSymbol),
        Method(162, u"StatisticsPara", &A::StatisticsPara),
        Method(163, u"StatisticsPage", &A::StatisticsPage),
        Method(164, u"StatisticsAudio", &A::StatisticsAudio),
        Method(165, u"StatisticsVideo", &A::StatisticsVideo),
        Method(166, u"StatisticsImage", &A::StatisticsImage),
        Method(167, u"StatisticsChart", &A::StatisticsChart),
        Method(168, u"StatisticsTable", &A::StatisticsTable),
        Method(169, u"StatisticsGraph", &A::StatisticsGraph),
        Method(170, u"StatisticsWord", &A::StatisticsWord),
    };
    // Each call works on the frame the object has at the time of the call.
    for (plat::DispatchTable::Entry& entry : entries) {
        // Each call is wrapped: the original is moved into the wrapper, and each wrapper keeps its
        // own copy of frameOf.
        entry.call = [call = std::move(entry.call), frameOf](void* self, const std::vector<plat::Variant>& args) {
            // A fresh CQuilnMembers is built from the object's frame at every call and lives only
            // for that call. A member called before the window exists, or after it is destroyed,
            // sees a null frame and refuses.
            CQuilnMembers members(frameOf(self));
            return call(&members, args);
        };
    }
    // The wrapped entries are returned by value for the table to take.
    return entries;
}

const plat::DispatchTable& CQuilnAutomation::Members()
{
    // Built once, on the first call, as a function-local static. It is shared by every
    // CQuilnAutomation, and the frame is read from each object at call time.
    static const plat::DispatchTable table(
        quiln::DispatchIid(), u"_DQuiln", u"Dispatch interface for Quiln Control",
        QuilnMemberEntries([](void* self) { return static_cast<CQuilnAutomation*>(self)->GetMainFrame(); }));
    return table;
}

const plat::DispatchTable& CQuilnCtrl::Members()
{
    // The same ids, names and interface as CQuilnAutomation's table. Here self must be a
    // CQuilnCtrl, because the cast assumes it, and the frame comes from GetMainFrame, which is
    // null while HasFrame is false.
    static const plat::DispatchTable table(
        quiln::DispatchIid(), u"_DQuiln", u"Dispatch interface for Quiln Control",
        QuilnMemberEntries([](void* self) { return static_cast<CQuilnCtrl*>(self)->GetMainFrame(); }));
    return table;
}
