#include "LoggingFixture.h"

#include "SearchWidgetsFixture.h"
#include "browser/logging/LoggingModel.h"
#include "testing/SystemPython.h"
#include "testing/services/LogCaptureSequence.h"

#include <QtCore/QProcess>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace LoggingTest {

Media::Timecode pal(const QString& text)
{
    return Media::Timecode::fromSimpleString(text, Media::FrameRate(25, 1, false));
}

bool waitForWrites(int timeoutMs)
{
    return QTest::qWaitFor([] { return !Logging::LoggingModel::writesPending(); }, timeoutMs);
}

// Waits up to timeoutMs twice, once for the running writes and once for its own flush.
bool flushAndWait(Logging::LoggingModel& model, int timeoutMs)
{
    // A flush already running (of the model's timer, of a list left) ends first: this one holds every change.
    if (!waitForWrites(timeoutMs))
        return false;
    // The spy has to exist before flush(), which may emit the signal at once. For the same reason
    // the spy is checked before waiting: wait() only notices a further signal.
    QSignalSpy flushed(&model, &Logging::LoggingModel::flushed);
    model.flush();
    return !flushed.isEmpty() || flushed.wait(timeoutMs);
}

Quarn::SequencePtr captureSequence(int captureId)
{
    return Testing::logCaptureSequence(captureId);
}

// Gives one "key=value" line per field, sorted by key and with the value as JSON, so {"b": 1, "a":
// "x"} becomes a="x" and b=1. The identifiers listed in the script are left out.
QStringList pythonFields(const QByteArray& body)
{
    QProcess python;
    python.start(Testing::systemPython(),
                 {QStringLiteral("-c"),
                  QStringLiteral("import json, sys\n"
                                 "d = json.load(sys.stdin)\n"
                                 "for k in sorted(d):\n"
                                 "    if k not in ('log_entry_id', 'capture_id', 'log_entry_uuid', "
                                 "'sequence_marker_id', 'sequence_marker_uuid', 'sequence_id', 'sequence_entry_id'):\n"
                                 "        print(k + '=' + json.dumps(d[k], sort_keys=True))\n")});
    if (!python.waitForStarted())
        return {QStringLiteral("python3 did not start")};
    python.write(body);
    // json.load reads until the end of its input, so the script would not finish with the channel
    // still open.
    python.closeWriteChannel();
    python.waitForFinished();
    if (python.exitCode() != 0)
        return {QStringLiteral("not JSON: ") + QString::fromUtf8(python.readAllStandardError().right(200))};
    return QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The comma expression calls ensureRegistry() while the members are being initialised, then yields
// true for the flag.
Fixture::Fixture()
    : registryMade((SearchWidgetsTest::ensureRegistry(), true))
{}

QStringList Fixture::requests(const QByteArray& method) const
{
    QStringList lines;
    for (const Testing::StandInRequest& request : client.standIn.requests())
        if (method.isEmpty() || request.method == method)
            lines.append(QString::fromLatin1(request.method + ' ' + request.target));
    return lines;
}

} // namespace LoggingTest
