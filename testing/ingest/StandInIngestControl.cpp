/*
 * Answers the calls of connections linked to an ingest source and works out where that source's
 * tape stands. No thread moves a tape: a deck keeps the frame, timer start and speed of its last
 * command, and its position is reckoned from these when it is asked for. The answer method finds
 * the connection's source among those offered now, replies from the time of day for a live feed,
 * and otherwise hands transport calls to drive, which sets a new anchor and signals a changed
 * speed. Decks belong to sources, so two clients linked to one source move the same tape.
 */
#include "testing/ingest/StandInIngestControl.h"

#include <QtCore/QMutexLocker>
#include <QtCore/QTime>

#include <cmath>

namespace Testing {

namespace {

constexpr double deckWindSpeed = 10.0;
constexpr qint64 tapeSeconds = 3600;

// The rate a source's timecode runs at: its picture's, 25 fps when it names none.
Media::FrameRate deckRate(const Ingest::Source& source)
{
    const Media::FrameRate rate = source.format().frameRate();
    return rate.isValid() ? rate : Media::FrameRate(25, 1, false);
}

StandInRpcAnswer controlFailure(const QString& message)
{
    return StandInRpcAnswer::exception(QStringLiteral("iingest::ControlException"), message);
}

} // namespace

QString StandInIngestControl::interfaceName()
{
    return QStringLiteral("IngestControl");
}

Media::Timecode StandInIngestControl::tapeStart(const Media::FrameRate& rate)
{
    return Media::Timecode(10, 0, 0, 0, rate);
}

StandInIngestControl::StandInIngestControl(StandInRpcPlayer& server)
    : m_server(server)
{}

// The position is the anchor frame plus the time since the last drive at the deck's speed, held
// within the tape. At 25 fps the tape runs from frame 900000 to 990000: a deck anchored at 900000
// that has played for 2000 ms is at 900050, and after 2000 ms of fast forward at 900500. The
// caller holds m_lock.
qint64 StandInIngestControl::frameNow(const Deck& deck, const Media::FrameRate& rate) const
{
    const qint64 start = tapeStart(rate).toFrameCount();
    // A deck that was not driven yet has no started timer to read, so its anchor of -1 stands for
    // the tape's start.
    if (deck.anchorFrame < 0)
        return start;
    const double fps = rate.toDouble();
    const qint64 moved = qint64(std::floor(double(deck.since.elapsed()) * deck.speed * fps / 1000.0));
    return qBound(start, deck.anchorFrame + moved, start + qint64(std::llround(tapeSeconds * fps)));
}

void StandInIngestControl::drive(const QUuid& source, Deck& deck, const Media::FrameRate& rate, double speed,
                                 qint64 frame)
{
    // The position must be read before the timer restarts and the speed is replaced, because
    // frameNow reckons with the old values; otherwise the frames run since the last command would
    // be lost.
    deck.anchorFrame = frame >= 0 ? frame : frameNow(deck, rate);
    deck.since.start();
    // The same speed again, as in a seek on a stopped deck, moves the anchor but sends no signal.
    if (speed == deck.speed)
        return;
    deck.speed = speed;
    const QByteArray arguments = StandInRpcPlayer::streamed(speed);
    for (auto it = m_links.cbegin(); it != m_links.cend(); ++it) {
        if (it.value() == source)
            m_server.sendSignalTo(it.key(), SignalSpeedChanged, arguments);
    }
}

void StandInIngestControl::setFrameTimeSilent(bool silent)
{
    QMutexLocker locker(&m_lock);
    m_frameTimeSilent = silent;
}

StandInRpcAnswer StandInIngestControl::answer(const StandInRpcCall& call, QDataStream& in,
                                              const QList<Ingest::Source>& sources)
{
    QMutexLocker locker(&m_lock);
    if (call.method == MethodLinkToModule) {
        QUuid source;
        in >> source;
        for (const Ingest::Source& offered : sources) {
            if (offered.uuid() == source) {
                m_links.insert(call.connectionId, source);
                return StandInRpcAnswer::ok();
            }
        }
        return controlFailure(QStringLiteral("no such input module"));
    }
    if (call.method == MethodUnlinkFromModule) {
        m_links.remove(call.connectionId);
        return StandInRpcAnswer::ok();
    }
    // Comes before the link is looked up, so a connection without a link gets no reply either.
    if (call.method == MethodGetFrameTime && m_frameTimeSilent) {
        StandInRpcAnswer silent;
        silent.noReply = true;
        return silent;
    }
    // The link is checked against the sources passed with this call: one that was taken away after
    // linking gives the same failure as no link at all.
    const QUuid linked = m_links.value(call.connectionId);
    Ingest::Source source;
    for (const Ingest::Source& offered : sources) {
        if (!linked.isNull() && offered.uuid() == linked)
            source = offered;
    }
    if (source.uuid().isNull())
        return controlFailure(QStringLiteral("not linked to an input module"));
    const Media::FrameRate rate = deckRate(source);
    const double fps = rate.toDouble();
    if (call.method == MethodGetFrameFormat)
        return StandInRpcAnswer::ok(StandInRpcPlayer::streamed(source.format()));
    if (!source.vtrControl()) {
        // A live feed: the transport is accepted and changes nothing.
        switch (call.method) {
        case MethodSpeed:
            return StandInRpcAnswer::ok(StandInRpcPlayer::streamed(1.0));
        case MethodGetFrameTime: {
            const qint64 frame = qint64(std::floor(QTime::currentTime().msecsSinceStartOfDay() * fps / 1000.0));
            return StandInRpcAnswer::ok(StandInRpcPlayer::streamed(Media::Timecode::fromFrameCount(frame, rate)));
        }
        case MethodPlay:
        case MethodStop:
        case MethodPause:
        case MethodRew:
        case MethodFfwd:
        case MethodStart:
        case MethodEnd:
        case MethodSeek:
        case MethodShuttle:
        case MethodJog:
        case MethodStep:
            return StandInRpcAnswer::ok();
        default:
            return controlFailure(QStringLiteral("method %1 is not played by the stand-in").arg(call.method));
        }
    }
    // The first call for a source makes its deck, stopped and not yet anchored.
    Deck& deck = m_decks[linked];
    const qint64 start = tapeStart(rate).toFrameCount();
    switch (call.method) {
    case MethodSpeed:
        return StandInRpcAnswer::ok(StandInRpcPlayer::streamed(deck.speed));
    case MethodGetFrameTime:
        return StandInRpcAnswer::ok(
            StandInRpcPlayer::streamed(Media::Timecode::fromFrameCount(frameNow(deck, rate), rate)));
    case MethodPlay:
        drive(linked, deck, rate, 1.0);
        break;
    case MethodStop:
    case MethodPause:
        drive(linked, deck, rate, 0.0);
        break;
    case MethodRew:
        drive(linked, deck, rate, -deckWindSpeed);
        break;
    case MethodFfwd:
        drive(linked, deck, rate, deckWindSpeed);
        break;
    case MethodStart:
        drive(linked, deck, rate, 0.0, start);
        break;
    case MethodEnd:
        drive(linked, deck, rate, 0.0, start + qint64(std::llround(tapeSeconds * fps)));
        break;
    case MethodSeek: {
        Media::Timecode time;
        in >> time;
        if (time.isNull())
            return controlFailure(QStringLiteral("no time to seek to"));
        drive(linked, deck, rate, 0.0, time.toFrameCount());
        break;
    }
    case MethodShuttle: {
        double speed = 0;
        in >> speed;
        drive(linked, deck, rate, speed);
        break;
    }
    case MethodJog: {
        qint32 framesPerSecond = 0;
        in >> framesPerSecond;
        // Jog comes in frames a second, while a deck runs at a multiple of normal speed: 50 at 25
        // fps gives 2.0.
        drive(linked, deck, rate, framesPerSecond / fps);
        break;
    }
    case MethodStep: {
        qint32 frames = 0;
        in >> frames;
        // Steps from where the tape is now, even out of play, and leaves it stopped there.
        drive(linked, deck, rate, 0.0, frameNow(deck, rate) + frames);
        break;
    }
    default:
        return controlFailure(QStringLiteral("method %1 is not played by the stand-in").arg(call.method));
    }
    return StandInRpcAnswer::ok();
}

void StandInIngestControl::forgetLinks()
{
    QMutexLocker locker(&m_lock);
    // The decks stay, so a tape keeps its speed and position for clients that link again.
    m_links.clear();
}

double StandInIngestControl::speed(const QUuid& source) const
{
    QMutexLocker locker(&m_lock);
    return m_decks.value(source).speed;
}

Media::Timecode StandInIngestControl::position(const QUuid& source, const Media::FrameRate& rate) const
{
    QMutexLocker locker(&m_lock);
    const auto deck = m_decks.constFind(source);
    if (deck == m_decks.constEnd())
        return tapeStart(rate);
    return Media::Timecode::fromFrameCount(frameNow(*deck, rate), rate);
}

QList<QUuid> StandInIngestControl::linkedSources() const
{
    QMutexLocker locker(&m_lock);
    return m_links.values();
}

} // namespace Testing
