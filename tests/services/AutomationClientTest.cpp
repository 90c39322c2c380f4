#include "ServicesTestSupport.h"
#include "records/file/LocationData.h"
#include "records/json/JsonText.h"
#include "services/automation/ExternalTriggerRequest.h"
#include "services/automation/SimpleJSONClient.h"
#include "testing/TestRegistry.h"
#include "testing/services/StandInAutomationService.h"

#include <QtTest/QTest>

using Automation::ExternalTriggerContext;
using Automation::ExternalTriggerRequest;
using Testing::StandInAutomationService;

namespace {

// Fixed rather than random, because the expected request path below spells this id out.
const QUuid templateId(QStringLiteral("{7e000000-1111-4222-8333-444455556666}"));
const QUuid spaceUuid(QStringLiteral("{5b000000-1111-4222-8333-444455556666}"));
// The same uuid as spaceUuid without braces, the form used in JSON. The raw JSON texts below
// repeat it, so all of them have to change together.
const QString spaceText = QStringLiteral("5b000000-1111-4222-8333-444455556666");

std::unique_ptr<Automation::SimpleJSONClient> clientOf(const StandInAutomationService& standIn)
{
    auto client = std::make_unique<Automation::SimpleJSONClient>(standIn.address(), QStringLiteral("ann"),
                                                                 QStringLiteral("pw"));
    client->setScheme(Util::JSONClient::Scheme::Http);
    client->setExplicitPort(standIn.port());
    return client;
}

// A trigger's properties are a list of key and value pairs, not a map, so the same key can occur
// twice and order matters.
QVariantMap templateProperty(const QString& key, const QVariant& value)
{
    return {{QStringLiteral("key"), key}, {QStringLiteral("value"), value}};
}

} // namespace

// The automation service's records and client, against the stand-in automation service.
class AutomationClientTest : public QObject
{
    Q_OBJECT

private slots:
    void templateReading_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("triggerOn");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QStringList>("users");

        // The last property, "colour", has a key without a column here: it must not disturb the
        // reading of the others.
        const QVariantMap full{
            {QStringLiteral("name"), QStringLiteral("Transcode")},
            {QStringLiteral("id"), templateId.toString(QUuid::WithoutBraces)},
            {QStringLiteral("notes"), QStringLiteral("n")},
            {QStringLiteral("trigger"),
             QVariantMap{
                 {QStringLiteral("properties"),
                  QVariantList{templateProperty(QStringLiteral("trigger_on"), QStringList{"clips", "sequences"}),
                               templateProperty(QStringLiteral("show_in_clients"), true),
                               templateProperty(QStringLiteral("allowed_users"), QStringList{"ann"}),
                               templateProperty(QStringLiteral("colour"), QStringLiteral("red"))}}}}};
        QTest::newRow("every property") << variantToJson(full) << "Transcode" << QStringList{"clips", "sequences"}
                                        << true << QStringList{"ann"};
        // Without properties the template is not shown in clients and both lists are empty.
        QTest::newRow("no properties") << QByteArray(R"({"name":"T","trigger":{}})") << "T" << QStringList{} << false
                                       << QStringList{};
        // Properties are applied in order and replace each other: "files" comes first, "images"
        // second, and only "images" is left, not both.
        QTest::newRow("a later property wins")
            << QByteArray(R"({"name":"T","trigger":{"properties":[{"key":"trigger_on","value":["files"]},)"
                          R"({"key":"trigger_on","value":["images"]}]}})")
            << "T" << QStringList{"images"} << false << QStringList{};
        // Wrong types are no failure. The number 3 is read as the text "3", and a trigger that is
        // a text counts as one without properties.
        QTest::newRow("wrong types") << QByteArray(R"({"name":3,"trigger":"x"})") << "3" << QStringList{} << false
                                     << QStringList{};
    }
    void templateReading()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, name);
        QFETCH(QStringList, triggerOn);
        QFETCH(bool, shown);
        QFETCH(QStringList, users);
        AutomationExternalTemplateDescription description;
        // True for every row, the one with wrong types included, so the result does not tell
        // whether a template is usable.
        QVERIFY(description.fromJSON(jsonToVariant(json)));
        QCOMPARE(description.name(), name);
        QCOMPARE(description.triggerOn(), triggerOn);
        QCOMPARE(description.showInClients(), shown);
        QCOMPARE(description.allowedUsers(), users);
    }

    // Each kind answers only its exact text, case and all.
    void triggerKinds()
    {
        using Test = bool (AutomationExternalTemplateDescription::*)() const;
        // Pairs each text with the method that answers for it, so that every method can be tried
        // against every text.
        const QList<QPair<QString, Test>> kinds{
            {QStringLiteral("capture_markers"), &AutomationExternalTemplateDescription::triggersOnCaptureMarkers},
            {QStringLiteral("clips"), &AutomationExternalTemplateDescription::triggersOnClips},
            {QStringLiteral("files"), &AutomationExternalTemplateDescription::triggersOnFiles},
            {QStringLiteral("images"), &AutomationExternalTemplateDescription::triggersOnImages},
            {QStringLiteral("log_entries"), &AutomationExternalTemplateDescription::triggersOnLogEntries},
            {QStringLiteral("media_spaces"), &AutomationExternalTemplateDescription::triggersOnMediaSpaces},
            {QStringLiteral("sequences"), &AutomationExternalTemplateDescription::triggersOnSequences}};
        for (const auto& kind : kinds) {
            // With "clips" listed, triggersOnClips is true and the other six are false. With
            // "CLIPS" listed, no text in the table equals it, so all seven must be false.
            for (const QString& listed : {kind.first, kind.first.toUpper()}) {
                AutomationExternalTemplateDescription description;
                description.fromJSON(StandInAutomationService::templateMap(QStringLiteral("T"), templateId, {listed}));
                for (const auto& other : kinds)
                    QCOMPARE((description.*other.second)(), other.first == listed);
            }
        }
    }

    void contextForms_data()
    {
        QTest::addColumn<int>("mediaSpaceId");
        QTest::addColumn<QUuid>("uuid");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QVariantMap>("expected");
        // An empty folder is written, but alone it does not put the context into a request.
        QTest::addColumn<bool>("inRequest");
        // With both set, only the id is written; the uuid is a fallback for a context without an
        // id.
        QTest::newRow("id wins over uuid")
            << 7 << spaceUuid << QString() << QVariantMap{{QStringLiteral("media_space_db_id"), 7}} << true;
        // An id of -1 counts as not set, which lets the uuid through.
        QTest::newRow("uuid without id") << -1 << spaceUuid << QString()
                                         << QVariantMap{{QStringLiteral("media_space_unique_id"), spaceText}} << true;
        // The folder is empty but not null, and that difference decides: the empty text is written
        // here, while the null QString of the other rows leaves the key out.
        QTest::newRow("empty folder written")
            << -1 << QUuid() << QStringLiteral("") << QVariantMap{{QStringLiteral("media_space_folder"), QString()}}
            << false;
        // An id of 0 counts as not set, just like -1, so nothing is written.
        QTest::newRow("nothing") << 0 << QUuid() << QString() << QVariantMap() << false;
    }
    void contextForms()
    {
        QFETCH(int, mediaSpaceId);
        QFETCH(QUuid, uuid);
        QFETCH(QString, folder);
        QFETCH(QVariantMap, expected);
        QFETCH(bool, inRequest);
        ExternalTriggerContext context;
        context.mediaSpaceID = mediaSpaceId;
        context.setMediaSpaceUuid(uuid);
        context.mediaSpaceFolder = folder;
        QCOMPARE(context.toJSON().toMap(), expected);
        // The clip id gives the request content of its own, so it is written whether or not the
        // context joins it.
        ExternalTriggerRequest request;
        request.clipID = 4;
        request.context = context;
        const QVariantMap written = request.toJSON().toMap();
        QCOMPARE(written.value(QStringLiteral("context")).toMap(), inRequest ? expected : QVariantMap());
        // Needed beside the comparison above, since value() gives an empty map both for a missing
        // context and for an empty one.
        QCOMPARE(written.contains(QStringLiteral("context")), inRequest);
    }

    void contextReading()
    {
        ExternalTriggerContext context;
        // Set beforehand to show that fromJSON clears a field the JSON does not name, instead of
        // keeping the old value.
        context.mediaSpacePath = QStringLiteral("stale");
        // Names the media space by id and by uuid, and gives the location id as text. The id wins
        // and the uuid stays null, as in writing; "9" is read as the number 9.
        context.fromJSON(jsonToVariant(
            QByteArray(R"({"media_space_db_id":3,"media_space_unique_id":"5b000000-1111-4222-8333-444455556666",)"
                       R"("location_db_id":"9","media_space_folder":"a/"})")));
        QCOMPARE(context.mediaSpaceID, 3);
        QVERIFY(context.mediaSpaceUuid.isNull());
        QCOMPARE(context.locationID, 9);
        QCOMPARE(context.mediaSpaceFolder, QStringLiteral("a/"));
        QVERIFY(context.mediaSpacePath.isEmpty());

        // The location brings its id 34 and its file path, from which the folder is cut after the
        // last slash: "in/day1/a.mov" gives "in/day1/". The media space id 3 remains from the JSON
        // read above, so the location's uuid is not written.
        const Quarn::LocationData location(12, 34, false, QStringLiteral("Space"), spaceUuid, QString(),
                                           QStringLiteral("in/day1/a.mov"));
        context.setFromLocation(location);
        QCOMPARE(context.toJSON().toMap(),
                 (QVariantMap{{QStringLiteral("location_db_id"), 34},
                              {QStringLiteral("media_space_db_id"), 3},
                              {QStringLiteral("media_space_folder"), QStringLiteral("in/day1/")},
                              {QStringLiteral("media_space_path"), QStringLiteral("in/day1/a.mov")}}));
    }

    // A request is valid by its own clip id, media space id or media space uuid. Project ids and
    // the ids inside the context do not make it valid.
    void requestValidity_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("valid");
        QTest::newRow("clip") << QByteArray(R"({"clip_id":5})") << true;
        QTest::newRow("media space") << QByteArray(R"({"media_space_id":2})") << true;
        QTest::newRow("project only") << QByteArray(R"({"project_id":5,"project_clip_id":6})") << false;
        // The marker id is written by toJSON but skipped by fromJSON, so this request is read as
        // one without any id.
        QTest::newRow("sequence marker is not read") << QByteArray(R"({"sequence_marker_id":5})") << false;
        QTest::newRow("request uuid") << QByteArray(
            R"({"media_space_unique_id":"5b000000-1111-4222-8333-444455556666"})")
                                      << true;
        QTest::newRow("context only") << QByteArray(R"({"context":{"media_space_db_id":3,"location_db_id":4}})")
                                      << false;
        // Text is accepted for an id only if it is a number; "x" leaves the request without a
        // clip.
        QTest::newRow("text that is no number") << QByteArray(R"({"clip_id":"x"})") << false;
    }
    void requestValidity()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, valid);
        ExternalTriggerRequest request;
        // Succeeds for the invalid rows too; only isValid() tells whether the request can be used.
        QVERIFY(request.fromJSON(jsonToVariant(json)));
        QCOMPARE(request.isValid(), valid);
    }

    void requestWriting()
    {
        ExternalTriggerRequest request;
        request.logEntryID = 3;
        // Zero is written here, unlike the media space id of a context, where 0 means not set. Ids
        // left untouched do not appear in the expected map.
        request.clipID = 0;
        request.sequenceMarkerID = 8;
        request.mediaSpaceUuid = spaceUuid;
        request.context.locationID = 4;
        QCOMPARE(request.toJSON().toMap(),
                 (QVariantMap{{QStringLiteral("log_entry_id"), 3},
                              {QStringLiteral("clip_id"), 0},
                              {QStringLiteral("sequence_marker_id"), 8},
                              {QStringLiteral("media_space_unique_id"), spaceText},
                              {QStringLiteral("context"), QVariantMap{{QStringLiteral("location_db_id"), 4}}}}));
        // Reads the written form back: everything checked returns except the sequence marker,
        // which stays at -1, the value for not set.
        ExternalTriggerRequest read;
        QVERIFY(read.fromJSON(request.toJSON()));
        QCOMPARE(read.logEntryID, 3);
        QCOMPARE(read.sequenceMarkerID, -1);
        QCOMPARE(read.mediaSpaceUuid, spaceUuid);
        QCOMPARE(read.context.locationID, 4);
    }

    void templateListReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("names");
        // The reply may be an array or a single object, which becomes a list of one.
        QTest::newRow("array") << QByteArray(R"([{"name":"A"},{"name":"B"}])") << QStringList{"A", "B"};
        QTest::newRow("one object") << QByteArray(R"({"name":"A"})") << QStringList{"A"};
        // A body that is no JSON gives one template with an empty name, not an empty list, so
        // callers have to expect a nameless entry.
        QTest::newRow("unreadable body") << QByteArray("<html>") << QStringList{""};
        QTest::newRow("empty array") << QByteArray("[]") << QStringList{};
    }
    void templateListReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, names);
        StandInAutomationService standIn;
        standIn.service().route("GET", QStringLiteral("/automation/templates/external")).reply(200, reply);
        const QList<AutomationExternalTemplateDescription> templates = clientOf(standIn)->getExternalTemplates();
        QStringList read;
        for (const AutomationExternalTemplateDescription& description : templates)
            read.append(description.name());
        QCOMPARE(read, names);
        // Holds for the unreadable body as well: with status 200 the content of the reply does not
        // set the last error.
        QVERIFY(!Util::JSONClient::hasLastError());
    }

    // Failures give the empty answers and leave the failure for the caller.
    void failures()
    {
        ServicesTest::SleepRecorder sleeps;
        StandInAutomationService standIn;
        standIn.failEverything(404);
        auto client = clientOf(standIn);
        // An empty list is also the answer to "[]", so only the last error separates a failure
        // from a service without templates.
        QVERIFY(client->getExternalTemplates().isEmpty());
        QVERIFY(Util::JSONClient::hasLastError());
        QCOMPARE(Util::JSONClient::lastHttpStatus(), 404);
        QVERIFY(!client->checkVersion());
        QVERIFY(Util::JSONClient::hasLastError());
        AutomationExternalTemplateDescription description;
        description.fromJSON(StandInAutomationService::templateMap(QStringLiteral("T"), templateId, {}));
        // The null uuid means that no job was started.
        QVERIFY(client->triggerExternalTemplate(description, QVariantList{}).isNull());
        QVERIFY(Util::JSONClient::hasLastError());
    }

    void trigger_data()
    {
        QTest::addColumn<QVariant>("data");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("gotJob");
        // The reply is a bare JSON string, quotes included, holding the job's uuid.
        QTest::newRow("items") << QVariant(QVariantList{QVariantMap{{QStringLiteral("clip_id"), 5}}})
                               << QByteArray("\"0a070000-1111-4222-8333-444455556666\"")
                               << QByteArray(R"([{"clip_id":5}])") << true;
        // An invalid QVariant sends no body at all, whereas the empty list in the next row is sent
        // as "[]".
        QTest::newRow("null data sends no body")
            << QVariant() << QByteArray("\"0a070000-1111-4222-8333-444455556666\"") << QByteArray() << true;
        // The reply is readable JSON with status 200, yet without a uuid in it the job is null.
        QTest::newRow("reply without a uuid")
            << QVariant(QVariantList{}) << QByteArray("{}") << QByteArray("[]") << false;
    }
    void trigger()
    {
        QFETCH(QVariant, data);
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, body);
        QFETCH(bool, gotJob);
        StandInAutomationService standIn;
        // The route takes any path below the prefix; the exact path is compared after the call.
        standIn.service().routePrefix("PUT", QStringLiteral("/automation/templates/external/")).reply(200, reply);
        auto client = clientOf(standIn);
        AutomationExternalTemplateDescription description;
        description.fromJSON(StandInAutomationService::templateMap(QStringLiteral("T"), templateId, {}));
        const QUuid job = client->triggerExternalTemplate(description, data);
        QCOMPARE(job, gotJob ? standIn.jobId() : QUuid());
        // One request is sent in each row, also when the reply brings no job: triggering again
        // could start a second one.
        QCOMPARE(standIn.triggers().size(), 1);
        const Testing::StandInRequest request = standIn.triggers().first();
        // The template id goes into the path without braces.
        QCOMPARE(request.path(),
                 QByteArray("/automation/templates/external/7e000000-1111-4222-8333-444455556666/trigger"));
        QCOMPARE(request.body, body);
        // The content type is sent even for the row without a body.
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        // The login goes out with the very first request, without waiting for the server to ask
        // for it.
        QCOMPARE(request.header("Authorization"), QByteArray("Basic ") + QByteArray("ann:pw").toBase64());
    }

    void versionCheck()
    {
        StandInAutomationService standIn;
        QVERIFY(clientOf(standIn)->checkVersion());
        QCOMPARE(standIn.countOf("GET", QStringLiteral("/version")), 1);
    }
};

RIZIVE_TEST(AutomationClientTest)
#include "AutomationClientTest.moc"
