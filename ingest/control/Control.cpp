/*
 * Shows the live picture of a capture channel's source in the player and drives that source's
 * transport. Two server links are involved: a control client linked to the source, and a raw
 * socket output module whose streams become the player's input. setConfiguration tears down the
 * links of the old channel, builds those of the new one and then listens to it; later changes of
 * server, source or activity rebuild or drop them. State, speed and permission to record are
 * worked out on request from the configuration, the server and the last known speed, and signals
 * tell the listeners when to ask again.
 */
#include "ingest/control/Control.h"

#include "core/settings/QrpcSettings.h"
#include "ingest/IngestLogging.h"
#include "ingest/capture/CaptureConfiguration.h"
#include "ingest/preview/PreviewStreams.h"
#include "playback/MediaPlayerWidget.h"
#include "playback/live/SocketInput.h"
#include "rpc/client/Exception.h"
#include "rpc/ingest/IngestControl.h"
#include "rpc/ingest/IngestServer.h"
#include "rpc/ingestserver/CaughtCall.h"
#include "rpc/ingestserver/IngestServerProxy.h"

#include <QtCore/QPointer>
#include <QtCore/QVariantMap>
#include <QtNetwork/QTcpSocket>

#include <algorithm>

namespace Ingest {

// Holds the links to the server and reacts to the configuration, the server and the source, while
// Control answers the player's questions from what is kept here.
class Control::ControlImpl : public QObject
{
    Q_OBJECT

public:
    explicit ControlImpl(Control* owner)
        : QObject(owner)
        , owner(owner)
    {
        // This signal and the reading taken when linking are what keep the stored speed current.
        connect(&client, &iingest::IngestControl::speedChanged, this, &ControlImpl::onInputSpeedChanged);
    }
    ~ControlImpl() override
    {
        // The module is removed through the server's own stub, not through the client, which is
        // closed separately.
        destroySocketOutputModule();
        client.disconnectFromServer();
    }

    iingest::IngestControl client;
    // The configurations live as long as the process; the pointer still guards a test's own.
    QPointer<CaptureConfiguration> configuration;
    // The output module and the connection id it was created with. A null module means there is
    // none, and that test decides whether showSource makes one.
    StreamPair pair;
    // The last speed the source reported; Control::speed uses it only for a source with VTR
    // control.
    double speed = 0;
    Control* owner;

    // Null without a configuration as well, so a non-null server also proves that the
    // configuration is set; several methods rely on that.
    Server* server() const { return configuration ? configuration->server() : nullptr; }
    iingest::IngestServer* serverStub() const
    {
        Server* bound = server();
        return bound ? qobject_cast<iingest::IngestServer*>(bound->clientObject()) : nullptr;
    }

    bool linkInputControl(const Source& source);
    void unlinkInputControl();
    void createSocketOutputModule();
    void connectInputToOutput();
    void destroySocketOutputModule();
    void createStores();
    // Links to the current source, makes the output module and streams when there are none, then
    // points the module at the source.
    void showSource(bool link);
    void followServer(bool follow);
    void teardown();

    // One transport call on the control stub; a failure is logged under the prefix.
    template <typename Call> void transport(const char* prefix, Call call)
    {
        QRPC::caughtCall(lcControl, QtWarningMsg, prefix, [&] { call(client); });
    }

public slots:
    void onInputSpeedChanged(double s);
    void onRecordingJobsChanged();
    void onConfigurationChanged(Channel::Configuration::Field f);
};

// True once the client is linked to the source's module. A failed step closes the connection
// again, so no client stays connected without a link.
bool Control::ControlImpl::linkInputControl(const Source& source)
{
    qCDebug(lcControl) << "linkInputControl:" << (configuration ? configuration->channelId() : -1)
                       << source.displayName() << "Control:@" << static_cast<const void*>(&client);
    Server* bound = server();
    if (!bound) {
        qCWarning(lcControl) << "linkInputControl: - no connection to server";
        return false;
    }
    client.setTimeout(Util::qrpcTimeout());
    try {
        client.connectToServer(bound->address().toString(), bound->rpcPort());
    } catch (const QRPC::AlreadyConnectedException& e) {
        // A connection that already stands is good enough: the code goes on to link the module,
        // whereas the handler below closes the connection and gives up.
        qCWarning(lcControl) << "ALREADY CONNECTED";
        qCWarning(lcControl) << "[connectToServer] - caught exception:" << e.typeName() << e.message();
    } catch (const QRPC::Exception& e) {
        qCWarning(lcControl) << "[connectToServer] - caught exception:" << e.typeName() << e.message();
        client.disconnectFromServer();
        return false;
    }
    if (!QRPC::caughtCall(lcControl, QtWarningMsg,
                          "[linkToModule] - caught exception:", [&] { client.linkToModule(source.uuid()); })) {
        client.disconnectFromServer();
        return false;
    }
    // A failed reading does not undo the link; the earlier speed stays until the source reports
    // one.
    QRPC::caughtCall(lcControl, QtWarningMsg, "[speed] - caught exception:", [&] { speed = client.speed(); });
    return true;
}

void Control::ControlImpl::unlinkInputControl()
{
    qCDebug(lcControl) << "unlinkInputControl:";
    // The unlink request needs a live connection, but the disconnect below runs in any socket
    // state.
    if (client.socketState() == QAbstractSocket::ConnectedState)
        QRPC::caughtCall(lcControl, QtWarningMsg,
                         "[unlinkFromModule] - caught exception:", [&] { client.unlinkFromModule(); });
    client.disconnectFromServer();
}

void Control::ControlImpl::createSocketOutputModule()
{
    qCDebug(lcControl) << "createSocketOutputModule";
    // One module serves the control until it is destroyed or the server connection is lost; a
    // further call keeps it.
    if (!pair.outputModule.isNull())
        return;
    iingest::IngestServer* rpc = serverStub();
    if (!rpc) {
        qCWarning(lcControl) << "createSocketOutputModule - no connection to server";
        return;
    }
    qCDebug(lcControl) << "creating socket output module";
    // Made here because the same id is needed twice: the server receives it with the module's
    // configuration, and createStores opens the streams with it.
    pair.connectionId = QUuid::createUuid();
    const QVariantMap config{{QStringLiteral("connection-id"), pair.connectionId.toString()}};
    if (!QRPC::caughtCall(lcControl, QtWarningMsg, "[createOutputModule] - caught exception:", [&] {
            pair.outputModule = rpc->createOutputModule(QStringLiteral("rawsocket"), QString(), config);
        }))
        return;
    qCDebug(lcControl) << "rawsocket:" << pair.outputModule;
    // The call can succeed and still bring back no module; the id is then dropped, as it belongs
    // to nothing.
    if (pair.outputModule.isNull()) {
        qCWarning(lcControl) << "createSocketOutputModule: failed to create raw socket output module";
        pair.connectionId = QUuid();
    }
}

void Control::ControlImpl::connectInputToOutput()
{
    iingest::IngestServer* rpc = serverStub();
    if (!rpc) {
        qCWarning(lcControl) << "connectInputToOutput - no connection to server";
        return;
    }
    // The configuration needs no check of its own: serverStub returns null without one.
    const QUuid source = configuration->sourceId();
    QRPC::caughtCall(lcControl, QtWarningMsg, "[connectInputToOutput] - caught exception:", [&] {
        rpc->connectInputToOutput(source, pair.outputModule);
    });
}

void Control::ControlImpl::destroySocketOutputModule()
{
    // The stub is passed on only while the server is connected; otherwise the helper gets null in
    // its place.
    Server* bound = server();
    destroyStreamPairModule(bound && bound->isConnected() ? serverStub() : nullptr, pair,
                            "Control::destroySocketOutputModule");
}

void Control::ControlImpl::createStores()
{
    qCDebug(lcControl) << "\ncreateStores\n";
    // An input already in the player is kept, so new streams are opened only after a reset has
    // removed the old one.
    if (owner->input()) {
        qCDebug(lcControl) << "createStores...already have input";
        return;
    }
    if (!configuration) {
        qCWarning(lcControl) << "createStores...configuration is null";
        return;
    }
    Server* bound = server();
    if (!bound) {
        qCWarning(lcControl) << "createStores...server is null";
        return;
    }
    // The streams use the connection id given to the output module, which is why the module is
    // created before this runs.
    GreetedStreams streams
        = openGreetedStreams(bound->address(), bound->getFreeRawport(), pair.connectionId, "IngestControl");
    // release() hands both streams over to the new input, and the local holder no longer owns
    // them.
    owner->setInput(new SocketInput(streams.video.release(), streams.audio.release()));
    // A live picture has no length, so the marks and the duration are set to zero.
    owner->setInFrame(0);
    owner->setOutFrame(0);
    owner->setDuration(0);
    if (owner->display())
        owner->display()->startLoop();
}

// Needs a configuration. Switching sources keeps the module and its streams and only points the
// module at another input, so the player's sockets need not be opened again.
void Control::ControlImpl::showSource(bool link)
{
    if (link)
        linkInputControl(configuration->source());
    if (pair.outputModule.isNull()) {
        createSocketOutputModule();
        createStores();
    }
    connectInputToOutput();
}

void Control::ControlImpl::followServer(bool follow)
{
    Server* bound = server();
    if (!bound)
        return;
    // Disconnected first in either case, so following twice still leaves one connection and each
    // change is handled once.
    disconnect(bound, &Server::recordingJobsChanged, this, &ControlImpl::onRecordingJobsChanged);
    if (follow)
        connect(bound, &Server::recordingJobsChanged, this, &ControlImpl::onRecordingJobsChanged);
}

// Works on the server of the configuration still set, so it has to run before that pointer is
// replaced.
void Control::ControlImpl::teardown()
{
    owner->reset();
    unlinkInputControl();
    destroySocketOutputModule();
}

void Control::ControlImpl::onInputSpeedChanged(double s)
{
    // qFuzzyCompare is relative and of no use near zero: 0 and 1e-15 would count as different.
    // Adding 1 to both sides makes them equal, so a stopped source raises no needless signal.
    if (qFuzzyCompare(s + 1.0, speed + 1.0))
        return;
    speed = s;
    emit owner->stateChanged(owner->state());
}

void Control::ControlImpl::onRecordingJobsChanged()
{
    if (!configuration || !server())
        return;
    // Read once before the signals go out, so whatever the first two handlers do, the last signal
    // reports the state found here.
    const State state = owner->state();
    qCDebug(lcControl) << "\nIngestControl::onRecordingJobsChanged";
    qCDebug(lcControl) << "recording:" << (state == Recording);
    emit owner->controlChanged(owner->hasControl());
    emit owner->canRecordChanged(owner->canRecord());
    emit owner->stateChanged(state);
}

void Control::ControlImpl::onConfigurationChanged(Channel::Configuration::Field f)
{
    // Changes of an inactive channel are passed over; nothing is lost, since the ACTIVE case below
    // builds everything once it becomes active.
    if (!configuration || !configuration->isActive())
        return;
    switch (f) {
    case Channel::Configuration::SERVER_CONNECTION: {
        qCDebug(lcControl) << "Control::onConfigurationChanged[ SERVER_CONNECTION ]:";
        // Dropped before the connection is looked at, so a server that is gone is no longer
        // followed.
        followServer(false);
        Server* bound = server();
        if (bound && bound->isConnected()) {
            followServer(true);
            if (configuration->sourceId().isNull()) {
                qCWarning(lcControl) << "Control::onConfigurationChanged[SERVER_CONNECTION]: cant connect to server, "
                                        "due to to null input module";
            } else {
                showSource(false);
            }
        } else {
            unlinkInputControl();
            owner->reset();
            speed = 0;
            // The pair is forgotten without a request, as there is no connection to send one over.
            // The null module makes the next connection create a new one.
            pair = StreamPair();
        }
        emit owner->stateChanged(owner->state());
        break;
    }
    case Channel::Configuration::INGEST_SOURCE:
    // Activation is handled like a change of source, since either may bring a source that is not
    // shown yet.
    case Channel::Configuration::ACTIVE: {
        const char* name = f == Channel::Configuration::ACTIVE ? "ACTIVE" : "INGEST_SOURCE";
        qCDebug(lcControl).nospace() << "Control::onConfigurationChanged[" << name << "]:";
        if (configuration->sourceId().isNull()) {
            qCDebug(lcControl).nospace() << "Control::onConfigurationChanged[" << name
                                         << "]: source has gone away, tear down";
            // Without a source neither the control link nor the output module has a purpose, so
            // both go and the player is reset.
            unlinkInputControl();
            destroySocketOutputModule();
            owner->reset();
        } else {
            qCDebug(lcControl).nospace() << "Control::onConfigurationChanged[" << name << "]: switching source";
            // The client still hangs on the previous source and must let go before showSource
            // links it to the new one.
            unlinkInputControl();
            showSource(true);
        }
        emit owner->stateChanged(owner->state());
        break;
    }
    case Channel::Configuration::CONTROL_STATE:
        emit owner->stateChanged(owner->state());
        break;
    case Channel::Configuration::CAN_RECORD:
        emit owner->canRecordChanged(owner->canRecord());
        break;
    default:
        break;
    }
}

Control::Control(MediaPlayerWidget* player, QObject* parent)
    : ControlInterface(player, parent)
    , d(new ControlImpl(this))
{}

Control::~Control()
{
    qCDebug(lcControl) << "IngestControl DTOR";
    // Deleted here and not left to the QObject parent, which would do it only after the Control
    // part of this object is gone, while the private part still points to it.
    delete d;
    d = nullptr;
}

// Moves the control to another channel, or to none with null; the channel already set changes
// nothing. The order matters: stop listening to the old channel, tear down its links, replace the
// pointer, build the new links, then listen.
void Control::setConfiguration(Ingest::CaptureConfiguration* configuration)
{
    if (configuration == d->configuration)
        return;
    qCDebug(lcControl) << "Control::setConfiguration:" << static_cast<Ingest::Configuration*>(configuration);
    if (d->configuration) {
        d->configuration->disconnectValueChanged(d, SLOT(onConfigurationChanged(Channel::Configuration::Field)));
        d->followServer(false);
    }
    d->teardown();
    if (!configuration) {
        // Leaving ingest mode hands the player over: nothing is wrong.
        qCDebug(lcControl) << "Control::setConfiguration: clearing due to null config";
        d->configuration = nullptr;
        return;
    }
    d->configuration = configuration;
    // A channel without a source is still taken on: the subscription below lets a later change of
    // source show it.
    if (configuration->sourceId().isNull())
        qCWarning(lcControl) << "Control::setConfiguration: cant link input control due to null input module";
    else
        d->showSource(true);
    configuration->connectConfigurationChanged(d, SLOT(onConfigurationChanged(Channel::Configuration::Field)));
    if (d->server()) {
        d->followServer(true);
        // Called directly because the server signals only changes; listeners would otherwise keep
        // the answers of the previous channel.
        d->onRecordingJobsChanged();
    }
    if (display())
        display()->startLoop();
    emit stateChanged(state());
}

Ingest::CaptureConfiguration* Control::configuration() const
{
    return d->configuration;
}

Media::Timecode Control::currentServerSourceTime()
{
    return currentServerSourceTime(nullptr);
}

// Gives a default timecode when there is no connection or the request fails. timedOut, which may
// be null, tells a time-out apart from the other cases.
Media::Timecode Control::currentServerSourceTime(bool* timedOut)
{
    if (timedOut)
        *timedOut = false;
    Media::Timecode time;
    if (d->client.socketState() != QAbstractSocket::ConnectedState)
        return time;
    try {
        time = d->client.getFrameTime();
    } catch (const QRPC::TimeoutException& e) {
        qCWarning(lcControl) << "[currentServerSourceTime] - caught exception:" << e.typeName() << e.message();
        if (timedOut)
            *timedOut = true;
    } catch (const QRPC::Exception& e) {
        qCWarning(lcControl) << "[currentServerSourceTime] - caught exception:" << e.typeName() << e.message();
    }
    return time;
}

// Says whether a recording could start now: the channel is idle, its sources agree and at least
// one of the first two outputs can take it.
bool Control::canRecord()
{
    Server* bound = d->server();
    if (!bound || bound->isChannelRecording(d->configuration->channelId()))
        return false;
    const QList<Source> sources = d->configuration->sources();
    if (sources.size() > 1) {
        const Source& first = sources.first();
        // Several sources are recorded together only if they share frame rate and timecode source:
        // one at 25 and one at 50 frames a second give false.
        const bool alike = std::all_of(sources.cbegin(), sources.cend(), [&](const Source& source) {
            return source.format().frameRate() == first.format().frameRate()
                && source.timecodeSource() == first.timecodeSource();
        });
        if (!alike)
            return false;
    }
    return d->configuration->canRecordToOutput(0) || d->configuration->canRecordToOutput(1);
}

// True only for a valid current source with VTR control; other sources have no transport to drive.
bool Control::hasTransport()
{
    if (!d->configuration)
        return false;
    const Source source = d->configuration->source();
    return source.isValid() && source.vtrControl();
}

bool Control::hasControl()
{
    Server* bound = d->server();
    if (!bound)
        return false;
    const QUuid source = d->configuration->sourceId();
    if (source.isNull())
        return false;
    // True as soon as the server names a job that uses this source. The scheduled jobs are asked
    // first, and the query for jobs of any type is made only when they give none.
    return !bound->jobUsingSource(source, JobTypeScheduled, 0).isNull()
        || !bound->jobUsingSource(source, JobTypeAny, 2).isNull();
}

// The order of the tests is the order of precedence: a recording outranks a missing source, and
// the speed counts only when neither decides.
PreviewInterface::State Control::state()
{
    if (!d->configuration)
        return Closed;
    if (d->configuration->isRecording())
        return Recording;
    Server* bound = d->server();
    // Also covers a recording of this user on the channel that the configuration itself does not
    // report.
    if (bound && bound->isChannelRecordingByCurrentUser(d->configuration->channelId()))
        return Recording;
    const QList<Source> sources = d->configuration->sources();
    if (std::none_of(sources.cbegin(), sources.cend(), [](const Source& source) { return source.isValid(); }))
        return Closed;
    const Source current = d->configuration->source();
    // A source without VTR control cannot be stopped or wound, so it is playing as long as it is
    // valid.
    if (current.isValid() && !current.vtrControl())
        return Playing;
    // For a source with VTR control, 0 is stopped, 2 fast forward and -1 rewinding, while anything
    // above 0 and up to 1, such as 0.5, is playing.
    const double now = speed();
    if (current.isValid() && now == 0.0)
        return Stopped;
    if (now > 1.0)
        return FastForwarding;
    if (now < 0.0)
        return Rewinding;
    return Playing;
}

double Control::speed()
{
    if (!d->configuration)
        return 0.0;
    const QList<Source> sources = d->configuration->sources();
    if (std::none_of(sources.cbegin(), sources.cend(), [](const Source& source) { return source.isValid(); }))
        return 0.0;
    const Source current = d->configuration->source();
    // Without VTR control, or when only a source other than the current one is valid, the picture
    // runs at normal speed, 1.
    return current.isValid() && current.vtrControl() ? d->speed : 1.0;
}

bool Control::frameToggle()
{
    // The cast gives null for another kind of input and for none at all, and the general answer of
    // the base class is used then.
    auto* live = dynamic_cast<SocketInput*>(input());
    return live ? live->timecodesMatch() : ControlInterface::frameToggle();
}

int Control::extraDelay()
{
    auto* live = dynamic_cast<SocketInput*>(input());
    return live ? live->extraDelay() : 0;
}

Media::FrameRate Control::frameRate()
{
    auto* live = dynamic_cast<SocketInput*>(input());
    return live ? live->frameRate() : Media::FrameRate();
}

QUuid Control::outputModuleId() const
{
    return d->pair.outputModule;
}

QUuid Control::connectionId() const
{
    return d->pair.connectionId;
}

const iingest::IngestControl& Control::client() const
{
    return d->client;
}

void Control::toStart()
{
    // Like the other transport commands, this only sends the request and logs a failure. The
    // displayed state follows when the source reports a new speed.
    d->transport("[start] - caught exception:", [](iingest::IngestControl& c) { c.start(); });
}

void Control::toEnd()
{
    d->transport("[end] - caught exception:", [](iingest::IngestControl& c) { c.end(); });
}

void Control::rewind()
{
    d->transport("[rewind] - caught exception:", [](iingest::IngestControl& c) { c.rew(); });
}

void Control::forward()
{
    d->transport("[forward] - caught exception:", [](iingest::IngestControl& c) { c.ffwd(); });
}

void Control::framesBack(int n)
{
    // Stepping back is a step with the sign turned: 5 frames back are sent as -5.
    d->transport("[framesBack] - caught exception:", [n](iingest::IngestControl& c) { c.step(-n); });
}

void Control::framesForward(int n)
{
    d->transport("[framesForward] - caught exception:", [n](iingest::IngestControl& c) { c.step(n); });
}

void Control::stop()
{
    // While the channel records, stop ends the recording and sends the source nothing; only a stop
    // outside a recording reaches the transport.
    if (d->configuration && d->configuration->isRecording()) {
        d->configuration->stopRecording();
        return;
    }
    d->transport("[stop] - caught exception:", [](iingest::IngestControl& c) { c.stop(); });
}

void Control::play()
{
    d->transport("[play] - caught exception:", [](iingest::IngestControl& c) { c.play(); });
}

void Control::shuttle(double speed)
{
    d->transport("[shuttle] - caught exception:", [speed](iingest::IngestControl& c) { c.shuttle(speed); });
}

void Control::jog(int framerate)
{
    d->transport("[jog] - caught exception:", [framerate](iingest::IngestControl& c) { c.jog(framerate); });
}

void Control::seek(const Media::Timecode& time)
{
    d->transport("[seek] - caught exception:", [&time](iingest::IngestControl& c) { c.seek(time); });
}

// The checks run from the channel's own state to the server and then to the user's fields, and
// each failure returns false before anything is requested. The result is the state right after the
// request, so a recording still pending gives false.
bool Control::startRecord()
{
    qCDebug(lcControl) << "IngestControl::startRecord";
    CaptureConfiguration* channel = d->configuration;
    if (!channel)
        return false;
    if (channel->isRecording()) {
        qCWarning(lcControl) << "Already recording. Ignoring";
        return false;
    }
    // A start may be under way before isRecording turns true; without this test a second press
    // would request another one.
    if (channel->isRecordingPending()) {
        qCWarning(lcControl) << "Already told to start recording. Ignoring";
        return false;
    }
    Server* bound = d->server();
    if (!bound || !bound->isConnected()) {
        qCWarning(lcControl) << "Not connected to the server.  Can't record.";
        return false;
    }
    // The check itself announces the names of the empty fields, so nothing more needs to be
    // reported here.
    if (!channel->checkRequiredFields()) {
        // The user's own miss, said on screen by the channel's notice.
        qCDebug(lcControl) << "One or more required fields is empty.";
        return false;
    }
    channel->startRecording();
    return channel->isRecording();
}

bool Control::stopRecord()
{
    qCDebug(lcControl) << "IngestControl::stopRecord";
    CaptureConfiguration* channel = d->configuration;
    if (!channel)
        return false;
    Server* bound = d->server();
    if (!bound || !bound->isConnected()) {
        qCWarning(lcControl) << "Not connected to the server.  Can't stop record.";
        return false;
    }
    channel->stopRecording();
    // Read back from the channel and not assumed, so a recording that goes on after the request
    // gives false.
    return !channel->isRecording();
}

// False when there is no channel or no connected server, and when the request is refused.
bool Control::chunkNow(const Media::Timecode& time)
{
    CaptureConfiguration* channel = d->configuration;
    if (!channel)
        return false;
    Server* bound = d->server();
    if (!bound || !bound->isConnected()) {
        qCWarning(lcControl) << "Not connected to the server.  Can't chunk.";
        return false;
    }
    // The request's own answer: a refused chunk must not read as a new file begun.
    return channel->chunkNow(time);
}

} // namespace Ingest

#include "Control.moc"
