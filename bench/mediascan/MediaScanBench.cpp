// The media scan of a set of WAV and AIFF fixtures against Debian's mediainfo writing its JSON
// report of the same files, in one run. Each fixture is linked under many names so that both sides
// see a few hundred files; mediainfo gets them all in one process, so its start-up is shared out.
// Prints files per second for both and the ratio ours / mediainfo.
//
//   mediascan_bench [--copies N] [--rounds R]

#include "core/filetype/FileType.h"
#include "media/reader/scan/ScanFile.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QLoggingCategory>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <cstdio>

namespace {

const char* const FixtureNames[] = {"s16.wav",  "s24.wav",  "f32.wav",  "ext6ch.wav", "bext.wav",
                                    "rf64.wav", "s16.aiff", "s24.aiff", "sowt.aifc",  "f32.aifc"};

int argumentValue(const QStringList& arguments, const QString& name, int fallback)
{
    const int at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1).toInt() : fallback;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int copies = argumentValue(arguments, QStringLiteral("--copies"), 40);
    const int rounds = argumentValue(arguments, QStringLiteral("--rounds"), 3);
    QLoggingCategory::setFilterRules(QStringLiteral("media.*=false\ncore.*=false"));

    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedChannels);
    script.start(QStringLiteral(RIZIVE_MEDIA_FIXTURE_SCRIPT), {QStringLiteral(RIZIVE_MEDIA_FIXTURE_DIR)});
    if (!script.waitForFinished(600000) || script.exitCode() != 0) {
        std::fprintf(stderr, "mediascan_bench: make-fixtures failed\n");
        return 1;
    }
    const QDir fixtures(QStringLiteral(RIZIVE_MEDIA_FIXTURE_DIR));
    QStringList originals;
    for (const char* name : FixtureNames)
        originals.append(fixtures.filePath(QLatin1String(name)));

    QTemporaryDir links;
    QStringList files;
    for (int copy = 0; copy < copies; ++copy) {
        for (const QString& original : qAsConst(originals)) {
            const QFileInfo info(original);
            const QString link
                = links.filePath(QStringLiteral("%1-%2-%3").arg(copy).arg(info.dir().dirName(), info.fileName()));
            if (!QFile::link(original, link)) {
                std::fprintf(stderr, "mediascan_bench: cannot link %s\n", qPrintable(link));
                return 1;
            }
            files.append(link);
        }
    }

    double bestOurs = 0;
    double bestMediainfo = 0;
    int scanned = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        scanned = 0;
        for (const QString& file : qAsConst(files)) {
            MediaFileSet set;
            set.setPrimary(file);
            set.setContainerType(FileType::fromPathSuffix(file));
            Media::ScanFile scanner(false, 0, false);
            if (scanner.metadata(set, Media::ScanFile::Scan).hasStreams())
                ++scanned;
        }
        bestOurs = qMax(bestOurs, files.size() * 1e9 / double(qMax<qint64>(1, timer.nsecsElapsed())));

        timer.restart();
        QProcess mediainfo;
        mediainfo.setStandardOutputFile(QProcess::nullDevice());
        mediainfo.start(QStringLiteral("mediainfo"), QStringList{QStringLiteral("--Output=JSON")} + files);
        if (!mediainfo.waitForFinished(600000) || mediainfo.exitCode() != 0) {
            std::fprintf(stderr, "mediascan_bench: mediainfo failed\n");
            return 1;
        }
        bestMediainfo = qMax(bestMediainfo, files.size() * 1e9 / double(qMax<qint64>(1, timer.nsecsElapsed())));
    }
    std::printf("files: %lld (%lld fixtures x %d names), scanned with streams by ours: %d\n",
                static_cast<long long>(files.size()), static_cast<long long>(originals.size()), copies, scanned);
    std::printf("ours (Media::ScanFile):    %10.0f files/s\n", bestOurs);
    std::printf("mediainfo --Output=JSON:   %10.0f files/s\n", bestMediainfo);
    std::printf("ratio ours / mediainfo:    %10.2f (target >= 2)\n", bestOurs / bestMediainfo);
    return 0;
}
