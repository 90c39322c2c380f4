#pragma once

#include "media/time/FrameRate.h"
#include "media/time/Timecode.h"
#include "media/time/TimecodePeriod.h"
#include "records/aaf/AafQuarnData.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QPair>
#include <QtCore/QString>

// The parts of the AAF import that need no service: checks of the parse reply, the frames of
// components and the placement of sequence markers on the entries made from a track. The parse reply
// comes from a file the user picked and a server's parser, so every number is checked before use.
namespace AafImport {

// Limits on what a parse reply may hold before the import refuses it whole.
constexpr int maxParseItems = 200000;
constexpr int maxMetadataValueChars = 64 * 1024;

// The bytes of the AAF file, read only up to maxBytes: a file can grow after its size was checked, and
// a pipe or device has no size to check. False, with why, when it cannot be opened or holds more.
bool readAafFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* why);

// Why a parse result cannot be used; empty when it can. A null result has no reply to read.
QString unusableReason(const AafQuarnData* data);

// A frame count of the reply that fits the 32-bit times of the records: 0 to 2^31 - 1.
bool isFrameCountInRange(qint64 frames);
// A component whose start and length are in range; otherwise false with a warning naming it.
bool isUsableComponent(const AafQuarnComponent* component);
// A marker at a position in range with a usable colour (or none); otherwise false with a warning.
bool isUsableMarker(const AafQuarnMarker* marker);
// A metadata or comment value short enough to send; otherwise false with a warning.
bool isUsableMetadataValue(const QString& key, const QString& value);

// The component's period on its clip: from base + start time to its last frame, length - 1 later;
// null when the base is null or the numbers are out of range.
Media::TimecodePeriod componentPeriod(const Media::Timecode& base, const AafQuarnComponent* component);

// True when a locator of one of the mob's tracks ends with ".R3D" in any case.
bool hasR3DLocator(const AafQuarnMob* mob);
// The name the clip-name rule looks for: the mob's name read as a file name, without any folder and
// without its last suffix.
QString clipNameOfMob(const QString& mobName);
// The track that gives a sequence its entries: the one with the most components, the first of
// several; null for a sequence without tracks.
const QList<AafQuarnComponent*>* entryTrack(const AafQuarnSequence* sequence);
// The share of the progress bar each sequence moves: 20 / count, 0 above 20 sequences.
int sequenceProgressStep(int sequenceCount);

// The progress and text of an "aaf:import" payload: "45:Reading mobs" gives 45 and "Reading mobs";
// only the text up to a second colon counts, and a first part that is no number gives 0.
QPair<int, QString> parseProgress(const QString& payload);

// Places sequence markers on the entries made from one track, in the order the entries are made.
// Markers sit at frame positions of the AAF timeline; every marker of one position is kept. A
// component without a clip takes no room: the positions of the later ones do not move.
class MarkerTimeline
{
public:
    // A marker on an entry: which marker and how many frames after the entry's start it sits.
    struct Placement
    {
        int marker = -1;
        qint64 offsetFrames = 0;
    };

    // The positions of the markers in their list order.
    explicit MarkerTimeline(const QList<qint64>& positions);

    // One entry of `frames` frames of the current component: the markers from the window's start up
    // to (not including) the entry's end, in position order, then list order.
    QList<Placement> takeEntry(qint64 frames);
    // The current component ends after `lengthFrames`.
    void endComponent(qint64 lengthFrames);

private:
    QMultiMap<qint64, int> m_markers;
    qint64 m_position = 0;
    qint64 m_windowStart = 0;
    qint64 m_entryEnd = 0;
};

} // namespace AafImport
