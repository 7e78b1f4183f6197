// Exports of a document whose metafile picture is still playing when the export starts:
// every export draws the picture, not the placeholder that stands for it meanwhile, and a
// picture that cannot be played exports its placeholder as before.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "media/metafile_playback.h"
#include "platform/gfx/bitmap.h"
#include "tests/media/image_object_support.h"
#include "tests/media/wmf_builder.h"

using namespace imagetest;

namespace {

using Data = testsupport::Bytes;

// A placeable metafile of 5760 × 2880 units at 1440 to the inch (384 × 192 pixels) whose
// left half is blue. Before that it paints the whole picture white `slowness` times, which
// makes libwmf take long (about a second for 3,000 at this size). With `cut`, the
// records end before the end record and the metafile cannot be played.
Data SlowWmf(int slowness, bool cut = false)
{
    const int w = 5760, h = 2880;
    Data records;
    auto record = [&](int function, std::initializer_list<int> params) { wmftest::Record(records, function, params); };
    record(0x020B, {0, 0});                 // window origin y, x
    record(0x020C, {h, w});                 // window extent y, x
    record(0x02FC, {0, 0xFFFF, 0x00FF, 0}); // solid brush, white: object 0
    record(0x012D, {0});
    record(0x02FA, {5, 0, 0, 0, 0}); // null pen: object 1
    record(0x012D, {1});
    for (int i = 0; i < slowness; ++i) record(0x041B, {h, w, 0, 0});
    record(0x01F0, {0});                    // the white brush deleted
    record(0x02FC, {0, 0x0000, 0x00FF, 0}); // solid brush, blue: object 0 again
    record(0x012D, {0});
    record(0x041B, {h, w / 2, 0, 0}); // rectangle bottom, right, top, left
    if (cut) records.resize(records.size() / 2);
    else record(0x0000, {});
    return wmftest::PlaceableWmf(w, h, 1440, records);
}

std::string WriteWmf(const std::string& name, const Data& bytes)
{
    const fs::path path = Scratch() / name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

// Nothing is waited for at a load or a repaint, as on a machine too busy to play a
// metafile within those waits: the picture is still playing when the export starts.
class NoWaits {
public:
    NoWaits() : m_old(GetMetafileWaits()) { SetMetafileWaits({std::chrono::milliseconds(0), std::chrono::milliseconds(0)}); }
    ~NoWaits() { SetMetafileWaits(m_old); }
    NoWaits(const NoWaits&) = delete;
    NoWaits& operator=(const NoWaits&) = delete;

private:
    MetafileWaits m_old;
};

int Shell(const std::string& command)
{
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << command;
    return status;
}

// A picture file of any kind ImageMagick reads, as a bitmap.
std::unique_ptr<plat::Bitmap> ReadPicture(const std::string& path)
{
    const std::string png = path + ".png";
    if (Shell(std::string(QUILN_CONVERT) + " '" + path + "' '" + png + "'") != 0) return nullptr;
    return plat::Bitmap::LoadPng(plat::Utf8ToUtf16(png));
}

// The JPEG data of the first picture group of an RTF file.
Data RtfPicture(const std::string& rtf)
{
    const std::string mark = "\\jpegblip";
    Data jpeg;
    size_t at = rtf.find(mark);
    if (at == std::string::npos) return jpeg;
    auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    int high = -1;
    for (at += mark.size(); at < rtf.size() && rtf[at] != '}'; ++at) {
        const char c = rtf[at];
        if (!std::isxdigit(static_cast<unsigned char>(c))) continue;
        if (high < 0) {
            high = nibble(c);
        } else {
            jpeg.push_back(static_cast<std::uint8_t>(high << 4 | nibble(c)));
            high = -1;
        }
    }
    return jpeg;
}

struct PixelCounts {
    int blue = 0; // the picture's left half
    int grey = 0; // the placeholder's frame and diagonals
};

PixelCounts Count(const plat::Bitmap& picture)
{
    PixelCounts counts;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const plat::ColorRef c = picture.GetPixel(x, y);
            const int r = plat::RValue(c), g = plat::GValue(c), b = plat::BValue(c);
            if (b > 180 && r < 80 && g < 80) ++counts.blue;
            if (std::abs(r - 128) < 48 && std::abs(g - 128) < 48 && std::abs(b - 128) < 48) ++counts.grey;
        }
    return counts;
}

// Each export of a fresh document with the picture, run at once: the written picture
// (the PDF's first page, the HTML pages' picture files, the RTF's picture) read back.
struct ExportCase {
    const char* name;
    std::function<std::unique_ptr<plat::Bitmap>(ShownDoc& d, const fs::path& dir)> exportIt;
};

const ExportCase kExports[] = {
    {"PDF",
     [](ShownDoc& d, const fs::path& dir) -> std::unique_ptr<plat::Bitmap> {
         const std::string pdf = (dir / "doc.pdf").string();
         if (d.doc.ExportPdf(plat::Utf8ToUtf16(pdf)) != 1) return nullptr;
         if (Shell(std::string(QUILN_PDFTOPPM) + " -r 96 -png -f 1 -l 1 -singlefile '" + pdf + "' '" +
                   (dir / "page").string() + "'") != 0)
             return nullptr;
         return plat::Bitmap::LoadPng(plat::Utf8ToUtf16((dir / "page.png").string()));
     }},
    {"HTML",
     [](ShownDoc& d, const fs::path& dir) -> std::unique_ptr<plat::Bitmap> {
         if (d.doc.ExportHtml(plat::Utf8ToUtf16((dir / "page.htm").string())) != 1) return nullptr;
         return ReadPicture((dir / "page.files" / "page-0000.jpg").string());
     }},
    {"UTF-16 HTML",
     [](ShownDoc& d, const fs::path& dir) -> std::unique_ptr<plat::Bitmap> {
         if (d.doc.ExportEHtml(plat::Utf8ToUtf16((dir / "wide.htm").string()),
                               plat::Utf8ToUtf16((dir / "list.txt").string())) != 1)
             return nullptr;
         return ReadPicture((dir / "wide-0000.jpg").string());
     }},
    {"RTF",
     [](ShownDoc& d, const fs::path& dir) -> std::unique_ptr<plat::Bitmap> {
         const std::string rtf = (dir / "doc.rtf").string();
         if (d.doc.ExportRtf(plat::Utf8ToUtf16(rtf)) != 1) return nullptr;
         const Data jpeg = RtfPicture(imagetest::Bytes(rtf));
         const std::string path = (dir / "rtf.jpg").string();
         std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()),
                                                     static_cast<std::streamsize>(jpeg.size()));
         return ReadPicture(path);
     }},
};

void ExportRightAfterInserting(const std::string& wmf, const std::function<void(const PixelCounts&)>& check)
{
    for (const ExportCase& c : kExports) {
        SCOPED_TRACE(c.name);
        const NoWaits noWaits;
        const fs::path dir = Scratch() / ("export-" + fs::path(wmf).stem().string() + "-" + c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        ShownDoc d;
        d.Insert(wmf);
        const std::unique_ptr<plat::Bitmap> written = c.exportIt(d, dir);
        ASSERT_NE(written, nullptr);
        check(Count(*written));
    }
}

TEST(ImageExport, APictureStillPlayingIsExportedPlayed)
{
    // 1440 × 720 twips: 96 × 48 pixels, its blue half 48 × 48.
    ExportRightAfterInserting(WriteWmf("slow.wmf", SlowWmf(3000)), [](const PixelCounts& counts) {
        EXPECT_GT(counts.blue, 1800);
        EXPECT_LT(counts.grey, 20);
    });
}

TEST(ImageExport, APictureThatCannotBePlayedIsExportedAsItsPlaceholder)
{
    ExportRightAfterInserting(WriteWmf("cut.wmf", SlowWmf(3000, true)), [](const PixelCounts& counts) {
        EXPECT_EQ(counts.blue, 0);
        EXPECT_GT(counts.grey, 150);
    });
}

} // namespace
