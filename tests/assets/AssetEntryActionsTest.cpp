#include "AssetsFixture.h"
#include "assets/entry/AssetEntry.h"
#include "assets/mount/MountUtils.h"
#include "records/essence/ImageEssenceData.h"
#include "records/mediaspace/MediaSpaceData.h"
#include "records/storage/StorageKinds.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtGui/QDesktopServices>
#include <QtTest/QTest>

namespace AssetEntryActionsTestData {

// Used by both the locations and the media space that init registers, so that the two match.
const QString newsSpace = QStringLiteral("News");

// False when the file cannot be opened or not all five bytes are taken; the destructor closes it.
bool writeMedia(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("media") == 5;
}

Quarn::LocationData newsLocation(const QString& userPath)
{
    Quarn::LocationData location;
    location.setFileID(1);
    location.setMediaSpaceLocationID(2);
    location.setMediaSpaceName(newsSpace);
    location.setUserPath(userPath);
    return location;
}

// A file record that lies on the space under the user path; with a local file when one is given.
Quarn::FileLocationData fileRecord(int fileId, const QString& userPath, const QString& localFile = QString())
{
    Quarn::FileData file;
    file.setFileID(fileId);
    Quarn::FileLocationData record(file);
    // An empty user path leaves the record without any location, so it lies on no space. With an
    // empty local file as well, nothing leads to the media.
    if (!userPath.isEmpty())
        record.setLocations({newsLocation(userPath)});
    if (!localFile.isEmpty())
        record.setFileInfo(QFileInfo(localFile));
    return record;
}

} // namespace AssetEntryActionsTestData

// What the file manager is asked over the session bus.
class FileManagerStandIn : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QStringList shown;

public slots:
    // The unused string is part of the method's D-Bus signature; without it Qt would not match the
    // call to this slot. Uris add up over several calls until init clears them.
    void ShowItems(const QStringList& uris, const QString&) { shown += uris; }
};

// What the desktop is asked to open.
class DesktopStandIn : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    // Called by its name from the URL handler, so it has to stay a slot that takes one QUrl.
    void open(const QUrl& url) { opened.append(url); }
};

using namespace AssetEntryActionsTestData;

// An entry's actions on its media: whether they are reachable, showing them in the file manager over a
// session bus of the test's own (with a stand-in file manager, or none), and opening them. The media
// space's drive is a folder of the test.
class AssetEntryActionsTest : public QObject
{
    Q_OBJECT

private:
    QProcess m_bus;
    std::unique_ptr<Testing::TemporaryFolder> m_busFolder;
    std::unique_ptr<Testing::TemporaryFolder> m_folder;
    QDir m_drive;
    QString m_localFile;
    FileManagerStandIn m_fileManager;
    DesktopStandIn m_desktop;

    // Replaces the file of the record's first video essence, so the clip's media is exactly what
    // fileRecord described.
    Quarn::ClipPtr clipWith(int clipId, const Quarn::FileLocationData& file)
    {
        Quarn::ClipData record = AssetsTest::clipRecord(clipId);
        record.videoEssences().first().setFileLocation(file);
        return Quarn::Clip::clipForRecord(record);
    }

private slots:
    void initTestCase()
    {
        m_busFolder.reset(new Testing::TemporaryFolder);
        const QString config = m_busFolder->filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The socket lies in the test's own folder, and the policy lets a client own any name,
        // which registering the file manager's name needs.
        file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                                  "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                  "<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                                  "<auth>EXTERNAL</auth><policy context=\"default\">"
                                  "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                                  "<allow own=\"*\"/></policy></busconfig>\n")
                       .arg(m_busFolder->path())
                       .toUtf8());
        file.close();
        // Without forking the daemon stays this process's child, so terminate reaches it at the
        // end. It prints its address as a line on standard output.
        m_bus.start(
            QStringLiteral("dbus-daemon"),
            {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        QVERIFY2(m_bus.waitForStarted(), "dbus-daemon is needed (Debian's dbus-daemon)");
        QTRY_VERIFY(m_bus.canReadLine());
        // The line ends with a newline that must not become part of the address.
        const QByteArray address = m_bus.readLine().trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        QVERIFY(QDBusConnection::sessionBus().isConnected());

        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_desktop, "open");
    }

    void cleanupTestCase()
    {
        // The handler points at a member of this object, so it is taken back before the object
        // goes.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        m_bus.terminate();
        m_bus.waitForFinished();
    }

    void init()
    {
        m_folder.reset(new Testing::TemporaryFolder);
        m_drive = QDir(m_folder->filePath(QStringLiteral("drive")));
        // Creates the drive folder itself; until then m_drive is only a path.
        QVERIFY(m_drive.mkpath(QStringLiteral(".")));
        QVERIFY(writeMedia(m_drive.filePath(QStringLiteral("mapped.mov"))));
        QVERIFY(writeMedia(m_drive.filePath(QStringLiteral("own.mov"))));
        m_localFile = m_folder->filePath(QStringLiteral("local.mov"));
        QVERIFY(writeMedia(m_localFile));
        // A local copy, so the source holds the folder by value instead of reading a member that
        // the next init changes.
        const QDir drive = m_drive;
        // The drive is known by its share, news, not by the space's name, News. The space record
        // below carries both and so links a location to this folder.
        MountUtils::setDriveSource([drive] {
            return QList<MountUtils::NetworkDrive>{{drive, QStringLiteral("news")}};
        });
        Quarn::MediaSpaceData space;
        space.setName(newsSpace);
        space.setStorageKind(Records::StorageSmb);
        space.credentials().smb.share = QStringLiteral("news");
        MountUtils::setMediaSpaceSource([space] { return QList<Quarn::MediaSpaceData>{space}; });
        m_fileManager.shown.clear();
        m_desktop.opened.clear();
    }

    void cleanup()
    {
        MountUtils::setDriveSource(nullptr);
        MountUtils::setMediaSpaceSource(nullptr);
        // showWithoutFileManager relies on this name being free again, whichever test ran before
        // it.
        QDBusConnection::sessionBus().unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
        QDBusConnection::sessionBus().unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
        // Last, once no source leads to the folder any more.
        m_folder.reset();
    }

    // Each row sets one way to the media: a local file, a path on the space that exists, one that
    // does not, or none at all. The clip offline row has neither path nor local file.
    void accessibleMedia_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("userPath");
        QTest::addColumn<bool>("local");
        QTest::addColumn<bool>("accessible");
        QTest::newRow("clip here") << "clip"
                                   << "" << true << true;
        QTest::newRow("clip on a mounted space") << "clip"
                                                 << "mapped.mov" << false << true;
        QTest::newRow("clip on a space, file not found") << "clip"
                                                         << "gone.mov" << false << false;
        QTest::newRow("clip offline") << "clip"
                                      << "" << false << false;
        QTest::newRow("file on a mounted space") << "file"
                                                 << "mapped.mov" << false << true;
        QTest::newRow("file on a space, file not found") << "file"
                                                         << "gone.mov" << false << false;
        QTest::newRow("image on a mounted space") << "image"
                                                  << "mapped.mov" << false << true;
    }
    void accessibleMedia()
    {
        QFETCH(QString, kind);
        QFETCH(QString, userPath);
        QFETCH(bool, local);
        QFETCH(bool, accessible);
        const Quarn::FileLocationData record = fileRecord(40, userPath, local ? m_localFile : QString());
        AssetEntry entry;
        if (kind == QLatin1String("clip")) {
            entry = AssetEntry(clipWith(41, record));
        } else if (kind == QLatin1String("file")) {
            entry = AssetEntry(Quarn::File::fileFromData(record));
        } else {
            Quarn::ImageEssenceData image;
            image.setEssenceID(42);
            image.setFileLocation(record);
            entry = AssetEntry(Quarn::Image::imageFromData(image));
        }
        QVERIFY(entry.isValid());
        // QtTest also fails when an ignored message never arrives, so the warning is announced
        // only for the rows whose path names no file on the drive.
        if (userPath == QLatin1String("gone.mov"))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("media space not mounted")));
        QCOMPARE(entry.hasAccessibleMedia(), accessible);
        QVERIFY(!AssetEntry().hasAccessibleMedia());
    }

    // The file manager on the bus selects the file; the row's own location comes first.
    void showInFileManager()
    {
        // The object is exported before the name is taken, so whoever finds the name also finds
        // something that answers.
        QVERIFY(QDBusConnection::sessionBus().registerObject(QStringLiteral("/org/freedesktop/FileManager1"),
                                                             &m_fileManager, QDBusConnection::ExportAllSlots));
        QVERIFY(QDBusConnection::sessionBus().registerService(QStringLiteral("org.freedesktop.FileManager1")));
        // The clip has both a local and a mounted file; the local one is the one shown.
        AssetEntry entry(clipWith(43, fileRecord(44, QStringLiteral("mapped.mov"), m_localFile)));
        QVERIFY(entry.showInExplorer());
        QTRY_COMPARE(m_fileManager.shown, QStringList{QUrl::fromLocalFile(m_localFile).toString()});

        // With its own location set, the entry shows own.mov even though the clip's local file is
        // still there.
        entry.location = newsLocation(QStringLiteral("own.mov"));
        QVERIFY(entry.showInExplorer());
        QTRY_COMPARE(m_fileManager.shown.size(), 2);
        QCOMPARE(m_fileManager.shown.last(), QUrl::fromLocalFile(m_drive.absoluteFilePath("own.mov")).toString());
        // Leaves time for a folder to be opened by mistake in addition to the call over the bus.
        QTest::qWait(100);
        QVERIFY(m_desktop.opened.isEmpty());
    }

    // Without a file manager on the bus the file's folder is opened instead.
    void showWithoutFileManager()
    {
        AssetEntry entry(Quarn::File::fileFromData(fileRecord(45, QStringLiteral("mapped.mov"))));
        QVERIFY(entry.showInExplorer());
        // The folder that holds mapped.mov is the drive itself, and the folder is opened, not the
        // file.
        QTRY_COMPARE(m_desktop.opened, QList<QUrl>{QUrl::fromLocalFile(m_drive.absolutePath())});
    }

    void nothingToShowOrOpen()
    {
        AssetEntry entry(clipWith(46, fileRecord(47, QString())));
        // One warning is expected from showInExplorer and one from openFile; both name the clip.
        for (int i = 0; i < 2; ++i)
            QTest::ignoreMessage(QtWarningMsg,
                                 "MountUtils::mountedFilePath: no local path and media space not mounted - clip46");
        QVERIFY(!entry.showInExplorer());
        QVERIFY(!entry.openFile());
        QVERIFY(!AssetEntry().showInExplorer());
        QTest::qWait(100);
        QVERIFY(m_desktop.opened.isEmpty());
    }

    // Opening takes the clip's file: here, else mounted; the row's own location is not tried.
    void openFile()
    {
        AssetEntry entry(clipWith(48, fileRecord(49, QStringLiteral("mapped.mov"))));
        entry.location = newsLocation(QStringLiteral("own.mov"));
        QVERIFY(entry.openFile());
        AssetEntry local(clipWith(50, fileRecord(51, QStringLiteral("mapped.mov"), m_localFile)));
        QVERIFY(local.openFile());
        // Both openings have reached the handler by the time openFile returns, so nothing is
        // polled here. The outer parentheses keep the macro from splitting its argument at the
        // comma inside the braces.
        QCOMPARE(m_desktop.opened,
                 (QList<QUrl>{QUrl::fromLocalFile(m_drive.absoluteFilePath("mapped.mov")),
                              QUrl::fromLocalFile(m_localFile)}));
    }
};

RIZIVE_TEST(AssetEntryActionsTest)
#include "AssetEntryActionsTest.moc"
