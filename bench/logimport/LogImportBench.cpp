// A SubRip subtitle file of a feature's dialogue (about 92 KB, 1 100 passages of one or two lines)
// imported into a clip that holds as many entries already, as users import one: into a clip logged by
// hand, whose entries lie at other times than every passage, and again into the clip that holds an
// earlier import of it, every passage matching one of its entries. The file read into entries, then
// merged with the clip's own. The file repeated 2 and 4 times, into a clip holding 2 and 4 times the
// entries, gives 2 and 4 times the work: the time per entry should stay the same (target: 4x within
// 1.5 times the 1x time per entry). Python parsing the same text with a regular expression and
// dropping the same matches through a set does the same work (target: within its time).

#include "../SecondsReporter.h"
#include "assetio/LogMerge.h"
#include "assetio/TimedTextImport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QLoggingCategory>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int passageCount = 1100;

QByteArray srtTime(qint64 ms)
{
    return QStringLiteral("%1:%2:%3,%4")
        .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
        .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'))
        .toLatin1();
}

// Passages of two seconds or so with gaps between, lines of dialogue of a few words.
const QByteArray& subtitleFile()
{
    static const QByteArray text = [] {
        static const char* const lines[] = {"Where were you last night?", "I told you, I was at the station.",
                                            "Nobody saw you there.",      "Then nobody was looking.",
                                            "- Keep the car running.",    "- I'm not leaving without her.",
                                            "It's already too late.",     "We'll see about that."};
        QByteArray srt;
        qint64 at = 62000;
        for (int n = 1; n <= passageCount; ++n) {
            const qint64 length = 1200 + (n * 373) % 2400;
            srt += QByteArray::number(n) + "\r\n" + srtTime(at) + " --> " + srtTime(at + length) + "\r\n";
            srt += lines[n % 8];
            if (n % 3 != 0)
                srt += QByteArray("\r\n") + lines[(n + 3) % 8];
            srt += "\r\n\r\n";
            at += length + 400 + (n * 97) % 1500;
        }
        return srt;
    }();
    return text;
}

LogImportOptions importOptions()
{
    LogImportOptions options;
    options.absoluteTimes = true;
    return options;
}

const Media::TimecodePeriod& clipPeriod()
{
    static const Media::FrameRate rate(25, 1, false);
    static const Media::TimecodePeriod period(Media::Timecode(0, 0, 0, 0, rate), Media::Timecode(9, 59, 59, 24, rate));
    return period;
}

// What the clip holds after an import of the text; moved by half a second, the entries of a clip
// logged by hand, none at a passage's times.
QList<Quarn::LogEntryData> clipEntries(const QByteArray& text, bool moved)
{
    QList<Quarn::LogEntryData> entries
        = AssetIO::mergeLogEntries(AssetIO::logEntriesFromTranscript(text), {}, importOptions(), clipPeriod());
    if (moved) {
        for (Quarn::LogEntryData& entry : entries) {
            entry.setInTime(entry.inTime().addFrames(12));
            entry.setOutTime(entry.outTime().addFrames(12));
        }
    }
    return entries;
}

// range(0): the copies of the file; range(1): 1 when the clip holds an import of it, 0 when it holds
// other entries.
void import(benchmark::State& state)
{
    const QByteArray text = subtitleFile().repeated(int(state.range(0)));
    const bool again = state.range(1) != 0;
    const QList<Quarn::LogEntryData> existing = clipEntries(text, !again);
    qint64 read = 0;
    for (auto _ : state) {
        const QList<Quarn::LogEntryData> imported = AssetIO::logEntriesFromTranscript(text);
        const QList<Quarn::LogEntryData> added
            = AssetIO::mergeLogEntries(imported, existing, importOptions(), clipPeriod());
        if (added.size() != (again ? 0 : imported.size()))
            state.SkipWithError("the merge kept other entries than the clip's times ask");
        read = imported.size();
    }
    state.counters["entries"] = double(read);
}

// The Python peer times itself and prints "case seconds" lines, the case being the copies, plus 10 for
// the import into the clip that holds the file.
const char pythonPeer[] = R"(
import re, sys, time
text = open(sys.argv[1], 'rb').read().decode('utf-8')
cue = re.compile(r'(\d+):(\d\d):(\d\d)[,.](\d\d\d) --> (\d+):(\d\d):(\d\d)[,.](\d\d\d)[^\n]*\n((?:.+\n?)*)')
def frames(h, m, s, ms):
    return ((int(h) * 60 + int(m)) * 60 + int(s)) * 25 + int(ms) * 25 // 1000
def entries(t):
    t = t.replace('\r\n', '\n')
    return [(frames(*c.group(1, 2, 3, 4)), frames(*c.group(5, 6, 7, 8)), c.group(9).strip()) for c in cue.finditer(t)]
for again in (0, 1):
    for copies in (1, 2, 4):
        repeated = text * copies
        shift = 0 if again else 12
        existing = {(i + shift, o + shift) for i, o, _ in entries(repeated)}
        t = time.perf_counter()
        added = [e for e in entries(repeated) if (e[0], e[1]) not in existing]
        assert len(added) == (0 if again else len(entries(repeated)))
        print(copies + 10 * again, time.perf_counter() - t)
)";

std::map<int, double> runPeer(const QString& folder)
{
    std::map<int, double> seconds;
    QFile file(folder + QStringLiteral("/film.srt"));
    if (!file.open(QIODevice::WriteOnly))
        return seconds;
    file.write(subtitleFile());
    file.close();
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(pythonPeer), file.fileName()});
    python.waitForFinished(120000);
    for (const QByteArray& line : python.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2)
            seconds[parts.at(0).toInt()] = parts.at(1).toDouble();
    }
    if (seconds.empty())
        std::fprintf(stderr, "Python peer failed: %s\n", python.readAllStandardError().constData());
    return seconds;
}

} // namespace

BENCHMARK(import)->ArgsProduct({{1, 2, 4}, {0, 1}})->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A line for each dropped entry is the import's debug output, not its work.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    benchmark::Initialize(&argc, argv);
    Bench::SecondsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    QTemporaryDir folder;
    const std::map<int, double> peer = runPeer(folder.path());
    std::printf("subtitle file: %lld bytes, %lld entries in the clip at 1x\n",
                static_cast<long long>(subtitleFile().size()),
                static_cast<long long>(clipEntries(subtitleFile(), false).size()));
    for (const int again : {0, 1}) {
        std::printf(again ? "again into the clip that holds it:\n" : "into a clip logged by hand:\n");
        const auto seconds = [&](int copies) {
            return reporter
                .cpuSeconds["import/" + std::to_string(copies) + "/" + std::to_string(again) + "/min_time:2.000"];
        };
        for (const int copies : {1, 2, 4}) {
            const double ours = seconds(copies);
            const auto found = peer.find(copies + 10 * again);
            std::printf("  %dx: ours %8.2f ms, per entry %5.2f of the 1x time", copies, ours * 1000,
                        seconds(1) > 0 ? ours / (seconds(1) * copies) : 0.0);
            if (found != peer.end())
                std::printf(", Python %7.2f ms, time ratio %.2f", found->second * 1000, ours / found->second);
            std::printf("\n");
        }
    }
    std::printf("targets: 4x per entry within 1.5 of 1x; time ratio against Python at most 1\n");
    benchmark::Shutdown();
    return 0;
}
