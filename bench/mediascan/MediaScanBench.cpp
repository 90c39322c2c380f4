// The media scan of a set of WAV and AIFF fixtures, of a DPX sequence, and of a mixed set with
// files of every container the reader opens, against Debian's mediainfo writing its JSON report of
// the same files, in one run. Each fixture is linked under many names so that both sides see a few
// hundred files (the sequence by its folder, named by its first frame); mediainfo gets each set in
// one process, so its start-up is shared out. Prints files per second for both and the ratio
// ours / mediainfo, for each set and for each container of the mixed set.
// The benchmark sets the program's allocator policy first (Core::applyAllocatorPolicy), as the
// program's main does, so that it measures the program as it runs; in-process peers share it.
//
//   mediascan_bench [--copies N] [--video-copies N] [--rounds R]

#include "core/filetype/FileType.h"
#include "core/mem/AllocatorPolicy.h"
#include "media/reader/scan/ScanFile.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QLoggingCategory>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <cstdio>
#include <optional>

namespace {

const char* const FixtureNames[] = {"s16.wav",  "s24.wav",  "f32.wav",  "ext6ch.wav", "bext.wav",
                                    "rf64.wav", "s16.aiff", "s24.aiff", "sowt.aifc",  "f32.aifc"};

// The mixed set: one group per container, each of the files ffmpeg writes in it.
struct ContainerFixtures
{
    const char* container;
    QStringList names;
};

const ContainerFixtures MixedFixtures[] = {
    {"MOV", {"h264.mov", "prores.mov", "dnxhd.mov", "timecode.mov"}},
    {"MP4", {"h264-aac.mp4", "faststart.mp4", "fragmented.mp4", "mpeg2-sd.mp4"}},
    {"MXF OP1a", {"mpeg2-422.mxf", "dnxhr.mxf", "d10.mxf", "dv25.mxf"}},
    {"MXF OP-Atom", {"dnxhr-atom.mxf", "dv-atom.mxf", "mpeg2-atom.mxf"}},
    {"DV", {"pal.dv", "dv-timecode.dv"}},
    {"MPEG-2 TS", {"mpeg2-302m-closed.ts", "mpeg2-mp2-open.ts", "mpeg2-aac.ts"}},
    {"MPEG-2 PS", {"mpeg2-mp2-closed.mpg", "mpeg2-ac3-open.mpg"}},
    {"AVI", {"mpeg4.avi", "i420.avi", "mjpeg-422.avi"}},
    {"ASF", {"wmv2.wmv"}},
    {"FLV", {"flv1.flv"}},
    {"WAV", {"s16.wav", "bext.wav"}},
    {"AIFF", {"s16.aiff", "s24.aiff"}},
};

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
// `sniff`: the file type from the file's bytes, as the program opens files (a .ts or .mpg suffix
// alone does not tell the reader); else from the suffix.
std::optional<Rates> measureScans(const QStringList& files, int rounds, bool sniff = false)
{
    Rates rates;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        rates.scanned = 0;
        for (const QString& file : files) {
            MediaFileSet set;
            set.setPrimary(file);
            set.setContainerType(sniff ? FileType::forFile(QFileInfo(file)) : FileType::fromPathSuffix(file));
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
    Core::applyAllocatorPolicy();
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int copies = argumentValue(arguments, QStringLiteral("--copies"), 40);
    const int rounds = argumentValue(arguments, QStringLiteral("--rounds"), 3);
    const int videoCopies = argumentValue(arguments, QStringLiteral("--video-copies"), 10);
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

    // The mixed set: each container on its own, then all of them together.
    QStringList mixed;
    for (const ContainerFixtures& group : MixedFixtures) {
        QStringList groupFiles;
        for (int copy = 0; copy < videoCopies; ++copy) {
            for (const QString& name : group.names) {
                const QString link = links.filePath(QStringLiteral("mixed-%1-%2").arg(copy).arg(name));
                if (!QFile::link(fixtures.filePath(name), link)) {
                    std::fprintf(stderr, "mediascan_bench: cannot link %s\n", qPrintable(link));
                    return 1;
                }
                groupFiles.append(link);
            }
        }
        const std::optional<Rates> rates = measureScans(groupFiles, rounds, true);
        if (!rates)
            return 1;
        std::printf("%s: %lld files (%lld fixtures x %d names), scanned with streams by ours: %d\n", group.container,
                    static_cast<long long>(groupFiles.size()), static_cast<long long>(group.names.size()), videoCopies,
                    rates->scanned);
        printRates(*rates, nullptr);
        mixed += groupFiles;
    }
    const std::optional<Rates> all = measureScans(mixed, rounds, true);
    if (!all)
        return 1;
    std::printf("Mixed set of every container: %lld files, scanned with streams by ours: %d\n",
                static_cast<long long>(mixed.size()), all->scanned);
    printRates(*all, "2");
    return 0;
}
