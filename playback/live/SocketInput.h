#pragma once

#include "media/time/FrameRate.h"
#include "media/time/Timecode.h"
#include "playback/FrameInput.h"

#include <QtCore/QSize>

#include <memory>

class QIODevice;

namespace Playback {
class DrawnSizeHint;
}

// The frame input of a live channel's preview: reads the picture and sound record streams (either
// may be absent) on a thread of its own and keeps the newest 25 frames in a ring, from which the
// player's clock takes them. A live source has no end: each seek moves one frame on, and a reader
// that has fallen as far behind as the ring is long jumps to the newest frame.
class SocketInput : public FrameInput
{
public:
    // Takes both devices (open, readable), which then belong to the input's thread.
    SocketInput(QIODevice* video, QIODevice* audio);
    // Ends the thread, which closes and deletes both devices.
    ~SocketInput() override;

    // The largest signed 32-bit value.
    int frameCount() override;
    // The frame number of the entry being read; -1 before the first frame.
    int position() override;
    // Ignores the index: one entry on, or to the newest. Always true.
    bool seek(int index) override;
    Media::Frame frame() override;
    void refresh() override {}

    // The size the pictures are shown at, in device pixels (any thread): Motion JPEG pictures then
    // decode at the smallest half, quarter or eighth of their size that still fills it. Empty, the
    // default, keeps their own size.
    void setShownSize(const QSize& size);
    // On, Motion JPEG pictures come as bgra, converted on the input's thread from the next one read (see
    // LivePreviewRecords::setBgraPictures); any thread.
    void setBgraPictures(bool on);
    // The hint through which a display tells the input the size it draws the pictures at: bgra
    // pictures then come scaled to it (see LivePreviewRecords::setDrawnSizeHint).
    std::shared_ptr<Playback::DrawnSizeHint> drawnSizeHint() const;

    // The rate and timecode of the newest stored frame; any thread.
    Media::FrameRate frameRate() const;
    Media::Timecode timecode() const;
    // Whether the entry being read was stored while the sound's timecode equalled the picture's.
    bool timecodesMatch();
    // The pause the clock adds after a tick so that it keeps pace with the sender: a frame's
    // duration on the newest frame, longer when a few frames behind, none when far behind.
    int extraDelay();

    // The ring's length.
    static constexpr int ringSize = 25;

    class SocketInputPrivate;

private:
    class SocketInputImpl;
    std::shared_ptr<SocketInputPrivate> d;
};
