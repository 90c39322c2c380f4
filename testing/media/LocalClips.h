#pragma once

#include "assets/clip/Clip.h"
#include "media/time/FrameRate.h"

#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QImage>

namespace Testing::LocalClips {

// A clip record whose video is a media file on this machine, from 10:00:00:00, as the preview finds
// it through its file location; its ids are those of Testing::ClipIds.
Quarn::ClipPtr localVideoClip(int clipId, const QString& name, const QString& path, const QSize& size, int frames,
                              const Media::FrameRate& rate);

// Mean absolute difference per byte of two pictures as RGB, 0 to 255; 255 when their sizes differ or
// one is null.
double meanPictureDifference(const QImage& a, const QImage& b);

} // namespace Testing::LocalClips
