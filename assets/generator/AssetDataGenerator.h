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

private:
    class AssetDataGeneratorPrivate;

public:
    // Keeps the provider it was given alive for as long as it exists: clearing or replacing the
    // provider waits until every lease on the old one has ended. Taking a lease never waits, so a
    // scan may take another one or call back into the generator.
    class ProviderLease
    {
    public:
        ProviderLease() = default;
        ProviderLease(ProviderLease&& other) noexcept;
        ProviderLease& operator=(ProviderLease&& other) noexcept;
        ProviderLease(const ProviderLease&) = delete;
        ProviderLease& operator=(const ProviderLease&) = delete;
        ~ProviderLease();

        // Null when no provider was set.
        Media::IMetadataProvider* provider() const { return m_provider; }
        explicit operator bool() const { return m_provider != nullptr; }

    private:
        friend class AssetDataGenerator;
        ProviderLease(AssetDataGeneratorPrivate* owner, Media::IMetadataProvider* provider, Qt::HANDLE holder);
        void release();

        AssetDataGeneratorPrivate* m_owner = nullptr;
        Media::IMetadataProvider* m_provider = nullptr;
        // The thread that took the lease.
        Qt::HANDLE m_holder = nullptr;
    };

    // The media-information source of clip generation (quick scan: mode 0, full scan: mode 1). Not
    // owned; clip generation does nothing while it is null. A provider may throw when it cannot read
    // the files: generation catches that and marks the clip not valid. Clearing or replacing the
    // provider returns only once no lease on the old one is held, so that the caller may then destroy
    // it; a thread's own leases are not waited for.
    void setMetadataProvider(Media::IMetadataProvider* provider);
    // Whether a provider is set, for checks only: calling it needs a lease.
    Media::IMetadataProvider* metadataProvider() const;
    // The provider, held until the lease ends.
    ProviderLease leaseMetadataProvider();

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

    std::unique_ptr<AssetDataGeneratorPrivate> d;
};

} // namespace Quarn
