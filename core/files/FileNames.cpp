#include "core/files/FileNames.h"

#include <QtCore/QDebug>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

#include <algorithm>
#include <limits>

namespace FileNames {

QString joinName(const QString& base, const QString& suffix)
{
    return suffix.isEmpty() ? base : QStringLiteral("%1.%2").arg(base, suffix);
}

// One above the highest n of the entries named "base-n.suffix"; 1 when there is none.
quint64 nextNumber(const QStringList& entries, const QString& base, const QString& suffix,
                   Qt::CaseSensitivity caseSensitivity)
{
    QString pattern = QLatin1Char('^') + QRegularExpression::escape(base) + QStringLiteral("-(.*)");
    if (!suffix.isEmpty())
        pattern += QStringLiteral("\\.") + QRegularExpression::escape(suffix);
    pattern += QLatin1Char('$');
    QRegularExpression::PatternOptions options = QRegularExpression::DotMatchesEverythingOption;
    if (caseSensitivity == Qt::CaseInsensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    const QRegularExpression candidate(pattern, options);
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));

    quint64 highest = 0;
    for (const QString& entry : entries) {
        const QRegularExpressionMatch match = candidate.match(entry);
        if (!match.hasMatch())
            continue;
        bool ok = false;
        const quint64 number = match.captured(1).toULongLong(&ok);
        if (!digits.match(match.captured(1)).hasMatch() || !ok || number == std::numeric_limits<quint64>::max()) {
            qDebug() << "findNextFreeFilename: failed to find a match for:" << entry;
            continue;
        }
        highest = std::max(highest, number);
    }
    return highest + 1;
}

} // namespace FileNames

QString findNextFreeFilename(const QDir& folder, const QString& base, const QString& suffix,
                             Qt::CaseSensitivity caseSensitivity)
{
    const QString plainName = FileNames::joinName(base, suffix);
    // Another process may take the name between the listing and the creation; a few rounds
    // settle that, and the bound keeps a hostile folder from holding us forever.
    QString name;
    for (int round = 0; round < 100; ++round) {
        const QStringList entries
            = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        if (!entries.contains(plainName, caseSensitivity)) {
            name = plainName;
        } else {
            const quint64 number = FileNames::nextNumber(entries, base, suffix, caseSensitivity);
            name = suffix.isEmpty() ? QStringLiteral("%1-%2").arg(base, QString::number(number))
                                    : QStringLiteral("%1-%2.%3").arg(base, QString::number(number), suffix);
        }
        qDebug() << "findNextFreeFilename: trying" << name << "in" << folder.absolutePath();

        const QString path = folder.absoluteFilePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            file.close();
            return name;
        }
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink()) {
            qWarning() << "findNextFreeFilename: cannot create" << path << file.errorString();
            return name;
        }
        qDebug() << "findNextFreeFilename: file exists" << path << "- taken meanwhile";
    }
    qWarning() << "findNextFreeFilename: gave up finding a free name for" << plainName << "in" << folder.absolutePath();
    return name;
}

QString safeFileName(const QString& name)
{
    if (name == QLatin1String("~"))
        return QStringLiteral("invalid");
    QString safe = name;
    for (QChar& c : safe) {
        switch (c.unicode()) {
        case '/':
        case '\\':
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
