#include "DragOutFixture.h"
#include "assets/clip/Clip.h"
#include "assets/sequence/Sequence.h"
#include "database/aaf/AafRows.h"
#include "database/capture/CaptureRows.h"
#include "interchange/DragSettings.h"
#include "interchange/InterchangeFormatChoice.h"
#include "interchange/dragout/DragOut.h"
#include "interchange/dragout/SequenceChecks.h"
#include "interchange/dragout/SequenceGroups.h"
#include "interchange/files/RefusedDocuments.h"
#include "testing/TestRegistry.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLatin1Char>
#include <QtCore/QMap>
#include <QtCore/QMimeData>
#include <QtCore/QUuid>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using namespace DragOutSupport;

namespace {

// Writes each prepared entry as clip name and range, counted in frames from the clip's start:
// "dragout-prores 40-49". The expected rows thus need no timecodes.
QStringList clipNames(const DragOut::PreparedSequence& prepared)
{
    QStringList names;
    for (const DragOut::PreparedEntry& entry : prepared.entries)
        names.append(QStringLiteral("%1 %2-%3")
                         .arg(entry.clip ? entry.clip->name() : QStringLiteral("none"))
                         .arg(entry.in.toFrameCount() - entry.clip->startTimecode().toFrameCount())
                         .arg(entry.out.toFrameCount() - entry.clip->startTimecode().toFrameCount()));
    return names;
}

QList<Fixture::Entry> entriesOf(const QString& text)
{
    // "clip:in:out[:entry id]" separated by blanks.
    QList<Fixture::Entry> entries;
    // Skipping empty parts makes an empty text an empty list, not one entry without a name.
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList fields = part.split(QLatin1Char(':'));
        // A field left out reads as 0, so "prores:0:9" has entry id 0, while "prores:0:9:58901"
        // carries the id of an entry in the database.
        entries.append({fields.value(0), fields.value(1).toInt(), fields.value(2).toInt(), fields.value(3).toInt()});
    }
    return entries;
}

} // namespace

// The sequence checks, the preparation (clamping, the sibling in the wanted container, refusal of
// mixed OP-Atom), the sequence groups' angles, the stored AAF of a sequence and the helpers, over the
// captures in MariaDB and the metadata stand-in.
class DragOutPreparationTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Fixture> f;
    // Raised before use, so the first sequence is 58601. A fresh id for each sequence keeps a row
    // from meeting the live sequence or the answers of an earlier one.
    int m_nextSequence = 58600;

private slots:
    // A skip here skips the whole class, so the tests below may use the fixture, its clips and the
    // database without asking again.
    void initTestCase()
    {
        f = std::make_unique<Fixture>();
        if (!f->problem().isEmpty() || !f->hasDatabase())
            QSKIP("needs the media and the database");
    }

    void cleanupTestCase() { f.reset(); }

    // Qt calls this after each test function and each data row. Rows that give 0 as the preferred
    // application, and tests that set none, count on these values.
    void cleanup()
    {
        setPreferredNle(0);
        setInterchangeVersion(7);
    }

    void sequenceChecks_data()
    {
        QTest::addColumn<QString>("entries");
        QTest::addColumn<QString>("aaf");
        QTest::addColumn<bool>("passes");
        // Three containers but one rate, 25/1, which is all these checks compare here.
        QTest::newRow("one rate") << "prores:0:9 dnxhd:0:9 op1a:5:9"
                                  << "" << true;
        // The WAV clip has no video essence and so no frame rate of its own; beside 25/1 that
        // makes two rates.
        QTest::newRow("audio-only clip brings the null rate") << "prores:0:9 wav:0:9"
                                                              << "" << false;
        // This row and the next differ only in the entry id, so the result hangs on what the
        // database says of entries 58901 and 58902.
        QTest::newRow("extended audio entry is left out") << "prores:0:9 wav:0:9:58901"
                                                          << "" << true;
        QTest::newRow("entry of type 0 is not extended") << "prores:0:9 wav:0:9:58902"
                                                         << "" << false;
        // Leaving out the only entry leaves no rate at all, which fails like the empty sequence
        // below.
        QTest::newRow("only extended entries") << "prores:0:9:58901"
                                               << "" << false;
        // The same entries failed above; the AAF name alone makes them pass.
        QTest::newRow("stored AAF skips the rates") << "prores:0:9 wav:0:9"
                                                    << "cut.aaf" << true;
        QTest::newRow("empty") << ""
                               << "" << false;
    }

    void sequenceChecks()
    {
        QFETCH(QString, entries);
        QFETCH(QString, aaf);
        const Quarn::SequencePtr sequence
            = f->sequence(++m_nextSequence, QStringLiteral("checks"), entriesOf(entries), aaf);
        // QTEST compares with the data column named by the string, here "passes".
        QTEST(DragOut::doSequenceChecks(sequence), "passes");
    }

    // A sequence a drag cannot hand over is told to the user, in one sentence that names it, says what
    // failed and what to do; one that is handed over tells nothing.
    void refusedSequencesAreTold_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("entries");
        QTest::addColumn<int>("status");
        // The start of the sentence the user is told, or empty when the sequence is handed over.
        // The texts stop midway, which leaves the advice after them free to change; only its
        // ending is checked.
        QTest::addColumn<QString>("told");
        // The culprit is "entry 2" because the fixture names entries from 1 and the WAV comes
        // second.
        QTest::newRow("sound-only entry")
            << 0 << "prores:0:9 wav:0:9" << 200
            << "The sequence \"told\" cannot be handed over: an editing application takes one frame rate a "
               "sequence, and its entries have 25/1 and no picture (\"entry 2\", sound only). An entry of sound "
               "only counts";
        QTest::newRow("only extended entries")
            << 0 << "prores:0:9:58901" << 200
            << "The sequence \"told\" cannot be handed over: none of its entries gives it a frame rate. Add";
        QTest::newRow("OP-Atom with QuickTime")
            << 0 << "opatom:0:9 prores:0:9" << 200
            << "The sequence \"told\" cannot be handed over: it mixes MXF OP-Atom media with other files (mov, "
               "mxf), which one file for an editing application cannot hold. Make";
        // The twin "op1a-b" is used because "op1a" has an OP-Atom sibling in the database and
        // would be replaced by it, as the preparation rows show.
        QTest::newRow("OP1a only for Media Composer")
            << 1 << "op1a-b:0:9" << 200
            << "The sequence \"told\" cannot be handed over to the preferred editing application: it holds MXF "
               "OP1a clips";
        // The entries are the ones the last row hands over; only the status differs, so the
        // refusal comes from the service's answer.
        QTest::newRow("failed AAF request")
            << 1 << "opatom:0:9" << 500
            << "The sequence \"told\" cannot be handed over: the metadata service made no AAF file for it. Drag "
               "it again";
        QTest::newRow("handed over") << 1 << "opatom:0:9" << 200 << "";
    }
    void refusedSequencesAreTold()
    {
        QFETCH(int, kind);
        QFETCH(QString, entries);
        QFETCH(int, status);
        QFETCH(QString, told);
        setPreferredNle(kind);
        f->interchange.setStatus(QStringLiteral("sequence"), status);
        const Quarn::SequencePtr sequence = f->sequence(++m_nextSequence, QStringLiteral("told"), entriesOf(entries));
        QCoreApplication::processEvents(); // what earlier tests refused
        // The spy starts after the events above have been processed, or it would count refusals of
        // earlier rows as this one's.
        QSignalSpy refused(Interchange::RefusedDocuments::instance(), &Interchange::RefusedDocuments::refused);
        const bool made = createSequenceFile(sequence).exists();
        // Reset before the first comparison, since a failing QCOMPARE returns at once and would
        // leave status 500 to the tests that follow.
        f->interchange.setStatus(QStringLiteral("sequence"), 200);
        // Lets a refusal still waiting in the event queue reach the spy before it is read.
        QCoreApplication::processEvents();
        // A file and a message exclude each other: either the file exists and nothing is told, or
        // the other way round.
        QCOMPARE(made, told.isEmpty());
        QStringList texts;
        for (const QList<QVariant>& signal : qAsConst(refused))
            texts.append(signal.first().toString());
        if (told.isEmpty()) {
            QCOMPARE(texts, QStringList());
            return;
        }
        // One drag tells one message, however many entries are at fault.
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.first().startsWith(told), qPrintable(texts.first()));
        QVERIFY2(texts.first().endsWith(QLatin1String("drag again."))
                     || texts.first().endsWith(QLatin1String("service.")),
                 qPrintable(texts.first()));
    }

    void preparation_data()
    {
        // The value for setPreferredNle(). With 0 the clips keep their container; the other values
        // may swap a clip for a sibling of the same capture.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("entries");
        // Each entry's clip and range from its clip's start, or "refused".
        QTest::addColumn<QStringList>("expected");
        // The entry starts five frames before the clip; its in point moves to 0 and its out point
        // stays at 9.
        QTest::newRow("in before the clip is clamped")
            << 0 << "prores:-5:9" << QStringList{QStringLiteral("dragout-prores 0-9")};
        // The clip has 50 frames, so its last is 49, and the out point 60 comes back to that.
        QTest::newRow("out after the clip is clamped")
            << 0 << "prores:40:60" << QStringList{QStringLiteral("dragout-prores 40-49")};
        // The range -10 to 0 clamps to 0 to 0, which leaves nothing of it. The second entry shows
        // that the rest of the sequence goes on.
        QTest::newRow("entry emptied by clamping is dropped")
            << 0 << "prores:-10:0 dnxhd:1:2" << QStringList{QStringLiteral("dragout-dnxhd 1-2")};
        // In and out are equal here too, but no point had to move, so the entry is kept; only
        // clamping makes an empty range a reason to drop it.
        QTest::newRow("equal points without clamping stay")
            << 0 << "prores:3:3" << QStringList{QStringLiteral("dragout-prores 3-3")};
        // Both entries land on the same clip, each with its own offsets, since siblings are cut at
        // the same frames.
        QTest::newRow("Media Composer takes the OP-Atom sibling")
            << 1 << "prores:0:9 op1a:2:5"
            << QStringList{QStringLiteral("dragout-opatom 0-9"), QStringLiteral("dragout-opatom 2-5")};
        QTest::newRow("Media Composer keeps OP-Atom")
            << 1 << "opatom:0:9" << QStringList{QStringLiteral("dragout-opatom 0-9")};
        // Both "prores" and "dnxhd" are mov clips of this capture; the one with the lower id,
        // 58001, is taken.
        QTest::newRow("Final Cut Pro takes the first QuickTime sibling")
            << 2 << "opatom:0:9 op1a:1:4"
            << QStringList{QStringLiteral("dragout-prores 0-9"), QStringLiteral("dragout-prores 1-4")};
        // A clip already in a wanted container is not exchanged, even though "prores" would come
        // before it in the capture.
        QTest::newRow("Premiere Pro keeps QuickTime")
            << 8 << "dnxhd:0:9" << QStringList{QStringLiteral("dragout-dnxhd 0-9")};
        // "single" is a mov clip and would be swapped like "prores" above if a sibling could be
        // looked up for it.
        QTest::newRow("a clip without a position stays")
            << 1 << "single:0:9" << QStringList{QStringLiteral("dragout-single 0-9")};
        // Both kinds are refused only together: "opatom" alone is prepared above, and the next row
        // shows that OP1a beside mov is fine.
        QTest::newRow("OP-Atom with QuickTime is refused")
            << 0 << "opatom:0:9 prores:0:9" << QStringList{QStringLiteral("refused")};
        QTest::newRow("OP1a with QuickTime passes")
            << 0 << "op1a:0:9 prores:0:9"
            << QStringList{QStringLiteral("dragout-op1a 0-9"), QStringLiteral("dragout-prores 0-9")};
    }

    void preparation()
    {
        QFETCH(int, kind);
        QFETCH(QString, entries);
        QFETCH(QStringList, expected);
        setPreferredNle(kind);
        const Quarn::SequencePtr sequence
            = f->sequence(++m_nextSequence, QStringLiteral("prepared"), entriesOf(entries));
        const DragOut::PreparedSequence prepared = DragOut::prepareSequence(sequence);
        // An empty result is written as "refused", so clipNames() sees only sequences that have
        // entries.
        QCOMPARE(prepared.isEmpty() ? QStringList{QStringLiteral("refused")} : clipNames(prepared), expected);
    }

    void offsetInMasterClip_data()
    {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<int>("offset");
        QTest::newRow("first chunk") << "chunk-0" << 0;
        // The first chunk has 50 frames, two seconds at 25, so the second starts at offset 50 in
        // the master clip.
        QTest::newRow("second chunk follows the first's frames") << "chunk-1" << 50;
        QTest::newRow("single chunk") << "single" << 0;
        // "split-1" has index 1 in its chunk group just as "chunk-1" has, yet the offset is 0:
        // frames of the chunk before it count only within the same master mob.
        QTest::newRow("chunks of two master mobs") << "split-1" << 0;
        QTest::newRow("no chunk group") << "wav" << 0;
    }

    void offsetInMasterClip()
    {
        QFETCH(QString, clip);
        QTEST(DragOut::offsetInMasterClip(f->clip(clip)), "offset");
    }

    // Media Composer's group asks the service with every clip at the entry's position, sorted by source;
    // a position of one clip or none sends no files.
    void avidGroupAngles()
    {
        setPreferredNle(1);
        // Forgets the requests of earlier tests, so that the count and the positions in calls()
        // below are this test's alone.
        f->interchange.clear();
        // The second entry uses a twin that is not in the database, so no position is found for
        // it.
        const Quarn::SequencePtr sequence = f->sequence(++m_nextSequence, QStringLiteral("group"),
                                                        entriesOf(QStringLiteral("opatom:2:9 opatom-b:0:4")));
        const QFileInfo file = createSequenceGroupFile(sequence);
        QVERIFY(file.exists());
        const QList<Testing::StandInInterchange::Call> calls = f->interchange.calls();
        // The whole sequence goes out in one request, not one for each entry.
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().route, QStringLiteral("multicam_sequence"));
        QCOMPARE(calls.first().request.value(QStringLiteral("name")).toString(), QStringLiteral("group - multi"));
        const QVariantList entries = calls.first().request.value(QStringLiteral("sequence")).toList();
        QCOMPARE(entries.size(), 2);
        QStringList ids;
        // File ids are clip ids plus 500, so 58502 is "opatom". The expected order follows the
        // sources cam-a to cam-d and differs from the order of the ids.
        for (const QVariant& file : entries.first().toMap().value(QStringLiteral("files")).toList())
            ids.append(QString::number(file.toMap().value(QStringLiteral("file_id")).toInt()));
        // cam-a, cam-b, cam-c, cam-d.
        QCOMPARE(ids.join(QLatin1Char(' ')), QStringLiteral("58502 58503 58501 58504"));
        // The angle is the file id of the entry's own clip, whatever its place in the list.
        QCOMPARE(entries.first().toMap().value(QStringLiteral("angle")).toInt(), 58502);
        // Offset 2 from a start of 10:00:00:00, with the frame rate written behind the timecode.
        QCOMPARE(entries.first().toMap().value(QStringLiteral("in")).toString(), QStringLiteral("10:00:00:02:25/1"));
        QVERIFY(entries.at(1).toMap().value(QStringLiteral("files")).toList().isEmpty());
    }

    // Final Cut Pro's group puts the entry's own clip first, then the others in database order; a
    // clip without a position makes a multiclip without angles.
    void fcpGroupAngles()
    {
        setPreferredNle(2);
        setInterchangeVersion(7);
        // The first entry has siblings in the database, the second is a twin without a position
        // there.
        const Quarn::SequencePtr sequence = f->sequence(++m_nextSequence, QStringLiteral("angles"),
                                                        entriesOf(QStringLiteral("dnxhd:0:9 prores-b:0:9")));
        const QFileInfo file = createSequenceGroupFile(sequence);
        QVERIFY(file.exists());
        QFile document(file.absoluteFilePath());
        QVERIFY(document.open(QIODevice::ReadOnly));
        const QByteArray bytes = document.readAll();
        const int first = bytes.indexOf("<multiclip");
        QVERIFY(first >= 0);
        // The second multiclip may be absent; then the slice below runs to the end of the
        // document, and the last check is passed over.
        const int second = bytes.indexOf("<multiclip", first + 1);
        const QByteArray firstMulticlip = bytes.mid(first, second > 0 ? second - first : -1);
        // The entry's own clip is the active angle: the clip item that holds the multiclip.
        const int item = bytes.indexOf("<clipitem");
        QVERIFY(item >= 0 && item < first);
        // The 26 characters are the length of "<name>dragout-dnxhd</name>": 6 for the opening tag,
        // 13 for the name, 7 for the closing one.
        QCOMPARE(bytes.mid(bytes.indexOf("<name>", item), 26), QByteArray("<name>dragout-dnxhd</name>"));
        // Checks that all four siblings are angles of the first multiclip, in whatever order they
        // stand.
        for (const char* name : {"dragout-dnxhd", "dragout-prores", "dragout-opatom", "dragout-op1a"})
            QVERIFY2(firstMulticlip.contains("<name>" + QByteArray(name) + "</name>"), name);
        if (second > 0)
            QVERIFY(!bytes.mid(second).contains("<clip id"));
    }

    void storedSequenceAaf_data()
    {
        QTest::addColumn<QString>("name");
        // The resource fetched, empty when none may be.
        QTest::addColumn<QString>("fetched");
        // The rows vary the AAF name in the sequence record. The suffix is added unless the name
        // already ends in lower-case ".aaf".
        QTest::newRow("suffix added") << "cut"
                                      << "cut.aaf";
        QTest::newRow("suffix kept") << "cut.aaf"
                                     << "cut.aaf";
        QTest::newRow("upper-case suffix is no suffix") << "CUT.AAF"
                                                        << "CUT.AAF.aaf";
        QTest::newRow("none") << ""
                              << "";
        QTest::newRow("parent folder refused") << "../../etc/passwd"
                                               << "";
        QTest::newRow("slash refused") << "other/cut.aaf"
                                       << "";
        QTest::newRow("backslash refused") << "other\\cut.aaf"
                                           << "";
        // Two dots in a row are enough for a refusal, even with no folder separator in the name.
        QTest::newRow("dots refused") << "cut..aaf"
                                      << "";
    }

    void storedSequenceAaf()
    {
        QFETCH(QString, name);
        QFETCH(QString, fetched);
        // The name is part of the content, so the bytes read back at the end belong to this row.
        const QByteArray bytes = QByteArray("stored AAF of ") + name.toUtf8() + QByteArray(300, '\x01');
        const int id = ++m_nextSequence;
        // A row that expects no fetch still installs one harmless resource, so the files service
        // is there and answering.
        QMap<QString, QByteArray> resources{{fetched.isEmpty() ? QStringLiteral("unused.aaf") : fetched, bytes}};
        // Whatever the unsafe name would reach answers too, so that only the refusal keeps it out.
        for (const QString& unsafe : QStringList{name, name + QStringLiteral(".aaf")})
            if (!unsafe.isEmpty())
                resources.insert(unsafe, bytes);
        f->serveStoredSequence(id, name, resources);
        QFileInfo out;
        const bool found = DragOut::getStoredSequenceAaf(id, out);
        // Success is expected exactly for the rows that name a resource to fetch; only then is the
        // file looked at.
        QCOMPARE(found, !fetched.isEmpty());
        if (found) {
            QFile file(out.absoluteFilePath());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), bytes);
            QVERIFY(out.fileName().endsWith(QLatin1String(".moe.aaf")));
        }
    }

    // Mob ids come from foreign files: texts that would change the statement are bound as values.
    void mobIdsAreBound_data()
    {
        QTest::addColumn<QString>("sourceMob");
        QTest::addColumn<QList<int>>("files");
        // The database ties this mob id to file 58502, the picture file of "opatom".
        QTest::newRow("plain") << "060a2b34.0101.0101.0101.0101.0000.0000.0000.0000.0000.5802" << QList<int>{58502};
        // The database has a row whose id is this very text, so finding file 58599 proves that the
        // text arrived whole, as a value.
        QTest::newRow("statement in the id") << "x'); DROP TABLE corvanel.chains; --" << QList<int>{58599};
        // Put into the statement as text, the condition would hold for all rows and return files;
        // as a value it matches none.
        QTest::newRow("always true") << "x' OR '1'='1" << QList<int>{};
    }

    void mobIdsAreBound()
    {
        QFETCH(QString, sourceMob);
        QTEST(Aaf::fileIDsForSourceMobID(sourceMob), "files");
        // A source mob id is no file mob id, so the lookup the other way gives the null id, also
        // for the odd texts.
        QCOMPARE(Aaf::sourceMobIDForFileMobID(sourceMob), QUuid());
        // The capture is still readable after the calls above.
        QVERIFY(!SQL::Capture::clipIDsForCapture(58001).isEmpty());
    }

    void intListFromMimeData_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<int>>("ids");
        // Four bytes make one id, highest byte first and signed: fffffffe is -2, and 7fffffff is
        // the largest value.
        QTest::newRow("three") << QByteArray::fromHex("00000001fffffffe7fffffff") << QList<int>{1, -2, 0x7fffffff};
        QTest::newRow("empty") << QByteArray() << QList<int>{};
        // Five bytes are one whole id and a rest of one byte. The rest is not dropped but adds a 0
        // to the list.
        QTest::newRow("partial value reads as 0") << QByteArray::fromHex("0000000501") << QList<int>{5, 0};
    }

    void intListFromMimeData()
    {
        QFETCH(QByteArray, bytes);
        QMimeData mime;
        mime.setData(QStringLiteral("application/clip.id.list"), bytes);
        QTEST(DragOut::intListFromMimeData(&mime, QStringLiteral("application/clip.id.list")), "ids");
        // A format the data does not hold gives an empty list, and so does a null pointer in the
        // next check.
        QVERIFY(DragOut::intListFromMimeData(&mime, QStringLiteral("application/file.id.list")).isEmpty());
        QVERIFY(DragOut::intListFromMimeData(nullptr, QStringLiteral("application/clip.id.list")).isEmpty());
    }

    // Unnamed AAF sub-clips of a clip are numbered from 0 and the number is never reset; a named one
    // leaves the counter alone. The request carries the log entry marker and the clip's fields.
    void subClipRequests()
    {
        setPreferredNle(1);
        f->interchange.clear();
        const Quarn::ClipPtr clip = f->clip(QStringLiteral("opatom"));
        const Media::Timecode start = clip->startTimecode();
        // The ranges are chosen around the log entry at frame 7: 5 to 19 holds it, 1 to 2 does
        // not. The numbers expected below need this test to be the first to ask for unnamed
        // sub-clips of "opatom".
        QVERIFY(createSubClipFile(clip, start.addFrames(5), start.addFrames(19), QString(), QStringLiteral("first"))
                    .exists());
        QVERIFY(createSubClipFile(clip, start.addFrames(5), start.addFrames(19), QStringLiteral("named"), QString())
                    .exists());
        QVERIFY(createSubClipFile(clip, start.addFrames(1), start.addFrames(2), QString(), QString()).exists());
        const QList<Testing::StandInInterchange::Call> calls = f->interchange.calls();
        QCOMPARE(calls.size(), 3);
        QCOMPARE(calls.at(0).request.value(QStringLiteral("name")).toString(), QStringLiteral("dragout-opatom_0"));
        QCOMPARE(calls.at(1).request.value(QStringLiteral("name")).toString(), QStringLiteral("named"));
        // The named sub-clip in between used no number, so this one is 1 and not 2.
        QCOMPARE(calls.at(2).request.value(QStringLiteral("name")).toString(), QStringLiteral("dragout-opatom_1"));
        // The comment given to the call becomes "Comments"; take and scene are the texts addClip()
        // puts into the metadata. An array comparison also fixes their order.
        QCOMPARE(QJsonDocument::fromJson(calls.at(0).body).object().value(QStringLiteral("fields")).toArray(),
                 QJsonArray({QJsonObject{{QStringLiteral("name"), QStringLiteral("Comments")},
                                         {QStringLiteral("value"), QStringLiteral("first")}},
                             QJsonObject{{QStringLiteral("name"), QStringLiteral("Take")},
                                         {QStringLiteral("value"), QStringLiteral("take 3")}},
                             QJsonObject{{QStringLiteral("name"), QStringLiteral("Scene")},
                                         {QStringLiteral("value"), QStringLiteral("scene 12")}}}));
        // The log entry at frame 7 lies in the first range (frame 2 of it), not in the last.
        QCOMPARE(calls.at(0).request.value(QStringLiteral("markers")).toList().size(), 1);
        const QVariantMap marker = calls.at(0).request.value(QStringLiteral("markers")).toList().first().toMap();
        // Frames count from the in point of the sub-clip: log entry frame 7 less in point 5 is 2.
        QCOMPARE(marker.value(QStringLiteral("frame")).toInt(), 2);
        QCOMPARE(marker.value(QStringLiteral("color")).toString(), QStringLiteral("#ff8000"));
        QVERIFY(calls.at(2).request.value(QStringLiteral("markers")).toList().isEmpty());
    }

    // A multicam whose clips come from two captures goes without markers; one capture gives them.
    void multicamMarkers()
    {
        setPreferredNle(1);
        f->interchange.clear();
        // Both clips are of capture 58001, whose log entry becomes the marker. In the next call
        // "p2" brings capture 58006.
        QVERIFY(createMulticamFile({f->clip(QStringLiteral("opatom")), f->clip(QStringLiteral("opatom-b"))}).exists());
        QVERIFY(createMulticamFile({f->clip(QStringLiteral("opatom")), f->clip(QStringLiteral("p2"))}).exists());
        const QList<Testing::StandInInterchange::Call> calls = f->interchange.calls();
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls.at(0).request.value(QStringLiteral("markers")).toList().size(), 1);
        QVERIFY(calls.at(1).request.value(QStringLiteral("markers")).toList().isEmpty());
        // Sorted by source: cam-a (opatom) before cam-p and cam-z.
        QCOMPARE(calls.at(1).request.value(QStringLiteral("name")).toString(),
                 QStringLiteral("dragout-opatom - multi"));
    }

    // Sequence markers go to the service as frames from the sequence start, sorted; failing service
    // answers give no file.
    void sequenceMarkersAndFailures()
    {
        setPreferredNle(1);
        const Media::FrameRate rate(25, 1, false);
        // Set in the wrong order on purpose, frame 9 before frame 2, so that the sorting shows.
        f->setMarkers({{Media::Timecode(0, 0, 0, 9, rate), QColor(Qt::red), QStringLiteral("late")},
                       {Media::Timecode(0, 0, 0, 2, rate), QColor(Qt::blue), QStringLiteral("early")}});
        f->interchange.clear();
        const Quarn::SequencePtr sequence
            = f->sequence(++m_nextSequence, QStringLiteral("marked"), entriesOf(QStringLiteral("opatom:0:9")));
        QVERIFY(createSequenceFile(sequence).exists());
        const QVariantList markers = f->interchange.calls().last().request.value(QStringLiteral("markers")).toList();
        QCOMPARE(markers.size(), 2);
        QCOMPARE(markers.at(0).toMap().value(QStringLiteral("frame")).toInt(), 2);
        // Blue belongs to the marker at frame 2, so the colour moved together with its frame.
        QCOMPARE(markers.at(0).toMap().value(QStringLiteral("color")).toString(), QStringLiteral("#0000ff"));
        QCOMPARE(markers.at(1).toMap().value(QStringLiteral("text")).toString(), QStringLiteral("late"));
        // The fixture hands its markers to every sequence, so they are cleared for the tests that
        // follow.
        f->setMarkers({});
        f->interchange.setStatus(QStringLiteral("sequence"), 500);
        // After a failed request the path itself is empty; the caller does not get the name of a
        // file that was never written.
        QVERIFY(createSequenceFile(sequence).filePath().isEmpty());
        f->interchange.setStatus(QStringLiteral("sequence"), 200);
    }
};

// The .moc file is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
RIZIVE_TEST(DragOutPreparationTest)
#include "DragOutPreparationTest.moc"
