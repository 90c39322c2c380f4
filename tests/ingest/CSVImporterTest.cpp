/*
 * Feeds small CSV schedules to the importer and checks the errors, warnings and jobs it returns. A
 * table row usually travels through writeFile and importFile into an ImportResult, which the test
 * function of the same name compares with the row's expected values. Two of the tests also have a
 * Python child process parse the same file, and match its records to the importer's results by
 * line number. The tests share one temporary directory and one Python process, which starts at the
 * first request and takes one request at a time. The clock tests change TZ for the whole process
 * and put it back when they end.
 */
#include "ingest/schedule/CSVImporter.h"

#include "testing/TestRegistry.h"

#include <QtCore/QBuffer>
#include <QtCore/QDate>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <algorithm>
#include <cstring>
#include <ctime>

namespace CSVImporterTesting {

using JobImportExport::CSVImporter;
using JobImportExport::ImportedJob;
using JobImportExport::ImportedOutput;

// The records of a file as Python's csv module reads them with the file's separator, comments and
// empty records left out as the schedule reader leaves them, keyed by the line each begins on, with
// the last line each takes. One Python serves the class: each line it reads is a request, [path,
// separator] in JSON, and each line it writes the answer, the records in JSON.
const char* const pythonRecords = R"(
import csv, json, sys
class Taken:
    def __init__(self, f): self.f, self.lines = f, []
    def __iter__(self): return self
    def __next__(self):
        line = next(self.f)
        self.lines.append(line)
        return line
def read(path, separator):
    records = []
    with open(path, newline='', encoding='utf-8-sig') as f:
        source = Taken(f)
        reader = csv.reader(source, delimiter=separator, skipinitialspace=True)
        before = 0
        for record in reader:
            first = source.lines[0] if source.lines else ''
            source.lines = []
            start, before = before + 1, reader.line_num
            if first.startswith('#') or first.startswith('"#'):
                continue
            cells = [cell.strip() for cell in record]
            if all(cell == '' for cell in cells):
                continue
            records.append({'line': start, 'last': reader.line_num, 'cells': cells})
    return records
for request in sys.stdin:
    path, separator = json.loads(request)
    print(json.dumps(read(path, separator)), flush=True)
)";

// One schedule as Python reads it. Lines count from 1, as in the importer's warnings, so a number
// taken from a warning can be used directly as a key. A table with no records means either a file
// without records or a Python that gave no answer.
struct PythonTable
{
    // Holds the heading record too, under its own line. A line inside a multi-line record has no
    // entry, because the key is the line on which the record begins.
    QHash<int, QStringList> recordsByLine;
    QHash<int, int> lastLineByLine;
    QHash<QString, int> columnOfHeading; // upper-case heading to its last cell
    // Stays 0 when there are no records. leftOutLines uses it to keep the heading itself out of
    // the cell-count check.
    int headingLine = 0;

    // Looks a cell up by line and upper-case heading. A missing heading, an unknown line and a
    // short record all give an empty string, so a column the file lacks compares equal to a text
    // field the importer left empty.
    QString cell(int line, const QString& heading) const
    {
        // The -1 marks a missing heading. Without it value() would return 0, and the cell of the
        // first column would be taken for the missing one.
        const int column = columnOfHeading.value(heading, -1);
        const QStringList cells = recordsByLine.value(line);
        return column < 0 || column >= cells.size() ? QString() : cells.at(column);
    }
};

// Python's csv module behind a pipe, started once for the class: a request at a time, in order.
class PythonReader
{
public:
    PythonReader() = default;
    // Ends the child in an orderly way first and by force if that takes too long.
    ~PythonReader()
    {
        // No request was made, or the child has already ended, so there is no pipe to close.
        if (m_python.state() == QProcess::NotRunning)
            return;
        // The end of its input ends its loop.
        m_python.closeWriteChannel();
        // The wait is bounded at 30 seconds, so a child that does not leave its loop cannot hold
        // up the end of the test run.
        if (!m_python.waitForFinished(30000))
            m_python.kill();
    }
    // The object owns a child process and its pipes, which cannot be shared between two copies.
    PythonReader(const PythonReader&) = delete;
    PythonReader& operator=(const PythonReader&) = delete;

    PythonTable read(const QString& path, QChar separator);

private:
    QProcess m_python;
};

// Sends one request and blocks until its one-line answer is in. Problems are printed as warnings
// and give an empty table, so callers check that recordsByLine has entries before they trust a
// comparison.
PythonTable PythonReader::read(const QString& path, QChar separator)
{
    PythonTable table;
    // The child starts at the first request, and a later request starts it again if it has ended
    // in between. Runs that never get here need no Python.
    if (m_python.state() == QProcess::NotRunning) {
        // The script goes in as an argument to -c, which leaves the child's standard input free
        // for the requests.
        m_python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(pythonRecords)});
        if (!m_python.waitForStarted(30000)) {
            qWarning() << "python3 did not start:" << m_python.errorString();
            return table;
        }
    }
    // The script takes one line as one request. Compact JSON contains no raw line break, even for
    // a path that has one, so the added newline marks the end of the request.
    m_python.write(QJsonDocument(QJsonArray{path, QString(separator)}).toJson(QJsonDocument::Compact) + '\n');
    // An answer can arrive in several pieces, so reading waits until a whole line is buffered. The
    // 120 seconds apply to each wait for more data, not to the answer as a whole.
    while (!m_python.canReadLine()) {
        if (!m_python.waitForReadyRead(120000)) {
            qWarning() << "python3 gave no answer:" << m_python.readAllStandardError();
            return table;
        }
    }
    // readLine() keeps the trailing newline, which the JSON parser skips as white space.
    const QJsonArray records = QJsonDocument::fromJson(m_python.readLine()).array();
    for (int i = 0; i < records.size(); ++i) {
        const QJsonObject record = records.at(i).toObject();
        QStringList cells;
        for (const QJsonValue& cell : record.value(QStringLiteral("cells")).toArray())
            cells.append(cell.toString());
        // The first record is taken as the heading line wherever it stands, since the script has
        // already dropped comments and blank lines before it. Upper-casing makes the lookup ignore
        // case: " source NAME " is stripped by the script and stored as "SOURCE NAME".
        if (i == 0) {
            table.headingLine = record.value(QStringLiteral("line")).toInt();
            // insert() replaces an earlier entry, so a heading given twice keeps its later column,
            // and the hash then has fewer entries than the line has cells.
            for (int column = 0; column < cells.size(); ++column)
                table.columnOfHeading.insert(cells.at(column).toUpper(), column);
        }
        table.recordsByLine.insert(record.value(QStringLiteral("line")).toInt(), cells);
        table.lastLineByLine.insert(record.value(QStringLiteral("line")).toInt(),
                                    record.value(QStringLiteral("last")).toInt());
    }
    return table;
}

// Writes the contents to a new file and returns its path, or an empty string if opening or writing
// fails. An empty path cannot be opened, so the failure shows up in the test as a failed import.
QString writeFile(const QTemporaryDir& dir, const QByteArray& contents)
{
    // The counter runs on across all tests, so no call overwrites a file that an earlier call put
    // in the shared directory.
    static int count = 0;
    const QString path = dir.filePath(QStringLiteral("schedule-%1.csv").arg(++count));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        return QString();
    // The QFile is closed, and its buffered bytes written, when the function returns, before the
    // caller can open the path.
    return path;
}

// The text with the characters of one line (counted from 1, ended by LF, CR or CR LF) taken out and
// its line end kept, so that the lines after it keep their numbers.
QByteArray withLineBlanked(const QByteArray& text, int lineNumber)
{
    int begin = 0;
    for (int line = 1; line < lineNumber && begin < text.size(); ++line) {
        while (begin < text.size() && text.at(begin) != '\n' && text.at(begin) != '\r')
            ++begin;
        // Steps from the CR to the LF of a pair, so that the step below passes both as one line
        // end. Without this CR LF would count as two lines.
        if (begin < text.size() && text.at(begin) == '\r' && begin + 1 < text.size() && text.at(begin + 1) == '\n')
            ++begin;
        // At the end of the text there is no line end to pass. A line number beyond the last line
        // therefore leaves begin at the end and the text unchanged.
        if (begin < text.size())
            ++begin;
    }
    int end = begin;
    while (end < text.size() && text.at(end) != '\n' && text.at(end) != '\r')
        ++end;
    return text.left(begin) + text.mid(end);
}

// The importer's results copied out, so that they outlast the importer and its file.
struct ImportResult
{
    bool ok = false;
    QStringList errors;
    QStringList warnings;
    QList<ImportedJob> jobs;
};

// Imports one file with a fresh importer, so no result carries over from an earlier call. The file
// is handed over unopened: opening it is the importer's part, as unreadable() checks.
ImportResult importFile(const QString& path)
{
    CSVImporter importer;
    QFile file(path);
    ImportResult result;
    result.ok = importer.import(&file);
    result.errors = importer.errors();
    result.warnings = importer.warnings();
    result.jobs = importer.jobs();
    return result;
}

// For tests that need the file just once. Tests that also show it to Python call writeFile
// themselves, to keep the path.
ImportResult importBytes(const QTemporaryDir& dir, const QByteArray& contents)
{
    return importFile(writeFile(dir, contents));
}

// The messages of a row, with today's date where the date message quotes it.
QStringList withToday(QStringList messages)
{
    // The placeholder is filled in when the test compares, just after the import, and not when the
    // data table is built, so the two readings of the date lie close together.
    messages.replaceInStrings(QStringLiteral("%TODAY%"), QDate::currentDate().toString(Qt::ISODate));
    return messages;
}

// Writes bit 0, which is track 1, at the left: tracks 1 and 3 in a set of eight read "10100000".
// The length counts too, so a set of two tracks and a set of eight with the same tracks on compare
// as different.
QString bits(const QBitArray& array)
{
    QString text;
    for (int i = 0; i < array.size(); ++i)
        text += array.testBit(i) ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}

// The expected form of a Directory cell. The order of the steps matters: "../a" must lose ".."
// first and become "/a", while taking out "./" first would leave ".a". For
// "news/../../evening/./~x" the steps give "news///evening/./~x", "news///evening/~x" and
// "news///evening/x".
QString directoryWithoutEscapes(QString directory)
{
    directory.remove(QStringLiteral(".."));
    directory.remove(QStringLiteral("./"));
    directory.remove(QLatin1Char('~'));
    return directory;
}

// The six headings the importer requires. Job lines built for schedule() give their cells in this
// order.
const QByteArray heading = "Source Name,Codec,Media Space,Start Time,Stop Time,Clip Name";

// A comma-separated schedule under the usual headings plus the extra ones given.
QByteArray schedule(const QByteArray& extraHeadings, const QList<QByteArray>& lines)
{
    QByteArray text = heading + (extraHeadings.isEmpty() ? QByteArray() : "," + extraHeadings) + "\n";
    for (const QByteArray& line : lines)
        text += line + "\n";
    return text;
}

// Sets the process's time zone while it lives.
class ZoneOverride
{
public:
    // Saves the old state before changing it. Whether TZ was set is kept apart from its value,
    // because qgetenv() alone does not tell an unset variable from an empty one.
    explicit ZoneOverride(const QByteArray& zone)
        : m_had(qEnvironmentVariableIsSet("TZ"))
        , m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        // The C library keeps the zone it read earlier, and tzset() makes it read TZ again.
        tzset();
    }
    // Running in the destructor, this also puts the zone back when a failed QCOMPARE returns early
    // from the test.
    ~ZoneOverride()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }
    // A copy would restore the old zone a second time, possibly while another override is in
    // force.
    ZoneOverride(const ZoneOverride&) = delete;
    ZoneOverride& operator=(const ZoneOverride&) = delete;

private:
    bool m_had;
    QByteArray m_old;
};

// Bytes handed out in small pieces by a device that tells no size, as a pipe does.
class PipeDevice : public QIODevice
{
public:
    explicit PipeDevice(const QByteArray& bytes)
        : m_bytes(bytes)
    {}
    // For a sequential device QIODevice::size() reports just the bytes available now, so the
    // importer cannot learn the full length beforehand and has to keep to its cap while it reads.
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // Hands out at most 4096 bytes a call, so a large schedule takes many reads. The template
        // argument is spelled out because the three values differ in type. After the last byte the
        // count is 0 and nothing is copied.
        const qint64 count = std::min<qint64>({maxSize, 4096, m_bytes.size() - m_at});
        memcpy(data, m_bytes.constData() + m_at, size_t(count));
        m_at += int(count);
        return count;
    }
    // QIODevice declares this as pure virtual, so it has to exist; -1 reports that writing failed.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    // Index of the next byte to hand out, from 0 up to the size of m_bytes.
    int m_at = 0;
};

} // namespace CSVImporterTesting

using namespace CSVImporterTesting;

// CSV schedules read into scheduled jobs: messages per line, cells as Python's csv module reads
// them, times, audio tracks, and hostile files that must neither crash, hang nor lose a line silently.
class CSVImporterTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Declared after dir and so destroyed before it: the child is gone by the time the directory
    // with its files is removed.
    PythonReader pythonReader;

private slots:
    // Qt Test runs this first, and if it fails it runs none of the other tests, which all write to
    // or name files in this directory.
    void initTestCase() { QVERIFY(dir.isValid()); }

    // layout lists the accepted jobs, each as the lines of its outputs joined by "+": "2+3 5" is a
    // job of lines 2 and 3 and a job of line 5.
    void edgeCases_data()
    {
        QTest::addColumn<QByteArray>("contents");
        // Told to Python alone. importFile passes no separator, so the importer has to find it
        // from the file.
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("errors");
        // May contain %TODAY%, which the test replaces through withToday.
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<QString>("layout");

        const QChar comma = QLatin1Char(',');
        const QChar semicolon = QLatin1Char(';');
        const QStringList none;
        const QStringList noJobs{"No jobs set"};
        const QByteArray job = "Cam 1,XDCAM HD,Main,10:00:00:00,10:30:00:00,Clip A";

        // A file without any record counts as a successful import that warns about having no jobs.
        // A heading line that lacks required columns makes the import fail, as the "no Codec and
        // Clip Name" row shows.
        QTest::newRow("empty file") << QByteArray() << comma << true << none << noJobs << "";
        // A line that begins with a quote and then # is a comment as well, and its comma does not
        // turn it into a record of two cells.
        QTest::newRow("only comments") << QByteArray("# a schedule\n\"# quoted, comment\"\n# x;y\n") << comma << true
                                       << none << noJobs << "";
        QTest::newRow("heading line only") << schedule({}, {}) << comma << true << none << noJobs << "";
        QTest::newRow("semicolons, mixed case, padded headings")
            << QByteArray(" source NAME ;CODEC; Media Space;start time ; Stop Time;clip name\n"
                          "Cam 1;XDCAM HD;Main;10:00:00:00;10:30:00:00;Clip A\n")
            << semicolon << true << none << none << "2";
        QTest::newRow("no Codec and Clip Name")
            << QByteArray("Source Name,Media Space,Start Time,Stop Time\nCam 1,Main,10:00:00:00,10:30:00:00\n") << comma
            << false << QStringList{"Missing headers: Codec, Clip Name"} << none << "";
        QTest::newRow("every optional column")
            << schedule("Ingest Channel,Directory,Tape,Project,Scene,Take,Keywords,Router Input,Date",
                        {job + ",3,news/../../evening/./~x,T001,Evening News,12,4,rain;wind,7,2026-06-01",
                         ",DNxHD 120,Archive,,,,,9/.//,,,,,,,"})
            << comma << true << none << none << "2+3";
        QTest::newRow("unknown column ignored")
            << schedule("Colour", {job + ",red", "Cam 2,XDCAM HD,Main,11:00:00:00,11:30:00:00,Clip B,blue"}) << comma
            << true << none << none << "2 3";
        // The lines have seven cells under six different headings, and both are refused for their
        // count. It would otherwise be unclear which of the two Codec cells applies.
        QTest::newRow("Codec twice") << QByteArray(
            "Source Name,Codec,Codec,Media Space,Start Time,Stop Time,Clip Name\n"
            "Cam 1,XDCAM HD,DV,Main,10:00:00:00,10:30:00:00,Clip A\n"
            "Cam 2,XDCAM HD,DV,Main,11:00:00:00,11:30:00:00,Clip B\n")
                                     << comma << true << none
                                     << QStringList{"Line: 2. Fields count mismatch", "Line: 3. Fields count mismatch",
                                                    "No jobs set"}
                                     << "";
        QTest::newRow("continuation without a job, then a second output")
            << schedule({}, {",DV,Main,,,", job, ",DNxHD 120,Archive,,,", "Cam 2,DV,Main,12:00:00:00,12:10:00:00,B"})
            << comma << true << none << QStringList{"Line: 2. Source not specified and no earlier job to add output to"}
            << "3+4 5";
        QTest::newRow("rejected continuation keeps its job")
            << schedule({}, {job, ",,Archive,,,", ",DV,,,,", ",DNxHD 120,Archive,,,"}) << comma << true << none
            << QStringList{"Line: 3. Output codec not set", "Line: 4. Media Space not set"} << "2+5";
        QTest::newRow("rejected continuation of the last job")
            << schedule({}, {job, ",,Archive,,,"}) << comma << true << none
            << QStringList{"Line: 3. Output codec not set"} << "2";
        // Each refused line lacks one required cell and has a source name, so it stands for a job
        // of its own and that whole job is dropped.
        QTest::newRow("empty clip name, codec, media space")
            << schedule({},
                        {"Cam 1,DV,Main,10:00:00:00,10:30:00:00,", "Cam 1,,Main,10:00:00:00,10:30:00:00,A",
                         "Cam 1,DV,,10:00:00:00,10:30:00:00,B", job})
            << comma << true << none
            << QStringList{"Line: 2. Clipname not specified", "Line: 3. Output codec not set",
                           "Line: 4. Media Space not set"}
            << "5";
        // An empty Date cell is accepted and leaves the job undated, while a date that is well
        // written but not in the calendar refuses its line.
        QTest::newRow("30 February") << schedule("Date", {job + ",2026-02-30", job + ",2026-02-28", job + ","}) << comma
                                     << true << none
                                     << QStringList{"Line: 2. Date not correctly formed: 2026-02-30.  Format should be "
                                                    "YYYY-MM-DD (e.g. %TODAY%)."}
                                     << "3 4";
        QTest::newRow("quoted clip name with a comma and a quote")
            << schedule({}, {"Cam 1,DV,Main,10:00:00:00,10:30:00:00,\"Clip, \"\"the first\"\"\""}) << comma << true
            << none << none << "2";
        QTest::newRow("line numbers count comments, blanks and quoted line breaks")
            << schedule({},
                        {"# comment", "", job, "Cam 1,DV,Main,10:00:00:00,10:30:00:00,\"two\nlines\"", "   ",
                         "Cam 1,,Main,10:00:00:00,10:30:00:00,A"})
            << comma << true << none << QStringList{"Line: 8. Output codec not set"} << "4 5";
        QTest::newRow("CR line ends") << QByteArray(heading + "\r" + job + "\r\r" + job + "\r") << comma << true << none
                                      << none << "2 4";
        // If the byte-order mark were kept it would become part of the first heading, and Source
        // Name would be reported as missing.
        QTest::newRow("CR LF line ends and a byte-order mark")
            << QByteArray("\xEF\xBB\xBF" + heading + "\r\n" + job + "\r\n") << comma << true << none << none << "2";
        QTest::newRow("line of another cell count") << schedule({}, {job + ",extra", job}) << comma << true << none
                                                    << QStringList{"Line: 2. Fields count mismatch"} << "3";
        QTest::newRow("chunking without an interval column")
            << schedule("Chunking", {job + ",yes", job + ",no"}) << comma << true << none
            << QStringList{"Line: 2. Chunking enabled but chunk interval not set"} << "2 3";
    }

    // Compares a row's messages first and then each job with Python's cells for the same lines.
    // The first line of a job supplies its name, source and date, while an output is checked
    // against the line that gave it.
    void edgeCases()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QChar, separator);
        QFETCH(bool, ok);
        QFETCH(QStringList, errors);
        QFETCH(QStringList, warnings);
        QFETCH(QString, layout);

        // Written once and read twice, so both readers see the same bytes.
        const QString path = writeFile(dir, contents);
        const ImportResult result = importFile(path);
        QCOMPARE(result.ok, ok);
        QCOMPARE(result.errors, errors);
        QCOMPARE(result.warnings, withToday(warnings));

        // Skipping empty parts makes the layout "" mean no jobs. A plain split would return one
        // empty entry and so ask for one job.
        const QStringList jobLayouts = layout.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QCOMPARE(result.jobs.size(), jobLayouts.size());
        // Without jobs there are no cells to compare, and Python's table may well be empty, which
        // the check below would take for a failure.
        if (jobLayouts.isEmpty())
            return;
        const PythonTable python = pythonReader.read(path, separator);
        QVERIFY(!python.recordsByLine.isEmpty());
        for (int j = 0; j < result.jobs.size(); ++j) {
            const ImportedJob& job = result.jobs.at(j);
            QList<int> lines;
            for (const QString& line : jobLayouts.at(j).split(QLatin1Char('+')))
                lines.append(line.toInt());
            const int first = lines.first();
            QVERIFY2(python.recordsByLine.contains(first), qPrintable(QString::number(first)));
            QCOMPARE(job.clipName, python.cell(first, "CLIP NAME"));
            QCOMPARE(job.tape, python.cell(first, "TAPE"));
            QCOMPARE(job.project, python.cell(first, "PROJECT"));
            QCOMPARE(job.scene, python.cell(first, "SCENE"));
            QCOMPARE(job.take, python.cell(first, "TAKE"));
            QCOMPARE(job.keywords, python.cell(first, "KEYWORDS"));
            // A missing column is expected as -1. An empty cell in a column that is there would be
            // expected as 0, since toInt() gives 0 for empty text.
            QCOMPARE(job.channel,
                     python.columnOfHeading.contains("INGEST CHANNEL") ? python.cell(first, "INGEST CHANNEL").toInt()
                                                                       : -1);
            // An empty cell parses to an invalid date, which equals the null date of an undated
            // job.
            QCOMPARE(job.date, QDate::fromString(python.cell(first, "DATE"), Qt::ISODate));
            QCOMPARE(job.sources.size(), 1);
            QCOMPARE(job.sources.first().name, python.cell(first, "SOURCE NAME"));
            QCOMPARE(job.sources.first().routerInput,
                     python.columnOfHeading.contains("ROUTER INPUT") ? python.cell(first, "ROUTER INPUT").toInt() : -1);
            const QList<ImportedOutput> outputs = job.sources.first().outputs;
            // Has to stand before the loop: a failed QCOMPARE leaves the function, so lines.at(o)
            // is not read past its end.
            QCOMPARE(outputs.size(), lines.size());
            for (int o = 0; o < outputs.size(); ++o) {
                QCOMPARE(outputs.at(o).codec, python.cell(lines.at(o), "CODEC"));
                QCOMPARE(outputs.at(o).mediaSpace, python.cell(lines.at(o), "MEDIA SPACE"));
                QCOMPARE(outputs.at(o).directory, directoryWithoutEscapes(python.cell(lines.at(o), "DIRECTORY")));
                // No row of this table gives a chunk interval or an Audio Tracks column, so the
                // defaults are expected: no chunking, and a set of two tracks, both on.
                QCOMPARE(outputs.at(o).chunking, false);
                QCOMPARE(bits(outputs.at(o).audioTracks), QStringLiteral("11"));
            }
        }
    }

    // Lines the table reader leaves out are each named in line order among the other messages: a
    // record of another cell count with every line a quoted cell carried it over, and a line whose
    // quote is never closed, which is refused alone. The lines around them are kept.
    void leftOutLines_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<QStringList>("clipNames");

        const auto job = [](const char* clip) -> QByteArray {
            return QByteArray("Cam 1,DV,Main,10:00:00:00,10:30:00:00,") + clip;
        };
        QTest::newRow("cells more and fewer")
            << schedule({}, {job("A"), job("B") + ",extra", "Cam 1,DV,Main,10:00:00:00,C", job("D")})
            << QStringList{"Line: 3. Fields count mismatch", "Line: 4. Fields count mismatch"} << QStringList{"A", "D"};
        QTest::newRow("among the importer's own messages")
            << schedule({},
                        {job("A"), "Cam 1,,Main,10:00:00:00,10:30:00:00,B", "x,y", "# comment", job(""),
                         "a,b,c,d,e,f,g", job("G")})
            << QStringList{"Line: 3. Output codec not set", "Line: 4. Fields count mismatch",
                           "Line: 6. Clipname not specified", "Line: 7. Fields count mismatch"}
            << QStringList{"A", "G"};
        QTest::newRow("open quote in a middle cell")
            << schedule({}, {job("A"), "Cam 1,\"DV,Main,10:00:00:00,10:30:00:00,B", job("C"), "", job("D")})
            << QStringList{"Line: 3. Quote not closed"} << QStringList{"A", "C", "D"};
        QTest::newRow("open quote in the last cell")
            << schedule({}, {job("A"), job("\"B"), job("C"), job("D")}) << QStringList{"Line: 3. Quote not closed"}
            << QStringList{"A", "C", "D"};
        QTest::newRow("open quote on a continuation line")
            << schedule({}, {job("A"), ",\"DV,Main,,,", job("C")}) << QStringList{"Line: 3. Quote not closed"}
            << QStringList{"A", "C"};
        // Inside the quoted cell the later quotes all come doubled, so none of them closes it.
        QTest::newRow("open quote followed by doubled quotes only")
            << schedule({}, {job("A"), job("\"B"), job("\"\"C\"\""), "# \"\" note", job("D")})
            << QStringList{"Line: 3. Quote not closed"} << QStringList{"A", "C\"\"", "D"};
        QTest::newRow("open quote on the last line, no line end")
            << QByteArray(heading + "\n" + job("A") + "\n" + job("\"B")) << QStringList{"Line: 3. Quote not closed"}
            << QStringList{"A"};
        QTest::newRow("open quote after mismatches, CR LF, no last line end")
            << QByteArray(heading + "\r\n" + job("A") + ",x\r\n# note\r\n" + job("B") + "\r\n" + "Cam 1,DV,\"Main,"
                          + job("C") + "\r\n\r\n" + job("D"))
            << QStringList{"Line: 2. Fields count mismatch", "Line: 5. Quote not closed"} << QStringList{"B", "D"};
        // The refused line stands above the heading, so the next line is taken as the heading and
        // the schedule is still read. Compare "open quote in the heading line" in hostile_data,
        // where the heading itself is lost.
        QTest::newRow("open quote before the heading line")
            << QByteArray("Notes,\"open\n" + schedule({}, {job("A")})) << QStringList{"Line: 1. Quote not closed"}
            << QStringList{"A"};
        QTest::newRow("quote closed by a later line's quote")
            << schedule({}, {job("A"), "Cam 1,\"DV,Main,10:00:00:00,10:30:00:00,B", job("C"), job("\"D\""), job("E")})
            << QStringList{"Line: 3. Fields count mismatch: lines 3 to 5 read as one line"} << QStringList{"A", "E"};
        QTest::newRow("quoted line break in a line of another cell count")
            << schedule({}, {job("A"), job("\"B\nsecond\"") + ",extra", job("C")})
            << QStringList{"Line: 3. Fields count mismatch: lines 3 to 4 read as one line"} << QStringList{"A", "C"};
        // The closing quote comes on the last line, so the cell is complete. Its line breaks stay
        // in the clip name, and doubled quotes become single ones.
        QTest::newRow("quoted line breaks in the last line are kept")
            << schedule({}, {job("A"), job("\"B\n\nsecond, \"\"quoted\"\"\"")}) << QStringList()
            << QStringList{"A", "B\n\nsecond, \"quoted\""};
        QTest::newRow("every line of another cell count")
            << schedule({}, {"a,b", "c;d;e"})
            << QStringList{"Line: 2. Fields count mismatch", "Line: 3. Fields count mismatch", "No jobs set"}
            << QStringList();
    }

    // Python's csv module reading the same file finds the same records and where they end. Where a
    // quote is never closed the two part by design: Python's csv reads on into that cell to the end of
    // the file, which would lose every later line without a word, while the table reader refuses that
    // line alone and reads on from the next, as Python does once the refused line is blanked out.
    void leftOutLines()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QStringList, warnings);
        QFETCH(QStringList, clipNames);

        QString path = writeFile(dir, contents);
        const ImportResult result = importFile(path);
        QVERIFY(result.ok);
        QCOMPARE(result.errors, QStringList());
        QCOMPARE(result.warnings, warnings);
        QStringList names;
        for (const ImportedJob& job : result.jobs)
            names.append(job.clipName);
        QCOMPARE(names, clipNames);

        PythonTable python = pythonReader.read(path, QLatin1Char(','));
        QVERIFY(!python.recordsByLine.isEmpty());
        // Group 1 is the line, group 2 the kind of message and group 4 the last line of a joined
        // range. The importer's other messages do not match and are passed over, as they do not
        // concern records left out by the table reader.
        static const QRegularExpression leftOut(
            QStringLiteral("^Line: (\\d+)\\. (Fields count mismatch|Quote not closed)(.*lines \\d+ to (\\d+))?"));
        // Gathers the blanked lines from one warning to the next, so that Python's later readings
        // stay free of the open quotes already dealt with.
        QByteArray blanked = contents;
        QList<int> named;
        // Depends on the warnings being in line order. Python cannot see past an open quote until
        // that line is blanked, so a later record could not be found before the earlier refusal is
        // handled.
        for (const QString& warning : result.warnings) {
            const QRegularExpressionMatch match = leftOut.match(warning);
            if (!match.hasMatch())
                continue;
            const int line = match.captured(1).toInt();
            named.append(line);
            QVERIFY2(python.recordsByLine.contains(line), qPrintable(warning));
            if (match.captured(2) == QLatin1String("Quote not closed")) {
                // Python's record there runs to the end of the file: no record of its own begins later.
                const QList<int> starts = python.recordsByLine.keys();
                QCOMPARE(*std::max_element(starts.cbegin(), starts.cend()), line);
                blanked = withLineBlanked(blanked, line);
                path = writeFile(dir, blanked);
                // Replaces the table, and the checks after the loop use this last one. Blanking
                // keeps line ends, so its keys still match the line numbers in the warnings.
                python = pythonReader.read(path, QLatin1Char(','));
                continue;
            }
            // A message without a range is about a record on a single line, so its last line is
            // the line named.
            const int last = match.captured(4).isEmpty() ? line : match.captured(4).toInt();
            QCOMPARE(python.lastLineByLine.value(line), last);
        }
        // Every record of another cell count is named, and every accepted job is a record.
        const int headingCells = python.columnOfHeading.size();
        // The check in the other direction: a record whose count differs must have been named. The
        // headings of this table's rows do not repeat, so the number of entries in columnOfHeading
        // is the number of heading cells.
        for (auto record = python.recordsByLine.cbegin(); record != python.recordsByLine.cend(); ++record) {
            if (record.value().size() != headingCells && record.key() > python.headingLine)
                QVERIFY2(named.contains(record.key()), qPrintable(QString::number(record.key())));
        }
        QStringList pythonNames;
        // value() returns an empty string for a record too short to have the column, where at()
        // would stop the program. The hash has no fixed order, so names are searched for and not
        // compared in sequence.
        for (const QStringList& cells : python.recordsByLine)
            pythonNames.append(cells.value(python.columnOfHeading.value("CLIP NAME")));
        for (const QString& name : names)
            QVERIFY2(pythonNames.contains(name), qPrintable(name));
    }

    // Start and stop of each imported job, after tidying and Relative offsets.
    void times_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QStringList>("starts");
        QTest::addColumn<QStringList>("stops");

        // The result type is stated so that both + chains end in a QByteArray here, even where
        // Qt's string builder makes + return an intermediate expression.
        const auto line = [](const char* start, const char* stop, const char* relative = "") -> QByteArray {
            return QByteArray("Cam 1,DV,Main,") + start + "," + stop + ",Clip," + relative;
        };
        // Empty fields count as 00, semicolons pass for colons and single digits are padded:
        // "10::30:00" becomes 10:00:30:00, and "1:2:3:4" becomes 01:02:03:04.
        QTest::newRow("tidied cells") << schedule(
            "Relative",
            {line("10:00:00:", "10::30:00"), line(":30:00:00", "10;30;00;00"), line("1:2:3:4", "23:59:59:29")})
                                      << QStringList{"10:00:00:00", "00:30:00:00", "01:02:03:04"}
                                      << QStringList{"10:00:30:00", "10:30:00:00", "23:59:59:29"};
        // The second line takes over the one-hour offset of the first and wraps at midnight: 23:30
        // becomes 00:30, and 23:59:59:29 becomes 00:59:59:29.
        QTest::newRow("offset then repeat")
            << schedule("Relative",
                        {line("10:00:00:00", "10:30:00:00", "01:00:00:00"), line("23:30:00:00", "23:59:59:29", "R")})
            << QStringList{"11:00:00:00", "00:30:00:00"} << QStringList{"11:30:00:00", "00:59:59:29"};
        // With no offset before it a repeat adds nothing. The word is accepted in either case.
        QTest::newRow("repeat first leaves times alone")
            << schedule("Relative", {line("10:00:00:00", "10:30:00:00", "r"), line("10:00:00:00", "10:30:00:00", "R")})
            << QStringList{"10:00:00:00", "10:00:00:00"} << QStringList{"10:30:00:00", "10:30:00:00"};
        // The first line is refused for its empty clip name, but its ten minutes are remembered,
        // so the second line's 10:00 becomes 10:10.
        QTest::newRow("offset of a rejected line is repeated")
            << schedule("Relative",
                        {QByteArray("Cam 1,DV,Main,10:00:00:00,10:30:00:00,,00:10:00:00"),
                         line("10:00:00:00", "10:30:00:00", "REPEAT")})
            << QStringList{"10:10:00:00"} << QStringList{"10:40:00:00"};
        // The offset of one second survives two refused lines, the second of which is itself a
        // repeat, and reaches the third: 10:00:00 becomes 10:00:01.
        QTest::newRow("offset of a line refused for its stop is repeated")
            << schedule("Relative",
                        {line("10:00:00:00", "bad", "00:00:01:00"), line("10:00:00:00", "", "repeat"),
                         line("10:00:00:00", "10:30:00:00", "repeat")})
            << QStringList{"10:00:01:00"} << QStringList{"10:30:01:00"};
    }

    void times()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QStringList, starts);
        QFETCH(QStringList, stops);

        const ImportResult result = importBytes(dir, contents);
        QVERIFY(result.ok);
        QCOMPARE(result.jobs.size(), starts.size());
        // Turns a null timecode or one of another frame rate into a word, so that a failed
        // comparison says what was wrong and not just that two times differ.
        const auto text = [](const Media::Timecode& timecode) {
            if (timecode.isNull())
                return QStringLiteral("null");
            return timecode.frameRate() == Media::FrameRate(30000, 1001, false) ? timecode.toString()
                                                                                : QStringLiteral("other rate");
        };
        for (int j = 0; j < starts.size(); ++j) {
            QCOMPARE(text(result.jobs.at(j).start), starts.at(j));
            QCOMPARE(text(result.jobs.at(j).stop), stops.at(j));
        }
    }

    // A time cell that does not read refuses its line at import, naming the line, the column and the
    // cell; the lines around it are kept. A continuation line's time cells are not read.
    void refusedTimes_data()
    {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QByteArray>("stop");
        QTest::addColumn<QByteArray>("relative");
        QTest::addColumn<QString>("warning");

        // The end of the message for start and stop cells. A Relative cell has its own, which also
        // names the accepted words.
        const QString startFormat = QStringLiteral(". Format should be HH:MM:SS:FF (e.g. 10:30:00:00).");
        QTest::newRow("hour 25") << QByteArray("25:00:00:00") << QByteArray("10:30:00:00") << QByteArray()
                                 << "Line: 3. Start Time not correctly formed: 25:00:00:00" + startFormat;
        QTest::newRow("hours and minutes only") << QByteArray("25:00") << QByteArray("10:30:00:00") << QByteArray()
                                                << "Line: 3. Start Time not correctly formed: 25:00" + startFormat;
        QTest::newRow("minute 61") << QByteArray("10:61:00:00") << QByteArray("10:30:00:00") << QByteArray()
                                   << "Line: 3. Start Time not correctly formed: 10:61:00:00" + startFormat;
        QTest::newRow("second 60") << QByteArray("10:00:60:00") << QByteArray("10:30:00:00") << QByteArray()
                                   << "Line: 3. Start Time not correctly formed: 10:00:60:00" + startFormat;
        // The frame number runs from 0 to 29, since 23:59:59:29 is accepted in times_data.
        QTest::newRow("frame 30") << QByteArray("10:00:00:30") << QByteArray("10:30:00:00") << QByteArray()
                                  << "Line: 3. Start Time not correctly formed: 10:00:00:30" + startFormat;
        QTest::newRow("99:99:99:99") << QByteArray("99:99:99:99") << QByteArray("10:30:00:00") << QByteArray()
                                     << "Line: 3. Start Time not correctly formed: 99:99:99:99" + startFormat;
        QTest::newRow("empty start") << QByteArray() << QByteArray("10:30:00:00") << QByteArray()
                                     << "Line: 3. Start Time not correctly formed: " + startFormat;
        // Both cells are malformed, but one message is expected, for the start: the line is
        // refused at the first bad time.
        QTest::newRow("negative, exponent") << QByteArray("-1:00:00:00") << QByteArray("1e3:00:00:00") << QByteArray()
                                            << "Line: 3. Start Time not correctly formed: -1:00:00:00" + startFormat;
        QTest::newRow("five fields stop") << QByteArray("10:00:00:00") << QByteArray("10:00:00:00:00") << QByteArray()
                                          << "Line: 3. Stop Time not correctly formed: 10:00:00:00:00" + startFormat;
        // Single empty fields are filled with 00, as "10::30:00" shows, but a cell of nothing
        // except separators is refused and not read as midnight.
        QTest::newRow("stop of separators") << QByteArray("10:00:00:00") << QByteArray(";;;") << QByteArray()
                                            << "Line: 3. Stop Time not correctly formed: ;;;" + startFormat;
        QTest::newRow("stop hour 24") << QByteArray("10:00:00:00") << QByteArray("24:00:00:00") << QByteArray()
                                      << "Line: 3. Stop Time not correctly formed: 24:00:00:00" + startFormat;
        QTest::newRow("offset hour 25")
            << QByteArray("10:00:00:00") << QByteArray("10:30:00:00") << QByteArray("25:00:00:00")
            << "Line: 3. Relative not correctly formed: 25:00:00:00. Format should be HH:MM:SS:FF (e.g. "
               "01:00:00:00), CURRENT or REPEAT.";
        QTest::newRow("offset word") << QByteArray("10:00:00:00") << QByteArray("10:30:00:00") << QByteArray("later")
                                     << "Line: 3. Relative not correctly formed: later. Format should be "
                                        "HH:MM:SS:FF (e.g. 01:00:00:00), CURRENT or REPEAT.";
        // A long cell is quoted by its first 64 characters and its length, here 1 << 20 = 1048576,
        // so a message does not grow with the cell.
        QTest::newRow("megabyte start") << QByteArray(1 << 20, '1') << QByteArray("10:30:00:00") << QByteArray()
                                        << "Line: 3. Start Time not correctly formed: " + QString(64, '1')
                + "… (1048576 characters)" + startFormat;
    }

    void refusedTimes()
    {
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, stop);
        QFETCH(QByteArray, relative);
        QFETCH(QString, warning);

        // Ends after the stop time, so the clip name and the Relative cell are still to be added.
        const QByteArray good = "Cam 1,DV,Main,10:00:00:00,10:30:00:00,";
        const ImportResult result
            = importBytes(dir,
                          schedule("Relative",
                                   {good + "First,", "Cam 1,DV,Main," + start + "," + stop + ",Bad," + relative,
                                    ",DNxHD,Archive," + start + "," + stop + ",," + relative, good + "Last,"}));
        QVERIFY(result.ok);
        QCOMPARE(result.errors, QStringList());
        // The continuation line adds its output to the job before the refused one.
        QCOMPARE(result.warnings, QStringList{warning});
        QCOMPARE(result.jobs.size(), 2);
        QCOMPARE(result.jobs.at(0).clipName, QStringLiteral("First"));
        QCOMPARE(result.jobs.at(0).sources.first().outputs.size(), 2);
        QCOMPARE(result.jobs.at(1).clipName, QStringLiteral("Last"));
    }

    // An offset that carries the start past midnight moves the job to the next day; an undated job,
    // which would run today, runs tomorrow. A stop before its start already means the next day.
    void offsetsPastMidnight_data()
    {
        QTest::addColumn<QByteArray>("cells"); // start, stop, date, relative
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("stop");
        QTest::addColumn<QDate>("date");

        // Read once for the table, so the undated row expects the day after the one on which the
        // table was built.
        const QDate today = QDate::currentDate();
        // 23:00 plus two hours is 25:00, that is 01:00 on the next day, so the date moves from 1
        // to 2 June.
        QTest::newRow("23:00 moved by two hours")
            << QByteArray("23:00:00:00,23:30:00:00,2026-06-01,02:00:00:00") << "01:00:00:00"
            << "01:30:00:00" << QDate(2026, 6, 2);
        // The start alone decides the date. It moves to 23:00 on the same day, and the stop at
        // 00:30, being earlier than the start, already stands for the next day.
        QTest::newRow("stop only passes midnight")
            << QByteArray("22:00:00:00,23:30:00:00,2026-06-01,01:00:00:00") << "23:00:00:00"
            << "00:30:00:00" << QDate(2026, 6, 1);
        // One frame after 23:59:59:29 is exactly midnight, which belongs to the next day.
        QTest::newRow("last frame to midnight")
            << QByteArray("23:59:59:29,23:59:59:29,2026-06-01,00:00:00:01") << "00:00:00:00"
            << "00:00:00:00" << QDate(2026, 6, 2);
        // The stop lies on the next day before the offset is added. The start goes from 23:00 to
        // 00:30 and takes the date into January.
        QTest::newRow("into the new year")
            << QByteArray("23:00:00:00,00:30:00:00,2026-12-31,01:30:00:00") << "00:30:00:00"
            << "02:00:00:00" << QDate(2027, 1, 1);
        QTest::newRow("29 February") << QByteArray("22:00:00:00,23:00:00:00,2028-02-28,03:00:00:00") << "01:00:00:00"
                                     << "02:00:00:00" << QDate(2028, 2, 29);
        QTest::newRow("undated") << QByteArray("23:00:00:00,23:30:00:00,,02:00:00:00") << "01:00:00:00"
                                 << "01:30:00:00" << today.addDays(1);
        // An undated job whose start stays within the day keeps a null date; it is not given
        // today's.
        QTest::newRow("undated, not past midnight")
            << QByteArray("20:00:00:00,23:30:00:00,,02:00:00:00") << "22:00:00:00"
            << "01:30:00:00" << QDate();
    }

    void offsetsPastMidnight()
    {
        QFETCH(QByteArray, cells);
        QFETCH(QString, start);
        QFETCH(QString, stop);
        QFETCH(QDate, date);

        // Start, stop, date and relative stand side by side in this heading, so the row's cells go
        // in as one string.
        const ImportResult result
            = importBytes(dir,
                          QByteArray("Source Name,Codec,Media Space,Start Time,Stop Time,Date,Relative,Clip Name\n"
                                     "Cam 1,DV,Main,")
                              + cells + ",Clip\n");
        QCOMPARE(result.warnings, QStringList());
        QCOMPARE(result.jobs.size(), 1);
        QCOMPARE(result.jobs.first().start.toString(), start);
        QCOMPARE(result.jobs.first().stop.toString(), stop);
        QCOMPARE(result.jobs.first().date, date);
    }

    // A start the local clocks skip or pass twice on its day is warned of, naming the line, and kept as
    // written. The zone is the process's own, set here through TZ.
    void clockChanges_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QByteArray>("cells"); // codec, start, date, relative
        // Left null for a line that is to be refused; the test takes an empty start to mean that
        // no job is expected.
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("warning");

        const QByteArray berlin = "Europe/Berlin";
        const QString skipped = QStringLiteral("Line: 2. Start time %1 on %2 does not exist in %3: the clocks skip it");
        const QString twice
            = QStringLiteral("Line: 2. Start time %1 on %2 comes twice in %3: the clocks go back over it");
        // On this day Berlin's clocks go from 02:00 straight to 03:00. The gap covers 02:00:00:00
        // to 02:59:59:29, and the rows around this one test its edges.
        QTest::newRow("Berlin spring, 02:30") << berlin << QByteArray("DV,02:30:00:00,2026-03-29,") << "02:30:00:00"
                                              << skipped.arg("02:30:00:00", "2026-03-29", "Europe/Berlin");
        QTest::newRow("Berlin spring, 02:00") << berlin << QByteArray("DV,02:00:00:00,2026-03-29,") << "02:00:00:00"
                                              << skipped.arg("02:00:00:00", "2026-03-29", "Europe/Berlin");
        // The start falls into the gap, but the line is refused for its codec, and no clock
        // warning is added for a job that will not run.
        QTest::newRow("Berlin spring, line refused for its output")
            << berlin << QByteArray(",02:30:00:00,2026-03-29,") << QString() << "Line: 2. Output codec not set";
        QTest::newRow("Berlin spring, before")
            << berlin << QByteArray("DV,01:59:59:29,2026-03-29,") << "01:59:59:29" << QString();
        QTest::newRow("Berlin spring, 03:00")
            << berlin << QByteArray("DV,03:00:00:00,2026-03-29,") << "03:00:00:00" << QString();
        QTest::newRow("Berlin, a day later")
            << berlin << QByteArray("DV,02:30:00:00,2026-03-30,") << "02:30:00:00" << QString();
        // On this day Berlin's clocks go from 03:00 back to 02:00, so times from 02:00 up to
        // 02:59:59:29 come twice, and 03:00 comes once.
        QTest::newRow("Berlin autumn, 02:30") << berlin << QByteArray("DV,02:30:00:00,2026-10-25,") << "02:30:00:00"
                                              << twice.arg("02:30:00:00", "2026-10-25", "Europe/Berlin");
        QTest::newRow("Berlin autumn, 02:59:59") << berlin << QByteArray("DV,02:59:59:29,2026-10-25,") << "02:59:59:29"
                                                 << twice.arg("02:59:59:29", "2026-10-25", "Europe/Berlin");
        QTest::newRow("Berlin autumn, 03:00")
            << berlin << QByteArray("DV,03:00:00:00,2026-10-25,") << "03:00:00:00" << QString();
        // The check is made on the moved start: 01:30 exists, but one hour later is 02:30, inside
        // the gap.
        QTest::newRow("Berlin spring, moved into the gap")
            << berlin << QByteArray("DV,01:30:00:00,2026-03-29,01:00:00:00") << "02:30:00:00"
            << skipped.arg("02:30:00:00", "2026-03-29", "Europe/Berlin");
        // The date is the moved one as well: 23:30 on the 28th plus three hours is 02:30 on the
        // 29th, and the warning names that day.
        QTest::newRow("Berlin spring, moved past midnight into the gap")
            << berlin << QByteArray("DV,23:30:00:00,2026-03-28,03:00:00:00") << "02:30:00:00"
            << skipped.arg("02:30:00:00", "2026-03-29", "Europe/Berlin");
        QTest::newRow("New York spring") << QByteArray("America/New_York") << QByteArray("DV,02:15:00:00,2026-03-08,")
                                         << "02:15:00:00"
                                         << skipped.arg("02:15:00:00", "2026-03-08", "America/New_York");
        // New York goes from 02:00 back to 01:00, so here the repeated hour is the one from 01:00,
        // not from 02:00 as in Berlin.
        QTest::newRow("New York autumn") << QByteArray("America/New_York") << QByteArray("DV,01:15:00:00,2026-11-01,")
                                         << "01:15:00:00" << twice.arg("01:15:00:00", "2026-11-01", "America/New_York");
        // The same day and time as the Berlin gap, so a warning here would mean that the zone was
        // not taken from TZ.
        QTest::newRow("Tokyo, no changes")
            << QByteArray("Asia/Tokyo") << QByteArray("DV,02:30:00:00,2026-03-29,") << "02:30:00:00" << QString();
        QTest::newRow("UTC") << QByteArray("UTC") << QByteArray("DV,02:30:00:00,2026-10-25,") << "02:30:00:00"
                             << QString();
    }

    void clockChanges()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QByteArray, cells);
        QFETCH(QString, start);
        QFETCH(QString, warning);

        // Must be in place before the import and stay alive through it, since the importer looks
        // at the local zone while it reads.
        const ZoneOverride local(zone);
        const ImportResult result
            = importBytes(dir,
                          "Source Name,Media Space,Codec,Start Time,Date,Relative,Stop Time,Clip Name\nCam 1,Main,"
                              + cells + ",23:00:00:00,Clip\n");
        // A line refused for another reason says that alone.
        const bool accepted = !start.isEmpty();
        // The expected list is the row's own warning, followed by the message about having no jobs
        // if the one line was refused.
        QStringList warnings;
        if (!warning.isEmpty())
            warnings.append(warning);
        if (!accepted)
            warnings.append(QStringLiteral("No jobs set"));
        QCOMPARE(result.warnings, warnings);
        QCOMPARE(result.jobs.size(), accepted ? 1 : 0);
        if (accepted)
            QCOMPARE(result.jobs.first().start.toString(), start);
    }

    // Days far from a change of the clocks are known to be steady once each: every half hour of the
    // ten days around each of Berlin's changes is warned of exactly where the clocks skip or repeat it.
    void clockChangesAcrossDays()
    {
        const ZoneOverride local("Europe/Berlin");
        QByteArray text = "Source Name,Media Space,Codec,Start Time,Date,Stop Time,Clip Name\n";
        QStringList expected;
        // The first job line comes right below the heading. The counter goes up with each line
        // written, so at the end line - 2 is their number: 2 changes * 11 dates * 48 half hours =
        // 1056.
        int line = 2;
        for (const QDate& change : {QDate(2026, 3, 29), QDate(2026, 10, 25)}) {
            for (QDate date = change.addDays(-5); date <= change.addDays(5); date = date.addDays(1)) {
                for (int halfHour = 0; halfHour < 48; ++halfHour, ++line) {
                    // Half hour 5 gives hour 5 / 2 = 2 and minute 5 % 2 * 30 = 30, so the start is
                    // 02:30:00:00.
                    const QString start = QStringLiteral("%1:%2:00:00")
                                              .arg(halfHour / 2, 2, 10, QLatin1Char('0'))
                                              .arg(halfHour % 2 * 30, 2, 10, QLatin1Char('0'));
                    text += "Cam 1,Main,DV," + start.toUtf8() + "," + date.toString(Qt::ISODate).toUtf8()
                        + ",23:59:00:00,Clip\n";
                    // On the day of the change half hours 4 and 5, at 02:00 and 02:30, are
                    // affected, which makes four warnings for the two days. March is the skipped
                    // hour and October the repeated one.
                    if (date == change && halfHour / 2 == 2)
                        expected.append(
                            QStringLiteral("Line: %1. Start time %2 on %3 %4")
                                .arg(line)
                                .arg(start, date.toString(Qt::ISODate),
                                     change.month() == 3
                                         ? QStringLiteral("does not exist in Europe/Berlin: the clocks skip it")
                                         : QStringLiteral("comes twice in Europe/Berlin: the clocks go back over it")));
                }
            }
        }
        const ImportResult result = importBytes(dir, text);
        // A clock warning does not cost the job, so the count is that of all lines written.
        QCOMPARE(result.jobs.size(), line - 2);
        QCOMPARE(result.warnings, expected);
    }

    // A current-time offset moves both times by the hour and minute of now.
    void currentTimeOffset()
    {
        // The minute can turn during the import, so the time is taken before and after it, and a
        // match with either is accepted.
        const QTime before = QTime::currentTime();
        const ImportResult result
            = importBytes(dir, schedule("Relative", {"Cam 1,DV,Main,00:00:00:00,00:00:10:00,C,Y"}));
        const QTime after = QTime::currentTime();
        QCOMPARE(result.jobs.size(), 1);
        const Media::Timecode start = result.jobs.first().start;
        const bool matchesOne = (start.hours() == before.hour() && start.minutes() == before.minute())
            || (start.hours() == after.hour() && start.minutes() == after.minute());
        QVERIFY(matchesOne);
        // The start cell is zero, so its seconds would show those of the current time if they were
        // added. The stop keeps its own ten seconds for the same reason.
        QCOMPARE(start.seconds(), 0);
        QCOMPARE(result.jobs.first().stop.seconds(), 10);
    }

    // cell is written as it stands into a comma-separated line; tracks is the bit string, or empty
    // with the warning.
    void audioTracks_data()
    {
        QTest::addColumn<QByteArray>("cell");
        QTest::addColumn<QString>("tracks");
        QTest::addColumn<QString>("warning");

        // Without a list the set has just two tracks, both on. A list gives a set of at least
        // eight, as the rows below show.
        QTest::newRow("none given") << QByteArray("") << "11"
                                    << "";
        QTest::newRow("semicolons") << QByteArray("1;3") << "10100000"
                                    << "";
        // The list contains the file's separator, so it needs quotes; bare, it would be two cells
        // and the line would be refused for its count.
        QTest::newRow("quoted commas") << QByteArray("\"1,3\"") << "10100000"
                                       << "";
        QTest::newRow("one track") << QByteArray("4") << "00010000"
                                   << "";
        // 32 is the highest track accepted. The set grows from eight to 32 bits to hold it, with
        // bits 1 and 31 on.
        QTest::newRow("track 32 grows the set") << QByteArray("2;32") << "01000000000000000000000000000001"
                                                << "";
        QTest::newRow("track 33") << QByteArray("2;33") << ""
                                  << "Line: 2. Invalid audio track(s): 33";
        // The message lists the numbers out of range in the order given and leaves out 2, which is
        // valid.
        QTest::newRow("0 and 33") << QByteArray("0;33;2;-1") << ""
                                  << "Line: 2. Invalid audio track(s): 0, 33, -1";
        QTest::newRow("not a number") << QByteArray("1;x") << ""
                                      << "Line: 2. Audio tracks badly formed: 1;x";
        // A part that is not a number decides the message: the whole cell is called badly formed,
        // and 0 and 33 are not listed.
        QTest::newRow("0;33;x") << QByteArray("0;33;x") << ""
                                << "Line: 2. Audio tracks badly formed: 0;33;x";
        QTest::newRow("one word") << QByteArray("all") << ""
                                  << "Line: 2. Audio tracks badly formed: all";
        QTest::newRow("empty part") << QByteArray("1;;2") << ""
                                    << "Line: 2. Audio tracks badly formed: 1;;2";
    }

    void audioTracks()
    {
        QFETCH(QByteArray, cell);
        QFETCH(QString, tracks);
        QFETCH(QString, warning);

        const ImportResult result
            = importBytes(dir, schedule("Audio Tracks", {"Cam 1,DV,Main,10:00:00:00,10:30:00:00,C," + cell}));
        QVERIFY(result.ok);
        if (warning.isEmpty()) {
            QCOMPARE(result.warnings, QStringList());
            QCOMPARE(result.jobs.size(), 1);
            QCOMPARE(bits(result.jobs.first().sources.first().outputs.first().audioTracks), tracks);
        } else {
            // The parentheses keep the comma between the braces from splitting the macro's
            // arguments. The file's one line is refused, so the message about having no jobs
            // follows.
            QCOMPARE(result.warnings, (QStringList{warning, "No jobs set"}));
            QCOMPARE(result.jobs.size(), 0);
        }
    }

    // Chunk Interval cells under chunking: interval in minutes, 0 with chunking off and the warning.
    void chunkIntervals_data()
    {
        QTest::addColumn<QByteArray>("cells");
        QTest::addColumn<int>("minutes");

        QTest::newRow("ten minutes") << QByteArray("Y,10") << 10;
        QTest::newRow("chunking off ignores the interval") << QByteArray("n,10") << 0;
        // A y anywhere in the Chunking cell means yes, so "maybe" turns chunking on.
        QTest::newRow("yes anywhere") << QByteArray("maybe,5") << 5;
        QTest::newRow("zero") << QByteArray("Y,0") << 0;
        QTest::newRow("minus one") << QByteArray("Y,-1") << 0;
        // Too large for a 32-bit int; the row expects it to be dropped and not cut down to its low
        // bits.
        QTest::newRow("2^40") << QByteArray("Y,1099511627776") << 0;
        // 35791394 * 60 = 2147483640, which is within the int limit of 2147483647. One minute more
        // gives 2147483700, which is beyond it.
        QTest::newRow("the most minutes whose seconds fit") << QByteArray("Y,35791394") << 35791394;
        QTest::newRow("minutes whose seconds overflow") << QByteArray("Y,35791395") << 0;
        // The minutes themselves fit an int here, but their seconds do not.
        QTest::newRow("2^31 - 1") << QByteArray("Y,2147483647") << 0;
        QTest::newRow("not a number") << QByteArray("Y,ten") << 0;
    }

    void chunkIntervals()
    {
        QFETCH(QByteArray, cells);
        QFETCH(int, minutes);

        const ImportResult result = importBytes(
            dir, schedule("Chunking,Chunk Interval", {"Cam 1,DV,Main,10:00:00:00,10:30:00:00,C," + cells}));
        QCOMPARE(result.jobs.size(), 1);
        const ImportedOutput output = result.jobs.first().sources.first().outputs.first();
        // The job is kept in each row. An interval that cannot be used turns chunking off and does
        // not refuse the line.
        QCOMPARE(output.chunking, minutes > 0);
        QCOMPARE(output.chunkIntervalMinutes, minutes);
        // Applies the same rule for yes to the row's first cell, to tell when a warning is due:
        // chunking asked for without a usable interval. With "n,10" nothing was asked, so nothing
        // is reported.
        const bool chunkingAsked = cells.toUpper().split(',').first().contains('Y');
        QCOMPARE(result.warnings,
                 chunkingAsked && minutes == 0 ? QStringList{"Line: 2. Chunking enabled but chunk interval not set"}
                                               : QStringList());
    }

    // Hostile schedules: each gives its messages and the jobs it should, without crash or hang.
    void hostile_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("messages"); // errors, then warnings
        QTest::addColumn<int>("jobCount");

        const QByteArray job = "Cam 1,DV,Main,10:00:00:00,10:30:00:00,Clip";
        QTest::newRow("wrong headings") << QByteArray("Name,Format,Space,In,Out,Title\n" + job + "\n") << false
                                        << QStringList{"Missing headers: Source Name, Codec, Media Space, Start "
                                                       "Time, Stop Time, Clip Name"}
                                        << 0;
        // Twelve cells stand under six different headings, so the job line is refused for its
        // count although each heading has a cell.
        QTest::newRow("every heading repeated")
            << QByteArray(heading + "," + heading + "\n" + job + "," + job + "\n") << true
            << QStringList{"Line: 2. Fields count mismatch", "No jobs set"} << 0;
        QTest::newRow("two byte-order marks")
            << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF" + heading + "\n" + job + "\n") << true << QStringList() << 1;
        QTest::newRow("byte-order mark before a job line")
            << QByteArray(heading + "\n\xEF\xBB\xBF" + job + "\n" + job + "\n") << true << QStringList() << 2;
        // The length is given because the text contains NUL bytes, at the first of which a
        // QByteArray built from the pointer alone would end. The 16th byte is the literal's own
        // terminator.
        QTest::newRow("UTF-16 file") << QByteArray("\xFF\xFES\0o\0u\0r\0c\0e\0\n\0", 16) << true
                                     << QStringList{"No jobs set"} << 0;
        QTest::newRow("CR only, blank lines of spaces")
            << QByteArray(heading + "\r \r" + job + "\r\t\r" + job) << true << QStringList() << 2;
        QTest::newRow("open quote in a job line refuses that line alone")
            << QByteArray(heading + "\n" + job + "\nCam 1,DV,Main,10:00:00:00,10:30:00:00,\"open\n" + job + "\n")
            << true << QStringList{"Line: 3. Quote not closed"} << 2;
        // The heading's own line is refused, so the job line cannot stand in for it.
        QTest::newRow("open quote in the heading line")
            << QByteArray("\"Source Name,Codec,Media Space,Start Time,Stop Time,Clip Name\n" + job + "\n") << false
            << QStringList{"Missing headers: Source Name, Codec, Media Space, Start Time, Stop Time, "
                           "Clip Name"}
            << 0;
        // Records of nothing but empty cells count as blank lines, so no heading line is found and
        // none is reported as incomplete.
        QTest::newRow("only separators") << QByteArray(";;;\n,,,\n;;;\n") << true << QStringList{"No jobs set"} << 0;

        // Adds the same number of headings and cells, 10000 each, so the count still matches and
        // both jobs are expected.
        QByteArray wide = heading;
        QByteArray wideJob = job;
        for (int i = 0; i < 10000; ++i) {
            wide += ",Extra " + QByteArray::number(i);
            wideJob += ",x";
        }
        QTest::newRow("10 000 columns") << QByteArray(wide + "\n" + wideJob + "\n" + wideJob + "\n") << true
                                        << QStringList() << 2;

        // The large cell goes into the date, the track list and the clip name in turn. The first
        // two refuse their lines with a shortened message; a clip name of that length is accepted
        // and makes the one job.
        const QByteArray megabyte(1 << 20, 'm');
        QTest::newRow("megabyte cells")
            << schedule("Date,Audio Tracks",
                        {job + "," + megabyte + ",", job + ",," + megabyte,
                         "Cam 1,DV,Main,10:00:00:00,10:30:00:00," + megabyte + ",,"})
            << true
            << QStringList{"Line: 2. Date not correctly formed: " + QString(64, 'm')
                               + "… (1048576 characters).  Format should be YYYY-MM-DD (e.g. %TODAY%).",
                           "Line: 3. Audio tracks badly formed: " + QString(64, 'm') + "… (1048576 characters)"}
            << 1;
        // One record spreads over more than a million lines, and the job after it must still be
        // found.
        QTest::newRow("megabyte quoted cell with line breaks")
            << schedule({}, {"Cam 1,DV,Main,10:00:00:00,10:30:00:00,\"" + QByteArray(1 << 20, '\n') + "x\"", job})
            << true << QStringList() << 2;
    }

    void hostile()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, ok);
        QFETCH(QStringList, messages);
        QFETCH(int, jobCount);

        const ImportResult result = importBytes(dir, contents);
        QCOMPARE(result.ok, ok);
        QCOMPARE(result.errors + result.warnings, withToday(messages));
        QCOMPARE(result.jobs.size(), jobCount);
    }

    void directories()
    {
        // The expected results are written out and not worked out by directoryWithoutEscapes, so
        // the rule has a check of its own. In "a/..b/c" the two dots go even though they are part
        // of a name, and "~root/.ssh" loses just its tilde.
        const QList<QByteArray> cells{"../../etc", "./~/x/./y", "/abs/path", "....//", "~root/.ssh", "a/..b/c"};
        QList<QByteArray> lines;
        for (const QByteArray& cell : cells)
            lines.append("Cam 1,DV,Main,10:00:00:00,10:30:00:00,C," + cell);
        const ImportResult result = importBytes(dir, schedule("Directory", lines));
        QStringList directories;
        for (const ImportedJob& job : result.jobs)
            directories.append(job.sources.first().outputs.first().directory);
        QCOMPARE(directories, (QStringList{"//etc", "/x/y", "/abs/path", "//", "root/.ssh", "a/b/c"}));
    }

    // Files above the cap are refused before they are read; at the cap they are read.
    void sizeCap_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("pipe");
        QTest::addColumn<bool>("ok");

        QTest::newRow("at the cap") << CSVImporter::maxFileSizeBytes << false << true;
        QTest::newRow("one byte over") << CSVImporter::maxFileSizeBytes + 1 << false << false;
        // The same sizes through a device that does not tell its length, where the limit has to be
        // noticed while reading.
        QTest::newRow("pipe at the cap") << CSVImporter::maxFileSizeBytes << true << true;
        QTest::newRow("pipe one byte over") << CSVImporter::maxFileSizeBytes + 1 << true << false;
    }

    void sizeCap()
    {
        QFETCH(qint64, size);
        QFETCH(bool, pipe);
        QFETCH(bool, ok);

        // One job line and then a comment that fills the file up. The filler is a comment, so the
        // job count does not depend on the size.
        QByteArray contents = schedule({}, {"Cam 1,DV,Main,10:00:00:00,10:30:00:00,C"}) + "#";
        // The 1 taken off leaves room for the closing newline, so the total is exactly the size
        // asked for.
        contents += QByteArray(int(size - contents.size() - 1), 'c') + "\n";
        QCOMPARE(qint64(contents.size()), size);
        QBuffer buffer(&contents);
        PipeDevice pipeDevice(contents);
        CSVImporter importer;
        // The two device types share no pointer type that the conditional could choose by itself,
        // so one side is cast to the base class. Both devices are handed over unopened.
        QCOMPARE(importer.import(pipe ? static_cast<QIODevice*>(&pipeDevice) : &buffer), ok);
        QCOMPARE(importer.jobs().size(), ok ? 1 : 0);
        QCOMPARE(importer.errors(),
                 ok ? QStringList() : QStringList{"File too large to import: a schedule may hold at most 16 MiB"});
    }

    void unreadable()
    {
        CSVImporter importer;
        QFile missing(dir.filePath(QStringLiteral("no such schedule.csv")));
        QVERIFY(!importer.import(&missing));
        QCOMPARE(importer.errors(), QStringList{"Could not open device to read"});
        // A null device is accepted as an argument and reported in the same way as a file that
        // cannot be opened. The list still has one entry afterwards, so the second call replaced
        // the first call's error.
        QVERIFY(!importer.import(nullptr));
        QCOMPARE(importer.errors(), QStringList{"Could not open device to read"});
        QVERIFY(importer.jobs().isEmpty());
    }

    // A second import replaces the results of the first.
    void importReplacesResults()
    {
        CSVImporter importer;
        // Gives one job and one warning, so that both lists have something in them for the second
        // import to clear.
        QByteArray first = schedule({}, {"Cam 1,DV,Main,10:00:00:00,10:30:00:00,C", "Cam 1,,Main,,,"});
        QBuffer firstBuffer(&first);
        QVERIFY(importer.import(&firstBuffer));
        QCOMPARE(importer.jobs().size(), 1);
        QCOMPARE(importer.warnings().size(), 1);
        // Lacks four of the required headings, so this import fails before it reaches a job. The
        // old jobs and warnings must be gone all the same, and the missing headings share a single
        // error.
        QByteArray second = "Codec,Clip Name\nDV,x\n";
        QBuffer secondBuffer(&second);
        QVERIFY(!importer.import(&secondBuffer));
        QVERIFY(importer.jobs().isEmpty());
        QVERIFY(importer.warnings().isEmpty());
        QCOMPARE(importer.errors().size(), 1);
    }
};

RIZIVE_TEST(CSVImporterTest)
#include "CSVImporterTest.moc"
