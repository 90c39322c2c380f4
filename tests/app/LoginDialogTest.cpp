#include "app/login/LoginDialog.h"

#include "assets/user/CurrentUser.h"
#include "core/settings/Settings.h"
#include "services/ServicesSettings.h"
#include "services/login/PasswordKeyring.h"
#include "testing/TestRegistry.h"
#include "testing/cluster/KeyringDaemon.h"
#include "testing/cluster/TemporarySettings.h"

#include <QtCore/QFile>
#include <QtCore/QLatin1Char>
#include <QtCore/QPoint>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtCore/QUuid>
#include <QtGui/QDesktopServices>
#include <QtGui/QTextDocument>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

// Counts the server groups the form reports as chosen.
class CountingLoginDialog : public LoginDialog
{
public:
    using LoginDialog::loadCredentials;
    QList<Cluster> chosen;

protected:
    void clusterChosen(const Cluster& cluster) override { chosen << cluster; }
};

// Takes the links the desktop would open.
class LinkCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }
};

} // namespace

// The login form driven through its widgets: the checks, the focus after a failed check, the
// remembered login in a real keyring, the server-group box and the download line.
class LoginDialogTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Testing::TemporarySettings> m_settings;

    template <typename T> static T* child(QWidget* dialog, const char* name)
    {
        T* widget = dialog->findChild<T*>(QLatin1String(name));
        if (!widget)
            qWarning() << "no child" << name;
        return widget;
    }

    static void type(QWidget* dialog, const char* field, const QString& text)
    {
        auto* edit = child<QLineEdit>(dialog, field);
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    static void pressOk(LoginDialog& dialog) { QTest::mouseClick(dialog.button(QDialogButtonBox::Ok), Qt::LeftButton); }

private slots:
    // Every accepted login talks to the keyring, so the whole class needs one.
    void initTestCase() { Testing::KeyringDaemon::shared(); }

    void init()
    {
        m_settings.reset(new Testing::TemporarySettings);
        Assets::CurrentUser::setCredentials(QString(), QString());
    }

    void cleanupTestCase() { Settings::instance()->shutdown(); }

    void checksAndFocus_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no user name") << ""
                                      << "pw" << false << "Please enter a username"
                                      << "username";
        QTest::newRow("no password") << "ada"
                                     << "" << false << "Please enter a password"
                                     << "password";
        QTest::newRow("neither") << ""
                                 << "" << false << "Please enter a username"
                                 << "username";
        QTest::newRow("blanks are a user name") << "  "
                                                << "pw" << true << ""
                                                << "";
        QTest::newRow("both") << "ada"
                              << "pw" << true << ""
                              << "";
    }
    void checksAndFocus()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        QFETCH(QString, error);
        QFETCH(QString, focus);
        LoginDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        type(&dialog, "username", user);
        type(&dialog, "password", password);
        // Focus elsewhere first, so that the check is what moves it.
        child<QLineEdit>(&dialog, focus == QLatin1String("username") ? "password" : "username")->setFocus();
        if (!error.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("LoginDialog::setError: \"%1\"").arg(error)));
        pressOk(dialog);
        QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
        QCOMPARE(dialog.isVisible(), !accepted);
        auto* message = child<QLabel>(&dialog, "message");
        QCOMPARE(message->text(), error);
        if (accepted) {
            QCOMPARE(Assets::CurrentUser::username(), user);
            QCOMPARE(Assets::CurrentUser::password(), password);
            return;
        }
        QCOMPARE(message->property("error").toBool(), true);
        auto* focused = child<QLineEdit>(&dialog, qPrintable(focus));
        QCOMPARE(QApplication::focusWidget(), focused);
        QCOMPARE(focused->selectedText(), focused->text());
    }

    void rememberedLogin_data()
    {
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("kept");
        QTest::newRow("ticked") << true << true << true;
        QTest::newRow("unticked") << true << false << false;
        QTest::newRow("hidden but ticked") << false << true << false;
    }
    void rememberedLogin()
    {
        QFETCH(bool, allowed);
        QFETCH(bool, ticked);
        QFETCH(bool, kept);
        const QString user
            = QStringLiteral("user-%1").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
        Assets::CurrentUser::setCredentials(QStringLiteral("someone"), QStringLiteral("old"));
        CountingLoginDialog dialog;
        dialog.loadCredentials();
        auto* remember = child<QCheckBox>(&dialog, "remember_me");
        QVERIFY(remember->isChecked());
        QCOMPARE(dialog.username(), QStringLiteral("someone"));
        dialog.show();
        type(&dialog, "username", user);
        type(&dialog, "password", QStringLiteral("typed pw"));
        if (remember->isChecked() != ticked)
            QTest::mouseClick(remember, Qt::LeftButton, {}, QPoint(4, remember->height() / 2));
        QCOMPARE(remember->isChecked(), ticked);
        dialog.setRememberMeAllowed(allowed);
        pressOk(dialog);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));

        const QByteArray ini = m_settings->fileBytes();
        QCOMPARE(ini.contains("username=" + user.toUtf8()), kept);
        QVERIFY(!ini.contains("typed pw"));
        QVERIFY(!ini.contains(QByteArray("typed pw").toBase64()));
        QString stored;
        const auto outcome = Services::PasswordKeyring::system()->read(user, &stored);
        QCOMPARE(outcome == Services::PasswordKeyring::Outcome::Found, kept);
        if (kept)
            QCOMPARE(stored, QStringLiteral("typed pw"));
        // This run reads the typed pair either way.
        QCOMPARE(Settings::instance()->value(Services::SettingsKeys::userName()).toString(), user);
        QCOMPARE(Assets::CurrentUser::password(), QStringLiteral("typed pw"));
    }

    void serverGroups()
    {
        const Cluster north(QUuid::createUuid(), QStringLiteral("North"));
        const Cluster south(QUuid::createUuid(), QStringLiteral("South"));
        const Cluster east(QUuid::createUuid(), QStringLiteral("East"));
        CountingLoginDialog dialog;
        dialog.show();
        auto* box = child<QComboBox>(&dialog, "cluster");

        dialog.setClusters({north});
        QVERIFY(box->isHidden());
        QVERIFY(dialog.currentCluster().id().isNull());

        dialog.setClusters({north, south});
        QVERIFY(box->isVisible());
        QCOMPARE(dialog.currentCluster(), north);
        // The user picks a group with the keyboard.
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(dialog.currentCluster(), south);
        QCOMPARE(dialog.chosen, QList<Cluster>{south});

        // Refilling keeps the choice where it is still listed, and reports nothing.
        dialog.setClusters({east, north, south});
        QCOMPARE(dialog.currentCluster(), south);
        QCOMPARE(box->currentText(), QStringLiteral("South"));
        dialog.setCurrentCluster(east.id());
        QCOMPARE(dialog.currentCluster(), east);
        dialog.setCurrentCluster(QUuid::createUuid());
        QCOMPARE(dialog.currentCluster(), east);
        QCOMPARE(dialog.chosen.size(), 1);
    }

    void rowsAndSingleSignOn()
    {
        LoginDialog dialog;
        dialog.show();
        auto* address = child<QLineEdit>(&dialog, "address");
        QVERIFY(address->isHidden());
        dialog.showAddress(true);
        dialog.setAddress(QStringLiteral("10.1.2.3"));
        QVERIFY(address->isVisible());
        QCOMPARE(child<QComboBox>(&dialog, "cluster")->toolTip(), QStringLiteral("10.1.2.3"));

        dialog.setSingleSignOn(true);
        QVERIFY(!child<QLineEdit>(&dialog, "username")->isEnabled());
        QVERIFY(child<QLineEdit>(&dialog, "password")->isHidden());
        QVERIFY(child<QCheckBox>(&dialog, "remember_me")->isHidden());
        dialog.setSingleSignOn(false);
        QVERIFY(child<QLineEdit>(&dialog, "username")->isEnabled());
        QVERIFY(child<QLineEdit>(&dialog, "password")->isVisible());
    }

    void downloadLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("plain");
        QTest::newRow("https") << "Update available."
                               << "https://admin.example/clients/r.deb" << true
                               << "Update available. Click here to download.";
        QTest::newRow("markup in the text") << "<b>New</b>"
                                            << "http://h/r.deb" << true << "<b>New</b> Click here to download.";
        QTest::newRow("quote in the link")
            << "Update available."
            << "http://h/a\"onmouseover=\"x" << true << "Update available. Click here to download.";
        QTest::newRow("file link") << "Update available."
                                   << "file:///etc/passwd" << false << "";
        QTest::newRow("script link") << "Update available."
                                     << "javascript:alert(1)" << false << "";
        QTest::newRow("relative link") << "Update available."
                                       << "/clients/r.deb" << false << "";
        QTest::newRow("both empty") << ""
                                    << "" << false << "";
    }
    void downloadLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, url);
        QFETCH(bool, shown);
        QFETCH(QString, plain);
        LoginDialog dialog;
        dialog.show();
        auto* download = child<QLabel>(&dialog, "download");
        if (!shown && !url.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not an http or https link"));
        dialog.setDownloadLink(text, url);
        QCOMPARE(download->isVisible(), shown);
        if (!shown)
            return;
        QTextDocument document;
        document.setHtml(download->text());
        QCOMPARE(document.toPlainText(), plain);
        QCOMPARE(document.toHtml().count(QStringLiteral("<a ")), 1);
        QVERIFY(!download->text().contains(QLatin1String("onmouseover=\"")));
    }

    void openedLinkRejectsTheDialog()
    {
        LinkCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        LoginDialog dialog;
        dialog.show();
        dialog.setDownloadLink(QStringLiteral("Update available."), QStringLiteral("https://h/r.deb"));
        auto* download = child<QLabel>(&dialog, "download");
        emit download->linkActivated(QStringLiteral("https://h/r.deb"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl(QStringLiteral("https://h/r.deb"))});
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
};

RIZIVE_TEST(LoginDialogTest)
#include "LoginDialogTest.moc"
