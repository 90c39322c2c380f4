#pragma once

#include "records/base/SystemData.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QSharedDataPointer>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

namespace Quarn {

// The base of the metadata mapping records: for each field of the owning record at most one message
// per severity, filled by validation and carried in the JSON form under the key of one field of the
// owning record ("info"), whose mark says whether the messages are to be sent.
class FieldInfoData : public SystemData
{
public:
    // The numbers and texts travel in JSON.
    enum class Severity { Unknown = 0, Error = 1, Warning = 2 };

    using KeyOfField = QString (*)(int fieldId);
    // -1 for a key of no field.
    using FieldOfKey = int (*)(const QString& key);

    FieldInfoData(int infoFieldId, KeyOfField keyOfField, FieldOfKey fieldOfKey);
    FieldInfoData(const FieldInfoData& other);
    FieldInfoData& operator=(const FieldInfoData& other);
    ~FieldInfoData() override;

    // A map with the one entry of the info field (an empty map when ChangesOnly is given and the
    // info is not marked).
    QVariant toJSON(int flags = 0) const override;
    // Replaces the info by the entry of the info field; false when the map has none, leaving the
    // info empty and unmarked.
    bool fromJSON(const QVariant& value) override;

    // Replaces an earlier message of the same field and severity; marks the info.
    void setInfo(int fieldId, Severity severity, const QString& message);
    // Empties the info and removes its mark.
    void clearInfo();
    // Ascending.
    QList<int> fieldsWithInfo(Severity severity) const;
    // The message of a field and severity; empty when there is none.
    QString info(int fieldId, Severity severity) const;
    bool hasInfo() const;

    int infoFieldId() const;

protected:
    // The owning records' name tables: keys[field] is the JSON key of a field id below count.
    static QString keyInTable(const char* const* keys, int count, int field);
    static int fieldInTable(const char* const* keys, int count, const QString& key);
    // Adds the info entry of toJSON(flags) to an owning record's map.
    void insertInfoJSON(QVariantMap& map, int flags) const;

private:
    class FieldInfoDataPrivate;
    QSharedDataPointer<FieldInfoDataPrivate> d;
};

// QDate::fromString with two-digit-year tokens: "YY" reads 70 to 99 as 1970 to 1999 and 00 to 69 as
// 2000 to 2069; "UU" reads every two-digit year as 2000 to 2099. Other formats read unchanged.
QDate parseDateWithCentury(const QString& text, const QString& format);
// The same for QDateTime::fromString, in local time.
QDateTime parseDateTimeWithCentury(const QString& text, const QString& format);

} // namespace Quarn
