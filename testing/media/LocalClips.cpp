#include "testing/media/LocalClips.h"

#include "records/clip/ClipData.h"
#include "records/essence/VideoEssenceData.h"
#include "records/file/FileData.h"
#include "records/file/FileLocationData.h"

#include <QtCore/QFileInfo>

#include <cstdlib>

namespace Testing::LocalClips {

Quarn::ClipPtr localVideoClip(int clipId, const QString& name, const QString& path, const QSize& size, int frames,
                              const Media::FrameRate& rate)
{
    Quarn::ClipData record;
    record.setClipID(clipId);
    record.metadata().setClipName(name);
    Quarn::FileData file;
    file.setFileID(clipId + 500000);
    Quarn::FileLocationData location(file);
    location.setFileInfo(QFileInfo(path));
    Quarn::VideoEssenceData video;
    video.setEssenceID(clipId + 400000);
    video.setFrameRate(rate);
    video.setSize(Media::FrameSize(size.width(), size.height()));
    video.setTimecodeStart(Media::Timecode(10, 0, 0, 0, rate));
    video.setTimecodeEndFromFrameCount(frames);
    video.setFileLocation(location);
    record.setVideoEssences({video});
    return Quarn::Clip::clipForRecord(record);
}

double meanPictureDifference(const QImage& a, const QImage& b)
{
    if (a.isNull() || a.size() != b.size())
        return 255.0;
    const QImage x = a.convertToFormat(QImage::Format_RGB888);
    const QImage y = b.convertToFormat(QImage::Format_RGB888);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int i = 0; i < x.width() * 3; ++i)
            sum += std::abs(int(x.constScanLine(row)[i]) - int(y.constScanLine(row)[i]));
    return sum / (double(x.width()) * x.height() * 3.0);
}

} // namespace Testing::LocalClips
