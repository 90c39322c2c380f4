#pragma once

#include "media/audio/InterleavedAudio.h"
#include "media/frame/FrameData.h"
#include "media/picture/Picture.h"
#include "media/values/FrameRawData.h"

#include <QtCore/QMetaType>

namespace Media {

// One decoded frame as a reader delivers it: the picture, the raw data of its encoded picture, up to
// three audio buffers and the ancillary data. A view: copies share the picture's and audio's bytes.
class Frame
{
public:
    Frame() = default;
    Frame(const Picture& picture, const FrameRawData& rawData, const InterleavedAudio& audio1,
          const InterleavedAudio& audio2, const InterleavedAudio& audio3, const FrameDataList& ancillary)
        : m_picture(picture)
        , m_rawData(rawData)
        , m_audio{audio1, audio2, audio3}
        , m_ancillary(ancillary)
    {}
    Frame(const Picture& picture, const InterleavedAudio& audio, const FrameDataList& ancillary)
        : m_picture(picture)
        , m_audio{audio, {}, {}}
        , m_ancillary(ancillary)
    {}

    const Picture& picture() const { return m_picture; }
    const FrameRawData& rawData() const { return m_rawData; }
    // The first audio buffer.
    const InterleavedAudio& audio() const { return m_audio[0]; }
    // Buffer 0, 1 or 2; the reader decides what each holds.
    const InterleavedAudio& audio(int index) const { return m_audio[qBound(0, index, 2)]; }
    const FrameDataList& ancillary() const { return m_ancillary; }
    bool isNull() const { return m_picture.isNull(); }

private:
    Picture m_picture;
    FrameRawData m_rawData;
    InterleavedAudio m_audio[3];
    FrameDataList m_ancillary;
};

} // namespace Media

Q_DECLARE_METATYPE(Media::Frame)
