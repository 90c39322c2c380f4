/*
 * Feeds the shell's drag and drop functions with made-up marks, clips, log entries and files, and
 * compares what comes back. Slots ending in _data fill a table, and the slot of the same name then
 * runs once for each row. One fixture, built before the first test, supplies the clips to the
 * tests that need them. Settings that reach beyond a test (external drags, message handler,
 * logging rules, command line) are put back after use, while the devices monitor, once made,
 * serves the remaining rows.
 */
#include "MetaDataPanelsFixture.h"
#include "browser/shell/DozorodRoutingSupport.h"
#include "browser/shell/PlayerDragData.h"
#include "core/cmdline/CommandLineParser.h"
#include "database/query/DatabaseUtil.h"
#include "database/query/Queries.h"
#include "devices/monitor/DevicesMonitor.h"
#include "interchange/DragSettings.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/panels/StillPreview.h"
#include "tests/interchange/DragOutFixture.h"

#include <QtCore/QBuffer>
#include <QtCore/QDataStream>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QLoggingCategory>
#include <QtCore/QMessageLogContext>
#include <QtCore/QMimeData>
#include <QtCore/QSize>
#include <QtCore/QtEndian>
#include <QtCore/QtMessageHandler>
#include <QtTest/QTest>

#include <memory>

namespace DozorodDropsTests {

// At 25 frames a second the frame field runs from 0 to 24, so 00:59:59:24 is the last frame before
// 01:00:00:00.
const Media::FrameRate dropsPal(25, 1, false);

// The fill is needed because a new QImage holds undefined pixels. The dots on the middle row make
// the picture uneven, so a shifted or cropped copy compares unequal.
QImage dropsPicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    for (int x = 0; x < width; x += 4)
        picture.setPixel(x, height / 2, qRgb(250, 200, 0));
    return picture;
}

// The statements logged while the queries ran, with query logging on.
QStringList* dropsStatements = nullptr;
// Holds what qInstallMessageHandler returned, so that messages can be passed on and the handler
// put back afterwards.
QtMessageHandler dropsPreviousHandler = nullptr;
// Passes each message on, captured or not, so the test log and QTest's own message checks still
// see it. With no list set it only forwards.
void dropsCaptureStatements(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (dropsStatements && qstrcmp(context.category, "database.query") == 0)
        dropsStatements->append(text);
    dropsPreviousHandler(type, context, text);
}

} // namespace DozorodDropsTests

using namespace DozorodDropsTests;

// What reaches the main window from the player: the drag of its clip (the interchange file and the
// marks with the picture, decoded back from the bytes), a dropped log entry's in time read from the
// database, the clip of a chunked recording that holds a time, and files dropped from a device.
class DozorodDropsTest : public QObject
{
    Q_OBJECT

private slots:
    // A failure here keeps QTest from running any of the tests, so they can rely on the fixture
    // being there.
    void initTestCase()
    {
        f = std::make_unique<DragOutSupport::Fixture>();
        QVERIFY2(f->problem().isEmpty(), qPrintable(f->problem()));
        m_database = BrowserTest::useTestDatabase(QStringLiteral("corvanel"));
    }
    void cleanupTestCase() { f.reset(); }
    // QTest calls this after each row, even one that a failed check ended early, so the row that
    // turns external drags off can't affect the next.
    void cleanup() { setAllowExternalDrags(true); }

    void marksRoundTrip_data()
    {
        QTest::addColumn<int>("clipId");
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QSize>("picture");
        // 300 by 169 is the size a 16:9 picture takes at 300 wide: 300 * 9 / 16 = 168.75, rounded
        // up.
        QTest::newRow("clip with its picture") << 58001 << "10:00:00:03"
                                               << "10:00:01:10" << QSize(300, 169);
        QTest::newRow("local clip without picture") << -1 << "00:59:59:24"
                                                    << "01:00:00:00" << QSize();
        // The picture follows the times in the bytes, so null times must still be written in a
        // form the reader can step over to reach it.
        QTest::newRow("null marks") << 7 << QString() << QString() << QSize(300, 2);
    }
    void marksRoundTrip()
    {
        QFETCH(int, clipId);
        QFETCH(QString, in);
        QFETCH(QString, out);
        QFETCH(QSize, picture);
        Shell::ClipMarkInOut marks;
        marks.clipId = clipId;
        marks.in = Media::Timecode::fromSimpleString(in, dropsPal);
        marks.out = Media::Timecode::fromSimpleString(out, dropsPal);
        // A default QSize is -1 by -1 and so not valid; the picture then stays null and its size
        // compares as 0 by 0 on both sides.
        if (picture.isValid())
            marks.picture = dropsPicture(picture.width(), picture.height());
        // 58001 is 0xE291, so the bytes start 00 00 E2 91; the id -1 gives FF FF FF FF, which
        // reads back right only as a signed int.
        const QByteArray bytes = Shell::encodeClipMarkInOut(marks);
        // The layout other programs read: the id as a big-endian int, then the in timecode's hours.
        QCOMPARE(qFromBigEndian<qint32>(bytes.constData()), clipId);
        // The id takes bytes 0 to 3, so the hours start at offset 4: 00 00 00 0A for 10 o'clock.
        QCOMPARE(qFromBigEndian<qint32>(bytes.constData() + 4), marks.in.hours());
        Shell::ClipMarkInOut read;
        QVERIFY(Shell::decodeClipMarkInOut(bytes, &read));
        QCOMPARE(read.clipId, clipId);
        QCOMPARE(read.in, marks.in);
        QCOMPARE(read.out, marks.out);
        QCOMPARE(read.picture.size(), marks.picture.size());
        // QImage's comparison also looks at the format, and a decoded PNG may come back in another
        // one than RGB32, so it is converted first.
        if (!marks.picture.isNull())
            QCOMPARE(read.picture.convertToFormat(QImage::Format_RGB32), marks.picture);
    }

    // Every cut through the bytes and a picture that claims a huge size are refused before anything is
    // decoded; the reader never returns part of the data.
    void damagedMarksAreRefused()
    {
        Shell::ClipMarkInOut marks;
        marks.clipId = 58001;
        marks.in = Media::Timecode(10, 0, 0, 3, dropsPal);
        marks.out = Media::Timecode(10, 0, 1, 10, dropsPal);
        marks.picture = dropsPicture(300, 169);
        const QByteArray bytes = Shell::encodeClipMarkInOut(marks);
        // The start of the PNG signature finds the picture without the test having to know how
        // long the marks before it are.
        const int pictureAt = bytes.indexOf("\x89PNG");
        QVERIFY(pictureAt > 0);
        // The cuts leave nothing, part of the id, the id alone, and so on into the picture. The
        // last takes off 12 bytes, the length of a PNG's closing IEND chunk.
        for (int cut :
             {0, 3, 4, 20, pictureAt - 2, pictureAt, pictureAt + 10, pictureAt + 30, int(bytes.size()) - 12}) {
            Shell::ClipMarkInOut read;
            // A value the bytes don't hold: if it is still there after the refusal, the decoder
            // left the caller's marks alone.
            read.clipId = 99;
            QVERIFY2(!Shell::decodeClipMarkInOut(bytes.left(cut), &read), qPrintable(QString::number(cut)));
            QCOMPARE(read.clipId, 99);
        }
        QByteArray huge = bytes;
        // In a PNG the width follows the 8 signature bytes, the 4-byte chunk length and the 4-byte
        // name IHDR, hence offset 16. The height behind it stays 169.
        qToBigEndian<quint32>(100000, huge.data() + pictureAt + 16);
        Shell::ClipMarkInOut read;
        // The changed width also breaks the header's checksum. Expecting this message, whose
        // absence fails the test, proves that the size was the reason for the refusal.
        QTest::ignoreMessage(QtWarningMsg, "decodeClipMarkInOut: picture of 100000 x 169 refused");
        QVERIFY(!Shell::decodeClipMarkInOut(huge, &read));
        QByteArray notPng = bytes;
        notPng[pictureAt + 1] = 'X';
        QVERIFY(!Shell::decodeClipMarkInOut(notPng, &read));
    }

    // The whole clip gives its master interchange file, a marked range a sub clip file of that range;
    // with a player the marks and its picture (300 wide) travel too, without one only the file.
    void dragOfThePlayersClip_data()
    {
        // Marks are counted in frames from the clip's start, and -1 stands for a mark that isn't
        // set.
        QTest::addColumn<int>("markInFrame");
        QTest::addColumn<int>("markOutFrame");
        QTest::addColumn<bool>("player");
        QTest::addColumn<bool>("externalDrags");
        QTest::newRow("whole clip") << -1 << -1 << true << true;
        QTest::newRow("marked range") << 5 << 12 << true << true;
        QTest::newRow("no player") << 5 << 12 << false << true;
        QTest::newRow("external drags off: marks only") << -1 << -1 << true << false;
    }
    void dragOfThePlayersClip()
    {
        QFETCH(int, markInFrame);
        QFETCH(int, markOutFrame);
        QFETCH(bool, player);
        QFETCH(bool, externalDrags);
        setAllowExternalDrags(externalDrags);
        const Quarn::ClipPtr clip = f->clip(QStringLiteral("prores"));
        QVERIFY(clip);
        const Media::Timecode start = clip->startTimecode();
        const Media::Timecode end = clip->endTimecode();
        clip->setTimecodeIn(markInFrame < 0 ? Media::Timecode() : start.addFrames(markInFrame), Quarn::SourceLocal);
        clip->setTimecodeOut(markOutFrame < 0 ? Media::Timecode() : start.addFrames(markOutFrame), Quarn::SourceLocal);
        // A clip without marks is expected to travel with its own start and end, not with null
        // times.
        const Media::Timecode in = markInFrame < 0 ? start : start.addFrames(markInFrame);
        const Media::Timecode out = markOutFrame < 0 ? end : start.addFrames(markOutFrame);

        Testing::StillPreview preview(dropsPicture(640, 360));
        const std::unique_ptr<QMimeData> mime = Shell::playerDragMimeData(clip, player ? &preview : nullptr);
        QVERIFY(mime);
        if (externalDrags) {
            QCOMPARE(mime->urls().size(), 1);
            const QString path = mime->urls().constFirst().toLocalFile();
            QFile file(path);
            // Opening the file here shows that it is already written when the mime data is
            // returned, before any drop.
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            const QByteArray document = file.readAll();
            // The master clip's document spans the media; the range's lasts from its in to its out.
            QVERIFY(document.contains("<name>dragout-prores</name>"));
            const bool whole = markInFrame < 0;
            QVERIFY(
                document.contains(whole ? "<ismasterclip>TRUE</ismasterclip>" : "<ismasterclip>FALSE</ismasterclip>"));
            // The out frame belongs to the range, hence the + 1: marks 5 and 12 give 12 - 5 + 1 =
            // 8 frames.
            const int frames = whole ? f->probe(QStringLiteral("prores")).frames : markOutFrame - markInFrame + 1;
            // The line break and indent before the rate tie the match to a duration at that place
            // in the document, not just any with the same number.
            QVERIFY(document.contains("<duration>" + QByteArray::number(frames) + "</duration>\n        <rate>"));
        } else {
            QVERIFY(!mime->hasUrls());
        }
        // The type is spelled out here but taken from clipMarkInOutMimeType() below, so renaming
        // it in the shell alone fails the test.
        QCOMPARE(mime->hasFormat(QStringLiteral("application/clip.mark.in.out")), player);
        if (player) {
            Shell::ClipMarkInOut marks;
            QVERIFY(Shell::decodeClipMarkInOut(mime->data(Shell::clipMarkInOutMimeType()), &marks));
            QCOMPARE(marks.clipId, 58001);
            QCOMPARE(marks.in, in);
            QCOMPARE(marks.out, out);
            QCOMPARE(marks.picture.size(), QSize(300, 169));
        }
        QVERIFY(!Shell::playerDragMimeData(Quarn::ClipPtr(), &preview));
        // The log entry test asks the fixture for this same clip, so both marks are cleared again.
        clip->setTimecodeIn(Media::Timecode(), Quarn::SourceLocal);
        clip->setTimecodeOut(Media::Timecode(), Quarn::SourceLocal);
    }

    // A log entry's time in a later chunk of a recording is found in that chunk's clip.
    void chunkHoldingTheTime_data()
    {
        QTest::addColumn<int>("frame");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("expected");
        // The rows take both chunks to be equally long. With 50 frames each, the first holds 0 to
        // 49, the second 50 to 99, and 100 lies past the recording.
        const int frames = f->probe(QStringLiteral("chunk-0")).frames;
        QTest::newRow("first chunk's start") << 0 << "mov"
                                             << "chunk-0";
        QTest::newRow("first chunk's last frame") << frames - 1 << "mov"
                                                  << "chunk-0";
        QTest::newRow("second chunk's first frame") << frames << "mov"
                                                    << "chunk-1";
        QTest::newRow("second chunk's last frame") << 2 * frames - 1 << "mov"
                                                   << "chunk-1";
        QTest::newRow("past the recording") << 2 * frames << "mov" << QString();
        // Frame 1 lies inside the first chunk, so only the extension can rule the clip out.
        QTest::newRow("other extension") << 1 << "mxf" << QString();
    }
    void chunkHoldingTheTime()
    {
        QFETCH(int, frame);
        QFETCH(QString, extension);
        QFETCH(QString, expected);
        if (!f->hasDatabase())
            QSKIP("no database server");
        const Quarn::ClipPtr first = f->clip(QStringLiteral("chunk-0"));
        const Quarn::ClipPtrList clips = first->chunkGroupClips(Quarn::Load::Queued);
        QCOMPARE(clips.size(), 2);
        // The offset counts from the first chunk's start even for times in the second, as the
        // chunks' timecodes run on.
        const Quarn::ClipPtr found
            = Shell::clipHoldingTimecode(clips, extension, first->startTimecode().addFrames(frame));
        QCOMPARE(found ? found->name() : QString(), expected.isEmpty() ? QString() : "dragout-" + expected);
    }

    // The entry id is bound to the statement; the time is read in the clip's video rate, and an
    // entry the database lacks still gives an entry, with the null time.
    void droppedLogEntryReadsItsInTime_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("stored time") << "10:00:01:05"
                                     << "10:00:01:05";
        QTest::newRow("no row") << QString() << QString();
        QTest::newRow("placeholder text") << "--:--:--:--" << QString();
    }
    void droppedLogEntryReadsItsInTime()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        if (!m_database)
            QSKIP("no database server");
        // Static, so it keeps counting across rows: they use 73001, 73002 and 73003, and the row
        // that inserts nothing doesn't meet another row's entry.
        static int entryId = 73000;
        ++entryId;
        if (!stored.isEmpty())
            QVERIFY(executeQuery(QStringLiteral("INSERT INTO corvanel.logging (entry_id, in_time) VALUES (?, ?)"),
                                 QStringLiteral("corvanel"), {entryId, stored}));
        const Quarn::ClipPtr clip = f->clip(QStringLiteral("prores"));
        QStringList statements;
        dropsStatements = &statements;
        // The capture is undone in reverse order straight after the call. Keep checks out of this
        // stretch: a failing one would return early and leave the handler with a pointer to a list
        // that is gone.
        dropsPreviousHandler = qInstallMessageHandler(dropsCaptureStatements);
        QLoggingCategory::setFilterRules(QStringLiteral("database.query.debug=true"));
        DatabaseUtil::setDebugQueries(true);
        const Logging::LogListEntry entry = Shell::droppedLogEntry(clip, entryId);
        DatabaseUtil::setDebugQueries(false);
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(dropsPreviousHandler);
        dropsStatements = nullptr;

        QCOMPARE(entry.logEntryID(), entryId);
        QCOMPARE(entry.inTime(), Media::Timecode::fromSimpleString(expected, clip->videoEssenceData().frameRate()));
        QCOMPARE(entry.inTime().isNull(), expected.isEmpty());
        const QStringList reads = statements.filter(QStringLiteral("SELECT in_time"));
        // Without this check the loop below would pass with no statement captured at all.
        QVERIFY(!reads.isEmpty());
        for (const QString& read : reads) {
            QVERIFY2(read.contains(QStringLiteral("entry_id = ?")), qPrintable(read));
            QVERIFY2(read.contains(QStringLiteral("QVariant(int, %1)").arg(entryId)), qPrintable(read));
        }
    }

    // Files on a folder named with "fakedevices" go to device ingest only when they are media the
    // program opens itself: not an audio-only MXF essence, not a file of an unknown type.
    void filesDroppedFromADevice_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("onDevice");
        QTest::addColumn<bool>("forDevice");
        QTest::newRow("video on the card") << "CONTENTS/VIDEO/0001AB.MXF" << true << true;
        QTest::newRow("mov on the card") << "clip.mov" << true << true;
        // Has the video row's extension apart from its case, so the extension alone can't decide.
        QTest::newRow("audio-only mxf essence") << "CONTENTS/AUDIO/0001ABA01.mxf" << true << false;
        QTest::newRow("unknown type") << "notes.txt" << true << false;
        QTest::newRow("media off any device") << "clip.mov" << false << false;
    }
    void filesDroppedFromADevice()
    {
        QFETCH(QString, file);
        QFETCH(bool, onDevice);
        QFETCH(bool, forDevice);
        // Static because the monitor is set up only once: the later rows must use the same card
        // folder it was given.
        static Testing::TemporaryFolder folder;
        const QString card = folder.filePath(QStringLiteral("card"));
        const QString loose = folder.filePath(QStringLiteral("loose"));
        if (!DevicesMonitor::existingInstance()) {
            QVERIFY(QDir().mkpath(card));
            QCOMPARE(
                CommandLineParser::instance()->parse({QStringLiteral("rizive"), QStringLiteral("--fakedevices"), card}),
                CommandLineParser::Result::Ok);
            QVERIFY(devicesMonitor()->deviceForDir(QDir(card)));
            // The monitor knows the card by now, so the option is cleared before other code reads
            // the command line.
            CommandLineParser::instance()->resetParsedValues();
        }
        const QString path = QDir(onDevice ? card : loose).filePath(file);
        // Opening a file for writing doesn't create its folders.
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        // The file stays empty, so the expected answers can't depend on its contents.
        QFile touched(path);
        QVERIFY(touched.open(QIODevice::WriteOnly));
        touched.close();
        // Checked first, so that a refusal on the next line is due to the file and not to an
        // unrecognised card.
        QCOMPARE(devicesMonitor()->deviceForFile(path) != nullptr, onDevice);
        QCOMPARE(Shell::isDeviceMediaFile(path), forDevice);
    }

private:
    std::unique_ptr<DragOutSupport::Fixture> f;
    // Stays false until initTestCase has reached the database; the log entry test is skipped
    // without it.
    bool m_database = false;
};

RIZIVE_TEST(DozorodDropsTest)
#include "DozorodDropsTest.moc"
