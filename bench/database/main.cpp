// Clips created and read back through the database layer, against the same statements run one by one
// through MariaDB's C client library, in one run against the server named by RIZIVE_TEST_MYSQL_HOST,
// _PORT, _USER and _PASSWORD (testing/peers/start-all). Each clip is created with its file, asset, one
// video and two audio essences, metadata and capture, then read back: its asset, its file, the clip by
// name and by file. The layer should add at most 30% to libmariadb's time.
//
// The three contenders take turns in blocks of clips, so that a change in the machine's load falls on
// all of them alike. A third contender runs the C statements the way Qt's MySQL driver sends them
// (a reset before every execute, reconnection on): the difference to it is the layer's own code.
//
// Options: --clips N (10000), --block N (500), --trace (print the statements of one clip).

#include "ClientRun.h"
#include "LayerRun.h"
#include "database/connection/Connection.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtNetwork/QHostAddress>

#include <algorithm>
#include <cstdio>

namespace {

void report(const char* name, const RunResult& result, int clips)
{
    std::printf("%-34s %8.1f clips/s  %6.2f statements/clip  %8.2f s  %d failed\n", name, clips / result.seconds,
                double(result.statements) / clips, result.seconds, result.failures);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int clips = 10000;
    int block = 500;
    bool trace = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == "--clips" && i + 1 < args.size())
            clips = std::max(1, args.at(++i).toInt());
        else if (args.at(i) == "--block" && i + 1 < args.size())
            block = std::max(1, args.at(++i).toInt());
        else if (args.at(i) == "--trace")
            trace = true;
    }

    ServerAddress server;
    server.host = qgetenv("RIZIVE_TEST_MYSQL_HOST").toStdString();
    server.port = qgetenv("RIZIVE_TEST_MYSQL_PORT").toUInt();
    server.user = qgetenv("RIZIVE_TEST_MYSQL_USER").toStdString();
    server.password = qgetenv("RIZIVE_TEST_MYSQL_PASSWORD").toStdString();
    if (server.host.empty() || server.port == 0) {
        std::fprintf(stderr, "set RIZIVE_TEST_MYSQL_HOST, _PORT, _USER and _PASSWORD (testing/peers/start-all)\n");
        return 2;
    }
    Database::Connection* connection = Database::Connection::keepAlive(QStringLiteral("corvanel"));
    connection->setHost(QHostAddress(QString::fromStdString(server.host)));
    connection->setPort(int(server.port));
    connection->setUser(QString::fromStdString(server.user));
    connection->setPassword(QString::fromStdString(server.password));
    if (!connection->open()) {
        std::fprintf(stderr, "cannot open the database: %s\n", qPrintable(connection->lastError()));
        return 2;
    }
    ClientRun plain(server, false);
    ClientRun likeQt(server, true);
    if (!plain.isOpen() || !likeQt.isOpen())
        return 2;

    // Names of this run, so that runs against one server never meet.
    const QString tag = QStringLiteral("bench%1").arg(QDateTime::currentMSecsSinceEpoch());
    const std::string plainTag = QString(tag + QStringLiteral("-c")).toStdString();
    const std::string likeQtTag = QString(tag + QStringLiteral("-q")).toStdString();
    if (trace)
        traceLayer(tag + QStringLiteral("-trace"));
    // A few clips first, so that the lookup tables and the server's caches are warm for everyone.
    runLayer(tag + QStringLiteral("-warm"), 0, 20);
    plain.run(plainTag + "-warm", 0, 20);
    likeQt.run(likeQtTag + "-warm", 0, 20);

    std::printf("%d clips: file, asset, 1 video and 2 audio essences, metadata and capture created, then the "
                "asset, the file, the clip by name and by file read back\n",
                clips);
    RunResult layer, client, clientLikeQt;
    for (int first = 0; first < clips; first += block) {
        const int count = std::min(block, clips - first);
        layer += runLayer(tag + QStringLiteral("-l"), first, count);
        client += plain.run(plainTag, first, count);
        clientLikeQt += likeQt.run(likeQtTag, first, count);
    }
    report("database layer", layer, clips);
    report("libmariadb", client, clips);
    report("libmariadb as Qt's driver sends it", clientLikeQt, clips);
    std::printf("layer time / libmariadb time: %.2f (target at most 1.30)\n", layer.seconds / client.seconds);
    std::printf("layer time / libmariadb as Qt's driver sends it: %.2f\n", layer.seconds / clientLikeQt.seconds);
    connection->close();
    return layer.failures || client.failures || clientLikeQt.failures ? 1 : 0;
}
