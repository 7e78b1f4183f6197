/*
 * Saves pages as JPEG files. When the library takes 32-bit rows directly, the pixels are written
 * straight into a replacing file, and it is committed only when the write succeeded; otherwise the
 * pixels are copied into a raster image, which saves itself.
 */
#include "media/jpeg_file_saver.h"

#include <string>

#include "media/image_stream.h"
#include "media/jpeg_codec.h"
#include "media/raster_image.h"
#include "platform/gfx/bitmap.h"

CJpegFileSaver::~CJpegFileSaver() = default;

bool CJpegFileSaver::SavePixels(const plat::String& path, std::int32_t width, std::int32_t height,
                                const std::uint32_t* pixels, std::size_t strideBytes)
{
    if (JpegWritesPixelRows()) {
        // Straight from the rows: a page at a printer's resolution is tens of megabytes,
        // and its 24-bit copy would be most of that again.
        if (!pixels || width < 1 || height < 1 || strideBytes / 4 < std::size_t(width) || strideBytes % 4 != 0)
            return false;
        plat::ReplacingFile out;
        if (!out.Open(path)) return false;
        bool ok;
        {
            // The stream lives in its own block, so it is gone before `Commit` runs.
            CRasterImageFile stream(out.Stdio());
            std::string error;
            ok = WriteJpegPixels(stream, width, height, pixels, strideBytes, CRasterImage::kDefaultJpegQuality, error);
        }
        return ok && out.Commit(m_durability);
    }
    CRasterImage image(kFormatBmp);
    if (!image.FromPixels(width, height, pixels, strideBytes)) return false;
    return SaveImage(path, image);
}

bool CJpegFileSaver::SaveBitmap(const plat::String& path, const plat::Bitmap* bitmap)
{
    if (!bitmap || bitmap->Width() < 1 || bitmap->Height() < 1) return false;
    // `Row(0)` is passed as the start of the pixel rows, with the bitmap's own stride.
    return SavePixels(path, bitmap->Width(), bitmap->Height(), bitmap->Row(0), BitmapStrideBytes(*bitmap));
}

bool CJpegFileSaver::SaveImage(const plat::String& path, CRasterImage& image)
{
    return image.SaveFile(path, kFormatJpeg, m_durability);
}
