/*
 * Checks small value types around a frame, namely caption packets and their list, the empty frame,
 * and the search for H.264 parameter sets in a byte stream.
 */
#include "media/frame/Frame.h"
#include "media/frame/ParameterSets.h"
#include "testing/TestRegistry.h"

#include <QtTest/QTest>

using Media::FrameData;

class FrameRecordTest : public QObject
{
    Q_OBJECT

private slots:
    void captionPackets()
    {
        // The payload is what follows the first eight bytes, so six bytes hold none, while the
        // ten-byte packet below leaves aabb.
        QVERIFY(FrameData::fromCdp(QByteArray(6, 'x')).payload().isEmpty());
        const FrameData packet = FrameData::fromCdp(QByteArray::fromHex("0102030405060708aabb"));
        QCOMPARE(packet.payload(), QByteArray::fromHex("aabb"));
        QCOMPARE(packet.vertical(), quint8(1));
        QCOMPARE(packet.sampleSize(), 1);
        QCOMPARE(packet.codingFlag(), quint8(1));
        const Media::FrameDataList list(packet, 101);
        QCOMPARE(list.kind(), 101);
        QCOMPARE(list.packets().size(), 1);
        QCOMPARE(Media::FrameDataList().kind(), 0);
    }

    void frames()
    {
        const Media::Frame empty;
        QVERIFY(empty.isNull());
        // Kind 1 is also what GeneralReaderVideoTest expects for intra pictures, so a kind of 1
        // alone does not show that raw data is present.
        QCOMPARE(empty.rawData().kind(), 1);
        QVERIFY(empty.audio().section().isNull());
        QVERIFY(empty.ancillary().isEmpty());
    }

    void parameterSets_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("expected");
        // The low five bits of the byte after a start code give the unit type: 0x67 is 7, a
        // sequence set, and 0x68 is 8, a picture set. Both are required, in either order.
        QTest::newRow("sps then pps") << QByteArray::fromHex("0000000167aa000000016888") << true;
        QTest::newRow("pps before sps") << QByteArray::fromHex("00000168ff0000000167aa00") << true;
        QTest::newRow("three-byte codes, sps and idr") << QByteArray::fromHex("00000167aa00000165bb00") << false;
        // The last start code ends the data, so there is no header byte left to read after it.
        QTest::newRow("header past the end") << QByteArray::fromHex("0000000167000001") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void parameterSets()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, expected);
        QCOMPARE(Media::hasParameterSets(bytes), expected);
    }
};

RIZIVE_TEST(FrameRecordTest)
#include "FrameRecordTest.moc"
