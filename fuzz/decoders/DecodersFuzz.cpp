// Packets of hostile bytes through the decoders, in the reader's calling order.
#include "FuzzSupport.h"
#include "media/audio/AudioSpec.h"
#include "media/reader/decoding/aes3/Aes3_24BitEightChannelDecoder.h"
#include "media/reader/decoding/aes3/Aes3_302mDecoder.h"
#include "media/reader/decoding/ffmpeg/AvCodecDecoder.h"
#include "media/reader/decoding/mainconcept/MainConceptH264Decoder.h"
#include "media/reader/decoding/mainconcept/MainConceptJ2KDecoder.h"
#include "media/reader/decoding/mainconcept/MainConceptMpeg2Decoder.h"
#include "media/reader/decoding/pcm/LittleEndian24BitAudioDecoder.h"

#include <QtCore/QList>

#include <memory>

namespace {

// Drives one decoder per input, chosen by the first choice, with the packets cut from the rest.
// Video decoders go through initialisation, two decoding passes and flushes in runVideo; audio
// decoders decode and read back packet by packet in runAudio. Each packet is copied or wrapped
// into a block whose holder lives in the caller's scope for as long as the section is in use.
// Decoded results are not compared with anything.
Mem::Section fuzzSection(const QByteArray& bytes, Mem::BlockPtr& holder)
{
    holder = Mem::Block::create(bytes);
    return Mem::Section(holder);
}

void takeFuzzPictures(Media::VideoDecoder& decoder)
{
    // The limit of 64 ends the loop even if the decoder goes on reporting a frame.
    for (int i = 0; i < 64 && decoder.haveFrame(); ++i)
        decoder.frame().frameSize();
}

void runVideo(Media::VideoDecoder& decoder, const QList<QByteArray>& packets)
{
    // An input holds a few pictures: a pool of decoding threads per input costs more than they do.
    decoder.setThreadCount(1);
    int state = decoder.initialize();
    int next = 0;
    // Packets are offered one at a time until the decoder has enough or none are left; the passes
    // below start again from the first packet, so these are decoded too.
    while (state == Media::VideoDecoder::InitNeedsData && next < packets.size()) {
        Mem::BlockPtr holder;
        const Mem::Section section = fuzzSection(packets[next++], holder);
        int used = section.length();
        state = decoder.initializeWithData(section, used);
    }
    if (state == Media::VideoDecoder::InitNeedsData)
        state = decoder.initializeAtEndOfData();
    // Only a failed initialisation stops here; any other state goes on to decoding.
    if (state == Media::VideoDecoder::InitFailed)
        return;
    decoder.flush();
    // The second pass runs on the same decoder, so it meets whatever state the first pass and its
    // flush left.
    for (int pass = 0; pass < 2; ++pass) {
        decoder.notifySeeked();
        for (const QByteArray& bytes : packets) {
            Mem::BlockPtr holder;
            const Mem::Section section = fuzzSection(bytes, holder);
            int consumed = 0;
            int dropped = 0;
            decoder.frameType(section);
            decoder.isDisposable(section);
            decoder.isReference(section);
            decoder.decodeSomeData(section, consumed, dropped);
            takeFuzzPictures(decoder);
        }
        decoder.flush();
        // A flush can release pictures the decoder was holding back, so they are taken once more.
        takeFuzzPictures(decoder);
    }
}

void runAudio(Media::AudioDecoder& decoder, const QList<QByteArray>& packets)
{
    decoder.initialize();
    for (const QByteArray& bytes : packets) {
        Mem::BlockPtr holder;
        decoder.decodeData(fuzzSection(bytes, holder));
        // Asks for one frame more than is available, so read also meets a short supply: 0
        // available asks for 1, 1000 for 1001. From 4096 up the cap applies, which bounds the
        // buffers.
        const int frames = qMin(decoder.samplesAvailableCount() + 1, 4096);
        const Media::AudioSpec out = decoder.outputSpec();
        const Media::AudioSpec in = decoder.inputSpec();
        QByteArray decoded(frames * out.channels() * 2, '\0');
        // Raw samples take their storage size, at least one byte: 1001 stereo frames of 24 bits
        // need 1001 * 2 * 3 = 6006 bytes.
        QByteArray raw(frames * in.channels() * qMax(in.packing().storageBits() / 8, 1), '\0');
        // The arrays are declared before the blocks made from their data, so they are destroyed
        // after them.
        const Mem::BlockPtr decodedBlock = Mem::Block::fromData(decoded.data(), decoded.size());
        const Mem::BlockPtr rawBlock = Mem::Block::fromData(raw.data(), raw.size());
        decoder.read(Media::InterleavedAudio(out, frames, Mem::Section(decodedBlock)),
                     Media::InterleavedAudio(in, frames, Mem::Section(rawBlock)));
    }
    decoder.reset();
}

Media::Encoding fuzzEncoding(Media::Encoding encoding)
{
    encoding.setGeometry(Media::Geometry(64, 48), true);
    encoding.setPixelPacking(Media::PixelPacking::yuv422p, true);
    return encoding;
}

} // namespace

FUZZ_TARGET(decoders)(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    const int which = input.choice(7);
    const QList<QByteArray> packets = input.packets(8);
    switch (which) {
    case 0: {
        Media::MainConceptH264Decoder decoder(Media::Encoding::h264());
        runVideo(decoder, packets);
        break;
    }
    case 1: {
        Media::MainConceptMpeg2Decoder decoder(fuzzEncoding(Media::Encoding::miscMpeg2()));
        runVideo(decoder, packets);
        break;
    }
    case 2: {
        Media::MainConceptJ2KDecoder decoder(fuzzEncoding(Media::Encoding::jpeg2000()));
        runVideo(decoder, packets);
        break;
    }
    case 3: {
        Media::AvCodecDecoder decoder(fuzzEncoding(Media::Encoding::proresHq()), Media::ColorTable());
        runVideo(decoder, packets);
        break;
    }
    case 4: {
        Media::LittleEndian24BitAudioDecoder decoder(48000, 2);
        runAudio(decoder, packets);
        break;
    }
    case 5: {
        // The packet count sets the sample depth: 3 packets give 24 bits, 2 or none give 20.
        Media::Aes3_302mDecoder decoder(48000, 2, packets.size() % 2 ? 24 : 20);
        runAudio(decoder, packets);
        break;
    }
    default: {
        Media::Aes3_24BitEightChannelDecoder decoder(48000, 8);
        runAudio(decoder, packets);
        break;
    }
    }
    return 0;
}
