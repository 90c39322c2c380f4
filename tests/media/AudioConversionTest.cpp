/*
 * Checks InterleavedAudio::convertFrom() byte for byte: what each packing pair must give, which
 * pairs survive a trip there and back, and what is refused. The helpers turn literal bytes into an
 * owned audio buffer and back again, so the tables can state samples exactly as they lie in
 * memory. Both table-driven slots build a source with audioOf(), convert into a buffer allocated
 * beforehand and compare through bytesOf(). The refusals are matched by their warnings as well as
 * by the false return.
 */
#include "media/audio/InterleavedAudio.h"
#include "media/audio/OwnedInterleavedAudio.h"
#include "testing/TestRegistry.h"

#include <QtCore/QtEndian>
#include <QtCore/QtNumeric>
#include <QtTest/QTest>

#include <cstring>

using Media::AudioPacking;
using Media::AudioSpec;
using Media::InterleavedAudio;
using Media::OwnedInterleavedAudio;

namespace {

// The frame count follows from the bytes: 6 bytes of stereo le24 give 6 / (3 * 2) = 1 frame. The
// bytes must make up whole frames, since the division rounds down while the copy takes all of
// them.
OwnedInterleavedAudio audioOf(const AudioPacking& packing, int channels, const QByteArray& bytes)
{
    const int frames = bytes.size() / (packing.storageBytesPerSample() * channels);
    OwnedInterleavedAudio audio(AudioSpec(packing, 48000, channels), frames);
    std::memcpy(audio.section().data(), bytes.constData(), size_t(bytes.size()));
    return audio;
}

// The section is cut to the size that the spec and sample count call for, so spare room in the
// buffer does not enter the comparison.
QByteArray bytesOf(const InterleavedAudio& audio)
{
    return audio.section().toByteArray().left(int(audio.spec().storageByteCount(audio.sampleCount())));
}

// The bit pattern is taken with memcpy, as reading a float through an integer pointer is undefined
// in C++. The order of the result does not depend on the host: 0.5 is 3f 00 00 00 big-endian and
// 00 00 00 3f little-endian.
QByteArray floatBytes(float value, bool bigEndian)
{
    QByteArray bytes(4, 0);
    quint32 bits;
    std::memcpy(&bits, &value, 4);
    if (bigEndian)
        qToBigEndian(bits, bytes.data());
    else
        qToLittleEndian(bits, bytes.data());
    return bytes;
}

// Same method as floatBytes() with 64 bits: -0.25 is bf d0 and six zero bytes in big-endian order.
QByteArray doubleBytes(double value, bool bigEndian)
{
    QByteArray bytes(8, 0);
    quint64 bits;
    std::memcpy(&bits, &value, 8);
    if (bigEndian)
        qToBigEndian(bits, bytes.data());
    else
        qToLittleEndian(bits, bytes.data());
    return bytes;
}

// Expected 16-bit results are written little-endian whatever the host: 16383 is 0x3fff and becomes
// ff 3f.
QByteArray sampleLe16(qint16 value)
{
    QByteArray bytes(2, 0);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

} // namespace

class AudioConversionTest : public QObject
{
    Q_OBJECT

private slots:
    // Every supported pair, one stereo frame of known bytes, against the bytes each must give.
    void pairs_data()
    {
        QTest::addColumn<AudioPacking>("from");
        QTest::addColumn<AudioPacking>("to");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QByteArray>("expected");
        using P = AudioPacking;
        // QByteArray::fromHex() skips the spaces, which here separate the left sample from the
        // right.
        auto hex = [](const char* text) { return QByteArray::fromHex(text); };
        QTest::newRow("le24 to be24") << P::le24() << P::be24() << hex("010203 0a0b0c") << hex("030201 0c0b0a");
        QTest::newRow("be24 to le24") << P::be24() << P::le24() << hex("010203 0a0b0c") << hex("030201 0c0b0a");
        QTest::newRow("le16 to be16") << P::le16() << P::be16() << hex("3412 7856") << hex("1234 5678");
        QTest::newRow("be16 to le16") << P::be16() << P::le16() << hex("1234 5678") << hex("3412 7856");
        // A big-endian 24-in-32 sample is written as the readers take it: bytes 0 to 2, zero last.
        QTest::newRow("le24in32 to be24in32")
            << P::le24in32() << P::be24in32() << hex("00010203 000a0b0c") << hex("03020100 0c0b0a00");
        QTest::newRow("be24in32 to le24in32")
            << P::be24in32() << P::le24in32() << hex("01020300 0a0b0c00") << hex("00030201 000c0b0a");
        QTest::newRow("le32 to be32") << P::le32() << P::be32() << hex("01020304 05060708") << hex("04030201 08070605");
        QTest::newRow("be32 to le32") << P::be32() << P::le32() << hex("01020304 05060708") << hex("04030201 08070605");
        // Widening to 24-in-32 puts the zero in the least significant byte. For le24in32 that is
        // the first byte in memory, for be24in32 the last.
        QTest::newRow("le24 to le24in32")
            << P::le24() << P::le24in32() << hex("010203 0a0b0c") << hex("00010203 000a0b0c");
        QTest::newRow("le24 to be24in32")
            << P::le24() << P::be24in32() << hex("010203 0a0b0c") << hex("03020100 0c0b0a00");
        // Narrowing drops the low bytes without rounding: 01 02 03 is 0x030201, its upper 16 bits
        // are 0x0302, stored as 02 03.
        QTest::newRow("le24 to le16") << P::le24() << P::le16() << hex("010203 0a0b0c") << hex("0203 0b0c");
        QTest::newRow("le24in32 to le16") << P::le24in32() << P::le16() << hex("00010203 000a0b0c") << hex("0203 0b0c");
        QTest::newRow("le24in32 to le24")
            << P::le24in32() << P::le24() << hex("00010203 000a0b0c") << hex("010203 0a0b0c");
        QTest::newRow("le24in32 to be24")
            << P::le24in32() << P::be24() << hex("00010203 000a0b0c") << hex("030201 0c0b0a");
        QTest::newRow("be24 to le16") << P::be24() << P::le16() << hex("010203 0a0b0c") << hex("0201 0b0a");
        QTest::newRow("be24 to be24in32")
            << P::be24() << P::be24in32() << hex("010203 0a0b0c") << hex("01020300 0a0b0c00");
        QTest::newRow("be24 to le24in32")
            << P::be24() << P::le24in32() << hex("010203 0a0b0c") << hex("00030201 000c0b0a");
        // Widening fills from below with zeros, so the level stays the same: 0x1234 becomes
        // 0x123400, stored as 00 34 12.
        QTest::newRow("le16 to le24") << P::le16() << P::le24() << hex("3412 7856") << hex("003412 007856");
        QTest::newRow("le16 to le24in32") << P::le16() << P::le24in32() << hex("3412 7856") << hex("00003412 00007856");
        QTest::newRow("le16 to le32") << P::le16() << P::le32() << hex("3412 7856") << hex("00003412 00007856");
        // The fourth byte of each source sample is not zero here, and it must not show in the
        // result. The two rows after this check the same for 24-bit targets.
        QTest::newRow("be24in32 to le16") << P::be24in32() << P::le16() << hex("01020304 0a0b0c0d") << hex("0201 0b0a");
        QTest::newRow("be24in32 to le24")
            << P::be24in32() << P::le24() << hex("01020304 0a0b0c0d") << hex("030201 0c0b0a");
        QTest::newRow("be24in32 to be24")
            << P::be24in32() << P::be24() << hex("01020304 0a0b0c0d") << hex("010203 0a0b0c");
        QTest::newRow("le32 to le16") << P::le32() << P::le16() << hex("01020304 05060708") << hex("0304 0708");
        QTest::newRow("be32 to le16") << P::be32() << P::le16() << hex("01020304 05060708") << hex("0201 0605");
        QTest::newRow("be32 to le24") << P::be32() << P::le24() << hex("01020304 05060708") << hex("030201 070605");
        // Only the top 16 bits of a 64-bit sample are kept. They are the first two bytes in
        // big-endian order and the last two in little-endian, as the next row shows.
        QTest::newRow("be64 to le16") << P::be64() << P::le16() << hex("0102030405060708 1112131415161718")
                                      << hex("0201 1211");
        QTest::newRow("le64 to le16") << P::le64() << P::le16() << hex("0102030405060708 1112131415161718")
                                      << hex("0708 1718");
        // The scale is 32767 and the fraction is dropped: 0.5 x 32767 = 16383.5 gives 16383. A
        // value above full scale, such as 3.0, stops at 32767 and does not wrap.
        QTest::newRow("le32float halves and clamps")
            << P::le32float() << P::le16() << floatBytes(0.5f, false) + floatBytes(3.0f, false)
            << sampleLe16(16383) + sampleLe16(32767);
        // The scale is the same on both sides of zero, so -1.0 gives -32767 and not -32768.
        QTest::newRow("be32float ends") << P::be32float() << P::le16()
                                        << floatBytes(1.0f, true) + floatBytes(-1.0f, true)
                                        << sampleLe16(32767) + sampleLe16(-32767);
        // NaN and infinity become silence. Minus infinity is not clamped to -32767 as a large
        // finite value would be.
        QTest::newRow("le32float not finite")
            << P::le32float() << P::le16() << floatBytes(qQNaN(), false) + floatBytes(-qInf(), false)
            << sampleLe16(0) + sampleLe16(0);
        // The fraction is dropped towards zero for negative values too: -0.25 x 32767 = -8191.75
        // gives -8191, where rounding down would give -8192.
        QTest::newRow("be64float quarter")
            << P::be64float() << P::le16() << doubleBytes(-0.25, true) + doubleBytes(0.0, true)
            << sampleLe16(-8191) + sampleLe16(0);
        QTest::newRow("le64float") << P::le64float() << P::le16() << doubleBytes(0.5, false) + doubleBytes(-2.0, false)
                                   << sampleLe16(16383) + sampleLe16(-32767);
    }
    void pairs()
    {
        QFETCH(AudioPacking, from);
        QFETCH(AudioPacking, to);
        QFETCH(QByteArray, source);
        QFETCH(QByteArray, expected);
        const OwnedInterleavedAudio in = audioOf(from, 2, source);
        // The destination starts at 44100 Hz although the source has 48000, so the spec check
        // below proves that the conversion takes over the source's frequency along with its
        // samples.
        OwnedInterleavedAudio out(AudioSpec(to, 44100, 2), 1);
        QVERIFY(out.audio().convertFrom(in.toInterleavedAudio()));
        QCOMPARE(out.audio().spec(), AudioSpec(to, 48000, 2));
        QCOMPARE(bytesOf(out.audio()), expected);
    }

    // Every packing that converts both ways comes back unchanged.
    void roundTrips_data()
    {
        QTest::addColumn<AudioPacking>("packing");
        QTest::addColumn<AudioPacking>("through");
        QTest::addColumn<QByteArray>("bytes");
        using P = AudioPacking;
        // Each byte string is read as mono samples in the row's own packing. As le24 this one
        // holds 0x030201 and 0x7fff80, close to the positive limit; as be24 the second sample is
        // 0x80ff7f, which is negative.
        const QByteArray b24 = QByteArray::fromHex("01020380ff7f");
        // Three little-endian samples: -32767, 32767 and 0.
        const QByteArray b16 = QByteArray::fromHex("0180ff7f0000");
        // The padding byte is zero in both samples, first in memory here and last in the
        // big-endian string below. It has to be, since the conversions drop the padding and write
        // zero in its place, so any other value would not come back.
        const QByteArray b24in32 = QByteArray::fromHex("000102030080ff7f");
        const QByteArray bigB24in32 = QByteArray::fromHex("010203008080ff00");
        QTest::newRow("le24 be24") << P::le24() << P::be24() << b24;
        QTest::newRow("le16 be16") << P::le16() << P::be16() << b16;
        QTest::newRow("le24in32 be24in32") << P::le24in32() << P::be24in32() << b24in32;
        QTest::newRow("be24in32 le24in32") << P::be24in32() << P::le24in32() << bigB24in32;
        QTest::newRow("be24in32 le24") << P::be24in32() << P::le24() << bigB24in32;
        QTest::newRow("be24in32 be24") << P::be24in32() << P::be24() << bigB24in32;
        QTest::newRow("le24in32 le24") << P::le24in32() << P::le24() << b24in32;
        QTest::newRow("le24in32 be24") << P::le24in32() << P::be24() << b24in32;
        QTest::newRow("le32 be32") << P::le32() << P::be32() << QByteArray::fromHex("0102038004050607");
        QTest::newRow("le24 le24in32") << P::le24() << P::le24in32() << b24;
        QTest::newRow("le24 be24in32") << P::le24() << P::be24in32() << b24;
        QTest::newRow("be24 be24in32") << P::be24() << P::be24in32() << b24;
        QTest::newRow("be24 le24in32") << P::be24() << P::le24in32() << b24;
        // The packing in between must be at least as wide as the samples. From here on it is
        // wider, and the way back removes just the zeros that the way out added.
        QTest::newRow("le16 le24") << P::le16() << P::le24() << b16;
        QTest::newRow("le16 le24in32") << P::le16() << P::le24in32() << b16;
        QTest::newRow("le16 le32") << P::le16() << P::le32() << b16;
    }
    void roundTrips()
    {
        QFETCH(AudioPacking, packing);
        QFETCH(AudioPacking, through);
        QFETCH(QByteArray, bytes);
        const OwnedInterleavedAudio in = audioOf(packing, 1, bytes);
        // Both buffers are sized for the source's count, for example 6 bytes of mono le16 make 3
        // samples, because convertFrom() refuses a destination that is too small.
        const int frames = in.toInterleavedAudio().sampleCount();
        OwnedInterleavedAudio middle(AudioSpec(through, 48000, 1), frames);
        OwnedInterleavedAudio back(AudioSpec(packing, 48000, 1), frames);
        QVERIFY(middle.audio().convertFrom(in.toInterleavedAudio()));
        QVERIFY(back.audio().convertFrom(middle.toInterleavedAudio()));
        QCOMPARE(bytesOf(back.audio()), bytes);
    }

    void refusals()
    {
        const OwnedInterleavedAudio source(AudioSpec(AudioPacking::le24(), 48000, 2), 100);
        OwnedInterleavedAudio small(AudioSpec(AudioPacking::le16(), 48000, 2), 0);
        // 100 stereo frames of le16 need 100 * 2 * 2 = 400 bytes, so this buffer is a single byte
        // short.
        small.allocate(399);
        QTest::ignoreMessage(QtWarningMsg, "Media::InterleavedAudio: can't convert: destination buffer is too small");
        QVERIFY(!small.audio().convertFrom(source.toInterleavedAudio()));

        // A destination of fewer channels than the source cannot hold its samples.
        OwnedInterleavedAudio mono(AudioSpec(AudioPacking::le16(), 48000, 1), 100);
        QTest::ignoreMessage(QtWarningMsg, "Media::InterleavedAudio: can't convert: destination buffer is too small");
        QVERIFY(!mono.audio().convertFrom(source.toInterleavedAudio()));

        // The spec and count promise 100 * 2 * 3 = 600 bytes but the section has 10. The
        // destination below is large enough, so the refusal must come from the check of the
        // source.
        const InterleavedAudio shortSource(AudioSpec(AudioPacking::le24(), 48000, 2), 100, source.section().left(10));
        OwnedInterleavedAudio out(AudioSpec(AudioPacking::le16(), 48000, 2), 100);
        // A plain string must equal the whole message, so the space before this colon matters; the
        // destination's warning has none.
        QTest::ignoreMessage(QtWarningMsg, "Media::InterleavedAudio: can't convert : source buffer is too small");
        QVERIFY(!out.audio().convertFrom(shortSource));

        const OwnedInterleavedAudio be16(AudioSpec(AudioPacking::be16(), 48000, 2), 100);
        OwnedInterleavedAudio le24(AudioSpec(AudioPacking::le24(), 48000, 2), 100);
        // Both buffers are large enough, so what fails is the pair itself: be16 converts to le16
        // and le16 to le24, but there is no direct step from be16 to le24.
        QTest::ignoreMessage(QtWarningMsg, "Media::InterleavedAudio: can't convert be 16 to le 24");
        QVERIFY(!le24.audio().convertFrom(be16.toInterleavedAudio()));
        // A refused conversion must leave the destination's spec as it was.
        QCOMPARE(le24.audio().spec(), AudioSpec(AudioPacking::le24(), 48000, 2));

        // Equal packings copy; a frequency that differs only warns, and the result is still true.
        const OwnedInterleavedAudio other(AudioSpec(AudioPacking::le16(), 44100, 2), 100);
        QTest::ignoreMessage(QtWarningMsg, "InterleavedAudio::copyFrom incompatible spec or size");
        QVERIFY(out.audio().convertFrom(other.toInterleavedAudio()));
    }
};

RIZIVE_TEST(AudioConversionTest)
#include "AudioConversionTest.moc"
