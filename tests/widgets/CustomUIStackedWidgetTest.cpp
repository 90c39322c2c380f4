#include "widgets/metadata/CustomUIStackedWidget.h"

#include "testing/TestRegistry.h"
#include "testing/services/StandInMetadataClient.h"
#include "widgets/metadata/CustomUIField.h"
#include "widgets/metadata/CustomUIWidget.h"
#include "widgets/text/YetAnotherSearchableTextEdit.h"
#include "widgets/text/YetAnotherWrappingTextEdit.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QEvent>
#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QTime>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace CustomUIStackedWidgetTestData {

// The process-wide metadata client's stand-in, serving the given field definitions.
struct FieldService : Testing::StandInMetadataClient
{
    explicit FieldService(const QList<QVariantMap>& fields) { custom.setFields(fields); }

    // The definition as the client reads it back from the service.
    Quarn::CustomField fetched(int id) const
    {
        for (const Quarn::CustomMetaDataFieldData& data : Quarn::CustomField::allFields())
            if (data.id() == id)
                return Quarn::CustomField(data);
        return Quarn::CustomField();
    }
};

// The type is a QVariant because a service may name it ("QString") or number it (1025). The id 7
// and the key cf_x are fixed here, and fromServedDefinitions() relies on both.
QVariantMap definition(const QVariant& type, int attributes, bool multiSelect, const QStringList& allowed = {})
{
    QVariantMap field = Testing::StandInCustomMetadata::field(7, QStringLiteral("cf_x"), QStringLiteral("X"),
                                                              type.toString(), 0, allowed);
    // Replaces the string form passed above with the variant itself: 1025 went in as the text
    // "1025" and is an integer again after this line.
    field.insert(QStringLiteral("type"), type);
    field.insert(QStringLiteral("attributes"), attributes);
    field.insert(QStringLiteral("multi_select"), multiSelect);
    return field;
}

// Builds a field directly from its data, without any service. fieldBinding() checks the key set
// here, and passes attributes 1 to get a read-only field.
Quarn::CustomField localField(int type, int attributes = 0)
{
    Quarn::CustomMetaDataFieldData data;
    data.setID(3);
    data.setDbKey(QStringLiteral("cf_local"));
    data.setType(type);
    data.setAttributes(attributes);
    return Quarn::CustomField(data);
}

QLabel* labelOf(CustomUIStackedWidget& stack)
{
    // The label is a page and so a direct child of the stack. Searching deeper could find a label
    // inside an editor instead. The result is null for a stack without a text page.
    return stack.findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
}

void sendFocusOut(QWidget* widget)
{
    // The event is delivered synchronously, so its effect can be checked on the next line and no
    // shown window is needed. QApplication::focusWidget() does not change.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(widget, &out);
}

} // namespace CustomUIStackedWidgetTestData

using namespace CustomUIStackedWidgetTestData;

// Custom fields bound to their editors: the stacked editor with its text page, and the always-shown
// field binding, built from definitions read from the stand-in metadata service.
class CustomUIStackedWidgetTest : public QObject
{
    Q_OBJECT

private slots:
    // Which editor a definition gets, whether it may be edited, and whether it has a text page.
    void fromServedDefinitions_data()
    {
        // The values of each row must follow the order of these columns. An empty kind means that
        // no widget is expected at all; otherwise it is the class name of the editor.
        QTest::addColumn<QVariant>("type");
        QTest::addColumn<int>("attributes");
        QTest::addColumn<bool>("multiSelect");
        QTest::addColumn<QStringList>("allowed");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<bool>("hasLabel");
        const QStringList abc{"a", "b", "c"};
        QTest::newRow("text") << QVariant("QString") << 0 << false << QStringList() << "WrappingEditCustomUI" << true
                              << true;
        QTest::newRow("text, one choice")
            << QVariant("QString") << 0 << false << abc << "ComboBoxCustomUI" << true << true;
        QTest::newRow("text, many choices")
            << QVariant("QString") << 0 << true << abc << "CheckListComboBoxCustomUI" << true << true;
        QTest::newRow("string list, many choices")
            << QVariant("QStringList") << 0 << true << abc << "CheckListComboBoxCustomUI" << true << true;
        QTest::newRow("string list, one choice")
            << QVariant("QStringList") << 0 << false << abc << "ComboBoxCustomUI" << true << true;
        // Without allowed values a string list gets the plain combo box even though many choices
        // are asked for, while a QString without values gets a text edit.
        QTest::newRow("string list without values")
            << QVariant("QStringList") << 0 << true << QStringList() << "ComboBoxCustomUI" << true << true;
        QTest::newRow("read-only text") << QVariant("QString") << 1 << false << QStringList() << "WrappingEditCustomUI"
                                        << false << true;
        QTest::newRow("write-once text stays editable")
            << QVariant("QString") << 2 << false << QStringList() << "WrappingEditCustomUI" << true << true;
        QTest::newRow("read-only choice")
            << QVariant("QString") << 1 << true << abc << "CheckListComboBoxCustomUI" << false << true;
        QTest::newRow("date") << QVariant("QDate") << 0 << false << QStringList() << "DateCustomUI" << true << true;
        QTest::newRow("read-only date") << QVariant("QDate") << 1 << false << QStringList() << "DateCustomUI" << false
                                        << true;
        // Attribute 2 locks a date but leaves a text editable, so the two write-once rows expect
        // opposite results.
        QTest::newRow("write-once date") << QVariant("QDate") << 2 << false << QStringList() << "DateCustomUI" << false
                                         << true;
        QTest::newRow("bool") << QVariant("bool") << 0 << false << QStringList() << "CheckBoxCustomUI" << true << false;
        QTest::newRow("map") << QVariant("QVariantMap") << 0 << false << QStringList() << "MetaDataTableCustomUI"
                             << true << false;
        QTest::newRow("colour") << QVariant("QColor") << 0 << false << QStringList() << "ColorCustomUI" << true
                                << false;
        QTest::newRow("url") << QVariant("QUrl") << 0 << false << QStringList() << "LineEditCustomUI" << true << true;
        // These types are served as numbers, which definition() passes on as integers rather than
        // as type names.
        QTest::newRow("file size by number")
            << QVariant(1025) << 0 << false << QStringList() << "FileSizeCustomUI" << true << true;
        QTest::newRow("user list by number")
            << QVariant(1026) << 0 << false << QStringList() << "UserListCustomUI" << true << true;
        // The last two values only fill their columns, since the test returns before comparing
        // them when there is no stack.
        QTest::newRow("byte array: none")
            << QVariant("QByteArray") << 0 << false << QStringList() << "" << false << false;
    }
    // Takes one row through the service, the client and the factory, checks the stack as it was
    // created, and then tries to unlock and open it.
    void fromServedDefinitions()
    {
        QFETCH(QVariant, type);
        QFETCH(int, attributes);
        QFETCH(bool, multiSelect);
        QFETCH(QStringList, allowed);
        QFETCH(QString, kind);
        QFETCH(bool, editable);
        QFETCH(bool, hasLabel);
        FieldService service({definition(type, attributes, multiSelect, allowed)});
        const Quarn::CustomField field = service.fetched(7);
        QVERIFY(field.isValid());
        // The expected warning has to be announced before the call that logs it. Qt Test fails the
        // row if the warning does not come, so this is done only for the types without an editor.
        if (kind.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("failed to create widget for type"));
        std::unique_ptr<CustomUIStackedWidget> stack(CustomUIStackedWidget::createForField(field, false));
        // A missing stack is mapped to an empty string, so one comparison covers both the right
        // editor class and the expected lack of one.
        QCOMPARE(stack ? QString::fromLatin1(stack->editor()->metaObject()->className()) : QString(), kind);
        if (!stack)
            return;
        QCOMPARE(stack->field().dbKey(), QStringLiteral("cf_x"));
        QCOMPARE(stack->editor()->widget()->isEnabled(), editable);
        QCOMPARE(stack->isReadOnly(), !editable);
        QCOMPARE(bool(labelOf(*stack)), hasLabel);
        // With a text page there are two pages and the label at index 1 is shown first. Without
        // one, the editor at index 0 is the only page.
        QCOMPARE(stack->count(), hasLabel ? 2 : 1);
        QCOMPARE(stack->currentIndex(), hasLabel ? 1 : 0);
        QCOMPARE(stack->focusPolicy(), Qt::TabFocus);
        // Three allowed values must give three items, and none must give an empty box. Editors
        // that are not combo boxes skip this check.
        if (auto* combo = qobject_cast<QComboBox*>(stack->editor()->widget()))
            QCOMPARE(combo->count(), allowed.size());
        // A locked field stays locked when a form makes itself editable.
        stack->setReadOnly(false);
        QCOMPARE(stack->editor()->widget()->isEnabled(), editable);
        // A click opens the editor only where it may be used.
        QTest::mouseClick(stack.get(), Qt::LeftButton);
        // "text" goes from page 1 to page 0, "read-only text" stays on page 1, and "bool" has only
        // page 0, where it already was.
        QCOMPARE(stack->currentIndex(), hasLabel && !editable ? 1 : 0);
    }

    void labelText_data()
    {
        // The types are QMetaType ids, such as 2 for int, 10 for QString and 17 for QUrl.
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("format");
        // Expected dates and times are formatted with the locale of the machine running the test,
        // so these rows do not depend on its language settings.
        const QLocale system = QLocale::system();
        const QDateTime utcMoment(QDate(2024, 3, 5), QTime(6, 7, 8), Qt::UTC);
        QTest::newRow("int") << 2 << QVariant(42) << "42" << int(Qt::PlainText);
        QTest::newRow("double") << 6 << QVariant(2.5) << "2.5" << int(Qt::PlainText);
        // The markup must be shown as typed, so both the text and the plain format are checked; as
        // rich text the label would show a bold x.
        QTest::newRow("text stays text") << 10 << QVariant("<b>x</b>") << "<b>x</b>" << int(Qt::PlainText);
        QTest::newRow("text from a list") << 10 << QVariant(QVariantList{"a", 2}) << "a, 2" << int(Qt::PlainText);
        // A choice shows its items' texts, and an empty one has none.
        QTest::newRow("string list in an empty choice")
            << 11 << QVariant(QStringList{"a", "b"}) << "" << int(Qt::PlainText);
        QTest::newRow("date") << 14 << QVariant(QDate(2024, 3, 5))
                              << system.toString(QDate(2024, 3, 5), QLocale::LongFormat) << int(Qt::PlainText);
        QTest::newRow("bad date") << 14 << QVariant("someday") << "" << int(Qt::PlainText);
        QTest::newRow("time") << 15 << QVariant(QTime(6, 7, 8)) << system.toString(QTime(6, 7, 8), QLocale::LongFormat)
                              << int(Qt::PlainText);
        // The value is in UTC and the label in local time: 06:07:08 UTC reads as 07:07:08 on a
        // machine one hour ahead.
        QTest::newRow("date-time in local time")
            << 16 << QVariant(utcMoment) << system.toString(utcMoment.toLocalTime(), QLocale::LongFormat)
            << int(Qt::PlainText);
        // Only the link target gains the http scheme; the visible text remains what was entered.
        QTest::newRow("url without scheme")
            << 17 << QVariant("example.com/a")
            << "<a style=\"color: rgb(187,187,187);\" href=\"http://example.com/a\">example.com/a</a>"
            << int(Qt::RichText);
        // The ampersand is escaped in the target as well as in the visible text, because both
        // become part of HTML.
        QTest::newRow("url with scheme")
            << 17 << QVariant("https://example.com/?a=1&b=2")
            << "<a style=\"color: rgb(187,187,187);\" href=\"https://example.com/?a=1&amp;b=2\">"
               "https://example.com/?a=1&amp;b=2</a>"
            << int(Qt::RichText);
        // The label of a URL field opens links by itself, so file and script addresses have to
        // stay plain text, which leaves nothing to click.
        QTest::newRow("file url") << 17 << QVariant("file:///etc/passwd") << "file:///etc/passwd" << int(Qt::PlainText);
        QTest::newRow("script url") << 17 << QVariant("javascript://alert(1)") << "javascript://alert(1)"
                                    << int(Qt::PlainText);
        QTest::newRow("64-bit int shows nothing") << 4 << QVariant(42) << "" << int(Qt::PlainText);
        QTest::newRow("file size shows nothing") << 1025 << QVariant(2048) << "" << int(Qt::PlainText);
        QTest::newRow("no value") << 10 << QVariant() << "" << int(Qt::PlainText);
    }
    void labelText()
    {
        QFETCH(int, type);
        QFETCH(QVariant, value);
        std::unique_ptr<CustomUIStackedWidget> stack(CustomUIStackedWidget::createFor(type));
        // A new label holds the text "test" until the first setValue(). A row that expects an
        // empty text therefore proves that the label was really rewritten.
        QCOMPARE(stack->text(), QStringLiteral("test"));
        stack->setValue(value);
        QTEST(stack->text(), "text");
        QTEST(int(labelOf(*stack)->textFormat()), "format");
        QCOMPARE(labelOf(*stack)->openExternalLinks(), type == 17);
        // The value comes back as it was set, even where the label shows nothing: a date field
        // given "someday" has an empty label but still returns "someday".
        QCOMPARE(stack->value(), value);
    }

    // A choice's text page shows the chosen items' texts, not their values.
    void choiceShowsItsTexts()
    {
        Quarn::CustomMetaDataFieldData data;
        data.setID(4);
        data.setType(QMetaType::QString);
        data.setMultiSelect(true);
        Quarn::CustomMetaDataFieldValuesData values;
        values.setValues(
            {Quarn::CustomMetaDataFieldValuesDataValue("x"), Quarn::CustomMetaDataFieldValuesDataValue("y")});
        data.setAllowedValues(values);
        std::unique_ptr<CustomUIStackedWidget> stack(
            CustomUIStackedWidget::createForField(Quarn::CustomField(data), false));
        // Gives the values x and y the texts Ex and Why. This comes before the first setValue(),
        // so that the items have their texts when the text page is filled.
        stack->editor()->setDefaults({"x", "y"}, {"Ex", "Why"});
        stack->setValue(QStringList{"x", "y"});
        QCOMPARE(stack->text(), QStringLiteral("Ex, Why"));
        // A single string selects one item, and value() returns it as a string again, not as a
        // list with one entry.
        stack->setValue(QStringLiteral("y"));
        QCOMPARE(stack->text(), QStringLiteral("Why"));
        QCOMPARE(stack->value(), QVariant("y"));
    }

    // Editing: a click opens the editor, leaving it commits, Escape restores the stored value.
    void editing()
    {
        std::unique_ptr<CustomUIStackedWidget> stack(CustomUIStackedWidget::createFor(QMetaType::QString));
        auto* edit = qobject_cast<QLineEdit*>(stack->editor()->widget());
        // The spy is in place before the first setValue(), to show that a value set by the program
        // is not reported as a change.
        QSignalSpy changed(stack.get(), &CustomUIStackedWidget::valueChanged);
        stack->setValue(QStringLiteral("first"));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(edit->text(), QStringLiteral("first"));

        QTest::mouseClick(stack.get(), Qt::LeftButton);
        QCOMPARE(stack->currentWidget(), edit);
        // The spaces around the word are trimmed on commit, so value and label both become
        // "second".
        edit->setText(QStringLiteral(" second "));
        sendFocusOut(edit);
        QCOMPARE(stack->currentIndex(), 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(stack->value(), QVariant("second"));
        QCOMPARE(stack->text(), QStringLiteral("second"));

        // An unchanged commit shows the text and reports nothing.
        QTest::mouseClick(stack.get(), Qt::LeftButton);
        sendFocusOut(edit);
        QCOMPARE(stack->currentIndex(), 1);
        QCOMPARE(changed.count(), 1);

        // Escape puts the stored value back and does not commit what was typed.
        QTest::mouseClick(stack.get(), Qt::LeftButton);
        edit->setText(QStringLiteral("typed"));
        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(edit->text(), QStringLiteral("second"));
        QCOMPARE(stack->currentIndex(), 1);
        // Leaving the field after Escape is another chance to commit. The count must stay at the 1
        // of the first edit, and the stored value must still be "second".
        sendFocusOut(edit);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(stack->value(), QVariant("second"));

        // Read-only: clicks and focus leave the text page alone.
        stack->setReadOnly(true);
        QVERIFY(!edit->isEnabled());
        QTest::mouseClick(stack.get(), Qt::LeftButton);
        // Stands in for tabbing into the stack. The event lives on the stack frame and sendEvent()
        // does not take it over, so it can be sent again below.
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(stack.get(), &in);
        QCOMPARE(stack->currentIndex(), 1);
        // This field has no read-only attribute of its own, so the lock can be lifted, unlike the
        // locked rows of fromServedDefinitions().
        stack->setReadOnly(false);
        QVERIFY(edit->isEnabled());
        QApplication::sendEvent(stack.get(), &in);
        QCOMPARE(stack->currentWidget(), edit);
    }

    // The searchable edit commits when the focus leaves the whole stack, not when it moves inside it.
    void searchableText()
    {
        // The second argument selects the searchable editor; with false, a text field gets the
        // plain wrapping edit.
        std::unique_ptr<CustomUIStackedWidget> stack(
            CustomUIStackedWidget::createForField(localField(QMetaType::QString), true));
        QCOMPARE(stack->editor()->metaObject()->className(), "WrappingSearchableEditCustomUI");
        auto* searchable = qobject_cast<YetAnotherSearchableTextEdit*>(stack->editor()->widget());
        QVERIFY(searchable);
        QSignalSpy changed(stack.get(), &CustomUIStackedWidget::valueChanged);
        stack->setValue(QStringLiteral("old"));
        QTest::mouseClick(stack.get(), Qt::LeftButton);
        // The closing newline is dropped on commit, while the markup is kept as literal
        // characters.
        searchable->textEdit()->setPlainText(QStringLiteral("new <i>text</i>\n"));
        // Losing the focus on the outer widget alone must not commit, because the focus may just
        // have moved to the text edit inside it.
        sendFocusOut(searchable);
        QCOMPARE(stack->currentWidget(), searchable);
        QCOMPARE(changed.count(), 0);
        // The application's signal is emitted by hand with the old and the new focus widget. The
        // new one here is still inside the stack, so editing goes on.
        emit qApp->focusChanged(searchable->textEdit(), searchable);
        QCOMPARE(changed.count(), 0);
        // A null new widget means that the focus has left the stack, and this is what commits the
        // text.
        emit qApp->focusChanged(searchable->textEdit(), nullptr);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(stack->currentIndex(), 1);
        QCOMPARE(stack->text(), QStringLiteral("new <i>text</i>"));
    }

    // The same with real focus in a shown window: tabbing in opens the editor, Escape leaves the text page
    // with the focus on the stack, and the focus moving elsewhere commits.
    void withRealFocus()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* stack = CustomUIStackedWidget::createFor(QMetaType::QString);
        auto* other = new QLineEdit;
        // The layout hands both widgets to the window as their parent, so they are destroyed with
        // it and need no delete.
        layout->addWidget(stack);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        // Keyboard focus is given only in an active window, so the test waits for activation and
        // fails here if it does not come.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* edit = qobject_cast<QLineEdit*>(stack->editor()->widget());
        QSignalSpy changed(stack, &CustomUIStackedWidget::valueChanged);
        stack->setValue(QStringLiteral("kept"));

        stack->setFocus(Qt::TabFocusReason);
        // The focus is set on the stack but has to arrive at the line edit. The check is repeated
        // while events are processed, in case that takes a moment.
        QTRY_COMPARE(QApplication::focusWidget(), edit);
        QCOMPARE(stack->currentWidget(), edit);
        QTest::keyClicks(edit, QStringLiteral(" more"));
        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(stack->currentIndex(), 1);
        QCOMPARE(QApplication::focusWidget(), stack);
        QCOMPARE(edit->text(), QStringLiteral("kept"));
        QCOMPARE(changed.count(), 0);

        // After Escape the stack already has the focus, and setting it again would send no focus
        // event. Moving to the other field first lets the editor open once more.
        other->setFocus(Qt::TabFocusReason);
        stack->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), edit);
        // The character is added to the shown text, giving "kept!", so opening the editor must not
        // leave the old text selected for overwriting.
        QTest::keyClicks(edit, QStringLiteral("!"));
        other->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), other);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(stack->value(), QVariant("kept!"));
        QCOMPARE(stack->currentIndex(), 1);
    }

    // A field without a value that the user only passes through (tabbing on) stores nothing, also when its
    // editor shows a default for no value (0, today); a value typed into it is stored.
    void passingThroughStoresNothing_data()
    {
        QTest::addColumn<int>("type");
        // The enumerators are cast because Qt Test requires the type of each value to match its
        // int column exactly.
        QTest::newRow("number") << int(QMetaType::Double);
        QTest::newRow("whole number") << int(QMetaType::Int);
        QTest::newRow("date") << int(QMetaType::QDate);
        QTest::newRow("text") << int(QMetaType::QString);
    }

    void passingThroughStoresNothing()
    {
        QFETCH(int, type);
        std::unique_ptr<CustomUIStackedWidget> stack(CustomUIStackedWidget::createFor(type));
        QVERIFY(stack);
        QSignalSpy changed(stack.get(), &CustomUIStackedWidget::valueChanged);
        // Sets "no value" explicitly. A number box still displays 0 then, so the stack must tell
        // an untouched default from a 0 that was entered.
        stack->setValue(QVariant());
        QWidget* editing = stack->editor()->widget();
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(stack.get(), &in);
        QCOMPARE(stack->currentWidget(), editing);
        sendFocusOut(editing);
        QCOMPARE(stack->currentIndex(), 1);
        QCOMPARE(changed.count(), 0);
        // On failure the message names the stored value and its type, for example "0 double" if
        // the number box's default had been committed.
        QVERIFY2(
            !stack->value().isValid(),
            qPrintable(stack->value().toString() + QLatin1Char(' ') + QString::fromLatin1(stack->value().typeName())));
        // Only the number row goes on to check that a real entry is stored.
        if (type != QMetaType::Double)
            return;
        // Opened again and given a value, it stores it.
        QApplication::sendEvent(stack.get(), &in);
        auto* box = qobject_cast<QDoubleSpinBox*>(editing);
        QVERIFY(box);
        // 2.5 differs from the displayed default, so the same focus-out that stored nothing before
        // now reports one change.
        box->setValue(2.5);
        sendFocusOut(editing);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(stack->value().toDouble(), 2.5);
    }

    // Checks the date box, the editor around it and the stack separately, as Escape must bring all
    // three back to 2 January 2020.
    void escapeOnADate()
    {
        std::unique_ptr<CustomUIStackedWidget> stack(CustomUIStackedWidget::createFor(QMetaType::QDate));
        auto* edit = qobject_cast<QDateEdit*>(stack->editor()->widget());
        stack->setValue(QDate(2020, 1, 2));
        QTest::mouseClick(stack.get(), Qt::LeftButton);
        edit->setDate(QDate(2021, 5, 6));
        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(edit->date(), QDate(2020, 1, 2));
        QCOMPARE(stack->editor()->value(), QVariant(QDate(2020, 1, 2)));
        QCOMPARE(stack->value(), QVariant(QDate(2020, 1, 2)));
    }

    // Stacks without a text page report each change of their editor.
    void alwaysShownEditors()
    {
        std::unique_ptr<CustomUIStackedWidget> stack(CustomUIStackedWidget::createFor(QMetaType::Bool));
        QSignalSpy changed(stack.get(), &CustomUIStackedWidget::valueChanged);
        stack->setValue(true);
        QCOMPARE(changed.count(), 0);
        // Changing the editor directly plays the part of the user and is reported at once, without
        // a focus change. The same call on the stack, two lines up, is silent.
        stack->editor()->setValue(false);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(stack->value(), QVariant(false));
        QCOMPARE(stack->text(), QStringLiteral("false"));
    }

    // The stack owns the editing widget; the editor goes with it.
    void lifetime()
    {
        auto* stack = CustomUIStackedWidget::createFor(QMetaType::Int);
        // The QPointer becomes null when the editor is destroyed. The check below waits and
        // processes events, so the editor may be deleted slightly later than the stack.
        QPointer<CustomUIWidget> editor = stack->editor();
        delete stack;
        QTRY_VERIFY(!editor);
    }

    // Covers the binding without pages: which changes it reports, what it owns, and how it behaves
    // once its widget is gone.
    void fieldBinding()
    {
        auto* editor = CustomUIWidget::createFor(QMetaType::Int, false);
        auto* caption = new QLabel(QStringLiteral("Takes"));
        auto field = std::make_unique<CustomUIField>(localField(QMetaType::Int), editor, caption);
        QCOMPARE(field->dbKey(), QStringLiteral("cf_local"));
        QSignalSpy changed(field.get(), &CustomUIField::valueChanged);
        field->setValue(5);
        QCOMPARE(field->value(), QVariant(5));
        QCOMPARE(changed.count(), 0);
        auto* box = qobject_cast<QSpinBox*>(field->widget());
        // Emitted by hand, as if the user had pressed Enter or left the box. The box still holds
        // the 5 that was set, so nothing is reported.
        emit box->editingFinished();
        QCOMPARE(changed.count(), 0);
        box->setValue(6);
        emit box->editingFinished();
        QCOMPARE(changed.count(), 1);
        // The 6 was reported by the previous commit and is now the value to compare with, so
        // finishing again without a change leaves the count at 1.
        emit box->editingFinished();
        QCOMPARE(changed.count(), 1);
        field->setEnabled(false);
        QVERIFY(!box->isEnabled());
        field->setEnabled(true);
        QVERIFY(box->isEnabled());

        QPointer<QLabel> watchedCaption = caption;
        QPointer<QWidget> watchedBox = box;
        // The binding owns both the caption and the editing widget. They are checked without
        // processing events, so they must be deleted at once, not later.
        field.reset();
        QVERIFY(!watchedCaption);
        QVERIFY(!watchedBox);

        // A read-only field is not enabled by its form; a gone editor gives nothing.
        auto* other = CustomUIWidget::createFor(QMetaType::QDate, false);
        // A null caption is accepted. The attribute 1 makes the field read-only, which
        // setEnabled(true) must not override.
        CustomUIField locked(localField(QMetaType::QDate, 1), other, nullptr);
        locked.setEnabled(true);
        QVERIFY(!locked.widget()->isEnabled());
        // Deletes the widget while the binding is still alive. The binding must notice this, since
        // its later calls and its own destruction at the end of the test would otherwise use a
        // dead pointer.
        delete locked.widget();
        QVERIFY(!locked.widget());
        QVERIFY(!locked.value().isValid());
        // No result is checked for these two calls; the test is that they return normally without
        // a widget.
        locked.setValue(QDate(2000, 1, 1));
        locked.setEnabled(true);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included after its full
// definition.
RIZIVE_TEST(CustomUIStackedWidgetTest)
#include "CustomUIStackedWidgetTest.moc"
