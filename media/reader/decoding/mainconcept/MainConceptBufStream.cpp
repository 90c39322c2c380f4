/*
 * Turns the kit's stream record into C++ calls. Bytes go in through its copybytes entry, and the
 * rest, from parser set-up to fetching pictures, is a request code sent through its auxinfo entry.
 * startParsing() readies the parser for the data that copyBytes() feeds, and flushStep() draws out
 * what remains. The adaptor holds just the stream pointer, so the decoding state lives in the kit.
 */
#include "media/reader/decoding/mainconcept/MainConceptBufStream.h"

#include "media/reader/decoding/mainconcept/MainConceptError.h"
#include "media/reader/decoding/mainconcept/MainConceptLogging.h"
#include "media/reader/decoding/mainconcept/standin/KitPictureColour.h"
#include "media/reader/decoding/mainconcept/standin/KitPictureWhole.h"

#include <QtCore/QtGlobal>

namespace Media {

MainConceptBufStream::MainConceptBufStream(bufstream_tt* stream)
    : m_stream(stream)
{
    if (!m_stream)
        qCWarning(lcMainConcept).noquote()
            << QStringLiteral("MainConceptBufStream Invalid mainconcept bufstream_tt passed") + MAINCONCEPT_AT;
}

MainConceptBufStream::~MainConceptBufStream()
{
    // A plain test instead of the assertion, because an exception leaving a destructor would end
    // the program.
    if (!m_stream)
        return;
    // Both calls go through the stream's own record, so free has to be the last one.
    m_stream->done(m_stream, 0);
    m_stream->free(m_stream);
}

int MainConceptBufStream::copyBytes(const uchar* data, int count)
{
    MAINCONCEPT_ASSERT(m_stream);
    // The cast below would turn a negative count into a huge length: -1 becomes 4294967295.
    if (count < 0)
        return 0;
    // Capped at the count offered, so a caller advancing by the result stays inside its data: 100
    // offered and 120 reported gives 100.
    return int(
        qMin<uint32_t>(m_stream->copybytes(m_stream, const_cast<uchar*>(data), uint32_t(count)), uint32_t(count)));
}

int MainConceptBufStream::flushStep()
{
    MAINCONCEPT_ASSERT(m_stream);
    // Null data with length 0 is what asks the kit to flush.
    const uint32_t more = m_stream->copybytes(m_stream, nullptr, 0);
    const uint32_t state = m_stream->auxinfo(m_stream, 0, FLUSH_STATE, nullptr, 0);
    // An error is logged but doesn't change the result, so a caller's flush loop goes on as the
    // kit directs.
    if (state & (PARSE_ERR_FLAG | PARSE_FLUSH_ERR_FLAG))
        qCWarning(lcMainConcept).noquote()
            << QStringLiteral("MainConceptBufStream Error flushing bufstream") + MAINCONCEPT_AT;
    // Without the cap a count above INT_MAX could turn negative; 2147483648 comes back as
    // 2147483647.
    return int(qMin<uint32_t>(more, INT_MAX));
}

int MainConceptBufStream::startParsing(unsigned int options)
{
    MAINCONCEPT_ASSERT(m_stream);
    // Each request must be answered with 0 before the next is sent. A refusal raises, so the later
    // steps don't run.
    if (m_stream->auxinfo(m_stream, options, PARSE_OPTIONS, nullptr, 0) != 0)
        MAINCONCEPT_RAISE(QStringLiteral("MainConceptBufStream Unable to set options in the decoder"));
    if (m_stream->auxinfo(m_stream, 0, PARSE_INIT, nullptr, 0) != 0)
        MAINCONCEPT_RAISE(QStringLiteral("MainConceptBufStream Unable to execute bufstream parseInit step"));
    if (m_stream->auxinfo(m_stream, 0, PARSE_SEQ_HDR, nullptr, 0) != 0)
        MAINCONCEPT_RAISE(
            QStringLiteral("MainConceptBufStream Unable to set the decoder to parser headers on the next data"));
    if (m_stream->auxinfo(m_stream, 0, PARSE_FRAMES, nullptr, 0) != 0)
        MAINCONCEPT_RAISE(
            QStringLiteral("MainConceptBufStream Unable to set the decoder state to start parsing frames"));
    return 0;
}

unsigned int MainConceptBufStream::decoderState()
{
    MAINCONCEPT_ASSERT(m_stream);
    return m_stream->auxinfo(m_stream, 0, CLEAN_PARSE_STATE, nullptr, 0);
}

unsigned int MainConceptBufStream::getPicture(frame_tt* descriptor)
{
    MAINCONCEPT_ASSERT(m_stream);
    return m_stream->auxinfo(m_stream, 0, GET_PIC, descriptor, sizeof(frame_tt));
}

unsigned int MainConceptBufStream::skipPicture()
{
    MAINCONCEPT_ASSERT(m_stream);
    return m_stream->auxinfo(m_stream, 0, SKIP_PIC, nullptr, 0);
}

unsigned int MainConceptBufStream::discardPictures()
{
    MAINCONCEPT_ASSERT(m_stream);
    return m_stream->auxinfo(m_stream, 0, DISCARD_PICTURES, nullptr, 0);
}

unsigned int MainConceptBufStream::getSequenceInfo(seq_info_tt** info)
{
    MAINCONCEPT_ASSERT(m_stream);
    return m_stream->auxinfo(m_stream, 0, GET_SEQ_INFO, info, sizeof(seq_info_tt));
}

unsigned int MainConceptBufStream::getSpsPointer(h264_sps_tt** sps)
{
    MAINCONCEPT_ASSERT(m_stream);
    // The size is a pointer's, since the kit writes an address and not a copy of the record.
    return m_stream->auxinfo(m_stream, 0, GET_SPS_POINTER, sps, sizeof(void*));
}

MainConceptBufStream::PictureColour MainConceptBufStream::pictureColour()
{
    MAINCONCEPT_ASSERT(m_stream);
    Kit::KitPictureColour colour;
    PictureColour stated;
    // When the kit refuses the request, the defaults of `stated` go back unchanged.
    if (m_stream->auxinfo(m_stream, 0, Kit::KIT_GET_PICTURE_COLOUR, &colour, sizeof(colour)) == 0) {
        stated.matrix = ycbcrMatrixFromCode(colour.matrixCoefficients);
        // Just the value 1 means full range; any other counts as not full.
        stated.fullRange = colour.fullRange == 1;
    }
    return stated;
}

bool MainConceptBufStream::pictureIsWhole()
{
    MAINCONCEPT_ASSERT(m_stream);
    // Preset to 1, so the picture counts as incomplete only if the kit accepts the request and
    // writes 0.
    int32_t whole = 1;
    return m_stream->auxinfo(m_stream, 0, Kit::KIT_GET_PICTURE_WHOLE, &whole, sizeof(whole)) != 0 || whole != 0;
}

unsigned int MainConceptBufStream::auxInfo(unsigned int offset, unsigned int code, void* pointer, unsigned int size)
{
    MAINCONCEPT_ASSERT(m_stream);
    return m_stream->auxinfo(m_stream, offset, code, pointer, size);
}

} // namespace Media
