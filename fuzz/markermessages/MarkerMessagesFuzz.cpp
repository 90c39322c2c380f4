// Payloads of the marker, logging and template messages as other clients post them: the first byte
// chooses the subject, the second whether the rest is read as a JSON value or passed on as text; the
// marker handler and the template registry read the payload as the dispatcher hands it over.
#include "FuzzSupport.h"
#include "assets/custom/CustomUI.h"
#include "assets/custom/CustomUIImpl.h"
#include "logentries/markers/MarkersMessageHandler.h"
#include "records/json/JsonText.h"
#include "services/messages/MessagePayload.h"
#include "services/messages/SystemMessage.h"

namespace {

const char* const markerFuzzSubjects[]
    = {"sequence:marker:added", "sequence:marker:updated", "sequence:marker:deleted", "capture:marker:added",
       "capture:marker:updated", "capture:marker:deleted", "capture:logging:added", "capture:logging:updated",
       "capture:logging:deleted",
       // Template subjects that read the payload without asking the service: the registry's current
       // template is none, so "template:changed" names another one.
       "template:changed", "template:exploded", "metadata:mapping", "clip:metadata:updated"};

CustomUI& fuzzedRegistry()
{
    // Without a metadata service the registry starts empty.
    static CustomUI registry(nullptr);
    return registry;
}

} // namespace

FUZZ_TARGET(markermessages)(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    const QString subject = QString::fromLatin1(
        markerFuzzSubjects[input.choice(int(sizeof(markerFuzzSubjects) / sizeof(markerFuzzSubjects[0])))]);
    const bool asJson = input.flag();
    const QByteArray rest = input.rest();
    const QVariant payload = asJson ? jsonToVariant(rest) : QVariant(QString::fromUtf8(rest));
    MarkersMessageHandler markers(nullptr, nullptr);
    markers.handleMessage(subject, payload);
    if (subject.startsWith(QLatin1String("template:")) || !subject.contains(QLatin1String("marker:"))) {
        for (QObject* child : fuzzedRegistry().children())
            if (auto* receiver = qobject_cast<SystemMessageHandlerInterface*>(child))
                receiver->handleMessage(subject, payload);
    }
    Services::payloadId(payload);
    // The whole message as it comes off the wire, too.
    const SystemMessage message = SystemMessage::fromJson(rest);
    if (message.isValid())
        markers.handleMessage(message.subject(), message.value());
    return 0;
}
