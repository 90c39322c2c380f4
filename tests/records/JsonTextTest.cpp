/*
 * Checks the conversion between JSON bytes and QVariant in both directions, and the indented text
 * form. Qt Test runs parse() and print() once per row of the _data slot that carries the same
 * name, and the QFETCH names must match the column names. The parse rows also say which warning a
 * broken input has to log, while the last test sends a nested map through printing and parsing and
 * expects an equal map back.
 */
#include "records/json/JsonText.h"

#include "testing/TestRegistry.h"

#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

class JsonTextTest : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<QString>("warning");
        QTest::newRow("object") << QByteArray("{\"a\":1}") << QVariant(QVariantMap{{"a", 1}}) << QString();
        QTest::newRow("array") << QByteArray("[1,2]") << QVariant(QVariantList{1, 2}) << QString();
        QTest::newRow("bare string") << QByteArray("\"text\"") << QVariant(QStringLiteral("text")) << QString();
        QTest::newRow("bare number") << QByteArray("42") << QVariant(42) << QString();
        QTest::newRow("bare true") << QByteArray("true") << QVariant(true) << QString();
        QTest::newRow("blank before object")
            << QByteArray(" {\"a\":1}") << QVariant(QVariantMap{{"a", 1}}) << QString();
        // Parsing stops after the first complete value: the 8 behind the comma is dropped and no
        // warning is expected.
        QTest::newRow("first of several") << QByteArray("7,8") << QVariant(7) << QString();
        QTest::newRow("empty input is silent") << QByteArray() << QVariant() << QString();
        QTest::newRow("unquoted word") << QByteArray("word") << QVariant() << QStringLiteral("word");
        QTest::newRow("cut off object") << QByteArray("{\"a\":") << QVariant() << QStringLiteral("a");
    }
    void parse()
    {
        QFETCH(QByteArray, json);
        QFETCH(QVariant, expected);
        QFETCH(QString, warning);
        // The expectation has to be registered before the parse, since Qt Test fails a row whose
        // announced message never arrives. The column text is escaped because it is a literal
        // piece of the message, not a pattern.
        if (!warning.isEmpty())
            QTest::ignoreMessage(
                QtWarningMsg,
                QRegularExpression(QStringLiteral("^JSON - parse error: .+") + QRegularExpression::escape(warning)));
        const QVariant value = jsonToVariant(json);
        // Validity is compared first, because an invalid variant prints as null and the text
        // comparison alone could not tell it from a parsed null.
        QCOMPARE(value.isValid(), expected.isValid());
        if (expected.isValid())
            QCOMPARE(variantToJson(value), variantToJson(expected));
    }

    void textFormParsesItsUtf8()
    {
        // The ë takes two bytes in UTF-8, so a conversion through a one-byte encoding on the way
        // would change the result.
        QCOMPARE(jsonToVariant(QStringLiteral("\"Zoë\"")).toString(), QStringLiteral("Zoë"));
    }

    void print_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QByteArray>("compact");
        QTest::addColumn<QString>("indented");
        QTest::newRow("invalid") << QVariant() << QByteArray("null") << QStringLiteral("null");
        QTest::newRow("map") << QVariant(QVariantMap{{"a", 1}}) << QByteArray("{\"a\":1}")
                             << QStringLiteral("{\n    \"a\": 1\n}\n");
        QTest::newRow("string") << QVariant(QStringLiteral("x\"y")) << QByteArray("\"x\\\"y\"")
                                << QStringLiteral("\"x\\\"y\"\n");
        QTest::newRow("true") << QVariant(true) << QByteArray("true") << QStringLiteral("true\n");
        QTest::newRow("number") << QVariant(5) << QByteArray("5") << QStringLiteral("5\n");
        QTest::newRow("empty string list") << QVariant(QStringList()) << QByteArray("[]") << QStringLiteral("[\n]\n");
        QTest::newRow("null inside a map") << QVariant(QVariantMap{{"a", QVariant()}}) << QByteArray("{\"a\":null}")
                                           << QStringLiteral("{\n    \"a\": null\n}\n");
        // Unlike the map row, a hash at the top level has its key at eight spaces and its closing
        // brace at four.
        QTest::newRow("hash keeps inner indentation") << QVariant(QVariantHash{{"k", 1}}) << QByteArray("{\"k\":1}")
                                                      << QStringLiteral("{\n        \"k\": 1\n    }\n");
    }
    void print()
    {
        QFETCH(QVariant, value);
        QFETCH(QByteArray, compact);
        QFETCH(QString, indented);
        QCOMPARE(variantToJson(value), compact);
        QCOMPARE(variantToJsonText(value), indented);
    }

    void roundTripKeepsUnicodeAndNesting()
    {
        const QVariantMap map{{"name", QStringLiteral("Ünïcødé ✓")},
                              {"list", QVariantList{1, QVariantMap{{"x", true}}}}};
        QCOMPARE(jsonToVariant(variantToJson(map)).toMap(), map);
    }
};

RIZIVE_TEST(JsonTextTest)
#include "JsonTextTest.moc"
