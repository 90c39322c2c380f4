/*
 * Collects what a test wants in a clip and turns it into a record only when asked. The chained
 * setters just store values and return the same builder, so their order matters only where two of
 * them write the same value, and then the last one wins. record() is const and reads those values
 * into a fresh record each time, and clip() passes such a record on. A builder can therefore be
 * changed further and used again.
 */
#include "testing/records/ClipBuilder.h"

#include "assets/clip/Clip.h"
#include "records/essence/VideoEssenceData.h"
#include "records/file/FileData.h"
#include "records/file/LocationData.h"

#include <QtCore/QFileInfo>
#include <QtCore/QUuid>

namespace Testing {

ClipBuilder::ClipBuilder(int clipId)
    : m_clipId(clipId)
{}

ClipBuilder& ClipBuilder::named()
{
    return named(QStringLiteral("clip%1").arg(m_clipId));
}

ClipBuilder& ClipBuilder::named(const QString& name)
{
    m_name = name;
    // The flag, not the text, decides whether the name is written, so an empty name given here
    // still reaches the record.
    m_named = true;
    return *this;
}

ClipBuilder& ClipBuilder::frames(int frames)
{
    m_frames = frames;
    return *this;
}

ClipBuilder& ClipBuilder::rate(const Media::FrameRate& rate)
{
    m_rate = rate;
    return *this;
}

ClipBuilder& ClipBuilder::startingAt(const Media::Timecode& start)
{
    m_start = start;
    return *this;
}

ClipBuilder& ClipBuilder::size(const Media::FrameSize& size)
{
    m_size = size;
    m_sized = true;
    return *this;
}

ClipBuilder& ClipBuilder::parent(int parentClipId)
{
    m_parentId = parentClipId;
    return *this;
}

ClipBuilder& ClipBuilder::withAsset()
{
    m_asset = true;
    return *this;
}

ClipBuilder& ClipBuilder::withMetadata()
{
    m_metadata = true;
    return *this;
}

ClipBuilder& ClipBuilder::withCapture()
{
    return withCapture(ClipIds::capture(m_clipId));
}

ClipBuilder& ClipBuilder::withCapture(int captureId)
{
    m_captureId = captureId;
    return *this;
}

ClipBuilder& ClipBuilder::stored()
{
    // This replaces a capture id given earlier: for clip 7, withCapture(5).stored() ends with
    // 300007, while stored().withCapture(5) keeps 5.
    return withAsset().withMetadata().withCapture();
}

ClipBuilder& ClipBuilder::fileSize(qint64 sizeBytes)
{
    m_fileSize = sizeBytes;
    return *this;
}

ClipBuilder& ClipBuilder::localFile(const QString& path)
{
    m_localFile = path;
    return *this;
}

ClipBuilder& ClipBuilder::online(const QString& userPath)
{
    m_onlinePath = userPath;
    return *this;
}

ClipBuilder& ClipBuilder::archived(const QString& userPath)
{
    m_archivedPath = userPath;
    return *this;
}

ClipBuilder& ClipBuilder::fileLocation(const Quarn::FileLocationData& location)
{
    m_location = location;
    return *this;
}

ClipBuilder& ClipBuilder::proxy(const QString& fileName)
{
    m_proxy = fileName;
    return *this;
}

ClipBuilder& ClipBuilder::loaded()
{
    m_loaded = true;
    return *this;
}

Quarn::ClipData ClipBuilder::record() const
{
    Quarn::ClipData record;
    record.setClipID(m_clipId);
    if (m_asset)
        record.assetData().setAssetID(ClipIds::asset(m_clipId));
    if (m_metadata) {
        record.metadata().setMetadataID(ClipIds::metadata(m_clipId));
        // Made on each call, so two records from one builder share their ids but not this uuid.
        record.metadata().setUuid(QUuid::createUuid());
    }
    if (m_named)
        record.metadata().setClipName(m_name);
    if (m_captureId)
        record.capture().setCaptureID(*m_captureId);
    // Zero and negative parents count as none and leave the field untouched.
    if (m_parentId > 0)
        record.setParentClipID(m_parentId);

    Quarn::VideoEssenceData video;
    video.setEssenceID(ClipIds::essence(m_clipId));
    video.setFrameRate(m_rate);
    if (m_sized)
        video.setSize(m_size);
    // The default start is built here, not in rate(), so that it takes the final rate. A start
    // given by the test is passed on as it is, without conversion to m_rate.
    video.setTimecodeStart(m_start ? *m_start : Media::Timecode(10, 0, 0, 0, m_rate));
    video.setTimecodeEndFromFrameCount(m_frames);
    // A whole location wins over the single settings: fileSize(), localFile(), online() and
    // archived() then have no effect.
    if (m_location) {
        video.setFileLocation(*m_location);
    } else {
        Quarn::FileData file;
        file.setFileID(ClipIds::file(m_clipId));
        if (m_fileSize)
            file.setFileSize(*m_fileSize);
        Quarn::FileLocationData location(file);
        if (!m_localFile.isEmpty())
            location.setFileInfo(QFileInfo(m_localFile));
        if (!m_onlinePath.isEmpty()) {
            Quarn::LocationData place;
            place.setUserPath(m_onlinePath);
            location.setLocations({place});
        }
        if (!m_archivedPath.isEmpty()) {
            Quarn::LocationData place;
            place.setUserPath(m_archivedPath);
            location.setArchiveLocations({place});
        }
        video.setFileLocation(location);
    }
    record.setVideoEssences({video});
    if (!m_proxy.isEmpty())
        record.setProxy(ClipIds::proxy(m_clipId), m_proxy, Quarn::ClipData::StreamingProxy);
    // Must stay after the last setter, so that the fields filled above are covered too.
    if (m_loaded)
        record.clearSetFields();
    return record;
}

Quarn::ClipPtr ClipBuilder::clip() const
{
    return Quarn::Clip::clipForRecord(record());
}

} // namespace Testing
