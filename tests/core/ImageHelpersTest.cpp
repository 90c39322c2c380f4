#include "core/image/FileTypeIcons.h"
#include "core/image/PixmapEffects.h"
#include "core/image/PngImages.h"
#include "core/image/Resources.h"
#include "core/image/Thumbnails.h"
#include "testing/TestRegistry.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QLibraryInfo>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QResource>
#include <QtCore/QSize>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtGui/QBitmap>
#include <QtGui/QPainter>
#include <QtTest/QTest>

#include <cmath>
#include <limits>

class ImageHelpersTest : public QObject
{
    Q_OBJECT

private:
    static QImage fourGreys()
    {
        QImage image(4, 1, QImage::Format_ARGB32);
        image.setPixel(0, 0, qRgba(0, 0, 0, 255));
        image.setPixel(1, 0, qRgba(64, 64, 64, 255));
        image.setPixel(2, 0, qRgba(128, 128, 128, 255));
        image.setPixel(3, 0, qRgba(192, 192, 192, 255));
        return image;
    }

    static QString rgbaText(QRgb pixel)
    {
        return QStringLiteral("%1,%2,%3,%4").arg(qRed(pixel)).arg(qGreen(pixel)).arg(qBlue(pixel)).arg(qAlpha(pixel));
    }

    static QImage runInWorker(const std::function<QImage()>& work)
    {
        QImage result;
        std::unique_ptr<QThread> thread(QThread::create([&] { result = work(); }));
        thread->start();
        thread->wait();
        return result;
    }

private slots:
    void tint_data()
    {
        QTest::addColumn<double>("strength");
        QTest::addColumn<QStringList>("expected");
        // Red over black, dark grey, the middle grey and light grey.
        const QStringList full{"0,0,0,255", "127,0,0,255", "255,0,0,255", "255,128,128,255"};
        QTest::newRow("full") << 1.0 << full;
        QTest::newRow("half") << 0.5 << QStringList{"0,0,0,255", "96,32,32,255", "192,64,64,255", "224,160,160,255"};
        QTest::newRow("zero counts as full") << 0.0 << full;
        QTest::newRow("above one counts as full") << 1.5 << full;
        QTest::newRow("negative counts as full") << -0.3 << full;
        QTest::newRow("not a number counts as full") << std::numeric_limits<double>::quiet_NaN() << full;
    }
    void tint()
    {
        QFETCH(double, strength);
        QFETCH(QStringList, expected);
        const QPixmap source = QPixmap::fromImage(fourGreys());
        const qint64 sourceKey = source.cacheKey();
        const QImage tinted = tintPixmap(source, Qt::red, strength).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(tinted.size(), QSize(4, 1));
        QStringList pixels;
        for (int x = 0; x < 4; ++x)
            pixels << rgbaText(tinted.pixel(x, 0));
        QCOMPARE(pixels, expected);
        QCOMPARE(source.cacheKey(), sourceKey);
        QCOMPARE(source.toImage().convertToFormat(QImage::Format_ARGB32), fourGreys());
    }

    void tintKeepsAlphaAndWhite()
    {
        QImage image(2, 1, QImage::Format_ARGB32);
        image.setPixel(0, 0, qRgba(255, 255, 255, 255));
        image.setPixel(1, 0, qRgba(255, 255, 255, 60));
        const QImage tinted = tintPixmap(QPixmap::fromImage(image), QColor(0, 0, 255), 1.0)
                                  .toImage()
                                  .convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(rgbaText(tinted.pixel(0, 0)), QString("255,255,255,255"));
        QCOMPARE(qAlpha(tinted.pixel(1, 0)), 60);
        QVERIFY(qBlue(tinted.pixel(1, 0)) >= 250);

        QBitmap mono(2, 1);
        mono.clear();
        {
            QPainter painter(&mono);
            painter.setPen(Qt::color1);
            painter.drawPoint(0, 0);
        }
        const QImage tintedMono = tintPixmap(mono, Qt::red).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(rgbaText(tintedMono.pixel(0, 0)), QString("0,0,0,255"));
        QCOMPARE(rgbaText(tintedMono.pixel(1, 0)), QString("255,255,255,255"));

        QVERIFY(tintPixmap(QPixmap(), Qt::red).isNull());
    }

    void border()
    {
        QPixmap pixmap(4, 3);
        pixmap.fill(Qt::white);
        drawPixmapBorder(&pixmap, QPen(Qt::red, 1));
        const QImage image = pixmap.toImage();
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 4; ++x) {
                const bool edge = x == 0 || y == 0 || x == 3 || y == 2;
                QCOMPARE(QColor(image.pixel(x, y)), edge ? QColor(Qt::red) : QColor(Qt::white));
            }
        }
        QPixmap null;
        drawPixmapBorder(&null, QPen(Qt::red));
        drawPixmapBorder(nullptr, QPen(Qt::red));
        QVERIFY(null.isNull());
    }

    void thumbnails_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<int>("numerator");
        QTest::addColumn<int>("denominator");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("small stays") << QSize(100, 100) << 0 << 0 << QSize(100, 100);
        QTest::newRow("landscape fits") << QSize(400, 200) << 0 << 0 << QSize(177, 88);
        QTest::newRow("portrait fits") << QSize(10, 500) << 0 << 0 << QSize(3, 177);
        QTest::newRow("177 wide is not below") << QSize(177, 10) << 0 << 0 << QSize(177, 10);
        QTest::newRow("16:9") << QSize(1920, 1080) << 16 << 9 << QSize(177, 99);
        QTest::newRow("anamorphic stretched") << QSize(720, 576) << 16 << 9 << QSize(177, 99);
        QTest::newRow("smaller than target stays") << QSize(100, 50) << 16 << 9 << QSize(100, 50);
        QTest::newRow("high enough to scale") << QSize(100, 150) << 16 << 9 << QSize(177, 99);
        QTest::newRow("tall ratio capped") << QSize(200, 200) << 1 << 1000 << QSize(177, 708);
        QTest::newRow("flat ratio at least one pixel") << QSize(200, 200) << 1000 << 1 << QSize(177, 1);
    }
    void thumbnails()
    {
        QFETCH(QSize, source);
        QFETCH(int, numerator);
        QFETCH(int, denominator);
        QFETCH(QSize, expected);
        QImage image(source, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QImage scaled
            = numerator == 0 ? scaleThumbnail(image) : scaleThumbnailToAspect(image, numerator, denominator);
        QCOMPARE(scaled.size(), expected);
    }

    void thumbnailWithoutRatio()
    {
        QImage image(400, 200, QImage::Format_RGB32);
        image.fill(Qt::black);
        QTest::ignoreMessage(QtWarningMsg, "scaleThumbnailToAspect: invalid aspect ratio 16 / 0");
        QCOMPARE(scaleThumbnailToAspect(image, 16, 0).size(), QSize(177, 88));
    }

    void png()
    {
        QImage image(3, 2, QImage::Format_ARGB32);
        image.fill(qRgba(10, 20, 30, 40));
        image.setPixel(2, 1, qRgba(200, 100, 0, 255));
        const QByteArray bytes = imageToPng(image);
        QVERIFY(bytes.startsWith("\x89PNG\r\n\x1a\n"));
        QCOMPARE(imageFromPng(bytes).convertToFormat(QImage::Format_ARGB32), image);
        QCOMPARE(pixmapFromPng(bytes).size(), QSize(3, 2));

        QVERIFY(imageToPng(QImage()).isEmpty());
        QVERIFY(pixmapFromPng(QByteArray()).isNull());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^failed to convert data to image: 6e 6f 74 20 61 20"));
        QVERIFY(imageFromPng("not a picture at all, only text").isNull());
    }

    void pngWithHugeDimensionsIsRefused()
    {
        // A valid file claiming 100000 x 100000 pixels, with a few bytes of picture data.
        const QByteArray header = QByteArray::fromHex(
            "89504e470d0a1a0a0000000d49484452000186a0000186a00806000000a8520bc80000000c49444154789c6360a00c"
            "000000400001b7347cef0000000049454e44ae426082");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("picture too large: 100000 x 100000$"));
        QVERIFY(imageFromPng(header).isNull());
    }

    // Only PNG is read: other formats never reach a decoder, whatever size they report.
    void notPng_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        const auto saved = [&](const char* format) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, format);
            return bytes;
        };
        QTest::newRow("gif") << QByteArray::fromHex(
            "47494638396101000100800000000000ffffff21f90401000000002c00000000010001000002024401003b");
        QTest::newRow("bmp") << saved("BMP");
        QTest::newRow("jpeg") << saved("JPEG");
        QTest::newRow("ppm") << saved("PPM");
        QTest::newRow("png signature only") << QByteArray("\x89PNG\r\n\x1a\n");
        QTest::newRow("png with a zero width")
            << QByteArray::fromHex("89504e470d0a1a0a0000000d4948445200000000000000010806000000");
    }
    void notPng()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!bytes.isEmpty());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^failed to convert data to image: "));
        QVERIFY(imageFromPng(bytes).isNull());
    }

    void resourceData()
    {
        QTemporaryDir folder;
        const QByteArray big = QByteArray("take one, take two. ").repeated(500);
        QFile bigFile(folder.filePath("big.txt"));
        QVERIFY(bigFile.open(QIODevice::WriteOnly) && bigFile.write(big) == big.size());
        bigFile.close();
        QFile smallFile(folder.filePath("small.txt"));
        QVERIFY(smallFile.open(QIODevice::WriteOnly) && smallFile.write("hi") == 2);
        smallFile.close();
        QFile qrc(folder.filePath("test.qrc"));
        QVERIFY(qrc.open(QIODevice::WriteOnly));
        qrc.write("<RCC><qresource prefix=\"/\"><file>big.txt</file><file>small.txt</file></qresource></RCC>");
        qrc.close();

        const QString rcc = QLibraryInfo::location(QLibraryInfo::BinariesPath) + "/rcc";
        QProcess process;
        process.setWorkingDirectory(folder.path());
        process.start(rcc, {"-binary", "test.qrc", "-o", "test.rcc"});
        QVERIFY2(process.waitForFinished(60000) && process.exitCode() == 0,
                 qPrintable(rcc + ": " + process.readAllStandardError()));
        QVERIFY(QResource::registerResource(folder.filePath("test.rcc"), "/imagehelperstest"));

        {
            const QResource compressed(":/imagehelperstest/big.txt");
            QVERIFY(compressed.isValid());
            QVERIFY(compressed.compressionAlgorithm() != QResource::NoCompression);
            QCOMPARE(getResourceData(compressed), big);
            const QResource plain(":/imagehelperstest/small.txt");
            QCOMPARE(plain.compressionAlgorithm(), QResource::NoCompression);
            QCOMPARE(getResourceData(plain), QByteArray("hi"));
        }
        QTest::ignoreMessage(QtWarningMsg, "getResourceData: resource is invalid \":/imagehelperstest/none\"");
        QVERIFY(getResourceData(QResource(":/imagehelperstest/none")).isEmpty());
        QVERIFY(QResource::unregisterResource(folder.filePath("test.rcc"), "/imagehelperstest"));
    }

    void fileTypeIcons()
    {
        const QImage small = fileTypeIconImage("mov", 16);
        QVERIFY(!small.isNull());
        QVERIFY(small.width() <= 16 && small.height() <= 16);
        const QImage large = fileTypeIconImage("clip.MOV", 100);
        QVERIFY(!large.isNull());
        QVERIFY(large.width() <= 32 && large.height() <= 32);
        // Kept per lower-case name and per size rounded down to a power of two.
        QCOMPARE(fileTypeIconImage(".MOV", 9).cacheKey(), fileTypeIconImage(".mov", 15).cacheKey());
        QCOMPARE(fileTypeIconImage("clip.mov", 64).cacheKey(), fileTypeIconImage("Clip.Mov", 127).cacheKey());
    }

    void fileTypeIconsFromAnotherThread()
    {
        const QImage onGui = fileTypeIconImage("wav", 16);
        QVERIFY(!onGui.isNull());
        QCOMPARE(runInWorker([] { return fileTypeIconImage("WAV", 16); }).cacheKey(), onGui.cacheKey());

        // Not made yet: the worker gets nothing now, and the GUI thread makes it for later calls.
        QVERIFY(runInWorker([] { return fileTypeIconImage("aiff", 24); }).isNull());
        QTRY_VERIFY(!runInWorker([] { return fileTypeIconImage("aiff", 24); }).isNull());
        QCOMPARE(fileTypeIconImage("aiff", 31).cacheKey(),
                 runInWorker([] { return fileTypeIconImage("aiff", 16 + 8); }).cacheKey());
    }
};

RIZIVE_TEST(ImageHelpersTest)
#include "ImageHelpersTest.moc"
