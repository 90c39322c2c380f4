#pragma once

#include <QtCore/QString>

namespace Services {

// A client error that sending the same request again cannot mend (the record is gone, the value
// malformed): any 4xx but a refused login (401, 403), a time-out (408) and a throttle (429). A save
// refused so is final: its retries end and the user is told.
bool isPermanentRefusal(int status);

// Why a request failed, in words a user can read, from its HTTP status (0: no answer) and whether it
// timed out: "the server no longer has it". Never the request itself, which belongs in the log.
QString failureInWords(int status, bool timedOut);
// The same for the calling thread's last failed service request (Util::JSONClient's last error); empty
// when the last request succeeded.
QString lastFailureInWords();
// Why the calling thread's last service request failed as the service said it, when it answered with a
// short text of its own; else lastFailureInWords().
QString lastFailureExplained();
// A sentence that says what failed ("The log entry could not be renamed."), with why the calling thread's
// last service request failed after it (lastFailureExplained: "The log entry could not be renamed: the
// server no longer has it."); the sentence alone when the last request succeeded. The request itself goes
// to the log.
QString withLastFailure(const QString& sentence);
// The sentence with a reason after it, as withLastFailure puts the last failure's: "The sequence could not be
// made: the server is busy."; the sentence alone for an empty reason.
QString withReason(const QString& sentence, const QString& reason);

} // namespace Services
