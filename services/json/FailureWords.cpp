#include "services/json/FailureWords.h"

#include "services/json/JSONClient.h"

#include <QtCore/QCoreApplication>

namespace Services {

bool isPermanentRefusal(int status)
{
    return status >= 400 && status < 500 && status != 401 && status != 403 && status != 408 && status != 429;
}

QString failureInWords(int status, bool timedOut)
{
    const auto words = [](const char* text) { return QCoreApplication::translate("Services::FailureWords", text); };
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
    if (status >= 500)
        return QCoreApplication::translate("Services::FailureWords", "the server failed (error %1)").arg(status);
    return QCoreApplication::translate("Services::FailureWords", "the server refused it (error %1)").arg(status);
}

QString lastFailureInWords()
{
    if (!Util::JSONClient::hasLastError())
        return QString();
    return failureInWords(Util::JSONClient::lastHttpStatus(), Util::JSONClient::lastTimedOut());
}

} // namespace Services
