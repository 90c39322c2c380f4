// Timecode <-> frame count and timecode text, ours against libavutil's timecode functions doing the
// same conversions on the same inputs. Prints ns/op for both and the ratio (ours / libavutil).

#include "media/time/Timecode.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavutil/log.h>
#include <libavutil/timecode.h>
}

#include <QtCore/QString>
#include <QtCore/QVector>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int InputCount = 4096; // a power of two, indexed with a mask

// One frame rate in the terms of both libraries. The rate and the drop-frame setting must agree on
// both sides, or the two would do different conversions.
struct RateCase
{
    // Keys the input cache and ends the benchmark names, so it has to be unique.
    const char* name;
    Media::FrameRate rate;
    AVRational avRate;
    int avFlags;
};

const RateCase rateCases[] = {
    {"29.97df", Media::FrameRate(30000, 1001, true), {30000, 1001}, AV_TIMECODE_FLAG_DROPFRAME},
    {"25", Media::FrameRate(25, 1, false), {25, 1}, 0},
};

// The same random frames of a day for both sides, with their texts in each side's own form.
struct Inputs
{
    // The four vectors run in parallel: index i is the same frame in each.
    std::vector<int> frames;
    std::vector<Media::Timecode> timecodes;
    QVector<QString> texts;
    std::vector<std::string> avTexts;
    // Set up with start frame 0, so the frame numbers passed to libavutil count from midnight as
    // ours do.
    AVTimecode avTimecode;
};

// Built on the first call for a rate and kept. Benchmarks call it ahead of their timed loop, and
// the library may enter a benchmark several times while it looks for an iteration count, so later
// entries find the inputs ready. References into a std::map stay valid when other rates are added.
const Inputs& inputsFor(const RateCase& rc)
{
    static std::map<std::string, Inputs> cache;
    Inputs& inputs = cache[rc.name];
    // The lookup above inserts an empty entry for a new rate, so empty frames mean it is still to
    // be filled.
    if (!inputs.frames.empty())
        return inputs;
    av_timecode_init(&inputs.avTimecode, rc.avRate, rc.avFlags, 0, nullptr);
    // Frame number of the day's last timecode, plus one. At 25 fps 23:59:59:24 is frame 2159999,
    // so the day has 2160000 frames and the picks run from 0 to 2159999.
    const int day = int(Media::Timecode(23, 59, 59, rc.rate.roundedFps() - 1, rc.rate).toFrameCount()) + 1;
    // A fixed seed, so repeated runs measure the same frames.
    std::mt19937 random(20231);
    std::uniform_int_distribution<int> pick(0, day - 1);
    for (int i = 0; i < InputCount; ++i) {
        const int frame = pick(random);
        const Media::Timecode tc = Media::Timecode::fromFrameCount(frame, rc.rate);
        char buffer[AV_TIMECODE_STR_SIZE];
        inputs.frames.push_back(frame);
        inputs.timecodes.push_back(tc);
        inputs.texts.push_back(tc.toString(Media::Timecode::FormatPlain));
        // libavutil returns a pointer to the local buffer; the vector keeps its own copy of the
        // text.
        inputs.avTexts.emplace_back(av_timecode_make_string(&inputs.avTimecode, buffer, frame));
    }
    return inputs;
}

void oursFrameCountToTimecode(benchmark::State& state, const RateCase& rc)
{
    const Inputs& in = inputsFor(rc);
    unsigned i = 0;
    for (auto _ : state) {
        // The mask walks the inputs in a circle: 4096 & 4095 is 0 again. The unsigned counter
        // wraps at a multiple of 4096, so even an overflow keeps the sequence intact.
        const Media::Timecode tc = Media::Timecode::fromFrameCount(in.frames[i++ & (InputCount - 1)], rc.rate);
        benchmark::DoNotOptimize(tc);
    }
}

void avFrameCountToTimecode(benchmark::State& state, const RateCase& rc)
{
    const Inputs& in = inputsFor(rc);
    unsigned i = 0;
    for (auto _ : state) {
        // The result is the timecode packed into a 32-bit SMPTE word, so no text is made here
        // either.
        const uint32_t smpte = av_timecode_get_smpte_from_framenum(&in.avTimecode, in.frames[i++ & (InputCount - 1)]);
        benchmark::DoNotOptimize(smpte);
    }
}

void oursTimecodeToFrameCount(benchmark::State& state, const RateCase& rc)
{
    const Inputs& in = inputsFor(rc);
    unsigned i = 0;
    for (auto _ : state) {
        // The timecodes were made beforehand, so only the conversion back is timed.
        const qint64 count = in.timecodes[i++ & (InputCount - 1)].toFrameCount();
        benchmark::DoNotOptimize(count);
    }
}

void avTimecodeToFrameCount(benchmark::State& state, const RateCase& rc)
{
    const Inputs& in = inputsFor(rc);
    unsigned i = 0;
    for (auto _ : state) {
        const Media::Timecode& tc = in.timecodes[i++ & (InputCount - 1)];
        AVTimecode avTc;
        // libavutil works out the frame number while initialising from the components and leaves
        // it in start, which is the value kept below.
        av_timecode_init_from_components(&avTc, rc.avRate, rc.avFlags, tc.hours(), tc.minutes(), tc.seconds(),
                                         tc.frames(), nullptr);
        benchmark::DoNotOptimize(avTc.start);
    }
}

void oursFormat(benchmark::State& state, const RateCase& rc)
{
    const Inputs& in = inputsFor(rc);
    unsigned i = 0;
    for (auto _ : state) {
        // Starts from a frame count and not from a ready timecode, because av_timecode_make_string
        // also takes a frame number and does both steps.
        const QString text = Media::Timecode::fromFrameCount(in.frames[i++ & (InputCount - 1)], rc.rate)
                                 .toString(Media::Timecode::FormatPlain);
        benchmark::DoNotOptimize(text.constData());
    }
}

void avFormat(benchmark::State& state, const RateCase& rc)
{
    const Inputs& in = inputsFor(rc);
    unsigned i = 0;
    char buffer[AV_TIMECODE_STR_SIZE];
    for (auto _ : state) {
        const char* text = av_timecode_make_string(&in.avTimecode, buffer, in.frames[i++ & (InputCount - 1)]);
        benchmark::DoNotOptimize(text);
        // Makes the compiler treat the text in the reused buffer as read, so the writes to it
        // can't be dropped.
        benchmark::ClobberMemory();
    }
}

void oursParse(benchmark::State& state, const RateCase& rc)
{
    const Inputs& in = inputsFor(rc);
    unsigned i = 0;
    for (auto _ : state) {
        const Media::Timecode tc
            = Media::Timecode::fromString(in.texts[i++ & (InputCount - 1)], Media::Timecode::FormatPlain, rc.rate);
        // Goes on to the frame count because libavutil's parser delivers one too, in start.
        benchmark::DoNotOptimize(tc.toFrameCount());
    }
}

void avParse(benchmark::State& state, const RateCase& rc)
{
    const Inputs& in = inputsFor(rc);
    unsigned i = 0;
    for (auto _ : state) {
        AVTimecode avTc;
        // No flags are passed: libavutil tells drop-frame from the separator before the frames,
        // which av_timecode_make_string wrote to suit the rate.
        av_timecode_init_from_string(&avTc, rc.avRate, in.avTexts[i++ & (InputCount - 1)].c_str(), nullptr);
        benchmark::DoNotOptimize(avTc.start);
    }
}

// Keeps the console output and remembers ns/op of every run for the summary.
class CollectingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Failed runs and aggregates such as a mean over repetitions are left out. The time is
            // in nanoseconds because main registers the benchmarks in that unit.
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                nanoseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }
    std::map<std::string, double> nanoseconds;
};

} // namespace

int main(int argc, char** argv)
{
    using Bench = void (*)(benchmark::State&, const RateCase&);
    // Each row pairs two functions doing the same conversion; registration and summary both go
    // through this table.
    const struct
    {
        const char* name;
        Bench ours;
        Bench libavutil;
    } pairs[] = {
        {"frame count -> timecode", oursFrameCountToTimecode, avFrameCountToTimecode},
        {"timecode -> frame count", oursTimecodeToFrameCount, avTimecodeToFrameCount},
        {"format text", oursFormat, avFormat},
        {"parse text", oursParse, avParse},
    };
    for (const RateCase& rc : rateCases) {
        for (const auto& pair : pairs) {
            // Gives names such as "ours/format text/25" and "libavutil/format text/25". The
            // summary builds the same suffix to find the results, so both places must change
            // together.
            const std::string suffix = std::string("/") + pair.name + "/" + rc.name;
            benchmark::RegisterBenchmark(("ours" + suffix).c_str(), pair.ours, rc)->Unit(benchmark::kNanosecond);
            benchmark::RegisterBenchmark(("libavutil" + suffix).c_str(), pair.libavutil, rc)
                ->Unit(benchmark::kNanosecond);
        }
    }
    av_log_set_level(AV_LOG_QUIET);
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%-28s %-8s %12s %14s %8s\n", "conversion", "rate", "ours ns/op", "libavutil ns/op", "ratio");
    for (const RateCase& rc : rateCases) {
        for (const auto& pair : pairs) {
            const std::string suffix = std::string("/") + pair.name + "/" + rc.name;
            const auto ours = reporter.nanoseconds.find("ours" + suffix);
            const auto theirs = reporter.nanoseconds.find("libavutil" + suffix);
            // A filter on the command line can leave out either side; without both there is no
            // ratio, so the row is skipped.
            if (ours == reporter.nanoseconds.end() || theirs == reporter.nanoseconds.end())
                continue;
            std::printf("%-28s %-8s %12.1f %14.1f %8.2f\n", pair.name, rc.name, ours->second, theirs->second,
                        ours->second / theirs->second);
        }
    }
    benchmark::Shutdown();
    return 0;
}
