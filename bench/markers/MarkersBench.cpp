// Milliseconds to re-place every marker of a stored sequence after a trim: a sequence of 1 000 entries
// of 100 frames each with 5 000 markers, loaded from the stand-in's marker store, whose first entry's
// in point moves by one frame back and forth. Each trim re-places all markers (none loses its place,
// so no request is made). The median and the slowest of the rounds are printed; the target is 50 ms.
//
//   markers_bench [--rounds R]

#include "assets/clip/Clip.h"
#include "assets/register/AssetRegister.h"
#include "assets/sequence/Sequence.h"
#include "assets/user/CurrentUser.h"
#include "browser/markers/SequenceMarkers.h"
#include "testing/services/StandInLogStore.h"
#include "testing/services/StandInMetadataClient.h"
#include "testing/services/StandInStoredSequence.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QLoggingCategory>
#include <QtCore/QVector>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int entryCount = 1000;
constexpr int entryFrames = 100;
constexpr int markerCount = 5000;
const Media::FrameRate benchRate(25, 1, false);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false"));
    int rounds = 21;
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "--rounds") == 0)
            rounds = std::max(1, QByteArray(argv[i + 1]).toInt());

    Testing::StandInMetadataClient client;
    Testing::StandInLogStore store(client.standIn);
    Assets::CurrentUser::setCredentials(QStringLiteral("ann"), QStringLiteral("pw"));
    Quarn::AssetRegister::create();
    Quarn::AssetRegister::instance()->shutdown();

    const Media::Timecode clipStart(10, 0, 0, 0, benchRate);
    QList<Quarn::ClipPtr> clips;
    // The first entry starts a frame into its clip, so its in point can move both ways.
    for (const Quarn::ClipData& clip : Testing::serveStoredSequence(
             client.standIn, 50, 1000, QVector<int>(entryCount, entryFrames).toList(), QStringLiteral("ann"), 1))
        clips.append(Quarn::Clip::clipForRecord(clip));
    for (int k = 0; k < markerCount; ++k) {
        const Media::Timecode time = clipStart.addFrames(10 + (k / entryCount) * 15);
        store.addSequenceMarker(Testing::StandInLogStore::sequenceMarker(
            50, 1000 + k % entryCount, time.toString(Media::Timecode::FormatWithRate)));
    }

    Quarn::SequencePtr sequence = Quarn::Sequence::sequenceForId(50, 1);
    QElapsedTimer loadTimer;
    loadTimer.start();
    auto markers = std::make_unique<Markers::SequenceMarkers>(sequence);
    const qint64 loadMs = loadTimer.elapsed();
    if (markers->markers().size() != markerCount) {
        std::fprintf(stderr, "loaded %d markers, expected %d\n", int(markers->markers().size()), markerCount);
        return 1;
    }

    // The first trim lengthens the first entry by a frame: every later marker moves a frame on.
    const Media::Timecode lastBefore = markers->markers().last()->time();
    std::vector<double> ms;
    for (int r = 0; r < rounds; ++r) {
        const Quarn::SequenceEntry first = sequence->entryAt(0);
        const Media::Timecode in = clipStart.addFrames(r % 2 == 0 ? 0 : 1);
        QElapsedTimer timer;
        timer.start();
        if (!sequence->setEntryIn(first, in, true)) {
            std::fprintf(stderr, "trim %d failed\n", r);
            return 1;
        }
        ms.push_back(timer.nsecsElapsed() / 1e6);
        if (r == 0 && markers->markers().last()->time() != lastBefore.addFrames(1)) {
            std::fprintf(stderr, "the trim did not move the markers\n");
            return 1;
        }
    }
    if (markers->markers().size() != markerCount) {
        std::fprintf(stderr, "%d markers lost their place\n", markerCount - int(markers->markers().size()));
        return 1;
    }
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    std::printf("markers: %d on %d entries; load from the stand-in %lld ms\n", markerCount, entryCount,
                static_cast<long long>(loadMs));
    std::printf("re-place after a trim: median %.2f ms, slowest %.2f ms over %d rounds (target < 50 ms)\n",
                sorted[sorted.size() / 2], sorted.back(), rounds);
    markers.reset();
    sequence.reset();
    clips.clear();
    Quarn::AssetRegister::destroy();
    return 0;
}
