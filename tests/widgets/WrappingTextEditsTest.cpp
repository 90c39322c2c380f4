/*
 * Checks when the two wrapping text fields commit what was typed and how focus moves between them
 * and their neighbour. Each test builds a Window around one kind of field, reached through the
 * common base CommittingTextEdit, sends it key events and looks at its text, its focus or the
 * number of editingFinished signals. The data rows name the kind, so the same steps run over both,
 * and a difference in behaviour stands as a different expected count.
 */
#include "testing/TestRegistry.h"
#include "widgets/text/WrappingTextEdit.h"
#include "widgets/text/YetAnotherWrappingTextEdit.h"

#include <QtCore/QLatin1Char>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace WrappingTextEditsTests {

enum class Kind { Wrapping, YetAnother };

} // namespace WrappingTextEditsTests

// The macro has to stand at global scope and come before Kind is used as a data column, so the
// namespace is closed for it and opened again.
Q_DECLARE_METATYPE(WrappingTextEditsTests::Kind)

namespace WrappingTextEditsTests {

// A window holding the field under test and a line edit after it in the focus chain.
struct Window
{
    // The layout already belongs to the window, so addWidget() makes both fields its children, and
    // they go when it goes. Adding the field before the line edit also sets the order in which Tab
    // visits them.
    explicit Window(Kind kind)
    {
        auto* layout = new QVBoxLayout(&window);
        // The casts give both branches one type, which the conditional operator needs.
        field = kind == Kind::Wrapping ? static_cast<CommittingTextEdit*>(new WrappingTextEdit)
                                       : static_cast<CommittingTextEdit*>(new YetAnotherWrappingTextEdit);
        layout->addWidget(field);
        layout->addWidget(after);
        window.show();
        QApplication::setActiveWindow(&window);
    }

    QWidget window;
    CommittingTextEdit* field = nullptr;
    QLineEdit* after = new QLineEdit;
};

class WrappingTextEditsTest : public QObject
{
    Q_OBJECT

private slots:
    void keys_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("typed"); // '|' stands for Control+Return, '#' for Return, '~' for Enter
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("committed");
        QTest::addColumn<int>("finished");
        for (Kind kind : {Kind::Wrapping, Kind::YetAnother}) {
            const QByteArray name = kind == Kind::Wrapping ? "wrapping: " : "yet another: ";
            // Return leaves the text in the field as typed and trims the committed copy alone.
            QTest::newRow(QByteArray(name + "return commits the trimmed text").constData())
                << kind << QString() << QStringLiteral("  take one  #") << QStringLiteral("  take one  ")
                << QStringLiteral("take one") << 1;
            QTest::newRow(QByteArray(name + "enter commits as return does").constData())
                << kind << QString() << QStringLiteral("x~") << QStringLiteral("x") << QStringLiteral("x") << 1;
            QTest::newRow(QByteArray(name + "return over an unchanged text commits again").constData())
                << kind << QStringLiteral("same") << QStringLiteral("#") << QStringLiteral("same")
                << QStringLiteral("same") << 1;
            // The committed text is still empty here because nothing finished the edit; a|b# below
            // commits the same two lines with one signal.
            QTest::newRow(QByteArray(name + "control+return types a line break and commits nothing").constData())
                << kind << QString() << QStringLiteral("a|b") << QStringLiteral("a\nb") << QString() << 0;
            QTest::newRow(QByteArray(name + "the line break stays in the next commit").constData())
                << kind << QString() << QStringLiteral("a|b#") << QStringLiteral("a\nb") << QStringLiteral("a\nb") << 1;
        }
    }

    void keys()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, initial);
        QFETCH(QString, typed);
        QFETCH(QString, plain);
        QFETCH(QString, committed);
        QFETCH(int, finished);
        Window w(kind);
        w.field->setText(initial);
        // Without this the keys would be typed before the initial text.
        w.field->moveCursor(QTextCursor::End);
        w.field->setFocus();
        // Listens from here on, so setting the text and taking the focus are not counted.
        QSignalSpy spy(w.field, &CommittingTextEdit::editingFinished);
        for (QChar c : typed) {
            if (c == QLatin1Char('|'))
                QTest::keyClick(w.field, Qt::Key_Return, Qt::ControlModifier);
            else if (c == QLatin1Char('#'))
                QTest::keyClick(w.field, Qt::Key_Return);
            else if (c == QLatin1Char('~'))
                QTest::keyClick(w.field, Qt::Key_Enter, Qt::KeypadModifier);
            else
                QTest::keyClicks(w.field, QString(c));
        }
        QCOMPARE(w.field->toPlainText(), plain);
        QCOMPARE(w.field->committedText(), committed);
        QCOMPARE(spy.count(), finished);
    }

    void focusLoss_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("finished");
        QTest::newRow("wrapping: set and left untouched") << Kind::Wrapping << QString() << 0;
        // The added spaces vanish in trimming, so the text equals the one that was set and nothing
        // is committed.
        QTest::newRow("wrapping: only trailing spaces added") << Kind::Wrapping << QStringLiteral("   ") << 0;
        QTest::newRow("wrapping: changed text") << Kind::Wrapping << QStringLiteral(" more") << 1;
        // This kind does not commit when the focus goes, even with changed text.
        QTest::newRow("yet another: changed text") << Kind::YetAnother << QStringLiteral(" more") << 0;
    }

    void focusLoss()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, typed);
        QFETCH(int, finished);
        Window w(kind);
        // The fields gain and lose the keyboard focus only in an active window.
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.field->setText(QStringLiteral("clip"));
        w.field->moveCursor(QTextCursor::End);
        w.field->setFocus();
        QVERIFY(w.field->hasFocus());
        QSignalSpy spy(w.field, &CommittingTextEdit::editingFinished);
        QTest::keyClicks(w.field, typed);
        // No Return is typed in this test, so the loss of focus is what has to finish the edit.
        w.after->setFocus();
        QVERIFY(w.after->hasFocus());
        QCOMPARE(spy.count(), finished);
        if (finished)
            QCOMPARE(w.field->committedText(), QStringLiteral("clip more"));
    }

    void tabMovesFocus_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("wrapping") << Kind::Wrapping;
        QTest::newRow("yet another") << Kind::YetAnother;
    }

    void tabMovesFocus()
    {
        QFETCH(Kind, kind);
        Window w(kind);
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.field->setFocus();
        QTest::keyClicks(w.field, QStringLiteral("ab"));
        // A QTextEdit left at its defaults would insert a tab character; here the focus moves and
        // the text stays "ab".
        QTest::keyClick(w.field, Qt::Key_Tab);
        QVERIFY(w.after->hasFocus());
        QTest::keyClick(w.after, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(w.field->hasFocus());
        QCOMPARE(w.field->toPlainText(), QStringLiteral("ab"));
    }
};

} // namespace WrappingTextEditsTests

using WrappingTextEditsTests::WrappingTextEditsTest;
RIZIVE_TEST(WrappingTextEditsTest)
#include "WrappingTextEditsTest.moc"
