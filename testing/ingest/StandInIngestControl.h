#pragma once

#include "media/time/Timecode.h"
#include "rpc/ingest/IngestSource.h"
#include "testing/rpc/StandInRpcPlayer.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMutex>
#include <QtCore/QUuid>

namespace Testing {

// The "IngestControl" face of the stand-in ingest server: a connection links to one of the server's
// sources and drives its deck. A source with VTR control runs a timecode at its speed on a tape that
// starts at 10:00:00:00 and lasts an hour (play 1, stop and pause 0, rewind -10, fast forward 10,
// shuttle as given, jog at that many frames a second, step, seek, start and end stop there); every
// change of speed goes out as speedChanged to each connection linked to the source. A source without
// it plays live: speed 1, the time of day, transport calls accepted and changing nothing. Requests are
// counted in the server's log under "IngestControl". Thread-safe.
class StandInIngestControl
{
public:
    enum Method : qint32 {
        MethodLinkToModule = 1,
        MethodUnlinkFromModule = 2,
        MethodGetFrameFormat = 7,
        MethodGetFrameTime = 8,
        MethodPlay = 9,
        MethodStop = 10,
        MethodPause = 11,
        MethodRew = 12,
        MethodFfwd = 13,
        MethodStart = 14,
        MethodEnd = 15,
        MethodSeek = 16,
        MethodShuttle = 17,
        MethodJog = 18,
        MethodStep = 19,
        MethodSpeed = 20
    };
    enum Signal : qint32 { SignalSpeedChanged = 1 };

    static QString interfaceName();
    static Media::Timecode tapeStart(const Media::FrameRate& rate);

    // Signals go out through the server; it outlives this object.
    explicit StandInIngestControl(StandInRpcPlayer& server);

    // One request on an "IngestControl" connection; the server's sources are those it offers now.
    StandInRpcAnswer answer(const StandInRpcCall& call, QDataStream& in, const QList<Ingest::Source>& sources);
    // The links go with the connections of a server that went away.
    void forgetLinks();
    // While on, the time of a source is asked and never answered, as a server that hangs.
    void setFrameTimeSilent(bool silent);

    // The deck speed of a source with VTR control (0 before it is driven) and its position now.
    double speed(const QUuid& source) const;
    Media::Timecode position(const QUuid& source, const Media::FrameRate& rate) const;
    // The source each linked connection drives, one entry per connection.
    QList<QUuid> linkedSources() const;

private:
    struct Deck
    {
        double speed = 0;
        qint64 anchorFrame = -1;
        QElapsedTimer since;
    };
    qint64 frameNow(const Deck& deck, const Media::FrameRate& rate) const;
    // Moves the deck to the speed (and, when frame >= 0, to that frame first); speedChanged to its
    // connections when the speed changed.
    void drive(const QUuid& source, Deck& deck, const Media::FrameRate& rate, double speed, qint64 frame = -1);

    StandInRpcPlayer& m_server;
    mutable QMutex m_lock;
    QHash<quint64, QUuid> m_links;
    QHash<QUuid, Deck> m_decks;
    bool m_frameTimeSilent = false;
};

} // namespace Testing
