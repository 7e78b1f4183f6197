#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/regular_file.h"
#include "platform/media/clip_decoder.h"

#ifdef QUILN_MEDIA_HAVE_FLUIDSYNTH
#include <fluidsynth.h>
#endif

namespace plat::media_detail {

namespace {

// MIDI files are small; a larger one is not read at all.
constexpr long kMaxMidiBytes = 16L * 1024 * 1024;
constexpr const char* kSoundFonts[] = {"/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/default-GM.sf2"};

std::uint32_t Le32(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) | (std::uint32_t(b[3]) << 24);
}

// A standard MIDI file's header chunk: "MThd", length 6, format 0 to 2, at least one
// track, a non-zero division.
bool IsMidiHeader(const std::string& bytes)
{
    if (bytes.size() < 14 || bytes.compare(0, 4, "MThd") != 0) return false;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::uint32_t length = (std::uint32_t(b[4]) << 24) | (std::uint32_t(b[5]) << 16) | (std::uint32_t(b[6]) << 8) | b[7];
    const unsigned format = (unsigned(b[8]) << 8) | b[9];
    const unsigned tracks = (unsigned(b[10]) << 8) | b[11];
    const unsigned division = (unsigned(b[12]) << 8) | b[13];
    return length == 6 && format <= 2 && tracks >= 1 && division != 0;
}

} // namespace

bool MidiBytes(const std::string& file, std::string& midi)
{
    std::FILE* in = OpenRegularFileForReading(file);
    if (!in) return false;
    std::string bytes;
    struct stat st{};
    const bool sized = ::fstat(fileno(in), &st) == 0 && st.st_size > 0 && st.st_size <= kMaxMidiBytes;
    if (sized) {
        bytes.resize(std::size_t(st.st_size));
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
    }
    std::fclose(in);
    if (!sized) return false;
    if (IsMidiHeader(bytes)) {
        midi = std::move(bytes);
        return true;
    }
    // RIFF "RMID": chunks of (id, little-endian size, data padded to an even length); the
    // MIDI file is the "data" chunk, which must lie inside both the RIFF chunk and the file.
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "RMID") != 0) return false;
    const std::uint64_t riffEnd = std::uint64_t(Le32(bytes.data() + 4)) + 8;
    if (riffEnd > bytes.size()) return false;
    std::uint64_t at = 12;
    while (at + 8 <= riffEnd) {
        const std::uint64_t size = Le32(bytes.data() + at + 4);
        const std::uint64_t body = at + 8;
        if (body + size > riffEnd) return false;
        if (bytes.compare(std::size_t(at), 4, "data") == 0) {
            std::string chunk = bytes.substr(std::size_t(body), std::size_t(size));
            if (!IsMidiHeader(chunk)) return false;
            midi = std::move(chunk);
            return true;
        }
        at = body + size + (size & 1);
    }
    return false;
}

std::string SoundFontPath()
{
    for (const char* path : kSoundFonts)
        if (::access(path, R_OK) == 0) return path;
    return {};
}

#ifdef QUILN_MEDIA_HAVE_FLUIDSYNTH

bool HaveMidiSynth()
{
    return !SoundFontPath().empty();
}

struct MidiSynth::State {
    ~State()
    {
        if (player) {
            fluid_player_stop(player);
            delete_fluid_player(player);
        }
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
    }
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;
    std::size_t skip = 0; // stereo frames still to render silently after a seek
};

MidiSynth::MidiSynth() = default;
MidiSynth::~MidiSynth() = default;

bool MidiSynth::Open(const std::string& path)
{
    m_s.reset();
    const std::string font = SoundFontPath();
    if (font.empty() || !MidiBytes(path, m_midi)) return false;
    static const bool quiet = [] {
        for (int level = 0; level < LAST_LOG_LEVEL; ++level) fluid_set_log_function(level, nullptr, nullptr);
        return true;
    }();
    (void)quiet;
    m_s = std::make_unique<State>();
    m_s->settings = new_fluid_settings();
    if (!m_s->settings) return false;
    fluid_settings_setnum(m_s->settings, "synth.sample-rate", double(kSoundRate));
    // The player's time is the samples rendered, not the wall clock.
    fluid_settings_setstr(m_s->settings, "player.timing-source", "sample");
    // Only the instruments the file uses are read from the (large) sound font.
    fluid_settings_setint(m_s->settings, "synth.dynamic-sample-loading", 1);
    fluid_settings_setint(m_s->settings, "synth.lock-memory", 0);
    m_s->synth = new_fluid_synth(m_s->settings);
    if (!m_s->synth || fluid_synth_sfload(m_s->synth, font.c_str(), 1) == FLUID_FAILED) return false;
    return Restart();
}

bool MidiSynth::Restart()
{
    if (m_s->player) {
        fluid_player_stop(m_s->player);
        delete_fluid_player(m_s->player);
        m_s->player = nullptr;
    }
    fluid_synth_system_reset(m_s->synth);
    m_s->player = new_fluid_player(m_s->synth);
    if (!m_s->player) return false;
    if (fluid_player_add_mem(m_s->player, m_midi.data(), m_midi.size()) != FLUID_OK) return false;
    return fluid_player_play(m_s->player) == FLUID_OK;
}

std::size_t MidiSynth::Read(std::int16_t* out, std::size_t frames)
{
    if (!m_s || !m_s->player) return 0;
    std::size_t done = 0;
    std::vector<std::int16_t> scratch;
    while (done < frames && fluid_player_get_status(m_s->player) == FLUID_PLAYER_PLAYING) {
        if (m_s->skip > 0) {
            const int block = int(std::min<std::size_t>(m_s->skip, 4096));
            scratch.resize(std::size_t(block) * kSoundChannels);
            fluid_synth_write_s16(m_s->synth, block, scratch.data(), 0, 2, scratch.data(), 1, 2);
            m_s->skip -= std::size_t(block);
            continue;
        }
        const int block = int(std::min<std::size_t>(frames - done, 4096));
        std::int16_t* at = out + done * kSoundChannels;
        if (fluid_synth_write_s16(m_s->synth, block, at, 0, 2, at, 1, 2) != FLUID_OK) break;
        done += std::size_t(block);
    }
    return done;
}

bool MidiSynth::SeekMs(std::int32_t ms)
{
    if (!m_s || !Restart()) return false;
    m_s->skip = std::size_t(std::max<std::int32_t>(0, ms)) * kSoundRate / 1000;
    return true;
}

bool MidiSynth::MeasureMs(std::int32_t maxMs, std::int32_t& durationMs)
{
    if (!m_s || !Restart()) return false;
    const std::size_t most = std::size_t(std::max<std::int32_t>(0, maxMs)) * kSoundRate / 1000;
    // The file ends with its last event (the longest track's last tick); the player itself
    // goes on a while for the notes to die away, which is not part of the length.
    constexpr std::size_t kStep = 128;
    std::vector<std::int16_t> block(kStep * kSoundChannels);
    // The player reads the file once the first samples are asked for, so the last tick is
    // known only from then on.
    std::size_t frames = 0;
    do {
        const std::size_t got = Read(block.data(), kStep);
        if (got == 0) break;
        frames += got;
    } while (frames <= most &&
             fluid_player_get_current_tick(m_s->player) < fluid_player_get_total_ticks(m_s->player));
    if (frames > most || frames == 0) return false;
    durationMs = static_cast<std::int32_t>(frames * 1000 / kSoundRate);
    return durationMs > 0 && Restart();
}

#else // no synthesiser in this build

bool HaveMidiSynth()
{
    return false;
}

struct MidiSynth::State {};
MidiSynth::MidiSynth() = default;
MidiSynth::~MidiSynth() = default;
bool MidiSynth::Open(const std::string&)
{
    return false;
}
bool MidiSynth::Restart()
{
    return false;
}
std::size_t MidiSynth::Read(std::int16_t*, std::size_t)
{
    return 0;
}
bool MidiSynth::SeekMs(std::int32_t)
{
    return false;
}
bool MidiSynth::MeasureMs(std::int32_t, std::int32_t&)
{
    return false;
}

#endif

} // namespace plat::media_detail
