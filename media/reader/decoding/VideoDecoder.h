#pragma once

#include "core/mem/Section.h"
#include "media/encoding/Encoding.h"
#include "media/picture/Picture.h"
#include "media/reader/decoding/RunUpPlan.h"
#include "media/time/Timecode.h"

#include <QtCore/QtGlobal>

#include <optional>
#include <vector>

namespace Media {

// Turns the compressed packets of one video stream into pictures. The reader feeds it packets in
// stream order and pulls a picture out whenever haveFrame() says one waits.
class VideoDecoder
{
public:
    enum InitState { InitFailed = 0, InitNeedsData = 1, InitReady = 2 };
    enum DecodeResult { DecodeError = 0, DecodeTaken = 1, DecodePictureReady = 2, DecodePacketConsumed = 3 };
    enum FrameType { NoFrameType = 0, IntraFrame = 1, BidirectionalFrame = 2, PredictedFrame = 3 };

    explicit VideoDecoder(const Encoding& encoding);
    virtual ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    virtual int initialize() = 0;
    // The mode the decoder will use; 0 when it has none.
    virtual int setDecodeMode(int mode);
    // `bytesUsed` arrives holding the packet's length; the decoder may lower it. Packets share the
    // stream's memory: a decoder copies what it keeps.
    virtual int initializeWithData(const Mem::Section& packet, int& bytesUsed);
    // The stream ended while initializeWithData() still asked for data. A decoder that holds back
    // what it needs (a picture it completes only with the next one's start, or that its frame threads
    // still decode) drains it and answers as initializeWithData() does; InitNeedsData, the base's
    // answer, when it has nothing more to go on.
    virtual int initializeAtEndOfData();
    // `consumed` and `dropped` are set to 0 on entry and then counted by the decoder.
    virtual int decodeSomeData(const Mem::Section& packet, int& consumed, int& dropped) = 0;
    virtual bool flush() = 0;
    virtual bool haveFrame() = 0;
    virtual Picture frame() = 0;
    virtual void notifySeeked() = 0;
    // The next `count` pictures out of the decoder, those it holds already and those it reports
    // dropped included, are only to be thrown away: it may skip writing them out and hand out null
    // pictures for them. 0, as after notifySeeked(), gives every picture again. The base ignores it.
    virtual void setPicturesToDrop(int count);
    virtual int frameType(const Mem::Section& packet);
    // True when the packet's picture is one no other picture is decoded from, so that leaving the
    // packet out changes no other picture. The base cannot tell and says false.
    virtual bool isDisposable(const Mem::Section& packet);
    // True when the packet's picture is one other pictures are decoded from, as its bitstream marks
    // it. A leading picture of the open group a seek's decoding starts at (shown before the group's
    // key frame, whose earlier references were never decoded) goes to the decoder only then, for its
    // references, and the decoder gives a picture for it as for any other; else it is left out. The
    // base cannot tell and says false.
    virtual bool isReference(const Mem::Section& packet);
    // False when the picture frame() gives next is one the bitstream says is not yet whole: decoded
    // from a recovery point before its recovery (H.264 intra refresh), or without a reference that
    // was never decoded. The base cannot tell and says true.
    virtual bool nextPictureIsWhole() const;
    // True when the decoder plans a seek's run-up before it is fed (planRunUp()), so that the
    // reader reads the run-up ahead for it. The base says false.
    virtual bool plansRunUps() const;
    // A seek's run-up, read before the rest of it is fed: `packets` in stored order from the one
    // decoding starts at, through `wanted`, the index of the one that shows the frame sought, and
    // on up to the first shown after that frame where the stream had it. The base plans nothing.
    virtual RunUpPlan planRunUp(const std::vector<Mem::Section>& packets, int wanted);
    virtual int packetInfo(const Mem::Section& packet);
    // The timecode the bitstream carries, when it carries one.
    virtual std::optional<Timecode> timecode();
    // How many packets past the one of its next picture the decoder may have taken (frame threads
    // and reordering), once initialised; -1, the default, when it cannot tell. The stream keeps
    // that many consumed packets for the reader to find by number.
    virtual int packetDelay() const;

    // The threads a decoder made after this call may use; 0 (the default) for one per core. Set
    // before initialize().
    void setThreadCount(int count) { m_threadCount = qMax(0, count); }
    int threadCount() const { return m_threadCount; }

    const Encoding& encoding() const { return m_encoding; }
    // The output encoding once known, else the input encoding.
    const Encoding& outputEncoding() const;
    const Encoding& pictureEncoding() const { return m_pictureEncoding; }
    void setOutputEncoding(const Encoding& encoding) { m_outputEncoding = encoding; }
    void setPictureEncoding(const Encoding& encoding) { m_pictureEncoding = encoding; }
    // The levels of the pictures' YCbCr samples as the output encoding states them: full where its
    // colour range says so (the container's, or the bitstream's where the decoder read it), else studio.
    YcbcrRange statedYcbcrRange() const;
    // The matrix of the pictures' YCbCr: `codec`'s, where the bitstream states one, else what the output
    // encoding or the container's encoding states; unknown where none does.
    YcbcrMatrix statedYcbcrMatrix(YcbcrMatrix codec = YcbcrMatrix::Unknown) const;

private:
    Encoding m_encoding;
    Encoding m_outputEncoding;
    Encoding m_pictureEncoding;
    int m_threadCount = 0;
};

} // namespace Media
