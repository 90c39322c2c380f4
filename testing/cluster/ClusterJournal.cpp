#include "testing/cluster/ClusterJournal.h"

#include "testing/standin/StandInService.h"

#include <QtCore/QDebug>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSaveFile>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

namespace Testing::ClusterJournal {

namespace {

// A replayed request that gets no answer in this time is given up, so that a start never hangs.
constexpr int replayTimeoutMs = 10000;

// The headers a route may read; the connection's own (length, keep-alive) are made again.
bool keptJournalHeader(const QByteArray& name)
{
    // Header names are compared without regard to case: "Content-Type" is kept, "Connection" is
    // dropped.
    const QByteArray lower = name.toLower();
    return lower == "content-type" || lower == "accept" || lower.startsWith("x-quarn-");
}

} // namespace

bool changesState(const StandInRequest& request)
{
    return request.method != "GET" && request.method != "HEAD";
}

bool write(const QString& path, const QList<StandInRequest>& requests, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    for (const StandInRequest& request : requests) {
        if (!changesState(request))
            continue;
        QJsonArray headers;
        for (const auto& header : request.headers) {
            if (keptJournalHeader(header.first))
                headers.append(QJsonArray{QString::fromLatin1(header.first), QString::fromLatin1(header.second)});
        }
        const QJsonObject line{{QStringLiteral("method"), QString::fromLatin1(request.method)},
                               {QStringLiteral("target"), QString::fromLatin1(request.target)},
                               {QStringLiteral("headers"), headers},
                               {QStringLiteral("body"), QString::fromLatin1(request.body.toBase64())}};
        // Compact JSON holds no line break, and one inside a string is escaped, so readLine() in
        // replay() gets a whole request each time.
        file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
    }
    // A write that failed in the loop shows up here: QSaveFile remembers it, and commit() then
    // returns false and leaves an older journal as it was.
    if (!file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool replay(const QString& path, const StandInService& service, QString* error)
{
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    QNetworkAccessManager network;
    int lineNumber = 0;
    while (!file.atEnd()) {
        const QByteArray text = file.readLine().trimmed();
        ++lineNumber;
        if (text.isEmpty())
            continue;
        // A line that does not parse gives an empty object and so an empty method, which the test
        // below skips.
        const QJsonObject line = QJsonDocument::fromJson(text).object();
        const QByteArray method = line.value(QStringLiteral("method")).toString().toLatin1();
        const QByteArray target = line.value(QStringLiteral("target")).toString().toLatin1();
        if (method.isEmpty() || !target.startsWith('/')) {
            qWarning().noquote() << "ClusterJournal::replay: skipping line" << lineNumber << "of" << path
                                 << "that is no request";
            continue;
        }
        // The target is appended as text, so a query in it stays part of the URL.
        QNetworkRequest request(QUrl(service.url().toString() + QString::fromLatin1(target), QUrl::TolerantMode));
        for (const QJsonValue& header : line.value(QStringLiteral("headers")).toArray()) {
            const QJsonArray pair = header.toArray();
            request.setRawHeader(pair.at(0).toString().toLatin1(), pair.at(1).toString().toLatin1());
        }
        const QByteArray body = QByteArray::fromBase64(line.value(QStringLiteral("body")).toString().toLatin1());
        QNetworkReply* reply = network.sendCustomRequest(request, method, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(replayTimeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
        // Read before abort(), which would finish a request that timed out and make it look
        // answered.
        const bool answered = reply->isFinished();
        // Connection and proxy errors are numbered below ContentAccessDenied: a refused connection
        // ends the replay, while a 404 lets it go on with the next line.
        const QNetworkReply::NetworkError failure = reply->error();
        const QString reason = reply->errorString();
        reply->abort();
        reply->deleteLater();
        // A refusal (4xx, 5xx) is the service's answer, as it was the first time; no answer is no service.
        if (!answered || (failure != QNetworkReply::NoError && failure < QNetworkReply::ContentAccessDenied)) {
            *error = QStringLiteral("replaying line %1 of %2: %3").arg(lineNumber).arg(path, reason);
            return false;
        }
    }
    return true;
}

} // namespace Testing::ClusterJournal
