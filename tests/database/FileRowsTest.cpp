/*
 * Stores file records with createFileData and checks the outcome twice: in the tables with plain
 * SQL and through the read functions. RowTest::fileRecord gives a record not yet stored and
 * RowTest::storedFile one that already has its row and asset; creation writes the file id and
 * asset id into the record passed in. Tests that must show that no statement was sent turn on
 * debug logging and count the statements in a LogCapture. Those about lost connections and
 * duplicates hold a SleepRecorder, in which a retry that waits would show up.
 */
#include "database/file/FileRows.h"

#include "RowTestSupport.h"
#include "core/filetype/FileType.h"
#include "database/asset/AssetRows.h"
#include "database/query/DatabaseUtil.h"
#include "testing/TestRegistry.h"

#include <QtTest/QTest>

// File rows against the test MariaDB server: creation by hash (a second file of one hash takes over the
// first's row), placeholders, reading with the asset, relinking, removal and the lookups.
class FileRowsTest : public RowTest::FixtureTest
{
    Q_OBJECT

private:
    // 0 proves that nothing was left behind and 1 that no second row was made for the hash.
    int rowsWithHash(const QByteArray& hash)
    {
        return m_db.count("SELECT COUNT(*) FROM corvanel.files WHERE hash = ?", {hash});
    }

private slots:

    // File and asset refer to each other, and all the references must agree: the asset's type id
    // is the file id, the file row names the asset, and the link table holds the pair.
    void createAndReadBack()
    {
        Quarn::FileData file = RowTest::fileRecord();
        QVERIFY(SQL::FileData::createFileData(file, true));
        QVERIFY(isPositiveID(file.fileID()));
        QVERIFY(isPositiveID(file.assetData().assetID()));
        QCOMPARE(file.assetData().assetType(), int(Quarn::AssetData::TypeFile));
        QCOMPARE(file.assetData().assetTypeID(), file.fileID());
        // The type is stored as its name in lower case.
        QCOMPARE(m_db.scalar("SELECT type FROM corvanel.files WHERE file_id = ?", {file.fileID()}).toString(),
                 FileType::mov().name().toLower());
        QCOMPARE(m_db.scalar("SELECT asset_id FROM corvanel.files WHERE file_id = ?", {file.fileID()}).toInt(),
                 file.assetData().assetID());
        QCOMPARE(m_db.count("SELECT COUNT(*) FROM corvanel.link_files_assets WHERE file_id = ? AND asset_id = ?",
                            {file.fileID(), file.assetData().assetID()}),
                 1);

        const Quarn::FileData read = SQL::FileData::getFileData(file.fileID(), true);
        QCOMPARE(read.fileID(), file.fileID());
        QCOMPARE(read.hash(), file.hash());
        QCOMPARE(read.owner(), file.owner());
        QCOMPARE(read.type(), FileType::mov());
        QCOMPARE(read.fileSize(), file.fileSize());
        QCOMPARE(read.created(), file.created());
        // Equal moments in different specs compare equal, so the line above does not prove that
        // the time came back as UTC.
        QCOMPARE(read.created().timeSpec(), Qt::UTC);
        QCOMPARE(read.modified(), file.modified());
        QVERIFY(!read.isPlaceholder());
        QCOMPARE(read.assetData().assetID(), file.assetData().assetID());
        QCOMPARE(read.assetData().assetTypeID(), file.fileID());
        // Reading fills the fields but must not mark them as set, neither in the file nor in its
        // asset.
        QVERIFY(!read.hasSetFields());
        QVERIFY(!read.assetData().hasSetFields());

        // The record holds the hash as versioned text, while the lookup takes a Hash, hence the
        // conversion.
        QCOMPARE(SQL::FileData::fileIDForHash(Quarn::Hash::fromVersionedString(file.hash())), file.fileID());
        QCOMPARE(SQL::FileData::fileIDsForAsset(file.assetData().assetID()), QList<int>{file.fileID()});
        QCOMPARE(SQL::FileData::fileIDForAsset(file.assetData().assetID()), file.fileID());
        // An asset without a file gives -1, not 0.
        QCOMPARE(SQL::FileData::fileIDForAsset(999999999), -1);
    }

    // A placeholder has no hash of its own. Since files are told apart by hash, each one gets a
    // generated text; with an equal one the second placeholder would take over the first's row.
    void placeholdersGetAHashOfTheirOwn()
    {
        Quarn::FileData first;
        first.setPlaceholder(true);
        // Copied before the first is stored, so that the second carries no id into its creation.
        Quarn::FileData second = first;
        QVERIFY(SQL::FileData::createFileData(first, true));
        QVERIFY(SQL::FileData::createFileData(second, true));
        QVERIFY(first.fileID() != second.fileID());
        const QByteArray stored
            = m_db.scalar("SELECT hash FROM corvanel.files WHERE file_id = ?", {first.fileID()}).toByteArray();
        // The prefix has 12 characters, which leaves 36 for the part that differs.
        QCOMPARE(stored.size(), 48);
        QVERIFY(stored.startsWith("placeholder_"));
        const Quarn::FileData read = SQL::FileData::getFileData(first.fileID(), true);
        // The generated text stays inside the database: a read reports the placeholder flag and an
        // empty hash.
        QVERIFY(read.isPlaceholder());
        QVERIFY(read.hash().isEmpty());
    }

    // An empty hash is refused up front unless the record is a placeholder. The file id stays -1
    // and a warning tells why.
    void fileWithoutHashIsRefusedWithoutAStatement()
    {
        Quarn::FileData file = RowTest::fileRecord();
        file.setHash(QByteArray());
        DatabaseTest::LogCapture log;
        DatabaseUtil::setDebugQueries(true);
        QVERIFY(!SQL::FileData::createFileData(file, true));
        QCOMPARE(RowTest::statementCount(log), 0);
        QCOMPARE(file.fileID(), -1);
        QCOMPARE(log.warnings(),
                 QStringList{"SQL::FileData::createFileData - attempting to create file without hash information"});
    }

    // The new record differs from the stored one but shares its hash. Creation succeeds by
    // adopting the ids of the existing file and asset, so the caller cannot tell from the result
    // that no row was added.
    void sameHashTakesOverTheExistingRowAndAsset()
    {
        const Quarn::FileData existing = RowTest::storedFile();
        Quarn::FileData again = RowTest::fileRecord();
        again.setHash(existing.hash());
        // Has to exist before the creation, or the wait of a retry would be slept and not
        // recorded.
        DatabaseTest::SleepRecorder sleeps;
        QVERIFY(SQL::FileData::createFileData(again, true));
        QCOMPARE(again.fileID(), existing.fileID());
        QCOMPARE(again.assetData().assetID(), existing.assetData().assetID());
        QCOMPARE(again.assetData().assetTypeID(), existing.fileID());
        QCOMPARE(rowsWithHash(existing.hash()), 1);
        QCOMPARE(m_db.count("SELECT COUNT(*) FROM corvanel.files WHERE asset_id = ?", {existing.assetData().assetID()}),
                 1);
        // A duplicate key is the statement's own failure: it is not retried.
        QVERIFY(sleeps.sleeps().isEmpty());
    }

    // With false as second argument no asset is made. The result is then false although the row
    // exists and the record has its id, so a false result does not mean that nothing was stored.
    void withoutAssetTheRowStaysButTheResultIsFalse()
    {
        Quarn::FileData file = RowTest::fileRecord();
        QVERIFY(!SQL::FileData::createFileData(file, false));
        QVERIFY(isPositiveID(file.fileID()));
        QCOMPARE(rowsWithHash(file.hash()), 1);
        QVERIFY(m_db.scalar("SELECT asset_id FROM corvanel.files WHERE file_id = ?", {file.fileID()}).isNull());
        QCOMPARE(SQL::FileData::getFileData(file.fileID(), false).assetData().assetID(), -1);
    }

    // The number says which server reply gets lost during the creation, so the connection breaks
    // at the file row or at steps after it.
    void lostConnectionStoresNothing_data()
    {
        QTest::addColumn<int>("lostReply");
        QTest::newRow("the file row") << 2;
        QTest::newRow("a step after it") << 3;
        QTest::newRow("a later step") << 5;
    }
    void lostConnectionStoresNothing()
    {
        QFETCH(int, lostReply);
        Quarn::FileData file = RowTest::fileRecord();
        DatabaseTest::SleepRecorder sleeps;
        DatabaseTest::LogCapture log;
        // Starts as true, so that a false afterwards must come from the call itself.
        bool created = true;
        QCOMPARE(m_db.withLostReply(lostReply, [&] { created = SQL::FileData::createFileData(file, true); }), 1);
        QVERIFY(!created);
        // Holds for the later steps too, where the file row had already been sent: the steps are
        // kept together or not at all.
        QCOMPARE(rowsWithHash(file.hash()), 0);
        QVERIFY(sleeps.sleeps().isEmpty());
    }

    void hashesAreBoundNotWrittenIntoTheStatement()
    {
        // Only versioned digests are valid hashes, but the stored text reaches the statement as a value
        // whatever it holds.
        Quarn::FileData file = RowTest::fileRecord();
        // The quotes would end a string literal if the text were pasted into the statement. The
        // unique part keeps the hash from matching a row of an earlier run, which would be taken
        // over instead of created.
        const QByteArray hostile = "1:' OR '1'='1 " + RowTest::unique(QStringLiteral("h")).toLatin1();
        file.setHash(hostile);
        QVERIFY(SQL::FileData::createFileData(file, true));
        QCOMPARE(m_db.scalar("SELECT hash FROM corvanel.files WHERE file_id = ?", {file.fileID()}).toByteArray(),
                 hostile);
        DatabaseTest::LogCapture log;
        DatabaseUtil::setDebugQueries(true);
        // A freshly made hash that no file has, so the lookup runs its statement and finds
        // nothing.
        const Quarn::Hash valid(1, RowTest::newHash());
        QCOMPARE(SQL::FileData::fileIDForHash(valid), -1);
        QCOMPARE(RowTest::statementCount(log), 1);
        // The log puts the statement in double quotes, so the quote after the question mark shows
        // that the statement ends with the placeholder.
        QVERIFY2(RowTest::statements(log).first().contains("WHERE hash = ?\""),
                 qPrintable(RowTest::statements(log).first()));
        // A null hash is answered without asking the server; the count stays at 1.
        QCOMPARE(SQL::FileData::fileIDForHash(Quarn::Hash()), -1);
        QCOMPARE(RowTest::statementCount(log), 1);
    }

    // Ids of 0 and below are answered without a statement. A positive unknown id does reach the
    // server, and both cases return a record with file id -1.
    void readsThatFindNothing()
    {
        DatabaseTest::LogCapture log;
        DatabaseUtil::setDebugQueries(true);
        QCOMPARE(SQL::FileData::getFileData(0, true).fileID(), -1);
        QCOMPARE(SQL::FileData::getFileData(-5, true).fileID(), -1);
        QCOMPARE(RowTest::statementCount(log), 0);
        QCOMPARE(SQL::FileData::getFileData(999999999, true).fileID(), -1);
        // On a list, contains looks for an equal element, so this is the complete message.
        QVERIFY(log.debugs().contains("SQL::FileData::getFileData: no file with id 999999999"));
    }

    // The empty type is written straight into the table, and reading it back gives the null type
    // while the rest of the read goes on.
    void emptyTypeLeavesTheNullType()
    {
        const Quarn::FileData file = RowTest::storedFile();
        QVERIFY(m_db.exec("UPDATE corvanel.files SET type = '' WHERE file_id = ?", {file.fileID()}));
        QVERIFY(SQL::FileData::getFileData(file.fileID(), false).type().isNull());
    }

    void relinkAndRemove()
    {
        const Quarn::FileData file = RowTest::storedFile();
        const Quarn::FileData other = RowTest::storedFile();
        QVERIFY(SQL::File::linkToAsset(file.fileID(), other.assetData().assetID()));
        QVERIFY(SQL::File::linkToAsset(file.fileID(), other.assetData().assetID())); // unchanged is fine
        // count returns the first value of the result as a number, which here is the asset id
        // itself.
        QCOMPARE(m_db.count("SELECT asset_id FROM corvanel.files WHERE file_id = ?", {file.fileID()}),
                 other.assetData().assetID());
        DatabaseTest::LogCapture log;
        // One bad id of the two is enough for a refusal, and each call leaves one warning.
        QVERIFY(!SQL::File::linkToAsset(0, other.assetData().assetID()));
        QVERIFY(!SQL::File::linkToAsset(file.fileID(), 0));
        QCOMPARE(log.count(QtWarningMsg, "SQL::File::linkToAsset: invalid ids supplied"), 2);

        // The local record still names its first asset although the row now points to the other.
        // That first asset is the one deleted.
        QVERIFY(SQL::FileData::deleteFileAsset(file));
        QCOMPARE(m_db.count("SELECT COUNT(*) FROM corvanel.assets WHERE asset_id = ?", {file.assetData().assetID()}),
                 0);

        // Statements are counted from here on, so earlier messages are cleared away first.
        DatabaseUtil::setDebugQueries(true);
        log.clear();
        QVERIFY(!SQL::removeFromDatabase(-1));
        QCOMPARE(RowTest::statementCount(log), 0);
        // Unlike -1, an id of 0 is let through: it sends its statement and reports success without
        // a file of that id being needed.
        QVERIFY(SQL::removeFromDatabase(0));
        QCOMPARE(RowTest::statementCount(log), 1);
        QVERIFY(SQL::removeFromDatabase(file.fileID()));
        QCOMPARE(rowsWithHash(file.hash()), 0);
    }

    // A field number without a column gives an empty name and a null value, and the asset id is
    // refused when read as a file field. Each of the three calls leaves one warning.
    void unknownFieldsAreRefused()
    {
        Quarn::FileData file;
        DatabaseTest::LogCapture log;
        QVERIFY(SQL::FileData::databaseFieldName(8).isEmpty());
        QVERIFY(SQL::FileData::toDBValue(8, file).isNull());
        QVERIFY(!SQL::FileData::fromDBValue(5, Quarn::FileData::FieldAssetID, file));
        QCOMPARE(log.warnings().size(), 3);
    }
};

RIZIVE_TEST(FileRowsTest)
#include "FileRowsTest.moc"
