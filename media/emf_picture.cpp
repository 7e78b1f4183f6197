/*
 * Checks an EMF file's header record and wraps its bytes in a picture that the metafile module
 * plays into pixels at whatever size is asked.
 */
#include "media/emf_picture.h"

#include <cstdlib>

#include "media/metafile_module.h"
#include "media/metafile_playback.h"
#include "platform/base/byte_order.h"

namespace {

constexpr std::size_t kEmfHeaderRecordBytes = 88;
constexpr std::uint32_t kEmfSignature = 0x464D4520; // " EMF"

} // namespace

std::unique_ptr<CPictureFile> LoadEmfPicture(std::vector<std::uint8_t> data)
{
    const std::uint8_t* h = data.data();
    // Record type 1 is the header record and the signature sits at offset 40. Anything shorter
    // than the fixed header is refused before those fields are read.
    if (data.size() < kEmfHeaderRecordBytes || plat::LoadU32(h) != 1 || plat::LoadU32(h + 40) != kEmfSignature) return nullptr;
    const std::uint32_t recordBytes = plat::LoadU32(h + 4);
    if (recordBytes < kEmfHeaderRecordBytes || recordBytes > data.size()) return nullptr;
    // The frame is in HIMETRIC units already.
    const std::int64_t w = std::int64_t(plat::LoadI32(h + 32)) - plat::LoadI32(h + 24);
    const std::int64_t ht = std::int64_t(plat::LoadI32(h + 36)) - plat::LoadI32(h + 28);
    if (w <= 0 || ht <= 0 || w > INT32_MAX || ht > INT32_MAX) return nullptr;
    const plat::Size size = ClampMetafileSize(w, ht);
    // Bound here, before the playing's child is forked.
    const QuilnMetafileTable* module = MetafileModule();
    if (!module) return nullptr;
    auto picture = std::make_unique<CPlayedMetafile>(
        CPictureFile::Kind::kEnhancedMetafile, size.cx, size.cy,
        [module, data = std::move(data)](std::uint32_t* pixels, int width, int height) {
            return module->playEmf(data.data(), data.size(), width, height, pixels) == 1;
        });
    if (!picture->Prepare()) return nullptr;
    return picture;
}
