/*
 * Brings together a file record, its local file and the lists of places where it is or was kept,
 * and derives from them a path, names and status. The data sits in a shared block that detaches on
 * non-const access. path() picks the best known place and the names are cut from its result;
 * statusFlags() reduces the lists to bits that statusWords() turns into text. JSON output nests
 * the file record and adds the lists only in full mode, and reading merges the map into what is
 * there.
 */
#include "records/file/FileLocationData.h"

#include "records/base/JsonRead.h"

#include <QtCore/QStringList>

namespace Quarn {

class FileLocationData::FileLocationDataPrivate : public QSharedData
{
public:
    FileData file;
    QFileInfo fileInfo;
    QList<LocationData> locations;
    QList<LocationData> goneLocations;
    QList<LocationData> archiveLocations;
    QList<BackupLocationData> backupLocations;
};

FileLocationData::FileLocationData()
    : d(new FileLocationDataPrivate)
{}
FileLocationData::FileLocationData(const FileData& file)
    : d(new FileLocationDataPrivate)
{
    d->file = file;
}
FileLocationData::FileLocationData(const FileLocationData& other) = default;
FileLocationData& FileLocationData::operator=(const FileLocationData& other) = default;
FileLocationData::~FileLocationData() = default;

// The reference points into the shared block, so it must not be kept past a change to this record
// or its destruction.
const FileData& FileLocationData::fileData() const
{
    return d->file;
}
// Detaches the block even if the caller only reads, so use a const record for reading. Fetch the
// reference again after copying the record: writes through an old one would reach the block that
// both copies share.
FileData& FileLocationData::fileData()
{
    return d->file;
}
void FileLocationData::setFileData(const FileData& file)
{
    d->file = file;
}
QFileInfo FileLocationData::fileInfo() const
{
    return d->fileInfo;
}
void FileLocationData::setFileInfo(const QFileInfo& info)
{
    d->fileInfo = info;
}
const QList<LocationData>& FileLocationData::locations() const
{
    return d->locations;
}
void FileLocationData::setLocations(const QList<LocationData>& locations)
{
    d->locations = locations;
}
void FileLocationData::addLocation(const LocationData& location)
{
    d->locations.append(location);
}
const QList<LocationData>& FileLocationData::goneLocations() const
{
    return d->goneLocations;
}
void FileLocationData::setGoneLocations(const QList<LocationData>& locations)
{
    d->goneLocations = locations;
}
const QList<LocationData>& FileLocationData::archiveLocations() const
{
    return d->archiveLocations;
}
void FileLocationData::setArchiveLocations(const QList<LocationData>& locations)
{
    d->archiveLocations = locations;
}
const QList<BackupLocationData>& FileLocationData::backupLocations() const
{
    return d->backupLocations;
}
void FileLocationData::setBackupLocations(const QList<BackupLocationData>& backups)
{
    d->backupLocations = backups;
}

// Change marks exist here only in the file record; toJSON passes it the flags, while the lists are
// written without regard to marks.
void FileLocationData::clearChildMarks()
{
    d->file.clearSetFields();
}

namespace FileLocationDataPaths {
// A default QFileInfo has an empty path and counts as not local, as does a path whose file is
// missing.
bool localExists(const QFileInfo& info)
{
    return !info.filePath().isEmpty() && info.exists();
}
} // namespace FileLocationDataPaths

QString FileLocationData::path() const
{
    const FileLocationDataPrivate& p = *d;
    if (FileLocationDataPaths::localExists(p.fileInfo))
        return p.fileInfo.absoluteFilePath();
    // The order is the preference: current locations, then gone, then archive ones. The first
    // non-empty list decides, even if its first location has an empty user path. Backups are not
    // consulted.
    for (const QList<LocationData>* list : {&p.locations, &p.goneLocations, &p.archiveLocations}) {
        if (!list->isEmpty())
            return list->first().userPath();
    }
    return QString();
}

// For "/a/clip.v1.mov" this gives "clip.v1.mov", and displayName(), which drops only the last
// suffix, gives "clip.v1".
QString FileLocationData::fileName() const
{
    const QString path = this->path();
    return path.isEmpty() ? QString() : QFileInfo(path).fileName();
}

QString FileLocationData::displayName() const
{
    const QString path = this->path();
    return path.isEmpty() ? QString() : QFileInfo(path).completeBaseName();
}

int FileLocationData::statusFlags() const
{
    const FileLocationDataPrivate& p = *d;
    int flags = 0;
    bool archived = !p.archiveLocations.isEmpty();
    // An archive location in the ordinary list counts as Archived and does not make the file
    // online. One ordinary and one archive location give 0x1 | 0x2 = 0x3. Gone locations and
    // backups have no influence.
    for (const LocationData& location : p.locations) {
        if (location.isArchive())
            archived = true;
        else
            flags |= Online;
    }
    if (archived)
        flags |= Archived;
    if (FileLocationDataPaths::localExists(p.fileInfo))
        flags |= Local;
    // Has to come after the loop, since it takes away the Online bit set there: 0x3 becomes 0x2 |
    // 0x10 = 0x12. Archived and Local stay.
    if (p.file.isPlaceholder())
        flags = (flags & ~Online) | Placeholder;
    return flags;
}

QString FileLocationData::statusText(int flags)
{
    const QStringList words = statusWords(uint(flags));
    return words.isEmpty() ? QStringLiteral("Offline") : words.join(QLatin1String(", "));
}

// The order of the tests fixes the order of the words. For 0x12 the result is "Placeholder",
// "Archived", "No Proxy".
QStringList FileLocationData::statusWords(uint flags, uint proxyFlags)
{
    QStringList words;
    if (flags & Local)
        words << QStringLiteral("Local");
    if (flags & Online)
        words << QStringLiteral("Online");
    if (flags & Placeholder)
        words << QStringLiteral("Placeholder");
    if (flags & Archived)
        words << QStringLiteral("Archived");
    // Local is not in this mask, so a file that exists only on this machine (0x4) is both "Local"
    // and "Offline".
    if (!(flags & (Online | Archived | Placeholder)))
        words << QStringLiteral("Offline");
    // One bit of proxyFlags is enough to suppress the word, so a caller can let several kinds of
    // proxy count.
    if (!(flags & proxyFlags))
        words << QStringLiteral("No Proxy");
    if (flags & EditingProxy)
        words << QStringLiteral("Editing Proxy");
    return words;
}

namespace FileLocationDataJson {

// Elements are written in full, with flags 0, and keep their order.
template <typename T> QVariantList listToJSON(const QList<T>& list)
{
    QVariantList result;
    result.reserve(list.size());
    for (const T& item : list)
        result.append(item.toJSON(0));
    return result;
}

// Replaces the list as a whole once one was read; otherwise the old list stays.
template <typename T> void listFromJSON(const QVariantMap& map, const QString& key, QList<T>& list)
{
    QVariantList elements;
    if (!JsonRead::readList(map, key, elements, "FileLocationData"))
        return;
    list.clear();
    list.reserve(elements.size());
    for (const QVariant& element : qAsConst(elements)) {
        // A new item for each element, so a field absent from one cannot carry over from the
        // element before. Elements that fail to parse are dropped: three with one bad leave a list
        // of two.
        T item;
        if (item.fromJSON(element))
            list.append(item);
    }
}

} // namespace FileLocationDataJson

QVariant FileLocationData::toJSON(int flags) const
{
    const FileLocationDataPrivate& p = *d;
    QVariantMap map;
    map.insert(QStringLiteral("file"), p.file.toJSON(flags));
    // A changes-only map leaves the lists out, and listFromJSON then keeps the receiver's own
    // lists.
    if (!(flags & ChangesOnly)) {
        map.insert(QStringLiteral("locations"), FileLocationDataJson::listToJSON(p.locations));
        map.insert(QStringLiteral("gone_locations"), FileLocationDataJson::listToJSON(p.goneLocations));
        map.insert(QStringLiteral("archive_locations"), FileLocationDataJson::listToJSON(p.archiveLocations));
        map.insert(QStringLiteral("backup_locations"), FileLocationDataJson::listToJSON(p.backupLocations));
    }
    // Computed from the present state and not read back by fromJSON.
    if (flags & DisplayValues) {
        map.insert(QStringLiteral("display_name"), displayName());
        map.insert(QStringLiteral("status_text"), statusText(statusFlags()));
    }
    return map;
}

bool FileLocationData::fromJSON(const QVariant& value)
{
    QVariantMap map;
    if (!JsonRead::recordMap(value, map, "FileLocationData"))
        return false;
    FileLocationDataPrivate& p = *d;
    QVariantMap file;
    // An empty "file" map, which a changes-only write can produce, is passed over. A filled one
    // merges into the present file record.
    if (JsonRead::readMap(map, QStringLiteral("file"), file, "FileLocationData") && !file.isEmpty())
        p.file.fromJSON(file);
    FileLocationDataJson::listFromJSON(map, QStringLiteral("locations"), p.locations);
    FileLocationDataJson::listFromJSON(map, QStringLiteral("gone_locations"), p.goneLocations);
    FileLocationDataJson::listFromJSON(map, QStringLiteral("archive_locations"), p.archiveLocations);
    FileLocationDataJson::listFromJSON(map, QStringLiteral("backup_locations"), p.backupLocations);
    return true;
}

} // namespace Quarn
