#pragma once

// The quick-search peer shared by the search benchmarks: the seeded clips of the test database, the
// search thread's time to its first page, and curl making the same POST and GET.

#include "records/custom/CustomMetaDataConfigurationData.h"
#include "records/user/UserData.h"
#include "search/description/Description.h"
#include "search/thread/SearchThread.h"
#include "services/metadata/QuarnAPI.h"
#include "testing/peers/Peers.h"
#include "testing/services/ServicePlacement.h"
#include "testing/services/StandInSearchService.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace SearchBench {

inline const QString benchWord = QStringLiteral("seeded");

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

inline int seededClips(const Testing::PeerAddress& database)
{
    int count = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("bench-count"));
        db.setHostName(database.host);
        db.setPort(database.port);
        db.setUserName(database.user);
        db.setPassword(database.password);
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(
                    QStringLiteral("SELECT COUNT(*) FROM corvanel.clip_meta_data WHERE clipname LIKE 'seeded %'"))
                && query.next())
                count = query.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-count"));
    return count;
}

// Milliseconds from addSearch to the first page taken; -1 on failure.
inline double runThread(int* hits)
{
    Search::Thread thread;
    thread.setPaged(true);
    Quarn::UserData user;
    user.setUsername(QStringLiteral("ann"));
    user.setPassword(QStringLiteral("pw"));
    thread.setUser(user);
    QEventLoop loop;
    QElapsedTimer timer;
    double elapsed = -1;
    QUuid wanted;
    QObject::connect(&thread, &Search::Thread::searchCreated, &loop, [&](const QUuid& cache, int) {
        if (cache.isNull()) {
            loop.quit();
            return;
        }
        Search::RangeRequest request;
        request.requestId = wanted = QUuid::createUuid();
        request.cacheId = cache;
        request.sort.fixedField = Search::CLIPNAME;
        request.count = 100;
        thread.addRequest(request);
    });
    QObject::connect(&thread, &Search::Thread::rangeRequestCompleted, &loop, [&](const QUuid& id) {
        const Search::ResultPage page = thread.takeRange();
        if (id == wanted) {
            elapsed = timer.nsecsElapsed() / 1e6;
            *hits = page.results.size();
            loop.quit();
        }
    });
    QObject::connect(&thread, &Search::Thread::rangeRequestFailed, &loop, [&](const QUuid&) { loop.quit(); });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    timer.start();
    thread.addSearch(Search::Description(benchWord, Quarn::CustomMetaDataConfigurationData()));
    loop.exec();
    return elapsed;
}

inline QByteArray runCurlOnce(const QStringList& arguments, bool* ok)
{
    QProcess curl;
    curl.start(QStringLiteral("curl"), arguments);
    *ok = curl.waitForFinished(60000) && curl.exitCode() == 0;
    return curl.readAllStandardOutput();
}

// Milliseconds of curl's POST and GET; -1 on failure.
inline double runCurl(quint16 port, const QByteArray& body)
{
    const QString base = QStringLiteral("http://127.0.0.1:%1/search/cached").arg(port);
    const QStringList common{QStringLiteral("-s"), QStringLiteral("-f"), QStringLiteral("-u"), QStringLiteral("ann:pw"),
                             QStringLiteral("-H"), QStringLiteral("X-Quarn-User: ann"), QStringLiteral("-H"),
                             QStringLiteral("Accept: application/json"),
                             // Like our client, the stand-in knows no "100 Continue": curl would wait for it.
                             QStringLiteral("-H"), QStringLiteral("Expect:")};
    QElapsedTimer timer;
    timer.start();
    bool ok = false;
    const QByteArray created
        = runCurlOnce(common
                          + QStringList{QStringLiteral("-H"), QStringLiteral("Content-Type: application/json"),
                                        QStringLiteral("--data-binary"), QString::fromUtf8(body), base},
                      &ok);
    if (!ok)
        return -1;
    const QString cache = QJsonDocument::fromJson(created).object().value(QStringLiteral("cache_id")).toString();
    const QByteArray page = runCurlOnce(
        common
            + QStringList{base + QLatin1Char('/') + cache
                          + QStringLiteral(
                              "?sort_order=ascending&sort_by=CLIPNAME&max_results=100&wait_for_results=true")},
        &ok);
    if (!ok || QJsonDocument::fromJson(page).object().value(QStringLiteral("range")).toInt() != 100)
        return -1;
    return timer.nsecsElapsed() / 1e6;
}

// Makes sure the database holds at least `assets` seeded clips; their number (at least `assets`), or -1
// with the reason printed.
inline int seedQuickSearchClips(const Testing::PeerAddress& database, int assets)
{
    const int present = seededClips(database);
    if (present < 0) {
        std::fprintf(stderr, "cannot count the clips of the database\n");
        return -1;
    }
    if (present < assets) {
        std::printf("seeding %d clips...\n", assets - present);
        std::fflush(stdout);
        QString error;
        if (!Testing::StandInSearchService::seedClips(database, assets - present, benchWord, &error)) {
            std::fprintf(stderr, "seeding failed: %s\n", qPrintable(error));
            return -1;
        }
    }
    return qMax(present, assets);
}

// The stand-in search service where this process's search clients find it while this object lives, as
// user "ann".
struct QuickSearchStandInUse
{
    explicit QuickSearchStandInUse(const Testing::StandInSearchService& standIn)
        : placement(Quarn::Service::Search, standIn)
    {
        QuarnAPI::setCredentials(QStringLiteral("ann"), QStringLiteral("pw"));
        QuarnAPI::setTimeout(60);
    }

    const Testing::ServicePlacement placement;
};

// The options --assets N and --rounds R of the search benchmarks, where given.
inline void readQuickSearchOptions(const QStringList& args, int* assets, int* rounds)
{
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--assets"))
            *assets = args.at(i + 1).toInt();
        else if (args.at(i) == QLatin1String("--rounds"))
            *rounds = qMax(1, args.at(i + 1).toInt());
    }
}

} // namespace SearchBench
