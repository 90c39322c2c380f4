/*
 * Receives a live preview's picture and sound streams on a worker thread and lets a player's clock
 * read the resulting frames from a ring. Bytes go from a device's readyRead through a SocketReader
 * to the record parser, whose callback stores each finished frame. The reading side keeps its own
 * index, which seek moves on and the other reading calls turn into a ring slot. Entries and the
 * current timecode are shared under the ring's lock, the frame counter and the display settings as
 * atomics. The read index has no lock, so the calls that use it belong on one thread.
 */
#include "playback/live/SocketInput.h"

#include "playback/PlaybackLogging.h"
#include "playback/display/DrawnSizeHint.h"
#include "playback/live/LivePreviewRecords.h"

#include <QtCore/QIODevice>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QThread>

#include <array>
#include <atomic>
#include <limits>

using Playback::lcLive;

namespace Playback::SocketInputRing {

// One frame of the ring.
struct SocketFrameEntry
{
    Media::OwnedPicture picture;
    Media::OwnedInterleavedAudio audio;
    // Frames since 00:00:00:00 of the entry's timecode.
    qint32 frameNumber = 0;
    bool timecodesMatch = true;
};

struct SocketFrameRing
{
    // Frame n sits at n mod 25, counted from 1. Slot 0 therefore stays empty until frame 25, and a
    // read index of 0 finds a null picture before the first frame.
    std::array<SocketFrameEntry, SocketInput::ringSize> entries;
    // Frames stored so far; the newest is entry writeCount mod the ring's length.
    std::atomic<qint64> writeCount{0};
    QMutex lock;
};

// Clamps to the 32-bit range, because a plain cast of a larger count would wrap to an unrelated
// frame number.
qint32 socketFrameNumber(const Media::Timecode& timecode)
{
    const qint64 count = timecode.toFrameCount();
    return qint32(qBound<qint64>(std::numeric_limits<qint32>::min(), count, std::numeric_limits<qint32>::max()));
}

} // namespace Playback::SocketInputRing

using namespace Playback::SocketInputRing;

class SocketReader;

class SocketInput::SocketInputPrivate : public QThread
{
public:
    SocketInputPrivate(QIODevice* videoDevice, QIODevice* audioDevice);
    ~SocketInputPrivate() override;

    void store(const Playback::LivePreviewFrame& frame);
    // A read index of -1 goes to the newest entry.
    void placeReader();
    qint64 readIndex = -1;
    // Holds the entry behind the frame last handed out; the next call of frame() overwrites it.
    SocketFrameEntry lastEntry;

    // Socket thread.
    void parse(Playback::LivePreviewStream& stream, QIODevice& device)
    {
        // The parser takes one thread at a time, so setters called elsewhere leave their values in
        // the atomics and this thread passes them on before each read.
        records.setShownSize(QSize(shownWidth.load(), shownHeight.load()));
        records.setBgraPictures(bgraPictures.load());
        records.parse(stream, device);
    }
    // Set on any thread, read by the socket thread.
    std::atomic<int> shownWidth{0};
    std::atomic<int> shownHeight{0};
    std::atomic<bool> bgraPictures{false};
    // The pointer never changes after construction, so drawnSizeHint() can hand it out without a
    // lock.
    const std::shared_ptr<Playback::DrawnSizeHint> drawnSizeHint = std::make_shared<Playback::DrawnSizeHint>();

    QIODevice* video = nullptr;
    QIODevice* audio = nullptr;
    SocketFrameRing ring;
    // Guarded by the ring's lock.
    Media::Timecode current;
    // Declared after the ring and the timecode because its callback, store(), writes to them: they
    // exist before it and outlive it.
    Playback::LivePreviewRecords records;

protected:
    void run() override;
};

class SocketInput::SocketInputImpl : public SocketInput::SocketInputPrivate
{
public:
    using SocketInputPrivate::SocketInputPrivate;
    // The thread is stopped here, before the base destructor takes apart the ring and the parser
    // that run() still uses.
    ~SocketInputImpl() override
    {
        quit();
        wait();
    }
};

// Reads one stream on the input's thread and hands its bytes to the record parser.
class SocketReader : public QObject
{
public:
    // Borrows both pointers. Each device needs a reader of its own, since the stream keeps the
    // unfinished record from one read to the next.
    SocketReader(SocketInput::SocketInputPrivate* input, QIODevice* socket, const QString& name)
        : m_input(input)
        , m_socket(socket)
    {
        m_stream.name = name;
    }

    void onReadyRead() { m_input->parse(m_stream, *m_socket); }

private:
    SocketInput::SocketInputPrivate* m_input;
    QIODevice* m_socket;
    Playback::LivePreviewStream m_stream;
};

SocketInput::SocketInputPrivate::SocketInputPrivate(QIODevice* videoDevice, QIODevice* audioDevice)
    : video(videoDevice)
    , audio(audioDevice)
    , records(audioDevice != nullptr, [this](const Playback::LivePreviewFrame& frame) { store(frame); })
{
    records.setDrawnSizeHint(drawnSizeHint);
    for (QIODevice* device : {video, audio}) {
        if (device) {
            // Qt refuses to move an object that has a parent to another thread.
            device->setParent(nullptr);
            device->moveToThread(this);
        }
    }
}

SocketInput::SocketInputPrivate::~SocketInputPrivate() = default;

void SocketInput::SocketInputPrivate::run()
{
    std::unique_ptr<SocketReader> videoReader;
    std::unique_ptr<SocketReader> audioReader;
    if (video) {
        // Built inside run() so that the reader lives in this thread: as the connection's context
        // object it makes the lambda run here.
        videoReader = std::make_unique<SocketReader>(this, video, QStringLiteral("video"));
        SocketReader* reader = videoReader.get();
        QObject::connect(video, &QIODevice::readyRead, reader, [reader] { reader->onReadyRead(); });
    }
    if (audio) {
        audioReader = std::make_unique<SocketReader>(this, audio, QStringLiteral("audio"));
        SocketReader* reader = audioReader.get();
        QObject::connect(audio, &QIODevice::readyRead, reader, [reader] { reader->onReadyRead(); });
    }
    // Bytes that arrived before the thread ran raise no further signal.
    if (videoReader)
        videoReader->onReadyRead();
    if (audioReader)
        audioReader->onReadyRead();
    exec();
    // The readers go first, which drops their connections, so closing a device can no longer call
    // into one.
    videoReader.reset();
    audioReader.reset();
    for (QIODevice* device : {video, audio}) {
        if (device) {
            device->close();
            delete device;
        }
    }
    video = audio = nullptr;
}

// Called from within records.parse() on the socket thread, the ring's single writer. The entry is
// put together before the lock is taken, which keeps the reader's wait short.
void SocketInput::SocketInputPrivate::store(const Playback::LivePreviewFrame& frame)
{
    SocketFrameEntry entry;
    entry.picture = frame.picture;
    entry.audio = frame.audio;
    entry.frameNumber = socketFrameNumber(frame.timecode);
    entry.timecodesMatch = frame.timecodesMatch;
    {
        QMutexLocker locker(&ring.lock);
        const qint64 next = ring.writeCount.load() + 1;
        ring.entries[size_t(next % ringSize)] = entry;
        current = frame.timecode;
    }
    // Counted after the slot is filled: a reader that goes to the newest index must not arrive
    // before its frame does.
    ring.writeCount.fetch_add(1);
}

void SocketInput::SocketInputPrivate::placeReader()
{
    // Once placed, the index stays put until seek moves it, so repeated calls between two seeks
    // look at the same slot.
    if (readIndex < 0)
        readIndex = ring.writeCount.load();
}

SocketInput::SocketInput(QIODevice* video, QIODevice* audio)
    : d(std::make_shared<SocketInputImpl>(video, audio))
{
    // Names the thread in profiles and the system's task list.
    d->setObjectName(QStringLiteral("SocketInput"));
    // Started once the object is complete, since run() uses its members at once.
    d->start(QThread::InheritPriority);
}

// Releasing d runs the destructor of SocketInputImpl, which waits for the thread to end.
SocketInput::~SocketInput() = default;

int SocketInput::frameCount()
{
    return std::numeric_limits<int>::max();
}

int SocketInput::position()
{
    d->placeReader();
    QMutexLocker locker(&d->ring.lock);
    const SocketFrameEntry& entry = d->ring.entries[size_t(d->readIndex % ringSize)];
    return entry.picture.isNull() ? -1 : entry.frameNumber;
}

bool SocketInput::seek(int index)
{
    Q_UNUSED(index)
    d->readIndex = d->readIndex < 0 ? 0 : d->readIndex + 1;
    // With 36 frames written, a step from 10 to 11 is 25 behind, and slot 11 now holds frame 36,
    // so the reader jumps to 36. With 35 written it stays at 11. A step past the newest frame
    // falls back to it, which repeats that frame.
    const qint64 written = d->ring.writeCount.load();
    // A reader as far behind as the ring is long would read a slot that already holds a newer frame.
    if (d->readIndex > written || written - d->readIndex >= ringSize)
        d->readIndex = written;
    return true;
}

Media::Frame SocketInput::frame()
{
    d->placeReader();
    {
        QMutexLocker locker(&d->ring.lock);
        d->lastEntry = d->ring.entries[size_t(d->readIndex % ringSize)];
    }
    // The reader's copy keeps the samples alive while the clock uses the frame.
    return Media::Frame(d->lastEntry.picture.picture(), d->lastEntry.audio.toInterleavedAudio(), {});
}

void SocketInput::setShownSize(const QSize& size)
{
    d->shownWidth = qMax(0, size.width());
    d->shownHeight = qMax(0, size.height());
}

void SocketInput::setBgraPictures(bool on)
{
    d->bgraPictures = on;
}

std::shared_ptr<Playback::DrawnSizeHint> SocketInput::drawnSizeHint() const
{
    return d->drawnSizeHint;
}

Media::FrameRate SocketInput::frameRate() const
{
    QMutexLocker locker(&d->ring.lock);
    return d->current.frameRate();
}

Media::Timecode SocketInput::timecode() const
{
    QMutexLocker locker(&d->ring.lock);
    return d->current;
}

bool SocketInput::timecodesMatch()
{
    d->placeReader();
    QMutexLocker locker(&d->ring.lock);
    return d->ring.entries[size_t(d->readIndex % ringSize)].timecodesMatch;
}

int SocketInput::extraDelay()
{
    d->placeReader();
    const qint64 behind = d->ring.writeCount.load() - d->readIndex;
    if (behind < 0 || behind > 9)
        return 0;
    // frameRate() takes the ring's lock itself, and the lock is not recursive, so it must not be
    // held here.
    const Media::FrameRate rate = frameRate();
    // The rate comes from the sender: one that claims frames longer than a second would stall the clock.
    const int frameMs
        = rate.isNull() ? 40 : int(qMin<qint64>(qint64(rate.denominator()) * 1000 / rate.numerator(), 1000));
    // At 25 frames a second a frame lasts 40 ms: the result is 40 on the newest frame, 80 when 5
    // behind and 44 when 9 behind. From 10 behind on, the check above has already returned 0.
    return behind == 0 ? frameMs : int(frameMs * 10 / behind);
}
