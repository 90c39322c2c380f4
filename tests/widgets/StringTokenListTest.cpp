/*
 * Checks a widget that edits a name template: each token gets its own editor, and text() joins
 * what the tokens contribute. Tokens go in through addToken, setTokens or replaceToken, values
 * through setText or the editors, and the result is read back as text, as tokens or from the
 * textEdited signal. Several cases also join the returned tokens with clipNameFromTokens, so
 * widget and free function must agree. The cases build their own widgets, so no widget state
 * passes between them.
 */
#include "testing/TestRegistry.h"
#include "widgets/general/DragArea.h"
#include "widgets/tokens/PrefixedSpinBox.h"
#include "widgets/tokens/StringTokenListWidget.h"
#include "widgets/tokens/StringTokenWidget.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

// QFETCH, addColumn and QVariant::value need StringToken as a metatype. The macro specialises a Qt
// template, so it stands at global scope and ahead of the first use.
Q_DECLARE_METATYPE(StringToken)

namespace StringTokenListTests {

// What an editor shows.
QString shownText(QWidget* editor)
{
    if (auto* label = qobject_cast<QLabel*>(editor))
        return label->text();
    // QSpinBox::text() includes the prefix and suffix, so leading zeros shown that way are part of
    // the result.
    if (auto* spin = qobject_cast<QSpinBox*>(editor))
        return spin->text();
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        return combo->currentText();
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        return edit->text();
    return QString();
}

// Gives null when the widget at that index is not a StringTokenWidget. Only everyKind checks for
// that; the other cases need an index that holds a token.
StringTokenWidget* tokenWidget(const StringTokenListWidget& list, int index)
{
    return qobject_cast<StringTokenWidget*>(list.dragArea()->widgetAt(index));
}

StringToken channelToken(const QString& format)
{
    return StringToken(StringToken::Channel, format, QStringList(), QString());
}

class StringTokenListTest : public QObject
{
    Q_OBJECT

private slots:
    // QSignalSpy can only store a signal argument whose type is registered at run time; Qt Test
    // calls this slot before the test cases.
    void initTestCase() { qRegisterMetaType<StringToken>(); }

    // The last two columns keep apart what the editor shows and what the token adds to the name.
    // They differ only for metadata and channel tokens, which show a text but add nothing.
    void everyKind_data()
    {
        QTest::addColumn<StringToken>("token");
        QTest::addColumn<int>("editor");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("contributes");
        const QString year = QDate::currentDate().toString(QStringLiteral("yyyy"));
        QTest::newRow("free text, default") << StringToken::freeText(QStringLiteral("cam")) << 4 << "cam"
                                            << "cam";
        QTest::newRow("free text, none") << StringToken::freeText(QString()) << 4 << ""
                                         << "";
        QTest::newRow("fixed text") << StringToken::fixedText(QStringLiteral("_")) << 1 << "_"
                                    << "_";
        QTest::newRow("list, default") << StringToken::list({QStringLiteral("A"), QStringLiteral("B")},
                                                            QStringLiteral("B"))
                                       << 3 << "B"
                                       << "B";
        QTest::newRow("number, padding 4") << StringToken::number(0, 9999, 4, 7) << 2 << "0007"
                                           << "0007";
        QTest::newRow("number, padding 0") << StringToken::number(0, 99, 0, 42) << 2 << "42"
                                           << "42";
        // The value 1 is raised to the minimum 5 and then padded to two digits, giving "05".
        QTest::newRow("number below its minimum") << StringToken::number(5, 99, 2, 1) << 2 << "05"
                                                  << "05";
        QTest::newRow("time") << StringToken::time(QStringLiteral("yyyy")) << 1 << year << year;
        QTest::newRow("metadata") << StringToken::metadata(QStringLiteral("title")) << 1 << "title"
                                  << "";
        QTest::newRow("auto increment") << StringToken::autoIncrement(12, 0) << 1 << "12"
                                        << "12";
        QTest::newRow("auto increment, padding 3") << StringToken::autoIncrement(5, 3) << 1 << "005"
                                                   << "005";
        QTest::newRow("channel") << channelToken(QStringLiteral("ch")) << 1 << "ch"
                                 << "";
    }

    // Each kind alone, then all of them in one template against the landed join.
    void everyKind()
    {
        QFETCH(StringToken, token);
        QFETCH(int, editor);
        QFETCH(QString, shown);
        QFETCH(QString, contributes);
        StringTokenListWidget list;
        // The spy is connected before the token is added, so the zero count at the end shows that
        // building an editor reports no edit.
        QSignalSpy edited(&list, &StringTokenListWidget::textEdited);
        list.addToken(token);
        StringTokenWidget* widget = tokenWidget(list, 0);
        QVERIFY(widget);
        QCOMPARE(widget->editorKind(), editor);
        QCOMPARE(shownText(widget->editor()), shown);
        QCOMPARE(list.text(), contributes);
        QCOMPARE(list.text(), clipNameFromTokens(list.tokens()));
        QCOMPARE(edited.count(), 0);
    }

    void wholeTemplate()
    {
        // The parts join in order: "NEWS_", "A", 4 padded to "004", 2 padded to "02", and "take",
        // giving "NEWS_A00402take".
        const QList<StringToken> tokens = {
            StringToken::fixedText(QStringLiteral("NEWS_")),
            StringToken::list({QStringLiteral("A"), QStringLiteral("B")}, QStringLiteral("A")),
            StringToken::number(0, 999, 3, 4),
            StringToken::autoIncrement(2, 2),
            StringToken::freeText(QStringLiteral("take")),
        };
        StringTokenListWidget list;
        list.setTokens(tokens);
        QCOMPARE(list.tokens().size(), 5);
        QCOMPARE(list.text(), QStringLiteral("NEWS_A00402take"));
        QCOMPARE(list.text(), clipNameFromTokens(list.tokens()));
        // Set again, the same widget holds the same template.
        list.setTokens(list.tokens());
        QCOMPARE(list.text(), QStringLiteral("NEWS_A00402take"));
        // Five widgets, not ten: setTokens replaces the old editors instead of adding to them.
        QCOMPARE(list.dragArea()->widgets().size(), 5);
    }

    void setText_data()
    {
        QTest::addColumn<QList<StringToken>>("tokens");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("expected");
        const StringToken list = StringToken::list({QStringLiteral("A"), QStringLiteral("B")}, QStringLiteral("A"));
        const StringToken number = StringToken::number(0, 999, 3, 4);
        const StringToken free = StringToken::freeText(QStringLiteral("take"));
        // With a single free-text token the text wins, even though two values are passed.
        QTest::newRow("one free-text token takes the text")
            << QList<StringToken>{free} << "clip one" << QStringList{"x", "y"} << "clip one";
        // The counts match, so each value goes to the token at its position: "B", 12 padded to
        // "012", "shot". The text is not used.
        QTest::newRow("as many values as tokens")
            << QList<StringToken>{list, number, free} << "ignored" << QStringList{"B", "12", "shot"} << "B012shot";
        // One value for three tokens is not spread over them; each token takes its default, giving
        // "A", "004", "take".
        QTest::newRow("other count: defaults")
            << QList<StringToken>{list, number, free} << "ignored" << QStringList{"B"} << "A004take";
    }

    void setText()
    {
        QFETCH(QList<StringToken>, tokens);
        QFETCH(QString, text);
        QFETCH(QStringList, values);
        QFETCH(QString, expected);
        StringTokenListWidget list;
        list.setTokens(tokens);
        // Values first, so that the defaults have to come back.
        if (tokens.size() > 1)
            list.setText(QString(), {QStringLiteral("B"), QStringLiteral("9"), QStringLiteral("other")});
        // A three-token template reads "B009other" by now, so the row with one value passes only
        // if each token drops that value for its default.
        list.setText(text, values);
        QCOMPARE(list.text(), expected);
        QCOMPARE(list.text(), clipNameFromTokens(list.tokens()));
    }

    void freeTextWithoutDefaultKeepsWhatItShows()
    {
        StringTokenListWidget list;
        list.setTokens({StringToken::freeText(QString()), StringToken::fixedText(QStringLiteral("-"))});
        list.setText(QString(), {QStringLiteral("typed"), QStringLiteral("-")});
        QCOMPARE(list.text(), QStringLiteral("typed-"));
        // An empty value list for two tokens asks for the defaults, as in setText. This free-text
        // token was made without one, so it keeps "typed" instead of going blank.
        list.setText(QString(), {});
        QCOMPARE(list.text(), QStringLiteral("typed-"));
    }

    void valueOutsideTheListIsKept()
    {
        StringTokenListWidget list;
        list.setTokens({StringToken::list({QStringLiteral("A"), QStringLiteral("B")}, QStringLiteral("A"))});
        // The expected warning has to be announced before the call that logs it; Qt Test also
        // fails the case if it never comes.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("StringToken::setValue .*Z.* is not one of the allowed values"));
        list.setText(QString(), {QStringLiteral("Z")});
        QCOMPARE(list.text(), QStringLiteral("Z"));
    }

    void typingReportsTheName()
    {
        StringTokenListWidget list;
        list.setTokens({StringToken::fixedText(QStringLiteral("A_")), StringToken::freeText(QStringLiteral("x"))});
        QSignalSpy edited(&list, &StringTokenListWidget::textEdited);
        auto* edit = qobject_cast<QLineEdit*>(tokenWidget(list, 1)->editor());
        // QLineEdit::setText does not emit editingFinished, so the test emits it. Trimmed, "  x "
        // equals the "x" already held, so nothing is reported; " shot " is a change, and the
        // signal carries the whole name, not just this token.
        edit->setText(QStringLiteral("  x "));
        emit edit->editingFinished();
        QCOMPARE(edited.count(), 0);
        edit->setText(QStringLiteral(" shot "));
        emit edit->editingFinished();
        QCOMPARE(edited.count(), 1);
        QCOMPARE(edited.at(0).at(0).toString(), QStringLiteral("A_shot"));

        // The spin box and the combo box report too.
        list.setTokens({StringToken::number(0, 99, 2, 1),
                        StringToken::list({QStringLiteral("A"), QStringLiteral("B")}, QStringLiteral("A"))});
        edited.clear();
        qobject_cast<QSpinBox*>(tokenWidget(list, 0)->editor())->setValue(5);
        QCOMPARE(edited.count(), 1);
        QCOMPARE(edited.at(0).at(0).toString(), QStringLiteral("05A"));
        auto* combo = qobject_cast<QComboBox*>(tokenWidget(list, 1)->editor());
        // setCurrentIndex does not emit activated, which stands for a user's choice. The two lines
        // together must give one report, so the count goes from 1 to 2.
        combo->setCurrentIndex(1);
        emit combo->activated(1);
        QCOMPARE(edited.count(), 2);
        QCOMPARE(edited.at(1).at(0).toString(), QStringLiteral("05B"));
    }

    void rebuildingANumberReportsItsChange()
    {
        StringTokenListWidget list;
        list.setTokens({StringToken::number(0, 99, 2, 4)});
        QSignalSpy edited(&list, &StringTokenListWidget::textEdited);
        // The new token differs in padding and, through setValue, in value: 4 becomes 9. That
        // change is reported once, whereas adding a token in everyKind reports nothing.
        StringToken other = StringToken::number(0, 99, 3, 4);
        other.setValue(QStringLiteral("9"));
        list.replaceToken(0, other);
        QCOMPARE(list.text(), QStringLiteral("009"));
        QCOMPARE(edited.count(), 1);
        // An index without a token widget changes nothing.
        list.replaceToken(3, StringToken::fixedText(QStringLiteral("x")));
        QCOMPARE(list.text(), QStringLiteral("009"));
    }

    void selectionAndSpace()
    {
        StringTokenListWidget list;
        list.setTokens({StringToken::fixedText(QStringLiteral("A")), StringToken::fixedText(QStringLiteral("B"))});
        QSignalSpy selection(&list, &StringTokenListWidget::selectionChanged);
        list.dragArea()->setSelectedIndex(1);
        QCOMPARE(selection.count(), 1);
        QCOMPARE(selection.at(0).at(0).value<StringToken>(), StringToken::fixedText(QStringLiteral("B")));
        list.setSelectionEnabled(false);
        list.dragArea()->setSelectedIndex(0);
        // The slot is called by name through the meta-object, so neither a rename nor a changed
        // parameter type is caught at compile time. For a null widget the last report must be a
        // default-made token.
        QMetaObject::invokeMethod(&list, "onDragAreaSelectionChanged", Q_ARG(QWidget*, nullptr));
        QCOMPARE(selection.last().at(0).value<StringToken>(), StringToken());

        // Without a free-text token the tokens pack to the left; with one it takes the width.
        list.resize(600, 40);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QVERIFY(tokenWidget(list, 1)->geometry().right() < 300);
        list.replaceToken(1, StringToken::freeText(QStringLiteral("wide")));
        QApplication::processEvents();
        QTRY_VERIFY(tokenWidget(list, 1)->geometry().right() > 500);
    }

    void prefixedSpinBox()
    {
        PrefixedSpinBox spin;
        spin.setRange(0, 100000);
        spin.setValue(42);
        QCOMPARE(spin.text(), QStringLiteral("42"));
        spin.setDigitCount(5);
        QCOMPARE(spin.text(), QStringLiteral("00042"));
        // 123456 % 100000 is 23456, inside the range. It already fills five digits, so no zero is
        // added, and dropping the digit count to 0 changes nothing.
        spin.setValue(123456 % 100000);
        QCOMPARE(spin.text(), QStringLiteral("23456"));
        spin.setDigitCount(0);
        QCOMPARE(spin.text(), QStringLiteral("23456"));
    }
};

} // namespace StringTokenListTests

using StringTokenListTests::StringTokenListTest;
RIZIVE_TEST(StringTokenListTest)
#include "StringTokenListTest.moc"
