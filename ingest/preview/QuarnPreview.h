#pragma once

#include "ingest/preview/Display.h"

#include <QtCore/QUuid>

namespace Ingest {

class Server;

// Shows an input module of one of the system's own ingest servers, without controlling it: an output
// module of the plug-in "rawsocket" is made for a fresh connection id, both streams are opened with a
// greeting naming it, then the input is connected to it. Recording (5) while the server reports a
// running job with the input among its sources, else closed (0). Losing the server's connection drops
// the streams; regaining it makes them anew.
class QuarnPreview : public Display
{
    Q_OBJECT

public:
    QuarnPreview(MediaPlayerWidget* player, QObject* parent);
    ~QuarnPreview() override;

    State state() override;
    // A null server and id release the input; the same server with another input re-points the
    // existing output module.
    void setInputModule(Ingest::Server* server, QUuid inputModule);

    // The stream pair, null when there is no output module.
    QUuid outputModuleId() const;
    QUuid connectionId() const;

    class QuarnPreviewImpl;

private:
    void createStores();

    QuarnPreviewImpl* d;
};

} // namespace Ingest
