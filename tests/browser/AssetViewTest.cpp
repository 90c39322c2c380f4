#include "browser/assets/AssetView.h"

#include "AssetModelsFixture.h"
#include "assets/custom/CustomUI.h"
#include "browser/assets/MediaMetaDataModel.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKey.h"
#include "testing/TestRegistry.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QItemSelectionModel>
#include <QtCore/QLatin1Char>
#include <QtCore/QModelIndex>
#include <QtCore/QPointer>
#include <QtCore/QSize>
#include <QtCore/QSortFilterProxyModel>
#include <QtTest/QTest>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QListView>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTreeView>

#include <memory>

namespace AssetViewTestData {

// A store of the test's rows that counts the refreshes asked of it.
class CountingStore : public AssetModelsTest::ListStore
{
public:
    void refresh() override { ++refreshes; }
    int refreshes = 0;
};

// Clips "c0" ... in that order, each of 250 frames more than the one before.
CountingStore* storeOfClips(int count)
{
    auto* store = new CountingStore;
    QList<AssetEntry*> entries;
    for (int i = 0; i < count; ++i)
        entries.append(new AssetEntry(AssetModelsTest::makeClip(7000 + i, QStringLiteral("c%1").arg(i))));
    store->addEntries(entries);
    return store;
}

QStringList shownNames(const AssetView& view)
{
    QStringList names;
    const QAbstractItemModel* model = view.sortModel();
    for (int row = 0; model && row < model->rowCount(); ++row)
        names << model->index(row, 0).data(Qt::DisplayRole).toString().section(QLatin1Char('\n'), 0, 0);
    return names;
}

QStringList entryNames(const QList<AssetEntry>& entries)
{
    QStringList names;
    for (const AssetEntry& entry : entries)
        names << (entry.clip ? entry.clip->name() : QString());
    return names;
}

} // namespace AssetViewTestData

using namespace AssetViewTestData;

// The asset view offscreen over a store of live clips: its modes, list sizes, header layouts, the order
// carried into the list, selection, activation and refresh.
class AssetViewTest : public QObject
{
    Q_OBJECT

private slots:
    // Each mode shows its model in its own view on its own page of the stack; the list view switches
    // between icon and list mode.
    void modes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("viewName");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("modelClass");
        QTest::addColumn<int>("listMode");
        QTest::newRow("details") << 0 << "assetDetails" << 1 << "MediaMetaDataAssetModel" << -1;
        QTest::newRow("thumbnails") << 1 << "assetList" << 0 << "MediaMetaDataAssetModel" << int(QListView::IconMode);
        QTest::newRow("list") << 2 << "assetList" << 0 << "MediaMetaDataAssetModel" << int(QListView::ListMode);
        QTest::newRow("captures") << 4 << "assetTree" << 2 << "MediaMetaDataCaptureModel" << -1;
        QTest::newRow("folders") << 5 << "assetTree" << 2 << "MediaMetaDataDirectoryModel" << -1;
    }
    void modes()
    {
        QFETCH(int, mode);
        QFETCH(QString, viewName);
        QFETCH(int, page);
        QFETCH(QString, modelClass);
        QFETCH(int, listMode);
        AssetModelsTest::Fixture fixture;
        AssetView view;
        view.resize(800, 600);
        view.show();
        view.setDataStore(storeOfClips(3));
        // Start from another mode so that the switch itself is checked.
        view.setViewMode(mode == 0 ? 1 : 0);
        const QPointer<QAbstractItemModel> before = view.sourceModel();
        view.setViewMode(mode);
        QCOMPARE(view.viewMode(), mode);
        QVERIFY2(before.isNull(), "the model of the mode left is released");
        QVERIFY(view.currentView());
        QCOMPARE(view.currentView()->objectName(), viewName);
        QCOMPARE(view.findChild<QStackedWidget*>(QStringLiteral("fileViewStack"))->currentIndex(), page);
        QCOMPARE(QString::fromLatin1(view.sourceModel()->metaObject()->className()), modelClass);
        QCOMPARE(view.sourceModel()->mode(), mode);
        QCOMPARE(view.currentView()->model(), static_cast<QAbstractItemModel*>(view.sortModel()));
        QCOMPARE(view.sortModel()->sourceModel(), static_cast<QAbstractItemModel*>(view.sourceModel()));
        QCOMPARE(view.currentView()->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(view.currentView()->dragDropMode(), QAbstractItemView::DragOnly);
        QVERIFY(view.currentView()->isVisible());
        if (listMode >= 0)
            QCOMPARE(int(static_cast<QListView*>(view.currentView())->viewMode()), listMode);
        if (mode <= 2)
            QCOMPARE(view.sortModel()->rowCount(), 3);
    }

    void iconAndGridSizes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("width");
        QTest::addColumn<QSize>("icon");
        QTest::addColumn<QSize>("grid");
        QTest::newRow("thumbnails 120") << 1 << 120 << QSize(120, 90) << QSize(123, 120);
        QTest::newRow("thumbnails 300") << 1 << 300 << QSize(300, 225) << QSize(303, 255);
        QTest::newRow("thumbnails 50") << 1 << 50 << QSize(50, 37) << QSize(53, 67);
        QTest::newRow("list 50 raised to 80") << 2 << 50 << QSize(80, 60) << QSize(80, 63);
        QTest::newRow("list 120") << 2 << 120 << QSize(120, 90) << QSize(120, 93);
    }
    void iconAndGridSizes()
    {
        QFETCH(int, mode);
        QFETCH(int, width);
        QFETCH(QSize, icon);
        QFETCH(QSize, grid);
        AssetModelsTest::Fixture fixture;
        AssetView view;
        view.setViewMode(mode);
        view.setThumbnailSize(QSize(width, 0));
        QCOMPARE(view.iconSize(), icon);
        QCOMPARE(view.gridSize(), grid);
        // The mode alone changes the sizes too.
        view.setViewMode(mode == 1 ? 2 : 1);
        view.setViewMode(mode);
        QCOMPARE(view.iconSize(), icon);
        QCOMPARE(view.gridSize(), grid);
    }

    // An empty state gives the first four columns their default widths in the header of the mode; a
    // saved state comes back with its widths and order.
    void headerStates()
    {
        AssetModelsTest::Fixture fixture;
        AssetView view;
        view.setDataStore(storeOfClips(2));
        view.setViewMode(0);
        QHeaderView* table = view.findChild<QTableView*>(QStringLiteral("assetDetails"))->horizontalHeader();
        QHeaderView* tree = view.findChild<QTreeView*>(QStringLiteral("assetTree"))->header();
        view.restoreHeaderState(QByteArray());
        const QList<int> defaults{200, 80, 60, 120};
        for (int section = 0; section < 4; ++section)
            QCOMPARE(table->sectionSize(section), defaults.at(section));

        table->resizeSection(0, 333);
        table->moveSection(2, 0);
        const QByteArray saved = view.headerState();
        view.restoreHeaderState(QByteArray());
        QCOMPARE(table->sectionSize(0), 200);
        view.restoreHeaderState(saved);
        QCOMPARE(table->sectionSize(0), 333);
        QCOMPARE(table->logicalIndex(0), 2);

        view.setViewMode(4);
        view.restoreHeaderState(QByteArray());
        QCOMPARE(tree->sectionSize(0), 200);
        QCOMPARE(tree->sectionSize(3), 120);
    }

    // Rows first show in name order. The list has no header: it keeps the order the table showed. The
    // sort the view reports follows the header of its mode, the tree's in the list mode, and none in the
    // thumbnails mode.
    void orderAndSortCarried()
    {
        AssetModelsTest::Fixture fixture;
        AssetView view;
        view.setDataStore(storeOfClips(4));
        view.setViewMode(1);
        QCOMPARE(shownNames(view), QStringList({"c0", "c1", "c2", "c3"}));
        view.setViewMode(0);
        QCOMPARE(shownNames(view), QStringList({"c0", "c1", "c2", "c3"}));
        auto* table = view.findChild<QTableView*>(QStringLiteral("assetDetails"));
        table->sortByColumn(0, Qt::DescendingOrder);
        QCOMPARE(shownNames(view), QStringList({"c3", "c2", "c1", "c0"}));
        QCOMPARE(view.currentSort().fixedField, Search::CLIPNAME);
        QCOMPARE(view.currentSort().order, 1);

        view.setViewMode(1);
        QCOMPARE(shownNames(view), QStringList({"c3", "c2", "c1", "c0"}));
        QCOMPARE(view.currentSort(), Search::Sort());

        view.findChild<QTreeView*>(QStringLiteral("assetTree"))->header()->setSortIndicator(1, Qt::AscendingOrder);
        view.setViewMode(2);
        QCOMPARE(view.currentSort().fixedField, Search::FILE_SIZE);
        QCOMPARE(view.currentSort().order, 0);
        QCOMPARE(shownNames(view), QStringList({"c3", "c2", "c1", "c0"}));
    }

    // A header state saved with a sort shown comes back with its rows in that order, not only its arrow.
    void restoredSortOrdersTheRows()
    {
        AssetModelsTest::Fixture fixture;
        QByteArray saved;
        {
            AssetView view;
            view.setDataStore(storeOfClips(4));
            view.setViewMode(0);
            view.findChild<QTableView*>(QStringLiteral("assetDetails"))->sortByColumn(0, Qt::DescendingOrder);
            saved = view.headerState();
        }
        // As the browser starts: the mode and the saved header first, the rows' store after them.
        AssetView view;
        view.setViewMode(0);
        view.restoreHeaderState(saved);
        view.setDataStore(storeOfClips(4));
        QHeaderView* table = view.findChild<QTableView*>(QStringLiteral("assetDetails"))->horizontalHeader();
        QVERIFY(table->isSortIndicatorShown());
        QCOMPARE(table->sortIndicatorOrder(), Qt::DescendingOrder);
        QCOMPARE(shownNames(view), QStringList({"c3", "c2", "c1", "c0"}));
    }

    // The template's default sort wins over the restored sort indicator when it has a column.
    void templateSortWins_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("order");
        QTest::addColumn<int>("column");
        QTest::newRow("name descending") << int(Search::CLIPNAME) << 1 << 0;
        QTest::newRow("duration ascending") << int(Search::CLIP_DURATION) << 0 << 10;
        QTest::newRow("no column: indicator stays") << int(Search::LAST_MODIFIED) << 0 << 3;
    }
    void templateSortWins()
    {
        QFETCH(int, field);
        QFETCH(int, order);
        QFETCH(int, column);
        AssetModelsTest::Fixture fixture;
        Quarn::CustomMetaDataFilters& filters = CustomUI::instance()->editableConfiguration().editableData().filters();
        const Quarn::CustomMetaDataFilters kept = filters;
        filters.hasSortOrder = true;
        filters.sortOrder = Search::Sort();
        filters.sortOrder.fixedField = Search::Field(field);
        filters.sortOrder.order = order;
        AssetView view;
        view.setDataStore(storeOfClips(3));
        view.setViewMode(0);
        QHeaderView* table = view.findChild<QTableView*>(QStringLiteral("assetDetails"))->horizontalHeader();
        table->setSortIndicator(3, Qt::AscendingOrder);
        view.restoreHeaderState(view.headerState());
        CustomUI::instance()->editableConfiguration().editableData().filters() = kept;
        QCOMPARE(table->sortIndicatorSection(), column);
        QCOMPARE(view.sortModel()->sortColumn(), column);
        if (column == 0)
            QCOMPARE(shownNames(view), QStringList({"c2", "c1", "c0"}));
    }

    // Rows come back in row order, each once, whatever was selected first and however many of its cells.
    void selectionAndActivation()
    {
        AssetModelsTest::Fixture fixture;
        AssetView view;
        view.resize(800, 600);
        view.show();
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        view.setDataStore(storeOfClips(6));
        view.setViewMode(0);
        auto* table = view.findChild<QTableView*>(QStringLiteral("assetDetails"));
        table->sortByColumn(0, Qt::AscendingOrder);
        QItemSelectionModel* selection = table->selectionModel();
        selection->select(view.sortModel()->index(5, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        selection->select(view.sortModel()->index(2, 3), QItemSelectionModel::Select);
        selection->select(view.sortModel()->index(2, 1), QItemSelectionModel::Select);
        QCOMPARE(entryNames(view.selectedEntries()), QStringList({"c5"}));
        selection->select(view.sortModel()->index(2, 0), QItemSelectionModel::Select);
        QCOMPARE(entryNames(view.selectedEntries()), QStringList({"c2", "c5"}));

        // Select All: every row, every column.
        table->setFocus();
        QTest::keyClick(table, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(entryNames(view.selectedEntries()), QStringList({"c0", "c1", "c2", "c3", "c4", "c5"}));
        QVERIFY(selection->isRowSelected(4, QModelIndex()));

        QStringList chosen;
        connect(&view, &AssetView::entryChosen, this,
                [&chosen](const AssetEntry& entry) { chosen << (entry.clip ? entry.clip->name() : QString()); });
        table->setCurrentIndex(view.sortModel()->index(3, 0));
        QCOMPARE(entryNames({view.currentEntry()}), QStringList({"c3"}));
        emit table->activated(table->currentIndex());
        QCOMPARE(chosen, QStringList({"c3"}));
    }

    // A refresh reaches the store only while the view is enabled.
    void refreshOnlyWhenEnabled()
    {
        AssetModelsTest::Fixture fixture;
        AssetView view;
        view.refresh();
        CountingStore* store = storeOfClips(1);
        view.setDataStore(store);
        view.setViewMode(0);
        view.setEnabled(false);
        view.refresh();
        QCOMPARE(store->refreshes, 0);
        view.setEnabled(true);
        view.refresh();
        QCOMPARE(store->refreshes, 1);
        // A new store replaces and deletes the old one.
        const QPointer<AssetDataStore> old(store);
        view.setDataStore(storeOfClips(2));
        QVERIFY(old.isNull());
        QCOMPARE(view.sortModel()->rowCount(), 2);
    }
};

RIZIVE_TEST(AssetViewTest)
#include "AssetViewTest.moc"
