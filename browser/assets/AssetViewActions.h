#pragma once

#include "assets/entry/AssetEntry.h"
#include "records/session/Apps.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtCore/QStringList>

class AssetView;
class QAction;

// What the context menu of an asset view depends on: the selected entries, the user's name and rights,
// the time that locks are compared with, and the automation templates that apply to the selection (empty
// when the service is not available).
struct AssetMenuContext
{
    QList<AssetEntry> entries;
    Quarn::Features rights;
    QString userName;
    QDateTime now;
    QStringList automationTemplates;
};

// Whether the user may delete every entry: a delete right, no location locked beyond now, and files of
// other users only with "delete_all_files". False for an empty list.
bool mayDeleteEntries(const QList<AssetEntry>& entries, Quarn::Features rights, const QString& userName,
                      const QDateTime& now);
// The entries without sequences, each clip once.
QList<AssetEntry> entriesForDeletion(const QList<AssetEntry>& entries);

// One entry of the menu: an item runs the named slot of AssetViewActions; a submenu has items. An entry
// with a refusal is shown greyed, the refusal (why, in words) its tool tip.
struct AssetMenuItem
{
    QString text;
    QByteArray slot;
    QList<AssetMenuItem> items;
    QString refusal;
};

// The context menu of the selection, top to bottom, as untranslated texts; empty without a selection.
// A pure function of its context.
QList<AssetMenuItem> assetViewMenu(AssetMenuContext context);

// The asset view's context menu and column menu and the slots behind their entries. Made by the view
// and owned by it; every slot works on the view's selected entries or its current entry.
class AssetViewActions : public QObject
{
    Q_OBJECT

public:
    explicit AssetViewActions(AssetView* view);
    ~AssetViewActions() override;

    // The context of the view's selection now, with the logged-in user's rights.
    AssetMenuContext menuContext() const;

public slots:
    void onCustomContextMenuRequested(const QPoint& pt);
    void onHeaderCustomContextMenuRequested(const QPoint& pt);
    void onHeaderCustomContextMenuActionTriggered(QAction* action);
    void onSearchByClipName();
    void onSearchByCaptureTime();
    void onSearchByCapture();
    void onSearchByMasterClip();
    void onSearchByParentClip();
    void onSearchByVirtualMasterClip();
    void onSearchByVirtualParentClip();
    void onExploreToClip();
    void onOpenClip();
    void onScanAsset();
    void onOpenSequenceInProject();
    void onDownloadProxy();
    void onImport();
    void onExport();
    void onExportMarkers();
    void onUpdateMetaData();
    void onCreateCapture();
    void onDeleteAssets();
    void onDeleteAssetsFiles();
    void onDeleteAssetsBackups();
    void onDeleteAssetsProxy();
    void onDeleteAssetsMetaData();
    void onDeleteTypeView();
    void onDeleteAssetsShortcut();
    void onActivateAutomationTemplate();
    void onOpenInterleavedViewOfCaptures();
    void onCopyAssetName();
    void onCopyAssetID();
    void onCopyItemID();
    void copyItemsToClipBoard(const QString& item);

private:
    void quickDelete(int kinds);

    AssetView* m_view;
};
