#include "RecordTestHelpers.h"
#include "records/session/Apps.h"
#include "records/user/Owner.h"
#include "records/user/UserData.h"
#include "testing/TestRegistry.h"

#include <QtCore/QPair>
#include <QtCore/QSet>
#include <QtTest/QTest>

class UserRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    // An empty set goes out as ["none"], which the service reads as no bits.
    void newUserFullForm()
    {
        const Quarn::UserData user;
        const QVariantMap map = user.toJSON(0).toMap();
        QCOMPARE(RecordTest::normalised(map),
                 RecordTest::normalisedText(R"({"is_suspended":false,"is_administrator":false,"is_enabled":false,
                     "features":["none"],"applications":["none"],"thumbnail":null,"username":"",
                     "identity_source":"quarn","is_password_changeable":true})"));
    }

    void readWithoutUserIdGivesZero()
    {
        Quarn::UserData user;
        QVERIFY(user.fromJSON(QVariantMap{{"username", "ann"}}));
        QCOMPARE(user.userID(), 0);
        QCOMPARE(user.setFields(), QSet<int>{Quarn::UserData::FieldUsername});
        QCOMPARE(RecordTest::normalised(user.toJSON(1)),
                 RecordTest::normalisedText(
                     R"({"user_id":0,"username":"ann","identity_source":"quarn","is_password_changeable":true})"));
        QVERIFY(user.toJSON(0).toMap().contains("user_id"));
    }

    void fullRoundTrip()
    {
        const QByteArray json = R"({"user_id":12,"username":"bob","fullname":"Bob B","email":"b@x.org",
            "status":"away","is_suspended":true,"is_administrator":false,"features":["ingest","scan"],
            "applications":["rizive","ingest"],"thumbnail":"abcd1234.png","is_enabled":true,
            "password":"secret","group_applications":["logger"],"group_features":["upload"],
            "groups":["editors"]})";
        Quarn::UserData user;
        QVERIFY(user.fromJSON(jsonToVariant(json)));
        QCOMPARE(int(user.features()), int(Quarn::FeatureIngest | Quarn::FeatureScan));
        QCOMPARE(int(user.applications()), int(Quarn::AppRizive | Quarn::AppIngest));
        QCOMPARE(user.credentials(), qMakePair(QStringLiteral("bob"), QStringLiteral("secret")));
        QVariantMap expected = jsonToVariant(json).toMap();
        expected.insert("thumbnail_path", "images/images-34/abcd1234.png");
        expected.insert("identity_source", "quarn");
        expected.insert("is_password_changeable", true);
        QCOMPARE(RecordTest::normalised(user.toJSON(0)), RecordTest::normalised(expected));
        // Every key read was marked, except the group list, which is written whenever present.
        QCOMPARE(RecordTest::normalised(user.toJSON(1)), RecordTest::normalised(expected));

        // The masked form is the log form: only the password differs.
        expected.insert("password", "******");
        QCOMPARE(RecordTest::normalised(user.toJSON(Quarn::SystemData::MaskSecrets)), RecordTest::normalised(expected));
        QCOMPARE(RecordTest::normalised(user.toJSON(Quarn::SystemData::MaskSecrets | Quarn::SystemData::ChangesOnly)),
                 RecordTest::normalised(expected));
    }

    void administratorGetsEveryFeatureOnOutputOnly()
    {
        Quarn::UserData user;
        user.setAdministrator(true);
        const QVariantMap map = user.toJSON(0).toMap();
        QCOMPARE(map.value("features").toStringList(), Quarn::featuresToNames(Quarn::administratorFeatures()));
        QCOMPARE(map.value("applications").toStringList(), Quarn::appsToInternalNames(Quarn::administratorApps()));
        QCOMPARE(int(user.features()), 0);
        QCOMPARE(user.effectiveFeatures(), Quarn::administratorFeatures());
    }

    void reducedEditionAlsoNamesThisProgram()
    {
        Quarn::UserData user;
        user.setApplications(Quarn::AppRiziveLite);
        QCOMPARE(user.toJSON(0).toMap().value("applications").toStringList(), (QStringList{"rizive", "rizive_lite"}));
    }

    void setterMarks()
    {
        Quarn::UserData user;
        user.setPassword(QString());
        QVERIFY(!user.hasSetFields());
        user.setPassword("x");
        QVERIFY(user.isFieldSet(Quarn::UserData::FieldPassword));
        user.setThumbnailImage(QImage());
        QVERIFY(user.isFieldSet(Quarn::UserData::FieldThumbnail));
        user.clearSetFields();
        user.setThumbnailImage(QImage()); // marks every time, also for the same picture
        QVERIFY(user.isFieldSet(Quarn::UserData::FieldThumbnail));
        QCOMPARE(user.toJSON(1).toMap().value("thumbnail"), QVariant());
        QVERIFY(!user.toJSON(1).toMap().contains("password"));
    }

    void unknownNamesAreDroppedWithWarning()
    {
        Quarn::UserData user;
        QTest::ignoreMessage(QtWarningMsg, "Quarn::featuresFromNames: unknown feature: \"teleport\"");
        user.fromJSON(QVariantMap{{"features", QStringList{"teleport", "download"}}});
        QCOMPARE(int(user.features()), int(Quarn::FeatureDownload));
    }

    void owner()
    {
        Quarn::Owner fromEmpty;
        QVERIFY(fromEmpty.fromJSON(QVariantMap()));
        QCOMPARE(fromEmpty.id(), 0);
        QVERIFY(fromEmpty.isValid());
        const Quarn::Owner none;
        QVERIFY(!none.isValid());
        QCOMPARE(RecordTest::normalised(none.toJSON()), QByteArray(R"({"owner_id":null,"owner_name":""})"));
        QCOMPARE(RecordTest::normalised(Quarn::Owner("eve", 4).toJSON()),
                 QByteArray(R"({"owner_id":4,"owner_name":"eve"})"));
    }
};

RIZIVE_TEST(UserRecordsTest)
#include "UserRecordsTest.moc"
