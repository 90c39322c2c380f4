#pragma once

#include "assets/custom/CustomConfiguration.h"
#include "records/custom/CustomMetaDataFieldData.h"
#include "records/mapping/MetadataMapping.h"
#include "services/metadata/MetadataJSONClient.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QString>

class SystemMessageHandler;

// The registry of custom metadata: the template (custom-metadata configuration) current for this
// client, the summaries of every template the server offers, every custom field definition and the
// sidecar mappings a user may apply by hand. It follows the "template:*" and "metadata:mapping:*"
// system messages. Main thread; every fetch blocks it.
class CustomUI : public QObject
{
    Q_OBJECT

public:
    class CustomUIImpl;

    // The process-wide registry, made on first call (it fetches the summaries, the current template,
    // the field definitions and the mappings) and registered with the dispatcher of
    // "quarn_system_messages"; lives until the process ends.
    static CustomUI* instance();

    // A registry of its own that listens to the given dispatcher, none for null; construction fetches
    // as instance() does. The process uses instance(); tests make their own.
    explicit CustomUI(SystemMessageHandler* dispatcher, QObject* parent = nullptr);
    ~CustomUI() override;

    // The current template; the empty configuration (not valid) when there is none.
    const Quarn::CustomConfiguration& currentConfiguration() const;
    // The same template, for those that change it in place (the ingest channels advance its clip-name
    // counters); nothing is sent to the server or announced.
    Quarn::CustomConfiguration& editableConfiguration();
    // Makes the template current (0 or less: none), fetches the field definitions again and stores the
    // id in the setting "template". The id already current does nothing at all. Emits nothing: the
    // undoable template change announces it.
    void setCurrentTemplate(int id);
    // The template summaries in the server's order.
    QList<CustomMetaDataConfigurationBasicDetails> templates() const;
    // Every custom field definition of the server, of every record kind.
    const QList<Quarn::CustomMetaDataFieldData>& allFields() const;
    // The current template's fields of a record kind (0 assets, 1 log entries, 2 markers) by db_key to
    // display name; a later field of the same key wins.
    QMap<QString, QString> fieldNames(int kind) const;
    // The enabled mappings that allow manual import.
    const QList<Quarn::MetadataMapping>& mappings() const;
    // The first kept mapping of the base format; false and a default mapping when none has it.
    QPair<bool, Quarn::MetadataMapping> mappingForBaseFormat(int baseFormat) const;
    // Sends each definition's allowed values to the server (only those that changed go), then reloads
    // the current template and the field definitions.
    void updateFields(const QList<Quarn::CustomMetaDataFieldData>& fields);

signals:
    // The set of templates, or a template's name, default, enabled or public flag changed.
    void templatesChanged();

private:
    friend class CustomUIImpl;
    CustomUIImpl* d;
};
