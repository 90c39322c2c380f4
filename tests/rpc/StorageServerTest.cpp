#include "rpc/storage/StorageServer.h"

#include "RpcTestSupport.h"
#include "assets/user/CurrentUser.h"
#include "records/storage/StorageKinds.h"
#include "rpc/storage/MediaSpaceStore.h"
#include "testing/TestRegistry.h"
#include "testing/admin/StandInAdminServer.h"
#include "testing/services/StandInMetadataService.h"
#include "testing/standin/StandInService.h"

#include <QtCore/QThread>
#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <atomic>
#include <memory>
#include <vector>

using Testing::StandInAdminServer;

namespace {

const int fetchWaitMs = 15000;

// What a test case varies in a media space. Every constructor argument has a default, since a type
// kept in a QVariant needs a default constructor.
struct SpaceShape
{
    explicit SpaceShape(int kind = Records::StorageSmb, const QString& smbShare = QString(),
                        const QString& isisWorkspace = QString(), const QString& azureShare = QString())
        : kind(kind)
        , smbShare(smbShare)
        , isisWorkspace(isisWorkspace)
        , azureShare(azureShare)
    {}

    int kind;
    QString smbShare;
    QString isisWorkspace;
    QString azureShare;
    bool archive = false;
    bool removed = false;
    bool userMountable = true;
    bool riziveAccess = false;
};

} // namespace

// The macro has to stand outside any namespace, which is why the unnamed one is closed before it
// and opened again after.
Q_DECLARE_METATYPE(SpaceShape)

namespace {

// A media space as the admin service lists it, read back through its JSON form.
Quarn::MediaSpaceData mediaSpace(int id, const SpaceShape& shape, const QUuid& uuid = QUuid::createUuid())
{
    const QDateTime removed = shape.removed ? QDateTime(QDate(2026, 1, 2), QTime(3, 4), Qt::UTC) : QDateTime();
    Quarn::MediaSpaceData space(id, uuid, QStringLiteral("space %1").arg(id), shape.kind, 0, QString(), QDateTime(),
                                removed, false, shape.archive, true, 0, 0, QDateTime(), QString(), QDateTime(), false,
                                {}, {}, false, false, false);
    // The same share goes into two kinds of credentials, and workspace and Azure share into their
    // own, whatever the kind. So a case can hold a mounted name in a field that its kind must not
    // look at.
    space.credentials().smb.share = shape.smbShare;
    space.credentials().corvanel.smbShare = shape.smbShare;
    space.credentials().isis.workspace = shape.isisWorkspace;
    space.credentials().azureFiles.share = shape.azureShare;
    QVariantMap map = space.toJSON(0).toMap();
    map.insert(QStringLiteral("user_mountable"), shape.userMountable);
    if (shape.riziveAccess)
        map.insert(QStringLiteral("access_level"), QStringLiteral("rizive"));
    Quarn::MediaSpaceData read;
    read.fromJSON(map);
    return read;
}

QVariantList spacesJson(const QList<Quarn::MediaSpaceData>& spaces)
{
    QVariantList list;
    for (const Quarn::MediaSpaceData& space : spaces)
        list.append(space.toJSON(0));
    return list;
}

int mediaSpaceRequests(const StandInAdminServer& admin)
{
    int count = 0;
    for (const Testing::StandInRequest& request : admin.http()->requests())
        count += request.path().startsWith("/mediaspaces") ? 1 : 0;
    return count;
}

QColor pixelAt(const QPixmap& pixmap, int x, int y)
{
    return pixmap.toImage().pixelColor(x, y);
}

} // namespace

class StorageServerTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and each data row, so no test depends on credentials that
    // another one left.
    void init()
    {
        Assets::CurrentUser::setCredentials(StandInAdminServer::demoUserName(), StandInAdminServer::demoPassword());
    }

    // The first question answers empty and starts one fetch; questions before its result start none.
    void fetchesOnceInTheBackground()
    {
        StandInAdminServer admin;
        QVERIFY(admin.start());
        admin.placeAdminService();
        admin.setMediaSpaces(spacesJson({mediaSpace(1, SpaceShape()), mediaSpace(2, SpaceShape())}));
        Storage::Server server;
        // Connected before the first question, so the signal cannot be missed.
        QSignalSpy changed(&server, &Storage::Server::mediaSpacesChanged);
        // Two questions in a row while the fetch is under way: both are answered with the list as
        // it is, still empty.
        QVERIFY(server.mediaSpaces().isEmpty());
        QVERIFY(server.mediaSpaces().isEmpty());
        QVERIFY(changed.wait(fetchWaitMs));
        QCOMPARE(server.mediaSpaces().size(), 2);
        // Leaves time for a second signal or request to show up before the counts are checked.
        QTest::qWait(100);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(mediaSpaceRequests(admin), 1);
    }

    // A refused fetch empties the list, is announced, and is not tried again within the limit.
    void failedFetchIsNotRetried()
    {
        StandInAdminServer admin;
        QVERIFY(admin.start());
        admin.placeAdminService();
        admin.http()->route("GET", QStringLiteral("/mediaspaces")).reply(403, "forbidden");
        Storage::Server server;
        QSignalSpy changed(&server, &Storage::Server::mediaSpacesChanged);
        server.mediaSpaces();
        QVERIFY(changed.wait(fetchWaitMs));
        // This question after the failure is the one that could start a second fetch; the 300 ms
        // give such a request time to arrive.
        QVERIFY(server.mediaSpaces().isEmpty());
        QTest::qWait(300);
        QCOMPARE(mediaSpaceRequests(admin), 1);
    }

    // Readers on other threads while the result arrives: one fetch, and every answer is the old or the
    // new list, never a torn one.
    void readersOnOtherThreads()
    {
        StandInAdminServer admin;
        QVERIFY(admin.start());
        admin.placeAdminService();
        admin.setMediaSpaces(
            spacesJson({mediaSpace(1, SpaceShape()), mediaSpace(2, SpaceShape()), mediaSpace(3, SpaceShape())}));
        // Each round has a new server with an empty list, and the recorded requests are cleared so
        // that the count of one holds per round.
        for (int round = 0; round < 5; ++round) {
            admin.http()->clearRequests();
            Storage::Server server;
            QSignalSpy changed(&server, &Storage::Server::mediaSpacesChanged);
            // Shared with the reader threads by reference, so they are atomic and the readers must
            // have ended before the round's locals go.
            std::atomic<bool> go{false};
            std::atomic<bool> stop{false};
            std::atomic<int> torn{0};
            std::vector<std::unique_ptr<QThread>> readers;
            for (int i = 0; i < 4; ++i) {
                readers.emplace_back(QThread::create([&] {
                    // All four spin here until go is set, so that their first questions fall close
                    // together.
                    while (!go) {}
                    while (!stop) {
                        const int size = server.mediaSpaces().size();
                        // 0 is the list before the result and 3 the full one; a size of 1 or 2
                        // would be a half-filled list.
                        if (size != 0 && size != 3)
                            ++torn;
                    }
                }));
                readers.back()->start();
            }
            go = true;
            QVERIFY(changed.wait(fetchWaitMs));
            QTest::qWait(50);
            stop = true;
            for (auto& reader : readers)
                QVERIFY(reader->wait(5000));
            QCOMPARE(torn.load(), 0);
            QCOMPARE(server.mediaSpaces().size(), 3);
            QCOMPARE(mediaSpaceRequests(admin), 1);
        }
    }

    // A media space the admin service sends that is not valid is dropped with its JSON in the log, its
    // storage secrets masked.
    void invalidSpaceLoggedWithSecretsMasked()
    {
        StandInAdminServer admin;
        QVERIFY(admin.start());
        admin.placeAdminService();
        // The space with id 0 is the one expected to be dropped; the space with id 4 stays, which
        // gives the size of 1 below.
        Quarn::MediaSpaceData invalid = mediaSpace(0, SpaceShape(Records::StorageSmb, QStringLiteral("share")));
        invalid.credentials().smb.password = QStringLiteral("hunter2-secret");
        invalid.credentials().smb.user = QStringLiteral("smbuser");
        admin.setMediaSpaces(spacesJson({invalid, mediaSpace(4, SpaceShape())}));
        // Has to exist before the fetch, as the line about the dropped space is logged while the
        // result is read.
        RpcTest::LogCapture log;
        Storage::Server server;
        QSignalSpy changed(&server, &Storage::Server::mediaSpacesChanged);
        server.mediaSpaces();
        QVERIFY(changed.wait(fetchWaitMs));
        QCOMPARE(server.mediaSpaces().size(), 1);
        const QString all = log.lines().join(QLatin1Char('\n'));
        QVERIFY2(all.contains(QStringLiteral("discards invalid media space data")), qPrintable(all));
        QVERIFY2(!all.contains(QStringLiteral("hunter2-secret")), qPrintable(all));
        QVERIFY(all.contains(QStringLiteral("smbuser")));
        QVERIFY(all.contains(QStringLiteral("******")));
    }

    // The test mounts the names news and ws for every row, so each row asks which field of the
    // space is compared with them.
    void mountedStates_data()
    {
        QTest::addColumn<SpaceShape>("shape");
        QTest::addColumn<bool>("mounted");
        using namespace Records;
        QTest::newRow("smb share mounted") << SpaceShape(StorageSmb, QStringLiteral("news")) << true;
        QTest::newRow("ombrix, same share") << SpaceShape(StorageOmbrix, QStringLiteral("news")) << true;
        QTest::newRow("maker's storage share") << SpaceShape(StorageCorvanel, QStringLiteral("news")) << true;
        QTest::newRow("share of another case") << SpaceShape(StorageSmb, QStringLiteral("News")) << false;
        QTest::newRow("isis by its workspace, not its share")
            << SpaceShape(StorageIsis, QStringLiteral("news"), QStringLiteral("ws")) << true;
        // Here the share ws is mounted and the workspace other is not. The answer false shows that
        // the share does not count for this kind.
        QTest::newRow("isis workspace not mounted")
            << SpaceShape(StorageIsis, QStringLiteral("ws"), QStringLiteral("other")) << false;
        QTest::newRow("azure share") << SpaceShape(StorageAzureFiles, QString(), QString(), QStringLiteral("ws"))
                                     << true;
        // The share news is mounted, yet this kind does not take part in the comparison.
        QTest::newRow("nfs has no share") << SpaceShape(StorageNfs, QStringLiteral("news")) << false;
        QTest::newRow("empty share") << SpaceShape(StorageSmb, QString()) << false;
    }

    void mountedStates()
    {
        QFETCH(SpaceShape, shape);
        QFETCH(bool, mounted);
        Storage::MediaSpaceStore store;
        store.setMediaSpaces({mediaSpace(1, shape)});
        // The mount ws has a default QDir, so the name alone decides, not the directory.
        store.setMounts({{QStringLiteral("news"), QDir(QStringLiteral("/mnt/news"))}, {QStringLiteral("ws"), QDir()}});
        const QList<Storage::MediaSpaceWithState> states = store.mediaSpaces();
        QCOMPARE(states.size(), 1);
        QCOMPARE(states.first().mounted, mounted);
    }

    // One state per uuid, the later space winning, in ascending uuid order; mounts given before or
    // after the spaces count alike.
    void statesByUuid()
    {
        const QUuid low(QStringLiteral("{00000000-0000-0000-0000-000000000001}"));
        const QUuid high(QStringLiteral("{ffffffff-0000-0000-0000-000000000001}"));
        Storage::MediaSpaceStore store;
        store.setMounts({{QStringLiteral("b"), QDir()}});
        // The uuid high comes twice, with id 1 on share a and id 3 on share b. Only b is mounted,
        // so the state for high is mounted just when id 3 has replaced id 1.
        store.setMediaSpaces({mediaSpace(1, SpaceShape(Records::StorageSmb, QStringLiteral("a")), high),
                              mediaSpace(2, SpaceShape(Records::StorageSmb, QStringLiteral("a")), low),
                              mediaSpace(3, SpaceShape(Records::StorageSmb, QStringLiteral("b")), high)});
        const QList<Storage::MediaSpaceWithState> states = store.mediaSpaces();
        QCOMPARE(states.size(), 2);
        QCOMPARE(states.at(0).uuid(), low);
        QCOMPARE(states.at(1).uuid(), high);
        QCOMPARE(states.at(1).id(), 3);
        QVERIFY(states.at(1).mounted);
        QVERIFY(!states.at(0).mounted);
    }

    // Icons: the base image by mountability and mount, 8 pixels wider, with the archived badge before
    // the offline one; an unknown uuid gets a default space's icon.
    void icons()
    {
        Storage::MediaSpaceStore store;
        SpaceShape archivedAndRemoved(Records::StorageSmb, QStringLiteral("a"));
        archivedAndRemoved.archive = true;
        archivedAndRemoved.removed = true;
        SpaceShape removed(Records::StorageSmb, QStringLiteral("b"));
        removed.removed = true;
        SpaceShape plain(Records::StorageSmb, QStringLiteral("c"));
        SpaceShape group(Records::StorageSmb, QStringLiteral("d"));
        group.userMountable = false;
        // Kept in an array because mediaSpace() gives each space a random uuid, and the icons are
        // asked for by it below.
        const Quarn::MediaSpaceData spaces[]
            = {mediaSpace(1, archivedAndRemoved), mediaSpace(2, removed), mediaSpace(3, plain), mediaSpace(4, group)};
        store.setMediaSpaces({spaces[0], spaces[1], spaces[2], spaces[3]});
        store.setMounts({{QStringLiteral("c"), QDir()}});

        const QColor archivedBadge = pixelAt(QPixmap(QStringLiteral(":/icons/status/archived_on_8")), 0, 0);
        const QColor offlineBadge = pixelAt(QPixmap(QStringLiteral(":/icons/status/offline_on_8")), 0, 0);
        const QPixmap base(QStringLiteral(":/icons/mediaspace"));
        // A missing resource would give a null pixmap of width 0, and the checks below would
        // compare nothing.
        QVERIFY(!base.isNull());
        const int width = base.width();

        const QPixmap archived = store.icon(spaces[0].uuid());
        QCOMPARE(archived.width(), width + 8);
        // The base image fills the columns 0 to width - 1, so x = width is the first column of the
        // added 8 and shows the badge's top left pixel.
        QCOMPARE(pixelAt(archived, width, 0), archivedBadge);
        QCOMPARE(pixelAt(archived, 0, 0), pixelAt(base, 0, 0));
        QCOMPARE(pixelAt(store.icon(spaces[1].uuid()), width, 0), offlineBadge);
        const QPixmap mounted = store.icon(spaces[2].uuid());
        QCOMPARE(mounted.width(), width + 8);
        // Without a badge the extra 8 columns are still there, but transparent, so icons keep one
        // width.
        QCOMPARE(pixelAt(mounted, width, 0).alpha(), 0);
        QCOMPARE(pixelAt(mounted, 0, 0), pixelAt(QPixmap(QStringLiteral(":/icons/mediaspace-on")), 0, 0));
        QCOMPARE(pixelAt(store.icon(spaces[3].uuid()), 0, 0),
                 pixelAt(QPixmap(QStringLiteral(":/icons/assetgroup-on")), 0, 0));
        QCOMPARE(store.icon(QUuid::createUuid()).toImage(), store.icon(Storage::MediaSpaceWithState()).toImage());
    }
};

RIZIVE_TEST(StorageServerTest)
#include "StorageServerTest.moc"
