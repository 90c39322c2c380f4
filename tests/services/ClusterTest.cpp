/*
 * Checks how Cluster::localCluster() settles the machine's cluster from two environment variables
 * and a cluster.conf file, and how long it keeps the answer. The answer is kept for the whole
 * process, so ClusterFixture redirects the configuration folders, clears the variables and resets
 * the kept cluster at both ends of a case. A case has to make the fixture first and only then set
 * variables or write the file.
 */
#include "services/discovery/Cluster.h"

#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QPair>
#include <QtCore/QRegularExpression>
#include <QtCore/QUuid>
#include <QtTest/QTest>

namespace {

// The file and the environment use different ids, so the resulting id shows which source it was
// taken from.
const QUuid fileId(QStringLiteral("{11111111-2222-4333-8444-555555555555}"));
const QUuid envId(QStringLiteral("{aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee}"));

// Environment and configuration folders of one case, put back afterwards.
class ClusterFixture
{
public:
    ClusterFixture()
    {
        // The old values are read before anything is changed below, so the destructor can put them
        // back.
        for (const char* name :
             {"CORVANEL_CLUSTER_UUID", "CORVANEL_CLUSTER_NAME", "XDG_CONFIG_DIRS", "XDG_CONFIG_HOME"})
            m_saved.append(qMakePair(QByteArray(name), qgetenv(name)));
        qunsetenv("CORVANEL_CLUSTER_UUID");
        qunsetenv("CORVANEL_CLUSTER_NAME");
        qputenv("XDG_CONFIG_DIRS", m_folder.filePath(QStringLiteral("system")).toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", m_folder.filePath(QStringLiteral("user")).toLocal8Bit());
        // Without this a cluster kept by an earlier case would be returned and the new settings
        // never looked at.
        Cluster::resetLocalCluster();
    }
    ~ClusterFixture()
    {
        for (const auto& saved : m_saved) {
            // A null value marks a variable that didn't exist. It's removed again, since setting
            // it to an empty string would leave it defined.
            if (saved.second.isNull())
                qunsetenv(saved.first.constData());
            else
                qputenv(saved.first.constData(), saved.second);
        }
        Cluster::resetLocalCluster();
    }

    // Writes cluster.conf where the system folder keeps it.
    void writeConf(const QByteArray& text)
    {
        const QString folder = m_folder.filePath(QStringLiteral("system/Corvanel/corvanel"));
        QVERIFY(QDir().mkpath(folder));
        QFile file(folder + QStringLiteral("/cluster.conf"));
        // WriteOnly truncates, so a second call in the same case replaces the old text.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

private:
    Testing::TemporaryFolder m_folder;
    QList<QPair<QByteArray, QByteArray>> m_saved;
};

} // namespace

// The local machine's cluster from the environment and from cluster.conf.
class ClusterTest : public QObject
{
    Q_OBJECT

private slots:
    void equality()
    {
        // Equality goes by id alone; the names differ here and are ignored.
        QCOMPARE(Cluster(fileId, QStringLiteral("a")), Cluster(fileId, QStringLiteral("b")));
        QVERIFY(Cluster(fileId, QString()) != Cluster(envId, QString()));
        QVERIFY(!Cluster().isValid());
        QString text;
        // The temporary QDebug writes its text into the string when it is destroyed at the end of
        // the statement.
        QDebug(&text) << Cluster(fileId, QStringLiteral("north"));
        QCOMPARE(text.trimmed(), QStringLiteral("Cluster: 11111111-2222-4333-8444-555555555555 north"));
    }

    void localCluster_data()
    {
        QTest::addColumn<QByteArray>("envUuid");
        QTest::addColumn<QByteArray>("envName");
        QTest::addColumn<QByteArray>("conf");
        QTest::addColumn<QUuid>("id");
        QTest::addColumn<QString>("name");
        const QByteArray conf = "[cluster]\nuuid=" + fileId.toByteArray() + "\nname=filed\n";
        QTest::newRow("environment wins, file unread")
            << envId.toByteArray() << QByteArray("envname") << conf << envId << "envname";
        QTest::newRow("environment without braces")
            << envId.toByteArray(QUuid::WithoutBraces) << QByteArray("e") << QByteArray() << envId << "e";
        // Id and name are looked up separately, the environment first and the file for whichever
        // is missing.
        QTest::newRow("id from environment, name from file")
            << envId.toByteArray() << QByteArray() << conf << envId << "filed";
        // An id without a name from either source is not accepted from the environment, so the
        // result is null and not envId.
        QTest::newRow("only id set, no file")
            << envId.toByteArray() << QByteArray() << QByteArray() << QUuid() << QString();
        QTest::newRow("file") << QByteArray() << QByteArray() << conf << fileId << "filed";
        QTest::newRow("file without name")
            << QByteArray() << QByteArray() << QByteArray("[cluster]\nuuid=" + fileId.toByteArray(QUuid::WithoutBraces))
            << fileId << QString();
        // An unreadable id in the file discards the name next to it as well, so "x" must not
        // appear.
        QTest::newRow("file uuid not a uuid")
            << QByteArray() << QByteArray() << QByteArray("[cluster]\nuuid=nope\nname=x\n") << QUuid() << QString();
        // Only the bad id falls back to the file; the name still comes from the environment.
        QTest::newRow("env uuid garbage, file") << QByteArray("garbage") << QByteArray("n") << conf << fileId << "n";
        QTest::newRow("nothing") << QByteArray() << QByteArray() << QByteArray() << QUuid() << QString();
    }
    void localCluster()
    {
        QFETCH(QByteArray, envUuid);
        QFETCH(QByteArray, envName);
        QFETCH(QByteArray, conf);
        QFETCH(QUuid, id);
        QFETCH(QString, name);
        ClusterFixture fixture;
        if (!envUuid.isEmpty())
            qputenv("CORVANEL_CLUSTER_UUID", envUuid);
        if (!envName.isEmpty())
            qputenv("CORVANEL_CLUSTER_NAME", envName);
        if (!conf.isEmpty())
            fixture.writeConf(conf);
        // This picks out the two rows without a file that end with no cluster. The row with a bad
        // uuid in the file is not covered by this message.
        if (conf.isEmpty() && id.isNull())
            QTest::ignoreMessage(QtWarningMsg, "Cluster::localCluster - local machine is not part of a cluster");
        const Cluster cluster = Cluster::localCluster();
        QCOMPARE(cluster.id(), id);
        QCOMPARE(cluster.name(), name);
    }

    // A valid answer is kept; a failed one is tried again, so a file written later is found.
    void caching()
    {
        ClusterFixture fixture;
        fixture.writeConf("[cluster]\nuuid=bad\n");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("configuration is not valid"));
        QVERIFY(!Cluster::localCluster().isValid());
        fixture.writeConf("[cluster]\nuuid=" + fileId.toByteArray() + "\nname=one\n");
        QCOMPARE(Cluster::localCluster().name(), QStringLiteral("one"));
        // The file now names envId, yet the next call must still give fileId, as a valid answer is
        // not read again until resetLocalCluster().
        fixture.writeConf("[cluster]\nuuid=" + envId.toByteArray() + "\nname=two\n");
        QCOMPARE(Cluster::localCluster().id(), fileId);
    }
};

RIZIVE_TEST(ClusterTest)
#include "ClusterTest.moc"
