#include "DozorodFixture.h"
#include "assets/register/AssetRegister.h"
#include "browser/shell/Dozorod.h"
#include "browser/shell/DozorodModes.h"
#include "browser/shell/DozorodPrivate.h"
#include "core/settings/Settings.h"
#include "rpc/session/AdminSession.h"
#include "testing/TestRegistry.h"
#include "testing/admin/StandInAdminServer.h"

#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QPointer>
#include <QtTest/QTest>

namespace DozorodShutdownTests {

const Key unlockSequencesKey = registerSettingsKey("unlock-sequences-on-logout");

// What the stand-ins saw when the release of the user's sequences arrived.
struct ReleaseMoment
{
    QMutex lock;
    bool seen = false;
    QByteArray body;
    int logoutsBefore = -1;
    bool stateWrittenBefore = false;
};

} // namespace DozorodShutdownTests

using namespace DozorodShutdownTests;

// Closing the window shuts down what it started, in order, and saves the window state last. The
// process-wide admin session ends with the close, so the class holds one close.
class DozorodShutdownTest : public QObject
{
    Q_OBJECT

private slots:
    void closingReleasesSequencesBeforeLoggingOut()
    {
        BrowserTest::DozorodFixture fixture;
        QVERIFY(fixture.loginAs(QStringLiteral("all")));
        Settings::instance()->setValue(unlockSequencesKey, true);
        const Key layoutKey = registerSettingsKey(Dozorod::DozorodPrivate::layoutKey());

        ReleaseMoment moment;
        Testing::StandInAdminServer* admin = &fixture.admin;
        const QString databaseFile = fixture.databaseFile;
        fixture.standIn.service()
            .route("PUT", QStringLiteral("/sequences"))
            .handle([&moment, admin, databaseFile](const Testing::StandInRequest& request) {
                QMutexLocker locker(&moment.lock);
                moment.seen = true;
                moment.body = request.body;
                moment.logoutsBefore = admin->logoutCount();
                QFile file(databaseFile);
                moment.stateWrittenBefore = file.open(QIODevice::ReadOnly) && file.readAll().contains("dock-state");
                return Testing::StandInReply(200, "{}", "application/json");
            });

        auto* window = fixture.buildWindow();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(window->privatePart()->modes->switchToDeviceMode());
        const int logoutsAtStart = fixture.admin.logoutCount();

        QPointer<Dozorod> watched(window);
        QVERIFY(window->close());
        QTRY_VERIFY(watched.isNull());

        // The sequences were released for the current user while the session was still logged in and
        // before the window state was saved.
        QMutexLocker locker(&moment.lock);
        QVERIFY(moment.seen);
        QCOMPARE(moment.body, QByteArray("\"all\""));
        QCOMPARE(moment.logoutsBefore, logoutsAtStart);
        QVERIFY(!moment.stateWrittenBefore);
        // The admin session logged out last, and the state saved after the shutdown.
        QCOMPARE(fixture.admin.logoutCount(), logoutsAtStart + 1);
        QVERIFY(!Admin::Server::instance().isLoggedIn());
        QVERIFY(!Settings::instance()->value(layoutKey, QVariant(), Settings::Level::Database).toByteArray().isEmpty());
    }
};

RIZIVE_TEST(DozorodShutdownTest)
#include "DozorodShutdownTest.moc"
