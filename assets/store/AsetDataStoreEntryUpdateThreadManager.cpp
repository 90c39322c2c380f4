/*
 * Gives the update worker a thread with an event loop and passes its signals on; the manager
 * itself lives on its maker's thread, so they arrive there queued.
 */
#include "assets/store/AsetDataStoreEntryUpdateThreadManager.h"

#include "assets/AssetsLogging.h"
#include "assets/entry/AssetEntry.h"
#include "assets/store/AssetDataStoreEntryUpdateThreadImpl.h"

AsetDataStoreEntryUpdateThreadManager::AsetDataStoreEntryUpdateThreadManager()
    : m_worker(new AssetDataStoreEntryUpdateThreadImpl)
{
    Assets::registerAssetMetaTypes();
    qRegisterMetaType<AssetEntry*>("AssetEntry*");
    qRegisterMetaType<Quarn::LogEntryData>("Quarn::LogEntryData");
    m_worker->moveToThread(this);
    connect(m_worker, &AssetDataStoreEntryUpdateThreadImpl::entryChanged, this,
            &AsetDataStoreEntryUpdateThreadManager::entryChanged);
    connect(m_worker, &AssetDataStoreEntryUpdateThreadImpl::entryCompleted, this,
            &AsetDataStoreEntryUpdateThreadManager::entryCompleted);
}

AsetDataStoreEntryUpdateThreadManager::~AsetDataStoreEntryUpdateThreadManager()
{
    qCDebug(Assets::lcStore) << "EntryUpdateThreadManager::EntryUpdateThreadManager >> DTOR";
    // Once wait() returns, run() has stopped the timer and no worker slot is running, so the
    // worker can be deleted here.
    quit();
    wait();
    qCDebug(Assets::lcStore) << "EntryUpdateThreadManager::EntryUpdateThreadManager << DTOR";
    delete m_worker;
}

void AsetDataStoreEntryUpdateThreadManager::run()
{
    exec();
    // Still on the worker's own thread, where its QTimer has to be stopped.
    m_worker->stopTimer();
}
