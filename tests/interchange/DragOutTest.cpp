/*
 * Performs drag gestures on clips of several media wrappers and checks what each one hands over
 * under six editor settings. For a table row, gestures() walks the setups, switches the settings,
 * lets outcome() perform the gesture and reduce the result to a short word, and compares the
 * joined words with the row. Only then do the documents and cases that outcome() collected go to
 * the external tools. The fixture behind f is shared by the test functions and records the
 * requests made, so outcome() clears that record before each gesture. The drag settings outlive a
 * test function, so cleanup() puts them back.
 */
#include "interchange/dragout/DragOut.h"

#include "DragOutFixture.h"
#include "InterchangeTestData.h"
#include "assets/clip/Clip.h"
#include "assets/sequence/Sequence.h"
#include "interchange/DragSettings.h"
#include "interchange/InterchangeFormatChoice.h"
#include "records/log/LogEntryData.h"
#include "testing/SystemPython.h"
#include "testing/TestRegistry.h"
#include "testing/interchange/InterchangeChecks.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QIODevice>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLatin1Char>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

using namespace DragOutSupport;
using DragOut::plainTimecodeText;

namespace {

// The editing application and interchange version of one column of the gesture table.
struct Setup
{
    // Prefix of this setup's entry in the expected strings, and the name its documents carry in
    // the schema check.
    const char* label;
    // Passed to setPreferredNle(); outcome() also compares it with 8 when it picks the schema.
    int kind;
    // Passed to setInterchangeVersion(). Kind 2 is listed with 7 and with 10, and only the pair
    // with 10 is expected to give fcpxml.
    int version;
};

// The order matters: gestures() joins the results in this order and compares them as one string,
// so a setup that is added or moved changes the expected string of every row.
const Setup setups[] = {{"0", 0, 7}, {"1", 1, 7}, {"2", 2, 7}, {"2x", 2, 10}, {"4", 4, 7}, {"8", 8, 7}};

// A short write counts as failure as well as a file that can't be opened. The file is closed when
// the local QFile goes out of scope, so another program can read it once this returns.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Runs a program; its complaints, empty when it ended well.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    // With the channels merged, one readAll() returns standard output and standard error together,
    // in the order they arrived.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Waits up to five minutes. A program that can't be started, runs out of time, crashes or
    // exits with a code other than 0 takes this branch, and its output is cut to 4000 characters
    // to keep the test message readable.
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("%1 %2: %3")
            .arg(program, arguments.join(QLatin1Char(' ')), QString::fromUtf8(process.readAll()).left(4000));
    // A null string means success, so callers test the result with isEmpty().
    return QString();
}

// Writes the cases as one JSON array and starts the Python checker once for the whole batch.
// Returns its complaints, or an empty string when it accepts them.
QString checkCases(const QJsonArray& cases, const QString& folder)
{
    // Rows whose setups all hand over the media file, such as "clip wav", collect no cases, and
    // Python is not started for them.
    if (cases.isEmpty())
        return QString();
    // The name is fixed, so each row overwrites the cases of the row before.
    const QString path = QDir(folder).filePath(QStringLiteral("cases.json"));
    if (!writeBytes(path, QJsonDocument(cases).toJson()))
        return QStringLiteral("cannot write the cases");
    return run(Testing::systemPython(), {Testing::interchangeSupportPath(QStringLiteral("check-dragout.py")), path});
}

} // namespace

// Drags of clips, ranges, log entries, multicams, sequences, groups and projects of media that
// ffmpeg made, for every editing application: the document written (checked by xmllint against the
// schemas and by Python against ffprobe), the clip's own media file, or the request the metadata
// service answered (read by Python's json module) with its reply landed unchanged in the file.
class DragOutTest : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase() and released in cleanupTestCase(). The test functions in between
    // rely on it being set.
    std::unique_ptr<Fixture> f;
    // Holds cases.json and the saved requests and replies. QTemporaryDir removes the folder when
    // the test object is destroyed.
    QTemporaryDir m_out;
    // Counts the AAF files seen so far over all rows, which keeps the names of the saved requests
    // and replies distinct.
    int m_written = 0;

    // False makes the caller skip its test. A fixture problem is also printed, while a lacking
    // database is reported only through the return value.
    bool ready()
    {
        if (!f->problem().isEmpty()) {
            qWarning() << f->problem();
            return false;
        }
        return f->hasDatabase();
    }

    // What one gesture of the wrapper's clip hands over, with its checks appended to the cases and a document
    // it wrote to the documents, for xmllint and Python to read.
    QString outcome(const QString& gesture, const QString& wrapper, const Setup& setup, QJsonArray& cases,
                    QList<Testing::InterchangeDocument>& documents, QString& problem)
    {
        const Quarn::ClipPtr clip = f->clip(wrapper);
        const Media::Timecode start = clip->startTimecode();
        // Gives an id from 58800 to 58899. The same wrapper gets the same id again, so the setups
        // of one row ask the fixture for the same sequence.
        const int sequenceId = 58800 + qHash(wrapper) % 100;
        // Must come before the gesture: the checks below take the recorded calls as those of this
        // gesture alone, and a leftover call would look like an unwanted request.
        f->interchange.clear();
        QFileInfo file;
        // Both stay -1 for gestures that drag no range, and the checks below then leave out the in
        // and out entries.
        int in = -1;
        int out = -1;
        if (gesture == QLatin1String("clip")) {
            file = createMasterClipFile(clip);
        } else if (gesture == QLatin1String("range")) {
            // The gesture takes its last frame inclusively, while out is kept exclusive: frames 5
            // to 19 become in 5 and out 20.
            file = createSubClipFile(clip, start.addFrames(5), start.addFrames(19), QString(), QString());
            in = 5;
            out = 20;
        } else if (gesture == QLatin1String("log")) {
            // Same convention as for the range: frames 3 to 12 become in 3 and out 13.
            file = createLogClipFile(clip, 58701, start.addFrames(3), start.addFrames(12), QStringLiteral("take one"),
                                     QStringLiteral("good take"));
            in = 3;
            out = 13;
        } else if (gesture == QLatin1String("multicam")) {
            // The second angle is the fixture's companion clip, named after the wrapper with "-b"
            // added.
            file = createMulticamFile({clip, f->clip(wrapper + QStringLiteral("-b"))});
        } else if (gesture == QLatin1String("sequence") || gesture == QLatin1String("group")) {
            // Two pieces of the same clip. Sequence and group share this source and differ only in
            // the function that creates the file.
            const Quarn::SequencePtr sequence
                = f->sequence(sequenceId, QStringLiteral("cut"), {{wrapper, 5, 19, 0}, {wrapper, 25, 34, 0}});
            file = gesture == QLatin1String("sequence") ? createSequenceFile(sequence)
                                                        : createSequenceGroupFile(sequence);
        } else if (gesture == QLatin1String("project")) {
            // A project with two levels: a range directly in the top folder and a sequence in a
            // folder below it.
            ExportFolder folder;
            folder.name = QStringLiteral("reel");
            ExportFolderItem range;
            range.clip = clip;
            range.in = start.addFrames(5);
            range.out = start.addFrames(19);
            range.comment = QStringLiteral("a range");
            folder.items.append(range);
            ExportFolder sub;
            sub.name = QStringLiteral("cuts");
            ExportFolderItem cut;
            cut.sequence = f->sequence(sequenceId, QStringLiteral("cut"), {{wrapper, 5, 19, 0}});
            sub.items.append(cut);
            folder.folders.append(sub);
            file = createProjectFile(folder);
        }
        const Probe probe = f->probe(wrapper);
        const QString media = probe.path;
        // What the probe says about the media, passed to the Python checker with every case as the
        // reference to compare with.
        const QJsonObject probed{{QStringLiteral("frames"), probe.frames},
                                 {QStringLiteral("rate"), probe.rate.toRationalString()},
                                 {QStringLiteral("timecode"), plainTimecodeText(probe.start)}};
        const QList<Testing::StandInInterchange::Call> calls = f->interchange.calls();
        // An empty path means that nothing was offered, which is a valid outcome for some rows. It
        // counts as a problem only when a request was made first.
        if (file.filePath().isEmpty()) {
            if (!calls.isEmpty())
                problem = QStringLiteral("no file after a request to %1").arg(calls.last().route);
            return QStringLiteral("none");
        }
        // A path that is given but leads to no file is a problem in any case, unlike the empty
        // path above.
        if (!file.exists()) {
            problem = QStringLiteral("%1 does not exist").arg(file.filePath());
            return QStringLiteral("missing");
        }
        // Compared as absolute paths, so the way a path is written doesn't matter. The clip's own
        // media needs no further check and adds no case.
        if (file.absoluteFilePath() == QFileInfo(media).absoluteFilePath())
            return QStringLiteral("media");
        if (file.fileName().endsWith(QLatin1String(".moe.aaf"))) {
            // Exactly one request is expected for each AAF file. This also guards calls.first()
            // below against an empty list.
            if (calls.size() != 1) {
                problem = QStringLiteral("%1 requests for one AAF file").arg(calls.size());
                return QStringLiteral("aaf");
            }
            const Testing::StandInInterchange::Call& call = calls.first();
            // The counter goes up here and is reused for the request below, so both files of one
            // gesture carry the same number, for example reply-3 and request-3.json.
            const QString reply = QDir(m_out.path()).filePath(QStringLiteral("reply-%1").arg(++m_written));
            writeBytes(reply, call.reply);
            // cmp exits with a code other than 0 at the first differing byte, so run() reports a
            // file that isn't an exact copy of the reply.
            problem = run(QStringLiteral("cmp"), {reply, file.absoluteFilePath()});
            const QString request = QDir(m_out.path()).filePath(QStringLiteral("request-%1.json").arg(m_written));
            writeBytes(request, call.body);
            QJsonObject check{{QStringLiteral("type"), QStringLiteral("request")},
                              {QStringLiteral("file"), request},
                              {QStringLiteral("media"), media},
                              {QStringLiteral("route"), call.route},
                              {QStringLiteral("probe"), probed}};
            if (in >= 0) {
                check.insert(QStringLiteral("in"), in);
                // A request case carries the last frame inclusively: the range gesture gives in 5
                // and out 19 here, but out 20 in an xmeml case.
                check.insert(QStringLiteral("out"), out - 1);
            }
            cases.append(check);
            return QStringLiteral("aaf:") + call.route;
        }
        // Documents are expected to be written without asking the service, so any recorded call is
        // reported although the document itself is still collected.
        if (!calls.isEmpty())
            problem = QStringLiteral("a document after a request to %1").arg(calls.last().route);
        QFile document(file.absoluteFilePath());
        if (!document.open(QIODevice::ReadOnly)) {
            problem = QStringLiteral("cannot read %1").arg(file.absoluteFilePath());
            return QStringLiteral("unreadable");
        }
        const QByteArray bytes = document.readAll();
        const bool fcpxml = file.suffix() == QLatin1String("fcpxml");
        // The suffix decides first. Among the other documents, a premiere element in the text or
        // kind 8 selects the Premiere schema, and the rest go to the Final Cut Pro one.
        const QString schema = fcpxml                        ? QStringLiteral("fcpxml-1.5.rng")
            : bytes.contains("<premiere") || setup.kind == 8 ? QStringLiteral("xmeml-premiere.rng")
                                                             : QStringLiteral("xmeml-fcp.rng");
        documents.append({QString::fromLatin1(setup.label), bytes, schema});
        QJsonObject check{{QStringLiteral("type"), fcpxml ? QStringLiteral("fcpxml") : QStringLiteral("xmeml")},
                          {QStringLiteral("file"), file.absoluteFilePath()},
                          {QStringLiteral("media"), media},
                          {QStringLiteral("probe"), probed},
                          // A sequence's clips may be exchanged for their QuickTime sibling.
                          {QStringLiteral("alsoMedia"), QJsonArray{f->probe(QStringLiteral("prores")).path}}};
        // The fcpxml case is left without in and out even when a range was dragged.
        if (in >= 0 && !fcpxml) {
            check.insert(QStringLiteral("in"), in);
            check.insert(QStringLiteral("out"), out);
        }
        cases.append(check);
        return fcpxml ? QStringLiteral("fcpxml") : QStringLiteral("xml");
    }

private slots:
    void initTestCase()
    {
        f = std::make_unique<Fixture>();
        QVERIFY(m_out.isValid());
    }

    void cleanupTestCase() { f.reset(); }

    // QtTest calls this after each data row, also after a failed or skipped one. Without it the
    // last setup of gestures(), or the drags switched off in externalDragsOff(), would carry over
    // into the next test.
    void cleanup()
    {
        setAllowExternalDrags(true);
        setPreferredNle(0);
        setInterchangeVersion(7);
    }

    void gestures_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QString>("wrapper");
        // What each setup hands over: "kind:outcome" with kind 2x for Final Cut Pro at version 10.
        QTest::addColumn<QString>("expected");
        // Shared by clip, range and log. Kind 4 is handed the media file for all three gestures,
        // so the range isn't part of what it receives there.
        const QString plain = QStringLiteral("0:xml 1:xml 2:xml 2x:fcpxml 4:media 8:xml");
        // Differs from the string above only at kind 4, which gets an xml document because several
        // clips can't be handed over as one media file.
        const QString plainMulticam = QStringLiteral("0:xml 1:xml 2:xml 2x:fcpxml 4:xml 8:xml");
        for (const char* wrapper : {"prores", "dnxhd", "op1a"}) {
            QTest::addRow("clip %s", wrapper) << "clip" << wrapper << plain;
            QTest::addRow("range %s", wrapper) << "range" << wrapper << plain;
            QTest::addRow("log %s", wrapper) << "log" << wrapper << plain;
            QTest::addRow("multicam %s", wrapper) << "multicam" << wrapper << plainMulticam;
            QTest::addRow("project %s", wrapper) << "project" << wrapper << plainMulticam;
        }
        QTest::newRow("clip opatom") << "clip"
                                     << "opatom"
                                     << "0:aaf:master_clip 1:aaf:master_clip 2:aaf:master_clip 2x:aaf:master_clip "
                                        "4:aaf:master_clip 8:xml";
        const QString subClip = QStringLiteral(
            "0:aaf:sub_clip 1:aaf:sub_clip 2:aaf:sub_clip 2x:aaf:sub_clip 4:aaf:sub_clip 8:aaf:sub_clip");
        QTest::newRow("range opatom") << "range"
                                      << "opatom" << subClip;
        QTest::newRow("log opatom") << "log"
                                    << "opatom" << subClip;
        // Differs from "range opatom" only at kind 8, which gets a document here instead of a
        // sub_clip AAF.
        QTest::newRow("range opatom in CONTENTS/VIDEO")
            << "range"
            << "p2"
            << "0:aaf:sub_clip 1:aaf:sub_clip 2:aaf:sub_clip 2x:aaf:sub_clip 4:aaf:sub_clip 8:xml";
        QTest::newRow("multicam opatom") << "multicam"
                                         << "opatom"
                                         << "0:aaf:multicam_clip 1:aaf:multicam_clip 2:aaf:multicam_clip "
                                            "2x:aaf:multicam_clip 4:aaf:multicam_clip 8:aaf:multicam_clip";
        // A project is expected to give documents for OP-Atom media too, with no request made.
        QTest::newRow("project opatom") << "project"
                                        << "opatom" << plainMulticam;
        QTest::newRow("clip wav") << "clip"
                                  << "wav"
                                  << "0:media 1:media 2:media 2x:media 4:media 8:media";
        // Media Composer takes the OP-Atom sibling recorded at the same position; Final Cut Pro and
        // Premiere Pro the QuickTime one.
        for (const char* wrapper : {"prores", "dnxhd"}) {
            QTest::addRow("sequence %s", wrapper)
                << "sequence" << wrapper << "0:xml 1:aaf:sequence 2:xml 2x:fcpxml 4:xml 8:xml";
            QTest::addRow("group %s", wrapper)
                << "group" << wrapper << "0:xml 1:aaf:multicam_sequence 2:xml 2x:none 4:xml 8:xml";
        }
        // Unlike the rows above, op1a gives nothing for kind 4: the expected word is none, meaning
        // an empty path and no request.
        QTest::newRow("sequence op1a") << "sequence"
                                       << "op1a"
                                       << "0:xml 1:aaf:sequence 2:xml 2x:fcpxml 4:none 8:xml";
        QTest::newRow("group op1a") << "group"
                                    << "op1a"
                                    << "0:xml 1:aaf:multicam_sequence 2:xml 2x:none 4:none 8:xml";
        QTest::newRow("sequence opatom") << "sequence"
                                         << "opatom"
                                         << "0:xml 1:aaf:sequence 2:xml 2x:fcpxml 4:aaf:sequence 8:xml";
        QTest::newRow("group opatom") << "group"
                                      << "opatom"
                                      << "0:xml 1:aaf:multicam_sequence 2:xml 2x:none 4:aaf:multicam_sequence 8:xml";
    }

    void gestures()
    {
        if (!ready())
            QSKIP("needs the media and the database");
        QFETCH(QString, gesture);
        QFETCH(QString, wrapper);
        QFETCH(QString, expected);
        QJsonArray cases;
        QList<Testing::InterchangeDocument> documents;
        QStringList got;
        // The settings must be in place before outcome() performs the gesture. Cases and documents
        // pile up over the setups and are checked after the loop.
        for (const Setup& setup : setups) {
            setPreferredNle(setup.kind);
            setInterchangeVersion(setup.version);
            QString problem;
            const QString result = outcome(gesture, wrapper, setup, cases, documents, problem);
            QVERIFY2(problem.isEmpty(),
                     qPrintable(QStringLiteral("%1: %2").arg(QString::fromLatin1(setup.label), problem)));
            got.append(QString::fromLatin1(setup.label) + QLatin1Char(':') + result);
        }
        // Compared before the tools run, so a wrong kind of outcome ends the row early and shows
        // the whole list of setups in the failure message.
        QCOMPARE(got.join(QLatin1Char(' ')), expected);
        // The documents of all setups in one run of each tool.
        const QString documentProblems = Testing::interchangeDocumentsProblems(documents);
        QVERIFY2(documentProblems.isEmpty(), qPrintable(documentProblems));
        const QString problems = checkCases(cases, m_out.path());
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    // With drags switched off, no gesture may leave an existing file or send a request. OP-Atom
    // media is used because its clip, range, log and multicam gestures ask the service under the
    // default settings, so the last check has something to catch.
    void externalDragsOff()
    {
        if (!ready())
            QSKIP("needs the media and the database");
        setAllowExternalDrags(false);
        const Quarn::ClipPtr clip = f->clip(QStringLiteral("opatom"));
        const Media::Timecode start = clip->startTimecode();
        QVERIFY(!createMasterClipFile(clip).exists());
        QVERIFY(!createSubClipFile(clip, start, start.addFrames(3), QString(), QString()).exists());
        QVERIFY(!createLogClipFile(clip, 58701, start, start.addFrames(3), QString(), QString()).exists());
        QVERIFY(!createMulticamFile({clip, f->clip(QStringLiteral("opatom-b"))}).exists());
        const Quarn::SequencePtr sequence
            = f->sequence(58890, QStringLiteral("off"), {{QStringLiteral("opatom"), 0, 9, 0}});
        QVERIFY(!createSequenceFile(sequence).exists());
        QVERIFY(!createSequenceGroupFile(sequence).exists());
        QVERIFY(!createProjectFile(ExportFolder{QStringLiteral("p"), {}, {}}).exists());
        QVERIFY(f->interchange.calls().isEmpty());
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// here, after the class.
RIZIVE_TEST(DragOutTest)
#include "DragOutTest.moc"
