#include "testing/cluster/KeptRows.h"

#include "testing/TestRegistry.h"
#include "testing/peers/PeerDatabase.h"
#include "testing/peers/Peers.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtTest/QTest>

// The rows added to the cluster's tables after its demo was installed come back, under their ids and with
// their values (bytes, times, nulls), on a fresh install of the same demo, and only there: a file kept over
// another demo, a table or column the tables do not have, are passed over. Each case works in schemas of
// its own, beside what other tests write.
class KeptRowsTest : public QObject
{
    Q_OBJECT

private:
    Testing::PeerAddress m_database;
    QTemporaryDir m_folder;
    QStringList m_schemas;

    bool run(const QString& sql, const QVariantList& values = {}) const
    {
        Testing::PeerDatabase peer(m_database);
        QSqlQuery query(peer.db());
        query.prepare(sql);
        for (const QVariant& value : values)
            query.addBindValue(value);
        if (query.exec())
            return true;
        qWarning().noquote() << sql << query.lastError().text();
        return false;
    }

    QList<QVariantList> rows(const QString& sql) const
    {
        Testing::PeerDatabase peer(m_database);
        QSqlQuery query(peer.db());
        QList<QVariantList> found;
        if (!query.exec(sql))
            return found;
        while (query.next()) {
            QVariantList row;
            for (int i = 0; i < 4; ++i)
                row.append(query.value(i));
            found.append(row);
        }
        return found;
    }

    // The schemas of a fresh demo: a table of media keyed by an id with a few rows installed, a table of
    // custom values keyed by the media's id with none, a table without an integer key, and a table
    // without a key that places the media in spaces.
    bool installDemo()
    {
        const QString media = m_schemas.at(0);
        const QString custom = m_schemas.at(1);
        for (const QString& schema : m_schemas) {
            if (!run(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(schema))
                || !run(QStringLiteral("CREATE DATABASE `%1`").arg(schema)))
                return false;
        }
        return run(QStringLiteral("CREATE TABLE `%1`.files (file_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, "
                                  "hash VARBINARY(64) NOT NULL, modified DATETIME NULL, name TEXT NULL)")
                       .arg(media))
            && run(QStringLiteral("CREATE TABLE `%1`.names (name VARCHAR(32) NOT NULL PRIMARY KEY)").arg(media))
            && run(QStringLiteral("CREATE TABLE `%1`.values_of_files (file_id INT NOT NULL PRIMARY KEY, "
                                  "field_1 DOUBLE NULL)")
                       .arg(custom))
            && run(QStringLiteral("INSERT INTO `%1`.files (hash, name) VALUES ('demo-1', 'one'), ('demo-2', 'two')")
                       .arg(media))
            && run(QStringLiteral("INSERT INTO `%1`.names (name) VALUES ('demo')").arg(media))
            && run(QStringLiteral("CREATE TABLE `%1`.places (file_id INT NOT NULL, space_id INT NOT NULL, "
                                  "KEY places_file (file_id))")
                       .arg(media))
            && run(QStringLiteral("INSERT INTO `%1`.places (file_id, space_id) VALUES (1, 1)").arg(media));
    }

    // What the demo's user added: two files and a custom value.
    bool addRows() const
    {
        const QString media = m_schemas.at(0);
        return run(QStringLiteral("INSERT INTO `%1`.files (hash, modified, name) VALUES (?, ?, NULL), (?, NULL, ?)")
                       .arg(media),
                   {QByteArray("\x00\xff card", 7), QStringLiteral("2026-03-02 09:30:00"), QByteArray("card-2"),
                    QStringLiteral("Grüße")})
            && run(QStringLiteral("INSERT INTO `%1`.values_of_files (file_id, field_1) VALUES (3, 2.5)")
                       .arg(m_schemas.at(1)))
            && run(QStringLiteral("INSERT INTO `%1`.names (name) VALUES ('not kept')").arg(media))
            && run(QStringLiteral("INSERT INTO `%1`.places (file_id, space_id) VALUES (3, 1), (2, 5)").arg(media));
    }

    QString placesQuery() const
    {
        return QStringLiteral("SELECT file_id, space_id, 0, 0 FROM `%1`.places ORDER BY file_id, space_id")
            .arg(m_schemas.at(0));
    }

    QString filesQuery() const
    {
        return QStringLiteral("SELECT file_id, hash, modified, name FROM `%1`.files ORDER BY file_id")
            .arg(m_schemas.at(0));
    }

private slots:
    void initTestCase()
    {
        m_database = Testing::Peers::mysql();
        if (!m_database.isValid())
            return;
        const QString tag = QString::number(QCoreApplication::applicationPid());
        m_schemas = QStringList{QStringLiteral("kept_media_") + tag, QStringLiteral("kept_custom_") + tag};
    }

    void cleanupTestCase()
    {
        if (m_database.isValid()) {
            for (const QString& schema : qAsConst(m_schemas))
                run(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(schema));
        }
    }

    void addedRowsComeBackOnAFreshDemo()
    {
        if (!m_database.isValid())
            return;
        QVERIFY(installDemo());
        QString error;
        const Testing::KeptRows::Marks marks = Testing::KeptRows::marks(m_database, m_schemas, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The table keyed by a name has no mark; the places name the files' counted key.
        QCOMPARE(marks.size(), 3);
        QCOMPARE(marks.last().links, (QList<QPair<QString, qint64>>{{QStringLiteral("file_id"), 2}}));
        QVERIFY(addRows());
        const QList<QVariantList> added = rows(filesQuery());
        QCOMPARE(added.size(), 4);
        const QString path = m_folder.filePath(QStringLiteral("fresh.jsonl"));
        QVERIFY(Testing::KeptRows::write(path, Testing::KeptRows::rowsPast(m_database, marks, &error), &error));
        QVERIFY2(error.isEmpty(), qPrintable(error));

        QVERIFY(installDemo());
        const Testing::KeptRows::Marks fresh = Testing::KeptRows::marks(m_database, m_schemas, &error);
        QVERIFY(Testing::KeptRows::load(path, m_database, fresh, &error));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QList<QVariantList> back = rows(filesQuery());
        QCOMPARE(back.size(), 4);
        for (int row = 2; row < 4; ++row) {
            QCOMPARE(back.at(row).at(0), added.at(row).at(0));
            QCOMPARE(back.at(row).at(1).toByteArray(), added.at(row).at(1).toByteArray());
            QCOMPARE(back.at(row).at(2).toDateTime(), added.at(row).at(2).toDateTime());
            QCOMPARE(back.at(row).at(3).isNull(), added.at(row).at(3).isNull());
            QCOMPARE(back.at(row).at(3).toString(), added.at(row).at(3).toString());
        }
        QCOMPARE(rows(QStringLiteral("SELECT file_id, field_1, 0, 0 FROM `%1`.values_of_files").arg(m_schemas.at(1))),
                 (QList<QVariantList>{{3, 2.5, 0, 0}}));
        // The place of an added file comes back; a new place of a demo file names no added row.
        QCOMPARE(rows(placesQuery()), (QList<QVariantList>{{1, 1, 0, 0}, {3, 1, 0, 0}}));
        // A new row follows the kept ones.
        QVERIFY(run(QStringLiteral("INSERT INTO `%1`.files (hash) VALUES ('after')").arg(m_schemas.at(0))));
        QCOMPARE(rows(filesQuery()).last().at(0).toInt(), 5);
        // Kept again, they are the marks, the three files past them, the custom value and the place.
        QCOMPARE(Testing::KeptRows::rowsPast(m_database, fresh, &error).count('\n'), 6);
    }

    // A replay of older requests after the rows came back may change an added row (the journal holds an
    // edit that a later write of the server's own outdid): a second load that overwrites sets it back to
    // its kept values, and adds nothing twice.
    void overwritingLoadSetsAddedRowsBack()
    {
        if (!m_database.isValid())
            return;
        QVERIFY(installDemo());
        QString error;
        const Testing::KeptRows::Marks marks = Testing::KeptRows::marks(m_database, m_schemas, &error);
        QVERIFY(addRows());
        const QList<QVariantList> added = rows(filesQuery());
        const QString path = m_folder.filePath(QStringLiteral("overwrite.jsonl"));
        QVERIFY(Testing::KeptRows::write(path, Testing::KeptRows::rowsPast(m_database, marks, &error), &error));

        QVERIFY(installDemo());
        const Testing::KeptRows::Marks fresh = Testing::KeptRows::marks(m_database, m_schemas, &error);
        QVERIFY(Testing::KeptRows::load(path, m_database, fresh, &error));
        const QString media = m_schemas.at(0);
        QVERIFY(run(QStringLiteral("UPDATE `%1`.files SET name = 'replayed' WHERE file_id = 3").arg(media)));
        QVERIFY(
            run(QStringLiteral("UPDATE `%1`.values_of_files SET field_1 = 9 WHERE file_id = 3").arg(m_schemas.at(1))));
        QVERIFY(Testing::KeptRows::load(path, m_database, fresh, &error, Testing::KeptRows::Mode::Overwrite));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QList<QVariantList> back = rows(filesQuery());
        QCOMPARE(back.size(), added.size());
        QCOMPARE(back.at(2).at(3).toString(), added.at(2).at(3).toString());
        QCOMPARE(rows(QStringLiteral("SELECT file_id, field_1, 0, 0 FROM `%1`.values_of_files").arg(m_schemas.at(1))),
                 (QList<QVariantList>{{3, 2.5, 0, 0}}));
        // The place is not added twice.
        QCOMPARE(rows(placesQuery()), (QList<QVariantList>{{1, 1, 0, 0}, {3, 1, 0, 0}}));
    }

    // A demo row removed since (a deleted demo clip's), and a demo place removed with it, are kept as
    // removed: a fresh demo keeps them while the replay that follows the first load may need them, and
    // the overwriting load takes them away again.
    void removedDemoRowsGoAgain()
    {
        if (!m_database.isValid())
            return;
        QVERIFY(installDemo());
        QString error;
        const Testing::KeptRows::Marks marks = Testing::KeptRows::marks(m_database, m_schemas, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(addRows());
        const QString media = m_schemas.at(0);
        QVERIFY(run(QStringLiteral("DELETE FROM `%1`.files WHERE file_id = 1").arg(media)));
        QVERIFY(run(QStringLiteral("DELETE FROM `%1`.places WHERE file_id = 1").arg(media)));
        const QList<QVariantList> kept = rows(filesQuery());
        const QString path = m_folder.filePath(QStringLiteral("removed.jsonl"));
        QVERIFY(Testing::KeptRows::write(path, Testing::KeptRows::rowsPast(m_database, marks, &error), &error));
        QVERIFY2(error.isEmpty(), qPrintable(error));

        QVERIFY(installDemo());
        const Testing::KeptRows::Marks fresh = Testing::KeptRows::marks(m_database, m_schemas, &error);
        QVERIFY(Testing::KeptRows::fits(path, fresh));
        QVERIFY(Testing::KeptRows::load(path, m_database, fresh, &error));
        QCOMPARE(rows(filesQuery()).size(), 4);
        QVERIFY(Testing::KeptRows::load(path, m_database, fresh, &error, Testing::KeptRows::Mode::Overwrite));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(rows(filesQuery()).size(), kept.size());
        QCOMPARE(rows(filesQuery()).constFirst().at(0).toInt(), 2);
        QCOMPARE(rows(placesQuery()), (QList<QVariantList>{{3, 1, 0, 0}}));
        // A second overwriting load finds them gone already.
        QVERIFY(Testing::KeptRows::load(path, m_database, fresh, &error, Testing::KeptRows::Mode::Overwrite));
        QCOMPARE(rows(filesQuery()).size(), kept.size());
    }

    // Rows kept over other marks would take ids the fresh demo gave its own rows: nothing is added. Lines
    // that name what the tables do not have are passed over, the rest added.
    void rowsThatDoNotFitArePassedOver_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("files");
        QTest::newRow("kept over another demo") << QByteArray() << 2;
        QTest::newRow("a table of another schema") << QByteArray(R"({"table":"mysql.user","row":{"User":"x"}})") << 3;
        QTest::newRow("a column the table has not")
            << QByteArray(R"({"table":"@media.files","row":{"file_id":9,"hash":"x","owner`":"y"}})") << 3;
        QTest::newRow("no row") << QByteArray("not json") << 3;
    }

    void rowsThatDoNotFitArePassedOver()
    {
        if (!m_database.isValid())
            return;
        QFETCH(QByteArray, line);
        QFETCH(int, files);
        QVERIFY(installDemo());
        QString error;
        const Testing::KeptRows::Marks marks = Testing::KeptRows::marks(m_database, m_schemas, &error);
        QVERIFY(run(QStringLiteral("INSERT INTO `%1`.files (hash) VALUES ('card')").arg(m_schemas.at(0))));
        QByteArray text = Testing::KeptRows::rowsPast(m_database, marks, &error);
        if (line.isEmpty()) {
            // The demo this was kept over had one row more.
            text.replace(QByteArray(".files\":2"), QByteArray(".files\":3"));
        } else {
            text += line.replace("@media", m_schemas.at(0).toLatin1()) + '\n';
        }
        const QString path = m_folder.filePath(QStringLiteral("damaged.jsonl"));
        QVERIFY(Testing::KeptRows::write(path, text, &error));
        QVERIFY(installDemo());
        const Testing::KeptRows::Marks fresh = Testing::KeptRows::marks(m_database, m_schemas, &error);
        QCOMPARE(Testing::KeptRows::fits(path, fresh), !line.isEmpty());
        if (line.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("were kept over another demo")));
        else
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("that is no row of the tables")));
        QVERIFY(Testing::KeptRows::load(path, m_database, fresh, &error));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(rows(filesQuery()).size(), files);
    }

    void missingFileKeepsNothing()
    {
        if (!m_database.isValid())
            return;
        QVERIFY(installDemo());
        QString error;
        const Testing::KeptRows::Marks marks = Testing::KeptRows::marks(m_database, m_schemas, &error);
        QVERIFY(Testing::KeptRows::load(m_folder.filePath(QStringLiteral("none.jsonl")), m_database, marks, &error));
        QCOMPARE(rows(filesQuery()).size(), 2);
    }
};

RIZIVE_TEST(KeptRowsTest)
#include "KeptRowsTest.moc"
