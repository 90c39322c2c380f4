#include "AccessibleProgram.h"
#include "ProgramSession.h"
#include "SessionTest.h"
#include "testing/TestRegistry.h"
#include "testing/peers/PeerDatabase.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <QtSql/QSqlQuery>
#include <QtTest/QTest>

#include <utility>

// A card's clip queued in a codec of its own choosing, on the real program against the local stand-in
// cluster as scripts/run starts it: the ingest server delivers the clip in that codec, the library has
// it so, and the card still lists its file under the card's own name.
class CardEncodingSessionTest : public AppTest::SessionTest
{
    Q_OBJECT

private:
    static constexpr int ingestWaitMs = 60000;

    Testing::AccessibleTree& tree() const { return m_program->tree(); }

    // Opens the demo's GoPro card on the Devices page and waits for the clip's row.
    QRect goProRow(const QString& name) const
    {
        return m_program->showCardClip(
            QStringLiteral("GoPro HERO4 Silver - ") + m_session->filePath(QStringLiteral("cluster/cards/demo")), name);
    }

    // The queue's rows as (status, clip name).
    QList<QStringList> queueRows() const
    {
        QList<QStringList> rows;
        const Testing::AccessibleObject table = m_program->queueTable();
        for (int row = 0; !table.isNull() && row < tree().rowCount(table); ++row) {
            const QStringList texts = tree().rowTexts(table, row);
            rows.append({texts.value(0), texts.value(3)});
        }
        return rows;
    }

    // Chooses the queue's row of the clip name with a click, as a user does to edit its job.
    bool chooseQueueRow(const QString& clipName) const
    {
        const Testing::AccessibleObject table = m_program->queueTable();
        for (int row = 0; !table.isNull() && row < tree().rowCount(table); ++row)
            if (tree().rowTexts(table, row).value(3) == clipName)
                return m_program->clickCell(table, row, 0);
        return false;
    }

    // Drags the card's clip row of that name onto the queue's page, as a user does.
    bool dropOnQueue(const QString& name) const
    {
        if (!m_program->choosePage(QStringLiteral("Queue")))
            return false;
        QTest::qWait(1000);
        return m_program->dragOntoQueue(m_program->waitForRow(name));
    }

    // Whether a label showing exactly the text is in sight.
    bool labelShown(const QString& text) const
    {
        for (const Testing::AccessibleObject& label :
             tree().findAll(m_program->program(), QStringLiteral("label"), text))
            if (!tree().extents(label).isEmpty())
                return true;
        return false;
    }

    // The status of the queue's row of the clip name; empty while there is none.
    QString queueStatus(const QString& clipName) const
    {
        for (const QStringList& queued : queueRows())
            if (queued.value(1) == clipName)
                return queued.value(0);
        return QString();
    }

    // Makes the card's clip of that name the channel's file, fills in the project and the scene, drags it
    // onto the queue and gives its job the codec, chosen in the codec menu under its container; the job's
    // clip name in `clipName`.
    void queueAs(const QString& name, const QString& scene, const QString& container, const QString& codecName,
                 QString* clipName)
    {
        const QRect clip = goProRow(name);
        QVERIFY(!clip.isEmpty());
        // A double click makes it the channel's file, which the fields typed then describe.
        const QString opened = QStringLiteral("Dozorod::setDeviceFile \"%1/DCIM/100GOPRO/%2.MP4\"")
                                   .arg(m_session->filePath(QStringLiteral("cluster/cards/demo")), name);
        const int from = m_session->logLines().size();
        QVERIFY(m_program->click(clip, 2));
        QVERIFY(AppTest::waitFor(
            [&] { return m_session->logLines().mid(from).join(QLatin1Char('\n')).contains(opened); }, 20000));
        QVERIFY(m_program->choosePage(QStringLiteral("Metadata")));
        QVERIFY(m_program->replaceField(QStringLiteral("Project:"), QStringLiteral("Harbour")));
        QVERIFY(m_program->replaceField(QStringLiteral("Scene:"), scene));
        QVERIFY(m_program->choosePage(QStringLiteral("Queue")));
        QTest::qWait(1000);
        const QRect row = m_program->waitForRow(name);
        QVERIFY(!row.isEmpty());
        QVERIFY(m_program->dragOntoQueue(row));
        const bool queued = AppTest::waitFor(
            [&] {
                for (const QStringList& queued : queueRows()) {
                    if (QRegularExpression(QLatin1Char('^') + scene + QStringLiteral("_\\d{3}$"))
                            .match(queued.value(1))
                            .hasMatch())
                        *clipName = queued.value(1);
                }
                return !clipName->isEmpty();
            },
            20000);
        m_program->screenshot(QStringLiteral("card-queued"));
        QVERIFY(queued);

        // The codec of the queued job, its row chosen, where the Settings page offers it when it is not
        // the one offered first.
        QVERIFY(chooseQueueRow(*clipName));
        QVERIFY(m_program->choosePage(QStringLiteral("Settings")));
        const Testing::AccessibleObject codec
            = m_program->waitForObject(QStringLiteral("combo box"),
                                       QRegularExpression(QStringLiteral("^(ProRes 422|H\\.264 Proxy|XDCAM HD 50)$")));
        QVERIFY(!codec.isNull());
        if (tree().name(codec) != codecName) {
            // Its pop-up is a menu of the containers the demo's formats come in, in their names' order,
            // each with its codecs: the user goes down to the container and takes its first codec.
            const QStringList containers{QStringLiteral("MP4"), QStringLiteral("MXF Op1a"),
                                         QStringLiteral("QuickTime")};
            const int at = int(containers.indexOf(container));
            QVERIFY2(at >= 0, qPrintable(container));
            QVERIFY(m_program->click(codec));
            QTest::qWait(500);
            m_program->screenshot(QStringLiteral("card-codec-menu"));
            for (int step = 0; step <= at; ++step)
                QVERIFY(m_program->keys({QStringLiteral("Down")}));
            QVERIFY(m_program->keys({QStringLiteral("Right")}));
            QTest::qWait(500);
            QVERIFY(m_program->keys({QStringLiteral("Return")}));
        }
        QVERIFY(AppTest::waitFor([&] { return tree().name(codec) == codecName; }, 10000));
        m_program->screenshot(QStringLiteral("card-codec-chosen"));
    }

    // The first column of the rows of a query of the cluster's database.
    QStringList column(const QString& sql, const QVariantList& values) const
    {
        Testing::PeerDatabase database(m_session->clusterDatabase());
        QSqlQuery query(database.db());
        query.prepare(sql);
        for (const QVariant& value : values)
            query.addBindValue(value);
        QStringList found;
        if (database.error().isEmpty() && query.exec()) {
            while (query.next())
                found.append(query.value(0).toString());
        }
        return found;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startSession());
        m_session->setProgramArguments(m_session->demoCardArguments());
        QVERIFY(startBus());
        QVERIFY(m_program->startProgram());
    }

    // GOPR0001 dragged onto the queue as it is, its row clicked and its Scene and Project typed there, each
    // left with Tab, as a user new to the demo does: the job's name takes the Scene, on screen and in the
    // library, and the file delivered is in the codec its settings show, the one the clip is offered
    // without scaling it up.
    void draggedClipTakesWhatItsRowShows()
    {
        const QString media = m_session->filePath(QStringLiteral("cluster/media"));
        const QStringList before = QDir(media).entryList(QDir::Files);
        QVERIFY(!goProRow(QStringLiteral("GOPR0001")).isEmpty());
        QVERIFY(dropOnQueue(QStringLiteral("GOPR0001")));
        const QString dropped = QStringLiteral("_001");
        QVERIFY2(
            AppTest::waitFor([&] { return queueStatus(dropped) == QLatin1String("Configuration Incomplete"); }, 20000),
            qPrintable(queueStatus(dropped)));
        QVERIFY(chooseQueueRow(dropped));
        QVERIFY(m_program->choosePage(QStringLiteral("Settings")));
        const Testing::AccessibleObject codec = m_program->waitForObject(
            QStringLiteral("combo box"), QRegularExpression(QStringLiteral("^H\\.264 Proxy$")));
        const Testing::AccessibleObject space = m_program->waitForObject(
            QStringLiteral("combo box"), QRegularExpression(QStringLiteral("^Local media$")));
        m_program->screenshot(QStringLiteral("card-dragged-settings"));
        QVERIFY(!codec.isNull());
        QVERIFY(!space.isNull());

        QVERIFY(m_program->choosePage(QStringLiteral("Metadata")));
        for (const auto& [label, text] : {std::pair{QStringLiteral("Scene:"), QStringLiteral("Beach")},
                                          std::pair{QStringLiteral("Project:"), QStringLiteral("Card")}}) {
            QVERIFY(m_program->click(m_program->waitForControl(QStringLiteral("text"), label)));
            QVERIFY(m_program->keys({QStringLiteral("ctrl+a")}));
            QVERIFY(m_program->type(text));
            QVERIFY(m_program->keys({QStringLiteral("Tab")}));
        }
        const QString named = QStringLiteral("Beach_001");
        const bool ready
            = AppTest::waitFor([&] { return queueStatus(named) == QLatin1String("Awaiting transfer"); }, 20000);
        const bool shown = AppTest::waitFor([&] { return labelShown(QStringLiteral("Beach")); }, 10000);
        m_program->screenshot(QStringLiteral("card-dragged-typed"));
        QVERIFY2(ready, qPrintable(queueStatus(dropped)));
        QVERIFY2(shown, "the clip name does not show the Scene typed");
        QVERIFY(!labelShown(QStringLiteral("SCENE")));

        QVERIFY(m_program->choosePage(QStringLiteral("Queue")));
        const Testing::AccessibleObject record
            = m_program->waitForObject(QStringLiteral("push button"), QRegularExpression(QStringLiteral("^Record$")));
        QVERIFY(!record.isNull());
        QVERIFY(m_program->click(tree().extents(record)));
        const bool complete
            = AppTest::waitFor([&] { return queueStatus(named) == QLatin1String("Complete"); }, ingestWaitMs);
        m_program->screenshot(QStringLiteral("card-dragged-complete"));
        QVERIFY2(complete, qPrintable(queueStatus(named)));

        QStringList made = QDir(media).entryList(QDir::Files);
        for (const QString& old : before)
            made.removeAll(old);
        QCOMPARE(made, QStringList{named + QStringLiteral(".mp4")});
        QString said;
        QCOMPARE(AppTest::runTool(QStringLiteral("ffprobe"),
                                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                                   QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                                   QStringLiteral("stream=codec_name,width,height"), QStringLiteral("-of"),
                                   QStringLiteral("csv=p=0"), QDir(media).filePath(made.constFirst())},
                                  m_session->environment(), &said),
                 0);
        QCOMPARE(said.trimmed(), QStringLiteral("h264,960,540"));
        QCOMPARE(column(QStringLiteral("SELECT v.encoding_id FROM corvanel.video_essence AS v "
                                       "JOIN corvanel.clips AS c ON c.clip_id = v.clip_id "
                                       "JOIN corvanel.clip_meta_data AS m ON m.clip_meta_id = c.clip_meta_id "
                                       "WHERE m.clipname = ? AND m.scene = ?"),
                        {named, QStringLiteral("Beach")}),
                 QStringList{QStringLiteral("1400")});
    }

    // The card's pictures are not the formats' own size or scan: the user allows scaling both ways and
    // the conversion between fields and frames first.
    void conversionsAllowed()
    {
        QVERIFY(m_program->click(m_program->waitForControl(QStringLiteral("push button"), QStringLiteral("Settings"))));
        const Testing::AccessibleObject dialog = m_program->waitForWindow(QStringLiteral("Settings"));
        QVERIFY(!dialog.isNull());
        const QList<Testing::AccessibleObject> ingestTab
            = tree().findAll(dialog, QStringLiteral("page tab"), QStringLiteral("Ingest"));
        QVERIFY(!ingestTab.isEmpty());
        QVERIFY(m_program->click(ingestTab.constFirst()));
        for (const QString& name : {QStringLiteral("Allow upscaling"), QStringLiteral("Allow downscaling"),
                                    QStringLiteral("Allow interlaced/progressive conversion")}) {
            const Testing::AccessibleObject box = m_program->waitForControl(QStringLiteral("check box"), name);
            QVERIFY2(!box.isNull(), qPrintable(name));
            if (!m_program->isChecked(box))
                QVERIFY(m_program->click(box));
            QVERIFY(m_program->waitForState(box, QStringLiteral("checked")));
        }
        const QList<Testing::AccessibleObject> ok
            = tree().findAll(dialog, QStringLiteral("push button"), QStringLiteral("OK"));
        QVERIFY(!ok.isEmpty());
        QVERIFY(m_program->click(ok.constFirst()));
        QVERIFY(m_program->waitForWindowGone(QStringLiteral("dialog"), QStringLiteral("Settings")));
        // Back to file ingest, by its button beside the one of the settings.
        QVERIFY(m_program->click(
            m_program->waitForControl(QStringLiteral("check box"), QStringLiteral("Switch to File Ingest"))));
        QTest::qWait(1000);
    }

    // GOPR0001, an H.264 file, dragged onto the queue and set to a codec there, is delivered in it: the
    // file in the media space is (as ffprobe reads it), and so is the library's clip of it. The card's row
    // keeps the card's own name.
    void queuedCodecIsDelivered_data()
    {
        QTest::addColumn<QString>("codec");
        QTest::addColumn<QString>("container");
        QTest::addColumn<QString>("scene");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("probed");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("encoding");
        QTest::newRow("ProRes 422") << QStringLiteral("ProRes 422") << QStringLiteral("QuickTime")
                                    << QStringLiteral("Cliff") << QStringLiteral("mov")
                                    << QStringLiteral("codec_name,width,height") << QStringLiteral("prores,1920,1080")
                                    << QStringLiteral("1202");
        QTest::newRow("H.264 Proxy") << QStringLiteral("H.264 Proxy") << QStringLiteral("MP4") << QStringLiteral("Dune")
                                     << QStringLiteral("mp4") << QStringLiteral("codec_name,width,height")
                                     << QStringLiteral("h264,960,540") << QStringLiteral("1400");
        // MPEG-2 4:2:2 at a constant 50 Mb/s, 1080 lines in fields, top first.
        QTest::newRow("XDCAM HD 50") << QStringLiteral("XDCAM HD 50") << QStringLiteral("MXF Op1a")
                                     << QStringLiteral("Reef") << QStringLiteral("mxf")
                                     << QStringLiteral("codec_name,profile,pix_fmt,height,field_order,bit_rate")
                                     << QStringLiteral("mpeg2video,4:2:2,1080,yuv422p,tt,50000000")
                                     << QStringLiteral("405");
    }

    void queuedCodecIsDelivered()
    {
        QFETCH(QString, codec);
        QFETCH(QString, container);
        QFETCH(QString, scene);
        QFETCH(QString, suffix);
        QFETCH(QString, probed);
        QFETCH(QString, expected);
        QFETCH(QString, encoding);
        const QString media = m_session->filePath(QStringLiteral("cluster/media"));
        const QStringList files{QStringLiteral("*.") + suffix};
        const QStringList before = QDir(media).entryList(files, QDir::Files);
        QString clipName;
        queueAs(QStringLiteral("GOPR0001"), scene, container, codec, &clipName);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(m_program->choosePage(QStringLiteral("Queue")));
        const Testing::AccessibleObject record
            = m_program->waitForObject(QStringLiteral("push button"), QRegularExpression(QStringLiteral("^Record$")));
        QVERIFY(!record.isNull());
        QVERIFY(m_program->click(tree().extents(record)));
        QString status;
        const bool complete = AppTest::waitFor(
            [&] {
                for (const QStringList& queued : queueRows()) {
                    if (queued.value(1) == clipName)
                        status = queued.value(0);
                }
                return status == QLatin1String("Complete");
            },
            ingestWaitMs);
        m_program->screenshot(QStringLiteral("card-codec-complete"));
        QVERIFY2(complete, qPrintable(status));

        // The file delivered is in the codec, named by the clip.
        QStringList made = QDir(media).entryList(files, QDir::Files);
        for (const QString& old : before)
            made.removeAll(old);
        QCOMPARE(made, QStringList{clipName + QLatin1Char('.') + suffix});
        QString said;
        QCOMPARE(AppTest::runTool(QStringLiteral("ffprobe"),
                                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                                   QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                                   QStringLiteral("stream=") + probed, QStringLiteral("-of"), QStringLiteral("csv=p=0"),
                                   QDir(media).filePath(made.constFirst())},
                                  m_session->environment(), &said),
                 0);
        // ffprobe lists the entries in its own order, and may end the line with an empty field.
        QCOMPARE(said.trimmed().remove(QRegularExpression(QStringLiteral(",+$"))), expected);
        // The library's clip of that name states the encoding: the catalogue's entry of the format.
        QCOMPARE(column(QStringLiteral("SELECT v.encoding_id FROM corvanel.video_essence AS v "
                                       "JOIN corvanel.clips AS c ON c.clip_id = v.clip_id "
                                       "JOIN corvanel.clip_meta_data AS m ON m.clip_meta_id = c.clip_meta_id "
                                       "WHERE m.clipname = ?"),
                        {clipName}),
                 QStringList{encoding});

        // The card lists its file under its own name still.
        QVERIFY(!goProRow(QStringLiteral("GOPR0001")).isEmpty());
        QTest::qWait(3000);
        const bool renamed = !m_program->waitForRow(clipName, 2000).isEmpty();
        const bool own = !m_program->waitForRow(QStringLiteral("GOPR0001"), 2000).isEmpty();
        m_program->screenshot(QStringLiteral("card-codec-card-names"));
        QVERIFY2(own && !renamed, qPrintable(clipName));
    }

    // A card file that cannot be made ProRes fails its job, and the user is told in words which clip, what
    // failed and what to do.
    void unmadeCodecIsToldInWords()
    {
        QString clipName;
        queueAs(QStringLiteral("GOPR0002"), QStringLiteral("Cove"), QStringLiteral("QuickTime"),
                QStringLiteral("ProRes 422"), &clipName);
        if (QTest::currentTestFailed())
            return;
        // The card's file turns to bytes that no reader knows before the server fetches it.
        const QString file = m_session->filePath(QStringLiteral("cluster/cards/demo/DCIM/100GOPRO/GOPR0002.MP4"));
        QFile card(file);
        QVERIFY(card.open(QIODevice::ReadOnly));
        const QByteArray kept = card.readAll();
        card.close();
        QVERIFY(card.open(QIODevice::WriteOnly));
        QCOMPARE(card.write(QByteArray(kept.size(), 'x')), qint64(kept.size()));
        card.close();

        QVERIFY(m_program->choosePage(QStringLiteral("Queue")));
        const Testing::AccessibleObject record
            = m_program->waitForObject(QStringLiteral("push button"), QRegularExpression(QStringLiteral("^Record$")));
        const bool recorded = !record.isNull() && m_program->click(tree().extents(record));
        QString status;
        const bool failed = recorded
            && AppTest::waitFor(
                                [&] {
                                    for (const QStringList& queued : queueRows()) {
                                        if (queued.value(1) == clipName)
                                            status = queued.value(0);
                                    }
                                    return status == QLatin1String("Failed");
                                },
                                ingestWaitMs);
        const Testing::AccessibleObject told = m_program->waitForObject(
            QStringLiteral("label"),
            QRegularExpression(QStringLiteral("^%1 could not be ingested: .*ProRes 422 could not be made of "
                                              "GOPR0002\\.MP4: .+")
                                   .arg(QRegularExpression::escape(clipName))));
        m_program->screenshot(QStringLiteral("card-prores-failed"));
        QVERIFY(card.open(QIODevice::WriteOnly));
        QCOMPARE(card.write(kept), qint64(kept.size()));
        card.close();
        QVERIFY(recorded);
        QVERIFY2(failed, qPrintable(status));
        QVERIFY2(!told.isNull(), qPrintable(m_program->labelTexts(m_program->program())));
    }

    // The program ends as a desktop session's logout asks.
    void quitsNormally() { QVERIFY(m_session->stopProgram()); }
};

RIZIVE_TEST(CardEncodingSessionTest)
RIZIVE_TEST_OWN_NETWORK(CardEncodingSessionTest)
#include "CardEncodingSessionTest.moc"
