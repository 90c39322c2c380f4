#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

namespace Media {

// An essence descriptor as a reader found it: the reader's raw descriptor values (a map) and the
// package identifiers, in a form that can be stored with an asset.
class DescriptorBase
{
public:
    DescriptorBase() = default;
    DescriptorBase(const DescriptorBase&) = default;
    DescriptorBase& operator=(const DescriptorBase&) = default;
    virtual ~DescriptorBase();

    // {"mxf_descriptor_data": data, "mob_ids": {"master_mob_id", "file_mob_id", "source_mob_id"}},
    // each id only when set and "mob_ids" only when one is.
    virtual QVariant toVariant() const;

    bool hasData() const { return !m_data.isNull(); }
    const QVariant& data() const { return m_data; }
    void setData(const QVariant& data) { m_data = data; }
    // Records where the essence data starts, unless the data already says so.
    void setDataOffset(qint64 offset);

    const QString& masterPackageId() const { return m_masterPackageId; }
    void setMasterPackageId(const QString& id) { m_masterPackageId = id; }
    const QString& filePackageId() const { return m_filePackageId; }
    void setFilePackageId(const QString& id) { m_filePackageId = id; }
    const QString& sourcePackageId() const { return m_sourcePackageId; }
    void setSourcePackageId(const QString& id) { m_sourcePackageId = id; }

protected:
    QVariant m_data;

private:
    QString m_masterPackageId;
    QString m_filePackageId;
    QString m_sourcePackageId;
};

class VideoDescriptor : public DescriptorBase
{
public:
    // Records where the frame index starts relative to the data offset, unless already recorded.
    void setFrameIndexOffset(qint64 offset);
};

class AudioDescriptor : public DescriptorBase
{
};

} // namespace Media

Q_DECLARE_METATYPE(Media::VideoDescriptor)
Q_DECLARE_METATYPE(Media::AudioDescriptor)
