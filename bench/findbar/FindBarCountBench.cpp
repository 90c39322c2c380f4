// The find bar's count of a word in a 4 MiB text, as it runs on every keystroke (the text field's
// plain text, counted without regard to case, into the result label), against
// `grep -o -i -F WORD | wc -l` over the same text saved to a file, in the same run. The counts must
// agree; the target is at most twice grep's time.

#include "../SecondsReporter.h"
#include "WidgetShots.h"
#include "widgets/text/SearchableTextEdit.h"

#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

const QString findBarWord = QStringLiteral("take");
constexpr int findBarTextBytes = 4 * 1024 * 1024;

// Lines of log-entry-like words, one in about forty a form of the word searched for.
QString findBarText()
{
    static const QStringList words{"clip",   "scene",   "camera", "interview", "the",   "and",   "of",
                                   "studio", "outside", "wide",   "close",     "sound", "noise", "retake",
                                   "Take",   "TAKE",    "reel",   "cut",       "mark",  "roll",  "tape"};
    QRandomGenerator random(46);
    QString text;
    text.reserve(findBarTextBytes + 64);
    int column = 0;
    while (text.size() < findBarTextBytes) {
        const QString& word = random.bounded(40) == 0 ? findBarWord : words.at(int(random.bounded(words.size())));
        text += word;
        column += word.size() + 1;
        if (column > 70) {
            text += QLatin1Char('\n');
            column = 0;
        } else {
            text += QLatin1Char(' ');
        }
    }
    return text;
}

struct FindBarFixture
{
    FindBarFixture()
    {
        text = findBarText();
        file = dir.filePath(QStringLiteral("text.txt"));
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write(text.toUtf8());
        empty = dir.filePath(QStringLiteral("empty.txt"));
        QFile(empty).open(QIODevice::WriteOnly);
        edit.setText(text);
        edit.onClose(); // shows the find bar
        edit.findField()->setText(findBarWord);
    }

    int labelCount() const { return edit.resultLabel()->text().section(QLatin1Char(' '), 0, 0).toInt(); }

    int grepCount(bool emptyFile = false) const
    {
        QProcess shell;
        shell.start(QStringLiteral("sh"),
                    {QStringLiteral("-c"),
                     QStringLiteral("grep -o -i -F %1 '%2' | wc -l").arg(findBarWord, emptyFile ? empty : file)});
        shell.waitForFinished(-1);
        return shell.readAllStandardOutput().trimmed().toInt();
    }

    QString text;
    QTemporaryDir dir;
    QString file;
    QString empty;
    SearchableTextEdit edit;
};

FindBarFixture* findBar = nullptr;

void findBarCount(benchmark::State& state)
{
    for (auto _ : state)
        findBar->edit.onTextEditContentChanged();
    state.SetBytesProcessed(state.iterations() * findBarTextBytes);
}

void grepCount(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(findBar->grepCount());
    state.SetBytesProcessed(state.iterations() * findBarTextBytes);
}

// The same pipeline over an empty file: what starting the processes costs.
void grepStartOnly(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(findBar->grepCount(true));
}

} // namespace

BENCHMARK(findBarCount)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(grepCount)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(grepStartOnly)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv)
{
    const bool shots = argc == 3 && qstrcmp(argv[1], "--shots") == 0;
    if (!shots)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (shots)
        return saveWidgetShots(QString::fromLocal8Bit(argv[2]));
    benchmark::Initialize(&argc, argv);
    FindBarFixture fixture;
    findBar = &fixture;
    fixture.edit.onTextEditContentChanged();
    const int ours = fixture.labelCount();
    const int grep = fixture.grepCount();
    std::printf("%d characters; \"%s\": find bar %d, grep %d%s\n", int(fixture.text.size()), qPrintable(findBarWord),
                ours, grep, ours == grep ? "" : " -- THE COUNTS DIFFER");
    Bench::SecondsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double findBarSeconds = reporter.seconds["findBarCount/iterations:20"];
    const double grepSeconds = reporter.seconds["grepCount/iterations:20"];
    const double startSeconds = reporter.seconds["grepStartOnly/iterations:20"];
    if (findBarSeconds > 0 && grepSeconds > 0)
        std::printf("find bar %.2f ms, grep -o -i -F | wc -l %.2f ms: %.2f x grep's time (target at most 2)\n",
                    findBarSeconds * 1000, grepSeconds * 1000, findBarSeconds / grepSeconds);
    // Under load the processes' start can outweigh the search; the ratio to grep's search alone is fairer.
    if (findBarSeconds > 0 && grepSeconds > startSeconds && startSeconds > 0)
        std::printf("grep without its start (%.2f ms): %.2f ms: %.2f x grep's search time\n", startSeconds * 1000,
                    (grepSeconds - startSeconds) * 1000, findBarSeconds / (grepSeconds - startSeconds));
    benchmark::Shutdown();
    findBar = nullptr;
    return ours == grep ? 0 : 1;
}
