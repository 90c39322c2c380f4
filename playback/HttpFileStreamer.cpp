/*
 * Opens a clip's proxy over HTTP and plays it as a file. Both ways in, setClip() on the calling
 * thread and openClip() with a worker, run prepareOpening() first, which closes the old clip or
 * keeps an unchanged one, and finish in takeInput(), which installs the input and follows the
 * clip's record. m_opening ties a worker's answer to the request still wanted; zeroing it drops
 * the answer. While a clip is held, its change signals bring the input and the frame numbers up to
 * date.
 */
#include "playback/HttpFileStreamer.h"

#include "playback/MediaInput.h"
#include "playback/PlaybackLogging.h"
#include "playback/cache/CacheUrlOpener.h"
#include "records/base/ResourceLocation.h"
#include "records/clip/ClipData.h"
#include "records/essence/VideoEssenceData.h"
#include "rpc/session/AdminSession.h"
#include "services/discovery/ServiceLocations.h"
#include "services/discovery/ServiceMonitor.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QFutureWatcher>

#include <utility>

using Playback::lcPlayers;

HttpFileStreamer::HttpFileStreamer(MediaPlayerWidget* display, QObject* parent)
    : FilePlayer(display, parent)
{}

HttpFileStreamer::~HttpFileStreamer()
{
    qCDebug(lcPlayers) << "HttpFileStreamer DTOR";
    // Only the link to the clip is undone here; the base class destructor deletes the input.
    releaseClip();
}

bool HttpFileStreamer::isRecording()
{
    return m_clip && m_clip->isCapturing();
}

HttpFileStreamer::FilesServer HttpFileStreamer::filesServer()
{
    const quint16 defaultPort = Quarn::defaultPort(Quarn::Service::FilesHttp, 0, 0);
    FilesServer server;
    // As the login heard it: asking the admin server here would wait on it on the window's thread.
    const ServiceDetails details = Admin::Server::instance().knownFileServerDetails();
    server.address = details.address();
    server.port = details.port();
    if (server.address.isNull()) {
        // The port belongs with the address: a discovered server answers on its own port, not on the
        // one the admin session named for a server it did not know.
        const Services::ServiceLocation placed = Services::ServiceLocations::find(Quarn::Service::FilesHttp);
        if (!placed.isNull()) {
            server.address = placed.address;
            server.port = quint16(placed.port);
        } else {
            server.address = ServiceMonitor::instance()->firstService(Quarn::Service::FilesHttp).address;
            // 0 drops the port noted from the session, so the default below applies.
            server.port = 0;
        }
    }
    // This also covers an address known from the login without a port.
    if (server.port == 0)
        server.port = defaultPort;
    return server;
}

QUrl HttpFileStreamer::proxyFileUrl(const FilesServer& server, const QString& proxyName)
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(server.address.toString());
    url.setPort(server.port);
    url.setPath(QStringLiteral("/proxy/") + ResourceLocation::proxyFilePath(proxyName));
    return url;
}

QString HttpFileStreamer::proxyUrl(Quarn::ClipPtr clip)
{
    const FilesServer server = filesServer();
    const QString name = clip ? clip->proxyFilename() : QString();
    return QStringLiteral("%1:%2/proxy/%3")
        .arg(server.address.toString())
        .arg(server.port, 0, 10)
        .arg(ResourceLocation::proxyFilePath(name));
}

void HttpFileStreamer::setClip(Quarn::ClipPtr clip)
{
    // A clip without a proxy name is not opened, so no server is looked up for it.
    const bool named = clip && clip->isValid() && !clip->proxyFilename().isEmpty();
    setClip(clip, named ? filesServer() : FilesServer());
}

void HttpFileStreamer::setClip(Quarn::ClipPtr clip, const FilesServer& server)
{
    bool unchanged = false;
    const QUrl url = prepareOpening(clip, server, &unchanged);
    if (url.isEmpty())
        return;
    std::unique_ptr<MediaInput> input = MediaInput::createForStream(url);
    // A failed open becomes a null input, which takeInput() answers by closing.
    if (!input->open())
        input.reset();
    // Asked only after a failure, and set before takeInput(), whose warning reads it.
    m_unanswered = !input && CacheUrlOpener::lastRequestUnanswered(url);
    takeInput(clip, std::move(input), url);
}

void HttpFileStreamer::openClip(Quarn::ClipPtr clip)
{
    bool unchanged = false;
    const QUrl url = prepareOpening(clip, clip && clip->isValid() ? filesServer() : FilesServer(), &unchanged);
    if (url.isEmpty()) {
        // Emitted before openClip() returns, so a listener must already be connected; the
        // unchanged file reports true.
        emit clipOpened(unchanged || state() != Closed);
        return;
    }
    // Numbers start at 1, leaving 0 to mean no opening. If opening 1 still runs when a second clip
    // is asked for, m_opening becomes 2 and the answer numbered 1 is discarded.
    const quint64 opening = ++m_openings;
    m_opening = opening;
    struct Opened
    {
        // A plain pointer because result() hands out a copy; ownership passes by hand from the
        // worker to the finished handler.
        MediaInput* input = nullptr;
        bool unanswered = false;
    };
    auto* watcher = new QFutureWatcher<Opened>(this);
    // Connected before setFuture(), so that a future that finishes quickly is not missed.
    connect(watcher, &QFutureWatcher<Opened>::finished, this, [this, watcher, opening, clip, url] {
        watcher->deleteLater();
        // Owned before the check below, so that a dropped opening deletes its input.
        std::unique_ptr<MediaInput> input(watcher->result().input);
        if (opening != m_opening)
            return;
        // Cleared before the signal, so that listeners see isOpening() as false and their play()
        // acts at once.
        m_opening = 0;
        m_unanswered = watcher->result().unanswered;
        emit clipOpened(takeInput(clip, std::move(input), url));
        // Read after the signal: a listener that calls stop() or opens another clip has taken the
        // wish back by then. A failed opening has cleared it through reset().
        if (std::exchange(m_playWhenOpened, false) && isOpen())
            FilePlayer::play();
    });
    // The reader asks the files server for the file's size and its first blocks: up to two time-outs.
    watcher->setFuture(QtConcurrent::run(CacheUrlOpener::openings(), [url] {
        Opened opened;
        std::unique_ptr<MediaInput> input = MediaInput::createForStream(url);
        if (input->open())
            opened.input = input.release();
        else
            opened.unanswered = CacheUrlOpener::lastRequestUnanswered(url);
        return opened;
    }));
}

QUrl HttpFileStreamer::prepareOpening(const Quarn::ClipPtr& clip, const FilesServer& server, bool* unchanged)
{
    // Cancels an opening in flight before anything else is decided.
    m_opening = 0;
    m_playWhenOpened = false;
    m_unanswered = false;
    if (!clip || !clip->isValid()) {
        reset();
        emit stateChanged(Closed);
        return QUrl();
    }
    const QString name = clip->proxyFilename();
    qCDebug(lcPlayers) << "HttpFileStreamer::setFile" << name;
    // reset() empties file(), so a clip whose opening failed does not match here and is tried
    // again.
    if (name == file() && !name.isEmpty()) {
        qCDebug(lcPlayers) << "HttpFileStreamer::setFile - file unchanged";
        updateFromClip(false);
        *unchanged = true;
        return QUrl();
    }
    reset();
    if (name.isEmpty()) {
        emit stateChanged(Closed);
        return QUrl();
    }
    if (server.address.isNull()) {
        qCWarning(lcPlayers) << "HttpFileStreamer::setFile: address of proxy file server is empty";
        emit stateChanged(Closed);
        return QUrl();
    }
    return proxyFileUrl(server, name);
}

bool HttpFileStreamer::takeInput(const Quarn::ClipPtr& clip, std::unique_ptr<MediaInput> input, const QUrl& url)
{
    const QString name = clip->proxyFilename();
    if (!input) {
        qCWarning(lcPlayers) << "HttpFileStreamer::setFile: failed to initialise input:" << name
                             << url.toDisplayString() << (m_unanswered ? "(the files server did not answer)" : "");
        // reset() leaves m_unanswered alone, so filesServerUnanswered() can still tell why the
        // opening failed.
        reset();
        // Like every other failure: listeners learn that nothing is open.
        emit stateChanged(Closed);
        return false;
    }
    if (clip->hasVideo()) {
        const Media::AspectRatio ratio = clip->videoEssenceData().aspectRatio();
        // Without a valid ratio in the record the input keeps its own.
        if (ratio.isValid())
            input->setAspectRatio(ratio);
    }
    m_clip = clip;
    m_clip->connectValueChanged(this, SLOT(onClipChanged(Quarn::Field)));
    setMissingTracks(input->missingTracks());
    // The input and the file name go in before updateFromClip(), which takes the frame count from
    // the one and names the other in its warning.
    setInput(input.release());
    setFile(name);
    updateFromClip(true);
    return true;
}

void HttpFileStreamer::onClipChanged(Quarn::Field field)
{
    if (field == Quarn::FieldRecordingWaypoint) {
        if (isOpen()) {
            // Refreshed first, since updateFromClip() limits the record to the input's frame
            // count.
            input()->refresh();
            updateFromClip(false);
        }
    } else if (field == Quarn::FieldCapturing) {
        // state() does not depend on capturing; the signal gives listeners the occasion to ask
        // isRecording() again.
        emit stateChanged(state());
    }
}

void HttpFileStreamer::play()
{
    // There is no input yet, so FilePlayer::play() would do nothing; the wish is kept for the
    // finished handler.
    if (m_opening != 0) {
        m_playWhenOpened = true;
        return;
    }
    FilePlayer::play();
}

void HttpFileStreamer::stop()
{
    m_playWhenOpened = false;
    FilePlayer::stop();
}

void HttpFileStreamer::reset()
{
    // An opening in flight is dropped when it ends.
    m_opening = 0;
    m_playWhenOpened = false;
    releaseClip();
    FilePlayer::reset();
    setFile(QString());
}

void HttpFileStreamer::releaseClip()
{
    if (m_clip)
        m_clip->disconnectValueChanged(this, SLOT(onClipChanged(Quarn::Field)));
    m_clip.reset();
}

void HttpFileStreamer::updateFromClip(bool warnWhenClamped)
{
    if (!m_clip || !m_clip->isValid())
        return;
    const Media::Timecode start = m_clip->startTimecode();
    const Media::Timecode end = m_clip->endTimecode();
    // The end frame counts: 00:00:00:00 to 00:00:03:24 at 25 frames per second is 100 frames.
    qint64 frames = Media::TimecodePeriod(start, end).frameCountInclusive();
    // The proxy's pictures are what can be shown: a record that claims more would step the clock past
    // the last of them, where every seek fails and the end is never reached.
    const int available = input() ? input()->frameCount() : 0;
    // With 100 frames in the record and 90 in the proxy, the duration becomes 90. A count of 0, as
    // without an input, limits nothing.
    if (available > 0 && frames > available) {
        if (warnWhenClamped)
            qCWarning(lcPlayers) << "HttpFileStreamer::setFile: the record of" << m_clip->name() << "ends at"
                                 << end.toString() << "past the last frame of its proxy" << file() << "of" << available
                                 << "frames";
        frames = available;
    }
    setDuration(frames);
    setInFrame(0);
    setOutFrame(frames - 1);
    setStart(start.toFrameCount());
    setRate(start.frameRate());
    qCDebug(lcPlayers) << "start:      " << start;
    qCDebug(lcPlayers) << "end:        " << end;
    qCDebug(lcPlayers) << "framerate:  " << start.frameRate();
    qCDebug(lcPlayers) << "framecount (clip): " << frames;
    qCDebug(lcPlayers) << "framecount (proxy): " << (input() ? input()->frameCount() : 0);
}
