// The asset register with a million live clips: memory per clip, lookups by id per second, and the
// time to fill a store of 10 000 rows, each against a plain QHash<qint64, Quarn::ClipData> holding the
// same records, in the same run. The ratios are printed at the end.

#include "assets/clip/Clip.h"
#include "assets/entry/AssetEntry.h"
#include "assets/register/AssetRegister.h"
#include "assets/store/AssetDataStore.h"
#include "records/clip/ClipData.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QRandomGenerator>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <malloc.h>
#include <vector>

namespace {

constexpr int clipCount = 1000000;
constexpr int lookupCount = 1000000;
constexpr int storeRows = 10000;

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
    double storeFillMs = 0;
    double hashFillMs = 0;
    // CPU time of the filling thread alone: the register's own update thread shares the two cores.
    double storeFillCpuMs = 0;
    double hashFillCpuMs = 0;
};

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

        // One page of results arrives as one batch of rows.
        ListStore store;
        timer.restart();
        const double cpuBefore = threadCpuMs();
        QList<AssetEntry*> rows;
        rows.reserve(storeRows);
        for (int row = 0; row < storeRows; ++row)
            rows.append(new AssetEntry(clips.at(row)));
        store.addEntries(rows);
        figures.storeFillMs = timer.nsecsElapsed() / 1e6;
        figures.storeFillCpuMs = threadCpuMs() - cpuBefore;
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

        timer.restart();
        const double cpuBefore = threadCpuMs();
        QHash<qint64, Quarn::ClipData> rows;
        for (int row = 1; row <= storeRows; ++row)
            rows.insert(row, records.value(row));
        figures.hashFillMs = timer.nsecsElapsed() / 1e6;
        figures.hashFillCpuMs = threadCpuMs() - cpuBefore;
        benchmark::DoNotOptimize(rows);
        state.counters["bytes/record"] = figures.hashBytes;
    }
}

} // namespace

BENCHMARK(registerAndLookUp)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(plainHash)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("%d clips; reference: QHash<qint64, Quarn::ClipData> of the same records\n", clipCount);
    std::printf("memory per live clip: %.0f bytes, per hashed record: %.0f bytes, ratio %.2f\n", figures.clipBytes,
                figures.hashBytes, figures.clipBytes / figures.hashBytes);
    std::printf("lookups by id: %.0f/s, hash: %.0f/s, ratio %.2f\n", figures.clipLookupsPerSecond,
                figures.hashLookupsPerSecond, figures.clipLookupsPerSecond / figures.hashLookupsPerSecond);
    std::printf("fill %d rows: store %.1f ms, hash %.1f ms, ratio %.1f (target at most 3)\n", storeRows,
                figures.storeFillMs, figures.hashFillMs, figures.storeFillMs / figures.hashFillMs);
    std::printf("fill %d rows, CPU time of the filling thread: store %.1f ms, hash %.1f ms, ratio %.1f\n", storeRows,
                figures.storeFillCpuMs, figures.hashFillCpuMs, figures.storeFillCpuMs / figures.hashFillCpuMs);
    benchmark::Shutdown();
    return 0;
}
