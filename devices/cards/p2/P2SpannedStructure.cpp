/*
 * Passes walking and metadata questions to a BranchStructure, and clip questions to the left card
 * and then the right. The asset building inherited from P2Structure calls the getClip, clipFacts
 * and hasAudioFile overridden here, which is how following a recording's relations crosses from
 * one card to the other. Both sides must be P2 structures before any clip question is asked.
 */
#include "devices/cards/p2/P2SpannedStructure.h"

#include "devices/DevicesLogging.h"

#include <QtCore/QVariantMap>

// left is dereferenced for the root, so it must not be null. The pair reports the left card's root
// as its own.
P2SpannedStructure::P2SpannedStructure(const StructurePtr& left, const StructurePtr& right)
    : P2Structure(left->rootDir())
    , m_branch(new BranchStructure(left, right))
{}

// The branch is empty here; clip questions have to wait until fromVariant has succeeded.
P2SpannedStructure::P2SpannedStructure()
    : m_branch(new BranchStructure)
{}

Media::FileMetadata P2SpannedStructure::clipMetaData(const QString& clipFile)
{
    return m_branch->clipMetaData(clipFile);
}

QString P2SpannedStructure::clipTitle(const QString& clipFile)
{
    return m_branch->clipTitle(clipFile);
}

QString P2SpannedStructure::proxyFile(const QString& clipFile)
{
    return m_branch->proxyFile(clipFile);
}

QVariant P2SpannedStructure::metaDataValue(const QString& path, const QString& expression, int type)
{
    return m_branch->metaDataValue(path, expression, type);
}

void P2SpannedStructure::createWalker()
{
    // Clears this pair's listing memory; the walk itself is the branch's.
    P2Structure::createWalker();
    m_branch->createWalker();
}

bool P2SpannedStructure::hasMoreLocations() const
{
    return m_branch->hasMoreLocations();
}

StructureLocation P2SpannedStructure::nextLocation()
{
    // Keeps the path but names the pair as owner, so that the asset for this location is built
    // from both cards.
    return StructureLocation(self(), m_branch->nextLocation().path());
}

StructurePtr P2SpannedStructure::substructures() const
{
    return m_branch->substructures();
}

void P2SpannedStructure::setFilters(const QStringList& fileWhiteList, const QStringList& fileBlackList,
                                    const QStringList& directoryBlackList)
{
    // Both the inherited structure and the branch get the filters, as the branch does the walking.
    P2Structure::setFilters(fileWhiteList, fileBlackList, directoryBlackList);
    m_branch->setFilters(fileWhiteList, fileBlackList, directoryBlackList);
}

bool P2SpannedStructure::isPlainFolder() const
{
    return m_branch->isPlainFolder();
}

QList<StructurePtr> P2SpannedStructure::leaves()
{
    return m_branch->leaves();
}

QVariant P2SpannedStructure::toVariant() const
{
    QVariantMap form = P2Structure::toVariant().toMap();
    form.insert(QStringLiteral("branch"), m_branch->toVariant());
    return form;
}

bool P2SpannedStructure::fromVariant(const QVariant& form)
{
    if (!P2Structure::fromVariant(form))
        return false;
    const QVariantMap map = form.toMap();
    const auto branch = map.constFind(QStringLiteral("branch"));
    if (branch == map.constEnd() || !m_branch->fromVariant(*branch))
        return false;
    // A side that is missing or not a P2 card would leave clip questions without anyone to ask.
    if (!leftCard() || !rightCard()) {
        qCWarning(Devices::lcStructure) << "P2SpannedStructure: restored branch lacks a P2 card on one side";
        return false;
    }
    return true;
}

QString P2SpannedStructure::typeName() const
{
    return QStringLiteral("P2SpannedStructure");
}

P2ClipRef P2SpannedStructure::clipForLocation(const StructureLocation& location)
{
    P2ClipRef clip = leftCard()->clipForLocation(location);
    if (!clip.isValid())
        clip = rightCard()->clipForLocation(location);
    // The pair becomes the owner so that later questions about the clip come back to both cards;
    // cardRoot still tells which card holds the files.
    if (clip.isValid())
        clip.structure = self();
    return clip;
}

P2ClipRef P2SpannedStructure::getClip(const QString& clipName, const QString& globalClipId)
{
    P2ClipRef clip = leftCard()->getClip(clipName, globalClipId);
    if (!clip.isValid())
        clip = rightCard()->getClip(clipName, globalClipId);
    if (clip.isValid())
        clip.structure = self();
    return clip;
}

P2ClipFacts P2SpannedStructure::clipFacts(const P2ClipRef& clip)
{
    // The card that holds the clip answers, also that its XML was not read.
    const P2ClipFacts facts = leftCard()->clipFacts(clip);
    // Facts that are neither read nor failed mean that the left card does not know the clip, and
    // only then is the right one asked.
    return facts.read || !facts.failure.isEmpty() ? facts : rightCard()->clipFacts(clip);
}

bool P2SpannedStructure::holdsCard(const QString& cardRoot) const
{
    return leftCard()->holdsCard(cardRoot) || rightCard()->holdsCard(cardRoot);
}

bool P2SpannedStructure::hasAudioFile(const QString& cardRoot, const QString& fileName) const
{
    // The root is checked first because a card asked about a foreign root looks on the disk
    // instead of in its own walk.
    return leftCard()->holdsCard(cardRoot) ? leftCard()->hasAudioFile(cardRoot, fileName)
                                           : rightCard()->hasAudioFile(cardRoot, fileName);
}

QSet<QString> P2SpannedStructure::internalIds()
{
    return leftCard()->internalIds().unite(rightCard()->internalIds());
}

QSet<QString> P2SpannedStructure::externalIds()
{
    // An ID that one card lacks may be on the other. With A on the left naming B, and B on the
    // right naming A and C, only C remains. An empty set means that no piece is missing, and
    // deviceInfo then reports the number of cards.
    return leftCard()->externalIds().unite(rightCard()->externalIds()).subtract(internalIds());
}

P2Structure* P2SpannedStructure::leftCard() const
{
    // Null when the side is empty or no P2 structure. A nested pair passes, being a P2Structure
    // itself. The branch keeps ownership of the card.
    return dynamic_cast<P2Structure*>(m_branch->left().data());
}

P2Structure* P2SpannedStructure::rightCard() const
{
    return dynamic_cast<P2Structure*>(m_branch->right().data());
}
