// Importing a CSV schedule of 10 000 job lines (every column, quoted clip names, a continuation
// line in ten, Relative offsets) into scheduled jobs, against Python's csv module reading the same
// file into a list of rows in the same run. Python is timed inside its own process, without its
// start-up (started so that it leaves our memory alone); ours includes opening and reading the
// file. Each side reads the file twice in a round and both readings are timed: the first is what a
// user dropping one file waits for, the second shows the cost with a warm allocator and caches.
// Times are processor time of the process, which a shared machine distorts less than the clock on
// the wall. Rounds alternate between the sides; the medians are printed with their ratios (ours /
// Python's). Target: at most 2.
//
//   csvschedule_bench [--lines N] [--rounds R]

#include "ingest/schedule/CSVImporter.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QLoggingCategory>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values.at(values.size() / 2);
}

QByteArray makeSchedule(int lines)
{
    QByteArray text = "Ingest Channel,Source Name,Codec,Media Space,Directory,Chunking,Chunk Interval,Audio Tracks,"
                      "Start Time,Stop Time,Date,Clip Name,Tape,Project,Scene,Take,Keywords,Relative,Router Input\n";
    for (int i = 0; i < lines; ++i) {
        const int minute = i % 1440;
        const QByteArray start = QByteArray::number(minute / 60).rightJustified(2, '0') + ":"
            + QByteArray::number(minute % 60).rightJustified(2, '0') + ":00:00";
        if (i % 10 == 9) {
            text += ",,DNxHD 120,Archive,backup/" + QByteArray::number(i) + ",no,,1;2;3;4,,,,,,,,,,,\n";
            continue;
        }
        text += "1,Camera " + QByteArray::number(i % 8 + 1) + ",XDCAM HD 50,Main Space,news/evening/"
            + QByteArray::number(i) + ",yes,10,1;2," + start + "," + start + ",2026-06-"
            + QByteArray::number(i % 28 + 1).rightJustified(2, '0') + ",\"Evening news, part " + QByteArray::number(i)
            + "\",T" + QByteArray::number(i) + ",Evening News,Scene " + QByteArray::number(i % 50) + ","
            + QByteArray::number(i % 5 + 1) + ",news weather sport," + (i % 100 == 0 ? "00:00:10:00" : "R") + ","
            + QByteArray::number(i % 16) + "\n";
    }
    return text;
}

// Processor milliseconds of the first and the second reading of a round; -1 when one fails.
struct Times
{
    double firstMs = -1;
    double secondMs = -1;
};

double importOnce(const QString& path, int expectedJobs)
{
    const std::clock_t began = std::clock();
    QFile file(path);
    JobImportExport::CSVImporter importer;
    const bool ok = importer.import(&file);
    const int jobs = importer.jobs().size();
    const double elapsed = double(std::clock() - began) * 1000 / CLOCKS_PER_SEC;
    return ok && jobs == expectedJobs ? elapsed : -1;
}

Times importOurs(const QString& path, int expectedJobs)
{
    Times times;
    times.firstMs = importOnce(path, expectedJobs);
    times.secondMs = importOnce(path, expectedJobs);
    return times;
}

// Python's standard output, empty when it fails. Started with posix_spawn, which shares the address
// space until the exec: a fork would leave every page of ours copy-on-write, and the next import
// would pay a page fault per page it writes, which is the fork's cost and not the import's.
QByteArray runPython(const QString& script, const QString& path)
{
    int out[2];
    if (pipe(out) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const QByteArray scriptBytes = script.toUtf8();
    const QByteArray pathBytes = QFile::encodeName(path);
    char python[] = "python3";
    char dashC[] = "-c";
    char* arguments[] = {python, dashC, const_cast<char*>(scriptBytes.constData()),
                         const_cast<char*>(pathBytes.constData()), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, python, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    QByteArray output;
    char buffer[4096];
    ssize_t count = 0;
    while (spawned == 0 && (count = read(out[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, int(count));
    close(out[0]);
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "python failed\n");
        return {};
    }
    return output;
}

// Python's csv module reading the file into rows, twice.
Times readPython(const QString& path, int expectedRows)
{
    const QString script = QStringLiteral("import csv, sys, time\n"
                                          "def read():\n"
                                          "    c = time.process_time()\n"
                                          "    with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                                          "        rows = list(csv.reader(f))\n"
                                          "    return (time.process_time() - c) * 1000, len(rows)\n"
                                          "first, count = read()\n"
                                          "second, count = read()\n"
                                          "print(first, second, count)\n");
    const QByteArray output = runPython(script, path);
    const QList<QByteArray> parts = output.trimmed().split(' ');
    Times times;
    if (parts.size() != 3 || parts.at(2).toInt() != expectedRows)
        return times;
    times.firstMs = parts.at(0).toDouble();
    times.secondMs = parts.at(1).toDouble();
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false"));
    int lines = 10000;
    int rounds = 7;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--lines"))
            lines = args.at(i + 1).toInt();
        else if (args.at(i) == QLatin1String("--rounds"))
            rounds = args.at(i + 1).toInt();
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("schedule.csv"));
    QFile file(path);
    const QByteArray schedule = makeSchedule(lines);
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(schedule) != schedule.size()) {
        std::fprintf(stderr, "cannot write the schedule\n");
        return 1;
    }
    file.close();
    const int continuations = lines / 10;
    std::vector<double> oursFirst, pythonFirst, oursSecond, pythonSecond;
    for (int round = 0; round < rounds; ++round) {
        const Times our = importOurs(path, lines - continuations);
        const Times their = readPython(path, lines + 1);
        if (our.firstMs < 0 || our.secondMs < 0 || their.firstMs < 0 || their.secondMs < 0) {
            std::fprintf(stderr, "a round failed\n");
            return 1;
        }
        oursFirst.push_back(our.firstMs);
        oursSecond.push_back(our.secondMs);
        pythonFirst.push_back(their.firstMs);
        pythonSecond.push_back(their.secondMs);
    }
    std::printf("import a %d-line schedule (%.1f MiB), processor time (target <= 2):\n"
                "  first reading:  CSVImporter %.1f ms, python csv %.1f ms, ratio %.2f\n"
                "  second reading: CSVImporter %.1f ms, python csv %.1f ms, ratio %.2f\n",
                lines, schedule.size() / 1048576.0, median(oursFirst), median(pythonFirst),
                median(oursFirst) / median(pythonFirst), median(oursSecond), median(pythonSecond),
                median(oursSecond) / median(pythonSecond));
    return 0;
}
