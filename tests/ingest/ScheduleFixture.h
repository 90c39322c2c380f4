#pragma once

#include "CaptureFixture.h"
#include "ingest/control/Control.h"
#include "testing/ingest/StandInPreviewStreamer.h"

#include <QtCore/QTimer>
#include <QtCore/QVariantMap>

#include <memory>

namespace IngestTesting {

// Channel 1 of the stand-in cluster for scheduled recordings: a live camera "Cam Live" (no VTR control)
// and a deck "Cam Deck", both at 25 fps with eight audio channels; output 0 records "XDCAM HD 50" on
// the media space "News", which the storage server lists; the channel's control is linked to the
// chosen source. Jobs posted without a user belong to the demo user.
struct ScheduleFixture
{
    CaptureFixture capture;
    Testing::StandInPreviewStreamer streamer;
    std::unique_ptr<Ingest::CaptureConfiguration> channel;
    std::unique_ptr<Ingest::Control> control;
    Quarn::MediaSpaceData news;

    ~ScheduleFixture();
    bool start(bool deck = false);
    Testing::StandInIngestServer& ingest() { return capture.ingest(); }
    Testing::StandInIngestService& service() { return capture.channel.ingest.service(); }
    // The stored jobs' records, in the store's order.
    QList<QVariantMap> storedJobs();
    // The stored jobs' clip names (first output), sorted.
    QStringList storedClipNames();

    static const Media::FrameRate rate;
    static QString liveName() { return QStringLiteral("Cam Live"); }
    static QString deckName() { return QStringLiteral("Cam Deck"); }
    static QString codecName() { return QStringLiteral("XDCAM HD 50"); }
    static constexpr int waitMs = 30000;
};

// Answers every modal window that opens while it lives: records what it showed ("title|text|format" for a
// message box, "title|<file>|<message>|<listed texts>" for the import results dialog) and accepts it,
// or closes it without OK when `accept` is false.
struct ModalAnswerer
{
    explicit ModalAnswerer(bool accept = true);
    QStringList seen;
    QTimer timer;
    bool accept;
};

} // namespace IngestTesting
