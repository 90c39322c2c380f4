/*
 * Renders the process-wide splash widget into images and checks it by pixels: regions are compared
 * with and without a text, a colour is looked for in the error band, and progress ticks are
 * counted by sampling. The cases share one instance, so texts, messages and errors set in one case
 * are still there in the next unless it clears them. The case that calls finish has to stay last,
 * because instance() gives null from then on.
 */
#include "widgets/splash/SplashScreen.h"

#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QSize>
#include <QtGui/QPainter>
#include <QtTest/QTest>

namespace SplashScreenTests {

// The splash as drawn.
QImage splashPicture(SplashScreen& splash)
{
    // A new QImage has undefined pixels, so the fill gives two renders the same ground wherever
    // the splash paints nothing.
    QImage image(splash.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    splash.render(&image);
    return image;
}

// Samples one pixel per tick on row 337, at x = 20, 22 and so on up to 20 + 2 * 99 = 218. The
// colour must match exactly, so a blended edge pixel would not count.
int splashTicksInColour(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int i = 0; i < 100; ++i)
        count += QColor(image.pixel(20 + 2 * i, 337)) == colour;
    return count;
}

// The splash screen is one per process and gone for good after finish: the cases run in order.
class SplashScreenTest : public QObject
{
    Q_OBJECT

private:
    const QColor done = QColor(247, 112, 0);
    const QColor pending = QColor(215, 74, 0);

private slots:
    void pictureAndTexts()
    {
        SplashScreen* splash = SplashScreen::instance();
        QVERIFY(splash);
        QCOMPARE(SplashScreen::instance(), splash);
        QCOMPARE(splash->size(), QSize(500, 385));
        // Blanking both texts first gives a picture to compare against; the texts must then change
        // the area from (25, 5) to (124, 64).
        splash->setVersion(QString());
        splash->setBuild(QString());
        const QImage plain = splashPicture(*splash);
        splash->setVersion(QStringLiteral("2023.1"));
        splash->setBuild(QStringLiteral("20261214.1200.abc"));
        const QImage texts = splashPicture(*splash);
        QVERIFY(plain.copy(25, 5, 100, 60) != texts.copy(25, 5, 100, 60));
    }

    // An empty stamp means the release text must draw nothing. Of these rows, only lower-case
    // "release", bare or in quotes, does that; "Release" is stamped as it stands.
    void releaseStamp_data()
    {
        QTest::addColumn<QString>("release");
        QTest::addColumn<QString>("stamp");
        QTest::newRow("release") << QStringLiteral("release") << QString();
        QTest::newRow("quoted release") << QStringLiteral("\"release\"") << QString();
        QTest::newRow("development") << QStringLiteral("Development Build") << QStringLiteral("Development Build");
        QTest::newRow("Release is not release") << QStringLiteral("Release") << QStringLiteral("Release");
    }
    void releaseStamp()
    {
        QFETCH(QString, release);
        QFETCH(QString, stamp);
        SplashScreen* splash = SplashScreen::instance();
        splash->setRelease(QString());
        const QImage without = splashPicture(*splash);
        splash->setRelease(release);
        QCOMPARE(splash->releaseText(), stamp);
        const QImage with = splashPicture(*splash);
        // The stamp crosses the centre.
        QCOMPARE(with.copy(150, 130, 200, 120) != without.copy(150, 130, 200, 120), !stamp.isEmpty());
        splash->setRelease(QString());
    }

    void messagesAndErrors()
    {
        SplashScreen* splash = SplashScreen::instance();
        splash->setMessage(QStringLiteral("Initializing Database connections..."));
        splash->setMessage(QStringLiteral("Initializing Playback libraries..."));
        QCOMPARE(splash->messages().size(), 2);
        splash->addError(QStringLiteral("Failed to set locale to 'xx'"));
        splash->addError(QStringLiteral("Failed to set text codec to 'yy'"));
        QCOMPARE(splash->errors().size(), 2);
        const QImage image = splashPicture(*splash);
        // The tick colours also have red above 200 and green below 120, but their sampled row 337
        // lies above this band of rows 366 to 384.
        bool red = false;
        for (int x = 20; x < 480 && !red; ++x)
            for (int y = 366; y < 385 && !red; ++y)
                red = QColor(image.pixel(x, y)).red() > 200 && QColor(image.pixel(x, y)).green() < 120;
        QVERIFY(red);
    }

    void progress_data()
    {
        QTest::addColumn<int>("expectedMs");
        QTest::addColumn<int>("waitMs");
        QTest::addColumn<int>("lit");
        // One tick is lit even at no progress, so a lit count of 1 goes with progress() == 0.
        QTest::newRow("no expected time: one tick") << 0 << 50 << 1;
        QTest::newRow("past the expected time: all") << 20 << 60 << 100;
        QTest::newRow("not started long enough") << 1000000 << 0 << 1;
    }
    void progress()
    {
        QFETCH(int, expectedMs);
        QFETCH(int, waitMs);
        QFETCH(int, lit);
        SplashScreen* splash = SplashScreen::instance();
        splash->setExpectedLaunchTime(expectedMs);
        splash->start();
        QTest::qWait(waitMs);
        const QImage image = splashPicture(*splash);
        QCOMPARE(splashTicksInColour(image, done), lit);
        QCOMPARE(splashTicksInColour(image, pending), 100 - lit);
        QCOMPARE(splash->progress(), lit == 100 ? 100 : 0);
    }

    // The screenshot lands as "splash.png" in the working folder, at the splash's size.
    void screenShot()
    {
        SplashScreen* splash = SplashScreen::instance();
        splash->setVersion(QStringLiteral("2023.1"));
        splash->setBuild(QStringLiteral("20261214.131500.w41"));
        splash->setRelease(QStringLiteral("Development Build"));
        splash->setExpectedLaunchTime(3000);
        splash->start();
        QTest::qWait(1200);
        Testing::TemporaryFolder folder;
        const QString before = QDir::currentPath();
        // The working folder is process-wide, so it is put back before the comparison, which
        // returns from the slot on failure.
        QDir::setCurrent(folder.path());
        splash->getScreenShot();
        QDir::setCurrent(before);
        const QImage shot(folder.filePath(QStringLiteral("splash.png")));
        QCOMPARE(shot.size(), QSize(500, 385));
        const QString keep = qEnvironmentVariable("RIZIVE_SPLASH_SHOT");
        if (!keep.isEmpty())
            shot.save(keep);
        splash->setRelease(QString());
    }

    void finish()
    {
        SplashScreen* splash = SplashScreen::instance();
        // QPointer turns null when the object is destroyed. QTRY_VERIFY runs the event loop while
        // it waits, so a deferred deletion passes too.
        QPointer<SplashScreen> guard(splash);
        splash->setExpectedLaunchTime(10000);
        splash->start();
        QTest::qWait(120);
        SplashScreen::finish();
        QVERIFY(SplashScreen::launchTime() >= 120);
        QVERIFY(!SplashScreen::instance());
        QTRY_VERIFY(guard.isNull());
        const int launch = SplashScreen::launchTime();
        // A second finish must neither bring the instance back nor change the recorded launch
        // time.
        SplashScreen::finish();
        QCOMPARE(SplashScreen::launchTime(), launch);
        QVERIFY(!SplashScreen::instance());
    }
};

} // namespace SplashScreenTests

using SplashScreenTests::SplashScreenTest;
RIZIVE_TEST(SplashScreenTest)
#include "SplashScreenTest.moc"
