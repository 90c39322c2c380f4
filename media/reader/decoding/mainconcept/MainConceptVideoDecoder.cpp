/*
 * Runs a kit video stream as a pipeline: feed() pushes bytes in, handleDecoderState() polls the
 * stream after each portion, and finished pictures wait in m_queue until frame() takes them. The
 * output frame is only the kit's target; a queued picture has taken over its planes or wraps a
 * block the kit handed over. Dropped pictures pass through the same queue as null entries, so the
 * caller's count of pictures stays right. initialize() has to make the stream before anything else
 * uses it. Errors raised by the binding are turned into return values or log messages at the
 * public entries.
 */
#include "media/reader/decoding/mainconcept/MainConceptVideoDecoder.h"

#include "core/util/Exceptions.h"
#include "media/reader/decoding/mainconcept/MainConceptError.h"
#include "media/reader/decoding/mainconcept/MainConceptLogging.h"
#include "media/reader/decoding/mainconcept/standin/KitPictureHandOver.h"

namespace Media {

namespace {
// The kit answers each state poll with a picture, an error or a clean state; a kit that keeps
// reporting something else must not hold the reader for ever.
constexpr int maxStatePolls = 1000;
// A flush step gives at most one picture; no decoder holds back more than this.
constexpr int maxFlushSteps = 1000;
} // namespace

MainConceptVideoDecoder::MainConceptVideoDecoder(const QString& name, const Encoding& encoding)
    : VideoDecoder(encoding)
    , m_callbacks(name, MainConceptCallbacks::idFor(this))
{}

MainConceptVideoDecoder::~MainConceptVideoDecoder()
{
    // Pictures go before the stream, since a handed-over one may lie in a block of the kit's.
    m_current.reset();
    m_queue.clear();
    m_frame.reset();
    m_stream.reset();
}

int MainConceptVideoDecoder::initialize()
{
    try {
        bufstream_tt* stream = createKitStream();
        if (!stream)
            MAINCONCEPT_RAISE(QStringLiteral("MainConceptVideoDecoder: Failed to create video stream"));
        // A repeated initialize() ends the earlier stream here, once the new one is known to
        // exist; when creation fails, the earlier one stays.
        m_stream.reset();
        m_stream = std::make_unique<MainConceptBufStream>(stream);
        m_stream->startParsing(parseOptions());
        // An answer of 0 means the kit will hand pictures over in its own blocks. With any other
        // answer queuePicture() takes the frame's planes instead.
        m_handOver = m_stream->auxInfo(0, Kit::KIT_HAND_OVER_PICTURES, nullptr, 0) == 0;
        if (!allocateFrame())
            MAINCONCEPT_RAISE(QStringLiteral("MainConceptVideoDecoder: Decoder failed to pre-allocate output frame"));
        return needsInitializationData() ? InitNeedsData : InitReady;
    } catch (const Exceptions::QuarnError& error) {
        qCWarning(lcDecoder).noquote() << error.message();
        return InitFailed;
    }
}

int MainConceptVideoDecoder::decodeSomeData(const Mem::Section& packet, int& consumed, int& dropped)
{
    // feed() counts straight into these two, so after an exception they still tell what was taken
    // before it.
    consumed = 0;
    dropped = 0;
    try {
        return feed(packet, consumed, dropped);
    } catch (const Exceptions::QuarnError& error) {
        qCWarning(lcDecoder).noquote() << "MainConceptVideoDecoder::decodeSomeData:" << error.message();
        return DecodeError;
    }
}

// Answers with the state after the last portion, not the best one: when an early portion completes
// a picture and the last completes none, the result is DecodeTaken, and haveFrame() tells that a
// picture waits. An empty packet gives DecodeTaken with nothing consumed.
int MainConceptVideoDecoder::feed(const Mem::Section& packet, int& consumed, int& dropped)
{
    MainConceptBufStream& stream = bufStream();
    const Mem::ReadAccess bytes = packet.read();
    const int length = bytes ? bytes.length() : 0;
    int result = DecodeTaken;
    while (consumed < length) {
        const int taken = stream.copyBytes(bytes.constData() + consumed, length - consumed);
        consumed += taken;
        result = handleDecoderState();
        if (result == DecodeError) {
            ++dropped;
            // A picture lost to an error counts as one of those to be dropped; otherwise a wanted
            // picture would be dropped in its place later. With 3 to drop, one error leaves 2.
            m_picturesToDrop = qMax(m_picturesToDrop - 1, 0);
        }
        // A kit that takes nothing and gives nothing would never finish the packet.
        if (taken == 0 && result != DecodePictureReady) {
            qCWarning(lcDecoder) << "MainConceptVideoDecoder::decodeSomeData: the decoder took none of the"
                                 << length - consumed << "bytes left";
            break;
        }
    }
    return result;
}

// Polls until the state is clean, an error shows or a picture has been dealt with. The error flag
// is tested before the picture bits, so a state with both counts as an error. A picture that can
// be neither skipped nor fetched is polled for again until the limit.
int MainConceptVideoDecoder::handleDecoderState()
{
    MainConceptBufStream& stream = bufStream();
    for (int poll = 0; poll < maxStatePolls; ++poll) {
        const unsigned int state = stream.decoderState();
        if (state == 0)
            return DecodeTaken;
        if (state & PARSE_ERR_FLAG) {
            qCWarning(lcDecoder) << "MainConceptVideoDecoder::handleDecoderState Decoding error, the stream might "
                                    "have errors";
            return DecodeError;
        }
        // Skipping is tried before fetching, so an unwanted picture is never written out. All bits
        // of the mask have to be set; some of them alone do not make a picture.
        if ((state & PIC_FULL_MASK) == PIC_FULL_MASK && dropUnwantedPicture())
            return DecodePictureReady;
        if ((state & PIC_FULL_MASK) == PIC_FULL_MASK && m_frame && stream.getPicture(m_frame->descriptor()) == 0) {
            queuePicture(*m_frame);
            return DecodePictureReady;
        }
    }
    qCWarning(lcDecoder) << "MainConceptVideoDecoder::handleDecoderState the decoder state did not settle";
    return DecodeError;
}

bool MainConceptVideoDecoder::flush()
{
    try {
        MainConceptBufStream& stream = bufStream();
        int count = 0;
        for (int step = 0; step < maxFlushSteps; ++step) {
            // Only a step that answers non-zero is followed by an attempt to take a picture. A
            // picture that cannot be fetched is not counted, and the loop goes on.
            const int more = stream.flushStep();
            if (more != 0 && dropUnwantedPicture()) {
                ++count;
            } else if (more != 0 && ensureOutputFrame() && stream.getPicture(m_frame->descriptor()) == 0) {
                queuePicture(*m_frame);
                ++count;
            }
            if (more == 0)
                break;
        }
        qCDebug(lcDecoder) << "MainConceptVideoDecoder::flush Flushed a total of " << count
                           << " pictures from the decoder";
        return true;
    } catch (const Exceptions::QuarnError& error) {
        qCWarning(lcDecoder).noquote() << "MainConceptVideoDecoder::flush:" << error.message();
        return false;
    }
}

bool MainConceptVideoDecoder::haveFrame()
{
    return !m_queue.isEmpty();
}

Picture MainConceptVideoDecoder::frame()
{
    // A null entry stands for a dropped picture. It is used up like a real one, and the picture
    // handed out before is released.
    if (!m_queue.isEmpty() && !m_queue.constFirst().picture) {
        m_queue.removeFirst();
        m_current.reset();
        return Picture();
    }
    if (!m_frame || m_queue.isEmpty()) {
        qCWarning(lcDecoder) << "No valid frame available, returning empty picture";
        return Picture();
    }
    // m_current keeps the samples alive for the caller, and replacing it lets go of the picture
    // handed out before.
    m_current = m_queue.takeFirst().picture;
    // The kit writes the samples as the bitstream has them: full-range ones stay full range.
    Picture picture = m_current->picture();
    if (statedYcbcrRange() == YcbcrRange::Full && holdsYcbcr(picture.pixelPacking()))
        picture.setYcbcrRange(YcbcrRange::Full);
    return picture;
}

void MainConceptVideoDecoder::notifySeeked()
{
    qCDebug(lcDecoder) << "MainConceptVideoDecoder: decoder was notified about a seek";
    try {
        MainConceptBufStream& stream = bufStream();
        // A kit that cannot discard is flushed, its pictures dropped as they come.
        if (stream.discardPictures() != 0)
            for (int step = 0; step < maxFlushSteps && stream.flushStep() != 0; ++step) {}
        try {
            stream.startParsing(parseOptions());
        } catch (const Exceptions::QuarnError& error) {
            qCWarning(lcDecoder).noquote()
                << "MainConceptVideoDecoder::notifySeeked error re-initializing bufstream: " << error.message();
        }
    } catch (const Exceptions::QuarnError& error) {
        qCWarning(lcDecoder).noquote() << "MainConceptVideoDecoder::notifySeeked:" << error.message();
    }
    // Reached even when the kit raised an error above, so that no picture from before the seek is
    // handed out after it.
    m_queue.clear();
    m_current.reset();
    m_picturesToDrop = 0;
}

void MainConceptVideoDecoder::setPicturesToDrop(int count)
{
    // Queued pictures will still be handed out and count towards the request: with 5 asked for and
    // 2 queued, 3 are skipped in the kit.
    m_picturesToDrop = qMax(count - m_queue.size(), 0);
}

bool MainConceptVideoDecoder::nextPictureIsWhole() const
{
    // An empty queue answers true, and so does a null entry, whose flag keeps its default.
    return m_queue.isEmpty() || m_queue.constFirst().whole;
}

bool MainConceptVideoDecoder::dropUnwantedPicture()
{
    // The count is tested first, so the kit is asked to skip only when something is to be dropped.
    // A refused skip leaves the count alone, and the caller fetches the picture in the usual way.
    if (m_picturesToDrop <= 0 || bufStream().skipPicture() != 0)
        return false;
    --m_picturesToDrop;
    m_queue.append(QueuedPicture());
    return true;
}

MainConceptBufStream& MainConceptVideoDecoder::bufStream()
{
    MAINCONCEPT_ASSERT(m_stream);
    return *m_stream;
}

bool MainConceptVideoDecoder::allocateFrame()
{
    const Encoding& encoding = outputEncoding();
    Geometry geometry = encoding.geometry();
    FrameSize size = geometry.frameSize();
    // An odd height is rounded up to the next even one, 1079 to 1080; an even height stays.
    if (size.height() % 2 != 0)
        geometry.setFrameSize(FrameSize(size.width(), size.height() + 1));
    const Dominance dominance = encoding.dominance().value_or(Dominance::Progressive);
    const int physicalDominance = encoding.physicalDominance().value_or(0);
    m_frame = std::make_unique<MainConceptFrame>(PixelPacking::yuv422p, dominance, physicalDominance, geometry, 8,
                                                 ColorTable());
    // An invalid frame is not kept, so a set m_frame means a usable one and initialize() can fail
    // on a missing one.
    if (!m_frame->isValid())
        m_frame.reset();
    return bool(m_frame);
}

void MainConceptVideoDecoder::queuePicture(MainConceptFrame& frame)
{
    Kit::HandedOverPicture handedOver;
    QSharedPointer<OwnedPicture> picture;
    if (m_handOver && bufStream().auxInfo(0, Kit::KIT_TAKE_HANDED_OVER_PICTURE, &handedOver, sizeof(handedOver)) == 0) {
        picture = frame.pictureIn(handedOver.block, handedOver.planes, handedOver.strides);
        if (!picture || picture->isNull()) {
            qCWarning(lcDecoder) << "MainConceptVideoDecoder::queuePicture: the kit's picture does not fit the frame";
            return;
        }
    } else {
        // The decoded planes go to the queue as they are; the frame takes new ones for the next picture.
        picture = frame.takePicture();
        if (!picture || picture->isNull())
            return;
    }
    // Colour and wholeness are asked of the stream right after the picture is taken, because the
    // questions name no picture.
    const MainConceptBufStream::PictureColour colour = bufStream().pictureColour();
    picture->setYcbcrMatrix(statedYcbcrMatrix(colour.matrix));
    // Only full range is set here; otherwise the picture keeps the range it was made with.
    if (colour.fullRange)
        picture->setYcbcrRange(YcbcrRange::Full);
    m_queue.append({picture, bufStream().pictureIsWhole()});
}

} // namespace Media
