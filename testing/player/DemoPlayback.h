#pragma once

#include "media/time/TimecodePeriod.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

class MediaPlayerWidget;
class Preview;
class PreviewInterface;

namespace Testing {

// The stand-in cluster's demo library played through the preview switch on a player widget, as the
// player panel plays it: the proxies served by a stand-in files service and read through the proxy
// cache, the clips as the metadata service hands out their records, and the demo sequence.
class DemoPlayback : public QObject
{
    Q_OBJECT

public:
    enum class Item { Clip, AudioClip, Sequence };

    // The preview switch filters the widget's events; the widget must outlive this.
    explicit DemoPlayback(MediaPlayerWidget* widget, QObject* parent = nullptr);
    ~DemoPlayback() override;

    // "clip", "audio" or "sequence"; false for anything else.
    static bool parseItem(const QString& name, Item* item);

    // Makes the library (once, in the build folder) and serves its files; false with the reason in *error.
    bool start(QString* error);
    // Hands the item to the preview switch: "demo-clip-01", the audio-only "demo-audio-04" or the
    // sequence "demo-sequence-01". False with the reason in *error when the library lacks it.
    bool show(Item item, QString* error);

    Preview* preview() const;
    // What plays now (the audio preview for the audio-only clip); null before show().
    PreviewInterface* currentInterface() const;
    // The timecodes of what plays, first to last frame; null before show().
    Media::TimecodePeriod period() const;

private:
    class DemoPlaybackPrivate;
    std::unique_ptr<DemoPlaybackPrivate> d;
};

} // namespace Testing
