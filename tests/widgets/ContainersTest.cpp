/*
 * Drives a CustomTabWidget and a DockWidget through real windows and simulated input, and checks
 * geometry, signals and delayed closing. The tab tests cover the corner frame that fills the space
 * beside the tab bar, the signals for double clicks and context menus, and close buttons that are
 * switched on tab by tab. The dock test starts a close and then follows one of three ways on:
 * waiting, closing again or releasing Escape. Windows are shown and exposed before mouse events or
 * positions are used, since the layout is settled by then.
 */
#include "testing/TestRegistry.h"
#include "widgets/containers/CustomTabWidget.h"
#include "widgets/containers/DockWidget.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtGui/QAccessible>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QTabBar>

namespace ContainersTests {

// Gives the indexes, in ascending order, of the tabs that have a widget on their right side, which
// is where the close buttons are expected.
QList<int> tabsWithButtons(QTabBar* bar)
{
    QList<int> tabs;
    for (int tab = 0; tab < bar->count(); ++tab) {
        if (bar->tabButton(tab, QTabBar::RightSide))
            tabs.append(tab);
    }
    return tabs;
}

class ContainersTest : public QObject
{
    Q_OBJECT

private slots:
    void cornerSitsRightOfTheTabs()
    {
        CustomTabWidget tabs;
        tabs.addTab(new QWidget, QStringLiteral("First"));
        tabs.addTab(new QWidget, QStringLiteral("Second"));
        tabs.setMessage(QStringLiteral("Two jobs failed"));
        tabs.resize(500, 200);
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        QFrame* corner = tabs.cornerFrame();
        QCOMPARE(corner->property("quarn-frame").toString(), QStringLiteral("tab-corner"));
        QCOMPARE(corner->frameShape(), QFrame::StyledPanel);
        QCOMPARE(corner->frameShadow(), QFrame::Raised);
        // The labels are found by object name, so these names are part of what the test holds
        // fixed; findChild returns null for a name that no child has.
        auto* message = corner->findChild<QLabel*>(QStringLiteral("tabCornerMessage"));
        QCOMPARE(message->text(), QStringLiteral("Two jobs failed"));
        auto* icon = corner->findChild<QLabel*>(QStringLiteral("tabCornerIcon"));
        QVERIFY(icon->isVisible());
        QCOMPARE(icon->pixmap(Qt::ReturnByValue).size(), QSize(17, 17));

        // The widths grow and then shrink, so the corner has to follow the window both ways;
        // processEvents lets pending layout work finish before the geometry is read.
        for (int width : {500, 700, 320}) {
            tabs.resize(width, 200);
            QApplication::processEvents();
            const QRect bar = tabs.tabBar()->geometry();
            // The corner starts at the bar's right end, 4 below its top, and takes the rest of the
            // width. With a bar 120 wide and 30 high at x 0 in a window of 500, it is 380 wide and
            // 26 high.
            QCOMPARE(corner->geometry(),
                     QRect(bar.x() + bar.width(), bar.y() + 4, width - bar.width(), bar.height() - 4));
        }
        tabs.showIcon(false);
        QVERIFY(!icon->isVisible());
        tabs.showIcon(true);
        QVERIFY(icon->isVisible());
    }

    void tabSignals()
    {
        CustomTabWidget tabs;
        tabs.addTab(new QWidget, QStringLiteral("First"));
        tabs.addTab(new QWidget, QStringLiteral("Second"));
        tabs.resize(500, 200);
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        QSignalSpy activated(&tabs, &CustomTabWidget::tabActivated);
        QSignalSpy menu(&tabs, &CustomTabWidget::tabContextMenu);
        QTabBar* bar = tabs.tabBar();
        const QPoint second = bar->tabRect(1).center();
        // The double click also makes the second tab current, which gives the left click on the
        // first tab further down something to change.
        QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, second);
        QCOMPARE(activated.count(), 1);
        QCOMPARE(activated.at(0).at(0).toInt(), 1);
        // Beside the tabs.
        QTest::mouseDClick(tabs.cornerFrame(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QCOMPARE(activated.count(), 1);

        QTest::mouseClick(bar, Qt::RightButton, Qt::NoModifier, bar->tabRect(0).center());
        // The signal carries the global position first and the tab's index second.
        QCOMPARE(menu.count(), 1);
        QCOMPARE(menu.at(0).at(0).toPoint(), bar->mapToGlobal(bar->tabRect(0).center()));
        QCOMPARE(menu.at(0).at(1).toInt(), 0);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(0).center());
        QCOMPARE(menu.count(), 1);
        // The bar still gets the events: the left click chose the tab.
        QCOMPARE(tabs.currentIndex(), 0);
        QCOMPARE(tabs.contextMenuPolicy(), Qt::CustomContextMenu);
    }

    void closableTabs()
    {
        CustomTabWidget tabs;
        for (int i = 0; i < 4; ++i)
            tabs.addTab(new QWidget, QStringLiteral("Tab %1").arg(i));
        QTabBar* bar = tabs.tabBar();
        QCOMPARE(tabsWithButtons(bar), QList<int>());
        tabs.setTabClosable(0, true);
        tabs.setTabClosable(2, true);
        QCOMPARE(tabsWithButtons(bar), QList<int>({0, 2}));
        tabs.setTabClosable(1, true);
        QCOMPARE(tabsWithButtons(bar), QList<int>({0, 1, 2}));
        // The QPointer turns null when the button is destroyed. Its deletion may wait for the
        // event loop, so QTRY_VERIFY keeps that running until the pointer is null.
        QPointer<QWidget> button = bar->tabButton(0, QTabBar::RightSide);
        tabs.setTabClosable(0, false);
        QCOMPARE(tabsWithButtons(bar), QList<int>({1, 2}));
        QTRY_VERIFY(!button);
        tabs.resize(500, 200);
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        // The tab widget passes the request on, as for its own closable mode.
        QSignalSpy close(&tabs, &QTabWidget::tabCloseRequested);
        QWidget* closeButton = bar->tabButton(2, QTabBar::RightSide);
        QTest::mouseClick(closeButton, Qt::LeftButton, Qt::NoModifier, closeButton->rect().center());
        // The click is a request and removes nothing by itself: the tab is still there to be moved
        // below.
        QCOMPARE(close.count(), 1);
        QCOMPARE(close.at(0).at(0).toInt(), 2);
        // A screen reader says which tab a close button closes, also after the tab moved and was renamed,
        // and presses it.
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(closeButton);
        QCOMPARE(read->text(QAccessible::Name), QStringLiteral("Close Tab 2"));
        // Tab 2 moves to index 3, so the new text is set at 3 and the next close request has to
        // report 3. The accessible interface stays the same one throughout, so its name has to be
        // worked out when asked.
        bar->moveTab(2, 3);
        tabs.setTabText(3, QStringLiteral("Renamed"));
        QCOMPARE(read->text(QAccessible::Name), QStringLiteral("Close Renamed"));
        read->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(close.count(), 2);
        QCOMPARE(close.at(1).at(0).toInt(), 3);
    }

    void dockClosesAfter200ms_data()
    {
        QTest::addColumn<QString>("then");
        QTest::newRow("wait") << "wait";
        QTest::newRow("second close") << "close";
        QTest::newRow("escape") << "escape";
    }

    void dockClosesAfter200ms()
    {
        QFETCH(QString, then);
        QMainWindow window;
        auto* dock = new DockWidget(QStringLiteral("Dock"), &window);
        QCOMPARE(dock->windowTitle(), QStringLiteral("Dock"));
        dock->setWidget(new QLabel(QStringLiteral("inside")));
        window.addDockWidget(Qt::LeftDockWidgetArea, dock);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(dock->isVisible());

        QElapsedTimer clock;
        clock.start();
        // The first close is refused for now: close() returns false, and the dock stays visible
        // while isClosing() is true.
        QVERIFY(!dock->close());
        QVERIFY(dock->isVisible());
        QVERIFY(dock->isClosing());
        if (then == QLatin1String("wait")) {
            QTRY_VERIFY(!dock->isVisible());
            // The clock was started before close(), so the time it shows cannot be shorter than
            // the dock's own delay.
            QVERIFY(clock.elapsed() >= 200);
        } else if (then == QLatin1String("close")) {
            // A second close during the delay takes effect at once.
            QVERIFY(dock->close());
            QVERIFY(!dock->isVisible());
        } else {
            QTest::keyRelease(dock, Qt::Key_Escape);
            QVERIFY(!dock->isClosing());
            // Waiting 300 ms goes past the 200 ms delay, so a close that Escape had not cancelled
            // would have hidden the dock by now.
            QTest::qWait(300);
            QVERIFY(dock->isVisible());
        }
        QVERIFY(!dock->isClosing());
    }
};

} // namespace ContainersTests

using ContainersTests::ContainersTest;
RIZIVE_TEST(ContainersTest)
#include "ContainersTest.moc"
