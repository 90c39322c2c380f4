/*
 * Keeps the state shared by the file-format readers and gives default answers to the questions a
 * format may leave open. Empty, absent or false results stand for what a format does not offer,
 * while the default rate and time answers are worked out from the subclass's own frameRate(). A
 * subclass reports trouble in two ways: fail() for a file it cannot open, noteMissingTrack() for a
 * track it had to leave out of a file that did open.
 */
#include "media/reader/container/Container.h"

#include "media/reader/ReaderLogging.h"

namespace Media {

namespace {
constexpr qint32 XdcamEncodingType = 14;
}

class Container::ContainerPrivate
{
public:
    MediaFileSet fileSet;
    ContainerOptions options;
    int bitDepth = 8;
    AudioPacking rawAudioPacking;
    QString errorString;
    QStringList missingTracks;
};

Container::Container(MediaFileSet fileSet)
    : d(std::make_unique<ContainerPrivate>())
{
    d->fileSet = std::move(fileSet);
}

// Defined here, where ContainerPrivate is complete, because the unique_ptr has to be able to
// delete it.
Container::~Container() = default;

QString Container::errorString() const
{
    return d->errorString;
}

bool Container::fail(const QString& reason)
{
    // Only the latest reason is kept; a second call replaces the first. Missing tracks, in
    // contrast, add up until they are cleared.
    d->errorString = reason;
    return false;
}

QStringList Container::missingTracks() const
{
    return d->missingTracks;
}

void Container::noteMissingTrack(const QString& reason)
{
    d->missingTracks.append(reason);
}

void Container::clearMissingTracks()
{
    d->missingTracks.clear();
}

const ContainerOptions& Container::options() const
{
    return d->options;
}

void Container::setOptions(const ContainerOptions& options)
{
    d->options = options;
}

int Container::bitDepth() const
{
    return d->bitDepth;
}

AudioPacking Container::rawAudioPacking() const
{
    return d->rawAudioPacking;
}

bool Container::refuseAudioSeek(const char* where, qint64 sample)
{
    qCWarning(lcReader).noquote() << QLatin1String(where) + QLatin1String(": cannot seek the audio of")
                                  << d->fileSet.primary().toString() << "to sample" << sample;
    return false;
}

ColorTable Container::colorTable()
{
    return {};
}

FrameRate Container::frameRateAt(int)
{
    return frameRate();
}

QString Container::scene()
{
    return {};
}

QString Container::take()
{
    return {};
}

QString Container::project()
{
    return {};
}

QImage Container::thumbnail()
{
    return {};
}

QVariantMap Container::metadata()
{
    return {};
}

int Container::setDecodeResolution(int)
{
    return 0;
}

bool Container::setDecodeQuality(int)
{
    return false;
}

bool Container::setBitDepth(int bits)
{
    d->bitDepth = bits;
    return true;
}

void Container::setUseStartOffset(bool)
{}

bool Container::setRawAudioPacking(const AudioPacking& packing)
{
    d->rawAudioPacking = packing;
    return true;
}

bool Container::hasVariableFrameDurations()
{
    return false;
}

FrameRate Container::averageFrameRate()
{
    return frameRate();
}

qint64 Container::timeForFrame(int frame)
{
    // The frame is widened before the product, not after, or the overflow would already have
    // happened. At 30000/1001, frame 10 gives 10 * 1001 = 10010.
    return qint64(frame) * frameRate().denominator();
}

qint64 Container::frameForTime(qint64 time)
{
    const qint64 denominator = frameRate().denominator();
    // The division drops the part of a frame: at 30000/1001, times 10010 to 11010 give frame 10. A
    // denominator of zero or less gives frame 0 rather than a division by zero.
    return denominator > 0 ? time / denominator : 0;
}

std::optional<VideoDescriptor> Container::videoDescriptor(int)
{
    return std::nullopt;
}

std::optional<AudioDescriptor> Container::audioDescriptor(int)
{
    return std::nullopt;
}

MediaFileSet Container::fileSet() const
{
    return d->fileSet;
}

bool Container::hasXdcamEncoding()
{
    return encoding().type() == XdcamEncodingType;
}

} // namespace Media
