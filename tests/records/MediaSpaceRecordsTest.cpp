/*
 * Exercises Quarn::MediaSpaceData by feeding it JSON maps, reading the getters, and comparing what
 * toJSON writes back under different flag values. Most slots build their own space with fromJSON,
 * either from the shared completeSmbSpace text or from a small map holding just the keys under
 * test. The static helpers for names, policy entries, storage capabilities and output folders are
 * checked beside it, because their values also appear in a space's fields. Slots share no mutable
 * state, so they can run in any order. Where a warning is part of the behaviour, it is registered
 * with ignoreMessage before the call that logs it.
 */
#include "KeySet.h"
#include "RecordTestHelpers.h"
#include "core/util/SystemInfo.h"
#include "records/mediaspace/MediaSpaceData.h"
#include "records/mediaspace/OutputFolders.h"
#include "records/storage/StorageKinds.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDateTime>
#include <QtCore/QSet>
#include <QtCore/QUuid>
#include <QtTest/QTest>

namespace MediaSpaceRecordsTestData {

// Several values are irregular on purpose of the checks below: bob has no access key, groups is a
// single object instead of a list, and upload is the string "true". There is no type_vendor_id,
// default_directory or proxy_link_type, so whatever toJSON writes for those is filled in by the
// class. Changing a key here affects readsAndWritesACompleteSpace, userListFlags and shortForm.
const QByteArray completeSmbSpace = R"({
    "mediaspace_id": 7, "uuid": "6f1e1b8a-1c9e-4d4e-9f00-0123456789ab", "name": "Media", "description": "d",
    "mount_type": "smb", "project_type": "unmanaged",
    "site": {"site_id": 2, "uuid": "11111111-2222-3333-4444-555555555555", "name": "HQ"},
    "created": "2021-03-04T05:06:07Z", "removed": null,
    "credentials": {"smb_host": "10.0.0.3", "smb_share": "m", "smb_user": "u", "smb_pass": "secret"},
    "readonly": false, "archive": false, "rizive": true, "is_public": true, "nearline": false,
    "mount_size_bytes": 1000, "mount_used_bytes": 10, "mount_last_checked": "2021-03-04T05:06:08Z",
    "mount_last_state": "mounted", "mount_scan_last": "2021-03-04T05:06:09Z", "mount_scan_enabled": true,
    "mount_scan_whitelist": ["a"], "mount_scan_blacklist": ["b"], "mount_scan_create_proxies": true,
    "mount_scan_create_editing_proxies": false,
    "users": [{"username": "ann", "access": true}, {"username": "bob"}],
    "groups": {"groupname": "editors", "access": false},
    "items_count": 12, "server_id": "99999999-2222-3333-4444-555555555555",
    "access_level": "edit", "user_mountable": false,
    "capabilities": {"scan": true, "upload": "true", "ingest": false}
})";

} // namespace MediaSpaceRecordsTestData

// Qt Test runs each private slot as a test function, except that a slot whose name ends in _data
// fills the table for the slot without that ending, which then runs once per row.
class MediaSpaceRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    // Reads the full fixture, checks how irregular input is normalised, then checks which keys
    // come back out and how the password is written.
    void readsAndWritesACompleteSpace()
    {
        Quarn::MediaSpaceData space;
        QVERIFY(space.fromJSON(jsonToVariant(MediaSpaceRecordsTestData::completeSmbSpace)));
        QVERIFY(space.isValid());
        QCOMPARE(space.storageKind(), int(Records::StorageSmb));
        QCOMPARE(space.credentials().smb.password, QStringLiteral("secret"));
        QCOMPARE(space.users().size(), 2);
        // A user without an access key reads as Browse, not as None.
        QCOMPARE(space.users().at(1).access(), int(PolicyEntry::Browse));
        // A lone group object is accepted in place of a list and becomes a list of one.
        QCOMPARE(space.groups().size(), 1);
        // 33 is 32 + 1, so two bits are set for scan and upload. The string "true" therefore
        // counts like the boolean, and ingest, given as false, adds nothing.
        QCOMPARE(space.capabilities().bits(), 33);
        // Not in the fixture, so this is the default for a writable smb space. The read-only smb
        // space in displayTextsAndProxyDefaults gets ProxyLinkUnsupported instead.
        QCOMPARE(space.proxyLinkType(), int(Quarn::MediaSpaceData::ProxyCopy));
        QVERIFY(!space.userMountable());

        const QVariantMap changes = space.toJSON(1).toMap();
        // The whole key set is compared, so a key added to or dropped from the output fails here.
        // users, groups and items_count are in the input but absent from this output;
        // userListFlags asks for them with their own flags.
        QCOMPARE(RecordTest::keySet(changes),
                 (QSet<QString>{"mediaspace_id",
                                "uuid",
                                "mount_type",
                                "type_vendor_id",
                                "project_type",
                                "default_directory",
                                "name",
                                "description",
                                "site",
                                "created",
                                "removed",
                                "credentials",
                                "readonly",
                                "archive",
                                "rizive",
                                "is_public",
                                "nearline",
                                "mount_size_bytes",
                                "mount_used_bytes",
                                "mount_last_checked",
                                "mount_last_state",
                                "mount_scan_last",
                                "mount_scan_enabled",
                                "mount_scan_whitelist",
                                "mount_scan_blacklist",
                                "mount_scan_create_proxies",
                                "mount_scan_create_editing_proxies",
                                "server_id",
                                "user_mountable",
                                "capabilities",
                                "proxy_link_type",
                                "access_level"}));
        QCOMPARE(changes.value("credentials").toMap().value("smb_pass").toString(), QStringLiteral("secret"));
        // value() also returns an invalid QVariant for a missing key, so it is the key set
        // comparison above that proves removed is written.
        QCOMPARE(changes.value("removed"), QVariant());
        // The fixture names no default directory, yet an entry is written, with its wrapper given
        // as unknown.
        QCOMPARE(changes.value("default_directory").toMap().value("wrapper").toString(), QStringLiteral("unknown"));

        // Flag 0x40 replaces the password with six asterisks, while the output under flag 1 above
        // carries the real text. Output written with 0x40 can't be read back to restore the
        // credentials.
        const QVariantMap masked = space.toJSON(0x40).toMap();
        QCOMPARE(masked.value("credentials").toMap().value("smb_pass").toString(), QStringLiteral("******"));
    }

    // Shows how the flags for users, groups and the item count combine, since one flag can change
    // or cancel the effect of another.
    void userListFlags()
    {
        Quarn::MediaSpaceData space;
        space.fromJSON(jsonToVariant(MediaSpaceRecordsTestData::completeSmbSpace));
        // Adding 0x200 to 0x400 reduces users to plain names and keeps those with access. ann has
        // access true and stays; bob reads as Browse and is left out.
        QCOMPARE(space.toJSON(0x200 | 0x400).toMap().value("users").toStringList(), QStringList{"ann"});
        const QVariantList maps = space.toJSON(0x400).toMap().value("users").toList();
        QCOMPARE(maps.size(), 2);
        // With 0x400 alone both users are written as maps, and bob's missing access key has become
        // an explicit false.
        QCOMPARE(RecordTest::normalised(maps.at(1)), QByteArray(R"({"access":false,"username":"bob"})"));
        // Flag 0x1 wins over 0x400: asking for both leaves the users out.
        QVERIFY(!space.toJSON(0x1 | 0x400).toMap().contains("users"));
        QCOMPARE(space.toJSON(0x1000).toMap().value("groups").toList().size(), 1);
        QCOMPARE(space.toJSON(0x80).toMap().value("items_count"), QVariant(12));
    }

    // Compares the ordinary form with the short form for a space whose access level is not edit.
    void shortForm()
    {
        Quarn::MediaSpaceData space;
        space.fromJSON(jsonToVariant(MediaSpaceRecordsTestData::completeSmbSpace));
        QVariantMap map = jsonToVariant(MediaSpaceRecordsTestData::completeSmbSpace).toMap();
        // Only the access level differs from the fixture, so the missing credentials below follow
        // from it.
        map.insert("access_level", "rizive");
        Quarn::MediaSpaceData browse;
        browse.fromJSON(map);
        QVERIFY(!browse.toJSON(0).toMap().contains("credentials"));
        // The short form has a fixed small key set. Flag 0x80 would normally add items_count, as
        // userListFlags shows, but has no effect together with 0x2000. The credentials, left out
        // of the ordinary form for this access level, are present here.
        const QVariantMap shortForm = browse.toJSON(0x2000 | 0x80).toMap();
        QCOMPARE(RecordTest::keySet(shortForm),
                 (QSet<QString>{"uuid", "name", "mount_type", "project_type", "readonly", "credentials"}));
        QCOMPARE(shortForm.value("credentials").toMap().value("smb_user").toString(), QStringLiteral("u"));
    }

    // Without a mount type the space stays usable as an object but is not valid, and toJSON writes
    // placeholder names for the kind and structure.
    void missingKindAndStructure()
    {
        Quarn::MediaSpaceData space;
        // ignoreMessage must come before the call that logs, and the test fails if the message
        // never arrives, so this also asserts that the warning is given.
        QTest::ignoreMessage(QtWarningMsg, "Unknown media space type: \"\"");
        space.fromJSON(QVariantMap{{"name", "x"}});
        QCOMPARE(space.storageKind(), 0);
        QCOMPARE(space.id(), 0);
        QVERIFY(!space.isValid());
        // Registered twice because each call accounts for one message and the toJSON call below
        // logs this warning two times.
        QTest::ignoreMessage(QtWarningMsg, "no db name for media space type 0");
        QTest::ignoreMessage(QtWarningMsg, "no db name for media space type 0");
        const QVariantMap out = space.toJSON(0).toMap();
        QCOMPARE(out.value("mount_type").toString(), QStringLiteral("unknown"));
        // Kind 0 has no defaults to fill in, so these keys are omitted instead of being written
        // empty.
        QVERIFY(!out.contains("capabilities") && !out.contains("proxy_link_type") && !out.contains("proxy_directory"));
        QCOMPARE(out.value("project_type").toString(), QStringLiteral("invalid"));
    }

    // A null project_type is resolved from the mount type: isis gives the Avid ISIS structure, nfs
    // gives StructureNone. The key is present with a null value, unlike in
    // missingKindAndStructure, where it is absent and the structure is written as invalid.
    void isisStructure()
    {
        Quarn::MediaSpaceData space;
        space.fromJSON(QVariantMap{{"mount_type", "isis"}, {"project_type", QVariant::fromValue(nullptr)}});
        QCOMPARE(space.projectType(), int(Quarn::MediaSpaceData::StructureAvidIsis));
        QCOMPARE(space.toJSON(0).toMap().value("project_type").toString(), QStringLiteral("avidisis"));
        Quarn::MediaSpaceData none;
        none.fromJSON(QVariantMap{{"mount_type", "nfs"}, {"project_type", QVariant::fromValue(nullptr)}});
        QCOMPARE(none.projectType(), int(Quarn::MediaSpaceData::StructureNone));
    }

    // An empty state string is turned into unknown while reading, so callers need not handle an
    // empty state.
    void emptyMountStateIsUnknown()
    {
        Quarn::MediaSpaceData space;
        space.fromJSON(QVariantMap{{"mount_type", "nfs"}, {"mount_last_state", ""}});
        QCOMPARE(space.mountLastState(), QStringLiteral("unknown"));
    }

    // A local space needs both a path and a server id, since a path means something only on a
    // particular machine. Each failing row removes one of the two.
    void localDirectoryValidity_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("serverID");
        QTest::addColumn<bool>("valid");
        QTest::newRow("path and server") << "/media"
                                         << "99999999-2222-3333-4444-555555555555" << true;
        QTest::newRow("no server") << "/media"
                                   << "" << false;
        QTest::newRow("no path") << ""
                                 << "99999999-2222-3333-4444-555555555555" << false;
    }
    void localDirectoryValidity()
    {
        QFETCH(QString, path);
        QFETCH(QString, serverID);
        QFETCH(bool, valid);
        Quarn::MediaSpaceData space;
        // The id is 0 in every row, yet the first row is valid, so a local space doesn't need a
        // stored id to be valid.
        space.fromJSON(
            QVariantMap{{"mediaspace_id", 0}, {"mount_type", "local"}, {"local_path", path}, {"server_id", serverID}});
        QCOMPARE(space.isValid(), valid);
        // The key is written even in the row where the path is empty.
        QVERIFY(space.toJSON(0).toMap().contains("local_path"));
    }

    // The rows vary only id and kind; the remaining constructor arguments are the same.
    // Differences in scan, archive and description therefore come from what the constructor
    // derives from those two.
    void databaseRowConstructor_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("keepsScan");
        QTest::addColumn<bool>("archive");
        QTest::addColumn<QString>("description");
        QTest::newRow("smb") << 5 << int(Records::StorageSmb) << true << false << "SMB Mediaspace";
        QTest::newRow("stored glacier") << 5 << int(Records::StorageGlacier) << false << false
                                        << "Amazon Glacier Mediaspace";
        // Differs from the stored glacier row by id alone: with id 0 the archive flag comes out
        // true, with id 5 it stays false.
        QTest::newRow("new glacier") << 0 << int(Records::StorageGlacier) << false << true
                                     << "Amazon Glacier Mediaspace";
        QTest::newRow("shared storage") << 5 << int(Records::StorageCorvanel) << true << false << "";
    }
    void databaseRowConstructor()
    {
        QFETCH(int, id);
        QFETCH(int, kind);
        QFETCH(bool, keepsScan);
        QFETCH(bool, archive);
        QFETCH(QString, description);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // Scanning and proxy creation are passed as true for each kind, so a false result below
        // means the constructor overrode them. No description text is passed either; the expected
        // ones are derived from the kind.
        const Quarn::MediaSpaceData space(id, QUuid::createUuid(), "n", kind, Quarn::MediaSpaceData::StructureManaged,
                                          QString(), now, QDateTime(), false, false, true, 5368709120ll, 0, now,
                                          "mounted", now, true, {}, {}, true, true, false);
        QCOMPARE(space.isScanEnabled(), keepsScan);
        QCOMPARE(space.scanCreatesProxies(), keepsScan);
        // The field counts as set even for Glacier, where the passed value was replaced by false.
        QVERIFY(space.isFieldSet(Quarn::MediaSpaceData::FieldScanEnabled));
        QCOMPARE(space.isArchive(), archive);
        QCOMPARE(space.description(), description);
        if (kind == Records::StorageCorvanel) {
            // The quota is derived from the byte size: 5368709120 / (1024 * 1024 * 1024) = 5.
            QCOMPARE(space.credentials().corvanel.quotaInGB, 5);
            QCOMPARE(space.credentials().corvanel.structureType, QStringLiteral("managed"));
            QCOMPARE(space.proxyLinkType(), int(Quarn::MediaSpaceData::ProxyLink));
            QCOMPARE(space.proxyDirectory(), QStringLiteral(".quarn_proxies"));
            // 255 is all eight capability bits, the same value that the capabilities slot expands
            // into eight keys.
            QCOMPARE(space.capabilities().bits(), 255);
        }
    }

    // Reading and writing names is not symmetric. thirdparty reads as 7 but is written as none,
    // and finalcut reads as 10 but is written as invalid while still shown as FinalCut. Of these
    // rows only avidisis and invalid return the text they were given.
    void structureNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("shown");
        QTest::newRow("thirdparty") << "thirdparty" << 7 << "none"
                                    << "None";
        QTest::newRow("finalcut") << "finalcut" << 10 << "invalid"
                                  << "FinalCut";
        QTest::newRow("avidisis") << "avidisis" << 8 << "avidisis"
                                  << "ISIS/NEXIS";
        // Names are case sensitive: the capital letter makes this unknown, which gives 0 and a
        // warning.
        QTest::newRow("capital") << "Thirdparty" << 0 << "invalid"
                                 << "Invalid";
        QTest::newRow("invalid") << "invalid" << 0 << "invalid"
                                 << "Invalid";
    }
    void structureNames()
    {
        QFETCH(QString, text);
        QFETCH(int, type);
        QFETCH(QString, written);
        QFETCH(QString, shown);
        // The text invalid also gives 0 but is a known name, so the warning is expected just for
        // the capitalised row.
        if (text == QLatin1String("Thirdparty"))
            QTest::ignoreMessage(QtWarningMsg, "Unknown media space structure type: \"Thirdparty\"");
        QCOMPARE(Quarn::MediaSpaceData::structureTypeFromName(text), type);
        QCOMPARE(Quarn::MediaSpaceData::structureTypeName(type), written);
        QCOMPARE(Quarn::MediaSpaceData::structureTypeDisplayName(type), shown);
    }

    void displayTextsAndProxyDefaults()
    {
        QCOMPARE(Quarn::MediaSpaceData::spaceTypeDisplayName(Records::StorageSmb, 1), QStringLiteral("SMB Mediaspace"));
        // For this kind the structure type, here 1, supplies the text, while for smb the kind
        // does.
        QCOMPARE(Quarn::MediaSpaceData::spaceTypeDisplayName(Records::StorageCorvanel, 1), QStringLiteral("AvidMXF"));
        Quarn::MediaSpaceData smb;
        // Both spaces are read-only, so the different results below come from the kind and
        // structure: smb can't have proxy links, whereas managed shared storage still can.
        smb.fromJSON(QVariantMap{{"mount_type", "smb"}, {"readonly", true}});
        QCOMPARE(Quarn::MediaSpaceData::defaultProxyLinkType(smb), int(Quarn::MediaSpaceData::ProxyLinkUnsupported));
        Quarn::MediaSpaceData shared;
        shared.fromJSON(QVariantMap{{"mount_type", "corvanel"}, {"project_type", "managed"}, {"readonly", true}});
        QCOMPARE(Quarn::MediaSpaceData::defaultProxyLinkType(shared), int(Quarn::MediaSpaceData::ProxyLink));
    }

    // Covers the JSON form of single entries. Edit is written as true and Browse as false, under
    // username or groupname depending on the entry type.
    void policyEntries()
    {
        UserPolicyEntry user("ann", PolicyEntry::Edit);
        QCOMPARE(RecordTest::normalised(user.toJSON()), QByteArray(R"({"access":true,"username":"ann"})"));
        UserGroupPolicyEntry group("ed", PolicyEntry::Browse);
        QCOMPARE(RecordTest::normalised(group.toJSON()), QByteArray(R"({"access":false,"groupname":"ed"})"));
        // None has no boolean form, so the access key is omitted. Reading that back gives Browse,
        // which means None does not survive a round trip.
        UserPolicyEntry none("x", PolicyEntry::None);
        QCOMPARE(RecordTest::normalised(none.toJSON()), QByteArray(R"({"username":"x"})"));
        UserPolicyEntry back;
        back.fromJSON(none.toJSON());
        QCOMPARE(back.access(), int(PolicyEntry::Browse));
        // Access names are case sensitive; an unrecognised one gives 0, the value written as none.
        QCOMPARE(PolicyEntry::accessFromString("Edit"), 0);
        QCOMPARE(PolicyEntry::accessToString(0), QStringLiteral("none"));
        QVERIFY(group.isGroup() && !user.isGroup());
    }

    void capabilities()
    {
        // A map with no known capability gives 0, and so does an empty map, but for the empty one
        // a warning is expected.
        QCOMPARE(StorageCapabilities::fromJSON(QVariantMap{{"other", true}}).bits(), 0);
        QTest::ignoreMessage(QtWarningMsg, "StorageCapabilities::fromJSON - invalid JSON");
        QCOMPARE(StorageCapabilities::fromJSON(QVariantMap()).bits(), 0);
        QCOMPARE(
            variantToJson(StorageCapabilities::toJSON(StorageCapabilities(255))),
            QByteArray(
                R"({"delete_file":true,"download":true,"ewc":true,"full_copy":true,"ingest":true,"partial_copy":true,"scan":true,"upload":true})"));
        const auto flashNet = StorageCapabilities::defaultsForStorageKind(Records::StorageFlashNet);
        // 152 is 128 + 16 + 8, three capabilities.
        QCOMPARE(flashNet.capabilities, 152);
        QCOMPARE(flashNet.note, QStringLiteral("FlashNet partial file restore"));
        QCOMPARE(flashNet.displayText, QStringLiteral("Masstech FlashNet"));
        const auto local = StorageCapabilities::defaultsForStorageKind(Records::StorageLocal);
        QCOMPARE(local.capabilities, 0);
        QVERIFY(local.displayText.isEmpty());
        // 3 combines the bits 1 and 2, and names exist for single bits only.
        QCOMPARE(StorageCapabilities::capabilityName(3), QStringLiteral("unknown"));
    }

    // The numbers are structure types and wrappers. Structure 1 accepts numbered MXF folders and
    // refuses those named after the host; structure 5 does the reverse. Structure 8 with wrapper 8
    // wants the UME folder. Structure 3, and structure 1 with wrapper 3, put no limit on the
    // folder.
    void outputFolders_data()
    {
        // Host folders carry the machine's own name in upper case, so the expected text has to be
        // built at run time.
        const QString host = SystemInfo::instance()->localHostName().toUpper();
        QTest::addColumn<int>("structure");
        QTest::addColumn<int>("wrapper");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("allowed");
        // The slashes at both ends don't matter to the check.
        QTest::newRow("avidmxf numbered") << 1 << 2 << "/Avid MediaFiles/MXF/12/" << true;
        QTest::newRow("avidmxf host") << 1 << 2 << "Avid MediaFiles/MXF/" + host + ".1" << false;
        QTest::newRow("avidstyle numbered") << 5 << 2 << "Avid MediaFiles/MXF/12" << false;
        QTest::newRow("avidstyle host") << 5 << 2 << "Avid MediaFiles/MXF/" + host + ".1" << true;
        QTest::newRow("avidisis op1a ume") << 8 << 8 << "Avid MediaFiles/UME/x" << true;
        QTest::newRow("avidisis op1a mxf") << 8 << 8 << "Avid MediaFiles/MXF/x" << false;
        QTest::newRow("unmanaged") << 3 << 2 << "anything" << true;
        QTest::newRow("other wrapper") << 1 << 3 << "anything" << true;
    }
    void outputFolders()
    {
        QFETCH(int, structure);
        QFETCH(int, wrapper);
        QFETCH(QString, folder);
        QFETCH(bool, allowed);
        QCOMPARE(isOutputFolderAllowed(structure, folder, Wrapper(wrapper)), allowed);
    }

    // The defaults agree with the rules in outputFolders_data: structure 5 gets a host folder and
    // structure 8 a folder below UME. Structure 3 has no required layout, so its default is empty.
    void defaultFolders()
    {
        const QString host = SystemInfo::instance()->localHostName().toUpper();
        QCOMPARE(defaultOutputFolder(5, Wrapper::MXFOpAtom), "Avid MediaFiles/MXF/" + host + ".1");
        QCOMPARE(defaultOutputFolder(8, Wrapper::MXFOp1a), "Avid MediaFiles/UME/" + host + ".1/Creating");
        QCOMPARE(defaultOutputFolder(4, Wrapper::QuickTime), QStringLiteral("Avid MediaFiles/MXF/1"));
        QVERIFY(defaultOutputFolder(3, Wrapper::MXFOpAtom).isEmpty());
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is declared in a .cpp file;
// without it the meta-object code would be undefined at link time.
RIZIVE_TEST(MediaSpaceRecordsTest)
#include "MediaSpaceRecordsTest.moc"
