#include "records/base/MediaJson.h"

#include "records/base/JsonRead.h"
#include "records/base/SystemData.h"

namespace Quarn {

QVariant SystemData::timecodeToJSON(const Media::Timecode& timecode, int style)
{
    if (timecode.isNull())
        return QVariant();
    return timecode.toString(Media::Timecode::Format(style));
}

namespace JsonRead {

bool read(const QVariantMap& map, const QString& key, Media::Timecode& value, const char* record)
{
    return readTextValue(
        map, key, value, record, QMetaType::UnknownType, [](const QString& text, Media::Timecode& out) {
            if (text == Media::Timecode::placeholderWithRate() || text == Media::Timecode::placeholder()) {
                out = Media::Timecode();
                return true;
            }
            const Media::Timecode timecode = Media::Timecode::fromString(text, Media::Timecode::FormatWithRate);
            if (!timecode.isNull())
                out = timecode;
            return !timecode.isNull();
        });
}

bool read(const QVariantMap& map, const QString& key, Media::FrameRate& value, const char* record)
{
    return readTextValue(map, key, value, record, QMetaType::UnknownType,
                         [](const QString& text, Media::FrameRate& out) {
                             if (text == QLatin1String("--") || text == QLatin1String("-1/-1")) {
                                 out = Media::FrameRate();
                                 return true;
                             }
                             const Media::FrameRate rate = Media::FrameRate::fromRationalString(text);
                             if (!rate.isNull())
                                 out = rate;
                             return !rate.isNull();
                         });
}

bool read(const QVariantMap& map, const QString& key, Media::AspectRatio& value, const char* record)
{
    return readTextValue(map, key, value, record, QMetaType::UnknownType,
                         [](const QString& text, Media::AspectRatio& out) {
                             if (text == Media::AspectRatio::nullText()) {
                                 out = Media::AspectRatio();
                                 return true;
                             }
                             const Media::AspectRatio ratio = Media::AspectRatio::fromString(text);
                             if (ratio.isValid())
                                 out = ratio;
                             return ratio.isValid();
                         });
}

bool read(const QVariantMap& map, const QString& key, FourCC& value, const char* record)
{
    return readTextValue(map, key, value, record, QMetaType::UnknownType, [](const QString& text, FourCC& out) {
        out = FourCC(text);
        return true;
    });
}

} // namespace JsonRead

namespace JsonWrite {

QVariant frameRate(const Media::FrameRate& rate)
{
    return rate.toRationalString();
}

QVariant aspectRatio(const Media::AspectRatio& ratio)
{
    return ratio.toRatioString();
}

QVariant fourCC(const FourCC& code)
{
    return code.toString();
}

} // namespace JsonWrite

} // namespace Quarn
