#pragma once

#include "devices/cards/p2/P2Structure.h"
#include "devices/structure/BranchStructure.h"

// Two P2 cards that hold pieces of the same recordings: the first card's structure, answering clip
// questions from both cards. Either side may itself be a pair, so more cards nest.
class P2SpannedStructure : public P2Structure
{
public:
    P2SpannedStructure(const StructurePtr& left, const StructurePtr& right);
    P2SpannedStructure();

    Media::FileMetadata clipMetaData(const QString& clipFile) override;
    QString clipTitle(const QString& clipFile) override;
    QString proxyFile(const QString& clipFile) override;
    QVariant metaDataValue(const QString& path, const QString& expression, int type) override;
    void createWalker() override;
    bool hasMoreLocations() const override;
    StructureLocation nextLocation() override;
    StructurePtr substructures() const override;
    void setFilters(const QStringList& fileWhiteList, const QStringList& fileBlackList,
                    const QStringList& directoryBlackList) override;
    bool isPlainFolder() const override;
    QList<StructurePtr> leaves() override;
    QVariant toVariant() const override;
    // Refused (false, with a warning) unless both sides come back as P2 cards.
    bool fromVariant(const QVariant& form) override;
    QString typeName() const override;

    P2ClipRef clipForLocation(const StructureLocation& location) override;
    P2ClipRef getClip(const QString& clipName, const QString& globalClipId) override;
    P2ClipFacts clipFacts(const P2ClipRef& clip) override;
    QSet<QString> internalIds() override;
    QSet<QString> externalIds() override;
    bool hasAudioFile(const QString& cardRoot, const QString& fileName) const override;
    bool holdsCard(const QString& cardRoot) const override;

    virtual P2Structure* leftCard() const;
    virtual P2Structure* rightCard() const;

private:
    QExplicitlySharedDataPointer<BranchStructure> m_branch;
};
