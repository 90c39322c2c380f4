#pragma once

#include "media/format/YcbcrMatrix.h"
#include "media/reader/mxf/DescriptorRecords.h"
#include "media/reader/mxf/FrameLayout.h"
#include "media/reader/mxf/Key.h"
#include "media/stream/DescriptorBase.h"

#include <QtCore/QDateTime>
#include <QtCore/QVariantMap>

#include <memory>
#include <optional>

class QIODevice;

namespace Mxf {

class AudioEssenceDescriptor;
class File;
class Partitions;
class Reader;
class VideoEssenceDescriptor;

// The single values of a parsed file that the containers and streams need: the first video and
// audio descriptor's values, durations, timecode, names and dates, and the descriptor records.
// Every value is 0, empty or absent when what it comes from is missing.
class DetailsReader
{
public:
    // Parses the file once, with the index table segments when `withIndex` (for an index to take
    // the walk, partitions()); the device stays its owner's.
    explicit DetailsReader(QIODevice* device, bool withIndex = false);
    // The same through `file`, which stays its owner's: an index over the same file then reads
    // what the parse read already from its parser's cache.
    DetailsReader(File* file, bool withIndex);
    virtual ~DetailsReader();
    DetailsReader(const DetailsReader&) = delete;
    DetailsReader& operator=(const DetailsReader&) = delete;

    // The partitions the parse found; null when it failed.
    const Partitions* partitions() const;
    // The file's name for warnings.
    QString sourceName() const;

    bool hasVideo() const;
    // In edit units, as the file gives it (64 bits); the caller checks it against a frame count.
    qint64 duration() const;
    int extraEssenceOffset() const;
    int sampleRateNumerator() const;
    int sampleRateDenominator() const;
    int frameSampleSize() const;
    int resolutionId() const;
    int storedWidth() const;
    int storedHeight() const;
    int displayWidth() const;
    int displayHeight() const;
    std::optional<int> fieldDominance() const;
    std::optional<FrameLayout> frameLayout() const;
    std::optional<int> componentDepth() const;
    Key pictureEssenceCoding() const;
    int aspectRatioNumerator() const;
    int aspectRatioDenominator() const;
    Media::YcbcrMatrix codingEquations() const;

    int audioQuantizationBits() const;
    int audioChannelCount() const;
    int audioSampleRateNumerator() const;
    int audioSampleRateDenominator() const;
    // The integer rate; 48000, with a warning, for a missing or fractional one.
    int audioSampleRate() const;
    int totalAudioChannels() const;
    // The sound descriptors, one a track.
    int audioDescriptorCount() const;
    // The descriptor of the sound track whose component is the `sound`-th sound component, with
    // element key `elementKey`: the one linked to the essence track of the key's track number, else
    // the `sound`-th where there are that many, else the first; null without any.
    const AudioEssenceDescriptor* audioDescriptorOf(const Key& elementKey, int sound) const;
    bool hasUsableAudio() const;

    QString materialPackageName() const;
    QDateTime creationTime() const;
    QDateTime modificationTime() const;
    QString sourcePackageName() const;
    qint64 offsetFromStart() const;
    qint64 startTimecodeFrames() const;
    std::optional<bool> dropFrame() const;
    // The origin of the essence package's track that carries a component: the track whose track
    // number is the last four bytes of the component's element key; without a key, or when no
    // track has that number, the track at the component's index.
    qint64 sourcePackageTrackOrigin(int index, const Key& elementKey) const;
    virtual QVariantMap taggedValues() const;
    int operationalPattern() const;
    qint64 firstEssenceOffset() const;
    qint64 firstEssenceLength() const;

    Media::VideoDescriptor videoDescriptorRecord() const;
    QList<Media::AudioDescriptor> audioDescriptorRecords() const;
    // What both are made of, to make them later; the picture descriptor only when `withVideo`.
    DescriptorRecords descriptorRecords(bool withVideo) const;

private:
    VideoEssenceDescriptor* video() const;
    AudioEssenceDescriptor* audio() const;
    void setPackageIds(Media::DescriptorBase* record) const;

    std::unique_ptr<Reader> m_reader;
};

} // namespace Mxf
