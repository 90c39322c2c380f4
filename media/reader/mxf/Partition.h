#pragma once

#include "media/reader/mxf/IndexTableSegment.h"
#include "media/reader/mxf/Package.h"
#include "media/reader/mxf/ParserValues.h"
#include "media/reader/mxf/PatternMode.h"
#include "media/reader/mxf/Primer.h"

#include <QtCore/QVariantMap>

#include <memory>
#include <optional>
#include <vector>

namespace Mxf {

class File;
class Klv;

// One partition of an MXF file: its pack, the header metadata tree that follows it, its index
// table segments and where its essence begins. Owns every object it reads, each exactly once.
class Partition
{
public:
    // Nothing is read until read().
    Partition(File* file, qint64 position, PatternMode mode);
    virtual ~Partition();
    Partition(const Partition&) = delete;
    Partition& operator=(const Partition&) = delete;

    void setBuildIndex(bool build) { m_buildIndex = build; }
    // False when the KLV at the position is not a partition pack.
    bool read();

    PartitionPack pack() const { return m_pack; }
    Key key() const { return m_key; }
    qint64 position() const { return m_position; }
    bool isHeader() const;
    bool isFooter() const;
    bool isClosed() const;
    QList<IndexTableSegment> indexTableSegments() const;
    qint64 lastKlvPosition() const { return m_lastKlvPosition; }
    qint64 indexSegmentPosition() const { return m_indexSegmentPosition; }
    std::optional<qint64> essenceStart() const { return m_essenceStart; }
    std::optional<qint64> essenceLength() const { return m_essenceLength; }

    Package* materialPackage() const { return m_materialPackage.get(); }
    QList<Package*> sourcePackages() const;
    // The source package that the essence container data links to.
    Package* filePackage() const;
    // The one source package left besides the file package; none unless exactly one.
    Package* otherSourcePackage() const;
    QVariantMap taggedValues() const { return m_taggedValues; }
    QList<VideoEssenceDescriptor*> unattachedVideoDescriptors() const;
    QList<AudioEssenceDescriptor*> unattachedAudioDescriptors() const;
    int unattachedAncDescriptorCount() const { return m_unattachedAncDescriptorCount; }
    int unattachedSequenceCount() const { return int(m_unattachedSequences.size()); }
    int unattachedSourceClipCount() const { return int(m_unattachedSourceClips.size()); }
    int unattachedTimecodeComponentCount() const { return int(m_unattachedTimecodeComponents.size()); }

private:
    // Reads one set of the header metadata into the tree; found in a table by the set's key.
    using SetParser = void (Partition::*)(const Klv& klv);
    static SetParser setParserFor(const Key& key);

    void readHeaderMetadata();
    void handleSet(const Klv& klv);
    void addVideoDescriptor(const Klv& klv);
    void addAudioDescriptor(const Klv& klv);
    void addAncDescriptor(const Klv& klv);
    void addMaterialPackage(const Klv& klv);
    void addSourcePackage(const Klv& klv);
    void readEssenceContainerData(const Klv& klv);
    void readPrimer(const Klv& klv);
    void addIndexTableSegment(const Klv& klv);
    void placeTrack(const Klv& klv);
    void placeSequence(const Klv& klv);
    void placeSourceClip(const Klv& klv);
    void placeTimecodeComponent(const Klv& klv);
    void addTaggedValue(const Klv& klv);
    void associate(Package* package);
    Track* currentTrack() const;
    Sequence* currentSequence() const;

    File* m_file;
    qint64 m_position;
    PatternMode m_mode;
    Key m_key;
    PartitionPack m_pack;
    QByteArray m_linkedPackageUid;
    Package* m_currentPackage = nullptr;
    std::unique_ptr<Package> m_materialPackage;
    std::vector<std::unique_ptr<Package>> m_sourcePackages;
    QVariantMap m_taggedValues;
    std::optional<qint64> m_essenceStart;
    std::optional<qint64> m_essenceLength;
    QList<IndexTableSegment> m_indexTableSegments;
    std::vector<std::unique_ptr<VideoEssenceDescriptor>> m_unattachedVideoDescriptors;
    std::vector<std::unique_ptr<AudioEssenceDescriptor>> m_unattachedAudioDescriptors;
    int m_unattachedAncDescriptorCount = 0;
    bool m_buildIndex = true;
    std::vector<std::unique_ptr<Sequence>> m_unattachedSequences;
    std::vector<std::unique_ptr<SourceClip>> m_unattachedSourceClips;
    std::vector<std::unique_ptr<TimecodeComponent>> m_unattachedTimecodeComponents;
    qint64 m_lastKlvPosition = -1;
    qint64 m_indexSegmentPosition = -1;
    Primer m_primer;
};

} // namespace Mxf
