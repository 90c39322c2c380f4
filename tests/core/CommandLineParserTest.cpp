#include "core/cmdline/CommandLineParser.h"

#include "testing/TestRegistry.h"

#include <QtTest/QTest>

class CommandLineParserTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        auto* parser = CommandLineParser::instance();
        parser->addOption(QStringLiteral("t-flag"), QStringLiteral("a flag"), QMetaType::Bool, false);
        parser->addOption(QStringLiteral("t-port"), QStringLiteral("a port"), QMetaType::Int, 12100);
        parser->addOption(QStringLiteral("t-host"), QStringLiteral("a host"), QMetaType::QString);
        parser->addOption(QStringLiteral("t-list"), QStringLiteral("some paths"), QMetaType::QStringList,
                          QStringList());
    }

    void cleanup() { CommandLineParser::instance()->resetParsedValues(); }

    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("option");
        QTest::addColumn<bool>("isSet");
        QTest::addColumn<QVariant>("value");

        const int ok = int(CommandLineParser::Result::Ok);
        const int error = int(CommandLineParser::Result::Error);
        QTest::newRow("nothing given: registered default, not set")
            << QStringList() << ok << "t-port" << false << QVariant(12100);
        QTest::newRow("given with two dashes")
            << QStringList({"--t-port", "8080"}) << ok << "t-port" << true << QVariant(8080);
        QTest::newRow("given with one dash") << QStringList({"-t-host", "admin.local"}) << ok << "t-host" << true
                                             << QVariant(QStringLiteral("admin.local"));
        QTest::newRow("given with equals")
            << QStringList({"--t-host=10.0.0.1"}) << ok << "t-host" << true << QVariant(QStringLiteral("10.0.0.1"));
        QTest::newRow("flag") << QStringList({"--t-flag"}) << ok << "t-flag" << true << QVariant(true);
        QTest::newRow("flag absent keeps its default") << QStringList() << ok << "t-flag" << false << QVariant(false);
        QTest::newRow("list from repeats") << QStringList({"--t-list", "/a", "--t-list", "/b c"}) << ok << "t-list"
                                           << true << QVariant(QStringList({"/a", "/b c"}));
        QTest::newRow("not a number") << QStringList({"--t-port", "abc"}) << error << "t-port" << false
                                      << QVariant(12100);
        QTest::newRow("unknown option") << QStringList({"--nope"}) << error << "t-port" << false << QVariant(12100);
        QTest::newRow("missing value") << QStringList({"--t-host"}) << error << "t-host" << false << QVariant();
    }
    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, result);
        QFETCH(QString, option);
        QFETCH(bool, isSet);
        QFETCH(QVariant, value);
        auto* parser = CommandLineParser::instance();
        arguments.prepend(QStringLiteral("rizive"));
        QCOMPARE(int(parser->parse(arguments)), result);
        if (result == int(CommandLineParser::Result::Error))
            QVERIFY(!parser->errorText().isEmpty());
        QCOMPARE(parser->isSet(option), isSet);
        QCOMPARE(parser->value(option), value);
    }

    void callerDefaultWhenNothingElse()
    {
        auto* parser = CommandLineParser::instance();
        QCOMPARE(parser->parse({QStringLiteral("rizive")}), CommandLineParser::Result::Ok);
        QCOMPARE(parser->value(QStringLiteral("t-host"), QStringLiteral("fallback")).toString(),
                 QStringLiteral("fallback"));
        QCOMPARE(parser->value(QStringLiteral("unregistered"), 3).toInt(), 3);
    }

    void errorNamesTheBadValue()
    {
        auto* parser = CommandLineParser::instance();
        QCOMPARE(parser->parse({QStringLiteral("rizive"), QStringLiteral("--t-port"), QStringLiteral("12x")}),
                 CommandLineParser::Result::Error);
        QCOMPARE(parser->errorText(),
                 QStringLiteral("Invalid value for option 't-port': '12x' is not a whole number."));
    }

    void helpListsEveryOption()
    {
        auto* parser = CommandLineParser::instance();
        QCOMPARE(parser->parse({QStringLiteral("rizive"), QStringLiteral("--help")}), CommandLineParser::Result::Help);
        const QString help = parser->helpText();
        for (const QString& name : parser->optionNames())
            QVERIFY2(help.contains(QStringLiteral("--") + name), qPrintable(name));
        QVERIFY(help.contains(QStringLiteral("(default: 12100)")));
    }

    void duplicateKeepsTheFirst()
    {
        auto* parser = CommandLineParser::instance();
        QTest::ignoreMessage(QtWarningMsg, "CommandLineParser::addOption: duplicate add of option named: \"t-port\"");
        QVERIFY(!parser->addOption(QStringLiteral("t-port"), QStringLiteral("again"), QMetaType::QString,
                                   QStringLiteral("x")));
        QCOMPARE(parser->value(QStringLiteral("t-port")).toInt(), 12100);
    }
};

RIZIVE_TEST(CommandLineParserTest)
#include "CommandLineParserTest.moc"
