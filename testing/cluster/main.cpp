// The local stand-in cluster's services in one process, for testing/cluster/start-cluster: the admin
// server with its demo user, the metadata service and a Consul agent naming them. Reads the peers'
// addresses from the environment testing/peers/start-all writes; runs until SIGINT or SIGTERM.
#include "testing/cluster/ClusterJournal.h"
#include "testing/cluster/ClusterSnapshot.h"
#include "testing/cluster/KeptRows.h"
#include "testing/cluster/StandInCluster.h"
#include "testing/services/StandInLogStore.h"
#include "testing/services/StandInMetadataService.h"
#include "testing/services/StandInSearchService.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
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

bool writeBytesFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

bool writeTextFile(const QString& path, const QString& text)
{
    return writeBytesFile(path, text.toUtf8());
}

// Moves the kept files out of the way into <state>/damaged, each replacing what an earlier damage left there
// under its name, so that the demo starts without them and nothing is lost; false when one could not be moved.
bool setKeptStateAside(const QString& state, const QStringList& names)
{
    const QString damaged = state + QStringLiteral("/damaged");
    if (!QDir().mkpath(damaged))
        return false;
    bool moved = true;
    for (const QString& name : names) {
        const QString path = state + QLatin1Char('/') + name;
        const QString aside = damaged + QLatin1Char('/') + name;
        if (!QFileInfo::exists(path))
            continue;
        QFile::remove(aside);
        if (!QFile::rename(path, aside))
            moved = false;
    }
    return moved;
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
    // The work of earlier runs, made again on the fresh demo before anyone can see it: first the rows that were
    // added to its tables (the clips the program wrote, the recordings' clips), then what the stand-ins without
    // a journal held (recordings, ingest jobs, restores), then the edits the metadata service was sent, which
    // may be of those rows. A snapshot that cannot be read sets the kept state aside, and the demo starts afresh.
    const QString state = parser.value(QStringLiteral("state"));
    const QString journalName = QStringLiteral("metadata-journal.jsonl");
    const QString snapshotName = QStringLiteral("services.json");
    const QString keptRowsName = QStringLiteral("added-rows.jsonl");
    const QString journal = state.isEmpty() ? QString() : state + QLatin1Char('/') + journalName;
    const QString snapshotFile = state.isEmpty() ? QString() : state + QLatin1Char('/') + snapshotName;
    const QString keptRows = state.isEmpty() ? QString() : state + QLatin1Char('/') + keptRowsName;
    const Testing::PeerAddress database = Testing::StandInSearchService::databaseFromEnvironment();
    QString notice;
    QString stateError;
    if (!state.isEmpty() && !QDir().mkpath(state)) {
        std::fprintf(stderr, "rizive-standin-cluster: cannot make the folder %s\n", qPrintable(state));
        return 1;
    }
    Testing::ClusterSnapshot kept;
    bool haveSnapshot = false;
    if (!snapshotFile.isEmpty() && QFileInfo::exists(snapshotFile)) {
        if (!Testing::ClusterSnapshot::read(snapshotFile, cluster.recordingFolder(), &kept, &stateError)) {
            if (!setKeptStateAside(state, {journalName, snapshotName, keptRowsName})) {
                std::fprintf(stderr, "rizive-standin-cluster: %s, and it cannot be set aside\n",
                             qPrintable(stateError));
                return 1;
            }
            notice = QStringLiteral("  The demo's work of the last run could not be read (%1); the demo starts afresh, "
                                    "and the damaged files are kept in %2/damaged.\n")
                         .arg(stateError, state);
            std::fprintf(stderr, "rizive-standin-cluster: %s", qPrintable(notice.trimmed() + QLatin1Char('\n')));
            stateError.clear();
        } else {
            haveSnapshot = true;
        }
    }
    const Testing::KeptRows::Marks marks = keptRows.isEmpty()
        ? Testing::KeptRows::Marks()
        : Testing::KeptRows::marks(database, Testing::KeptRows::keptSchemas(), &stateError);
    if (!stateError.isEmpty()) {
        std::fprintf(stderr, "rizive-standin-cluster: the kept state in %s: %s\n", qPrintable(state),
                     qPrintable(stateError));
        return 1;
    }
    // A part of the kept state that no longer fits the demo is set aside, said, and the demo starts with the
    // rest; false when it cannot be moved.
    const auto setPartAside = [&](const QString& name, const QString& reason) {
        if (!setKeptStateAside(state, {name})) {
            std::fprintf(stderr, "rizive-standin-cluster: %s: %s, and it cannot be set aside\n", qPrintable(name),
                         qPrintable(reason));
            return false;
        }
        const QString said = QStringLiteral("  Part of the demo's work of the last run does not fit the demo (%1: %2); "
                                            "it is set aside in %3/damaged/%1, and the demo starts without it.\n")
                                 .arg(name, reason, state);
        std::fprintf(stderr, "rizive-standin-cluster: %s", qPrintable(said.trimmed() + QLatin1Char('\n')));
        notice += said;
        return true;
    };
    if (!keptRows.isEmpty()) {
        if (!Testing::KeptRows::fits(keptRows, marks)
            && !setPartAside(keptRowsName, QStringLiteral("its rows were kept over another demo library")))
            return 1;
        if (!Testing::KeptRows::load(keptRows, database, marks, &stateError)) {
            if (!setPartAside(keptRowsName, stateError))
                return 1;
            stateError.clear();
        }
        if (haveSnapshot && !cluster.restore(kept, &stateError)) {
            if (!setPartAside(snapshotName, stateError))
                return 1;
            stateError.clear();
        }
        if (!Testing::ClusterJournal::replay(journal, cluster.metadataService().service(), &stateError)) {
            if (!setPartAside(journalName, stateError))
                return 1;
            stateError.clear();
        }
        // The journal's older edits of the added rows give way to the rows as they were last kept, and the demo
        // rows removed since go again.
        if (!Testing::KeptRows::load(keptRows, database, marks, &stateError, Testing::KeptRows::Mode::Overwrite)) {
            if (!setPartAside(keptRowsName, stateError))
                return 1;
            stateError.clear();
        }
        // The demo's clip records know nothing of the restores the rows brought back.
        cluster.serveRestoredPlaces();
        // Nor does the demo project know of the demo clips deleted since.
        cluster.forgetDeletedDemoClips();
    }
    // A metadata service that breaks off the first creates of log entries, and one that loses its answers to
    // the first creates (carried out all the same, and answered before the broken ones), for the tests of a
    // create that fails or whose outcome the program cannot know; set after the journal's replay.
    cluster.logStore().breakCreates(qEnvironmentVariableIntValue("RIZIVE_STANDIN_BROKEN_LOG_CREATES"));
    cluster.logStore().loseCreateAnswers(qEnvironmentVariableIntValue("RIZIVE_STANDIN_LOST_LOG_CREATE_ANSWERS"));
    // An ingest service that stalls on the first job the program creates, for the tests of a queue that waits.
    cluster.holdIngestCreates(1, qEnvironmentVariableIntValue("RIZIVE_STANDIN_INGEST_CREATE_HOLD_MS"));
    // The metadata service stalls while the file "hold-metadata" is in the cluster's folder, for the tests
    // of a program whose service does not answer.
    const QString holdFile = folder + QStringLiteral("/hold-metadata");
    cluster.metadataService().service().holdWhile([holdFile] { return QFile::exists(holdFile); });
    // So does the ingest server's job service while the file "hold-ingest" is there.
    const QString holdIngestFile = folder + QStringLiteral("/hold-ingest");
    cluster.holdIngestWhile([holdIngestFile] { return QFile::exists(holdIngestFile); });
    // Thumbnail uploads are refused while the file "refuse-thumbnails" is in the cluster's folder, for the tests
    // of a poster frame the server does not keep.
    const QString refuseFile = folder + QStringLiteral("/refuse-thumbnails");
    cluster.logStore().refuseThumbnailsWhile([refuseFile] { return QFile::exists(refuseFile); });
    // What the kept state does not explain: a file of the demo library that its records still name is gone.
    const QStringList missing = cluster.missingDemoFiles();
    if (!missing.isEmpty()) {
        const QString said = QStringLiteral("  The demo library misses %1, which its records still name: the demo "
                                            "shows it without its media (scripts/run --reset copies the library "
                                            "afresh).\n")
                                 .arg(missing.join(QStringLiteral(", ")));
        std::fprintf(stderr, "rizive-standin-cluster: %s", qPrintable(said.trimmed() + QLatin1Char('\n')));
        notice += said;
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
                              .arg(cluster.demoUser(), cluster.demoPassword())
        + notice;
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
    // The snapshot is written again whenever it reads otherwise.
    QByteArray snapshotted;
    const auto keepSnapshot = [&] {
        if (snapshotFile.isEmpty())
            return;
        const QByteArray bytes = cluster.snapshot().toJson(cluster.recordingFolder());
        if (bytes == snapshotted)
            return;
        // Tried again at the next tick and at the end.
        if (!writeBytesFile(snapshotFile, bytes)) {
            std::fprintf(stderr, "rizive-standin-cluster: cannot write %s\n", qPrintable(snapshotFile));
            return;
        }
        snapshotted = bytes;
    };
    // A test stalls or kills the search service by writing "stalled" or "dead" into <folder>/search-state;
    // anything else (or no file) has it answer.
    const QString searchStateFile = folder + QStringLiteral("/search-state");
    QByteArray searchState;
    const auto followSearchState = [&] {
        QFile file(searchStateFile);
        const QByteArray wanted = file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
        if (wanted == searchState)
            return;
        searchState = wanted;
        cluster.setSearchState(wanted == "stalled"    ? Testing::StandInCluster::SearchState::Stalled
                                   : wanted == "dead" ? Testing::StandInCluster::SearchState::Dead
                                                      : Testing::StandInCluster::SearchState::Answering);
    };
    QTimer poll;
    int ticks = 0;
    QObject::connect(&poll, &QTimer::timeout, &application, [&] {
        if (stopRequested)
            QCoreApplication::quit();
        else
            followSearchState();
        if (!stopRequested && ++ticks % 20 == 0) {
            keepState();
            keepRows();
            keepSnapshot();
        }
    });
    poll.start(100);
    const int status = application.exec();
    keepState();
    keepRows();
    keepSnapshot();
    QFile::remove(folder + QStringLiteral("/ready"));
    return status;
}
