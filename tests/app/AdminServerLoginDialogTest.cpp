#include "app/login/AdminServerLoginDialog.h"

#include "assets/user/CurrentUser.h"
#include "core/cmdline/CommandLineParser.h"
#include "core/settings/Settings.h"
#include "core/util/BuildInfo.h"
#include "rpc/session/AdminSession.h"
#include "services/ServicesSettings.h"
#include "testing/TestRegistry.h"
#include "testing/admin/StandInAdminServer.h"
#include "testing/cluster/KeyringDaemon.h"
#include "testing/cluster/TemporarySettings.h"
#include "testing/services/ServicePlacement.h"
#include "testing/standin/StandInService.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUuid>
#include <QtGui/QTextDocument>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <optional>

using Testing::StandInAdminServer;

namespace {

// An upper bound, not a delay: the waits end as soon as the state is reached, so only a failing
// case takes this long.
const int connectWaitMs = 15000;
// The session's connection test interval in the case whose server comes back, instead of 10000 ms.
const int serviceTestIntervalMs = 200;

// A stand-in admin server with the admin service's routes placed at it, a session of the test's own
// aimed at it, and a dialog built while the session is still coming up, as start-up does.
struct DialogFixture
{
    // Declared first and so destroyed last: the destructor's body takes down the dialog, the
    // session and the placement while this server still exists.
    StandInAdminServer admin;
    // Optional because it can be made only when the server has started and its HTTP port can be
    // read.
    std::optional<Testing::ServicePlacement> adminPlacement;
    std::unique_ptr<Admin::Server> session;
    std::unique_ptr<AdminServerLoginDialog> dialog;

    // False when the server did not start; no placement is made then, and the case must not go on
    // to open().
    bool startServer()
    {
        if (!admin.start())
            return false;
        adminPlacement.emplace(Quarn::Service::Admin, admin.httpPort());
        return true;
    }

    // The dialog in the Connected state.
    bool open()
    {
        session = std::make_unique<Admin::Server>(QHostAddress(QHostAddress::LocalHost), admin.rpcPort());
        dialog = std::make_unique<AdminServerLoginDialog>(*session, nullptr, Qt::WindowFlags(), int(Quarn::AppRizive));
        dialog->show();
        // The wait runs the event loop, which the connection needs to make progress. False when
        // the dialog is not Connected after connectWaitMs.
        return QTest::qWaitFor([this] { return dialog->state() == AdminServerLoginDialog::Connected; }, connectWaitMs);
    }

    // Finds a widget by its object name; null when no child has both the name and the type T. The
    // callers use the result unchecked, so the names here must follow the dialog's.
    template <typename T> T* child(const char* name) const { return dialog->findChild<T*>(QLatin1String(name)); }

    // Replaces what the field holds. Without the selection and Delete, a second entry would mix
    // with the first, as when "nobody" is followed by the demo user's name. An empty text leaves
    // the field empty, which the "empty password" row needs.
    void type(const char* field, const QString& text)
    {
        auto* edit = child<QLineEdit>(field);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    // The cases read the result and the message right after this call without waiting, so they
    // rely on the whole login being done within the click.
    void pressOk() { QTest::mouseClick(dialog->button(QDialogButtonBox::Ok), Qt::LeftButton); }

    QString message() const { return child<QLabel>("message")->text(); }

    // Also runs when a failed QVERIFY leaves a case early; resetting a member that was never built
    // does nothing.
    ~DialogFixture()
    {
        // The dialog stores its choices on destruction, while the session still runs.
        dialog.reset();
        session.reset();
        adminPlacement.reset();
    }
};

} // namespace

// The admin-server login dialog driven through its widgets against the stand-in admin server: logins
// good and bad, the version check, the states, single sign-on from a local folder, the update notice
// and the choices it stores for the next start.
class AdminServerLoginDialogTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<Testing::TemporarySettings> m_settings;

    static Key ssoOptionsKey() { return registerSettingsKey("sso-options"); }

private slots:
    // Every accepted login talks to the keyring.
    void initTestCase() { Testing::KeyringDaemon::shared(); }

    // QtTest calls this before every test function and every data row, so no row sees the folder,
    // settings, user or command line of the one before.
    void init()
    {
        m_folder.reset(new QTemporaryDir);
        m_settings.reset(new Testing::TemporarySettings);
        Assets::CurrentUser::setCredentials(QString(), QString());
        CommandLineParser::instance()->resetParsedValues();
    }

    // Runs once after the last case, as the Settings instance serves all of them.
    void cleanupTestCase() { Settings::instance()->shutdown(); }

    // The error column is the whole message line, for an accepted login too. The focus column is
    // the object name of the field that must hold the focus after a refusal; accepted rows leave
    // it empty and it is not read.
    void logins_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("serverLogouts");
        // The stand-in runs in manual network mode, which the message line says.
        QTest::newRow("demo user") << StandInAdminServer::demoUserName() << StandInAdminServer::demoPassword() << true
                                   << "Connected to Admin server at:"
                                   << "" << 0;
        QTest::newRow("bad password") << StandInAdminServer::demoUserName() << "wrong" << false
                                      << "Wrong user name or password"
                                      << "password" << 0;
        // The server lets the name in; the user lookup refuses it and the server's session is ended.
        QTest::newRow("unknown user") << "nobody"
                                      << "x" << false << "Failed to get user details from api service"
                                      << "username" << 1;
        QTest::newRow("empty password") << "ada"
                                        << "" << false << "Please enter a password"
                                        << "password" << 0;
    }
    void logins()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        QFETCH(QString, error);
        QFETCH(QString, focus);
        QFETCH(int, serverLogouts);
        DialogFixture fixture;
        QVERIFY(fixture.startServer());
        QVERIFY(fixture.open());
        fixture.type("username", user);
        fixture.type("password", password);
        fixture.pressOk();
        // An open dialog's result() is 0, the same as Rejected, so this cannot tell a refused
        // login from a closed dialog; the isVisible() check further down does.
        QCOMPARE(fixture.dialog->result() == QDialog::Accepted, accepted);
        QCOMPARE(fixture.message(), error);
        QCOMPARE(fixture.admin.logoutCount(), serverLogouts);
        if (accepted) {
            QCOMPARE(fixture.admin.loggedInUsers(), QStringList{user});
            QVERIFY(fixture.session->isLoggedIn());
            QCOMPARE(Assets::CurrentUser::username(), user);
            return;
        }
        QVERIFY(fixture.dialog->isVisible());
        // Matters most for "unknown user": the server had let that name in, and the session must
        // be logged out again.
        QVERIFY(!fixture.session->isLoggedIn());
        // focusWidget() is null while no window of the program is active, so this check needs a
        // platform that activates the shown dialog.
        QCOMPARE(QApplication::focusWidget(), fixture.child<QLineEdit>(qPrintable(focus)));
        // The user mends the entry and logs in.
        fixture.type("username", StandInAdminServer::demoUserName());
        fixture.type("password", StandInAdminServer::demoPassword());
        fixture.pressOk();
        QCOMPARE(fixture.dialog->result(), int(QDialog::Accepted));
    }

    void versionsFit_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("fit");
        QTest::newRow("same") << "2023.1"
                              << "2023.1" << true;
        // A missing revision does not count as 0: 2023.1.0 and 2023.1 are different versions here.
        // refusedVersion() builds on the same pair.
        QTest::newRow("revision on the server only") << "2023.1.0"
                                                     << "2023.1" << false;
        QTest::newRow("other minor") << "2023.2"
                                     << "2023.1" << false;
        QTest::newRow("other major") << "2022.1"
                                     << "2023.1" << false;
        QTest::newRow("newer program against 3.2.0.0") << "3.2.0.0"
                                                       << "3.2.0.1" << false;
        QTest::newRow("3.2.0.0 against 3.2.0.0") << "3.2.0.0"
                                                 << "3.2.0.0" << true;
        QTest::newRow("newer program against 3.2.0.1") << "3.2.0.1"
                                                       << "3.2.0.2" << true;
    }
    void versionsFit()
    {
        QFETCH(QString, server);
        QFETCH(QString, program);
        QFETCH(bool, fit);
        QCOMPARE(AdminServerLoginDialog::versionsFit(Version::fromString(server), Version::fromString(program)), fit);
    }

    void refusedVersion()
    {
        DialogFixture fixture;
        fixture.admin.setReleaseVersion(Version(2023, 1, 0));
        QVERIFY(fixture.startServer());
        QVERIFY(fixture.open());
        fixture.type("username", StandInAdminServer::demoUserName());
        fixture.type("password", StandInAdminServer::demoPassword());
        fixture.pressOk();
        QVERIFY(fixture.dialog->isVisible());
        // The text spells out the program's own release version, 2023.1, so it has to change along
        // with that version.
        QVERIFY(fixture.message().contains(QLatin1String("Admin Server is v2023.1.0, Client is v2023.1.")));
        // The refusal comes before any login is sent, and the connection stays up.
        QCOMPARE(fixture.admin.loginCount(), 0);
        QVERIFY(fixture.session->isConnected());
    }

    void serverGoneAndBack()
    {
        DialogFixture fixture;
        QVERIFY(fixture.startServer());
        // Both ports are noted while the server runs, because the session and the placement stay
        // aimed at them and the server must come back at the same ones.
        const quint16 rpcPort = fixture.admin.rpcPort();
        const quint16 httpPort = fixture.admin.httpPort();
        QVERIFY(fixture.open());
        // With the usual 10000 ms, two connection tests would not fit into the 15000 ms that the
        // waits below allow.
        fixture.session->setServiceTestIntervalMs(serviceTestIntervalMs);
        QVERIFY(fixture.child<QLineEdit>("address")->isVisible());

        fixture.admin.stop();
        QTRY_COMPARE_WITH_TIMEOUT(fixture.dialog->state(), AdminServerLoginDialog::NotAvailable, connectWaitMs);
        QCOMPARE(fixture.message(),
                 QStringLiteral("Admin server not available.  Please enter the IP address of the "
                                "Admin server:"));
        // OK stays enabled without a server; pressing it then attempts no successful login but
        // takes the user to the address field.
        QVERIFY(fixture.dialog->button(QDialogButtonBox::Ok)->isEnabled());
        fixture.type("username", StandInAdminServer::demoUserName());
        fixture.type("password", StandInAdminServer::demoPassword());
        fixture.pressOk();
        QVERIFY(fixture.dialog->isVisible());
        QCOMPARE(QApplication::focusWidget(), fixture.child<QLineEdit>("address"));

        QVERIFY(fixture.admin.start(rpcPort, httpPort));
        QTRY_COMPARE_WITH_TIMEOUT(fixture.dialog->state(), AdminServerLoginDialog::Connected, connectWaitMs);
        // Nothing is typed again: the name and password entered while the server was away must
        // have outlived the reconnection.
        fixture.pressOk();
        QCOMPARE(fixture.dialog->result(), int(QDialog::Accepted));
    }

    void rememberLoginAsTheServerAllows_data()
    {
        QTest::addColumn<bool>("allowed");
        QTest::newRow("allowed") << true;
        QTest::newRow("refused") << false;
    }
    void rememberLoginAsTheServerAllows()
    {
        QFETCH(bool, allowed);
        DialogFixture fixture;
        fixture.admin.setAllowRememberMe(allowed);
        QVERIFY(fixture.startServer());
        QVERIFY(fixture.open());
        auto* remember = fixture.child<QCheckBox>("remember_me");
        QCOMPARE(remember->isVisible(), allowed);
        // setChecked() works on a hidden box too. In the "refused" row the box is therefore
        // checked though not shown, and the name must still stay out of the file.
        remember->setChecked(true);
        fixture.type("username", StandInAdminServer::demoUserName());
        fixture.type("password", StandInAdminServer::demoPassword());
        fixture.pressOk();
        QCOMPARE(fixture.dialog->result(), int(QDialog::Accepted));
        // The dialog still exists here, so an allowed name must be in the file once the login is
        // accepted, not only when the dialog is destroyed.
        QCOMPARE(m_settings->fileBytes().contains("username=" + StandInAdminServer::demoUserName().toUtf8()), allowed);
    }

    void singleSignOnFromLocalFolder()
    {
        const QString share = m_folder->filePath(QStringLiteral("share"));
        QVERIFY(QDir().mkpath(share + QStringLiteral("/127.0.0.1")));
        // A QVERIFY in a lambda returns from the lambda only: a file that cannot be opened fails
        // the test, but the case runs on. The file is flushed and closed as QFile goes out of
        // scope.
        const auto writeFile = [&](const QString& name, const QByteArray& bytes) {
            QFile file(share + QStringLiteral("/127.0.0.1/") + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        writeFile(QStringLiteral("user"), "sso-user");
        writeFile(QStringLiteral("cookie"), "cookie-7f3a");
        Settings::instance()->setValue(ssoOptionsKey(), QString(share + QStringLiteral("/%1/%2")),
                                       Settings::Level::Override);
        QCOMPARE(CommandLineParser::instance()->parse(
                     {QStringLiteral("rizive"), QStringLiteral("--sso"), QStringLiteral("127.0.0.1")}),
                 CommandLineParser::Result::Ok);

        DialogFixture fixture;
        // The user's password on the server is the content of the cookie file, since the dialog
        // puts the cookie into its password field and logs in with it.
        fixture.admin.addUser({QStringLiteral("sso-user"), QStringLiteral("cookie-7f3a"), false, {}, 7});
        QVERIFY(fixture.startServer());
        QVERIFY(fixture.open());
        auto* username = fixture.child<QLineEdit>("username");
        QCOMPARE(username->text(), QStringLiteral("sso-user"));
        QVERIFY(!username->isEnabled());
        QVERIFY(!fixture.child<QLineEdit>("password")->isVisible());
        QVERIFY(!fixture.child<QCheckBox>("remember_me")->isVisible());

        // Ctrl+U leaves the single sign-on look with the fields as they are.
        QTest::keyClick(fixture.dialog.get(), Qt::Key_U, Qt::ControlModifier);
        QVERIFY(username->isEnabled());
        QVERIFY(fixture.child<QLineEdit>("password")->isVisible());
        QCOMPARE(fixture.child<QLineEdit>("password")->text(), QStringLiteral("cookie-7f3a"));

        fixture.pressOk();
        QCOMPARE(fixture.dialog->result(), int(QDialog::Accepted));
        QCOMPARE(fixture.admin.loggedInUsers(), QStringList{QStringLiteral("sso-user")});
        // The command line named the single sign-on server: the admin service was not asked for it.
        for (const Testing::StandInRequest& request : fixture.admin.http()->requests())
            QVERIFY2(!request.target.contains("service-details/sso"), request.target.constData());

        // The override sits in the Settings instance that later cases share, so it is taken back
        // with an invalid value.
        Settings::instance()->setValue(ssoOptionsKey(), QVariant(), Settings::Level::Override);
        CommandLineParser::instance()->resetParsedValues();
    }

    void updateNotice()
    {
        // The package server answers on port 80 of the admin host, whatever port the link names.
        Testing::StandInService packages(80);
        // Listening can also fail because the process may not bind a port this low; the case is
        // skipped then as well.
        if (!packages.isListening())
            QSKIP("port 80 of 127.0.0.1 is taken");
        // The path is the percent-encoded form of the offered link: the quote becomes %22 and the
        // less-than sign %3C.
        packages.route("HEAD", QStringLiteral("/clients/rizive%22new%3C.deb")).reply(200, QByteArray(4096, 'x'));
        // Every package carries the running program's version, so only the build string can make
        // one newer or older.
        const QString program = Util::releaseVersion().toString();
        const auto package
            = [&](const QString& platform, const QString& product, const QString& build, const QString& url) {
                  return QVariantMap{{QStringLiteral("product"), product},
                                     {QStringLiteral("version"), program},
                                     {QStringLiteral("build"), build},
                                     {QStringLiteral("platform"), platform},
                                     {QStringLiteral("filename"), QStringLiteral("rizive.deb")},
                                     {QStringLiteral("local_url"), url}};
              };
        const QString offered = QStringLiteral("http://127.0.0.1:8080/clients/rizive\"new<.deb");
        DialogFixture fixture;
        // The two unfit packages are dated 2100, after the offered one of 2099: a choice by build
        // alone would take one of them and fail the link check. "Linux" against "linux" shows that
        // the platform is compared with regard to case.
        fixture.admin.setClients({
            package(QStringLiteral("linux"), QStringLiteral("rizive"), QStringLiteral("20991231.120000.abcdef1"),
                    offered),
            // Newer, but for another platform or another kind of client.
            package(QStringLiteral("Linux"), QStringLiteral("rizive"), QStringLiteral("21001231.120000.abcdef1"),
                    QStringLiteral("http://127.0.0.1/other.deb")),
            package(QStringLiteral("linux"), QStringLiteral("ingest"), QStringLiteral("21001231.120000.abcdef1"),
                    QStringLiteral("http://127.0.0.1/ingest.deb")),
            // Older than the program.
            package(QStringLiteral("linux"), QStringLiteral("rizive"), QStringLiteral("20000101.000000.abcdef1"),
                    QStringLiteral("http://127.0.0.1/old.deb")),
        });
        QVERIFY(fixture.startServer());
        QVERIFY(fixture.open());
        auto* download = fixture.child<QLabel>("download");
        // The notice may come later than the Connected state, as the package server is asked
        // first, hence the wait.
        QTRY_VERIFY(download->isVisible());
        QTextDocument document;
        document.setHtml(download->text());
        QCOMPARE(document.toPlainText(), QStringLiteral("Update available. Click here to download."));
        // A raw quote would end the href attribute early, so the link must be encoded. It keeps
        // port 8080, though the request went to port 80.
        QVERIFY(download->text().contains(QLatin1String("href=\"http://127.0.0.1:8080/clients/rizive%22new%3C.deb\"")));
        // The unfit packages' links point to the same host, so a request for one of them would be
        // counted here. HEAD alone means that nothing is downloaded yet.
        QCOMPARE(packages.requestCount(), 1);
        QCOMPARE(packages.requests().first().method, QByteArray("HEAD"));
    }

    void storedChoices()
    {
        {
            // The inner scope destroys this fixture, and with it the dialog, before the settings
            // are read: the choices are stored on destruction.
            DialogFixture fixture;
            QVERIFY(fixture.startServer());
            QVERIFY(fixture.open());
            fixture.type("username", StandInAdminServer::demoUserName());
            fixture.type("password", StandInAdminServer::demoPassword());
            fixture.pressOk();
            QCOMPARE(fixture.dialog->result(), int(QDialog::Accepted));
        }
        Settings* settings = Settings::instance();
        // The stand-in runs in manual network mode: the address is kept for the next start.
        QCOMPARE(settings->value(Services::SettingsKeys::manualConnection(), QVariant(), Settings::Level::Local),
                 QVariant(true));
        QCOMPARE(settings->value(Services::SettingsKeys::adminServer(), QVariant(), Settings::Level::Local).toString(),
                 QStringLiteral("127.0.0.1"));
        QCOMPARE(settings->value(Services::SettingsKeys::serverGroup(), QVariant(), Settings::Level::Local).toString(),
                 QUuid().toString());

        // The next start connects by hand to the stored address.
        DialogFixture next;
        QVERIFY(next.startServer());
        next.session = std::make_unique<Admin::Server>(QHostAddress(), next.admin.rpcPort());
        next.dialog = std::make_unique<AdminServerLoginDialog>(*next.session, nullptr, Qt::WindowFlags(),
                                                               int(Quarn::AppRizive));
        // Checked before any wait: the dialog's constructor must already have applied the stored
        // address.
        QCOMPARE(next.session->loginOverride(), QHostAddress(QHostAddress::LocalHost));
        QCOMPARE(next.child<QLineEdit>("address")->text(), QStringLiteral("127.0.0.1"));
        QTRY_COMPARE_WITH_TIMEOUT(next.dialog->state(), AdminServerLoginDialog::Connected, connectWaitMs);
    }
};

RIZIVE_TEST(AdminServerLoginDialogTest)
#include "AdminServerLoginDialogTest.moc"
