// The local stand-in cluster's services in one process, for testing/cluster/start-cluster: the admin
// server with its demo user, the metadata service and a Consul agent naming them. Reads the peers'
// addresses from the environment testing/peers/start-all writes; runs until SIGINT or SIGTERM.
#include "testing/cluster/ClusterJournal.h"
#include "testing/cluster/KeptRows.h"
#include "testing/cluster/StandInCluster.h"
#include "testing/services/StandInMetadataService.h"
#include "testing/services/StandInSearchService.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtCore/QTimer>
#include <QtCore/QUuid>

#include <algorithm>
#include <csignal>
#include <cstdio>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int)
{
    stopRequested = 1;
}

bool writeTextFile(const QString& path, const QString& text)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0 && file.commit();
}

QString shellQuoted(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The services of the local stand-in cluster"));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("folder"), QStringLiteral("Where to write ready, program.env and config/"),
                      QStringLiteral("DIR")});
    parser.addOption(
        {QStringLiteral("files"), QStringLiteral("The folder the files service serves"), QStringLiteral("DIR")});
    parser.addOption({QStringLiteral("state"),
                      QStringLiteral("Where the changes made in the demo are kept between starts"),
                      QStringLiteral("DIR")});
    parser.process(application);
    const QString folder = parser.value(QStringLiteral("folder"));
    if (folder.isEmpty()) {
        std::fprintf(stderr, "rizive-standin-cluster: --folder DIR is required\n");
        return 2;
    }

    Testing::StandInCluster cluster;
    cluster.setFilesFolder(parser.value(QStringLiteral("files")));
    if (!cluster.start(folder)) {
        std::fprintf(stderr, "rizive-standin-cluster: %s\n", qPrintable(cluster.errorText()));
        return 1;
    }
    // The changes of earlier runs, made again on the fresh demo before anyone can see it: first the rows
    // that were added to its tables (the clips the program wrote), then the edits the services were sent,
    // which may be of those rows.
    const QString state = parser.value(QStringLiteral("state"));
    const QString journal = state.isEmpty() ? QString() : state + QStringLiteral("/metadata-journal.jsonl");
    const QString keptRows = state.isEmpty() ? QString() : state + QStringLiteral("/added-rows.jsonl");
    const Testing::PeerAddress database = Testing::StandInSearchService::databaseFromEnvironment();
    QString journalError;
    const Testing::KeptRows::Marks marks = keptRows.isEmpty()
        ? Testing::KeptRows::Marks()
        : Testing::KeptRows::marks(database, Testing::KeptRows::keptSchemas(), &journalError);
    if (!journal.isEmpty()
        && (!QDir().mkpath(state) || !journalError.isEmpty()
            || !Testing::KeptRows::load(keptRows, database, marks, &journalError)
            || !Testing::ClusterJournal::replay(journal, cluster.metadataService().service(), &journalError))) {
        std::fprintf(stderr, "rizive-standin-cluster: the kept state in %s: %s\n", qPrintable(state),
                     qPrintable(journalError));
        return 1;
    }
    const QString config = folder + QStringLiteral("/config");
    if (!cluster.writeProgramSettings(config)) {
        std::fprintf(stderr, "rizive-standin-cluster: cannot write the settings in %s\n", qPrintable(config));
        return 1;
    }
    const QString environment
        = QStringLiteral("export CONSUL_HTTP_ADDR=%1\nexport XDG_CONFIG_HOME=%2\n"
                         "export CORVANEL_CLUSTER_UUID=%3\nexport CORVANEL_CLUSTER_NAME=%4\n")
              .arg(shellQuoted(cluster.consulAgent()), shellQuoted(config),
                   shellQuoted(Testing::StandInCluster::clusterId().toString(QUuid::WithoutBraces)),
                   shellQuoted(Testing::StandInCluster::clusterName()));
    const QString ready = QStringLiteral("The local stand-in cluster is running.\n"
                                         "  Demo user: %1\n  Password:  %2\n")
                              .arg(cluster.demoUser(), cluster.demoPassword());
    if (!writeTextFile(folder + QStringLiteral("/program.env"), environment)
        || !writeTextFile(folder + QStringLiteral("/ready"), ready)) {
        std::fprintf(stderr, "rizive-standin-cluster: cannot write into %s\n", qPrintable(folder));
        return 1;
    }
    std::printf("%s", qPrintable(ready));
    std::fflush(stdout);

    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    // The journal is written again whenever a change came, so that a cluster that is killed keeps what
    // was done up to a moment before.
    int seenRequests = -1;
    int journalled = -1;
    const auto keepState = [&] {
        const int count = cluster.metadataService().service().requestCount();
        if (journal.isEmpty() || count == seenRequests)
            return;
        const QList<Testing::StandInRequest> requests = cluster.metadataService().requests();
        const int changes
            = int(std::count_if(requests.cbegin(), requests.cend(), Testing::ClusterJournal::changesState));
        QString error;
        if (changes != journalled && !Testing::ClusterJournal::write(journal, requests, &error)) {
            // Tried again at the next tick and at the end.
            std::fprintf(stderr, "rizive-standin-cluster: %s\n", qPrintable(error));
            return;
        }
        seenRequests = count;
        journalled = changes;
    };
    // The rows added to the tables, written again whenever they changed.
    QByteArray keptText;
    const auto keepRows = [&] {
        if (keptRows.isEmpty())
            return;
        QString error;
        const QByteArray rows = Testing::KeptRows::rowsPast(database, marks, &error);
        if (rows.isEmpty() || rows == keptText) {
            if (!error.isEmpty())
                std::fprintf(stderr, "rizive-standin-cluster: the added rows: %s\n", qPrintable(error));
            return;
        }
        if (Testing::KeptRows::write(keptRows, rows, &error))
            keptText = rows;
        else
            std::fprintf(stderr, "rizive-standin-cluster: %s\n", qPrintable(error));
    };
    QTimer poll;
    int ticks = 0;
    QObject::connect(&poll, &QTimer::timeout, &application, [&] {
        if (stopRequested)
            QCoreApplication::quit();
        else if (++ticks % 20 == 0) {
            keepState();
            keepRows();
        }
    });
    poll.start(100);
    const int status = application.exec();
    keepState();
    keepRows();
    QFile::remove(folder + QStringLiteral("/ready"));
    return status;
}
