#include "records/mediaspace/PolicyEntry.h"

PolicyEntry::~PolicyEntry() = default;

QVariant PolicyEntry::toJSON() const
{
    QVariantMap map{{nameKey(), m_name}};
    if (m_access != None)
        map.insert(QStringLiteral("access"), m_access == Edit);
    return map;
}

bool PolicyEntry::fromJSON(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    m_name = map.value(nameKey()).toString();
    m_access = map.value(QStringLiteral("access")).toBool() ? Edit : Browse;
    return true;
}

int PolicyEntry::accessFromString(const QString& text)
{
    if (text == QLatin1String("rizive"))
        return Browse;
    if (text == QLatin1String("edit"))
        return Edit;
    return None;
}

QString PolicyEntry::accessToString(int access)
{
    switch (access) {
    case Browse:
        return QStringLiteral("rizive");
    case Edit:
        return QStringLiteral("edit");
    default:
        return QStringLiteral("none");
    }
}
