#include "AccessibleProgram.h"
#include "ProgramSession.h"
#include "SessionTest.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLatin1Char>
#include <QtCore/QMap>
#include <QtCore/QRegularExpression>
#include <QtCore/QRegularExpressionMatch>
#include <QtCore/QStringList>
#include <QtTest/QTest>

// Live recordings as a user makes them on the demo's first channel: one longer than the forty seconds the
// stand-in ingest server cuts its files from lands whole, as a clip of its own length with its dates and
// codec, in the media space shown; one kept recording while the user plays a clip is still shown and
// stopped on coming back; one whose file cannot be written is said, never reported complete.
class RecordingSessionTest : public AppTest::SessionTest
{
    Q_OBJECT

private:
    static constexpr int recordWaitMs = 30000;
    static constexpr int ingestWaitMs = 60000;

    Testing::AccessibleTree& tree() const { return m_program->tree(); }

    QString media() const { return m_session->filePath(QStringLiteral("cluster/media")); }

    QStringList recordings() const
    {
        return QDir(media()).entryList({QStringLiteral("*.mov")}, QDir::Files, QDir::Name);
    }

    // The rows of a query of the cluster's database, each its columns as text.
    QList<QStringList> rows(const QString& sql, const QVariantList& values) const
    {
        return m_session->clusterRows(sql, values);
    }

    // The clip whose picture is the recorded file: its name, timecodes in and out, captured time (UTC),
    // its asset's last change and its codec's name; empty while there is no one such clip.
    QStringList recordedClip(const QString& file) const
    {
        const QList<QStringList> clips
            = rows(QStringLiteral("SELECT m.clipname, m.timecode_in, m.timecode_out, "
                                  "DATE_FORMAT(m.captured, '%Y-%m-%dT%H:%i:%sZ'), a.last_modified, n.name "
                                  "FROM corvanel.clips AS c JOIN corvanel.assets AS a ON a.asset_id = c.asset_id "
                                  "JOIN corvanel.clip_meta_data AS m ON m.clip_meta_id = c.clip_meta_id "
                                  "JOIN corvanel.video_essence AS v ON v.clip_id = c.clip_id "
                                  "LEFT JOIN corvanel.video_codecs AS n ON n.video_codec_id = v.video_codec_id "
                                  "JOIN corvanel.files_in_media_spaces AS s ON s.file_id = v.file_id "
                                  "JOIN corvanel.media_space_locations AS l "
                                  "ON l.media_space_location_id = s.media_space_location_id WHERE l.path = ?"),
                   {file});
        return clips.size() == 1 ? clips.first() : QStringList();
    }

    // What ffprobe reads of the file: its frames, its timecode and its sound's seconds.
    struct Probed
    {
        int frames = -1;
        QString timecode;
        double soundSeconds = -1;
    };
    Probed probe(const QString& path) const
    {
        QString output;
        Probed probed;
        if (AppTest::runTool(QStringLiteral("ffprobe"),
                             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_packets"),
                              QStringLiteral("-show_entries"),
                              QStringLiteral("stream=codec_type,nb_read_packets,duration:stream_tags=timecode"),
                              QStringLiteral("-of"), QStringLiteral("json"), path},
                             m_session->environment(), &output, 60000)
            != 0)
            return probed;
        const QJsonArray streams
            = QJsonDocument::fromJson(output.toUtf8()).object().value(QStringLiteral("streams")).toArray();
        for (const QJsonValue& value : streams) {
            const QJsonObject stream = value.toObject();
            const QString type = stream.value(QStringLiteral("codec_type")).toString();
            if (type == QLatin1String("video")) {
                probed.frames = stream.value(QStringLiteral("nb_read_packets")).toString().toInt();
                probed.timecode
                    = stream.value(QStringLiteral("tags")).toObject().value(QStringLiteral("timecode")).toString();
            } else if (type == QLatin1String("audio")) {
                probed.soundSeconds = stream.value(QStringLiteral("duration")).toString().toDouble();
            }
        }
        return probed;
    }

    // Frames of a timecode the rows keep ("10:00:04:10:25/1 nd") at 25 fps; -1 for another text.
    static qint64 storedFrames(const QString& text)
    {
        static const QRegularExpression time(QStringLiteral("^(\\d\\d):(\\d\\d):(\\d\\d)[:;](\\d\\d)"));
        const QRegularExpressionMatch match = time.match(text);
        if (!match.hasMatch())
            return -1;
        return ((match.captured(1).toLongLong() * 60 + match.captured(2).toLongLong()) * 60
                + match.captured(3).toLongLong())
            * 25
            + match.captured(4).toLongLong();
    }

    // Ingest mode on channel 1 with the fields its template asks for filled in.
    bool prepareChannel(const QString& scene) const
    {
        return m_program->keys({QStringLiteral("alt+i"), QStringLiteral("ctrl+1")})
            && m_program->choosePage(QStringLiteral("Metadata"))
            && m_program->replaceField(QStringLiteral("Project:"), QStringLiteral("Harbour"))
            && m_program->replaceField(QStringLiteral("Scene:"), scene)
            && m_program->replaceField(QStringLiteral("Location:"), QStringLiteral("Pier 4"));
    }

    // The recordings' media space in the browser's details view, chosen as a user chooses it; null when
    // a step found nothing.
    Testing::AccessibleObject showRecordingSpace() const
    {
        if (!m_program->keys({QStringLiteral("alt+b")}) || !m_program->choosePage(QStringLiteral("Media Spaces")))
            return {};
        QRect space = m_program->waitForRow(QStringLiteral("Local media"), 2000);
        if (space.isEmpty()) {
            if (!m_program->expandRow(QStringLiteral("Local Directory Mediaspace")))
                return {};
            space = m_program->waitForRow(QStringLiteral("Local media"));
        }
        if (!m_program->click(space, 2))
            return {};
        const Testing::AccessibleObject details
            = m_program->waitForControl(QStringLiteral("radio button"), QStringLiteral("Details view"));
        if (details.isNull() || !m_program->click(tree().extents(details)))
            return {};
        Testing::AccessibleObject table;
        AppTest::waitFor([&] { return !(table = assetTable()).isNull(); }, recordWaitMs);
        return table;
    }

    // The browser's details table as it shows now, rows or none (an empty one names no columns); null
    // while it does not show.
    Testing::AccessibleObject assetTable() const
    {
        for (const Testing::AccessibleObject& table :
             tree().findAll(m_program->program(), QStringLiteral("table"), QStringLiteral("Assets"))) {
            if (!tree().extents(table).isEmpty())
                return table;
        }
        return {};
    }

    // The cells of the table's row whose Name is the text, by header; empty while none shows.
    QMap<QString, QString> shownRow(const Testing::AccessibleObject& table, const QString& name) const
    {
        const QStringList headers = tree().columnHeaders(table);
        for (int index = 0; index < 100; ++index) {
            const QStringList row = tree().rowTexts(table, index);
            if (row.isEmpty())
                break;
            if (row.value(headers.indexOf(QStringLiteral("Name"))) != name)
                continue;
            QMap<QString, QString> cells;
            for (int column = 0; column < headers.size(); ++column)
                cells.insert(headers.at(column), row.value(column));
            return cells;
        }
        return {};
    }

    static QString said(const QMap<QString, QString>& cells)
    {
        QStringList parts;
        for (auto it = cells.constBegin(); it != cells.constEnd(); ++it)
            parts.append(it.key() + QStringLiteral(": ") + it.value());
        return parts.join(QStringLiteral(" | "));
    }

    // The recordings made since `before`, once there are `count` of them; empty when they do not come.
    QStringList newRecordings(const QStringList& before, int count) const
    {
        QStringList made;
        AppTest::waitFor(
            [&] {
                made = recordings();
                for (const QString& old : before)
                    made.removeAll(old);
                return made.size() >= count;
            },
            ingestWaitMs);
        return made.size() == count ? made : QStringList();
    }

    // The file the program was told the channel's recording started, from the job's debug lines after
    // the given one; empty before.
    QString startedFile(int fromLine) const
    {
        static const QRegularExpression started(QStringLiteral("Job::onRecordingStarted \"([^\"]+)\""));
        QString file;
        for (const QString& line : m_session->logLines().mid(fromLine)) {
            const QRegularExpressionMatch match = started.match(line);
            if (match.hasMatch())
                file = match.captured(1);
        }
        return file;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startSession());
        QVERIFY(startBus());
        QVERIFY(startProgramOnBus(QStringLiteral("ingest.job.debug=true;browser.shell.window.debug=true")));
    }

    // With the recordings' media space shown, a take of 45 s (longer than the server's forty-second clip)
    // is a file of its whole length, picture and sound, and a clip of that length with the time its
    // recording began as Captured, its change as Modified and its codec, which the space shown lists
    // without being chosen again.
    void longRecordingLandsWholeInTheSpaceShown()
    {
        const Testing::AccessibleObject table = showRecordingSpace();
        QVERIFY(!table.isNull());
        QVERIFY(prepareChannel(QStringLiteral("Long")));
        const QStringList before = recordings();
        const Testing::AccessibleObject record
            = m_program->waitForControl(QStringLiteral("push button"), QStringLiteral("Record"));
        QVERIFY(!record.isNull());
        const QDateTime pressed = QDateTime::currentDateTimeUtc();
        QVERIFY(m_program->click(record));
        QVERIFY2(AppTest::waitFor([&] { return m_program->isRecording(); }, recordWaitMs),
                 qPrintable(tree().description(m_program->channelButton())));
        QTest::qWait(45000);
        const QDateTime stopped = QDateTime::currentDateTimeUtc();
        QVERIFY(m_program->keys({QStringLiteral("Escape")}));
        QVERIFY2(AppTest::waitFor([&] { return !m_program->isRecording(); }, recordWaitMs),
                 qPrintable(tree().description(m_program->channelButton())));

        const QStringList take = newRecordings(before, 1);
        QCOMPARE(take.size(), 1);
        const Probed probed = probe(QDir(media()).filePath(take.first()));
        // Past the forty seconds, and its sound as long as its pictures.
        QVERIFY2(probed.frames > 1100, qPrintable(QString::number(probed.frames)));
        QVERIFY2(qAbs(probed.soundSeconds - probed.frames / 25.0) < 0.1,
                 qPrintable(QStringLiteral("%1 frames, %2 s of sound").arg(probed.frames).arg(probed.soundSeconds)));

        QStringList clip;
        QVERIFY2(AppTest::waitFor([&] { return !(clip = recordedClip(take.first())).isEmpty(); }, recordWaitMs),
                 qPrintable(take.first()));
        m_longClip = clip.value(0);
        QCOMPARE(clip.value(1).left(11), probed.timecode);
        QCOMPARE(storedFrames(clip.value(2)) - storedFrames(clip.value(1)) + 1, qint64(probed.frames));

        // Back in the browser, the space shown lists it.
        QVERIFY(m_program->keys({QStringLiteral("alt+b")}));
        QMap<QString, QString> row;
        QVERIFY2(AppTest::waitFor(
                     [&] {
                         const Testing::AccessibleObject shown = assetTable();
                         return !shown.isNull() && !(row = shownRow(shown, clip.value(0))).isEmpty();
                     },
                     recordWaitMs),
                 qPrintable(clip.value(0)));
        m_program->screenshot(QStringLiteral("long-recording-listed"));

        // Captured when it began: near the press, long before the stop; its change and codec stored, and
        // all three shown.
        const QDateTime captured = QDateTime::fromString(clip.value(3), Qt::ISODate);
        const bool capturedAtStart
            = captured.isValid() && captured >= pressed.addSecs(-2) && captured <= stopped.addSecs(-30);
        QVERIFY2(capturedAtStart && !clip.value(4).isEmpty() && clip.value(5) == QLatin1String("mjpeg"),
                 qPrintable(QStringLiteral("captured %1 (recorded from %2 to %3), changed %4, codec \"%5\"")
                                .arg(clip.value(3), pressed.toString(Qt::ISODate), stopped.toString(Qt::ISODate),
                                     clip.value(4), clip.value(5))));
        for (const QString& column : {QStringLiteral("Captured"), QStringLiteral("Modified"), QStringLiteral("Codec")})
            QVERIFY2(!row.value(column).isEmpty(), qPrintable(said(row)));
    }

    // A take kept recording ("Keep Active") while the user plays a clip is still the channel's when the
    // user comes back to Ingest: its In and Duration shown, Escape stops it, and it lands as a clip.
    void keptRecordingIsShownAndStopped()
    {
        QVERIFY(prepareChannel(QStringLiteral("Kept")));
        const QStringList before = recordings();
        const Testing::AccessibleObject record
            = m_program->waitForControl(QStringLiteral("push button"), QStringLiteral("Record"));
        QVERIFY(!record.isNull());
        QVERIFY(m_program->click(record));
        QVERIFY2(AppTest::waitFor([&] { return m_program->isRecording(); }, recordWaitMs),
                 qPrintable(tree().description(m_program->channelButton())));
        const int from = m_session->logLines().size();

        // To the browser: the channel is in use, and the user keeps it recording.
        QVERIFY(m_program->keys({QStringLiteral("alt+b")}));
        const Testing::AccessibleObject question = m_program->waitForWindow(QStringLiteral("Channel in use"));
        QVERIFY(!question.isNull());
        const Testing::AccessibleObject keep
            = m_program->waitForControl(QStringLiteral("push button"), QStringLiteral("Keep Active"));
        QVERIFY(!keep.isNull());
        QVERIFY(m_program->click(tree().extents(keep)));
        QVERIFY(m_program->waitForWindowGone(QString(), QStringLiteral("Channel in use")));
        QVERIFY(m_program->openDemoClip(QStringLiteral("demo-clip-01")));
        QVERIFY(m_program->keys({QStringLiteral("space")}));
        QTest::qWait(2000);
        QVERIFY(m_program->keys({QStringLiteral("space")}));

        // Back in Ingest the channel shows its recording.
        QVERIFY(m_program->keys({QStringLiteral("alt+i")}));
        const Testing::AccessibleObject strip = m_program->waitForTimeStrip();
        QVERIFY(!strip.isNull());
        QString in;
        QString duration;
        const bool shown = AppTest::waitFor(
            [&] {
                in = m_program->stripTime(strip, QStringLiteral("In"));
                duration = m_program->stripTime(strip, QStringLiteral("Duration"));
                return m_program->isRecording() && storedFrames(in) > 0 && storedFrames(duration) > 0;
            },
            recordWaitMs);
        m_program->screenshot(QStringLiteral("kept-recording-back"));
        QVERIFY2(shown,
                 qPrintable(QStringLiteral("%1; In %2, Duration %3")
                                .arg(tree().description(m_program->channelButton()), in, duration)));
        QVERIFY(m_program->keys({QStringLiteral("Escape")}));
        QVERIFY2(AppTest::waitFor([&] { return !m_program->isRecording(); }, recordWaitMs),
                 qPrintable(tree().description(m_program->channelButton())));
        const QStringList take = newRecordings(before, 1);
        QCOMPARE(take.size(), 1);
        QVERIFY(AppTest::waitFor([&] { return !recordedClip(take.first()).isEmpty(); }, recordWaitMs));
        for (const QString& line : m_session->logLines().mid(from))
            QVERIFY2(!line.contains(QLatin1String("clearing due to null config")), qPrintable(line));
    }

    // A take whose file the server cannot write (its name taken by a folder) fails: the user is told on
    // which channel and why, and no file or clip appears.
    void unwrittenRecordingIsTold()
    {
        QVERIFY(prepareChannel(QStringLiteral("Lost")));
        const int from = m_session->logLines().size();
        const Testing::AccessibleObject record
            = m_program->waitForControl(QStringLiteral("push button"), QStringLiteral("Record"));
        QVERIFY(!record.isNull());
        QVERIFY(m_program->click(record));
        QVERIFY2(AppTest::waitFor([&] { return m_program->isRecording(); }, recordWaitMs),
                 qPrintable(tree().description(m_program->channelButton())));
        QString file;
        QVERIFY(AppTest::waitFor([&] { return !(file = startedFile(from)).isEmpty(); }, recordWaitMs));
        QVERIFY2(QFileInfo(file).path() == media(), qPrintable(file));
        QVERIFY(QDir().mkpath(file));
        QTest::qWait(2000);
        QVERIFY(m_program->keys({QStringLiteral("Escape")}));
        QVERIFY2(AppTest::waitFor([&] { return !m_program->isRecording(); }, recordWaitMs),
                 qPrintable(tree().description(m_program->channelButton())));

        const Testing::AccessibleObject notice = m_program->waitForWindow(QStringLiteral("Recording Failed"));
        QVERIFY(!notice.isNull());
        m_program->screenshot(QStringLiteral("recording-failed"));
        const QString text = m_program->labelTexts(notice);
        QVERIFY2(text.contains(QLatin1String("Recording failed on Channel 1.")), qPrintable(text));
        QVERIFY2(text.contains(QFileInfo(file).fileName()), qPrintable(text));
        QVERIFY(recordedClip(QFileInfo(file).fileName()).isEmpty());
        QVERIFY(QFileInfo(file).isDir());
        QVERIFY(QDir(media()).entryList({QFileInfo(file).fileName() + QStringLiteral("*")}, QDir::Files).isEmpty());
        // The notice goes when closed.
        const Testing::AccessibleObject ok
            = m_program->waitForControl(QStringLiteral("push button"), QStringLiteral("OK"));
        QVERIFY(!ok.isNull());
        QVERIFY(m_program->click(tree().extents(ok)));
        QVERIFY(m_program->waitForWindowGone(QString(), QStringLiteral("Recording Failed")));
    }

    // After a restart the long recording still lists its dates and codec, now read from its rows.
    void recordingKeepsItsCodecAfterARestart()
    {
        QVERIFY(!m_longClip.isEmpty());
        // Quit from the browser, which the next start shows again; the main window taken back from the
        // closed notice first.
        QVERIFY(m_program->click(m_program->channelButton()));
        QVERIFY(m_program->keys({QStringLiteral("alt+b")}));
        QVERIFY(!assetTable().isNull() || AppTest::waitFor([&] { return !assetTable().isNull(); }, recordWaitMs));
        QVERIFY(m_session->stopProgram());
        QVERIFY(m_program->startProgram(QStringLiteral("ingest.job.debug=true;browser.shell.window.debug=true")));
        const Testing::AccessibleObject table = showRecordingSpace();
        QVERIFY(!table.isNull());
        QMap<QString, QString> row;
        QVERIFY2(AppTest::waitFor([&] { return !(row = shownRow(table, m_longClip)).isEmpty(); }, recordWaitMs),
                 qPrintable(m_longClip));
        m_program->screenshot(QStringLiteral("long-recording-after-restart"));
        for (const QString& column : {QStringLiteral("Captured"), QStringLiteral("Modified"), QStringLiteral("Codec")})
            QVERIFY2(!row.value(column).isEmpty(), qPrintable(said(row)));
    }

    void quitsNormally() { QVERIFY(m_session->stopProgram()); }

private:
    QString m_longClip;
};

RIZIVE_TEST(RecordingSessionTest)
RIZIVE_TEST_OWN_NETWORK(RecordingSessionTest)
#include "RecordingSessionTest.moc"
