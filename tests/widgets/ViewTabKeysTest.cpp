#include "widgets/general/ViewTabKeys.h"

#include "testing/TestRegistry.h"

#include <QtGui/QStandardItemModel>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>

// Tab leaves a table for the next control, as it leaves any other widget; an editor open in a cell still
// goes on to the next cell with Tab.
class ViewTabKeysTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Widgets::installViewTabKeys(); }

    // A table made after the keys were installed, a cell current: Tab goes to the field below, Shift+Tab
    // back to the table, on the cell it left.
    void tabLeavesTheTable()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* table = new QTableView(&window);
        QStandardItemModel model(3, 3);
        table->setModel(&model);
        auto* below = new QLineEdit(&window);
        layout->addWidget(table);
        layout->addWidget(below);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        table->setFocus();
        table->setCurrentIndex(model.index(0, 0));
        QTest::keyClick(table, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), below);
        QTest::keyClick(below, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), table);
        QCOMPARE(table->currentIndex(), model.index(0, 0));
    }

    // Typing into a cell, Tab stores the text and opens the next cell's editor.
    void editorGoesOnToTheNextCell()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* table = new QTableView(&window);
        QStandardItemModel model(2, 2);
        table->setModel(&model);
        layout->addWidget(table);
        layout->addWidget(new QLineEdit(&window));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        table->setFocus();
        table->setCurrentIndex(model.index(0, 0));
        table->edit(model.index(0, 0));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("Beach"));
        QTest::keyClick(editor, Qt::Key_Tab);
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("Beach"));
        QCOMPARE(table->currentIndex(), model.index(0, 1));
        QVERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        QVERIFY(table->isAncestorOf(QApplication::focusWidget()));
    }
};

RIZIVE_TEST(ViewTabKeysTest)
#include "ViewTabKeysTest.moc"
