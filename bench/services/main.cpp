// Requests per second of one clip record fetched through the whole client stack (the metadata
// client's GET, the JSON parse, the clip record) against curl fetching the same URL over one
// kept-alive connection, both from the same stand-in service in one run. Rounds alternate between the
// two; the medians are printed with their ratio (ours / curl).
//
//   services_bench [--requests N] [--rounds R]

#include "core/http/SyncHttp.h"
#include "records/clip/ClipData.h"
#include "services/metadata/MetadataJSONClient.h"
#include "services/metadata/MetadataReads.h"
#include "testing/services/StandInMetadataService.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QLoggingCategory>
#include <QtCore/QProcess>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Requests per second through the client; -1 when a read fails.
double runClient(Metadata::JSONClient& client, int requests)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < requests; ++i) {
        Util::JSONClientLastError lastError(&client);
        const Quarn::ClipData clip
            = Metadata::getRecordById<Quarn::ClipData>(client, QStringLiteral("/clips"), 1, &lastError);
        if (clip.clipID() != 1) {
            std::fprintf(stderr, "read %d failed: %s\n", i, qPrintable(Util::JSONClient::lastErrorMessage()));
            return -1;
        }
    }
    return requests * 1000.0 / std::max<qint64>(1, timer.elapsed());
}

// Requests per second of the blocking HTTP client alone (no service client, no parse): what the
// client stack builds on.
double runSyncHttp(quint16 port, int requests)
{
    SyncHttp http(QStringLiteral("127.0.0.1"), SyncHttp::Scheme::Http, port, Http::TlsPolicy(), QStringLiteral("ann"),
                  QStringLiteral("pw"));
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < requests; ++i) {
        QByteArray reply;
        if (!http.syncGet(QStringLiteral("/clips/1"), reply))
            return -1;
    }
    return requests * 1000.0 / std::max<qint64>(1, timer.elapsed());
}

// Reads per second of the reply alone: JSON parse and clip record, no request.
double runParse(const QByteArray& body, int requests)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < requests; ++i) {
        Quarn::ClipData clip;
        if (!clip.fromJSON(Util::JSONClient::replyToVariant(body, QString())) || clip.clipID() != 1)
            return -1;
    }
    return requests * 1000.0 / std::max<qint64>(1, timer.elapsed());
}

// Requests per second of one curl process fetching the URL `requests` times on one connection.
double runCurl(quint16 port, int requests)
{
    const QString url = QStringLiteral("http://127.0.0.1:%1/clips/1?n=[1-%2]").arg(port).arg(requests);
    QProcess curl;
    QElapsedTimer timer;
    timer.start();
    curl.start(QStringLiteral("curl"),
               {QStringLiteral("-s"), QStringLiteral("-f"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                QStringLiteral("-u"), QStringLiteral("ann:pw"), QStringLiteral("-H"),
                QStringLiteral("X-Quarn-User: ann"), QStringLiteral("-H"),
                QStringLiteral("X-Quarn-Service: services_bench"), url});
    if (!curl.waitForFinished(600000) || curl.exitCode() != 0) {
        std::fprintf(stderr, "curl failed: %s\n", curl.readAllStandardError().constData());
        return -1;
    }
    return requests * 1000.0 / std::max<qint64>(1, timer.elapsed());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The file records of the clip warn about their "mxf" type on every read (a records matter); those
    // lines would time stderr, not the client.
    QLoggingCategory::setFilterRules(
        QStringLiteral("*.debug=false\ndefault.warning=false\ncore.filetype.warning=false"));
    int requests = 10000;
    int rounds = 3;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--requests"))
            requests = args.at(i + 1).toInt();
        else if (args.at(i) == QLatin1String("--rounds"))
            rounds = args.at(i + 1).toInt();
    }

    QFile file(QStringLiteral(RIZIVE_CLIP_JSON));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no clip fixture at %s\n", RIZIVE_CLIP_JSON);
        return 1;
    }
    QByteArray clip = file.readAll();
    // The fixture's clip id becomes 1, the record both sides fetch.
    QVariantMap map = jsonToVariant(clip).toMap();
    map.insert(QStringLiteral("clip_id"), 1);
    clip = variantToJson(map);

    Testing::StandInMetadataService standIn;
    standIn.answerBytes("GET", QStringLiteral("/clips/1"), 200, clip);
    Metadata::JSONClient client(standIn.address(), qMakePair(QStringLiteral("ann"), QStringLiteral("pw")));
    client.setScheme(Util::JSONClient::Scheme::Http);
    client.setExplicitPort(standIn.port());

    std::printf("%d GETs of one clip record (%d bytes of JSON) per round, %d rounds\n", requests, int(clip.size()),
                rounds);
    std::vector<double> ours;
    std::vector<double> theirs;
    std::vector<double> bare;
    std::vector<double> parse;
    for (int round = 0; round < rounds; ++round) {
        ours.push_back(runClient(client, requests));
        theirs.push_back(runCurl(standIn.port(), requests));
        bare.push_back(runSyncHttp(standIn.port(), requests));
        parse.push_back(runParse(clip, requests));
        standIn.service().clearRequests();
        std::printf("round %d: client %.0f req/s, curl %.0f req/s (blocking HTTP client alone %.0f req/s)\n", round + 1,
                    ours.back(), theirs.back(), bare.back());
        if (ours.back() < 0 || theirs.back() < 0)
            return 1;
    }
    const double ourRate = median(ours);
    const double curlRate = median(theirs);
    std::printf("median: client %.0f req/s, curl %.0f req/s, ratio %.2f (target at least 0.70); blocking HTTP "
                "client alone %.0f req/s, ratio %.2f\n",
                ourRate, curlRate, ourRate / curlRate, median(bare), median(bare) / curlRate);
    std::printf("the reply's parse and record alone: %.0f reads/s\n", median(parse));
    return 0;
}
