// The asset register with a million live clips: memory per clip, lookups by id per second, and the
// time to fill a store of 10 000 rows, each against a plain QHash<qint64, Quarn::ClipData> holding the
// same records, in the same run. The fills run in turn in the same process and heap, each round on
// clips no store has shown yet, as a new page of results does. The ratios are printed at the end.

#include "assets/clip/Clip.h"
#include "assets/entry/AssetEntry.h"
#include "assets/register/AssetRegister.h"
#include "assets/store/AssetDataStore.h"
#include "records/clip/ClipData.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QRandomGenerator>
#include <QtCore/QStringList>
#include <QtCore/QVector>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <malloc.h>
#include <vector>

namespace {

constexpr int clipCount = 1000000;
constexpr int lookupCount = 1000000;
constexpr int storeRows = 10000;
// More rounds (--fill-rounds N, at most clipCount / storeRows) give a profiler enough of the fill to see.
int fillRounds = 7;

Quarn::ClipData makeClip(int id)
{
    const Media::FrameRate rate(25, 1, false);
    Quarn::ClipData clip;
    clip.setClipID(id);
    clip.assetData().setAssetID(id + 5000000);
    clip.metadata().setMetadataID(id + 6000000);
    clip.metadata().setClipName(QStringLiteral("clip %1").arg(id));
    Quarn::VideoEssenceData video;
    video.setFrameRate(rate);
    video.setTimecodeStart(Media::Timecode(10, 0, 0, 0, rate));
    video.setTimecodeEndFromFrameCount(250);
    Quarn::FileData file;
    file.setFileID(id + 7000000);
    file.setFileSize(1000000);
    video.setFileLocation(Quarn::FileLocationData(file));
    clip.setVideoEssences({video});
    clip.clearSetFields();
    return clip;
}

qint64 heapBytes()
{
    return qint64(mallinfo2().uordblks);
}

struct Figures
{
    double clipBytes = 0;
    double hashBytes = 0;
    double clipLookupsPerSecond = 0;
    double hashLookupsPerSecond = 0;
    // Each round's wall and filling-thread CPU time (the register's own update thread shares the
    // two cores), in milliseconds.
    QVector<QPair<double, double>> storeFill;
    QVector<QPair<double, double>> hashFill;
};

// The median of the rounds after the first, wall or CPU time.
double medianAfterFirst(const QVector<QPair<double, double>>& rounds, bool cpu)
{
    std::vector<double> values;
    for (int i = 1; i < rounds.size(); ++i)
        values.push_back(cpu ? rounds.at(i).second : rounds.at(i).first);
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

Figures figures;

std::vector<int> lookupIds()
{
    std::vector<int> ids(lookupCount);
    QRandomGenerator random(7);
    for (int& id : ids)
        id = 1 + int(random.bounded(clipCount));
    return ids;
}

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

class ListStore : public AssetDataStore
{
public:
    void init() override {}
};

void registerAndLookUp(benchmark::State& state)
{
    for (auto _ : state) {
        Quarn::AssetRegister::create();
        Quarn::AssetRegister* assets = Quarn::AssetRegister::instance();
        const qint64 before = heapBytes();
        Quarn::ClipPtrList clips;
        clips.reserve(clipCount);
        for (int id = 1; id <= clipCount; ++id)
            clips.append(assets->clipForData(makeClip(id)));
        figures.clipBytes = double(heapBytes() - before) / clipCount;

        const std::vector<int> ids = lookupIds();
        QElapsedTimer timer;
        timer.start();
        qint64 found = 0;
        for (int id : ids)
            found += assets->clipById(id) ? 1 : 0;
        figures.clipLookupsPerSecond = lookupCount / (timer.nsecsElapsed() / 1e9);
        benchmark::DoNotOptimize(found);

        // One page of results arrives as one batch of rows; the plain hash takes the same page's
        // records. Each takes the lead in turn; the first round also pays the heap's debt from
        // building a million clips just before, so it is reported apart and left out of the median.
        for (int round = 0; round < fillRounds; ++round) {
            QVector<Quarn::ClipData> records;
            records.reserve(storeRows);
            for (int row = 0; row < storeRows; ++row)
                records.append(clips.at(round * storeRows + row)->data());
            auto storeFill = [&] {
                ListStore store;
                QElapsedTimer timer;
                timer.start();
                const double cpuBefore = threadCpuMs();
                QList<AssetEntry*> rows;
                rows.reserve(storeRows);
                for (int row = 0; row < storeRows; ++row)
                    rows.append(new AssetEntry(clips.at(round * storeRows + row)));
                store.addEntries(rows);
                figures.storeFill.append({timer.nsecsElapsed() / 1e6, threadCpuMs() - cpuBefore});
            };
            auto hashFill = [&] {
                QElapsedTimer timer;
                timer.start();
                const double cpuBefore = threadCpuMs();
                QHash<qint64, Quarn::ClipData> rows;
                for (int row = 0; row < storeRows; ++row)
                    rows.insert(row + 1, records.at(row));
                benchmark::DoNotOptimize(rows);
                figures.hashFill.append({timer.nsecsElapsed() / 1e6, threadCpuMs() - cpuBefore});
            };
            if (round % 2) {
                hashFill();
                storeFill();
            } else {
                storeFill();
                hashFill();
            }
        }
        state.counters["bytes/clip"] = figures.clipBytes;
        clips.clear();
        Quarn::AssetRegister::destroy();
    }
}

void plainHash(benchmark::State& state)
{
    for (auto _ : state) {
        const qint64 before = heapBytes();
        QHash<qint64, Quarn::ClipData> records;
        records.reserve(clipCount);
        for (int id = 1; id <= clipCount; ++id)
            records.insert(id, makeClip(id));
        figures.hashBytes = double(heapBytes() - before) / clipCount;

        const std::vector<int> ids = lookupIds();
        QElapsedTimer timer;
        timer.start();
        qint64 found = 0;
        for (int id : ids)
            found += records.value(id).clipID() > 0 ? 1 : 0;
        figures.hashLookupsPerSecond = lookupCount / (timer.nsecsElapsed() / 1e9);
        benchmark::DoNotOptimize(found);

        state.counters["bytes/record"] = figures.hashBytes;
    }
}

} // namespace

BENCHMARK(registerAndLookUp)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(plainHash)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int roundsAt = args.indexOf(QStringLiteral("--fill-rounds"));
    if (roundsAt > 0 && roundsAt + 1 < args.size())
        fillRounds = qBound(2, args.at(roundsAt + 1).toInt(), clipCount / storeRows);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("%d clips; reference: QHash<qint64, Quarn::ClipData> of the same records\n", clipCount);
    std::printf("memory per live clip: %.0f bytes, per hashed record: %.0f bytes, ratio %.2f\n", figures.clipBytes,
                figures.hashBytes, figures.clipBytes / figures.hashBytes);
    std::printf("lookups by id: %.0f/s, hash: %.0f/s, ratio %.2f\n", figures.clipLookupsPerSecond,
                figures.hashLookupsPerSecond, figures.clipLookupsPerSecond / figures.hashLookupsPerSecond);
    if (!figures.storeFill.isEmpty() && figures.storeFill.size() == figures.hashFill.size()) {
        const double storeMs = medianAfterFirst(figures.storeFill, false);
        const double hashMs = medianAfterFirst(figures.hashFill, false);
        const double storeCpuMs = medianAfterFirst(figures.storeFill, true);
        const double hashCpuMs = medianAfterFirst(figures.hashFill, true);
        std::printf("fill %d rows, median of %d rounds: store %.2f ms, hash %.2f ms, ratio %.1f (target at most 3)\n",
                    storeRows, int(figures.storeFill.size()) - 1, storeMs, hashMs, storeMs / hashMs);
        std::printf("fill %d rows, CPU time of the filling thread: store %.2f ms, hash %.2f ms, ratio %.1f\n",
                    storeRows, storeCpuMs, hashCpuMs, storeCpuMs / hashCpuMs);
        std::printf("first round (after building the clips): store %.1f ms, hash %.1f ms\n",
                    figures.storeFill.first().first, figures.hashFill.first().first);
    }
    benchmark::Shutdown();
    return 0;
}
