#include "testing/services/StandInMetadataService.h"

#include <QtCore/QDataStream>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>

namespace Testing {

StandInMetadataService::StandInMetadataService() = default;

StandInMetadataService::~StandInMetadataService() = default;

QHostAddress StandInMetadataService::address() const
{
    return QHostAddress(QHostAddress::LocalHost);
}

quint16 StandInMetadataService::port() const
{
    return m_service.port();
}

StandInService& StandInMetadataService::service()
{
    return m_service;
}

QByteArray StandInMetadataService::encode(const QVariant& value, Body body)
{
    if (body == Body::QVariant) {
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_DefaultCompiledVersion);
        stream << value;
        return bytes;
    }
    const QJsonValue json = QJsonValue::fromVariant(value);
    if (json.isObject())
        return QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact);
    if (json.isArray())
        return QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact);
    // A bare value: wrap it in an array and take the brackets off.
    QByteArray text = QJsonDocument(QJsonArray{json}).toJson(QJsonDocument::Compact);
    return text.mid(1, text.size() - 2);
}

StandInRoute StandInMetadataService::answer(const QByteArray& method, const QString& path, const QVariant& value,
                                            Body body, int status)
{
    const QByteArray type
        = body == Body::QVariant ? QByteArray("application/x-qvariant") : QByteArray("application/json");
    return answerBytes(method, path, status, encode(value, body), type);
}

StandInRoute StandInMetadataService::answerBytes(const QByteArray& method, const QString& path, int status,
                                                 const QByteArray& bytes, const QByteArray& contentType)
{
    return m_service.route(method, path).reply(status, bytes, contentType);
}

QList<StandInRequest> StandInMetadataService::requests() const
{
    return m_service.requests();
}

int StandInMetadataService::requestCount() const
{
    return m_service.requestCount();
}

StandInRequest StandInMetadataService::lastRequest() const
{
    const QList<StandInRequest> all = m_service.requests();
    return all.isEmpty() ? StandInRequest() : all.last();
}

void StandInMetadataService::clear()
{
    m_service.clearRoutes();
    m_service.clearRequests();
}

} // namespace Testing
