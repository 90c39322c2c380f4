/*
 * Holds the direct JSON reader and writer to the results of QJsonDocument, called the model here,
 * and to Python or fixed trees where the model itself is not the measure. Reading goes through
 * compareRead, which tries the strict and lenient syntax and then jsonToVariant, and compares
 * trees with sameTree. Writing compares the bytes of variantToJson with those of the model. Inputs
 * are hand-picked texts, generated trees from the hostile helpers and record fixtures. Helpers
 * that use QVERIFY2 return only from themselves, so a caller that loops has to check for failure.
 */
#include "records/json/JsonDirect.h"

#include "records/asset/AssetData.h"
#include "records/clip/ClipData.h"
#include "records/json/JsonText.h"
#include "testing/SystemPython.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonParseError>
#include <QtCore/QLatin1Char>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtCore/QTime>
#include <QtCore/QUuid>
#include <QtTest/QTest>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The document model's reading of the text: what every reader gave before the direct path.
QVariant modelRead(const QByteArray& text, bool* ok)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    *ok = error.error == QJsonParseError::NoError;
    // A refused text leaves a null document, which turns into an invalid QVariant.
    return document.toVariant();
}

// QJsonDocument::fromVariant accepts only containers at the top and gives a null document for a
// bare number or text. Callers with arbitrary values therefore wrap them in a list first.
QByteArray modelWrite(const QVariant& value)
{
    return QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact);
}

// Same types and same values all the way down; doubles bit for bit, so that -0 and 0 differ.
bool sameTree(const QVariant& a, const QVariant& b, QString& where)
{
    // Types come first, because QVariant's == converts between numeric types and would let the
    // integer 1 pass for the double 1.0.
    if (a.userType() != b.userType()) {
        where
            = QStringLiteral("%1 against %2").arg(QString::fromLatin1(a.typeName()), QString::fromLatin1(b.typeName()));
        return false;
    }
    switch (a.userType()) {
    case QMetaType::QVariantMap: {
        const QVariantMap left = a.toMap();
        const QVariantMap right = b.toMap();
        // Both key lists are sorted, so their order cannot cause a difference. Once they are
        // equal, looking up the right-hand value by key below always finds one.
        if (left.keys() != right.keys()) {
            where = QStringLiteral("keys differ");
            return false;
        }
        for (auto it = left.cbegin(); it != left.cend(); ++it) {
            // The innermost call writes the reason, and the callers put their key or index in
            // front on the way out, as in "b/0/qlonglong against double".
            if (!sameTree(it.value(), right.value(it.key()), where)) {
                where = it.key() + QLatin1Char('/') + where;
                return false;
            }
        }
        return true;
    }
    case QMetaType::QVariantList: {
        const QVariantList left = a.toList();
        const QVariantList right = b.toList();
        if (left.size() != right.size()) {
            where = QStringLiteral("lengths differ");
            return false;
        }
        for (int i = 0; i < left.size(); ++i) {
            if (!sameTree(left.at(i), right.at(i), where)) {
                where = QString::number(i) + QLatin1Char('/') + where;
                return false;
            }
        }
        return true;
    }
    case QMetaType::Double: {
        const double left = a.toDouble();
        const double right = b.toDouble();
        // Comparing bytes also lets a NaN equal itself, which == would deny.
        if (std::memcmp(&left, &right, sizeof(double)) == 0)
            return true;
        where = QStringLiteral("%1 against %2").arg(left, 0, 'g', 17).arg(right, 0, 'g', 17);
        return false;
    }
    // Equal types are enough: a null has no value to compare.
    case QMetaType::Nullptr:
        return true;
    default:
        if (a == b)
            return true;
        where = a.toString() + QStringLiteral(" against ") + b.toString();
        return false;
    }
}

// Reads the text, which repeats no key, every way: each direct reading must take it only when it gives
// what the model gives, the lenient one whenever the model takes it (but for raw NULs and escapes of
// non-ASCII bytes), and jsonToVariant must give the model's tree whichever reader took it.
void compareRead(const QByteArray& text)
{
    bool modelOk = false;
    const QVariant expected = modelRead(text, &modelOk);
    // Only for failure messages: at most 80 bytes, percent-encoded so that control and non-ASCII
    // bytes stay visible, with the JSON punctuation left readable.
    const QString shown = QString::fromLatin1(text.left(80).toPercentEncoding(" {}[]:,\""));
    for (const auto syntax : {Records::JsonDirect::Syntax::Strict, Records::JsonDirect::Syntax::Lenient}) {
        QVariant direct;
        // A refusal is fine at this point, as both syntaxes may pass a text on to the model. What
        // counts is that a text they do take is also valid for the model and gives the same tree.
        if (!Records::JsonDirect::read(text, direct, syntax))
            continue;
        QVERIFY2(modelOk, qPrintable(QStringLiteral("the direct reader took what the model refuses: ") + shown));
        QString where;
        QVERIFY2(sameTree(direct, expected, where), qPrintable(where));
    }
    // Nothing is left to compare for a text the model refuses, once the direct readers have been
    // shown to refuse it too.
    if (!modelOk)
        return;
    QVariant lenient;
    // Finds the two kinds of text that the lenient reader may leave to the model. Latin-1 maps one
    // byte to one character, so the pattern can look for raw bytes from 0x80 up after a backslash.
    const bool modelOwn = text.contains('\0')
        || QRegularExpression(QStringLiteral("\\\\[\\x80-\\xff]")).match(QString::fromLatin1(text)).hasMatch();
    QVERIFY2(modelOwn || Records::JsonDirect::read(text, lenient, Records::JsonDirect::Syntax::Lenient),
             qPrintable(QStringLiteral("the lenient reader refused what the model takes: ") + shown));
    QString where;
    QVERIFY2(sameTree(jsonToVariant(text), expected, where), qPrintable(where));
}

// count members "a":1 … "a":count after `before` other members, in text that needs the lenient
// reader when `lenient` (an escape the model takes as the character itself).
QByteArray repeatedKeyText(int before, int count, bool lenient)
{
    QByteArray text = "{";
    for (int i = 0; i < before; ++i)
        text += "\"k" + QByteArray::number(i) + "\":0,";
    for (int i = 1; i <= count; ++i)
        text += (i > 1 ? ",\"a\":" : "\"a\":") + QByteArray::number(i);
    if (lenient)
        text += ",\"z\":\"\\q\"";
    return text + '}';
}

// The tree that repeatedKeyText should read as: "a" holds count, the last value written. Integers
// are qlonglong because sameTree compares types and the readers give that type for whole numbers.
QVariantMap repeatedKeyMap(int before, int count, bool lenient)
{
    QVariantMap map;
    for (int i = 0; i < before; ++i)
        map.insert(QStringLiteral("k%1").arg(i), qlonglong(0));
    map.insert(QStringLiteral("a"), qlonglong(count));
    if (lenient)
        map.insert(QStringLiteral("z"), QStringLiteral("q"));
    return map;
}

void compareWrite(const QVariant& value)
{
    const QByteArray expected = modelWrite(QVariantList{value});
    const QByteArray written = variantToJson(QVariantList{value});
    QCOMPARE(written, expected);
}

// A hostile text: quotes, backslashes, controls, non-ASCII, pairs and unpaired surrogates.
QString hostileText(QRandomGenerator& random)
{
    static const ushort pieces[]
        = {'a',  'Z',  ' ',  '"',   '\\',  '/',    0x01,   0x08,   0x09,   0x0A,   0x0C,   0x0D,   0x1F,
           0x7F, 0xE9, 0x80, 0x7FF, 0x800, 0x20AC, 0xFFFE, 0xFFFF, 0xD83D, 0xDE00, 0xDBFF, 0xDC00, 0x0000};
    QString text;
    // From 0 to 11 units, so empty texts and empty keys turn up as well. The units are drawn one
    // by one, so surrogates form a pair only when chance puts a high one before a low one.
    const int length = int(random.bounded(12));
    for (int i = 0; i < length; ++i)
        text += QChar(pieces[random.bounded(int(sizeof(pieces) / sizeof(pieces[0])))]);
    return text;
}

// Mixes hand-picked doubles with random numbers of other types. The picks cover both zeros, the
// smallest subnormal, magnitudes where the written form may switch to an exponent, neighbours of
// 2^53, where doubles stop holding every integer, and 2^64.
QVariant hostileNumber(QRandomGenerator& random)
{
    static const double doubles[] = {0.0,
                                     -0.0,
                                     0.1,
                                     -1.5,
                                     1e-7,
                                     1e15,
                                     1e16,
                                     1e17,
                                     1e19,
                                     1e21,
                                     1e300,
                                     5e-324,
                                     2.5e-300,
                                     1.0 / 3,
                                     123456789.125,
                                     9007199254740992.0,
                                     9007199254740994.0,
                                     18446744073709551616.0,
                                     std::numeric_limits<double>::quiet_NaN(),
                                     std::numeric_limits<double>::infinity()};
    switch (random.bounded(5)) {
    case 0:
        return doubles[random.bounded(int(sizeof(doubles) / sizeof(doubles[0])))];
    case 1:
        // The 32 random bits are taken as a signed number, so about half of these are negative.
        return int(random.generate());
    case 2:
        return qlonglong(random.generate64());
    case 3:
        return qulonglong(random.generate64());
    default:
        // A float is widened to double when written, and so brings digits that a double literal
        // would rarely have.
        return float(random.generateDouble() * 1000);
    }
}

// Kinds 0 to 5 are leaves and 6 to 8 are containers. Below depth 3 only leaves can be drawn, which
// ends the recursion: the deepest leaf sits at depth 4.
QVariant hostileTree(QRandomGenerator& random, int depth)
{
    const int kind = int(random.bounded(depth > 3 ? 6 : 9));
    switch (kind) {
    case 0:
        return hostileText(random);
    case 1:
        return hostileNumber(random);
    case 2:
        return random.bounded(2) == 0;
    case 3:
        return QVariant::fromValue(nullptr);
    case 4:
        return QVariant();
    case 5:
        // UUIDs have no JSON type and are written as texts. Only the first field is random, which
        // is enough to vary them.
        return QVariant(QUuid(random.generate(), 1, 2, 3, 4, 5, 6, 7, 8, 9, 10));
    case 6: {
        QVariantMap map;
        const int size = int(random.bounded(5));
        // The size is an upper limit: when the same key is drawn twice, the later value replaces
        // the earlier one.
        for (int i = 0; i < size; ++i)
            map.insert(hostileText(random), hostileTree(random, depth + 1));
        return map;
    }
    case 7: {
        QVariantList list;
        const int size = int(random.bounded(5));
        for (int i = 0; i < size; ++i)
            list.append(hostileTree(random, depth + 1));
        return list;
    }
    // A QStringList is a type of its own in a QVariant, so the writer has to handle it apart from
    // QVariantList.
    default: {
        QStringList list;
        const int size = int(random.bounded(4));
        for (int i = 0; i < size; ++i)
            list.append(hostileText(random));
        return list;
    }
    }
}

} // namespace

// The direct text path against the document model it stands in for.
class JsonDirectTest : public QObject
{
    Q_OBJECT

private slots:
    void readsAsTheModelReads_data()
    {
        QTest::addColumn<QByteArray>("text");
        // Valid and invalid texts stand together: the model decides in compareRead which is which,
        // so a row needs no expected result. They cover number syntax and range, escapes,
        // surrogates, malformed UTF-8 and broken structure.
        const char* const texts[]
            = {"{}",
               "[]",
               "{\"a\":1,\"b\":[true,false,null],\"c\":{\"d\":\"e\"}}",
               " [ 1 , 2 ]\n\t",
               "{\"\":1}",
               "{\"a\":1,\"a\":2}",
               "[0,-0,1,-1,1.5,-0.0,1.0,1E5,0.5e1,123e-2,1e17,1e18,1e19,-1e16]",
               "[9007199254740993,9007199254740993.0,18014398509481985,9223372036854775807,-9223372036854775808]",
               "[9223372036854775808,-9223372036854775809,123456789012345678901234]",
               "[1e-310,5e-324,2.2250738585072014e-308]",
               "[1e400]",
               "[-1e400]",
               "[1e-400]",
               "[01]",
               "[-01]",
               "[1.]",
               "[.5]",
               "[+1]",
               "[1e]",
               "[-]",
               "[1,]",
               "[,1]",
               "{\"a\" 1}",
               "{\"a\":1,}",
               "{a:1}",
               "[\"a\\\"b\\\\c\\/d\\b\\f\\n\\r\\t\"]",
               "[\"\\u00e9\\u00E9\\u20ac\"]",
               "[\"\\ud83d\\ude00\",\"\\ude00\\ud83d\",\"\\ud800\",\"\\u0000x\"]",
               "[\"\\x\"]",
               "[\"\\uZZZZ\"]",
               "[\"\\u12\"]",
               "[\"a\x01\"]",
               "[\"tab\tin\"]",
               "[\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"]",
               "[\"\xef\xbf\xbe\xef\xbb\xbf\"]",
               "[\"\xff\"]",
               "[\"\xc0\x80\"]",
               "[\"\xe0\x80\x80\"]",
               "[\"\xed\xa0\x80\"]",
               "[\"\xf4\x90\x80\x80\"]",
               "[\"\xc3\"]",
               "[\"unterminated",
               "{\"a\":",
               "[tru]",
               "[nul]",
               "[true false]",
               "{}x",
               "[]]",
               "{\"k\":\"v\"} ",
               "[\"\xc3\xa9\\n\xc3\xa9\"]"};
        // The text doubles as the row name. Being C strings, these end at the first NUL, so texts
        // with a NUL inside are added further down with an explicit length.
        for (const char* text : texts)
            QTest::newRow(text) << QByteArray(text);
        // A mark in a string is a character (the model drops one at the start of a string without
        // escapes, which byteOrderMarkInAStringIsKept reads against Python).
        QTest::newRow("mark after an escape") << QByteArray("[\"\\n\xef\xbb\xbf\"]");
        QTest::newRow("mark after a lone surrogate") << QByteArray("[\"\\ud83d\xef\xbb\xbf\\ude00\"]");
        QTest::newRow("marks after an escape") << QByteArray("[\"\\t\xef\xbb\xbf\xef\xbb\xbf"
                                                             "x\"]");
        QTest::newRow("mark before an escape") << QByteArray("[\"\xef\xbb\xbf\\n\"]");
        QTest::newRow("mark in a key after an escape") << QByteArray("{\"\\n\xef\xbb\xbf\":1}");
        QTest::newRow("NUL after the value") << QByteArray("[1]\0", 4);
        QTest::newRow("NUL in a string") << QByteArray("[\"a\0b\"]", 7);
        // The two keys are equal up to the NUL. A reader that stopped there would merge them into
        // one member.
        QTest::newRow("NUL in a key") << QByteArray("{\"a\0b\":1,\"a\0c\":2}", 17);
        QTest::newRow("control characters") << QByteArray("{\"\x01\":\"\x1f\t\n\",\"\\\x02\":1}");
        QTest::newRow("escaped non-ASCII byte") << QByteArray("[\"\\\xab\"]");
        // Digits missing on one side of the point, which JSON itself forbids. The next two rows
        // mark the limit: a point without digits, and an exponent straight after a point that has
        // no digit before the exponent's own.
        QTest::newRow("lenient numbers") << QByteArray("[-.5,.0,1.,-1.,0.,1.e5,.5e1,-0.]");
        QTest::newRow("lenient numbers refused") << QByteArray("[.]");
        QTest::newRow("lenient exponent refused") << QByteArray("[1.e]");
        // Rows on both sides of 512 and 1024 levels. Qt's parser stops at 1024 nested levels, and
        // compareRead requires the lenient reader to go as deep as the model does.
        QTest::newRow("512 levels") << QByteArray(512, '[') + QByteArray(512, ']');
        QTest::newRow("513 levels") << QByteArray(513, '[') + QByteArray(513, ']');
        QTest::newRow("1024 levels") << QByteArray(1024, '[') + QByteArray(1024, ']');
        QTest::newRow("1025 levels") << QByteArray(1025, '[') + QByteArray(1025, ']');
        // 1022 arrays, the outer object and the empty one inside it make 1024 levels, so objects
        // have to count towards the depth just as arrays do.
        QTest::newRow("1024 levels of objects") << QByteArray(1022, '[') + "{\"a\":{}}" + QByteArray(1022, ']');
        // The nesting is harmless here; the text simply ends while 100 arrays are open.
        QTest::newRow("unclosed levels") << QByteArray(100, '[');
    }
    void readsAsTheModelReads()
    {
        QFETCH(QByteArray, text);
        compareRead(text);
    }

    // A byte-order mark at the very start reads as white space on every road, as the model reads it;
    // anywhere else it is a character like any other. `same` is the text it reads as (null: refused).
    void leadingByteOrderMarkReadsAsWhiteSpace_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("same");
        const QByteArray mark = "\xef\xbb\xbf";
        const char* const bodies[][2] = {{"empty object", "{}"},
                                         {"object", "{\"a\":1,\"b\":[true,null]}"},
                                         {"array", "[1,\"b\",{}]"},
                                         {"white space before an object", " \r\n\t{\"a\":\"b\"}"},
                                         {"white space before an array", "\n[2.5]"},
                                         {"lenient object", "{\"a\":\"\\q\"}"},
                                         {"number", "42"},
                                         {"string", "\"Zo\xc3\xab\""},
                                         {"true", "true"},
                                         {"white space before a number", "  -7"},
                                         {"nothing", ""}};
        // The expected reading is the body without the mark. For "nothing" this is an empty byte
        // array but not a null one, and the test tells the two apart: null means refused as
        // malformed, empty means the same as reading no text.
        for (const auto& [name, body] : bodies)
            QTest::newRow(name) << mark + body << QByteArray(body);
        // The raw NUL keeps the direct readers out, so this row covers the mark on the way through
        // the model. The length 7 includes the NUL.
        QTest::newRow("text only the model reads") << mark + QByteArray("[\"a\0b\"]", 7) << QByteArray("[\"a\0b\"]", 7);
        // A mark counts as white space only as the very first bytes. After a space, after another
        // mark or inside an array it is a stray character, and half a mark is not one at all.
        QTest::newRow("mark after white space") << " " + mark + "{}" << QByteArray();
        QTest::newRow("two marks") << mark + mark + "[]" << QByteArray();
        QTest::newRow("mark inside an array") << "[" + mark + "1]" << QByteArray();
        QTest::newRow("half a mark") << QByteArray("\xef\xbb{}") << QByteArray();
    }
    void leadingByteOrderMarkReadsAsWhiteSpace()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, same);
        bool modelOk = false;
        modelRead(text, &modelOk);
        if (same.isNull()) {
            QVERIFY(!modelOk);
            // jsonToVariant logs a warning for a text it cannot parse, and the message has to be
            // announced before the call.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^JSON - parse error: ")));
            QVERIFY(!jsonToVariant(text).isValid());
            QVariant direct;
            QVERIFY(!Records::JsonDirect::read(text, direct));
            QVERIFY(!Records::JsonDirect::read(text, direct, Records::JsonDirect::Syntax::Lenient));
            return;
        }
        bool sameModelOk = false;
        modelRead(same, &sameModelOk);
        // Compares the two outcomes and does not demand success, since the model takes neither the
        // empty text nor that text behind a mark.
        QCOMPARE(modelOk, sameModelOk);
        const QVariant expected = jsonToVariant(same);
        // Of the rows that get this far, only the empty text has no value. This keeps the
        // comparison below from passing on two invalid results.
        QCOMPARE(expected.isValid(), !same.isEmpty());
        QString where;
        QVERIFY2(sameTree(jsonToVariant(text), expected, where), qPrintable(where));
        for (const auto syntax : {Records::JsonDirect::Syntax::Strict, Records::JsonDirect::Syntax::Lenient}) {
            QVariant direct;
            QVariant sameDirect;
            // Both syntaxes have to take or refuse the text with the mark just as they do without
            // it. The outputs are compared even after a refusal, so the mark must not change what
            // is left in them either.
            QCOMPARE(Records::JsonDirect::read(text, direct, syntax),
                     Records::JsonDirect::read(same, sameDirect, syntax));
            QVERIFY2(sameTree(direct, sameDirect, where), qPrintable(where));
        }
    }

    // A byte-order mark inside a string or a key is a character of it, as Python's json reads it, on
    // every road: strict, lenient (a raw tab) and the model's (a raw NUL). Only one at the very start of
    // the text is white space.
    void byteOrderMarkInAStringIsKept_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("at the start of a value") << QByteArray("{\"a\":\"\xef\xbb\xbfx\"}");
        // The literal is split because "a" is a hex digit: written in one piece, it would be read
        // as part of the \xbf escape.
        QTest::newRow("keys that differ by it") << QByteArray("{\"\xef\xbb\xbf"
                                                              "a\":\"1\",\"a\":\"2\"}");
        QTest::newRow("alone, twice and at the end")
            << QByteArray("[\"\xef\xbb\xbf\",\"\xef\xbb\xbf\xef\xbb\xbfx\",\"x\xef\xbb\xbf\"]");
        QTest::newRow("before other characters past ASCII")
            << QByteArray("{\"\xef\xbb\xbf\xc3\xa9\":\"\xef\xbb\xbf\xe2\x82\xac\"}");
        QTest::newRow("after the text's own mark") << QByteArray("\xef\xbb\xbf{\"\xef\xbb\xbf"
                                                                 "a\":\"\xef\xbb\xbf\"}");
        QTest::newRow("in lenient text") << QByteArray("[\"\xef\xbb\xbf\tx\"]");
        // Ten bytes: the brackets and quotes, the three of the mark, and "a", NUL and "b". The raw
        // NUL sends the text past both direct readers.
        QTest::newRow("in text only the model reads") << QByteArray("[\"\xef\xbb\xbf"
                                                                    "a\0b\"]",
                                                                    10);
        QTest::newRow("a bare string") << QByteArray("\"\xef\xbb\xbfx\"");
    }
    void byteOrderMarkInAStringIsKept()
    {
        QFETCH(QByteArray, text);
        QProcess python;
        // The utf-8-sig codec drops one mark at the start and no other, and strict=False lets raw
        // tabs and NULs stand in strings. The result is wrapped in a list so that a bare string,
        // too, comes back as a document QJsonDocument can parse.
        python.start(Testing::systemPython(),
                     {QStringLiteral("-c"),
                      QStringLiteral("import json, sys\n"
                                     "text = sys.stdin.buffer.read().decode('utf-8-sig')\n"
                                     "print(json.dumps([json.loads(text, strict=False)]))\n")});
        QVERIFY(python.waitForStarted());
        python.write(text);
        // The script reads until the end of its input, so it would wait forever if the channel
        // stayed open.
        python.closeWriteChannel();
        QVERIFY(python.waitForFinished());
        QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
        // Python writes every character past ASCII as an escape, which the model keeps.
        const QVariant expected = QJsonDocument::fromJson(python.readAllStandardOutput()).toVariant().toList().value(0);
        // If the output could not be parsed, value(0) would be invalid; this stops the test before
        // it compares against nothing.
        QVERIFY(expected.isValid());
        QString where;
        QVERIFY2(sameTree(jsonToVariant(text), expected, where), qPrintable(where));
        for (const auto syntax : {Records::JsonDirect::Syntax::Strict, Records::JsonDirect::Syntax::Lenient}) {
            QVariant direct;
            // Refusing is allowed, since some rows are meant for the lenient reader or the model.
            // A tree that is given has to be the right one.
            if (Records::JsonDirect::read(text, direct, syntax))
                QVERIFY2(sameTree(direct, expected, where), qPrintable(where));
        }
    }

    // A repeated key keeps its last value on every road into a tree, whatever the count, where the
    // model keeps the last of up to 16 members and an arbitrary one beyond.
    void repeatedKeysKeepTheLastValue_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QVariant>("expected");
        // Says whether the strict reader should take the text; the lenient one has to take every
        // row.
        QTest::addColumn<bool>("strict");
        for (const bool lenient : {false, true}) {
            const char* const kind = lenient ? " in lenient text" : "";
            // Pairs of other members and repeats. They lie on both sides of 16, and with 20
            // members in front even two repeats fall into an object larger than that.
            static const int members[][2] = {{0, 2}, {0, 16}, {0, 17}, {0, 40}, {20, 2}, {20, 17}};
            for (const auto& [before, count] : members) {
                QTest::addRow("%d of a key after %d members%s", count, before, kind)
                    << repeatedKeyText(before, count, lenient) << QVariant(repeatedKeyMap(before, count, lenient))
                    << !lenient;
            }
        }
        const QByteArray seventeen = repeatedKeyText(0, 17, false);
        QTest::newRow("after white space")
            << QByteArray(" \n") + seventeen << QVariant(repeatedKeyMap(0, 17, false)) << true;
        // The object sits inside 599 arrays and so forms level 600, past 512 but within 1024. The
        // expected tree is wrapped the same number of times, by a lambda called on the spot.
        QTest::newRow("600 levels deep") << QByteArray(599, '[') + seventeen + QByteArray(599, ']') << [&] {
            QVariant value = repeatedKeyMap(0, 17, false);
            for (int i = 0; i < 599; ++i)
                value = QVariantList{value};
            return value;
        }() << true;
        // The repeated values are objects themselves. The later one has to replace the earlier one
        // whole, leaving "b" at 2, in an object of 22 members as written.
        QVariantMap nested;
        nested.insert(QStringLiteral("a"), QVariantMap{{QStringLiteral("b"), qlonglong(2)}});
        for (int i = 0; i < 20; ++i)
            nested.insert(QStringLiteral("k%1").arg(i), qlonglong(0));
        QByteArray nestedText = "{\"a\":{\"b\":1},";
        for (int i = 0; i < 20; ++i)
            nestedText += "\"k" + QByteArray::number(i) + "\":0,";
        QTest::newRow("objects as values") << nestedText + "\"a\":{\"b\":2}}" << QVariant(nested) << true;
    }
    void repeatedKeysKeepTheLastValue()
    {
        QFETCH(QByteArray, text);
        QFETCH(QVariant, expected);
        QFETCH(bool, strict);
        QString where;
        QVERIFY2(sameTree(jsonToVariant(text), expected, where), qPrintable(where));
        QVariant direct;
        // An exact comparison, so the strict reader fails the test both by refusing plain text and
        // by taking the "\q" escape.
        QCOMPARE(Records::JsonDirect::read(text, direct), strict);
        // Reads into the variant that the strict attempt has already used, so the tree compared
        // next is the lenient one and must owe nothing to the earlier read.
        QVERIFY(Records::JsonDirect::read(text, direct, Records::JsonDirect::Syntax::Lenient));
        QVERIFY2(sameTree(direct, expected, where), qPrintable(where));
    }

    void writesAsTheModelWrites_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("invalid") << QVariant();
        QTest::newRow("null") << QVariant::fromValue(nullptr);
        QTest::newRow("booleans") << QVariant(QVariantList{true, false});
        // 4000000000 does not fit an int, so a writer that treated uint as int would print a
        // negative number.
        QTest::newRow("ints") << QVariant(QVariantList{0, -5, int(std::numeric_limits<int>::min()), uint(4000000000u)});
        // 2^53 and its neighbours on both sides of zero, where a detour through double starts to
        // change integers, followed by the ends of both 64-bit ranges.
        QTest::newRow("64-bit") << QVariant(QVariantList{qlonglong(9007199254740993LL), qlonglong(9007199254740992LL),
                                                         qlonglong(-9007199254740992LL), qlonglong(-9007199254740993LL),
                                                         qlonglong(std::numeric_limits<qlonglong>::min()),
                                                         qulonglong(std::numeric_limits<qulonglong>::max())});
        QTest::newRow("doubles") << QVariant(QVariantList{-0.0, 0.1, 1e-7, 1e15, 1e17, 1e19, 1e21, 123456789.125,
                                                          2.5e-300, 5e-324, 1.0 / 3, 9007199254740994.0});
        // JSON has no notation for these, and the model writes them as null.
        QTest::newRow("not finite") << QVariant(QVariantList{std::numeric_limits<double>::quiet_NaN(),
                                                             std::numeric_limits<double>::infinity(),
                                                             -std::numeric_limits<double>::infinity()});
        // Widened to double, 0.1f is no longer 0.1, and the extra digits have to appear just as
        // the model prints them.
        QTest::newRow("float") << QVariant(0.1f);
        QTest::newRow("escapes") << QVariant(QStringLiteral("a\"b\\c/d\b\f\n\r\t\x01\x1f\x7f"));
        QTest::newRow("non-ASCII") << QVariant(QStringLiteral("Zoë € 😀 \uFFFE"));
        // A high and a low surrogate alone, a high one followed by a letter, and a pair in the
        // wrong order.
        QTest::newRow("unpaired surrogates")
            << QVariant(QStringList{QString(QChar(0xD800)), QString(QChar(0xDC00)),
                                    QString(QChar(0xD800)) + QLatin1Char('x'), QString(QChar(0xDE00)) + QChar(0xD83D)});
        QTest::newRow("uuids") << QVariant(QVariantList{QVariant(QUuid::createUuid()), QVariant(QUuid())});
        QTest::newRow("string list") << QVariant(QStringList{QStringLiteral("a"), QString(), QStringLiteral("\"")});
        // The keys are inserted out of order and one is not ASCII, to check the order of members
        // as well as empty and nested containers.
        QTest::newRow("nested") << QVariant(QVariantMap{
            {QStringLiteral("b"), QVariantList{QVariantMap{{QStringLiteral("x"), QVariant()}}, QVariantList{}}},
            {QStringLiteral("a"), QVariantMap{}},
            {QStringLiteral("\u00e9"), 1}});
        // Types the direct writer leaves to the model.
        QTest::newRow("date-time") << QVariant(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999), Qt::UTC));
        QTest::newRow("bytes") << QVariant(QByteArray("x\"y"));
        // A hash has no order of its own, so the order of the written keys has to come from the
        // model.
        QTest::newRow("hash") << QVariant(QVariantHash{{QStringLiteral("b"), 1}, {QStringLiteral("a"), 2}});
        QTest::newRow("short") << QVariant::fromValue(short(3));
        QTest::newRow("map holding a date") << QVariant(QVariantMap{{QStringLiteral("d"), QDate(2020, 1, 1)}});
    }
    void writesAsTheModelWrites()
    {
        QFETCH(QVariant, value);
        compareWrite(value);
    }

    // Generated trees of hostile keys, texts and numbers, written and read back both ways.
    void generatedTreesRoundTripAsTheModel()
    {
        // The fixed seed gives the same build the same trees on every run, so the index printed on
        // failure leads back to the failing tree.
        QRandomGenerator random(36);
        for (int i = 0; i < 3000; ++i) {
            const QVariant tree = hostileTree(random, 0);
            // The list around the tree is needed because a generated tree may be a single text or
            // number.
            const QByteArray expected = modelWrite(QVariantList{tree});
            const QByteArray written = variantToJson(QVariantList{tree});
            QCOMPARE(written, expected);
            // The text just written becomes the input for the readers, so escapes and number forms
            // are tested in both directions.
            compareRead(written);
            // A failure inside compareRead only leaves that function. Without this check the loop
            // would go on and bury the first failing tree under later ones.
            if (QTest::currentTestFailed()) {
                qWarning() << "tree" << i << written;
                return;
            }
        }
    }

    // The records fixtures read through both readers give the same records and the same text back.
    void recordsReadTheSameThroughBothReaders_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind");
        QTest::newRow("clip") << QStringLiteral("clip_full.json") << QStringLiteral("clip");
        QTest::newRow("asset") << QStringLiteral("asset_full.json") << QStringLiteral("asset");
    }
    void recordsReadTheSameThroughBothReaders()
    {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        // The macro is a string literal set by the build and is joined with the slash at compile
        // time.
        QFile input(QStringLiteral(RIZIVE_RECORDS_TEST_DATA "/") + file);
        QVERIFY(input.open(QIODevice::ReadOnly));
        const QByteArray text = input.readAll();
        bool modelOk = false;
        const QVariant model = modelRead(text, &modelOk);
        QVERIFY(modelOk);
        QVariant direct;
        // The strict reader has to take the fixtures itself. If it refused them, the comparison
        // below would say nothing about it.
        QVERIFY(Records::JsonDirect::read(text, direct));
        QByteArray fromModel;
        QByteArray fromDirect;
        // The two paths stay apart from end to end: one record is read and written by the model,
        // the other by the direct reader and variantToJson. Equal bytes therefore vouch for
        // reading and writing together.
        if (kind == QLatin1String("clip")) {
            Quarn::ClipData first;
            Quarn::ClipData second;
            QVERIFY(first.fromJSON(model));
            QVERIFY(second.fromJSON(direct));
            fromModel = modelWrite(first.toJSON(0));
            fromDirect = variantToJson(second.toJSON(0));
        } else {
            Quarn::AssetData first;
            Quarn::AssetData second;
            QVERIFY(first.fromJSON(model));
            QVERIFY(second.fromJSON(direct));
            fromModel = modelWrite(first.toJSON(0));
            fromDirect = variantToJson(second.toJSON(0));
        }
        QCOMPARE(fromDirect, fromModel);
        // Keeps two empty or nearly empty records from passing as equal.
        QVERIFY(fromDirect.size() > 200);
    }
};

RIZIVE_TEST(JsonDirectTest)
#include "JsonDirectTest.moc"
