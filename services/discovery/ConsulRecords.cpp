/*
 * Fills records from JSON that is already parsed. Each fromJSON clears its record, views the value
 * as a map and picks fields by key, so a value that is no map gives a record of defaults and still
 * returns true. A health entry hands its parts on to the node, service and check readers. Whether
 * a key or check record is usable is told by isValid, not by the return value.
 */
#include "services/discovery/ConsulRecords.h"

#include "records/json/JsonText.h"

namespace Consul {

namespace {

// Text that is no IP address gives a null address too, as QHostAddress looks up no names.
QHostAddress consulAddress(const QVariant& value)
{
    const QString text = value.toString();
    return text.isEmpty() ? QHostAddress() : QHostAddress(text);
}

} // namespace

bool KeyData::fromJSON(const QVariant& json)
{
    *this = KeyData();
    const QVariantMap map = json.toMap();
    key = map.value(QStringLiteral("Key")).toString();
    if (map.contains(QStringLiteral("Value"))) {
        // "NDI=" decodes to the text 42, which is then read as JSON. A JSON null or an empty
        // string gives no bytes, and value stays invalid.
        const QByteArray bytes = QByteArray::fromBase64(map.value(QStringLiteral("Value")).toString().toUtf8());
        if (!bytes.isEmpty())
            value = jsonToVariant(bytes);
    }
    // A missing Session, or text that is no UUID, gives the null id.
    session = QUuid(map.value(QStringLiteral("Session")).toString());
    return true;
}

bool NodeData::fromJSON(const QVariant& json)
{
    *this = NodeData();
    const QVariantMap map = json.toMap();
    node = map.value(QStringLiteral("Node")).toString();
    datacenter = map.value(QStringLiteral("Datacenter")).toString();
    taggedAddresses = map.value(QStringLiteral("TaggedAddresses")).toMap();
    meta = map.value(QStringLiteral("Meta")).toMap();
    address = consulAddress(map.value(QStringLiteral("Address")));
    id = map.value(QStringLiteral("ID")).toString();
    return true;
}

bool ServiceData2::fromJSON(const QVariant& json)
{
    *this = ServiceData2();
    const QVariantMap map = json.toMap();
    id = map.value(QStringLiteral("ID")).toString();
    service = map.value(QStringLiteral("Service")).toString();
    tags = map.value(QStringLiteral("Tags")).toList();
    address = consulAddress(map.value(QStringLiteral("Address")));
    taggedAddresses = map.value(QStringLiteral("TaggedAddresses")).toMap();
    meta = map.value(QStringLiteral("Meta")).toMap();
    // Without this test a missing port would read as 0 instead of keeping the default -1.
    if (map.contains(QStringLiteral("Port")))
        port = map.value(QStringLiteral("Port")).toInt();
    weights = map.value(QStringLiteral("Weights")).toMap();
    return true;
}

bool CheckData::fromJSON(const QVariant& json)
{
    *this = CheckData();
    const QVariantMap map = json.toMap();
    node = map.value(QStringLiteral("Node")).toString();
    checkId = map.value(QStringLiteral("CheckID")).toString();
    name = map.value(QStringLiteral("Name")).toString();
    serviceName = map.value(QStringLiteral("ServiceName")).toString();
    notes = map.value(QStringLiteral("Notes")).toString();
    status = map.value(QStringLiteral("Status")).toString();
    serviceId = map.value(QStringLiteral("ServiceID")).toString();
    serviceTags = map.value(QStringLiteral("ServiceTags")).toList();
    output = map.value(QStringLiteral("Output")).toString();
    return true;
}

bool ServiceHealthData::fromJSON(const QVariant& json)
{
    *this = ServiceHealthData();
    const QVariantMap map = json.toMap();
    // The results are not looked at because these readers return true for whatever they get; a
    // missing part leaves defaults.
    node.fromJSON(map.value(QStringLiteral("Node")));
    service.fromJSON(map.value(QStringLiteral("Service")));
    const QVariantList list = map.value(QStringLiteral("Checks")).toList();
    for (const QVariant& element : list) {
        CheckData check;
        check.fromJSON(element);
        // A check without a CheckID is dropped, so checks can be shorter than the reply's list, or
        // empty.
        if (check.isValid())
            checks.append(check);
    }
    return true;
}

} // namespace Consul
