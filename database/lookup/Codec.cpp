/*
 * Resolves a wrapper and codec name to a row id once, in the constructor, and afterwards reads
 * both back through the process-wide lookup tables. The id decides the source: above 0 the tables
 * answer, otherwise the stored members do. Copies take over the id and look nothing up themselves.
 */
#include "database/lookup/Codec.h"

#include "database/DatabaseLogging.h"
#include "database/connection/Connection.h"
#include "database/lookup/LookupTables.h"
#include "database/query/Conversions.h"
#include "database/query/Queries.h"

#include <QtCore/QDebug>

namespace Quarn {

struct Codec::CodecPrivate
{
    int id = -1;
    Wrapper wrapper = Wrapper::Other;
    QString name;

    // A resolved codec keeps only its id; its wrapper and name come from the database.
    void copyFrom(const CodecPrivate& other)
    {
        id = other.id;
        if (isPositiveID(id)) {
            wrapper = Wrapper::Other;
            name.clear();
        } else {
            wrapper = other.wrapper;
            name = other.name;
        }
    }
};

Codec::Codec(Wrapper wrapper, const QString& name)
    : d(new CodecPrivate)
{
    d->wrapper = wrapper;
    d->name = name;
    // Wrapper and name are stored before this point, so whichever early return is taken leaves an
    // unresolved codec that can still answer.
    if (!Database::Connection::hasThreadConnection())
        return;

    const int wrapperId = Database::LookupTables::wrapperNames().idForValue(wrapperDisplayName(wrapper).toLower());
    if (!isPositiveID(wrapperId))
        return;
    const QString admin = QStringLiteral("admin");
    // Both columns have to match, since the same codec name can occur under several wrappers; a
    // KeyValueMap searches by a single value and could not tell them apart.
    int id = executeSingleIntResultQuery(
        QStringLiteral("SELECT codec_id FROM admin.codecs WHERE wrapper_id=? AND name=?"), admin, {wrapperId, name});
    if (!isPositiveID(id)) {
        if (!executeInsertQuery(QStringLiteral("INSERT INTO admin.codecs (name, wrapper_id) VALUES ( ?, ? )"), admin,
                                {name, wrapperId}, &id)
            || !isPositiveID(id)) {
            qCWarning(Database::lcLookup) << "Failed to insert codec " << name;
            return;
        }
    }
    d->id = id;
}

Codec::Codec(const Codec& other)
    : d(new CodecPrivate)
{
    d->copyFrom(*other.d);
}

Codec& Codec::operator=(const Codec& other)
{
    if (this != &other)
        d->copyFrom(*other.d);
    return *this;
}

// Defined here because unique_ptr needs the complete CodecPrivate to delete it.
Codec::~Codec() = default;

int Codec::id() const
{
    return d->id;
}

QString Codec::name() const
{
    if (!isPositiveID(d->id))
        return d->name;
    return Database::LookupTables::codecNames().valueForId(d->id).toString();
}

Wrapper Codec::wrapper() const
{
    if (!isPositiveID(d->id))
        return d->wrapper;
    // Goes from codec id to wrapper id to wrapper name. If the first step finds nothing, toInt
    // gives 0, for which the second returns an empty value.
    const int wrapperId = Database::LookupTables::codecWrapperIds().valueForId(d->id).toInt();
    return wrapperFromString(Database::LookupTables::wrapperNames().valueForId(wrapperId).toString());
}

} // namespace Quarn
