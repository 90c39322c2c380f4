// The ingest configuration pushing one output-format change to 500 linked jobs (one PUT each) and the
// job mirror syncing 1000 jobs (one GET each), against curl sending the same requests to the same
// stand-in service on one kept-alive connection in the same run. Prints both times, their ratio (ours
// / curl, target at most 1.5) and the longest gap between event-loop turns during the push (target at
// most 100 ms).
#include "assets/user/CurrentUser.h"
#include "core/settings/Settings.h"
#include "ingest/config/ConfigurationPrivate.h"
#include "ingest/config/IngestConfiguration.h"
#include "ingest/jobs/JobService.h"
#include "records/json/JsonText.h"
#include "rpc/ingestserver/IngestServerProxy.h"
#include "testing/ingest/StandInIngestServer.h"
#include "testing/services/ServicePlacement.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QLoggingCategory>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryFile>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <cstdio>

namespace {

// The counts depend on each other: the push takes the first 500 of the 1000 synced jobs and curl's
// PUTs take the next 500. With fewer than 1000 synced jobs curl would send fewer PUTs, while the
// printed line would still say 500.
constexpr int pushedJobs = 500;
constexpr int syncedJobs = 1000;

// The identifier is the name in lower case, so "ProRes 422" gets "prores 422".
Ingest::OutputFormat benchFormat(const QString& name, Wrapper wrapper)
{
    Ingest::OutputFormat format;
    format.setName(name);
    format.setIdentifier(name.toLower());
    format.setDisplayName(name);
    format.setWrapper(wrapper);
    return format;
}

// Answers the configuration's virtual questions with constants, so what is measured does not
// depend on a real source or device.
class BenchConfiguration : public Ingest::Configuration
{
public:
    BenchConfiguration()
        : Ingest::Configuration(new Ingest::ConfigurationPrivate(this), 1, 1, nullptr)
    {}
    // Shuts down here because the overrides above are still in force: once this destructor ends,
    // virtual calls resolve to the base class.
    ~BenchConfiguration() override { shutdown(); }
    QBitArray audioChannels() override { return QBitArray(2, true); }
    int dataChannelCount() override { return 0; }
    // Ignores its arguments and offers the same two formats: the one benchJob() starts with and
    // the one the push changes to.
    QList<Ingest::OutputFormat> availableOutputFormats(const QList<Ingest::Source>&, int, const QString&) override
    {
        return {benchFormat(QStringLiteral("XDCAM HD 50"), Wrapper::MXFOp1a),
                benchFormat(QStringLiteral("ProRes 422"), Wrapper::QuickTime)};
    }
    bool hasSource() override { return true; }
    bool supportsChunking() override { return true; }
    bool supportsCropping() override { return true; }
    QList<Media::FrameFormat> frameFormats() override { return {}; }
};

// The output's codec and container match the first format of BenchConfiguration, so a later switch
// to ProRes in QuickTime is a real change for each pushed job.
Ingest::JobRecord benchJob()
{
    Ingest::ChannelSourceRecord source(QUuid::createUuid(), QStringLiteral("SDI 1"), Ingest::TimecodeLtc, 1);
    Ingest::JobOutputData output;
    output.codec = QStringLiteral("XDCAM HD 50");
    output.container = Wrapper::MXFOp1a;
    output.clipName = QStringLiteral("Bench");
    source.addOutput(output);
    Ingest::JobChannelRecord channel;
    channel.setChannelId(1);
    channel.addSource(source);
    Ingest::JobRecord job;
    job.setUser(QStringLiteral("demo"));
    job.addChannel(channel);
    return job;
}

// Milliseconds curl takes for the requests, or -1.
qint64 runCurl(const QStringList& arguments)
{
    QProcess curl;
    QElapsedTimer timer;
    // Started before the process, so the result includes curl's own start-up as well as its
    // requests.
    timer.start();
    curl.start(QStringLiteral("curl"), arguments);
    // Waits up to ten minutes. The wait also returns false when curl could not be started, so a
    // machine without curl gives -1 too.
    if (!curl.waitForFinished(600000) || curl.exitCode() != 0) {
        std::fprintf(stderr, "curl failed: %s\n", curl.readAllStandardError().constData());
        return -1;
    }
    return timer.elapsed();
}

// Uses curl's brace globbing: {a,b} in one URL makes curl send one request for a and one for b,
// within one process that can keep its connection. The ids are written without their own braces,
// which would otherwise be read as part of the pattern.
QString urlList(quint16 port, const QList<QUuid>& ids)
{
    QStringList texts;
    for (const QUuid& id : ids)
        texts.append(id.toString(QUuid::WithoutBraces));
    return QStringLiteral("http://127.0.0.1:%1/ingest/jobs/{%2}").arg(port).arg(texts.join(QLatin1Char(',')));
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before the QApplication, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false"));
    QApplication application(argc, argv);
    Assets::CurrentUser::setCredentials(QStringLiteral("demo"), QStringLiteral("demo"));

    Testing::StandInIngestServer ingest;
    if (!ingest.start() || !ingest.startService()) {
        std::fprintf(stderr, "the stand-in ingest server cannot listen\n");
        return 1;
    }
    const quint16 servicePort = ingest.service()->port();
    // Two ports are in play: the server's own goes into this setting, while the service's goes to
    // the placement below and into curl's URLs.
    Settings::instance()->setValue(registerSettingsKey("ingest-qrpc-port"), ingest.port(), Settings::Level::Override);
    Testing::ServicePlacement ingestPlacement(Quarn::Service::Ingest, servicePort);
    // Declared before the jobs that get a pointer to it, so it is destroyed after this function's
    // lists of them.
    Ingest::Server proxy(QHostAddress(QHostAddress::LocalHost), QUuid());

    QList<QUuid> ids;
    // Creating the jobs is preparation and stays outside both measured times.
    for (int i = 0; i < syncedJobs; ++i)
        ids.append(Ingest::jobServiceClient(QHostAddress(QHostAddress::LocalHost))->createJob(benchJob()));

    // Sync: one GET per job.
    QList<Ingest::JobPtr> jobs;
    QElapsedTimer timer;
    timer.start();
    for (const QUuid& id : qAsConst(ids)) {
        Ingest::JobPtr job(new Ingest::Job);
        job->setServer(&proxy);
        if (!job->sync(id)) {
            std::fprintf(stderr, "sync failed\n");
            return 1;
        }
        jobs.append(job);
    }
    const qint64 syncMs = timer.elapsed();

    // Push: one PUT per linked job, the event loop turning between jobs.
    BenchConfiguration configuration;
    configuration.setConfigurationJobs(jobs.mid(0, pushedJobs));
    qint64 longestGapMs = 0;
    QElapsedTimer sinceTurn;
    QTimer turns;
    // An interval of zero makes the timer fire whenever the event loop turns and has nothing else
    // pending, so the time between two firings shows how long the loop was held up.
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, [&] { longestGapMs = qMax(longestGapMs, sinceTurn.restart()); });
    turns.start();
    sinceTurn.start();
    timer.restart();
    configuration.setOutputFormat(benchFormat(QStringLiteral("ProRes 422"), Wrapper::QuickTime), 0);
    // Read as soon as the call returns, so only work done inside the call is counted.
    const qint64 pushMs = timer.elapsed();
    // Closes the last gap, which no timer firing ends: with a last turn at 300 ms and a return at
    // 380 ms, these 80 ms count. If the loop never turned, the whole push counts as one gap.
    longestGapMs = qMax(longestGapMs, sinceTurn.elapsed());
    turns.stop();

    // curl: the same requests with a job's body, on one connection each run.
    QTemporaryFile body;
    body.open();
    // The first job's JSON serves as the body of every PUT, whichever id the URL names.
    body.write(variantToJson(jobs.first()->jobData().toJSON()));
    // curl is another process and opens the file by name, so the buffered bytes must be written
    // out first.
    body.flush();
    const QStringList common{QStringLiteral("-s"),        QStringLiteral("-f"), QStringLiteral("-o"),
                             QStringLiteral("/dev/null"), QStringLiteral("-u"), QStringLiteral("demo:demo")};
    // Addresses ids 500 to 999, the jobs the push above left alone.
    const qint64 curlPutMs = runCurl(common
                                     + QStringList{QStringLiteral("-X"), QStringLiteral("PUT"), QStringLiteral("-H"),
                                                   QStringLiteral("Content-Type: application/json"),
                                                   QStringLiteral("--data-binary"), QLatin1Char('@') + body.fileName(),
                                                   urlList(servicePort, ids.mid(pushedJobs, pushedJobs))});
    const qint64 curlGetMs = runCurl(common + QStringList{urlList(servicePort, ids)});
    if (curlPutMs < 0 || curlGetMs < 0)
        return 1;
    // The divisor is at least 1 ms, so a curl time rounded down to 0 cannot divide by zero. The
    // targets are only printed: missing one does not change the exit code.
    std::printf("push of one format change to %d jobs: %lld ms, curl %d PUTs: %lld ms, ratio %.2f (target at most "
                "1.5)\n",
                pushedJobs, pushMs, pushedJobs, curlPutMs, double(pushMs) / qMax<qint64>(1, curlPutMs));
    std::printf("sync of %d jobs: %lld ms, curl %d GETs: %lld ms, ratio %.2f (target at most 1.5)\n", syncedJobs,
                syncMs, syncedJobs, curlGetMs, double(syncMs) / qMax<qint64>(1, curlGetMs));
    std::printf("longest gap between event-loop turns during the push: %lld ms (target at most 100)\n", longestGapMs);
    return 0;
}
