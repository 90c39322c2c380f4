/*
 * Streams the frames of a shared clip over TCP on the local host, 25 a second, from one worker
 * thread. Output-module calls bind a connection id to an input; a reader that greets with that id
 * is then fed, and the timer on the worker thread sends it records for as long as the binding
 * holds. In plain mode no greeting or module is needed, and sound has a port of its own. Servers,
 * sockets and the connection list are touched on the worker thread alone, reached through
 * onThread(); modules, counters, ports and flags are shared with callers under one lock. start()
 * must set the clip before a frame can go out.
 */
#include "testing/ingest/StandInPreviewStreamer.h"

#include "testing/ingest/LivePreviewClip.h"
#include "testing/ingest/LivePreviewWriter.h"
#include "testing/rpc/StandInRpcPlayer.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QPair>
#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <QtCore/QtEndian>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <array>
#include <chrono>

namespace Testing {

namespace {

const Media::FrameRate streamerRate(25, 1, false);
// 1000 ms / 25 frames; it has to change together with streamerRate, or timecodes and pace drift
// apart.
constexpr qint64 streamerFrameMs = 40;
// A greeting's text is 44 bytes; anything much longer is not one.
constexpr int maxGreetingTextBytes = 256;
// A record of flags 0, then the marker: a marker as the first bytes a reader gets is taken as record data.
const QByteArray streamerClear("\0CLEAR", 6);

} // namespace

// Lives on the streamer thread, so the slots of its timer, servers and sockets run there one after
// another and need no lock for the connection list.
class StandInPreviewStreamer::StandInPreviewStreamerPrivate : public QObject
{
public:
    struct StreamerConnection
    {
        // Turns null once a disconnected socket is deleted, while its entry stays in the list
        // until close(); the loops that send therefore test it first.
        QPointer<QTcpSocket> socket;
        // Greeting bytes so far, as one greeting may arrive in several reads.
        QByteArray received;
        bool greeted = false;
        bool video = true;
        QUuid connectionId;
        // The input whose records went out last; another one is announced with "CLEAR".
        QUuid sentInput;
    };

    // A null input means created or disconnected: the module exists, but feeds nobody.
    struct OutputModule
    {
        QUuid connectionId;
        QUuid input;
    };

    // Not recursive: fed(), inputOf() and anyVideoFed() read the modules without locking and rely
    // on their caller to hold it.
    mutable QMutex lock;
    // Guarded by the lock.
    QHash<QUuid, OutputModule> modules;
    QList<QByteArray> greetings;
    int refused = 0;
    // Frames sent to at least one video connection, which is also the number of the next frame. It
    // runs on across pauses, unlike pacedFrames.
    int frames = 0;
    int clears = 0;
    PictureForm form = PictureForm::MotionJpeg;
    bool held = false;
    // Set before the thread runs; read on it.
    std::function<Media::Timecode()> timecodeClock;
    // Frame n's send time at n modulo 32768 (over 20 minutes), with its number.
    std::array<QPair<int, qint64>, 32768> sentTimes;
    quint16 videoPort = 0;
    quint16 audioPort = 0;

    // The streamer thread's own.
    QThread thread;
    Mode mode = Mode::Greeting;
    QTcpServer* videoServer = nullptr;
    QTcpServer* audioServer = nullptr;
    QTimer* timer = nullptr;
    QList<StreamerConnection> connections;
    std::shared_ptr<const LivePreviewClip> clip;
    // The clock of the frames going out: frame n is due n x 40 ms after it started. It stops while
    // nobody is fed or the stream is held, and starts again with the next frame.
    QElapsedTimer pace;
    qint64 pacedFrames = 0;

    // Must run on the streamer thread, so that the servers and the timer made here belong to it.
    // Port 0 lets the system pick a free port.
    bool listen(Mode how)
    {
        mode = how;
        // Number -1 marks an empty slot, which sentAtNs() can match to no frame.
        sentTimes.fill(qMakePair(-1, qint64(-1)));
        videoServer = new QTcpServer(this);
        connect(videoServer, &QTcpServer::newConnection, this, [this] { accept(videoServer, true); });
        bool listening = videoServer->listen(QHostAddress::LocalHost, 0);
        if (how == Mode::Plain) {
            audioServer = new QTcpServer(this);
            connect(audioServer, &QTcpServer::newConnection, this, [this] { accept(audioServer, false); });
            listening = listening && audioServer->listen(QHostAddress::LocalHost, 0);
        }
        timer = new QTimer(this);
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer, &QTimer::timeout, this, &StandInPreviewStreamerPrivate::sendDueFrames);
        // The timer only polls; the pace comes from the elapsed time in sendDueFrames(), so a late
        // or lost tick delays frames without slowing the stream.
        timer->start(5);
        QMutexLocker locker(&lock);
        // If either server cannot listen, both ports read 0.
        videoPort = listening ? videoServer->serverPort() : 0;
        audioPort = listening && audioServer ? audioServer->serverPort() : 0;
        return listening;
    }

    void accept(QTcpServer* server, bool video)
    {
        while (QTcpSocket* socket = server->nextPendingConnection()) {
            StreamerConnection connection;
            connection.socket = socket;
            connection.video = video;
            // A plain reader counts as greeted from the start and gets records without sending a
            // byte.
            connection.greeted = mode == Mode::Plain;
            connections.append(connection);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readGreeting(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    // Collects a big-endian 32-bit length and its text, "VIDEO:" or "AUDIO:" and an id. For a
    // video reader the text is 6 + 38 = 44 bytes, so the greeting is complete at 48 bytes.
    void readGreeting(QTcpSocket* socket)
    {
        for (StreamerConnection& connection : connections) {
            if (connection.socket != socket)
                continue;
            // Read even after the greeting, so that later bytes are dropped instead of piling up
            // in the socket.
            const QByteArray bytes = socket->readAll();
            if (connection.greeted)
                return;
            connection.received += bytes;
            if (connection.received.size() < 4)
                return;
            const qint32 length = qFromBigEndian<qint32>(connection.received.constData());
            // The length is signed, so a prefix with its top bit set is negative and refused here
            // too.
            if (length <= 0 || length > maxGreetingTextBytes) {
                refuse(connection);
                return;
            }
            if (connection.received.size() < 4 + length)
                return;
            const QByteArray greeting = connection.received.left(4 + length);
            const QString text = QString::fromUtf8(greeting.mid(4));
            const int colon = text.indexOf(QLatin1Char(':'));
            const QString kind = text.left(colon);
            const QString idText = text.mid(colon + 1);
            const QUuid id(idText);
            // QUuid also parses other spellings, such as upper case or no braces; comparing with
            // toString() admits just the braced lower-case form.
            if (colon < 0 || (kind != QLatin1String("VIDEO") && kind != QLatin1String("AUDIO")) || id.isNull()
                || idText != id.toString()) {
                refuse(connection);
                return;
            }
            connection.greeted = true;
            connection.video = kind == QLatin1String("VIDEO");
            connection.connectionId = id;
            QMutexLocker locker(&lock);
            greetings.append(greeting);
            return;
        }
    }

    // Logs all bytes received, not just one greeting. The lock is released before abort(), which
    // emits disconnected before it returns. The entry stays ungreeted, so it is never fed.
    void refuse(StreamerConnection& connection)
    {
        {
            QMutexLocker locker(&lock);
            greetings.append(connection.received);
            ++refused;
        }
        connection.socket->abort();
    }

    bool fed(const StreamerConnection& connection) const { return connection.greeted && !inputOf(connection).isNull(); }

    // The input the connection's module is connected to; a plain feed's input is its own.
    QUuid inputOf(const StreamerConnection& connection) const
    {
        // Any fixed id that is not null will do: it makes the connection count as fed, and as it
        // never changes, no "CLEAR" is sent.
        if (mode == Mode::Plain)
            return QUuid(QStringLiteral("{00000000-0000-0000-0000-000000000001}"));
        for (const OutputModule& module : modules) {
            // A module without an input is passed over, so another one with the same connection id
            // can still feed the reader.
            if (module.connectionId == connection.connectionId && !module.input.isNull())
                return module.input;
        }
        return {};
    }

    // Sound readers do not count: without a fed video reader the clock stops and sound stops with
    // it.
    bool anyVideoFed() const
    {
        for (const StreamerConnection& connection : connections) {
            if (connection.video && connection.socket && fed(connection))
                return true;
        }
        return false;
    }

    void sendDueFrames()
    {
        {
            QMutexLocker locker(&lock);
            if (held || !anyVideoFed()) {
                // Without this, a pause would count as lateness: after a hold of 2 s, 50 frames
                // would go out in one burst.
                pace.invalidate();
                return;
            }
        }
        if (!pace.isValid()) {
            pace.start();
            pacedFrames = 0;
        }
        // Frames late for a busy machine go out at once, so the stream keeps to the clock.
        const qint64 due = pace.elapsed() / streamerFrameMs + 1;
        // At 0 ms one frame is due, so the first goes out at once. At 95 ms, 95 / 40 + 1 = 3 are
        // due; if one has gone, two follow now.
        while (pacedFrames < due) {
            ++pacedFrames;
            if (!sendFrame())
                break;
        }
    }

    // The records of one frame in the chosen form.
    void frameRecords(int frame, PictureForm how, QByteArray* videoRecord, QByteArray* audioRecord) const
    {
        LivePreviewWriter::VideoPart picture;
        // Called without the lock, so a clock may call the streamer's getters without a deadlock.
        // Without a clock, frame 30 is stamped 30 frames after 10:00:00:00.
        picture.timecode = timecodeClock
            ? timecodeClock()
            : Media::Timecode::fromFrameCount(Media::Timecode(10, 0, 0, 0, streamerRate).toFrameCount() + frame,
                                              streamerRate);
        picture.width = LivePreviewClip::width;
        picture.height = LivePreviewClip::height;
        LivePreviewWriter::AudioPart sound;
        sound.timecode = picture.timecode;
        sound.sampleCount = LivePreviewClip::samplesPerFrame;
        sound.sampleRate = LivePreviewClip::sampleRate;
        sound.channels = LivePreviewClip::channels;
        sound.data = clip->sound(frame);
        switch (how) {
        case PictureForm::MotionJpeg:
            picture.compression = 2;
            picture.data = clip->jpeg(frame);
            break;
        case PictureForm::Raw:
            picture.data = clip->planar(frame);
            break;
        case PictureForm::Zlib:
            picture.form = LivePreviewWriter::Form::Version1;
            picture.compression = 1;
            picture.compressed = true;
            picture.data = clip->compressedPlanar(frame);
            // The sound record changes form along with the picture, so both records of a frame are
            // of one version.
            sound.form = LivePreviewWriter::Form::Version1;
            break;
        }
        *videoRecord = LivePreviewWriter::videoRecord(picture);
        *audioRecord = LivePreviewWriter::audioRecord(sound);
    }

    // Sends the next frame to every fed connection; false when nobody is fed or the stream is held.
    bool sendFrame()
    {
        int frame = 0;
        PictureForm how = PictureForm::MotionJpeg;
        {
            // Takes the number and form under the lock, then builds the records outside it, so
            // callers do not wait for that work. The number stays valid, as only this thread
            // advances it.
            QMutexLocker locker(&lock);
            if (held || !anyVideoFed())
                return false;
            frame = frames;
            how = form;
        }
        QByteArray videoRecord;
        QByteArray audioRecord;
        frameRecords(frame, how, &videoRecord, &audioRecord);
        bool sentVideo = false;
        QMutexLocker locker(&lock);
        for (StreamerConnection& connection : connections) {
            // Checked again because a module call may have disconnected the input while the
            // records were built.
            if (!connection.socket || connection.socket->state() != QAbstractSocket::ConnectedState || !fed(connection))
                continue;
            const QUuid input = inputOf(connection);
            const QByteArray& record = connection.video ? videoRecord : audioRecord;
            // Going from input A to B sends "CLEAR" right before B's first record. A first record
            // gets none, nor does A disconnected and then connected again, since sentInput still
            // holds A.
            if (!connection.sentInput.isNull() && connection.sentInput != input) {
                connection.socket->write(streamerClear + record);
                ++clears;
            } else {
                connection.socket->write(record);
            }
            connection.sentInput = input;
            sentVideo = sentVideo || connection.video;
        }
        if (sentVideo) {
            const qint64 now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count();
            // Frame 32768 takes the slot of frame 0; the stored number tells them apart.
            sentTimes[size_t(frame) % sentTimes.size()] = qMakePair(frame, now);
            ++frames;
        }
        return sentVideo;
    }

    // Bytes go out as given, even while the stream is held, and change neither the frame count nor
    // sentInput.
    void sendRaw(const QByteArray& bytes)
    {
        QMutexLocker locker(&lock);
        for (const StreamerConnection& connection : qAsConst(connections)) {
            if (connection.socket && connection.video && fed(connection))
                connection.socket->write(bytes);
        }
    }

    // Works before listen() and when repeated, hence the null checks. Modules, greetings and
    // counters are kept.
    void close()
    {
        if (timer)
            timer->stop();
        for (const StreamerConnection& connection : qAsConst(connections)) {
            if (connection.socket)
                connection.socket->abort();
        }
        connections.clear();
        if (videoServer)
            videoServer->close();
        if (audioServer)
            audioServer->close();
        QMutexLocker locker(&lock);
        videoPort = 0;
        audioPort = 0;
    }

    // Blocks until the work is done, so it may capture the caller's locals by reference. Calling
    // it from the streamer thread, or holding a lock the work takes, would deadlock.
    template <typename Work> void onThread(Work work)
    {
        QMetaObject::invokeMethod(this, work, Qt::BlockingQueuedConnection);
    }
};

StandInPreviewStreamer::StandInPreviewStreamer()
    : d(std::make_unique<StandInPreviewStreamerPrivate>())
{
    d->thread.setObjectName(QStringLiteral("StandInPreviewStreamer"));
    // The QThread is a member and not a child, so it stays with the creating thread, which can
    // later stop and join it.
    d->moveToThread(&d->thread);
    d->thread.start();
}

StandInPreviewStreamer::~StandInPreviewStreamer()
{
    kill();
    // Timer and servers, with the sockets they own, must be deleted on their own thread, while its
    // event loop still runs; only then may it quit.
    d->onThread([this] {
        // The thread's objects go with it.
        qDeleteAll(d->children());
        d->videoServer = nullptr;
        d->audioServer = nullptr;
        d->timer = nullptr;
    });
    d->thread.quit();
    d->thread.wait();
}

bool StandInPreviewStreamer::start(Mode mode, QString* error)
{
    std::shared_ptr<const LivePreviewClip> clip = LivePreviewClip::shared(error);
    if (!clip)
        return false;
    bool listening = false;
    d->onThread([&] {
        // Set before listen() starts the timer, as frameRecords() uses the clip unchecked.
        d->clip = std::move(clip);
        listening = d->listen(mode);
    });
    if (!listening && error)
        *error = QStringLiteral("cannot listen on 127.0.0.1");
    return listening;
}

void StandInPreviewStreamer::setPictureForm(PictureForm form)
{
    QMutexLocker locker(&d->lock);
    d->form = form;
}

void StandInPreviewStreamer::setTimecodeClock(std::function<Media::Timecode()> clock)
{
    // Written without the lock, so it belongs before start(), while no timer reads it.
    d->timecodeClock = std::move(clock);
}

// On release the clock starts afresh and numbering goes on with the next unsent frame.
void StandInPreviewStreamer::setHeld(bool held)
{
    QMutexLocker locker(&d->lock);
    d->held = held;
}

void StandInPreviewStreamer::kill()
{
    d->onThread([this] { d->close(); });
}

quint16 StandInPreviewStreamer::port() const
{
    QMutexLocker locker(&d->lock);
    return d->videoPort;
}

quint16 StandInPreviewStreamer::audioPort() const
{
    QMutexLocker locker(&d->lock);
    return d->audioPort;
}

// Runs on the caller's thread; the next frame sent follows the change. The numbers are those of
// the output-module methods of StandInIngestServer::Method.
StandInRpcAnswer StandInPreviewStreamer::answerOutputModuleCall(qint32 method, QDataStream& arguments)
{
    QMutexLocker locker(&d->lock);
    switch (method) {
    case 16: {
        QString plugin;
        QString auth;
        QVariant config;
        arguments >> plugin >> auth >> config;
        // Another plugin gets a null id and nothing is stored, so later calls with that id answer
        // ModuleNotFoundException.
        if (plugin != QLatin1String("rawsocket"))
            return StandInRpcAnswer::ok(StandInRpcPlayer::streamed(QUuid()));
        const QString idText = config.toMap().value(QStringLiteral("connection-id")).toString();
        const QUuid connectionId(idText);
        if (connectionId.isNull())
            return StandInRpcAnswer::exception(QStringLiteral("iingest::InvalidArgumentException"),
                                               QStringLiteral("no connection-id"));
        const QUuid module = QUuid::createUuid();
        d->modules.insert(module, StandInPreviewStreamerPrivate::OutputModule{connectionId, QUuid()});
        return StandInRpcAnswer::ok(StandInRpcPlayer::streamed(module));
    }
    case 17:
    case 19: {
        QUuid module;
        arguments >> module;
        if (!d->modules.contains(module))
            return StandInRpcAnswer::exception(QStringLiteral("iingest::ModuleNotFoundException"),
                                               QStringLiteral("no such output module"));
        // Destroying forgets the module; disconnecting keeps it, ready for another input.
        if (method == 17)
            d->modules.remove(module);
        else
            d->modules[module].input = QUuid();
        return StandInRpcAnswer::ok();
    }
    case 18: {
        QUuid input;
        QUuid module;
        arguments >> input >> module;
        // A null input is refused because null stands for "not connected" in the module table.
        if (!d->modules.contains(module) || input.isNull())
            return StandInRpcAnswer::exception(QStringLiteral("iingest::ModuleNotFoundException"),
                                               QStringLiteral("no such module"));
        d->modules[module].input = input;
        return StandInRpcAnswer::ok();
    }
    default:
        return StandInRpcAnswer::exception(QStringLiteral("QRPC::MethodNotFound"), QStringLiteral("not played"));
    }
}

int StandInPreviewStreamer::outputModuleCount() const
{
    QMutexLocker locker(&d->lock);
    return d->modules.size();
}

QUuid StandInPreviewStreamer::connectedInput(const QUuid& outputModule) const
{
    QMutexLocker locker(&d->lock);
    // Null both for an unknown module and for one without an input.
    return d->modules.value(outputModule).input;
}

QList<QByteArray> StandInPreviewStreamer::greetings() const
{
    QMutexLocker locker(&d->lock);
    return d->greetings;
}

int StandInPreviewStreamer::refusedCount() const
{
    QMutexLocker locker(&d->lock);
    return d->refused;
}

int StandInPreviewStreamer::framesSent() const
{
    QMutexLocker locker(&d->lock);
    return d->frames;
}

int StandInPreviewStreamer::clearsSent() const
{
    QMutexLocker locker(&d->lock);
    return d->clears;
}

// Steady-clock time, or -1 for a frame not sent or already overwritten: once frame 32768 is out,
// frame 0 gives -1.
qint64 StandInPreviewStreamer::sentAtNs(int frame) const
{
    QMutexLocker locker(&d->lock);
    if (frame < 0)
        return -1;
    const QPair<int, qint64>& sent = d->sentTimes[size_t(frame) % d->sentTimes.size()];
    return sent.first == frame ? sent.second : -1;
}

void StandInPreviewStreamer::sendRawVideo(const QByteArray& bytes)
{
    d->onThread([&] { d->sendRaw(bytes); });
}

} // namespace Testing
