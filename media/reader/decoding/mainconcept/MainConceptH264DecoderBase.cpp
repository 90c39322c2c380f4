/*
 * Turns the kit's decoder state into encodings, an output frame and queued pictures for H.264
 * streams. handleDecoderState() polls that state: the first sequence header goes through
 * applySps() into the decoding and working encodings, and a complete picture is fetched into the
 * output frame. createOutputFrame() makes that frame only when a picture needs it, since size,
 * depth and dominance come from the stream's records. The decoding encoding is published as the
 * output encoding and the working one as the picture encoding, so both have to be updated together
 * and followed by publishEncodings().
 */
#include "media/reader/decoding/mainconcept/MainConceptH264DecoderBase.h"

#include "media/reader/decoding/mainconcept/MainConceptLogging.h"

namespace Media {

namespace {
constexpr int maxH264StatePolls = 1000;
}

MainConceptH264DecoderBase::MainConceptH264DecoderBase(const QString& name, const Encoding& encoding)
    : MainConceptVideoDecoder(name, encoding)
    , m_decodingEncoding(encoding)
    , m_workingEncoding(Encoding::uncompressedYuv422Planar())
{}

MainConceptH264DecoderBase::~MainConceptH264DecoderBase() = default;

bufstream_tt* MainConceptH264DecoderBase::createKitStream()
{
    return createDecoderAVC(callbacks().callbacks(), threadCount(), 0);
}

void MainConceptH264DecoderBase::publishEncodings()
{
    setOutputEncoding(m_decodingEncoding);
    setPictureEncoding(m_workingEncoding);
}

int MainConceptH264DecoderBase::handleDecoderState()
{
    MainConceptBufStream& stream = bufStream();
    // Steps that leave work pending poll again, so a kit that keeps repeating one state ends in
    // DecodeError after 1000 polls.
    for (int poll = 0; poll < maxH264StatePolls; ++poll) {
        const unsigned int state = stream.decoderState();
        if (state == 0)
            return DecodeTaken;
        if (state & PARSE_ERR_FLAG) {
            qCWarning(lcDecoder) << "MainConceptH264DecoderBase::handleDecoderState H264 decoder error";
            return DecodeError;
        }
        // Only the first sequence parameter set is applied. If the kit cannot give its record yet,
        // m_parameterSetsSeen stays false and the next poll that shows the flag tries again.
        if ((state & SEQ_HDR_FLAG) && !m_parameterSetsSeen) {
            h264_sps_tt* sps = nullptr;
            if (stream.getSpsPointer(&sps) == 0 && sps) {
                applySps(*sps);
                publishEncodings();
            }
            continue;
        }
        // A picture counts as complete only with every bit of the mask set.
        if ((state & PIC_FULL_MASK) != PIC_FULL_MASK)
            continue;
        // A dropped picture needs no output frame and nothing is queued for it, yet
        // DecodePictureReady is returned.
        if (dropUnwantedPicture())
            return DecodePictureReady;
        if (!outputFrame() && !createOutputFrame())
            return DecodeError;
        if (stream.getPicture(outputFrame()->descriptor()) != 0) {
            qCWarning(lcDecoder)
                << "MainConceptH264DecoderBase::handleDecoderState Picture was decoder but unable to be obtained";
            return DecodeError;
        }
        queuePicture(*outputFrame());
        return DecodePictureReady;
    }
    qCWarning(lcDecoder) << "MainConceptH264DecoderBase::handleDecoderState the decoder state did not settle";
    return DecodeError;
}

bool MainConceptH264DecoderBase::createOutputFrame()
{
    if (!m_parameterSetsSeen)
        qCWarning(lcDecoder) << "MainConceptH264DecoderBase::handleDecoderState No SPS header was found, will try "
                                "to use default h264 decoding frame";
    seq_info_tt* info = nullptr;
    if (bufStream().getSequenceInfo(&info) == 0 && info) {
        // The dominance has to be set before the frame is built, because MainConceptFrame takes it
        // at construction; one that is still unset there becomes progressive.
        applyScanType(m_decodingEncoding, *info);
        applyScanType(m_workingEncoding, *info);
        publishEncodings();
    }
    // Without a sequence parameter set there is no frame size and so no layout: the picture is lost.
    auto frame = std::make_unique<MainConceptFrame>(
        m_workingEncoding.pixelPacking(), m_workingEncoding.dominance().value_or(Dominance::Progressive),
        m_workingEncoding.physicalDominance().value_or(0), m_workingEncoding.geometry(), m_bitDepth, ColorTable());
    if (!frame->isValid()) {
        qCWarning(lcDecoder) << "MainConceptH264DecoderBase::handleDecoderState no output frame for"
                             << m_workingEncoding.geometry();
        return false;
    }
    setOutputFrame(std::move(frame));
    qCDebug(lcDecoder) << "MainConceptH264DecoderBase::handleDecoderState Output decoding frame created";
    return true;
}

void MainConceptH264DecoderBase::applySps(const h264_sps_tt& sps)
{
    const int frameMbsOnly = sps.frame_mbs_only_flag ? 1 : 0;
    // For 1920x1080 progressive, 120 macroblocks give 1920 and 68 map units give 1088 lines; in
    // 4:2:0 a bottom crop of 4 counts 2 lines each and leaves 1080. When frame_mbs_only_flag is 0,
    // 34 map units count double for the same 1088, and a crop of 2 counts 4 lines each.
    qint64 width = (qint64(sps.pic_width_in_mbs_minus1) + 1) * 16;
    qint64 height = (qint64(sps.pic_height_in_map_units_minus1) + 1) * (2 - frameMbsOnly) * 16;
    Geometry geometry;
    int unitX = 0;
    int unitY = 0;
    switch (sps.chroma_format_idc) {
    case 0:
    case 3:
        unitX = 1;
        unitY = 2 - frameMbsOnly;
        break;
    case 1:
        unitX = 2;
        unitY = 2 * (2 - frameMbsOnly);
        break;
    case 2:
        unitX = 2;
        unitY = 2 - frameMbsOnly;
        break;
    default:
        qCWarning(lcDecoder) << "Invalid chroma format idc found in SPS";
        break;
    }
    // Without a crop unit the geometry stays empty, and createOutputFrame() later finds no layout
    // for it.
    if (unitX != 0) {
        if (sps.frame_cropping_flag) {
            width -= unitX * (qint64(sps.frame_crop_left_offset) + sps.frame_crop_right_offset);
            height -= unitY * (qint64(sps.frame_crop_top_offset) + sps.frame_crop_bottom_offset);
        }
        // Crop offsets larger than the frame come only from a broken SPS.
        if (width > 0 && height > 0 && width <= 65536 && height <= 65536)
            geometry = Geometry(FrameSize(qint32(width), qint32(height)));
        else
            qCWarning(lcDecoder) << "MainConceptH264DecoderBase::applySps: no frame left after cropping";
    }
    m_decodingEncoding.setGeometry(geometry, true);

    const int luma = sps.bit_depth_luma_minus8;
    const int chroma = sps.bit_depth_chroma_minus8;
    // Luma and chroma must agree on 2 or 4 extra bits; other combinations leave depth and
    // encodings as they are.
    if (luma == 2 && chroma == 2) {
        m_bitDepth = 10;
        m_decodingEncoding.adaptPackingToBitDepth(10);
        m_workingEncoding = Encoding::quicktimeUncompressed10Bit();
    } else if (luma == 4 && chroma == 4) {
        m_bitDepth = 12;
        m_decodingEncoding.adaptPackingToBitDepth(12);
        m_workingEncoding = Encoding::uncompressedYuv444_12BitPlanar();
    }
    // Range and geometry are set after the depth branches, which replace m_workingEncoding as a
    // whole and would lose them.
    if (sps.vui_parameters_present_flag && sps.video_full_range_flag == 1) {
        m_decodingEncoding.setColourRange(1);
        m_workingEncoding.setColourRange(1);
    }
    m_workingEncoding.setGeometry(geometry, true);
    m_parameterSetsSeen = true;
}

void MainConceptH264DecoderBase::applyScanType(Encoding& encoding, const seq_info_tt& info)
{
    if (encoding.dominance())
        return;
    if (info.progressive_sequence != 0)
        encoding.setDominance(Dominance::Progressive);
    else if (info.top_field_first == 1)
        encoding.setDominance(Dominance::TopFieldFirst);
    else
        encoding.setDominance(Dominance::BottomFieldFirst);
}

} // namespace Media
