#include "AssetsFixture.h"
#include "assets/file/File.h"
#include "assets/file/Image.h"
#include "assets/generator/AssetDataGenerator.h"
#include "assets/register/AssetRegister.h"
#include "records/essence/ImageEssenceData.h"
#include "records/file/FileLocationData.h"
#include "services/json/RefusedSaves.h"
#include "testing/TestRegistry.h"

#include <QtCore/QBuffer>
#include <QtCore/QIODevice>
#include <QtCore/QRegularExpression>
#include <QtCore/QSize>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace {

// Setting a value also marks its field as changed, and the image record and its asset data keep
// separate marks. Both are cleared at the end so that the record looks as if just loaded;
// otherwise the first update would send these fields along with the edit under test.
Quarn::ImageEssenceData imageRecord(int imageId, int assetId, const QString& thumbnail = QString())
{
    Quarn::ImageEssenceData record;
    record.setEssenceID(imageId);
    record.assetData().setAssetID(assetId);
    record.setThumbnail(thumbnail);
    record.assetData().setThumbnail(thumbnail);
    record.clearSetFields();
    record.assetData().clearSetFields();
    return record;
}

// A real PNG of 4 by 4 pixels, the size the "fetched" row expects back after decoding.
QByteArray pngBytes()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

} // namespace

// The base every live asset shares: setters with their change sources and signals, the push of
// user edits, generation requests, the connection helpers and the thumbnail fetch.
class AssetBaseTest : public QObject
{
    Q_OBJECT

private slots:
    void settersBySource_data()
    {
        QTest::addColumn<Quarn::ChangeSource>("source");
        QTest::addColumn<int>("sentBySetter");
        // Both counts are totals since the start of the test, not additions: 1 and 1 for a user
        // edit means that the update after the setter sends nothing more.
        QTest::addColumn<int>("sentByUpdate");
        QTest::newRow("user edit, sent at once") << Quarn::SourceUser << 1 << 1;
        QTest::newRow("server change, never sent") << Quarn::SourceServer << 0 << 0;
        QTest::newRow("local change, sent by the next update") << Quarn::SourceLocal << 1 << 1;
    }
    void settersBySource()
    {
        QFETCH(Quarn::ChangeSource, source);
        QFETCH(int, sentBySetter);
        QFETCH(int, sentByUpdate);
        AssetsTest::Fixture f;
        // The test runs the updates itself.
        Quarn::AssetRegister::instance()->shutdown();
        f.standIn.answer("PUT", QStringLiteral("/assets/55"), QVariant());
        const Quarn::ImagePtr image = Quarn::Image::imageFromData(imageRecord(5, 55));
        // The spy has to exist before the setter runs, since it records only signals sent after
        // its creation.
        QSignalSpy changes(image.data(), &Quarn::Asset::valueChanged);
        // The base's update sends every marked field, whatever source marked it.
        image->setComment(QStringLiteral("new"), source);
        QCOMPARE(f.count("PUT", QStringLiteral("/assets/55")), sentBySetter);
        QVERIFY(changes.count() >= 1);
        QCOMPARE(changes.last().first().value<Quarn::Field>(), Quarn::FieldComment);
        image->lockedUpdate();
        QCOMPARE(f.count("PUT", QStringLiteral("/assets/55")), sentByUpdate);
        if (sentBySetter)
            QCOMPARE(f.lastBody("PUT", QStringLiteral("/assets/55")).value(QStringLiteral("comment")).toString(),
                     QStringLiteral("new"));

        // Clearing the spy leaves just the signals of the second call. Setting the value the field
        // already has must not announce a change.
        changes.clear();
        image->setComment(QStringLiteral("new"), source);
        QCOMPARE(changes.count(), 0);
    }

    void customValueEditIsSent()
    {
        AssetsTest::Fixture f;
        // The test runs the updates itself.
        Quarn::AssetRegister::instance()->shutdown();
        f.standIn.answer("PUT", QStringLiteral("/assets/56"), QVariant());
        const Quarn::ImagePtr image = Quarn::Image::imageFromData(imageRecord(6, 56));
        QSignalSpy changes(image.data(), &Quarn::Asset::valueChanged);
        image->setCustomValue(QStringLiteral("field_3"), QStringLiteral("blue"), Quarn::SourceUser);
        // A custom value is sent at once like a built-in field, but travels inside the "custom"
        // map of the body under its own key.
        QCOMPARE(f.count("PUT", QStringLiteral("/assets/56")), 1);
        QCOMPARE(f.lastBody("PUT", QStringLiteral("/assets/56"))
                     .value(QStringLiteral("custom"))
                     .toMap()
                     .value(QStringLiteral("field_3"))
                     .toString(),
                 QStringLiteral("blue"));
        QCOMPARE(changes.last().first().value<Quarn::Field>(), Quarn::FieldCustom);
    }

    // An edit refused in passing stays marked and goes out again with the next update; one refused for
    // good (the record gone, the value malformed) is told once and not sent again.
    void failedPush_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("final");
        QTest::newRow("throttled") << 429 << false;
        QTest::newRow("login refused") << 401 << false;
        QTest::newRow("malformed") << 400 << true;
        QTest::newRow("gone") << 404 << true;
        QTest::newRow("changed elsewhere") << 409 << true;
    }

    void failedPush()
    {
        QFETCH(int, status);
        QFETCH(bool, final);
        AssetsTest::Fixture f;
        // The test runs the updates itself.
        Quarn::AssetRegister::instance()->shutdown();
        f.standIn.answer("PUT", QStringLiteral("/assets/57"), QVariant());
        // This answer holds for one request, and later ones get the plain success set up above it.
        // So the first PUT is refused with the row's status and a retry would succeed.
        f.standIn.answerBytes("PUT", QStringLiteral("/assets/57"), status, "\"no\"").times(1);
        QSignalSpy told(Services::RefusedSaves::instance(), &Services::RefusedSaves::refused);
        const Quarn::ImagePtr image = Quarn::Image::imageFromData(imageRecord(7, 57));
        image->setComment(QStringLiteral("retry me"), Quarn::SourceUser);
        QCOMPARE(f.count("PUT", QStringLiteral("/assets/57")), 1);
        // The mark decides about a retry. With 429 it stays, the next update sends a second PUT
        // and clears it, and the total remains 2. With 404 it is dropped at once and the total
        // remains 1.
        QCOMPARE(image->assetData().hasSetFields(), !final);
        image->lockedUpdate();
        QCOMPARE(f.count("PUT", QStringLiteral("/assets/57")), final ? 1 : 2);
        QVERIFY(!image->assetData().hasSetFields());
        image->lockedUpdate();
        QCOMPARE(f.count("PUT", QStringLiteral("/assets/57")), final ? 1 : 2);
        // The notice may arrive through the event loop after the edit has returned, so this waits
        // for it instead of checking once.
        QTRY_COMPARE(told.size(), final ? 1 : 0);
        if (final) {
            const auto save = told.first().first().value<Services::RefusedSave>();
            QCOMPARE(save.fields, QStringList{QStringLiteral("Comment")});
            QVERIFY(!save.reason.isEmpty());
        }
    }

    void requestGenerateQueuesOnce()
    {
        AssetsTest::Fixture f;
        f.standIn.answer("GET", QStringLiteral("/images/8"), imageRecord(8, 58).toJSON());
        const Quarn::ImagePtr image = Quarn::Image::imageFromData(imageRecord(8, 58));
        // An image built from a full record has its data already and waits for nothing, unlike the
        // bare id in the next test.
        QVERIFY(!image->generatePending());
        // Hold the generator so that both requests meet the queued asset.
        Quarn::AssetDataGenerator::instance()->requestStop();
        image->requestGenerate(false);
        image->requestGenerate(false);
        QCOMPARE(Quarn::AssetDataGenerator::instance()->pendingCount(), 1);
    }

    void bareIdIgnoresRequestsUntilGenerated()
    {
        AssetsTest::Fixture f;
        Quarn::AssetDataGenerator::instance()->requestStop();
        Quarn::File file(31);
        // A file made from its id alone counts as pending from the start, so a request for it adds
        // nothing to the queue. The generator is stopped beforehand, as a queued asset could
        // otherwise be taken out before it is counted.
        QVERIFY(file.generatePending());
        file.requestGenerate(false);
        QCOMPARE(Quarn::AssetDataGenerator::instance()->pendingCount(), 0);
    }

    void connectionHelpers()
    {
        AssetsTest::Fixture f;
        const Quarn::FilePtr file = Quarn::File::fileFromData(Quarn::FileLocationData());
        // The expected warning must be announced before the call that causes it, and Qt Test fails
        // the test if it does not come.
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(QStringLiteral("^Asset::connectValueChanged - no target for connection to")));
        QVERIFY(!file->connectValueChanged(nullptr, SLOT(deleteLater())));
        QObject receiver;
        // The slot merely has to exist. No value changes in this test, so deleteLater is not
        // called on the receiver, which lives on the stack.
        QVERIFY(file->connectValueChanged(&receiver, SLOT(deleteLater())));
        QVERIFY(file->disconnectValueChanged(&receiver, SLOT(deleteLater())));
    }

    void thumbnailFetch_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<int>("status");
        QTest::addColumn<QSize>("size");
        // The total after two calls of thumbnail(). A status of 0 means that no answer is set up,
        // as without a reference no request is expected.
        QTest::addColumn<int>("requests");
        QTest::newRow("no reference") << QString() << 0 << QSize() << 0;
        QTest::newRow("fetched") << QStringLiteral("t1.png") << 200 << QSize(4, 4) << 1;
        QTest::newRow("missing: black placeholder") << QStringLiteral("t2.png") << 404 << QSize(177, 100) << 1;
    }
    void thumbnailFetch()
    {
        QFETCH(QString, reference);
        QFETCH(int, status);
        QFETCH(QSize, size);
        QFETCH(int, requests);
        AssetsTest::Fixture f;
        if (status != 0) {
            // The prefix matches whatever path the image is asked for under, so the test does not
            // depend on how the reference becomes an address.
            f.standIn.service()
                .routePrefix("GET", QStringLiteral("/"))
                .reply(status, status == 200 ? pngBytes() : QByteArray());
            if (status != 200)
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^get resource:")));
        }
        const Quarn::ImagePtr image = Quarn::Image::imageFromData(imageRecord(9, 59, reference));
        const QImage first = image->thumbnail();
        // A null QImage has size 0 by 0 while a default QSize is -1 by -1, so the invalid size in
        // the row is translated first.
        QCOMPARE(first.size(), size.isValid() ? size : QSize(0, 0));
        QCOMPARE(image->thumbnail().size(), first.size());
        // One request for two calls shows that the image is kept after the first, and that a
        // missing one is not asked for again either.
        QCOMPARE(f.standIn.requestCount(), requests);
        // A fetched image is no user change.
        QVERIFY(!image->assetData().isFieldSet(Quarn::AssetData::FieldThumbnail));
        // The point (10, 10) lies inside the 177 by 100 placeholder but outside the fetched 4 by 4
        // image, so it is read for this status alone.
        if (status == 404)
            QCOMPARE(first.pixelColor(10, 10), QColor(Qt::black));
    }
};

RIZIVE_TEST(AssetBaseTest)
#include "AssetBaseTest.moc"
