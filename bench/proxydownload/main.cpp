// Downloads twenty proxies of about 20 MB each through the proxy download dialog, from the stand-in
// files server found through discovery, and has curl fetch the same addresses one after another into
// files of its own; prints both rates in MiB/s and their ratio (target at least 0.80).

#include "assetio/AssetXml.h"
#include "assets/clip/Clip.h"
#include "assets/register/AssetRegister.h"
#include "browser/assets/DownloadProxyDialog.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKey.h"
#include "core/util/Retry.h"
#include "records/base/ResourceLocation.h"
#include "records/clip/ClipData.h"
#include "services/discovery/ServiceMonitor.h"
#include "services/discovery/ServiceMonitorUdp.h"
#include "services/metadata/QuarnAPI.h"
#include "testing/cluster/TemporarySettings.h"
#include "testing/discovery/PresencePackets.h"
#include "testing/media/FfmpegFixtures.h"
#include "testing/services/ServicePlacement.h"
#include "testing/services/StandInFilesService.h"
#include "testing/services/StandInMetadataService.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

// The values are taken by copy, so sorting leaves the caller's rounds in run order. An even count
// yields the upper of the two middle values: 1, 2, 3, 4 gives index 2, so 3.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Runs the event loop without spinning (a spinning wait would take a core from the server and the
// downloads it measures) until done or the time-out.
bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    QTimer wake;
    // WaitForMoreEvents blocks until something arrives, so this tick makes the loop look at the
    // condition and the clock about every 20 ms even when nothing else happens. Without it a
    // stalled download could block past the time-out.
    wake.start(20);
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Sums the files directly in the folder and does not descend into subfolders. An empty folder
// gives 0, which cannot match an expected total above zero.
qint64 folderBytes(const QString& folder)
{
    qint64 bytes = 0;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files))
        bytes += info.size();
    return bytes;
}

// MiB/s of one dialog run into an empty folder; -1 when it did not finish or fetched the wrong amount.
double dialogRun(const QList<AssetEntry>& entries, const QString& folder, qint64 expected)
{
    // The target folder reaches the dialog through this setting, so it is written before the
    // dialog is built.
    Settings::instance()->setValue(registerSettingsKey("downloadproxy/folder"), folder);
    DownloadProxyDialog dialog;
    dialog.setEntries(entries);
    dialog.initialise();
    dialog.show();
    QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    // What earlier runs left to write back to disk is not charged to this one.
    ::sync();
    QElapsedTimer timer;
    timer.start();
    ok->click();
    // The button's text is the sign that the run has ended. It says nothing about how much
    // arrived, which is why the bytes on disk are counted afterwards.
    if (!waitFor([ok] { return ok->text() == QLatin1String("Done"); }, 600000))
        return -1;
    const double seconds = timer.nsecsElapsed() / 1e9;
    // Only the total size is compared, not the contents. For example, 400,000,000 bytes in 2 s
    // give 200,000,000 / 1,048,576, about 191 MiB/s.
    return folderBytes(folder) == expected ? expected / seconds / (1 << 20) : -1;
}

// MiB/s of one curl process fetching every address in turn over one connection.
double curlRun(const QStringList& urls, const QString& folder, qint64 expected)
{
    // With --fail an HTTP error page is not saved as if it were a proxy. Curl's exit code reflects
    // the last transfer, so an earlier failure shows up as a short byte total instead.
    QStringList arguments{QStringLiteral("--silent"), QStringLiteral("--fail")};
    // Each -o applies to the address that follows it, so the two must be added as a pair. The
    // index keeps the file names apart: 0.mp4, 1.mp4 and so on.
    for (int i = 0; i < urls.size(); ++i)
        arguments << QStringLiteral("-o") << QStringLiteral("%1/%2.mp4").arg(folder).arg(i) << urls.at(i);
    QProcess curl;
    ::sync();
    QElapsedTimer timer;
    // Started before the process, so curl's own start-up counts towards its time.
    timer.start();
    curl.start(QStringLiteral("curl"), arguments);
    if (!curl.waitForFinished(600000) || curl.exitCode() != 0)
        return -1;
    const double seconds = timer.nsecsElapsed() / 1e9;
    return folderBytes(folder) == expected ? expected / seconds / (1 << 20) : -1;
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication is constructed, which reads the variable. A platform chosen by
    // the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int count = 20;
    int seconds = 20;
    int rounds = 3;
    const QStringList args = app.arguments();
    // Options are read as name and value pairs. A last name without a value is ignored, and an
    // unknown name is skipped together with its value.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        // Text that is not a number converts to 0 and is raised to 1, so there is at least one
        // file, one second and one round.
        if (args.at(i) == "--files")
            count = qMax(1, args.at(i + 1).toInt());
        else if (args.at(i) == "--seconds")
            seconds = qMax(1, args.at(i + 1).toInt());
        else if (args.at(i) == "--rounds")
            rounds = qMax(1, args.at(i + 1).toInt());
    }

    Testing::TemporarySettings settings;
    qunsetenv("CONSUL_HTTP_ADDR");
    Settings::instance()->setValue(registerSettingsKey("consul/host"), QString(), Settings::Level::Override);
    // Set before the service monitor is first asked for in this function; the port really in use
    // is read back from its listener further down.
    Settings::instance()->setValue(registerSettingsKey("broadcast-port"), Testing::PresencePackets::freePort(),
                                   Settings::Level::Override);

    // The metadata service takes the download events.
    Testing::StandInMetadataService metadata;
    // Answers each such POST with 200 and the request's own body.
    metadata.service()
        .routePrefix("POST", QStringLiteral("/assets/"))
        .handle([](const Testing::StandInRequest& request) {
            return Testing::StandInReply(200, request.body, "application/json");
        });
    // Pauses made through this hook return at once and so add nothing to the measured times.
    Core::setSleepFunction([](int) {});
    Testing::ServicePlacement metadataPlacement(Quarn::Service::Metadata, metadata.address(), metadata.port());
    QuarnAPI::setCredentials(QStringLiteral("ann"), QStringLiteral("pw"));
    Quarn::AssetRegister::create();
    Quarn::AssetRegister::instance()->shutdown();

    // One proxy of about 20 MB (8 Mbit/s for the given seconds), served under twenty names.
    QTemporaryDir served;
    QTemporaryDir work;
    // The original is kept outside the served folder; just its copies are put there.
    const QString made = work.filePath(QStringLiteral("proxy.mp4"));
    QString error;
    if (!Testing::FfmpegFixtures::make(made,
                                       {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("testsrc2=size=1280x720:rate=25"), QStringLiteral("-t"),
                                        QString::number(seconds), QStringLiteral("-c:v"), QStringLiteral("mpeg4"),
                                        QStringLiteral("-b:v"), QStringLiteral("8M")},
                                       &error)) {
        std::fprintf(stderr, "ffmpeg failed: %s\n", qPrintable(error));
        return 1;
    }
    // The encoder meets the bit rate only roughly, so the real size is measured; the byte checks
    // need the exact figure.
    const qint64 fileSize = QFileInfo(made).size();
    Testing::StandInFilesService files(served.path());

    ServiceMonitor* monitor = ServiceMonitor::instance();
    // The cast is unchecked and relies on the primary monitor being the UDP one.
    const quint16 presencePort = static_cast<ServiceMonitorUdp*>(monitor->primary())->listener().port();
    const QVariantMap packet = Testing::PresencePackets::packet(
        QUuid::createUuid(), QStringLiteral("127.0.0.1"), QUuid(),
        {Testing::PresencePackets::service(QStringLiteral("files_http"), files.port())});
    Testing::PresencePackets::send(Testing::PresencePackets::datagram(packet), presencePort);
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(files.port());
    // The packet is handled by the event loop, so it has to run here. The addresses built below
    // depend on the files server being known by then.
    if (!waitFor([&] { return AssetIO::filesServerUrl() == base; }, 10000)) {
        std::fprintf(stderr, "discovery did not find the files server\n");
        return 1;
    }

    QList<AssetEntry> entries;
    QStringList urls;
    for (int i = 0; i < count; ++i) {
        // The hexadecimal prefix and the index both change with each file: i = 0 gives
        // abcd00proxy0.mp4 and i = 19 gives abcd13proxy19.mp4.
        const QString proxyName = QStringLiteral("%1proxy%2.mp4").arg(QString::number(0xabcd00 + i, 16)).arg(i);
        const QString path = served.filePath(ResourceLocation::filePath(ResourceLocation::Proxy, proxyName));
        // QFile::copy does not create missing folders, so the path is made first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!QFile::copy(made, path)) {
            std::fprintf(stderr, "cannot copy the proxy to %s\n", qPrintable(path));
            return 1;
        }
        Quarn::ClipData record;
        // Every record gets its own clip and asset numbers, so no two entries share an identity.
        record.setClipID(500000 + i);
        record.assetData().setAssetID(600000 + i);
        record.assetData().setAssetType(3);
        record.metadata().setClipName(QStringLiteral("clip%1").arg(i));
        record.setProxy(i + 1, proxyName);
        record.clearSetFields();
        entries.append(AssetEntry(Quarn::Clip::clipForRecord(record)));
        // Built from the same record as the dialog's entry, so both sides fetch the same file.
        urls.append(AssetIO::proxyUrl(record));
    }

    // Other work on the machine skews the rates, so the load is printed with them; a question mark
    // stands in where the file cannot be opened.
    QFile loadFile(QStringLiteral("/proc/loadavg"));
    const QByteArray load = loadFile.open(QIODevice::ReadOnly) ? loadFile.readAll().trimmed() : QByteArray("?");
    const qint64 expected = fileSize * count;
    std::printf("%d proxies of %.1f MiB, %d rounds (medians), %d cores, load average %s\n", count,
                fileSize / double(1 << 20), rounds, QThread::idealThreadCount(), load.constData());
    std::vector<double> ours;
    std::vector<double> theirs;
    for (int round = 0; round < rounds; ++round) {
        // New folders each round let the byte count start from zero, and their removal at the end
        // of the round frees the disk space.
        QTemporaryDir dialogFolder;
        QTemporaryDir curlFolder;
        ours.push_back(dialogRun(entries, dialogFolder.path(), expected));
        theirs.push_back(curlRun(urls, curlFolder.path(), expected));
        std::printf("round %d: dialog %.0f MiB/s, curl %.0f MiB/s\n", round + 1, ours.back(), theirs.back());
        std::fflush(stdout);
    }
    // A real rate cannot be negative, so a minimum below zero means that a round returned -1. Both
    // lists hold at least one value because rounds is at least 1.
    const bool failed
        = *std::min_element(ours.begin(), ours.end()) < 0 || *std::min_element(theirs.begin(), theirs.end()) < 0;
    // The median can hide a failed round: -1, 400 and 410 still give 400. The note at the end of
    // the line and the exit code make it visible.
    std::printf("dialog %.0f MiB/s, curl %.0f MiB/s, ratio %.2f (target at least 0.80)%s\n", median(ours),
                median(theirs), median(ours) / median(theirs), failed ? "  -- some downloads FAILED" : "");
    Quarn::AssetRegister::destroy();
    return failed ? 1 : 0;
}
