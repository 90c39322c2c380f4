#pragma once

#include "media/frame/FrameData.h"
#include "media/stream/StreamOrigin.h"

namespace Media {

// An ancillary or caption data stream. Not a Stream: the reader reads it frame by frame.
class DataStream
{
public:
    DataStream() = default;
    virtual ~DataStream();
    DataStream(const DataStream&) = delete;
    DataStream& operator=(const DataStream&) = delete;

    virtual int frameCount() = 0;
    // The index of the current data frame.
    virtual int pos() = 0;
    // The data packets of the current frame with the stream's kind; an empty list of kind 0 when
    // there are none.
    virtual FrameDataList readFrameData() = 0;

    StreamOrigin origin() const { return m_origin; }
    void setOrigin(const StreamOrigin& origin) { m_origin = origin; }
    // A data-kind catalogue id; 0 until a subclass sets one.
    int dataKind() const { return m_dataKind; }

protected:
    void setDataKind(int kind) { m_dataKind = kind; }

private:
    StreamOrigin m_origin;
    int m_dataKind = 0;
};

} // namespace Media
