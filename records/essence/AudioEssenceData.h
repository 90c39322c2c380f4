#pragma once

#include "media/audio/AudioEncoding.h"
#include "records/essence/EssenceData.h"

namespace Quarn {

// One audio channel of a clip.
class AudioEssenceData : public TrackEssenceData
{
public:
    enum Field { FieldBitDepth = 5, FieldSampleRate = 6, FieldSampleCount = 7, FieldCompression = 8 };

    AudioEssenceData();
    AudioEssenceData(int track, int channel, uint bitDepth, uint sampleRate, const QString& compression);
    AudioEssenceData(const AudioEssenceData& other);
    AudioEssenceData& operator=(const AudioEssenceData& other);
    ~AudioEssenceData() override;

    QVariant toJSON(int flags = 0) const override;
    bool fromJSON(const QVariant& value) override;

    uint bitDepth() const;
    void setBitDepth(uint bits);
    uint sampleRate() const;
    void setSampleRate(uint rate);
    // Optional: "sample_count" is written only when the essence has one.
    bool hasSampleCount() const;
    qint64 sampleCount() const;
    void setSampleCount(qint64 count);
    void clearSampleCount();
    // The audio encoding's internal name.
    QString compression() const;
    void setCompression(const QString& compression);
    // The catalogue entry named by the compression; unknown when none is.
    Media::AudioEncoding encoding() const;

private:
    class AudioEssenceDataPrivate;
    QSharedDataPointer<AudioEssenceDataPrivate> d;
};

} // namespace Quarn

Q_DECLARE_METATYPE(Quarn::AudioEssenceData)
