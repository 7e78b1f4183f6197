/*
 * Implements the media window: Create probes the clip, opens a sound source (a MIDI synthesiser or
 * a sound decoder) and keeps what the open clip needs in a Playback record owned through
 * m_playback. Requests come in as window messages or command texts; WindowProc hands them to
 * Request, which passes texts to Command, and both end in PlayTo, Halt and SeekTo. While playing,
 * a timer calls Advance, whose Follow moves the position after the event loop's clock, feeds sound
 * ahead of it to the sink and invalidates the picture or play bar only when the frame or thumb
 * moved. Paint decodes the current frame lazily through Picture and draws the play bar. Positions
 * are kept in microseconds and turned into frames or milliseconds only where requests are
 * answered.
 */
#include "platform/media/media_window.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/system.h"
#include "platform/gfx/dc_handle.h"
#include "platform/gfx/pen_brush.h"
#include "platform/media/clip_decoder.h"
#include "platform/media/sound_sink.h"
#include "platform/ui/message_queue.h"

namespace plat {

namespace {

using media_detail::kSoundChannels;
using media_detail::kSoundRate;

// The timer id passed to SetTimer and KillTimer and matched in WindowProc's kWmTimer case.
constexpr unsigned kPlayTimer = 1;
// On a client area shorter than this, GetPlayBarRect clamps the bar's top to the client's, so the
// bar fills the whole client area.
constexpr int kPlayBarHeight = 24;
// Sound is handed to the sink this far ahead of the position, so the device never runs dry
// between two ticks.
constexpr std::int64_t kSoundLeadMs = 200;
constexpr std::int64_t kUsPerMs = 1000;

// Integer ceiling for a positive b: (7, 2) gives 4, and (-7, 2) gives -3, since division truncates
// toward zero. Frame starts are rounded up so FrameAt maps them back to the same frame: at 30/1,
// frame 1 gives 33334 µs, and 33334 × 30 / 1,000,000 is 1, where 33333 would give frame 0.
std::int64_t CeilDiv(std::int64_t a, std::int64_t b)
{
    return a >= 0 ? (a + b - 1) / b : a / b;
}

// The command's words, lower-cased ASCII; empty for text that is not ASCII.
std::vector<std::string> Words(const char16_t* text)
{
    // Words split on space and tab only; other control characters stay inside a word.
    std::vector<std::string> words;
    std::string word;
    for (const char16_t* p = text; *p; ++p) {
        // Any character above 0x7F rejects the whole text, so callers see the same empty result as
        // for blank text.
        if (*p > 0x7F) return {};
        const char c = static_cast<char>(*p);
        if (c == ' ' || c == '\t') {
            if (!word.empty()) words.push_back(std::move(word));
            // The moved-from string is cleared so the next word starts from a known empty state.
            word.clear();
        } else {
            word.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

// A decimal number (optionally signed) that fits a long.
bool ParseLong(const std::string& text, long& value)
{
    // Twenty characters hold the longest long, nineteen digits and a sign; a longer text is
    // refused before strtol sees it.
    if (text.empty() || text.size() > 20) return false;
    char* end = nullptr;
    // strtol sets errno only on overflow, so it is cleared first to tell ERANGE from a stale
    // value.
    errno = 0;
    value = std::strtol(text.c_str(), &end, 10);
    // The whole word must be consumed: "12x" fails, and "-" fails because end stays at its first
    // character.
    return errno == 0 && end && *end == '\0';
}

} // namespace

// What an open clip needs while it plays: the decoders, the sink and the position, all
// in microseconds of the clip.
struct MediaWindow::Playback {
    std::string path;
    std::unique_ptr<media_detail::VideoDecoder> video; // made when a picture is first needed
    // Set once the decoder fails to open, so Picture stops retrying on every paint.
    bool videoFailed = false;
    std::unique_ptr<media_detail::SoundSource> sound;
    std::unique_ptr<media_detail::SoundSink> sink;
    std::unique_ptr<Bitmap> picture; // the frame last decoded, at the destination's size
    // -1 matches no frame, so the first Picture call always decodes.
    std::int32_t pictureFrame = -1;
    // Starts as the clip's own size at the client's origin; kMediaPutDest replaces it.
    Rect dest;
    std::int64_t positionUs = 0;
    std::int64_t lengthUs = 0;
    // While playing: the clock when play started, the position then and where it ends.
    std::int64_t startClock = 0;
    std::int64_t startUs = 0;
    // The end PlayTo was given; resume plays on to it.
    std::int64_t endUs = 0;
    std::int64_t soundFedUs = 0; // how far the sound has been handed to the sink
};

MediaWindow::MediaWindow() = default;

MediaWindow::~MediaWindow()
{
    Destroy();
}

bool CanPlayMidi()
{
    return media_detail::HaveMidiSynth();
}

std::unique_ptr<MediaWindow> MediaWindow::Create(Window* parent, const Rect& rect, unsigned style, StringView path)
{
    // A file the probe refused, or one that is not local, comes back as kNone and no window is
    // made.
    const ClipInfo clip = ProbeClip(path);
    if (clip.kind == ClipKind::kNone) return nullptr;
    auto playback = std::make_unique<Playback>();
    playback->path = Utf16ToUtf8(path);
    if (clip.kind == ClipKind::kMidi) {
        auto synth = std::make_unique<media_detail::MidiSynth>();
        // A MIDI clip has no picture, so a synthesiser that will not open fails the whole window.
        if (!synth->Open(playback->path)) return nullptr;
        playback->sound = std::move(synth);
    } else if (clip.hasSound) {
        auto decoder = std::make_unique<media_detail::SoundDecoder>();
        // A clip whose picture plays still plays when its sound will not decode here.
        if (decoder->Open(playback->path)) playback->sound = std::move(decoder);
        else if (clip.kind == ClipKind::kSound) return nullptr;
    }
    // Sound and MIDI take their length from the probe's milliseconds; a video's is recomputed from
    // its frames and rate, rounded up: 90 frames at 30000/1001 give 3,003,000 µs.
    playback->lengthUs = std::int64_t(clip.durationMs) * kUsPerMs;
    if (clip.kind == ClipKind::kVideo)
        playback->lengthUs = CeilDiv(std::int64_t(clip.frameCount) * 1'000'000 * clip.rateDen, clip.rateNum);
    playback->dest = Rect(0, 0, clip.width, clip.height);
    std::unique_ptr<MediaWindow> window(new MediaWindow());
    window->m_clip = clip;
    // Video clips answer in frames by default, all others in milliseconds.
    window->m_format = clip.kind == ClipKind::kVideo ? MediaTimeFormat::kFrames : MediaTimeFormat::kMilliseconds;
    window->m_playback = std::move(playback);
    window->m_mode = MediaMode::kStopped;
    window->SetBackground(Rgb(0, 0, 0));
    // The media bits sit in the low word, which a plain window leaves alone.
    if (!window->Window::Create(parent, rect, style)) return nullptr;
    return window;
}

bool MediaWindow::HasSoundDevice() const
{
    return m_playback && m_playback->sink && m_playback->sink->IsDevice();
}

Rect MediaWindow::GetPlayBarRect() const
{
    if (GetStyle() & kMediaNoPlayBar) return Rect();
    const Rect client = GetClientRect();
    return Rect(client.left, std::max(client.top, client.bottom - kPlayBarHeight), client.right, client.bottom);
}

Rect MediaWindow::GetPlayButtonRect() const
{
    const Rect bar = GetPlayBarRect();
    if (bar.IsEmpty()) return bar;
    // The button is a square as tall as the bar at its left end, narrower only when the bar itself
    // is: a 24-pixel bar gives a 24 × 24 button.
    return Rect(bar.left, bar.top, std::min(bar.right, bar.left + bar.Height()), bar.bottom);
}

// ---- units ----

std::int64_t MediaWindow::ToUs(std::int64_t value) const
{
    // Frames go to microseconds rounded up through CeilDiv, so FrameAt of the result gives back
    // the same frame.
    if (m_format == MediaTimeFormat::kMilliseconds) return value * kUsPerMs;
    return CeilDiv(value * 1'000'000 * m_clip.rateDen, m_clip.rateNum);
}

std::int64_t MediaWindow::FromUs(std::int64_t us) const
{
    if (m_format == MediaTimeFormat::kMilliseconds) return us / kUsPerMs;
    // Truncates, so a position inside a frame reports that frame: 1,000,000 µs at 25/1 is frame
    // 25.
    return us * m_clip.rateNum / (std::int64_t(1'000'000) * m_clip.rateDen);
}

std::int32_t MediaWindow::FrameAt(std::int64_t us) const
{
    // A clip without a picture is always at frame 0.
    if (!m_clip.hasVideo) return 0;
    const std::int64_t frame = us * m_clip.rateNum / (std::int64_t(1'000'000) * m_clip.rateDen);
    // The position at the very end falls on the last frame: 90 frames at 30/1 with 3,000,000 µs
    // gives frame 90, clamped to 89.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(frame, 0, m_clip.frameCount - 1));
}

// ---- playing ----

void MediaWindow::SetMode(MediaMode mode)
{
    // Setting the mode it already has sends no notification and repaints nothing.
    if (m_mode == mode) return;
    m_mode = mode;
    if ((GetStyle() & kMediaNotifyMode) && GetParent())
        SendMessage(GetParent(), kMediaNotifyModeMessage, reinterpret_cast<WParam>(this), static_cast<LParam>(mode));
    // The button's icon depends on the mode, so the bar is redrawn on each change.
    if (!(GetStyle() & kMediaNoPlayBar)) InvalidateRect(GetPlayBarRect(), false);
}

void MediaWindow::Advance()
{
    // Reaching the end halts as stopped, which kills the timer and clears the sink.
    if (Follow()) Halt(MediaMode::kStopped);
}

// Moves the position after the clock while playing; true when it reached the end.
bool MediaWindow::Follow()
{
    Playback& p = *m_playback;
    if (m_mode != MediaMode::kPlaying) return false;
    // Elapsed time since PlayTo took startClock; a negative value is treated as zero below.
    const std::int64_t elapsedUs = (NowMs() - p.startClock) * kUsPerMs;
    // Frame and thumb are taken before the move, so only regions whose content changed are
    // invalidated.
    const std::int64_t frameBefore = FrameAt(p.positionUs);
    const std::int64_t barBefore = BarThumb();
    p.positionUs = std::min(p.endUs, p.startUs + std::max<std::int64_t>(0, elapsedUs));
    // Sound is fed up to kSoundLeadMs past the position but never past endUs.
    FeedSound(std::min(p.endUs, p.positionUs + kSoundLeadMs * kUsPerMs));
    if (m_clip.hasVideo && FrameAt(p.positionUs) != frameBefore) InvalidateRect(p.dest, false);
    if (BarThumb() != barBefore) InvalidateRect(GetPlayBarRect(), false);
    return p.positionUs >= p.endUs;
}

// Hands the sound up to untilUs to the sink.
void MediaWindow::FeedSound(std::int64_t untilUs)
{
    Playback& p = *m_playback;
    // Nothing is fed when there is no source or sink or nothing new is asked for; SeekTo's -1
    // makes the next feed count from zero.
    if (!p.sound || !p.sink || untilUs <= p.soundFedUs) return;
    // Counted from the start, so that no fraction of a sample is lost between two feeds.
    const auto samplesAt = [](std::int64_t us) { return std::max<std::int64_t>(0, us) * kSoundRate / 1'000'000; };
    std::int64_t frames = samplesAt(untilUs) - samplesAt(p.soundFedUs);
    std::vector<std::int16_t> block(4096 * kSoundChannels);
    while (frames > 0) {
        const std::size_t want = std::size_t(std::min<std::int64_t>(frames, 4096));
        const std::size_t got = p.sound->Read(block.data(), want);
        // A source that gives nothing is exhausted; soundFedUs still advances below so it is not
        // asked again for the same span.
        if (got == 0) break;
        p.sink->Write(block.data(), got);
        frames -= std::int64_t(got);
    }
    p.soundFedUs = untilUs;
}

LResult MediaWindow::PlayTo(std::int64_t endUs)
{
    Playback& p = *m_playback;
    // Advance brings the position up to now first, and may stop a clip that has reached its end.
    Advance();
    endUs = std::clamp<std::int64_t>(endUs, 0, p.lengthUs);
    // An end at or before the position stops instead of playing, and still answers success.
    if (endUs <= p.positionUs) {
        Halt(MediaMode::kStopped);
        return kMediaOk;
    }
    if (p.sound) {
        // The sink is opened only on the first play of a clip with sound.
        if (!p.sink) p.sink = media_detail::SoundSink::Open();
        // Unless already playing with sound fed exactly up to the position, queued samples are
        // dropped and the source is sought to the position.
        if (m_mode != MediaMode::kPlaying || p.soundFedUs != p.positionUs) {
            p.sink->Clear();
            p.sound->SeekMs(static_cast<std::int32_t>(p.positionUs / kUsPerMs));
            p.soundFedUs = p.positionUs;
        }
        p.sink->Pause(false);
    }
    // Restarting the clock here makes Follow measure elapsed time from this call, at the current
    // position.
    p.startClock = NowMs();
    p.startUs = p.positionUs;
    p.endUs = endUs;
    // A tick a frame for a picture, a few a second for sound alone.
    const std::int64_t frameMs = m_clip.hasVideo ? std::int64_t(1000) * m_clip.rateDen / m_clip.rateNum : 50;
    SetTimer(kPlayTimer, std::clamp<std::int64_t>(frameMs, 10, 100));
    SetMode(MediaMode::kPlaying);
    // The first lead of sound is fed now, so the device has samples before the first tick.
    FeedSound(std::min(p.endUs, p.positionUs + kSoundLeadMs * kUsPerMs));
    return kMediaOk;
}

void MediaWindow::Halt(MediaMode mode)
{
    Playback& p = *m_playback;
    // Follow first brings the position up to now, so a pause keeps the place actually reached.
    Follow();
    KillTimer(kPlayTimer);
    if (p.sink) {
        p.sink->Pause(true);
        // A pause keeps the samples already queued in the sink; any other mode discards them.
        if (mode != MediaMode::kPaused) p.sink->Clear();
    }
    SetMode(mode);
}

LResult MediaWindow::SeekTo(std::int64_t us)
{
    Playback& p = *m_playback;
    // Seeking always halts as stopped; callers that want playing to go on call PlayTo afterwards,
    // as Click does.
    Halt(MediaMode::kStopped);
    p.positionUs = std::clamp<std::int64_t>(us, 0, p.lengthUs);
    p.soundFedUs = -1; // the sound starts again from the new place
    if (m_clip.hasVideo) InvalidateRect(p.dest, false);
    InvalidateRect(GetPlayBarRect(), false);
    return kMediaOk;
}

// ---- drawing ----

const Bitmap* MediaWindow::Picture()
{
    Playback& p = *m_playback;
    // No picture for a clip without video, an empty destination, or a decoder that already failed.
    if (!m_clip.hasVideo || p.dest.IsEmpty() || p.videoFailed) return nullptr;
    const std::int32_t frame = FrameAt(p.positionUs);
    const bool sized = p.picture && p.picture->Width() == p.dest.Width() && p.picture->Height() == p.dest.Height();
    // The last decoded frame is reused while both the frame and the destination's size match.
    if (sized && frame == p.pictureFrame) return p.picture.get();
    if (!p.video) {
        p.video = std::make_unique<media_detail::VideoDecoder>();
        if (!p.video->Open(p.path)) {
            p.video.reset();
            p.videoFailed = true;
            return nullptr;
        }
    }
    // When Frame gives nothing, the picture decoded last, if any, is returned unchanged.
    if (auto picture = p.video->Frame(frame, p.dest.Width(), p.dest.Height())) {
        p.picture = std::move(picture);
        p.pictureFrame = frame;
    }
    return p.picture.get();
}

int MediaWindow::BarThumb() const
{
    const Rect bar = GetPlayBarRect();
    const Rect button = GetPlayButtonRect();
    if (bar.IsEmpty() || !m_playback || m_playback->lengthUs <= 0) return 0;
    // The track runs from 6 pixels past the button to 6 pixels short of the bar's right end, at
    // least 1 pixel wide.
    const int track = std::max(1, bar.right - button.right - 12);
    // With the bar at 0–324 and the button at 0–24 the track is 288 pixels, so half-way through
    // the clip puts the thumb at 24 + 6 + 144 = 174.
    return button.right + 6 + static_cast<int>(m_playback->positionUs * track / m_playback->lengthUs);
}

void MediaWindow::PaintPlayBar(Dc& dc)
{
    const Rect bar = GetPlayBarRect();
    if (bar.IsEmpty()) return;
    const Rect button = GetPlayButtonRect();
    dc.FillRect(bar, Brush::Solid(Rgb(0xD4, 0xD0, 0xC8)));
    // A one-pixel light line along the bar's top edge.
    dc.FillRect(Rect(bar.left, bar.top, bar.right, bar.top + 1), Brush::Solid(Rgb(0xFF, 0xFF, 0xFF)));
    // The button shows what a click does: two bars to pause while playing, a triangle to play.
    const int cx = (button.left + button.right) / 2;
    const int cy = (button.top + button.bottom) / 2;
    // The icon's half-size is a quarter of the button's height: 6 for a 24-pixel button, at least
    // 2.
    const int r = std::max(2, button.Height() / 4);
    const Brush ink = Brush::Solid(Rgb(0, 0, 0));
    if (m_mode == MediaMode::kPlaying) {
        dc.FillRect(Rect(cx - r, cy - r, cx - r / 3, cy + r), ink);
        dc.FillRect(Rect(cx + r / 3, cy - r, cx + r, cy + r), ink);
    } else {
        const Point triangle[] = {Point(cx - r, cy - r), Point(cx + r, cy), Point(cx - r, cy + r)};
        const Pen pen(kPenSolid, 1, Rgb(0, 0, 0));
        // The pen and brush are selected for the polygon and the previous ones put back
        // afterwards.
        const Pen* oldPen = dc.Select(&pen);
        const Brush* oldBrush = dc.Select(&ink);
        dc.Polygon(triangle);
        dc.Select(oldPen);
        dc.Select(oldBrush);
    }
    // The track and the thumb at the position.
    const int trackTop = cy - 2;
    // The track is drawn at least 1 pixel wide, even on a bar too narrow for the button and
    // margins.
    dc.FillRect(Rect(button.right + 6, trackTop, std::max(button.right + 7, bar.right - 6), trackTop + 4),
                Brush::Solid(Rgb(0x80, 0x80, 0x80)));
    const int thumb = BarThumb();
    // The thumb is 6 pixels wide, inset 4 pixels from the bar's top and bottom.
    dc.FillRect(Rect(thumb - 3, bar.top + 4, thumb + 3, bar.bottom - 4), ink);
}

void MediaWindow::Paint()
{
    PaintDc dc(*this);
    // A closed window draws only the bar over the background; BarThumb answers 0 when there is no
    // playback.
    if (m_playback && m_mode != MediaMode::kNotReady) {
        if (const Bitmap* picture = Picture())
            dc.StretchBitmap(m_playback->dest.left, m_playback->dest.top, m_playback->dest.Width(),
                             m_playback->dest.Height(), *picture);
    }
    PaintPlayBar(dc);
}

LResult MediaWindow::UpdateDc(long handle)
{
    Dc* target = DcFromHandle(handle);
    // The handle must name a live device context, else no drawing is tried.
    if (!target) return kMediaErrNoDevice;
    Playback& p = *m_playback;
    // A clip without a picture, or an empty destination, draws nothing and still succeeds.
    if (!m_clip.hasVideo || p.dest.IsEmpty()) return kMediaOk;
    // The frame is decoded in a child: drawing into a context is how pictures of a clip are
    // taken, and no picture of a file is decoded here for that.
    auto frame = GrabClipFrame(Utf8ToUtf16(p.path), FrameAt(p.positionUs), p.dest.Width(), p.dest.Height());
    if (!frame) return kMediaErrBadFormat;
    target->StretchBitmap(p.dest.left, p.dest.top, p.dest.Width(), p.dest.Height(), *frame);
    return kMediaOk;
}

// ---- requests ----

LResult MediaWindow::Command(const char16_t* text)
{
    const std::vector<std::string> words = Words(text);
    // Blank or non-ASCII text is refused as a bad command.
    if (words.empty()) return kMediaErrBadCommand;
    const std::string& verb = words[0];
    long value = 0;
    if (verb == "update" && words.size() == 3 && words[1] == "hdc" && ParseLong(words[2], value))
        return UpdateDc(value);
    // Plays from the current position to the clip's end.
    if (verb == "play" && words.size() == 1) return PlayTo(m_playback->lengthUs);
    if (verb == "resume" && words.size() == 1)
        return m_mode == MediaMode::kPaused ? PlayTo(m_playback->endUs) : kMediaOk;
    if (verb == "stop" && words.size() == 1) {
        Halt(MediaMode::kStopped);
        return kMediaOk;
    }
    if (verb == "pause" && words.size() == 1) {
        if (m_mode == MediaMode::kPlaying) Halt(MediaMode::kPaused);
        return kMediaOk;
    }
    if (verb == "seek" && words.size() == 3 && words[1] == "to" && ParseLong(words[2], value))
        return Request(kMediaSeek, 0, value);
    if (verb == "close" && words.size() == 1) return Request(kMediaClose, 0, 0);
    return kMediaErrBadCommand;
}

LResult MediaWindow::Request(unsigned message, WParam, LParam lParam)
{
    // While closed, the two readings answer 0 and everything else answers not open.
    if (!m_playback || m_mode == MediaMode::kNotReady)
        return message == kMediaGetLength || message == kMediaGetPosition ? LResult(0) : LResult(kMediaErrNotOpen);
    Playback& p = *m_playback;
    switch (message) {
    case kMediaSetTimeFormat: {
        const auto* text = reinterpret_cast<const char16_t*>(lParam);
        const std::vector<std::string> words = text ? Words(text) : std::vector<std::string>();
        if (words.size() == 1 && (words[0] == "ms" || words[0] == "milliseconds")) {
            m_format = MediaTimeFormat::kMilliseconds;
            return kMediaOk;
        }
        // Frames are accepted only for a clip with a picture.
        if (words.size() == 1 && words[0] == "frames" && m_clip.hasVideo) {
            m_format = MediaTimeFormat::kFrames;
            return kMediaOk;
        }
        return kMediaErrBadFormat;
    }
    case kMediaGetLength:
        // The length comes from the probe's figures, not from lengthUs.
        return m_format == MediaTimeFormat::kFrames ? m_clip.frameCount : m_clip.durationMs;
    case kMediaGetPosition:
        // Advance first, so the reading reflects the clock now and may stop a clip that has ended.
        Advance();
        return static_cast<LResult>(FromUs(p.positionUs));
    case kMediaGetSource: {
        auto* rect = reinterpret_cast<Rect*>(lParam);
        if (!rect) return kMediaErrBadCommand;
        *rect = Rect(0, 0, m_clip.width, m_clip.height);
        return kMediaOk;
    }
    case kMediaPutDest: {
        const auto* rect = reinterpret_cast<const Rect*>(lParam);
        // Negative sizes and sides beyond Bitmap::kMaxSide are refused; an empty rectangle is
        // accepted and hides the picture.
        if (!rect || rect->Width() < 0 || rect->Height() < 0 || rect->Width() > Bitmap::kMaxSide ||
            rect->Height() > Bitmap::kMaxSide)
            return kMediaErrOutOfRange;
        p.dest = *rect;
        // The whole client area is invalidated, since the old destination must be cleared too.
        Invalidate();
        return kMediaOk;
    }
    case kMediaSeek: {
        const std::int64_t length = Request(kMediaGetLength, 0, 0);
        // Both 0 and the length itself are accepted.
        if (lParam < 0 || lParam > length) return kMediaErrOutOfRange;
        return SeekTo(ToUs(lParam));
    }
    case kMediaPlayTo: {
        if (lParam < 0 || lParam > Request(kMediaGetLength, 0, 0)) return kMediaErrOutOfRange;
        return PlayTo(ToUs(lParam));
    }
    case kMediaStop:
        Halt(MediaMode::kStopped);
        return kMediaOk;
    case kMediaSendString: {
        const auto* text = reinterpret_cast<const char16_t*>(lParam);
        return text ? Command(text) : LResult(kMediaErrBadCommand);
    }
    case kMediaClose:
        Halt(MediaMode::kStopped);
        // Playback goes, but m_clip stays, so GetClip still answers after closing.
        m_playback.reset();
        SetMode(MediaMode::kNotReady);
        Invalidate();
        return kMediaOk;
    default:
        return kMediaErrBadCommand;
    }
}

void MediaWindow::Click(Point at)
{
    if (!m_playback || m_mode == MediaMode::kNotReady) return;
    const Rect bar = GetPlayBarRect();
    if (!bar.Contains(at)) return;
    if (GetPlayButtonRect().Contains(at)) {
        if (m_mode == MediaMode::kPlaying) {
            Halt(MediaMode::kPaused);
            return;
        }
        // Play at the end starts again from the beginning.
        if (m_playback->positionUs >= m_playback->lengthUs) SeekTo(0);
        PlayTo(m_playback->lengthUs);
        return;
    }
    // A click on the track moves the position there and keeps playing if it was.
    const int left = GetPlayButtonRect().right + 6;
    const int track = std::max(1, bar.right - GetPlayButtonRect().right - 12);
    // The inverse of BarThumb: with the track above, a click at x = 174 gives (174 - 30) × length
    // / 288, half the clip.
    const std::int64_t us = std::clamp<std::int64_t>(at.x - left, 0, track) * m_playback->lengthUs / track;
    const bool playing = m_mode == MediaMode::kPlaying;
    SeekTo(us);
    // SeekTo always stops, so a clip that was playing is started again from the new place.
    if (playing) PlayTo(m_playback->lengthUs);
}

LResult MediaWindow::WindowProc(unsigned message, WParam wParam, LParam lParam)
{
    switch (message) {
    case kMediaSetTimeFormat:
    case kMediaGetLength:
    case kMediaGetPosition:
    case kMediaGetSource:
    case kMediaPutDest:
    case kMediaSeek:
    case kMediaPlayTo:
    case kMediaStop:
    case kMediaSendString:
    case kMediaClose:
        return Request(message, wParam, lParam);
    case kWmTimer:
        // Only the play timer of an open clip moves the position; other timers go on to the base
        // window.
        if (wParam == kPlayTimer && m_playback) {
            Advance();
            return 0;
        }
        break;
    case kWmPaint:
        Paint();
        return 0;
    case kWmLButtonDown:
        Click(PointFromLParam(lParam));
        return 0;
    case kWmSize:
        if ((GetStyle() & kMediaNotifySize) && GetParent())
            SendMessage(GetParent(), kMediaNotifySizeMessage, reinterpret_cast<WParam>(this), 0);
        break;
    case kWmDestroy:
        // No word to the parent now: it may be going itself.
        KillTimer(kPlayTimer);
        // The mode is set directly, not through SetMode, so no notification is sent while the
        // window is being destroyed.
        m_playback.reset();
        m_mode = MediaMode::kNotReady;
        break;
    default:
        break;
    }
    // Messages handled above without a return, such as sizing and destruction, still reach the
    // base window.
    return Window::WindowProc(message, wParam, lParam);
}

} // namespace plat
