// Pictures: a \pict group's PNG, JPEG, WMF, EMF or device-independent bitmap, in hex or as
// \bin data, written to a temporary file the sink takes, at the size its goals and scales
// give; of an \object, its first picture (the one its result shows). Pictures of other
// types (Mac PICT, device-dependent bitmaps, OS/2 metafiles) and an object's own data are
// passed over. Data that is no picture (a digit short, cut by a word or a group, a \bin
// count past its group) drops that picture alone: its group is passed over by its braces.
#include "io/rtf/rtf_reader.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "document/import_sink.h"
#include "io/rtf/rtf_reader_internal.h"
#include "platform/base/byte_order.h"
#include "platform/base/strings.h"
#include "platform/base/system.h"

using rtfread::ClampNumber;
using rtfread::HexValue;

namespace {

// A device-independent bitmap in RTF is its info header, colours and bits; the picture
// readers want the file header before them.
constexpr std::size_t kBmpFileHeaderBytes = 14;
constexpr std::size_t kBmpInfoHeaderBytes = 40;

// Fills the file header at the front of `head`, whose info header (after it) holds the
// `have` first bytes of the bitmap. False when those bytes are no info header.
bool CompleteBmpFileHeader(std::array<std::uint8_t, kBmpFileHeaderBytes + kBmpInfoHeaderBytes>& head, std::size_t have,
                           long fileBytes)
{
    const std::uint8_t* info = head.data() + kBmpFileHeaderBytes;
    if (have < 12 || fileBytes < 0) return false;
    const std::uint32_t infoBytes = plat::LoadU32(info);
    const bool core = infoBytes == 12;
    if (!core && (infoBytes < kBmpInfoHeaderBytes || have < kBmpInfoHeaderBytes || infoBytes > 1024)) return false;
    const std::uint32_t bits = plat::LoadU16(info + (core ? 10 : 14));
    std::uint64_t colors = core ? 0 : plat::LoadU32(info + 32);
    if (bits <= 8 && (colors == 0 || colors > (1u << bits))) colors = 1u << bits;
    std::uint64_t offset = kBmpFileHeaderBytes + infoBytes + colors * (core ? 3 : 4);
    // The three colour masks of a 40-byte header stand after it.
    if (!core && infoBytes == kBmpInfoHeaderBytes && plat::LoadU32(info + 16) == 3) offset += 12;
    if (offset > static_cast<std::uint64_t>(fileBytes)) return false;
    plat::StoreU16(head.data(), 0x4D42);  // "BM"
    plat::StoreU32(head.data() + 2, static_cast<std::uint32_t>(std::min<long>(fileBytes, INT32_MAX)));
    plat::StoreU32(head.data() + 6, 0);
    plat::StoreU32(head.data() + 10, static_cast<std::uint32_t>(offset));
    return true;
}

} // namespace

int CRtfReader::ReadObject()
{
    int depth = 1;
    bool taken = false;
    for (;;) {
        Word word;
        int byte = 0;
        const int token = ReadToken(word, byte, false);
        if (token == kTokenFail) return 0;
        if (token == kTokenOpen) {
            ++depth;
            if (!PushGroup()) return 0;
        } else if (token == kTokenClose) {
            --depth;
            if (!PopGroup()) return 0;
            // The object ends with its own group; what follows it in the enclosing group
            // is read as usual.
            if (depth <= 0) return 1;
        } else if (token == kTokenWord && word.Is("pict") && !taken) {
            taken = true;
            if (!ReadPicture(false, 0, 0, 0, 0)) return 0;
        } else if (token == kTokenQuote) {
            ReadRawChar(); // the quote; its digits pass as bytes
        }
    }
}

int CRtfReader::ReadPicture(bool fromShape, std::int32_t width, std::int32_t height, std::uint8_t wrapMode,
                            std::int32_t xOffset)
{
    std::int32_t picw = 0, pich = 0, goalWidth = 0, goalHeight = 0, scaleX = 100, scaleY = 100;
    int type = 0;
    bool taken = false;
    // The data, hexadecimal from the byte given or binary of the length given.
    auto takeData = [&](std::int64_t binaryBytes) {
        PictureBox box;
        if (!fromShape) {
            width = picw;
            height = pich;
            box = DisplayBox(type, picw, pich, goalWidth, goalHeight, scaleX, scaleY);
        }
        taken = true;
        return WritePictureFile(type, fromShape, width, height, wrapMode, xOffset, box, binaryBytes);
    };
    // Binary data: a picture of a known type is taken from it, any other passed over. A
    // count that runs past the group's end (or the file's) counts no payload: the picture
    // is dropped and its group read on from there as its braces say.
    auto takeBinary = [&](const Word& bin) {
        const std::int64_t length = std::max(bin.number, 0);
        if (!BinaryEndsGroup(length)) {
            taken = true;
            return true;
        }
        if (!taken) return takeData(length) >= 0;
        SkipBytes(length);
        return true;
    };
    for (;;) {
        const int c = ReadChar();
        if (c == 0) return 0;
        if (c == '\\') {
            Word word;
            if (!ReadControlWord(word)) return 0;
            if (word.Is("pngblip")) type = 1;
            else if (word.Is("jpegblip")) type = 2;
            else if (word.Is("wmetafile")) type = 4;
            else if (word.Is("emfblip")) type = 5;
            else if (word.Is("dibitmap")) type = 6;
            else if (word.Is("picw")) picw = word.number;
            else if (word.Is("pich")) pich = word.number;
            else if (word.Is("picwgoal")) goalWidth = word.number;
            else if (word.Is("pichgoal")) goalHeight = word.number;
            else if (word.Is("picscalex") && word.number > 0) scaleX = word.number;
            else if (word.Is("picscaley") && word.number > 0) scaleY = word.number;
            else if (word.Is("bin") && !takeBinary(word)) return 0;
        } else if (c == '{') {
            // A group of its own: passed over, unless it holds the binary data.
            const int next = ReadChar();
            if (next == 0) return 0;
            if (next == '}') continue;
            if (next == '\\') {
                Word word;
                if (!ReadControlWord(word)) return 0;
                if (word.Is("bin") && !takeBinary(word)) return 0;
            } else {
                UngetChar(next);
            }
            if (!SkipGroup(1)) return 0;
        } else if (c == '}') {
            if (!taken) return 0;
            UngetChar(c);
            return 1;
        } else if (!taken) {
            UngetChar(c);
            const int written = takeData(-1);
            if (written < 0) return 0;
            if (written == 0 && !SkipGroup(0)) return 0;
        }
    }
}

CRtfReader::PictureBox CRtfReader::DisplayBox(int type, std::int32_t picw, std::int32_t pich, std::int32_t goalWidth,
                                               std::int32_t goalHeight, std::int32_t scaleX, std::int32_t scaleY) const
{
    PictureBox box;
    std::int64_t w = 0, h = 0;
    if (goalWidth > 0 && goalHeight > 0) {
        w = goalWidth;
        h = goalHeight;
    } else if (picw > 0 && pich > 0) {
        // Metafiles give their extent in hundredths of a millimetre, bitmaps in pixels.
        const bool metafile = type == 4 || type == 5;
        w = metafile ? std::int64_t(picw) * 1440 / 2540 : std::int64_t(picw) * 1440 / 96;
        h = metafile ? std::int64_t(pich) * 1440 / 2540 : std::int64_t(pich) * 1440 / 96;
    }
    box.width = ClampNumber(w * scaleX / 100);
    box.height = ClampNumber(h * scaleY / 100);
    if (box.width <= 0 || box.height <= 0) box.width = box.height = 0;
    // The picture stands where its paragraph's alignment puts it.
    box.xOffset = m_group.alignment == 3 ? kImportCentred : m_group.alignment == 2 ? kImportRightAligned : 0;
    return box;
}

int CRtfReader::WritePictureFile(int type, bool fromShape, std::int32_t width, std::int32_t height,
                                 std::uint8_t wrapMode, std::int32_t xOffset, const PictureBox& box,
                                 std::int64_t binaryBytes)
{
    // A device-independent bitmap is the bare info header and bits, which the BMP reader takes.
    const char* ext = type == 1   ? ".png"
                      : type == 2 ? ".jpg"
                      : type == 4 ? ".wmf"
                      : type == 5 ? ".emf"
                      : type == 6 ? ".bmp"
                                  : nullptr;
    const std::string path = ext ? plat::TempDirUtf8() + plat::Utf16ToUtf8(plat::NewGuid()) + ext : std::string();
    std::FILE* out = ext ? std::fopen(path.c_str(), "w+b") : nullptr;
    if (!out) {
        // Binary data is passed over here, so that its bytes are never read as RTF.
        if (binaryBytes > 0) SkipBytes(binaryBytes);
        return 0;
    }
    // A picture that cannot be finished is closed and its file removed.
    auto fail = [&](int result) {
        std::fclose(out);
        std::remove(path.c_str());
        return result;
    };
    // A metafile's extent in hundredths of a millimetre becomes its placeable header; one
    // the file gives none keeps the size its own window gives it.
    if (type == 4 && width > 0 && height > 0) {
        const auto w16 = static_cast<std::uint16_t>(width), h16 = static_cast<std::uint16_t>(height);
        const std::uint8_t header[22] = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0,
                                         static_cast<std::uint8_t>(w16), static_cast<std::uint8_t>(w16 >> 8),
                                         static_cast<std::uint8_t>(h16), static_cast<std::uint8_t>(h16 >> 8),
                                         0xEC, 0x09, 0, 0, 0, 0, 0, 0};
        if (std::fwrite(header, 1, sizeof header, out) != sizeof header) return fail(0);
    }
    // A bitmap's file header, written once the data's start says where its bits begin.
    std::array<std::uint8_t, kBmpFileHeaderBytes + kBmpInfoHeaderBytes> bmpHead{};
    std::size_t bmpHeadUsed = 0;
    if (type == 6 && std::fwrite(bmpHead.data(), 1, kBmpFileHeaderBytes, out) != kBmpFileHeaderBytes) return fail(0);
    auto put = [&](const std::uint8_t* bytes, std::size_t n) {
        if (type == 6)
            for (std::size_t k = 0; k < n && bmpHeadUsed < kBmpInfoHeaderBytes; ++k)
                bmpHead[kBmpFileHeaderBytes + bmpHeadUsed++] = bytes[k];
        return std::fwrite(bytes, 1, n, out) == n;
    };
    std::uint8_t buffer[4096];
    if (binaryBytes >= 0) {
        // The payload as it stands, read whole even when it cannot be written; a file cut
        // short ends the import.
        bool written = true;
        while (binaryBytes > 0) {
            const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(binaryBytes, sizeof buffer));
            const std::size_t got = ReadBinary(buffer, want);
            if (got == 0) return fail(-1);
            if (written && !put(buffer, got)) written = false;
            binaryBytes -= static_cast<std::int64_t>(got);
        }
        if (!written) return fail(0);
    } else {
        std::size_t used = 0;
        int high = -1;
        for (;;) {
            const int c = ReadChar();
            if (c == 0) return fail(-1);
            if (c == '}' || c == '{' || c == '\\') {
                // Data one digit short, or cut by a group or a word, is no picture: it is
                // dropped, and the caller passes over the rest of its group as the braces
                // say, so that nothing after it is lost.
                UngetChar(c);
                if (c != '}' || high >= 0) return fail(0);
                break;
            }
            const int v = HexValue(c);
            if (v < 0) continue;
            if (high < 0) {
                high = v;
                continue;
            }
            buffer[used++] = static_cast<std::uint8_t>(high * 16 + v);
            high = -1;
            if (used == sizeof buffer) {
                if (!put(buffer, used)) return fail(0);
                used = 0;
            }
        }
        if (used && !put(buffer, used)) return fail(0);
    }
    if (type == 6) {
        const long fileBytes = std::ftell(out);
        if (!CompleteBmpFileHeader(bmpHead, bmpHeadUsed, fileBytes) || std::fseek(out, 0, SEEK_SET) != 0 ||
            std::fwrite(bmpHead.data(), 1, kBmpFileHeaderBytes, out) != kBmpFileHeaderBytes)
            return fail(0);
    }
    std::fclose(out);
    m_shppictTaken = true;
    const std::string path936 = plat::Utf16ToCp936(plat::Utf8ToUtf16(path));
    if (fromShape)
        ImportInsertPicture(path936, width, height, wrapMode, xOffset);
    else
        ImportInsertPictureFile(path936, box.width, box.height, box.xOffset);
    return 1;
}
