/*
 * Recognises cards that keep their clips in folders below "DCIM" and builds the structure for each
 * kind. A table type's createStructure runs findDCFFolder over its rows and hands the match to
 * createDCFStructure, so a subclass supplies the table and the class to build. The structure keeps
 * the found folder name and flag; hasMedia puts them through the same matching, and toVariant and
 * fromVariant carry them in the saved form. Drift cards bypass the tables and test one fixed
 * folder. The cache of compiled patterns is shared by the table lookups and guarded by a mutex.
 */
#include "devices/cards/dcf/DCFStructures.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QRegularExpression>
#include <QtCore/QVariantMap>

namespace {

// The table's patterns compiled once: compiling one for each folder of each look took most of a
// card's detection.
QRegularExpression dcfExpression(const QString& pattern)
{
    static QMutex lock;
    static QHash<QString, QRegularExpression> compiled;
    QMutexLocker locker(&lock);
    auto known = compiled.find(pattern);
    // hasMedia passes in folder names from cards as patterns, so the number of keys is open-ended;
    // the cap of 1024 keeps the hash from growing without limit. Past it a new pattern is still
    // compiled, just not kept.
    if (known == compiled.end() && compiled.size() < 1024) {
        known = compiled.insert(pattern, QRegularExpression(QRegularExpression::anchoredPattern(pattern)));
        known->optimize();
    }
    // The result is copied out while the lock is held, because a later insert may rehash and
    // invalidate the iterator. The caller then matches on its own copy without the lock.
    return known != compiled.end() ? *known : QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}

bool dcfFolderMatches(const QString& folder, const QString& pattern, bool isRegExp)
{
    // Only the folder name is upper-cased here, so a plain pattern must already be in upper case
    // to match.
    if (!isRegExp)
        return folder.toUpper() == pattern;
    const QRegularExpression expression = dcfExpression(pattern);
    // An invalid pattern counts as no match. The anchoring makes "[0-9]{3}VIDEO" accept "100VIDEO"
    // but not "100VIDEO2".
    return expression.isValid() && expression.match(folder).hasMatch();
}

QStringList dcfSubFolders(const QDir& folder)
{
    // Sorting by name makes the folder chosen by findDCFFolder independent of the order in which
    // the file system lists them.
    return folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

} // namespace

DCFMatch findDCFFolder(const QDir& root, const QList<DCFFolderEntry>& table)
{
    QDir dcim(root);
    if (!dcim.cd(QStringLiteral("DCIM")))
        return {};
    const QStringList folders = dcfSubFolders(dcim);
    // Rows are the outer loop, so row order outranks folder order: with the generic table,
    // "Camera" wins over "100ANDRO" although the latter sorts first. Within one row the first
    // folder by name wins.
    for (const DCFFolderEntry& entry : table) {
        for (const QString& folder : folders) {
            if (dcfFolderMatches(folder, entry.dirPattern, entry.isRegExp))
                return {folder, entry.modelName, entry.isRegExp};
        }
    }
    return {};
}

DCFStructure::DCFStructure(const DCFMatch& match, const QDir& root)
    : SimpleDeviceStructure(root)
    , m_dirName(match.dirName)
    , m_modelName(match.modelName)
    , m_isRegExp(match.isRegExp)
{}

// Leaves the names empty, the state in which hasMedia answers false, until fromVariant fills them.
DCFStructure::DCFStructure() = default;

// Looks one level below "DCIM" for a matching folder that holds a file. m_dirName is the folder
// name that was found, not the table's pattern, so for a match on "100GOPRO" the expression tested
// is "100GOPRO" itself.
bool DCFStructure::hasMedia() const
{
    if (m_dirName.isEmpty())
        return false;
    const QDir video = videoFolder();
    if (!video.exists())
        return false;
    for (const QString& folder : dcfSubFolders(video)) {
        if (!dcfFolderMatches(folder, m_dirName, m_isRegExp))
            continue;
        // A fresh copy for each folder, since cd moves the QDir it is called on and the next name
        // is relative to "DCIM".
        QDir camera(video);
        if (camera.cd(folder) && folderHasFile(camera))
            return true;
    }
    return false;
}

DeviceInfo DCFStructure::deviceInfo() const
{
    DeviceInfo info;
    info.format = m_dirName.isEmpty() ? QCoreApplication::translate("Device", "DCF") : m_modelName;
    return info;
}

QVariant DCFStructure::toVariant() const
{
    // Extends the base class's map, so its entries and these three share one level and their keys
    // must not collide. Empty names are left out; the flag is written in every case.
    QVariantMap map = SimpleDeviceStructure::toVariant().toMap();
    if (!m_dirName.isEmpty())
        map.insert(QStringLiteral("dir_name"), m_dirName);
    if (!m_modelName.isEmpty())
        map.insert(QStringLiteral("model_name"), m_modelName);
    map.insert(QStringLiteral("is_reg_exp"), m_isRegExp);
    return map;
}

bool DCFStructure::fromVariant(const QVariant& form)
{
    // The base part goes first: when it refuses the form, the three members here keep their
    // values. A key absent from the form also leaves its member as it was.
    if (!SimpleDeviceStructure::fromVariant(form))
        return false;
    const QVariantMap map = form.toMap();
    if (map.contains(QStringLiteral("dir_name")))
        m_dirName = map.value(QStringLiteral("dir_name")).toString();
    if (map.contains(QStringLiteral("model_name")))
        m_modelName = map.value(QStringLiteral("model_name")).toString();
    if (map.contains(QStringLiteral("is_reg_exp")))
        m_isRegExp = map.value(QStringLiteral("is_reg_exp")).toBool();
    return true;
}

QString DCFStructure::typeName() const
{
    return QStringLiteral("DCFStructure");
}

QDir DCFStructure::videoFolder() const
{
    // "DCIM" itself rather than the matched camera folder, which is why hasMedia has to step down
    // once more.
    return enterFolders({QStringLiteral("DCIM")});
}

QStringList DCFStructure::videoNameFilters() const
{
    return {QStringLiteral("*.*")};
}

DCFDeviceType::DCFDeviceType(const QList<DCFFolderEntry>& table)
    : m_table(table)
{}

// Null means that the folder is not this kind of card; otherwise each call gives a new structure.
// An empty dirName is how findDCFFolder reports no match.
Structure* DCFDeviceType::createStructure(const QDir& dir)
{
    const DCFMatch match = findDCFFolder(dir, m_table);
    if (match.dirName.isEmpty())
        return nullptr;
    return createDCFStructure(match, dir);
}

// The base type does not know which concrete structure to restore, so it answers null; each table
// type below overrides this with its own class.
Structure* DCFDeviceType::createFromJson(const QVariant&)
{
    return nullptr;
}

QString GenericDCFStructure::typeName() const
{
    return QStringLiteral("GenericDCFStructure");
}

FileType GenericDCFStructure::mediaFileType() const
{
    return {};
}

QString FlipStructure::typeName() const
{
    return QStringLiteral("FlipStructure");
}

FileType FlipStructure::mediaFileType() const
{
    return FileType::mov();
}

bool DriftStructure::hasMedia() const
{
    // Unlike the table structures, which search by the remembered name, this checks "100DRIFT"
    // alone and ignores other folders below "DCIM".
    QDir folder = videoFolder();
    return folder.exists() && folder.cd(QStringLiteral("100DRIFT")) && folderHasFile(folder);
}

DeviceInfo DriftStructure::deviceInfo() const
{
    DeviceInfo info;
    info.format = QCoreApplication::translate("Device", "Drift HD");
    return info;
}

QString DriftStructure::typeName() const
{
    return QStringLiteral("DriftStructure");
}

FileType DriftStructure::mediaFileType() const
{
    return FileType::mov();
}

QDir DriftStructure::videoFolder() const
{
    return enterFolders({QStringLiteral("DCIM")});
}

QStringList DriftStructure::videoNameFilters() const
{
    return {QStringLiteral("*.MOV")};
}

GenericDCFDeviceType* GenericDCFDeviceType::instance()
{
    // Built on the first call, and once even if several threads arrive together. The object is
    // static, so callers must not delete it.
    static GenericDCFDeviceType type;
    return &type;
}

// The last row is broad: three digits and five letters, digits or underscores also fit "100ANDRO",
// "100VIDEO", "100GOPRO" and "100DRIFT". The Android row must therefore stay above it, and the
// more specific device types have to be asked before this one.
GenericDCFDeviceType::GenericDCFDeviceType()
    : DCFDeviceType({{QStringLiteral("^Camera$"), QStringLiteral("Camera"), true},
                     {QStringLiteral("^[0-9]{3}ANDRO$"), QStringLiteral("Android Device"), true},
                     {QStringLiteral("^[0-9]{3}[A-Za-z0-9_]{5}$"), QStringLiteral("Camera"), true}})
{}

Structure* GenericDCFDeviceType::createFromJson(const QVariant& form)
{
    return restoreStructure<GenericDCFStructure>(form);
}

DCFStructure* GenericDCFDeviceType::createDCFStructure(const DCFMatch& match, const QDir& root)
{
    return new GenericDCFStructure(match, root);
}

FlipDeviceType* FlipDeviceType::instance()
{
    static FlipDeviceType type;
    return &type;
}

FlipDeviceType::FlipDeviceType()
    : DCFDeviceType({{QStringLiteral("[0-9]{3}VIDEO"), QStringLiteral("Flip Video"), true}})
{}

Structure* FlipDeviceType::createFromJson(const QVariant& form)
{
    return restoreStructure<FlipStructure>(form);
}

DCFStructure* FlipDeviceType::createDCFStructure(const DCFMatch& match, const QDir& root)
{
    return new FlipStructure(match, root);
}

DriftDeviceType* DriftDeviceType::instance()
{
    static DriftDeviceType type;
    return &type;
}

Structure* DriftDeviceType::createStructure(const QDir& dir)
{
    // Works on a copy because cd changes it; the structure gets the card's root, from which
    // videoFolder finds "DCIM" again.
    QDir folder(dir);
    if (folder.cd(QStringLiteral("DCIM")) && folder.cd(QStringLiteral("100DRIFT")))
        return new DriftStructure(dir);
    return nullptr;
}

Structure* DriftDeviceType::createFromJson(const QVariant& form)
{
    return restoreStructure<DriftStructure>(form);
}
