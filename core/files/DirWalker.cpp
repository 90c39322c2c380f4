#include "core/files/DirWalker.h"

#include "core/logging/CoreLogging.h"

#include <QtCore/QDebug>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>

#include <algorithm>

class DirWalker::DirWalkerPrivate
{
public:
    QStringList skipNames;
    QStringList skippedPaths;
    QStringList toHandOut; // found, in the order found
    QStringList toList; // found and not yet listed; the last one is listed next
    QSet<QString> listedFolders; // canonical paths, so that a link back up cannot loop

    void fill();
    void listFolder(const QString& path);
    bool isSkipped(const QString& path) const;
};

namespace {

bool isAtOrBelow(const QString& path, const QString& top)
{
    if (!path.startsWith(top))
        return false;
    return path.size() == top.size() || path.at(top.size()) == QLatin1Char('/') || top.endsWith(QLatin1Char('/'));
}

} // namespace

DirWalker::DirWalker(const QDir& root, const QStringList& skipNames, QObject* parent)
    : QObject(parent)
    , d(new DirWalkerPrivate)
{
    d->skipNames = skipNames;
    d->skipNames << QStringLiteral("resource.frk") << QStringLiteral("Thumbs.db") << QStringLiteral("__MACOSX");
    d->toList.append(root.absolutePath());
}

DirWalker::~DirWalker() = default;

bool DirWalker::hasNext() const
{
    d->fill();
    return !d->toHandOut.isEmpty();
}

QString DirWalker::next()
{
    d->fill();
    return d->toHandOut.isEmpty() ? QString() : d->toHandOut.takeFirst();
}

void DirWalker::skip(const QString& path)
{
    QString top = QDir::cleanPath(path);
    if (top.isEmpty())
        return;
    d->skippedPaths.append(top);
    auto below = [&top](const QString& found) { return isAtOrBelow(found, top); };
    d->toHandOut.erase(std::remove_if(d->toHandOut.begin(), d->toHandOut.end(), below), d->toHandOut.end());
    d->toList.erase(std::remove_if(d->toList.begin(), d->toList.end(), below), d->toList.end());
}

void DirWalker::DirWalkerPrivate::fill()
{
    while (toHandOut.isEmpty() && !toList.isEmpty())
        listFolder(toList.takeLast());
}

void DirWalker::DirWalkerPrivate::listFolder(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty() || listedFolders.contains(canonical))
        return;
    listedFolders.insert(canonical);

    const QFileInfoList entries
        = QDir(path).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        const QString found = entry.absoluteFilePath();
        if (isSkipped(found))
            continue;
        toHandOut.append(found);
        if (skipNames.contains(entry.fileName(), Qt::CaseSensitive))
            qCDebug(Core::lcFiles) << "DirWalker: skipping directory:" << found;
        else
            toList.append(found);
    }
}

bool DirWalker::DirWalkerPrivate::isSkipped(const QString& path) const
{
    for (const QString& top : skippedPaths) {
        if (isAtOrBelow(path, top))
            return true;
    }
    return false;
}
