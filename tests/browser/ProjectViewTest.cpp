#include "browser/projects/view/ProjectView.h"

#include "assets/sequence/Sequence.h"
#include "assets/user/CurrentUser.h"
#include "browser/projects/ProjectModel.h"
#include "browser/projects/ProjectModelItemDelegate.h"
#include "browser/projects/SequenceItem.h"
#include "browser/projects/TreeItem.h"
#include "interchange/dragout/DragHelpers.h"
#include "records/project/ProjectData.h"
#include "records/sequence/SequenceData.h"
#include "services/metadata/QuarnAPI.h"
#include "testing/TestRegistry.h"
#include "testing/services/StandInProjectStore.h"
#include "tests/browser/MetaDataPanelsFixture.h"

#include <QtCore/QAbstractProxyModel>
#include <QtCore/QItemSelectionModel>
#include <QtCore/QLatin1Char>
#include <QtCore/QMimeData>
#include <QtCore/QModelIndex>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDragMoveEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>

namespace ProjectViewTests {

// What one test's project holds: project ─┬─ F ─ G ─ S (a sequence locked by ann, the user)
//                                          ├─ T (a sequence locked by bob)
//                                          └─ U (a free sequence)
struct SeededProject
{
    // All six are copied after the service has answered, so they carry the ids that requests and
    // records are later compared with.
    Quarn::ProjectData project;
    Quarn::FolderData f;
    Quarn::FolderData g;
    Quarn::SequenceData s;
    Quarn::SequenceData t;
    Quarn::SequenceData u;
};

// A parentId of -1 puts the folder directly under the project. The folder is returned after the
// call because the call fills in its id on the object passed; seed() needs that id for the next
// level.
Quarn::FolderData seedFolder(const QString& name, int projectId, int parentId)
{
    Quarn::FolderData folder;
    folder.setName(name);
    folder.setProjectID(projectId);
    folder.setParentFolderID(parentId);
    QuarnAPI::client()->createProjectFolder(folder);
    return folder;
}

// Unlike the folder, the sequence with its new id comes back as the call's result, not through the
// argument. A folderId of -1 places it directly under the project.
Quarn::SequenceData seedSequence(const QString& name, int projectId, int folderId)
{
    Quarn::SequenceData sequence;
    sequence.setName(name);
    sequence.setProjectID(projectId);
    return QuarnAPI::client()->createSequence(sequence, folderId).value();
}

// The source index of the row whose text is the name, anywhere in the loaded tree.
QModelIndex findRow(ProjectModel* model, const QString& name, const QModelIndex& parent = QModelIndex())
{
    // Depth first, a row before its children, and the first match wins, so names within a shown
    // project must differ. Looking for "S" passes the project, F and G. Rows that are not loaded
    // yet are not found.
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (index.data().toString() == name)
            return index;
        const QModelIndex found = findRow(model, name, index);
        if (found.isValid())
            return found;
    }
    // An invalid index means no such row; the deletion tests rely on this to tell that a row is
    // gone.
    return QModelIndex();
}

// The tests' asset register does not generate: loads every shown sequence from the store as the
// program's register pass would, so that its row gets its name.
void loadSequences(ProjectModel* model, const QModelIndex& parent = QModelIndex())
{
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        // Project and folder rows fail the cast and are only descended into; a sequence row
        // without a sequence is passed over.
        if (auto* item = dynamic_cast<SequenceItem*>(model->itemForIndex(index)); item && item->sequence())
            item->sequence()->generate();
        loadSequences(model, index);
    }
}

} // namespace ProjectViewTests

using namespace ProjectViewTests;

// QtTest runs initTestCase first and cleanupTestCase last, and calls a slot that has a matching
// _data slot once for each data row. Each such call seeds its own project, so rows do not depend
// on one another's tree.
class ProjectViewTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<BrowserTest::MetaDataPanelsFixture> m_fixture;
    // Built on m_fixture's standIn, hence declared after it and reset before it.
    std::unique_ptr<Testing::StandInProjectStore> m_store;
    // Raised by each seed(), so projects in the shared store get different names: "View 1", "View
    // 2" and so on.
    int m_run = 0;

    Testing::StandInMetadataService& standIn() { return m_fixture->standIn; }

    // Call it while ann is the user: S simply keeps the lock that creating it gave, so seeding
    // under another user would leave S in that user's hands. Parents are made before children,
    // since a child needs its parent's id.
    SeededProject seed()
    {
        SeededProject seeded;
        Quarn::ProjectData project;
        project.setName(QStringLiteral("View %1").arg(++m_run));
        project.setOwnerName(QStringLiteral("ann"));
        project.setPublic(true);
        QuarnAPI::client()->createProject(project);
        seeded.project = project;
        seeded.f = seedFolder(QStringLiteral("F"), project.projectID(), -1);
        seeded.g = seedFolder(QStringLiteral("G"), project.projectID(), seeded.f.projectFolderID());
        seeded.s = seedSequence(QStringLiteral("S"), project.projectID(), seeded.g.projectFolderID());
        seeded.t = seedSequence(QStringLiteral("T"), project.projectID(), -1);
        seeded.u = seedSequence(QStringLiteral("U"), project.projectID(), -1);
        // The maker holds a new sequence's lock: S stays ann's, T goes to bob, U free.
        QuarnAPI::client()->releaseSequence(seeded.t);
        // The lock is taken in bob's name while ann stays logged in, so no change of user is
        // needed here.
        QuarnAPI::client()->acquireSequence(seeded.t, QStringLiteral("bob"));
        QuarnAPI::client()->releaseSequence(seeded.u);
        return seeded;
    }

    // A view of the project with every folder loaded and expanded.
    std::unique_ptr<ProjectView> showProject(const SeededProject& seeded)
    {
        auto view = std::make_unique<ProjectView>();
        // A view does not own its delegate; giving it the view as parent is what deletes it with
        // the view.
        view->setItemDelegate(new ProjectModelItemDelegate(view.get()));
        view->setProject(seeded.project);
        // The height must leave free space below the last row, because runMenu takes a point 5
        // pixels above the viewport's bottom as the empty area.
        view->resize(500, 400);
        view->show();
        // Opens the rows present so far. F must then be fetched before G, because G can only be
        // found once F's children are loaded.
        view->expandAll();
        for (const char* name : {"F", "G"})
            view->projectModel()->fetchIfNeeded(findRow(view->projectModel(), QLatin1String(name)));
        // Must come before any findRow for a sequence, whose row has its name only after this.
        loadSequences(view->projectModel());
        // Expanding covers only rows that exist at the time, so the ones loaded since the first
        // call need a second one.
        view->expandAll();
        return view;
    }

    // The view shows a proxy, so its selection and visualRect need an index of that proxy; an
    // index from findRow belongs to the source model. The result is invalid if the view's model is
    // no proxy.
    QModelIndex sortRow(ProjectView& view, const QString& name)
    {
        const QModelIndex source = findRow(view.projectModel(), name);
        auto* proxy = qobject_cast<QAbstractProxyModel*>(view.model());
        return proxy ? proxy->mapFromSource(source) : QModelIndex();
    }

    void select(ProjectView& view, const QStringList& names)
    {
        view.selectionModel()->clearSelection();
        for (const QString& name : names) {
            const QModelIndex row = sortRow(view, name);
            // Select without Clear adds to the selection, so the rows add up, and Rows takes in
            // all columns. The last name also becomes the current row: {"F", "S", "G"} selects
            // three rows with G current.
            view.selectionModel()->setCurrentIndex(row, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    // Opens the context menu over the row (none: the empty area) and runs the action of that text
    // (none: closes it); the menu's texts, top level and submenus in order.
    QStringList runMenu(ProjectView& view, const QString& row, const QString& action = QString())
    {
        QStringList texts;
        bool done = false;
        // Queued before the menu is asked for, because the signal below does not return while the
        // menu is open; the lambda runs inside the menu's own event loop. It holds references to
        // locals, so it must run before this method returns.
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QAction* chosen = nullptr;
            for (QAction* item : menu->actions()) {
                texts << item->text();
                if (item->text() == action)
                    chosen = item;
            }
            // Triggering an action from code does not close the popup, so the menu is closed
            // first. The action then runs inside this lambda, and a modal box it opens holds
            // everything up here until the timer of closingBoxes accepts it.
            menu->close();
            if (chosen)
                chosen->trigger();
            done = true;
        });
        // Both points are in viewport coordinates. For a row it is the middle of its first column.
        const QPoint at
            = row.isEmpty() ? QPoint(5, view.viewport()->height() - 5) : view.visualRect(sortRow(view, row)).center();
        // The signal is emitted directly, with no mouse event, so the click itself changes no
        // selection; callers set that up with select() or clearSelection().
        emit view.customContextMenuRequested(at);
        // The marker makes a missing menu show up in the compared texts instead of looking like an
        // empty one.
        if (!done)
            texts << QStringLiteral("(no menu)");
        // If no menu opened, the waiting lambda fires here, while the locals still exist, and its
        // QTRY_VERIFY fails the test.
        QApplication::processEvents();
        return texts;
    }

    QStringList requests(const QByteArray& method) const
    {
        return BrowserTest::requestTargets(m_fixture->standIn, method);
    }

    // Runs the action, closing every message box it opens; their texts.
    QStringList closingBoxes(const std::function<void()>& action)
    {
        QStringList seen;
        QTimer watcher;
        // A modal box runs an event loop of its own, so this timer keeps firing while the action
        // is blocked by the box. Several boxes in a row are taken one after another.
        watcher.setInterval(20);
        connect(&watcher, &QTimer::timeout, this, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                seen << box->text();
                box->accept();
            }
        });
        watcher.start();
        action();
        // Boxes still open, or opened after the action has returned, are not collected any more.
        watcher.stop();
        return seen;
    }

private slots:
    void initTestCase()
    {
        m_fixture = std::make_unique<BrowserTest::MetaDataPanelsFixture>();
        m_store = std::make_unique<Testing::StandInProjectStore>(m_fixture->standIn);
        // A failure in initTestCase makes QtTest skip the test functions, so nothing runs against
        // a service that did not start.
        QVERIFY(m_fixture->admin.isRunning());
        m_fixture->admin.addUser({QStringLiteral("ann"),
                                  QStringLiteral("pw"),
                                  false,
                                  {QStringLiteral("vaulk_file_restore"), QStringLiteral("download")},
                                  0});
        m_fixture->admin.addUser({QStringLiteral("bob"), QStringLiteral("pw"), false, {}, 0});
        // The administrator of the padlockClick rows.
        m_fixture->admin.addUser({QStringLiteral("root"), QStringLiteral("pw"), true, {}, 0});
        // The user is set in two places, CurrentUser and the fixture's login; they have to name
        // the same person, and padlockClick changes them together too.
        Assets::CurrentUser::setCredentials(QStringLiteral("ann"), QStringLiteral("pw"));
        QVERIFY(m_fixture->loginAs(QStringLiteral("ann")));
        QVERIFY(BrowserTest::useTestDatabase(QStringLiteral("admin")));
    }

    void cleanupTestCase()
    {
        m_store.reset();
        m_fixture.reset();
    }

    // The menu follows the clicked item: nothing selected means the one project shown; only a sequence
    // the user holds offers its deletion (a free one is locked until taken); a folder with children
    // offers no "Delete folder".
    void menus_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("expected");
        // Written without the run's number, which menus() strips from the real text: 'View 3'
        // becomes 'View'.
        QTest::newRow("nothing selected: the project")
            << QStringList() << QStringList{"Create sequence", "Create folder", "Create Vaulk Restore Job from 'View'"};
        QTest::newRow("folder with children")
            << QStringList{"F"} << QStringList{"Create folder", "Create sequence", "Create Vaulk Restore Job from 'F'"};
        QTest::newRow("sequence the user holds")
            << QStringList{"S"}
            << QStringList{"Delete 'S'", "Create Vaulk Restore Job from 'S'", "Copy Sequence 'S'", "Metadata Export...",
                           "Download Proxies..."};
        QTest::newRow("free sequence") << QStringList{"U"}
                                       << QStringList{"Create Vaulk Restore Job from 'U'", "Copy Sequence 'U'",
                                                      "Metadata Export...", "Download Proxies..."};
        QTest::newRow("sequence locked by another user")
            << QStringList{"T"}
            << QStringList{"Create Vaulk Restore Job from 'T'", "Copy Sequence 'T'", "Metadata Export...",
                           "Download Proxies..."};
        // The menu is opened over G, the last name, which is part of the selection, and its delete
        // entry counts both rows.
        QTest::newRow("two rows") << QStringList{"S", "G"} << QStringList{"Delete 2 Item(s)", "Download Proxies..."};
    }

    void menus()
    {
        QFETCH(QStringList, selected);
        QFETCH(QStringList, expected);
        const SeededProject seeded = seed();
        const std::unique_ptr<ProjectView> view = showProject(seeded);
        select(*view, selected);
        QStringList texts = runMenu(*view, selected.isEmpty() ? QString() : selected.last());
        // The project's name carries the run's number.
        texts.replaceInStrings(QRegularExpression(QStringLiteral("'View \\d+'")), QStringLiteral("'View'"));
        // Joined into one string so that a mismatch prints both whole menus rather than only the
        // first differing entry.
        QCOMPARE(texts.join(QStringLiteral(" | ")), expected.join(QStringLiteral(" | ")));
    }

    // Deleting a folder, its sub-folder and a sequence in it: the sequence first, then the sub-folder,
    // then the folder, whatever the selection order; a folder left with children stays.
    void deleteSelected_data()
    {
        QTest::addColumn<QStringList>("selected");
        // The order matters: besides naming the rows that vanish, the list is the order in which
        // the removals must reach the service.
        QTest::addColumn<QStringList>("gone");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("folder, sequence, sub-folder")
            << QStringList{"F", "S", "G"} << QStringList{"S", "G", "F"} << QStringList{"T"};
        QTest::newRow("sub-folder first")
            << QStringList{"G", "F", "S"} << QStringList{"S", "G", "F"} << QStringList{"T"};
        // S is not selected, so G would be left with a child and stays; T is locked by bob and
        // stays as well. With nothing gone, the test expects no DELETE request at all.
        QTest::newRow("a folder that holds a sequence stays")
            << QStringList{"G", "T"} << QStringList() << QStringList{"G", "S", "T"};
    }

    void deleteSelected()
    {
        QFETCH(QStringList, selected);
        QFETCH(QStringList, gone);
        QFETCH(QStringList, kept);
        const SeededProject seeded = seed();
        const std::unique_ptr<ProjectView> view = showProject(seeded);
        select(*view, selected);
        standIn().service().clearRequests();
        // Three selected rows give "Delete 3 Item(s)", which must match the menu's text exactly or
        // no action is run.
        const QString action = QStringLiteral("Delete %1 Item(s)").arg(selected.size());
        const QStringList boxes = closingBoxes([&] { runMenu(*view, selected.last(), action); });
        // Deleting several rows opens no box, not even in the case where the selected rows stay.
        QCOMPARE(boxes, QStringList());
        for (const QString& name : kept)
            QVERIFY2(findRow(view->projectModel(), name).isValid(), qPrintable(name));
        for (const QString& name : gone)
            QVERIFY2(!findRow(view->projectModel(), name).isValid(), qPrintable(name));
        // The service saw the removals in the same order; a sequence's entry goes before its record.
        QStringList order;
        // Turns request targets into row names so they can be compared with the data row. A target
        // of no known kind keeps its path without the query, so an unforeseen removal shows up in
        // the comparison.
        for (const QString& target : requests("DELETE")) {
            if (target.startsWith(QStringLiteral("/project_folders/%1").arg(seeded.f.projectFolderID())))
                order << QStringLiteral("F");
            else if (target.startsWith(QStringLiteral("/project_folders/%1").arg(seeded.g.projectFolderID())))
                order << QStringLiteral("G");
            else if (target.startsWith(QStringLiteral("/project_entries/")))
                order << QStringLiteral("S");
            else
                order << target.section(QLatin1Char('?'), 0, 0);
        }
        // With S as sequence 7, gone {S, G, F} becomes {S, /sequences/7, G, F}: the entry's
        // removal is read as S and its record follows at once. An empty list stays empty.
        QStringList expected = gone;
        if (gone.contains(QStringLiteral("S")))
            expected.insert(expected.indexOf(QStringLiteral("S")) + 1,
                            QStringLiteral("/sequences/%1").arg(seeded.s.sequenceID()));
        QCOMPARE(order, expected);
        // Looks at the store itself, since the tree and the request log do not show whether the
        // record is really gone.
        bool recordKept = false;
        for (const QVariantMap& record : m_store->records(QStringLiteral("sequences")))
            recordKept = recordKept || record.value(QStringLiteral("sequence_id")).toInt() == seeded.s.sequenceID();
        QCOMPARE(recordKept, !gone.contains(QStringLiteral("S")));
    }

    // Copy and paste a sequence: each paste asks the service for a new copy, shows it and opens it.
    void copyAndPaste()
    {
        const SeededProject seeded = seed();
        const std::unique_ptr<ProjectView> view = showProject(seeded);
        select(*view, {QStringLiteral("S")});
        runMenu(*view, QStringLiteral("S"), QStringLiteral("Copy Sequence 'S'"));
        const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
        QVERIFY(clipboard);
        // The clipboard carries only the sequence's id, so a paste has to go back to the service.
        QCOMPARE(DragOut::intListFromMimeData(clipboard, QStringLiteral("application/sequence.id.list")),
                 QList<int>{seeded.s.sequenceID()});
        QList<AssetEntry> chosen;
        connect(view.get(), &ProjectView::entryChosen, this, [&chosen](AssetEntry entry) { chosen << entry; });
        // Pasting twice shows that the first paste does not use up the clipboard and that each one
        // opens exactly one entry.
        for (int paste = 1; paste <= 2; ++paste) {
            view->selectionModel()->clearSelection();
            const QStringList texts = runMenu(*view, QString(), QStringLiteral("Paste sequence"));
            QVERIFY2(texts.contains(QStringLiteral("Paste sequence")), qPrintable(texts.join(", ")));
            QCOMPARE(chosen.size(), paste);
            const AssetEntry opened = chosen.last();
            QVERIFY(opened.hasValidSequence());
            QVERIFY(opened.sequence->sequenceId() != seeded.s.sequenceID());
        }
        // The log was not cleared, so it also holds the requests of seed(); filtering by the
        // source id leaves just the copies made of S, one for each paste.
        QCOMPARE(requests("POST").filter(QStringLiteral("/sequences?source=%1").arg(seeded.s.sequenceID())).size(), 2);
        // The copied sequence stays where it was.
        QVERIFY(findRow(view->projectModel(), QStringLiteral("S")).isValid());
    }

    // A sequence the service does not make gets no row and opens nothing; the service's words are shown.
    void createSequenceRefused()
    {
        const SeededProject seeded = seed();
        const std::unique_ptr<ProjectView> view = showProject(seeded);
        // Counts the direct children of the project row, such as F, T and U; G and S lie deeper
        // and do not count.
        const int rows = view->projectModel()->rowCount(view->projectModel()->projectIndex(seeded.project));
        // Set up after seed(), which creates sequences itself: the refusal holds for one request
        // and must be left for the menu's.
        standIn().answerBytes("POST", QStringLiteral("/sequences"), 409, "{\"message\":\"<b>disk full</b>\"}").times(1);
        QList<AssetEntry> chosen;
        connect(view.get(), &ProjectView::entryChosen, this, [&chosen](AssetEntry entry) { chosen << entry; });
        view->selectionModel()->clearSelection();
        const QStringList boxes = closingBoxes([&] { runMenu(*view, QString(), QStringLiteral("Create sequence")); });
        QCOMPARE(chosen.size(), 0);
        QCOMPARE(view->projectModel()->rowCount(view->projectModel()->projectIndex(seeded.project)), rows);
        QCOMPARE(boxes.size(), 1);
    }

    // Deleting one item the service refuses keeps its row and says why.
    void deleteRefused()
    {
        const SeededProject seeded = seed();
        const std::unique_ptr<ProjectView> view = showProject(seeded);
        // The prefix "/" matches whichever DELETE comes first, and only that one is refused. For a
        // sequence this is its entry, which goes before its record.
        standIn().service().routePrefix("DELETE", QStringLiteral("/")).reply(409, "{}", "application/json").times(1);
        select(*view, {QStringLiteral("S")});
        const QStringList boxes
            = closingBoxes([&] { runMenu(*view, QStringLiteral("S"), QStringLiteral("Delete 'S'")); });
        QVERIFY(findRow(view->projectModel(), QStringLiteral("S")).isValid());
        // Unlike the deletion of several rows, that of a single one reports the refusal in a box.
        QCOMPARE(boxes.size(), 1);
    }

    // A click on the padlock: a free sequence's lock is taken, the user's own released, another user's
    // left alone unless an administrator forces it open; the store holds the outcome.
    void padlockClick_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("user");
        // The lock request expected, or empty if the click must send none. An empty owner in the
        // next column means the sequence ends up free.
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("owner");
        QTest::newRow("free sequence") << "U"
                                       << "ann"
                                       << "acquire"
                                       << "ann";
        QTest::newRow("held by the user") << "S"
                                          << "ann"
                                          << "release"
                                          << "";
        QTest::newRow("locked by another user") << "T"
                                                << "ann"
                                                << ""
                                                << "bob";
        // The forced click only opens the lock; root does not become the owner.
        QTest::newRow("another user's, forced open by an administrator") << "T"
                                                                         << "root"
                                                                         << "release"
                                                                         << "";
        QTest::newRow("free, taken by an administrator") << "U"
                                                         << "root"
                                                         << "acquire"
                                                         << "root";
    }

    void padlockClick()
    {
        QFETCH(QString, row);
        QFETCH(QString, user);
        QFETCH(QString, request);
        QFETCH(QString, owner);
        const SeededProject seeded = seed();
        // Set before the user changes, because a failing QVERIFY or QCOMPARE returns from the
        // function at once; without the guard the later tests would run as root.
        const auto asAnn = qScopeGuard([this] {
            Assets::CurrentUser::setCredentials(QStringLiteral("ann"), QStringLiteral("pw"));
            m_fixture->loginAs(QStringLiteral("ann"));
        });
        Assets::CurrentUser::setCredentials(user, QStringLiteral("pw"));
        QVERIFY(m_fixture->loginAs(user));
        const std::unique_ptr<ProjectView> view = showProject(seeded);
        const int id = row == QLatin1String("S") ? seeded.s.sequenceID()
            : row == QLatin1String("T")          ? seeded.t.sequenceID()
                                                 : seeded.u.sequenceID();
        // seed() has itself released and acquired locks, so the log is emptied to leave only what
        // the click causes.
        standIn().service().clearRequests();
        // The padlock has its own column; the click goes 3 pixels in from that cell's left edge,
        // at half its height.
        const QModelIndex lock = sortRow(*view, row).siblingAtColumn(TreeItem::LockColumn);
        const QRect cell = view->visualRect(lock);
        QVERIFY(cell.isValid());
        // A modal box opened by the click would block the test, so it is accepted. The texts are
        // not compared.
        closingBoxes([&] {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                              cell.topLeft() + QPoint(3, cell.height() / 2));
        });
        QStringList sent;
        // For id 7, a target "/sequences/7?acquire=..." is cut after the "?" and then before the
        // "=", leaving "acquire". The "?" in the filter keeps 7 from also matching 70.
        for (const QString& target : requests("PUT").filter(QStringLiteral("/sequences/%1?").arg(id)))
            sent << target.section(QLatin1Char('?'), 1).section(QLatin1Char('='), 0, 0);
        QCOMPARE(sent, request.isEmpty() ? QStringList() : QStringList{request});
        // Asks the service for the owner, so the result does not rest on what the view believes.
        QCOMPARE(QuarnAPI::client()->getSequenceOwner(id).name, owner);
    }

    // A project gone from the list loses its row, whatever its lock, and nothing is deleted on the
    // server; the other projects stay.
    void removeProject_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("open project") << false;
        QTest::newRow("project read-only for the user") << true;
    }

    void removeProject()
    {
        QFETCH(bool, readOnly);
        const SeededProject seeded = seed();
        Quarn::ProjectData gone;
        // seed() has already raised m_run, so this name is new in the shared store as well.
        gone.setName(QStringLiteral("Gone %1").arg(m_run));
        gone.setOwnerName(QStringLiteral("bob"));
        gone.setPublic(true);
        gone.setReadOnly(readOnly);
        QVERIFY(QuarnAPI::client()->createProject(gone));
        ProjectView view;
        view.showProjects({seeded.project, gone});
        const QModelIndex goneRow = view.projectModel()->projectIndex(gone);
        QVERIFY(goneRow.isValid());
        // Makes sure the flag has reached the model; otherwise both data rows would test the same
        // case.
        QCOMPARE(view.projectModel()->isReadOnly(goneRow), readOnly);
        standIn().service().clearRequests();
        view.removeProject(gone);
        QVERIFY(!view.projectModel()->projectIndex(gone).isValid());
        QVERIFY(view.projectModel()->projectIndex(seeded.project).isValid());
        // The top-level rows are the projects, so two become one.
        QCOMPARE(view.projectModel()->rowCount(), 1);
        QCOMPARE(requests("DELETE"), QStringList());
        QCOMPARE(QuarnAPI::client()->getProject(gone.projectID(), false).name(), gone.name());
    }

    // A row dragged onto a folder through the view's own drop handling moves there.
    void dropOnFolder()
    {
        const SeededProject seeded = seed();
        const std::unique_ptr<ProjectView> view = showProject(seeded);
        const QModelIndex s = findRow(view->projectModel(), QStringLiteral("S"));
        // mimeData hands over a new object that the caller must delete.
        std::unique_ptr<QMimeData> mime(view->projectModel()->mimeData({s}));
        QVERIFY(mime && mime->hasFormat(ProjectModel::itemIdFormat));
        const QPoint at = view->visualRect(sortRow(*view, QStringLiteral("F"))).center();
        // Enter, move and drop come in the order of a real drag and go to the viewport, where the
        // view handles them. The middle of F's row makes it a drop on the folder rather than
        // between two rows.
        QDragEnterEvent enter(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &enter);
        QDragMoveEvent move(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
        // In a real drag an unaccepted move means the drop is never delivered, so this is checked
        // before sending one.
        QVERIFY(move.isAccepted());
        QDropEvent drop(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &drop);
        // Looked up afresh, because a plain QModelIndex does not stay valid when rows move. S
        // started in G, so finding F as its parent proves the move.
        const QModelIndex moved = findRow(view->projectModel(), QStringLiteral("S"));
        QVERIFY(moved.isValid());
        QCOMPARE(moved.parent().data().toString(), QStringLiteral("F"));
    }

    // Whatever the view showed before, the names take the room the narrow side columns leave.
    void columns()
    {
        const SeededProject seeded = seed();
        const std::unique_ptr<ProjectView> view = showProject(seeded);
        const QHeaderView* header = view->header();
        QCOMPARE(header->sectionResizeMode(0), QHeaderView::Stretch);
        int side = 0;
        for (int column = 1; column < TreeItem::columnCount; ++column) {
            QVERIFY2(header->sectionSize(column) <= 64, qPrintable(QString::number(column)));
            side += header->sectionSize(column);
        }
        // Measured against the viewport, since the view's frame and a scroll bar take room too. In
        // a viewport 480 wide, side columns of 24 and 24 would leave 432 for the names.
        QCOMPARE(header->sectionSize(0), view->viewport()->width() - side);
        QCOMPARE(view->iconSize(), TreeItem::iconSize());
    }

    // Double-clicking a row's picture opens its asset.
    void doubleClickPicture()
    {
        const SeededProject seeded = seed();
        const std::unique_ptr<ProjectView> view = showProject(seeded);
        QList<AssetEntry> chosen;
        connect(view.get(), &ProjectView::entryChosen, this, [&chosen](AssetEntry entry) { chosen << entry; });
        // For the first column visualRect begins after the tree's indentation, so 4 pixels in lies
        // on the picture however deep the row is.
        const QRect rect = view->visualRect(sortRow(*view, QStringLiteral("S")));
        // A double click is a click, then the double click.
        const QPoint onPicture = rect.topLeft() + QPoint(4, rect.height() / 2);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, onPicture);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, onPicture);
        // The click before the double click must not open the asset by itself, or there would be
        // two entries.
        QCOMPARE(chosen.size(), 1);
        QVERIFY(chosen.first().hasValidSequence());
        QCOMPARE(chosen.first().sequence->sequenceId(), seeded.s.sequenceID());
    }
};

// Because the Q_OBJECT class is declared in a source file, its moc output has to be included after
// it, as done below.
RIZIVE_TEST(ProjectViewTest)
#include "ProjectViewTest.moc"
