#pragma once

#include "assets/sequence/Sequence.h"
#include "playback/FilePlayer.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>

#include <memory>

// Plays a sequence (an ordered list of clip ranges) as one piece of media: to the player widget's
// clock an ordinary control over the whole sequence, which forwards each frame request to the
// sub-player of the clip under the position. Sub-players are shared by the entries of one clip,
// built (on a thread of their own when "async-players" is set) as playback nears an entry, and
// limited to "maximum-player-count"; on that thread the entries not played yet get theirs in the
// background, up to the limit, so that a jump into one does not wait for its build. At normal speed pictures are shown
// seven frames after their sound. Entries follow the sequence's changes while it plays; the picture on screen stays
// where it was when entries before it change.
class SequencePlayer : public FilePlayer
{
    Q_OBJECT

public:
    // One entry as the player holds it.
    struct EntryState
    {
        int key = -1;
        int id = -1;
        // Frames from the clip's start timecode.
        int in = 0;
        int out = 0;
        bool requested = false;
        QDateTime lastUsed;
        ControlInterface* player = nullptr;
    };

    SequencePlayer(MediaPlayerWidget* display, QObject* parent);
    ~SequencePlayer() override;

    // The current sub-player's answers; the blank player's between entries and without any.
    bool isOpen() const override;
    // Changes once after each restore of the position and holds between restores, so that the clock
    // shows the picture again.
    bool frameToggle() override;
    // Lets go of the sequence's entries and sub-players; the sequence stays held.
    void reset() override;
    // Maps the sequence position onto the entry under it (and, near its end, queues the next), limited
    // to 0 .. duration - 1. Ignored while entries are rebuilt or sub-players assigned, and for a
    // jump the clock queued before the entries last changed.
    bool seekFrame(int position, bool relative) override;
    const FrameInput* input() const override;
    FrameInput* input() override;
    int position() override;
    void shutdown() override;
    Media::Frame currentFrame() override;
    void setInputSpeed(double speed) override;
    Media::FrameRate frameRate() override;
    Media::Timecode currentTime() override;

    Quarn::SequencePtr sequence() const;
    // The entries and the sub-players in use, in order.
    QList<EntryState> entryStates() const;
    QList<ControlInterface*> subPlayers() const;
    // The player that answers when no entry or sub-player is current.
    ControlInterface* blankPlayer() const;
    // Sub-players retired and not yet deleted, waiting for the clock to let go of them.
    int retiredCount() const;

public slots:
    void setSequence(Quarn::SequencePtr sequence);

private:
    class SequencePlayerPrivate;
    std::unique_ptr<SequencePlayerPrivate> d;
};
