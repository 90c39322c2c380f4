/*
 * Checks ssoCookie and ssoUser against files written into a temporary folder. The settings
 * override set in initTestCase leads the lookups there, with %1 standing for the server's address
 * and %2 for the file's name. It must be in place before a case reads, so the case that changes
 * the template puts it back.
 */
#include "app/login/SingleSignOn.h"

#include "core/settings/Settings.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QLatin1Char>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

// The single sign-on files read from a local folder that the path template names in place of the
// server's share.
class SingleSignOnTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    const QHostAddress m_server{QStringLiteral("127.0.0.1")};

    static Key optionsKey() { return registerSettingsKey("sso-options"); }

    void writeFile(const QString& name, const QByteArray& bytes)
    {
        // mkpath also succeeds when the folder exists, so each data row can call this again.
        // Truncate drops the previous row's bytes, and the QFile destructor flushes and closes the
        // file before the caller reads it.
        QDir().mkpath(m_folder.filePath(QStringLiteral("127.0.0.1")));
        QFile file(m_folder.filePath(QStringLiteral("127.0.0.1/") + name));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

private slots:
    void initTestCase()
    {
        Settings::instance()->setValue(optionsKey(), QString(m_folder.path() + QStringLiteral("/%1/%2")),
                                       Settings::Level::Override);
    }

    void cleanupTestCase() { Settings::instance()->setValue(optionsKey(), QVariant(), Settings::Level::Override); }

    void readsWholeFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("warning");
        QTest::newRow("line break kept") << QByteArray("ada\n") << "ada\n"
                                         << "";
        // The bytes c3 ab are one character in UTF-8, so four bytes are expected back as three
        // characters.
        QTest::newRow("utf-8") << QByteArray("Zo\xc3\xab") << QString::fromUtf8("Zo\xc3\xab") << "";
        QTest::newRow("exactly the limit") << QByteArray(10240, 'c') << QString(10240, QLatin1Char('c')) << "";
        // A file past the limit gives an empty result and a warning, not its first 10240 bytes.
        QTest::newRow("one byte over") << QByteArray(10241, 'c') << ""
                                       << "secrets file seems to be larger than expected";
        // An empty file gives the same empty string but expects no warning.
        QTest::newRow("empty") << QByteArray() << ""
                               << "";
    }
    void readsWholeFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        QFETCH(QString, warning);
        writeFile(QStringLiteral("cookie"), content);
        // The expectation has to be registered before the read that logs the warning, and the case
        // fails if the warning never comes.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
        QCOMPARE(ssoCookie(m_server), expected);
    }

    void missingOrUnreadable()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("secrets file does not exist"));
        QCOMPARE(ssoUser(QHostAddress(QStringLiteral("127.0.0.9"))), QString());

        // A folder where the file should be: there, but not readable as a file (also for root).
        QVERIFY(QDir().mkpath(m_folder.filePath(QStringLiteral("127.0.0.1/user"))));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("secrets file could not be opened"));
        QCOMPARE(ssoUser(m_server), QString());
    }

    void templateFillsBothPlaceholdersInOrder()
    {
        // The name first, the server second: each still goes where its own number stands.
        Settings::instance()->setValue(optionsKey(), QString(m_folder.path() + QStringLiteral("/%2-on-%1")),
                                       Settings::Level::Override);
        QFile file(m_folder.filePath(QStringLiteral("user-on-127.0.0.1")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("grace");
        // Closing writes out the buffered bytes, which ssoUser reads through a file handle of its
        // own.
        file.close();
        QCOMPARE(ssoUser(m_server), QStringLiteral("grace"));
        Settings::instance()->setValue(optionsKey(), QString(m_folder.path() + QStringLiteral("/%1/%2")),
                                       Settings::Level::Override);
    }
};

RIZIVE_TEST(SingleSignOnTest)
#include "SingleSignOnTest.moc"
