/*
 * Detects the operational pattern from the first KLV, has Partitions read the file in the matching
 * mode, and then answers questions from what was found. parse() has to succeed before the package,
 * descriptor and offset getters have anything to give; until then they return null, empty or 0.
 * Metadata getters go through metadataPartition(), while the essence and index offsets come
 * straight from the Partitions object.
 */
#include "media/reader/mxf/Reader.h"

#include "media/reader/ReaderLogging.h"
#include "media/reader/mxf/Package.h"

namespace Mxf {

IReader::~IReader() = default;

// m_ownFile is declared before m_file and so is initialised first, which makes get() valid here.
Reader::Reader(QIODevice* device)
    : m_ownFile(std::make_unique<File>(device))
    , m_file(m_ownFile.get())
{}

Reader::Reader(File* file)
    : m_file(file)
{}

// Members are destroyed in reverse order of declaration, so m_partitions, which was given the File
// pointer, goes before m_ownFile.
Reader::~Reader() = default;

QString Reader::sourceName() const
{
    return m_file->sourceName();
}

int Reader::operationalPattern()
{
    if (m_patternKnown)
        return m_pattern;
    // Set before anything is read, so a failed detection is remembered as 0 too and the file is
    // not probed again.
    m_patternKnown = true;
    m_pattern = 0;
    const Klv first = m_file->firstKlv();
    // The 16-byte label lies at offset 64 of the value, hence the minimum of 64 + 16 = 80 bytes.
    if (!Key::isHeaderPartition(first.key()) || first.valueLength() < 80)
        return m_pattern;
    const QByteArray label = m_file->readBytes(first.valueStart() + 64, 16);
    if (label.size() != Key::size)
        return m_pattern;
    // Only these two bytes decide: 0x01 with 0x02 gives 3, 0x10 gives 1 whatever follows, and 0x01
    // with 0x03 stays 0, which parse() refuses.
    const quint8 b12 = quint8(label.at(12));
    const quint8 b13 = quint8(label.at(13));
    if (b12 == 0x10)
        m_pattern = 1;
    else if (b12 == 0x01 && b13 == 0x01)
        m_pattern = 2;
    else if (b12 == 0x01 && b13 == 0x02)
        m_pattern = 3;
    else if (b12 == 0x40 && b13 == 0x01)
        m_pattern = 4;
    return m_pattern;
}

void Reader::parse(bool withIndex)
{
    const int pattern = operationalPattern();
    if (pattern == 0) {
        qCWarning(Media::lcReader) << "Mxf::Reader::parse: unhandled operational pattern in" << sourceName();
        return;
    }
    // Patterns 1 and 3 are both read in OpAtom mode.
    const PatternMode mode = pattern == 2 ? PatternMode::Op1a
        : pattern == 4                    ? PatternMode::SonyCustom
                                          : PatternMode::OpAtom;
    auto partitions = std::make_unique<Partitions>(m_file, mode);
    partitions->setBuildIndex(withIndex);
    if (!partitions->read()) {
        qCWarning(Media::lcReader) << "Mxf::Reader::parse: failed to read the partitions of" << sourceName();
        return;
    }
    // Stored only after read() succeeds, so a failed first parse leaves the getters empty. A later
    // successful parse destroys the earlier Partitions together with the Partition objects it
    // owns.
    m_partitions = std::move(partitions);
    if (!metadataPartition())
        qCWarning(Media::lcReader) << "Mxf::Reader::parse: no metadata partition in" << sourceName();
}

Partition* Reader::metadataPartition() const
{
    if (!m_partitions)
        return nullptr;
    Partition* header = m_partitions->headerPartition();
    Partition* footer = m_partitions->footerPartition();
    if (header && header->isClosed())
        return header;
    // A footer without header metadata has nothing to offer in place of an open header's.
    if (footer && footer->isClosed() && (!header || footer->materialPackage()))
        return footer;
    // Reached with an open header, or with null when there is no header and no closed footer; an
    // open footer is never used.
    return header;
}

Package* Reader::materialPackageData()
{
    Partition* m = metadataPartition();
    return m ? m->materialPackage() : nullptr;
}

Package* Reader::essencePackageData()
{
    Partition* m = metadataPartition();
    return m ? m->filePackage() : nullptr;
}

Package* Reader::otherSourcePackageData()
{
    Partition* m = metadataPartition();
    return m ? m->otherSourcePackage() : nullptr;
}

IPackage* Reader::materialPackage()
{
    return materialPackageData();
}

IPackage* Reader::essencePackage()
{
    return essencePackageData();
}

IPackage* Reader::otherSourcePackage()
{
    return otherSourcePackageData();
}

QVariantMap Reader::taggedValues()
{
    Partition* m = metadataPartition();
    return m ? m->taggedValues() : QVariantMap();
}

bool Reader::hasOneEssencePartition(const char* asker) const
{
    if (!m_partitions)
        return false;
    if (m_partitions->essencePartitionCount() != 1) {
        qCWarning(Media::lcReader) << "Mxf::Reader::hasOneEssencePartition:" << asker
                                   << "needs one essence partition, not" << m_partitions->essencePartitionCount()
                                   << "in" << sourceName();
        return false;
    }
    return true;
}

// A result of 0 also means that there was no single essence partition to ask about.
qint64 Reader::firstEssenceOffset()
{
    return hasOneEssencePartition("firstEssenceOffset") ? m_partitions->essenceOffset(0) : 0;
}

qint64 Reader::firstEssenceLength()
{
    return hasOneEssencePartition("firstEssenceLength") ? m_partitions->clipWrappedEssenceLength() : 0;
}

// Unlike the two essence getters, this does not require a single essence partition.
qint64 Reader::firstIndexOffset()
{
    return m_partitions ? m_partitions->indexOffset(0) : 0;
}

// Descriptors of the essence package win; the partition's unattached ones are used only when that
// package is missing or has none. videoDescriptors() decides separately, so the two lists can come
// from different places.
QList<AudioEssenceDescriptor*> Reader::audioDescriptors()
{
    Package* essence = essencePackageData();
    if (essence && !essence->audioDescriptors().isEmpty())
        return essence->audioDescriptors();
    Partition* m = metadataPartition();
    return m ? m->unattachedAudioDescriptors() : QList<AudioEssenceDescriptor*>();
}

QList<VideoEssenceDescriptor*> Reader::videoDescriptors()
{
    Package* essence = essencePackageData();
    if (essence && !essence->videoDescriptors().isEmpty())
        return essence->videoDescriptors();
    Partition* m = metadataPartition();
    return m ? m->unattachedVideoDescriptors() : QList<VideoEssenceDescriptor*>();
}

} // namespace Mxf
