/*
 * Drops MIME data on a ProjectModel and checks the return value of dropMimeData, the records that
 * reach the store, and the clips in the target sequence. A test prepares a ProjectFixture, opens
 * the tree with show, picks a row with target, and drops a payload, which listDrop builds for the
 * list formats. newEntryClips and sequenceClips then read the result back as clip ids in order.
 * The number of stored entries has to be taken before the drop, since new ones are recognised by
 * position alone. The AAF test also runs a timer that closes the import dialog.
 */
#include "EntryListsFixture.h"
#include "ProjectModelFixture.h"
#include "browser/projects/ProjectModel.h"
#include "browser/projects/SequenceItem.h"
#include "browser/sequences/DropPayloads.h"
#include "testing/TestRegistry.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QMimeData>
#include <QtCore/QModelIndex>
#include <QtCore/QPair>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

using namespace ProjectModelTests;
using EntryListsTest::CheckedModel;

namespace ProjectModelDropsTests {

// Another program's drag of these clips in one of the list formats.
QMimeData* listDrop(const QString& format, const QList<int>& clipIds)
{
    namespace P = Browser::DropPayloads;
    // The mark format and both record formats carry this range for their clips; the clip id format
    // is built from the ids alone.
    const Media::Timecode in = EntryListsTest::entryTc(10, 0, 0, 0);
    const Media::Timecode out = EntryListsTest::entryTc(10, 0, 1, 0);
    if (format == P::clipIdListFormat)
        return EntryListsTest::entryClipIdDrop(clipIds);
    // A mark holds one clip, so only the first id is used; an empty list would give clip id 0.
    if (format == P::clipMarkFormat)
        return EntryListsTest::entryClipMarkDrop(clipIds.value(0), in, out);
    QList<P::EntryRecord> records;
    for (int clipId : clipIds) {
        P::EntryRecord record;
        record.clipId = clipId;
        record.in = in;
        record.out = out;
        record.name = QStringLiteral("entry %1").arg(clipId);
        // Clip 22 gets log entry id 122, and newEntryClips subtracts the same 100 to get back to
        // 22, so both places must change together. The sequence entry format carries -1, meaning
        // no log entry.
        record.logEntryId = format == P::logEntryListFormat ? 100 + clipId : -1;
        records.append(record);
    }
    // The caller owns the returned object; the tests hold it in a unique_ptr.
    auto* mime = new QMimeData;
    mime->setData(format,
                  format == P::logEntryListFormat ? P::writeLogEntryList(records) : P::writeSequenceEntryList(records));
    return mime;
}

// The clips of the project entries the store holds beyond the first `before`, in the order made: a
// clip entry's clip, or for a log entry the clip its test id was made from (100 + the clip id).
QList<int> newEntryClips(const ProjectFixture& f, int before)
{
    QList<int> clips;
    QList<QVariantMap> rows = f.store.records(QStringLiteral("project_entries"));
    // Sorting by id puts the records in the order they were made, whatever order the store
    // returns. The loop below can then skip the first `before` rows as the old ones: with 5 before
    // and 7 now, it reads indexes 5 and 6.
    std::sort(rows.begin(), rows.end(), [](const QVariantMap& a, const QVariantMap& b) {
        return a.value(QStringLiteral("project_entry_id")).toInt()
            < b.value(QStringLiteral("project_entry_id")).toInt();
    });
    const QList<QVariantMap> projectClips = f.store.records(QStringLiteral("project_clips"));
    for (int i = before; i < rows.size(); ++i) {
        const QVariantMap& row = rows.at(i);
        // An absent value gives -1 and a null one converts to 0, so both count as a clip entry.
        if (row.value(QStringLiteral("log_entry_id"), -1).toInt() > 0) {
            clips << row.value(QStringLiteral("log_entry_id")).toInt() - 100;
            continue;
        }
        // A clip entry refers to its clip through project_clips. If no record matches, -1 stays in
        // the list, so the comparison fails visibly instead of the entry being left out.
        int clip = -1;
        for (const QVariantMap& projectClip : projectClips)
            if (projectClip.value(QStringLiteral("project_clip_id")) == row.value(QStringLiteral("project_clip_id")))
                clip = projectClip.value(QStringLiteral("clip_id"), -1).toInt();
        clips << clip;
    }
    return clips;
}

QList<int> sequenceClips(const Quarn::SequencePtr& sequence)
{
    QList<int> clips;
    // A null sequence fails the loop condition and gives an empty list.
    for (int i = 0; sequence && i < sequence->entryCount(); ++i)
        clips << sequence->entryAt(i).clip()->clipId();
    return clips;
}

} // namespace ProjectModelDropsTests

using namespace ProjectModelDropsTests;

// Other programs' drags dropped on the project tree: every list format on every kind of target, the
// order of the dropped entries, and AAF files.
class ProjectModelDropsTest : public QObject
{
    Q_OBJECT

    struct Shown
    {
        // The index refers to this model and is valid only while the model lives. Moving the
        // struct keeps the model at its address, so the index survives the return from show.
        std::unique_ptr<ProjectModel> model;
        QModelIndex project;
    };

    static Shown show(ProjectFixture& f)
    {
        Shown shown{f.makeModel(), QModelIndex()};
        shown.project = shown.model->index(0, 0);
        // The project's children are fetched first because Zeta is looked up among them. Zeta's
        // own children are fetched too, so that row counts taken before a drop include what it
        // already holds.
        shown.model->fetchMore(shown.project);
        shown.model->fetchMore(ProjectFixture::row(*shown.model, shown.project, QStringLiteral("Zeta")));
        return shown;
    }

    // The target row ("" is the project, "mine" and "bob's" the sequences those users hold, else a
    // folder's name); a sequence's record is loaded as the register would.
    static QModelIndex target(const ProjectFixture& f, const Shown& shown, const QString& name)
    {
        if (name.isEmpty())
            return shown.project;
        // An id of -1 means the name is a folder, which is then looked up by name among the
        // project's rows. Sequences are found by id instead.
        const int sequenceId = name == QLatin1String("mine") ? f.mineSequenceId
            : name == QLatin1String("bob's")                 ? f.bobSequenceId
                                                             : -1;
        const QModelIndex index = sequenceId > 0
            ? shown.model->indexForItem(ProjectModel::findSequenceItem(shown.model->rootItem(), sequenceId))
            : ProjectFixture::row(*shown.model, shown.project, name);
        // The cast gives null for a project or folder, which has no sequence to load.
        if (auto* item = dynamic_cast<SequenceItem*>(shown.model->itemForIndex(index)); item && item->sequence())
            item->sequence()->generate();
        return index;
    }

private slots:
    // Qt Test calls this after each data row, so a row passes only if the model checker has
    // nothing to report either.
    void cleanup() { QCOMPARE(CheckedModel::complaints(), QStringList()); }

    // A project or folder files a clip entry per dropped clip; a sequence the user holds takes them as
    // entries; another user's sequence takes nothing.
    void listFormats_data()
    {
        namespace P = Browser::DropPayloads;
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("taken");
        // Names where the clips should end up: "entries" for new project entries, "sequence" for
        // the target sequence, and empty for nowhere.
        QTest::addColumn<QString>("lands");
        // The labels are plain char pointers because addRow formats them with %s. Four formats on
        // four targets give 16 rows.
        const QList<QPair<const char*, QString>> formats{{"clip ids", P::clipIdListFormat},
                                                         {"sequence entries", P::sequenceEntryListFormat},
                                                         {"log entries", P::logEntryListFormat},
                                                         {"clip mark", P::clipMarkFormat}};
        for (const auto& format : formats) {
            QTest::addRow("%s on the project", format.first) << format.second << "" << true << "entries";
            QTest::addRow("%s on a folder", format.first) << format.second << "Zeta" << true << "entries";
            QTest::addRow("%s on the user's sequence", format.first) << format.second << "mine" << true << "sequence";
            QTest::addRow("%s on another user's sequence", format.first) << format.second << "bob's" << false << "";
        }
    }

    void listFormats()
    {
        QFETCH(QString, format);
        QFETCH(QString, target);
        QFETCH(bool, taken);
        QFETCH(QString, lands);
        ProjectFixture f;
        if (!f.ready(false))
            return;
        Shown shown = show(f);
        // Declared after shown, so it is destroyed before the model it was given.
        CheckedModel check(shown.model.get());
        // The class name is needed because the fetched variable target hides the function of that
        // name.
        const QModelIndex parent = ProjectModelDropsTest::target(f, shown, target);
        QVERIFY(parent.isValid());
        auto* sequenceItem = dynamic_cast<SequenceItem*>(shown.model->itemForIndex(parent));
        const Quarn::SequencePtr sequence = sequenceItem ? sequenceItem->sequence() : Quarn::SequencePtr();
        const int entriesBefore = f.store.records(QStringLiteral("project_entries")).size();
        const int rowsBefore = shown.model->rowCount(parent);
        // The ids are in descending order, so a drop that sorted them would be noticed. The mark
        // format gets one id because it can carry no more.
        const QList<int> dropped
            = format == Browser::DropPayloads::clipMarkFormat ? QList<int>{22} : QList<int>{22, 21};
        std::unique_ptr<QMimeData> mime(listDrop(format, dropped));
        // Row -1 with a valid parent is how Qt reports a drop on the item itself rather than
        // between its children.
        QCOMPARE(shown.model->dropMimeData(mime.get(), Qt::CopyAction, -1, 0, parent), taken);
        // Where the clips do not land as entries, the expected list is empty, so a drop on a
        // sequence must not also file project entries.
        QCOMPARE(newEntryClips(f, entriesBefore), lands == QLatin1String("entries") ? dropped : QList<int>());
        // The store alone is not enough: the model must show the new rows too, two more for most
        // formats and one for a mark.
        if (lands == QLatin1String("entries"))
            QCOMPARE(shown.model->rowCount(parent), rowsBefore + dropped.size());
        // Compares the whole sequence, so it relies on the sequence having no entries before the
        // drop. A refused drop must leave it empty.
        if (sequence)
            QCOMPARE(sequenceClips(sequence), lands == QLatin1String("sequence") ? dropped : QList<int>());
    }

    // Dropped entries keep the order of the payload, wherever they land.
    void payloadOrder_data()
    {
        QTest::addColumn<QString>("target");
        // -1 drops on the target itself, while 0 asks for a place before its first child.
        QTest::addColumn<int>("row");
        QTest::newRow("project, at the end") << "" << -1;
        QTest::newRow("project, at a row") << "" << 0;
        QTest::newRow("folder") << "Zeta" << -1;
        QTest::newRow("sequence, at the end") << "mine" << -1;
    }

    void payloadOrder()
    {
        QFETCH(QString, target);
        QFETCH(int, row);
        ProjectFixture f;
        if (!f.ready(false))
            return;
        Shown shown = show(f);
        const QModelIndex parent = ProjectModelDropsTest::target(f, shown, target);
        auto* sequenceItem = dynamic_cast<SequenceItem*>(shown.model->itemForIndex(parent));
        const int entriesBefore = f.store.records(QStringLiteral("project_entries")).size();
        // Neither ascending nor descending, so sorting or reversing the payload would both be
        // caught.
        const QList<int> dropped{23, 21, 22, 24};
        std::unique_ptr<QMimeData> mime(listDrop(Browser::DropPayloads::sequenceEntryListFormat, dropped));
        QVERIFY(shown.model->dropMimeData(mime.get(), Qt::CopyAction, row, 0, parent));
        // A sequence is read in its entry order. For a project or folder the records are read in
        // id order, which checks the order of creation and not the position of the rows shown.
        if (sequenceItem)
            QCOMPARE(sequenceClips(sequenceItem->sequence()), dropped);
        else
            QCOMPARE(newEntryClips(f, entriesBefore), dropped);
    }

    // Of the files dropped, the first AAF file is imported, once, and only into a project.
    void aafFiles_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<int>("imports");
        // "demo" stands for the installed demo file, the other names for small files written by
        // the test. The text file comes first, so the import has to pass over it, and second.aaf
        // must be left alone.
        QTest::newRow("first of two AAF files") << QStringList{"notes.txt", "demo", "second.aaf"} << "" << true << 1;
        QTest::newRow("on a folder") << QStringList{"demo"} << "Zeta" << false << 0;
        QTest::newRow("no AAF file") << QStringList{"notes.txt"} << "" << false << 0;
    }

    void aafFiles()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, target);
        QFETCH(bool, taken);
        QFETCH(int, imports);
        ProjectFixture f;
        if (!f.ready(false))
            return;
        // Removes the files when the test ends, so it has to outlive the drop and the import.
        QTemporaryDir folder;
        const QString demo = f.store.installDemo(folder.path());
        QList<QUrl> urls;
        for (const QString& name : qAsConst(files)) {
            QString path = demo;
            if (name != QLatin1String("demo")) {
                path = QDir(folder.path()).filePath(name);
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                // Each file contains its own name, so a wrong file sent to the parser would be
                // recognisable in the request body. The QFile is closed at the end of this block,
                // before the drop reads anything.
                file.write(name.toUtf8());
            }
            urls << QUrl::fromLocalFile(path);
        }
        Shown shown = show(f);
        QMimeData mime;
        mime.setUrls(urls);
        Testing::StandInMetadataService& service = f.entries.client.standIn;
        // Forgets the requests made while the tree was opened, leaving only those that follow the
        // drop.
        service.clear();
        // Reads the service's requests afresh on each call and keeps the first 16 bytes of each
        // body sent to an /aaf path, enough to tell which file it was.
        const auto parsed = [&service] {
            QStringList bodies;
            for (const Testing::StandInRequest& request : service.requests())
                if (request.path().startsWith("/aaf"))
                    bodies << QString::fromUtf8(request.body.left(16));
            return bodies;
        };
        // The import runs as a dialog after the drop; each one is closed once the file went to the
        // parser (or after 10 s, so that a dialog that never asks cannot hold the test).
        int dialogs = 0;
        int ticks = 0;
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // Ticks are counted only while a dialog is open and nothing has been parsed: 200 ticks
            // of 50 ms make the 10 s. Once a file has been parsed, any further dialog is closed
            // and counted at the next tick.
            if (!dialog || (parsed().isEmpty() && ++ticks < 200))
                return;
            ++dialogs;
            dialog->reject();
        });
        // Started before the drop, so that it is already running when a modal dialog enters its
        // own event loop.
        closer.start(50);
        QCOMPARE(
            shown.model->dropMimeData(&mime, Qt::CopyAction, -1, 0, ProjectModelDropsTest::target(f, shown, target)),
            taken);
        // Keeps the event loop running until the dialog has been closed. The 20 s limit is longer
        // than the 10 s fallback, so a dialog that never asks is closed first and the test fails
        // at the parsed() comparison below.
        if (imports > 0)
            QTRY_COMPARE_WITH_TIMEOUT(dialogs, imports, 20000);
        // Whatever the drop queued has run.
        QCoreApplication::processEvents();
        closer.stop();
        // Repeated for the exact count, since the wait above ends as soon as the number is reached
        // and a further dialog could still follow.
        QCOMPARE(dialogs, imports);
        QFile demoFile(demo);
        QVERIFY(demoFile.open(QIODevice::ReadOnly));
        // Requires exactly one parser request, starting with the demo file's bytes, or none where
        // no import is expected.
        QCOMPARE(parsed(), imports > 0 ? QStringList{QString::fromUtf8(demoFile.readAll().left(16))} : QStringList());
    }
};

RIZIVE_TEST(ProjectModelDropsTest)
#include "ProjectModelDropsTest.moc"
