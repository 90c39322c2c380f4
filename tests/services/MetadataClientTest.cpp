#include "MessagesTestSupport.h"
#include "MetadataFixture.h"
#include "core/image/PngImages.h"
#include "core/settings/Settings.h"
#include "records/base/ResourceLocation.h"
#include "records/json/JsonText.h"
#include "services/ServicesSettings.h"
#include "services/metadata/MetadataReads.h"
#include "services/metadata/QuarnAPI.h"
#include "testing/TestRegistry.h"
#include "testing/services/ServicePlacement.h"

#include <QtCore/QBuffer>
#include <QtCore/QIODevice>
#include <QtCore/QLatin1Char>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <QtTest/QTest>

#include <atomic>

using ServicesTest::MetadataFixture;
using Testing::StandInMetadataService;

namespace {

// Serves as the stored uuid of both the project and the sequence entry that the create tests read
// back.
const QString projectUuid = QStringLiteral("0b7a0000-1111-4222-8333-444455556666");

} // namespace

// The metadata client's operations against the stand-in: what they make of good, failed and
// malformed replies, the creates with their read-backs and uploads, and the shared facade.
class MetadataClientTest : public QObject
{
    Q_OBJECT

private slots:
    // Two kinds of failure are told apart. A 408, 500, 503 or time-out uses up all six attempts,
    // while a 404, or a 200 whose body cannot be a sequence, is final after the first.
    void readFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<int>("attempts");
        QTest::addColumn<QString>("message");
        QTest::newRow("404") << 404 << QByteArray("\"no such sequence\"") << 0 << 1 << "GET '/sequences/9' failed.";
        QTest::newRow("408") << 408 << QByteArray() << 0 << 6 << "GET '/sequences/9' failed.";
        QTest::newRow("500") << 500 << QByteArray() << 0 << 6 << "GET '/sequences/9' failed.";
        QTest::newRow("503") << 503 << QByteArray() << 0 << 6 << "GET '/sequences/9' failed.";
        QTest::newRow("time-out") << 200 << QByteArray("{}") << 1500 << 6 << "GET '/sequences/9' failed.";
        // From here on the service answered 200, so asking again would bring the same body. The
        // error then speaks of the reply and not of the request.
        QTest::newRow("wrong shape") << 200 << QByteArray("[1,2]") << 0 << 1 << "Invalid reply";
        QTest::newRow("empty body") << 200 << QByteArray() << 0 << 1 << "Invalid reply";
        QTest::newRow("truncated") << 200 << QByteArray("{\"sequence_id\":9,") << 0 << 1 << "Invalid reply";
    }
    void readFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, delayMs);
        QFETCH(int, attempts);
        QFETCH(QString, message);
        MetadataFixture f;
        // Each of the time-out's six attempts sits through it: short beside the delay, long beside a reply.
        f.client->setTimeoutMs(delayMs > 0 ? delayMs / 5 : 1000);
        f.standIn.answerBytes("GET", QStringLiteral("/sequences/9"), status, body).delay(delayMs);
        const Quarn::SequenceData sequence = f.client->getSequence(9);
        // A failed read still returns an object. The id of -1 is how the caller sees that it is
        // not a real sequence.
        QCOMPARE(sequence.sequenceID(), -1);
        QCOMPARE(f.standIn.requestCount(), attempts);
        QCOMPARE(f.sleeps.seconds().size(), attempts - 1);
        QVERIFY2(Util::JSONClient::lastErrorMessage().startsWith(message),
                 qPrintable(Util::JSONClient::lastErrorMessage()));
        // Only the delayed row may count as timed out, although the 408 row is a time-out reported
        // by the service.
        QCOMPARE(Util::JSONClient::lastTimedOut(), delayMs > 0);
    }

    // The same record is read in the two encodings the client understands: Qt's own variant stream
    // when it talks to the service directly, and JSON when it goes through the gateway.
    void readsAsVariantOrJson_data()
    {
        QTest::addColumn<bool>("gateway");
        QTest::newRow("variant") << false;
        QTest::newRow("json through the gateway") << true;
    }
    void readsAsVariantOrJson()
    {
        QFETCH(bool, gateway);
        MetadataFixture f;
        f.client->setGatewayMode(gateway);
        const QVariantMap image{{QStringLiteral("image_id"), 6}, {QStringLiteral("width"), 640}};
        // Gateway mode also changes the address: every path gets a prefix, so /images/6 becomes
        // /api/v2/metadata/images/6.
        const QString path = gateway ? QStringLiteral("/api/v2/metadata/images/6") : QStringLiteral("/images/6");
        f.standIn.answer("GET", path, image,
                         gateway ? StandInMetadataService::Body::Json : StandInMetadataService::Body::QVariant);
        const Quarn::ImageEssenceData read = f.client->getImage(6);
        QVERIFY2(!Util::JSONClient::hasLastError(), qPrintable(Util::JSONClient::lastErrorMessage()));
        QCOMPARE(read.imageID(), 6);
        // The variant format is asked for through the Accept header. In gateway mode the header is
        // left out, and the answer is JSON.
        QCOMPARE(f.standIn.lastRequest().header("Accept"),
                 gateway ? QByteArray() : QByteArray("application/x-qvariant"));
    }

    // The requests column is the exact sequence expected, so a row fails on a missing request, an
    // extra one or a changed order.
    void createProject_data()
    {
        QTest::addColumn<QByteArray>("idReply");
        QTest::addColumn<int>("readBackStatus");
        QTest::addColumn<bool>("withImage");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("id");
        QTest::addColumn<QStringList>("requests");
        // The create answers with the new id as a bare number. Zero is not a valid id and "x" in
        // the next row reads as 0, so in both the client stops after the POST and the project
        // keeps -1.
        QTest::newRow("no id") << QByteArray("0") << 200 << false << false << -1 << QStringList{"POST /projects"};
        QTest::newRow("not a number") << QByteArray("\"x\"") << 200 << false << false << -1
                                      << QStringList{"POST /projects"};
        QTest::newRow("created") << QByteArray("17") << 200 << false << true << 17
                                 << QStringList{"POST /projects", "GET /projects/17"};
        // The picture is uploaded between the create and the read-back: it needs the new id for
        // its path, and the GET can then return the thumbnail's stored name.
        QTest::newRow("created with picture")
            << QByteArray("17") << 200 << true << true << 17
            << QStringList{"POST /projects", "POST /thumbnail/project/17", "GET /projects/17"};
        // The project exists on the service: the caller keeps its id and learns the read failed.
        QTest::newRow("read-back fails") << QByteArray("17") << 404 << false << false << 17
                                         << QStringList{"POST /projects", "GET /projects/17"};
    }
    void createProject()
    {
        QFETCH(QByteArray, idReply);
        QFETCH(int, readBackStatus);
        QFETCH(bool, withImage);
        QFETCH(bool, ok);
        QFETCH(int, id);
        QFETCH(QStringList, requests);
        MetadataFixture f;
        f.standIn.answerBytes("POST", QStringLiteral("/projects"), 200, idReply);
        // Every answer is registered for every row. Whether the upload or the read-back is used
        // depends on the row, and the list of requests shows it.
        f.standIn.answer("POST", QStringLiteral("/thumbnail/project/17"), QStringLiteral("p17.png"));
        f.standIn.answer("GET", QStringLiteral("/projects/17"),
                         QVariantMap{{QStringLiteral("project_id"), 17},
                                     {QStringLiteral("project_uuid"), projectUuid},
                                     {QStringLiteral("name"), QStringLiteral("Stored")},
                                     {QStringLiteral("thumbnail"), QStringLiteral("p17.png")}},
                         StandInMetadataService::Body::Json, readBackStatus);
        Quarn::ProjectData project;
        project.setName(QStringLiteral("Mine"));
        if (withImage)
            project.setThumbnailImage(ServicesTest::smallImage());
        QCOMPARE(f.client->createProject(project), ok);
        QCOMPARE(project.projectID(), id);
        // The stored project has another name than the one sent. "Stored" proves that the object
        // was replaced by the read-back, and "Mine" that a failure left it as the caller made it.
        QCOMPARE(project.name(), ok ? QStringLiteral("Stored") : QStringLiteral("Mine"));
        QStringList made;
        for (const Testing::StandInRequest& request : f.standIn.requests())
            made << QString::fromLatin1(request.method + ' ' + request.target);
        QCOMPARE(made, requests);
        // The first request is always the create, so this is the body that carries the caller's
        // own name.
        QCOMPARE(f.standIn.requests().first().body.contains("\"name\":\"Mine\""), true);
        // The last error must come from the failed GET, not from the POST that went well before
        // it.
        if (readBackStatus != 200)
            QCOMPARE(Util::JSONClient::lastHttpStatus(), readBackStatus);
    }

    // A 500 does not tell whether the project was made, so one request and no pause is the rule
    // for creates at this level too.
    void createsAreNotRepeated()
    {
        MetadataFixture f;
        f.standIn.answerBytes("POST", QStringLiteral("/projects"), 500, QByteArray());
        Quarn::ProjectData project;
        QVERIFY(!f.client->createProject(project));
        QCOMPARE(f.standIn.requestCount(), 1);
        QVERIFY(f.sleeps.seconds().isEmpty());
    }

    void updateSendsMarkedFieldsOnly()
    {
        MetadataFixture f;
        f.standIn.answer("PUT", QStringLiteral("/projects/17"), QVariant());
        f.standIn.answer("POST", QStringLiteral("/thumbnail/project/17"), QStringLiteral("new.png"));
        Quarn::ProjectData project(QStringLiteral("p"), 17);
        // The constructor has filled in a name. Clearing the marks afterwards makes it count as
        // already stored, and only the setters called from here on mark a field as changed.
        project.clearSetFields();
        project.setDescription(QStringLiteral("d"));
        project.setThumbnailImage(ServicesTest::smallImage());
        QVERIFY(f.client->updateProject(project));
        const QVariantMap body = f.lastBody();
        QCOMPARE(body.value(QStringLiteral("description")).toString(), QStringLiteral("d"));
        // The image travels in its own upload, and the PUT says nothing of a thumbnail.
        QVERIFY(!body.contains(QStringLiteral("thumbnail")));
        QVERIFY(!body.contains(QStringLiteral("name")));
        // The new name comes from the reply to the upload. Once the update is through, the marks
        // are cleared, so a second update would not send the same fields again.
        QCOMPARE(project.thumbnail(), QStringLiteral("new.png"));
        QVERIFY(!project.hasSetFields());
    }

    // A picture that cannot be uploaded does not stop the update: the other fields are still sent
    // and the call succeeds.
    void failedUploadKeepsTheStoredName()
    {
        MetadataFixture f;
        f.standIn.answer("PUT", QStringLiteral("/project_clips/5"), QVariant());
        f.standIn.answerBytes("POST", QStringLiteral("/thumbnail/project_clip_entry/5"), 500, QByteArray());
        Quarn::ProjectClipEntryData entry;
        entry.setEntryID(5);
        entry.setThumbnailPath(QStringLiteral("old.png"));
        entry.setName(QStringLiteral("n"));
        // The marks are cleared after the old values are set and before the new ones, so that the
        // entry looks like one loaded from the service and then edited.
        entry.clearSetFields();
        entry.setThumbnailImage(ServicesTest::smallImage());
        entry.setName(QStringLiteral("renamed"));
        QVERIFY(f.client->updateProjectClipEntry(entry));
        const QVariantMap body = f.lastBody();
        QCOMPARE(body.value(QStringLiteral("name")).toString(), QStringLiteral("renamed"));
        // Leaving the thumbnail out of the body keeps the service's stored name as it is, which is
        // why the object must go on showing "old.png" as well.
        QVERIFY(!body.contains(QStringLiteral("thumbnail")));
        QCOMPARE(entry.thumbnailPath(), QStringLiteral("old.png"));
    }

    // The upload may answer with the bare name or with an object that holds it. Any other reply
    // gives an empty name.
    void thumbnailNames_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("name");
        QTest::newRow("text") << QByteArray("\"a1b2.png\"") << "a1b2.png";
        QTest::newRow("object") << QByteArray("{\"thumbnail\":\"a1b2.png\"}") << "a1b2.png";
        QTest::newRow("empty object") << QByteArray("{}") << "";
        QTest::newRow("number") << QByteArray("5") << "";
    }
    void thumbnailNames()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, name);
        MetadataFixture f;
        f.standIn.answerBytes("POST", QStringLiteral("/thumbnail/user/3"), 200, reply);
        // A reply without a name is logged in two lines, the second being the output itself, and
        // both have to be announced before the call.
        if (name.isEmpty()) {
            QTest::ignoreMessage(QtWarningMsg, "thumbnail id was empty!");
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^output:")));
        }
        QCOMPARE(f.client->setThumbnail(7, 3, ServicesTest::smallImage()), name);
        QCOMPARE(f.standIn.lastRequest().header("Content-Type"), QByteArray("image/png"));
        // Decoding the received bytes shows that the body is a real PNG and that the Content-Type
        // header tells the truth.
        QVERIFY(!imageFromPng(f.standIn.lastRequest().body).isNull());
    }

    // An empty format stands for bytes that are no picture at all. In the "missing" row the body
    // is a good PNG, so it is the 404 alone that keeps the picture from the caller.
    void storedResources_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("picture");
        QTest::newRow("png") << QByteArray("PNG") << 200 << true;
        QTest::newRow("jpeg") << QByteArray("JPEG") << 200 << true;
        QTest::newRow("not a picture") << QByteArray() << 200 << false;
        QTest::newRow("missing") << QByteArray("PNG") << 404 << false;
    }
    void storedResources()
    {
        QFETCH(QByteArray, format);
        QFETCH(int, status);
        QFETCH(bool, picture);
        MetadataFixture f;
        Testing::ServicePlacement files(Quarn::Service::FilesHttp, f.standIn);
        QByteArray bytes("no picture here");
        if (!format.isEmpty()) {
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            ServicesTest::smallImage().save(&buffer, format.constData());
            bytes = buffer.data();
        }
        // Built with the same ResourceLocation call that knows the folder layout, so the test does
        // not repeat that layout by hand.
        const QString path
            = QLatin1Char('/') + ResourceLocation::filePath(ResourceLocation::Images, QStringLiteral("abcdef.png"));
        // The content type says nothing about the format, so the PNG and the JPEG have to be
        // recognised by their bytes, even though the name ends in .png for both.
        f.standIn.answerBytes("GET", path, status, bytes, "application/octet-stream");
        // Two different warnings: a body that arrived but cannot be decoded, and a request that
        // failed. The rows with a picture expect neither.
        if (!picture && status == 200)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("holds no picture$")));
        if (status != 200)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^get resource:")));
        QImage image;
        if (picture) {
            // A JPEG thumbnail is as good as a PNG one: nothing is logged for either.
            MessagesTest::LogCapture log;
            image = f.client->getThumbnail(QStringLiteral("abcdef.png"));
            QVERIFY2(!log.contains(QStringLiteral("failed to convert")) && !log.contains(QStringLiteral("no picture")),
                     qPrintable(log.lines().join(QLatin1Char('\n'))));
        } else {
            image = f.client->getThumbnail(QStringLiteral("abcdef.png"));
        }
        QCOMPARE(!image.isNull(), picture);
        QCOMPARE(QString::fromLatin1(f.standIn.lastRequest().path()), path);
        // The credentials belong to the metadata service and must not be sent along to the files
        // server.
        QVERIFY(!f.standIn.lastRequest().hasHeader("Authorization"));
        // The 22 characters beside the path are "get resource failed '" with 21 and the closing
        // quote. Whatever reason follows them is not compared.
        if (status != 200)
            QCOMPARE(Util::JSONClient::lastErrorMessage().left(path.size() + 22),
                     QStringLiteral("get resource failed '%1'").arg(path));
        QCOMPARE(f.client->getThumbnailPixmap(QStringLiteral("abcdef.png")).isNull(), !picture);
    }

    void resourcesNeedAServer()
    {
        MetadataFixture f;
        // An empty file name gives an empty result while a server is still known. No warning is
        // announced for it, unlike for the call below.
        QVERIFY(f.client->getResource(ResourceLocation::Aaf, QString()).isEmpty());
        QTest::ignoreMessage(QtWarningMsg, "no files http server could be found");
        // From here on no address is known for the files service, so even a proper name gives an
        // empty result and the warning announced above.
        Services::ServiceLocations::clear(Quarn::Service::FilesHttp);
        QVERIFY(f.client->getResource(ResourceLocation::Aaf, QStringLiteral("x.aaf")).isEmpty());
        // Neither case got as far as a request, so no error is recorded. The caller has only the
        // empty bytes to go by.
        QVERIFY(!Util::JSONClient::hasLastError());
    }

    // Such a delete answers 200 with one entry per id, and a refusal is an "error" text inside an
    // entry. The HTTP status alone would pass for success.
    void checkedDeletes_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("message");
        QTest::newRow("one locked") << QByteArray("{\"1\":{},\"2\":{\"error\":\"locked\"}}") << false << "locked";
        // The texts are joined in the order of the keys, not in that of the body: "1" gives a and
        // "2" gives b, hence "ab".
        QTest::newRow("two errors") << QByteArray("{\"2\":{\"error\":\"b\"},\"1\":{\"error\":\"a\"}}") << false << "ab";
        QTest::newRow("empty object") << QByteArray("{}") << true << "";
        // A reply that is no object holds no entries and so no errors, and the delete counts as
        // done.
        QTest::newRow("not an object") << QByteArray("[1]") << true << "";
    }
    void checkedDeletes()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, ok);
        QFETCH(QString, message);
        MetadataFixture f;
        f.standIn.answerBytes("DELETE", QStringLiteral("/clips/3"), 200, reply);
        Util::JSONClientLastError lastError(f.client.get());
        QCOMPARE(f.client->doDeleteChecked(QStringLiteral("/clips/3"), &lastError), ok);
        QCOMPARE(Util::JSONClient::lastErrorMessage(), message);
    }

    void listReads()
    {
        MetadataFixture f;
        f.standIn.answerBytes("GET", QStringLiteral("/projects/3"), 200, "{\"project_id\":1}");
        // An object that is not the expected list of contents gives an empty list and no error.
        QVERIFY(f.client->getProjectContents(3, 1).isEmpty());
        QVERIFY(!Util::JSONClient::hasLastError());

        const QVariantMap user{{QStringLiteral("user_id"), 4}, {QStringLiteral("username"), QStringLiteral("ann")}};
        // A single user outside a list is taken as a list of one.
        QCOMPARE(Metadata::JSONClient::usersFromVariant(user).size(), 1);
        // The 5 in the middle is no user and is skipped, so three elements give two users.
        QCOMPARE(Metadata::JSONClient::usersFromVariant(QVariantList{user, 5, user}).size(), 2);

        f.standIn.answerBytes("GET", QStringLiteral("/custom_metadata_configurations"), 200,
                              "[{\"configuration_id\":3,\"name\":\"c\",\"is_default\":true,\"is_public\":true}]");
        const auto summaries = f.client->getAllCustomMetaDataConfigurationsBasicDetails();
        QCOMPARE(summaries.size(), 1);
        QCOMPARE(summaries.first().id, 3);
        QVERIFY(summaries.first().isDefault);
        // The reply has no such field, and a missing flag reads as false.
        QVERIFY(!summaries.first().isEnabled);

        // Here too a lone object counts as one field, although the request asks for all of them.
        f.standIn.answerBytes("GET", QStringLiteral("/custom_metadata_fields"), 200, "{\"custom_field_id\":5}");
        QCOMPARE(f.client->getAllCustomMetaDataFields().size(), 1);
    }

    void sequences()
    {
        MetadataFixture f;
        const QVariantMap stored{{QStringLiteral("sequence_id"), 30}, {QStringLiteral("name"), QStringLiteral("s")}};
        // Unlike the create of a project, this POST answers with the whole stored sequence, so no
        // read-back is needed.
        f.standIn.answer("POST", QStringLiteral("/sequences"), stored);
        Quarn::SequenceData sequence;
        sequence.setName(QStringLiteral("s"));
        const Core::Result<Quarn::SequenceData> created = f.client->createSequence(sequence, 12);
        QVERIFY2(created, qPrintable(created.reason()));
        // The folder is no field of the sequence. The client adds it to the body it sends, and
        // with folder 0, as in the second create, it leaves the key out.
        QCOMPARE(f.lastBody().value(QStringLiteral("project_folder_id")).toInt(), 12);
        QCOMPARE(created->sequenceID(), 30);
        // The returned sequence matches what is stored, so none of its fields may count as
        // changed.
        QVERIFY(!created->hasSetFields());
        QVERIFY(f.client->createSequence(created.value(), 0));
        QVERIFY(!f.lastBody().contains(QStringLiteral("project_folder_id")));
        // A refusal carries the service's words; an answer that is no sequence says so.
        f.standIn.answerBytes("POST", QStringLiteral("/sequences"), 409, "the name is taken");
        QCOMPARE(f.client->createSequence(sequence, 0).reason(), QStringLiteral("the name is taken"));
        // The status is 200 but the body is a number. The client has to notice this itself and
        // supply its own reason, since the service gave none.
        f.standIn.answerBytes("POST", QStringLiteral("/sequences"), 200, "5");
        QCOMPARE(f.client->createSequence(sequence, 0).reason(),
                 QStringLiteral("the metadata service answered without the sequence"));

        f.standIn.answerBytes("POST", QStringLiteral("/sequences?source=5"), 200, "5");
        // A clone reports failure the older way: through an id of -1 and the last error, not
        // through a Result.
        QCOMPARE(f.client->cloneSequence(5).sequenceID(), -1);
        QCOMPARE(Util::JSONClient::lastErrorMessage(), QStringLiteral("Failed to get parse object"));

        QTest::ignoreMessage(QtWarningMsg, "invalid sequence id");
        // An id of 0 is turned away with a warning, and the owner's id is then -1.
        QCOMPARE(f.client->getSequenceOwner(0).id, -1);
        f.standIn.answerBytes("GET", QStringLiteral("/sequences/9/owner"), 200, "{\"owner_name\":\"bob\"}");
        const SequenceOwner owner = f.client->getSequenceOwner(9);
        // This reply names an owner but gives no id, so the id reads as 0. That keeps it apart
        // from the -1 of a refused call.
        QCOMPARE(owner.id, 0);
        QCOMPARE(owner.name, QStringLiteral("bob"));
    }

    void createSequenceEntry_data()
    {
        QTest::addColumn<int>("readBackStatus");
        QTest::addColumn<bool>("ok");
        QTest::newRow("read back") << 200 << true;
        QTest::newRow("read-back fails") << 404 << false;
    }
    // The id from the POST, 21, appears in the path of every later request, so nothing else can
    // run before it. The list below fixes the whole order, with the read-back last.
    void createSequenceEntry()
    {
        QFETCH(int, readBackStatus);
        QFETCH(bool, ok);
        MetadataFixture f;
        f.standIn.answerBytes("POST", QStringLiteral("/sequence_entries"), 200, "21");
        f.standIn.answer("POST", QStringLiteral("/thumbnail/sequence_entry/21"), QStringLiteral("e21.png"));
        f.standIn.answer("PUT", QStringLiteral("/sequence_entries/21"), QVariant());
        f.standIn.answer("GET", QStringLiteral("/sequence_entries/21"),
                         QVariantMap{{QStringLiteral("sequence_entry_id"), 21},
                                     {QStringLiteral("sequence_entry_uuid"), projectUuid},
                                     {QStringLiteral("clip_id"), 3},
                                     {QStringLiteral("thumbnail"), QStringLiteral("e21.png")}},
                         StandInMetadataService::Body::Json, readBackStatus);
        Quarn::SequenceEntryData entry;
        entry.setClipID(3);
        entry.setThumbnailImage(ServicesTest::smallImage());
        QCOMPARE(f.client->createSequenceEntry(entry), ok);
        // The entry exists on the service in both rows, so it carries its id even when the
        // read-back fails and the call returns false.
        QCOMPARE(entry.entryID(), 21);
        QStringList made;
        for (const Testing::StandInRequest& request : f.standIn.requests())
            made << QString::fromLatin1(request.method + ' ' + request.target);
        QCOMPARE(
            made,
            (QStringList{"POST /sequence_entries", "POST /thumbnail/sequence_entry/21",
                         "POST /thumbnail/sequence_entry/21", "PUT /sequence_entries/21", "GET /sequence_entries/21"}));
        // When the read-back fails the name can only have come from the upload's reply, which the
        // entry keeps.
        QCOMPARE(entry.thumbnailPath(), QStringLiteral("e21.png"));
    }

    // The two paths take different ids: the POST is addressed by the sequence entry, 4, and the
    // read-back by the new marker, 77.
    void createMarkerReadsBack()
    {
        MetadataFixture f;
        f.standIn.answerBytes("POST", QStringLiteral("/sequence_markers/4"), 200, "77");
        f.standIn.answerBytes("GET", QStringLiteral("/sequence_markers/77"), 500, QByteArray());
        Quarn::SequenceMarkerData marker;
        marker.setSequenceEntryID(4);
        // A missing sequence id is worth a warning but does not stop the create.
        QTest::ignoreMessage(QtWarningMsg, "createSequenceMarker: sequence id missing");
        QVERIFY(!f.client->createSequenceMarker(marker));
        // The marker keeps its new id although the call failed, and the status is that of the
        // failed read and not the 200 of the POST.
        QCOMPARE(marker.logEntryID(), 77);
        QCOMPARE(Util::JSONClient::lastHttpStatus(), 500);
    }

    void facade()
    {
        // The warning comes only while no credentials are set, and they stay set for the process.
        // This slot must therefore remain ahead of the others that call setCredentials.
        QTest::ignoreMessage(QtWarningMsg,
                             "QuarnAPI::client() - attempt to use client before setting username and password");
        Metadata::JSONClient* first = QuarnAPI::client();
        QuarnAPI::setCredentials(QStringLiteral("ann"), QStringLiteral("pw"));
        // Setting credentials changes the shared client in place, so a pointer fetched earlier
        // stays the right one.
        QCOMPARE(QuarnAPI::client(), first);
        QuarnAPI::setTimeout(45);
        QCOMPARE(QuarnAPI::timeout(), 45);
        QuarnAPI::setTimeout(0);
        QCOMPARE(QuarnAPI::timeout(), 0);
        // Puts back 60, which is also the default that the settings test below expects.
        QuarnAPI::setTimeout(60);
    }

    // Start-up takes the facade's time-out from the user's setting; a value the settings dialog could
    // not have stored reads as the default.
    void facadeTimeoutFromSettings_data()
    {
        // The stored value is a QVariant because settings may hold text as well as numbers. The
        // accepted range is 30 to 500 seconds with both ends included, and the last three rows
        // fall outside it or are no number.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("warned");
        QTest::newRow("not set") << QVariant() << 60 << false;
        QTest::newRow("set") << QVariant(120) << 120 << false;
        QTest::newRow("least") << QVariant(30) << 30 << false;
        QTest::newRow("most") << QVariant(500) << 500 << false;
        QTest::newRow("below the range") << QVariant(0) << 60 << true;
        QTest::newRow("far above the range") << QVariant(QStringLiteral("3000000")) << 60 << true;
        QTest::newRow("not a number") << QVariant(QStringLiteral("soon")) << 60 << true;
    }
    void facadeTimeoutFromSettings()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, seconds);
        QFETCH(bool, warned);
        const Key key = Services::SettingsKeys::searchTimeout();
        QuarnAPI::setCredentials(QStringLiteral("ann"), QStringLiteral("pw"));
        // No row expects 10, so a call that left the time-out unchanged would fail in each of
        // them.
        QuarnAPI::setTimeout(10);
        Settings::instance()->setValue(key, stored, Settings::Level::Override);
        if (warned)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("search-timeout\" out of range"));
        QuarnAPI::setTimeoutFromSettings();
        // Cleared before the comparison, so that a failing row does not pass its value on to later
        // tests.
        Settings::instance()->setValue(key, QVariant(), Settings::Level::Override);
        QCOMPARE(QuarnAPI::timeout(), seconds);
        QuarnAPI::setTimeout(60);
    }

    void facadeSharedAcrossThreads()
    {
        // Credentials change on one thread while another makes requests: every request carries one
        // whole pair, never a user with the other's password.
        StandInMetadataService standIn;
        standIn.answer("GET", QStringLiteral("/projects"), QVariantList());
        Testing::ServicePlacement location(Quarn::Service::Metadata, standIn);
        // Set before either thread starts, so that a request made ahead of the writer's first
        // change already carries one of the two known pairs.
        QuarnAPI::setCredentials(QStringLiteral("ann"), QStringLiteral("1"));
        std::atomic<bool> stop{false};
        std::unique_ptr<QThread> writer(QThread::create([&] {
            // Even rounds set ann with 1 and odd rounds bob with 2. The other two calls touch
            // further shared state of the facade while requests are under way.
            for (int i = 0; !stop; ++i) {
                QuarnAPI::setCredentials(i % 2 ? QStringLiteral("bob") : QStringLiteral("ann"),
                                         i % 2 ? QStringLiteral("2") : QStringLiteral("1"));
                QuarnAPI::setGatewayMode(false);
                QuarnAPI::timeout();
            }
        }));
        writer->start();
        std::unique_ptr<QThread> reader(QThread::create([&] {
            for (int i = 0; i < 40; ++i)
                QuarnAPI::client()->getProjects(QString(), false);
        }));
        reader->start();
        // The reader is waited for first and the writer stopped afterwards, so the credentials go
        // on changing for as long as requests are made.
        QVERIFY(reader->wait(60000));
        stop = true;
        QVERIFY(writer->wait(10000));
        QuarnAPI::setCredentials(QStringLiteral("ann"), QStringLiteral("pw"));
        // One request for each of the 40 reads: none was lost and none repeated.
        QCOMPARE(standIn.requestCount(), 40);
        const QByteArray ann = "Basic " + QByteArray("ann:1").toBase64();
        const QByteArray bob = "Basic " + QByteArray("bob:2").toBase64();
        // A mixed pair such as ann with 2 would encode to a third value and match neither header.
        for (const Testing::StandInRequest& request : standIn.requests()) {
            const QByteArray authorization = request.header("Authorization");
            QVERIFY2(authorization == ann || authorization == bob, authorization.constData());
        }
    }
};

// As the class is defined in this .cpp, its moc output has to be included after it.
RIZIVE_TEST(MetadataClientTest)
#include "MetadataClientTest.moc"
