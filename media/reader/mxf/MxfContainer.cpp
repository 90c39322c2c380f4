// MXF files as SMPTE 377M lays them out (partitions, KLV coding, header metadata, index tables),
// in the operational patterns OP1a (378M) and OP-Atom (390M) and the Sony camera layout, with the
// generic container of 379M and its mappings: MPEG (381M), AES3 and wave sound (382M), DV (383M),
// uncompressed pictures (384M), VC-3 (2019-4), AVC (381-3) and ancillary data (436M). At open the
// partitions are walked once, from the footer back along their links (forward when the header is
// open): the header metadata gives the packages, tracks and descriptors, the index table segments
// give where every edit unit lies. The essence is left on the device; each packet is read when it
// is asked for, straight into a pooled packet.
#include "media/reader/mxf/MxfContainer.h"

#include "media/MediaLogging.h"
#include "media/reader/ReaderLogging.h"
#include "media/reader/io/UrlOpener.h"
#include "media/reader/mxf/AudioEssenceDescriptor.h"
#include "media/reader/mxf/DescriptorRecords.h"
#include "media/reader/mxf/DetailsReader.h"
#include "media/reader/mxf/EncodingMatch.h"
#include "media/reader/mxf/File.h"
#include "media/reader/mxf/Index.h"
#include "media/reader/mxf/IndexPacketReader.h"
#include "media/reader/mxf/MxfArriRawVideoStream.h"
#include "media/reader/mxf/MxfAudioStream.h"
#include "media/reader/mxf/MxfDataStream.h"
#include "media/reader/mxf/MxfVideoStream.h"
#include "media/values/Rational.h"

#include <QtCore/QIODevice>

#include <limits>

namespace Media {

MxfContainer::MxfContainer(MediaFileSet fileSet, std::unique_ptr<QIODevice> device)
    : Container(std::move(fileSet))
    , m_device(std::move(device))
{}

MxfContainer::~MxfContainer() = default;

QString MxfContainer::sourceName() const
{
    return fileSet().primary().toDisplayString(QUrl::PreferLocalFile);
}

bool MxfContainer::initialize()
{
    // The details reader's walk of the partitions reads the index segments too, for the index, and
    // the index reads on through the same parser.
    std::unique_ptr<Mxf::File> file
        = m_openedFile ? std::move(m_openedFile) : std::make_unique<Mxf::File>(m_device.get());
    const Mxf::DetailsReader details(file.get(), true);
    if (details.operationalPattern() == 0) {
        qCWarning(lcReader) << "Media::MxfContainer::initialize: unknown operational pattern in" << sourceName();
        return fail(QStringLiteral("no known operational pattern in %1").arg(sourceName()));
    }
    // Every frame number of the clip is an int: a duration beyond one is no clip to read.
    if (details.duration() > std::numeric_limits<int>::max()) {
        qCWarning(lcReader) << "Media::MxfContainer::initialize: duration" << details.duration()
                            << "beyond any frame count in" << sourceName();
        return fail(QStringLiteral("the duration of %1 edit units is more than a clip can hold in %2")
                        .arg(details.duration())
                        .arg(sourceName()));
    }
    m_videoDescriptors.clear();
    m_audioDescriptors.clear();
    m_descriptorSources.reset();
    // A second initialize starts clean: the streams of the first would read through the reader
    // and index that are replaced below.
    m_videoStreams.clear();
    m_audioStreams.clear();
    m_dataStreams.clear();
    m_packetReader.reset();
    m_index.reset();
    m_startOffsetRefusal.clear();
    clearMissingTracks();
    m_file = std::move(file);
    if (m_applyStartOffset) {
        m_startOffset = details.offsetFromStart();
        qCDebug(lcMxf) << "Media::MxfContainer::initialize: start offset" << m_startOffset;
    }
    if (details.hasVideo()) {
        if (!openIndex(details))
            return false;
        Mxf::PacketReader* reader = m_packetReader.get();
        m_encoding = Mxf::requireEncoding(details, m_frameRate, reader->fixedPacketSize(), [reader] {
            for (int c = 0; c < reader->componentCount(); ++c) {
                if (Mxf::Key::isPictureElement(reader->componentKey(c)))
                    return reader->packet(c, 0);
            }
            return reader->componentCount() == 1 ? reader->packet(0, 0) : QByteArray();
        });
        if (m_encoding.isNull())
            return fail(QStringLiteral("no known encoding for the pictures of %1").arg(sourceName()));
        m_encoding.setColourMatrix(details.codingEquations());
        initVideoStreams(details);
        if (!m_startOffsetRefusal.isEmpty())
            return fail(m_startOffsetRefusal);
        if (m_videoStreams.empty()) {
            qCWarning(lcReader) << "Media::MxfContainer::initialize: no video found in" << sourceName();
            return fail(QStringLiteral("no picture track to read in %1").arg(sourceName()));
        }
    }
    // The sound is left out when no track has a quantization the decoders take; the pattern then
    // judges each track by its own descriptor.
    int quantization = details.audioQuantizationBits();
    for (int sound = 1; sound < details.audioDescriptorCount() && (quantization > 32 || quantization % 8 != 0); ++sound)
        quantization = details.audioDescriptorOf(Mxf::Key(), sound)->bitsPerSample();
    if (quantization > 32 || quantization % 8 != 0) {
        qCWarning(lcReader) << "Media::MxfContainer::initialize: unhandled audio quantization of" << quantization
                            << "bits, ignoring audio, in" << sourceName();
        for (int sound = 0; sound < details.audioDescriptorCount(); ++sound)
            noteMissingTrack(
                QStringLiteral("sound track %1 of %2 cannot be read: no decoder takes its samples of %3 bits")
                    .arg(sound + 1)
                    .arg(sourceName())
                    .arg(details.audioDescriptorOf(Mxf::Key(), sound)->bitsPerSample()));
    } else
        initAudioStreams(details);
    initDataStreams(details);
    if (!m_startOffsetRefusal.isEmpty())
        return fail(m_startOffsetRefusal);
    if (!details.hasVideo() && !details.hasUsableAudio()) {
        qCWarning(lcReader) << "Media::MxfContainer::initialize: no video or audio in" << sourceName();
        return fail(QStringLiteral("no picture or sound descriptor in %1").arg(sourceName()));
    }
    // A file without video gets no packet reader from the steps above; without an audio stream
    // it has nothing to read, which is a failure rather than an empty success.
    if (m_videoStreams.empty() && m_audioStreams.empty()) {
        qCWarning(lcReader) << "Media::MxfContainer::initialize: no streams to read in" << sourceName();
        return fail(QStringLiteral("no picture or sound track to read in %1").arg(sourceName()));
    }
    m_materialPackageName = details.materialPackageName();
    m_sourcePackageName = details.sourcePackageName();
    m_creationTime = details.creationTime();
    m_modificationTime = details.modificationTime();
    if (details.hasVideo()) {
        if (details.aspectRatioDenominator() > 0 && details.aspectRatioNumerator() > 0) {
            const Rational ratio(details.aspectRatioNumerator(), details.aspectRatioDenominator(), true);
            m_displayAspectRatio = AspectRatio(ratio.numerator(), ratio.denominator(), true);
        }
    }
    m_hasVideoDescriptor = details.hasVideo();
    m_descriptorSources = std::make_unique<Mxf::DescriptorRecords>(details.descriptorRecords(m_hasVideoDescriptor));
    if (m_frameRate.isValid())
        m_startTimecode = Timecode::fromFrameCount(details.startTimecodeFrames() + m_startOffset, m_frameRate);
    m_taggedValues = details.taggedValues();
    return true;
}

void MxfContainer::takeOpenedFile(std::unique_ptr<Mxf::File> file)
{
    m_openedFile = std::move(file);
}

bool MxfContainer::openIndex(const Mxf::DetailsReader& details)
{
    m_index = createIndex(m_file.get());
    if (details.duration() > 0)
        m_index->setExternalDuration(int(details.duration()));
    if (details.extraEssenceOffset() > 0)
        m_index->setExtraEssenceOffset(details.extraEssenceOffset());
    bool rateSet = false;
    if (m_index->build(details.partitions()) && details.operationalPattern() != 4) {
        m_packetReader = std::make_unique<Mxf::IndexPacketReader>(m_index.get());
        rateSet = setFrameRate(details, m_index->editRateNumerator(), m_index->editRateDenominator());
    } else if (details.sampleRateNumerator() != 0 && details.sampleRateDenominator() != 0) {
        m_packetReader = createDumbPacketReader(details, m_device.get());
        if (!m_packetReader)
            return fail(QStringLiteral("no index in %1, and it is not read without one").arg(sourceName()));
        rateSet = setFrameRate(details, details.sampleRateNumerator(), details.sampleRateDenominator());
    }
    if (m_packetReader && !rateSet) {
        m_packetReader.reset();
        return fail(QStringLiteral("no frame rate in the edit rate of %1").arg(sourceName()));
    }
    if (m_packetReader)
        return true;
    qCWarning(lcReader) << "Media::MxfContainer::openIndex: no index, and too little in the header to read"
                        << "without one, in" << sourceName();
    return fail(QStringLiteral("no index, and too little in the header to read without one, in %1").arg(sourceName()));
}

bool MxfContainer::setFrameRate(const Mxf::DetailsReader& details, int numerator, int denominator)
{
    // A rate of n/0 or 0/n has no frames to count; such a file is refused rather than divided by.
    if (numerator <= 0 || denominator <= 0) {
        qCWarning(lcReader) << "Media::MxfContainer::setFrameRate: refusing edit rate" << numerator << "/"
                            << denominator << "in" << sourceName();
        return false;
    }
    const Rational rate(numerator, denominator, true);
    std::optional<bool> drop = details.dropFrame();
    if (!drop) {
        drop = denominator == 1001 && (numerator == 30000 || numerator == 60000);
        qCWarning(lcReader) << "Media::MxfContainer::setFrameRate: no drop-frame flag; guessed" << *drop << "in"
                            << sourceName();
    }
    m_frameRate = FrameRate(rate.numerator(), rate.denominator(), *drop);
    return true;
}

void MxfContainer::createVideoStream(int component, const Mxf::DetailsReader& details)
{
    std::unique_ptr<MxfVideoStream> stream = makeVideoStream(component);
    stream->setOrigin(StreamOrigin(fileSet().primary(), component));
    const qint64 origin = details.sourcePackageTrackOrigin(component, elementKey(component));
    if (m_startOffset != 0 && origin != 0) {
        qCWarning(lcReader) << "Media::MxfContainer::createVideoStream: start offset" << m_startOffset << "and origin"
                            << origin << "both non-zero; the start offset counts, in" << sourceName();
    }
    const qint64 offset = m_startOffset != 0 ? m_startOffset : origin;
    if (!acceptStartOffset(offset, component))
        return;
    stream->setStartOffset(offset);
    m_videoStreams.push_back(std::move(stream));
}

bool MxfContainer::acceptStartOffset(qint64 offset, int component)
{
    const qint64 editUnits = m_packetReader ? m_packetReader->frameCount() : 0;
    constexpr qint64 intMax = std::numeric_limits<int>::max();
    // Frames run from -offset to editUnits - offset; both ends must be frame numbers.
    if (offset >= -intMax && offset <= editUnits && editUnits - offset <= intMax)
        return true;
    qCWarning(lcReader) << "Media::MxfContainer::acceptStartOffset: start position" << offset << "of component"
                        << component << "outside the" << editUnits << "edit units of" << sourceName();
    if (m_startOffsetRefusal.isEmpty())
        m_startOffsetRefusal = QStringLiteral("the start position %1 lies outside the %2 edit units of %3")
                                   .arg(offset)
                                   .arg(editUnits)
                                   .arg(sourceName());
    return false;
}

std::unique_ptr<MxfVideoStream> MxfContainer::makeVideoStream(int component)
{
    if (m_encoding.type() == Encoding::ArriRaw)
        return std::make_unique<MxfArriRawVideoStream>(m_packetReader.get(), component, m_encoding);
    return std::make_unique<MxfVideoStream>(m_packetReader.get(), component, m_encoding);
}

void MxfContainer::addAudioStream(std::unique_ptr<MxfAudioStream> stream)
{
    m_audioStreams.push_back(std::move(stream));
}

void MxfContainer::addDataStream(std::unique_ptr<MxfDataStream> stream)
{
    m_dataStreams.push_back(std::move(stream));
}

Mxf::Key MxfContainer::elementKey(int component)
{
    return m_packetReader ? m_packetReader->componentKey(component) : Mxf::Key();
}

MxfVideoStream* MxfContainer::firstVideoStream() const
{
    return m_videoStreams.empty() ? nullptr : m_videoStreams.front().get();
}

VideoStream* MxfContainer::videoStream(int index)
{
    return index >= 0 && index < videoStreamCount() ? m_videoStreams.at(size_t(index)).get() : nullptr;
}

AudioStream* MxfContainer::audioStream(int index)
{
    return index >= 0 && index < audioStreamCount() ? m_audioStreams.at(size_t(index)).get() : nullptr;
}

DataStream* MxfContainer::dataStream(int index)
{
    return index >= 0 && index < dataStreamCount() ? m_dataStreams.at(size_t(index)).get() : nullptr;
}

int MxfContainer::frameCount()
{
    MxfVideoStream* video = firstVideoStream();
    return video ? video->IndexedMxfStream::frameCount() : 0;
}

int MxfContainer::pos()
{
    MxfVideoStream* video = firstVideoStream();
    return video ? video->position() : 0;
}

bool MxfContainer::seek(int frame)
{
    bool all = true;
    for (const auto& stream : m_videoStreams)
        all = stream->seek(frame) && all;
    for (const auto& stream : m_audioStreams)
        all = stream->seek(frame) && all;
    for (const auto& stream : m_dataStreams)
        all = stream->seek(frame) && all;
    return all;
}

bool MxfContainer::seekAudio(qint64)
{
    // Sound is sought with the pictures, by frame (seek()); there is no seek by sample.
    qCWarning(lcReader) << "Media::MxfContainer::seekAudio: no seek by sample in" << sourceName() << "; seek by frame";
    return false;
}

AudioEncoding MxfContainer::audioEncoding()
{
    return m_audioStreams.empty() ? AudioEncoding() : m_audioStreams.front()->audioEncoding();
}

std::optional<int> MxfContainer::gopStartToDecode(int frame)
{
    MxfVideoStream* video = firstVideoStream();
    return video ? video->gopStartToDecode(frame) : std::nullopt;
}

int MxfContainer::gopStartAtOrAfter(int frame)
{
    MxfVideoStream* video = firstVideoStream();
    return video ? video->gopStartAtOrAfter(frame) : frame;
}

void MxfContainer::makeDescriptorRecords()
{
    if (!m_descriptorSources)
        return;
    if (m_hasVideoDescriptor)
        m_videoDescriptors.append(m_descriptorSources->videoRecord());
    m_audioDescriptors = m_descriptorSources->audioRecords();
    m_descriptorSources.reset();
}

std::optional<VideoDescriptor> MxfContainer::videoDescriptor(int index)
{
    makeDescriptorRecords();
    if (index >= 0 && index < m_videoDescriptors.size())
        return m_videoDescriptors.at(index);
    qCWarning(lcReader) << "Media::MxfContainer::videoDescriptor: index" << index << "out of range; size"
                        << m_videoDescriptors.size() << "in" << sourceName();
    return std::nullopt;
}

std::optional<AudioDescriptor> MxfContainer::audioDescriptor(int index)
{
    makeDescriptorRecords();
    if (m_audioDescriptors.isEmpty() && index >= 0 && index < audioStreamCount())
        return m_audioStreams.at(size_t(index))->audioDescriptor();
    if (index >= 0 && index < m_audioDescriptors.size())
        return m_audioDescriptors.at(index);
    qCWarning(lcReader) << "Media::MxfContainer::audioDescriptor: index" << index << "out of range; size"
                        << m_audioDescriptors.size() << "in" << sourceName();
    return std::nullopt;
}

} // namespace Media
