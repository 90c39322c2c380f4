#pragma once

#include "media/reader/mxf/AudioEssenceDescriptor.h"
#include "media/reader/mxf/File.h"
#include "media/reader/mxf/IReader.h"
#include "media/reader/mxf/Partitions.h"
#include "media/reader/mxf/VideoEssenceDescriptor.h"

#include <QtCore/QVariantMap>

#include <memory>

class QIODevice;

namespace Mxf {

class Package;

// Recognises the operational pattern, reads every partition's header metadata once and answers
// from the partition whose metadata counts: closed header, else closed footer, else header.
class Reader : public IReader
{
public:
    // Reads nothing yet; the device stays its owner's.
    explicit Reader(QIODevice* device);
    // Reads through `file`, which stays its owner's, sharing what its parser has read.
    explicit Reader(File* file);
    ~Reader() override;

    // Works before parse().
    int operationalPattern() override;
    // Reads every partition; `withIndex` reads their index table segments too, for an index to
    // take (partitions()).
    void parse(bool withIndex = false);
    // What parse() found; null before it or when it failed.
    const Partitions* partitions() const { return m_partitions.get(); }
    // The file's name for warnings.
    QString sourceName() const;

    IPackage* materialPackage() override;
    IPackage* essencePackage() override;
    IPackage* otherSourcePackage() override;
    virtual QVariantMap taggedValues();

    Package* materialPackageData();
    Package* essencePackageData();
    Package* otherSourcePackageData();
    qint64 firstEssenceOffset();
    qint64 firstEssenceLength();
    qint64 firstIndexOffset();
    QList<AudioEssenceDescriptor*> audioDescriptors();
    QList<VideoEssenceDescriptor*> videoDescriptors();

private:
    Partition* metadataPartition() const;
    // False, with a warning naming the function that asks, unless the file has one essence partition.
    bool hasOneEssencePartition(const char* asker) const;

    std::unique_ptr<File> m_ownFile;
    File* m_file;
    bool m_patternKnown = false;
    int m_pattern = 0;
    std::unique_ptr<Partitions> m_partitions;
};

} // namespace Mxf
