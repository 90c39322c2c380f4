#include "core/files/FileNames.h"

#include "core/logging/CoreLogging.h"

#include <QtCore/QDebug>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

QString joinName(const QString& base, const QString& suffix)
{
    return suffix.isEmpty() ? base : QStringLiteral("%1.%2").arg(base, suffix);
}

QString numberedName(const QString& base, quint64 number, const QString& suffix)
{
    return joinName(QStringLiteral("%1-%2").arg(base, QString::number(number)), suffix);
}

// One above the highest n of the entries named "base-n.suffix", 1 when there is none; at the top
// of the range the lowest n not used, so that a taken name is never handed out.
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

    std::vector<quint64> used;
    for (const QString& entry : entries) {
        const QRegularExpressionMatch match = candidate.match(entry);
        if (!match.hasMatch())
            continue;
        bool ok = false;
        const quint64 number = match.captured(1).toULongLong(&ok);
        if (!digits.match(match.captured(1)).hasMatch() || !ok) {
            qCDebug(Core::lcFiles) << "findNextFreeFilename: failed to find a match for:" << entry;
            continue;
        }
        used.push_back(number);
    }
    if (used.empty())
        return 1;
    std::sort(used.begin(), used.end());
    if (used.back() < std::numeric_limits<quint64>::max())
        return used.back() + 1;
    quint64 lowest = 1;
    for (const quint64 number : used) {
        if (number > lowest)
            break;
        if (number == lowest)
            ++lowest;
    }
    return lowest;
}

// The entries whose names start with base: only those can clash with base or a numbered form of it.
// Filtering in the listing keeps a shared folder of thousands of files (the temporary folder) from
// costing a name object and a match per file on every call.
QStringList entriesStartingWith(const QDir& folder, const QString& base, Qt::CaseSensitivity caseSensitivity)
{
    QDir::Filters filters = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    static const QRegularExpression wildcards(QStringLiteral("[*?\\[\\]]"));
    if (base.contains(wildcards))
        return folder.entryList(filters);
    if (caseSensitivity == Qt::CaseSensitive)
        filters |= QDir::CaseSensitive;
    return folder.entryList({base + QLatin1Char('*')}, filters);
}

} // namespace

QString findNextFreeFilename(const QDir& folder, const QString& base, const QString& suffix,
                             Qt::CaseSensitivity caseSensitivity)
{
    // File names end at a NUL on their way to the system: "evil.sh\0" would become "evil.sh".
    if (base.contains(QChar(0)) || suffix.contains(QChar(0)) || suffix.contains(QLatin1Char('/'))) {
        qCWarning(Core::lcFiles) << "findNextFreeFilename: refusing a base or suffix with a NUL or a folder:" << base
                                 << suffix;
        return {};
    }
    // The name stays inside the folder: a base with folders in it keeps only its last part.
    const QString plainBase = base.mid(base.lastIndexOf(QLatin1Char('/')) + 1);
    if (plainBase != base)
        qCWarning(Core::lcFiles) << "findNextFreeFilename: using the name" << plainBase << "of" << base;
    const QString plainName = joinName(plainBase, suffix);
    if (plainName.isEmpty() || plainName == QLatin1String(".") || plainName == QLatin1String("..")) {
        qCWarning(Core::lcFiles) << "findNextFreeFilename: no file name in" << base << suffix;
        return {};
    }
    // Another process may take the name between the listing and the creation; a few rounds
    // settle that, and the bound keeps a hostile folder from holding us forever.
    for (int round = 0; round < 100; ++round) {
        const QStringList entries = entriesStartingWith(folder, plainBase, caseSensitivity);
        const QString name = !entries.contains(plainName, caseSensitivity)
            ? plainName
            : numberedName(plainBase, nextNumber(entries, plainBase, suffix, caseSensitivity), suffix);
        qCDebug(Core::lcFiles) << "findNextFreeFilename: trying" << name << "in" << folder.absolutePath();

        const QString path = folder.absoluteFilePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            file.close();
            return name;
        }
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink()) {
            qCWarning(Core::lcFiles) << "findNextFreeFilename: cannot create" << path << file.errorString();
            return name;
        }
        qCDebug(Core::lcFiles) << "findNextFreeFilename: file exists" << path << "- taken meanwhile";
    }
    qCWarning(Core::lcFiles) << "findNextFreeFilename: gave up finding a free name for" << plainName << "in"
                             << folder.absolutePath();
    return {};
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
