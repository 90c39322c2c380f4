/*
 * Stores each block as its own file in one folder, with stamp, file id, offset and length written
 * in the name, so the order of use can be rebuilt at start-up without an index. The constructor
 * reads the validators and then scans the folder, adopting the files that fit and deleting block
 * files that do not. Afterwards m_names maps each stored block to its file name and has to change
 * together with the base class's stamps. Validators live in a separate text file that is rewritten
 * as a whole on each change.
 */
#include "playback/cache/FileLayer.h"

#include "playback/PlaybackLogging.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMutexLocker>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Cache {

namespace {

// Each x in the template becomes one hex digit, so the fixed text must not contain that letter.
// The four captures are stamp, braced id, offset and length, in the order blockFileName writes
// them. Anchoring rejects names with anything before or after.
const QRegularExpression& blockNamePattern()
{
    static const QRegularExpression pattern = [] {
        QString text(QStringLiteral("quarncache-(x{8})-(\\{x{8}-x{4}-x{4}-x{4}-x{12}\\})-(x{16})-(x{8})"));
        text.replace(QLatin1Char('x'), QStringLiteral("[0-9A-Fa-f]"));
        return QRegularExpression(QRegularExpression::anchoredPattern(text));
    }();
    return pattern;
}

// Block files are opened without following links, so a link planted in the folder cannot send reads or
// writes elsewhere.
QByteArray readBlockFile(const QString& path, QString* error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return QByteArray();
    }
    struct stat info;
    // The check is made on the open descriptor, so it describes the very file that is read next.
    // The size limit keeps the int conversion below from overflowing.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > std::numeric_limits<int>::max() / 2) {
        *error = QStringLiteral("not a plain file of block size");
        ::close(fd);
        return QByteArray();
    }
    QByteArray data(int(info.st_size), Qt::Uninitialized);
    qint64 done = 0;
    // A single read may return less than asked, so the loop goes on until the size is reached, the
    // file ends or an error comes. A short result is returned as it is; loadBlock compares the
    // length.
    while (done < data.size()) {
        const ssize_t got = ::read(fd, data.data() + done, size_t(data.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += got;
    }
    if (done == 0)
        *error = QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    data.truncate(int(done));
    return data;
}

// On success the caller owns the descriptor and has to close it. A new file gets access for its
// owner only, and an existing one is emptied.
bool openBlockFileForWriting(const QString& path, int* fd, QString* error)
{
    *fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (*fd < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

bool writeAllToBlockFile(int fd, const QByteArray& data, QString* error)
{
    qint64 done = 0;
    // One write may take just part of the data, so each round continues at the first byte not yet
    // written; an interrupted call is repeated.
    while (done < data.size()) {
        const ssize_t wrote = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            *error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        done += wrote;
    }
    return true;
}

} // namespace

FileLayer::FileLayer(const QString& folder, qint32 blockSize, qint32 capacityBlocks)
    : AbstractLRULayer(blockSize, capacityBlocks)
    , m_folder(folder)
{
    if (!m_folder.exists()) {
        const QByteArray path = QFile::encodeName(m_folder.absolutePath());
        // Makes the last folder of the path only, so its parent has to exist. On failure the layer
        // starts with no blocks adopted.
        if (::mkdir(path.constData(), 0700) != 0) {
            qCWarning(lcCache) << "Cache::FileLayer - could not make cache dir" << m_folder.absolutePath();
            return;
        }
    }
    if (!QFileInfo(m_folder.absolutePath()).isReadable()) {
        qCWarning(lcCache) << "Cache::FileLayer - cache dir is not readable" << m_folder.absolutePath();
        return;
    }
    loadValidators();
    scan();
}

FileLayer::~FileLayer() = default;

QString FileLayer::blockFileName(qint64 stamp, const QUuid& id, qint64 offset, qint64 length)
{
    // With stamp 5, offset 196608 and length 65536 the name holds 00000005, the id in braces,
    // 0000000000030000 and 00010000. The zero padding gives the widths that blockNamePattern asks
    // for.
    return QStringLiteral("quarncache-%1-%2-%3-%4")
        .arg(stamp, 8, 16, QLatin1Char('0'))
        .arg(id.toString(QUuid::WithBraces))
        .arg(offset, 16, 16, QLatin1Char('0'))
        .arg(length, 8, 16, QLatin1Char('0'));
}

QString FileLayer::validatorsFileName()
{
    return QStringLiteral("quarncache-validators");
}

void FileLayer::scan()
{
    // Links are left alone: neither read nor deleted through.
    const QStringList names = m_folder.entryList(QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Unsorted);
    for (const QString& name : names) {
        if (name == validatorsFileName())
            continue;
        const QRegularExpressionMatch match = blockNamePattern().match(name);
        // A name of another form belongs to something else and is kept; only files that match the
        // pattern can be deleted below.
        if (!match.hasMatch()) {
            qCWarning(lcCache) << "Cache::FileLayer: ignoring file" << name;
            continue;
        }
        bool ok = false;
        const qint64 stamp = match.captured(1).toLongLong(&ok, 16);
        const QUuid id(match.captured(2));
        const qint64 offset = match.captured(3).toLongLong(&ok, 16);
        const qint64 length = match.captured(4).toLongLong(&ok, 16);
        const qint64 size = QFileInfo(m_folder.filePath(name)).size();
        bool keep = true;
        if (!ok || offset < 0) {
            keep = false;
        } else if (size != length) {
            qCWarning(lcCache) << "Cache::FileLayer: size didn't match size in name" << name;
            keep = false;
        } else if (length > blockSize()) {
            qCWarning(lcCache) << "Cache::FileLayer: size too big - removing" << name;
            keep = false;
        } else if (offset % blockSize() != 0 || offset / blockSize() > std::numeric_limits<qint32>::max()) {
            qCWarning(lcCache) << "Cache::FileLayer: "
                               << "does not start on a block boundary" << name;
            keep = false;
        }
        if (!keep) {
            qCWarning(lcCache) << "Cache::FileLayer: removing file" << name;
            deleteFile(name);
            continue;
        }
        const BlockKey key{id, qint32(offset / blockSize())};
        // Adopting may evict a block taken earlier in this scan, and dropBlock finds that block's
        // file through m_names. This is why the name is recorded as soon as its block is adopted.
        // A second file for the same block or stamp is refused and deleted.
        if (!adoptBlock(stamp, key)) {
            qCWarning(lcCache) << "Cache::FileLayer: block not accepted - removing " << name;
            deleteFile(name);
            continue;
        }
        m_names[key] = name;
    }
}

void FileLayer::deleteFile(const QString& name)
{
    // A file that is already gone counts as removed, so ENOENT is not reported.
    if (::unlink(QFile::encodeName(m_folder.filePath(name)).constData()) != 0 && errno != ENOENT)
        qCWarning(lcCache) << "Cache::FileBlock - failed to remove file" << name << std::strerror(errno);
}

void FileLayer::removeFile(const QUuid& id)
{
    QMutexLocker locker(&m_mutex);
    // heldKeys returns a copy, so dropping blocks does not disturb the loop.
    for (const BlockKey& key : heldKeys(id))
        dropBlock(key);
    // The validators describe the blocks just dropped, so they go too; the file is rewritten only
    // if there was an entry.
    if (m_validators.erase(id) != 0)
        saveValidators();
}

int FileLayer::blockCount()
{
    QMutexLocker locker(&m_mutex);
    return int(m_names.size());
}

bool FileLayer::holdsFile(const QUuid& id)
{
    QMutexLocker locker(&m_mutex);
    return !heldKeys(id).empty();
}

// Takes no lock itself and relies on the caller holding the mutex, since it reads m_names and may
// drop the block.
QByteArray FileLayer::loadBlock(const BlockKey& key)
{
    const auto found = m_names.find(key);
    if (found == m_names.end())
        return QByteArray();
    const QString name = found->second;
    QString error;
    const QByteArray data = readBlockFile(m_folder.filePath(name), &error);
    if (data.isEmpty()) {
        if (!error.isEmpty() && !QFileInfo::exists(m_folder.filePath(name)))
            qCWarning(lcCache) << "Cache::FileLayer - couldn't open file for reading" << name << error;
        else
            qCWarning(lcCache) << "Cache::FileLayer - error reading file" << name << error;
        return QByteArray();
    }
    // A file of the wrong length is deleted along with its entries, so the block counts as not
    // held from here on.
    if (data.size() != blockLength(key)) {
        qCWarning(lcCache) << "Cache::FileLayer - got wrong amount from file" << name << data.size();
        dropBlock(key);
        return QByteArray();
    }
    return data;
}

void FileLayer::saveBlock(qint64 stamp, const BlockKey& key, const QByteArray& data)
{
    // The name carries the length that scan later compares with the file's size. When blockLength
    // gives a negative value, the size of the data is used instead.
    const qint64 length = blockLength(key);
    const QString name = blockFileName(stamp, key.id, key.offset(blockSize()), length < 0 ? data.size() : length);
    // A block stored again under a new stamp leaves its old file behind otherwise.
    const auto old = m_names.find(key);
    if (old != m_names.end()) {
        if (old->second != name)
            deleteFile(old->second);
        m_names.erase(old);
    }
    int fd = -1;
    QString error;
    if (!openBlockFileForWriting(m_folder.filePath(name), &fd, &error)) {
        qCWarning(lcCache) << "Cache::FileLayer - couldn't open file for writing" << name << error;
        return;
    }
    const bool written = writeAllToBlockFile(fd, data, &error);
    ::close(fd);
    // A partly written file is deleted at once. The name is recorded only after a complete write,
    // so loadBlock never looks for a file that failed here.
    if (!written) {
        qCWarning(lcCache) << "Cache::FileLayer - failed to write to file" << name << error;
        deleteFile(name);
        return;
    }
    m_names[key] = name;
}

// Reached from makeRoom as well as from this class, so evicting a block also deletes its file. The
// base forgets the stamp first, then the name is used to delete the file, and only then is it
// erased.
void FileLayer::dropBlock(const BlockKey& key)
{
    AbstractLRULayer::dropBlock(key);
    const auto found = m_names.find(key);
    if (found == m_names.end()) {
        qCWarning(lcCache) << "Cache::FileBlock - unexpectedly missing file" << key.id << key.index;
        return;
    }
    deleteFile(found->second);
    m_names.erase(found);
}

FileValidators FileLayer::validators(const QUuid& id)
{
    QMutexLocker locker(&m_mutex);
    const auto found = m_validators.find(id);
    return found == m_validators.end() ? FileValidators() : found->second;
}

void FileLayer::setValidators(const QUuid& id, const FileValidators& validators)
{
    QMutexLocker locker(&m_mutex);
    // An unknown id gets a default entry here. Equal values return early, which spares rewriting
    // the file each time the same validators are reported.
    FileValidators& held = m_validators[id];
    if (held.size == validators.size && held.lastModified == validators.lastModified)
        return;
    held = validators;
    saveValidators();
}

// One line per file: identifier, size and Last-Modified, separated by tabs.
void FileLayer::loadValidators()
{
    const QString path = m_folder.filePath(validatorsFileName());
    QString error;
    const QByteArray text = QFileInfo::exists(path) ? readBlockFile(path, &error) : QByteArray();
    const QList<QByteArray> lines = text.split('\n');
    // Text that is empty or ends in a newline yields an empty last line, which has one field and
    // is skipped like any other malformed line.
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 3)
            continue;
        const QUuid id(QString::fromLatin1(fields[0]));
        bool ok = false;
        const qint64 size = fields[1].toLongLong(&ok);
        if (id.isNull() || !ok || size < 0)
            continue;
        // Whatever length the line has, at most 128 bytes of the last field are kept.
        m_validators[id] = FileValidators{size, fields[2].left(128)};
    }
}

void FileLayer::saveValidators()
{
    QByteArray text;
    for (const auto& entry : m_validators) {
        if (entry.second.size < 0)
            continue;
        QByteArray lastModified = entry.second.lastModified;
        // Tabs and line breaks separate fields and entries, so inside a value they become spaces;
        // one stray tab would make four fields, and loadValidators would skip the line.
        lastModified.replace('\t', ' ').replace('\n', ' ').replace('\r', ' ');
        text += entry.first.toByteArray() + '\t' + QByteArray::number(entry.second.size) + '\t' + lastModified + '\n';
    }
    // QSaveFile writes to a temporary file and replaces the old one on commit, so a failure on the
    // way leaves the previous validators in place.
    QSaveFile file(m_folder.filePath(validatorsFileName()));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        qCWarning(lcCache) << "Cache::FileLayer - could not record the validators in" << file.fileName()
                           << file.errorString();
}

} // namespace Cache
