#include "core/files/FreeFileNames.h"

#include "core/logging/CoreLogging.h"

#include <QtCore/QDebug>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QStringList>

#include <algorithm>
#include <limits>
#include <vector>

namespace Core {

namespace FreeFileNamesDetail {

constexpr QDir::Filters everyEntry = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

QString joinFileName(const QString& base, const QString& suffix)
{
    return suffix.isEmpty() ? base : QStringLiteral("%1.%2").arg(base, suffix);
}

QString numberedFileName(const QString& base, quint64 number, const QString& suffix)
{
    return joinFileName(QStringLiteral("%1-%2").arg(base, QString::number(number)), suffix);
}

// One above the highest n of the entries named "base-n.suffix", 1 when there is none; at the top
// of the range the lowest n not used, so that a taken name is never handed out.
quint64 nextFileNumber(const QStringList& entries, const QString& base, const QString& suffix,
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
    QDir::Filters filters = everyEntry;
    static const QRegularExpression wildcards(QStringLiteral("[*?\\[\\]]"));
    if (base.contains(wildcards))
        return folder.entryList(filters);
    if (caseSensitivity == Qt::CaseSensitive)
        filters |= QDir::CaseSensitive;
    return folder.entryList({base + QLatin1Char('*')}, filters);
}

} // namespace FreeFileNamesDetail

namespace Detail = FreeFileNamesDetail;

class FreeFileNames::FreeFileNamesPrivate
{
public:
    FreeFileNamesPrivate(const QDir& dir, Qt::CaseSensitivity sensitivity, Listing how)
        : folder(dir)
        , caseSensitivity(sensitivity)
        , listing(how)
    {}

    // A name as the listing keeps it: case-folded when case does not count.
    QString key(const QString& name) const
    {
        return caseSensitivity == Qt::CaseInsensitive ? name.toCaseFolded() : name;
    }

    void listWhole()
    {
        names.clear();
        QDirIterator entries(folder.absolutePath(), Detail::everyEntry);
        while (entries.hasNext()) {
            entries.next();
            names.insert(key(entries.fileName()));
        }
        listed = true;
    }

    // The plain name when no entry takes it, else the next numbered one.
    QString freeName(const QString& base, const QString& suffix)
    {
        const QString plainName = Detail::joinFileName(base, suffix);
        QStringList entries;
        if (listing == Listing::Whole) {
            if (!listed)
                listWhole();
            if (!names.contains(key(plainName)))
                return plainName;
            const QString prefix = key(base);
            for (const QString& name : qAsConst(names))
                if (name.startsWith(prefix))
                    entries.append(name);
            return Detail::numberedFileName(base, Detail::nextFileNumber(entries, prefix, key(suffix), caseSensitivity),
                                            suffix);
        }
        entries = Detail::entriesStartingWith(folder, base, caseSensitivity);
        if (!entries.contains(plainName, caseSensitivity))
            return plainName;
        return Detail::numberedFileName(base, Detail::nextFileNumber(entries, base, suffix, caseSensitivity), suffix);
    }

    const QDir folder;
    const Qt::CaseSensitivity caseSensitivity;
    const Listing listing;
    bool listed = false;
    QSet<QString> names;
};

FreeFileNames::FreeFileNames(const QDir& folder, Qt::CaseSensitivity caseSensitivity, Listing listing)
    : d(std::make_unique<FreeFileNamesPrivate>(folder, caseSensitivity, listing))
{}

FreeFileNames::~FreeFileNames() = default;

QString FreeFileNames::folderPath() const
{
    return d->folder.absolutePath();
}

QString FreeFileNames::create(const QString& base, const QString& suffix, QFile* file)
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
    const QString plainName = Detail::joinFileName(plainBase, suffix);
    if (plainName.isEmpty() || plainName == QLatin1String(".") || plainName == QLatin1String("..")) {
        qCWarning(Core::lcFiles) << "findNextFreeFilename: no file name in" << base << suffix;
        return {};
    }
    // Another process may take the name between the listing and the creation; a few rounds
    // settle that, and the bound keeps a hostile folder from holding us forever.
    QFile own;
    QFile& target = file ? *file : own;
    for (int round = 0; round < 100; ++round) {
        const QString name = d->freeName(plainBase, suffix);
        qCDebug(Core::lcFiles) << "findNextFreeFilename: trying" << name << "in" << d->folder.absolutePath();

        const QString path = d->folder.absoluteFilePath(name);
        target.setFileName(path);
        // NewOnly fails on any entry of the name, a link included, and never writes through one.
        if (target.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (!file)
                target.close();
            if (d->listed)
                d->names.insert(d->key(name));
            return name;
        }
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink()) {
            qCWarning(Core::lcFiles) << "findNextFreeFilename: cannot create" << path << target.errorString();
            return name;
        }
        qCDebug(Core::lcFiles) << "findNextFreeFilename: file exists" << path << "- taken meanwhile";
        if (d->listing == Listing::Whole)
            d->listWhole();
    }
    qCWarning(Core::lcFiles) << "findNextFreeFilename: gave up finding a free name for" << plainName << "in"
                             << d->folder.absolutePath();
    return {};
}

} // namespace Core
