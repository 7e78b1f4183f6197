// Reads arbitrary bytes as a MIDI file (plain, or inside a RIFF "RMID" file) and walks
// its events for their timing, as the probe does before a MIDI file is played. Anything
// may be refused; nothing may crash, hang or read out of bounds, and what is accepted has
// a timing that runs forwards.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/media/clip_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    namespace md = plat::media_detail;
    std::string midi;
    if (!md::MidiBytesOf(std::string(reinterpret_cast<const char*>(data), size), midi)) return 0;
    md::MidiTiming timing;
    if (!md::ReadMidiTiming(midi, timing)) return 0;
    const double end = timing.UsAt(timing.lastTick);
    const double half = timing.UsAt(timing.lastTick / 2);
    if (half > end || timing.TickAt(end) > timing.lastTick) std::abort();
    std::int32_t ms = 0;
    md::MidiLengthMs(midi, 30 * 60 * 1000, ms);
    return 0;
}
