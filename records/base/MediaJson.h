#pragma once

#include "media/format/AspectRatio.h"
#include "media/format/FourCC.h"
#include "media/time/FrameRate.h"
#include "media/time/Timecode.h"

#include <QtCore/QVariantMap>

namespace Quarn {

// Reads and writes of the media value types in record JSON, with the rules of JsonRead.
namespace JsonRead {

// Timecodes as "10:00:00:00:25/1"; null, "--:--:--:--:--" and the empty texts give the null timecode.
bool read(const QVariantMap& map, const QString& key, Media::Timecode& value, const char* record);
// Rates as "30000/1001" or "30000/1001 nd"; null gives the null rate.
bool read(const QVariantMap& map, const QString& key, Media::FrameRate& value, const char* record);
// Ratios as "16:9"; null gives the null ratio.
bool read(const QVariantMap& map, const QString& key, Media::AspectRatio& value, const char* record);
bool read(const QVariantMap& map, const QString& key, FourCC& value, const char* record);

} // namespace JsonRead

namespace JsonWrite {

QVariant frameRate(const Media::FrameRate& rate);
QVariant aspectRatio(const Media::AspectRatio& ratio);
QVariant fourCC(const FourCC& code);

} // namespace JsonWrite

} // namespace Quarn
