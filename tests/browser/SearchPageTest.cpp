/*
 * Runs a whole SearchPage over temporary settings and checks both what its widgets show and what
 * it leaves under the "search/" keys. A test usually stores searches with storeSearch, creates the
 * page with Fixture::load(), acts on it with clicks and keys, and reads the outcome back with
 * savedKeyNames and savedSearch. Settings::instance() is the state shared by test and page, so
 * whatever the page should load has to be stored before load(). Saved searches lie under numbered
 * keys such as search-0, while the name a person sees is part of the stored description.
 */
#include "browser/search/SearchPage.h"

#include "SearchWidgetsFixture.h"
#include "browser/search/SearchFieldWidget.h"
#include "browser/search/SearchItem.h"
#include "core/settings/IniSettingsStore.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKey.h"
#include "testing/TestRegistry.h"
#include "testing/cluster/TemporarySettings.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QDate>
#include <QtCore/QFile>
#include <QtCore/QPoint>
#include <QtCore/QRegularExpression>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace SearchPageTestData {

// The quick key holds one text and the history key a list with the newest text first. The saved
// key is a group with one child key for each stored search.
const Key quickKey = registerSettingsKey("search/quick");
const Key historyKey = registerSettingsKey("search/history");
const Key savedKey = registerSettingsKey("search/saved");

QStringList savedKeyNames()
{
    QStringList names;
    for (const Key& key : Settings::instance()->keys(savedKey))
        names.append(key.name());
    // Sorted so that comparisons do not depend on the order in which the settings list their keys.
    // The order is by text, so search-10 would come before search-2; the tests here stay below
    // ten.
    names.sort();
    return names;
}

// Takes the name of the key, such as "search-1", not the name of the search. If the value is not a
// description, the conversion gives a default one, so a comparison of names fails instead of the
// test crashing.
Search::Description savedSearch(const QString& name)
{
    return Settings::instance()->value(Key::join(savedKey, registerSettingsKey(name))).value<Search::Description>();
}

// The key and the name of the search are independent, so a test can store "Reels" under search-0.
// The one filter has a text, which makes the search usable when it is run.
void storeSearch(const QString& key, const QString& name)
{
    Search::Description description(name);
    description.root.filters.append(Search::Filter(Search::TAPE, Search::EQUAL_TO, QStringLiteral("reel")));
    Settings::instance()->setValue(Key::join(savedKey, registerSettingsKey(key)), QVariant::fromValue(description));
}

// A page over fresh local settings, loaded as the media browser loads it.
class Fixture
{
public:
    // Also called from initTestCase, so ensureRegistry has to bear repeated calls.
    Fixture() { SearchWidgetsTest::ensureRegistry(); }
    // Builds a new page on each call. A second call would delete the previous page and leave
    // references to it and its items dangling.
    SearchPage& load()
    {
        page = std::make_unique<SearchPage>();
        page->loadSettings();
        page->show();
        return *page;
    }
    // In display order.
    QList<SearchItem*> items() const
    {
        // Goes through the layout because its order is the display order, which findChildren does
        // not promise. Entries that hold no SearchItem, such as spacers, give a null cast and are
        // skipped.
        QList<SearchItem*> found;
        auto* layout = page->findChild<QVBoxLayout*>(QStringLiteral("verticalLayout_items"));
        for (int i = 0; i < layout->count(); ++i)
            if (auto* item = qobject_cast<SearchItem*>(layout->itemAt(i)->widget()))
                found.append(item);
        return found;
    }
    QLineEdit* quickLine() const { return page->findChild<QLineEdit*>(QStringLiteral("quick_search_text")); }
    QPushButton* button(const char* name) const { return page->findChild<QPushButton*>(QLatin1String(name)); }

    // Declared before the page and so destroyed after it: the temporary settings are still in
    // place while the page is torn down.
    Testing::TemporarySettings settings;
    std::unique_ptr<SearchPage> page;
};

} // namespace SearchPageTestData

// The search page: quick search with its history, adding, removing and running advanced searches, and
// what it keeps in settings.
class SearchPageTest : public QObject
{
    Q_OBJECT

    using Fixture = SearchPageTestData::Fixture;

private slots:
    void initTestCase() { SearchWidgetsTest::ensureRegistry(); }

    // Enter searches on the next turn, the button at once; the history keeps the 32 newest texts.
    void quickSearch()
    {
        Fixture f;
        SearchPage& page = f.load();
        QSignalSpy searches(&page, &SearchPage::search);
        QTest::keyClicks(f.quickLine(), QStringLiteral("  abc "));
        QTest::keyClick(f.quickLine(), Qt::Key_Return);
        // Checked before the event loop runs again, so a search emitted straight from the key
        // press would fail here.
        QCOMPARE(searches.size(), 0);
        QTRY_COMPARE(searches.size(), 1);
        QCOMPARE(Settings::instance()->value(SearchPageTestData::quickKey).toString(), QStringLiteral("abc"));
        QCOMPARE(Settings::instance()->value(SearchPageTestData::historyKey).toStringList(), QStringList{"abc"});
        QVERIFY(searches.first().first().value<Search::Description>().hasCriteria());

        // With "abc" this makes 33 different texts, one more than the history holds, so "abc" as
        // the oldest has to drop out. The total of searches after round i is i + 1 because "abc"
        // was counted first.
        for (int i = 1; i <= 32; ++i) {
            f.quickLine()->setText(QStringLiteral("text %1").arg(i));
            QTest::mouseClick(f.button("quick_search_button"), Qt::LeftButton);
            QCOMPARE(searches.size(), i + 1);
        }
        QStringList history = Settings::instance()->value(SearchPageTestData::historyKey).toStringList();
        QCOMPARE(history.size(), 32);
        QCOMPARE(history.first(), QStringLiteral("text 32"));
        QVERIFY(!history.contains(QStringLiteral("abc")));

        // The newest again: the history is neither written nor reinstalled.
        QAbstractItemModel* model = f.quickLine()->completer()->model();
        // Overwrites the stored history without the page knowing. If the page wrote its history
        // for a repeated newest text, the marker would be gone.
        Settings::instance()->setValue(SearchPageTestData::historyKey, QStringList{"marker"});
        QTest::mouseClick(f.button("quick_search_button"), Qt::LeftButton);
        QCOMPARE(Settings::instance()->value(SearchPageTestData::historyKey).toStringList(), QStringList{"marker"});
        // The same model pointer shows that the completer was not given a new list either.
        QCOMPARE(f.quickLine()->completer()->model(), model);
        // An older one moves to the front.
        f.quickLine()->setText(QStringLiteral("text 5"));
        QTest::mouseClick(f.button("quick_search_button"), Qt::LeftButton);
        history = Settings::instance()->value(SearchPageTestData::historyKey).toStringList();
        // The page goes on from its own list, not from the marker in the settings: "text 5" moves
        // ahead of "text 32", and the size stays 32 because a moved text adds no entry.
        QCOMPARE(history.mid(0, 2), QStringList({"text 5", "text 32"}));
        QCOMPARE(history.size(), 32);

        // Blank text does nothing at all.
        f.quickLine()->setText(QStringLiteral("   "));
        QTest::mouseClick(f.button("quick_search_button"), Qt::LeftButton);
        // The key still holds the previous text, so blank input did not overwrite it.
        QCOMPARE(Settings::instance()->value(SearchPageTestData::quickKey).toString(), QStringLiteral("text 5"));
    }

    void keys()
    {
        Fixture f;
        SearchPage& page = f.load();
        QSignalSpy searches(&page, &SearchPage::search);
        f.quickLine()->setText(QStringLiteral("x"));
        page.activateWindow();
        // A widget has the keyboard focus only in an active window, and activation comes from the
        // window system later, so the focus check has to wait for it.
        QVERIFY(QTest::qWaitForWindowActive(&page));
        page.setQuickSearchFocus(true);
        QVERIFY(f.quickLine()->hasFocus());
        // Ctrl+F replaces the "x" with today's date, written as a four-digit year, two-digit month
        // and two-digit day without separators.
        QTest::keyClick(f.quickLine(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(f.quickLine()->text(), QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
        // A search started by Enter arrives on a later turn, so one wrongly started by this key
        // could too. The wait gives it time to show up.
        QTest::qWait(20);
        QCOMPARE(searches.size(), 0);

        // Down on an empty line lists the whole history.
        f.quickLine()->clear();
        QTest::keyClick(f.quickLine(), Qt::Key_Down);
        // No search has been run in this test, so the mode of the completer is checked rather than
        // a list of entries. The line must stay empty: opening the list does not pick an entry.
        QCOMPARE(f.quickLine()->completer()->completionMode(), QCompleter::UnfilteredPopupCompletion);
        QCOMPARE(f.quickLine()->text(), QString());
    }

    // Loading an empty group shows one search that is not stored until something changes.
    void loadingNothing()
    {
        Fixture f;
        f.load();
        QCOMPARE(f.items().size(), 1);
        QCOMPARE(f.items().first()->name(), QStringLiteral("Search 1"));
        QVERIFY(f.items().first()->isActive());
        QVERIFY(SearchPageTestData::savedKeyNames().isEmpty());
    }

    void addingNames_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("added");
        // The next number is the highest one in use plus one: 10 + 1 = 11, not the count plus one.
        // The numbers have to be compared as numbers, since as text "Search 10" sorts before
        // "Search 2".
        QTest::newRow("numbered") << QStringList{"Search 2", "Search 10"} << "Search 11";
        // Without a numbered name the count starts at 1, however many searches there are.
        QTest::newRow("named") << QStringList{"Alpha", "Beta"} << "Search 1";
    }

    void addingNames()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, added);
        Fixture f;
        // Keys follow the position and not the name: "Search 10" is stored under search-1.
        for (int i = 0; i < names.size(); ++i)
            SearchPageTestData::storeSearch(QStringLiteral("search-%1").arg(i), names.at(i));
        f.load();
        QTest::mouseClick(f.button("add_search_button"), Qt::LeftButton);
        QCOMPARE(f.items().size(), names.size() + 1);
        QCOMPARE(f.items().last()->name(), added);
        QVERIFY(f.items().last()->isActive());
        // Adding saves at once, under the next position: with two stored searches the new one is
        // search-2.
        QCOMPARE(SearchPageTestData::savedSearch(QStringLiteral("search-%1").arg(names.size())).name, added);
    }

    // With the middle of three current, remove writes search-0 and search-1 and drops search-2.
    void removing()
    {
        Fixture f;
        for (int i = 0; i < 3; ++i)
            SearchPageTestData::storeSearch(QStringLiteral("search-%1").arg(i), QStringLiteral("S%1").arg(i));
        f.load();
        QCOMPARE(f.items().size(), 3);
        QTest::mouseClick(f.items().at(1)->findChild<QWidget*>(QStringLiteral("header_frame")), Qt::LeftButton,
                          Qt::NoModifier, QPoint(2, 2));
        QVERIFY(f.items().at(1)->isActive());
        QVERIFY(!f.items().at(0)->isActive());
        QTest::mouseClick(f.button("remove_search_button"), Qt::LeftButton);
        QCOMPARE(f.items().size(), 2);
        QCOMPARE(SearchPageTestData::savedKeyNames(), QStringList({"search-0", "search-1"}));
        // S2 has moved down from search-2 to close the gap left by S1.
        QCOMPARE(SearchPageTestData::savedSearch(QStringLiteral("search-1")).name, QStringLiteral("S2"));
        // The search that takes the place of the removed one becomes current.
        QVERIFY(f.items().at(1)->isActive());
        // S2 is now the last one, so after the first click S0 has to become current for the second
        // click to remove it. Unlike the rows of a search, the list of searches may become empty.
        QTest::mouseClick(f.button("remove_search_button"), Qt::LeftButton);
        QTest::mouseClick(f.button("remove_search_button"), Qt::LeftButton);
        QCOMPARE(f.items().size(), 0);
        QVERIFY(SearchPageTestData::savedKeyNames().isEmpty());
    }

    // Running a search saves the page first; a search without usable rows emits nothing.
    void running()
    {
        Fixture f;
        SearchPageTestData::storeSearch(QStringLiteral("search-0"), QStringLiteral("Reels"));
        SearchPage& page = f.load();
        QSignalSpy searches(&page, &SearchPage::search);
        QTest::mouseClick(f.items().first()->findChild<QPushButton*>(QStringLiteral("start_button")), Qt::LeftButton);
        QCOMPARE(searches.size(), 1);
        QCOMPARE(searches.first().first().value<Search::Description>().root.filters.size(), 1);
        QTest::mouseClick(f.button("add_search_button"), Qt::LeftButton);
        Search::Description unfilled(QStringLiteral("Unfilled"));
        unfilled.root.filters.append(Search::Filter(Search::TAPE, Search::CONTAINS, QString()));
        // setDescription emits no changed signal, so the page does not learn of the new content
        // here. That "Unfilled" is found in the settings below is therefore due to the click on
        // the start button.
        f.items().last()->setDescription(unfilled);
        QTest::mouseClick(f.items().last()->findChild<QPushButton*>(QStringLiteral("start_button")), Qt::LeftButton);
        // The only filter has an empty text and is left out of the search to run, so the count
        // stays at the one from "Reels".
        QCOMPARE(searches.size(), 1);
        QCOMPARE(SearchPageTestData::savedSearch(QStringLiteral("search-1")).name, QStringLiteral("Unfilled"));
        QCOMPARE(SearchPageTestData::savedKeyNames(), QStringList({"search-0", "search-1"}));
    }

    // A saved search that cannot be read is left as it is, and saves keep clear of its key.
    void unreadableSavedSearch()
    {
        Fixture f;
        SearchPageTestData::storeSearch(QStringLiteral("search-0"), QStringLiteral("First"));
        // A plain string cannot be converted to a description, which makes this entry unreadable
        // for the page.
        Settings::instance()->setValue(Key::join(SearchPageTestData::savedKey, registerSettingsKey("search-1")),
                                       QStringLiteral("damaged"));
        SearchPageTestData::storeSearch(QStringLiteral("search-2"), QStringLiteral("Third"));
        // Has to stand before load(), which gives the warning. The test also fails if the expected
        // message never comes.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("cannot read the saved search under .*search-1")));
        f.load();
        QCOMPARE(f.items().size(), 2);
        QTest::mouseClick(f.button("add_search_button"), Qt::LeftButton);
        // The added search is the third item but gets search-3: First keeps search-0, search-1 is
        // passed over, and Third keeps search-2.
        QCOMPARE(SearchPageTestData::savedKeyNames(), QStringList({"search-0", "search-1", "search-2", "search-3"}));
        QCOMPARE(Settings::instance()
                     ->value(Key::join(SearchPageTestData::savedKey, registerSettingsKey("search-1")))
                     .toString(),
                 QStringLiteral("damaged"));
        QCOMPARE(SearchPageTestData::savedSearch(QStringLiteral("search-2")).name, QStringLiteral("Third"));
        // Neither "First" nor "Third" carries a number, so the new name starts at 1.
        QCOMPARE(SearchPageTestData::savedSearch(QStringLiteral("search-3")).name, QStringLiteral("Search 1"));
    }

    // Two stores that both list a saved search give one item for it.
    void keyListedTwice()
    {
        Fixture f;
        SearchPageTestData::storeSearch(QStringLiteral("search-0"), QStringLiteral("Shared"));
        // Writes pending values to the file first; otherwise the copy could lack the search just
        // stored.
        Settings::instance()->sync();
        QTemporaryDir other;
        const QString copy = other.filePath(QStringLiteral("copy.ini"));
        QVERIFY(QFile::copy(f.settings.filePath(), copy));
        // The copy holds the same search-0 key, so two levels of the settings now list it.
        Settings::instance()->installStore(Settings::Level::Database, std::make_unique<Core::IniSettingsStore>(copy));
        f.load();
        // Taken out before the comparisons, because a failing QCOMPARE returns from the method and
        // would leave the store installed in the shared settings. It also has to go before the
        // temporary directory with its file is deleted.
        Settings::instance()->installStore(Settings::Level::Database, nullptr);
        QCOMPARE(f.items().size(), 1);
        QCOMPARE(f.items().first()->name(), QStringLiteral("Shared"));
    }

    // Three saved searches load in their order, the first current; under a real display, the page as a
    // person sees it with the details of the second opened.
    void threeSavedSearches()
    {
        Fixture f;
        const QStringList names{"Rushes of day 2", "Interviews", "Drone shots"};
        for (int i = 0; i < names.size(); ++i)
            SearchPageTestData::storeSearch(QStringLiteral("search-%1").arg(i), names.at(i));
        Search::Description two(names.at(1));
        two.root.rule = Search::MATCH_ANY;
        two.root.filters = {Search::Filter(Search::SCENE, Search::BEGINS_WITH, QStringLiteral("INT")),
                            Search::Filter(Search::COMMENTS, Search::CONTAINS, QStringLiteral("interview")),
                            Search::Filter(Search::LOG_RATING, Search::GREATER_THAN, 3)};
        // Replaces what the loop stored under this key, so the second search has three rows with
        // different operators and a numeric value instead of the one tape filter.
        Settings::instance()->setValue(Key::join(SearchPageTestData::savedKey, registerSettingsKey("search-1")),
                                       QVariant::fromValue(two));
        SearchPage& page = f.load();
        page.resize(560, 520);
        QCOMPARE(f.items().size(), 3);
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(f.items().at(i)->name(), names.at(i));
        QVERIFY(f.items().first()->isActive());
        // One click both opens the details and makes the search current, which takes that state
        // from the first one.
        QTest::mouseClick(f.items().at(1)->findChild<QPushButton*>(QStringLiteral("settings_button")), Qt::LeftButton);
        QVERIFY(f.items().at(1)->isActive());
        QVERIFY(!f.items().first()->isActive());
        QCOMPARE(f.items().at(1)->findChildren<SearchFieldWidget*>().size(), 3);
        // Setting the text runs no search; it only fills the line for the picture.
        f.quickLine()->setText(QStringLiteral("beach #clip"));
        // Names the file to write the picture to. When the variable is unset or empty, the test
        // ends with the checks above.
        const QString picture = qEnvironmentVariable("RIZIVE_SEARCH_PAGE_PICTURE");
        if (!picture.isEmpty()) {
            QVERIFY(QTest::qWaitForWindowExposed(&page));
            // Leaves time for outstanding layout and paint events before the page is drawn into
            // the picture.
            QTest::qWait(100);
            // The image format follows from the file suffix. save() returns false for an unknown
            // suffix or a path that cannot be written, and the test then fails.
            QVERIFY(page.grab().save(picture));
        }
    }
};

RIZIVE_TEST(SearchPageTest)
#include "SearchPageTest.moc"
