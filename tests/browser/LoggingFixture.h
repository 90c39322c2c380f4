#pragma once

#include "assets/sequence/Sequence.h"
#include "media/time/Timecode.h"
#include "testing/services/StandInLogStore.h"
#include "testing/services/StandInMetadataClient.h"

#include <QtCore/QByteArray>
#include <QtCore/QStringList>

namespace Logging {
class LoggingModel;
} // namespace Logging

namespace LoggingTest {

// 25 fps timecode from "hh:mm:ss:ff".
Media::Timecode pal(const QString& text);

// The capture sequence of one clip of the capture (clip 1000 + capture id, from 10:00:00:00 at 25 fps).
Quarn::SequencePtr captureSequence(int captureId);

// The JSON object of a request body as Python's json module reads it: one "key=value" line per key,
// sorted, each value in Python's own JSON form; the ids and uuid the client always sends are left out.
QStringList pythonFields(const QByteArray& body);

// Waits until no log model writes (they write off the test's thread); false when one still does.
bool waitForWrites(int timeoutMs = 30000);
// Flushes the model once and waits until that flush's answers are in, after any flush already running;
// false when they did not come within the time.
bool flushAndWait(Logging::LoggingModel& model, int timeoutMs = 30000);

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
