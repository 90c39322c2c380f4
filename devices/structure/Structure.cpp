#include "devices/structure/Structure.h"

#include "core/filetype/FileType.h"
#include "devices/DevicesLogging.h"
#include "devices/structure/StructureAsset.h"
#include "devices/xml/DeviceXML.h"

#include <QtCore/QDebug>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QVariantMap>
#include <QtCore/QVector>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Remembers a clip file of the structure; the card is gone when that file is.
class ClipValidator : public Structure::Validator
{
public:
    explicit ClipValidator(Structure& structure)
        : m_structure(structure)
        , m_mediaFile(search())
    {}

    bool isValid() override
    {
        // A folder removed before any media was found in it is gone too.
        if (!QFileInfo(m_structure.rootDir().absolutePath()).isDir())
            return false;
        if (!m_mediaFile.isEmpty())
            return QFileInfo::exists(m_mediaFile);
        m_mediaFile = search();
        return m_mediaFile.isEmpty();
    }

private:
    QString search()
    {
        Structure::WalkLock lock(m_structure);
        m_structure.createWalker();
        while (m_structure.hasMoreLocations()) {
            const StructureLocation location = m_structure.nextLocation();
            if (FileType::isMediaFile(location.fileInfo()))
                return location.path();
        }
        return {};
    }

    Structure& m_structure; // owns this validator
    QString m_mediaFile;
};

} // namespace

Structure::Structure(const QDir& root)
    : Counter("structure")
    , m_root(root)
{}

Structure::Structure()
    : Counter("structure")
    , m_root(QString())
{}

Structure::~Structure() = default;

bool Structure::hasMedia() const
{
    return true;
}

bool Structure::isUnknown() const
{
    return false;
}

Media::FileMetadata Structure::clipMetaData(const QString&)
{
    return {};
}

QString Structure::clipTitle(const QString&)
{
    return {};
}

QString Structure::clipNotice(const QString&)
{
    return {};
}

QString Structure::proxyFile(const QString&)
{
    return {};
}

QVariant Structure::metaDataValue(const QString& path, const QString& expression, int type)
{
    const QString file = metaDataFile(path);
    if (file.isEmpty())
        return {};
    const QDomDocument doc = DeviceXML::readClipData(file, m_root.absolutePath());
    if (doc.isNull())
        return {};
    return DeviceXML::typedValue(doc, expression, type);
}

QString Structure::metaDataFile(const QString&)
{
    return {};
}

QPair<bool, int> Structure::formatCode() const
{
    return {false, 0};
}

void Structure::setFilters(const QStringList&, const QStringList&, const QStringList&)
{}

bool Structure::isPlainFolder() const
{
    return false;
}

StructurePtr Structure::combineWith(const StructurePtr&)
{
    return self();
}

QList<StructurePtr> Structure::leaves()
{
    return {self()};
}

QVariant Structure::toVariant() const
{
    QVariantMap map;
    map.insert(QStringLiteral("type_name"), typeName());
    map.insert(QStringLiteral("root_dir"), m_root.absolutePath());
    return map;
}

bool Structure::fromVariant(const QVariant& form)
{
    const QVariantMap map = form.toMap();
    if (!map.contains(QStringLiteral("type_name"))) {
        qCWarning(Devices::lcStructure) << "JSON contains no type name field";
        return false;
    }
    const QString name = map.value(QStringLiteral("type_name")).toString();
    if (name != typeName()) {
        qCWarning(Devices::lcStructure) << "JSON type:" << name.left(64)
                                        << "doesn't match type of object:" << typeName();
        return false;
    }
    const QVariant root = map.value(QStringLiteral("root_dir"));
    if (!map.contains(QStringLiteral("root_dir"))) {
        qCWarning(Devices::lcStructure) << "JSON has no root_dir field";
        return false;
    }
    // A root that is not text (a list, a map) would read as an empty path: the current folder.
    if (!root.canConvert<QString>() || root.toString().isEmpty()) {
        qCWarning(Devices::lcStructure) << "JSON root_dir is not a folder path:" << root.typeName();
        return false;
    }
    m_root = QDir(root.toString());
    return true;
}

QString Structure::typeName() const
{
    return QStringLiteral("Structure");
}

Structure::Validator* Structure::createValidator()
{
    return new ClipValidator(*this);
}

QDir Structure::rootDir() const
{
    return m_root;
}

void Structure::setRootDir(const QDir& root)
{
    m_root = root;
}

StructurePtr Structure::self()
{
    return StructurePtr(this);
}

bool Structure::isBelow(const QString& path, const QDir& folder)
{
    return isBelow(path, folder.absolutePath());
}

bool Structure::isBelow(const QString& path, const QString& base)
{
    return path.startsWith(base)
        && (base.endsWith(QLatin1Char('/')) || (path.size() > base.size() && path.at(base.size()) == QLatin1Char('/')));
}

bool Structure::containsPath(const QString& path) const
{
    return DeviceXML::liesWithin(path, m_root.absolutePath());
}

QList<StructureAssetPtr> Structure::assets()
{
    WalkLock lock(*this);
    // Locations are taken in walk order and marked done by their walk position; the hash finds the
    // position of an asset's other files. (Taking "the first" of a hash set again and again scans
    // its emptied buckets each time, which made listing a large card quadratic.) The hash is made
    // only once an asset of several files needs it: a folder of single files makes none.
    QVector<StructureLocation> walked;
    QHash<StructureLocation, int> positions; // walk position + 1
    bool indexed = false;
    createWalker();
    if (lock.leafCount() > 1) {
        // Several leaves may walk one file: it counts once.
        indexed = true;
        while (hasMoreLocations()) {
            StructureLocation location = nextLocation();
            int& slot = positions[location];
            if (slot == 0) {
                slot = walked.size() + 1;
                walked.append(std::move(location));
            }
        }
    } else {
        while (hasMoreLocations())
            walked.append(nextLocation());
    }
    const auto index = [&] {
        if (indexed)
            return;
        indexed = true;
        positions.reserve(walked.size());
        for (int at = 0; at < walked.size(); ++at)
            positions.insert(walked.at(at), at + 1);
    };
    std::vector<char> done(size_t(walked.size()), 0);

    // An asset is listed by the card that holds its first file: a recording spanning two cards is
    // listed once, by the card it starts on, whichever of the two devices is asked.
    const QString root = m_root.absolutePath();
    const auto listedHere = [&root](const StructureAssetPtr& asset) {
        const QList<StructureLocation> locations = asset->locations();
        return !locations.isEmpty() && isBelow(locations.constFirst().path(), root);
    };
    QList<StructureAssetPtr> result;
    // Assets of one file wait until every walked file was asked: a clip takes its files whichever
    // of them the walk met first (an audio file before its picture file). Each waits with whether
    // its file lies under the root.
    struct Alone
    {
        int at;
        StructureAssetPtr asset;
        bool inside;
    };
    std::vector<Alone> alone;
    // The walk of one leaf goes nowhere but below its root.
    const bool allInside = lock.leafCount() == 1;
    QSet<QString> reportedClips;
    QVector<int> members;
    for (int at = 0; at < walked.size(); ++at) {
        if (done[size_t(at)])
            continue;
        const StructureLocation& first = walked.at(at);
        const StructureAssetPtr asset = assetForLocation(first);
        const StructureLocation* sole = asset ? asset->soleLocation() : nullptr;
        if (sole && *sole == first) {
            alone.push_back({at, asset, allInside || isBelow(first.path(), root)});
            continue;
        }
        const QList<StructureLocation> locations = asset ? asset->locations() : QList<StructureLocation>();
        if (locations.size() == 1 && locations.constFirst() == first) {
            alone.push_back({at, asset, isBelow(first.path(), root)});
            continue;
        }
        index();
        bool complete = !locations.isEmpty();
        QStringList absent;
        members.clear();
        for (const StructureLocation& location : locations) {
            const int position = location == first ? at + 1 : positions.value(location);
            if (position == 0 || done[size_t(position - 1)]) {
                complete = false;
                qCDebug(Devices::lcStructure) << "missing:" << location.path() << !location.isNull();
                if (position == 0 && !location.isNull() && !QFileInfo::exists(location.path()))
                    absent << location.fileInfo().fileName();
            } else {
                members.append(position - 1);
            }
        }
        if (!absent.isEmpty() && !reportedClips.contains(locations.constFirst().path())) {
            reportedClips.insert(locations.constFirst().path());
            qCWarning(Devices::lcStructure).noquote()
                << "Structure::assets: clip" << locations.constFirst().path() << "lacks" << absent.size() << "of its"
                << locations.size()
                << "files, its files are listed one by one; missing:" << absent.join(QLatin1Char(' '));
        }
        if (complete) {
            if (listedHere(asset))
                result.append(asset);
            for (int member : qAsConst(members))
                done[size_t(member)] = 1;
            // A walked file can lead to an asset without being part of it (a stray file beside a
            // recording): taken again, it lists alone.
            if (!done[size_t(at)])
                --at;
        } else {
            if (isBelow(first.path(), root))
                result.append(QSharedPointer<SingleFileStructureAsset>::create(first));
            done[size_t(at)] = 1;
        }
    }
    for (const Alone& single : alone) {
        if (done[size_t(single.at)])
            continue;
        done[size_t(single.at)] = 1;
        if (single.inside)
            result.append(single.asset);
    }
    return result;
}

bool Structure::validate()
{
    if (!m_validator)
        m_validator.reset(createValidator());
    if (!m_validator)
        return true;
    return m_validator->isValid();
}

StructurePtr Structure::without(const StructurePtr& other)
{
    const QList<StructurePtr> mine = leaves();
    const QList<StructurePtr> theirs = other ? other->leaves() : QList<StructurePtr>();
    QList<StructurePtr> remaining;
    for (const StructurePtr& leaf : mine) {
        const bool taken = std::any_of(theirs.cbegin(), theirs.cend(),
                                       [&leaf](const StructurePtr& t) { return t.data() == leaf.data(); });
        const bool seen = std::any_of(remaining.cbegin(), remaining.cend(),
                                      [&leaf](const StructurePtr& r) { return r.data() == leaf.data(); });
        if (!taken && !seen)
            remaining.append(leaf);
    }
    if (remaining.isEmpty())
        return {};
    if (remaining.size() == mine.size())
        return self();
    const StructurePtr first = remaining.takeFirst();
    return combineAll(first, remaining).constFirst();
}

QList<StructurePtr> combineAll(StructurePtr first, const QList<StructurePtr>& others)
{
    StructurePtr current = first;
    QList<StructurePtr> leftovers;
    for (const StructurePtr& structure : others) {
        const StructurePtr combined = current->combineWith(structure);
        if (combined.data() == current.data())
            leftovers.append(structure);
        else
            current = combined;
    }
    leftovers.append(current);
    return leftovers;
}

Structure::WalkLock::WalkLock(Structure& structure)
    : m_leaves(structure.leaves())
{
    // Leaves are locked in address order, so two walks that share leaves never wait on each other
    // in a circle; a leaf listed twice is locked once.
    std::sort(m_leaves.begin(), m_leaves.end(),
              [](const StructurePtr& a, const StructurePtr& b) { return a.data() < b.data(); });
    m_leaves.erase(std::unique(m_leaves.begin(), m_leaves.end(),
                               [](const StructurePtr& a, const StructurePtr& b) { return a.data() == b.data(); }),
                   m_leaves.end());
    for (const StructurePtr& leaf : qAsConst(m_leaves))
        leaf->m_walkMutex.lock();
}

Structure::WalkLock::~WalkLock()
{
    for (auto it = m_leaves.crbegin(); it != m_leaves.crend(); ++it)
        (*it)->m_walkMutex.unlock();
}

StructureLocation::StructureLocation(const StructurePtr& structure, const QString& path)
    : m_structure(structure)
    , m_path(path)
{}

StructureLocation::~StructureLocation() = default;

QFileInfo StructureLocation::fileInfo() const
{
    return QFileInfo(m_path);
}

uint qHash(const StructureLocation& location, uint seed)
{
    Q_UNUSED(seed)
    const quintptr pointer = quintptr(location.structure().data());
    return qHash(location.path(), 0) ^ uint(pointer ^ (pointer >> 31));
}
