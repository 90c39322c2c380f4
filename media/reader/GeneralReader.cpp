#include "media/reader/GeneralReader.h"

#include "media/format/FrameFormat.h"
#include "media/reader/ReaderLogging.h"
#include "media/reader/RunUpReadAhead.h"
#include "media/reader/container/AudioStream.h"
#include "media/reader/container/Container.h"
#include "media/reader/container/DataStream.h"
#include "media/reader/container/VideoStream.h"
#include "media/reader/output/GeneralAudioFrameStream.h"
#include "media/reader/output/GeneralFrameStream.h"
#include "media/reader/output/GeneralPictureStream.h"
#include "media/reader/output/GeneralUncompressedAudioStream.h"
#include "media/values/SamplesPerFrame.h"
#include "media/values/ValueNames.h"

#include <algorithm>
#include <limits>

namespace Media {

namespace {

bool isStandardDefinition(const FrameSize& size)
{
    static const int heights[] = {480, 486, 496, 512, 576, 592, 608};
    return size.width() == 720 && std::find(std::begin(heights), std::end(heights), size.height()) != std::end(heights);
}

// Encoding types whose encoded pictures travel with the frames.
bool carriesRawEssencePicture(qint32 type)
{
    switch (type) {
    case Encoding::Jfif:
    case Encoding::Dv:
    case Encoding::Imx:
    case Encoding::DnxHd:
    case Encoding::Xdcam:
    case Encoding::AvcIntra:
    case Encoding::Xavc:
    case Encoding::ProRes:
    case Encoding::Mpeg4:
    case Encoding::H264:
    case Encoding::Mjpg:
    case Encoding::DnxHr:
    case Encoding::Hevc:
        return true;
    default:
        return false;
    }
}

constexpr int RawEssencePictureBytes = 2097152;
// How often a seek's run-up goes back to an earlier key frame for a picture that is not whole.
constexpr int maxEarlierStarts = 3;

} // namespace

class GeneralReader::GeneralReaderPrivate
{
public:
    explicit GeneralReaderPrivate(GeneralReader* reader)
        : q(reader)
    {}

    // What a seek's run-up does with the packet the stream is at.
    enum class RunUpPacket { Feed, FeedLeading, LeaveOut };

    VideoStream* videoStream() const { return container->videoStream(videoStreamIndex); }
    // The packet data comes from: the run-up read ahead while it holds packets, else the stream.
    Mem::Section nextData();
    void consume(int bytes);
    std::optional<qint64> displayFrameOfCurrentPacket();
    bool feed(const Mem::Section& data, RunUpPacket kind, int& skipped);
    RunUpPacket runUpPacket(const Mem::Section& data, int& skipped);
    bool feedOrFlush(int& skipped);
    bool decodeFrame();
    void discardFrame();
    bool variableDurationAudio();
    InterleavedAudio frameAudio(int frame);
    FrameRawData encodedPacket(int frame);
    bool seekTo(int frame);
    bool seekFrom(int frame, const std::optional<int>& start);
    std::optional<int> earlierStart();
    bool videoFails(const QString& reason)
    {
        videoFailure = reason;
        return false;
    }

    GeneralReader* q;
    std::unique_ptr<Container> container;
    std::unique_ptr<VideoDecoder> decoder;
    VideoDecoderChoice decoderChoice = VideoDecoderChoice::standard();
    int position = -1;
    int videoStreamIndex = -1;
    int framesToDiscard = 0;
    // From a seek until its frame's picture is out.
    bool inRunUp = false;
    // The frame a seek's decoding starts at: frames from it to `position` are decoded and dropped.
    int runUpStart = 0;
    // The frame the run-up's first packet shows, where the stream knows it.
    std::optional<qint64> runUpFirstShows;
    // The run-up is read ahead for the decoder to plan, once its first packet is fed (a copy here
    // until the decoder has taken all of it).
    bool runUpToReadAhead = false;
    Mem::BlockPtr runUpFirst;
    RunUpReadAhead readAhead;
    // Pictures still to come out of the decoder, first, that stand for no frame: those of leading
    // pictures the run-up fed that show before the frame it starts at, and once the frame's picture
    // is out, those of the run-up's fillers.
    int uncountedPictures = 0;
    // The fillers of the run-up read ahead: they come out right after the frame's picture.
    int runUpFillers = 0;
    // The stream's next data begins a packet: the decoder left nothing of the last one.
    bool atPacketStart = true;
    int duplicatesPending = 0;
    // How many times this seek's run-up went back to an earlier start for a whole picture.
    int earlierStarts = 0;
    bool warnedNotWhole = false;
    int rawEssencePictureSize = 0;
    // Sample counts of hours of audio pass 2^31: 64 bits throughout.
    qint64 audioSamplesSinceResync = 0;
    qint64 audioSeconds = 0;
    // The picture last taken from the decoder and the position it was delivered for.
    Picture heldPicture;
    int heldPosition = -1;
    // The container moved without the decoder following (a failed seek, a rebuilt decoder): the next
    // picture seeks to the position again first.
    bool outOfStep = false;
    // Why the video could not be set up, for the reader's error text.
    QString videoFailure;
};

bool GeneralReader::GeneralReaderPrivate::feed(const Mem::Section& data, RunUpPacket kind, int& skipped)
{
    int used = 0;
    int dropped = 0;
    const int result = decoder->decodeSomeData(data, used, dropped);
    // Pictures reported lost while ones that stand for no frame are still to come are taken for
    // those: they come out first.
    const int lost = qMax(dropped, 0);
    const int uncounted = qMin(lost, uncountedPictures);
    uncountedPictures -= uncounted;
    skipped += lost - uncounted;
    if (result == VideoDecoder::DecodePacketConsumed)
        used = data.length();
    consume(qBound(0, used, data.length()));
    atPacketStart = used >= data.length();
    // A leading picture whose earlier references were never decoded may be one the decoder cannot
    // decode: that is no failure of the run-up.
    return result != VideoDecoder::DecodeError || kind == RunUpPacket::FeedLeading;
}

// On a seek's way to its frame, where the stream knows exactly which frame a packet shows. A
// picture shown before the frame that no other picture is decoded from is never decoded: its
// packet is left out and counted as a picture dropped, so that the count of pictures to discard
// still ends on the frame. The leading pictures of the open group the run-up starts in (shown
// before the run-up's first picture, its key frame, and stored after it) lack their earlier
// references: those no other picture is decoded from are left out too, and counted where the
// run-up's frames include them (MXF counts frames in stored order, and its run-up starts at the
// key frame's stored place). Those that are references go to the decoder, which needs them for
// its own bookkeeping of references and gives a picture for each; one that shows before the frame
// the run-up starts at (MOV counts from the key frame's shown frame) stands for no frame.
GeneralReader::GeneralReaderPrivate::RunUpPacket
GeneralReader::GeneralReaderPrivate::runUpPacket(const Mem::Section& data, int& skipped)
{
    if (!inRunUp || !atPacketStart)
        return RunUpPacket::Feed;
    const std::optional<qint64> shows = displayFrameOfCurrentPacket();
    if (!shows)
        return RunUpPacket::Feed;
    if (!runUpFirstShows) {
        runUpFirstShows = shows;
        return RunUpPacket::Feed;
    }
    const bool counted = *shows >= runUpStart && *shows < position;
    if (*shows < *runUpFirstShows) {
        if (decoder->isReference(data)) {
            if (!counted)
                ++uncountedPictures;
            return RunUpPacket::FeedLeading;
        }
        if (counted)
            ++skipped;
    } else if (!counted || framesToDiscard - skipped < 1 || !decoder->isDisposable(data)) {
        return RunUpPacket::Feed;
    } else {
        ++skipped;
    }
    decoder->setPicturesToDrop(framesToDiscard - skipped + uncountedPictures);
    return RunUpPacket::LeaveOut;
}

Mem::Section GeneralReader::GeneralReaderPrivate::nextData()
{
    return readAhead.isEmpty() ? videoStream()->getData() : readAhead.data();
}

void GeneralReader::GeneralReaderPrivate::consume(int bytes)
{
    if (readAhead.isEmpty())
        videoStream()->consume(bytes);
    else
        readAhead.consume(bytes);
}

std::optional<qint64> GeneralReader::GeneralReaderPrivate::displayFrameOfCurrentPacket()
{
    return readAhead.isEmpty() ? videoStream()->displayFrameOfCurrentPacket() : readAhead.shows();
}

bool GeneralReader::GeneralReaderPrivate::feedOrFlush(int& skipped)
{
    if (decoder->haveFrame())
        return true;
    VideoStream* stream = videoStream();
    for (Mem::Section data = nextData();; data = nextData()) {
        if (data.length() > 0) {
            // A held packet is judged by its stored bytes, whatever stands in for it.
            const RunUpPacket kind = runUpPacket(readAhead.isEmpty() ? data : readAhead.stored(), skipped);
            if (kind == RunUpPacket::LeaveOut) {
                consume(data.length());
                continue;
            }
            // The run-up's first packet goes to the decoder before the rest is read ahead, so that
            // its picture, always decoded, decodes while they are read.
            if (runUpToReadAhead) {
                runUpToReadAhead = false;
                const std::optional<qint64> shows = stream->displayFrameOfCurrentPacket();
                if (atPacketStart && shows && *shows != position)
                    runUpFirst = RunUpReadAhead::copyOfPacket(data);
            }
            if (!feed(data, kind, skipped)) {
                qCWarning(lcReader) << "Media::GeneralReader::feedOrFlushDecoder: error feeding packet to decoder";
                readAhead.clear();
                runUpFirst.reset();
                return false;
            }
            // Once the decoder has all of it: the stream still holds a rest of it before.
            if (runUpFirst && atPacketStart) {
                readAhead.read(*stream, *decoder, position, runUpFirst);
                runUpFillers = readAhead.fillers();
                runUpFirst.reset();
            }
            if (decoder->haveFrame())
                return true;
            continue;
        }
        // Flushing at a read error would hand out the pictures the decoder holds back as those of
        // the frames that could not be read.
        if (stream->readFailed()) {
            qCWarning(lcReader) << "Media::GeneralReader::feedOrFlushDecoder: read error before the end of the video";
            return false;
        }
        if (!decoder->flush()) {
            qCWarning(lcReader) << "Media::GeneralReader::feedOrFlushDecoder: error flushing decoder after "
                                   "videoStream()->getData().size() = 0";
            return false;
        }
        return decoder->haveFrame();
    }
}

bool GeneralReader::GeneralReaderPrivate::decodeFrame()
{
    for (;;) {
        int skipped = 0;
        // Said afresh before each feed, so that pictures lost to errors cannot put the decoder's
        // count out of step with ours.
        decoder->setPicturesToDrop(qMax(framesToDiscard, 0) + uncountedPictures);
        if (!feedOrFlush(skipped)) {
            if (framesToDiscard < 1 && uncountedPictures < 1)
                return false;
            break;
        }
        // Pictures the decoder will never deliver still stand for frames, with their audio.
        for (; skipped > 0 && framesToDiscard > 0; --skipped)
            discardFrame();
        while (decoder->haveFrame()) {
            if (uncountedPictures > 0) {
                --uncountedPictures;
                decoder->frame();
                continue;
            }
            if (framesToDiscard < 1) {
                if (inRunUp && !decoder->nextPictureIsWhole()) {
                    if (const std::optional<int> earlier = earlierStart()) {
                        if (!seekFrom(position, earlier))
                            return false;
                        break;
                    }
                    // A run-up from the file's first group shows what the file holds from its start, as
                    // ffmpeg does (a file that begins before its first recovery, a damaged first
                    // picture): nothing is wrong. Said once where earlier starts ran out.
                    if (!warnedNotWhole && earlierStarts >= maxEarlierStarts) {
                        qCWarning(lcReader) << "Media::GeneralReader::decodeFrame: the picture of frame" << position
                                            << "of" << container->fileSet().primary()
                                            << "is not whole yet, and no earlier start decodes it whole";
                        warnedNotWhole = true;
                    }
                }
                if (inRunUp)
                    uncountedPictures += runUpFillers;
                runUpFillers = 0;
                inRunUp = false;
                return true;
            }
            discardFrame();
            decoder->frame();
        }
    }
    qCInfo(lcReader) << "Media::GeneralReader::decodeFrame: no more frames to discard";
    return false;
}

// A frame decoded only to reach the position drops its audio; frames before the first (decoded
// for a file cut past its key frame) have none.
void GeneralReader::GeneralReaderPrivate::discardFrame()
{
    const int frame = position - framesToDiscard;
    if (frame >= 0)
        frameAudio(frame);
    --framesToDiscard;
}

bool GeneralReader::GeneralReaderPrivate::variableDurationAudio()
{
    return container->hasVariableFrameDurations()
        && container->averageFrameRate().toDouble() != container->frameRate().toDouble();
}

// The audio of `frame` read from where the out-audio stands. Dropped frames read theirs too, each
// its own count, so that the audio of the frame a seek lands on starts where it would when read
// from the start.
InterleavedAudio GeneralReader::GeneralReaderPrivate::frameAudio(int frame)
{
    UncompressedAudioStream* audio = q->outAudioStream();
    if (!audio)
        return {};
    const int frequency = audio->decodedSpec().frequency();
    if (frequency <= 0)
        return {};
    const FrameRate rate = container->frameRate();
    const SamplesPerFrame samples(rate, frequency);
    const int count = samples.samplesInFrame(frame);
    if (variableDurationAudio()) {
        if (audioSamplesSinceResync >= frequency) {
            const qint64 before = samples.firstSampleOfFrame(frame);
            audioSeconds = before / frequency;
            audioSamplesSinceResync = before % frequency;
            const qint64 perSecond = qint64(rate.toDouble() * frequency / container->averageFrameRate().toDouble());
            if (!audio->seekAudio(perSecond * audioSeconds))
                qCWarning(lcReader) << "Media::GeneralReader::frameAudio: audio of" << container->fileSet().primary()
                                    << "not resynchronised at frame" << frame;
        }
        audioSamplesSinceResync += count;
    }
    return audio->getAudio(count);
}

FrameRawData GeneralReader::GeneralReaderPrivate::encodedPacket(int frame)
{
    VideoStream* stream = videoStream();
    const Mem::Section packet = stream->getPacketByIndex(frame);
    if (packet.length() <= 0) {
        qCWarning(lcReader) << "Media::GeneralReader: have lost encoded packet (pos =" << frame << ")";
        return {};
    }
    const int type = decoder->frameType(packet);
    const qint64 delta = stream->displayDelta(frame);
    return FrameRawData(int(qBound<qint64>(std::numeric_limits<int>::min(), delta, std::numeric_limits<int>::max())),
                        type == VideoDecoder::NoFrameType ? int(VideoDecoder::IntraFrame) : type,
                        decoder->packetInfo(packet), packet);
}

// A seek's frame whose picture came out not yet whole (decoded from a recovery point shown before
// its recovery: x264's intra refresh, which the muxers mark as key frames) is decoded again from the
// key frame before the run-up's, whose recovery is behind it. A stream whose recovery spans more
// than a few key frames gets the picture it has.
std::optional<int> GeneralReader::GeneralReaderPrivate::earlierStart()
{
    if (earlierStarts >= maxEarlierStarts || runUpStart < 1)
        return std::nullopt;
    const std::optional<int> earlier = container->gopStartToDecode(runUpStart - 1);
    if (!earlier || *earlier >= runUpStart)
        return std::nullopt;
    ++earlierStarts;
    qCDebug(lcReader) << "Media::GeneralReader: frame" << position << "not whole from frame" << runUpStart
                      << ", decoding it from frame" << *earlier;
    return earlier;
}

bool GeneralReader::GeneralReaderPrivate::seekTo(int frame)
{
    earlierStarts = 0;
    return seekFrom(frame, container->gopStartToDecode(frame));
}

bool GeneralReader::GeneralReaderPrivate::seekFrom(int frame, const std::optional<int>& start)
{
    readAhead.clear();
    runUpToReadAhead = false;
    runUpFirst.reset();
    runUpFillers = 0;
    int target = frame;
    int discard = 0;
    int duplicates = 0;
    // A start before frame 0 is a key frame the file keeps before its first shown frame.
    if (start && *start <= frame) {
        target = *start;
        discard = frame - *start;
    } else if (!start) {
        qCWarning(lcReader) << "Media::GeneralReader::seek: frame" << frame
                            << "is in incomplete gop, will insert duplicates";
        duplicates = qBound(0, container->gopStartAtOrAfter(frame) - frame, container->frameCount() - frame);
    }
    if (!container->seek(target)) {
        outOfStep = true;
        return false;
    }
    VideoStream* stream = videoStream();
    for (int i = 0; i < duplicates; ++i) {
        if (stream->getData().length() <= 0) {
            qCWarning(lcReader) << "Media::GeneralReader::dropVideoData: no data";
            outOfStep = true;
            return false;
        }
    }
    decoder->notifySeeked();
    position = frame;
    framesToDiscard = discard;
    inRunUp = true;
    runUpStart = target;
    runUpFirstShows.reset();
    runUpToReadAhead = discard > 0 && decoder->plansRunUps();
    uncountedPictures = 0;
    atPacketStart = true;
    duplicatesPending = duplicates;
    heldPicture = Picture();
    heldPosition = -1;
    outOfStep = false;

    UncompressedAudioStream* audio = q->outAudioStream();
    if (!audio)
        return true;
    // The container moved the audio streams too: what the decoders still hold is from before.
    audio->resetDecoders();
    if (container->hasVariableFrameDurations()) {
        const int frequency = audio->decodedSpec().frequency();
        if (variableDurationAudio() && frequency > 0) {
            const qint64 before = SamplesPerFrame(container->frameRate(), frequency).firstSampleOfFrame(position);
            audioSeconds = before / frequency;
            audioSamplesSinceResync = before % frequency;
        }
    }
    return true;
}

GeneralReader::GeneralReader(std::unique_ptr<Container> container)
    : d(std::make_unique<GeneralReaderPrivate>(this))
{
    d->container = std::move(container);
}

GeneralReader::~GeneralReader()
{
    d->decoder.reset();
    d->container.reset();
}

void GeneralReader::setDecoderChoice(const VideoDecoderChoice& choice)
{
    d->decoderChoice = choice;
}

Container* GeneralReader::container() const
{
    return d->container.get();
}

int GeneralReader::setDecodeResolution(int level)
{
    if (!d->container)
        return 0;
    const int accepted = d->container->setDecodeResolution(level);
    if (accepted != 0 && d->decoder) {
        d->decoder.reset();
        setUpVideo();
        // The set-up read the container from its start.
        d->outOfStep = true;
    }
    return d->decoder ? d->decoder->setDecodeMode(level) : accepted;
}

bool GeneralReader::setDecodeQuality(int quality)
{
    return d->container && d->container->setDecodeQuality(quality);
}

bool GeneralReader::setBitDepth(int bits)
{
    if (!Reader::setBitDepth(bits))
        return false;
    return !d->container || d->container->setBitDepth(bits);
}

int GeneralReader::frameCount() const
{
    return d->videoStreamIndex < 0 || !d->container ? 0 : d->container->frameCount();
}

// Without a video stream the questions about frames have no answer from the container (an audio
// file's container refuses them): the answers are the null ones.
FrameRate GeneralReader::frameRate() const
{
    return d->videoStreamIndex < 0 || !d->container ? FrameRate() : d->container->frameRate();
}

int GeneralReader::gopStartToDecode(int frame) const
{
    if (d->videoStreamIndex < 0 || !d->container)
        return frame;
    return d->container->gopStartToDecode(frame).value_or(frame);
}

int GeneralReader::gopStartAtOrAfter(int frame) const
{
    return d->videoStreamIndex < 0 || !d->container ? frame : d->container->gopStartAtOrAfter(frame);
}

bool GeneralReader::hasVariableFrameDurations() const
{
    return d->videoStreamIndex >= 0 && d->container && d->container->hasVariableFrameDurations();
}

AudioEncoding GeneralReader::storedAudioEncoding() const
{
    return results().audioTracks.isEmpty() ? AudioEncoding() : results().audioTracks.first().audioEncoding();
}

AudioEncoding GeneralReader::deliveredAudioEncoding() const
{
    const AudioEncoding stored = storedAudioEncoding();
    const bool dolby = stored == AudioEncoding::ac3() || stored == AudioEncoding::eac3();
    if (dolby && options().rawDecodedAudio && outAudioStream())
        return AudioEncoding::fromAudioPacking(outAudioStream()->rawDecodedSpec().packing());
    return stored;
}

DataKind GeneralReader::dataKind() const
{
    return results().dataTracks.isEmpty() ? DataKind() : results().dataTracks.first().dataKind();
}

bool GeneralReader::useAudioFrames()
{
    setFrameStream(std::make_unique<GeneralAudioFrameStream>(this));
    d->position = 0;
    return true;
}

int GeneralReader::position() const
{
    return d->decoder ? d->position : 0;
}

Encoding GeneralReader::encoding() const
{
    return results().videoTrack ? results().videoTrack->encoding() : Encoding();
}

Encoding GeneralReader::decodedEncoding() const
{
    return d->decoder ? d->decoder->pictureEncoding() : Encoding();
}

int GeneralReader::rawEssencePictureSize() const
{
    return d->rawEssencePictureSize;
}

Frame GeneralReader::getFrame()
{
    const int frames = frameCount();
    if (d->position < 0 || d->videoStreamIndex < 0 || d->position >= frames) {
        qCWarning(lcReader) << "Media::GeneralReader::getFrame: bad position (pos" << d->position << "out of" << frames
                            << "frames)";
        return {};
    }
    if (!d->decoder) {
        qCWarning(lcReader) << "Media::GeneralReader::getFrame: no codec";
        return {};
    }
    const Picture picture = getPicture();
    if (picture.isNull()) {
        qCWarning(lcReader) << "Media::GeneralReader::getFrame: no picture (pos =" << d->position << ")";
        return {};
    }
    const ReaderOptions& opts = options();
    FrameRawData raw;
    if (opts.produceRawEssencePicture && d->rawEssencePictureSize > 0) {
        raw = d->encodedPacket(d->position);
        if (raw.isNull()) {
            qCWarning(lcReader) << "Media::GeneralReader::getFrame: no raw essence picture (pos =" << d->position
                                << ")";
            return {};
        }
    }
    InterleavedAudio decoded;
    InterleavedAudio rawDecoded;
    UncompressedAudioStream* audio = outAudioStream();
    if (opts.decodeAudio) {
        if (!opts.rawDecodedAudio) {
            decoded = d->frameAudio(d->position);
        } else if (audio) {
            const int count = SamplesPerFrame(d->container->frameRate(), audio->decodedSpec().frequency())
                                  .samplesInFrame(d->position);
            audio->getAudio(count, decoded, rawDecoded);
        }
    }
    FrameDataList ancillary;
    if (opts.produceDataPackets && d->container->dataStreamCount() > 0) {
        if (DataStream* data = d->container->dataStream(0))
            ancillary = data->readFrameData();
    }
    ++d->position;
    return Frame(picture, raw, decoded, InterleavedAudio(), rawDecoded, ancillary);
}

Picture GeneralReader::getPicture()
{
    if (!d->decoder || (d->outOfStep && !d->seekTo(d->position))) {
        qCWarning(lcReader) << "Media::GeneralReader::getPicture: error decoding frame";
        return {};
    }
    Picture picture;
    if (d->heldPosition == d->position && !d->heldPicture.isNull()) {
        picture = d->heldPicture;
    } else if (d->duplicatesPending > 0 && !d->heldPicture.isNull()) {
        // A frame of an incomplete group of pictures: the picture decoded last stands in for it.
        --d->duplicatesPending;
        picture = d->heldPicture;
    } else {
        if (!d->decodeFrame()) {
            qCWarning(lcReader) << "Media::GeneralReader::getPicture: error decoding frame";
            return {};
        }
        picture = d->decoder->frame();
        if (picture.isNull()) {
            qCWarning(lcReader) << "Media::GeneralReader::getPicture: no decoded frame";
            return {};
        }
    }
    d->heldPicture = picture;
    d->heldPosition = d->position;
    const Encoding& decoded = d->decoder->pictureEncoding();
    const Geometry geometry = decoded.isComplete() ? decoded.geometry() : d->decoder->outputEncoding().geometry();
    const Picture result = picture.withGeometry(geometry);
    if (result.isNull()) {
        qCWarning(lcReader) << "Media::GeneralReader::getPicture: is null after applying geometry";
        return {};
    }
    return result;
}

bool GeneralReader::seek(int frame)
{
    qCDebug(lcReader) << "GeneralReader::seek(" << frame << ")";
    if (!d->decoder)
        return false;
    const int frames = frameCount();
    if (frame < 0 || d->videoStreamIndex < 0 || frame >= frames) {
        qCWarning(lcReader) << "GeneralReader::seek: out of range" << frame << frames;
        return false;
    }
    if (frame == d->position && !d->outOfStep)
        return true;
    return d->seekTo(frame);
}

InterleavedAudio GeneralReader::audioForNextFrame(const FrameRate& rate)
{
    UncompressedAudioStream* audio = outAudioStream();
    if (!audio)
        return {};
    const int count = SamplesPerFrame(rate, audio->decodedSpec().frequency()).samplesInFrame(qMax(d->position, 0));
    const InterleavedAudio samples = audio->getAudio(count);
    ++d->position;
    return samples;
}

bool GeneralReader::startDecoder()
{
    Container& container = *d->container;
    VideoStream* stream = d->videoStream();
    // A file cut past its key frame keeps that key frame before frame 0: the decoder's set-up reads
    // from there.
    if (!container.seek(qMin(0, container.gopStartToDecode(0).value_or(0))))
        return d->videoFails(QStringLiteral("cannot seek to the first frame of the video"));
    // What a run-up read ahead is of the stream before it moved.
    d->readAhead.clear();
    d->runUpToReadAhead = false;
    d->runUpFirst.reset();
    d->runUpFillers = 0;
    int state = d->decoder->initialize();
    int count = 0;
    while (state == VideoDecoder::InitNeedsData) {
        const Mem::Section data = stream->getData();
        if (data.length() <= 0) {
            if (count < container.frameCount() || stream->readFailed()) {
                qCWarning(lcReader) << "GeneralReader: couldn't read initialization data for the decoder";
                state = VideoDecoder::InitFailed;
            } else {
                state = d->decoder->initializeAtEndOfData();
                if (state == VideoDecoder::InitNeedsData) {
                    qCWarning(lcReader) << "GeneralReader: reached end of file when reading initialization data for "
                                           "the decoder; encoding might be incomplete";
                    state = VideoDecoder::InitReady;
                }
            }
            break;
        }
        int used = data.length();
        state = d->decoder->initializeWithData(data, used);
        stream->consume(qBound(0, used, data.length()));
        ++count;
    }
    if (state == VideoDecoder::InitFailed) {
        qCWarning(lcReader) << "GeneralReader: Decoder initialization failed after" << count;
        return d->videoFails(QStringLiteral("the %1 decoder cannot start on this video")
                                 .arg(Encoding::familyName(container.encoding().type())));
    }
    if (count > 0)
        stream->decoderInitialized();
    stream->setDecoderDelay(d->decoder->packetDelay());
    if (!d->decoder->outputEncoding().isComplete()) {
        qCWarning(lcReader) << "GeneralReader: didn't get a complete encoding";
        return d->videoFails(QStringLiteral("the %1 decoder cannot tell the picture format")
                                 .arg(Encoding::familyName(container.encoding().type())));
    }
    d->decoder->flush();
    qCInfo(lcReader) << "GeneralReader: Decoder init succeeded after" << count << "frames";
    return true;
}

bool GeneralReader::setUpVideo()
{
    Container& container = *d->container;
    const int count = container.videoStreamCount();
    if (count == 0)
        return true;
    if (count > 1)
        qCWarning(lcReader) << "GeneralReader: more than one video stream - using first";
    d->videoStreamIndex = 0;
    VideoStream* stream = d->videoStream();
    if (!stream)
        return d->videoFails(QStringLiteral("the video stream is missing"));
    // The new decoder is stored before the old one goes.
    std::unique_ptr<VideoDecoder> old = std::move(d->decoder);
    d->decoder = d->decoderChoice.decoderFor(container, *stream);
    old.reset();
    if (d->decoder)
        d->decoder->setThreadCount(options().decoderThreads);
    if (!d->decoder) {
        const qint32 type = container.encoding().type();
        return d->videoFails(type == Encoding::NullType
                                 ? QStringLiteral("the video's encoding is not known")
                                 : QStringLiteral("no decoder for %1 video").arg(Encoding::familyName(type)));
    }
    if (!startDecoder())
        return false;

    const Encoding containerEncoding = container.encoding();
    VideoInfo track(stream->origin(), d->decoder->outputEncoding());
    if (!containerEncoding.geometry().isNull() && containerEncoding.geometry() != track.encoding().geometry()) {
        Encoding encoding = track.encoding();
        encoding.setGeometry(containerEncoding.geometry(), true);
        track.setEncoding(encoding);
    }
    if (const std::optional<VideoDescriptor> descriptor = container.videoDescriptor(0))
        track.setDescriptor(*descriptor);
    if (containerEncoding.type() == Encoding::ArriRaw && containerEncoding != Encoding::arriRaw())
        track.setEncoding(containerEncoding);
    mutableResults().videoTrack = track;

    if (containerEncoding.type() == Encoding::Mpeg4Proxy) {
        // Decoding a few frames across the file first settles the proxy decoder.
        const int frames = container.frameCount();
        for (int frame : {frames - 1, frames / 3, 2 * frames / 3}) {
            if (seek(frame))
                d->decodeFrame();
        }
        seek(0);
    }
    return true;
}

std::optional<AspectRatio> GeneralReader::chooseDisplayAspectRatio()
{
    const AspectRatio containerRatio = d->container->displayAspectRatio().value_or(AspectRatio());
    if (!containerRatio.isValid())
        return std::nullopt;
    if (results().videoTrack) {
        const Encoding& encoding = results().videoTrack->encoding();
        const AspectRatio encodingRatio = encoding.displayAspectRatio().value_or(AspectRatio());
        if (encodingRatio.isValid() && encodingRatio == AspectRatio(AspectRatio::Ratio16x9)
            && isStandardDefinition(encoding.displaySize()))
            return encodingRatio;
    }
    return containerRatio;
}

bool GeneralReader::initialize()
{
    clearError();
    if (!d->container)
        return fail(QStringLiteral("no container"));
    Container& container = *d->container;
    const ReaderOptions& opts = options();
    ContainerOptions containerOptions;
    containerOptions.acceptAnyMpeg4Part2 = opts.acceptAnyMpeg4Part2;
    containerOptions.allowUnindexed = opts.allowUnindexed;
    containerOptions.searchBackWithoutSyncInfo = opts.searchBackWithoutSyncInfo;
    containerOptions.rawDecodedAudio = opts.rawDecodedAudio;
    container.setOptions(containerOptions);
    container.setBitDepth(bitDepth());
    container.setUseStartOffset(opts.useStartOffset);
    container.setRawAudioPacking(rawAudioPacking());
    if (!container.initialize()) {
        const QString reason = container.errorString();
        return fail(reason.isEmpty() ? unreadableReason(container.fileSet()) : reason);
    }
    d->videoFailure.clear();
    // The video's reasons come after the file's name: the container found the file sound.
    const QUrl primary = container.fileSet().primary();
    const QString name = primary.isLocalFile() ? primary.toLocalFile() : primary.toString();
    if (!setUpVideo()) {
        if (!container.errorString().isEmpty())
            return fail(container.errorString());
        return fail(name + QLatin1String(": ")
                    + (d->videoFailure.isEmpty() ? QStringLiteral("the video cannot be decoded") : d->videoFailure));
    }
    // A file in which the container found nothing at all is no media file, however sound its
    // header looked.
    if (container.videoStreamCount() == 0 && container.audioStreamCount() == 0 && container.dataStreamCount() == 0)
        return fail(container.errorString().isEmpty() ? unreadableReason(container.fileSet())
                                                      : container.errorString());

    auto audio = std::make_unique<GeneralUncompressedAudioStream>(&container);
    audio->setSkipDolbyEPairs(opts.skipDolbyEPairs);
    audio->setProduceRawDecoded(opts.rawDecodedAudio);
    audio->setOutputChannelCount(opts.outputChannelCount);
    if (opts.rawDecodedAudio)
        audio->setRawOutputPacking(rawAudioPacking());
    if (!audio->initialize())
        qCWarning(lcReader)
            << "Media::GeneralReader: Unable to initialize outAudioStream, can't decode all audio, continuing anyway";
    if (audio->decodedSpec().isNull())
        audio.reset();
    setOutAudioStream(std::move(audio));

    ReaderResults& found = mutableResults();
    found.audioTracks.clear();
    for (int i = 0; i < container.audioStreamCount(); ++i) {
        AudioStream* stream = container.audioStream(i);
        if (!stream)
            continue;
        AudioStreamInfo info = stream->audioInfo();
        if (const std::optional<AudioDescriptor> descriptor = container.audioDescriptor(i))
            info.setDescriptor(*descriptor);
        found.audioTracks.append(info);
    }
    found.missingTracks = container.missingTracks();
    found.dataTracks.clear();
    for (int i = 0; i < container.dataStreamCount(); ++i) {
        if (DataStream* stream = container.dataStream(i))
            found.dataTracks.append(DataInfo(stream->origin(), stream->dataKind()));
    }
    found.clipName = container.clipName();
    found.tapeName = container.tapeName();
    found.comment = container.comment();
    found.scene = container.scene();
    found.take = container.take();
    found.project = container.project();
    found.creationDate = container.creationDate();
    found.modificationDate = container.modificationDate();
    found.startTimecode = container.startTimecode();
    found.thumbnail = container.thumbnail();
    found.metadata = container.metadata();
    found.displayAspectRatio = chooseDisplayAspectRatio();

    if (!d->decoder)
        return true;
    if (const std::optional<Timecode> timecode = d->decoder->timecode()) {
        Timecode start = *timecode;
        if (start.frameRate().isNull())
            start = Timecode(start.hours(), start.minutes(), start.seconds(), start.frames(), container.frameRate());
        if (!start.isNull())
            found.startTimecode = start;
    }
    setPictureStream(std::make_unique<GeneralPictureStream>(this));
    setFrameStream(std::make_unique<GeneralFrameStream>(this));
    if (!seek(0))
        return fail(name + QLatin1String(": cannot seek to the first frame"));
    if (opts.produceRawEssencePicture && carriesRawEssencePicture(d->decoder->outputEncoding().type())) {
        int size = RawEssencePictureBytes;
        if (d->decoder->outputEncoding().displaySize().width() > 1920)
            size *= 4;
        const Encoding decoded = d->decoder->pictureEncoding();
        if (!decoded.isNull()) {
            const int bits = FrameFormat::bitDepth(decoded.pixelPacking());
            qCInfo(lcReader) << "GeneralReader::initialize() bitDepth is" << bitDepthName(bits);
            if (bits > 8)
                size *= 2;
        }
        d->rawEssencePictureSize = size;
    }
    return true;
}

} // namespace Media
