#include "services/login/RememberedLogin.h"

#include "DiscoveryTestSupport.h"
#include "core/settings/Settings.h"
#include "services/ServicesSettings.h"
#include "services/login/PasswordKeyring.h"
#include "testing/TestRegistry.h"
#include "testing/cluster/KeyringDaemon.h"
#include "testing/cluster/TemporarySettings.h"

#include <QtCore/QFile>
#include <QtCore/QPair>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

// The remembered login against a real keyring daemon on a private session bus: the password lives in
// the keyring only, an old encoded password moves there once, and without a keyring nothing is kept.
class RememberedLoginTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Testing::TemporarySettings> m_settings;
    std::unique_ptr<Services::PasswordKeyring> m_keyring;

    void reopenSettings() { m_settings->reopen(); }
    QByteArray iniBytes() const { return m_settings->fileBytes(); }

    QString keyringPassword(const QString& user)
    {
        QString password;
        return m_keyring->read(user, &password) == Services::PasswordKeyring::Outcome::Found ? password
                                                                                             : QStringLiteral("<none>");
    }

    QString runValue(Key key) const { return Settings::instance()->value(key).toString(); }

private slots:
    void initTestCase() { m_keyring = Services::PasswordKeyring::system(); }

    void init()
    {
        if (!Testing::KeyringDaemon::shared())
            return;
        m_settings.reset(new Testing::TemporarySettings);
    }

    void cleanupTestCase() { Settings::instance()->shutdown(); }

    void rememberedPasswordLivesInTheKeyringOnly()
    {
        Services::RememberedLogin login(*m_keyring);
        QVERIFY(login.store(QStringLiteral("ada"), QStringLiteral("s3cret pass"), true));
        const QByteArray ini = iniBytes();
        QVERIFY2(ini.contains("username=ada"), ini.constData());
        QVERIFY(!ini.contains("s3cret"));
        QVERIFY(!ini.contains(QByteArray("s3cret pass").toBase64()));
        QCOMPARE(keyringPassword(QStringLiteral("ada")), QStringLiteral("s3cret pass"));

        reopenSettings();
        const QPair<QString, QString> loaded = login.load();
        QCOMPARE(loaded.first, QStringLiteral("ada"));
        QCOMPARE(loaded.second, QStringLiteral("s3cret pass"));
    }

    void notRememberedLeavesNothingButThisRun()
    {
        Services::RememberedLogin login(*m_keyring);
        QVERIFY(login.store(QStringLiteral("bob"), QStringLiteral("first"), true));
        QVERIFY(!login.store(QStringLiteral("bob"), QStringLiteral("second"), false));
        QCOMPARE(keyringPassword(QStringLiteral("bob")), QStringLiteral("<none>"));
        // This run still reads what was typed.
        QCOMPARE(runValue(Services::SettingsKeys::userName()), QStringLiteral("bob"));
        QCOMPARE(runValue(Services::SettingsKeys::password()), QStringLiteral("second"));

        reopenSettings();
        QCOMPARE(runValue(Services::SettingsKeys::userName()), QString());
        QCOMPARE(runValue(Services::SettingsKeys::password()), QString());
        const QPair<QString, QString> loaded = login.load();
        QCOMPARE(loaded.first, QString());
        QCOMPARE(loaded.second, QString());
    }

    void anotherUserReplacesTheRememberedOne()
    {
        Services::RememberedLogin login(*m_keyring);
        QVERIFY(login.store(QStringLiteral("carol"), QStringLiteral("c-pass"), true));
        QVERIFY(login.store(QStringLiteral("dave"), QStringLiteral("d-pass"), true));
        QCOMPARE(keyringPassword(QStringLiteral("carol")), QStringLiteral("<none>"));
        QCOMPARE(keyringPassword(QStringLiteral("dave")), QStringLiteral("d-pass"));
    }

    void oldEncodedPasswordMovesToTheKeyringOnce()
    {
        Settings* settings = Settings::instance();
        settings->setValue(Services::SettingsKeys::userName(), QStringLiteral("erin"), Settings::Level::Local);
        settings->setValue(Services::SettingsKeys::password(), QStringLiteral("old pass"), Settings::Level::Local,
                           Settings::Mode::Encoded);
        QVERIFY(iniBytes().contains(QByteArray("old pass").toBase64()));

        reopenSettings();
        Services::RememberedLogin login(*m_keyring);
        const QPair<QString, QString> loaded = login.load();
        QCOMPARE(loaded.first, QStringLiteral("erin"));
        QCOMPARE(loaded.second, QStringLiteral("old pass"));
        QVERIFY(!iniBytes().contains(QByteArray("old pass").toBase64()));
        QVERIFY(!iniBytes().contains("password"));
        QCOMPARE(keyringPassword(QStringLiteral("erin")), QStringLiteral("old pass"));

        // The next run finds it in the keyring alone.
        reopenSettings();
        QCOMPARE(login.load().second, QStringLiteral("old pass"));
    }

    // Last: the keyring daemon is ended and stays gone.
    void withoutKeyringNothingIsRemembered()
    {
        Settings* settings = Settings::instance();
        settings->setValue(Services::SettingsKeys::userName(), QStringLiteral("fay"), Settings::Level::Local);
        settings->setValue(Services::SettingsKeys::password(), QStringLiteral("fay pass"), Settings::Level::Local,
                           Settings::Mode::Encoded);
        Testing::KeyringDaemon::shared()->stopKeyring();

        DiscoveryTest::MessageCapture capture;
        reopenSettings();
        Services::RememberedLogin login(*m_keyring);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("the keyring did not take the remembered password"));
        const QPair<QString, QString> loaded = login.load();
        QCOMPARE(loaded.second, QString());
        QVERIFY(!iniBytes().contains(QByteArray("fay pass").toBase64()));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no keyring took the password"));
        QVERIFY(!login.store(QStringLiteral("fay"), QStringLiteral("typed"), true));
        const QByteArray ini = iniBytes();
        QVERIFY(!ini.contains("username=fay"));
        QVERIFY(!ini.contains("typed"));
        QCOMPARE(runValue(Services::SettingsKeys::password()), QStringLiteral("typed"));

        // A login that is not to be remembered tries to remove the entry: nothing more is said, and a
        // new keyring object of the process gives up at once too.
        QVERIFY(!login.store(QStringLiteral("fay"), QStringLiteral("typed"), false));
        QCOMPARE(Services::PasswordKeyring::system()->read(QStringLiteral("fay"), nullptr),
                 Services::PasswordKeyring::Outcome::Unavailable);
        const QStringList warnings = capture.warnings();
        QCOMPARE(warnings.filter(QStringLiteral("no keyring is reachable")).size(), 1);
        QCOMPARE(warnings.filter(QStringLiteral("PasswordKeyring")).size(), 1);
    }
};

RIZIVE_TEST(RememberedLoginTest)
#include "RememberedLoginTest.moc"
