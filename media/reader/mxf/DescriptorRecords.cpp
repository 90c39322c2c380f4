/*
 * Keeps what the descriptor records need and builds them on request. The setters only store;
 * videoRecord() and audioRecords() convert the stored descriptors anew at each call and add the
 * package ids through setPackageIds().
 */
#include "media/reader/mxf/DescriptorRecords.h"

#include "media/reader/mxf/FrameLayout.h"

namespace Mxf {

void DescriptorRecords::setVideo(const VideoEssenceDescriptor& descriptor, qint64 dataOffset, qint64 frameIndexOffset)
{
    m_video = descriptor;
    m_dataOffset = dataOffset;
    m_frameIndexOffset = frameIndexOffset;
}

// The order of the calls becomes the order of the audio records.
void DescriptorRecords::addAudio(const AudioEssenceDescriptor& descriptor)
{
    m_audio.push_back(descriptor);
}

void DescriptorRecords::setPackageUids(const std::optional<QByteArray>& material, const std::optional<QByteArray>& file,
                                       const std::optional<QByteArray>& other)
{
    m_materialUid = material;
    m_fileUid = file;
    m_otherUid = other;
}

// The material UMID goes in as the master id and the other source package's as the source id. An
// id without a package is not set at all, so the record keeps its own default.
void DescriptorRecords::setPackageIds(Media::DescriptorBase* record) const
{
    if (m_materialUid)
        record->setMasterPackageId(umidText(*m_materialUid));
    if (m_fileUid)
        record->setFilePackageId(umidText(*m_fileUid));
    if (m_otherUid)
        record->setSourcePackageId(umidText(*m_otherUid));
}

Media::VideoDescriptor DescriptorRecords::videoRecord() const
{
    Media::VideoDescriptor record;
    // The offsets describe the picture essence, so they are set only along with a descriptor; the
    // package ids are set either way.
    if (m_video) {
        record.setData(m_video->toVariant());
        record.setDataOffset(m_dataOffset);
        record.setFrameIndexOffset(m_frameIndexOffset);
    }
    setPackageIds(&record);
    return record;
}

QList<Media::AudioDescriptor> DescriptorRecords::audioRecords() const
{
    QList<Media::AudioDescriptor> records;
    for (const AudioEssenceDescriptor& descriptor : m_audio) {
        Media::AudioDescriptor record;
        record.setData(descriptor.toVariant());
        setPackageIds(&record);
        records.append(record);
    }
    return records;
}

} // namespace Mxf
