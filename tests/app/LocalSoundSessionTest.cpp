#include "AccessibleProgram.h"
#include "ProgramSession.h"
#include "SessionTest.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonObject>
#include <QtCore/QLatin1Char>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QSettings>
#include <QtCore/QStringList>
#include <QtTest/QTest>

namespace LocalSoundSessionTesting {

// Files of sound alone by two writers (sox's AIFF and WAV also under the suffix ".snd"), named on the Local page by
// their names without the suffix.
const QStringList soundFiles{QStringLiteral("s16.wav"), QStringLiteral("sox-tone.aiff"), QStringLiteral("sox-aiff.snd"),
                             QStringLiteral("sox-wav.snd")};
const QString noSoundTime = QStringLiteral("--:--:--:--");

} // namespace LocalSoundSessionTesting

// A folder on the Local page of the real program that holds files of sound alone, from ffmpeg and
// sox, and a file named as a movie that no reader can read: the sound files are listed as clips, as
// long as ffprobe says they are, and play; the unreadable one is named under the list with why.
class LocalSoundSessionTest : public AppTest::SessionTest
{
    Q_OBJECT

private:
    Testing::AccessibleTree& tree() const { return m_program->tree(); }
    QString m_folder;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folderWith(LocalSoundSessionTesting::soundFiles, &error).isEmpty(),
                 qPrintable(error));
        QVERIFY(startSession());
        m_folder = m_session->filePath(QStringLiteral("sounds"));
        QVERIFY(QDir().mkpath(m_folder));
        for (const QString& name : LocalSoundSessionTesting::soundFiles)
            QVERIFY(QFile::copy(Testing::MediaFixtures::path(name), m_folder + QLatin1Char('/') + name));
        QFile broken(m_folder + QStringLiteral("/broken.mov"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write(QByteArray(4096, 'x'));
        broken.close();
        // The Local page opens on the folder it showed last.
        QSettings settings(m_session->environment().value(QStringLiteral("XDG_CONFIG_HOME"))
                               + QStringLiteral("/Corvanel/Rizive.ini"),
                           QSettings::IniFormat);
        settings.setValue(QStringLiteral("mediabrowser/currentdirectory"), m_folder);
        settings.sync();
        QVERIFY(startBus());
        m_session->setNoSoundDevice();
        QVERIFY(startProgramOnBus());
    }

    // As a user looks: the folder in the details view lists each sound file with its duration, and
    // the pane says which file it left out and why.
    void soundFilesListedAndTheUnreadableNamed()
    {
        QVERIFY(m_program->keys({QStringLiteral("alt+f")}));
        QVERIFY(m_program->choosePage(QStringLiteral("Local")));
        QVERIFY(m_program->click(m_program->waitForRow(QStringLiteral("sounds")), 2));
        const Testing::AccessibleObject details
            = m_program->waitForControl(QStringLiteral("radio button"), QStringLiteral("Details view"));
        QVERIFY(!details.isNull());
        QVERIFY(m_program->click(tree().extents(details)));
        const Testing::AccessibleObject table
            = m_program->waitForTable({QStringLiteral("Name"), QStringLiteral("Duration")});
        QVERIFY(!table.isNull());
        const int nameColumn = m_program->columnOf(table, QStringLiteral("Name"));
        QVERIFY(nameColumn >= 0);
        // Each file lasts as many hundredths of a second as ffprobe counts whole ones in its samples.
        QStringList expected;
        for (const QString& name : LocalSoundSessionTesting::soundFiles) {
            const QJsonObject sound = Testing::MediaFixtures::probeStream(m_folder + QLatin1Char('/') + name);
            const qint64 samples = qint64(sound.value(QStringLiteral("duration_ts")).toDouble());
            const int rate = sound.value(QStringLiteral("sample_rate")).toString().toInt();
            QVERIFY(samples > 0 && rate > 0);
            const qint64 hundredths = samples * 100 / rate;
            expected.append(QStringLiteral("%1=00:00:%2:%3")
                                .arg(QFileInfo(name).completeBaseName())
                                .arg(hundredths / 100, 2, 10, QLatin1Char('0'))
                                .arg(hundredths % 100, 2, 10, QLatin1Char('0')));
        }
        expected.sort();
        QStringList rows;
        const bool listed = AppTest::waitFor(
            [&] {
                rows.clear();
                for (int row = 0; row < tree().rowCount(table) && row < 20; ++row)
                    rows.append(tree().name(tree().cell(table, row, nameColumn)) + QLatin1Char('=')
                                + m_program->cellText(table, row, QStringLiteral("Duration")));
                rows.sort();
                return rows == expected;
            },
            60000);
        m_program->screenshot(QStringLiteral("local-sounds"));
        QVERIFY2(listed, qPrintable(rows.join(QStringLiteral(", "))));

        const Testing::AccessibleObject notice = m_program->waitForObject(
            QStringLiteral("label"), QRegularExpression(QStringLiteral("^broken\\.mov ")), 30000);
        QVERIFY2(!notice.isNull(), qPrintable(m_program->describe(m_program->program())));
        QCOMPARE(tree().name(notice),
                 QStringLiteral("broken.mov is not listed: it holds no pictures or sound this program can read."));
    }

    // Opened, a file of sound alone plays: its position runs from the start on (on the clock, as
    // this machine has no sound device).
    void soundFilePlays()
    {
        QVERIFY(m_program->click(m_program->waitForRow(QStringLiteral("s16")), 2));
        const Testing::AccessibleObject play
            = m_program->waitForControl(QStringLiteral("push button"), QStringLiteral("Play"));
        const Testing::AccessibleObject strip = m_program->waitForTimeStrip();
        QVERIFY(!play.isNull() && !strip.isNull());
        QVERIFY(
            m_program->click(m_program->waitForControl(QStringLiteral("push button"), QStringLiteral("Go to start"))));
        QVERIFY(m_program->keys({QStringLiteral("space")}));
        QVERIFY2(m_program->waitForState(play, QStringLiteral("pressed"), true, 5000),
                 qPrintable(AppTest::ProgramSession::warningLines(m_session->logLines()).join(QLatin1Char('\n'))));
        QStringList shown;
        AppTest::waitFor(
            [&] {
                const QString current = m_program->stripTime(strip, QStringLiteral("Current"));
                if (shown.isEmpty() || shown.last() != current)
                    shown.append(current);
                return !m_program->states(play).contains(QStringLiteral("pressed"));
            },
            20000);
        m_program->screenshot(QStringLiteral("local-sound-played"));
        const QSet<QString> times(shown.begin(), shown.end());
        QVERIFY2(times.size() >= 3 && !times.contains(LocalSoundSessionTesting::noSoundTime),
                 qPrintable(shown.join(QLatin1Char(','))));
        QCOMPARE(m_program->stripTime(strip, QStringLiteral("Current")),
                 m_program->stripTime(strip, QStringLiteral("Out")));
    }

    void quitsNormally() { QVERIFY(m_session->stopProgram()); }
};

RIZIVE_TEST(LocalSoundSessionTest)
RIZIVE_TEST_OWN_NETWORK(LocalSoundSessionTest)
#include "LocalSoundSessionTest.moc"
