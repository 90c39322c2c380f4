/*
 * Answers HTTP requests about one router from tables in memory: its inputs, its number of outputs
 * and the input routed to each output. The constructor registers a single handler for the router
 * paths; answer() picks the reply from path and method and hands a PUT of crosspoints to
 * setCrosspoints(). Requests and the public accessors meet in the same tables, so both take one
 * mutex, while the router's id and output count are set before the handler exists and not changed
 * afterwards.
 */
#include "testing/devicecontrol/StandInDeviceControl.h"

#include "testing/services/ServicePlacement.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMutex>
#include <QtCore/QRegularExpression>

#include <optional>

namespace Testing {

namespace {

// QJsonDocument holds an array or an object at its top, so the value is unpacked by kind; one that
// is neither comes out as {}.
QByteArray routerJsonBytes(const QJsonValue& value)
{
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

StandInReply routerJsonReply(const QJsonValue& value)
{
    return StandInReply(200, routerJsonBytes(value), "application/json");
}

// An integral JSON number that fits an int.
bool readRouterNumber(const QJsonValue& value, int* number)
{
    if (!value.isDouble())
        return false;
    const double d = value.toDouble();
    // Going through qint64 drops a fraction, so 2.5 compares with 2 and is refused, while
    // 3000000000 is whole but fails the range test. On refusal the target keeps its old value.
    if (d != double(qint64(d)) || d < -2147483648.0 || d > 2147483647.0)
        return false;
    *number = int(d);
    return true;
}

} // namespace

class StandInDeviceControl::StandInDeviceControlPrivate
{
public:
    // Guards inputs, routes and log; mutable so that const accessors can take it.
    mutable QMutex lock;
    QUuid router;
    int outputs = 0;
    QList<QPair<int, QString>> inputs;
    // Output number to input id and levels text. An output without an entry has no route.
    QMap<int, QPair<int, QString>> routes;
    // One line for each crosspoint set by request, in the order carried out, such as "2<-5 "
    // followed by the levels text.
    QStringList log;
    StandInService service;
    std::optional<ServicePlacement> placement;

    bool hasInput(int id) const
    {
        for (const auto& input : inputs)
            if (input.first == id)
                return true;
        return false;
    }

    QJsonObject inputObject(const QPair<int, QString>& input) const
    {
        return QJsonObject{{QStringLiteral("input_id"), input.first}, {QStringLiteral("mnemonic"), input.second}};
    }

    StandInReply answer(const StandInRequest& request)
    {
        // Group 2 is the whole tail, group 3 an input id and group 4 an output number. The minus
        // sign is let through so that "output/-1" gets the "unknown output" answer instead of the
        // bare 404 of a path that does not match.
        static const QRegularExpression pattern(QStringLiteral(
            "^/devicecontrol/device/router/([^/]+)/(inputs|input/(-?\\d+)|output/(-?\\d+)|crosspoints)$"));
        const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(request.path()));
        if (!match.hasMatch())
            return StandInReply(404);
        QMutexLocker locker(&lock);
        // QUuid reads an id with or without braces, so comparing the ids alone would also accept
        // the braced spelling; the text is tested to refuse it.
        if (QUuid(match.captured(1)) != router || match.captured(1).startsWith(QLatin1Char('{')))
            return StandInReply(404, QByteArrayLiteral("unknown router"));
        const QString what = match.captured(2);
        if (what == QLatin1String("inputs") && request.method == "GET") {
            QJsonArray list;
            for (const auto& input : qAsConst(inputs))
                list.append(inputObject(input));
            return routerJsonReply(list);
        }
        if (what.startsWith(QLatin1String("input/")) && request.method == "GET") {
            const int id = match.captured(3).toInt();
            for (const auto& input : qAsConst(inputs))
                if (input.first == id)
                    return routerJsonReply(inputObject(input));
            return StandInReply(404, QByteArrayLiteral("unknown input"));
        }
        if (what.startsWith(QLatin1String("output/")) && request.method == "GET") {
            const int output = match.captured(4).toInt();
            if (output < 0 || output >= outputs)
                return StandInReply(404, QByteArrayLiteral("unknown output"));
            QJsonArray list;
            // An output that exists but has no route answers 200 with an empty list; 404 is kept
            // for numbers outside 0 to outputs - 1.
            if (routes.contains(output)) {
                const auto routed = routes.value(output);
                list.append(QJsonObject{{QStringLiteral("output-id"), output},
                                        {QStringLiteral("input-id"), routed.first},
                                        {QStringLiteral("levels"), routed.second}});
            }
            return routerJsonReply(list);
        }
        if (what == QLatin1String("crosspoints") && request.method == "PUT")
            return setCrosspoints(request.body);
        // The path was a known one but the method does not go with it, such as a PUT to "inputs".
        return StandInReply(405);
    }

    // Runs with the lock already held by answer() and must not take it again, as a plain QMutex is
    // not recursive.
    StandInReply setCrosspoints(const QByteArray& body)
    {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(body, &error);
        if (error.error != QJsonParseError::NoError || !document.isObject()
            || !document.object().value(QStringLiteral("crosspoints")).isArray())
            return StandInReply(400, QByteArrayLiteral("expected an object with a crosspoints list"));
        // Entries are collected here and reach the routes only after the last one has passed its
        // checks, so a bad third entry leaves the first two without effect. An empty list passes
        // and changes nothing.
        QList<QPair<int, QPair<int, QString>>> wanted;
        for (const QJsonValue& entry : document.object().value(QStringLiteral("crosspoints")).toArray()) {
            const QJsonObject crosspoint = entry.toObject();
            int output = -1;
            int input = -1;
            if (!entry.isObject() || !readRouterNumber(crosspoint.value(QStringLiteral("output-id")), &output)
                || !readRouterNumber(crosspoint.value(QStringLiteral("input-id")), &input)
                || !crosspoint.value(QStringLiteral("levels")).isString())
                return StandInReply(400, QByteArrayLiteral("malformed crosspoint"));
            if (output < 0 || output >= outputs || !hasInput(input))
                return StandInReply(400, QByteArrayLiteral("unknown input or output"));
            wanted.append({output, {input, crosspoint.value(QStringLiteral("levels")).toString()}});
        }
        // All or nothing: a router takes a salvo whole.
        for (const auto& crosspoint : qAsConst(wanted)) {
            // When a salvo names the same output twice, the later entry replaces the earlier
            // route, but both are logged.
            routes.insert(crosspoint.first, crosspoint.second);
            log.append(QStringLiteral("%1<-%2 %3")
                           .arg(crosspoint.first)
                           .arg(crosspoint.second.first)
                           .arg(crosspoint.second.second));
        }
        return StandInReply(200);
    }
};

StandInDeviceControl::StandInDeviceControl(const QUuid& router, int outputs)
    : d(std::make_unique<StandInDeviceControlPrivate>())
{
    d->router = router;
    d->outputs = outputs;
    // The handler holds the private object, which also owns the service that calls it, so it does
    // not depend on the outer object's address.
    StandInDeviceControlPrivate* state = d.get();
    d->service.routePrefix("*", QStringLiteral("/devicecontrol/device/router/"))
        .handle([state](const StandInRequest& request) { return state->answer(request); });
}

StandInDeviceControl::~StandInDeviceControl()
{
    // The placement was given this service's port, so it ends while the service still exists.
    d->placement.reset();
}

QUuid StandInDeviceControl::router() const
{
    return d->router;
}

QHostAddress StandInDeviceControl::address() const
{
    return QHostAddress(QHostAddress::LocalHost);
}

quint16 StandInDeviceControl::port() const
{
    return d->service.port();
}

void StandInDeviceControl::placeService()
{
    // A second call ends the earlier placement before making the new one.
    d->placement.emplace(Quarn::Service::DeviceControl, address(), port());
}

void StandInDeviceControl::setInputs(const QList<QPair<int, QString>>& inputs)
{
    QMutexLocker locker(&d->lock);
    // Routes are left as they are, so an output can go on naming an input that is no longer in the
    // list.
    d->inputs = inputs;
}

int StandInDeviceControl::routedInput(int output) const
{
    QMutexLocker locker(&d->lock);
    // -1 stands for no route, and an output number outside the router's range gives it as well.
    return d->routes.contains(output) ? d->routes.value(output).first : -1;
}

// Sets a route directly, without the checks of setCrosspoints() and without a log line, so the log
// holds just what came by request. The levels text stays empty.
void StandInDeviceControl::route(int output, int input)
{
    QMutexLocker locker(&d->lock);
    d->routes.insert(output, {input, QString()});
}

QStringList StandInDeviceControl::crosspointLog() const
{
    QMutexLocker locker(&d->lock);
    return d->log;
}

StandInService& StandInDeviceControl::service()
{
    return d->service;
}

} // namespace Testing
