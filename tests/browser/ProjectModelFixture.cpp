#include "ProjectModelFixture.h"

#include "browser/projects/ProjectUser.h"
#include "database/connection/Connection.h"
#include "media/time/Timecode.h"
#include "records/sequence/SequenceEntryData.h"
#include "services/messages/SystemMessage.h"
#include "services/messages/SystemMessageHandler.h"
#include "services/metadata/QuarnAPI.h"
#include "testing/peers/Peers.h"

#include <QtCore/QAbstractItemModel>
#include <QtNetwork/QHostAddress>
#include <QtTest/QTest>

namespace ProjectModelTests {

// A payload that is not a map is still recorded, but as an empty map, because toMap() yields one
// when it cannot convert.
bool MessageRecorder::handleMessage(const QString& subject, const QVariant& payload)
{
    messages.append({subject, payload.toMap()});
    return true;
}

// A missing or non-numeric key reads as 0 through toInt(), so searching for id 0 would also return
// payloads without that key. Search with ids above 0.
QList<QVariantMap> MessageRecorder::matching(const QString& subject, const QString& key, int id) const
{
    QList<QVariantMap> found;
    for (const auto& message : messages)
        if (message.first == subject && message.second.value(key).toInt() == id)
            found.append(message.second);
    return found;
}

ProjectFixture::ProjectFixture()
    : store(entries.client.standIn)
{
    // The clips the entries name load as they are asked for.
    for (int clipId = 21; clipId <= 23; ++clipId)
        entries.client.standIn.answer("GET", QStringLiteral("/clips/%1").arg(clipId),
                                      EntryListsTest::entryClipRecord(clipId, QStringLiteral("News")).toJSON(),
                                      Testing::StandInMetadataService::Body::QVariant);
    QVariantMap project{{QStringLiteral("name"), QStringLiteral("Demo")},
                        {QStringLiteral("owner_name"), QStringLiteral("ann")},
                        {QStringLiteral("is_public"), true}};
    projectId = store.addRecord(QStringLiteral("projects"), project);
    // Reads projectId through this when called, so the project record has to be added first;
    // otherwise the folders would carry -1 as their project.
    const auto folder = [this](const QString& name) {
        return store.addRecord(QStringLiteral("project_folders"),
                               {{QStringLiteral("name"), name},
                                {QStringLiteral("project_id"), projectId},
                                {QStringLiteral("parent_folder_id"), -1}});
    };
    zetaId = folder(QStringLiteral("Zeta"));
    emptyId = folder(QStringLiteral("Empty"));
    const Media::Timecode in = EntryListsTest::entryTc(10, 0, 0, 0);
    const Media::Timecode out = EntryListsTest::entryTc(10, 0, 4, 0);
    const auto projectClip = [&](int clipId, const QString& name) {
        return store.addRecord(
            QStringLiteral("project_clips"),
            Quarn::ProjectClipEntryData(clipId, in, out, name, QString(), QString()).toJSON().toMap());
    };
    clipEntryClipId = projectClip(21, QStringLiteral("Clip A"));
    clipEntryId = addEntry({{QStringLiteral("project_clip_id"), clipEntryClipId}, {QStringLiteral("clip_id"), 21}});
    // The owner goes into both the sequence record and its project entry, so the two agree. An
    // empty owner gives owner_id -1 and no owner_name; "bob" gives his id from the store's user
    // table plus the name.
    const auto sequence = [&](const QString& name, const QString& owner) {
        QVariantMap ownerFields{{QStringLiteral("owner_id"), -1}};
        if (!owner.isEmpty())
            ownerFields
                = {{QStringLiteral("owner_id"), Testing::StandInProjectStore::projectStoreUserIds().value(owner)},
                   {QStringLiteral("owner_name"), owner}};
        QVariantMap record = ownerFields;
        record.insert(QStringLiteral("name"), name);
        record.insert(QStringLiteral("project_id"), projectId);
        const int id = store.addRecord(QStringLiteral("sequences"), record);
        ownerFields.insert(QStringLiteral("sequence_id"), id);
        addEntry(ownerFields);
        return id;
    };
    freeSequenceId = sequence(QStringLiteral("Seq Free"), QString());
    mineSequenceId = sequence(QStringLiteral("Seq Mine"), QStringLiteral("ann"));
    bobSequenceId = sequence(QStringLiteral("Seq Bob"), QStringLiteral("bob"));
    const int inner = projectClip(22, QStringLiteral("Inner clip"));
    // The parent given here replaces the -1 that addEntry() would fill in, which puts this entry
    // inside Zeta.
    innerEntryId = addEntry({{QStringLiteral("project_clip_id"), inner},
                             {QStringLiteral("clip_id"), 22},
                             {QStringLiteral("parent_folder_id"), zetaId}});
}

// Members are destroyed in reverse order of declaration, so both recorders go before link.
// Unregistering them here keeps the link's two ends from holding pointers to destroyed handlers.
ProjectFixture::~ProjectFixture()
{
    if (link) {
        link->poster()->removeHandler(&heard);
        link->listener()->removeHandler(&fromServer);
    }
}

// Starts from a row at the project's top and lets the given fields overwrite it, since insert()
// replaces the value of an existing key. Fields without parent_folder_id keep -1.
int ProjectFixture::addEntry(const QVariantMap& fields)
{
    QVariantMap row{{QStringLiteral("project_id"), projectId}, {QStringLiteral("parent_folder_id"), -1}};
    for (auto field = fields.cbegin(); field != fields.cend(); ++field)
        row.insert(field.key(), field.value());
    return store.addRecord(QStringLiteral("project_entries"), row);
}

bool ProjectFixture::ready(bool needBroker)
{
    const Testing::PeerAddress database = Testing::Peers::mysql();
    if (!database.isValid())
        return false;
    // The lock owners' ids come from the admin schema.
    Database::Connection* connection = Database::Connection::keepAlive(QStringLiteral("admin"));
    connection->setHost(QHostAddress(database.host));
    connection->setPort(database.port);
    connection->setUser(database.user);
    connection->setPassword(database.password);
    Browser::ProjectUser::forgetCurrentId();
    if (!needBroker)
        return true;
    const Testing::PeerAddress broker = Testing::Peers::amqp();
    if (!broker.isValid())
        return false;
    link = std::make_unique<Testing::BrokerLink>(broker);
    store.setPoster(link->poster());
    link->poster()->addHandler(&heard);
    link->listener()->addHandler(&fromServer);
    // The recorder's end must be bound as well before the model posts anything.
    if (!link->waitUntilBoundBothWays())
        return false;
    // Whatever was recorded while the bindings were being awaited is dropped, so tests see only
    // messages that arrive after this point.
    heard.messages.clear();
    fromServer.messages.clear();
    return true;
}

// The user's projects are filtered down to the fixture's own, so others in the store do not add
// top-level rows. The link keeps ownership of the listener.
std::unique_ptr<ProjectModel> ProjectFixture::makeModel()
{
    QList<Quarn::ProjectData> projects;
    for (const Quarn::ProjectData& project : QuarnAPI::client()->getProjects(QStringLiteral("ann"), false))
        if (project.projectID() == projectId)
            projects.append(project);
    return std::make_unique<ProjectModel>(projects, link ? link->listener() : nullptr);
}

// Searches direct children only, and the first of several equal names wins. Check the result
// before using it as a parent, since an invalid index stands for the model's root.
QModelIndex ProjectFixture::row(const ProjectModel& model, const QModelIndex& parent, const QString& name)
{
    for (int r = 0; r < model.rowCount(parent); ++r) {
        const QModelIndex index = model.index(r, 0, parent);
        if (index.data().toString() == name)
            return index;
    }
    return QModelIndex();
}

QStringList ProjectFixture::names(const ProjectModel& model, const QModelIndex& parent)
{
    QStringList found;
    for (int r = 0; r < model.rowCount(parent); ++r)
        found << model.index(r, 0, parent).data().toString();
    return found;
}

// Needs the link, so call it only after ready(true) has succeeded; without a link this
// dereferences null. It posts on the same end as the store, so the model's listener receives it
// like the store's own messages.
void ProjectFixture::postAsServer(const QString& subject, const QVariant& payload)
{
    link->poster()->postMessage(SystemMessage(subject, payload));
}

} // namespace ProjectModelTests
