#pragma once

#include "testing/standin/StandInService.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QtNetwork/QHostAddress>

#include <memory>

namespace Testing {

// The device-control service of the local stand-in cluster, on 127.0.0.1: one video router with
// numbered, named inputs whose routes it keeps. It answers GET "/device/router/<id>/inputs",
// "/device/router/<id>/input/<n>" and "/device/router/<id>/output/<n>" (the routes to that output, an
// empty list when none) and carries out PUT "/device/router/<id>/crosspoints" (400 for a body that is
// not a list of crosspoints with integer ids, or that names an input or output the router lacks; 404
// for another router). Paths carry the service's "/devicecontrol" prefix. A test's own exact routes on
// service() come before these. Serves on a thread of its own; thread-safe.
class StandInDeviceControl
{
public:
    // A router of that id with `outputs` outputs (0 … outputs-1) and no inputs yet.
    explicit StandInDeviceControl(const QUuid& router = QUuid::createUuid(), int outputs = 16);
    ~StandInDeviceControl();
    StandInDeviceControl(const StandInDeviceControl&) = delete;
    StandInDeviceControl& operator=(const StandInDeviceControl&) = delete;

    QUuid router() const;
    QHostAddress address() const;
    quint16 port() const;
    // Places the device-control service at this port for the service clients of this process, until the
    // stand-in is destroyed.
    void placeService();

    // The inputs: id and mnemonic, in the order listed.
    void setInputs(const QList<QPair<int, QString>>& inputs);
    // The input routed to the output now; -1 when none.
    int routedInput(int output) const;
    // Routes the input to the output, as a crosspoint request would.
    void route(int output, int input);
    // Every crosspoint request carried out, as "output<-input levels" texts, in order.
    QStringList crosspointLog() const;

    StandInService& service();

private:
    class StandInDeviceControlPrivate;
    std::unique_ptr<StandInDeviceControlPrivate> d;
};

} // namespace Testing
