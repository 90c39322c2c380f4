#pragma once

#include "assets/asset/AssetPtr.h"
#include "media/format/FrameSize.h"
#include "media/time/FrameRate.h"
#include "media/time/Timecode.h"
#include "records/clip/ClipData.h"
#include "records/file/FileLocationData.h"

#include <QtCore/QString>

#include <optional>

namespace Testing {

// The ids a test clip's records take from its clip id, so that the records of clips numbered apart
// never share one: its asset is clipId + 100000, its metadata + 200000, its capture + 300000, its video
// essence + 400000, its file + 500000 and its streaming proxy + 600000.
namespace ClipIds {

constexpr int assetOffset = 100000;
constexpr int metadataOffset = 200000;
constexpr int captureOffset = 300000;
constexpr int essenceOffset = 400000;
constexpr int fileOffset = 500000;
constexpr int proxyOffset = 600000;

constexpr int asset(int clipId)
{
    return clipId + assetOffset;
}
constexpr int metadata(int clipId)
{
    return clipId + metadataOffset;
}
constexpr int capture(int clipId)
{
    return clipId + captureOffset;
}
constexpr int essence(int clipId)
{
    return clipId + essenceOffset;
}
constexpr int file(int clipId)
{
    return clipId + fileOffset;
}
constexpr int proxy(int clipId)
{
    return clipId + proxyOffset;
}

} // namespace ClipIds

// The clip record tests build: one video essence (ClipIds::essence) on one file (ClipIds::file), 250
// frames at 25 fps from 10:00:00:00 unless told otherwise. Everything else a test asks for by name, so
// that a record holds only what its test set:
//
//     const Quarn::ClipPtr clip = ClipBuilder(7).named().frames(100).stored().loaded().clip();
class ClipBuilder
{
public:
    explicit ClipBuilder(int clipId);

    // The clip's name; without an argument "clip<id>".
    ClipBuilder& named();
    ClipBuilder& named(const QString& name);
    ClipBuilder& frames(int frames);
    // The rate; the start stays 10:00:00:00 at that rate unless startingAt() says otherwise.
    ClipBuilder& rate(const Media::FrameRate& rate);
    ClipBuilder& startingAt(const Media::Timecode& start);
    ClipBuilder& size(const Media::FrameSize& size);
    ClipBuilder& parent(int parentClipId);

    // The asset id (ClipIds::asset).
    ClipBuilder& withAsset();
    // The metadata id (ClipIds::metadata) and a uuid of its own.
    ClipBuilder& withMetadata();
    // The capture id; ClipIds::capture unless given.
    ClipBuilder& withCapture();
    ClipBuilder& withCapture(int captureId);
    // The asset, metadata and capture ids, as the metadata service hands a clip out.
    ClipBuilder& stored();

    ClipBuilder& fileSize(qint64 sizeBytes);
    // The media file on this machine.
    ClipBuilder& localFile(const QString& path);
    // The media file online, or only in the archive, at a user path.
    ClipBuilder& online(const QString& userPath);
    ClipBuilder& archived(const QString& userPath);
    // The essence's whole file location, made by the test (its file id is the test's).
    ClipBuilder& fileLocation(const Quarn::FileLocationData& location);
    // The streaming proxy (ClipIds::proxy) of that file name.
    ClipBuilder& proxy(const QString& fileName);

    // The fields marked as not set, as a record is after a load from the service.
    ClipBuilder& loaded();

    Quarn::ClipData record() const;
    // The record through the asset register, when one is made (Quarn::Clip::clipForRecord).
    Quarn::ClipPtr clip() const;

private:
    int m_clipId;
    QString m_name;
    bool m_named = false;
    int m_frames = 250;
    Media::FrameRate m_rate{25, 1, false};
    std::optional<Media::Timecode> m_start;
    Media::FrameSize m_size;
    bool m_sized = false;
    int m_parentId = -1;
    bool m_asset = false;
    bool m_metadata = false;
    std::optional<int> m_captureId;
    std::optional<qint64> m_fileSize;
    QString m_localFile;
    QString m_onlinePath;
    QString m_archivedPath;
    std::optional<Quarn::FileLocationData> m_location;
    QString m_proxy;
    bool m_loaded = false;
};

} // namespace Testing
