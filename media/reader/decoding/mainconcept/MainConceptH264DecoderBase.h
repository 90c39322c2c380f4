#pragma once

#include "media/reader/decoding/mainconcept/MainConceptVideoDecoder.h"

namespace Media {

// The kit decoder base shared by the long-GOP H.264 and the AVC-Intra decoders: frame size,
// cropping, bit depth, colour range and scan type come from the kit's parsed sequence parameter
// set and sequence information, and the output frame is made only once they are known.
class MainConceptH264DecoderBase : public MainConceptVideoDecoder
{
public:
    MainConceptH264DecoderBase(const QString& name, const Encoding& encoding);
    ~MainConceptH264DecoderBase() override;

    // Geometry, bit depth and colour range of the kit's SPS record into the decoding and working
    // picture encodings.
    void applySps(const h264_sps_tt& sps);
    // Sets the encoding's dominance from the sequence information unless it has one.
    static void applyScanType(Encoding& encoding, const seq_info_tt& info);

    int bitDepth() const { return m_bitDepth; }
    bool parameterSetsSeen() const { return m_parameterSetsSeen; }

protected:
    bool allocateFrame() override { return true; }
    bufstream_tt* createKitStream() override;
    int handleDecoderState() override;
    // A stream whose pictures all come out in the final flush still needs its frame.
    bool ensureOutputFrame() override { return outputFrame() || (m_parameterSetsSeen && createOutputFrame()); }

    // Hands the decoding and working picture encodings to the reader.
    void publishEncodings();

private:
    bool createOutputFrame();

    int m_bitDepth = 8;
    Encoding m_decodingEncoding;
    Encoding m_workingEncoding;
    bool m_parameterSetsSeen = false;
};

} // namespace Media
