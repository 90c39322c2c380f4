#pragma once

#include "assets/asset/AssetPtr.h"
#include "media/time/Timecode.h"
#include "testing/services/StandInLogStore.h"
#include "testing/services/StandInMetadataClient.h"

#include <QtCore/QByteArray>
#include <QtCore/QStringList>

namespace LoggingTest {

// 25 fps timecode from "hh:mm:ss:ff".
Media::Timecode pal(const QString& text);

// A clip of the capture, 250 frames from 10:00:00:00 at 25 fps.
Quarn::ClipPtr captureClip(int clipId, int captureId);
// The capture sequence of one such clip.
Quarn::SequencePtr captureSequence(int captureId);

// The JSON object of a request body as Python's json module reads it: one "key=value" line per key,
// sorted, each value in Python's own JSON form; the ids and uuid the client always sends are left out.
QStringList pythonFields(const QByteArray& body);

// The stand-in metadata service with its log store, the process-wide client pointed at it, and the
// custom-metadata registry made (its template has the log-entry field "cf_log").
struct Fixture
{
    Fixture();
    // Made first: making it points the client elsewhere for a moment.
    bool registryMade;
    Testing::StandInMetadataClient client;
    Testing::StandInLogStore store{client.standIn};
    // The requests of that method received so far, as "METHOD target" lines.
    QStringList requests(const QByteArray& method = QByteArray()) const;
};

} // namespace LoggingTest
