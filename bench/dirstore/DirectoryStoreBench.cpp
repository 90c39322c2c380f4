// The directory store listing a folder of short ffmpeg-made clips until every row is valid (the clips
// generated as the program does: the card metadata off devices is empty, so each file gets the full
// media scan and its fingerprint), against ffprobe -show_format -show_streams run over the same files
// one after another, in the same run. Prints files per second for both and the ratio.
// The benchmark sets the program's allocator policy first (Core::applyAllocatorPolicy), as the
// program's main does, so that it measures the program as it runs; in-process peers share it.
//
//   dirstore_bench [files (500)]

#include "assets/generator/AssetDataGenerator.h"
#include "assets/register/AssetRegister.h"
#include "assets/store/DirectoryStore.h"
#include "core/mem/AllocatorPolicy.h"
#include "database/connection/Connection.h"
#include "devices/monitor/DevicesMonitor.h"
#include "devices/monitor/ScanFile.h"
#include "testing/peers/Peers.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QLoggingCategory>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QHostAddress>

#include <cstdio>

namespace {

bool makeClip(const QString& path)
{
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                  QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("testsrc=size=320x240:rate=25:duration=0.4"), QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("sine=frequency=440:sample_rate=48000:duration=0.4"), QStringLiteral("-c:v"),
                  QStringLiteral("mjpeg"), QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), QStringLiteral("-f"),
                  QStringLiteral("mov"), path});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
        std::fprintf(stderr, "dirstore_bench: ffmpeg failed: %s\n", ffmpeg.readAll().constData());
        return false;
    }
    return true;
}

// Files per second of the store until every row is valid; 0 when it did not get there in ten minutes.
double storeRate(const QString& folder, int files)
{
    QElapsedTimer timer;
    timer.start();
    DirectoryStore store;
    store.setDirectory(QDir(folder));
    store.init();
    while (store.count() < files && timer.elapsed() < 600000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (store.count() < files) {
        std::fprintf(stderr, "dirstore_bench: %d of %d rows valid after ten minutes\n", store.count(), files);
        return 0;
    }
    return files * 1e9 / double(timer.nsecsElapsed());
}

// Files per second of ffprobe, one process per file as a listing would run it; 0 when it fails.
double probeRate(const QStringList& paths)
{
    QElapsedTimer timer;
    timer.start();
    for (const QString& path : paths) {
        QProcess probe;
        probe.setStandardOutputFile(QProcess::nullDevice());
        probe.start(QStringLiteral("ffprobe"),
                    {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_format"),
                     QStringLiteral("-show_streams"), path});
        if (!probe.waitForFinished(60000) || probe.exitCode() != 0) {
            std::fprintf(stderr, "dirstore_bench: ffprobe failed on %s\n", qPrintable(path));
            return 0;
        }
    }
    return paths.size() * 1e9 / double(timer.nsecsElapsed());
}

} // namespace

int main(int argc, char** argv)
{
    Core::applyAllocatorPolicy();
    QCoreApplication app(argc, argv);
    const int files = argc > 1 ? qMax(1, QString::fromLatin1(argv[1]).toInt()) : 500;
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\nassets.*=false\nmedia.*=false"));
    const Testing::PeerAddress address = Testing::Peers::mysql();
    if (!address.isValid()) {
        std::fprintf(stderr, "dirstore_bench: RIZIVE_TEST_MYSQL_* are not set\n");
        return 1;
    }
    Database::Connection* connection = Database::Connection::keepAlive(QStringLiteral("admin"));
    connection->setHost(QHostAddress(address.host));
    connection->setPort(address.port);
    connection->setUser(address.user);
    connection->setPassword(address.password);

    QTemporaryDir folder;
    const QString original = folder.filePath(QStringLiteral("original.mov.tmp"));
    if (!makeClip(original))
        return 1;
    QDir clips(folder.path());
    clips.mkdir(QStringLiteral("clips"));
    clips.cd(QStringLiteral("clips"));
    QStringList paths;
    for (int i = 0; i < files; ++i) {
        const QString path = clips.filePath(QStringLiteral("clip%1.mov").arg(i, 4, 10, QLatin1Char('0')));
        if (!QFile::copy(original, path)) {
            std::fprintf(stderr, "dirstore_bench: cannot copy to %s\n", qPrintable(path));
            return 1;
        }
        paths << path;
    }

    // Once through ffprobe first, so both sides read the files from the page cache.
    const double probe = probeRate(paths);
    Quarn::AssetRegister::create();
    DevicesMonitor devices;
    Devices::ScanFile scanner(&devices);
    Quarn::AssetDataGenerator::instance()->setMetadataProvider(&scanner);
    const double ours = storeRate(clips.path(), files);
    Quarn::AssetDataGenerator::instance()->setMetadataProvider(nullptr);
    Quarn::AssetRegister::destroy();
    if (probe <= 0 || ours <= 0)
        return 1;
    std::printf("listing %d clips of %lld bytes each\n", files, QFileInfo(original).size());
    std::printf("  ours (DirectoryStore, every row valid): %8.1f files/s\n", ours);
    std::printf("  ffprobe -show_format -show_streams:     %8.1f files/s\n", probe);
    std::printf("  ratio ours / ffprobe:                   %8.2f (target >= 2)\n", ours / probe);
    return 0;
}
