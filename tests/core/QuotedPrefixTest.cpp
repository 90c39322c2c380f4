/*
 * Checks how Core::quotedPrefix turns a text or byte value into a short, quoted and escaped form.
 * Tables feed a value and a limit to the QString and the QByteArray overload and compare the whole
 * result. A value over the limit is cut, and the quoted part is followed by an ellipsis and the
 * full size, in characters or bytes.
 */
#include "core/text/QuotedPrefix.h"

#include "testing/TestRegistry.h"

#include <QtCore/QLatin1Char>
#include <QtTest/QTest>

class QuotedPrefixTest : public QObject
{
    Q_OBJECT

private slots:
    void text_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("maxChars");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QString() << 64 << "\"\"";
        QTest::newRow("short whole") << "abc" << 64 << "\"abc\"";
        // Four characters at limit 4 are still whole; the ellipsis and size appear only from the
        // fifth on.
        QTest::newRow("exactly the limit") << "abcd" << 4 << "\"abcd\"";
        QTest::newRow("cut") << "abcdef" << 4 << QString::fromUtf8("\"abcd\"\u2026 (6 characters)");
        QTest::newRow("no room") << "abc" << 0 << QString::fromUtf8("\"\"\u2026 (3 characters)");
        // A limit below zero acts like zero: nothing is quoted, but the size is still given.
        QTest::newRow("negative limit") << "abc" << -5 << QString::fromUtf8("\"\"\u2026 (3 characters)");
        QTest::newRow("quotes and backslash") << "a\"b\\c" << 64 << "\"a\\\"b\\\\c\"";
        QTest::newRow("line breaks") << "a\nb\rc\td" << 64 << "\"a\\nb\\rc\\td\"";
        QTest::newRow("control character") << QString(QChar(0x1b)) + "[2J" << 64 << "\"\\x1b[2J\"";
        QTest::newRow("line separator") << QString(QChar(0x2028)) << 64 << "\"\\u2028\"";
        QTest::newRow("accents kept") << QString::fromUtf8("caf\u00e9") << 64 << QString::fromUtf8("\"caf\u00e9\"");
        // U+1F600 is a surrogate pair: cutting between its halves would leave half a character.
        QTest::newRow("surrogate pair not split")
            << QString::fromUtf8("ab\U0001F600c") << 3 << QString::fromUtf8("\"ab\"\u2026 (5 characters)");
        // The value counts five UTF-16 units: a, b, two halves and c. Limit 3 falls between the
        // halves and backs off to "ab"; limit 4 takes in both and drops just c.
        QTest::newRow("surrogate pair whole")
            << QString::fromUtf8("ab\U0001F600c") << 4 << QString::fromUtf8("\"ab\U0001F600\"\u2026 (5 characters)");
    }
    void text()
    {
        QFETCH(QString, value);
        QFETCH(int, maxChars);
        QFETCH(QString, expected);
        QCOMPARE(Core::quotedPrefix(value, maxChars), expected);
    }

    void bytes_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("maxChars");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ascii") << QByteArray("key") << 64 << "\"key\"";
        // The explicit length 3 is needed because the data starts with a zero byte, where a plain
        // C string would end.
        QTest::newRow("binary") << QByteArray("\x00\xff\n", 3) << 64 << "\"\\x00\\xff\\n\"";
        QTest::newRow("cut") << QByteArray(100, 'x') << 2 << QString::fromUtf8("\"xx\"\u2026 (100 bytes)");
    }
    void bytes()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, maxChars);
        QFETCH(QString, expected);
        QCOMPARE(Core::quotedPrefix(value, maxChars), expected);
    }

    void hugeValueStaysShort()
    {
        const QString huge(10 * 1024 * 1024, QLatin1Char('a'));
        // Uses the default limit. Quotes, ellipsis, blank and size add 25 characters here, so the
        // default may be 74 at most for the result to stay under 100.
        const QString quoted = Core::quotedPrefix(huge);
        QVERIFY(quoted.size() < 100);
        QVERIFY(quoted.endsWith(QStringLiteral("(10485760 characters)")));
    }
};

RIZIVE_TEST(QuotedPrefixTest)
#include "QuotedPrefixTest.moc"
