/*
 * Receives server messages from a dispatcher and passes them on as MarkerRegister signals. The
 * constructor registers the handler and the destructor removes it; in between, handleMessage()
 * picks a family by the subject's prefix, reads the ids from the payload and then compares the
 * full subject. Its result tells whether the subject was recognised, not whether a signal went
 * out.
 */
#include "logentries/markers/MarkersMessageHandler.h"

#include "logentries/markers/MarkerRegister.h"
#include "services/messages/MessagePayload.h"
#include "services/messages/SystemMessageHandler.h"

namespace {

int markerMessageId(const QVariant& payload, const char* key)
{
    return Services::payloadId(payload, QString::fromLatin1(key));
}

} // namespace

MarkersMessageHandler::MarkersMessageHandler(QObject* parent)
    : MarkersMessageHandler(SystemMessageHandler::systemMessages(), parent)
{}

MarkersMessageHandler::MarkersMessageHandler(SystemMessageHandler* dispatcher, QObject* parent)
    : QObject(parent)
    , m_dispatcher(dispatcher)
{
    // A null dispatcher leaves the handler unregistered; handleMessage() can still be called
    // directly, as it does not use the dispatcher.
    if (dispatcher)
        dispatcher->addHandler(this);
}

MarkersMessageHandler::~MarkersMessageHandler()
{
    // The QPointer is null when the dispatcher was destroyed first, and then there is nothing left
    // to leave.
    if (m_dispatcher)
        m_dispatcher->removeHandler(this);
}

bool MarkersMessageHandler::handleMessage(const QString& subject, const QVariant& payload)
{
    Markers::MarkerRegister* markers = Markers::MarkerRegister::instance();
    if (subject.startsWith(QLatin1String("sequence:marker:"))) {
        const int sequenceId = markerMessageId(payload, "sequence_id");
        const int markerId = markerMessageId(payload, "sequence_marker_id");
        if (subject == QLatin1String("sequence:marker:added")) {
            if (sequenceId > 0)
                emit markers->sequenceMarkerAdded(sequenceId, markerId, false);
            return true;
        }
        if (subject == QLatin1String("sequence:marker:updated")) {
            if (markerId > 0)
                emit markers->sequenceMarkerUpdated(markerId, false);
            return true;
        }
        if (subject == QLatin1String("sequence:marker:deleted")) {
            if (markerId > 0)
                emit markers->sequenceMarkerDeleted(markerId, false);
            return true;
        }
        // The prefix alone does not claim a message: "sequence:marker:moved" gets this far and is
        // reported as not handled.
        return false;
    }
    if (subject.startsWith(QLatin1String("capture:marker:"))) {
        const int captureId = markerMessageId(payload, "capture_id");
        const int markerId = markerMessageId(payload, "marker_id");
        // Both ids must be positive, although each signal carries just one: with capture 12 and
        // marker 7, "added" announces 12, while "updated" and "deleted" announce 7.
        const bool valid = captureId > 0 && markerId > 0;
        if (subject == QLatin1String("capture:marker:added")) {
            if (valid)
                emit markers->clipMarkerAdded(captureId, false);
            return true;
        }
        if (subject == QLatin1String("capture:marker:updated")) {
            if (valid)
                emit markers->clipMarkerUpdated(markerId, false);
            return true;
        }
        if (subject == QLatin1String("capture:marker:deleted")) {
            if (valid)
                emit markers->clipMarkerDeleted(markerId, false);
            return true;
        }
        return false;
    }
    if (subject.startsWith(QLatin1String("capture:logging:"))) {
        const int captureId = markerMessageId(payload, "capture_id");
        const int logId = markerMessageId(payload, "log_entry_id");
        // The log signals carry both ids and, unlike the marker signals, no local flag, so
        // receivers cannot tell from them who made the change.
        const bool valid = captureId > 0 && logId > 0;
        if (subject == QLatin1String("capture:logging:added")) {
            if (valid)
                emit markers->clipLogEntryAdded(captureId, logId);
            return true;
        }
        if (subject == QLatin1String("capture:logging:updated")) {
            if (valid)
                emit markers->clipLogEntryUpdated(captureId, logId);
            return true;
        }
        if (subject == QLatin1String("capture:logging:deleted")) {
            if (valid)
                emit markers->clipLogEntryDeleted(captureId, logId);
            return true;
        }
        return false;
    }
    return false;
}
