#include "AccessibleProgram.h"
#include "ProgramSession.h"
#include "SessionTest.h"
#include "testing/TestRegistry.h"

#include <QtCore/QFile>
#include <QtCore/QLatin1Char>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtTest/QTest>

#include <algorithm>

// A newcomer's walk through the demo in the real program against the local stand-in cluster, each step
// checked where the stand-in keeps it and on the screen: a poster frame the server does not take is told
// in the "Not saved" box, naming the clip, what it shows and what to do, and the next one is stored; the
// Metadata Update dialog's comment on two clips and its scene on a sound-only clip are stored and found
// again after a restart; entering Ingest leaves a few lines in the log, none of them again and again.
class NewcomerSessionTest : public AppTest::SessionTest
{
    Q_OBJECT

private:
    Testing::AccessibleTree& tree() const { return m_program->tree(); }

    // A column of the clip of the name in the stand-in's database, as text.
    QString storedClipValue(const QString& column, const QString& clip) const
    {
        const QList<QStringList> rows = m_session->clusterRows(
            QStringLiteral("SELECT %1 FROM corvanel.clips c JOIN corvanel.clip_meta_data m ON m.clip_meta_id = "
                           "c.clip_meta_id JOIN corvanel.assets a ON a.asset_id = c.asset_id WHERE m.clipname = ?")
                .arg(column),
            {clip});
        return rows.isEmpty() || rows.constFirst().isEmpty() ? QString() : rows.constFirst().constFirst();
    }

    // Gives the program's main window the keyboard again, as a user's click on it does.
    bool focusMainWindow() const
    {
        return m_session->xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                   QStringLiteral("^QUARN Rizive$"), QStringLiteral("windowfocus"),
                                   QStringLiteral("--sync")})
            == 0;
    }

    // Chooses the demo clips of the names in the asset view (a click, then clicks with Ctrl held) and opens
    // the menu of the last with a right-click.
    bool chooseDemoClips(const QStringList& clips) const
    {
        QList<QRect> rows;
        for (const QString& clip : clips)
            rows.append(m_program->showDemoMediaRow(clip));
        if (rows.isEmpty() || !m_program->click(rows.constFirst())
            || m_session->xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl")}) != 0)
            return false;
        bool chosen = true;
        for (int i = 1; i < rows.size(); ++i)
            chosen = chosen && m_program->click(rows.at(i));
        return m_session->xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl")}) == 0 && chosen
            && m_program->click(rows.constLast(), 1, 3);
    }

    // The Metadata Update dialog on the clips, the text typed into the field of the label, Set and its
    // question answered Set; the dialog's result line, the dialog closed.
    QString updateMetadata(const QStringList& clips, const QString& label, const QString& text)
    {
        if (!chooseDemoClips(clips) || !m_program->chooseMenu({QStringLiteral("Metadata Update...")}))
            return QStringLiteral("no dialog");
        const QString title = QStringLiteral("Metadata Update");
        const Testing::AccessibleObject shown = m_program->waitForWindow(QStringLiteral("dialog"), title);
        if (shown.isNull())
            return QStringLiteral("no dialog");
        const QList<Testing::AccessibleObject> boxes
            = tree().findAll(shown, QStringLiteral("check box"), QStringLiteral("Update ") + label);
        if (boxes.isEmpty())
            return QStringLiteral("no row ") + label;
        const QPoint row = tree().extents(boxes.constFirst()).center();
        QRect field;
        for (const Testing::AccessibleObject& pane : tree().findAll(shown, QStringLiteral("layered pane"))) {
            const QRect place = tree().extents(pane);
            if (place.top() <= row.y() && place.bottom() >= row.y())
                field = place;
        }
        if (field.isEmpty() || !m_program->click(field) || !m_program->type(text)
            || !m_program->keys({QStringLiteral("Tab")}))
            return QStringLiteral("no field ") + label;
        const QList<Testing::AccessibleObject> set
            = tree().findAll(shown, QStringLiteral("push button"), QStringLiteral("Set"));
        if (set.isEmpty() || !m_program->click(set.constFirst()))
            return QStringLiteral("no Set");
        const Testing::AccessibleObject question = m_program->waitForWindow(QString(), QStringLiteral("Metadata Set"));
        const QList<Testing::AccessibleObject> answer
            = tree().findAll(question, QStringLiteral("push button"), QStringLiteral("Set"));
        if (question.isNull() || answer.isEmpty() || !tree().doAction(answer.constFirst(), QStringLiteral("Press")))
            return QStringLiteral("no question");
        QString result;
        AppTest::waitFor(
            [&] {
                for (const Testing::AccessibleObject& each : tree().findAll(shown, QStringLiteral("label"))) {
                    const QString name = tree().name(each);
                    if (name == QLatin1String("Done") || name.startsWith(QLatin1String("The metadata")))
                        result = name;
                }
                return !result.isEmpty();
            },
            30000);
        m_program->screenshot(QStringLiteral("metadata-update-") + label.toLower());
        for (const Testing::AccessibleObject& done :
             tree().findAll(shown, QStringLiteral("push button"), QStringLiteral("Done")))
            tree().doAction(done, QStringLiteral("Press"));
        m_program->waitForWindowGone(QStringLiteral("dialog"), title);
        focusMainWindow();
        return result;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startSession());
        QVERIFY(startBus());
        QVERIFY(startProgramOnBus(QStringLiteral("browser.shell.window.debug=true")));
    }

    // T in the player on a clip while the server takes no pictures: the "Not saved" box names the clip's
    // poster frame and why, and the stored picture stays; once the server takes pictures again, the next
    // T is stored and nothing is told.
    void refusedPosterFrameIsTold()
    {
        const QString clip = QStringLiteral("demo-clip-01");
        const QString kept = storedClipValue(QStringLiteral("a.thumbnail"), clip);
        QVERIFY(m_program->openDemoClip(clip));
        const Testing::AccessibleObject strip = m_program->waitForTimeStrip();
        QVERIFY(!strip.isNull());
        QFile refusing(m_session->filePath(QStringLiteral("cluster/refuse-thumbnails")));
        QVERIFY(refusing.open(QIODevice::WriteOnly));
        refusing.close();
        // The picture, under the time strip, takes the keys.
        const QRect above = tree().extents(strip);
        const QRect picture(above.center().x(), above.bottom() + 150, 1, 1);
        QVERIFY(m_program->click(picture));
        QVERIFY(m_program->keys({QStringLiteral("Right"), QStringLiteral("Right"), QStringLiteral("t")}));
        const Testing::AccessibleObject box = m_program->waitForWindow(QStringLiteral("Not saved"), 20000);
        m_program->screenshot(QStringLiteral("clip-poster-frame-refused"));
        QVERIFY(!box.isNull());
        const QString told = m_program->closeNotSaved(1000);
        // What failed, what the program shows and what to do, in the line of this clip.
        QVERIFY2(told.contains(QStringLiteral("Poster frame of %1 was not saved: it is too large for the server. It "
                                              "shows what the server holds again. Ask your administrator")
                                   .arg(clip)),
                 qPrintable(told));
        QCOMPARE(storedClipValue(QStringLiteral("a.thumbnail"), clip), kept);

        QVERIFY(refusing.remove());
        QVERIFY(m_program->click(picture));
        QVERIFY(m_program->keys({QStringLiteral("Right"), QStringLiteral("t")}));
        QVERIFY(AppTest::waitFor([&] { return storedClipValue(QStringLiteral("a.thumbnail"), clip) != kept; }, 20000));
        QCOMPARE(m_program->closeNotSaved(1000), QString());
    }

    // Browse, two clips chosen, the Metadata Update dialog's Comment set: the run says "Done" and the
    // stand-in keeps the comment of both, also after the demo and the program start again; the Scene set
    // on the sound-only clip is stored too.
    void metadataUpdateIsStored()
    {
        const QStringList clips{QStringLiteral("demo-clip-02"), QStringLiteral("demo-clip-03")};
        QCOMPARE(updateMetadata(clips, QStringLiteral("Comment"), QStringLiteral("graded")), QStringLiteral("Done"));
        for (const QString& clip : clips)
            QTRY_COMPARE_WITH_TIMEOUT(storedClipValue(QStringLiteral("a.comments"), clip), QStringLiteral("graded"),
                                      10000);
        const QString sound = QStringLiteral("demo-audio-04");
        QCOMPARE(updateMetadata({sound}, QStringLiteral("Scene"), QStringLiteral("Harbour")), QStringLiteral("Done"));
        QTRY_COMPARE_WITH_TIMEOUT(storedClipValue(QStringLiteral("m.scene"), sound), QStringLiteral("Harbour"), 10000);
        QCOMPARE(m_program->closeNotSaved(1000), QString());

        QVERIFY(m_session->stopProgram());
        QVERIFY(m_session->restartCluster());
        QVERIFY(startProgramOnBus(QStringLiteral("browser.shell.window.debug=true")));
        for (const QString& clip : clips)
            QCOMPARE(storedClipValue(QStringLiteral("a.comments"), clip), QStringLiteral("graded"));
    }

    // Alt+I from Browse: the channels' set-up and ten seconds of Ingest say at most a few lines in the
    // log, and none twice (a line per poll would).
    void enteringIngestIsQuiet()
    {
        const int before = m_session->logLines().size();
        QVERIFY(m_program->keys({QStringLiteral("alt+i")}));
        QTest::qWait(10000);
        m_program->screenshot(QStringLiteral("ingest-entered"));
        QStringList said;
        for (const QString& line : m_session->logLines().mid(before)) {
            // The test's own reading of the screen over the accessibility bus is no line of the program's.
            if (line.contains(QLatin1String("QAccessible")) || line.contains(QLatin1String("qt.accessibility")))
                continue;
            if (line.startsWith(QLatin1String("(I)")) || line.startsWith(QLatin1String("(W)")))
                said.append(line.mid(line.indexOf(QLatin1String(": ")) + 2));
        }
        const QString text = said.join(QLatin1Char('\n'));
        QVERIFY2(said.size() <= 5, qPrintable(text));
        QCOMPARE(said.removeDuplicates(), 0);
        QVERIFY(m_program->keys({QStringLiteral("alt+b")}));
    }
};

RIZIVE_TEST(NewcomerSessionTest)
RIZIVE_TEST_OWN_NETWORK(NewcomerSessionTest)
#include "NewcomerSessionTest.moc"
