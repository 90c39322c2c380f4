/*
 * Holds validation messages by field and severity in implicitly shared data and turns them to and
 * from JSON, where field ids and severity numbers become texts. The owning record passes its info
 * field id and two lookup functions at construction, and the JSON methods translate ids and keys
 * through them. setInfo and a successful fromJSON mark the info field, and clearInfo removes the
 * mark. Two free functions parse dates with the year tokens YY and UU by rewriting the format for
 * Qt and then shifting the century.
 */
#include "records/mapping/FieldInfoData.h"

namespace Quarn {

class FieldInfoData::FieldInfoDataPrivate : public QSharedData
{
public:
    int infoFieldId = -1;
    KeyOfField keyOfField = nullptr;
    FieldOfKey fieldOfKey = nullptr;
    // Field id to severity number to message.
    QMap<int, QMap<int, QString>> info;
};

namespace FieldInfoDataHelpers {

QString severityText(int severity)
{
    switch (severity) {
    case int(FieldInfoData::Severity::Unknown):
        return QStringLiteral("unknown");
    case int(FieldInfoData::Severity::Error):
        return QStringLiteral("error");
    case int(FieldInfoData::Severity::Warning):
        return QStringLiteral("warning");
    default:
        return QString();
    }
}

FieldInfoData::Severity severityFromText(const QString& text)
{
    if (text == QLatin1String("error"))
        return FieldInfoData::Severity::Error;
    if (text == QLatin1String("warning"))
        return FieldInfoData::Severity::Warning;
    // The comparison is case-sensitive, and a text that matches neither word becomes Unknown
    // instead of being refused.
    return FieldInfoData::Severity::Unknown;
}

// The limits of the two-digit-year rules.
QDate withCentury(const QDate& date, const QString& format)
{
    if (!date.isValid())
        return date;
    // Qt places a plain yy year in 1900 to 1999. With YY, 12 arrives as 1912 and moves to 2012
    // while 75 stays 1975; with UU, 75 moves to 2075 as well.
    if (format.contains(QLatin1String("YY")))
        return date < QDate(1970, 1, 1) ? date.addYears(100) : date;
    if (format.contains(QLatin1String("UU")))
        return date.addYears(100);
    return date;
}

QString plainFormat(const QString& format)
{
    // Qt has no YY or UU token, so the one found becomes yy for parsing. Callers still pass the
    // original format to withCentury, because the rewritten one no longer tells which rule
    // applies.
    if (format.contains(QLatin1String("YY")))
        return QString(format).replace(QLatin1String("YY"), QLatin1String("yy"));
    if (format.contains(QLatin1String("UU")))
        return QString(format).replace(QLatin1String("UU"), QLatin1String("yy"));
    return format;
}

} // namespace FieldInfoDataHelpers

FieldInfoData::FieldInfoData(int infoFieldId, KeyOfField keyOfField, FieldOfKey fieldOfKey)
    : d(new FieldInfoDataPrivate)
{
    d->infoFieldId = infoFieldId;
    d->keyOfField = keyOfField;
    d->fieldOfKey = fieldOfKey;
}
// Defaulted here, where FieldInfoDataPrivate is complete, since QSharedDataPointer needs the full
// type to copy and delete it.
FieldInfoData::FieldInfoData(const FieldInfoData& other) = default;
FieldInfoData& FieldInfoData::operator=(const FieldInfoData& other) = default;
FieldInfoData::~FieldInfoData() = default;

int FieldInfoData::infoFieldId() const
{
    return d->infoFieldId;
}

QString FieldInfoData::keyInTable(const char* const* keys, int count, int field)
{
    // An id outside 0 to count - 1 gives a null string instead of a read past the table.
    return field >= 0 && field < count ? QString::fromLatin1(keys[field]) : QString();
}

int FieldInfoData::fieldInTable(const char* const* keys, int count, const QString& key)
{
    for (int field = 0; field < count; ++field) {
        if (key == QLatin1String(keys[field]))
            return field;
    }
    return -1;
}

void FieldInfoData::insertInfoJSON(QVariantMap& map, int flags) const
{
    // The qualified call bypasses virtual dispatch. An owning record's toJSON calls
    // insertInfoJSON, so a plain toJSON here would recurse without end.
    const QVariantMap info = FieldInfoData::toJSON(flags).toMap();
    for (auto entry = info.cbegin(); entry != info.cend(); ++entry)
        map.insert(entry.key(), entry.value());
}

QVariant FieldInfoData::toJSON(int flags) const
{
    if (!writesField(flags, d->infoFieldId))
        return QVariantMap();
    QVariantMap fields;
    for (auto field = d->info.cbegin(); field != d->info.cend(); ++field) {
        QVariantMap messages;
        for (auto message = field->cbegin(); message != field->cend(); ++message)
            messages.insert(FieldInfoDataHelpers::severityText(message.key()), message.value());
        fields.insert(d->keyOfField(field.key()), messages);
    }
    QVariantMap map;
    map.insert(d->keyOfField(d->infoFieldId), fields);
    return map;
}

bool FieldInfoData::fromJSON(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    clearInfo();
    const auto entry = map.constFind(d->keyOfField(d->infoFieldId));
    if (entry == map.constEnd())
        return false;
    const QVariantMap fields = entry->toMap();
    for (auto field = fields.cbegin(); field != fields.cend(); ++field) {
        const int fieldId = d->fieldOfKey(field.key());
        const QVariantMap messages = field->toMap();
        for (auto message = messages.cbegin(); message != messages.cend(); ++message)
            d->info[fieldId][int(FieldInfoDataHelpers::severityFromText(message.key()))] = message->toString();
    }
    markFieldSet(d->infoFieldId);
    return true;
}

void FieldInfoData::setInfo(int fieldId, Severity severity, const QString& message)
{
    d->info[fieldId][int(severity)] = message;
    markFieldSet(d->infoFieldId);
}

void FieldInfoData::clearInfo()
{
    // Tested through constData because a non-const access detaches, which would copy shared data
    // even with nothing to clear.
    if (!d.constData()->info.isEmpty())
        d->info.clear();
    unmarkFieldSet(d->infoFieldId);
}

QList<int> FieldInfoData::fieldsWithInfo(Severity severity) const
{
    QList<int> fields;
    for (auto field = d->info.cbegin(); field != d->info.cend(); ++field) {
        if (field->contains(int(severity)))
            fields.append(field.key());
    }
    return fields;
}

QString FieldInfoData::info(int fieldId, Severity severity) const
{
    // value() supplies an empty default at both levels, so asking for a missing field adds no
    // entry.
    return d->info.value(fieldId).value(int(severity));
}

bool FieldInfoData::hasInfo() const
{
    return !d->info.isEmpty();
}

QDate parseDateWithCentury(const QString& text, const QString& format)
{
    const QDate date = QDate::fromString(text, FieldInfoDataHelpers::plainFormat(format));
    return FieldInfoDataHelpers::withCentury(date, format);
}

QDateTime parseDateTimeWithCentury(const QString& text, const QString& format)
{
    QDateTime time = QDateTime::fromString(text, FieldInfoDataHelpers::plainFormat(format));
    // Only the date moves to the other century; the time of day stays.
    if (time.isValid())
        time.setDate(FieldInfoDataHelpers::withCentury(time.date(), format));
    return time;
}

} // namespace Quarn
