/*
 * Stores the audio properties of an essence in a shared block and maps them to and from JSON, on
 * top of the base and track parts that TrackEssenceData handles. The setters mark a field only
 * when its value changes. The sample count is optional and therefore follows its own path: a flag
 * tells a missing count from a count of 0, and setter, clearing and JSON code all keep flag and
 * number together.
 */
#include "records/essence/AudioEssenceData.h"

#include "records/base/JsonRead.h"
#include "records/base/RecordSetters.h"

namespace Quarn {

class AudioEssenceData::AudioEssenceDataPrivate : public QSharedData
{
public:
    uint bitDepth = 0;
    uint sampleRate = 0;
    // While this is false, sampleCount is 0; code that clears the flag must reset the number too.
    bool hasSampleCount = false;
    qint64 sampleCount = 0;
    QString compression;
};

AudioEssenceData::AudioEssenceData()
    : d(new AudioEssenceDataPrivate)
{}
AudioEssenceData::AudioEssenceData(int track, int channel, uint bitDepth, uint sampleRate, const QString& compression)
    : TrackEssenceData(track, channel)
    , d(new AudioEssenceDataPrivate)
{
    // These three are stored directly, without marking their fields.
    d->bitDepth = bitDepth;
    d->sampleRate = sampleRate;
    d->compression = compression;
}
AudioEssenceData::AudioEssenceData(const AudioEssenceData& other) = default;
AudioEssenceData& AudioEssenceData::operator=(const AudioEssenceData& other) = default;
AudioEssenceData::~AudioEssenceData() = default;

uint AudioEssenceData::bitDepth() const
{
    return d->bitDepth;
}
void AudioEssenceData::setBitDepth(uint value)
{
    if (Records::assignField(d, &AudioEssenceDataPrivate::bitDepth, value))
        markFieldSet(FieldBitDepth);
}
uint AudioEssenceData::sampleRate() const
{
    return d->sampleRate;
}
void AudioEssenceData::setSampleRate(uint value)
{
    if (Records::assignField(d, &AudioEssenceDataPrivate::sampleRate, value))
        markFieldSet(FieldSampleRate);
}
bool AudioEssenceData::hasSampleCount() const
{
    return d->hasSampleCount;
}
qint64 AudioEssenceData::sampleCount() const
{
    return d->sampleCount;
}
void AudioEssenceData::setSampleCount(qint64 count)
{
    // constData() reads without detaching, so an unchanged count costs no copy of a shared block.
    // The flag is tested as well: setSampleCount(0) on a record without a count is a change and
    // gets marked.
    if (d.constData()->hasSampleCount && d.constData()->sampleCount == count)
        return;
    d->hasSampleCount = true;
    d->sampleCount = count;
    markFieldSet(FieldSampleCount);
}
void AudioEssenceData::clearSampleCount()
{
    if (!d.constData()->hasSampleCount)
        return;
    d->hasSampleCount = false;
    d->sampleCount = 0;
    markFieldSet(FieldSampleCount);
}
QString AudioEssenceData::compression() const
{
    return d->compression;
}
void AudioEssenceData::setCompression(const QString& value)
{
    if (Records::assignField(d, &AudioEssenceDataPrivate::compression, value))
        markFieldSet(FieldCompression);
}

Media::AudioEncoding AudioEssenceData::encoding() const
{
    // An empty compression name is answered at once and is not looked up as an internal name.
    if (d->compression.isEmpty())
        return Media::AudioEncoding::unknown();
    return Media::AudioEncoding::fromInternalName(d->compression);
}

QVariant AudioEssenceData::toJSON(int flags) const
{
    const AudioEssenceDataPrivate& p = *d;
    QVariantMap map;
    // Base and track entries go into the same map first, so a key of the same name inserted below
    // would replace theirs.
    baseToJSON(map, flags, QStringLiteral("essence_id"));
    trackToJSON(map, flags);
    if (writesField(flags, FieldBitDepth))
        map.insert(QStringLiteral("bit_depth"), p.bitDepth);
    if (writesField(flags, FieldSampleRate))
        map.insert(QStringLiteral("sample_rate"), p.sampleRate);
    // Without a count the key is left out, because writing the stored 0 would read back as a real
    // count.
    if (p.hasSampleCount && writesField(flags, FieldSampleCount))
        map.insert(QStringLiteral("sample_count"), p.sampleCount);
    if (writesField(flags, FieldCompression))
        map.insert(QStringLiteral("compression"), p.compression);
    return map;
}

bool AudioEssenceData::fromJSON(const QVariant& value)
{
    QVariantMap map;
    if (!JsonRead::recordMap(value, map, "AudioEssenceData"))
        return false;
    const char* const record = "AudioEssenceData";
    baseFromJSON(map, QStringLiteral("essence_id"), record);
    trackFromJSON(map, record);
    // Taken by non-const access, which detaches the block once before the reads write into it.
    AudioEssenceDataPrivate& p = *d;
    if (JsonRead::read(map, QStringLiteral("bit_depth"), p.bitDepth, record))
        markFieldSet(FieldBitDepth);
    if (JsonRead::read(map, QStringLiteral("sample_rate"), p.sampleRate, record))
        markFieldSet(FieldSampleRate);
    // A present key makes the count present; null means the essence has none.
    const auto count = map.constFind(QStringLiteral("sample_count"));
    // An absent key leaves count and mark as they are, which is why the key is looked up before
    // its value is examined.
    if (count != map.constEnd()) {
        // Read into a local first, so that a failed read cannot alter the stored count while the
        // flag stays behind.
        qint64 number = 0;
        // A null QString also reports isNull(), yet it is a text and not a JSON null, so it goes
        // to read() instead of clearing the count.
        if (count->isNull() && count->userType() != QMetaType::QString) {
            p.hasSampleCount = false;
            p.sampleCount = 0;
            markFieldSet(FieldSampleCount);
        } else if (JsonRead::read(map, QStringLiteral("sample_count"), number, record)) {
            // A number makes the count present even when it is 0: "sample_count": 0 gives true and
            // 0, while null gives false and 0.
            p.hasSampleCount = true;
            p.sampleCount = number;
            markFieldSet(FieldSampleCount);
        }
    }
    if (JsonRead::read(map, QStringLiteral("compression"), p.compression, record))
        markFieldSet(FieldCompression);
    return true;
}

} // namespace Quarn
