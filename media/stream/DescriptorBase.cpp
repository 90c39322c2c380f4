#include "media/stream/DescriptorBase.h"

#include "media/MediaLogging.h"

namespace Media {

DescriptorBase::~DescriptorBase() = default;

QVariant DescriptorBase::toVariant() const
{
    QVariantMap map;
    map.insert(QStringLiteral("mxf_descriptor_data"), m_data);
    QVariantMap ids;
    if (!m_masterPackageId.isNull())
        ids.insert(QStringLiteral("master_mob_id"), m_masterPackageId);
    if (!m_filePackageId.isNull())
        ids.insert(QStringLiteral("file_mob_id"), m_filePackageId);
    if (!m_sourcePackageId.isNull())
        ids.insert(QStringLiteral("source_mob_id"), m_sourcePackageId);
    if (!ids.isEmpty())
        map.insert(QStringLiteral("mob_ids"), ids);
    return map;
}

void DescriptorBase::setDataOffset(qint64 offset)
{
    if (m_data.isNull())
        return;
    QVariantMap map = m_data.toMap();
    if (map.contains(QStringLiteral("dataOffset")))
        return;
    map.insert(QStringLiteral("dataOffset"), offset);
    m_data = map;
}

void VideoDescriptor::setFrameIndexOffset(qint64 offset)
{
    if (m_data.isNull())
        return;
    QVariantMap map = m_data.toMap();
    if (map.contains(QStringLiteral("frameIndexOffset")))
        return;
    // Reading through the index operator adds a missing "dataOffset" key with an invalid value
    // (0 here), which also stops setDataOffset adding one later, as stored descriptors have it.
    qint64 dataOffset = map[QStringLiteral("dataOffset")].toLongLong();
    // A stored descriptor's offset into its file cannot be negative; one that is reads as none.
    if (dataOffset < 0) {
        qCWarning(lcStream) << "VideoDescriptor::setFrameIndexOffset: out of range in the descriptor's dataOffset:"
                            << dataOffset;
        dataOffset = 0;
    }
    map.insert(QStringLiteral("frameIndexOffset"), offset - dataOffset);
    m_data = map;
}

} // namespace Media
