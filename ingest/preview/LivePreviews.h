#pragma once

#include "playback/IngestPreviews.h"

namespace Ingest {

// The live previews of this library as the player's preview switch makes and drives them: the own
// servers' sources and the other product's feeds. A capture channel's control is not made here yet:
// createControl answers null, and the switch then shows nothing for a channel.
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
