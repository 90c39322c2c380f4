/*
 * Checks the QuickTime/MP4 reader against independent answers, mostly what the ffprobe and ffmpeg
 * command-line tools say about the same media files. A typical test runs a tool for the expected
 * packets, bytes or properties, then opens the file through the container (or the lower-level
 * Mov::Reader) and compares the two. Streams are drained with a getData() and consume() loop that
 * ends at an empty section. Some tests need no tool: they feed sample-duration tables by hand, or
 * open altered copies of a file to see them refused or read within bounds. Such copies go into one
 * temporary folder, which is filled first in initTestCase() and shared by the later tests.
 */
#include "media/reader/mov/MovContainer.h"

#include "ReaderTestSupport.h"
#include "core/filetype/FileType.h"
#include "media/reader/Reader.h"
#include "media/reader/mov/AudioTrack.h"
#include "media/reader/mov/MovAudioStream.h"
#include "media/reader/mov/MovVideoStream.h"
#include "media/reader/mov/Reader.h"
#include "media/reader/mov/SampleTableAtoms.h"
#include "media/reader/mov/VideoTrack.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QLoggingCategory>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <functional>
#include <limits>

namespace MovContainerTests {

using namespace ReaderTestSupport;

namespace MovContainerFixtures {

// The container type comes from the path's suffix alone, not from the content, so a copy written
// for a test has to keep the suffix of its original. That is why refusalsSayWhy() puts "broken-"
// in front of the name instead of adding something behind it.
MediaFileSet movFileSet(const QString& path)
{
    MediaFileSet set;
    set.setPrimary(path);
    set.setContainerType(FileType::fromSuffix(QFileInfo(path).suffix()));
    return set;
}

// ffprobe's packets of one stream ("v:0", "a:0"), in file order.
QJsonArray probePackets(const QString& path, const QString& stream)
{
    QProcess process;
    process.start(QStringLiteral("ffprobe"),
                  {"-v", "error", "-select_streams", stream, "-show_entries", "packet=pts,dts,duration,size,pos,flags",
                   "-of", "json", path});
    // waitForFinished() is also false when ffprobe could not be started, so a machine without the
    // tool gives an empty array just as a run of over a minute does. Tests that compare packet by
    // packet check for an empty array first, since a loop over nothing would pass.
    if (!process.waitForFinished(60000))
        return {};
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object().value("packets").toArray();
}

// Going through QVariant lets one call read both 1024 and "1024". A key the packet does not have
// reads as 0, not as an error.
qint64 probeNumber(const QJsonObject& packet, const char* key)
{
    // ffprobe writes times as numbers and positions and sizes as strings.
    return packet.value(QLatin1String(key)).toVariant().toLongLong();
}

// The NAL units of an Annex B byte stream, without their start codes and trailing zero bytes.
QList<QByteArray> nalUnits(const QByteArray& stream)
{
    // Takes the bytes between one start code and the next; the last unit runs to the end of the
    // stream. Bytes before the first start code are ignored, and a stream without one gives an
    // empty list.
    QList<QByteArray> units;
    // The length is given because the literal begins with zero bytes: without it the constructor
    // would stop at the first one and the pattern would be empty.
    const QByteArray startCode("\x00\x00\x01", 3);
    int at = stream.indexOf(startCode);
    while (at >= 0) {
        const int begin = at + 3;
        const int next = stream.indexOf(startCode, begin);
        QByteArray unit = stream.mid(begin, next < 0 ? -1 : next - begin);
        // A four-byte start code is found at its last three bytes, so its leading zero lands on
        // the unit before. For 00 00 00 01 67 AA 00 00 00 01 68 the matches are at 1 and 7; the
        // first unit is cut as 67 AA 00 and becomes 67 AA, the second is 68. Streams that differ
        // just in start code length therefore give equal lists.
        while (unit.endsWith('\0'))
            unit.chop(1);
        units.append(unit);
        at = next;
    }
    return units;
}

// Joins what the stream hands out from its current position to its end. Each section is consumed
// in full before the next is asked for, and a section of length 0 means the end. The packet
// boundaries are lost, so tests that need them collect the sections into a list instead.
QByteArray readAllPackets(Media::Stream& stream)
{
    QByteArray all;
    for (Mem::Section data = stream.getData(); data.length() > 0; data = stream.getData()) {
        all += data.toByteArray();
        stream.consume(data.length());
    }
    return all;
}

// Runs of "stts" entries: count, duration.
using SttsEntries = QList<QPair<int, int>>;

// The warnings written while `work` runs.
QStringList warningsDuring(const std::function<void()>& work)
{
    // Qt's message handler is a plain function pointer, so the lambda below cannot capture the
    // local list; it reaches the list through this static pointer. There is one pointer for all
    // calls, so `work` must not call warningsDuring() itself.
    static QStringList* caught = nullptr;
    QStringList warnings;
    caught = &warnings;
    // The pointer is set before the handler goes in and cleared after the previous handler is
    // back, so the handler does not run with a null pointer. While it is installed, debug and info
    // messages are dropped, and warnings and critical messages go into the list instead of the
    // test log.
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
              if (type == QtWarningMsg || type == QtCriticalMsg)
                  caught->append(text);
          });
    work();
    qInstallMessageHandler(previous);
    caught = nullptr;
    return warnings;
}

} // namespace MovContainerFixtures

using namespace MovContainerFixtures;

// Qt Test runs the private slots in the order of their declaration. A slot named like a test with
// "_data" behind it fills that test's table, and the test then runs once per row. QFETCH finds a
// column by its name and needs exactly the type given to addColumn, so the two have to be changed
// together.
class MovContainerTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests. The joined file is closed when `joined` goes out of scope at the
    // end, which writes out what is still buffered, so the tests see it whole.
    void initTestCase()
    {
        prepareFixtures(m_folder);
        // A recording of a live stream joined in its second piece: the header and the pieces after.
        QFile joined(m_folder.filePath("live-joined.mp4"));
        QVERIFY(joined.open(QIODevice::WriteOnly));
        for (const char* piece : {"init.mp4", "live1.m4s", "live2.m4s"}) {
            QFile file(Testing::MediaFixtures::path("live-pieces") + '/' + piece);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            // Comparing the bytes written with the size of the piece catches a short read as well
            // as a short write.
            QVERIFY(joined.write(file.readAll()) == file.size());
        }
    }

    // Every sample's offset, size, decode time and sync flag against ffprobe's packets of the same
    // file; the packets ffprobe marks as discarded lie before the edit and are no frames.
    void samplesMatchFfprobe_data()
    {
        // "name" is a file among the media fixtures or an absolute path, as in the last row, whose
        // file initTestCase() made. "stream" is an ffprobe stream selector, and its first letter
        // also tells the test whether to look at video or audio tracks.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stream");
        QTest::newRow("prores") << "prores.mov"
                                << "v:0";
        QTest::newRow("dnxhd") << "dnxhd.mov"
                               << "v:0";
        QTest::newRow("h264 in mov, composition offsets") << "h264.mov"
                                                          << "v:0";
        QTest::newRow("hevc") << "hevc.mov"
                              << "v:0";
        QTest::newRow("v210") << "v210.mov"
                              << "v:0";
        QTest::newRow("pal8") << "pal8.mov"
                              << "v:0";
        QTest::newRow("qtrle") << "qtrle.mov"
                               << "v:0";
        QTest::newRow("h264 in mp4") << "h264-aac.mp4"
                                     << "v:0";
        QTest::newRow("aac in mp4") << "h264-aac.mp4"
                                    << "a:0";
        QTest::newRow("faststart h264") << "faststart.mp4"
                                        << "v:0";
        QTest::newRow("faststart aac") << "faststart.mp4"
                                       << "a:0";
        QTest::newRow("fragmented h264") << "fragmented.mp4"
                                         << "v:0";
        QTest::newRow("fragmented aac") << "fragmented.mp4"
                                        << "a:0";
        QTest::newRow("fragmented, offsets from the moof") << "fragmented-moof.mp4"
                                                           << "v:0";
        QTest::newRow("with timecode track") << "timecode.mov"
                                             << "v:0";
        QTest::newRow("edit list") << "edit.mov"
                                   << "v:0";
        QTest::newRow("hevc, open groups") << "hevc-gop25.mp4"
                                           << "v:0";
        QTest::newRow("cut inside the one group") << "h264-one-gop-cut.mp4"
                                                  << "v:0";
        // Every fragment layout ffmpeg writes: composition offsets and audio come with each fragment.
        for (const char* name : {"frag-every-frame.mp4", "frag-every-frame-empty.mp4", "frag-duration.mp4",
                                 "frag-separate-moof.mp4", "frag-base-moof.mp4"}) {
            // addRow() takes a printf-style format, so each layout gets two rows with names of
            // their own, such as "frag-duration.mp4 video".
            QTest::addRow("%s video", name) << name << "v:0";
            QTest::addRow("%s audio", name) << name << "a:0";
        }
        QTest::newRow("fragments from a base time past 0") << m_folder.filePath("live-joined.mp4") << "v:0";
    }
    void samplesMatchFfprobe()
    {
        QFETCH(QString, name);
        QFETCH(QString, stream);
        const QString path = QFileInfo(name).isAbsolute() ? name : Testing::MediaFixtures::path(name);
        const QJsonArray packets = probePackets(path, stream);
        QVERIFY(!packets.isEmpty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The test goes to Mov::Reader directly, below the container, because it needs the tracks'
        // sample tables.
        const Mov::Reader reader(&file);
        const bool video = stream.startsWith('v');
        // Video and audio tracks are put into a list of their common base type, so that one body
        // can check both. The list starts with the video tracks and is filled anew for an audio
        // row.
        QList<Mov::Track*> tracks;
        for (Mov::VideoTrack* track : reader.videoTracks())
            tracks.append(track);
        if (!video) {
            tracks.clear();
            for (Mov::AudioTrack* track : reader.audioTracks())
                tracks.append(track);
        }
        QCOMPARE(tracks.size(), 1);
        const Mov::Track* track = tracks.first();
        // Counts the packets marked 'D' at the front of a video stream, before the first one that
        // is kept. For audio it stays 0, so the whole sample table is compared, including the
        // samples an edit leaves out.
        int discarded = 0;
        while (video && discarded < packets.size()
               && packets.at(discarded).toObject().value("flags").toString().contains('D'))
            ++discarded;
        // The two counts differ in meaning: frameCount() covers what lies after the edit, while
        // the sample table holds every sample. With 28 packets of which 3 are discarded, a video
        // track must report 25 frames.
        if (video)
            QCOMPARE(track->frameCount(), qint64(packets.size() - discarded));
        else
            QCOMPARE(track->sampleTable().sampleCount(), qint64(packets.size()));
        const auto* videoTrack = dynamic_cast<const Mov::VideoTrack*>(track);
        // Ties frames to samples: frame 0 must be the first sample that is not discarded. With 3
        // discarded packets frame 0 is sample 3. From here on `i` is the sample index and `i -
        // discarded` the frame index. A frame without a sample becomes -1, which no packet count
        // equals.
        const qint64 firstSample = video ? track->sampleForFrame(0).value_or(-1) : 0;
        QCOMPARE(firstSample, qint64(discarded));
        const qint64 firstDts = probeNumber(packets.at(discarded).toObject(), "dts");
        // ffmpeg reads the decode times of fragments written one per frame from their base times,
        // which jump and repeat now and then: such times are no measure.
        bool monotonic = true;
        // One decode time that fails to grow turns the time comparison off for the whole stream.
        // Positions, sizes, display offsets and sync flags are still checked.
        for (int i = discarded + 1; i < packets.size(); ++i)
            monotonic = monotonic
                && probeNumber(packets.at(i).toObject(), "dts") > probeNumber(packets.at(i - 1).toObject(), "dts");
        for (int i = discarded; i < packets.size(); ++i) {
            const QJsonObject packet = packets.at(i).toObject();
            const qint64 sample = i;
            // sampleLocation() takes a frame number, the sample table's location() a sample
            // number. The video row thereby checks the mapping across the edit as well as the
            // table itself.
            const Binary::Section location
                = video ? track->sampleLocation(i - discarded) : track->sampleTable().location(sample);
            const QString where = QStringLiteral("packet %1").arg(i);
            QVERIFY2(location.start() == probeNumber(packet, "pos"), qPrintable(where));
            QVERIFY2(location.length() == probeNumber(packet, "size"), qPrintable(where));
            // Both sides are taken relative to the first kept packet, so a constant shift between
            // the table's times and ffprobe's, as a start other than 0 can bring, does not count
            // as a difference.
            if (monotonic)
                QVERIFY2(track->sampleTable().decodeTime(sample) - track->sampleTable().decodeTime(discarded)
                             == probeNumber(packet, "dts") - firstDts,
                         qPrintable(where));
            // Display offsets: the composition offsets as ffprobe's pts - dts, relative to frame 0.
            if (videoTrack && videoTrack->hasCompositionOffsets()) {
                const QJsonObject first = packets.at(discarded).toObject();
                // displayDelta() counts frames and ffprobe counts time units, so the frame
                // duration converts between them. For example, with 512 units a frame, a first
                // packet with pts - dts of 1024 and a later one with 2048 differ by 1024, so the
                // later delta must be 2 more than that of frame 0. Audio rows skip this block and
                // the next, as the cast to VideoTrack gave null.
                const qint64 step = qint64(videoTrack->frameDuration());
                QVERIFY2((videoTrack->displayDelta(i - discarded) - videoTrack->displayDelta(0)) * step
                             == (probeNumber(packet, "pts") - probeNumber(packet, "dts"))
                                 - (probeNumber(first, "pts") - probeNumber(first, "dts")),
                         qPrintable(where));
            }
            if (videoTrack && videoTrack->hasSyncSamples()) {
                // Checked both ways: sync type 2 must be reported for the packets flagged 'K' and
                // for no others. Tracks without a sync table are left to
                // gopStartWithoutSyncTable().
                const bool key = packet.value("flags").toString().contains('K');
                QVERIFY2((videoTrack->frameSyncType(i - discarded) == 2) == key, qPrintable(where));
            }
        }
    }

    // What the container answers for each coding: the encoding named from the sample description,
    // the rate, and the audio encoding.
    void containerDescribesFixtures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("audio");
        QTest::newRow("prores") << "prores.mov"
                                << "prores vanilla"
                                << "25/1"
                                << "";
        QTest::newRow("dnxhd") << "dnxhd.mov"
                               << "dnx 60mbit 720p25"
                               << "25/1"
                               << "";
        QTest::newRow("h264 with sowt") << "h264.mov"
                                        << "h264"
                                        << "25/1"
                                        << "pcm16le";
        QTest::newRow("hevc") << "hevc.mov"
                              << "hevc"
                              << "25/1"
                              << "";
        QTest::newRow("v210") << "v210.mov"
                              << "quicktime uncompressed 10 bit"
                              << "25/1"
                              << "";
        QTest::newRow("qtrle") << "qtrle.mov"
                               << "quicktime animation millions"
                               << "25/1"
                               << "";
        QTest::newRow("aac") << "h264-aac.mp4"
                             << "h264"
                             << "25/1"
                             << "aac";
        QTest::newRow("fragmented") << "fragmented.mp4"
                                    << "h264"
                                    << "25/1"
                                    << "aac";
        // MPEG-2 in "mp4v": the family from the frame size and the first picture's scan.
        QTest::newRow("mpeg-2 1440x1080 interlaced") << "xdcam-1080i.mp4"
                                                     << "xdcam-hd/ex sp 420 cbr 1080i"
                                                     << "25/1"
                                                     << "";
        QTest::newRow("mpeg-2 1920x1080 progressive") << "xdcam-1080p.mp4"
                                                      << "xdcam-ex hq 420 vbr 1080p"
                                                      << "25/1"
                                                      << "";
        QTest::newRow("in24, no video") << "pcm24.mov"
                                        << ""
                                        << ""
                                        << "pcm24le";
    }
    void containerDescribesFixtures()
    {
        QFETCH(QString, name);
        QFETCH(QString, encoding);
        QFETCH(QString, rate);
        QFETCH(QString, audio);
        Media::MovContainer container(movFileSet(Testing::MediaFixtures::path(name)));
        QVERIFY(container.initialize());
        // An empty column stands for something the file does not have. An empty encoding must
        // match the name of a default-constructed Encoding, an empty rate a null frame rate, and
        // an empty audio column a container with no audio streams.
        QCOMPARE(container.encoding().internalName(), encoding.isEmpty() ? Media::Encoding().internalName() : encoding);
        QCOMPARE(container.frameRate().isNull() ? QString() : container.frameRate().toRationalString(), rate);
        QCOMPARE(container.audioStreamCount(), audio.isEmpty() ? 0 : 1);
        if (!audio.isEmpty())
            QCOMPARE(container.audioEncoding().internalName(), audio);
        // No row of this table expects a start timecode; the file that has one is checked in
        // timecodeTrackGivesStart().
        QVERIFY(container.startTimecode().isNull());
    }

    // A sound coding the reader does not decode keeps its track, which the warning names by its
    // sample entry; it is not taken for PCM.
    void undecodedCodingIsNamed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("Opus in MP4 by ffmpeg") << "opus.mp4";
        QTest::newRow("Opus in MP4 by mp4mux") << "mp4mux-opus.mp4";
    }
    void undecodedCodingIsNamed()
    {
        QFETCH(QString, name);
        const QString path = Testing::MediaFixtures::path(name);
        // Indexing an empty array gives an undefined value and then an empty object, so if ffprobe
        // reports nothing the expected channel count and rate become 0 and the comparisons below
        // fail instead of crashing.
        const QJsonObject probed
            = ReaderTestSupport::probe(path, "a:0", {"-show_streams"}).value("streams").toArray().at(0).toObject();
        Media::MovContainer container(movFileSet(path));
        Media::AudioEncoding encoding;
        bool initialised = false;
        // Both opening the file and asking for the encoding run under the capture, so a warning
        // from either is caught. The checks wait until afterwards: QVERIFY returns from the
        // function it stands in, which here would be the lambda and not the test. The stream count
        // is tested first so that stream 0 is not asked for when there is none.
        const QStringList warnings = warningsDuring([&] {
            initialised = container.initialize();
            if (container.audioStreamCount() == 1)
                encoding = container.audioStream(0)->audioEncoding();
        });
        QVERIFY(initialised);
        QCOMPARE(container.audioStreamCount(), 1);
        QCOMPARE(encoding.internalName(), Media::AudioEncoding::unknown().internalName());
        QCOMPARE(container.audioStream(0)->channelCount(), probed.value("channels").toInt());
        QCOMPARE(container.audioStream(0)->frequency(), probed.value("sample_rate").toString().toInt());
        const QString all = warnings.join(QLatin1Char('\n'));
        // "." does not match a line break, and the warnings are joined by line breaks, so both
        // parts of the pattern have to stand on one line. The second check makes sure that the
        // unknown coding is not followed by a complaint about its sample durations.
        QVERIFY2(all.contains(QRegularExpression("unhandled audio.*Opus")), qPrintable(all));
        QVERIFY2(!all.contains(QStringLiteral("frame duration")), qPrintable(all));
    }

    // Broken copies of ffmpeg's files: the container refuses each with a reason that names the
    // track, the file and what is wrong, and the reader passes it on.
    void refusalsSayWhy_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("find");
        QTest::addColumn<QByteArray>("replace");
        // Where the found bytes are replaced: 0 at them, 4 just after them.
        QTest::addColumn<int>("shift");
        QTest::addColumn<QString>("reason");
        // Renaming a box to "free" hides it, since that is the standard type for space to be
        // skipped. The new name has the same four bytes of length, so box sizes and offsets stay
        // valid and the missing configuration is the one thing wrong. The reasons are regular
        // expressions, hence the escaped parentheses and the closing "$".
        QTest::newRow("H.264 without avcC") << "h264-aac.mp4" << QByteArray("avcC") << QByteArray("free") << 0
                                            << "cannot be read: its H.264 sample description has no decoder "
                                               "configuration \\(avcC\\)$";
        QTest::newRow("HEVC without hvcC") << "hevc.mov" << QByteArray("hvcC") << QByteArray("free") << 0
                                           << "cannot be read: its HEVC sample description has no decoder "
                                              "configuration \\(hvcC\\)$";
        // The four letters found are the box type, so a shift of 4 reaches the first byte of the
        // box's content, where the configuration keeps its version.
        QTest::newRow("avcC of version 2") << "h264-aac.mp4" << QByteArray("avcC") << QByteArray("\x02") << 4
                                           << "cannot be read: its decoder configuration cannot be read$";
        QTest::newRow("unknown video coding") << "h264-aac.mp4" << QByteArray("avc1") << QByteArray("zzzz") << 0
                                              << "cannot be read: its coding \"zzzz\" at 64x48 is not one the "
                                                 "program reads$";
    }
    void refusalsSayWhy()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, find);
        QFETCH(QByteArray, replace);
        QFETCH(int, shift);
        QFETCH(QString, reason);
        QFile original(Testing::MediaFixtures::path(name));
        QVERIFY(original.open(QIODevice::ReadOnly));
        QByteArray bytes = original.readAll();
        // Every occurrence is changed, and replacing as many bytes as are put in keeps the file's
        // length. The search goes on from `at + 1` because with a shift of 4 the found letters
        // stay in place: starting from `at` again would find them for ever.
        for (int at = bytes.indexOf(find); at >= 0; at = bytes.indexOf(find, at + 1))
            bytes.replace(at + shift, replace.size(), replace);
        const QString path = m_folder.filePath(QStringLiteral("broken-") + name);
        QVERIFY(writeFile(path, bytes));
        // The path is escaped because it becomes part of a regular expression, where its dots and
        // other signs would have a meaning. The "^" here and the "$" in the reason make the whole
        // message match, not a part of it.
        const QString expected = QStringLiteral("^video track 0 of %1 ").arg(QRegularExpression::escape(path)) + reason;
        // The refusals are expected, so their warnings are kept out of the log. The rules hold for
        // the whole process; they are reset before the first check that follows, because a failing
        // QVERIFY returns at once and would leave the warnings off for later tests.
        QLoggingCategory::setFilterRules(QStringLiteral("media.*.warning=false"));
        Media::MovContainer container(movFileSet(path));
        const bool initialised = container.initialize();
        // The same file is opened twice, by the container itself and through the general reader.
        // create() may give null, so `reader` is tested before each use, and the last comparison
        // requires the container's message to come through unchanged.
        const std::unique_ptr<Media::Reader> reader = Media::Reader::create(movFileSet(path));
        const bool opened = reader && reader->initialize();
        QLoggingCategory::setFilterRules(QString());
        QVERIFY(!initialised);
        QVERIFY2(QRegularExpression(expected).match(container.errorString()).hasMatch(),
                 qPrintable(container.errorString()));
        QVERIFY(reader && !opened);
        QCOMPARE(reader->errorString(), container.errorString());
    }

    void audioLengthIsFfprobes_data()
    {
        QTest::addColumn<QString>("name");
        // AAC's packets hold the encoder's priming and padding; the edit list leaves them out.
        QTest::newRow("aac, two seconds") << "h264-gop25.mp4";
        QTest::newRow("aac") << "h264-aac.mp4";
        QTest::newRow("aac, movie header first") << "faststart.mp4";
        QTest::newRow("pcm") << "h264.mov";
    }
    // The audio's length in sample frames is ffprobe's duration of the stream.
    void audioLengthIsFfprobes()
    {
        QFETCH(QString, name);
        const QString path = Testing::MediaFixtures::path(name);
        const QJsonObject probed
            = ReaderTestSupport::probe(path, "a:0", {"-show_streams"}).value("streams").toArray().at(0).toObject();
        // The comparison below rests on this: with a time base of 1/48000, which is one unit per
        // sample frame at 48000 Hz, duration_ts is a count of sample frames.
        QCOMPARE(probed.value("time_base").toString(), QStringLiteral("1/48000"));
        Media::MovContainer container(movFileSet(path));
        bool initialised = false;
        // A well-made file opens without a word, its short last AAC packet included.
        const QStringList warnings = warningsDuring([&] { initialised = container.initialize(); });
        QVERIFY(initialised);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
        // The count is optional and is compared as such, so a stream that does not know its length
        // fails here rather than passing as 0.
        QCOMPARE(container.audioStream(0)->sampleCount(),
                 std::optional<qint64>(probed.value("duration_ts").toVariant().toLongLong()));
    }

    // Sample durations of a track, as runs of "stts" entries: only a shorter last sample is regular.
    void shortLastSampleIsRegular_data()
    {
        QTest::addColumn<SttsEntries>("entries");
        QTest::addColumn<bool>("constant");
        QTest::addColumn<bool>("shortLastOnly");
        // The two flags exclude each other, and an irregular table has neither. In the "short
        // last" row 93 samples of 1024 and one of 768 make 95232 + 768 = 96000, two seconds at
        // 48000 a second, which is how an AAC track of that length can end. A second short sample,
        // a longer last one or a short one elsewhere makes the track irregular.
        QTest::newRow("constant") << SttsEntries{{94, 1024}} << true << false;
        QTest::newRow("short last") << SttsEntries{{93, 1024}, {1, 768}} << false << true;
        QTest::newRow("two short at the end") << SttsEntries{{92, 1024}, {2, 768}} << false << false;
        QTest::newRow("long last") << SttsEntries{{93, 1024}, {1, 2048}} << false << false;
        QTest::newRow("short in the middle") << SttsEntries{{40, 1024}, {1, 768}, {40, 1024}} << false << false;
        QTest::newRow("short first") << SttsEntries{{1, 768}, {93, 1024}} << false << false;
    }
    void shortLastSampleIsRegular()
    {
        // The alias is needed here: written out, the pair type has a comma, which the macro would
        // take for the start of another argument.
        QFETCH(SttsEntries, entries);
        QFETCH(bool, constant);
        QFETCH(bool, shortLastOnly);
        Mov::TimeToSampleTable table;
        for (const QPair<int, int>& entry : entries)
            QVERIFY(table.addEntry(entry.first, entry.second));
        QCOMPARE(table.hasConstantDuration(), constant);
        QCOMPARE(table.hasConstantDurationButShortLast(), shortLastOnly);
    }

    // Decode times of each sample: samples that last nothing keep their own time, also where their
    // run follows one of times near the largest (a hostile fragment's base time), and a sample past
    // the end gives the total.
    void decodeTimesOfRuns_data()
    {
        QTest::addColumn<SttsEntries>("entries");
        QTest::addColumn<qint64>("lastDuration");
        QTest::addColumn<QList<qint64>>("times");
        // The times are running sums: two samples of 100 start at 0 and 100, the three of no
        // duration all at 200, and the last one at 200 too, since nothing has passed in between.
        // The seventh value, 300, belongs to a sample past the end and is the total. A last
        // duration of -1 skips the lengthening step of the test.
        QTest::newRow("samples lasting nothing between others")
            << SttsEntries{{2, 100}, {3, 0}, {1, 100}} << qint64(-1) << QList<qint64>{0, 100, 200, 200, 200, 200, 300};
        // Half the largest value is huge, yet leaves room to add the 100 before it without
        // overflow. The expected times stay empty here because the test works them out from that
        // duration.
        QTest::newRow("samples lasting nothing after a long last one")
            << SttsEntries{{2, 100}} << std::numeric_limits<qint64>::max() / 2 << QList<qint64>{};
    }
    void decodeTimesOfRuns()
    {
        QFETCH(SttsEntries, entries);
        QFETCH(qint64, lastDuration);
        QFETCH(QList<qint64>, times);
        Mov::TimeToSampleTable table;
        for (const QPair<int, int>& entry : entries)
            QVERIFY(table.addEntry(entry.first, entry.second));
        // With two samples of 100 the last one starts at 100, so ending it at 100 + lastDuration
        // moves everything after it to that time. The three added samples of no duration must all
        // report this same end, which makes five expected times.
        if (lastDuration >= 0) {
            // As a fragment's base time ends the sample before it, then samples of no duration follow.
            QVERIFY(table.endLastSampleAt(table.lastSampleStart() + lastDuration));
            for (int i = 0; i < 3; ++i)
                QVERIFY(table.addEntry(1, 0));
            const qint64 end = 100 + lastDuration;
            times = {0, 100, end, end, end};
        }
        for (int sample = 0; sample < times.size(); ++sample)
            QCOMPARE(table.decodeTime(sample), times.at(sample));
        // An index of 2^60 lies far beyond any table built here, so the answer has to be the total
        // and not a time extrapolated from the last run.
        QCOMPARE(table.decodeTime(qint64(1) << 60), table.totalDuration());
    }

    // A 10-bit reader asks for 10-bit pictures of the codings that have them.
    void bitDepthReachesTheEncoding_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("bitDepth");
        QTest::addColumn<QString>("packing");
        QTest::newRow("prores at 8 bits") << "prores.mov" << 8 << "yuv422p";
        QTest::newRow("prores at 10 bits") << "prores.mov" << 10 << "yuv422p10";
        // Asking for 10 bits is accepted for a coding without 10-bit pictures too: setBitDepth()
        // must still return true, and the packing stays what it was.
        QTest::newRow("qtrle keeps its packing") << "qtrle.mov" << 10 << "rgb";
    }
    void bitDepthReachesTheEncoding()
    {
        QFETCH(QString, name);
        QFETCH(int, bitDepth);
        QFETCH(QString, packing);
        Media::MovContainer container(movFileSet(Testing::MediaFixtures::path(name)));
        // The depth is set before initialize(), and the encoding is read after it.
        QVERIFY(container.setBitDepth(bitDepth));
        QVERIFY(container.initialize());
        QCOMPARE(Media::pixelPackingName(container.encoding().pixelPacking()), packing);
    }

    // MPEG-2 of a size no XDCAM family has is refused, not guessed.
    void unknownMpeg2SizeIsRefused()
    {
        // Announced before the container is opened, as ignoreMessage() covers messages still to
        // come. It also makes the message a requirement: the test fails if the warning does not
        // appear, so a refusal for another reason does not pass.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("MovEncoding: no mpeg2 encoding known for 720 576"));
        Media::MovContainer container(movFileSet(Testing::MediaFixtures::path("mpeg2-sd.mp4")));
        QVERIFY(!container.initialize());
    }

    void timecodeTrackGivesStart()
    {
        const QString path = Testing::MediaFixtures::path("timecode.mov");
        const QString probed
            = Testing::MediaFixtures::probeStream(path).value("tags").toObject().value("timecode").toString();
        // Checks the file before the reader: if ffprobe itself no longer gives this timecode, the
        // test stops here and the fault is not laid on the container.
        QCOMPARE(probed, QStringLiteral("10:00:00:12"));
        Media::MovContainer container(movFileSet(path));
        QVERIFY(container.initialize());
        QCOMPARE(container.startTimecode().toString(), probed);
        // Compares with a timecode built from its parts, 10 hours and 12 frames at 25 frames a
        // second without drop-frame counting, so the result does not hang on how a timecode is
        // written as text.
        QCOMPARE(container.startTimecode(), Media::Timecode(10, 0, 0, 12, Media::FrameRate(25, 1, false)));
        QCOMPARE(container.frameRate(), Media::FrameRate(25, 1, false));
    }

    // The byte streams of H.264 and HEVC samples hold the NAL units that ffmpeg's own conversion
    // gives, in the same order, parameter sets included.
    void byteStreamsMatchFfmpeg_data()
    {
        // "filter" is the ffmpeg bitstream filter that turns length-prefixed NAL units into start
        // codes, and "format" the raw format the result is written in. Both have to suit the
        // coding of the file.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("format");
        QTest::newRow("h264 in mov") << "h264.mov"
                                     << "h264_mp4toannexb"
                                     << "h264";
        QTest::newRow("h264 in mp4") << "h264-aac.mp4"
                                     << "h264_mp4toannexb"
                                     << "h264";
        QTest::newRow("h264 fragmented") << "fragmented.mp4"
                                         << "h264_mp4toannexb"
                                         << "h264";
        QTest::newRow("hevc") << "hevc.mov"
                              << "hevc_mp4toannexb"
                              << "hevc";
        // The first packet carries every array of the hvcC, x265's settings SEI among them.
        QTest::newRow("hevc main 10") << "hevc-10bit.mp4"
                                      << "hevc_mp4toannexb"
                                      << "hevc";
    }
    void byteStreamsMatchFfmpeg()
    {
        QFETCH(QString, name);
        QFETCH(QString, filter);
        QFETCH(QString, format);
        const QString path = Testing::MediaFixtures::path(name);
        QString error;
        // The stream is copied, not encoded again, so the filter's output holds the file's own NAL
        // units. Empty output means that ffmpeg failed, and its message is then shown.
        const QByteArray expected = Testing::MediaFixtures::ffmpegOutput(
            {"-i", path, "-map", "0:v:0", "-c:v", "copy", "-bsf:v", filter, "-f", format}, &error);
        QVERIFY2(!expected.isEmpty(), qPrintable(error));
        Media::MovContainer container(movFileSet(path));
        QVERIFY(container.initialize());
        // Lists of units are compared rather than raw bytes, as the two sides may choose start
        // codes of three or four bytes. The sizes come first, so that a lost or doubled unit shows
        // up as two numbers.
        const QList<QByteArray> ours = nalUnits(readAllPackets(*container.videoStream(0)));
        const QList<QByteArray> theirs = nalUnits(expected);
        QCOMPARE(ours.size(), theirs.size());
        QVERIFY(ours == theirs);
    }

    // Fragments that hold one frame each, their audio durations partly 0 and some base times repeated:
    // the audio stream hands out the packets ffprobe lists and does not discard, to the last
    // fragment's, and lasts as long as ffprobe says the stream does.
    void fragmentTimesPlaceTheAudio()
    {
        const QString path = Testing::MediaFixtures::path("frag-every-frame-long.mp4");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QList<QByteArray> expected;
        int discarded = 0;
        for (const QJsonValue& value : probePackets(path, "a:0")) {
            // Packets marked as discarded are counted but not expected, wherever they stand in the
            // stream. The bytes of the others are read straight from the file at ffprobe's
            // position and size, without help from the reader under test.
            if (value.toObject().value("flags").toString().contains('D')) {
                ++discarded;
                continue;
            }
            QVERIFY(file.seek(probeNumber(value.toObject(), "pos")));
            expected << file.read(probeNumber(value.toObject(), "size"));
        }
        // Makes sure the file really has packets to leave out; otherwise the test would not show
        // that the stream skips them. It also fails when ffprobe listed nothing.
        QVERIFY(discarded > 0);
        Media::MovContainer container(movFileSet(path));
        QVERIFY(container.initialize());
        Media::AudioStream& audio = *container.audioStream(0);
        QList<QByteArray> packets;
        // Keeps each section as a packet of its own, so that a difference can be named by its
        // index and packets that were merged or split are noticed, which a joined byte string
        // would hide.
        for (Mem::Section data = audio.getData(); data.length() > 0; data = audio.getData()) {
            // A deep copy: the section's bytes go with their packet.
            const QByteArray bytes = data.toByteArray();
            packets << QByteArray(bytes.constData(), bytes.size());
            audio.consume(data.length());
        }
        QCOMPARE(packets.size(), expected.size());
        for (int i = 0; i < packets.size(); ++i)
            QVERIFY2(packets.at(i) == expected.at(i), qPrintable(QStringLiteral("packet %1").arg(i)));
        const QJsonObject probed
            = ReaderTestSupport::probe(path, "a:0", {"-show_streams"}).value("streams").toArray().at(0).toObject();
        QCOMPARE(audio.sampleCount(), std::optional<qint64>(probed.value("duration_ts").toVariant().toLongLong()));
    }

    // Other codings go out as the file's sample bytes, and PCM as the bytes ffmpeg copies.
    void packetsAreTheSamples_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("prores") << "prores.mov";
        QTest::newRow("v210") << "v210.mov";
        QTest::newRow("dnxhd") << "dnxhd.mov";
    }
    void packetsAreTheSamples()
    {
        QFETCH(QString, name);
        const QString path = Testing::MediaFixtures::path(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray expected;
        // The expected bytes are collected through ffprobe's positions, so they do not depend on
        // the reader's own sample table. Packets are joined in the order listed, and the streams
        // must give the same bytes in the same order.
        for (const QJsonValue& value : probePackets(path, "v:0")) {
            QVERIFY(file.seek(probeNumber(value.toObject(), "pos")));
            expected += file.read(probeNumber(value.toObject(), "size"));
        }
        Media::MovContainer container(movFileSet(path));
        QVERIFY(container.initialize());
        QVERIFY(readAllPackets(*container.videoStream(0)) == expected);
    }

    void pcmMatchesFfmpegCopy_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("rawFormat");
        QTest::newRow("sowt beside video") << "h264.mov"
                                           << "s16le";
        QTest::newRow("in24 little-endian") << "pcm24.mov"
                                            << "s24le";
        // GStreamer's qtmux: the width of "sowt" and "twos" from the sound description, "raw " as
        // unsigned bytes; in movie fragments each run entry is a chunk of many sample frames.
        const char* const widths[] = {"u8", "s8", "s16le", "s16be", "s24le", "s24be", "s32le", "s32be"};
        for (const char* width : widths)
            QTest::newRow(qPrintable(QStringLiteral("qtmux %1").arg(QLatin1String(width))))
                << QStringLiteral("qtmux-%1.mov").arg(QLatin1String(width)) << QString::fromLatin1(width);
        QTest::newRow("qtmux fragments, s16le") << "qtmux-frag-pcm.mov"
                                                << "s16le";
        QTest::newRow("qtmux fragments, s24le") << "qtmux-frag-s24le.mov"
                                                << "s24le";
    }
    void pcmMatchesFfmpegCopy()
    {
        QFETCH(QString, name);
        QFETCH(QString, rawFormat);
        const QString path = Testing::MediaFixtures::path(name);
        QString error;
        // Copying PCM without conversion gives the file's bytes as they are, so the raw format
        // named has to be the one the samples are stored in.
        const QByteArray expected = Testing::MediaFixtures::ffmpegOutput(
            {"-i", path, "-map", "0:a:0", "-c:a", "copy", "-f", rawFormat}, &error);
        QVERIFY2(!expected.isEmpty(), qPrintable(error));
        Media::MovContainer container(movFileSet(path));
        QVERIFY(container.initialize());
        Media::AudioStream* stream = container.audioStream(0);
        // Bytes in one sample frame, over all channels: 16-bit stereo gives 16 / 8 * 2 = 4, 24-bit
        // stereo 6. The count of sample frames times this must be the size of ffmpeg's output. An
        // unknown count becomes -1, whose negative product equals no size.
        const qint64 frameBytes = qint64(stream->audioEncoding().bits() / 8) * stream->channelCount();
        QCOMPARE(stream->sampleCount().value_or(-1) * frameBytes, qint64(expected.size()));
        QVERIFY(readWholeStream(*stream) == expected);
        // A seek lands on the sample frame asked for.
        QVERIFY(container.seekAudio(1000));
        QVERIFY(stream->getData().toByteArray().startsWith(expected.mid(int(1000 * frameBytes), 64)));
    }

    // Compressed sound of other writers: the encoding, channels and rate ffprobe gives, and the
    // packets as ffmpeg copies them, up to the end of the edit where one ends the sound early.
    void compressedAudioMatchesFfprobe_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("encoding");
        // How many packets at the end of ffprobe's list the reader is expected not to hand out,
        // because the edit is over before they begin.
        QTest::addColumn<int>("packetsLeftOut");
        QTest::newRow("qtmux AC-3, no samples per packet") << "qtmux-ac3.mov"
                                                           << "ac3" << 0;
        QTest::newRow("mp4mux AC-3 5.1") << "mp4mux-ac3-51.mp4"
                                         << "ac3" << 0;
        QTest::newRow("ffmpeg AC-3 5.1") << "ac3-51.mp4"
                                         << "ac3" << 0;
        QTest::newRow("mp4mux MP3") << "mp4mux-mp3.mp4"
                                    << "mp3" << 0;
        // The edit ends in the packet before the last.
        QTest::newRow("ffmpeg MP3, mono") << "mp3.mp4"
                                          << "mp3" << 1;
        QTest::newRow("mp4mux MP2") << "mp4mux-mp2.mp4"
                                    << "mp2" << 0;
    }
    void compressedAudioMatchesFfprobe()
    {
        QFETCH(QString, name);
        QFETCH(QString, encoding);
        QFETCH(int, packetsLeftOut);
        const QString path = Testing::MediaFixtures::path(name);
        const QJsonObject probed
            = ReaderTestSupport::probe(path, "a:0", {"-show_streams"}).value("streams").toArray().at(0).toObject();
        Media::MovContainer container(movFileSet(path));
        QVERIFY(container.initialize());
        QCOMPARE(container.audioStreamCount(), 1);
        Media::AudioStream* stream = container.audioStream(0);
        QCOMPARE(stream->audioEncoding().internalName(), encoding);
        QCOMPARE(stream->channelCount(), probed.value("channels").toInt());
        QCOMPARE(stream->channelCountInStream(), probed.value("channels").toInt());
        QCOMPARE(stream->frequency(), probed.value("sample_rate").toString().toInt());
        QList<QByteArray> packets = readPackets(*stream);
        // The qualified name picks the helper from the shared test support; plain probePackets, as
        // used in other tests, means the function near the top.
        const int probedPackets = ReaderTestSupport::probePackets(path, "a:0").size();
        QCOMPARE(packets.size(), probedPackets - packetsLeftOut);
        // ffmpeg's copy still has the packets after the edit, so the two cannot be equal. The
        // reader's packets, joined, must be the beginning of it; together with the count checked
        // above this shows that they end at the right packet.
        if (packetsLeftOut > 0) {
            // ffmpeg's last packets, which the reader leaves out, stand in for the comparison.
            QString error;
            const QByteArray copied = Testing::MediaFixtures::ffmpegOutput(
                {"-i", path, "-map", "0:a:0", "-c", "copy", "-f", "data"}, &error);
            QVERIFY(copied.startsWith(packets.join()));
            return;
        }
        compareWithFfmpegCopy(packets, path, "a:0");
    }

    void seekPositionsEveryStream()
    {
        Media::MovContainer container(movFileSet(Testing::MediaFixtures::path("h264.mov")));
        QVERIFY(container.initialize());
        // Frames count from 0, so the last valid position is frames - 1 and a seek to `frames`
        // must be refused.
        const int frames = container.frameCount();
        QVERIFY(container.seek(frames - 1));
        QCOMPARE(container.pos(), frames - 1);
        QVERIFY(container.videoStream(0)->getData().length() > 0);
        QVERIFY(!container.seek(frames));
        // The expected numbers put group starts at frames 8 and 16 of this file: the last frame is
        // decoded from 16, and the first start at or after frame 1 is 8.
        QCOMPARE(container.gopStartToDecode(frames - 1), std::optional<int>(16));
        QCOMPARE(container.gopStartAtOrAfter(1), 8);
    }

    // ffmpeg leaves the sync-sample table out when every sample is a key frame. A coding whose
    // frames all decode on their own starts at the frame asked for even when told to search back;
    // any other coding searches back as far as the floor.
    void gopStartWithoutSyncTable_data()
    {
        // "searchingBack" is the start expected when searching back is on. With it off the start
        // is the frame itself in each row, so that case has no column.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("frame");
        QTest::addColumn<int>("searchingBack");
        QTest::newRow("prores") << "prores.mov" << 15 << 15;
        QTest::newRow("prores, far past the floor") << "prores.mov" << 1000 << 1000;
        QTest::newRow("dnxhd") << "dnxhd.mov" << 2 << 2;
        QTest::newRow("v210") << "v210.mov" << 15 << 15;
        QTest::newRow("motion jpeg") << "mjpeg-420.mov" << 2 << 2;
        QTest::newRow("png") << "png.mov" << 15 << 15;
        // The two H.264 rows show how far the search goes: from frame 1000 it stops at 700, 300
        // frames back, and from frame 15 the same distance would go below 0, so it stops at 0.
        QTest::newRow("h264, every frame a key frame") << "h264-all-key.mov" << 15 << 0;
        QTest::newRow("h264, far past the floor") << "h264-all-key.mov" << 1000 << 700;
    }
    void gopStartWithoutSyncTable()
    {
        QFETCH(QString, name);
        QFETCH(int, frame);
        QFETCH(int, searchingBack);
        const QString path = Testing::MediaFixtures::path(name);
        const QJsonArray packets = probePackets(path, "v:0");
        QVERIFY(!packets.isEmpty());
        // The rows hold only for files in which ffprobe flags every packet as a key frame, so this
        // is confirmed before the container is asked.
        for (const QJsonValue& packet : packets)
            QVERIFY2(packet.toObject().value("flags").toString().startsWith('K'), qPrintable(name));
        for (const bool searchBack : {false, true}) {
            // A new container for each setting, because the options are given before initialize().
            Media::MovContainer container(movFileSet(path));
            Media::ContainerOptions options;
            options.searchBackWithoutSyncInfo = searchBack;
            container.setOptions(options);
            QVERIFY(container.initialize());
            const auto* video = dynamic_cast<Media::MovVideoStream*>(container.videoStream(0));
            // Requires that the track really has no sync table. With one, the group starts would
            // come from the table and the option would not be put to the test.
            QVERIFY(video && !video->videoTrack()->hasSyncSamples());
            QCOMPARE(container.gopStartToDecode(frame), std::optional<int>(searchBack ? searchingBack : frame));
            // Looking forward must give the frame itself under both settings: the option changes
            // the search back alone.
            QCOMPARE(container.gopStartAtOrAfter(frame), frame);
        }
    }

    // Cut and corrupted copies of a file whose movie header comes first: each one fails cleanly or
    // hands out no more bytes than the copy holds.
    void attackedCopiesFailCleanly()
    {
        QFile original(Testing::MediaFixtures::path("faststart.mp4"));
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray bytes = original.readAll();
        const QString copyPath = m_folder.filePath("attacked.mp4");
        QLoggingCategory::setFilterRules(QStringLiteral("media.*=false\ncore.*=false"));
        int opened = 0;
        for (const auto& [what, copy] : attackedCopies(bytes, 900)) {
            QVERIFY(writeFile(copyPath, copy));
            Media::MovContainer container(movFileSet(copyPath));
            // A refusal is a good outcome here. Copies that do open are read to the end, stream by
            // stream, so damage that shows up only while reading is met as well.
            if (!container.initialize())
                continue;
            ++opened;
            // Video is allowed twice the copy's size, because H.264 goes out as a byte stream with
            // start codes and parameter sets added and so can be longer than its samples. Audio is
            // held to the size of the copy.
            for (int i = 0; i < container.videoStreamCount(); ++i)
                QVERIFY2(readAllPackets(*container.videoStream(i)).size() <= 2 * copy.size(), qPrintable(what));
            for (int i = 0; i < container.audioStreamCount(); ++i)
                QVERIFY2(readAllPackets(*container.audioStream(i)).size() <= copy.size(), qPrintable(what));
        }
        QLoggingCategory::setFilterRules(QString());
        // If every copy were refused, the reading loops above would not have run at all; at least
        // one has to open for the limits to mean something.
        QVERIFY(opened > 0);
    }

private:
    // Made with the test object and deleted with all its files when that object goes. It holds the
    // joined recording and the altered copies, so paths into it are valid for the whole run.
    QTemporaryDir m_folder;
};

} // namespace MovContainerTests

using MovContainerTests::MovContainerTest;
// Takes the class by its short name, which the using-declaration above brings to global scope. The
// moc output is included after it because a Q_OBJECT class defined in a source file needs its
// generated code compiled here, behind the complete class.
RIZIVE_TEST(MovContainerTest)
#include "MovContainerTest.moc"
