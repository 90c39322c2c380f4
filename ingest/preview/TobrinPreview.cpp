/*
 * Shows a feed that is described by an address and two ports, one for pictures and one for sound.
 * A new description drops the running streams, connects to both ports and hands the sockets to the
 * base class, which plays them. No greeting is sent, as the ports themselves tell the streams
 * apart.
 */
#include "ingest/preview/TobrinPreview.h"

#include "ingest/IngestLogging.h"
#include "ingest/preview/PreviewStreams.h"

#include <QtNetwork/QTcpSocket>

namespace Ingest {

class TobrinPreview::TobrinPreviewImpl : public QObject
{
public:
    explicit TobrinPreviewImpl(TobrinPreview* owner)
        : QObject(owner)
        , owner(owner)
    {
        // Port 0 stands for "no feed" and gives the first comparison defined values.
        description.ports[0] = 0;
        description.ports[1] = 0;
    }

    TobrinPreview* owner;
    PreviewDescription description;
};

TobrinPreview::TobrinPreview(MediaPlayerWidget* player, QObject* parent)
    : Display(player, parent)
    , d(new TobrinPreviewImpl(this))
{}

TobrinPreview::~TobrinPreview() = default;

void TobrinPreview::setPreviewDescription(const PreviewDescription& pd)
{
    qCDebug(lcPreview) << "TobrinPreview::setPreviewDescription: " << pd.address.toString() << pd.ports[0]
                       << pd.ports[1];
    // Returning here keeps running streams from being torn down and reconnected when the same feed
    // is set again.
    if (pd.address == d->description.address && pd.ports[0] == d->description.ports[0]
        && pd.ports[1] == d->description.ports[1]) {
        qCDebug(lcPreview) << " - no change";
        return;
    }
    reset();
    d->description = pd;
    // A null address or a port of 0 stops after the reset, which is how a feed is switched off.
    if (!pd.address.isNull() && pd.ports[0] != 0 && pd.ports[1] != 0) {
        const char* who = "TobrinPreview";
        std::unique_ptr<QTcpSocket> video = connectPreviewSocket(pd.address, pd.ports[0], who);
        std::unique_ptr<QTcpSocket> audio = connectPreviewSocket(pd.address, pd.ports[1], who);
        openStreams(std::move(video), std::move(audio));
    }
    emit stateChanged(state());
}

PreviewDescription TobrinPreview::previewDescription() const
{
    return d->description;
}

} // namespace Ingest
