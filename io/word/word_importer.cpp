/*
 * Runs the separate reader program on a private copy of the input and turns its checked output
 * into a change to the document. PrepareImport copies the stream to a uniquely named file beside a
 * new folder in the temporary directory, runs the reader on both paths under m_limits, and keeps
 * in m_prepared the calls ReadWordCalls accepts; the folder holds the picture files those calls
 * name. Import, which needs a successful PrepareImport first, replays the calls into the sink,
 * then Clear drops them and removes the folder. Each refusal also goes through Clear, so
 * m_prepared and m_folder are set only between a successful prepare and its import.
 */
#include "io/word/word_importer.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "document/import_sink.h"
#include "platform/base/system.h"
#include "platform/file/file.h"
#include "platform/gfx/font_families.h"
#include "platform/ui/message_box.h"

namespace {

constexpr std::uint8_t kCompoundFileSignature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Removes the folder of one read with the files in it (the reader makes no subfolders;
// anything else there is left and the folder with it).
void RemoveReadFolder(const std::string& folder)
{
    // An empty name would make every path below relative to the working directory, so nothing is
    // touched.
    if (folder.empty()) return;
    if (DIR* dir = ::opendir(folder.c_str())) {
        // Only the names directly in the folder are unlinked; rmdir afterwards fails and leaves
        // the folder when anything could not be removed.
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            ::unlink((folder + name).c_str());
        }
        ::closedir(dir);
    }
    ::rmdir(folder.c_str());
}

bool CopyToFile(plat::Stream& in, const std::string& path)
{
    // O_EXCL makes the copy fail rather than write into a file that already exists at the path;
    // 0600 keeps it readable by this user alone.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::uint8_t buffer[65536];
    bool ok = true;
    // A read of 0 ends the copy; each chunk is written in a loop because write may take only part
    // of it.
    for (std::size_t n; ok && (n = in.Read(buffer, sizeof buffer)) > 0;) {
        for (std::size_t done = 0; done < n;) {
            const ssize_t w = ::write(fd, buffer + done, n - done);
            // An interrupted write is retried with the same remaining bytes.
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            done += static_cast<std::size_t>(w);
        }
    }
    // A failed close also fails the copy, since buffered data may not have reached the file.
    return ::close(fd) == 0 && ok;
}

} // namespace

bool CWordImporter::Recognises(std::span<const std::uint8_t> head) const
{
    // Only the first eight bytes are compared, so a shorter head is never recognised.
    return head.size() >= sizeof kCompoundFileSignature &&
           std::equal(std::begin(kCompoundFileSignature), std::end(kCompoundFileSignature), head.begin());
}

plat::ProgramLimits CWordImporter::DefaultLimits()
{
    plat::ProgramLimits limits;
    // 30 seconds of CPU, 1 GiB of address space, 60 seconds of waiting and 256 MiB of output; a
    // run past any of them does not succeed.
    limits.cpuTime = std::chrono::seconds(30);
    limits.addressSpace = std::uint64_t(1) << 30;
    limits.wait = std::chrono::seconds(60);
    limits.maxOutput = std::size_t(256) << 20;
    return limits;
}

std::string CWordImporter::ReaderPath()
{
    // The address of this static lies inside this library, so ModuleDir finds the library's own
    // folder rather than the executable's.
    static const char anchor = 0;
    return plat::Utf16ToUtf8(plat::ModuleDir(&anchor)) + "/quiln-word-reader";
}

void CWordImporter::Clear()
{
    // The calls go first; the folder that their picture paths point into is removed after them.
    m_prepared.reset();
    RemoveReadFolder(m_folder);
    m_folder.clear();
}

bool CWordImporter::PrepareImport(plat::Stream& in)
{
    // Drops any earlier prepared read and its folder, so only one read's files exist at a time.
    Clear();
    const auto* file = dynamic_cast<const plat::File*>(&in);
    // Only a stream that is a file has a path to name in the password message; otherwise the
    // message starts with an empty string.
    const plat::String shownPath = file ? file->GetPath() : plat::String();
    const std::string base = plat::TempDirUtf8() + "word-" + plat::Utf16ToUtf8(plat::NewGuid());
    const std::string input = base + ".doc";
    // The trailing '/' lets picture names and the folder be joined by plain concatenation, here
    // and in the reader.
    m_folder = base + "/";
    bool ok = ::mkdir(m_folder.c_str(), 0700) == 0 && CopyToFile(in, input);
    // The caller's stream is put back at its start whether or not the copy worked.
    in.Seek(0, plat::Stream::kBegin);
    if (ok) {
        // The reader gets the input file and the folder for its pictures; its whole standard
        // output comes back in run.output.
        const plat::CapturedRun run = plat::RunProgramCaptured({ReaderPath(), input, m_folder}, m_limits);
        ok = run.Succeeded();
        // Output of a run that crashed, was killed or exceeded a limit is never read; a stream
        // that fails any check leaves m_prepared empty.
        if (ok) m_prepared = ReadWordCalls(run.output, m_folder);
    }
    ::unlink(input.c_str());
    // The input copy is already gone; the folder stays because the prepared calls name pictures in
    // it until Import.
    if (m_prepared && m_prepared->outcome == WordOutcome::kDecoded) return true;
    // A stream that decoded as encrypted is the only refusal with its own message; a failed run, a
    // rejected stream or a non-Word outcome all show the generic one.
    const bool encrypted = m_prepared && m_prepared->outcome == WordOutcome::kEncrypted;
    Clear();
    if (encrypted) plat::MessageBox(shownPath + u"文件有密码保护，打开失败。");
    else plat::MessageBox(u"非法文件");
    return false;
}

bool CWordImporter::Import(CQlDoc& doc, plat::Stream&, ImportMode mode)
{
    // Without a successful PrepareImport nothing changes; the passed stream is not read here,
    // since the calls were taken from the reader's copy.
    if (!m_prepared) return false;
    PrepareImportSink(doc, mode);
    // A table or picture at the start of a paragraph stands where the paragraph begins, and
    // the text after it goes on below it, as in the program that wrote the file.
    ImportPlaceAtParagraphStart(true);
    // The sink must be prepared before the replay and flushed after it; only then is the folder
    // with the pictures removed by Clear.
    ReplayWordCalls(m_prepared->calls);
    ImportFlush();
    ResetImportSink();
    Clear();
    return true;
}

void ReplayWordCalls(const std::vector<WordCall>& calls)
{
    // Inside a table the sink refused, table calls are dropped until its end.
    bool refusedTable = false;
    // A paragraph's line spacing is set against the size of its text at its end, as the RTF
    // reader does; the last run's size stands for it.
    std::uint16_t runSize = 210;
    // The last kSetParaFormat's spacing, kept so that the paragraph's end can apply it again
    // against the size its text ended with.
    std::int32_t lineSpacing = 0;
    bool lineMultiple = true;
    // The fixed indexes below rest on ReadWordCalls having checked each record's number count and
    // ranges.
    for (const WordCall& c : calls) {
        const auto& n = c.numbers;
        const auto u8 = [&](std::size_t i) { return static_cast<std::uint8_t>(n[i]); };
        switch (c.op) {
        case WordOp::kPageSetup:
            ImportPageSetup(n[0], n[1], n[2], n[3], n[4], n[5]);
            break;
        case WordOp::kSetParaFormat:
            lineSpacing = n[4];
            lineMultiple = n[5] != 0;
            // For example a paragraph set while runSize is 210 and ended after a kSetFontSize of
            // 280 is first coded against 210, then set again against 280 at kEndParagraph.
            ImportSetParaFormat(n[0], n[1], n[2], u8(3), ImportLineSpacingCode(runSize, lineSpacing, lineMultiple));
            break;
        case WordOp::kEndParagraph:
            ImportSetLineSpacing(ImportLineSpacingCode(runSize, lineSpacing, lineMultiple));
            ImportEndParagraph();
            break;
        case WordOp::kSetFonts:
            // The numbers of kSetFonts are size, bold, italic, underline, colour, position and the
            // Western face's kind, in that order.
            runSize = static_cast<std::uint16_t>(n[0]);
            // The font table's kind of face stands in for a face this machine lacks.
            ImportSetFonts(c.text, plat::FaceForKind(c.text2, static_cast<plat::FaceKind>(n[6] <= 5 ? n[6] : 0)), runSize, u8(1), u8(2), u8(3), n[4], u8(5));
            break;
        case WordOp::kSetFontSize:
            runSize = static_cast<std::uint16_t>(n[0]);
            ImportSetFontSize(runSize);
            break;
        case WordOp::kSetCharPosition:
            ImportSetCharPosition(u8(0));
            break;
        case WordOp::kInsertText:
            ImportInsertText(c.text);
            break;
        case WordOp::kInsertTextA:
            ImportInsertTextA(c.bytes);
            break;
        case WordOp::kInsertFieldText:
            ImportInsertFieldText(c.bytes);
            break;
        case WordOp::kInsertDate:
            ImportInsertDate();
            break;
        case WordOp::kInsertPictureFile:
            ImportInsertPictureFile(c.bytes, n[0], n[1]);
            break;
        case WordOp::kInsertPicture:
            ImportInsertPicture(c.bytes, n[0], n[1], u8(2), n[3]);
            break;
        case WordOp::kBeginTable:
            // n[0] and n[1] go to the sink as they are; the widths are the numbers from index 2
            // on.
            refusedTable = !ImportBeginTable(n[0], n[1], std::span<const std::int32_t>(n).subspan(2));
            // A Word row is as high as its text: it is padded by its rules alone.
            if (!refusedTable) ImportSetRowPadding(0);
            break;
        case WordOp::kMergeRowCells:
            if (!refusedTable) {
                std::vector<std::uint8_t> flags;
                // n[0] is the row; every number after it is one column's merge flag.
                for (std::size_t i = 1; i < n.size(); ++i) flags.push_back(u8(i));
                ImportMergeRowCells(n[0], flags);
            }
            break;
        case WordOp::kSetTableCell:
            if (!refusedTable) ImportSetTableCell(n[0], n[1], u8(2), u8(3), u8(4));
            break;
        case WordOp::kSetCellBorders:
            if (!refusedTable) {
                std::array<CWrittenBorder, 4> borders;
                // After row, first and last, each side takes three numbers, kind, width and
                // colour, in the order top, left, bottom, right: side 0 at 3 to 5, side 3 at 12 to
                // 14.
                for (std::size_t side = 0; side < 4; ++side) {
                    borders[side].kind = static_cast<CWrittenBorder::Kind>(n[3 + 3 * side]);
                    borders[side].width = n[4 + 3 * side];
                    borders[side].colour = n[5 + 3 * side];
                }
                ImportSetCellBorders(n[0], n[1], n[2], borders);
            }
            break;
        case WordOp::kEndTable:
            if (!refusedTable) ImportEndTable();
            // The next table starts unrefused whether or not this one was refused.
            refusedTable = false;
            break;
        case WordOp::kEnd:
            break;
        }
    }
}

CWordImporter& RegisterWordImporter()
{
    // The importer is constructed once per process; each call registers that same object again.
    static CWordImporter importer;
    RegisterDocImporter(&importer);
    return importer;
}
