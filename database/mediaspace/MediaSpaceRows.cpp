/*
 * Turns rows of corvanel.media_spaces into records and runs the statements on file links,
 * locations and locks. Both getMediaSpace overloads go through readSpace, which selects 27 columns
 * and hands them to spaceFromRow; a search by name first finds an id and then takes the same path.
 * The site in a fresh record is a bare id until loadSite replaces it in a second step. Ids found
 * for contentType are kept in a process-wide map behind a mutex. The link deletions share
 * removeLink, which logs a warning when a statement fails.
 */
#include "database/mediaspace/MediaSpaceRows.h"

#include "database/DatabaseLogging.h"
#include "database/lookup/LookupTables.h"
#include "database/query/Conversions.h"
#include "database/query/Queries.h"
#include "database/site/SiteRows.h"
#include "records/json/JsonText.h"
#include "records/storage/StorageKinds.h"

#include <QtCore/QDebug>
#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtSql/QSqlQuery>

namespace Database::MediaSpaceRowsInternal {

const QString connectionName = QStringLiteral("corvanel");

// The text ends in WHERE, so a condition must be appended. spaceFromRow reads the columns by
// position: a new one belongs at the end, with spaceColumns raised to match, or the later indexes
// shift.
const QString selectSpace = QStringLiteral(
    "SELECT media_space_id, uuid, media_space_name, media_space_type, media_space_vendor, media_space_content_type, "
    "media_space_server, created, removed, credentials, read_only, archive, browse, is_public, "
    "nearline,mount_total_size,  mount_used_size, mount_last_checked, mount_last_state, scan_last, scan_enabled, "
    "scan_whitelist, scan_blacklist, scan_create_proxies, scan_create_editing_proxies, description, site_id FROM "
    "corvanel.media_spaces WHERE ");
const int spaceColumns = 27;

QString textOf(const QVariant& value)
{
    // A column may arrive as bytes, which are decoded as UTF-8 here; NULL gives an empty text.
    return value.userType() == QMetaType::QByteArray ? QString::fromUtf8(value.toByteArray()) : value.toString();
}

bool isOne(const QVariant& value)
{
    // Only the number 1 counts as set: NULL converts to 0 and gives false, and so does 2.
    return value.toInt() == 1;
}

QDateTime utcOf(const QVariant& value)
{
    // NULL stays a null time, so a space without a removal date has a null one in its record.
    return value.isNull() ? QDateTime() : dateTimeFromDatabase(value.toDateTime());
}

QStringList listOf(const QVariant& value)
{
    // Empty parts are dropped: "a;;b;" gives the two entries "a" and "b", and NULL or an empty
    // text gives an empty list.
    return textOf(value).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// The condition must hold exactly one placeholder, since exactly one value is bound to it.
Quarn::MediaSpaceData readSpace(const QString& condition, const QVariant& value)
{
    const QList<QVariant> row
        = executeMultiColumnSelectQuery(selectSpace + condition, connectionName, spaceColumns, {value});
    // A row of any other size means that nothing usable was read, and the caller gets a default
    // record, which it can tell by isValid().
    if (row.size() != spaceColumns) {
        qCWarning(Database::lcRows) << "SQL::MediaSpace::getMediaSpace failed";
        return Quarn::MediaSpaceData();
    }
    return SQL::MediaSpace::spaceFromRow(row);
}

// Resolves the name to an id and reads the full row by that id. The statement must select the id
// alone and take the name as its one value. The warning text is completed by the name, so it
// should end where a name can follow.
Quarn::MediaSpaceData namedSpace(const QString& statement, const QString& name, const char* warning)
{
    const int id = executeSingleIntResultQuery(statement, connectionName, {name});
    if (!isPositiveID(id)) {
        qCWarning(Database::lcRows) << warning << name;
        return Quarn::MediaSpaceData();
    }
    Quarn::MediaSpaceData space = SQL::MediaSpace::getMediaSpace(id);
    // Reading by id leaves only the site's id in the record, so the site is loaded here, and only
    // for a space that was really read.
    if (space.isValid())
        SQL::MediaSpace::loadSite(space);
    return space;
}

bool removeLink(const QString& statement, const QList<QVariant>& values, const char* warning)
{
    // Only the success of the statement counts, not the number of rows it deleted, so repeating a
    // deletion also gives true.
    if (!executeQuery(statement, connectionName, values)) {
        qCWarning(Database::lcRows) << warning;
        return false;
    }
    return true;
}

// The ids of media spaces by the text of their uuid, filled by lookups that found a space. A uuid that
// names none is not remembered, and never added to the table.
struct SpaceIDs
{
    QMutex lock;
    QHash<QString, int> ids;

    static SpaceIDs& instance()
    {
        // Built on the first call and kept until the process ends; C++ makes the initialisation of
        // a local static safe against concurrent first calls.
        static SpaceIDs cache;
        return cache;
    }
};

int spaceIDForUuid(const QString& uuidText)
{
    SpaceIDs& cache = SpaceIDs::instance();
    {
        // The lock covers only the search in the map and is released before the statement runs, so
        // a slow database does not hold up other threads. Two threads may then query the same uuid
        // at once; the second insert just replaces the entry.
        QMutexLocker locker(&cache.lock);
        const auto found = cache.ids.constFind(uuidText);
        if (found != cache.ids.cend())
            return found.value();
    }
    const int id = executeSingleIntResultQuery(
        QStringLiteral("SELECT media_space_id FROM corvanel.media_spaces WHERE uuid = ?"), connectionName, {uuidText});
    // Only ids above 0 are stored. A uuid that was unknown is therefore queried again next time,
    // and a space added in the meantime is found.
    if (isPositiveID(id)) {
        QMutexLocker locker(&cache.lock);
        cache.ids.insert(uuidText, id);
    }
    return id;
}

} // namespace Database::MediaSpaceRowsInternal

namespace SQL::MediaSpace {

using Quarn::MediaSpaceData;

MediaSpaceData getMediaSpace(int mediaSpaceID)
{
    // An id of 0 or below is answered without a statement; it is logged at debug level only,
    // unlike the null uuid in the overload below.
    if (!isPositiveID(mediaSpaceID)) {
        qCDebug(Database::lcRows) << "SQL::MediaSpace::getMediaSpace - invalid media space id";
        return MediaSpaceData();
    }
    return Database::MediaSpaceRowsInternal::readSpace(QStringLiteral("media_space_id = ?"), mediaSpaceID);
}

MediaSpaceData getMediaSpace(const QUuid& uuid)
{
    if (uuid.isNull()) {
        qCWarning(Database::lcRows) << "SQL::MediaSpace::getMediaSpace - null media space uuid";
        return MediaSpaceData();
    }
    // The uuid is compared as text, and QUuid::toString() writes the braces that the stored form
    // has.
    MediaSpaceData space = Database::MediaSpaceRowsInternal::readSpace(QStringLiteral("uuid = ?"), uuid.toString());
    if (space.isValid())
        loadSite(space);
    return space;
}

// Converts one row in the column order of selectSpace, from media_space_id at index 0 to site_id
// at index 26. It runs no statement, so the site gets no more than its id.
MediaSpaceData spaceFromRow(const QVariantList& row)
{
    using namespace Database::MediaSpaceRowsInternal;
    if (row.size() != spaceColumns)
        return MediaSpaceData();
    const int id = row.at(0).toInt();
    const QString name = textOf(row.at(2));
    const QString kindText = textOf(row.at(3));
    // The old name is only reported; the text goes on unchanged to storageKindFromString.
    if (kindText == QLatin1String("auto"))
        qCWarning(Database::lcRows) << "legacy media space type 'auto' in use for media space" << name << id
                                    << "use 'corvanel'";
    const int kind = storageKindFromString(kindText);
    const QString vendorText = textOf(row.at(4));
    // An empty or NULL vendor becomes 0 without going through the name conversion.
    const int vendor = vendorText.isEmpty() ? 0 : storageVendorFromString(vendorText);

    // The constructor takes most columns by position. Vendor (4), server (6), credentials (9), the
    // public and nearline flags (13 and 14) and the site (26) are set separately below.
    MediaSpaceData space(
        id, QUuid(textOf(row.at(1))), name, kind, MediaSpaceData::structureTypeFromName(textOf(row.at(5))),
        textOf(row.at(25)), utcOf(row.at(7)), utcOf(row.at(8)), isOne(row.at(10)), isOne(row.at(11)), isOne(row.at(12)),
        row.at(15).toLongLong(), row.at(16).toLongLong(), utcOf(row.at(17)), textOf(row.at(18)), utcOf(row.at(19)),
        isOne(row.at(20)), listOf(row.at(21)), listOf(row.at(22)), isOne(row.at(23)), isOne(row.at(24)), false);
    space.setVendor(vendor);
    space.setIsPublic(isOne(row.at(13)));
    space.setNearline(isOne(row.at(14)));

    Quarn::MediaSpaceCredentials credentials;
    // The credentials are interpreted with the kind and vendor, so both must be worked out before
    // this call.
    credentials.fromJSON(jsonToVariant(textOf(row.at(9))), kind, vendor);
    space.assignCredentials(credentials);
    // The server column is read as a host address for local storage only; for other kinds it is
    // ignored.
    if (kind == Records::StorageLocal)
        space.setHostAddress(QHostAddress(textOf(row.at(6))));
    const int siteID = row.at(26).toInt();
    // NULL converts to 0, so a space without a site skips this block, and a later loadSite does
    // nothing for it.
    if (isPositiveID(siteID)) {
        Quarn::SiteData site;
        site.setID(siteID);
        space.setSite(site);
    }
    // Must stay after the last setter: a record just read from the database has to start without
    // marks for changed fields.
    space.clearSetFields();
    return space;
}

void loadSite(MediaSpaceData& space)
{
    // Without a positive site id the record is left as it is.
    if (isPositiveID(space.site().id()))
        space.setSite(SQL::Sites::getSite(space.site().id()));
}

int contentType(const QUuid& uuid)
{
    // Two steps: uuid to id through the remembered ids, then id to type name through the lookup
    // table. An unknown uuid ends before the second step.
    const int id = Database::MediaSpaceRowsInternal::spaceIDForUuid(uuid.toString());
    if (!isPositiveID(id))
        return MediaSpaceData::StructureInvalid;
    return MediaSpaceData::structureTypeFromName(
        Database::LookupTables::mediaSpaceContentTypes().valueForId(id).toString());
}

bool removeFileLink(const Quarn::LocationData& location)
{
    return Database::MediaSpaceRowsInternal::removeLink(
        QStringLiteral("DELETE FROM corvanel.files_in_media_spaces WHERE media_space_location_id = ? AND file_id = ?"),
        {location.mediaSpaceLocationID(), location.fileID()}, "Failed to delete media space file link");
}

bool removeGoneFileLink(const Quarn::LocationData& location)
{
    return Database::MediaSpaceRowsInternal::removeLink(
        QStringLiteral("DELETE FROM corvanel.gone_file_locations WHERE media_space_location_id = ? AND file_id = ?"),
        {location.mediaSpaceLocationID(), location.fileID()}, "Failed to delete gone media space file link");
}

bool removeArchiveFileLink(const Quarn::LocationData& location)
{
    return Database::MediaSpaceRowsInternal::removeLink(
        QStringLiteral("DELETE FROM corvanel.archive_file_locations WHERE media_space_location_id = ? AND file_id = ?"),
        {location.mediaSpaceLocationID(), location.fileID()}, "Failed to delete archived media space file link");
}

bool removeFileLinks(const Quarn::LocationData& location)
{
    // The && stops at the first failure, and nothing here restores links already deleted. The call
    // can be repeated, because a missing link counts as removed.
    return removeFileLink(location) && removeGoneFileLink(location) && removeArchiveFileLink(location);
}

bool removeAllFileLinks(int fileID)
{
    using Database::MediaSpaceRowsInternal::removeLink;
    // Deletes by file id alone, so the links go at all locations of the file; a failed statement
    // keeps the later ones from running.
    return removeLink(QStringLiteral("DELETE FROM corvanel.files_in_media_spaces WHERE file_id = ?"), {fileID},
                      "Failed to delete media space online file link")
        && removeLink(QStringLiteral("DELETE FROM corvanel.gone_file_locations WHERE file_id = ?"), {fileID},
                      "Failed to delete media space offline file link")
        && removeLink(QStringLiteral("DELETE FROM corvanel.archive_file_locations WHERE file_id = ?"), {fileID},
                      "Failed to delete media space archive file link");
}

} // namespace SQL::MediaSpace

namespace Quarn::MediaSpace {

Quarn::MediaSpaceData namedSpace(const QString& name)
{
    return Database::MediaSpaceRowsInternal::namedSpace(
        QStringLiteral("SELECT media_space_id FROM corvanel.media_spaces WHERE (media_space_name=?)"), name,
        "Quarn::MediaSpace::namedSpace: no space called");
}

Quarn::MediaSpaceData onlineNamedSpace(const QString& name)
{
    return Database::MediaSpaceRowsInternal::namedSpace(
        QStringLiteral(
            "SELECT media_space_id FROM corvanel.media_spaces WHERE (media_space_name=? AND removed IS NULL)"),
        name, "Quarn::MediaSpace::onlineNamedSpace: no space called");
}

} // namespace Quarn::MediaSpace

namespace SQL::Location {

bool deleteLocation(int mediaSpaceLocationID)
{
    // An id that is not above 0 gives false without a statement or a warning. Links to the
    // location are not looked at here; isLocationInUse answers that beforehand.
    if (!isPositiveID(mediaSpaceLocationID))
        return false;
    if (!executeQuery(QStringLiteral("DELETE FROM corvanel.media_space_locations WHERE media_space_location_id = ?"),
                      Database::MediaSpaceRowsInternal::connectionName, {mediaSpaceLocationID})) {
        qCWarning(Database::lcRows) << "SQL::Location::deleteLocation: failed to remove entry from database";
        return false;
    }
    return true;
}

bool hasFiles(int mediaSpaceLocationID, bool* failed)
{
    if (!isPositiveID(mediaSpaceLocationID))
        return false;
    // One statement for the three tables, kept prepared: a deletion asks this for every location it
    // touches.
    const int found = executeSingleIntResultQuery(
        QStringLiteral("SELECT EXISTS (SELECT 1 FROM corvanel.files_in_media_spaces WHERE media_space_location_id = ?) "
                       "OR EXISTS (SELECT 1 FROM corvanel.gone_file_locations WHERE media_space_location_id = ?) "
                       "OR EXISTS (SELECT 1 FROM corvanel.archive_file_locations WHERE media_space_location_id = ?)"),
        Database::MediaSpaceRowsInternal::connectionName,
        {mediaSpaceLocationID, mediaSpaceLocationID, mediaSpaceLocationID});
    // The statement yields 0 or 1, so a negative number can only mean that it failed. The flag is
    // set to true but never reset, so the caller must start it at false.
    if (found < 0) {
        if (failed)
            *failed = true;
        return false;
    }
    return found > 0;
}

bool isLocationInUse(int mediaSpaceLocationID)
{
    bool failed = false;
    // When the statement fails, hasFiles gives false and sets failed, and the last line then
    // returns true. For an id that is not above 0 both stay false, and the location counts as
    // unused.
    if (hasFiles(mediaSpaceLocationID, &failed))
        return true;
    if (failed)
        qCWarning(Database::lcRows) << "SQL::Location::isLocationInUse: counting the files of location"
                                    << mediaSpaceLocationID << "failed; keeping it";
    return failed;
}

bool lockedUntil(int mediaSpaceLocationID, QDateTime* until)
{
    bool ok = false;
    QSqlQuery query = executeSelectQuery(
        QStringLiteral(
            "SELECT media_space_location_id, until FROM corvanel.locked_locations WHERE media_space_location_id = ?"),
        Database::MediaSpaceRowsInternal::connectionName, {mediaSpaceLocationID}, &ok);
    // Cleared before the outcome is examined, so a failed lookup or a missing row cannot leave an
    // old time behind.
    if (until)
        *until = QDateTime();
    if (!ok) {
        qCWarning(Database::lcRows) << "SQL::Location::lockedUntil: reading the lock of location"
                                    << mediaSpaceLocationID << "failed; counting it as locked";
        return true;
    }
    if (!query.next())
        return false;
    // The row alone makes the lock: with NULL as its end the result is still true, and until stays
    // null.
    if (until)
        *until = Database::MediaSpaceRowsInternal::utcOf(query.value(1));
    return true;
}

bool isLocked(int mediaSpaceLocationID, QDateTime* until)
{
    // The selected id is itself the answer: a lock row gives back the positive id that was asked
    // for.
    if (!until)
        return isPositiveID(executeSingleIntResultQuery(
            QStringLiteral(
                "SELECT media_space_location_id FROM corvanel.locked_locations WHERE media_space_location_id=?"),
            Database::MediaSpaceRowsInternal::connectionName, {mediaSpaceLocationID}));
    const QList<QVariant> row = executeMultiColumnSelectQuery(
        QStringLiteral(
            "SELECT media_space_location_id, until FROM corvanel.locked_locations WHERE media_space_location_id=?"),
        Database::MediaSpaceRowsInternal::connectionName, 2, {mediaSpaceLocationID});
    // Without a row until is not written and keeps the caller's value, unlike in lockedUntil.
    if (row.size() != 2)
        return false;
    *until = Database::MediaSpaceRowsInternal::utcOf(row.at(1));
    return true;
}

} // namespace SQL::Location
