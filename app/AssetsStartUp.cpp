/*
 * Builds the live-asset services in the constructor and takes them down in the destructor. The
 * register comes first because the generator is looked up after it, and the message handlers
 * follow with the dispatcher they are given. Marker defaults and the source of media spaces are
 * set last. The generator and MountUtils are handed things from here that outlive no shutdown by
 * themselves, so the destructor withdraws both.
 */
#include "app/AssetsStartUp.h"

#include "app/AppLogging.h"
#include "assets/generator/AssetDataGenerator.h"
#include "assets/messages/FileMessageHandler.h"
#include "assets/messages/SequenceMessageHandler.h"
#include "assets/mount/MountUtils.h"
#include "assets/register/AssetRegister.h"
#include "core/settings/Settings.h"
#include "logentries/markers/MarkerDefaults.h"
#include "logentries/markers/MarkersMessageHandler.h"
#include "media/reader/scan/ScanFile.h"
#include "rpc/storage/StorageServer.h"

#include <QtCore/QDebug>
#include <QtGui/QColor>

namespace {

const Key markerColourKey = registerSettingsKey("mediabrowser/marker-color");
const Key markerTextKey = registerSettingsKey("mediabrowser/marker-text");

} // namespace

struct AssetsStartUp::AssetsStartUpPrivate
{
    // The generator runs up to four scans at once and a scan keeps its state while it runs: one
    // scanner per call.
    class MediaScanProvider : public Media::IMetadataProvider
    {
    public:
        Media::FileMetadata metadata(MediaFileSet fileSet, int mode) override
        {
            Media::ScanFile scan(false, 0, false);
            return scan.metadata(fileSet, mode);
        }
    };

    // Held by value because the generator is given its bare address; it must stay alive until the
    // destructor has set the provider back to null.
    MediaScanProvider scanProvider;
    std::unique_ptr<FileMessageHandler> fileMessages;
    std::unique_ptr<SequenceMessageHandler> sequenceMessages;
    std::unique_ptr<MarkersMessageHandler> markerMessages;
};

AssetsStartUp::AssetsStartUp(SystemMessageHandler* dispatcher)
    : d(new AssetsStartUpPrivate)
{
    Quarn::AssetRegister::create();
    if (Quarn::AssetDataGenerator* generator = Quarn::AssetDataGenerator::instance())
        generator->setMetadataProvider(&d->scanProvider);
    d->fileMessages.reset(new FileMessageHandler(dispatcher, nullptr));
    d->sequenceMessages.reset(new SequenceMessageHandler(dispatcher, nullptr));
    d->markerMessages.reset(new MarkersMessageHandler(dispatcher, nullptr));
    // A stored colour that is no colour leaves the default green.
    const QVariant colour = Settings::instance()->value(markerColourKey);
    // Text passes canConvert() whatever it says, and text that names no colour then converts to an
    // invalid QColor, the same value the fallback passes.
    Markers::setDefaultMarkerColour(colour.canConvert<QColor>() ? colour.value<QColor>() : QColor());
    Markers::setDefaultMarkerText(Settings::instance()->value(markerTextKey).toString());
    // Made here, on the main thread, before any thread asks it for the media spaces.
    Storage::Server& storage = Storage::Server::instance();
    // Capturing by reference works because the server is a process-wide instance, not a local
    // object.
    MountUtils::setMediaSpaceSource([&storage] { return storage.mediaSpaces(); });
    qCInfo(lcAppStartUp) << "StartUp: asset register, file, sequence and marker message handlers created";
}

AssetsStartUp::~AssetsStartUp()
{
    // Withdrawn first, so that path lookups stop asking the storage server before the rest goes.
    MountUtils::setMediaSpaceSource(nullptr);
    d->markerMessages.reset();
    d->sequenceMessages.reset();
    d->fileMessages.reset();
    // Removes whichever provider is installed by now, including the one DevicesStartUp::start()
    // puts in place of scanProvider. This has to precede the end of the destructor, where d and
    // scanProvider are freed.
    if (Quarn::AssetDataGenerator* generator = Quarn::AssetDataGenerator::instance())
        generator->setMetadataProvider(nullptr);
    Quarn::AssetRegister::destroy();
}
