/*
 * Chooses where decoded sound goes. Open asks the media module for an audio device and wraps it in
 * DeviceSink; otherwise it returns NullSink, whose methods do nothing. DeviceSink forwards each
 * call to the module's table and closes the device when it is destroyed.
 */
#include "platform/media/sound_sink.h"

#include "platform/media/clip_decoder.h"

namespace plat::media_detail {

namespace {

// Reports that it is no device, and discards every write, clear and pause.
class NullSink : public SoundSink {
public:
    bool IsDevice() const override { return false; }
    void Write(const std::int16_t*, std::size_t) override {}
    void Clear() override {}
    void Pause(bool) override {}
};

// The media module's audio device, already open.
class DeviceSink : public SoundSink {
public:
    DeviceSink(const QuilnMediaTable* module, QuilnSoundDevice* device) : m_module(module), m_device(device) {}
    // The sink owns the device and closes it through the module when destroyed.
    ~DeviceSink() override { m_module->deviceClose(m_device); }
    bool IsDevice() const override { return true; }
    void Write(const std::int16_t* samples, std::size_t frames) override
    {
        // Empty writes are not passed on to the module.
        if (frames != 0) m_module->deviceWrite(m_device, samples, frames);
    }
    void Clear() override { m_module->deviceClear(m_device); }
    // The module takes the flag as an int, 1 to pause and 0 to resume.
    void Pause(bool paused) override { m_module->devicePause(m_device, paused ? 1 : 0); }

private:
    const QuilnMediaTable* m_module;
    QuilnSoundDevice* m_device;
};

} // namespace

std::unique_ptr<SoundSink> SoundSink::Open()
{
    const QuilnMediaTable* module = MediaModule();
    // A module without deviceOpen, or a device that fails to open, falls back to the null sink.
    if (module && module->deviceOpen) {
        if (QuilnSoundDevice* device = module->deviceOpen()) return std::make_unique<DeviceSink>(module, device);
    }
    return std::make_unique<NullSink>();
}

} // namespace plat::media_detail
