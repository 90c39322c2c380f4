#pragma once

#include "testing/standin/StandInService.h"

#include <QtCore/QString>
#include <QtCore/QUrl>

namespace Testing {

// The files server of the stand-in cluster: serves the files below a folder over HTTP with byte ranges
// ("/proxy/<shard>/<name>" for proxy files), as the cluster's files_http service does.
class StandInFilesService
{
public:
    // Serves `folder` on a free port of 127.0.0.1.
    explicit StandInFilesService(const QString& folder);
    ~StandInFilesService();
    StandInFilesService(const StandInFilesService&) = delete;
    StandInFilesService& operator=(const StandInFilesService&) = delete;

    quint16 port() const;
    QString folder() const;
    // "http://127.0.0.1:<port>" followed by path.
    QUrl url(const QString& path = {}) const;
    // The server itself, for a test to add routes or read the requests received.
    StandInService& service();

private:
    QString m_folder;
    StandInService m_service;
};

} // namespace Testing
