/*
 * Carries a message as shared data and converts it to and from a JSON object. toJson() and
 * fromJson() use the same three keys, but a message without an origin leaves with the sender's
 * default and comes back carrying it.
 */
#include "services/messages/SystemMessage.h"

#include "records/json/JsonText.h"

#include <QtCore/QVariantMap>

// Copies of a message share one block; after construction nothing here writes to it.
class SystemMessage::SystemMessagePrivate : public QSharedData
{
public:
    QString subject;
    QVariant value;
    QString origin;
};

SystemMessage::SystemMessage()
    : d(new SystemMessagePrivate)
{}

SystemMessage::SystemMessage(const QString& subject, const QVariant& value)
    : SystemMessage(subject, value, QString())
{}

SystemMessage::SystemMessage(const QString& subject, const QVariant& value, const QString& origin)
    : d(new SystemMessagePrivate)
{
    d->subject = subject;
    d->value = value;
    d->origin = origin;
}

// Defaulted here, where the private class is complete: QSharedDataPointer needs the full type to
// copy and delete it.
SystemMessage::SystemMessage(const SystemMessage& other) = default;
SystemMessage& SystemMessage::operator=(const SystemMessage& other) = default;
SystemMessage::~SystemMessage() = default;

QString SystemMessage::subject() const
{
    return d->subject;
}

QVariant SystemMessage::value() const
{
    return d->value;
}

QString SystemMessage::origin() const
{
    return d->origin;
}

bool SystemMessage::isValid() const
{
    return !d->subject.isEmpty();
}

QByteArray SystemMessage::toJson(const QString& defaultOrigin) const
{
    QVariantMap object;
    object.insert(QStringLiteral("key"), d->subject);
    // Left out when invalid, so that fromJson() finds no such key and gives an invalid value
    // again.
    if (d->value.isValid())
        object.insert(QStringLiteral("value"), d->value);
    const QString origin = !d->origin.isEmpty() ? d->origin.trimmed() : defaultOrigin.trimmed();
    if (!origin.isEmpty())
        object.insert(QStringLiteral("origin"), origin);
    return variantToJson(object);
}

SystemMessage SystemMessage::fromJson(const QByteArray& body)
{
    const QVariant parsed = jsonToVariant(body);
    if (parsed.userType() != QMetaType::QVariantMap)
        return SystemMessage();
    const QVariantMap object = parsed.toMap();
    if (object.isEmpty())
        return SystemMessage();
    // A missing "key" reads as an empty subject, which isValid() refuses.
    return SystemMessage(object.value(QStringLiteral("key")).toString(), object.value(QStringLiteral("value")),
                         object.value(QStringLiteral("origin")).toString());
}
