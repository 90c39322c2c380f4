#include "assets/custom/CustomField.h"
#include "services/discovery/ServiceLocations.h"
#include "testing/TestRegistry.h"
#include "testing/services/StandInMetadataClient.h"
#include "widgets/colour/ColorButton.h"
#include "widgets/metadata/CheckListComboBoxCustomUI.h"
#include "widgets/metadata/ComboBoxCustomUI.h"
#include "widgets/metadata/CustomUIWidget.h"
#include "widgets/metadata/FileSizeEdit.h"
#include "widgets/metadata/RelativeDateEdit.h"
#include "widgets/metadata/RelativeDateTimeEdit.h"
#include "widgets/metadata/UserListCustomUI.h"
#include "widgets/tables/MetaDataTable.h"
#include "widgets/tables/SubjectModel.h"
#include "widgets/text/WrappingTextEdit.h"
#include "widgets/text/YetAnotherSearchableTextEdit.h"
#include "widgets/text/YetAnotherWrappingTextEdit.h"
#include "widgets/views/CheckListComboBox.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QLatin1Char>
#include <QtCore/QPair>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QTime>
#include <QtGui/QStandardItemModel>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>

#include <limits>
#include <memory>

namespace CustomFieldEditorsTestData {

// Lets a unique_ptr own an editor. Deleting the editor also takes its editing widget along, as
// lifetime() checks, so tests must not delete the widget themselves.
struct EditorDeleter
{
    void operator()(CustomUIWidget* editor) const { delete editor; }
};
using Editor = std::unique_ptr<CustomUIWidget, EditorDeleter>;

// The result is empty when the factory knows no editor for the code. Callers other than kinds()
// and roundTrips() use it without a check, so they must pass a supported code.
Editor editorFor(int type, bool variant = false)
{
    return Editor(CustomUIWidget::createFor(type, variant));
}

// Writes all opening brackets and then as many closing ones: a depth of 3 gives "[[[]]]". The
// brackets balance, so the parse error expected at depth 5000 comes from the depth and not from a
// missing bracket.
QString deeplyNested(int depth)
{
    return QString(depth, QLatin1Char('[')) + QString(depth, QLatin1Char(']'));
}

// The text and unit index a count-and-unit editor shows.
QString shownSpan(QWidget* widget)
{
    auto* edit = qobject_cast<CountUnitEdit*>(widget);
    // A widget of another class yields a fixed text, so a wrong editor shows up as a readable
    // mismatch and not as a null dereference.
    if (!edit)
        return QStringLiteral("no count and unit");
    // With no unit selected currentText() is empty and the result ends in the space, as in "1 ".
    return QStringLiteral("%1 %2").arg(edit->count()).arg(edit->unitBox()->currentText());
}

// A solid square, so that one pixel read back from the middle of an icon is enough to tell which
// image was used.
QImage swatch(const QColor& colour)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so the fill has to come before any use.
    image.fill(colour);
    return image;
}

// The process-wide metadata client's stand-in, serving these users.
struct UsersService : Testing::StandInMetadataClient
{
    // Declare it ahead of the editor in a test: it is then in place when the editor is created
    // and, as locals die in reverse order, still there when the editor goes.
    explicit UsersService(const QVariantList& users) { custom.setUsers(users); }

    static QVariantMap user(int id, const QString& name)
    {
        return QVariantMap{{QStringLiteral("user_id"), id}, {QStringLiteral("username"), name}};
    }
};

// Reads the display text of column 0, row by row, in the model's order. The list must already have
// a model. A row without text counts as an empty string, so one blank row gives {""}, which
// differs from an empty list.
QStringList listed(QListView* list)
{
    QStringList names;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        names.append(list->model()->index(row, 0).data().toString());
    return names;
}

} // namespace CustomFieldEditorsTestData

using namespace CustomFieldEditorsTestData;

// The editors of custom values: which kind edits which type code, and values through them and back.
class CustomFieldEditorsTest : public QObject
{
    Q_OBJECT

private slots:
    // An empty kind means that the factory must return nothing for the code. The reported column
    // can differ from the code asked for, because editors are shared: codes 3, 4 and 5 use the int
    // spin box and report 2, and 17 uses the line edit and reports 10.
    void kinds_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("variant");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("editingWidget");
        QTest::addColumn<int>("reported");
        QTest::newRow("bool") << 1 << false << "CheckBoxCustomUI"
                              << "QCheckBox" << 1;
        QTest::newRow("int") << 2 << false << "SpinBoxCustomUI"
                             << "QSpinBox" << 2;
        QTest::newRow("unsigned int") << 3 << true << "SpinBoxCustomUI"
                                      << "QSpinBox" << 2;
        QTest::newRow("64-bit int") << 4 << false << "SpinBoxCustomUI"
                                    << "QSpinBox" << 2;
        QTest::newRow("unsigned 64-bit int") << 5 << false << "SpinBoxCustomUI"
                                             << "QSpinBox" << 2;
        QTest::newRow("double") << 6 << false << "DoubleSpinBoxCustomUI"
                                << "QDoubleSpinBox" << 6;
        // The table reports 10, the text code, since its value is read and written as JSON text,
        // as the round trips of code 8 show.
        QTest::newRow("map") << 8 << false << "MetaDataTableCustomUI"
                             << "MetaDataTable" << 10;
        QTest::newRow("string") << 10 << false << "LineEditCustomUI"
                                << "QLineEdit" << 10;
        QTest::newRow("string list") << 11 << false << "ComboBoxCustomUI"
                                     << "QComboBox" << 11;
        QTest::newRow("string list, variant") << 11 << true << "CheckListComboBoxCustomUI"
                                              << "CheckListComboBox" << 11;
        QTest::newRow("date") << 14 << false << "DateCustomUI"
                              << "QDateEdit" << 14;
        QTest::newRow("date, variant") << 14 << true << "RelativeDateCustomUI"
                                       << "RelativeDateEdit" << 14;
        // The variant flag is set here yet the plain time editor is expected, unlike dates and
        // date-times, which switch to a relative editor.
        QTest::newRow("time") << 15 << true << "TimeCustomUI"
                              << "QTimeEdit" << 15;
        QTest::newRow("date-time") << 16 << false << "DateTimeCustomUI"
                                   << "QDateTimeEdit" << 16;
        QTest::newRow("date-time, variant") << 16 << true << "RelativeDateTimeCustomUI"
                                            << "RelativeDateTimeEdit" << 16;
        QTest::newRow("url") << 17 << false << "LineEditCustomUI"
                             << "QLineEdit" << 10;
        QTest::newRow("file size") << 1025 << false << "FileSizeCustomUI"
                                   << "FileSizeEdit" << 2;
        QTest::newRow("user list") << 1026 << false << "UserListCustomUI"
                                   << "QWidget" << 11;
        QTest::newRow("user list, other code") << 1027 << false << "UserListCustomUI"
                                               << "QWidget" << 11;
        // From here on the rows expect no editor. Their editing widget and reported code are never
        // compared, because kinds() returns before it gets to them.
        QTest::newRow("byte array") << 12 << false << ""
                                    << "" << 0;
        QTest::newRow("negative") << -1 << false << ""
                                  << "" << 0;
        QTest::newRow("huge") << std::numeric_limits<int>::max() << true << ""
                              << "" << 0;
    }
    void kinds()
    {
        QFETCH(int, type);
        QFETCH(bool, variant);
        QFETCH(QString, kind);
        QFETCH(QString, editingWidget);
        // The expected warning must be announced before the factory runs. Qt Test also fails the
        // row when an announced message never arrives, so this checks that the warning is given
        // and that it names the code.
        if (kind.isEmpty())
            QTest::ignoreMessage(
                QtWarningMsg,
                qPrintable(QStringLiteral("CustomUIWidget::createFor: failed to create widget for type %1").arg(type)));
        const Editor editor = editorFor(type, variant);
        // className() of the meta-object names the actual class behind the base pointer. A missing
        // editor is turned into an empty string, which equals the empty kind, so one comparison
        // serves both outcomes.
        QCOMPARE(editor ? QString::fromLatin1(editor->metaObject()->className()) : QString(), kind);
        if (!editor)
            return;
        QVERIFY(editor->widget());
        // The editing widget is handed out without a parent, so it can be placed in any layout;
        // until then nothing but its editor cleans it up.
        QVERIFY(!editor->widget()->parent());
        QCOMPARE(QString::fromLatin1(editor->widget()->metaObject()->className()), editingWidget);
        // QTEST fetches the "reported" column itself, which is why there is no QFETCH for it.
        QTEST(editor->type(), "reported");
    }

    // value(), after setValue, for kinds and values friendly and hostile; displayValue as well.
    void roundTrips_data()
    {
        // Given and expected are variants, so every value is wrapped explicitly. The comparison
        // then covers the type inside as well as the value, for instance quint64 for file sizes.
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("variant");
        QTest::addColumn<QVariant>("given");
        QTest::addColumn<QVariant>("expected");
        // The warnings expected, as patterns.
        QTest::addColumn<QStringList>("warnings");
        const QDate today = QDate::currentDate();
        const QDate someDay(2023, 2, 28);
        const QDateTime someMoment(someDay, QTime(13, 14, 15));
        QTest::newRow("bool") << 1 << false << QVariant(true) << QVariant(true) << QStringList();
        QTest::newRow("bool from text") << 1 << false << QVariant("true") << QVariant(true) << QStringList();
        // A map has no conversion to bool and reads as false, which is also how the box starts, so
        // roundTrips() expects no change signal for this row.
        QTest::newRow("bool from a map") << 1 << false << QVariant(QVariantMap{{"a", 1}}) << QVariant(false)
                                         << QStringList();
        QTest::newRow("int") << 2 << false << QVariant(-42) << QVariant(-42) << QStringList();
        QTest::newRow("int, lowest") << 2 << false << QVariant(std::numeric_limits<int>::min())
                                     << QVariant(std::numeric_limits<int>::min()) << QStringList();
        QTest::newRow("int from words") << 2 << false << QVariant("forty") << QVariant(0) << QStringList();
        // The low 32 bits of 2^40 + 5 are just 5, so a plain truncation to int would give 5.
        // Expecting the largest int shows that the value is clamped.
        QTest::newRow("int beyond 32 bits is clamped") << 4 << false << QVariant((Q_INT64_C(1) << 40) + 5)
                                                       << QVariant(std::numeric_limits<int>::max()) << QStringList();
        QTest::newRow("double") << 6 << false << QVariant(2.5) << QVariant(2.5) << QStringList();
        QTest::newRow("double, huge") << 6 << false << QVariant(1e300) << QVariant(2147483647.0) << QStringList();
        // Only the ends are trimmed; the space between the letters stays.
        QTest::newRow("text trimmed") << 10 << false << QVariant("  a b  ") << QVariant("a b") << QStringList();
        // QVariant converts a string list of exactly one entry to that entry's text. The map in
        // the next row has no such conversion and ends up as empty text.
        QTest::newRow("text from a list of one")
            << 10 << false << QVariant(QStringList{"x"}) << QVariant("x") << QStringList();
        QTest::newRow("text from a map") << 10 << false << QVariant(QVariantMap{{"a", 1}}) << QVariant("")
                                         << QStringList();
        QTest::newRow("huge text") << 10 << false << QVariant(QString(100000, 'z')) << QVariant(QString(100000, 'z'))
                                   << QStringList();
        QTest::newRow("url") << 17 << false << QVariant(" example.com/x ") << QVariant("example.com/x")
                             << QStringList();
        QTest::newRow("date") << 14 << false << QVariant(someDay) << QVariant(someDay) << QStringList();
        QTest::newRow("date from ISO text")
            << 14 << false << QVariant("2023-02-28") << QVariant(someDay) << QStringList();
        // An invalid variant means that nothing is stored yet, and the editor starts at the
        // current day. A value that is present but is no date, such as February 30 or the number 7
        // below, leaves it without a date instead.
        QTest::newRow("no date starts today") << 14 << false << QVariant() << QVariant(today) << QStringList();
        QTest::newRow("bad date text holds none")
            << 14 << false << QVariant("2023-02-30") << QVariant(QDate()) << QStringList();
        QTest::newRow("date from a number holds none")
            << 14 << false << QVariant(7) << QVariant(QDate()) << QStringList();
        QTest::newRow("time") << 15 << false << QVariant(QTime(1, 2, 3)) << QVariant(QTime(1, 2, 3)) << QStringList();
        QTest::newRow("time from text") << 15 << false << QVariant("25:61:00") << QVariant(QTime()) << QStringList();
        QTest::newRow("date-time") << 16 << false << QVariant(someMoment) << QVariant(someMoment) << QStringList();
        QTest::newRow("date-time from a list")
            << 16 << false << QVariant(QVariantList{1, 2}) << QVariant(QDateTime()) << QStringList();
        // Relative dates are stored as an offset from 1900-01-01: 5 days is January 6, 3 months is
        // April 1 and 2 years is 1902-01-01.
        QTest::newRow("5 days") << 14 << true << QVariant(QDate(1900, 1, 6)) << QVariant(QDate(1900, 1, 6))
                                << QStringList();
        QTest::newRow("3 months") << 14 << true << QVariant(QDate(1900, 4, 1)) << QVariant(QDate(1900, 4, 1))
                                  << QStringList();
        QTest::newRow("2 years") << 14 << true << QVariant(QDate(1902, 1, 1)) << QVariant(QDate(1902, 1, 1))
                                 << QStringList();
        // The offset here is zero, but the count starts at 1, so the origin comes back as one day,
        // January 2.
        QTest::newRow("the origin is 1 day")
            << 14 << true << QVariant(QDate(1900, 1, 1)) << QVariant(QDate(1900, 1, 2)) << QStringList();
        // February 10 is one month and nine days after the origin. One count with one unit cannot
        // hold both, so the months are kept, the days dropped, and February 1 is given back.
        QTest::newRow("months win over days")
            << 14 << true << QVariant(QDate(1900, 2, 10)) << QVariant(QDate(1900, 2, 1)) << QStringList();
        // Relative date-times are stored as a clock time in which one place carries the count:
        // 00:05:00 is 5 minutes and 02:00:00 is 2 hours.
        QTest::newRow("5 minutes") << 16 << true << QVariant(QTime(0, 5, 0)) << QVariant(QTime(0, 5, 0))
                                   << QStringList();
        QTest::newRow("2 hours") << 16 << true << QVariant(QTime(2, 0, 0)) << QVariant(QTime(2, 0, 0)) << QStringList();
        QTest::newRow("midnight is 1 hour")
            << 16 << true << QVariant(QTime(0, 0, 0)) << QVariant(QTime(1, 0, 0)) << QStringList();
        // With several places filled the smallest one decides: 03:04:05 becomes 5 seconds, and the
        // hours and minutes are lost.
        QTest::newRow("seconds win") << 16 << true << QVariant(QTime(3, 4, 5)) << QVariant(QTime(0, 0, 5))
                                     << QStringList();
        QTest::newRow("file size 0 shows 1 B") << 1025 << false << QVariant(0) << QVariant(quint64(1)) << QStringList();
        // 1536 is 1.5 KB. The count is a whole number, so the size stays in bytes, while 2097152
        // in the next row divides evenly into 2 MB.
        QTest::newRow("file size 1536") << 1025 << false << QVariant(1536) << QVariant(quint64(1536)) << QStringList();
        QTest::newRow("file size 2 MB") << 1025 << false << QVariant(2097152) << QVariant(quint64(2097152))
                                        << QStringList();
        // An odd number of bytes fits no larger unit, and the count stops at 10000000, so one byte
        // is lost. A size that is a multiple of a larger unit, such as 3 PB below, comes through
        // exactly.
        QTest::newRow("file size beyond the count")
            << 1025 << false << QVariant(10000001) << QVariant(quint64(10000000)) << QStringList();
        QTest::newRow("file size 3 PB") << 1025 << false << QVariant(Q_INT64_C(3) << 50) << QVariant(quint64(3) << 50)
                                        << QStringList();
        QTest::newRow("negative file size")
            << 1025 << false << QVariant(-2048) << QVariant(quint64(1)) << QStringList();
        QTest::newRow("file size from words")
            << 1025 << false << QVariant("big") << QVariant(quint64(1)) << QStringList();
        // Colours are accepted as a QColor or as text that QColor can parse. Other text and
        // numbers give an invalid colour, not the one held before.
        QTest::newRow("colour") << 67 << false << QVariant(QColor(10, 20, 30)) << QVariant(QColor(10, 20, 30))
                                << QStringList();
        QTest::newRow("colour by name") << 67 << false << QVariant("#ff0000") << QVariant(QColor(Qt::red))
                                        << QStringList();
        QTest::newRow("colour from words")
            << 67 << false << QVariant("sort of blue") << QVariant(QColor()) << QStringList();
        QTest::newRow("colour from a number") << 67 << false << QVariant(5) << QVariant(QColor()) << QStringList();
        // The array with one element is left out because it has no value, and the number 3 comes
        // back as the text "3", as both halves of a pair are kept as text.
        QTest::newRow("pairs, a one-element array skipped")
            << 8 << false << QVariant("[[\"a\",\"1\"],[\"b\"],[\"c\",3]]") << QVariant("[[\"a\",\"1\"],[\"c\",\"3\"]]")
            << QStringList();
        // A table without pairs gives empty text, not "[]".
        QTest::newRow("no pairs") << 8 << false << QVariant("[]") << QVariant("") << QStringList();
        // Two messages are expected because text that does not parse is reported as such and then
        // also as not being an array. The object in the next row parses, so it draws the second
        // message alone.
        QTest::newRow("malformed JSON") << 8 << false << QVariant("[[\"a\",\"1\"],") << QVariant("")
                                        << QStringList{"parse error", "not a JSON array"};
        QTest::newRow("an object") << 8 << false << QVariant("{\"a\":\"1\"}") << QVariant("")
                                   << QStringList{"not a JSON array"};
        QTest::newRow("deeply nested") << 8 << false << QVariant(deeplyNested(5000)) << QVariant("")
                                       << QStringList{"parse error", "not a JSON array"};
        // An array or object used as a key or value turns into empty text, but the pair itself
        // stays and keeps its place.
        QTest::newRow("pairs of containers") << 8 << false << QVariant("[[[\"k\"],{\"v\":1}],[\"z\",9]]")
                                             << QVariant("[[\"\",\"\"],[\"z\",\"9\"]]") << QStringList();
        QTest::newRow("a map value") << 8 << false << QVariant(QVariantMap{{"a", "1"}}) << QVariant("")
                                     << QStringList();
    }

    void roundTrips()
    {
        QFETCH(int, type);
        QFETCH(bool, variant);
        QFETCH(QVariant, given);
        QFETCH(QVariant, expected);
        QFETCH(QStringList, warnings);
        const Editor editor = editorFor(type, variant);
        // Each call absorbs one matching message, and the pattern may match anywhere in it. All of
        // them must be in place before setValue, which is where the text is parsed.
        for (const QString& warning : warnings)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
        QVERIFY(editor);
        // The spy has to be connected before setValue, or a change reported during that call would
        // be missed. It needs a live editor, hence the check before it.
        QSignalSpy changed(editor.get(), &CustomUIWidget::valueChanged);
        editor->setValue(given);
        QCOMPARE(editor->value(), expected);
        QCOMPARE(editor->displayValue(), expected);
        // Only the check box reports a change made from code.
        QCOMPARE(changed.count(), type == 1 && expected.toBool() ? 1 : 0);
        // What an editor gives, it takes back unchanged (no value starts the date editors at now).
        if (expected.isNull())
            return;
        // Feeding the result back must change nothing. The rows that lose something settle after
        // one pass: February 10 became February 1, and February 1 stays February 1.
        editor->setValue(editor->value());
        QCOMPARE(editor->value(), expected);
    }

    // Before setValue or a user's edit the widget already displays something, yet value() must not
    // pass that off as a stored value.
    void untouchedDateAndTimeEditorsHoldNoValue()
    {
        for (int type : {14, 15, 16}) {
            const Editor editor = editorFor(type);
            // Either form of "nothing" is accepted: a variant without a type, or one that holds a
            // null date or time.
            QVERIFY(!editor->value().isValid() || editor->value().isNull());
        }
        // Touching the widget gives its value.
        const Editor date = editorFor(14);
        qobject_cast<QDateEdit*>(date->widget())->setDate(QDate(2001, 2, 3));
        QCOMPARE(date->value(), QVariant(QDate(2001, 2, 3)));
        // A four-digit year keeps the century visible, so 1926 and 2026 cannot be confused.
        QVERIFY(qobject_cast<QDateEdit*>(date->widget())->displayFormat().contains(QLatin1String("yyyy")));
    }

    // A date typed as users type it: the whole of it over the whole text, or digits over the part
    // clicked into. Qt alone adds the digits to the part ("3102", refused) and drops a day typed first.
    void typedDates_data()
    {
        // An empty typed text stands for 2026-03-02 written in the editor's own format, which
        // typedDates() can build only once it has the widget. The rows that keep the old date rely
        // on 2026-12-31, the date typedDates() sets before typing.
        QTest::addColumn<bool>("wholeText");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("endKey");
        QTest::addColumn<QDate>("expected");
        const QDate shown(2026, 12, 31);
        QTest::newRow("the whole date") << true << QString() << int(Qt::Key_Tab) << QDate(2026, 3, 2);
        QTest::newRow("the whole date, Return") << true << QString() << int(Qt::Key_Return) << QDate(2026, 3, 2);
        QTest::newRow("no date: kept") << true << QStringLiteral("2x") << int(Qt::Key_Tab) << shown;
        QTest::newRow("Escape: kept") << true << QString() << int(Qt::Key_Escape) << shown;
        // Two digits replace the day alone: 31 becomes 02 while month and year stay, giving
        // 2026-12-02.
        QTest::newRow("the day clicked into")
            << false << QStringLiteral("02") << int(Qt::Key_Tab) << QDate(2026, 12, 2);
    }
    void typedDates()
    {
        QFETCH(bool, wholeText);
        QFETCH(QString, typed);
        QFETCH(int, endKey);
        QFETCH(QDate, expected);
        const Editor editor = editorFor(14);
        auto* edit = qobject_cast<QDateEdit*>(editor->widget());
        QVERIFY(edit);
        QWidget window;
        edit->setParent(&window);
        // Gives Tab a place to go, so that the date edit really loses the focus. It sits at y =
        // 40, below the 30 pixel high date edit, and does not cover it.
        auto* other = new QLineEdit(&window);
        other->move(0, 40);
        edit->resize(220, 30);
        edit->setDate(QDate(2026, 12, 31));
        window.show();
        // Focus and key handling depend on an active window, so the test waits for that before it
        // sets the focus.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        // The date edit draws its text in an inner line edit. Mouse clicks have to go there, while
        // keys are sent to the date edit itself.
        auto* line = edit->findChild<QLineEdit*>();
        QVERIFY(line);
        if (typed.isEmpty())
            typed = QLocale().toString(QDate(2026, 3, 2), edit->displayFormat());
        if (wholeText) {
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        } else {
            // A click into the day's part, wherever the format puts it.
            int day = 0;
            // The order of the parts depends on the format: the day has index 0 in dd.MM.yyyy and
            // index 1 in M/d/yyyy. The check after the loop catches a format without a day.
            while (day < edit->sectionCount() && edit->sectionAt(day) != QDateTimeEdit::DaySection)
                ++day;
            QVERIFY(day < edit->sectionCount());
            // Making the day the current section moves the text cursor to its start, so the cursor
            // position tells how many characters precede it. With "12/31/2026" that is 3.
            edit->setCurrentSectionIndex(day);
            const int at = line->cursorPosition();
            // The width of the text before the day gives its left edge in pixels; 6 more put the
            // click inside the first digit and not on the border.
            const int x = line->fontMetrics().horizontalAdvance(line->text().left(at)) + 6;
            // Moves the cursor away again, so that it is the click that brings it into the day and
            // not the search above.
            line->setCursorPosition(line->text().size());
            QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(x, line->height() / 2));
            // Runs the event loop briefly, so that work the click has put off is done before the
            // digits arrive.
            QTest::qWait(50);
        }
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key(endKey));
        // Escape alone leaves the focus in the edit. Tabbing out afterwards checks that the
        // dropped text is not taken over on leaving.
        if (endKey == Qt::Key_Escape)
            QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(edit->date(), expected);
        QCOMPARE(editor->value(), QVariant(expected));
        // The visible text must follow as well: after "2x" the edit shows the kept date again in
        // its display format.
        QCOMPARE(edit->text(), QLocale().toString(expected, edit->displayFormat()));
        // The window is declared after the editor and so is destroyed first, along with its
        // children. Taking the edit out leaves it to its editor.
        edit->setParent(nullptr);
    }

    void spansShown_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("variant");
        QTest::addColumn<QVariant>("given");
        QTest::addColumn<QString>("shown");
        QTest::newRow("0 bytes") << 1025 << false << QVariant(0) << "1 B";
        QTest::newRow("1536 bytes") << 1025 << false << QVariant(1536) << "1536 B";
        QTest::newRow("2 MB") << 1025 << false << QVariant(2097152) << "2 MB";
        QTest::newRow("10000001 bytes") << 1025 << false << QVariant(10000001) << "10000000 B";
        // 2^60 bytes are 1024 PB, but the list of units ends at PB. The expected text is a count
        // of 1, the space from the pattern and no unit name.
        QTest::newRow("1 EB has no unit") << 1025 << false << QVariant(Q_INT64_C(1) << 60) << "1 ";
        QTest::newRow("4 TB as unsigned") << 1025 << false << QVariant(quint64(4) << 40) << "4 TB";
        QTest::newRow("5 days") << 14 << true << QVariant(QDate(1900, 1, 6)) << "5 Days";
        QTest::newRow("3 months") << 14 << true << QVariant(QDate(1900, 4, 1)) << "3 Months";
        QTest::newRow("2 years") << 14 << true << QVariant(QDate(1902, 1, 1)) << "2 Years";
        // Only the last two digits of the year are counted: 2025 gives 25 years, not the 125 that
        // lie between it and 1900.
        QTest::newRow("the century does not count") << 14 << true << QVariant(QDate(2025, 1, 1)) << "25 Years";
        QTest::newRow("1900-01-01") << 14 << true << QVariant(QDate(1900, 1, 1)) << "1 Days";
        QTest::newRow("1900-02-10") << 14 << true << QVariant(QDate(1900, 2, 10)) << "1 Months";
        // Text that is no date leaves the count and unit as they were, here the 1 day that a new
        // editor shows.
        QTest::newRow("invalid date keeps the edit") << 14 << true << QVariant("soon") << "1 Days";
        QTest::newRow("00:05:00") << 16 << true << QVariant(QTime(0, 5, 0)) << "5 Minutes";
        QTest::newRow("02:00:00") << 16 << true << QVariant(QTime(2, 0, 0)) << "2 Hours";
        QTest::newRow("00:00:00") << 16 << true << QVariant(QTime(0, 0, 0)) << "1 Hours";
        QTest::newRow("00:00:30") << 16 << true << QVariant(QTime(0, 0, 30)) << "30 Seconds";
    }
    void spansShown()
    {
        QFETCH(int, type);
        QFETCH(bool, variant);
        QFETCH(QVariant, given);
        const Editor editor = editorFor(type, variant);
        editor->setValue(given);
        QTEST(shownSpan(editor->widget()), "shown");
    }

    // Counts the clock place cannot hold, and byte counts beyond 64 bits, as the user can type them.
    void spansBeyondTheirValue()
    {
        // Unit indexes here are 0 for hours, 1 for minutes and 2 for seconds. The same count of 30
        // is no valid hour but a valid minute, and 60 fits neither minutes nor seconds, so
        // validity depends on the pair and not on the count alone.
        const Editor time = editorFor(16, true);
        auto* span = qobject_cast<CountUnitEdit*>(time->widget());
        span->setCount(30);
        span->setUnitIndex(0);
        QCOMPARE(time->value(), QVariant(QTime()));
        span->setUnitIndex(1);
        QCOMPARE(time->value(), QVariant(QTime(0, 30, 0)));
        span->setCount(60);
        QVERIFY(!time->value().toTime().isValid());
        span->setUnitIndex(2);
        QVERIFY(!time->value().toTime().isValid());
        span->setCount(59);
        QCOMPARE(time->value(), QVariant(QTime(0, 0, 59)));

        const Editor size = editorFor(1025);
        auto* bytes = qobject_cast<CountUnitEdit*>(size->widget());
        // Unit index 5 is PB, that is 2^50 bytes. Ten million of them far exceed 64 bits, and the
        // size must stop at the largest quint64.
        bytes->setCount(10000000);
        bytes->setUnitIndex(5);
        QCOMPARE(size->value(), QVariant(std::numeric_limits<quint64>::max()));
        // The exact edge: 16384 is 2^14, and 2^14 times 2^50 is 2^64, one more than fits;
        // unchecked arithmetic would wrap to 0. With 16383 the product still fits and must come
        // out exactly.
        bytes->setCount(16384);
        QCOMPARE(size->value(), QVariant(std::numeric_limits<quint64>::max()));
        bytes->setCount(16383);
        QCOMPARE(size->value(), QVariant(quint64(16383) << 50));

        // The user's edits are reported, what code sets is not.
        QSignalSpy changed(size.get(), &CustomUIWidget::valueChanged);
        size->setValue(4096);
        QCOMPARE(changed.count(), 0);
        // The signals a user's edit would raise are emitted by hand, one from the count and one
        // from the unit, and each must be passed on once.
        emit bytes->spinBox()->editingFinished();
        emit bytes->unitBox()->activated(1);
        QCOMPARE(changed.count(), 2);
        QStringList units;
        // Every unit carries its multiplier as item data, each 1024 times the one before, so the
        // position in the list and the factor are checked together.
        for (int index = 0; index < bytes->unitBox()->count(); ++index)
            units.append(bytes->unitBox()->itemText(index) + QLatin1Char('=')
                         + bytes->unitBox()->itemData(index).toString());
        QCOMPARE(
            units,
            (QStringList{"B=1", "KB=1024", "MB=1048576", "GB=1073741824", "TB=1099511627776", "PB=1125899906842624"}));
        // These limits explain why 0 bytes come back as 1 and 10000001 as 10000000.
        QCOMPARE(bytes->spinBox()->minimum(), 1);
        QCOMPARE(bytes->spinBox()->maximum(), 10000000);
    }

    void singleChoice()
    {
        ComboBoxCustomUI editor({{"Red", swatch(Qt::red)}, {"", swatch(Qt::blue)}, {"Green", QImage()}});
        auto* combo = qobject_cast<QComboBox*>(editor.widget());
        QCOMPARE(combo->count(), 3);
        // "Red" was given an image but gets no icon, whereas the entry without text shows its blue
        // one: the image stands in where there is no text to read.
        QVERIFY(combo->itemIcon(0).isNull());
        QCOMPARE(combo->itemText(1), QString());
        QCOMPARE(combo->itemIcon(1).pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::blue));
        QCOMPARE(editor.defaults(), (QStringList{"Red", "", "Green"}));

        editor.setValue(QStringLiteral("Green"));
        QCOMPARE(editor.value(), QVariant("Green"));
        QCOMPARE(editor.displayValue(), QVariant("Green"));
        // Exact matches only: no case folding, no conversion from another type.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("couldn't find value"));
        editor.setValue(QStringLiteral("green"));
        // A value that matches nothing also drops the earlier choice of "Green", so the old value
        // cannot be mistaken for the new one.
        QCOMPARE(combo->currentIndex(), -1);
        QCOMPARE(editor.value(), QVariant(""));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("couldn't find value"));
        // The number must not be taken as an index. Entry 1 has empty text too, so the value alone
        // would not reveal that; the warning, which has to arrive, does.
        editor.setValue(1);
        QCOMPARE(editor.value(), QVariant(""));

        // Values and labels are matched by position, and the labels may be fewer. "b" shows as
        // "Beta", while "c" has no label and shows as itself.
        editor.setDefaults({"a", "b", "c"}, {"Alpha", "Beta"});
        QCOMPARE(editor.defaults(), (QStringList{"a", "b", "c"}));
        editor.setValue(QStringLiteral("b"));
        QCOMPARE(editor.value(), QVariant("b"));
        QCOMPARE(editor.displayValue(), QVariant("Beta"));
        editor.setValue(QStringLiteral("c"));
        QCOMPARE(editor.displayValue(), QVariant("c"));

        QSignalSpy changed(&editor, &CustomUIWidget::valueChanged);
        emit combo->activated(0);
        QCOMPARE(changed.count(), 1);
    }

    void multipleChoice_data()
    {
        // The code the field was made for decides the shape of the result: for 10 a single tick
        // comes back as plain text, for 11 it stays a list of one.
        QTest::addColumn<int>("madeFor");
        QTest::addColumn<QVariant>("given");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<QVariant>("shown");
        const QStringList none;
        QTest::newRow("text field, one") << 10 << QVariant("b") << QVariant("b") << QVariant("Bee");
        // Ticks are read in the order of the items, so "c", "a" returns as "a", "c".
        QTest::newRow("text field, two") << 10 << QVariant(QStringList{"c", "a"}) << QVariant(QStringList{"a", "c"})
                                         << QVariant(QStringList{"a", "c"});
        // Without any tick even a text field gives an empty list, not empty text.
        QTest::newRow("text field, none") << 10 << QVariant(none) << QVariant(none) << QVariant(none);
        QTest::newRow("list, one") << 11 << QVariant(QVariantList{"b"}) << QVariant(QStringList{"b"})
                                   << QVariant(QStringList{"Bee"});
        QTest::newRow("unknown values tick nothing")
            << 11 << QVariant(QStringList{"z"}) << QVariant(none) << QVariant(none);
        QTest::newRow("a number ticks nothing") << 10 << QVariant(1) << QVariant(none) << QVariant(none);
        QTest::newRow("a map ticks nothing")
            << 11 << QVariant(QVariantMap{{"a", "a"}}) << QVariant(none) << QVariant(none);
    }
    void multipleChoice()
    {
        QFETCH(int, madeFor);
        QFETCH(QVariant, given);
        CheckListComboBoxCustomUI editor({{"a", QImage()}, {"b", QImage()}, {"c", QImage()}}, madeFor);
        // A label for b, as a template's labelled values would give.
        editor.setDefaults({"a", "b", "c"}, {"a", "Bee", "c"});
        // Ticks a and b first, so that the next call has to replace them. If it only added, the
        // row giving "b" would still report "a" as well.
        editor.setValue(QStringList{"a", "b"});
        editor.setValue(given);
        QTEST(editor.value(), "expected");
        QTEST(editor.displayValue(), "shown");
        QSignalSpy changed(&editor, &CustomUIWidget::valueChanged);
        // Closing the popup is what reports the choice, once for the whole popup and not once per
        // tick.
        qobject_cast<CheckListComboBox*>(editor.widget())->hidePopup();
        QCOMPARE(changed.count(), 1);
    }

    void lineEditCompletionAndTrimming()
    {
        const Editor editor = editorFor(10);
        auto* edit = qobject_cast<QLineEdit*>(editor->widget());
        // Takes the focus policy away, so the StrongFocus found later must have been set by
        // setDefaults.
        edit->setFocusPolicy(Qt::NoFocus);
        editor->setDefaults({"alpha", "beta"}, {"ignored"});
        QVERIFY(edit->completer());
        // Unfiltered completion offers all values whatever has been typed. The two rows counted
        // next are the two values; the single label given plays no part.
        QCOMPARE(edit->completer()->completionMode(), QCompleter::UnfilteredPopupCompletion);
        QCOMPARE(edit->completer()->model()->rowCount(), 2);
        QCOMPARE(edit->focusPolicy(), Qt::StrongFocus);
        // New defaults must reuse the same completer and replace just the list in it.
        QCompleter* first = edit->completer();
        editor->setDefaults({"gamma"}, {});
        QCOMPARE(edit->completer(), first);
        QCOMPARE(edit->completer()->model()->index(0, 0).data().toString(), QStringLiteral("gamma"));
        editor->setValue(QStringLiteral(" x "));
        // Trimming is switched off after the text was set and the spaces are still there, so
        // trimming happens when the value is read and not when it is stored.
        editor->setTrimmed(false);
        QCOMPARE(editor->value(), QVariant(" x "));
        QSignalSpy changed(editor.get(), &CustomUIWidget::valueChanged);
        emit edit->editingFinished();
        QCOMPARE(changed.count(), 1);
    }

    // Text fields without allowed values get the wrapping editors; values are plain text.
    void wrappingTexts_data()
    {
        QTest::addColumn<bool>("searchable");
        QTest::newRow("wrapping") << false;
        QTest::newRow("searchable") << true;
    }
    void wrappingTexts()
    {
        QFETCH(bool, searchable);
        Quarn::CustomMetaDataFieldData data;
        data.setID(1);
        data.setType(QMetaType::QString);
        const Editor editor(CustomUIWidget::createForField(Quarn::CustomField(data), searchable));
        QCOMPARE(editor->metaObject()->className(),
                 searchable ? "WrappingSearchableEditCustomUI" : "WrappingEditCustomUI");
        // The searchable editor wraps its text edit in a larger widget, while the plain one is the
        // text edit itself. The cast gives both branches the common type QTextEdit*, which the
        // conditional needs.
        QTextEdit* text = searchable
            ? static_cast<QTextEdit*>(qobject_cast<YetAnotherSearchableTextEdit*>(editor->widget())->textEdit())
            : qobject_cast<WrappingTextEdit*>(editor->widget());
        QVERIFY(text);
        QSignalSpy changed(editor.get(), &CustomUIWidget::valueChanged);
        // The tags must come back literally, which shows that the text is not read as rich text.
        // The line break inside survives trimming too.
        editor->setValue(QStringLiteral("  two\nlines <b>bold</b> "));
        QCOMPARE(text->toPlainText(), QStringLiteral("  two\nlines <b>bold</b> "));
        QCOMPARE(editor->value(), QVariant("two\nlines <b>bold</b>"));
        editor->setTrimmed(false);
        QCOMPARE(editor->value(), QVariant("  two\nlines <b>bold</b> "));
        QCOMPARE(changed.count(), 0);
        // Return makes a new line here, an edit by the user, and must be reported exactly once
        // after the silent setValue calls.
        QTest::keyClick(text, Qt::Key_Return);
        QCOMPARE(changed.count(), 1);
        editor->setValue(QVariantMap{{"a", 1}});
        QCOMPARE(editor->value(), QVariant(""));
    }

    // A field's editor says the field's name and what goes into it, also on the controls inside it.
    void fieldToolTips_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("allowed");
        QTest::addColumn<bool>("multiSelect");
        QTest::addColumn<QString>("toolTip");
        QTest::newRow("yes or no") << int(QMetaType::Bool) << QStringList() << false
                                   << "Approved: tick it for yes, clear it for no";
        QTest::newRow("number") << int(QMetaType::Int) << QStringList() << false << "Approved: a whole number";
        QTest::newRow("text") << int(QMetaType::QString) << QStringList() << false << "Approved: text";
        QTest::newRow("one listed value")
            << int(QMetaType::QString) << QStringList{"a", "b"} << false << "Approved: one of the field's values";
        // Same type and values as the row before; only the multiple selection flag differs, and it
        // alone changes the wording.
        QTest::newRow("listed values") << int(QMetaType::QString) << QStringList{"a", "b"} << true
                                       << "Approved: one or more of the field's values";
        QTest::newRow("date") << int(QMetaType::QDate) << QStringList() << false << "Approved: a date";
    }
    void fieldToolTips()
    {
        QFETCH(int, type);
        QFETCH(QStringList, allowed);
        QFETCH(bool, multiSelect);
        QFETCH(QString, toolTip);
        Quarn::CustomMetaDataFieldData data;
        data.setID(1);
        data.setName(QStringLiteral("Approved"));
        data.setType(type);
        data.setMultiSelect(multiSelect);
        // Each allowed text is wrapped in its own value object. For rows without allowed values
        // the list stays empty, and the field is edited freely.
        QList<Quarn::CustomMetaDataFieldValuesDataValue> values;
        for (const QString& text : qAsConst(allowed)) {
            Quarn::CustomMetaDataFieldValuesDataValue value;
            value.setValue(text);
            values.append(value);
        }
        Quarn::CustomMetaDataFieldValuesData allowedValues;
        allowedValues.setValues(values);
        data.setAllowedValues(allowedValues);
        const Editor editor(CustomUIWidget::createForField(Quarn::CustomField(data), false));
        QCOMPARE(editor->widget()->toolTip(), toolTip);
        // The mouse often rests on an inner control and not on the outer widget, so those that can
        // take the focus need the same tip. Others, such as plain containers, are passed over.
        for (QWidget* inside : editor->widget()->findChildren<QWidget*>()) {
            if (inside->focusPolicy() != Qt::NoFocus)
                QCOMPARE(inside->toolTip(), toolTip);
        }
    }

    void colourChoices()
    {
        const Editor editor = editorFor(67);
        auto* button = qobject_cast<ColorButton*>(editor->widget());
        // A new colour editor has a value from the start, unlike the date and time editors.
        QCOMPARE(editor->value(), QVariant(QColor(Qt::green)));
        // The list mixes usable colours with entries that are none. These must not upset the call,
        // and "#0000ff" in text form is blue, the colour set next.
        editor->setColors({QColor(Qt::red), "nonsense", 7, "#0000ff", QVariantMap()});
        editor->setValue(QColor(Qt::blue));
        QCOMPARE(button->color(), QColor(Qt::blue));
        // A stored colour outside the offered ones is still the value.
        editor->setValue(QColor(1, 2, 3));
        QCOMPARE(editor->value(), QVariant(QColor(1, 2, 3)));
        QSignalSpy changed(editor.get(), &CustomUIWidget::valueChanged);
        emit button->editingFinished();
        QCOMPARE(changed.count(), 1);
    }

    void keyValueTableShowsPairsInOrder()
    {
        const Editor editor = editorFor(8);
        auto* table = qobject_cast<MetaDataTable*>(editor->widget());
        QSignalSpy changed(editor.get(), &CustomUIWidget::valueChanged);
        editor->setValue(QStringLiteral("[[\"a\",1],[\"b\"],[\"c\",3]]"));
        // The one-element array leaves no gap: "c" moves up to the second row, and the numbers are
        // already text.
        QCOMPARE(table->subjects(), (QList<QPair<QString, QString>>{{"a", "1"}, {"c", "3"}}));
        QCOMPARE(changed.count(), 0);
        // A user's edit is reported and read back as JSON.
        QVERIFY(table->model()->setData(table->model()->index(0, 2), QStringLiteral("x\"y")));
        // One edit may raise the signal more than once, so only its arrival is checked and not an
        // exact count.
        QVERIFY(changed.count() >= 1);
        // The edit went into column 2 of the first row, which holds the value, and replaced "1".
        // The quote typed by the user has to be escaped in the JSON, otherwise the text could not
        // be read back.
        const QString expected = QStringLiteral("[[\"a\",\"x\\\"y\"],[\"c\",\"3\"]]");
        QCOMPARE(editor->value(), QVariant(expected));
    }

    // The editing widget and its editor go together, whichever goes first.
    void lifetime()
    {
        // QPointers turn null when their object dies, so both deaths can be watched. The owning
        // Editor pointer is avoided because the editor deletes itself here.
        QPointer<CustomUIWidget> editor = CustomUIWidget::createFor(2, false);
        QPointer<QWidget> widget = editor->widget();
        delete widget.data();
        // The editor outlives its widget for a while. Until it goes, its methods must cope without
        // a widget: value() is invalid, and setting something has to be harmless.
        QVERIFY(editor);
        QVERIFY(!editor->widget());
        QVERIFY(!editor->value().isValid());
        editor->setValue(3);
        editor->setEnabled(false);
        // The editor is removed later from the event loop, so the check keeps processing events
        // until it is gone.
        QTRY_VERIFY(!editor);

        editor = CustomUIWidget::createFor(10, false);
        widget = editor->widget();
        // In this direction the widget goes at once, within the delete, so no waiting is needed.
        delete editor.data();
        QVERIFY(!widget);
    }

    void userListAgainstTheService()
    {
        UsersService service({UsersService::user(1, "Zoe"), UsersService::user(2, "corvanel"),
                              UsersService::user(3, "Adam"), UsersService::user(4, "Mia")});
        const Editor editor = editorFor(1026);
        QWidget* panel = editor->widget();
        auto* isPublic = panel->findChild<QCheckBox*>();
        auto* list = panel->findChild<QListView*>();
        auto* button = panel->findChild<QPushButton*>();
        QCOMPARE(isPublic->text(), QStringLiteral("Is Public"));
        QSignalSpy changed(editor.get(), &CustomUIWidget::valueChanged);

        // "_public_" is a marker among the names. While the box is ticked the value is the marker
        // alone, but "Mia" is remembered and returns when it is unticked.
        editor->setValue(QStringList{"_public_", "Mia"});
        QVERIFY(isPublic->isChecked());
        // The panel is never shown, so isVisible() would be false in any case; isHidden() tells
        // whether the list was hidden explicitly.
        QVERIFY(list->isHidden());
        QVERIFY(!button->isEnabled());
        QCOMPARE(editor->value(), QVariant(QStringList{"_public_"}));
        isPublic->click();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(editor->value(), QVariant(QStringList{"Mia"}));
        QCOMPARE(listed(list), QStringList{"Mia"});
        QCOMPARE(button->text(), QStringLiteral("Edit"));

        // Editing lists every user but the built-in one, sorted.
        button->click();
        QCOMPARE(button->text(), QStringLiteral("Done"));
        QCOMPARE(listed(list), (QStringList{"Adam", "Mia", "Zoe"}));
        // Opening the list for editing changes no value and must not be reported; finishing with
        // Done is.
        QCOMPARE(changed.count(), 1);
        // Row 0 is "Adam" in the sorted list, ticked here the way the view would do it.
        QVERIFY(list->model()->setData(list->model()->index(0, 0), Qt::Checked, Qt::CheckStateRole));
        button->click();
        QCOMPARE(changed.count(), 2);
        QCOMPARE(button->text(), QStringLiteral("Edit"));
        // The value keeps the order of choosing, with "Adam" after the earlier "Mia", although the
        // list shows them sorted.
        QCOMPARE(editor->value(), QVariant(QStringList{"Mia", "Adam"}));

        // The names chosen come back after the box was ticked and unticked.
        isPublic->click();
        QCOMPARE(editor->value(), QVariant(QStringList{"_public_"}));
        isPublic->click();
        QCOMPARE(editor->value(), QVariant(QStringList{"Mia", "Adam"}));

        // Not public and nobody chosen: every user is offered at once.
        editor->setValue(QStringList{"_public_"});
        isPublic->click();
        // The panel goes straight into editing, so the button already reads "Done" without a
        // click. The value is an empty list until someone is ticked.
        QCOMPARE(listed(list), (QStringList{"Adam", "Mia", "Zoe"}));
        QCOMPARE(button->text(), QStringLiteral("Done"));
        QCOMPARE(editor->value(), QVariant(QStringList()));
        // A value of another type is no user at all.
        editor->setValue(QVariantMap{{"_public_", 1}});
        // A map with the marker as its key must not tick the box; only a list of names is looked
        // at.
        QVERIFY(!isPublic->isChecked());
        QCOMPARE(editor->value(), QVariant(QStringList()));
    }

    void userListWithoutTheService()
    {
        UsersService service({});
        // Removes the service's location before the editor is created, so the editor has no
        // address to fetch users from.
        Services::ServiceLocations::clear(Quarn::Service::Metadata);
        const Editor editor = editorFor(1027);
        editor->setValue(QStringList{"Ann"});
        // A stored name must survive unchanged even when the users cannot be loaded, or opening
        // the editor without the service would lose it.
        QCOMPARE(editor->value(), QVariant(QStringList{"Ann"}));
        // The list holds a single row with empty text, which is not the same as having no rows.
        QCOMPARE(listed(editor->widget()->findChild<QListView*>()), QStringList{""});
    }
};

// The class with Q_OBJECT is defined in a source file and not in a header, so the moc output has
// to be included after it. Without that the meta-object, through which Qt Test finds the slots,
// would be missing at link time.
RIZIVE_TEST(CustomFieldEditorsTest)
#include "CustomFieldEditorsTest.moc"
