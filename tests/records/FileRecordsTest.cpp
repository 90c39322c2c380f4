/*
 * Checks the records that describe a file and where it can be found: online, gone, archived,
 * backed up or on the local disk. The first tests take the parts alone: the file record with its
 * nested asset, a location with its path rules, and a backup that derives the name of its media
 * space from a tag or a path. The later ones put those parts into a combined record, which
 * computes status flags, a status text, a path and a display name from them. Round trips through
 * JSON close the larger tests, several of them through real JSON text so that values have to
 * survive without their C++ types.
 */
#include "RecordTestHelpers.h"
#include "records/file/FileLocationData.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QMap>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTime>
#include <QtCore/QUuid>
#include <QtTest/QTest>

namespace FileRecordsTestData {

// Shortens the constructor for the tests: the uuid is left null, and the archive flag and the user
// move to the end because most locations need neither. Note that the constructor takes them in
// another order.
Quarn::LocationData location(int fileID, int locationID, const QString& space, const QString& path,
                             bool archive = false, const QString& user = QString())
{
    return Quarn::LocationData(fileID, locationID, archive, space, QUuid(), user, path);
}

} // namespace FileRecordsTestData

class FileRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    void fileForms()
    {
        Quarn::FileData file;
        QCOMPARE(file.fileID(), -1);
        QVERIFY(file.type().isNull());
        file.setFileID(31);
        file.setCreated(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC));
        file.setOwner(QStringLiteral("ed"));
        file.setType(FileType::mov());
        file.setFileSize(-5);
        // A negative size is stored as 0. The size set next is too large for 32 bits, so a
        // narrowing on the way to JSON or back would be noticed.
        QCOMPARE(file.fileSize(), qint64(0));
        file.setFileSize(Q_INT64_C(5000000000));
        file.setHash(QByteArrayLiteral("1:0123456789abcdef0123456789abcdef"));
        file.assetData().setAsFile(31);
        // Six setters with a value of the file's own were called, but five numbers are marked; the
        // changes-only form below still has six keys, file_id among them. Filling in the nested
        // asset adds no number here.
        QCOMPARE(file.setFields(), (QSet<int>{0, 2, 3, 4, 5}));
        // In the full form dates and ids that were not set are written as null, not left out, and
        // the nested asset appears with all its keys.
        QCOMPARE(
            RecordTest::normalised(file.toJSON(0)),
            RecordTest::normalisedText(
                "{\"asset\":{\"asset_id\":null,\"asset_type\":1,\"asset_type_id\":31,\"asset_version\":null,"
                "\"comment\":\"\",\"last_modified\":null,\"nle_id\":null,\"revision\":null,\"thumbnail\":\"\","
                "\"uuid\":null,\"vendor_data\":[],\"version_collection_uuid\":null,\"version_creation_time\":null},"
                "\"created\":\"2020-01-02T03:04:05Z\",\"file_id\":31,\"filesize\":5000000000,"
                "\"hash\":\"1:0123456789abcdef0123456789abcdef\",\"is_placeholder\":false,\"modified\":null,"
                "\"owner\":\"ed\",\"type\":\"mov\"}"));
        // The asset is absent here even though setAsFile() was called on it.
        QCOMPARE(RecordTest::normalised(file.toJSON(Quarn::SystemData::ChangesOnly)),
                 RecordTest::normalisedText(
                     "{\"created\":\"2020-01-02T03:04:05Z\",\"file_id\":31,\"filesize\":5000000000,"
                     "\"hash\":\"1:0123456789abcdef0123456789abcdef\",\"owner\":\"ed\",\"type\":\"mov\"}"));

        Quarn::FileData read;
        QVERIFY(read.fromJSON(jsonToVariant(variantToJson(file.toJSON(0)))));
        QCOMPARE(read, file);
        QCOMPARE(read.type(), FileType::mov());
        QCOMPARE(read.assetData().assetTypeID(), 31);
        // Clearing the record also has to clear the asset inside it, or that would still report
        // changes.
        read.clearSetFields();
        QVERIFY(!read.hasSetFields());
        QVERIFY(!read.assetData().hasSetFields());
    }

    void locationPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("pathForOther");
        QTest::newRow("plain") << "a/b/c.mov"
                               << ""
                               << "c.mov"
                               << "a/b/"
                               << "a/b/c.mov";
        QTest::newRow("no folder") << "c.mov"
                                   << ""
                                   << "c.mov"
                                   << ""
                                   << "c.mov";
        // A numbered Avid folder is named differently for users other than its owner: what ann has
        // as "1" is "ann_1" for bob. The quicktime and media rows show that other folders keep
        // their path, whoever asks.
        QTest::newRow("avid folder of another owner") << "Avid MediaFiles/MXF/1/x.mxf"
                                                      << "ann"
                                                      << "x.mxf"
                                                      << "Avid MediaFiles/MXF/1/"
                                                      << "Avid MediaFiles/MXF/ann_1/x.mxf";
        QTest::newRow("quicktime folder") << "quicktime/x.mov"
                                          << "ann"
                                          << "x.mov"
                                          << "quicktime/"
                                          << "quicktime/x.mov";
        QTest::newRow("other folder of another owner") << "media/x.mov"
                                                       << "ann"
                                                       << "x.mov"
                                                       << "media/"
                                                       << "media/x.mov";
    }
    void locationPaths()
    {
        QFETCH(QString, path);
        QFETCH(QString, owner);
        QFETCH(QString, name);
        QFETCH(QString, directory);
        QFETCH(QString, pathForOther);
        const Quarn::LocationData location = FileRecordsTestData::location(1, 2, "space", path, false, owner);
        QCOMPARE(location.userFileName(), name);
        QCOMPARE(location.userDirectory(), directory);
        QCOMPARE(location.userPathFor(QStringLiteral("bob")), pathForOther);
        // The owner gets the stored path unchanged, in the Avid row too.
        QCOMPARE(location.userPathFor(owner), path);
        // The directory is everything up to and including the last slash. For "c.mov" there is
        // none, so lastIndexOf() gives -1 and left(0) gives the empty directory.
        QCOMPARE(location.userDirectoryFor(QStringLiteral("bob")),
                 pathForOther.left(pathForOther.lastIndexOf('/') + 1));
    }

    void locationOfADirectoryWarns()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^splitPath used on a directory")));
        // A path that ends in a slash has no file name. It is still returned as its own directory,
        // together with the warning.
        QCOMPARE(FileRecordsTestData::location(1, 2, "s", "a/b/").userDirectory(), QStringLiteral("a/b/"));
    }

    void locationChoiceAndGroups()
    {
        const QList<Quarn::LocationData> list{FileRecordsTestData::location(5, 1, "alpha", "x"),
                                              FileRecordsTestData::location(3, 2, "beta", "y"),
                                              FileRecordsTestData::location(5, 3, "beta", "z")};
        // A named space takes the first match in the list, so "beta" gives location 2 and not 3.
        // An empty name accepts the first location, and an unknown one gives an invalid location
        // and a warning.
        QCOMPARE(Quarn::LocationData(QStringLiteral("beta"), QUuid(), list).mediaSpaceLocationID(), 2);
        QCOMPARE(Quarn::LocationData(QString(), QUuid(), list).mediaSpaceLocationID(), 1);
        QTest::ignoreMessage(QtWarningMsg, "no locations for file in media space: \"gamma\"");
        const Quarn::LocationData none(QStringLiteral("gamma"), QUuid(), list);
        QVERIFY(!none.isValid());
        QCOMPARE(none.fileID(), -1);

        const QMap<int, QList<Quarn::LocationData>> groups = Quarn::LocationData::groupByFile(list);
        // The map sorts the files by id, while each file keeps the list's order: file 5 has "x"
        // and then "z", with file 3 between them in the input.
        QCOMPARE(groups.keys(), (QList<int>{3, 5}));
        QCOMPARE(groups.value(5).at(1).userPath(), QStringLiteral("z"));

        Quarn::LocationData read;
        QVERIFY(read.fromJSON(jsonToVariant(variantToJson(list.at(1).toJSON(0)))));
        QCOMPARE(read, list.at(1));
    }

    void backupMediaSpaces_data()
    {
        QTest::addColumn<QVariant>("type");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("parsedType");
        QTest::addColumn<QString>("space");
        // A disk tag is split at its dashes; the first three parts and the last one are dropped
        // and the rest is joined again. That keeps dashes within the name: "news-room" survives,
        // and an empty part gives "-x".
        QTest::newRow("disk") << QVariant("disk") << "a-b-c-news-room-9"
                              << "" << 1 << "news-room";
        QTest::newRow("disk with empty part") << QVariant("disk") << "a-b-c--x-9"
                                              << "" << 1 << "-x";
        // Four parts are used up by the three in front and the one at the end, so nothing is left
        // for a name.
        QTest::newRow("disk tag too short") << QVariant("disk") << "a-b-c-9"
                                            << "" << 1 << "";
        // On tape the name comes from a folder in the path, without the underscore and number at
        // its end: "Sports_1" gives "Sports". The next row has no such ending, and the result is
        // empty and not "Sports".
        QTest::newRow("tape") << QVariant("tape") << ""
                              << "/vault/pool/set/Sports_1/f.mxf" << 2 << "Sports";
        QTest::newRow("tape without suffix") << QVariant("tape") << ""
                                             << "/vault/pool/set/Sports/f.mxf" << 2 << "";
        // The type is accepted as a number as well as a word. The empty part between the two
        // slashes counts: split at "/", the name is at index 4 here just as in
        // "/vault/pool/set/Sports_1/f.mxf".
        QTest::newRow("stored number") << QVariant(2) << ""
                                       << "v//p/s/News_1" << 2 << "News";
        // An unknown type gives 0 and no name, although the tag would yield "d" for a disk.
        QTest::newRow("unknown type") << QVariant("cloud") << "a-b-c-d-e"
                                      << "" << 0 << "";
    }
    void backupMediaSpaces()
    {
        QFETCH(QVariant, type);
        QFETCH(QString, tag);
        QFETCH(QString, path);
        QFETCH(int, parsedType);
        QFETCH(QString, space);
        Quarn::BackupLocationData backup;
        QCOMPARE(backup.id(), -1);
        QCOMPARE(backup.backupType(), 0);
        QVERIFY(backup.fromJSON(QVariantMap{{"backup_location_id", 4},
                                            {"backup_type", type},
                                            {"tag", tag},
                                            {"path", path},
                                            {"tapes", QVariantList{"T1", "T2"}}}));
        QCOMPARE(backup.backupType(), parsedType);
        QCOMPARE(backup.mediaSpaceName(), space);
        QCOMPARE(backup.tapes(), (QStringList{"T1", "T2"}));
        Quarn::BackupLocationData read;
        // The derived values have to survive as well: the JSON written by a record that was itself
        // read must give an equal record.
        QVERIFY(read.fromJSON(backup.toJSON(0)));
        QCOMPARE(read, backup);
    }

    void fileStatusFlags_data()
    {
        QTest::addColumn<QList<Quarn::LocationData>>("locations");
        QTest::addColumn<QList<Quarn::LocationData>>("gone");
        QTest::addColumn<QList<Quarn::LocationData>>("archive");
        QTest::addColumn<bool>("placeholder");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("text");
        const Quarn::LocationData online = FileRecordsTestData::location(1, 1, "s", "a.mov");
        const Quarn::LocationData archived = FileRecordsTestData::location(1, 2, "s", "a.mov", true);
        using Locations = QList<Quarn::LocationData>;
        // The flags add up: 1 is online, 2 archived and 16 placeholder. A location that is gone
        // contributes nothing, so that row gives the same result as having no locations.
        QTest::newRow("nowhere") << Locations() << Locations() << Locations() << false << 0 << "Offline, No Proxy";
        QTest::newRow("online") << Locations{online} << Locations() << Locations() << false << 1 << "Online, No Proxy";
        QTest::newRow("gone only") << Locations() << Locations{online} << Locations() << false << 0
                                   << "Offline, No Proxy";
        QTest::newRow("archive list") << Locations() << Locations() << Locations{archived} << false << 2
                                      << "Archived, No Proxy";
        // What counts is the archive flag of the location, not just the list it is in: this one is
        // in the ordinary list and still gives 2 and not 1.
        QTest::newRow("archive flag in locations")
            << Locations{archived} << Locations() << Locations() << false << 2 << "Archived, No Proxy";
        QTest::newRow("online and archived")
            << Locations{online, archived} << Locations() << Locations() << false << 3 << "Online, Archived, No Proxy";
        // The placeholder flag suppresses online, so the result is 16 and not 17.
        QTest::newRow("placeholder is never online")
            << Locations{online} << Locations() << Locations() << true << 16 << "Placeholder, No Proxy";
    }
    void fileStatusFlags()
    {
        QFETCH(QList<Quarn::LocationData>, locations);
        QFETCH(QList<Quarn::LocationData>, gone);
        QFETCH(QList<Quarn::LocationData>, archive);
        QFETCH(bool, placeholder);
        QFETCH(int, flags);
        QFETCH(QString, text);
        Quarn::FileData file;
        // Set before the combined record is built from the file, since the flags are computed from
        // the record and not from this variable.
        file.setPlaceholder(placeholder);
        Quarn::FileLocationData record(file);
        record.setLocations(locations);
        record.setGoneLocations(gone);
        record.setArchiveLocations(archive);
        QCOMPARE(record.statusFlags(), flags);
        QCOMPARE(Quarn::FileLocationData::statusText(record.statusFlags()), text);
    }

    void statusTexts_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("text");
        // 4 is local and 8 is a proxy, and a plain proxy is shown only by the absence of "No
        // Proxy". With 0x100000 added, the text names an editing proxy.
        QTest::newRow("local online proxy") << (4 | 1 | 8) << "Local, Online";
        // "Offline" stands in when nothing else says where the file is: it appears beside "Local",
        // but the flag tests above show it left out for archived files and placeholders.
        QTest::newRow("local only") << 4 << "Local, Offline, No Proxy";
        QTest::newRow("editing proxy") << (1 | 8 | 0x100000) << "Online, Editing Proxy";
        // The words have a fixed order that differs from that of the bits: placeholder, 16, comes
        // before archived, 2.
        QTest::newRow("everything") << (1 | 2 | 4 | 16) << "Local, Online, Placeholder, Archived, No Proxy";
    }
    void statusTexts()
    {
        QFETCH(int, flags);
        QFETCH(QString, text);
        QCOMPARE(Quarn::FileLocationData::statusText(flags), text);
    }

    void localFileComesFirst()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString local = dir.filePath(QStringLiteral("clip.take.mov"));
        QFile file(local);
        // An empty file is enough, as nothing reads its content. The temporary directory removes
        // it when the test ends, even if a check fails first.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        Quarn::FileLocationData record;
        record.setGoneLocations({FileRecordsTestData::location(1, 1, "s", "old/gone.mxf")});
        // With nothing better to offer, a gone location still supplies the path and the name.
        QCOMPARE(record.path(), QStringLiteral("old/gone.mxf"));
        QCOMPARE(record.fileName(), QStringLiteral("gone.mxf"));
        record.setFileInfo(QFileInfo(local));
        QCOMPARE(record.path(), QFileInfo(local).absoluteFilePath());
        // Only the last suffix is removed: "clip.take.mov" becomes "clip.take", not "clip".
        QCOMPARE(record.displayName(), QStringLiteral("clip.take"));
        // The flags are exactly 4: the gone location is still in the record but adds nothing to
        // the status.
        QCOMPARE(record.statusFlags(), 4);

        // Name and status text are computed values for display, so they are written only on
        // request and stay out of the plain full form.
        const QVariantMap display = record.toJSON(Quarn::SystemData::DisplayValues).toMap();
        QCOMPARE(display.value("display_name"), QVariant("clip.take"));
        QCOMPARE(display.value("status_text"), QVariant("Local, Offline, No Proxy"));
        QVERIFY(!record.toJSON(0).toMap().contains("display_name"));
        QCOMPARE(Quarn::FileLocationData().path(), QString());
    }

    void fileLocationRoundTrip()
    {
        Quarn::FileData file;
        file.setFileID(77);
        Quarn::FileLocationData record(file);
        record.setLocations({FileRecordsTestData::location(77, 1, "alpha", "a/x.mov")});
        record.setArchiveLocations({FileRecordsTestData::location(77, 2, "vault", "a/x.mov", true)});
        Quarn::BackupLocationData backup;
        backup.setBackupType(Quarn::BackupLocationData::Tape);
        backup.setTapes({"T9"});
        record.setBackupLocations({backup});
        Quarn::FileLocationData read;
        QVERIFY(read.fromJSON(jsonToVariant(variantToJson(record.toJSON(0)))));
        // Equal JSON alone would not reveal a value that toJSON() drops, as it would be missing on
        // both sides. The checks below therefore look at the id, the tapes and the archive flag in
        // the record that was read.
        QCOMPARE(RecordTest::normalised(read.toJSON(0)), RecordTest::normalised(record.toJSON(0)));
        QCOMPARE(read.fileID(), 77);
        QCOMPARE(read.backupLocations().first().tapes(), QStringList{"T9"});
        QVERIFY(read.archiveLocations().first().isArchive());
    }
};

RIZIVE_TEST(FileRecordsTest)
#include "FileRecordsTest.moc"
