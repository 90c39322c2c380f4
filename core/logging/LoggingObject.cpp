#include "core/logging/LoggingObject.h"

LoggingObject::LoggingObject(const QString& name, const QString& subName)
{
    LoggingObject::setLogName(name, subName);
}

LoggingObject::~LoggingObject() = default;

void LoggingObject::setLogName(const QString& name, const QString& subName)
{
    m_name = name;
    m_subName = subName;
    m_prefix = name + QStringLiteral(": ");
    if (!subName.isEmpty())
        m_prefix += subName + QLatin1Char(':');
}

QDebug LoggingObject::withPrefix(QDebug stream) const
{
    stream.noquote();
    if (!m_name.isEmpty() || !m_subName.isEmpty())
        stream << m_prefix.trimmed();
    return stream;
}

QDebug LoggingObject::debug() const
{
    return withPrefix(qDebug());
}

QDebug LoggingObject::info() const
{
    return withPrefix(qInfo());
}

QDebug LoggingObject::warning() const
{
    return withPrefix(qWarning());
}

void LoggingObject::info(const QString& text, quint32 errorCode) const
{
    if (errorCode != 0)
        info() << text << QStringLiteral("(error=0x%1)").arg(errorCode, 8, 16, QLatin1Char('0'));
    else
        info() << text;
}
