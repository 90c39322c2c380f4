// The interchange writers against Python's xml.etree.ElementTree, in one run: ours build the documents
// from the records and serialise them; Python builds the same element trees (handed over as JSON, not
// timed) and writes them. Prints the best of several runs of each and the ratio (ours / Python).

#include "../DomTree.h"
#include "interchange/fcpxml/InterchangeFormatX.h"
#include "interchange/xmeml/InterchangeFormat5to7.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLoggingCategory>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

// Also handed to the Python script, so that both sides take their best from the same number of
// runs.
constexpr int Repeats = 3;

// Everything that varies follows from the id, so the same id gives the same clip in every run, and
// different ids have different paths and names.
FCPClipData benchClip(int id)
{
    const Media::FrameRate rate(25, 1, false);
    FCPClipData clip;
    clip.path = QStringLiteral("/mnt/media/clip %1.mov").arg(id);
    clip.fileName = QStringLiteral("clip %1").arg(id);
    clip.name = clip.fileName;
    clip.masterClipName = clip.fileName;
    clip.fourcc = FourCC("dvh1");
    clip.frameFormat = Media::FrameFormat(Media::Dominance::TopFieldFirst, 0, rate, 1920, 1080, Media::AspectRatio(),
                                          Media::PixelPacking::invalid);
    clip.audioInfo.setChannelCount(2);
    clip.audioInfo.setFrequency(48000);
    clip.audioInfo.setBitDepth(24);
    clip.audioTracks = {1, 1};
    // At 25 fps, 900000 frames are ten hours, so clip 1 starts at frame 900010, or 10:00:00:10.
    // Its media ends at 900509, and its in and out points are 900060 and 900159.
    clip.mediaStart = Media::Timecode::fromFrameCount(900000 + id * 10, rate);
    clip.mediaEnd = clip.mediaStart.addFrames(499);
    clip.inPoint = clip.mediaStart.addFrames(50);
    clip.outPoint = clip.mediaStart.addFrames(149);
    // Reels repeat every seven clips: ids 1 and 8 are both on A1.
    clip.reel = QStringLiteral("A%1").arg(id % 7);
    clip.clipId = id;
    return clip;
}

FCPSequenceData benchSequence(int entries)
{
    FCPSequenceData sequence;
    sequence.name = QStringLiteral("Sequence %1").arg(entries);
    for (int i = 0; i < entries; ++i)
        sequence.clips.append(benchClip(i + 1));
    return sequence;
}

FCPFolderData benchProject(int folders, int clips)
{
    FCPFolderData top;
    top.name = QStringLiteral("Project");
    for (int f = 0; f < folders; ++f) {
        FCPFolderData folder;
        folder.name = QStringLiteral("Bin %1").arg(f);
        for (int c = 0; c < clips; ++c) {
            FCPFolderItemData item;
            // Numbers the clips on across folders so that no id repeats: with 100 clips a folder,
            // the fourth clip (c = 3) of folder 2 gets 204.
            item.clip = benchClip(f * clips + c + 1);
            item.clip.isMasterClip = true;
            folder.items.append(item);
        }
        top.folders.append(folder);
    }
    return top;
}

// Times each run separately and returns the shortest, the one least disturbed by other load. The
// bytes left for the caller are those of the last run.
double bestSeconds(const std::function<QByteArray()>& write, QByteArray* bytes)
{
    double best = 1e9;
    for (int i = 0; i < Repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        *bytes = write();
        best = std::min(best, timer.nsecsElapsed() / 1e9);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("interchange.*.debug=false"));
    NLE::FCP::InterchangeFormat5to7 xmeml;
    NLE::FCP::InterchangeFormatX fcpxml;
    const FCPSequenceData small = benchSequence(1000);
    const FCPSequenceData large = benchSequence(10000);
    const FCPFolderData project = benchProject(100, 100);
    // The order matters: the Python results are matched to these cases by position, and the growth
    // figures at the end pick entries 0, 1, 3 and 4. A new case put in between would shift them.
    const struct
    {
        const char* name;
        std::function<QByteArray()> write;
    } cases[] = {
        {"xmeml sequence 1000", [&] { return xmeml.sequenceDocument(small); }},
        {"xmeml sequence 10000", [&] { return xmeml.sequenceDocument(large); }},
        {"xmeml project 100x100", [&] { return xmeml.projectDocument(project); }},
        {"fcpxml sequence 1000", [&] { return fcpxml.sequenceDocument(small); }},
        {"fcpxml sequence 10000", [&] { return fcpxml.sequenceDocument(large); }},
        {"fcpxml project 100x100", [&] { return fcpxml.projectDocument(project); }},
    };
    std::vector<double> ours;
    QJsonArray trees;
    for (const auto& benchCase : cases) {
        QByteArray bytes;
        ours.push_back(bestSeconds(benchCase.write, &bytes));
        QDomDocument document;
        // Parses our own output back into a tree, so Python gets the elements just written. This
        // happens after the timing and does not count for our side.
        document.setContent(bytes);
        trees.append(domTreeOf(document.documentElement()));
    }
    QTemporaryDir folder;
    const QString treesPath = folder.filePath(QStringLiteral("trees.json"));
    QFile file(treesPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(trees).toJson(QJsonDocument::Compact)) < 0)
        return 1;
    // Closing writes out what is still buffered before the Python process reads the file.
    file.close();
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(RIZIVE_ETREE_BENCH_SCRIPT), treesPath, QString::number(Repeats)});
    // Allows half an hour, since the script handles all the documents in a single process.
    if (!python.waitForFinished(1800000) || python.exitCode() != 0) {
        std::fprintf(stderr, "etree-bench failed: %s\n", python.readAllStandardError().constData());
        return 1;
    }
    // Expects one line for each document, in the order of the trees, with the seconds as the first
    // word.
    const QStringList lines
        = QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    std::printf("%-24s %12s %12s %8s\n", "document", "ours s", "etree s", "ratio");
    for (size_t i = 0; i < ours.size(); ++i) {
        // A missing or unreadable line becomes 0, and its ratio is then printed as 0.00 instead of
        // dividing by zero.
        const double theirs = lines.value(int(i)).section(QLatin1Char(' '), 0, 0).toDouble();
        std::printf("%-24s %12.4f %12.4f %8.2f\n", cases[i].name, ours[i], theirs, theirs > 0 ? ours[i] / theirs : 0.0);
    }
    // Shows how the time grows with ten times the entries: a writer whose cost is linear comes out
    // near 10, as 0.02 s growing to 0.2 s does, and a quadratic one near 100.
    std::printf("10000 / 1000 entries: xmeml %.2fx, fcpxml %.2fx\n", ours[1] / ours[0], ours[4] / ours[3]);
    return 0;
}
