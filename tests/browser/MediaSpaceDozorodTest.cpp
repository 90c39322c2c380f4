#include "browser/assets/MediaSpaceDozorod.h"

#include "MediaSpacesFixture.h"
#include "assets/user/CurrentUser.h"
#include "browser/assets/FilteredMediaSpacesModel.h"
#include "browser/assets/MediaSpacesModel.h"
#include "core/settings/Settings.h"
#include "records/json/JsonText.h"
#include "rpc/session/AdminSession.h"
#include "services/messages/SystemMessage.h"
#include "testing/TestRegistry.h"
#include "testing/cluster/TemporarySettings.h"
#include "testing/peers/Peers.h"
#include "testing/services/BrokerLink.h"
#include "testing/services/ServicePlacement.h"
#include "testing/services/StandInMetadataService.h"
#include "widgets/views/HighlightedTreeView.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QLatin1Char>
#include <QtCore/QModelIndex>
#include <QtCore/QRegularExpression>
#include <QtCore/QSize>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>

#include <functional>
#include <optional>

namespace MediaSpaceDozorodTesting {

// The paths must match those the pane uses: the tests preset values under these keys and read back
// what the pane stored.
const Key paneShowFilterKey = registerSettingsKey("mediabrowser/showfilter");
const Key paneFilterKey = registerSettingsKey("mediabrowser/filter");
const Key paneOnlineKey = registerSettingsKey("mediabrowser/online");

// "Scan... > Quick" for an entry of a submenu.
QStringList menuEntries(const QMenu* menu, const QString& prefix = QString())
{
    // A submenu adds only its children, and separators are dropped. The order is that of the menu,
    // and the tests compare it exactly.
    QStringList entries;
    for (QAction* action : menu->actions()) {
        if (action->menu())
            entries << menuEntries(action->menu(), prefix + action->text() + QStringLiteral(" > "));
        else if (!action->isSeparator())
            entries << prefix + action->text();
    }
    return entries;
}

// Resolves a path in the form menuEntries writes, one menu level per step. For "Scan... > Full"
// the first pass finds "Scan..." and moves into its submenu, and the second returns "Full". Null
// means that a step is missing or that a step before the last has no submenu.
QAction* menuAction(const QMenu* menu, const QString& path)
{
    const QStringList steps = path.split(QStringLiteral(" > "));
    const QMenu* current = menu;
    for (int i = 0; i < steps.size(); ++i) {
        QAction* found = nullptr;
        for (QAction* action : current->actions()) {
            // The search goes on after a match, so of two actions with the same text the last one
            // is taken.
            if (action->text() == steps.at(i))
                found = action;
        }
        if (!found)
            return nullptr;
        // The last step returns before the submenu is looked up, since a plain entry has none.
        if (i + 1 == steps.size())
            return found;
        current = found->menu();
        if (!current)
            return nullptr;
    }
    return nullptr;
}

// Clicks the button of the next message box once it shows (NoButton closes it without an answer); its
// title and text go to text.
void answerNextMessageBox(QMessageBox::StandardButton button, QString* text)
{
    // Call this before the action that opens the box. The timer then fires inside the box's own
    // event loop, while the caller is still blocked.
    QTimer::singleShot(30, [button, text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            // No box is up yet, or the active modal widget is of another kind, so it looks again
            // 30 ms later.
            answerNextMessageBox(button, text);
            return;
        }
        *text = box->windowTitle() + QLatin1Char('|') + box->text();
        // NoButton stands for no real button, so the box is ended through done(). Any other value
        // must be a button the box offers, because button() returns null for one it lacks.
        if (button == QMessageBox::NoButton)
            box->done(0);
        else
            box->button(button)->click();
    });
}

} // namespace MediaSpaceDozorodTesting

using namespace MediaSpaceDozorodTesting;

// The media space pane offscreen against a stand-in admin service (spaces, users, rights), the scan
// stand-in and the test RabbitMQ server, driven with key and mouse events.
class MediaSpaceDozorodTest : public QObject
{
    Q_OBJECT

    Testing::TemporarySettings m_settings;
    std::unique_ptr<MediaSpacesTest::Fixture> m_fixture;
    std::unique_ptr<Testing::StandInMetadataService> m_scan;
    // Optional because the placement needs the address and port of m_scan, which exist only once
    // initTestCase has created it.
    std::optional<Testing::ServicePlacement> m_scanPlacement;

    // Returns a visible pane whose model is enabled, or null if that takes longer than five
    // seconds, so callers verify the pointer before using it. Only the broker test passes a
    // dispatcher.
    std::unique_ptr<MediaSpaceDozorod> makePane(SystemMessageHandler* dispatcher = nullptr)
    {
        auto pane = std::make_unique<MediaSpaceDozorod>(nullptr, Qt::WindowFlags(), dispatcher);
        // The model gets plain pointers into the fixture. The tests hold the pane in a local
        // variable, so it is gone before cleanupTestCase resets the fixture.
        pane->model()->setSources(m_fixture->server.get(), &m_fixture->store);
        pane->show();
        if (!QTest::qWaitFor([&] { return pane->model()->enabled; }, 5000))
            return nullptr;
        return pane;
    }

    // Searches the model the view shows, not pane.model(), so a space that is filtered out gives
    // an invalid index. The filter tests rely on that. Only rows below a group are compared, never
    // the group rows themselves.
    QModelIndex viewRow(const MediaSpaceDozorod& pane, const QString& name) const
    {
        const QAbstractItemModel* model = pane.treeView()->model();
        for (int group = 0; group < model->rowCount(); ++group) {
            const QModelIndex parent = model->index(group, 0);
            for (int row = 0; row < model->rowCount(parent); ++row) {
                if (model->index(row, 0, parent).data().toString() == name)
                    return model->index(row, 0, parent);
            }
        }
        return QModelIndex();
    }

    // The status is in column 1 of the space's row. A space that is not shown gives an empty
    // string, so a polling comparison can simply keep trying.
    QString statusOf(const MediaSpaceDozorod& pane, const QString& name) const
    {
        const QModelIndex row = viewRow(pane, name);
        return row.sibling(row.row(), 1).data().toString();
    }

    // Scrolls first, because visualRect() is in viewport coordinates and the click has to land
    // inside the visible part. The click goes to the viewport, which is the widget that receives
    // an item view's mouse events.
    void clickRow(MediaSpaceDozorod& pane, const QString& name)
    {
        const QModelIndex row = viewRow(pane, name);
        pane.treeView()->scrollTo(row);
        QTest::mouseClick(pane.treeView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          pane.treeView()->visualRect(row).center());
    }

    // Opens the context menu on the row, lists its entries and runs act on it before it closes. Empty
    // when no menu shows.
    QStringList openMenu(MediaSpaceDozorod& pane, const QString& name, std::function<void(QMenu*)> act = {})
    {
        QStringList entries;
        bool done = false;
        // Armed before the signal is emitted, because the menu may run its own event loop inside
        // the emit. The entries are read before act runs, so they describe the menu as it opened.
        QTimer::singleShot(50, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu) {
                entries = menuEntries(menu);
                if (act)
                    act(menu);
                // Reached only after act returns. If act triggers an entry that opens a message
                // box, something else must answer that box first, which is the job of
                // answerNextMessageBox.
                menu->close();
            }
            // Set even when no popup was found, so that a missing menu ends the wait with an empty
            // list instead of a timeout.
            done = true;
        });
        const QModelIndex row = viewRow(pane, name);
        // Emitting the signal directly leaves the selection as it is. The menu depends on the
        // selected row, so tests that expect one call clickRow first.
        emit pane.treeView()->customContextMenuRequested(pane.treeView()->visualRect(row).center());
        // The marker text keeps a timeout apart from the empty list that means no menu.
        if (!QTest::qWaitFor([&] { return done; }, 5000))
            return QStringList{QStringLiteral("(the menu did not close)")};
        return entries;
    }

    // Replaces whoever is logged in by the given user, who must be one of the accounts added in
    // initTestCase. False means no connection within 15 seconds or any login result other than
    // LoggedIn.
    bool loginAs(const QString& user)
    {
        Admin::Server& session = Admin::Server::instance();
        if (!QTest::qWaitFor([&] { return session.isConnected(); }, 15000))
            return false;
        if (session.isLoggedIn())
            session.logout();
        // The current user and the session get the same name, so both describe one person when a
        // pane is built.
        Assets::CurrentUser::setCredentials(user, QStringLiteral("pw"));
        return session.login(user, QStringLiteral("pw"), Quarn::AppRizive) == Admin::Server::LoginResult::LoggedIn;
    }

    // Covers the latest request only, which is why the tests check requestCount() before they
    // trust the body.
    QVariantMap lastScanBody() const { return jsonToVariant(m_scan->lastRequest().body).toMap(); }

private slots:
    void initTestCase()
    {
        m_fixture = std::make_unique<MediaSpacesTest::Fixture>();
        QVERIFY(m_fixture->isRunning());
        QVERIFY(m_fixture->serve(MediaSpacesTest::standardSpaces()));
        // The accounts differ in just the points that menuFollowsRights compares: chief is an
        // administrator with the scan feature, scanner has the feature alone, and viewer has a
        // different feature.
        m_fixture->admin.addUser({QStringLiteral("chief"), QStringLiteral("pw"), true, {QStringLiteral("scan")}, 0});
        m_fixture->admin.addUser({QStringLiteral("scanner"), QStringLiteral("pw"), false, {QStringLiteral("scan")}, 0});
        m_fixture->admin.addUser(
            {QStringLiteral("viewer"), QStringLiteral("pw"), false, {QStringLiteral("ingest")}, 0});
        Settings::instance()->setValue(registerSettingsKey("admin-qrpc-port"), int(m_fixture->admin.rpcPort()));
        Admin::Server::instance().setAddress(QHostAddress(QHostAddress::LocalHost));
        m_scan = std::make_unique<Testing::StandInMetadataService>();
        m_scanPlacement.emplace(Quarn::Service::Scan, m_scan->address(), m_scan->port());
    }

    void cleanupTestCase()
    {
        // Logs out while the fixture's admin server still exists, then drops the scan placement
        // before the service it refers to.
        Admin::Server::instance().logout();
        m_scanPlacement.reset();
        m_scan.reset();
        m_fixture.reset();
    }

    // Runs before each data row too, so a filter stored by one test cannot change the rows another
    // one sees, and the request counts in the scan tests start from zero.
    void init()
    {
        for (Key key : {paneShowFilterKey, paneFilterKey, paneOnlineKey})
            Settings::instance()->setValue(key, QVariant());
        m_scan->clear();
    }

    void filterBarAndCtrlF()
    {
        auto pane = makePane();
        QVERIFY(pane);
        auto* bar = pane->findChild<QWidget*>(QStringLiteral("filterWidget"));
        QVERIFY(bar->isVisible());
        QCOMPARE(pane->size(), QSize(542, 386));
        pane->treeView()->setFocus();
        // The shortcut toggles the bar and stores the new state each time, so the second press
        // must bring back both.
        QTest::keyClick(pane->treeView(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(!bar->isVisible());
        QCOMPARE(Settings::instance()->value(paneShowFilterKey).toBool(), false);
        QTest::keyClick(pane->treeView(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(bar->isVisible());
        QCOMPARE(Settings::instance()->value(paneShowFilterKey).toBool(), true);

        auto* edit = pane->findChild<QLineEdit*>(QStringLiteral("lineEdit_filter"));
        // The spaces around the text check trimming: " spo " is stored and applied as "spo", which
        // still finds "Sport" despite the capital letter.
        QTest::keyClicks(edit, QStringLiteral(" spo "));
        QCOMPARE(Settings::instance()->value(paneFilterKey).toString(), QStringLiteral("spo"));
        QCOMPARE(pane->filterModel()->nameFilter(), QStringLiteral("spo"));
        QVERIFY(viewRow(*pane, QStringLiteral("Sport")).isValid());
        QVERIFY(!viewRow(*pane, QStringLiteral("News")).isValid());

        // The name filter has to go before the check box is tested, since "Groups" does not
        // contain "spo" and would stay hidden.
        edit->clear();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::mouseClick(pane->findChild<QCheckBox*>(QStringLiteral("checkBox_online")), Qt::LeftButton);
        QCOMPARE(Settings::instance()->value(paneOnlineKey).toBool(), false);
        // Clearing the box swaps the rows rather than adding to them: the space named Groups,
        // served with user_mountable false, appears and Sport disappears.
        QVERIFY(viewRow(*pane, QStringLiteral("Groups")).isValid());
        QVERIFY(!viewRow(*pane, QStringLiteral("Sport")).isValid());
    }

    // A stored filter text wins over a stored hidden bar: the pane shows the bar and writes the
    // setting back as true, so the active filter can be seen.
    void storedFilterShowsTheBar()
    {
        Settings::instance()->setValue(paneShowFilterKey, false);
        Settings::instance()->setValue(paneFilterKey, QStringLiteral("clip"));
        auto pane = makePane();
        QVERIFY(pane);
        QVERIFY(pane->findChild<QWidget*>(QStringLiteral("filterWidget"))->isVisible());
        QCOMPARE(Settings::instance()->value(paneShowFilterKey).toBool(), true);
        QCOMPARE(pane->findChild<QLineEdit*>(QStringLiteral("lineEdit_filter"))->text(), QStringLiteral("clip"));

        // With the defaults the stored choice holds.
        Settings::instance()->setValue(paneFilterKey, QVariant());
        // Has to be set again, because the first pane changed it to true.
        Settings::instance()->setValue(paneShowFilterKey, false);
        auto plain = makePane();
        QVERIFY(plain);
        QVERIFY(!plain->findChild<QWidget*>(QStringLiteral("filterWidget"))->isVisible());
    }

    void activationAndSelection()
    {
        auto pane = makePane();
        QVERIFY(pane);
        QStringList chosen;
        QStringList selected;
        connect(pane.get(), &MediaSpaceDozorod::mediaSpaceChosen,
                [&](const Quarn::MediaSpaceData& space) { chosen << space.name(); });
        connect(pane.get(), &MediaSpaceDozorod::mediaSpaceSelected,
                [&](const Quarn::MediaSpaceData& space) { selected << space.name(); });
        // One click selects without choosing, and Return then chooses. Comparing whole lists also
        // proves that each signal came exactly once.
        clickRow(*pane, QStringLiteral("Clips"));
        QCOMPARE(selected, QStringList{"Clips"});
        QTest::keyClick(pane->treeView(), Qt::Key_Return);
        QCOMPARE(chosen, QStringList{"Clips"});
        // A refresh keeps the activated row highlighted and the selected row current.
        pane->model()->refresh();
        QCOMPARE(pane->treeView()->highlightedIndex().data().toString(), QStringLiteral("Clips"));
        QCOMPARE(pane->treeView()->currentIndex().data().toString(), QStringLiteral("Clips"));

        openMenu(*pane, QStringLiteral("Clips"),
                 [](QMenu* menu) { menuAction(menu, QStringLiteral("Copy Name"))->trigger(); });
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Clips"));
    }

    void statusMessagesThroughTheBroker()
    {
        const Testing::PeerAddress broker = Testing::Peers::amqp();
        if (!broker.isValid())
            QSKIP("no RabbitMQ server");
        Testing::BrokerLink link(broker);
        // Nothing may be posted before the link is bound, or the pane could miss the first status.
        QVERIFY(link.waitUntilBound());
        auto pane = makePane(link.listener());
        QVERIFY(pane);
        QSignalSpy refreshes(pane->model(), &MediaSpacesModel::updateSelection);
        const auto post = [&](const char* subject, const QStringList& queued, const QStringList& running) {
            link.poster()->postMessage(
                SystemMessage(QLatin1String(subject), QVariantMap{{"queued", queued}, {"running", running}}));
        };
        post("scan:spaces:status", {"Clips", "Sport"}, {"Sport"});
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(*pane, QStringLiteral("Sport")), QStringLiteral("<i>scanning</i>"), 10000);
        // Clips is only queued, while Sport is both queued and running and shows just the running
        // state.
        QCOMPARE(statusOf(*pane, QStringLiteral("Clips")), QStringLiteral("<i>queued for scan</i>"));
        // A proxy status leaves the scan lists alone, so Clips keeps its queued text and the two
        // states are joined with a comma.
        post("proxy:spaces:status", {}, {"Clips"});
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(*pane, QStringLiteral("Clips")),
                                  QStringLiteral("<i>queued for scan, creating proxies</i>"), 10000);

        // The same lists again refresh nothing; the same names in another order do.
        refreshes.clear();
        post("scan:spaces:status", {"Clips", "Sport"}, {"Sport"});
        post("scan:spaces:status", {"Sport", "Clips"}, {"Sport"});
        QTRY_COMPARE_WITH_TIMEOUT(pane->model()->queuedForScan, (QStringList{"Sport", "Clips"}), 10000);
        // The comparison above stops as soon as the new order arrives. The extra 100 ms gives a
        // surplus refresh time to show up before the count is checked.
        QTest::qWait(100);
        QCOMPARE(refreshes.count(), 1);
        QCOMPARE(pane->model()->scanning, QStringList{"Sport"});
    }

    // Full needs administration on top of the scan feature, Quick and Normal need the feature
    // alone, and Copy Name is there for everyone.
    void menuFollowsRights_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("space");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("administrator with scan")
            << "chief"
            << "Sport" << QStringList{"Scan... > Quick", "Scan... > Normal", "Scan... > Full", "Copy Name"};
        QTest::newRow("scan without administration")
            << "scanner"
            << "Sport" << QStringList{"Scan... > Quick", "Scan... > Normal", "Copy Name"};
        QTest::newRow("no scan feature") << "viewer"
                                         << "Sport" << QStringList{"Copy Name"};
    }
    void menuFollowsRights()
    {
        QFETCH(QString, user);
        QFETCH(QString, space);
        QFETCH(QStringList, entries);
        QVERIFY(loginAs(user));
        auto pane = makePane();
        QVERIFY(pane);
        clickRow(*pane, space);
        QCOMPARE(openMenu(*pane, space), entries);
    }

    // An answer of -1 means that no message box is expected. NoButton is 0 and still counts as an
    // answer, hence the "answer >= 0" checks in scans. An empty mode means that no request may be
    // sent.
    void scans_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("mode");
        QTest::newRow("quick") << "Scan... > Quick" << -1 << "quick";
        QTest::newRow("normal") << "Scan... > Normal" << -1 << "normal";
        QTest::newRow("full after Yes") << "Scan... > Full" << int(QMessageBox::Yes) << "full";
        QTest::newRow("full refused") << "Scan... > Full" << int(QMessageBox::No) << "";
        QTest::newRow("full box dismissed without an answer") << "Scan... > Full" << int(QMessageBox::NoButton) << "";
    }
    void scans()
    {
        QFETCH(QString, entry);
        QFETCH(int, answer);
        QFETCH(QString, mode);
        QVERIFY(loginAs(QStringLiteral("chief")));
        m_scan->answer("POST", QStringLiteral("/scan/mediaspace"),
                       QStringLiteral("0b7a0000-1111-4222-8333-444455556666"));
        auto pane = makePane();
        QVERIFY(pane);
        clickRow(*pane, QStringLiteral("Sport"));
        QString boxText;
        // Must come before openMenu, which does not return until the box opened by the entry has
        // been closed.
        if (answer >= 0)
            answerNextMessageBox(QMessageBox::StandardButton(answer), &boxText);
        openMenu(*pane, QStringLiteral("Sport"), [&](QMenu* menu) { menuAction(menu, entry)->trigger(); });
        if (answer >= 0)
            QVERIFY(boxText.startsWith(QStringLiteral("Quarn|A Full Scan re-applies metadata extraction rules")));
        // Refusing the box and closing it unanswered must both leave the service without any
        // request.
        if (mode.isEmpty()) {
            QCOMPARE(m_scan->requestCount(), 0);
            return;
        }
        QCOMPARE(m_scan->requestCount(), 1);
        const QVariantMap body = lastScanBody();
        QCOMPARE(body.value(QStringLiteral("scan_type")).toString(), mode);
        QCOMPARE(body.value(QStringLiteral("mediaspaces")).toStringList(), QStringList{"Sport"});
        QCOMPARE(body.value(QStringLiteral("create_proxies")).toBool(), true);
        QCOMPARE(body.value(QStringLiteral("create_editing_proxies")).toBool(), false);
        QCOMPARE(body.value(QStringLiteral("recursive")).toBool(), true);
        QCOMPARE(body.value(QStringLiteral("user")).toString(), QStringLiteral("chief"));
    }

    void failedScanIsShown()
    {
        QVERIFY(loginAs(QStringLiteral("scanner")));
        // The text under "error" is what the box has to show, after the name of the space and
        // followed by a full stop.
        m_scan->answerBytes("POST", QStringLiteral("/scan/mediaspace"), 500,
                            QByteArray("{\"error\":\"scanner busy\"}"));
        auto pane = makePane();
        QVERIFY(pane);
        clickRow(*pane, QStringLiteral("Sport"));
        QString boxText;
        answerNextMessageBox(QMessageBox::Ok, &boxText);
        // The pattern matches any non-empty warning. Qt Test also fails the test if no such
        // warning comes, so the failure must be logged as well as shown.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".")));
        openMenu(*pane, QStringLiteral("Sport"),
                 [](QMenu* menu) { menuAction(menu, QStringLiteral("Scan... > Quick"))->trigger(); });
        // The space and the service's words, never the request.
        QCOMPARE(boxText, QStringLiteral("Scan Failed|Sport could not be scanned: scanner busy."));
    }

    void scanningSpaceOffersCancel()
    {
        QVERIFY(loginAs(QStringLiteral("scanner")));
        m_scan->answer("POST", QStringLiteral("/scan/mediaspace/stop"), QVariant());
        auto pane = makePane();
        QVERIFY(pane);
        // Sets the state straight in the model, so this test needs no broker. refresh() then
        // brings the view up to date before the row is clicked.
        pane->model()->scanning = QStringList{"Sport"};
        pane->model()->refresh();
        clickRow(*pane, QStringLiteral("Sport"));
        // While a space is being scanned, Cancel takes the place of the scan modes.
        QCOMPARE(openMenu(*pane, QStringLiteral("Sport"),
                          [](QMenu* menu) { menuAction(menu, QStringLiteral("Scan... > Cancel"))->trigger(); }),
                 (QStringList{"Scan... > Cancel", "Copy Name"}));
        QCOMPARE(m_scan->requestCount(), 1);
        QCOMPARE(m_scan->lastRequest().path(), QByteArray("/scan/mediaspace/stop"));
        QCOMPARE(lastScanBody().value(QStringLiteral("mediaspaces")).toStringList(), QStringList{"Sport"});
    }

    void noMenuWithoutAValidSpace()
    {
        // Chief has the fullest menu, so an empty list here cannot come from missing rights.
        QVERIFY(loginAs(QStringLiteral("chief")));
        auto pane = makePane();
        QVERIFY(pane);
        // Nothing selected yet, then a group row.
        QCOMPARE(openMenu(*pane, QStringLiteral("Sport")), QStringList());
        // A top-level index is a group, not a space. The menu is still requested at Sport's
        // position, which shows that the selected row decides and not the place of the click.
        const QModelIndex group = pane->treeView()->model()->index(0, 0);
        QTest::mouseClick(pane->treeView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          pane->treeView()->visualRect(group).center());
        QCOMPARE(openMenu(*pane, QStringLiteral("Sport")), QStringList());
    }
};

RIZIVE_TEST(MediaSpaceDozorodTest)
#include "MediaSpaceDozorodTest.moc"
