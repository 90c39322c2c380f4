#include "browser/assets/DownloadProxyDialog.h"

#include "MetaDataPanelsFixture.h"
#include "assetio/AssetXml.h"
#include "assets/clip/Clip.h"
#include "core/settings/Settings.h"
#include "records/base/ResourceLocation.h"
#include "records/clip/ClipData.h"
#include "records/clip/ClipMetaData.h"
#include "services/discovery/ServiceMonitor.h"
#include "services/discovery/ServiceMonitorUdp.h"
#include "testing/TestRegistry.h"
#include "testing/discovery/PresencePackets.h"
#include "testing/media/FfmpegFixtures.h"
#include "testing/services/StandInFilesService.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QLatin1Char>
#include <QtCore/QRect>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUuid>
#include <QtGui/QStandardItemModel>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTableView>

namespace DownloadProxyTesting {

int proxyTestClipId(int serial)
{
    // Process 12345 with serial 7 gets 700000 + 345 * 100 + 7 = 734507. Serials must stay below
    // 100, or the numbers run into the range of the next process id.
    return 700000 + int(QCoreApplication::applicationPid() % 1000) * 100 + serial;
}

// A live clip named `name` whose streaming proxy is `proxyName` on the files server (none when empty).
Quarn::ClipPtr proxyClip(int serial, const QString& name, const QString& proxyName)
{
    Quarn::ClipData record;
    record.setClipID(proxyTestClipId(serial));
    // The asset number is the clip number plus 1000, so 734507 belongs to asset 735507; the event
    // paths checked in downloadsStayInTheFolder() are built from it.
    record.assetData().setAssetID(record.clipID() + 1000);
    record.assetData().setAssetType(3);
    record.metadata().setClipName(name);
    // Without setProxy() the clip counts as having no proxy, which is what the "No Proxy" row
    // needs.
    if (!proxyName.isEmpty())
        record.setProxy(serial + 100, proxyName);
    record.clearSetFields();
    return Quarn::Clip::clipForRecord(record);
}

QPushButton* button(const DownloadProxyDialog& dialog, QDialogButtonBox::StandardButton which)
{
    // Relies on the dialog keeping the object name dialogButtons; findChild() gives null for a
    // name it does not find.
    return dialog.findChild<QDialogButtonBox*>(QStringLiteral("dialogButtons"))->button(which);
}

QStandardItemModel* tableModel(const DownloadProxyDialog& dialog)
{
    // Column 0 holds the local file name and the tick, column 1 the size and column 2 the state.
    return qobject_cast<QStandardItemModel*>(dialog.findChild<QTableView*>(QStringLiteral("tableView_files"))->model());
}

QString stateOf(const DownloadProxyDialog& dialog, int row)
{
    return tableModel(dialog)->item(row, 2)->text();
}

QStringList filesBelow(const QString& folder)
{
    QStringList names;
    // Hidden and System are included so that leftovers such as dot files or broken links show up
    // too. The paths are relative and sorted, so a whole folder can be compared with one list.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        names.append(QDir(folder).relativeFilePath(it.next()));
    names.sort();
    return names;
}

bool waitForDone(const DownloadProxyDialog& dialog)
{
    // The caption of the OK button tells the dialog's state: "Download" when idle, "Stop" while
    // running and "Done" when the chain has ended. Failed rows do not hold "Done" back, so the
    // callers check each row afterwards.
    return QTest::qWaitFor([&] { return button(dialog, QDialogButtonBox::Ok)->text() == QLatin1String("Done"); },
                           30000);
}

} // namespace DownloadProxyTesting

using namespace DownloadProxyTesting;

// The proxy download dialog against the stand-in files server found through discovery: names made safe
// and kept in the chosen folder, downloads that fail shown as failed with nothing left behind, rows that
// cannot be written skipped, and stopping and starting again in the middle of the chain.
class DownloadProxyDialogTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<BrowserTest::MetaDataPanelsFixture> m_fixture;
    QTemporaryDir m_served;
    QTemporaryDir m_media;
    std::unique_ptr<Testing::StandInFilesService> m_files;
    // The encoded video, used both as the content served for the proxies and as the expected
    // content of a finished download.
    QByteArray m_proxyBytes;
    // Raised for each clip so that no two tests share a clip number.
    int m_serial = 0;

    // Puts the proxy bytes on the server under the proxy name.
    void serve(const QString& proxyName)
    {
        // The place on disk comes from the same ResourceLocation call as proxyPath(), so the file
        // lies where the request for that proxy will look.
        const QString path = m_served.filePath(ResourceLocation::filePath(ResourceLocation::Proxy, proxyName));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // A failing QVERIFY in a helper returns from the helper only; the calling test goes on
        // with the failure recorded.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(m_proxyBytes);
    }
    QString proxyPath(const QString& proxyName) const
    {
        // The path as it stands in an HTTP request, with its leading slash, for setting routes and
        // for comparing logged requests.
        return QLatin1Char('/') + ResourceLocation::filePath(ResourceLocation::Proxy, proxyName);
    }

    // A dialog over the clips downloading into folder.
    std::unique_ptr<DownloadProxyDialog> dialogFor(const QList<Quarn::ClipPtr>& clips, const QString& folder)
    {
        // Written before the dialog is made, because the dialog takes its target folder from the
        // settings and not from a parameter.
        Settings::instance()->setValue(registerSettingsKey("downloadproxy/folder"), folder);
        QList<AssetEntry> entries;
        for (const Quarn::ClipPtr& clip : clips)
            entries.append(AssetEntry(clip));
        auto dialog = std::make_unique<DownloadProxyDialog>();
        dialog->setEntries(entries);
        dialog->initialise();
        dialog->show();
        return dialog;
    }

private slots:
    void initTestCase()
    {
        // Done before anything below asks for the service monitor, whose kind is then checked and
        // cast to the UDP one.
        qunsetenv("CONSUL_HTTP_ADDR");
        Settings::instance()->setValue(registerSettingsKey("consul/host"), QString(), Settings::Level::Override);
        Settings::instance()->setValue(registerSettingsKey("broadcast-port"), Testing::PresencePackets::freePort(),
                                       Settings::Level::Override);
        m_fixture = std::make_unique<BrowserTest::MetaDataPanelsFixture>();
        QVERIFY(m_fixture->loginAs(QStringLiteral("editor")));
        // Answers the event posts that started downloads send; downloadsStayInTheFolder() reads
        // them back from the request log.
        m_fixture->standIn.service()
            .routePrefix("POST", QStringLiteral("/assets/"))
            .reply(200, "{}", "application/json");
        QVERIFY(m_served.isValid());
        QVERIFY(m_media.isValid());

        QString error;
        const QString made = m_media.filePath(QStringLiteral("proxy.mp4"));
        QVERIFY2(Testing::FfmpegFixtures::make(made, Testing::FfmpegFixtures::videoInput(), &error), qPrintable(error));
        QFile file(made);
        QVERIFY(file.open(QIODevice::ReadOnly));
        m_proxyBytes = file.readAll();
        // The "cut short" case drops the connection after 700 bytes, so the file has to be longer
        // than that to be cut at all.
        QVERIFY(m_proxyBytes.size() > 1000);

        // The files server is found through discovery, on a port of its own.
        m_files = std::make_unique<Testing::StandInFilesService>(m_served.path());
        ServiceMonitor* monitor = ServiceMonitor::instance();
        // Guards the static_cast below: on another kind the test stops here, before the pointer is
        // treated as a ServiceMonitorUdp.
        QCOMPARE(monitor->monitorKind(), 1);
        // Taken from the listener itself, so the packet goes to the port that is really bound.
        const quint16 port = static_cast<ServiceMonitorUdp*>(monitor->primary())->listener().port();
        const QVariantMap packet = Testing::PresencePackets::packet(
            QUuid::createUuid(), QStringLiteral("127.0.0.1"), QUuid(),
            {Testing::PresencePackets::service(QStringLiteral("files_http"), m_files->port())});
        QVERIFY(Testing::PresencePackets::send(Testing::PresencePackets::datagram(packet), port));
        // The packet is handled in the event loop, hence the polling. Later tests can download
        // nothing until this address is known.
        QTRY_COMPARE(AssetIO::filesServerUrl(), QStringLiteral("http://127.0.0.1:%1/").arg(m_files->port()));
    }
    void cleanupTestCase()
    {
        // Torn down in the reverse order of their creation, while the application object still
        // exists.
        m_files.reset();
        m_fixture.reset();
    }

    void localNames_data()
    {
        QTest::addColumn<QString>("clipName");
        QTest::addColumn<QString>("proxyName");
        QTest::addColumn<bool>("original");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("expected");
        // With the proxy name chosen, its own ".mp4" is dropped and the wanted extension put on
        // exactly as given, capitals included.
        QTest::newRow("proxy name, upper mov") << "shot"
                                               << "a1b2.mp4" << true << "MOV"
                                               << "a1b2.MOV";
        QTest::newRow("clip name") << "shot"
                                   << "a1b2.mp4" << false << "MOV"
                                   << "shot.MOV";
        // A clip name is not cut at its last dot as a proxy name is: ".clip" stays and the
        // extension is added after it.
        QTest::newRow("clip name with dots") << "my.clip"
                                             << "a1b2.mp4" << false << "mp4"
                                             << "my.clip.mp4";
        // Each ".." and each slash turns into one dash, so "../../" gives four and the slash after
        // etc gives the fifth.
        QTest::newRow("climbing clip name") << "../../etc/passwd"
                                            << "a1b2.mp4" << false << "mp4"
                                            << "----etc-passwd.mp4";
        QTest::newRow("back slashes") << "a\\b"
                                      << "a1b2.mp4" << false << "mp4"
                                      << "a-b.mp4";
        // The \x01 stands last in the literal because a hex escape swallows every hex digit that
        // follows it.
        QTest::newRow("control characters") << QStringLiteral("line\nbreak\x01") << "x.mp4" << false << "mp4"
                                            << "line-break-.mp4";
        // A single leading dot is replaced while the inner dot of "my.clip" is kept, so no clip
        // name yields a hidden file here.
        QTest::newRow("hidden") << ".profile"
                                << "x.mp4" << false << "mp4"
                                << "-profile.mp4";
        QTest::newRow("climbing proxy name") << "shot"
                                             << "../../x.mp4" << true << "mp4"
                                             << "----x.mp4";
        QTest::newRow("only dots") << ".."
                                   << "x.mp4" << false << "mp4"
                                   << "-.mp4";
    }
    void localNames()
    {
        QFETCH(QString, clipName);
        QFETCH(QString, proxyName);
        QFETCH(bool, original);
        QFETCH(QString, extension);
        QFETCH(QString, expected);
        const QString name
            = DownloadProxyDialog::localFileName(proxyClip(++m_serial, clipName, proxyName), original, extension);
        QCOMPARE(name, expected);
    }

    // Every clip once; a clip without a proxy is listed but cannot be chosen.
    void listsEachClipOnce()
    {
        const Quarn::ClipPtr a = proxyClip(++m_serial, QStringLiteral("alpha"), QStringLiteral("aaaa1111.mp4"));
        const Quarn::ClipPtr none = proxyClip(++m_serial, QStringLiteral("bare"), QString());
        serve(QStringLiteral("aaaa1111.mp4"));
        QTemporaryDir target;
        Settings::instance()->setValue(registerSettingsKey("downloadproxy/folder"), target.path());
        DownloadProxyDialog dialog;
        // The same clip goes in first and last; its row keeps the first place.
        dialog.setEntries({AssetEntry(a), AssetEntry(none), AssetEntry(a)});
        dialog.initialise();
        QStandardItemModel* model = tableModel(dialog);
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->item(0, 0)->text(), QStringLiteral("alpha.mp4"));
        QCOMPARE(model->item(0, 0)->checkState(), Qt::Checked);
        QCOMPARE(stateOf(dialog, 0), QStringLiteral("Pending"));
        // The size arrives later from a request to the server, so it is polled for. It is given in
        // units of 1024 bytes with two decimals: 1536 bytes would read "1.50 KB".
        QTRY_COMPARE(model->item(0, 1)->text(), QStringLiteral("%1 KB").arg(m_proxyBytes.size() / 1024.0, 0, 'f', 2));
        // A row without a proxy shows the bare clip name, with no extension added.
        QCOMPARE(model->item(1, 0)->text(), QStringLiteral("bare"));
        QCOMPARE(stateOf(dialog, 1), QStringLiteral("No Proxy"));
        QCOMPARE(model->item(1, 0)->checkState(), Qt::Unchecked);
        // Being unticked is not enough: without this flag a user cannot tick the row either.
        QVERIFY(!(model->item(1, 0)->flags() & Qt::ItemIsUserCheckable));
    }

    // A hostile clip name cannot place the file outside the chosen folder, and a name taken gets a number.
    void downloadsStayInTheFolder()
    {
        const Quarn::ClipPtr climbing
            = proxyClip(++m_serial, QStringLiteral("../escape"), QStringLiteral("bbbb2222.mp4"));
        const Quarn::ClipPtr taken = proxyClip(++m_serial, QStringLiteral("taken"), QStringLiteral("cccc3333.mp4"));
        serve(QStringLiteral("bbbb2222.mp4"));
        serve(QStringLiteral("cccc3333.mp4"));
        QTemporaryDir root;
        // The target lies one level below root, so a file that climbed out by the single ".." of
        // the clip name would still be found by filesBelow(root).
        const QString target = root.filePath(QStringLiteral("inner"));
        QVERIFY(QDir().mkpath(target));
        // An empty file takes the name in advance, so the download has to move on to taken-1.mp4
        // and leave this one in place.
        QFile existing(target + QStringLiteral("/taken.mp4"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();

        // Event posts of earlier tests would otherwise be counted below.
        m_fixture->standIn.service().clearRequests();
        auto dialog = dialogFor({climbing, taken}, target);
        QTest::mouseClick(button(*dialog, QDialogButtonBox::Ok), Qt::LeftButton);
        QVERIFY(waitForDone(*dialog));
        QCOMPARE(stateOf(*dialog, 0), QStringLiteral("Completed"));
        QCOMPARE(stateOf(*dialog, 1), QStringLiteral("Completed"));
        QCOMPARE(filesBelow(root.path()),
                 (QStringList{QStringLiteral("inner/--escape.mp4"), QStringLiteral("inner/taken-1.mp4"),
                              QStringLiteral("inner/taken.mp4")}));
        QFile written(target + QStringLiteral("/taken-1.mp4"));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), m_proxyBytes);
        // Each started download is recorded as an event of the clip's asset.
        auto eventPaths = [this] {
            // The path is cut from "/assets/" on, which drops whatever the service address puts in
            // front.
            QStringList paths;
            for (const Testing::StandInRequest& request : m_fixture->standIn.service().requests()) {
                if (request.method == "POST" && request.path().endsWith("/events"))
                    paths.append(QString::fromUtf8(request.path().mid(request.path().indexOf("/assets/"))));
            }
            paths.sort();
            return paths;
        };
        // Polled, because the event posts travel apart from the downloads and may arrive after
        // "Done". The expected list is already in sorted order: climbing has the lower serial and
        // all the numbers have six digits.
        QTRY_COMPARE(eventPaths(),
                     (QStringList{QStringLiteral("/assets/%1/events").arg(climbing->assetData().assetID()),
                                  QStringLiteral("/assets/%1/events").arg(taken->assetData().assetID())}));
        // Done closes the dialog and keeps the choices.
        QTest::mouseClick(button(*dialog, QDialogButtonBox::Ok), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(Settings::instance()->value(registerSettingsKey("downloadproxy/folder")).toString(), target);
    }

    void failedDownloads_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("resetAfter");
        QTest::addColumn<QString>("reason");
        // A resetAfter of -1 leaves the connection alone.
        QTest::newRow("missing on the server") << 404 << qint64(-1) << "HTTP status 404";
        QTest::newRow("server error") << 500 << qint64(-1) << "HTTP status 500";
        // The status alone would pass here; the row must fail because the connection drops after
        // 700 bytes of the body.
        QTest::newRow("cut short") << 200 << qint64(700) << "";
    }
    // A failed download says so with its reason, leaves no partial file, and the next row still comes.
    void failedDownloads()
    {
        QFETCH(int, status);
        QFETCH(qint64, resetAfter);
        QFETCH(QString, reason);
        // The serial makes the name different for each data row, because a route set on the shared
        // server may still be there when the next row runs.
        const QString badName = QStringLiteral("dddd%1.mp4").arg(++m_serial);
        const Quarn::ClipPtr bad = proxyClip(m_serial, QStringLiteral("bad"), badName);
        const Quarn::ClipPtr good = proxyClip(++m_serial, QStringLiteral("good"), QStringLiteral("eeee5555.mp4"));
        serve(QStringLiteral("eeee5555.mp4"));
        Testing::StandInRoute route = m_files->service().route("GET", proxyPath(badName));
        // With status 200 the real video is sent, so that the early cut is the only thing wrong
        // with the answer.
        route.reply(status, status == 200 ? m_proxyBytes : QByteArray("no such proxy"));
        if (resetAfter >= 0)
            route.resetAfter(resetAfter);

        QTemporaryDir target;
        auto dialog = dialogFor({bad, good}, target.path());
        QTest::mouseClick(button(*dialog, QDialogButtonBox::Ok), Qt::LeftButton);
        QVERIFY(waitForDone(*dialog));
        // Compared by its beginning, since the wording of a network error is not fixed by the
        // test.
        QVERIFY2(stateOf(*dialog, 0).startsWith(QStringLiteral("Failed: ") + reason), qPrintable(stateOf(*dialog, 0)));
        // Besides its text, the state cell carries a number under UserRole, which is -1 for a
        // failed row.
        QCOMPARE(tableModel(*dialog)->item(0, 2)->data(Qt::UserRole).toInt(), -1);
        QCOMPARE(stateOf(*dialog, 1), QStringLiteral("Completed"));
        // In the cut short case bytes may already have been written, so the absence of bad.mp4
        // shows that the partial file was removed.
        QCOMPARE(filesBelow(target.path()), QStringList{QStringLiteral("good.mp4")});
    }

    // A row whose file cannot be made is marked failed with the file and the reason; the rows after it are
    // still fetched.
    void unwritableRowIsSkipped()
    {
        // A name longer than the file system takes: the file cannot be created.
        const Quarn::ClipPtr blocked
            = proxyClip(++m_serial, QString(300, QLatin1Char('n')), QStringLiteral("ffff6666.mp4"));
        // The second row shows that the chain goes on: 300 letters exceed the 255 bytes that
        // common Linux file systems allow for a name, so the first row fails before it.
        const Quarn::ClipPtr good = proxyClip(++m_serial, QStringLiteral("fine"), QStringLiteral("gggg7777.mp4"));
        serve(QStringLiteral("ffff6666.mp4"));
        serve(QStringLiteral("gggg7777.mp4"));
        QTemporaryDir target;
        m_files->service().clearRequests();
        auto dialog = dialogFor({blocked, good}, target.path());
        QTest::mouseClick(button(*dialog, QDialogButtonBox::Ok), Qt::LeftButton);
        QVERIFY(waitForDone(*dialog));
        // The row says which file and why.
        const QString told = stateOf(*dialog, 0);
        // The beginning and the end of the message are checked apart, as the rest of the file name
        // stands between them. The end is the system's own error text.
        QVERIFY2(told.startsWith(QStringLiteral("Failed to open file for write %1/%2")
                                     .arg(target.path(), QString(300, QLatin1Char('n')))),
                 qPrintable(told));
        QVERIFY2(told.endsWith(QStringLiteral(": File name too long")), qPrintable(told));
        QCOMPARE(stateOf(*dialog, 1), QStringLiteral("Completed"));
        QCOMPARE(filesBelow(target.path()), QStringList{QStringLiteral("fine.mp4")});
        // Only GETs are gathered, because the dialog also sends HEAD requests to learn the sizes.
        QStringList gets;
        for (const Testing::StandInRequest& request : m_files->service().requests()) {
            if (request.method == "GET")
                gets.append(QString::fromUtf8(request.path()));
        }
        // The local file is opened before the proxy is asked for, so a row that cannot be written
        // causes no GET at all.
        QCOMPARE(gets, QStringList{proxyPath(QStringLiteral("gggg7777.mp4"))});
    }

    // Stopping cancels the running row and deletes its file; starting again fetches that row again.
    void stopAndStartAgain()
    {
        const Quarn::ClipPtr slow = proxyClip(++m_serial, QStringLiteral("slow"), QStringLiteral("hhhh8888.mp4"));
        const Quarn::ClipPtr next = proxyClip(++m_serial, QStringLiteral("next"), QStringLiteral("iiii9999.mp4"));
        serve(QStringLiteral("hhhh8888.mp4"));
        serve(QStringLiteral("iiii9999.mp4"));
        // The first request for the slow proxy hangs; later ones are served from the folder.
        m_files->service()
            .route("GET", proxyPath(QStringLiteral("hhhh8888.mp4")))
            .reply(200, m_proxyBytes)
            .delay(5000)
            .times(1);
        QTemporaryDir target;
        // Cleared before the dialog opens, so that the wait for three requests below counts its
        // own HEADs.
        m_files->service().clearRequests();
        auto dialog = dialogFor({slow, next}, target.path());
        QPushButton* ok = button(*dialog, QDialogButtonBox::Ok);
        QTest::mouseClick(ok, Qt::LeftButton);
        // The caption and the disabled controls change within the click, so they are read without
        // a wait.
        QCOMPARE(ok->text(), QStringLiteral("Stop"));
        QVERIFY(!button(*dialog, QDialogButtonBox::Close)->isEnabled());
        QVERIFY(!dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit_DownloadPath"))->isEnabled());
        // Stopping makes sense only once the slow row is under way, which the arrival of its GET
        // proves.
        QTRY_VERIFY(m_files->service().requests().size() >= 3); // two HEADs and the first GET
        // The file exists although the answer is still held back, because it is created before any
        // data comes. There is no next.mp4: rows are fetched one at a time.
        QCOMPARE(filesBelow(target.path()), QStringList{QStringLiteral("slow.mp4")});

        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(ok->text(), QStringLiteral("Download"));
        // Nothing of the body had arrived when the row was stopped, which shows as -1 per cent.
        QCOMPARE(stateOf(*dialog, 0), QStringLiteral("Cancelled -1%"));
        QCOMPARE(stateOf(*dialog, 1), QStringLiteral("Pending"));
        QVERIFY(button(*dialog, QDialogButtonBox::Close)->isEnabled());
        // Read right after the click, so the cancelled file must be deleted within the click
        // itself.
        QCOMPARE(filesBelow(target.path()), QStringList());

        // The slow route was good for one request, so this GET is answered at once from the served
        // folder.
        QTest::mouseClick(ok, Qt::LeftButton);
        QVERIFY(waitForDone(*dialog));
        QCOMPARE(stateOf(*dialog, 0), QStringLiteral("Completed"));
        QCOMPARE(stateOf(*dialog, 1), QStringLiteral("Completed"));
        // The name is slow.mp4 and not slow-1.mp4, since the cancelled file was gone and its name
        // free again.
        QCOMPARE(filesBelow(target.path()), (QStringList{QStringLiteral("next.mp4"), QStringLiteral("slow.mp4")}));

        // After Done, ticking a row again offers the download of every ticked row.
        QTableView* table = dialog->findChild<QTableView*>(QStringLiteral("tableView_files"));
        // visualRect() gives viewport coordinates, which is why the click below goes to the
        // viewport and not to the table.
        const QRect cell = table->visualRect(tableModel(*dialog)->index(1, 0));
        tableModel(*dialog)->item(1, 0)->setCheckState(Qt::Unchecked);
        // The click lands in the middle of the cell and leaves row 1 unticked, yet it brings the
        // button back from "Done" to "Download".
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(ok->text(), QStringLiteral("Download"));
        QTest::mouseClick(ok, Qt::LeftButton);
        QVERIFY(waitForDone(*dialog));
        // Only the slow row is fetched again. Its name is taken now, so it becomes slow-1.mp4, and
        // the unticked row adds no next-1.mp4.
        QCOMPARE(filesBelow(target.path()),
                 (QStringList{QStringLiteral("next.mp4"), QStringLiteral("slow-1.mp4"), QStringLiteral("slow.mp4")}));
        BrowserTest::savePanelShot(dialog.get(), QStringLiteral("download-proxy"));
    }

    // Changing the naming rebuilds the rows with the new names.
    void namingChoicesRebuildTheTable()
    {
        const Quarn::ClipPtr clip = proxyClip(++m_serial, QStringLiteral("named"), QStringLiteral("jjjj0000.mp4"));
        serve(QStringLiteral("jjjj0000.mp4"));
        QTemporaryDir target;
        auto dialog = dialogFor({clip}, target.path());
        QCOMPARE(tableModel(*dialog)->item(0, 0)->text(), QStringLiteral("named.mp4"));
        dialog->findChild<QRadioButton*>(QStringLiteral("radioButton_Original"))->click();
        // The model is looked up again through tableModel() after each change, so the test holds
        // no pointer or row across a rebuild.
        QCOMPARE(tableModel(*dialog)->item(0, 0)->text(), QStringLiteral("jjjj0000.mp4"));
        // Two boxes act together: the first turns mp4 into mov, the second puts the extension in
        // capitals and leaves the name as it is.
        dialog->findChild<QCheckBox*>(QStringLiteral("checkBox_mov"))->click();
        dialog->findChild<QCheckBox*>(QStringLiteral("checkBox_upper"))->click();
        QCOMPARE(tableModel(*dialog)->item(0, 0)->text(), QStringLiteral("jjjj0000.MOV"));
        QTest::mouseClick(button(*dialog, QDialogButtonBox::Ok), Qt::LeftButton);
        QVERIFY(waitForDone(*dialog));
        QCOMPARE(filesBelow(target.path()), QStringList{QStringLiteral("jjjj0000.MOV")});
        // The choices stay in the shared settings, where 1 stands for the proxy's own name.
        // Earlier tests expect clip names ending in .mp4, so a test added after this one should
        // set the naming itself.
        QCOMPARE(Settings::instance()->value(registerSettingsKey("downloadproxy/name")).toInt(), 1);
        // The key has to be spelt exactly as the dialog stores it, or another setting would be
        // read.
        QCOMPARE(Settings::instance()->value(registerSettingsKey("downloadproxy/upercase")).toBool(), true);
    }
};

// The .moc file included after this line holds the meta-object code that a Q_OBJECT class defined
// in a .cpp file needs; without it the test would not link.
RIZIVE_TEST(DownloadProxyDialogTest)
#include "DownloadProxyDialogTest.moc"
