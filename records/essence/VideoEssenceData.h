#pragma once

#include "media/encoding/Encoding.h"
#include "media/format/AspectRatio.h"
#include "media/format/Dominance.h"
#include "media/format/FourCC.h"
#include "media/format/FrameFormat.h"
#include "media/format/FrameSize.h"
#include "media/time/FrameRate.h"
#include "media/time/Timecode.h"
#include "records/essence/EssenceData.h"

namespace Quarn {

// One video track of a clip.
class VideoEssenceData : public TrackEssenceData
{
public:
    enum Field {
        FieldEncodingID = 5,
        FieldVideoCodec = 6,
        FieldFourCC = 7,
        FieldWidth = 8,
        FieldHeight = 9,
        FieldFrameRate = 10,
        FieldAspectRatio = 11,
        FieldTimecodeStart = 12,
        FieldTimecodeEnd = 13,
        FieldDataRate = 14,
        FieldGopLength = 15,
        FieldDominance = 16,
        FieldImageSequence = 17
    };

    VideoEssenceData();
    VideoEssenceData(const VideoEssenceData& other);
    VideoEssenceData& operator=(const VideoEssenceData& other);
    ~VideoEssenceData() override;

    QVariant toJSON(int flags = 0) const override;
    bool fromJSON(const QVariant& value) override;

    // The catalogue identifier; 0 for none.
    int encodingID() const;
    void setEncodingID(int id);
    // The catalogue entry of the encoding id, completed with the essence's frame size, aspect
    // ratio and field order where the entry leaves them open; the null encoding when the id is
    // unknown (with a warning when the essence has no frame size either).
    Media::Encoding encoding() const;
    // Takes identifier and frame size from a complete encoding; an incomplete one is refused.
    bool setEncodingAndSize(const Media::Encoding& encoding);

    // Empty when none.
    QString videoCodec() const;
    void setVideoCodec(const QString& codec);
    FourCC fourCC() const;
    void setFourCC(const FourCC& code);
    // -1 x -1 when not known.
    Media::FrameSize size() const;
    void setSize(const Media::FrameSize& size);
    int width() const { return size().width(); }
    int height() const { return size().height(); }
    Media::FrameRate frameRate() const;
    // Also gives the rate to the start and end timecodes.
    void setFrameRate(const Media::FrameRate& rate);
    // May be invalid.
    Media::AspectRatio aspectRatio() const;
    void setAspectRatio(const Media::AspectRatio& ratio);
    Media::Timecode timecodeStart() const;
    void setTimecodeStart(const Media::Timecode& timecode);
    Media::Timecode timecodeEnd() const;
    void setTimecodeEnd(const Media::Timecode& timecode);
    // The end is the last of `count` frames from the start; refused without a start or for counts below 1.
    bool setTimecodeEndFromFrameCount(int count);
    // kbit/s; -1 when none.
    int dataRate() const;
    void setDataRate(int rate);
    int gopLength() const;
    void setGopLength(int length);
    Media::Dominance dominance() const;
    void setDominance(Media::Dominance dominance);
    bool isImageSequence() const;
    void setImageSequence(bool imageSequence);

    // Size, rate, aspect ratio, field order and the encoding's pixel packing.
    Media::FrameFormat frameFormat() const;

    // The texts of the polarity of stored essences: "progressive", "top_field_first",
    // "bottom_field_first", "default" for any other value.
    static QString dominanceText(Media::Dominance dominance);

private:
    class VideoEssenceDataPrivate;
    QSharedDataPointer<VideoEssenceDataPrivate> d;
};

} // namespace Quarn

Q_DECLARE_METATYPE(Quarn::VideoEssenceData)
