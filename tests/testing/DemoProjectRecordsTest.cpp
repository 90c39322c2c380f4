#include "testing/cluster/DemoProjectRecords.h"

#include "records/log/LogEntryData.h"
#include "services/metadata/QuarnAPI.h"
#include "testing/TestRegistry.h"
#include "testing/services/StandInLogStore.h"
#include "testing/services/StandInMetadataClient.h"
#include "testing/services/StandInStoredSequence.h"

#include <QtTest/QTest>

namespace DemoProjectRecordsTests {

// Clips 1 and 2 of one capture, clip 3 of its own; each with one file.
QList<Quarn::ClipData> demoClips()
{
    QList<Quarn::ClipData> clips{Testing::standInClipRecord(1), Testing::standInClipRecord(2),
                                 Testing::standInClipRecord(3)};
    // Index 1 is clip 2. Taking over clip 1's capture ID gives that capture two clips, while clip
    // 3 keeps its own.
    clips[1].capture().setCaptureID(clips.at(0).capture().captureID());
    return clips;
}

// A clip without a picture or a capture, as a still or a loose sound file is.
Quarn::ClipData looseClip(int clipId)
{
    Quarn::ClipData clip;
    clip.setClipID(clipId);
    // With capture ID -1 and no file location set, both firstFileId and addLogEntry have to pass
    // over this clip.
    clip.capture().setCaptureID(-1);
    return clip;
}

} // namespace DemoProjectRecordsTests

using namespace DemoProjectRecordsTests;

// What the demo project's rows lead the program to, read back through the metadata client: the clips
// of a capture, a file with its places, and the log entry stored for the project.
class DemoProjectRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    // The clip column counts from 1 into demoClips(); 0 asks for a capture that no clip has.
    void captureClips_data()
    {
        QTest::addColumn<int>("clip");
        QTest::addColumn<QList<int>>("clipIds");
        QTest::newRow("capture of two clips, in order") << 1 << QList<int>{1, 2};
        QTest::newRow("capture of one clip") << 3 << QList<int>{3};
        QTest::newRow("capture of no clip") << 0 << QList<int>();
    }

    void captureClips()
    {
        QFETCH(int, clip);
        QFETCH(QList<int>, clipIds);
        Testing::StandInMetadataClient client;
        const QList<Quarn::ClipData> clips = demoClips();
        // The test itself answers for each clip's own record, such as /clips/2; files() does
        // without these answers.
        for (const Quarn::ClipData& record : clips)
            client.standIn.answer("GET", QStringLiteral("/clips/%1").arg(record.clipID()), record.toJSON(),
                                  Testing::StandInMetadataService::Body::QVariant);
        Testing::DemoProjectRecords::serve(client.standIn, clips);
        // Clip 3 reads index 2. Clip 0 would read index -1, which is out of range, so it takes an
        // ID expected to match nothing.
        const int captureId = clip > 0 ? clips.at(clip - 1).capture().captureID() : 777;
        QList<int> read;
        for (const Quarn::ClipData& record : QuarnAPI::client()->getCaptureClips(captureId))
            read << record.clipID();
        QCOMPARE(read, clipIds);
    }

    void files_data()
    {
        QTest::addColumn<int>("fileId");
        QTest::addColumn<bool>("served");
        const QList<Quarn::ClipData> clips = demoClips();
        QTest::newRow("first clip's file") << clips.at(0).fileLocations().value(0).fileID() << true;
        QTest::newRow("last clip's file") << clips.at(2).fileLocations().value(0).fileID() << true;
        QTest::newRow("a file of no clip") << 4242 << false;
    }

    void files()
    {
        QFETCH(int, fileId);
        QFETCH(bool, served);
        Testing::StandInMetadataClient client;
        Testing::DemoProjectRecords::serve(client.standIn, demoClips());
        const Quarn::FileLocationData file = QuarnAPI::client()->getFileLocations(fileId);
        // An unknown file is expected as a record with ID -1: asking for 4242 has to give -1, not
        // 4242.
        QCOMPARE(file.fileID(), served ? fileId : -1);
    }

    void firstFileId()
    {
        const QList<Quarn::ClipData> clips = demoClips();
        QCOMPARE(Testing::DemoProjectRecords::firstFileId(clips), clips.at(0).fileLocations().value(0).fileID());
        // The loose clip comes first, so taking the first clip's file without looking further
        // would fail here.
        const QList<Quarn::ClipData> afterLoose = QList<Quarn::ClipData>{looseClip(9)} + clips;
        QCOMPARE(Testing::DemoProjectRecords::firstFileId(afterLoose), clips.at(0).fileLocations().value(0).fileID());
        QCOMPARE(Testing::DemoProjectRecords::firstFileId({}), -1);
    }

    // The log entry goes, rated, on the first clip with a picture and a capture.
    void logEntry_data()
    {
        QTest::addColumn<QList<Quarn::ClipData>>("clips");
        QTest::addColumn<int>("captureId");
        const QList<Quarn::ClipData> clips = demoClips();
        QTest::newRow("first clip") << clips << clips.at(0).capture().captureID();
        // mid(2) leaves only clip 3, so the list is clips 9 and 3 and the entry belongs on clip
        // 3's capture.
        QTest::newRow("after a loose clip")
            << (QList<Quarn::ClipData>{looseClip(9)} + clips.mid(2)) << clips.at(2).capture().captureID();
        QTest::newRow("no clip with a capture") << QList<Quarn::ClipData>{looseClip(9)} << -1;
    }

    void logEntry()
    {
        QFETCH(QList<Quarn::ClipData>, clips);
        QFETCH(int, captureId);
        Testing::StandInMetadataClient client;
        Testing::StandInLogStore logs(client.standIn);
        const int id = Testing::DemoProjectRecords::addLogEntry(logs, clips);
        // A row with capture -1 expects no entry at all: addLogEntry returns -1, the store stays
        // empty, and there is nothing to read back.
        if (captureId < 0) {
            QCOMPARE(id, -1);
            QVERIFY(logs.storedLogEntries().isEmpty());
            return;
        }
        QVERIFY(id > 0);
        const Quarn::LogEntryData entry = QuarnAPI::client()->getLogEntry(id);
        QCOMPARE(entry.captureID(), captureId);
        QCOMPARE(entry.rating(), 4);
        // The ampersand must come back as itself; a name left escaped on the way would differ
        // here.
        QCOMPARE(entry.name(), QStringLiteral("Opening & wide shot"));
    }
};

RIZIVE_TEST(DemoProjectRecordsTest)
#include "DemoProjectRecordsTest.moc"
