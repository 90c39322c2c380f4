#include "records/base/SystemData.h"

#include "records/RecordsLogging.h"

#include <QtCore/QDebug>
#include <QtCore/QStringMatcher>

namespace Quarn {

SystemData::~SystemData() = default;

void SystemData::clearChildMarks()
{}

void SystemData::markFieldSet(int id)
{
    if (id >= 0 && id < 64)
        m_fieldBits |= quint64(1) << id;
    else
        m_otherFields.insert(id);
}

void SystemData::unmarkFieldSet(int id)
{
    if (id >= 0 && id < 64)
        m_fieldBits &= ~(quint64(1) << id);
    else
        m_otherFields.remove(id);
}

bool SystemData::isFieldSet(int id) const
{
    if (id >= 0 && id < 64)
        return m_fieldBits & (quint64(1) << id);
    return m_otherFields.contains(id);
}

QSet<int> SystemData::setFields() const
{
    QSet<int> fields = m_otherFields;
    for (int id = 0; id < 64; ++id) {
        if (m_fieldBits & (quint64(1) << id))
            fields.insert(id);
    }
    return fields;
}

bool SystemData::hasSetFields() const
{
    return m_fieldBits != 0 || !m_otherFields.isEmpty() || !m_customKeys.isEmpty();
}

void SystemData::clearSetFields()
{
    m_fieldBits = 0;
    m_otherFields.clear();
    m_customKeys.clear();
    clearChildMarks();
}

void SystemData::markCustomKeySet(const QString& key)
{
    m_customKeys.insert(key);
}

void SystemData::unmarkCustomKeySet(const QString& key)
{
    m_customKeys.remove(key);
}

bool SystemData::isCustomKeySet(const QString& key) const
{
    return m_customKeys.contains(key);
}

QSet<QString> SystemData::setCustomKeys() const
{
    return m_customKeys;
}

int SystemData::intFromJSON(const QVariantMap& map, const QString& key)
{
    const auto it = map.constFind(key);
    if (it == map.constEnd())
        return -1;
    bool ok = false;
    const int value = it->toInt(&ok);
    return ok ? value : -1;
}

bool SystemData::isNullText(const QString& text)
{
    // Every text of a record passes here: the length rules out most before any comparison.
    switch (text.size()) {
    case 0:
        return true;
    case 3:
        return text.compare(QLatin1String("nan"), Qt::CaseInsensitive) == 0;
    case 4:
        return text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0;
    default:
        break;
    }
    static const QStringMatcher undefined(QStringLiteral("undefined"), Qt::CaseInsensitive);
    return text.size() >= undefined.pattern().size() && undefined.indexIn(text) >= 0;
}

QDateTime SystemData::dateTimeFromJSON(const QString& text, bool* ok)
{
    const QDateTime time = QDateTime::fromString(text, Qt::ISODate);
    const bool failed = !time.isValid() && !text.isEmpty();
    if (failed)
        qCDebug(Records::lcJson) << "invalid date string:" << Records::quoted(text);
    if (ok)
        *ok = !failed;
    return time;
}

QVariant SystemData::dateTimeToJSON(const QDateTime& time)
{
    if (!time.isValid())
        return QVariant();
    return time.toUTC().toString(Qt::ISODate);
}

QVariant SystemData::idToJSON(int id)
{
    return id > 0 ? QVariant(id) : QVariant();
}

QVariant SystemData::textToJSON(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace Quarn
