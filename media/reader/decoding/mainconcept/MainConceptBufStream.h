#pragma once

#include "media/format/YcbcrMatrix.h"
#include "media/reader/decoding/mainconcept/standin/mcdecoders.h"

#include <QtCore/QtGlobal>

namespace Media {

// One kit buffer stream, owned: its entries as guarded operations. Every operation on an adaptor
// made from a null stream fails the binding's assertion (Exceptions::QuarnError).
class MainConceptBufStream
{
public:
    // A null stream is logged and leaves an empty adaptor.
    explicit MainConceptBufStream(bufstream_tt* stream);
    virtual ~MainConceptBufStream();
    MainConceptBufStream(const MainConceptBufStream&) = delete;
    MainConceptBufStream& operator=(const MainConceptBufStream&) = delete;

    bool isNull() const { return !m_stream; }
    // The bytes the kit took.
    int copyBytes(const uchar* data, int count);
    // One flush step; non-zero while the kit has more to give.
    int flushStep();
    // Options, init, sequence headers, frames; raises the failing step's text. Returns 0.
    int startParsing(unsigned int options);
    unsigned int decoderState();
    // 0 when the next picture was written into the descriptor's planes.
    unsigned int getPicture(frame_tt* descriptor);
    // 0 when the kit let its next picture go without writing it anywhere.
    unsigned int skipPicture();
    // 0 when the kit threw away, undecoded, every picture it held (a seek).
    unsigned int discardPictures();
    // 0 when the kit stored the address of its sequence information in `info`.
    unsigned int getSequenceInfo(seq_info_tt** info);
    // 0 when the kit stored the address of its current H.264 SPS record in `sps`.
    unsigned int getSpsPointer(h264_sps_tt** sps);
    // The matrix and levels the kit states for the picture the last getPicture() gave: unknown, and no
    // range, where it states none.
    struct PictureColour
    {
        YcbcrMatrix matrix = YcbcrMatrix::Unknown;
        bool fullRange = false;
    };
    PictureColour pictureColour();
    // Whether the kit says the picture the last getPicture() gave is whole; true where it cannot tell.
    bool pictureIsWhole();
    // Any other request of the kit's auxinfo entry.
    unsigned int auxInfo(unsigned int offset, unsigned int code, void* pointer, unsigned int size);

private:
    bufstream_tt* m_stream;
};

} // namespace Media
