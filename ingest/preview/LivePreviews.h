#pragma once

#include "playback/IngestPreviews.h"

namespace Ingest {

// The live sources of this library as the player's preview switch makes and drives them: a capture
// channel's control, the own servers' sources and the other product's feeds.
class LivePreviews : public IngestPreviews
{
public:
    ControlInterface* createControl(MediaPlayerWidget* player, QObject* parent) override;
    ControlInterface* createQuarnPreview(MediaPlayerWidget* player, QObject* parent) override;
    ControlInterface* createTobrinPreview(MediaPlayerWidget* player, QObject* parent) override;
    void setConfiguration(ControlInterface* control, Ingest::CaptureConfiguration* configuration) override;
    void setInputModule(ControlInterface* preview, Ingest::Server* server, const QUuid& sourceId) override;
    void setPreviewDescription(ControlInterface* preview, const PreviewDescription& description) override;
};

} // namespace Ingest
