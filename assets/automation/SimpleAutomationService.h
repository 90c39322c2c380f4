#pragma once

#include "assets/entry/AssetEntry.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <memory>

namespace Quarn {
class MediaSpaceData;
}

// The process-wide way to the automation service's external templates: it follows the service through
// discovery, keeps the template list (fetched again when older than a minute at the next listing),
// tells a view which templates fit the items it shows and starts a template on items or on a media
// space. Main thread; every request blocks on a fresh client of the first automation service that
// discovery knows, with the current user's credentials.
class SimpleAutomationService : public QObject
{
    Q_OBJECT

public:
    // Made on first use; lives until the process ends.
    static SimpleAutomationService* instance();
    // A facade of its own, for tests.
    explicit SimpleAutomationService(QObject* parent = nullptr);
    ~SimpleAutomationService() override;

    // The first call follows discovery's changes and checks the service at once; later calls do nothing.
    void start();
    // Started, and the service answered the last check.
    bool isAvailable() const;

    // Names of the templates that accept every entry (all of them for no entries), in the service's order.
    QStringList availableTemplates(const QList<AssetEntry>& entries);
    // Names of the templates that run on media spaces.
    QStringList availableTemplates();
    // Starts the named template on the entries that fit it; withLocation adds each file's location.
    // False when the template is unknown, no entry fits, or the service gave no job.
    bool triggerTemplate(const QString& name, const QList<AssetEntry>& entries, bool withLocation);
    bool triggerTemplate(const QString& name, const Quarn::MediaSpaceData& mediaSpace);

    // How long a fetched list is used before the next listing fetches it again (60000 ms).
    void setRefreshIntervalMs(int intervalMs);

public slots:
    // Checks the service again when started.
    void onServicesChanged(const QUuid& host);

private:
    class SimpleAutomationServicePrivate;
    std::unique_ptr<SimpleAutomationServicePrivate> d;
};
