#pragma once

#include "core/filetype/FileType.h"
#include "devices/structure/Structure.h"

#include <QtCore/QList>
#include <QtCore/QSharedPointer>

// An asset of a structure: a clip or a single file, with the card files it is made of.
class StructureAsset
{
public:
    virtual ~StructureAsset();
    virtual QList<StructureLocation> locations() const = 0;
    // The one location of an asset of one file; null for assets of several. Lets a listing of
    // thousands of single files skip making a list of each one's locations.
    virtual const StructureLocation* soleLocation() const;
};

class SingleFileStructureAsset : public StructureAsset
{
public:
    explicit SingleFileStructureAsset(const StructureLocation& location);
    QList<StructureLocation> locations() const override;
    const StructureLocation* soleLocation() const override;
    const StructureLocation& location() const { return m_location; }

private:
    StructureLocation m_location;
};

// One clip: its main file and the further files it is made of.
class SingleClipStructureAsset : public StructureAsset
{
public:
    SingleClipStructureAsset(const StructureLocation& location, const QList<StructureLocation>& relatedLocations,
                             const FileType& fileType);
    QList<StructureLocation> locations() const override;
    const StructureLocation* soleLocation() const override;

    const StructureLocation& location() const { return m_location; }
    const QList<StructureLocation>& relatedLocations() const { return m_related; }
    const FileType& fileType() const { return m_fileType; }

private:
    StructureLocation m_location;
    QList<StructureLocation> m_related;
    FileType m_fileType;
};

// One clip recorded across several files or cards.
class SpannedClipStructureAsset : public StructureAsset
{
public:
    SpannedClipStructureAsset(const QList<StructureAssetPtr>& parts, const QList<StructureLocation>& extraLocations,
                              const FileType& fileType);
    QList<StructureLocation> locations() const override;

    const QList<StructureAssetPtr>& parts() const { return m_parts; }
    const QList<StructureLocation>& extraLocations() const { return m_extra; }
    const FileType& fileType() const { return m_fileType; }

private:
    QList<StructureAssetPtr> m_parts;
    QList<StructureLocation> m_extra;
    FileType m_fileType;
};

// The left and the right side's asset for one location of a branch.
class BranchStructureAsset : public StructureAsset
{
public:
    BranchStructureAsset(const StructureAssetPtr& left, const StructureAssetPtr& right);
    QList<StructureLocation> locations() const override;
    const StructureAssetPtr& left() const { return m_left; }
    const StructureAssetPtr& right() const { return m_right; }

private:
    StructureAssetPtr m_left;
    StructureAssetPtr m_right;
};
