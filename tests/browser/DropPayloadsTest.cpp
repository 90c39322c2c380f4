/*
 * Feeds Browser::DropPayloads' readers with payloads its own writers made, and with bytes cut,
 * patched or put together by hand, and compares what comes back. The helpers in the namespace
 * supply sample records and the byte fragments from which the data slots build their damaged rows.
 * An entry list is expected to yield the records before its first fault, while a clip mark is
 * expected to be read as a whole or refused.
 */
#include "browser/sequences/DropPayloads.h"

#include "testing/TestRegistry.h"

#include <QtCore/QBuffer>
#include <QtCore/QDataStream>
#include <QtCore/QIODevice>
#include <QtGui/QPainter>
#include <QtTest/QTest>

namespace DropPayloadsTests {

namespace P = Browser::DropPayloads;

const Media::FrameRate payloadRate(25, 1, false);

QImage payloadPicture(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The records differ so that a round trip meets the special values: record 1 has the key -1
// between 100 and 102, record 2 has a null thumbnail, and the names hold characters outside ASCII.
// Record 1, for example, runs from 10:00:01:00 to 10:00:01:24.
QList<P::EntryRecord> threeRecords()
{
    QList<P::EntryRecord> records;
    for (int i = 0; i < 3; ++i) {
        P::EntryRecord record;
        record.clipId = 10 + i;
        record.in = Media::Timecode(10, 0, i, 0, payloadRate);
        record.out = Media::Timecode(10, 0, i, 24, payloadRate);
        record.name = QStringLiteral("name %1 ünï").arg(i);
        record.key = i == 1 ? -1 : 100 + i;
        record.logEntryId = 200 + i;
        record.thumbnail = i == 2 ? QImage() : payloadPicture(16, 9, QColor(10 * i, 20, 30));
        record.comment = QStringLiteral("comment %1").arg(i);
        records << record;
    }
    return records;
}

// A stream of one picture whose PNG header claims the given size, followed by the given bytes.
QByteArray forgedPicture(quint32 width, quint32 height)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // QDataStream writes a QImage as an int, 0 for a null picture and 1 otherwise, with the PNG
    // data after it.
    stream << qint32(1);
    stream.writeRawData("\x89PNG\r\n\x1a\n", 8);
    // The length of the IHDR data: four bytes each for width and height, then the five bytes
    // written last. writeRawData puts the bytes down without the length prefix that operator<<
    // would add.
    stream << quint32(13);
    stream.writeRawData("IHDR", 4);
    stream << width << height;
    stream.writeRawData("\x08\x02\x00\x00\x00", 5);
    return bytes;
}

// Stops just where the picture of a sequence entry is due, so a caller can append picture bytes of
// its own choice.
QByteArray headerOfEntryRecord(int clipId, const QString& name)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << qint32(clipId) << Media::Timecode(10, 0, 0, 0, payloadRate) << Media::Timecode(10, 0, 1, 0, payloadRate)
           << name << qint32(7);
    return bytes;
}

// QDataStream is big-endian by default, so 3 becomes 00 00 00 03. The result is four bytes long
// and can replace the count at the start of a list in place.
QByteArray payloadBe32(qint32 value)
{
    QByteArray bytes;
    QDataStream(&bytes, QIODevice::WriteOnly) << value;
    return bytes;
}

} // namespace DropPayloadsTests

using namespace DropPayloadsTests;

class DropPayloadsTest : public QObject
{
    Q_OBJECT

    static void compareRecords(const QList<P::EntryRecord>& read, const QList<P::EntryRecord>& written, bool keys,
                               bool logIds)
    {
        // A failed QCOMPARE leaves this helper, so the loop below runs only when both lists have
        // the same length and the index is valid in each.
        QCOMPARE(read.size(), written.size());
        for (int i = 0; i < read.size(); ++i) {
            QCOMPARE(read[i].clipId, written[i].clipId);
            QCOMPARE(read[i].in, written[i].in);
            QCOMPARE(read[i].out, written[i].out);
            QCOMPARE(read[i].name, written[i].name);
            QCOMPARE(read[i].comment, written[i].comment);
            // A field that the format does not carry must come back as -1, not as what the written
            // record held.
            QCOMPARE(read[i].key, keys ? written[i].key : -1);
            QCOMPARE(read[i].logEntryId, logIds ? written[i].logEntryId : -1);
            QCOMPARE(read[i].thumbnail.isNull(), written[i].thumbnail.isNull());
            // Images of different formats compare as unequal, and decoding a PNG need not give
            // RGB32 back, hence the conversion. PNG is lossless, so the pixels can be compared
            // exactly.
            if (!written[i].thumbnail.isNull())
                QCOMPARE(read[i].thumbnail.convertToFormat(QImage::Format_RGB32), written[i].thumbnail);
        }
    }

private slots:
    // Both lists read back what was written, in their own field orders.
    void entryListsRoundTrip()
    {
        const QList<P::EntryRecord> records = threeRecords();
        // The sequence format carries the key but no log entry id; the log format, in the next
        // line, does the opposite.
        compareRecords(P::readSequenceEntryList(P::writeSequenceEntryList(records)), records, true, false);
        compareRecords(P::readLogEntryList(P::writeLogEntryList(records)), records, false, true);

        P::ClipMark mark;
        mark.clipId = 5;
        mark.in = Media::Timecode(1, 2, 3, 4, payloadRate);
        mark.out = Media::Timecode(1, 2, 4, 4, payloadRate);
        mark.thumbnail = payloadPicture(32, 18, Qt::red);
        const std::optional<P::ClipMark> read = P::readClipMark(P::writeClipMark(mark));
        // Guards the dereferences below, which need a mark to be present.
        QVERIFY(read);
        QCOMPARE(read->clipId, 5);
        QCOMPARE(read->in, mark.in);
        QCOMPARE(read->out, mark.out);
        QCOMPARE(read->thumbnail.convertToFormat(QImage::Format_RGB32), mark.thumbnail);
    }

    // Data from another program: whole records before the first fault are kept, nothing of the faulty
    // one, and a count the bytes cannot hold is not believed at all.
    void hostileEntryLists_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("names");

        const QByteArray whole = P::writeSequenceEntryList(threeRecords());
        // Ends cleanly after two records. The rows below raise its count to three and append a
        // faulty third record, so the reader has to go on into it.
        const QByteArray firstTwo = P::writeSequenceEntryList(threeRecords().mid(0, 2));
        QTest::newRow("whole") << whole << QStringList{"name 0 ünï", "name 1 ünï", "name 2 ünï"};
        // The count still says three: the third record ends inside its comment.
        QTest::newRow("cut in the last record")
            << whole.left(whole.size() - 3) << QStringList{"name 0 ünï", "name 1 ünï"};
        // Six bytes are the four of the count and half of the first clip id.
        QTest::newRow("cut after the count") << whole.left(6) << QStringList{};
        QTest::newRow("empty") << QByteArray() << QStringList{};
        QByteArray forgedCount = whole;
        // The records stay intact and only the count changes, to 2147483647 here and to -2 below,
        // so the empty result is due to the count alone.
        forgedCount.replace(0, 4, payloadBe32(0x7fffffff));
        QTest::newRow("huge count") << forgedCount << QStringList{};
        forgedCount.replace(0, 4, payloadBe32(-2));
        QTest::newRow("negative count") << forgedCount << QStringList{};
        // A fourth record claims a picture of 100 000 pixels a side.
        QByteArray giant = firstTwo;
        giant.replace(0, 4, payloadBe32(3));
        giant
            += headerOfEntryRecord(3, QStringLiteral("giant")) + forgedPicture(100000, 100000) + QByteArray(200, '\0');
        QTest::newRow("giant picture") << giant << QStringList{"name 0 ünï", "name 1 ünï"};
        QByteArray notPng = firstTwo;
        notPng.replace(0, 4, payloadBe32(3));
        // The int 1 announces a picture, but the signature that follows is that of a GIF.
        notPng += headerOfEntryRecord(3, QStringLiteral("gif")) + payloadBe32(1) + QByteArray("GIF89a")
            + QByteArray(200, '\0');
        QTest::newRow("picture that is no PNG") << notPng << QStringList{"name 0 ünï", "name 1 ünï"};
        QByteArray oddString = firstTwo;
        oddString.replace(0, 4, payloadBe32(3));
        QByteArray odd;
        // A QString is streamed as its length in bytes, then its UTF-16 units of two bytes each. A
        // length of 3 thus gives one unit, 0x41, and a byte left over.
        QDataStream(&odd, QIODevice::WriteOnly)
            << qint32(3) << Media::Timecode() << Media::Timecode() << quint32(3) << quint16(0x41) << quint8(0);
        oddString += odd + QByteArray(200, '\0');
        QTest::newRow("string of an odd byte length") << oddString << QStringList{"name 0 ünï", "name 1 ünï"};
    }

    void hostileEntryLists()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, names);
        QStringList read;
        // Comparing the names in order shows both how many records were kept and which.
        for (const P::EntryRecord& record : P::readSequenceEntryList(bytes))
            read << record.name;
        QCOMPARE(read, names);
    }

    void hostileClipMarks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("accepted");
        P::ClipMark mark;
        mark.clipId = 9;
        mark.in = Media::Timecode(10, 0, 0, 0, payloadRate);
        mark.out = Media::Timecode(10, 0, 2, 0, payloadRate);
        mark.thumbnail = payloadPicture(8, 8, Qt::blue);
        const QByteArray whole = P::writeClipMark(mark);
        QTest::newRow("whole") << whole << true;
        QTest::newRow("without the picture's end") << whole.left(whole.size() - 10) << false;
        // The clip id takes 4 bytes and each timecode 25, so the first 54 bytes end exactly where
        // the picture begins. The last row puts a forged picture at the same place.
        QTest::newRow("without a picture") << whole.left(4 + 25 + 25) << false;
        QByteArray nullPicture;
        QDataStream(&nullPicture, QIODevice::WriteOnly) << qint32(9) << mark.in << mark.out << QImage();
        // A null picture is still a complete field, a single int 0, unlike the row above where the
        // field is absent.
        QTest::newRow("null picture") << nullPicture << true;
        QTest::newRow("giant picture") << whole.left(4 + 25 + 25) + forgedPicture(5000, 10) + QByteArray(100, '\0')
                                       << false;
    }

    void hostileClipMarks()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, accepted);
        const std::optional<P::ClipMark> mark = P::readClipMark(bytes);
        QCOMPARE(bool(mark), accepted);
        // The mark may be dereferenced only when it was read; a refused row ends with the check
        // above.
        if (accepted) {
            QCOMPARE(mark->clipId, 9);
            QCOMPARE(mark->out, Media::Timecode(10, 0, 2, 0, payloadRate));
        }
    }

    void intLists_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<int>>("ids");
        // An id list has no count in front: the ints simply follow one another. The values cover a
        // negative number and one too large for 16 bits.
        QTest::newRow("three") << payloadBe32(1) + payloadBe32(-5) + payloadBe32(70000) << QList<int>{1, -5, 70000};
        // Of these six bytes the first four give 4, and the two that remain are dropped.
        QTest::newRow("trailing part of an int") << payloadBe32(4) + QByteArray("\x00\x01", 2) << QList<int>{4};
        QTest::newRow("empty") << QByteArray() << QList<int>{};
    }

    void intLists()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<int>, ids);
        QCOMPARE(P::readIntList(bytes, P::clipIdListFormat), ids);
    }
};

RIZIVE_TEST(DropPayloadsTest)
#include "DropPayloadsTest.moc"
