#include "MetadataFixture.h"
#include "records/json/JsonText.h"
#include "testing/TestRegistry.h"

#include <QtTest/QTest>

using ServicesTest::MetadataFixture;
using Testing::StandInMetadataService;

// The clip, asset and log entry operations and the interchange requests against the stand-in.
class ClipsAndInterchangeTest : public QObject
{
    Q_OBJECT

private slots:
    void captureClips()
    {
        MetadataFixture f;
        // The list names three clips, but 12 has no answer registered, so its read yields nothing
        // and is left out of the result without ending the loop. Four requests are therefore
        // expected for two clips: one for the list and one for each id.
        f.standIn.answer("GET", QStringLiteral("/captures/5/clips"), QVariantList{11, 12, 13});
        f.standIn.answer("GET", QStringLiteral("/clips/11"), QVariantMap{{QStringLiteral("clip_id"), 11}},
                         StandInMetadataService::Body::QVariant);
        f.standIn.answer("GET", QStringLiteral("/clips/13"), QVariantMap{{QStringLiteral("clip_id"), 13}},
                         StandInMetadataService::Body::QVariant);
        const QList<Quarn::ClipData> clips = f.client->getCaptureClips(5);
        QCOMPARE(clips.size(), 2);
        QCOMPARE(clips.at(0).clipID(), 11);
        QCOMPARE(clips.at(1).clipID(), 13);
        // The last clip read is the last error.
        QVERIFY(!Util::JSONClient::hasLastError());
        QCOMPARE(f.standIn.requestCount(), 4);
    }

    void subclips_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("id");
        // The reply body is the bare new id. A refusal with a text body and a failure with no body
        // both come back as -1, so callers can't tell them apart by the return value.
        QTest::newRow("created") << 200 << QByteArray("31") << 31;
        QTest::newRow("refused") << 404 << QByteArray("\"no clip\"") << -1;
        QTest::newRow("failed") << 500 << QByteArray() << -1;
    }
    void subclips()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(int, id);
        MetadataFixture f;
        f.standIn.answerBytes("POST", QStringLiteral("/clips/4/subclip"), status, reply);
        SubClipData request;
        // The timecode is sent as its four fields followed by the frame rate as a fraction, so 10,
        // 0, 5, 3 at 25/1 becomes "10:00:05:03:25/1". The out point is left unset and its key must
        // then be missing from the body, not sent empty.
        request.in = Media::Timecode(10, 0, 5, 3, Media::FrameRate(25, 1, false));
        request.projectID = 3;
        request.projectFolderID = 12;
        QCOMPARE(f.client->createSubClipOfClip(4, request), id);
        QCOMPARE(f.standIn.requestCount(), 1);
        const QVariantMap body = f.lastBody();
        QCOMPARE(body.value(QStringLiteral("timecode_in")).toString(), QStringLiteral("10:00:05:03:25/1"));
        QCOMPARE(body.value(QStringLiteral("project_folder_id")).toInt(), 12);
        QVERIFY(!body.contains(QStringLiteral("timecode_out")));
    }

    void assetUpdates_data()
    {
        QTest::addColumn<bool>("comment");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<QStringList>("requests");
        QTest::newRow("comment") << true << false << QStringList{"PUT /assets/8"};
        // A new picture alone needs only the upload and no PUT, whereas an asset with nothing
        // marked still gets its PUT.
        QTest::newRow("picture only") << false << true << QStringList{"POST /thumbnail/asset/8"};
        QTest::newRow("both") << true << true << QStringList{"POST /thumbnail/asset/8", "PUT /assets/8"};
        QTest::newRow("nothing marked") << false << false << QStringList{"PUT /assets/8"};
    }
    void assetUpdates()
    {
        QFETCH(bool, comment);
        QFETCH(bool, picture);
        QFETCH(QStringList, requests);
        MetadataFixture f;
        f.standIn.answer("PUT", QStringLiteral("/assets/8"), QVariant());
        f.standIn.answer("POST", QStringLiteral("/thumbnail/asset/8"), QStringLiteral("a8.png"));
        Quarn::AssetData asset;
        asset.setAssetID(8);
        // Clearing the marks after the id is set leaves the comment and picture set below as the
        // only changes, which is what the expected requests are built on.
        asset.clearSetFields();
        if (comment)
            asset.setComment(QStringLiteral("c"));
        if (picture)
            asset.setThumbnailImage(ServicesTest::smallImage());
        QVERIFY(f.client->updateAssetData(asset));
        QStringList made;
        for (const Testing::StandInRequest& request : f.standIn.requests())
            made << QString::fromLatin1(request.method + ' ' + request.target);
        // Comparing whole lists checks the order and the number of requests at once: in the "both"
        // row the upload has to come before the PUT.
        QCOMPARE(made, requests);
        // The PUT is the last request in both rows with a comment, so lastBody() is the update's
        // body here. It carries no thumbnail even when a picture was uploaded just before.
        if (comment)
            QVERIFY(!f.lastBody().contains(QStringLiteral("thumbnail")));
        // The asset takes the name the service gave in its upload reply.
        if (picture)
            QCOMPARE(asset.thumbnail(), QStringLiteral("a8.png"));
    }

    void logEntries()
    {
        MetadataFixture f;
        // The reply's 40 becomes the entry's id, and the two later paths are built from it. The
        // upload can't go first, as there is no id to address before the entry exists.
        f.standIn.answerBytes("POST", QStringLiteral("/log_entries"), 200, "40");
        f.standIn.answer("POST", QStringLiteral("/thumbnail/log_entry/40"), QStringLiteral("l40.png"));
        f.standIn.answer("GET", QStringLiteral("/log_entries/40?custom=true"),
                         QVariantMap{{QStringLiteral("log_entry_id"), 40},
                                     {QStringLiteral("thumbnail"), QStringLiteral("l40.png")}});
        Quarn::LogEntryData entry;
        entry.setThumbnailImage(ServicesTest::smallImage());
        QVERIFY(f.client->createLogEntry(entry));
        const QList<Testing::StandInRequest> requests = f.standIn.requests();
        // Three requests are expected: the create, the picture upload and a read of the finished
        // entry. The create sends "_pending_" in place of a name, and the real name "l40.png" is
        // in the entry once the call returns.
        QCOMPARE(requests.size(), 3);
        QCOMPARE(jsonToVariant(requests.at(0).body).toMap().value(QStringLiteral("thumbnail")).toString(),
                 QStringLiteral("_pending_"));
        QCOMPARE(requests.at(1).target, QByteArray("/thumbnail/log_entry/40"));
        QCOMPARE(entry.logEntryID(), 40);
        QCOMPARE(entry.thumbnailName(), QStringLiteral("l40.png"));
    }

    void logEntryCreateFails()
    {
        MetadataFixture f;
        f.standIn.answerBytes("POST", QStringLiteral("/log_entries"), 500, QByteArray());
        Quarn::LogEntryData entry;
        entry.setThumbnailImage(ServicesTest::smallImage());
        // A failed create must stop there. With no id there is nothing to attach the picture to,
        // so one request is made and the entry must not be left holding the placeholder name.
        QVERIFY(!f.client->createLogEntry(entry));
        QCOMPARE(entry.thumbnailName(), QString());
        QCOMPARE(f.standIn.requestCount(), 1);
    }

    void logEntryUpdates_data()
    {
        QTest::addColumn<bool>("inTime");
        QTest::addColumn<int>("uploadStatus");
        QTest::addColumn<QVariant>("sent");
        QTest::addColumn<QString>("kept");
        // The sent column is the thumbnail value in the PUT body, and the kept column is the name
        // left in the entry after the call.
        QTest::newRow("picture and in time") << true << 200 << QVariant(QStringLiteral("_pending_")) << "up.png";
        QTest::newRow("picture") << false << 200 << QVariant(QStringLiteral("up.png")) << "up.png";
        // A failed upload sends no name and keeps the stored one.
        QTest::newRow("failed upload") << false << 500 << QVariant() << "old.png";
    }
    void logEntryUpdates()
    {
        QFETCH(bool, inTime);
        QFETCH(int, uploadStatus);
        QFETCH(QVariant, sent);
        QFETCH(QString, kept);
        MetadataFixture f;
        f.standIn.answer("PUT", QStringLiteral("/log_entries/6"), QVariant());
        f.standIn.answer("POST", QStringLiteral("/thumbnail/log_entry/6"), QStringLiteral("up.png"),
                         StandInMetadataService::Body::Json, uploadStatus);
        Quarn::LogEntryData entry;
        entry.setLogEntryID(6);
        // The old name is stored before the marks are cleared, so it stands for a value already
        // saved and not for a change to send.
        entry.setThumbnailName(QStringLiteral("old.png"));
        entry.clearSetFields();
        entry.setThumbnailImage(ServicesTest::smallImage());
        if (inTime)
            entry.setInTime(Media::Timecode(1, 0, 0, 0, Media::FrameRate(25, 1, false)));
        // The update counts as successful even in the row where the upload is answered with 500.
        QVERIFY(f.client->updateLogEntry(entry));
        // A moved in point's picture goes after the update, which tells the service that it follows: the
        // service names the entry after the upload, so an upload before would be named over.
        const QList<Testing::StandInRequest> requests = f.standIn.requests();
        QCOMPARE(requests.size(), 2);
        // With a new in time the PUT is request 0 and the upload request 1; otherwise the upload
        // is 0 and the PUT 1. The expression 1 - put gives the other index in both cases.
        const int put = inTime ? 0 : 1;
        QCOMPARE(requests.at(put).target, QByteArray("/log_entries/6"));
        // For the failed upload the key is missing from the body, and value() then returns an
        // invalid QVariant, which equals the row's QVariant().
        QCOMPARE(jsonToVariant(requests.at(put).body).toMap().value(QStringLiteral("thumbnail")), sent);
        QCOMPARE(requests.at(1 - put).target, QByteArray("/thumbnail/log_entry/6"));
        QCOMPARE(entry.thumbnailName(), kept);
    }

    void assetEvents_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("ok");
        QTest::newRow("event") << QByteArray("{\"event_id\":3,\"asset_id\":5,\"event_type\":\"project_added\"}")
                               << true;
        QTest::newRow("not an event") << QByteArray("[]") << false;
    }
    void assetEvents()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, ok);
        MetadataFixture f;
        f.standIn.answerBytes("POST", QStringLiteral("/assets/5/events"), 200, reply);
        Quarn::AssetEventData event(1, 5, QStringLiteral("ann"), QStringLiteral("n"), QString());
        QCOMPARE(f.client->createAssetEvent(event), ok);
        // The event went in with asset id 5, so -1 shows that an unreadable reply resets the
        // caller's object even though the status was 200.
        if (!ok)
            QCOMPARE(event.assetID(), -1);
    }

    void interchangeNames()
    {
        MetadataFixture f;
        f.standIn.answerBytes("POST", QStringLiteral("/interchange/sequence"), 200, "AAF-bytes",
                              "application/octet-stream");
        const InterchangeFileData first
            = f.client->createSequence(QList<InterchangeClip>{}, QStringLiteral("s"), {}, {});
        const InterchangeFileData second
            = f.client->createSequence(QList<InterchangeClip>{}, QStringLiteral("s"), {}, {});
        QVERIFY(first.fileName.endsWith(QStringLiteral("_sequence.aaf")));
        // "_sequence.aaf" is 13 characters long, which leaves 36 before it. That leading part has
        // to differ between calls, since both requests use the same sequence name.
        QCOMPARE(first.fileName.size(), 36 + 13);
        QVERIFY(first.fileName != second.fileName);
        QCOMPARE(first.data, QByteArray("AAF-bytes"));
        const QVariantMap body = f.lastBody();
        QCOMPARE(body.value(QStringLiteral("markers")).toList().size(), 0);
        QCOMPARE(body.value(QStringLiteral("name")).toString(), QStringLiteral("s"));

        f.standIn.answerBytes("POST", QStringLiteral("/interchange/multicam_clip"), 500, QByteArray());
        const InterchangeFileData failed = f.client->createMulticam({}, QStringLiteral("m"), {}, {});
        // A failure is reported by an empty file name together with empty data. The name is
        // generated on the client's side, so it must not be filled in when there is nothing to
        // save under it.
        QVERIFY(failed.fileName.isEmpty() && failed.data.isEmpty());
        QCOMPARE(f.standIn.requestCount(), 3);
    }

    void aafReads()
    {
        MetadataFixture f;
        // The edit rate arrives as two strings, not numbers, and must still parse.
        f.standIn.answerBytes("GET", QStringLiteral("/aaf/"), 200, "{\"editrate\":[\"25\",\"1\"]}");
        std::unique_ptr<AafQuarnData> parsed = f.client->readAafData("AAF");
        QVERIFY(parsed);
        // Registering the same method and path again replaces the earlier answer, so the second
        // read gets the 400. Its body is a JSON string, and the error details hold the text
        // without the quotes.
        f.standIn.answerBytes("GET", QStringLiteral("/aaf/"), 400, "\"not aaf\"");
        QTest::ignoreMessage(QtWarningMsg, "Failed to read aaf data");
        QVERIFY(!f.client->readAafData("junk"));
        QCOMPARE(Util::JSONClient::lastErrorDetails(), QStringLiteral("not aaf"));
    }
};

RIZIVE_TEST(ClipsAndInterchangeTest)
#include "ClipsAndInterchangeTest.moc"
