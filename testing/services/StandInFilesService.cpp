/*
 * Serves a folder by handing its own StandInService a root route for GET and one for HEAD, and
 * leaves port and URL to that service.
 */
#include "testing/services/StandInFilesService.h"

namespace Testing {

StandInFilesService::StandInFilesService(const QString& folder)
    : m_folder(folder)
{
    m_service.routePrefix("GET", QStringLiteral("/")).serveFolder(folder);
    // Registered apart from GET, as a route answers the method it names.
    m_service.routePrefix("HEAD", QStringLiteral("/")).serveFolder(folder);
}

StandInFilesService::~StandInFilesService() = default;

quint16 StandInFilesService::port() const
{
    return m_service.port();
}

QString StandInFilesService::folder() const
{
    return m_folder;
}

QUrl StandInFilesService::url(const QString& path) const
{
    return m_service.url(path);
}

StandInService& StandInFilesService::service()
{
    return m_service;
}

} // namespace Testing
