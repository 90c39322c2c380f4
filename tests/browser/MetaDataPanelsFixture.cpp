#include "MetaDataPanelsFixture.h"

#include "assets/clip/Clip.h"
#include "assets/file/File.h"
#include "assets/register/AssetRegister.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKey.h"
#include "core/util/Retry.h"
#include "database/connection/Connection.h"
#include "records/essence/AudioEssenceData.h"
#include "records/essence/DataEssenceData.h"
#include "records/essence/VideoEssenceData.h"
#include "records/file/FileData.h"
#include "records/file/FileLocationData.h"
#include "records/session/Apps.h"
#include "rpc/session/AdminSession.h"
#include "services/messages/SystemMessage.h"
#include "services/messages/SystemMessageHandler.h"
#include "services/metadata/QuarnAPI.h"
#include "testing/SystemPython.h"
#include "testing/peers/Peers.h"
#include "testing/records/ClipBuilder.h"
#include "testing/services/ServicePlacement.h"
#include "widgets/style/CorvanelStyle.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLatin1Char>
#include <QtCore/QPair>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QUuid>
#include <QtNetwork/QHostAddress>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleFactory>

#include <optional>

namespace BrowserTest {

MetadataServiceScope::MetadataServiceScope(const Testing::StandInMetadataService& standIn)
{
    // The call returns the function it replaces, which the destructor needs to put back. With an
    // empty function in place, retries follow each other without a pause.
    m_previousSleep = Core::setSleepFunction([](int) {});
    // The placement sits in an optional so that the destructor can end it at a chosen point, not
    // only when the members are destroyed.
    m_placement.emplace(Quarn::Service::Metadata, standIn.address(), standIn.port());
    QuarnAPI::setCredentials(QStringLiteral("ann"), QStringLiteral("pw"));
    QuarnAPI::setTimeout(10);
    Quarn::AssetRegister::create();
    Quarn::AssetRegister::instance()->shutdown();
}

MetadataServiceScope::~MetadataServiceScope()
{
    Quarn::AssetRegister::destroy();
    m_placement.reset();
    Core::setSleepFunction(m_previousSleep);
}

MetaDataPanelsFixture::MetaDataPanelsFixture()
{
    // This catch-all accepts a PUT to any path, so a test has to register an answer only for the
    // paths that should fail.
    standIn.service().routePrefix("PUT", QStringLiteral("/")).reply(200, "{}", "application/json");

    // Both users share the password "pw", which loginAs passes for whichever user it is given.
    admin.addUser({QStringLiteral("editor"), QStringLiteral("pw"), false, {QStringLiteral("update_all_meta_data")}, 0});
    admin.addUser({QStringLiteral("viewer"), QStringLiteral("pw"), false, {QStringLiteral("ingest")}, 0});
    if (admin.start()) {
        admin.placeAdminService();
        Settings::instance()->setValue(registerSettingsKey("admin-qrpc-port"), int(admin.rpcPort()));
        Admin::Server::instance().setAddress(QHostAddress(QHostAddress::LocalHost));
    }
}

MetaDataPanelsFixture::~MetaDataPanelsFixture()
{
    Admin::Server::instance().logout();
}

bool MetaDataPanelsFixture::loginAs(const QString& user)
{
    Admin::Server& session = Admin::Server::instance();
    // qWaitFor keeps the event loop running, which lets the connection come up during the wait of
    // up to 15 s.
    if (!QTest::qWaitFor([&] { return session.isConnected(); }, 15000))
        return false;
    // The session outlives a single test, so an earlier user is logged out first; otherwise a
    // switch from "editor" to "viewer" would start from the wrong login.
    if (session.isLoggedIn())
        session.logout();
    return session.login(user, QStringLiteral("pw"), Quarn::AppRizive) == Admin::Server::LoginResult::LoggedIn;
}

QStringList MetaDataPanelsFixture::putBodies() const
{
    // The qualification is needed: inside the class the plain name finds this member, which takes
    // no argument and hides the free function.
    return BrowserTest::putBodies(standIn);
}

QStringList putBodies(const Testing::StandInMetadataService& service)
{
    QStringList bodies;
    for (const Testing::StandInRequest& request : service.requests()) {
        if (request.method != "PUT")
            continue;
        // Each body goes through its own Python process, so {"b":1,"a":2} comes back as {"a": 2,
        // "b": 1} and tests can search for text with a known key order and spacing. A body that is
        // not valid JSON yields an empty string but is still appended, so the list's size equals
        // the number of PUTs.
        QProcess python;
        python.start(Testing::systemPython(),
                     {QStringLiteral("-c"),
                      QStringLiteral("import json,sys; d=json.load(sys.stdin); "
                                     "print(json.dumps(d, sort_keys=True))")});
        python.write(request.body);
        // json.load reads to the end of its input, so without closing the channel Python would
        // keep waiting for more.
        python.closeWriteChannel();
        python.waitForFinished(30000);
        bodies.append(QString::fromUtf8(python.readAllStandardOutput()).trimmed());
    }
    return bodies;
}

QStringList requestTargets(const Testing::StandInMetadataService& service, const QByteArray& method)
{
    QStringList targets;
    for (const Testing::StandInRequest& request : service.requests())
        if (request.method == method)
            targets << QString::fromUtf8(request.target);
    return targets;
}

AssetEntry metaDataTestFile(int id)
{
    Quarn::FileData file;
    file.setFileID(id);
    file.assetData().setAssetID(id + 1000);
    file.assetData().setComment(QStringLiteral("file note"));
    // Cleared after the last setter, and again on the location built from the file, so that the
    // entry starts with no field marked as set.
    file.clearSetFields();
    Quarn::FileLocationData location(file);
    location.clearSetFields();
    return AssetEntry(Quarn::File::fileFromData(location));
}

void savePanelShot(QWidget* widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("RIZIVE_PANEL_SHOTS");
    if (folder.isEmpty())
        return;
    // QApplication deletes the old style when a new one is set, so its name is kept, not its
    // pointer, and the factory makes a fresh one at the end.
    const QString previousStyle = QApplication::style()->objectName();
    QApplication::setStyle(new CorvanelStyle);
    qApp->setStyleSheet(CorvanelStyle::readStyleSheet());
    QTest::qWait(50);
    widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    qApp->setStyleSheet(QString());
    QApplication::setStyle(QStyleFactory::create(previousStyle));
}

QList<QPair<int, int>> stereo48k()
{
    QList<QPair<int, int>> essences;
    essences.append(qMakePair(24, 48000));
    essences.append(qMakePair(24, 48000));
    return essences;
}

bool HeardMessages::handleMessage(const QString& subject, const QVariant& value)
{
    // Both lists grow together, so one index serves a subject and its payload. A value that is not
    // a map is stored as an empty map, as happens with the probe's null value.
    subjects.append(subject);
    values.append(value.toMap());
    return subject.startsWith(QLatin1String("asset:collection:"));
}

QVariantMap HeardMessages::last(const QString& subject) const
{
    const int index = subjects.lastIndexOf(subject);
    return index >= 0 ? values[index] : QVariantMap();
}

bool hearSystemMessages(SystemMessageHandler& receiving, HeardMessages& heard)
{
    const Testing::PeerAddress broker = Testing::Peers::amqp();
    if (!broker.isValid())
        return false;
    SystemMessageHandler* posting = SystemMessageHandler::systemMessages();
    posting->setProviders({broker.host}, broker.port);
    posting->setCredentials(qMakePair(broker.user, broker.password));
    receiving.setProviders({broker.host}, broker.port);
    receiving.setCredentials(qMakePair(broker.user, broker.password));
    receiving.addHandler(&heard);
    // Each round posts a new probe and listens for 500 ms, so a single unheard probe does not
    // decide the outcome. Several probes may therefore end up in heard.
    return QTest::qWaitFor(
        [&] {
            posting->postMessage(SystemMessage(QStringLiteral("test:probe"), QVariant()));
            return QTest::qWaitFor([&] { return heard.subjects.contains(QStringLiteral("test:probe")); }, 500);
        },
        20000);
}

QStringList mariadbRows(const QString& statement)
{
    const Testing::PeerAddress address = Testing::Peers::mysql();
    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Passing the password through the environment keeps it out of the client's argument list.
    environment.insert(QStringLiteral("MYSQL_PWD"), address.password);
    client.setProcessEnvironment(environment);
    client.start(QStringLiteral("mariadb"),
                 {QStringLiteral("-h"), address.host, QStringLiteral("-P"), QString::number(address.port),
                  QStringLiteral("-u"), address.user, QStringLiteral("-N"), QStringLiteral("-B"), QStringLiteral("-e"),
                  statement});
    client.waitForFinished(30000);
    const QString output = QString::fromUtf8(client.readAllStandardOutput()).trimmed();
    // Splitting an empty string would give one empty row, so no output becomes an empty list. A
    // statement that fails prints no rows either and looks the same here.
    return output.isEmpty() ? QStringList() : output.split(QLatin1Char('\n'));
}

bool useTestDatabase(const QString& connectionName)
{
    const Testing::PeerAddress database = Testing::Peers::mysql();
    if (!database.isValid())
        return false;
    Database::Connection* connection = Database::Connection::keepAlive(connectionName);
    // The host must be a numeric address, because QHostAddress does not look up names.
    connection->setHost(QHostAddress(database.host));
    connection->setPort(database.port);
    connection->setUser(database.user);
    connection->setPassword(database.password);
    return true;
}

Quarn::ClipPtr metaDataTestClip(int id, const ClipShape& shape)
{
    Quarn::ClipData record = Testing::ClipBuilder(id)
                                 .stored()
                                 .named()
                                 .rate(shape.rate)
                                 .size(Media::FrameSize(shape.width, shape.height))
                                 .record();
    if (shape.assetId > 0)
        record.assetData().setAssetID(shape.assetId);
    record.assetData().setAssetType(3);
    record.assetData().setComment(QStringLiteral("note"));
    record.metadata().setScene(QStringLiteral("1"));
    record.metadata().setTake(QStringLiteral("2"));
    record.capture().setRecordingID(QUuid::createUuid());
    record.capture().setTape(QStringLiteral("T1"));
    record.capture().setProject(QStringLiteral("P"));
    Quarn::VideoEssenceData& video = record.videoEssences().first();
    video.setVideoCodec(QStringLiteral("DNxHD"));
    video.fileLocation().fileData().setOwner(QStringLiteral("ann"));
    // Taken before the video essences may be dropped, so the audio essences of a clip without
    // video still have a file to refer to.
    const Quarn::FileData file = video.fileLocation().fileData();
    if (!shape.video)
        record.setVideoEssences({});
    QList<Quarn::AudioEssenceData> audio;
    for (int i = 0; i < shape.audio.size(); ++i) {
        Quarn::AudioEssenceData essence(i + 1, 1, uint(shape.audio[i].first), uint(shape.audio[i].second),
                                        shape.compression);
        // Ids derive from the clip id: clip 701 with two audio essences gets 6701 and 6702, and
        // its first data essence gets 7701.
        essence.setEssenceID(id + 6000 + i);
        essence.setFileLocation(Quarn::FileLocationData(file));
        audio.append(essence);
    }
    record.setAudioEssences(audio);
    QList<Quarn::DataEssenceData> data;
    for (int i = 0; i < shape.dataEssences; ++i) {
        Quarn::DataEssenceData essence(i + 1, 1);
        essence.setEssenceID(id + 7000 + i);
        data.append(essence);
    }
    record.setDataEssences(data);
    // Has to stay after the last setter, so that the clip is made from a record with no field
    // marked as set.
    record.clearSetFields();
    return Quarn::Clip::clipForRecord(record);
}

} // namespace BrowserTest

#include "moc_MetaDataPanelsFixture.cpp"
