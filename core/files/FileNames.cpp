#include "core/files/FileNames.h"

#include "core/files/FreeFileNames.h"

#include <QtCore/QFileInfo>

QString findNextFreeFilename(const QDir& folder, const QString& base, const QString& suffix,
                             Qt::CaseSensitivity caseSensitivity)
{
    return Core::FreeFileNames(folder, caseSensitivity, Core::FreeFileNames::Listing::StartingWithBase)
        .create(base, suffix);
}

QString replaceReservedNameCharacters(const QString& text)
{
    QString replaced = text;
    for (QChar& c : replaced) {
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
    return replaced;
}

QString safeFileName(const QString& name)
{
    QString safe = name;
    safe.remove(QChar(0));
    safe.replace(QLatin1Char('/'), QLatin1Char('-'));
    safe.replace(QLatin1Char('\\'), QLatin1Char('-'));
    safe = replaceReservedNameCharacters(safe);
    // Names that stand for a folder instead of a file in it.
    if (safe.isEmpty() || safe == QLatin1String("~") || safe == QLatin1String(".") || safe == QLatin1String(".."))
        return QStringLiteral("invalid");
    return safe;
}

QStringList splitFileBaseName(const QString& path, const QString& separator)
{
    const QString base = QFileInfo(path).completeBaseName();
    QString sep = separator;
    if (sep.isEmpty()) {
        const int hyphens = base.count(QLatin1Char('-'));
        sep = hyphens > 0 && base.count(QLatin1Char('_')) < hyphens ? QStringLiteral("-") : QStringLiteral("_");
    }
    return base.split(sep, Qt::KeepEmptyParts, Qt::CaseSensitive);
}
