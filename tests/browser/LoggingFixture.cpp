#include "LoggingFixture.h"

#include "SearchWidgetsFixture.h"
#include "testing/SystemPython.h"
#include "testing/services/LogCaptureSequence.h"

#include <QtCore/QProcess>

namespace LoggingTest {

Media::Timecode pal(const QString& text)
{
    return Media::Timecode::fromSimpleString(text, Media::FrameRate(25, 1, false));
}

Quarn::SequencePtr captureSequence(int captureId)
{
    return Testing::logCaptureSequence(captureId);
}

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
    python.closeWriteChannel();
    python.waitForFinished();
    if (python.exitCode() != 0)
        return {QStringLiteral("not JSON: ") + QString::fromUtf8(python.readAllStandardError().right(200))};
    return QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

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
