#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <memory>

namespace Database {

// A small table that maps a numeric id to one value (a codec name, a wrapper name, a media space
// uuid), cached for the life of the process. The lookup objects of LookupTables.h are process-wide and
// serve every thread: the cache is locked, the statements run outside the lock on the calling thread's
// connection. Schema, table and column names are the program's own constants, never outside input.
class KeyValueMap
{
public:
    KeyValueMap(const QString& schema, const QString& table, const QString& idColumn, const QString& valueColumn);
    virtual ~KeyValueMap();

    KeyValueMap(const KeyValueMap&) = delete;
    KeyValueMap& operator=(const KeyValueMap&) = delete;

    // The id of the value, adding a row when the table does not hold it; -1 when adding failed. Sets the
    // flag behind inserted when it added a row and leaves it alone otherwise.
    int idForValue(const QVariant& value, bool* inserted = nullptr);
    // The value of an id; invalid when the id is not above 0, has no row, or the statement failed.
    QVariant valueForId(int id);

private:
    struct KeyValueMapPrivate;
    std::unique_ptr<KeyValueMapPrivate> d;
};

} // namespace Database
