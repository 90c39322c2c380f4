#pragma once

#include "media/reader/mxf/AudioEssenceDescriptor.h"
#include "media/reader/mxf/LocalSet.h"
#include "media/reader/mxf/Track.h"
#include "media/reader/mxf/VideoEssenceDescriptor.h"

#include <memory>
#include <vector>

namespace Mxf {

// What the reader asks of a package, full or compact.
class IPackage
{
public:
    IPackage() = default;
    virtual ~IPackage();
    IPackage(const IPackage&) = delete;
    IPackage& operator=(const IPackage&) = delete;

    virtual QByteArray packageUid() const = 0;
    virtual QList<Track*> tracks() const = 0;

    // Depth-first over tracks in list order.
    SourceClip* firstSourceClip() const;
    TimecodeComponent* firstTimecodeComponent() const;
};

// A material or source package with its tracks and essence descriptors, owned.
class Package : public IPackage
{
public:
    explicit Package(LocalSet set);
    ~Package() override;

    QByteArray packageUid() const override { return m_packageUid; }
    QList<Track*> tracks() const override;
    virtual QList<QUuid> trackRefs() const { return m_trackRefs; }
    // A compact package that takes this package's tracks over; the caller owns it.
    virtual std::unique_ptr<IPackage> compact();

    QString name() const { return m_name; }
    QDateTime creationDate() const { return m_creationDate; }
    QDateTime modifiedDate() const { return m_modifiedDate; }
    QList<VideoEssenceDescriptor*> videoDescriptors() const;
    QList<AudioEssenceDescriptor*> audioDescriptors() const;
    int ancDescriptorCount() const { return m_ancDescriptorCount; }

    void addTrack(std::unique_ptr<Track> track);
    void addVideoDescriptor(std::unique_ptr<VideoEssenceDescriptor> descriptor);
    void addAudioDescriptor(std::unique_ptr<AudioEssenceDescriptor> descriptor);
    void addAncDescriptor() { ++m_ancDescriptorCount; }
    Track* lastTrack() const { return m_tracks.empty() ? nullptr : m_tracks.back().get(); }

private:
    QByteArray m_packageUid;
    QString m_name;
    QDateTime m_creationDate;
    QDateTime m_modifiedDate;
    QList<QUuid> m_trackRefs;
    std::vector<std::unique_ptr<Track>> m_tracks;
    std::vector<std::unique_ptr<VideoEssenceDescriptor>> m_videoDescriptors;
    std::vector<std::unique_ptr<AudioEssenceDescriptor>> m_audioDescriptors;
    int m_ancDescriptorCount = 0;
};

} // namespace Mxf
