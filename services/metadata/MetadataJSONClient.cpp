#include "services/metadata/MetadataJSONClient.h"

#include "records/json/JsonText.h"
#include "services/ServicesConfig.h"
#include "services/ServicesLogging.h"

#include <QtCore/QUrl>
#include <QtCore/QVariantMap>

namespace Metadata {

JSONClient::JSONClient()
    : JSONClient(qMakePair(QString(), QString()))
{}

JSONClient::JSONClient(const QPair<QString, QString>& credentials)
    : Quarn::JSONClient(Quarn::Service::Metadata, credentials)
{}

JSONClient::JSONClient(const QHostAddress& address, const QPair<QString, QString>& credentials)
    : Quarn::JSONClient(Quarn::Service::Metadata, address, credentials)
{}

JSONClient::~JSONClient() = default;

QString JSONClient::variantAccept() const
{
    return prefersQVariant() ? Services::qvariantContentType : QString();
}

bool JSONClient::doDeleteChecked(const QString& path, Util::JSONClientLastError* lastError)
{
    QByteArray reply;
    if (!doDeleteWithData(path, lastError, QByteArray(), reply))
        return false;
    const QVariantMap items = jsonToVariant(reply).toMap();
    QString failures;
    bool failed = false;
    for (auto item = items.constBegin(); item != items.constEnd(); ++item) {
        const QVariantMap result = item.value().toMap();
        if (result.contains(QStringLiteral("error"))) {
            failed = true;
            failures += result.value(QStringLiteral("error")).toString();
        }
    }
    if (failed && lastError)
        lastError->recordMessage(failures);
    return !failed;
}

QString encodedQueryValue(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace Metadata
