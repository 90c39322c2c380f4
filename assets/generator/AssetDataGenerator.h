#pragma once

#include "assets/asset/AssetPtr.h"

#include <QtCore/QThread>

#include <memory>

namespace Media {
class IMetadataProvider;
}

namespace Quarn {

// The one background worker that fills in live assets: a queue of pending assets whose generate
// runs on a pool of at most four threads, never two at once for one asset. Made by
// AssetRegister::create.
class AssetDataGenerator : public QThread
{
    Q_OBJECT

public:
    // Null before AssetRegister::create and after its teardown.
    static AssetDataGenerator* instance();

    // Sets the stop flag and waits up to 2000 ms for the thread; the pool waits for running work.
    ~AssetDataGenerator() override;

    // The media-information source of clip generation (quick scan: mode 0, full scan: mode 1). Not
    // owned; clip generation does nothing while it is null. A provider may throw when it cannot read
    // the files: generation catches that and marks the clip not valid.
    void setMetadataProvider(Media::IMetadataProvider* provider);
    Media::IMetadataProvider* metadataProvider() const;

    // Queues the asset (at the front with toHead) and starts the thread when needed. False when the
    // asset was queued already and toHead is not set; with toHead a queued asset moves to the front.
    bool submitAsset(Quarn::AssetPtr asset, bool toHead);
    // Takes the asset's first queue entry out, if there is one.
    void removeAsset(const Quarn::AssetPtr& asset);
    // The loop ends at the start of its next cycle.
    void requestStop();

    // Assets queued and not yet started.
    int pendingCount() const;
    // Waits until nothing is queued or running, for at most the time given; false when it ran out.
    bool waitForIdle(int timeoutMs);

protected:
    void run() override;

private:
    friend class AssetRegister;
    AssetDataGenerator();
    static void setInstance(AssetDataGenerator* generator);

    class AssetDataGeneratorPrivate;
    std::unique_ptr<AssetDataGeneratorPrivate> d;
};

} // namespace Quarn
