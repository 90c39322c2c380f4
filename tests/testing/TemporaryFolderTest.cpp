/*
 * Fills a temporary folder with a nested file inside an inner scope, then checks that nothing of
 * it exists once the scope has ended.
 */
#include "testing/TemporaryFolder.h"

#include "testing/TestRegistry.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtTest/QTest>

class TemporaryFolderTest : public QObject
{
    Q_OBJECT

private slots:
    // A passing test leaves nothing behind, however deep its files go.
    void removedAfterPassingTest()
    {
        // Kept outside the scope, since the path is still needed after the folder object is gone.
        QString path;
        {
            Testing::TemporaryFolder folder;
            QVERIFY(folder.isValid());
            path = folder.path();
            QVERIFY(QFileInfo(path).fileName().startsWith(QStringLiteral("rizive-removedAfterPassingTest-")));
            QVERIFY(QDir(path).mkpath(QStringLiteral("a/b")));
            // Declared after the folder, so it is destroyed and closed before the folder's
            // destructor runs.
            QFile file(folder.filePath(QStringLiteral("a/b/clip.mov")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write("data"), qint64(4));
        }
        QVERIFY(!QFileInfo::exists(path));
    }
};

RIZIVE_TEST(TemporaryFolderTest)
#include "TemporaryFolderTest.moc"
