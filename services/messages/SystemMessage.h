#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QMetaType>
#include <QtCore/QSharedDataPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>

// A system message: a subject ("clip:metadata:updated"), a payload and the origin of the client that
// published it (empty on messages made here). Valid when the subject is not empty.
class SystemMessage
{
public:
    SystemMessage();
    SystemMessage(const QString& subject, const QVariant& value);
    SystemMessage(const QString& subject, const QVariant& value, const QString& origin);
    SystemMessage(const SystemMessage& other);
    SystemMessage& operator=(const SystemMessage& other);
    ~SystemMessage();

    QString subject() const;
    QVariant value() const;
    QString origin() const;
    bool isValid() const;

    // The body on the wire: compact JSON of one object with "key", "value" when the value is valid,
    // and "origin": the message's own when not empty, else the default, both trimmed; none when both
    // are empty.
    QByteArray toJson(const QString& defaultOrigin) const;
    // A body read back; invalid when it is not a JSON object or has no (or an empty) "key".
    static SystemMessage fromJson(const QByteArray& body);

private:
    class SystemMessagePrivate;
    QSharedDataPointer<SystemMessagePrivate> d;
};

Q_DECLARE_METATYPE(SystemMessage)
