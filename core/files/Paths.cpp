#include "core/files/Paths.h"

#include <QtCore/QDebug>
#include <QtCore/QStringList>

PathParts splitPath(const QString& path)
{
    if (path.endsWith(QLatin1Char('/'))) {
        qWarning() << "splitPath used on a directory" << path;
        return {path, QString()};
    }
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return {path.left(slash + 1), path.mid(slash + 1)};
}

QString cleanRelativePath(const QString& path)
{
    QString text = path.trimmed();
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    for (QChar& c : text) {
        switch (c.unicode()) {
        case ':':
        case '*':
        case '|':
        case '?':
        case '"':
        case '<':
        case '>':
            c = QLatin1Char('-');
            break;
        default:
            break;
        }
    }

    QStringList segments;
    const QStringList parts = text.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (QString segment : parts) {
        if (segment == QLatin1String("."))
            continue;
        if (segment == QLatin1String("..")) {
            if (!segments.isEmpty())
                segments.removeLast();
            continue;
        }
        if (segment.startsWith(QLatin1Char('~')))
            segment[0] = QLatin1Char('-');
        segments.append(segment);
    }
    return segments.isEmpty() ? QString() : segments.join(QLatin1Char('/')) + QLatin1Char('/');
}
