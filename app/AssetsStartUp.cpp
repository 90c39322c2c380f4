#include "app/AssetsStartUp.h"

#include "app/AppLogging.h"
#include "assets/generator/AssetDataGenerator.h"
#include "assets/messages/FileMessageHandler.h"
#include "assets/messages/SequenceMessageHandler.h"
#include "assets/mount/MountUtils.h"
#include "assets/register/AssetRegister.h"
#include "media/reader/scan/ScanFile.h"
#include "rpc/storage/StorageServer.h"

#include <QtCore/QDebug>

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

    MediaScanProvider scanProvider;
    std::unique_ptr<FileMessageHandler> fileMessages;
    std::unique_ptr<SequenceMessageHandler> sequenceMessages;
};

AssetsStartUp::AssetsStartUp(SystemMessageHandler* dispatcher)
    : d(new AssetsStartUpPrivate)
{
    Quarn::AssetRegister::create();
    if (Quarn::AssetDataGenerator* generator = Quarn::AssetDataGenerator::instance())
        generator->setMetadataProvider(&d->scanProvider);
    d->fileMessages.reset(new FileMessageHandler(dispatcher, nullptr));
    d->sequenceMessages.reset(new SequenceMessageHandler(dispatcher, nullptr));
    // Made here, on the main thread, before any thread asks it for the media spaces.
    Storage::Server& storage = Storage::Server::instance();
    MountUtils::setMediaSpaceSource([&storage] { return storage.mediaSpaces(); });
    qCInfo(lcAppStartUp) << "StartUp: asset register and file and sequence message handlers created";
}

AssetsStartUp::~AssetsStartUp()
{
    MountUtils::setMediaSpaceSource(nullptr);
    d->sequenceMessages.reset();
    d->fileMessages.reset();
    if (Quarn::AssetDataGenerator* generator = Quarn::AssetDataGenerator::instance())
        generator->setMetadataProvider(nullptr);
    Quarn::AssetRegister::destroy();
}
