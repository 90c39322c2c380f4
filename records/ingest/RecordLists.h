#pragma once

#include <QtCore/QList>
#include <QtCore/QVariant>

namespace Ingest {

// The lists of the ingest job records: a JSON list gives one record per element, any other value one
// record; a record whose reader refuses its element is left out.
template <typename T> QList<T> recordsFromJSON(const QVariant& value)
{
    const QVariantList elements = value.userType() == QMetaType::QVariantList ? value.toList() : QVariantList{value};
    QList<T> records;
    for (const QVariant& element : elements) {
        T record;
        if (record.fromJSON(element))
            records.append(record);
    }
    return records;
}

template <typename T> QVariantList recordsToJSON(const QList<T>& records)
{
    QVariantList list;
    for (const T& record : records)
        list.append(record.toJSON());
    return list;
}

} // namespace Ingest
