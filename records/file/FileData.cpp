/*
 * Holds the record of one media file in a shared data block and tracks which fields were set, so
 * that JSON output can be limited to changes. Setters store a value and mark its field only when
 * the stored value differs, while fromJSON writes the block directly and marks what it read, even
 * if equal. toJSON consults those marks through writesField. The asset belonging to the file comes
 * from a second base class; it keeps marks of its own and shares the file's JSON map.
 */
#include "records/file/FileData.h"

#include "records/base/JsonRead.h"
#include "records/base/RecordSetters.h"

namespace Quarn {

// The defaults describe an empty record: no id, size 0 and no placeholder. Set-field marks are not
// part of this block, so code that writes to it directly must call markFieldSet itself.
class FileData::FileDataPrivate : public QSharedData
{
public:
    int fileID = -1;
    QDateTime created;
    QDateTime modified;
    QString owner;
    FileType type;
    qint64 fileSize = 0;
    QByteArray hash;
    bool placeholder = false;
};

FileData::FileData()
    : d(new FileDataPrivate)
{}
FileData::FileData(const FileData& other) = default;
FileData& FileData::operator=(const FileData& other) = default;
FileData::~FileData() = default;

int FileData::fileID() const
{
    return d->fileID;
}
void FileData::setFileID(int value)
{
    // The id names the record instead of being an editable field, so no mark is set; toJSON writes
    // it by a rule of its own.
    Records::assignField(d, &FileDataPrivate::fileID, value);
}
QDateTime FileData::created() const
{
    return d->created;
}
void FileData::setCreated(const QDateTime& value)
{
    if (Records::assignField(d, &FileDataPrivate::created, value))
        markFieldSet(FieldCreated);
}
QDateTime FileData::modified() const
{
    return d->modified;
}
void FileData::setModified(const QDateTime& value)
{
    if (Records::assignField(d, &FileDataPrivate::modified, value))
        markFieldSet(FieldModified);
}
QString FileData::owner() const
{
    return d->owner;
}
void FileData::setOwner(const QString& value)
{
    if (Records::assignField(d, &FileDataPrivate::owner, value))
        markFieldSet(FieldOwner);
}
FileType FileData::type() const
{
    return d->type;
}
void FileData::setType(const FileType& value)
{
    if (Records::assignField(d, &FileDataPrivate::type, value))
        markFieldSet(FieldType);
}
qint64 FileData::fileSize() const
{
    return d->fileSize;
}
void FileData::setFileSize(qint64 size)
{
    // Clamped before the comparison, so -5 on a record of size 0 counts as no change and sets no
    // mark. constData() reads without detaching, so an unchanged size does not copy a shared
    // block.
    const qint64 stored = qMax<qint64>(size, 0);
    if (d.constData()->fileSize == stored)
        return;
    d->fileSize = stored;
    markFieldSet(FieldFileSize);
}
QByteArray FileData::hash() const
{
    return d->hash;
}
void FileData::setHash(const QByteArray& value)
{
    if (Records::assignField(d, &FileDataPrivate::hash, value))
        markFieldSet(FieldHash);
}
bool FileData::isPlaceholder() const
{
    return d->placeholder;
}
void FileData::setPlaceholder(bool value)
{
    if (Records::assignField(d, &FileDataPrivate::placeholder, value))
        markFieldSet(FieldPlaceholder);
}

// Clears the marks of the nested asset. toJSON tests them with hasSetFields(), so afterwards the
// asset stays out of a changes-only map until one of its fields is marked again.
void FileData::clearChildMarks()
{
    assetData().clearSetFields();
}

// The asset is compared by id alone, so two records whose assets differ in other data are still
// equal. Set-field marks do not count either.
bool FileData::operator==(const FileData& other) const
{
    const FileDataPrivate& a = *d;
    const FileDataPrivate& b = *other.d;
    return a.fileID == b.fileID && a.created == b.created && a.modified == b.modified && a.owner == b.owner
        && a.type == b.type && a.fileSize == b.fileSize && a.hash == b.hash && a.placeholder == b.placeholder
        && assetData().assetID() == other.assetData().assetID();
}

QVariant FileData::toJSON(int flags) const
{
    const FileDataPrivate& p = *d;
    const bool all = !(flags & ChangesOnly);
    QVariantMap map;
    // A changes-only map still names its file when the id is above 0, so the receiver can tell
    // which record the changes belong to; a full map has the key in any case.
    if (all || p.fileID > 0)
        map.insert(QStringLiteral("file_id"), idToJSON(p.fileID));
    if (writesField(flags, FieldCreated))
        map.insert(QStringLiteral("created"), dateTimeToJSON(p.created));
    if (writesField(flags, FieldModified))
        map.insert(QStringLiteral("modified"), dateTimeToJSON(p.modified));
    if (writesField(flags, FieldOwner))
        map.insert(QStringLiteral("owner"), p.owner);
    if (writesField(flags, FieldType))
        map.insert(QStringLiteral("type"), textToJSON(p.type.name()));
    if (writesField(flags, FieldFileSize))
        map.insert(QStringLiteral("filesize"), p.fileSize);
    // Latin-1 is used here and in fromJSON, so the hash text returns as the same bytes.
    if (writesField(flags, FieldHash))
        map.insert(QStringLiteral("hash"), textToJSON(QString::fromLatin1(p.hash)));
    if (writesField(flags, FieldPlaceholder))
        map.insert(QStringLiteral("is_placeholder"), p.placeholder);
    // The asset adds its keys to this same map, and under ChangesOnly just when it has marks of
    // its own.
    if (all || assetData().hasSetFields())
        addAssetToJSON(map, flags);
    return map;
}

// Merges into the present record: a field that is not read keeps both its value and its mark
// state. A value that is no record map returns false with nothing changed.
bool FileData::fromJSON(const QVariant& value)
{
    QVariantMap map;
    if (!JsonRead::recordMap(value, map, "FileData"))
        return false;
    FileDataPrivate& p = *d;
    const char* const record = "FileData";
    JsonRead::read(map, QStringLiteral("file_id"), p.fileID, record);
    if (JsonRead::read(map, QStringLiteral("created"), p.created, record))
        markFieldSet(FieldCreated);
    if (JsonRead::read(map, QStringLiteral("modified"), p.modified, record))
        markFieldSet(FieldModified);
    if (JsonRead::read(map, QStringLiteral("owner"), p.owner, record))
        markFieldSet(FieldOwner);
    QString text;
    // An empty name resets to a default FileType instead of being looked up as a suffix.
    if (JsonRead::read(map, QStringLiteral("type"), text, record)) {
        // The stored name is the type's first suffix.
        p.type = text.isEmpty() ? FileType() : FileType::fromSuffix(text);
        markFieldSet(FieldType);
    }
    qint64 size = 0;
    if (JsonRead::read(map, QStringLiteral("filesize"), size, record)) {
        // The same clamp as in setFileSize, so a negative size in the map cannot get past the rule
        // that sizes are at least 0.
        p.fileSize = qMax<qint64>(size, 0);
        markFieldSet(FieldFileSize);
    }
    // Reuses the variable that held the type name, which is harmless only because it is used
    // solely after a successful read.
    if (JsonRead::read(map, QStringLiteral("hash"), text, record)) {
        p.hash = text.toLatin1();
        markFieldSet(FieldHash);
    }
    if (JsonRead::read(map, QStringLiteral("is_placeholder"), p.placeholder, record))
        markFieldSet(FieldPlaceholder);
    // Gets the whole map, because addAssetToJSON put the asset's keys beside the file's own.
    assetFromJSON(map);
    return true;
}

} // namespace Quarn
