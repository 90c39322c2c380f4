#include "rpc/ingestserver/IngestServerProxy.h"

#include "RpcTestSupport.h"
#include "assets/user/CurrentUser.h"
#include "core/settings/Settings.h"
#include "records/mediaspace/MediaSpaceData.h"
#include "records/mediaspace/MountPoint.h"
#include "records/storage/StorageKinds.h"
#include "testing/TestRegistry.h"
#include "testing/admin/StandInAdminServer.h"
#include "testing/ingest/StandInIngestServer.h"
#include "testing/rpc/StandInRpcServer.h"

#include <QtCore/QElapsedTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <memory>

using RpcTest::streamed;
using Testing::StandInIngestServer;

// Named: the test class's lambdas capture the fixture.
namespace IngestServerProxyTesting {

// These two are upper limits, not delays: the waits given them return as soon as their condition
// holds or their signal arrives.
const int proxyConnectWaitMs = 15000;
const int proxyReconnectWaitMs = 25000;
// The connection test's interval in the cases whose server comes back, instead of 10000 ms.
const int proxyServiceTestIntervalMs = 200;
const QString proxyUser = QStringLiteral("demo");
const QString proxyPassword = QStringLiteral("s3cret");

// Every call makes a new uuid, so two sources of the same name are still different. A test that
// needs the id later has to keep the returned source.
Ingest::Source ingestSource(const QString& name)
{
    Ingest::Source source;
    source.setUuid(QUuid::createUuid());
    source.setName(name);
    source.setDeviceName(QStringLiteral("card"));
    return source;
}

// Formats made without a codec share the identifier "codec", so the same name gives the same name
// and identifier on two sources. Passing another codec makes a format that is alike in name only,
// which the narrowing in outputFormatCaches depends on.
Ingest::OutputFormat recordingFormat(const QString& name, const QString& codec = QStringLiteral("codec"))
{
    Ingest::OutputFormat format;
    format.setName(name);
    format.setIdentifier(codec);
    format.setDisplayName(name.toUpper());
    return format;
}

// The order is kept, so comparing the result checks the sequence of the formats as well as their
// names.
QStringList formatNames(const QList<Ingest::OutputFormat>& formats)
{
    QStringList names;
    for (const Ingest::OutputFormat& format : formats)
        names.append(format.name());
    return names;
}

// An SMB space whose mount id is "<user>@<name>".
Quarn::MediaSpaceData smbSpace(const QString& name, const QString& user = proxyUser)
{
    // The leading 7 is the number mountPointFor writes as the database id, so a space and its
    // mount point agree.
    Quarn::MediaSpaceData space(7, QUuid::createUuid(), name, Records::StorageSmb, 0, QString(), QDateTime(),
                                QDateTime(), false, false, true, 0, 0, QDateTime(), QString(), QDateTime(), false, {},
                                {}, false, false, false);
    // User and share make up the mount id: smbSpace("news") belongs to "demo@news", which the
    // tests spell out as proxyUser + "@news".
    space.credentials().smb.user = user;
    space.credentials().smb.share = name;
    return space;
}

QVariantMap mountPointFor(const Quarn::MediaSpaceData& space)
{
    Util::MountPoint mountPoint;
    mountPoint.setMediaSpaceID(space.uuid());
    mountPoint.setMediaSpaceDatabaseID(7);
    mountPoint.setMediaSpaceName(space.name());
    mountPoint.setSpaceType(space.storageKind());
    mountPoint.credentials() = space.credentials();
    return mountPoint.toJSON(0).toMap();
}

// A started stand-in ingest server, the port setting pointing at it, the current user, and a proxy of
// it with monitoring on.
struct ProxyFixture
{
    // Declared first and therefore destroyed last: members go in reverse order after the
    // destructor's body, so the server outlives the proxy that talks to it.
    StandInIngestServer ingest;
    std::unique_ptr<Ingest::Server> proxy;
    // Holds every connectionChanged since the proxy was built, so a test can look at the last
    // state reported even when it came before the test began to wait.
    std::unique_ptr<QSignalSpy> connections;

    // The credentials are set before any proxy exists, because the login of the connect sequence
    // is expected to carry exactly this pair.
    ProxyFixture() { Assets::CurrentUser::setCredentials(proxyUser, proxyPassword); }
    ~ProxyFixture()
    {
        connections.reset();
        proxy.reset();
        // An invalid value replaces the port at the override level, so a later test does not find
        // the port of a server that has stopped.
        Settings::instance()->setValue(registerSettingsKey("ingest-qrpc-port"), QVariant(), Settings::Level::Override);
    }

    bool listen()
    {
        if (!ingest.start())
            return false;
        // The port can be read only after start() has succeeded, and it has to be in the settings
        // before connectProxy builds the proxy.
        Settings::instance()->setValue(registerSettingsKey("ingest-qrpc-port"), ingest.port(),
                                       Settings::Level::Override);
        return true;
    }

    // Waits for connectionChanged(true); with expectUp false, for the id query after which the proxy
    // has decided.
    bool start(bool expectUp = true) { return listen() && connectProxy(expectUp); }

    bool connectProxy(bool expectUp = true)
    {
        // The proxy starts with a null id and takes over the one the server reports;
        // connectLogsInAndFillsCaches checks this.
        proxy = std::make_unique<Ingest::Server>(QHostAddress(QHostAddress::LocalHost), QUuid(), nullptr);
        // The spy is attached before monitoring is turned on, because setActive sets the
        // connecting going and an earlier signal would not be recorded.
        connections = std::make_unique<QSignalSpy>(proxy.get(), &ManagedServer::connectionChanged);
        proxy->setActive(true);
        // A proxy that refuses the server may never report a connection, so there is no signal to
        // wait for. The id query shows that the sequence got that far; callers wait a little
        // longer before they check that no login followed.
        if (!expectUp)
            return QTest::qWaitFor([&] { return ingest.callCount(StandInIngestServer::MethodId) > 0; },
                                   proxyConnectWaitMs);
        // QSignalSpy::wait counts only a signal that arrives after it is called. The argument is
        // checked as well, since connectionChanged(false) would also end the wait.
        return connections->wait(proxyConnectWaitMs) && connections->last().first().toBool() && proxy->isConnected();
    }

    int calls(qint32 method) const { return ingest.callCount(method); }
};

} // namespace IngestServerProxyTesting

using namespace IngestServerProxyTesting;

// Qt Test runs each private slot as a test of its own, and a slot ending in _data supplies the
// rows for the slot named before the suffix. No fixture is kept in the class, so neither tests nor
// rows hand a connection or a cache on to each other.
class IngestServerProxyTest : public QObject
{
    Q_OBJECT

private slots:
    // The road from construction to a logged-in proxy with its caches filled.
    void connectLogsInAndFillsCaches()
    {
        ProxyFixture fixture;
        QVERIFY(fixture.listen());
        const QUuid serverId = QUuid::createUuid();
        fixture.ingest.setId(serverId);
        const Ingest::Source camera = ingestSource(QStringLiteral("camera"));
        fixture.ingest.setSources({camera, ingestSource(QStringLiteral("deck"))});
        fixture.ingest.setSourceUse({{QStringLiteral("camera"), 3, camera.uuid(), Ingest::SourceUseClient}});
        // Channel 3 has a job in progress and channel 4 a completed one, so the checks at the end
        // can tell a running recording from a finished one.
        fixture.ingest.setCaptureJobs(
            {Testing::StandInIngestServer::captureJob(QStringLiteral("ann"), 3, Ingest::JobTypeUser, JobInProgress),
             Testing::StandInIngestServer::captureJob(QStringLiteral("ann"), 4, Ingest::JobTypeUser, JobComplete)});

        // Nothing is followed before monitoring is enabled.
        const QUuid givenId = QUuid::createUuid();
        Ingest::Server waiting(QHostAddress(QHostAddress::LocalHost), givenId);
        QCOMPARE(waiting.address(), QHostAddress(QHostAddress::LocalHost));
        QCOMPARE(waiting.id(), givenId);
        // Runs the event loop for a while; without it the count of zero would prove nothing, as
        // the proxy would have had no chance to connect.
        QTest::qWait(200);
        QVERIFY(!waiting.isConnected());
        QCOMPARE(fixture.calls(StandInIngestServer::MethodVersion), 0);

        fixture.ingest.clearCalls();
        QVERIFY(fixture.start());
        // One signal in all: the proxy reports itself connected once, not once per step of the
        // sequence.
        QCOMPARE(fixture.connections->count(), 1);
        QCOMPARE(fixture.proxy->id(), serverId);
        QCOMPARE(fixture.proxy->serverInterfaceVersion(), Version(3, 3, 3));
        QCOMPARE(fixture.ingest.logins(), (QList<QPair<QString, QString>>{{proxyUser, proxyPassword}}));
        // The connect sequence in its order: versions, id, login, sources, their use, the jobs.
        QList<qint32> order;
        for (const Testing::StandInRpcCall& call : fixture.ingest.rpc()->calls())
            order.append(call.method);
        const QList<qint32> expected{StandInIngestServer::MethodVersion,   StandInIngestServer::MethodRelease,
                                     StandInIngestServer::MethodBuild,     StandInIngestServer::MethodId,
                                     StandInIngestServer::MethodLogin,     StandInIngestServer::MethodIngestSources,
                                     StandInIngestServer::MethodSourceUse, StandInIngestServer::MethodCaptureJobs};
        // Only the last eight calls are compared. Calls before the sequence would pass, but one in
        // between or after the jobs query would fail.
        QCOMPARE(order.mid(order.size() - expected.size()), expected);
        // The jobs are asked for every user, channel and type in the four live states.
        const QByteArray jobQuery = fixture.ingest.callArguments(StandInIngestServer::MethodCaptureJobs).last();
        // The arguments are compared as bytes, in the order user, channel, types, states. The
        // states are 15, binary 1111, one bit for each of the four. A null QString streams as the
        // length 0xffffffff, so an empty string that is not null would not match.
        QCOMPARE(jobQuery.toHex(),
                 streamed([](QDataStream& out) { out << QString() << qint32(-1) << qint32(7) << qint32(15); }).toHex());

        const QList<Ingest::Source> sources = fixture.proxy->sources();
        QCOMPARE(sources.size(), 2);
        QCOMPARE(sources.first().uuid(), camera.uuid());
        // ingestSource sets no server id, yet the source comes back with the id of the server it
        // was read from.
        QCOMPARE(sources.first().serverId(), serverId);
        QCOMPARE(fixture.proxy->sources().size(), 2);
        // The list was fetched once while connecting, and the two reads above were answered from
        // the cache.
        QCOMPARE(fixture.calls(StandInIngestServer::MethodIngestSources), 1);
        QVERIFY(fixture.proxy->isChannelRecording(3));
        QVERIFY(!fixture.proxy->isChannelRecording(4));
    }

    void versionCheck_data()
    {
        QTest::addColumn<Version>("reported");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("3.3.3") << Version(3, 3, 3) << true;
        QTest::newRow("3.3.3.0, an unset sub-revision counts as 0") << Version(3, 3, 3, 0) << true;
        // Newer versions are refused too: the check asks for an equal version, not for a minimum.
        // Each of the last three rows differs from 3.3.3 in one place, the minor number, the
        // revision or the sub-revision.
        QTest::newRow("3.3.4") << Version(3, 3, 4) << false;
        QTest::newRow("3.4.3") << Version(3, 4, 3) << false;
        QTest::newRow("3.3.3.1") << Version(3, 3, 3, 1) << false;
    }

    void versionCheck()
    {
        QFETCH(Version, reported);
        QFETCH(bool, accepted);
        ProxyFixture fixture;
        fixture.ingest.setInterfaceVersion(reported);
        // Capturing begins before the start, because the version warning is logged during the
        // connect sequence.
        RpcTest::LogCapture log;
        QVERIFY(fixture.start(accepted));
        // For a refused version start() returns at the id query; this pause gives a login or a
        // source query that should not come the time to show up in the counts below.
        QTest::qWait(300);
        QCOMPARE(fixture.proxy->isConnected(), accepted);
        QCOMPARE(fixture.ingest.logins().size(), accepted ? 1 : 0);
        QCOMPARE(fixture.calls(StandInIngestServer::MethodIngestSources), accepted ? 1 : 0);
        QCOMPARE(log.contains(QStringLiteral("ingest server is incorrect version.  expected:")), !accepted);
        // The reported version is kept even when it is refused, so a caller can still read what
        // the server runs.
        QCOMPARE(fixture.proxy->serverInterfaceVersion(), reported);
        if (!accepted) {
            // The refusing proxy also closes its connection. The server notices that only through
            // the event loop, hence a wait instead of a direct check.
            QVERIFY(QTest::qWaitFor([&] { return fixture.ingest.rpc()->connectionCount() == 0; }, proxyConnectWaitMs));
            QVERIFY(fixture.proxy->sources().isEmpty());
        }
    }

    // Failures of the connect sequence that do not stop it: a null server id, a refused login, an
    // unanswered version (on a later connect the earlier version is compared).
    void connectSequenceFailures_data()
    {
        QTest::addColumn<qint32>("failing");
        QTest::addColumn<QString>("warning");
        QTest::newRow("login refused") << qint32(StandInIngestServer::MethodLogin)
                                       << QStringLiteral("[login()] - caught exception: \"LoginException\"");
        QTest::newRow("id fails") << qint32(StandInIngestServer::MethodId)
                                  << QStringLiteral("server id is null = can't be properly identified");
    }

    void connectSequenceFailures()
    {
        QFETCH(qint32, failing);
        QFETCH(QString, warning);
        ProxyFixture fixture;
        fixture.ingest.setSources({ingestSource(QStringLiteral("camera"))});
        // Set before start(), so the failure strikes inside the connect sequence. The same
        // exception serves both rows: at the login it is logged by its name, at the id query it
        // leaves a null id, which has a warning of its own.
        fixture.ingest.failMethod(failing, QStringLiteral("LoginException"), QStringLiteral("bad_user##who?"));
        RpcTest::LogCapture log;
        QVERIFY(fixture.start());
        QVERIFY2(log.contains(warning), qPrintable(log.lines().join(QLatin1Char('\n'))));
        // logins() holds accepted logins only, so the refused one leaves the list empty although
        // the request was sent.
        QCOMPARE(fixture.ingest.logins().size(), failing == StandInIngestServer::MethodLogin ? 0 : 1);
        // The sources are fetched even after a refused login or a null id.
        QCOMPARE(fixture.proxy->sources().size(), 1);
    }

    void unansweredVersionIsRefused()
    {
        ProxyFixture fixture;
        fixture.ingest.failMethod(StandInIngestServer::MethodVersion,
                                  QStringLiteral("QRPC::UnknownExceptionException"));
        RpcTest::LogCapture log;
        // start(false) succeeds only if the id was queried, so this also shows that the sequence
        // goes on to the id after the version has failed.
        QVERIFY(fixture.start(false));
        QTest::qWait(300);
        QVERIFY(!fixture.proxy->isConnected());
        QVERIFY(log.contains(QStringLiteral("[Ingest::Server::version()] - caught exception:")));
        // Once the version query fails, the release is not asked for.
        QCOMPARE(fixture.calls(StandInIngestServer::MethodRelease), 0);
        QVERIFY(fixture.ingest.logins().isEmpty());
    }

    void outputFormatCaches()
    {
        ProxyFixture fixture;
        QVERIFY(fixture.start());
        using S = StandInIngestServer;

        // An empty list of all formats is asked again; a full one is kept.
        QVERIFY(fixture.proxy->allOutputFormats().isEmpty());
        fixture.ingest.setOutputFormats({recordingFormat(QStringLiteral("xdcam"))});
        QCOMPARE(formatNames(fixture.proxy->allOutputFormats()), QStringList{QStringLiteral("xdcam")});
        fixture.proxy->allOutputFormats();
        // Three questions, two calls: the first got an empty list, the second fetched xdcam, and
        // the third was answered from the cache.
        QCOMPARE(fixture.calls(S::MethodOutputFormats), 2);

        // A source's answer is kept even when empty, and asked with the regional frame rate.
        const QUuid silent = QUuid::createUuid();
        QVERIFY(fixture.proxy->outputFormats(silent).isEmpty());
        QVERIFY(fixture.proxy->outputFormats(silent).isEmpty());
        QCOMPARE(fixture.calls(S::MethodSuitableForSource), 1);
        // The expected rate is the literal 25/1, so this check holds only while the regional frame
        // rate is 25 frames per second.
        QCOMPARE(fixture.ingest.callArguments(S::MethodSuitableForSource).first().toHex(),
                 streamed([&](QDataStream& out) { out << silent << QStringLiteral("25/1"); }).toHex());
        // A null source id is answered with an empty list without a call; the count stays at 1.
        QVERIFY(fixture.proxy->outputFormats(QUuid()).isEmpty());
        QCOMPARE(fixture.calls(S::MethodSuitableForSource), 1);

        // A frame format's empty answer is not kept; an invalid frame format asks nothing.
        const Media::FrameFormat pal = Media::FrameFormat::standardFormat(1);
        // An invalid frame format also gives an empty list, so without this check the next line
        // could pass without the server having been asked.
        QVERIFY(pal.isValid());
        QVERIFY(fixture.proxy->outputFormats(pal).isEmpty());
        fixture.ingest.setSuitableFormatsForFrameFormats({recordingFormat(QStringLiteral("dv"))});
        QCOMPARE(formatNames(fixture.proxy->outputFormats(pal)), QStringList{QStringLiteral("dv")});
        QCOMPARE(formatNames(fixture.proxy->outputFormats(pal)), QStringList{QStringLiteral("dv")});
        // The first question was answered empty and not kept, the second fetched dv, and the third
        // came from the cache.
        QCOMPARE(fixture.calls(S::MethodSuitableForFrameFormat), 2);
        QVERIFY(fixture.proxy->outputFormats(Media::FrameFormat()).isEmpty());
        QCOMPARE(fixture.calls(S::MethodSuitableForFrameFormat), 2);

        // Several sources narrow to the formats they share; a narrowing to nothing stops the asking.
        const QUuid a = QUuid::createUuid();
        const QUuid b = QUuid::createUuid();
        const QUuid c = QUuid::createUuid();
        const QUuid d = QUuid::createUuid();
        fixture.ingest.setSuitableFormats(a,
                                          {recordingFormat(QStringLiteral("xdcam")),
                                           recordingFormat(QStringLiteral("dv")),
                                           recordingFormat(QStringLiteral("prores"))});
        fixture.ingest.setSuitableFormats(b,
                                          {recordingFormat(QStringLiteral("prores")),
                                           recordingFormat(QStringLiteral("dv"), QStringLiteral("other codec")),
                                           recordingFormat(QStringLiteral("xdcam"))});
        // Source c is given no formats, so it would answer with an empty list if it were asked.
        fixture.ingest.setSuitableFormats(d, {recordingFormat(QStringLiteral("h264"))});
        // Formats match on more than their name: dv is in both lists but with different codecs, so
        // it drops out. The rest keeps the order of the first source, xdcam before prores,
        // although b lists them the other way round.
        QCOMPARE(formatNames(fixture.proxy->outputFormats(QList<QUuid>{a, b})),
                 (QStringList{QStringLiteral("xdcam"), QStringLiteral("prores")}));
        fixture.ingest.clearCalls();
        QVERIFY(fixture.proxy->outputFormats(QList<QUuid>{a, d, c}).isEmpty());
        // The one call is for d. The formats of a are cached from the narrowing above, and since a
        // and d share nothing, c is not asked.
        QCOMPARE(fixture.ingest.callArguments(S::MethodSuitableForSource).size(), 1);
        QVERIFY(fixture.proxy->outputFormats(QList<QUuid>()).isEmpty());

        // The streaming port is asked once per connection.
        fixture.ingest.setStreamingPort(4711);
        QCOMPARE(fixture.proxy->getFreeRawport(), quint16(4711));
        QCOMPARE(fixture.proxy->getFreeRawport(), quint16(4711));
        QCOMPARE(fixture.calls(S::MethodStreamingPort), 1);
    }

    void serverSignalsRelayed_data()
    {
        // The signal is kept as the text made by SIGNAL(), the form that the string constructor of
        // QSignalSpy takes. The two flags tell whether the source list and the formats of a source
        // are fetched again afterwards.
        QTest::addColumn<qint32>("number");
        QTest::addColumn<QByteArray>("signal");
        QTest::addColumn<bool>("sourcesAskedAgain");
        QTest::addColumn<bool>("formatsAskedAgain");
        // Only a changed source also empties the formats kept per source; an added or removed one
        // empties the source list alone, and the job signals touch neither.
        QTest::newRow("sourceChanged") << qint32(StandInIngestServer::SignalSourceChanged)
                                       << QByteArray(SIGNAL(sourceChanged(QUuid))) << true << true;
        QTest::newRow("sourceAdded") << qint32(StandInIngestServer::SignalSourceAdded)
                                     << QByteArray(SIGNAL(sourceAdded(QUuid))) << true << false;
        QTest::newRow("sourceRemoved") << qint32(StandInIngestServer::SignalSourceRemoved)
                                       << QByteArray(SIGNAL(sourceRemoved(QUuid))) << true << false;
        QTest::newRow("jobCreated") << qint32(StandInIngestServer::SignalJobCreated)
                                    << QByteArray(SIGNAL(jobCreated(QUuid))) << false << false;
        QTest::newRow("jobDestroyed") << qint32(StandInIngestServer::SignalJobDestroyed)
                                      << QByteArray(SIGNAL(jobDestroyed(QUuid))) << false << false;
    }

    // Each id signal reaches the proxy's listeners once with the server's id, after monitoring was
    // turned off and on again too, and empties the caches it names.
    void serverSignalsRelayed()
    {
        QFETCH(qint32, number);
        QFETCH(QByteArray, signal);
        QFETCH(bool, sourcesAskedAgain);
        QFETCH(bool, formatsAskedAgain);
        ProxyFixture fixture;
        fixture.ingest.setSources({ingestSource(QStringLiteral("camera"))});
        QVERIFY(fixture.start());
        const QUuid source = QUuid::createUuid();
        fixture.proxy->sources();
        // Both caches are now filled with one call each, the sources' call having been made while
        // connecting.
        fixture.proxy->outputFormats(source);
        fixture.proxy->setActive(false);
        // If turning monitoring on again hooked up the signals a second time, the spy below would
        // count 2. The job rows also show that the switching itself leaves both caches filled.
        fixture.proxy->setActive(true);
        QSignalSpy relayed(fixture.proxy.get(), signal.constData());
        const QUuid id = QUuid::createUuid();
        QCOMPARE(fixture.ingest.sendSignal(number, streamed([&](QDataStream& out) { out << id; })), 1);
        QVERIFY(relayed.wait(5000));
        // wait() returns at the first signal, so a second one needs this extra time to be noticed.
        QTest::qWait(100);
        QCOMPARE(relayed.count(), 1);
        QCOMPARE(relayed.first().first().toUuid(), id);
        fixture.proxy->sources();
        fixture.proxy->outputFormats(source);
        // An emptied cache costs a second call, giving 2; an untouched one stays at the 1 from
        // before the signal.
        QCOMPARE(fixture.calls(StandInIngestServer::MethodIngestSources), sourcesAskedAgain ? 2 : 1);
        QCOMPARE(fixture.calls(StandInIngestServer::MethodSuitableForSource), formatsAskedAgain ? 2 : 1);
    }

    // Monitoring turned on before the connection is up asks nothing of the server (the call could only
    // fail, with a warning); the connection brings the jobs.
    void monitoringBeforeTheConnection()
    {
        // Created before the fixture so that it covers setActive(true), which connectProxy calls
        // while there is no connection yet.
        RpcTest::LogCapture capture;
        ProxyFixture fixture;
        fixture.ingest.setCaptureJobs(
            {Testing::StandInIngestServer::captureJob(QStringLiteral("ann"), 3, Ingest::JobTypeUser, JobInProgress)});
        QVERIFY(fixture.start());
        QVERIFY(!capture.contains(QStringLiteral("[Server::getCaptureJobs] - caught exception")));
        QVERIFY(fixture.proxy->isChannelRecording(3));
    }

    // With monitoring off the server's signals reach nobody and the job cache is empty.
    void monitoringOffUnhooksSignals()
    {
        ProxyFixture fixture;
        fixture.ingest.setCaptureJobs(
            {Testing::StandInIngestServer::captureJob(QStringLiteral("ann"), 3, Ingest::JobTypeUser, JobInProgress)});
        QVERIFY(fixture.start());
        QVERIFY(fixture.proxy->isChannelRecording(3));
        fixture.proxy->setActive(false);
        // The job still runs on the server; only the proxy's knowledge of it went when monitoring
        // was turned off.
        QVERIFY(!fixture.proxy->isChannelRecording(3));
        QSignalSpy created(fixture.proxy.get(), &Ingest::Server::jobCreated);
        fixture.ingest.sendSignal(StandInIngestServer::SignalJobCreated,
                                  streamed([](QDataStream& out) { out << QUuid::createUuid(); }));
        // A signal that must not arrive can only be shown by giving it time to arrive.
        QTest::qWait(300);
        QCOMPARE(created.count(), 0);
        // Turning monitoring off does not drop the connection; calls can still be made.
        QVERIFY(fixture.proxy->isConnected());
    }

    void sourceUseAndRecordingJobs()
    {
        ProxyFixture fixture;
        QVERIFY(fixture.start());
        const QUuid camera = QUuid::createUuid();
        const QUuid deck = QUuid::createUuid();
        // The three jobs differ in user, channel, type and state: mine records from camera on
        // channel 1, theirs is pending on channel 2 with both sources, and done is a completed job
        // on channel 2 with deck.
        const Ingest::JobDescription mine
            = Testing::StandInIngestServer::captureJob(proxyUser, 1, Ingest::JobTypeUser, JobInProgress, {camera});
        const Ingest::JobDescription theirs = Testing::StandInIngestServer::captureJob(
            QStringLiteral("ann"), 2, Ingest::JobTypeScheduled, JobPending, {camera, deck});
        const Ingest::JobDescription done = Testing::StandInIngestServer::captureJob(
            QStringLiteral("ann"), 2, Ingest::JobTypeUser, JobComplete, {deck});
        QSignalSpy jobsChanged(fixture.proxy.get(), &Ingest::Server::recordingJobsChanged);
        fixture.ingest.sendSignal(StandInIngestServer::SignalRecordingJobsChanged, streamed([&](QDataStream& out) {
                                      out << Ingest::JobDescriptionList{mine, theirs, done};
                                  }));
        QVERIFY(jobsChanged.wait(5000));
        // The completed job is left out, the pending one counts as active, and the order of the
        // signal's list is kept.
        QCOMPARE(fixture.proxy->activeCaptureJobIds(), (QList<QUuid>{mine.jobID, theirs.jobID}));
        QVERIFY(fixture.proxy->isChannelRecordingByCurrentUser(1));
        QVERIFY(!fixture.proxy->isChannelRecordingByCurrentUser(2));
        QVERIFY(fixture.proxy->isSourceRecording(camera));
        // deck belongs only to a pending and a completed job, and neither of these is a recording
        // in progress.
        QVERIFY(!fixture.proxy->isSourceRecording(deck));
        // Channel 0 stands for any channel, and the first match in list order wins: camera is in
        // both mine and theirs, so mine is returned. Asked for channel 2 or for scheduled jobs,
        // the same source leads to theirs.
        QCOMPARE(fixture.proxy->jobUsingSource(camera, Ingest::JobTypeAny, 0), mine.jobID);
        QCOMPARE(fixture.proxy->jobUsingSource(camera, Ingest::JobTypeAny, 1), mine.jobID);
        QCOMPARE(fixture.proxy->jobUsingSource(camera, Ingest::JobTypeAny, 2), theirs.jobID);
        QCOMPARE(fixture.proxy->jobUsingSource(camera, Ingest::JobTypeScheduled, 0), theirs.jobID);
        // The only user job with deck is the completed one, which does not count as using the
        // source, so the id is null.
        QCOMPARE(fixture.proxy->jobUsingSource(deck, Ingest::JobTypeUser, 0), QUuid());

        // Two user jobs of the current user on one channel: the first, with a warning.
        const Ingest::JobDescription first
            = Testing::StandInIngestServer::captureJob(proxyUser, 5, Ingest::JobTypeUser, JobConfigured);
        const Ingest::JobDescription second
            = Testing::StandInIngestServer::captureJob(proxyUser, 5, Ingest::JobTypeUser, JobPending);
        // The job of the other user comes first in the list, so the lookup has to go by user and
        // not simply take the first job on the channel.
        fixture.ingest.setCaptureJobs(
            {Testing::StandInIngestServer::captureJob(QStringLiteral("ann"), 5, Ingest::JobTypeUser, JobPending), first,
             second});
        RpcTest::LogCapture log;
        QCOMPARE(fixture.proxy->getUserCaptureJob(5), first.jobID);
        QVERIFY(log.contains(QStringLiteral("more than one user job on channel")));
        // With false as the first argument jobs of other users count as well: one of ann and two
        // of the current user.
        QCOMPARE(fixture.proxy->getCaptureJobIds(false, Ingest::JobTypeAny, 5).size(), 3);

        // The use of sources follows the server's signal.
        QSignalSpy useChanged(fixture.proxy.get(), &Ingest::Server::sourcesInUseChanged);
        fixture.ingest.sendSignal(StandInIngestServer::SignalSourcesInUseChanged, streamed([&](QDataStream& out) {
                                      out << Ingest::AcquiredSourceList{{QStringLiteral("cam"), 1, camera, 3}};
                                  }));
        QVERIFY(useChanged.wait(5000));

        // A refused acquisition is false, as is one answered with an exception.
        Ingest::Source source = ingestSource(QStringLiteral("camera"));
        QVERIFY(!fixture.proxy->acquireSource(source, 1));
        fixture.ingest.setAcquireAnswer(true);
        QVERIFY(fixture.proxy->acquireSource(source, 1));
        fixture.ingest.failMethod(StandInIngestServer::MethodAcquireSource, QStringLiteral("SourceException"),
                                  QStringLiteral("in use"));
        QVERIFY(!fixture.proxy->acquireSource(source, 1));
        // first() is the refused call from above. The source travels as its uuid alone, after the
        // number passed to acquireSource.
        QCOMPARE(fixture.ingest.callArguments(StandInIngestServer::MethodAcquireSource).first().toHex(),
                 streamed([&](QDataStream& out) { out << qint32(1) << source.uuid() << qint32(0); }).toHex());
    }

    void mountsAndDiskSpace()
    {
        // Declared before the fixture and thus destroyed after it, so the admin service is there
        // for as long as the proxy may ask it for mount points.
        Testing::StandInAdminServer admin;
        QVERIFY(admin.start());
        admin.placeAdminService();
        ProxyFixture fixture;
        QVERIFY(fixture.start());
        using S = StandInIngestServer;
        const Quarn::MediaSpaceData news = smbSpace(QStringLiteral("news"));
        const QString newsId = proxyUser + QStringLiteral("@news");
        // The admin server looks up mount points by the space's uuid written without braces;
        // another spelling would not be found.
        admin.setMountPoint(news.uuid().toString(QUuid::WithoutBraces), mountPointFor(news));
        fixture.ingest.setDiskInfo(newsId, DiskInfo(1000, 250));

        // Nothing mounted for this user: every question goes to the server.
        fixture.ingest.setMounted({QStringLiteral("ann@news")});
        QVERIFY(!fixture.proxy->mounted(news));
        QVERIFY(!fixture.proxy->mounted(news));
        // A negative answer is not kept, so both questions went to the server. The mount of
        // ann@news does not count for demo, although the share is the same.
        QCOMPARE(fixture.calls(S::MethodMounted), 2);
        // Even a forced query, with 1 as the second argument, asks nothing for a space that is not
        // mounted and returns a default DiskInfo.
        QCOMPARE(fixture.proxy->getMountDiskInfo(news, 1), DiskInfo());
        QCOMPARE(fixture.calls(S::MethodMountDiskInfo), 0);

        fixture.proxy->mount(news);
        QCOMPARE(fixture.ingest.mountRequests(), QStringList{QStringLiteral("news")});
        // mount() fetches the disk space along with mounting, so later reads have a stored value.
        QCOMPARE(fixture.calls(S::MethodMountDiskInfo), 1);
        QVERIFY(fixture.proxy->mounted(news));
        // Still 2: a mounted space is answered from the proxy's own table. Mounting it again sends
        // nothing either, as the count of mount calls shows.
        QCOMPARE(fixture.calls(S::MethodMounted), 2);
        fixture.proxy->mount(news);
        QCOMPARE(fixture.calls(S::MethodMount), 1);
        QCOMPARE(fixture.proxy->getMountDiskInfo(news, 0), DiskInfo(1000, 250));
        // Forced within 10 s: the stored value.
        fixture.ingest.setDiskInfo(newsId, DiskInfo(1000, 500));
        QCOMPARE(fixture.proxy->getMountDiskInfo(news, 1), DiskInfo(1000, 250));
        QCOMPARE(fixture.calls(S::MethodMountDiskInfo), 1);

        // A space whose mount point the admin service cannot give is not mounted with an empty one.
        const Quarn::MediaSpaceData unknown = smbSpace(QStringLiteral("unknown"));
        fixture.proxy->mount(unknown);
        QCOMPARE(fixture.calls(S::MethodMount), 1);

        // The server's list: other users' ids are left out; an unchanged table emits nothing.
        QSignalSpy spacesChanged(fixture.proxy.get(), &Ingest::Server::mediaSpacesChanged);
        // Sends the complete list of mounts, not a change to it. The pause lets the proxy take it
        // in, and lets an unwanted mediaSpacesChanged arrive before the count is read.
        const auto sendMounted = [&](const QStringList& ids) {
            fixture.ingest.sendSignal(S::SignalMountedChanged, streamed([&](QDataStream& out) { out << ids; }));
            QTest::qWait(300);
        };
        // The table already holds demo@news, and ann@sport is left out, so nothing has changed and
        // no signal follows.
        sendMounted({newsId, QStringLiteral("ann@sport")});
        QCOMPARE(spacesChanged.count(), 0);
        const Quarn::MediaSpaceData sport = smbSpace(QStringLiteral("sport"));
        sendMounted({newsId, proxyUser + QStringLiteral("@sport")});
        QCOMPARE(spacesChanged.count(), 1);
        // The proxy never mounted sport itself; the id in the server's list is enough for it to
        // count as mounted.
        QVERIFY(fixture.proxy->mounted(sport));
        QCOMPARE(fixture.proxy->getMountDiskInfo(sport, 0), DiskInfo());
        // One query for news when it was mounted and one for sport, which has no disk info set and
        // so gives the default value.
        QCOMPARE(fixture.calls(S::MethodMountDiskInfo), 2);

        // Shut down: each mount of the table is unmounted, then the user logs out.
        fixture.ingest.clearCalls();
        fixture.proxy->shutdown();
        // Two unmounts, news and sport: shutdown works through the whole table, including the
        // mount the proxy learned of only from the server's signal.
        QCOMPARE(fixture.calls(S::MethodUnmount), 2);
        QCOMPARE(fixture.calls(S::MethodLogout), 1);
        QVERIFY(!fixture.proxy->isConnected());
        QVERIFY(fixture.proxy->address().isNull());
        QVERIFY(fixture.proxy->sources().isEmpty());
    }

    // Forced once its refresh interval has gone by, the disk space is fetched again.
    void diskSpaceRefreshedAfterItsInterval()
    {
        Testing::StandInAdminServer admin;
        QVERIFY(admin.start());
        admin.placeAdminService();
        ProxyFixture fixture;
        QVERIFY(fixture.start());
        const Quarn::MediaSpaceData news = smbSpace(QStringLiteral("news"));
        const QString newsId = proxyUser + QStringLiteral("@news");
        admin.setMountPoint(news.uuid().toString(QUuid::WithoutBraces), mountPointFor(news));
        fixture.ingest.setDiskInfo(newsId, DiskInfo(1000, 250));
        const int refreshMs = 300;
        // Shortens the interval before the mount, so that the case need not wait out the usual 10
        // s.
        fixture.proxy->setDiskInfoRefreshMs(refreshMs);
        fixture.proxy->mount(news);
        fixture.ingest.setDiskInfo(newsId, DiskInfo(1000, 600));
        QTest::qWait(refreshMs + 200);
        // Without forcing, the stored value is returned however old it is; here it is 500 ms old
        // with an interval of 300 ms.
        QCOMPARE(fixture.proxy->getMountDiskInfo(news, 0), DiskInfo(1000, 250));
        QCOMPARE(fixture.proxy->getMountDiskInfo(news, 1), DiskInfo(1000, 600));
        // One call from mount() and one from the forced query; the unforced read made none.
        QCOMPARE(fixture.calls(StandInIngestServer::MethodMountDiskInfo), 2);
    }

    // The server dies in the middle of a reply: the call answers empty, the caches go with the
    // connection, and when the server is back the proxy logs in again and asks anew.
    void serverKilledMidCallAndBack()
    {
        ProxyFixture fixture;
        fixture.ingest.setSources({ingestSource(QStringLiteral("camera"))});
        fixture.ingest.setStreamingPort(4711);
        QVERIFY(fixture.start());
        fixture.proxy->setServiceTestIntervalMs(proxyServiceTestIntervalMs);
        QCOMPARE(fixture.proxy->getFreeRawport(), quint16(4711));
        QCOMPARE(fixture.proxy->sources().size(), 1);
        // The proxy and the port setting both point at this port, so the server has to come back
        // on the same one to be found again.
        const quint16 port = fixture.ingest.port();

        Testing::StandInRpcAnswer cut;
        // The reply breaks off after 6 bytes and the connection closes, so the proxy is left with
        // an unfinished answer to a call it is waiting on.
        cut.closeAfterBytes = 6;
        fixture.ingest.rpc()->answer(QStringLiteral("IngestServer"), StandInIngestServer::MethodOutputFormats, cut);
        QVERIFY(fixture.proxy->allOutputFormats().isEmpty());
        fixture.ingest.stop();
        // The loss may already have been reported during the cut call or the stop, and
        // QSignalSpy::wait would not see a signal from before. So the last recorded signal is
        // examined instead.
        QVERIFY(QTest::qWaitFor(
            [&] { return !fixture.connections->isEmpty() && !fixture.connections->last().first().toBool(); },
            proxyConnectWaitMs));
        QVERIFY(!fixture.proxy->isConnected());
        QVERIFY(fixture.proxy->sources().isEmpty());
        // The port from the first connection is forgotten with it; without a connection the answer
        // is 0.
        QCOMPARE(fixture.proxy->getFreeRawport(), quint16(0));

        fixture.ingest.clearCalls();
        fixture.ingest.setOutputFormats({recordingFormat(QStringLiteral("xdcam"))});
        QVERIFY(fixture.ingest.start(port));
        QVERIFY(fixture.connections->wait(proxyReconnectWaitMs));
        QVERIFY(fixture.connections->last().first().toBool());
        // One login for each connection: clearCalls() resets the call counts but not the list of
        // logins.
        QCOMPARE(fixture.ingest.logins().size(), 2);
        QCOMPARE(fixture.calls(StandInIngestServer::MethodIngestSources), 1);
        QCOMPARE(formatNames(fixture.proxy->allOutputFormats()), QStringList{QStringLiteral("xdcam")});
        QCOMPARE(fixture.proxy->getFreeRawport(), quint16(4711));
        // The port was asked for anew on the second connection, so the 4711 is not a leftover from
        // the first.
        QCOMPARE(fixture.calls(StandInIngestServer::MethodStreamingPort), 1);
    }

    // The server goes away in the middle of the connect sequence: the proxy does not report a
    // connection that is gone, and comes up when the server is back.
    void serverDiesDuringLogin()
    {
        ProxyFixture fixture;
        // Listening and connecting are split here, because the cut login answer has to be in place
        // before the proxy connects.
        QVERIFY(fixture.listen());
        const quint16 port = fixture.ingest.port();
        Testing::StandInRpcAnswer cut;
        cut.closeAfterBytes = 6;
        fixture.ingest.rpc()->answer(QStringLiteral("IngestServer"), StandInIngestServer::MethodLogin, cut);
        QVERIFY(fixture.connectProxy(false));
        fixture.proxy->setServiceTestIntervalMs(proxyServiceTestIntervalMs);
        // Waits until the login request has reached the server, so that stop() falls within the
        // connect sequence.
        QVERIFY(QTest::qWaitFor([&] { return fixture.ingest.receivedCount(StandInIngestServer::MethodLogin) > 0; },
                                proxyConnectWaitMs));
        fixture.ingest.stop();
        QTest::qWait(500);
        QVERIFY(!fixture.proxy->isConnected());
        // Both outcomes are allowed: no report at all, or a last report that says disconnected.
        QVERIFY(fixture.connections->isEmpty() || !fixture.connections->last().first().toBool());
        QVERIFY(fixture.proxy->sources().isEmpty());

        QVERIFY(fixture.ingest.start(port));
        // Waits on the state rather than on the spy, so it does not matter how many signals the
        // reconnecting produces or when.
        QVERIFY(QTest::qWaitFor([&] { return fixture.proxy->isConnected(); }, proxyReconnectWaitMs));
        QVERIFY(fixture.connections->last().first().toBool());
        // The login that was cut off is not counted as accepted; the one entry comes from the
        // connection after the restart.
        QCOMPARE(fixture.ingest.logins().size(), 1);
    }

    // With the connection down shutdown sends nothing; a second shutdown does nothing either.
    void shutdownWhileDisconnected()
    {
        ProxyFixture fixture;
        QVERIFY(fixture.start());
        fixture.ingest.stop();
        // shutdown() must be called only after the proxy has noticed the loss, or the case would
        // run the connected path instead.
        QVERIFY(QTest::qWaitFor([&] { return !fixture.proxy->isConnected(); }, proxyConnectWaitMs));
        fixture.proxy->shutdown();
        fixture.proxy->shutdown();
        QVERIFY(fixture.proxy->address().isNull());
        // After shutdown a query still returns, with a null id, although there is neither an
        // address nor a connection.
        QCOMPARE(fixture.proxy->getUserCaptureJob(1), QUuid());
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after
// it; otherwise its meta-object code would not be compiled in and linking would fail.
RIZIVE_TEST(IngestServerProxyTest)
#include "IngestServerProxyTest.moc"
