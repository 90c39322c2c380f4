/*
 * Runs packets through the uncompressed audio decoders and compares the samples with ffmpeg's
 * output or with fixed values. The table-driven tests carry a maker function in each row, so one
 * test body can build decoders of different types. decodeAudio then plays the part of the stream,
 * feeding packets and emptying the decoder after each. A decoder must be initialized before it
 * accepts data, and decoded frames stay in it until they are read or it is reset. The other tests
 * call decodeData and read directly to pin down partial frames, refused packets and logged
 * warnings.
 */
#include "DecoderLogCapture.h"
#include "DecoderTestSupport.h"
#include "media/audio/OwnedInterleavedAudio.h"
#include "media/reader/decoding/aes3/Aes3_16BitEightChannelDecoder.h"
#include "media/reader/decoding/aes3/Aes3_20BitEightChannelDecoder.h"
#include "media/reader/decoding/aes3/Aes3_24BitEightChannelDecoder.h"
#include "media/reader/decoding/aes3/Aes3_302mDecoder.h"
#include "media/reader/decoding/pcm/ALawAudioDecoder.h"
#include "media/reader/decoding/pcm/BigEndian16BitAudioDecoder.h"
#include "media/reader/decoding/pcm/BigEndian24BitAudioDecoder.h"
#include "media/reader/decoding/pcm/BigEndian32BitAudioDecoder.h"
#include "media/reader/decoding/pcm/BigEndian32BitFloatAudioDecoder.h"
#include "media/reader/decoding/pcm/EightBitSignedAudioDecoder.h"
#include "media/reader/decoding/pcm/EightBitUnsignedAudioDecoder.h"
#include "media/reader/decoding/pcm/LittleEndian16BitAudioDecoder.h"
#include "media/reader/decoding/pcm/LittleEndian24BitAudioDecoder.h"
#include "media/reader/decoding/pcm/LittleEndian32BitAudioDecoder.h"
#include "media/reader/decoding/pcm/LittleEndian32BitFloatAudioDecoder.h"
#include "media/reader/decoding/pcm/LittleEndian64BitFloatAudioDecoder.h"
#include "media/reader/decoding/pcm/MuLawAudioDecoder.h"
#include "testing/TestRegistry.h"

#include <QtTest/QTest>

#include <functional>
#include <memory>

using namespace DecoderTestSupport;

namespace {

using AudioDecoderMaker = std::function<std::unique_ptr<Media::AudioDecoder>(int frequency, int channels)>;

// Turns a decoder type into a value that a test row can hold. It fits decoders built from
// frequency and channels alone; those needing a bit depth as well get a lambda of their own.
template <typename Decoder> AudioDecoderMaker audioMaker()
{
    return [](int frequency, int channels) { return std::make_unique<Decoder>(frequency, channels); };
}

// A buffer of `frames` sample frames in `spec`, owned by the returned array.
Media::InterleavedAudio audioBuffer(const Media::AudioSpec& spec, int frames, QByteArray& storage,
                                    Mem::BlockPtr& holder)
{
    // Zero-filled, so bytes that a decoder doesn't write can be recognized. The size is frames
    // times channels times bytes per sample: 1200 stereo frames of 16 bits take 4800 bytes.
    // Callers look at storage after the read, so storage and holder must both outlive it.
    storage = QByteArray(frames * spec.channels() * (spec.packing().storageBits() / 8), '\0');
    holder = Mem::Block::fromData(storage.data(), storage.size());
    return Media::InterleavedAudio(spec, frames, Mem::Section(holder));
}

// The stream's calling order: each packet decoded, then what is available read, 1000 frames at a time.
QByteArray decodeAudio(Media::AudioDecoder& decoder, const QList<Testing::AvPackets::Packet>& packets, int skipBytes)
{
    QByteArray output;
    // The loop ends because each read lowers the available count. A packet of 2500 frames, for
    // example, is read as 1000, 1000 and 500.
    const auto drain = [&] {
        while (decoder.samplesAvailableCount() > 0) {
            const int frames = qMin(1000, decoder.samplesAvailableCount());
            QByteArray storage;
            Mem::BlockPtr holder;
            // The second argument is the destination for the raw samples; an empty one is passed
            // because only the decoded samples are compared here.
            decoder.read(audioBuffer(decoder.outputSpec(), frames, storage, holder), Media::InterleavedAudio());
            output += storage;
        }
    };
    for (const auto& packet : packets) {
        Mem::BlockPtr holder;
        const QByteArray bytes = packet.bytes.mid(skipBytes);
        const Mem::Section section = sectionOf(bytes, holder);
        // The marker text makes the result differ in size from any expected output in use, so a
        // packet that was only partly taken fails the caller's size check.
        if (decoder.decodeData(section) != section.length())
            return QByteArray("not consumed");
        drain();
    }
    return output;
}

} // namespace

// QTest::addColumn and QFETCH need the type registered with Qt's meta-type system. The macro has
// to stand at global scope, ahead of the test functions using it.
Q_DECLARE_METATYPE(AudioDecoderMaker)

class UncompressedAudioDecodersTest : public QObject
{
    Q_OBJECT

private slots:
    void decodesLikeFfmpeg_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<AudioDecoderMaker>("maker");
        // skipBytes is dropped from the front of every packet before decoding; tolerance is the
        // largest difference allowed between two 16-bit samples.
        QTest::addColumn<int>("skipBytes");
        QTest::addColumn<int>("tolerance");
        QTest::newRow("16-bit little-endian")
            << "s16.wav" << audioMaker<Media::LittleEndian16BitAudioDecoder>() << 0 << 0;
        QTest::newRow("24-bit little-endian")
            << "s24.wav" << audioMaker<Media::LittleEndian24BitAudioDecoder>() << 0 << 0;
        QTest::newRow("32-bit little-endian")
            << "s32.wav" << audioMaker<Media::LittleEndian32BitAudioDecoder>() << 0 << 0;
        // InterleavedAudio's float conversion truncates where ffmpeg's rounds: at most 1 apart.
        QTest::newRow("float little-endian")
            << "f32.wav" << audioMaker<Media::LittleEndian32BitFloatAudioDecoder>() << 0 << 1;
        QTest::newRow("double little-endian")
            << "f64.wav" << audioMaker<Media::LittleEndian64BitFloatAudioDecoder>() << 0 << 1;
        QTest::newRow("16-bit big-endian") << "s16.aiff" << audioMaker<Media::BigEndian16BitAudioDecoder>() << 0 << 0;
        QTest::newRow("24-bit big-endian") << "s24.aiff" << audioMaker<Media::BigEndian24BitAudioDecoder>() << 0 << 0;
        QTest::newRow("32-bit big-endian") << "s32.aiff" << audioMaker<Media::BigEndian32BitAudioDecoder>() << 0 << 0;
        QTest::newRow("float big-endian")
            << "f32.aifc" << audioMaker<Media::BigEndian32BitFloatAudioDecoder>() << 0 << 1;
        QTest::newRow("8-bit signed") << "s8.aiff" << audioMaker<Media::EightBitSignedAudioDecoder>() << 0 << 0;
        QTest::newRow("8-bit unsigned") << "u8.wav" << audioMaker<Media::EightBitUnsignedAudioDecoder>() << 0 << 0;
        QTest::newRow("A-law") << "alaw.wav" << audioMaker<Media::ALawAudioDecoder>() << 0 << 0;
        // Code 0x7F expands to -1 here and to 0 in ffmpeg's table.
        QTest::newRow("mu-law") << "mulaw.wav" << audioMaker<Media::MuLawAudioDecoder>() << 0 << 1;
        // The transport stream's packets begin with the 4-byte AES3 header that containers strip.
        QTest::newRow("SMPTE 302M 16-bit") << "aes3-302m-16.ts" << AudioDecoderMaker([](int f, int c) {
            return std::make_unique<Media::Aes3_302mDecoder>(f, c, 16);
        }) << 4 << 0;
        QTest::newRow("SMPTE 302M 24-bit") << "aes3-302m-24.ts" << AudioDecoderMaker([](int f, int c) {
            return std::make_unique<Media::Aes3_302mDecoder>(f, c, 24);
        }) << 4 << 0;
    }
    void decodesLikeFfmpeg()
    {
        QFETCH(QString, fixture);
        QFETCH(AudioDecoderMaker, maker);
        QFETCH(int, skipBytes);
        QFETCH(int, tolerance);
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
        const QString path = Testing::MediaFixtures::path(fixture);
        const auto stream = Testing::AvPackets::read(path, true, &error);
        QVERIFY2(!stream.packets.isEmpty(), qPrintable(error));
        // ffmpeg converts the whole file to 16-bit little-endian samples, whatever the source
        // format, so one comparison loop serves every row.
        const QByteArray expected = Testing::MediaFixtures::ffmpegOutput(
            {QStringLiteral("-i"), path, QStringLiteral("-f"), QStringLiteral("s16le")}, &error);
        QVERIFY2(!expected.isEmpty(), qPrintable(error));

        auto decoder = maker(stream.sampleRate, stream.channels);
        // Initialization has to come before the first packet: an uninitialized decoder takes no
        // bytes, as bufferingEdges shows.
        QCOMPARE(decoder->initialize(), int(Media::AudioDecoder::InitReady));
        const QByteArray got = decodeAudio(*decoder, stream.packets, skipBytes);
        // Equal sizes are established first, so the loop can index both arrays with the same i.
        QCOMPARE(got.size(), expected.size());
        for (int i = 0; i + 1 < got.size(); i += 2) {
            // The bytes go through uchar so that a negative char isn't sign-extended into the high
            // byte, and through qint16 to bring the sign back: 00 80 becomes 0x8000 and then
            // -32768.
            const int a = qint16(quint16(uchar(got[i]) | uchar(got[i + 1]) << 8));
            const int b = qint16(quint16(uchar(expected[i]) | uchar(expected[i + 1]) << 8));
            // The number reported counts single samples, with the channels interleaved: in a
            // stereo file, sample 5 is the right channel of frame 2.
            if (qAbs(a - b) > tolerance)
                QFAIL(qPrintable(QStringLiteral("sample %1: %2 not %3").arg(i / 2).arg(a).arg(b)));
        }
    }

    void eightBitCodes_data()
    {
        QTest::addColumn<AudioDecoderMaker>("maker");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("sample");
        // Mu-law codes are stored inverted. 0x7F and 0xFF are the two zeros, negative and
        // positive, and the decoder keeps them apart as -1 and 0. 0x00 is the largest negative
        // value: (15 * 8 + 132) * 128 - 132 = 32124.
        QTest::newRow("mu-law 0x7F") << audioMaker<Media::MuLawAudioDecoder>() << 0x7F << -1;
        QTest::newRow("mu-law 0xFF") << audioMaker<Media::MuLawAudioDecoder>() << 0xFF << 0;
        QTest::newRow("mu-law 0x00") << audioMaker<Media::MuLawAudioDecoder>() << 0x00 << -32124;
        // A-law codes are XORed with 0x55. 0x55 and 0xD5 then have no magnitude bits set and give
        // the smallest steps, -8 and 8, as A-law has no zero. 0xAA becomes 0xFF, the largest
        // value: (15 * 16 + 264) * 64 = 32256.
        QTest::newRow("A-law 0x55") << audioMaker<Media::ALawAudioDecoder>() << 0x55 << -8;
        QTest::newRow("A-law 0xD5") << audioMaker<Media::ALawAudioDecoder>() << 0xD5 << 8;
        QTest::newRow("A-law 0xAA") << audioMaker<Media::ALawAudioDecoder>() << 0xAA << 32256;
        // Unsigned samples are centred on 0x80, so 128 is subtracted before the value is moved to
        // the high byte: 0x00 gives -128 * 256 = -32768.
        QTest::newRow("unsigned 0x80") << audioMaker<Media::EightBitUnsignedAudioDecoder>() << 0x80 << 0;
        QTest::newRow("unsigned 0x00") << audioMaker<Media::EightBitUnsignedAudioDecoder>() << 0x00 << -32768;
        QTest::newRow("signed 0x80") << audioMaker<Media::EightBitSignedAudioDecoder>() << 0x80 << -32768;
        // The low byte stays zero, so the largest signed code gives 127 * 256 = 32512 and not
        // 32767.
        QTest::newRow("signed 0x7F") << audioMaker<Media::EightBitSignedAudioDecoder>() << 0x7F << 32512;
    }
    void eightBitCodes()
    {
        QFETCH(AudioDecoderMaker, maker);
        QFETCH(int, code);
        QFETCH(int, sample);
        // With one channel a single byte is a complete frame, so one code must come out as exactly
        // one 16-bit sample, two bytes.
        auto decoder = maker(48000, 1);
        decoder->initialize();
        const QList<Testing::AvPackets::Packet> packets{{QByteArray(1, char(code)), true}};
        const QByteArray got = decodeAudio(*decoder, packets, 0);
        QCOMPARE(got.size(), 2);
        QCOMPARE(int(qint16(quint16(uchar(got[0]) | uchar(got[1]) << 8))), sample);
    }

    void bufferingEdges()
    {
        DecoderLogCapture log;
        Media::LittleEndian16BitAudioDecoder decoder(48000, 2);
        Mem::BlockPtr holder;
        const QByteArray packet(4002, '\x01');
        // Before initialize the decoder reports 0 bytes taken. Nothing of this packet is kept, or
        // the count of 1000 frames below would be higher.
        QCOMPARE(decoder.decodeData(sectionOf(packet, holder)), 0);
        decoder.initialize();
        // A stereo frame of 16 bits takes 4 bytes, so 4002 bytes are 1000 frames and 2 bytes over.
        // All of them count as consumed; the odd size only causes a warning.
        QCOMPARE(decoder.decodeData(sectionOf(packet, holder)), 4002);
        QCOMPARE(
            log.count(QtWarningMsg, QStringLiteral("UncompressedAudioDecoder: packet size 4002 not a multiple of 4")),
            1);
        QCOMPARE(decoder.samplesAvailableCount(), 1000);
        QByteArray storage;
        Mem::BlockPtr out;
        // A request for no frames must leave the buffered ones where they are.
        decoder.read(audioBuffer(decoder.outputSpec(), 0, storage, out), Media::InterleavedAudio());
        QCOMPARE(decoder.samplesAvailableCount(), 1000);
        // Asking for more than is buffered hands out what there is.
        decoder.read(audioBuffer(decoder.outputSpec(), 1200, storage, out), Media::InterleavedAudio());
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("RawAudioDecoder: too many samples requested")), 1);
        QCOMPARE(storage.left(4000), QByteArray(4000, '\x01'));
        // The 200 frames that weren't there, 800 bytes, still hold the zeros from audioBuffer: the
        // decoder writes no further than its data goes.
        QCOMPARE(storage.mid(4000), QByteArray(800, '\0'));
        // The 2 bytes of a partial frame wait for the next packet.
        QCOMPARE(decoder.decodeData(sectionOf(QByteArray(2, '\x02'), holder)), 2);
        // The 2 bytes kept from the first packet and these 2 make one frame, which also shows that
        // the oversized read before didn't discard them.
        QCOMPARE(decoder.samplesAvailableCount(), 1);
        // A reset discards decoded frames that nobody has read yet.
        decoder.reset();
        QCOMPARE(decoder.samplesAvailableCount(), 0);
    }

    void aes3EightChannel_data()
    {
        QTest::addColumn<AudioDecoderMaker>("maker");
        QTest::addColumn<QByteArray>("raw");
        // Each word is 0x0ABCDEF0 in little-endian order, with the sample in bits 4 to 27. The raw
        // output keeps its top 16, 20 or 24 bits, lowest byte first: ABCD in two bytes, ABCDE in
        // three with the upper four bits zero, ABCDEF in three.
        QTest::newRow("16-bit") << audioMaker<Media::Aes3_16BitEightChannelDecoder>() << QByteArray::fromHex("cdab");
        QTest::newRow("20-bit") << audioMaker<Media::Aes3_20BitEightChannelDecoder>() << QByteArray::fromHex("debc0a");
        QTest::newRow("24-bit") << audioMaker<Media::Aes3_24BitEightChannelDecoder>() << QByteArray::fromHex("efcdab");
    }
    void aes3EightChannel()
    {
        QFETCH(AudioDecoderMaker, maker);
        QFETCH(QByteArray, raw);
        DecoderLogCapture log;
        auto decoder = maker(48000, 2);
        decoder->initialize();
        // Two frames; every word holds the sample ABCDEF.
        QByteArray element = QByteArray::fromHex("00020000");
        // Sixteen words are two frames of eight channels. With the 4-byte header the element is 4
        // + 16 * 4 = 68 bytes long.
        for (int word = 0; word < 16; ++word)
            element += QByteArray::fromHex("f0debc0a");
        Mem::BlockPtr holder;
        // One byte short, the element can't hold its two frames. It is reported as consumed, so
        // the caller moves on, but yields no frames at all, not even the complete first one.
        QCOMPARE(decoder->decodeData(sectionOf(element.left(element.size() - 1), holder)), element.size() - 1);
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("sample count looks too big for packet size")), 1);
        QCOMPARE(decoder->samplesAvailableCount(), 0);
        QCOMPARE(decoder->decodeData(sectionOf(element, holder)), element.size());
        QCOMPARE(decoder->samplesAvailableCount(), 2);

        QByteArray decodedBytes;
        QByteArray rawBytes;
        Mem::BlockPtr decodedHolder;
        Mem::BlockPtr rawHolder;
        // One call fills both destinations from the same two frames: 16-bit samples in the output
        // format and the untouched depth in the input format. The frames are used up once, as the
        // count of 0 at the end confirms.
        decoder->read(audioBuffer(decoder->outputSpec(), 2, decodedBytes, decodedHolder),
                      audioBuffer(decoder->inputSpec(), 2, rawBytes, rawHolder));
        // The decoder was made for 2 of the 8 channels carried, so two frames give four samples.
        // Decoding to 16 bits keeps the upper ABCD of ABCDEF.
        QCOMPARE(decodedBytes, QByteArray::fromHex("cdab").repeated(4));
        QCOMPARE(rawBytes, raw.repeated(4));
        QCOMPARE(decoder->samplesAvailableCount(), 0);
    }

    void smpte302mRefusesLongerPackets()
    {
        DecoderLogCapture log;
        Media::Aes3_302mDecoder decoder(48000, 2, 16);
        decoder.initialize();
        Mem::BlockPtr holder;
        // At 16 bits a stereo pair fills a group of 5 bytes, since each sample takes 20 bits with
        // its flags. Ten bytes are therefore two frames. This first packet also sets the size of
        // the buffer that later ones must fit into.
        QCOMPARE(decoder.decodeData(sectionOf(QByteArray(10, '\0'), holder)), 10);
        QCOMPARE(decoder.samplesAvailableCount(), 2);
        // One byte more than the first packet is refused whole: the result is 0 and the frames
        // already buffered stay.
        QCOMPARE(decoder.decodeData(sectionOf(QByteArray(11, '\0'), holder)), 0);
        QCOMPARE(log.count(QtWarningMsg,
                           QStringLiteral("Size of the pre-allocated buffer (10) used for transformation "
                                          "is smaller than the bytes to be processed (11)")),
                 1);
        // A partial group is dropped, never read past.
        QCOMPARE(decoder.decodeData(sectionOf(QByteArray(8, '\0'), holder)), 8);
        // Nothing has been read in between, so the two earlier frames are still counted. The 8
        // bytes add one group of 5, and the remaining 3 are dropped.
        QCOMPARE(decoder.samplesAvailableCount(), 3);
    }
};

RIZIVE_TEST(UncompressedAudioDecodersTest)
#include "UncompressedAudioDecodersTest.moc"
