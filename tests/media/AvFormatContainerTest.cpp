/*
 * Opens AVI, DV, Windows Media and Flash Video fixtures through the libavformat container and
 * checks its descriptions, packets, seeks and group starts against ffprobe, ffmpeg or a plain read
 * from the start. avFileSet pairs a file with a type, and initialize() must succeed before streams
 * are read. The streams of a container share one reading position, so packets of one wait in a
 * buffer while another is read, and seek() moves them together. The URL opener, the logging rules
 * and libavutil's log level belong to the whole process, so tests that change them depend on their
 * being put back.
 */
#include "media/reader/ffmpeg/AvFormatContainer.h"

#include "ReaderTestSupport.h"
#include "core/filetype/FileType.h"
#include "media/reader/Reader.h"
#include "media/reader/container/VideoStream.h"
#include "media/reader/ffmpeg/AvFormatPacket.h"
#include "media/reader/ffmpeg/AvFormatStream.h"
#include "media/reader/io/UrlOpener.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLoggingCategory>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtNetwork/QTcpServer>
#include <QtTest/QTest>

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/codec_id.h>
#include <libavcodec/packet.h>
#include <libavutil/log.h>
}

namespace AvFormatContainerTests {

using Testing::MediaFixtures::path;

// The container type comes from the given suffix and not from the file's contents, which lets a
// test present bytes under a type they do not have.
MediaFileSet avFileSet(const QUrl& url, const QString& type)
{
    MediaFileSet set;
    set.setPrimary(url);
    set.setContainerType(FileType::fromSuffix(type));
    return set;
}

MediaFileSet avFileSet(const QString& name, const QString& type)
{
    return avFileSet(QUrl::fromLocalFile(path(name)), type);
}

using ReaderTestSupport::probe;
using ReaderTestSupport::probePackets;
using ReaderTestSupport::readPackets;

// The video packets, as readPackets, while the audio packets read on the way are taken as a reader
// takes them, so that the audio buffers stay within their limits.
QList<QByteArray> readVideoPackets(Media::AvFormatContainer& container, int limit = -1)
{
    QList<QByteArray> packets;
    // A negative limit counts away from 0 and so reads to the end of the stream; a limit of 3
    // gives three packets, or fewer where the stream ends first. Packets are asked for one at a
    // time so that the audio is drained between them.
    for (; limit != 0; --limit) {
        const QList<QByteArray> one = readPackets(*container.videoStream(0), 1);
        if (one.isEmpty())
            break;
        packets += one;
        // The cast is to a reference, so a stream of another class throws std::bad_cast rather
        // than passing a null pointer on.
        for (int i = 0; i < container.audioStreamCount(); ++i) {
            Media::StreamPacketBuffer& buffer
                = dynamic_cast<Media::AvFormatStream&>(*container.audioStream(i)).buffer();
            // Consuming the full length of the current data finishes that packet, and the next
            // round finds the one after it, until none is left unread.
            while (buffer.hasUnconsumed())
                buffer.consume(buffer.currentData().length());
        }
    }
    return packets;
}

// Serves "http" URLs from the local file of the same path, as the proxy file cache serves them from
// its blocks; with a byte limit, reads past it fail as a broken connection does.
class LocalHttpOpener : public Media::UrlOpener
{
public:
    // Below 0 there is no limit. The value is copied into a device when that is created, so a
    // change here has no effect on devices already handed out.
    qint64 failAfterBytes = -1;

    QIODevice* createDevice(const QUrl& url) override
    {
        // Other schemes, local files among them, go to the base class and never meet the byte
        // limit.
        if (url.scheme() != QLatin1String("http"))
            return UrlOpener::createDevice(url);
        return new FailingFile(url.path(), failAfterBytes);
    }

private:
    class FailingFile : public QFile
    {
    public:
        FailingFile(const QString& name, qint64 limit)
            : QFile(name)
            , m_limit(limit)
        {}

    protected:
        qint64 readData(char* data, qint64 maxSize) override
        {
            if (m_limit < 0)
                return QFile::readData(data, maxSize);
            // The failure depends on where a read starts, while a read that would cross the limit
            // is shortened to it. With a limit of 1000, asking for 500 bytes at 900 gives 100, and
            // the read at 1000 returns -1 with an error string. The bytes before the break
            // therefore still arrive.
            if (pos() >= m_limit) {
                setErrorString(QStringLiteral("connection reset"));
                return -1;
            }
            return QFile::readData(data, qMin(maxSize, m_limit - pos()));
        }

    private:
        qint64 m_limit;
    };
};

// A slot ending in _data fills the rows that the slot of the same name fetches, and that slot runs
// once per row. QVERIFY and QCOMPARE return from the function they stand in when they fail, so the
// order of checks and of restoring steps matters.
class AvFormatContainerTest : public QObject
{
    Q_OBJECT

private slots:
    // When the fixtures cannot be made, failing here keeps QtTest from running the other tests,
    // which would otherwise fail one by one for the same reason.
    void initTestCase()
    {
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
    }

    // QtTest calls this after each test function and data row, a failed one included, so an opener
    // installed by one test does not serve the next.
    void cleanup() { Media::UrlOpener::install(new Media::UrlOpener); }

    // A video stream of large pictures holds at most 64 MiB of them, not its last 60 whatever their
    // size; the newest keep their bytes.
    void largePacketsAreHeldUpToAByteBound()
    {
        // The file only supplies a real stream with its buffer; the packets below are made by
        // hand, and reset(0) makes their numbers start at 0.
        Media::AvFormatContainer container(avFileSet(QStringLiteral("mpeg4.avi"), QStringLiteral("avi")));
        QVERIFY(container.initialize());
        auto& video = dynamic_cast<Media::AvFormatStream&>(*container.videoStream(0));
        Media::StreamPacketBuffer& buffer = video.buffer();
        buffer.reset(0);
        // 3 MiB is 3145728 bytes. 40 such packets are 120 MiB but fewer than 60 in number, so a
        // bound on the count alone would drop none of them.
        const int size = 3 << 20;
        for (int n = 0; n < 40; ++n) {
            AVPacket* record = av_packet_alloc();
            QVERIFY(record && av_new_packet(record, size) == 0);
            // Filling the packet with its own number lets the checks below tell which packet a
            // position gives back, not merely that one is there.
            std::memset(record->data, n, size_t(size));
            buffer.add(new Media::AvFormatPacket(record));
            buffer.consume(size);
        }
        // 21 of 3 MiB fit in 64 MiB.
        QCOMPARE(buffer.first(), 19);
        // The numbers go on counting after packets are dropped: of 0 to 39 the last 21 stay, so
        // the first one held is 40 - 21 = 19.
        QCOMPARE(buffer.count(), 21);
        QCOMPARE(buffer.packetData(19).toByteArray(), QByteArray(size, char(19)));
        QCOMPARE(buffer.packetData(39).toByteArray(), QByteArray(size, char(39)));
        // A packet already dropped reads as empty data.
        QCOMPARE(buffer.packetData(18).length(), 0);
    }

    void describesFilesAsFfprobeDoes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<int>("encodingType");
        QTest::addColumn<QString>("audioEncoding");
        QTest::addColumn<int>("audioStreams");
        QTest::addColumn<QString>("frameRate");
        QTest::addColumn<bool>("dropFrame");
        // The encoding's colour range: 0 unspecified, 1 full, 2 limited.
        QTest::addColumn<int>("colourRange");
        QTest::addColumn<int>("videoStreams");

        // Rows with 0 audio streams expect an empty audio encoding name: the container must not
        // name a coding it has no stream for.
        QTest::newRow("avi mpeg-4") << "mpeg4.avi"
                                    << "avi"
                                    << "mpeg4" << int(Media::Encoding::Mpeg4Proxy) << "pcm16le" << 1 << "25/1" << false
                                    << 0 << 1;
        QTest::newRow("avi 29.97") << "ntsc.avi"
                                   << "avi"
                                   << "mpeg4" << int(Media::Encoding::Mpeg4Proxy) << "" << 0 << "30000/1001" << true
                                   << 0 << 1;
        // AC-3 is not read here: only the PCM stream stays.
        QTest::newRow("avi ac-3 and pcm")
            << "ac3-and-pcm.avi"
            << "avi"
            << "mpeg4" << int(Media::Encoding::Mpeg4Proxy) << "pcm16le" << 1 << "25/1" << false << 0 << 1;
        QTest::newRow("dv pal") << "pal.dv"
                                << "dv"
                                << "dv25 pal consumer" << int(Media::Encoding::Dv) << "pcm16le" << 1 << "25/1" << false
                                << 0 << 1;
        QTest::newRow("windows media") << "wmv2.wmv"
                                       << "wmv"
                                       << "misc wmv" << int(Media::Encoding::Wmv) << "wma" << 1 << "25/1" << false << 0
                                       << 1;
        QTest::newRow("flash video") << "flv1.flv"
                                     << "flv"
                                     << "misc avcodec" << int(Media::Encoding::MiscAvCodec) << "mp3" << 1 << "25/1"
                                     << false << 0 << 1;
        QTest::newRow("windows media 1000 hours in")
            << "wmv2-1000-hours.wmv"
            << "wmv"
            << "misc wmv" << int(Media::Encoding::Wmv) << "wma" << 1 << "25/1" << false << 0 << 1;
        // Its pictures start 1000 hours after its sound, and its header's play time is the file's.
        QTest::newRow("windows media by asfmux")
            << "asfmux-wmv2.wmv"
            << "wmv"
            << "misc wmv" << int(Media::Encoding::Wmv) << "wma" << 1 << "25/1" << false << 0 << 1;
        QTest::newRow("avi by avimux") << "avimux-mpeg4.avi"
                                       << "avi"
                                       << "mpeg4" << int(Media::Encoding::Mpeg4Proxy) << "pcm16le" << 1 << "25/1"
                                       << false << 0 << 1;
        // Full-range JPEG pictures are planar as their limited-range twins, and keep their range.
        QTest::newRow("avi motion jpeg, full range")
            << "mjpeg-422.avi"
            << "avi"
            << "misc avcodec" << int(Media::Encoding::MiscAvCodec) << "" << 0 << "25/1" << false << 1 << 1;
        // The encoding is the first video stream's, and so is its range: the full-range second one's is not.
        QTest::newRow("avi of two video streams")
            << "two-video.avi"
            << "avi"
            << "mpeg4" << int(Media::Encoding::Mpeg4Proxy) << "" << 0 << "25/1" << false << 0 << 2;
    }

    void describesFilesAsFfprobeDoes()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(QString, encoding);
        QFETCH(int, encodingType);
        QFETCH(QString, audioEncoding);
        QFETCH(int, audioStreams);
        QFETCH(QString, frameRate);
        QFETCH(bool, dropFrame);
        QFETCH(int, colourRange);
        QFETCH(int, videoStreams);

        Media::AvFormatContainer container(avFileSet(name, type));
        QVERIFY(container.initialize());
        QCOMPARE(container.videoStreamCount(), videoStreams);
        QCOMPARE(container.audioStreamCount(), audioStreams);
        QCOMPARE(container.encoding().internalName(), encoding);
        QCOMPARE(container.encoding().type(), encodingType);
        QCOMPARE(container.audioEncoding().internalName(), audioEncoding);
        QCOMPARE(container.frameRate().toRationalString(), frameRate);
        QCOMPARE(container.frameRate().dropFrame(), dropFrame);
        QCOMPARE(container.encoding().colourRange(), colourRange);

        const QJsonObject probed = probe(path(name), QStringLiteral("v:0"), {QStringLiteral("-show_streams")})
                                       .value(QStringLiteral("streams"))
                                       .toArray()
                                       .at(0)
                                       .toObject();
        const QStringList aspect = probed.value(QStringLiteral("display_aspect_ratio")).toString().split(':');
        // Checked before the ratio is dereferenced, which is undefined for an empty optional.
        QVERIFY(container.displayAspectRatio().has_value());
        // ffprobe leaves out a ratio the file does not state; square pixels are then taken.
        const QStringList expected = aspect.size() == 2 ? aspect : QStringList{"4", "3"};
        QCOMPARE(container.displayAspectRatio()->numerator(), expected[0].toInt());
        QCOMPARE(container.displayAspectRatio()->denominator(), expected[1].toInt());
        QCOMPARE(container.encoding().frameSize(),
                 Media::FrameSize(probed.value(QStringLiteral("width")).toInt(),
                                  probed.value(QStringLiteral("height")).toInt()));
        // The frame count comes from the timestamps; ffprobe counts the packets.
        const int packets = probePackets(path(name), QStringLiteral("v:0")).size();
        // Without this, a probe that returned nothing would agree with a container that counted no
        // frames.
        QVERIFY(packets > 0);
        QCOMPARE(container.frameCount(), packets);
    }

    void packetsAreFfmpegsPackets_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::newRow("avi") << "mpeg4.avi"
                             << "avi";
        QTest::newRow("avi, second audio stream") << "ac3-and-pcm.avi"
                                                  << "avi";
        QTest::newRow("dv") << "pal.dv"
                            << "dv";
        QTest::newRow("windows media") << "wmv2.wmv"
                                       << "wmv";
        // The first audio tag comes before the first picture's, which FLV's index leads to.
        QTest::newRow("flash video") << "flv1.flv"
                                     << "flv";
        // Every sound packet before the first picture; sound five seconds ahead of the pictures.
        QTest::newRow("windows media by asfmux") << "asfmux-wmv2.wmv"
                                                 << "wmv";
        QTest::newRow("flash video, sound ahead") << "sound-5s-ahead.flv"
                                                  << "flv";
    }

    // Video and audio read side by side, as a reader does: the packets of the other stream wait in
    // its buffer. After a seek to the first frame the same packets come again, audio that comes
    // before the first picture included.
    void packetsAreFfmpegsPackets()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        Media::AvFormatContainer container(avFileSet(name, type));
        QVERIFY(container.initialize());
        Media::VideoStream& video = *container.videoStream(0);
        Media::AudioStream& audio = *container.audioStream(0);
        const auto readAll = [&video, &audio]() {
            std::pair<QList<QByteArray>, QList<QByteArray>> packets;
            // A round takes one packet from either stream and the loop ends when both give none. A
            // stream that runs out early goes on giving empty lists while the other is read to its
            // end.
            for (bool more = true; more;) {
                const QList<QByteArray> v = readPackets(video, 1);
                const QList<QByteArray> a = readPackets(audio, 1);
                packets.first += v;
                packets.second += a;
                more = !v.isEmpty() || !a.isEmpty();
            }
            return packets;
        };

        const auto [videoPackets, audioPackets] = readAll();
        // Running out of packets looks the same after a read error, so the end must be told from a
        // failure here.
        QVERIFY(!container.readFailed());
        // The container's first audio stream need not be the file's first. In ac3-and-pcm.avi the
        // AC-3 stream is left out, so ffmpeg is asked for the stream by its index in the file
        // rather than by "a:0", which counts audio streams alone.
        const int audioIndex = audio.origin().index();
        const QString audioSelector = QString::number(audioIndex);
        for (const auto& [packets, selector] :
             {std::pair{videoPackets, QStringLiteral("v:0")}, std::pair{audioPackets, audioSelector}}) {
            ReaderTestSupport::compareWithFfmpegCopy(packets, path(name), selector);
            // A check that fails inside the helper returns from the helper only, so this function
            // has to look for the failure and stop by itself.
            if (QTest::currentTestFailed())
                return;
        }

        // One seek on the container rewinds both streams. The video packets left over from the
        // first pass, and the audio ones, must not mix with the new ones.
        QVERIFY(container.seek(0));
        const auto [videoAgain, audioAgain] = readAll();
        QCOMPARE(videoAgain, videoPackets);
        QCOMPARE(audioAgain, audioPackets);
    }

    void seekLandsOnTheFrame_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QList<int>>("frames");
        // In mpeg4.avi, 12 and 24 begin groups of pictures, 13 lies just behind such a start, and
        // 49 is the last of 50 frames.
        const QList<int> frames{0, 1, 12, 13, 24, 37, 49};
        QTest::newRow("avi") << "mpeg4.avi"
                             << "avi" << frames;
        QTest::newRow("avi 29.97") << "ntsc.avi"
                                   << "avi" << QList<int>{0, 15, 29, 30, 59};
        QTest::newRow("dv") << "pal.dv"
                            << "dv" << QList<int>{0, 1, 11, 24};
        QTest::newRow("windows media") << "wmv2.wmv"
                                       << "wmv" << frames;
        QTest::newRow("flash video") << "flv1.flv"
                                     << "flv" << frames;
        QTest::newRow("windows media 1000 hours in") << "wmv2-1000-hours.wmv"
                                                     << "wmv" << frames;
        // Ending on 0 makes the last seek go backwards, from deep in the file to its first frame.
        QTest::newRow("windows media by asfmux, pictures 1000 hours after the sound")
            << "asfmux-wmv2.wmv"
            << "wmv" << QList<int>{0, 1, 12, 37, 57, 0};
        QTest::newRow("avi by avimux") << "avimux-mpeg4.avi"
                                       << "avi" << QList<int>{0, 1, 12, 37, 72, 0};
        // B pictures: only a key frame's packet is the frame's own in file order.
        QTest::newRow("H.264 in flash video by x264, key frames") << "x264-cli.flv"
                                                                  << "flv" << QList<int>{0, 24, 48, 0};
        QTest::newRow("H.264 in flash video by ffmpeg, key frames") << "h264.flv"
                                                                    << "flv" << QList<int>{48, 24, 0, 48};
    }

    // The packet after a seek, and the ones after it, are those reading from the start gives.
    void seekLandsOnTheFrame()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(QList<int>, frames);
        Media::AvFormatContainer container(avFileSet(name, type));
        QVERIFY(container.initialize());
        // The reference is read through the same container, so the first seek of the list starts
        // from the end of the file.
        const QList<QByteArray> all = readVideoPackets(container);
        // Frame numbers index this list below, which works only if it has one packet for each
        // frame counted.
        QCOMPARE(all.size(), container.frameCount());
        for (int frame : frames) {
            QVERIFY(container.seek(frame));
            QCOMPARE(container.pos(), frame);
            // Close to the end both sides are short alike: from frame 49 of 50 there is one
            // packet, and mid(49, 3) gives one as well.
            const QList<QByteArray> after = readVideoPackets(container, 3);
            QCOMPARE(after, all.mid(frame, 3));
            // The packet sought must still be found by its frame number after reading has moved up
            // to three packets on.
            QCOMPARE(container.videoStream(0)->getPacketByIndex(frame).toByteArray(), all[frame]);
        }
    }

    void attackedFilesFailOrReadWhatIsThere_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::newRow("avi") << "mpeg4.avi"
                             << "avi";
        QTest::newRow("windows media") << "wmv2.wmv"
                                       << "wmv";
        QTest::newRow("flash video") << "flv1.flv"
                                     << "flv";
    }

    // Cut and corrupted copies either fail to open or hand out packets no larger than the copy,
    // and seek without harm.
    void attackedFilesFailOrReadWhatIsThere()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFile original(path(name));
        QVERIFY(original.open(QIODevice::ReadOnly));
        QTemporaryDir dir;
        const QString copyPath = dir.filePath(QStringLiteral("attacked.") + type);
        // Damaged files are expected to cause warnings in numbers that cannot be listed
        // beforehand, so the media categories and libavutil are silenced for the loop and restored
        // after it.
        QLoggingCategory::setFilterRules(QStringLiteral("media.*.warning=false"));
        av_log_set_level(AV_LOG_QUIET);
        int opened = 0;
        for (const auto& [what, copy] : ReaderTestSupport::attackedCopies(original.readAll(), 48)) {
            QVERIFY(ReaderTestSupport::writeFile(copyPath, copy));
            Media::AvFormatContainer container(avFileSet(QUrl::fromLocalFile(copyPath), type));
            // Refusing a damaged copy is a good outcome. The copies that do open are counted,
            // because with none of them the checks on reading would pass without having run.
            if (!container.initialize())
                continue;
            ++opened;
            qint64 bytes = 0;
            for (const QByteArray& packet : readVideoPackets(container))
                bytes += packet.size();
            // The sum over all video packets is held against the size of the copy, so a corrupt
            // length field must not lead to more data than the file has.
            QVERIFY2(bytes <= copy.size(), qPrintable(what));
            // Whether the seeks succeed is left open, since a damaged index may allow it or not.
            // What matters is that they and the reads after them return.
            container.seek(container.frameCount() / 2);
            readVideoPackets(container, 2);
            container.seek(0);
        }
        av_log_set_level(AV_LOG_INFO);
        QLoggingCategory::setFilterRules(QString());
        QVERIFY(opened > 0);
    }

    void groupsOfPictures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("frame");
        QTest::addColumn<int>("atOrAfter");
        QTest::addColumn<int>("toDecode");
        // Groups are 12 frames long here: frame 13 needs decoding from 12, and the next group
        // starts at 24.
        QTest::newRow("25 fps, inside a group") << "mpeg4.avi" << 13 << 24 << 12;
        QTest::newRow("25 fps, on a group") << "mpeg4.avi" << 24 << 24 << 24;
        // No group starts at or after frame 49, and the answer is then the frame count, 50, one
        // past the last frame.
        QTest::newRow("25 fps, past the last group") << "mpeg4.avi" << 49 << 50 << 48;
        QTest::newRow("29.97 fps") << "ntsc.avi" << 16 << 30 << 15;
        QTest::newRow("29.97 fps, first frame") << "ntsc.avi" << 0 << 0 << 0;
        // XDCAM: the first two frames of a group need the group before.
        QTest::newRow("XDCAM 29.97 fps, second frame of a group") << "xdcam720-30.avi" << 16 << 30 << 0;
        // Frame 15 begins a group and is its own "at or after", yet it is decoded from 0, since it
        // needs the group before.
        QTest::newRow("XDCAM 29.97 fps, on a group") << "xdcam720-30.avi" << 15 << 15 << 0;
        // Two frames past the start at 15, so its own group is enough and decoding begins there,
        // where frame 16 still goes back to 0.
        QTest::newRow("XDCAM 29.97 fps, third frame of a group") << "xdcam720-30.avi" << 17 << 30 << 15;
        // There is no group before the first one, so the answer stays at 0 and does not become
        // negative.
        QTest::newRow("XDCAM 29.97 fps, first group") << "xdcam720-30.avi" << 1 << 15 << 0;
        QTest::newRow("XDCAM 25 fps, second frame of a group") << "xdcam720-25.avi" << 13 << 24 << 0;
        QTest::newRow("XDCAM 25 fps, third frame of a group") << "xdcam720-25.avi" << 14 << 24 << 12;
        QTest::newRow("XDCAM 25 fps, past the last group") << "xdcam720-25.avi" << 24 << 24 << 12;
    }

    void groupsOfPictures()
    {
        QFETCH(QString, name);
        QFETCH(int, frame);
        QFETCH(int, atOrAfter);
        QFETCH(int, toDecode);
        Media::AvFormatContainer container(avFileSet(name, QStringLiteral("avi")));
        QVERIFY(container.initialize());
        QCOMPARE(container.hasXdcamEncoding(), name.startsWith(QLatin1String("xdcam")));
        QCOMPARE(container.gopStartAtOrAfter(frame), atOrAfter);
        // Compared as an optional, so an answer without a value fails the row instead of being
        // read as some frame number.
        QCOMPARE(container.gopStartToDecode(frame), std::optional<int>(toDecode));
    }

    void groupStartsAreTheFilesKeyFrames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::newRow("avi, from its index") << "mpeg4-gop50.avi"
                                             << "avi";
        QTest::newRow("windows media, by reading") << "wmv2-gop50.wmv"
                                                   << "wmv";
        QTest::newRow("flash video, by reading") << "flv1-gop50.flv"
                                                 << "flv";
        QTest::newRow("dv, every frame") << "pal.dv"
                                         << "dv";
        // B pictures: a key frame's number is its place in display order, where its decode time
        // lies two frames before its presentation time.
        QTest::newRow("H.264 in flash video by x264") << "x264-cli.flv"
                                                      << "flv";
        QTest::newRow("H.264 in flash video by flvmux") << "flvmux-h264.flv"
                                                        << "flv";
        QTest::newRow("H.264 in flash video by ffmpeg") << "h264.flv"
                                                        << "flv";
    }

    // Decoding starts at the last of ffprobe's key frames at or before a frame, and the next group
    // at the first at or after it. Finding them leaves the streams where they were.
    void groupStartsAreTheFilesKeyFrames()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        const QJsonArray probed = probePackets(path(name), QStringLiteral("v:0"));
        // A key frame's place among the presentation times, which is its place in the file where
        // pictures are not reordered.
        QList<qint64> times;
        for (const QJsonValue& packet : probed) {
            const QJsonValue pts = packet.toObject().value(QStringLiteral("pts"));
            // A packet without a presentation time takes its place in the file as its time, so the
            // first gets 0 and the second 1. This suits files whose pictures are stored in display
            // order.
            times.append(pts.isUndefined() ? times.size() : pts.toVariant().toLongLong());
        }
        QList<qint64> shown = times;
        std::sort(shown.begin(), shown.end());
        QList<int> keys;
        for (int i = 0; i < probed.size(); ++i) {
            if (probed[i].toObject().value(QStringLiteral("flags")).toString().startsWith('K'))
                keys.append(int(shown.indexOf(times.at(i))));
        }
        // The search below relies on rising order: it keeps the last key at or before a frame and
        // the first at or after it.
        std::sort(keys.begin(), keys.end());
        QVERIFY(!keys.isEmpty());
        // A second container is read to its end for the expected packets, which leaves the one
        // under test free to stop after three.
        Media::AvFormatContainer reference(avFileSet(name, type));
        QVERIFY(reference.initialize());
        const QList<QByteArray> all = readVideoPackets(reference);
        QCOMPARE(all.size(), probed.size());

        Media::AvFormatContainer container(avFileSet(name, type));
        QVERIFY(container.initialize());
        // Three packets are read before the group starts are asked for. The read after the loop
        // must go on with packets 3 to 5, although finding the key frames of some types means
        // reading through the file.
        QCOMPARE(readVideoPackets(container, 3), all.mid(0, 3));
        for (int frame = 0; frame < probed.size(); ++frame) {
            // The values for "none found": -1 before, and the frame count after. With keys at 0,
            // 24 and 48, frame 30 gives 24 and 48, while frame 24 gives 24 for both.
            int before = -1;
            int after = int(probed.size());
            for (int key : qAsConst(keys)) {
                if (key <= frame)
                    before = key;
                // "after" still being the frame count means no key has been taken yet, so later
                // keys do not replace the first.
                if (key >= frame && after == probed.size())
                    after = key;
            }
            const QString where = QStringLiteral("frame %1").arg(frame);
            QVERIFY2(container.gopStartToDecode(frame) == std::optional<int>(before), qPrintable(where));
            QVERIFY2(container.gopStartAtOrAfter(frame) == after, qPrintable(where));
        }
        QCOMPARE(readVideoPackets(container, 3), all.mid(3, 3));
    }

    void encodingOfCodecIds_data()
    {
        QTest::addColumn<int>("codecId");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("packing");
        QTest::newRow("h.264") << int(AV_CODEC_ID_H264) << int(Media::Encoding::H264) << "H.264"
                               << int(Media::PixelPacking::yuv420p);
        QTest::newRow("hevc") << int(AV_CODEC_ID_HEVC) << int(Media::Encoding::Hevc) << "HEVC/H.265"
                              << int(Media::PixelPacking::yuv420p);
        // MPEG-1 stands for codecs without an encoding of their own: the result is named "Unknown"
        // but keeps the frame size and pixel packing it was given.
        QTest::newRow("other") << int(AV_CODEC_ID_MPEG1VIDEO) << int(Media::Encoding::MiscAvCodec) << "Unknown"
                               << int(Media::PixelPacking::yuv420p);
        QTest::newRow("svq3") << int(AV_CODEC_ID_SVQ3) << int(Media::Encoding::Svq3) << "Sorenson Video v3"
                              << int(Media::PixelPacking::yuv420p);
    }

    void encodingOfCodecIds()
    {
        QFETCH(int, codecId);
        QFETCH(int, type);
        QFETCH(QString, name);
        QFETCH(int, packing);
        // An announced message that does not arrive fails the test, so this is announced for the
        // one row that must warn.
        if (codecId == AV_CODEC_ID_MPEG1VIDEO)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("unsupported codec"));
        // Called on the class itself, so the mapping is tested with neither a file nor an
        // initialized container.
        const Media::Encoding encoding = Media::AvFormatContainer::encodingTypeFromAvCodecId(
            codecId, Media::FrameSize(64, 48), Media::PixelPacking::yuv420p);
        QCOMPARE(encoding.type(), type);
        QCOMPARE(encoding.name(), name);
        QCOMPARE(encoding.frameSize(), Media::FrameSize(64, 48));
        QCOMPARE(int(encoding.pixelPacking()), packing);
    }

    void refusesWhatItCannotRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("warning");
        // The container's reason and the reader's, the file's path written as <file>; the reader
        // asks the file system where the container gives none ("-": another container reads the type).
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("readerReason");
        QTest::newRow("quicktime file type") << QByteArray("anything") << "mov"
                                             << "unhandled container type"
                                             << "<file> cannot be read: files of type mov are not read through FFmpeg"
                                             << "-";
        QTest::newRow("not an avi")
            << QByteArray(4096, 'x') << "avi"
            << "av_open_input_file"
            << "<file> cannot be read as a file of type avi: invalid data found when processing input"
            << "";
        // The container gives no reason of its own here, so the reader's differs from it and names
        // the empty file. In the rows with an empty last column both must give the same text.
        QTest::newRow("empty file") << QByteArray() << "flv"
                                    << "av_find_stream_info"
                                    << ""
                                    << "the file is empty: <file>";
        QTest::newRow("audio only") << QByteArray() << "avi"
                                    << "no video streams found"
                                    << "<file> holds no video stream that can be read"
                                    << "";
        QTest::newRow("grey pictures") << QByteArray() << "avi"
                                       << "not handling pix_fmt"
                                       << "the video of <file> cannot be read: its pixel format gray is not one that "
                                          "is read"
                                       << "";
    }

    void refusesWhatItCannotRead()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, type);
        QFETCH(QString, warning);
        QFETCH(QString, reason);
        QFETCH(QString, readerReason);
        QTemporaryDir dir;
        QString file = dir.filePath(QStringLiteral("bad.") + type);
        QStringList made;
        // Two rows need a well-formed AVI and have ffmpeg make it: one copies the sound of
        // mpeg4.avi without its pictures, the other draws grey test pictures. They are recognised
        // by their warning, so rewording that in the table must be matched here; otherwise the
        // file stays empty.
        if (warning.startsWith(QLatin1String("no video")))
            made = QStringList{QStringLiteral("-i"),   path(QStringLiteral("mpeg4.avi")),
                               QStringLiteral("-vn"),  QStringLiteral("-c"),
                               QStringLiteral("copy"), QStringLiteral("-f"),
                               QStringLiteral("avi")};
        else if (warning.startsWith(QLatin1String("not handling")))
            made = QStringList{QStringLiteral("-f"),       QStringLiteral("lavfi"),
                               QStringLiteral("-i"),       QStringLiteral("testsrc=size=64x48:rate=25:duration=0.2"),
                               QStringLiteral("-c:v"),     QStringLiteral("rawvideo"),
                               QStringLiteral("-pix_fmt"), QStringLiteral("gray"),
                               QStringLiteral("-f"),       QStringLiteral("avi")};
        if (!made.isEmpty()) {
            QString error;
            bytes = Testing::MediaFixtures::ffmpegOutput(made, &error);
            QVERIFY2(!bytes.isEmpty(), qPrintable(error));
        }
        QVERIFY(ReaderTestSupport::writeFile(file, bytes));
        reason.replace(QStringLiteral("<file>"), file);
        readerReason = readerReason.isEmpty() ? reason : readerReason.replace(QStringLiteral("<file>"), file);
        // The warning is escaped to be matched literally, and it may stand anywhere in the
        // message. It has to be announced before initialize() runs.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
        Media::AvFormatContainer container(avFileSet(QUrl::fromLocalFile(file), type));
        QVERIFY(!container.initialize());
        // The grey file's stream is found and counted before its pixel format is refused; in the
        // other rows no stream is ever listed.
        QCOMPARE(container.videoStreamCount(), reason.contains(QLatin1String("pixel format")) ? 1 : 0);
        QCOMPARE(container.errorString(), reason);
        if (readerReason == QLatin1String("-"))
            return;
        // The message announced above was used up by the container, and the reader opens the file
        // anew, so its warnings are silenced by category.
        QLoggingCategory::setFilterRules(QStringLiteral("media.*.warning=false"));
        av_log_set_level(AV_LOG_QUIET);
        const std::unique_ptr<Media::Reader> reader = Media::Reader::create(avFileSet(QUrl::fromLocalFile(file), type));
        // The result is kept and checked after the log settings are back, because a QVERIFY
        // failing here would leave the process silenced for the tests that follow.
        const bool opened = reader->initialize();
        av_log_set_level(AV_LOG_INFO);
        QLoggingCategory::setFilterRules(QString());
        QVERIFY(!opened);
        QCOMPARE(reader->errorString(), readerReason);
    }

    void httpGoesThroughTheUrlOpener()
    {
        Media::UrlOpener::install(new LocalHttpOpener);
        // Names under .invalid never resolve, so the packets can come from the opener alone and
        // not from a network.
        const QUrl url(QStringLiteral("http://media.invalid") + path(QStringLiteral("ntsc.avi")));
        Media::AvFormatContainer overHttp(avFileSet(url, QStringLiteral("avi")));
        QVERIFY(overHttp.initialize());
        Media::AvFormatContainer local(avFileSet(QStringLiteral("ntsc.avi"), QStringLiteral("avi")));
        QVERIFY(local.initialize());
        QCOMPARE(readPackets(*overHttp.videoStream(0)), readPackets(*local.videoStream(0)));
        // The end of the file is not an error.
        QVERIFY(!overHttp.readFailed());
        // Seeking back from the end also works over the opener's device, and the packet found must
        // be the one the local file gives for frame 12.
        QVERIFY(overHttp.seek(12));
        QCOMPARE(readPackets(*overHttp.videoStream(0), 1),
                 local.seek(12) ? readPackets(*local.videoStream(0), 1) : QList<QByteArray>());
    }

    void brokenConnectionIsNotTheEnd()
    {
        // The pointer is kept to set the limit, which must happen before the container asks for
        // its device, as the device copies the value.
        auto* opener = new LocalHttpOpener;
        Media::UrlOpener::install(opener);
        const QString file = path(QStringLiteral("pal.dv"));
        // Half the file lets the container open and read pictures, and the break then falls among
        // the later ones.
        opener->failAfterBytes = QFileInfo(file).size() / 2;
        Media::AvFormatContainer container(
            avFileSet(QUrl(QStringLiteral("http://media.invalid") + file), QStringLiteral("dv")));
        QVERIFY(container.initialize());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("read error"));
        const QList<QByteArray> packets = readPackets(*container.videoStream(0));
        QVERIFY(!packets.isEmpty());
        // Fewer packets than frames shows that reading stopped at the break, and readFailed()
        // tells this from the ordinary end.
        QVERIFY(packets.size() < container.frameCount());
        QVERIFY(container.readFailed());
    }

    // An http file the opener cannot serve fails; libavformat is not left to fetch it itself.
    void missingHttpFileFails()
    {
        Media::UrlOpener::install(new LocalHttpOpener);
        // This server is there to notice a connection, not to answer one. The opener looks for the
        // local path /no/such.avi and finds nothing, while libavformat, if it fetched the URL
        // itself, would connect here.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("failed to open"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("av_open_input_file"));
        const QUrl url(QStringLiteral("http://127.0.0.1:%1/no/such.avi").arg(server.serverPort()));
        Media::AvFormatContainer container(avFileSet(url, QStringLiteral("avi")));
        QVERIFY(!container.initialize());
        // A connection made during initialize() would be waiting in the server's queue by now.
        // None may turn up within 200 ms.
        QVERIFY(!server.waitForNewConnection(200));
    }
};

} // namespace AvFormatContainerTests

using AvFormatContainerTests::AvFormatContainerTest;
RIZIVE_TEST(AvFormatContainerTest)
#include "AvFormatContainerTest.moc"
