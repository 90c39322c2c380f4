#include "search/text/SearchText.h"

#include "records/custom/CustomMetaDataConfigurationData.h"
#include "search/description/Description.h"
#include "testing/TestRegistry.h"

#include <QtCore/QLatin1Char>
#include <QtTest/QTest>

namespace SearchTextTestData {

QVariant customField(const QString& key, const QString& type, const QString& extends)
{
    return QVariantMap{{"db_key", key}, {"type", type}, {"extends", extends}};
}

// Two asset text fields around a number, a log text field, a marker text field and a log number.
Quarn::CustomMetaDataConfigurationData customTemplate()
{
    Quarn::CustomMetaDataConfigurationData configuration;
    configuration.fromJSON(QVariantMap{
        {"fields",
         QVariantList{customField("show", "QString", "assets"), customField("count", "int", "assets"),
                      customField("episode", "QString", "assets"), customField("note", "QString", "logs"),
                      customField("marker_note", "QString", "markers"), customField("takes", "int", "logs")}}});
    return configuration;
}

QStringList fieldNames(const Search::SearchNode& node)
{
    QStringList names;
    for (const Search::Filter& filter : node.filters)
        names.append(filter.field.isCustom() ? QStringLiteral("custom:") + groupsAsString(filter.field.group)
                             + QLatin1Char(':') + filter.field.customKey
                                             : fieldsString(filter.field.field));
    return names;
}

const QStringList assetFields{"COMMENTS", "custom:SEARCH_ASSETS:show", "custom:SEARCH_ASSETS:episode"};
const QStringList sequenceFields{"SEQUENCE_NAME", "SEQUENCE_ENTRY_NAME", "SEQUENCE_ENTRY_COMMENTS"};
const QStringList clipFields{"FILENAME", "DIR", "CLIPNAME", "PROJECT", "TAPE", "SCENE", "TAKE"};
const QStringList logFields{"LOG_COMMENT", "LOG_NAME", "custom:SEARCH_LOGS:note"};

Search::Filter textFilter(Search::Field field, Search::Match match, const QString& value)
{
    return Search::Filter(field, match, value);
}

} // namespace SearchTextTestData

using namespace SearchTextTestData;

class SearchTextTest : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("tokens");
        QTest::addColumn<int>("rule");

        QTest::newRow("comma") << "dog, cat" << QStringList{"dog", "cat"} << int(Search::MATCH_ALL);
        QTest::newRow("line break") << "dog\ncat" << QStringList{"dog", "cat"} << int(Search::MATCH_ALL);
        QTest::newRow("both separators") << "dog OR cat AND mouse" << QStringList{"dog", "cat", "mouse"}
                                         << int(Search::MATCH_ANY);
        QTest::newRow("ampersand") << "dog & cat" << QStringList{"dog", "cat"} << int(Search::MATCH_ALL);
        QTest::newRow("bar") << "dog | cat" << QStringList{"dog", "cat"} << int(Search::MATCH_ANY);
        QTest::newRow("lower case and") << "dog and cat" << QStringList{"dog", "and", "cat"} << int(Search::MATCH_ALL);
        QTest::newRow("no blanks around &") << "a&b" << QStringList{"a&b"} << int(Search::MATCH_ALL);
        QTest::newRow("quoted words") << "\"big dog\" cat" << QStringList{"\"big dog\"", "cat"}
                                      << int(Search::MATCH_ALL);
        QTest::newRow("empty quotes") << "\"\" dog" << QStringList{"dog"} << int(Search::MATCH_ALL);
        QTest::newRow("empty") << "" << QStringList{} << int(Search::MATCH_ALL);
        QTest::newRow("blanks") << "   " << QStringList{} << int(Search::MATCH_ALL);
        QTest::newRow("odd quotes") << "\"big dog cat" << QStringList{"\"big dog cat"} << int(Search::MATCH_ALL);
        QTest::newRow("separator inside quotes") << "\"a OR b\"" << QStringList{"\"a b\""} << int(Search::MATCH_ANY);
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, tokens);
        QFETCH(int, rule);
        const Search::ParsedText parsed = parseSearchText(text);
        QCOMPARE(parsed.tokens, tokens);
        QCOMPARE(int(parsed.rule), rule);
    }

    void keyword_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("defaultMatch");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("match");

        QTest::newRow("equal") << "=abc" << int(Search::CONTAINS) << "abc" << int(Search::EQUAL_TO);
        QTest::newRow("quoted word") << "\"abc\"" << int(Search::CONTAINS) << "abc" << int(Search::CONTAINS_WORD);
        QTest::newRow("quoted words") << "\"a b\"" << int(Search::EQUAL_TO) << "a b" << int(Search::CONTAINS);
        QTest::newRow("two quoted parts")
            << "\"a\" \"b\"" << int(Search::EQUAL_TO) << "\"a\" \"b\"" << int(Search::EQUAL_TO);
        QTest::newRow("begins") << "abc*" << int(Search::CONTAINS) << "abc" << int(Search::BEGINS_WITH);
        QTest::newRow("ends") << "*abc" << int(Search::CONTAINS) << "abc" << int(Search::ENDS_WITH);
        QTest::newRow("both stars") << "*abc*" << int(Search::CONTAINS) << "abc" << int(Search::BEGINS_WITH);
        QTest::newRow("equal sign inside") << "a=b" << int(Search::CONTAINS) << "a=b" << int(Search::CONTAINS);
        QTest::newRow("dropped default") << "clip" << int(Search::EQUAL_TO) << "clip" << int(Search::EQUAL_TO);
        QTest::newRow("equal wins over star") << "=a*" << int(Search::CONTAINS) << "a*" << int(Search::EQUAL_TO);
    }
    void keyword()
    {
        QFETCH(QString, word);
        QFETCH(int, defaultMatch);
        QFETCH(QString, text);
        QFETCH(int, match);
        const Search::Keyword keyword(word, Search::Match(defaultMatch));
        QCOMPARE(keyword.text, text);
        QCOMPARE(int(keyword.match), match);
    }

    void quickSearch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("mask");
        QTest::addColumn<QStringList>("tokens");
        QTest::addColumn<QStringList>("fields");

        QTest::newRow("clips") << "#clip foo" << 2 << QStringList{"foo"} << assetFields + clipFields;
        QTest::newRow("images") << "#images foo" << 32 << QStringList{"foo"} << assetFields + clipFields;
        QTest::newRow("subclips") << "#subclip foo" << 4 << QStringList{"foo"} << logFields;
        QTest::newRow("sequences") << "#sequences foo" << 16 << QStringList{"foo"} << assetFields + sequenceFields;
        QTest::newRow("clip after marker")
            << "#clip #marker foo" << 2 << QStringList{"foo"} << assetFields + clipFields;
        QTest::newRow("marker inside a word") << "#markers foo" << 8 << QStringList{"s", "foo"} << QStringList{};
        QTest::newRow("no tags") << "foo" << 1023 << QStringList{"foo"}
                                 << assetFields + sequenceFields + clipFields + logFields;
        QTest::newRow("tag alone") << "#clip" << 2 << QStringList{} << QStringList{};
    }
    void quickSearch()
    {
        QFETCH(QString, text);
        QFETCH(int, mask);
        QFETCH(QStringList, tokens);
        QFETCH(QStringList, fields);
        const Search::Description description(text, customTemplate());
        QCOMPARE(description.searchTypes, mask);
        QVERIFY(description.name.isEmpty());
        QVERIFY(description.uuid.isNull());
        QCOMPARE(description.root.filters.size(), 0);
        QCOMPARE(description.root.children.size(), tokens.size());
        QCOMPARE(description.hasCriteria(), !tokens.isEmpty());
        for (int i = 0; i < tokens.size(); ++i) {
            const Search::SearchNode& node = description.root.children.at(i);
            QCOMPARE(node.rule, Search::MATCH_ANY);
            QCOMPARE(fieldNames(node), fields);
            for (const Search::Filter& filter : node.filters) {
                QCOMPARE(filter.match, Search::CONTAINS);
                QCOMPARE(filter.value, QVariant(tokens.at(i)));
                QCOMPARE(filter.field.valueType, int(QMetaType::QString));
            }
        }
    }

    void quickSearchOperatorsAndRule()
    {
        const Search::Description description(QStringLiteral("#clip =A001 OR tape*"), customTemplate());
        QCOMPARE(description.root.rule, Search::MATCH_ANY);
        QCOMPARE(description.root.children.size(), 2);
        const Search::Filter first = description.root.children.at(0).filtersOf(Search::CLIPNAME).first();
        QCOMPARE(first.match, Search::EQUAL_TO);
        QCOMPARE(first.value.toString(), QStringLiteral("A001"));
        const Search::Filter second = description.root.children.at(1).filtersOf(Search::TAPE).first();
        QCOMPARE(second.match, Search::BEGINS_WITH);
        QCOMPARE(second.value.toString(), QStringLiteral("tape"));
        QCOMPARE(first.field.group, Search::SEARCH_FILES);
        // The custom fields keep their group and type.
        const Search::Filter custom = description.root.children.at(0).filters.at(1);
        QCOMPARE(custom.field.customKey, QStringLiteral("show"));
        QCOMPARE(custom.field.group, Search::SEARCH_ASSETS);
        QCOMPARE(custom.field.field, Search::NO_FIELD);
    }

    void droppedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("commas and lines") << "a,b\nc" << QStringList{"a", "b", "c"};
        QTest::newRow("quoted") << "\"a,b\"" << QStringList{"\"a,b\""};
        QTest::newRow("semicolons and blanks") << " a ; b;;c " << QStringList{"a", "b", "c"};
        QTest::newRow("part of blanks stays") << "a, ,b" << QStringList{"a", "", "b"};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void droppedText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        QCOMPARE(splitDroppedText(text), words);
    }

    // One criterion's value cut at its separators; several kinds of separator are all cut at.
    void keywords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("keywords");
        QTest::addColumn<int>("rule");
        QTest::newRow("or") << "x OR y" << QStringList{"x", "y"} << int(Search::MATCH_ANY);
        QTest::newRow("and") << "x AND y & z" << QStringList{"x", "y", "z"} << int(Search::MATCH_ALL);
        QTest::newRow("or and bar") << "x OR y | z" << QStringList{"x", "y", "z"} << int(Search::MATCH_ANY);
        QTest::newRow("and with or") << "x AND y OR z" << QStringList{"x", "y", "z"} << int(Search::MATCH_ANY);
        QTest::newRow("trailing separator") << "x AND" << QStringList{"x AND"} << int(Search::MATCH_ALL);
        QTest::newRow("empty parts dropped") << " OR x OR  OR y" << QStringList{"OR x", "y"} << int(Search::MATCH_ANY);
        QTest::newRow("commas stay") << "a,b OR c" << QStringList{"a,b", "c"} << int(Search::MATCH_ANY);
        QTest::newRow("none") << "  plain  " << QStringList{"plain"} << int(Search::MATCH_ALL);
    }
    void keywords()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, keywords);
        QFETCH(int, rule);
        const Search::KeywordText parsed = parseSearchTextForKeywords(text);
        QCOMPARE(parsed.keywords, keywords);
        QCOMPARE(int(parsed.rule), rule);
    }

    void expansionOfMixedFilters()
    {
        Search::Description description(QStringLiteral("named"));
        description.searchTypes = 2;
        description.root.filters = {textFilter(Search::CLIPNAME, Search::EQUAL_TO, QStringLiteral("x OR y")),
                                    textFilter(Search::TAPE, Search::CONTAINS, QStringLiteral("t"))};
        const Search::Description expanded = description.expandKeywords();
        QCOMPARE(expanded.name, QStringLiteral("named"));
        QCOMPARE(expanded.searchTypes, 2);
        const Search::SearchNode& root = expanded.root;
        QCOMPARE(root.filters.size(), 0);
        QCOMPARE(root.children.size(), 2);
        QCOMPARE(root.children.at(0).rule, Search::MATCH_ALL);
        QCOMPARE(root.children.at(0).filters,
                 QList<Search::Filter>{textFilter(Search::TAPE, Search::CONTAINS, QStringLiteral("t"))});
        QCOMPARE(root.children.at(1).rule, Search::MATCH_ALL);
        QCOMPARE(root.children.at(1).filters.size(), 0);
        QCOMPARE(root.children.at(1).children.size(), 1);
        const Search::SearchNode& alternatives = root.children.at(1).children.first();
        QCOMPARE(alternatives.rule, Search::MATCH_ANY);
        QCOMPARE(alternatives.filters,
                 QList<Search::Filter>({textFilter(Search::CLIPNAME, Search::EQUAL_TO, QStringLiteral("x")),
                                        textFilter(Search::CLIPNAME, Search::EQUAL_TO, QStringLiteral("y"))}));
        QVERIFY(expanded != description);
    }

    void expansionLeavesOthersAlone_data()
    {
        QTest::addColumn<Search::Filter>("filter");
        QTest::newRow("trailing separator") << textFilter(Search::CLIPNAME, Search::EQUAL_TO, "x AND");
        QTest::newRow("contains") << textFilter(Search::CLIPNAME, Search::CONTAINS, "x OR y");
        QTest::newRow("not text") << Search::Filter(Search::MEDIA_SPACES_UUIDS, Search::EQUAL_TO,
                                                    QStringList{"x OR y"});
    }
    void expansionLeavesOthersAlone()
    {
        QFETCH(Search::Filter, filter);
        Search::Description description;
        description.root.filters = {filter};
        QCOMPARE(description.expandKeywords().root.filters, QList<Search::Filter>{filter});
        QCOMPARE(description.expandKeywords().root.children.size(), 0);
    }

    void expansionOfOnlyAlternativesAndDeeperNodes()
    {
        Search::SearchNode word;
        word.rule = Search::MATCH_ANY;
        word.filters = {textFilter(Search::TAPE, Search::EQUAL_TO, QStringLiteral("a AND b"))};
        Search::Description description;
        description.root.children = {word, Search::SearchNode()};
        const Search::SearchNode root = description.expandKeywords().root;
        QCOMPARE(root.children.size(), 2);
        const Search::SearchNode& expandedWord = root.children.first();
        QCOMPARE(expandedWord.rule, Search::MATCH_ANY);
        QCOMPARE(expandedWord.filters.size(), 0);
        QCOMPARE(expandedWord.children.size(), 1);
        QCOMPARE(expandedWord.children.first().rule, Search::MATCH_ALL);
        QCOMPARE(expandedWord.children.first().filters.size(), 2);
        // An empty node stays empty.
        QCOMPARE(root.children.at(1), Search::SearchNode());
    }
};

RIZIVE_TEST(SearchTextTest)
#include "SearchTextTest.moc"
