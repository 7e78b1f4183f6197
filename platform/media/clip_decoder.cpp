/*
 * Wraps the media module's function table in two decoder classes, VideoDecoder and SoundDecoder.
 * MediaModule binds that table once, and each decoder keeps the table pointer next to its own clip
 * handle. Open first closes any earlier handle, then binds the table, then opens the file. Every
 * other method returns false or 0 while no handle is open. Close touches the table only when a
 * handle exists, and a handle is only set after the table was found.
 */
#include "platform/media/clip_decoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/com/library.h"

namespace plat::media_detail {

const QuilnMediaTable* MediaModule()
{
    // The static is built on the first call only, so every later call and every decoder share the
    // same binding.
    static ModuleBinding<QuilnMediaTable> binding(kMediaModuleFile, kMediaTableVersion);
    return binding.Get();
}

// ---- video ----

VideoDecoder::VideoDecoder() = default;

VideoDecoder::~VideoDecoder()
{
    Close();
}

void VideoDecoder::Close()
{
    if (m_video) m_module->videoClose(m_video);
    m_video = nullptr;
    m_facts = QuilnVideoFacts{0, 0, 0, 1, 0};
}

bool VideoDecoder::Open(const std::string& path, bool decodeFirst)
{
    Close();
    m_module = MediaModule();
    if (!m_module) return false;
    // Decoding goes into a local copy so that a failed open leaves the facts just reset by Close.
    QuilnVideoFacts facts{0, 0, 0, 1, 0};
    m_video = m_module->videoOpen(path.c_str(), decodeFirst ? 1 : 0, &facts);
    if (m_video) m_facts = facts;
    return m_video != nullptr;
}

std::unique_ptr<Bitmap> VideoDecoder::Frame(std::int32_t index, int width, int height)
{
    if (width <= 0 || height <= 0) return nullptr;
    // Decodes into a packed buffer, then copies width × 4 bytes into each row through MutableRow.
    // For example, 640 × 480 gives 307200 pixels.
    std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height));
    if (!FrameInto(index, pixels.data(), width, height)) return nullptr;
    auto bitmap = Bitmap::Create(width, height);
    if (!bitmap) return nullptr;
    for (int y = 0; y < height; ++y)
        std::memcpy(bitmap->MutableRow(y), pixels.data() + std::size_t(y) * std::size_t(width), std::size_t(width) * 4);
    return bitmap;
}

bool VideoDecoder::FrameInto(std::int32_t index, std::uint32_t* pixels, int width, int height)
{
    // The module reports success as 1, and any other result counts as failure.
    return m_video && m_module->videoFrameInto(m_video, index, pixels, width, height) == 1;
}

bool VideoDecoder::Count(std::int32_t& frames, std::int32_t& durationMs, std::int64_t countMs)
{
    return m_video && m_module->videoCount(m_video, &frames, &durationMs, countMs) == 1;
}

// ---- sound ----

SoundDecoder::SoundDecoder() = default;

SoundDecoder::~SoundDecoder()
{
    Close();
}

void SoundDecoder::Close()
{
    if (m_sound) m_module->soundClose(m_sound);
    m_sound = nullptr;
}

bool SoundDecoder::Open(const std::string& path)
{
    Close();
    m_module = MediaModule();
    if (!m_module) return false;
    m_sound = m_module->soundOpen(path.c_str());
    return m_sound != nullptr;
}

std::size_t SoundDecoder::Read(std::int16_t* out, std::size_t frames)
{
    // With nothing open this reads 0 frames, the same as at the end of the sound.
    return m_sound ? m_module->soundRead(m_sound, out, frames) : 0;
}

bool SoundDecoder::SeekMs(std::int32_t ms)
{
    return m_sound && m_module->soundSeekMs(m_sound, ms) == 1;
}

bool SoundDecoder::MeasureMs(std::int32_t& durationMs)
{
    return m_sound && m_module->soundMeasureMs(m_sound, &durationMs) == 1;
}

} // namespace plat::media_detail
