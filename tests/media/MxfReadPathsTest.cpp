/*
 * Runs MXF fixtures through the reader by two routes at a time and compares the results byte by
 * byte. Containers are built over a device, initialized, and then drained stream by stream with
 * getData and consume; a second container, or an index built separately over the same file,
 * supplies the expected packets. The last test compares two indexes that differ only in where
 * their partitions come from. Each test opens its own devices, so the tests share no state beyond
 * the fixture folder checked at the start.
 */
#include "core/filetype/FileType.h"
#include "media/reader/container/AudioStream.h"
#include "media/reader/container/VideoStream.h"
#include "media/reader/mxf/DetailsReader.h"
#include "media/reader/mxf/File.h"
#include "media/reader/mxf/Index.h"
#include "media/reader/mxf/IndexedMxfStream.h"
#include "media/reader/mxf/Op1aContainer.h"
#include "media/reader/mxf/OpAtomContainer.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtTest/QTest>

namespace MxfReadPathsTests {

// Every packet of every video and audio stream, in stream order.
QList<QByteArray> everyPacket(Media::Container& container)
{
    // Video streams are drained before audio, so the list starts with the first video stream's
    // packets. Draining leaves the streams at their end, and a caller that wants the packets again
    // has to seek first.
    QList<QByteArray> packets;
    const auto drain = [&packets](Media::Stream* stream) {
        for (Mem::Section data = stream->getData(); data.length() > 0; data = stream->getData()) {
            // The detach gives the stored array bytes of its own if it shares them, so reading on
            // cannot change a packet already in the list.
            packets.append(data.toByteArray());
            packets.last().detach();
            stream->consume(data.length());
        }
        // The marker keeps the streams apart in the flat list: a packet missing from one stream
        // and extra in the next would otherwise go unnoticed.
        packets.append(QByteArray("end of stream"));
    };
    for (int i = 0; i < container.videoStreamCount(); ++i)
        drain(container.videoStream(i));
    for (int i = 0; i < container.audioStreamCount(); ++i)
        drain(container.audioStream(i));
    return packets;
}

// Takes ownership of an already open device. The path goes into the file set even when the device
// is a memory buffer, so both routes get the same set and differ only in the device.
std::unique_ptr<Media::Container> containerOver(const QString& path, std::unique_ptr<QIODevice> device, bool atom)
{
    MediaFileSet set;
    set.setPrimary(path);
    set.setContainerType(FileType::mxf());
    if (atom)
        return std::make_unique<Media::OpAtomContainer>(set, std::move(device));
    return std::make_unique<Media::Op1aContainer>(set, std::move(device));
}

// Reading an MXF file: straight from a local file (at positions, past the device's buffer) and
// through a device without a file behind it give the same packets; an index that takes the
// details reader's walk of the partitions answers as one that walks the file itself.
class MxfReadPathsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the test functions, so a missing fixture folder shows
        // up once, with its error text, and not as a failure in each row.
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
    }

    void fileAndOtherDeviceReadAlike_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("atom");
        QTest::newRow("dnxhr, constant size, audio") << "dnxhr.mxf" << false;
        QTest::newRow("mpeg-2 long gop, two audio tracks") << "mpeg2-422.mxf" << false;
        QTest::newRow("mpeg-2 long gop, many body partitions") << "bench-mpeg2-long.mxf" << false;
        QTest::newRow("d-10") << "d10.mxf" << false;
        QTest::newRow("op-atom dnxhr") << "dnxhr-atom.mxf" << true;
    }

    void fileAndOtherDeviceReadAlike()
    {
        QFETCH(QString, name);
        QFETCH(bool, atom);
        const QString path = Testing::MediaFixtures::path(name);
        auto file = std::make_unique<QFile>(path);
        QVERIFY(file->open(QIODevice::ReadOnly));
        QFile whole(path);
        QVERIFY(whole.open(QIODevice::ReadOnly));
        auto buffer = std::make_unique<QBuffer>();
        // The data has to be set before the buffer is opened, because QBuffer ignores setData
        // while open.
        buffer->setData(whole.readAll());
        QVERIFY(buffer->open(QIODevice::ReadOnly));

        std::unique_ptr<Media::Container> fromFile = containerOver(path, std::move(file), atom);
        std::unique_ptr<Media::Container> fromBuffer = containerOver(path, std::move(buffer), atom);
        QVERIFY(fromFile->initialize());
        QVERIFY(fromBuffer->initialize());
        QVERIFY(fromFile->videoStreamCount() > 0);
        QCOMPARE(fromFile->frameCount(), fromBuffer->frameCount());
        const QList<QByteArray> packets = everyPacket(*fromFile);
        // The first marker sits right after the first video stream's packets, so its index is
        // their count: 10 packets take indexes 0 to 9 and the marker is at 10.
        QCOMPARE(packets.indexOf(QByteArray("end of stream")), fromFile->frameCount());
        QCOMPARE(everyPacket(*fromBuffer), packets);
        QVERIFY(packets.first().size() > 0);

        // After a seek back the packets are read again, alike.
        QVERIFY(fromFile->seek(0));
        // Both containers were drained above, so without the seek getData would have no first
        // packet to give.
        QVERIFY(fromBuffer->seek(0));
        const Mem::Section again = fromFile->videoStream(0)->getData();
        QCOMPARE(again.toByteArray(), packets.first());
        QCOMPARE(fromBuffer->videoStream(0)->getData().toByteArray(), packets.first());
    }

    // Small packets are parts of shared read blocks: reading on must never write over the bytes
    // of a packet the stream still holds, and a packet's sections fail once it is let go.
    void heldPacketsKeepTheirBytes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("dnxhr, constant size, audio") << "dnxhr.mxf";
        QTest::newRow("dnxhr, 500 small packets") << "bench-dnxhr-long.mxf";
        QTest::newRow("mpeg-2 long gop, two audio tracks") << "mpeg2-422.mxf";
        QTest::newRow("d-10") << "d10.mxf";
    }

    void heldPacketsKeepTheirBytes()
    {
        QFETCH(QString, name);
        const QString path = Testing::MediaFixtures::path(name);
        auto device = std::make_unique<QFile>(path);
        QVERIFY(device->open(QIODevice::ReadOnly));
        std::unique_ptr<Media::Container> container = containerOver(path, std::move(device), false);
        QVERIFY(container->initialize());
        // The packets as an index over a device of their own reads them, copied.
        QFile other(path);
        // A second QFile gives the reference reads a file position of their own, so they cannot
        // disturb the container's reading.
        QVERIFY(other.open(QIODevice::ReadOnly));
        Mxf::File file(&other);
        Mxf::Index index(&file, Mxf::PatternMode::Op1a);
        const Mxf::DetailsReader details(&other, true);
        if (details.duration() > 0)
            index.setExternalDuration(details.duration());
        // The duration has to be set before the build, and is passed on only when the details
        // reader found a positive one.
        QVERIFY(index.build(details.partitions()));

        QList<Media::Stream*> streams{container->videoStream(0)};
        if (container->audioStreamCount() > 0)
            streams.append(container->audioStream(0));
        for (Media::Stream* stream : qAsConst(streams)) {
            // The component number, the start offset and access by index are needed below, so a
            // stream of another type fails the test here.
            auto* indexed = dynamic_cast<Media::IndexedMxfStream*>(stream);
            QVERIFY(indexed);
            const int component = indexed->component();
            // These are sections, not copies. Keeping one does not keep its packet alive: after
            // more than 100 packets the first is expected to be null.
            QList<Mem::Section> held;
            int read = 0;
            for (Mem::Section data = stream->getData(); data.length() > 0; data = stream->getData()) {
                held.append(data);
                stream->consume(data.length());
                ++read;
                // Every packet still held shows the bytes it was read with.
                for (int back = qMax(0, read - 50); back < read; ++back) {
                    // The window is the last 50 packets, including the one just consumed: after
                    // 120 reads, back runs from 70 to 119. It counts from the first packet read,
                    // while packetByIndex counts from the start offset, so with an offset of 2
                    // packet 70 is asked for as 68.
                    const Mem::Section section = indexed->packetByIndex(back - indexed->startOffset());
                    // Each section in the window is fetched, but bytes are compared only for
                    // multiples of 7 and the newest packet: after 60 reads these are 14, 21, 28,
                    // 35, 42, 49, 56 and 59.
                    if (back % 7 == 0 || back + 1 == read)
                        QCOMPARE(section.toByteArray(), index.packet(component, back));
                }
            }
            // Audio is held to the same count as video, one packet for each frame of the index.
            QCOMPARE(read, index.frameCount());
            // Sections of packets the stream let go fail; the last ones still read.
            if (read > 100)
                QVERIFY(held.first().isNull());
            QCOMPARE(held.last().toByteArray(), index.packet(component, read - 1));
        }
    }

    void indexTakesTheDetailsWalk_data()
    {
        QTest::addColumn<QString>("name");
        // The mode travels as a plain int, which a test column takes as it is, and is cast back to
        // the enum in the test.
        QTest::addColumn<int>("mode");
        QTest::newRow("dnxhr, constant size") << "dnxhr.mxf" << int(Mxf::PatternMode::Op1a);
        QTest::newRow("mpeg-2 long gop") << "mpeg2-422.mxf" << int(Mxf::PatternMode::Op1a);
        QTest::newRow("many body partitions") << "bench-mpeg2-long.mxf" << int(Mxf::PatternMode::Op1a);
        QTest::newRow("h.264 long gop") << "h264.mxf" << int(Mxf::PatternMode::Op1a);
        QTest::newRow("op-atom mpeg-2") << "mpeg2-atom.mxf" << int(Mxf::PatternMode::OpAtom);
    }

    void indexTakesTheDetailsWalk()
    {
        QFETCH(QString, name);
        QFETCH(int, mode);
        QFile device(Testing::MediaFixtures::path(name));
        QVERIFY(device.open(QIODevice::ReadOnly));
        const Mxf::DetailsReader details(&device, true);
        QVERIFY(details.partitions());
        Mxf::File file(&device);
        Mxf::Index walking(&file, Mxf::PatternMode(mode));
        Mxf::Index taking(&file, Mxf::PatternMode(mode));
        // Both indexes get the same duration before they are built, which leaves the source of the
        // partitions as the only difference.
        for (Mxf::Index* index : {&walking, &taking}) {
            if (details.duration() > 0)
                index->setExternalDuration(details.duration());
        }
        QVERIFY(walking.build());
        QVERIFY(taking.build(details.partitions()));
        // With no frames the loop below would compare nothing and the last unit would be -1.
        QVERIFY(walking.frameCount() > 0);
        QCOMPARE(taking.frameCount(), walking.frameCount());
        QCOMPARE(taking.componentCount(), walking.componentCount());
        QCOMPARE(taking.fixedPacketSize(), walking.fixedPacketSize());
        QCOMPARE(taking.editRateNumerator(), walking.editRateNumerator());
        for (int unit = 0; unit < walking.frameCount(); ++unit) {
            for (int component = 0; component < walking.componentCount(); ++component)
                QCOMPARE(taking.location(component, unit), walking.location(component, unit));
            QCOMPARE(taking.isKeyFrame(unit), walking.isKeyFrame(unit));
            QCOMPARE(taking.displayOffset(unit), walking.displayOffset(unit));
        }
        // The loop compares where packets lie; this reads real bytes through both indexes, at the
        // last unit, where an error adding up over the file would be largest.
        QCOMPARE(taking.packet(0, walking.frameCount() - 1), walking.packet(0, walking.frameCount() - 1));
    }
};

} // namespace MxfReadPathsTests

using MxfReadPathsTests::MxfReadPathsTest;
// The class has Q_OBJECT and is defined in a .cpp file, so the moc output has to be included here,
// after the definition.
RIZIVE_TEST(MxfReadPathsTest)
#include "MxfReadPathsTest.moc"
