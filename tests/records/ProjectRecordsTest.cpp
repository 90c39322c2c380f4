#include "KeySet.h"
#include "RecordTestHelpers.h"
#include "records/base/ResourceLocation.h"
#include "records/project/ProjectData.h"
#include "records/project/ProjectEntryData.h"
#include "records/project/SharedResourceData.h"
#include "testing/TestRegistry.h"

#include <QtCore/QSet>
#include <QtTest/QTest>

class ProjectRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    // Who sees a project and who may change it.
    void accessDecisions_data()
    {
        QTest::addColumn<QVariantMap>("project");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("readOnly");
        const QVariantMap owned{{"owner_name", "olga"},
                                {"members", QStringList{"mia"}},
                                {"editors", QStringList{"ed"}},
                                {"is_readonly", true},
                                {"user_group_members", QStringList{"gus"}},
                                {"user_group_editors", QStringList{"gus"}}};
        QVariantMap deleted = owned;
        deleted.insert("deleted_date", "2021-01-01T00:00:00Z");
        QVariantMap inherited = owned;
        inherited.insert("inherited_members", QStringList{"ivy"});
        inherited.insert("inherited_editors", QStringList{"ivy"});
        QVariantMap open = owned;
        open.insert("is_public", true);
        open.insert("is_readonly", false);
        QTest::newRow("owner") << owned << "olga" << true << false;
        QTest::newRow("member") << owned << "mia" << true << true;
        QTest::newRow("editor who is no member") << owned << "ed" << false << false;
        QTest::newRow("group member only") << owned << "gus" << false << true;
        QTest::newRow("stranger") << owned << "sam" << false << true;
        QTest::newRow("name differs in case") << owned << "Mia" << false << true;
        QTest::newRow("deleted, owner") << deleted << "olga" << true << false;
        QTest::newRow("deleted, member") << deleted << "mia" << false << true;
        QTest::newRow("inherited member and editor") << inherited << "ivy" << true << false;
        QTest::newRow("public, not read-only") << open << "sam" << true << false;
        QTest::newRow("no owner") << QVariantMap{{"is_readonly", true}} << "sam" << true << true;
    }
    void accessDecisions()
    {
        QFETCH(QVariantMap, project);
        QFETCH(QString, user);
        QFETCH(bool, visible);
        QFETCH(bool, readOnly);
        Quarn::ProjectData data;
        data.fromJSON(project);
        QCOMPARE(data.isVisibleTo(user), visible);
        QCOMPARE(data.isReadOnlyFor(user), readOnly);
    }

    void namesAreSortedAndUnique()
    {
        Quarn::ProjectData project;
        project.fromJSON(QVariantMap{{"members", QStringList{"b", "a", "b"}}});
        QCOMPARE(project.members(), (QStringList{"a", "b"}));
        project.clearSetFields();
        project.setMembers({"b", "a"});
        QVERIFY(!project.hasSetFields());
    }

    void projectForms()
    {
        Quarn::ProjectData project;
        project.fromJSON(QVariantMap{{"name", "P"}, {"clips_count", 0}, {"files_count", 3}});
        QCOMPARE(project.projectID(), 0);
        QVERIFY(!project.isValid());
        const QVariantMap full = project.toJSON(0).toMap();
        QCOMPARE(full.value("project_id"), QVariant(0));
        QVERIFY(!full.contains("clips_count"));
        QCOMPARE(full.value("files_count"), QVariant(3));
        QCOMPARE(RecordTest::keySet(full),
                 (QSet<QString>{"project_id", "name", "owner_name", "is_readonly", "is_public", "description",
                                "thumbnail", "files_count"}));
        QCOMPARE(RecordTest::keySet(project.toJSON(1)), (QSet<QString>{"project_id", "name"}));
    }

    void projectFullRoundTrip()
    {
        const QByteArray json = R"({"project_id":4,"project_uuid":"6f1e1b8a-1c9e-4d4e-9f00-0123456789ab","name":"P",
            "owner_name":"o","is_readonly":true,"is_public":false,"description":"d","thumbnail":"img01.png",
            "thumbnail_path":"images/images-01/img01.png","editors":["e"],"members":["m"],
            "user_group_members":["g"],"user_group_editors":["h"],"inherited_members":[],"inherited_editors":["i"],
            "created_date":"2021-03-04T05:06:07Z","last_modified":"2021-03-04T05:06:08Z","clips_count":2,
            "sequences_count":1,"images_count":5,"files_count":7,
            "vendor_data":[{"vendor":"v","key":"k","value":"x"}]})";
        Quarn::ProjectData project;
        project.fromJSON(jsonToVariant(json));
        QVERIFY(project.isValid());
        const QVariantMap written = project.toJSON(0).toMap();
        QVariantMap expected = jsonToVariant(json).toMap();
        QCOMPARE(RecordTest::keySet(written), RecordTest::keySet(expected));
        expected.remove("vendor_data");
        QVariantMap comparable = written;
        comparable.remove("vendor_data");
        QCOMPARE(variantToJson(comparable), variantToJson(expected));
    }

    void rereadForgetsInheritedLists()
    {
        Quarn::ProjectData project;
        project.fromJSON(QVariantMap{{"inherited_editors", QStringList{"i"}}});
        QVERIFY(project.hasInheritedEditors());
        project.fromJSON(QVariantMap{{"name", "x"}});
        QVERIFY(!project.hasInheritedEditors());
    }

    void folderParentCleared()
    {
        Quarn::FolderData folder;
        folder.fromJSON(QVariantMap{{"parent_folder_id", 5}, {"name", "F"}, {"project_folder_id", 9}});
        folder.clearSetFields();
        folder.setParentFolderID(-1);
        QCOMPARE(folder.toJSON(1).toMap().value("parent_folder_id"), QVariant());
        QVERIFY(folder.toJSON(1).toMap().contains("parent_folder_id"));
        QVERIFY(!folder.toJSON(0).toMap().contains("parent_folder_id"));
        QCOMPARE(folder.toJSON(1).toMap().value("name").toString(), QStringLiteral("F"));
    }

    void entryKinds_data()
    {
        QTest::addColumn<QVariantMap>("input");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("itemID");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("shared resource wins")
            << QVariantMap{{"shared_resource_id", 5}, {"sequence_id", 7}} << 9 << -1
            << QByteArray(R"({"parent_folder_id":null,"project_id":null,"shared_resource_id":5})");
        QTest::newRow("clip id only") << QVariantMap{{"clip_id", 12}} << 3 << -1
                                      << QByteArray(R"({"clip_id":12,"parent_folder_id":null,"project_id":null})");
        QTest::newRow("project clip")
            << QVariantMap{{"project_clip_id", 4}, {"clip_id", 12}} << 3 << 4
            << QByteArray(R"({"clip_id":12,"parent_folder_id":null,"project_clip_id":4,"project_id":null})");
        QTest::newRow("sequence") << QVariantMap{{"sequence_id", 0}, {"project_id", 2}} << 1 << 0
                                  << QByteArray(R"({"parent_folder_id":null,"project_id":2,"sequence_id":0})");
        QTest::newRow("negative capture is skipped")
            << QVariantMap{{"capture_id", -3}, {"file_id", 8}} << 5 << 8
            << QByteArray(R"({"file_id":8,"parent_folder_id":null,"project_id":null})");
        QTest::newRow("nothing known") << QVariantMap{{"project_entry_id", 3}} << 8 << -1
                                       << QByteArray(
                                              R"({"parent_folder_id":null,"project_entry_id":3,"project_id":null})");
    }
    void entryKinds()
    {
        QFETCH(QVariantMap, input);
        QFETCH(int, kind);
        QFETCH(int, itemID);
        QFETCH(QByteArray, written);
        Quarn::ProjectEntryData entry;
        entry.fromJSON(input);
        QCOMPARE(entry.itemKind(), kind);
        QCOMPARE(entry.itemID(), itemID);
        QCOMPARE(variantToJson(entry.toJSON(0)), written);
    }

    void folderEntry()
    {
        const QVariantMap input{{"project_entry_id", 3},
                                {"owner_id", 2},
                                {"owner_name", "o"},
                                {"folder", QVariantMap{{"project_folder_id", 9}, {"name", "F"}}},
                                {"children", QVariantList{QVariantMap{{"file_id", 1}}}},
                                {"last_modified", "2021-03-04T05:06:07Z"}};
        Quarn::ProjectEntryData entry;
        entry.fromJSON(input);
        QVERIFY(entry.isFolder());
        QVERIFY(entry.isValid());
        QCOMPARE(entry.projectEntryID(), -1);
        QCOMPARE(entry.children().size(), 1);
        entry.setProjectEntryID(3);
        entry.clearSetFields();
        entry.setParentFolderID(6);
        QCOMPARE(entry.folder().parentFolderID(), 6);
        QVERIFY(entry.folder().isFieldSet(Quarn::FolderData::FieldParentFolderID));
        const QVariantMap changes = entry.toJSON(1).toMap();
        QVERIFY(!changes.contains("project_entry_id"));
        QCOMPARE(changes.value("folder").toMap().value("project_folder_id"), QVariant(9));
        QCOMPARE(changes.value("parent_folder_id"), QVariant(6));
        QCOMPARE(changes.value("owner_id"), QVariant(2));
        QCOMPARE(changes.value("children").toList().size(), 1);
        QVERIFY(changes.contains("last_modified"));
    }

    void sharedResource()
    {
        Quarn::SharedResourceData resource;
        QCOMPARE(variantToJson(resource.toJSON(0)),
                 QByteArray(R"({"filename":"","filesize":null,"name":"","thumbnail":"","type":""})"));
        resource.fromJSON(QVariantMap{
            {"id", 4}, {"filename", "{6f1e1b8a-1c9e-4d4e-9f00-0123456789ab}.pdf"}, {"filesize", 3221225472.0}});
        const QVariantMap full = resource.toJSON(0).toMap();
        QCOMPARE(full.value("filesize").toLongLong(), 3221225472ll);
        QCOMPARE(full.value("filepath").toString(),
                 QStringLiteral("shared/shared-ab/{6f1e1b8a-1c9e-4d4e-9f00-0123456789ab}.pdf"));
        resource.clearSetFields();
        resource.setName(QString());
        QVERIFY(!resource.hasSetFields());
        resource.setName("Doc");
        QCOMPARE(variantToJson(resource.toJSON(1)), QByteArray(R"({"id":4,"name":"Doc"})"));
        Quarn::SharedResourceData noID;
        noID.fromJSON(QVariantMap{{"name", "x"}});
        QVERIFY(!noID.toJSON(0).toMap().contains("id"));
    }

    void proxyFilePath()
    {
        QCOMPARE(ResourceLocation::proxyFilePath("{6f1e1b8a-1c9e-4d4e-9f00-0123456789ab}.mov"),
                 QStringLiteral("proxy-ab/{6f1e1b8a-1c9e-4d4e-9f00-0123456789ab}.mov"));
    }
};

RIZIVE_TEST(ProjectRecordsTest)
#include "ProjectRecordsTest.moc"
