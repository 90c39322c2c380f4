/*
 * Declares a structure that presents two others as one, asking the left before the right where a
 * single answer is wanted.
 */
#pragma once

#include "devices/structure/Structure.h"

// Two structures combined: the cards of one recording that spans several cards.
class BranchStructure : public Structure
{
public:
    BranchStructure(const StructurePtr& left, const StructurePtr& right);
    // Both sides stay null until fromVariant fills them.
    BranchStructure();

    bool hasMedia() const override;
    bool isUnknown() const override;
    DeviceInfo deviceInfo() const override;
    Media::FileMetadata clipMetaData(const QString& clipFile) override;
    QString clipTitle(const QString& path) override;
    QString clipNotice(const QString& clipFile) override;
    QString proxyFile(const QString& path) override;
    QVariant metaDataValue(const QString& path, const QString& expression, int type) override;
    QPair<bool, int> formatCode() const override;
    void createWalker() override;
    bool hasMoreLocations() const override;
    StructureLocation nextLocation() override;
    // Gives null; the two sides are reached through left(), right() or leaves().
    StructurePtr substructures() const override;
    void setFilters(const QStringList& fileWhiteList, const QStringList& fileBlackList,
                    const QStringList& directoryBlackList) override;
    StructureAssetPtr assetForLocation(const StructureLocation& location) override;
    bool isPlainFolder() const override;
    QList<StructurePtr> leaves() override;
    QVariant toVariant() const override;
    bool fromVariant(const QVariant& form) override;
    QString typeName() const override;

    // May be null, as may right(): callers must check before use.
    virtual StructurePtr left() const;
    virtual StructurePtr right() const;

private:
    // Shared with whoever passed them in, so walking or filtering the branch moves or changes
    // those same structures.
    StructurePtr m_left;
    StructurePtr m_right;
};
