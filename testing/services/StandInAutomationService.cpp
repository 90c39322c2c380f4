/*
 * Sets up canned JSON replies on a StandInService of its own and reads that service's request log
 * to tell a test what the client asked for. The constructor installs the version, template list
 * and trigger replies, so the service answers before a test configures anything. The setters
 * register the same routes again with new content. Clients find it only after place() has been
 * called.
 */
#include "testing/services/StandInAutomationService.h"

#include "records/json/JsonText.h"

namespace Testing {

namespace {

const QString automationPrefix = QStringLiteral("/automation");

} // namespace

StandInAutomationService::StandInAutomationService()
    : m_job(QStringLiteral("{0a070000-1111-4222-8333-444455556666}"))
{
    // "/version" and "/ping" go without the service's prefix.
    m_service.route("GET", QStringLiteral("/version"))
        .reply(200, variantToJson(QVariantList{1, 0}), "application/json");
    setTemplates({});
    setJobId(m_job);
}

// Members go in reverse order of declaration, so the placement clears the location before the HTTP
// service itself is destroyed.
StandInAutomationService::~StandInAutomationService() = default;

QHostAddress StandInAutomationService::address() const
{
    return QHostAddress(QHostAddress::LocalHost);
}

quint16 StandInAutomationService::port() const
{
    return m_service.port();
}

StandInService& StandInAutomationService::service()
{
    return m_service;
}

void StandInAutomationService::setTemplates(const QVariantList& templates)
{
    m_service.route("GET", automationPrefix + QStringLiteral("/templates/external"))
        .reply(200, variantToJson(templates), "application/json");
}

// "trigger_on" and "show_in_clients" are entries of a key/value list under "trigger", not fields
// of the template itself.
QVariantMap StandInAutomationService::templateMap(const QString& name, const QUuid& id, const QStringList& triggerOn)
{
    const QVariantList properties{
        QVariantMap{{QStringLiteral("key"), QStringLiteral("trigger_on")}, {QStringLiteral("value"), triggerOn}},
        QVariantMap{{QStringLiteral("key"), QStringLiteral("show_in_clients")}, {QStringLiteral("value"), true}}};
    return {{QStringLiteral("name"), name},
            {QStringLiteral("id"), id.toString(QUuid::WithoutBraces)},
            {QStringLiteral("notes"), QString()},
            {QStringLiteral("trigger"), QVariantMap{{QStringLiteral("properties"), properties}}}};
}

void StandInAutomationService::setJobId(const QUuid& job)
{
    m_job = job;
    // A prefix route, so the template id in the path does not matter. The body is a bare JSON
    // string: the uuid in quotes, without braces.
    m_service.routePrefix("PUT", automationPrefix + QStringLiteral("/templates/external/"))
        .reply(200, variantToJson(job.toString(QUuid::WithoutBraces)), "application/json");
}

QUuid StandInAutomationService::jobId() const
{
    return m_job;
}

void StandInAutomationService::failEverything(int status)
{
    // "/version" lies outside the prefix and the template list has an exact route of its own, so
    // both are set by name as well.
    m_service.routePrefix("*", automationPrefix + QStringLiteral("/")).reply(status);
    m_service.route("GET", QStringLiteral("/version")).reply(status);
    m_service.route("GET", automationPrefix + QStringLiteral("/templates/external")).reply(status);
}

void StandInAutomationService::place()
{
    // On a second call, emplace destroys the old placement before it makes the new one, so the
    // clearing comes first and the location ends up set.
    m_placement.emplace(Quarn::Service::Automation, address(), port());
}

QList<StandInRequest> StandInAutomationService::triggers() const
{
    QList<StandInRequest> found;
    for (const StandInRequest& request : m_service.requests()) {
        // Told by method and path ending alone, so a PUT to a test's own route that ends in
        // "/trigger" is listed too.
        if (request.method == "PUT" && request.path().endsWith("/trigger"))
            found.append(request);
    }
    return found;
}

int StandInAutomationService::countOf(const QByteArray& method, const QString& path) const
{
    int count = 0;
    // The path must match in full: "/automation/templates/external" does not count requests for a
    // template below it.
    for (const StandInRequest& request : m_service.requests())
        count += request.method == method && request.path() == path.toUtf8() ? 1 : 0;
    return count;
}

} // namespace Testing
