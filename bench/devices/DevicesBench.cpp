// Detection plus Structure::assets of a DCF card of 1000 clips and of a folder of 20 000 files,
// against `find <root> -type f` and a bare QDirIterator walk of the same trees, in one run. Prints
// files per second for each and the ratios (target: ours at most 1.5 times the QDirIterator time).
//
//   devices_bench [--rounds R]

#include "core/files/DirTreeWalker.h"
#include "devices/structure/StructureAsset.h"
#include "devices/types/DeviceType.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDirIterator>
#include <QtCore/QElapsedTimer>
#include <QtCore/QLoggingCategory>
#include <QtCore/QProcess>

#include <cstdio>

namespace {

struct Times
{
    qint64 ours = 0;
    qint64 find = 0;
    qint64 iterator = 0;
    qint64 detection = 0; // of ours: the detection alone
    qint64 walker = 0; // the bare DirTreeWalker walk that a structure's walk rests on
    int files = 0;
};

qint64 bestOf(qint64 best, qint64 now)
{
    return best == 0 ? now : qMin(best, now);
}

Times measure(const QString& root, int rounds)
{
    Times times;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const StructurePtr structure = detectStructure(QDir(root));
        times.detection = bestOf(times.detection, timer.nsecsElapsed());
        int files = 0;
        for (const StructureAssetPtr& asset : structure->assets())
            files += asset->locations().size();
        times.ours = bestOf(times.ours, timer.nsecsElapsed());
        times.files = files;

        timer.restart();
        int walked = 0;
        QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            ++walked;
        }
        times.iterator = bestOf(times.iterator, timer.nsecsElapsed());

        timer.restart();
        DirTreeWalker walker(QDir(root), true, {}, {}, {}, nullptr, DirTreeWalker::Links::StayInside);
        while (!walker.isDone())
            walker.next();
        times.walker = bestOf(times.walker, timer.nsecsElapsed());
        if (walked != files)
            std::fprintf(stderr, "devices_bench: %s: assets hold %d files, QDirIterator walked %d\n", qPrintable(root),
                         files, walked);
    }
    // find runs last: each QProcess forks this process, and the copy-on-write faults that follow a
    // fork would be charged to whichever in-process walk came next.
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        QProcess find;
        find.setStandardOutputFile(QProcess::nullDevice());
        find.start(QStringLiteral("find"), {root, QStringLiteral("-type"), QStringLiteral("f")});
        find.waitForFinished(600000);
        times.find = bestOf(times.find, timer.nsecsElapsed());
    }
    return times;
}

void print(const char* title, const Times& times)
{
    auto rate = [&times](qint64 ns) { return times.files * 1e9 / double(qMax<qint64>(1, ns)); };
    std::printf("%s: %d files\n", title, times.files);
    std::printf("  ours (detectStructure + assets): %10.0f files/s\n", rate(times.ours));
    std::printf("    of which detection:            %10.2f ms\n", times.detection / 1e6);
    std::printf("  find -type f:                    %10.0f files/s\n", rate(times.find));
    std::printf("  QDirIterator walk:               %10.0f files/s\n", rate(times.iterator));
    std::printf("  DirTreeWalker walk alone:        %10.0f files/s\n", rate(times.walker));
    std::printf("  time ours / find:                %10.2f\n", double(times.ours) / double(times.find));
    std::printf("  time ours / QDirIterator:        %10.2f (target <= 1.5)\n",
                double(times.ours) / double(times.iterator));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int at = arguments.indexOf(QStringLiteral("--rounds"));
    const int rounds = at >= 0 && at + 1 < arguments.size() ? qMax(1, arguments.at(at + 1).toInt()) : 5;
    QLoggingCategory::setFilterRules(QStringLiteral("devices.*=false\ncore.*=false"));

    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedChannels);
    script.start(QStringLiteral(RIZIVE_CARD_SCRIPT),
                 {QStringLiteral(RIZIVE_CARD_DIR), QStringLiteral("dcf-1000"), QStringLiteral("folder-20000")});
    if (!script.waitForFinished(1200000) || script.exitCode() != 0) {
        std::fprintf(stderr, "devices_bench: make-cards failed\n");
        return 1;
    }
    print("DCF card of 1000 clips", measure(QStringLiteral(RIZIVE_CARD_DIR "/dcf-1000"), rounds));
    print("folder of 20 000 files", measure(QStringLiteral(RIZIVE_CARD_DIR "/folder-20000"), rounds));
    return 0;
}
