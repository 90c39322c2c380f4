/*
 * Checks what a clip record yields for numbered search fields, and how a location filter narrows
 * its file names, folders and media spaces. The builders stack up: locations go into a file, the
 * file into video or audio essences, and the essences into a clip. values_data() feeds values()
 * one clip, field number and expected QVariant per row, while the later slots call the clip
 * functions and LocationFilter directly. Fixtures are built anew on each call, so a slot may alter
 * its clip freely.
 */
#include "records/search/ClipFieldValues.h"

#include "records/mediaspace/LocationFilter.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>
#include <QtCore/QUuid>
#include <QtTest/QTest>

namespace ClipFieldValuesTestData {

const QUuid spaceA("aaaaaaaa-0000-0000-0000-000000000001");
const QUuid spaceB("bbbbbbbb-0000-0000-0000-000000000002");

// The ID drives the other values, so a test can predict them: file 5 has 1005 bytes and is dated 5
// January 2020. As it doubles as the day of the month, it must stay within 1 to 31.
Quarn::FileLocationData fileAt(int fileID, const QList<Quarn::LocationData>& locations,
                               const QList<Quarn::LocationData>& gone = {})
{
    Quarn::FileData file;
    file.setFileID(fileID);
    file.setFileSize(1000 + fileID);
    file.setCreated(QDateTime(QDate(2020, 1, fileID), QTime(1, 2, 3), Qt::UTC));
    Quarn::FileLocationData location(file);
    location.setLocations(locations);
    location.setGoneLocations(gone);
    return location;
}

Quarn::LocationData where(int fileID, const QString& space, const QUuid& uuid, const QString& path)
{
    return Quarn::LocationData(fileID, fileID * 10, false, space, uuid, QString(), path);
}

// Top field first is what makes the clip count as interlaced. Callers pass the same file to
// several essences to make them share it.
Quarn::VideoEssenceData video(const Quarn::FileLocationData& file)
{
    Quarn::VideoEssenceData essence;
    essence.setEncodingID(Media::Encoding::proresHq().id());
    essence.setSize(Media::FrameSize(1920, 1080));
    essence.setFrameRate(Media::FrameRate(25, 1, false));
    essence.setDominance(Media::Dominance::TopFieldFirst);
    essence.setTimecodeStart(Media::Timecode(10, 0, 0, 0, Media::FrameRate(25, 1, false)));
    essence.setTimecodeEnd(Media::Timecode(10, 0, 10, 0, Media::FrameRate(25, 1, false)));
    essence.setFileLocation(file);
    return essence;
}

Quarn::AudioEssenceData audio(const Quarn::FileLocationData& file, uint rate)
{
    Quarn::AudioEssenceData essence(0, 0, 24, rate, QStringLiteral("pcm24le"));
    essence.setFileLocation(file);
    return essence;
}

// A video clip whose audio shares the video file, which lies on two spaces under one name and
// has moved away from a third place.
Quarn::ClipData sharedFileClip()
{
    // The two current places share a file name but not a folder, and the gone one differs in both.
    // The rows can thus tell whether duplicates are dropped and whether gone places count: they do
    // for names and folders, but not for spaces.
    const Quarn::FileLocationData shared
        = fileAt(1, {where(1, "A", spaceA, "proj/day1/shot.mov"), where(1, "B", spaceB, "copy/shot.mov")},
                 {where(1, "C", QUuid(), "old/shot_v1.mov")});
    Quarn::ClipData clip;
    clip.setVideoEssences({video(shared)});
    clip.setAudioEssences({audio(shared, 48000), audio(shared, 48000)});
    clip.metadata().setClipName("shot");
    clip.metadata().setScene("12");
    clip.metadata().setTake("3");
    clip.capture().setProject("Feature");
    clip.capture().setTape("T01");
    clip.assetData().setComment("nice");
    Quarn::MobIDs ids;
    ids.master = "master-id";
    ids.tape = "tape-id";
    ids.videoTracks = QStringList{"video-mob"};
    ids.audioTracks = QStringList{"audio-mob"};
    clip.setMobIDs(ids);
    return clip;
}

Quarn::ClipData audioOnlyClip()
{
    Quarn::ClipData clip;
    clip.setAudioEssences({audio(fileAt(5, {where(5, "A", spaceA, "snd/a.wav")}), 44100)});
    Quarn::MobIDs ids;
    // A video track ID without a video essence: the file mob field must still answer audio-mob, so
    // the choice follows the essences present and not which list is filled.
    ids.videoTracks = QStringList{"unused"};
    ids.audioTracks = QStringList{"audio-mob"};
    clip.setMobIDs(ids);
    return clip;
}

// values() sorts the result this way but not the expectation, so expected lists in its rows must
// be written in sorted order.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace ClipFieldValuesTestData

class ClipFieldValuesTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before values() and calls that slot once per row. Fields are plain numbers
    // that values() turns into Search::Field, so renumbering that enum breaks the rows.
    void values_data()
    {
        using namespace ClipFieldValuesTestData;
        QTest::addColumn<Quarn::ClipData>("clip");
        QTest::addColumn<int>("field");
        QTest::addColumn<QVariant>("expected");

        const Quarn::ClipData empty;
        const Quarn::ClipData shared = sharedFileClip();
        const Quarn::ClipData audioOnly = audioOnlyClip();
        // An invalid QVariant says that the field has no value at all, unlike an empty string, an
        // empty list or 0, which still carry a type.
        const QVariant none;

        QTest::newRow("empty: file names") << empty << 1 << QVariant(QStringList());
        QTest::newRow("empty: base names") << empty << 2 << QVariant(QStringList());
        QTest::newRow("empty: folders") << empty << 3 << QVariant(QStringList());
        QTest::newRow("empty: spaces") << empty << 15 << QVariant(QStringList());
        QTest::newRow("empty: extension") << empty << 62 << none;
        QTest::newRow("empty: width") << empty << 57 << QVariant(0);
        QTest::newRow("empty: height") << empty << 58 << QVariant(0);
        QTest::newRow("empty: sample rate") << empty << 68 << QVariant(0);
        QTest::newRow("empty: codec") << empty << 52 << QVariant(QString());
        QTest::newRow("empty: codec family") << empty << 54 << QVariant(QString());
        QTest::newRow("empty: frame size") << empty << 56 << QVariant(QString());
        QTest::newRow("empty: rate") << empty << 59 << QVariant(QString());
        QTest::newRow("empty: aspect") << empty << 60 << QVariant(QString());
        QTest::newRow("empty: scan type") << empty << 71 << QVariant(QString());
        QTest::newRow("empty: created") << empty << 5 << QVariant(QDateTime());
        QTest::newRow("empty: file size") << empty << 55 << QVariant(qint64(0));
        QTest::newRow("empty: placeholder") << empty << 66 << QVariant(false);
        QTest::newRow("empty: file mob") << empty << 78 << none;
        QTest::newRow("mimetype has none") << shared << 4 << none;
        QTest::newRow("clip has none") << shared << 14 << none;
        QTest::newRow("unlisted field") << shared << 90 << none;

        QTest::newRow("shared: file names once") << shared << 1 << QVariant(QStringList{"shot.mov", "shot_v1.mov"});
        QTest::newRow("shared: base names") << shared << 2 << QVariant(QStringList{"shot", "shot_v1"});
        QTest::newRow("shared: folders, gone too")
            << shared << 3 << QVariant(QStringList{"copy/", "old/", "proj/day1/"});
        QTest::newRow("shared: spaces, current only") << shared << 15 << QVariant(QStringList{"A", "B"});
        QTest::newRow("shared: created") << shared << 6
                                         << QVariant(QDateTime(QDate(2020, 1, 1), QTime(1, 2, 3), Qt::UTC));
        QTest::newRow("shared: clip name") << shared << 10 << QVariant("shot");
        QTest::newRow("shared: project") << shared << 11 << QVariant("Feature");
        QTest::newRow("shared: scene") << shared << 12 << QVariant("12");
        QTest::newRow("shared: take") << shared << 13 << QVariant("3");
        QTest::newRow("shared: tape") << shared << 18 << QVariant("T01");
        QTest::newRow("shared: comments") << shared << 19 << QVariant("nice");
        QTest::newRow("shared: start") << shared << 22 << QVariant("10:00:00:00");
        QTest::newRow("shared: end") << shared << 23 << QVariant("10:00:10:00");
        QTest::newRow("shared: duration") << shared << 24 << QVariant("10:00:00:00 - 10:00:10:00");
        QTest::newRow("shared: codec") << shared << 52 << QVariant(Media::Encoding::proresHq().name());
        QTest::newRow("shared: codec family") << shared << 54 << QVariant("ProRes");
        // The three essences share file 1, and the size is that one file's 1000 + 1 bytes, not a
        // sum.
        QTest::newRow("shared: file size") << shared << 55 << QVariant(qint64(1001));
        QTest::newRow("shared: frame size") << shared << 56 << QVariant("1920x1080");
        QTest::newRow("shared: width") << shared << 57 << QVariant(1920);
        QTest::newRow("shared: height") << shared << 58 << QVariant(1080);
        QTest::newRow("shared: rate") << shared << 59 << QVariant("25/1");
        QTest::newRow("shared: extension") << shared << 62 << QVariant("mov");
        QTest::newRow("shared: sample rate") << shared << 68 << QVariant(48000);
        QTest::newRow("shared: interlaced") << shared << 71 << QVariant("Interlaced");
        QTest::newRow("shared: master mob") << shared << 77 << QVariant("master-id");
        QTest::newRow("shared: file mob from video") << shared << 78 << QVariant("video-mob");
        QTest::newRow("shared: tape mob") << shared << 79 << QVariant("tape-id");

        // With no video essence, the audio file stands in as the principal one: file 5 gives 1000
        // + 5 bytes.
        QTest::newRow("audio only: principal file") << audioOnly << 55 << QVariant(qint64(1005));
        QTest::newRow("audio only: file mob from audio") << audioOnly << 78 << QVariant("audio-mob");
        QTest::newRow("audio only: names") << audioOnly << 1 << QVariant(QStringList{"a.wav"});
        QTest::newRow("audio only: start") << audioOnly << 22 << QVariant("00:00:00:00");
    }
    void values()
    {
        QFETCH(Quarn::ClipData, clip);
        QFETCH(int, field);
        QFETCH(QVariant, expected);
        QVariant value = clipFieldValue(clip, Search::Field(field));
        if (value.userType() == QMetaType::QStringList)
            value = ClipFieldValuesTestData::sorted(value.toStringList());
        // The types are compared first because QVariant equality can hold across numeric types: a
        // plain int 0 would otherwise pass for the qint64 0 expected of the file size.
        QCOMPARE(value.userType(), expected.userType());
        QCOMPARE(value, expected);
    }

    // Counterpart of the interlaced row: the same clip with just its dominance changed, edited in
    // place through videoEssences().
    void progressiveVideo()
    {
        Quarn::ClipData clip = ClipFieldValuesTestData::sharedFileClip();
        clip.videoEssences()[0].setDominance(Media::Dominance::Progressive);
        QCOMPARE(clipFieldValue(clip, Search::SCAN_TYPE).toString(), QStringLiteral("Progressive"));
    }

    void filtersRestrictLocations()
    {
        using namespace ClipFieldValuesTestData;
        const Quarn::ClipData clip = sharedFileClip();
        LocationFilter byShare;
        byShare.shares = {ShareEntry{"A", "share", "proj/day1/shot.mov"}};
        QCOMPARE(clipFileNames(clip, &byShare, false), QStringList{"shot.mov"});
        QCOMPARE(clipMediaSpaceNames(clip, &byShare), QStringList{"A"});
        // The share path names another file in the folder copy/. Folders are matched by directory,
        // so copy/ is found, while file names need the whole path to agree and yield nothing.
        LocationFilter byFolder;
        byFolder.shares = {ShareEntry{"B", "share", "copy/other.mov"}};
        QCOMPARE(clipFileDirectories(clip, &byFolder), QStringList{"copy/"});
        QVERIFY(clipFileNames(clip, &byFolder, false).isEmpty());

        // This local hides the UUID constant of the same name, hence the qualified name below. The
        // JSON carries no space name, and both current locations have the same numeric IDs, so B
        // has to be found through its UUID.
        Quarn::MediaSpaceData spaceB;
        spaceB.fromJSON(QVariantMap{
            {"mediaspace_id", 2}, {"uuid", ClipFieldValuesTestData::spaceB.toString()}, {"mount_type", "nfs"}});
        LocationFilter bySpace;
        bySpace.mediaSpaces = {spaceB};
        QVERIFY(bySpace.isActive());
        QCOMPARE(clipMediaSpaceNames(clip, &bySpace), QStringList{"B"});

        // A filter that reports itself inactive restricts nothing here: both current spaces come
        // back.
        LocationFilter inactive;
        inactive.shares = {ShareEntry{"", "", ""}};
        QVERIFY(!inactive.isActive());
        QCOMPARE(sorted(clipMediaSpaceNames(clip, &inactive)), (QStringList{"A", "B"}));
    }

    // matches() gives opposite answers for two inactive filters: one holding an invalid media
    // space lets the location through, one holding no entries rejects it. Its result therefore
    // does not reveal whether a filter is active; isActive() has to be asked for that.
    void filterRules()
    {
        using namespace ClipFieldValuesTestData;
        const Quarn::LocationData location = where(1, "A", spaceA, "proj/day1/shot.mov");
        LocationFilter invalidSpace;
        invalidSpace.mediaSpaces = {Quarn::MediaSpaceData()};
        QVERIFY(!invalidSpace.isActive());
        QVERIFY(invalidSpace.matches(location, false));
        LocationFilter twoEmpty;
        QVERIFY(!twoEmpty.isActive());
        QVERIFY(!twoEmpty.matches(location, false));
        // The flag sets how much of the path must agree: with true the shared folder proj/day1/ is
        // enough, with false the file name counts too, and other.mov is not shot.mov.
        LocationFilter sameFolder;
        sameFolder.shares = {ShareEntry{"A", "s", "proj/day1/other.mov"}};
        QVERIFY(sameFolder.matches(location, true));
        QVERIFY(!sameFolder.matches(location, false));
    }
};

// The class is defined in a .cpp file, so the moc output for Q_OBJECT is included below, after the
// definition it needs to see.
RIZIVE_TEST(ClipFieldValuesTest)
#include "ClipFieldValuesTest.moc"
