// Restores 1000 small ffmpeg-made clips through a restore job and the stand-in archive server (on
// 127.0.0.1, copying each archived file into the target space with its notices) against cp copying
// the same files into a folder of its own, in one run. Prints both times, their ratio, the notices
// received and the longest gap between turns of the event loop while the job ran.
#include "archive/restore/VaulkJob.h"
#include "assets/clip/Clip.h"
#include "assets/register/AssetRegister.h"
#include "assets/user/CurrentUser.h"
#include "core/settings/Settings.h"
#include "records/clip/ClipData.h"
#include "rpc/archiveserver/VaulkServerProxy.h"
#include "testing/archive/StandInVaulkServer.h"
#include "testing/media/FfmpegFixtures.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>

#include <cstdio>
#include <memory>

namespace {

const int restoreBenchClips = 1000;

Quarn::ClipPtr benchClip(int clipId)
{
    Quarn::ClipData record;
    record.setClipID(clipId);
    record.metadata().setClipName(QStringLiteral("bench%1").arg(clipId));
    const Media::FrameRate rate(25, 1, false);
    Quarn::VideoEssenceData video;
    video.setFrameRate(rate);
    video.setTimecodeStart(Media::Timecode(10, 0, 0, 0, rate));
    video.setTimecodeEndFromFrameCount(25);
    record.setVideoEssences({video});
    return Quarn::Clip::clipForRecord(record);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const QString archive = folder.filePath(QStringLiteral("archive"));
    QDir().mkpath(archive);
    const QString made = folder.filePath(QStringLiteral("made.mov"));
    QString error;
    if (!Testing::FfmpegFixtures::make(made, Testing::FfmpegFixtures::videoInput() + QStringList{"-t", "1"}, &error)) {
        std::fprintf(stderr, "restore_bench: ffmpeg failed: %s\n", qPrintable(error));
        return 1;
    }
    QStringList names;
    for (int i = 0; i < restoreBenchClips; ++i) {
        const QString name = QStringLiteral("clip%1.mov").arg(i + 1);
        QFile::copy(made, QDir(archive).filePath(name));
        names << name;
    }

    // The peer: cp of the same files.
    const QString cpTarget = folder.filePath(QStringLiteral("cp"));
    QDir().mkpath(cpTarget);
    QElapsedTimer clock;
    clock.start();
    QProcess cp;
    QStringList cpArguments;
    for (const QString& name : names)
        cpArguments << QDir(archive).filePath(name);
    cpArguments << cpTarget;
    cp.start(QStringLiteral("cp"), cpArguments);
    if (!cp.waitForFinished(600000) || cp.exitCode() != 0) {
        std::fprintf(stderr, "restore_bench: cp failed\n");
        return 1;
    }
    const qint64 cpMs = clock.elapsed();

    Testing::StandInVaulkServer vaulk;
    if (!vaulk.start())
        return 1;
    vaulk.setMediaSpaceFolder(QStringLiteral("Bench"), folder.filePath(QStringLiteral("space")));
    for (int i = 0; i < restoreBenchClips; ++i)
        vaulk.setArchivedFile(Testing::StandInVaulkServer::ItemKind::Clip, i + 1, QDir(archive).filePath(names.at(i)));
    Settings::instance()->setValue(registerSettingsKey("admin-qrpc-port"), vaulk.port(), Settings::Level::Override);
    Assets::CurrentUser::setCredentials(QStringLiteral("bench"), QStringLiteral("bench"));
    Quarn::AssetRegister::create();
    auto proxy = std::make_unique<Vaulk::Server>(QHostAddress(QHostAddress::LocalHost));
    proxy->connectToServer();
    QElapsedTimer wait;
    wait.start();
    while (!proxy->isConnected() && wait.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!proxy->isConnected())
        return 1;
    Vaulk::setRestoreServer(proxy.get());

    Vaulk::VaulkJobPtr job(new Vaulk::VaulkJob);
    job->setId(proxy->createRestoreJob());
    job->setRestoreTarget(QStringLiteral("Bench"), false);
    job->setRestoreLocation(QStringLiteral("Content"), false);
    for (int i = 0; i < restoreBenchClips; ++i)
        job->addEntry(benchClip(i + 1), Media::Timecode(), Media::Timecode(), -1);
    int notices = 0;
    QObject::connect(proxy.get(), &Vaulk::Server::itemProgressChanged, [&] { ++notices; });
    QObject::connect(proxy.get(), &Vaulk::Server::itemStateChanged, [&] { ++notices; });

    qint64 longestGapMs = 0;
    QElapsedTimer turn;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] { longestGapMs = qMax(longestGapMs, turn.restart()); });
    clock.restart();
    if (!job->start())
        return 1;
    turn.start();
    ticker.start();
    // Ends when the completed (or failed) state arrives, not at the next poll.
    QEventLoop waiting;
    QObject::connect(job.data(), &Vaulk::VaulkJob::stateChanged, &waiting, [&waiting](JobState state) {
        if (state == JobComplete || state == JobFailed)
            waiting.quit();
    });
    QTimer::singleShot(600000, &waiting, &QEventLoop::quit);
    if (job->state() != JobComplete && job->state() != JobFailed)
        waiting.exec();
    const qint64 restoreMs = clock.elapsed();
    ticker.stop();
    std::printf("restore of %d clips: %lld ms (%s, %d complete); cp: %lld ms; ratio %.2f\n", restoreBenchClips,
                static_cast<long long>(restoreMs), job->state() == JobComplete ? "complete" : "not complete",
                job->completedCount(), static_cast<long long>(cpMs), cpMs > 0 ? double(restoreMs) / double(cpMs) : 0.0);
    std::printf("notices received: %d; longest gap between event-loop turns: %lld ms\n", notices,
                static_cast<long long>(longestGapMs));
    Vaulk::setRestoreServer(nullptr);
    job.reset();
    proxy.reset();
    vaulk.stop();
    Quarn::AssetRegister::destroy();
    return job || restoreMs < 0 ? 1 : 0;
}
