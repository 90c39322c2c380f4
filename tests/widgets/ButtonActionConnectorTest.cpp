/*
 * Ties push buttons to QActions through ButtonActionConnector and checks both directions of the
 * link. Checked state, enabled state and text go from the action to its button, while a click on
 * the button goes to the action, which decides the new state. The tests cover grouped actions,
 * several buttons on one action, and the names and tool tips a button takes over.
 */
#include "widgets/general/ButtonActionConnector.h"

#include "testing/TestRegistry.h"

#include <QtCore/QSharedPointer>
#include <QtCore/QtAlgorithms>
#include <QtGui/QAccessible>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QActionGroup>
#include <QtWidgets/QPushButton>

namespace ButtonActionConnectorTests {

class ButtonActionConnectorTest : public QObject
{
    Q_OBJECT

private slots:
    void exclusiveGroup_data()
    {
        QTest::addColumn<bool>("exclusive");
        QTest::addColumn<int>("clicked");
        QTest::addColumn<QList<bool>>("checked");
        QTest::addColumn<QList<int>>("triggered");
        // The lists are indexed by button. An exclusive group keeps its checked action checked, so
        // clicking button 0 changes nothing and triggers nothing.
        QTest::newRow("exclusive, the checked one") << true << 0 << QList<bool>{true, false} << QList<int>{0, 0};
        QTest::newRow("exclusive, another one") << true << 1 << QList<bool>{false, true} << QList<int>{0, 1};
        // Without exclusivity the click unchecks action 0 and triggers it once; action 1 was never
        // checked, so both end unchecked.
        QTest::newRow("not exclusive, the checked one") << false << 0 << QList<bool>{false, false} << QList<int>{1, 0};
    }

    void exclusiveGroup()
    {
        QFETCH(bool, exclusive);
        QFETCH(int, clicked);
        QFETCH(QList<bool>, checked);
        QFETCH(QList<int>, triggered);
        QActionGroup group(nullptr);
        group.setExclusive(exclusive);
        QList<QAction*> actions;
        QList<QPushButton*> buttons;
        QList<QSharedPointer<QSignalSpy>> spies;
        for (int i = 0; i < 2; ++i) {
            auto* action = new QAction(QStringLiteral("Mode %1").arg(i), &group);
            action->setCheckable(true);
            actions.append(action);
            auto* button = new QPushButton(action->text());
            button->setCheckable(true);
            buttons.append(button);
            new ButtonActionConnector(action, button, button);
        }
        // Set after the connectors exist, so the button can only be checked by following its
        // action. The spies come later and count the click alone.
        actions.at(0)->setChecked(true);
        QVERIFY(buttons.at(0)->isChecked());
        for (QAction* action : actions)
            spies.append(QSharedPointer<QSignalSpy>::create(action, &QAction::triggered));
        QTest::mouseClick(buttons.at(clicked), Qt::LeftButton);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(buttons.at(i)->isChecked(), checked.at(i));
            QCOMPARE(actions.at(i)->isChecked(), checked.at(i));
            QCOMPARE(spies.at(i)->count(), triggered.at(i));
        }
        // The buttons were created without a parent, unlike the actions, which belong to the
        // group.
        qDeleteAll(buttons);
    }

    void enabledAndCheckedFollowTheAction()
    {
        QAction action(QStringLiteral("Loop"), nullptr);
        action.setCheckable(true);
        action.setChecked(true);
        QPushButton checkable;
        checkable.setCheckable(true);
        // Left not checkable: it follows the action's enabled state but stays unchecked even while
        // the action is checked.
        QPushButton plain;
        ButtonActionConnector first(&action, &checkable);
        ButtonActionConnector second(&action, &plain);
        QVERIFY(checkable.isChecked());
        QVERIFY(!plain.isChecked());
        action.setEnabled(false);
        QVERIFY(!checkable.isEnabled());
        QVERIFY(!plain.isEnabled());
        action.setEnabled(true);
        action.setChecked(false);
        QVERIFY(checkable.isEnabled());
        QVERIFY(!checkable.isChecked());

        // A plain button triggers the action, which toggles.
        QSignalSpy triggered(&action, &QAction::triggered);
        // The action is unchecked here, so the click checks it, and the other button follows
        // through the shared action.
        QTest::mouseClick(&plain, Qt::LeftButton);
        QCOMPARE(triggered.count(), 1);
        QVERIFY(action.isChecked());
        QVERIFY(checkable.isChecked());
        QVERIFY(!plain.isChecked());
    }

    // A picture button is called by its command; a tool tip of its own stays, one without gets the
    // command's text.
    void namedAfterTheAction()
    {
        // The ampersand marks a mnemonic. The accessible name and the tool tip taken from this
        // text are expected without it.
        QAction action(QStringLiteral("Switch to &Ingest"), nullptr);
        QPushButton withTip(QStringLiteral("..."));
        withTip.setToolTip(QStringLiteral("Ingest"));
        QPushButton bare(QStringLiteral("..."));
        ButtonActionConnector first(&action, &withTip);
        ButtonActionConnector second(&action, &bare);
        QCOMPARE(QAccessible::queryAccessibleInterface(&withTip)->text(QAccessible::Name),
                 QStringLiteral("Switch to Ingest"));
        QCOMPARE(withTip.toolTip(), QStringLiteral("Ingest"));
        QCOMPARE(bare.toolTip(), QStringLiteral("Switch to Ingest"));
        // A text changed after connecting must still reach the button.
        action.setText(QStringLiteral("Ingest mode"));
        QCOMPARE(bare.accessibleName(), QStringLiteral("Ingest mode"));
    }
};

} // namespace ButtonActionConnectorTests

using ButtonActionConnectorTests::ButtonActionConnectorTest;
RIZIVE_TEST(ButtonActionConnectorTest)
#include "ButtonActionConnectorTest.moc"
