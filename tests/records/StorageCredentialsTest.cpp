#include "KeySet.h"
#include "RecordTestHelpers.h"
#include "records/storage/AwsRegion.h"
#include "records/storage/MediaSpaceCredentials.h"
#include "records/storage/StorageKinds.h"
#include "testing/TestRegistry.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtTest/QTest>

class StorageCredentialsTest : public QObject
{
    Q_OBJECT

private slots:
    // Each kind's credentials read from the service's JSON and written back, in clear for the
    // services and masked for logs.
    void kindKeys_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("vendor");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("clear");
        QTest::addColumn<QByteArray>("masked");

        QTest::newRow("corvanel")
            << 1 << 0
            << QByteArray(R"({"username":"u","password":"p","structure_type":"managed","quota_in_gb":7,"ewc":true})")
            << QByteArray(
                   R"({"username":"u","password":"p","structure_type":"managed","quota_in_gb":7,"ewc":true,"is_in_maintenance_mode":false})")
            << QByteArray(
                   R"({"username":"u","password":"******","structure_type":"managed","quota_in_gb":7,"ewc":true,"is_in_maintenance_mode":false})");
        QTest::newRow("smb")
            << 2 << 0
            << QByteArray(
                   R"({"smb_host":"10.1.2.3","smb_share":"media","smb_user":"u","smb_pass":"p","smb_nounix":true,"smb_version":"3.0","smb_domain":"D"})")
            << QByteArray(
                   R"({"smb_host":"10.1.2.3","smb_share":"media","smb_user":"u","smb_pass":"p","smb_nounix":true,"smb_version":"3.0","smb_sec":"default","smb_domain":"D"})")
            << QByteArray(
                   R"({"smb_host":"10.1.2.3","smb_share":"media","smb_user":"u","smb_pass":"******","smb_nounix":true,"smb_version":"3.0","smb_sec":"default","smb_domain":"D"})");
        QTest::newRow("ombrix uses smb")
            << 9 << 0
            << QByteArray(
                   R"({"cifs_host":"10.1.2.4","cifs_share":"s","cifs_user":"u","cifs_pass":"p","smb_share":"ignored"})")
            << QByteArray(
                   R"({"smb_host":"10.1.2.4","smb_share":"s","smb_user":"u","smb_pass":"p","smb_nounix":false,"smb_version":"default","smb_sec":"default","smb_domain":""})")
            << QByteArray(
                   R"({"smb_host":"10.1.2.4","smb_share":"s","smb_user":"u","smb_pass":"******","smb_nounix":false,"smb_version":"default","smb_sec":"default","smb_domain":""})");
        QTest::newRow("nfs") << 3 << 0 << QByteArray(R"({"nfs_share":"/export","nfs_host":"10.0.0.1"})")
                             << QByteArray(R"({"nfs_share":"/export","nfs_host":"10.0.0.1"})")
                             << QByteArray(R"({"nfs_share":"/export","nfs_host":"10.0.0.1"})");
        QTest::newRow("isis")
            << 4 << 0
            << QByteArray(
                   R"({"isis_host":"h","isis_workspace":"w","isis_user":"u","isis_pass":"p","isis_ip":"10.0.0.2"})")
            << QByteArray(
                   R"({"isis_host":"h","isis_workspace":"w","isis_user":"u","isis_pass":"p","isis_ip":"10.0.0.2"})")
            << QByteArray(
                   R"({"isis_host":"h","isis_workspace":"w","isis_user":"u","isis_pass":"******","isis_ip":"10.0.0.2"})");
        QTest::newRow("s3")
            << 6 << 0
            << QByteArray(
                   R"({"bucket_name":"b","credentials":{"aws_access_key_id":"AK","aws_secret_key_id":"SK","aws_region":"eu-west-1"},"accelerate":true})")
            << QByteArray(
                   R"({"bucket_name":"b","aws_access_key_id":"AK","aws_secret_key_id":"SK","aws_region":"eu-west-1","aws_service":"s3","accelerate":true})")
            << QByteArray(
                   R"({"bucket_name":"b","aws_access_key_id":"AK","aws_secret_key_id":"******","aws_region":"eu-west-1","aws_service":"s3","accelerate":true})");
        QTest::newRow("glacier")
            << 7 << 0
            << QByteArray(
                   R"({"vault_name":"v","aws_account_number":"1","aws_access_key_id":"AK","aws_secret_key_id":"SK","aws_region":"Ohio","retrieval_tier":"bulk"})")
            << QByteArray(
                   R"({"vault_name":"v","aws_account_number":"1","aws_access_key_id":"AK","aws_secret_key_id":"SK","aws_region":"us-east-2","aws_service":"glacier","retrieval_tier":"bulk"})")
            << QByteArray(
                   R"({"vault_name":"v","aws_account_number":"1","aws_access_key_id":"AK","aws_secret_key_id":"******","aws_region":"us-east-2","aws_service":"glacier","retrieval_tier":"bulk"})");
        QTest::newRow("flashnet older keys")
            << 8 << 0
            << QByteArray(
                   R"({"sgl_host":"h","sgl_caller":"c","sgl_port":12,"sgl_group":"g","flashnet_host":"ignored"})")
            << QByteArray(R"({"flashnet_host":"h","flashnet_caller":"c","flashnet_group":"g","flashnet_port":12})")
            << QByteArray(R"({"flashnet_host":"h","flashnet_caller":"c","flashnet_group":"g","flashnet_port":12})");
        QTest::newRow("storagedna") << 11 << 0
                                    << QByteArray(R"({"dna_eveolution_host":"h","project_name":"p","auth_key":"K"})")
                                    << QByteArray(R"({"dna_eveolution_host":"h","project_name":"p","auth_key":"K"})")
                                    << QByteArray(
                                           R"({"dna_eveolution_host":"h","project_name":"p","auth_key":"******"})");
        QTest::newRow("generic s3")
            << 12 << 0 << QByteArray(R"({"key":"k","secret":"s","bucket":"b","region":"r","host":"h","port":9000})")
            << QByteArray(
                   R"({"key":"k","secret":"s","bucket":"b","region":"r","host":"h","port":9000,"legacy_bucket_spec":false})")
            << QByteArray(
                   R"({"key":"k","secret":"*****","bucket":"b","region":"r","host":"h","port":9000,"legacy_bucket_spec":false})");
        QTest::newRow("generic s3 wasabi")
            << 12 << 1
            << QByteArray(
                   R"({"key":"k","secret":"s","bucket":"b","region":"eu-central-1","host":"ignored","legacy_bucket_spec":true})")
            << QByteArray(
                   R"({"key":"k","secret":"s","bucket":"b","region":"eu-central-1","host":"s3.eu-central-1.wasabisys.com","port":0,"legacy_bucket_spec":true})")
            << QByteArray(
                   R"({"key":"k","secret":"*****","bucket":"b","region":"eu-central-1","host":"s3.eu-central-1.wasabisys.com","port":0,"legacy_bucket_spec":true})");
        QTest::newRow("object matrix") << 13 << 0
                                       << QByteArray(R"({"username":"u","password":"p","vault":"v","host":"h"})")
                                       << QByteArray(R"({"username":"u","password":"p","vault":"v","host":"h"})")
                                       << QByteArray(R"({"username":"u","password":"******","vault":"v","host":"h"})");
        QTest::newRow("xendata")
            << 14 << 0 << QByteArray(R"({"username":"u","password":"p","share_name":"s","host":"h"})")
            << QByteArray(R"({"username":"u","password":"p","share_name":"s","host":"h","port":0})")
            << QByteArray(R"({"username":"u","password":"******","share_name":"s","host":"h","port":0})");
        QTest::newRow("blackpearl defaults")
            << 15 << 0 << QByteArray(R"({"access_key":"a","secret":"s","host":"h","bucket":"b","port":80})")
            << QByteArray(
                   R"({"access_key":"a","secret":"s","host":"h","bucket":"b","port":80,"https":true,"retry_timeout_minutes":60})")
            << QByteArray(
                   R"({"access_key":"a","secret":"******","host":"h","bucket":"b","port":80,"https":true,"retry_timeout_minutes":60})");
        QTest::newRow("archiware")
            << 16 << 0
            << QByteArray(R"({"username":"u","password":"p","host":"h","archive_plan_id":"1","client_name":"c"})")
            << QByteArray(R"({"username":"u","password":"p","host":"h","archive_plan_id":"1","client_name":"c"})")
            << QByteArray(R"({"username":"u","password":"******","host":"h","archive_plan_id":"1","client_name":"c"})");
        QTest::newRow("azure files") << 17 << 0
                                     << QByteArray(R"({"username":"u","password":"p","host":"h","share":"s"})")
                                     << QByteArray(R"({"username":"u","password":"p","host":"h","share":"s"})")
                                     << QByteArray(R"({"username":"u","password":"******","host":"h","share":"s"})");
        QTest::newRow("backblaze") << 18 << 0 << QByteArray(R"({"account_id":"a","access_key":"k","bucket":"b"})")
                                   << QByteArray(R"({"account_id":"a","access_key":"k","bucket":"b"})")
                                   << QByteArray(R"({"account_id":"a","access_key":"******","bucket":"b"})");
        QTest::newRow("generic san") << 19 << 0 << QByteArray(R"({"path":"/san","windows_letter":"XYZ"})")
                                     << QByteArray(R"({"path":"/san","windows_letter":"X"})")
                                     << QByteArray(R"({"path":"/san","windows_letter":"X"})");
        QTest::newRow("massstore")
            << 21 << 0
            << QByteArray(
                   R"({"massstore_host":"h","massstore_port":1,"massstore_storage_location":"l","massstore_user":"u","massstore_pass":"p"})")
            << QByteArray(
                   R"({"massstore_host":"h","massstore_port":1,"massstore_storage_location":"l","massstore_user":"u","massstore_pass":"p"})")
            << QByteArray(
                   R"({"massstore_host":"h","massstore_port":1,"massstore_storage_location":"l","massstore_user":"u","massstore_pass":"******"})");
        QTest::newRow("harmonic") << 22 << 0 << QByteArray(R"({"username":"u","password":"p","host":"h","share":"s"})")
                                  << QByteArray(R"({"username":"u","password":"p","host":"h","share":"s"})")
                                  << QByteArray(R"({"username":"u","password":"******","host":"h","share":"s"})");
        QTest::newRow("storiq one")
            << 23 << 0 << QByteArray(R"({"username":"u","password":"p","host":"h","apikey":"A","pool":3})")
            << QByteArray(R"({"username":"u","password":"p","host":"h","apikey":"A","pool":3})")
            << QByteArray(R"({"username":"u","password":"******","host":"h","apikey":"******","pool":3})");
        QTest::newRow("local has none") << 5 << 0 << QByteArray(R"({"path":"x"})") << QByteArray("null")
                                        << QByteArray("null");
        QTest::newRow("stornext has none")
            << 10 << 0 << QByteArray(R"({"path":"x"})") << QByteArray("null") << QByteArray("null");
        QTest::newRow("vaulk has none") << 20 << 0 << QByteArray(R"({"path":"x"})") << QByteArray("null")
                                        << QByteArray("null");
        QTest::newRow("no kind") << 0 << 0 << QByteArray(R"({"path":"x"})") << QByteArray("null") << QByteArray("null");
    }
    void kindKeys()
    {
        QFETCH(int, kind);
        QFETCH(int, vendor);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, clear);
        QFETCH(QByteArray, masked);
        Quarn::MediaSpaceCredentials credentials;
        QVERIFY(credentials.fromJSON(jsonToVariant(input), kind, vendor));
        QCOMPARE(variantToJson(credentials.toJSON(kind, vendor, 0)), RecordTest::normalisedText(clear));
        QCOMPARE(variantToJson(credentials.toJSON(kind, vendor, 0x40)), RecordTest::normalisedText(masked));
        // The other kinds' records were not touched.
        const Quarn::MediaSpaceCredentials fresh;
        for (int other = 1; other <= 23; ++other) {
            const bool shares = (kind == 2 && other == 9) || (kind == 9 && other == 2);
            if (other == kind || shares)
                continue;
            QCOMPARE(credentials.toJSON(other, 0, 0), fresh.toJSON(other, 0, 0));
        }
    }

    void corvanelSharesServersAndBucket()
    {
        const QByteArray json = R"({"username":"u","password":"p","smb_share":"media",
            "smb_servers":[{"masterServerName":"m","serverName":"s","netbiosName":"n",
                            "interfaces":[{"address":"10.0.0.7","mask":24}]}],
            "ombrix_share":"o","ombrix_path":"/o","ombrix_ip":"10.0.0.8",
            "bitbucket":{"bucket":{"hostname":"h","type":"t","location":"l"},
                         "site":{"site_id":3,"uuid":"6f1e1b8a-1c9e-4d4e-9f00-0123456789ab"}},
            "linked_bucket_name":"lb","linked_bucket_local_path":"/p"})";
        Quarn::CorvanelCredentials credentials;
        credentials.fromJSON(jsonToVariant(json));
        QCOMPARE(credentials.smbServerAddress(), QHostAddress("10.0.0.7"));
        QCOMPARE(credentials.ombrixAddress, QHostAddress("10.0.0.8"));
        QVERIFY(credentials.bucket.isComplete());
        const QVariantMap out = credentials.toJSON(0).toMap();
        QCOMPARE(out.value("smb_server").toMap().value("serverName").toString(), QStringLiteral("s"));
        QCOMPARE(out.value("smb_servers").toList().size(), 1);
        QCOMPARE(out.value("linked_bucket_local_path").toString(), QStringLiteral("/p"));
        QVERIFY(!out.contains("linked_bucket_prefix"));
        Quarn::BitBucketData fromHash;
        QVERIFY(fromHash.fromHashText(out.value("bitbucket_hash").toString()));
        QVERIFY(fromHash == credentials.bucket);

        Quarn::CorvanelCredentials back;
        back.fromJSON(out);
        QVERIFY(back == credentials);

        const QVariantMap lean = credentials.toJSON(0x40 | 0x2000).toMap();
        QCOMPARE(RecordTest::keySet(lean),
                 (QSet<QString>{"username", "password", "smb_share", "smb_server", "smb_servers", "ombrix_share",
                                "ombrix_path", "ombrix_ip"}));
        QCOMPARE(lean.value("password").toString(), QStringLiteral("******"));
    }

    void corvanelReadingRules()
    {
        Quarn::CorvanelCredentials credentials;
        credentials.smbServers.append(Util::ServerInfo());
        credentials.fromJSON(QVariantMap{{"username", "u"}});
        // Without linked-bucket keys every linked text is empty, the local path too.
        QVERIFY(credentials.linkedBucketLocalPath.isEmpty());
        QCOMPARE(credentials.smbServers.size(), 1);
        QVERIFY(!credentials.toJSON(0).toMap().contains("smb_servers"));

        // "bitbucket" wins over "bitbucket_hash"; the flat form leaves the site alone.
        Quarn::BitBucketData other;
        other.setBucket({"h2", "t2", "l2"});
        Quarn::CorvanelCredentials flat;
        flat.fromJSON(QVariantMap{{"bitbucket", QVariantMap{{"hostname", "h"}, {"type", "t"}, {"location", "l"}}},
                                  {"bitbucket_hash", other.toHashText()}});
        QCOMPARE(flat.bucket.bucket().hostName, QStringLiteral("h"));
        QCOMPARE(flat.bucket.site().id(), -1);

        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("incomplete bitbucket"));
        Quarn::CorvanelCredentials incomplete;
        incomplete.fromJSON(QVariantMap{{"bitbucket", QVariantMap{{"hostname", "h"}, {"location", "l"}}},
                                        {"bitbucket_hash", other.toHashText()}});
        QVERIFY(!incomplete.bucket.isComplete());
        QVERIFY(!incomplete.toJSON(0).toMap().contains("bitbucket"));
    }

    void quotaFromBytes()
    {
        Quarn::CorvanelCredentials credentials;
        credentials.setQuotaBytes(3221225471ull);
        QCOMPARE(credentials.quotaInGB, 2);
        credentials.setQuotaBytes(3221225472ull);
        QCOMPARE(credentials.quotaInGB, 3);
    }

    void smbVersionDefaultStaysNotGiven()
    {
        Quarn::SMBCredentials smb;
        smb.fromJSON(QVariantMap{{"smb_version", "default"}, {"smb_sec", "ntlmssp"}});
        QVERIFY(!smb.versionGiven);
        QVERIFY(smb.securityGiven);
        const QVariantMap out = smb.toJSON(0).toMap();
        QCOMPARE(out.value("smb_version").toString(), QStringLiteral("default"));
        QCOMPARE(out.value("smb_sec").toString(), QStringLiteral("ntlmssp"));
        QCOMPARE(out.value("smb_host"), QVariant());
    }

    void sanLetterKeptForEmptyText()
    {
        Quarn::GenericSanCredentials san;
        san.fromJSON(QVariantMap{{"windows_letter", ""}});
        QCOMPARE(san.windowsLetter, QChar('V'));
    }

    void awsSecretMaskedEvenWhenEmpty()
    {
        Aws::Credentials credentials;
        QCOMPARE(credentials.toJSON(0x40).value("aws_secret_key_id").toString(), QStringLiteral("******"));
        QCOMPARE(credentials.toJSON(0).value("aws_region").toString(), QStringLiteral("us-east-1"));
    }

    void glacierTiers_data()
    {
        QTest::addColumn<QVariantMap>("input");
        QTest::addColumn<int>("tier");
        QTest::newRow("bulk with accelerate") << QVariantMap{{"retrieval_tier", "bulk"}, {"accelerate", true}} << 2;
        QTest::newRow("unknown text") << QVariantMap{{"retrieval_tier", "fast"}} << 1;
        QTest::newRow("missing") << QVariantMap() << 1;
        QTest::newRow("expedited") << QVariantMap{{"retrieval_tier", "expedited"}} << 2;
    }
    void glacierTiers()
    {
        QFETCH(QVariantMap, input);
        QFETCH(int, tier);
        input.insert("aws_region", "us-east-1");
        Aws::GlacierVaultSettings vault;
        vault.fromJSON(input);
        QCOMPARE(vault.retrievalTier, tier);
        vault.retrievalTier = 7;
        QCOMPARE(vault.toJSON(0).value("retrieval_tier").toString(), QStringLiteral("default"));
        QVERIFY(!vault.toJSON(0).contains("accelerate"));
    }

    void s3CredentialsFromNonObject()
    {
        QTest::ignoreMessage(QtWarningMsg, "Aws::Region::fromString: unsupported region \"\"");
        Aws::S3BucketSettings bucket;
        bucket.credentials.accessKeyId = "old";
        bucket.fromJSON(QVariantMap{{"bucket_name", "b"}, {"credentials", "text"}});
        QVERIFY(bucket.credentials.accessKeyId.isEmpty());
        QCOMPARE(bucket.credentials.service, int(Aws::Service::S3));
        QVERIFY(!bucket.toJSON(0).contains("credentials"));
    }

    void regions()
    {
        QCOMPARE(Aws::Region::fromString("US Standard"), 1);
        QCOMPARE(Aws::Region::fromString("Seoul"), 12);
        QCOMPARE(Aws::Region::toString(0), QStringLiteral("us-east-1"));
        QCOMPARE(Aws::Region::toString(26, true), QStringLiteral("Europe (Milan)"));
        QTest::ignoreMessage(QtWarningMsg, "Aws::Region::toString: unsupported region 27");
        QCOMPARE(Aws::Region::toString(27), QStringLiteral("invalid_region"));
        QTest::ignoreMessage(QtWarningMsg, "Aws::Region::toString: unsupported region -1");
        QCOMPARE(Aws::Region::toString(-1), QStringLiteral("invalid_region"));
        QTest::ignoreMessage(QtWarningMsg, "Aws::Region::fromString: unsupported region \"us-east-1 \"");
        QCOMPARE(Aws::Region::fromString("us-east-1 "), 0);
        QCOMPARE(Aws::Service::fromString("GLACIER"), 2);
        QTest::ignoreMessage(QtWarningMsg, "Aws::Service::fromString: unsupported value: \"sqs\"");
        QCOMPARE(Aws::Service::fromString("sqs"), 0);
    }

    void kindNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::newRow("cifs") << "cifs" << 2;
        QTest::newRow("display form") << "SMB Mediaspace" << 2;
        QTest::newRow("older smb") << "Windows/SMB Mediaspace" << 2;
        QTest::newRow("trailing blank") << "smb " << 0;
        QTest::newRow("Vaulk") << "Vaulk" << 20;
        QTest::newRow("vaulk") << "vaulk" << 20;
        QTest::newRow("VAULK") << "VAULK" << 0;
        QTest::newRow("Corvanel") << "Corvanel" << 1;
        QTest::newRow("auto") << "auto" << 1;
        QTest::newRow("CORVANEL") << "CORVANEL" << 0;
        QTest::newRow("local display") << "Local Directory" << 5;
        QTest::newRow("empty") << "" << 0;
    }
    void kindNames()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        if (kind == 0)
            QTest::ignoreMessage(QtWarningMsg,
                                 qPrintable(QStringLiteral("Unknown media space type: \"%1\"").arg(text)));
        QCOMPARE(storageKindFromString(text), kind);
    }

    void kindAndVendorTexts()
    {
        QCOMPARE(storageKindVendorText(9, 0), QStringLiteral("ombrix"));
        QCOMPARE(storageKindVendorText(12, 1), QStringLiteral("generic_s3:wasabi"));
        QCOMPARE(uiStringFromType(6, true), QStringLiteral("Amazon S3 Mediaspace"));
        QTest::ignoreMessage(QtWarningMsg, "no db name for media space vendor 10");
        QCOMPARE(storageVendorToString(10), QStringLiteral("unknown"));
        QTest::ignoreMessage(QtWarningMsg, "no ui name for media space vendor \"Huawei\"");
        QCOMPARE(storageVendorFromString("Huawei"), 0);
        QCOMPARE(storageVendorFromString("huawei"), 26);
        QTest::ignoreMessage(QtWarningMsg, "uiStringFromType: no ui text for space type 0");
        QCOMPARE(uiStringFromType(0, true), QStringLiteral("Unknown Mediaspace"));
    }

    void bitBucketHashForms()
    {
        Quarn::BitBucketData bucket;
        QVERIFY(!bucket.isComplete());
        Quarn::SiteData site;
        site.fromJSON(QVariantMap{{"site_id", 4}, {"uuid", "6f1e1b8a-1c9e-4d4e-9f00-0123456789ab"}, {"name", "A"}});
        bucket.setSite(site);
        bucket.setBucket({"host", "s3", "eu"});
        Quarn::BitBucketData back;
        QVERIFY(back.fromHashText(bucket.toHashText()));
        QCOMPARE(back.bucket().location, QStringLiteral("eu"));
        QCOMPARE(back.site().name(), QStringLiteral("A"));
        QVERIFY(back == bucket);

        Quarn::SiteData renamed = site;
        renamed.setName("B");
        Quarn::BitBucketData sameUuid = bucket;
        sameUuid.setSite(renamed);
        QVERIFY(sameUuid == bucket);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("JSON - parse error"));
        QVERIFY(!back.fromHashText("not base64 of json!"));
        QCOMPARE(back.bucket().hostName, QStringLiteral("host"));
    }
};

RIZIVE_TEST(StorageCredentialsTest)
#include "StorageCredentialsTest.moc"
