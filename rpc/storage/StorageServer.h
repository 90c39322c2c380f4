#pragma once

#include "records/mediaspace/MediaSpaceData.h"

#include <QtCore/QList>
#include <QtCore/QObject>

namespace Async {
class Op;
}

namespace Storage {

// The current user's media spaces, fetched from the admin service in the background at most once per
// five minutes. Asking never blocks: the answer is what is held (empty before the first fetch), and
// mediaSpacesChanged() announces each completed fetch. mediaSpaces() may be called from any thread;
// the object itself lives on the main thread.
class Server : public QObject
{
    Q_OBJECT

public:
    // The one server of the process, made on first use.
    static Server& instance();
    // A server of its own, for tests.
    explicit Server(QObject* parent = nullptr);
    ~Server() override;

    // The list held; starts a fetch when none was started within the last 300000 ms.
    QList<Quarn::MediaSpaceData> mediaSpaces();
    // Starts a fetch now, whatever the age of the list held (which stays until the fetch ends):
    // for when the spaces are known to have changed, or another user logged in.
    void refresh();
    // Waits for a running fetch to end and starts no more; the list held stays. The process-wide
    // server stops so at exit, before the services its fetch asks are taken down.
    void stop();

signals:
    void mediaSpacesChanged();

private:
    void startFetch();

    class ServerImpl;
    // A child of this object.
    ServerImpl* d;
};

} // namespace Storage
