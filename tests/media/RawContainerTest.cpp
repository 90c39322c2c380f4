/*
 * Opens folders that hold one file per frame as a video container and checks which files count as
 * frames, what the stream hands out, and how seeks and failures behave. Most tests build a file
 * set from a folder URL, initialise a container, which scans the folder, and then read packets
 * with getData() and consume(). Expected warnings are announced to QtTest before the call that
 * logs them. The H.264 tests need ffmpeg-made fixtures, and one of them runs ffprobe.
 */
#include "media/reader/rawfolder/RawContainer.h"

#include "media/reader/GeneralReader.h"
#include "media/reader/rawfolder/RawVideoStream.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLatin1Char>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>
#include <QtTest/QTest>

namespace RawContainerFixtures {

// Takes a URL and not a path, so a test can also pass one that is no local file. The container
// type is set outright, as a folder has no suffix to tell it by.
MediaFileSet rawFolder(const QUrl& url)
{
    MediaFileSet files;
    files.setPrimary(url);
    files.setContainerType(FileType::fromSuffix("quarn-raw-dir"));
    return files;
}

// Both ends are included, and numbers are padded to eight digits: frameNames(3, 3) is just
// "00000003".
QStringList frameNames(int first, int last)
{
    QStringList names;
    for (int i = first; i <= last; ++i)
        names << QString("%1").arg(i, 8, 10, QLatin1Char('0'));
    return names;
}

} // namespace RawContainerFixtures

using namespace RawContainerFixtures;

class RawContainerTest : public QObject
{
    Q_OBJECT

private slots:
    // When this fails QtTest runs none of the tests, so absent fixtures give one clear message.
    void initTestCase()
    {
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
    }

    // Folders of names: the frames counted and the warnings of the scan.
    void folders_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("extraFiles");
        QTest::newRow("a hundred frames and notes") << frameNames(0, 99) + QStringList{"notes.txt"} << 100 << 1;
        // Numbering has to start at 0; ten files from 1 on count as no frames at all.
        QTest::newRow("no frame 0") << frameNames(1, 10) << 0 << 0;
        // Frame 2 is absent, and the count is 0, not the two frames before the gap.
        QTest::newRow("a gap") << frameNames(0, 1) + frameNames(3, 3) << 0 << 0;
        // A frame name is exactly eight decimal digits, so the seven-digit, nine-digit and
        // lettered names are each reported as extra.
        QTest::newRow("seven and nine digits")
            << frameNames(0, 2) + QStringList{"0000000", "000000001", "0000000a"} << 3 << 3;
        QTest::newRow("empty") << QStringList() << 0 << 0;
    }
    void folders()
    {
        QFETCH(QStringList, names);
        QFETCH(int, frames);
        QFETCH(int, extraFiles);
        Testing::TemporaryFolder folder;
        for (const QString& name : names) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Each file holds its own name, so the packet read later tells which file it came
            // from.
            file.write(name.toLatin1());
        }
        // One call covers one message, so there is a call for each extra file; too few warnings
        // would fail the test.
        for (int i = 0; i < extraFiles; ++i)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^RawDir: ignoring extra file"));
        if (frames == 0)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^RawDir: missing frames"));
        Media::RawContainer container(rawFolder(QUrl::fromLocalFile(folder.path())));
        // A folder without usable frames still initialises and has its one video stream, which is
        // simply at its end.
        QVERIFY(container.initialize());
        QCOMPARE(container.frameCount(), frames);
        QCOMPARE(container.videoStreamCount(), 1);
        Media::VideoStream* stream = container.videoStream(0);
        for (int i = 0; i < frames; ++i) {
            const Mem::Section data = stream->getData();
            QCOMPARE(data.toByteArray(), frameNames(i, i).first().toLatin1());
            stream->consume(data.length());
        }
        // After the last frame, or at once when there are none, the data is empty.
        QCOMPARE(stream->getData().length(), 0);
    }

    // ffmpeg's H.264 frames, one file each: the packets are the files in order, and together they
    // are the stream ffprobe reads back.
    void h264Frames()
    {
        const QDir frames(Testing::MediaFixtures::path("h264frames"));
        const QStringList names = frames.entryList(QDir::Files, QDir::Name);
        // Padded names sort in the order of their numbers, so sorting by name gives the frame
        // order.
        QCOMPARE(names, frameNames(0, 9));
        Media::RawContainer container(rawFolder(QUrl::fromLocalFile(frames.path())));
        QVERIFY(container.initialize());
        QCOMPARE(container.frameCount(), 10);
        QCOMPARE(container.clipName(), QString("h264frames"));
        // Each property logs its warning when it is asked for, so the announcement stands right
        // before the getter.
        QTest::ignoreMessage(QtWarningMsg, "TODO assuming h264");
        QCOMPARE(container.encoding().internalName(), QString("h264"));
        QTest::ignoreMessage(QtWarningMsg, "TODO assuming 25/1");
        QCOMPARE(container.frameRate().toRationalString(), QString("25/1"));
        QTest::ignoreMessage(QtWarningMsg, "TODO Raw Container displayAspectRatio");
        QCOMPARE(container.displayAspectRatio(), std::optional<Media::AspectRatio>(Media::AspectRatio()));
        // The frame asked for comes back as its own starting point, even 17, which lies past the
        // ten frames.
        QCOMPARE(container.gopStartToDecode(17), std::optional<int>(17));
        QCOMPARE(container.audioStreamCount(), 0);

        Media::VideoStream* stream = container.videoStream(0);
        QCOMPARE(stream->origin(), Media::StreamOrigin(QUrl::fromLocalFile(frames.path()), 0));
        QByteArray all;
        for (const QString& name : names) {
            QFile file(frames.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const Mem::Section data = stream->getData();
            QVERIFY(data.toByteArray() == file.readAll());
            all += data.toByteArray();
            // A decoder may take a packet in parts.
            stream->consume(data.length() / 2);
            // Taking the rest by subtraction makes odd lengths come out right: 101 bytes are
            // consumed as 50 and 51.
            stream->consume(data.length() - data.length() / 2);
        }
        QCOMPARE(stream->getData().length(), 0);

        Testing::TemporaryFolder scratch;
        QFile joined(scratch.filePath("joined.h264"));
        QVERIFY(joined.open(QIODevice::WriteOnly));
        joined.write(all);
        // Closing writes out what QFile still buffers; ffprobe could otherwise read a truncated
        // stream.
        joined.close();
        QProcess probe;
        // With -count_frames ffprobe decodes the stream to count its frames, so the joined packets
        // must be decodable and not merely the right length.
        probe.start("ffprobe",
                    {"-v", "error", "-count_frames", "-show_entries", "stream=nb_read_frames,width,height", "-of",
                     "json", joined.fileName()});
        QVERIFY(probe.waitForFinished(60000));
        const QJsonObject stream0 = QJsonDocument::fromJson(probe.readAllStandardOutput())
                                        .object()
                                        .value("streams")
                                        .toArray()
                                        .first()
                                        .toObject();
        // ffprobe writes this count as a JSON string but the width as a number, hence the two
        // different conversions.
        QCOMPARE(stream0.value("nb_read_frames").toString(), QString("10"));
        QCOMPARE(stream0.value("width").toInt(), 64);
    }

    // Seeks position the stream at a frame and drop what was held; packet numbers are frame numbers.
    void seeks()
    {
        const QDir frames(Testing::MediaFixtures::path("h264frames"));
        Media::RawContainer container(rawFolder(QUrl::fromLocalFile(frames.path())));
        QVERIFY(container.initialize());
        Media::VideoStream* stream = container.videoStream(0);
        // Reading first leaves frame 0 held and unconsumed, so the seek to 7 has something to
        // drop.
        QVERIFY(stream->getData().length() > 0);
        // Forward, backward, to the last frame and to the first.
        for (const int frame : {7, 2, 9, 0}) {
            QVERIFY(container.seek(frame));
            QCOMPARE(container.pos(), frame);
            QFile file(frames.filePath(frameNames(frame, frame).first()));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray expected = file.readAll();
            QVERIFY(stream->getData().toByteArray() == expected);
            // The position advances as soon as the packet is fetched, before any of it is
            // consumed.
            QCOMPARE(container.pos(), frame + 1);
            QVERIFY(stream->getPacketByIndex(frame).toByteArray() == expected);
        }
        // The nearest positions outside the valid range of 0 to 9.
        for (const int outside : {-1, 10}) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^RawStream: seek to non-existent position"));
            QVERIFY(!container.seek(outside));
        }
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^RawContainer::seekAudio: cannot seek the audio of .* to sample 0$"));
        // There is no audio stream, so even sample 0 cannot be reached.
        QVERIFY(!container.seekAudio(0));
    }

    // A frame file that goes away after the scan ends the stream there.
    void vanishedFrame()
    {
        Testing::TemporaryFolder folder;
        for (const QString& name : frameNames(0, 2)) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("frame");
        }
        Media::RawContainer container(rawFolder(QUrl::fromLocalFile(folder.path())));
        QVERIFY(container.initialize());
        // Removed only after initialize(), so the scan has already counted the file as a frame.
        QVERIFY(QFile::remove(folder.filePath("00000001")));
        Media::VideoStream* stream = container.videoStream(0);
        stream->consume(stream->getData().length());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^RawDir: couldn't open"));
        // Frame 2 is still on disk, but the stream does not skip ahead to it.
        QCOMPARE(stream->getData().length(), 0);
    }

    void unusableUrls()
    {
        Media::RawContainer web(rawFolder(QUrl("http://127.0.0.1/frames")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^RawContainer: not a file url"));
        QVERIFY(!web.initialize());
        // A container that failed to initialise offers no stream.
        QCOMPARE(web.videoStreamCount(), 0);
        Testing::TemporaryFolder folder;
        // The temporary folder is new, so nothing called "gone" exists in it.
        Media::RawContainer missing(rawFolder(QUrl::fromLocalFile(folder.filePath("gone"))));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^RawContainer: doesn't exist:"));
        QVERIFY(!missing.initialize());

        const std::unique_ptr<Media::Reader> reader = Media::Reader::create(rawFolder(QUrl::fromLocalFile("/x")));
        // The cast gives null both for no reader and for one of another class, so this one check
        // covers both.
        QVERIFY(dynamic_cast<Media::GeneralReader*>(reader.get()));
    }
};

RIZIVE_TEST(RawContainerTest)
#include "RawContainerTest.moc"
