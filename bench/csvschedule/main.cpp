// Importing a CSV schedule of 10 000 job lines (every column, quoted clip names, a continuation
// line in ten, Relative offsets) into scheduled jobs, against Python's csv module reading the same
// file into a list of rows in the same run. Python is timed inside its own process, without its
// start-up; ours includes opening and reading the file. Both sides are timed in processor time of
// the process, which a shared machine distorts less than the clock on the wall (printed too).
// Rounds alternate between the sides; the medians are printed with their ratio (ours / Python's).
// Target: at most 2.
//
//   csvschedule_bench [--lines N] [--rounds R]

#include "ingest/schedule/CSVImporter.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QLoggingCategory>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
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

struct Times
{
    double processorMs = -1;
    double wallMs = -1;
};

// The time to import the file; -1 when the jobs are not all there.
Times importOurs(const QString& path, int expectedJobs)
{
    QElapsedTimer timer;
    timer.start();
    const std::clock_t began = std::clock();
    QFile file(path);
    JobImportExport::CSVImporter importer;
    const bool ok = importer.import(&file);
    const int jobs = importer.jobs().size();
    Times times;
    if (ok && jobs == expectedJobs) {
        times.processorMs = double(std::clock() - began) * 1000 / CLOCKS_PER_SEC;
        times.wallMs = timer.nsecsElapsed() / 1e6;
    }
    return times;
}

// The time of Python's csv module reading the file into rows; -1 when it fails.
Times readPython(const QString& path, int expectedRows)
{
    const QString script = QStringLiteral("import csv, sys, time\n"
                                          "t, c = time.perf_counter(), time.process_time()\n"
                                          "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                                          "    rows = list(csv.reader(f))\n"
                                          "print((time.process_time() - c) * 1000, (time.perf_counter() - t) * 1000, "
                                          "len(rows))\n");
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, path});
    Times times;
    if (!python.waitForFinished(600000) || python.exitCode() != 0) {
        std::fprintf(stderr, "python failed: %s\n", python.readAllStandardError().constData());
        return times;
    }
    const QList<QByteArray> parts = python.readAllStandardOutput().trimmed().split(' ');
    if (parts.size() != 3 || parts.at(2).toInt() != expectedRows)
        return times;
    times.processorMs = parts.at(0).toDouble();
    times.wallMs = parts.at(1).toDouble();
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
    std::vector<double> ours, python, oursWall, pythonWall;
    for (int round = 0; round < rounds; ++round) {
        const Times our = importOurs(path, lines - continuations);
        const Times their = readPython(path, lines + 1);
        if (our.processorMs < 0 || their.processorMs < 0) {
            std::fprintf(stderr, "a round failed\n");
            return 1;
        }
        ours.push_back(our.processorMs);
        python.push_back(their.processorMs);
        oursWall.push_back(our.wallMs);
        pythonWall.push_back(their.wallMs);
    }
    std::printf("import a %d-line schedule (%.1f MiB), processor time: CSVImporter %.1f ms, python csv %.1f ms, "
                "ratio %.2f (target <= 2); wall: %.1f ms against %.1f ms, ratio %.2f\n",
                lines, schedule.size() / 1048576.0, median(ours), median(python), median(ours) / median(python),
                median(oursWall), median(pythonWall), median(oursWall) / median(pythonWall));
    return 0;
}
