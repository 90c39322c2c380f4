#pragma once

#include "media/format/AspectRatio.h"
#include "media/time/Timecode.h"

#include <QtCore/QObject>
#include <QtGui/QImage>

// Everything the player panel can show and drive: a file, a stream, a still, a sequence, an
// audio-only clip, a live channel.
class PreviewInterface : public QObject
{
    Q_OBJECT

public:
    enum State { Closed = 0, Stopped = 1, Playing = 2, Rewinding = 3, FastForwarding = 4, Recording = 5 };
    Q_ENUM(State)

    using QObject::QObject;

    virtual QImage getImage() = 0;
    virtual Media::Timecode currentTime() = 0;
    virtual bool canRecord() = 0;
    // Whether the transport buttons apply to this source.
    virtual bool hasTransport() = 0;
    virtual bool hasControl() = 0;
    // A live source is never stopped at its end by the clock.
    virtual bool isLive() = 0;
    virtual State state() = 0;
    virtual bool isPlaying() = 0;
    virtual bool isRecording() = 0;
    virtual double speed() = 0;
    virtual void setAspectRatio(const Media::AspectRatio& ratio) = 0;

public slots:
    virtual void toStart() = 0;
    virtual void toEnd() = 0;
    virtual void rewind() = 0;
    virtual void forward() = 0;
    virtual void framesBack(int n) = 0;
    virtual void framesForward(int n) = 0;
    virtual void stop() = 0;
    virtual void play() = 0;
    virtual void shuttle(double speed) = 0;
    virtual bool startRecord() = 0;
    virtual bool stopRecord() = 0;
    virtual bool chunkNow(const Media::Timecode& time) = 0;
    virtual void seek(const Media::Timecode& time) = 0;
    virtual void setInTime(const Media::Timecode& time) = 0;
    virtual void setOutTime(const Media::Timecode& time) = 0;
    virtual void setStartTime(const Media::Timecode& time) = 0;

signals:
    void durationChanged();
    void stateChanged(PreviewInterface::State newState);
    void canRecordChanged(bool canRecord);
    void controlChanged(bool hasControl);
};

Q_DECLARE_METATYPE(PreviewInterface::State)
