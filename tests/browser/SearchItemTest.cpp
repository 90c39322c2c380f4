/*
 * Drives one SearchItem through its child widgets with simulated clicks and key presses, then
 * checks its rows, tooltips, signals and descriptions. Input goes in through fillRow, as a person
 * would type it, or through setDescription, and comes back through description() or
 * descriptionToSave(). Each test builds its own item, so the tests share only the registry that
 * initTestCase prepares. Widgets are found by object name, so names such as "header_frame" must
 * stay the same in the item and here.
 */
#include "browser/search/SearchItem.h"

#include "SearchWidgetsFixture.h"
#include "browser/search/SearchFieldWidget.h"
#include "search/vocabulary/SearchVocabulary.h"
#include "testing/TestRegistry.h"

#include <QtCore/QPoint>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace SearchItemTestData {

// Walks the child tree anew on each call, so the result follows rows being added or removed. The
// tests take at(1) as the second row, which relies on the order of children matching the order of
// rows. Do not keep a pointer across the removal of its row.
QList<SearchFieldWidget*> rows(SearchItem& item)
{
    return item.findChildren<SearchFieldWidget*>();
}

// Chooses the field of a row and types a value into its line edit, ending the edit with Enter.
void fillRow(SearchFieldWidget* row, const QString& field, const QString& value)
{
    SearchWidgetsTest::chooseEntry(row->findChild<QComboBox*>(QStringLiteral("field")), field);
    // Looked up only after the field is chosen, so it is the line edit the row has for that field.
    // Without a name, findChild takes the first line edit it meets, so this suits fields edited as
    // text.
    auto* line = row->findChild<QLineEdit*>();
    QTest::keyClicks(line, value);
    QTest::keyClick(line, Qt::Key_Return);
}

} // namespace SearchItemTestData

using SearchItemTestData::rows;

// A named search: its rows, tooltip, rule and name, the descriptions to run and to store, and the
// header's buttons.
class SearchItemTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { SearchWidgetsTest::ensureRegistry(); }

    void newItem()
    {
        SearchItem item;
        item.show();
        QCOMPARE(rows(item).size(), 1);
        QVERIFY(!item.isActive());
        auto* settings = item.findChild<QPushButton*>(QStringLiteral("settings_button"));
        QVERIFY(settings->isCheckable() && !settings->isChecked());
        // isHidden() tells whether the frame itself was hidden, whatever the state of its parents;
        // isVisible() would also depend on the item being shown.
        QVERIFY(item.findChild<QWidget*>(QStringLiteral("details_frame"))->isHidden());
        QCOMPARE(SearchWidgetsTest::comboTexts(item.findChild<QComboBox*>(QStringLiteral("comboBox_match"))),
                 QStringList({"All", "Any"}));

        // The settings button opens the details; becoming inactive closes them.
        QSignalSpy header(&item, &SearchItem::headerClicked);
        QTest::mouseClick(settings, Qt::LeftButton);
        QCOMPARE(header.size(), 1);
        QVERIFY(!item.findChild<QWidget*>(QStringLiteral("details_frame"))->isHidden());
        // No page is there to answer headerClicked, so the test activates the item itself. The
        // active state and the button's checked state then have to agree.
        item.setActive(true);
        QVERIFY(settings->isChecked());
        item.setActive(false);
        QVERIFY(!settings->isChecked());
        QVERIFY(item.findChild<QWidget*>(QStringLiteral("details_frame"))->isHidden());
    }

    // Rows added with a row's add button, filled in, and the rule chosen: the tooltip follows.
    void tooltipAndRule()
    {
        SearchItem item;
        item.setActive(true);
        item.show();
        QSignalSpy changed(&item, &SearchItem::changed);
        SearchItemTestData::fillRow(rows(item).first(), QStringLiteral("Tape"), QStringLiteral("a"));
        auto* header = item.findChild<QWidget*>(QStringLiteral("header_frame"));
        // With a single filter the tooltip is just field, operator and value; the "Match any of:"
        // heading is expected once there are two.
        QCOMPARE(header->toolTip(), QStringLiteral("Tape is a"));
        QTest::mouseClick(rows(item).first()->findChild<QWidget*>(QStringLiteral("add")), Qt::LeftButton);
        QCOMPARE(rows(item).size(), 2);
        SearchItemTestData::fillRow(rows(item).at(1), QStringLiteral("Scene"), QStringLiteral("b"));
        auto* rule = item.findChild<QComboBox*>(QStringLiteral("comboBox_match"));
        // Moves from "All" to "Any", the next entry. A key press counts as user interaction, so
        // the combo box also emits activated, which setCurrentIndex would not do.
        QTest::keyClick(rule, Qt::Key_Down);
        QCOMPARE(rule->currentText(), QStringLiteral("Any"));
        QCOMPARE(header->toolTip(), QStringLiteral("Match any of:\nTape is a\nScene is b"));
        QCOMPARE(item.findChild<QLineEdit*>(QStringLiteral("search_name"))->toolTip(), header->toolTip());
        // Four edits were made: the first row filled, a row added, the second row filled and the
        // rule chosen. The lower bound leaves open how many signals a single edit takes.
        QVERIFY(changed.size() >= 4);

        const Search::Description description = item.description();
        QCOMPARE(description.root.rule, Search::MATCH_ANY);
        QCOMPARE(description.root.filters.size(), 2);
        QCOMPARE(description.root.filters.at(1).value.toString(), QStringLiteral("b"));

        // Removing a row leaves the other; the only row cannot go.
        QTest::mouseClick(rows(item).at(1)->findChild<QWidget*>(QStringLiteral("remove")), Qt::LeftButton);
        // The row may go only when the event loop runs, so this keeps processing events until the
        // count is 1 or the timeout ends.
        QTRY_COMPARE(rows(item).size(), 1);
        QCOMPARE(header->toolTip(), QStringLiteral("Tape is a"));
        // Taken once the first removal has settled, so that a later difference can only come from
        // the second click.
        const int before = changed.size();
        QTest::mouseClick(rows(item).first()->findChild<QWidget*>(QStringLiteral("remove")), Qt::LeftButton);
        // Gives a delayed removal time to take effect; without the wait the next check could pass
        // too early.
        QTest::qWait(50);
        QCOMPARE(rows(item).size(), 1);
        QCOMPARE(changed.size(), before);
    }

    void setDescription_data()
    {
        // The rule travels as an int, a type the test table already knows, and is turned back into
        // a Search::Rule in the test.
        QTest::addColumn<int>("filters");
        QTest::addColumn<int>("rule");
        QTest::newRow("three, any") << 3 << int(Search::MATCH_ANY);
        QTest::newRow("none") << 0 << int(Search::MATCH_ALL);
    }

    void setDescription()
    {
        QFETCH(int, filters);
        QFETCH(int, rule);
        SearchItem item;
        QSignalSpy changed(&item, &SearchItem::changed);
        Search::Description description(QStringLiteral("Stored"));
        description.root.rule = Search::Rule(rule);
        const QList<Search::Field> fields{Search::TAPE, Search::SCENE, Search::CLIPNAME};
        // Three filters give the values v0, v1 and v2 on tape, scene and clip name. A data row may
        // not ask for more than three, since fields has no further entry.
        for (int i = 0; i < filters; ++i)
            description.root.filters.append(
                Search::Filter(fields.at(i), Search::CONTAINS, QStringLiteral("v%1").arg(i)));
        item.setDescription(description);
        QCOMPARE(rows(item).size(), qMax(1, filters));
        QCOMPARE(item.name(), QStringLiteral("Stored"));
        // Reads the rule as a number, so it relies on MATCH_ALL being 0 and MATCH_ANY being
        // anything else.
        QCOMPARE(item.findChild<QComboBox*>(QStringLiteral("comboBox_match"))->currentText(),
                 rule ? QStringLiteral("Any") : QStringLiteral("All"));
        // Without filters the one row shows the first field with its default value.
        if (filters > 0)
            QCOMPARE(item.description().root.filters, description.root.filters);
        QCOMPARE(item.description().root.rule, description.root.rule);
        // Setting a description from code is not an edit and must not emit changed.
        QCOMPARE(changed.size(), 0);
    }

    // Rows not filled in are left out of a search to run, and kept in a search to store.
    void descriptionForRunningAndStoring()
    {
        SearchItem item;
        Search::Description description(QStringLiteral("Empty texts"));
        description.root.filters = {Search::Filter(Search::TAPE, Search::CONTAINS, QString()),
                                    Search::Filter(Search::SCENE, Search::CONTAINS, QString())};
        item.setDescription(description);
        // The same two rows give no filter here and two from descriptionToSave() below, because
        // both texts are empty.
        QCOMPARE(item.description().root.filters.size(), 0);
        const Search::Description stored = item.descriptionToSave();
        QCOMPARE(stored.root.filters.size(), 2);
        QCOMPARE(stored.root.filters.at(1).field, Search::SearchField(Search::SCENE));
        QCOMPARE(stored.name, QStringLiteral("Empty texts"));
    }

    void nameEditing()
    {
        SearchItem item;
        item.show();
        QSignalSpy changed(&item, &SearchItem::changed);
        auto* name = item.findChild<QLineEdit*>(QStringLiteral("search_name"));
        QTest::keyClicks(name, QStringLiteral("  Rushes "));
        QCOMPARE(changed.size(), 0);
        QTest::keyClick(name, Qt::Key_Return);
        // Enter in a QLineEdit emits both returnPressed and editingFinished, so a count of exactly
        // one also shows that the edit is not reported twice. Blanks around the name are trimmed
        // when it is read back.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(item.name(), QStringLiteral("Rushes"));
    }

    void activation()
    {
        SearchItem item;
        item.show();
        QSignalSpy activated(&item, &SearchItem::activated);
        QSignalSpy header(&item, &SearchItem::headerClicked);
        QTest::mouseClick(item.findChild<QPushButton*>(QStringLiteral("start_button")), Qt::LeftButton);
        QCOMPARE(activated.size(), 1);
        auto* frame = item.findChild<QWidget*>(QStringLiteral("header_frame"));
        // Clicks near the top left corner of the frame; without a position the click would go to
        // its centre.
        QTest::mouseClick(frame, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        QCOMPARE(header.size(), 1);
        QTest::mouseDClick(frame, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        // One from the start button and one from the double click; the single click on the frame
        // added none.
        QCOMPARE(activated.size(), 2);
    }
};

RIZIVE_TEST(SearchItemTest)
#include "SearchItemTest.moc"
