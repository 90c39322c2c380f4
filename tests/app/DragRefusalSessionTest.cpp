#include "AccessibleProgram.h"
#include "ProgramSession.h"
#include "SessionTest.h"
#include "media/time/Timecode.h"
#include "records/sequence/SequenceEntryData.h"
#include "testing/TestRegistry.h"
#include "testing/peers/PeerDatabase.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLatin1Char>
#include <QtCore/QRegularExpression>
#include <QtCore/QRegularExpressionMatch>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtTest/QTest>

#include <memory>

namespace DragRefusalSessionTesting {

// The clip the long sequence is made of, and its entries: enough whole days at a timecode rate of
// 1000/1, the rate of millisecond timecodes (86 400 000 frames a day), to pass the 2^31 frames that
// editing applications read.
// Not one of the demo sequences' clips, which must keep their own rate.
const QString dayClipName = QStringLiteral("demo-interview-08");
const QString longSequenceName = QStringLiteral("Day after day");
constexpr int dayEntries = 30;
// Three of the same days fit.
const QString fittingSequenceName = QStringLiteral("Three days");
constexpr int fittingEntries = 3;

} // namespace DragRefusalSessionTesting

using namespace DragRefusalSessionTesting;

// A sequence whose document editing applications cannot read, dragged out of the real program against
// the local stand-in cluster: the user is told in a box over the window which sequence was not handed
// over, what could not be written and what to do, and no document is left for the drag; a sequence that
// fits is still handed over as before, without the box. The long sequence is made at the stand-in before
// the program starts: a demo clip stretched to a day in the cluster's database, and a sequence of thirty
// entries of that whole day stored on the metadata service.
class DragRefusalSessionTest : public AppTest::SessionTest
{
    Q_OBJECT

private:
    Testing::AccessibleTree& tree() const { return m_program->tree(); }

    bool runStatement(const QString& sql, const QVariantList& values) const
    {
        Testing::PeerDatabase connection(m_session->clusterDatabase());
        QSqlQuery query(connection.db());
        query.prepare(sql);
        for (const QVariant& value : values)
            query.addBindValue(value);
        if (!query.exec()) {
            qWarning().noquote() << "runStatement:" << query.lastError().text();
            return false;
        }
        return !query.isSelect() || query.next();
    }

    int dayClipId() const
    {
        Testing::PeerDatabase connection(m_session->clusterDatabase());
        QSqlQuery query(connection.db());
        query.prepare(QStringLiteral("SELECT c.clip_id FROM corvanel.clips AS c JOIN corvanel.clip_meta_data AS m "
                                     "ON m.clip_meta_id = c.clip_meta_id WHERE m.clipname = ?"));
        query.addBindValue(dayClipName);
        return query.exec() && query.next() ? query.value(0).toInt() : -1;
    }

    // Sends the JSON bodies to the stand-in metadata service's path, each as a POST, as the program
    // sends its new records; the answers in order, empty when curl failed.
    QList<QJsonDocument> post(const QString& path, const QList<QJsonObject>& bodies) const
    {
        QList<QJsonDocument> answers;
        constexpr int batch = 200;
        for (int first = 0; first < bodies.size(); first += batch) {
            QStringList arguments;
            for (int i = first; i < qMin(first + batch, bodies.size()); ++i) {
                if (i > first)
                    arguments << QStringLiteral("--next");
                // Separated, so that the answers can be told apart.
                arguments << QStringLiteral("-sf") << QStringLiteral("-w") << QStringLiteral("\\n")
                          << QStringLiteral("-H") << QStringLiteral("Content-Type: application/json")
                          << QStringLiteral("-u") << QStringLiteral("demo:demo") << QStringLiteral("-d")
                          << QString::fromUtf8(QJsonDocument(bodies.at(i)).toJson(QJsonDocument::Compact))
                          << m_session->metadataHost() + path;
            }
            QString output;
            if (AppTest::runTool(QStringLiteral("curl"), arguments, m_session->environment(), &output) != 0)
                return {};
            for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                answers.append(QJsonDocument::fromJson(line.toUtf8()));
        }
        return answers;
    }

    // The demo project and its "Edits" folder at the stand-in.
    bool editsFolder(int* projectId, int* folderId) const
    {
        const QJsonArray projects = m_session->storedJson(QStringLiteral("/projects")).array();
        *projectId
            = projects.isEmpty() ? -1 : projects.first().toObject().value(QStringLiteral("project_id")).toInt(-1);
        for (int id = 1; id < 50; ++id) {
            const QJsonObject folder = m_session->storedJson(QStringLiteral("/project_folders/%1").arg(id)).object();
            if (folder.value(QStringLiteral("name")).toString() == QLatin1String("Edits")) {
                *folderId = id;
                return *projectId > 0;
            }
        }
        return false;
    }

    // Stores a sequence of the count of entries of the clip's range in the demo project's "Edits" folder at
    // the stand-in metadata service, as the program stores one; true when it reads back whole.
    bool storeSequence(const QString& name, int clipId, const Media::Timecode& in, const Media::Timecode& out,
                       int count) const
    {
        int projectId = -1;
        int folderId = -1;
        if (!editsFolder(&projectId, &folderId))
            return false;
        const QList<QJsonDocument> made = post(QStringLiteral("/sequences"),
                                               {QJsonObject{{QStringLiteral("name"), name},
                                                            {QStringLiteral("project_id"), projectId},
                                                            {QStringLiteral("project_folder_id"), folderId}}});
        const int sequenceId
            = made.size() == 1 ? made.first().object().value(QStringLiteral("sequence_id")).toInt(-1) : -1;
        if (sequenceId <= 0)
            return false;
        QList<QJsonObject> entries;
        for (int index = 0; index < count; ++index) {
            Quarn::SequenceEntryData entry(clipId, in, out, QStringLiteral("Day %1").arg(index + 1), QString(),
                                           QString());
            entry.setSequence(sequenceId, index);
            QJsonObject row = QJsonObject::fromVariantMap(entry.toJSON().toMap());
            row.remove(QStringLiteral("sequence_entry_id"));
            row.remove(QStringLiteral("sequence_entry_uuid"));
            entries.append(row);
        }
        if (post(QStringLiteral("/sequence_entries"), entries).size() != count)
            return false;
        const QJsonObject stored = m_session->storedJson(QStringLiteral("/sequences/%1").arg(sequenceId)).object();
        return stored.value(QStringLiteral("entries")).toArray().size() == count;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startSession());

        // The clip runs a whole day less one frame, in millisecond frames.
        const Media::FrameRate rate(1000, 1, false);
        const Media::Timecode dayIn(0, 0, 0, 0, rate);
        const Media::Timecode dayOut(23, 59, 59, 999, rate);
        const QString in = dayIn.toString(Media::Timecode::FormatWithRate);
        const QString out = dayOut.toString(Media::Timecode::FormatWithRate);
        const int clipId = dayClipId();
        QVERIFY(clipId > 0);
        QVERIFY(runStatement(QStringLiteral("UPDATE corvanel.clip_meta_data AS m JOIN corvanel.clips AS c ON "
                                            "c.clip_meta_id = m.clip_meta_id SET m.timecode_in = ?, m.timecode_out = ? "
                                            "WHERE c.clip_id = ?"),
                             {in, out, clipId}));
        QVERIFY(runStatement(
            QStringLiteral(
                "UPDATE corvanel.video_essence SET video_frame_rate = ?, timecode_start = ?, timecode_end = ? "
                "WHERE clip_id = ?"),
            {rate.toRationalString(), in, out, clipId}));

        QVERIFY(storeSequence(longSequenceName, clipId, dayIn, dayOut, dayEntries));
        QVERIFY(storeSequence(fittingSequenceName, clipId, dayIn, dayOut, fittingEntries));

        QVERIFY(startBus());
        QVERIFY(startProgramOnBus());
    }

    // The long sequence dragged out: a box over the window names it, says which value editing
    // applications cannot read and what to do; no document was left in the temporary folder, and the log
    // says the same once.
    void tooLongSequenceIsToldOnScreen()
    {
        QVERIFY(m_program->choosePage(QStringLiteral("Projects")));
        QVERIFY(m_program->expandRow(QStringLiteral("Edits")));
        const QStringList before = m_session->interchangeFiles();
        const int linesBefore = m_session->logLines().size();
        // Read while the drag goes on: the box shows as soon as the drag has asked for its files.
        QString text;
        QVERIFY(m_program->dragRowOut(longSequenceName, [&] {
            const Testing::AccessibleObject box = m_program->waitForWindow(QStringLiteral("Not handed over"), 0);
            text = box.isNull() ? QString() : m_program->labelTexts(box);
            return text.contains(QLatin1String("Nothing was handed"));
        }));
        const QRegularExpression told(
            QStringLiteral(
                "^The (project|sequence) \"%1\" cannot be written for an editing application: its "
                "\\w+ of \\d+ frames is beyond the 2147483647 that editing applications read\\. Drag a shorter part "
                "\\(fewer entries, or a shorter range between its in and out points\\), or split the "
                "sequence into shorter ones, then drag again\\.$")
                .arg(QRegularExpression::escape(longSequenceName)),
            QRegularExpression::MultilineOption);
        QVERIFY2(told.match(text).hasMatch(), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Nothing was handed to the editing application")), qPrintable(text));
        m_program->screenshot(QStringLiteral("not-handed-over"));
        QCOMPARE(m_session->interchangeFiles(), before);
        const QStringList warnings = AppTest::ProgramSession::warningLines(m_session->logLines().mid(linesBefore));
        QVERIFY2(
            warnings.join(QLatin1Char('\n')).contains(QStringLiteral("cannot be written for an editing application")),
            qPrintable(warnings.join(QLatin1Char('\n'))));
        // Closed, it stays closed.
        const Testing::AccessibleObject box = m_program->waitForWindow(QStringLiteral("Not handed over"), 0);
        if (!box.isNull()) {
            const QList<Testing::AccessibleObject> ok
                = tree().findAll(box, QStringLiteral("push button"), QStringLiteral("OK"));
            QVERIFY(!ok.isEmpty());
            QVERIFY(m_program->click(ok.first()));
        }
        QVERIFY(AppTest::waitFor(
            [&] { return m_program->waitForWindow(QStringLiteral("Not handed over"), 0).isNull(); }, 10000));
        QTest::qWait(2000);
        QVERIFY(m_program->waitForWindow(QStringLiteral("Not handed over"), 0).isNull());
    }

    // A sequence of three of the same days, dragged the same way, is handed over as a document and tells
    // nothing.
    void fittingSequenceIsHandedOver()
    {
        const QStringList before = m_session->interchangeFiles();
        QStringList made;
        QVERIFY(m_program->dragRowOut(fittingSequenceName, [&] {
            made = m_session->interchangeFiles();
            for (const QString& old : before)
                made.removeAll(old);
            return !made.isEmpty();
        }));
        QTest::qWait(1000);
        QVERIFY(m_program->waitForWindow(QStringLiteral("Not handed over"), 0).isNull());
        QFile document(made.constFirst());
        QVERIFY(document.open(QIODevice::ReadOnly));
        QVERIFY(document.readAll().contains("<sequence"));
    }

    void quitsNormally() { QVERIFY(m_session->stopProgram()); }
};

RIZIVE_TEST(DragRefusalSessionTest)
RIZIVE_TEST_OWN_NETWORK(DragRefusalSessionTest)
#include "DragRefusalSessionTest.moc"
