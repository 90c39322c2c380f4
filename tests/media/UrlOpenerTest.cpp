/*
 * Checks what Media::openUrl gives back for local files, for URLs it cannot open, and for URLs
 * served by an installed opener. Success is an open device that the caller owns, and failure is
 * null with a warning in the log. The installed opener is state shared by the whole process, so
 * the test that replaces it puts a plain UrlOpener back before it ends.
 */
#include "media/reader/io/UrlOpener.h"

#include "testing/TestRegistry.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtTest/QTest>

namespace UrlOpenerFixtures {

// A replacement opener, as the proxy file cache installs one: serves "mem" URLs from memory and
// passes the rest on.
class MemoryOpener : public Media::UrlOpener
{
public:
    // The buffer is handed over unopened and without a parent. The test reads from it straight
    // after openUrl, so opening it is left to the code that calls createDevice.
    QIODevice* createDevice(const QUrl& url) override
    {
        if (url.scheme() == QLatin1String("mem")) {
            auto* buffer = new QBuffer;
            buffer->setData(url.path().toUtf8());
            return buffer;
        }
        return UrlOpener::createDevice(url);
    }
};

} // namespace UrlOpenerFixtures

class UrlOpenerTest : public QObject
{
    Q_OBJECT

private slots:
    void opensLocalFiles()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("a.wav");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("RIFF");
        // Closing writes out QFile's buffer. Without it the second handle could find the file
        // still empty.
        file.close();
        std::unique_ptr<QIODevice> device(Media::openUrl(QUrl::fromLocalFile(path)));
        QVERIFY(device);
        QVERIFY(device->isOpen());
        QVERIFY(!device->isWritable());
        QCOMPARE(device->readAll(), QByteArray("RIFF"));
    }

    void failures_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QString>("warning");
        QTest::newRow("missing file") << QUrl::fromLocalFile("/nonexistent/missing.wav")
                                      << "^UrlOpener: failed to open";
        // A folder exists on disk but cannot be read as a file, so it has to fail like a missing
        // one.
        QTest::newRow("a folder") << QUrl::fromLocalFile(QDir::tempPath()) << "^UrlOpener: failed to open";
        QTest::newRow("http") << QUrl("http://127.0.0.1/a.wav") << "^UrlOpener: unhandled url scheme";
        QTest::newRow("no scheme") << QUrl("a.wav") << "^UrlOpener: unhandled url scheme";
    }
    void failures()
    {
        QFETCH(QUrl, url);
        QFETCH(QString, warning);
        // The message must be announced before the call. A message announced but never logged
        // fails the test, so this also proves that the warning is given.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
        QVERIFY(!Media::openUrl(url));
    }

    void installedOpenerServesEveryone()
    {
        auto* opener = new UrlOpenerFixtures::MemoryOpener;
        Media::UrlOpener::install(opener);
        QCOMPARE(Media::UrlOpener::current(), opener);
        std::unique_ptr<QIODevice> device(Media::openUrl(QUrl("mem:abc")));
        QVERIFY(device);
        QCOMPARE(device->readAll(), QByteArray("abc"));
        // From here on "mem" is an unknown scheme again, which the second openUrl shows.
        Media::UrlOpener::install(new Media::UrlOpener);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^UrlOpener: unhandled url scheme"));
        QVERIFY(!Media::openUrl(QUrl("mem:abc")));
    }
};

RIZIVE_TEST(UrlOpenerTest)
#include "UrlOpenerTest.moc"
