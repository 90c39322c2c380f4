#include "core/files/DirTreeWalker.h"

#include "core/logging/CoreLogging.h"

#include <QtCore/QDebug>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPair>
#include <QtCore/QSet>

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

class DirTreeWalker::DirTreeWalkerPrivate
{
public:
    bool recursive = true;
    bool stayInside = false;
    QString canonicalRoot; // with a trailing slash, for StayInside
    QStringList dirBlackList;
    QStringList fileWhiteList;
    QStringList fileBlackList;

    QStringList pendingFiles; // of the folder listed last, in order
    QStringList foldersToList; // a stack: the last one is listed next
    // The folders listed by device and inode, so that a link or a mount back up cannot loop.
    QSet<QPair<quint64, quint64>> listedFolders;

    void fill();
    void listFolder(const QString& path);
    bool admits(const QString& fileName) const;
};

DirTreeWalker::DirTreeWalker(const QDir& root, bool recursive, const QStringList& dirBlackList,
                             const QStringList& fileWhiteList, const QStringList& fileBlackList, QObject* parent,
                             Links links)
    : QObject(parent)
    , d(new DirTreeWalkerPrivate)
{
    d->recursive = recursive;
    d->stayInside = links == Links::StayInside;
    if (d->stayInside)
        d->canonicalRoot = QFileInfo(root.absolutePath()).canonicalFilePath() + QLatin1Char('/');
    d->dirBlackList = dirBlackList;
    d->fileWhiteList = fileWhiteList;
    d->fileBlackList = fileBlackList;
    d->foldersToList.append(root.absolutePath());
    d->fill();
}

DirTreeWalker::~DirTreeWalker() = default;

bool DirTreeWalker::isDone() const
{
    return d->pendingFiles.isEmpty();
}

QString DirTreeWalker::next()
{
    if (d->pendingFiles.isEmpty())
        return {};
    const QString path = d->pendingFiles.takeFirst();
    d->fill();
    return path;
}

void DirTreeWalker::DirTreeWalkerPrivate::fill()
{
    while (pendingFiles.isEmpty() && !foldersToList.isEmpty())
        listFolder(foldersToList.takeLast());
}

namespace {

// A name as the file system gives it; plain ASCII, as cards name their files, without decoding.
QString walkedName(const char* raw)
{
    const char* end = raw;
    bool ascii = true;
    for (; *end; ++end)
        ascii = ascii && uchar(*end) < 0x80;
    return ascii ? QString::fromLatin1(raw, int(end - raw)) : QFile::decodeName(raw);
}

} // namespace

void DirTreeWalker::DirTreeWalkerPrivate::listFolder(const QString& path)
{
    // One system call: resolving the folder's path took one for each folder above it, for every
    // folder of a card that keeps each clip in a folder of its own.
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return;
    const QPair<quint64, quint64> identity(quint64(status.st_dev), quint64(status.st_ino));
    if (listedFolders.contains(identity))
        return;
    listedFolders.insert(identity);

    // The folder read straight from the system, unsorted, and sorted here by name alone: a sorted
    // listing made and sorted a file record per entry, and even an iterator's took as long as
    // reading the folder. Each entry's type comes with its name; only links (and file systems that
    // give no type) are looked up one by one.
    struct Entry
    {
        QString name;
        QString path;
        bool folder;
    };
    std::vector<Entry> entries;
    DIR* folder = ::opendir(QFile::encodeName(path).constData());
    if (!folder) {
        qCWarning(Core::lcFiles) << "DirTreeWalker::next: cannot read folder" << path;
        return;
    }
    const QString prefix = path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
    while (const dirent* item = ::readdir(folder)) {
        const char* raw = item->d_name;
        if (raw[0] == '.' && (raw[1] == 0 || (raw[1] == '.' && raw[2] == 0)))
            continue;
        QString name = walkedName(raw);
        QString entryPath = prefix + name;
        bool isFolder = item->d_type == DT_DIR;
        if (item->d_type == DT_LNK || item->d_type == DT_UNKNOWN) {
            const QFileInfo entry(entryPath);
            if (entry.isSymLink()) {
                // A link that leads nowhere is no file; outside input (a camera card) must not lead the
                // walk around in circles or off the card.
                if (!entry.exists())
                    continue;
                if (stayInside && (entry.isDir() || !entry.canonicalFilePath().startsWith(canonicalRoot))) {
                    qCDebug(Core::lcFiles) << "DirTreeWalker: not following link" << entryPath;
                    continue;
                }
            }
            if (!entry.isDir() && !entry.isFile())
                continue;
            isFolder = entry.isDir();
        } else if (item->d_type != DT_REG && item->d_type != DT_DIR) {
            continue; // devices, pipes and sockets are no files of a card
        }
        if (isFolder ? (!recursive || dirBlackList.contains(name, Qt::CaseSensitive)) : !admits(name))
            continue;
        entries.push_back({std::move(name), std::move(entryPath), isFolder});
    }
    ::closedir(folder);
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    QStringList subFolders;
    for (Entry& entry : entries) {
        if (entry.folder)
            subFolders.append(std::move(entry.path));
        else
            pendingFiles.append(std::move(entry.path));
    }
    // Pushed in reverse so that the first in name order is listed first.
    for (auto it = subFolders.crbegin(); it != subFolders.crend(); ++it)
        foldersToList.append(*it);
}

bool DirTreeWalker::DirTreeWalkerPrivate::admits(const QString& fileName) const
{
    if (!fileWhiteList.isEmpty() && !QDir::match(fileWhiteList, fileName))
        return false;
    return fileBlackList.isEmpty() || !QDir::match(fileBlackList, fileName);
}
