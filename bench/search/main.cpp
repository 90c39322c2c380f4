// Two figures of the search engine, each against a named peer in the same run:
//
// 1. The time from Search::Thread::addSearch of a one-word quick search to the first page of 100 hits
//    taken from the thread (paged mode, the program's serialised-variant transport), against curl making
//    the same POST "/search/cached" and GET "/search/cached/<id>?..." (the cache id read from the first
//    reply), both against the stand-in search service over --assets clips in the MariaDB server of
//    testing/peers (seeded with synthetic clips when there are fewer). Target: under 1 s and within 1.5x
//    of curl's time.
// 2. A page of 1 000 hits with their clip records decoded by Search::ResultPage::fromJSON (after the JSON
//    parse the client does), against a plain QJsonDocument parse of the same body. Target: within 3x.
//
//   search_bench [--assets N] [--rounds R]
// Needs the environment of testing/peers/start-all for the first figure.

#include "QuickSearchPeer.h"
#include "records/clip/ClipData.h"
#include "records/json/JsonText.h"
#include "records/user/UserData.h"
#include "search/client/SearchJSONClient.h"
#include "search/thread/SearchThread.h"
#include "services/discovery/ServiceLocations.h"
#include "services/metadata/QuarnAPI.h"
#include "testing/services/StandInSearchService.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLoggingCategory>
#include <QtCore/QProcess>
#include <QtCore/QTimer>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace SearchBench;

QByteArray thousandHitPage()
{
    QVariantList hits;
    for (int i = 1; i <= 1000; ++i) {
        Quarn::ClipData clip;
        clip.setClipID(i);
        clip.assetData().setAssetID(100000 + i);
        clip.assetData().setComment(QStringLiteral("synthetic clip %1").arg(i));
        clip.metadata().setClipName(QStringLiteral("seeded %1").arg(i));
        clip.metadata().setScene(QStringLiteral("scene %1").arg(i % 100));
        clip.metadata().setTake(QString::number(i % 10));
        clip.metadata().setCaptured(QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC));
        clip.capture().setCaptureID(200000 + i);
        clip.capture().setProject(QStringLiteral("project"));
        clip.capture().setTape(QStringLiteral("tape %1").arg(i % 20));
        hits.append(QVariantMap{{QStringLiteral("clip_id"), i},
                                {QStringLiteral("capture_id"), 200000 + i},
                                {QStringLiteral("data"), clip.toJSON()},
                                {QStringLiteral("name"), clip.metadata().clipName()}});
    }
    return variantToJson(QVariantMap{{QStringLiteral("cache_id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                     {QStringLiteral("complete"), true},
                                     {QStringLiteral("total"), 100000},
                                     {QStringLiteral("start"), 0},
                                     {QStringLiteral("range"), 1000},
                                     {QStringLiteral("results"), hits}});
}

void pageDecoding(int rounds)
{
    const QByteArray body = thousandHitPage();
    std::vector<double> ours;
    std::vector<double> plain;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        Search::ResultPage page;
        page.fromJSON(Util::JSONClient::replyToVariant(body, QString()));
        ours.push_back(timer.nsecsElapsed() / 1e6);
        if (page.results.size() != 1000) {
            std::fprintf(stderr, "the page holds %d hits\n", int(page.results.size()));
            return;
        }
        timer.restart();
        const QJsonDocument document = QJsonDocument::fromJson(body);
        plain.push_back(timer.nsecsElapsed() / 1e6);
        if (!document.isObject())
            return;
    }
    std::printf("page of 1000 hits (%d bytes): ResultPage::fromJSON %.2f ms, QJsonDocument %.2f ms, ratio %.2f "
                "(target at most 3)\n",
                int(body.size()), median(ours), median(plain), median(ours) / median(plain));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\ndefault.warning=false"));
    int assets = 100000;
    int rounds = 5;
    readQuickSearchOptions(app.arguments(), &assets, &rounds);

    pageDecoding(rounds * 4);

    const Testing::PeerAddress database = Testing::StandInSearchService::databaseFromEnvironment();
    if (!database.isValid()) {
        std::printf("no MariaDB server (RIZIVE_TEST_MYSQL_*): the quick-search figure needs testing/peers/start-all\n");
        return 0;
    }
    const int clips = seedQuickSearchClips(database, assets);
    if (clips < 0)
        return 1;

    Testing::StandInSearchService standIn(database);
    const QuickSearchStandInUse searchUse(standIn);
    const QByteArray body
        = variantToJson(Search::Description(benchWord, Quarn::CustomMetaDataConfigurationData()).root.toJSON(0));

    std::vector<double> ours;
    std::vector<double> theirs;
    for (int round = 0; round < rounds; ++round) {
        int hits = 0;
        ours.push_back(runThread(&hits));
        theirs.push_back(runCurl(standIn.port(), body));
        std::printf("round %d: thread %.0f ms (%d hits on the page), curl %.0f ms\n", round + 1, ours.back(), hits,
                    theirs.back());
        std::fflush(stdout);
        if (ours.back() < 0 || theirs.back() < 0 || hits != 100)
            return 1;
    }
    std::printf("quick search over %d clips to the first page of 100: thread %.0f ms, curl %.0f ms, ratio %.2f "
                "(targets: under 1000 ms, ratio at most 1.5)\n",
                clips, median(ours), median(theirs), median(ours) / median(theirs));
    return 0;
}
