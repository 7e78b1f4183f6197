// quiln-word-reader FILE FOLDER: decodes a Word file with wvWare and writes what it finds
// to standard output as the calls of the editor's import sink (word_calls.h), its
// pictures as files in FOLDER. The editor runs it as a child process under limits, so a
// file that crashes or hangs the decoding library costs only this process.
//
// The handlers keep one import's state in this file (one import a process).
#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "document/import_sink.h"
#include "document/units.h"
#include "io/word/word_calls.h"
#include "io/word/word_numbers.h"

extern "C" {
#include <wv.h>
}

namespace {

// Stands for the automatic colour wherever a colour index has no entry in the table below.
constexpr std::int32_t kAutomaticColor = static_cast<std::int32_t>(0x80000001);
constexpr std::uint16_t kFootnoteTextSize = 158;
// Fields nested deeper than this are still counted but their text is not kept.
constexpr int kFieldLevels = 7;
constexpr std::size_t kFieldBufferChars = 1023;
constexpr char16_t kFieldBegin = 19, kFieldSeparator = 20, kFieldEnd = 21;
constexpr char16_t kCellMark = 7;
// Output is written to standard output once more than this many bytes have gathered.
constexpr std::size_t kFlushBytes = 1 << 16;

// Word's colour index 1-16 as COLORREF; 0 and 17-31 are automatic.
constexpr std::array<std::int32_t, 17> kColorIndex = {
    kAutomaticColor, 0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0xFF00FF, 0x0000FF, 0x00FFFF, 0xFFFFFF,
    0x800000,        0x808000, 0x008000, 0x800080, 0x000080, 0x008080, 0x808080, 0xC0C0C0};

// The one writer of this process: every handler appends to it, and main adds the kEnd record and
// the final flush.
CWordCallWriter g_out;
// Always ends in '/' once main has set it, so a picture name is appended directly.
std::string g_folder;
wvVersion g_version = WORD8;

// Page setup, character run and footnotes.
bool g_pageSetupDone = false;
// The size of the current character run, restored after a footnote mark changes the size.
std::uint16_t g_runSize = 210;
// Counts footnote references through the main text, then counts again from 1 through the footnote
// text, so each footnote repeats the mark of its reference.
int g_footnoteCounter = 0;
bool g_footnoteReached = false;

// Fields: one instruction and one result buffer for each of the first seven levels.
struct FieldBuffer {
    std::u16string instruction;
    std::u16string result;
    bool inResult = false;
};
// Entry depth - 1 belongs to the field currently open at that depth.
std::array<FieldBuffer, kFieldLevels> g_fields;
int g_fieldDepth = 0;

// Table progress.
struct TableProgress {
    // tableMode and building are set together at a table's first paragraph and cleared together
    // when it ends.
    bool tableMode = false;
    bool building = false;
    bool rowEndPending = false;
    bool endOfCell = false;
    // The last row's end mark ended the table: its paragraph end is the table's, not one of
    // the body after it.
    bool lastRowEndOpen = false;
    // The table's current row counted from the file's first row of the table; a piece's row is row
    // - firstRow.
    int row = 0;
    int cell = 0;
    // rows is the file's row count for the whole table; rowCells is how many cells the current row
    // has.
    int rows = 0;
    int rowCells = 0;
    // A table longer than the editor's tables hold goes over as consecutive tables of the
    // same columns: the file's row where the one being sent begins.
    int firstRow = 0;
    int pieceRows = 0;
    std::vector<std::int32_t> bounds; // the sorted cell edges of all rows
    std::vector<std::int32_t> widths;
};
TableProgress g_table;

CWordListCounters g_lists;
// Ids of metafile pictures already written as drawn objects; an inline picture with the same id is
// not written again.
std::set<std::array<std::uint8_t, 16>> g_pictureIds;
int g_pictureCount = 0;

void Flush()
{
    g_out.FlushTo(1, kFlushBytes);
}

std::uint32_t TextEnd(wvParseStruct* ps)
{
    // Main text followed by footnote text, as a character position limit; a negative footnote
    // count adds nothing.
    return ps->fib.ccpText + static_cast<std::uint32_t>(std::max<S32>(ps->fib.ccpFtn, 0));
}

bool InMainOrFootnotes(wvParseStruct* ps)
{
    // Text past the footnotes, such as headers, is not sent.
    return ps->currentcp < TextEnd(ps);
}

// ---- list numbers ----

bool WordIsNumbered(const PAP* pap, wvVersion version)
{
    // Word 8 files mark numbering with a list override index, older ones with an autonumber level.
    return version == WORD8 ? pap->ilfo != 0 : pap->nLvlAnm != 0;
}

void WordListNumber(wvParseStruct* ps, const PAP* pap)
{
    if (!WordIsNumbered(pap, g_version)) return;
    std::uint32_t listId = 0;
    const int level = pap->ilvl;
    // Without a template of its own a level shows its own number.
    std::u16string numberText(1, static_cast<char16_t>(std::clamp(level, 0, 8)));
    std::vector<WordLevelFormat> levels;
    if (g_version == WORD8) {
        const int index = pap->ilfo - 1;
        // ilfo is 1-based; an index outside the override table gives no number at all.
        if (index < 0 || static_cast<U32>(index) >= ps->nolfo || !ps->lfo) return;
        listId = ps->lfo[index].lsid;
        LST* lst = wvSearchLST(listId, ps->lst, ps->noofLST);
        // A simple list has one level, any other nine; an unknown list has no level formats, so
        // all its numbers are decimal.
        const int count = lst ? (lst->lstf.fSimpleList ? 1 : 9) : 0;
        if (lst && lst->lvl) {
            for (int k = 0; k < count; ++k) {
                const LVLF& f = lst->lvl[k].lvlf;
                // A legal-style level shows decimal; a start above 32767 is capped there.
                levels.push_back({f.fLegal ? 0 : static_cast<int>(f.nfc), static_cast<int>(std::min<U32>(f.iStartAt, 32767))});
            }
            // The number text: a count, then that many characters.
            if (level < count && lst->lvl[level].numbertext) {
                const XCHAR* t = lst->lvl[level].numbertext;
                // The template's first character is its length; at most 255 characters are taken.
                numberText.assign(t + 1, t + 1 + std::min<int>(t[0], 255));
            }
        }
    } else {
        listId = pap->nLvlAnm;
        // The older format gives one level's number format only: every level above it is plain
        // decimal, the paragraph's own takes anld.nfc.
        levels.assign(static_cast<std::size_t>(std::clamp(level, 0, 8)) + 1, WordLevelFormat{});
        levels.back().format = pap->anld.nfc;
    }
    g_out.InsertTextA(g_lists.Next(listId, level, levels, numberText));
}

// ---- pictures ----

std::string NewPictureName(const char* extension)
{
    char name[32];
    // Names run p0001, p0002 and so on, one number per picture tried, whether or not its file gets
    // written.
    std::snprintf(name, sizeof name, "p%04d%s", ++g_pictureCount, extension);
    return name;
}

bool CopyStream(wvStream* in, FILE* out, U32 bytes)
{
    std::vector<std::uint8_t> buffer(65536);
    // Copying stops early without failing when the stream ends before `bytes`; only a failed write
    // fails it.
    while (bytes > 0) {
        const U32 chunk = std::min<U32>(bytes, static_cast<U32>(buffer.size()));
        const U32 got = wvStream_read(buffer.data(), 1, chunk, in);
        if (got == 0) break;
        if (std::fwrite(buffer.data(), 1, got, out) != got) return false;
        bytes -= got;
    }
    return true;
}

bool WriteBitmapBlip(const std::string& name, Blip* blip)
{
    wvStream* bits = blip->blip.bitmap.m_pvBits;
    if (!bits) return false;
    FILE* out = std::fopen((g_folder + name).c_str(), "wb");
    if (!out) return false;
    // The stream is rewound so that the whole picture is copied however far it was read before.
    wvStream_rewind(bits);
    const bool ok = CopyStream(bits, out, wvStream_size(bits));
    return std::fclose(out) == 0 && ok;
}

void PutLE(FILE* out, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) std::fputc(static_cast<int>((v >> (8 * i)) & 0xFF), out);
}

bool WriteMetafileBlip(const std::string& name, Blip* blip, bool placeableHeader, bool registerId)
{
    MetaFileBlip& mf = blip->blip.metafile;
    std::array<std::uint8_t, 16> id;
    std::memcpy(id.data(), mf.m_rgbUid, id.size());
    if (registerId) g_pictureIds.insert(id);
    else if (g_pictureIds.count(id)) return false; // already placed as a drawn object
    if (!mf.m_pvBits) return false;
    FILE* out = std::fopen((g_folder + name).c_str(), "wb");
    if (!out) return false;
    if (placeableHeader) {
        // The size in EMU divided by 360 gives units of 1/2540 inch, matching the 2540 units per
        // inch written below; a zero size falls back to the bounds' span.
        const auto extent = [](std::int32_t emu, std::int32_t low, std::int32_t high) {
            const std::int32_t v = emu / 360;
            return static_cast<std::uint16_t>(v != 0 ? v : std::abs(high - low));
        };
        // The header written before the metafile's records: a fixed key, a zero handle, a box from
        // 0,0 to the extents, the units per inch, a reserved word and a checksum word.
        PutLE(out, 0x9AC6CDD7u, 4);
        PutLE(out, 0, 2);
        PutLE(out, 0, 2);
        PutLE(out, 0, 2);
        PutLE(out, extent(mf.m_ptSize.x, mf.m_rcBounds.left, mf.m_rcBounds.right), 2);
        PutLE(out, extent(mf.m_ptSize.y, mf.m_rcBounds.top, mf.m_rcBounds.bottom), 2);
        PutLE(out, 2540, 2);
        PutLE(out, 0, 4);
        PutLE(out, 0, 2);
    }
    bool ok = true;
    wvStream_rewind(mf.m_pvBits);
    // Compressed data is copied to one temporary file, inflated from m_cbSave bytes to m_cb bytes
    // into another, then appended after the header.
    if (mf.m_fCompression == msocompressionDeflate) {
        FILE* packed = std::tmpfile();
        FILE* plain = std::tmpfile();
        ok = packed && plain && CopyStream(mf.m_pvBits, packed, mf.m_cbSave);
        if (ok) {
            std::rewind(packed);
            ok = decompress(packed, plain, mf.m_cbSave, mf.m_cb) == 0;
        }
        if (ok) {
            std::rewind(plain);
            char buffer[65536];
            for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, plain)) > 0;)
                if (std::fwrite(buffer, 1, n, out) != n) ok = false;
        }
        if (packed) std::fclose(packed);
        if (plain) std::fclose(plain);
    } else {
        ok = CopyStream(mf.m_pvBits, out, wvStream_size(mf.m_pvBits));
    }
    ok = std::fclose(out) == 0 && ok;
    // A picture that failed at any step leaves no partial file behind.
    if (!ok) std::remove((g_folder + name).c_str());
    return ok;
}

bool StartsWithBM(Blip* blip)
{
    wvStream* bits = blip->blip.bitmap.m_pvBits;
    if (!bits) return false;
    wvStream_rewind(bits);
    char head[2] = {};
    // The first two bytes are read and the stream rewound, so a later copy still starts at its
    // beginning.
    const bool bm = wvStream_read(head, 1, 2, bits) == 2 && head[0] == 'B' && head[1] == 'M';
    wvStream_rewind(bits);
    return bm;
}

// The written picture's file name in the folder, or empty.
std::string WritePictureBlip(Blip* blip, bool registerId)
{
    std::string name;
    bool written = false;
    const int type = blip->type;
    // Bitmap data that starts with "BM" is written as .bmp whatever type the blip declares; the
    // same types without it keep their own extension below.
    if ((type == msoblipJPEG || type == msoblipPNG || type == msoblipDIB) && StartsWithBM(blip)) {
        name = NewPictureName(".bmp");
        written = WriteBitmapBlip(name, blip);
    } else if (type == msoblipEMF || type == msoblipWMF || type == msoblipPICT) {
        name = NewPictureName(type == msoblipEMF ? ".emf" : type == msoblipWMF ? ".wmf" : ".pict");
        written = WriteMetafileBlip(name, blip, type == msoblipWMF, registerId);
    } else if (type == msoblipJPEG || type == msoblipPNG || type == msoblipDIB) {
        name = NewPictureName(type == msoblipJPEG ? ".jpg" : type == msoblipPNG ? ".png" : ".dib");
        written = WriteBitmapBlip(name, blip);
    }
    // Empty for a type not handled here or when writing failed.
    return written ? name : std::string();
}

void InlinePicture(wvParseStruct* ps, CHP* chp)
{
    // Embedded objects are not pictures here, and without the data stream there is nothing to
    // read.
    if (chp->fOle2 || !ps->data) return;
    // The data stream's position is put back at the end, since the parser keeps reading from it
    // after this handler.
    const U32 back = wvStream_tell(ps->data);
    wvStream_goto(ps->data, chp->fcPic_fcObj_lTagObj);
    PICF picf;
    std::memset(&picf, 0, sizeof picf);
    Blip blip;
    std::memset(&blip, 0, sizeof blip);
    // The picture's blip follows its header, so the blip reads lcb - cbHeader bytes; a header that
    // claims no bytes beyond itself gives nothing.
    if (wvGetPICF(g_version, &picf, ps->data) && picf.lcb > picf.cbHeader &&
        wv0x01(&blip, ps->data, picf.lcb - picf.cbHeader)) {
        const std::string name = WritePictureBlip(&blip, false);
        // The goal sizes are clamped into the range ReadWordCalls accepts, so an odd value cannot
        // make the editor refuse the whole stream.
        if (!name.empty())
            g_out.InsertPictureFile(name, std::clamp<std::int32_t>(picf.dxaGoal, 0, kWordMaxTwips),
                                    std::clamp<std::int32_t>(picf.dyaGoal, 0, kWordMaxTwips));
        wvReleaseBlip(&blip);
    }
    wvStream_goto(ps->data, back);
}

void DrawnObject(wvParseStruct* ps)
{
    // Drawn objects are read only from Word 8 files.
    if (g_version != WORD8 || !ps->fspa) return;
    FSPA* fspa = wvGetFSPAFromCP(ps->currentcp, ps->fspa, ps->fspapos, ps->nooffspa);
    if (!fspa) return;
    Blip blip;
    std::memset(&blip, 0, sizeof blip);
    // The shape id of the anchor at the current character finds the object's picture.
    if (!wv0x08(&blip, static_cast<S32>(fspa->spid), ps)) return;
    const std::string name = WritePictureBlip(&blip, true);
    if (!name.empty()) {
        // Wrap kinds 1 and 2 pass through; any other becomes 3.
        const std::uint8_t wrap = fspa->wrk == 1 || fspa->wrk == 2 ? static_cast<std::uint8_t>(fspa->wrk) : 3;
        g_out.InsertPicture(name, std::clamp<std::int32_t>(fspa->xaRight - fspa->xaLeft, 0, kWordMaxTwips),
                            std::clamp<std::int32_t>(fspa->yaBottom - fspa->yaTop, 0, kWordMaxTwips), wrap,
                            std::clamp<std::int32_t>(fspa->xaLeft, -kWordMaxTwips, kWordMaxTwips));
    }
    // The blip is released whether or not a file was written from it.
    wvReleaseBlip(&blip);
}

// ---- fields ----

std::vector<std::u16string> SplitTokens(const std::u16string& text, const std::u16string& separators)
{
    std::vector<std::u16string> tokens;
    std::u16string token;
    for (char16_t c : text) {
        // Runs of separators give no empty tokens; for example "a,,b" gives "a" and "b".
        if (separators.find(c) != std::u16string::npos) {
            if (!token.empty()) tokens.push_back(token);
            token.clear();
        } else token.push_back(c);
    }
    if (!token.empty()) tokens.push_back(token);
    return tokens;
}

bool SameKeyword(const std::u16string& token, const char* keyword)
{
    const std::size_t n = std::strlen(keyword);
    if (token.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        char16_t c = token[i];
        // Letters are compared without case, ASCII only, and the lengths must match exactly.
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
        const char k = keyword[i] >= 'a' && keyword[i] <= 'z' ? static_cast<char>(keyword[i] - 'a' + 'A') : keyword[i];
        if (c != static_cast<char16_t>(static_cast<unsigned char>(k))) return false;
    }
    return true;
}

enum class FieldAction { kNone, kTime, kHyperlink };
struct FieldKeyword {
    const char* keyword;
    FieldAction action;
};
// Recognised field keywords; only TIME and HYPERLINK insert anything.
constexpr FieldKeyword kFieldKeywords[] = {
    {"TIME", FieldAction::kTime},    {"\\@", FieldAction::kNone},       {"HYPERLINK", FieldAction::kHyperlink},
    {"TOC", FieldAction::kNone},     {"\\o", FieldAction::kNone},       {"PAGEREF", FieldAction::kNone},
    {"EMBED", FieldAction::kNone},   {"EDITTIME", FieldAction::kNone},  {"SPEICHERDAT", FieldAction::kNone},
    {"DATEINAME", FieldAction::kNone}};

void WordFieldEnd(const std::u16string& instruction, const std::u16string& result)
{
    // Only a buffer begun by a field-begin character is read.
    if (instruction.empty() || instruction[0] != kFieldBegin) return;
    const std::vector<std::u16string> tokens = SplitTokens(instruction, u"\t, ");
    // Token 0 holds the field-begin character, so keywords are looked for from token 1; each
    // keyword found acts, so one instruction may insert more than once.
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        const FieldKeyword* found = nullptr;
        for (const FieldKeyword& k : kFieldKeywords)
            if (SameKeyword(tokens[i], k.keyword)) found = &k;
        if (!found) continue;
        if (found->action == FieldAction::kTime) g_out.InsertDate();
        if (found->action == FieldAction::kHyperlink) {
            if (i + 1 >= tokens.size()) continue;
            // The link's target is the next token with its quotes and spaces split off.
            const std::vector<std::u16string> target = SplitTokens(tokens[i + 1], u"\" ");
            if (target.empty()) continue;
            // A local link, marked \l, inserts the text the field showed; any other link inserts
            // its target as field text.
            if (target[0] == u"\\l") g_out.InsertTextA(WordToCp936(result));
            else g_out.InsertFieldText(WordToCp936(target[0]));
        }
    }
}

void WordFieldChar(char16_t c)
{
    if (c == kFieldBegin) {
        // Called after FieldMark raised the depth, so depth 1 uses the first buffer; depths past
        // seven keep nothing.
        if (g_fieldDepth <= kFieldLevels) {
            FieldBuffer& f = g_fields[g_fieldDepth - 1];
            f.instruction.assign(1, kFieldBegin);
            f.result.clear();
            f.inResult = false;
        }
        return;
    }
    if (g_fieldDepth < 1 || g_fieldDepth > kFieldLevels) return;
    FieldBuffer& f = g_fields[g_fieldDepth - 1];
    if (c == kFieldSeparator) {
        // Characters from here to the field's end are the shown result, not the instruction.
        f.inResult = true;
        return;
    }
    std::u16string& into = f.inResult ? f.result : f.instruction;
    // Each buffer stops growing at 1023 characters; the rest of the field is dropped.
    if (into.size() < kFieldBufferChars) into.push_back(c);
}

// A field character of either handler: true when it was one.
bool FieldMark(char16_t c)
{
    if (c == kFieldBegin) {
        ++g_fieldDepth;
        WordFieldChar(c);
        return true;
    }
    if (c == kFieldSeparator) {
        // A separator outside any field is swallowed.
        if (g_fieldDepth > 0) WordFieldChar(c);
        return true;
    }
    if (c == kFieldEnd) {
        // An end without a begin is dropped; levels past the buffers are only counted.
        if (g_fieldDepth == 0) return true;
        if (g_fieldDepth <= kFieldLevels) {
            const FieldBuffer& f = g_fields[g_fieldDepth - 1];
            // The field takes effect at its end, once both its instruction and its result are
            // known.
            WordFieldEnd(f.instruction, f.result);
        }
        --g_fieldDepth;
        return true;
    }
    return false;
}

// ---- tables ----

// The rows of the next table sent of `left` rows still to come: as many as a table holds,
// one fewer when that would leave a single cell, which is no table.
int PieceRows(int left, int columns)
{
    // For example if a table holds N rows and one column is left with N + 1 rows, N - 1 are sent
    // so the last piece gets two rows rather than one cell.
    const int rows = std::min(left, kImportMaxTableRows);
    return columns == 1 && left - rows == 1 ? rows - 1 : rows;
}

void WordMergeRowCells(const PAP* pap, int row)
{
    const TAP& tap = pap->ptap;
    // The row's own edges: one more than its cells, clamped to the format's cell limit.
    const int edges = std::clamp<int>(tap.itcMac, 0, itcMax) + 1;
    std::vector<std::uint8_t> flags;
    int cursor = 0;
    for (std::size_t j = 0; j + 1 < g_table.bounds.size(); ++j) {
        // A grid edge that is also this row's next edge starts a new cell (0); any other grid edge
        // lies inside a cell, which merges on (1). Grid edges 0, 100, 200, 300 against row edges
        // 0, 200, 300 give 0, 1, 0.
        if (cursor < edges && g_table.bounds[j] == tap.rgdxaCenter[cursor]) {
            flags.push_back(0);
            ++cursor;
        } else flags.push_back(1);
    }
    g_out.MergeRowCells(row, flags);
}

// A cell border as the file gives it (its kind, width in eighths of a point and colour
// index), in the kinds the import knows.
CWrittenBorder WrittenBorder(const BRC& brc)
{
    CWrittenBorder border;
    switch (brc.brcType) {
    case 0:
    case 255: border.kind = CWrittenBorder::kNone; break;
    case 2: border.kind = CWrittenBorder::kThick; break;
    case 3:
    case 10: border.kind = CWrittenBorder::kDouble; break;
    case 6: border.kind = CWrittenBorder::kDot; break;
    case 7:
    case 22: border.kind = CWrittenBorder::kDash; break;
    case 8:
    case 23: border.kind = CWrittenBorder::kDashDot; break;
    case 9: border.kind = CWrittenBorder::kDashDotDot; break;
    // Single, hairline, the thick-and-thin kinds and the others: a solid line.
    default: border.kind = CWrittenBorder::kSingle; break;
    }
    // Eighths of a point times 5/2 gives twips, one eighth of a point being 2.5 twips: width 4
    // gives 10.
    border.width = static_cast<std::int32_t>(brc.dptLineWidth) * 5 / 2;
    // Indexes past the colour table are automatic.
    border.colour = brc.ico < kColorIndex.size() ? kColorIndex[brc.ico] : kAutomaticColor;
    return border;
}

// The grid column the edge lies on, -1 when none.
int BoundaryIndex(std::int32_t edge)
{
    const auto& bounds = g_table.bounds;
    const auto at = std::find(bounds.begin(), bounds.end(), edge);
    // The edge must equal a grid edge exactly.
    return at == bounds.end() ? -1 : static_cast<int>(at - bounds.begin());
}

void WordSetTableCell(const PAP* pap, int row, int cell)
{
    const TAP& tap = pap->ptap;
    const int cells = std::clamp<int>(tap.itcMac, 0, itcMax);
    // A cell outside the row's cells keeps top alignment, no vertical merge and column 0.
    std::uint8_t vertical = 16;
    std::uint8_t mergeUp = 0;
    int column = 0;
    if (cell < cells) {
        const TC& tc = tap.rgtc[cell];
        // Word's vertical alignment 0 gives 16, 2 gives 64, any other 32.
        vertical = tc.vertAlign == 0 ? 16 : tc.vertAlign == 2 ? 64 : 32;
        // Only a cell that continues a vertical merge is marked; the cell that starts it is not.
        mergeUp = tc.fVertMerge && !tc.fVertRestart ? 1 : 0;
        for (std::size_t j = 0; j < g_table.bounds.size(); ++j)
            if (g_table.bounds[j] == tap.rgdxaCenter[cell]) {
                column = static_cast<int>(j);
                break;
            }
    }
    // The last grid edge is no cell's left edge, so a cell found there is put at column 0.
    if (column >= static_cast<int>(g_table.bounds.size()) - 1) column = 0;
    // Word's paragraph alignment 0, 1, 2 and the rest become 1, 3, 2 and 4.
    const std::uint8_t alignment = pap->jc == 0 ? 1 : pap->jc == 1 ? 3 : pap->jc == 2 ? 2 : 4;
    // The cell's borders go on the rules of the columns it spans.
    if (cell < cells) {
        const TC& tc = tap.rgtc[cell];
        const int first = BoundaryIndex(tap.rgdxaCenter[cell]), last = BoundaryIndex(tap.rgdxaCenter[cell + 1]);
        // Borders are sent only when both of the cell's edges lie on the grid in order.
        if (first >= 0 && last > first)
            g_out.SetCellBorders(row, first, last,
                                 {WrittenBorder(tc.brcTop), WrittenBorder(tc.brcLeft), WrittenBorder(tc.brcBottom),
                                  WrittenBorder(tc.brcRight)});
    }
    // The borders go out before the cell's own record.
    g_out.SetTableCell(row, column, alignment, vertical, mergeUp);
}

void WordParagraphBegin(wvParseStruct* ps, PAP* pap)
{
    const std::uint8_t alignment = pap->jc == 0 ? 1 : pap->jc == 1 ? 3 : pap->jc == 2 ? 2 : 4;
    TableProgress& t = g_table;
    // Only the row end's own paragraph end is the table's.
    t.lastRowEndOpen = false;
    if (!pap->fInTable || t.building) {
        if (!t.tableMode) {
            // Outside a table each paragraph begins with its format; the first-line indent is sent
            // as left plus Word's first-line offset.
            g_out.SetParaFormat(pap->dxaLeft + pap->dxaLeft1, pap->dxaLeft, pap->dxaRight, alignment,
                                pap->lspd.dyaLine, pap->lspd.fMultLinespace ? 1 : 0);
            WordListNumber(ps, pap);
            return;
        }
        // A paragraph inside a cell, not after a cell mark, is a new paragraph in the same cell.
        if (!t.endOfCell) {
            g_out.EndParagraph();
            WordListNumber(ps, pap);
            return;
        }
        t.endOfCell = false;
        // The mark after the last cell is the row's end mark, seen once as the end of a cell and
        // then again as the paragraph after it.
        if (t.cell + 1 >= t.rowCells) {
            if (!t.rowEndPending) {
                // The row's end mark: the next paragraph starts the next row, or the table ends.
                t.rowEndPending = true;
                ++t.row;
                // The table ends after its last row or when the next paragraph is no longer in a
                // table; progress resets so the next table paragraph starts a new one.
                if (t.row >= t.rows || !pap->fInTable) {
                    t = TableProgress{};
                    t.lastRowEndOpen = true;
                    g_out.EndTable();
                }
                return;
            }
            t.rowEndPending = false;
            // The new row's cell count comes from its own table properties.
            t.rowCells = std::clamp<int>(pap->ptap.itcMac, 1, itcMax);
            t.cell = 0;
            // A full piece closes and the next one opens with the same column widths, its rows
            // counted again from 0.
            if (t.row - t.firstRow >= t.pieceRows) {
                g_out.EndTable();
                t.firstRow = t.row;
                t.pieceRows = PieceRows(t.rows - t.row, static_cast<int>(t.widths.size()));
                g_out.BeginTable(t.pieceRows, t.widths);
            }
            WordMergeRowCells(pap, t.row - t.firstRow);
        } else {
            ++t.cell;
        }
        WordSetTableCell(pap, t.row - t.firstRow, t.cell);
        WordListNumber(ps, pap);
        return;
    }
    // The first paragraph of a table: its grid from the library's scan of the whole table.
    std::vector<std::int32_t> bounds;
    if (ps->cellbounds)
        for (int i = 0; i < ps->nocellbounds; ++i) bounds.push_back(ps->cellbounds[i]);
    const int rows = ps->norows;
    const int columns = static_cast<int>(bounds.size()) - 1;
    // Nothing is sent for a table with no rows or columns, more columns than the editor's tables
    // hold, or a single cell; its paragraphs then go out as body text.
    if (columns < 1 || rows < 1 || columns > kImportMaxTableColumns || (rows == 1 && columns == 1)) return;
    std::vector<std::int32_t> widths;
    // Each column's width is the gap between neighbouring grid edges, clamped into the range
    // ReadWordCalls accepts.
    for (int i = 0; i < columns; ++i) widths.push_back(std::clamp(bounds[i + 1] - bounds[i], 0, kWordMaxTwips));
    g_out.BeginTable(PieceRows(rows, columns), widths);
    t = TableProgress{};
    t.pieceRows = PieceRows(rows, columns);
    t.tableMode = t.building = true;
    t.rows = rows;
    t.bounds = bounds;
    t.widths = widths;
    t.rowCells = std::clamp<int>(pap->ptap.itcMac, 1, itcMax);
    WordMergeRowCells(pap, 0);
    WordSetTableCell(pap, 0, 0);
    WordListNumber(ps, pap);
}

// ---- characters ----

std::uint16_t SnapSize(int twips)
{
    // Walking the type-size table in order, it returns the first size whose midpoint with the next
    // is above `twips`; a value past every midpoint takes the last size.
    for (int i = 0; i + 1 < kChineseTypeSizeCount; ++i)
        if ((kChineseTypeSizes[i].twips + kChineseTypeSizes[i + 1].twips) / 2 > twips)
            return static_cast<std::uint16_t>(kChineseTypeSizes[i].twips);
    return static_cast<std::uint16_t>(kChineseTypeSizes[kChineseTypeSizeCount - 1].twips);
}

std::u16string FontName(wvParseStruct* ps, unsigned code)
{
    if (!ps->fonts.ffn || code >= ps->fonts.nostrings) return {};
    const FFN& f = ps->fonts.ffn[code];
    std::u16string name;
    // At most 65 characters of the name, ending at its first zero.
    for (std::size_t i = 0; i < 65 && f.xszFfn[i] != 0; ++i) name.push_back(static_cast<char16_t>(f.xszFfn[i]));
    return name;
}

// The font table's kind of face (its family bits: 1 roman .. 5 decorative); 0 when unknown.
std::uint8_t FontKind(wvParseStruct* ps, unsigned code)
{
    if (!ps->fonts.ffn || code >= ps->fonts.nostrings) return 0;
    return static_cast<std::uint8_t>(ps->fonts.ffn[code].ff);
}

void WordCharPropsBegin(wvParseStruct* ps, CHP* chp)
{
    std::u16string western = FontName(ps, chp->ftcAscii);
    std::uint8_t westernKind = FontKind(ps, chp->ftcAscii);
    // A Western face that is missing or starts with a non-ASCII character becomes the default,
    // with no kind to stand in.
    if (western.empty() || western[0] >= 128) {
        western = u"Times New Roman";
        westernKind = 0;
    }
    std::u16string chinese = FontName(ps, chp->ftcFE);
    // A Chinese face that is missing or starts with an ASCII character becomes the default.
    if (chinese.empty() || chinese[0] <= 127) chinese = u"宋体";
    // hps is in half-points and a half-point is 10 twips: hps 21 gives 210 before snapping.
    g_runSize = SnapSize(chp->hps * 10);
    // Word's underline kinds 3 and 6 become 2, 4 becomes 3, any other nonzero kind 1.
    const std::uint8_t underline = chp->kul == 0 ? 0 : chp->kul == 3 || chp->kul == 6 ? 2 : chp->kul == 4 ? 3 : 1;
    const std::int32_t color = chp->ico < kColorIndex.size() ? kColorIndex[chp->ico] : kAutomaticColor;
    // Word's 1 and 2 pass through; any other position becomes 0.
    const std::uint8_t position = chp->iss == 1 ? 1 : chp->iss == 2 ? 2 : 0;
    g_out.SetFonts(chinese, western, g_runSize, chp->fBold, chp->fItalic, underline, color, position, westernKind);
}

int WordElementHandler(wvParseStruct* ps, wvTag tag, void* props, int /*dirty*/)
{
    switch (tag) {
    case SECTIONBEGIN: {
        // Only the first section sets the page; later sections' sizes are ignored.
        if (g_pageSetupDone) break;
        g_pageSetupDone = true;
        const SEP* sep = static_cast<const SEP*>(props);
        const auto orDefault = [](std::int64_t v, std::int32_t fallback) {
            // Values that are not positive or exceed the limit ReadWordCalls accepts fall back to
            // defaults.
            return v <= 0 || v > kWordMaxTwips ? fallback : static_cast<std::int32_t>(v);
        };
        // The defaults are 12240 by 15840 twips, 8.5 by 11 inches, with 1800 twips side margins
        // and 1440 twips top and bottom.
        g_out.PageSetup(orDefault(sep->xaPage, 12240), orDefault(sep->yaPage, 15840), orDefault(sep->dxaLeft, 1800),
                        orDefault(sep->dxaRight, 1800), orDefault(sep->dyaTop, 1440),
                        orDefault(sep->dyaBottom, 1440));
        break;
    }
    case PARABEGIN:
        WordParagraphBegin(ps, static_cast<PAP*>(props));
        break;
    case PARAEND:
        // The paragraph end after a table's last row belongs to the table; inside a table, rows
        // and cells end paragraphs themselves.
        if (g_table.lastRowEndOpen) g_table.lastRowEndOpen = false;
        else if (!g_table.building && InMainOrFootnotes(ps)) g_out.EndParagraph();
        break;
    case CHARPROPBEGIN:
        WordCharPropsBegin(ps, static_cast<CHP*>(props));
        break;
    default:
        break;
    }
    // Flushing after every element keeps the gathered output near the threshold instead of growing
    // over the whole file.
    Flush();
    return 0;
}

int WordDocumentHandler(wvParseStruct*, wvTag)
{
    return 0;
}

int WordCharHandler(wvParseStruct* ps, U16 eachchar, U8 chartype, U16 lid)
{
    // An 8-bit character is turned into Unicode by the code page of its language id.
    char16_t c = chartype ? static_cast<char16_t>(wvHandleCodePage(eachchar, lid)) : static_cast<char16_t>(eachchar);
    // Characters 11 and 12 end a paragraph.
    if (c == 11 || c == 12) {
        g_out.EndParagraph();
        return 0;
    }
    if (FieldMark(c)) return 0;
    if (c == kCellMark) {
        // The cell ends at the next paragraph begin, which reads this flag.
        g_table.endOfCell = true;
        return 0;
    }
    // A tab goes to the import as it does from RTF; other control codes are marks of the file.
    if (c < 32 && c != u'\t') return 0;
    // Characters inside a field are gathered into its buffers and not inserted as text.
    if (g_fieldDepth > 0) {
        WordFieldChar(c);
        return 0;
    }
    if (!InMainOrFootnotes(ps)) return 0;
    // Character 160 goes over as a plain space.
    g_out.InsertText(c == 160 ? u' ' : c);
    return 0;
}

int WordSpecialCharHandler(wvParseStruct* ps, U16 eachchar, CHP* chp)
{
    switch (eachchar) {
    case 1:
        InlinePicture(ps, chp);
        break;
    case 2: {
        const bool inMain = ps->currentcp < ps->fib.ccpText;
        // References in the main text count up; the first mark met in the footnote text restarts
        // at 1, and later ones count up again. Marks outside both are skipped.
        if (inMain || g_footnoteReached) ++g_footnoteCounter;
        else if (InMainOrFootnotes(ps)) {
            g_footnoteReached = true;
            g_footnoteCounter = 1;
        } else break;
        char mark[16];
        std::snprintf(mark, sizeof mark, "(%d)", g_footnoteCounter);
        // In the footnote text the mark is set at normal position in the footnote size.
        if (!inMain) {
            g_out.SetCharPosition(0);
            g_out.SetFontSize(kFootnoteTextSize);
        }
        for (const char* p = mark; *p; ++p) g_out.InsertText(static_cast<char16_t>(*p));
        // The run's size is restored after the mark, in the main text too.
        g_out.SetFontSize(g_runSize);
        break;
    }
    case 8:
        DrawnObject(ps);
        break;
    default:
        // Field marks can also arrive as special characters.
        FieldMark(static_cast<char16_t>(eachchar));
        break;
    }
    Flush();
    return 0;
}

// The encrypted flag in wvInitParser's result.
constexpr int kEncryptedResult = 0x8000;

WordOutcome ImportWordFile(const char* path)
{
    wvParseStruct ps;
    // The parse structure is zeroed before the library fills it.
    std::memset(&ps, 0, sizeof ps);
    const int result = wvInitParser(&ps, const_cast<char*>(path));
    // The encrypted flag is tested before any other failure, so an encrypted file is told apart
    // from one that is not Word.
    if (result & kEncryptedResult) {
        wvOLEFree(&ps);
        return WordOutcome::kEncrypted;
    }
    if (result != 0) {
        wvOLEFree(&ps);
        return WordOutcome::kNotWord;
    }
    // The handlers read g_version, so it is set before decoding starts.
    g_version = wvQuerySupported(&ps.fib, nullptr);
    wvSetElementHandler(&ps, WordElementHandler);
    wvSetDocumentHandler(&ps, WordDocumentHandler);
    wvSetCharHandler(&ps, WordCharHandler);
    wvSetSpecialCharHandler(&ps, WordSpecialCharHandler);
    // Files saved in complex form need the piece-table decoder; others are read directly.
    if (ps.fib.fComplex) wvDecodeComplex(&ps);
    else wvDecodeSimple(&ps, Dmain);
    // A table whose end mark never came is closed, so the editor gets whole calls.
    if (g_table.building) g_out.EndTable();
    wvOLEFree(&ps);
    return WordOutcome::kDecoded;
}

// Faults the tests ask for through QUILN_WORD_READER_FAULT, to show the editor survives them.
void TestFault()
{
    // Without the variable no fault runs.
    const char* fault = std::getenv("QUILN_WORD_READER_FAULT");
    if (!fault) return;
    const std::string f = fault;
    // Each fault stops the process or never returns, so the editor sees a crash, a run past its
    // time, a run past its memory or a stream that must fail the check.
    if (f == "crash") std::raise(SIGSEGV);
    if (f == "hang") {
        volatile unsigned long spin = 0;
        for (;;) spin = spin + 1;
    }
    if (f == "memory") {
        std::vector<std::vector<char>> hog;
        // Blocks of 64 MiB are allocated until the memory limit ends the process.
        for (;;) hog.emplace_back(64 << 20, 'x');
    }
    if (f == "garbage") {
        static const char junk[] = "\x04\x01\x00\x00\x00\xFF";
        (void)!::write(1, junk, sizeof junk - 1);
        // Exits with success so that only the stream check can refuse it.
        std::exit(0);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Any other argument count exits 2 before anything is read or written.
    if (argc != 3) {
        std::fprintf(stderr, "usage: quiln-word-reader FILE FOLDER\n");
        return 2;
    }
    // The decoding library's warnings about damaged files are not the user's to see.
    if (!std::getenv("QUILN_WORD_READER_STDERR")) (void)!std::freopen("/dev/null", "w", stderr);
    g_folder = argv[2];
    // A folder given without the trailing '/' gets one, so picture paths join correctly.
    if (g_folder.empty() || g_folder.back() != '/') g_folder += '/';
    // Faults run before the library starts, so none of them depends on the file.
    TestFault();
    wvInit();
    const WordOutcome outcome = ImportWordFile(argv[1]);
    // Every run that gets this far ends with kEnd, encrypted and non-Word outcomes included, and
    // exits 0; the outcome travels in the stream.
    g_out.End(outcome);
    // A threshold of 0 writes everything that is still gathered.
    g_out.FlushTo(1, 0);
    wvShutdown();
    return 0;
}
