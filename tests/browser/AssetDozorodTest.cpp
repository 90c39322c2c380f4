/*
 * Drives the paging bar by itself and then the whole browser, with clicks, setting changes and
 * drop events. Results are read from child widgets found by object name, from the stored settings
 * and from the view's model. Settings are the shared state: a test writes them to a store of its
 * own before it makes the browser, and some change them again while it is open. Tests that search
 * use SearchFixture, whose clips carry a random prefix, and skip without a database. Search hits
 * arrive later and are polled for; layout, sizes and visibility are checked at once.
 */
#include "browser/assets/AssetDozorod.h"

#include "AssetModelsFixture.h"
#include "assets/store/SearchStore.h"
#include "browser/assets/AssetResults.h"
#include "browser/assets/AssetView.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKey.h"
#include "services/ServicesSettings.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/cluster/TemporarySettings.h"
#include "testing/peers/Peers.h"
#include "testing/services/ServicePlacement.h"
#include "testing/services/StandInSearchService.h"
#include "widgets/general/AbstractRefreshInterface.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QLatin1Char>
#include <QtCore/QMimeData>
#include <QtCore/QPoint>
#include <QtCore/QSize>
#include <QtCore/QSortFilterProxyModel>
#include <QtCore/QTimer>
#include <QtCore/QUuid>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTreeView>

#include <memory>
#include <optional>

namespace AssetDozorodTestData {

// The longest wait for one search result, in milliseconds. Polling stops as soon as the value
// matches, so the length costs time only when a test fails.
constexpr int searchWaitMs = 20000;

// Registers the name again on each call. The tests count on getting the key that the browser reads
// under that name.
Key browserKey(const char* name)
{
    return registerSettingsKey(name);
}

// The local settings in a file of the test's own, as a new run of the program finds them.
class OverrideSettings
{
public:
    // Goes through the global settings, so a browser that is already open sees the change too;
    // autoRefresh and pagedSearch rely on that.
    void set(const char* name, const QVariant& value) { Settings::instance()->setValue(browserKey(name), value); }

private:
    // Declare the owner ahead of the browser. Locals are destroyed in reverse order, so what the
    // browser saves on closing still lands in the test's own file.
    Testing::TemporarySettings m_store;
};

// The register and the metadata stand-in of the models' fixture, with the search stand-in over the test
// database beside them. Clip names and tapes carry a prefix of the fixture's own, so that searches find
// only what this test wrote.
class SearchFixture : public AssetModelsTest::Fixture
{
public:
    // The prefix is "b" and the first 12 of the UUID's 32 hex digits, 13 characters in all, new
    // for each fixture.
    SearchFixture()
        : prefix(QStringLiteral("b") + QUuid::createUuid().toString(QUuid::Id128).left(12))
    {
        // Set before the database check, so that the destructor can undo it whether or not the
        // fixture became ready.
        Settings::instance()->setValue(Services::SettingsKeys::clientRetryConnect(), false, Settings::Level::Override);
        database = Testing::Peers::mysql();
        // Leaves search null, which is what isReady() reports. A test has to ask that before it
        // adds clips or searches.
        if (!database.isValid())
            return;
        search = std::make_unique<Testing::StandInSearchService>(database);
        searchPlacement.emplace(Quarn::Service::Search, search->address(), search->port());
    }
    ~SearchFixture()
    {
        searchPlacement.reset();
        Settings::instance()->setValue(Services::SettingsKeys::clientRetryConnect(), QVariant(),
                                       Settings::Level::Override);
    }

    bool isReady() const { return bool(search); }

    // Clips of the names (prefixed) on the fixture's tape.
    bool addClips(const QStringList& names)
    {
        QList<Testing::StandInSearchService::Clip> clips;
        for (const QString& name : names) {
            Testing::StandInSearchService::Clip clip;
            clip.clipName = prefix + name;
            // All clips share one tape named like the prefix, so a search for that tape finds
            // exactly what the fixture added.
            clip.tape = prefix;
            clips.append(clip);
        }
        QString error;
        // Adding only some of the clips counts as failure, since the tests compare exact counts
        // and names.
        const bool added = Testing::StandInSearchService::addClips(database, clips, &error).size() == names.size();
        if (!added)
            qWarning() << "AssetDozorodTest: adding clips failed:" << error;
        return added;
    }

    OverrideSettings settings;
    Testing::PeerAddress database;
    std::unique_ptr<Testing::StandInSearchService> search;
    // Optional, so that it stays empty without a database and can be ended early by the
    // destructor.
    std::optional<Testing::ServicePlacement> searchPlacement;
    const QString prefix;
};

// The names in the first column, sorted, so that a comparison does not depend on the view's order;
// expected lists have to be sorted as well. The display text may run over several lines, of which
// only the first is taken. Without a model the list is empty.
QStringList shownNames(const AssetView* view)
{
    QStringList names;
    const QAbstractItemModel* model = view->sortModel();
    for (int row = 0; model && row < model->rowCount(); ++row)
        names << model->index(row, 0).data(Qt::DisplayRole).toString().section(QLatin1Char('\n'), 0, 0);
    names.sort();
    return names;
}

// Drops text as another application would: the drag has no source widget in this program.
bool dropText(QWidget* target, const QString& text)
{
    // The events only point to the data, so it has to outlive both of them.
    QMimeData data;
    data.setText(text);
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    // A widget that refuses the drag gets no drop, as in a real one. True therefore means that the
    // drag was accepted and the drop delivered, not that the drop had any effect.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return true;
}

// An expected filter on the clip name field; the rows below differ only in match and value.
Search::Filter clipNameFilter(Search::Match match, const QString& value)
{
    return Search::Filter(Search::SearchField(Search::SEARCH_FILES, Search::CLIPNAME, int(QMetaType::QString)), match,
                          value);
}

} // namespace AssetDozorodTestData

using namespace AssetDozorodTestData;

// The asset browser offscreen with QTest events: its paging bar, the five view-mode buttons, the column
// layout carried between modes, thumbnail sizes, auto-refresh, paged searches against the search
// stand-in and text dropped from other applications.
class AssetDozorodTest : public QObject
{
    Q_OBJECT

private slots:
    // The bar's buttons and label follow the page count and the page shown.
    void pagingBar_data()
    {
        // Pages count from 0 in the code and from 1 in the label: page 1 of 3 reads "Page 2 of 3".
        // An empty label stands for a hidden one.
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("next");
        QTest::addColumn<QString>("label");
        QTest::newRow("first of three") << 3 << 0 << false << true << "Page 1 of 3";
        QTest::newRow("middle of three") << 3 << 1 << true << true << "Page 2 of 3";
        QTest::newRow("last of three") << 3 << 2 << true << false << "Page 3 of 3";
        QTest::newRow("one page") << 1 << 0 << false << false << "Page 1 of 1";
        QTest::newRow("no pages: no label") << 0 << 0 << false << false << QString();
    }
    void pagingBar()
    {
        QFETCH(int, count);
        QFETCH(int, page);
        QFETCH(bool, previous);
        QFETCH(bool, next);
        QFETCH(QString, label);
        AssetResults bar;
        // A child of a hidden widget never counts as visible, so the check of the label needs the
        // bar shown.
        bar.show();
        // The count goes first, so that the page set next falls within it.
        bar.setPageCount(count);
        bar.setCurrentPage(page);
        auto* previousButton = bar.findChild<QPushButton*>(QStringLiteral("pushButton_prev"));
        auto* nextButton = bar.findChild<QPushButton*>(QStringLiteral("pushButton_next"));
        auto* text = bar.findChild<QLabel*>(QStringLiteral("pageLabel"));
        QCOMPARE(previousButton->isEnabled(), previous);
        QCOMPARE(nextButton->isEnabled(), next);
        QCOMPARE(text->isVisible(), !label.isEmpty());
        if (!label.isEmpty())
            QCOMPARE(text->text(), label);
    }

    // Clicks ask for pages without changing what the bar shows: two quick clicks on "Next" ask for pages
    // 1 and 2, a third asks for nothing beyond the last page, and "Previous" comes back down.
    void pagingClicks()
    {
        AssetResults bar;
        bar.show();
        bar.setPageCount(3);
        QSignalSpy asked(&bar, &AssetResults::pageChanged);
        auto* previousButton = bar.findChild<QPushButton*>(QStringLiteral("pushButton_prev"));
        auto* nextButton = bar.findChild<QPushButton*>(QStringLiteral("pushButton_next"));
        QTest::mouseClick(nextButton, Qt::LeftButton);
        QTest::mouseClick(nextButton, Qt::LeftButton);
        QTest::mouseClick(nextButton, Qt::LeftButton);
        // The bar has to remember the page it last asked for, since nothing here answers with
        // setCurrentPage(). From page 0 the clicks ask for 1, then 2; 2 is the last of three, so
        // the third click sends no signal.
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.at(0).first().toInt(), 1);
        QCOMPARE(asked.at(1).first().toInt(), 2);
        QCOMPARE(bar.findChild<QLabel*>(QStringLiteral("pageLabel"))->text(), QStringLiteral("Page 1 of 3"));
        // The button follows the page shown, still 0, and not the page asked for.
        QVERIFY(!previousButton->isEnabled());
        // Takes the part of the owner that has loaded the page. It must not emit pageChanged
        // itself: the count of 3 below leaves room only for the click.
        bar.setCurrentPage(2);
        QTest::mouseClick(previousButton, Qt::LeftButton);
        QCOMPARE(asked.size(), 3);
        QCOMPARE(asked.last().first().toInt(), 1);
    }

    // Each button shows its mode, stores it, and shows the thumbnail-size controls only where tiles are.
    void viewModeButtons_data()
    {
        // The mode numbers are what the settings store, so renumbering a mode would change what an
        // already stored value opens. No button here leads to 3.
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("sizeControls");
        QTest::newRow("details") << "showDetailsButton" << 0 << false;
        QTest::newRow("thumbnails") << "showIconsButton" << 1 << true;
        QTest::newRow("list") << "showListButton" << 2 << true;
        QTest::newRow("captures") << "showCapturesButton" << 4 << false;
        QTest::newRow("folders") << "showFoldersButton" << 5 << false;
    }
    void viewModeButtons()
    {
        QFETCH(QString, button);
        QFETCH(int, mode);
        QFETCH(bool, sizeControls);
        AssetModelsTest::Fixture fixture;
        OverrideSettings settings;
        // Starts in a mode other than the one clicked, so that the click has to bring about the
        // change: 1 for the list, 2 for the rest. Modes 1 and 2 both show the size controls, so
        // the other three rows also prove that these get hidden.
        settings.set("mediabrowser/view-mode", mode == 2 ? 1 : 2);
        AssetDozorod browser;
        browser.resize(900, 600);
        browser.show();
        auto* clicked = browser.findChild<QAbstractButton*>(button);
        QVERIFY(clicked);
        QTest::mouseClick(clicked, Qt::LeftButton);
        QCOMPARE(browser.view()->viewMode(), mode);
        QVERIFY(clicked->isChecked());
        QCOMPARE(Settings::instance()->value(browserKey("mediabrowser/view-mode")).toInt(), mode);
        for (const char* name : {"thumbnailSmaller", "thumbnailSlider", "thumbnailLarger"})
            QCOMPARE(browser.findChild<QWidget*>(QLatin1String(name))->isVisible(), sizeControls);
        QVERIFY(browser.view()->currentView()->isVisible());
    }

    // The layout of the details header survives a visit to the thumbnails and goes on to the captures
    // tree; the browser keeps it in the settings when it closes.
    void headerLayoutCarriedBetweenModes()
    {
        AssetModelsTest::Fixture fixture;
        OverrideSettings settings;
        settings.set("mediabrowser/view-mode", 0);
        Testing::TemporaryFolder folder;
        // On the heap, so that it can be closed in the middle of the test.
        auto browser = std::make_unique<AssetDozorod>();
        browser->resize(900, 600);
        browser->show();
        browser->setDirectory(QDir(folder.path()));
        QHeaderView* table = browser->findChild<QTableView*>(QStringLiteral("assetDetails"))->horizontalHeader();
        QHeaderView* tree = browser->findChild<QTreeView*>(QStringLiteral("assetTree"))->header();
        // The default width, checked so that the 321 found later can only come from the resize.
        QCOMPARE(table->sectionSize(0), 200);
        table->resizeSection(0, 321);
        // Moves the section at visual place 5 to place 1. Nothing was moved before, so that is
        // logical section 5, and logicalIndex(1) gives 5 from here on.
        table->moveSection(5, 1);

        QTest::mouseClick(browser->findChild<QAbstractButton*>(QStringLiteral("showIconsButton")), Qt::LeftButton);
        // Spoils the width of the hidden table. Finding 321 again proves that the saved layout is
        // applied on return, not just left in place.
        table->resizeSection(0, 50);
        QTest::mouseClick(browser->findChild<QAbstractButton*>(QStringLiteral("showDetailsButton")), Qt::LeftButton);
        QCOMPARE(table->sectionSize(0), 321);
        QCOMPARE(table->logicalIndex(1), 5);

        QTest::mouseClick(browser->findChild<QAbstractButton*>(QStringLiteral("showCapturesButton")), Qt::LeftButton);
        QCOMPARE(tree->sectionSize(0), 321);
        QCOMPARE(tree->logicalIndex(1), 5);
        // Set only in the tree and after the last change of mode, so the new browser can know 222
        // only from what closing saved.
        tree->resizeSection(0, 222);
        // table and tree point into this browser and must not be used after it.
        browser.reset();
        AssetDozorod again;
        // The click on the captures button stored mode 4, and a new browser opens in it.
        QCOMPARE(again.view()->viewMode(), 4);
        again.setDirectory(QDir(folder.path()));
        QCOMPARE(again.findChild<QTreeView*>(QStringLiteral("assetTree"))->header()->sectionSize(0), 222);
    }

    // The stored size is kept between the lower and upper bounds, the lower winning when they cross;
    // a slider move stores the kept size.
    void thumbnailSizes_data()
    {
        // The upper bound acts first and the lower one last. With the bounds crossed at 200 and
        // 100, a stored 150 is cut to 100 and then raised to 200; a move to 60 also ends at 200.
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("moved");
        QTest::addColumn<int>("kept");
        QTest::newRow("below") << 50 << 300 << 20 << 50 << 180 << 180;
        QTest::newRow("above") << 50 << 300 << 400 << 300 << 100 << 100;
        QTest::newRow("inside") << 50 << 300 << 180 << 180 << 60 << 60;
        QTest::newRow("crossed bounds") << 200 << 100 << 150 << 200 << 60 << 200;
    }
    void thumbnailSizes()
    {
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, stored);
        QFETCH(int, shown);
        QFETCH(int, moved);
        QFETCH(int, kept);
        AssetModelsTest::Fixture fixture;
        OverrideSettings settings;
        // All of these are read when the browser is made, so they are written before it.
        settings.set("mediabrowser/view-mode", 1);
        settings.set("mediabrowser/thumbnail-size-min", minimum);
        settings.set("mediabrowser/thumbnail-size-max", maximum);
        settings.set("mediabrowser/thumbnail-size", stored);
        AssetDozorod browser;
        QCOMPARE(browser.view()->iconSize().width(), shown);
        auto* slider = browser.findChild<QSlider*>(QStringLiteral("thumbnailSlider"));
        // A slider signals only a real change of value, so each row moves to a size other than the
        // one shown.
        slider->setValue(moved);
        QCOMPARE(Settings::instance()->value(browserKey("mediabrowser/thumbnail-size")).toInt(), kept);
        QCOMPARE(browser.view()->iconSize().width(), kept);
        // The cell is 3 wider than the icon, and its height is the width over 1.333, cut to a
        // whole number, plus 30. For 180 that is 183 by 135 + 30 = 165.
        QCOMPARE(browser.view()->gridSize(), QSize(kept + 3, int(kept / 1.333) + 30));
    }

    // The period is never below five seconds; the timer runs only while auto-refresh is on.
    void autoRefresh_data()
    {
        // One value below the limit, one on it and one just above: 1000 is raised to 5000, while
        // 5000 and 5001 stay as they are.
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("period");
        QTest::newRow("1000") << 1000 << 5000;
        QTest::newRow("5000") << 5000 << 5000;
        QTest::newRow("5001") << 5001 << 5001;
    }
    void autoRefresh()
    {
        QFETCH(int, interval);
        QFETCH(int, period);
        AssetModelsTest::Fixture fixture;
        OverrideSettings settings;
        settings.set("mediabrowser/auto-refresh-file-list", false);
        settings.set("mediabrowser/auto-refresh-interval", interval);
        AssetDozorod browser;
        // The timer exists even while auto-refresh is off; only its running state follows the
        // setting.
        auto* timer = browser.findChild<QTimer*>(QStringLiteral("autoRefreshTimer"));
        QVERIFY(timer);
        QVERIFY(!timer->isActive());
        settings.set("mediabrowser/auto-refresh-file-list", true);
        // Checked without polling: the change has to reach the open browser within the call to
        // set().
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), period);
        settings.set("mediabrowser/auto-refresh-file-list", false);
        QVERIFY(!timer->isActive());
        // The main window's refresh command finds the browser through the interface.
        QVERIFY(qobject_cast<AbstractRefreshInterface*>(&browser));
        // inherits() takes the class name as text, which the compiler does not check, so a renamed
        // interface has to be changed here by hand.
        QVERIFY(browser.inherits("AbstractRefreshInterface"));
        QVERIFY(browser.refresh());
    }

    // A paged search shows the bar and its pages; a store that does not page hides it again, and so
    // does turning paging off.
    void pagedSearch()
    {
        SearchFixture f;
        if (!f.isReady())
            QSKIP("no database");
        QStringList names;
        // 25 names from " 00" to " 24", padded so that they sort as text in number order. At 10 to
        // a page they fill two pages and leave 5 for a third.
        for (int i = 0; i < 25; ++i)
            names << QStringLiteral(" %1").arg(i, 2, 10, QLatin1Char('0'));
        QVERIFY(f.addClips(names));
        f.settings.set("mediabrowser/view-mode", 0);
        f.settings.set("mediabrowser/paged-search-results", true);
        f.settings.set("mediabrowser/paged-search-results-size", 10);
        AssetDozorod browser;
        browser.resize(900, 600);
        browser.show();
        auto* frame = browser.findChild<QFrame*>(QStringLiteral("paged_frame"));
        auto* label = browser.findChild<QLabel*>(QStringLiteral("pageLabel"));
        auto* previous = browser.findChild<QPushButton*>(QStringLiteral("pushButton_prev"));
        auto* next = browser.findChild<QPushButton*>(QStringLiteral("pushButton_next"));
        auto* message = browser.findChild<QLabel*>(QStringLiteral("search_results"));
        QVERIFY(!frame->isVisible());

        browser.setTape(f.prefix);
        // The bar appears as soon as the search starts, before the number of pages is known, so
        // only the label is waited for.
        QVERIFY(frame->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(label->text(), QStringLiteral("Page 1 of 3"), searchWaitMs);
        QVERIFY(!previous->isEnabled());
        QVERIFY(next->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(browser.view()->sortModel()->rowCount(), 10, searchWaitMs);

        QTest::mouseClick(next, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(label->text(), QStringLiteral("Page 2 of 3"), searchWaitMs);
        // Page index 1 at 10 to a page covers hits 1 * 10 + 1 = 11 to 20. The message is awaited
        // before the rows are counted, since the first page had 10 rows as well.
        QTRY_COMPARE_WITH_TIMEOUT(message->text(), QStringLiteral("Showing 11-20 of 25 results"), searchWaitMs);
        QVERIFY(previous->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(browser.view()->sortModel()->rowCount(), 10, searchWaitMs);

        Testing::TemporaryFolder folder;
        browser.setDirectory(QDir(folder.path()));
        QVERIFY2(!frame->isVisible(), "a folder does not page: the bar of the search before goes");

        // Searches again, so that the bar is back and turning paging off has something to hide.
        browser.setTape(f.prefix);
        QVERIFY(frame->isVisible());
        f.settings.set("mediabrowser/paged-search-results", false);
        QVERIFY(!frame->isVisible());
    }

    // Text dropped from another application becomes a search by clip name: its words, each read with
    // its operator marks, any of them matching.
    void textDropSearchesClipNames_data()
    {
        // "@" stands for the fixture's prefix. That is random and the fixture does not exist yet
        // when the rows are made, so the test puts it in later, in texts, filters and expected
        // names alike.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<Search::Filter>>("filters");
        QTest::addColumn<QStringList>("rows");
        // A word without marks has to match the whole name. This is the only row whose hits are
        // compared.
        QTest::newRow("comma and blank") << "@a, @b"
                                         << QList<Search::Filter>{clipNameFilter(Search::EQUAL_TO, "@a"),
                                                                  clipNameFilter(Search::EQUAL_TO, "@b")}
                                         << QStringList{"@a", "@b"};
        // A star behind means "begins with", one in front "ends with", and "=" an exact match; the
        // marks are taken off the value. The last filter is a bare "c" without the prefix and can
        // match clips of others, so the hits are not checked.
        QTest::newRow("lines, semicolons and marks")
            << "@a*\n=@b;*c "
            << QList<Search::Filter>{clipNameFilter(Search::BEGINS_WITH, "@a"), clipNameFilter(Search::EQUAL_TO, "@b"),
                                     clipNameFilter(Search::ENDS_WITH, "c")}
            << QStringList();
        // Inside quotes the comma and blank belong to the word, and the match becomes "contains".
        QTest::newRow("quoted text is one word")
            << "\"@a, @b\"" << QList<Search::Filter>{clipNameFilter(Search::CONTAINS, "@a, @b")} << QStringList();
    }
    void textDropSearchesClipNames()
    {
        QFETCH(QString, text);
        QFETCH(QList<Search::Filter>, filters);
        QFETCH(QStringList, rows);
        SearchFixture f;
        if (!f.isReady())
            QSKIP("no database");
        // "c" is there so that the first row also proves that a clip not named in the text stays
        // out.
        QVERIFY(f.addClips({"a", "b", "c"}));
        f.settings.set("mediabrowser/view-mode", 0);
        // Shown in pages, the hits come with their records.
        f.settings.set("mediabrowser/paged-search-results", true);
        AssetDozorod browser;
        browser.resize(900, 600);
        browser.show();
        text.replace(QLatin1Char('@'), f.prefix);
        for (Search::Filter& filter : filters)
            filter.value = filter.value.toString().replace(QLatin1Char('@'), f.prefix);
        QVERIFY(dropText(&browser, text));
        // The drop has to replace the store before it returns; the cast gives null if the store is
        // not a search.
        auto* store = qobject_cast<SearchStore*>(browser.view()->dataStore());
        QVERIFY(store);
        QCOMPARE(store->description().root.rule, Search::MATCH_ANY);
        // Compares the order as well: the filters follow the words of the text.
        QCOMPARE(store->description().root.filters, filters);
        if (!rows.isEmpty()) {
            for (QString& row : rows)
                row.replace(QLatin1Char('@'), f.prefix);
            QTRY_COMPARE_WITH_TIMEOUT(shownNames(browser.view()), rows, searchWaitMs);
        }

        // Separators alone are no search: the store stays.
        QVERIFY(dropText(&browser, QStringLiteral(" ,;\n , ")));
        // The same object has to be there, so not even an equal search may be started again.
        QCOMPARE(browser.view()->dataStore(), static_cast<AssetDataStore*>(store));
        // Dragged data without text is left to the frame.
        QMimeData bytes;
        bytes.setData(QStringLiteral("application/octet-stream"), QByteArray("\x01\x02"));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &bytes, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&browser, &enter);
        QVERIFY(!enter.isAccepted());
    }
};

RIZIVE_TEST(AssetDozorodTest)
#include "AssetDozorodTest.moc"
