/*
 * Feeds hand-built MOV codec configurations and samples to the H.264 and HEVC converters and
 * compares the resulting start-code byte streams, then checks the start timecode read from XDCAM
 * EX XML. The fixture functions build both sides: avcC and hvcC make the configuration,
 * lengthPrefixed makes the stored sample, and longCode and shortCode make the expected output. A
 * converter has to be configured before it transforms samples, because the configuration supplies
 * the length size and the parameter sets to insert.
 */
#include "media/reader/mov/MovAtomToByteStream.h"
#include "media/reader/mov/MovXdcamExXml.h"
#include "media/reader/packet/ByteArrayPacket.h"
#include "testing/TestRegistry.h"

#include <QtCore/QLoggingCategory>
#include <QtTest/QTest>

namespace MovByteStreamTests {

namespace MovByteStreamFixtures {

// The low five bits of an H.264 unit's first byte are its type: 0x67 gives 7, an SPS. The next
// three bytes are the same profile and level bytes that avcC writes into its header.
QByteArray sps()
{
    return QByteArray::fromHex("6742c01e");
}
QByteArray pps()
{
    return QByteArray::fromHex("68ce3c80");
}
// Slice headers: first_mb_in_slice 0 ("1") then slice_type as Exp-Golomb, 7 (I) and 0 (P).
QByteArray idrSlice()
{
    return QByteArray::fromHex("65b8");
}
QByteArray pSlice()
{
    // 0x41 has type 1, a non-IDR slice. 0xE0 starts with the bits 1 1, coding first_mb_in_slice 0
    // and slice type 0.
    return QByteArray::fromHex("41e0");
}
QByteArray aud()
{
    return QByteArray::fromHex("09f0");
}
QByteArray sei()
{
    return QByteArray::fromHex("0605");
}

// The record stores the length size minus one in the low two bits, so 4 gives 0xFF. 0xE1 announces
// one SPS, and the later 1 announces one PPS. Each set has a two-byte length whose high byte is
// fixed at 0, so a set must stay below 256 bytes.
QByteArray avcC(int lengthSize)
{
    return QByteArray::fromHex("0142c01e") + char(0xFC | (lengthSize - 1)) + char(0xE1) + char(0) + char(sps().size())
        + sps() + char(1) + char(0) + char(pps().size()) + pps();
}

// Each unit gets a four-byte big-endian length, so the two-byte IDR slice becomes 00 00 00 02 65
// b8. The upper two bytes are fixed at 0, which limits a unit to 65535 bytes. The converter must
// be configured with length size 4 to read this.
QByteArray lengthPrefixed(const QList<QByteArray>& units)
{
    QByteArray sample;
    for (const QByteArray& unit : units) {
        const char length[] = {0, 0, char(unit.size() >> 8), char(unit.size() & 0xFF)};
        sample += QByteArray(length, 4) + unit;
    }
    return sample;
}

QByteArray longCode(const QByteArray& unit)
{
    // The explicit size is needed because the literal begins with a zero byte, where a plain C
    // string would end.
    return QByteArray("\x00\x00\x00\x01", 4) + unit;
}

QByteArray shortCode(const QByteArray& unit)
{
    return QByteArray("\x00\x00\x01", 3) + unit;
}

// The input packet is handed over to the converter. The result is dereferenced without a check, so
// this helper is only for samples that yield a packet. Building the array from pointer and size
// forces a deep copy, where a plain copy could still share the packet's memory.
QByteArray transformed(Media::MovAtomToByteStream& converter, int index, const QByteArray& sample)
{
    std::unique_ptr<Media::AbstractPacket> out
        = converter.transform(index, std::make_unique<Media::ByteArrayPacket>(sample));
    const QByteArray bytes = out->data().toByteArray();
    return QByteArray(bytes.constData(), bytes.size()); // a copy that outlives the packet
}

// An hvcC of 23 fixed bytes, length size 4, then one array per unit.
QByteArray hvcC(const QList<QByteArray>& units, int padTo = 0)
{
    // 1 + 20 + 1 + 1 bytes make up the fixed 23. The 0x03 is the length size minus one.
    QByteArray config = QByteArray(1, char(1)) + QByteArray(20, '\0') + char(0x03) + char(units.size());
    // An HEVC unit type sits in bits 1 to 6 of the first byte: 0x40 gives 32, a VPS, and 0x42
    // gives 33, an SPS. Each array holds one unit, with a count of 1 and a two-byte length.
    for (const QByteArray& unit : units)
        config
            += char((quint8(unit.at(0)) >> 1) & 0x3F) + QByteArray("\x00\x01", 2) + char(0) + char(unit.size()) + unit;
    if (config.size() < padTo)
        config += QByteArray(padTo - config.size(), '\0');
    return config;
}

} // namespace MovByteStreamFixtures

using namespace MovByteStreamFixtures;

class MovByteStreamTest : public QObject
{
    Q_OBJECT

private slots:
    // H.264: the stored parameter sets go before the first I slice unless the sample has its own.
    void h264Samples_data()
    {
        QTest::addColumn<QByteArray>("sample");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("IDR slice gets SPS and PPS")
            << lengthPrefixed({idrSlice()}) << longCode(sps()) + longCode(pps()) + shortCode(idrSlice());
        QTest::newRow("in-band SPS and PPS are kept, none inserted")
            << lengthPrefixed({sps(), pps(), idrSlice()}) << longCode(sps()) + longCode(pps()) + shortCode(idrSlice());
        // In these H.264 rows the start code depends on the unit type, not its position: the
        // parameter sets and the AUD get the long code, SEI and slices the short one, even when a
        // slice comes first.
        QTest::newRow("AUD, SEI and P slice")
            << lengthPrefixed({aud(), sei(), pSlice()}) << longCode(aud()) + shortCode(sei()) + shortCode(pSlice());
        QTest::newRow("two I slices, one insertion")
            << lengthPrefixed({idrSlice(), idrSlice()})
            << longCode(sps()) + longCode(pps()) + shortCode(idrSlice()) + shortCode(idrSlice());
        // The extra length claims 255 bytes but only one follows, so conversion stops there and
        // still returns the P slice.
        QTest::newRow("length past the end keeps the units before it")
            << lengthPrefixed({pSlice()}) + QByteArray::fromHex("000000ff41") << shortCode(pSlice());
        QTest::newRow("empty sample") << QByteArray() << QByteArray();
    }
    void h264Samples()
    {
        QFETCH(QByteArray, sample);
        QFETCH(QByteArray, expected);
        Media::MovAvcToH264ByteStream converter;
        QVERIFY(converter.configure(avcC(4)));
        QCOMPARE(converter.nalLengthSize(), 4);
        // The bad-length row may log a warning. Filter rules apply to the whole process, so they
        // are reset before the comparison can return early.
        QLoggingCategory::setFilterRules(QStringLiteral("media.reader.warning=false"));
        const QByteArray out = transformed(converter, 0, sample);
        QLoggingCategory::setFilterRules(QString());
        QCOMPARE(out.toHex(), expected.toHex());
    }

    void refusedConfigurations_data()
    {
        QTest::addColumn<bool>("hevc");
        QTest::addColumn<QByteArray>("config");
        QTest::newRow("avcC version 0") << false << QByteArray::fromHex("0042c01effe100");
        QTest::newRow("avcC too short") << false << QByteArray::fromHex("0142");
        // The SPS length is 0x0040, or 64 bytes, while the record ends right after it.
        QTest::newRow("avcC SPS longer than the record") << false << QByteArray::fromHex("0142c01effe10040");
        QTest::newRow("hvcC of 31 bytes") << true << hvcC({}, 31).left(31);
        QByteArray overlong = hvcC({QByteArray::fromHex("40010c01")}, 32);
        // After the 23 fixed bytes come the type (23), the count (24 and 25) and the length (26
        // and 27). Setting the low byte to 0xFF claims 255 bytes where only the 4 at 28 to 31
        // remain.
        overlong[27] = char(0xFF); // the unit's length
        QTest::newRow("hvcC unit longer than the record") << true << overlong;
    }
    void refusedConfigurations()
    {
        QFETCH(bool, hevc);
        QFETCH(QByteArray, config);
        QLoggingCategory::setFilterRules(QStringLiteral("media.reader.warning=false"));
        std::unique_ptr<Media::MovAtomToByteStream> converter;
        if (hevc)
            converter = std::make_unique<Media::MovHevcToH265ByteStream>();
        else
            converter = std::make_unique<Media::MovAvcToH264ByteStream>();
        // The result is kept so that the filter rules can be reset before QVERIFY gets a chance to
        // return.
        const bool configured = converter->configure(config);
        QLoggingCategory::setFilterRules(QString());
        QVERIFY(!configured);
    }

    // HEVC: every stored parameter set goes before sample 0 only; unknown unit types are dropped.
    void hevcSamples()
    {
        const QByteArray vps = QByteArray::fromHex("40010c01");
        const QByteArray hevcSps = QByteArray::fromHex("42010101");
        const QByteArray idr = QByteArray::fromHex("2601af"); // type 19
        const QByteArray trail = QByteArray::fromHex("0201d0"); // type 1
        const QByteArray dolby = QByteArray::fromHex("7c01"); // type 62
        const QByteArray reserved = QByteArray::fromHex("5401"); // type 42
        Media::MovHevcToH265ByteStream converter;
        QVERIFY(converter.configure(hvcC({vps, hevcSps}, 32)));
        QCOMPARE(converter.parameterSets().size(), 2);
        // Sample 0 gets both stored sets in their stored order. The first unit of the sample
        // itself also takes the long code, and the next one the short code.
        QCOMPARE(transformed(converter, 0, lengthPrefixed({idr, trail})).toHex(),
                 QByteArray(longCode(vps) + longCode(hevcSps) + longCode(idr) + shortCode(trail)).toHex());
        // Expected messages must be announced before the call that logs them; the test also fails
        // if one never arrives.
        QTest::ignoreMessage(QtWarningMsg, "Unsupported Dolby Vision NALU, shall be ignored for now!");
        QTest::ignoreMessage(QtWarningMsg, "Unknown NALU, shall be ignored!");
        // With index 5 no parameter sets are inserted. The leading type 62 unit is dropped, so the
        // trailing picture becomes the first unit written and takes the long code.
        QCOMPARE(transformed(converter, 5, lengthPrefixed({dolby, trail, reserved})).toHex(), longCode(trail).toHex());
    }

    // The start timecode of an XDCAM EX NonRealTimeMeta document.
    void xdcamExStartTimecode_data()
    {
        QTest::addColumn<QString>("fps");
        QTest::addColumn<QString>("halfStep");
        QTest::addColumn<QString>("frameCount");
        QTest::addColumn<QString>("value");
        QTest::addColumn<Media::Timecode>("timecode");
        // The value holds two digits each for frames, seconds, minutes and hours, in that order,
        // so 00000010 is ten hours. The Timecode arguments run the other way, from hours to
        // frames.
        QTest::newRow("25") << "25"
                            << "false"
                            << "0"
                            << "00000010" << Media::Timecode(10, 0, 0, 0, Media::FrameRate(25, 1, false));
        // The first pair, 45, combines the drop-frame flag 0x40 with frame 05. The rest reads 30
        // seconds, 21 minutes, 10 hours, and a tcFps of 30 stands for 30000/1001.
        QTest::newRow("30 with drop-frame flag")
            << "30"
            << "false"
            << "0"
            << "45302110" << Media::Timecode(10, 21, 30, 5, Media::FrameRate(30000, 1001, true));
        // halfStep doubles both the rate and the frame number: 30 becomes 60000/1001 and frame 12
        // becomes 24.
        QTest::newRow("60 without drop frame")
            << "30"
            << "true"
            << "0"
            << "12000001" << Media::Timecode(1, 0, 0, 24, Media::FrameRate(60000, 1001, false));
        // 23:59:59 with frame 26 at 24 frames per second is one second and two frames, so the
        // carry runs through to the hours and wraps past midnight to 00:00:00:02.
        QTest::newRow("24 carries frames into hours")
            << "24"
            << "false"
            << "0"
            << "26595923" << Media::Timecode(0, 0, 0, 2, Media::FrameRate(24000, 1001, false));
        // Only a change at frame 0 gives the start, so a frame count of 5 yields a default
        // Timecode, as does a rate that is not handled.
        QTest::newRow("frame count not 0") << "25"
                                           << "false"
                                           << "5"
                                           << "00000010" << Media::Timecode();
        QTest::newRow("unhandled fps") << "0.5"
                                       << "false"
                                       << "0"
                                       << "00000010" << Media::Timecode();
    }
    void xdcamExStartTimecode()
    {
        QFETCH(QString, fps);
        QFETCH(QString, halfStep);
        QFETCH(QString, frameCount);
        QFETCH(QString, value);
        QFETCH(Media::Timecode, timecode);
        const QString xml = QStringLiteral("<?xml version=\"1.0\"?><NonRealTimeMeta><LtcChangeTable tcFps=\"%1\" "
                                           "halfStep=\"%2\"><LtcChange frameCount=\"%3\" value=\"%4\" "
                                           "status=\"increment\"/></LtcChangeTable></NonRealTimeMeta>")
                                .arg(fps, halfStep, frameCount, value);
        QLoggingCategory::setFilterRules(QStringLiteral("media.fileformat.warning=false"));
        const Media::Timecode start = Media::MovXdcamExXml(xml.toUtf8()).startTimecode();
        QLoggingCategory::setFilterRules(QString());
        QCOMPARE(start, timecode);
        // The drop-frame flag is checked on its own, so the test does not depend on Timecode
        // equality taking it into account.
        QCOMPARE(start.frameRate().dropFrame(), timecode.frameRate().dropFrame());
    }
};

} // namespace MovByteStreamTests

using MovByteStreamTests::MovByteStreamTest;
RIZIVE_TEST(MovByteStreamTest)
#include "MovByteStreamTest.moc"
