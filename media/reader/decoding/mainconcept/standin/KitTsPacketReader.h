#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace Media::Kit {

// The packets of an MPEG-2 transport stream of 188-byte packets, read by the demultiplexer
// stand-in without libavformat's per-packet allocations once libavformat has found the streams.
// It gives the packets av_read_frame gives for the same streams: whole PES payloads of video and
// AES3 audio, and the frames of MPEG audio, AC-3 and ADTS AAC split from theirs, with the times
// of the PES headers (a frame that does not start a PES follows the one before it by its
// duration). Streams are delivered only once a PMT has listed them, as libavformat does.
class TsPacketReader
{
public:
    // How a stream's PES payloads become packets.
    enum class Framing {
        Whole, // a packet per PES payload
        MpegVideo, // a packet per PES payload, a key frame when it holds an I picture
        MpegAudio, // MPEG-1/2 audio layers I–III frames
        Ac3, // AC-3 frames (not E-AC-3)
        Adts, // AAC in ADTS frames
    };

    struct Packet
    {
        int streamIndex = -1;
        // Valid until the next call of next() or restart().
        const uint8_t* data = nullptr;
        int size = 0;
        // In 90 kHz units; noTime when unknown.
        int64_t pts = 0;
        int64_t dts = 0;
        int64_t duration = 0;
        bool key = false;
        // The byte position of the TS packet that started the PES, for the PES's first packet;
        // else -1.
        int64_t position = -1;
    };

    static constexpr int64_t noTime = INT64_MIN;

    // How a stream of libavformat's coding `id` becomes packets as av_read_frame makes them; false
    // for codings this reader leaves to libavformat.
    static bool framingOf(AVCodecID id, Framing* framing);

    // Bytes read into the buffer, 0 at the end, below 0 on an error.
    using Read = std::function<int(uint8_t* buffer, int length)>;
    // Moves the input to a byte position; false when it cannot.
    using Seek = std::function<bool(int64_t position)>;
    using Warn = std::function<void(const std::string& text)>;

    TsPacketReader(Read read, Seek seek, Warn warn);
    ~TsPacketReader();
    TsPacketReader(const TsPacketReader&) = delete;
    TsPacketReader& operator=(const TsPacketReader&) = delete;

    // The stream carried in PID `pid` becomes stream `streamIndex`.
    void addStream(int pid, int streamIndex, Framing framing);
    // Forgets the PES packets and frames under way, as after a seek, and reads on from byte
    // `position`. The programs found so far stay known. Reading starts with a seek (to 0 at first)
    // and then goes on where the input stands: whoever else moves it calls this.
    void restart(int64_t position);
    // 1 and the next packet; 0 at the end of the file; -1 on a read error.
    int next(Packet* packet);

private:
    class TsPacketReaderPrivate;
    std::unique_ptr<TsPacketReaderPrivate> d;
};

} // namespace Media::Kit
