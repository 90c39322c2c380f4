#pragma once

#include "testing/services/StandInMetadataService.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QVariantMap>

#include <memory>

class SystemMessageHandler;

namespace Testing {

// The custom-metadata side of the stand-in metadata service, kept as state: templates (summaries and
// the ids of their fields), field definitions, sidecar mappings and users, answered on the routes the
// client reads them from. A PUT of a field changes it as the server would (new allowed values get ids)
// and announces "template:changed" for every template holding it. Changes made through this class
// post their template messages too, when a poster is set. Any thread.
class StandInCustomMetadata
{
public:
    // Installs the routes on the service, which must outlive this.
    explicit StandInCustomMetadata(StandInMetadataService& service);
    ~StandInCustomMetadata();
    StandInCustomMetadata(const StandInCustomMetadata&) = delete;
    StandInCustomMetadata& operator=(const StandInCustomMetadata&) = delete;

    // The dispatcher that posts the template messages on the broker; none (the default) posts nothing.
    void setPoster(SystemMessageHandler* poster);

    // A template summary in the service's JSON form.
    static QVariantMap summary(int id, const QString& name, bool isDefault, bool enabled = true, bool isPublic = true);
    // A field definition in the service's JSON form; kind 0 assets, 1 log entries, 2 markers.
    static QVariantMap field(int id, const QString& dbKey, const QString& name, const QString& type, int kind,
                             const QStringList& allowedValues = {});

    // Replaces everything silently (no messages).
    void setFields(const QList<QVariantMap>& fields);
    void setTemplates(const QList<QVariantMap>& summaries, const QList<QList<int>>& fieldIds);
    // The UI groups of a template already set, in the service's JSON form.
    void setGroups(int templateId, const QVariantList& groups);
    void setMappings(const QVariantList& mappings);
    // Also makes the service answer GET "/users" with them.
    void setUsers(const QVariantList& users);

    // Changes that the server announces.
    void addTemplate(const QVariantMap& summary, const QList<int>& fieldIds);
    void removeTemplate(int id);
    void renameTemplate(int id, const QString& name);
    // Replaces a field's definition; every template holding it changed.
    void changeField(const QVariantMap& field);

    QVariantMap fieldDefinition(int id) const;
    // The bodies of the field updates received, in order.
    QList<QByteArray> fieldUpdates() const;

    // The demo template of the local cluster: asset, log-entry and marker fields of several types; and
    // a mapping that reads the demo P2 cards' clip files.
    void installDemo();

private:
    class State;
    std::shared_ptr<State> m_state;
    StandInMetadataService& m_service;
};

} // namespace Testing
