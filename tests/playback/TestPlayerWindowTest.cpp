// The test window (testing/player) on the demo library: a clip, the audio-only clip and the demo sequence
// play through the preview switch and answer the playback keys, each sent with QTest inside the window.
#include "PlaybackTestSupport.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QLatin1Char>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

namespace TestPlayerWindowTests {

// What the window says of its current source.
struct Shown
{
    QString state;
    double speed = 0;
    // "hh:mm:ss:ff" read as frames at `base` a second; -1 without a time.
    qint64 frames = -1;
};

// The window as a process, driven over its standard input.
class WindowProcess
{
public:
    explicit WindowProcess(const QString& cacheHome)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), cacheHome);
        // Each message says its kind: a warning is told from the rest.
        environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{type} %{message}"));
        m_process.setProcessEnvironment(environment);
        // Warnings (the audio preview's answers) stay apart from the replies.
        m_process.setReadChannel(QProcess::StandardOutput);
    }
    ~WindowProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.write("quit\n");
            if (!m_process.waitForFinished(20000))
                m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool start(const QString& item)
    {
        m_process.start(QStringLiteral(RIZIVE_TEST_PLAYER),
                        {QStringLiteral("--demo"), item, QStringLiteral("--commands"), QStringLiteral("--nogl")});
        // The demo library is made on first use: a minute or more on a loaded machine.
        return m_process.waitForStarted(20000) && nextLine(240000) == QLatin1String("ready");
    }
    QString ask(const QString& line)
    {
        m_process.write(line.toUtf8() + '\n');
        return nextLine(30000);
    }
    Shown shown(int base)
    {
        Shown result;
        const QStringList fields = ask(QStringLiteral("state")).split(QLatin1Char(' '));
        if (fields.size() != 6 || fields.at(0) != QLatin1String("state"))
            return result;
        result.state = fields.at(1);
        result.speed = fields.at(3).toDouble();
        const QStringList parts = fields.at(5).split(QRegularExpression(QStringLiteral("[:;.]")));
        if (parts.size() == 4)
            result.frames
                = ((parts.at(0).toLongLong() * 60 + parts.at(1).toLongLong()) * 60 + parts.at(2).toLongLong()) * base
                + parts.at(3).toLongLong();
        return result;
    }
    QString errors() { return QString::fromUtf8(m_errors += m_process.readAllStandardError()); }
    QString finish()
    {
        m_process.write("quit\n");
        m_process.waitForFinished(30000);
        return errors();
    }

private:
    QString nextLine(int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (!m_process.canReadLine()) {
            m_errors += m_process.readAllStandardError();
            if (m_process.state() == QProcess::NotRunning || timer.elapsed() > timeoutMs)
                return {};
            m_process.waitForReadyRead(100);
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }

    QProcess m_process;
    QByteArray m_errors;
};

class TestPlayerWindowTest : public QObject
{
    Q_OBJECT

private:
    Testing::TemporaryFolder m_folder;

private slots:
    void initTestCase() { PlaybackTestSupport::useOpenAlNullDriver(m_folder.path()); }

    // Space plays and stops, the arrows step a frame, L jogs forward faster, K stops, J jogs backwards.
    // The audio preview has no stepping or jogging: the keys reach it and it says so.
    void keys_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("base");
        QTest::addColumn<bool>("steps");
        QTest::newRow("clip") << "clip" << 25 << true;
        QTest::newRow("audio-only clip") << "audio" << 100 << false;
        QTest::newRow("sequence") << "sequence" << 25 << true;
    }
    void keys()
    {
        QFETCH(QString, item);
        QFETCH(int, base);
        QFETCH(bool, steps);
        WindowProcess window(m_folder.filePath(QStringLiteral("cache-") + item));
        QVERIFY2(window.start(item), qPrintable(window.errors()));
        QTRY_COMPARE_WITH_TIMEOUT(window.shown(base).state, QStringLiteral("Stopped"), 30000);
        const qint64 start = window.shown(base).frames;
        QVERIFY(start >= 0);

        // Space: playing, and the time moves on.
        QCOMPARE(window.ask(QStringLiteral("key Space")), QStringLiteral("sent Space"));
        QTRY_COMPARE_WITH_TIMEOUT(window.shown(base).state, QStringLiteral("Playing"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(window.shown(base).frames > start + 5, 20000);
        // Space again: stopped where it was.
        window.ask(QStringLiteral("key Space"));
        QTRY_COMPARE_WITH_TIMEOUT(window.shown(base).state, QStringLiteral("Stopped"), 20000);
        // A sequence shows its last pictures a few frames after it stops: wait until the shown frame
        // stays put before stepping from it.
        qint64 at = window.shown(base).frames;
        for (int settled = 0, rounds = 0; settled < 4 && rounds < 200; ++rounds) {
            QTest::qWait(250);
            const qint64 now = window.shown(base).frames;
            settled = now == at ? settled + 1 : 0;
            at = now;
        }

        window.ask(QStringLiteral("key Right"));
        if (steps) {
            QTRY_COMPARE_WITH_TIMEOUT(window.shown(base).frames, at + 1, 20000);
            window.ask(QStringLiteral("key Left"));
            QTRY_COMPARE_WITH_TIMEOUT(window.shown(base).frames, at, 20000);
            window.ask(QStringLiteral("key Shift+Right"));
            QTRY_COMPARE_WITH_TIMEOUT(window.shown(base).frames, at + 12, 20000);
            at += 12;
            // L: forward at normal speed, then twice as fast.
            window.ask(QStringLiteral("key L"));
            QTRY_COMPARE_WITH_TIMEOUT(window.shown(base).speed, 1.0, 20000);
            QTRY_VERIFY_WITH_TIMEOUT(window.shown(base).frames > at, 20000);
            window.ask(QStringLiteral("key L"));
            QTRY_COMPARE_WITH_TIMEOUT(window.shown(base).speed, 2.0, 20000);
            QCOMPARE(window.shown(base).state, QStringLiteral("FastForwarding"));
            window.ask(QStringLiteral("key K"));
            QTRY_COMPARE_WITH_TIMEOUT(window.shown(base).state, QStringLiteral("Stopped"), 20000);
            QTRY_VERIFY_WITH_TIMEOUT((at = window.shown(base).frames) == window.shown(base).frames, 20000);
            // J: backwards.
            window.ask(QStringLiteral("key J"));
            QTRY_COMPARE_WITH_TIMEOUT(window.shown(base).speed, -1.0, 20000);
            QTRY_VERIFY_WITH_TIMEOUT(window.shown(base).frames < at, 20000);
            QCOMPARE(window.shown(base).state, QStringLiteral("Rewinding"));
            window.ask(QStringLiteral("key K"));
            QTRY_COMPARE_WITH_TIMEOUT(window.shown(base).state, QStringLiteral("Stopped"), 20000);
            QCOMPARE(window.shown(base).speed, 0.0);
        } else {
            window.ask(QStringLiteral("key Left"));
            window.ask(QStringLiteral("key L"));
            window.ask(QStringLiteral("key J"));
            QCOMPARE(window.shown(base).frames, at);
            QTRY_VERIFY_WITH_TIMEOUT(window.errors().contains(QLatin1String("TODO AudioPreview::shuttle")), 20000);
            QVERIFY(window.errors().contains(QLatin1String("TODO AudioPreview::framesForward")));
            QVERIFY(window.errors().contains(QLatin1String("TODO AudioPreview::framesBack")));
            // K stops the sound that Space started again.
            window.ask(QStringLiteral("key Space"));
            QTRY_COMPARE_WITH_TIMEOUT(window.shown(base).state, QStringLiteral("Playing"), 20000);
            window.ask(QStringLiteral("key K"));
            QTRY_COMPARE_WITH_TIMEOUT(window.shown(base).state, QStringLiteral("Stopped"), 20000);
        }
        const QString errors = window.finish();
        QVERIFY2(!errors.contains(QLatin1String("cannot play")), qPrintable(errors));
    }
    // End shows the last frame; played from shortly before it, the clip stops there by itself, and
    // nothing is warned meanwhile. The demo clip has 200 frames from 10:00:00:00, the sequence 275 from 0.
    void playsToTheEnd_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<qint64>("last");
        QTest::newRow("clip") << "clip" << qint64((10 * 3600) * 25 + 199);
        QTest::newRow("sequence") << "sequence" << qint64(274);
    }
    void playsToTheEnd()
    {
        QFETCH(QString, item);
        QFETCH(qint64, last);
        WindowProcess window(m_folder.filePath(QStringLiteral("cache-end-") + item));
        QVERIFY2(window.start(item), qPrintable(window.errors()));
        QTRY_COMPARE_WITH_TIMEOUT(window.shown(25).state, QStringLiteral("Stopped"), 30000);
        const int before = window.errors().size();
        window.ask(QStringLiteral("key End"));
        QTRY_COMPARE_WITH_TIMEOUT(window.shown(25).frames, last, 20000);
        window.ask(QStringLiteral("key Shift+Left"));
        QTRY_COMPARE_WITH_TIMEOUT(window.shown(25).frames, last - 12, 20000);
        window.ask(QStringLiteral("key Space"));
        QTRY_COMPARE_WITH_TIMEOUT(window.shown(25).frames, last, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(window.shown(25).state, QStringLiteral("Stopped"), 20000);
        QCOMPARE(window.shown(25).speed, 0.0);
        // A seek past the end is refused: the picture stays on the last frame.
        window.ask(QStringLiteral("key Right"));
        QTRY_COMPARE_WITH_TIMEOUT(window.shown(25).frames, last, 20000);
        const QStringList warned = window.errors()
                                       .mid(before)
                                       .split(QLatin1Char('\n'))
                                       .filter(QRegularExpression(QStringLiteral("^(warning|critical) ")));
        QVERIFY2(warned.isEmpty(), qPrintable(warned.join(QLatin1Char('\n'))));
    }
};

} // namespace TestPlayerWindowTests

using TestPlayerWindowTests::TestPlayerWindowTest;
RIZIVE_TEST(TestPlayerWindowTest)
#include "TestPlayerWindowTest.moc"
