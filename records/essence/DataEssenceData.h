#pragma once

#include "records/essence/EssenceData.h"

namespace Quarn {

// One data (caption) track of a clip.
class DataEssenceData : public TrackEssenceData
{
public:
    enum CaptionType { CaptionNone = 0, Cea608Line21 = 1, Cea608Digital = 2, Cea708 = 3 };
    enum Field { FieldEncodingID = 5, FieldCaptionType = 6 };

    DataEssenceData();
    DataEssenceData(int track, int channel);
    DataEssenceData(const DataEssenceData& other);
    DataEssenceData& operator=(const DataEssenceData& other);
    ~DataEssenceData() override;

    QVariant toJSON(int flags = 0) const override;
    bool fromJSON(const QVariant& value) override;

    int encodingID() const;
    void setEncodingID(int id);
    int captionType() const;
    void setCaptionType(int type);

    // "none", "cea608_line21", "cea608_digital", "cea708"; "none" for any other value.
    static QString captionTypeText(int type);
    // CaptionNone for a text not in the table.
    static int captionTypeFromText(const QString& text);

private:
    int m_encodingID = 0;
    int m_captionType = CaptionNone;
};

} // namespace Quarn

Q_DECLARE_METATYPE(Quarn::DataEssenceData)
