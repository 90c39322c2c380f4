// Packets of hostile bytes through the video decoders that take one whole frame per packet or
// need initialisation data of their own (AVC-Intra, DV, DNx, Motion JPEG, JFIF, pass-through), in
// the reader's calling order.
#include "FuzzSupport.h"
#include "media/reader/decoding/avid/AvidDNXDecoder.h"
#include "media/reader/decoding/jfif/JfifDecoder.h"
#include "media/reader/decoding/mainconcept/MainConceptAvcIntraDecoder.h"
#include "media/reader/decoding/mainconcept/MainConceptDvDecoder.h"
#include "media/reader/decoding/mainconcept/MainConceptMJPEGDecoder.h"
#include "media/reader/decoding/passthrough/BRawDecoder.h"

#include <QtCore/QList>

#include <memory>

namespace {

// The packet count (1 to 24) and then the packets, each after two bytes of its size; the last
// takes what remains.
QList<QByteArray> videoFuzzPackets(Fuzz::Input& input)
{
    const int count = 1 + input.choice(24);
    QList<QByteArray> packets;
    for (int i = 0; i + 1 < count; ++i) {
        const int size = input.byte() << 8 | input.byte();
        QByteArray packet;
        for (int k = 0; k < size && !input.atEnd(); ++k)
            packet.append(char(input.byte()));
        packets.append(packet);
    }
    packets.append(input.rest());
    return packets;
}

void feedVideoFuzz(Media::VideoDecoder& decoder, const QList<QByteArray>& packets)
{
    // An input holds a few pictures: a pool of decoding threads per input costs more than they do.
    decoder.setThreadCount(1);
    int state = decoder.initialize();
    int next = 0;
    while (state == Media::VideoDecoder::InitNeedsData && next < packets.size()) {
        const Mem::BlockPtr block = Mem::Block::create(packets[next++]);
        int used = block ? block->size() : 0;
        state = decoder.initializeWithData(Mem::Section(block), used);
    }
    if (state == Media::VideoDecoder::InitNeedsData)
        state = decoder.initializeAtEndOfData();
    if (state == Media::VideoDecoder::InitFailed)
        return;
    decoder.flush();
    for (int pass = 0; pass < 2; ++pass) {
        decoder.notifySeeked();
        for (const QByteArray& bytes : packets) {
            const Mem::BlockPtr block = Mem::Block::create(bytes);
            int consumed = 0;
            int dropped = 0;
            decoder.decodeSomeData(Mem::Section(block), consumed, dropped);
            for (int i = 0; i < 64 && decoder.haveFrame(); ++i)
                decoder.frame().frameSize();
        }
        decoder.flush();
    }
}

Media::Encoding videoFuzzEncoding(Media::Encoding encoding, Media::Dominance dominance)
{
    encoding.setGeometry(Media::Geometry(64, 48), true);
    encoding.setDominance(dominance, true);
    return encoding;
}

} // namespace

FUZZ_TARGET(videodecoders)(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    const int which = input.choice(6);
    const QList<QByteArray> packets = videoFuzzPackets(input);
    std::unique_ptr<Media::VideoDecoder> decoder;
    switch (which) {
    case 0:
        decoder = std::make_unique<Media::MainConceptAvcIntraDecoder>(Media::Encoding::avc50_720p(),
                                                                      Media::FrameRate(25, 1, false));
        break;
    case 1:
        decoder = std::make_unique<Media::MainConceptDvDecoder>(Media::Encoding::miscDv());
        break;
    case 2:
        decoder = std::make_unique<Media::AvidDNXDecoder>(Media::Encoding::dnxhrHq());
        break;
    case 3:
        decoder = std::make_unique<Media::MainConceptMJPEGDecoder>(
            videoFuzzEncoding(Media::Encoding::mjpg(), Media::Dominance::Progressive));
        break;
    case 4:
        decoder = std::make_unique<Media::JfifDecoder>(
            videoFuzzEncoding(Media::Encoding::jfif2To1PalInterlaced(), Media::Dominance::TopFieldFirst));
        break;
    default:
        decoder = std::make_unique<Media::BRawDecoder>(
            videoFuzzEncoding(Media::Encoding::r3d(), Media::Dominance::Progressive));
        break;
    }
    feedVideoFuzz(*decoder, packets);
    return 0;
}
