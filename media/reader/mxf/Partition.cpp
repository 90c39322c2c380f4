/*
 * Turns one stretch of the file, from a partition pack up to its first essence or the next pack,
 * into a tree of packages, tracks, sequences and clips. read() checks the pack, then hands each
 * KLV to a method found by its key, and that method attaches the new object to whatever was read
 * last. Objects that arrive before their owner wait in the unattached lists, and associate()
 * matches them by instance UID once everything is read. Owners hold unique_ptr, so the raw
 * pointers given out last no longer than the Partition.
 */
#include "media/reader/mxf/Partition.h"

#include "media/reader/ReaderLogging.h"
#include "media/reader/mxf/File.h"
#include "media/reader/mxf/OwnedList.h"

#include <QtCore/QHash>

#include <algorithm>

namespace Mxf {

namespace PartitionOwnership {

// Moves every object of `from` that `wanted` accepts to `give`, in list order, and drops the
// emptied places; each object thereby gets exactly one owner.
template <typename T, typename Wanted, typename Give>
void moveMatching(std::vector<std::unique_ptr<T>>& from, Wanted wanted, Give give)
{
    // Nothing is erased during the loop, so its iterators stay valid; giving an object away only
    // leaves a null in its place. From [A, B, C] with B wanted, the list becomes [A, null, C] and
    // then [A, C].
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

// Meant to run once per object, after setBuildIndex(), because the lists are added to and never
// cleared. On false, the key and pack keep their default values.
bool Partition::read()
{
    const Klv klv = m_file->klvAt(m_position);
    if (!Key::isPartitionPack(klv.key())) {
        qCWarning(Media::lcReader) << "Mxf::Partition::read: unhandled partition type" << klv.key() << "in"
                                   << m_file->sourceName() << "at" << m_position;
        return false;
    }
    m_key = klv.key();
    m_pack = klv.partitionPack();
    // The pack's byte counts tell how far its header metadata and index reach (after the fill that
    // aligns them to the KAG, and up to the essence's first key): read that much in one go.
    const qint64 alignment = m_pack.kagSize > 1 ? qMin<qint64>(m_pack.kagSize, 4096) : 0;
    // The sum is made in 64 bits, starting with the cast of packSize. The alignment allowance is
    // capped: a KAG of 512 adds 512, one of 65536 adds 4096, and 0 or 1 adds nothing.
    m_file->parser()->readAhead(m_position,
                                qint64(m_pack.packSize) + alignment + m_pack.headerByteCount + m_pack.indexByteCount
                                    + Key::size + 9);
    readHeaderMetadata();
    // The material package is served first, so it wins a sequence that a source package's track
    // refers to as well. Without any package, the unattached objects stay where they are and show
    // in the counts.
    if (m_materialPackage)
        associate(m_materialPackage.get());
    for (const auto& package : m_sourcePackages)
        associate(package.get());
    return true;
}

// Goes on from the file's cursor, so read() must have looked up the pack just before. Ends at the
// next partition pack, at the first system item or essence element, or when no KLV follows.
void Partition::readHeaderMetadata()
{
    for (Klv klv = m_file->nextKlv(); !klv.isNull(); klv = m_file->nextKlv()) {
        if (Key::isPartitionPack(klv.key()))
            return;
        // Set after the test for a pack and before the one for essence, so it names the last KLV
        // of this partition, the first essence KLV included. Partitions::walkForward() resumes its
        // search there.
        m_lastKlvPosition = klv.keyOffset();
        if (Key::isSystemItem(klv.key()) || Key::isEssenceElement(klv.key())) {
            // In OpAtom mode the essence starts at the value, past key and length, and its length
            // is known. In other modes it starts at the key and the length stays unset, which
            // Partitions::addEssencePartition() takes to mean that there is no clip wrapping.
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

Partition::SetParser Partition::setParserFor(const Key& key)
{
    struct Entry
    {
        const char* hex;
        SetParser parser;
    };
    // The sets the tree is built from; every other set (preface, identification, content storage,
    // locators, descriptive metadata) is passed over.
    static const Entry entries[] = {
        {"060e2b34025301010d01010101012800", &Partition::addVideoDescriptor}, // CDCI picture
        {"060e2b34025301010d01010101012900", &Partition::addVideoDescriptor}, // RGBA picture
        {"060e2b34025301010d01010101015100", &Partition::addVideoDescriptor}, // MPEG-2 picture
        {"060e2b340253010d0f01010101010100", &Partition::addVideoDescriptor}, // ARRIRAW picture
        {"060e2b34025301010d01010101014200", &Partition::addAudioDescriptor}, // generic sound
        {"060e2b34025301010d01010101014800", &Partition::addAudioDescriptor}, // wave sound
        {"060e2b34025301010d01010101014700", &Partition::addAudioDescriptor}, // AES3 sound
        {"060e2b34025301010d01010101015c00", &Partition::addAncDescriptor},
        {"060e2b34025301010d01010101013600", &Partition::addMaterialPackage},
        {"060e2b34025301010d01010101013700", &Partition::addSourcePackage},
        {"060e2b34025301010d01010101013b00", &Partition::placeTrack},
        {"060e2b34025301010d01010101010f00", &Partition::placeSequence},
        {"060e2b34025301010d01010101011100", &Partition::placeSourceClip},
        {"060e2b34025301010d01010101011400", &Partition::placeTimecodeComponent},
        {"060e2b34025301010d01010101012300", &Partition::readEssenceContainerData},
        {"060e2b34025301010d01010101013f00", &Partition::addTaggedValue},
        {"060e2b34020501010d01020101050100", &Partition::readPrimer},
        {"060e2b34025301010d01020101100100", &Partition::addIndexTableSegment},
    };
    // Built on the first call and shared by all partitions after that. A key missing from the
    // table gives a null method, which handleSet() takes as "ignore this set".
    static const QHash<Key, SetParser> parsers = [] {
        QHash<Key, SetParser> table;
        for (const Entry& entry : entries)
            table.insert(Key::fromSixteenByteArray(QByteArray::fromHex(entry.hex)), entry.parser);
        return table;
    }();
    return parsers.value(key, nullptr);
}

void Partition::handleSet(const Klv& klv)
{
    if (const SetParser parser = setParserFor(klv.key()))
        (this->*parser)(klv);
}

// The descriptor is built with m_primer as it stands now, so the primer pack has to come earlier
// in the partition. It goes to the package read last, or waits unattached when there is none yet.
void Partition::addVideoDescriptor(const Klv& klv)
{
    auto descriptor = std::make_unique<VideoEssenceDescriptor>(m_primer, klv.localSet());
    if (m_currentPackage)
        m_currentPackage->addVideoDescriptor(std::move(descriptor));
    else
        m_unattachedVideoDescriptors.push_back(std::move(descriptor));
}

void Partition::addAudioDescriptor(const Klv& klv)
{
    auto descriptor = std::make_unique<AudioEssenceDescriptor>(m_primer, klv.localSet());
    if (m_currentPackage)
        m_currentPackage->addAudioDescriptor(std::move(descriptor));
    else
        m_unattachedAudioDescriptors.push_back(std::move(descriptor));
}

// Only the number of these descriptors matters here, so the set itself is not decoded.
void Partition::addAncDescriptor(const Klv&)
{
    if (m_currentPackage)
        m_currentPackage->addAncDescriptor();
    else
        ++m_unattachedAncDescriptorCount;
}

void Partition::addMaterialPackage(const Klv& klv)
{
    // A later material package replaces and destroys an earlier one. m_currentPackage may have
    // pointed at the old one, so it must be set again right after.
    m_materialPackage = std::make_unique<Package>(klv.localSet());
    m_currentPackage = m_materialPackage.get();
}

void Partition::addSourcePackage(const Klv& klv)
{
    m_sourcePackages.push_back(std::make_unique<Package>(klv.localSet()));
    // The pointer survives later growth of the vector, since that moves the unique_ptrs and not
    // the packages they own.
    m_currentPackage = m_sourcePackages.back().get();
}

void Partition::readEssenceContainerData(const Klv& klv)
{
    // A later set overwrites the link, so filePackage() goes by the last one read.
    m_linkedPackageUid = klv.localSet().umidValue(0x2701);
}

void Partition::readPrimer(const Klv& klv)
{
    m_primer = Primer::fromData(klv);
}

void Partition::addIndexTableSegment(const Klv& klv)
{
    // Noted even when the index is not built, because Partitions::indexOffset() needs the position
    // alone.
    m_indexSegmentPosition = klv.keyOffset();
    if (m_buildIndex)
        m_indexTableSegments.append(IndexTableSegment(klv.localSet()));
}

// The place for the next object is worked out from the tree itself: the last track of the current
// package, and in currentSequence() the last sequence of that track. Reading order therefore
// decides the parent, and a null sends the object on to a wider owner or to an unattached list.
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
    // Tracks have no unattached list, so one that comes before any package is dropped with a
    // warning.
    if (!m_currentPackage) {
        qCWarning(Media::lcReader) << "Mxf::Partition::placeTrack: track outside package in" << m_file->sourceName()
                                   << "at" << klv.keyOffset();
        return;
    }
    auto track = std::make_unique<Track>(klv.localSet());
    // Taken before the track is moved away. The owner is chosen by the packages' track references,
    // not by m_currentPackage, and of the source packages only the latest is asked. A track that
    // neither lists is destroyed on return.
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
    // The warning prints the sequence, so it has to come before the move that empties the pointer.
    qCWarning(Media::lcReader) << "Mxf::Partition::placeSequence: sequence outside track. Will attempt association, in"
                               << m_file->sourceName() << "at" << klv.keyOffset() << ":" << *sequence;
    m_unattachedSequences.push_back(std::move(sequence));
}

void Partition::placeSourceClip(const Klv& klv)
{
    auto clip = std::make_unique<SourceClip>(klv.localSet());
    // The narrowest owner wins: the current sequence, else a track that has no sequence yet, else
    // the unattached list for associate() to sort out.
    if (Sequence* sequence = currentSequence()) {
        sequence->addComponent(std::move(clip));
    } else if (Track* track = currentTrack()) {
        track->addSourceClip(std::move(clip));
    } else {
        qCWarning(Media::lcReader)
            << "Mxf::Partition::placeSourceClip: source clip outside track. Will attempt association, in"
            << m_file->sourceName() << "at" << klv.keyOffset() << ":" << *clip;
        m_unattachedSourceClips.push_back(std::move(clip));
    }
}

void Partition::placeTimecodeComponent(const Klv& klv)
{
    auto component = std::make_unique<TimecodeComponent>(klv.localSet());
    // Unlike a source clip, a timecode component cannot hang directly on a track, so without a
    // sequence it waits for associate().
    if (Sequence* sequence = currentSequence()) {
        sequence->setTimecodeComponent(std::move(component));
        return;
    }
    qCWarning(Media::lcReader)
        << "Mxf::Partition::placeTimecodeComponent: timecode component outside sequence. Will attempt"
        << "association, in" << m_file->sourceName() << "at" << klv.keyOffset() << ":" << *component;
    m_unattachedTimecodeComponents.push_back(std::move(component));
}

void Partition::addTaggedValue(const Klv& klv)
{
    const LocalSet set = klv.localSet();
    // Both the name and the value must be present, and an empty value is not stored. A name that
    // comes again replaces the earlier value.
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
    // Components are matched to sequences before the sequences move to tracks, because only
    // sequences still in the unattached list are looked at here. The other order would leave clips
    // of an already placed sequence without an owner.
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
    // Each track takes the waiting sequences whose instance UID equals its reference. A sequence
    // that no track names stays for the next package's call.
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
    // The status is byte 14 of the key: 2 and 4 count as closed, 1 and 3 do not. Before read() has
    // succeeded, the test above already answers false.
    const quint8 status = m_key.byte(14);
    return status == 2 || status == 4;
}

QList<IndexTableSegment> Partition::indexTableSegments() const
{
    if (!m_buildIndex)
        qCWarning(Media::lcReader)
            << "Mxf::Partition::indexTableSegments: asked of a partition read without its index, in"
            << m_file->sourceName() << "at" << m_position;
    return m_indexTableSegments;
}

QList<Package*> Partition::sourcePackages() const
{
    return pointersOf(m_sourcePackages);
}

Package* Partition::filePackage() const
{
    // A link of any other length, such as the empty one when no essence container data was read,
    // must not match a package whose UID happens to be equal to it.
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
    // With a file package and one more source package, that other one is returned. With two or
    // more others the choice would be ambiguous, so the result is null, as it is with none.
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
