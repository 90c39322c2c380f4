/*
 * Shows a server's input by having the server feed it through an output module into two streams
 * opened here. setInputModule and a regained connection both lead to showInput, which makes the
 * module, opens the streams with its connection id and connects the input last. The StreamPair
 * records whether a module exists: while it is set, another input on the same server only needs
 * the last step. Server signals are received by the private object, which drops the pair on a lost
 * connection and reports state changes.
 */
#include "ingest/preview/QuarnPreview.h"

#include "ingest/IngestLogging.h"
#include "ingest/preview/PreviewStreams.h"
#include "rpc/ingest/IngestServer.h"
#include "rpc/ingestserver/CaughtCall.h"
#include "rpc/ingestserver/IngestServerProxy.h"

#include <QtCore/QPointer>
#include <QtCore/QVariantMap>
#include <QtNetwork/QTcpSocket>

namespace Ingest {

class QuarnPreview::QuarnPreviewImpl : public QObject
{
    Q_OBJECT

public:
    explicit QuarnPreviewImpl(QuarnPreview* owner)
        : QObject(owner)
        , owner(owner)
    {}
    // Runs while the owner's QObject base deletes its children, when the owner is no longer a
    // QuarnPreview; the call therefore uses only members of this object.
    ~QuarnPreviewImpl() override { destroySocketOutputModule(); }

    QuarnPreview* owner;
    // Becomes null by itself when the server object is deleted, which is why its uses test it
    // first.
    QPointer<Ingest::Server> server;
    QUuid inputModule;
    StreamPair pair;
    int lastState = 0;

    bool serverConnected() const { return server && server->isConnected(); }
    iingest::IngestServer* stub() const
    {
        return server ? qobject_cast<iingest::IngestServer*>(server->clientObject()) : nullptr;
    }
    int currentState() const { return server && server->isSourceRecording(inputModule) ? 5 : 0; }

    void createSocketOutputModule();
    void connectInputToOutput();
    void destroySocketOutputModule();
    // Opens the streams after making the output module when there is none, then connects the input.
    void showInput();

public slots:
    void onServerConnectionChanged(bool connected);
    void onServerJobsChanged();
};

// Called only while the pair has no module. On failure the connection id is cleared again, so that
// no id is left without a module.
void QuarnPreview::QuarnPreviewImpl::createSocketOutputModule()
{
    qCDebug(lcPreview) << "createSocketOutputModule";
    qCDebug(lcPreview) << "creating socket output module";
    // Made before the call because the module's configuration has to carry it; the streams'
    // greetings name the same id later.
    pair.connectionId = QUuid::createUuid();
    const QVariantMap config{{QStringLiteral("connection-id"), pair.connectionId.toString()}};
    iingest::IngestServer* rpc = stub();
    if (!serverConnected() || !rpc) {
        qCWarning(lcPreview) << "QuarnPreview::createSocketOutputModule: not connected to server";
    } else if (!QRPC::caughtCall(lcPreview, QtWarningMsg, "[createOutputModule] - caught exception:", [&] {
                   pair.outputModule = rpc->createOutputModule(QStringLiteral("rawsocket"), QString(), config);
               })) {
        pair.connectionId = QUuid();
        return;
    }
    qCDebug(lcPreview) << "rawsocket:" << pair.outputModule;
    if (pair.outputModule.isNull()) {
        qCWarning(lcPreview) << "QuarnPreview::createSocketOutputModule: failed to create raw socket output module";
        pair.connectionId = QUuid();
    }
}

void QuarnPreview::QuarnPreviewImpl::connectInputToOutput()
{
    iingest::IngestServer* rpc = stub();
    if (!serverConnected() || !rpc) {
        qCWarning(lcPreview) << "QuarnPreview::connectInputToOutput: not connected to server";
        return;
    }
    // A failed call is only logged; module and streams stay, and the next showInput connects
    // again.
    QRPC::caughtCall(lcPreview, QtWarningMsg, "[connectInputToOutput] - caught exception:", [&] {
        rpc->connectInputToOutput(inputModule, pair.outputModule);
    });
}

void QuarnPreview::QuarnPreviewImpl::destroySocketOutputModule()
{
    destroyStreamPairModule(serverConnected() ? stub() : nullptr, pair, "QuarnPreview::destroySocketOutputModule");
}

void QuarnPreview::QuarnPreviewImpl::showInput()
{
    // An existing module already has its streams, so a change of input skips this part and keeps
    // them open.
    if (pair.outputModule.isNull()) {
        createSocketOutputModule();
        // Needs the connection id made by the line above, which goes into both greetings.
        owner->createStores();
    }
    connectInputToOutput();
}

void QuarnPreview::QuarnPreviewImpl::onServerConnectionChanged(bool connected)
{
    if (connected) {
        if (!inputModule.isNull())
            showInput();
        return;
    }
    owner->reset();
    // Only forgotten, with no call to the server, since the connection is already gone. The null
    // module makes showInput build a new one on reconnection.
    pair = StreamPair();
}

void QuarnPreview::QuarnPreviewImpl::onServerJobsChanged()
{
    const int state = currentState();
    // The jobs signal can arrive without a change for this input; comparing with the last state
    // keeps such notices from being passed on.
    if (state != lastState) {
        lastState = state;
        emit owner->stateChanged(PreviewInterface::State(state));
    }
}

QuarnPreview::QuarnPreview(MediaPlayerWidget* player, QObject* parent)
    : Display(player, parent)
    , d(new QuarnPreviewImpl(this))
{}

QuarnPreview::~QuarnPreview() = default;

PreviewInterface::State QuarnPreview::state()
{
    // Stored as well as returned, so that onServerJobsChanged compares with what a caller was last
    // told.
    d->lastState = d->currentState();
    return State(d->lastState);
}

void QuarnPreview::setInputModule(Ingest::Server* server, QUuid inputModule)
{
    qCDebug(lcPreview) << "QuarnPreview::setInputModule: " << inputModule;
    // Undone even when the server stays the same: the connects below would otherwise add up and
    // run the slots twice per signal.
    if (d->server) {
        disconnect(d->server, &Ingest::Server::connectionChanged, d, &QuarnPreviewImpl::onServerConnectionChanged);
        disconnect(d->server, &Ingest::Server::recordingJobsChanged, d, &QuarnPreviewImpl::onServerJobsChanged);
    }
    // Must come before d->server is replaced, because the old module is destroyed through the old
    // server's stub.
    if (!server || server != d->server) {
        reset();
        d->destroySocketOutputModule();
    }
    d->server = server;
    d->inputModule = inputModule;
    if (server) {
        if (!inputModule.isNull())
            d->showInput();
        connect(server, &Ingest::Server::connectionChanged, d, &QuarnPreviewImpl::onServerConnectionChanged);
        connect(server, &Ingest::Server::recordingJobsChanged, d, &QuarnPreviewImpl::onServerJobsChanged);
    }
    // Emitted on each call, even when the state is the same as before.
    emit stateChanged(state());
}

QUuid QuarnPreview::outputModuleId() const
{
    return d->pair.outputModule;
}

QUuid QuarnPreview::connectionId() const
{
    return d->pair.connectionId;
}

void QuarnPreview::createStores()
{
    qCDebug(lcPreview) << "createStores";
    reset();
    if (d->inputModule.isNull() || !d->server)
        return;
    const QHostAddress address = d->server->address();
    const quint16 port = d->server->getFreeRawport();
    GreetedStreams streams = openGreetedStreams(address, port, d->pair.connectionId, "IngestDisplay");
    openStreams(std::move(streams.video), std::move(streams.audio));
}

} // namespace Ingest

#include "QuarnPreview.moc"
