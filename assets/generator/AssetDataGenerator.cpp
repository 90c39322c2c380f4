/*
 * Runs the generate() of queued assets in the background: one thread picks assets from the queue
 * and hands them to a pool, with at most four running at a time. Finished tasks take themselves
 * off the running set, requeue the asset if it asks for another run, and wake the picking thread.
 * The queue, the running set and the stop flag share one mutex. The metadata provider has a second
 * mutex and a count of leases, so that a provider can be replaced and then destroyed once the
 * other threads have let go of it.
 */
#include "assets/generator/AssetDataGenerator.h"

#include "assets/AssetsLogging.h"
#include "assets/asset/Asset.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QSet>
#include <QtCore/QThreadPool>
#include <QtCore/QWaitCondition>

#include <atomic>
#include <exception>
#include <utility>

namespace Quarn {

namespace {

// Not owned: whoever sets the generator also destroys it and has to clear this pointer.
std::atomic<AssetDataGenerator*> generatorInstance{nullptr};

constexpr int maxRunningGenerations = 4;
// How long setMetadataProvider waits for a scan before it says so; it goes on waiting, since its
// caller may destroy the old provider next.
constexpr int providerWaitReportMs = 5000;

} // namespace

class AssetDataGenerator::AssetDataGeneratorPrivate
{
public:
    // Guards the queue, the running set and the stop flag; not held while an asset generates.
    mutable QMutex mutex;
    // Woken by submissions, finished generations and the stop request; the loop sleeps on it.
    QWaitCondition wake;
    // Woken when both the queue and the running set are empty, for waitForIdle().
    QWaitCondition idle;
    QList<AssetPtr> pending;
    // Assets whose generate runs now; a second run of one of them waits in the queue.
    QSet<const Asset*> running;
    bool stopRequested = false;
    // Guards the provider and its leases; never held while a provider runs.
    mutable QMutex providerMutex;
    QWaitCondition leaseEnded;
    Media::IMetadataProvider* provider = nullptr;
    // The threads holding each provider's leases, one entry per lease: a thread that replaces the
    // provider from inside a scan must not wait for its own lease.
    QHash<Media::IMetadataProvider*, QList<Qt::HANDLE>> leases;
    // Made by the generator's thread; destroyed first, so that running generations end while the
    // queue and its lock still exist.
    std::unique_ptr<QThreadPool> pool;

    ~AssetDataGeneratorPrivate() { pool.reset(); }

    // The caller must hold the mutex, since both containers change on other threads.
    bool isIdleLocked() const { return pending.isEmpty() && running.isEmpty(); }
};

AssetDataGenerator::AssetDataGenerator()
    : d(std::make_unique<AssetDataGeneratorPrivate>())
{
    setObjectName(QStringLiteral("AssetDataGenerator"));
}

// The order matters: first the loop is stopped so that nothing new starts, then the pool is
// destroyed, which waits for running generations, and only then is the queue emptied, because a
// generation that ends in between may still put its asset back.
AssetDataGenerator::~AssetDataGenerator()
{
    requestStop();
    if (!wait(2000)) {
        qCDebug(Assets::lcGenerator) << "\nAssetDataGenerator - not shutdown";
        // The loop ends at its next cycle; a running QThread must not be destroyed.
        wait();
    }
    quit();
    qCDebug(Assets::lcGenerator) << "AssetDataGenerator << DTOR";
    d->pool.reset();
    QList<AssetPtr> queued;
    {
        QMutexLocker locker(&d->mutex);
        queued.swap(d->pending);
    }
    // Released outside the lock: the last release destroys the asset.
    queued.clear();
}

AssetDataGenerator* AssetDataGenerator::instance()
{
    return generatorInstance.load();
}

void AssetDataGenerator::setInstance(AssetDataGenerator* generator)
{
    generatorInstance.store(generator);
}

AssetDataGenerator::ProviderLease::ProviderLease(AssetDataGeneratorPrivate* owner, Media::IMetadataProvider* provider,
                                                 Qt::HANDLE holder)
    : m_owner(owner)
    , m_provider(provider)
    , m_holder(holder)
{}

// The source is left empty, so one lease is released once however often it is moved.
AssetDataGenerator::ProviderLease::ProviderLease(ProviderLease&& other) noexcept
    : m_owner(std::exchange(other.m_owner, nullptr))
    , m_provider(std::exchange(other.m_provider, nullptr))
    , m_holder(std::exchange(other.m_holder, nullptr))
{}

AssetDataGenerator::ProviderLease& AssetDataGenerator::ProviderLease::operator=(ProviderLease&& other) noexcept
{
    if (this != &other) {
        // The lease held so far ends before the other is taken over, otherwise its entry would
        // stay and block a later replacement.
        release();
        m_owner = std::exchange(other.m_owner, nullptr);
        m_provider = std::exchange(other.m_provider, nullptr);
        m_holder = std::exchange(other.m_holder, nullptr);
    }
    return *this;
}

AssetDataGenerator::ProviderLease::~ProviderLease()
{
    release();
}

void AssetDataGenerator::ProviderLease::release()
{
    // Empty, moved-from and already released leases end here, so calling this twice does no harm.
    if (!m_owner || !m_provider)
        return;
    {
        QMutexLocker locker(&m_owner->providerMutex);
        auto it = m_owner->leases.find(m_provider);
        if (it != m_owner->leases.end()) {
            // Removes one entry of the thread that took the lease, not of the current one, so a
            // lease moved to another thread still clears the right entry.
            it->removeOne(m_holder);
            if (it->isEmpty())
                m_owner->leases.erase(it);
        }
        m_owner->leaseEnded.wakeAll();
    }
    m_owner = nullptr;
    m_provider = nullptr;
    m_holder = nullptr;
}

// Puts the new provider in place first, so new leases go to it, then blocks until no other thread
// holds a lease on the old one. After the return the caller may destroy the old provider, unless
// it holds a lease on it itself.
void AssetDataGenerator::setMetadataProvider(Media::IMetadataProvider* provider)
{
    QMutexLocker locker(&d->providerMutex);
    Media::IMetadataProvider* old = d->provider;
    d->provider = provider;
    if (!old || old == provider)
        return;
    const Qt::HANDLE self = QThread::currentThreadId();
    auto othersHold = [this, old, self] {
        const QList<Qt::HANDLE> holders = d->leases.value(old);
        // With holders A, A, B and a call from A, 2 < 3 means waiting; once B lets go, 2 < 2 is
        // false and the wait ends. No holders gives 0 < 0, so there is no wait.
        return holders.count(self) < holders.size();
    };
    QElapsedTimer waited;
    waited.start();
    while (othersHold()) {
        // The wait gives up the provider mutex while sleeping, which lets release() get in and
        // remove its entry.
        if (!d->leaseEnded.wait(&d->providerMutex, providerWaitReportMs))
            qCWarning(Assets::lcGenerator)
                << "AssetDataGenerator::setMetadataProvider: the old provider is still in use after" << waited.elapsed()
                << "ms, waiting on";
    }
}

// Takes no lease, so setMetadataProvider() does not wait for users of this pointer; hold a lease
// while working with a provider that may be replaced.
Media::IMetadataProvider* AssetDataGenerator::metadataProvider() const
{
    QMutexLocker locker(&d->providerMutex);
    return d->provider;
}

// Reading the provider and recording the lease happen under one lock, so a replacement either sees
// this lease or has already put the new provider in place. The lease points into this generator
// and must end before it. Without a provider it is empty.
AssetDataGenerator::ProviderLease AssetDataGenerator::leaseMetadataProvider()
{
    QMutexLocker locker(&d->providerMutex);
    if (!d->provider)
        return ProviderLease();
    const Qt::HANDLE holder = QThread::currentThreadId();
    d->leases[d->provider].append(holder);
    return ProviderLease(d.get(), d->provider, holder);
}

// Returns false for null and for an asset that is already queued, unless it is to go to the head.
// With A, B, C queued, C to the head gives C, A, B and true, while B to the tail changes nothing.
// An asset that is running is not in the queue and can be queued for another run.
bool AssetDataGenerator::submitAsset(Quarn::AssetPtr asset, bool toHead)
{
    if (!asset)
        return false;
    {
        QMutexLocker locker(&d->mutex);
        const int index = d->pending.indexOf(asset);
        if (index >= 0) {
            qCDebug(Assets::lcGenerator).noquote()
                << "AssetDataGenerator::submitAsset:" << asset->description() << "already pending"
                << (toHead ? " - moving to head of the queue" : "");
            if (!toHead)
                return false;
            d->pending.removeAt(index);
        }
        if (toHead)
            d->pending.prepend(asset);
        else
            d->pending.append(asset);
        qCDebug(Assets::lcGenerator) << "AssetDataGenerator::submitAsset:" << asset->description()
                                     << "pending assets:" << d->pending.size();
        d->wake.wakeAll();
    }
    // The thread is started by the first submission. After a stop request a restarted loop would
    // end at once, since the flag is not reset.
    if (!isRunning())
        start(QThread::InheritPriority);
    return true;
}

// Affects waiting assets only; a generation that is already running goes on to its end.
void AssetDataGenerator::removeAsset(const Quarn::AssetPtr& asset)
{
    // Declared before the locker and so released after the unlock, since dropping the last
    // reference destroys the asset.
    AssetPtr removed;
    QMutexLocker locker(&d->mutex);
    const int index = d->pending.indexOf(asset);
    if (index >= 0)
        removed = d->pending.takeAt(index);
    if (d->isIdleLocked())
        d->idle.wakeAll();
    locker.unlock();
}

void AssetDataGenerator::requestStop()
{
    QMutexLocker locker(&d->mutex);
    d->stopRequested = true;
    d->wake.wakeAll();
}

int AssetDataGenerator::pendingCount() const
{
    QMutexLocker locker(&d->mutex);
    return d->pending.size();
}

bool AssetDataGenerator::waitForIdle(int timeoutMs)
{
    // One deadline covers the whole call, so repeated wake-ups do not stretch the timeout.
    QDeadlineTimer deadline(timeoutMs);
    QMutexLocker locker(&d->mutex);
    while (!d->isIdleLocked()) {
        // After a stop nothing takes assets from the queue any more, so waiting for it to empty
        // would be pointless.
        if (d->stopRequested && d->running.isEmpty())
            return d->pending.isEmpty();
        if (!d->idle.wait(&d->mutex, deadline)) {
            qCWarning(Assets::lcGenerator) << "AssetDataGenerator::waitForIdle: still busy after" << timeoutMs << "ms";
            return false;
        }
    }
    return true;
}

void AssetDataGenerator::run()
{
    {
        QMutexLocker locker(&d->mutex);
        // Made once and kept if the thread is started again.
        if (!d->pool) {
            d->pool = std::make_unique<QThreadPool>();
            d->pool->setMaxThreadCount(maxRunningGenerations);
        }
    }
    QMutexLocker locker(&d->mutex);
    while (!d->stopRequested) {
        int index = -1;
        if (d->running.size() < maxRunningGenerations) {
            // Takes the first asset that is not running, not simply the first: with A, B queued
            // and A still running, index 1 is chosen and B starts. This keeps two runs of one
            // asset from overlapping.
            for (int i = 0; i < d->pending.size(); ++i) {
                if (!d->running.contains(d->pending.at(i).data())) {
                    index = i;
                    break;
                }
            }
        }
        if (index < 0) {
            // Nothing to start: sleep until a submission, a finished generation or the stop request.
            d->wake.wait(&d->mutex, 1000);
            continue;
        }
        // The queue's reference moves into this variable, so a count of one means that nobody else
        // holds the asset.
        AssetPtr asset = d->pending.takeAt(index);
        if (asset->ref.loadAcquire() <= 1) {
            // Nobody but the queue wanted it any more: dropped without generating.
            asset->setGeneratePending(false);
            if (d->isIdleLocked())
                d->idle.wakeAll();
            // Unlocked before the release, because the asset's destructor runs here and should not
            // do so under the queue's lock.
            locker.unlock();
            asset.reset();
            locker.relock();
            continue;
        }
        // Entered before the task starts, so that the limit and the overlap check already count it
        // on the next round.
        d->running.insert(asset.data());
        locker.unlock();
        AssetDataGeneratorPrivate* p = d.get();
        p->pool->start([p, asset]() mutable {
            // Remains in force when generate() throws, so a failed asset is not queued again.
            Asset::GenerateResult result = Asset::GenerateNone;
            // An exception must not get past this point: the removal below would be skipped,
            // leaving the asset marked as running and waitForIdle() without an end.
            try {
                result = asset->generate();
            } catch (const std::exception& error) {
                qCWarning(Assets::lcGenerator)
                    << "AssetDataGenerator: generate of" << asset->description() << "failed:" << error.what();
            } catch (...) {
                qCWarning(Assets::lcGenerator) << "AssetDataGenerator: generate of" << asset->description() << "failed";
            }
            {
                // Leaving the running set and going back into the queue happen under one lock, so
                // waitForIdle() cannot see a false idle moment between them.
                QMutexLocker taskLocker(&p->mutex);
                p->running.remove(asset.data());
                // The asset may have been submitted again while it ran; the check keeps it in the
                // queue once.
                if (result == Asset::GenerateAgain && !p->pending.contains(asset))
                    p->pending.append(asset);
                p->wake.wakeAll();
                if (p->isIdleLocked())
                    p->idle.wakeAll();
            }
            asset.reset();
        });
        locker.relock();
    }
    locker.unlock();
    qCDebug(Assets::lcGenerator) << "file data thread exiting";
}

} // namespace Quarn
