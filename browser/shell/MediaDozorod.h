#pragma once

#include "archive/restore/VaulkJob.h"
#include "assets/entry/AssetEntry.h"

#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

class AssetDozorod;
class DevicesMonitor;
class QTabWidget;

namespace Storage {
class Server;
}

// The media browser inside the main window's "Asset Dozorod" dock: six source pages in movable tabs
// (media spaces, devices, local folders, projects, search, restore jobs) above the asset pane, which
// lists whatever a page chose last. It remembers the last choices and the tab order in settings and
// restores them at start, and searches a local folder tree for camera cards one folder per 100 ms,
// offering each to the devices monitor. Main thread only.
class MediaDozorod : public QWidget
{
    Q_OBJECT

public:
    // The pages by type; the number is what settings and the main window pass.
    enum Tab { MediaSpacesTab = 0, DevicesTab = 1, LocalTab = 2, ProjectsTab = 3, SearchTab = 4, VaulkTab = 5 };
    Q_ENUM(Tab)
    // The type of no page: what an unknown name maps to.
    static constexpr int NoTab = 6;

    // The monitor that recognises cards and the server that lists media spaces are the process-wide
    // ones when null.
    explicit MediaDozorod(QWidget* parent = nullptr, DevicesMonitor* monitor = nullptr,
                          Storage::Server* storage = nullptr);
    ~MediaDozorod() override;

    // The asset pane's current entry; an empty entry when none is current.
    AssetEntry currentEntry() const;
    // Shows the page of the type and records the type; the search page also takes the keyboard focus.
    // A type outside 0 to 5 shows no other page but is still recorded.
    void setCurrentTab(int type);
    // Enables or disables the contents of the page (its tab stays selectable). Disabling the recorded
    // current tab moves to the next type, wrapping to the media spaces.
    void setTabEnabled(int type, bool enabled);
    // Stores the tabs in type order and puts them so.
    void resetTabOrder();

    // The type last recorded by setCurrentTab (clicks on tabs are not recorded); NoTab before any.
    int currentTabType() const;
    // The settings name of a type ("media spaces" ... "vaulk"); "unknown" for no page.
    static QString tabName(int type);
    // The type of a settings name, compared exactly; NoTab for any other name.
    static int tabType(const QString& name);

    QTabWidget* tabWidget() const;
    // The page of a type; null for no page.
    QWidget* page(int type) const;
    AssetDozorod* assetDozorod() const;
    // The folders searched for cards so far, absolute, each ending in "/", sorted.
    QStringList walkedPaths() const;
    // True while a folder search for cards is under way.
    bool isSearchingForCards() const;

signals:
    void entryChosen(const AssetEntry& entry);
    void openCaptures(const QSet<int>& ids);
    void vaulkJobChanged(Vaulk::VaulkJobPtr job);

private:
    class MediaDozorodPrivate;
    MediaDozorodPrivate* d; // a QObject child
};
