#include "records/mediaspace/MountPoint.h"

#include "RecordTestHelpers.h"
#include "records/mediaspace/MediaSpaceData.h"
#include "records/storage/StorageKinds.h"
#include "records/stream/JsonStream.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDataStream>
#include <QtCore/QIODevice>
#include <QtTest/QTest>

class MountPointTest : public QObject
{
    Q_OBJECT

private slots:
    void streamKeepsEveryField()
    {
        Util::MountPoint mount;
        mount.fromJSON(
            QVariantMap{{"media_space_id", "6f1e1b8a-1c9e-4d4e-9f00-0123456789ab"},
                        {"media_space_database_id", 7},
                        {"media_space_name", "Cloud"},
                        {"space_type", "generic_s3"},
                        {"space_structure_type", "unmanaged"},
                        {"vendor", "wasabi"},
                        {"supports_ewc", true},
                        {"read_only", true},
                        {"maintenance_mode", true},
                        {"credentials", QVariantMap{{"key", "k"}, {"secret", "s"}, {"region", "eu-west-1"}}}});
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << mount;
        }
        QCOMPARE(bytes.left(4).toHex(), QByteArray("0000000e"));
        Util::MountPoint back;
        QDataStream in(bytes);
        in >> back;
        const Util::MountPoint copy = back;
        QCOMPARE(variantToJson(copy.toJSON(0)), variantToJson(mount.toJSON(0)));
        QCOMPARE(copy.vendor(), int(Records::VendorWasabi));
        QCOMPARE(copy.credentials().genericS3.secret, QStringLiteral("s"));
        QCOMPARE(copy.toJSON(0x40).toMap().value("credentials").toMap().value("secret").toString(),
                 QStringLiteral("*****"));
    }

    void otherStreamFormIsSkipped()
    {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << qint32(13) << QVariant(QVariantMap{{"media_space_name", "x"}});
        }
        Util::MountPoint mount;
        mount.setMediaSpaceName("kept");
        QDataStream in(bytes);
        QTest::ignoreMessage(QtDebugMsg, "MountPoint >> unexpected format");
        in >> mount;
        QCOMPARE(mount.mediaSpaceName(), QStringLiteral("kept"));
    }

    // Bytes a hostile peer may send after the form number: each is refused without reserving what
    // it claims, and the mount point stays as it was.
    void hostileStreams_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const auto variantHead = [](quint32 type) {
            QByteArray bytes;
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << qint32(14) << type << qint8(0);
            return bytes;
        };
        const auto be32 = [](quint32 value) {
            QByteArray bytes;
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << value;
            return bytes;
        };
        QTest::newRow("list claiming 2^31-1 items") << variantHead(QMetaType::QVariantList) + be32(0x7FFFFFFF);
        QTest::newRow("map claiming 2^32-1 entries") << variantHead(QMetaType::QVariantMap) + be32(0xFFFFFFFF);
        QTest::newRow("string list claiming 2^31-1 texts") << variantHead(QMetaType::QStringList) + be32(0x7FFFFFFF);
        {
            QByteArray bytes = variantHead(QMetaType::QVariantMap) + be32(1);
            QDataStream out(&bytes, QIODevice::Append);
            out << QString("credentials") << quint32(QMetaType::QVariantList) << qint8(0) << quint32(0x7FFFFFFF);
            QTest::newRow("nested list claiming 2^31-1 items") << bytes;
        }
        QTest::newRow("polygon") << variantHead(QMetaType::QPolygon) + be32(0x7FFFFFFF);
        QTest::newRow("pen") << variantHead(QMetaType::QPen) + QByteArray(64, '\xff');
        {
            QByteArray bytes = variantHead(QMetaType::User);
            QDataStream out(&bytes, QIODevice::Append);
            out << QByteArray("Util::MountPoint");
            QTest::newRow("a mount point inside itself") << bytes;
        }
        QTest::newRow("a text, not a map") << variantHead(QMetaType::QString) + be32(2) + QByteArray("\0x", 2);
        {
            QByteArray bytes = be32(14);
            for (int i = 0; i < 100; ++i)
                bytes += variantHead(QMetaType::QVariantList).mid(4) + be32(1);
            QTest::newRow("lists nested 100 deep") << bytes;
        }
        {
            QByteArray whole;
            QDataStream out(&whole, QIODevice::WriteOnly);
            out << qint32(14) << QVariant(QVariantMap{{"media_space_name", "new"}, {"read_only", true}});
            QTest::newRow("truncated") << whole.left(whole.size() - 3);
        }
    }
    void hostileStreams()
    {
        QFETCH(QByteArray, bytes);
        Util::MountPoint mount;
        mount.setMediaSpaceName("kept");
        QDataStream in(bytes);
        in >> mount;
        QVERIFY(in.status() != QDataStream::Ok);
        QCOMPARE(mount.mediaSpaceName(), QStringLiteral("kept"));
        QVERIFY(!mount.isReadOnly());
    }

    void jsonValuesOfEveryKindPass()
    {
        const QVariantMap credentials{{"user", "u"},
                                      {"port", 445},
                                      {"big", qlonglong(1) << 40},
                                      {"unsigned", 7u},
                                      {"huge", qulonglong(1) << 63},
                                      {"ratio", 0.5},
                                      {"on", true},
                                      {"none", QVariant::fromValue(nullptr)},
                                      {"invalid", QVariant()},
                                      {"names", QStringList{"a", "b"}},
                                      {"list", QVariantList{1, "x", QVariantMap{{"k", QVariantList{}}}}},
                                      {"hash", QVariantHash{{"h", 1}}}};
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << qint32(14) << QVariant(QVariantMap{{"media_space_name", "m"}, {"credentials", credentials}});
        }
        QDataStream in(bytes);
        QVariant value;
        in.skipRawData(4);
        QVERIFY(Records::readJsonVariant(in, value, "test"));
        QCOMPARE(in.status(), QDataStream::Ok);
        QVERIFY(in.atEnd());
        const QVariantMap back = value.toMap().value("credentials").toMap();
        QCOMPARE(back, credentials);
        for (auto it = credentials.cbegin(); it != credentials.cend(); ++it)
            QCOMPARE(back.value(it.key()).userType(), it.value().userType());
    }

    void jsonRules()
    {
        Util::MountPoint mount;
        QTest::ignoreMessage(QtWarningMsg, "no db name for media space type 0");
        const QVariantMap empty = mount.toJSON(0).toMap();
        QCOMPARE(empty.value("media_space_id"), QVariant());
        QVERIFY(empty.contains("media_space_id"));
        QVERIFY(!empty.contains("media_space_database_id"));
        QCOMPARE(empty.value("space_structure_type").toString(), QStringLiteral("invalid"));
        mount.setVendor(Records::VendorCloudian);
        QTest::ignoreMessage(QtWarningMsg, "Unknown media space type: \"\"");
        QTest::ignoreMessage(QtWarningMsg, "Unknown media space structure type: \"\"");
        mount.fromJSON(QVariantMap{{"vendor", QVariant::fromValue(nullptr)}});
        QCOMPARE(mount.vendor(), 0);
        mount.setVendor(Records::VendorCloudian);
        QTest::ignoreMessage(QtWarningMsg, "Unknown media space type: \"\"");
        QTest::ignoreMessage(QtWarningMsg, "Unknown media space structure type: \"\"");
        mount.fromJSON(QVariantMap());
        QCOMPARE(mount.vendor(), int(Records::VendorCloudian));
    }

    void mountNames_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariantMap>("credentials");
        QTest::addColumn<QString>("name");
        QTest::newRow("s3") << "s3" << QVariantMap() << "awss3@Space";
        QTest::newRow("smb") << "smb" << QVariantMap{{"smb_user", "joe"}} << "joe@Space";
        QTest::newRow("local") << "local" << QVariantMap() << "unknown@Space";
        QTest::newRow("corvanel") << "corvanel" << QVariantMap{{"username", "cv"}} << "cv@Space";
    }
    void mountNames()
    {
        QFETCH(QString, kind);
        QFETCH(QVariantMap, credentials);
        QFETCH(QString, name);
        QVariantMap json{{"name", "Space"}, {"mount_type", kind}, {"credentials", credentials}};
        if (kind == QLatin1String("s3"))
            QTest::ignoreMessage(QtWarningMsg, "Aws::Region::fromString: unsupported region \"\"");
        Quarn::MediaSpaceData space;
        space.fromJSON(json);
        QCOMPARE(mountName(space), name);
    }

    void pathsForUsers()
    {
        const MediaSpacePath other("M", "ann", "Avid MediaFiles/MXF/1/clip.mxf");
        QCOMPARE(other.pathForUser("bob"), QStringLiteral("Avid MediaFiles/MXF/ann_1/clip.mxf"));
        QCOMPARE(other.pathForUser("ann"), QStringLiteral("Avid MediaFiles/MXF/1/clip.mxf"));
        QCOMPARE(other.folder(), QStringLiteral("Avid MediaFiles/MXF/1/"));
        const MediaSpacePath quicktime("M", "ann", "quicktime/Avid MediaFiles/MXF/1/a.mov");
        QCOMPARE(quicktime.pathForUser("bob"), quicktime.path());
        const MediaSpacePath noUser("M", QString(), "p");
        QVERIFY(!noUser.userName().isNull());
        QVERIFY(noUser.isValid());
        QVERIFY(!MediaSpacePath().isValid());
    }

    void previewDefaults()
    {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << PreviewDescription();
        }
        QCOMPARE(bytes.right(4).toHex(), QByteArray("ffffffff"));
        QVERIFY(QMetaType::type("Util::MountPoint") != 0);
    }
};

RIZIVE_TEST(MountPointTest)
#include "MountPointTest.moc"
