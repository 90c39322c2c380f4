#pragma once

#include "testing/services/StandInMetadataService.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMutex>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <memory>

namespace Testing {

// The five interchange routes of the metadata service: POST "/interchange/master_clip", "sub_clip",
// "multicam_clip", "sequence" and "multicam_sequence". Each keeps the JSON request and answers bytes
// of its own (a text header naming the route and the request's digest, then every byte value), so
// that a test can compare what landed in a file with what was sent. Not AAF: nothing here reads it.
class StandInInterchange
{
public:
    struct Call
    {
        // The route's last part, "master_clip" ... "multicam_sequence".
        QString route;
        QByteArray body;
        QVariantMap request;
        QByteArray reply;
    };

    // Installs the routes on the service; the object must outlive its requests.
    explicit StandInInterchange(StandInMetadataService& service);

    // The calls in the order received. Any thread.
    QList<Call> calls() const;
    void clear();
    // The route answers this status with an empty body from now on (200 restores the bytes).
    void setStatus(const QString& route, int status);

    // The bytes a route answers to a body.
    static QByteArray replyBytes(const QString& route, const QByteArray& body);
    static QStringList routes();

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace Testing
