#include "DozorodFixture.h"
#include "browser/shell/Dozorod.h"
#include "browser/shell/DozorodModes.h"
#include "browser/shell/DozorodPrivate.h"
#include "browser/shell/SidePanel.h"
#include "browser/shell/Tray.h"
#include "core/settings/Settings.h"
#include "ingest/widgets/Channels.h"
#include "playback/shortcuts/ShortCuts.h"
#include "testing/TestRegistry.h"
#include "widgets/toolbar/QuarnToolbar.h"

#include <QtCore/QPointer>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>

#include <memory>

namespace DozorodWindowTests {

QAction* lockAction()
{
    return ShortCuts::instance()->action(QStringLiteral("misc/lock_dockable_windows"));
}

QVariant databaseValue(const QString& key)
{
    return Settings::instance()->value(registerSettingsKey(key), QVariant(), Settings::Level::Database);
}

QVariant localValue(const QString& key)
{
    return Settings::instance()->value(registerSettingsKey(key), QVariant(), Settings::Level::Local);
}

bool isFullScreen(const QWidget* window)
{
    return window->windowState().testFlag(Qt::WindowFullScreen);
}

// A window shown and its first show's restore done.
void showWindow(Dozorod* window)
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

// The three docks, by the window's titles.
QList<QDockWidget*> docksOf(const Dozorod* window)
{
    QList<QDockWidget*> docks;
    for (const char* title : {"Asset Dozorod", "Logging", "Asset Details"})
        docks.append(window->findChild<QDockWidget*>(QLatin1String(title)));
    return docks;
}

// Closes the window as the user would and waits until it is gone (it deletes itself).
void closeWindow(Dozorod* window)
{
    QPointer<Dozorod> watched(window);
    QVERIFY(window->close());
    QTRY_VERIFY(watched.isNull());
}

} // namespace DozorodWindowTests

using namespace DozorodWindowTests;

// The main window built, shown and closed: its state saved at the database level and restored by the
// next run, full screen at the first start, the lock and reset of the dock layout.
class DozorodWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void windowIsBuiltWithItsParts()
    {
        BrowserTest::DozorodFixture fixture;
        std::unique_ptr<Dozorod> window(fixture.buildWindow());
        QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
        const QList<QDockWidget*> docks = docksOf(window.get());
        QVERIFY(!docks.contains(nullptr));
        QCOMPARE(window->dockWidgetArea(docks[0]), Qt::LeftDockWidgetArea);
        QCOMPARE(window->dockWidgetArea(docks[1]), Qt::RightDockWidgetArea);
        QCOMPARE(window->dockWidgetArea(docks[2]), Qt::BottomDockWidgetArea);
        for (QDockWidget* dock : docks)
            QCOMPARE(dock->features(), QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
        // The side panel's tabs: the log entries, the schedule and the queue (disabled); the marker tab
        // is registered but not shown.
        auto* side = window->findChild<SidePanel*>();
        QVERIFY(side);
        QStringList titles;
        for (int i = 0; i < side->tabWidget()->count(); ++i)
            titles.append(side->tabWidget()->tabText(i));
        QCOMPARE(titles, QStringList({"Markers", "Schedule", "Queue"}));
        QVERIFY(!side->tabWidget()->isTabEnabled(2));
        Dozorod::DozorodPrivate* d = window->privatePart();
        QCOMPARE(d->modes->mode(), DozorodMode::PreviewMode);
        QVERIFY(ShortCuts::instance()->action(QStringLiteral("rizive/switch_to_preview_mode"))->isChecked());
        QVERIFY(d->channelBar && d->channelBar->isHidden());
        // The window shows with the toolbar, also when no shortcut button is stored for it.
        showWindow(window.get());
        QVERIFY(d->toolbar->isVisible());
        QVERIFY(docks[0]->isVisible());
        QVERIFY(!docks[1]->isVisible());
    }

    void stateIsSavedAndRestored_data()
    {
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<bool>("trayVisible");
        QTest::addColumn<bool>("locked");
        QTest::newRow("closed in full screen, tray shown, locked") << true << true << true;
        QTest::newRow("closed windowed, tray hidden, unlocked") << false << false << false;
        QTest::newRow("closed windowed, tray shown, locked") << false << true << true;
    }

    void stateIsSavedAndRestored()
    {
        QFETCH(bool, fullScreen);
        QFETCH(bool, trayVisible);
        QFETCH(bool, locked);
        BrowserTest::DozorodFixture fixture;

        // First start, nothing stored: full screen, the lock on (docks without title bars), the tray shown.
        Dozorod* first = fixture.buildWindow();
        showWindow(first);
        QVERIFY(isFullScreen(first));
        QVERIFY(lockAction()->isChecked());
        for (QDockWidget* dock : docksOf(first))
            QVERIFY(dock->titleBarWidget());
        Tray* tray = first->findChild<Tray*>();
        QVERIFY(tray->isVisible());

        if (!fullScreen)
            first->privatePart()->onToggleFullScreen();
        QCOMPARE(isFullScreen(first), fullScreen);
        tray->setVisible(trayVisible);
        lockAction()->setChecked(locked);
        first->privatePart()->onLockDockableWindows();
        // The asset dock moves under the player: the next run must find it there.
        first->addDockWidget(Qt::BottomDockWidgetArea, docksOf(first)[0]);
        closeWindow(first);

        // Written at the database level, nothing at the local one.
        for (const QString& key : {Dozorod::DozorodPrivate::layoutKey(), Dozorod::DozorodPrivate::lockedKey(),
                                   Dozorod::DozorodPrivate::windowKey(), Dozorod::DozorodPrivate::fullScreenKey(),
                                   Dozorod::DozorodPrivate::trayVisibleKey()}) {
            QVERIFY2(databaseValue(key).isValid(), qPrintable(key));
            QVERIFY2(!localValue(key).isValid(), qPrintable(key));
        }
        QCOMPARE(databaseValue(Dozorod::DozorodPrivate::fullScreenKey()).toBool(), fullScreen);
        QCOMPARE(databaseValue(Dozorod::DozorodPrivate::trayVisibleKey()).toBool(), trayVisible);
        QCOMPARE(databaseValue(Dozorod::DozorodPrivate::lockedKey()).toBool(), locked);
        // Nothing was asked of the metadata service to release sequences: the setting is off.
        for (const Testing::StandInRequest& request : fixture.standIn.requests())
            QVERIFY(!request.target.contains("release_all"));

        // The next run restores it all.
        fixture.reopenDatabaseStore();
        Dozorod* second = fixture.buildWindow();
        showWindow(second);
        QCOMPARE(isFullScreen(second), fullScreen);
        QCOMPARE(second->findChild<Tray*>()->isVisible(), trayVisible);
        QCOMPARE(lockAction()->isChecked(), locked);
        QCOMPARE(second->dockWidgetArea(docksOf(second)[0]), Qt::BottomDockWidgetArea);
        for (QDockWidget* dock : docksOf(second))
            QCOMPARE(dock->titleBarWidget() != nullptr, locked && !dock->isFloating());
        closeWindow(second);
    }

    void lockKeepsFloatingDocksFloating()
    {
        BrowserTest::DozorodFixture fixture;
        std::unique_ptr<Dozorod> window(fixture.buildWindow());
        showWindow(window.get());
        Dozorod::DozorodPrivate* d = window->privatePart();
        QDockWidget* floating = docksOf(window.get())[2];
        QDockWidget* docked = docksOf(window.get())[0];

        lockAction()->setChecked(false);
        d->onLockDockableWindows();
        floating->setFloating(true);
        lockAction()->setChecked(true);
        d->onLockDockableWindows();
        QVERIFY(floating->isFloating());
        QCOMPARE(floating->allowedAreas(), Qt::NoDockWidgetArea);
        QVERIFY(docked->titleBarWidget());
        QVERIFY(!d->toolbar->isMovable());

        lockAction()->setChecked(false);
        d->onLockDockableWindows();
        QCOMPARE(floating->allowedAreas(), Qt::AllDockWidgetAreas);
        QVERIFY(!floating->titleBarWidget());
        QVERIFY(!docked->titleBarWidget());
        QVERIFY(d->toolbar->isMovable());
    }

    // A geometry stored on a larger screen, or by a window that grew past its screen, comes back on the screen.
    void storedGeometryIsFittedToTheScreen_data()
    {
        QTest::addColumn<QSize>("grow");
        QTest::addColumn<QPoint>("shift");
        QTest::newRow("wider and taller than the screen") << QSize(600, 400) << QPoint(0, 0);
        QTest::newRow("lower and right of the screen") << QSize(-200, -200) << QPoint(500, 400);
        QTest::newRow("left of and above the screen") << QSize(-200, -200) << QPoint(-700, -500);
    }

    void storedGeometryIsFittedToTheScreen()
    {
        QFETCH(QSize, grow);
        QFETCH(QPoint, shift);
        BrowserTest::DozorodFixture fixture;
        QRect available;
        {
            std::unique_ptr<Dozorod> previous(fixture.buildWindow());
            showWindow(previous.get());
            available = previous->screen()->availableGeometry();
            previous->privatePart()->onToggleFullScreen();
            previous->setGeometry(QRect(available.topLeft() + shift, available.size() + grow));
            QTRY_COMPARE(previous->geometry().topLeft(), available.topLeft() + shift);
            previous->privatePart()->saveState();
        }
        std::unique_ptr<Dozorod> window(fixture.buildWindow());
        showWindow(window.get());
        QVERIFY(!isFullScreen(window.get()));
        // All of it on the screen, or, where its minimum is larger than the screen, as much of it as fits
        // (a window that fits across but not down may lie anywhere across).
        const QRect frame = window->frameGeometry();
        const QRect mostShown = available.intersected(QRect(available.topLeft(), frame.size()));
        QVERIFY2(frame.intersected(available).size() == mostShown.size(),
                 qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6")
                                .arg(frame.x())
                                .arg(frame.y())
                                .arg(frame.width())
                                .arg(frame.height())
                                .arg(available.width())
                                .arg(available.height())));
    }

    void resetLayoutReturnsToTheBuiltLayout()
    {
        BrowserTest::DozorodFixture fixture;
        // The previous run stored a layout with the asset dock on the right.
        {
            std::unique_ptr<Dozorod> previous(fixture.buildWindow());
            showWindow(previous.get());
            previous->addDockWidget(Qt::RightDockWidgetArea, docksOf(previous.get())[0]);
            Settings::instance()->setValue(registerSettingsKey(Dozorod::DozorodPrivate::layoutKey()),
                                           previous->saveState(0), Settings::Level::Database);
        }
        std::unique_ptr<Dozorod> window(fixture.buildWindow());
        showWindow(window.get());
        QDockWidget* assets = docksOf(window.get())[0];
        QCOMPARE(window->dockWidgetArea(assets), Qt::RightDockWidgetArea);
        window->privatePart()->onResetLayout();
        QCOMPARE(window->dockWidgetArea(assets), Qt::LeftDockWidgetArea);
        // The lock is applied again to the reset docks.
        QCOMPARE(assets->titleBarWidget() != nullptr, lockAction()->isChecked());
    }
};

RIZIVE_TEST(DozorodWindowTest)
#include "DozorodWindowTest.moc"
