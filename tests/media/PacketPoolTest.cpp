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

extern "C" {
#include <libavcodec/packet.h>
}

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

    // One FFmpeg packet record filled again and again, as the container's pool does: small packets
    // are copied into the packet's own memory (grown when a larger one comes) and libavformat's
    // buffer is let go at once, large ones lend libavformat's buffer. Either way the bytes are the
    // packet's, the record keeps its time, position and stream, and a section of the bytes before
    // the refill reads nothing.
    void avFormatPacketRefills_data()
    {
        const int limit = Media::AvFormatPacket::CopiedBytes;
        QTest::addColumn<QList<int>>("sizes");
        QTest::newRow("small, growing past the kept memory") << QList<int>{160, 2048, 4097, 9000, limit - 1, 100};
        QTest::newRow("at the copy limit and one past it") << QList<int>{limit, limit + 1, limit, 1};
        QTest::newRow("large, then small in the same packet") << QList<int>{150000, 300, 150000, 20000, 5000};
    }

    void avFormatPacketRefills()
    {
        QFETCH(QList<int>, sizes);
        Media::AvFormatPacket packet(av_packet_alloc());
        QVERIFY(packet.record());
        Mem::Section before;
        for (int i = 0; i < sizes.size(); ++i) {
            const int size = sizes.at(i);
            const QString row = QStringLiteral("packet %1 of %2 bytes").arg(i).arg(size);
            packet.recycle();
            AVPacket* record = packet.record();
            QVERIFY2(av_new_packet(record, size) == 0, qPrintable(row));
            QByteArray bytes(size, Qt::Uninitialized);
            for (int at = 0; at < size; ++at)
                bytes[at] = char((at * 7 + i * 13 + size) & 0xff);
            std::memcpy(record->data, bytes.constData(), size_t(size));
            record->pts = record->dts = 1000 + i;
            record->pos = 4096 * i;
            record->stream_index = i % 3;
            record->flags = i % 2 ? AV_PKT_FLAG_KEY : 0;
            const uint8_t* avBytes = record->data;
            packet.bind();

            QVERIFY2(before.isNull(), qPrintable(row));
            const Mem::Section data = packet.data();
            QVERIFY2(data.toByteArray() == bytes, qPrintable(row));
            QCOMPARE(packet.size(), size);
            const AVPacket* kept = packet.avPacket();
            QCOMPARE(kept->pts, int64_t(1000 + i));
            QCOMPARE(kept->dts, int64_t(1000 + i));
            QCOMPARE(kept->pos, int64_t(4096 * i));
            QCOMPARE(kept->stream_index, i % 3);
            QCOMPARE(kept->flags, i % 2 ? AV_PKT_FLAG_KEY : 0);
            const bool copied = size <= Media::AvFormatPacket::CopiedBytes;
            // A copied packet holds none of libavformat's memory; a large one holds it, uncopied.
            QCOMPARE(kept->buf == nullptr, copied);
            QCOMPARE(data.read().constData() == avBytes, !copied);
            before = data;
        }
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
