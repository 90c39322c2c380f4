// A flush of N changed log entries (the comment of each) through Logging::LoggingModel and its
// provider, against /usr/bin/python3's http.client sending the same PUT bodies, one keep-alive
// connection, to the same stand-in metadata service in the same run. Prints both times and the ratio
// peer / ours (above 1: the flush is faster). Usage: logging_bench [entries...] (default 1000).
#include "assets/sequence/Sequence.h"
#include "browser/logging/LoggingModel.h"
#include "browser/logging/QuarnLogDataProvider.h"
#include "testing/services/LogCaptureSequence.h"
#include "testing/services/StandInLogStore.h"
#include "testing/services/StandInMetadataClient.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QLoggingCategory>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>

#include <cstdio>

namespace {

// Sends each body of the file (one a line: id, a tab, the JSON body) as PUT /log_entries/<id>.
const char* const pythonPuts = R"(
import http.client, sys, time
port, path = int(sys.argv[1]), sys.argv[2]
lines = [l.rstrip('\n').split('\t', 1) for l in open(path)]
conn = http.client.HTTPConnection('127.0.0.1', port)
start = time.perf_counter()
for ident, body in lines:
    conn.request('PUT', '/log_entries/' + ident, body.encode(), {'Content-Type': 'application/json'})
    r = conn.getresponse()
    r.read()
    if r.status != 200:
        sys.exit('status %d' % r.status)
print(time.perf_counter() - start)
)";

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    QGuiApplication app(argc, argv);
    QStringList counts = app.arguments().mid(1);
    if (counts.isEmpty())
        counts = QStringList{QStringLiteral("1000")};
    std::printf("%8s %12s %12s %8s\n", "entries", "flush s", "python s", "ratio");
    for (const QString& countText : qAsConst(counts)) {
        const int count = countText.toInt();
        Testing::StandInMetadataClient client;
        Testing::StandInLogStore store(client.standIn);
        for (int i = 0; i < count; ++i)
            store.addLogEntry(Testing::StandInLogStore::logEntry(50, QStringLiteral("Entry %1").arg(i),
                                                                 QStringLiteral("10:00:01:00:25/1"),
                                                                 QStringLiteral("10:00:02:00:25/1")));
        Logging::QuarnLogDataProvider provider;
        Logging::LoggingModel model;
        model.setFlushInterval(3600000);
        model.setDataProvider(&provider);
        model.setSequences({Testing::logCaptureSequence(50)});
        for (int row = 0; row < model.rowCount(); ++row)
            model.setData(model.index(row, Logging::LoggingModel::CommentColumn),
                          QStringLiteral("changed %1").arg(row));
        client.standIn.service().clearRequests();
        QElapsedTimer clock;
        clock.start();
        model.flush();
        const double ours = clock.nsecsElapsed() / 1e9;
        const QList<Testing::StandInRequest> sent = client.standIn.requests();
        if (sent.size() != count) {
            std::fprintf(stderr, "logging_bench: the flush sent %d requests, not %d\n", int(sent.size()), count);
            return 1;
        }
        // The very bodies the flush sent, again from Python.
        QTemporaryDir dir;
        QFile bodies(dir.filePath(QStringLiteral("bodies.txt")));
        bodies.open(QIODevice::WriteOnly);
        for (const Testing::StandInRequest& request : sent)
            bodies.write(request.path().mid(request.path().lastIndexOf('/') + 1) + '\t' + request.body + '\n');
        bodies.close();
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"), QString::fromUtf8(pythonPuts), QString::number(client.standIn.port()),
                      bodies.fileName()});
        // The stand-in serves on its own thread; this one only waits.
        python.waitForFinished(600000);
        if (python.exitCode() != 0) {
            std::fprintf(stderr, "logging_bench: python failed: %s\n", python.readAllStandardError().constData());
            return 1;
        }
        const double peer = python.readAllStandardOutput().trimmed().toDouble();
        std::printf("%8d %12.3f %12.3f %8.2f\n", count, ours, peer, ours > 0 ? peer / ours : 0.0);
        std::fflush(stdout);
    }
    return 0;
}
