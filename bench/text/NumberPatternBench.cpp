// expandNumberPattern against Qt's QString::replace of the literal token on the same text of n tokens,
// both giving the same result. Prints ns per token for both and the ratio (ours / Qt) for each n; a
// flat ratio shows the expansion grows linearly with the tokens, as Qt's replace does.

#include "core/text/NumberPattern.h"

#include <QtCore/QString>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

QString textOf(int tokens)
{
    return QStringLiteral("take %n(3) ").repeated(tokens);
}

std::map<int, double> oursNs;
std::map<int, double> qtNs;

void ours(benchmark::State& state)
{
    const int tokens = int(state.range(0));
    const QString text = textOf(tokens);
    for (auto _ : state)
        benchmark::DoNotOptimize(expandNumberPattern(text, 7));
    state.SetItemsProcessed(state.iterations() * tokens);
}

void qtReplace(benchmark::State& state)
{
    const int tokens = int(state.range(0));
    const QString text = textOf(tokens);
    const QString token = QStringLiteral("%n(3)");
    const QString digits = QStringLiteral("007");
    for (auto _ : state) {
        QString copy = text;
        benchmark::DoNotOptimize(copy.replace(token, digits));
    }
    state.SetItemsProcessed(state.iterations() * tokens);
}

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            const int tokens = std::stoi(name.substr(name.find('/') + 1));
            const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const double ns = seconds * 1e9 / tokens;
            (name.rfind("ours", 0) == 0 ? oursNs : qtNs)[tokens] = ns;
        }
    }
};

} // namespace

BENCHMARK(ours)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond);
BENCHMARK(qtReplace)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (expandNumberPattern(textOf(3), 7)
        != QString(textOf(3)).replace(QStringLiteral("%n(3)"), QStringLiteral("007"))) {
        std::fprintf(stderr, "the two sides disagree\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [tokens, ns] : oursNs) {
        if (qtNs.count(tokens))
            std::printf("%d tokens: ours %.1f ns/token, Qt replace %.1f ns/token, ratio %.2f\n", tokens, ns,
                        qtNs[tokens], ns / qtNs[tokens]);
    }
    return 0;
}
