/*
 * Sends the requests of the automation service through the GET and PUT helpers of the base client
 * and turns the replies into values. Each request method makes its last-error object first and
 * hands it to the helper, whose false result means failure.
 */
#include "services/automation/SimpleJSONClient.h"

#include "records/json/JsonText.h"

namespace Automation {

SimpleJSONClient::SimpleJSONClient(const QHostAddress& address, const QString& user, const QString& password)
    : Quarn::JSONClient(Quarn::Service::Automation, address, qMakePair(user, password))
{}

SimpleJSONClient::~SimpleJSONClient() = default;

QList<AutomationExternalTemplateDescription> SimpleJSONClient::getExternalTemplates()
{
    Util::JSONClientLastError lastError(this);
    QByteArray reply;
    if (!doGetSimple(QStringLiteral("/templates/external"), &lastError, reply))
        return {};
    return AutomationExternalTemplateDescription::listFromJSON(jsonToVariant(reply));
}

bool SimpleJSONClient::checkVersion()
{
    Util::JSONClientLastError lastError(this);
    QByteArray reply;
    return doGetSimple(QStringLiteral("/version"), &lastError, reply);
}

QUuid SimpleJSONClient::triggerExternalTemplate(const AutomationExternalTemplateDescription& description,
                                                const QVariant& data)
{
    Util::JSONClientLastError lastError(this);
    const QString path
        = QStringLiteral("/templates/external/%1/trigger").arg(description.uuid().toString(QUuid::WithoutBraces));
    // A default-constructed variant counts as null too, so a caller without data can pass one.
    const QByteArray body = data.isNull() ? QByteArray() : variantToJson(data);
    QByteArray reply;
    if (!doPut(path, &lastError, body, reply))
        return QUuid();
    // Reply text that does not parse as a uuid gives the null QUuid, the same value as the failed
    // request above.
    return QUuid(jsonToVariant(reply).toString());
}

} // namespace Automation
