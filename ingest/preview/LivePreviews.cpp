/*
 * Lets a caller make and drive the different live previews through plain ControlInterface
 * pointers. The create methods return a new object built with the given player and parent. The
 * setters cast back to the one class they concern and do nothing for another kind or a null
 * pointer, so the caller need not check which preview it holds.
 */
#include "ingest/preview/LivePreviews.h"

#include "ingest/control/Control.h"
#include "ingest/preview/QuarnPreview.h"
#include "ingest/preview/TobrinPreview.h"

namespace Ingest {

ControlInterface* LivePreviews::createControl(MediaPlayerWidget* player, QObject* parent)
{
    return new Control(player, parent);
}

ControlInterface* LivePreviews::createQuarnPreview(MediaPlayerWidget* player, QObject* parent)
{
    return new QuarnPreview(player, parent);
}

ControlInterface* LivePreviews::createTobrinPreview(MediaPlayerWidget* player, QObject* parent)
{
    return new TobrinPreview(player, parent);
}

void LivePreviews::setConfiguration(ControlInterface* control, Ingest::CaptureConfiguration* configuration)
{
    if (auto* channel = qobject_cast<Control*>(control))
        channel->setConfiguration(configuration);
}

void LivePreviews::setInputModule(ControlInterface* preview, Ingest::Server* server, const QUuid& sourceId)
{
    // The server and id are passed on unchecked, because nulls have a meaning there: they release
    // the input.
    if (auto* own = qobject_cast<QuarnPreview*>(preview))
        own->setInputModule(server, sourceId);
}

void LivePreviews::setPreviewDescription(ControlInterface* preview, const PreviewDescription& description)
{
    if (auto* feed = qobject_cast<TobrinPreview*>(preview))
        feed->setPreviewDescription(description);
}

} // namespace Ingest
