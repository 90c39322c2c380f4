#include "media/reader/mpeg2/MainConceptMpeg2Container.h"

#include "DecoderTestSupport.h"
#include "ReaderTestSupport.h"
#include "core/filetype/FileType.h"
#include "media/reader/Reader.h"
#include "media/reader/container/AudioStream.h"
#include "media/reader/container/VideoStream.h"
#include "media/reader/decoding/mainconcept/standin/mcdemux.h"
#include "media/reader/io/UrlOpener.h"
#include "media/reader/mpeg2/MainConceptMpeg2AudioStream.h"
#include "media/reader/mpeg2/MainConceptMpeg2VideoStream.h"
#include "media/reader/output/FrameStream.h"
#include "media/reader/output/UncompressedAudioStream.h"
#include "media/reader/scan/ScanFile.h"
#include "testing/TestRegistry.h"
#include "testing/media/AvPackets.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QLatin1Char>
#include <QtCore/QLoggingCategory>
#include <QtCore/QPair>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtTest/QTest>

extern "C" {
#include <libavutil/log.h>
}

#include <cstring>

namespace Mpeg2ContainerTests {

using ReaderTestSupport::probe;
using ReaderTestSupport::probePackets;
using ReaderTestSupport::readPackets;
using Testing::MediaFixtures::path;

// The file's type comes from its first bytes, as the media scan finds it, unless one is given.
MediaFileSet mpegFileSet(const QString& file, FileType type = FileType())
{
    MediaFileSet set;
    set.setPrimary(QUrl::fromLocalFile(file));
    set.setContainerType(type.isNull() ? FileType::forFile(QFileInfo(file)) : type);
    return set;
}

// The groups of pictures of a file as ffmpeg decodes it: for every video packet in file order, the
// index in display order of the picture it holds, and whether it starts a group.
struct Gops
{
    QList<int> displayIndex;
    QList<bool> groupStart;

    // The file-order index of the packet that starts the group holding `frame`.
    int startPacketOf(int frame) const
    {
        int start = 0;
        for (int i = 0; i < displayIndex.size(); ++i) {
            if (groupStart[i])
                start = i;
            if (displayIndex[i] == frame)
                return start;
        }
        return -1;
    }
    // The smallest display index of the group whose first packet is `packet`.
    int minOfGroupAt(int packet) const
    {
        int least = displayIndex[packet];
        for (int i = packet; i < displayIndex.size() && (i == packet || !groupStart[i]); ++i)
            least = qMin(least, displayIndex[i]);
        return least;
    }
    int previousGroupStart(int packet) const
    {
        for (int i = packet - 1; i >= 0; --i) {
            if (groupStart[i])
                return i;
        }
        return -1;
    }
    // What a reader must decode from to show `frame`: its group, or the one before when `frame` is
    // shown before its group's first picture.
    int toDecode(int frame) const
    {
        const int start = startPacketOf(frame);
        if (displayIndex[start] <= frame)
            return minOfGroupAt(start);
        return minOfGroupAt(previousGroupStart(start));
    }
    int atOrAfter(int frame) const
    {
        int best = displayIndex.size();
        for (int i = 0; i < displayIndex.size(); ++i) {
            if (groupStart[i] && minOfGroupAt(i) >= frame)
                best = qMin(best, minOfGroupAt(i));
        }
        return best;
    }
};

// The coding type of the first picture of an MPEG-1 or MPEG-2 packet: 1 I, 2 P, 3 B; 0 for none.
int pictureCodingType(const QByteArray& packet)
{
    const int at = packet.indexOf(QByteArray("\0\0\x01\0", 4));
    return at >= 0 && at + 5 < packet.size() ? (quint8(packet[at + 5]) >> 3) & 7 : 0;
}

// The groups of libavformat's packets, in display order by the MPEG rule: a B picture is shown
// as it is decoded, an I or P picture when the next one of them arrives.
Gops fileGops(const QString& file)
{
    Gops gops;
    QString error;
    const Testing::AvPackets::StreamPackets stream = Testing::AvPackets::read(file, false, &error);
    int shown = 0;
    int held = -1;
    for (int i = 0; i < stream.packets.size(); ++i) {
        gops.displayIndex.append(-1);
        gops.groupStart.append(stream.packets[i].keyFrame);
        if (pictureCodingType(stream.packets[i].bytes) == 3) {
            gops.displayIndex[i] = shown++;
            continue;
        }
        if (held >= 0)
            gops.displayIndex[held] = shown++;
        held = i;
    }
    if (held >= 0)
        gops.displayIndex[held] = shown;
    return gops;
}

// The fixtures every table reads.
void addFileColumn()
{
    QTest::addColumn<QString>("name");
}

void addFileRows()
{
    QTest::newRow("ts, MPEG-2 open GOPs, MP2, timecode") << "mpeg2-mp2-open.ts";
    QTest::newRow("ts, MPEG-2 closed GOPs, SMPTE 302M") << "mpeg2-302m-closed.ts";
    QTest::newRow("ts, 29.97, AC-3") << "mpeg2-ac3-ntsc.ts";
    QTest::newRow("ps, MPEG-2 closed GOPs, MP2, timecode") << "mpeg2-mp2-closed.mpg";
    QTest::newRow("ps, MPEG-2 open GOPs, AC-3") << "mpeg2-ac3-open.mpg";
    QTest::newRow("ps, MPEG-1, MP2") << "mpeg1-mp2.mpg";
}

// Bare video streams, which carry no times of their own, from several writers; with `sequenceHeaderOnce`
// also mpeg2enc's, whose one sequence header a seek sends again with the first packet.
void addBareStreamRows(bool sequenceHeaderOnce = true)
{
    QTest::newRow("bare MPEG-2 by ffmpeg, open GOPs") << "mpeg2-open.m2v";
    QTest::newRow("bare MPEG-1 by ffmpeg") << "mpeg1.mpv";
    if (!sequenceHeaderOnce)
        return;
    QTest::newRow("bare MPEG-2 by mpeg2enc") << "mpeg2enc-cli.m2v";
    QTest::newRow("bare MPEG-2 by GStreamer's mpeg2enc") << "mpeg2enc-gst.m2v";
}

// A stream format record as the demultiplexer fills it, over a type-specific record of the caller.
mp2demux_stream_format_tt streamFormat(uint32_t type, void* specific, qint64 duration)
{
    mp2demux_stream_format_tt format{};
    format.stream_type = type;
    format.format = specific;
    format.first_pts = 27000000;
    format.duration = duration;
    return format;
}

// Hands one sample to a stream the way the demultiplexer does: bytes, then their information.
void deliverSample(Media::MainConceptMpeg2Stream& stream, const QByteArray& bytes, qint64 time, bool gopStart)
{
    bufstream_tt* handle = stream.bufferStreamHandle();
    uint8_t info[40] = {};
    const uint32_t size = uint32_t(bytes.size());
    const uint32_t flags = gopStart ? uint32_t(MP2DEMUX_SAMPLE_GOP_START) : 0u;
    std::memcpy(info + 8, &size, sizeof size);
    std::memcpy(info + 12, &flags, sizeof flags);
    std::memcpy(info + 32, &time, sizeof time);
    handle->copybytes(handle, reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.constData())), size);
    handle->auxinfo(handle, 0, ID_SAMPLE_INFO, info, sizeof info);
}

class MainConceptMpeg2ContainerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
    }

    void describesFilesAsFfprobeDoes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("audioEncoding");
        QTest::addColumn<QString>("frameRate");
        QTest::addColumn<bool>("dropFrame");
        QTest::addColumn<int>("dominance");
        const int progressive = int(Media::Dominance::Progressive);
        QTest::newRow("ts, MP2") << "mpeg2-mp2-open.ts"
                                 << "misc mpeg2"
                                 << "mp2"
                                 << "25/1" << false << progressive;
        QTest::newRow("ts, SMPTE 302M") << "mpeg2-302m-closed.ts"
                                        << "misc mpeg2"
                                        << "aes3302m16"
                                        << "25/1" << false << progressive;
        QTest::newRow("ts, 29.97, AC-3") << "mpeg2-ac3-ntsc.ts"
                                         << "misc mpeg2"
                                         << "ac3"
                                         << "30000/1001" << true << progressive;
        QTest::newRow("ps, MP2") << "mpeg2-mp2-closed.mpg"
                                 << "misc mpeg2"
                                 << "mp2"
                                 << "25/1" << false << progressive;
        QTest::newRow("ps, AC-3") << "mpeg2-ac3-open.mpg"
                                  << "misc mpeg2"
                                  << "ac3"
                                  << "25/1" << false << progressive;
        QTest::newRow("ps, MPEG-1") << "mpeg1-mp2.mpg"
                                    << "mpeg1"
                                    << "mp2"
                                    << "25/1" << false << progressive;
        QTest::newRow("ts, interlaced") << "mpeg2-interlaced.ts"
                                        << "misc mpeg2"
                                        << "mp2"
                                        << "25/1" << false << int(Media::Dominance::TopFieldFirst);
        QTest::newRow("ts, interlaced NTSC 720x480") << "mpeg2-720x480.ts"
                                                     << "misc mpeg2"
                                                     << "mp2"
                                                     << "30000/1001" << true << int(Media::Dominance::BottomFieldFirst);
    }

    void describesFilesAsFfprobeDoes()
    {
        QFETCH(QString, name);
        QFETCH(QString, encoding);
        QFETCH(QString, audioEncoding);
        QFETCH(QString, frameRate);
        QFETCH(bool, dropFrame);
        QFETCH(int, dominance);
        Media::MainConceptMpeg2Container container(mpegFileSet(path(name)));
        QVERIFY(container.initialize());
        QCOMPARE(container.videoStreamCount(), 1);
        QCOMPARE(container.audioStreamCount(), 1);
        QCOMPARE(container.encoding().internalName(), encoding);
        QCOMPARE(container.audioEncoding().internalName(), audioEncoding);
        QCOMPARE(container.frameRate().toRationalString(), frameRate);
        QCOMPARE(container.frameRate().dropFrame(), dropFrame);
        QCOMPARE(int(container.encoding().dominance().value_or(Media::Dominance::Undefined)), dominance);
        // The first group of pictures' time code, as ffprobe tags the first frame; none without one.
        const QString timecode = ReaderTestSupport::probeFirstFrameTimecode(path(name));
        QCOMPARE(container.startTimecode().isNull(), timecode.isEmpty());
        if (!timecode.isEmpty())
            QCOMPARE(container.startTimecode().toString(Media::Timecode::FormatDisplay), timecode);

        const QJsonObject video = probe(path(name), QStringLiteral("v:0"), {QStringLiteral("-show_streams")})
                                      .value(QStringLiteral("streams"))
                                      .toArray()
                                      .at(0)
                                      .toObject();
        QCOMPARE(container.encoding().frameSize(),
                 Media::FrameSize(video.value(QStringLiteral("width")).toInt(),
                                  video.value(QStringLiteral("height")).toInt()));
        // The frame count comes from the stream's duration; ffprobe counts the packets.
        QCOMPARE(container.frameCount(), probePackets(path(name), QStringLiteral("v:0")).size());

        const QJsonObject audio = probe(path(name), QStringLiteral("a:0"), {QStringLiteral("-show_streams")})
                                      .value(QStringLiteral("streams"))
                                      .toArray()
                                      .at(0)
                                      .toObject();
        Media::AudioStream& audioStream = *container.audioStream(0);
        QCOMPARE(audioStream.channelCount(), audio.value(QStringLiteral("channels")).toInt());
        QCOMPARE(audioStream.frequency(), audio.value(QStringLiteral("sample_rate")).toString().toInt());
        // Within one 1152-sample MPEG audio frame of the length ffprobe gives.
        const double seconds = audio.value(QStringLiteral("duration")).toString().toDouble();
        QVERIFY(qAbs(double(audioStream.sampleCount().value_or(0)) - seconds * audioStream.frequency()) <= 1152);
    }

    // mpgtx's cut keeps its first video packet's header but for its length, so that the packet takes
    // in the packets after it, sound and all: libavformat tells its coding only from many packets,
    // as ffprobe's own probe does. It opens with ffprobe's codings, size, scan and packets.
    void streamCutByMpgtxOpensAsFfprobeReadsIt()
    {
        const QString file = path(QStringLiteral("mpgtx-cut.mpg"));
        const QJsonObject video = probe(file, QStringLiteral("v:0"), {QStringLiteral("-show_streams")})
                                      .value(QStringLiteral("streams"))
                                      .toArray()
                                      .at(0)
                                      .toObject();
        QCOMPARE(video.value(QStringLiteral("codec_name")).toString(), QStringLiteral("mpeg2video"));
        Media::MainConceptMpeg2Container container(mpegFileSet(file));
        QVERIFY2(container.initialize(), qPrintable(container.errorString()));
        QCOMPARE(container.videoStreamCount(), 1);
        QCOMPARE(container.audioStreamCount(), 1);
        QCOMPARE(container.encoding().internalName(), QStringLiteral("misc mpeg2"));
        QCOMPARE(container.audioEncoding().internalName(), QStringLiteral("mp2"));
        QCOMPARE(container.encoding().frameSize(),
                 Media::FrameSize(video.value(QStringLiteral("width")).toInt(),
                                  video.value(QStringLiteral("height")).toInt()));
        QCOMPARE(video.value(QStringLiteral("field_order")).toString(), QStringLiteral("progressive"));
        QCOMPARE(container.encoding().dominance(), std::optional<Media::Dominance>(Media::Dominance::Progressive));
        // ffmpeg's stream copy from its first key frame (the cut's first pictures refer to ones it
        // lost), but its last packet: mpgtx ends the cut with one that holds no picture, only what
        // its header took in, and has the time of the picture before it.
        const QJsonArray probed = probePackets(file, QStringLiteral("v:0"));
        int firstKey = 0;
        while (firstKey < probed.size()
               && !probed[firstKey].toObject().value(QStringLiteral("flags")).toString().startsWith(QLatin1Char('K')))
            ++firstKey;
        QVERIFY(firstKey > 0 && firstKey < probed.size());
        QCOMPARE(container.frameCount(),
                 probe(file, QStringLiteral("v:0"), {QStringLiteral("-count_frames"), QStringLiteral("-show_streams")})
                     .value(QStringLiteral("streams"))
                     .toArray()
                     .at(0)
                     .toObject()
                     .value(QStringLiteral("nb_read_frames"))
                     .toString()
                     .toInt());
        QString error;
        const QByteArray copied = Testing::MediaFixtures::ffmpegOutput(
            {QStringLiteral("-i"), file, QStringLiteral("-map"), QStringLiteral("0:v:0"), QStringLiteral("-c"),
             QStringLiteral("copy"), QStringLiteral("-copyinkf"), QStringLiteral("-f"), QStringLiteral("data")},
            &error);
        QVERIFY2(!copied.isEmpty(), qPrintable(error));
        QList<QByteArray> expected;
        for (int i = 0, at = 0; i < probed.size(); ++i) {
            const int size = probed[i].toObject().value(QStringLiteral("size")).toString().toInt();
            expected.append(copied.mid(at, size));
            at += size;
        }
        QVERIFY(!expected.takeLast().contains(QByteArray::fromRawData("\x00\x00\x01\x00", 4)));
        expected.erase(expected.begin(), expected.begin() + firstKey);
        QCOMPARE(readPackets(*container.videoStream(0)), expected);
        QVERIFY(!container.videoStream(0)->readFailed());
    }

    void streamCutByMpgtxPlaysAsFfmpegDecodesIt_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("B pictures, cut at 100k") << "mpgtx-cut.mpg";
        QTest::newRow("P pictures only, cut at 300k") << "mpgtx-cut-4s-300k.mpg";
        QTest::newRow("P pictures only, cut at 100k") << "mpgtx-cut-4s-100k.mpg";
    }
    // A cut inside a group of pictures opens through the reader the scan uses as ffmpeg decodes it:
    // from the first I picture after the cut (the pictures before it refer to ones the cut lost),
    // every picture ffmpeg's read on and jumped to, with that group's time code and its sound. mpgtx
    // damages the pictures it cuts: ffmpeg conceals a damaged I picture from the picture before it,
    // so a jump shows what reading on shows.
    void streamCutByMpgtxPlaysAsFfmpegDecodesIt()
    {
        QFETCH(QString, name);
        const QString file = path(name);
        const QJsonObject video
            = probe(file, QStringLiteral("v:0"), {QStringLiteral("-count_frames"), QStringLiteral("-show_streams")})
                  .value(QStringLiteral("streams"))
                  .toArray()
                  .at(0)
                  .toObject();
        const int width = video.value(QStringLiteral("width")).toInt();
        const int height = video.value(QStringLiteral("height")).toInt();
        QString error;
        const QList<QByteArray> frames
            = DecoderTestSupport::ffmpegFrames(file, QStringLiteral("yuv420p"), width * height * 3 / 2, &error);
        QVERIFY2(!frames.isEmpty(), qPrintable(error));
        QCOMPARE(frames.size(), video.value(QStringLiteral("nb_read_frames")).toString().toInt());

        QLoggingCategory::setFilterRules(QStringLiteral("media.*.warning=false"));
        const std::unique_ptr<Media::Reader> reader = Media::Reader::create(mpegFileSet(file));
        const bool opened = reader->initialize();
        const Media::FileMetadata scanned = Media::ScanFile(true, 0, false).metadata(mpegFileSet(file), 0);
        QLoggingCategory::setFilterRules(QString());
        QVERIFY2(opened, qPrintable(reader->errorString()));
        QCOMPARE(scanned.duration(), frames.size());
        Media::FrameStream* stream = reader->frameStream();
        QVERIFY(stream);
        QCOMPARE(stream->frameCount(), frames.size());
        QVERIFY(reader->outAudioStream());
        QVERIFY(reader->outAudioStream()->sampleCount().value_or(0) > 0);
        // The time code of the group it starts with, as ffprobe tags the first frame.
        const QString timecode = ReaderTestSupport::probeFirstFrameTimecode(file);
        QVERIFY(!timecode.isEmpty());
        QCOMPARE(reader->results().startTimecode.toString(Media::Timecode::FormatDisplay), timecode);

        const auto shows = [&](int frame, const Media::Picture& picture) {
            return !picture.isNull()
                && ReaderTestSupport::pictureLines(picture)
                == DecoderTestSupport::asYuv420Picture(frames.at(frame), picture.pixelPacking(), width, height);
        };
        QStringList wrong;
        for (int frame = 0; frame < frames.size(); ++frame) {
            if (!shows(frame, stream->getFrame().picture()))
                wrong.append(QString::number(frame));
        }
        // Every frame jumped to, from the last back to the first, so that each jump decodes afresh.
        for (int jump = frames.size() - 1; jump >= 0; --jump) {
            if (!stream->seek(jump) || !shows(jump, stream->getFrame().picture()))
                wrong.append(QStringLiteral("jump to %1").arg(jump));
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("not ffmpeg's: ") + wrong.join(QLatin1String(", "))));
    }

    void dvdLpcmReadsAsFfmpegDecodesIt_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("16-bit stereo by mplex") << "mplex-lpcm16.mpg";
        QTest::newRow("20-bit stereo by mplex") << "mplex-lpcm20.mpg";
        QTest::newRow("24-bit stereo by mplex") << "mplex-lpcm24.mpg";
        QTest::newRow("16-bit stereo and 24-bit mono by mplex") << "mplex-lpcm-two.mpg";
        QTest::newRow("20-bit stereo by dvdauthor") << "dvdauthor-lpcm20.mpg";
        QTest::newRow("16-bit stereo and 24-bit mono by dvdauthor") << "dvdauthor-lpcm-two.mpg";
    }
    // DVD LPCM, as ffprobe lists it (coding, bits, channels) and ffmpeg's pcm_dvd decodes it: every
    // track of the file, sample for sample from its first, which plays with the first picture; the
    // raw form of a file of one track as ffmpeg's 16 or 32-bit samples.
    void dvdLpcmReadsAsFfmpegDecodesIt()
    {
        QFETCH(QString, name);
        const QString file = path(name);
        const QJsonArray probed = probe(file, QStringLiteral("a"), {QStringLiteral("-show_streams")})
                                      .value(QStringLiteral("streams"))
                                      .toArray();
        QVERIFY(!probed.isEmpty());
        const QString videoStart = probe(file, QStringLiteral("v:0"), {QStringLiteral("-show_streams")})
                                       .value(QStringLiteral("streams"))
                                       .toArray()
                                       .at(0)
                                       .toObject()
                                       .value(QStringLiteral("start_time"))
                                       .toString();
        const Media::FileMetadata scanned = Media::ScanFile(true, 0, false).metadata(mpegFileSet(file), 0);
        QCOMPARE(scanned.audioStreams().size(), probed.size());
        QList<QByteArray> tracks;
        QList<int> channels;
        QString rawFormat;
        for (int t = 0; t < probed.size(); ++t) {
            const QJsonObject track = probed.at(t).toObject();
            QCOMPARE(track.value(QStringLiteral("codec_name")).toString(), QStringLiteral("pcm_dvd"));
            QCOMPARE(track.value(QStringLiteral("start_time")).toString(), videoStart);
            const int bits = track.value(QStringLiteral("bits_per_raw_sample")).toString().toInt();
            const Media::AudioStreamInfo& info = scanned.audioStreams().at(t);
            QCOMPARE(info.audioEncoding().internalName(), QStringLiteral("dvdlpcm"));
            QCOMPARE(info.audioEncoding().bits(), bits);
            QCOMPARE(info.channelCount(), track.value(QStringLiteral("channels")).toInt());
            QCOMPARE(info.frequency(), track.value(QStringLiteral("sample_rate")).toString().toInt());
            channels.append(info.channelCount());
            rawFormat = bits > 16 ? QStringLiteral("s32le") : QStringLiteral("s16le");
            QString error;
            tracks.append(Testing::MediaFixtures::ffmpegOutput({QStringLiteral("-i"), file, QStringLiteral("-map"),
                                                                QStringLiteral("0:a:%1").arg(t), QStringLiteral("-f"),
                                                                QStringLiteral("s16le")},
                                                               &error));
            QVERIFY2(!tracks.last().isEmpty(), qPrintable(error));
            QCOMPARE(info.sampleCount().value_or(-1), qint64(tracks.last().size() / (2 * channels.last())));
        }
        // The reader's sound is every track's channels side by side.
        const qint64 frames = tracks.first().size() / (2 * channels.first());
        QByteArray expected;
        for (qint64 frame = 0; frame < frames; ++frame) {
            for (int t = 0; t < tracks.size(); ++t)
                expected += tracks.at(t).mid(int(frame * 2 * channels.at(t)), 2 * channels.at(t));
        }
        const std::unique_ptr<Media::Reader> reader = Media::Reader::create(mpegFileSet(file));
        reader->options().rawDecodedAudio = true;
        QVERIFY2(reader->initialize(), qPrintable(reader->errorString()));
        QVERIFY(reader->results().missingTracks.isEmpty());
        Media::UncompressedAudioStream* audio = reader->outAudioStream();
        QVERIFY(audio);
        QCOMPARE(audio->sampleCount().value_or(-1), frames);
        QByteArray decoded;
        QByteArray raw;
        for (qint64 at = 0; at < frames;) {
            const int count = int(qMin<qint64>(1920, frames - at));
            Media::InterleavedAudio chunk;
            Media::InterleavedAudio rawChunk;
            QVERIFY(audio->getAudio(count, chunk, rawChunk));
            QCOMPARE(chunk.sampleCount(), count);
            decoded += chunk.section().toByteArray();
            raw += rawChunk.section().toByteArray();
            at += count;
        }
        QCOMPARE(decoded.size(), expected.size());
        QVERIFY2(decoded == expected, "the decoded samples are not ffmpeg's");
        if (tracks.size() == 1) {
            QString error;
            const QByteArray expectedRaw
                = Testing::MediaFixtures::ffmpegOutput({QStringLiteral("-i"), file, QStringLiteral("-map"),
                                                        QStringLiteral("0:a:0"), QStringLiteral("-f"), rawFormat},
                                                       &error);
            QVERIFY2(!expectedRaw.isEmpty(), qPrintable(error));
            QCOMPARE(raw.size(), expectedRaw.size());
            QVERIFY2(raw == expectedRaw, "the raw samples are not ffmpeg's");
        }
    }

    void otherPrivateStreamSoundReadsOrIsNamed_data()
    {
        QTest::addColumn<QString>("name");
        // The coding read, or none and the missing track the user is shown.
        QTest::addColumn<QString>("coding");
        QTest::addColumn<QString>("missing");
        QTest::newRow("AC-3 by mplex") << "mplex-ac3.mpg"
                                       << "ac3" << QString();
        QTest::newRow("DTS by mplex") << "mplex-dts.mpg" << QString()
                                      << "sound track 1 of .*/mplex-dts\\.mpg \\(stream \\d+, DTS\\) cannot be read: "
                                         "no decoder takes its coding";
    }
    // Sound of a DVD's private stream other than LPCM: read as ffmpeg decodes it, or named where the
    // user sees the clip, the pictures played all the same.
    void otherPrivateStreamSoundReadsOrIsNamed()
    {
        QFETCH(QString, name);
        QFETCH(QString, coding);
        QFETCH(QString, missing);
        const QString file = path(name);
        const std::unique_ptr<Media::Reader> reader = Media::Reader::create(mpegFileSet(file));
        QLoggingCategory::setFilterRules(QStringLiteral("media.*.warning=false"));
        const bool opened = reader->initialize();
        QLoggingCategory::setFilterRules(QString());
        QVERIFY2(opened, qPrintable(reader->errorString()));
        QVERIFY(reader->results().videoTrack.has_value());
        QVERIFY(reader->pictureStream());
        const QStringList found = reader->results().missingTracks;
        if (coding.isEmpty()) {
            QCOMPARE(found.size(), 1);
            QVERIFY2(QRegularExpression(QLatin1Char('^') + missing + QLatin1Char('$')).match(found.first()).hasMatch(),
                     qPrintable(found.first()));
            QVERIFY(!reader->outAudioStream() || reader->outAudioStream()->sampleCount().value_or(0) == 0);
            return;
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
        Media::MainConceptMpeg2Container container(mpegFileSet(file));
        QVERIFY(container.initialize());
        QCOMPARE(container.audioEncoding().internalName(), coding);
        QString error;
        const QByteArray expected = Testing::MediaFixtures::ffmpegOutput(
            {QStringLiteral("-i"), file, QStringLiteral("-map"), QStringLiteral("0:a:0"), QStringLiteral("-f"),
             QStringLiteral("s16le")},
            &error);
        QVERIFY2(!expected.isEmpty(), qPrintable(error));
        Media::UncompressedAudioStream* audio = reader->outAudioStream();
        QVERIFY(audio);
        const int channels = audio->decodedSpec().channels();
        const qint64 frames = expected.size() / (2 * channels);
        QCOMPARE(audio->sampleCount().value_or(-1), frames);
        QByteArray decoded;
        for (qint64 at = 0; at < frames; at += 1536) {
            const int count = int(qMin<qint64>(1536, frames - at));
            const Media::InterleavedAudio chunk = audio->getAudio(count);
            QCOMPARE(chunk.sampleCount(), count);
            decoded += chunk.section().toByteArray();
        }
        QVERIFY2(decoded == expected, "the decoded samples are not ffmpeg's");
    }

    void mpegAudioIsCountedByItsFrames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("44.1 kHz MP2 in ffmpeg's VCD") << "ffmpeg-vcd.mpg";
        QTest::newRow("44.1 kHz MP2 in mplex's VCD") << "mplex-vcd.mpg";
        QTest::newRow("44.1 kHz MP2 in mplex's SVCD") << "mplex-svcd.mpg";
        QTest::newRow("48 kHz MP2 in ffmpeg's program stream") << "mpeg2-mp2-closed.mpg";
    }
    // A program stream's times fall between the samples at 44.1 kHz and leave the last frame out:
    // the sound's length is every sample ffmpeg decodes.
    void mpegAudioIsCountedByItsFrames()
    {
        QFETCH(QString, name);
        const QString file = path(name);
        QString error;
        const QByteArray decoded = Testing::MediaFixtures::ffmpegOutput(
            {QStringLiteral("-i"), file, QStringLiteral("-map"), QStringLiteral("0:a:0"), QStringLiteral("-f"),
             QStringLiteral("s16le")},
            &error);
        QVERIFY2(!decoded.isEmpty(), qPrintable(error));
        Media::MainConceptMpeg2Container container(mpegFileSet(file));
        QVERIFY(container.initialize());
        QCOMPARE(container.audioStreamCount(), 1);
        Media::AudioStream& audio = *container.audioStream(0);
        QCOMPARE(audio.sampleCount().value_or(-1), qint64(decoded.size() / (2 * audio.channelCount())));
    }

    void bareVideoStreamsAsFfprobeDescribesThem_data()
    {
        addFileColumn();
        addBareStreamRows();
    }

    // A bare stream is found as one by its first bytes and has every picture ffprobe counts, each
    // packet ffmpeg's stream copy gives.
    void bareVideoStreamsAsFfprobeDescribesThem()
    {
        QFETCH(QString, name);
        const MediaFileSet set = mpegFileSet(path(name));
        QCOMPARE(set.containerType().name(), QStringLiteral("mp2raw"));
        Media::MainConceptMpeg2Container container(set);
        QVERIFY(container.initialize());
        QCOMPARE(container.videoStreamCount(), 1);
        QCOMPARE(container.audioStreamCount(), 0);
        QCOMPARE(container.frameRate().toRationalString(), QStringLiteral("25/1"));
        QCOMPARE(container.frameCount(), probePackets(path(name), QStringLiteral("v:0")).size());
        const QList<QByteArray> packets = readPackets(*container.videoStream(0));
        QVERIFY(!container.videoStream(0)->readFailed());
        ReaderTestSupport::compareWithFfmpegCopy(packets, path(name), QStringLiteral("v:0"));
    }

    void packetsAreFfmpegsPackets_data()
    {
        addFileColumn();
        addFileRows();
    }

    // Each stream read from the start on its own: the packets ffprobe lists, with the bytes of
    // ffmpeg's stream copy.
    void packetsAreFfmpegsPackets()
    {
        QFETCH(QString, name);
        for (const QString& selector : {QStringLiteral("v:0"), QStringLiteral("a:0")}) {
            Media::MainConceptMpeg2Container container(mpegFileSet(path(name)));
            QVERIFY(container.initialize());
            Media::Stream& stream = selector.startsWith(QLatin1Char('v'))
                ? static_cast<Media::Stream&>(*container.videoStream(0))
                : static_cast<Media::Stream&>(*container.audioStream(0));
            const QList<QByteArray> packets = readPackets(stream);
            QVERIFY(!stream.readFailed());
            // SMPTE 302M audio comes without the 4-byte AES3 header that ffmpeg keeps in its packets.
            const bool aes3 = selector.startsWith(QLatin1Char('a'))
                && container.audioStream(0)->audioEncoding().internalName().startsWith(QLatin1String("aes3302m"));
            ReaderTestSupport::compareWithFfmpegCopy(packets, path(name), selector, aes3 ? 4 : 0);
            if (QTest::currentTestFailed())
                return;
        }
    }

    void seeksAndGroupsMatchTheFile_data()
    {
        addFileColumn();
        addFileRows();
        addBareStreamRows(false);
        QTest::newRow("ts, times wrapping a second in") << "mpeg2-pts-wrap.ts";
    }

    // After a seek the video packets are those of reading from the start, from the first packet
    // of the frame's group on, numbered from the frame; the GOP answers are those of the groups
    // ffmpeg decodes. Frames run forwards, backwards and across groups.
    void seeksAndGroupsMatchTheFile()
    {
        QFETCH(QString, name);
        const Gops gops = fileGops(path(name));
        QVERIFY(!gops.displayIndex.contains(-1));
        Media::MainConceptMpeg2Container container(mpegFileSet(path(name)));
        QVERIFY(container.initialize());
        Media::VideoStream& video = *container.videoStream(0);
        const QList<QByteArray> inOrder = readPackets(video);
        const int frames = container.frameCount();
        QCOMPARE(inOrder.size(), frames);
        for (int frame : {0, 1, 2, 9, 10, 11, 12, 13, frames / 2, frames - 1, frames - 2, 23, 0, 24, 11, 3}) {
            const int start = gops.startPacketOf(frame);
            QVERIFY2(container.seek(frame), qPrintable(QString::number(frame)));
            QCOMPARE(readPackets(video, 3), inOrder.mid(start, 3));
            QCOMPARE(video.getPacketByIndex(frame).toByteArray(), inOrder[start]);
            QCOMPARE(container.gopStartToDecode(frame), std::optional<int>(gops.toDecode(frame)));
            QCOMPARE(container.gopStartAtOrAfter(frame), gops.atOrAfter(frame));
            // The groups asked about were read on the way: the stream goes on where it was.
            QCOMPARE(readPackets(video, 1), inOrder.mid(start + 3, 1));
        }
    }

    void seekToTheStartGivesEveryAudioPacket_data()
    {
        addFileColumn();
        addFileRows();
    }

    // A seek back to the first frame gives the audio from its first packet again, those that the
    // multiplexer put ahead of the first picture included.
    void seekToTheStartGivesEveryAudioPacket()
    {
        QFETCH(QString, name);
        Media::MainConceptMpeg2Container container(mpegFileSet(path(name)));
        QVERIFY(container.initialize());
        Media::AudioStream& audio = *container.audioStream(0);
        const QList<QByteArray> inOrder = readPackets(audio, 6);
        QCOMPARE(inOrder.size(), 6);
        QVERIFY(container.seek(container.frameCount() / 2));
        QVERIFY(container.seek(0));
        QCOMPARE(readPackets(audio, 6), inOrder);
    }

    // GOP questions about groups the stream has already passed read nothing and leave reading in
    // order where it was; at the end of the file it stays at the end.
    void gopQuestionsLeaveReadingInOrderAlone_data()
    {
        addFileColumn();
        QTest::newRow("ts, open GOPs") << "mpeg2-mp2-open.ts";
        QTest::newRow("ps, closed GOPs") << "mpeg2-mp2-closed.mpg";
    }

    void gopQuestionsLeaveReadingInOrderAlone()
    {
        QFETCH(QString, name);
        QList<QByteArray> inOrder;
        {
            Media::MainConceptMpeg2Container container(mpegFileSet(path(name)));
            QVERIFY(container.initialize());
            inOrder = readPackets(*container.videoStream(0));
        }
        Media::MainConceptMpeg2Container container(mpegFileSet(path(name)));
        QVERIFY(container.initialize());
        Media::VideoStream& video = *container.videoStream(0);
        QCOMPARE(readPackets(video, 40), inOrder.mid(0, 40));
        for (int frame : {0, 5, 14, 25})
            container.gopStartToDecode(frame);
        for (int frame : {0, 5, 14})
            container.gopStartAtOrAfter(frame);
        QCOMPARE(readPackets(video), inOrder.mid(40));
        for (int frame : {container.frameCount() - 1, 50}) {
            container.gopStartToDecode(frame);
            container.gopStartAtOrAfter(frame);
        }
        QCOMPARE(readPackets(video), QList<QByteArray>());
    }

    void outOfRangeFramesAreRefused()
    {
        Media::MainConceptMpeg2Container container(mpegFileSet(path(QStringLiteral("mpeg2-mp2-open.ts"))));
        QVERIFY(container.initialize());
        const int frames = container.frameCount();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("MainConceptMpeg2Container::seek: out of range"));
        QVERIFY(!container.seek(frames));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("gopStartToDecode.*out of range"));
        QCOMPARE(container.gopStartToDecode(-1), std::nullopt);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("gopStartAtOrAfter.*out of range"));
        QCOMPARE(container.gopStartAtOrAfter(frames), frames);
        // Reading goes on from the start.
        QVERIFY(container.seek(0));
        QCOMPARE(readPackets(*container.videoStream(0)).size(), frames);
    }

    void refusesWhatItCannotRead_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("warning");
        // The reason the reader gives, the file's path written as <file>.
        QTest::addColumn<QString>("reason");
        QTest::newRow("two programs with streams")
            << "mpeg2-two-programs.ts"
            << "^MainConceptMpeg2Container: 2 programs \\(expected 1\\)$"
            << "<file> holds 2 MPEG programs with streams: only a file of one program can be read";
        QTest::newRow("not an MPEG file") << ""
                                          << "^MainConceptMpeg2Container: failed to open demuxer"
                                          << "<file> cannot be read: no MPEG program, transport or video stream is "
                                             "found in it";
        // Its sound alone would be a silent refusal of the pictures.
        QTest::newRow("HEVC by mpegtsmux, with 5.1 AC-3")
            << "mpegtsmux-hevc-ac3.ts"
            << "^MainConceptMpeg2Container: can't handle video stream 1 type \"HEVC\""
            << "the video of <file> (stream 1, HEVC) cannot be read: MPEG program and transport streams are read "
               "with MPEG-1, MPEG-2 or H.264 video only";
    }

    // The container refuses the file with the warning and the reason; the reader gives that reason.
    void refusesWhatItCannotRead()
    {
        QFETCH(QString, name);
        QFETCH(QString, warning);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QString file = name.isEmpty() ? dir.filePath(QStringLiteral("noise.ts")) : path(name);
        if (name.isEmpty())
            QVERIFY(ReaderTestSupport::writeFile(file, QByteArray(64 * 1024, 'x')));
        reason.replace(QStringLiteral("<file>"), file);
        av_log_set_level(AV_LOG_QUIET);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
        Media::MainConceptMpeg2Container container(mpegFileSet(file, FileType::mp2ts()));
        QVERIFY(!container.initialize());
        QCOMPARE(container.errorString(), reason);
        QLoggingCategory::setFilterRules(QStringLiteral("media.*.warning=false"));
        const std::unique_ptr<Media::Reader> reader = Media::Reader::create(mpegFileSet(file, FileType::mp2ts()));
        const bool opened = reader->initialize();
        QLoggingCategory::setFilterRules(QString());
        av_log_set_level(AV_LOG_INFO);
        QVERIFY(!opened);
        QCOMPARE(reader->errorString(), reason);
    }

    void attackedFilesFailOrReadWhatIsThere_data()
    {
        addFileColumn();
        QTest::newRow("ts") << "mpeg2-mp2-open.ts";
        QTest::newRow("ps") << "mpeg2-ac3-open.mpg";
    }

    // Cut and corrupted copies either fail to open or hand out no more than the copy holds, and
    // seek and answer GOP questions without harm.
    void attackedFilesFailOrReadWhatIsThere()
    {
        QFETCH(QString, name);
        QFile original(path(name));
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray bytes = original.readAll();
        QList<QPair<QString, QByteArray>> copies = ReaderTestSupport::attackedCopies(bytes, 16);
        QRandomGenerator random(24);
        for (int at : {bytes.size() / 5, bytes.size() / 3, bytes.size() / 2}) {
            QByteArray noise(4096, Qt::Uninitialized);
            for (char& byte : noise)
                byte = char(random.bounded(256));
            copies.append({QStringLiteral("noise at %1").arg(at), QByteArray(bytes).replace(at, noise.size(), noise)});
            copies.append(
                {QStringLiteral("ones at %1").arg(at), QByteArray(bytes).replace(at, 4096, QByteArray(4096, '\xff'))});
            copies.append({QStringLiteral("hole at %1").arg(at), QByteArray(bytes).remove(at, 7000)});
        }
        QTemporaryDir dir;
        const QString copyPath = dir.filePath(QStringLiteral("attacked.") + QFileInfo(name).suffix());
        const FileType type = FileType::forFile(QFileInfo(path(name)));
        QLoggingCategory::setFilterRules(QStringLiteral("media.*.warning=false\nmedia.*.critical=false"));
        av_log_set_level(AV_LOG_QUIET);
        int opened = 0;
        for (const auto& [what, copy] : copies) {
            QVERIFY(ReaderTestSupport::writeFile(copyPath, copy));
            Media::MainConceptMpeg2Container container(mpegFileSet(copyPath, type));
            if (!container.initialize() || container.videoStreamCount() == 0)
                continue;
            ++opened;
            qint64 read = 0;
            for (const QByteArray& packet : readPackets(*container.videoStream(0)))
                read += packet.size();
            QVERIFY2(read <= copy.size(), qPrintable(what));
            const int frames = container.frameCount();
            for (int frame : {frames / 2, frames - 1, 0}) {
                container.seek(frame);
                readPackets(*container.videoStream(0), 2);
                container.gopStartToDecode(frame);
                container.gopStartAtOrAfter(frame);
            }
        }
        av_log_set_level(AV_LOG_INFO);
        QLoggingCategory::setFilterRules(QString());
        QVERIFY(opened > 0);
    }

    // Files come through the process-wide URL opener, so that a replacement serves them.
    void readsThroughTheUrlOpener()
    {
        struct CountingOpener : Media::UrlOpener
        {
            int opened = 0;
            QIODevice* createDevice(const QUrl& url) override
            {
                ++opened;
                return Media::UrlOpener::createDevice(url);
            }
        };
        auto* opener = new CountingOpener;
        Media::UrlOpener::install(opener);
        Media::MainConceptMpeg2Container container(mpegFileSet(path(QStringLiteral("mpeg2-mp2-closed.mpg"))));
        const bool initialized = container.initialize();
        const int opened = opener->opened;
        Media::UrlOpener::install(new Media::UrlOpener);
        QVERIFY(initialized);
        QCOMPARE(opened, 1);
    }

    void videoSetUp_data()
    {
        QTest::addColumn<qint64>("frameTime");
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<int>("frames");
        QTest::addColumn<QString>("warning");
        QTest::newRow("25") << qint64(400000) << qint64(27000000) << "25/1" << 25 << "";
        QTest::newRow("25, a tick more") << qint64(400000) << qint64(27000001) << "25/1" << 25
                                         << "doesn't exactly divide duration";
        QTest::newRow("29.97") << qint64(333667) << qint64(27027000) << "30000/1001" << 30
                               << "doesn't exactly divide duration";
        QTest::newRow("23.976 rounded up")
            << qint64(417188) << qint64(27027000) << "24000/1001" << 24 << "doesn't exactly divide duration";
        QTest::newRow("59.94") << qint64(166833) << qint64(27027000) << "60000/1001" << 60
                               << "doesn't exactly divide duration";
        QTest::newRow("20 is refused") << qint64(500000) << qint64(27000000) << "" << 0
                                       << "can't handle frame rate 20/1";
        QTest::newRow("no frame time") << qint64(0) << qint64(27000000) << "" << 0 << "can't handle frame rate";
        QTest::newRow("frame time too big") << qint64(10000001) << qint64(27000000) << "" << 0 << "frame time too big";
        QTest::newRow("no duration") << qint64(400000) << qint64(0) << "" << 0 << "didn't get a frame count";
        QTest::newRow("hostile duration")
            << qint64(400000) << std::numeric_limits<qint64>::max() << "" << 0 << "didn't get a frame count";
    }

    void videoSetUp()
    {
        QFETCH(qint64, frameTime);
        QFETCH(qint64, duration);
        QFETCH(QString, rate);
        QFETCH(int, frames);
        QFETCH(QString, warning);
        mp2demux_video_format_tt video{};
        video.frame_time = frameTime;
        video.width = 720;
        video.height = 576;
        const mp2demux_stream_format_tt format = streamFormat(MP2DEMUX_MPEG2V, &video, duration);
        Media::MainConceptMpeg2VideoStream stream(nullptr, 0);
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
        QCOMPARE(stream.setUp(format), !rate.isEmpty());
        // A refusal says why, for the reason the container gives.
        QCOMPARE(stream.setUpFailure().isEmpty(), !rate.isEmpty());
        if (rate.isEmpty())
            return;
        QCOMPARE(QStringLiteral("%1/%2").arg(stream.frameRate().numerator()).arg(stream.frameRate().denominator()),
                 rate);
        QCOMPARE(stream.frameCount(), frames);
        QCOMPARE(stream.encoding().frameSize(), Media::FrameSize(720, 576));
        QCOMPARE(stream.seekTime(0), qint64(27000000));
        QCOMPARE(stream.seekTime(1), 27000000 + stream.ticksPerFrame() - 1000);
        QCOMPARE(stream.indexOfTime(27000000 + 3 * stream.ticksPerFrame() + stream.ticksPerFrame() / 3), qint64(3));
    }

    void audioSetUp_data()
    {
        QTest::addColumn<uint>("type");
        QTest::addColumn<int>("layer");
        QTest::addColumn<uint>("bits");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("warning");
        QTest::newRow("302M 20 bits") << uint(MP2DEMUX_AES3_302M) << 0 << 20u << "aes3302m20"
                                      << "";
        QTest::newRow("302M 28 bits") << uint(MP2DEMUX_AES3_302M) << 0 << 28u << ""
                                      << "unhandled bit depth 28 for AES3_302M audio stream";
        QTest::newRow("layer 1") << uint(MP2DEMUX_MPEG1A) << 1 << 16u << "mp1"
                                 << "";
        QTest::newRow("layer 3, MPEG-2") << uint(MP2DEMUX_MPEG2A) << 3 << 16u << "mp3"
                                         << "";
        QTest::newRow("layer 2 with 24 bits") << uint(MP2DEMUX_MPEG1A) << 2 << 24u << ""
                                              << "MainConceptMpeg2AudioStream: unhandled bit depth 24";
        QTest::newRow("layer 4") << uint(MP2DEMUX_MPEG1A) << 4 << 16u << ""
                                 << "unhandled layer 4";
        QTest::newRow("LPCM") << uint(MP2DEMUX_HDMV_LPCM) << 0 << 16u << "pcm16be"
                              << "";
        QTest::newRow("E-AC-3") << uint(MP2DEMUX_AC3_DDPLUS) << 0 << 16u << "eac3"
                                << "";
        QTest::newRow("AAC in ADTS frames") << uint(MP2DEMUX_AAC_ADTS) << 0 << 16u << "aac"
                                            << "";
        QTest::newRow("DTS") << uint(MP2DEMUX_DTS) << 0 << 16u << ""
                             << "unhandled type 172";
    }

    void audioSetUp()
    {
        QFETCH(uint, type);
        QFETCH(int, layer);
        QFETCH(uint, bits);
        QFETCH(QString, encoding);
        QFETCH(QString, warning);
        mp2demux_audio_format_tt audio{};
        audio.layer = uint16_t(layer);
        audio.channels = 2;
        audio.frequency = 48000;
        audio.bits_per_sample = bits;
        const mp2demux_stream_format_tt format = streamFormat(type, &audio, 27000000 / 2);
        Media::MainConceptMpeg2AudioStream stream(nullptr, 1);
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
        QCOMPARE(stream.setUp(format), !encoding.isEmpty());
        if (encoding.isEmpty())
            return;
        QCOMPARE(stream.audioEncoding().internalName(), encoding);
        QCOMPARE(stream.channelCount(), 2);
        QCOMPARE(stream.sampleCount(), std::optional<qint64>(24000));
    }

    // A sample repeating the time of the one before is dropped; in discard mode samples are only
    // noted, and the next one kept after a reset gets the number asked for.
    void samplesAreNumberedAndRepeatsDropped()
    {
        mp2demux_video_format_tt video{};
        video.frame_time = 400000;
        const mp2demux_stream_format_tt format = streamFormat(MP2DEMUX_MPEG2V, &video, 27000000);
        Media::MainConceptMpeg2VideoStream stream(nullptr, 0);
        QVERIFY(stream.setUp(format));
        const qint64 frame = stream.ticksPerFrame();
        deliverSample(stream, "first", 27000000, true);
        deliverSample(stream, "again", 27000000, false);
        deliverSample(stream, "second", 27000000 + frame, false);
        // A group start closes the group of frames 0 and 1.
        deliverSample(stream, "third", 27000000 + 2 * frame, true);
        QCOMPARE(stream.getPacketByIndex(0).toByteArray(), QByteArray("first"));
        QCOMPARE(stream.getPacketByIndex(1).toByteArray(), QByteArray("second"));
        QCOMPARE(stream.getPacketByIndex(2).toByteArray(), QByteArray("third"));
        QCOMPARE(stream.getPacketByIndex(3).length(), 0);
        const std::optional<Media::MainConceptMpeg2VideoStream::GopInfo> first = stream.findGop(1);
        QVERIFY(first.has_value());
        QCOMPARE(QList<int>({first->header, first->start, first->min, first->max}), QList<int>({1, 0, 0, 1}));
        QVERIFY(!stream.findGop(2).has_value());

        stream.startDiscarding();
        deliverSample(stream, "passes", 27000000 + 12 * frame, true);
        QCOMPARE(stream.getPacketByIndex(3).length(), 0);
        // After a seek the demultiplexer starts again at a group start, which may be the sample
        // seen last.
        stream.resetTo(12);
        deliverSample(stream, "same time, after a seek", 27000000 + 12 * frame, true);
        deliverSample(stream, "kept", 27000000 + 13 * frame, false);
        QCOMPARE(stream.getPacketByIndex(12).toByteArray(), QByteArray("same time, after a seek"));
        QCOMPARE(stream.getPacketByIndex(13).toByteArray(), QByteArray("kept"));
    }

    // Long reading fills freed packets again, dropped repeats and discarded samples among them: every
    // packet held has its own bytes, whatever size the packet it reuses had; and a stream of large
    // samples holds a bounded number of bytes, not its last 300 samples.
    void heldPacketsKeepTheirBytesAsPacketsAreReused_data()
    {
        QTest::addColumn<int>("sampleBytes");
        QTest::newRow("small samples") << 0;
        QTest::newRow("1 MiB samples") << (1 << 20);
    }
    void heldPacketsKeepTheirBytesAsPacketsAreReused()
    {
        QFETCH(int, sampleBytes);
        mp2demux_video_format_tt video{};
        video.frame_time = 400000;
        const mp2demux_stream_format_tt format = streamFormat(MP2DEMUX_MPEG2V, &video, qint64(27000000) * 100);
        Media::MainConceptMpeg2VideoStream stream(nullptr, 0);
        QVERIFY(stream.setUp(format));
        const qint64 frame = stream.ticksPerFrame();
        // Sizes that grow and shrink, so that reused memory is both too small and larger than asked.
        const auto sample = [sampleBytes](int n) {
            const int size = sampleBytes + 1 + (n * 7919) % 9000;
            QByteArray bytes(size, char(n));
            bytes.replace(0, 4, reinterpret_cast<const char*>(&n), 4);
            return bytes;
        };
        const int count = 700;
        for (int n = 0; n < count; ++n) {
            deliverSample(stream, sample(n), 27000000 + n * frame, n % 12 == 0);
            if (n % 50 == 0)
                deliverSample(stream, "a repeat", 27000000 + n * frame, false);
            const Mem::Section current = stream.getData();
            QCOMPARE(current.toByteArray(), sample(n));
            stream.consume(current.length());
        }
        // The last 300 samples, or fewer when they hold more than 64 MiB.
        int held = 0;
        qint64 heldBytes = 0;
        while (held < 300 && heldBytes + sample(count - 1 - held).size() <= (qint64(64) << 20))
            heldBytes += sample(count - 1 - held++).size();
        QCOMPARE(held<300, sampleBytes> 0);
        for (int n = 0; n < count; ++n) {
            const QByteArray bytes = stream.getPacketByIndex(n).toByteArray();
            if (n < count - held)
                QVERIFY2(bytes.isEmpty(), qPrintable(QString::number(n)));
            else
                QCOMPARE(bytes, sample(n));
        }
        stream.startDiscarding();
        for (int n = count; n < count + 20; ++n)
            deliverSample(stream, sample(n), 27000000 + n * frame, false);
        stream.resetTo(count);
        deliverSample(stream, sample(count + 20), 27000000 + (count + 20) * frame, true);
        QCOMPARE(stream.getPacketByIndex(count).toByteArray(), sample(count + 20));
    }
};

} // namespace Mpeg2ContainerTests

using Mpeg2ContainerTests::MainConceptMpeg2ContainerTest;
RIZIVE_TEST(MainConceptMpeg2ContainerTest)
#include "MainConceptMpeg2ContainerTest.moc"
