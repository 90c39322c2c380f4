/*
 * Turns the calling thread's last service error into a sentence for the user. withLastFailure asks
 * lastFailureExplained for the reason, which prefers a short text from the service and falls back
 * on words chosen by HTTP status; withReason then joins reason and sentence. Apart from the status
 * functions and withReason, the result depends on the thread's last error, so call these on the
 * thread that made the request and before it makes another.
 */
#include "services/json/FailureWords.h"

#include "services/ServicesLogging.h"
#include "services/json/JSONClient.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace Services {

// Status 0 (no answer) and the 5xx range fall outside the first two tests and so count as passing:
// 404 and 422 are final, 0 and 503 are not.
bool isPermanentRefusal(int status)
{
    return status >= 400 && status < 500 && status != 401 && status != 403 && status != 408 && status != 429;
}

QString failureInWords(int status, bool timedOut)
{
    const auto words = [](const char* text) { return QCoreApplication::translate("Services::FailureWords", text); };
    // Tested before the switch, because a time-out may come with status 0, which would otherwise
    // read as an unreachable server.
    if (timedOut || status == 408)
        return words("the server did not answer in time");
    switch (status) {
    case 0:
        return words("the server could not be reached");
    case 400:
    case 422:
        return words("the server did not accept the value");
    case 401:
        return words("the server did not accept your login");
    case 403:
        return words("you are not allowed to change it");
    case 404:
    case 410:
        return words("the server no longer has it");
    case 409:
    case 412:
        return words("it was changed elsewhere in the meantime");
    case 413:
        return words("it is too large for the server");
    case 429:
    case 503:
        return words("the server is busy");
    default:
        break;
    }
    // Statuses without words of their own show their number: 502 gives "the server failed (error
    // 502)", 418 gives "the server refused it (error 418)".
    if (status >= 500)
        return QCoreApplication::translate("Services::FailureWords", "the server failed (error %1)").arg(status);
    return QCoreApplication::translate("Services::FailureWords", "the server refused it (error %1)").arg(status);
}

QString lastFailureInWords()
{
    if (!Util::JSONClient::hasLastError())
        return QString();
    // A check that refused to send it: the program's own reason is no user's.
    if (!Util::JSONClient::lastErrorIsRequestFailure())
        return QCoreApplication::translate("Services::FailureWords", "the program could not send it");
    return failureInWords(Util::JSONClient::lastHttpStatus(), Util::JSONClient::lastTimedOut());
}

QString lastFailureExplained()
{
    QString details = Util::JSONClient::lastErrorServiceDetails().simplified();
    // A record's words are its message.
    const QJsonObject record = QJsonDocument::fromJson(details.toUtf8()).object();
    // An object with a "details" member normally arrives here already reduced to that member, so
    // this loop serves the others: {"code":7,"error":"disk full"} gives "disk full". The first key
    // holding a string wins, even if that string is empty.
    for (const char* key : {"message", "error", "details"})
        if (record.value(QLatin1String(key)).isString()) {
            details = record.value(QLatin1String(key)).toString().simplified();
            break;
        }
    // The service's own words, when it gave a short text and not a page or a record.
    const bool page = details.startsWith(QLatin1String("<!"), Qt::CaseInsensitive)
        || details.startsWith(QLatin1String("<html"), Qt::CaseInsensitive);
    const bool structured = details.startsWith(QLatin1Char('{')) || details.startsWith(QLatin1Char('['));
    // An object without a usable message still starts with a brace here, so it falls through to
    // the words for its status.
    if (!details.isEmpty() && details.size() <= 300 && !page && !structured)
        return details;
    return lastFailureInWords();
}

QString withLastFailure(const QString& sentence)
{
    const QString words = lastFailureExplained();
    if (words.isEmpty())
        return sentence;
    qCWarning(lcServicesJson).noquote() << "withLastFailure:" << sentence << "-"
                                        << Util::JSONClient::lastErrorMessage();
    return withReason(sentence, words);
}

// Drops one closing full stop from both parts, so that the pattern's own is the only one: "It
// failed." with "disk full." gives "It failed: disk full."
QString withReason(const QString& sentence, const QString& reason)
{
    QString why = reason.trimmed();
    if (why.endsWith(QLatin1Char('.')))
        why.chop(1);
    if (why.isEmpty())
        return sentence;
    QString text = sentence.trimmed();
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    // One arg call fills both places, so a "%2" inside the sentence is not mistaken for a place
    // marker.
    return QCoreApplication::translate("Services::FailureWords", "%1: %2.").arg(text, why);
}

} // namespace Services
