/*
 * Reads router inputs and crosspoints with GET requests and sends new routings with a PUT. The
 * list calls go through getJSON and then readEach, which turns the elements into records; a failed
 * request becomes an invalid variant and from there an empty list. The call for a single input
 * treats an unreadable reply as an error.
 */
#include "services/devicecontrol/DeviceControlJSONClient.h"

#include "core/util/Uuid.h"
#include "records/json/JsonText.h"
#include "services/ServicesLogging.h"

namespace DeviceControl {

JSONClient::JSONClient(const QHostAddress& address, const QPair<QString, QString>& credentials)
    : Quarn::JSONClient(Quarn::Service::DeviceControl, address, credentials)
{}

JSONClient::~JSONClient() = default;

QVariant JSONClient::getJSON(const QString& path, bool* ok)
{
    Util::JSONClientLastError lastError(this);
    QByteArray reply;
    *ok = doGetSimple(path, &lastError, reply);
    return *ok ? replyToVariant(reply, QString()) : QVariant();
}

namespace {

// The elements of a list reply that read as records; the others are skipped with a warning.
template <typename T> QList<T> readEach(const QVariantList& values, const QString& path)
{
    QList<T> records;
    for (int i = 0; i < values.size(); ++i) {
        T record;
        // A skipped entry shortens the result, so a position in it need not match the position in
        // the reply.
        if (record.fromJSON(values.at(i)))
            records.append(record);
        else
            qCWarning(lcServicesDeviceControl) << "DeviceControl::JSONClient: skipped entry" << i << "of" << path;
    }
    return records;
}

} // namespace

QList<DeviceInput> JSONClient::getDeviceInputList(const QString& path)
{
    bool ok;
    // The flag can stay unread, because toList on the invalid variant of a failed request gives an
    // empty list.
    return readEach<DeviceInput>(getJSON(path, &ok).toList(), path);
}

QList<Crosspoint> JSONClient::getCrosspointList(const QString& path)
{
    bool ok;
    return readEach<Crosspoint>(getJSON(path, &ok).toList(), path);
}

QList<DeviceInput> JSONClient::getRouterInputs(const QUuid& router)
{
    return getDeviceInputList(QStringLiteral("/device/router/%1/inputs").arg(uuidToString(router)));
}

DeviceInput JSONClient::getRouterInput(const QUuid& router, int input)
{
    bool ok;
    // Each arg call fills the lowest-numbered marker left, so the id takes %1 and the number %2;
    // input 7 gives a path ending in /input/7.
    const QVariant value
        = getJSON(QStringLiteral("/device/router/%1/input/%2").arg(uuidToString(router)).arg(input), &ok);
    DeviceInput result;
    // After a failed request the parse is skipped, so the message below does not replace the error
    // of the request.
    if (ok && !result.fromJSON(value)) {
        qCWarning(lcServicesDeviceControl)
            << "DeviceControl::JSONClient::getRouterInput: not a router input from" << router << input;
        Util::JSONClientLastError(this).recordMessage(QStringLiteral("Invalid reply"));
        result = DeviceInput();
    }
    return result;
}

QList<Crosspoint> JSONClient::getOutputCrosspoints(const QUuid& router, int output)
{
    return getCrosspointList(QStringLiteral("/device/router/%1/output/%2").arg(uuidToString(router)).arg(output));
}

bool JSONClient::setRouterCrosspoints(const QUuid& router, const QList<Crosspoint>& crosspoints,
                                      const QDateTime& startTime)
{
    Util::JSONClientLastError lastError(this);
    if (crosspoints.isEmpty()) {
        qCDebug(lcServicesDeviceControl) << "setRouterCrosspoints : empty crosspoint list";
        return false;
    }
    QVariantList list;
    for (const Crosspoint& crosspoint : crosspoints)
        list.append(crosspoint.toJSON());
    // All routings travel in one PUT; input 3 to output 5 becomes one array element with input-id
    // 3 and output-id 5.
    QVariantMap body{{QStringLiteral("crosspoints"), list}};
    // Qt::ISODate drops milliseconds; a UTC time ends in Z, while a local time is written without
    // an offset.
    if (!startTime.isNull())
        body.insert(QStringLiteral("start_time"), startTime.toString(Qt::ISODate));
    return doPutSimple(QStringLiteral("/device/router/%1/crosspoints").arg(uuidToString(router)), &lastError,
                       variantToJson(body));
}

} // namespace DeviceControl
