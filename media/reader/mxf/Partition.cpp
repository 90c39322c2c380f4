#include "media/reader/mxf/Partition.h"

#include "media/reader/mxf/File.h"
#include "media/reader/mxf/OwnedList.h"

#include <QtCore/QDebug>

#include <algorithm>

namespace Mxf {

namespace PartitionOwnership {

// Moves every object of `from` that `wanted` accepts to `give`, in list order, and drops the
// emptied places; each object thereby gets exactly one owner.
template <typename T, typename Wanted, typename Give>
void moveMatching(std::vector<std::unique_ptr<T>>& from, Wanted wanted, Give give)
{
    for (auto& object : from) {
        if (object && wanted(*object))
            give(std::move(object));
    }
    from.erase(std::remove(from.begin(), from.end(), nullptr), from.end());
}

} // namespace PartitionOwnership

using PartitionOwnership::moveMatching;

Partition::Partition(File* file, qint64 position, PatternMode mode)
    : m_file(file)
    , m_position(position)
    , m_mode(mode)
{}

Partition::~Partition() = default;

bool Partition::read()
{
    const Klv klv = m_file->klvAt(m_position);
    if (!Key::isPartitionPack(klv.key())) {
        qWarning() << "Mxf::Partition: unhandled partition type" << klv.key();
        return false;
    }
    m_key = klv.key();
    m_pack = klv.partitionPack();
    // The pack's byte counts tell how far its header metadata and index reach (after the fill that
    // aligns them to the KAG, and up to the essence's first key): read that much in one go.
    const qint64 alignment = m_pack.kagSize > 1 ? qMin<qint64>(m_pack.kagSize, 4096) : 0;
    m_file->parser()->readAhead(m_position,
                                qint64(m_pack.packSize) + alignment + m_pack.headerByteCount + m_pack.indexByteCount
                                    + Key::size + 9);
    readHeaderMetadata();
    if (m_materialPackage)
        associate(m_materialPackage.get());
    for (const auto& package : m_sourcePackages)
        associate(package.get());
    return true;
}

void Partition::readHeaderMetadata()
{
    for (Klv klv = m_file->nextKlv(); !klv.isNull(); klv = m_file->nextKlv()) {
        if (Key::isPartitionPack(klv.key()))
            return;
        m_lastKlvPosition = klv.keyOffset();
        if (Key::isSystemItem(klv.key()) || Key::isEssenceElement(klv.key())) {
            if (m_mode == PatternMode::OpAtom) {
                m_essenceStart = klv.valueStart();
                m_essenceLength = klv.valueLength();
            } else {
                m_essenceStart = klv.keyOffset();
            }
            return;
        }
        handleSet(klv);
    }
}

void Partition::handleSet(const Klv& klv)
{
    const Key& key = klv.key();
    if (Key::isVideoDescriptor(key)) {
        auto descriptor = std::make_unique<VideoEssenceDescriptor>(m_primer, klv.localSet());
        if (m_currentPackage)
            m_currentPackage->addVideoDescriptor(std::move(descriptor));
        else
            m_unattachedVideoDescriptors.push_back(std::move(descriptor));
    } else if (Key::isAudioDescriptor(key)) {
        auto descriptor = std::make_unique<AudioEssenceDescriptor>(m_primer, klv.localSet());
        if (m_currentPackage)
            m_currentPackage->addAudioDescriptor(std::move(descriptor));
        else
            m_unattachedAudioDescriptors.push_back(std::move(descriptor));
    } else if (Key::isAncDataDescriptor(key)) {
        if (m_currentPackage)
            m_currentPackage->addAncDescriptor();
        else
            ++m_unattachedAncDescriptorCount;
    } else if (key == Key::materialPackage()) {
        m_materialPackage = std::make_unique<Package>(klv.localSet());
        m_currentPackage = m_materialPackage.get();
    } else if (key == Key::sourcePackage()) {
        m_sourcePackages.push_back(std::make_unique<Package>(klv.localSet()));
        m_currentPackage = m_sourcePackages.back().get();
    } else if (key == Key::track()) {
        placeTrack(klv);
    } else if (key == Key::sequence()) {
        placeSequence(klv);
    } else if (key == Key::sourceClip()) {
        placeSourceClip(klv);
    } else if (key == Key::timecodeComponent()) {
        placeTimecodeComponent(klv);
    } else if (key == Key::essenceContainerData()) {
        m_linkedPackageUid = klv.localSet().umidValue(0x2701);
    } else if (key == Key::taggedValue()) {
        addTaggedValue(klv);
    } else if (key == Key::primer()) {
        m_primer = Primer::fromData(klv);
    } else if (key == Key::indexTableSegment()) {
        m_indexSegmentPosition = klv.keyOffset();
        if (m_buildIndex)
            m_indexTableSegments.append(IndexTableSegment(klv.localSet()));
    }
}

Track* Partition::currentTrack() const
{
    return m_currentPackage ? m_currentPackage->lastTrack() : nullptr;
}

Sequence* Partition::currentSequence() const
{
    Track* track = currentTrack();
    return track ? track->lastSequence() : nullptr;
}

void Partition::placeTrack(const Klv& klv)
{
    if (!m_currentPackage) {
        qWarning() << "Mxf::Partition: track outside package";
        return;
    }
    auto track = std::make_unique<Track>(klv.localSet());
    const QUuid uid = track->instanceUid();
    // A track listed by both packages goes to the material package alone, so that it is
    // owned (and deleted) once.
    if (m_materialPackage && m_materialPackage->trackRefs().contains(uid))
        m_materialPackage->addTrack(std::move(track));
    else if (!m_sourcePackages.empty() && m_sourcePackages.back()->trackRefs().contains(uid))
        m_sourcePackages.back()->addTrack(std::move(track));
}

void Partition::placeSequence(const Klv& klv)
{
    auto sequence = std::make_unique<Sequence>(klv.localSet());
    if (Track* track = currentTrack()) {
        track->addSequence(std::move(sequence));
        return;
    }
    qWarning() << "Mxf::Partition: sequence outside track. Will attempt association";
    qWarning() << " - " << *sequence;
    m_unattachedSequences.push_back(std::move(sequence));
}

void Partition::placeSourceClip(const Klv& klv)
{
    auto clip = std::make_unique<SourceClip>(klv.localSet());
    if (Sequence* sequence = currentSequence()) {
        sequence->addComponent(std::move(clip));
    } else if (Track* track = currentTrack()) {
        track->addSourceClip(std::move(clip));
    } else {
        qWarning() << "Mxf::Partition: source clip outside track. Will attempt association" << *clip;
        m_unattachedSourceClips.push_back(std::move(clip));
    }
}

void Partition::placeTimecodeComponent(const Klv& klv)
{
    auto component = std::make_unique<TimecodeComponent>(klv.localSet());
    if (Sequence* sequence = currentSequence()) {
        sequence->setTimecodeComponent(std::move(component));
        return;
    }
    qWarning() << "Mxf::Partition: timecode component outside sequence. Will attempt association";
    qWarning() << " - " << *component;
    m_unattachedTimecodeComponents.push_back(std::move(component));
}

void Partition::addTaggedValue(const Klv& klv)
{
    const LocalSet set = klv.localSet();
    if (!set.contains(0x5001) || !set.contains(0x5003))
        return;
    const QString name = set.stringValue(0x5001);
    const QString value = set.stringValue(0x5003);
    if (!value.isEmpty())
        m_taggedValues.insert(name, value);
}

// Objects referenced by two owners go to the first in list order.
void Partition::associate(Package* package)
{
    for (const auto& sequence : m_unattachedSequences) {
        const QList<QUuid> refs = sequence->componentRefs();
        if (refs.isEmpty())
            continue;
        Sequence* owner = sequence.get();
        moveMatching(
            m_unattachedSourceClips, [&refs](const SourceClip& clip) { return refs.contains(clip.instanceUid()); },
            [owner](std::unique_ptr<SourceClip> clip) { owner->addComponent(std::move(clip)); });
        moveMatching(
            m_unattachedTimecodeComponents,
            [&refs](const TimecodeComponent& component) { return refs.contains(component.instanceUid()); },
            [owner](std::unique_ptr<TimecodeComponent> component) {
                owner->setTimecodeComponent(std::move(component));
            });
    }
    for (Track* track : package->tracks()) {
        const QUuid ref = track->sequenceRef();
        moveMatching(
            m_unattachedSequences, [&ref](const Sequence& sequence) { return sequence.instanceUid() == ref; },
            [track](std::unique_ptr<Sequence> sequence) { track->addSequence(std::move(sequence)); });
    }
}

bool Partition::isHeader() const
{
    return Key::isHeaderPartition(m_key);
}

bool Partition::isFooter() const
{
    return Key::isFooterPartition(m_key);
}

bool Partition::isClosed() const
{
    if (!Key::isPartitionPack(m_key))
        return false;
    const quint8 status = quint8(m_key.bytes().at(14));
    return status == 2 || status == 4;
}

QList<IndexTableSegment> Partition::indexTableSegments() const
{
    if (!m_buildIndex)
        qWarning() << "Partition::indexTableSegments() called but we're not building an Index Table";
    return m_indexTableSegments;
}

QList<Package*> Partition::sourcePackages() const
{
    return pointersOf(m_sourcePackages);
}

Package* Partition::filePackage() const
{
    if (m_linkedPackageUid.size() != 32)
        return nullptr;
    for (const auto& package : m_sourcePackages) {
        if (package->packageUid() == m_linkedPackageUid)
            return package.get();
    }
    return nullptr;
}

Package* Partition::otherSourcePackage() const
{
    Package* file = filePackage();
    if (!file)
        return nullptr;
    QList<Package*> others = sourcePackages();
    others.removeAll(file);
    return others.size() == 1 ? others.first() : nullptr;
}

QList<VideoEssenceDescriptor*> Partition::unattachedVideoDescriptors() const
{
    return pointersOf(m_unattachedVideoDescriptors);
}

QList<AudioEssenceDescriptor*> Partition::unattachedAudioDescriptors() const
{
    return pointersOf(m_unattachedAudioDescriptors);
}

} // namespace Mxf
