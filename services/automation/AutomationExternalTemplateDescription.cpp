#include "services/automation/AutomationExternalTemplateDescription.h"

#include <QtCore/QVariantMap>

class AutomationExternalTemplateDescription::AutomationExternalTemplateDescriptionPrivate : public QSharedData
{
public:
    QString name;
    QUuid id;
    QString notes;
    QStringList triggerOn;
    bool showInClients = false;
    QStringList allowedUsers;
};

AutomationExternalTemplateDescription::AutomationExternalTemplateDescription()
    : d(new AutomationExternalTemplateDescriptionPrivate)
{}

AutomationExternalTemplateDescription::AutomationExternalTemplateDescription(
    const AutomationExternalTemplateDescription& other)
    = default;

AutomationExternalTemplateDescription&
AutomationExternalTemplateDescription::operator=(const AutomationExternalTemplateDescription& other)
    = default;

AutomationExternalTemplateDescription::~AutomationExternalTemplateDescription() = default;

bool AutomationExternalTemplateDescription::fromJSON(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    d->name = map.value(QStringLiteral("name")).toString();
    d->id = QUuid(map.value(QStringLiteral("id")).toString());
    d->notes = map.value(QStringLiteral("notes")).toString();
    const QVariantList properties
        = map.value(QStringLiteral("trigger")).toMap().value(QStringLiteral("properties")).toList();
    for (const QVariant& element : properties) {
        const QVariantMap property = element.toMap();
        const QString key = property.value(QStringLiteral("key")).toString();
        const QVariant propertyValue = property.value(QStringLiteral("value"));
        if (key == QLatin1String("allowed_users"))
            d->allowedUsers = propertyValue.toStringList();
        else if (key == QLatin1String("trigger_on"))
            d->triggerOn = propertyValue.toStringList();
        else if (key == QLatin1String("show_in_clients"))
            d->showInClients = propertyValue.toBool();
    }
    return true;
}

QList<AutomationExternalTemplateDescription> AutomationExternalTemplateDescription::listFromJSON(const QVariant& value)
{
    QList<AutomationExternalTemplateDescription> templates;
    const QVariantList elements = value.type() == QVariant::List ? value.toList() : QVariantList{value};
    for (const QVariant& element : elements) {
        AutomationExternalTemplateDescription description;
        description.fromJSON(element);
        templates.append(description);
    }
    return templates;
}

QString AutomationExternalTemplateDescription::name() const
{
    return d->name;
}

QUuid AutomationExternalTemplateDescription::uuid() const
{
    return d->id;
}

QString AutomationExternalTemplateDescription::notes() const
{
    return d->notes;
}

QStringList AutomationExternalTemplateDescription::triggerOn() const
{
    return d->triggerOn;
}

bool AutomationExternalTemplateDescription::showInClients() const
{
    return d->showInClients;
}

QStringList AutomationExternalTemplateDescription::allowedUsers() const
{
    return d->allowedUsers;
}

bool AutomationExternalTemplateDescription::triggersOnCaptureMarkers() const
{
    return d->triggerOn.contains(QStringLiteral("capture_markers"));
}

bool AutomationExternalTemplateDescription::triggersOnClips() const
{
    return d->triggerOn.contains(QStringLiteral("clips"));
}

bool AutomationExternalTemplateDescription::triggersOnFiles() const
{
    return d->triggerOn.contains(QStringLiteral("files"));
}

bool AutomationExternalTemplateDescription::triggersOnImages() const
{
    return d->triggerOn.contains(QStringLiteral("images"));
}

bool AutomationExternalTemplateDescription::triggersOnLogEntries() const
{
    return d->triggerOn.contains(QStringLiteral("log_entries"));
}

bool AutomationExternalTemplateDescription::triggersOnMediaSpaces() const
{
    return d->triggerOn.contains(QStringLiteral("media_spaces"));
}

bool AutomationExternalTemplateDescription::triggersOnSequences() const
{
    return d->triggerOn.contains(QStringLiteral("sequences"));
}
