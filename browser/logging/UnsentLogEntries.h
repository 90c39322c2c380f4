#pragma once

#include <QtCore/QString>

namespace Quarn {
class LogEntryData;
} // namespace Quarn

namespace Logging {

// The edits of log entries that the metadata service could not be given before they left the program
// (the list went with its clip, the program quit while the service was away): kept in
// "unsent-log-entries.json" in the user's data folder and sent when the service answers again, at the
// latest at the next start. A kept new entry is looked for by its uuid before it is created, so that a
// create whose answer was lost is never stored twice. Any thread; send() blocks while the service is asked.
namespace UnsentLogEntries {

// The file; the user's data folder, else the temporary folder.
QString path();
// Keeps a record not yet stored (with its uuid), a stored record's marked fields, or the delete of a
// stored record.
void keepCreate(const Quarn::LogEntryData& record);
void keepUpdate(const Quarn::LogEntryData& record);
void keepDelete(int id);
// How many edits are kept.
int count();
// Sends what is kept, in order; an edit that fails in passing stays kept, one the service refuses for good
// is told (Services::RefusedSaves) and dropped. Answers how many are kept still.
int send();

// The id under which the metadata service stores the record, found by its uuid among its capture's
// entries: 0 when it has none, -1 when the service could not be asked.
int storedIdOf(const Quarn::LogEntryData& record);

} // namespace UnsentLogEntries

} // namespace Logging
