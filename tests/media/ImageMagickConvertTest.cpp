/*
 * Checks how convertWithImageMagick calls convert and how it meets bad files and bad output. Some
 * tests run the real program on files in a temporary folder; the others put a shell script in its
 * place, made by writeScript and set by a ConvertProgram object for as long as that object lives.
 * Expected warnings are announced to QTest before the call, and a refused conversion has to come
 * back as a null image.
 */
#include "media/reader/imagesequence/ImageMagickConvert.h"

#include "ReaderTestSupport.h"
#include "core/settings/Settings.h"
#include "media/settings/MediaSettings.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QLoggingCategory>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

namespace ImageMagickConvertFixtures {

// Points the convert setting at `program` for one test; back to the default afterwards.
class ConvertProgram
{
public:
    explicit ConvertProgram(const QString& program)
    {
        Settings::instance()->setValue(Media::MediaSettings::convertProgramKey(), program, Settings::Level::Override);
    }
    ~ConvertProgram()
    {
        // Runs also when a failed QVERIFY returns early from the test, so the script's path can't
        // leak into later tests.
        Settings::instance()->setValue(Media::MediaSettings::convertProgramKey(), QVariant(),
                                       Settings::Level::Override);
    }
};

// Linux won't execute a file that is still open for writing; `script` closes on return, so the
// caller can run it at once. False at the first step that fails.
bool writeScript(const QString& path, const QByteArray& body)
{
    QFile script(path);
    return script.open(QIODevice::WriteOnly) && script.write("#!/bin/sh\n" + body) > 0
        && script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString firstPngFrame()
{
    return QDir(Testing::MediaFixtures::path("png")).absoluteFilePath("frame.0001.png");
}

} // namespace ImageMagickConvertFixtures

using namespace ImageMagickConvertFixtures;

class ImageMagickConvertTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
        QVERIFY2(QFileInfo(Media::MediaSettings::convertProgram()).isExecutable(), "ImageMagick's convert is missing");
    }

    // Whatever the file is called, convert reads it as the stream's type and writes nothing else:
    // names that look like coders, options or list files are plain names.
    void hostileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "frame_0001.png";
        // convert takes text before a colon as the coder to read with, a leading dash as an option
        // and a leading @ as a list of names.
        QTest::newRow("coder prefix") << "msl:evil.png";
        QTest::newRow("postscript prefix") << "ps:x.png";
        QTest::newRow("option") << "-write x.png";
        QTest::newRow("list file") << "@list.png";
    }
    void hostileNames()
    {
        QFETCH(QString, name);
        Testing::TemporaryFolder folder;
        QVERIFY(QFile::copy(firstPngFrame(), folder.filePath(name)));
        // QImage equality also depends on the pixel format, and the picture comes back by way of a
        // BMP, so both sides go to RGB32.
        const QImage expected = QImage(firstPngFrame()).convertToFormat(QImage::Format_RGB32);
        const QImage converted = Media::convertWithImageMagick(folder.filePath(name), FileType::fromSuffix("png"));
        QCOMPARE(converted.convertToFormat(QImage::Format_RGB32), expected);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    }

    // An MSL script named as a PNG is not run: it would write a file.
    void scriptNamedAsImage()
    {
        Testing::TemporaryFolder folder;
        const QString written = folder.filePath("written.png");
        // Reads a real PNG, so the script would succeed if it ran, and the missing written.png
        // shows that it did not.
        const QByteArray script = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<image><read filename=\""
            + firstPngFrame().toUtf8() + "\"/><write filename=\"" + written.toUtf8() + "\"/></image>\n";
        QVERIFY(ReaderTestSupport::writeFile(folder.filePath("msl:evil.png"), script));
        QLoggingCategory::setFilterRules(QStringLiteral("core.process.warning=false"));
        const QImage converted
            = Media::convertWithImageMagick(folder.filePath("msl:evil.png"), FileType::fromSuffix("png"));
        QLoggingCategory::setFilterRules(QString());
        QVERIFY(converted.isNull());
        QVERIFY(!QFile::exists(written));
    }

    // The arguments convert gets: flatten, the first image of the file under the type's coder, BMP out.
    void arguments()
    {
        Testing::TemporaryFolder folder;
        const QString record = folder.filePath("arguments");
        // Records one argument a line, "$@" being quoted so that one with spaces stays whole. The
        // exit status of 1 then makes the conversion fail.
        QVERIFY(writeScript(folder.filePath("convert"),
                            "for a in \"$@\"; do echo \"$a\"; done > '" + record.toUtf8() + "'\nexit 1\n"));
        const ConvertProgram program(folder.filePath("convert"));
        const QString image = folder.filePath("msl:evil.tif");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^subprocess exited with error"));
        QVERIFY(Media::convertWithImageMagick(image, FileType::fromSuffix("tif")).isNull());
        QFile file(record);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList arguments = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(arguments.size(), 3);
        QCOMPARE(arguments.at(0), QString("-flatten"));
        // The coder goes before the whole path, so the msl: in the file name is not at the start:
        // tiff:/t/msl:evil.tif[0] for a folder /t.
        QCOMPARE(arguments.at(1), "tiff:" + image + "[0]");
        QVERIFY(arguments.at(2).startsWith("bmp:/"));
        QVERIFY(arguments.at(2).endsWith("/frame.bmp"));
    }

    // A convert that hangs is killed at the time-out.
    void hangingConvert()
    {
        Testing::TemporaryFolder folder;
        // exec turns the shell into sleep itself, so killing the process leaves no sleep running
        // behind it.
        QVERIFY(writeScript(folder.filePath("convert"), "exec sleep 60\n"));
        const ConvertProgram program(folder.filePath("convert"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^subprocess exited with error.*timed out after 300 ms"));
        QVERIFY(Media::convertWithImageMagick(firstPngFrame(), FileType::fromSuffix("png"), 300).isNull());
    }

    // Output whose header claims more than it holds, or more than any frame, is refused before Qt
    // allocates the image.
    void refusedOutput_data()
    {
        QTest::addColumn<qint32>("width");
        QTest::addColumn<qint32>("height");
        QTest::addColumn<int>("pixelBytes");
        QTest::addColumn<QString>("warning");
        // 16 x 16 pixels of 4 bytes need 1024 bytes, and only 100 follow the header.
        QTest::newRow("pixels missing") << 16 << 16 << 100 << "pixels pass the end";
        // A negative height means rows from the top down; 60000 x 60000 x 4 is 14.4 billion bytes.
        // Pixels are missing too, so the size has to be judged first.
        QTest::newRow("huge") << 60000 << -60000 << 100 << "implausible size";
        // 4 x 4 x 4 is 64, just what the file holds, so only the sign of the width is left to
        // refuse.
        QTest::newRow("negative width") << -4 << 4 << 64 << "implausible size";
    }
    void refusedOutput()
    {
        QFETCH(qint32, width);
        QFETCH(qint32, height);
        QFETCH(int, pixelBytes);
        QFETCH(QString, warning);
        using namespace ReaderTestSupport;
        // A 14-byte file header and a 40-byte info header put the pixels at byte 54. The casts
        // keep the bits of negative sizes: -4 becomes 0xFFFFFFFC.
        const QByteArray bmp = "BM" + le32(quint32(54 + pixelBytes)) + le32(0) + le32(54) + le32(40)
            + le32(quint32(width)) + le32(quint32(height)) + le16(1) + le16(32) + le32(0) + le32(0) + le32(2835)
            + le32(2835) + le32(0) + le32(0) + QByteArray(pixelBytes, '\x7f');
        Testing::TemporaryFolder folder;
        QVERIFY(writeFile(folder.filePath("made.bmp"), bmp));
        // The third argument is the output, as arguments() checks; without bmp: it is a plain path
        // for cp. The script succeeds, so the refusal must come from the file's contents.
        QVERIFY(writeScript(folder.filePath("convert"),
                            "out=\"$3\"\ncp '" + folder.filePath("made.bmp").toUtf8() + "' \"${out#bmp:}\"\n"));
        const ConvertProgram program(folder.filePath("convert"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^convertWithImageMagick: " + warning));
        QVERIFY(Media::convertWithImageMagick(firstPngFrame(), FileType::fromSuffix("png")).isNull());
    }
};

RIZIVE_TEST(ImageMagickConvertTest)
#include "ImageMagickConvertTest.moc"
