// 1 000 local clips (copies of one ffmpeg-made MOV, scanned beforehand as a browsed folder's files are)
// dropped on the file-ingest queue of a file channel until the stand-in ingest server holds 1 000 jobs,
// against curl POSTing the very records the queue sent to the same stand-in on one kept-alive
// connection, in the same run. The queue waits 10 ms between items by design (the window stays
// responsive); that spacing is reported apart and taken off before the ratio (target at most 1.5).
#include "assets/clip/Clip.h"
#include "assets/generator/AssetDataGenerator.h"
#include "assets/register/AssetRegister.h"
#include "assets/user/CurrentUser.h"
#include "core/settings/IniSettingsStore.h"
#include "core/settings/Settings.h"
#include "ingest/channel/ChannelConfiguration.h"
#include "ingest/config/ConfigurationPrivate.h"
#include "ingest/config/FileConfiguration.h"
#include "ingest/queue/FileQueue.h"
#include "ingest/upload/FileUploader.h"
#include "rpc/ingestserver/IngestServerProxy.h"
#include "rpc/ingestserver/IngestServers.h"
#include "rpc/session/AdminSession.h"
#include "services/details/ServiceDetails.h"
#include "testing/admin/StandInAdminServer.h"
#include "testing/ingest/StandInIngestServer.h"
#include "testing/media/FfmpegFixtures.h"
#include "testing/media/ScanPerCall.h"
#include "testing/services/ServicePlacement.h"

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QDataStream>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QLoggingCategory>
#include <QtCore/QMimeData>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTableView>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int droppedClips = 1000;
constexpr int queueStepMs = 10;
constexpr int benchWaitMs = 600000;

int failBench(const char* what)
{
    std::fprintf(stderr, "queuedrop_bench: %s\n", what);
    return 1;
}

// Runs the event loop as the program's own runs it, until the condition holds or the time is up. The
// condition is looked at each time the loop is about to sleep, so that the look wakes the thread no
// more than the queue does: a timer looking every millisecond would put the thread's every sleep on a
// millisecond grid, on which each of the queue's 10 ms steps fires late by its own work's remainder.
// QTest::qWaitFor sleeps 10 ms between its rounds of events, which the steps would wait through once
// more each.
bool runEventsUntil(const std::function<bool()>& condition, int timeoutMs)
{
    if (condition())
        return true;
    QEventLoop loop;
    const QMetaObject::Connection look
        = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
              if (condition())
                  loop.quit();
          });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(look);
    return condition();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false"));
    QApplication application(argc, argv);
    QTemporaryDir folder;
    Settings::instance()->installStore(
        Settings::Level::Local,
        std::make_unique<Core::IniSettingsStore>(folder.filePath(QStringLiteral("Rizive.ini"))));
    Settings::instance()->setCurrentLevel(Settings::Level::Local);
    Assets::CurrentUser::setCredentials(QStringLiteral("demo"), QStringLiteral("demo"));

    // The channel's servers: the admin stand-in naming the ingest stand-in, a session logged in to it.
    Testing::StandInAdminServer admin;
    Testing::StandInIngestServer ingest;
    ingest.setId(Testing::StandInAdminServer::demoIngestServerId());
    if (!admin.start() || !ingest.start() || !ingest.startService())
        return failBench("the stand-ins cannot listen");
    admin.placeAdminService();
    ServiceDetails details;
    details.setAddress(QHostAddress(QHostAddress::LocalHost));
    admin.setServerDetails(Testing::StandInAdminServer::ServerKind::Ingest, {details});
    Settings::instance()->setValue(registerSettingsKey("ingest-qrpc-port"), ingest.port(), Settings::Level::Override);
    Testing::ServicePlacement ingestPlacement(Quarn::Service::Ingest, ingest.service()->port());
    Admin::Server session(QHostAddress(QHostAddress::LocalHost), admin.rpcPort());
    QSignalSpy up(&session, &ManagedServer::connectionChanged);
    if (!up.wait(15000)
        || session.login(Testing::StandInAdminServer::demoUserName(), Testing::StandInAdminServer::demoPassword(),
                         Quarn::AppRizive)
            != Admin::Server::LoginResult::LoggedIn)
        return failBench("no admin session");
    Ingest::Servers servers(&session, nullptr);
    Channel::ConfigurationPrivate::setAdminServer(&session);
    Ingest::ConfigurationPrivate::setServerSet(&servers);
    servers.setMonitoringEnabled(true);
    const QUuid serverId = Testing::StandInAdminServer::demoIngestServerId();
    if (!QTest::qWaitFor([&] { return servers.server(serverId) && servers.server(serverId)->isConnected(); }, 15000))
        return failBench("the ingest server does not connect");

    // The clips: one MOV made by ffmpeg, copied under 1 000 names and scanned.
    QString error;
    const QString original = folder.filePath(QStringLiteral("clip.mov"));
    if (!Testing::FfmpegFixtures::make(original,
                                       Testing::FfmpegFixtures::videoInput() + Testing::FfmpegFixtures::audioInput()
                                           + QStringList{"-c:v", "mjpeg", "-c:a", "pcm_s16le", "-t", "1"},
                                       &error))
        return failBench(qPrintable(error));
    Quarn::AssetRegister::create();
    Testing::ScanPerCall scanner;
    Quarn::AssetDataGenerator::instance()->setMetadataProvider(&scanner);
    Ingest::FileUploader uploader(0);
    QStringList paths;
    QList<Quarn::ClipPtr> clips;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < droppedClips; ++i) {
        paths.append(folder.filePath(QStringLiteral("clip-%1.mov").arg(i, 4, 10, QLatin1Char('0'))));
        if (!QFile::copy(original, paths.last()))
            return failBench("cannot copy the clip");
        clips.append(Quarn::Clip::createClip(QFileInfo(paths.last())));
    }
    if (!QTest::qWaitFor(
            [&] {
                return std::all_of(clips.cbegin(), clips.cend(), [](const Quarn::ClipPtr& clip) {
                    return clip->isValid() && !clip->generatePending();
                });
            },
            benchWaitMs))
        return failBench("the clips were not scanned");
    const qint64 scanMs = timer.elapsed();

    // The drop: one job per clip, one clip per queue step.
    Ingest::FileConfiguration configuration(1, 1);
    emit servers.serversChanged();
    Ingest::OutputFormat format;
    format.setName(QStringLiteral("XDCAM HD 50"));
    format.setIdentifier(QStringLiteral("xdcam hd 50"));
    format.setDisplayName(format.name());
    format.setWrapper(Wrapper::MXFOp1a);
    configuration.setOutputFormat(format, 0);
    configuration.setActive(true);
    Ingest::FileQueue queue;
    queue.setConfiguration(&configuration);
    auto* table = queue.findChild<QTableView*>(QStringLiteral("jobTableView"));
    if (!QTest::qWaitFor([&] { return table->model() != nullptr; }, 15000))
        return failBench("the queue shows no table");
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        for (const QString& path : qAsConst(paths))
            out << path;
    }
    QMimeData mime;
    mime.setData(QStringLiteral("application/file.path.list"), bytes);
    const int before = ingest.service()->requestCount();
    const int listingsBefore = ingest.callCount(Testing::StandInIngestServer::MethodCaptureJobs);
    timer.restart();
    if (!table->model()->dropMimeData(&mime, Qt::CopyAction, -1, -1, QModelIndex()))
        return failBench("the drop was refused");
    if (!runEventsUntil([&] { return ingest.service()->jobCount() >= droppedClips; }, benchWaitMs))
        return failBench("not every clip became a job");
    const qint64 dropMs = timer.elapsed();
    const qint64 spacingMs = qint64(droppedClips) * queueStepMs;
    const int listings = ingest.callCount(Testing::StandInIngestServer::MethodCaptureJobs) - listingsBefore;

    // curl: the very records the queue sent, in order, on one connection.
    QStringList config;
    int posted = 0;
    int otherRequests = 0;
    const QList<Testing::StandInIngestService::Request> requests = ingest.service()->requests().mid(before);
    for (const Testing::StandInIngestService::Request& request : requests) {
        if (request.method != "POST") {
            ++otherRequests;
            continue;
        }
        const QString body = folder.filePath(QStringLiteral("job-%1.json").arg(posted++));
        QFile file(body);
        if (!file.open(QIODevice::WriteOnly) || file.write(request.body) != request.body.size())
            return failBench("cannot write a record");
        if (!config.isEmpty())
            config.append(QStringLiteral("next"));
        config.append(
            QStringLiteral("url = \"http://127.0.0.1:%1%2\"").arg(ingest.service()->port()).arg(request.path));
        config.append(QStringLiteral("request = \"POST\""));
        config.append(QStringLiteral("header = \"Content-Type: application/json\""));
        config.append(QStringLiteral("data-binary = \"@%1\"").arg(body));
        config.append(QStringLiteral("output = \"/dev/null\""));
        config.append(QStringLiteral("silent"));
        config.append(QStringLiteral("fail"));
    }
    if (posted != droppedClips)
        return failBench("the queue did not POST one record per clip");
    QFile curlConfig(folder.filePath(QStringLiteral("curl.conf")));
    if (!curlConfig.open(QIODevice::WriteOnly) || curlConfig.write(config.join(QLatin1Char('\n')).toUtf8()) <= 0)
        return failBench("cannot write curl's configuration");
    curlConfig.close();
    QProcess curl;
    timer.restart();
    curl.start(QStringLiteral("curl"), {QStringLiteral("-K"), curlConfig.fileName()});
    if (!curl.waitForFinished(benchWaitMs) || curl.exitCode() != 0)
        return failBench("curl failed");
    const qint64 curlMs = timer.elapsed();
    if (ingest.service()->jobIds().size() != 2 * droppedClips)
        return failBench("curl's records did not all become jobs");

    const qint64 workMs = dropMs - spacingMs;
    std::printf("the queue's requests meanwhile: %d POSTs, %d other job-service requests (the mirror reading "
                "jobs back), %d capture-job listings over RPC\n",
                posted, otherRequests, listings);
    std::printf("scan of %d local clips beforehand: %lld ms\n", droppedClips, scanMs);
    std::printf("drop of %d clips into %d jobs: %lld ms, of which %lld ms the queue's %d ms step spacing\n",
                droppedClips, droppedClips, dropMs, spacingMs, queueStepMs);
    std::printf("without the spacing: %lld ms, curl POSTing the same %d records: %lld ms, ratio %.2f (target at "
                "most 1.5)\n",
                workMs, droppedClips, curlMs, double(workMs) / qMax<qint64>(1, curlMs));

    queue.setConfiguration(nullptr);
    configuration.shutdown();
    Channel::ConfigurationPrivate::setAdminServer(nullptr);
    Ingest::ConfigurationPrivate::setServerSet(nullptr);
    servers.shutdown();
    Quarn::AssetDataGenerator::instance()->setMetadataProvider(nullptr);
    clips.clear();
    Quarn::AssetRegister::destroy();
    return 0;
}
