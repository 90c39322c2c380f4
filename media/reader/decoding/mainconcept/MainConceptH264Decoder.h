#pragma once

#include "media/reader/decoding/mainconcept/MainConceptH264DecoderBase.h"

#include <QtCore/QByteArray>

#include <vector>

namespace Media {

// Long-GOP H.264: ready once the kit has parsed a sequence parameter set; types pictures for the
// reader's seeking and picks up the camera timecode some camcorders embed ("MDPM" metadata).
class MainConceptH264Decoder : public MainConceptH264DecoderBase
{
public:
    explicit MainConceptH264Decoder(const Encoding& encoding);
    ~MainConceptH264Decoder() override;

    // The base's set-up; 1 when it succeeded (a sequence parameter set is still needed), else 0.
    int initialize() override;
    // 2 once a sequence parameter set was applied, 1 for more data, 0 after 241 packets without.
    int initializeWithData(const Mem::Section& packet, int& bytesUsed) override;
    // 1 intra, 2 bidirectional, 3 predicted, from the first slice header or the packet's first bytes.
    int frameType(const Mem::Section& packet) override;
    bool isDisposable(const Mem::Section& packet) override;
    bool isReference(const Mem::Section& packet) override;
    // True: planH264RunUp() names the stand-ins.
    bool plansRunUps() const override;
    RunUpPlan planRunUp(const std::vector<Mem::Section>& packets, int wanted) override;
    // The "MDPM" timecode; its rate is 100/1, which the reader replaces with the clip's.
    std::optional<Timecode> timecode() override;

protected:
    unsigned int parseOptions() override { return 0x400010; }

private:
    void findTimecode(const Mem::Section& packet);

    QByteArray m_timecodeBytes;
    unsigned int m_initializationAttempts = 0;
    bool m_timecodeFound = false;
};

} // namespace Media
