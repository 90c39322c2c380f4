/*
 * Drives two find-capable text editors with key and mouse events and checks their green marks,
 * count label, selection and find bar. Most tests run the same steps once per Kind: Shown builds
 * and shows an editor, typeFind() types the search text, and marks() reads the highlighted ranges
 * back. The find bar starts hidden and onClose() toggles it, so a test calls onClose() once to
 * open the bar before it types. The counting function and the highlighter are also tested on their
 * own, without an editor.
 */
#include "testing/TestRegistry.h"
#include "widgets/text/Highlighter.h"
#include "widgets/text/SearchableTextEdit.h"
#include "widgets/text/WrappingTextEdit.h"
#include "widgets/text/YetAnotherSearchableTextEdit.h"
#include "widgets/text/YetAnotherWrappingTextEdit.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QPoint>
#include <QtGui/QTextBlock>
#include <QtGui/QTextLayout>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolTip>

#include <memory>

namespace SearchableTextEditsTests {

// Tells a data row which editor to build. It sits in a namespace of its own block because the
// metatype declaration that follows has to stand outside.
enum class Kind { Searchable, YetAnother };

} // namespace SearchableTextEditsTests

// The macro specialises a Qt template, so it must be at global scope, after the enum and before
// the first addColumn<Kind>() or QFETCH(Kind, ...). That is why the namespace is closed here and
// opened again below.
Q_DECLARE_METATYPE(SearchableTextEditsTests::Kind)

namespace SearchableTextEditsTests {

// The caller owns the widget through the base class pointer. Every kind other than Searchable ends
// in the second return, so a new enum value needs a branch here and in fieldOf().
std::unique_ptr<SearchableTextEditBase> makeSearchable(Kind kind)
{
    if (kind == Kind::Searchable)
        return std::make_unique<SearchableTextEdit>();
    return std::make_unique<YetAnotherSearchableTextEdit>();
}

// The inner text field is reached through the concrete class, so the type has to be found again
// from the base pointer. The result belongs to the editor and must not outlive it.
QTextEdit* fieldOf(SearchableTextEditBase* edit)
{
    if (auto* searchable = qobject_cast<SearchableTextEdit*>(edit))
        return searchable->textEdit();
    // This cast is unchecked: it relies on makeSearchable() building just these two classes, so
    // that whatever fails the qobject_cast above is the other one.
    return static_cast<YetAnotherSearchableTextEdit*>(edit)->textEdit();
}

// The ranges of the document marked green, as "start+length" over the whole document.
QStringList marks(QTextDocument* document)
{
    QStringList found;
    // Layout ranges count from the start of their own block, so the block's position is added. In
    // "one take\ntwo TAKES" the second block starts at 9 and the match at 4 within it, which gives
    // "13+4".
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // These formats lie on the layout beside the text. They are not character formats of the
        // document, so reading a cursor's charFormat() would not show them.
        for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
            if (range.format.background().color() == QColor(Qt::green))
                found << QStringLiteral("%1+%2").arg(block.position() + range.start).arg(range.length);
        }
    }
    return found;
}

// Rows for the tests whose only parameter is the editor. The column name must equal the variable
// name in QFETCH(Kind, kind).
void addKinds()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("searchable") << Kind::Searchable;
    QTest::newRow("yet another") << Kind::YetAnother;
}

// An editor on screen for the length of one test, with a shortcut to its inner text field. The
// editor is destroyed with this object, which leaves the field pointer dangling.
struct Shown
{
    explicit Shown(Kind kind)
        : edit(makeSearchable(kind))
        , field(fieldOf(edit.get()))
    {
        // Showing and activating only start here. A test that depends on keyboard focus still has
        // to wait with qWaitForWindowActive().
        edit->show();
        QApplication::setActiveWindow(edit.get());
    }

    // Replaces the find text by typing, so that the editor sees the same textEdited() signals as
    // from a user, one for each letter.
    void typeFind(const QString& text)
    {
        // Without this the keys would be added to the previous find text: "zz" followed by "ab"
        // would search for "zzab".
        edit->findField()->clear();
        if (text.isEmpty()) { // clear() sends no textEdited(): type one letter and take it back
            QTest::keyClicks(edit->findField(), QStringLiteral("x"));
            QTest::keyClick(edit->findField(), Qt::Key_Backspace);
            return;
        }
        QTest::keyClicks(edit->findField(), text);
    }

    // Must stay declared before the field, because members are initialised in this order and
    // fieldOf() reads the finished editor.
    std::unique_ptr<SearchableTextEditBase> edit;
    QTextEdit* field;
};

class SearchableTextEditsTest : public QObject
{
    Q_OBJECT

private slots:
    void findBarShowsAndHides_data() { addKinds(); }

    // Opens and closes the bar by Ctrl+F and by its close button, and checks that the text field
    // stays visible once the bar is gone.
    void findBarShowsAndHides()
    {
        QFETCH(Kind, kind);
        Shown s(kind);
        QVERIFY(QTest::qWaitForWindowActive(s.edit.get()));
        QVERIFY(s.field->isVisible());
        // The parts are looked up by object name, so those names belong to what this test fixes.
        // The name is also the failure message, since all passes of the loop share one line.
        for (const char* name : {"findField", "previousButton", "nextButton", "closeButton", "resultLabel"})
            QVERIFY2(!s.edit->findChild<QWidget*>(QLatin1String(name))->isVisible(), name);
        QCOMPARE(s.edit->findField()->maxLength(), 32);

        s.field->setFocus();
        QTest::keyClick(s.field, Qt::Key_F, Qt::ControlModifier);
        for (const char* name : {"findField", "previousButton", "nextButton", "closeButton", "resultLabel"})
            QVERIFY2(s.edit->findChild<QWidget*>(QLatin1String(name))->isVisible(), name);
        // Opening the bar moves the focus into it, so the user can type the search at once.
        QVERIFY(s.edit->findField()->hasFocus());
        // This time the shortcut goes to the find field. It has to work from there too, as that is
        // where the focus is while the bar is open.
        QTest::keyClick(s.edit->findField(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(!s.edit->isFindBarVisible());

        QTest::keyClick(s.field, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(s.edit->isFindBarVisible());
        QTest::mouseClick(s.edit->findChild<QPushButton*>(QStringLiteral("closeButton")), Qt::LeftButton);
        QVERIFY(!s.edit->isFindBarVisible());
        QVERIFY(s.field->isVisible());
    }

    // Builds each row once per editor, so both have to give the same marks and the same label.
    void marksAndCounts_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QStringList>("marked");
        QTest::addColumn<QString>("label");
        struct Row
        {
            const char* name;
            QString text;
            QString find;
            QStringList marked;
            QString label;
        };
        // Marks and label may disagree on purpose. In "aaa" the text "aa" occurs at 0 and at 1, so
        // 2 are counted, but marks do not overlap and only "0+2" is green. The rows with a dot, a
        // bracket and a backslash prove that the find text is taken literally: as a regular
        // expression "1.5" would also mark "1x5" at "8+3".
        const QList<Row> rows{
            // Adjacent marks merge into one range of the layout.
            {"case is ignored, adjacent matches",
             QStringLiteral("Abab and ab"),
             QStringLiteral("ab"),
             {QStringLiteral("0+4"), QStringLiteral("9+2")},
             QStringLiteral("3 results found")},
            {"overlapping occurrences are counted",
             QStringLiteral("aaa"),
             QStringLiteral("aa"),
             {QStringLiteral("0+2")},
             QStringLiteral("2 results found")},
            {"a dot is a dot",
             QStringLiteral("1.5 and 1x5"),
             QStringLiteral("1.5"),
             {QStringLiteral("0+3")},
             QStringLiteral("1 results found")},
            {"a bracket is a bracket",
             QStringLiteral("take [2] of (3)"),
             QStringLiteral("[2"),
             {QStringLiteral("5+2")},
             QStringLiteral("1 results found")},
            {"a backslash is a backslash",
             QStringLiteral("C:\\media\\x"),
             QStringLiteral("\\m"),
             {QStringLiteral("2+2")},
             QStringLiteral("1 results found")},
            {"matches in several paragraphs",
             QStringLiteral("one take\ntwo TAKES"),
             QStringLiteral("take"),
             {QStringLiteral("4+4"), QStringLiteral("13+4")},
             QStringLiteral("2 results found")},
            {"no match", QStringLiteral("abc"), QStringLiteral("x"), {}, QStringLiteral("0 results found")},
            {"an empty find text marks and counts nothing", QStringLiteral("abc"), QString(), {}, QString()},
        };
        // The prefix keeps the row names distinct between the two editors.
        for (Kind kind : {Kind::Searchable, Kind::YetAnother}) {
            for (const Row& row : rows)
                QTest::newRow(
                    qPrintable(QString::fromLatin1(kind == Kind::Searchable ? "searchable: " : "yet another: ")
                               + QLatin1String(row.name)))
                    << kind << row.text << row.find << row.marked << row.label;
        }
    }

    void marksAndCounts()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, text);
        QFETCH(QString, find);
        QFETCH(QStringList, marked);
        QFETCH(QString, label);
        Shown s(kind);
        s.edit->setText(text);
        s.edit->onClose();
        // Searches first for a text found in none of the rows. The label then already reads "0
        // results found", so the row with an empty find text shows that the label is really
        // emptied.
        s.typeFind(QStringLiteral("zz"));
        s.typeFind(find);
        QCOMPARE(marks(s.field->document()), marked);
        QCOMPARE(s.edit->resultLabel()->text(), label);
        // Marking must leave the text itself alone.
        QCOMPARE(s.edit->text(), text);
    }

    // Occurrences may overlap: "aa" starts at 0, 1 and 2 in "aaaa", hence 3. The rows beyond ASCII
    // are written as UTF-8 bytes, so they do not depend on the encoding of the source file.
    void counting_data()
    {
        QTest::addColumn<QString>("haystack");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<int>("count");
        QTest::newRow("overlapping") << QStringLiteral("aaaa") << QStringLiteral("aa") << 3;
        QTest::newRow("case folded both ways") << QStringLiteral("TaKe take TAKE") << QStringLiteral("tAkE") << 3;
        QTest::newRow("needle longer than the text") << QStringLiteral("tak") << QStringLiteral("take") << 0;
        QTest::newRow("at the very end") << QStringLiteral("xxtake") << QStringLiteral("take") << 1;
        // One character outside ASCII has to match an ASCII letter here, so a comparison that
        // folds only A to Z would count 0.
        QTest::newRow("long s folds to s") << QString::fromUtf8("\xc5\xbfun") << QStringLiteral("SUN") << 1;
        QTest::newRow("kelvin sign folds to k") << QString::fromUtf8("\xe2\x84\xaa") << QStringLiteral("k") << 1;
        QTest::newRow("needle beyond ASCII")
            << QString::fromUtf8("\xc3\x89t\xc3\xa9 \xc3\xa9t\xc3\xa9") << QString::fromUtf8("\xc3\xa9t\xc3\xa9") << 2;
        QTest::newRow("digits and punctuation") << QStringLiteral("1.5 1.5.5") << QStringLiteral("1.5") << 2;
    }

    void counting()
    {
        QFETCH(QString, haystack);
        QFETCH(QString, needle);
        QFETCH(int, count);
        QCOMPARE(SearchableTextEditBase::countOccurrences(haystack, needle), count);
        // The same answer as Qt's own case-insensitive count.
        QCOMPARE(SearchableTextEditBase::countOccurrences(haystack, needle),
                 haystack.count(needle, Qt::CaseInsensitive));
    }

    void countFollowsTheText_data() { addKinds(); }

    // The count and the marks must follow edits of the text while the find text stays as it is.
    void countFollowsTheText()
    {
        QFETCH(Kind, kind);
        Shown s(kind);
        s.edit->setText(QStringLiteral("take"));
        s.edit->onClose();
        s.typeFind(QStringLiteral("TAKE"));
        QCOMPARE(s.edit->resultLabel()->text(), QStringLiteral("1 results found"));
        // Typing goes in at the cursor. From the end, " take" puts the new match at 5, after the
        // four letters and the space.
        s.field->moveCursor(QTextCursor::End);
        QTest::keyClicks(s.field, QStringLiteral(" take"));
        QCOMPARE(s.edit->resultLabel()->text(), QStringLiteral("2 results found"));
        QCOMPARE(marks(s.field->document()), (QStringList{QStringLiteral("0+4"), QStringLiteral("5+4")}));
        s.typeFind(QString());
        QCOMPARE(s.edit->resultLabel()->text(), QString());
        QCOMPARE(marks(s.field->document()), QStringList());
    }

    void closingTheBar_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("marksKept");
        QTest::newRow("searchable keeps the marks") << Kind::Searchable << true;
        QTest::newRow("yet another clears them") << Kind::YetAnother << false;
    }

    // Here the two editors differ: on closing the bar one keeps its marks and the other removes
    // them. Reopening shows the same marks in both without typing again, so the find text outlives
    // the closing.
    void closingTheBar()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, marksKept);
        Shown s(kind);
        s.edit->setText(QStringLiteral("ab ab"));
        s.edit->onClose();
        s.typeFind(QStringLiteral("ab"));
        const QStringList before{QStringLiteral("0+2"), QStringLiteral("3+2")};
        QCOMPARE(marks(s.field->document()), before);
        s.edit->onClose();
        QVERIFY(!s.edit->isFindBarVisible());
        QCOMPARE(marks(s.field->document()), marksKept ? before : QStringList());
        s.edit->onClose();
        QCOMPARE(marks(s.field->document()), before);
    }

    void findKeys_data() { addKinds(); }

    // Steps through the matches at 0, 6 and 12 forwards and backwards, mixing shortcuts and
    // buttons to show that both move the same selection.
    void findKeys()
    {
        QFETCH(Kind, kind);
        Shown s(kind);
        s.edit->setText(QStringLiteral("AB xx ab xx Ab"));
        s.edit->onClose();
        s.typeFind(QStringLiteral("ab"));
        s.edit->onClose(); // the keys search for the find text also while the bar is hidden
        s.field->setFocus();
        s.field->moveCursor(QTextCursor::Start);
        // Packs start and end into a QPoint so that one QCOMPARE checks and prints both.
        // selectionStart() is the smaller position whichever way the search ran.
        const auto selection = [&] {
            const QTextCursor cursor = s.field->textCursor();
            return QPoint(cursor.selectionStart(), cursor.selectionEnd());
        };
        QTest::keyClick(s.field, Qt::Key_Greater, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(selection(), QPoint(0, 2));
        // The search goes on from the current match. If it started again at the cursor's old
        // place, it would find 0 to 2 once more.
        QTest::keyClick(s.field, Qt::Key_Greater, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(selection(), QPoint(6, 8));
        QTest::mouseClick(s.edit->findChild<QPushButton*>(QStringLiteral("nextButton")), Qt::LeftButton);
        QCOMPARE(selection(), QPoint(12, 14));
        QTest::keyClick(s.field, Qt::Key_Less, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(selection(), QPoint(6, 8));
        QTest::mouseClick(s.edit->findChild<QPushButton*>(QStringLiteral("previousButton")), Qt::LeftButton);
        QCOMPARE(selection(), QPoint(0, 2));
        // The shortcuts must act as commands only and not leave a "<" or ">" in the text.
        QCOMPARE(s.field->toPlainText(), QStringLiteral("AB xx ab xx Ab"));
    }

    void yetAnotherPassesFocusAndCommits()
    {
        YetAnotherSearchableTextEdit edit;
        edit.show();
        QApplication::setActiveWindow(&edit);
        QVERIFY(QTest::qWaitForWindowActive(&edit));
        // Focus given to the outer widget has to arrive in the inner text field, otherwise a
        // caller would have to know about that field.
        edit.setFocus();
        QVERIFY(edit.textEdit()->hasFocus());
        QSignalSpy finished(&edit, &YetAnotherSearchableTextEdit::editingFinished);
        QTest::keyClicks(edit.textEdit(), QStringLiteral("note"));
        // Return commits the text: editingFinished is sent once and no line break is added, so the
        // text stays "note".
        QTest::keyClick(edit.textEdit(), Qt::Key_Return);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(edit.text(), QStringLiteral("note"));
    }

    void toolTipsOfTheWidgetAreSwallowed()
    {
        SearchableTextEdit edit;
        edit.setToolTip(QStringLiteral("never shown"));
        // The event is built by hand, so the test need not hover and wait. sendEvent() returning
        // true means that the widget took the event.
        QHelpEvent event(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
        QVERIFY(QCoreApplication::sendEvent(&edit, &event));
        QVERIFY(!QToolTip::isVisible());
    }

    // Unlike the find field of the editors, the highlighter reads its pattern as a regular
    // expression, so a dot matches other characters here. An empty or invalid pattern marks
    // nothing.
    void highlighterTakesRegularExpressions_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("marked");
        QTest::newRow("case-insensitive")
            << QStringLiteral("take")
            << QStringList{QStringLiteral("0+4"), QStringLiteral("5+4"), QStringLiteral("10+4")};
        QTest::newRow("a dot matches any character")
            << QStringLiteral("t.ke")
            << QStringList{QStringLiteral("0+4"), QStringLiteral("5+4"), QStringLiteral("10+4")};
        QTest::newRow("empty pattern") << QString() << QStringList();
        QTest::newRow("invalid pattern") << QStringLiteral("take[") << QStringList();
    }

    void highlighterTakesRegularExpressions()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, marked);
        QTextDocument document(QStringLiteral("Take TAKE take"));
        Highlighter highlighter(&document);
        // Makes three marks first, one for each letter e. The rows that expect no marks thereby
        // prove that old marks are removed, not merely that none were added.
        highlighter.setPattern(QStringLiteral("e"));
        QCOMPARE(marks(&document).size(), 3);
        highlighter.setPattern(pattern);
        QCOMPARE(marks(&document), marked);
    }
};

} // namespace SearchableTextEditsTests

using SearchableTextEditsTests::SearchableTextEditsTest;
// The class is declared in a source file, so the .moc file included below has to supply its
// meta-object code. The using declaration lets the macro take a plain class name.
RIZIVE_TEST(SearchableTextEditsTest)
#include "SearchableTextEditsTest.moc"
