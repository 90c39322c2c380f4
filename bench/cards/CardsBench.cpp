// A P2 card of 1000 one-piece clips with four audio channels plus one 200-piece recording, and an
// XDCAM EX card whose media profile holds 2000 materials: detection, the listing and the metadata
// of every clip, against `find <root> -type f` plus one `xmllint --noout` over all clip XML files,
// in one run. Prints both times and the ratio (target: ours at most 2 times the peer's).
//
//   cards_bench [--rounds R]

#include "devices/structure/StructureAsset.h"
#include "devices/types/DeviceType.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDirIterator>
#include <QtCore/QElapsedTimer>
#include <QtCore/QLoggingCategory>
#include <QtCore/QProcess>

#include <cstdio>

namespace {

struct CardTimes
{
    qint64 ours = 0;
    qint64 listing = 0; // of ours: detection and listing alone
    qint64 peer = 0;
    int assets = 0;
    int clips = 0;
    int streams = 0;
};

qint64 fastest(qint64 best, qint64 now)
{
    return best == 0 ? now : qMin(best, now);
}

// The picture file of every clip asset (each piece of a spanned one).
void clipFiles(const StructureAssetPtr& asset, QStringList* files)
{
    if (auto* spanned = dynamic_cast<SpannedClipStructureAsset*>(asset.data())) {
        for (const StructureAssetPtr& part : spanned->parts())
            clipFiles(part, files);
    } else if (auto* clip = dynamic_cast<SingleClipStructureAsset*>(asset.data())) {
        files->append(clip->location().path());
    }
}

CardTimes measureCard(const QString& root, const QString& xmlPattern, int rounds)
{
    CardTimes times;
    QStringList xmlFiles;
    QDirIterator xml(root, {xmlPattern}, QDir::Files, QDirIterator::Subdirectories);
    while (xml.hasNext())
        xmlFiles << xml.next();

    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const StructurePtr structure = detectStructure(QDir(root));
        const QList<StructureAssetPtr> assets = structure->assets();
        times.listing = fastest(times.listing, timer.nsecsElapsed());
        QStringList clips;
        for (const StructureAssetPtr& asset : assets)
            clipFiles(asset, &clips);
        int streams = 0;
        for (const QString& clip : qAsConst(clips)) {
            const Media::FileMetadata metadata = structure->clipMetaData(clip);
            streams += metadata.videoStreams().size() + metadata.audioStreams().size();
        }
        times.ours = fastest(times.ours, timer.nsecsElapsed());
        times.assets = assets.size();
        times.clips = clips.size();
        times.streams = streams;
    }
    // The peers run last: each QProcess forks this process, and the faults after a fork would be
    // charged to whichever in-process work came next.
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        QProcess find;
        find.setStandardOutputFile(QProcess::nullDevice());
        find.start(QStringLiteral("find"), {root, QStringLiteral("-type"), QStringLiteral("f")});
        find.waitForFinished(600000);
        QProcess lint;
        lint.setStandardOutputFile(QProcess::nullDevice());
        lint.start(QStringLiteral("xmllint"), QStringList{QStringLiteral("--noout")} + xmlFiles);
        lint.waitForFinished(600000);
        times.peer = fastest(times.peer, timer.nsecsElapsed());
        if (lint.exitCode() != 0)
            std::fprintf(stderr, "cards_bench: xmllint failed on %s\n", qPrintable(root));
    }
    return times;
}

void report(const char* title, const CardTimes& times)
{
    std::printf("%s: %d assets, %d clip files, %d streams\n", title, times.assets, times.clips, times.streams);
    std::printf("  ours (detection, listing, clipMetaData of every clip): %9.1f ms\n", times.ours / 1e6);
    std::printf("    of which detection and listing:                      %9.1f ms\n", times.listing / 1e6);
    std::printf("  find -type f + xmllint --noout over the clip XML:      %9.1f ms\n", times.peer / 1e6);
    std::printf("  time ours / peer:                                      %9.2f (target <= 2)\n",
                double(times.ours) / double(qMax<qint64>(1, times.peer)));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int at = arguments.indexOf(QStringLiteral("--rounds"));
    const int rounds = at >= 0 && at + 1 < arguments.size() ? qMax(1, arguments.at(at + 1).toInt()) : 3;
    QLoggingCategory::setFilterRules(QStringLiteral("devices.*=false\ncore.*=false\nmedia.*=false"));

    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedChannels);
    script.start(QStringLiteral(RIZIVE_CARD_SCRIPT),
                 {QStringLiteral(RIZIVE_CARD_DIR), QStringLiteral("p2-1000"), QStringLiteral("ex-2000")});
    if (!script.waitForFinished(1200000) || script.exitCode() != 0) {
        std::fprintf(stderr, "cards_bench: make-cards failed\n");
        return 1;
    }
    report("P2 card of 1000 clips and a 200-piece recording",
           measureCard(QStringLiteral(RIZIVE_CARD_DIR "/p2-1000"), QStringLiteral("*.XML"), rounds));
    report("XDCAM EX card of 2000 materials",
           measureCard(QStringLiteral(RIZIVE_CARD_DIR "/ex-2000"), QStringLiteral("*M01.XML"), rounds));
    return 0;
}
