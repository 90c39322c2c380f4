/*
 * Checks the tool tips and accessible texts that Widgets gives to controls. The built-in texts are
 * installed once, and then dialogs, message boxes and tab bars are shown to see what their buttons
 * received. The last test calls applyControlTexts directly on a view and needs no window on
 * screen.
 */
#include "widgets/general/ControlTexts.h"

#include "testing/TestRegistry.h"

#include <QtCore/QStringList>
#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

// The controls that Qt makes itself get their tool tips once they show; a family table's view says its
// tool tip as its description too.
class ControlTextsTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this slot once before the other tests, which rely on the installation being in
    // place.
    void initTestCase() { Widgets::installBuiltInControlTexts(); }

    void dialogButtons()
    {
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        layout->addWidget(buttons);
        // This tip is set before the dialog shows and has to survive: the built-in text goes to
        // Cancel, which has none of its own.
        buttons->button(QDialogButtonBox::Ok)->setToolTip(QStringLiteral("Import the chosen file"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(buttons->button(QDialogButtonBox::Ok)->toolTip(), QStringLiteral("Import the chosen file"));
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->toolTip(),
                 QStringLiteral("Close the dialog and change nothing"));
    }

    void messageButtons()
    {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Remove"), QStringLiteral("Remove it?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(box.button(QMessageBox::Yes)->toolTip(), QStringLiteral("Answer yes: go ahead as the message asks"));
        QCOMPARE(box.button(QMessageBox::No)->toolTip(), QStringLiteral("Answer no: leave things as they are"));
        // Ok gets a text that fits a message box, where it merely closes the message.
        QCOMPARE(box.button(QMessageBox::Ok)->toolTip(), QStringLiteral("Close this message"));
    }

    // The scroll buttons show once the tabs do not fit.
    void tabScrollButtons()
    {
        QTabBar bar;
        bar.setUsesScrollButtons(true);
        // Twelve long titles need far more than the 200 pixels given below, so the bar has to
        // bring out its scroll buttons.
        for (int tab = 0; tab < 12; ++tab)
            bar.addTab(QStringLiteral("A long tab title %1").arg(tab));
        bar.resize(200, 30);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QStringList toolTips;
        // The search stops at the bar's direct children and passes over hidden buttons, so the
        // list holds just what a user can see.
        for (QToolButton* button : bar.findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (button->isVisible())
                toolTips << button->toolTip();
        }
        // Sorting makes the comparison independent of the order in which the bar made its buttons;
        // "left" sorts before "right".
        toolTips.sort();
        QCOMPARE(
            toolTips,
            (QStringList{QStringLiteral("Show the tabs further left"), QStringLiteral("Show the tabs further right")}));
    }

    void viewSaysItsToolTip()
    {
        QTreeView view;
        // The first text becomes the accessible name; the second one serves as both tool tip and
        // accessible description.
        Widgets::applyControlTexts(&view, "ControlTextsTest", {"Folders", "The folders of the chosen space"});
        QCOMPARE(view.accessibleName(), QStringLiteral("Folders"));
        QCOMPARE(view.toolTip(), QStringLiteral("The folders of the chosen space"));
        QCOMPARE(view.accessibleDescription(), QStringLiteral("The folders of the chosen space"));
    }
};

RIZIVE_TEST(ControlTextsTest)
#include "ControlTextsTest.moc"
