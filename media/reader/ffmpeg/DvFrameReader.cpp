// Raw DV (IEC 61834, SMPTE 314M): a file is a run of frames of DIF sequences, each 80-byte block
// in a fixed place, so a frame is read whole and its sound picked out of the audio blocks by the
// profile's shuffle table, exactly as libavformat's DV demuxer does it.
#include "media/reader/ffmpeg/DvFrameReader.h"

#include "media/reader/ReaderLogging.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/dv_profile.h>
#include <libavformat/avformat.h>
#include <libavutil/buffer.h>
#include <libavutil/mathematics.h>
}

#include <cstring>

namespace Media {

namespace {

constexpr int BlockBytes = 80;
constexpr int SequenceBytes = 150 * BlockBytes;
constexpr uint8_t AudioSourcePack = 0x50;
constexpr int AudioBufferBytes = 8192;

// The AAUX source pack: in the first audio block of the third or (in odd sequences) the first
// DIF sequence row that holds one, as libavformat looks for it.
const uint8_t* audioSourcePack(const uint8_t* frame)
{
    for (int sequence = 0; sequence < 10; ++sequence) {
        const int offset = 6 * BlockBytes + 3 + sequence * SequenceBytes + (sequence & 1 ? 0 : 3 * 16 * BlockBytes);
        if (frame[offset] == AudioSourcePack)
            return frame + offset;
    }
    return nullptr;
}

// A 12-bit nonlinear sample as a 16-bit linear one.
uint16_t twelveToSixteenBits(uint16_t sample)
{
    sample = sample < 0x800 ? sample : uint16_t(sample | 0xf000);
    int shift = (sample & 0xf00) >> 8;
    if (shift < 0x2 || shift > 0xd)
        return sample;
    if (shift < 0x8) {
        --shift;
        return uint16_t((sample - 256 * shift) << shift);
    }
    shift = 0xe - shift;
    return uint16_t(((sample + (256 * shift + 1)) << shift) - 1);
}

bool profileRead(const AVDVProfile* profile)
{
    // DVCPRO HD 720p splits its sound over pairs of frames.
    return profile && profile->height != 720;
}

} // namespace

std::unique_ptr<DvFrameReader> DvFrameReader::open(AVFormatContext* context)
{
    if (!context || !context->iformat || std::strcmp(context->iformat->name, "dv") != 0 || !context->pb
        || !(context->pb->seekable & AVIO_SEEKABLE_NORMAL) || context->nb_streams < 1)
        return nullptr;
    const AVCodecParameters* video = context->streams[0]->codecpar;
    if (video->codec_type != AVMEDIA_TYPE_VIDEO || video->codec_id != AV_CODEC_ID_DVVIDEO)
        return nullptr;
    // Drops the packets the stream analysis left queued and stands at the first frame.
    if (av_seek_frame(context, 0, 0, AVSEEK_FLAG_BACKWARD) < 0)
        return nullptr;
    AVIOContext* io = context->pb;
    const int64_t start = avio_tell(io);
    uint8_t header[DV_PROFILE_BYTES];
    const bool headerRead = avio_read(io, header, DV_PROFILE_BYTES) == DV_PROFILE_BYTES;
    if (avio_seek(io, start, SEEK_SET) < 0 || !headerRead)
        return nullptr;
    const AVDVProfile* profile = av_dv_frame_profile(nullptr, header, DV_PROFILE_BYTES);
    if (!profileRead(profile))
        return nullptr;
    std::unique_ptr<DvFrameReader> reader(new DvFrameReader(io, profile, start));
    reader->m_audioPool = av_buffer_pool_init(AudioBufferBytes + AV_INPUT_BUFFER_PADDING_SIZE, nullptr);
    if (!reader->m_audioPool)
        return nullptr;
    reader->m_rateNumerator = context->streams[0]->r_frame_rate.num;
    reader->m_rateDenominator = context->streams[0]->r_frame_rate.den;
    // libavformat adds a stream for each stereo pair as it meets it, after the video stream.
    for (unsigned pair = 0; pair < 4 && pair + 1 < context->nb_streams; ++pair) {
        if (context->streams[pair + 1]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            reader->m_audioIndex[pair] = int(pair + 1);
    }
    return reader;
}

DvFrameReader::DvFrameReader(AVIOContext* io, const AVDVProfile* profile, int64_t dataOffset)
    : m_io(io)
    , m_profile(profile)
    , m_dataOffset(dataOffset)
{}

DvFrameReader::~DvFrameReader()
{
    // Buffers still lent out keep their pool until they come back.
    av_buffer_pool_uninit(&m_videoPool);
    av_buffer_pool_uninit(&m_audioPool);
}

int DvFrameReader::read(AVPacket* packet)
{
    for (int pair = 0; pair < m_pairs; ++pair) {
        const int size = m_audioSize[pair];
        m_audioSize[pair] = 0;
        if (size <= 0 || m_audioIndex[pair] < 0)
            continue;
        packet->buf = av_buffer_pool_get(m_audioPool);
        if (!packet->buf)
            return AVERROR(ENOMEM);
        packet->data = packet->buf->data;
        packet->size = size;
        std::memcpy(packet->data, m_audio[pair], size_t(size));
        std::memset(packet->data + size, 0, AV_INPUT_BUFFER_PADDING_SIZE);
        packet->pts = packet->dts = m_frames - 1;
        packet->duration = 1;
        packet->flags = AV_PKT_FLAG_KEY;
        packet->pos = m_framePosition;
        packet->stream_index = m_audioIndex[pair];
        return 0;
    }
    return readFrame(packet);
}

int DvFrameReader::readFrame(AVPacket* packet)
{
    // A frame with no profile at all leaves libavformat's demuxer without one, and it reads no more.
    if (!m_profile)
        return AVERROR(EIO);
    const int size = m_profile->frame_size;
    if (m_videoPoolSize != size) {
        av_buffer_pool_uninit(&m_videoPool);
        m_videoPoolSize = 0;
        m_videoPool = av_buffer_pool_init(size_t(size) + AV_INPUT_BUFFER_PADDING_SIZE, nullptr);
        if (!m_videoPool)
            return AVERROR(ENOMEM);
        m_videoPoolSize = size;
    }
    AVBufferRef* buffer = av_buffer_pool_get(m_videoPool);
    if (!buffer)
        return AVERROR(ENOMEM);
    const int64_t position = avio_tell(m_io);
    const int got = avio_read(m_io, buffer->data, size);
    if (got < size) {
        av_buffer_unref(&buffer);
        if (got < 0)
            return got;
        // A failed read (a broken connection) is that error, not a short file.
        if (m_io->error < 0)
            return m_io->error;
        if (got == 0)
            return AVERROR(EIO);
        qCWarning(lcReader) << "DvFrameReader: the frame at" << position << "is cut short by the end of the file";
        return AVERROR_INVALIDDATA;
    }
    const AVDVProfile* profile = av_dv_frame_profile(m_profile, buffer->data, unsigned(size));
    if (profile && !profileRead(profile)) {
        av_buffer_unref(&buffer);
        return AVERROR_PATCHWELCOME;
    }
    m_profile = profile;
    if (!profile || profile->frame_size > size) {
        av_buffer_unref(&buffer);
        return AVERROR_INVALIDDATA;
    }
    const int audioSize = extractAudio(buffer->data);
    for (int pair = 0; pair < m_pairs; ++pair)
        m_audioSize[pair] = audioSize;
    m_framePosition = position;

    packet->buf = buffer;
    packet->data = buffer->data;
    packet->size = profile->frame_size;
    std::memset(packet->data + packet->size, 0, AV_INPUT_BUFFER_PADDING_SIZE);
    packet->pts = packet->dts = m_frames;
    // One frame period in the frame's own time base: 1, but where the profile changed rate.
    packet->duration = m_rateNumerator > 0 && m_rateDenominator > 0
        ? av_rescale_rnd(1, int64_t(m_rateDenominator) * profile->time_base.den,
                         int64_t(m_rateNumerator) * profile->time_base.num, AV_ROUND_DOWN)
        : 1;
    packet->flags = AV_PKT_FLAG_KEY;
    packet->pos = position;
    packet->stream_index = m_videoIndex;
    ++m_frames;
    return 0;
}

int DvFrameReader::extractAudio(const uint8_t* frame)
{
    const uint8_t* pack = audioSourcePack(frame);
    if (!pack) {
        m_pairs = 0;
        return 0;
    }
    const int extraSamples = pack[1] & 0x3f;
    const int rate = pack[4] >> 3 & 0x07;
    const int layout = pack[3] & 0x1f;
    const int quantisation = pack[4] & 0x07;
    if (rate >= 3)
        return 0;
    if (layout > 3) {
        m_pairs = 0;
        return 0;
    }
    static const int PairsOfLayout[4] = {1, 0, 2, 4};
    m_pairs = PairsOfLayout[layout];
    // Four channels of 12-bit sound at 32 kHz in the 2-channel layout.
    if (m_pairs == 1 && quantisation == 1 && rate == 2)
        m_pairs = 2;
    const AVDVProfile& profile = *m_profile;
    const int size = (profile.audio_min_samples[rate] + extraSamples) * 4;
    // Sound that cannot be read keeps what the pairs' buffers held.
    if (m_pairs == 0 || quantisation > 1 || profile.n_difchan > (quantisation == 1 ? 2 : 4))
        return size;

    uint8_t* pcm[5] = {};
    for (int pair = 0; pair < m_pairs; ++pair)
        pcm[pair] = m_audio[pair];
    const int half = profile.difseg_size / 2;
    const int stride = profile.audio_stride;
    int next = 0;
    for (int channel = 0; channel < profile.n_difchan; ++channel) {
        uint8_t* out = pcm[next++];
        if (!out)
            break;
        for (int sequence = 0; sequence < profile.difseg_size; ++sequence) {
            frame += 6 * BlockBytes;
            // 12-bit sound: the second half of the sequences holds the next pair.
            if (quantisation == 1 && sequence == half) {
                out = pcm[next++];
                if (!out)
                    break;
            }
            for (int block = 0; block < 9; ++block) {
                if (quantisation == 0) {
                    // Samples follow the shuffle in steps of the stride; past the frame's count
                    // they are left out.
                    int at = profile.audio_shuffle[sequence][block];
                    for (int d = 8; d < BlockBytes && at * 2 < size; d += 2, at += stride) {
                        const bool error = frame[d] == 0x80 && frame[d + 1] == 0x00;
                        out[at * 2] = frame[d + 1];
                        out[at * 2 + 1] = error ? 0 : frame[d];
                    }
                } else {
                    for (int d = 8; d < BlockBytes; d += 2) {
                        uint16_t left = uint16_t(frame[d] << 4 | frame[d + 2] >> 4);
                        uint16_t right = uint16_t(frame[d + 1] << 4 | (frame[d + 2] & 0x0f));
                        left = left == 0x800 ? 0 : twelveToSixteenBits(left);
                        right = right == 0x800 ? 0 : twelveToSixteenBits(right);
                        int at = profile.audio_shuffle[sequence % half][block] + (d - 8) / 3 * stride;
                        // Skipping a sample steps two bytes, not three, as libavformat does.
                        if (at * 2 >= size)
                            continue;
                        out[at * 2] = uint8_t(left & 0xff);
                        out[at * 2 + 1] = uint8_t(left >> 8);
                        at = profile.audio_shuffle[sequence % half + half][block] + (d - 8) / 3 * stride;
                        out[at * 2] = uint8_t(right & 0xff);
                        out[at * 2 + 1] = uint8_t(right >> 8);
                        ++d;
                    }
                }
                frame += 16 * BlockBytes;
            }
        }
    }
    return size;
}

bool DvFrameReader::seek(int64_t frame)
{
    if (!m_profile)
        return false;
    const int64_t frameSize = m_profile->frame_size;
    const int64_t size = avio_size(m_io) - m_dataOffset;
    int64_t offset = frame > INT64_MAX / frameSize ? INT64_MAX / frameSize * frameSize : frameSize * frame;
    const int64_t lastFrame = (size - 1) / frameSize * frameSize;
    if (size >= 0 && offset > lastFrame)
        offset = lastFrame;
    else if (offset < 0)
        offset = 0;
    offset += m_dataOffset;
    if (avio_seek(m_io, offset, SEEK_SET) < 0)
        return false;
    m_frames = offset / frameSize;
    for (int& pending : m_audioSize)
        pending = 0;
    return true;
}

} // namespace Media
