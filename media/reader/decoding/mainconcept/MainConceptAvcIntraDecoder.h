#pragma once

#include "media/reader/decoding/mainconcept/MainConceptH264DecoderBase.h"
#include "media/time/FrameRate.h"

#include <QtCore/QByteArray>

namespace Media {

// AVC-Intra and XAVC: such streams often carry no parameter sets, or only in some frames. The
// decoder keeps the parameter-set header it first saw (or a stock one for the encoding and frame
// rate) and sends it to the kit again after every seek.
class MainConceptAvcIntraDecoder : public MainConceptH264DecoderBase
{
public:
    // `frameRate` is the container's; it only chooses a stock header.
    MainConceptAvcIntraDecoder(const Encoding& encoding, const FrameRate& frameRate);
    ~MainConceptAvcIntraDecoder() override;

    // 2 once the kit applied a sequence parameter set, from the packet or, after 20 packets
    // without, from the stock header; 1 for more data; 0 when the kit refused the parameter sets.
    int initializeWithData(const Mem::Section& packet, int& bytesUsed) override;
    // Sends the parameter-set header first when it has not been sent since the last seek; 0 without
    // feeding the packet when the kit refuses it.
    int decodeSomeData(const Mem::Section& packet, int& consumed, int& dropped) override;
    void notifySeeked() override;

    // The 512 bytes of the stock header for the rate and encoding; empty (with a warning) when
    // there is none.
    static QByteArray getSPSPPSHeader(const FrameRate& rate, const Encoding& encoding);
    // "<prefix><rate>.bin", or empty with a warning for a rate without stock headers.
    static QString resourceSPSName(const FrameRate& rate, const Encoding& encoding);
    // The stock header prefix of an AVC-Intra or XAVC encoding; empty, with a warning, for others.
    static QString resNameForEncoding(const Encoding& encoding);

protected:
    bool needsInitializationData() override { return true; }
    unsigned int parseOptions() override;

private:
    int feedHeader();

    FrameRate m_frameRate;
    QByteArray m_parameterSetHeader;
    unsigned int m_packetsWithoutParameterSets = 0;
    bool m_headerSent = false;
};

} // namespace Media
