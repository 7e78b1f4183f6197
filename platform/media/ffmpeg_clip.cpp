#include "platform/media/ffmpeg_clip.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "platform/base/regular_file.h"
#include "platform/media/clip_probe.h"
#include "platform/media/media_module.h"

namespace plat::media_module {

using media_detail::kSoundChannels;
using media_detail::kSoundRate;

namespace {

// How long one step of the demuxer or decoder may take before it is cut off: a local
// file answers at once, so only a file built to make the library spin comes near it.
constexpr std::int64_t kStepMs = 2000;
constexpr int kIoBufferBytes = 32 * 1024;
// The demuxers clips come in; anything else (playlists and other formats that open
// further files or addresses among them) is refused.
constexpr const char* kFormats = "avi,mov,mp4,m4a,3gp,3g2,mj2,mpeg,mpegts,mpegvideo,rm,asf,swf,flv,wav,mp3,au,"
                                 "ogg,matroska,webm,aac";
// The place of a frame decoded after a seek before a timestamp said where it is.
constexpr std::int32_t kUnknownIndex = -2;
// Forward decoding up to this many frames beats a seek back to a key frame.
constexpr std::int32_t kStepFrames = 48;
// Frames further than this before the one wanted are decoded only when others refer to
// them (well beyond the reordering of any codec and the decoder's threads).
constexpr std::int32_t kSkipFarFrames = 16;
// How long decoding on to one frame may take.
constexpr std::int64_t kReachMs = 3000;
// A seek in a stream without an index aims this many frames before the frame wanted.
constexpr std::int32_t kSeekMargin = 2;

std::int64_t SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void QuietLibraries()
{
    static const bool once = [] {
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)once;
}

} // namespace

// A local regular file opened by us and handed to the demuxer through callbacks; the
// deadline is checked on every read and by the demuxer's interrupt callback.
class ClipSource {
public:
    ~ClipSource()
    {
        if (m_format) avformat_close_input(&m_format);
        if (m_io) {
            av_freep(&m_io->buffer);
            avio_context_free(&m_io);
        }
        if (m_fd >= 0) ::close(m_fd);
    }

    bool Open(const std::string& path)
    {
        QuietLibraries();
        m_fd = OpenRegularFile(path, O_RDONLY);
        if (m_fd < 0) return false;
        auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
        if (!buffer) return false;
        m_io = avio_alloc_context(buffer, kIoBufferBytes, 0, this, &ClipSource::ReadPacket, nullptr,
                                  &ClipSource::SeekTo);
        if (!m_io) {
            av_free(buffer);
            return false;
        }
        AVFormatContext* format = avformat_alloc_context();
        if (!format) return false;
        format->pb = m_io;
        format->flags |= AVFMT_FLAG_CUSTOM_IO;
        format->interrupt_callback.callback = &ClipSource::Interrupted;
        format->interrupt_callback.opaque = this;
        format->format_whitelist = av_strdup(kFormats);
        format->protocol_whitelist = av_strdup("none");
        Arm();
        // On failure the context is freed by the call.
        if (avformat_open_input(&format, nullptr, nullptr, nullptr) < 0) return false;
        m_format = format;
        Arm();
        if (avformat_find_stream_info(m_format, nullptr) < 0) return false;
        return true;
    }

    AVFormatContext* Format() const { return m_format; }
    // Gives the next step its own time.
    void Arm() { m_deadline = SteadyMs() + kStepMs; }

    int ReadPacket(AVPacket* packet)
    {
        Arm();
        return av_read_frame(m_format, packet);
    }

private:
    bool Expired() const { return SteadyMs() > m_deadline; }

    static int Interrupted(void* self) { return static_cast<ClipSource*>(self)->Expired() ? 1 : 0; }

    static int ReadPacket(void* self, std::uint8_t* buffer, int size)
    {
        auto* source = static_cast<ClipSource*>(self);
        if (source->Expired()) return AVERROR_EXIT;
        for (;;) {
            const ssize_t got = ::read(source->m_fd, buffer, static_cast<std::size_t>(size));
            if (got > 0) return static_cast<int>(got);
            if (got == 0) return AVERROR_EOF;
            if (errno != EINTR) return AVERROR(EIO);
        }
    }

    static std::int64_t SeekTo(void* self, std::int64_t offset, int whence)
    {
        auto* source = static_cast<ClipSource*>(self);
        if (whence & AVSEEK_SIZE) {
            struct stat st{};
            return ::fstat(source->m_fd, &st) == 0 ? std::int64_t(st.st_size) : AVERROR(EIO);
        }
        whence &= ~AVSEEK_FORCE;
        const off_t at = ::lseek(source->m_fd, offset, whence);
        return at < 0 ? AVERROR(EIO) : std::int64_t(at);
    }

    int m_fd = -1;
    AVIOContext* m_io = nullptr;
    AVFormatContext* m_format = nullptr;
    std::int64_t m_deadline = 0;
};

namespace {

// A decoder for stream `index` of the source; null when there is none for its codec.
AVCodecContext* OpenDecoder(const AVStream* stream, int threads)
{
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) return nullptr;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (!context) return nullptr;
    if (avcodec_parameters_to_context(context, stream->codecpar) < 0) {
        avcodec_free_context(&context);
        return nullptr;
    }
    context->thread_count = threads;
    context->pkt_timebase = stream->time_base;
    if (avcodec_open2(context, codec, nullptr) < 0) {
        avcodec_free_context(&context);
        return nullptr;
    }
    return context;
}

// Receives the next decoded frame of the stream into frame, reading and sending packets
// as the decoder asks; false at the end of the stream or on an error.
bool NextDecoded(ClipSource& source, AVCodecContext* codec, int stream, AVPacket* packet, AVFrame* frame,
                 bool& drained, std::int64_t* packetsRead = nullptr)
{
    for (;;) {
        const int got = avcodec_receive_frame(codec, frame);
        if (got == 0) return true;
        if (got != AVERROR(EAGAIN)) return false; // end of stream, or a broken decoder
        if (drained) return false;
        const int read = source.ReadPacket(packet);
        if (read < 0) {
            if (read == AVERROR_EXIT) return false;
            drained = true;
            if (avcodec_send_packet(codec, nullptr) < 0) return false;
            continue;
        }
        if (packet->stream_index == stream) {
            if (packetsRead) ++*packetsRead;
            const int sent = avcodec_send_packet(codec, packet);
            av_packet_unref(packet);
            // A broken packet is skipped as players do; only a decoder that cannot take
            // more stops here.
            if (sent < 0 && sent != AVERROR_INVALIDDATA && sent != AVERROR(EAGAIN)) return false;
        } else {
            av_packet_unref(packet);
        }
    }
}

bool ValidSide(int side)
{
    return side > 0 && side <= ClipLimits::kMaxSide;
}

} // namespace

// ---- video ----

struct ClipVideo::State {
    ~State()
    {
        av_frame_free(&frame);
        av_frame_free(&next);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        sws_freeContext(scaler);
    }
    ClipSource source;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr; // the current frame
    AVFrame* next = nullptr;  // decoded into first: a failed decode leaves `frame` whole
    SwsContext* scaler = nullptr;
    int stream = -1;
    bool drained = false;
    bool haveFrame = false;
    std::int32_t index = -1; // the index of `frame`
    // How far the last frame's timestamp moved the index on (1 for consecutive frames).
    std::int32_t lastStep = 0;
    // Packets of the stream read since the file was opened; -1 once a seek has moved on.
    std::int64_t packetsRead = 0;
};

ClipVideo::ClipVideo() = default;
ClipVideo::~ClipVideo() = default;

namespace {

// The first video stream that is not a cover picture; -1 when none.
int FindVideoStream(const AVFormatContext* format)
{
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* stream = format->streams[i];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

bool ClipVideo::Open(const std::string& path, bool decodeFirst)
{
    m_path = path;
    m_s.reset();
    if (!Rewind()) return false;
    const AVStream* stream = m_s->source.Format()->streams[m_s->stream];
    AVRational rate = stream->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) rate = stream->r_frame_rate;
    // A rate that is missing or absurd is taken as 25 frames a second.
    if (rate.num <= 0 || rate.den <= 0 || av_q2d(rate) > 1000.0 || av_q2d(rate) < 0.01) rate = AVRational{25, 1};
    av_reduce(&rate.num, &rate.den, rate.num, rate.den, 1 << 30);
    m_rateNum = rate.num;
    m_rateDen = rate.den;
    const AVFormatContext* format = m_s->source.Format();
    const int sound = av_find_best_stream(const_cast<AVFormatContext*>(format), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    m_hasSound = sound >= 0 && avcodec_find_decoder(format->streams[sound]->codecpar->codec_id) != nullptr;
    if (!decodeFirst) {
        m_width = stream->codecpar->width;
        m_height = stream->codecpar->height;
        return true;
    }
    if (!DecodeNext()) return false;
    m_width = m_s->frame->width;
    m_height = m_s->frame->height;
    return ValidSide(m_width) && ValidSide(m_height);
}

// Opens the file afresh, before its first frame.
bool ClipVideo::Rewind()
{
    m_s = std::make_unique<State>();
    if (!m_s->source.Open(m_path)) return false;
    m_s->stream = FindVideoStream(m_s->source.Format());
    if (m_s->stream < 0) return false;
    m_s->codec = OpenDecoder(m_s->source.Format()->streams[m_s->stream], 2);
    m_s->packet = av_packet_alloc();
    m_s->frame = av_frame_alloc();
    m_s->next = av_frame_alloc();
    return m_s->codec && m_s->packet && m_s->frame && m_s->next;
}

bool ClipVideo::DecodeNext()
{
    if (!m_s) return false;
    if (!NextDecoded(m_s->source, m_s->codec, m_s->stream, m_s->packet, m_s->next, m_s->drained, &m_s->packetsRead))
        return false;
    av_frame_unref(m_s->frame);
    av_frame_move_ref(m_s->frame, m_s->next);
    const AVStream* stream = m_s->source.Format()->streams[m_s->stream];
    const std::int64_t pts = m_s->frame->best_effort_timestamp;
    // Without a timestamp a frame follows the one before, when that one's place is known.
    std::int32_t index = m_s->index == kUnknownIndex ? kUnknownIndex : m_s->index + 1;
    if (pts != AV_NOPTS_VALUE) {
        const std::int64_t origin = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
        const std::int64_t at =
            av_rescale_q_rnd(pts - origin, stream->time_base, AVRational{m_rateDen, m_rateNum},
                             static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
        // Timestamps that run backwards or far away are not trusted: the count goes on.
        if (at > m_s->index && at <= ClipLimits::kMaxFrames) {
            index = static_cast<std::int32_t>(at);
        } else if (at == m_s->index && m_s->lastStep == 2) {
            // A program stream's packet time can be given to the frame before the one it
            // belongs to: that frame jumps one ahead and the next repeats its time. The
            // repeated time is this frame's own, so the count takes it rather than running
            // one ahead for the rest of the clip.
            index = m_s->index;
        }
    }
    m_s->lastStep = (m_s->index == kUnknownIndex || index == kUnknownIndex) ? 0 : index - m_s->index;
    m_s->index = index;
    m_s->haveFrame = true;
    return true;
}

bool ClipVideo::Seek(std::int32_t index)
{
    AVFormatContext* format = m_s->source.Format();
    const AVStream* stream = format->streams[m_s->stream];
    const std::int64_t origin = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    // Containers with an index land on the key frame at or before the frame. MPEG streams
    // are searched by timestamp instead, which labels the frames after a seek wrongly when
    // it aims at a frame whose packet carries no timestamp: those aim a little before.
    const bool searched = av_match_list(format->iformat->name, "mpeg,mpegts,mpegvideo", ',') > 0;
    const std::int32_t aim = std::max<std::int32_t>(0, index - (searched ? kSeekMargin : 0));
    const std::int64_t ts = origin + av_rescale_q(aim, AVRational{m_rateDen, m_rateNum}, stream->time_base);
    m_s->source.Arm();
    m_s->packetsRead = -1;
    if (av_seek_frame(format, m_s->stream, ts, AVSEEK_FLAG_BACKWARD) < 0) return false;
    avcodec_flush_buffers(m_s->codec);
    m_s->drained = false;
    m_s->haveFrame = false;
    // Where the seek landed is known only from a timestamp; a frame without one, or one
    // past the aim (a backward seek never lands there when the container is read right),
    // sends the caller back to the start.
    m_s->index = kUnknownIndex;
    if (!DecodeNext()) return false;
    return m_s->index != kUnknownIndex && m_s->index <= aim;
}

bool ClipVideo::Reach(std::int32_t index)
{
    if (!m_s) return false;
    index = std::max<std::int32_t>(0, index);
    const bool ahead = m_s->haveFrame && index >= m_s->index && index - m_s->index <= kStepFrames;
    if (!ahead) {
        // Back to a key frame at or before the frame; a container that cannot seek, or
        // lands past it, is read again from its start.
        if (!Seek(index)) {
            if (!Rewind() || !DecodeNext()) return false;
        }
    }
    // Decoding on to a frame far from any key frame of a clip that cannot seek could take
    // minutes on the thread that waits for it: it is given up after a while.
    const std::int64_t giveUp = SteadyMs() + kReachMs;
    bool reached = true;
    while (m_s->index < index) {
        // Frames no other frame refers to are not decoded while the frame is still far:
        // nothing after them needs them.
        m_s->codec->skip_frame = index - m_s->index > kSkipFarFrames ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
        // Past the last frame the last one decoded stays.
        if (!DecodeNext()) {
            reached = m_s->haveFrame;
            break;
        }
        if (SteadyMs() > giveUp) {
            reached = false;
            break;
        }
    }
    m_s->codec->skip_frame = AVDISCARD_DEFAULT;
    return reached;
}

bool ClipVideo::ScaleInto(std::uint32_t* pixels, int width, int height)
{
    const AVFrame* frame = m_s->frame;
    if (!ValidSide(frame->width) || !ValidSide(frame->height) || frame->format < 0 || width <= 0 || height <= 0)
        return false;
    // A frame at its own size only changes its colour form; a scaled one is smoothed.
    const int flags = (width == frame->width && height == frame->height) ? SWS_POINT : SWS_BILINEAR;
    m_s->scaler = sws_getCachedContext(m_s->scaler, frame->width, frame->height,
                                       static_cast<AVPixelFormat>(frame->format), width, height, AV_PIX_FMT_BGR0,
                                       flags, nullptr, nullptr, nullptr);
    if (!m_s->scaler) return false;
    // 0x00RRGGBB in the native (little-endian) order is B, G, R, 0 in memory.
    std::uint8_t* planes[4] = {reinterpret_cast<std::uint8_t*>(pixels), nullptr, nullptr, nullptr};
    int strides[4] = {width * 4, 0, 0, 0};
    if (sws_scale(m_s->scaler, frame->data, frame->linesize, 0, frame->height, planes, strides) != height) return false;
    const std::size_t count = std::size_t(width) * std::size_t(height);
    for (std::size_t i = 0; i < count; ++i) pixels[i] &= 0xFFFFFF;
    return true;
}

bool ClipVideo::FrameInto(std::int32_t index, std::uint32_t* pixels, int width, int height)
{
    return Reach(index) && ScaleInto(pixels, width, height);
}

bool ClipVideo::Count(std::int32_t& frames, std::int32_t& durationMs, std::int64_t countMs)
{
    // Straight after Open the packets read so far are counted and the rest read on;
    // otherwise the file is read again from its start.
    if (!m_s || m_s->packetsRead < 0) {
        if (!Rewind()) return false;
    }
    AVFormatContext* format = m_s->source.Format();
    const AVStream* stream = format->streams[m_s->stream];
    // The frames are counted packet by packet, which every container allows; a file too
    // long to read through in the time given falls back on the count the container
    // states, or on its length at the frame rate.
    const std::int64_t giveUp = SteadyMs() + countMs;
    std::int64_t count = m_s->packetsRead;
    m_s->packetsRead = -1; // the decoder is past its frames now
    bool counted = true;
    for (;;) {
        const int read = m_s->source.ReadPacket(m_s->packet);
        if (read == AVERROR_EXIT) return false;
        if (read < 0) break;
        if (m_s->packet->stream_index == m_s->stream) ++count;
        av_packet_unref(m_s->packet);
        if (count > ClipLimits::kMaxFrames) return false;
        if (SteadyMs() >= giveUp) {
            counted = false;
            break;
        }
    }
    if (!counted) {
        if (stream->nb_frames > 0) {
            count = stream->nb_frames;
        } else if (format->duration > 0) {
            count = av_rescale(format->duration, m_rateNum, std::int64_t(AV_TIME_BASE) * m_rateDen);
        } else {
            return false;
        }
        if (count <= 0 || count > ClipLimits::kMaxFrames) return false;
    }
    frames = static_cast<std::int32_t>(std::max<std::int64_t>(1, count));
    const std::int64_t ms = av_rescale(frames, std::int64_t(1000) * m_rateDen, m_rateNum);
    if (ms > ClipLimits::kMaxDurationMs) return false;
    durationMs = static_cast<std::int32_t>(ms);
    return true;
}

// ---- sound ----

struct ClipSound::State {
    ~State()
    {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        swr_free(&resampler);
    }
    ClipSource source;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwrContext* resampler = nullptr;
    int stream = -1;
    bool drained = false;
    bool ended = false;
    std::vector<std::int16_t> pending; // decoded and not yet read, interleaved stereo
    std::size_t skip = 0;              // stereo frames still to drop after a seek
    bool haveBlock = false;            // `frame` holds a decoded block not yet converted
};

ClipSound::ClipSound() = default;
ClipSound::~ClipSound() = default;

bool ClipSound::Open(const std::string& path)
{
    m_path = path;
    m_s = std::make_unique<State>();
    if (!m_s->source.Open(path)) return false;
    AVFormatContext* format = m_s->source.Format();
    m_s->stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (m_s->stream < 0) return false;
    const AVStream* stream = format->streams[m_s->stream];
    m_s->codec = OpenDecoder(stream, 1);
    m_s->packet = av_packet_alloc();
    m_s->frame = av_frame_alloc();
    if (!m_s->codec || !m_s->packet || !m_s->frame) return false;
    const AVCodecContext* codec = m_s->codec;
    if (codec->sample_rate <= 0 || codec->sample_rate > 1'000'000 || codec->ch_layout.nb_channels <= 0 ||
        codec->ch_layout.nb_channels > 64)
        return false;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    AVChannelLayout input{};
    if (av_channel_layout_copy(&input, &codec->ch_layout) < 0) return false;
    const int made = swr_alloc_set_opts2(&m_s->resampler, &stereo, AV_SAMPLE_FMT_S16, kSoundRate, &input,
                                         codec->sample_fmt, codec->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&input);
    if (made < 0 || swr_init(m_s->resampler) < 0) return false;
    // The first block must decode: a header alone is not a sound.
    return Fill() && !m_s->pending.empty();
}

bool ClipSound::Fill()
{
    if (!m_s || m_s->ended) return false;
    if (m_s->haveBlock) {
        m_s->haveBlock = false;
    } else if (!NextDecoded(m_s->source, m_s->codec, m_s->stream, m_s->packet, m_s->frame, m_s->drained)) {
        m_s->ended = true;
        return false;
    }
    const AVFrame* frame = m_s->frame;
    if (frame->nb_samples <= 0 || frame->sample_rate != m_s->codec->sample_rate ||
        frame->ch_layout.nb_channels != m_s->codec->ch_layout.nb_channels) {
        // A block whose shape changed mid-stream is dropped rather than mis-converted.
        av_frame_unref(m_s->frame);
        return true;
    }
    const int room = swr_get_out_samples(m_s->resampler, frame->nb_samples);
    if (room <= 0) return true;
    const std::size_t at = m_s->pending.size();
    m_s->pending.resize(at + std::size_t(room) * kSoundChannels);
    std::uint8_t* out = reinterpret_cast<std::uint8_t*>(m_s->pending.data() + at);
    const int got = swr_convert(m_s->resampler, &out, room, const_cast<const std::uint8_t**>(frame->extended_data),
                                frame->nb_samples);
    m_s->pending.resize(at + std::size_t(std::max(0, got)) * kSoundChannels);
    av_frame_unref(m_s->frame);
    return true;
}

std::size_t ClipSound::Read(std::int16_t* out, std::size_t frames)
{
    if (!m_s) return 0;
    std::size_t done = 0;
    while (done < frames) {
        if (m_s->pending.empty() && !Fill()) break;
        std::size_t available = m_s->pending.size() / kSoundChannels;
        if (m_s->skip > 0) {
            const std::size_t dropped = std::min(m_s->skip, available);
            m_s->pending.erase(m_s->pending.begin(), m_s->pending.begin() + std::ptrdiff_t(dropped * kSoundChannels));
            m_s->skip -= dropped;
            continue;
        }
        const std::size_t take = std::min(available, frames - done);
        std::memcpy(out + done * kSoundChannels, m_s->pending.data(), take * kSoundChannels * sizeof(std::int16_t));
        m_s->pending.erase(m_s->pending.begin(), m_s->pending.begin() + std::ptrdiff_t(take * kSoundChannels));
        done += take;
    }
    return done;
}

bool ClipSound::SeekMs(std::int32_t ms)
{
    ms = std::max<std::int32_t>(0, ms);
    if (!m_s || !m_s->resampler) return false;
    // To the block at or before ms, then the sound before ms is dropped; the block's place
    // comes from its timestamp. A container that cannot seek there, or whose block has no
    // timestamp or lies past ms, is read again from its start instead.
    AVFormatContext* format = m_s->source.Format();
    const AVStream* stream = format->streams[m_s->stream];
    const std::int64_t target = av_rescale_q(ms, AVRational{1, 1000}, stream->time_base) +
                                (stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0);
    m_s->source.Arm();
    if (ms > 0 && av_seek_frame(format, m_s->stream, target, AVSEEK_FLAG_BACKWARD) >= 0) {
        avcodec_flush_buffers(m_s->codec);
        swr_init(m_s->resampler); // drops what the resampler still held
        m_s->pending.clear();
        m_s->drained = false;
        m_s->ended = false;
        m_s->skip = 0;
        if (NextDecoded(m_s->source, m_s->codec, m_s->stream, m_s->packet, m_s->frame, m_s->drained) &&
            m_s->frame->pts != AV_NOPTS_VALUE && m_s->frame->pts <= target) {
            const std::int64_t early = av_rescale_q(target - m_s->frame->pts, stream->time_base, AVRational{1, kSoundRate});
            m_s->skip = std::size_t(std::max<std::int64_t>(0, early));
            // The block just decoded is converted as any other, then skipped over.
            m_s->haveBlock = true;
            return Fill();
        }
    }
    if (!Open(m_path)) return false;
    m_s->skip = std::size_t(ms) * kSoundRate / 1000;
    return true;
}

bool ClipSound::MeasureMs(std::int32_t& durationMs)
{
    if (!m_s) return false;
    const AVFormatContext* format = m_s->source.Format();
    std::int64_t ms = 0;
    if (format->duration > 0 && format->duration != AV_NOPTS_VALUE) ms = format->duration / 1000;
    if (ms <= 0) {
        // No length in the container: the sound is decoded to its end.
        std::int64_t frames = std::int64_t(m_s->pending.size() / kSoundChannels);
        m_s->pending.clear();
        while (Fill()) {
            frames += std::int64_t(m_s->pending.size() / kSoundChannels);
            m_s->pending.clear();
            if (frames / kSoundRate * 1000 > ClipLimits::kMaxDurationMs) return false;
        }
        ms = frames * 1000 / kSoundRate;
    }
    if (ms <= 0 || ms > ClipLimits::kMaxDurationMs) return false;
    durationMs = static_cast<std::int32_t>(ms);
    return true;
}

} // namespace plat::media_module
