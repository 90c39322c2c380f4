#include "testing/ingest/StandInPreviewStreamer.h"

#include "testing/ingest/LivePreviewWriter.h"
#include "testing/rpc/StandInRpcPlayer.h"

#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <QtCore/QtEndian>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

namespace Testing {

namespace {

const Media::FrameRate streamerRate(25, 1, false);
// A greeting's text is 44 bytes; anything much longer is not one.
constexpr int maxGreetingTextBytes = 256;

} // namespace

class StandInPreviewStreamer::StandInPreviewStreamerPrivate : public QObject
{
public:
    struct StreamerConnection
    {
        QPointer<QTcpSocket> socket;
        QByteArray received;
        bool greeted = false;
        bool video = true;
        QUuid connectionId;
    };

    struct OutputModule
    {
        QUuid connectionId;
        QUuid input;
    };

    mutable QMutex lock;
    // Guarded by the lock.
    QHash<QUuid, OutputModule> modules;
    QList<QByteArray> greetings;
    int refused = 0;
    int frames = 0;
    quint16 videoPort = 0;
    quint16 audioPort = 0;

    // The streamer thread's own.
    QThread thread;
    Mode mode = Mode::Greeting;
    QTcpServer* videoServer = nullptr;
    QTcpServer* audioServer = nullptr;
    QTimer* timer = nullptr;
    QList<StreamerConnection> connections;

    bool listen(Mode how)
    {
        mode = how;
        videoServer = new QTcpServer(this);
        connect(videoServer, &QTcpServer::newConnection, this, [this] { accept(videoServer, true); });
        bool listening = videoServer->listen(QHostAddress::LocalHost, 0);
        if (how == Mode::Plain) {
            audioServer = new QTcpServer(this);
            connect(audioServer, &QTcpServer::newConnection, this, [this] { accept(audioServer, false); });
            listening = listening && audioServer->listen(QHostAddress::LocalHost, 0);
        }
        timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, &StandInPreviewStreamerPrivate::sendFrame);
        timer->start(1000 / 25);
        QMutexLocker locker(&lock);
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
            connection.greeted = mode == Mode::Plain;
            connections.append(connection);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readGreeting(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void readGreeting(QTcpSocket* socket)
    {
        for (StreamerConnection& connection : connections) {
            if (connection.socket != socket)
                continue;
            const QByteArray bytes = socket->readAll();
            if (connection.greeted)
                return;
            connection.received += bytes;
            if (connection.received.size() < 4)
                return;
            const qint32 length = qFromBigEndian<qint32>(connection.received.constData());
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

    void refuse(StreamerConnection& connection)
    {
        {
            QMutexLocker locker(&lock);
            greetings.append(connection.received);
            ++refused;
        }
        connection.socket->abort();
    }

    bool fed(const StreamerConnection& connection) const
    {
        if (!connection.greeted)
            return false;
        if (mode == Mode::Plain)
            return true;
        for (const OutputModule& module : modules) {
            if (module.connectionId == connection.connectionId && !module.input.isNull())
                return true;
        }
        return false;
    }

    void sendFrame()
    {
        int frame = 0;
        {
            QMutexLocker locker(&lock);
            frame = frames;
        }
        LivePreviewWriter::VideoPart picture;
        picture.timecode = Media::Timecode::fromFrameCount(
            Media::Timecode(10, 0, 0, 0, streamerRate).toFrameCount() + frame, streamerRate);
        picture.width = 16;
        picture.height = 8;
        picture.data = QByteArray(16 * 8 * 2, char(frame));
        LivePreviewWriter::AudioPart sound;
        sound.timecode = picture.timecode;
        sound.sampleCount = 48000 / 25;
        sound.data = QByteArray(sound.sampleCount * 2 * 2, char(1));
        const QByteArray videoRecord = LivePreviewWriter::videoRecord(picture);
        const QByteArray audioRecord = LivePreviewWriter::audioRecord(sound);
        bool sentVideo = false;
        QMutexLocker locker(&lock);
        for (const StreamerConnection& connection : qAsConst(connections)) {
            if (!connection.socket || connection.socket->state() != QAbstractSocket::ConnectedState || !fed(connection))
                continue;
            connection.socket->write(connection.video ? videoRecord : audioRecord);
            sentVideo = sentVideo || connection.video;
        }
        if (sentVideo)
            ++frames;
    }

    void sendRaw(const QByteArray& bytes)
    {
        QMutexLocker locker(&lock);
        for (const StreamerConnection& connection : qAsConst(connections)) {
            if (connection.socket && connection.video && fed(connection))
                connection.socket->write(bytes);
        }
    }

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

    template <typename Work> void onThread(Work work)
    {
        QMetaObject::invokeMethod(this, work, Qt::BlockingQueuedConnection);
    }
};

StandInPreviewStreamer::StandInPreviewStreamer()
    : d(std::make_unique<StandInPreviewStreamerPrivate>())
{
    d->thread.setObjectName(QStringLiteral("StandInPreviewStreamer"));
    d->moveToThread(&d->thread);
    d->thread.start();
}

StandInPreviewStreamer::~StandInPreviewStreamer()
{
    kill();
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

bool StandInPreviewStreamer::start(Mode mode)
{
    bool listening = false;
    d->onThread([&] { listening = d->listen(mode); });
    return listening;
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

StandInRpcAnswer StandInPreviewStreamer::answerOutputModuleCall(qint32 method, QDataStream& arguments)
{
    QMutexLocker locker(&d->lock);
    switch (method) {
    case 16: {
        QString plugin;
        QString auth;
        QVariant config;
        arguments >> plugin >> auth >> config;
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

void StandInPreviewStreamer::sendRawVideo(const QByteArray& bytes)
{
    d->onThread([&] { d->sendRaw(bytes); });
}

} // namespace Testing
