/*
 * Works on paths as text: one function parts a path at its last slash, the other rebuilds a typed
 * folder path segment by segment.
 */
#include "core/files/Paths.h"

#include "core/files/FileNames.h"
#include "core/logging/CoreLogging.h"

#include <QtCore/QDebug>
#include <QtCore/QStringList>

Core::PathParts splitPath(const QString& path)
{
    if (path.endsWith(QLatin1Char('/'))) {
        qCWarning(Core::lcFiles) << "splitPath used on a directory" << path;
        return {path, QString()};
    }
    // Without a slash this is -1, so the folder becomes left(0), empty, and the name mid(0), the
    // whole path.
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return {path.left(slash + 1), path.mid(slash + 1)};
}

QString cleanRelativePath(const QString& path)
{
    QString text = path.trimmed();
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList segments;
    // Skipping empty parts also drops a leading slash, so the result stays relative.
    const QStringList parts = text.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (QString segment : parts) {
        if (segment == QLatin1String("."))
            continue;
        if (segment == QLatin1String("..")) {
            // In "a/../../b" the first ".." removes "a" and the second finds nothing to remove.
            if (!segments.isEmpty())
                segments.removeLast();
            continue;
        }
        // NULs go before the tilde rule looks at the segment's first character.
        segment.remove(QChar(0));
        if (segment.startsWith(QLatin1Char('~')))
            segment[0] = QLatin1Char('-');
        segments.append(safeFileName(segment));
    }
    return segments.isEmpty() ? QString() : segments.join(QLatin1Char('/')) + QLatin1Char('/');
}
