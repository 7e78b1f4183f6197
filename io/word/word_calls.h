// The calls the Word reader program sends back to the editor, one record each, in the
// order the import sink is to receive them. The reader (a separate process that runs the
// Word decoding library) writes them with CWordCallWriter to its standard output; the
// editor reads them with ReadWordCalls, which checks the whole stream before any call
// reaches the document, and replays them with ReplayWordCalls.
//
// A record is one byte of operation, a 32-bit little-endian payload length and the
// payload; the stream ends with one kEnd record carrying the reader's outcome.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/table_values.h"
#include "platform/base/strings.h"

enum class WordOp : std::uint8_t {
    kPageSetup = 1,
    kSetParaFormat,
    kEndParagraph,
    kSetFonts,
    kSetFontSize,
    kSetCharPosition,
    kInsertText,
    kInsertTextA,
    kInsertFieldText,
    kInsertDate,
    kInsertPictureFile,
    kInsertPicture,
    kBeginTable,
    kMergeRowCells,
    kSetTableCell,
    kEndTable,
    kEnd,
    kSetCellBorders,  // after kEnd, so that the earlier calls keep their numbers
};

// How the reader's run ended, the payload of kEnd.
enum class WordOutcome : std::uint8_t { kDecoded = 0, kEncrypted = 1, kNotWord = 2 };

// Bounds the reader keeps and the check holds it to.
inline constexpr std::size_t kWordMaxFaceChars = 64;
inline constexpr std::size_t kWordMaxTextUnits = 1 << 16; // per text record
inline constexpr std::size_t kWordMaxPictureName = 64;
inline constexpr std::int32_t kWordMaxTwips = 20 * 31680; // twenty pages of 22 inches

class CWordCallWriter {
public:
    void PageSetup(std::int32_t paperWidth, std::int32_t paperHeight, std::int32_t left, std::int32_t right,
                   std::int32_t top, std::int32_t bottom);
    // lineSpacing and multiple as the file gives them (see ImportLineSpacingCode).
    void SetParaFormat(std::int32_t firstIndent, std::int32_t leftIndent, std::int32_t rightIndent,
                       std::uint8_t alignment, std::int32_t lineSpacing, std::uint8_t multiple);
    void EndParagraph();
    void SetFonts(const plat::String& chineseFace, const plat::String& westernFace, std::uint16_t size,
                  std::uint8_t bold, std::uint8_t italic, std::uint8_t underline, std::int32_t color,
                  std::uint8_t position, std::uint8_t westernKind);
    void SetFontSize(std::uint16_t size);
    void SetCharPosition(std::uint8_t position);
    // Characters are gathered and written as one record per run.
    void InsertText(char16_t c);
    void InsertTextA(const std::string& text);
    void InsertFieldText(const std::string& text);
    void InsertDate();
    // `name` is the picture's file name in the reader's folder (no folder part).
    void InsertPictureFile(const std::string& name, std::int32_t width, std::int32_t height);
    void InsertPicture(const std::string& name, std::int32_t width, std::int32_t height, std::uint8_t wrapMode,
                       std::int32_t xOffset);
    void BeginTable(int rows, const std::vector<std::int32_t>& widths);
    void MergeRowCells(int row, const std::vector<std::uint8_t>& flags);
    void SetTableCell(int row, int column, std::uint8_t alignment, std::uint8_t verticalAlignment,
                      std::uint8_t mergeUp);
    // A cell's borders (top, left, bottom, right) over its row and columns first .. last - 1.
    void SetCellBorders(int row, int first, int last, const std::array<CWrittenBorder, 4>& borders);
    void EndTable();
    void End(WordOutcome outcome);

    // The bytes written so far; Take hands them over and starts again.
    std::vector<std::uint8_t> Take();
    // Writes what is gathered to a file descriptor once it passes `threshold` bytes.
    void FlushTo(int fd, std::size_t threshold);

private:
    void FlushText();
    void Begin(WordOp op);
    void Finish();
    void U8(std::uint8_t v) { m_out.push_back(v); }
    void U16(std::uint16_t v);
    void I32(std::int32_t v);
    void Text16(const plat::String& s);

    std::vector<std::uint8_t> m_out;
    std::size_t m_recordStart = 0;
    plat::String m_text;
};

// One call as read back.
struct WordCall {
    WordOp op = WordOp::kEnd;
    std::vector<std::int32_t> numbers; // the fixed fields, widths or flags in order
    plat::String text;                 // kInsertText; the Chinese face of kSetFonts
    plat::String text2;                // the Western face of kSetFonts
    std::string bytes;                 // kInsertTextA, kInsertFieldText; the picture's path
};

struct WordCalls {
    WordOutcome outcome = WordOutcome::kNotWord;
    std::vector<WordCall> calls;
};

// Reads and checks a whole stream: every record's operation and length, every number in
// its range, every table call inside a table and within its rows and columns, every
// picture a plain file name naming a regular file in `folder` (ending in '/'; a picture
// name becomes the full path), and one kEnd record last. nullopt and the reason when any
// of it fails; the stream is then taken as a whole or not at all.
std::optional<WordCalls> ReadWordCalls(const std::vector<std::uint8_t>& stream, const std::string& folder,
                                       std::string* why = nullptr);
