#include "AccessibleProgram.h"
#include "ProgramSession.h"
#include "SessionTest.h"
#include "records/base/ResourceLocation.h"
#include "testing/TestRegistry.h"

#include <QtCore/QFile>
#include <QtCore/QJsonObject>
#include <QtCore/QLatin1Char>
#include <QtCore/QMap>
#include <QtCore/QProcessEnvironment>
#include <QtGui/QImage>
#include <QtTest/QTest>

#include <memory>

namespace EntryPictureSessionTesting {

// The mean of the pixels' grey, 0 to 255.
int meanGrey(const QImage& picture)
{
    qint64 sum = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            sum += qGray(picture.pixel(x, y));
    const qint64 count = qint64(picture.width()) * picture.height();
    return count > 0 ? int(sum / count) : 0;
}

} // namespace EntryPictureSessionTesting

using namespace EntryPictureSessionTesting;

// The picture of a log entry set in the real program, against the local stand-in cluster on a machine
// without a sound device, well into a demo clip and inside a group of pictures: the picture the files
// service keeps is the frame at the entry's in point as ffmpeg decodes it from the clip's file, not a
// black one.
class EntryPictureSessionTest : public AppTest::SessionTest
{
    Q_OBJECT

private:
    QMap<int, QJsonObject> storedEntries() const
    {
        return m_session->storedObjects(QStringLiteral("/log_entries"), 40);
    }

    // The frame of the clip's file as ffmpeg decodes it, scaled to the size; null when ffmpeg failed.
    QImage decodedFrame(const QString& clip, int frame, const QSize& size) const
    {
        const QString path = m_session->filePath(QStringLiteral("decoded.png"));
        QFile::remove(path);
        const QString file = m_session->filePath(QStringLiteral("cluster/library/media/%1.mov").arg(clip));
        const QString filter
            = QStringLiteral("select=eq(n\\,%1),scale=%2:%3").arg(frame).arg(size.width()).arg(size.height());
        if (AppTest::runTool(QStringLiteral("ffmpeg"),
                             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"),
                              file, QStringLiteral("-vf"), filter, QStringLiteral("-frames:v"), QStringLiteral("1"),
                              path},
                             m_session->environment())
            != 0)
            return QImage();
        return QImage(path).convertToFormat(QImage::Format_RGB32);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startSession());
        QVERIFY(startBus());
        // A machine without a sound device, as the afternoon's.
        m_session->setNoSoundDevice();
        // The window's routing steps, in its log: opening a clip is waited for there.
        QVERIFY(startProgramOnBus(QStringLiteral("browser.shell.window.debug=true")));
    }

    // The roads to a frame well inside a group of pictures: stepped to 10:00:07:18 (193 frames in:
    // sixteen steps of twelve frames and one of one), F9 once the time shows it or with the steps at once;
    // and played, then paused, with F9 on the frame it paused at.
    void entryPictureIsTheFrame_data()
    {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QString>("road");
        QTest::newRow("stepped, then logged") << QStringLiteral("demo-clip-01") << QStringLiteral("shown");
        QTest::newRow("stepped and logged at once") << QStringLiteral("demo-clip-03") << QStringLiteral("at once");
        QTest::newRow("played, paused, logged") << QStringLiteral("demo-clip-01") << QStringLiteral("paused");
        QTest::newRow("typed, logged at once") << QStringLiteral("demo-clip-03") << QStringLiteral("typed");
        QTest::newRow("logged at the start, stepped, logged again")
            << QStringLiteral("demo-clip-01") << QStringLiteral("moved");
    }
    void entryPictureIsTheFrame()
    {
        QFETCH(QString, clip);
        QFETCH(QString, road);
        QVERIFY(m_program->openDemoClip(clip));
        // The logging pane in place of the browser.
        QVERIFY(m_program->keys({QStringLiteral("F8")}));
        m_program->waitForTable({QStringLiteral("No."), QStringLiteral("Name"), QStringLiteral("In")}, 20000);
        const Testing::AccessibleObject strip = m_program->waitForTimeStrip();
        QVERIFY(!strip.isNull());
        const QMap<int, QJsonObject> before = storedEntries();
        QString current;
        const auto currentReaches = [&](const QString& time, bool exactly) {
            return AppTest::waitFor(
                [&] {
                    current = m_program->stripTime(strip, QStringLiteral("Current"));
                    return exactly ? current == time : current >= time;
                },
                20000);
        };
        if (road == QLatin1String("paused")) {
            // Short of the frame the other rows logged on this clip.
            QVERIFY(m_program->keys({QStringLiteral("Home"), QStringLiteral("space")}));
            QVERIFY2(currentReaches(QStringLiteral("10:00:06:00"), false), qPrintable(current));
            QVERIFY(m_program->keys({QStringLiteral("space")}));
            QTest::qWait(1000);
            QVERIFY(m_program->keys({QStringLiteral("F9")}));
        } else if (road == QLatin1String("typed")) {
            // A time typed into the current time's field, a far seek from where the clip shows, and F9 straight
            // after Return. The current time is the last of the strip's four times, evenly spaced about its
            // middle.
            const QRect place = m_program->tree().extents(strip);
            QVERIFY(m_program->click(
                QRect(place.center().x() + place.width() * 29 / 100 - 2, place.center().y() + 4, 4, 4)));
            QTest::qWait(500);
            QVERIFY(
                m_program->keys({QStringLiteral("Home"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"),
                                 QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("9"), QStringLiteral("0"),
                                 QStringLiteral("5"), QStringLiteral("Return"), QStringLiteral("F9")}));
            QVERIFY2(currentReaches(QStringLiteral("10:00:09:05"), true), qPrintable(current));
        } else if (road == QLatin1String("moved")) {
            // An entry made at the start and still selected: F9 further on moves its in point there, and its
            // picture with it.
            QVERIFY(m_program->click(
                m_program->waitForControl(QStringLiteral("push button"), QStringLiteral("Go to start"))));
            QVERIFY2(currentReaches(QStringLiteral("10:00:00:00"), true), qPrintable(current));
            QVERIFY(m_program->keys({QStringLiteral("F9")}));
            QVERIFY(AppTest::waitFor([&] { return storedEntries().size() > before.size(); }, 30000));
            QStringList steps;
            for (int step = 0; step < 16; ++step)
                steps.append(QStringLiteral("shift+Right"));
            steps.append(QStringLiteral("Right"));
            QVERIFY(m_program->keys(steps));
            QVERIFY2(currentReaches(QStringLiteral("10:00:07:18"), true), qPrintable(current));
            QVERIFY(m_program->keys({QStringLiteral("F9")}));
        } else {
            QStringList steps{QStringLiteral("Home")};
            for (int step = 0; step < 16; ++step)
                steps.append(QStringLiteral("shift+Right"));
            steps.append(QStringLiteral("Right"));
            if (road == QLatin1String("at once"))
                steps.append(QStringLiteral("F9"));
            QVERIFY(m_program->keys(steps));
            QVERIFY2(currentReaches(QStringLiteral("10:00:07:18"), true), qPrintable(current));
            if (road == QLatin1String("shown"))
                QVERIFY(m_program->keys({QStringLiteral("F9")}));
        }
        QJsonObject entry;
        QVERIFY(AppTest::waitFor(
            [&] {
                const QMap<int, QJsonObject> now = storedEntries();
                for (auto it = now.cbegin(); it != now.cend(); ++it)
                    if (!before.contains(it.key()))
                        entry = it.value();
                const QString name = entry.value(QLatin1String("thumbnail")).toString();
                return !name.isEmpty() && name != QLatin1String("_pending_")
                    && (road != QLatin1String("moved")
                        || entry.value(QLatin1String("in_time")).toString().startsWith(QLatin1String("10:00:07:18")));
            },
            30000));
        // The moved entry's picture stored with its time or in the model's next flush, two seconds on.
        if (road == QLatin1String("moved"))
            QTest::qWait(3000);
        const QString in = entry.value(QLatin1String("in_time")).toString().section(QLatin1Char(':'), 0, 3);
        if (road == QLatin1String("typed"))
            QCOMPARE(in, QStringLiteral("10:00:09:05"));
        else if (road != QLatin1String("paused"))
            QCOMPARE(in, QStringLiteral("10:00:07:18"));
        // The demo clips start at 10:00:00:00, at 25 frames a second.
        const int frameNumber
            = in.section(QLatin1Char(':'), 2, 2).toInt() * 25 + in.section(QLatin1Char(':'), 3, 3).toInt();
        const QString url = m_session->filesHost() + QLatin1Char('/')
            + ResourceLocation::filePath(ResourceLocation::Images, entry.value(QLatin1String("thumbnail")).toString());
        const QImage picture = m_session->fetchedPicture(url).convertToFormat(QImage::Format_RGB32);
        QVERIFY2(!picture.isNull(), qPrintable(url));
        const QImage frame = decodedFrame(clip, frameNumber, picture.size());
        QVERIFY(!frame.isNull());
        // Kept beside a failure's screen.
        picture.save(m_session->filePath(QStringLiteral("entry-%1.png").arg(clip)));
        frame.save(m_session->filePath(QStringLiteral("frame-%1.png").arg(clip)));
        QVERIFY2(meanGrey(picture) > 40, qPrintable(QStringLiteral("grey %1, %2").arg(meanGrey(picture)).arg(url)));
        // A proxy's picture is a little softer than the file's. The demo's pictures differ little from one
        // another but for the burnt-in time and a few moving shapes, so the picture is also to be nearer its
        // frame than the frames next to it and some way before it: a wrong frame is as wrong as a black one.
        const double difference = AppTest::meanGreyDifference(picture, frame);
        QVERIFY2(difference < 12, qPrintable(QStringLiteral("differs by %1: %2").arg(difference).arg(url)));
        for (const int other : {frameNumber - 25, frameNumber - 12, frameNumber - 1, frameNumber + 1}) {
            const QImage otherFrame = decodedFrame(clip, other, picture.size());
            QVERIFY(!otherFrame.isNull());
            const double toOther = AppTest::meanGreyDifference(picture, otherFrame);
            QVERIFY2(difference < toOther,
                     qPrintable(QStringLiteral("frame %1 differs by %2, frame %3 by %4: %5")
                                    .arg(frameNumber)
                                    .arg(difference)
                                    .arg(other)
                                    .arg(toOther)
                                    .arg(url)));
        }
        QVERIFY(m_program->keys({QStringLiteral("F6")}));
    }
};

RIZIVE_TEST(EntryPictureSessionTest)
RIZIVE_TEST_OWN_NETWORK(EntryPictureSessionTest)
#include "EntryPictureSessionTest.moc"
