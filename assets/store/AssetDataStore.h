#pragma once

#include "assets/asset/Field.h"
#include "assets/entry/AssetEntry.h"
#include "records/log/LogEntryData.h"
#include "records/search/SearchFields.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QUuid>

#include <memory>

class AsetDataStoreEntryUpdateThreadManager;

// The rows of a browser pane: owns its entries in two lists, current (shown, one row per index) and
// pending (their asset not valid yet), and watches their assets on an update thread of its own.
// Announces rows with item-model style signals. Used on the main thread.
class AssetDataStore : public QObject
{
    Q_OBJECT

public:
    explicit AssetDataStore(QObject* parent = nullptr);
    ~AssetDataStore() override;

    virtual void init() = 0;
    virtual void refresh() {}
    virtual bool kindFlag() const { return true; }
    // The search service's "exclude-virtual-subclips" setting, asked for at construction off the window's
    // thread: the last answer known until this one comes (excludeVirtualSubclipsChanged); false when it
    // could not be read.
    virtual bool excludeVirtualSubclips() const { return m_excludeVirtualSubclips; }
    // The answer asked for at construction came (or its read failed).
    bool excludeVirtualSubclipsKnown() const { return m_excludeVirtualSubclipsKnown; }
    virtual bool isPaged() const { return false; }
    virtual void setPageSize(int) {}
    virtual int pageSize() const { return 0; }
    virtual int pageCount() const { return 0; }
    virtual bool setCurrentPage(int) { return false; }
    virtual int currentPage() const { return -1; }
    // The order of a paged store's results; the others ignore it.
    virtual void setSorting(const Search::Sort&) {}
    virtual QUuid searchId() const { return QUuid(); }
    // A store whose rows come from a search that runs (or waits to run again) stops it; the rows it
    // has stay. The others have nothing to stop.
    virtual void cancelSearch() {}
    // Moves an entry that became valid into the current list.
    virtual void insertEntry(AssetEntry* entry);
    // An entry about to become a row, before its insertion is announced: whether it was valid when
    // added or became valid later.
    virtual void prepareRow(AssetEntry*) {}
    virtual void entryInserted(AssetEntry*) {}
    // A pending entry whose asset finished loading without becoming valid: no row unless the asset changes.
    virtual void entryLeftOut(AssetEntry*) {}
    // A row whose asset stopped being valid (deleted) has left the current list.
    virtual void rowLeft() {}

    // Takes ownership; an entry equal to a held one is deleted and the held one's stale mark cleared.
    void addEntry(AssetEntry* entry);
    // The same for many: the valid ones become rows in one insertion (one beginInsert/endInsert).
    void addEntries(const QList<AssetEntry*>& entries);
    void removeEntry(AssetEntry* entry);
    void removeEntryAt(int index);
    void clear();
    int count() const;
    AssetEntry* entryAt(int index) const;
    QList<int> indexesOf(AssetEntry* entry) const;
    int pendingCount() const;
    void markAllStale();
    // Removes the stale rows and the stale pending entries.
    void removeStaleEntries();
    // Sets the notices; announced when they change.
    void setNotices(const QStringList& notices);

    // What the store's source could not tell of its rows, one line a row, in words for the user.
    QStringList notices() const;

signals:
    void noticesChanged();
    // The rows first to last (inclusive) are about to be appended.
    void beginInsert(int first, int last);
    void endInsert();
    void beginRemove(int i);
    void endRemove();
    void dataChanged(int i);
    void entryRemoved(AssetEntry* entry);
    void entryAdded(AssetEntry* entry);
    void beginClear();
    void endClear();
    void pageChanged(int page);
    // The answer of the search service's setting came, and differs from what the store had.
    void excludeVirtualSubclipsChanged();
    // A search of the store's started (or waits to run again: cancelSearch stops it), or ended.
    void searchingChanged(bool searching);

public slots:
    void onEntryChanged(AssetEntry* entry, Quarn::Field field);

private slots:
    void onEntryCompleted(AssetEntry* entry, const Quarn::LogEntryData& record, bool marker);

private:
    class AssetDataStorePrivate;
    std::unique_ptr<AssetDataStorePrivate> d;
    bool m_excludeVirtualSubclips = false;
    bool m_excludeVirtualSubclipsKnown = false;
};
