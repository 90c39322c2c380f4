#pragma once

#include "media/time/FrameRate.h"
#include "playback/ControlInterface.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

// What the file-based players share: the transport rules (speed steps of play, forward, rewind,
// jog and shuttle; frame steps; jumps to the in and out points) as commands to the widget's clock,
// and the state derived from the clock.
class FilePlayer : public ControlInterface
{
    Q_OBJECT

public:
    FilePlayer(MediaPlayerWidget* display, QObject* parent);
    ~FilePlayer() override;

    bool isLive() override { return false; }
    // Stopped or Closed when the clock stands; else by the sign and size of its speed.
    State state() override;
    bool isPlaying() override;
    double speed() override;
    Media::FrameRate frameRate() override { return m_rate; }
    // The open file's name; for a streamed proxy its proxy file name.
    QString file() const { return m_file; }
    // The tracks of the open file that do not play, each one sentence naming the track, the file and
    // why; empty when closed.
    QStringList missingTracks() const { return m_missingTracks; }

public slots:
    void toStart() override;
    void toEnd() override;
    // -1, then -2, -4, -8, -2, ...
    void rewind() override;
    // 2, 4, 8, then 2 again.
    void forward() override;
    void framesBack(int n) override;
    void framesForward(int n) override;
    void stop() override;
    void play() override;
    void shuttle(double speed) override;
    void jog(int framerate) override;
    void seek(const Media::Timecode& time) override;
    // The input goes, the frame fields become 0 and the rate null.
    void reset() override;

protected:
    bool event(QEvent* event) override;
    void setFile(const QString& file) { m_file = file; }
    void setMissingTracks(const QStringList& tracks) { m_missingTracks = tracks; }
    void setRate(const Media::FrameRate& rate) { m_rate = rate; }
    // Stops the clock, then shows the frame.
    void jumpTo(qint64 frame);

private:
    QString m_file;
    Media::FrameRate m_rate;
    QStringList m_missingTracks;
};
