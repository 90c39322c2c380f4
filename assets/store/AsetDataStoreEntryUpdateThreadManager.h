#pragma once

#include "assets/asset/Field.h"
#include "assets/entry/AssetEntry.h"
#include "records/log/LogEntryData.h"

#include <QtCore/QThread>

class AssetDataStoreEntryUpdateThreadImpl;

// A store's update thread. Its worker is made with the manager and moved to the thread, so entries
// added before the thread runs are watched too; its changes come back as entryChanged on the thread
// that made the manager.
class AsetDataStoreEntryUpdateThreadManager : public QThread
{
    Q_OBJECT

public:
    AsetDataStoreEntryUpdateThreadManager();
    // Quits the thread and waits for it.
    ~AsetDataStoreEntryUpdateThreadManager() override;

    AssetDataStoreEntryUpdateThreadImpl* worker() const { return m_worker; }

signals:
    void entryChanged(AssetEntry* entry, Quarn::Field field);
    void entryCompleted(AssetEntry* entry, const Quarn::LogEntryData& record, bool marker);

protected:
    void run() override;

private:
    AssetDataStoreEntryUpdateThreadImpl* m_worker;
};
