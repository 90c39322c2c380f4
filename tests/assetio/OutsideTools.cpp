/*
 * Runs Python, xmllint and ffmpeg as child processes and turns their output into Qt values that
 * tests can compare with. The Python helpers go through runPython and the ffmpeg one directly to
 * runProgram, which feeds standard input, waits for the end and tells failure from success by a
 * null array. Tables cross the process border as JSON, so cells with quotes, delimiters or line
 * breaks arrive intact. A few short builders for timecodes and log entries follow at the end.
 */
#include "OutsideTools.h"

#include "testing/SystemPython.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>

namespace OutsideTools {

namespace {

// A null array means failure, while an empty one that is not null means that the program succeeded
// without printing. Callers have to test isNull to tell them apart.
QByteArray runProgram(const QString& program, const QStringList& arguments, const QByteArray& input, QString* error)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) {
        if (error)
            *error = program + QStringLiteral(" did not start");
        return QByteArray();
    }
    process.write(input);
    // The Python scripts read standard input to its end, so without this they would wait until the
    // time limit. Qt closes the channel only after the written bytes have gone out.
    process.closeWriteChannel();
    // The order matters: the exit code has a meaning only once the process has finished normally.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (error)
            *error = program + QStringLiteral(" failed: ") + QString::fromUtf8(process.readAllStandardError());
        return QByteArray();
    }
    QByteArray output = process.readAllStandardOutput();
    // A successful run without output must not look like a failure, so a null result is replaced
    // by an empty one.
    if (output.isNull())
        output = QByteArray("");
    // Error output is passed on after success too, so a text in error does not by itself mean
    // failure.
    if (error)
        *error = QString::fromUtf8(process.readAllStandardError());
    return output;
}

} // namespace

QByteArray runPython(const QString& script, const QByteArray& input, QString* error)
{
    // The script goes in as an argument, which leaves standard input free for the data.
    return runProgram(Testing::systemPython(), {QStringLiteral("-c"), script}, input, error);
}

QList<QStringList> pythonCsvRows(const QByteArray& bytes, const QString& delimiter, QString* error)
{
    // utf-8-sig drops a byte-order mark if there is one, and newline='' keeps line breaks inside
    // quoted cells as they are. A tab delimiter becomes the Python literal '\t'; anything else is
    // read with a comma.
    const QString script = QStringLiteral("import csv, io, json, sys\n"
                                          "text = sys.stdin.buffer.read().decode('utf-8-sig')\n"
                                          "rows = list(csv.reader(io.StringIO(text, newline=''), delimiter=%1))\n"
                                          "sys.stdout.write(json.dumps(rows))\n")
                               .arg(delimiter == QLatin1String("\t") ? QStringLiteral("'\\t'") : QStringLiteral("','"));
    const QByteArray output = runPython(script, bytes, error);
    QList<QStringList> rows;
    // Failed output parses to an empty array, so the caller gets no rows, just as for an empty
    // input.
    for (const QJsonValue& row : QJsonDocument::fromJson(output).array()) {
        QStringList cells;
        for (const QJsonValue& cell : row.toArray())
            cells.append(cell.toString());
        rows.append(cells);
    }
    return rows;
}

QByteArray pythonCsvText(const QList<QStringList>& rows, const QString& delimiter, QString* error)
{
    QJsonArray array;
    for (const QStringList& row : rows)
        array.append(QJsonArray::fromStringList(row));
    // The result is written to the binary stream because text output could translate the "\r\n"
    // row ends on some platforms.
    const QString script = QStringLiteral("import csv, io, json, sys\n"
                                          "rows = json.loads(sys.stdin.buffer.read().decode('utf-8'))\n"
                                          "out = io.StringIO(newline='')\n"
                                          "csv.writer(out, delimiter=%1).writerows(rows)\n"
                                          "sys.stdout.buffer.write(out.getvalue().encode('utf-8'))\n")
                               .arg(delimiter == QLatin1String("\t") ? QStringLiteral("'\\t'") : QStringLiteral("','"));
    return runPython(script, QJsonDocument(array).toJson(QJsonDocument::Compact), error);
}

QJsonValue pythonXmlTree(const QByteArray& bytes, QString* error)
{
    // An element a with k="1" around a child b with the text x gives ["a", "", {"k": "1"}, [["b",
    // "x", {}, []]]]. Text that follows a child element is not reported, as only e.text is read.
    const QString script
        = QStringLiteral("import json, sys\n"
                         "import xml.etree.ElementTree as ET\n"
                         "def walk(e):\n"
                         "    return [e.tag, (e.text or '').strip(), dict(e.attrib), [walk(c) for c in e]]\n"
                         "root = ET.fromstring(sys.stdin.buffer.read())\n"
                         "sys.stdout.write(json.dumps(walk(root)))\n");
    const QByteArray output = runPython(script, bytes, error);
    return QJsonDocument::fromJson(output).array();
}

QStringList pythonHtmlEvents(const QByteArray& bytes, QString* error)
{
    // repr keeps data with line breaks on one line, which the split below relies on. A start tag
    // without attributes ends in a blank, as in "start p ", and an attribute without a value
    // prints as name=None. close makes the parser handle text it is still holding back.
    const QString script = QStringLiteral("import sys\n"
                                          "from html.parser import HTMLParser\n"
                                          "class P(HTMLParser):\n"
                                          "    def handle_starttag(self, tag, attrs):\n"
                                          "        print('start', tag, ' '.join('%s=%s' % a for a in attrs))\n"
                                          "    def handle_endtag(self, tag):\n"
                                          "        print('end', tag)\n"
                                          "    def handle_data(self, data):\n"
                                          "        if data.strip(): print('data', repr(data.strip()))\n"
                                          "    def handle_comment(self, data):\n"
                                          "        print('comment', repr(data))\n"
                                          "p = P()\n"
                                          "p.feed(sys.stdin.buffer.read().decode('utf-8'))\n"
                                          "p.close()\n");
    const QByteArray output = runPython(script, bytes, error);
    return QString::fromUtf8(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool xmllintAccepts(const QByteArray& bytes, QString* error)
{
    QProcess process;
    // The lone dash makes xmllint read the document from standard input, and --noout stops it from
    // printing the document back.
    process.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("-")});
    if (!process.waitForStarted(10000))
        return false;
    process.write(bytes);
    process.closeWriteChannel();
    process.waitForFinished(60000);
    if (error)
        *error = QString::fromUtf8(process.readAllStandardError());
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool runFfmpeg(const QStringList& arguments, QString* error)
{
    QString message;
    // With -v error only real errors reach the message, and -y overwrites an existing output file
    // without asking.
    const QByteArray output
        = runProgram(QStringLiteral("ffmpeg"),
                     QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} + arguments,
                     QByteArray(), &message);
    if (error)
        *error = message;
    // ffmpeg may succeed without printing anything here, so the test is for null and not for
    // empty.
    return !output.isNull();
}

Media::FrameRate rate25()
{
    return Media::FrameRate(25, 1, false);
}

Media::Timecode at25(int hours, int minutes, int seconds, int frames)
{
    return Media::Timecode(hours, minutes, seconds, frames, rate25());
}

// At 100 frames a second one frame lasts 10 ms, so at100(0, 0, 1, 50) is 1.5 seconds.
Media::Timecode at100(int hours, int minutes, int seconds, int frames)
{
    return Media::Timecode(hours, minutes, seconds, frames, Media::FrameRate(100, 1, false));
}

Quarn::LogEntryData entry(const Media::Timecode& in, const Media::Timecode& out, const QString& name,
                          const QString& comment, const QColor& colour, int rating)
{
    Quarn::LogEntryData result(in, out, name, comment, colour);
    result.setRating(rating);
    return result;
}

} // namespace OutsideTools
