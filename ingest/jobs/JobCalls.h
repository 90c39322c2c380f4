#pragma once

#include <QtCore/QString>

#include <functional>

class QObject;

namespace Ingest {

// How one request to an ingest server's job service ended, read on the thread that sent it.
struct JobCallEnd
{
    bool succeeded = false;
    // No answer came (a time-out, no connection, an unavailable or failing server): a request that
    // creates may have been carried out all the same.
    bool unanswered = false;
    // Why it failed, in words for the user: the server's own when it gave some.
    QString reason;
};

// The end of the request just made on this thread, whose result was this; read while its client lives.
JobCallEnd jobCallEnd(bool result);

// Sends a request to the ingest server on a thread of the ingest server's own pool, off the window's
// thread, so that a server that stalls holds up only its requests. done comes on the context's thread once the request
// ended, and never once the context is gone. A request that waits a few seconds has the ingest server
// told as not answering; one that ends with an answer has it told as answering again.
void runJobCall(QObject* context, const std::function<JobCallEnd()>& request,
                const std::function<void(const JobCallEnd&)>& done);

} // namespace Ingest
