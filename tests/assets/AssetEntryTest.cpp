#include "assets/entry/AssetEntry.h"

#include "AssetsFixture.h"
#include "assets/entry/EntryPictures.h"
#include "records/base/ResourceLocation.h"
#include "records/essence/ImageEssenceData.h"
#include "records/file/BackupLocationData.h"
#include "testing/TestRegistry.h"
#include "testing/records/ClipBuilder.h"

#include <QtCore/QBuffer>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QIODevice>
#include <QtCore/QLatin1Char>
#include <QtCore/QRegularExpression>
#include <QtCore/QSize>
#include <QtCore/QTime>
#include <QtCore/QUuid>
#include <QtTest/QTest>

namespace AssetEntryTestData {

// The two times differ so that a test can tell which one a row answers with: a clip row gives this
// one for created(), while file and image rows give the modified time. Fixed UTC values keep the
// comparison independent of the machine's time zone.
const QDateTime fileCreated(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC);
const QDateTime fileModified(QDate(2024, 3, 2), QTime(9, 30), Qt::UTC);

// Locations made for one file share their ids and differ only in space and path, which is what the
// tests for distinct directories and spaces rely on.
Quarn::LocationData location(int fileId, const QString& space, const QString& path)
{
    return Quarn::LocationData(fileId, fileId + 1, false, space, QUuid(), QString(), path);
}

Quarn::BackupLocationData backup(int type, const QStringList& tapes)
{
    Quarn::BackupLocationData record;
    record.setBackupType(type);
    record.setTapes(tapes);
    return record;
}

// A file record with locations on two spaces, a gone one, and backups on tape, disk and neither.
Quarn::FileLocationData fileLocation(int fileId, const FileType& type, const QString& path)
{
    // Each call gives two live locations, one gone location and three backups. The counts expected
    // in locationSets and clipLocationsOncePerFile follow from these numbers, so a change here
    // changes them too.
    Quarn::FileLocationData record;
    record.fileData().setFileID(fileId);
    record.fileData().setType(type);
    record.fileData().setCreated(fileCreated);
    record.fileData().setModified(fileModified);
    record.fileData().setFileSize(4096);
    record.setLocations({location(fileId, QStringLiteral("Main"), QStringLiteral("news/") + path),
                         location(fileId, QStringLiteral("Archive"), QStringLiteral("news/") + path)});
    // The gone location reuses the space Main but has a directory of its own. A list of
    // directories that includes it therefore shows "old/", while a list of spaces gains no new
    // name.
    record.setGoneLocations({location(fileId, QStringLiteral("Main"), QStringLiteral("old/") + path)});
    // Only the tape backup carries names. The other two have empty tape lists, so any text shown
    // for them has to come from their type.
    record.setBackupLocations({backup(Quarn::BackupLocationData::Tape, {"T1", "T2"}),
                               backup(Quarn::BackupLocationData::Disk, {}),
                               backup(Quarn::BackupLocationData::Unknown, {})});
    return record;
}

// A clip of 1920 x 1080 video in an MXF file, with scene, take, tape and project.
Quarn::ClipData clipRecord(int clipId, bool withVideo)
{
    Quarn::ClipData record = AssetsTest::clipRecord(clipId);
    record.metadata().setScene(QStringLiteral("12"));
    record.metadata().setTake(QStringLiteral("3"));
    record.capture().setTape(QStringLiteral("TAPE-1"));
    record.capture().setProject(QStringLiteral("Evening"));
    // This is a copy, so the changes below reach the record only through setVideoEssences. The
    // base record must already hold a video essence, since first() needs a list that isn't empty.
    Quarn::VideoEssenceData video = record.videoEssences().first();
    video.setSize(Media::FrameSize(1920, 1080));
    video.setFileLocation(fileLocation(Testing::ClipIds::file(clipId), FileType::mxf(), QStringLiteral("clip.mxf")));
    if (withVideo) {
        record.setVideoEssences({video});
    } else {
        // Without video the same file hangs on an audio essence instead, so the clip still has a
        // file with dates, locations and backups. Clip 72 gets the audio essence id 600072.
        Quarn::AudioEssenceData audio;
        audio.setEssenceID(clipId + 600000);
        audio.setFileLocation(video.fileLocation());
        record.setVideoEssences({});
        record.setAudioEssences({audio});
    }
    // Comes after the last setter, so that it covers all the changes made above.
    record.clearSetFields();
    return record;
}

// Pictures that keep what the entry asked for.
class RecordingPictures : public Assets::EntryPictures
{
public:
    // One entry per call of decoratedThumbnail, holding the arguments that the test looks at; the
    // thumbnail and the ownership value are not kept.
    struct Call
    {
        int flags = 0;
        QColor color;
        bool marked = false;
        bool isSequence = false;
    };
    // The recorder object is handed over to EntryPictures as a unique_ptr, so the test keeps no
    // handle to it. A static list stays reachable through the class name, but it also outlives
    // each data row and has to be cleared before use.
    static inline QList<Call> calls;

    QPixmap decoratedThumbnail(const QPixmap& thumbnail, int statusFlags, const QColor& color, bool marked,
                               bool isSequence, int ownership) override
    {
        calls.append({statusFlags, color, marked, isSequence});
        // The qualified call runs the base class drawing, so the entry receives a real picture
        // whose size can be checked. Without the qualifier the method would call itself without
        // end.
        return EntryPictures::decoratedThumbnail(thumbnail, statusFlags, color, marked, isSequence, ownership);
    }
};

} // namespace AssetEntryTestData

// The values that list columns ask of an entry: their sources per row kind, the caches and their
// drop when the asset changes, the location sets and the pictures.
class AssetEntryTest : public QObject
{
    Q_OBJECT

private slots:
    // Follows one clip row through its columns, then checks durations at the edges: a clip of a
    // single frame and a log row inside the clip.
    void clipColumns()
    {
        AssetsTest::Fixture f;
        AssetEntry entry(Quarn::Clip::clipForRecord(AssetEntryTestData::clipRecord(71, true)));
        QCOMPARE(entry.fileType(), QStringLiteral("mxf"));
        QCOMPARE(entry.frameWidth(), 1920);
        QCOMPARE(entry.frameHeight(), 1080);
        // 1920 x 1080 reduces to 16:9, as both sides divide by 120.
        QCOMPARE(entry.aspectRatio(), Media::AspectRatio(16, 9, true));
        QCOMPARE(entry.scene(), QStringLiteral("12"));
        QCOMPARE(entry.take(), QStringLiteral("3"));
        QCOMPARE(entry.tape(), QStringLiteral("TAPE-1"));
        QCOMPARE(entry.project(), QStringLiteral("Evening"));
        QCOMPARE(entry.created(), AssetEntryTestData::fileCreated);
        QCOMPARE(entry.modified(), AssetEntryTestData::fileModified);
        QCOMPARE(entry.inTime(), AssetsTest::tc(10, 0, 0, 0));
        // The clip's end time is its last frame: 250 frames last ten seconds, not one frame more.
        QCOMPARE(entry.outTime(), AssetsTest::tc(10, 0, 9, 24));
        // The end is inclusive, so the duration is end minus start plus one frame. At 25 frames
        // per second the last frame is number 249, or 9 x 25 + 24, which gives 250 frames or ten
        // seconds.
        QCOMPARE(entry.duration(), AssetsTest::tc(0, 0, 10, 0));
        // A clip that ends where it starts holds that one frame.
        Quarn::ClipData oneFrameRecord = AssetEntryTestData::clipRecord(72, true);
        Quarn::VideoEssenceData oneFrameVideo = oneFrameRecord.videoEssences().first();
        oneFrameVideo.setTimecodeEnd(oneFrameVideo.timecodeStart());
        oneFrameRecord.setVideoEssences({oneFrameVideo});
        QCOMPARE(AssetEntry(Quarn::Clip::clipForRecord(oneFrameRecord)).duration(), AssetsTest::tc(0, 0, 0, 1));

        // A log row shares the clip but brings its own in and out times, which take the place of
        // the clip's. From frame 0 to frame 9 of the same second, both included, makes ten frames.
        AssetEntry logRow(entry.clip, 5, QStringLiteral("log"), AssetsTest::tc(10, 0, 1, 0),
                          AssetsTest::tc(10, 0, 1, 9), QString(), QString());
        QCOMPARE(logRow.inTime(), AssetsTest::tc(10, 0, 1, 0));
        QCOMPARE(logRow.duration(), AssetsTest::tc(0, 0, 0, 10));
    }

    // With no video essence the sizes are -1 rather than 0, and the format, codec and aspect ratio
    // are the default or empty values. The row must still answer instead of reading the first
    // element of an empty list.
    void clipWithoutVideo()
    {
        AssetsTest::Fixture f;
        AssetEntry entry(Quarn::Clip::clipForRecord(AssetEntryTestData::clipRecord(72, false)));
        QCOMPARE(entry.frameWidth(), -1);
        QCOMPARE(entry.frameHeight(), -1);
        QCOMPARE(entry.frameFormat(), Media::FrameFormat());
        QVERIFY(entry.videoCodec().isEmpty());
        QCOMPARE(entry.aspectRatio(), Media::AspectRatio());
        // The default ratio compared above counts as a display ratio, so callers can't use
        // isDisplayRatio() to tell that a clip has no video.
        QVERIFY(entry.aspectRatio().isDisplayRatio());
        // The audio file stands in for the missing video file.
        QCOMPARE(entry.modified(), AssetEntryTestData::fileModified);
    }

    void formatName_data()
    {
        // The column types must match what formatName fetches. Plain literals streamed into a row
        // are stored as QString, which suits the second column.
        QTest::addColumn<FileType>("type");
        QTest::addColumn<QString>("format");
        QTest::newRow("op-atom file") << FileType::mxfOpAtom() << "mxf (OpAtom)";
        QTest::newRow("mxf file") << FileType::mxf() << "mxf (Op1a)";
        // Types other than the two MXF kinds appear in capitals here, while fileType() gives "mov"
        // in small letters for the same type.
        QTest::newRow("other file") << FileType::mov() << "MOV";
        QTest::newRow("no type") << FileType() << "";
    }

    void formatName()
    {
        QFETCH(FileType, type);
        AssetsTest::Fixture f;
        // The suffix in "a.x" matches none of the types, so the expected text has to come from the
        // type in the record and not from the path.
        AssetEntry entry(Quarn::File::fileFromData(AssetEntryTestData::fileLocation(73, type, QStringLiteral("a.x"))));
        QTEST(entry.formatName(), "format");
    }

    // File and image rows must answer alike when they stand on the same file record, and stay
    // empty for the columns that only a clip can fill.
    void fileAndImageRows()
    {
        AssetsTest::Fixture f;
        const Quarn::FileLocationData record
            = AssetEntryTestData::fileLocation(74, FileType::mov(), QStringLiteral("f.mov"));
        Quarn::ImageEssenceData imageRecord;
        imageRecord.setEssenceID(75);
        imageRecord.setFileLocation(record);
        // Both entries are built from one record, which lets a single loop hold the expectations
        // for the two kinds.
        QList<AssetEntry> entries{AssetEntry(Quarn::File::fileFromData(record)),
                                  AssetEntry(Quarn::Image::imageFromData(imageRecord))};
        for (AssetEntry& entry : entries) {
            // Unlike a clip row, these rows report the modified time as their creation time; the
            // record's earlier created time is not shown.
            QCOMPARE(entry.created(), AssetEntryTestData::fileModified);
            QCOMPARE(entry.modified(), AssetEntryTestData::fileModified);
            QCOMPARE(entry.fileSize(), qint64(4096));
            QCOMPARE(entry.fileType(), QStringLiteral("mov"));
            // This list counts files, not places: the one file has two live locations, yet the
            // size is 1.
            QCOMPARE(entry.fileLocations().size(), 1);
            QCOMPARE(entry.primaryFileLocation().fileID(), 74);
            QVERIFY(entry.scene().isEmpty());
            QVERIFY(entry.inTime().isNull());
            QVERIFY(entry.duration().isNull());
        }
    }

    // Each list holds distinct texts gathered over the file's places. They are sorted first, so
    // the checks say nothing about the order in which the entry returns them.
    void locationSets()
    {
        AssetsTest::Fixture f;
        AssetEntry entry(Quarn::Clip::clipForRecord(AssetEntryTestData::clipRecord(76, true)));
        QStringList directories = entry.locationDirectories();
        directories.sort();
        // Two live locations under "news/" and the gone one under "old/" make two directories, so
        // gone places count here.
        QCOMPARE(directories, QStringList({"news/", "old/"}));
        QStringList spaces = entry.mediaSpaceNames();
        spaces.sort();
        QCOMPARE(spaces, QStringList({"Archive", "Main"}));
        QStringList backups = entry.backupNames();
        backups.sort();
        // The backup of neither kind counts as a disk, and each text comes once.
        QCOMPARE(backups, QStringList({"Disk", "T1", "T2"}));
    }

    // Essences that share a file must not repeat its locations. The video and the first audio
    // essence both use the file of clip 80, and the second audio essence uses file 81.
    void clipLocationsOncePerFile()
    {
        AssetsTest::Fixture f;
        Quarn::ClipData record = AssetEntryTestData::clipRecord(80, true);
        Quarn::AudioEssenceData sameFile;
        sameFile.setEssenceID(1);
        sameFile.setFileLocation(record.videoEssences().first().fileLocation());
        Quarn::AudioEssenceData otherFile;
        otherFile.setEssenceID(2);
        otherFile.setFileLocation(AssetEntryTestData::fileLocation(81, FileType::mov(), QStringLiteral("a.mov")));
        record.setAudioEssences({sameFile, otherFile});
        const AssetEntry entry(Quarn::Clip::clipForRecord(record));
        const QList<Quarn::LocationData> locations = entry.locations();
        // Two distinct files with two live locations each make 4; counting per essence would give
        // 6. The video's file comes first and the file found only through audio comes last.
        QCOMPARE(locations.size(), 4);
        QCOMPARE(locations.first().fileID(), Testing::ClipIds::file(80));
        QCOMPARE(locations.last().fileID(), 81);
        // One gone location for each of the two files.
        QCOMPARE(entry.goneLocations().size(), 2);
        QVERIFY(entry.archiveLocations().isEmpty());

        const AssetEntry fileRow(
            Quarn::File::fileFromData(AssetEntryTestData::fileLocation(82, FileType::mov(), QStringLiteral("f.mov"))));
        QCOMPARE(fileRow.locations().size(), 2);
        // An entry with no asset behind it answers with an empty list.
        QVERIFY(AssetEntry().locations().isEmpty());

        // The expectation has to be set before the call that logs. The test fails if the warning
        // never comes, so this also proves that a null target is reported.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("Entry::connectValueChanged - no target for connection to"));
        // The leading 1 is the code that Qt's SLOT macro puts in front of a slot signature.
        entry.connectValueChanged(nullptr, "1onValue(Quarn::Field)");
    }

    // Values that come from the asset must be read again after it changes, while pictures already
    // set on the entry stay. The first reads of scene, name and directories come before the
    // change, so that there is something to go stale.
    void changeDropsCachesButKeepsPictures()
    {
        AssetsTest::Fixture f;
        const Quarn::ClipPtr clip = Quarn::Clip::clipForRecord(AssetEntryTestData::clipRecord(77, true));
        AssetEntry entry(clip);
        QCOMPARE(entry.scene(), QStringLiteral("12"));
        const QString name = entry.name();
        QVERIFY(!entry.locationDirectories().isEmpty());
        entry.setThumbnailPixmap(QPixmap(4, 4));
        entry.setDecoratedPixmap(QPixmap(20, 4));
        // The change is made on the clip and not through the entry, so the entry has to notice by
        // itself that its stored scene "12" is out of date.
        clip->setScene(QStringLiteral("13"), Quarn::SourceLocal);
        QVERIFY(clip->changeCount() > 0);
        QCOMPARE(entry.scene(), QStringLiteral("13"));
        QVERIFY(!entry.thumbnailPixmap().isNull());
        QVERIFY(!entry.decoratedPixmap().isNull());
        QCOMPARE(entry.name(), name);
    }

    // A picture given by name is loaded from the file service on first use, and the name is then
    // emptied, so later calls make no further request.
    void namedThumbnailIsFetchedOnce()
    {
        AssetsTest::Fixture f;
        QImage picture(8, 6, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        // The picture is encoded in memory; the buffer must be open for writing before save() can
        // put the PNG bytes into the array.
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        f.standIn.answerBytes(
            "GET", QLatin1Char('/') + ResourceLocation::filePath(ResourceLocation::Images, QStringLiteral("log.png")),
            200, png, "image/png");
        const Quarn::ClipPtr clip = Quarn::Clip::clipForRecord(AssetEntryTestData::clipRecord(78, true));
        AssetEntry entry(clip, 5, QStringLiteral("log"), Media::Timecode(), Media::Timecode(), QString(),
                         QStringLiteral("log.png"));
        // A copy starts without the thumbnail name, even though the source has not fetched its
        // picture yet.
        const AssetEntry copy(entry);
        QVERIFY(copy.thumbnailName().isEmpty());

        // Counted just before the first fetch, so that requests made while building the clip and
        // the entry don't disturb the comparison.
        const int before = f.standIn.requestCount();
        QCOMPARE(entry.thumbnail().size(), QSize(8, 6));
        QVERIFY(entry.thumbnailName().isEmpty());
        entry.thumbnail();
        QCOMPARE(f.standIn.requestCount(), before + 1);
    }

    void pictureDecorations_data()
    {
        // The kind picks the constructor used in pictureDecorations: 0 wraps a file, 1 a clip with
        // two numbers, 2 a clip with a text, a timecode and a color.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<bool>("colored");
        QTest::newRow("clip") << 0 << false << false;
        QTest::newRow("log entry") << 1 << true << false;
        QTest::newRow("marker") << 2 << false << true;
    }

    void pictureDecorations()
    {
        QFETCH(int, kind);
        AssetsTest::Fixture f;
        // Installed before the first pixmap() call, as only drawing done after this point is
        // recorded.
        Assets::EntryPictures::setInstance(std::make_unique<AssetEntryTestData::RecordingPictures>());
        AssetEntryTestData::RecordingPictures::calls.clear();
        const Quarn::FileLocationData record
            = AssetEntryTestData::fileLocation(79, FileType::mov(), QStringLiteral("f.mov"));
        Quarn::FilePtr file = Quarn::File::fileFromData(record);
        const Quarn::ClipPtr clip = Quarn::Clip::clipForRecord(AssetEntryTestData::clipRecord(79, true));
        AssetEntry entry = kind == 0 ? AssetEntry(file)
            : kind == 1              ? AssetEntry(clip, 5, -1)
                                     : AssetEntry(clip, 6, QStringLiteral("m"), AssetsTest::tc(10, 0, 0, 5), Qt::green);
        // The file row is left without a thumbnail, so its picture has to be made from something
        // else; the check after the color change relies on this difference.
        if (kind != 0)
            entry.setThumbnailPixmap(QPixmap(40, 30));

        const QPixmap first = entry.pixmap();
        // The size is 49 x 21 for each kind, whether or not a 40 x 30 thumbnail was set.
        QCOMPARE(first.size(), QSize(33 + 16, 21));
        // The second call must return the stored picture, which shows in the recorder still having
        // one call.
        entry.pixmap();
        QCOMPARE(AssetEntryTestData::RecordingPictures::calls.size(), 1);
        // Held as a copy, because the list grows again further down.
        const auto call = AssetEntryTestData::RecordingPictures::calls.first();
        QTEST(call.marked, "marked");
        QFETCH(bool, colored);
        QCOMPARE(call.color.isValid(), colored);
        QVERIFY(!call.isSequence);

        // A new marker color makes the decorated picture stale but not the thumbnail beneath it.
        // Only the former is dropped, and the next pixmap() call draws once more, giving two
        // recorded calls.
        entry.setMarkerColor(Qt::blue);
        QVERIFY(entry.decoratedPixmap().isNull());
        QVERIFY(entry.thumbnailPixmap().isNull() == (kind == 0));
        entry.pixmap();
        QCOMPARE(AssetEntryTestData::RecordingPictures::calls.size(), 2);
        // Takes the recorder out again, so that later tests don't draw through it.
        Assets::EntryPictures::setInstance(nullptr);
    }
};

// The moc include that follows is needed because the class with Q_OBJECT is declared in a source
// file and not in a header.
RIZIVE_TEST(AssetEntryTest)
#include "AssetEntryTest.moc"
