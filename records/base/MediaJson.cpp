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

namespace MediaJsonText {

// The text of a key that must hold text or null; nullptr when missing or wrong.
bool text(const QVariantMap& map, const QString& key, QString& text, bool& isNull, const char* record)
{
    const auto it = map.constFind(key);
    if (it == map.constEnd())
        return false;
    if (it->userType() == QMetaType::QString) {
        text = it->toString();
        isNull = SystemData::isNullText(text);
        return true;
    }
    if (it->isNull()) {
        isNull = true;
        return true;
    }
    warnWrongType(record, key, *it);
    return false;
}

} // namespace MediaJsonText

bool read(const QVariantMap& map, const QString& key, Media::Timecode& value, const char* record)
{
    QString text;
    bool isNull = false;
    if (!MediaJsonText::text(map, key, text, isNull, record))
        return false;
    if (isNull || text == Media::Timecode::placeholderWithRate() || text == Media::Timecode::placeholder()) {
        value = Media::Timecode();
        return true;
    }
    const Media::Timecode timecode = Media::Timecode::fromString(text, Media::Timecode::FormatWithRate);
    if (timecode.isNull()) {
        warnWrongType(record, key, text);
        return false;
    }
    value = timecode;
    return true;
}

bool read(const QVariantMap& map, const QString& key, Media::FrameRate& value, const char* record)
{
    QString text;
    bool isNull = false;
    if (!MediaJsonText::text(map, key, text, isNull, record))
        return false;
    if (isNull || text == QLatin1String("--") || text == QLatin1String("-1/-1")) {
        value = Media::FrameRate();
        return true;
    }
    const Media::FrameRate rate = Media::FrameRate::fromRationalString(text);
    if (rate.isNull()) {
        warnWrongType(record, key, text);
        return false;
    }
    value = rate;
    return true;
}

bool read(const QVariantMap& map, const QString& key, Media::AspectRatio& value, const char* record)
{
    QString text;
    bool isNull = false;
    if (!MediaJsonText::text(map, key, text, isNull, record))
        return false;
    if (isNull || text == Media::AspectRatio::nullText()) {
        value = Media::AspectRatio();
        return true;
    }
    const Media::AspectRatio ratio = Media::AspectRatio::fromString(text);
    if (!ratio.isValid()) {
        warnWrongType(record, key, text);
        return false;
    }
    value = ratio;
    return true;
}

bool read(const QVariantMap& map, const QString& key, FourCC& value, const char* record)
{
    QString text;
    bool isNull = false;
    if (!MediaJsonText::text(map, key, text, isNull, record))
        return false;
    value = isNull ? FourCC() : FourCC(text);
    return true;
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
