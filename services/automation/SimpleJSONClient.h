#pragma once

#include "services/automation/AutomationExternalTemplateDescription.h"
#include "services/json/QuarnJSONClient.h"

#include <QtCore/QUuid>
#include <QtCore/QVariant>

namespace Automation {

// The client of the automation service: its external templates, whether it answers, and starting one
// template on given material. Each request leaves its outcome in the calling thread's last error.
class SimpleJSONClient : public Quarn::JSONClient
{
public:
    // A null address leaves the choice to service discovery.
    SimpleJSONClient(const QHostAddress& address, const QString& user, const QString& password);
    ~SimpleJSONClient() override;

    // GET "/templates/external"; an empty list when the request failed.
    QList<AutomationExternalTemplateDescription> getExternalTemplates();
    // GET "/version"; the reply is not read.
    bool checkVersion();
    // PUT "/templates/external/<id>/trigger" with the data as JSON (a null data value sends no body);
    // the job's uuid from the reply, null when the request failed or the reply held none.
    QUuid triggerExternalTemplate(const AutomationExternalTemplateDescription& description, const QVariant& data);
};

} // namespace Automation
