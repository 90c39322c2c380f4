#include "media/reader/packet/StreamPacketBuffer.h"

#include "media/reader/packet/ByteArrayPacket.h"
#include "testing/TestRegistry.h"

#include <QtTest/QTest>

#include <limits>

namespace StreamPacketBufferFixtures {

Media::ByteArrayPacket* packet(char fill, int size)
{
    return new Media::ByteArrayPacket(QByteArray(size, fill));
}

} // namespace StreamPacketBufferFixtures

using StreamPacketBufferFixtures::packet;

class StreamPacketBufferTest : public QObject
{
    Q_OBJECT

private slots:
    void consumeWalksThePackets()
    {
        Media::StreamPacketBuffer buffer;
        QVERIFY(!buffer.hasUnconsumed());
        QCOMPARE(buffer.currentData().length(), 0);
        buffer.add(packet('a', 4));
        buffer.add(packet('b', 3));
        QCOMPARE(buffer.currentData().toByteArray(), QByteArray("aaaa"));
        buffer.consume(1);
        QCOMPARE(buffer.currentData().toByteArray(), QByteArray("aaa"));
        buffer.consume(3);
        QCOMPARE(buffer.current(), 1);
        QCOMPARE(buffer.currentData().toByteArray(), QByteArray("bbb"));
        QCOMPARE(buffer.packetData(0).toByteArray(), QByteArray("aaaa"));

        // Too much stops at the end of the current packet, without carrying into the next.
        buffer.add(packet('c', 2));
        QTest::ignoreMessage(QtWarningMsg, "StreamPacketBuffer::consume - too much");
        buffer.consume(5);
        QCOMPARE(buffer.currentData().toByteArray(), QByteArray("cc"));
        buffer.consume(2);
        QVERIFY(!buffer.hasUnconsumed());
        QTest::ignoreMessage(QtWarningMsg, "StreamPacketBuffer::consume - no unconsumed data");
        buffer.consume(1);
        QCOMPARE(buffer.heldBytes(), qint64(9));
    }

    void limitsFreeTheOldest_data()
    {
        QTest::addColumn<int>("packetLimit");
        QTest::addColumn<int>("byteLimit");
        QTest::newRow("packet limit 2") << 2 << -1;
        QTest::newRow("byte limit 8") << -1 << 8;
    }
    void limitsFreeTheOldest()
    {
        QFETCH(int, packetLimit);
        QFETCH(int, byteLimit);
        Media::StreamPacketBuffer buffer;
        if (packetLimit >= 0)
            buffer.setPacketLimit(packetLimit);
        if (byteLimit >= 0)
            buffer.setByteLimit(byteLimit);
        buffer.add(packet('a', 4));
        buffer.add(packet('b', 4));
        buffer.add(packet('c', 4));
        QCOMPARE(buffer.first(), 1);
        QCOMPARE(buffer.current(), 1);
        QCOMPARE(buffer.currentData().toByteArray(), QByteArray("bbbb"));
        QCOMPARE(buffer.packetData(0).length(), 0);
        QCOMPARE(buffer.packetData(2).toByteArray(), QByteArray("cccc"));
        QCOMPARE(buffer.heldBytes(), qint64(8));
        // The loss is said when the stream is read on after it.
        QTest::ignoreMessage(QtWarningMsg,
                             "StreamPacketBuffer: freed packet before it was consumed. check packet limits.");
        buffer.consume(4);
        QCOMPARE(buffer.currentData().toByteArray(), QByteArray("cccc"));
    }

    // A look-back frees only consumed packets: a stream whose packets all come before the other's
    // keeps them unread, up to its byte limit, past which the oldest go with one warning a run.
    void lookBackKeepsWhatIsUnread()
    {
        Media::StreamPacketBuffer buffer;
        buffer.setLookBackLimit(1);
        buffer.setByteLimit(12);
        for (char fill : {'a', 'b', 'c', 'd'})
            buffer.add(packet(fill, 2));
        QCOMPARE(buffer.count(), 4);
        buffer.consume(2);
        buffer.consume(2);
        buffer.add(packet('e', 2));
        QCOMPARE(buffer.first(), 1);
        QCOMPARE(buffer.packetData(1).toByteArray(), QByteArray("bb"));
        QCOMPARE(buffer.currentData().toByteArray(), QByteArray("cc"));
        buffer.add(packet('f', 2));
        buffer.add(packet('g', 2));
        QCOMPARE(buffer.first(), 1);
        QCOMPARE(buffer.heldBytes(), qint64(12));
        buffer.add(packet('h', 6));
        QCOMPARE(buffer.currentData().toByteArray(), QByteArray("ee"));
        buffer.add(packet('i', 2));
        QCOMPARE(buffer.currentData().toByteArray(), QByteArray("ff"));
        QCOMPARE(buffer.heldBytes(), qint64(12));
        // Read on after the losses, the run is said once.
        QTest::ignoreMessage(QtWarningMsg,
                             "StreamPacketBuffer: freed packet before it was consumed. check packet limits.");
        buffer.consume(2);
        buffer.consume(2);
        QCOMPARE(buffer.currentData().toByteArray(), QByteArray("hhhhhh"));
        // A reset starts a new run, which warns again.
        buffer.reset(0);
        buffer.add(packet('j', 12));
        buffer.add(packet('k', 2));
        QCOMPARE(buffer.currentData().toByteArray(), QByteArray("kk"));
        QTest::ignoreMessage(QtWarningMsg,
                             "StreamPacketBuffer: freed packet before it was consumed. check packet limits.");
        buffer.consume(2);
    }

    void resetNumbersFromTheSeekTarget()
    {
        Media::StreamPacketBuffer buffer;
        buffer.add(packet('a', 4));
        buffer.consume(2);
        buffer.reset(100);
        QCOMPARE(buffer.count(), 0);
        QCOMPARE(buffer.heldBytes(), qint64(0));
        buffer.add(packet('z', 1));
        QCOMPARE(buffer.packetData(100).toByteArray(), QByteArray("z"));
        QCOMPARE(buffer.currentData().toByteArray(), QByteArray("z"));
        QCOMPARE(buffer.packetData(std::numeric_limits<int>::min()).length(), 0);
    }

    // Numbers stop short of the largest int: a packet that would pass it is dropped, and one just
    // below is read and consumed without the count running over.
    void numbersStopAtTheLargestInt()
    {
        constexpr int largest = std::numeric_limits<int>::max();
        Media::StreamPacketBuffer buffer;
        buffer.reset(largest);
        QVERIFY(!buffer.hasUnconsumed());
        QTest::ignoreMessage(QtWarningMsg, "StreamPacketBuffer::add: packet number past the largest, packet dropped");
        buffer.add(packet('a', 4));
        QVERIFY(!buffer.hasUnconsumed());
        QCOMPARE(buffer.count(), 0);
        buffer.reset(largest - 1);
        buffer.add(packet('b', 2));
        QCOMPARE(buffer.currentData().toByteArray(), QByteArray("bb"));
        buffer.consume(2);
        QCOMPARE(buffer.current(), largest);
        QVERIFY(!buffer.hasUnconsumed());
    }

    // A section outlives its packet only as a section whose block is gone: it reads nothing.
    void sectionOfAFreedPacket()
    {
        Mem::Section section;
        {
            Media::StreamPacketBuffer buffer;
            buffer.add(packet('a', 4));
            section = buffer.currentData();
            QCOMPARE(section.length(), 4);
        }
        QVERIFY(section.isNull());
        QTest::ignoreMessage(QtWarningMsg, "Mem::SectionBase: attempt to read deleted memory");
        QVERIFY(section.read().isNull());
    }
};

RIZIVE_TEST(StreamPacketBufferTest)
#include "StreamPacketBufferTest.moc"
