#include "browser/projects/ProjectModel.h"

#include "EntryListsFixture.h"
#include "ProjectModelFixture.h"
#include "browser/projects/EntryItemBase.h"
#include "browser/projects/FolderItem.h"
#include "browser/projects/ItemSerials.h"
#include "browser/projects/ProjectSortModel.h"
#include "browser/projects/SequenceItem.h"
#include "records/sequence/SequenceEntryData.h"
#include "services/metadata/QuarnAPI.h"
#include "testing/TestRegistry.h"

#include <QtCore/QLatin1Char>
#include <QtCore/QMimeData>
#include <QtCore/QModelIndex>
#include <QtCore/QSize>
#include <QtCore/QThread>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using namespace ProjectModelTests;
using EntryListsTest::CheckedModel;

// The project tree over the stand-in project store, MariaDB and RabbitMQ: what a fetch shows and in
// which order, the lock column's toggles, edits the server refuses, drops of the tree's own rows and of
// another program's data, and the messages of other clients.
class ProjectModelTest : public QObject
{
    Q_OBJECT

    static QModelIndex sequenceIndex(const ProjectModel& model, int sequenceId)
    {
        return model.indexForItem(ProjectModel::findSequenceItem(model.rootItem(), sequenceId));
    }

    static QVariantMap storedRow(const ProjectFixture& f, const QString& table, const QString& key, int id)
    {
        for (const QVariantMap& row : f.store.records(table))
            if (row.value(key).toInt() == id)
                return row;
        return QVariantMap();
    }

private slots:
    void cleanup() { QCOMPARE(CheckedModel::complaints(), QStringList()); }

    // A project shows its folders first, then its entries in server order; a folder's contents come
    // when it is expanded, and a folder that turns out empty has no children any more.
    void fetchShowsFoldersFirst()
    {
        ProjectFixture f;
        if (!f.ready(false))
            return;
        auto model = f.makeModel();
        CheckedModel check(model.get());
        QCOMPARE(model->rowCount(), 1);
        const QModelIndex project = model->index(0, 0);
        QCOMPARE(project.data().toString(), QStringLiteral("Demo"));
        // The checker has expanded everything it could reach, as a view would.
        model->fetchIfNeeded(project);
        QVERIFY(!model->canFetchMore(project));
        const QStringList top = ProjectFixture::names(*model, project);
        QCOMPARE(top.mid(0, 3),
                 (QStringList{QStringLiteral("Zeta"), QStringLiteral("Empty"), QStringLiteral("Clip A")}));
        QCOMPARE(top.size(), 6);
        const QModelIndex zeta = ProjectFixture::row(*model, project, QStringLiteral("Zeta"));
        QVERIFY(model->hasChildren(zeta));
        model->fetchIfNeeded(zeta);
        QCOMPARE(ProjectFixture::names(*model, zeta), QStringList{QStringLiteral("Inner clip")});
        const QModelIndex empty = ProjectFixture::row(*model, project, QStringLiteral("Empty"));
        model->fetchIfNeeded(empty);
        QVERIFY(!model->hasChildren(empty));
        QCOMPARE(zeta.data(ProjectModel::FolderRole).toBool(), true);
        QCOMPARE(model->index(2, 0, project).data(ProjectModel::FolderRole).toBool(), false);
        QCOMPARE(model->index(0, TreeItem::SpareColumn, project).data(Qt::SizeHintRole).toSize(), QSize(24, 24));
        QCOMPARE(model->index(0, TreeItem::LockOwnerColumn, project).data(Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignLeft | Qt::AlignVCenter));
        // Removing two rows at once changes nothing.
        QVERIFY(!model->removeRows(0, 2, project));
        QCOMPARE(model->rowCount(project), 6);
    }

    // The lock column: a free sequence is taken by the current user, the user's own is given back, and
    // another user's stays locked; each change is stored and announced by the server for that sequence
    // only, and the padlock and the edit flags follow the lock (lock codes: 1 another user, 2 mine).
    void lockToggles_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("ownerAfter");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("stateAfter");
        QTest::newRow("free, taken") << "free" << true << "ann"
                                     << "sequence:lock" << 2;
        QTest::newRow("mine, given back") << "mine" << true << ""
                                          << "sequence:release" << 0;
        QTest::newRow("another user's, refused") << "bob" << false << "bob"
                                                 << "" << 1;
    }

    void lockToggles()
    {
        QFETCH(QString, which);
        QFETCH(bool, accepted);
        QFETCH(QString, ownerAfter);
        QFETCH(QString, message);
        QFETCH(int, stateAfter);
        ProjectFixture f;
        if (!f.ready(true))
            return;
        auto model = f.makeModel();
        CheckedModel check(model.get());
        model->fetchMore(model->index(0, 0));
        const int sequenceId = which == "free" ? f.freeSequenceId
            : which == "mine"                  ? f.mineSequenceId
                                               : f.bobSequenceId;
        const QModelIndex name = sequenceIndex(*model, sequenceId);
        QVERIFY(name.isValid());
        const QModelIndex lock = name.siblingAtColumn(TreeItem::LockColumn);
        QCOMPARE(model->setData(lock, 42, Qt::EditRole), accepted);
        const auto* item = static_cast<const EntryItemBase*>(model->itemForIndex(name));
        QCOMPARE(int(item->lockState()), stateAfter);
        QCOMPARE(storedRow(f, QStringLiteral("sequences"), QStringLiteral("sequence_id"), sequenceId)
                     .value(QStringLiteral("owner_name"))
                     .toString(),
                 ownerAfter);
        // Editable and droppable only while the current user holds the lock.
        QCOMPARE(model->flags(name).testFlag(Qt::ItemIsEditable), stateAfter == 2);
        QCOMPARE(model->isReadOnly(name), stateAfter != 2);
        QCOMPARE(model->index(name.row(), TreeItem::LockOwnerColumn, name.parent()).data().toString(),
                 stateAfter == 1 ? QStringLiteral("bob") : QString());
        // The padlock's colour in words, for a screen reader: the lock cell's text, the name's description.
        const QString said = stateAfter == 2 ? QStringLiteral("Locked by you")
            : stateAfter == 1                ? QStringLiteral("Locked by bob")
                                             : QStringLiteral("Not locked");
        QCOMPARE(lock.data(Qt::AccessibleTextRole).toString(), said);
        QCOMPARE(name.data(Qt::AccessibleDescriptionRole).toString(), said);
        if (message.isEmpty())
            return;
        // The server announces the change for this sequence; the model hears it and keeps the lock.
        QTRY_VERIFY_WITH_TIMEOUT(!f.fromServer.matching(message, QStringLiteral("sequence_id"), sequenceId).isEmpty(),
                                 20000);
        QCOMPARE(int(item->lockState()), stateAfter);
    }

    // What the server refuses leaves the tree as it was and says why: a deletion keeps its row, a
    // rename keeps the old name and announces nothing, a sequence that could not be made adds no row.
    void refusedEditsKeepTheTree()
    {
        ProjectFixture f;
        if (!f.ready(true))
            return;
        auto model = f.makeModel();
        CheckedModel check(model.get());
        const QModelIndex project = model->index(0, 0);
        model->fetchMore(project);
        QSignalSpy errors(model.get(), &ProjectModel::error);

        // The server keeps the entry: the row stays and the failure is told. (409: not a failure the client
        // tries again.)
        f.entries.client.standIn.answerBytes("DELETE", QStringLiteral("/project_entries/%1").arg(f.clipEntryId), 409,
                                             "\"the entry is in use\"");
        const QModelIndex clip = ProjectFixture::row(*model, project, QStringLiteral("Clip A"));
        QVERIFY(!model->removeRows(clip.row(), 1, project));
        QVERIFY(ProjectFixture::row(*model, project, QStringLiteral("Clip A")).isValid());
        QCOMPARE(errors.count(), 1);

        // A rename the server refuses keeps the old name; the next one that it takes is the only one
        // announced.
        f.entries.client.standIn
            .answerBytes("PUT", QStringLiteral("/project_clips/%1").arg(f.clipEntryClipId), 409,
                         "\"the clip is in use\"")
            .times(1);
        QVERIFY(!model->setData(clip, QStringLiteral("Refused"), Qt::EditRole));
        QCOMPARE(clip.data().toString(), QStringLiteral("Clip A"));
        QCOMPARE(errors.count(), 2);
        QVERIFY(model->setData(clip, QStringLiteral("Clip B"), Qt::EditRole));
        QCOMPARE(clip.data().toString(), QStringLiteral("Clip B"));
        QCOMPARE(storedRow(f, QStringLiteral("project_clips"), QStringLiteral("project_clip_id"), f.clipEntryClipId)
                     .value(QStringLiteral("name"))
                     .toString(),
                 QStringLiteral("Clip B"));
        const QString renamed = QStringLiteral("project:entry:renamed");
        QTRY_VERIFY_WITH_TIMEOUT(
            !f.heard.matching(renamed, QStringLiteral("project_entry_id"), f.clipEntryId).isEmpty(), 20000);
        const QList<QVariantMap> announced
            = f.heard.matching(renamed, QStringLiteral("project_entry_id"), f.clipEntryId);
        QCOMPARE(announced.first().value(QStringLiteral("name")).toString(), QStringLiteral("Clip B"));
        // The same name again sends nothing and succeeds.
        QVERIFY(model->setData(clip, QStringLiteral("Clip B"), Qt::EditRole));

        // No phantom row for a sequence the server would not make.
        f.entries.client.standIn.answerBytes("POST", QStringLiteral("/sequences"), 409, "\"no space\"");
        const int rows = model->rowCount(project);
        QVERIFY(!model->createSequence(project).isValid());
        QCOMPARE(model->rowCount(project), rows);
        QCOMPARE(errors.count(), 3);
        QVERIFY(!errors.last().first().toString().isEmpty());

        // Outside every project nothing is made.
        QVERIFY(!model->addFolder(QModelIndex()));
        QVERIFY(!model->createSequence(QModelIndex()).isValid());
    }

    // A folder made here is stored in its project, and the server's own announcement adds no second row.
    void addFolderIsStoredOnce()
    {
        ProjectFixture f;
        if (!f.ready(true))
            return;
        auto model = f.makeModel();
        CheckedModel check(model.get());
        const QModelIndex project = model->index(0, 0);
        model->fetchMore(project);
        QVERIFY(model->addFolder(project));
        QCOMPARE(ProjectFixture::names(*model, project).mid(0, 3),
                 (QStringList{QStringLiteral("Zeta"), QStringLiteral("Empty"), QStringLiteral("Untitled")}));
        int folderId = -1;
        for (const QVariantMap& row : f.store.records(QStringLiteral("project_folders")))
            if (row.value(QStringLiteral("name")).toString() == QLatin1String("Untitled"))
                folderId = row.value(QStringLiteral("project_folder_id")).toInt();
        QVERIFY(folderId > 0);
        f.postAsServer(
            QStringLiteral("project:folder:added"),
            QVariantMap{{QStringLiteral("project_id"), f.projectId}, {QStringLiteral("project_folder_id"), folderId}});
        // Another client's message about the same folder comes after ours; both change nothing.
        const int marker = f.store.addRecord(QStringLiteral("project_folders"),
                                             {{QStringLiteral("name"), QStringLiteral("Later")},
                                              {QStringLiteral("project_id"), f.projectId},
                                              {QStringLiteral("parent_folder_id"), -1}});
        f.postAsServer(
            QStringLiteral("project:folder:added"),
            QVariantMap{{QStringLiteral("project_id"), f.projectId}, {QStringLiteral("project_folder_id"), marker}});
        QTRY_VERIFY_WITH_TIMEOUT(ProjectFixture::row(*model, project, QStringLiteral("Later")).isValid(), 20000);
        QCOMPARE(ProjectFixture::names(*model, project).count(QStringLiteral("Untitled")), 1);
    }

    // Other clients' messages as the broker brings them; bad payloads change nothing.
    void messages_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("payloadKind");
        QTest::addColumn<QString>("expectZeta");
        QTest::addColumn<QString>("expectTop");
        QTest::newRow("folder renamed") << "project:folder:renamed"
                                        << "rename zeta"
                                        << ""
                                        << "Alpha,Empty,Clip A";
        QTest::newRow("entry removed") << "project:entry:removed"
                                       << "clip entry"
                                       << ""
                                       << "Zeta,Empty,";
        QTest::newRow("entry moved into zeta") << "project:entry:moved"
                                               << "clip entry to zeta"
                                               << "Clip A,Inner clip"
                                               << "Zeta,Empty,";
        QTest::newRow("not a map") << "project:entry:removed"
                                   << "text"
                                   << ""
                                   << "Zeta,Empty,Clip A";
        QTest::newRow("id not above 0") << "project:entry:removed"
                                        << "zero id"
                                        << ""
                                        << "Zeta,Empty,Clip A";
        QTest::newRow("wrong type") << "project:entry:removed"
                                    << "list id"
                                    << ""
                                    << "Zeta,Empty,Clip A";
    }

    void messages()
    {
        QFETCH(QString, subject);
        QFETCH(QString, payloadKind);
        QFETCH(QString, expectZeta);
        QFETCH(QString, expectTop);
        ProjectFixture f;
        if (!f.ready(true))
            return;
        auto model = f.makeModel();
        CheckedModel check(model.get());
        const QModelIndex project = model->index(0, 0);
        model->fetchMore(project);
        const QModelIndex zeta = ProjectFixture::row(*model, project, QStringLiteral("Zeta"));
        model->fetchMore(zeta);
        QVariant payload;
        if (payloadKind == "rename zeta")
            payload = QVariantMap{{QStringLiteral("project_id"), f.projectId},
                                  {QStringLiteral("project_folder_id"), f.zetaId},
                                  {QStringLiteral("name"), QStringLiteral("Alpha")}};
        else if (payloadKind == "clip entry")
            payload = QVariantMap{{QStringLiteral("project_id"), f.projectId},
                                  {QStringLiteral("project_entry_id"), f.clipEntryId}};
        else if (payloadKind == "clip entry to zeta")
            payload = QVariantMap{{QStringLiteral("project_id"), f.projectId},
                                  {QStringLiteral("project_entry_id"), f.clipEntryId},
                                  {QStringLiteral("parent_folder_id"), f.zetaId}};
        else if (payloadKind == "text")
            payload = QStringLiteral("project_entry_id=%1").arg(f.clipEntryId);
        else if (payloadKind == "zero id")
            payload = QVariantMap{{QStringLiteral("project_id"), f.projectId}, {QStringLiteral("project_entry_id"), 0}};
        else
            payload = QVariantMap{{QStringLiteral("project_id"), f.projectId},
                                  {QStringLiteral("project_entry_id"), QVariantList{f.clipEntryId}}};
        model->fetchMore(ProjectFixture::row(*model, project, QStringLiteral("Empty")));
        f.postAsServer(subject, payload);
        // A message of the test's own after it shows that the one before was handled.
        const int later = f.store.addRecord(QStringLiteral("project_folders"),
                                            {{QStringLiteral("name"), QStringLiteral("Later")},
                                             {QStringLiteral("project_id"), f.projectId},
                                             {QStringLiteral("parent_folder_id"), f.emptyId}});
        f.postAsServer(
            QStringLiteral("project:folder:added"),
            QVariantMap{{QStringLiteral("project_id"), f.projectId}, {QStringLiteral("project_folder_id"), later}});
        const QModelIndex empty = ProjectFixture::row(*model, project, QStringLiteral("Empty"));
        QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(empty), 1, 20000);
        QStringList top = ProjectFixture::names(*model, project).mid(0, 3);
        if (top.size() == 3 && top.at(2) != QLatin1String("Clip A"))
            top[2].clear();
        QCOMPARE(top.join(QLatin1Char(',')), expectTop);
        if (!expectZeta.isEmpty())
            QCOMPARE(ProjectFixture::names(*model, ProjectFixture::row(*model, project, QStringLiteral("Zeta")))
                         .join(QLatin1Char(',')),
                     expectZeta);
    }

    // A folder moved in from a project not shown is loaded unexpanded, so that its contents come.
    void folderMovedInKeepsItsContents()
    {
        ProjectFixture f;
        if (!f.ready(true))
            return;
        auto model = f.makeModel();
        CheckedModel check(model.get());
        const QModelIndex project = model->index(0, 0);
        model->fetchMore(project);
        const int elsewhere = f.store.addRecord(QStringLiteral("project_folders"),
                                                {{QStringLiteral("name"), QStringLiteral("Moved")},
                                                 {QStringLiteral("project_id"), f.projectId},
                                                 {QStringLiteral("parent_folder_id"), -1}});
        const int clip = f.store.addRecord(
            QStringLiteral("project_clips"),
            Quarn::ProjectClipEntryData(23, EntryListsTest::entryTc(10, 0, 0, 0), EntryListsTest::entryTc(10, 0, 1, 0),
                                        QStringLiteral("Came along"), QString(), QString())
                .toJSON()
                .toMap());
        f.store.addRecord(QStringLiteral("project_entries"),
                          {{QStringLiteral("project_id"), f.projectId},
                           {QStringLiteral("parent_folder_id"), elsewhere},
                           {QStringLiteral("project_clip_id"), clip},
                           {QStringLiteral("clip_id"), 23}});
        f.postAsServer(QStringLiteral("project:folder:moved"),
                       QVariantMap{{QStringLiteral("project_id"), f.projectId},
                                   {QStringLiteral("project_folder_id"), elsewhere},
                                   {QStringLiteral("parent_folder_id"), -1}});
        QTRY_VERIFY_WITH_TIMEOUT(ProjectFixture::row(*model, project, QStringLiteral("Moved")).isValid(), 20000);
        const QModelIndex moved = ProjectFixture::row(*model, project, QStringLiteral("Moved"));
        model->fetchIfNeeded(moved);
        QCOMPARE(ProjectFixture::names(*model, moved), QStringList{QStringLiteral("Came along")});
    }

    // The tree's own rows move by drag; the server keeps the new parent. A drag carrying item serials
    // files nothing from its list formats, serials from data this process did not make move nothing,
    // and folders never go into their own subtree nor projects anywhere.
    void internalMoves()
    {
        ProjectFixture f;
        if (!f.ready(false))
            return;
        auto model = f.makeModel();
        CheckedModel check(model.get());
        const QModelIndex project = model->index(0, 0);
        model->fetchMore(project);
        const QModelIndex zeta = ProjectFixture::row(*model, project, QStringLiteral("Zeta"));
        model->fetchMore(zeta);
        const int entriesBefore = f.store.records(QStringLiteral("project_entries")).size();

        // Onto its own folder: nothing moves and nothing is filed again.
        const QModelIndex inner = ProjectFixture::row(*model, zeta, QStringLiteral("Inner clip"));
        std::unique_ptr<QMimeData> own(model->mimeData({inner}));
        QVERIFY(own->hasFormat(ProjectModel::itemIdFormat));
        QVERIFY(!model->dropMimeData(own.get(), Qt::MoveAction, -1, 0, zeta));
        QCOMPARE(f.store.records(QStringLiteral("project_entries")).size(), entriesBefore);
        QCOMPARE(model->rowCount(zeta), 1);

        // Onto the project: it moves after the folders, and the server keeps the new parent.
        QVERIFY(model->dropMimeData(own.get(), Qt::MoveAction, -1, 0, project));
        QCOMPARE(model->rowCount(zeta), 0);
        QCOMPARE(ProjectFixture::names(*model, project).at(2), QStringLiteral("Inner clip"));
        // The top of a project is stored as no parent folder.
        const QVariant parentFolder
            = storedRow(f, QStringLiteral("project_entries"), QStringLiteral("project_entry_id"), f.innerEntryId)
                  .value(QStringLiteral("parent_folder_id"));
        QVERIFY2(parentFolder.isNull() || parentFolder.toInt() == -1, qPrintable(parentFolder.toString()));

        // The same serials in data another program made: ignored.
        QMimeData foreign;
        foreign.setData(ProjectModel::itemIdFormat, own->data(ProjectModel::itemIdFormat));
        QVERIFY(!model->dropMimeData(&foreign, Qt::MoveAction, -1, 0, zeta));
        QCOMPARE(model->rowCount(zeta), 0);

        // A folder into itself, a project into a folder: refused.
        std::unique_ptr<QMimeData> folderDrag(model->mimeData({zeta}));
        QVERIFY(!model->dropMimeData(folderDrag.get(), Qt::MoveAction, -1, 0, zeta));
        std::unique_ptr<QMimeData> projectDrag(model->mimeData({project}));
        QVERIFY(!model->dropMimeData(projectDrag.get(), Qt::MoveAction, -1, 0, zeta));
        QCOMPARE(model->rowCount(), 1);
    }

    // The cluster's demo project: its folders, the clip entries of the clips given, and three sequences
    // of them, free and held by two other users as the current user (ann) sees them.
    void demoProject()
    {
        ProjectFixture f;
        if (!f.ready(false))
            return;
        const int demo = f.store.installDemoProject({EntryListsTest::entryClipRecord(21, QStringLiteral("News")),
                                                     EntryListsTest::entryClipRecord(22, QStringLiteral("News"))},
                                                    -1, -1);
        ProjectModel model({QuarnAPI::client()->getProject(demo, false)});
        CheckedModel check(&model);
        const QModelIndex project = model.index(0, 0);
        QCOMPARE(project.data().toString(), QStringLiteral("Demo Project"));
        model.fetchIfNeeded(project);
        QCOMPARE(ProjectFixture::names(model, project),
                 (QStringList{QStringLiteral("Rushes"), QStringLiteral("Edits")}));
        const QModelIndex rushes = ProjectFixture::row(model, project, QStringLiteral("Rushes"));
        model.fetchIfNeeded(rushes);
        QCOMPARE(ProjectFixture::names(model, rushes),
                 (QStringList{QStringLiteral("clip21"), QStringLiteral("clip22")}));
        const QModelIndex edits = ProjectFixture::row(model, project, QStringLiteral("Edits"));
        model.fetchIfNeeded(edits);
        QCOMPARE(model.rowCount(edits), 3);
        QStringList owners;
        for (int r = 0; r < 3; ++r)
            owners << model.index(r, TreeItem::LockOwnerColumn, edits).data().toString();
        QCOMPARE(owners, (QStringList{QString(), QStringLiteral("demo"), QStringLiteral("bob")}));
    }

    // A sequence's record changes on the asset thread, which says so through a queued signal: until
    // the news arrives the row shows what it showed, so that a sort in between compares fixed names.
    void sequenceNamesChangeWithTheirNews()
    {
        ProjectFixture f;
        if (!f.ready(false))
            return;
        const int demo = f.store.installDemoProject({}, -1, -1);
        ProjectModel model({QuarnAPI::client()->getProject(demo, false)});
        const QModelIndex project = model.index(0, 0);
        model.fetchIfNeeded(project);
        const QModelIndex edits = ProjectFixture::row(model, project, QStringLiteral("Edits"));
        model.fetchIfNeeded(edits);
        const QModelIndex first = model.index(0, 0, edits);
        const Quarn::SequencePtr sequence = model.entry(first).sequence;
        QVERIFY(sequence);
        {
            QMutexLocker locker(sequence->updateLock());
            QVERIFY(sequence->sync());
        }
        QTRY_COMPARE(first.data().toString(), sequence->baseName());
        const QString before = first.data().toString();
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        const QString renamed = before + QStringLiteral(" (renamed elsewhere)");
        std::unique_ptr<QThread> loader(QThread::create([&] { sequence->setName(renamed, false); }));
        loader->start();
        QVERIFY(loader->wait(20000));
        QCOMPARE(sequence->baseName(), renamed);
        QCOMPARE(first.data().toString(), before);
        QVERIFY(changed.isEmpty());

        QTRY_COMPARE(first.data().toString(), renamed);
        QVERIFY(!changed.isEmpty());
    }

    // Item lists from hostile data read as nothing; whole lists read back as written.
    void itemSerialPayloads_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<int>>("serials");
        QTest::newRow("whole") << Browser::ItemSerials::writeSerials({3, 7, 9}) << QList<int>{3, 7, 9};
        QTest::newRow("empty data") << QByteArray() << QList<int>();
        QTest::newRow("truncated") << Browser::ItemSerials::writeSerials({3, 7, 9}).left(14) << QList<int>();
        QTest::newRow("huge count") << QByteArray::fromHex("7fffffff00000001") << QList<int>();
        QTest::newRow("negative count") << QByteArray::fromHex("ffffffff00000001") << QList<int>();
    }

    void itemSerialPayloads()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<int>, serials);
        QCOMPARE(Browser::ItemSerials::readSerials(bytes), serials);
    }

    // Folders sort before everything else whatever their names; the filter keeps folders while no text
    // is set and shows a folder for a match below it.
    void sortAndFilter()
    {
        ProjectFixture f;
        if (!f.ready(false))
            return;
        auto model = f.makeModel();
        const QModelIndex project = model->index(0, 0);
        model->fetchMore(project);
        model->fetchMore(ProjectFixture::row(*model, project, QStringLiteral("Zeta")));
        ProjectSortModel sorted;
        sorted.setSourceModel(model.get());
        sorted.sort(0);
        const QModelIndex top = sorted.index(0, 0);
        QCOMPARE(sorted.index(0, 0, top).data().toString(), QStringLiteral("Empty"));
        QCOMPARE(sorted.index(1, 0, top).data().toString(), QStringLiteral("Zeta"));
        sorted.setFilter(QStringLiteral("inner"), true, true, true);
        QCOMPARE(sorted.rowCount(top), 1);
        QCOMPARE(sorted.index(0, 0, top).data().toString(), QStringLiteral("Zeta"));
        sorted.setFilter(QString(), true, false, true);
        QStringList shown;
        for (int r = 0; r < sorted.rowCount(top); ++r)
            shown << sorted.index(r, 0, top).data().toString();
        QVERIFY(shown.contains(QStringLiteral("Zeta")));
        QVERIFY(!shown.contains(QStringLiteral("Clip A")));
    }
};

RIZIVE_TEST(ProjectModelTest)
#include "ProjectModelTest.moc"
