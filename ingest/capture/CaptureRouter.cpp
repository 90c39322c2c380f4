// The router queries and the crosspoint request of a capture channel, through the device-control
// service the admin server names.

#include "assets/user/CurrentUser.h"
#include "ingest/IngestLogging.h"
#include "ingest/capture/CaptureConfigurationPrivate.h"
#include "ingest/jobs/JobService.h"
#include "rpc/ingestserver/IngestServerProxy.h"
#include "rpc/session/AdminSession.h"
#include "services/details/ServiceDetails.h"
#include "services/devicecontrol/DeviceControlJSONClient.h"

#include <functional>

namespace Ingest {

namespace {

// The texts a router query logs when the router cannot be asked, and at which level.
struct RouterQueryTexts
{
    QString noDetails;
    QString noServer;
    QString noRouter;
    bool warn = false;
};

RouterQueryTexts queryTexts(const char* operation)
{
    const QString prefix = QStringLiteral("CaptureConfigurationPrivate::%1 ").arg(QLatin1String(operation));
    return {prefix + QStringLiteral("Invalid DeviceControl server details"),
            prefix + QStringLiteral("Ingest::Server pointer is NULL"), prefix + QStringLiteral("The router id is NULL"),
            false};
}

// Runs the request with a device-control client and the channel's router id; false, with the text,
// when the device-control service, the channel's ingest server or its router is unknown.
bool askRouter(Server* server, const RouterQueryTexts& texts,
               const std::function<void(DeviceControl::JSONClient&, const QUuid&)>& request)
{
    const ServiceDetails details = Channel::ConfigurationPrivate::adminServer().getDevicecontrolServerDetails();
    QString text;
    if (details.address().isNull())
        text = texts.noDetails;
    else if (!server)
        text = texts.noServer;
    QUuid router;
    if (text.isEmpty()) {
        router = server->routerID();
        if (router.isNull())
            text = texts.noRouter;
    }
    if (!text.isEmpty()) {
        if (texts.warn)
            qCWarning(lcConfig).noquote() << text;
        else
            qCDebug(lcConfig).noquote() << text;
        return false;
    }
    DeviceControl::JSONClient client(details.address(), Assets::CurrentUser::credentials());
    applyServicePlacement(client, Quarn::Service::DeviceControl, details.address());
    request(client, router);
    return true;
}

} // namespace

QList<DeviceControl::DeviceInput> CaptureConfigurationPrivate::enabledDevicesInputs()
{
    QList<DeviceControl::DeviceInput> inputs;
    askRouter(server, queryTexts("enabledDevicesInputs"),
              [&](DeviceControl::JSONClient& client, const QUuid& router) { inputs = client.getRouterInputs(router); });
    return inputs;
}

DeviceControl::DeviceInput CaptureConfigurationPrivate::getDeviceInputFromServer(int id)
{
    DeviceControl::DeviceInput input;
    if (id < 0)
        return input;
    askRouter(
        server, queryTexts("getDeviceInputFromServer"),
        [&](DeviceControl::JSONClient& client, const QUuid& router) { input = client.getRouterInput(router, id); });
    return input;
}

int CaptureConfigurationPrivate::routerInputId(int output)
{
    // A source fed by no router output has no route to ask for.
    if (output < 0)
        return -1;
    int id = -1;
    askRouter(server, queryTexts("routerInputId"), [&](DeviceControl::JSONClient& client, const QUuid& router) {
        const QList<DeviceControl::Crosspoint> routes = client.getOutputCrosspoints(router, output);
        if (!routes.isEmpty())
            id = routes.first().inputID;
    });
    return id;
}

bool CaptureConfigurationPrivate::setCrosspoint(int index)
{
    const QList<Source> sources = input.sources();
    const QList<DeviceControl::DeviceInput> inputs = deviceInputs.deviceInputs();
    if (index < 0 || index >= sources.size()) {
        qCWarning(lcConfig) << "setCrosspoint : Index out of bounds for input sources";
        return false;
    }
    if (index >= inputs.size()) {
        qCWarning(lcConfig) << "setCrosspoint : Index out of bounds for device inputs";
        return false;
    }
    DeviceControl::Crosspoint crosspoint;
    crosspoint.outputID = sources.at(index).routerOutput();
    crosspoint.inputID = inputs.at(index).id;
    // -1 names no router input or output: a route to it would be meaningless to the router.
    if (crosspoint.outputID < 0 || crosspoint.inputID < 0) {
        qCWarning(lcConfig) << "setCrosspoint : no router output or input for" << index << crosspoint.outputID
                            << crosspoint.inputID;
        return false;
    }
    const RouterQueryTexts texts{QStringLiteral("setCrosspoint : failed to get devicecontrol server details"),
                                 QStringLiteral("setCrosspoint : Ingest::Server pointer is NULL"),
                                 QStringLiteral("setCrosspoint : router id is NULL"), true};
    bool routed = false;
    askRouter(server, texts, [&](DeviceControl::JSONClient& client, const QUuid& router) {
        routed = client.setRouterCrosspoints(router, {crosspoint}, QDateTime());
    });
    return routed;
}

} // namespace Ingest
