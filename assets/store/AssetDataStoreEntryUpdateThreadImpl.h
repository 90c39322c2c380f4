#pragma once

#include "assets/asset/Field.h"
#include "assets/entry/AssetEntry.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QReadWriteLock>
#include <QtCore/QSet>

class QTimer;

// The worker of a store's update thread: hears the watched entries' assets and reports each change
// of an entry; ticks every 100 ms while some watched entry has no valid clip yet.
class AssetDataStoreEntryUpdateThreadImpl : public QObject
{
    Q_OBJECT

public:
    AssetDataStoreEntryUpdateThreadImpl();
    ~AssetDataStoreEntryUpdateThreadImpl() override;

    // Main thread: watch, unwatch and forget under the write lock.
    void watch(AssetEntry* entry);
    void unwatch(AssetEntry* entry);
    void unwatchAll();
    int watchedCount() const;

signals:
    void entryChanged(AssetEntry* entry, Quarn::Field field);
    void startTimer();

public slots:
    void onStartTimer();
    void onTimeout();
    void onClipChanged(Quarn::Field field);
    void onSequenceChanged();
    void onImageChanged(Quarn::Field field);
    void onFileChanged(Quarn::Field field);
    void stopTimer();

private:
    // True when the entry needs no more ticks.
    bool updateEntry(AssetEntry* entry);
    template <typename Match> void reportMatching(Match match, Quarn::Field field);

    mutable QReadWriteLock m_lock;
    QList<AssetEntry*> m_watched;
    QSet<AssetEntry*> m_watchedSet;
    QTimer* m_timer = nullptr;
};
