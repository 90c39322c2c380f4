#include "AssetsFixture.h"
#include "assets/file/File.h"
#include "assets/file/Image.h"
#include "assets/register/AssetRegister.h"
#include "records/essence/ImageEssenceData.h"
#include "records/file/FileLocationData.h"
#include "testing/TestRegistry.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace {

// The record writes its own JSON, so the answer has the form that the load reads back. The size
// 1234 later shows that the record was really loaded.
QVariantMap fileLocationsJson(int fileId)
{
    Quarn::FileData file;
    file.setFileID(fileId);
    file.setFileSize(1234);
    return Quarn::FileLocationData(file).toJSON().toMap();
}

} // namespace

// Lets the enum travel in a QVariant, which QTest's data columns and QFETCH need.
Q_DECLARE_METATYPE(Quarn::Load)

// Files and images: lookup by id, now or in the background, failed loads, descriptions, status
// flags, replaced records and the edits they send.
class FileImageTest : public QObject
{
    Q_OBJECT

private slots:
    void fileForIdLoads_data()
    {
        QTest::addColumn<Quarn::Load>("load");
        QTest::newRow("now") << Quarn::Load::Now;
        QTest::newRow("in the background") << Quarn::Load::Queued;
    }
    void fileForIdLoads()
    {
        QFETCH(Quarn::Load, load);
        AssetsTest::Fixture f;
        f.standIn.answer("GET", QStringLiteral("/files/42"), fileLocationsJson(42),
                         Testing::StandInMetadataService::Body::QVariant);
        const Quarn::FilePtr file = Quarn::File::fileForId(42, load);
        // A queued load may hand out the file before its record has arrived, so the checks wait
        // for it.
        if (load == Quarn::Load::Queued)
            QVERIFY(f.waitForGenerator());
        QVERIFY(file->isValid());
        QCOMPARE(file->fileDataCopy().fileData().fileSize(), qint64(1234));
        QCOMPARE(file->description(), QStringLiteral("FILE 42"));
        QCOMPARE(Quarn::File::fileForId(42, load), file);
        // A wrongly repeated load could still sit in the queue; waiting first makes the count of 1
        // cover both lookups.
        QVERIFY(f.waitForGenerator());
        QCOMPARE(f.count("GET", QStringLiteral("/files/42")), 1);
    }

    void failedLoadKeepsTheRecord()
    {
        AssetsTest::Fixture f;
        f.standIn.answer("GET", QStringLiteral("/files/43"), fileLocationsJson(43),
                         Testing::StandInMetadataService::Body::QVariant);
        const Quarn::FilePtr file = Quarn::File::fileForId(43, Quarn::Load::Now);
        QVERIFY(file->isValid());
        f.standIn.answerBytes("GET", QStringLiteral("/files/43"), 404, "\"gone\"");
        // Has to be set before generate(); QTest fails the test if the warning does not come.
        QTest::ignoreMessage(QtWarningMsg, "File::generate: failed to load file 43");
        // Made after the first load, so that only the signals of the failing one are counted.
        QSignalSpy changes(file.data(), &Quarn::Asset::valueChanged);
        // A failed load also ends as done: the file turns invalid but keeps its id and the size
        // 1234 of the first load.
        QCOMPARE(file->generate(), Quarn::Asset::GenerateDone);
        QVERIFY(!file->isValid());
        QCOMPARE(file->fileId(), 43);
        QCOMPARE(file->fileDataCopy().fileData().fileSize(), qint64(1234));
        QCOMPARE(changes.count(), 1);
        // Still found by its id.
        QCOMPARE(Quarn::AssetRegister::instance()->fileById(43), file);

        Quarn::ImageEssenceData record;
        record.setEssenceID(7);
        record.setThumbnail(QStringLiteral("a.png"));
        const Quarn::ImagePtr image = Quarn::Image::imageFromData(record);
        QTest::ignoreMessage(QtWarningMsg, "Image::generate: failed to load image 7");
        image->generate();
        QVERIFY(!image->isValid());
        QCOMPARE(image->imageData().thumbnail(), QStringLiteral("a.png"));
    }

    void imageDescriptionAndStatus()
    {
        AssetsTest::Fixture f;
        Quarn::ImageEssenceData record;
        record.setEssenceID(7);
        const Quarn::ImagePtr image = Quarn::Image::imageFromData(record);
        QCOMPARE(image->description(), QStringLiteral("IMAGE 7"));
        // Bit 0x8 follows the thumbnail reference: clear while the record has none, set once it
        // names t.png.
        QVERIFY(!(image->statusFlags() & 0x8));
        record.setThumbnail(QStringLiteral("t.png"));
        image->setImageData(record);
        QVERIFY(image->statusFlags() & 0x8);
    }

    void fileThumbnailIsAlwaysNull()
    {
        AssetsTest::Fixture f;
        Quarn::FileLocationData record;
        record.fileData().setFileID(3);
        record.fileData().assetData().setThumbnail(QStringLiteral("x.png"));
        const Quarn::FilePtr file = Quarn::File::fileFromData(record);
        QVERIFY(file->thumbnail().isNull());
        QCOMPARE(f.standIn.requestCount(), 0);
    }

    void replacedImageKeepsItsFetchedThumbnail_data()
    {
        QTest::addColumn<QString>("newReference");
        QTest::addColumn<bool>("kept");
        QTest::newRow("same reference") << QStringLiteral("a.png") << true;
        QTest::newRow("other reference") << QStringLiteral("b.png") << false;
    }
    void replacedImageKeepsItsFetchedThumbnail()
    {
        QFETCH(QString, newReference);
        QFETCH(bool, kept);
        AssetsTest::Fixture f;
        Quarn::ImageEssenceData record;
        record.setEssenceID(8);
        record.setThumbnail(QStringLiteral("a.png"));
        QImage fetched(4, 4, QImage::Format_RGB32);
        record.setThumbnailImage(fetched);
        const Quarn::ImagePtr image = Quarn::Image::imageFromData(record);
        Quarn::ImageEssenceData next;
        next.setEssenceID(8);
        next.setThumbnail(newReference);
        // The new record brings no image of its own: with a.png again the fetched one is carried
        // over, with b.png it is dropped.
        image->setImageData(next);
        QCOMPARE(!image->imageData().thumbnailImage().isNull(), kept);
    }

    void updateNeedsAnAssetId()
    {
        AssetsTest::Fixture f;
        Quarn::FileLocationData record;
        record.fileData().setFileID(9);
        const Quarn::FilePtr file = Quarn::File::fileFromData(record);
        file->assetData().setComment(QStringLiteral("marked"));
        // Proves that there is an edit to send, so the zero requests below come from the missing
        // asset id.
        QVERIFY(file->assetData().hasSetFields());
        file->lockedUpdate();
        QCOMPARE(f.standIn.requestCount(), 0);
    }
};

// The moc include after this is needed because a class with Q_OBJECT sits in a .cpp; without it
// the meta-object is missing at link time.
RIZIVE_TEST(FileImageTest)
#include "FileImageTest.moc"
