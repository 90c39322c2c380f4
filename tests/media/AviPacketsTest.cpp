/*
 * Checks that the libavformat container delivers the same packets as ffprobe, for AVI files and a
 * raw DV file. Both sides are turned into lines of text by one shared function and grouped by
 * stream index, so comparing packets comes down to comparing strings in order. The container is
 * read to its end twice, once from the opening and once after a seek to the start, against a
 * single ffprobe run.
 */
#include "core/filetype/FileType.h"
#include "media/reader/container/AudioStream.h"
#include "media/reader/container/VideoStream.h"
#include "media/reader/ffmpeg/AvFormatContainer.h"
#include "media/reader/ffmpeg/AvFormatPacket.h"
#include "media/reader/ffmpeg/AvFormatStream.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QProcess>
#include <QtTest/QTest>

extern "C" {
#include <libavcodec/packet.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

namespace AviPacketsTests {

using Testing::MediaFixtures::path;

// One packet's fields as ffprobe's -show_packets prints them; "N/A" for a missing time or place.
QString describePacket(qint64 pts, qint64 dts, qint64 duration, int size, qint64 pos, bool key, const QString& hash)
{
    // This string is the whole comparison: a field left out here is not tested. The arguments are
    // passed as strings in a single arg() call, which fills the places in one pass, so text
    // already inserted is not searched for place markers again.
    const auto value = [](qint64 v) { return v == AV_NOPTS_VALUE ? QStringLiteral("N/A") : QString::number(v); };
    return QStringLiteral("pts %1 dts %2 duration %3 size %4 pos %5 key %6 %7")
        .arg(value(pts), value(dts), QString::number(duration), QString::number(size),
             pos < 0 ? QStringLiteral("N/A") : QString::number(pos), key ? QStringLiteral("yes") : QStringLiteral("no"),
             hash);
}

// ffprobe's packets of every stream, by stream index, in file order.
QMap<int, QStringList> probedPackets(const QString& file)
{
    QProcess probe;
    // The data hash lets the payloads be compared without ffprobe printing them; it comes as
    // "MD5:" and hex digits, the form describeHeld builds for the container's packets.
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("packet=stream_index,pts,dts,duration,size,pos,flags,data_hash"),
                 QStringLiteral("-show_data_hash"), QStringLiteral("MD5"), QStringLiteral("-of"),
                 QStringLiteral("json"), file});
    QMap<int, QStringList> packets;
    // A start that failed, a run over 60 seconds and an error exit all give an empty map, as does
    // output that is not valid JSON. The test refuses an empty map before comparing.
    if (!probe.waitForFinished(60000) || probe.exitCode() != 0)
        return packets;
    const QJsonArray array
        = QJsonDocument::fromJson(probe.readAllStandardOutput()).object().value(QStringLiteral("packets")).toArray();
    for (const QJsonValue& value : array) {
        const QJsonObject packet = value.toObject();
        // Absent times are left out of ffprobe's JSON.
        const auto number = [&packet](const char* key) {
            const QJsonValue field = packet.value(QLatin1String(key));
            // Numbers may come as JSON numbers or as strings, and both are accepted. An absent
            // time becomes AV_NOPTS_VALUE, which describePacket prints as "N/A", just as it does
            // for the container's own packets.
            if (field.isUndefined())
                return qint64(AV_NOPTS_VALUE);
            return field.isString() ? field.toString().toLongLong() : qint64(field.toDouble());
        };
        // An absent position gives an empty string and is passed on as -1, which is also
        // libavformat's value for an unknown position. Key packets are those whose flags begin
        // with K.
        const QString pos = packet.value(QStringLiteral("pos")).toString();
        packets[packet.value(QStringLiteral("stream_index")).toInt()].append(describePacket(
            number("pts"), number("dts"), number("duration"), packet.value(QStringLiteral("size")).toString().toInt(),
            pos.isEmpty() ? -1 : pos.toLongLong(), packet.value(QStringLiteral("flags")).toString().startsWith(u'K'),
            packet.value(QStringLiteral("data_hash")).toString()));
    }
    return packets;
}

// Times, position and key flag come from the libavformat record, the bytes and size from the
// packet's own interface, so both are tested.
QString describeHeld(const Media::AvFormatPacket& packet)
{
    const AVPacket* record = packet.avPacket();
    QString hash;
    const Mem::ReadAccess bytes = packet.data().read();
    // An empty packet still gets the MD5 of no bytes. Bytes that cannot be read leave the hash
    // empty, which then differs from ffprobe's. The raw data is not copied, so the read access has
    // to last until the hash is made.
    if (bytes || packet.size() == 0) {
        hash = QStringLiteral("MD5:")
            + QString::fromLatin1(
                   QCryptographicHash::hash(
                       QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.constData()), bytes.length()),
                       QCryptographicHash::Md5)
                       .toHex());
    }
    return describePacket(record->pts, record->dts, record->duration, packet.size(), record->pos,
                          record->flags & AV_PKT_FLAG_KEY, hash);
}

// Every packet of the container's streams from where it stands to the end of the file, by stream
// index: each packet read is taken from its stream's buffer at once.
QMap<int, QStringList> readToTheEnd(Media::AvFormatContainer& container)
{
    std::vector<Media::AvFormatStream*> streams;
    for (int i = 0; i < container.videoStreamCount(); ++i)
        streams.push_back(dynamic_cast<Media::AvFormatStream*>(container.videoStream(i)));
    for (int i = 0; i < container.audioStreamCount(); ++i)
        streams.push_back(dynamic_cast<Media::AvFormatStream*>(container.audioStream(i)));
    QMap<int, QStringList> packets;
    // The buffers are emptied before the first read, because opening or seeking may already have
    // put packets there and they come first in the file. After that each successful read is
    // followed by a round through the streams.
    do {
        for (Media::AvFormatStream* stream : streams) {
            Media::StreamPacketBuffer& buffer = stream->buffer();
            while (buffer.hasUnconsumed()) {
                const auto* packet = dynamic_cast<const Media::AvFormatPacket*>(buffer.packet(buffer.current()));
                if (!packet)
                    return {};
                // The key is libavformat's own stream index, as in ffprobe's output. The place in
                // the list above would not do: it puts video before audio whatever the file's
                // order.
                packets[stream->avStream()->index].append(describeHeld(*packet));
                buffer.consume(packet->size());
            }
        }
    } while (container.readPacket());
    return packets;
}

// Goes by the streams the container delivered; one that ffprobe does not know gets an empty list
// and fails on its size. The macros return from this function alone, so a caller with more to do
// has to ask whether the test has failed.
void compareStreams(const QMap<int, QStringList>& ours, const QMap<int, QStringList>& probed)
{
    QVERIFY(!ours.isEmpty());
    for (auto stream = ours.begin(); stream != ours.end(); ++stream) {
        const QStringList expected = probed.value(stream.key());
        QCOMPARE(stream->size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            // Stops at the first difference and names stream and packet, as one lost packet would
            // make all later ones differ too.
            if (stream->at(i) != expected.at(i)) {
                QFAIL(qPrintable(QStringLiteral("stream %1, packet %2: ours %3, ffprobe's %4")
                                     .arg(stream.key())
                                     .arg(i)
                                     .arg(stream->at(i), expected.at(i))));
            }
        }
    }
}

class AviPacketsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
    }

    void packetsAreFfprobesWithOrWithoutParser_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        // The expected answer of packetsParsed(). B pictures alone do not decide it: the H.264
        // rows expect false, the MPEG-4 and MPEG-2 rows with B pictures true.
        QTest::addColumn<bool>("parsed");
        const QString avi = QStringLiteral("avi");
        QTest::newRow("MJPEG, PCM") << "avi-mjpeg-pcm.avi" << avi << false;
        // Its index flags no picture as a key frame.
        QTest::newRow("MJPEG by yuv2lav, PCM by lavaddwav") << "yuv2lav-lavaddwav.avi" << avi << false;
        QTest::newRow("DV, PCM") << "avi-dv-pcm.avi" << avi << false;
        QTest::newRow("raw video, 24-bit PCM") << "avi-raw-pcm.avi" << avi << false;
        QTest::newRow("MPEG-4, MP3") << "avi-mpeg4-mp3.avi" << avi << false;
        QTest::newRow("H.264 with B pictures, MP3") << "avi-h264-mp3.avi" << avi << false;
        QTest::newRow("H.264, one B picture, PCM") << "avi-h264-one-bframe-pcm.avi" << avi << false;
        // The parser gives B-picture streams their presentation times.
        QTest::newRow("MPEG-4 with B pictures, PCM") << "avi-mpeg4-bframes-pcm.avi" << avi << true;
        QTest::newRow("MPEG-2 with B pictures") << "avi-mpeg2-bframes.avi" << avi << true;
        QTest::newRow("AC-3 beside PCM") << "ac3-and-pcm.avi" << avi << true;
        // A raw DV file: libavformat cuts each frame into its picture and its sound.
        QTest::newRow("raw DV with PCM") << "pal.dv" << QStringLiteral("dv") << true;
    }

    // Every packet's bytes, times, duration, key flag and position are what ffprobe reads with
    // libavformat's parsers, whether the container reads without them or not: from the opening (the
    // stream analysis's parsers still run) and again after a seek to the start (none are left).
    void packetsAreFfprobesWithOrWithoutParser()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(bool, parsed);
        MediaFileSet set;
        set.setPrimary(QUrl::fromLocalFile(path(name)));
        set.setContainerType(FileType::fromSuffix(type));
        Media::AvFormatContainer container(set);
        QVERIFY(container.initialize());
        // Checked apart from the packets: they are to be the same either way, so the comparison
        // could not tell which way was taken.
        QCOMPARE(container.packetsParsed(), parsed);
        const QMap<int, QStringList> probed = probedPackets(path(name));
        QVERIFY(!probed.isEmpty());

        compareStreams(readToTheEnd(container), probed);
        // Without this a failure in the first pass would be followed by the seek and a second set
        // of messages.
        if (QTest::currentTestFailed())
            return;
        // The reading loop ends when readPacket() returns false; this tells the end of the file
        // from an error. The second pass has to start at the first packet again, since it is held
        // against the same full list.
        QVERIFY(!container.readFailed());
        QVERIFY(container.seek(0));
        compareStreams(readToTheEnd(container), probed);
    }
};

} // namespace AviPacketsTests

using AviPacketsTests::AviPacketsTest;
// The macro stands outside the namespace, so the using declaration above brings the class name out
// for it.
RIZIVE_TEST(AviPacketsTest)
#include "AviPacketsTest.moc"
