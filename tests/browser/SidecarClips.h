#pragma once

#include "assets/asset/AssetPtr.h"
#include "records/clip/ClipData.h"

#include <QtCore/QString>

namespace BrowserTest {

// A live clip of the id whose one video file (250 frames at 25 fps from 10:00:00:00) lies at the path;
// its clip name is the path's base name and its take "take on record". Needs the asset register.
Quarn::ClipPtr sidecarTestClip(int id, const QString& path);
// The record of that clip, for a test that changes it before making the clip.
Quarn::ClipData sidecarTestRecord(int id, const QString& path);

} // namespace BrowserTest
