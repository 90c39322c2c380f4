/*
 * Holds the record of one backup copy, converts it to and from JSON and works out the media space
 * it belongs to from its tag or path. The fields sit in a shared data block: copying a record
 * shares the block, and the first write through a non-const access detaches a private copy.
 * Setters report no changes to the base class, so toJSON writes the whole record whatever its
 * flags. Reading accepts the backup type as text or number, and mediaSpaceName later relies on
 * that type to choose which field to take apart.
 */
#include "records/file/BackupLocationData.h"

#include "records/base/JsonRead.h"
#include "records/base/RecordSetters.h"

namespace Quarn {

// Complete only in this source file, which is why the copy operations and the destructor are
// defined here, although defaulted: QSharedDataPointer needs the full type to copy or delete the
// block.
class BackupLocationData::BackupLocationDataPrivate : public QSharedData
{
public:
    int id = -1;
    int backupType = Unknown;
    int fileID = -1;
    QString tag;
    QString path;
    QDateTime when;
    QStringList tapes;
};

BackupLocationData::BackupLocationData()
    : d(new BackupLocationDataPrivate)
{}
BackupLocationData::BackupLocationData(const BackupLocationData& other) = default;
BackupLocationData& BackupLocationData::operator=(const BackupLocationData& other) = default;
BackupLocationData::~BackupLocationData() = default;

int BackupLocationData::id() const
{
    return d->id;
}
void BackupLocationData::setID(int value)
{
    // The result, which FileData's setters use to decide on marking, is dropped here because this
    // record keeps no marks.
    Records::assignField(d, &BackupLocationDataPrivate::id, value);
}
int BackupLocationData::backupType() const
{
    return d->backupType;
}
void BackupLocationData::setBackupType(int value)
{
    Records::assignField(d, &BackupLocationDataPrivate::backupType, value);
}
int BackupLocationData::fileID() const
{
    return d->fileID;
}
void BackupLocationData::setFileID(int value)
{
    Records::assignField(d, &BackupLocationDataPrivate::fileID, value);
}
QString BackupLocationData::tag() const
{
    return d->tag;
}
void BackupLocationData::setTag(const QString& value)
{
    Records::assignField(d, &BackupLocationDataPrivate::tag, value);
}
QString BackupLocationData::path() const
{
    return d->path;
}
void BackupLocationData::setPath(const QString& value)
{
    Records::assignField(d, &BackupLocationDataPrivate::path, value);
}
QDateTime BackupLocationData::when() const
{
    return d->when;
}
void BackupLocationData::setWhen(const QDateTime& value)
{
    Records::assignField(d, &BackupLocationDataPrivate::when, value);
}
QStringList BackupLocationData::tapes() const
{
    return d->tapes;
}
void BackupLocationData::setTapes(const QStringList& value)
{
    Records::assignField(d, &BackupLocationDataPrivate::tapes, value);
}

// Depends on the naming scheme of tags and paths; a name that does not fit gives an empty string,
// as does an Unknown type.
QString BackupLocationData::mediaSpaceName() const
{
    const BackupLocationDataPrivate& p = *d;
    if (p.backupType == Disk) {
        // "<three fields>-<media space, which may hold "-">-<one field>"
        QStringList parts = p.tag.split(QLatin1Char('-'), Qt::KeepEmptyParts);
        // Three leading fields, at least one part of media space and one last field make five.
        // "a-b-c-my-space-x" splits into 6 parts, and mid(3, 2) joined again gives "my-space".
        // Empty parts are kept so that an empty field does not shift the positions.
        if (parts.size() < 5)
            return QString();
        return parts.mid(3, parts.size() - 4).join(QLatin1Char('-'));
    }
    if (p.backupType == Tape) {
        // Empty parts are skipped, so a leading or doubled slash does not move the fourth part:
        // "/a/b/c/space_1/f" has "space_1" at index 3, and chopping the two characters of "_1"
        // leaves "space".
        const QStringList parts = p.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (parts.size() < 4 || !parts.at(3).endsWith(QLatin1String("_1")))
            return QString();
        return parts.at(3).chopped(2);
    }
    return QString();
}

// Inverse of backupTypeFromText for Disk and Tape; other values give a null string.
QString BackupLocationData::backupTypeText(int type)
{
    switch (type) {
    case Disk:
        return QStringLiteral("disk");
    case Tape:
        return QStringLiteral("tape");
    default:
        return QString();
    }
}

// The comparison is exact, so "Disk" with a capital is Unknown.
int BackupLocationData::backupTypeFromText(const QString& text)
{
    if (text == QLatin1String("disk"))
        return Disk;
    if (text == QLatin1String("tape"))
        return Tape;
    return Unknown;
}

// Compares field by field, with the tapes in order: the same tapes listed differently make unequal
// records.
bool BackupLocationData::operator==(const BackupLocationData& other) const
{
    const BackupLocationDataPrivate& a = *d;
    const BackupLocationDataPrivate& b = *other.d;
    return a.id == b.id && a.backupType == b.backupType && a.fileID == b.fileID && a.tag == b.tag && a.path == b.path
        && a.when == b.when && a.tapes == b.tapes;
}

QVariant BackupLocationData::toJSON(int) const
{
    const BackupLocationDataPrivate& p = *d;
    QVariantMap map;
    map.insert(QStringLiteral("backup_location_id"), idToJSON(p.id));
    map.insert(QStringLiteral("backup_type"), textToJSON(backupTypeText(p.backupType)));
    map.insert(QStringLiteral("file_id"), idToJSON(p.fileID));
    map.insert(QStringLiteral("tag"), p.tag);
    map.insert(QStringLiteral("path"), p.path);
    map.insert(QStringLiteral("when"), dateTimeToJSON(p.when));
    map.insert(QStringLiteral("tapes"), p.tapes);
    return map;
}

// Returns false before anything is written if the value is no record map. Otherwise fields merge
// into the present record.
bool BackupLocationData::fromJSON(const QVariant& value)
{
    QVariantMap map;
    if (!JsonRead::recordMap(value, map, "BackupLocationData"))
        return false;
    BackupLocationDataPrivate& p = *d;
    JsonRead::read(map, QStringLiteral("backup_location_id"), p.id, "BackupLocationData");
    const auto type = map.constFind(QStringLiteral("backup_type"));
    if (type != map.constEnd()) {
        // The services send the text; a stored number means the same.
        int number = Unknown;
        // Text that is not recognised sets Unknown, and so does a number other than 1 or 2, such
        // as 7. A value that cannot be read as a number leaves the type unchanged.
        if (type->userType() == QMetaType::QString)
            p.backupType = backupTypeFromText(type->toString());
        else if (JsonRead::read(map, QStringLiteral("backup_type"), number, "BackupLocationData"))
            p.backupType = number == Disk || number == Tape ? number : int(Unknown);
    }
    JsonRead::read(map, QStringLiteral("file_id"), p.fileID, "BackupLocationData");
    JsonRead::read(map, QStringLiteral("tag"), p.tag, "BackupLocationData");
    JsonRead::read(map, QStringLiteral("path"), p.path, "BackupLocationData");
    JsonRead::read(map, QStringLiteral("when"), p.when, "BackupLocationData");
    QVariantList tapes;
    // The old tapes are cleared only once a list has been read. An element that has no string form
    // is appended as an empty string, so the count matches the list.
    if (JsonRead::readList(map, QStringLiteral("tapes"), tapes, "BackupLocationData")) {
        p.tapes.clear();
        for (const QVariant& tape : qAsConst(tapes))
            p.tapes.append(tape.toString());
    }
    return true;
}

} // namespace Quarn
