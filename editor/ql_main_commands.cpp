// The main frame's command table: what each toolbar button, drop-down item, accelerator and
// context-menu item does, and the update handler that enables and checks it. Nearly every
// command goes to the main pane's document. Commands marked editing do nothing, and their
// items are disabled, while the main document is read-only.
#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <vector>

#include "document/doc_body.h"
#include "document/doc_node.h"
#include "document/format_state.h"
#include "document/ql_doc.h"
#include "document/spell_check_ui.h"
#include "document/spell_error.h"
#include "document/text_flow.h"
#include "editor/about_dlg.h"
#include "editor/bitmap_palette.h"
#include "editor/char_font_dlg.h"
#include "editor/color_palette_dlg.h"
#include "editor/color_picker_dlg.h"
#include "editor/find_dialogs.h"
#include "editor/font_name_combo.h"
#include "editor/ql_canvas.h"
#include "editor/ql_main.h"
#include "editor/ql_view.h"
#include "editor/toolbar_ex.h"
#include "platform/print/printers.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/focus.h"
#include "platform/ui/menu.h"
#include "platform/ui/message.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_queue.h"

namespace {

using DocAction = std::function<void(CQlDoc&)>;
using DocTest = std::function<bool(const CQlDoc&)>;

// Command ids of the table (the combos' and timers' ids are the frame's constants).
enum FrameCommand : unsigned {
    // Undo and redo, like cut, copy, paste, find and replace below, share their ids with the
    // platform's standard edit commands, so accelerators and menus that send those ids reach these
    // handlers.
    kCmdUndo = 57643,
    kCmdRedo = 57644,
    kCmdDelete = 35010,
    kCmdSelectAll = 35011,
    kCmdCut = 57635,
    kCmdCopy = 57634,
    kCmdPaste = 57637,
    kCmdReferenceCopy = 35012,
    kCmdReferenceSelectAll = 35013,
    kCmdFind = 57636,
    kCmdReplace = 57641,
    kCmdFindPopup = 32787,
    kCmdViewPopup = 35020,
    kCmdFormatBar = 35021,
    kCmdRuler = 35022,
    kCmdExtensionBar = 35023,
    kCmdReferencePane = 35024,
    kCmdSpellMarks = 37911,
    kCmdRevisionPopup = 32770,
    kCmdShowRevisions = 32771,
    kCmdShowAnnotations = 32772,
    kCmdInsertAnnotation = 32773,
    kCmdBold = 35065,
    kCmdItalic = 35066,
    kCmdUnderline = 35067,
    // A range, with 35069 between the ends; BindCharFormat turns each id into its underline kind
    // as id - 35068 + 1, so 35068 gives kind 1 and 35070 gives kind 3.
    kCmdUnderlineFirst = 35068, // kinds 1-3
    kCmdUnderlineLast = 35070,
    kCmdCharColor = 35071,
    kCmdCharPosUp = 35073,
    kCmdCharPosDown = 35074,
    kCmdCharPosNormal = 35075,
    kCmdAlignment = 35080,
    kCmdLineSpacing = 35085,
    // A range; BindParaFormat subtracts kCmdLineSpacing (35085), not this first id, so 35086 sets
    // spacing code 1 and 35090 sets code 5.
    kCmdLineSpacingFirst = 35086, // codes 1-5
    kCmdLineSpacingLast = 35090,
    kCmdIndentMore = 35092,
    kCmdIndentLess = 35093,
    kCmdInsertPicture = 35041,
    kCmdInsertVideo = 35042,
    kCmdInsertAudio = 35043,
    kCmdInsertTable = 35044,
    kCmdInsertChart = 35046,
    kCmdInsertTextShape = 33271,
    // Every id from 32802 to 32810 is a line tool; the id itself, not an offset, is passed on to
    // BeginInsertLine.
    kCmdLineFirst = 32802,
    kCmdLineLast = 32810,
    kCmdSpellCheck = 37900,
    kCmdWordCount = 37920,
    kCmdTableAlignRepeat = 37810,
    // Top, middle and bottom are consecutive ids; the handler shifts kAlignTop left by the id's
    // distance from this one.
    kCmdTableAlignTop = 37811, // … 37813 bottom
    kCmdTableAlignBottom = 37813,
    kCmdInsertDate = 32784,
    kCmdCharFont = 35060,
    kCmdCharColorMore = 35072,
    kCmdAbout = 32774,
    kCmdLineColor = 33274,
    kCmdLineColorPalette = 33275,
    kCmdFillColor = 33276,
    kCmdFillPalette = 33277,
    // The line-style items lie past this menu id; kLineStyleCommandBase, one below it, is
    // subtracted from an item's id to get its style code.
    kCmdLineStyleMenu = 33330,
    kCmdLineEndPalette = 33370,
    // Also the base of the border kinds: a border cell's id less 33300 is the kind passed to
    // SetTextBorder, so 33301 is kind 1.
    kCmdTextBorderPalette = 33300,
};

// Print and print preview, and whether a default printer existed when each first asked.
constexpr unsigned kPrintCommands[] = {kCmdFilePrint, kCmdFilePrintPreview};
// One slot for each entry of kPrintCommands, at the same index; empty until that command's first
// update asks, and emptied again by ForgetPrinterAnswers.
std::optional<bool> g_printerAnswers[std::size(kPrintCommands)];

// The shape commands, four ranges of the shape menus.
struct CommandRange {
    // Inclusive bounds: the handler receives every id from first to last.
    unsigned first, last;
};
// Each range is bound separately, so the gaps between them (32835-32840, 32868-32870, 32903-32910)
// get no handler here; the shape id itself goes to BeginInsertShapeCommand.
constexpr CommandRange kShapeCommandRanges[] = {
    {32821, 32834},
    {32841, 32867},
    {32871, 32902},
    {32911, 32932},
};

// The alignment items of the alignment drop-down, with the code each sets.
struct CodeCommand {
    unsigned id;
    // The value the command applies: an alignment code here, a node type in kCreationTools.
    std::uint8_t code;
};
// Table order does not match code order: the item 35081 sets code 4 and 35082 sets code 1, so an
// item is checked by its code, never by its position.
constexpr CodeCommand kAlignmentCommands[] = {
    {35081, 4}, // justify
    {35082, 1}, // left
    {35083, 3}, // centre
    {35084, 2}, // right
};

// The creation tools and the node type whose pending creation checks their button.
constexpr CodeCommand kCreationTools[] = {
    {kCmdInsertPicture, kNodeImage},  {kCmdInsertVideo, kNodeVideo}, {kCmdInsertAudio, kNodeAudio},
    {kCmdInsertChart, kNodeChart},    {kCmdInsertTable, kNodeTable}, {kCmdInsertTextShape, kNodeTextShape},
};

// Null when the document has no format state; the handlers reach this only through MainDoc, which
// returns a document only when that state exists, so they dereference the result without a test.
const CCharFormat* RunningCharFormat(const CQlDoc& doc)
{
    const CFormatState* state = doc.GetFormatState();
    return state ? &state->m_charFormat : nullptr;
}

// Same rule as RunningCharFormat: null without a format state, which MainDoc already excludes.
const CParaFormat* RunningParaFormat(const CQlDoc& doc)
{
    const CFormatState* state = doc.GetFormatState();
    return state ? &state->m_paraFormat : nullptr;
}

// False with no format state, so a creation button stays unchecked before the document has
// content.
bool IsCreating(const CQlDoc& doc, std::uint16_t nodeType)
{
    const CFormatState* state = doc.GetFormatState();
    return state && state->IsCreatingType(nodeType);
}

bool AcceptsFormat(const CQlDoc& doc)
{
    return doc.SelectionAcceptsFormat();
}

bool AcceptsText(const CQlDoc& doc)
{
    return doc.SelectionAcceptsText();
}

bool ObjectSelected(const CQlDoc& doc)
{
    return doc.GetSelectedObjectCount() > 0;
}

bool MediaSelected(const CQlDoc& doc)
{
    return doc.IsMediaSelected();
}

// Needs a body as well as no selected object; the ruler and the indent commands use it, as they
// reshape paragraphs of the body.
bool NoObjectSelected(const CQlDoc& doc)
{
    return doc.GetBody() && doc.GetSelectedObjectCount() == 0;
}

// The new first-line and left indents of the increase (+1) or decrease (-1) indent
// commands: a step of twice the running character size, never to or past the right edge
// of the text area less the right indent, never below 0.
struct Indents {
    // The three indents of a paragraph, in the same units as the character size and text-area
    // width ShiftIndents is given.
    std::int32_t first, left, right;
};

// Example: charSize 10, textWidth 600, right 40 gives a step of 20 and a limit of 560; increasing
// moves left 100 to 120, but first 550 stays, as 570 is not below 560. Decreasing first 10 gives
// max(-10, 0) = 0.
Indents ShiftIndents(const Indents& now, std::int32_t charSize, std::int32_t textWidth, int direction)
{
    const std::int32_t step = 2 * charSize;
    Indents out = now;
    if (direction > 0) {
        // Each indent is tested on its own, so one can move while the other stays; the right
        // indent is returned unchanged either way.
        const std::int32_t limit = textWidth - now.right;
        if (now.first + step < limit) out.first = now.first + step;
        if (now.left + step < limit) out.left = now.left + step;
    } else {
        out.first = std::max(now.first - step, 0);
        out.left = std::max(now.left - step, 0);
    }
    return out;
}

// The last texts of the find and replace dialogs, kept while the module is loaded.
plat::String& LastSearchText()
{
    // A function-local static, built on first use and shared by the find and replace dialogs, so a
    // text typed in one shows up in the other.
    static plat::String text;
    return text;
}
plat::String& LastReplaceText()
{
    // Written only by the replace dialog; find reads and writes the search text alone.
    static plat::String text;
    return text;
}

// The line-end palette: rows of start ends, end ends and three rows of both.
constexpr unsigned kCmdLineEndFirst = 33371;
// Twenty ids, one for each cell of the 4 x 5 table below: the id is 33371 + row * 4 + column.
constexpr unsigned kCmdLineEndLast = 33390;
constexpr int kLineEndColumns = 4;
constexpr int kLineEndRowCount = 5;
constexpr int kLineEndCellWidth = 32;
constexpr int kLineEndCellHeight = 24;
// The rise over the button with a single row shown, chosen when the line has only one kind of end;
// any other count of rows uses the larger rise.
constexpr int kLineEndOneRowRise = 48;
constexpr int kLineEndFiveRowRise = 192;
// Indexed [row][column] in the full table; a shown palette may skip rows, but a cell keeps the
// picture and id of its row here.
constexpr const char16_t* kLineEndPictures[kLineEndRowCount][kLineEndColumns] = {
    {u"IDB_ATTRLNS_NULL", u"IDB_ATTRLNS_ARROW", u"IDB_ATTRLNS_CIRCLE", u"IDB_ATTRLNS_DOT"},
    {u"IDB_ATTRLNE_ARROW", u"IDB_ATTRLNE_CIRCLE", u"IDB_ATTRLNE_DOT", u"IDB_ATTRLNE_RECT"},
    {u"IDB_ATTRLNSE_AA", u"IDB_ATTRLNSE_AC", u"IDB_ATTRLNSE_AD", u"IDB_ATTRLNSE_AR"},
    {u"IDB_ATTRLNSE_CA", u"IDB_ATTRLNSE_CC", u"IDB_ATTRLNSE_CD", u"IDB_ATTRLNSE_CR"},
    {u"IDB_ATTRLNSE_DA", u"IDB_ATTRLNSE_DC", u"IDB_ATTRLNSE_DD", u"IDB_ATTRLNSE_DR"},
};

// The text-border palette: 4 x 6 cells, the command's border kind is id - 33300.
constexpr unsigned kCmdTextBorderFirst = 33301;
// The upper bound of the handler's range; the cells below hold the ids actually shown.
constexpr unsigned kCmdTextBorderLast = 33323;
constexpr int kTextBorderColumns = 4;
constexpr int kTextBorderRows = 6;
constexpr int kTextBorderCellWidth = 32;
constexpr int kTextBorderCellHeight = 28;
constexpr int kTextBorderRise = 254;
struct BorderCell {
    unsigned id;
    const char16_t* picture;
    int column, row;
};
// Cells carry their own column and row, so the grid order differs from the id order: 33310 and
// 33311 sit in row 4, after the 33312-33315 row. Row 0 holds only the no-border cell.
constexpr BorderCell kTextBorderCells[] = {
    {33301, u"IDB_TXTBORDER_NONE", 0, 0},
    {33302, u"IDB_TXTBORDER_RECT", 0, 1},          {33303, u"IDB_TXTBORDER_RECTDOT", 1, 1},
    {33304, u"IDB_TXTBORDER_RECTSHADOW", 2, 1},    {33305, u"IDB_TXTBORDER_RECTARROW", 3, 1},
    {33306, u"IDB_TXTBORDER_ROUND", 0, 2},         {33307, u"IDB_TXTBORDER_ROUNDDOT", 1, 2},
    {33308, u"IDB_TXTBORDER_ROUNDSHADOW", 2, 2},   {33309, u"IDB_TXTBORDER_ROUNDARROW", 3, 2},
    {33312, u"IDB_TXTBORDER_ELLIPSE", 0, 3},       {33313, u"IDB_TXTBORDER_ELLIPSEDOT", 1, 3},
    {33314, u"IDB_TXTBORDER_ELLIPSESHADOW", 2, 3}, {33315, u"IDB_TXTBORDER_ELLIPSEARROW", 3, 3},
    {33310, u"IDB_TXTBORDER_CIRCLE", 0, 4},        {33311, u"IDB_TXTBORDER_CIRCLEDOT", 1, 4},
    {33316, u"IDB_TXTBORDER_DIAMOND", 2, 4},       {33317, u"IDB_TXTBORDER_DOUBLERECT", 3, 4},
    {33318, u"IDB_TXTBORDER_DOT", 0, 5},           {33319, u"IDB_TXTBORDER_LINE", 1, 5},
    {33320, u"IDB_TXTBORDER_LINE2", 2, 5},         {33321, u"IDB_TXTBORDER_LINE3", 3, 5},
};

// The creation buttons checked while their shape is pending: a line with given ends
// (-1: any ends) or a shape of the code.
struct PendingShapeCheck {
    unsigned id;
    std::uint16_t shapeCode;
    // -1 in startEnd means the line ends are not compared, only the shape code.
    int startEnd, endEnd;
};
constexpr PendingShapeCheck kPendingShapeChecks[] = {
    {32802, 0x1101, 1, 1}, // line
    {32803, 0x1101, 1, 4}, // arrow
    {32841, 0x1201, -1, -1}, // rectangle
    {32849, 0x1209, -1, -1}, // ellipse
};

// Binds the frame's handlers. Each handler keeps a copy of the binder (a reference to the
// frame); the main document is looked up at each command, as the panes' views may be
// created after the binding.
class CFrameCommands {
public:
    // Holds only a reference, so the copies the handlers capture with *this are small and all act
    // on the same frame.
    explicit CFrameCommands(CQlMain& frame) : m_frame(frame) {}

    // The update of the picture, video and audio tools is bound in BindInsertion before their
    // commands in BindInsertOperations; this works because that update asks CanRouteCommand at
    // each call, not at binding time.
    void BindAll() const
    {
        BindEdit();
        BindView();
        BindRevisions();
        BindCharFormat();
        BindFormatCombos();
        BindParaFormat();
        BindInsertion();
        BindPlacement();
        BindSpelling();
        BindCounting();
        BindTables();
        BindPrinting();
        BindDialogs();
        BindDrawing();
        BindToolChecks();
        BindInsertOperations();
    }

private:
    // The main document once it has content (its first reset made its format state).
    CQlDoc* MainDoc() const
    {
        // Null before the first reset has made a format state; every editing handler relies on a
        // non-null MainDoc whenever IsReadOnly is false.
        CQlDoc* doc = m_frame.GetMainDoc();
        return doc && doc->GetFormatState() ? doc : nullptr;
    }
    bool IsReadOnly() const
    {
        const CQlDoc* doc = MainDoc();
        // With no usable main document this counts as read-only, so editing commands are refused
        // and their items disabled until content exists.
        return !doc || doc->IsReadOnly();
    }
    CQlCanvas* MainCanvas() const
    {
        CQlView* view = m_frame.GetMainView();
        return view ? view->GetCanvas() : nullptr;
    }
    void RepaintMain() const
    {
        // Asks for a repaint only; nothing is drawn here, and nothing happens without a view or
        // canvas.
        if (CQlCanvas* canvas = MainCanvas()) canvas->RequestRepaint();
    }
    void FocusControl() const
    {
        // Gives the keyboard to the control window rather than to a pane, after a combo or dialog
        // took it.
        if (plat::Window* control = m_frame.GetParentWnd()) plat::SetFocus(control);
    }

    // An editing command: nothing while the main document is read-only, and its item is
    // disabled then; otherwise enabled by `enable` (all the time without one) and, with
    // `check`, checked by it.
    // `whenEnabled` runs after the update of an enabled item (a button picture that follows
    // the format).
    void Editing(unsigned id, DocAction action, DocTest enable = {}, DocTest check = {},
                 std::function<void()> whenEnabled = {}) const
    {
        // Adapts a single-id action to the range form, dropping the id.
        EditingRange(id, id, [action](CQlDoc& doc, unsigned) { action(doc); }, std::move(enable),
                     std::move(check), std::move(whenEnabled));
    }
    void EditingRange(unsigned first, unsigned last, std::function<void(CQlDoc&, unsigned)> action,
                      DocTest enable = {}, DocTest check = {}, std::function<void()> whenEnabled = {}) const
    {
        m_frame.OnCommandRange(first, last, [*this, action](unsigned id) {
            // Tested again at run time, since the item may have been enabled by an update before
            // the document became read-only; passing it also ensures MainDoc is non-null for the
            // next line.
            if (IsReadOnly()) return;
            action(*MainDoc(), id);
        });
        m_frame.OnUpdateRange(first, last, [*this, enable, check, whenEnabled](plat::CommandUi& ui) {
            UpdateEditing(ui, enable, check);
            // Runs only after the item ended up enabled, so a picture is never refreshed from a
            // document that is missing or read-only.
            if (whenEnabled && ui.Enabled().value_or(false)) whenEnabled();
        });
    }
    std::function<void()> RefreshFormatPicture(unsigned id) const
    {
        // Captures the frame's address, not this binder, so the callback stays valid however long
        // the update handler keeps it.
        return [frame = &m_frame, id] { frame->GetToolbarImages().UpdateFormatButton(id); };
    }
    void UpdateEditing(plat::CommandUi& ui, const DocTest& enable, const DocTest& check) const
    {
        const CQlDoc* doc = MainDoc();
        // Enabled only with a usable document that can be edited and, where a test is given,
        // passes it; an empty test means no extra condition.
        ui.Enable(doc && !doc->IsReadOnly() && (!enable || enable(*doc)));
        // With no document the check is cleared rather than left as it was.
        if (check) ui.SetCheck(doc && check(*doc) ? 1 : 0);
    }
    // A command that reads the document and works on a read-only one too.
    void Reading(unsigned id, DocAction action, DocTest enable) const
    {
        m_frame.OnCommand(id, [*this, action](unsigned) {
            // Unlike the editing form this ignores read-only, so copy, select-all and find work on
            // a protected document.
            if (CQlDoc* doc = MainDoc()) action(*doc);
        });
        m_frame.OnUpdate(id, [*this, enable](plat::CommandUi& ui) {
            const CQlDoc* doc = MainDoc();
            ui.Enable(doc && enable(*doc));
        });
    }
    // A command of the reference pane's document, refused with the main document read-only.
    void OnReference(unsigned id, DocAction action, DocTest enable) const
    {
        m_frame.OnCommand(id, [*this, action](unsigned) {
            // Acts on the reference document, but the gate is the main document's read-only state,
            // so both reference commands stop while the main document is protected.
            if (CQlDoc* reference = m_frame.GetReferenceDoc(); reference && !IsReadOnly()) action(*reference);
        });
        m_frame.OnUpdate(id, [*this, enable](plat::CommandUi& ui) {
            const CQlDoc* reference = m_frame.GetReferenceDoc();
            ui.Enable(reference && !IsReadOnly() && enable(*reference));
        });
    }
    // The update of an item whose command is bound elsewhere or comes later.
    void UpdateOnly(unsigned id, bool editing, DocTest enable) const
    {
        m_frame.OnUpdate(id, [*this, editing, enable](plat::CommandUi& ui) {
            const CQlDoc* doc = MainDoc();
            // With editing false the read-only state is not tested, as for the find popup, whose
            // find item stays usable on a protected document.
            ui.Enable(doc && !(editing && doc->IsReadOnly()) && enable(*doc));
        });
    }

    // ---- edit ----
    void BindEdit() const
    {
        Editing(kCmdUndo, [](CQlDoc& doc) { doc.EditUndo(); }, [](const CQlDoc& doc) { return doc.CanUndo(); });
        Editing(kCmdRedo, [](CQlDoc& doc) { doc.EditRedo(); }, [](const CQlDoc& doc) { return doc.CanRedo(); });
        Editing(kCmdDelete, [](CQlDoc& doc) { doc.EditDelete(); },
                [](const CQlDoc& doc) { return doc.CanDelete(); });
        Reading(kCmdSelectAll, [](CQlDoc& doc) { doc.EditSelectAll(); },
                [](const CQlDoc& doc) { return doc.CanSelectAll(); });
        Editing(kCmdCut, [](CQlDoc& doc) { doc.EditCut(); }, [](const CQlDoc& doc) { return doc.CanCut(); });
        Reading(kCmdCopy, [](CQlDoc& doc) { doc.EditCopy(); }, [](const CQlDoc& doc) { return doc.CanCopy(); });
        // Paste takes the richest clipboard format that fits where the caret is.
        Editing(kCmdPaste, [](CQlDoc& doc) { doc.EditPaste(); }, [](const CQlDoc& doc) { return doc.CanEditPaste(); });
        OnReference(kCmdReferenceCopy, [](CQlDoc& reference) { reference.EditCopy(); },
                    [](const CQlDoc& reference) { return reference.CanCopy(); });
        OnReference(kCmdReferenceSelectAll, [](CQlDoc& reference) { reference.EditSelectAll(); },
                    [](const CQlDoc& reference) { return reference.CanSelectAll(); });
        m_frame.OnCommand(kCmdFindPopup, [*this](unsigned) {
            plat::Menu menu;
            // The find item is always enabled; its own handler is a reading command.
            menu.AppendItem(plat::kMfString, kCmdFind, u"查找");
            menu.AppendSeparator();
            // Grayed here for a read-only document, matching the replace handler, which is an
            // editing command.
            menu.AppendItem(IsReadOnly() ? plat::kMfGrayed : plat::kMfString, kCmdReplace, u"替换");
            TrackUnderButton(menu, kCmdFindPopup);
        });
        // The popup button's update only; the command is bound just above.
        UpdateOnly(kCmdFindPopup, false, [](const CQlDoc& doc) { return doc.CanFind(); });
    }

    // ---- bars, panes and marks ----
    void BindView() const
    {
        EditingFrame(kCmdViewPopup, [*this] {
            CQlView* view = m_frame.GetMainView();
            CToolBarEx* extension = m_frame.GetExtensionBar();
            plat::Menu menu;
            // Each item is checked from the live state at the moment the menu opens, not from
            // stored flags.
            menu.AppendItem(Checked(view && view->IsRulerShown()), kCmdRuler, u"标尺");
            menu.AppendSeparator();
            menu.AppendItem(Checked(extension && extension->IsWindowVisible()), kCmdExtensionBar, u"扩展工具栏");
            menu.AppendSeparator();
            // The check and the enabled state are combined into one flag word: the item can be
            // checked yet grayed when no reference document is open.
            menu.AppendItem(Checked(m_frame.IsReferencePaneShown()) |
                                (m_frame.IsReferenceOpen() ? plat::kMfString : plat::kMfGrayed),
                            kCmdReferencePane, u"参考文档");
            menu.AppendSeparator();
            menu.AppendItem(Checked(m_frame.IsSpellMarks()), kCmdSpellMarks, u"拼写检查");
            TrackUnderButton(menu, kCmdViewPopup);
        });
        EditingFrame(kCmdFormatBar, [*this] { ToggleBar(m_frame.GetFormatBar()); },
                     [*this] { return IsVisible(m_frame.GetFormatBar()); });
        EditingFrame(kCmdRuler,
                     [*this] {
                         // Toggles from the view's current ruler state; nothing without a main
                         // view.
                         if (CQlView* view = m_frame.GetMainView()) view->ShowRuler(!view->IsRulerShown());
                     },
                     [*this] {
                         CQlView* view = m_frame.GetMainView();
                         return view && view->IsRulerShown();
                     });
        EditingFrame(kCmdExtensionBar, [*this] { ToggleBar(m_frame.GetExtensionBar()); },
                     [*this] { return IsVisible(m_frame.GetExtensionBar()); });
        m_frame.OnCommand(kCmdReferencePane,
                          [*this](unsigned) { m_frame.ShowReferencePane(!m_frame.IsReferencePaneShown()); });
        m_frame.OnUpdate(kCmdReferencePane, [*this](plat::CommandUi& ui) {
            // Enabled only while a reference document is open, whatever the main document's state.
            ui.Enable(m_frame.IsReferenceOpen());
            ui.SetCheck(m_frame.IsReferencePaneShown() ? 1 : 0);
        });
        m_frame.OnCommand(kCmdSpellMarks, [*this](unsigned) {
            // The frame's flag drives the toggle and the view popup's check; the document gets the
            // same value just after.
            const bool on = !m_frame.IsSpellMarks();
            m_frame.SetSpellMarks(on);
            if (CQlDoc* doc = MainDoc()) {
                // The document's own flag is the one painting reads.
                doc->SetSpellMarks(on);
                // Existing marks are dropped so that a change of the setting does not leave marks
                // from the earlier state on screen.
                if (doc->GetBody()) doc->GetBody()->ClearSpellMarks();
            }
            RepaintMain();
        });
        // Sets only the check; the item is never disabled by this update.
        m_frame.OnUpdate(kCmdSpellMarks,
                         [*this](plat::CommandUi& ui) { ui.SetCheck(m_frame.IsSpellMarks() ? 1 : 0); });
        // The zoom combo's choice: item i is the view's zoom command 35030 + i.
        m_frame.OnCommand(CQlMain::kCmdZoomCombo, [*this](unsigned) {
            plat::ComboBox* combo = m_frame.GetZoomCombo();
            CQlView* view = m_frame.GetMainView();
            if (IsReadOnly() || !combo || !view) return;
            const int index = combo->GetCurSel();
            // Rejects no selection and an index past the view's zoom range; for example index 2
            // becomes command kCmdZoomFirst + 2, accepted only when that is at most kCmdZoomLast.
            if (index < 0 || kCmdZoomFirst + static_cast<unsigned>(index) > kCmdZoomLast) return;
            // The keyboard goes back to the control before the view handles the zoom command.
            FocusControl();
            plat::SendMessage(view, plat::kWmCommand, plat::MakeWParam(kCmdZoomFirst + static_cast<unsigned>(index), 0),
                              0);
        });
    }

    // An editing command of the frame itself (bars and panes): R, without a document test.
    void EditingFrame(unsigned id, std::function<void()> action, std::function<bool()> check = {}) const
    {
        m_frame.OnCommand(id, [*this, action](unsigned) {
            // The frame's own commands also count a missing document as read-only, so bars and
            // panes cannot be toggled before the main document has content.
            if (!IsReadOnly()) action();
        });
        m_frame.OnUpdate(id, [*this, check](plat::CommandUi& ui) {
            ui.Enable(!IsReadOnly());
            if (check) ui.SetCheck(check() ? 1 : 0);
        });
    }
    // kMfString when off, so the result can be OR'd with the grayed flag without adding a check.
    static unsigned Checked(bool on) { return on ? plat::kMfChecked : plat::kMfString; }
    static bool IsVisible(const CToolBarEx* bar) { return bar && bar->IsWindowVisible(); }
    void ToggleBar(CToolBarEx* bar) const
    {
        if (!bar) return;
        // Flips the bar's visibility; the layout is recomputed next so the splitter takes or gives
        // up the bar's space.
        bar->ShowWindow(bar->IsWindowVisible() ? plat::kSwHide : plat::kSwShow);
        m_frame.RecalcLayout();
    }

    // The frame's popups open left-aligned at the bottom-left corner of the format bar's
    // button that sent them, or at the screen's origin while the bar is hidden.
    plat::Point PopupPoint(unsigned buttonId) const
    {
        const std::optional<plat::Rect> button = ButtonOnScreen(m_frame.GetFormatBar(), buttonId);
        // Anchors at the button's bottom-left; when ButtonOnScreen gives nothing, the popup opens
        // at the screen origin.
        return button ? plat::Point(button->left, button->bottom) : plat::Point(0, 0);
    }
    void TrackUnderButton(plat::Menu& menu, unsigned buttonId) const
    {
        // The frame owns the popup, so the chosen item comes back to the frame as a command and
        // reaches the handlers bound here.
        plat::TrackPopupMenu(menu, plat::kTpmLeftAlign, PopupPoint(buttonId), &m_frame);
    }

    // ---- revisions and annotations ----
    void BindRevisions() const
    {
        EditingFrame(kCmdRevisionPopup, [*this] {
            // Safe to dereference: EditingFrame runs the action only when the document is not
            // read-only, and IsReadOnly is false only with a non-null MainDoc.
            const CQlDoc& doc = *MainDoc();
            plat::Menu menu;
            menu.AppendItem(doc.HasRevisions() ? plat::kMfString : plat::kMfGrayed, kCmdShowRevisions,
                            doc.IsRevisionsShown() ? u"隐藏修订" : u"显示修订");
            menu.AppendSeparator();
            menu.AppendItem(plat::kMfString, kCmdShowAnnotations, doc.IsAnnotationsShown() ? u"隐藏批注" : u"显示批注");
            menu.AppendSeparator();
            menu.AppendItem(doc.SelectionAcceptsText() ? plat::kMfString : plat::kMfGrayed, kCmdInsertAnnotation,
                            u"插入批注");
            TrackUnderButton(menu, kCmdRevisionPopup);
        });
        Editing(kCmdShowRevisions,
                [*this](CQlDoc& doc) {
                    doc.SetRevisionsShown(!doc.IsRevisionsShown());
                    // Every object of the body is recalculated before the repaint so the canvas
                    // draws the changed revision display, and then the caret is scrolled back into
                    // view.
                    if (doc.GetBody()) doc.GetBody()->RecalcAllObjects();
                    if (CQlCanvas* canvas = MainCanvas()) {
                        canvas->RequestRepaint();
                        canvas->ScrollToCaret();
                    }
                },
                [](const CQlDoc& doc) { return doc.HasRevisions(); });
        m_frame.OnCommand(kCmdShowAnnotations, [*this](unsigned) {
            if (IsReadOnly()) return;
            // No update handler is bound here for this id; the command toggles the flag and
            // repaints whenever the document can be edited.
            MainDoc()->SetAnnotationsShown(!MainDoc()->IsAnnotationsShown());
            RepaintMain();
        });
        // Inserts an annotation with an empty text into the current text selection.
        Editing(kCmdInsertAnnotation, [](CQlDoc& doc) { doc.InsertAnnotation(plat::String()); }, AcceptsText);
    }

    // ---- character format ----
    void BindCharFormat() const
    {
        // Bold's update also takes the three combos of the format bar along.
        EditingCommandRange(kCmdBold, kCmdBold,
                            [](CQlDoc& doc, unsigned) { doc.SetCharBold(RunningCharFormat(doc)->m_bold ? 0 : 1); });
        // Bold's update does double duty: the face and size combos take bold's enabled state, so
        // they are usable exactly when a format can be applied.
        m_frame.OnUpdate(kCmdBold, [*this](plat::CommandUi& ui) {
            // The check reads the running format's bold flag; any non-zero value counts as bold.
            UpdateEditing(ui, AcceptsFormat, [](const CQlDoc& doc) { return RunningCharFormat(doc)->m_bold != 0; });
            const bool enable = ui.Enabled().value_or(false);
            for (plat::Window* combo : {static_cast<plat::Window*>(m_frame.GetChineseFontCombo()),
                                        static_cast<plat::Window*>(m_frame.GetWesternFontCombo()),
                                        static_cast<plat::Window*>(m_frame.GetSizeCombo())})
                if (combo) combo->EnableWindow(enable);
        });
        // Toggles from the running format: italic turns off when on, and on otherwise.
        Editing(kCmdItalic, [](CQlDoc& doc) { doc.SetCharItalic(RunningCharFormat(doc)->m_italic ? 0 : 1); },
                AcceptsFormat, [](const CQlDoc& doc) { return RunningCharFormat(doc)->m_italic != 0; });
        Editing(kCmdUnderline,
                [](CQlDoc& doc) { doc.SetCharUnderline(RunningCharFormat(doc)->m_underline != 0 ? 0 : 1); },
                AcceptsFormat, [](const CQlDoc& doc) { return RunningCharFormat(doc)->m_underline != 0; },
                RefreshFormatPicture(kCmdUnderline));
        // One underline kind each; choosing the kind in force removes the underline.
        for (unsigned id = kCmdUnderlineFirst; id <= kCmdUnderlineLast; ++id) {
            // id 35069 gives kind 35069 - 35068 + 1 = 2.
            const std::uint8_t kind = static_cast<std::uint8_t>(id - kCmdUnderlineFirst + 1);
            // Choosing a kind already in force sets 0, so the item acts as an on/off switch for
            // that kind.
            Editing(id, [kind](CQlDoc& doc) { doc.SetCharUnderline(RunningCharFormat(doc)->m_underline == kind ? 0 : kind); },
                    AcceptsFormat, [kind](const CQlDoc& doc) { return RunningCharFormat(doc)->m_underline == kind; });
        }
        // Applies the frame's stored colour, which the colour picker sets; after an enabled update
        // the button's picture is redrawn to that colour.
        Editing(kCmdCharColor, [*this](CQlDoc& doc) { doc.SetCharColor(m_frame.GetCharColor()); }, AcceptsFormat, {},
                [frame = &m_frame] { frame->GetToolbarImages().UpdateCharColourButton(); });
        // Superscript, subscript and the normal position, from the symbols palette.
        for (const CodeCommand& position : {CodeCommand{kCmdCharPosUp, 1}, CodeCommand{kCmdCharPosDown, 2},
                                            CodeCommand{kCmdCharPosNormal, 0}}) {
            const std::uint8_t code = position.code;
            // These three have no update handler here, only the read-only gate at run time.
            m_frame.OnCommand(position.id, [*this, code](unsigned) {
                if (!IsReadOnly()) MainDoc()->SetCharPos(code);
            });
        }
    }

    // The face and size combos apply their choice to the selection and give the keyboard
    // back to the control.
    void BindFormatCombos() const
    {
        BindCombo(CQlMain::kCmdChineseFontCombo, [*this](CQlDoc& doc, int index) {
            // GetItemName may give nothing for the index, and then no face is applied.
            if (const plat::String* face = m_frame.GetChineseFontCombo()->GetItemName(index)) doc.SetChFont(*face);
        });
        BindCombo(CQlMain::kCmdWesternFontCombo, [*this](CQlDoc& doc, int index) {
            if (const plat::String* face = m_frame.GetWesternFontCombo()->GetItemName(index)) doc.SetAscFont(*face);
        });
        BindCombo(CQlMain::kCmdSizeCombo, [*this](CQlDoc& doc, int index) {
            // The size comes from the item's data, not its text.
            doc.SetFontSize(static_cast<std::int32_t>(m_frame.GetSizeCombo()->GetItemData(index)));
        });
    }
    plat::ComboBox* ComboOf(unsigned id) const
    {
        // Maps a combo command back to its window; any other id gives null, which BindCombo treats
        // as nothing to do.
        switch (id) {
        case CQlMain::kCmdChineseFontCombo: return m_frame.GetChineseFontCombo();
        case CQlMain::kCmdWesternFontCombo: return m_frame.GetWesternFontCombo();
        case CQlMain::kCmdSizeCombo: return m_frame.GetSizeCombo();
        default: return nullptr;
        }
    }
    void BindCombo(unsigned id, std::function<void(CQlDoc&, int index)> apply) const
    {
        m_frame.OnCommand(id, [*this, apply](unsigned comboId) {
            // Uses the id the command arrived with, so one handler form serves all three combos.
            plat::ComboBox* combo = ComboOf(comboId);
            if (IsReadOnly() || !combo) return;
            const int index = combo->GetCurSel();
            // A negative index means no item is chosen; nothing is applied then.
            if (index < 0) return;
            // The keyboard is returned before the change is applied.
            FocusControl();
            apply(*MainDoc(), index);
        });
    }

    // ---- paragraph format ----
    void BindParaFormat() const
    {
        // The main alignment button reapplies the running alignment; its picture then follows the
        // format.
        Editing(kCmdAlignment, [](CQlDoc& doc) { doc.SetParaFormat(RunningParaFormat(doc)->m_align); }, AcceptsFormat,
                {}, RefreshFormatPicture(kCmdAlignment));
        for (const CodeCommand& alignment : kAlignmentCommands) {
            const std::uint8_t code = alignment.code;
            // Example: item 35083 carries code 3 and is checked while the running paragraph's
            // alignment is 3.
            Editing(alignment.id, [code](CQlDoc& doc) { doc.SetParaFormat(code); }, AcceptsFormat,
                    [code](const CQlDoc& doc) { return RunningParaFormat(doc)->m_align == code; });
        }
        Editing(kCmdLineSpacing, [](CQlDoc& doc) { doc.SetParaGap(RunningParaFormat(doc)->m_spacing); },
                AcceptsFormat, {}, RefreshFormatPicture(kCmdLineSpacing));
        for (unsigned id = kCmdLineSpacingFirst; id <= kCmdLineSpacingLast; ++id) {
            // For 35087 the code is 35087 - 35085 = 2.
            const std::uint8_t code = static_cast<std::uint8_t>(id - kCmdLineSpacing);
            Editing(id, [code](CQlDoc& doc) { doc.SetParaGap(code); }, AcceptsFormat,
                    [code](const CQlDoc& doc) { return RunningParaFormat(doc)->m_spacing == code; });
        }
        // The indents a marker was dragged to on the ruler.
        Editing(CQlRuler::kCmdApplyIndents, [*this](CQlDoc& doc) {
            if (const CQlRuler* ruler = m_frame.GetMainRuler()) {
                int first = 0, left = 0, right = 0;
                // Reads where the ruler's markers now stand; nothing is applied when there is no
                // main ruler.
                ruler->GetIndents(first, left, right);
                doc.SetParaIndents(first, left, right);
            }
        }, NoObjectSelected);
        Editing(kCmdIndentMore, [*this](CQlDoc& doc) { ApplyIndentShift(doc, +1); }, NoObjectSelected);
        Editing(kCmdIndentLess, [*this](CQlDoc& doc) { ApplyIndentShift(doc, -1); }, NoObjectSelected);
    }
    void ApplyIndentShift(CQlDoc& doc, int direction) const
    {
        // Safe to dereference here: ApplyIndentShift is reached only from editing actions, which
        // run only when MainDoc is non-null.
        const CParaFormat& para = *RunningParaFormat(doc);
        const Indents shifted =
            ShiftIndents(Indents{para.m_firstIndent, para.m_leftIndent, para.m_rightIndent},
                         RunningCharFormat(doc)->m_size, doc.GetTextAreaSize().cx, direction);
        // The ruler's markers first, then the paragraphs.
        m_frame.SetRulerIndents(shifted.first, shifted.left, shifted.right);
        doc.SetParaIndents(shifted.first, shifted.left, shifted.right);
    }

    // ---- insertion and creation tools ----
    void BindInsertion() const
    {
        // A chart goes in at once, while the table and text-shape commands only begin a creation
        // that the pending state then tracks.
        EditingCommandRange(kCmdInsertChart, kCmdInsertChart, [](CQlDoc& doc, unsigned) { doc.InsertChart(); });
        EditingCommandRange(kCmdInsertTable, kCmdInsertTable, [](CQlDoc& doc, unsigned) { doc.BeginInsertTable(); });
        EditingCommandRange(kCmdInsertTextShape, kCmdInsertTextShape,
                            [](CQlDoc& doc, unsigned) { doc.BeginInsertText(); });
        // Every creation button is checked while its kind is pending, and enabled where its
        // command is bound.
        for (const CodeCommand& tool : kCreationTools) {
            const unsigned id = tool.id;
            const std::uint16_t type = tool.code;
            // Each tool's id and node type are copied into its own update handler.
            m_frame.OnUpdate(id, [*this, id, type](plat::CommandUi& ui) {
                // Enabled only while the frame can route the id to a handler, and checked while
                // that node type is being created.
                UpdateEditing(ui, [*this, id](const CQlDoc&) { return m_frame.CanRouteCommand(id); },
                              [type](const CQlDoc& doc) { return IsCreating(doc, type); });
            });
        }
        EditingCommandRange(kCmdLineFirst, kCmdLineLast,
                            [](CQlDoc& doc, unsigned id) { doc.BeginInsertLine(static_cast<int>(id)); });
        for (const CommandRange& range : kShapeCommandRanges)
            EditingCommandRange(range.first, range.last,
                                [](CQlDoc& doc, unsigned id) { doc.BeginInsertShapeCommand(static_cast<int>(id)); });
        m_frame.OnCommandRange(kSymbolFirst, kSymbolLast, [*this](unsigned id) {
            // The symbol's id is passed on unchanged; no update handler is bound for this range
            // here.
            if (!IsReadOnly()) MainDoc()->InsertSymbol(static_cast<int>(id));
        });
    }
    // Editing commands without update handlers, or with update handlers of their own.
    void EditingCommandRange(unsigned first, unsigned last, std::function<void(CQlDoc&, unsigned)> action) const
    {
        m_frame.OnCommandRange(first, last, [*this, action](unsigned id) {
            // Only the read-only gate; items of these ranges keep whatever update they get
            // elsewhere.
            if (!IsReadOnly()) action(*MainDoc(), id);
        });
    }

    // ---- placement of the selected objects ----
    void BindPlacement() const
    {
        // The object commands are enabled while at least one object is selected; external editing
        // and advanced image editing need a selected media object instead.
        Editing(kCmdObjectProperties, [](CQlDoc& doc) { doc.BlockAttr(); }, ObjectSelected);
        Editing(kCmdMediaEdit, [](CQlDoc& doc) { doc.EditObjectExternally(); }, MediaSelected);
        Editing(kCmdImageEditAdvanced, [](CQlDoc& doc) { doc.EditSelectedImage(); }, MediaSelected);
        Editing(kCmdMoveUpLayer, [](CQlDoc& doc) { doc.BlockPosUp(); }, ObjectSelected);
        Editing(kCmdMoveDownLayer, [](CQlDoc& doc) { doc.BlockPosDown(); }, ObjectSelected);
        Editing(kCmdMoveToTop, [](CQlDoc& doc) { doc.BlockPosFirst(); }, ObjectSelected);
        Editing(kCmdMoveToBottom, [](CQlDoc& doc) { doc.BlockPosLast(); }, ObjectSelected);
    }

    // ---- spelling ----
    void BindSpelling() const
    {
        // The sentence check runs with the spelling dialogs installed on the frame; without
        // them it has nothing to ask the user with and stays disabled.
        m_frame.OnCommand(kCmdSpellCheck, [*this](unsigned) {
            CSpellCheckUi* dialogs = m_frame.GetSpellCheckUi();
            // Refused both on a read-only document and when no spelling dialogs are installed on
            // the frame.
            if (IsReadOnly() || !dialogs) return;
            MainDoc()->SpellCheckSentences(m_frame.GetSentenceCheckerPath(), *dialogs);
        });
        m_frame.OnUpdate(kCmdSpellCheck, [*this](plat::CommandUi& ui) {
            // Needs the installed dialogs and the document's CanReplace answer on top of the
            // editing conditions.
            UpdateEditing(ui, [*this](const CQlDoc& doc) { return m_frame.GetSpellCheckUi() && doc.CanReplace(); },
                          {});
        });
        // A suggestion of the context menu replaces the word it was offered for.
        m_frame.OnCommandRange(kSpellSuggestionFirstId, kSpellSuggestionFirstId + CSpellError::kMaxSuggestions - 1,
                               [*this](unsigned id) {
                                   CQlDoc* doc = MainDoc();
                                   // Bound without the read-only test; only a missing document
                                   // stops it.
                                   if (!doc) return;
                                   doc->ChooseSpellSuggestion(static_cast<int>(id));
                                   // After the word is replaced the text cursor is set through the
                                   // frame's cursor table.
                                   m_frame.GetCursorSet().SetCursorFor(kTextCursorCode, true);
                                   RepaintMain();
                               });
    }
    // The cursor code passed to SetCursorFor after a suggestion is taken.
    static constexpr std::uint8_t kTextCursorCode = 1;

    // ---- counting ----
    void BindCounting() const
    {
        // The word count of the main body; the main view has the focus afterwards.
        Editing(kCmdWordCount, [*this](CQlDoc& doc) {
            // Reached only through the editing gate, so the document exists and can be edited; the
            // count runs on the main body.
            doc.GetBody()->OnWordCount();
            // The focus goes to the main view, not to the control as after the other dialogs.
            if (CQlView* view = m_frame.GetMainView()) plat::SetFocus(view);
        }, AcceptsText);
    }

    // ---- the table commands on the selected table ----
    void BindTables() const
    {
        struct TableCommand {
            unsigned id;
            // Member pointers let one loop bind every table command; the bool each returns is
            // discarded.
            bool (CQlDoc::*run)();
            bool (CQlDoc::*test)() const;
        };
        static constexpr TableCommand kTableCommands[] = {
            {kCmdTableInsertRow, &CQlDoc::TableInsertRow, &CQlDoc::CanTableInsertRow},
            {kCmdTableInsertCol, &CQlDoc::TableInsertCol, &CQlDoc::CanTableInsertCol},
            {kCmdTableDeleteRow, &CQlDoc::TableDeleteRow, &CQlDoc::CanTableDeleteRow},
            {kCmdTableDeleteCol, &CQlDoc::TableDeleteCol, &CQlDoc::CanTableDeleteCol},
            {kCmdTableMerge, &CQlDoc::TableMerge, &CQlDoc::CanTableMerge},
            {kCmdTableSeparate, &CQlDoc::TableSeparate, &CQlDoc::CanTableSeparate},
            {kCmdTableBorders, &CQlDoc::TableBorderLines, &CQlDoc::IsTableSelected},
        };
        // Each command's test is also its update test; the borders item needs only a selected
        // table.
        for (const TableCommand& c : kTableCommands)
            Editing(c.id, [run = c.run](CQlDoc& doc) { (doc.*run)(); },
                    [test = c.test](const CQlDoc& doc) { return (doc.*test)(); });
        // Top, middle and bottom (codes 16, 32, 64), and the code last applied again.
        EditingRange(kCmdTableAlignTop, kCmdTableAlignBottom,
                     [](CQlDoc& doc, unsigned id) {
                         // With kAlignTop at 16, the middle id is one past the top and gives 16 <<
                         // 1 = 32; the bottom gives 16 << 2 = 64.
                         doc.SetTableUDFormat(static_cast<std::uint8_t>(kAlignTop << (id - kCmdTableAlignTop)));
                     },
                     [](const CQlDoc& doc) { return doc.CanTableUDFormat(); });
        // Reapplies the code the document holds now, so the button repeats the last alignment; its
        // picture then follows that code.
        Editing(kCmdTableAlignRepeat, [](CQlDoc& doc) { doc.SetTableUDFormat(doc.GetTableUDFormat()); },
                [](const CQlDoc& doc) { return doc.CanTableUDFormat(); }, {},
                [frame = &m_frame] { frame->GetToolbarImages().UpdateCellAlignButton(kCmdTableAlignRepeat); });
    }

    // ---- the frame's dialogs: find, replace, font, character colour, About ----
    void BindDialogs() const
    {
        // The search and replacement texts carry over from one dialog to the next.
        Reading(kCmdFind,
                [*this](CQlDoc& doc) {
                    // The dialog opens with the last search text and stores whatever it holds when
                    // closed, cancelled or not.
                    CFindDlg dialog(&doc, LastSearchText(), &m_frame);
                    dialog.DoModal();
                    // Copied back after DoModal returns, so the next find or replace dialog starts
                    // from it.
                    LastSearchText() = dialog.m_searchText;
                    RepaintMain();
                    FocusControl();
                },
                [](const CQlDoc& doc) { return doc.CanFind(); });
        Editing(kCmdReplace,
                [*this](CQlDoc& doc) {
                    // Both texts carry over; find updates only the search text, so a replacement
                    // text survives find dialogs.
                    CReplaceDlg dialog(&doc, LastSearchText(), LastReplaceText(), &m_frame);
                    dialog.DoModal();
                    LastSearchText() = dialog.m_searchText;
                    LastReplaceText() = dialog.m_replaceText;
                    RepaintMain();
                    FocusControl();
                },
                [](const CQlDoc& doc) { return doc.CanReplace(); });
        Editing(kCmdCharFont,
                [*this](CQlDoc& doc) {
                    // Runs the font dialog on the main document; the keyboard goes back to the
                    // control after it closes.
                    RunCharFontDialog(doc, &m_frame);
                    FocusControl();
                },
                AcceptsFormat);
        Editing(kCmdCharColorMore, [*this](CQlDoc& doc) { PickCharColor(doc); }, AcceptsFormat, {},
                [frame = &m_frame] { frame->GetToolbarImages().UpdateCharColourButton(); });
        m_frame.OnCommand(kCmdAbout, [*this](unsigned) {
            // Bound without a document or read-only test, and no update handler is given here.
            CAboutDlg about(&m_frame);
            about.DoModal();
        });
    }
    // The picker opens at the frame's left edge under the character-colour button.
    void PickCharColor(CQlDoc& doc) const
    {
        // x stays at the frame's left edge; y moves under the colour button when the format bar
        // gives its rectangle.
        plat::Point at = FrameOrigin();
        if (const std::optional<plat::Rect> button = ButtonOnScreen(m_frame.GetFormatBar(), kCmdCharColor))
            at.y = button->bottom + kPickerGap;
        CColorPickerDlg picker(doc.GetPalette(), ColorPickerAutomatic::kShow, &m_frame);
        picker.m_color = m_frame.GetCharColor();
        picker.m_x = at.x;
        picker.m_y = at.y;
        // Only OK changes anything: the frame's colour for the button and the selection's colour
        // together. Cancel leaves both.
        if (picker.DoModal() == plat::kIdOk) {
            m_frame.SetCharColor(picker.m_color);
            doc.SetCharColor(picker.m_color);
        }
        // The keyboard goes back to the control whether or not a colour was chosen.
        FocusControl();
    }
    static constexpr int kPickerGap = 4;

    // The frame's top-left corner on the screen.
    plat::Point FrameOrigin() const { return m_frame.ClientToScreen(plat::Point(0, 0)); }
    // The button of a visible bar on the screen; nothing while the bar is hidden.
    static std::optional<plat::Rect> ButtonOnScreen(CToolBarEx* bar, unsigned id)
    {
        // Null bar gives nothing; otherwise whatever the bar reports for the button.
        return bar ? bar->GetButtonScreenRect(id) : std::nullopt;
    }
    // Above a button of the full extension bar, at the given height over its top, or at
    // the screen's origin while that bar is hidden.
    plat::Point AboveFullBarButton(unsigned id, int height, bool atFrameEdge) const
    {
        // The full bar is asked even while the short one is in use.
        const std::optional<plat::Rect> button = ButtonOnScreen(m_frame.GetFullExtensionBar(), id);
        // Without a button rectangle, atFrameEdge chooses the frame's corner, otherwise the screen
        // origin.
        if (!button) return atFrameEdge ? FrameOrigin() : plat::Point(0, 0);
        // Example: a button top at 500 with height 94 gives y = 406; with atFrameEdge the x is the
        // frame's left edge, else the button's.
        return plat::Point(atFrameEdge ? FrameOrigin().x : button->left, button->top - height);
    }

    // ---- colours, line style, line ends and borders of the selected objects ----
    void BindDrawing() const
    {
        // Applies the frame's stored line colour; fill is enabled only while the document reports
        // a fill pattern other than 0.
        Editing(kCmdLineColor, [](CQlDoc& doc) { doc.ApplyLineColor(); },
                [](const CQlDoc& doc) { return doc.CanApplyLineColor(); }, {}, RefreshShapeColour(kCmdLineColor));
        Editing(kCmdFillColor, [](CQlDoc& doc) { doc.ApplyFillColor(); },
                [](const CQlDoc& doc) { return doc.GetFillPattern() != 0; }, {}, RefreshShapeColour(kCmdFillColor));
        // The palettes open 94 pixels above their colour buttons at the frame's left edge.
        EditingCommandRange(kCmdLineColorPalette, kCmdLineColorPalette, [*this](CQlDoc& doc, unsigned) {
            // Opens with the frame's current line colour preselected.
            CColorPaletteDlg palette(&m_frame);
            palette.m_color = m_frame.GetLineColor();
            const plat::Point at = AboveFullBarButton(kCmdLineColor, kColorPaletteRise, true);
            palette.m_x = at.x;
            palette.m_y = at.y;
            if (palette.DoModal() == plat::kIdOk) {
                // The frame's colour is stored before ApplyLineColor, which takes no colour
                // argument.
                m_frame.SetLineColor(palette.m_color);
                doc.ApplyLineColor();
            }
            FocusControl();
        });
        EditingCommandRange(kCmdFillPalette, kCmdFillPalette, [*this](CQlDoc& doc, unsigned) {
            CColorPatternPaletteDlg palette(&m_frame);
            palette.m_color = m_frame.GetFillColor();
            // Both colour and pattern are passed in and, on OK, both stored on the frame before
            // the fill is applied.
            palette.m_pattern = m_frame.GetFillPattern();
            const plat::Point at = AboveFullBarButton(kCmdFillColor, kColorPaletteRise, true);
            palette.m_x = at.x;
            palette.m_y = at.y;
            if (palette.DoModal() == plat::kIdOk) {
                m_frame.SetFillColor(palette.m_color);
                m_frame.SetFillPattern(palette.m_pattern);
                doc.ApplyFillColor();
            }
            FocusControl();
        });
        // The line-style menu: every style enabled, the one in force checked.
        Editing(kCmdLineStyleMenu, [*this](CQlDoc& doc) { ShowLineStyleMenu(doc.GetLineStyle()); },
                [](const CQlDoc& doc) { return doc.GetLineStyle() != 0; });
        EditingCommandRange(CToolbarImages::kCmdLineStyleFirst,
                            CToolbarImages::kCmdLineStyleFirst + CToolbarImages::kLineStyleCount - 1,
                            [](CQlDoc& doc, unsigned id) {
                                // With base 33329, command 33331 sets style 2.
                                doc.SetLineStyle(static_cast<std::uint8_t>(id - kLineStyleCommandBase));
                            });
        Editing(kCmdLineEndPalette, [*this](CQlDoc& doc) { ShowLineEndPalette(doc); },
                [](const CQlDoc& doc) {
                    bool start = false, end = false;
                    // Only the return value decides; the start and end flags are discarded here.
                    return doc.GetLineEnds(start, end) != 0;
                });
        EditingCommandRange(kCmdLineEndFirst, kCmdLineEndLast,
                            [](CQlDoc& doc, unsigned id) { doc.SetLineEnds(static_cast<int>(id)); });
        Editing(kCmdTextBorderPalette, [*this](CQlDoc& doc) { ShowTextBorderPalette(doc.GetTextBorder()); },
                [](const CQlDoc& doc) { return doc.GetTextBorder() != 0; });
        EditingCommandRange(kCmdTextBorderFirst, kCmdTextBorderLast, [](CQlDoc& doc, unsigned id) {
            // The kind is the id less 33300; for 33306 that is 6.
            doc.SetTextBorder(static_cast<std::uint8_t>(id - kCmdTextBorderPalette));
        });
    }
    std::function<void()> RefreshShapeColour(unsigned id) const
    {
        // Captures the frame's address and the button id so the refresh runs apart from this
        // binder.
        return [frame = &m_frame, id] { frame->GetToolbarImages().UpdateShapeColourButton(id); };
    }
    static constexpr int kColorPaletteRise = 94;
    static constexpr unsigned kLineStyleCommandBase = 33329;

    void ShowLineStyleMenu(std::uint8_t current) const
    {
        // The menu belongs to the toolbar images and is reused, so every item is enabled and each
        // check reset before it opens.
        plat::Menu& menu = m_frame.GetToolbarImages().GetLineStyleMenu();
        for (int k = 0; k < CToolbarImages::kLineStyleCount; ++k) {
            const unsigned id = CToolbarImages::kCmdLineStyleFirst + static_cast<unsigned>(k);
            menu.EnableItem(id, true);
            // The item whose id less kLineStyleCommandBase equals the current style is the one
            // checked; any other current value checks none.
            menu.CheckItem(id, id == kLineStyleCommandBase + current);
        }
        plat::Point at(0, 0);
        if (const std::optional<plat::Rect> button = ButtonOnScreen(m_frame.GetFullExtensionBar(), kCmdLineStyleMenu))
            at = plat::Point(button->left, button->top - kLineStyleMenuRise);
        plat::TrackPopupMenu(menu, plat::kTpmLeftAlign, at, &m_frame);
    }
    static constexpr int kLineStyleMenuRise = 2;

    // The line-end palette: a row for each end the line has and, with both, the three rows
    // of the combined ends.
    void ShowLineEndPalette(const CQlDoc& doc) const
    {
        bool hasStart = false, hasEnd = false;
        // The return value is compared against cell command ids, so it marks the cell of the ends
        // in force.
        const int current = doc.GetLineEnds(hasStart, hasEnd);
        std::vector<int> rows;
        if (hasStart) rows.push_back(0);
        if (hasEnd) rows.push_back(1);
        if (hasStart && hasEnd)
            for (int both = 2; both < kLineEndRowCount; ++both) rows.push_back(both);
        // A line with neither end gets no palette.
        if (rows.empty()) return;
        // The palette has only as many rows as were chosen, so palette row r shows table row
        // rows[r].
        CBitmapPalette palette(&m_frame, kLineEndColumns, static_cast<int>(rows.size()), kLineEndCellWidth,
                               kLineEndCellHeight, &m_frame);
        for (size_t r = 0; r < rows.size(); ++r)
            for (int column = 0; column < kLineEndColumns; ++column) {
                // Example: table row 2, column 1 gives 33371 + 2 * 4 + 1 = 33380.
                const unsigned id = kCmdLineEndFirst + static_cast<unsigned>(rows[r] * kLineEndColumns + column);
                palette.SetCellAt(&m_frame, id, kLineEndPictures[rows[r]][column], column, static_cast<int>(r),
                                  static_cast<int>(id) == current, false);
            }
        const plat::Point at = AboveFullBarButton(
            kCmdLineEndPalette, rows.size() == 1 ? kLineEndOneRowRise : kLineEndFiveRowRise, false);
        palette.ShowAt(at.x, at.y);
    }

    void ShowTextBorderPalette(std::uint8_t current) const
    {
        CBitmapPalette palette(&m_frame, kTextBorderColumns, kTextBorderRows, kTextBorderCellWidth,
                               kTextBorderCellHeight, &m_frame);
        for (const BorderCell& cell : kTextBorderCells) {
            // The kind is compared with the current border, so exactly the cell in force is marked
            // when current is one of the kinds shown.
            const unsigned kind = cell.id - kCmdTextBorderPalette;
            palette.SetCellAt(&m_frame, cell.id, cell.picture, cell.column, cell.row, kind == current, false);
        }
        // The palette opens 254 pixels above the border button at the button's left edge.
        const plat::Point at = AboveFullBarButton(kCmdTextBorderPalette, kTextBorderRise, false);
        palette.ShowAt(at.x, at.y);
    }

    // ---- the frame's insertion operations, asking the user first ----
    void BindInsertOperations() const
    {
        EditingCommandRange(kCmdInsertPicture, kCmdInsertPicture,
                            [*this](CQlDoc&, unsigned) { m_frame.InsertPicture(u"", u"", 0, 0, 0, 0); });
        EditingCommandRange(kCmdInsertVideo, kCmdInsertVideo,
                            [*this](CQlDoc&, unsigned) { m_frame.InsertVideo(u"", u"", u"", 0, 0, 0, 0); });
        EditingCommandRange(kCmdInsertAudio, kCmdInsertAudio,
                            [*this](CQlDoc&, unsigned) { m_frame.InsertAudio(u"", u"", 0, 0, 0, 0); });
        // The empty text makes InsertDate open the date dialog.
        Editing(kCmdInsertDate, [*this](CQlDoc&) { m_frame.InsertDate(u""); }, AcceptsText);
        // Shares the symbol palette's id with the bottom bar's button.
        Editing(CQlMain::kCmdSymbolPalette, [*this](CQlDoc&) { m_frame.OnInsertSymbolPalette(); }, AcceptsText);
    }

    // ---- the creation buttons of the shapes the bars show ----
    void BindToolChecks() const
    {
        for (const PendingShapeCheck& check : kPendingShapeChecks) {
            // The whole entry is copied into the update handler, so the table need not outlive the
            // binding.
            m_frame.OnUpdate(check.id, [*this, check](plat::CommandUi& ui) {
                // Only the check is decided here; the enabled state is the plain editing one.
                UpdateEditing(ui, {}, [check](const CQlDoc& doc) {
                    const CDrawnObject* shape = doc.GetPendingDrawnObject();
                    // Not checked when nothing is pending or the pending shape has another code.
                    if (!shape || shape->GetShapeCode() != check.shapeCode) return false;
                    if (check.startEnd < 0) return true;
                    std::uint8_t start = 0, end = 0;
                    shape->GetLineEnds(start, end);
                    // Both ends must match: 32803 is checked only while the pending line's ends
                    // are 1 and 4.
                    return start == check.startEnd && end == check.endEnd;
                });
            });
        }
    }

    // ---- print and print preview (57607, 57609) ----
    // Each is sent on to the main view; enabled when a default printer exists and the main
    // body holds text or a page object. Whether a printer exists is asked once a module
    // lifetime, each command keeping its own answer.
    void BindPrinting() const
    {
        for (size_t k = 0; k < std::size(kPrintCommands); ++k) {
            // The index k, not the id, picks the stored answer, so print and preview keep separate
            // answers.
            const unsigned id = kPrintCommands[k];
            m_frame.OnCommand(id, [*this](unsigned command) {
                if (CQlView* view = m_frame.GetMainView())
                    plat::SendMessage(view, plat::kWmCommand, plat::MakeWParam(command, 0), 0);
            });
            m_frame.OnUpdate(id, [*this, k](plat::CommandUi& ui) {
                std::optional<bool>& printer = g_printerAnswers[k];
                // Asked once, at the first update of this command; later updates reuse the answer
                // until ForgetPrinterAnswers empties it.
                if (!printer) printer = plat::GetDefaultPrintDestination().has_value();
                const CQlDoc* doc = MainDoc();
                const CDocBody* body = doc ? doc->GetBody() : nullptr;
                // Needs the printer answer and a main body that has text or at least one object.
                ui.Enable(*printer && body && (!body->IsEmpty() || body->GetObjectCount() != 0));
            });
        }
    }

    CQlMain& m_frame;
};

} // namespace

void CQlMain::ForgetPrinterAnswers()
{
    // Empties every stored answer, so the next update of each print command asks again.
    for (std::optional<bool>& answer : g_printerAnswers) answer.reset();
}

bool CQlMain::IsComboNotification(plat::WParam wParam, plat::LParam lParam) const
{
    // The lParam of the notification is taken as the sending window; without one it is not a
    // combo's message.
    const plat::Window* from = reinterpret_cast<const plat::Window*>(lParam);
    if (!from) return false;
    const bool combo = from == m_chineseFontCombo.get() || from == m_westernFontCombo.get() ||
                       from == m_sizeCombo.get() || from == m_zoomCombo.get();
    // True for a message from one of the four combos that is anything but a selection change; a
    // selection change gives false, so it can be handled as the combo's command.
    return combo && plat::HiWord(wParam) != plat::kCbnSelChange;
}

void CQlMain::BindCommands()
{
    // A temporary binder is enough: each handler keeps its own copy, which holds only a reference
    // to this frame.
    CFrameCommands(*this).BindAll();
}
