#pragma once

#include "assets/asset/Field.h"
#include "assets/entry/AssetEntry.h"
#include "records/log/LogEntryData.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QReadWriteLock>
#include <QtCore/QSet>

#include <functional>

class QTimer;

// The worker of a store's update thread: hears the watched entries' assets and reports each change
// of an entry; ticks every 100 ms while some watched entry has no valid clip yet or is a log entry or
// marker row still without its times. Such rows are completed from the service (log entries) or the
// marker reader; the fetched record goes to the main thread, which writes it into the entry.
class AssetDataStoreEntryUpdateThreadImpl : public QObject
{
    Q_OBJECT

public:
    AssetDataStoreEntryUpdateThreadImpl();
    ~AssetDataStoreEntryUpdateThreadImpl() override;

    // Main thread: watch, unwatch and forget under the write lock. A batch takes the lock once and
    // starts the timer once.
    void watch(AssetEntry* entry);
    void watchAll(const QList<AssetEntry*>& entries);
    void unwatch(AssetEntry* entry);
    void unwatchAll();
    int watchedCount() const;

    // Where marker rows get their marker record (time, comment, colour) by marker id; without one,
    // marker rows stay as they are, with a warning each tick. Process-wide.
    using MarkerReader = std::function<Quarn::LogEntryData(int markerId)>;
    static void setMarkerReader(MarkerReader reader);

signals:
    void entryChanged(AssetEntry* entry, Quarn::Field field);
    // The record that completes a log entry row, or with marker set a marker row.
    void entryCompleted(AssetEntry* entry, const Quarn::LogEntryData& record, bool marker);
    void startTimer();

public slots:
    void onStartTimer();
    void onTimeout();
    // A watched clip, image or file changed (through the process-wide change relay).
    void onAssetChanged(QObject* asset, Quarn::Field field);
    void onSequenceChanged();
    void stopTimer();

private:
    // True when the entry needs no more ticks.
    bool updateEntry(AssetEntry* entry);
    // Under the write lock: hears the entry's assets, each asset once however many rows show it, and
    // stops hearing an asset when its last row goes.
    void connectAssets(AssetEntry* entry);
    // Under the lock.
    bool isWatched(AssetEntry* entry) const;
    void forgetAssets(AssetEntry* entry);
    void reportChanged(const QObject* asset, Quarn::Field field);

    mutable QReadWriteLock m_lock;
    // In the order they were watched. Whether an entry is watched is asked of m_byAsset (through its
    // first asset), so a row costs one index node; only rows without an asset are searched here.
    QList<AssetEntry*> m_watched;
    // The watched rows of each heard asset (clip, sequence, image or file): one node a row.
    QMultiHash<const QObject*, AssetEntry*> m_byAsset;
    // Rows still to complete, decided when they are watched: the worker never reads the fields that
    // the main thread writes.
    QHash<AssetEntry*, int> m_logEntriesToFetch;
    QHash<AssetEntry*, int> m_markersToFetch;
    QTimer* m_timer = nullptr;
};
