#pragma once

#include "services/devicecontrol/Crosspoint.h"
#include "services/devicecontrol/DeviceInput.h"
#include "services/json/QuarnJSONClient.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QUuid>

namespace DeviceControl {

// The client of the device-control service's video routers: their inputs, what feeds an output, and
// routing. Failures give an empty list, the default input or false, with the last error.
class JSONClient : public Quarn::JSONClient
{
public:
    JSONClient(const QHostAddress& address, const QPair<QString, QString>& credentials);
    ~JSONClient() override;

    QList<DeviceInput> getRouterInputs(const QUuid& router);
    DeviceInput getRouterInput(const QUuid& router, int input);
    QList<Crosspoint> getOutputCrosspoints(const QUuid& router, int output);
    // An empty list sends nothing and fails; a null start time sends no "start_time".
    bool setRouterCrosspoints(const QUuid& router, const QList<Crosspoint>& crosspoints, const QDateTime& startTime);

private:
    QList<DeviceInput> getDeviceInputList(const QString& path);
    QList<Crosspoint> getCrosspointList(const QString& path);
    // The reply of a GET as JSON; invalid on failure.
    QVariant getJSON(const QString& path, bool* ok);
};

} // namespace DeviceControl
