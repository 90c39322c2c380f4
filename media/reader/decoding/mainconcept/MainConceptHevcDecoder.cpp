/*
 * Decodes HEVC through a kit stream that is driven by auxInfo() codes and answers with the bits of
 * a parse state. initialize() creates and configures the stream; initializeWithData() feeds
 * packets until the first picture tells scan type, timecode and bit depth, and
 * initializeAtEndOfData() gets that picture by draining. After that decodeSomeData() or flush()
 * runs until a picture is available, and frame() fetches it. The methods share m_parseState, the
 * state last read, and a single m_picture, which is laid out at the first picture fetched and
 * written again for later ones.
 */
#include "media/reader/decoding/mainconcept/MainConceptHevcDecoder.h"

#include "core/logging/Timer.h"
#include "media/reader/decoding/mainconcept/MainConceptBufStream.h"
#include "media/reader/decoding/mainconcept/MainConceptLogging.h"
#include "media/time/FrameRate.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QMap>

#include <array>
#include <cstring>

namespace Media {

namespace {

constexpr int maxHevcInitializationPackets = 1000;
// Steps of a drain; a kit stream that keeps answering "more" is stopped there.
constexpr int maxHevcDrainSteps = 100000;
// Error bits of the parse state; either one ends decodeSomeData() with an error unless a picture
// is available as well.
constexpr uint32_t hevcStateError = 0x1000000;
constexpr uint32_t hevcStateFatal = 0x10000000;
constexpr int colorimetryRecordBytes = 152;
constexpr int seiTimecode = 136;
constexpr int seiPictureHash = 132;

// Names for the warning in sendParameter(), built at the first call; a code without an entry is
// logged as its number.
const QMap<uint32_t, QString>& hevcParameterNames()
{
    static const QMap<uint32_t, QString> names{
        {PARSE_INIT, QStringLiteral("PARSE_INIT")},
        {PARSE_OPTIONS, QStringLiteral("PARSE_OPTIONS")},
        {PARSE_SEQ_HDR, QStringLiteral("PARSE_SEQ_HDR")},
        {HEVCVD_SET_MAX_TEMPORAL_LAYER, QStringLiteral("SET_MAX_TEMPORAL_LAYER")},
        {HEVCVD_SET_PREVIEW_MODE, QStringLiteral("SET_PREVIEW_MODE")},
        {PARSE_FRAMES, QStringLiteral("PARSE_FRAMES")},
        {HEVCVD_SET_ASYNC_INPUT_OUTPUT_MODE, QStringLiteral("SET_ASYNC_INPUT_OUTPUT_MODE")},
        {HEVCVD_HWACC_SET_ACC_MODE, QStringLiteral("HWACC_SET_ACC_MODE")},
        {HEVCVD_HWACC_GET_HW_CAPS, QStringLiteral("HWACC_GET_HW_CAPS")},
        {HEVCVD_SET_HW_ADAPTER, QStringLiteral("SET_HW_ADAPTER")},
        {HEVCVD_SET_CPU_NUM, QStringLiteral("SET_CPU_NUM")},
        {HEVCVD_SET_SMP_MODE, QStringLiteral("SET_SMP_MODE")},
    };
    return names;
}

// The kit's layout of an output FourCC at a size; planeCount 0 when the size does not suit it.
FrameLayout computeFrameLayout(int w, int h, uint32_t fourCc)
{
    FrameLayout layout;
    // 4:2:0 and 4:2:2 share chroma between neighbouring pixels, so the halves must come out whole.
    // I420 needs an even height too, while I444 has no such rule.
    const bool oddWidthRefused = fourCc == FOURCC_I420 || fourCc == FOURCC_I422 || fourCc == FOURCC_V210;
    if (w <= 0 || h <= 0 || (fourCc == FOURCC_I420 && h % 2 != 0) || (oddWidthRefused && w % 2 != 0))
        return layout;
    const qint64 W = w;
    const qint64 H = h;
    qint64 total = 0;
    switch (fourCc) {
    case FOURCC_I420:
        // At 1920x1080 the planes start at 0, 2073600 and 2592000, and the total is 3110400 bytes.
        layout = {w,
                  h,
                  3,
                  {w, w / 2, w / 2, 0},
                  {0, int(H * W), int(H * W + (H / 2) * (W / 2)), 0},
                  0,
                  {h, h / 2, h / 2, 0},
                  {w, w / 2, w / 2, 0}};
        total = 3 * H * W / 2;
        break;
    case FOURCC_I422:
        // Chroma keeps the full height here: at 1920x1080 the planes start at 0, 2073600 and
        // 3110400, and the total is 4147200 bytes.
        layout = {w,
                  h,
                  3,
                  {w, w / 2, w / 2, 0},
                  {0, int(H * W), int(H * (W + W / 2)), 0},
                  0,
                  {h, h, h, 0},
                  {w, w / 2, w / 2, 0}};
        total = 2 * H * W;
        break;
    case FOURCC_I444:
        layout = {w, h, 3, {w, w, w, 0}, {0, int(H * W), int(2 * H * W), 0}, 0, {h, h, h, 0}, {w, w, w, 0}};
        total = 3 * H * W;
        break;
    case FOURCC_V210: {
        // Lines are padded to multiples of 128 bytes: 1920 pixels fill 5120 exactly, while 1280
        // pixels come to 3413 and get 3456. The plane width below is in pixels, not bytes, so
        // copies of this format have to go by the stride.
        const qint64 stride = (8 * W / 3 + 127) / 128 * 128;
        layout = {w, h, 1, {int(stride), 0, 0, 0}, {0, 0, 0, 0}, 0, {h, 0, 0, 0}, {w, 0, 0, 0}};
        total = stride * H;
        break;
    }
    default:
        return FrameLayout();
    }
    // Offsets and strides above were taken as int: sizes beyond one block are refused first.
    if (total > INT_MAX - 64)
        return FrameLayout();
    layout.totalSize = int(total);
    return layout;
}

Encoding pictureEncodingFor(uint32_t fourCc)
{
    // The cases match those of computeFrameLayout(). A format added to only one of the two would
    // still be refused by makeOutputPicture().
    switch (fourCc) {
    case FOURCC_I422:
        return Encoding::uncompressedYuv422Planar();
    case FOURCC_I420:
        return Encoding::uncompressedYuv420Planar();
    case FOURCC_I444:
        return Encoding::uncompressedYuv444Planar();
    case FOURCC_V210:
        return Encoding::quicktimeUncompressed10Bit();
    default:
        return Encoding();
    }
}

using ColorimetryRecord = std::array<uint8_t, colorimetryRecordBytes>;

// Bytes that are not written here stay zero. The kit reads the record by position, so its size and
// offsets must not change.
ColorimetryRecord colorimetryRecord(int32_t range)
{
    ColorimetryRecord record{};
    const int32_t unset = -1;
    for (int offset : {0, 36, 40})
        std::memcpy(record.data() + offset, &unset, sizeof(unset));
    // The range is the one field that differs between the input and the output record.
    std::memcpy(record.data() + 52, &range, sizeof(range));
    return record;
}

QString hexState(unsigned int state)
{
    return QString::number(state, 16);
}

} // namespace

MainConceptHevcDecoder::MainConceptHevcDecoder(const Encoding& input)
    : VideoDecoder(input)
    , m_callbacks(QStringLiteral("MainConceptHevcDecoder"), MainConceptCallbacks::idFor(this))
{}

MainConceptHevcDecoder::~MainConceptHevcDecoder() = default;

int MainConceptHevcDecoder::initialize()
{
    // The configuration starts afresh, so an output FourCC that checkForHigherBitDepth() chose
    // earlier does not carry over.
    m_config = MainConceptHevcDecoderConfig();
    m_config.initialize();
    std::memset(&m_descriptor, 0, sizeof(m_descriptor));
    hevc_create_params_tt params{};
    params.node_set = m_config.nodeSet;
    bufstream_tt* stream = createDecoderHEVC(m_callbacks.callbacks(), m_contextTable, &params);
    if (!stream) {
        qCWarning(lcDecoder) << "MainConceptHevcDecoder: failed to create video stream";
        return InitFailed;
    }
    m_stream = std::make_unique<MainConceptBufStream>(stream);
    return setParameters() ? InitNeedsData : InitFailed;
}

bool MainConceptHevcDecoder::sendParameter(uint32_t code, uint32_t value)
{
    const unsigned int result = m_stream->auxInfo(value, code, nullptr, 0);
    if (result == 0)
        return true;
    const QString name = hevcParameterNames().value(code, QString::number(code));
    qCWarning(lcDecoder).noquote() << "MainConceptHevcDecoder:: decoder failed to initialize parameter:" << name
                                   << ", code returned: " << result;
    return false;
}

// Sends the configuration in a fixed order and stops at the first refusal, which fails
// initialize(). The asynchronous mode, acceleration and colorimetry steps are left out when their
// settings are off.
bool MainConceptHevcDecoder::setParameters()
{
    const MainConceptHevcDecoderConfig& c = m_config;
    if (!sendParameter(PARSE_INIT, 0) || !sendParameter(PARSE_OPTIONS, uint32_t(c.parseOptions))
        || !sendParameter(PARSE_SEQ_HDR, 0))
        return false;
    if (!sendParameter(HEVCVD_SET_MAX_TEMPORAL_LAYER, c.maxTemporalLayer)
        || !sendParameter(HEVCVD_SET_PREVIEW_MODE, c.previewMode))
        return false;
    // With frame parsing on, the skip mode travels as the value of PARSE_FRAMES; with it off, 0 is
    // sent and PARSE_SEQ_HDR follows once more.
    if (c.parseFrames) {
        if (!sendParameter(PARSE_FRAMES, uint32_t(c.skipMode)))
            return false;
    } else if (!sendParameter(PARSE_FRAMES, 0) || !sendParameter(PARSE_SEQ_HDR, 0)) {
        return false;
    }
    if (c.useCallbacks && !sendParameter(HEVCVD_SET_ASYNC_INPUT_OUTPUT_MODE, c.asyncInputOutput ? 1 : 0))
        return false;
    if (c.hwAccelerationMode > 0) {
        if (!sendParameter(HEVCVD_HWACC_SET_ACC_MODE, uint32_t(c.hwAccelerationMode)))
            return false;
        uint8_t caps[16] = {};
        // A failed capability query is no error: the adapter is then left unset, as it is when
        // caps[0] is 0 or hwAdapter is -1. Only a refused adapter fails the set-up.
        if (m_stream->auxInfo(0, HEVCVD_HWACC_GET_HW_CAPS, caps, sizeof(caps)) == 0 && caps[0] != 0 && c.hwAdapter != -1
            && !sendParameter(HEVCVD_SET_HW_ADAPTER, uint32_t(c.hwAdapter)))
            return false;
    }
    if (!sendParameter(HEVCVD_SET_CPU_NUM, uint32_t(c.cpuCount))
        || !sendParameter(HEVCVD_SET_SMP_MODE, uint32_t(c.smpMode))
        || !sendParameter(HEVCVD_SET_DEINTERLACING_MODE, uint32_t(c.deinterlacingMode)))
        return false;
    if (c.fullRangeMode == 0)
        return true;
    // (input range, output range) of each full-range mode.
    static constexpr int32_t ranges[7][2] = {{0, 0}, {0, 2}, {0, 1}, {1, 1}, {1, 2}, {2, 2}, {2, 1}};
    // The mode is the row index: mode 4 sends input range 1 and output range 2. A mode above 6 has
    // no row and leaves the colorimetry alone, as mode 0 does.
    if (c.fullRangeMode > 6)
        return true;
    ColorimetryRecord input = colorimetryRecord(ranges[c.fullRangeMode][0]);
    ColorimetryRecord output = colorimetryRecord(ranges[c.fullRangeMode][1]);
    unsigned int result
        = m_stream->auxInfo(0, HEVCVD_OVERRIDE_NATIVE_COLORIMETRY, input.data(), colorimetryRecordBytes);
    if (result != 0) {
        qCWarning(lcDecoder) << "MainConceptHevcDecoder:: decoder failed to initialize parameter: "
                                "OVERRIDE_NATIVE_COLORIMETRY, code returned: "
                             << result;
        return false;
    }
    result = m_stream->auxInfo(0, HEVCVD_SET_OUTPUT_COLORIMETRY, output.data(), colorimetryRecordBytes);
    if (result != 0) {
        qCWarning(lcDecoder) << "MainConceptHevcDecoder:: decoder failed to initialize parameter: "
                                "SET_OUTPUT_COLORIMETRY, code returned: "
                             << result;
        return false;
    }
    return true;
}

// Logs the state as last read and does not ask the kit, so parseState() has to come first.
void MainConceptHevcDecoder::logParseState(const char* prefix) const
{
    if (m_config.verbose)
        qCDebug(lcDecoder).noquote() << QLatin1String(prefix) + hexState(m_parseState);
}

// The reply is kept because other methods test it later: initializeAtEndOfData() relies on what
// flush() read, and logPictureInfo() on what getFrame() read after fetching the picture.
unsigned int MainConceptHevcDecoder::parseState(uint32_t code)
{
    m_parseState = m_stream->auxInfo(0, code, nullptr, 0);
    return m_parseState;
}

int MainConceptHevcDecoder::initializeWithData(const Mem::Section& packet, int& bytesUsed)
{
    if (!m_stream)
        return InitFailed;
    // Tested before feeding, so the call after 1000 fruitless ones takes no data. With a known
    // dominance the set-up then succeeds all the same, but without the lookups of
    // takeFirstPictureFormat().
    if (m_initializationCount >= maxHevcInitializationPackets) {
        if (encoding().dominance()) {
            qCWarning(lcDecoder) << "MainConceptH264Decoder::initializeWithData: could not attempt higher bit depth "
                                    "check. Defaulting to 8 bit";
            return InitReady;
        }
        return InitFailed;
    }
    const Mem::ReadAccess bytes = packet.read();
    // The kit may take less than the whole packet; a packet that cannot be read uses 0 bytes.
    bytesUsed = bytes ? m_stream->copyBytes(bytes.constData(), bytes.length()) : 0;
    if (m_config.verbose)
        qCDebug(lcDecoder) << "MainConceptHevcDecoder::initializeWithData: consumed:" << bytesUsed;
    parseState(CLEAN_PARSE_STATE);
    logParseState("MainConceptHevcDecoder::initializeWithData: parser_state: 0x");
    if ((m_parseState & HEVCVD_FIRST_PICTURE) != HEVCVD_FIRST_PICTURE) {
        ++m_initializationCount;
        return InitNeedsData;
    }
    return takeFirstPictureFormat();
}

int MainConceptHevcDecoder::initializeAtEndOfData()
{
    // The kit completes a picture only once the next one begins (and one decoding pictures side by
    // side holds back more): a stream shorter than that gives its first picture only from a drain.
    if (!flush())
        return InitFailed;
    // flush() stops once a picture is available or nothing is left, and the state it read last
    // tells which. Without a first picture the answer stays InitNeedsData, even though the data
    // has ended.
    if ((m_parseState & HEVCVD_FIRST_PICTURE) != HEVCVD_FIRST_PICTURE)
        return InitNeedsData;
    return takeFirstPictureFormat();
}

// Collects dominance, timecode and depth in a copy of the requested encoding and publishes it
// once, at the end. Each lookup may fail on its own: the copy then keeps what it had, and the
// decoder is still reported ready.
int MainConceptHevcDecoder::takeFirstPictureFormat()
{
    if (m_config.verbose)
        qCDebug(lcDecoder) << "MainConceptHevcDecoder::initializeWithData: first picture decoded after processing"
                           << m_initializationCount << "buffers";
    Encoding output = encoding();
    seq_info_tt* info = nullptr;
    // The kit answers with a pointer to its own record, so the size passed is that of the pointer
    // and nothing is freed here.
    if (m_stream->auxInfo(0, HEVCVD_GET_PIC_PARAMSET, &info, sizeof(info)) != 0 || !info) {
        qCWarning(lcDecoder) << "MainConceptHevcDecoder::initializeWithData: reading picture parameters failed";
    } else {
        if (m_config.verbose)
            qCDebug(lcDecoder) << "MainConceptHevcDecoder::initializeWithData: reading picture parameters";
        if (!output.dominance()) {
            if (info->progressive_sequence != 0)
                output.setDominance(Dominance::Progressive);
            else
                output.setDominance(info->top_field_first == 1 ? Dominance::TopFieldFirst
                                                               : Dominance::BottomFieldFirst);
        }
    }
    if (!m_timecodeFound) {
        hevc_sei_list_tt list{};
        if (readSeiList(list)) {
            for (int i = 0; i < list.count; ++i) {
                const hevc_sei_entry_tt& entry = list.entries[i];
                if (entry.payload_type != seiTimecode || !entry.payload)
                    continue;
                // The payload goes into 64 zeroed bytes, cut if it is longer, so timecode() can
                // read fixed offsets even from a short one.
                m_timecodePayload = QByteArray(64, '\0');
                std::memcpy(m_timecodePayload.data(), entry.payload, size_t(qBound(0, entry.payload_size, 64)));
                m_timecodeFound = true;
                if (m_config.verbose)
                    qCDebug(lcDecoder) << "MainConceptHevcDecoder::initializeWithData: timecode found:";
                break;
            }
        }
    }
    // Has to come before setOutputEncoding(), since a higher depth changes the packing in output.
    checkForHigherBitDepth(output);
    setOutputEncoding(output);
    return InitReady;
}

// Applies a depth only when luma and chroma agree on it; a mixed or unreadable one leaves the
// encoding and the output FourCC as they were. It has to run before the first frame(), because
// initializeFrame() reads outputFourCC only when the picture is laid out.
void MainConceptHevcDecoder::checkForHigherBitDepth(Encoding& encoding)
{
    uint8_t* record = nullptr;
    if (m_stream->auxInfo(0, HEVCVD_GET_SEQ_PAR_SET, &record, hevc_seq_par_set_size) != 0 || !record) {
        qCWarning(lcDecoder) << "MainConceptHevcDecoder::checkForHigherBitDepth: reading HEVC seq par set failed";
        return;
    }
    if (m_config.verbose)
        qCDebug(lcDecoder) << "MainConceptHevcDecoder::initializeWithData: reading sequence parameters";
    const int luma = record[hevc_luma_bit_depth_offset];
    const int chroma = record[hevc_chroma_bit_depth_offset];
    if (luma == 10 && chroma == 10) {
        encoding.adaptPackingToBitDepth(10);
        m_config.outputFourCC = FOURCC_V210;
        qCDebug(lcDecoder) << "MainConceptHevcDecoder::checkForHigherBitRate : 10bit detected";
    } else if (luma == 12 && chroma == 12) {
        encoding.adaptPackingToBitDepth(12);
        m_config.outputFourCC = FOURCC_X212;
        qCDebug(lcDecoder) << "MainConceptHevcDecoder::checkForHigherBitRate : 12bit detected";
    }
}

int MainConceptHevcDecoder::decodeSomeData(const Mem::Section& packet, int& consumed, int& dropped)
{
    consumed = 0;
    dropped = 0;
    if (!m_stream)
        return DecodeError;
    const Mem::ReadAccess bytes = packet.read();
    const int length = bytes ? bytes.length() : 0;
    if (m_config.verbose)
        qCDebug(lcDecoder) << "MainConceptHevcDecoder::decodeSomeData: data len:" << length;
    // Feeding stops at a picture, so a packet may be used in part: if the kit takes 3000 of 5000
    // bytes and then has a picture, consumed is 3000 and the other 2000 have not been handed over.
    // An empty packet skips the loop and counts as taken.
    while (consumed < length) {
        const int taken = m_stream->copyBytes(bytes.constData() + consumed, length - consumed);
        consumed += taken;
        if (m_config.verbose)
            qCDebug(lcDecoder) << "MainConceptHevcDecoder::decodeSomeData: consumed:" << consumed;
        parseState(FLUSH_STATE);
        logParseState("MainConceptHevcDecoder::decodeSomeData: parser_state: 0x");
        // Tested before the error bits, so a picture that comes together with an error is still
        // reported as ready.
        if (m_parseState & HEVCVD_PICTURE_AVAILABLE)
            return DecodePictureReady;
        if (m_parseState & (hevcStateError | hevcStateFatal)) {
            qCWarning(lcDecoder) << "MainConceptHevcDecoder::decodeSomeData: decoding error at byte" << consumed << "of"
                                 << length;
            ++dropped;
            // The picture lost to the error counts as one of those that were to be dropped.
            m_picturesToDrop = qMax(m_picturesToDrop - 1, 0);
            return DecodeError;
        }
        // A kit that takes nothing and gives nothing would never finish the packet.
        if (taken <= 0) {
            qCWarning(lcDecoder) << "MainConceptHevcDecoder::decodeSomeData: the decoder took none of the"
                                 << length - consumed << "bytes left";
            ++dropped;
            return DecodeError;
        }
    }
    return DecodeTaken;
}

bool MainConceptHevcDecoder::haveFrame()
{
    if (!m_stream)
        return false;
    parseState(FLUSH_STATE);
    logParseState("MainConceptHevcDecoder::haveFrame: parser_state: 0x");
    return m_parseState & HEVCVD_PICTURE_AVAILABLE;
}

// Drains only as far as the next picture, so emptying the kit means calling flush() and frame() in
// turn until no picture is available. True says that nothing failed, not that a picture came: a
// step that returns 0 without a picture ends the loop with true, a negative one with false.
bool MainConceptHevcDecoder::flush()
{
    if (!m_stream)
        return false;
    int n = 0;
    for (int step = 0; step < maxHevcDrainSteps; ++step) {
        n = m_stream->flushStep();
        if (m_config.verbose)
            qCDebug(lcDecoder) << "MainConceptHevcDecoder::flush: bytesStillCached " << n;
        parseState(FLUSH_STATE);
        logParseState("MainConceptHevcDecoder::flush: parser_state: 0x");
        if ((m_parseState & HEVCVD_PICTURE_AVAILABLE) || n <= 0)
            break;
    }
    return n >= 0;
}

void MainConceptHevcDecoder::notifySeeked()
{
    if (!m_stream)
        return;
    // A kit that cannot discard is drained, its pictures dropped as they come.
    if (m_stream->discardPictures() == 0) {
        // Refreshes m_parseState, which could otherwise still announce a picture from before the
        // seek.
        parseState(FLUSH_STATE);
    } else {
        for (int step = 0; step < maxHevcDrainSteps; ++step) {
            const int n = m_stream->flushStep();
            parseState(FLUSH_STATE);
            if (n <= 0)
                break;
        }
    }
    // The same command that setParameters() sends first; a refusal is logged here but not passed
    // on.
    if (m_stream->auxInfo(0, PARSE_INIT, nullptr, 0) != 0)
        qCWarning(lcDecoder) << "MainConceptHevcDecoder::notifySeeked parseFrames error";
    // The count belonged to the position left behind, and keeping it would drop pictures after the
    // seek. A new count must therefore be set after notifySeeked(), not before.
    m_picturesToDrop = 0;
}

void MainConceptHevcDecoder::setPicturesToDrop(int count)
{
    m_picturesToDrop = qMax(count, 0);
}

bool MainConceptHevcDecoder::skipUnwantedFrame()
{
    // When the kit refuses SKIP_PIC the count is left alone and frame() fetches the picture in the
    // normal way.
    if (m_picturesToDrop <= 0 || m_stream->auxInfo(0, SKIP_PIC, nullptr, 0) != 0)
        return false;
    parseState(CLEAN_PARSE_STATE);
    --m_picturesToDrop;
    // Skipped pictures count too, which keeps the logged picture number in step with the stream.
    ++m_decodedCount;
    return true;
}

// A null picture is the answer without a stream, for a picture skipped on request and after a
// failed fetch; only the failed fetch is logged here, so a caller cannot take null for an error.
Picture MainConceptHevcDecoder::frame()
{
    ProfileBlock profile(QStringLiteral("MainConceptHevcDecoder::frame()"), 10, 0, m_config.debugProfile);
    if (!m_stream || skipUnwantedFrame())
        return Picture();
    if (m_config.copyBack) {
        QByteArray record(496, '\0');
        m_stream->auxInfo(0, HEVCVD_HWACC_COPY_BACK, record.data(), uint32_t(record.size()));
    }
    if (!getFrame()) {
        qCWarning(lcDecoder) << "MainConceptHevcDecoder::frame: failed to get pic";
        return Picture();
    }
    // Has to follow getFrame(), because it hashes the planes now in m_descriptor, and to precede
    // logPictureInfo(), which prints its verdict.
    if (m_config.checkPictureHash)
        checkPictureHash();
    if (m_config.progress)
        qCDebug(lcDecoder) << "MainConceptHevcDecoder:frame:" << m_decodedCount << "pictures decoded";
    else if (m_config.verbose)
        logPictureInfo();
    const MainConceptBufStream::PictureColour colour = m_stream->pictureColour();
    m_picture->setYcbcrMatrix(statedYcbcrMatrix(colour.matrix));
    // One picture is reused for every frame: each is marked anew.
    m_picture->setYcbcrRange(colour.fullRange ? YcbcrRange::Full : statedYcbcrRange());
    // The next frame() writes into the same planes, so pixels that are needed for longer have to
    // be copied before it is called.
    return m_picture->picture();
}

bool MainConceptHevcDecoder::getFrame()
{
    ProfileBlock profile(QStringLiteral("MainConceptHevcDecoder::getFrame()"), 10, 0, m_config.debugProfile);
    // The layout is made once, at the first picture. If that fails m_picture stays empty, and the
    // next call tries again.
    if (!m_picture && !(m_config.convert ? initializeFrame() : initializeFrameNoConversion()))
        return false;
    profile.step(QStringLiteral("initialize"), 5);
    logParseState("MainConceptHevcDecoder::getFrame: parser_state: 0x");
    // Without conversion the kit lends its own planes and names its format: ask it afresh each time.
    if (!m_config.convert)
        m_descriptor.four_cc = 0;
    // With conversion the descriptor points at the planes of m_picture and the kit writes there
    // directly. Without it the kit puts its own plane pointers into the descriptor, and the loop
    // below copies from them.
    const unsigned int result = m_stream->getPicture(&m_descriptor);
    parseState(CLEAN_PARSE_STATE);
    logParseState("MainConceptHevcDecoder::getFrame: new parser_state: 0x");
    if (result != 0)
        return false;
    ++m_decodedCount;
    profile.step(QStringLiteral("decode"), 10);
    if (!m_config.convert) {
        // The kit's planes may be smaller than the picture laid out at the first one.
        if (m_descriptor.four_cc != m_layoutFourCc || int(m_descriptor.width) != m_layout.width
            || int(m_descriptor.height) != m_layout.height) {
            qCWarning(lcDecoder) << "MainConceptHevcDecoder::getFrame: the decoder's picture changed format or size";
            return false;
        }
        for (int p = 0; p < m_layout.planeCount; ++p) {
            Mem::Section section = m_picture->plane(p).section();
            uint8_t* destination = section.data();
            // For v210 planeWidths holds pixels, so the stride serves as the byte count; in the
            // planar formats laid out here a sample is one byte. I422 at 1920 pixels copies 1920,
            // 960 and 960 bytes a line.
            const int lineBytes = m_layoutFourCc == FOURCC_V210 ? m_layout.strides[p] : m_layout.planeWidths[p];
            if (!m_descriptor.plane[p] || m_descriptor.stride[p] < lineBytes)
                return false;
            for (int line = 0; line < m_layout.planeHeights[p]; ++line)
                std::memcpy(destination + qint64(line) * m_layout.strides[p],
                            m_descriptor.plane[p] + qint64(line) * m_descriptor.stride[p], size_t(lineBytes));
        }
        profile.step(QStringLiteral("retrieve"), 10);
    }
    return true;
}

bool MainConceptHevcDecoder::initializeFrame()
{
    uint32_t fourCc = m_config.outputFourCC;
    // A FourCC in the configuration wins, such as the one checkForHigherBitDepth() sets for 10
    // bits; 0 asks the kit for its native format.
    if (fourCc == 0 && m_stream->auxInfo(0, HEVCVD_GET_NATIVE_FOURCC, &fourCc, sizeof(fourCc)) != 0)
        return false;
    int32_t coded[12] = {};
    // An unreadable size counts as 0x0. A requested size can still be used then, unless
    // useNativeFrameSize is set; with neither, makeOutputPicture() finds no layout and fails.
    if (m_stream->auxInfo(0, HEVCVD_GET_CODED_SIZE, coded, sizeof(coded)) != 0)
        coded[0] = coded[1] = 0;
    const FrameSize codedSize(qMax(coded[0], 0), qMax(coded[1], 0));
    Geometry geometry = outputEncoding().geometry();
    if (geometry.frameSize().isNull()) {
        m_config.useNativeFrameSize = true;
        geometry = Geometry(codedSize);
        qCWarning(lcDecoder) << "MainConceptHevcDecoder::initializeFrame: using size in compressed stream ("
                             << codedSize << "), as the requested encoding doesn't have frame size set";
    } else if (geometry.frameSize() != codedSize) {
        qCWarning(lcDecoder) << "MainConceptHevcDecoder::initializeFrame: size in compressed stream doesn't match "
                                "frame size in requested output encoding";
        if (m_config.useNativeFrameSize) {
            qCDebug(lcDecoder) << "MainConceptHevcDecoder::initializeFrame: using size in compressed stream"
                               << codedSize;
            geometry = Geometry(codedSize);
        } else {
            qCDebug(lcDecoder) << "MainConceptHevcDecoder::initializeFrame: using requested size"
                               << geometry.frameSize();
        }
    }
    return makeOutputPicture(fourCc, geometry);
}

bool MainConceptHevcDecoder::initializeFrameNoConversion()
{
    m_descriptor.four_cc = 0;
    uint32_t fourCc = 0;
    if (m_stream->auxInfo(0, HEVCVD_GET_NATIVE_FOURCC, &fourCc, sizeof(fourCc)) != 0)
        return false;
    int32_t coded[12] = {};
    if (m_stream->auxInfo(0, HEVCVD_GET_CODED_SIZE, coded, sizeof(coded)) != 0)
        coded[0] = coded[1] = 0;
    const FrameSize codedSize(qMax(coded[0], 0), qMax(coded[1], 0));
    const Geometry requested = outputEncoding().geometry();
    if (requested.frameSize().isNull()) {
        m_config.useNativeFrameSize = true;
        qCWarning(lcDecoder) << "MainConceptHevcDecoder::initializeFrameNoConversion: using size in compressed "
                                "stream ("
                             << codedSize << "), as the requested encoding doesn't have frame size set";
    } else if (requested.frameSize() != codedSize) {
        qCWarning(lcDecoder) << "MainConceptHevcDecoder::initializeFrameNoConversion: size in compressed stream "
                                "doesn't match frame size in requested output encoding";
        qCDebug(lcDecoder) << "MainConceptHevcDecoder::initializeFrameNoConversion: using size in compressed stream"
                           << codedSize;
    }
    // The coded size is taken even when another one was requested, because getFrame() copies the
    // kit's lines as they are and does not scale.
    return makeOutputPicture(fourCc, Geometry(codedSize));
}

// Prepares m_picture and points m_descriptor at its planes. The layout and FourCC that getFrame()
// compares and copies by are stored only once the picture exists, so a failure at the first
// picture leaves m_picture empty for another try.
bool MainConceptHevcDecoder::makeOutputPicture(uint32_t fourCc, const Geometry& geometry)
{
    const Encoding pictureEncoding = pictureEncodingFor(fourCc);
    if (pictureEncoding.isNull())
        return false;
    setPictureEncoding(pictureEncoding);
    const FrameSize size = geometry.frameSize();
    const FrameLayout layout = computeFrameLayout(size.width(), size.height(), fourCc);
    if (layout.planeCount == 0)
        return false;
    const Encoding& output = outputEncoding();
    auto picture = std::make_unique<OwnedPicture>(
        pictureEncoding.pixelPacking(), output.dominance().value_or(Dominance::Progressive),
        output.physicalDominance().value_or(0), geometry, layout, ColorTable());
    if (picture->isNull())
        return false;
    m_picture = std::move(picture);
    m_layout = layout;
    m_layoutFourCc = fourCc;
    m_descriptor.width = uint32_t(layout.width);
    m_descriptor.height = uint32_t(layout.height);
    m_descriptor.four_cc = m_config.convert ? fourCc : 0;
    for (int p = 0; p < 4; ++p) {
        Mem::Section section = p < layout.planeCount ? m_picture->plane(p).section() : Mem::Section();
        m_descriptor.plane[p] = p < layout.planeCount ? section.data() : nullptr;
        m_descriptor.stride[p] = p < layout.planeCount ? layout.strides[p] : 0;
    }
    return true;
}

bool MainConceptHevcDecoder::readSeiList(hevc_sei_list_tt& list)
{
    // A list without entries is a success, but a count with a null array is not, so callers may
    // index up to count.
    return m_stream->auxInfo(0, HEVCVD_GET_SEI_LIST, &list, sizeof(list)) == 0 && (list.entries || list.count == 0);
}

void MainConceptHevcDecoder::checkPictureHash()
{
    m_hashPresent = false;
    for (bool& ok : m_planeHashOk)
        ok = true;
    hevc_sei_list_tt list{};
    if (!readSeiList(list))
        return;
    const uint8_t* digests = nullptr;
    for (int i = 0; i < list.count && !digests; ++i) {
        const hevc_sei_entry_tt& entry = list.entries[i];
        // An MD5 hash needs 49 bytes: the hash type, which is 0 for MD5, and 16 bytes for each of
        // three planes. The first entry that fits ends the search.
        if (entry.payload_type == seiPictureHash && entry.payload && entry.payload_size >= 1 + 16 * 3
            && entry.payload[0] == 0)
            digests = entry.payload + 1;
    }
    if (!digests)
        return;
    m_hashPresent = true;
    for (int p = 0; p < m_layout.planeCount && p < 3; ++p) {
        QCryptographicHash md5(QCryptographicHash::Md5);
        // The length is the stride of the picture's own layout, which for the planar formats
        // equals the line width, so the padding of wider kit lines stays out of the digest.
        for (int line = 0; line < m_layout.planeHeights[p]; ++line)
            md5.addData(reinterpret_cast<const char*>(m_descriptor.plane[p] + qint64(line) * m_descriptor.stride[p]),
                        m_layout.strides[p]);
        m_planeHashOk[p] = std::memcmp(md5.result().constData(), digests + 16 * p, 16) == 0;
    }
}

void MainConceptHevcDecoder::logPictureInfo()
{
    int32_t info[8] = {};
    if (m_stream->auxInfo(0, HEVCVD_GET_PIC_INFO, info, sizeof(info)) != 0)
        return;
    const int sliceType = info[2];
    // HEVC numbers its slice types 0 B, 1 P and 2 I, unlike H.264, where 0 is P and 1 is B.
    const char sliceLetter = sliceType == 0 ? 'B' : sliceType == 1 ? 'P' : sliceType == 2 ? 'I' : '?';
    QStringList status;
    if (m_parseState & hevcStateError)
        status << QStringLiteral("ERROR");
    if (!(m_parseState & HEVCVD_PICTURE_DECODED))
        status << QStringLiteral("SKIPPED");
    if (m_config.checkPictureHash) {
        if (!m_hashPresent) {
            status << QStringLiteral("MD5 [ missing ]");
        } else if (m_planeHashOk[0] && m_planeHashOk[1] && m_planeHashOk[2]) {
            status << QStringLiteral("MD5 [ OK ]");
        } else {
            QString text = QStringLiteral("MD5 [ ");
            static const char* const planeLetters[] = {"Y", "U", "V"};
            for (int p = 0; p < 3; ++p) {
                if (!m_planeHashOk[p])
                    text += QLatin1String(planeLetters[p]) + QStringLiteral(" - failed ");
            }
            status << text + QStringLiteral("]");
        }
    }
    // getFrame() has already counted this picture, so its number from 0 is one less than the
    // count.
    qCDebug(lcDecoder).noquote() << "MainConceptHevcDecoder:pictureInfo: frame:" << m_decodedCount - 1
                                 << "POC:" << info[0] << "SLICE_TYPE:" << QChar(QLatin1Char(sliceLetter)) << "["
                                 << m_descriptor.width << "," << m_descriptor.height << "]"
                                 << "\n\tstatus:" << status.join(QLatin1Char(','));
    if (m_config.printSeiTypes) {
        hevc_sei_list_tt list{};
        if (readSeiList(list)) {
            for (int i = 0; i < list.count; ++i)
                qCDebug(lcDecoder) << "MainConceptHevcDecoder:SEI: payload type:" << list.entries[i].payload_type
                                   << "Payload size:" << list.entries[i].payload_size;
        }
    }
}

std::optional<Timecode> MainConceptHevcDecoder::timecode()
{
    // 28 bytes cover the last field read below, four bytes at offset 24.
    if (!m_timecodeFound || m_timecodePayload.size() < 28)
        return std::nullopt;
    // Copied out with memcpy because the bytes carry no promise of int32_t alignment; the value is
    // taken in the machine's byte order.
    const auto field = [this](int offset) {
        int32_t value = 0;
        std::memcpy(&value, m_timecodePayload.constData() + offset, sizeof(value));
        return value;
    };
    const int32_t hours = field(4);
    const int32_t minutes = field(8);
    const int32_t seconds = field(12);
    const int32_t frames = field(16);
    if (hours < 0 || minutes < 0 || seconds < 0 || frames < 0)
        return std::nullopt;
    return Timecode(hours, minutes, seconds, frames, FrameRate(field(24), 1, field(0) != 0));
}

} // namespace Media
