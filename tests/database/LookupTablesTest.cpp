#include "database/lookup/LookupTables.h"

#include "DatabaseTestSupport.h"
#include "RowTestSupport.h"
#include "database/connection/Connection.h"
#include "database/lookup/Codec.h"
#include "database/lookup/KeyValueMap.h"
#include "database/lookup/Lookups.h"
#include "database/query/Conversions.h"
#include "database/query/DatabaseUtil.h"
#include "database/query/Queries.h"
#include "database/query/Transaction.h"
#include "testing/TestRegistry.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QLatin1Char>
#include <QtCore/QThread>
#include <QtTest/QTest>

// The cached lookup tables, codec handles and single lookups against the test MariaDB server. Whether a
// call ran a statement is seen in the statement log ("debug-query").
class LookupTablesTest : public RowTest::FixtureTest
{
    Q_OBJECT

private:
    QString m_tag;

    // A value no other run has used.
    QString unique(const char* name) const { return QStringLiteral("%1-%2").arg(QLatin1String(name), m_tag); }

    int rowsNamed(const char* table, const QString& name)
    {
        return m_db.client()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE name = ?").arg(QLatin1String(table)), {name})
            .toInt();
    }

    template <typename Function> static bool onThread(Function function)
    {
        std::unique_ptr<QThread> thread(QThread::create(function));
        thread->start();
        return thread->wait(120000);
    }

private slots:
    void initTestCase()
    {
        RowTest::FixtureTest::initTestCase();
        if (!m_db.isValid())
            return;
        m_tag
            = QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid()).arg(QDateTime::currentMSecsSinceEpoch());
    }

    void cleanupTestCase()
    {
        if (m_db.isValid()) {
            const QString pattern = QStringLiteral("%-") + m_tag;
            m_db.client().exec(QStringLiteral("DELETE FROM admin.codecs WHERE name LIKE ?"), {pattern});
            m_db.client().exec(QStringLiteral("DELETE FROM corvanel.video_codecs WHERE name LIKE ?"), {pattern});
            m_db.client().exec(QStringLiteral("DELETE FROM corvanel.audio_compression_types WHERE name LIKE ?"),
                               {pattern});
            m_db.client().exec(QStringLiteral("DELETE FROM admin.users WHERE username LIKE ?"), {pattern});
            m_db.client().exec(
                QStringLiteral("DELETE FROM quarn_bins.link_project_items WHERE project_id >= 900000000"));
        }
        RowTest::FixtureTest::cleanupTestCase();
    }

    void init()
    {
        RowTest::FixtureTest::init();
        if (!m_db.isValid())
            return;
        DatabaseUtil::setDebugQueries(true);
    }

    void newValueIsAddedOnceThenCached()
    {
        Database::KeyValueMap& codecs = Database::LookupTables::videoCodecs();
        const QString name = unique("new");
        DatabaseTest::LogCapture log;
        bool inserted = false;
        const int id = codecs.idForValue(name, &inserted);
        QVERIFY(isPositiveID(id));
        QVERIFY(inserted);
        QCOMPARE(rowsNamed("corvanel.video_codecs", name), 1);
        QCOMPARE(log.count(QtDebugMsg, "query:"), 2); // the lookup, then the insert

        log.clear();
        inserted = false;
        QCOMPARE(codecs.idForValue(name, &inserted), id);
        QVERIFY(!inserted);
        QCOMPARE(codecs.valueForId(id), QVariant(name));
        QCOMPARE(log.count(QtDebugMsg, "query:"), 0);
        QCOMPARE(rowsNamed("corvanel.video_codecs", name), 1);
    }

    void existingRowIsFoundWithoutInsert()
    {
        const QString name = unique("existing");
        QVERIFY(m_db.client().exec(QStringLiteral("INSERT INTO corvanel.audio_compression_types (name) VALUES (?)"),
                                   {name}));
        const int stored
            = m_db.client()
                  .scalar(QStringLiteral(
                              "SELECT audio_compression_id FROM corvanel.audio_compression_types WHERE name = ?"),
                          {name})
                  .toInt();
        Database::KeyValueMap& types = Database::LookupTables::audioCompressionTypes();
        DatabaseTest::LogCapture log;
        bool inserted = false;
        QCOMPARE(types.idForValue(name, &inserted), stored);
        QVERIFY(!inserted);
        QCOMPARE(log.count(QtDebugMsg, "query:"), 1);
        QCOMPARE(rowsNamed("corvanel.audio_compression_types", name), 1);
        // Found once, it comes from the cache.
        QCOMPARE(types.idForValue(name), stored);
        QCOMPARE(log.count(QtDebugMsg, "query:"), 1);
    }

    void valuesByIdAreReadOnceAndOnlyWhenFound()
    {
        const QString name = unique("byid");
        QVERIFY(m_db.client().exec(QStringLiteral("INSERT INTO corvanel.video_codecs (name) VALUES (?)"), {name}));
        const int id
            = m_db.client()
                  .scalar(QStringLiteral("SELECT video_codec_id FROM corvanel.video_codecs WHERE name = ?"), {name})
                  .toInt();
        Database::KeyValueMap& codecs = Database::LookupTables::videoCodecs();
        DatabaseTest::LogCapture log;
        QVERIFY(!codecs.valueForId(0).isValid());
        QVERIFY(!codecs.valueForId(-3).isValid());
        QCOMPARE(log.count(QtDebugMsg, "query:"), 0);

        QCOMPARE(codecs.valueForId(id), QVariant(name));
        QCOMPARE(codecs.valueForId(id), QVariant(name));
        QCOMPARE(log.count(QtDebugMsg, "query:"), 1);

        // An id without row is asked for again every time.
        const int missing = 2000000000;
        QVERIFY(!codecs.valueForId(missing).isValid());
        QVERIFY(!codecs.valueForId(missing).isValid());
        QCOMPARE(log.count(QtDebugMsg, "query:"), 3);
        // A read value serves later searches by value too.
        QCOMPARE(codecs.idForValue(name), id);
        QCOMPARE(log.count(QtDebugMsg, "query:"), 3);
    }

    void valueAddedByAnotherClientMidTransaction()
    {
        // The transaction's snapshot is taken before the other client adds the value, so the lookup
        // cannot see it and the insert meets the other's row: that must give its id and fail nothing.
        const QString name = unique("raced");
        Database::KeyValueMap& codecs = Database::LookupTables::videoCodecs();
        const QString count = QStringLiteral("SELECT COUNT(*) FROM corvanel.video_codecs");
        // The first statement opens this thread's connection; the one inside the transaction takes its snapshot.
        QVERIFY(executeSingleIntResultQuery(count, QStringLiteral("corvanel")) >= 0);
        Database::Transaction transaction(QStringLiteral("corvanel"));
        QVERIFY(transaction.isActive());
        QVERIFY(executeSingleIntResultQuery(count, QStringLiteral("corvanel")) >= 0);
        QVERIFY(m_db.client().exec(QStringLiteral("INSERT INTO corvanel.video_codecs (name) VALUES (?)"), {name}));
        const int stored
            = m_db.client()
                  .scalar(QStringLiteral("SELECT video_codec_id FROM corvanel.video_codecs WHERE name = ?"), {name})
                  .toInt();
        QCOMPARE(codecs.idForValue(name), stored);
        QVERIFY(transaction.allStatementsSucceeded());
        QVERIFY(transaction.commit());
        QCOMPARE(rowsNamed("corvanel.video_codecs", name), 1);
    }

    void failedInsertCachesNothing()
    {
        // The name is longer than the column: strict mode refuses the row.
        const QString name = QString(300, QLatin1Char('x')) + unique("long");
        Database::KeyValueMap& codecs = Database::LookupTables::videoCodecs();
        DatabaseTest::SleepRecorder sleeps;
        DatabaseTest::LogCapture log;
        bool inserted = false;
        QCOMPARE(codecs.idForValue(name, &inserted), -1);
        QVERIFY(!inserted);
        QCOMPARE(log.count(QtWarningMsg, "KeyValueMap: failed to insert"), 1);
        log.clear();
        QCOMPARE(codecs.idForValue(name, &inserted), -1);
        // Tried again, not answered from the cache: the lookup, the insert and the lookup after it.
        QCOMPARE(log.count(QtDebugMsg, "query:"), 3);
    }

    void lookupsFromSeveralThreads()
    {
        Database::KeyValueMap& types = Database::LookupTables::audioCompressionTypes();
        QList<int> ids[4];
        std::unique_ptr<QThread> threads[4];
        for (int t = 0; t < 4; ++t) {
            QList<int>* result = &ids[t];
            threads[t].reset(QThread::create([result, t, &types, this] {
                for (int i = 0; i < 20; ++i)
                    result->append(types.idForValue(QString(unique("shared") + QString::number((i + t) % 5))));
            }));
        }
        DatabaseUtil::setDebugQueries(false);
        for (auto& thread : threads)
            thread->start();
        for (auto& thread : threads)
            QVERIFY(thread->wait(120000));
        // Threads adding the same new value at once all get its one id.
        QHash<int, int> idOfName;
        for (int t = 0; t < 4; ++t) {
            QCOMPARE(ids[t].size(), 20);
            for (int i = 0; i < 20; ++i) {
                const int id = ids[t].at(i);
                QVERIFY(isPositiveID(id));
                QCOMPARE(idOfName.value((i + t) % 5, id), id);
                idOfName.insert((i + t) % 5, id);
            }
        }
        for (int n = 0; n < 5; ++n) {
            const QString name = QString(unique("shared") + QString::number(n));
            const int id = m_db.client()
                               .scalar(QStringLiteral("SELECT audio_compression_id FROM "
                                                      "corvanel.audio_compression_types WHERE name = ?"),
                                       {name})
                               .toInt();
            QVERIFY(isPositiveID(id));
            QCOMPARE(types.idForValue(name), id);
            QCOMPARE(types.valueForId(id), QVariant(name));
        }
    }

    void codecOnThreadWithoutConnectionStaysUnresolved()
    {
        int id = 0;
        QString name;
        Wrapper wrapper = Wrapper::Other;
        bool hasConnection = true;
        const QString given = unique("unresolved");
        QVERIFY(onThread([&] {
            const Quarn::Codec codec(Wrapper::QuickTime, given);
            const Quarn::Codec copy(codec);
            id = copy.id();
            name = copy.name();
            wrapper = copy.wrapper();
            hasConnection = Database::Connection::hasThreadConnection();
        }));
        QCOMPARE(id, -1);
        QCOMPARE(name, given);
        QCOMPARE(wrapper, Wrapper::QuickTime);
        QVERIFY(!hasConnection);
        QCOMPARE(rowsNamed("admin.codecs", given), 0);
    }

    void codecIsResolvedToItsRow_data()
    {
        QTest::addColumn<Wrapper>("wrapper");
        QTest::addColumn<QString>("wrapperName");
        QTest::newRow("quicktime") << Wrapper::QuickTime << "quicktime";
        QTest::newRow("mxf opatom") << Wrapper::MXFOpAtom << "mxf opatom";
        QTest::newRow("mxf op1a") << Wrapper::MXFOp1a << "mxf op1a";
        QTest::newRow("avi") << Wrapper::AVI << "avi";
    }
    void codecIsResolvedToItsRow()
    {
        QFETCH(Wrapper, wrapper);
        QFETCH(QString, wrapperName);
        const QString name = unique(QTest::currentDataTag());
        const Quarn::Codec codec(wrapper, name);
        QVERIFY(isPositiveID(codec.id()));
        const QList<QList<QVariant>> rows = m_db.client().rows(
            QStringLiteral("SELECT c.codec_id, w.wrapper_name FROM admin.codecs c JOIN admin.wrappers w"
                           " ON w.wrapper_id = c.wrapper_id WHERE c.name = ?"),
            {name});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().at(0).toInt(), codec.id());
        QCOMPARE(rows.first().at(1).toString(), wrapperName);
        QCOMPARE(codec.name(), name);
        QCOMPARE(codec.wrapper(), wrapper);

        // The same codec again finds its row.
        const Quarn::Codec again(wrapper, name);
        QCOMPARE(again.id(), codec.id());
        QCOMPARE(rowsNamed("admin.codecs", name), 1);
    }

    void copyOfResolvedCodecReadsTheDatabase()
    {
        DatabaseTest::SleepRecorder sleeps;
        const QString name = unique("copied");
        const Quarn::Codec codec(Wrapper::MP4, name);
        QVERIFY(isPositiveID(codec.id()));
        const QString renamed = unique("renamed");
        QVERIFY(m_db.client().exec(QStringLiteral("UPDATE admin.codecs SET name = ? WHERE codec_id = ?"),
                                   {renamed, codec.id()}));
        const Quarn::Codec copy(codec);
        QCOMPARE(copy.id(), codec.id());
        QCOMPARE(copy.name(), renamed);
        QCOMPARE(copy.wrapper(), Wrapper::MP4);

        Quarn::Codec assigned(Wrapper::AVI, unique("assigned"));
        assigned = codec;
        QCOMPARE(assigned.id(), codec.id());
        QCOMPARE(assigned.name(), renamed);
    }

    void userIdForName()
    {
        const QString user = unique("user");
        QVERIFY(m_db.client().exec(QStringLiteral("INSERT INTO admin.users (username) VALUES (?)"), {user}));
        const int id = m_db.client()
                           .scalar(QStringLiteral("SELECT user_id FROM admin.users WHERE username = ?"), {user})
                           .toInt();
        QCOMPARE(::userIdForName(user), id);
        QCOMPARE(::userIdForName(unique("nobody")), -1);
        QCOMPARE(::userIdForName(QStringLiteral("x' OR '1'='1")), -1);
    }

    void projectItemCount()
    {
        const int project = 900000000 + int(QCoreApplication::applicationPid() % 1000000);
        for (int item = 1; item <= 3; ++item) {
            QVERIFY(m_db.client().exec(
                QStringLiteral("INSERT INTO quarn_bins.link_project_items (project_id, item_id) VALUES (?, ?)"),
                {project, item}));
        }
        DatabaseTest::LogCapture log;
        QCOMPARE(::projectItemCount(project), 3);
        QCOMPARE(::projectItemCount(project + 1), 0);
        QCOMPARE(log.count(QtDebugMsg, "query:"), 2);
        QCOMPARE(::projectItemCount(0), -1);
        QCOMPARE(::projectItemCount(-5), -1);
        QCOMPARE(log.count(QtDebugMsg, "query:"), 2);
    }
};

RIZIVE_TEST(LookupTablesTest)
#include "LookupTablesTest.moc"
