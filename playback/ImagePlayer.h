#pragma once

#include "assets/clip/Clip.h"
#include "media/format/FrameSize.h"
#include "media/time/TimecodePeriod.h"
#include "playback/FilePlayer.h"

#include <QtCore/QSize>

// Shows a generated still for a clip that cannot play ("No proxy file", "Capture in progress") or a
// black picture of a given size for a time period: the sequence player's blank and placeholder.
class ImagePlayer : public FilePlayer
{
    Q_OBJECT

public:
    ImagePlayer(MediaPlayerWidget* display, QObject* parent);
    ~ImagePlayer() override;

    Quarn::ClipPtr clip() const { return m_clip; }
    Media::TimecodePeriod period() const { return m_period; }
    Media::FrameSize size() const { return m_size; }

    // The still of a frame size: a half of it below 1440 pixels wide, else a quarter; a size
    // outside 1 to 16384 either way counts as 1920 x 1080.
    static QSize stillSize(const Media::FrameSize& size);

public slots:
    void setClip(Quarn::ClipPtr clip);
    void setPeriod(Media::TimecodePeriod period);
    void setSize(Media::FrameSize size);
    void reset() override;

private:
    void updatePeriod();

    Quarn::ClipPtr m_clip;
    Media::TimecodePeriod m_period;
    Media::FrameSize m_size;
};
