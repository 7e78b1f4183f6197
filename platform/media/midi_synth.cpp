/*
 * Extracts a standard MIDI file from raw bytes or from a RIFF RMID wrapper, and parses its tracks
 * into a tempo map. It then drives the media module's MIDI player with that map. MidiBytes reads a
 * size-capped file and hands the bytes to MidiBytesOf. ReadMidiTiming walks every MTrk chunk and
 * gathers the last tick and the tempo changes into a MidiTiming, whose UsAt and TickAt convert
 * between ticks and microseconds. MidiSynth::Open needs a module with midiOpen, a readable sound
 * font and valid timing before it opens the player, and SeekMs relies on that stored timing to
 * turn milliseconds into a tick.
 */
#include <algorithm>
#include <vector>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/regular_file.h"
#include "platform/media/clip_decoder.h"

namespace plat::media_detail {

namespace {

// MIDI files are small; a larger one is not read at all.
constexpr long kMaxMidiBytes = 16L * 1024 * 1024;
// Searched in order by SoundFontPath when the environment names none; the first readable path
// wins.
constexpr const char* kSoundFonts[] = {"/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/default-GM.sf2"};

// Assembles four bytes least significant first, as RIFF sizes are stored; reading through unsigned
// char keeps high bits from sign-extending.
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
    // Header fields are big-endian, so the bytes 00 00 00 06 give a length of 6.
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
    // A failed fstat, an empty file or one over kMaxMidiBytes skips reading, but the file is still
    // closed before false is returned.
    const bool sized = ::fstat(fileno(in), &st) == 0 && st.st_size > 0 && st.st_size <= kMaxMidiBytes;
    if (sized) {
        bytes.resize(std::size_t(st.st_size));
        // Shrinks the string to what fread actually returned, so a short read leaves only real
        // bytes for the header checks.
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
    }
    std::fclose(in);
    return sized && MidiBytesOf(std::move(bytes), midi);
}

// Takes either a bare MIDI file, moved out unchanged, or the data chunk of a RIFF RMID file; midi
// is written only on success.
bool MidiBytesOf(std::string bytes, std::string& midi)
{
    if (IsMidiHeader(bytes)) {
        midi = std::move(bytes);
        return true;
    }
    // RIFF "RMID": chunks of (id, little-endian size, data padded to an even length); the
    // MIDI file is the "data" chunk, which must lie inside both the RIFF chunk and the file.
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "RMID") != 0) return false;
    // The RIFF size counts from byte 8, so the chunk ends 8 bytes past it; a size of 100 gives
    // riffEnd 108, and 64 bits keep a size near 4 GiB from wrapping.
    const std::uint64_t riffEnd = std::uint64_t(Le32(bytes.data() + 4)) + 8;
    if (riffEnd > bytes.size()) return false;
    std::uint64_t at = 12;
    // Each chunk needs its 8-byte header before riffEnd, and a body that would run past riffEnd
    // fails the whole file rather than being skipped.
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
        // An odd size is followed by one pad byte: a 5-byte chunk at 12 puts the next chunk at 12
        // + 8 + 5 + 1 = 26.
        at = body + size + (size & 1);
    }
    return false;
}

namespace {

// Reads a variable-length quantity (at most four bytes) at `at`; false past `end`.
bool ReadVarLen(const std::string& bytes, std::size_t& at, std::size_t end, std::uint32_t& value)
{
    // Seven bits per byte, with the high bit meaning more bytes follow: 0x81 0x00 gives 128, and a
    // fourth byte with its high bit set is rejected.
    value = 0;
    for (int i = 0; i < 4; ++i) {
        if (at >= end) return false;
        const auto b = static_cast<unsigned char>(bytes[at++]);
        value = (value << 7) | (b & 0x7F);
        if (!(b & 0x80)) return true;
    }
    return false;
}

// One tempo event: the absolute tick it takes effect at and the microseconds per beat from then
// on.
struct TempoChange {
    std::uint64_t tick;
    std::uint32_t usPerBeat;
};

// Walks one track's events from `at` to `end`: its last tick, and its tempo changes.
bool WalkTrack(const std::string& bytes, std::size_t at, std::size_t end, std::uint64_t& lastTick,
               std::vector<TempoChange>& tempos)
{
    // Ticks restart at 0 for each track because deltas are relative to the track's previous event;
    // status 0 means no running status yet.
    std::uint64_t tick = 0;
    unsigned status = 0;
    while (at < end) {
        std::uint32_t delta = 0;
        if (!ReadVarLen(bytes, at, end, delta)) return false;
        tick += delta;
        if (at >= end) return false;
        unsigned byte = static_cast<unsigned char>(bytes[at]);
        // A byte with its high bit set is a new status; otherwise the previous channel status
        // repeats and this byte is already data, so it is not consumed here.
        if (byte & 0x80) {
            status = byte;
            ++at;
        } else if (status == 0 || status >= 0xF0) {
            return false; // a data byte with no running status to go with
        }
        if (status == 0xFF) {
            if (at >= end) return false;
            const unsigned type = static_cast<unsigned char>(bytes[at++]);
            std::uint32_t length = 0;
            if (!ReadVarLen(bytes, at, end, length) || length > end - at) return false;
            // Meta type 0x51 with three bytes is the tempo, big-endian microseconds per beat; a
            // zero tempo is dropped so UsAt never uses it.
            if (type == 0x51 && length == 3) {
                const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
                const std::uint32_t us = (std::uint32_t(b[0]) << 16) | (std::uint32_t(b[1]) << 8) | b[2];
                if (us > 0) tempos.push_back({tick, us});
            }
            at += length;
            // End of Track stops the walk even if bytes remain before end.
            if (type == 0x2F) break; // the end of the track
            // Meta and system exclusive events cancel running status, so a data byte right after
            // one fails the track.
            status = 0;
        } else if (status == 0xF0 || status == 0xF7) {
            std::uint32_t length = 0;
            if (!ReadVarLen(bytes, at, end, length) || length > end - at) return false;
            at += length;
            status = 0;
        } else {
            const unsigned kind = status & 0xF0;
            // Program change and channel pressure carry one data byte; the other channel messages
            // carry two.
            const std::size_t data = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
            if (data > end - at) return false;
            at += data;
        }
    }
    // lastTick is shared across tracks and keeps the largest end tick; it is updated only when a
    // track parses completely.
    lastTick = std::max(lastTick, tick);
    return true;
}

} // namespace

// timing is reset before parsing, so on a false return it may hold partial values.
bool ReadMidiTiming(const std::string& midi, MidiTiming& timing)
{
    if (!IsMidiHeader(midi)) return false;
    const auto* h = reinterpret_cast<const unsigned char*>(midi.data());
    const unsigned tracks = (unsigned(h[10]) << 8) | h[11];
    timing = MidiTiming{};
    timing.division = (unsigned(h[12]) << 8) | h[13];
    std::vector<TempoChange> tempos;
    std::size_t at = 14;
    unsigned found = 0;
    // Walks chunks from byte 14 and counts only MTrk ones; other chunks are skipped by their
    // length, and fewer tracks than the header claims is accepted if at least one is found.
    while (found < tracks && at + 8 <= midi.size()) {
        const std::uint64_t length = (std::uint64_t(static_cast<unsigned char>(midi[at + 4])) << 24) |
                                     (std::uint64_t(static_cast<unsigned char>(midi[at + 5])) << 16) |
                                     (std::uint64_t(static_cast<unsigned char>(midi[at + 6])) << 8) |
                                     std::uint64_t(static_cast<unsigned char>(midi[at + 7]));
        const std::size_t body = at + 8;
        // Compared against the remaining size instead of adding to body, so a huge length cannot
        // overflow.
        if (length > midi.size() - body) return false;
        if (midi.compare(at, 4, "MTrk") == 0) {
            if (!WalkTrack(midi, body, body + std::size_t(length), timing.lastTick, tempos)) return false;
            ++found;
        }
        at = body + std::size_t(length);
    }
    if (found == 0) return false;
    // With the top bit set, the high byte is a negative frame rate as a signed byte (0xE7 is -25,
    // so 25 fps) and the low byte is ticks per frame; both must be positive because UsAt divides
    // by them.
    if (timing.division & 0x8000) {
        const int framesPerSecond = -static_cast<int>(static_cast<std::int8_t>(timing.division >> 8));
        if (framesPerSecond <= 0 || (timing.division & 0xFF) == 0) return false;
    }
    // Tempo changes from all tracks are merged by tick; the stable sort keeps track order at equal
    // ticks, so a later track's change at the same tick wins in UsAt.
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    timing.tempos.reserve(tempos.size());
    for (const TempoChange& change : tempos) timing.tempos.emplace_back(change.tick, change.usPerBeat);
    return true;
}

double MidiTiming::UsAt(std::uint64_t tick) const
{
    // SMPTE divisions count ticks of fixed length.
    if (division & 0x8000) {
        const int framesPerSecond = -static_cast<int>(static_cast<std::int8_t>(division >> 8));
        // For example, 25 fps at 40 ticks a frame gives 1000 ticks a second, so each tick is 1000
        // us.
        return double(tick) * 1e6 / (double(framesPerSecond) * (division & 0xFF));
    }
    // 500 000 us a beat until the first change.
    double us = 0;
    std::uint64_t at = 0;
    double usPerBeat = 500000;
    // Adds up each segment at the tempo in force: with division 480 and a change to 250000 at tick
    // 480, tick 960 is 500000 + 250000 = 750000 us; a change at exactly `tick` has no effect yet.
    for (const auto& [changeTick, changeUs] : tempos) {
        if (changeTick >= tick) break;
        us += double(changeTick - at) * usPerBeat / division;
        at = changeTick;
        usPerBeat = changeUs;
    }
    return us + double(tick - at) * usPerBeat / division;
}

std::uint64_t MidiTiming::TickAt(double us) const
{
    // The last tick whose time is not past us, found by halving.
    std::uint64_t low = 0;
    // The halving works because UsAt never decreases as the tick grows; results stay within
    // 0..lastTick, so a time past the end gives lastTick and a negative time gives 0.
    std::uint64_t high = lastTick;
    while (low < high) {
        // Rounding up keeps `low = mid` from looping forever when high is low + 1.
        const std::uint64_t mid = low + (high - low + 1) / 2;
        if (UsAt(mid) <= us) low = mid;
        else high = mid - 1;
    }
    return low;
}

bool MidiLengthMs(const std::string& midi, std::int32_t maxMs, std::int32_t& lengthMs)
{
    MidiTiming timing;
    if (!ReadMidiTiming(midi, timing)) return false;
    const double ms = timing.UsAt(timing.lastTick) / 1000.0;
    // The negated comparison also rejects NaN; lengths under 1 ms or over maxMs fail, and the
    // value is truncated, so 1234.9 ms becomes 1234.
    if (!(ms >= 1.0) || ms > double(maxMs)) return false;
    lengthMs = static_cast<std::int32_t>(ms);
    return true;
}

// An empty result means no usable sound font, and HaveMidiSynth and Open treat it as failure
// instead of falling back.
std::string SoundFontPath()
{
    // QUILN_SOUND_FONT names another sound font (and one that is not there, none).
    if (const char* chosen = std::getenv("QUILN_SOUND_FONT"))
        return ::access(chosen, R_OK) == 0 ? std::string(chosen) : std::string();
    for (const char* path : kSoundFonts)
        if (::access(path, R_OK) == 0) return path;
    return {};
}

bool HaveMidiSynth()
{
    const QuilnMediaTable* module = MediaModule();
    // Checks the same conditions Open needs before any file is read.
    return module && module->midiOpen && !SoundFontPath().empty();
}

MidiSynth::MidiSynth() = default;

MidiSynth::~MidiSynth()
{
    Close();
}

void MidiSynth::Close()
{
    // m_synth is non-null only after a successful Open, which also set m_module, so midiClose is
    // never reached without a module.
    if (m_synth) m_module->midiClose(m_synth);
    m_synth = nullptr;
}

bool MidiSynth::Open(const std::string& path)
{
    // Reopening closes any previous player first; on any failure m_synth stays null, so Read
    // returns 0 and SeekMs returns false.
    Close();
    m_module = MediaModule();
    if (!m_module || !m_module->midiOpen) return false;
    const std::string font = SoundFontPath();
    std::string midi;
    // The timing is parsed into m_timing before the player opens because SeekMs depends on it.
    if (font.empty() || !MidiBytes(path, midi) || !ReadMidiTiming(midi, m_timing)) return false;
    m_synth = m_module->midiOpen(midi.data(), midi.size(), font.c_str());
    return m_synth != nullptr;
}

std::size_t MidiSynth::Read(std::int16_t* out, std::size_t frames)
{
    // The count of frames the player produced, or 0 when nothing is open.
    return m_synth ? m_module->midiRead(m_synth, out, frames) : 0;
}

bool MidiSynth::SeekMs(std::int32_t ms)
{
    if (!m_synth) return false;
    // The player jumps to the tick at that time.
    const std::uint64_t tick = m_timing.TickAt(double(std::max<std::int32_t>(0, ms)) * 1000.0);
    // Only a return of exactly 1 from the module counts as a successful seek.
    return m_module->midiSeekTick(m_synth, tick) == 1;
}

} // namespace plat::media_detail
