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

// Clips of other writers in a folder on the Local page of the real program: a 16:9 DVD program
// stream from mpeg2enc and mplex and a 16:9 transport stream from ffmpeg, both of 720x576 pixels,
// read "16:9" in the details view once they are scanned; a program stream cut by mpgtx and Motion JPEG
// in mjpegtools' AVI are listed with their codecs; and the listing logs no warning.
class ClipShapeSessionTest : public AppTest::SessionTest
{
    Q_OBJECT

private:
    Testing::AccessibleTree& tree() const { return m_program->tree(); }

    // The details view's rows once every clip is scanned, "name=value" of the column, sorted.
    QStringList detailRows(const QString& column, const QStringList& expected)
    {
        const Testing::AccessibleObject table = m_program->waitForTable({QStringLiteral("Name"), column});
        if (table.isNull())
            return {};
        const int nameColumn = m_program->columnOf(table, QStringLiteral("Name"));
        QStringList rows;
        AppTest::waitFor(
            [&] {
                rows.clear();
                for (int row = 0; row < tree().rowCount(table) && row < 20; ++row)
                    rows.append(tree().name(tree().cell(table, row, nameColumn)) + QLatin1Char('=')
                                + m_program->cellText(table, row, column));
                rows.sort();
                return rows == expected;
            },
            60000);
        return rows;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
        QVERIFY(startSession());
        const QString folder = m_session->filePath(QStringLiteral("clips"));
        QVERIFY(QDir().mkpath(folder));
        for (const char* name :
             {"mplex-dvd-wide.mpg", "mpeg2-wide.ts", "mpgtx-cut-4s-100k.mpg", "yuv2lav-lavaddwav.avi"})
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
        QStringList rows = detailRows(QStringLiteral("Aspect Ratio"),
                                      {QStringLiteral("mpeg2-wide=16:9"), QStringLiteral("mpgtx-cut-4s-100k=4:3"),
                                       QStringLiteral("mplex-dvd-wide=16:9"), QStringLiteral("yuv2lav-lavaddwav=4:3")});
        m_program->screenshot(QStringLiteral("clip-shapes"));
        rows = rows.filter(QStringLiteral("wide="));
        QCOMPARE(rows, (QStringList{QStringLiteral("mpeg2-wide=16:9"), QStringLiteral("mplex-dvd-wide=16:9")}));
    }

    // The cut program stream is listed as a clip (its scan opened it) and the Motion JPEG AVI shows
    // its codec as QuickTime's Motion JPEG does, in the Codec column of the same view.
    void otherWritersListWithTheirCodecs()
    {
        const QStringList expected{QStringLiteral("mpeg2-wide=MPEG2"), QStringLiteral("mpgtx-cut-4s-100k=MPEG2"),
                                   QStringLiteral("mplex-dvd-wide=MPEG2"), QStringLiteral("yuv2lav-lavaddwav=MJPG")};
        const QStringList rows = detailRows(QStringLiteral("Codec"), expected);
        m_program->screenshot(QStringLiteral("clip-codecs"));
        QCOMPARE(rows, expected);
    }

    // Listing and scanning the folder's files logged no warning: nothing is wrong with any of them.
    void listingLogsNoWarning()
    {
        const QStringList warnings = AppTest::ProgramSession::warningLines(m_session->logLines());
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }
};

RIZIVE_TEST(ClipShapeSessionTest)
RIZIVE_TEST_OWN_NETWORK(ClipShapeSessionTest)
#include "ClipShapeSessionTest.moc"
