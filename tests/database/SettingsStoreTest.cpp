/*
 * Runs a Quarn::SettingsStore through load, setValue, remove, sync and shutdown and compares its
 * answers with the rows a second client reads. A change is visible in the store's cache at once
 * and reaches the table with sync(), so the tests check the cache before a sync and the row after
 * it. Failures come either from listing the user in settings.refused_users or from pointing the
 * "settings" connection at a closed port; the test then undoes that and syncs again to see that
 * the pending change survived. The threaded tests park a thread inside a retry pause with
 * semaphores and watch what the others can still do.
 */
#include "database/settings/SettingsStore.h"

#include "DatabaseTestSupport.h"
#include "RowTestSupport.h"
#include "core/settings/Settings.h"
#include "database/connection/Connection.h"
#include "database/query/Queries.h"
#include "database/settings/SettingData.h"
#include "testing/TestRegistry.h"

#include <QtCore/QAtomicInt>
#include <QtCore/QCoreApplication>
#include <QtCore/QDataStream>
#include <QtCore/QIODevice>
#include <QtCore/QLatin1Char>
#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtCore/QSemaphore>
#include <QtCore/QThread>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtTest/QTest>

// The settings store kept in the schema "settings", against the test MariaDB server. Each test uses a
// user of its own; a second client seeds and reads the rows. Writes of a user listed in
// settings.refused_users fail (testing/sql), which lets a test make the store's writes fail and then
// succeed again.
class SettingsStoreTest : public RowTest::FixtureTest
{
    Q_OBJECT

private:
    // Names given out by newUser(). The size numbers the next name, and cleanupTestCase() deletes
    // the rows of these users, so a name made elsewhere is not cleaned up.
    QStringList m_users;

    // Makes a name without touching the database. The process id separates runs that share the
    // server; the counter separates the data rows of one test function, which have the same
    // function name. With process 4711 and five names given out, removeDeletesTheRow gets
    // "store-4711-removeDeletesTheRow-5".
    QString newUser()
    {
        const QString user = QStringLiteral("store-%1-%2-%3")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QLatin1String(QTest::currentTestFunction()))
                                 .arg(m_users.size());
        m_users.append(user);
        return user;
    }

    // Gives the id of the user and creates the row if it is missing. INSERT IGNORE passes over a
    // name that is already there, so the select finds the id in both cases; -1 means that the
    // insert failed.
    int userId(const QString& user)
    {
        if (!m_db.client().exec(QStringLiteral("INSERT IGNORE INTO settings.users (user) VALUES (?)"), {user}))
            return -1;
        return m_db.client()
            .scalar(QStringLiteral("SELECT user_id FROM settings.users WHERE user = ?"), {user})
            .toInt();
    }

    // Works as userId() does, for key names. Key rows belong to no single user and
    // cleanupTestCase() issues no delete for them, so a later run can meet names that exist
    // already.
    int keyId(const QString& key)
    {
        if (!m_db.client().exec(QStringLiteral("INSERT IGNORE INTO settings.settings_keys (keystring) VALUES (?)"),
                                {key}))
            return -1;
        return m_db.client()
            .scalar(QStringLiteral("SELECT key_id FROM settings.settings_keys WHERE keystring = ?"), {key})
            .toInt();
    }

    // Writes the bytes as they are, past the store, so that a test can plant old or unreadable
    // forms. Seed before load(), which is when the store reads the rows.
    bool seed(const QString& user, const QString& key, const QByteArray& data)
    {
        return m_db.client().exec(QStringLiteral("INSERT INTO settings.settings_values (user_id, key_id, setting_value)"
                                                 " VALUES (?, ?, ?)"),
                                  {userId(user), keyId(key), data});
    }

    // The stored bytes of a user's key; null when there is no row.
    QByteArray stored(const QString& user, const QString& key)
    {
        // Looks the row up by names, not through userId() and keyId(), because those would create
        // the rows whose absence a test may want to see.
        const QList<QList<QVariant>> rows = m_db.client().rows(
            QStringLiteral(
                "SELECT v.setting_value FROM settings.settings_values v"
                " JOIN settings.users u ON u.user_id = v.user_id"
                " JOIN settings.settings_keys k ON k.key_id = v.key_id WHERE u.user = ? AND k.keystring = ?"),
            {user, key});
        return rows.isEmpty() ? QByteArray() : rows.first().first().toByteArray();
    }

    // Points the server connections that threads open from now on at a port where nothing listens, so
    // that their statements wait in retry pauses; the guard gives the test server back. The details are
    // process-wide; this thread's connection stays open on the test server.
    std::shared_ptr<void> unreachableServerForNewThreads()
    {
        Database::Connection* connection = Database::Connection::keepAlive(QStringLiteral("settings"));
        QTcpServer probe;
        // Listening without a port number makes the system pick a free one. The probe closes when
        // this function returns, which leaves a port that refuses connections.
        probe.listen(QHostAddress::LocalHost);
        connection->setPort(probe.serverPort());
        const quint16 port = m_db.address().port;
        // A shared_ptr made with a deleter calls it even for a null pointer, so the port is
        // restored on reset() or when the last copy goes out of scope.
        return std::shared_ptr<void>(nullptr, [connection, port](void*) { connection->setPort(port); });
    }

    // Counts over all keys of the user, which shows both that an update made no second row and
    // that a refused write left nothing.
    int rowCount(const QString& user)
    {
        return m_db.client()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM settings.settings_values v JOIN settings.users u"
                                   " ON u.user_id = v.user_id WHERE u.user = ?"),
                    {user})
            .toInt();
    }

    // Can be repeated in either direction: IGNORE accepts a user already listed, and deleting no
    // row still succeeds. userId() creates the user first if needed.
    bool refuseWrites(const QString& user, bool refuse)
    {
        return refuse ? m_db.client().exec(
                   QStringLiteral("INSERT IGNORE INTO settings.refused_users (user_id) VALUES (?)"), {userId(user)})
                      : m_db.client().exec(QStringLiteral("DELETE FROM settings.refused_users WHERE user_id = ?"),
                                           {userId(user)});
    }

    // Keeps the order of the list, so a comparison with the result also checks the order in which
    // childKeys() answers.
    static QStringList names(const QList<Key>& keys)
    {
        QStringList result;
        for (Key key : keys)
            result.append(key.name());
        return result;
    }

private slots:
    void initTestCase()
    {
        RowTest::FixtureTest::initTestCase();
        if (!m_db.isValid())
            return;
        // Opens this thread's connection while the server details are still right; later tests
        // change the port and rely on this connection being open already.
        QVERIFY(Database::Connection::keepAlive(QStringLiteral("settings"))->openWithRetries());
    }

    void cleanupTestCase()
    {
        if (m_db.isValid()) {
            for (const QString& user : qAsConst(m_users)) {
                // The refusal has to go first: it is found through the name in settings.users, and
                // once that row is deleted the subquery would match nothing.
                m_db.client().exec(QStringLiteral("DELETE FROM settings.refused_users WHERE user_id IN"
                                                  " (SELECT user_id FROM settings.users WHERE user = ?)"),
                                   {user});
                m_db.client().exec(QStringLiteral("DELETE FROM settings.users WHERE user = ?"), {user});
            }
        }
        RowTest::FixtureTest::cleanupTestCase();
    }

    void valuesReachTheDatabase_data()
    {
        QTest::addColumn<QVariant>("value");
        // An empty json stands for a value kept in the binary form, which the test decodes instead
        // of comparing it byte for byte.
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("bool") << QVariant(true) << QByteArray("true");
        QTest::newRow("int") << QVariant(42) << QByteArray("42");
        QTest::newRow("double") << QVariant(2.5) << QByteArray("2.5");
        QTest::newRow("string") << QVariant(QStringLiteral("grüße")) << QByteArray("\"grüße\"");
        QTest::newRow("map") << QVariant(QVariantMap{{"a", 1}, {"b", "two"}}) << QByteArray();
        QTest::newRow("string list") << QVariant(QStringList{"x", "y"}) << QByteArray();
    }
    void valuesReachTheDatabase()
    {
        QFETCH(QVariant, value);
        QFETCH(QByteArray, json);
        const QString user = newUser();
        const QString key = QStringLiteral("test/value");
        Quarn::SettingsStore store;
        store.load(user);
        store.setValue(user, key, value);
        // Nothing has been flushed explicitly yet: the cache has to answer with the value just
        // set.
        QCOMPARE(store.value(user, key), value);

        store.sync();
        const QByteArray bytes = stored(user, key);
        if (json.isEmpty()) {
            // The length 4 is needed because the literal starts with zero bytes. Without it the
            // array would end at the first one and be empty, and startsWith() would accept
            // anything.
            QVERIFY(bytes.startsWith(QByteArray("\0\0\0\x0a", 4)));
            QCOMPARE(settingDataToVariant(bytes), value);
        } else {
            QCOMPARE(bytes, json);
        }

        // A changed value updates the same row.
        store.setValue(user, key, QStringLiteral("changed"));
        store.sync();
        QCOMPARE(stored(user, key), QByteArray("\"changed\""));
        // A second insert in place of an update would give 2 here.
        QCOMPARE(rowCount(user), 1);
        store.shutdown();
    }

    void loadReadsWhatIsStored()
    {
        const QString user = newUser();
        QByteArray oldForm;
        {
            // The old form is a bare QVariant with no header before it. Its first four bytes are
            // the type number of QVariantMap, 00 00 00 08, so it can be told from the current
            // form, which starts with 00 00 00 0a.
            QDataStream stream(&oldForm, QIODevice::WriteOnly);
            stream.setVersion(QDataStream::Qt_4_6);
            stream << QVariant(QVariantMap{{"columns", QStringList{"name", "size"}}});
        }
        QByteArray unknownType;
        {
            QDataStream stream(&unknownType, QIODevice::WriteOnly);
            stream.setVersion(QDataStream::Qt_5_13);
            // QDataStream writes a QString as its length in bytes followed by UTF-16, so "quarn"
            // starts with 5 * 2 = 10, the bytes 00 00 00 0a that the tests look for. The type name
            // at the end is one that QVariant cannot resolve, which makes the value unreadable
            // although its header is in order.
            stream << QStringLiteral("quarn") << qint8(19) << quint32(1024) << quint8(0) << "NoSuchSettingType";
        }
        QVERIFY(seed(user, QStringLiteral("mediabrowser/thumbnail-size"), "160"));
        QVERIFY(seed(user, QStringLiteral("mediabrowser/columns"), oldForm));
        // Shares its first letters with "mediabrowser" but not the group, so it must stay out of
        // that group's child keys.
        QVERIFY(seed(user, QStringLiteral("mediabrowserx/other"), "\"x\""));
        QVERIFY(seed(user, QStringLiteral("player/volume"), variantToSettingData(QString(), QVariantList{1, 2})));
        QVERIFY(seed(user, QStringLiteral("player/broken"), unknownType));

        // Captures from before load(), so that the warnings about the unreadable value are
        // counted.
        DatabaseTest::LogCapture log;
        Quarn::SettingsStore store;
        store.load(user);
        QCOMPARE(store.value(user, QStringLiteral("mediabrowser/thumbnail-size")).toInt(), 160);
        QCOMPARE(store.value(user, QStringLiteral("mediabrowser/columns")),
                 QVariant(QVariantMap{{"columns", QStringList{"name", "size"}}}));
        QCOMPARE(store.value(user, QStringLiteral("player/volume")), QVariant(QVariantList{1, 2}));
        QVERIFY(!store.value(user, QStringLiteral("player/broken")).isValid());
        QVERIFY(!store.value(user, QStringLiteral("player/none")).isValid());
        QCOMPARE(log.count(QtWarningMsg, "dataToQVariant: type NoSuchSettingType unknown to QVariant."), 1);
        QCOMPARE(log.count(QtWarningMsg, "Quarn::Setting: skipping invalid setting value for key: \"player/broken\""),
                 1);

        // The names come back without the group, in the order in which the rows were seeded;
        // sorted by name, "columns" would be first.
        QCOMPARE(names(store.childKeys(QStringLiteral("mediabrowser"))), (QStringList{"thumbnail-size", "columns"}));
        // The unreadable value is skipped as if it had no row, so "broken" is not listed.
        QCOMPARE(names(store.childKeys(QStringLiteral("player"))), QStringList{"volume"});
        // A group matches as a whole part of the name: "media" is only the start of "mediabrowser"
        // and has no children.
        QVERIFY(store.childKeys(QStringLiteral("media")).isEmpty());

        // The first flush writes every loaded value back in the current form.
        store.sync();
        QVERIFY(stored(user, QStringLiteral("mediabrowser/columns")).startsWith(QByteArray("\0\0\0\x0a", 4)));
        QCOMPARE(stored(user, QStringLiteral("mediabrowser/thumbnail-size")), QByteArray("160"));
        store.shutdown();
    }

    void removeDeletesTheRow()
    {
        const QString user = newUser();
        QVERIFY(seed(user, QStringLiteral("test/gone"), "1"));
        QVERIFY(seed(user, QStringLiteral("test/kept"), "2"));
        Quarn::SettingsStore store;
        store.load(user);
        // Loading marks the values as changed. Flushing them first leaves the removal as the one
        // change for the next sync.
        store.sync();
        store.remove(user, QStringLiteral("test/gone"));
        // The removal shows in the cache at once, before the delete has been asked for with
        // sync().
        QVERIFY(!store.value(user, QStringLiteral("test/gone")).isValid());
        QCOMPARE(names(store.childKeys(QStringLiteral("test"))), QStringList{"kept"});
        store.sync();
        QVERIFY(stored(user, QStringLiteral("test/gone")).isNull());
        QCOMPARE(stored(user, QStringLiteral("test/kept")), QByteArray("2"));

        // Set again after the removal: a new row.
        store.setValue(user, QStringLiteral("test/gone"), 3);
        store.sync();
        QCOMPARE(stored(user, QStringLiteral("test/gone")), QByteArray("3"));
        store.shutdown();
    }

    // Names that would change or break a statement if they were pasted into its text. The "%1"
    // would also be taken for a placeholder by QString::arg().
    void keyNamesAreBound_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("quote") << "it's/odd";
        QTest::newRow("statement") << "x' ); DELETE FROM settings.settings_keys; -- ";
        QTest::newRow("backslash and percent") << "a\\b/%1 'c'";
    }
    void keyNamesAreBound()
    {
        QFETCH(QString, key);
        const QString user = newUser();
        // Counted beforehand, because the "statement" key would empty this table if its text were
        // ever executed.
        const int keys = m_db.client().scalar(QStringLiteral("SELECT COUNT(*) FROM settings.settings_keys")).toInt();
        {
            Quarn::SettingsStore store;
            store.load(user);
            store.setValue(user, key, QStringLiteral("kept"));
            store.sync();
            store.shutdown();
        }
        QCOMPARE(stored(user, key), QByteArray("\"kept\""));
        // The key adds a row on a first run and is already there on a repeated one, so the count
        // may grow by one or stay the same, but must not fall.
        QVERIFY(m_db.client().scalar(QStringLiteral("SELECT COUNT(*) FROM settings.settings_keys")).toInt() >= keys);

        // A fresh store has an empty cache, so the name must also survive the way back from the
        // table.
        Quarn::SettingsStore again;
        again.load(user);
        QCOMPARE(again.value(user, key), QVariant(QStringLiteral("kept")));
        again.sync();
        again.shutdown();
    }

    // A value without a row is inserted and one with a row is updated; either kind of failure must
    // leave the entry pending.
    void failedWriteIsWrittenLater_data()
    {
        QTest::addColumn<bool>("existingRow");
        QTest::newRow("insert") << false;
        QTest::newRow("update") << true;
    }
    void failedWriteIsWrittenLater()
    {
        QFETCH(bool, existingRow);
        const QString user = newUser();
        const QString key = QStringLiteral("test/retried");
        if (existingRow)
            QVERIFY(seed(user, key, "\"old\""));
        Quarn::SettingsStore store;
        store.load(user);
        if (existingRow) {
            // Has to run before writes are refused: the loaded value is marked as changed, and
            // this gets it written while writing still works.
            store.sync();
            QCOMPARE(stored(user, key), QByteArray("\"old\""));
        }
        QVERIFY(refuseWrites(user, true));

        DatabaseTest::SleepRecorder sleeps;
        DatabaseTest::LogCapture log;
        store.setValue(user, key, QStringLiteral("new"));
        store.sync();
        QCOMPARE(log.count(QtWarningMsg, "Quarn::Setting: Update error"), 1);
        // A failed write leaves the table as it was: the old bytes for "update", no row for
        // "insert".
        QCOMPARE(stored(user, key), existingRow ? QByteArray("\"old\"") : QByteArray());

        // Still marked changed: the next flush writes the same value without a new setValue.
        QVERIFY(refuseWrites(user, false));
        store.sync();
        QCOMPARE(stored(user, key), QByteArray("\"new\""));
        // Drops the warnings of the refused flush, so that the next count covers shutdown() alone.
        log.clear();
        store.shutdown();
        // Zero shows that the successful retry cleared the mark; an entry still pending would be
        // reported here.
        QCOMPARE(log.count(QtWarningMsg, "did you flush?"), 0);
    }

    // Deletes of a refused user fail as well. The store must remember a removal whose delete
    // failed, although the key is already gone from the cache, and try it again at the next sync.
    void failedDeleteIsDoneLater()
    {
        const QString user = newUser();
        QVERIFY(seed(user, QStringLiteral("test/doomed"), "1"));
        Quarn::SettingsStore store;
        store.load(user);
        store.sync();
        QVERIFY(refuseWrites(user, true));
        DatabaseTest::SleepRecorder sleeps;
        DatabaseTest::LogCapture log;
        store.remove(user, QStringLiteral("test/doomed"));
        store.sync();
        QCOMPARE(stored(user, QStringLiteral("test/doomed")), QByteArray("1"));
        QVERIFY(refuseWrites(user, false));
        store.sync();
        QVERIFY(stored(user, QStringLiteral("test/doomed")).isNull());
        store.shutdown();
    }

    void flushWithoutServerEndsAtTheFirstFailure()
    {
        const QString user = newUser();
        Quarn::SettingsStore store;
        store.load(user);
        // The user's name is part of each key, so these are not keys that another test has put
        // into settings.settings_keys.
        const QStringList keys
            = {QStringLiteral("test/unreached-%1-a").arg(user), QStringLiteral("test/unreached-%1-b").arg(user),
               QStringLiteral("test/unreached-%1-c").arg(user)};
        for (const QString& key : keys)
            store.setValue(user, key, key.right(1));

        Database::Connection* connection = Database::Connection::keepAlive(QStringLiteral("settings"));
        // The details are process-wide: they go back to the test server whatever happens here.
        const quint16 port = m_db.address().port;
        auto restore = qScopeGuard([connection, port] { connection->setPort(port); });
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        // An open connection would go on working whatever the port says, so it is closed before
        // the port changes. The probe keeps its port occupied until the connection points there
        // and is closed last, so nothing answers on it.
        connection->close();
        connection->setPort(probe.serverPort());
        probe.close();
        {
            DatabaseTest::SleepRecorder sleeps;
            DatabaseTest::LogCapture log;
            store.sync();
            // The flush's own open attempt, then one statement waited out its attempts; the other
            // entries were not tried.
            QCOMPARE(log.count(QtWarningMsg, "Error opening database:"), 1 + 6);
            QCOMPARE(sleeps.total(), 155);
        }
        restore.dismiss();
        // The port has to be right before open() is called; the guard would restore it only at the
        // end of the test.
        connection->setPort(port);
        QVERIFY(connection->open());
        // The three entries are still marked as changed, so this sync writes them without another
        // setValue().
        store.sync();
        // The value is the last letter of the key, stored as a JSON string: the key ending in "-a"
        // holds "a" with its quotes.
        for (const QString& key : keys)
            QCOMPARE(stored(user, key), QByteArray("\"") + key.right(1).toUtf8() + '"');
        store.shutdown();
    }

    // A store serves the user it was loaded for. Calls that name someone else neither change nor
    // read the cache and end in a warning.
    void anotherUserIsRefused()
    {
        const QString user = newUser();
        const QString other = newUser();
        Quarn::SettingsStore store;
        store.load(user);
        store.setValue(user, QStringLiteral("test/mine"), 1);
        DatabaseTest::LogCapture log;
        store.setValue(other, QStringLiteral("test/theirs"), 2);
        // The key exists in the cache for the loaded user, so a lookup that ignored the user name
        // would answer 1.
        QVERIFY(!store.value(other, QStringLiteral("test/mine")).isValid());
        QVERIFY(log.count(QtWarningMsg, "refusing") >= 1);
        QVERIFY(!store.value(user, QStringLiteral("test/theirs")).isValid());
        store.sync();
        QCOMPARE(rowCount(user), 1);
        QCOMPARE(rowCount(other), 0);
        store.shutdown();
    }

    void userWithoutIdRunsNoStatements()
    {
        // Longer than the column: the user's row cannot be made.
        const QString user = QString(300, QLatin1Char('u'));
        DatabaseTest::SleepRecorder sleeps;
        DatabaseTest::LogCapture log;
        Quarn::SettingsStore store;
        store.load(user);
        store.setValue(user, QStringLiteral("test/cached"), 5);
        // The cache works without a user id; just the way to the database is closed.
        QCOMPARE(store.value(user, QStringLiteral("test/cached")), QVariant(5));
        store.sync();
        QVERIFY(log.count(QtWarningMsg, "Quarn::SettingsStore: no user id for") >= 2);
        // These two warnings would come from statements run with an unusable id. Their absence
        // shows that the flush stops before it reaches the entries.
        QCOMPARE(log.count(QtWarningMsg, "DatabaseUtil: invalid index"), 0);
        QCOMPARE(log.count(QtWarningMsg, "Quarn::Setting: Update error"), 0);
        log.clear();
        store.shutdown();
        QCOMPARE(log.count(QtWarningMsg, "shutdown: entry was still to be updated: \"test/cached\"  - did you flush?"),
                 1);
    }

    void shutdownReportsWhatWasNotWritten()
    {
        const QString user = newUser();
        QVERIFY(seed(user, QStringLiteral("test/removed"), "1"));
        Quarn::SettingsStore store;
        store.load(user);
        // Clears the mark that loading put on the seeded value, so that what is pending at
        // shutdown comes from the three changes below.
        store.sync();
        store.setValue(user, QStringLiteral("test/a"), 1);
        store.setValue(user, QStringLiteral("test/b"), 2);
        store.remove(user, QStringLiteral("test/removed"));
        DatabaseTest::LogCapture log;
        store.shutdown();
        // One warning for each pending change: two values set and one removal, 3 in all.
        QCOMPARE(log.count(QtWarningMsg, " - did you flush?"), 3);
        // shutdown() reports but does not write: the seeded row is still there and the two new
        // values were not inserted.
        QCOMPARE(rowCount(user), 1);
        // Nothing is served after shutdown.
        QVERIFY(!store.value(user, QStringLiteral("test/a")).isValid());
    }

    void readsDoNotWaitForAFlushInProgress()
    {
        const QString user = newUser();
        Quarn::SettingsStore store;
        store.load(user);
        store.setValue(user, QStringLiteral("test/slow"), 1);
        auto server = unreachableServerForNewThreads();

        // The flushing thread releases parked once it is inside a retry pause and then blocks on
        // release until the test lets it go on.
        QSemaphore parked;
        QSemaphore release;
        DatabaseTest::SleepRecorder sleeps;
        // Turns from 1 to 0 once, so the first pause alone parks the thread; the later ones pass,
        // and the flush can end after a single release.
        QAtomicInt first(1);
        sleeps.setAction([&](int) {
            if (first.testAndSetOrdered(1, 0)) {
                parked.release();
                release.acquire();
            }
        });
        DatabaseTest::LogCapture log;
        // Runs on a new thread because that thread opens its own connection, and so meets the
        // closed port.
        std::unique_ptr<QThread> flusher(QThread::create([&] { store.sync(); }));
        flusher->start();
        QVERIFY(parked.tryAcquire(1, 60000));

        // The flush sleeps between attempts to reach the server; reads and writes of the cache go on.
        QAtomicInt done;
        // The cache is used from a thread of its own, so that a blocked call shows up as a timeout
        // of wait() and does not hang the test.
        std::unique_ptr<QThread> reader(QThread::create([&] {
            store.setValue(user, QStringLiteral("test/other"), 2);
            if (store.value(user, QStringLiteral("test/slow")) == QVariant(1))
                done.storeRelease(1);
        }));
        reader->start();
        // The result is kept and checked later. A failing QVERIFY returns from the function, so
        // the parked thread is released and both threads are waited for first; they use local
        // variables by reference.
        const bool finished = reader->wait(30000);
        release.release();
        QVERIFY(flusher->wait(60000));
        QVERIFY(finished || reader->wait(60000));
        QVERIFY2(finished, "a read waited for the flush's statements");
        QCOMPARE(done.loadAcquire(), 1);

        server.reset();
        // The flush without a server left "test/slow" pending, and "test/other" was set while it
        // ran. Neither may be lost, so one sync with the server back writes both.
        store.sync();
        QCOMPARE(stored(user, QStringLiteral("test/slow")), QByteArray("1"));
        QCOMPARE(stored(user, QStringLiteral("test/other")), QByteArray("2"));
        store.shutdown();
    }

    void shutdownWaitsABoundedTime()
    {
        // The flush thread's first run hangs in a retry pause: the server cannot be reached.
        const QString user = newUser();
        // Must be in place before load() starts, since the flush thread takes the details when it
        // opens its connection.
        auto server = unreachableServerForNewThreads();
        QSemaphore parked;
        QSemaphore release;
        DatabaseTest::SleepRecorder sleeps;
        // Stays set until the test clears it, so a pause parks the thread whichever attempt it
        // belongs to; the test above parks one pause only.
        QAtomicInt holding(1);
        // Becomes null when the QThread object is deleted, which is how the test sees that the
        // thread was cleaned up.
        QPointer<QThread> flushThread;
        sleeps.setAction([&](int) {
            if (holding.loadAcquire()) {
                flushThread = QThread::currentThread();
                parked.release();
                release.acquire();
            }
        });
        DatabaseTest::LogCapture log;
        auto store = std::make_unique<Quarn::SettingsStore>();
        // Instead of 5000 ms: the flush thread stays parked past it whatever its length.
        store->setShutdownWaitMs(300);
        // load() waits for the flush thread's first run, which is parked here, so it needs a
        // thread of its own.
        std::unique_ptr<QThread> loader(QThread::create([&] { store->load(user); }));
        loader->start();
        QVERIFY(parked.tryAcquire(1, 60000));

        store->shutdown();
        // shutdown() came back although the flush thread is still parked, and says so once.
        QCOMPARE(log.count(QtWarningMsg, "SettingUpdateThreadManager - not shutdown"), 1);
        // The waiting load was let go.
        QVERIFY(loader->wait(60000));

        // Cleared before the release; in the other order the thread could reach its next pause,
        // find the flag still set and park again.
        holding.storeRelease(0);
        release.release();
        // The flush thread ends on its own once its attempts to open give up.
        QTRY_VERIFY_WITH_TIMEOUT(log.count(QtWarningMsg, "Failed to open despite 6 retries") >= 1, 60000);
        // Then what it used is freed, not left to the process.
        QTRY_VERIFY_WITH_TIMEOUT(flushThread.isNull(), 60000);
        store.reset();
    }

    void storeServesTheSettingsService()
    {
        const QString user = newUser();
        const Key key = registerSettingsKey("test/service-value");
        // Seeded before the store is installed, so the first value read can only have come from
        // the row.
        QVERIFY(seed(user, key.name(), "\"from the database\""));
        Settings* settings = Settings::instance();
        settings->setUserName(user);
        settings->installStore(Settings::Level::Database, std::make_unique<Quarn::SettingsStore>());
        settings->setCurrentLevel(Settings::Level::Database);
        QCOMPARE(settings->value(key).toString(), QStringLiteral("from the database"));
        settings->setValue(key, QStringLiteral("from the program"));
        // No sync is called here: shutting down the service has to write the pending value,
        // whereas shutdown() of a bare store only reports it.
        settings->shutdown();
        QCOMPARE(stored(user, key.name()), QByteArray("\"from the program\""));
    }
};

RIZIVE_TEST(SettingsStoreTest)
#include "SettingsStoreTest.moc"
