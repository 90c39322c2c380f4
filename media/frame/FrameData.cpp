/*
 * Builds ancillary packets and compares them by value, payload bytes included.
 */
#include "media/frame/FrameData.h"

namespace Media {

FrameData::FrameData(quint16 line, quint8 vertical, int fieldCode, int coding, int sampleSize, quint8 codingFlag,
                     quint8 did, quint8 sdid, const QByteArray& payload)
    : m_line(line)
    , m_vertical(vertical)
    , m_fieldCode(fieldCode)
    , m_coding(coding)
    , m_sampleSize(sampleSize)
    , m_codingFlag(codingFlag)
    , m_did(did)
    , m_sdid(sdid)
    , m_payload(payload)
{}

FrameData FrameData::fromCdp(const QByteArray& bytes)
{
    // A sample of 8 bytes or fewer gives an empty payload; one of 20 bytes keeps its last 12. The
    // line is unknown here and stays 0.
    return FrameData(0, 1, 0, 0, 1, 1, 0, 0, bytes.size() > 8 ? bytes.mid(8) : QByteArray());
}

bool FrameData::operator==(const FrameData& other) const
{
    // The payload comes last, so its bytes are compared only when all the numbers agree.
    return m_line == other.m_line && m_vertical == other.m_vertical && m_fieldCode == other.m_fieldCode
        && m_coding == other.m_coding && m_sampleSize == other.m_sampleSize && m_codingFlag == other.m_codingFlag
        && m_did == other.m_did && m_sdid == other.m_sdid && m_payload == other.m_payload;
}

} // namespace Media
