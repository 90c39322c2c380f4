#include "browser/shell/DozorodModes.h"

#include "DozorodFixture.h"
#include "browser/shell/DozorodPrivate.h"
#include "browser/shell/MediaDozorod.h"
#include "browser/shell/SidePanel.h"
#include "core/settings/Settings.h"
#include "ingest/schedule/Scheduling.h"
#include "ingest/widgets/Channels.h"
#include "playback/shortcuts/ShortCuts.h"
#include "testing/TestRegistry.h"

#include <QtTest/QTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabWidget>

#include <memory>

namespace DozorodModesTests {

const Key storedModeKey = registerSettingsKey("mode");

QAction* modeAction(const char* id)
{
    return ShortCuts::instance()->action(QLatin1String(id));
}

// The side panel's tab of that title: -1 when absent, else whether it is enabled.
int tabState(const SidePanel* side, const QString& title)
{
    const QTabWidget* tabs = side->tabWidget();
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == title)
            return tabs->isTabEnabled(i) ? 1 : 0;
    return -1;
}

// The page of the side panel's tab of that title; null when there is no such tab.
QWidget* tabPage(const SidePanel* side, const QString& title)
{
    const QTabWidget* tabs = side->tabWidget();
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == title)
            return tabs->widget(i);
    return nullptr;
}

QString modeName(DozorodMode mode)
{
    switch (mode) {
    case DozorodMode::SDIIngestMode:
        return QStringLiteral("ingest");
    case DozorodMode::DeviceMode:
        return QStringLiteral("device");
    case DozorodMode::PreviewMode:
        break;
    }
    return QStringLiteral("preview");
}

const char* checkedModeAction()
{
    for (const char* id :
         {"rizive/switch_to_ingest_mode", "rizive/switch_to_device_mode", "rizive/switch_to_preview_mode"})
        if (modeAction(id)->isChecked())
            return id;
    return "";
}

} // namespace DozorodModesTests

using namespace DozorodModesTests;

// The window's modes as the user's rights allow them: the switches, the mode of the previous run, the
// actions, the side panel's tabs and the media browser's devices tab.
class DozorodModesTest : public QObject
{
    Q_OBJECT

private slots:
    // One set of stand-ins for the class: the process-wide session stays with one admin server.
    void initTestCase() { m_fixture = std::make_unique<BrowserTest::DozorodFixture>(); }
    void cleanupTestCase() { m_fixture.reset(); }

    void modesFollowRights_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("storedMode");
        QTest::addColumn<QString>("modeAtStart");
        QTest::addColumn<bool>("ingestAllowed");
        QTest::addColumn<bool>("devicesAllowed");
        QTest::addColumn<bool>("channelBarShown");

        QTest::newRow("every right, nothing stored") << "all"
                                                     << ""
                                                     << "preview" << true << true << false;
        QTest::newRow("every right, ingest stored") << "all"
                                                    << "ingest"
                                                    << "ingest" << true << true << true;
        QTest::newRow("every right, device stored") << "all"
                                                    << "device"
                                                    << "device" << true << true << true;
        QTest::newRow("ingest only, device stored") << "ingester"
                                                    << "device"
                                                    << "preview" << true << false << false;
        QTest::newRow("ingest only, ingest stored") << "ingester"
                                                    << "ingest"
                                                    << "ingest" << true << false << true;
        QTest::newRow("devices only, ingest stored") << "devicer"
                                                     << "ingest"
                                                     << "preview" << false << true << false;
        QTest::newRow("devices only, device stored") << "devicer"
                                                     << "device"
                                                     << "device" << false << true << true;
        QTest::newRow("no rights, ingest stored") << "nobody"
                                                  << "ingest"
                                                  << "preview" << false << false << false;
        QTest::newRow("no rights, unknown stored") << "nobody"
                                                   << "scan"
                                                   << "preview" << false << false << false;
    }

    void modesFollowRights()
    {
        QFETCH(QString, user);
        QFETCH(QString, storedMode);
        QFETCH(QString, modeAtStart);
        QFETCH(bool, ingestAllowed);
        QFETCH(bool, devicesAllowed);
        QFETCH(bool, channelBarShown);

        BrowserTest::DozorodFixture& fixture = *m_fixture;
        QVERIFY(fixture.loginAs(user));
        Settings::instance()->setValue(storedModeKey, storedMode);
        std::unique_ptr<Dozorod> window(fixture.buildWindow());
        Dozorod::DozorodPrivate* d = window->privatePart();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        // The previous run's mode is entered only when its switch succeeds; the checked action and the
        // channel bar agree with the mode in force.
        QCOMPARE(modeName(d->modes->mode()), modeAtStart);
        const char* expectedAction = modeAtStart == QLatin1String("ingest") ? "rizive/switch_to_ingest_mode"
            : modeAtStart == QLatin1String("device")                        ? "rizive/switch_to_device_mode"
                                                                            : "rizive/switch_to_preview_mode";
        QCOMPARE(checkedModeAction(), expectedAction);
        QCOMPARE(d->channelBar->isVisible(), channelBarShown);

        QCOMPARE(modeAction("rizive/switch_to_ingest_mode")->isEnabled(), ingestAllowed);
        QCOMPARE(modeAction("rizive/switch_to_device_mode")->isEnabled(), devicesAllowed);
        QCOMPARE(d->mediaDozorod->page(MediaDozorod::DevicesTab)->isEnabled(), devicesAllowed);
        // "Queue" is usable only in device mode with the right.
        QCOMPARE(tabState(d->sidePanel, QStringLiteral("Queue")) == 1,
                 modeAtStart == QLatin1String("device") && devicesAllowed);

        // Back to preview, then the ingest switch as the rights allow.
        QVERIFY(d->modes->switchToPreviewMode());
        QCOMPARE(d->modes->mode(), DozorodMode::PreviewMode);
        QVERIFY(!d->channelBar->isVisible());
        QCOMPARE(d->modes->switchToSDIIngestMode(), ingestAllowed);
        QCOMPARE(d->modes->mode(), ingestAllowed ? DozorodMode::SDIIngestMode : DozorodMode::PreviewMode);
        QCOMPARE(checkedModeAction(), ingestAllowed ? "rizive/switch_to_ingest_mode" : "rizive/switch_to_preview_mode");
        if (ingestAllowed) {
            QCOMPARE(tabState(d->sidePanel, QStringLiteral("Queue")), 0);
            QCOMPARE(tabState(d->sidePanel, QStringLiteral("Schedule")), user == QLatin1String("all") ? 1 : 0);
            QCOMPARE(tabState(d->sidePanel, QStringLiteral("Markers")), 1);
        }

        // Device mode from any mode, with the right: the queue is the current page, the log entries
        // are disabled. Without it the mode stays.
        const DozorodMode before = d->modes->mode();
        QCOMPARE(d->modes->switchToDeviceMode(), devicesAllowed);
        if (!devicesAllowed) {
            QCOMPARE(d->modes->mode(), before);
            return;
        }
        QCOMPARE(d->modes->mode(), DozorodMode::DeviceMode);
        QCOMPARE(checkedModeAction(), "rizive/switch_to_device_mode");
        QCOMPARE(tabState(d->sidePanel, QStringLiteral("Queue")), 1);
        QCOMPARE(tabState(d->sidePanel, QStringLiteral("Markers")), 0);
        // Outside ingest mode the Schedule tab holds no schedule; to a user who may see the schedule in ingest
        // mode it says so, and can be chosen to be read.
        QWidget* schedule = tabPage(d->sidePanel, QStringLiteral("Schedule"));
        QVERIFY(schedule && schedule != d->scheduling);
        const bool told = user == QLatin1String("all");
        QCOMPARE(tabState(d->sidePanel, QStringLiteral("Schedule")), told ? 1 : 0);
        const auto* advice = schedule->findChild<QLabel*>(QStringLiteral("pageAdvice"));
        QCOMPARE(advice != nullptr, told);
        if (advice)
            QVERIFY2(advice->text().contains(QLatin1String("in Ingest mode: press Alt+I")), qPrintable(advice->text()));
        QCOMPARE(d->sidePanel->tabWidget()->tabText(d->sidePanel->tabWidget()->currentIndex()),
                 QStringLiteral("Queue"));
        QVERIFY(d->channelBar->isVisible());

        QVERIFY(d->modes->switchToPreviewMode());
        QCOMPARE(tabState(d->sidePanel, QStringLiteral("Queue")), 0);
        QCOMPARE(tabState(d->sidePanel, QStringLiteral("Markers")), 1);
        QCOMPARE(checkedModeAction(), "rizive/switch_to_preview_mode");
    }

    void rightsArrivingLaterEnableTheModes()
    {
        BrowserTest::DozorodFixture& fixture = *m_fixture;
        Settings::instance()->setValue(storedModeKey, QString());
        QVERIFY(fixture.loginAs(QStringLiteral("nobody")));
        std::unique_ptr<Dozorod> window(fixture.buildWindow());
        Dozorod::DozorodPrivate* d = window->privatePart();
        QVERIFY(!modeAction("rizive/switch_to_ingest_mode")->isEnabled());
        QVERIFY(!d->modes->switchToSDIIngestMode());

        // The session logs in again as a user with rights: the window follows loggedInChanged.
        QVERIFY(fixture.loginAs(QStringLiteral("all")));
        QTRY_VERIFY(modeAction("rizive/switch_to_ingest_mode")->isEnabled());
        QVERIFY(modeAction("rizive/switch_to_device_mode")->isEnabled());
        QVERIFY(d->mediaDozorod->page(MediaDozorod::DevicesTab)->isEnabled());
        QVERIFY(d->modes->switchToSDIIngestMode());
        QCOMPARE(d->modes->mode(), DozorodMode::SDIIngestMode);
    }

private:
    std::unique_ptr<BrowserTest::DozorodFixture> m_fixture;
};

RIZIVE_TEST(DozorodModesTest)
#include "DozorodModesTest.moc"
