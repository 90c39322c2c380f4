#include "core/files/DirTreeWalker.h"

#include "core/logging/CoreLogging.h"

#include <QtCore/QDebug>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPair>
#include <QtCore/QSet>

#include <algorithm>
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
    if (!QFileInfo(path).isReadable()) {
        qCWarning(Core::lcFiles) << "DirTreeWalker::next: cannot read folder" << path;
        return;
    }

    // Unsorted from the iterator and sorted here by name alone: a sorted listing made and sorted a
    // QFileInfo per entry, which took as long as reading the folder.
    struct Entry
    {
        QString name;
        QString path;
        bool folder;
    };
    std::vector<Entry> entries;
    QDirIterator it(path, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        QString entryPath = it.next();
        const QFileInfo entry = it.fileInfo();
        if (stayInside && entry.isSymLink()) {
            // Outside input (a camera card) must not lead the walk around in circles or off the card.
            if (entry.isDir() || !entry.canonicalFilePath().startsWith(canonicalRoot)) {
                qCDebug(Core::lcFiles) << "DirTreeWalker: not following link" << entryPath;
                continue;
            }
        }
        const bool folder = entry.isDir();
        QString name = it.fileName();
        if (folder ? (!recursive || dirBlackList.contains(name, Qt::CaseSensitive)) : !admits(name))
            continue;
        entries.push_back({std::move(name), std::move(entryPath), folder});
    }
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
