// The RTF reader: reads RTF text (a file, or the clipboard's "Rich Text Format" block) and
// turns it into content through the document's import sink (document/import_sink.h):
// page setup, character and paragraph formats, text, paragraph ends, pictures, shapes,
// tables and footnotes. The caller prepares the sink for its document first, runs one
// read, and the reader flushes the sink when it is done.
//
// 8-bit text is read in the document's code page (\ansicpg; 936 when the file names none),
// or in the code page of the current font's charset where the font names one. Character
// and paragraph formats belong to the group that set them: a closing brace gives back
// what its opening brace found. Destinations that hold no body text (headers, footers,
// tables of styles and lists, field instructions, unknown starred groups) and hidden text
// are passed over.
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/import_sink.h"
#include "io/rtf/rtf_reader_state.h"
#include "platform/base/strings.h"

class CRtfReader {
public:
    CRtfReader();
    ~CRtfReader();
    CRtfReader(const CRtfReader&) = delete;
    CRtfReader& operator=(const CRtfReader&) = delete;

    // A file named in code page 936: 0 when it cannot be opened (nothing sent). Sends the
    // default page setup first. 1 when the text was read to its end, 0 when the import
    // stopped at an error (what came before stays, footnotes and tables included: the end
    // of the input inside a group ends it there).
    int ReadFile(const std::string& path);
    // The bytes of a clipboard block; no page setup.
    int ReadBuffer(const std::uint8_t* data, std::size_t length);

    // Whether the input starts as the RTF this program writes (kOwnRtfHead and a line end).
    static bool IsOwnHead(std::string_view start);

    // Size in twips (from \fs half-points times ten) snapped to the sizes the editor offers.
    static std::uint16_t SnapFontSize(std::int64_t size);

private:
    // ---- the tokenizer ----
    int ReadRawChar();
    int ReadChar();
    void UngetChar(int b);
    long GetInputPos() const;
    void SetInputPos(long pos);

    struct Word {
        std::string name;
        std::int32_t number = 0;
        bool hasNumber = false;
        // The word stands right after its group's opening brace.
        bool opensGroup = false;
        bool Is(const char* w) const { return name == w; }
    };
    // After a backslash. False for a word or number too long, or a backslash that ends the
    // input; the input's end after a word's letters or digits ends the word.
    bool ReadControlWord(Word& word);
    enum Token : int { kTokenFail = -1, kTokenOpen = 1, kTokenClose = 2, kTokenWord = 3, kTokenByte = 4, kTokenQuote = 5 };
    int ReadToken(Word& word, int& byte, bool skipBlanks);
    // Passes over the rest of the group (escaped braces and \bin payloads are not counted).
    int SkipGroup(int consumeClose);
    // Passes over n bytes of binary data as they are, NUL bytes included.
    void SkipBytes(std::int64_t n);
    // Whether the group closes right after the next n bytes (blanks aside): a \bin count
    // that runs past its group or the input is wrong. Reads nothing.
    bool BinaryEndsGroup(std::int64_t n);
    // Up to n bytes as they are (NUL bytes included); how many there were.
    std::size_t ReadBinary(std::uint8_t* to, std::size_t n);
    bool PushGroup();
    bool PopGroup();
    // A character in hex read mode, the first or second of a \'hh escape: the byte goes
    // out after two digits; an escape that is not two digits puts nothing.
    void TakeHexDigit(int byte);
    // Back to normal reading, an escape waiting for its digits dropped.
    void EndHexEscape();
    // A byte of text, in hex read mode a character of its escape.
    void ReadInnerByte(int byte);

    // ---- the main loop and the dispatch ----
    int Parse();
    int DoControlWord();
    int DispatchControlWord(const Word& word);
    // What a destination word names where it opens its group: a group that holds no body
    // text (skipped), or one a reader of its own takes (read); kNone for other words.
    enum class Destination { kNone, kSkipped, kRead };
    static Destination DestinationOf(const std::string& name);
    // After the body: its last paragraph's format when it had no end, then the footnotes.
    void FinishBody();

    // ---- the character path and code pages ----
    int CurrentCodePage() const;
    // A single-byte character of a code page.
    char16_t DecodeByte(int codePage, int byte);
    // Whether a byte starts a two-byte character in the code page.
    static bool IsLeadByte(int codePage, int byte);
    void PutChar(int byte);
    void PutText(const char* cp936);
    // One character by its code (\uN, and single bytes that are no code page 936 text).
    void PutUnicode(char16_t code);
    // A lead byte left without its second byte was a single-byte character: it goes out.
    void FlushLoneByte();

    // ---- formats ----
    // The run's bold, italic, underline and colour to the sink, before a character.
    void HandRunFormat();
    void EndParagraph(bool pageBreak = false);
    // Hands the sink the paragraph format of `g`, the line-spacing code nearest its line
    // spacing (the gap the model adds to each line beside the text's own height).
    void SendParaFormat(const CRtfGroupState& g);

    // ---- font and colour tables ----
    int ReadFontTable();
    // An entry in braces, read to its closing brace, or one without them, read to its
    // semicolon (a closing brace there ends the table and is left in the input). False for
    // an entry that cannot be read, wherever it stopped.
    bool ReadFontEntry(bool braced);
    // Passes over an entry without braces that cannot be read: to its semicolon, or to the
    // brace that begins the next entry or ends the table (left in the input).
    int SkipFontEntry();
    int ReadColorTable();
    // The font text is set in: the group's, else the default one.
    const CRtfReaderFont* CurrentFont() const;

    // ---- revisions ----
    // The authors of \revtbl, one group each ("name;").
    int ReadRevisionTable();
    // The document's author record of a revision author of the file, added when first used.
    std::int16_t RevisionRecord(std::int32_t author);

    // ---- pictures and shapes ----
    int ReadObject();
    int ReadPicture(bool fromShape, std::int32_t width, std::int32_t height, std::uint8_t wrapMode,
                    std::int32_t xOffset);
    // Where and how big a picture in the text stands: its size in twips (0 asks the picture)
    // and its x offset from the left margin (or the centred and right-aligned sentinels).
    struct PictureBox {
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::int32_t xOffset = kImportCentred;
    };
    // The size from \picwgoal and \pichgoal scaled by \picscalex and \picscaley (percent);
    // without goals from \picw and \pich (pixels for bitmaps, 0.01 mm for metafiles).
    PictureBox DisplayBox(int type, std::int32_t picw, std::int32_t pich, std::int32_t goalWidth, std::int32_t goalHeight,
                          std::int32_t scaleX, std::int32_t scaleY) const;
    // The data in hexadecimal up to the group's end, or binaryBytes bytes as they are (when
    // not negative): 1 when it reached the sink, 0 for a type not taken or data that is no
    // picture (the rest of the group is left to the caller), -1 when the input ends.
    int WritePictureFile(int type, bool fromShape, std::int32_t width, std::int32_t height, std::uint8_t wrapMode,
                         std::int32_t xOffset, const PictureBox& box, std::int64_t binaryBytes);
    int ReadShape();

    // ---- tables ----
    // One scan from a \trowd (rtf_table_scan.cpp).
    class TableScan;
    int ScanTable();
    // Whether the last refused scan's record says that a scan from here is refused too;
    // m_nestedRows is then as that scan would leave it.
    bool RecordedRefusal();
    // 0 when the reader stops inside the table, whose rows read so far are placed.
    int BuildTable();
    void SendRowMerges(int row);
    // Every cell's borders, on the columns it spans.
    void SendBorders();

    // ---- footnotes ----
    int ReadFootnote();
    int ImportFootnotes();
    void ImportFootnote(int index);

    // The input: a file, or a buffer.
    std::FILE* m_file = nullptr;
    const std::uint8_t* m_data = nullptr;
    std::size_t m_length = 0;
    std::size_t m_pos = 0;

    CRtfGroupStack m_stack;
    CRtfGroupState m_group;
    CRtfReaderFontList m_fonts;
    std::vector<std::uint32_t> m_colors;

    // The input was written by this program (it starts with kOwnRtfHead): its paragraphs
    // keep the line-spacing code they have always read with.
    bool m_ownWriter = false;
    // The document's code page and default font.
    int m_codePage = 936;
    std::int32_t m_defaultFont = -1;
    // Whether the sink has the group's character format already.
    bool m_formatSent = false;
    // Indents were given since the last paragraph end.
    bool m_paraChanged = false;
    // Text was put since the last paragraph end, in a paragraph of m_tailGroup's format: a
    // file ending without \par keeps its last paragraph's format.
    bool m_tailOpen = false;
    CRtfGroupState m_tailGroup;
    // The single-byte table of m_tableCodePage (bytes 0x80 to 0xFF).
    int m_tableCodePage = 0;
    std::array<char16_t, 128> m_byteTable{};

    // The lead byte of a two-byte character, and the code page it was read in.
    int m_leadByte = 0;
    int m_leadCodePage = 936;
    // The first digit of a \\'hh byte read so far, -1 before it, kHexDamaged after a first
    // character that was no digit.
    static constexpr int kHexDamaged = 16;
    int m_hexHigh = -1;
    bool m_noLeadPending = true;
    // Characters still to skip after \uN: its stand-in for readers without Unicode.
    std::int32_t m_unicodeSkipLeft = 0;

    // The names of the file's revision authors and their records in the document (0: not
    // added yet); whether the sink holds a revision mark.
    std::vector<plat::String> m_revisionAuthors;
    std::vector<std::int16_t> m_revisionRecords;
    bool m_revisionSent = false;
    // A picture was read since the last drawing-object picture group began.
    bool m_shppictTaken = false;

    std::unique_ptr<CRtfTableState> m_table;
    int m_nestedRows = 0;
    CRtfScanRecord m_scanRecord;
    CRtfFootnoteTable m_footnotes;
    // Set while the footnote pass runs, where a footnote word is not read again.
    bool m_inFootnotePass = false;
    // An opening brace was read and nothing after it yet: the next word opens its group.
    bool m_groupOpened = false;
};
