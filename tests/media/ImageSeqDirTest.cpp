/*
 * Gives ImageSeqDir folders of empty files and checks which names it takes as one numbered
 * sequence, of which type and in what order. Each row of folders_data gets its own temporary
 * folder, and an empty scan type picks the constructor that detects the type by itself. The
 * sorting of frame names is tested on plain string lists, without a folder, and the last test asks
 * for paths just outside the sequence.
 */
#include "media/reader/imagesequence/ImageSeqDir.h"

#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QLatin1Char>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

namespace ImageSeqDirFixtures {

// Both ends are included and numbers are padded to four digits: numbered("a_%1.dpx", 1, 10) gives
// a_0001.dpx to a_0010.dpx.
QStringList numbered(const QString& pattern, int first, int last)
{
    QStringList names;
    for (int i = first; i <= last; ++i)
        names << pattern.arg(i, 4, 10, QLatin1Char('0'));
    return names;
}

// The files stay empty, so type and order can come from nothing but their names. False at the
// first file that can't be created.
bool makeEmptyFiles(const Testing::TemporaryFolder& folder, const QStringList& names)
{
    for (const QString& name : names) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return false;
    }
    return true;
}

} // namespace ImageSeqDirFixtures

using namespace ImageSeqDirFixtures;

class ImageSeqDirTest : public QObject
{
    Q_OBJECT

private slots:
    // Folders of names, detected (type "") or scanned for a type: the frames found, in order.
    void folders_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("scanType");
        QTest::addColumn<QString>("foundType");
        QTest::addColumn<QStringList>("frames");
        const QStringList ten = numbered("a_%1.dpx", 1, 10);
        QTest::newRow("ten frames and a text file") << ten + QStringList{"notes.txt"} << ""
                                                    << "dpx" << ten;
        // Detection puts up with one stray file beside ten frames, but not with three; the empty
        // type and list stand for no sequence.
        QTest::newRow("ten frames and three text files") << ten + QStringList{"notes.txt", "more.txt", "todo.txt"} << ""
                                                         << "" << QStringList();
        // Eight frames are too few to be detected, while a scan for a given type takes them. The
        // scan has its limit too: four frames are refused below, and later rows pass with five.
        const QStringList eight = numbered("shot%1.png", 5, 12);
        QTest::newRow("eight frames detected") << eight << ""
                                               << "" << QStringList();
        QTest::newRow("eight frames scanned") << eight << "png"
                                              << "png" << eight;
        QTest::newRow("four frames scanned") << numbered("s%1.png", 1, 4) << "png"
                                             << "" << QStringList();
        // The frames run on past a gap, in order.
        QTest::newRow("a gap") << QStringList{"f1.tif", "f2.tif", "f4.tif", "f5.tif", "f6.tif"} << "tiff"
                               << "tiff" << QStringList{"f1.tif", "f2.tif", "f4.tif", "f5.tif", "f6.tif"};
        QTest::newRow("second suffix of the type") << numbered("f%1.tif", 1, 5) << "tiff"
                                                   << "tiff" << numbered("f%1.tif", 1, 5);
        QTest::newRow("suffixes in either case")
            << QStringList{"b0003.jpg", "b0004.jpg", "b0005.JPG", "b0001.JPG", "b0002.JPG"} << "jpeg"
            << "jpeg" << QStringList{"b0001.JPG", "b0002.JPG", "b0003.jpg", "b0004.jpg", "b0005.JPG"};
        // Frames go by their numbers, not by the text of their names.
        QTest::newRow("letter case of the names")
            << QStringList{"shot0001.png", "shot0002.png", "Shot0003.png", "shot0004.png", "shot0005.png"} << "png"
            << "png" << QStringList{"shot0001.png", "shot0002.png", "Shot0003.png", "shot0004.png", "shot0005.png"};
        // As text, f10.png and f11.png would come before f2.png.
        const QStringList unpadded{"f1.png", "f2.png", "f3.png", "f4.png",  "f5.png", "f6.png",
                                   "f7.png", "f8.png", "f9.png", "f10.png", "f11.png"};
        QTest::newRow("numbers without leading zeros") << unpadded << ""
                                                       << "png" << unpadded;
        // From 0099 to 0100 three digits change at once, so the number must be the whole run; the
        // 9 of take9 belongs to the fixed part.
        QTest::newRow("whole digit runs") << numbered("take9_%1.png", 98, 102) << "png"
                                          << "png" << numbered("take9_%1.png", 98, 102);
        // The values are only 1 to 5, so it is the length of the digit runs that rules these names
        // out.
        QTest::newRow("digits too long for a frame number")
            << QStringList{"a0000000000000000000001.png", "a0000000000000000000002.png", "a0000000000000000000003.png",
                           "a0000000000000000000004.png", "a0000000000000000000005.png"}
            << "png"
            << "" << QStringList();
        // Ten well-numbered names are enough for detection elsewhere; here the suffix is what
        // fails.
        QTest::newRow("ten images of no numbered kind") << numbered("clip%1.txt", 1, 10) << ""
                                                        << "" << QStringList();
    }
    void folders()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, scanType);
        QFETCH(QString, foundType);
        QFETCH(QStringList, frames);
        Testing::TemporaryFolder folder;
        QVERIFY(makeEmptyFiles(folder, names));
        const QDir dir(folder.path());
        const Media::ImageSeqDir sequence
            = scanType.isEmpty() ? Media::ImageSeqDir(dir) : Media::ImageSeqDir(FileType::fromSuffix(scanType), dir);
        QCOMPARE(sequence.fileType().name(), foundType);
        QCOMPARE(sequence.files(), frames);
        QCOMPARE(sequence.count(), frames.size());
        if (!frames.isEmpty())
            QCOMPARE(sequence.filePath(frames.size() - 1), dir.absoluteFilePath(frames.last()));
    }

    void frameOrder_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("ordered");
        QTest::newRow("numbers, not text")
            << QStringList{"f10.ari", "f2.ari", "f1.ari"} << QStringList{"f1.ari", "f2.ari", "f10.ari"};
        // a07 and a7 are both 7, so the text decides, and 0 sorts before 7.
        QTest::newRow("equal numbers by text, unnumbered last")
            << QStringList{"b.png", "a7.png", "notes", "a07.png"} << QStringList{"a07.png", "a7.png", "b.png", "notes"};
        // Both names share 0012; only the digits before .ari, 10 and 9, tell them apart.
        QTest::newRow("the number before the last dot")
            << QStringList{"A001C002_0012.0000010.ari", "A001C002_0012.0000009.ari"}
            << QStringList{"A001C002_0012.0000009.ari", "A001C002_0012.0000010.ari"};
        QTest::newRow("digits too long for a number sort with the unnumbered")
            << QStringList{"x0000000000000000000001.png", "y5.png"}
            << QStringList{"y5.png", "x0000000000000000000001.png"};
    }
    void frameOrder()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, ordered);
        // Sorts in place; QFETCH has made `names` a copy of the row's list.
        Media::ImageSeqDir::sortFrameNames(names);
        QCOMPARE(names, ordered);
    }

    void pathsOutOfRange()
    {
        Testing::TemporaryFolder folder;
        QVERIFY(makeEmptyFiles(folder, numbered("f%1.png", 1, 5)));
        const Media::ImageSeqDir sequence(FileType::fromSuffix("png"), QDir(folder.path()));
        QCOMPARE(sequence.count(), 5);
        // The valid indexes are 0 to 4. An ignored message covers one occurrence, so it is
        // announced anew for each call.
        for (const int index : {-1, 5}) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^ImageSeqDir:: index out of range"));
            QVERIFY(sequence.filePath(index).isEmpty());
        }
    }
};

RIZIVE_TEST(ImageSeqDirTest)
#include "ImageSeqDirTest.moc"
