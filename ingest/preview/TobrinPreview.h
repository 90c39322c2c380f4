#pragma once

#include "ingest/preview/Display.h"
#include "records/mediaspace/MountPoint.h"

namespace Ingest {

// Shows a feed of a Tobrin ingest server: its video and audio ports on the given host, read without a
// greeting. Always recording (5).
class TobrinPreview : public Display
{
    Q_OBJECT

public:
    TobrinPreview(MediaPlayerWidget* player, QObject* parent);
    ~TobrinPreview() override;

    State state() override { return Recording; }
    // The held description again changes nothing; a null address or a port 0 only resets the preview.
    void setPreviewDescription(const PreviewDescription& pd);
    PreviewDescription previewDescription() const;

    class TobrinPreviewImpl;

private:
    TobrinPreviewImpl* d;
};

} // namespace Ingest
