#include "testing/player/DemoPlayback.h"

#include "assets/clip/Clip.h"
#include "assets/sequence/Sequence.h"
#include "playback/MediaPlayerWidget.h"
#include "playback/Preview.h"
#include "playback/cache/ProxyFileCache.h"
#include "records/clip/ClipData.h"
#include "testing/cluster/DemoLibrary.h"
#include "testing/services/ServicePlacement.h"
#include "testing/services/StandInFilesService.h"

#include <QtCore/QFileInfo>

#include <optional>

namespace Testing {

namespace {

// These names must match the library's. A missing sequence is already reported by start(), a
// missing clip only by show().
const QString demoClipName = QStringLiteral("demo-clip-01");
const QString demoAudioName = QStringLiteral("demo-audio-04");
const QString demoSequenceName = QStringLiteral("demo-sequence-01");

} // namespace

class DemoPlayback::DemoPlaybackPrivate
{
public:
    MediaPlayerWidget* widget = nullptr;
    QString folder;
    std::unique_ptr<StandInFilesService> files;
    std::optional<ServicePlacement> filesPlacement;
    // Declared after the files service, so it is destroyed before it.
    std::unique_ptr<ProxyFileCache> cache;
    Preview* preview = nullptr;
    QHash<QString, Quarn::ClipPtr> clips;
    Quarn::SequencePtr sequence;
    Media::TimecodePeriod period;

    // Null for an unknown name, and for every name before start() has filled the table.
    Quarn::ClipPtr clip(const QString& name) const { return clips.value(name); }
};

DemoPlayback::DemoPlayback(MediaPlayerWidget* widget, QObject* parent)
    : QObject(parent)
    , d(new DemoPlaybackPrivate)
{
    d->widget = widget;
    // This object is the parent, yet the destructor deletes the preview itself: QObject deletes
    // children only after the members, the cache and server among them, are gone.
    d->preview = new Preview(widget, this);
}

DemoPlayback::~DemoPlayback()
{
    // The sources let go of the proxies before the cache and the server go.
    delete d->preview;
    // From here on currentInterface() answers null instead of following a deleted preview.
    d->preview = nullptr;
    // Ends the placement while the server it points to still exists; the cache and then the server
    // follow with the private data.
    d->filesPlacement.reset();
}

// Leaves *item untouched when the name is unknown.
bool DemoPlayback::parseItem(const QString& name, Item* item)
{
    if (name == QLatin1String("clip"))
        *item = Item::Clip;
    else if (name == QLatin1String("audio"))
        *item = Item::AudioClip;
    else if (name == QLatin1String("sequence"))
        *item = Item::Sequence;
    else
        return false;
    return true;
}

// Fills the clips first, then the sequence made of them, and starts serving only when both are
// complete. Each early return leaves a reason in *error, so the pointer must not be null.
bool DemoPlayback::start(QString* error)
{
    d->folder = DemoLibrary::folder(error);
    if (d->folder.isEmpty())
        return false;
    QString listError;
    const QList<DemoLibrary::Item> items = DemoLibrary::items(d->folder, &listError);
    if (items.isEmpty()) {
        *error = QStringLiteral("The demo library lists nothing: %1").arg(listError);
        return false;
    }
    // The rows the cluster's database would give them; this window reads no database.
    DemoLibrary::Rows rows;
    rows.mediaSpaceId = 1;
    int next = 100;
    // Each item takes the next number, and each kind of id has its own offset. The first item gets
    // clip 101, asset 1101, file 2101, location 3101 and capture 4101. The ranges stay apart for
    // up to 1000 items.
    for (const DemoLibrary::Item& item : items) {
        ++next;
        rows.clipIds.insert(item.name, next);
        rows.assetIds.insert(item.name, next + 1000);
        rows.fileIds.insert(item.name, next + 2000);
        rows.locationIds.insert(item.name, next + 3000);
        rows.captureIds.insert(item.name, next + 4000);
    }
    QHash<QString, QString> proxies;
    // Only the file name is kept, without its folder: "/demo/files/a.mp4" becomes "a.mp4".
    for (const DemoLibrary::Item& item : items)
        proxies.insert(item.name, QFileInfo(item.proxy).fileName());
    // The record is a copy, as the loop changes it. A clip without a proxy in the list is still
    // stored, just with no proxy set.
    for (Quarn::ClipData record : DemoLibrary::clipRecords(d->folder, rows)) {
        const QString name = record.metadata().clipName();
        const QString proxy = proxies.value(name);
        if (!proxy.isEmpty())
            record.setProxy(record.clipID() + 5000, proxy, Quarn::ClipData::StreamingProxy);
        record.clearSetFields();
        d->clips.insert(name, Quarn::Clip::clipForRecord(record));
    }

    const QList<DemoLibrary::SequenceEntry> entries = DemoLibrary::sequence(demoSequenceName);
    if (entries.isEmpty()) {
        *error = QStringLiteral("The demo library has no sequence %1").arg(demoSequenceName);
        return false;
    }
    d->sequence = Quarn::SequencePtr(new Quarn::Sequence(QList<Quarn::ClipPtr>(), Quarn::Sequence::StoredSequence));
    for (const DemoLibrary::SequenceEntry& entry : entries) {
        const Quarn::ClipPtr clip = d->clip(entry.clip);
        if (!clip) {
            *error = QStringLiteral("The demo sequence names %1, which the library lacks").arg(entry.clip);
            return false;
        }
        // The entry's in and out count frames from the clip's first frame, so they are added to
        // its start. For a clip from 10:00:00:00 at 25 frames a second, an in of 50 gives 900000 +
        // 50 frames, or 10:00:02:00.
        const Media::Timecode start = clip->startTimecode();
        const Media::FrameRate rate = start.frameRate();
        d->sequence->addEntry(clip, Media::Timecode::fromFrameCount(start.toFrameCount() + entry.in, rate),
                              Media::Timecode::fromFrameCount(start.toFrameCount() + entry.out, rate), -1);
    }

    d->files = std::make_unique<StandInFilesService>(d->folder + QStringLiteral("/files"));
    // Needs the port of the running service, so the service is created first.
    d->filesPlacement.emplace(Quarn::Service::FilesHttp, d->files->port(), ServicePlacement::Scheme::ClientsOwn);
    d->cache = std::make_unique<ProxyFileCache>();
    return true;
}

// On failure the preview and the period keep the item shown before.
bool DemoPlayback::show(Item item, QString* error)
{
    if (item == Item::Sequence) {
        if (!d->sequence) {
            *error = QStringLiteral("The demo library has not been started");
            return false;
        }
        // Set before the preview gets the sequence, so code that reacts to the switch and asks for
        // period() already sees the new item's.
        d->period = Media::TimecodePeriod(d->sequence->startTimecode(), d->sequence->endTimecode());
        d->preview->setPlaybackSequence(d->sequence);
        return true;
    }
    const QString name = item == Item::Clip ? demoClipName : demoAudioName;
    const Quarn::ClipPtr clip = d->clip(name);
    if (!clip) {
        *error = QStringLiteral("The demo library has no clip %1").arg(name);
        return false;
    }
    d->period = clip->timecodePeriod();
    d->preview->setPlaybackClip(clip);
    return true;
}

Preview* DemoPlayback::preview() const
{
    return d->preview;
}

PreviewInterface* DemoPlayback::currentInterface() const
{
    return d->preview ? d->preview->currentInterface() : nullptr;
}

Media::TimecodePeriod DemoPlayback::period() const
{
    return d->period;
}

} // namespace Testing

#include "moc_DemoPlayback.cpp"
