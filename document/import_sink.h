// The import sink: the one way a reader of another format (RTF, Word) turns what it parses
// into content. The reader sets the current character and paragraph formats, sends text
// and paragraph ends, builds tables cell by cell, places pictures and reports the page
// setup; the sink turns each call into items, paragraph ends and page objects of the one
// target document that the open, append or paste prepared.
//
// Text is gathered into runs and inserted a run at a time (never an item at a time at an
// index), so a long import into a long document stays linear. What has been sent is in
// the document once ImportFlush (or a table's or picture's placement) has run.
//
// State: one sink for the process (imports run one at a time on the UI thread), listed in
// process_state.h; ResetImportSink puts it back.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "document/doc_importer.h"
#include "document/table_values.h"
#include "platform/base/geometry.h"
#include "platform/base/strings.h"

class CFloatObject;
class CQlDoc;

// Makes the sink ready for one read into the document: the formats back to their
// defaults, the position and the flags as the mode asks (an open inserts from the body's
// start with the page setup applied; an append before the body's final paragraph end and
// a paste at the body's caret, both with the page setup ignored; a paste also places its
// tables and pictures below the insertion paragraph). A table left in progress by an
// earlier read that stopped half-way is dropped.
void PrepareImportSink(CQlDoc& doc, ImportMode mode);
// Whether the last read sent more text than the document's limit leaves room for: the
// sink then took nothing more from it and showed the limit's message, and the document
// takes the read back. Reading clears it, so that it is only seen once.
bool TakeImportOverflow();
// Inserts the text still gathered. The reader calls it when it is done.
void ImportFlush();
// The target's body index where the next text goes (text still gathered counted).
int GetImportInsertPos();
// Drops the target and any table in progress (a test's clean-up; documents going away).
void ResetImportSink();
// For the test that compares the two: every relayout the sink asks before a placement lays
// the whole body out again instead of only what was added since the last one.
void SetImportWholeRelayout(bool whole);

// ---- formats ----
// When both faces are the same string, the Chinese face becomes "宋体".
void ImportSetFonts(plat::StringView chineseFace, plat::StringView westernFace, std::uint16_t size, std::uint8_t bold,
                    std::uint8_t italic, std::uint8_t underline, std::int32_t color, std::uint8_t position);
void ImportSetFontNames(plat::StringView chineseFace, plat::StringView westernFace);
void ImportSetFontSize(std::uint16_t size);
void ImportSetBold(std::uint8_t bold);
void ImportSetItalic(std::uint8_t italic);
// 0 none, 1 single, 2 double, 3 dotted.
void ImportSetUnderline(std::uint8_t underline);
void ImportSetColor(std::int32_t color);
// 0 normal, 1 superscript, 2 subscript.
void ImportSetCharPosition(std::uint8_t position);
// The author records (indices in the target's author list) under which the text sent next
// was inserted and deleted; 0 for neither.
void ImportSetRevision(std::int16_t insertedBy, std::int16_t deletedBy);
// Adds a revision author of the file read to the target's author list (after a record for
// the original author when the list is empty) and returns its index; -1 when it cannot.
int ImportAddAuthor(std::int32_t id, plat::StringView name);
// The line-spacing code of an imported paragraph when its reader gives none.
inline constexpr std::uint8_t kImportLineSpacing = 4;
// Indents in twips, the alignment code and the line-spacing code (kSpacingMax at most); the
// character format goes back to its default.
void ImportSetParaFormat(std::int32_t firstIndent, std::int32_t leftIndent, std::int32_t rightIndent,
                         std::uint8_t alignment, std::uint8_t spacing = kImportLineSpacing);
// The line-spacing code nearest to a paragraph's spacing as other writers give it: lineSpacing
// in twips, a multiple of 240 for one line when `multiple`, else at least (positive) or exactly
// (negative) that much; 0 is single. `size` is the text's size in twips. The RTF and Word
// readers share it, so the same paragraph reads alike from either file.
std::uint8_t ImportLineSpacingCode(std::uint16_t size, std::int32_t lineSpacing, bool multiple);
// Only the line-spacing code of the paragraph being read (its indents and the character
// format stay).
void ImportSetLineSpacing(std::uint8_t spacing);

// ---- text ----
void ImportEndParagraph();
// The text read after the last paragraph end (a file ending without one) takes the paragraph
// format set last, when the paragraph end it joins is the last of the body: the import
// reached its end.
void ImportKeepLastParaFormat();
// Ends the paragraph with a page break after it (in a table cell, a plain paragraph end).
void ImportEndPage();
// A tab becomes four spaces, CR or LF a paragraph end (LF after CR skipped), other control
// codes nothing. A string that starts with a tab is set in "Times New Roman".
void ImportInsertText(plat::StringView text);
// Code page 936 text, converted whole.
void ImportInsertTextA(std::string_view text);
// The result text of a field.
void ImportInsertFieldText(std::string_view text);
// Today's date as "%d年%d月%d日".
void ImportInsertDate();

// ---- page setup, in twips (stored in millimetres unless the preparation locked it) ----
void ImportPageSetup(std::int32_t paperWidth, std::int32_t paperHeight, std::int32_t left, std::int32_t right,
                     std::int32_t top, std::int32_t bottom);
void ImportPaperWidth(std::int32_t twips);
void ImportPaperHeight(std::int32_t twips);
void ImportMarginLeft(std::int32_t twips);
void ImportMarginRight(std::int32_t twips);
void ImportMarginTop(std::int32_t twips);
void ImportMarginBottom(std::int32_t twips);

// ---- tables ----
// Limits of an imported table: at most 59 rows and 19 columns, never a single cell (but
// the row that goes on from the table placed just before it).
inline constexpr int kImportMaxTableRows = 59;
inline constexpr int kImportMaxTableColumns = 19;
// Starts a table of rows x columns with one width per column; false when refused (or the
// table kind cannot be made), changing nothing.
bool ImportBeginTable(int rows, int columns, std::span<const std::int32_t> widths);
// One flag per column: non-zero joins the column's cell to the one on its left.
void ImportMergeRowCells(int row, std::span<const std::uint8_t> flags);
// Makes the cell current (text goes into it from its start), or joins it to the one above.
// Vertical alignment 16 top, 32 middle, 64 bottom. Nothing for a cell outside the table.
void ImportSetTableCell(int row, int column, std::uint8_t alignment, std::uint8_t verticalAlignment,
                        std::uint8_t mergeUp);
// A cell's borders as the file writes them (top, left, bottom, right) on the rule segments
// around its row and columns first .. last - 1. The first call of a table takes every
// segment to none, so that only the borders given are drawn; a segment two cells give
// takes a drawn border over none, and of two drawn ones the later. A table given none
// keeps a single thin line on every segment (CTableBuildTarget::SetRules).
void ImportSetCellBorders(int row, int firstColumn, int lastColumn, std::span<const CWrittenBorder, 4> borders);
// The height the table's rows have beyond their text, as the file gives it (the padding
// above and below it together; other writers' rows have none unless their file says so), in
// place of the model's padding. The table keeps at most the model's, half above the text.
void ImportSetRowPadding(int twips);
// Places the finished table centred on the paper below what came before it, on as many
// pages as its rows take (PlaceTableOnPages).
void ImportEndTable();

// Places a finished table (its grid laid out, `size` its total size) with its left edge at
// `left`, from `top` down, on the pages: a top outside a page's text area moves down into
// the next one, the rows that fit in the rest of the text area stay in the table, and the
// others go on as new tables of the same columns from the top of the next pages' text
// areas (the last row of a piece that ends a page grows to the area's bottom, so that the
// text after the table never fills the rest of a page the table goes on from); a row
// taller than a whole text area stands alone at the top of its page. `add`
// takes each piece, placed, in order; `movedOn` is told when not even the first row fits
// in the rest of the page, so that the table starts on the next one. A table that goes on
// from `above` (a table placed before it whose bottom is `top`, nothing between) joins it:
// its first row meets that one's last, and when it starts on the next page that one's last
// row grows to the page's text bottom instead.
void PlaceTableOnPages(CQlDoc& doc, std::unique_ptr<CFloatObject> table, plat::Size size, std::int64_t left,
                       std::int64_t top, const std::function<void(std::unique_ptr<CFloatObject>)>& add,
                       const std::function<void()>& movedOn = {}, CFloatObject* above = nullptr);

// Where a table or picture that comes at the start of a paragraph stands (an open or an
// append; a paste places below the insertion paragraph): with `lineTop` at the top of the
// line where the paragraph's text would begin, so that its text goes beside or below it as
// in the program that wrote the file; without (as the sink has always placed them, and as
// this program's own files read) below that line. Off after PrepareImportSink.
void ImportPlaceAtParagraphStart(bool lineTop);

// ---- pictures ----
// Sentinel x offsets: the picture is centred in the text area, or set against its right edge.
inline constexpr std::int32_t kImportCentred = -10000;
inline constexpr std::int32_t kImportRightAligned = -10001;
// Width or height 0: the picture's own pixel size at 96 dots per inch. Text on both sides;
// centred unless the x offset says otherwise.
void ImportInsertPictureFile(std::string_view path, std::int32_t width, std::int32_t height,
                             std::int32_t xOffset = kImportCentred);
// Places an image object for the file with the size, wrap mode and x offset from the left
// margin, and deletes the file when it lies in the private temporary folder (where the
// readers write their pictures). True when the file was deleted.
bool ImportInsertPicture(std::string_view path, std::int32_t width, std::int32_t height, std::uint8_t wrapMode,
                         std::int32_t xOffset);
