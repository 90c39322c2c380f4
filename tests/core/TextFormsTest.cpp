/*
 * Checks the conversions between values and text (file sizes, numbered names, bit strings, channel
 * lists) and name-based UUIDs against fixed results. Tests with many cases come as a pair: a slot
 * ending in _data fills a table, and Qt Test then runs the slot of the same name once for each
 * row. QFETCH looks a column up by name and type, so the names in the two slots must agree, and
 * values are cast where the literal would have another type. Where a warning is expected, it is
 * announced before the call that writes it. Rows share no state and can be added or reordered
 * freely.
 */
#include "core/text/BitText.h"
#include "core/text/FileSizeText.h"
#include "core/text/NumberPattern.h"
#include "core/util/UuidV5.h"
#include "testing/TestRegistry.h"

#include <QtCore/QBitArray>
#include <QtCore/QPair>
#include <QtCore/QRegularExpression>
#include <QtCore/QUuid>
#include <QtTest/QTest>

// Qt Test finds the private slots through the meta-object, so a new test needs no registration of
// its own. Since the class stands in a .cpp file, the moc output has to be included at the end.
class TextFormsTest : public QObject
{
    Q_OBJECT

private slots:
    // Prefix kind 0 divides by powers of 1024 and kind 1 by powers of 1000. The same 1536 bytes
    // give 1536 / 1024 = 1.50 KB, but 1536 / 1000 = 1.536, rounded to 1.54 kB.
    void fileSizes_data()
    {
        QTest::addColumn<quint64>("bytes");
        QTest::addColumn<int>("prefixKind");
        QTest::addColumn<int>("precision");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << quint64(0) << 0 << 2 << "0.00 B";
        // One below the first step of 1024, so the unit is still bytes; the decimals are written
        // even though bytes are whole.
        QTest::newRow("bytes") << quint64(1023) << 0 << 2 << "1023.00 B";
        QTest::newRow("one and a half KB") << quint64(1536) << 0 << 2 << "1.50 KB";
        QTest::newRow("decimal kB") << quint64(1536) << 1 << 2 << "1.54 kB";
        QTest::newRow("no decimals") << quint64(1073741824) << 0 << 0 << "1 GB";
        QTest::newRow("decimal terabytes") << quint64(2500000000000) << 1 << 1 << "2.5 TB";
        // 1023 times 2^50 is the last whole number of binary petabytes before the unit would have
        // to change.
        QTest::newRow("largest binary") << (quint64(1023) << 50) << 0 << 2 << "1023.00 PB";
        QTest::newRow("largest decimal") << quint64(999) * 1000000000000000ull << 1 << 2 << "999.00 PB";
    }
    void fileSizes()
    {
        QFETCH(quint64, bytes);
        QFETCH(int, prefixKind);
        QFETCH(int, precision);
        QFETCH(QString, expected);
        QCOMPARE(formatFileSize(bytes, prefixKind, precision), expected);
    }

    // 2^60 bytes are 1024 PB and 10^18 bytes are 1000 PB, the first sizes that would need a unit
    // after PB. The result is then a marker text, and an announced warning that fails to arrive
    // fails the test too.
    void fileSizeBeyondPetabytes()
    {
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^File size in excess of petabytes. something's gone "
                                                "wrong \\( bytes 1152921504606846976 , prefix 0 \\)"));
        QCOMPARE(formatFileSize(quint64(1) << 60, 0, 2), QString("[invalid]"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^File size in excess of petabytes"));
        QCOMPARE(formatFileSize(1000000000000000000ull, 1, 2), QString("[invalid]"));
    }

    // The unit is the largest power of 1024 that divides the size without a remainder, so count
    // times unit gives the exact size back. 3072 is 3 x 1024, while 1536 is no multiple of 1024
    // and stays 1536 x 1.
    void byteSizeSplits_data()
    {
        QTest::addColumn<quint64>("bytes");
        QTest::addColumn<quint64>("count");
        QTest::addColumn<quint64>("unit");
        // Every power of 1024 divides zero, so this row pins the unit to 1.
        QTest::newRow("zero") << quint64(0) << quint64(0) << quint64(1);
        QTest::newRow("odd bytes") << quint64(1536) << quint64(1536) << quint64(1);
        QTest::newRow("kilobytes") << quint64(3072) << quint64(3) << quint64(1024);
        QTest::newRow("megabytes") << quint64(2097152) << quint64(2) << quint64(1048576);
        QTest::newRow("beyond PB") << (quint64(3) << 60) << quint64(3) << (quint64(1) << 60);
        // 2^63 is 8 x 2^60. The next unit, 2^70, does not fit in 64 bits, so the search has to
        // stop at 2^60.
        QTest::newRow("largest power") << (quint64(1) << 63) << quint64(8) << (quint64(1) << 60);
    }
    void byteSizeSplits()
    {
        QFETCH(quint64, bytes);
        QFETCH(quint64, count);
        QFETCH(quint64, unit);
        const QPair<quint64, quint64> split = splitByteSize(bytes);
        QCOMPARE(split.first, count);
        QCOMPARE(split.second, unit);
    }

    // The first number in the parentheses is the least count of digits, the second is added to n
    // before writing: with n = 7, "%n(2,10)" gives 7 + 10 = 17.
    void numberPatterns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no token") << "Take one" << 7 << "Take one";
        QTest::newRow("plain") << "Job %n" << 7 << "Job 7";
        QTest::newRow("upper case") << "Job %N" << 7 << "Job 7";
        QTest::newRow("width") << "clip_%n(3)" << 7 << "clip_007";
        QTest::newRow("width and offset") << "%n(2,10)" << 7 << "17";
        QTest::newRow("width smaller than the number") << "%n(1)" << 123 << "123";
        QTest::newRow("each token in its place") << "%n and %n(3) and %N(2,1)" << 5 << "5 and 005 and 06";
        QTest::newRow("same token twice") << "%n(2)-%n(2)" << 4 << "04-04";
        // Both pairs of parentheses belong to the token and vanish from the text, but the width
        // comes from the last one: 4 digits, 0003.
        QTest::newRow("last of several parts counts") << "%n(2)(4)" << 3 << "0003";
        QTest::newRow("three parts give width 1") << "%n(2,3,4)" << 3 << "3";
        QTest::newRow("one part before a comma gives width 1") << "%n(4,)" << 3 << "3";
        QTest::newRow("width zero") << "%n(0)" << 3 << "3";
        // Parentheses without content are not part of the token, so they stay as ordinary text
        // after the number.
        QTest::newRow("empty parentheses stay") << "%n()" << 3 << "3()";
        // Two percent signs are no escape: the first is plain text and the second starts the
        // token.
        QTest::newRow("percent before the token") << "100%%n" << 2 << "100%2";
        // The width counts digits and not the sign, so the result has four characters.
        QTest::newRow("negative number, sign before the zeros") << "%n(3)" << -5 << "-005";
        // Numbers of more digits than an int holds read as 0; the sum never overflows.
        QTest::newRow("offset beyond int reads as 0") << "a%n(2,99999999999)b" << 4 << "a04b";
        // 1 + 2147483647 needs more than an int. The second token has no offset and shows that the
        // first one's does not carry over.
        QTest::newRow("sum beyond int") << "%n(1,2147483647)-%n" << 1 << "2147483648-1";
        QTest::newRow("largest n plus one") << "%n(1,1)" << 2147483647 << "2147483648";
        QTest::newRow("largest n plus largest offset") << "%n(1,2147483647)" << 2147483647 << "4294967294";
        // Written as a subtraction because 2147483648 is no int literal; its negation would have a
        // wider type than the column.
        QTest::newRow("lowest int in range") << "%n(1,0)" << -2147483647 - 1 << "-2147483648";
        // Widths stop at 32 digits: 31 zeros and the number's one digit.
        QTest::newRow("width capped") << "%n(999999999)" << 1 << QString(31, '0') + "1";
        QTest::newRow("huge width capped, not allocated") << "%n(2000000000)" << 5 << QString(31, '0') + "5";
        QTest::newRow("width beyond int reads as 0") << "%n(99999999999)" << 5 << "5";
        // Only the unreadable width falls back to 0; the offset beside it still counts, 5 + 1 = 6.
        QTest::newRow("width beyond int with offset") << "%n(99999999999,1)" << 5 << "6";
    }
    void numberPatterns()
    {
        QFETCH(QString, text);
        QFETCH(int, n);
        QFETCH(QString, expected);
        QCOMPARE(expandNumberPattern(text, n), expected);
    }

    // A '1' sets a bit, and the other characters tried here leave theirs clear but still take a
    // place. Channels count from 1, so "1011", with bits 0, 2 and 3 set, reads "1 3 4".
    void bitTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("normalised");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("channels");
        QTest::newRow("empty") << ""
                               << "" << 0 << "";
        QTest::newRow("mixed") << "1011"
                               << "1011" << 4 << "1 3 4";
        QTest::newRow("other characters are clear") << "1x1 "
                                                    << "1010" << 4 << "1 3";
        QTest::newRow("none set") << "000"
                                  << "000" << 3 << "";
    }
    void bitTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, normalised);
        QFETCH(int, size);
        QFETCH(QString, channels);
        const QBitArray bits = bitsFromText(text);
        QCOMPARE(bits.size(), size);
        QCOMPARE(bitsToText(bits), normalised);
        QCOMPARE(channelListText(bits), channels);
    }

    // The bits reach just as far as the highest channel named: "4  2 2" gives four bits, with the
    // second and fourth set. Order and repeats make no difference.
    void channelLists_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("bits");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("in order") << "1 3 4"
                                  << "1011";
        QTest::newRow("out of order, doubled spaces") << "4  2 2"
                                                      << "0101";
        // Channel numbers start at 1 and are whole, so of these five parts only the 2 is left.
        QTest::newRow("other parts ignored") << "x 0 -3 2 1.5"
                                             << "01";
        QTest::newRow("highest channel") << "1024" << QString(1023, '0') + "1";
    }
    void channelLists()
    {
        QFETCH(QString, text);
        QFETCH(QString, bits);
        QCOMPARE(bitsToText(channelListFromText(text)), bits);
    }

    // Making room for this channel would take two billion bits. It is dropped with a warning, and
    // channel 2 from the same text is kept.
    void channelListOutOfRange()
    {
        QTest::ignoreMessage(QtWarningMsg, "channelListFromText: channel out of range: 2000000000");
        QCOMPARE(bitsToText(channelListFromText("2 2000000000")), QString("01"));
    }

    void uuidV5_data()
    {
        // Namespaces of RFC 4122 appendix C.
        const QUuid dns("6ba7b810-9dad-11d1-80b4-00c04fd430c8");
        const QUuid url("6ba7b811-9dad-11d1-80b4-00c04fd430c8");
        const QUuid oid("6ba7b812-9dad-11d1-80b4-00c04fd430c8");
        QTest::addColumn<QUuid>("nameSpace");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("dns python.org") << dns << "python.org"
                                        << "886313e1-3b8a-5372-9b90-0c9aee199e5d";
        QTest::newRow("dns www.example.com") << dns << "www.example.com"
                                             << "2ed6657d-e927-568b-95e1-2665a8aea6a2";
        QTest::newRow("url") << url << "http://python.org/"
                             << "4c565f0d-3f5a-5890-b41b-20cf47701c5e";
        QTest::newRow("oid") << oid << "1.3.6.1"
                             << "1447fa61-5277-5fef-a9b3-fbc6e44f4af3";
        // The é takes two bytes in UTF-8. Hashing it in another encoding would give another UUID.
        QTest::newRow("name as UTF-8") << dns << "café.example"
                                       << "1f25f992-3aeb-54f1-b196-ccca88f733b1";
        QTest::newRow("empty name") << dns << ""
                                    << "4ebd0208-8328-5d69-8c44-ec50939c0967";
    }
    // A version 5 UUID has no random or time part, so fixed texts can be expected. The last check
    // holds the overload for bytes to the same result as the one for text, given the name's UTF-8.
    void uuidV5()
    {
        QFETCH(QUuid, nameSpace);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        const QUuid uuid = createUuidV5(nameSpace, name);
        QCOMPARE(uuid.toString(QUuid::WithoutBraces), expected);
        QCOMPARE(uuid.version(), QUuid::Sha1);
        QCOMPARE(uuid.variant(), QUuid::DCE);
        QCOMPARE(createUuidV5(nameSpace, name.toUtf8()), uuid);
    }
};

RIZIVE_TEST(TextFormsTest)
#include "TextFormsTest.moc"
