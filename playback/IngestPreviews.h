#pragma once

#include <QtCore/QUuid>

#include <memory>

class ControlInterface;
class MediaPlayerWidget;
class QObject;
struct PreviewDescription;

namespace Ingest {
class CaptureConfiguration;
class Server;
} // namespace Ingest

// The live sources of the ingest library as the preview switch drives them: the control of a capture
// channel, the preview of an own ingest server's source and that of the other ingest-server product.
// The ingest library sits above playback, so start-up installs its implementation here.
class IngestPreviews
{
public:
    virtual ~IngestPreviews() = default;

    // Each made once per preview switch, owned by `parent`.
    virtual ControlInterface* createControl(MediaPlayerWidget* player, QObject* parent) = 0;
    virtual ControlInterface* createQuarnPreview(MediaPlayerWidget* player, QObject* parent) = 0;
    virtual ControlInterface* createTobrinPreview(MediaPlayerWidget* player, QObject* parent) = 0;

    // A null configuration releases the channel.
    virtual void setConfiguration(ControlInterface* control, Ingest::CaptureConfiguration* configuration) = 0;
    // No server and a null id release the source.
    virtual void setInputModule(ControlInterface* preview, Ingest::Server* server, const QUuid& sourceId) = 0;
    // A null address releases both streams.
    virtual void setPreviewDescription(ControlInterface* preview, const PreviewDescription& description) = 0;

    // Null until start-up installs one; without it the ingest kinds show nothing.
    static IngestPreviews* installed();
    static void install(std::unique_ptr<IngestPreviews> previews);
};
