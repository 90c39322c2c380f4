#include "AccessibleProgram.h"
#include "ProgramSession.h"
#include "SessionTest.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLatin1Char>
#include <QtCore/QMap>
#include <QtCore/QRegularExpression>
#include <QtCore/QRegularExpressionMatch>
#include <QtCore/QSettings>
#include <QtCore/QStringList>
#include <QtGui/QImage>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtTest/QTest>

#include <algorithm>
#include <memory>

namespace IngestSessionTesting {

// A warning given these roads on purpose: a card clip clicked while the queue's new job is selected (the
// selection's job keeps the channel).
const QStringList specifiedWarnings{QStringLiteral("can't change device file whilst jobs are selected")};

QStringList unexpectedWarnings(const QStringList& lines)
{
    QStringList unexpected;
    for (const QString& line : AppTest::ProgramSession::warningLines(lines)) {
        if (std::none_of(specifiedWarnings.cbegin(), specifiedWarnings.cend(),
                         [&](const QString& warning) { return line.contains(warning); }))
            unexpected.append(line);
    }
    return unexpected;
}

// The files below the folder, by name, with their paths.
QMap<QString, QString> filesBelow(const QString& folder)
{
    QMap<QString, QString> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QFileInfo(path).fileName(), path);
    }
    return files;
}

} // namespace IngestSessionTesting

using namespace IngestSessionTesting;

// Ingest as a user does it in the demo, on the real program against the local stand-in cluster as
// scripts/run starts it (its demo cards named on the command line, the demo user logged in): a P2 card's
// clip dropped on the file-ingest queue becomes a job with the card's sidecar metadata that the stand-in
// ingest server makes in the job's codec into the demo media space; the live channel records takes named by the fields
// filled in, the player showing the take that records, each take a clip of the library with its picture.
class IngestSessionTest : public AppTest::SessionTest
{
    Q_OBJECT

private:
    // The log's length when the last drag onto the queue began, and the jobs the queue had mirrored.
    int m_dropLine = 0;
    int m_jobsBeforeDrop = 0;
    QTcpServer m_otherProgram;
    // The job of the clip whose fields were typed, once it ingested.
    QString m_typedJobId;
    static constexpr int ingestWaitMs = 60000;
    static constexpr int quietMs = 20000;

    Testing::AccessibleTree& tree() const { return m_program->tree(); }

    // The queue's job ids are in its debug lines.
    bool startProgram() { return m_program->startProgram(QStringLiteral("ingest.queue.debug=true")); }

    static QRegularExpression exactly(const QString& text)
    {
        return QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(text) + QLatin1Char('$'));
    }

    // Opens P2 card 1 on the Devices page and drags its clip 0001DM onto the Queue page's table.
    bool dropCardClip()
    {
        const auto failed = [](const char* step) {
            qWarning() << "dropping the card's clip:" << step;
            return false;
        };
        const QRect clip = m_program->showCardClip(
            QStringLiteral("P2 - %1 [1 of 2] ").arg(m_session->filePath(QStringLiteral("cluster/cards/demo-p2a"))),
            QStringLiteral("0001DM"));
        if (clip.isEmpty())
            return failed("no row of the card's clip");
        if (!m_program->choosePage(QStringLiteral("Queue")))
            return failed("no Queue page");
        m_dropLine = m_session->logLines().size();
        return m_program->dragOntoQueue(clip) || failed("no drag onto the Queue page");
    }

    // The status of the queue's row whose clip name is the text; empty when no row shows within the time.
    QString queueStatus(const QString& clipName, int timeoutMs = 20000) const
    {
        QString status;
        AppTest::waitFor(
            [&] {
                const Testing::AccessibleObject table = m_program->queueTable(true);
                for (int row = 0; !table.isNull() && row < tree().rowCount(table); ++row) {
                    const QStringList texts = tree().rowTexts(table, row);
                    if (texts.value(3) == clipName) {
                        status = texts.value(0);
                        return true;
                    }
                }
                return false;
            },
            timeoutMs);
        return status;
    }

    // Waits until the queue's row of the clip shows the status; false, with the status it shows, when not.
    bool waitForQueueStatus(const QString& clipName, const QString& expected)
    {
        QString status;
        const bool shown
            = AppTest::waitFor([&] { return (status = queueStatus(clipName, 0)) == expected; }, ingestWaitMs);
        if (!shown)
            qWarning().noquote() << "the queue's row of" << clipName << "shows" << status << "instead of" << expected;
        return shown;
    }

    // Opens the demo's GoPro card on the Devices page and makes its clip the device file, as a double
    // click on the clip's row does.
    bool openGoProClip(const QString& name, const QString& cardFolder = QStringLiteral("cluster/cards/demo"))
    {
        if (!m_program->keys({QStringLiteral("alt+f")}) || !m_program->choosePage(QStringLiteral("Devices")))
            return false;
        const QString card = m_session->filePath(cardFolder);
        if (!m_program->click(m_program->waitForRow(QStringLiteral("GoPro HERO4 Silver - ") + card), 2))
            return false;
        if (m_program->waitForRow(name).isEmpty())
            return false;
        // The card's pictures come in after its rows, and the rows settle where they show.
        QTest::qWait(3000);
        const QRect clip = m_program->waitForRow(name);
        const QString opened = QStringLiteral("Dozorod::setDeviceFile \"%1/DCIM/100GOPRO/%2.MP4\"").arg(card, name);
        const int from = m_session->logLines().size();
        return m_program->click(clip, 2)
            && AppTest::waitFor(
                   [&] { return m_session->logLines().mid(from).join(QLatin1Char('\n')).contains(opened); }, 20000);
    }

    // Drags the row of the text onto the Queue page's table, from where it shows now: opening a clip moves
    // the rows.
    bool dropOnQueue(const QString& text)
    {
        if (!m_program->choosePage(QStringLiteral("Queue")))
            return false;
        QTest::qWait(1000);
        const QRect row = m_program->waitForRow(text);
        if (row.isEmpty())
            return false;
        m_dropLine = m_session->logLines().size();
        m_jobsBeforeDrop = mirroredJobIds().size();
        return m_program->dragOntoQueue(row);
    }

    // The first output of the job the queue mirrored after the last drop, as the stand-in ingest service
    // keeps it, once it has a clip name; the job's id and record beside.
    QJsonObject lastJobOutput(QString* id = nullptr, QJsonObject* job = nullptr) const
    {
        QJsonObject output;
        AppTest::waitFor(
            [&] {
                const QStringList ids = mirroredJobIds();
                const QJsonObject stored = ids.size() > m_jobsBeforeDrop ? storedJob(ids.last()) : QJsonObject();
                if (id)
                    *id = ids.value(ids.size() - 1);
                if (job)
                    *job = stored;
                output = firstAlong(stored,
                                    {QStringLiteral("channels"), QStringLiteral("sources"), QStringLiteral("outputs")});
                return !output.value(QStringLiteral("clipname")).toString().isEmpty();
            },
            20000);
        return output;
    }

    // Chooses the queue's row of the clip name with a click, as a user does to see or edit its job.
    bool chooseQueueRow(const QString& clipName) const
    {
        const Testing::AccessibleObject table = m_program->queueTable(true);
        int row = 0;
        while (!table.isNull() && row < tree().rowCount(table) && tree().rowTexts(table, row).value(3) != clipName)
            ++row;
        return !table.isNull() && row < tree().rowCount(table) && m_program->clickCell(table, row, 0);
    }

    // Chooses the queue's row of the clip name and removes its job with "Remove"; true once the row is gone.
    bool removeFromQueue(const QString& clipName) const
    {
        if (!chooseQueueRow(clipName))
            return false;
        const Testing::AccessibleObject remove
            = m_program->waitForObject(QStringLiteral("push button"), exactly(QStringLiteral("Remove")));
        return !remove.isNull() && m_program->waitForState(remove, QStringLiteral("enabled"))
            && m_program->click(tree().extents(remove))
            && AppTest::waitFor([&] { return queueStatus(clipName, 0).isEmpty(); }, 20000);
    }

    bool pressRecordOnQueue() const
    {
        const Testing::AccessibleObject record
            = m_program->waitForObject(QStringLiteral("push button"), exactly(QStringLiteral("Record")));
        return !record.isNull() && m_program->click(tree().extents(record));
    }

    // The ids of the file-ingest jobs the queue mirrored, from its debug lines, in order.
    QStringList mirroredJobIds() const
    {
        static const QRegularExpression built(QStringLiteral("Building job for model: QUuid\\(\"?\\{?([0-9a-f-]{36})"));
        QStringList ids;
        for (const QString& line : m_session->logLines()) {
            const QRegularExpressionMatch match = built.match(line);
            if (match.hasMatch() && !ids.contains(match.captured(1)))
                ids.append(match.captured(1));
        }
        return ids;
    }

    // A job as the stand-in ingest service keeps it, read as any client of it reads it.
    QJsonObject storedJob(const QString& id) const
    {
        const QString settings = m_session->environment().value(QStringLiteral("XDG_CONFIG_HOME"))
            + QStringLiteral("/Corvanel/Rizive.ini");
        const QString host = QSettings(settings, QSettings::IniFormat).value(QStringLiteral("ingest-host")).toString();
        QString body;
        const int code = AppTest::runTool(QStringLiteral("curl"),
                                          {QStringLiteral("-sf"), host + QStringLiteral("/ingest/jobs/") + id},
                                          m_session->environment(), &body, 10000);
        return code == 0 ? QJsonDocument::fromJson(body.toUtf8()).object() : QJsonObject();
    }

    // The first entry of each list along the keys: ("channels", "sources") is a job's first source.
    static QJsonObject firstAlong(QJsonObject record, const QStringList& keys)
    {
        for (const QString& key : keys)
            record = record.value(key).toArray().at(0).toObject();
        return record;
    }

    // The rows of a query, each its columns as text.
    QList<QStringList> rows(const QString& sql, const QVariantList& values = {}) const
    {
        return m_session->clusterRows(sql, values);
    }

    // The clips of the library whose picture file is the card's (an OP-Atom file of its size).
    QList<QStringList> cardClipRows() const
    {
        return rows(QStringLiteral("SELECT DISTINCT c.clip_id, m.clipname, m.scene FROM corvanel.clips AS c "
                                   "JOIN corvanel.video_essence AS v ON v.clip_id = c.clip_id "
                                   "JOIN corvanel.files AS f ON f.file_id = v.file_id "
                                   "LEFT JOIN corvanel.clip_meta_data AS m ON m.clip_meta_id = c.clip_meta_id "
                                   "WHERE f.filesize = ? AND f.type = 'mxfopatom'"),
                    {QFileInfo(cardFile(QStringLiteral("VIDEO/0001DM.MXF"))).size()});
    }

    // The clips of the library of that name, each its id, scene and the catalogue encoding of its picture.
    QList<QStringList> namedClipRows(const QString& name) const
    {
        return rows(QStringLiteral("SELECT DISTINCT c.clip_id, m.scene, v.encoding_id FROM corvanel.clips AS c "
                                   "JOIN corvanel.clip_meta_data AS m ON m.clip_meta_id = c.clip_meta_id "
                                   "JOIN corvanel.video_essence AS v ON v.clip_id = c.clip_id WHERE m.clipname = ?"),
                    {name});
    }

    // The ingested clip of the card's 0001DM as the library has it: one clip of the name, its scene from the
    // card, H.264 Proxy as the job's settings show, the project and custom value typed for it and its file in the
    // media space. Its id, or empty after a failed check.
    QString checkIngestedCardClip(const QString& name) const
    {
        QList<QStringList> clips;
        AppTest::waitFor([&] { return (clips = namedClipRows(name)).size() == 1; }, 20000);
        [&] {
            QCOMPARE(clips.size(), 1);
            QCOMPARE(clips.first().value(1), QStringLiteral("AJ-PX270"));
            QCOMPARE(clips.first().value(2), QStringLiteral("1400"));
            QCOMPARE(storedLocation(clips.first().value(0)), QStringLiteral("Quay 2"));
            QCOMPARE(storedProject(clips.first().value(0)), QStringLiteral("Harbour"));
            QCOMPARE(placedFiles(clips.first().value(0)), QStringList{name + QStringLiteral(".mp4")});
            QVERIFY(!storedThumbnail(clips.first().value(0)).isEmpty());
        }();
        return QTest::currentTestFailed() ? QString() : clips.first().value(0);
    }

    // The demo's "Location" value of the clip as the database keeps it (its column "field_4").
    QString storedLocation(const QString& clipId) const
    {
        const QList<QStringList> found
            = rows(QStringLiteral("SELECT cm.field_4 FROM quarn_custom.link_custom_asset_meta_data AS cm "
                                  "JOIN corvanel.clips AS c ON c.asset_id = cm.asset_id WHERE c.clip_id = ?"),
                   {clipId});
        return found.isEmpty() ? QString() : found.first().value(0);
    }

    // The project of the clip's capture as the database keeps it (its chain's "project").
    QString storedProject(const QString& clipId) const
    {
        const QList<QStringList> found
            = rows(QStringLiteral("SELECT ch.project FROM corvanel.chains AS ch "
                                  "JOIN corvanel.link_chains_groups AS g ON g.chain_id = ch.chain_id "
                                  "JOIN corvanel.link_chunk_groups_files AS f ON f.chunk_group_id = g.chunk_group_id "
                                  "WHERE f.clip_id = ?"),
                   {clipId});
        return found.isEmpty() ? QString() : found.first().value(0);
    }

    // The names of the files of the clip's places in the media spaces, as the database keeps them.
    QStringList placedFiles(const QString& clipId) const
    {
        QStringList names;
        for (const QStringList& row :
             rows(QStringLiteral("SELECT DISTINCT l.path FROM corvanel.media_space_locations AS l "
                                 "JOIN corvanel.files_in_media_spaces AS p ON p.media_space_location_id = "
                                 "l.media_space_location_id WHERE p.file_id IN (SELECT file_id FROM "
                                 "corvanel.video_essence WHERE clip_id = ? UNION SELECT file_id FROM "
                                 "corvanel.audio_essence WHERE clip_id = ?)"),
                  {clipId, clipId}))
            names.append(QFileInfo(row.value(0)).fileName());
        names.sort();
        return names;
    }

    // The clip of the library whose picture is the recorded file of the media space: its name, picture and
    // id; empty while the library has no one clip of it.
    QStringList recordedClip(const QString& take) const
    {
        const QList<QStringList> clips
            = rows(QStringLiteral("SELECT m.clipname, a.thumbnail, c.clip_id FROM corvanel.clips AS c "
                                  "JOIN corvanel.assets AS a ON a.asset_id = c.asset_id "
                                  "JOIN corvanel.clip_meta_data AS m ON m.clip_meta_id = c.clip_meta_id "
                                  "JOIN corvanel.video_essence AS v ON v.clip_id = c.clip_id "
                                  "JOIN corvanel.files_in_media_spaces AS s ON s.file_id = v.file_id "
                                  "JOIN corvanel.media_space_locations AS l "
                                  "ON l.media_space_location_id = s.media_space_location_id "
                                  "WHERE l.path = ?"),
                   {take});
        return clips.size() == 1 ? clips.first() : QStringList();
    }

    // The recordings written into the media space since the listing before.
    QStringList newRecordings(const QStringList& before) const
    {
        QStringList takes = QDir(m_session->filePath(QStringLiteral("cluster/media")))
                                .entryList({QStringLiteral("*.mov")}, QDir::Files, QDir::Name);
        for (const QString& old : before)
            takes.removeAll(old);
        return takes;
    }

    // The name of the clip's picture as its asset row keeps it.
    QString storedThumbnail(const QString& clipId) const
    {
        return rows(QStringLiteral("SELECT a.thumbnail FROM corvanel.assets AS a JOIN corvanel.clips AS c "
                                   "ON c.asset_id = a.asset_id WHERE c.clip_id = ?"),
                    {clipId})
            .value(0)
            .value(0);
    }

    static QStringList cardCopies()
    {
        return {QStringLiteral("0001DM.MXF"), QStringLiteral("0001DM00.MXF"), QStringLiteral("0001DM01.MXF")};
    }

    QString cardFile(const QString& path) const
    {
        return m_session->filePath(QStringLiteral("cluster/cards/demo-p2a/CONTENTS/") + path);
    }

    // The frames of a time the strip shows at the demo's 25 fps; -1 for an empty one ("--:--:--:--").
    static qint64 stripFrames(const QString& text)
    {
        static const QRegularExpression time(QStringLiteral("^(\\d\\d):(\\d\\d):(\\d\\d)[:;](\\d\\d)$"));
        const QRegularExpressionMatch match = time.match(text);
        if (!match.hasMatch())
            return -1;
        return ((match.captured(1).toLongLong() * 60 + match.captured(2).toLongLong()) * 60
                + match.captured(3).toLongLong())
            * 25
            + match.captured(4).toLongLong();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startSession());
        const QString cards = m_session->filePath(QStringLiteral("cluster/cards"));
        // Besides the demo's cards, a card of a new shoot whose files the library has not seen: the demo
        // card's, written anew.
        const QString demo = cards + QStringLiteral("/demo");
        const QString card = cards + QStringLiteral("/shoot");
        QVERIFY(QDir().mkpath(card + QStringLiteral("/DCIM/100GOPRO"))
                && QDir().mkpath(card + QStringLiteral("/MISC")));
        QVERIFY(QFile::copy(demo + QStringLiteral("/MISC/version.txt"), card + QStringLiteral("/MISC/version.txt")));
        for (const QString& name : {QStringLiteral("GOPR0001.MP4"), QStringLiteral("GOPR0002.MP4")}) {
            QCOMPARE(
                AppTest::runTool(QStringLiteral("ffmpeg"),
                                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"),
                                  demo + QStringLiteral("/DCIM/100GOPRO/") + name, QStringLiteral("-c"),
                                  QStringLiteral("copy"), QStringLiteral("-metadata"), QStringLiteral("comment=shoot"),
                                  card + QStringLiteral("/DCIM/100GOPRO/") + name},
                                 m_session->environment()),
                0);
        }
        m_session->setProgramArguments({QStringLiteral("--fakedevices"), demo, QStringLiteral("--fakedevices"),
                                        cards + QStringLiteral("/demo-p2a"), QStringLiteral("--fakedevices"),
                                        cards + QStringLiteral("/demo-p2b"), QStringLiteral("--fakedevices"), card});
        QVERIFY(startBus());
        // Another program holds the file uploader's port all along, as a second instance would: every file
        // ingest here comes from the port the program takes instead.
        QVERIFY(m_otherProgram.listen(QHostAddress::LocalHost, 18181));
        QVERIFY(startProgram());
    }

    // Clip 0001DM of P2 card 1, dropped on the queue, becomes a job on the demo's file channel with a
    // codec and the demo media space on offer; Record says what the job still lacks, and once the
    // project is filled in it ingests: the stand-in ingest server makes the clip's picture and sound
    // files into one file of the job's codec in the media space, and its job carries the card's sidecar
    // metadata. Nothing on the way is
    // refused and retried, and the program stays quiet after.
    void cardClipIngestsWithItsSidecar()
    {
        QVERIFY(dropCardClip());
        const QString clipName = QStringLiteral("AJ-PX270_001");
        QCOMPARE(queueStatus(clipName), QStringLiteral("Configuration Incomplete"));

        // The job's row chosen, the settings are the job's.
        QVERIFY(chooseQueueRow(clipName));
        QVERIFY(m_program->choosePage(QStringLiteral("Settings")));
        const Testing::AccessibleObject codec
            = m_program->waitForObject(QStringLiteral("combo box"), exactly(QStringLiteral("H.264 Proxy")));
        const Testing::AccessibleObject space
            = m_program->waitForObject(QStringLiteral("combo box"), exactly(QStringLiteral("Local media")));
        m_program->screenshot(QStringLiteral("card-settings"));
        QVERIFY(!codec.isNull());
        QVERIFY(!space.isNull());

        QVERIFY(m_program->choosePage(QStringLiteral("Queue")));
        QVERIFY(pressRecordOnQueue());
        QVERIFY(!m_program
                     ->waitForObject(QStringLiteral("label"),
                                     exactly(clipName
                                             + QStringLiteral(" is not recorded until its required fields are "
                                                              "filled in: Project.")))
                     .isNull());
        m_program->screenshot(QStringLiteral("card-waits"));
        QCOMPARE(queueStatus(clipName), QStringLiteral("Configuration Incomplete"));

        // The card's sidecar gave the custom "Location"; the user types another over it.
        QVERIFY(m_program->choosePage(QStringLiteral("Metadata")));
        const Testing::AccessibleObject location
            = m_program->waitForControl(QStringLiteral("text"), QStringLiteral("Location:"));
        QVERIFY(!location.isNull());
        QCOMPARE(tree().text(location), QStringLiteral("G-0001DM"));
        QVERIFY(m_program->replaceField(QStringLiteral("Location:"), QStringLiteral("Quay 2")));
        QVERIFY(m_program->fillField(QStringLiteral("Project:"), QStringLiteral("Harbour")));
        QVERIFY(m_program->choosePage(QStringLiteral("Queue")));
        QVERIFY(pressRecordOnQueue());
        QString status;
        QVERIFY(AppTest::waitFor([&] { return (status = queueStatus(clipName, 0)) == QLatin1String("Complete"); },
                                 ingestWaitMs));
        m_program->screenshot(QStringLiteral("card-complete"));

        // What the job's codec shows, H.264 Proxy (the one format offered for the clip without scaling it
        // up), made of the clip's files into the demo media space; the
        // card's own files are not left there.
        const QMap<QString, QString> delivered = filesBelow(m_session->filePath(QStringLiteral("cluster/media")));
        const QString made = clipName + QStringLiteral(".mp4");
        QVERIFY2(delivered.contains(made), qPrintable(QStringList(delivered.keys()).join(QLatin1Char(' '))));
        for (const QString& file : cardCopies())
            QVERIFY2(!delivered.contains(file), qPrintable(file));
        QString probed;
        QCOMPARE(AppTest::runTool(QStringLiteral("ffprobe"),
                                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                   QStringLiteral("stream=codec_name,codec_type"), QStringLiteral("-of"),
                                   QStringLiteral("csv=p=0"), delivered.value(made)},
                                  m_session->environment(), &probed),
                 0);
        // The picture, and the sound of both of the card's sound files (beside them, the timecode track).
        const QStringList streams = probed.split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                        .filter(QRegularExpression(QStringLiteral(",(video|audio)$")));
        QCOMPARE(streams,
                 (QStringList{QStringLiteral("h264,video"), QStringLiteral("aac,audio"), QStringLiteral("aac,audio")}));

        // The job as the stand-in stored it: the clip's name from the template, the project typed, the
        // scene and location from the card's clip XML.
        const QStringList jobs = mirroredJobIds();
        QCOMPARE(jobs.size(), 1);
        const QJsonObject job = storedJob(jobs.first());
        QCOMPARE(job.value(QStringLiteral("state")).toString(), QStringLiteral("complete"));
        const QJsonObject source = firstAlong(job, {QStringLiteral("channels"), QStringLiteral("sources")});
        const QJsonObject output = firstAlong(source, {QStringLiteral("outputs")});
        QCOMPARE(output.value(QStringLiteral("clipname")).toString(), clipName);
        QCOMPARE(output.value(QStringLiteral("codec")).toString(), QStringLiteral("H.264 Proxy"));
        QCOMPARE(output.value(QStringLiteral("project")).toString(), QStringLiteral("Harbour"));
        QCOMPARE(output.value(QStringLiteral("scene")).toString(), QStringLiteral("AJ-PX270"));
        QCOMPARE(output.value(QStringLiteral("custom")).toObject().value(QStringLiteral("field_4")).toString(),
                 QStringLiteral("Quay 2"));
        QCOMPARE(source.value(QStringLiteral("role")).toString(), QStringLiteral("file_ingest"));

        // The card's clip is one clip of the library under the card's own name; what was made of it is
        // another, named by the channel's template, with what the user typed for it.
        QList<QStringList> clips = cardClipRows();
        QCOMPARE(clips.size(), 1);
        QCOMPARE(clips.first().value(1), QStringLiteral("0001DM"));
        QVERIFY(!checkIngestedCardClip(clipName).isEmpty());

        // Nothing went wrong on the way, and nothing is sent again and again after.
        const QStringList unexpected = unexpectedWarnings(m_session->logLines().mid(m_dropLine));
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1Char('\n'))));
        const int settled = m_session->logLines().size();
        QTest::qWait(quietMs);
        const QStringList after = AppTest::ProgramSession::warningLines(m_session->logLines().mid(settled));
        QVERIFY2(after.isEmpty(), qPrintable(after.join(QLatin1Char('\n'))));
        QVERIFY(m_program->keys({QStringLiteral("alt+b")}));
    }

    // The card's clip that the program wrote stays what it was when the program starts again, over the same
    // cluster and over one stopped and started again as the next scripts/run does: the Devices page lists
    // it under the card's own name, and a search of the library finds what was ingested of it by its name.
    void ingestedCardClipStaysOverRestarts_data()
    {
        QTest::addColumn<bool>("restartCluster");
        QTest::newRow("the program started again") << false;
        QTest::newRow("the cluster started again") << true;
    }

    void ingestedCardClipStaysOverRestarts()
    {
        QFETCH(bool, restartCluster);
        const QString name = QStringLiteral("AJ-PX270_001");
        QList<QStringList> clips = cardClipRows();
        QCOMPARE(clips.size(), 1);
        QCOMPARE(clips.first().value(1), QStringLiteral("0001DM"));
        QVERIFY(m_session->stopProgram());
        if (restartCluster)
            QVERIFY(m_session->restartCluster());
        const int started = m_session->logLines().size();
        QVERIFY(startProgram());

        QVERIFY(m_program->keys({QStringLiteral("alt+f")}));
        QVERIFY(m_program->choosePage(QStringLiteral("Devices")));
        const QString card = m_session->filePath(QStringLiteral("cluster/cards/demo-p2a"));
        QVERIFY(m_program->click(m_program->waitForRow(QStringLiteral("P2 - %1 [1 of 2] ").arg(card)), 2));
        // The row of the card's clip comes once the service has answered for it, under the card's name.
        const bool listed = !m_program->waitForRow(QStringLiteral("0001DM"), 30000).isEmpty();
        QTest::qWait(3000);
        const bool renamed = !m_program->waitForRow(name, 2000).isEmpty();
        m_program->screenshot(QStringLiteral("card-after-restart"));
        QVERIFY(listed);
        QVERIFY(!renamed);
        QVERIFY(m_program->keys({QStringLiteral("alt+b")}));

        QVERIFY(m_program->choosePage(QStringLiteral("Search")));
        QVERIFY(m_program->click(m_program->waitForControl(QStringLiteral("text"), QStringLiteral("Quick search"))));
        QVERIFY(m_program->keys({QStringLiteral("ctrl+a")}));
        QVERIFY(m_program->type(name));
        QVERIFY(m_program->keys({QStringLiteral("Return")}));
        const QRect found = m_program->waitForRow(name, 30000);
        m_program->screenshot(QStringLiteral("card-clip-searched"));
        QVERIFY2(!found.isEmpty(), qPrintable(name));
        // The focus leaves the search field, so that the keys go to the window again.
        QVERIFY(m_program->keys({QStringLiteral("Tab")}));

        // The one clip of the card still, under its name, and what was ingested of it; nothing refused on
        // the way.
        clips = cardClipRows();
        QCOMPARE(clips.size(), 1);
        QCOMPARE(clips.first().value(1), QStringLiteral("0001DM"));
        QCOMPARE(clips.first().value(2), QStringLiteral("AJ-PX270"));
        QVERIFY(!checkIngestedCardClip(name).isEmpty());
        const QStringList unexpected = unexpectedWarnings(m_session->logLines().mid(started));
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1Char('\n'))));
    }

    // The live channel's source shows its signal with no warning over it. A recording is named by the
    // template from the scene filled in; a second press of REC starts a new take, and the player's In
    // and duration follow that take; each take is a clip of the media space with its picture.
    void liveTakesAreNamedAndShown()
    {
        const QString media = m_session->filePath(QStringLiteral("cluster/media"));
        const QStringList before = QDir(media).entryList({QStringLiteral("*.mov")}, QDir::Files);
        QVERIFY(m_program->keys({QStringLiteral("alt+i"), QStringLiteral("ctrl+1")}));
        const Testing::AccessibleObject source
            = m_program->waitForObject(QStringLiteral("combo box"), exactly(QStringLiteral("SDI 1")));
        QVERIFY(!source.isNull());
        // A warning the source's icon shows is its description.
        QVERIFY2(AppTest::waitFor([&] { return !tree().description(source).contains(QLatin1String("Not connected")); },
                                  10000),
                 qPrintable(tree().description(source)));
        m_program->screenshot(QStringLiteral("live-source"));

        QVERIFY(m_program->keys({QStringLiteral("g")}));
        QVERIFY(!m_program
                     ->waitForObject(QStringLiteral("label"),
                                     QRegularExpression(QStringLiteral("^Please fill in the required fields: ")))
                     .isNull());
        QVERIFY(m_program->click(m_program->waitForControl(QStringLiteral("push button"), QStringLiteral("OK"))));
        QVERIFY(m_program->fillField(QStringLiteral("Project:"), QStringLiteral("Harbour")));
        QVERIFY(m_program->fillField(QStringLiteral("Scene:"), QStringLiteral("S1")));
        QVERIFY(m_program->fillField(QStringLiteral("Location:"), QStringLiteral("Pier 4")));
        const Testing::AccessibleObject channel
            = m_program->waitForControl(QStringLiteral("check box"), QStringLiteral("Channel 1"));
        const Testing::AccessibleObject record
            = m_program->waitForControl(QStringLiteral("push button"), QStringLiteral("Record"));
        QVERIFY(!channel.isNull());
        QVERIFY(!record.isNull());
        const auto recording = [&] { return tree().description(channel).contains(QLatin1String("Recording")); };
        const Testing::AccessibleObject strip = m_program->waitForTimeStrip();
        QVERIFY(!strip.isNull());
        QVERIFY(m_program->click(record));
        QVERIFY2(AppTest::waitFor(recording, 30000), qPrintable(tree().description(channel)));
        QVERIFY(m_program->waitForState(record, QStringLiteral("pressed")));
        QString firstIn;
        QVERIFY(AppTest::waitFor(
            [&] { return stripFrames(firstIn = m_program->stripTime(strip, QStringLiteral("In"))) > 0; }, 30000));
        QTest::qWait(6000);

        // A second press is a new take: the channel goes on recording.
        QVERIFY(m_program->click(record));
        QString secondIn;
        QVERIFY2(AppTest::waitFor(
                     [&] {
                         secondIn = m_program->stripTime(strip, QStringLiteral("In"));
                         return stripFrames(secondIn) > stripFrames(firstIn);
                     },
                     30000),
                 qPrintable(QStringLiteral("In %1 before the second press, %2 after").arg(firstIn, secondIn)));
        QTest::qWait(2000);
        const QString duration = m_program->stripTime(strip, QStringLiteral("Duration"));
        m_program->screenshot(QStringLiteral("live-second-take"));
        // The duration is the second take's: a few seconds, not the whole recording's.
        QVERIFY2(
            stripFrames(duration) >= 0 && stripFrames(duration) < stripFrames(secondIn) - stripFrames(firstIn),
            qPrintable(
                QStringLiteral("duration %1 of a take from %2 (the first from %3)").arg(duration, secondIn, firstIn)));
        QVERIFY(recording());
        QVERIFY(m_program->states(record).contains(QStringLiteral("pressed")));
        QVERIFY(m_program->keys({QStringLiteral("Escape")}));
        QVERIFY2(AppTest::waitFor([&] { return !recording(); }, 30000), qPrintable(tree().description(channel)));
        QVERIFY(m_program->waitForState(record, QStringLiteral("pressed"), false));

        QStringList takes;
        QVERIFY(AppTest::waitFor([&] { return (takes = newRecordings(before)).size() == 2; }, ingestWaitMs));
        // The second file is the take the player showed.
        QString probed;
        QCOMPARE(AppTest::runTool(QStringLiteral("ffprobe"),
                                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                                   QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                                   QStringLiteral("stream_tags=timecode"), QStringLiteral("-of"),
                                   QStringLiteral("default=nw=1:nk=1"), QDir(media).filePath(takes.at(1))},
                                  m_session->environment(), &probed),
                 0);
        QCOMPARE(probed.trimmed(), secondIn);

        // Each take a clip of the media space named by the template from the scene, with its picture where
        // the files service serves the library's.
        QStringList takeNames;
        for (const QString& take : qAsConst(takes)) {
            QStringList clip;
            QVERIFY(AppTest::waitFor([&] { return !(clip = recordedClip(take)).isEmpty(); }, 30000));
            takeNames.append(clip.value(0));
            const QMap<QString, QString> pictures
                = filesBelow(m_session->filePath(QStringLiteral("cluster/library/files/images")));
            // The counter is the template's, which an ingest before may have moved on.
            QVERIFY2(QRegularExpression(QStringLiteral("^S1_\\d{3}$")).match(clip.value(0)).hasMatch(),
                     qPrintable(clip.value(0)));
            QVERIFY2(pictures.contains(clip.value(1)), qPrintable(clip.join(QLatin1Char(' '))));
            QVERIFY(!QImage(pictures.value(clip.value(1))).isNull());
            // The custom value typed before the recording.
            QCOMPARE(storedLocation(clip.value(2)), QStringLiteral("Pier 4"));
        }

        // The takes of one recording share its name.
        QCOMPARE(takeNames.last(), takeNames.first());

        // The library shows them with their pictures.
        QVERIFY(m_program->keys({QStringLiteral("alt+b")}));
        QVERIFY(m_program->choosePage(QStringLiteral("Media Spaces")));
        const QRect local = m_program->waitForRow(QStringLiteral("Local Directory Mediaspace"));
        QVERIFY(m_program->click(QRect(local.left() - 10, local.top(), 8, local.height())));
        QVERIFY(m_program->click(m_program->waitForRow(QStringLiteral("Local media")), 2));
        QVERIFY(!m_program->waitForRow(QStringLiteral("S1_001"), 30000).isEmpty());
        QTest::qWait(3000);
        m_program->screenshot(QStringLiteral("live-takes-in-library"));
        const QStringList missing = m_session->logLines().filter(QStringLiteral("get resource"));
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));

        // An advanced search of the custom field finds the takes by the value typed, and nothing by another.
        QVERIFY(m_program->choosePage(QStringLiteral("Search")));
        const Testing::AccessibleObject rules = m_program->waitForControl(QString(), QStringLiteral("Search rules"));
        QVERIFY(!rules.isNull());
        if (!m_program->isChecked(rules))
            QVERIFY(tree().doAction(rules, QStringLiteral("Toggle")));
        Testing::AccessibleObject field;
        QVERIFY(AppTest::waitFor(
            [&] {
                for (const Testing::AccessibleObject& combo :
                     tree().findAll(m_program->program(), QStringLiteral("combo box"))) {
                    if (!tree().extents(combo).isEmpty()
                        && tree().description(combo) == QLatin1String("The field this rule looks at")) {
                        field = combo;
                        return true;
                    }
                }
                return false;
            },
            20000));
        QVERIFY(m_program->click(field));
        QVERIFY(m_program->type(QStringLiteral("Location")));
        QVERIFY(m_program->keys({QStringLiteral("Return")}));
        QVERIFY2(AppTest::waitFor([&] { return tree().name(field) == QLatin1String("Location"); }, 10000),
                 qPrintable(tree().name(field)));
        const Testing::AccessibleObject value
            = m_program->waitForControl(QStringLiteral("text"), QStringLiteral("Location value"));
        const Testing::AccessibleObject run = m_program->waitForControl(QString(), QStringLiteral("Run search"));
        QVERIFY(!value.isNull());
        QVERIFY(!run.isNull());
        // The rule's value is the next control but one (after how it matches), maybe scrolled out of sight.
        QVERIFY(m_program->keys({QStringLiteral("Tab"), QStringLiteral("Tab")}));
        QVERIFY(m_program->waitForState(value, QStringLiteral("focused")));
        const auto search = [&](const QString& text, int expected) {
            const QRegularExpression counted(QStringLiteral("^%1 result\\(s\\) found$").arg(expected));
            return m_program->keys({QStringLiteral("ctrl+a")}) && m_program->type(text)
                && m_program->keys({QStringLiteral("Tab")}) && tree().doAction(run, QStringLiteral("Press"))
                && !m_program->waitForObject(QStringLiteral("label"), counted, 30000).isNull();
        };
        QVERIFY(search(QStringLiteral("Pier 5"), 0));
        QVERIFY(m_program->keys({QStringLiteral("shift+Tab")}));
        QVERIFY(m_program->waitForState(value, QStringLiteral("focused")));
        QVERIFY(search(QStringLiteral("Pier 4"), takeNames.size()));
        const bool searched = !m_program->waitForRow(takeNames.first(), 30000).isEmpty()
            && !m_program->waitForRow(takeNames.last(), 10000).isEmpty();
        m_program->screenshot(QStringLiteral("live-takes-searched"));
        QVERIFY2(searched, qPrintable(takeNames.join(QLatin1Char(' '))));
    }

    // Recordings one after another on the live channel, each a clip named with the next number of the
    // template's counter.
    void liveRecordingsTakeTheNextNumber()
    {
        const QString media = m_session->filePath(QStringLiteral("cluster/media"));
        const QStringList before = QDir(media).entryList({QStringLiteral("*.mov")}, QDir::Files);
        QVERIFY(m_program->keys({QStringLiteral("alt+i"), QStringLiteral("ctrl+1")}));
        QVERIFY(m_program->choosePage(QStringLiteral("Metadata")));
        QVERIFY(m_program->replaceField(QStringLiteral("Project:"), QStringLiteral("Demo")));
        QVERIFY(m_program->replaceField(QStringLiteral("Scene:"), QStringLiteral("Live")));
        QVERIFY(m_program->replaceField(QStringLiteral("Location:"), QStringLiteral("Pier 4")));
        const Testing::AccessibleObject channel
            = m_program->waitForControl(QStringLiteral("check box"), QStringLiteral("Channel 1"));
        const Testing::AccessibleObject record
            = m_program->waitForControl(QStringLiteral("push button"), QStringLiteral("Record"));
        QVERIFY(!channel.isNull());
        QVERIFY(!record.isNull());
        const auto recording = [&] { return tree().description(channel).contains(QLatin1String("Recording")); };
        // The files are named by their jobs' ids: each recording's is the one new after it.
        QStringList seen = before;
        QStringList names;
        const int recordingsFrom = m_session->logLines().size();
        for (int recorded = 1; recorded <= 3; ++recorded) {
            QVERIFY(m_program->click(record));
            QVERIFY2(AppTest::waitFor(recording, 30000), qPrintable(tree().description(channel)));
            QTest::qWait(3000);
            QVERIFY(m_program->keys({QStringLiteral("Escape")}));
            QVERIFY2(AppTest::waitFor([&] { return !recording(); }, 30000), qPrintable(tree().description(channel)));
            QStringList take;
            QVERIFY(AppTest::waitFor([&] { return (take = newRecordings(seen)).size() == 1; }, ingestWaitMs));
            seen.append(take);
            QStringList clip;
            QVERIFY2(AppTest::waitFor([&] { return !(clip = recordedClip(take.first())).isEmpty(); }, 30000),
                     qPrintable(take.first()));
            names.append(clip.value(0));
        }
        m_program->screenshot(QStringLiteral("live-recordings-numbered"));
        const QRegularExpressionMatch first
            = QRegularExpression(QStringLiteral("^Live_(\\d{3})$")).match(names.value(0));
        QVERIFY2(first.hasMatch(), qPrintable(names.join(QLatin1Char(' '))));
        const int number = first.captured(1).toInt();
        const QStringList expected{QStringLiteral("Live_%1").arg(number, 3, 10, QLatin1Char('0')),
                                   QStringLiteral("Live_%1").arg(number + 1, 3, 10, QLatin1Char('0')),
                                   QStringLiteral("Live_%1").arg(number + 2, 3, 10, QLatin1Char('0'))};
        QCOMPARE(names, expected);
        // The recordings and their names went without a warning.
        const QStringList unexpected = unexpectedWarnings(m_session->logLines().mid(recordingsFrom));
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1Char('\n'))));
    }

    // What the user typed for a card's clip before dragging it to the queue goes into its job and the
    // clip's name: the job asks for nothing more, and once recorded the queue shows it complete.
    void typedFieldsGoIntoTheCardJob()
    {
        QVERIFY(openGoProClip(QStringLiteral("GOPR0001")));
        QVERIFY(m_program->choosePage(QStringLiteral("Metadata")));
        QVERIFY(m_program->replaceField(QStringLiteral("Location:"), QStringLiteral("Quay 3")));
        QVERIFY(m_program->replaceField(QStringLiteral("Project:"), QStringLiteral("Harbour")));
        QVERIFY(m_program->replaceField(QStringLiteral("Scene:"), QStringLiteral("Dock")));
        QVERIFY(m_program->replaceField(QStringLiteral("Comment:"), QStringLiteral("Morning light")));
        QVERIFY(dropOnQueue(QStringLiteral("GOPR0001")));

        QString id;
        const QJsonObject output = lastJobOutput(&id);
        const QString clipName = output.value(QStringLiteral("clipname")).toString();
        QVERIFY2(QRegularExpression(QStringLiteral("^Dock_\\d{3}$")).match(clipName).hasMatch(), qPrintable(clipName));
        QCOMPARE(output.value(QStringLiteral("project")).toString(), QStringLiteral("Harbour"));
        QCOMPARE(output.value(QStringLiteral("scene")).toString(), QStringLiteral("Dock"));
        QCOMPARE(output.value(QStringLiteral("comment")).toString(), QStringLiteral("Morning light"));
        QCOMPARE(output.value(QStringLiteral("custom")).toObject().value(QStringLiteral("field_4")).toString(),
                 QStringLiteral("Quay 3"));
        QCOMPARE(queueStatus(clipName), QStringLiteral("Awaiting transfer"));
        m_program->screenshot(QStringLiteral("card-typed-fields"));

        QVERIFY(pressRecordOnQueue());
        QVERIFY(waitForQueueStatus(clipName, QStringLiteral("Complete")));
        m_program->screenshot(QStringLiteral("card-typed-complete"));
        QCOMPARE(storedJob(id).value(QStringLiteral("state")).toString(), QStringLiteral("complete"));
        m_typedJobId = id;
        const QStringList unexpected = unexpectedWarnings(m_session->logLines().mid(m_dropLine));
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1Char('\n'))));
    }

    // A job the ingest server refuses to create is told in the queue with the server's reason: a scene
    // typed with a folder separator makes a clip name the server cannot name its files by. No job is made;
    // the clip stays the device file for the next road.
    void refusedJobSaysTheServersReason()
    {
        QVERIFY(openGoProClip(QStringLiteral("GOPR0002")));
        QVERIFY(m_program->choosePage(QStringLiteral("Metadata")));
        QVERIFY(m_program->replaceField(QStringLiteral("Project:"), QStringLiteral("Harbour")));
        QVERIFY(m_program->replaceField(QStringLiteral("Scene:"), QStringLiteral("Dock/North")));
        QVERIFY(dropOnQueue(QStringLiteral("GOPR0002")));
        const Testing::AccessibleObject told = m_program->waitForObject(
            QStringLiteral("label"), QRegularExpression(QStringLiteral("^Failed to create ingest job for ")));
        m_program->screenshot(QStringLiteral("card-job-refused"));
        QVERIFY2(!told.isNull(), qPrintable(m_program->labelTexts(m_program->program())));
        const QString text = tree().name(told);
        QVERIFY2(QRegularExpression(QStringLiteral("^Failed to create ingest job for GOPR0002\\S*: the clip name "
                                                   "\"Dock/North_\\d{3}\" cannot name a file on the ingest server, "
                                                   "as it holds a folder separator\\. Mend that, then queue it "
                                                   "again\\.$"))
                     .match(text)
                     .hasMatch(),
                 qPrintable(text));
        QCOMPARE(mirroredJobIds().size(), m_jobsBeforeDrop);

        // "Add to Queue" beside the fields meets the same refusal: the box says which clip, the server's
        // reason and what to do.
        const Testing::AccessibleObject add
            = m_program->waitForObject(QStringLiteral("push button"), exactly(QStringLiteral("Add to Queue")));
        QVERIFY2(!add.isNull(), qPrintable(m_program->labelTexts(m_program->program())));
        QVERIFY(m_program->waitForState(add, QStringLiteral("enabled")));
        QVERIFY(m_program->click(tree().extents(add)));
        const Testing::AccessibleObject boxed = m_program->waitForObject(
            QStringLiteral("label"), QRegularExpression(QStringLiteral(" could not be added to the queue")));
        m_program->screenshot(QStringLiteral("card-add-refused"));
        QVERIFY2(!boxed.isNull(), qPrintable(m_program->labelTexts(m_program->program())));
        const QString boxText = tree().name(boxed);
        QVERIFY(m_program->keys({QStringLiteral("Return")}));
        QVERIFY2(QRegularExpression(QStringLiteral("^GOPR0002\\S* could not be added to the queue: the clip name "
                                                   "\"Dock/North_\\d{3}\" cannot name a file on the ingest server, "
                                                   "as it holds a folder separator\\. Mend that, then add it "
                                                   "again\\.$"))
                     .match(boxText)
                     .hasMatch(),
                 qPrintable(boxText));
        QCOMPARE(mirroredJobIds().size(), m_jobsBeforeDrop);
    }

    // A job that fails at the ingest server shows so in the queue, and the user is told in words which
    // clip, what failed and what to do.
    void failedJobIsToldInWords()
    {
        // GOPR0002 is the device file since the refusal before, its fields as typed there.
        QVERIFY(m_program->choosePage(QStringLiteral("Metadata")));
        QVERIFY(m_program->replaceField(QStringLiteral("Project:"), QStringLiteral("Harbour")));
        QVERIFY(m_program->replaceField(QStringLiteral("Scene:"), QStringLiteral("Slip")));
        QVERIFY(dropOnQueue(QStringLiteral("GOPR0002")));
        QString id;
        const QString clipName = lastJobOutput(&id).value(QStringLiteral("clipname")).toString();
        QCOMPARE(queueStatus(clipName), QStringLiteral("Awaiting transfer"));

        // The card's file goes before the server fetches it.
        const QString file = m_session->filePath(QStringLiteral("cluster/cards/demo/DCIM/100GOPRO/GOPR0002.MP4"));
        QVERIFY(QFile::rename(file, file + QStringLiteral(".away")));
        const bool recorded = pressRecordOnQueue();
        const bool failed = recorded && waitForQueueStatus(clipName, QStringLiteral("Failed"));
        const Testing::AccessibleObject told = m_program->waitForObject(
            QStringLiteral("label"),
            QRegularExpression(
                QStringLiteral("^%1 could not be ingested: .+\\. ").arg(QRegularExpression::escape(clipName))));
        m_program->screenshot(QStringLiteral("card-job-failed"));
        QVERIFY(QFile::rename(file + QStringLiteral(".away"), file));
        QVERIFY(recorded);
        QVERIFY(failed);
        QCOMPARE(storedJob(id).value(QStringLiteral("state")).toString(), QStringLiteral("failed"));
        QVERIFY2(!told.isNull(), qPrintable(m_program->labelTexts(m_program->program())));
        // The server's reason is in the words.
        QVERIFY2(tree().name(told).contains(QLatin1String("404")), qPrintable(tree().name(told)));
    }

    // With another program on the uploader's port (initTestCase) the program serves file ingest on a free
    // one: the jobs' addresses carry it, and the ingest server fetched the typed clip's file from there.
    void fileIngestServedFromAFreePort()
    {
        QVERIFY(!m_typedJobId.isEmpty());
        const QString text = QString::fromUtf8(QJsonDocument(storedJob(m_typedJobId)).toJson());
        const QRegularExpressionMatch url
            = QRegularExpression(QStringLiteral("http://[^/\"]+:(\\d+)/file-ingest/")).match(text);
        QVERIFY2(url.hasMatch(), qPrintable(text));
        const int port = url.captured(1).toInt();
        QVERIFY2(port != 0 && port != 18181, qPrintable(url.captured(0)));
        QString echo;
        QCOMPARE(
            AppTest::runTool(QStringLiteral("curl"),
                             {QStringLiteral("-sf"), QStringLiteral("http://127.0.0.1:%1/file-ingest/echo").arg(port)},
                             m_session->environment(), &echo, 10000),
            0);
        QVERIFY2(echo.startsWith(QLatin1String("echo of /file-ingest/echo")), qPrintable(echo));
    }

    // On the new shoot's card, one clip queued and left waiting, then the next clip chosen and its fields typed: they
    // go into the next clip's job and its name takes their scene, while the job queued before keeps what it
    // was given.
    void fieldsTypedForTheNextClipGoIntoItsJob()
    {
        const QString shoot = QStringLiteral("cluster/cards/shoot");
        QVERIFY(openGoProClip(QStringLiteral("GOPR0001"), shoot));
        QVERIFY(m_program->choosePage(QStringLiteral("Metadata")));
        QVERIFY(m_program->replaceField(QStringLiteral("Project:"), QStringLiteral("Harbour")));
        QVERIFY(m_program->replaceField(QStringLiteral("Scene:"), QStringLiteral("Pier")));
        QVERIFY(m_program->replaceField(QStringLiteral("Comment:"), QStringLiteral("First light")));
        QVERIFY(dropOnQueue(QStringLiteral("GOPR0001")));
        QString firstId;
        const QJsonObject first = lastJobOutput(&firstId);
        const QString firstName = first.value(QStringLiteral("clipname")).toString();
        QVERIFY2(QRegularExpression(QStringLiteral("^Pier_\\d{3}$")).match(firstName).hasMatch(),
                 qPrintable(firstName));
        QCOMPARE(queueStatus(firstName), QStringLiteral("Awaiting transfer"));
        const int from = m_dropLine;

        // The next clip chosen on the card, as a click shows it, not opened.
        QVERIFY(m_program->choosePage(QStringLiteral("Devices")));
        QVERIFY(m_program->click(m_program->waitForRow(QStringLiteral("GOPR0002"))));
        QVERIFY(m_program->choosePage(QStringLiteral("Metadata")));
        QVERIFY(m_program->replaceField(QStringLiteral("Project:"), QStringLiteral("Coast")));
        QVERIFY(m_program->replaceField(QStringLiteral("Scene:"), QStringLiteral("Beach")));
        QVERIFY(m_program->replaceField(QStringLiteral("Comment:"), QStringLiteral("Low tide")));
        QVERIFY(m_program->replaceField(QStringLiteral("Location:"), QStringLiteral("Dune 2")));
        // The form's clip name shows the Scene typed, as the job will be named, not the token's own word.
        const auto tokenShown = [&](const QString& text) {
            for (const Testing::AccessibleObject& label :
                 tree().findAll(m_program->program(), QStringLiteral("label"), text))
                if (!tree().extents(label).isEmpty())
                    return true;
            return false;
        };
        QVERIFY2(AppTest::waitFor([&] { return tokenShown(QStringLiteral("Beach")); }, 10000),
                 "the clip name does not show the Scene typed");
        QVERIFY(!tokenShown(QStringLiteral("SCENE")));
        m_program->screenshot(QStringLiteral("card-next-clip-named"));
        QVERIFY(dropOnQueue(QStringLiteral("GOPR0002")));
        QString secondId;
        const QJsonObject second = lastJobOutput(&secondId);
        QVERIFY(secondId != firstId);
        const QString secondName = second.value(QStringLiteral("clipname")).toString();
        QVERIFY2(QRegularExpression(QStringLiteral("^Beach_\\d{3}$")).match(secondName).hasMatch(),
                 qPrintable(secondName));
        QCOMPARE(second.value(QStringLiteral("project")).toString(), QStringLiteral("Coast"));
        QCOMPARE(second.value(QStringLiteral("scene")).toString(), QStringLiteral("Beach"));
        QCOMPARE(second.value(QStringLiteral("comment")).toString(), QStringLiteral("Low tide"));
        QCOMPARE(second.value(QStringLiteral("custom")).toObject().value(QStringLiteral("field_4")).toString(),
                 QStringLiteral("Dune 2"));

        // The job queued first is as it was queued: nothing typed for the next clip reached it.
        const QJsonObject firstNow = firstAlong(
            storedJob(firstId), {QStringLiteral("channels"), QStringLiteral("sources"), QStringLiteral("outputs")});
        QCOMPARE(firstNow, first);

        // The queue shows both ready, each under its own name, and the form the new job's fields.
        QCOMPARE(queueStatus(secondName), QStringLiteral("Awaiting transfer"));
        QCOMPARE(queueStatus(firstName), QStringLiteral("Awaiting transfer"));
        QVERIFY(m_program->choosePage(QStringLiteral("Metadata")));
        const Testing::AccessibleObject scene
            = m_program->waitForControl(QStringLiteral("text"), QStringLiteral("Scene:"));
        QVERIFY(!scene.isNull());
        QVERIFY2(AppTest::waitFor([&] { return tree().text(scene) == QLatin1String("Beach"); }, 10000),
                 qPrintable(tree().text(scene)));
        m_program->screenshot(QStringLiteral("card-next-clip-typed"));
        QVERIFY(m_program->choosePage(QStringLiteral("Queue")));
        m_program->screenshot(QStringLiteral("card-next-clip-queued"));
        const QStringList unexpected = unexpectedWarnings(m_session->logLines().mid(from));
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1Char('\n'))));

        // The user takes both off the queue again; the clips stay as the card has them.
        QVERIFY(removeFromQueue(secondName));
        QVERIFY(removeFromQueue(firstName));
    }

    // The program ends as a desktop session's logout asks.
    void quitsNormally() { QVERIFY(m_session->stopProgram()); }
};

RIZIVE_TEST(IngestSessionTest)
RIZIVE_TEST_OWN_NETWORK(IngestSessionTest)
#include "IngestSessionTest.moc"
