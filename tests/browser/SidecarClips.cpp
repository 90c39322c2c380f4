#include "SidecarClips.h"

#include "assets/clip/Clip.h"

#include <QtCore/QFileInfo>
#include <QtCore/QUuid>

namespace BrowserTest {

Quarn::ClipPtr sidecarTestClip(int id, const QString& path)
{
    return Quarn::Clip::clipForRecord(sidecarTestRecord(id, path));
}

Quarn::ClipData sidecarTestRecord(int id, const QString& path)
{
    Quarn::ClipData record;
    record.setClipID(id);
    record.assetData().setAssetID(id + 1000);
    record.assetData().setAssetType(3);
    record.metadata().setMetadataID(id + 2000);
    record.metadata().setUuid(QUuid::createUuid());
    record.metadata().setClipName(QFileInfo(path).completeBaseName());
    record.metadata().setTake(QStringLiteral("take on record"));
    record.capture().setCaptureID(id + 3000);
    Quarn::VideoEssenceData video;
    video.setEssenceID(id + 4000);
    video.setFrameRate(Media::FrameRate(25, 1, false));
    Quarn::FileData file;
    file.setFileID(id + 5000);
    Quarn::FileLocationData location(file);
    location.addLocation(Quarn::LocationData(id + 5000, 1, false, QStringLiteral("space"), QUuid::createUuid(),
                                             QStringLiteral("ann"), path));
    video.setFileLocation(location);
    record.setVideoEssences({video});
    record.clearSetFields();
    return record;
}

} // namespace BrowserTest
