// The JPEG codec of the raster image: reads and writes JPEG files through the IJG library
// interface (libjpeg 6b, as libjpeg-turbo provides it).
// A codec object lives for one read or write; the raster image takes the result over.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "media/raster_image.h"

class CJpegCodec : public CRasterImage {
public:
    CJpegCodec() : CRasterImage(kFormatJpeg) {}
    ~CJpegCodec() override;

    // True, or false with the last error set; nothing is thrown.
    bool Read(CRasterImageFile& stream);
    bool Write(CRasterImageFile& stream);
};

// Whether the library takes 32-bit rows as they are (libjpeg-turbo's extended colour spaces).
bool JpegWritesPixelRows();

// 32-bit pixels (0xAARRGGBB in native order, top row first) written as a 24-bit colour JPEG
// at the quality, read straight from their rows: the very file their 24-bit copy gives,
// without the copy. False, with `error` set, when the library cannot (JpegWritesPixelRows)
// or the writing failed.
bool WriteJpegPixels(CRasterImageFile& stream, std::int32_t width, std::int32_t height, const std::uint32_t* pixels,
                     std::size_t strideBytes, int quality, std::string& error);
