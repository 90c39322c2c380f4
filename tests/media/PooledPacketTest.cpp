#include "media/reader/packet/PooledPacket.h"

#include "testing/TestRegistry.h"

#include <QtTest/QTest>

#include <cstring>

namespace PooledPacketTests {

class PooledPacketTest : public QObject
{
    Q_OBJECT

private slots:
    // A packet lends out exactly the bytes it was filled with, in memory of its size class; a
    // smaller fill keeps the memory, and sections of the fill before fail.
    void refillLendsTheFilledBytes_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("nextSize");
        QTest::newRow("empty") << 0 << 0;
        QTest::newRow("one byte") << 1 << 1;
        QTest::newRow("one past a page") << 4097 << 4096;
        QTest::newRow("past the page steps") << 65537 << 65537;
        QTest::newRow("odd, a few MiB") << (3 << 20) + 7 << 1000;
    }

    void refillLendsTheFilledBytes()
    {
        QFETCH(int, size);
        QFETCH(int, nextSize);
        Media::PooledPacket packet;
        uchar* memory = packet.refill(size);
        QVERIFY(memory);
        QVERIFY(packet.capacity() >= size);
        QVERIFY(packet.capacity() <= size + size / 4 + 4096);
        std::memset(memory, 'a', size_t(size));
        const Mem::Section first = packet.data();
        QCOMPARE(first.length(), size);
        QCOMPARE(first.toByteArray(), QByteArray(size, 'a'));

        QCOMPARE(packet.refill(nextSize), memory);
        std::memset(memory, 'b', size_t(nextSize));
        QVERIFY(first.isNull());
        QCOMPARE(packet.data().toByteArray(), QByteArray(nextSize, 'b'));

        packet.recycle();
        QVERIFY(packet.data().isNull());
        QVERIFY(!packet.refill(-1));
        QCOMPARE(packet.data().length(), 0);
    }

    // Memory a packet gives back is taken by the next packet of its size class, whichever stream
    // owns it: a new stream's packets cost no fresh pages.
    void memoryComesBackAcrossPackets()
    {
        const uchar* given = nullptr;
        {
            Media::PooledPacket first;
            given = first.refill(50000);
            QVERIFY(given);
        }
        Media::PooledPacket second;
        QCOMPARE(static_cast<const uchar*>(second.refill(49153)), given);
        // A larger fill moves to a larger class and gives the old memory back.
        QVERIFY(second.refill(200000) != given);
        Media::PooledPacket third;
        QCOMPARE(static_cast<const uchar*>(third.refill(50000)), given);
    }
};

} // namespace PooledPacketTests

using PooledPacketTests::PooledPacketTest;
RIZIVE_TEST(PooledPacketTest)
#include "PooledPacketTest.moc"
