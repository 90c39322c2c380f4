/*
 * Pins down the requests that the metadata client puts on the wire, and the calls that must put
 * none there. Each data row holds a Call, a function run on the fixture's client, so one slot can
 * check many different client methods. requests() compares the recorded request with the row. The
 * other two slots expect a request count of zero and differ in the error: a refused argument
 * leaves none, while an update of a record without a stored id leaves an "invalid id" message.
 */
#include "MetadataFixture.h"
#include "testing/TestRegistry.h"

#include <QtCore/QUuid>
#include <QtTest/QTest>

#include <functional>

using Call = std::function<void(Metadata::JSONClient&)>;
// QTest keeps column values by meta type, so the function type must be declared before
// addColumn<Call> and QFETCH use it. The macro has to stand at global scope, outside the namespace
// below.
Q_DECLARE_METATYPE(Call)

namespace {

// Acquire and release put just the id of the sequence into their target, so a record with nothing
// else set is enough for them.
Quarn::SequenceData sequenceNumbered(int id)
{
    Quarn::SequenceData sequence;
    sequence.setSequenceID(id);
    return sequence;
}

} // namespace

// Every request of the metadata client as the service receives it: method, target (path and query,
// as sent) and the headers that identify the caller and the reply form asked for.
class MetadataRoutesTest : public QObject
{
    Q_OBJECT

private slots:
    void requests_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("accept");
        using C = Metadata::JSONClient;
        // A null array means two things here. As a body it switches the comparison off, because
        // requests() tests isNull(). As an accept value it is compared, and since a null array
        // equals an empty one, it demands that no reply form was asked for. QByteArray("") is
        // empty but not null, so as a body it demands an empty one.
        const QByteArray none;
        const QByteArray variant("application/x-qvariant");
        const QByteArray json("application/json");
        // A null user and a false flag both vanish from the target, leaving no question mark
        // behind.
        QTest::newRow("projects") << Call([](C& c) { c.getProjects(QString(), false); }) << QByteArray("GET")
                                  << QByteArray("/projects") << none << none;
        // The space must go out as %20, not as a plus sign.
        QTest::newRow("projects of a user")
            << Call([](C& c) { c.getProjects(QStringLiteral("a b"), true); }) << QByteArray("GET")
            << QByteArray("/projects?user=a%20b&countitems=true") << none << none;
        // The user name holds text that already looks encoded. Each percent sign must itself
        // become %25, so %41 is sent as %2541 and the service decodes it to %41 again, not to the
        // letter A. The plus becomes %2B, as many services read a bare one as a space, and & and =
        // are encoded so that they can't end the value.
        QTest::newRow("projects of a user, percent and plus kept")
            << Call([](C& c) { c.getProjects(QStringLiteral("%41%42+c&d=e"), false); }) << QByteArray("GET")
            << QByteArray("/projects?user=%2541%2542%2Bc%26d%3De") << none << none;
        QTest::newRow("project with counts") << Call([](C& c) { c.getProject(5, true); }) << QByteArray("GET")
                                             << QByteArray("/projects/5?countitems=true") << none << none;
        QTest::newRow("project names") << Call([](C& c) { c.getProjectNames(); }) << QByteArray("GET")
                                       << QByteArray("/projects?names=true") << none << none;
        // The folder id -1 is sent as it is; only the project id is held back when it is 0, as the
        // argument checks further down show.
        QTest::newRow("project contents") << Call([](C& c) { c.getProjectContents(3, -1); }) << QByteArray("GET")
                                          << QByteArray("/projects/3?contents=true&folder_id=-1") << none << none;
        // The record has a null name and the id 7, so the path can only come from the id.
        QTest::newRow("delete project") << Call([](C& c) { c.deleteProject(Quarn::ProjectData(QString(), 7), true); })
                                        << QByteArray("DELETE") << QByteArray("/projects/7?force=true") << none << none;
        QTest::newRow("delete project contents")
            << Call([](C& c) { c.deleteProjectContents(Quarn::ProjectData(QString(), 7)); }) << QByteArray("DELETE")
            << QByteArray("/projects/7?contents=true") << none << none;
        QTest::newRow("folder") << Call([](C& c) { c.getProjectFolder(4); }) << QByteArray("GET")
                                << QByteArray("/project_folders/4") << none << none;
        QTest::newRow("project entry") << Call([](C& c) { c.getProjectEntry(4); }) << QByteArray("GET")
                                       << QByteArray("/project_entries/4") << none << none;
        QTest::newRow("project clip") << Call([](C& c) { c.getProjectClipEntry(4); }) << QByteArray("GET")
                                      << QByteArray("/project_clips/4") << none << none;
        // The source sequence travels in the query, so the POST must have an empty body, yet it
        // still asks for a JSON reply.
        QTest::newRow("clone sequence") << Call([](C& c) { c.cloneSequence(5); }) << QByteArray("POST")
                                        << QByteArray("/sequences?source=5") << QByteArray("") << json;
        QTest::newRow("sequence") << Call([](C& c) { c.getSequence(9); }) << QByteArray("GET")
                                  << QByteArray("/sequences/9") << none << none;
        QTest::newRow("delete sequence") << Call([](C& c) { c.deleteSequence(9); }) << QByteArray("DELETE")
                                         << QByteArray("/sequences/9") << none << none;
        // The holder is sent as a JSON string, so the quotation marks are part of the expected
        // body.
        QTest::newRow("acquire sequence")
            << Call([](C& c) { c.acquireSequence(sequenceNumbered(9), QStringLiteral("ann@ws")); }) << QByteArray("PUT")
            << QByteArray("/sequences/9?acquire=true") << QByteArray("\"ann@ws\"") << json;
        // A null holder gives a body of no bytes at all, not the two quotation marks of an empty
        // JSON string.
        QTest::newRow("acquire without holder")
            << Call([](C& c) { c.acquireSequence(sequenceNumbered(9), QString()); }) << QByteArray("PUT")
            << QByteArray("/sequences/9?acquire=true") << QByteArray("") << json;
        QTest::newRow("release sequence")
            << Call([](C& c) { c.releaseSequence(sequenceNumbered(9)); }) << QByteArray("PUT")
            << QByteArray("/sequences/9?release=true") << QByteArray("") << json;
        // The user goes in the body and the path names no sequence, unlike the release of a single
        // one above.
        QTest::newRow("release all") << Call([](C& c) { c.releaseAllUserSequences(QStringLiteral("ann")); })
                                     << QByteArray("PUT") << QByteArray("/sequences?release_all=true")
                                     << QByteArray("\"ann\"") << json;
        QTest::newRow("sequence owner") << Call([](C& c) { c.getSequenceOwner(9); }) << QByteArray("GET")
                                        << QByteArray("/sequences/9/owner") << none << none;
        QTest::newRow("sequence project entries")
            << Call([](C& c) { c.getSequenceProjectEntries(9); }) << QByteArray("GET")
            << QByteArray("/sequences/9/project_entries") << none << none;
        QTest::newRow("sequence marker") << Call([](C& c) { c.getSequenceMarker(3, true); }) << QByteArray("GET")
                                         << QByteArray("/sequence_markers/3?custom=true") << none << none;
        QTest::newRow("sequence markers") << Call([](C& c) { c.getSequenceMarkers(9); }) << QByteArray("GET")
                                          << QByteArray("/sequence_markers?sequence_id=9") << none << none;
        QTest::newRow("all custom fields") << Call([](C& c) { c.getAllCustomMetaDataFields(); }) << QByteArray("GET")
                                           << QByteArray("/custom_metadata_fields?extends=all") << none << none;
        // The ampersand and equals sign in the value must not start a second parameter: clip&x=1 y
        // arrives as one value of extends.
        QTest::newRow("custom fields encoded")
            << Call([](C& c) { c.getCustomMetaDataFields(QStringLiteral("clip&x=1 y")); }) << QByteArray("GET")
            << QByteArray("/custom_metadata_fields?extends=clip%26x%3D1%20y") << none << none;
        // The type of the argument chooses the route. A number goes into the path as an id, a
        // QString becomes a name query, and a QByteArray is read as a uuid that goes into the
        // path. The next three rows cover the other two forms.
        QTest::newRow("custom field by id") << Call([](C& c) { c.getCustomMetaDataField(12); }) << QByteArray("GET")
                                            << QByteArray("/custom_metadata_fields/12") << none << none;
        QTest::newRow("custom field by name")
            << Call([](C& c) { c.getCustomMetaDataField(QVariant(QStringLiteral("Shot Type"))); }) << QByteArray("GET")
            << QByteArray("/custom_metadata_fields?name=Shot%20Type") << none << none;
        QTest::newRow("custom field by name, percent and plus kept")
            << Call([](C& c) { c.getCustomMetaDataField(QVariant(QStringLiteral("%41%42+c&d"))); }) << QByteArray("GET")
            << QByteArray("/custom_metadata_fields?name=%2541%2542%2Bc%26d") << none << none;
        // The uuid is given with braces and must be sent without them, so the client has to parse
        // it and can't just copy the text.
        QTest::newRow("custom field by uuid") << Call([](C& c) {
            c.getCustomMetaDataField(QVariant(QByteArray("{0b7a0000-1111-4222-8333-444455556666}")));
        }) << QByteArray("GET") << QByteArray("/custom_metadata_fields/0b7a0000-1111-4222-8333-444455556666")
                                              << none << none;
        // Both flags are set but neither shows in the target: the client asks for the whole list
        // and filters the reply itself.
        QTest::newRow("metadata mappings") << Call([](C& c) { c.getMetadataMappings(true, true); }) << QByteArray("GET")
                                           << QByteArray("/metadata/mappings") << none << none;
        QTest::newRow("configuration") << Call([](C& c) { c.getCustomMetaDataConfiguration(2, true); })
                                       << QByteArray("GET") << QByteArray("/custom_metadata_configurations/2?sort=true")
                                       << none << none;
        QTest::newRow("configuration summaries")
            << Call([](C& c) { c.getAllCustomMetaDataConfigurationsBasicDetails(); }) << QByteArray("GET")
            << QByteArray("/custom_metadata_configurations?basic=true") << none << none;
        QTest::newRow("users") << Call([](C& c) { c.getAllUsersBasicDetails(); }) << QByteArray("GET")
                               << QByteArray("/users?details=basic") << none << none;
        // The text after the ampersand must stay part of the user name and not turn into an admin
        // parameter.
        QTest::newRow("user encoded") << Call([](C& c) { c.getUser(QStringLiteral("ann b&admin=1")); })
                                      << QByteArray("GET") << QByteArray("/users?username=ann%20b%26admin%3D1") << none
                                      << none;
        QTest::newRow("image as variant")
            << Call([](C& c) { c.getImage(6); }) << QByteArray("GET") << QByteArray("/images/6") << none << variant;
        // For images a QString is read as a uuid, whereas for custom fields it is a name. Changing
        // one lookup to match the other would break its row here.
        QTest::newRow("image by uuid") << Call([](C& c) {
            c.getImage(QVariant(QStringLiteral("0b7a0000-1111-4222-8333-444455556666")));
        }) << QByteArray("GET") << QByteArray("/images/0b7a0000-1111-4222-8333-444455556666")
                                       << none << variant;
        QTest::newRow("shared resource") << Call([](C& c) { c.getSharedResource(8); }) << QByteArray("GET")
                                         << QByteArray("/shared_resources/8") << none << none;
        // The first argument selects the path segment, 5 giving "project", and 42 follows as the
        // id. The image type passed in is also what Accept must hold.
        QTest::newRow("thumbnail upload")
            << Call([](C& c) { c.setThumbnail(5, 42, QByteArray("png"), QStringLiteral("image/png")); })
            << QByteArray("POST") << QByteArray("/thumbnail/project/42") << QByteArray("png")
            << QByteArray("image/png");
        // 11 has no segment name, so the target has two slashes in a row. The request is still
        // sent, and its body is unchanged.
        QTest::newRow("thumbnail of no kind")
            << Call([](C& c) { c.setThumbnail(11, 42, QByteArray("png"), QStringLiteral("image/png")); })
            << QByteArray("POST") << QByteArray("/thumbnail//42") << QByteArray("png") << QByteArray("image/png");
        QTest::newRow("clip as variant") << Call([](C& c) { c.getClip(12); }) << QByteArray("GET")
                                         << QByteArray("/clips/12") << none << variant;
        // The negative capture id reaches the path with its sign, so this call must not get the id
        // check that other reads have.
        QTest::newRow("capture clips") << Call([](C& c) { c.getCaptureClips(-2); }) << QByteArray("GET")
                                       << QByteArray("/captures/-2/clips") << none << none;
        // The folder is set to 12 while the project is 0, and the expected body holds neither of
        // them, just the clip name.
        QTest::newRow("subclip") << Call([](C& c) {
            SubClipData request;
            request.clipName = QStringLiteral("sub");
            request.projectID = 0;
            request.projectFolderID = 12;
            c.createSubClipOfClip(4, request);
        }) << QByteArray("POST") << QByteArray("/clips/4/subclip")
                                 << QByteArray("{\"clip_name\":\"sub\"}") << json;
        // Both flags are written out, the false one too. The body is QByteArray(""), so unlike in
        // most DELETE rows it is checked to be empty.
        QTest::newRow("delete clip proxy")
            << Call([](C& c) { c.deleteClipProxy(4); }) << QByteArray("DELETE")
            << QByteArray("/clips/4?proxy=true&metadata=false") << QByteArray("") << none;
        // File 0 is asked for like any other, in contrast to projects, folders and sequences,
        // where 0 makes no request.
        QTest::newRow("file locations") << Call([](C& c) { c.getFileLocations(0); }) << QByteArray("GET")
                                        << QByteArray("/files/0") << none << variant;
        // The first two numbers of the location end up in different places: 9 is the file in the
        // path and 3 the location_id in the query. Swapping them would address another file.
        QTest::newRow("delete file location") << Call([](C& c) {
            c.deleteFileLocation(Quarn::LocationData(9, 3, false, QString(), QUuid(), QString(), QString()), true,
                                 true);
        }) << QByteArray("DELETE") << QByteArray("/files/9?location_id=3&online=true&preserve=true")
                                              << none << none;
        // With both flags false their parameters are left out and not sent as false; location_id
        // stays.
        QTest::newRow("delete file location plainly") << Call([](C& c) {
            c.deleteFileLocation(Quarn::LocationData(9, 3, false, QString(), QUuid(), QString(), QString()), false,
                                 false);
        }) << QByteArray("DELETE") << QByteArray("/files/9?location_id=3")
                                                      << none << none;
        // Here a false flag is written out as custom=false, so the two log entry calls differ in
        // its value and not in its presence. The id -1 is sent too.
        QTest::newRow("log entry") << Call([](C& c) { c.getLogEntry(-1); }) << QByteArray("GET")
                                   << QByteArray("/log_entries/-1?custom=false") << none << none;
        QTest::newRow("log entry with custom values")
            << Call([](C& c) { c.getLogEntryWithCustomValues(7); }) << QByteArray("GET")
            << QByteArray("/log_entries/7?custom=true") << none << none;
        // A source mask of 0 means no source parameter, so the capture is the only filter.
        QTest::newRow("capture log entries") << Call([](C& c) { c.getLogEntriesForCapture(4, 0); }) << QByteArray("GET")
                                             << QByteArray("/log_entries?capture_id=4") << none << variant;
        // The mask has three bits set, 1 + 4 + 128 = 133, but only two names are expected, so one
        // of the bits adds nothing to the list. The comma between the names is sent unencoded.
        QTest::newRow("capture log entries of sources")
            << Call([](C& c) { c.getLogEntriesForCapture(4, 1 | 4 | 128); }) << QByteArray("GET")
            << QByteArray("/log_entries?capture_id=4&source=user,ingest") << none << variant;
        QTest::newRow("delete log entry") << Call([](C& c) { c.deleteLogEntry(8); }) << QByteArray("DELETE")
                                          << QByteArray("/log_entries/8") << none << none;
        // Of the two leading numbers, 5 is the one in the path. The body is a null array here, so
        // its content is not compared.
        QTest::newRow("asset event") << Call([](C& c) {
            Quarn::AssetEventData event(1, 5, QStringLiteral("ann"), QStringLiteral("n"), QString());
            c.createAssetEvent(event);
        }) << QByteArray("POST") << QByteArray("/assets/5/events")
                                     << QByteArray() << json;
        // Just the file id is set, and the clip object must hold nothing else: unset members are
        // left out. The two empty lists are treated differently and have to appear as [].
        QTest::newRow("master clip") << Call([](C& c) {
            InterchangeClip clip;
            clip.file.fileID = 3;
            c.createMasterClip(clip, {}, {});
        }) << QByteArray("POST") << QByteArray("/interchange/master_clip")
                                     << QByteArray("{\"clip\":{\"file_id\":3},\"fields\":[],\"markers\":[]}") << json;
        // The clip has an in point and one custom value, but the null body leaves the JSON
        // unchecked. What this row fixes is the method, the target and the reply form.
        QTest::newRow("subclip interchange") << Call([](C& c) {
            InterchangeClip clip;
            clip.file.fileID = 3;
            clip.in = Media::Timecode(10, 0, 5, 3, Media::FrameRate(25, 1, false));
            c.createSubClip(clip, QStringLiteral("s"), {}, {{QStringLiteral("Scene"), QStringLiteral("1")}});
        }) << QByteArray("POST") << QByteArray("/interchange/sub_clip")
                                             << QByteArray() << json;
        // Both AAF creation calls share one target, so the multicam value in the body is all that
        // tells the service which was meant. It is sent even when false.
        QTest::newRow("sequence aaf") << Call([](C& c) { c.createSequenceAAF(7); }) << QByteArray("POST")
                                      << QByteArray("/sequences/7/aaf") << QByteArray("{\"multicam\":false}") << json;
        QTest::newRow("multicam sequence aaf")
            << Call([](C& c) { c.createMulticamSequenceAAF(7); }) << QByteArray("POST")
            << QByteArray("/sequences/7/aaf") << QByteArray("{\"multicam\":true}") << json;
        // The bytes are no text, so they must arrive unchanged and not as a JSON string. The
        // explicit length 4 counts the three letters and the control byte.
        QTest::newRow("store sequence aaf")
            << Call([](C& c) { c.setSequenceAAF(7, QByteArray("AAF\x01", 4)); }) << QByteArray("PUT")
            << QByteArray("/sequences/7/aaf") << QByteArray("AAF\x01", 4) << QByteArray("application/octet-stream");
        // The AAF data is the body of a GET, and the target keeps its trailing slash.
        QTest::newRow("read aaf") << Call([](C& c) { c.readAafData(QByteArray("AAF bytes")); }) << QByteArray("GET")
                                  << QByteArray("/aaf/") << QByteArray("AAF bytes") << none;
    }
    // The call's result is ignored, so a row passes or fails on the request alone. Credentials are
    // compared for each row against the pair that the fixture gave the client, which ties this
    // slot to that constructor.
    void requests()
    {
        QFETCH(Call, call);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, accept);
        ServicesTest::MetadataFixture f;
        // One route takes any method and path and answers with an empty object. A wrong target is
        // therefore still recorded, and shows up as a difference from the expected one instead of
        // as a failed request.
        f.standIn.service().routePrefix("*", QStringLiteral("/")).reply(200, "{}", "application/json");
        call(*f.client);
        // The count comes first: lastRequest() could otherwise hide an extra request sent before
        // the one compared.
        QCOMPARE(f.standIn.requestCount(), 1);
        const Testing::StandInRequest request = f.standIn.lastRequest();
        QCOMPARE(request.method, method);
        QCOMPARE(request.target, target);
        // An empty but non-null array passes this test and is compared, which is what the rows
        // with QByteArray("") rely on.
        if (!body.isNull())
            QCOMPARE(request.body, body);
        QCOMPARE(request.header("Accept"), accept);
        QCOMPARE(request.header("X-Quarn-User"), QByteArray("ann"));
        // Basic authentication joins user and password with a colon and encodes the whole in
        // Base64, so the expected value is worked out the same way here.
        QCOMPARE(request.header("Authorization"), QByteArray("Basic ") + QByteArray("ann:secret").toBase64());
    }

    // A check that fails inside a lambda normally returns from the lambda alone; QTest records the
    // failure and the slot goes on to its own checks. The calls without an inner check rely on
    // those, so they show only that nothing was sent.
    void argumentChecksMakeNoRequest_data()
    {
        QTest::addColumn<Call>("call");
        using C = Metadata::JSONClient;
        // A refused read still returns a record, and its id of -1 tells the caller that nothing
        // was found. The next row expects the same for a negative sequence id.
        QTest::newRow("folder 0") << Call([](C& c) { QCOMPARE(c.getProjectFolder(0).projectFolderID(), -1); });
        QTest::newRow("sequence -3") << Call([](C& c) { QCOMPARE(c.getSequence(-3).sequenceID(), -1); });
        QTest::newRow("project entry 0") << Call([](C& c) { c.getProjectEntry(0); });
        QTest::newRow("project contents of 0") << Call([](C& c) { QVERIFY(c.getProjectContents(0, 5).isEmpty()); });
        // A null user must stop the call, since the target itself names no user and the body would
        // have nobody to name.
        QTest::newRow("release all of nobody") << Call([](C& c) { QVERIFY(!c.releaseAllUserSequences(QString())); });
        QTest::newRow("markers of 0") << Call([](C& c) { QVERIFY(c.getSequenceMarkers(0).isEmpty()); });
        QTest::newRow("custom field 0") << Call([](C& c) { c.getCustomMetaDataField(0); });
        // Text that is no uuid parses to the null uuid, which is refused. The QByteArray matters:
        // the same words in a QString would be looked up as a field name and would make a request.
        QTest::newRow("custom field null uuid")
            << Call([](C& c) { c.getCustomMetaDataField(QVariant(QByteArray("not a uuid"))); });
        QTest::newRow("image of no uuid") << Call([](C& c) { c.getImage(QVariant(QStringLiteral("not a uuid"))); });
        QTest::newRow("configuration 0") << Call([](C& c) { c.getCustomMetaDataConfiguration(0, false); });
        QTest::newRow("shared resource 0") << Call([](C& c) { c.getSharedResource(0); });
        // An entry to be created must not have an id yet, so the id 3 alone is enough to refuse
        // it.
        QTest::newRow("project entry with id") << Call([](C& c) {
            Quarn::ProjectEntryData entry;
            entry.setProjectEntryID(3);
            QVERIFY(!c.createProjectEntry(entry));
        });
        // This entry has no id, which is right for a new one, but it refers to no item and is
        // refused for that.
        QTest::newRow("project entry without item") << Call([](C& c) {
            Quarn::ProjectEntryData entry;
            QVERIFY(!c.createProjectEntry(entry));
        });
    }
    void argumentChecksMakeNoRequest()
    {
        QFETCH(Call, call);
        ServicesTest::MetadataFixture f;
        call(*f.client);
        QCOMPARE(f.standIn.requestCount(), 0);
        QVERIFY(!Util::JSONClient::hasLastError());
    }

    // The records are default constructed and so were never given an id by the service. Each
    // update must return false before anything is sent. A new record type with an update call
    // needs a row of its own, as the calls are listed one by one.
    void updatesOfUnstoredRecords_data()
    {
        QTest::addColumn<Call>("call");
        using C = Metadata::JSONClient;
        // This project has a changed name, so there is something to store and the missing id is
        // what stops the update.
        QTest::newRow("project") << Call([](C& c) {
            Quarn::ProjectData project;
            project.setName(QStringLiteral("p"));
            QVERIFY(!c.updateProject(project));
        });
        QTest::newRow("folder") << Call([](C& c) {
            Quarn::FolderData folder;
            QVERIFY(!c.updateFolderEntry(folder));
        });
        QTest::newRow("project entry") << Call([](C& c) {
            Quarn::ProjectEntryData entry;
            QVERIFY(!c.updateProjectEntry(entry));
        });
        QTest::newRow("project clip") << Call([](C& c) {
            Quarn::ProjectClipEntryData entry;
            QVERIFY(!c.updateProjectClipEntry(entry));
        });
        QTest::newRow("sequence") << Call([](C& c) {
            Quarn::SequenceData sequence;
            QVERIFY(!c.updateSequence(sequence));
        });
        QTest::newRow("sequence entry") << Call([](C& c) {
            Quarn::SequenceEntryData entry;
            QVERIFY(!c.updateSequenceEntry(entry));
        });
        QTest::newRow("sequence marker") << Call([](C& c) {
            Quarn::SequenceMarkerData marker;
            QVERIFY(!c.updateSequenceMarker(marker));
        });
        QTest::newRow("user") << Call([](C& c) {
            Quarn::UserData user;
            QVERIFY(!c.updateUser(user));
        });
        // The second argument is true here, and it must not get the update past the id check.
        QTest::newRow("custom field") << Call([](C& c) {
            Quarn::CustomMetaDataFieldData field;
            QVERIFY(!c.updateCustomMetaDataField(field, true));
        });
        QTest::newRow("shared resource") << Call([](C& c) {
            Quarn::SharedResourceData resource;
            QVERIFY(!c.updateSharedResource(resource));
        });
    }
    void updatesOfUnstoredRecords()
    {
        QFETCH(Call, call);
        ServicesTest::MetadataFixture f;
        call(*f.client);
        QCOMPARE(f.standIn.requestCount(), 0);
        // Unlike the refused arguments above, these calls have to say why they failed. Only a part
        // of the message is compared, so the wording around it may differ between record types.
        QVERIFY(Util::JSONClient::lastErrorMessage().contains(QStringLiteral("invalid id")));
    }
};

// The moc include has to follow the class, because Q_OBJECT is used in a source file and the
// generated code needs the full class definition.
RIZIVE_TEST(MetadataRoutesTest)
#include "MetadataRoutesTest.moc"
