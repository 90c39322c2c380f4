#include "AccessibleProgram.h"
#include "ProgramSession.h"
#include "SessionTest.h"
#include "records/base/ResourceLocation.h"
#include "testing/TestRegistry.h"

#include <QtCore/QFile>
#include <QtCore/QJsonObject>
#include <QtCore/QLatin1Char>
#include <QtCore/QMap>
#include <QtGui/QImage>
#include <QtTest/QTest>

// A jump in the real program's player into a media file of H.264 with intra refresh (libx264's, whose
// recovery points ffmpeg's MOV muxer marks as key frames, one every 50 frames), against the local
// stand-in cluster: the media file opened with Ctrl, a time typed that lies ten frames after such a
// mark, before the refresh has swept the picture, and the frame logged once it shows. The entry's picture, which is
// the picture the player shows, is the frame as ffmpeg decodes it from the file's start, not the
// half-built one decoding from the mark gives.
class JumpPictureSessionTest : public AppTest::SessionTest
{
    Q_OBJECT

private:
    const QString m_clip = QStringLiteral("demo-clip-03");

    QString mediaFile() const
    {
        return m_session->filePath(QStringLiteral("cluster/library/media/%1.mov").arg(m_clip));
    }

    QMap<int, QJsonObject> storedEntries() const
    {
        return m_session->storedObjects(QStringLiteral("/log_entries"), 40);
    }

    // The frame of the media file as ffmpeg decodes it, scaled to the size and converted with BT.709 as
    // the player converts a picture of high definition; null when ffmpeg failed.
    QImage decodedFrame(int frame, const QSize& size) const
    {
        const QString path = m_session->filePath(QStringLiteral("decoded.png"));
        QFile::remove(path);
        const QString filter = QStringLiteral("select=eq(n\\,%1),scale=%2:%3:in_color_matrix=bt709")
                                   .arg(frame)
                                   .arg(size.width())
                                   .arg(size.height());
        if (AppTest::runTool(QStringLiteral("ffmpeg"),
                             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"),
                              mediaFile(), QStringLiteral("-vf"), filter, QStringLiteral("-frames:v"),
                              QStringLiteral("1"), path},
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
        m_session->setNoSoundDevice();
        // The session's copy of the demo clip's media file, coded again with intra refresh: its
        // pictures, sound and timecode as before.
        const QString refreshed = m_session->filePath(QStringLiteral("intra-refresh.mov"));
        QCOMPARE(AppTest::runTool(
                     QStringLiteral("ffmpeg"),
                     {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"),
                      mediaFile(), QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"),
                      QStringLiteral("0:a"), QStringLiteral("-c:a"), QStringLiteral("copy"), QStringLiteral("-c:v"),
                      QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
                      QStringLiteral("-x264-params"), QStringLiteral("intra-refresh=1:keyint=50"), refreshed},
                     m_session->environment()),
                 0);
        QVERIFY(QFile::remove(mediaFile()));
        QVERIFY(QFile::rename(refreshed, mediaFile()));
        // The window's routing steps and the file the player opens, in its log.
        QVERIFY(startProgramOnBus(QStringLiteral("browser.shell.window.debug=true;playback.preview.debug=true")));
    }

    void jumpShowsTheWholePicture()
    {
        // Another clip first: the player takes a clip anew only when it is not the one it shows.
        QVERIFY(m_program->openDemoClip(QStringLiteral("demo-clip-01")));
        // The media file, with Ctrl held over the double-click, let go once the player has its file.
        const int before = m_session->logLines().size();
        const QRect row = m_program->waitForRow(m_clip);
        QVERIFY(!row.isEmpty());
        QCOMPARE(m_session->xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl")}), 0);
        const bool clicked = m_program->click(row, 2);
        const bool opened = clicked
            && AppTest::waitFor(
                                [&] {
                                    const QString lines = m_session->logLines().mid(before).join(QLatin1Char('\n'));
                                    return lines.contains(QStringLiteral(" - local: "))
                                        && lines.contains(m_clip + QStringLiteral(".mov"));
                                },
                                20000);
        QCOMPARE(m_session->xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl")}), 0);
        QVERIFY(clicked);
        QVERIFY2(opened, qPrintable(m_session->logLines().mid(before).join(QLatin1Char('\n'))));

        // The logging pane in place of the browser; the time typed into the current time's field (the
        // last of the strip's four times, evenly spaced about its middle) and logged straight after.
        QVERIFY(m_program->keys({QStringLiteral("F8")}));
        m_program->waitForTable({QStringLiteral("No."), QStringLiteral("Name"), QStringLiteral("In")}, 20000);
        const Testing::AccessibleObject strip = m_program->waitForTimeStrip();
        QVERIFY(!strip.isNull());
        const QMap<int, QJsonObject> entriesBefore = storedEntries();
        const QRect place = m_program->tree().extents(strip);
        QVERIFY(
            m_program->click(QRect(place.center().x() + place.width() * 29 / 100 - 2, place.center().y() + 4, 4, 4)));
        QTest::qWait(500);
        // 10:00:04:10, frame 110: the mark is at frame 100 or so, its refresh whole some 36 frames on.
        QVERIFY(m_program->keys({QStringLiteral("Home"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"),
                                 QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("4"), QStringLiteral("1"),
                                 QStringLiteral("0"), QStringLiteral("Return")}));
        QString current;
        QVERIFY2(AppTest::waitFor(
                     [&] {
                         current = m_program->stripTime(strip, QStringLiteral("Current"));
                         return current == QLatin1String("10:00:04:10");
                     },
                     20000),
                 qPrintable(current));
        // Logged once the player shows the frame, as a user logs what they see.
        QTest::qWait(1000);
        QVERIFY(m_program->keys({QStringLiteral("F9")}));
        QJsonObject entry;
        QVERIFY(AppTest::waitFor(
            [&] {
                const QMap<int, QJsonObject> now = storedEntries();
                for (auto it = now.cbegin(); it != now.cend(); ++it)
                    if (!entriesBefore.contains(it.key()))
                        entry = it.value();
                const QString name = entry.value(QLatin1String("thumbnail")).toString();
                return !name.isEmpty() && name != QLatin1String("_pending_");
            },
            30000));
        QCOMPARE(entry.value(QLatin1String("in_time")).toString().section(QLatin1Char(':'), 0, 3),
                 QStringLiteral("10:00:04:10"));
        const QString url = m_session->filesHost() + QLatin1Char('/')
            + ResourceLocation::filePath(ResourceLocation::Images, entry.value(QLatin1String("thumbnail")).toString());
        const QImage picture = m_session->fetchedPicture(url).convertToFormat(QImage::Format_RGB32);
        QVERIFY2(!picture.isNull(), qPrintable(url));
        const QImage frame = decodedFrame(110, picture.size());
        QVERIFY(!frame.isNull());
        // Kept beside a failure's screen.
        picture.save(m_session->filePath(QStringLiteral("entry-%1.png").arg(m_clip)));
        frame.save(m_session->filePath(QStringLiteral("frame-%1.png").arg(m_clip)));
        // The half-built picture is grey where the refresh has not reached. The pictures differ little
        // from one another but for the burnt-in time and the moving shapes, so the picture is also to be
        // nearer its frame than to the mark's and those next to it.
        const double difference = AppTest::meanGreyDifference(picture, frame);
        QVERIFY2(difference < 6, qPrintable(QStringLiteral("differs by %1: %2").arg(difference).arg(url)));
        for (const int other : {100, 105, 109, 111}) {
            const double toOther = AppTest::meanGreyDifference(picture, decodedFrame(other, picture.size()));
            QVERIFY2(
                difference < toOther,
                qPrintable(
                    QStringLiteral("frame 110 differs by %1, frame %2 by %3").arg(difference).arg(other).arg(toOther)));
        }
        const QStringList warnings = AppTest::ProgramSession::warningLines(m_session->logLines().mid(before));
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }
};

RIZIVE_TEST(JumpPictureSessionTest)
RIZIVE_TEST_OWN_NETWORK(JumpPictureSessionTest)
#include "JumpPictureSessionTest.moc"
