/*
 * Answers the interchange POSTs of the metadata service with bytes computed from the route and the
 * request body, and records each call for a test to read. The route handlers share one locked
 * State with the accessors and reach it through a weak pointer. A request looks up its status,
 * builds its reply and joins the list under a single lock, so a status change falls wholly before
 * or after it.
 */
#include "testing/services/StandInInterchange.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMutexLocker>

namespace Testing {

struct StandInInterchange::State
{
    mutable QMutex lock;
    QList<Call> calls;
    QHash<QString, int> statuses;
};

StandInInterchange::StandInInterchange(StandInMetadataService& service)
    : m_state(std::make_shared<State>())
{
    for (const QString& route : routes()) {
        std::weak_ptr<State> weak = m_state;
        service.service()
            .route("POST", QStringLiteral("/interchange/") + route)
            .handle([weak, route](const StandInRequest& request) {
                // The handler does not own the state: once this object is gone, its route still
                // answers, with 503.
                const std::shared_ptr<State> state = weak.lock();
                if (!state)
                    return StandInReply(503);
                Call call;
                call.route = route;
                call.body = request.body;
                call.request = QJsonDocument::fromJson(request.body).object().toVariantMap();
                QMutexLocker locker(&state->lock);
                const int status = state->statuses.value(route, 200);
                // With another status the call is still recorded, its reply left empty.
                if (status == 200)
                    call.reply = replyBytes(route, request.body);
                state->calls.append(call);
                return StandInReply(status, call.reply, "application/octet-stream");
            });
    }
}

QList<StandInInterchange::Call> StandInInterchange::calls() const
{
    QMutexLocker locker(&m_state->lock);
    return m_state->calls;
}

void StandInInterchange::clear()
{
    QMutexLocker locker(&m_state->lock);
    m_state->calls.clear();
}

void StandInInterchange::setStatus(const QString& route, int status)
{
    QMutexLocker locker(&m_state->lock);
    m_state->statuses.insert(route, status);
}

// Depends on its arguments alone, so a test can compute the expected bytes without sending a
// request.
QByteArray StandInInterchange::replyBytes(const QString& route, const QByteArray& body)
{
    QByteArray bytes = "stand-in interchange reply\n" + route.toUtf8() + '\n'
        + QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() + '\n';
    for (int value = 0; value < 256; ++value)
        bytes.append(char(value));
    return bytes;
}

QStringList StandInInterchange::routes()
{
    return {QStringLiteral("master_clip"), QStringLiteral("sub_clip"), QStringLiteral("multicam_clip"),
            QStringLiteral("sequence"), QStringLiteral("multicam_sequence")};
}

} // namespace Testing
