// A Consul agent's replies: the first byte chooses the reply read (catalogue, health entries, a
// key-value entry) or the agent address text of CONSUL_HTTP_ADDR.
#include "FuzzSupport.h"
#include "records/json/JsonText.h"
#include "services/discovery/ConsulRecords.h"
#include "services/discovery/ServiceMonitorConsul.h"

// Reads one input as JSON or address text and runs the matching Consul reader over it. The first
// choice picks the path: one value goes to the agent address parser as plain text, the others go
// through jsonToVariant and are then taken apart as a map, as health entries or as a key entry.
// Results are discarded, so a run checks only that reading completes.
FUZZ_TARGET(consul)(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    const int mode = input.choice(4);
    const QByteArray rest = input.rest();
    if (mode == 3) {
        ServiceMonitorConsul::parseAgentLocation(QString::fromUtf8(rest));
        return 0;
    }
    const QVariant reply = jsonToVariant(rest);
    if (mode == 0) {
        reply.toMap().keys();
    } else if (mode == 1) {
        // A reply that is not a list is wrapped as a one-element list, so a bare object still
        // reaches fromJSON.
        const QVariantList list = reply.type() == QVariant::List ? reply.toList() : QVariantList{reply};
        for (const QVariant& element : list) {
            Consul::ServiceHealthData entry;
            entry.fromJSON(element);
            for (const Consul::CheckData& check : qAsConst(entry.checks))
                check.isPassing();
            entry.service.meta.value(QStringLiteral("machine_id")).toString();
        }
    } else {
        const QVariantList list = reply.toList();
        // toList gives an empty list for a reply that is not a list, and first() must not be
        // called on one.
        if (!list.isEmpty()) {
            Consul::KeyData key;
            key.fromJSON(list.first().toMap());
            key.value.toMap().value(QStringLiteral("machine_id")).toString();
        }
    }
    return 0;
}
