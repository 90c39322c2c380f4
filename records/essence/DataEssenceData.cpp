/*
 * Keeps one caption track's encoding id and caption type and turns the record into a JSON map and
 * back. The setters and fromJSON mark what was set, and toJSON asks writesField about the same
 * field numbers before it adds a key. The base and track helpers handle the inherited members
 * first, so a single map carries the whole record.
 */
#include "records/essence/DataEssenceData.h"

#include "records/base/JsonRead.h"

namespace Quarn {

DataEssenceData::DataEssenceData() = default;
DataEssenceData::DataEssenceData(int track, int channel)
    : TrackEssenceData(track, channel)
{}
DataEssenceData::DataEssenceData(const DataEssenceData& other) = default;
DataEssenceData& DataEssenceData::operator=(const DataEssenceData& other) = default;
DataEssenceData::~DataEssenceData() = default;

int DataEssenceData::encodingID() const
{
    return m_encodingID;
}
void DataEssenceData::setEncodingID(int id)
{
    if (m_encodingID == id)
        return;
    m_encodingID = id;
    markFieldSet(FieldEncodingID);
}
int DataEssenceData::captionType() const
{
    return m_captionType;
}
void DataEssenceData::setCaptionType(int type)
{
    if (m_captionType == type)
        return;
    m_captionType = type;
    markFieldSet(FieldCaptionType);
}

QString DataEssenceData::captionTypeText(int type)
{
    switch (type) {
    case Cea608Line21:
        return QStringLiteral("cea608_line21");
    case Cea608Digital:
        return QStringLiteral("cea608_digital");
    case Cea708:
        return QStringLiteral("cea708");
    default:
        return QStringLiteral("none");
    }
}

// Runs captionTypeText backwards, so the texts are spelled in one place: "cea708" is compared for
// types 1 and 2 and matches at 3. The loop relies on the enum values running without a gap from
// Cea608Line21 to Cea708; a new type outside those bounds would never be found.
int DataEssenceData::captionTypeFromText(const QString& text)
{
    for (int type = Cea608Line21; type <= Cea708; ++type) {
        if (text == captionTypeText(type))
            return type;
    }
    return CaptionNone;
}

QVariant DataEssenceData::toJSON(int flags) const
{
    QVariantMap map;
    baseToJSON(map, flags, QStringLiteral("essence_id"));
    trackToJSON(map, flags);
    if (writesField(flags, FieldEncodingID))
        map.insert(QStringLiteral("encoding_id"), m_encodingID);
    if (writesField(flags, FieldCaptionType))
        map.insert(QStringLiteral("caption_type"), captionTypeText(m_captionType));
    return map;
}

bool DataEssenceData::fromJSON(const QVariant& value)
{
    QVariantMap map;
    if (!JsonRead::recordMap(value, map, "DataEssenceData"))
        return false;
    const char* const record = "DataEssenceData";
    baseFromJSON(map, QStringLiteral("essence_id"), record);
    trackFromJSON(map, record);
    if (JsonRead::read(map, QStringLiteral("encoding_id"), m_encodingID, record))
        markFieldSet(FieldEncodingID);
    QString text;
    // An unknown text still counts as read: it stores CaptionNone over the old type and marks the
    // field.
    if (JsonRead::read(map, QStringLiteral("caption_type"), text, record)) {
        m_captionType = captionTypeFromText(text);
        markFieldSet(FieldCaptionType);
    }
    return true;
}

} // namespace Quarn
