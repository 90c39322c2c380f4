// Log entries (100 000, two custom fields) written and read back as CSV and as XML, and an asset
// document of 10 000 clips, against the outside tools doing the same work on the same files:
// Python's csv writer and reader (target: at least twice its rate) and lxml's parse with a walk of
// the same elements (target: within twice its time). A 6 MB transcript of timecode lines followed by
// thousands of digits is read against Python splitting it into lines and finding each line's clocks
// (target: within twice its time). Peak memory is printed beside each.

#include "../SecondsReporter.h"
#include "assetio/AssetXml.h"
#include "assetio/LogEntryExport.h"
#include "assetio/LogEntryImport.h"
#include "assetio/TimedTextImport.h"
#include "records/clip/ClipData.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

namespace {

// The read benchmarks compare their results with these two counts, so writers and readers must
// share them.
constexpr int entryCount = 100000;
constexpr int clipCount = 10000;

const Media::FrameRate benchRate(25, 1, false);

QList<Quarn::LogEntryData> makeEntries()
{
    QList<Quarn::LogEntryData> entries;
    entries.reserve(entryCount);
    for (int n = 0; n < entryCount; ++n) {
        // At 25 frames a second, frame 900000 is 10:00:00:00. Entries start 10 frames apart and
        // last 8, so they do not overlap, and the last one starts at 21:06:39:15, still within one
        // day.
        const Media::Timecode in = Media::Timecode::fromFrameCount(900000 + n * 10, benchRate);
        // The comma and the quotes in the comment force the CSV side to quote and escape the
        // field, and the reader to undo it.
        Quarn::LogEntryData entry(in, in.addFrames(8), QStringLiteral("Entry %1").arg(n),
                                  QStringLiteral("comment, with \"quotes\" %1").arg(n), QColor(Qt::red));
        entry.setRating(1 + n % 5);
        entry.setCustomValue(QStringLiteral("cf_player"), QStringLiteral("Player %1").arg(n % 22));
        // A list value, beside the single value above, so both shapes of custom field are
        // exercised.
        entry.setCustomValue(QStringLiteral("cf_zone"), QStringList{QStringLiteral("left"), QStringLiteral("box")});
        entries.append(entry);
    }
    return entries;
}

// Pairs the custom field ids with display names. The ids must match those set in makeEntries and
// makeClips; the three writers share these options.
AssetIO::ExportOptions benchOptions()
{
    AssetIO::ExportOptions options;
    options.logEntryFieldNames = {{QStringLiteral("cf_player"), QStringLiteral("Player")},
                                  {QStringLiteral("cf_zone"), QStringLiteral("Zone")}};
    options.assetFieldNames = {{QStringLiteral("cf_genre"), QStringLiteral("Genre")}};
    return options;
}

// Builds clips with one video essence and one file each, so a document holds one filename per clip
// for the lxml peer to look up.
QList<AssetIO::ClipBundle> makeClips()
{
    QList<AssetIO::ClipBundle> bundles;
    for (int n = 0; n < clipCount; ++n) {
        AssetIO::ClipBundle bundle;
        // A reference into the bundle, so the setters below fill what is appended at the end.
        Quarn::ClipData& clip = bundle.clip;
        clip.setClipID(n + 1);
        clip.metadata().setClipName(QStringLiteral("A%1C001").arg(n));
        clip.metadata().setScene(QString::number(n % 40));
        clip.capture().setTape(QStringLiteral("T%1").arg(n));
        clip.assetData().setComment(QStringLiteral("clip number %1").arg(n));
        clip.assetData().setCustomValue(QStringLiteral("cf_genre"), QStringLiteral("News"));
        Quarn::FileData file;
        file.setFileID(n + 1);
        file.setFileSize(1000000 + n);
        file.setHash(QByteArrayLiteral("0123456789abcdef0123456789abcdef"));
        Quarn::FileLocationData location(file);
        location.addLocation(Quarn::LocationData(n + 1, n + 2, false, QStringLiteral("news"), QUuid::createUuid(),
                                                 QStringLiteral("ann"), QStringLiteral("/cam/%1.mov").arg(n)));
        Quarn::VideoEssenceData video;
        video.setSize(Media::FrameSize(1920, 1080));
        video.setFrameRate(benchRate);
        video.setTimecodeStart(Media::Timecode(10, 0, 0, 0, benchRate));
        video.setTimecodeEnd(Media::Timecode(10, 1, 0, 0, benchRate));
        video.setFileLocation(location);
        clip.setVideoEssences({video});
        bundles.append(bundle);
    }
    return bundles;
}

// The peak resident size since the last reset, in MiB; resetting makes each phase's peak its own.
double peakMiB()
{
    // Linux reports VmHWM in kB. stod skips the leading blanks and stops at the unit, so "VmHWM:
    // 204800 kB" gives 200 MiB; without such a line the result is 0.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

// Writing 5 to clear_refs sets the kernel's peak back to the current resident size, not to zero.
// Memory already held, such as the documents kept in files(), therefore still counts in the next
// phase.
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The state the benchmarks share: writers leave their output here, readers parse it, and
// runPeers() saves it to the folder for Python. A reader thus depends on its writer having run
// earlier in the same process.
struct Files
{
    QTemporaryDir folder;
    QByteArray csv;
    QByteArray xml;
    QByteArray assets;
    QByteArray digitLines;
    QString path(const char* name) const { return folder.filePath(QLatin1String(name)); }
};

// Built at the first call rather than at program start; the folder is removed when the static is
// destroyed at exit.
Files& files()
{
    static Files data;
    return data;
}

// Keyed by the plain name handed to measured(), whereas the reporter's seconds carry the suffix
// "/iterations:1".
std::map<std::string, double>& peaks()
{
    static std::map<std::string, double> values;
    return values;
}

// Runs the work in the timed loop and records the peak for the phase. Input made before the call
// stays out of the time, but its memory is part of the peak.
template <typename Work> void measured(benchmark::State& state, const char* name, Work work)
{
    resetPeak();
    for (auto _ : state)
        work();
    peaks()[name] = peakMiB();
}

void writeCsv(benchmark::State& state)
{
    // Made outside measured(), so the time covers the export and not the 100000 entries being
    // built.
    const QList<Quarn::LogEntryData> entries = makeEntries();
    measured(state, "writeCsv", [&] { files().csv = AssetIO::logEntriesToCSVData(entries, benchOptions()); });
}

void readCsv(benchmark::State& state)
{
    measured(state, "readCsv", [&state] {
        const QList<Quarn::LogEntryData> entries = AssetIO::logEntriesFromCSVData(files().csv);
        // A wrong count marks the run as an error, so a reader that drops entries cannot pass as a
        // fast one. Run alone through a filter, it finds an empty document and ends here too.
        if (entries.size() != entryCount)
            state.SkipWithError("CSV did not read back");
    });
}

// No peer is compared with this one; its document is what readXml and the lxml peer parse.
void writeXml(benchmark::State& state)
{
    const QList<Quarn::LogEntryData> entries = makeEntries();
    measured(state, "writeXml", [&] { files().xml = AssetIO::logEntriesToXMLData(entries, benchOptions()); });
}

void readXml(benchmark::State& state)
{
    measured(state, "readXml", [&state] {
        const QList<Quarn::LogEntryData> entries = AssetIO::logEntriesFromXMLData(files().xml);
        if (entries.size() != entryCount)
            state.SkipWithError("XML did not read back");
    });
}

void writeAssetXml(benchmark::State& state)
{
    const QList<AssetIO::ClipBundle> clips = makeClips();
    measured(state, "writeAssetXml", [&] { files().assets = AssetIO::assetsToXML(clips, {}, {}, {}, benchOptions()); });
}

void readAssetXml(benchmark::State& state)
{
    measured(state, "readAssetXml", [&state] {
        // Parses the document left by writeAssetXml, so the clip count checks writer and reader
        // together.
        const QList<AssetIO::ClipBundle> clips = AssetIO::clipsFromXML(files().assets);
        if (clips.size() != clipCount)
            state.SkipWithError("asset XML did not read back");
    });
}

// Lines that made a backtracking pattern take time growing with the square of their length.
void readDigitTranscript(benchmark::State& state)
{
    QByteArray& text = files().digitLines;
    // The text lives in the shared state, so a repeated call must start from empty.
    text.clear();
    while (text.size() < 6 * 1024 * 1024)
        text += "00:00:00" + QByteArray(3000 + text.size() % 1000, '7') + "\n";
    // Text building is finished by now. It holds between 1500 and 2100 lines of differing length:
    // the first has 3000 digits after its clock, which makes 3009 bytes, so the second has 3009
    // digits.
    measured(state, "readDigitTranscript", [&state, &text] {
        if (AssetIO::logEntriesFromTranscript(text).size() == 0)
            state.SkipWithError("transcript read nothing");
    });
}

// The Python peers time themselves and print "name seconds peak-MiB" lines.
const char pythonPeers[] = R"(
import csv, io, resource, sys, time
from lxml import etree
folder = sys.argv[1]
def peak():
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024.0
with open(folder + '/entries.csv', 'rb') as f:
    text = f.read().decode('utf-8-sig')
rows = [r for r in csv.reader(io.StringIO(text, newline='')) if r and not r[0].startswith('#')]
t = time.perf_counter()
out = io.StringIO(newline='')
csv.writer(out).writerows(rows)
written = out.getvalue().encode('utf-8')
print('pythonWriteCsv', time.perf_counter() - t, peak())
t = time.perf_counter()
back = [dict(zip(rows[0], r)) for r in csv.reader(io.StringIO(written.decode('utf-8'), newline=''))]
print('pythonReadCsv', time.perf_counter() - t, peak())
t = time.perf_counter()
tree = etree.parse(folder + '/entries.xml')
n = 0
for marker in tree.iter('marker'):
    fields = {c.tag: c.text for c in marker}
    custom = [(f.get('username') or f.get('id'), f.text, [v.text for v in f.iter('value')]) for f in marker.iter('customfield')]
    n += 1
print('lxmlReadXml', time.perf_counter() - t, peak())
t = time.perf_counter()
tree = etree.parse(folder + '/assets.xml')
for clip in tree.iter('clip'):
    fields = {t: clip.findtext('.//' + t) for t in ('clipname', 'comments', 'scene', 'take', 'project', 'tape')}
    custom = [(f.get('username') or f.get('id'), f.text) for f in clip.iter('customfield')]
    video = clip.findall('.//video')
    name = video[0].findtext('.//filename') if len(video) == 1 else None
print('lxmlReadAssetXml', time.perf_counter() - t, peak())
import re
clock = re.compile(r'[0-9]{2}:[0-9]{2}:[0-9]{2}')
t = time.perf_counter()
with open(folder + '/digits.txt', 'rb') as f:
    lines = f.read().decode('utf-8').split('\n')
found = [(line[:8], [m.start() for m in clock.finditer(line, 8)]) for line in lines if clock.match(line)]
print('pythonReadDigitLines', time.perf_counter() - t, peak())
)";

// Saves the four documents, runs the Python peers in one process and returns seconds and peak MiB
// by peer name. Python's figure is the highest of the whole process so far, so unlike ours it can
// only grow from one peer to the next.
std::map<std::string, std::pair<double, double>> runPeers()
{
    std::map<std::string, std::pair<double, double>> results;
    // Pairs of file name and pointer, so the large arrays are not copied. The names must match
    // those the script opens.
    for (const auto& [name, bytes] :
         {std::make_pair("entries.csv", &files().csv), std::make_pair("entries.xml", &files().xml),
          std::make_pair("assets.xml", &files().assets), std::make_pair("digits.txt", &files().digitLines)}) {
        // Scoped to the loop body, so each file is flushed and closed before Python starts.
        QFile file(files().path(name));
        // An early return leaves the results empty, and main() then prints "no figure" for each
        // comparison.
        if (!file.open(QIODevice::WriteOnly))
            return results;
        file.write(*bytes);
    }
    QProcess python;
    // The system's Python, which has lxml.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(pythonPeers), files().folder.path()});
    python.waitForFinished(600000);
    for (const QByteArray& line : python.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        // "pythonReadCsv 0.25 310.5" becomes the entry {0.25, 310.5}. Lines with another number of
        // parts, such as the empty one after the last newline, are dropped.
        if (parts.size() == 3)
            results[parts.at(0).toStdString()] = {parts.at(1).toDouble(), parts.at(2).toDouble()};
    }
    // If the script stops midway, the peers that had already printed still count; the error text
    // is shown just when there are none.
    if (results.empty())
        std::fprintf(stderr, "Python peers failed: %s\n", python.readAllStandardError().constData());
    return results;
}

} // namespace

// Benchmarks run in the order they are registered, so each writer stands before its reader.
// Iterations(1) makes a single pass and adds the "/iterations:1" to the name that main() looks up.
BENCHMARK(writeCsv)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(readCsv)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(writeXml)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(readXml)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(writeAssetXml)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(readAssetXml)->Unit(benchmark::kMillisecond)->Iterations(1);
// Needs no earlier writer, since it builds its own text, but it must run before runPeers() saves
// digits.txt.
BENCHMARK(readDigitTranscript)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Bench::SecondsReporter reporter;
    // All our measurements finish before Python starts, so the two sides do not compete for the
    // machine.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("%d log entries: CSV %lld bytes, XML %lld bytes; %d clips: asset XML %lld bytes\n", entryCount,
                static_cast<long long>(files().csv.size()), static_cast<long long>(files().xml.size()), clipCount,
                static_cast<long long>(files().assets.size()));
    const auto peers = runPeers();
    // A benchmark that did not run has no entry; the lookup then creates one of 0, which the check
    // in line() catches.
    const auto ours = [&](const char* name) { return reporter.seconds[std::string(name) + "/iterations:1"]; };
    // Prints one comparison. With rate set the ratio is the peer's time over ours and higher is
    // better: 0.5 s against our 0.2 s gives 2.5. Otherwise it is ours over the peer's and lower is
    // better: 0.3 s against 0.2 s gives 1.5.
    const auto line = [&](const char* label, const char* mine, const char* peer, const char* target, bool rate) {
        const auto found = peers.find(peer);
        // Also covers our own benchmark having no time, and keeps the division below away from
        // zero for our figure.
        if (found == peers.end() || ours(mine) <= 0) {
            std::printf("%s: no figure (peer %s missing)\n", label, peer);
            return;
        }
        const double ratio = rate ? found->second.first / ours(mine) : ours(mine) / found->second.first;
        std::printf("%-28s ours %8.1f ms (peak %6.0f MiB)  peer %8.1f ms (peak %6.0f MiB)  %s %.2f (%s)\n", label,
                    ours(mine) * 1000, peaks()[mine], found->second.first * 1000, found->second.second,
                    rate ? "rate ratio" : "time ratio", ratio, target);
    };
    // The targets are text for the reader; no ratio is tested against them, and the program
    // returns 0 whatever they show.
    line("CSV write vs Python csv", "writeCsv", "pythonWriteCsv", "target at least 2", true);
    line("CSV read vs Python csv", "readCsv", "pythonReadCsv", "target at least 2", true);
    line("XML read vs lxml", "readXml", "lxmlReadXml", "target at most 2", false);
    line("asset XML read vs lxml", "readAssetXml", "lxmlReadAssetXml", "target at most 2", false);
    line("digit-line transcript vs Python", "readDigitTranscript", "pythonReadDigitLines", "target at most 2", false);
    benchmark::Shutdown();
    return 0;
}
