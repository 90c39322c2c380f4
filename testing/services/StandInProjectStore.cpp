#include "testing/services/StandInProjectStore.h"

#include "services/messages/SystemMessage.h"
#include "services/messages/SystemMessageHandler.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QMutex>
#include <QtCore/QPointer>
#include <QtCore/QUuid>

namespace Testing {

class StandInProjectStore::State
{
public:
    struct Table
    {
        QString idKey;
        QString uuidKey;
        QMap<int, QVariantMap> rows;
        int nextId = 1;
    };

    mutable QMutex lock;
    QMap<QString, Table> tables;
    QMap<int, QByteArray> sequenceAaf;
    QMap<QByteArray, QPair<QByteArray, QStringList>> parseResults;
    QPointer<SystemMessageHandler> poster;
};

namespace {

using ProjectStoreWeak = std::weak_ptr<StandInProjectStore::State>;

int projectStoreId(const QByteArray& text)
{
    bool ok = false;
    const int id = text.toInt(&ok);
    return ok && id > 0 ? id : 0;
}

StandInReply projectStoreJson(const QVariant& value, int status = 200)
{
    return StandInReply{status, StandInMetadataService::encode(value, StandInMetadataService::Body::Json),
                        "application/json"};
}

StandInReply projectStoreError(int status, const char* text)
{
    return StandInReply{status, QByteArray("\"") + text + '"', "application/json"};
}

void installProjectStoreTable(StandInService& routes, const ProjectStoreWeak& weak, const QString& name,
                              bool answerRecord)
{
    const QString path = QLatin1Char('/') + name;
    routes.route("POST", path).handle([weak, name, answerRecord](const StandInRequest& request) -> StandInReply {
        const auto state = weak.lock();
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(request.body, &error);
        if (!state || error.error != QJsonParseError::NoError || !document.isObject())
            return projectStoreError(400, "malformed body");
        QVariantMap row = document.object().toVariantMap();
        QMutexLocker locker(&state->lock);
        StandInProjectStore::State::Table& table = state->tables[name];
        const int id = table.nextId++;
        row.insert(table.idKey, id);
        row.insert(table.uuidKey, QUuid::createUuid().toString(QUuid::WithoutBraces));
        row.insert(QStringLiteral("created_date"),
                   QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")));
        table.rows.insert(id, row);
        return answerRecord ? projectStoreJson(row) : projectStoreJson(id);
    });
    routes.routePrefix("GET", path + QLatin1Char('/')).handle([weak, name](const StandInRequest& request) {
        const auto state = weak.lock();
        const QList<QByteArray> parts = request.path().split('/');
        if (!state || parts.size() != 3)
            return projectStoreError(404, "not found");
        const int id = projectStoreId(parts.at(2));
        QMutexLocker locker(&state->lock);
        const StandInProjectStore::State::Table& table = state->tables[name];
        if (!table.rows.contains(id))
            return projectStoreError(404, "not found");
        return projectStoreJson(table.rows.value(id));
    });
}

} // namespace

StandInProjectStore::StandInProjectStore(StandInMetadataService& service)
    : m_state(std::make_shared<State>())
{
    const QList<QPair<QString, QString>> tables{{QStringLiteral("project_folders"), QStringLiteral("project_folder")},
                                                {QStringLiteral("sequences"), QStringLiteral("sequence")},
                                                {QStringLiteral("sequence_entries"), QStringLiteral("sequence_entry")},
                                                {QStringLiteral("project_clips"), QStringLiteral("project_clip")},
                                                {QStringLiteral("project_entries"), QStringLiteral("project_entry")}};
    StandInService& routes = service.service();
    const ProjectStoreWeak weak = m_state;
    for (const auto& table : tables) {
        m_state->tables.insert(
            table.first,
            State::Table{table.second + QStringLiteral("_id"), table.second + QStringLiteral("_uuid"), {}, 1});
        installProjectStoreTable(routes, weak, table.first, table.first == QLatin1String("sequences"));
    }

    routes.routePrefix("PUT", QStringLiteral("/sequences/")).handle([weak](const StandInRequest& request) {
        const auto state = weak.lock();
        const QList<QByteArray> parts = request.path().split('/');
        if (!state || parts.size() != 4 || parts.at(3) != "aaf")
            return projectStoreError(404, "not found");
        const int id = projectStoreId(parts.at(2));
        QMutexLocker locker(&state->lock);
        State::Table& sequences = state->tables[QStringLiteral("sequences")];
        if (!sequences.rows.contains(id))
            return projectStoreError(404, "not found");
        state->sequenceAaf.insert(id, request.body);
        sequences.rows[id].insert(QStringLiteral("aaf"), QStringLiteral("sequence_%1.aaf").arg(id));
        return projectStoreJson(QVariantMap{{QStringLiteral("sequence_id"), id}});
    });

    // The reply waits a little so that the progress reaches its listeners first.
    routes.route("GET", QStringLiteral("/aaf/")).delay(300).handle([weak](const StandInRequest& request) {
        const auto state = weak.lock();
        if (!state)
            return projectStoreError(503, "gone");
        const QByteArray digest = QCryptographicHash::hash(request.body, QCryptographicHash::Sha256);
        QPair<QByteArray, QStringList> result;
        QPointer<SystemMessageHandler> poster;
        {
            QMutexLocker locker(&state->lock);
            if (!state->parseResults.contains(digest))
                return projectStoreError(400, "not an AAF file");
            result = state->parseResults.value(digest);
            poster = state->poster;
        }
        if (poster) {
            for (const QString& progress : qAsConst(result.second))
                poster->postMessage(SystemMessage(QStringLiteral("aaf:import"), progress));
        }
        return StandInReply{200, result.first, "application/json"};
    });
}

StandInProjectStore::~StandInProjectStore() = default;

void StandInProjectStore::setPoster(SystemMessageHandler* poster)
{
    QMutexLocker locker(&m_state->lock);
    m_state->poster = poster;
}

void StandInProjectStore::addParseResult(const QByteArray& aafBytes, const QByteArray& replyJson,
                                         const QStringList& progress)
{
    QMutexLocker locker(&m_state->lock);
    m_state->parseResults.insert(QCryptographicHash::hash(aafBytes, QCryptographicHash::Sha256),
                                 qMakePair(replyJson, progress));
}

QString StandInProjectStore::installDemo(const QString& folder)
{
    const QString path = folder + QStringLiteral("/demo-import.aaf");
    const QByteArray bytes("Demo AAF file of the stand-in cluster: its parse result names the demo clips.\n");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    QVariantList mobs;
    QVariantList components;
    const QStringList names{QStringLiteral("demo-clip-01"), QStringLiteral("demo-clip-02"),
                            QStringLiteral("demo-clip-03"), QStringLiteral("demo-clip-lost")};
    for (int i = 0; i < names.size(); ++i) {
        const QString mobId = QStringLiteral("demo-file-mob-%1").arg(i + 1);
        mobs.append(
            QVariantMap{{QStringLiteral("mobid"), mobId},
                        {QStringLiteral("sourcemobid"), QStringLiteral("demo-source-mob-%1").arg(i + 1)},
                        {QStringLiteral("name"), QString(names.at(i) + QStringLiteral(".mov"))},
                        {QStringLiteral("metadata"), QVariantMap{{QStringLiteral("Scene"), QString::number(i + 1)}}},
                        {QStringLiteral("tracks"),
                         QVariantList{QVariantMap{{QStringLiteral("locators"),
                                                   QVariantList{QStringLiteral("/media/%1.mov").arg(names.at(i))}}}}}});
        components.append(QVariantMap{{QStringLiteral("clip"), mobId},
                                      {QStringLiteral("starttime"), 25 * i},
                                      {QStringLiteral("length"), 50},
                                      {QStringLiteral("name"), names.at(i)}});
    }
    const QVariantMap reply{
        {QStringLiteral("editrate"), QStringLiteral("25/1")},
        {QStringLiteral("clips"), mobs},
        {QStringLiteral("markers"),
         QVariantMap{{QStringLiteral("demo"),
                      QVariantList{QVariantMap{{QStringLiteral("position"), 60},
                                               {QStringLiteral("name"), QStringLiteral("Demo marker")},
                                               {QStringLiteral("color"), QStringLiteral("red")}}}}}},
        {QStringLiteral("sequences"),
         QVariantMap{{QStringLiteral("demo"),
                      QVariantMap{{QStringLiteral("name"), QStringLiteral("Demo AAF Sequence")},
                                  {QStringLiteral("sequencecomponents"),
                                   QVariantList{QVariantMap{{QStringLiteral("clips"), components}}}}}}}}};
    addParseResult(bytes, StandInMetadataService::encode(reply, StandInMetadataService::Body::Json));
    return path;
}

QList<QVariantMap> StandInProjectStore::records(const QString& table) const
{
    QMutexLocker locker(&m_state->lock);
    return m_state->tables.value(table).rows.values();
}

QByteArray StandInProjectStore::sequenceAaf(int sequenceId) const
{
    QMutexLocker locker(&m_state->lock);
    return m_state->sequenceAaf.value(sequenceId);
}

} // namespace Testing
