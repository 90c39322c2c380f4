#include "core/files/DirTreeWalker.h"

#include "core/logging/CoreLogging.h"

#include <QtCore/QDebug>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>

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
    QSet<QString> listedFolders; // canonical paths, so that a link back up cannot loop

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
    const QFileInfo folderInfo(path);
    const QString canonical = folderInfo.canonicalFilePath();
    if (canonical.isEmpty() || listedFolders.contains(canonical))
        return;
    listedFolders.insert(canonical);
    if (!folderInfo.isReadable()) {
        qCWarning(Core::lcFiles) << "DirTreeWalker::next: cannot read folder" << path;
        return;
    }

    const QFileInfoList entries
        = QDir(path).entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    QStringList subFolders;
    for (const QFileInfo& entry : entries) {
        if (stayInside && entry.isSymLink()) {
            // Outside input (a camera card) must not lead the walk around in circles or off the card.
            if (entry.isDir() || !entry.canonicalFilePath().startsWith(canonicalRoot)) {
                qCDebug(Core::lcFiles) << "DirTreeWalker: not following link" << entry.absoluteFilePath();
                continue;
            }
        }
        if (entry.isDir()) {
            if (recursive && !dirBlackList.contains(entry.fileName(), Qt::CaseSensitive))
                subFolders.append(entry.absoluteFilePath());
        } else if (admits(entry.fileName())) {
            pendingFiles.append(entry.absoluteFilePath());
        }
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
