/*
 * Checks the device tree pane against a LinuxDevicesMonitor whose drives come from a
 * FakeDriveSource, so no real drive has to be plugged in. The tests mount card folders through
 * DevicePaneFixture and wait until the monitor lists them before they build the pane or look a
 * device up. After that they emit signals on the monitor or the pane by hand and compare the rows,
 * the context menu and the folder lists announced by devicesChosen. Folder lists are sorted before
 * comparing, because the order of the announcement is not part of what is checked.
 */
#include "browser/assets/DeviceDozorod.h"

#include "devices/monitor/Device.h"
#include "devices/monitor/DriveSource.h"
#include "devices/monitor/LinuxDevicesMonitor.h"
#include "testing/TestRegistry.h"
#include "tests/devices/CardTrees.h"

#include <QtCore/QDir>
#include <QtCore/QLatin1Char>
#include <QtCore/QPoint>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

namespace DeviceDozorodTesting {

// A devices monitor over drives set by hand: the card trees of make-cards mounted as drives.
struct DevicePaneFixture
{
    DevicePaneFixture()
        : monitor(makeSource())
    {
        // The check interval is ten minutes, far beyond the 20 s that mount() waits, so a timed
        // check is not what the tests rely on; the short settle time keeps each wait brief.
        monitor.setSettleIntervalMs(20);
        monitor.setCheckIntervalMs(600000);
        monitor.start();
    }

    std::unique_ptr<Devices::DriveSource> makeSource()
    {
        // The raw pointer has to be taken before the return, since ownership leaves with the
        // unique_ptr; the fixture keeps the address to change the drives later.
        auto owned = std::make_unique<Devices::FakeDriveSource>();
        source = owned.get();
        return owned;
    }

    // True once the monitor lists one device per card.
    bool mount(const QStringList& cards)
    {
        // The list replaces the whole set of drives, so a card left out counts as unplugged. The
        // wait compares counts and not names, so successive calls should differ in size, as the 2,
        // 3 and 2 cards of rowsFollowTheMonitor() do; a swap of one card for another would be
        // satisfied by the old list.
        QList<Devices::Drive> drives;
        for (const QString& card : cards) {
            Devices::Drive drive;
            drive.root = CardTrees::path(card);
            drive.label = card;
            drive.removable = drive.ready = true;
            drives << drive;
        }
        source->setDrives(drives);
        return QTest::qWaitFor([&] { return monitor.devices().size() == cards.size(); }, 20000);
    }

    Device* deviceOf(const QString& card) const { return monitor.deviceForDir(QDir(CardTrees::path(card))); }

    // Must stay declared before monitor. Members are initialised in declaration order, so this
    // nullptr is set first and makeSource(), called for monitor, then stores the real address; the
    // other way round the nullptr would wipe it out.
    Devices::FakeDriveSource* source = nullptr;
    Devices::LinuxDevicesMonitor monitor;
};

QStringList rowTexts(const QTreeWidget& pane)
{
    QStringList texts;
    for (int i = 0; i < pane.topLevelItemCount(); ++i)
        texts << pane.topLevelItem(i)->text(0);
    return texts;
}

QStringList dirPaths(const QList<QDir>& dirs)
{
    QStringList paths;
    for (const QDir& dir : dirs)
        paths << dir.absolutePath();
    return paths;
}

} // namespace DeviceDozorodTesting

using namespace DeviceDozorodTesting;

// The device pane over a devices monitor fed by a fake drive source with the card trees as drives.
class DeviceDozorodTest : public QObject
{
    Q_OBJECT

    QStringList openMenu(DeviceDozorod& pane, const QString& entry)
    {
        // Armed before the signal is emitted, because a menu run with exec() keeps the emit from
        // returning until it closes. The timer then fires inside the menu's own event loop,
        // triggers the wanted entry and closes it. Without a popup the list stays empty.
        QStringList entries;
        bool done = false;
        QTimer::singleShot(50, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* action : menu->actions()) {
                    entries << action->text();
                    // The loop goes on after the match, so the result is the full menu whichever
                    // entry was triggered.
                    if (action->text() == entry)
                        action->trigger();
                }
                menu->close();
            }
            done = true;
        });
        emit pane.customContextMenuRequested(QPoint(5, 5));
        // The marker text matches no expected menu, so a timeout shows up in the caller's
        // comparison.
        if (!QTest::qWaitFor([&] { return done; }, 5000))
            return QStringList{QStringLiteral("(the menu did not close)")};
        return entries;
    }

private slots:
    void initTestCase()
    {
        QString error;
        // A failure in initTestCase() makes Qt Test skip the remaining tests, so missing card
        // trees are reported once with their reason.
        QVERIFY2(!CardTrees::folder(&error).isEmpty(), qPrintable(error));
    }

    void rowsFollowTheMonitor()
    {
        DevicePaneFixture f;
        QVERIFY(f.mount({"gopro", "p2-span-a"}));
        DeviceDozorod pane(nullptr, &f.monitor);
        pane.show();
        QTRY_COMPARE(pane.topLevelItemCount(), 2);
        Device* gopro = f.deviceOf(QStringLiteral("gopro"));
        QVERIFY(gopro);
        QCOMPARE(pane.itemForDevice(gopro)->text(0), DeviceDozorod::rowText(gopro));
        QVERIFY(DeviceDozorod::rowText(gopro).startsWith(gopro->format() + QStringLiteral(" - ") + gopro->name()));
        QVERIFY(!pane.itemForDevice(gopro)->icon(0).isNull());
        QVERIFY(pane.isHeaderHidden());
        QCOMPARE(pane.selectionMode(), QAbstractItemView::ExtendedSelection);

        // A device announced twice keeps one row; a new drive adds one, in order; a removal drops it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("already have device")));
        // This emit has to print the warning expected above, as Qt Test fails a test whose ignored
        // message never arrives.
        emit f.monitor.deviceAdded(gopro);
        QCOMPARE(pane.topLevelItemCount(), 2);
        QVERIFY(f.mount({"gopro", "p2-span-a", "canonxf"}));
        QTRY_COMPARE(pane.topLevelItemCount(), 3);
        // QString's operator< compares code units, so the rows must follow that order and not a
        // locale's.
        QStringList sorted = rowTexts(pane);
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(rowTexts(pane), sorted);
        QVERIFY(f.mount({"p2-span-a", "canonxf"}));
        QTRY_COMPARE(pane.topLevelItemCount(), 2);
        // Looked up by text, since the gopro pointer may no longer be valid after the removal.
        QVERIFY(!rowTexts(pane).join(QLatin1Char('|')).contains(QStringLiteral("GoPro")));
    }

    void setSuffixes_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("one card") << "gopro"
                                  << "";
        QTest::newRow("a spanned card without the rest of its set") << "p2-span-a"
                                                                    << " [%1 of ?] ";
    }
    void setSuffixes()
    {
        QFETCH(QString, card);
        QFETCH(QString, suffix);
        DevicePaneFixture f;
        QVERIFY(f.mount({card}));
        Device* device = f.deviceOf(card);
        QVERIFY(device);
        DeviceDozorod pane(nullptr, &f.monitor);
        QTRY_COMPARE(pane.topLevelItemCount(), 1);
        // arg() is skipped for the plain card, because Qt warns when a string has no place marker.
        // With a card index of 1 the other suffix reads " [1 of ?] ", blanks included.
        QCOMPARE(pane.topLevelItem(0)->text(0),
                 device->format() + QStringLiteral(" - ") + device->name()
                     + (suffix.isEmpty() ? suffix : suffix.arg(device->cardIndex())));
    }

    void activationAnnouncesEverySelectedDevice()
    {
        DevicePaneFixture f;
        QVERIFY(f.mount({"gopro", "p2-span-a", "canonxf"}));
        DeviceDozorod pane(nullptr, &f.monitor);
        pane.show();
        QTRY_COMPARE(pane.topLevelItemCount(), 3);
        QList<QList<QDir>> chosen;
        connect(&pane, &DeviceDozorod::devicesChosen, [&](const QList<QDir>& dirs) { chosen << dirs; });
        pane.setFocus();
        QTest::keyClick(&pane, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(pane.selectedItems().size(), 3);
        // One row is activated while three are selected; a single announcement with three folders
        // shows that the selection decides.
        emit pane.itemActivated(pane.topLevelItem(1), 0);
        QCOMPARE(chosen.count(), 1);
        QStringList announced = dirPaths(chosen.first());
        announced.sort();
        QStringList expected{CardTrees::path("gopro"), CardTrees::path("p2-span-a"), CardTrees::path("canonxf")};
        for (QString& path : expected)
            path = QDir(path).absolutePath();
        expected.sort();
        QCOMPARE(announced, expected);

        pane.setCurrentDevice(CardTrees::path(QStringLiteral("canonxf")));
        QCOMPARE(pane.currentItem(), pane.itemForDevice(f.deviceOf(QStringLiteral("canonxf"))));
    }

    void searchesSetTheFullPass_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("full");
        QTest::newRow("full") << "Full Search..." << true;
        QTest::newRow("partial") << "Partial Search..." << false;
    }
    void searchesSetTheFullPass()
    {
        QFETCH(QString, entry);
        QFETCH(bool, full);
        DevicePaneFixture f;
        QVERIFY(f.mount({"gopro", "canonxf", "p2-span-a"}));
        DeviceDozorod pane(nullptr, &f.monitor);
        pane.show();
        QTRY_COMPARE(pane.topLevelItemCount(), 3);
        QList<QList<QDir>> chosen;
        connect(&pane, &DeviceDozorod::devicesChosen, [&](const QList<QDir>& dirs) { chosen << dirs; });

        // Without a selection there is no menu.
        pane.clearSelection();
        // No popup is open when the timer fires, so openMenu() gives an empty list.
        QCOMPARE(openMenu(pane, entry), QStringList());
        QCOMPARE(chosen.count(), 0);

        Device* gopro = f.deviceOf(QStringLiteral("gopro"));
        Device* canon = f.deviceOf(QStringLiteral("canonxf"));
        // Both devices start with the opposite value, so the final one can only come from the menu
        // entry: for "Full Search..." they go from false to true.
        gopro->setFullPass(!full);
        canon->setFullPass(!full);
        pane.itemForDevice(gopro)->setSelected(true);
        pane.itemForDevice(canon)->setSelected(true);
        QCOMPARE(openMenu(pane, entry), (QStringList{"Full Search...", "Partial Search..."}));
        QCOMPARE(chosen.count(), 2);
        // One search announces twice, first an empty list and then the selected folders.
        QVERIFY(chosen.at(0).isEmpty());
        QStringList announced = dirPaths(chosen.at(1));
        announced.sort();
        QStringList expected{QDir(CardTrees::path("gopro")).absolutePath(),
                             QDir(CardTrees::path("canonxf")).absolutePath()};
        expected.sort();
        QCOMPARE(announced, expected);
        QCOMPARE(gopro->fullPass(), full);
        QCOMPARE(canon->fullPass(), full);
        // The card left unselected must read true in both runs; in the partial run this shows that
        // the entry changed the selected devices alone.
        QCOMPARE(f.deviceOf(QStringLiteral("p2-span-a"))->fullPass(), true);
    }
};

RIZIVE_TEST(DeviceDozorodTest)
#include "DeviceDozorodTest.moc"
