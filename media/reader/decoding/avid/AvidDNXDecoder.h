#pragma once

#include "media/picture/OwnedPicture.h"
#include "media/reader/decoding/VideoDecoder.h"

#include <memory>

namespace Media {

// DNxHD and DNxHR through the DNxHR SDK. One SDK decoder serves the VC-3 compression of the
// encoding; a stream that switches to another compression at the same frame size gets a new one.
// Pictures are packed 4:2:2; DNxHR 444 decodes to RGB and is handed out as 4:2:2.
class AvidDNXDecoder : public VideoDecoder
{
public:
    explicit AvidDNXDecoder(const Encoding& encoding);
    ~AvidDNXDecoder() override;

    // DNxHR: 1, its frame size comes from the first frame. Otherwise init() with the encoding.
    int initialize() override;
    // The encoding of the frame header, an SDK decoder for it and the packet decoded: 2 when at
    // least a header's worth was taken, else 0 (or init()'s 1).
    int initializeWithData(const Mem::Section& packet, int& bytesUsed) override;
    // 2 with `consumed` the packet's length, or 0 with a warning.
    int decodeSomeData(const Mem::Section& packet, int& consumed, int& dropped) override;
    bool flush() override { return false; }
    bool haveFrame() override;
    // The packed 4:2:2 picture, sharing its planes with the decoder.
    Picture frame() override;
    void notifySeeked() override;

    // (Re)creates the SDK decoder: 0 failed, 1 the frame size is still needed, 2 ready.
    int init(const Encoding& encoding);
    // The encoding a frame header announces; null (with a warning for errors) when there is none.
    Encoding encodingFromData(const Mem::Section& packet);

    // The row of the DNx table an encoding belongs to (0: none), and that row's VC-3 identifier.
    static int dnxTypeForEncoding(const Encoding& encoding);
    static int profileFromType(int type);

private:
    class AvidDNXDecoderPrivate;
    std::unique_ptr<AvidDNXDecoderPrivate> d;
};

} // namespace Media
