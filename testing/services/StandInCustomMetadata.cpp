/*
 * Answers HTTP requests for metadata templates, field definitions, mappings and users out of one
 * in-memory State that tests can change while a client reads it. The constructor registers the
 * routes, apart from the one for users, which setUsers() adds. Each handler locks State and
 * encodes what it holds at that moment, so a setter's change shows in the next reply. Fields are
 * changed through the setters or through a PUT, and both pass numberValues() before the field is
 * stored. Methods that announce a change store it first and post the message under the same lock.
 */
#include "testing/services/StandInCustomMetadata.h"

#include "records/ingest/StringToken.h"
#include "services/messages/SystemMessage.h"
#include "services/messages/SystemMessageHandler.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMutex>

namespace Testing {

namespace {

// Indexed by the kind given to field(), whose clamp to 0..2 relies on there being three entries
// here. The "extends" query of the fields route is compared with these same texts.
const QString standInKindNames[] = {QStringLiteral("assets"), QStringLiteral("logs"), QStringLiteral("markers")};

QByteArray standInJson(const QVariant& value)
{
    return StandInMetadataService::encode(value, StandInMetadataService::Body::Json);
}

// For successful replies; refusals are built where they occur, with the quotes of their JSON
// string written by hand.
StandInReply standInJsonReply(const QVariant& value)
{
    return StandInReply{200, standInJson(value), "application/json"};
}

// The number that ends a path ("/custom_metadata_fields/7" gives 7); 0 for none.
int standInTrailingId(const QByteArray& path)
{
    const int slash = path.lastIndexOf('/');
    bool ok = false;
    // A path that ends in a slash leaves an empty text, which toInt() rejects, so it gives 0 just
    // as "/custom_metadata_fields/abc" does. A template or field with the id 0 would be found by
    // such paths.
    const int id = path.mid(slash + 1).toInt(&ok);
    return ok ? id : 0;
}

} // namespace

// Handlers take a shared pointer to this for the length of a reply, so it stays alive even if its
// owner is destroyed meanwhile. The helpers below do not lock: their callers hold the lock
// already, and a second lock of this non-recursive mutex on the same thread would block forever.
class StandInCustomMetadata::State
{
public:
    // Holds field ids rather than definitions, so a field used by two templates is changed in one
    // place. The order of fieldIds is the order in which configuration() lists the fields.
    struct Template
    {
        QVariantMap summary;
        QList<int> fieldIds;
        QVariantList groups;
    };

    mutable QMutex lock;
    QList<Template> templates;
    QMap<int, QVariantMap> fields;
    QVariantList mappings;
    QVariantList users;
    QList<QByteArray> fieldUpdates;
    // Runs on across fields and is not reset when they are replaced, so it does not hand out the
    // same number twice. In a fresh object the demo's "Tags" values get 9000 to 9002 and its
    // "Kind" values 9003 to 9005.
    int nextValueId = 9000;
    // QPointer becomes null when the handler is deleted, after which post() does nothing instead
    // of using a dangling pointer.
    QPointer<SystemMessageHandler> poster;

    // Gives -1 when no template has the id. If an id occurs twice the first entry is found, so
    // edits and removal touch that one.
    int indexOfTemplate(int id) const
    {
        for (int i = 0; i < templates.size(); ++i)
            if (templates[i].summary.value(QStringLiteral("configuration_id")).toInt() == id)
                return i;
        return -1;
    }

    // In the order of the template list, each entry once, for callers that post one message per
    // template. A field that no template lists gives an empty list and so no message.
    QList<int> templatesHolding(int fieldId) const
    {
        QList<int> ids;
        for (const Template& entry : templates)
            if (entry.fieldIds.contains(fieldId))
                ids.append(entry.summary.value(QStringLiteral("configuration_id")).toInt());
        return ids;
    }

    // Allowed values without an id get one, as the server stores them.
    void numberValues(QVariantMap& field)
    {
        // QVariant gives out copies, so the nested map and list are taken out, changed and
        // inserted again at each level; without those inserts the new ids would be lost. A field
        // that had no "allowed_values" comes out with an empty "values" list.
        QVariantMap allowed = field.value(QStringLiteral("allowed_values")).toMap();
        QVariantList values = allowed.value(QStringLiteral("values")).toList();
        for (QVariant& value : values) {
            // Values that have an id keep it. With the counter at 9003, a value holding 9000 stays
            // as it is and a new one beside it gets 9003, so a client can send back the list it
            // read with a value added.
            QVariantMap map = value.toMap();
            if (!map.contains(QStringLiteral("value_id")))
                map.insert(QStringLiteral("value_id"), nextValueId++);
            value = map;
        }
        allowed.insert(QStringLiteral("values"), values);
        field.insert(QStringLiteral("allowed_values"), allowed);
    }

    // The summary's keys stay at the top level, with "fields" and "groups" added. Ids without a
    // definition are skipped: fieldIds {1, 99} with just field 1 defined gives a list of one.
    QVariantMap configuration(const Template& entry) const
    {
        QVariantMap map = entry.summary;
        QVariantList list;
        for (int id : entry.fieldIds)
            if (fields.contains(id))
                list.append(fields.value(id));
        map.insert(QStringLiteral("fields"), list);
        map.insert(QStringLiteral("groups"), entry.groups);
        return map;
    }

    // Call with the lock held: it also keeps setPoster() from changing the poster between the test
    // and the call.
    void post(const QString& subject, int id)
    {
        // The poster lives on the thread that set it; postMessage may be called from any.
        if (poster)
            poster->postMessage(SystemMessage(subject, id));
    }
};

StandInCustomMetadata::StandInCustomMetadata(StandInMetadataService& service)
    : m_state(std::make_shared<State>())
    , m_service(service)
{
    // The service outlives this object and keeps its routes, so a shared pointer captured in them
    // would keep State alive as well. With a weak one, a request that comes after the destruction
    // gets 503.
    const std::weak_ptr<State> weak = m_state;
    StandInService& routes = service.service();
    routes.route("GET", QStringLiteral("/custom_metadata_configurations"))
        .handle([weak](const StandInRequest&) -> StandInReply {
            const std::shared_ptr<State> state = weak.lock();
            if (!state)
                return StandInReply{503, {}, {}};
            // Declared after the shared pointer so that it is destroyed first: the mutex must be
            // unlocked before the last reference to State can go. The other handlers rely on the
            // same order.
            QMutexLocker locker(&state->lock);
            QVariantList list;
            for (const State::Template& entry : qAsConst(state->templates))
                list.append(entry.summary);
            return standInJsonReply(list);
        });
    // The slash at the end keeps this prefix from matching the list route above.
    routes.routePrefix("GET", QStringLiteral("/custom_metadata_configurations/"))
        .handle([weak](const StandInRequest& request) -> StandInReply {
            const std::shared_ptr<State> state = weak.lock();
            if (!state)
                return StandInReply{503, {}, {}};
            QMutexLocker locker(&state->lock);
            const int index = state->indexOfTemplate(standInTrailingId(request.path()));
            if (index < 0)
                return StandInReply{404, "\"no such configuration\"", "application/json"};
            return standInJsonReply(state->configuration(state->templates[index]));
        });
    routes.route("GET", QStringLiteral("/custom_metadata_fields"))
        .handle([weak](const StandInRequest& request) -> StandInReply {
            const std::shared_ptr<State> state = weak.lock();
            if (!state)
                return StandInReply{503, {}, {}};
            QMutexLocker locker(&state->lock);
            // No "extends", an empty one and "all" each give all fields, in ascending order of id
            // as the map keeps them. Another text must equal the field's own exactly, so an
            // unknown kind gives an empty list with status 200, not an error.
            const QString extends = request.query().queryItemValue(QStringLiteral("extends"));
            QVariantList list;
            for (const QVariantMap& field : qAsConst(state->fields))
                if (extends.isEmpty() || extends == QLatin1String("all")
                    || field.value(QStringLiteral("extends")).toString() == extends)
                    list.append(field);
            return standInJsonReply(list);
        });
    routes.routePrefix("GET", QStringLiteral("/custom_metadata_fields/"))
        .handle([weak](const StandInRequest& request) -> StandInReply {
            const std::shared_ptr<State> state = weak.lock();
            if (!state)
                return StandInReply{503, {}, {}};
            QMutexLocker locker(&state->lock);
            const int id = standInTrailingId(request.path());
            if (!state->fields.contains(id))
                return StandInReply{404, "\"no such field\"", "application/json"};
            return standInJsonReply(state->fields.value(id));
        });
    routes.routePrefix("PUT", QStringLiteral("/custom_metadata_fields/"))
        .handle([weak](const StandInRequest& request) -> StandInReply {
            const std::shared_ptr<State> state = weak.lock();
            if (!state)
                return StandInReply{503, {}, {}};
            QMutexLocker locker(&state->lock);
            // Recorded before any check, so fieldUpdates() also shows the bodies of updates that
            // are refused below.
            state->fieldUpdates.append(request.body);
            const int id = standInTrailingId(request.path());
            const QJsonDocument body = QJsonDocument::fromJson(request.body);
            // The field is checked before the body: a malformed body sent to an unknown field
            // gives 404, not 400.
            if (!state->fields.contains(id))
                return StandInReply{404, "\"no such field\"", "application/json"};
            if (!body.isObject())
                return StandInReply{400, "\"not a JSON object\"", "application/json"};
            QVariantMap field = state->fields.value(id);
            // Merged by top-level key. Keys missing from the body keep their stored values, while
            // a sent "allowed_values" replaces the old one whole, so values sent without their ids
            // are numbered anew.
            const QVariantMap changes = body.object().toVariantMap();
            for (auto it = changes.cbegin(); it != changes.cend(); ++it)
                field.insert(it.key(), it.value());
            // Set after the merge, so that a body carrying a different id cannot make the
            // definition disagree with its key in the map.
            field.insert(QStringLiteral("custom_field_id"), id);
            state->numberValues(field);
            state->fields.insert(id, field);
            // Posted after the new definition is stored, so a client that reads the field because
            // of the message gets the changed one.
            for (int templateId : state->templatesHolding(id))
                state->post(QStringLiteral("template:changed"), templateId);
            return standInJsonReply(field);
        });
    routes.route("GET", QStringLiteral("/metadata/mappings")).handle([weak](const StandInRequest&) -> StandInReply {
        const std::shared_ptr<State> state = weak.lock();
        if (!state)
            return StandInReply{503, {}, {}};
        QMutexLocker locker(&state->lock);
        return standInJsonReply(state->mappings);
    });
}

StandInCustomMetadata::~StandInCustomMetadata() = default;

void StandInCustomMetadata::setPoster(SystemMessageHandler* poster)
{
    QMutexLocker locker(&m_state->lock);
    m_state->poster = poster;
}

// "configuration_id" is the key by which templates are found later. Callers may insert further
// keys, which are served unchanged.
QVariantMap StandInCustomMetadata::summary(int id, const QString& name, bool isDefault, bool enabled, bool isPublic)
{
    return QVariantMap{{QStringLiteral("configuration_id"), id},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("is_default"), isDefault},
                       {QStringLiteral("is_enabled"), enabled},
                       {QStringLiteral("is_public"), isPublic}};
}

// The allowed values have no "value_id" yet; they get one when the definition goes through
// setFields() or changeField(). The type "QStringList" alone makes a field multi-select, and
// "allowed_values_id" follows from the id, so field 5 gets 505. A kind out of range is clamped: -1
// gives "assets" and 7 gives "markers".
QVariantMap StandInCustomMetadata::field(int id, const QString& dbKey, const QString& name, const QString& type,
                                         int kind, const QStringList& allowedValues)
{
    QVariantList values;
    for (const QString& value : allowedValues)
        values.append(QVariantMap{{QStringLiteral("value"), value}});
    return QVariantMap{{QStringLiteral("custom_field_id"), id},
                       {QStringLiteral("db_key"), dbKey},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("type"), type},
                       {QStringLiteral("extends"), standInKindNames[qBound(0, kind, 2)]},
                       {QStringLiteral("attributes"), 0},
                       {QStringLiteral("multi_select"), type == QLatin1String("QStringList")},
                       {QStringLiteral("required_field"), false},
                       {QStringLiteral("allowed_values"),
                        QVariantMap{{QStringLiteral("allowed_values_id"), id + 500},
                                    {QStringLiteral("name"), name},
                                    {QStringLiteral("values"), values}}}};
}

void StandInCustomMetadata::setFields(const QList<QVariantMap>& fields)
{
    QMutexLocker locker(&m_state->lock);
    m_state->fields.clear();
    // Iterates by value because numberValues() edits the field; the caller's list stays without
    // ids. Of two fields with the same id the later one is kept.
    for (QVariantMap field : fields) {
        m_state->numberValues(field);
        m_state->fields.insert(field.value(QStringLiteral("custom_field_id")).toInt(), field);
    }
}

// The lists are matched by position; a summary beyond the end of fieldIds gets no fields, as
// value() then gives an empty list. Groups start out empty, so setGroups() has to come after this
// call.
void StandInCustomMetadata::setTemplates(const QList<QVariantMap>& summaries, const QList<QList<int>>& fieldIds)
{
    QMutexLocker locker(&m_state->lock);
    m_state->templates.clear();
    for (int i = 0; i < summaries.size(); ++i)
        m_state->templates.append({summaries[i], fieldIds.value(i), {}});
}

// An id that no template has is ignored.
void StandInCustomMetadata::setGroups(int templateId, const QVariantList& groups)
{
    QMutexLocker locker(&m_state->lock);
    const int index = m_state->indexOfTemplate(templateId);
    if (index >= 0)
        m_state->templates[index].groups = groups;
}

void StandInCustomMetadata::setMappings(const QVariantList& mappings)
{
    QMutexLocker locker(&m_state->lock);
    m_state->mappings = mappings;
}

void StandInCustomMetadata::setUsers(const QVariantList& users)
{
    {
        // Stored before the route is added, so its first request already finds the users. The
        // inner scope releases the lock before the service is called.
        QMutexLocker locker(&m_state->lock);
        m_state->users = users;
    }
    // Only now: without users the service answers 404 there, as before.
    const std::weak_ptr<State> weak = m_state;
    // Reads the list at the time of the request, not the one passed to this call.
    m_service.service().route("GET", QStringLiteral("/users")).handle([weak](const StandInRequest&) -> StandInReply {
        const std::shared_ptr<State> state = weak.lock();
        if (!state)
            return StandInReply{503, {}, {}};
        QMutexLocker locker(&state->lock);
        return standInJsonReply(state->users);
    });
}

// Appended at the end with no groups, and without a check that the id is new.
void StandInCustomMetadata::addTemplate(const QVariantMap& summary, const QList<int>& fieldIds)
{
    QMutexLocker locker(&m_state->lock);
    m_state->templates.append({summary, fieldIds, {}});
    m_state->post(QStringLiteral("template:added"), summary.value(QStringLiteral("configuration_id")).toInt());
}

// The definitions of the template's fields stay and are still served by the field routes. The
// message is posted whether or not a template has the id.
void StandInCustomMetadata::removeTemplate(int id)
{
    QMutexLocker locker(&m_state->lock);
    const int index = m_state->indexOfTemplate(id);
    if (index >= 0)
        m_state->templates.removeAt(index);
    m_state->post(QStringLiteral("template:removed"), id);
}

void StandInCustomMetadata::renameTemplate(int id, const QString& name)
{
    QMutexLocker locker(&m_state->lock);
    const int index = m_state->indexOfTemplate(id);
    // Both template routes build their replies from the summary, so this one insert renames it for
    // both.
    if (index >= 0)
        m_state->templates[index].summary.insert(QStringLiteral("name"), name);
    m_state->post(QStringLiteral("template:renamed"), id);
}

// Unlike a PUT, which merges, this drops any key the new definition lacks, and it leaves
// fieldUpdates() alone. A field with a new id is added; no message goes out for it until a
// template lists it.
void StandInCustomMetadata::changeField(const QVariantMap& field)
{
    QMutexLocker locker(&m_state->lock);
    QVariantMap copy = field;
    m_state->numberValues(copy);
    const int id = copy.value(QStringLiteral("custom_field_id")).toInt();
    m_state->fields.insert(id, copy);
    for (int templateId : m_state->templatesHolding(id))
        m_state->post(QStringLiteral("template:changed"), templateId);
}

// An unknown id gives an empty map.
QVariantMap StandInCustomMetadata::fieldDefinition(int id) const
{
    QMutexLocker locker(&m_state->lock);
    return m_state->fields.value(id);
}

QList<QByteArray> StandInCustomMetadata::fieldUpdates() const
{
    QMutexLocker locker(&m_state->lock);
    return m_state->fieldUpdates;
}

// Each setter called here takes the lock itself, so it must not be held around them. Earlier
// fields, templates and mappings are replaced; users are left as they were.
void StandInCustomMetadata::installDemo()
{
    // Keyed as the system keys custom values, "field_" and the field's number; the asset and log-entry
    // fields have their columns in the cluster's database (testing/sql/32-quarn-custom-demo-fields.sql).
    setFields({
        field(1, QStringLiteral("field_1"), QStringLiteral("Approved"), QStringLiteral("bool"), 0),
        field(2, QStringLiteral("field_2"), QStringLiteral("Takes"), QStringLiteral("int"), 0),
        field(3, QStringLiteral("field_3"), QStringLiteral("Rating"), QStringLiteral("double"), 0),
        field(4, QStringLiteral("field_4"), QStringLiteral("Location"), QStringLiteral("QString"), 0),
        field(5, QStringLiteral("field_5"), QStringLiteral("Tags"), QStringLiteral("QStringList"), 0,
              {QStringLiteral("Interview"), QStringLiteral("B-roll"), QStringLiteral("Archive")}),
        field(6, QStringLiteral("field_6"), QStringLiteral("Shot on"), QStringLiteral("QDateTime"), 0),
        field(7, QStringLiteral("field_7"), QStringLiteral("Note"), QStringLiteral("QString"), 1),
        field(8, QStringLiteral("field_8"), QStringLiteral("Take"), QStringLiteral("int"), 1),
        field(9, QStringLiteral("field_9"), QStringLiteral("Kind"), QStringLiteral("QString"), 2,
              {QStringLiteral("Good"), QStringLiteral("Bad"), QStringLiteral("Check")}),
        field(10, QStringLiteral("field_10"), QStringLiteral("Checked"), QStringLiteral("bool"), 2),
    });
    // Recordings need a project and a scene, and are named "<scene>_<counter>" unless renamed.
    QVariantMap demo = summary(1, QStringLiteral("Demo"), true);
    // Keys added to the summary reach the client through both the template list and the single
    // template.
    demo.insert(QStringLiteral("required_fields"), QStringList{QStringLiteral("PROJECT"), QStringLiteral("SCENE")});
    demo.insert(QStringLiteral("clip_name_format"),
                tokensToJSON({StringToken::metadata(QStringLiteral("SCENE")),
                              StringToken::fixedText(QStringLiteral("_")), StringToken::autoIncrement(1, 3)}));
    // These ids have to match the fields set above, as configuration() leaves out those it cannot
    // find.
    setTemplates({demo}, {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}});
    // The demo P2 cards' clip files are read into the scene and "Location" when their rows are shown.
    const auto fieldMapping = [](const QString& criteria, const QString& key, const QString& value) {
        // The name of the target key is a parameter because the rows differ in it: one fills a
        // fixed field, the other a custom field. The latter is given by its name "Location", not
        // by its key "field_4".
        return QVariantMap{
            {QStringLiteral("match_criteria"), criteria}, {QStringLiteral("overwrite_behaviour"), 1}, {key, value}};
    };
    setMappings(
        {QVariantMap{{QStringLiteral("metadata_mapping_id"), 1},
                     {QStringLiteral("name"), QStringLiteral("Demo P2 cards")},
                     {QStringLiteral("base_format"), QStringLiteral("ImportExportP2Device")},
                     {QStringLiteral("file_format"), QStringLiteral("xml")},
                     {QStringLiteral("enabled"), true},
                     {QStringLiteral("allow_manual_import"), true},
                     {QStringLiteral("field_mappings"),
                      QVariantList{fieldMapping(QStringLiteral("/P2Main/ClipContent/ClipMetadata/Device/ModelName"),
                                                QStringLiteral("fixed_field"), QStringLiteral("SCENE")),
                                   fieldMapping(QStringLiteral("/P2Main/ClipContent/GlobalClipID"),
                                                QStringLiteral("custom_field"), QStringLiteral("Location"))}}}});
}

} // namespace Testing
