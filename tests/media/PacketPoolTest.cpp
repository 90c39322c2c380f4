#include "media/reader/packet/PacketPool.h"

#include "core/filetype/FileType.h"
#include "media/reader/container/AudioStream.h"
#include "media/reader/container/VideoStream.h"
#include "media/reader/ffmpeg/AvFormatContainer.h"
#include "media/reader/ffmpeg/AvFormatPacket.h"
#include "media/reader/ffmpeg/AvFormatStream.h"
#include "media/reader/packet/ByteArrayPacket.h"
#include "media/reader/packet/StreamPacketBuffer.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtTest/QTest>

#include <cstring>

namespace PacketPoolTests {

// A packet of a type the byte pool does not keep.
class OtherPacket : public Media::AbstractPacket
{
public:
    Mem::Section data() const override { return {}; }
};

// A packet of `size` bytes of `fill`, in the memory of one the pool kept when it has one.
Media::ByteArrayPacket* filledPacket(Media::PacketPool<Media::ByteArrayPacket>& pool, char fill, int size)
{
    std::unique_ptr<Media::ByteArrayPacket> packet = pool.take();
    if (!packet)
        packet = std::make_unique<Media::ByteArrayPacket>(QByteArray());
    std::memset(packet->refill(size), fill, size_t(size));
    return packet.release();
}

class PacketPoolTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
    }

    // Packets a buffer frees are filled again in place: a smaller packet in the kept memory, a
    // larger one in memory grown for it; held packets keep their bytes.
    void bufferRecyclesFreedPackets_data()
    {
        QTest::addColumn<int>("firstSize");
        QTest::addColumn<int>("nextSize");
        QTest::newRow("same size") << 64 << 64;
        QTest::newRow("smaller") << 200000 << 1000;
        QTest::newRow("larger") << 16 << 150000;
    }

    void bufferRecyclesFreedPackets()
    {
        QFETCH(int, firstSize);
        QFETCH(int, nextSize);
        auto pool = std::make_shared<Media::PacketPool<Media::ByteArrayPacket>>(4);
        Media::StreamPacketBuffer buffer;
        buffer.setPacketLimit(2);
        buffer.setRecycler(pool);
        buffer.add(filledPacket(*pool, 'a', firstSize));
        const Mem::Section first = buffer.currentData();
        const uchar* firstMemory = first.read().constData();
        buffer.consume(firstSize);
        buffer.add(filledPacket(*pool, 'b', firstSize));
        buffer.consume(firstSize);
        buffer.add(filledPacket(*pool, 'c', firstSize));
        QCOMPARE(pool->freeCount(), 1);

        // The first packet's old bytes are gone for its sections, though its memory lives on.
        QVERIFY(first.isNull());
        QTest::ignoreMessage(QtWarningMsg, "Mem::SectionBase: attempt to read deleted memory");
        QVERIFY(first.read().isNull());

        buffer.add(filledPacket(*pool, 'd', nextSize));
        QCOMPARE(pool->freeCount(), 1);
        const Mem::Section fourth = buffer.packetData(3);
        QCOMPARE(fourth.toByteArray(), QByteArray(nextSize, 'd'));
        if (nextSize <= firstSize)
            QCOMPARE(fourth.read().constData(), firstMemory);
        QCOMPARE(buffer.packetData(2).toByteArray(), QByteArray(firstSize, 'c'));
        QCOMPARE(buffer.heldBytes(), qint64(firstSize) + nextSize);
    }

    // The pool keeps what it was sized for and only its own type; the buffer deletes the rest.
    void poolKeepsItsOwnUpToItsSize()
    {
        auto pool = std::make_shared<Media::PacketPool<Media::ByteArrayPacket>>(2);
        {
            Media::StreamPacketBuffer buffer;
            buffer.setRecycler(pool);
            for (char fill : {'a', 'b', 'c'})
                buffer.add(filledPacket(*pool, fill, 8));
            buffer.add(new OtherPacket);
            buffer.reset(10);
            QCOMPARE(pool->freeCount(), 2);
            QCOMPARE(buffer.first(), 10);
        }
        std::unique_ptr<Media::ByteArrayPacket> reused = pool->take();
        QVERIFY(reused);
        // A kept packet lends out nothing until it is filled again.
        QCOMPARE(reused->data().length(), 0);
        QCOMPARE(pool->freeCount(), 1);
    }

    // The FFmpeg container fills freed packets again: a seek hands the held packets to the pool,
    // the packets read after it are the file's own, and the sections taken of the old ones read
    // nothing.
    void ffmpegContainerReadsIntoRecycledPackets()
    {
        MediaFileSet set;
        set.setPrimary(Testing::MediaFixtures::path(QStringLiteral("mpeg4.avi")));
        set.setContainerType(FileType::fromSuffix(QStringLiteral("avi")));
        Media::AvFormatContainer container(set);
        QVERIFY(container.initialize());
        const auto readAll = [&container] {
            QList<QByteArray> packets;
            Media::VideoStream& video = *container.videoStream(0);
            auto& audio = dynamic_cast<Media::AvFormatStream&>(*container.audioStream(0)).buffer();
            for (Mem::Section data = video.getData(); data.length() > 0; data = video.getData()) {
                packets.append(data.toByteArray());
                packets.last().detach();
                video.consume(data.length());
                while (audio.hasUnconsumed())
                    audio.consume(audio.currentData().length());
            }
            return packets;
        };

        const Mem::Section first = container.videoStream(0)->getData();
        const QList<QByteArray> fromTheStart = readAll();
        QCOMPARE(fromTheStart.size(), 50);
        // Only the record of the read that met the end came back.
        QCOMPARE(container.packetPool()->freeCount(), 1);

        QVERIFY(container.seek(0));
        const int freed = container.packetPool()->freeCount();
        QVERIFY2(freed >= 50, qPrintable(QString::number(freed)));
        QVERIFY(first.isNull());
        QCOMPARE(readAll(), fromTheStart);
        QVERIFY(container.packetPool()->freeCount() < freed);
    }
};

} // namespace PacketPoolTests

using PacketPoolTests::PacketPoolTest;
RIZIVE_TEST(PacketPoolTest)
#include "PacketPoolTest.moc"
