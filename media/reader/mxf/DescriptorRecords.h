#pragma once

#include "media/reader/mxf/AudioEssenceDescriptor.h"
#include "media/reader/mxf/VideoEssenceDescriptor.h"
#include "media/stream/DescriptorBase.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>

#include <optional>
#include <vector>

namespace Mxf {

// What a file's descriptor records are made of, taken from its header metadata at open: the
// descriptors' values, where the essence and index lie and the package UMIDs. The records (maps of
// properties and UMID texts) are made only when asked for; most opens never ask.
class DescriptorRecords
{
public:
    DescriptorRecords() = default;

    // The picture descriptor, or none; the first essence and index offsets go with it.
    void setVideo(const VideoEssenceDescriptor& descriptor, qint64 dataOffset, qint64 frameIndexOffset);
    void addAudio(const AudioEssenceDescriptor& descriptor);
    // The UMIDs of the material, file and other source package; none where there is no package.
    void setPackageUids(const std::optional<QByteArray>& material, const std::optional<QByteArray>& file,
                        const std::optional<QByteArray>& other);

    // A record without data when there is no picture descriptor.
    Media::VideoDescriptor videoRecord() const;
    QList<Media::AudioDescriptor> audioRecords() const;

private:
    void setPackageIds(Media::DescriptorBase* record) const;

    std::optional<VideoEssenceDescriptor> m_video;
    qint64 m_dataOffset = 0;
    qint64 m_frameIndexOffset = 0;
    std::vector<AudioEssenceDescriptor> m_audio;
    std::optional<QByteArray> m_materialUid;
    std::optional<QByteArray> m_fileUid;
    std::optional<QByteArray> m_otherUid;
};

} // namespace Mxf
