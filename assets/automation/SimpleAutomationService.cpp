/*
 * Lists the automation templates that fit a selection and starts one of them on it. The public
 * class forwards to its private object, which holds the availability flag and the stored template
 * list. Discovery's changes lead to check(), which sets the flag; listing and triggering both
 * refuse while it is false. Listing refreshes a stale list first, while triggering looks the name
 * up in the list as stored and then posts one request for all fitting items. start() has to come
 * first, as nothing is checked or listed before it.
 */
#include "assets/automation/SimpleAutomationService.h"

#include "assets/AssetsLogging.h"
#include "assets/user/CurrentUser.h"
#include "records/mediaspace/MediaSpaceData.h"
#include "services/automation/ExternalTriggerRequest.h"
#include "services/automation/SimpleJSONClient.h"
#include "services/discovery/ServiceLocations.h"
#include "services/discovery/ServiceMonitor.h"

#include <QtCore/QElapsedTimer>

#include <algorithm>
#include <functional>

namespace {

// A fresh client of the first automation service discovery knows; null when it knows none with an
// address. A service placed by hand (a stand-in cluster) is reached where the placement says, port and
// scheme included.
std::unique_ptr<Automation::SimpleJSONClient> automationClient()
{
    const QHostAddress address = ServiceMonitor::instance()->firstService(Quarn::Service::Automation).address;
    // Discovery's address is tested before the placement is looked at, so a placed service also
    // needs an address in discovery to get a client.
    if (address.isNull())
        return nullptr;
    const bool placed = !Services::ServiceLocations::find(Quarn::Service::Automation).isNull();
    const QPair<QString, QString> credentials = Assets::CurrentUser::credentials();
    return std::make_unique<Automation::SimpleJSONClient>(placed ? QHostAddress() : address, credentials.first,
                                                          credentials.second);
}

bool entryFitsTemplate(const AssetEntry& entry, const AutomationExternalTemplateDescription& description)
{
    // One match is enough. A log entry that also has a clip fits a template for clips even if that
    // template does not take log entries.
    return (entry.isLogEntry() && description.triggersOnLogEntries())
        || (entry.isMarker() && description.triggersOnCaptureMarkers())
        || (entry.hasValidClip() && description.triggersOnClips())
        || (entry.hasValidImage() && description.triggersOnImages())
        || (entry.hasValidFile() && description.triggersOnFiles())
        || (entry.hasValidSequence() && description.triggersOnSequences());
}

Automation::ExternalTriggerRequest
requestForEntry(const AssetEntry& entry, const AutomationExternalTemplateDescription& description, bool withLocation)
{
    Automation::ExternalTriggerRequest request;
    // Only ids of kinds the template accepts are filled in. A log entry with a clip gives both ids
    // to a template that takes both, and just the clip id to one that takes clips. Log entry and
    // marker exclude each other, as do image, file and sequence, with the earlier test winning. An
    // entry that fits nothing leaves the request without an id.
    if (entry.isLogEntry() && description.triggersOnLogEntries())
        request.logEntryID = entry.logEntryId;
    else if (entry.isMarker() && description.triggersOnCaptureMarkers())
        request.markerID = entry.markerId;
    if (entry.hasValidClip() && description.triggersOnClips())
        request.clipID = entry.clip->clipId();
    if (entry.hasValidImage() && description.triggersOnImages())
        request.imageID = entry.image->essenceId();
    else if (entry.hasValidFile() && description.triggersOnFiles())
        request.fileID = entry.file->fileId();
    else if (entry.hasValidSequence() && description.triggersOnSequences())
        request.sequenceID = entry.sequence->sequenceId();
    if (withLocation && entry.location.isValid())
        request.context.setFromLocation(entry.location);
    return request;
}

} // namespace

// A QObject so that it can be the context of the discovery connection, which then ends when this
// object is destroyed.
class SimpleAutomationService::SimpleAutomationServicePrivate : public QObject
{
public:
    bool started = false;
    // The outcome of the last version check; a failed fetch or trigger leaves it as it is.
    bool available = false;
    // Tells a fetched but empty list from one never fetched.
    bool templatesLoaded = false;
    int refreshIntervalMs = 60000;
    // Runs from the last successful fetch, so a failed one does not put off the next attempt.
    QElapsedTimer age;
    QList<AutomationExternalTemplateDescription> templates;

    void onServicesChanged(const QUuid& host)
    {
        Q_UNUSED(host)
        if (started)
            check();
    }

    void check()
    {
        // With no client the service counts as unavailable. The stored templates are kept either
        // way.
        const std::unique_ptr<Automation::SimpleJSONClient> client = automationClient();
        available = client && client->checkVersion();
    }

    void refresh()
    {
        // At the default interval a list fetched 59 seconds ago is used again and one fetched 61
        // seconds ago is replaced.
        if (templatesLoaded && age.isValid() && !age.hasExpired(refreshIntervalMs))
            return;
        const std::unique_ptr<Automation::SimpleJSONClient> client = automationClient();
        if (!client)
            return;
        const QList<AutomationExternalTemplateDescription> fetched = client->getExternalTemplates();
        // The error state has to be asked, because an empty list is also a proper answer. On an
        // error the old list stays in use.
        if (Util::JSONClient::hasLastError())
            return;
        templatesLoaded = true;
        templates = fetched;
        age.start();
    }

    // The names of the stored templates that accept, in the service's order, after a refresh of a stale
    // list; none while the service is not available.
    QStringList templateNames(const std::function<bool(const AutomationExternalTemplateDescription&)>& accepts)
    {
        if (!started || !available) {
            qCWarning(Assets::lcStore)
                << "SimpleAutomatioNService::availableTemplates - called when service is not available";
            return {};
        }
        refresh();
        QStringList names;
        for (const AutomationExternalTemplateDescription& description : qAsConst(templates)) {
            if (accepts(description))
                names.append(description.name());
        }
        return names;
    }

    // What both triggers do first: the service must be available, and the template of that exact name
    // is taken from the stored list, with the warnings when there is none.
    bool templateToTrigger(const QString& name, AutomationExternalTemplateDescription& found)
    {
        if (!started || !available) {
            qCWarning(Assets::lcStore)
                << "SimpleAutomatioNService::triggerTemplate - called when service is not available";
            return false;
        }
        // The list is used here whatever its age, so the name is matched against what the last
        // listing returned.
        for (const AutomationExternalTemplateDescription& description : qAsConst(templates)) {
            if (description.name() == name) {
                found = description;
                return true;
            }
        }
        qCWarning(Assets::lcStore) << "SimpleAutomatioNService::triggerTemplate - could not find a template called"
                                   << name;
        // This refresh serves the list of names in the warning; the call still answers false.
        refresh();
        QStringList names;
        for (const AutomationExternalTemplateDescription& description : qAsConst(templates))
            names.append(description.name());
        qCWarning(Assets::lcStore) << "available:" << names.join(QStringLiteral(", "));
        return false;
    }

    bool trigger(const AutomationExternalTemplateDescription& description, const QVariantList& data)
    {
        const std::unique_ptr<Automation::SimpleJSONClient> client = automationClient();
        // The service's answer identifies the job it started; a null one means that none was
        // started.
        return client && !client->triggerExternalTemplate(description, data).isNull();
    }
};

SimpleAutomationService* SimpleAutomationService::instance()
{
    // Never deleted, so no destructor runs during static destruction, when the application object
    // may already be gone.
    static SimpleAutomationService* const service = new SimpleAutomationService;
    return service;
}

SimpleAutomationService::SimpleAutomationService(QObject* parent)
    : QObject(parent)
    , d(new SimpleAutomationServicePrivate)
{}

// Defined here because unique_ptr needs the complete private class to delete it.
SimpleAutomationService::~SimpleAutomationService() = default;

void SimpleAutomationService::start()
{
    if (d->started)
        return;
    d->started = true;
    // The guard above keeps this connection single; a second one would check the service twice for
    // each change.
    connect(ServiceMonitor::instance(), &ServiceMonitor::servicesChanged, d.get(),
            [this](const QUuid& host) { d->onServicesChanged(host); });
    // Services that discovery found before the connection was made send no signal for it, so the
    // first check is made by hand.
    d->check();
}

bool SimpleAutomationService::isAvailable() const
{
    return d->started && d->available;
}

QStringList SimpleAutomationService::availableTemplates(const QList<AssetEntry>& entries)
{
    return d->templateNames([&entries](const AutomationExternalTemplateDescription& description) {
        // all_of is true for an empty list, which is how no entries gives all the templates.
        return std::all_of(entries.cbegin(), entries.cend(),
                           [&](const AssetEntry& entry) { return entryFitsTemplate(entry, description); });
    });
}

QStringList SimpleAutomationService::availableTemplates()
{
    return d->templateNames(
        [](const AutomationExternalTemplateDescription& description) { return description.triggersOnMediaSpaces(); });
}

bool SimpleAutomationService::triggerTemplate(const QString& name, const QList<AssetEntry>& entries, bool withLocation)
{
    AutomationExternalTemplateDescription description;
    if (!d->templateToTrigger(name, description))
        return false;
    QVariantList data;
    for (const AssetEntry& entry : entries) {
        const Automation::ExternalTriggerRequest request = requestForEntry(entry, description, withLocation);
        // Entries that do not fit are dropped without failing the call: of three entries with two
        // fitting, one request goes out with two items.
        if (request.isValid())
            data.append(request.toJSON());
    }
    if (data.isEmpty()) {
        qCWarning(Assets::lcStore)
            << "SimpleAutomatioNService::triggerTemplate - could not find any valid inputs from supplied entries"
            << name;
        return false;
    }
    return d->trigger(description, data);
}

bool SimpleAutomationService::triggerTemplate(const QString& name, const Quarn::MediaSpaceData& mediaSpace)
{
    AutomationExternalTemplateDescription description;
    if (!d->templateToTrigger(name, description))
        return false;
    Automation::ExternalTriggerRequest request;
    request.mediaSpaceID = mediaSpace.id();
    // The request is wrapped in a list of one because trigger() takes the same form for items and
    // media spaces.
    return d->trigger(description, QVariantList{request.toJSON()});
}

void SimpleAutomationService::setRefreshIntervalMs(int intervalMs)
{
    // Takes effect at the next listing, measured against the age the stored list already has.
    d->refreshIntervalMs = intervalMs;
}

void SimpleAutomationService::onServicesChanged(const QUuid& host)
{
    d->onServicesChanged(host);
}
