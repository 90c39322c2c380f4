#include "testing/timeline/TimelineDemo.h"

#include "assets/register/AssetRegister.h"
#include "assets/user/CurrentUser.h"
#include "core/settings/Settings.h"
#include "core/util/Retry.h"
#include "playback/PlaybackSettings.h"
#include "playback/cache/ProxyFileCache.h"
#include "records/clip/ClipData.h"
#include "records/json/JsonText.h"
#include "records/sequence/SequenceData.h"
#include "records/sequence/SequenceEntryData.h"
#include "services/metadata/QuarnAPI.h"
#include "testing/TemporaryFolder.h"
#include "testing/cluster/DemoLibrary.h"
#include "testing/records/ClipBuilder.h"
#include "testing/services/ServicePlacement.h"
#include "testing/services/StandInFilesService.h"
#include "testing/services/StandInMetadataService.h"

#include <QtCore/QHash>
#include <QtCore/QUuid>

#include <optional>

namespace Testing {

namespace {

// Clips count up from 4811 and entries from 4831, so the third entry (i = 2) gets ID 4833, which
// is the number to pass to entryWrites().
constexpr int demoSequenceId = 4801;
constexpr int firstDemoClipId = 4811;
constexpr int firstDemoEntryId = 4831;
// Serves both as the sign-in name and as the owner_name reported for the sequence, so the reported
// owner is the signed-in user.
const char* const demoUser = "ann";

} // namespace

// Members are destroyed in reverse order of declaration, so both services outlive their placements
// and the temporary folder goes after the cache.
struct TimelineDemo::DemoServices
{
    TemporaryFolder cacheHome;
    QByteArray previousCacheHome;
    std::unique_ptr<ProxyFileCache> cache;
    std::unique_ptr<StandInFilesService> files;
    StandInMetadataService metadata;
    std::optional<ServicePlacement> filesPlacement;
    std::optional<ServicePlacement> metadataPlacement;
    // Keyed by the library's item name; a later item of the same name replaces the earlier one.
    QHash<QString, Quarn::ClipPtr> clips;
    Quarn::SequencePtr sequence;
    // True only when start() created the register, so a register that existed before is left
    // standing.
    bool registerMade = false;
};

TimelineDemo::TimelineDemo()
    : d(new DemoServices)
{}

// Takes things down against the order of start(): the sequence and clips are let go while the
// register still exists, and the placements end before the services whose ports they were given,
// which stop when d is destroyed.
TimelineDemo::~TimelineDemo()
{
    d->sequence.reset();
    d->clips.clear();
    if (d->registerMade)
        Quarn::AssetRegister::destroy();
    d->metadataPlacement.reset();
    d->filesPlacement.reset();
    d->cache.reset();
    qputenv("XDG_CACHE_HOME", d->previousCacheHome);
}

// The error pointer must not be null, as failures write through it. Call this once per object:
// after a run that got past the library checks, a second call would save the temporary folder as
// the previous XDG_CACHE_HOME.
bool TimelineDemo::start(QString* error)
{
    const QString library = DemoLibrary::folder(error);
    if (library.isEmpty())
        return false;
    QString itemsError;
    const QList<DemoLibrary::Item> items = DemoLibrary::items(library, &itemsError);
    if (items.isEmpty()) {
        *error = itemsError;
        return false;
    }
    // Proxies are cached in a folder of this run, not in the user's cache.
    d->previousCacheHome = qgetenv("XDG_CACHE_HOME");
    // Set before the cache is made, so that a lookup of the variable from the cache's constructor
    // onwards finds this run's folder.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(d->cacheHome.path()));
    d->cache = std::make_unique<ProxyFileCache>();
    d->files = std::make_unique<StandInFilesService>(library + QStringLiteral("/files"));
    d->filesPlacement.emplace(Quarn::Service::FilesHttp, d->files->port(), ServicePlacement::Scheme::ClientsOwn);
    d->metadataPlacement.emplace(Quarn::Service::Metadata, d->metadata.address(), d->metadata.port());
    QuarnAPI::setCredentials(QString::fromLatin1(demoUser), QStringLiteral("pw"));
    Assets::CurrentUser::setCredentials(QString::fromLatin1(demoUser), QStringLiteral("pw"));
    Settings::instance()->setValue(Playback::SettingsKeys::playProxyFile(), true, Settings::Level::Override);
    if (!Quarn::AssetRegister::instance()) {
        Quarn::AssetRegister::create();
        d->registerMade = true;
    }

    // The clips of 25 fps video with a proxy, as the metadata service hands them out.
    int clipId = firstDemoClipId;
    for (const DemoLibrary::Item& item : items) {
        // The rate is compared as text, so "25" passes and "25/1" would not. Items passed over use
        // up no ID: if the second of three is skipped, the others get 4811 and 4812.
        if (item.kind != DemoLibrary::Item::Kind::Video || item.frameRate != QLatin1String("25")
            || item.timecode.isEmpty())
            continue;
        const Media::FrameRate rate(25, 1, false);
        const Quarn::ClipData record
            = ClipBuilder(clipId)
                  .stored()
                  .named(item.name)
                  .size(Media::FrameSize(item.width, item.height))
                  .startingAt(Media::Timecode::fromString(item.timecode, Media::Timecode::FormatPlain, rate))
                  .frames(item.frames)
                  .localFile(library + QLatin1Char('/') + item.media)
                  .proxy(item.name + QStringLiteral(".mp4"))
                  .loaded()
                  .record();
        d->metadata.answer("GET", QStringLiteral("/clips/%1").arg(clipId), record.toJSON(),
                           StandInMetadataService::Body::QVariant);
        // clipWrites() builds this same path, with the UUID written without braces, to find the
        // writes again; the two have to change together.
        d->metadata.answer(
            "PUT", QStringLiteral("/metadata/") + record.metadata().uuid().toString(QUuid::WithoutBraces), QVariant());
        d->clips.insert(item.name, Quarn::Clip::clipForRecord(record));
        ++clipId;
    }

    // The demo sequence, stored on the service and held by the demo user.
    const QList<DemoLibrary::SequenceEntry> entries = DemoLibrary::sequence(QStringLiteral("demo-sequence-01"));
    QList<Quarn::SequenceEntryData> records;
    for (int i = 0; i < entries.size(); ++i) {
        const Quarn::ClipPtr entryClip = d->clips.value(entries.at(i).clip);
        // Only the clips made above are searched, so an entry naming a library item that the loop
        // passed over, such as a 30 fps video, ends here too.
        if (!entryClip) {
            *error = QStringLiteral("the demo sequence names a clip the library does not hold: ") + entries.at(i).clip;
            return false;
        }
        const Media::Timecode start = entryClip->timecodePeriod().start();
        // In and out count frames from the clip's own start timecode: at 25 fps, a clip starting
        // at 10:00:00:00 with an in of 50 gives 10:00:02:00.
        Quarn::SequenceEntryData entry(entryClip->clipId(), start.addFrames(entries.at(i).in),
                                       start.addFrames(entries.at(i).out), entries.at(i).clip, QString(), QString());
        entry.setEntryID(firstDemoEntryId + i);
        entry.setUuid(QUuid::createUuid());
        entry.setSequence(demoSequenceId, i);
        entry.clearSetFields();
        records.append(entry);
        d->metadata.answer("PUT", QStringLiteral("/sequence_entries/%1").arg(entry.entryID()), QVariant());
    }
    Quarn::SequenceData sequence;
    sequence.setSequenceID(demoSequenceId);
    sequence.setName(QStringLiteral("demo-sequence-01"));
    sequence.setEntries(records);
    d->metadata.answer("GET", QStringLiteral("/sequences/%1").arg(demoSequenceId), sequence.toJSON());
    d->metadata.answer(
        "GET", QStringLiteral("/sequences/%1/owner").arg(demoSequenceId),
        QVariantMap{{QStringLiteral("owner_name"), QString::fromLatin1(demoUser)}, {QStringLiteral("owner_id"), 1}});
    d->metadata.answer("PUT", QStringLiteral("/sequences/%1").arg(demoSequenceId), QVariant());
    // The answers for the sequence and its owner have to be registered by now. Comparing the entry
    // count catches a sequence that loads but has lost entries on the way.
    d->sequence = Quarn::Sequence::sequenceForId(demoSequenceId, 1);
    if (!d->sequence || !d->sequence->isValid() || d->sequence->entryCount() != entries.size()) {
        *error = QStringLiteral("the demo sequence could not be loaded from the stand-in metadata service");
        return false;
    }
    return true;
}

Quarn::ClipPtr TimelineDemo::clip(const QString& name) const
{
    return d->clips.value(name);
}

Quarn::SequencePtr TimelineDemo::sequence() const
{
    return d->sequence;
}

namespace {

// Filters the recorded requests by method and exact path, keeping their order. A body that does
// not convert to a map still adds an empty map, so the list has one element per matching PUT.
QList<QVariantMap> putBodies(const StandInMetadataService& service, const QString& path)
{
    QList<QVariantMap> found;
    for (const StandInRequest& request : service.requests())
        if (request.method == "PUT" && QString::fromLatin1(request.path()) == path)
            found << jsonToVariant(request.body).toMap();
    return found;
}

} // namespace

QList<QVariantMap> TimelineDemo::clipWrites(const Quarn::ClipPtr& clip) const
{
    // A null clip has no UUID to look up and gives an empty list, the same result as a clip
    // without writes.
    if (!clip)
        return {};
    return putBodies(d->metadata,
                     QStringLiteral("/metadata/") + clip->metaData().uuid().toString(QUuid::WithoutBraces));
}

QList<QVariantMap> TimelineDemo::entryWrites(int entryId) const
{
    return putBodies(d->metadata, QStringLiteral("/sequence_entries/%1").arg(entryId));
}

StandInMetadataService& TimelineDemo::metadata()
{
    return d->metadata;
}

} // namespace Testing
