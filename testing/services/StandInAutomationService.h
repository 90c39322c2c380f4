#pragma once

#include "testing/services/ServicePlacement.h"
#include "testing/standin/StandInService.h"

#include <QtCore/QUuid>
#include <QtCore/QVariant>
#include <QtNetwork/QHostAddress>

#include <optional>

namespace Testing {

// The automation service as the client needs it, on a stand-in HTTP service of its own: "/version"
// (which goes without the service's prefix), the external templates, and a trigger of any template
// that answers one job uuid. Every request is kept; a test may add routes of its own through service().
class StandInAutomationService
{
public:
    StandInAutomationService();
    // Takes the service's location away again when it was placed.
    ~StandInAutomationService();
    StandInAutomationService(const StandInAutomationService&) = delete;
    StandInAutomationService& operator=(const StandInAutomationService&) = delete;

    QHostAddress address() const;
    quint16 port() const;
    StandInService& service();

    // The template list answers these maps ("name", "id", "notes", "trigger").
    void setTemplates(const QVariantList& templates);
    // One template map as the service describes it.
    static QVariantMap templateMap(const QString& name, const QUuid& id, const QStringList& triggerOn);
    // Every trigger answers this job id.
    void setJobId(const QUuid& job);
    QUuid jobId() const;
    // Every route answers this status without a body (503: the service is down).
    void failEverything(int status);

    // The service's location (this port, plain HTTP) for the clients of this process.
    void place();

    // The triggers received, in order.
    QList<StandInRequest> triggers() const;
    // The requests of one method and path as requested ("/automation/templates/external", "/version").
    int countOf(const QByteArray& method, const QString& path) const;

private:
    StandInService m_service;
    QUuid m_job;
    std::optional<ServicePlacement> m_placement;
};

} // namespace Testing
