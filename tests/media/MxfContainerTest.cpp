/*
 * Judges the MXF containers by what ffprobe and ffmpeg say of the same files: packet positions,
 * sizes, key flags, timecodes and the bytes of each track. Many cases load a fixture into memory,
 * change bytes found by a hex pattern, write the copy to the shared temporary folder and open that
 * copy. A case creates the container, sets options if it needs them, calls initialize, seeks, then
 * drains a stream with readPackets, which reads on from wherever the stream stands. Expected
 * warnings are announced just before the call that logs them; where they vary from copy to copy,
 * the logging categories are muted and then restored.
 */
#include "media/reader/mxf/MxfContainer.h"

#include "ReaderTestSupport.h"
#include "core/filetype/FileType.h"
#include "media/format/PixelPacking.h"
#include "media/reader/Reader.h"
#include "media/reader/container/AudioStream.h"
#include "media/reader/container/DataStream.h"
#include "media/reader/container/VideoStream.h"
#include "media/reader/mxf/DetailsReader.h"
#include "media/reader/mxf/DumbPacketReader.h"
#include "media/reader/mxf/File.h"
#include "media/reader/mxf/Index.h"
#include "media/reader/mxf/MxfSonyCustomVideoStream.h"
#include "media/reader/mxf/OpSonyCustomContainer.h"
#include "media/reader/output/UncompressedAudioStream.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QIODevice>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QLatin1Char>
#include <QtCore/QLoggingCategory>
#include <QtCore/QPair>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtCore/QtEndian>
#include <QtTest/QTest>

namespace MxfContainerTests {

using namespace ReaderTestSupport;

namespace MxfContainerFixtures {

// The type is stated rather than detected from the file, so a copy whose first bytes were altered
// is still presented as MXF. `audio` lists separate sound files and stays empty for a file that
// carries its own sound; the OP-Atom cases are the ones that pass it.
MediaFileSet mxfFileSet(const QString& path, const QStringList& audio = {})
{
    MediaFileSet set;
    set.setPrimary(path);
    set.setAudio(audio);
    set.setContainerType(FileType::mxf());
    return set;
}

// One video packet as ffprobe lists it: the file offset of its bytes, their count and the key flag.
struct ProbedPacket
{
    // Compared with the key offset of the packet's KLV where each picture has a KLV of its own,
    // and with the position of the essence itself in OP-Atom files.
    qint64 pos = 0;
    qint64 size = 0;
    bool key = false;
};

// Reports no failure: if ffprobe does not start or writes nothing that parses, the JSON document
// is null and the object empty. Callers then see an empty packet list or an empty timecode, and it
// is their comparison that fails.
QJsonObject ffprobeJson(const QStringList& arguments)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), QStringList{QStringLiteral("-v"), QStringLiteral("error")} + arguments);
    // The wait ends after 60 seconds at the latest. Output cut short by then is not valid JSON and
    // so gives the same empty object as no output.
    probe.waitForFinished(60000);
    return QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
}

// A fixture's packets are asked of ffprobe once per program: the tables come back to the same
// fixtures, which do not change while the tests run, and an ffprobe run costs more than a case.
QList<ProbedPacket> probeVideoPackets(const QString& path)
{
    // Local to the function but alive until the program ends, so the rows of different slots share
    // it.
    static QHash<QString, QList<ProbedPacket>> fixturePackets;
    // Paths outside the fixture folder are never remembered. Copies such as refused.mxf are
    // rewritten under one name for each row, and a remembered list would describe the bytes of an
    // earlier row.
    const bool fixture = path.startsWith(Testing::MediaFixtures::path(QString()) + QLatin1Char('/'));
    if (fixture && fixturePackets.contains(path))
        return fixturePackets.value(path);
    const QJsonObject json = ffprobeJson({QStringLiteral("-show_packets"), QStringLiteral("-select_streams"),
                                          QStringLiteral("v:0"), QStringLiteral("-of"), QStringLiteral("json"), path});
    QList<ProbedPacket> packets;
    // ffprobe writes `pos` and `size` as JSON strings, hence toString before toLongLong; a missing
    // value becomes 0. The flags are a short text that starts with K for a key packet, so "K__"
    // gives true and "___" false.
    for (const QJsonValue& value : json.value(QStringLiteral("packets")).toArray()) {
        const QJsonObject packet = value.toObject();
        packets.append({packet.value(QStringLiteral("pos")).toString().toLongLong(),
                        packet.value(QStringLiteral("size")).toString().toLongLong(),
                        packet.value(QStringLiteral("flags")).toString().startsWith(QLatin1Char('K'))});
    }
    // An empty list is not stored, so a run of ffprobe that failed is tried again by the next case
    // instead of being repeated from memory.
    if (fixture && !packets.isEmpty())
        fixturePackets.insert(path, packets);
    return packets;
}

// Follows format, tags, timecode through the JSON. A step that is absent gives an empty object, so
// a file without the tag ends in an empty string rather than an error.
QString probeTimecode(const QString& path)
{
    const QJsonObject json
        = ffprobeJson({QStringLiteral("-show_format"), QStringLiteral("-of"), QStringLiteral("json"), path});
    return json.value(QStringLiteral("format"))
        .toObject()
        .value(QStringLiteral("tags"))
        .toObject()
        .value(QStringLiteral("timecode"))
        .toString();
}

// Every packet of a stream in order, each consumed whole.
QList<QByteArray> readPackets(Media::Stream& stream)
{
    // Reads from where the stream stands, not from frame 0, so callers seek first or use a freshly
    // initialised container. A section of length 0 ends the list, which means that the end of the
    // stream and a read that failed look alike here; only the number of packets tells them apart.
    QList<QByteArray> packets;
    for (Mem::Section data = stream.getData(); data.length() > 0; data = stream.getData()) {
        // Building a QByteArray from a pointer and a length copies the bytes. The kept packet
        // therefore shares no buffer with the section, whatever consume and the next getData do
        // with theirs.
        packets.append(QByteArray(data.toByteArray().constData(), data.length()));
        stream.consume(data.length());
    }
    return packets;
}

QByteArray fixtureBytes(const QString& name)
{
    // An unreadable file gives an empty array instead of a failure of its own; a caller notices it
    // when the pattern it looks for is not there.
    QFile file(Testing::MediaFixtures::path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The value range of every KLV with `key`: its start and its BER-coded length.
QList<QPair<int, int>> valuesOfKey(const QByteArray& bytes, const QByteArray& key)
{
    // `key` has to be the whole 16-byte key, because the length is read right behind it: a shorter
    // prefix would have the next key byte taken for the length. The search moves on by one byte
    // after a hit, not past the value, and it expects a complete length field behind every hit.
    QList<QPair<int, int>> values;
    for (int at = bytes.indexOf(key); at >= 0; at = bytes.indexOf(key, at + 1)) {
        int start = at + key.size();
        const quint8 first = quint8(bytes.at(start++));
        qint64 length = first;
        // A first byte below 0x80 is the length itself. Otherwise its low seven bits count the
        // length bytes that follow, highest first: 83 00 1e 00 means three bytes, which add up as
        // 0, then 30, then 30 * 256 + 0 = 7680.
        if (first & 0x80) {
            length = 0;
            for (int i = 0; i < (first & 0x7f); ++i)
                length = length * 256 + quint8(bytes.at(start++));
        }
        values.append({start, int(length)});
    }
    return values;
}

// The type of the argument decides how many bytes come out, so callers cast to the width of the
// field they write: quint16(10) gives 00 0a, qint64(3) gives eight bytes ending in 03. Passing a
// plain int would write four.
template <typename T> QByteArray bigEndian(T value)
{
    QByteArray bytes(int(sizeof(T)), Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

// One SMPTE 436 ANC element holding one 8-bit VANC packet of line 10 (DID 61, SDID 01) whose user
// data is `user`.
QByteArray ancElement(const QByteArray& user)
{
    // The two identifiers, a count in one byte and the user data, so `user` may hold at most 255
    // bytes. With the four bytes of a frame number this is 61 01 04 and the number, 7 bytes.
    const QByteArray payload = QByteArray::fromHex("6101") + char(user.size()) + user;
    // In order: one packet, its line, how it is wrapped and coded, the number of samples, then the
    // payload as an array with its count and an element size of 1. The sample count and the array
    // count agree because each sample is one byte. With a payload of 7 bytes the element takes 16
    // + 7 = 23 bytes.
    return bigEndian(quint16(1)) + bigEndian(quint16(10)) + QByteArray::fromHex("0104")
        + bigEndian(quint16(payload.size())) + bigEndian(quint32(payload.size())) + bigEndian(quint32(1)) + payload;
}

} // namespace MxfContainerFixtures

using namespace MxfContainerFixtures;

// Qt Test calls a slot once for each row of its `_data` partner, all on one object, so m_folder
// and the remembered ffprobe lists outlive a row. A copy written under a fixed name replaces that
// of the row before; each row therefore writes its file first and then opens containers of its own
// on it.
class MxfContainerTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other slots, and a check that fails in it keeps them from
    // running, so a missing fixture set shows once instead of in each case.
    void initTestCase() { prepareFixtures(m_folder); }

    // Each file ffmpeg writes opens with the catalogue's encoding, ffprobe's frame count and rate,
    // and its sound tracks as streams of the expected coding.
    void opensFfmpegFiles_data()
    {
        // A row streams its values in the order of these columns. `audioEncoding` applies to all
        // of a row's sound tracks; where the count is 0 it is never compared and stays empty.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<int>("audioStreams");
        QTest::addColumn<QString>("audioEncoding");
        QTest::newRow("mpeg-2 4:2:2 long gop, two 24-bit tracks")
            << "mpeg2-422.mxf"
            << "mpeg2 generic 422 long-gop pal sd" << 2 << "pcm24le";
        QTest::newRow("mpeg-2 4:2:0 long gop, 16-bit") << "mpeg2-420.mxf"
                                                       << "mpeg2 generic 420 long-gop pal sd" << 1 << "pcm16le";
        QTest::newRow("dnxhr lb") << "dnxhr.mxf"
                                  << "dnxhr lb" << 1 << "pcm24le";
        QTest::newRow("jpeg 2000") << "jpeg2000.mxf"
                                   << "jpeg2000" << 0 << "";
        QTest::newRow("h.264 long gop") << "h264.mxf"
                                        << "avc long high" << 0 << "";
        QTest::newRow("prores") << "prores.mxf"
                                << "prores vanilla" << 0 << "";
        QTest::newRow("dv25") << "dv25.mxf"
                              << "dv25 pal consumer" << 1 << "pcm16le";
        QTest::newRow("d-10") << "d10.mxf"
                              << "imx50 pal" << 1 << "aes316";
        QTest::newRow("op-atom dnxhr") << "dnxhr-atom.mxf"
                                       << "dnxhr lb" << 0 << "";
        QTest::newRow("dnxhd 720p") << "dnxhd.mxf"
                                    << "dnx 90mbit 720p25" << 0 << "";
        QTest::newRow("avc-intra 100") << "avci100.mxf"
                                       << "avc100 1080i" << 0 << "";
        QTest::newRow("avc-intra 50") << "avci50.mxf"
                                      << "avc50 1080i" << 0 << "";
        QTest::newRow("dv50") << "dv50.mxf"
                              << "dv50 pal" << 0 << "";
        QTest::newRow("dv hd") << "dvhd.mxf"
                               << "dv100 pal 1080i" << 0 << "";
        QTest::newRow("op-atom dv") << "dv-atom.mxf"
                                    << "dv25 pal consumer" << 0 << "";
        QTest::newRow("op-atom mpeg-2") << "mpeg2-atom.mxf"
                                        << "mpeg2 generic 420 long-gop pal sd" << 0 << "";
        // GStreamer's mxfmux: no coding label, a family node, or a label that is none; the essence
        // container and the essence's own header tell the coding.
        QTest::newRow("mxfmux mpeg-2 4:2:2, family node") << "mxfmux-mpeg2-422.mxf"
                                                          << "mpeg2 generic 422 long-gop pal sd" << 0 << "";
        QTest::newRow("mxfmux mpeg-2 4:2:0, family node") << "mxfmux-mpeg2-420.mxf"
                                                          << "mpeg2 generic 420 long-gop pal sd" << 0 << "";
        QTest::newRow("mxfmux mpeg2enc") << "mxfmux-mpeg2enc.mxf"
                                         << "mpeg2 generic 420 long-gop pal sd" << 0 << "";
        QTest::newRow("mxfmux dv25, no label") << "mxfmux-dv25.mxf"
                                               << "dv25 pal consumer" << 0 << "";
        QTest::newRow("mxfmux dnxhd 720p, no label") << "mxfmux-dnxhd.mxf"
                                                     << "dnx 90mbit 720p25" << 0 << "";
        QTest::newRow("mxfmux jpeg 2000, a label that is none") << "mxfmux-jpeg2000.mxf"
                                                                << "jpeg2000" << 0 << "";
        QTest::newRow("mxfmux h.264, family node") << "mxfmux-h264.mxf"
                                                   << "h264" << 0 << "";
        QTest::newRow("mxfmux dnxhr hq 720p50, depth 0") << "mxfmux-dnxhr-hq-720p50.mxf"
                                                         << "dnxhr hq" << 0 << "";
    }
    void opensFfmpegFiles()
    {
        QFETCH(QString, name);
        QFETCH(QString, encoding);
        QFETCH(int, audioStreams);
        QFETCH(QString, audioEncoding);
        const QString path = Testing::MediaFixtures::path(name);
        std::unique_ptr<Media::Container> container = Media::createMxfContainer(mxfFileSet(path));
        QVERIFY(container);
        QVERIFY(container->initialize());
        QCOMPARE(container->encoding().internalName(), encoding);
        QCOMPARE(container->videoStreamCount(), 1);
        // ffprobe lists one packet for each picture, so the length of the list is the frame count.
        // Should ffprobe give nothing, the list is empty and the comparison fails, as a container
        // that opened has frames.
        QCOMPARE(container->frameCount(), probeVideoPackets(path).size());
        const QJsonObject stream = Testing::MediaFixtures::probeStream(path);
        // The rate is compared as text, "25/1" for 25 frames a second, so the container has to
        // give the same reduced fraction as ffprobe: 50/2 would fail although it is the same rate.
        QCOMPARE(
            QStringLiteral("%1/%2").arg(container->frameRate().numerator()).arg(container->frameRate().denominator()),
            stream.value(QStringLiteral("r_frame_rate")).toString());
        QCOMPARE(container->audioStreamCount(), audioStreams);
        // Every track of the file is checked, not just the first, against the one name in the row.
        for (int i = 0; i < audioStreams; ++i)
            QCOMPARE(container->audioStream(i)->audioEncoding().internalName(), audioEncoding);
        QVERIFY(container->videoDescriptor(0));
    }

    // The index places every video packet where ffprobe finds it, with its size and key flag, and
    // the stream hands out the bytes ffmpeg copies.
    void videoPacketsMatchFfprobe_data()
    {
        QTest::addColumn<QString>("name");
        // The pattern mode travels through the table as an int and is cast back in the test, so
        // the enum needs no registration as a meta type.
        QTest::addColumn<int>("mode");
        for (const char* name : {"mpeg2-422.mxf",
                                 "mpeg2-420.mxf",
                                 "dnxhr.mxf",
                                 "jpeg2000.mxf",
                                 "h264.mxf",
                                 "prores.mxf",
                                 "dv25.mxf",
                                 "d10.mxf",
                                 "dnxhd.mxf",
                                 "avci100.mxf",
                                 "avci50.mxf",
                                 "dv50.mxf",
                                 "dvhd.mxf",
                                 "mxfmux-mpeg2-422.mxf",
                                 "mxfmux-mpeg2-420.mxf",
                                 "mxfmux-mpeg2enc.mxf",
                                 "mxfmux-dv25.mxf",
                                 "mxfmux-dnxhd.mxf",
                                 "mxfmux-jpeg2000.mxf",
                                 "mxfmux-h264.mxf",
                                 "mxfmux-dnxhr-hq-720p50.mxf"})
            QTest::newRow(name) << name << int(Mxf::PatternMode::Op1a);
        // In these files one KLV holds all the pictures, so there is no key before each one. The
        // test compares the index's positions directly for them, without looking for a KLV.
        for (const char* name : {"dnxhr-atom.mxf", "dv-atom.mxf", "mpeg2-atom.mxf"})
            QTest::newRow(name) << name << int(Mxf::PatternMode::OpAtom);
    }
    // Two passes over one file. The first builds the index alone and compares each edit unit with
    // ffprobe's packet, so a wrong entry is found by its number. The second reads through the
    // whole container and compares the bytes, which also covers the path from the index to the
    // stream.
    void videoPacketsMatchFfprobe()
    {
        QFETCH(QString, name);
        QFETCH(int, mode);
        const QString path = Testing::MediaFixtures::path(name);
        const QList<ProbedPacket> probed = probeVideoPackets(path);
        // Without this check an empty answer from ffprobe would make the loop below run over
        // nothing.
        QVERIFY(!probed.isEmpty());

        QFile device(path);
        QVERIFY(device.open(QIODevice::ReadOnly));
        // `device`, `file` and `index` are declared in this order because each is handed a pointer
        // to the one before it. Locals are destroyed in reverse, so none outlives what it reads
        // through.
        Mxf::File file(&device);
        Mxf::Index index(&file, Mxf::PatternMode(mode));
        // As the container does: the picture descriptor's duration when it gives one.
        if (const int duration = Mxf::DetailsReader(&device).duration(); duration > 0)
            index.setExternalDuration(duration);
        QVERIFY(index.build());
        QCOMPARE(index.frameCount(), probed.size());
        // An OP-Atom file holds a single essence, component 0. Elsewhere an edit unit can begin
        // with another element, such as a system item, so the picture is found by its key.
        const int component = mode == int(Mxf::PatternMode::OpAtom) ? 0 : videoComponent(index);
        QVERIFY(component >= 0);
        for (int e = 0; e < probed.size(); ++e) {
            // The pair is the offset within the essence stream and the size. The offset leaves out
            // what lies around the essence in the file, so it has to go through
            // streamToFilePosition before it can be compared with ffprobe's position.
            const QPair<qint64, qint64> at = index.location(component, e);
            qint64 pos = index.streamToFilePosition(at.first);
            qint64 size = at.second;
            if (mode != int(Mxf::PatternMode::OpAtom)) {
                // The index may point at fill in front of the picture, and its size can cover more
                // than the picture's value. Reading the KLV there, past any fill, gives the key
                // offset and the value length, which are the two numbers ffprobe reports.
                const Mxf::Klv klv = file.klvAtSkippingFill(pos);
                pos = klv.keyOffset();
                size = klv.valueLength();
            }
            QCOMPARE(pos, probed.at(e).pos);
            QCOMPARE(size, probed.at(e).size);
            QCOMPARE(index.isKeyFrame(e), probed.at(e).key);
        }

        std::unique_ptr<Media::Container> container = Media::createMxfContainer(mxfFileSet(path));
        QVERIFY(container->initialize());
        QString error;
        // Copying the video track into ffmpeg's raw data format writes the packets end to end with
        // nothing between them.
        const QByteArray copied = Testing::MediaFixtures::ffmpegOutput(
            {QStringLiteral("-i"), path, QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-c"),
             QStringLiteral("copy"), QStringLiteral("-f"), QStringLiteral("data")},
            &error);
        QVERIFY2(!copied.isEmpty(), qPrintable(error));
        // Joined bytes do not show where one packet ends and the next begins; that was settled by
        // the sizes compared above.
        QCOMPARE(readPackets(*container->videoStream(0)).join(), copied);
    }

    // Initialising again starts clean: one set of streams, reading through the new index.
    void initializeTwice()
    {
        const QString path = Testing::MediaFixtures::path(QStringLiteral("mpeg2-422.mxf"));
        std::unique_ptr<Media::Container> container = Media::createMxfContainer(mxfFileSet(path));
        QVERIFY(container->initialize());
        Media::VideoStream* first = container->videoStream(0);
        // One packet is taken before the second initialize. If the old position survived, the last
        // check, which has no seek before it, would count one packet too few.
        QVERIFY(first->getData().length() > 0);
        QVERIFY(container->initialize());
        QCOMPARE(container->videoStreamCount(), 1);
        QCOMPARE(container->audioStreamCount(), 2);
        // The stream is asked for again rather than read through `first`, since initialising makes
        // the set of streams anew.
        QCOMPARE(readPackets(*container->videoStream(0)).size(), container->frameCount());
    }

    // Sound tracks give ffmpeg's samples byte for byte.
    void audioMatchesFfmpeg_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("track");
        // The name of ffmpeg's raw output format. It has to state the track's own sample size;
        // with another one ffmpeg would convert, and the bytes could not match.
        QTest::addColumn<QString>("rawFormat");
        QTest::newRow("mpeg-2 file, first 24-bit track") << "mpeg2-422.mxf" << 0 << "s24le";
        QTest::newRow("mpeg-2 file, second 24-bit track") << "mpeg2-422.mxf" << 1 << "s24le";
        QTest::newRow("mpeg-2 file, 16-bit track") << "mpeg2-420.mxf" << 0 << "s16le";
        QTest::newRow("dv file") << "dv25.mxf" << 0 << "s16le";
        QTest::newRow("dnxhr file") << "dnxhr.mxf" << 0 << "s24le";
    }
    void audioMatchesFfmpeg()
    {
        QFETCH(QString, name);
        QFETCH(int, track);
        QFETCH(QString, rawFormat);
        const QString path = Testing::MediaFixtures::path(name);
        std::unique_ptr<Media::Container> container = Media::createMxfContainer(mxfFileSet(path));
        QVERIFY(container->initialize());
        // Puts the container at frame 0, so both sides begin with the first sample.
        QVERIFY(container->seek(0));
        QString error;
        const QByteArray expected = Testing::MediaFixtures::ffmpegOutput(
            {QStringLiteral("-i"), path, QStringLiteral("-map"), QStringLiteral("0:a:%1").arg(track),
             QStringLiteral("-f"), rawFormat},
            &error);
        QVERIFY2(!expected.isEmpty(), qPrintable(error));
        QCOMPARE(readPackets(*container->audioStream(track)).join(), expected);
    }

    // mxfmux's content packages hold one sound element per track after the picture, under an index
    // without delta entries: every track is read, and gives ffmpeg's samples byte for byte.
    void mxfmuxSoundTracksMatchFfmpeg_data()
    {
        QTest::addColumn<QString>("name");
        // One entry for each sound track in order, so the length of the list is also the expected
        // number of tracks. Each entry is ffmpeg's raw format and the channel count with a space
        // between, as in "s24le 2".
        QTest::addColumn<QStringList>("rawFormats");
        // Each track's raw form and channel count.
        const QString mono16 = QStringLiteral("s16le 1");
        const QString stereo16 = QStringLiteral("s16le 2");
        QTest::newRow("dnxhd 720p") << "mxfmux-sound-dnxhd.mxf" << QStringList{stereo16};
        QTest::newRow("dv25 ntsc, four mono tracks")
            << "mxfmux-sound-dv25-ntsc.mxf" << QStringList{mono16, mono16, mono16, mono16};
        QTest::newRow("dv50 pal") << "mxfmux-sound-dv50.mxf" << QStringList{stereo16};
        QTest::newRow("h.264 720p50") << "mxfmux-sound-h264.mxf" << QStringList{stereo16};
        QTest::newRow("mpeg-2 422p@hl, 24-bit") << "mxfmux-sound-mpeg2-422p.mxf" << QStringList{"s24le 2"};
        QTest::newRow("mpeg2enc, a 16- and a 24-bit track")
            << "mxfmux-sound-mpeg2enc.mxf" << QStringList{stereo16, "s24le 1"};
        QTest::newRow("a second of sound past 0.4 s of pictures")
            << "mxfmux-sound-past-pictures.mxf" << QStringList{stereo16};
    }
    void mxfmuxSoundTracksMatchFfmpeg()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, rawFormats);
        const QString path = Testing::MediaFixtures::path(name);
        std::unique_ptr<Media::Container> container = Media::createMxfContainer(mxfFileSet(path));
        QVERIFY(container->initialize());
        QCOMPARE(container->audioStreamCount(), rawFormats.size());
        QString error;
        const QByteArray pictures = Testing::MediaFixtures::ffmpegOutput(
            {QStringLiteral("-i"), path, QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-c"),
             QStringLiteral("copy"), QStringLiteral("-f"), QStringLiteral("data")},
            &error);
        QVERIFY2(!pictures.isEmpty(), qPrintable(error));
        // The pictures are read first, from their start to their end, and compared before the
        // sound: sound elements in the same content packages must not shift or lengthen a picture.
        QVERIFY(container->seek(0));
        QCOMPARE(readPackets(*container->videoStream(0)).join(), pictures);
        for (int track = 0; track < rawFormats.size(); ++track) {
            const QStringList form = rawFormats.at(track).split(QLatin1Char(' '));
            const QByteArray expected = Testing::MediaFixtures::ffmpegOutput(
                {QStringLiteral("-i"), path, QStringLiteral("-map"), QStringLiteral("0:a:%1").arg(track),
                 QStringLiteral("-f"), form.at(0)},
                &error);
            QVERIFY2(!expected.isEmpty(), qPrintable(error));
            Media::AudioStream* stream = container->audioStream(track);
            // Any format other than s24le counts as 16 bits here, so a row with a third sample
            // size needs this line changed too.
            QCOMPARE(stream->audioEncoding().bits(), form.at(0) == QLatin1String("s24le") ? 24 : 16);
            QCOMPARE(stream->channelCount(), form.at(1).toInt());
            // Each track is read after a seek of its own, so its comparison does not depend on
            // where the pictures or the tracks before it left the container.
            QVERIFY(container->seek(0));
            QCOMPARE(readPackets(*container->audioStream(track)).join(), expected);
        }
    }

    // mxfmux's index counts the pictures' edit units only and the second of sound behind 0.4 s of
    // pictures runs on in edit units of sound alone: what the player hears is all of ffmpeg's.
    void soundPastThePicturesPlaysToItsEnd()
    {
        const QString path = Testing::MediaFixtures::path(QStringLiteral("mxfmux-sound-past-pictures.mxf"));
        QString error;
        const QByteArray expected = Testing::MediaFixtures::ffmpegOutput(
            {QStringLiteral("-i"), path, QStringLiteral("-map"), QStringLiteral("0:a:0"), QStringLiteral("-f"),
             QStringLiteral("s16le")},
            &error);
        QVERIFY2(!expected.isEmpty(), qPrintable(error));
        // This goes through the reader and its decoded output, not the container's packets,
        // because the player takes its sound from there.
        const std::unique_ptr<Media::Reader> reader = Media::Reader::create(mxfFileSet(path));
        QVERIFY2(reader->initialize(), qPrintable(reader->errorString()));
        Media::UncompressedAudioStream* audio = reader->outAudioStream();
        QVERIFY(audio);
        // The channel count is checked before it is used: it divides the byte count below, and a
        // wrong one would ask for the wrong amount of sound.
        const int channels = audio->decodedSpec().channels();
        QCOMPARE(channels, 2);
        // Two bytes a sample and two channels make 4 bytes a sample frame, so the 192000 bytes of
        // this second of sound are 48000 frames.
        const qint64 frames = expected.size() / (2 * channels);
        QByteArray decoded;
        for (qint64 at = 0; at < frames; at += 1920) {
            // The count is cut to what is left, so the loop never asks for sound past the end.
            // With 48000 frames it makes 25 calls of 1920 and the last is a full one.
            const int count = int(qMin<qint64>(1920, frames - at));
            const Media::InterleavedAudio chunk = audio->getAudio(count);
            // The pictures last 0.4 s, which is 19200 frames or 10 of these chunks. A stream that
            // stopped with the pictures would come up short here at the eleventh chunk, and one
            // that went on with silence would fail the comparison of the bytes at the end.
            QCOMPARE(chunk.sampleCount(), count);
            decoded += chunk.section().toByteArray();
        }
        QVERIFY2(decoded == expected, "the decoded samples are not ffmpeg's");
    }

    // The same file with its last element of sound claiming more bytes than the file holds: every
    // element before it is read, and it is left out.
    void soundPastThePicturesWithAnElementTooLong()
    {
        const QString name = QStringLiteral("mxfmux-sound-past-pictures.mxf");
        QString error;
        const QByteArray whole = Testing::MediaFixtures::ffmpegOutput(
            {QStringLiteral("-i"), Testing::MediaFixtures::path(name), QStringLiteral("-map"), QStringLiteral("0:a:0"),
             QStringLiteral("-f"), QStringLiteral("s16le")},
            &error);
        QVERIFY2(!whole.isEmpty(), qPrintable(error));
        // Each edit unit's element of 1920 stereo 16-bit sample frames, 25 of them.
        constexpr int element = 1920 * 4;
        // 25 elements of 7680 bytes, 192000 in all. The check ties the constant to the fixture, as
        // the final comparison cuts by whole elements.
        QCOMPARE(whole.size(), 25 * element);
        QByteArray bytes = fixtureBytes(name);
        // The pattern is the first 13 bytes of a sound element's 16-byte key, so the last three
        // may be anything. The last match in the file is the last element of sound, and its length
        // field starts 16 bytes on, right behind the key.
        const int last = int(bytes.lastIndexOf(QByteArray::fromHex("060e2b34010201010d01030116")));
        // The length is in two bytes behind its 0x82.
        QVERIFY(last > 0 && quint8(bytes.at(last + 16)) == 0x82);
        // The two length bytes held 1e 00, 7680. With ff ff the element claims 65535 bytes, more
        // than the file has left after it, while the size of the file and all other positions stay
        // as they were.
        bytes[last + 17] = char(0xff);
        bytes[last + 18] = char(0xff);
        const QString path = m_folder.filePath(QStringLiteral("sound-past-pictures-too-long.mxf"));
        QVERIFY(writeFile(path, bytes));
        std::unique_ptr<Media::Container> container = Media::createMxfContainer(mxfFileSet(path));
        // A message has to be announced before the call that logs it, and Qt Test fails the case
        // if an announced message never comes. So this line also demands that the overlong element
        // is reported.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("KLV length past end of file")));
        QVERIFY(container->initialize());
        QCOMPARE(container->audioStreamCount(), 1);
        QVERIFY(container->seek(0));
        // 24 of the 25 elements remain, 184320 bytes. The last one is dropped whole; no part of
        // its samples is handed out.
        QCOMPARE(readPackets(*container->audioStream(0)).join(), whole.left(24 * element));
    }

    // A sound track that cannot be read is named in the log and kept among the missing tracks the
    // reader gives the player, never left out without a word: one whose samples have a size no
    // decoder takes, one whose elements the essence does not hold, a file none of whose tracks can be.
    void unreadSoundTracksAreSaid_data()
    {
        // `from` is replaced by `to` wherever it occurs and both have the same length, so no
        // position in the file moves. `tracks` is the number of streams still expected, `warning`
        // and `missing` are regular expressions.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<int>("tracks");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QStringList>("missing");
        // The bytes are a tag, a length of 4 and the sample size: 0x18 is 24 and 0x14 is 20. The
        // pattern fits the 24-bit track alone, so the 16-bit track of the same file stays readable
        // and one stream remains.
        QTest::newRow("20-bit samples") << "mxfmux-sound-mpeg2enc.mxf" << QByteArray::fromHex("3d010004000000183d")
                                        << QByteArray::fromHex("3d010004000000143d") << 1
                                        << "^Media::Op1aContainer::initAudioStreams: not reading the sound track of "
                                           "component 2 with 20 bits and 1 channels in .*mxfmux-sound-mpeg2enc"
                                        << QStringList{"sound track 2 of .*/mxfmux-sound-mpeg2enc.mxf cannot be read: "
                                                       "no decoder takes its samples of 20 bits"};
        // The thirteenth key byte tells the kind of an element, and 0x17 in place of 0x16 turns
        // sound into data. The descriptor still announces a sound track, but no element in the
        // essence belongs to it.
        QTest::newRow("no sound element")
            << "mxfmux-sound-dnxhd.mxf" << QByteArray::fromHex("060e2b34010201010d01030116")
            << QByteArray::fromHex("060e2b34010201010d01030117") << 0
            << "^Media::Op1aContainer::initAudioStreams: 1 of 1 sound tracks have no "
               "element in the essence of .*mxfmux-sound-dnxhd"
            << QStringList{"sound track 1 of .*/mxfmux-sound-dnxhd.mxf cannot be read: the file holds none of its "
                           "sound"};
        // All four mono tracks get the same change from 0x10, 16 bits, to 0x14, 20 bits, so one
        // message for each track is expected, numbered from 1.
        QStringList everyTrack;
        for (int track = 1; track <= 4; ++track)
            everyTrack << QStringLiteral("sound track %1 of .*/mxfmux-sound-dv25-ntsc.mxf cannot be read: no decoder "
                                         "takes its samples of 20 bits")
                              .arg(track);
        QTest::newRow("every track 20-bit")
            << "mxfmux-sound-dv25-ntsc.mxf" << QByteArray::fromHex("3d01000400000010")
            << QByteArray::fromHex("3d01000400000014") << 0
            << "^Media::MxfContainer::initialize: unhandled audio quantization of 20 bits, ignoring audio, in "
               ".*mxfmux-sound-dv25-ntsc"
            << everyTrack;
    }
    void unreadSoundTracksAreSaid()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(int, tracks);
        QFETCH(QString, warning);
        QFETCH(QStringList, missing);
        QByteArray bytes = fixtureBytes(name);
        // If the fixture were made anew with another layout, the pattern might be gone and the
        // replacement would change nothing; the case has to fail here and not test the unaltered
        // file.
        QVERIFY(bytes.contains(from));
        bytes.replace(from, to);
        const QString path = m_folder.filePath(name);
        QVERIFY(writeFile(path, bytes));
        std::unique_ptr<Media::Container> container = Media::createMxfContainer(mxfFileSet(path));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
        QVERIFY(container->initialize());
        QCOMPARE(container->audioStreamCount(), tracks);
        // What the player shows: the reader's results, after a second opening that starts clean.
        std::unique_ptr<Media::Reader> reader = Media::Reader::create(mxfFileSet(path));
        // The warning was already demanded of the container above. The reader opens the file twice
        // and would log it again each time, so it is muted for that stretch and the filter is put
        // back before a check can leave the function.
        QLoggingCategory::setFilterRules(QStringLiteral("media.*.warning=false"));
        // The second initialize has to start from an empty list. If the missing tracks of the
        // first were kept, each would be named twice and the comparison of the sizes below would
        // fail.
        const bool opened = reader->initialize() && reader->initialize();
        QLoggingCategory::setFilterRules(QString());
        QVERIFY2(opened, qPrintable(reader->errorString()));
        const QStringList found = reader->results().missingTracks;
        QCOMPARE(found.size(), missing.size());
        // The pattern is tied to both ends of the text, so a message with anything added before or
        // after it fails. The order counts too: the tracks are named in ascending order.
        for (int i = 0; i < missing.size(); ++i)
            QVERIFY2(
                QRegularExpression(QLatin1Char('^') + missing.at(i) + QLatin1Char('$')).match(found.at(i)).hasMatch(),
                qPrintable(found.at(i)));
        QCOMPARE(reader->results().audioTracks.size(), tracks);
    }

    // A sound descriptor that gives its quantization or its channel count as 0 (not given): the block
    // alignment tells it, and the track gives ffmpeg's samples of the file as written.
    void zeroSoundFieldsFromBlockAlignment_data()
    {
        // Each pattern is a tag, a length of 4 and the value. The replacement keeps tag and length
        // and sets the value to 0, so the field is still present but says nothing.
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        // The second track, mono 24-bit, block alignment 3.
        QTest::newRow("quantization 0") << QByteArray::fromHex("3d01000400000018")
                                        << QByteArray::fromHex("3d01000400000000");
        QTest::newRow("channel count 0") << QByteArray::fromHex("3d07000400000001")
                                         << QByteArray::fromHex("3d07000400000000");
    }
    void zeroSoundFieldsFromBlockAlignment()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        const QString original = Testing::MediaFixtures::path(QStringLiteral("mxfmux-sound-mpeg2enc.mxf"));
        QByteArray bytes = fixtureBytes(QStringLiteral("mxfmux-sound-mpeg2enc.mxf"));
        // The replacement changes every match, so the number of matches is fixed. A different
        // count means that the fixture no longer looks as this case assumes.
        QCOMPARE(bytes.count(from), 2);
        bytes.replace(from, to);
        const QString path = m_folder.filePath(QStringLiteral("zero-sound-fields.mxf"));
        QVERIFY(writeFile(path, bytes));
        std::unique_ptr<Media::Container> container = Media::createMxfContainer(mxfFileSet(path));
        QVERIFY(container->initialize());
        QCOMPARE(container->audioStreamCount(), 2);
        Media::AudioStream* stream = container->audioStream(1);
        // The block alignment is 3 bytes for one sample of all channels. With 1 channel that makes
        // 3 * 8 = 24 bits, and with 24 bits it makes 3 / 3 = 1 channel, so each row can recover
        // the field it lost from the one it kept.
        QCOMPARE(stream->audioEncoding().bits(), 24);
        QCOMPARE(stream->channelCount(), 1);
        QString error;
        // ffmpeg reads the original and not the altered copy, so how it treats a field of 0 has no
        // part in the expected samples.
        const QByteArray expected = Testing::MediaFixtures::ffmpegOutput(
            {QStringLiteral("-i"), original, QStringLiteral("-map"), QStringLiteral("0:a:1"), QStringLiteral("-f"),
             QStringLiteral("s24le")},
            &error);
        QVERIFY2(!expected.isEmpty(), qPrintable(error));
        QVERIFY(container->seek(0));
        QCOMPARE(readPackets(*stream).join(), expected);
    }

    // A picture descriptor that gives its stored size as 0 (not given): the essence's own VC-3 or
    // MPEG-2 header says it.
    void zeroStoredSizeFromEssence_data()
    {
        // `width` and `height` are patterns with tag, length and value: 0x500 is 1280, 0x2d0 is
        // 720 and 0x1e0 is 480. An empty `encoding` means that the name is compared with the
        // untouched file only.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("width");
        QTest::addColumn<QByteArray>("height");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<int>("frameWidth");
        QTest::addColumn<int>("frameHeight");
        QTest::newRow("dnxhr") << "mxfmux-dnxhr-hq-720p50.mxf" << QByteArray::fromHex("3203000400000500")
                               << QByteArray::fromHex("32020004000002d0") << "dnxhr hq" << 1280 << 720;
        QTest::newRow("mpeg-2") << "mxfmux-mpeg2enc-ntsc.mxf" << QByteArray::fromHex("32030004000002d0")
                                << QByteArray::fromHex("32020004000001e0") << "" << 720 << 480;
    }
    void zeroStoredSizeFromEssence()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, width);
        QFETCH(QByteArray, height);
        QFETCH(QString, encoding);
        QFETCH(int, frameWidth);
        QFETCH(int, frameHeight);
        // The same fixture, opened unaltered, sets the mark: with its stored size gone the copy
        // must come out with the same encoding and frame count.
        std::unique_ptr<Media::Container> reference
            = Media::createMxfContainer(mxfFileSet(Testing::MediaFixtures::path(name)));
        QVERIFY(reference->initialize());
        QByteArray bytes = fixtureBytes(name);
        QVERIFY(bytes.contains(width) && bytes.contains(height));
        // The first four bytes, tag and length, stay and the four value bytes become zero. The
        // item keeps its size, so the sets behind it are still found.
        bytes.replace(width, width.left(4) + QByteArray(4, '\0'));
        bytes.replace(height, height.left(4) + QByteArray(4, '\0'));
        const QString path = m_folder.filePath(QStringLiteral("zero-stored-size.mxf"));
        QVERIFY(writeFile(path, bytes));
        std::unique_ptr<Media::Container> container = Media::createMxfContainer(mxfFileSet(path));
        QVERIFY(container->initialize());
        QCOMPARE(container->encoding().internalName(), reference->encoding().internalName());
        if (!encoding.isEmpty())
            QCOMPARE(container->encoding().internalName(), encoding);
        QCOMPARE(container->encoding().frameSize(), Media::FrameSize(frameWidth, frameHeight));
        QCOMPARE(container->frameCount(), reference->frameCount());
    }

    // A file without an index (its segments made fill): refused with the reason unless unindexed
    // files are allowed, and then every sound track read by its element keys, as ffmpeg reads it.
    void fileWithoutIndex()
    {
        // Two containers are opened on one copy. The first has the default options and must
        // refuse; the second allows unindexed files and must find the tracks by their keys.
        const QString original = Testing::MediaFixtures::path(QStringLiteral("mxfmux-sound-dv25-ntsc.mxf"));
        QByteArray bytes = fixtureBytes(QStringLiteral("mxfmux-sound-dv25-ntsc.mxf"));
        // The key of an index segment, replaced below by the key of a fill item. Both are 16 bytes
        // long and the length behind the key is left alone, so a reader steps over the old segment
        // as padding and nothing after it moves.
        const QByteArray segment = QByteArray::fromHex("060e2b34025301010d01020101100100");
        QVERIFY(bytes.count(segment) >= 1);
        bytes.replace(segment, QByteArray::fromHex("060e2b34010101010301021001000000"));
        const QString path = m_folder.filePath(QStringLiteral("no-index.mxf"));
        QVERIFY(writeFile(path, bytes));
        std::unique_ptr<Media::Container> refused = Media::createMxfContainer(mxfFileSet(path));
        QLoggingCategory::setFilterRules(QStringLiteral("media.*.warning=false"));
        // The refusal has to come from initialize; creating the container succeeds either way.
        QVERIFY(!refused->initialize());
        QLoggingCategory::setFilterRules(QString());
        QVERIFY2(refused->errorString().startsWith(QStringLiteral("no index in ")), qPrintable(refused->errorString()));

        std::unique_ptr<Media::Container> container = Media::createMxfContainer(mxfFileSet(path));
        Media::ContainerOptions options;
        options.allowUnindexed = true;
        // The options are set before initialize, since that is where the missing index either ends
        // the opening or does not.
        container->setOptions(options);
        QVERIFY(container->initialize());
        QCOMPARE(container->audioStreamCount(), 4);
        QString error;
        for (int track = 0; track < 4; ++track) {
            // ffmpeg is given the file with its index still in place, so the expected samples do
            // not depend on how it would cope without one.
            const QByteArray expected = Testing::MediaFixtures::ffmpegOutput(
                {QStringLiteral("-i"), original, QStringLiteral("-map"), QStringLiteral("0:a:%1").arg(track),
                 QStringLiteral("-f"), QStringLiteral("s16le")},
                &error);
            QVERIFY2(!expected.isEmpty(), qPrintable(error));
            QVERIFY(container->seek(0));
            QCOMPARE(readPackets(*container->audioStream(track)).join(), expected);
        }
    }

    // An index whose entry array holds fewer entries than its segment's duration places the edit
    // units past them nowhere: the stream ends there with a warning, rather than reading the first
    // edit unit's picture again for each.
    void editUnitsPastTheEntriesAreNotRead()
    {
        const QString name = QStringLiteral("mpeg2-420.mxf");
        const QList<ProbedPacket> probed = probeVideoPackets(Testing::MediaFixtures::path(name));
        QCOMPARE(probed.size(), 50);
        QByteArray bytes = fixtureBytes(name);
        // The tag 3f0a, a length of 0x2f6, then 0x32 = 50 entries of 0x0f = 15 bytes: 8 + 50 * 15
        // = 758 = 0x2f6. Only the count is changed, to 0x19 = 25, so 25 * 15 = 375 bytes are left
        // over in the item, and that is the excess the warning speaks of.
        const QByteArray entries = QByteArray::fromHex("3f0a02f6000000320000000f");
        QCOMPARE(bytes.count(entries), 1);
        bytes.replace(entries, QByteArray::fromHex("3f0a02f6000000190000000f"));
        const QString path = m_folder.filePath(QStringLiteral("short-entries.mxf"));
        QVERIFY(writeFile(path, bytes));
        std::unique_ptr<Media::Container> container = Media::createMxfContainer(mxfFileSet(path));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("parseIndexEntryArray: excess space past entries 25 "));
        QVERIFY(container->initialize());
        QVERIFY(container->seek(0));
        // Entries 0 to 24 exist, so frame 25 is the first without a place. The read stops there,
        // and one such warning is announced, not one for each of the 25 frames left.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^Media::IndexedMxfStream::getData: failed to read component \\d+ of "
                                                "frame 25$"));
        const QList<QByteArray> packets = readPackets(*container->videoStream(0));
        QCOMPARE(packets.size(), 25);
        // The sizes are held against ffprobe's for the whole file, so the first 25 pictures must
        // still be the right ones and in their order.
        for (int i = 0; i < packets.size(); ++i)
            QCOMPARE(qint64(packets.at(i).size()), probed.at(i).size);
    }

    // A sparse index, ffmpeg's one segment a body partition with the first made fill: the edit units
    // no segment covers lie nowhere, and each remaining segment holds the edit units from its start
    // position on, where ffprobe finds them in the whole file, not the ones from edit unit 0.
    void sparseIndexWithALeadingGap()
    {
        const QString name = QStringLiteral("bench-mpeg2-long.mxf");
        const QList<ProbedPacket> probed = probeVideoPackets(Testing::MediaFixtures::path(name));
        QCOMPARE(probed.size(), 6000);
        QByteArray bytes = fixtureBytes(name);
        const QByteArray segment = QByteArray::fromHex("060e2b34025301010d01020101100100");
        // Only the first segment is turned into fill, by position and not by a replacement
        // throughout, so all the later ones stay in force.
        const int first = int(bytes.indexOf(segment));
        QVERIFY(first >= 0);
        bytes.replace(first, segment.size(), QByteArray::fromHex("060e2b34010101010301021001000000"));
        const QString path = m_folder.filePath(QStringLiteral("leading-gap.mxf"));
        QVERIFY(writeFile(path, bytes));

        QFile device(path);
        QVERIFY(device.open(QIODevice::ReadOnly));
        Mxf::File file(&device);
        Mxf::Index index(&file, Mxf::PatternMode::Op1a);
        // As the container does: the tracks' duration, within which the gap lies.
        index.setExternalDuration(Mxf::DetailsReader(&device).duration());
        QVERIFY(index.build());
        QCOMPARE(index.frameCount(), probed.size());
        const int component = videoComponent(index);
        QVERIFY(component >= 0);
        // The lost segment covered edit units 0 to 261. They still count as frames, but their
        // location is -1 instead of a place borrowed from another segment.
        for (int e : {0, 1, 261})
            QCOMPARE(index.location(component, e).first, qint64(-1));
        // 262 is the first edit unit a segment still covers and 5999 the last of the file. If the
        // first remaining segment were counted from 0, edit unit 262 would get the place of a much
        // later picture, which the comparison with ffprobe's position would show.
        for (int e : {262, 263, 523, 524, 3000, 5999}) {
            const qint64 at = index.location(component, e).first;
            QVERIFY2(at >= 0, qPrintable(QString::number(e)));
            const Mxf::Klv klv = file.klvAtSkippingFill(index.streamToFilePosition(at));
            QCOMPARE(klv.keyOffset(), probed.at(e).pos);
            QCOMPARE(klv.valueLength(), probed.at(e).size);
            QCOMPARE(index.isKeyFrame(e), probed.at(e).key);
        }

        std::unique_ptr<Media::Container> container = Media::createMxfContainer(mxfFileSet(path));
        QVERIFY(container->initialize());
        QCOMPARE(container->frameCount(), probed.size());
        // The container must accept a seek to the first edit unit behind the gap and read the
        // picture that belongs there.
        QVERIFY(container->seek(262));
        const Mem::Section data = container->videoStream(0)->getData();
        QCOMPARE(qint64(data.length()), probed.at(262).size);
    }

    // Uncompressed UYVY from mxfmux, with no coding label and a descriptor that says 4:4:4: ffmpeg
    // reads no picture of it, so GStreamer's own pictures judge it. The frames are the raw ones.
    void uncompressedWithoutLabelMatchesGstreamer()
    {
        const QString path = Testing::MediaFixtures::path(QStringLiteral("mxfmux-uyvy.mxf"));
        QFile raw(Testing::MediaFixtures::path(QStringLiteral("mxfmux-uyvy.raw")));
        QVERIFY(raw.open(QIODevice::ReadOnly));
        const QByteArray frames = raw.readAll();
        // UYVY takes 4 bytes for two pixels, so 2 a pixel: 64 * 48 * 2 = 6144 bytes a frame, and
        // ten frames make 61440. The raw file is checked against that before it serves as the
        // measure.
        const int frameBytes = 64 * 48 * 2;
        QCOMPARE(frames.size(), 10 * frameBytes);
        std::unique_ptr<Media::Container> container = Media::createMxfContainer(mxfFileSet(path));
        QVERIFY(container && container->initialize());
        QCOMPARE(container->encoding().internalName(), QStringLiteral("quicktime uncompressed"));
        // The packing is checked by itself because the descriptor claims 4:4:4. A container that
        // believed it would expect more bytes for each frame than the essence holds.
        QCOMPARE(container->encoding().pixelPacking(), Media::PixelPacking::uyvy422);
        QCOMPARE(container->encoding().frameSize(), Media::FrameSize(64, 48));
        QCOMPARE(container->frameCount(), 10);
        QCOMPARE(readPackets(*container->videoStream(0)).join(), frames);
    }

    // An OP-Atom picture file with its sound file: the sound is read from the other file.
    void opAtomAudioFile()
    {
        const QString audioPath = Testing::MediaFixtures::path(QStringLiteral("pcm-atom.mxf"));
        std::unique_ptr<Media::Container> container = Media::createMxfContainer(
            mxfFileSet(Testing::MediaFixtures::path(QStringLiteral("dnxhr-atom.mxf")), {audioPath}));
        QVERIFY(container->initialize());
        QCOMPARE(container->audioStreamCount(), 1);
        Media::AudioStream* audio = container->audioStream(0);
        QCOMPARE(audio->audioEncoding().internalName(), QStringLiteral("pcm24le"));
        QCOMPARE(audio->frequency(), 48000);
        QVERIFY(container->seek(0));
        QString error;
        const QByteArray expected = Testing::MediaFixtures::ffmpegOutput(
            {QStringLiteral("-i"), audioPath, QStringLiteral("-f"), QStringLiteral("s24le")}, &error);
        // Three bytes make one 24-bit sample of the single channel. An unknown count becomes 0
        // through value_or and fails the comparison.
        QCOMPARE(audio->sampleCount().value_or(0), qint64(expected.size() / 3));
        QCOMPARE(readWholeStream(*audio), expected);
        QVERIFY(container->audioDescriptor(0));
        QVERIFY(container->missingTracks().isEmpty());

        // A sound file that does not open leaves its track missing, said beside the others.
        const QString gone = m_folder.filePath(QStringLiteral("gone-a1.mxf"));
        // The file that does not exist comes first in the list, so it is sound track 1. The second
        // file must open all the same and give the one stream.
        std::unique_ptr<Media::Container> without = Media::createMxfContainer(
            mxfFileSet(Testing::MediaFixtures::path(QStringLiteral("dnxhr-atom.mxf")), {gone, audioPath}));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^UrlOpener: failed to open .*gone-a1"));
        QVERIFY(without->initialize());
        QCOMPARE(without->audioStreamCount(), 1);
        QCOMPARE(without->missingTracks(),
                 QStringList{QStringLiteral("sound track 1 of %1 cannot be read: its file %2 does not open")
                                 .arg(Testing::MediaFixtures::path(QStringLiteral("dnxhr-atom.mxf")), gone)});
    }

    // The descriptor records, made when first asked for, hold what the header metadata read at
    // open gives: the same properties, essence offset and package ids as records made at once.
    void descriptorRecordsMatchTheHeader_data()
    {
        // The number of sound records in the file's header. The OP-Atom picture file has none, so
        // the loop over them does nothing for its row.
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("audioRecords");
        QTest::newRow("mpeg-2 long gop with sound") << "mpeg2-420.mxf" << 1;
        QTest::newRow("dnxhr op-atom") << "dnxhr-atom.mxf" << 0;
        QTest::newRow("d-10") << "d10.mxf" << 1;
    }
    void descriptorRecordsMatchTheHeader()
    {
        QFETCH(QString, file);
        QFETCH(int, audioRecords);
        const QString path = Testing::MediaFixtures::path(file);
        std::unique_ptr<Media::Container> container = Media::createMxfContainer(mxfFileSet(path));
        QVERIFY(container->initialize());
        QFile device(path);
        QVERIFY(device.open(QIODevice::ReadOnly));
        // A second reader on a device of its own parses the header afresh, so the expected records
        // do not pass through the container at all.
        const Mxf::DetailsReader details(&device);
        const Media::VideoDescriptor expected = details.videoDescriptorRecord();
        const std::optional<Media::VideoDescriptor> video = container->videoDescriptor(0);
        QVERIFY(video);
        // Two empty records would also be equal, so the record must be shown to hold data. The
        // package id is checked below for the same reason.
        QVERIFY(video->hasData());
        QCOMPARE(video->toVariant(), expected.toVariant());
        QVERIFY(!video->filePackageId().isEmpty());
        const QList<Media::AudioDescriptor> sound = details.audioDescriptorRecords();
        QCOMPARE(sound.size(), audioRecords);
        for (int i = 0; i < sound.size(); ++i)
            QCOMPARE(container->audioDescriptor(i)->toVariant(), sound.at(i).toVariant());
    }

    // What a stream or packet reader cannot give is a null value with one warning naming the file,
    // never an abort: the clip-wrapped sound of an OP-Atom file has no packets to number, and a
    // reader without an index knows no key frames or display offsets.
    void unanswerableQuestionsGiveNullValues()
    {
        const QString audioPath = Testing::MediaFixtures::path(QStringLiteral("pcm-atom.mxf"));
        std::unique_ptr<Media::Container> container = Media::createMxfContainer(
            mxfFileSet(Testing::MediaFixtures::path(QStringLiteral("dnxhr-atom.mxf")), {audioPath}));
        QVERIFY(container->initialize());
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^Media::OpAtomAudioStream::getPacketByIndex: no packet 3 .*pcm-atom"));
        // Number 3 is an ordinary request elsewhere. Here the sound is one run of samples, so the
        // answer is an empty section and the caller has to look at its length.
        QCOMPARE(container->audioStream(0)->getPacketByIndex(3).length(), 0);

        QFile file(audioPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        Mxf::DumbPacketReader reader(&file, 0, 1000, 100);
        // False and 0 below are also valid answers of a reader that has an index. hasIndex is what
        // lets a caller tell a real answer from a null value.
        QVERIFY(!reader.hasIndex());
        QTest::ignoreMessage(QtWarningMsg,
                             "Mxf::PacketReader::isKeyFrame: no index to tell whether frame 2 is a key frame");
        QVERIFY(!reader.isKeyFrame(2));
        QTest::ignoreMessage(QtWarningMsg,
                             "Mxf::PacketReader::displayOffset: no index to give the display offset of frame 2");
        QCOMPARE(reader.displayOffset(2), 0);
    }

    // A file with sound alone has no picture to open; it is refused instead of opening with no
    // streams.
    void soundOnlyFileIsNoVideoOpen()
    {
        // The file that opAtomAudioFile lists as a sound file stands here as the primary one.
        // Creating the container still succeeds, and the refusal comes from initialize.
        std::unique_ptr<Media::Container> container
            = Media::createMxfContainer(mxfFileSet(Testing::MediaFixtures::path(QStringLiteral("pcm-atom.mxf"))));
        QVERIFY(container);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^Media::MxfContainer::initialize: no streams to read in .*pcm-atom"));
        QVERIFY(!container->initialize());
        // After a refusal the container can still be asked: it counts no frames and gives a null
        // stream instead of one that would fail later.
        QCOMPARE(container->frameCount(), 0);
        QVERIFY(!container->videoStream(0));
    }

    // A file that cannot be read says why: positions and durations are 64-bit in the file, and one
    // that no frame count holds is refused rather than narrowed; every other refusal names its cause.
    void refusalsGiveTheirReason_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QString>("reason");
        // A tag, a length of 8 and a 64-bit position of 0. The rows change the value alone, and
        // the reason must quote the number as the file has it.
        const QByteArray startZero = QByteArray::fromHex("120100080000000000000000");
        QTest::newRow("start position 2^31") << startZero << QByteArray::fromHex("120100080000000080000000")
                                             << "^the start position 2147483648 lies outside the 50 edit units of "
                                                ".*refused\\.mxf$";
        QTest::newRow("start position -2^31") << startZero << QByteArray::fromHex("12010008ffffffff80000000")
                                              << "^the start position -2147483648 lies outside the 50 edit units";
        // The low 32 bits of 2^40 are all zero, so a position narrowed to an int would read as 0
        // and the file would open as if nothing were wrong.
        QTest::newRow("start position 2^40") << startZero << QByteArray::fromHex("120100080000010000000000")
                                             << "^the start position 1099511627776 lies outside";
        // 0x33 is 51, a small number that any int holds. It is refused because the file has 50
        // edit units, not because of its width.
        QTest::newRow("start position past the essence") << startZero << QByteArray::fromHex("120100080000000000000033")
                                                         << "^the start position 51 lies outside the 50 edit units";
        // The duration 0x32, 50, becomes 2^31, one more than the largest frame count an int can
        // hold.
        QTest::newRow("duration 2^31") << QByteArray::fromHex("020200080000000000000032")
                                       << QByteArray::fromHex("020200080000000080000000")
                                       << "^the duration of 2147483648 edit units is more than a clip can hold in "
                                          ".*refused\\.mxf$";
        // Two bytes of the pattern label change to values that name no pattern the reader knows;
        // the label keeps its length.
        QTest::newRow("unknown operational pattern")
            << QByteArray::fromHex("0d01020101010900") << QByteArray::fromHex("0d01020102030900")
            << "^no known operational pattern in .*refused\\.mxf$";
        // The rate is two 32-bit numbers, 25 over 1, and the second becomes 0.
        QTest::newRow("zero edit rate") << QByteArray::fromHex("3f0b00080000001900000001")
                                        << QByteArray::fromHex("3f0b00080000001900000000")
                                        << "^no frame rate in the edit rate of .*refused\\.mxf$";
        // The kind byte of the picture elements goes from 0x15 to 0x17, so the essence holds no
        // picture element, although the descriptor still describes one.
        QTest::newRow("no picture coding")
            << QByteArray::fromHex("060e2b34010201010d01030115") << QByteArray::fromHex("060e2b34010201010d01030117")
            << "^no picture track to read in .*refused\\.mxf$";
    }
    void refusalsGiveTheirReason()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QString, reason);
        QByteArray bytes = fixtureBytes(QStringLiteral("mpeg2-420.mxf"));
        QVERIFY(bytes.contains(from));
        // All matches are changed, so where the header metadata stands more than once no unaltered
        // value is left for the reader to fall back on.
        bytes.replace(from, to);
        const QString path = m_folder.filePath(QStringLiteral("refused.mxf"));
        QVERIFY(writeFile(path, bytes));
        std::unique_ptr<Media::Container> container = Media::createMxfContainer(mxfFileSet(path));
        QVERIFY(container);
        // Which warnings come before the refusal differs between the rows, so they are muted
        // instead of announced. The filter is restored before the first check, since a check that
        // fails returns at once and would leave later cases without their warnings.
        QLoggingCategory::setFilterRules(QStringLiteral("media.*.warning=false"));
        const bool opened = container->initialize();
        QLoggingCategory::setFilterRules(QString());
        QVERIFY(!opened);
        // Patterns without a closing $ have to match the beginning only; the others also fix the
        // file name at the end of the reason.
        QVERIFY2(QRegularExpression(reason).match(container->errorString()).hasMatch(),
                 qPrintable(container->errorString()));
        QVERIFY(!container->videoStream(0));
    }

    // An index edit rate with a zero denominator or numerator has no frames to count: refused.
    void zeroEditRates_data()
    {
        // The numerator and the denominator as two 32-bit numbers: 0x19 over 0, and 0 over 1. They
        // follow the tag and length 3f0b0008 in the file.
        QTest::addColumn<QByteArray>("rate");
        QTest::newRow("25/0") << QByteArray::fromHex("0000001900000000");
        QTest::newRow("0/1") << QByteArray::fromHex("0000000000000001");
    }
    void zeroEditRates()
    {
        QFETCH(QByteArray, rate);
        QFile original(Testing::MediaFixtures::path(QStringLiteral("mpeg2-420.mxf")));
        QVERIFY(original.open(QIODevice::ReadOnly));
        QByteArray bytes = original.readAll();
        const QByteArray item = QByteArray::fromHex("3f0b00080000001900000001");
        QVERIFY(bytes.contains(item));
        bytes.replace(item, QByteArray::fromHex("3f0b0008") + rate);
        const QString path = m_folder.filePath(QStringLiteral("zero-rate.mxf"));
        QVERIFY(writeFile(path, bytes));
        std::unique_ptr<Media::Container> container = Media::createMxfContainer(mxfFileSet(path));
        // The message must come from setFrameRate, so the rate is caught where it is set, before a
        // frame count is derived from it.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^Media::MxfContainer::setFrameRate: refusing edit rate"));
        QVERIFY(!container->initialize());
        QVERIFY(!container->videoStream(0));
    }

    // The name of a row is itself the expected timecode, so renaming a row changes what it tests.
    void timecodes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("10:00:00:00") << "mpeg2-422.mxf";
        QTest::newRow("01:02:03:04") << "mpeg2-420.mxf";
    }
    void timecodes()
    {
        QFETCH(QString, name);
        const QString path = Testing::MediaFixtures::path(name);
        std::unique_ptr<Media::Container> container = Media::createMxfContainer(mxfFileSet(path));
        QVERIFY(container->initialize());
        QCOMPARE(container->startTimecode().toString(), probeTimecode(path));
        // ffprobe and the row's name must both agree. The second guards against a fixture that was
        // made anew with another start: ffprobe and the container would still agree with each
        // other then.
        QCOMPARE(container->startTimecode().toString(), QString::fromLatin1(QTest::currentDataTag()));
    }

    // Seeking lands on the right packet, and decoding starts at the key frame before the group.
    void seekAndGroups()
    {
        const QString path = Testing::MediaFixtures::path(QStringLiteral("mpeg2-422.mxf"));
        const QList<ProbedPacket> probed = probeVideoPackets(path);
        std::unique_ptr<Media::Container> container = Media::createMxfContainer(mxfFileSet(path));
        QVERIFY(container->initialize());
        Media::VideoStream* video = container->videoStream(0);
        QVERIFY(container->seek(20));
        QCOMPARE(qint64(video->getData().length()), probed.at(20).size);
        // getData alone has moved the container on to frame 21, with no consume in between.
        QCOMPARE(container->pos(), 21);
        // The last frame is size - 1, so a seek to the size itself is already out of range, as is
        // -1.
        QVERIFY(!container->seek(probed.size()));
        QVERIFY(!container->seek(-1));
        // Against ffprobe's key flags: decoding starts at the key frame before the group of the
        // frame, and the next group starts at the next key frame.
        QList<int> keys;
        for (int e = 0; e < probed.size(); ++e) {
            if (probed.at(e).key)
                keys.append(e);
        }
        // Three key frames are needed: the last check starts just behind the second and expects
        // the third.
        QVERIFY(keys.size() >= 3);
        // `at` ends as the last key frame not after f and `before` as the one preceding it. With
        // keys at 0, 12 and 24, frame 13 gives 12 and 0, so decoding starts at 0; frame 25 gives
        // 24 and 12, so it starts at 12. Going back one group more covers pictures at the head of
        // an open group, which refer to the group before it.
        for (int f = 0; f < probed.size(); ++f) {
            int before = 0;
            int at = 0;
            for (int k : keys) {
                if (k <= f) {
                    before = at;
                    at = k;
                }
            }
            // In the first group there is no earlier key frame, so the start is 0. A missing
            // answer becomes -1, which no frame can equal.
            QCOMPARE(container->gopStartToDecode(f).value_or(-1), at == 0 ? 0 : before);
        }
        QCOMPARE(container->gopStartAtOrAfter(keys.at(1) + 1), keys.at(2));
    }

    // Cut and corrupted copies fail cleanly or read only what is there: never more packets than the
    // frame count, and a cut copy's packets are the original's, read with the index or by scanning.
    void attackedCopies_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : {"mpeg2-422.mxf", "dnxhr.mxf", "dnxhr-atom.mxf"})
            QTest::newRow(name) << name;
    }
    void attackedCopies()
    {
        QFETCH(QString, name);
        const QString path = Testing::MediaFixtures::path(name);
        QFile original(path);
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray bytes = original.readAll();
        std::unique_ptr<Media::Container> reference = Media::createMxfContainer(mxfFileSet(path));
        QVERIFY(reference->initialize());
        // The packets of the untouched file, read once and kept, since every cut copy is compared
        // with them.
        const QList<QByteArray> originalPackets = readPackets(*reference->videoStream(0));

        QList<QPair<QString, QByteArray>> copies = ReaderTestSupport::attackedCopies(bytes, 200);
        // Fifteen cuts, at 1/16 to 15/16 of the file. The early ones leave little more than the
        // header, the late ones lose the end of the essence and whatever stands behind it.
        for (int k = 1; k < 16; ++k)
            copies.append({QStringLiteral("cut at %1").arg(bytes.size() * k / 16), bytes.left(bytes.size() * k / 16)});
        // Seven copies of the full length, each with 64 bytes of ff written over what was there,
        // so the damage lies in the middle of a file whose other positions still hold.
        for (int k = 1; k < 8; ++k) {
            QByteArray copy = bytes;
            copy.replace(bytes.size() * k / 8, 64, QByteArray(64, '\xff'));
            copies.append({QStringLiteral("garbage at %1").arg(bytes.size() * k / 8), copy});
        }
        const QString copyPath = m_folder.filePath(QStringLiteral("attacked.mxf"));
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\ndefault.warning=false\nmedia.*.warning=false"));
        int opened = 0;
        for (const auto& [what, copy] : copies) {
            QVERIFY(writeFile(copyPath, copy));
            // Each copy is opened both ways, since the path through the index and the scan over
            // element keys are separate code and meet the damage in different places.
            for (bool unindexed : {false, true}) {
                std::unique_ptr<Media::Container> container = Media::createMxfContainer(mxfFileSet(copyPath));
                QVERIFY(container);
                Media::ContainerOptions options;
                options.allowUnindexed = unindexed;
                container->setOptions(options);
                // A refusal is a good result for a damaged copy. What is checked is how a copy
                // that does open behaves.
                if (!container->initialize() || !container->videoStream(0))
                    continue;
                ++opened;
                const QList<QByteArray> packets = readPackets(*container->videoStream(0));
                QVERIFY2(packets.size() <= container->frameCount(), qPrintable(what));
                // Only cut copies go on to the comparison of contents: what is left of them is
                // unchanged, while in the others the pictures themselves may have been
                // overwritten.
                if (!what.startsWith(QLatin1String("cut")))
                    continue;
                // The index is compared with the size first, so a copy that gives more packets
                // than the original fails the check instead of reading past the list.
                for (int i = 0; i < packets.size(); ++i)
                    QVERIFY2(i < originalPackets.size() && packets.at(i) == originalPackets.at(i), qPrintable(what));
            }
        }
        QLoggingCategory::setFilterRules(QString());
        // If every copy were refused, the checks in the loop would never have run; at least one
        // must have opened.
        QVERIFY(opened > 0);
    }

    // Index values far beyond any file (found by fuzzing) are range-checked when read: the file is
    // refused or reads no more frames than it holds, and no position sum leaves its range. Without
    // the durations of the tracks, an index duration near 2^63 once made 2^31 - 1 frames.
    void hostileIndexValues_data()
    {
        // `item` is the tag and length in front of an 8-byte value, or the words "stream offsets",
        // which select the entries of the index array instead.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QByteArray>("value");
        // 2^63 - 1, the largest 64-bit number: adding anything to it leaves the range. Its
        // counterpart below is -(2^63 - 1). The row near 2^31 starts at 2147483632, which fits an
        // int by itself but no longer does once the 50 edit units are added.
        const QByteArray huge = QByteArray::fromHex("7fffffffffffffff");
        const QByteArray negative = QByteArray::fromHex("8000000000000001");
        QTest::newRow("index duration near 2^63") << "mpeg2-420.mxf" << QByteArray::fromHex("3f0d0008") << huge;
        QTest::newRow("negative index duration") << "mpeg2-420.mxf" << QByteArray::fromHex("3f0d0008") << negative;
        QTest::newRow("index start near 2^63") << "mpeg2-420.mxf" << QByteArray::fromHex("3f0c0008") << huge;
        // A gap before the segment that no duration of the tracks bounds.
        QTest::newRow("index start near 2^31")
            << "mpeg2-420.mxf" << QByteArray::fromHex("3f0c0008") << QByteArray::fromHex("000000007ffffff0");
        QTest::newRow("op-atom index duration near 2^63")
            << "mpeg2-atom.mxf" << QByteArray::fromHex("3f0d0008") << huge;
        QTest::newRow("stream offsets near 2^63") << "mpeg2-420.mxf" << QByteArray("stream offsets") << huge;
        QTest::newRow("op-atom negative stream offsets")
            << "mpeg2-atom.mxf" << QByteArray("stream offsets") << negative;
    }
    void hostileIndexValues()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, item);
        QFETCH(QByteArray, value);
        const QString path = Testing::MediaFixtures::path(name);
        const int probed = probeVideoPackets(path).size();
        QByteArray bytes = fixtureBytes(name);
        QVERIFY(probed > 2 && !bytes.isEmpty());
        // The tracks' durations go, so that the index alone counts the frames.
        for (const QByteArray& duration : {QByteArray::fromHex("02020008"), QByteArray::fromHex("30020008")}) {
            // The eight bytes behind tag and length become zero, which stands for a duration not
            // given. Unless these go, they would bound the frame count and hide what the index
            // value does.
            for (int at = bytes.indexOf(duration); at >= 0; at = bytes.indexOf(duration, at + 1))
                bytes.replace(at + 4, 8, QByteArray(8, '\0'));
        }
        // Counts the places changed, so that a pattern missing from the fixture fails the case
        // instead of testing an intact file.
        int patched = 0;
        if (item == "stream offsets") {
            // Every index entry after the first: 11 bytes of flags and offset at least.
            const QByteArray array = QByteArray::fromHex("3f0a");
            for (int at = bytes.indexOf(array); at >= 0 && at + 12 <= bytes.size(); at = bytes.indexOf(array, at + 1)) {
                // Behind the tag and a 2-byte length stand the number of entries at 4 and the size
                // of one at 8, so the entries begin at 12.
                const int count = qFromBigEndian<qint32>(bytes.constData() + at + 4);
                const int size = qFromBigEndian<qint32>(bytes.constData() + at + 8);
                // An entry has three bytes before its 8-byte offset. With entries of 15 bytes,
                // entry 1 starts at 12 + 15 = 27 and its offset at 30. Entry 0 keeps its value,
                // and the bounds keep the writes inside the file when the two tag bytes turn up by
                // chance in other data.
                for (int e = 1; e < count && size >= 11 && at + 12 + (e + 1) * size <= bytes.size(); ++e, ++patched)
                    bytes.replace(at + 12 + e * size + 3, 8, value);
            }
        } else {
            for (int at = bytes.indexOf(item); at >= 0; at = bytes.indexOf(item, at + 1), ++patched)
                bytes.replace(at + item.size(), 8, value);
        }
        QVERIFY(patched > 0);
        const QString copy = m_folder.filePath(QStringLiteral("hostile-index.mxf"));
        QVERIFY(writeFile(copy, bytes));
        QLoggingCategory::setFilterRules(QStringLiteral("default.warning=false\nmedia.*.warning=false"));
        std::unique_ptr<Media::Container> container = Media::createMxfContainer(mxfFileSet(copy));
        const bool opened = container->initialize() && container->videoStream(0);
        QLoggingCategory::setFilterRules(QString());
        // Refusing the file is one of the two accepted results; the checks below are for the
        // other.
        if (!opened)
            return;
        const int frames = container->frameCount();
        QVERIFY2(frames <= probed, qPrintable(QString::number(frames)));
        // The first, a middle and the last frame. The next group may start at `frames` itself,
        // which means that none follows, while the frame to decode from must never lie behind the
        // one asked for.
        for (int frame : {0, frames / 2, frames - 1}) {
            QVERIFY(container->gopStartAtOrAfter(frame) <= frames);
            QVERIFY(container->gopStartToDecode(frame).value_or(0) <= frame);
        }
        QVERIFY(readPackets(*container->videoStream(0)).size() <= frames);
    }

    // A stream starts at the origin of its own track, found by the track number that its element
    // key carries. In ffmpeg's files a component's index names its track only by chance (a system
    // item comes first in the edit unit, the timecode track first in the package): here the tracks
    // come in another order and the sound track's origin is moved to 3.
    void trackOriginsFollowElementKeys_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("rawFormat");
        // The bytes of sound in one edit unit: 1920 mono samples of 2 or 3 bytes, so 3840 or 5760.
        QTest::addColumn<int>("frameBytes");
        QTest::newRow("mpeg-2 file, 16-bit sound") << "mpeg2-420.mxf"
                                                   << "s16le" << 1920 * 2;
        QTest::newRow("dnxhr file, 24-bit sound") << "dnxhr.mxf"
                                                  << "s24le" << 1920 * 3;
    }
    void trackOriginsFollowElementKeys()
    {
        QFETCH(QString, name);
        QFETCH(QString, rawFormat);
        QFETCH(int, frameBytes);
        QByteArray bytes = fixtureBytes(name);
        // The file package's first track (the timecode, with its sequence and component) moves
        // behind the others, just before the essence container data: tracks in another order.
        const QByteArray trackKey = QByteArray::fromHex("060e2b34025301010d01010101013b00");
        // The four positions are found one after the other and must come in this order; only then
        // does the stretch from the first track to the second hold exactly the timecode track with
        // its sets.
        const int filePackage = bytes.indexOf(QByteArray::fromHex("060e2b34025301010d01010101013700"));
        const int timecodeTrack = bytes.indexOf(trackKey, filePackage);
        const int videoTrack = bytes.indexOf(trackKey, timecodeTrack + 1);
        const int containerData = bytes.indexOf(QByteArray::fromHex("060e2b34025301010d01010101012300"));
        QVERIFY(filePackage > 0 && timecodeTrack > filePackage && videoTrack > timecodeTrack
                && containerData > videoTrack);
        const QByteArray timecodeBlock = bytes.mid(timecodeTrack, videoTrack - timecodeTrack);
        // Insert first, then remove: the new place lies behind the old one, so inserting there
        // leaves `timecodeTrack` valid. The total length stays the same, so the sizes in the
        // partition pack and everything behind the header still fit.
        bytes.insert(containerData, timecodeBlock);
        bytes.remove(timecodeTrack, timecodeBlock.size());
        const QByteArray soundKey = QByteArray::fromHex("060e2b34010201010d01030116010300");
        QVERIFY(bytes.contains(soundKey));
        // A track's number equals the last four bytes of its element key. Looking for tag 4804
        // with those bytes finds the sound track wherever it stands in the package.
        const int track = bytes.indexOf(QByteArray::fromHex("48040004") + soundKey.right(4));
        QVERIFY(track > 0);
        const int origin = bytes.indexOf(QByteArray::fromHex("4b020008"), track);
        // The origin must lie within 200 bytes of the track number, or the match would belong to
        // some later track.
        QVERIFY(origin > track && origin < track + 200);
        bytes.replace(origin + 4, 8, bigEndian(qint64(3)));
        const QString path = m_folder.filePath(QStringLiteral("sound-origin.mxf"));
        QVERIFY(writeFile(path, bytes));

        std::unique_ptr<Media::Container> container = Media::createMxfContainer(mxfFileSet(path));
        QVERIFY(container->initialize());
        QVERIFY(container->seek(0));
        QString error;
        const QByteArray samples = Testing::MediaFixtures::ffmpegOutput(
            {QStringLiteral("-i"), Testing::MediaFixtures::path(name), QStringLiteral("-map"), QStringLiteral("0:a"),
             QStringLiteral("-f"), rawFormat},
            &error);
        QVERIFY2(!samples.isEmpty(), qPrintable(error));
        // The stream's frame 0 is the file's edit unit 3; the picture keeps its own origin, 0.
        QCOMPARE(readPackets(*container->audioStream(0)).join(), samples.mid(3 * frameBytes));
        QCOMPARE(container->frameCount(), probeVideoPackets(Testing::MediaFixtures::path(name)).size());
    }

    // The sound elements of an ffmpeg file made into SMPTE 436 ANC data elements, each carrying its
    // frame number: one data stream whose frames give their packets, also after a seek.
    void ancDataStream()
    {
        QByteArray bytes = fixtureBytes(QStringLiteral("mpeg2-420.mxf"));
        const QByteArray soundKey = QByteArray::fromHex("060e2b34010201010d01030116010300");
        // Byte 12 of the key tells the kind of element; with 0x17 instead of 0x16 the element
        // counts as data, and the last four bytes stay the same.
        QByteArray dataKey = soundKey;
        dataKey[12] = 0x17;
        // The ranges are collected while the elements still have their sound key, and one list
        // serves for all 50, because the loop replaces values by others of the same length.
        const QList<QPair<int, int>> values = valuesOfKey(bytes, soundKey);
        QCOMPARE(values.size(), 50);
        for (int frame = 0; frame < values.size(); ++frame) {
            const auto& [start, length] = values.at(frame);
            const QByteArray element = ancElement(bigEndian(quint32(frame)));
            // The element is filled up with zeros to the length its KLV already states, so neither
            // that length nor a later position has to change.
            QVERIFY(element.size() <= length);
            bytes.replace(start, length, element + QByteArray(length - element.size(), '\0'));
        }
        bytes.replace(soundKey, dataKey);
        const QString path = m_folder.filePath(QStringLiteral("anc.mxf"));
        QVERIFY(writeFile(path, bytes));

        std::unique_ptr<Media::Container> container = Media::createMxfContainer(mxfFileSet(path));
        QVERIFY(container->initialize());
        QCOMPARE(container->audioStreamCount(), 0);
        QCOMPARE(container->dataStreamCount(), 1);
        Media::DataStream* data = container->dataStream(0);
        QCOMPARE(data->dataKind(), 300);
        QCOMPARE(data->frameCount(), 50);
        QVERIFY(container->seek(0));
        const auto packetOf
            = [](int frame) { return Media::FrameData(10, 1, 1, 1, 1, 0, 0x61, 0x01, bigEndian(quint32(frame))); };
        for (int frame = 0; frame < 50; ++frame) {
            // The position is checked before each read, so a read has to move the stream on by
            // exactly one frame.
            QCOMPARE(data->pos(), frame);
            const Media::FrameDataList list = data->readFrameData();
            QCOMPARE(list.kind(), 300);
            QCOMPARE(list.packets(), QList<Media::FrameData>{packetOf(frame)});
        }
        // Reading past the last frame gives an empty list, and the seek that follows must bring
        // the stream back into use.
        QVERIFY(data->readFrameData().isEmpty());
        QVERIFY(container->seek(20));
        QCOMPARE(data->readFrameData().packets(), QList<Media::FrameData>{packetOf(20)});
    }

    // A picture descriptor labelled ARRI RAW: the file opens and counts its frames, but the stream
    // hands out no essence, which this platform cannot decode.
    void arriRawFile()
    {
        QByteArray bytes = fixtureBytes(QStringLiteral("dnxhr.mxf"));
        const int coding = bytes.indexOf(QByteArray::fromHex("32010010"));
        QVERIFY(coding > 0);
        // The value behind the tag 3201 and its length 0x0010 is a 16-byte label and is replaced
        // by one of the same size. The essence itself stays as it was, so the frames can still be
        // counted.
        bytes.replace(coding + 4, 16, QByteArray::fromHex("060e2b340401010d0f01020201010100"));
        const QString path = m_folder.filePath(QStringLiteral("arri.mxf"));
        QVERIFY(writeFile(path, bytes));

        std::unique_ptr<Media::Container> container = Media::createMxfContainer(mxfFileSet(path));
        QVERIFY(container->initialize());
        QCOMPARE(container->encoding().internalName(), QStringLiteral("arri_raw"));
        QCOMPARE(container->frameCount(),
                 probeVideoPackets(Testing::MediaFixtures::path(QStringLiteral("dnxhr.mxf"))).size());
        QVERIFY(container->seek(2));
        // The warning is due at the first read, not at the opening or the seek, which must both
        // succeed.
        QTest::ignoreMessage(QtWarningMsg, "Media::MxfArriRawVideoStream::data: not available on this OS (yet)");
        QCOMPARE(container->videoStream(0)->getData().length(), 0);
    }

    // The Sony custom pattern, made from an ffmpeg file's header metadata (which ffmpeg cannot
    // write): an 8-byte run-in, the pattern's label, and essence in chunks of 50 frames, a picture
    // and a sound element each. Positions follow from the first two chunks; a duration beyond
    // what the file holds lists no chunk outside it.
    void sonyCustomChunks_data()
    {
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<int>("chunks");
        // 160 frames in chunks of 50 are 3.2 chunks, so the fourth is only partly used but still
        // listed. The second row's duration would call for millions of chunks, and the list must
        // still end with the four the file holds.
        QTest::newRow("160 frames, 4 chunks") << qint64(160) << 4;
        QTest::newRow("a duration far beyond the file") << qint64(0x7fffffff) << 4;
    }
    void sonyCustomChunks()
    {
        QFETCH(qint64, duration);
        QFETCH(int, chunks);
        const QByteArray original = fixtureBytes(QStringLiteral("mpeg2-420.mxf"));
        const QByteArray headerKey = QByteArray::fromHex("060e2b34020501010d01020101020400");
        QVERIFY(original.startsWith(headerKey));
        // The start and length of the partition pack's value; the numbers added to `first` below
        // are the places of fields within that value.
        const QPair<int, int> pack = valuesOfKey(original, headerKey).first();
        // The header partition runs to ffmpeg's first body partition.
        const int body = original.indexOf(QByteArray::fromHex("060e2b34020501010d01020101030400"));
        QVERIFY(body > pack.first);
        QByteArray header = original.left(body);
        // Footer and index are gone; the pattern label (in the pack and the preface) is Sony's.
        header.replace(pack.first + 24, 8, bigEndian(qint64(0)));
        header.replace(pack.first + 40, 8, bigEndian(qint64(0)));
        const QByteArray op1a = QByteArray::fromHex("060e2b34040101010d01020101010900");
        QVERIFY(header.count(op1a) >= 1);
        // Both labels have 16 bytes, so the positions taken from the original stay valid in the
        // changed header.
        header.replace(op1a, QByteArray::fromHex("060e2b34040101010d01020140010900"));
        // Every track, sequence and clip duration.
        const QByteArray fifty = QByteArray::fromHex("02020008") + bigEndian(qint64(50));
        QVERIFY(header.contains(fifty));
        header.replace(fifty, QByteArray::fromHex("02020008") + bigEndian(duration));
        const QByteArray pictureKey = QByteArray::fromHex("060e2b34010201010d01030115010500");
        const QByteArray soundKey = QByteArray::fromHex("060e2b34010201010d01030116010300");
        // The length is always written as 0x83 and three bytes: mid(1) drops the top byte of the
        // 32-bit number, so 1000 becomes 00 03 e8, and a value must stay below 2^24 bytes. The
        // stated return type makes the result a QByteArray of its own before the temporaries go.
        const auto klv = [](const QByteArray& key, const QByteArray& value) -> QByteArray {
            return key + char(0x83) + bigEndian(quint32(value.size())).mid(1) + value;
        };
        QByteArray bytes = QByteArrayLiteral("RUN-IN..") + header;
        // The letter names the chunk: a to d for the pictures, A to D for the sound. A picture
        // takes 16 + 4 + 1000 = 1020 bytes and its sound 420, so chunks follow each other every
        // 1440 bytes.
        for (int k = 0; k < 4; ++k)
            bytes += klv(pictureKey, QByteArray(1000, char('a' + k))) + klv(soundKey, QByteArray(400, char('A' + k)));
        // The footer, whose position the packs give counted from the end of the run-in; its previous
        // partition is the header.
        const qint64 footerAt = bytes.size() - 8;
        // The footer's pack starts as a copy of the header's. Then its own position at 8, the
        // previous partition at 16 and the footer position at 24 are set, and the 32 bytes from 32
        // on are cleared, as this partition carries neither metadata nor index nor essence.
        QByteArray footer = header.mid(pack.first, pack.second);
        footer.replace(8, 8, bigEndian(footerAt));
        footer.replace(16, 8, bigEndian(qint64(0)));
        footer.replace(24, 8, bigEndian(footerAt));
        footer.replace(32, 32, QByteArray(32, '\0'));
        bytes += klv(QByteArray::fromHex("060e2b34020501010d01020101040400"), footer);
        // The header's pack now gets the footer position too. It lies 8 bytes further on in
        // `bytes` than in the header alone, because of the run-in.
        bytes.replace(8 + pack.first + 24, 8, bigEndian(footerAt));
        const QString path = m_folder.filePath(QStringLiteral("sony.mxf"));
        QVERIFY(writeFile(path, bytes));

        std::unique_ptr<Media::Container> container = Media::createMxfContainer(mxfFileSet(path));
        // The class is chosen when the container is created, so the label must have been found
        // behind the run-in before initialize is called.
        QVERIFY(dynamic_cast<Media::OpSonyCustomContainer*>(container.get()));
        QVERIFY(container->initialize());
        // The frame count follows the stated duration even where the file holds fewer chunks; the
        // limit shows in the number of packets below.
        QCOMPARE(container->frameCount(), int(duration));
        QCOMPARE(container->audioStreamCount(), 1);
        Media::AudioStream* audio = container->audioStream(0);
        QCOMPARE(audio->audioEncoding().internalName(), QStringLiteral("alaw"));
        Media::VideoStream* video = container->videoStream(0);
        QVERIFY(container->seek(0));
        QCOMPARE(readPackets(*video).size(), chunks);
        // Frame 120 is in chunk 2, whose first frame starts its decoding.
        QVERIFY(container->seek(120));
        QCOMPARE(video->getData().toByteArray(), QByteArray(1000, 'c'));
        QCOMPARE(audio->getData().toByteArray(), QByteArray(400, 'C'));
        QCOMPARE(container->gopStartToDecode(120), std::optional<int>(100));
        QVERIFY(!container->seek(int(duration)));
        QVERIFY(!container->seek(-1));
        // A stream whose frame 0 is the file's frame 30: frame 120 is then in chunk 3 and starts it.
        auto* sony = dynamic_cast<Media::MxfSonyCustomVideoStream*>(video);
        QVERIFY(sony);
        // Frame 120 of the stream is now frame 120 + 30 = 150 of the file, the first of chunk 3,
        // and counted back it is 150 - 30 = 120.
        sony->setStartOffset(30);
        QVERIFY(sony->seek(120));
        QCOMPARE(video->getData().toByteArray(), QByteArray(1000, 'd'));
        QCOMPARE(sony->gopStartToDecode(120), std::optional<int>(120));
        // -30 is the file's frame 0 and so the lowest frame that can be reached; -31 would lie
        // before the file.
        QVERIFY(sony->seek(-30));
        QVERIFY(!sony->seek(-31));
    }

    // Layouts ffmpeg does not write, made from its files: a run-in before the header, the OP1b
    // label, an open incomplete header. Each opens with the same encoding and the same packets.
    void otherLayouts_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::newRow("run-in") << "run-in";
        QTest::newRow("op1b") << "op1b";
        QTest::newRow("open incomplete header") << "open header";
    }
    void otherLayouts()
    {
        QFETCH(QString, layout);
        const QString originalPath = Testing::MediaFixtures::path(QStringLiteral("mpeg2-422.mxf"));
        QByteArray bytes = fixtureBytes(QStringLiteral("mpeg2-422.mxf"));
        if (layout == QLatin1String("run-in")) {
            // All essence moves back by 3000 bytes while the positions written in the file stay as
            // they were, so the reader has to find the header and count from there.
            bytes.prepend(QByteArray(3000, '\x5a'));
        } else if (layout == QLatin1String("op1b")) {
            const QByteArray op1a = QByteArray::fromHex("060e2b34040101010d01020101010900");
            QVERIFY(bytes.count(op1a) >= 2);
            // One byte of the label changes, in every place it occurs, and its length stays the
            // same.
            bytes.replace(op1a, QByteArray::fromHex("060e2b34040101010d01020101020900"));
        } else {
            QVERIFY(bytes.startsWith(QByteArray::fromHex("060e2b34020501010d01020101020400")));
            // This byte of the header partition's key tells its state: 04 is closed and complete,
            // 01 open and incomplete. Only the key changes; the metadata behind it is still all
            // there.
            bytes[14] = 0x01;
        }
        const QString path = m_folder.filePath(QStringLiteral("layout.mxf"));
        QVERIFY(writeFile(path, bytes));

        std::unique_ptr<Media::Container> reference = Media::createMxfContainer(mxfFileSet(originalPath));
        QVERIFY(reference->initialize());
        std::unique_ptr<Media::Container> container = Media::createMxfContainer(mxfFileSet(path));
        QVERIFY(container->initialize());
        QCOMPARE(container->encoding().internalName(), reference->encoding().internalName());
        QCOMPARE(container->frameCount(), reference->frameCount());
        QCOMPARE(container->audioStreamCount(), 2);
        // Lists are compared, not joined bytes, so each packet must also begin and end where it
        // does in the original.
        QCOMPARE(readPackets(*container->videoStream(0)), readPackets(*reference->videoStream(0)));
        QCOMPARE(container->startTimecode().toString(), QStringLiteral("10:00:00:00"));
    }

    // OP-Atom data files: one that does not open is skipped, one without an index gives an empty
    // stream that lets the container seek.
    void opAtomDataFiles()
    {
        const QString notMxf = m_folder.filePath(QStringLiteral("not-mxf.bin"));
        // 4000 times the letter x: a file that opens and can be read but holds no key anywhere.
        QVERIFY(writeFile(notMxf, QByteArray(4000, 'x')));
        MediaFileSet set = mxfFileSet(Testing::MediaFixtures::path(QStringLiteral("dnxhr-atom.mxf")));
        set.setData(
            {QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("missing.mxf"))), QUrl::fromLocalFile(notMxf)});
        std::unique_ptr<Media::Container> container = Media::createMxfContainer(set);
        QLoggingCategory::setFilterRules(QStringLiteral("default.warning=false"));
        const bool initialized = container->initialize();
        QLoggingCategory::setFilterRules(QString());
        QVERIFY(initialized);
        // Two files were given and one stream is expected. The origin checked below shows that it
        // belongs to the file that opened.
        QCOMPARE(container->dataStreamCount(), 1);
        Media::DataStream* data = container->dataStream(0);
        QCOMPARE(data->origin().url(), QUrl::fromLocalFile(notMxf));
        QCOMPARE(data->frameCount(), 0);
        // A stream without frames must not make the container refuse a seek that the picture
        // stream can follow.
        QVERIFY(container->seek(3));
        QVERIFY(data->readFrameData().isEmpty());
    }

    // Clip-wrapped OP1a, made from OP-Atom picture files relabelled OP1a: one KLV holds every edit
    // unit and the index gives offsets inside its value, constant-size (DNxHR, DV) or entry by
    // entry (MPEG-2). The same packets as the OP-Atom container gives.
    void clipWrappedOp1a_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : {"dnxhr-atom.mxf", "dv-atom.mxf", "mpeg2-atom.mxf"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void clipWrappedOp1a()
    {
        QFETCH(QString, name);
        QByteArray bytes = fixtureBytes(name);
        const QByteArray labelStart = QByteArray::fromHex("060e2b34040101");
        const QByteArray opAtomTail = QByteArray::fromHex("0d01020110");
        int relabelled = 0;
        for (int at = bytes.indexOf(opAtomTail); at >= 0; at = bytes.indexOf(opAtomTail, at + 1)) {
            // The five bytes looked for stand at offset 8 of a 16-byte label, so its start is 8
            // bytes back. The seven bytes compared there leave out the eighth, so any version of
            // the label matches, while the same five bytes inside other data are passed over.
            // Below 8 there is no room for a label's start.
            if (at < 8 || bytes.mid(at - 8, labelStart.size()) != labelStart)
                continue;
            bytes.replace(at - 8, 16, QByteArray::fromHex("060e2b34040101010d01020101010900"));
            ++relabelled;
        }
        // The label stands both in a partition pack and in the header metadata; if only one place
        // were changed, the two would contradict each other.
        QVERIFY(relabelled >= 2);
        const QString path = m_folder.filePath(QStringLiteral("clip-op1a-") + name);
        QVERIFY(writeFile(path, bytes));

        std::unique_ptr<Media::Container> reference
            = Media::createMxfContainer(mxfFileSet(Testing::MediaFixtures::path(name)));
        QVERIFY(reference->initialize());
        std::unique_ptr<Media::Container> container = Media::createMxfContainer(mxfFileSet(path));
        QVERIFY(container->initialize());
        QCOMPARE(container->encoding().internalName(), reference->encoding().internalName());
        QCOMPARE(container->frameCount(), reference->frameCount());
        QCOMPARE(container->videoStreamCount(), reference->videoStreamCount());
        QCOMPARE(container->audioStreamCount(), reference->audioStreamCount());
        for (int s = 0; s < container->videoStreamCount(); ++s) {
            const QList<QByteArray> packets = readPackets(*container->videoStream(s));
            QCOMPARE(packets.size(), reference->frameCount());
            // The comparison with the OP-Atom container is packet by packet, so the offsets inside
            // the one large KLV must cut the pictures at the same places.
            QCOMPARE(packets, readPackets(*reference->videoStream(s)));
            // After a seek to 1 the rest must be the same list without its first packet: a seek
            // has to go to an offset inside the value, not to the start of a KLV.
            QVERIFY(container->seek(1));
            QCOMPARE(readPackets(*container->videoStream(s)), packets.mid(1));
        }
        for (int s = 0; s < container->audioStreamCount(); ++s) {
            const QByteArray samples = readPackets(*container->audioStream(s)).join();
            QVERIFY(!samples.isEmpty());
            QCOMPARE(samples, readPackets(*reference->audioStream(s)).join());
        }
    }

private:
    // Gives the first component whose key is that of a picture element, or -1 if there is none,
    // which callers check before using it. The index must have been built, since its components
    // come from there.
    static int videoComponent(Mxf::Index& index)
    {
        for (int c = 0; c < index.componentCount(); ++c) {
            if (Mxf::Key::isPictureElement(index.getComponentKey(c)))
                return c;
        }
        return -1;
    }

    // Deletes itself with all copies when the test object goes. Some copies carry the name of the
    // fixture they come from, so only the folder in the path tells the two apart.
    QTemporaryDir m_folder;
};

} // namespace MxfContainerTests

using MxfContainerTests::MxfContainerTest;
// The using declaration above lets the class be named here without its namespace. The .moc file
// included behind it holds the meta-object code, which a class with Q_OBJECT needs when it is
// defined in a source file rather than a header.
RIZIVE_TEST(MxfContainerTest)
#include "MxfContainerTest.moc"
