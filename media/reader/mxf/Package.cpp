#include "media/reader/mxf/Package.h"

#include "media/reader/mxf/OwnedList.h"

namespace Mxf {

namespace PackageParts {

// The package made by Package::compact: its UID and the tracks it took over.
class PackageLite : public IPackage
{
public:
    PackageLite(QByteArray uid, std::vector<std::unique_ptr<Track>> tracks)
        : m_uid(std::move(uid))
        , m_tracks(std::move(tracks))
    {}

    QByteArray packageUid() const override { return m_uid; }
    QList<Track*> tracks() const override { return pointersOf(m_tracks); }

private:
    QByteArray m_uid;
    std::vector<std::unique_ptr<Track>> m_tracks;
};

} // namespace PackageParts

IPackage::~IPackage() = default;

SourceClip* IPackage::firstSourceClip() const
{
    for (Track* track : tracks()) {
        if (SourceClip* clip = track->firstSourceClip())
            return clip;
    }
    return nullptr;
}

TimecodeComponent* IPackage::firstTimecodeComponent() const
{
    for (Track* track : tracks()) {
        if (TimecodeComponent* component = track->firstTimecodeComponent())
            return component;
    }
    return nullptr;
}

Package::Package(LocalSet set)
    : m_packageUid(set.umidValue(0x4401))
    , m_name(set.stringValue(0x4402))
    , m_creationDate(set.timestampValue(0x4405))
    , m_modifiedDate(set.timestampValue(0x4404))
    , m_trackRefs(set.uuidArrayValue(0x4403))
{}

Package::~Package() = default;

QList<Track*> Package::tracks() const
{
    return pointersOf(m_tracks);
}

std::unique_ptr<IPackage> Package::compact()
{
    std::vector<std::unique_ptr<Track>> tracks;
    tracks.swap(m_tracks);
    return std::make_unique<PackageParts::PackageLite>(m_packageUid, std::move(tracks));
}

QList<VideoEssenceDescriptor*> Package::videoDescriptors() const
{
    return pointersOf(m_videoDescriptors);
}

QList<AudioEssenceDescriptor*> Package::audioDescriptors() const
{
    return pointersOf(m_audioDescriptors);
}

void Package::addTrack(std::unique_ptr<Track> track)
{
    m_tracks.push_back(std::move(track));
}

void Package::addVideoDescriptor(std::unique_ptr<VideoEssenceDescriptor> descriptor)
{
    m_videoDescriptors.push_back(std::move(descriptor));
}

void Package::addAudioDescriptor(std::unique_ptr<AudioEssenceDescriptor> descriptor)
{
    m_audioDescriptors.push_back(std::move(descriptor));
}

} // namespace Mxf
