/*
 * Tells which card files an asset is made of. Structure::assets() asks soleLocation() first and
 * turns to locations() when that gives null or another file. The first entry of the list decides
 * which card lists the asset, so the order of the files matters. Assets built from other assets
 * join the lists of their parts.
 */
#include "devices/structure/StructureAsset.h"

StructureAsset::~StructureAsset() = default;

const StructureLocation* StructureAsset::soleLocation() const
{
    // Null does not mean empty: it sends the caller to locations().
    return nullptr;
}

SingleFileStructureAsset::SingleFileStructureAsset(const StructureLocation& location)
    : m_location(location)
{}

QList<StructureLocation> SingleFileStructureAsset::locations() const
{
    return {m_location};
}

const StructureLocation* SingleFileStructureAsset::soleLocation() const
{
    // The pointer leads into this asset and is valid only while the asset lives.
    return &m_location;
}

SingleClipStructureAsset::SingleClipStructureAsset(const StructureLocation& location,
                                                   const QList<StructureLocation>& relatedLocations,
                                                   const FileType& fileType)
    : m_location(location)
    , m_related(relatedLocations)
    , m_fileType(fileType)
{}

QList<StructureLocation> SingleClipStructureAsset::locations() const
{
    return QList<StructureLocation>{m_location} + m_related;
}

const StructureLocation* SingleClipStructureAsset::soleLocation() const
{
    return m_related.isEmpty() ? &m_location : nullptr;
}

SpannedClipStructureAsset::SpannedClipStructureAsset(const QList<StructureAssetPtr>& parts,
                                                     const QList<StructureLocation>& extraLocations,
                                                     const FileType& fileType)
    : m_parts(parts)
    , m_extra(extraLocations)
    , m_fileType(fileType)
{}

QList<StructureLocation> SpannedClipStructureAsset::locations() const
{
    QList<StructureLocation> all;
    for (const StructureAssetPtr& part : m_parts) {
        // Null parts add nothing.
        if (part)
            all += part->locations();
    }
    return all + m_extra;
}

BranchStructureAsset::BranchStructureAsset(const StructureAssetPtr& left, const StructureAssetPtr& right)
    : m_left(left)
    , m_right(right)
{}

QList<StructureLocation> BranchStructureAsset::locations() const
{
    // A file given by both sides appears twice; with both sides null the list is empty.
    QList<StructureLocation> all;
    if (m_left)
        all += m_left->locations();
    if (m_right)
        all += m_right->locations();
    return all;
}
