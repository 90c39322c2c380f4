// The media scan of a set of WAV and AIFF fixtures, and of a DPX sequence, against Debian's
// mediainfo writing its JSON report of the same files, in one run. Each fixture is linked under many
// names so that both sides see a few hundred files (the sequence by its folder, named by its first
// frame); mediainfo gets them all in one process, so its start-up is shared out. Prints files per
// second for both and the ratio ours / mediainfo, for each set.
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
#include <optional>

namespace {

const char* const FixtureNames[] = {"s16.wav",  "s24.wav",  "f32.wav",  "ext6ch.wav", "bext.wav",
                                    "rf64.wav", "s16.aiff", "s24.aiff", "sowt.aifc",  "f32.aifc"};

int argumentValue(const QStringList& arguments, const QString& name, int fallback)
{
    const int at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1).toInt() : fallback;
}

struct Rates
{
    double ours = 0;
    double mediainfo = 0;
    int scanned = 0;
};

// The best of a few rounds of each side, in files per second; nothing when mediainfo fails.
std::optional<Rates> measureScans(const QStringList& files, int rounds)
{
    Rates rates;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        rates.scanned = 0;
        for (const QString& file : files) {
            MediaFileSet set;
            set.setPrimary(file);
            set.setContainerType(FileType::fromPathSuffix(file));
            Media::ScanFile scanner(false, 0, false);
            if (scanner.metadata(set, Media::ScanFile::Scan).hasStreams())
                ++rates.scanned;
        }
        rates.ours = qMax(rates.ours, files.size() * 1e9 / double(qMax<qint64>(1, timer.nsecsElapsed())));

        timer.restart();
        QProcess mediainfo;
        mediainfo.setStandardOutputFile(QProcess::nullDevice());
        mediainfo.start(QStringLiteral("mediainfo"), QStringList{QStringLiteral("--Output=JSON")} + files);
        if (!mediainfo.waitForFinished(600000) || mediainfo.exitCode() != 0) {
            std::fprintf(stderr, "mediascan_bench: mediainfo failed\n");
            return std::nullopt;
        }
        rates.mediainfo = qMax(rates.mediainfo, files.size() * 1e9 / double(qMax<qint64>(1, timer.nsecsElapsed())));
    }
    return rates;
}

// The target, when one is set for the set of files, follows the ratio.
void printRates(const Rates& rates, const char* target)
{
    std::printf("  ours (Media::ScanFile):    %10.0f files/s\n", rates.ours);
    std::printf("  mediainfo --Output=JSON:   %10.0f files/s\n", rates.mediainfo);
    std::printf("  ratio ours / mediainfo:    %10.2f%s%s%s\n", rates.ours / rates.mediainfo,
                target ? " (target >= " : "", target ? target : "", target ? ")" : "");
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

    const std::optional<Rates> audio = measureScans(files, rounds);
    if (!audio)
        return 1;

    // The DPX sequence: each name is a link to the sequence's folder, scanned through its first frame.
    QStringList sequences;
    for (int copy = 0; copy < copies; ++copy) {
        const QString folder = links.filePath(QStringLiteral("dpx-%1").arg(copy));
        if (!QFile::link(fixtures.filePath(QStringLiteral("dpxseq")), folder)) {
            std::fprintf(stderr, "mediascan_bench: cannot link %s\n", qPrintable(folder));
            return 1;
        }
        sequences.append(QDir(folder).filePath(QStringLiteral("frame_0001.dpx")));
    }
    const std::optional<Rates> dpx = measureScans(sequences, rounds);
    if (!dpx)
        return 1;

    std::printf("WAV and AIFF: %lld files (%lld fixtures x %d names), scanned with streams by ours: %d\n",
                static_cast<long long>(files.size()), static_cast<long long>(originals.size()), copies, audio->scanned);
    printRates(*audio, "2");
    std::printf("DPX sequence: %lld names of one sequence, scanned with streams by ours: %d\n",
                static_cast<long long>(sequences.size()), dpx->scanned);
    printRates(*dpx, nullptr);
    return 0;
}
