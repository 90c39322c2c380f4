#include "AccessibleProgram.h"
#include "ProgramSession.h"
#include "SessionTest.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QLatin1Char>
#include <QtCore/QSettings>
#include <QtCore/QStringList>
#include <QtTest/QTest>

#include <memory>

// The shape of MPEG clips in a folder on the Local page of the real program: a 16:9 DVD program
// stream from mpeg2enc and mplex and a 16:9 transport stream from ffmpeg, both of 720x576 pixels,
// read "16:9" in the details view once they are scanned.
class ClipShapeSessionTest : public AppTest::SessionTest
{
    Q_OBJECT

private:
    Testing::AccessibleTree& tree() const { return m_program->tree(); }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
        QVERIFY(startSession());
        const QString folder = m_session->filePath(QStringLiteral("clips"));
        QVERIFY(QDir().mkpath(folder));
        for (const char* name : {"mplex-dvd-wide.mpg", "mpeg2-wide.ts"})
            QVERIFY(QFile::copy(Testing::MediaFixtures::path(QLatin1String(name)),
                                folder + QLatin1Char('/') + QLatin1String(name)));
        // The Local page opens on the folder it showed last.
        QSettings settings(m_session->environment().value(QStringLiteral("XDG_CONFIG_HOME"))
                               + QStringLiteral("/Corvanel/Rizive.ini"),
                           QSettings::IniFormat);
        settings.setValue(QStringLiteral("mediabrowser/currentdirectory"), folder);
        settings.sync();
        QVERIFY(startBus() && startProgramOnBus());
    }

    // As a user looks: the folder opened in the folder tree, its clips in the details view, where
    // the Aspect Ratio column gives each clip's shape once it is scanned.
    void wideClipsReadWide()
    {
        QVERIFY(m_program->keys({QStringLiteral("alt+f")}));
        QVERIFY(m_program->choosePage(QStringLiteral("Local")));
        QVERIFY(m_program->click(m_program->waitForRow(QStringLiteral("clips")), 2));
        const Testing::AccessibleObject details
            = m_program->waitForControl(QStringLiteral("radio button"), QStringLiteral("Details view"));
        QVERIFY(!details.isNull());
        QVERIFY(m_program->click(tree().extents(details)));
        const Testing::AccessibleObject table
            = m_program->waitForTable({QStringLiteral("Name"), QStringLiteral("Aspect Ratio")});
        QVERIFY(!table.isNull());
        const int nameColumn = m_program->columnOf(table, QStringLiteral("Name"));
        QVERIFY(nameColumn >= 0);
        QStringList rows;
        const bool wide = AppTest::waitFor(
            [&] {
                rows.clear();
                for (int row = 0; row < tree().rowCount(table) && row < 20; ++row)
                    rows.append(tree().name(tree().cell(table, row, nameColumn)) + QLatin1Char('=')
                                + m_program->cellText(table, row, QStringLiteral("Aspect Ratio")));
                rows.sort();
                return rows == QStringList{QStringLiteral("mpeg2-wide=16:9"), QStringLiteral("mplex-dvd-wide=16:9")};
            },
            60000);
        m_program->screenshot(QStringLiteral("clip-shapes"));
        QVERIFY2(wide, qPrintable(rows.join(QStringLiteral(", "))));
    }
};

RIZIVE_TEST(ClipShapeSessionTest)
RIZIVE_TEST_OWN_NETWORK(ClipShapeSessionTest)
#include "ClipShapeSessionTest.moc"
