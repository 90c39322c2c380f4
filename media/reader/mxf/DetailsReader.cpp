/*
 * Answers questions about an MXF file's essence from metadata that one Mxf::Reader parses during
 * construction. Picture values come from the first video descriptor and single sound values from
 * the first audio descriptor, while names, times, timecodes and origins come from the material,
 * essence and other source packages. Where a descriptor or package is absent, the getters give a
 * fallback such as 0, an empty value or null instead of failing. The record methods at the end
 * gather the same metadata for callers that want it as a whole.
 */
#include "media/reader/mxf/DetailsReader.h"

#include "media/MediaLogging.h"
#include "media/reader/ReaderLogging.h"
#include "media/reader/mxf/Package.h"
#include "media/reader/mxf/Reader.h"
#include "media/reader/mxf/Track.h"

#include <QtCore/QtEndian>

namespace Mxf {

// Parsing happens here, before any getter can be called, so the getters never start it themselves.
// `withIndex` is passed straight on to the parser.
DetailsReader::DetailsReader(QIODevice* device, bool withIndex)
    : m_reader(std::make_unique<Reader>(device))
{
    m_reader->parse(withIndex);
}

// The same for a file that already has its Mxf::File, which is then used instead of a new one made
// from a device.
DetailsReader::DetailsReader(File* file, bool withIndex)
    : m_reader(std::make_unique<Reader>(file))
{
    m_reader->parse(withIndex);
}

const Partitions* DetailsReader::partitions() const
{
    return m_reader->partitions();
}

DetailsReader::~DetailsReader() = default;

// Null when the file has no picture descriptor, so callers test the result before using it.
VideoEssenceDescriptor* DetailsReader::video() const
{
    const QList<VideoEssenceDescriptor*> list = m_reader->videoDescriptors();
    return list.isEmpty() ? nullptr : list.first();
}

AudioEssenceDescriptor* DetailsReader::audio() const
{
    const QList<AudioEssenceDescriptor*> list = m_reader->audioDescriptors();
    return list.isEmpty() ? nullptr : list.first();
}

int DetailsReader::audioDescriptorCount() const
{
    return int(m_reader->audioDescriptors().size());
}

// Finds the descriptor of one sound element in two steps: the element key names a track by number,
// and the track's id names the descriptor linked to it. If that leads nowhere, `sound` is taken as
// a position in the descriptor list, and the first descriptor serves when it is out of range: with
// two descriptors, 1 gives the second and 5 the first. Null only when there are no audio
// descriptors.
const AudioEssenceDescriptor* DetailsReader::audioDescriptorOf(const Key& elementKey, int sound) const
{
    const QList<AudioEssenceDescriptor*> list = m_reader->audioDescriptors();
    if (list.isEmpty())
        return nullptr;
    const QByteArray key = elementKey.bytes();
    Package* essence = m_reader->essencePackageData();
    if (essence && key.size() == 16) {
        // The last four of the key's 16 bytes are the track number, most significant byte first:
        // bytes 16 01 02 01 in hexadecimal give 0x16010201.
        const quint32 number = qFromBigEndian<quint32>(key.constData() + 12);
        for (const Track* track : essence->tracks()) {
            if (track->trackNumber() != number)
                continue;
            for (AudioEssenceDescriptor* descriptor : list) {
                // A linked id of 0 means none was given, so it must not match a track whose own id
                // is 0.
                if (descriptor->linkedTrackId() != 0 && descriptor->linkedTrackId() == track->trackId())
                    return descriptor;
            }
        }
    }
    return sound >= 0 && sound < list.size() ? list.at(sound) : list.first();
}

bool DetailsReader::hasVideo() const
{
    return video() != nullptr;
}

// The picture descriptor's length comes first; 0 counts as not given and leads on to the essence
// package's first source clip. A negative clip duration is returned as 0.
qint64 DetailsReader::duration() const
{
    if (VideoEssenceDescriptor* v = video(); v && v->length() != 0)
        return v->length();
    if (Package* essence = m_reader->essencePackageData()) {
        if (SourceClip* clip = essence->firstSourceClip())
            return qMax<qint64>(0, clip->duration());
    }
    return 0;
}

// Defines one getter that reads `expression` from the first video descriptor, or gives `fallback`
// when there is none. Both branches are converted to `type`, since the conditional operator needs
// a common type and std::nullopt or a plain 0 would not always give one.
#define MXF_VIDEO_VALUE(type, function, expression, fallback)                                                          \
    type DetailsReader::function() const                                                                               \
    {                                                                                                                  \
        VideoEssenceDescriptor* v = video();                                                                           \
        return v ? type(v->expression) : type(fallback);                                                               \
    }

// The two sample rate getters return the picture's edit rate; the sound rate has getters of its
// own below.
MXF_VIDEO_VALUE(int, extraEssenceOffset, extraEssenceOffset(), 0)
MXF_VIDEO_VALUE(int, sampleRateNumerator, editRateNumerator(), 0)
MXF_VIDEO_VALUE(int, sampleRateDenominator, editRateDenominator(), 0)
MXF_VIDEO_VALUE(int, frameSampleSize, frameSampleSize(), 0)
MXF_VIDEO_VALUE(int, resolutionId, resolutionId(), 0)
MXF_VIDEO_VALUE(int, storedWidth, storedWidth(), 0)
MXF_VIDEO_VALUE(int, storedHeight, storedHeight(), 0)
MXF_VIDEO_VALUE(int, displayWidth, displayWidth(), 0)
MXF_VIDEO_VALUE(int, displayHeight, displayHeight(), 0)
MXF_VIDEO_VALUE(std::optional<int>, fieldDominance, fieldDominance(), std::nullopt)
MXF_VIDEO_VALUE(std::optional<FrameLayout>, frameLayout, frameLayout(), std::nullopt)
MXF_VIDEO_VALUE(std::optional<int>, componentDepth, componentDepth(), std::nullopt)
MXF_VIDEO_VALUE(Key, pictureEssenceCoding, pictureEssenceCoding(), Key())
MXF_VIDEO_VALUE(int, aspectRatioNumerator, aspectRatioNumerator(), 0)
MXF_VIDEO_VALUE(int, aspectRatioDenominator, aspectRatioDenominator(), 0)
MXF_VIDEO_VALUE(Media::YcbcrMatrix, codingEquations, codingEquations(), Media::YcbcrMatrix::Unknown)

#undef MXF_VIDEO_VALUE

int DetailsReader::audioQuantizationBits() const
{
    AudioEssenceDescriptor* a = audio();
    return a ? a->bitsPerSample() : 0;
}

int DetailsReader::audioChannelCount() const
{
    AudioEssenceDescriptor* a = audio();
    return a ? a->channels() : 0;
}

int DetailsReader::audioSampleRateNumerator() const
{
    AudioEssenceDescriptor* a = audio();
    return a ? a->sampleRateNumerator() : 0;
}

int DetailsReader::audioSampleRateDenominator() const
{
    AudioEssenceDescriptor* a = audio();
    return a ? a->sampleRateDenominator() : 0;
}

QString DetailsReader::sourceName() const
{
    return m_reader->sourceName();
}

// Only a denominator of exactly 1 is accepted, and the fraction is not reduced first: 44100/1
// gives 44100, while 88200/2 gives the default of 48000. A file without an audio descriptor gets
// the default too, with the same warning.
int DetailsReader::audioSampleRate() const
{
    AudioEssenceDescriptor* a = audio();
    if (a && a->sampleRateDenominator() == 1)
        return a->sampleRateNumerator();
    qCWarning(Media::lcReader) << "Mxf::DetailsReader::audioSampleRate: bad or non-integer sample rate"
                               << audioSampleRateNumerator() << audioSampleRateDenominator() << "in"
                               << m_reader->sourceName() << "; taking 48000";
    return 48000;
}

// Adds up the channels of the essence package's descriptors, so a file with eight mono descriptors
// has 8. The sum is kept in 64 bits so that large counts from the file do not overflow before it
// is limited to the range of int.
int DetailsReader::totalAudioChannels() const
{
    Package* essence = m_reader->essencePackageData();
    if (!essence)
        return 0;
    qint64 total = 0;
    for (AudioEssenceDescriptor* descriptor : essence->audioDescriptors())
        total += descriptor->channels();
    return int(qBound<qint64>(0, total, std::numeric_limits<int>::max()));
}

// Checks in turn that essence was found, that there are channels and that the sample format is
// known, and warns about the first that fails. The channels are a sum over the essence package,
// but the sample size and rate are those of the first audio descriptor alone.
bool DetailsReader::hasUsableAudio() const
{
    if (m_reader->firstEssenceOffset() == 0) {
        qCWarning(Media::lcReader) << "Mxf::DetailsReader::hasUsableAudio: no essence found in"
                                   << m_reader->sourceName();
        return false;
    }
    if (totalAudioChannels() == 0) {
        qCWarning(Media::lcReader) << "Mxf::DetailsReader::hasUsableAudio: no audio channels found in"
                                   << m_reader->sourceName();
        return false;
    }
    if (audioQuantizationBits() != 0 && audioSampleRateNumerator() != 0 && audioSampleRateDenominator() != 0)
        return true;
    qCWarning(Media::lcReader) << "Mxf::DetailsReader::hasUsableAudio: missing audio quantization or rate in"
                               << m_reader->sourceName();
    return false;
}

QString DetailsReader::materialPackageName() const
{
    Package* material = m_reader->materialPackageData();
    return material ? material->name() : QString();
}

// Without a material package this is a default QDateTime, which is not valid.
QDateTime DetailsReader::creationTime() const
{
    Package* material = m_reader->materialPackageData();
    return material ? material->creationDate() : QDateTime();
}

QDateTime DetailsReader::modificationTime() const
{
    Package* material = m_reader->materialPackageData();
    return material ? material->modifiedDate() : QDateTime();
}

QString DetailsReader::sourcePackageName() const
{
    Package* other = m_reader->otherSourcePackageData();
    return other ? other->name() : QString();
}

// The start position of the material package's first source clip, or 0 when the package or the
// clip is absent.
qint64 DetailsReader::offsetFromStart() const
{
    Package* material = m_reader->materialPackageData();
    SourceClip* clip = material ? material->firstSourceClip() : nullptr;
    if (!clip)
        return 0;
    qCDebug(Media::lcMxf) << "Mxf::DetailsReader::offsetFromStart: material package start" << clip->startPosition();
    return clip->startPosition();
}

// The material package's timecode wins whenever it exists, even if it starts at 0. Otherwise the
// choice is between the essence clip's start position and the other source package's timecode.
qint64 DetailsReader::startTimecodeFrames() const
{
    Package* material = m_reader->materialPackageData();
    if (TimecodeComponent* component = material ? material->firstTimecodeComponent() : nullptr)
        return component->startTimecode();
    Package* essence = m_reader->essencePackageData();
    SourceClip* clip = essence ? essence->firstSourceClip() : nullptr;
    Package* other = m_reader->otherSourcePackageData();
    TimecodeComponent* otherTimecode = other ? other->firstTimecodeComponent() : nullptr;
    const qint64 a = clip ? clip->startPosition() : 0;
    const qint64 b = otherTimecode ? otherTimecode->startTimecode() : 0;
    // A positive clip position is kept whatever the timecode says: 100 and 90000 give 100. The
    // timecode is used when the position is 0 or less and the timecode is greater: 0 and 90000
    // give 90000.
    return a <= 0 && b > a ? b : a;
}

// The first of the two packages that has a timecode component decides, the material package before
// the other source package. No value means that neither has one, which is different from a
// timecode without drop frame.
std::optional<bool> DetailsReader::dropFrame() const
{
    for (Package* package : {m_reader->materialPackageData(), m_reader->otherSourcePackageData()}) {
        if (TimecodeComponent* component = package ? package->firstTimecodeComponent() : nullptr)
            return component->dropFrame();
    }
    return std::nullopt;
}

// Looks for the track by the number in the element key and falls back to `index` as a position
// among all the package's tracks. The result is 0 when there is no essence package or neither way
// finds a track, so it cannot be told from a true origin of 0.
qint64 DetailsReader::sourcePackageTrackOrigin(int index, const Key& elementKey) const
{
    Package* essence = m_reader->essencePackageData();
    if (!essence)
        return 0;
    const QList<Track*> tracks = essence->tracks();
    // Writers put a timecode track before the essence tracks, so a component's index is not its
    // track's; the element key names its track by number.
    const QByteArray key = elementKey.bytes();
    // A key of another length carries no track number that could be read here, so it goes directly
    // to the index.
    if (key.size() == 16) {
        const quint32 number = qFromBigEndian<quint32>(key.constData() + 12);
        for (const Track* track : tracks) {
            if (track->trackNumber() == number) {
                qCDebug(Media::lcMxf) << "Mxf::DetailsReader::sourcePackageTrackOrigin: essence package, track" << index
                                      << "origin" << track->origin();
                return track->origin();
            }
        }
    }
    if (index < 0 || index >= tracks.size()) {
        qCDebug(Media::lcMxf) << "Mxf::DetailsReader::sourcePackageTrackOrigin: track not found" << index;
        return 0;
    }
    const qint64 origin = tracks.at(index)->origin();
    qCDebug(Media::lcMxf) << "Mxf::DetailsReader::sourcePackageTrackOrigin: essence package, track" << index << "origin"
                          << origin;
    return origin;
}

QVariantMap DetailsReader::taggedValues() const
{
    return m_reader->taggedValues();
}

int DetailsReader::operationalPattern() const
{
    return m_reader->operationalPattern();
}

qint64 DetailsReader::firstEssenceOffset() const
{
    return m_reader->firstEssenceOffset();
}

qint64 DetailsReader::firstEssenceLength() const
{
    return m_reader->firstEssenceLength();
}

// Sets only the ids whose package exists; the essence package supplies the file id.
void DetailsReader::setPackageIds(Media::DescriptorBase* record) const
{
    if (Package* material = m_reader->materialPackageData())
        record->setMasterPackageId(umidText(material->packageUid()));
    if (Package* essence = m_reader->essencePackageData())
        record->setFilePackageId(umidText(essence->packageUid()));
    if (Package* other = m_reader->otherSourcePackageData())
        record->setSourcePackageId(umidText(other->packageUid()));
}

Media::VideoDescriptor DetailsReader::videoDescriptorRecord() const
{
    Media::VideoDescriptor record;
    if (VideoEssenceDescriptor* v = video()) {
        record.setData(v->toVariant());
        record.setDataOffset(m_reader->firstEssenceOffset());
        record.setFrameIndexOffset(m_reader->firstIndexOffset());
    }
    setPackageIds(&record);
    return record;
}

// Gathers the values without building any record, so that the result can be kept and asked later.
// With `withVideo` false the picture descriptor and both offsets are left out, and a record made
// from the result then has no picture data.
DescriptorRecords DetailsReader::descriptorRecords(bool withVideo) const
{
    DescriptorRecords records;
    if (withVideo) {
        if (VideoEssenceDescriptor* v = video())
            records.setVideo(*v, m_reader->firstEssenceOffset(), m_reader->firstIndexOffset());
    }
    for (AudioEssenceDescriptor* descriptor : m_reader->audioDescriptors())
        records.addAudio(*descriptor);
    // Keeps an absent package apart from one whose UMID is empty: only the first gives no value.
    const auto uid = [](const Package* package) {
        return package ? std::optional<QByteArray>(package->packageUid()) : std::nullopt;
    };
    records.setPackageUids(uid(m_reader->materialPackageData()), uid(m_reader->essencePackageData()),
                           uid(m_reader->otherSourcePackageData()));
    return records;
}

// Builds the records at once, one for each audio descriptor in the reader's order, all with the
// same package ids.
QList<Media::AudioDescriptor> DetailsReader::audioDescriptorRecords() const
{
    QList<Media::AudioDescriptor> records;
    for (AudioEssenceDescriptor* descriptor : m_reader->audioDescriptors()) {
        Media::AudioDescriptor record;
        record.setData(descriptor->toVariant());
        setPackageIds(&record);
        records.append(record);
    }
    return records;
}

} // namespace Mxf
