// Packets of hostile bytes through the codec kit's audio decoders, in the audio stream's calling
// order: initialisation, packets, reads of what is available, a seek, more packets.
#include "FuzzSupport.h"
#include "media/audio/OwnedInterleavedAudio.h"
#include "media/reader/decoding/mainconcept/MainConceptAacAudioDecoder.h"
#include "media/reader/decoding/mainconcept/MainConceptDolbyAudioDecoder.h"
#include "media/reader/decoding/mainconcept/MainConceptMpegAudioDecoder.h"
#include "media/reader/decoding/mainconcept/MainConceptWmaAudioDecoder.h"

#include <QtCore/QList>
#include <QtCore/QVariantMap>

#include <memory>

namespace {

// Asks for one frame more than is available, so that a read beyond the decoded audio is tried too.
// The cap bounds the buffers: 0 available gives 1 frame, 20000 gives 8192.
void readAvailable(Media::AudioDecoder& decoder)
{
    const int frames = qMin(decoder.samplesAvailableCount() + 1, 8192);
    Media::OwnedInterleavedAudio decoded(decoder.outputSpec(), frames);
    Media::OwnedInterleavedAudio raw(decoder.inputSpec(), frames);
    decoder.read(decoded.toInterleavedAudio(), raw.toInterleavedAudio());
}

// Initialisation takes packets from the front of the list for as long as the decoder asks for
// data. Each packet is offered once, and the count in used is not looked at afterwards.
void runAudioDecoder(Media::AudioDecoder& decoder, const QList<QByteArray>& packets)
{
    int state = decoder.initialize();
    int next = 0;
    while (state == Media::AudioDecoder::InitNeedsData && next < packets.size()) {
        const Mem::BlockPtr holder = Mem::Block::create(packets[next++]);
        const Mem::Section section(holder);
        int used = section.length();
        state = decoder.initializeWithData(section, used);
    }
    // Only a failure stops here. A decoder still wanting data when the packets run out goes on to
    // the passes below.
    if (state == Media::AudioDecoder::InitFailed)
        return;
    // The first pass continues after the packets initialisation took, and the second starts from
    // the front after the reset. With five packets of which two were taken, the passes decode
    // packets 2 to 4, then 0 to 4.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = next; i < packets.size(); ++i) {
            const Mem::BlockPtr holder = Mem::Block::create(packets[i]);
            decoder.decodeData(Mem::Section(holder));
            readAvailable(decoder);
        }
        decoder.reset();
        next = 0;
    }
}

} // namespace

// The first byte picks the decoder, the second the channel count and the rest become packets.
// Bytes 7 and 9 give case 2 and four channels (1 + 9 % 6). Each decoder lives inside its case, so
// none carries state into the next input.
FUZZ_TARGET(audiodecoders)(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    const int which = input.choice(5);
    const int channels = 1 + input.choice(6);
    const QList<QByteArray> packets = input.packets(16);
    switch (which) {
    case 0: {
        Media::MainConceptAacAudioDecoder decoder(48000, channels);
        runAudioDecoder(decoder, packets);
        break;
    }
    case 1: {
        Media::MainConceptMpegAudioDecoder decoder(48000, channels);
        runAudioDecoder(decoder, packets);
        break;
    }
    case 2: {
        Media::MainConceptWmaAudioDecoder decoder(48000, channels);
        Media::MainConceptWmaAudioDecoder::WaveFormat format;
        format.formatTag = 0x0161;
        format.channels = quint16(channels);
        format.samplesPerSecond = 48000;
        format.averageBytesPerSecond = 16000;
        format.blockAlign = 2973;
        format.extraData = QByteArray::fromHex("00000f000000");
        // The format has to be set before runAudioDecoder, which initialises the decoder first
        // thing. Its channel count and rate match those given to the constructor.
        decoder.setStreamFormat(format);
        runAudioDecoder(decoder, packets);
        break;
    }
    case 3: {
        Media::MainConceptDolbyAudioDecoder decoder(48000, channels, QVariant());
        runAudioDecoder(decoder, packets);
        break;
    }
    // Choice 4: the decoder of case 3 again, now with options. They ask for two output channels
    // whatever count the input chose, so the two can differ.
    default: {
        const QVariantMap options{{QStringLiteral("produce_raw_decoded_audio"), true},
                                  {QStringLiteral("output_sample_size"), 24},
                                  {QStringLiteral("output_num_channels"), 2},
                                  {QStringLiteral("error_conceal_flag"), false}};
        Media::MainConceptDolbyAudioDecoder decoder(48000, channels, options);
        runAudioDecoder(decoder, packets);
        break;
    }
    }
    return 0;
}
