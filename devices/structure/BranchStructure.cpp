/*
 * Joins two structures by passing calls on to them. Questions about a clip go to the left side
 * first and to the right when the left has no usable answer, while device-wide facts come from the
 * left alone. Walking hands out the left side's locations and then the right's. Either side may be
 * null, so each use is guarded.
 */
#include "devices/structure/BranchStructure.h"

#include "devices/structure/StructureAsset.h"
#include "devices/types/DeviceType.h"

#include <QtCore/QVariantMap>

// The branch takes the left side's root as its own; the right side's root is reachable only
// through right().
BranchStructure::BranchStructure(const StructurePtr& left, const StructurePtr& right)
    : Structure(left ? left->rootDir() : QDir(QString()))
    , m_left(left)
    , m_right(right)
{}

BranchStructure::BranchStructure() = default;

bool BranchStructure::hasMedia() const
{
    return true;
}

bool BranchStructure::isUnknown() const
{
    return (m_left && m_left->isUnknown()) || (m_right && m_right->isUnknown());
}

DeviceInfo BranchStructure::deviceInfo() const
{
    return m_left ? m_left->deviceInfo() : DeviceInfo();
}

Media::FileMetadata BranchStructure::clipMetaData(const QString& clipFile)
{
    if (m_left) {
        const Media::FileMetadata metadata = m_left->clipMetaData(clipFile);
        // A left answer without streams is returned only when there is no right side to ask. With
        // both sides present, the right's answer stands even if it is empty too.
        if (metadata.hasStreams() || !m_right)
            return metadata;
    }
    return m_right ? m_right->clipMetaData(clipFile) : Media::FileMetadata();
}

QString BranchStructure::clipTitle(const QString& path)
{
    const QString title = m_left ? m_left->clipTitle(path) : QString();
    if (!title.isEmpty() || !m_right)
        return title;
    return m_right->clipTitle(path);
}

QString BranchStructure::clipNotice(const QString& clipFile)
{
    const QString notice = m_left ? m_left->clipNotice(clipFile) : QString();
    if (!notice.isEmpty() || !m_right)
        return notice;
    return m_right->clipNotice(clipFile);
}

QString BranchStructure::proxyFile(const QString& path)
{
    const QString proxy = m_left ? m_left->proxyFile(path) : QString();
    if (!proxy.isEmpty() || !m_right)
        return proxy;
    return m_right->proxyFile(path);
}

QVariant BranchStructure::metaDataValue(const QString& path, const QString& expression, int type)
{
    if (m_left) {
        const QVariant value = m_left->metaDataValue(path, expression, type);
        // A valid left value that cannot be converted to the wanted type is passed over, so the
        // right side may still supply one that can.
        if (value.isValid() && value.canConvert(type))
            return value;
    }
    return m_right ? m_right->metaDataValue(path, expression, type) : QVariant();
}

QPair<bool, int> BranchStructure::formatCode() const
{
    return m_left ? m_left->formatCode() : QPair<bool, int>(false, 0);
}

void BranchStructure::createWalker()
{
    // Both walks are set up at once, since hasMoreLocations asks both sides from the start.
    if (m_left)
        m_left->createWalker();
    if (m_right)
        m_right->createWalker();
}

bool BranchStructure::hasMoreLocations() const
{
    return (m_left && m_left->hasMoreLocations()) || (m_right && m_right->hasMoreLocations());
}

StructureLocation BranchStructure::nextLocation()
{
    // The right side starts only when the left is used up: with 2 locations left and 3 right,
    // calls 1 and 2 go left and calls 3 to 5 go right.
    if (m_left && m_left->hasMoreLocations())
        return m_left->nextLocation();
    if (m_right)
        return m_right->nextLocation();
    return {};
}

StructurePtr BranchStructure::substructures() const
{
    return {};
}

void BranchStructure::setFilters(const QStringList& fileWhiteList, const QStringList& fileBlackList,
                                 const QStringList& directoryBlackList)
{
    if (m_left)
        m_left->setFilters(fileWhiteList, fileBlackList, directoryBlackList);
    if (m_right)
        m_right->setFilters(fileWhiteList, fileBlackList, directoryBlackList);
}

StructureAssetPtr BranchStructure::assetForLocation(const StructureLocation& location)
{
    // Both sides are asked about the same location, whichever of them handed it out, and the pair
    // is wrapped in one asset. A missing side contributes a null asset.
    return StructureAssetPtr(
        new BranchStructureAsset(m_left ? m_left->assetForLocation(location) : StructureAssetPtr(),
                                 m_right ? m_right->assetForLocation(location) : StructureAssetPtr()));
}

bool BranchStructure::isPlainFolder() const
{
    // Both sides must exist and be plain folders; a branch with one side null is never plain.
    return m_left && m_right && m_left->isPlainFolder() && m_right->isPlainFolder();
}

QList<StructurePtr> BranchStructure::leaves()
{
    // Nested branches are flattened depth first, left before right, the same order in which the
    // walk visits them.
    QList<StructurePtr> all;
    if (m_left)
        all += m_left->leaves();
    if (m_right)
        all += m_right->leaves();
    return all;
}

QVariant BranchStructure::toVariant() const
{
    QVariantMap map = Structure::toVariant().toMap();
    // A null side is left out of the map, which fromVariant reads as a side that is absent rather
    // than broken.
    if (m_left)
        map.insert(QStringLiteral("left"), m_left->toVariant());
    if (m_right)
        map.insert(QStringLiteral("right"), m_right->toVariant());
    return map;
}

bool BranchStructure::fromVariant(const QVariant& form)
{
    if (!Structure::fromVariant(form))
        return false;
    const QVariantMap map = form.toMap();
    if (map.contains(QStringLiteral("left"))) {
        // A missing key leaves that side as it was and is no error, but a key whose value yields
        // no structure fails the whole read. The left side may already be replaced when the right
        // one fails.
        m_left = structureFromJson(map.value(QStringLiteral("left")));
        if (!m_left)
            return false;
    }
    if (map.contains(QStringLiteral("right"))) {
        m_right = structureFromJson(map.value(QStringLiteral("right")));
        return bool(m_right);
    }
    return true;
}

QString BranchStructure::typeName() const
{
    return QStringLiteral("BranchStructure");
}

StructurePtr BranchStructure::left() const
{
    return m_left;
}

StructurePtr BranchStructure::right() const
{
    return m_right;
}
