#pragma once

#include "media/picture/FrameLayout.h"
#include "media/picture/OwnedPicture.h"
#include "media/reader/decoding/VideoDecoder.h"
#include "media/reader/decoding/mainconcept/MainConceptCallbacks.h"
#include "media/reader/decoding/mainconcept/MainConceptHevcDecoderConfig.h"
#include "media/reader/decoding/mainconcept/standin/mchevcdec.h"

#include <QtCore/QByteArray>

#include <memory>

namespace Media {

class MainConceptBufStream;

// HEVC through the kit's HEVC decoder: it drives the kit stream itself and puts every picture into
// one owned picture, either by letting the kit convert into it (a FourCC is configured) or by
// copying the kit's native planes. Options come from the settings group "hevc" at each
// initialize().
class MainConceptHevcDecoder : public VideoDecoder
{
public:
    // Nothing is read or created before initialize().
    explicit MainConceptHevcDecoder(const Encoding& input);
    ~MainConceptHevcDecoder() override;

    // Reads the options, creates the kit stream and sends its parameters: 1 on success, else 0.
    int initialize() override;
    // Feeds packets until the first picture: 2 ready, 1 more data, 0 failed (after 1000 packets
    // without a picture, unless the encoding knows its dominance: then 2, taken as 8 bits).
    int initializeWithData(const Mem::Section& packet, int& bytesUsed) override;
    // Drains the kit for the first picture it holds back: 2 ready, 1 when none came, 0 failed.
    int initializeAtEndOfData() override;
    // 2 when a picture is available, 1 when the whole packet was taken, 0 on a decoding error
    // (counted in dropped).
    int decodeSomeData(const Mem::Section& packet, int& consumed, int& dropped) override;
    // Drains the kit until a picture is available or nothing is left; true.
    bool flush() override;
    bool haveFrame() override;
    // The next picture; it shares the decoder's one picture, valid until the next frame(),
    // notifySeeked() or destruction. Empty, with a warning, when none can be had; empty and
    // unwritten when it is one to be dropped.
    Picture frame() override;
    // Drains the kit and restarts its parsing; the picture and the timecode stay.
    void notifySeeked() override;
    // Pictures to be dropped are taken from the kit without being copied out.
    void setPicturesToDrop(int count) override;
    // The time-code message of the first decoded picture, when there was one.
    std::optional<Timecode> timecode() override;

    const MainConceptHevcDecoderConfig& config() const { return m_config; }

private:
    bool setParameters();
    bool sendParameter(uint32_t code, uint32_t value);
    unsigned int parseState(uint32_t code);
    // The last parse state after `prefix`, when verbose.
    void logParseState(const char* prefix) const;
    // Sets the output encoding (scan order, bit depth) and the timecode from the kit once it has
    // decoded the first picture; 2.
    int takeFirstPictureFormat();
    void checkForHigherBitDepth(Encoding& encoding);
    bool getFrame();
    // Lets the kit's next picture go unwritten when it is one to be dropped; true when it went.
    bool skipUnwantedFrame();
    bool initializeFrame();
    bool initializeFrameNoConversion();
    bool makeOutputPicture(uint32_t fourCc, const Geometry& geometry);
    bool readSeiList(hevc_sei_list_tt& list);
    void checkPictureHash();
    void logPictureInfo();

    MainConceptHevcDecoderConfig m_config;
    MainConceptCallbacks m_callbacks;
    void* m_contextTable[28] = {};
    std::unique_ptr<MainConceptBufStream> m_stream;
    unsigned int m_parseState = 0;
    frame_tt m_descriptor{};
    FrameLayout m_layout;
    uint32_t m_layoutFourCc = 0;
    std::unique_ptr<OwnedPicture> m_picture;
    qint16 m_initializationCount = 0;
    bool m_timecodeFound = false;
    QByteArray m_timecodePayload;
    qint32 m_decodedCount = 0;
    // Pictures still to come out of the kit that will only be thrown away.
    int m_picturesToDrop = 0;
    bool m_hashPresent = false;
    bool m_planeHashOk[3] = {true, true, true};
};

} // namespace Media
