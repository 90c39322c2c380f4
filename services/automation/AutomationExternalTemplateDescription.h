#pragma once

#include <QtCore/QList>
#include <QtCore/QSharedDataPointer>
#include <QtCore/QStringList>
#include <QtCore/QUuid>
#include <QtCore/QVariant>

// One template of the automation service that users may start by hand: its name, id and notes, and
// from its trigger's properties the kinds of material it accepts, whether clients show it and who may
// start it.
class AutomationExternalTemplateDescription
{
public:
    AutomationExternalTemplateDescription();
    AutomationExternalTemplateDescription(const AutomationExternalTemplateDescription& other);
    AutomationExternalTemplateDescription& operator=(const AutomationExternalTemplateDescription& other);
    virtual ~AutomationExternalTemplateDescription();

    // Never refuses: missing or wrong-typed keys give empty values. Always true.
    bool fromJSON(const QVariant& value);
    // A JSON array gives one template per element, in order; any other value is read as one template.
    static QList<AutomationExternalTemplateDescription> listFromJSON(const QVariant& value);

    QString name() const;
    QUuid uuid() const;
    QString notes() const;
    // The trigger kinds ("clips", "sequences", ...), as the service listed them.
    QStringList triggerOn() const;
    bool showInClients() const;
    QStringList allowedUsers() const;

    // Each: the trigger kinds hold that exact text.
    bool triggersOnCaptureMarkers() const;
    bool triggersOnClips() const;
    bool triggersOnFiles() const;
    bool triggersOnImages() const;
    bool triggersOnLogEntries() const;
    bool triggersOnMediaSpaces() const;
    bool triggersOnSequences() const;

private:
    class AutomationExternalTemplateDescriptionPrivate;
    QSharedDataPointer<AutomationExternalTemplateDescriptionPrivate> d;
};
