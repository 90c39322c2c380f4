// Pushing marker updates on the program's undo stack, against a bare QUndoStack pushing trivial
// commands that do the same edit and merge the same way. Every second push moves the marker of the
// one before and merges into it. The stack's own checks should keep at least half the bare rate.

#include "../SecondsReporter.h"
#include "logentries/undo/QuarnCmd.h"
#include "logentries/undo/QuarnUndoStack.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QUndoCommand>
#include <QtWidgets/QUndoStack>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Even, so that the pushes pair off exactly: 100000 pushes move 50000 markers, twice each.
constexpr int pushCount = 100000;
constexpr int kindUpdateMarker = 6;

// The document both command classes edit, indexed by marker. Pushes reach markers 0 to 49999, so
// the 50001 elements cover them all.
std::vector<int> markerTimes(pushCount / 2 + 1, 0);

// Marker pushes 2n and 2n + 1 move marker n, so half of them merge.
int benchMarkerOf(int push)
{
    return push / 2;
}

class BenchMarkerMove : public QuarnCmd
{
public:
    // Reads the marker's current time, so a command has to be built after the earlier move of the
    // same marker has been applied.
    BenchMarkerMove(int marker, int time)
        : QuarnCmd(QStringLiteral("Update Marker"), KindUpdateSequenceMarker, marker)
        , m_before(markerTimes[marker])
        , m_after(time)
    {
        // The benchmark passes i + 1 as the time, which is never 0, so a first move of a zeroed
        // marker always counts as a change.
        setValid(m_before != m_after);
    }
    bool mergeWith(const QUndoCommand* other) override
    {
        if (other->id() != id())
            return false;
        // The id comparison above is what justifies this cast; commands sharing the id must be of
        // this class.
        const auto* next = static_cast<const BenchMarkerMove*>(other);
        if (next->entityId() != entityId())
            return false;
        // Takes over only the end time and keeps m_before, so one undo reverts both moves.
        m_after = next->m_after;
        return true;
    }

protected:
    bool redoStep() override
    {
        markerTimes[entityId()] = m_after;
        return true;
    }
    void undoStep() override { markerTimes[entityId()] = m_before; }

private:
    int m_before;
    int m_after;
};

// Keeps its own marker number, and has no validity check.
class BareMarkerMove : public QUndoCommand
{
public:
    BareMarkerMove(int marker, int time)
        : QUndoCommand(QStringLiteral("Update Marker"))
        , m_marker(marker)
        , m_before(markerTimes[marker])
        , m_after(time)
    {}
    // QUndoStack tries a merge only between commands with equal ids other than -1.
    int id() const override { return kindUpdateMarker; }
    bool mergeWith(const QUndoCommand* other) override
    {
        if (other->id() != id())
            return false;
        const auto* next = static_cast<const BareMarkerMove*>(other);
        if (next->m_marker != m_marker)
            return false;
        // For marker 3, push 6 goes from 0 to 7 and push 7 from 7 to 8; merged, they go from 0 to
        // 8. Push 8 moves marker 4 and is refused above.
        m_after = next->m_after;
        return true;
    }
    // QUndoStack::push() calls this before it tries the merge, so mergeWith() need not write the
    // time itself.
    void redo() override { markerTimes[m_marker] = m_after; }
    void undo() override { markerTimes[m_marker] = m_before; }

private:
    int m_marker;
    int m_before;
    int m_after;
};

void bareQUndoStack(benchmark::State& state)
{
    QUndoStack stack;
    for (auto _ : state) {
        for (int i = 0; i < pushCount; ++i)
            stack.push(new BareMarkerMove(benchMarkerOf(i), i + 1));
        benchmark::DoNotOptimize(stack.count());
        state.PauseTiming();
        // Deletes the commands without undoing them, so the times must be zeroed separately for
        // the next iteration to start alike. Both stay outside the measured time.
        stack.clear();
        std::fill(markerTimes.begin(), markerTimes.end(), 0);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * pushCount);
}

void quarnUndoStack(benchmark::State& state)
{
    // One shared stack serves all iterations, so the clear() below is what empties it between
    // them.
    QuarnUndoStack* stack = QuarnUndoStack::instance();
    for (auto _ : state) {
        for (int i = 0; i < pushCount; ++i)
            stack->push(new BenchMarkerMove(benchMarkerOf(i), i + 1));
        benchmark::DoNotOptimize(stack->count());
        state.PauseTiming();
        stack->clear();
        std::fill(markerTimes.begin(), markerTimes.end(), 0);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * pushCount);
}

} // namespace

BENCHMARK(bareQUndoStack)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(quarnUndoStack)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::printf("%d marker update pushes, half of them merging\n", pushCount);
    // One untimed round first, so neither side pays for the heap's first growth.
    {
        QUndoStack warmUp;
        for (int i = 0; i < pushCount; ++i)
            warmUp.push(new BareMarkerMove(benchMarkerOf(i), i + 1));
        std::fill(markerTimes.begin(), markerTimes.end(), 0);
    }
    Bench::SecondsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The key must match the registered function name and iteration count; changing Iterations(5)
    // means changing both strings.
    const double bare = reporter.seconds["bareQUndoStack/iterations:5"];
    const double quarn = reporter.seconds["quarnUndoStack/iterations:5"];
    // Both sides make the same number of pushes, so the rate ratio is the inverse of the time
    // ratio: 10 ms bare against 20 ms gives 0.50. Nothing is printed when either time is zero, as
    // when a filter leaves a benchmark out.
    if (bare > 0 && quarn > 0)
        std::printf("QuarnUndoStack push rate / bare QUndoStack push rate: %.2f (target at least 0.5)\n", bare / quarn);
    benchmark::Shutdown();
    return 0;
}
