/*
 * Runs DatabaseStartUp::open twice against one MariaDB peer, first with a wrong password and then
 * with the right one, and checks the returned outcome, the schema names passed to the callback,
 * and the state of the shared Settings instance. Both cases build their login with serverOf and
 * differ only in the password. The refused case expects no database store and the Local level, so
 * nothing may have installed a store before it; the successful case removes what it installed.
 */
#include "app/DatabaseStartUp.h"

#include "core/settings/Settings.h"
#include "core/settings/SettingsStore.h"
#include "services/details/ServiceDetails.h"
#include "testing/TestRegistry.h"
#include "testing/peers/Peers.h"

#include <QtTest/QTest>

// Start-up's database step against the MariaDB peer: every named schema with its version check, and
// the settings schema as the settings' database store.
class DatabaseStartUpTest : public QObject
{
    Q_OBJECT

    static ServiceDetails serverOf(const Testing::PeerAddress& peer, const QString& password)
    {
        // QHostAddress looks up no names, so the peer's host has to be a numeric address.
        ServiceDetails server;
        server.setAddress(QHostAddress(peer.host));
        server.setPort(peer.port);
        server.setUserName(peer.user);
        server.setPassword(password);
        return server;
    }

private slots:
    // Refused first: the good details of the next case must replace the bad ones.
    void refusedServer()
    {
        const Testing::PeerAddress peer = Testing::Peers::mysql();
        if (!peer.isValid())
            return;
        QStringList told;
        // The suffix makes the password differ from the right one even if that is empty, while
        // host, port and user stay good.
        const DatabaseStartUp::Outcome outcome = DatabaseStartUp::open(
            serverOf(peer, peer.password + QStringLiteral("-wrong")), [&](const QString& schema) { told << schema; });
        // The callback is expected to hear of every schema, in order, even when none can be
        // opened.
        QCOMPARE(told, DatabaseStartUp::schemaNames());
        QVERIFY(outcome.available.isEmpty());
        QCOMPARE(outcome.unavailable, DatabaseStartUp::schemaNames());
        QVERIFY(!outcome.settingsStore);
        QVERIFY(!Settings::instance()->hasStore(Settings::Level::Database));
        QCOMPARE(Settings::instance()->currentLevel(), Settings::Level::Local);
    }

    void everySchema()
    {
        const Testing::PeerAddress peer = Testing::Peers::mysql();
        if (!peer.isValid())
            return;
        QStringList told;
        const DatabaseStartUp::Outcome outcome
            = DatabaseStartUp::open(serverOf(peer, peer.password), [&](const QString& schema) { told << schema; });
        // Spelled out here, so that a schema added, dropped or reordered in schemaNames() fails
        // the test instead of changing both sides alike.
        QCOMPARE(told, (QStringList{"admin", "corvanel", "quarn_custom", "quarn_bins", "settings"}));
        QCOMPARE(outcome.available, DatabaseStartUp::schemaNames());
        QVERIFY(outcome.unavailable.isEmpty());
        QVERIFY(outcome.settingsStore);
        QVERIFY(Settings::instance()->hasStore(Settings::Level::Database));
        // The user's settings are the database's from now on.
        QCOMPARE(Settings::instance()->currentLevel(), Settings::Level::Database);
        // The level goes back to Local before the store is removed, so the current level is never
        // one whose store is gone.
        Settings::instance()->setCurrentLevel(Settings::Level::Local);
        Settings::instance()->installStore(Settings::Level::Database, nullptr);
    }
};

RIZIVE_TEST(DatabaseStartUpTest)
#include "DatabaseStartUpTest.moc"
