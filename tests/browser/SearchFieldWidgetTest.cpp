/*
 * Works one SearchFieldWidget through its child widgets, as a user would, and reads the outcome
 * from its filter, its text and its changed signal. Choosing a field sets both the editor and the
 * list of operators, and choosing an operator can replace the editor again, so the tests look the
 * editor up after each choice. filter(false) gives the filter to run and filter(true) the one to
 * store; they differ while a text is empty. Children are found by object name or class, so
 * renaming "field", "match", "add" or "remove" in the widget breaks these tests.
 */
#include "browser/search/SearchFieldWidget.h"

#include "SearchWidgetsFixture.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKey.h"
#include "search/vocabulary/SearchVocabulary.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDate>
#include <QtGui/QColor>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QDateTimeEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTimeEdit>

#include <climits>
#include <memory>

namespace SearchFieldWidgetTestData {

// These lists are compared whole and in order, so they fix the sequence in which the operators are
// offered as well as their wording. Time fields use this one too.
const QStringList dateOperators{
    "is", "is not", "later than", "later than or equal to", "earlier than", "earlier than or equal to"};
const QStringList numberOperators{"is", "is not", "less than", "greater than"};
const QStringList textOperators{"is", "is not", "contains", "does not contain", "begins with", "ends with"};

// A row as the search item makes it: fields and spaces first, then initialised.
std::unique_ptr<SearchFieldWidget> makeRow(const QList<Quarn::CustomMetaDataFieldData>& fields = {})
{
    auto row = std::make_unique<SearchFieldWidget>();
    row->setTemplateFields(fields);
    // Two spaces, which is the row count offeredValues expects from the completer.
    row->setMediaSpaces({QStringLiteral("Online"), QStringLiteral("Archive")});
    row->initialize();
    row->show();
    return row;
}

QComboBox* fieldChooser(SearchFieldWidget& row)
{
    return row.findChild<QComboBox*>(QStringLiteral("field"));
}

QComboBox* operatorChooser(SearchFieldWidget& row)
{
    return row.findChild<QComboBox*>(QStringLiteral("match"));
}

// The class name of the editing widget shown (the one widget besides the choosers and buttons).
QString editorKind(SearchFieldWidget& row)
{
    // Direct children only: a deeper search would also return the inner parts of composite
    // widgets, such as the line edit inside a spin box.
    for (QWidget* child : row.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QString name = child->objectName();
        if (name == QLatin1String("field") || name == QLatin1String("match") || name == QLatin1String("add")
            || name == QLatin1String("remove"))
            continue;
        // The class name comes from the meta object, so FileSizeEdit or RelativeDateEdit can be
        // checked without their headers. The first match wins, so an old editor still left in the
        // row would be reported instead of the new one.
        return QString::fromLatin1(child->metaObject()->className());
    }
    // Empty when the row has no editor, which no expected class name matches.
    return QString();
}

} // namespace SearchFieldWidgetTestData

using namespace SearchFieldWidgetTestData;

// One row of an advanced search: the editor and operators of every kind of field, the date swap, the
// filters for running and for storing, and a stored filter on a field of another template.
class SearchFieldWidgetTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other slots, so the registry is ready when the first row
    // is made.
    void initTestCase() { SearchWidgetsTest::ensureRegistry(); }

    void newRowShowsFirstField()
    {
        auto row = makeRow();
        // No template fields are passed here, so the first entry is a built-in field.
        QCOMPARE(fieldChooser(*row)->currentText(), QStringLiteral("Archive Date"));
        QCOMPARE(editorKind(*row), QStringLiteral("QDateEdit"));
        QCOMPARE(row->findChild<QDateEdit*>()->date(), QDate::currentDate());
        // Plain dates offer two relative operators on top of the common ones; the time and
        // date-and-time rows below do not.
        const QStringList expected = dateOperators + QStringList{"is older than", "is newer than"};
        QCOMPARE(SearchWidgetsTest::comboTexts(operatorChooser(*row)), expected);
        QCOMPARE(operatorChooser(*row)->currentText(), QStringLiteral("is"));
    }

    void editorsAndOperators_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QStringList>("operators");
        // The range counts only for rows whose editor is a QSpinBox; the others carry 0 and 0,
        // which are not read.
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");

        QTest::newRow("text") << "Clipname"
                              << "QLineEdit" << textOperators << 0 << 0;
        QTest::newRow("rating") << "Marker rating"
                                << "QSpinBox" << numberOperators << 1 << 5;
        // The full int range shows that the limits 1 and 5 of the rating chosen before it are
        // gone.
        QTest::newRow("width after rating") << "Frame Width"
                                            << "QSpinBox" << numberOperators << INT_MIN << INT_MAX;
        QTest::newRow("file size") << "File Size"
                                   << "FileSizeEdit" << numberOperators << 0 << 0;
        // A yes-or-no field can still differ in its operators: this one offers only "is", while
        // "Marker approved" also has "is not".
        QTest::newRow("in a sequence") << "Is in a sequence"
                                       << "QCheckBox" << QStringList{"is"} << 0 << 0;
        QTest::newRow("approved") << "Marker approved"
                                  << "QCheckBox" << QStringList{"is", "is not"} << 0 << 0;
        QTest::newRow("status") << "Status"
                                << "QComboBox" << QStringList{"is", "is not"} << 0 << 0;
        QTest::newRow("time") << "Marker in time"
                              << "QTimeEdit" << dateOperators << 0 << 0;
        QTest::newRow("date and time") << "Captured time"
                                       << "QDateTimeEdit" << dateOperators << 0 << 0;
        QTest::newRow("template text") << "Zeta"
                                       << "QLineEdit" << textOperators << 0 << 0;
        QTest::newRow("log-entry template field") << "Log note"
                                                  << "QLineEdit" << textOperators << 0 << 0;
    }

    void editorsAndOperators()
    {
        QFETCH(QString, field);
        QFETCH(QString, editor);
        QFETCH(QStringList, operators);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        auto row = makeRow(SearchWidgetsTest::templateFields());
        // A kept spin box must not keep the range of the field before.
        QVERIFY(SearchWidgetsTest::chooseEntry(fieldChooser(*row), QStringLiteral("Marker rating")));
        // On the rating row this chooses the same field a second time, and the range must still be
        // 1 to 5.
        QVERIFY(SearchWidgetsTest::chooseEntry(fieldChooser(*row), field));
        QCOMPARE(editorKind(*row), editor);
        QCOMPARE(SearchWidgetsTest::comboTexts(operatorChooser(*row)), operators);
        // The chooser stays enabled even where it holds a single operator.
        QVERIFY(operatorChooser(*row)->isEnabled());
        // Other rows have no spin box, so findChild would return null there.
        if (editor == QLatin1String("QSpinBox")) {
            QCOMPARE(row->findChild<QSpinBox*>()->minimum(), minimum);
            QCOMPARE(row->findChild<QSpinBox*>()->maximum(), maximum);
        }
    }

    void offeredValues()
    {
        auto row = makeRow(SearchWidgetsTest::templateFields());
        QVERIFY(SearchWidgetsTest::chooseEntry(fieldChooser(*row), QStringLiteral("Frame Rate")));
        // The field and operator choosers are combo boxes too; the one with the values comes last
        // among the children. It is looked up again after the next choice, since a new field may
        // bring a new editor.
        auto* values = row->findChildren<QComboBox*>().last();
        // The rates are expected in numeric order, with the fractional ones as rounded text.
        QCOMPARE(SearchWidgetsTest::comboTexts(values),
                 QStringList({"23.98", "24", "25", "29.97", "30", "50", "59.94", "60"}));
        QVERIFY(SearchWidgetsTest::chooseEntry(fieldChooser(*row), QStringLiteral("Archive Type")));
        QCOMPARE(SearchWidgetsTest::comboTexts(row->findChildren<QComboBox*>().last()),
                 QStringList({"any", "disk", "tape"}));
        QVERIFY(SearchWidgetsTest::chooseEntry(fieldChooser(*row), QStringLiteral("Media Space")));
        auto* line = row->findChild<QLineEdit*>();
        // Both pointers are checked before the completer is used, so a missing one fails the test
        // instead of crashing it.
        QVERIFY(line && line->completer());
        QCOMPARE(line->completer()->model()->rowCount(), 2);
    }

    void customFieldsFirst_data()
    {
        QTest::addColumn<bool>("first");
        QTest::addColumn<QStringList>("start");
        // The template fields come as a sorted block of their own, and the built-in fields start
        // after it.
        QTest::newRow("first") << true << QStringList{"Alpha", "Log note", "Zeta", "Archive Date"};
        // Here both kinds share one alphabetical list, so "Alpha" is followed directly by the
        // built-in "Archive Date".
        QTest::newRow("mixed") << false << QStringList{"Alpha", "Archive Date", "Archive Tape", "Archive Type"};
    }

    void customFieldsFirst()
    {
        QFETCH(bool, first);
        QFETCH(QStringList, start);
        const Key key = registerSettingsKey("mediabrowser/custom-fields-first");
        // Set before makeRow, because the row fills its field chooser while it is being made.
        Settings::instance()->setValue(key, first, Settings::Level::Override);
        auto row = makeRow(SearchWidgetsTest::templateFields());
        // An empty QVariant takes the override away again. This comes before the checks, since a
        // failed one returns at once and would leave the setting in place for later tests.
        Settings::instance()->setValue(key, QVariant(), Settings::Level::Override);
        const QStringList names = SearchWidgetsTest::comboTexts(fieldChooser(*row));
        // Compares only the head of the list, as long as the expected start.
        QCOMPARE(names.mid(0, start.size()), start);
        // Both names must be missing under either setting. "Other field" can still be shown when a
        // stored filter asks for it, as storedFilterOfAnotherTemplate checks.
        QVERIFY(!names.contains(QStringLiteral("Pin")));
        QVERIFY(!names.contains(QStringLiteral("Other field")));
    }

    // "is older than" takes a relative editor; "is" brings the plain date edit back.
    void dateSwap()
    {
        auto row = makeRow();
        QVERIFY(SearchWidgetsTest::chooseEntry(fieldChooser(*row), QStringLiteral("Created")));
        QCOMPARE(editorKind(*row), QStringLiteral("QDateEdit"));
        // Only the operator changes here; the field stays "Created" while its editor is swapped.
        QVERIFY(SearchWidgetsTest::chooseEntry(operatorChooser(*row), QStringLiteral("is older than")));
        QCOMPARE(editorKind(*row), QStringLiteral("RelativeDateEdit"));
        QCOMPARE(row->filter(true).match, Search::IS_OLDER_THAN);
        QVERIFY(SearchWidgetsTest::chooseEntry(operatorChooser(*row), QStringLiteral("is")));
        QCOMPARE(editorKind(*row), QStringLiteral("QDateEdit"));
        QCOMPARE(row->filter(true).match, Search::EQUAL_TO);
    }

    // Typed text is the value once editing ends; an empty text runs only with "is" and "is not".
    void textFilters()
    {
        auto row = makeRow();
        QVERIFY(SearchWidgetsTest::chooseEntry(fieldChooser(*row), QStringLiteral("Tape")));
        QVERIFY(SearchWidgetsTest::chooseEntry(operatorChooser(*row), QStringLiteral("contains")));
        // "contains" with an empty text gives nothing to run, yet the next line shows that the
        // unfinished row can still be stored with its operator.
        QVERIFY(!row->filter(false).isValid());
        QCOMPARE(row->filter(true).match, Search::CONTAINS);
        // The row's text stays empty as well while there is no filter to run.
        QCOMPARE(row->text(), QString());
        QVERIFY(SearchWidgetsTest::chooseEntry(operatorChooser(*row), QStringLiteral("is")));
        QCOMPARE(row->filter(false).match, Search::EQUAL_TO);
        // With "is", an empty text is a real condition, so the filter is valid and its value is
        // the empty string.
        QCOMPARE(row->filter(false).value.toString(), QString());

        // Created after the field and operator were chosen, so that it counts only what the typing
        // causes.
        QSignalSpy changed(row.get(), &SearchFieldWidget::changed);
        auto* line = row->findChild<QLineEdit*>();
        QTest::keyClicks(line, QStringLiteral("  reel 7 "));
        // Keystrokes alone report nothing; a search that follows the signal is not started for
        // each letter.
        QCOMPARE(changed.size(), 0);
        QTest::keyClick(line, Qt::Key_Return);
        QCOMPARE(changed.size(), 1);
        const Search::Filter filter = row->filter(false);
        QCOMPARE(filter.field, Search::SearchField(Search::TAPE));
        // The spaces typed around the text are trimmed, while the one inside "reel 7" stays.
        QCOMPARE(filter.value.toString(), QStringLiteral("reel 7"));
        // The text is built from the field, the operator and the trimmed value.
        QCOMPARE(row->text(), QStringLiteral("Tape is reel 7"));
    }

    // The marker colour is chosen from the eight marker colours and named in the row's text.
    void colourFilter()
    {
        auto row = makeRow();
        QVERIFY(SearchWidgetsTest::chooseEntry(fieldChooser(*row), QStringLiteral("Marker colour")));
        QCOMPARE(editorKind(*row), QStringLiteral("ColorButton"));
        const Search::Filter filter = row->filter(false);
        QCOMPARE(filter.field, Search::SearchField(Search::LOG_COLOR));
        // Red is the value before anyone has clicked the button, so a fresh colour row already
        // gives a usable filter.
        QCOMPARE(filter.value.value<QColor>(), QColor(Qt::red));
        QCOMPARE(row->text(), QStringLiteral("Marker colour is red"));
    }

    // A filter on a field of another template is shown by appending that field; nothing is reported.
    void storedFilterOfAnotherTemplate()
    {
        auto row = makeRow(SearchWidgetsTest::templateFields());
        QSignalSpy changed(row.get(), &SearchFieldWidget::changed);
        // The field cf_other is shown as "Other field", which the chooser does not offer by
        // itself.
        const Search::Filter stored(Search::SearchField(Search::SEARCH_ASSETS, QStringLiteral("cf_other"), 10),
                                    Search::BEGINS_WITH, QStringLiteral("abc"));
        row->setFilter(stored);
        QCOMPARE(fieldChooser(*row)->currentText(), QStringLiteral("Other field"));
        // The field is added at the end, not sorted in, so the positions of the offered fields do
        // not move.
        QCOMPARE(fieldChooser(*row)->currentIndex(), fieldChooser(*row)->count() - 1);
        QCOMPARE(operatorChooser(*row)->currentText(), QStringLiteral("begins with"));
        QCOMPARE(row->findChild<QLineEdit*>()->text(), QStringLiteral("abc"));
        // Loading a stored filter is not an edit by the user, so the row must stay silent.
        QCOMPARE(changed.size(), 0);
        // Reading the filter back gives an equal one, so showing and saving a search again does
        // not alter it.
        QCOMPARE(row->filter(false), stored);

        // A field known nowhere gives way to the first offered field, reported as a change.
        row->setFilter(Search::Filter(Search::SearchField(Search::SEARCH_ASSETS, QStringLiteral("cf_gone"), 10),
                                      Search::EQUAL_TO, QStringLiteral("x")));
        // The fallback is the first offered field, not the "Other field" appended a moment ago.
        QCOMPARE(fieldChooser(*row)->currentIndex(), 0);
        // The count was still 0 before this call, so the one signal belongs to the replaced field:
        // here the row no longer shows what was stored.
        QCOMPARE(changed.size(), 1);
    }

    void buttons()
    {
        auto row = makeRow();
        QSignalSpy added(row.get(), &SearchFieldWidget::addClicked);
        QSignalSpy removed(row.get(), &SearchFieldWidget::removeClicked);
        // Found as plain QWidget by object name, so the test does not depend on the kind of button
        // used.
        QTest::mouseClick(row->findChild<QWidget*>(QStringLiteral("add")), Qt::LeftButton);
        QTest::mouseClick(row->findChild<QWidget*>(QStringLiteral("remove")), Qt::LeftButton);
        // One click gives one signal, and neither button sets off the other's.
        QCOMPARE(added.size(), 1);
        QCOMPARE(removed.size(), 1);
    }
};

RIZIVE_TEST(SearchFieldWidgetTest)
#include "SearchFieldWidgetTest.moc"
